// Tests of the GUI layout entries: widgets per kind and their row geometry with the default
// metrics, read back from the controls' bounds.
#include "lvlib/paramview/gui_layout_object.h"

#include <gtest/gtest.h>

#include "lvlib/paramview/anim_button.h"
#include "lvlib/paramview/bool_edit.h"
#include "lvlib/paramview/choose_file_button.h"
#include "lvlib/paramview/col_edit.h"
#include "lvlib/paramview/numeric_edit.h"
#include "lvlib/paramview/param_editor_test_world.h"
#include "lvlib/paramview/param_push_button.h"
#include "lvlib/paramview/string_edit.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/separator_line.h"
#include "orvane/controls/static_text.h"
#include "orvane/controls/tabs.h"

namespace {

using lvparamtest::EditorPlatform;
using Box = std::vector<int>;

// Each test fills in entries over the world's node, has them create widgets in the world's pane,
// places them and compares the resulting bounds, given as left, top, width and height. The table
// holds one slot per parameter of that node, and an entry puts its editor into the slot of its
// parameter index. Entries destroy no widgets, so the fixture's destructor deletes what is left in
// the table. It skips editors that are controls themselves, because those belong to their
// container. Rows, tabs and their children are tested with probes that only record where they were
// put.
class GUILayoutObjectTest : public lvparamtest::EditorWorld {
 protected:
  GUILayoutObjectTest() : table(static_cast<size_t>(node.NumParams()), nullptr) {}
  ~GUILayoutObjectTest() override {
    for (apParamWidget* widget : table)
      if (widget && !dynamic_cast<Orvane::OVControl*>(widget)) delete widget;
  }
  // Gives an entry the fields the builder would fill in. A null name selects parameter 0, which
  // suits entries that show no parameter, such as the plain separator. The alignment is set to 8
  // here, while a new entry starts with 10.
  template <class T>
  std::unique_ptr<T> Entry(const char* param) {
    auto entry = std::make_unique<T>();
    entry->node = &node;
    entry->paramIndex = static_cast<uint32_t>(param ? node.Index(param) : 0);
    entry->visible = 1;
    entry->alignment = 8;
    return entry;
  }
  apParamWidgetTable table;
};

TEST_F(GUILayoutObjectTest, AnIntegerRowHasTheLabelColumnTheKeyButtonAndTheEditor) {
  auto entry = Entry<apGUILayoutIntObject>("count");
  entry->CreateWidgets(pane, &table);
  EXPECT_EQ(table[static_cast<size_t>(node.Index("count"))], entry->editor);
  EXPECT_EQ(entry->editor->GetAnimButton(), entry->animButton);
  EXPECT_EQ(entry->editor->GetLabel(), entry->label);
  EXPECT_EQ(EditorPlatform::Text(entry->label), "Count");
  EXPECT_EQ(entry->GetHeight(), 26);
  // Across, the label column covers 10 to 160, a gap of 10 puts the key button at 170, and its 20
  // pixels plus another gap put the editor at 200. Down, each control is centred in the 26 pixel
  // row: the label at 40 + (26 - 16) / 2 = 45 and the button at 40 + (26 - 20) / 2 = 43.
  entry->Position(10, 40, 450);
  EXPECT_EQ(EditorPlatform::Box(entry->label), (Box{10, 45, 150, 16}));
  EXPECT_EQ(EditorPlatform::Box(entry->animButton), (Box{170, 43, 20, 20}));
  EXPECT_EQ(EditorPlatform::Box(entry->editor->GetEditText()).front(), 200);
}

TEST_F(GUILayoutObjectTest, WithoutLabelAndKeyButtonADoubleSpansTheRowAnIntegerDoesNot) {
  auto real = Entry<apGUILayoutDoubleObject>("amount");
  auto whole = Entry<apGUILayoutIntObject>("count");
  for (apGUILayoutObject* e : {static_cast<apGUILayoutObject*>(real.get()),
                               static_cast<apGUILayoutObject*>(whole.get())}) {
    e->noLabel = 1;
    e->noAnimButton = 1;
    e->CreateWidgets(pane, &table);
    e->Position(0, 0, 450);
    EXPECT_EQ(e->label, nullptr);
    EXPECT_EQ(e->animButton, nullptr);
  }
  EXPECT_EQ(EditorPlatform::Box(real->editor->GetEditText()).front(), 0);
  // The integer editor still starts at the right edge of the 150 wide label column, although no
  // label was created. The double gives that column up and starts at the row's left edge.
  EXPECT_EQ(EditorPlatform::Box(whole->editor->GetEditText()).front(), 150);
}

TEST_F(GUILayoutObjectTest, MultiLineRowsAre220HighAndPushButtonsFollowTheirAlignment) {
  EXPECT_EQ(apGUILayoutMultilineEditTextObject().GetHeight(), 220);
  struct Case {
    int alignment, left;
  };
  // A 120 wide button leaves 280 of the 400 free, and each step in alignment moves it by a quarter
  // of that, 70 pixels, from flush left at 8 to flush right at 12.
  for (const Case& c : {Case{8, 0}, Case{9, 70}, Case{10, 140}, Case{11, 210}, Case{12, 280}}) {
    SCOPED_TRACE(c.alignment);
    auto entry = Entry<apGUILayoutPushButtonObject>("press");
    entry->alignment = c.alignment;
    entry->CreateWidgets(pane, &table);
    ASSERT_NE(entry->editor, nullptr);
    entry->Position(0, 0, 400);
    EXPECT_EQ(EditorPlatform::Box(entry->editor->GetPushButton()), (Box{c.left, 3, 120, 20}));
  }
}

TEST_F(GUILayoutObjectTest, TextRowsLayTheirFieldsAfterTheLabelColumn) {
  auto line = Entry<apGUILayoutStringObject>("text");
  line->CreateWidgets(pane, &table);
  EXPECT_EQ(line->GetHeight(), 26);
  line->Position(10, 0, 450);
  EXPECT_EQ(EditorPlatform::Box(line->label), (Box{10, 5, 150, 16}));
  // The field starts one gap after the label column, with no room kept for a key button, and
  // reaches the row's right edge: 460 - 170 = 290.
  EXPECT_EQ(EditorPlatform::Box(line->editor), (Box{170, 3, 290, 20}));

  // Static text: a row of the label's height + 2, the text at the label's top.
  auto shown = Entry<apGUILayoutStaticStringObject>("text");
  shown->CreateWidgets(pane, &table);
  EXPECT_EQ(shown->GetHeight(), 18);
  shown->Position(10, 40, 450);
  EXPECT_EQ(EditorPlatform::Box(shown->label), (Box{10, 41, 150, 16}));
  EXPECT_EQ(EditorPlatform::Box(shown->text), (Box{170, 41, 290, 16}));
  auto wide = Entry<apGUILayoutStaticStringObject>("text");
  wide->SetNoLabelColumn(true);
  wide->CreateWidgets(pane, &table);
  EXPECT_EQ(wide->label, nullptr);
  // Without the column the text takes the full row width and sits at the row's top itself, not one
  // pixel below it as beside a label.
  wide->Position(10, 40, 450);
  EXPECT_EQ(EditorPlatform::Box(wide->text), (Box{10, 40, 450, 16}));
}

TEST_F(GUILayoutObjectTest, AMultiLineEditorBesideOrUnderItsLabel) {
  struct Case {
    bool above, noLabel;
    Box editor;
  };
  // In all three cases the editor ends at 210, which leaves the bottom margin of 10 in the 220
  // high entry. Beside the label it starts after the column and a gap, at 160. Under the label it
  // starts at the indentation of 10 and at 46, so its height shrinks to 164. With no label to sit
  // under, it moves back up to the top margin.
  for (const Case& c :
       {Case{false, false, {160, 10, 240, 200}}, Case{true, false, {10, 46, 390, 164}},
        Case{true, true, {10, 10, 390, 200}}}) {
    SCOPED_TRACE(std::string(c.above ? "above" : "beside") + (c.noLabel ? " no label" : ""));
    auto entry = Entry<apGUILayoutMultilineEditTextObject>("text");
    entry->SetLabelAbove(c.above);
    entry->noLabel = c.noLabel ? 1 : 0;
    entry->CreateWidgets(pane, &table);
    entry->Position(0, 0, 400);
    if (!c.noLabel) {
      EXPECT_EQ(EditorPlatform::Box(entry->label), (Box{0, 10, 150, 16}));
    }
    EXPECT_EQ(EditorPlatform::Box(entry->editor), c.editor);
  }
}

TEST_F(GUILayoutObjectTest, ACheckBoxTakesItsBestWidthWithinTheRow) {
  auto entry = Entry<apGUILayoutBoolObject>("flag");
  entry->CreateWidgets(pane, &table);
  EXPECT_EQ(entry->label, nullptr);
  EXPECT_EQ(EditorPlatform::Text(entry->editor), "Flag");
  // The best size is planted in the recording platform's control, so that the width and the
  // centring, (26 - 18) / 2 = 4, do not depend on a font.
  EditorPlatform::Imp(entry->editor)->hasBestSize = true;
  EditorPlatform::Imp(entry->editor)->bestSize = {90, 18};
  EXPECT_EQ(entry->GetWidth(), 90);
  entry->Position(10, 0, 450);
  EXPECT_EQ(EditorPlatform::Box(entry->editor), (Box{10, 4, 90, 18}));
  // The row is narrower than the best width of 90, so the box is cut to 60 and does not run past
  // the row.
  entry->Position(10, 0, 60);
  EXPECT_EQ(EditorPlatform::Box(entry->editor), (Box{10, 4, 60, 18}));
}

// A child that records where it was placed.
class Probe : public apGUILayoutObject {
 public:
  // A probe that is never placed keeps an empty vector, so a missing call fails the comparison
  // too.
  void Position(int left, int top, int width) override { placed = {left, top, width}; }
  int GetHeight() override { return 26; }
  std::vector<int> placed;
};

TEST_F(GUILayoutObjectTest, TrailingPlaceholdersKeepTheirPartOfARow) {
  apGUILayoutSameRowObject row;
  // Children are allocated with new because the row owns them and deletes them.
  auto* a = new Probe();
  auto* b = new Probe();
  b->indent = 30;
  row.AddChild(a);
  row.AddChild(b);
  row.AddChild(nullptr);
  for (int i = 0; i < 2; ++i) {
    auto* placeholder = new apGUILayoutDummyButtonObject();
    placeholder->SetWidthMetric(1015);
    row.AddChild(placeholder);
  }
  EXPECT_EQ(row.children.size(), 4u);
  // The two placeholders take 60 of the 400, so the real children must end at 10 + 340 = 350. The
  // second child's indent of 30 steps of 10 puts it at 300, counted from 0 and not from the row's
  // left edge, which leaves it 50.
  row.Position(10, 0, 400);
  EXPECT_EQ(a->placed, (std::vector<int>{10, 0, 340}));
  // A later child starts at the indentation when that lies further right.
  EXPECT_EQ(b->placed, (std::vector<int>{300, 0, 50}));

  apGUILayoutSameRowSharedObject shared;
  auto* c = new Probe();
  auto* d = new Probe();
  shared.AddChild(c);
  shared.AddChild(d);
  auto* placeholder = new apGUILayoutDummyButtonObject();
  placeholder->SetWidthMetric(1014);
  shared.AddChild(placeholder);
  // The shared row gives both probes the same width and sets them edge to edge, the second
  // starting at 123 where the first ends. The placeholder's part goes to neither of them.
  shared.Position(0, 0, 400);
  EXPECT_EQ(c->placed, (std::vector<int>{0, 0, 123}));
  EXPECT_EQ(d->placed, (std::vector<int>{123, 0, 123}));
}

TEST_F(GUILayoutObjectTest, ARow47IndentsFromTheRowStartAPlainRowFromTheMargin) {
  apGUILayoutSameRowObject plain;
  apGUILayoutSameRow47Object row47;
  EXPECT_EQ(row47.typeName, "samerow47");
  struct Case {
    apGUILayoutSameRowObject* row;
    std::vector<int> second;
  };
  // An indent of 2 is 20 pixels. The plain row takes the further right of 100 and 20, so its
  // second child stays at 100. The other row adds the 20 to its start, giving 120, and the width
  // drops to 380 so that the right edge stays at 500.
  for (const Case& c : {Case{&plain, {100, 0, 400}}, Case{&row47, {120, 0, 380}}}) {
    SCOPED_TRACE(c.row->typeName);
    auto* first = new Probe();
    auto* second = new Probe();
    second->indent = 2;
    c.row->AddChild(first);
    c.row->AddChild(second);
    c.row->Position(100, 0, 400);
    EXPECT_EQ(first->placed, (std::vector<int>{100, 0, 400}));
    EXPECT_EQ(second->placed, c.second);
  }
}

TEST_F(GUILayoutObjectTest, ATabControlIsAsHighAsItsTallestTabPlusItsInsets) {
  apGUILayoutTabsObject tabs;
  // This probe lives on the stack, so the tabs object, which deletes the entries it owns, must not
  // take it.
  Probe early;
  tabs.AddToCurrentTab(&early);  // before the first tab: not taken
  EXPECT_TRUE(tabs.tabEntries.empty());
  tabs.AddTab("One");
  for (int i = 0; i < 3; ++i) {
    auto* row = new Probe();
    // The same-row grouping drops hidden entries, so rows that are to count need this flag.
    row->visible = 1;
    tabs.AddToCurrentTab(row);
  }
  tabs.AddTab("Two");
  auto* spacer = new apGUILayoutHorizontalSpacerObject();
  spacer->visible = 1;
  tabs.AddToCurrentTab(spacer);
  EXPECT_EQ(tabs.currentTab, 1);
  // (26 + 10) x 3 - 10 = 98, plus four insets of 10.
  EXPECT_EQ(tabs.GetHeight(), 138);
  tabs.CreateWidgets(pane, &table);
  ASSERT_NE(tabs.tabs, nullptr);
  tabs.Position(10, 20, 450);
  EXPECT_EQ(EditorPlatform::Box(tabs.tabs), (Box{10, 20, 450, 138}));
  // Pane coordinates from metric 1034, one gap in from the content area.
  EXPECT_EQ(static_cast<Probe*>(tabs.tabEntries[0][1])->placed, (std::vector<int>{10, 46, 410}));
}

TEST_F(GUILayoutObjectTest, ASwatchShowsOnlyItsWellAtTheRowEnd) {
  auto entry = Entry<apGUILayoutFColObject>("colour");
  entry->swatchOnly = 1;
  entry->CreateWidgets(pane, &table);
  EXPECT_EQ(entry->label, nullptr);
  EXPECT_EQ(entry->animButton, nullptr);
  // The editor object exists for a swatch as well; only its value field is left out.
  EXPECT_EQ(entry->editor->GetValueField(), nullptr);
  entry->Position(10, 0, 450);
  EXPECT_EQ(EditorPlatform::Box(entry->colourButton), (Box{440, 3, 20, 20}));

  auto full = Entry<apGUILayoutFColObject>("colour");
  full->CreateWidgets(pane, &table);
  full->Position(10, 0, 450);
  // The well stays at the row end in both forms, at 10 + 450 - 20 = 440, while the field of the
  // full form starts after the label column and the key button.
  EXPECT_EQ(EditorPlatform::Box(full->colourButton), (Box{440, 3, 20, 20}));
  EXPECT_NE(full->animButton, nullptr);
  EXPECT_EQ(EditorPlatform::Box(full->editor->GetValueField()).front(), 200);
}

TEST_F(GUILayoutObjectTest, FileButtonsAreWideForImagesHeightfieldsAndObjects) {
  nxLinkHint image, object, plain;
  image.SetIsImageFile(true);
  object.SetIsObjectFile(true);
  struct LinkHolder : public nxBase {
    LinkHolder(nxLinkHint* a, nxLinkHint* b, nxLinkHint* c) {
      Param(f[0], "a", nxString(), a);
      Param(f[1], "b", nxString(), b);
      Param(f[2], "c", nxString(), c);
    }
    nxFile f[3];
  } holder(&image, &object, &plain);
  // The links belong to their own holder, so they need a table sized by that holder and not the
  // fixture's.
  apParamWidgetTable links(static_cast<size_t>(holder.NumParams()), nullptr);
  const int widths[3] = {29, 29, 20};
  for (int k = 0; k < 3; ++k) {
    apGUILayoutLinkObject entry;
    entry.node = &holder;
    // Counting back from the end finds the three links even when the base class has parameters of
    // its own in front of them.
    entry.paramIndex = static_cast<uint32_t>(holder.NumParams() - 3 + k);
    entry.visible = 1;
    entry.CreateWidgets(pane, &links);
    entry.Position(0, 0, 400);
    EXPECT_EQ(EditorPlatform::Box(entry.fileButton), (Box{400 - widths[k], 3, widths[k], 20}));
    // The field runs from 160 to one gap before the button: with a 29 wide button that is 400 - 29
    // - 10 - 160 = 201, with a 20 wide one 210.
    EXPECT_EQ(EditorPlatform::Box(entry.editor), (Box{160, 3, 400 - widths[k] - 10 - 160, 20}));
    EXPECT_EQ(entry.animButton, nullptr);
  }
}

TEST_F(GUILayoutObjectTest, SeparatorsPlainAndTitled) {
  auto plain = Entry<apGUILayoutSeparatorObject>(nullptr);
  plain->CreateWidgets(pane, &table);
  EXPECT_EQ(plain->GetHeight(), 16);
  // The 2 pixel line is centred in the 16 high entry: 100 + (16 - 2) / 2 = 107.
  plain->Position(10, 100, 400);
  EXPECT_EQ(EditorPlatform::Box(plain->line), (Box{10, 107, 400, 2}));
  EXPECT_EQ(plain->title, nullptr);

  // The title shows the parameter's value, not its display name, so the value is set before the
  // widgets are created.
  node.text = "Lighting";
  auto titled = Entry<apGUILayoutSeparatorObject>("text");
  titled->SetTitled(true);
  titled->CreateWidgets(pane, &table);
  ASSERT_NE(titled->title, nullptr);
  EXPECT_EQ(EditorPlatform::Text(titled->title), "Lighting");
  EditorPlatform::Imp(titled->title)->hasBestSize = true;
  EditorPlatform::Imp(titled->title)->bestSize = {60, 16};
  EXPECT_EQ(titled->GetHeight(), 26);
  titled->Position(10, 100, 400);
  EXPECT_EQ(EditorPlatform::Box(titled->title), (Box{10, 105, 60, 16}));
  // The line starts 2 pixels after the title, at 10 + 60 + 2 = 72, and fills the row to its right
  // edge at 410.
  EXPECT_EQ(EditorPlatform::Box(titled->line), (Box{72, 114, 338, 2}));
}

}  // namespace
