// Tests of environment look-up and version-4 identifiers on Linux.
#include "orvane/linux/lin_environment.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>

#include <cstdlib>
#include <regex>
#include <set>

#include "orvane/core/utilities.h"

namespace Orvane {
namespace {

// Checks the environment look-up and the UUID text, both from the real generator and from
// substitute sources passed in as function pointers. The substitutes drive the branches a healthy
// kernel rarely takes: outright failure, interruption and short reads. Fixed byte patterns then
// check the formatter alone. Two tests change process-wide state, namely environment variables and
// the descriptor limit.
TEST(OVLGetEnvVar, SetVariablesAnswerTrueEvenWhenEmpty) {
  setenv("OV_TEST_SET", "value", 1);
  setenv("OV_TEST_EMPTY", "", 1);
  unsetenv("OV_TEST_UNSET");
  // Starting from a stale text shows that the output is overwritten in each of the three cases.
  std::string value = "stale";
  EXPECT_TRUE(OVLGetEnvVar("OV_TEST_SET", value, "fallback"));
  EXPECT_EQ(value, "value");
  EXPECT_TRUE(OVLGetEnvVar("OV_TEST_EMPTY", value, "fallback"));
  EXPECT_EQ(value, "");
  EXPECT_FALSE(OVLGetEnvVar("OV_TEST_UNSET", value, "fallback"));
  EXPECT_EQ(value, "fallback");
}

TEST(OVLCreateGUIDString, IdentifiersAreVersionFourAndDiffer) {
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const std::string id = OVCreateGUIDString();
    SCOPED_TRACE(id);
    ASSERT_EQ(id.size(), 36u);
    EXPECT_TRUE(std::regex_match(id, form));
    EXPECT_EQ(id[14], '4');  // position 15 counting from 1
    EXPECT_TRUE(seen.insert(id).second);
  }
}

// Without a descriptor to spare (so no device could be opened) an identifier is still made.
TEST(OVLCreateGUIDString, NeedsNoFileDescriptor) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit none = saved;
  // Only the soft limit drops to 0. The hard limit stays, so the process may raise the soft one
  // again afterwards.
  none.rlim_cur = 0;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  std::string id;
  bool threw = false;
  // An exception is caught and noted here so that the limit is restored before any result is
  // judged; otherwise later tests would run without descriptors.
  try {
    id = OVLCreateGUIDString();
  } catch (...) {
    threw = true;
  }
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_FALSE(threw);
  EXPECT_EQ(id.size(), 36u);
}

ssize_t FailingSource(void*, size_t, unsigned) {
  // ENOSYS is not EINTR, so the collecting loop stops at the first call and the identifier rests
  // wholly on the fallback.
  errno = ENOSYS;
  return -1;
}
// Interrupted once, then three bytes a call.
ssize_t SlowSource(void* buffer, size_t length, unsigned) {
  static int calls = 0;
  // Calls 0, 2, 4 and so on are interrupted and the others deliver, so 16 bytes arrive as 3, 3, 3,
  // 3, 3 and 1 over twelve calls.
  if (calls++ % 2 == 0) {
    errno = EINTR;
    return -1;
  }
  const size_t n = length < 3 ? length : 3;
  std::memset(buffer, 0x5a, n);
  return static_cast<ssize_t>(n);
}

TEST(OVLCreateGUIDString, AFailingGeneratorStillGivesDistinctIdentifiers) {
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const std::string id = OVLCreateGUIDString(FailingSource);
    SCOPED_TRACE(id);
    EXPECT_TRUE(std::regex_match(id, form));
    EXPECT_TRUE(seen.insert(id).second);
  }
  // Short and interrupted reads are taken up to the whole 16 bytes.
  EXPECT_EQ(OVLCreateGUIDString(SlowSource), "5a5a5a5a-5a5a-4a5a-9a5a-5a5a5a5a5a5a");
}

TEST(OVLCreateGUIDString, VersionAndVariantBitsKeepTheOtherBits) {
  struct Case {
    unsigned char fill;
    const char* text;
  };
  const Case kCases[] = {
      {0x00, "00000000-0000-4000-8000-000000000000"},
      {0xFF, "ffffffff-ffff-4fff-bfff-ffffffffffff"},
      {0x5A, "5a5a5a5a-5a5a-4a5a-9a5a-5a5a5a5a5a5a"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    unsigned char bytes[16];
    for (unsigned char& b : bytes) b = c.fill;
    EXPECT_EQ(OVLFormatGUID(bytes), c.text);
  }
  // Distinct bytes expose a wrong order. Byte 6 turns from 0x66 to 0x46, while byte 8 stays 0x88
  // because its top bits are already 10.
  const unsigned char counting[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                      0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  EXPECT_EQ(OVLFormatGUID(counting), "00112233-4455-4677-8899-aabbccddeeff");
}

}  // namespace
}  // namespace Orvane
