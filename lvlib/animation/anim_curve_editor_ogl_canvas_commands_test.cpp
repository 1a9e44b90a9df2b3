// Tests of the curve editor canvas's edit commands and context menu: enabling and greying,
// moving the cursor and guide to the pointer, duplicating and cutting keys.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "lvlib/animation/anim_curve_editor_ogl_canvas.h"
#include "lvlib/animation/anim_curve_editor_pane.h"
#include "lvlib/animation/curve_editor_test_world.h"
#include "lvlib/paramview/popup_menu.h"
#include "orvane/core/commander.h"
#include "orvane/testing/recording_menu_imp.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

using Orvane::OVCommand;

// Runs the canvas's commands and context menu against a small animation world, mostly on component
// 1 of tint, which starts with keys at frames 10 and 20. A recording menu shows which commands the
// canvas enables, while a separate popup model shows the context items and their flags. Tests call
// ShowGreen first, or Make and Select themselves, because the canvas exists only after that.
class CurveCommandsTest : public lvcurvetest::CurveEditorWorld {
 protected:
  // The menu joins the menu manager as it is made.
  CurveCommandsTest() {
    // One item per command, in the order of kCommands, so that the recorded item numbers can be
    // turned back into names.
    for (const Orvane::OVSignature& s : kCommands) {
      Orvane::OVMenuItem item;
      item.SetText("item");
      item.SetCommand(OVCommand(s));
      menu.AppendAMenuItem(item);
    }
  }
  // Fixes zoom and origin as well as the row, so that pixel positions computed in a test don't
  // depend on an earlier fit.
  void ShowGreen() {
    Make();
    Select({node, tint, 1});
    Canvas().SetZoom(1, 1);
    Canvas().SetOriginFrame(0);
  }
  // The commands of kCommands the canvas enabled.
  std::vector<std::string> Enabled() {
    auto* imp = dynamic_cast<Orvane::recording::MenuImp*>(menu.GetImplementation());
    std::vector<std::string> enabled;
    if (!imp) return enabled;
    // Drops the calls recorded while the menu was built or by an earlier query, leaving only those
    // of this EnableMenuItems.
    imp->calls.clear();
    Canvas().EnableMenuItems();
    const char* names[] = {"Cut", "Copy", "Paste", "Delete", "Duplicate", "SelectAll", "Deselect"};
    // Recorded calls read "Enable N" with N counted from 1, so "Enable 3" gives names[2], Paste.
    // The result keeps the order in which the canvas enabled the items, not the menu's order, and
    // the expectations rely on that.
    for (const std::string& call : imp->calls)
      if (call.rfind("Enable ", 0) == 0) enabled.push_back(names[std::stoi(call.substr(7)) - 1]);
    return enabled;
  }
  // The enabled flags of the context menu's items, by command.
  std::vector<std::pair<int, bool>> ContextItems() {
    apPopupMenu model;
    Canvas().BuildContextMenu(model);
    std::vector<std::pair<int, bool>> items;
    // A null entry is a separator; it has no command or flag and is left out here, while
    // ContextTexts shows it as "-".
    for (const apPopupMenuItem* item : model.Entries())
      if (item) items.emplace_back(item->GetCommand(), item->IsEnabled());
    return items;
  }

  // The context menu's items as "command text", separators as "-".
  std::vector<std::string> ContextTexts() {
    apPopupMenu model;
    Canvas().BuildContextMenu(model);
    std::vector<std::string> items;
    for (const apPopupMenuItem* item : model.Entries())
      items.push_back(item ? std::to_string(item->GetCommand()) + " " + item->GetText().Str()
                           : "-");
    return items;
  }
  // Origin, offset and zooms once the view change that fit starts has ended, from the same view.
  std::vector<double> Fitted(const std::function<void()>& fit) {
    // Each fit starts from the same zoom and origin, so two results can be compared with each
    // other.
    Canvas().SetZoom(1, 1);
    Canvas().SetOriginFrame(0);
    fit();
    // Fits are animated. Moving the test clock on by 1000 before calling the timer handler lets
    // the transition finish, so the values read are its target and not a step on the way.
    lvundotest::gNow += 1000;
    Canvas().HandleTransitionTimer();
    return {Canvas().GetOriginFrame(), Canvas().GetValueOffset(), Canvas().GetFrameZoom(),
            Canvas().GetValueZoom()};
  }

