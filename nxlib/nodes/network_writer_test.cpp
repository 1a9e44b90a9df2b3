// Tests of writing node networks: element layout, value texts, animation and custom blocks,
// filters, project files and clip files.
#include "nxlib/nodes/network_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "nxlib/nodes/network_test_util.h"

namespace {

using nxnettest::CustomNode;
using nxnettest::kCustom;
using nxnettest::kHidden;
using nxnettest::kRec;
using nxtest::Capture;
using nxtest::RecNode;

// The parameter lines of a RecNode named name with its default values, at indentation i.
std::string DefaultLines(const std::string& i, const std::string& name) {
  // The lines follow the parameter order of RecNode and end with the ">" line, so a node without
  // animation, custom text or children needs only its start line before them and its end tag after
  // them. The name is inserted unescaped, so tests pass plain names. A parameter added to RecNode
  // or a changed default has to be entered here too.
  const std::string p = i + "\t";
  return p + "name = \"" + name + "\"\n" + p + "gui_use_node_pos = \"0\"\n" + p +
         "gui_node_pos = \"0 0 0\"\n" + p + "gui_group = \"\"\n" + p + "int_value = \"3\"\n" + p +
         "real_value = \"0.5\"\n" + p + "vec = \"1 2 3\"\n" + p + "colour = \"1 1 1\"\n" + p +
         "text = \"abc\"\n" + p + "flag = \"0\"\n" + p + "input = \"\"\n" + p + "vec2 = \"1 2\"\n" +
         p + "single = \"0.25\"\n" + p + "file = \"\"\n" + p + "shader = \"\"\n" + p +
         "input_node = \"\"\n" + p + "chained = \"\"\n" + p + ">\n";
}

// Gives the tests their suite name; root_ and dir_ come from the base fixture.
class NetworkWriter : public nxnettest::NetworkTest {};

TEST_F(NetworkWriter, PlainNodeIsOpenLineParameterLinesTabbedCloseAndCloseLine) {
  RecNode* a = Make(&root_, kRec, "A");
  const std::string expected = "\t<net_rec\n" + DefaultLines("\t", "A") + "\t</net_rec>\n";
  EXPECT_EQ(std::string(nxBaseXML::GetElement(*a, true, "\t", nullptr).Str()), expected);
  // For a node with nothing nested, the open text and the close text joined must equal the whole
  // element.
  EXPECT_EQ(std::string(nxBaseXML::GetElementOpen("\t", nullptr, a).Str()) +
                nxBaseXML::GetElementClose("\t", kRec).Str(),
            expected);
  EXPECT_EQ(std::string(nxBaseXML::GetElementOpen("\t\t", "lumivale_clip", nullptr).Str()),
            "\t\t<lumivale_clip>\n");
  // The stream forms give the same bytes.
  char* buffer = nullptr;
  // open_memstream sets buffer and size reliably only after a flush or close, so the stream is
  // closed before the comparison. The buffer was allocated by the library and is freed by the
  // test.
  size_t size = 0;
  FILE* stream = open_memstream(&buffer, &size);
  nxBaseXML::WriteElement(stream, *a, true, "\t", nullptr);
  std::fclose(stream);
  EXPECT_EQ(std::string(buffer, size), expected);
  std::free(buffer);
}

TEST_F(NetworkWriter, ValueTextsAndEscaping) {
  RecNode* a = Make(&root_, kRec, "A");
  // Holds each character that needs care in an attribute. Tab, LF and CR must become character
  // references, because an XML parser turns them into spaces when they stand literally in an
  // attribute value. The apostrophe may stay, as the values are in double quotes.
  a->text = "a&b<c>\"d\"\t\n\r'e";
  a->vec = nxVector(1, 2.5, -3);
  a->realValue = 0.1;
  // The float nearest to 0.1 is about 0.10000000149, which shows as 0.1000000015 at ten digits,
  // while the double above prints as 0.1.
  a->single = 0.1f;
  a->flag = 1;
  a->intValue = -7;
  // The fourth number does not appear in the expected text, and the 2 shows that components above
  // 1 are written unclamped.
  a->colour = nxManRgb(0.5f, 0.25f, 2, 100);
  a->vec2 = nx2Vector(-0.5, 1e-20);
  const std::string text = nxBaseXML::GetElementOpen("", nullptr, a).Str();
  struct Case {
    const char* line;
  };
  // Each text runs from the leading tab to the line end, so a match covers the entire line and not
  // just part of a value.
  const Case kCases[] = {
      {"\ttext = \"a&amp;b&lt;c&gt;&quot;d&quot;&#x9;&#xA;&#xD;'e\"\n"},
      {"\tvec = \"1 2.5 -3\"\n"},
      {"\treal_value = \"0.1\"\n"},
      {"\tsingle = \"0.1000000015\"\n"},
      {"\tflag = \"1\"\n"},
      {"\tint_value = \"-7\"\n"},
      {"\tcolour = \"0.5 0.25 2\"\n"},
      {"\tvec2 = \"-0.5 1e-20\"\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
  }
  // The pointer parameter has no text; an unsaved parameter is left out.
  EXPECT_EQ(text.find("ptr ="), std::string::npos);
  a->SetParamShouldBeSaved("int_value", false);
  EXPECT_EQ(std::string(nxBaseXML::GetElementOpen("", nullptr, a).Str()).find("int_value"),
            std::string::npos);
}

TEST_F(NetworkWriter, AnimationBlocksInMemoryAndFileLayouts) {
  RecNode* a = Make(&root_, kRec, "A");
  nxVector v(0.25, 0.25, 0.25);
  Capture([&] {
    // Keys go to component 1 alone, so the expected text has no blocks for components 0 and 2.
    // This parameter is keyed before real_value, yet its block comes second, since blocks follow
    // the parameter index and not the order of keying.
    a->SetParamKeyWithValue(RecNode::kVec, 1, v, 12.0);
    nxVector w(-1.5, -1.5, -1.5);
    a->SetParamKeyWithValue(RecNode::kVec, 1, w, 30.0);
    a->SetParamComponentInterpolationMode(RecNode::kVec, 1, kNxAnimInterpolationLinear);
    nxVector r(2, 0, 0);
    a->SetParamKeyWithValue(RecNode::kReal, 0, r, 5.0);
    // A mode that is not the linear one, to show that it is written as "tcb".
    a->SetParamComponentInterpolationMode(RecNode::kReal, 0, 7);
  });
  // Three different values, so that a mix-up of tension, continuity and bias would show in the key
  // line.
  a->ParamAnim(RecNode::kReal)->FirstKey(0)->SetTCB(0.5, -0.25, 1);
  const std::string memory =
      "\t\t<animationData param=\"real_value\" componentIndex=\"0\">\n"
      "\t\t\t<curve mode=\"tcb\">\n"
      "\t\t\t\t<key t=\"5\" value=\"2\" tension=\"0.5\" continuity=\"-0.25\" bias=\"1\" />\n"
      "\t\t\t</curve>\n"
      "\t\t</animationData>\n"
      "\t\t<animationData param=\"vec\" componentIndex=\"1\">\n"
      "\t\t\t<curve mode=\"linear\">\n"
      "\t\t\t\t<key t=\"12\" value=\"0.25\" tension=\"0\" continuity=\"0\" bias=\"0\" />\n"
      "\t\t\t\t<key t=\"30\" value=\"-1.5\" tension=\"0\" continuity=\"0\" bias=\"0\" />\n"
      "\t\t\t</curve>\n"
      "\t\t</animationData>\n";
  // The same data as above in the file layout: spaces around the equals signs and a tab before the
  // ">" of the animationData and curve tags.
  const std::string file =
      "\t\t<animationData param = \"real_value\" componentIndex = \"0\"\t>\n"
      "\t\t\t<curve mode = \"tcb\"\t>\n"
      "\t\t\t\t<key t = \"5\" value = \"2\" tension = \"0.5\" continuity = \"-0.25\" bias = "
      "\"1\" />\n"
      "\t\t\t</curve>\n"
      "\t\t</animationData>\n"
      "\t\t<animationData param = \"vec\" componentIndex = \"1\"\t>\n"
      "\t\t\t<curve mode = \"linear\"\t>\n"
      "\t\t\t\t<key t = \"12\" value = \"0.25\" tension = \"0\" continuity = \"0\" bias = \"0\" "
      "/>\n"
      "\t\t\t\t<key t = \"30\" value = \"-1.5\" tension = \"0\" continuity = \"0\" bias = \"0\" "
      "/>\n"
      "\t\t\t</curve>\n"
      "\t\t</animationData>\n";
  // The parameter lines are the same in both layouts, so one head serves both comparisons.
  const std::string head = "\t<net_rec\n" + DefaultLines("\t", "A");
  EXPECT_EQ(std::string(nxBaseXML::GetElementOpen("\t", nullptr, a).Str()), head + memory);

  char* buffer = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&buffer, &size);
  nxBaseXML::WriteElementOpen(stream, "\t", nullptr, a);
  std::fclose(stream);
  EXPECT_EQ(std::string(buffer, size), head + file);
  std::free(buffer);
}

TEST_F(NetworkWriter, CustomBlockOnlyForNonEmptyTextAndTrueResult) {
  CustomNode* c = Make<CustomNode>(&root_, kCustom, "C");
  struct Case {
    const char* text;
    bool result;
    bool block;
  };
  // The block appears only in the first case: the second has a true result but no text, the third
  // has text but a false result.
  const Case kCases[] = {
      {"<stored a = \"1\" />\n", true, true},
      {"", true, false},
      {"<stored a = \"1\" />\n", false, false},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.text);
    c->customText = k.text;
    c->writeResult = k.result;
    const std::string text = nxBaseXML::GetElement(*c, false, "\t", nullptr).Str();
    // Starts with the ">" line to pin the block's place right after the parameters. The element is
    // written at one tab, so the custom tags stand at two and the node's own line at three.
    const std::string block = "\t\t>\n\t\t<custom>\n\t\t\t<stored a = \"1\" />\n\t\t</custom>\n";
    EXPECT_EQ(text.find(block) != std::string::npos, k.block) << text;
    // Checked apart from the full block, so that an empty pair of custom tags would also fail the
    // second and third cases.
    EXPECT_EQ(text.find("<custom>") != std::string::npos, k.block);
  }
}

