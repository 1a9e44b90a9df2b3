// Tests of the base64 adapter: standard vectors and our rules on length, alphabet and padding.
#include "nxlib/foundation/base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs each vector through the encoder and then decodes the expected text, so neither direction is
// checked only against the other. The raw strings hold no zero byte, which lets strlen give their
// size.
TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  struct Case {
    const char* raw;
    const char* text;
  };
  // Lengths one to six cover both paddings and none. The bytes fb ff split into the six-bit values
  // 62, 63 and 60, which brings in "+" and "/".
  const Case kCases[] = {{"f", "Zg=="},        {"fo", "Zm8="},        {"foo", "Zm9v"},
                         {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
                         {"\xfb\xff", "+/8="}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.raw);
    EXPECT_STREQ(nxBase64Encode(c.raw, std::strlen(c.raw)).Str(), c.text);
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(nxBase64Decode(c.text, std::strlen(c.text), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.raw);
  }
}

TEST(Base64, EveryByteValueRoundTrips) {
  std::vector<unsigned char> all(256 * 3);
  // As 7 is odd, i * 7 takes each byte value once in every 256 steps. Because 256 % 3 is 1, the
  // three passes put each value at each place of a three-byte group.
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<unsigned char>(i * 7);
  const nxString text = nxBase64Encode(all.data(), all.size());
  EXPECT_EQ(text.Length(), all.size() / 3 * 4);
  std::vector<unsigned char> back;
  ASSERT_TRUE(nxBase64Decode(text.Str(), text.Length(), back));
  EXPECT_EQ(back, all);
}

TEST(Base64, NothingToEncodeIsTheEmptyText) {
  EXPECT_EQ(nxBase64Encode(nullptr, 4).Length(), 0u);
  EXPECT_EQ(nxBase64Encode("x", 0).Length(), 0u);
  // The old contents show that a successful decode of no characters still clears the vector.
  std::vector<unsigned char> bytes = {1, 2};
  EXPECT_TRUE(nxBase64Decode("", 0, bytes));
  EXPECT_TRUE(bytes.empty());
}

TEST(Base64, RefusesWhatIsNotOneLineOfTheStandardAlphabet) {
  const char* const kBad[] = {
      "Zg=",  "Zm9",  "Zm9v\n", "Zm9v\nZm9v", "Zm\r\n",   "Zm 8",       "Zm9v Zm9",
      "Zm-_", "Zm9*", "Z===",   "=Zm9",       "Zg==Zm9v", "Zm9v\tYmE=", "Zm\0v"};
  for (const char* text : kBad) {
    SCOPED_TRACE(text);
    std::vector<unsigned char> bytes = {9};
    // strlen would stop at the embedded zero byte and give 2, refused for its length alone;
    // passing 4 makes the alphabet check meet that byte.
    const size_t length = std::strcmp(text, "Zm") == 0 ? 4 : std::strlen(text);
    EXPECT_FALSE(nxBase64Decode(text, length, bytes));
    EXPECT_TRUE(bytes.empty());
  }
  std::vector<unsigned char> bytes;
  EXPECT_FALSE(nxBase64Decode(nullptr, 4, bytes));
}

}  // namespace
