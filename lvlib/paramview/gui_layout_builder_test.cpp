// Tests of the default GUI layout builder: the walk over the hint table, grouping, label groups,
// placement and the panel's height.
#include "lvlib/paramview/gui_layout_builder.h"

#include <gtest/gtest.h>

#include <functional>

#include "lvlib/paramview/anim_button.h"
#include "lvlib/paramview/bool_edit.h"
#include "lvlib/paramview/numeric_edit.h"
#include "lvlib/paramview/param_editor_test_world.h"
#include "orvane/controls/static_text.h"

namespace {

using lvparamtest::EditorPlatform;

// A node whose declarations a test writes.
class DeclaredNode : public nxBase {
 public:
  // The members below are initialised before this body runs, so the callback can bind parameters
  // to them. Its parameters follow those that nxBase declares itself, such as the name.
  explicit DeclaredNode(const std::function<void(DeclaredNode&)>& declare) { declare(*this); }
  double reals[6] = {};
  unsigned char flags[4] = {};
  nxPtr pointer = nullptr;
  nxString tabLabel;
  nxString text;
  nxManRgb colour;
  int Index(const char* name) const {
    int index = -1;
    FindParam(index, name);
    return index;
  }
};

class GUILayoutBuilderTest : public lvparamtest::EditorWorld {
 protected:
  // Clear destroys the entries but leaves the widgets, so those that are not controls are deleted
  // here.
  ~GUILayoutBuilderTest() override {
    builder.Clear();
    for (apParamWidget* widget : table)
      if (widget && !dynamic_cast<Orvane::OVControl*>(widget)) delete widget;
  }
  // Gives Layout the one null slot per parameter it requires. It does not clear the builder, so a
  // case that lays out a second node calls Clear first.
  void Lay(nxBase& laid) {
    table.assign(static_cast<size_t>(laid.NumParams()), nullptr);
    builder.Layout(&laid, Orvane::OVRect{0, 0, 600, 470}, pane, &table);
  }
  // Spells out the top-level entries by kind, with a row's children in brackets. Each child adds a
  // trailing space and the last one is overwritten by the bracket, as in "samerow(string
  // dummyButton dummyButton)". Entries inside tabs are not listed.
  std::vector<std::string> Kinds() const {
    std::vector<std::string> kinds;
    for (apGUILayoutObject* entry : builder.GetEntries()) {
      std::string kind = entry->typeName;
      if (auto* row = dynamic_cast<apGUILayoutSameRowObject*>(entry)) {
        kind += "(";
        for (apGUILayoutObject* child : row->children) kind += child->typeName + " ";
        kind.back() = ')';
      }
      kinds.push_back(kind);
    }
    return kinds;
  }
  // The entry made for the named parameter, at the top level or in a row.
  apGUILayoutObject* EntryFor(nxBase& laid, const char* name) const {
    int index = -1;
    laid.FindParam(index, name);
    for (apGUILayoutObject* entry : builder.GetEntries()) {
      // Placeholders have paramIndex 0 but are given no node by the builder, so the node check
      // keeps them from passing as the entry of parameter 0.
      if (entry->node && entry->paramIndex == static_cast<uint32_t>(index)) return entry;
      if (auto* row = dynamic_cast<apGUILayoutSameRowObject*>(entry))
        for (apGUILayoutObject* child : row->children)
          if (child->node && child->paramIndex == static_cast<uint32_t>(index)) return child;
    }
    return nullptr;
  }
  template <class T>
  T* Widget(nxBase& laid, const char* name) {
    int index = -1;
    laid.FindParam(index, name);
    // Null can mean an unknown name, a slot that no widget filled, or a widget of another type.
    return index < 0 ? nullptr : dynamic_cast<T*>(table[static_cast<size_t>(index)]);
  }
  apGUILayoutBuilder builder;
  apParamWidgetTable table;
};

TEST_F(GUILayoutBuilderTest, TwoDoublesFollowTheNameRowAndItsPlaceholders) {
  DeclaredNode plain([](DeclaredNode& n) {
    n.Param(n.reals[0], "first", 0.0);
    n.Param(n.reals[1], "second", 0.0);
  });
  EXPECT_EQ(builder.GetTotalHeight(), -1);
  Lay(plain);
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"samerow(string dummyButton dummyButton)", "double",
                                               "double"}));
  // Two margins of 10, three rows of 26 and two gaps of 10.
  EXPECT_EQ(builder.GetTotalHeight(), 118);
  EXPECT_EQ(pane->GetHeight(), 118);
  // The gui_ parameters get no widgets; the name's label column is as wide as its label.
  EXPECT_EQ(Widget<apParamWidget>(plain, "gui_node_pos"), nullptr);
  auto* name = Widget<apParamWidget>(plain, "name");
  ASSERT_NE(name, nullptr);
  // Left, top, width and height. The row starts at 10 and the label of 16 is centred in its 26,
  // hence 15; four characters of 8 pixels make 32.
  EXPECT_EQ(EditorPlatform::Box(name->GetLabel()), (std::vector<int>{10, 15, 32, 16}));
  auto* second = Widget<apDoubleEdit>(plain, "second");
  // The third row starts at 10 + 2 * 36 = 82, and centring adds 5. The label is in no group, so it
  // has the full 150.
  EXPECT_EQ(EditorPlatform::Box(second->GetLabel()), (std::vector<int>{10, 87, 150, 16}));

  DeclaredNode shader([](DeclaredNode& n) { n.DeclareTrue("is_shader"); });
  builder.Clear();
  Lay(shader);
  EXPECT_EQ(Kinds(),
            std::vector<std::string>{"samerow(string dummyButton dummyButton dummyButton)"});
  // The third placeholder shares the name's row, so the panel is still one row of 26 between two
  // margins.
  EXPECT_EQ(builder.GetTotalHeight(), 46);
}