TEST_F(NetworkWriter, ChildrenFiltersAndUnregisteredNodes) {
  RecNode* a = Make(&root_, kRec, "A");
  RecNode* b = Make(a, kRec, "B");
  Make(a, kHidden, "H");
  RecNode* stray = RecNode::MakeChild(b, "Stray");
  // With no valid class id the node counts as unregistered and gets the fallback element name. It
  // sits two levels below A, so the expected text covers the recursion as well.
  stray->SetRegisteredClassId(-1);
  const std::string withFilter = "\t<net_rec\n" + DefaultLines("\t", "A") + "\t\t<net_rec\n" +
                                 DefaultLines("\t\t", "B") + "\t\t\t<unregistered_class\n" +
                                 DefaultLines("\t\t\t", "Stray") + "\t\t\t</unregistered_class>\n" +
                                 "\t\t</net_rec>\n\t</net_rec>\n";
  // Before the exclusion is added the hidden child is written, which proves that the later absence
  // comes from the filter.
  EXPECT_NE(std::string(nxBaseXML::GetElement(*a, true, "\t", nullptr).Str()).find("nethidden"),
            std::string::npos);
  // The filter belongs to A and matches by the start of the class name: "nethid" covers
  // "nethidden" but not "net_rec".
  a->XMLFilters()->AddWritingExclusion_ChildClassesWithPrefix("nethid");
  EXPECT_EQ(std::string(nxBaseXML::GetElement(*a, true, "\t", nullptr).Str()), withFilter);
  // A is the root's only child, so the children's text at one tab equals A's own element at one
  // tab.
  EXPECT_EQ(std::string(nxBaseXML::GetElementChildren(root_, "\t").Str()), withFilter);
  // Without children only the node itself.
  EXPECT_EQ(std::string(nxBaseXML::GetElement(*a, false, "", "lumivale").Str()),
            "<lumivale\n" + DefaultLines("", "A") + "</lumivale>\n");
  // Prefixes are case-sensitive.
  nxBaseXMLFilters filters;
  filters.AddWritingExclusion_ChildClassesWithPrefix("NETHID");
  // B was made first, so index 1 is the hidden child H.
  EXPECT_FALSE(filters.ShouldExcludeChildFromWriting(a->Child(1)));
  // The filter does not exclude null; AddChildren tests for null children itself.
  EXPECT_FALSE(filters.ShouldExcludeChildFromWriting(nullptr));
  // Back in the pool's care so that the tree's destruction can destroy it.
  int id = -1;
  ASSERT_TRUE(nxFindClassIdFromClassName(id, kRec));
  stray->SetRegisteredClassId(id);
}

