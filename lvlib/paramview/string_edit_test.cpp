// Tests of the string editors.
#include "lvlib/paramview/string_edit.h"

#include <gtest/gtest.h>

#include "lvlib/paramview/param_editor_test_world.h"
#include "orvane/core/event.h"

namespace {

using lvparamtest::EditorPlatform;

// Exercises the string editors on real nodes in a shared editor world, checking both the key
// filters and the traffic between control and parameter. Text set with the notifying flag stands
// in for typing: it runs through ValueChanged to the node, and the tests then compare the node's
// value with the text shown.
class StringEditTest : public lvparamtest::EditorWorld {};

TEST_F(StringEditTest, OnlyTheNameFieldFiltersItsKeys) {
  apStringEdit name(pane, &window, &node, node.Index("name"));
  apStringEdit text(pane, &window, &node, node.Index("text"));
  const Orvane::OVKeyCode key{};
  EXPECT_FALSE(name.FilterKey("/", key));
  EXPECT_TRUE(name.FilterKey("a", key));
  EXPECT_TRUE(text.FilterKey("/", key));
  text.SetText(std::string("x/y"), 1);
  EXPECT_STREQ(node.text.Str(), "x/y");
}

TEST_F(StringEditTest, ARefusedTextIsReplacedByTheParametersValue) {
  apStringEdit text(pane, &window, &node, node.Index("text"));
  lvparamtest::ChangeCounter counter;
  // Attached after the editor is built, so only the write caused by SetText is counted: exactly
  // one change, made by nxWhoUser.
  node.AttachParamReport(&counter);
  text.SetText(std::string("fresh"), 1);
  EXPECT_STREQ(node.text.Str(), "fresh");
  EXPECT_EQ(counter.changers, std::vector<nxBase*>{nxWhoUser});
  // The node belongs to the fixture and outlives the local counter, so it must let go of it here.
  node.DetachParamReport();
  // A link that would close a circle is refused, and the field shows the link it keeps.
  lvparamtest::LinkNode a, b;
  a.Init(&root, 1);
  a.SetName("a");
  b.Init(&root, 1);
  b.SetName("b");
  // a now links to b, so linking b to a would close the circle.
  ASSERT_TRUE(a.SetParam(a.Index("link"), nxString("b"), nxWhoUser));
  apStringEdit link(pane, &window, &b, b.Index("link"));
  link.SetText(std::string("a"), 1);
  EXPECT_EQ(b.link.LinkedNode(true), nullptr);
  EXPECT_EQ(EditorPlatform::Text(&link), "");
}

TEST_F(StringEditTest, MultiLineFieldsTakeAsciiAndTabs) {
  apStringMultilineEdit notes(pane, &window, &node, node.Index("text"));
  const Orvane::OVKeyCode key{};
  EXPECT_TRUE(notes.GetAcceptsTabs());
  // These two bytes are one UTF-8 letter, both above 0x7f and so outside ASCII.
  EXPECT_FALSE(notes.FilterKey("\xc3\xa9", key));
  EXPECT_TRUE(notes.FilterKey("\t", key));
  notes.SetText("a\tb");
  // Called by hand because this SetText carries no notifying flag; this call writes the text to
  // the node.
  notes.ValueChanged();
  EXPECT_STREQ(node.text.Str(), "a\tb");
  // Built after the write, since the static text reads the parameter in its constructor.
  apStringStatic shown(pane, &window, &node, node.Index("text"));
  EXPECT_EQ(EditorPlatform::Text(&shown), "a\tb");
}

}  // namespace