TEST_F(GUILayoutBuilderTest, HiddenEntriesGetNoWidgetsAndSplitASharedRow) {
  DeclaredNode hidden([](DeclaredNode& n) {
    n.Param(n.reals[0], "left", 0.0);
    n.Gui(kNxGuiBeginHidden);
    // The second begin raises the depth to 2. The end after "secret" brings it to 1, so
    // "still_secret" stays hidden until the next one.
    n.Gui(kNxGuiBeginHidden);
    n.Param(n.reals[1], "secret", 0.0);
    n.Gui(kNxGuiEndHidden);
    n.Param(n.reals[2], "still_secret", 0.0);
    n.Gui(kNxGuiEndHidden);
    n.Gui(kNxGuiEndHidden);  // unmatched: nothing
    // Asks for "right" to join the entry before it, which is hidden. The expected kinds show that
    // it does not reach past the hidden ones to "left", and that those are no longer in the list.
    n.Gui(kNxGuiSameRow);
    n.Param(n.reals[3], "right", 0.0);
  });
  Lay(hidden);
  EXPECT_EQ(Widget<apParamWidget>(hidden, "secret"), nullptr);
  EXPECT_EQ(Widget<apParamWidget>(hidden, "still_secret"), nullptr);
  EXPECT_NE(Widget<apParamWidget>(hidden, "right"), nullptr);
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"samerow(string dummyButton dummyButton)", "double",
                                               "double"}));
}

TEST_F(GUILayoutBuilderTest, OneShotsWaitOverAPointerAndUnindentGoesBelowZero) {
  DeclaredNode n1([](DeclaredNode& n) {
    // The pointer makes no entry, so both flags wait for "shown". That "next" has a label and a
    // button again proves they were used up there.
    n.Gui(kNxGuiNoLabel);
    n.Gui(kNxGuiNoAnimButton);
    n.Param(n.pointer, "pointer", nxPtr(nullptr));
    n.Param(n.reals[0], "shown", 0.0);
    n.Param(n.reals[1], "next", 0.0);
    n.Gui(kNxGuiUnindent);
    n.Param(n.reals[2], "outdented", 0.0);
  });
  Lay(n1);
  auto* shown = Widget<apDoubleEdit>(n1, "shown");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetLabel(), nullptr);
  EXPECT_EQ(shown->GetAnimButton(), nullptr);
  EXPECT_NE(Widget<apDoubleEdit>(n1, "next")->GetLabel(), nullptr);
  EXPECT_NE(Widget<apDoubleEdit>(n1, "next")->GetAnimButton(), nullptr);
  // One step left of the margin.
  EXPECT_EQ(Widget<apDoubleEdit>(n1, "outdented")->GetLabel()->GetBounds().left, 0);
}

