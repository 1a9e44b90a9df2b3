// Tests of the note's parameters and older name, and the node pack's kept custom data through
// a save and a load.
#include "plugins/corenodes/registration/note.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/network_writer.h"
#include "nxlib/nodes/param_hint.h"
#include "plugins/corenodes/registration/lvv_node_pack_in_lvd.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/registration/param_table_test_util.h"

namespace {

// Checks the note directly on local objects, and the node pack by feeding it parser events and
// looking at what it keeps and writes. Feed is the shared input of the pack tests: one nested
// group and one plain element, with characters that XML has to escape. The save and load test
// needs the built module in the class pool, since there the pack is created by its class name; the
// other tests do without it.
TEST(Note, ReadsTheOlderTextNameAndDeclaresItselfANote) {
  Note n;
  EXPECT_TRUE(n.IsTrue("is_note"));
  EXPECT_EQ(n.nodeSize, nxVector(240, 220, 1));
  EXPECT_EQ(n.customTextSize, 10);
  EXPECT_FLOAT_EQ(n.nodeColour.g, 0.96f);
  EXPECT_TRUE(n.SetParamFromString("note_text", "Remember the sun", nxWhoSystem));
  EXPECT_EQ(std::string(n.noteText.Str()), "Remember the sun");
  EXPECT_TRUE(n.SetParamFromString("gui_note_custom_text_size", "24", nxWhoSystem));
  EXPECT_EQ(n.customTextSize, 24);
}

// Feeds the pack a custom block as the project reader would.
void Feed(LvvNodePackInLvd& pack) {
  // Names and values alternate and a null pointer ends the list, so "kind" has the value a&"b" and
  // "size" has a tab and a newline in its value.
  const char* withAttributes[] = {"kind", "a&\"b\"", "size", "2\t3\n", nullptr};
  const char* none[] = {nullptr};
  pack.EnteredXMLCustomData();
  pack.HandleXMLCustomElement("group", withAttributes);
  // The text before the first leaf comes in two calls, as a parser may split it; the pack has to
  // join them to "before & <first>".
  pack.HandleXMLCustomCharacterData("before ");
  pack.HandleXMLCustomCharacterData("& <first>");
  pack.HandleXMLCustomElement("leaf", none);
  pack.HandleXMLCustomCharacterData("x < y\r");
  pack.HandleXMLCustomElementClosed("leaf");
  pack.HandleXMLCustomCharacterData("between");
  // A second leaf without any text, to show that an empty element is kept and written as an open
  // and a close tag.
  pack.HandleXMLCustomElement("leaf", none);
  pack.HandleXMLCustomElementClosed("leaf");
  pack.HandleXMLCustomCharacterData("after");
  pack.HandleXMLCustomElementClosed("group");
  pack.HandleXMLCustomElement("single", none);
  pack.HandleXMLCustomCharacterData("alone");
  pack.HandleXMLCustomElementClosed("single");
  // Both roots are closed by now, so this text belongs to no element and must not turn up in the
  // output.
  pack.HandleXMLCustomCharacterData("ignored, no element is open");
  pack.ExitedXMLCustomData();
}

TEST(LvvNodePackInLvd, WritesAttributesAndMixedContentInOrder) {
  LvvNodePackInLvd pack;
  Feed(pack);
  ASSERT_EQ(pack.Roots().size(), 2u);
  // The text of an element is kept as one run without its children: the three stretches of the
  // group join up here, while the written form below still has each leaf at its own place between
  // them.
  EXPECT_EQ(std::string(pack.Roots()[0].text.Str()), "before & <first>betweenafter");
  nxString out;
  EXPECT_TRUE(pack.WriteXMLCustomData("\t\t", out));
  // Tab, newline and carriage return are expected as character references. Written raw, an XML
  // parser would turn the first two into spaces inside an attribute and the last into a newline,
  // and the values would not survive a load.
  EXPECT_EQ(
      std::string(out.Str()),
      "\t\t<group kind=\"a&amp;&quot;b&quot;\" size=\"2&#9;3&#10;\">before &amp; &lt;first&gt;"
      "<leaf>x &lt; y&#13;</leaf>between<leaf></leaf>after</group>\n"
      "\t\t<single>alone</single>\n");
}

TEST(LvvNodePackInLvd, AnEmptyBlockWritesNothingAndSucceeds) {
  LvvNodePackInLvd pack;
  // Starts with old content, so that a length of zero proves the call clears the string and does
  // not append to it.
  nxString out = "stale";
  EXPECT_TRUE(pack.WriteXMLCustomData("\t", out));
  EXPECT_EQ(out.Length(), 0u);
  Feed(pack);
  // Entering a block drops what an earlier one left: Feed has just stored two roots, and this
  // empty block must leave none.
  pack.EnteredXMLCustomData();
  pack.ExitedXMLCustomData();
  EXPECT_TRUE(pack.WriteXMLCustomData("\t", out));
  EXPECT_EQ(out.Length(), 0u);
}

TEST(LvvNodePackInLvd, CustomDataSurvivesASaveAndALoad) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  nxBase first, second;
  // The pool knows the class by name only after the module is loaded, hence the assertion above. A
  // null result stays null through the cast, so the next check still catches a failed creation.
  auto* pack = static_cast<LvvNodePackInLvd*>(nxCreateObjectLean("lvv_node_pack", &first, 1));
  ASSERT_NE(pack, nullptr);
  Feed(*pack);
  // GetElement gives the pack's element alone; the root around it is added by hand because
  // ReadBuffer is told which root name to expect.
  const nxString clip = nxString("<lumivale_clip>\n") +
                        nxBaseXML::GetElement(*pack, true, "\t", nullptr) + "</lumivale_clip>\n";
  // What the reader prints is captured and dropped to keep it out of the test's own output.
  testing::internal::CaptureStdout();
  const bool ok = nxBaseXML::ReadBuffer(second, clip.Str(), kNxClipRootName);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(ok) << clip.Str();
  ASSERT_EQ(second.NumChildren(), 1);
  auto* copy = dynamic_cast<LvvNodePackInLvd*>(second.Child(0));
  ASSERT_NE(copy, nullptr);
  nxString a, b;
  pack->WriteXMLCustomData("\t", a);
  copy->WriteXMLCustomData("\t", b);
  EXPECT_EQ(std::string(b.Str()), std::string(a.Str()));
  ASSERT_EQ(copy->Roots().size(), 2u);
  // Equal outputs could both be wrong in the same way, so the loaded values are also compared with
  // the raw strings of Feed, unescaped.
  EXPECT_EQ(std::string(copy->Roots()[0].attributes[0].second.Str()), "a&\"b\"");
  EXPECT_EQ(std::string(copy->Roots()[0].children[0].text.Str()), "x < y\r");
  EXPECT_EQ(std::string(copy->Roots()[0].attributes[1].second.Str()), "2\t3\n");
}

