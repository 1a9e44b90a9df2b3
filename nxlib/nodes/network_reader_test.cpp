// Tests of reading node networks: fixture projects, animation, custom data, skipped and
// unknown elements, failures and the round trip through the writer.
#include "nxlib/nodes/network_reader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "nxlib/nodes/network_test_util.h"

namespace {

using nxnettest::CustomNode;
using nxnettest::kCustom;
using nxnettest::kRec;
using nxtest::Capture;
using nxtest::Output;
using nxtest::RecNode;

// The helpers here turn a read network into plain strings, so a test can compare whole lists in
// one expectation and a failure prints both sides.
class NetworkReader : public nxnettest::NetworkTest {
 protected:
  // Runs ReadBuffer inside Capture, so the reader's messages land in out instead of the test log.
  // Both streams are replaced on each call, which lets a test reuse one Output for several reads.
  // Passing c_str() means the text ends at its first zero byte.
  bool ReadText(nxBase& target, const std::string& text, Output* out = nullptr,
                const char* rootName = "lumivale_clip") {
    bool ok = false;
    const Output o = Capture([&] { ok = nxBaseXML::ReadBuffer(target, text.c_str(), rootName); });
    if (out) *out = o;
    return ok;
  }
  // Keys of one component as "frame:value:tension:continuity:bias" texts.
  static std::vector<std::string> Keys(const nxBase& node, int index, int c) {
    // A parameter without animation and a component without keys both give an empty list. %g keeps
    // six significant digits, so the expected texts stay short but cannot show a smaller
    // difference.
    std::vector<std::string> keys;
    const nxAnimate* anim = node.ParamAnim(index);
    for (const nxAnimKey* k = anim ? anim->FirstKey(c) : nullptr; k; k = k->Next()) {
      char line[160];
      std::snprintf(line, sizeof line, "%g:%g:%g:%g:%g", k->Frame(), k->Value(), k->Tension(),
                    k->Continuity(), k->Bias());
      keys.push_back(line);
    }
    return keys;
  }
  // Direct children only, in tree order; grandchildren have to be asked for on their own parent.
  static std::vector<std::string> ChildNames(const nxBase& node) {
    std::vector<std::string> names;
    for (int i = 0; i < node.NumChildren(); ++i) names.push_back(node.Child(i)->Name().Str());
    return names;
  }
};

TEST_F(NetworkReader, FixtureProjectReadsNodesLinksAnimationCustomDataAndSkips) {
  const std::string path = Fixture("project.lvd");
  bool ok = false;
  const Output o = Capture([&] { ok = nxBaseXML::ReadFile(root_, path.c_str(), "lumivale"); });
  // The read counts as successful although it prints a warning and an error below: an unknown
  // class or an element without a node is reported and passed over, and only a document that fails
  // to parse gives false.
  EXPECT_TRUE(ok);
  // Both streams are compared whole, so one additional message from the reader or the class pool
  // fails the test.
  EXPECT_EQ(o.out, "ReadXML: Attempting to read file: \"" + path +
                       "\"\n"
                       "Warning: CreateObject: Unrecognised class: no_such_class\n"
                       "ReadXML: done\n");
  EXPECT_EQ(o.err, "ERROR: ReadXMLFile: StartElement: No node pointer!\n");

  // Root attributes went to the target; the unknown class and the non_node content made nothing.
  EXPECT_EQ(std::string(root_.Name().Str()), "Project");
  EXPECT_EQ(root_.intValue, 42);
  ASSERT_EQ(ChildNames(root_),
            (std::vector<std::string>{"Consumer", "Producer", "Keeper", "After"}));

  // The ASSERT above stops the test unless there are four children, so these indexes exist. The
  // static casts also rely on the fixture's class names: Keeper must be a net_custom, the class
  // whose create function makes a CustomNode.
  auto* consumer = static_cast<RecNode*>(root_.Child(0));
  auto* producer = static_cast<RecNode*>(root_.Child(1));
  auto* keeper = static_cast<CustomNode*>(root_.Child(2));
  EXPECT_DOUBLE_EQ(consumer->realValue, 1.5);
  // The link was read before its target existed and resolved at the end.
  EXPECT_EQ(consumer->LinkedNode("input"), producer);
  // The second text means frame 10, value 4, tension 0.5, continuity 0.25 and bias -1. Component 0
  // staying empty shows that the keys went to the component named in the file and not to the whole
  // vector.
  EXPECT_EQ(Keys(*consumer, RecNode::kVec, 2),
            (std::vector<std::string>{"0:1:0:0:0", "10:4:0.5:0.25:-1"}));
  EXPECT_TRUE(Keys(*consumer, RecNode::kVec, 0).empty());
  EXPECT_EQ(consumer->GetParamComponentInterpolationMode(RecNode::kVec, 2),
            kNxAnimInterpolationLinear);
  // The legacy element keyed each value at its frame.
  EXPECT_EQ(Keys(*producer, RecNode::kReal, 0),
            (std::vector<std::string>{"10:2:0:0:0", "20:3.5:0:0:0"}));
  // The order is the contract with the handlers: entered, then the element, its text and its
  // close, then exited. The attribute arrives as x&y, already unescaped, because a bare ampersand
  // cannot stand in well-formed XML.
  EXPECT_EQ(keeper->calls,
            (std::vector<std::string>{"entered", "element stored a=1 b=x&y", "text inner text",
                                      "closed stored", "exited"}));
}

TEST_F(NetworkReader, AnimationElementsOutsideTheirPlaceChangeNothing) {
  struct Case {
    const char* name;
    const char* body;
    std::vector<std::string> keys;  // of real_value, component 0
    nxAnimationInterpolationMode mode;
  };
  // The last row's frame 2.6 is stored as frame 3 and its tension and bias of 1 come back as 0,
  // while the linear row's whole frame 3 keeps its tension of 1. Mode text other than a known
  // name, here "bezier", gives the same TCB mode as no mode at all.
  const Case kCases[] = {
      {"key outside a curve",
       "<animationData param=\"real_value\" componentIndex=\"0\"><key t=\"3\" value=\"1\"/>"
       "</animationData>",
       {},
       0},
      {"unknown parameter",
       "<animationData param=\"nope\" componentIndex=\"0\"><curve mode=\"linear\">"
       "<key t=\"3\" value=\"1\"/></curve></animationData>",
       {},
       0},
      {"component out of range",
       "<animationData param=\"real_value\" componentIndex=\"3\"><curve>"
       "<key t=\"3\" value=\"1\"/></curve></animationData>",
       {},
       0},
      {"key outside animationData",
       "<curve mode=\"linear\"><key t=\"3\" value=\"1\"/></curve>",
       {},
       0},
      {"linear mode",
       "<animationData param=\"real_value\" componentIndex=\"0\"><curve mode=\"linear\">"
       "<key t=\"3\" value=\"1\" tension=\"1\"/></curve></animationData>",
       {"3:1:1:0:0"},
       kNxAnimInterpolationLinear},
      {"other mode text",
       "<animationData param=\"real_value\" componentIndex=\"0\"><curve mode=\"bezier\">"
       "<key t=\"3\" value=\"1\"/></curve></animationData>",
       {"3:1:0:0:0"},
       kNxAnimInterpolationTCB},
      {"no mode, last mode attribute wins and a fractional frame loses its TCB",
       "<animationData param=\"real_value\" componentIndex=\"0\"><curve>"
       "<key t=\"2.6\" value=\"5\" tension=\"1\" bias=\"1\"/></curve></animationData>",
       {"3:5:0:0:0"},
       kNxAnimInterpolationTCB},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh target for each row, so keys from one row cannot satisfy the next.
    RecNode target;
    const std::string text =
        std::string("<lumivale_clip><net_rec name=\"N\">") + c.body + "</net_rec></lumivale_clip>";
    Output o;
    // The body sits inside the node N, not directly under the root element, so N is the node whose
    // curves are examined. These two checks must be ASSERTs because Child(0) is dereferenced right
    // after them.
    ASSERT_TRUE(ReadText(target, text, &o));
    ASSERT_EQ(target.NumChildren(), 1);
    const nxBase& node = *target.Child(0);
    EXPECT_EQ(Keys(node, RecNode::kReal, 0), c.keys);
    EXPECT_EQ(node.GetParamComponentInterpolationMode(RecNode::kReal, 0), c.mode);
    // Misplaced animation elements are ignored without an error message, and the read still
    // returns true.
    EXPECT_EQ(o.err, "");
  }
}

TEST_F(NetworkReader, RootAttributesLegacyParamsAndNestedRootNames) {
  RecNode target;
  Output o;
  ASSERT_TRUE(ReadText(target,
                       "<lumivale_clip int_value=\"9\">"
                       "<param vf5=\"1\" name=\"real_value\" vf10=\"2\" vf20x=\"7\" />"
                       "<net_rec name=\"Child\"><lumivale_clip text=\"inner\"/></net_rec>"
                       "</lumivale_clip>",
                       &o));
  // With no "Unrecognised class" warning in the output, neither param nor the nested lumivale_clip
  // was looked up as a node class.
  EXPECT_EQ(o.out,
            "ReadXML: Attempting to read byte stream\n"
            "ReadXML: done\n");
  // A new RecNode holds 3 here, as the plain target below shows, so 9 can only have come from the
  // attribute.
  EXPECT_EQ(target.intValue, 9);
  // A frame before "name" is ignored; "vf20x" still reads as frame 20 by its leading number.
  EXPECT_EQ(Keys(target, RecNode::kReal, 0),
            (std::vector<std::string>{"10:2:0:0:0", "20:7:0:0:0"}));
  // The root name sets parameters wherever it stands.
  EXPECT_EQ(std::string(static_cast<RecNode*>(target.Child(0))->text.Str()), "inner");

  // A clip root without attributes sets nothing.
  RecNode plain;
  ASSERT_TRUE(ReadText(plain, "<lumivale_clip></lumivale_clip>"));
  EXPECT_EQ(plain.intValue, 3);
  EXPECT_EQ(plain.NumChildren(), 0);
}

TEST_F(NetworkReader, FailuresReportAndReturnFalse) {
  struct Case {
    const char* name;
    std::string text;
    std::string err;
    int children;  // read before the failure
  };
  const Case kCases[] = {
      {"empty text", "", "ERROR: Parse error in byte stream at line: 1:\nno element found\n\n", 0},
      {"cut off", "<lumivale_clip>\n<net_rec name=\"A\">\n</net_rec>\n<net_rec",
       "ERROR: Parse error in byte stream at line: 4:\nunclosed token\n\n", 1},
      {"mismatched", "<lumivale_clip>\n<net_rec name=\"A\"></lumivale_clip>",
       "ERROR: Parse error in byte stream at line: 2:\nmismatched tag\n\n", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecNode target;
    Output o;
    EXPECT_FALSE(ReadText(target, c.text, &o));
    // The closing "ReadXML: done" is missing, since it belongs to successful reads.
    EXPECT_EQ(o.out, "ReadXML: Attempting to read byte stream\n");
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(target.NumChildren(), c.children);
  }

  RecNode target;
  const std::string missing = dir_ + "/missing.lvd";
  bool ok = true;
  Output o = Capture([&] { ok = nxBaseXML::ReadFile(target, missing.c_str(), "lumivale"); });
  EXPECT_FALSE(ok);
  // The attempt is announced before the file is opened, so this line appears even for a path that
  // does not exist.
  EXPECT_EQ(o.out, "ReadXML: Attempting to read file: \"" + missing + "\"\n");
  EXPECT_EQ(o.err, "ERROR: ReadXML: Cannot open file: \"" + missing + "\"\n");
  EXPECT_EQ(target.NumChildren(), 0);

  const std::string cut = Fixture("truncated.lvd");
  o = Capture([&] { ok = nxBaseXML::ReadFile(target, cut.c_str(), "lumivale"); });
  EXPECT_FALSE(ok);
  EXPECT_EQ(o.err, "ERROR: ReadXMLFile: StartElement: No node pointer!\nERROR: " + cut +
                       ":\nParse error at line 40:\nunclosed token\n\n");
  EXPECT_EQ(o.out.find("ReadXML: done"), std::string::npos);

  // A folder (like a named pipe or a device) is refused by name before anything is read.
  o = Capture([&] { ok = nxBaseXML::ReadFile(target, dir_.c_str(), "lumivale"); });
  EXPECT_FALSE(ok);
  // Two errors are expected: the first gives the reason for the refusal, the second is the
  // reader's own message for a file it could not open.
  EXPECT_EQ(o.err, "ERROR: " + dir_ +
                       " is a folder, not a regular file\nERROR: ReadXML: Cannot open file: \"" +
                       dir_ + "\"\n");
}

TEST_F(NetworkReader, DocumentsDeeperThan255LevelsAreRefused) {
  auto nested = [](int levels) {
    // The root and a non_node element, then plain elements down to the given level.
    std::string text = "<lumivale_clip><non_node>";
    // The root is level 1 and non_node level 2, so the loop adds levels - 2 elements and the
    // innermost x stands exactly at the given level: nested(255) has 253 of them. Being inside
    // non_node, they cause no class lookups.
    for (int i = 2; i < levels; ++i) text += "<x>";
    for (int i = 2; i < levels; ++i) text += "</x>";
    return text + "</non_node><net_rec name=\"After\"/></lumivale_clip>";
  };
  RecNode deepest;
  EXPECT_TRUE(ReadText(deepest, nested(255)));
  // The node after the deep part is still read, so both the depth count and the skipping end
  // properly with the non_node element.
  EXPECT_EQ(deepest.NumChildren(), 1);

  RecNode tooDeep;
  Output o;
  EXPECT_FALSE(ReadText(tooDeep, nested(256), &o));
  EXPECT_EQ(o.err, "ERROR: ReadXML: Elements nested deeper than 255 levels at line 1\n");
  // Reading stops at the element on level 256, so the After node behind it is not reached.
  EXPECT_EQ(tooDeep.NumChildren(), 0);

  // Far deeper, through node elements.
  RecNode nodes;
  std::string text = "<lumivale_clip>";
  // The 255th net_rec is on level 256. None of the 300 is closed, yet the depth error is the only
  // one reported, so the parse ends there and does not run on to the end of the text.
  for (int i = 0; i < 300; ++i) text += "<net_rec>";
  EXPECT_FALSE(ReadText(nodes, text, &o));
  EXPECT_EQ(o.err, "ERROR: ReadXML: Elements nested deeper than 255 levels at line 1\n");
}

TEST_F(NetworkReader, WrittenReadAndWrittenAgainIsByteIdentical) {
  root_.SetName("Project");
  root_.realValue = 0.1;
  RecNode* last = nullptr;
  // Enough nodes for the file to span several read blocks.
  for (int i = 0; i < 40; ++i) {
    const std::string name = "Node" + std::to_string(i);
    // Every third node goes under the one before it: Node2 under Node1, Node5 under Node4. Node0
    // and Node1 therefore stay the root's first two children, which the code after the loop
    // depends on.
    RecNode* node =
        Make(i % 3 == 2 && last ? static_cast<nxBase*>(last) : &root_, kRec, name.c_str());
    // An XML parser turns a raw line end or tab in an attribute into a space, so this value
    // survives only if the writer escapes them.
    node->text = "line one\nline two\t&<\"quoted\">";
    // Most of these products have no exact short decimal form, so the written digits must be
    // enough to restore the same float.
    node->single = 0.1f * static_cast<float>(i);
    node->vec = nxVector(i, -0.5 * i, 1e-7);
    last = node;
  }
  RecNode* a = static_cast<RecNode*>(root_.Child(0));
  RecNode* b = static_cast<RecNode*>(root_.Child(1));
  Capture([&] {
    // Node0 is written before Node1, so on reading, this link names a node that does not exist yet
    // and must wait for the resolving at the end.
    a->SetParam(RecNode::kInput, nxString("Node1"), nxWhoSystem);
    nxVector v(2, 2, 2);
    a->SetParamKeyWithValue(RecNode::kVec, 1, v, 4.0);
    nxVector w(-3, -3, -3);
    a->SetParamKeyWithValue(RecNode::kVec, 1, w, 9.0);
    a->SetParamComponentInterpolationMode(RecNode::kVec, 1, kNxAnimInterpolationLinear);
    b->SetParamKeyWithValue(RecNode::kSingle, 0, v, 1.0);
    // Read back, this key is "1:2:0.125:0.5:-0.75". The frame has to be whole, because a
    // fractional one loses its tension, continuity and bias.
    b->ParamAnim(RecNode::kSingle)->FirstKey(0)->SetTCB(0.125, 0.5, -0.75);
  });
  // This node and its copy both get their customText from the pool's create function, which is why
  // the custom block is the same in both files.
  Make<CustomNode>(&root_, kCustom, "Keeper");

  const std::string first = Path("first.lvd");
  const std::string second = Path("second.lvd");
  bool ok = false;
  Capture([&] { ok = nxBaseXML::WriteProjectFile(first.c_str(), root_, "lumivale"); });
  ASSERT_TRUE(ok);
  // More than 16384 bytes means at least three read blocks, so elements are split across block
  // borders.
  ASSERT_GT(Read(first).size(), 2 * 8192u);

  RecNode copy;
  Output o = Capture([&] { ok = nxBaseXML::ReadFile(copy, first.c_str(), "lumivale"); });
  ASSERT_TRUE(ok) << o.err;
  EXPECT_EQ(o.err, "");
  Capture([&] { ok = nxBaseXML::WriteProjectFile(second.c_str(), copy, "lumivale"); });
  ASSERT_TRUE(ok);
  EXPECT_EQ(Read(second), Read(first));

  // And the network is equal in memory.
  RecNode* ca = static_cast<RecNode*>(copy.Child(0));
  // Two equal files would not reveal a value missing from both, so the copy is also compared in
  // memory. The link must lead to the copy's own Node1, not to the original.
  EXPECT_EQ(ca->LinkedNode("input"), copy.Child(1));
  EXPECT_EQ(std::string(ca->text.Str()), "line one\nline two\t&<\"quoted\">");
  EXPECT_EQ(Keys(*ca, RecNode::kVec, 1), Keys(*a, RecNode::kVec, 1));
  EXPECT_EQ(Keys(*copy.Child(1), RecNode::kSingle, 0),
            (std::vector<std::string>{"1:2:0.125:0.5:-0.75"}));
  EXPECT_EQ(ca->GetParamComponentInterpolationMode(RecNode::kVec, 1), kNxAnimInterpolationLinear);

  // Clip text of one node reads back under another parent.
  const nxString clip = nxString("<lumivale_clip>\n") +
                        nxBaseXML::GetElement(*a, true, "\t", nullptr) + "</lumivale_clip>\n";
  RecNode parent;
  // GetElement gives a bare element, so the clip root has to be wrapped around it before the
  // reader accepts it as a clip.
  ASSERT_TRUE(ReadText(parent, clip.Str()));
  ASSERT_EQ(parent.NumChildren(), 1);
  EXPECT_EQ(std::string(nxBaseXML::GetElement(*parent.Child(0), true, "\t", nullptr).Str()),
            std::string(nxBaseXML::GetElement(*a, true, "\t", nullptr).Str()));
}

// Where two texts first differ, or -1: a failure names a place rather than printing megabytes.
long FirstDifference(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return static_cast<long>(i);
  }
  // When one text is the start of the other, the result is the shorter length: "abc" and "abcd"
  // differ at 3.
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}

// Megabytes of text: numbered lines, so a piece dropped, doubled or moved shows, holding every
// character the writer escapes and some that take several bytes.
std::string LongText(size_t bytes, const char* lineEnd) {
  // The text is cut at an exact byte count, so a size must not end inside the two or three bytes
  // of the last characters, or the parser would reject the file as broken UTF-8. With 2097152
  // bytes the cut leaves just the first digit of line number 51421. The extra 128 bytes reserved
  // hold the line that overshoots.
  std::string text;
  text.reserve(bytes + 128);
  for (long line = 0; text.size() < bytes; ++line) {
    text +=
        std::to_string(line) + ": a & b < c > d \"e\" 'f'\tg\r h \xC3\xA9 \xE6\x97\xA5" + lineEnd;
  }
  text.resize(bytes);
  return text;
}

TEST_F(NetworkReader, LongValuesReadBackWhole) {
  // Values far longer than a read block, each one start tag, with short nodes between.
  root_.SetName("Project");
  // The first value fills 256 read blocks before escaping; the second, 536633 bytes, is not a
  // multiple of the block size. The short nodes after them show that reading carries on correctly
  // once a long tag is complete.
  const std::string longest = LongText(2u << 20, "\n");
  const std::string longer = LongText((1u << 19) + 12345, "");
  RecNode* a = Make(&root_, kRec, "Longest");
  a->text = nxString(longest);
  Make(&root_, kRec, "Short")->text = "short";
  RecNode* b = Make(&root_, kRec, "Longer");
  b->text = nxString(longer);
  Make(&root_, kRec, "Last")->text = "last";

  const std::string first = Path("long.lvd");
  const std::string second = Path("long_again.lvd");
  bool ok = false;
  Capture([&] { ok = nxBaseXML::WriteProjectFile(first.c_str(), root_, "lumivale"); });
  ASSERT_TRUE(ok);

  RecNode copy;
  const Output o = Capture([&] { ok = nxBaseXML::ReadFile(copy, first.c_str(), "lumivale"); });
  ASSERT_TRUE(ok) << o.err;
  EXPECT_EQ(o.err, "");
  ASSERT_EQ(ChildNames(copy), (std::vector<std::string>{"Longest", "Short", "Longer", "Last"}));
  // Takes the length from the string itself, so a zero byte inside a value would show as a
  // difference and not cut the comparison short.
  auto text = [&](int child) {
    const nxString& t = static_cast<RecNode*>(copy.Child(child))->text;
    return std::string(t.Str(), t.Length());
  };
  EXPECT_EQ(FirstDifference(text(0), longest), -1);
  EXPECT_EQ(text(1), "short");
  EXPECT_EQ(FirstDifference(text(2), longer), -1);
  EXPECT_EQ(text(3), "last");

  Capture([&] { ok = nxBaseXML::WriteProjectFile(second.c_str(), copy, "lumivale"); });
  ASSERT_TRUE(ok);
  EXPECT_EQ(FirstDifference(Read(second), Read(first)), -1);
}

TEST_F(NetworkReader, BrokenFilesWithLongValuesReportTheLineOfTheFault) {
  // Written by hand: the value's line ends stay in the file and count as lines.
  std::string lines;
  for (long line = 0; lines.size() < (2u << 20); ++line)
    lines += "line " + std::to_string(line) + " of a long comment\n";
  const long valueLines = static_cast<long>(std::count(lines.begin(), lines.end(), '\n'));
  const std::string head =
      "<lumivale>\n<net_rec name=\"A\"/>\n<net_rec name=\"Long\" text=\"" + lines;
  struct Case {
    const char* name;
    std::string text;
    const char* error;
    long line;
    int children;  // read before the fault
  };
  const Case kCases[] = {
      {"a mismatched tag after the value", head + "\"/>\n<net_rec name=\"B\">\n</lumivale>\n",
       "mismatched tag", valueLines + 5, 3},
      // An unfinished start tag is reported at the line it opens on.
      {"cut off inside the value", head, "unclosed token", 3, 1},
      {"cut off inside a later tag", head + "\"/>\n<net_rec name=\"B", "unclosed token",
       valueLines + 4, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The row's index names the file, giving broken0.lvd and so on. The subtraction needs c to be
    // a reference into kCases; a copy would make it meaningless. Path also notes the name so that
    // TearDown deletes the file.
    const std::string path = Path(std::string("broken") + std::to_string(&c - kCases) + ".lvd");
    Put(path, c.text);
    RecNode target;
    bool ok = true;
    const Output o = Capture([&] { ok = nxBaseXML::ReadFile(target, path.c_str(), "lumivale"); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(o.err, "ERROR: " + path + ":\nParse error at line " + std::to_string(c.line) + ":\n" +
                         c.error + "\n\n");
    EXPECT_EQ(target.NumChildren(), c.children);
  }
}

}  // namespace