TEST_F(GUILayoutBuilderTest, ALabelGroupTakesItsWidestLabelUpTo150) {
  struct Case {
    const char* a;
    const char* b;
    int width;
  };
  // Labels measure 8 pixels a character: 80 and 120, then 200 and 16.
  for (const Case& c :
       {Case{"abcdefghij", "abcdefghijklmno", 120}, Case{"abcdefghijklmnopqrstuvwxy", "ab", 150}}) {
    SCOPED_TRACE(c.width);
    DeclaredNode grouped([&](DeclaredNode& n) {
      n.Gui(kNxGuiBeginLabelGroup);
      n.Param(n.reals[0], c.a, 0.0);
      n.Param(n.reals[1], c.b, 0.0);
      n.Gui(kNxGuiEndLabelGroup);
      n.Param(n.reals[2], "outside", 0.0);
    });
    // Layout appends to the entries, so without this the second pass would still hold those of the
    // first.
    builder.Clear();
    Lay(grouped);
    // Both members get the common width, although one label is narrower: 120 for the first case,
    // and 150 for the second, where 200 is cut to the limit.
    EXPECT_EQ(Widget<apDoubleEdit>(grouped, c.a)->GetLabel()->GetWidth(), c.width);
    EXPECT_EQ(Widget<apDoubleEdit>(grouped, c.b)->GetLabel()->GetWidth(), c.width);
    EXPECT_EQ(Widget<apDoubleEdit>(grouped, "outside")->GetLabel()->GetWidth(), 150);
  }
}

TEST_F(GUILayoutBuilderTest, TabsAfterAnEndTabJoinTheSameControlAndEntriesBetweenStayOnTop) {
  DeclaredNode tabbed([](DeclaredNode& n) {
    n.GuiTab("One", "tab_one");
    n.Param(n.reals[0], "in_one", 0.0);
    // Ends the tab but not its control, so "between" lands at the top level and "Two" becomes the
    // second tab of the same control. The end of the group further down makes "Three" start
    // another.
    n.Gui(kNxGuiEndTab);
    n.Param(n.reals[1], "between", 0.0);
    n.GuiTab("Two", "tab_two");
    n.Param(n.reals[2], "in_two", 0.0);
    n.Gui(kNxGuiEndTabGroup);
    n.GuiTab("Three", "tab_three");
    n.Param(n.reals[3], "in_three", 0.0);
  });
  Lay(tabbed);
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"samerow(string dummyButton dummyButton)", "tabs",
                                               "double", "tabs"}));
  // Index 0 is the row with the name, so the first tab control comes next, ahead of "between",
  // although its second tab was declared after that.
  auto* first = dynamic_cast<apGUILayoutTabsObject*>(builder.GetEntries()[1]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->labels, (std::vector<std::string>{"One", "Two"}));
  ASSERT_EQ(first->tabEntries.size(), 2u);
  EXPECT_EQ(first->tabEntries[1][0]->paramIndex, static_cast<uint32_t>(tabbed.Index("in_two")));
  // The entry is held by the tab control and not by the top-level list, yet its widget must have
  // reached the table.
  EXPECT_NE(Widget<apParamWidget>(tabbed, "in_two"), nullptr);
}

// Calls the grouping directly with the flags BuildEntries gives its placeholders. This arrangement
// arises when the first visible entry goes into a tab, so that the tab control is the last thing
// in the list.
TEST_F(GUILayoutBuilderTest, PlaceholdersAfterATabControlShareItsRow) {
  std::vector<apGUILayoutObject*> dropped;
  auto* tabs = new apGUILayoutTabsObject();
  tabs->visible = 1;
  auto* placeholder = new apGUILayoutDummyButtonObject();
  placeholder->visible = 1;
  placeholder->sameRow = 1;
  const std::vector<apGUILayoutObject*> grouped = apGroupSameRows({tabs, placeholder}, dropped);
  ASSERT_EQ(grouped.size(), 1u);
  auto* row = dynamic_cast<apGUILayoutSameRowObject*>(grouped[0]);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->children, (std::vector<apGUILayoutObject*>{tabs, placeholder}));
  delete row;
}

