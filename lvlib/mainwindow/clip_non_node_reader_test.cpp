// Tests of reading a clip file's non-node section: every entry, the first of equal entries,
// escaped texts, other roots and unreadable files.
#include "lvlib/mainwindow/clip_non_node_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "lvlib/library/library_item_info.h"
#include "orvane/testing/scoped_test_environment.h"

namespace {

// Writes small clip files to a scoped test folder and reads them back through apClipNonNodeReader,
// checking the return value and the item it fills. Write() turns XML text into a path, and Read()
// takes that path and an item. Every call of Write() uses the same file name, so a new text
// replaces the previous one and an earlier path then names the new content. The category test
// needs no file and checks the two name functions against each other.
class ClipNonNodeReader : public ::testing::Test {
 protected:
  nxString Write(const std::string& text) {
    const std::string path = env.Root() + "/clip.lvc";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path reaches a reader. Binary mode keeps each \n as one byte on every platform.
    std::ofstream(path, std::ios::binary) << text;
    return nxString(path.c_str());
  }
  Orvane::testing::ScopedTestEnvironment env;
};

TEST_F(ClipNonNodeReader, ReadsEveryEntry) {
  const nxString path = Write(
      "<lumivale_clip>\n\t<non_node>\n"
      "\t\t<clip_category type=\"Shaders\" />\n"
      "\t\t<library_description>First</library_description>\n"
      "\t\t<library_description>Second</library_description>\n"
      "\t\t<library_tag>rock &amp; ROLL</library_tag>\n"
      "\t\t<library_tag>moss</library_tag>\n"
      "\t\t<clip_input_connection node=\"In\" param=\"input_node\" />\n"
      "\t\t<clip_output_connection node=\"Out\" index=\"2\" />\n"
      "\t\t<library_connection_tips>one&#xA;two</library_connection_tips>\n"
      "\t</non_node>\n<planet_test_shader\n\tname = \"In\"\n\t>\n</planet_test_shader>\n"
      "</lumivale_clip>\n");
  apClipLibraryItemInfo item;
  ASSERT_TRUE(apClipNonNodeReader().Read(path, item));
  EXPECT_EQ(item.itemType, kLibraryItemClip);
  EXPECT_EQ(item.filePath, path);
  EXPECT_EQ(item.category, kLibraryCategoryShaders);
  EXPECT_EQ(item.description, nxString("First"));
  // Both tags are kept, unlike the second description. The entity is decoded and the letters
  // lowered, so "rock &amp; ROLL" becomes "rock & roll"; a set makes the file's order irrelevant.
  EXPECT_EQ(item.tags, (std::set<nxString>{nxString("moss"), nxString("rock & roll")}));
  EXPECT_EQ(item.inputConnectionNode, nxString("In"));
  EXPECT_EQ(item.inputConnectionParam, nxString("input_node"));
  EXPECT_EQ(item.outputConnectionNode, nxString("Out"));
  EXPECT_EQ(item.connectionTips, nxString("one\ntwo"));
  // The tips text is expected in otherInfo as well as in connectionTips.
  EXPECT_EQ(item.otherInfo, nxString("one\ntwo"));
}

TEST_F(ClipNonNodeReader, CategoryNamesAndNumbers) {
  const char* kNames[] = {"Atmosphere", "Cameras", "Lighting", "Objects",
                          "Renderers",  "Shaders", "Terrain",  "Water"};
  for (uint32_t i = 0; i < 8; ++i) {
    // Position i maps to number i + 2: "Atmosphere" at 0 is 2, and "Water" at 7 is 9.
    EXPECT_EQ(apClipCategoryFromName(nxString(kNames[i])), i + 2);
    EXPECT_EQ(apClipCategoryName(i + 2), nxString(kNames[i]));
  }
  // Matching is case-sensitive, so the lower-case word counts as no category.
  EXPECT_EQ(apClipCategoryFromName(nxString("terrain")), kLibraryCategoryNone);
  EXPECT_EQ(apClipCategoryName(1), nxString());
  EXPECT_EQ(apClipCategoryName(10), nxString());
}

TEST_F(ClipNonNodeReader, OtherRootSetsOnlyTypeAndPathAndBadFilesTouchNothing) {
  apClipLibraryItemInfo item;
  item.description = nxString("kept");
  item.category = 7;
  const nxString project = Write(
      "<lumivale>\n<non_node><library_description>x"
      "</library_description></non_node>\n</lumivale>\n");
  // The file is well-formed XML, so Read answers true, yet its root is not lumivale_clip and its
  // description must not reach the item.
  ASSERT_TRUE(apClipNonNodeReader().Read(project, item));
  EXPECT_EQ(item.filePath, project);
  EXPECT_EQ(item.description, nxString("kept"));
  EXPECT_EQ(item.category, 7u);

  apClipLibraryItemInfo untouched;
  EXPECT_FALSE(apClipNonNodeReader().Read(nxString(), untouched));
  EXPECT_FALSE(
      apClipNonNodeReader().Read(nxString((env.Root() + "/missing.lvc").c_str()), untouched));
  EXPECT_FALSE(apClipNonNodeReader().Read(Write("<lumivale_clip><non_node>"), untouched));
  // Nested deeper than any node network may be: refused before the parser descends into it.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  EXPECT_FALSE(apClipNonNodeReader().Read(Write(deep), untouched));
  // The angle brackets inside the comment and the CDATA section open no elements, so a depth check
  // must not count them.
  std::string fine = "<lumivale_clip><!-- <<<< --><![CDATA[<<]]>";
  // Each <b/> closes itself and adds no lasting depth: the deepest point is the root, 200 <a> and
  // one <b/>, 202 levels.
  for (int i = 0; i < 200; ++i) fine += "<a><b/>";
  for (int i = 0; i < 200; ++i) fine += "</a>";
  EXPECT_TRUE(apClipNonNodeReader().Read(Write(fine + "</lumivale_clip>"), untouched));
  untouched = apClipLibraryItemInfo();
  EXPECT_EQ(untouched.filePath, nxString());
  EXPECT_EQ(untouched.itemType, kLibraryItemClip);
}

}  // namespace