TEST_F(NetworkWriter, ProjectFileMessagesAndBytes) {
  Make(&root_, kRec, "A");
  root_.SetName("Root");
  const std::string path = Path("p.lvd");
  bool ok = false;
  const nxtest::Output o =
      Capture([&] { ok = nxBaseXML::WriteProjectFile(path.c_str(), root_, "lumivale"); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(o.out, "WriteProjectFile: Attempting to write file: \"" + path +
                       "\"\nWriteProjectFile: done\n");
  EXPECT_EQ(o.err, "");
  // The root takes the given name at no indentation, while its child keeps its class name one tab
  // in.
  EXPECT_EQ(Read(path), "<lumivale\n" + DefaultLines("", "Root") + "\t<net_rec\n" +
                            DefaultLines("\t", "A") + "\t</net_rec>\n</lumivale>\n");

  // A null root name writes an empty file and still reports done.
  const nxtest::Output empty =
      Capture([&] { ok = nxBaseXML::WriteProjectFile(path.c_str(), root_, nullptr); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(empty.out, "WriteProjectFile: Attempting to write file: \"" + path +
                           "\"\nWriteProjectFile: done\n");
  // The path already held the first project, so an empty result also shows that the old content
  // was replaced.
  EXPECT_EQ(Read(path), "");
}

TEST_F(NetworkWriter, FailedSavesKeepTheOldFile) {
  Make(&root_, kRec, "A");
  const std::string path = Path("keep.lvd");
  const std::string old = "<lumivale\n\t>\n</lumivale>\n";
  Put(path, old);
  // A regular file used as a folder in a path makes opening fail for every user, root included.
  const std::string blocker = Path("blocker");
  Put(blocker, "a file where a folder is expected");
  struct Case {
    std::string target;
    bool readOnlyFolder;
    std::string err;
  };
  std::vector<Case> cases = {
      {blocker + "/p.lvd", false,
       "ERROR: WriteProjectFile: Cannot open file: \"" + blocker + "/p.lvd\"\n"},
      {dir_ + "/missing/p.lvd", false,
       "ERROR: WriteProjectFile: Cannot open file: \"" + dir_ + "/missing/p.lvd\"\n"},
  };
  // Permissions do not bind root.
  if (geteuid() != 0)
    cases.push_back({path, true, "ERROR: WriteProjectFile: Cannot open file: \"" + path + "\"\n"});
  // A full disk: every write fails.
  if (access("/dev/full", W_OK) == 0) {
    // This target opens normally and fails when the bytes are written, so it reaches the Commit
    // report with the system's error text and not the "Cannot open" one.
    cases.push_back({"/dev/full", false,
                     "ERROR: WriteProjectFile: Cannot write file: \"/dev/full\": No space left on "
                     "device\n"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    if (c.readOnlyFolder) {
      // Without write permission on the folder no temporary file can be created beside the target,
      // even though the target itself exists.
      ASSERT_EQ(chmod(dir_.c_str(), 0500), 0);
    }
    // Starts as true, so the false expected below must come from the call.
    bool ok = true;
    const nxtest::Output o =
        Capture([&] { ok = nxBaseXML::WriteProjectFile(c.target.c_str(), root_, "lumivale"); });
    // Restored before the checks, so that neither later cases nor the cleanup meet a read-only
    // folder.
    chmod(dir_.c_str(), 0700);
    EXPECT_FALSE(ok);
    EXPECT_EQ(o.out, "WriteProjectFile: Attempting to write file: \"" + c.target + "\"\n");
    EXPECT_EQ(o.err, c.err);
    // Checked after every case, including those with another target.
    EXPECT_EQ(Read(path), old);
  }
  // Nothing but the files the test made.
  EXPECT_EQ(access((path + ".tmp").c_str(), F_OK), -1);
}

TEST_F(NetworkWriter, ClipFilesFrameTheNodesTheCallerWrites) {
  RecNode* a = Make(&root_, kRec, "A");
  const std::string path = Path("clip.lvc");
  FILE* stream = nullptr;
  const nxtest::Output begin =
      Capture([&] { stream = nxBaseXML::BeginWriteClipFile(path.c_str(), "lumivale_clip"); });
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(begin.out, "WriteClipFile: Attempting to write file: \"" + path + "\"\n");
  // The caller supplies the one-tab indentation; Begin and End write only the root's start and end
  // lines around it.
  nxBaseXML::WriteElement(stream, *a, false, "\t", nullptr);
  bool ok = false;
  const nxtest::Output end = Capture([&] { ok = nxBaseXML::EndWriteClipFile(stream); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(end.out, "WriteClipFile: done\n");
  EXPECT_EQ(Read(path), "<lumivale_clip>\n\t<net_rec\n" + DefaultLines("\t", "A") +
                            "\t</net_rec>\n</lumivale_clip>\n");

  const std::string bad = dir_ + "/no/such/clip.lvc";
  const nxtest::Output failed =
      Capture([&] { stream = nxBaseXML::BeginWriteClipFile(bad.c_str(), "lumivale_clip"); });
  // The variable still held the finished clip's stream, so null here was set by the failed Begin.
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(failed.err, "ERROR: WriteClipFile: Cannot open file: \"" + bad + "\"\n");
  // A stream Begin did not open is left alone.
  const nxtest::Output unknown = Capture([&] { ok = nxBaseXML::EndWriteClipFile(stdout); });
  // The last successful End left this true, so the refusal of stdout is what changed it.
  EXPECT_FALSE(ok);
  EXPECT_EQ(unknown.err, "ERROR: WriteClipFile: Stream was not opened as a clip file\n");
}

}  // namespace