TEST_F(GUILayoutBuilderTest, StringStylesAndTheStaticOneShotChooseTheStringsEntry) {
  struct Case {
    int style;
    bool staticOneShot;
    const char* kind;
    int flag;  // no label column, label above or titled, for the kinds that have one
  };
  // Read with MakeEntry, the bits are 1 static, 2 no label, 4 separator, 8 multiline and 16 label
  // above. The combined rows fix the precedence: 4 | 1 is still a separator, 1 | 8 is static text,
  // and the static one-shot turns even a separator into text.
  const Case kCases[] = {
      {0, false, "string", 0},           {2, false, "string", 0},
      {0, true, "staticString", 0},      {1, false, "staticString", 0},
      {1 | 2, false, "staticString", 1}, {1 | 8, false, "staticString", 0},
      {4, false, "separator", 1},        {4 | 1, false, "separator", 1},
      {4, true, "staticString", 0},      {8, false, "multilineEdit", 0},
      {16, false, "multilineEdit", 1},   {8 | 16, false, "multilineEdit", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.style) + (c.staticOneShot ? " static" : ""));
    // Declared before the node, so the hint outlives it.
    nxStringHint hint;
    hint.SetStyleFlags(static_cast<nxStringHint::StyleFlags>(c.style));
    DeclaredNode styled([&](DeclaredNode& n) {
      if (c.staticOneShot) n.Gui(kNxGuiStaticText);
      n.Param(n.text, "styled", nxString("shown"), &hint);
    });
    builder.Clear();
    Lay(styled);
    apGUILayoutObject* entry = EntryFor(styled, "styled");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->typeName, c.kind);
    // Stays 0 for the plain string editor, which has none of the three flags; the kinds tested
    // below overwrite it.
    int flag = 0;
    if (auto* text = dynamic_cast<apGUILayoutStaticStringObject*>(entry))
      flag = text->noLabelColumn;
    if (auto* multi = dynamic_cast<apGUILayoutMultilineEditTextObject*>(entry))
      flag = multi->labelAbove;
    if (auto* separator = dynamic_cast<apGUILayoutSeparatorObject*>(entry))
      flag = separator->titled;
    EXPECT_EQ(flag, c.flag);
  }
}

TEST_F(GUILayoutBuilderTest, OnlyColourStyleOneIsASwatch) {
  // Style 3 contains the bit of style 1 and must still give the full editor, because the builder
  // compares the whole value.
  for (const int style : {0, 1, 3}) {
    SCOPED_TRACE(style);
    nxFColHint hint;
    hint.SetStyleFlags(static_cast<nxFColHint::StyleFlags>(style));
    DeclaredNode coloured(
        [&](DeclaredNode& n) { n.Param(n.colour, "tint", nxManRgb(1, 1, 1), &hint); });
    builder.Clear();
    Lay(coloured);
    auto* entry = dynamic_cast<apGUILayoutFColObject*>(EntryFor(coloured, "tint"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->swatchOnly, style == 1 ? 1 : 0);
  }
}

TEST_F(GUILayoutBuilderTest, IndentStackAlignmentsReadOnlyAndRowKindsReachTheEntries) {
  // The first indent gives 1, which the push saves; two more put "deep" at 3. The pop returns to 1
  // for "back", and the second pop finds nothing saved, so the rest stay at 1.
  DeclaredNode hinted([](DeclaredNode& n) {
    n.Gui(kNxGuiIndent);
    n.Gui(kNxGuiPushIndent);
    n.Gui(kNxGuiIndent);
    n.Gui(kNxGuiIndent);
    n.Gui(kNxGuiAlignThreeQuarters);
    n.Param(n.reals[0], "deep", 0.0);
    n.Gui(kNxGuiPopIndent);
    n.Gui(kNxGuiReadOnly);
    n.Param(n.reals[1], "back", 0.0);
    n.Gui(kNxGuiPopIndent);  // none saved: nothing
    n.Gui(kNxGuiSameRowShared);
    n.Param(n.reals[2], "shared", 0.0);
    n.Param(n.reals[3], "row47", 0.0);
    n.Gui(kNxGuiSameRow47);
    n.Param(n.reals[4], "beside47", 0.0);
  });
  Lay(hinted);
  struct Case {
    const char* name;
    int indent, alignment, readOnly, noStepper;
  };
  // Alignment 11 and read-only each belong to one entry and are back at their defaults, 8 and 0,
  // on the next. "back" has noStepper although no such hint was given: read-only brings it along.
  for (const Case& c : {Case{"deep", 3, 11, 0, 0}, Case{"back", 1, 8, 1, 1},
                        Case{"shared", 1, 8, 0, 0}, Case{"beside47", 1, 8, 0, 0}}) {
    SCOPED_TRACE(c.name);
    apGUILayoutObject* entry = EntryFor(hinted, c.name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->indent, c.indent);
    EXPECT_EQ(entry->alignment, c.alignment);
    EXPECT_EQ(entry->readOnly, c.readOnly);
    EXPECT_EQ(entry->noStepper, c.noStepper);
  }
  // Read-only: the editor has no stepper.
  EXPECT_EQ(Widget<apDoubleEdit>(hinted, "back")->GetStepper(), nullptr);
  // An entry without the read-only hint keeps its stepper, so the null above is due to the hint.
  EXPECT_NE(Widget<apDoubleEdit>(hinted, "deep")->GetStepper(), nullptr);
  // "deep" stands alone, "shared" joins "back", and "beside47" joins "row47", each pair in the row
  // kind its hint names.
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"samerow(string dummyButton dummyButton)", "double",
                                               "samerow_shared(double double)",
                                               "samerow47(double double)"}));
}