  // The order must match the names array in Enabled, which is indexed by position.
  static constexpr Orvane::OVSignature kCommands[] = {
      Orvane::kOVCutCommand,     Orvane::kOVCopyCommand,      Orvane::kOVPasteCommand,
      Orvane::kOVDeleteCommand,  Orvane::kOVDuplicateCommand, Orvane::kOVSelectAllCommand,
      Orvane::kOVDeselectCommand};
  Orvane::OVMenu menu;
};

TEST_F(CurveCommandsTest, CommandsAndMenuItemsFollowTheSelectionAndTheRow) {
  ShowGreen();
  // An empty clipboard is a precondition: Paste and item 102 have to start out disabled for the
  // change after the copy to mean anything.
  ASSERT_FALSE(apAnimationController::CanPasteKeys());
  EXPECT_EQ(Enabled(), (std::vector<std::string>{"SelectAll"}));
  EXPECT_EQ(ContextItems(), (std::vector<std::pair<int, bool>>{{100, false},
                                                               {101, false},
                                                               {102, false},
                                                               {103, false},
                                                               {104, true},
                                                               {105, true},
                                                               {106, true},
                                                               {107, true},
                                                               {108, false},
                                                               {109, true}}));
  Canvas().SelectKey(KeyId(tint, 1, 10), false);
  // Copying fills the clipboard, so with a key selected and a component row all seven commands and
  // all ten items become available.
  Canvas().HandleCommand(OVCommand(Orvane::kOVCopyCommand));
  ASSERT_TRUE(apAnimationController::CanPasteKeys());
  EXPECT_EQ(Enabled(), (std::vector<std::string>{"Cut", "Copy", "Delete", "Duplicate", "Deselect",
                                                 "Paste", "SelectAll"}));
  for (const auto& [command, enabled] : ContextItems()) EXPECT_TRUE(enabled) << command;
  // A whole-parameter row: no paste, duplicate or insertion.
  Select({node, tint, -2});
  // The clipboard is still full and a key is selected, so items 102, 103 and 104 can only be
  // greyed because of the row.
  Canvas().SelectKey(KeyId(tint, 1, 10), false);
  for (const auto& [command, enabled] : ContextItems())
    EXPECT_EQ(enabled, command != 102 && command != 103 && command != 104) << command;
}

TEST_F(CurveCommandsTest, TheContextMenuNamesItsItemsInGroupsAndRunsTheFits) {
  ShowGreen();
  EXPECT_EQ(ContextTexts(),
            (std::vector<std::string>{"100 Cut", "101 Copy", "102 Paste", "103 Duplicate", "-",
                                      "104 Insert Key", "105 Move Frame Cursor Here",
                                      "106 Move Value Guide Here", "-", "107 Fit to Working Range",
                                      "108 Fit to Selected Keys", "109 Fit to Curve"}));
  // Each fit item runs its own fit: the working range, the selected key at 10 (value 1), the
  // green curve from 10 to 20.
  Canvas().SelectKey(KeyId(tint, 1, 10), false);
  const struct {
    int item;
    std::function<void()> fit;
  } fits[] = {{107, [&] { Canvas().FitToWorkingRange(); }},
              {108, [&] { Canvas().FitToSelectedKeys(); }},
              {109, [&] { Canvas().FitToCurrentItem(); }}};
  // Collects the three resulting views. If two items led to the same view, the comparison with the
  // direct call could not tell them apart, so the set must end with three entries.
  std::set<std::vector<double>> views;
  for (const auto& f : fits) {
    const std::vector<double> byItem =
        Fitted([&] { Canvas().RunContextMenuItem(f.item, Orvane::OVPoint(0, 0)); });
    EXPECT_EQ(byItem, Fitted(f.fit)) << f.item;
    views.insert(byItem);
  }
  EXPECT_EQ(views.size(), 3u);
  Canvas().ClearSelection();
  // The baseline is a run that fits nothing. Item 108 without a selection must leave exactly this
  // view.
  const std::vector<double> unchanged = Fitted([] {});
  EXPECT_EQ(Fitted([&] { Canvas().RunContextMenuItem(108, Orvane::OVPoint(0, 0)); }), unchanged);
}

