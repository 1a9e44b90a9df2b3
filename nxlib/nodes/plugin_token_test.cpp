// Tests of the vendor token codec, the registration token's prefixes and the interface objects.
#include "nxlib/nodes/plugin_token.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "nxlib/foundation/base64.h"

namespace {

nxBase* CreatePlain() { return new nxBase; }
void DestroyPlain(nxBase* node) { delete node; }

std::string Bytes(size_t length) {
  std::string text;
  for (size_t i = 0; i < length; ++i) text += static_cast<char>(1 + i % 255);
  return text;
}

TEST(VendorToken, NamesSurviveEncodingAndDecoding) {
  const std::string kNames[] = {"Brightfold Software", "Acme Tools", "Smith & Sons", "0123456789",
                                Bytes(1009)};
  for (const std::string& name : kNames) {
    SCOPED_TRACE(name.substr(0, 20));
    const nxString token = nxEncodeVendorToken(nxString(name));
    ASSERT_NE(token.Length(), 0u);
    nxString decoded;
    EXPECT_TRUE(nxDecodeVendorToken(token.Str(), decoded));
    EXPECT_EQ(std::string(decoded.Str(), decoded.Length()), name);
  }
}

TEST(VendorToken, TheSystemTokenNamesTheSystemVendor) {
  EXPECT_STREQ(kNxSystemVendorName, "Brightfold Software");
  EXPECT_EQ(nxEncodeVendorToken(kNxSystemVendorName), nxString(kNxSystemVendorToken));
  nxString vendor;
  EXPECT_TRUE(nxDecodeVendorToken(kNxSystemVendorToken, vendor));
  EXPECT_EQ(vendor, nxString(kNxSystemVendorName));
}

TEST(VendorToken, MalformedTokensAreRefused) {
  EXPECT_NE(nxEncodeVendorToken("Ten chars!"), nxString());
  EXPECT_EQ(nxEncodeVendorToken("Nine Char"), nxString());

  std::vector<unsigned char> good;
  ASSERT_TRUE(nxBase64Decode(kNxSystemVendorToken, std::strlen(kNxSystemVendorToken), good));
  std::vector<unsigned char> halvesDiffer = good;
  halvesDiffer[3] ^= 0x20;
  const std::vector<unsigned char> odd(good.begin(), good.end() - 1);
  const std::vector<unsigned char> tooShort(18, 'x');
  const nxString differ = nxBase64Encode(halvesDiffer.data(), halvesDiffer.size());
  const nxString oddText = nxBase64Encode(odd.data(), odd.size());
  const nxString shortText = nxBase64Encode(tooShort.data(), tooShort.size());
  struct Case {
    const char* what;
    const char* token;
  };
  const Case kCases[] = {
      {"null", nullptr},
      {"empty", ""},
      {"not base64", "a token!"},
      {"halves differ", differ.Str()},
      {"odd length", oddText.Str()},
      {"shorter than 20 bytes", shortText.Str()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    nxString vendor("unchanged");
    EXPECT_FALSE(nxDecodeVendorToken(c.token, vendor));
    EXPECT_EQ(vendor, nxString("unchanged"));
  }
}

TEST(PluginToken, VendorsOtherThanTheSystemPrefixClassAndDisplayNames) {
  const nxString acme = nxEncodeVendorToken("Acme Tools");
  const nxString smith = nxEncodeVendorToken("Smith & Sons");
  const nxString odd = nxEncodeVendorToken("A<b>\"c\"\td\r\ne");
  struct Case {
    const char* token;
    const char* className;
    const char* displayName;
    const char* expectClass;
    const char* expectDisplay;
  };
  const Case kCases[] = {
      {kNxSystemVendorToken, "token_test_own", "", "token_test_own", "Token test own"},
      {acme.Str(), "token_test_foo", "", "Acme_Tools::token_test_foo",
       "(Acme Tools) Token test foo"},
      {smith.Str(), "token_test_bar", "Bar node", "Smith___Sons::token_test_bar",
       "(Smith & Sons) Bar node"},
      {odd.Str(), "token_test_odd", "", "A_b__c__d__e::token_test_odd",
       "(A<b>\"c\"\td\r\ne) Token test odd"},
      {"", "token_test_empty", "", "User::token_test_empty", "(User) Token test empty"},
      {"corrupted+token==", "token_test_bad", "", "User::token_test_bad", "(User) Token test bad"},
  };
  // The shared pool is the process's: the classes register once, whatever the runs of this test.
  static const std::vector<unsigned> counts = [&] {
    nxPluginStartupInfo info("/plugins/");
    nxPluginSdkVersion version;
    std::vector<unsigned> made;
    for (const Case& c : kCases) {
      nxPluginToken token(&info, version, c.token);
      made.push_back(
          token.AddClass("test/", c.className, CreatePlain, DestroyPlain, c.displayName));
    }
    return made;
  }();
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(c.expectClass);
    const unsigned count = counts[i];
    ASSERT_NE(count, 0u);
    int id = -1;
    EXPECT_TRUE(nxClasses.FindClassIdFromClassName(id, c.expectClass));
    EXPECT_EQ(id, static_cast<int>(count) - 1);
    EXPECT_EQ(nxClasses.ClassDisplayName(id), nxString(c.expectDisplay));
  }
}

TEST(PluginToken, RegistrationEndsWithTheToken) {
  nxPluginSdkVersion version;
  auto first = std::make_unique<nxPluginToken>(nullptr, version, kNxSystemVendorToken);
  {
    nxPluginToken second(nullptr, version, "");
    EXPECT_NE(first->AddClass("test/", "token_test_replaced", CreatePlain, DestroyPlain, ""), 0u);
  }
  int id = -1;
  EXPECT_TRUE(nxClasses.FindClassIdFromClassName(id, "User::token_test_replaced"));
  // The inner token's end deleted the one registration state.
  const int count = nxClasses.NumClasses();
  EXPECT_EQ(first->AddClass("test/", "token_test_late", CreatePlain, DestroyPlain, ""), 0u);
  first.reset();
  EXPECT_EQ(nxClasses.NumClasses(), count);
  EXPECT_FALSE(nxClasses.FindClassIdFromClassName(id, "token_test_late"));
}

TEST(PluginInterface, VersionAndStartupInfoHoldTheirValues) {
  nxPluginSdkVersion version;
  EXPECT_EQ(version.Version(), 0u);
  version.PrivateInit();
  EXPECT_EQ(version.Version(), 0u);
  version.SetVersion(kNxPluginSdkVersion);
  EXPECT_EQ(version.Version(), 40530u);
  nxPluginStartupInfo info("/opt/lumivale/plugins/");
  EXPECT_STREQ(info.PluginDirectory(), "/opt/lumivale/plugins/");
}

}  // namespace
