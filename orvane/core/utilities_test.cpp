// Tests of the framework's file-name, output, debug and float helpers.
#include "orvane/core/utilities.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <regex>

namespace Orvane {
namespace {

// These tests call the free helpers directly and compare their results with literal values, mostly
// in tables whose rows run under SCOPED_TRACE so that a failure names its row. Output is checked
// by capturing standard output around the calls. The debug flag is shared by the whole process, so
// the test that changes it puts the old value back.
TEST(OVFileNames, SplitAtTheLastDot) {
  struct Case {
    const char* name;
    const char* base;
    const char* ext;
  };
  const Case kCases[] = {
      {"scene.lvd", "scene", "lvd"},           {"image.a", "image", "a"},
      {"trailing.", "trailing", ""},           {"no_dot", "no_dot", ""},
      {"archive.tar.gz", "archive.tar", "gz"}, {"", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The stale texts show that both outputs are overwritten, also when the result is empty.
    std::string base = "stale", ext = "stale";
    OVSplitFileName(c.name, base, ext);
    EXPECT_EQ(base, c.base);
    EXPECT_EQ(ext, c.ext);
    OVExtractExtension(c.name, ext);
    EXPECT_EQ(ext, c.ext);
  }
}

TEST(OVFileNames, AddExtensionReplacesAnyOtherExtension) {
  struct Case {
    const char* name;
    const char* ext;
    const char* result;
  };
  // The comparison ignores case but the result takes the given spelling, so "frame.EXR" becomes
  // "frame.exr". A trailing dot counts as no extension: "frame." keeps its dot and gets ".exr"
  // added.
  const Case kCases[] = {
      {"frame.exr", "exr", "frame.exr"}, {"frame.EXR", "exr", "frame.exr"},
      {"frame.tif", "exr", "frame.exr"}, {"frame", "exr", "frame.exr"},
      {"frame.", "exr", "frame..exr"},   {"a.b.c", "c", "a.b.c"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string name = c.name;
    OVAddExtension(name, c.ext);
    EXPECT_EQ(name, c.result);
  }
}

TEST(OVFileNames, ExtractFileNameTakesTheTextAfterTheLastSeparator) {
  std::string name;
  OVExtractFileName("/home/user/scene.lvd", name);
  EXPECT_EQ(name, "scene.lvd");
  OVExtractFileName("scene.lvd", name);
  EXPECT_EQ(name, "scene.lvd");
  OVExtractFileName("/home/user/", name);
  // A path that ends in a separator has no file name, so the old text must be cleared.
  EXPECT_EQ(name, "");
  EXPECT_TRUE(OVIsPathSeparator("/"));
  EXPECT_FALSE(OVIsPathSeparator(""));
  EXPECT_FALSE(OVIsPathSeparator("\\"));
}

TEST(OVFileNames, CheckFileExistsOpensForReading) {
  // mkstemp replaces the placeholder characters in place, so path points into this string's own
  // buffer and names the created file afterwards.
  std::string pathText = lvtest::TemporaryPattern("ov_exists_");
  char* path = pathText.data();
  FILE* f = fdopen(mkstemp(path), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(OVCheckFileExists(path));
  std::remove(path);
  EXPECT_FALSE(OVCheckFileExists(path));
}

TEST(OVOutput, PrintMessageWritesOneLinePerCall) {
  testing::internal::CaptureStdout();
  OVPrintMessage(std::string("first"));
  // A null text prints as an empty line, which gives the two newlines in a row below.
  OVPrintMessage(static_cast<const char*>(nullptr));
  OVLogMessage("third");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "first\n\nthird\n");
}

TEST(OVOutput, DebugMessagesPrintOnlyWhileTheFlagIsOne) {
  const uint8_t saved = OVGetDebugFlag();
  struct Case {
    uint8_t flag;
    const char* expected;
  };
  // Flag 2 prints nothing, so a nonzero test would not do. The empty details text adds no
  // "Details" line.
  const Case kCases[] = {
      {0, ""},
      {2, ""},
      {1, "DEBUG MSG : Oops\n\tDetails : more\nDEBUG MSG : Text\nDEBUG MSG : Plain\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(int(c.flag));
    OVSetDebugFlag(c.flag);
    testing::internal::CaptureStdout();
    OVPrintDebugMessage("Oops", "more");
    OVPrintDebugMessage(std::string("Text"), std::string());
    OVPrintDebugMessage(std::string("Plain"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected);
  }
  OVSetDebugFlag(saved);
}

TEST(OVOutput, TimestampIsHoursMinutesSecondsWithATrailingSpace) {
  // regex_match has to cover the whole text, trailing space included. The pattern lets a leap
  // second of 60 through.
  EXPECT_TRUE(std::regex_match(OVTimestamp(), std::regex("[0-2][0-9]-[0-5][0-9]-[0-6][0-9] ")));
}

TEST(OVFloat, ChecksRecogniseNaNAndInfinity) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  EXPECT_TRUE(OVIsNaN(nan));
  EXPECT_FALSE(OVIsNaN(1.0));
  EXPECT_TRUE(OVIsFinite(std::numeric_limits<double>::max()));
  EXPECT_FALSE(OVIsFinite(inf));
  EXPECT_FALSE(OVIsFinite(-inf));
  EXPECT_FALSE(OVIsFinite(nan));
  EXPECT_FALSE(OVCheckFPError(true));
  EXPECT_FALSE(OVCheckAndClearFPError());
}

TEST(OVToString, BinaryDigitsAreMostSignificantFirst) {
  EXPECT_EQ(OVToStringBin(0), "0000000000000000");
  EXPECT_EQ(OVToStringBin(5), "0000000000000101");
  // 0x8001 sets just the highest and the lowest bit, so a reversed digit order would pass here;
  // the 5 above catches it.
  EXPECT_EQ(OVToStringBin(0x8001), "1000000000000001");
  EXPECT_EQ(OVToString(2.5), "2.5");
}

TEST(OVDesktop, FontLookupFindsNothingOnLinux) {
  std::string path = "untouched";
  EXPECT_FALSE(OVGetFontPathFromName("Helvetica", path));
  EXPECT_EQ(path, "untouched");
}

}  // namespace
}  // namespace Orvane