TEST(Note, DeclaresItsParametersWithTheirLabelsAndHints) {
  Note n;
  // Numbers in brackets are the layout markers, listed among the parameters in the order of the
  // constructor. The colour is held in single precision, so 0.99f shows as 0.9900000095.
  const std::vector<std::string> expected = {
      "[14]",
      "gui_node_size=240 220 1",
      "[15]",
      "[13]",
      "gui_note_text=",
      "[27]",
      "gui_note_text_colour=0 0 0/100",
      "[28]",
      "gui_note_use_custom_text_size=0",
      "[2]",
      "[0]",
      "[27]",
      "gui_note_custom_text_size=10",
      "[28]",
      "[3]",
      "[7]",
      "[27]",
      "gui_node_colour=0.9900000095 0.9599999785 0.6100000143/100",
      "[28]"};
  // The last argument starts the table one entry ahead of the named parameter, which brings in the
  // marker "[14]".
  EXPECT_EQ(corenodestest::ParamTable(n, "gui_node_size", 1), expected);
  const std::pair<const char*, const char*> kLabels[] = {
      {"gui_note_text", "Note Text"},
      {"gui_note_text_colour", "Text Colour"},
      {"gui_note_use_custom_text_size", "Use custom text size"},
      {"gui_note_custom_text_size", "Custom text size"},
      {"gui_node_colour", "Colour"}};
  for (const auto& label : kLabels) {
    SCOPED_TRACE(label.first);
    int index = 0;
    ASSERT_TRUE(n.FindParam(index, label.first));
    EXPECT_EQ(std::string(n.ParamDisplayName(index).Str()), label.second);
  }
  int index = 0;
  ASSERT_TRUE(n.FindParam(index, "gui_note_text"));
  auto* textHint = dynamic_cast<nxStringHint*>(n.ParamHint(index));
  ASSERT_NE(textHint, nullptr);
  EXPECT_EQ(textHint->GetStyleFlags(), nxStringHint::kNxStringStyleMultilineLabelAbove);
  // The hint's settings are read back as text, so the limits 8 and 48 are compared as strings.
  EXPECT_EQ(corenodestest::HintSetting(n, "gui_note_custom_text_size", "do_range"), "1");
  EXPECT_EQ(corenodestest::HintSetting(n, "gui_note_custom_text_size", "min_value"), "8");
  EXPECT_EQ(corenodestest::HintSetting(n, "gui_note_custom_text_size", "max_value"), "48");
}

}  // namespace