TEST_F(CurveCommandsTest, TheMenuMovesCursorAndGuideToThePointer) {
  ShowGreen();
  // At zoom 1, six pixels to the right of frame 10 falls on frame 12, so the test also shows that
  // the pointer's column is turned into a whole frame.
  const int x = static_cast<int>(Canvas().FrameToX(10)) + 6;
  Canvas().RunContextMenuItem(105, Orvane::OVPoint(x, 40));
  EXPECT_EQ(Canvas().GetFrameCursor(), 12);
  EXPECT_EQ(controller->CurrentFrame(), 12);
  // The guide has to be hidden beforehand, otherwise the next check would not prove that item 106
  // shows it.
  ASSERT_FALSE(Canvas().IsValueGuideShown());
  Canvas().RunContextMenuItem(106, Orvane::OVPoint(x, 40));
  EXPECT_TRUE(Canvas().IsValueGuideShown());
  EXPECT_DOUBLE_EQ(Canvas().GetValueGuide(), Canvas().YToValue(40));
  // No choice does nothing.
  Canvas().RunContextMenuItem(-apPopupMenu::kItemIdBase, Orvane::OVPoint(0, 0));
  EXPECT_EQ(Canvas().GetFrameCursor(), 12);
}

TEST_F(CurveCommandsTest, DuplicateSelectsTheCopiesAndCutIsOneStep) {
  ShowGreen();
  const int id10 = KeyId(tint, 1, 10), id20 = KeyId(tint, 1, 20);
  Canvas().SelectKey(id10, false);
  Canvas().SelectKey(id20, true);
  EXPECT_TRUE(Canvas().HandleCommand(OVCommand(Orvane::kOVDuplicateCommand)));
  ASSERT_EQ(Keys(tint, 1).size(), 4u);
  // Pasting replaces the selection: two ids are selected and neither is id10 or id20, so the
  // originals have been dropped from it.
  const std::set<int> copies = Canvas().GetSelectedKeys();
  EXPECT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies.count(id10) + copies.count(id20), 0u);
  // PasteKeys centres the view on the new keys, and that move is animated.
  EXPECT_TRUE(Canvas().IsTransitionRunning());
  // Cut: one step, and undoing it brings the keys back.
  const size_t steps = UndoSteps();
  // The selection now holds the two copies, so the cut takes the curve from four keys to two and
  // counts as one step although two keys go.
  EXPECT_TRUE(Canvas().HandleCommand(OVCommand(Orvane::kOVCutCommand)));
  EXPECT_EQ(Keys(tint, 1).size(), 2u);
  EXPECT_EQ(UndoSteps(), steps + 1);
  manager->Undo();
  EXPECT_EQ(Keys(tint, 1).size(), 4u);
  // Other commands are the control's.
  EXPECT_FALSE(Canvas().HandleCommand(OVCommand(Orvane::kOVCloseWindowCommand)));
}

TEST_F(CurveCommandsTest, CopyOfAWholeParameterBeeps) {
  Make();
  Select({node, tint, -2});
  // A key must be selected, because with an empty selection CopySelectedKeys returns silently
  // before it looks at the component.
  Canvas().SelectKey(KeyId(tint, 1, 10), false);
  const int beeps = platform.beeps;
  Canvas().CopySelectedKeys();
  EXPECT_EQ(platform.beeps, beeps + 1);
}

TEST_F(CurveCommandsTest, DeleteAndCutAreUndoneUnderTheirOwnNamesAndPasteNeedsNoSelection) {
  ShowGreen();
  const struct {
    Orvane::OVSignature command;
    const char* undo;
  } cases[] = {{Orvane::kOVDeleteCommand, "Delete animation key(s) in "},
               {Orvane::kOVCutCommand, "Cut animation key(s) from "}};
  for (const auto& k : cases) {
    // Empties the undo history so that the deletion is the only entry and can be read at index 0.
    manager->ClearUndoRedo();
    Canvas().SelectKey(KeyId(tint, 1, 10), false);
    EXPECT_TRUE(Canvas().HandleCommand(OVCommand(k.command)));
    EXPECT_EQ(Keys(tint, 1).size(), 1u) << k.undo;
    ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
    EXPECT_EQ(manager->CopyUndoObjectDescription(0), std::string(k.undo) + node->Name().Str());
    // Brings key 10 back, so the next case again starts from two keys and can select the same id.
    manager->Undo();
  }
  Canvas().ClearSelection();
  // The pasted key lands on the frame cursor: two keys become three, and the last one is at frame
  // 30, after those at 10 and 20.
  Canvas().SetFrameCursor(30);
  EXPECT_TRUE(Canvas().HandleCommand(OVCommand(Orvane::kOVPasteCommand)));
  ASSERT_EQ(Keys(tint, 1).size(), 3u);
  EXPECT_EQ(Keys(tint, 1).back().first, 30);
}

}  // namespace