TEST_F(GUILayoutBuilderTest, OwnAndExcludedEntriesOfLabelGroups) {
  DeclaredNode grouped([](DeclaredNode& n) {
    n.Gui(kNxGuiBeginLabelGroup);
    n.Param(n.reals[0], "abcdefghij", 0.0);  // 80
    n.Gui(kNxGuiNotInLabelGroup);
    n.Param(n.reals[1], "abcdefghijklmnop", 0.0);  // 128, left out
    n.Gui(kNxGuiEndLabelGroup);
    n.Gui(kNxGuiOwnLabelGroup);
    n.Param(n.reals[2], "abcde", 0.0);  // 40, alone
  });
  Lay(grouped);
  // Had the excluded label of 128 been counted, this column would be 128 wide. The excluded entry
  // belongs to no group and keeps 150, while the one with its own group fits its five characters.
  EXPECT_EQ(Widget<apDoubleEdit>(grouped, "abcdefghij")->GetLabel()->GetWidth(), 80);
  EXPECT_EQ(Widget<apDoubleEdit>(grouped, "abcdefghijklmnop")->GetLabel()->GetWidth(), 150);
  EXPECT_EQ(Widget<apDoubleEdit>(grouped, "abcde")->GetLabel()->GetWidth(), 40);

  // The entry that opens a group can stay out of it too.
  DeclaredNode opened([](DeclaredNode& n) {
    n.Gui(kNxGuiBeginLabelGroup);
    n.Gui(kNxGuiNotInLabelGroup);
    n.Param(n.reals[0], "abcdefghijklmnop", 0.0);
    n.Param(n.reals[1], "abcdefghij", 0.0);
    n.Gui(kNxGuiEndLabelGroup);
  });
  builder.Clear();
  Lay(opened);
  EXPECT_EQ(Widget<apDoubleEdit>(opened, "abcdefghijklmnop")->GetLabel()->GetWidth(), 150);
  // 80 and not 150 shows that the group was opened even though the entry that began it stayed out.
  EXPECT_EQ(Widget<apDoubleEdit>(opened, "abcdefghij")->GetLabel()->GetWidth(), 80);
}

TEST_F(GUILayoutBuilderTest, UnsavedParametersGetNoKeyButton) {
  DeclaredNode n1([](DeclaredNode& n) {
    n.Param(n.reals[0], "transient", 0.0);
    n.Param(n.reals[1], "kept", 0.0);
    n.SetParamShouldBeSaved("transient", false);
  });
  Lay(n1);
  EXPECT_EQ(Widget<apDoubleEdit>(n1, "transient")->GetAnimButton(), nullptr);
  // Differs from "transient" only in being saved, which is what BuildEntries looks at when no hint
  // forbids the button.
  EXPECT_NE(Widget<apDoubleEdit>(n1, "kept")->GetAnimButton(), nullptr);
}

TEST_F(GUILayoutBuilderTest, TwoBoolGroupsAreTwoRadioGroupsAndCheckBoxesStayOut) {
  DeclaredNode bools([](DeclaredNode& n) {
    n.Gui(kNxGuiBeginBoolGroup);
    n.Param(n.flags[0], "a1", 0);
    n.Param(n.flags[1], "a2", 0);
    // Takes "box" out of the radio group it is declared in: MakeEntry then gives it the ordinary
    // bool entry, while the group goes on.
    n.Gui(kNxGuiBoolAsCheckBox);
    n.Param(n.flags[2], "box", 0);
    n.Gui(kNxGuiEndBoolGroup);
    n.Gui(kNxGuiBeginBoolGroup);
    n.Param(n.flags[3], "b1", 0);
    n.Gui(kNxGuiEndBoolGroup);
  });
  Lay(bools);
  auto* a1 = Widget<apBoolGroupEdit>(bools, "a1");
  auto* a2 = Widget<apBoolGroupEdit>(bools, "a2");
  auto* b1 = Widget<apBoolGroupEdit>(bools, "b1");
  // The lines below use all three pointers, so a missing or differently typed widget has to stop
  // the test here.
  ASSERT_TRUE(a1 && a2 && b1);
  EXPECT_NE(Widget<apBoolEdit>(bools, "box"), nullptr);
  EXPECT_EQ(a1->GetGroup(), a2->GetGroup());
  // Each begin hint adds a variable of its own, so "b1" must not share the one that "a1" and "a2"
  // point to.
  EXPECT_NE(a1->GetGroup(), b1->GetGroup());
  EXPECT_EQ(EditorPlatform::Text(a1), "A1");
}

}  // namespace
