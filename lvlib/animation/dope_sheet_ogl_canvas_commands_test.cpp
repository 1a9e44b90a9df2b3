// Tests of the dope sheet canvas's edit commands and context menu: copying the current row's
// keys, cuts and copies on a summary row, the deletion request, pasting, and the menu's greying.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/animation/animation_controller.h"
#include "lvlib/animation/dope_sheet_ogl_canvas.h"
#include "lvlib/animation/dope_sheet_pane.h"
#include "lvlib/animation/dope_sheet_test_world.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/paramview/popup_menu.h"
#include "nxlib/nodes/anim_key.h"
#include "orvane/core/commander.h"
#include "orvane/graphics/point.h"

namespace {

class DopeCommandsTest : public lvdopetest::DopeSheetWorld {
 protected:
  // The clipboard's keys as frames; empty when it holds none.
  std::vector<double> Clipboard() {
    std::vector<nxAnimKey*> keys;
    std::vector<double> frames;
    if (!apAnimationController::ReadKeysFromClipboard(keys)) return frames;
    for (nxAnimKey* k : keys) {
      frames.push_back(k->Frame());
      delete k;
    }
    return frames;
  }
  // The context menu's enabled flags, by command, opened at the point.
  std::vector<std::pair<int, bool>> ContextItems(const Orvane::OVPoint& at) {
    apPopupMenu model;
    Canvas().BuildContextMenu(model, at);
    std::vector<std::pair<int, bool>> items;
    for (const apPopupMenuItem* item : model.Entries())
      if (item) items.emplace_back(item->GetCommand(), item->IsEnabled());
    return items;
  }
  bool Enabled(const Orvane::OVPoint& at, int command) {
    for (const auto& [c, on] : ContextItems(at))
      if (c == command) return on;
    return false;
  }
  const std::set<int>& Selection() { return Canvas().GetSelection(); }
  // The context menu's items as "command text", separators as "-".
  std::vector<std::string> ContextTexts(const Orvane::OVPoint& at) {
    apPopupMenu model;
    Canvas().BuildContextMenu(model, at);
    std::vector<std::string> items;
    for (const apPopupMenuItem* item : model.Entries())
      items.push_back(item ? std::to_string(item->GetCommand()) + " " + item->GetText().Str()
                           : "-");
    return items;
  }
  // Origin frame and zoom once the view change that fit starts has ended, from the same view.
  std::pair<double, double> Fitted(const std::function<void()>& fit) {
    Canvas().SetZoom(1);
    Canvas().SetOriginFrame(0);
    fit();
    lvundotest::gNow += 1000;
    Canvas().HandleTransitionTimer();
    return {Canvas().GetOriginFrame(), Canvas().GetZoom()};
  }
};

TEST_F(DopeCommandsTest, TheContextMenuNamesItsItemsInGroupsAndRunsTheFits) {
  Key(height, 0, 10);
  Key(height, 0, 30);
  Key(offset, 0, 200);
  Make();
  const Orvane::OVPoint paramRow = At({node, height, 0}, 5);
  EXPECT_EQ(ContextTexts(paramRow),
            (std::vector<std::string>{"100 Cut", "101 Copy", "102 Paste", "103 Duplicate", "-",
                                      "104 Insert Key", "105 Move Frame Cursor Here", "-",
                                      "106 Fit to Working Range", "107 Fit to Selected Keys",
                                      "108 Fit to Current Item Keys"}));
  // Each fit item runs its own fit: the working range 1 to 100, the selected key at 30, the
  // current row's keys 10 to 30.
  Select({node, height, 0});
  Canvas().SelectKey(KeyId(height, 0, 30), false);
  const struct {
    int item;
    std::function<void()> fit;
  } fits[] = {{106, [&] { Canvas().FitToWorkingRange(); }},
              {107, [&] { Canvas().FitToSelectedKeys(); }},
              {108, [&] { Canvas().FitToCurrentItemKeys(); }}};
  std::set<std::pair<double, double>> views;
  for (const auto& f : fits) {
    const auto byItem = Fitted([&] { Canvas().RunContextMenuItem(f.item, paramRow); });
    EXPECT_EQ(byItem, Fitted(f.fit)) << f.item;
    views.insert(byItem);
  }
  EXPECT_EQ(views.size(), 3u);
  // Without a selection the selected-keys fit does nothing.
  Canvas().ClearSelection();
  const auto unchanged = Fitted([] {});
  EXPECT_EQ(Fitted([&] { Canvas().RunContextMenuItem(107, paramRow); }), unchanged);
}

TEST_F(DopeCommandsTest, CopyTakesOnlyTheCurrentRowsSelectedKeys) {
  Key(offset, 0, 10);
  Key(offset, 0, 12);
  Key(offset, 1, 30);
  Make();
  for (int c = 0; c < 2; ++c) Canvas().SelectRowKeys(CanvasRowOf({node, offset, c}), 120);
  Select({node, offset, 0});
  Canvas().HandleCommand(Orvane::OVCommand(Orvane::kOVCopyCommand));
  EXPECT_EQ(Clipboard(), (std::vector<double>{10, 12}));
  // A summary row beeps and leaves the clipboard; cut still deletes as a cut.
  Select({node, offset, -2});
  const int beeps = platform.beeps;
  Canvas().CopySelectedKeys();
  EXPECT_EQ(platform.beeps, beeps + 1);
  EXPECT_EQ(Clipboard(), (std::vector<double>{10, 12}));
  Canvas().HandleCommand(Orvane::OVCommand(Orvane::kOVCutCommand));
  EXPECT_EQ(platform.beeps, beeps + 2);
  EXPECT_TRUE(Frames(offset, 0).empty());
  EXPECT_TRUE(Frames(offset, 1).empty());
  EXPECT_EQ(Clipboard(), (std::vector<double>{10, 12}));
}

TEST_F(DopeCommandsTest, TheDeletionRequestPassesSummaryIdentifiersUnderTheirParameter) {
  Key(tint, 0, 5);
  Key(tint, 1, 5);
  Key(height, 0, 7);
  Make();
  const unsigned int summaryRow = CanvasRowOf({node, tint, -2});
  const int meta = Canvas().GetSummaryKeys().at(summaryRow).front().id;
  Canvas().SelectSummaryKey(summaryRow, meta, false);
  Canvas().SelectKey(KeyId(height, 0, 7), true);
  const std::vector<apAnimKeySelection> request = Canvas().BuildDeletionRequest();
  // In reference order: height, then tint's components 0 and 1 and the summary row (-2 first).
  ASSERT_EQ(request.size(), 4u);
  EXPECT_EQ(request[0].paramIndex, height);
  EXPECT_EQ(request[0].keyIds, std::set<int>{KeyId(height, 0, 7)});
  EXPECT_EQ(request[1].paramIndex, tint);
  EXPECT_EQ(request[1].component, -2);
  EXPECT_EQ(request[1].keyIds, std::set<int>{meta});
  EXPECT_EQ(request[2].component, 0);
  EXPECT_EQ(request[3].component, 1);
  Canvas().DeleteSelectedKeys(false);
  EXPECT_TRUE(Frames(tint, 0).empty());
  EXPECT_TRUE(Frames(height, 0).empty());
  // The selection is left as it was.
  EXPECT_EQ(Selection().size(), 4u);
}

TEST_F(DopeCommandsTest, PasteSelectsExactlyThePastedKeys) {
  Key(offset, 0, 10);
  Key(offset, 0, 12);
  Key(offset, 1, 1);
  Make();
  Select({node, offset, 0});
  Canvas().SelectRowKeys(CanvasRowOf({node, offset, 0}), 119);
  Canvas().CopySelectedKeys();
  Select({node, offset, 1});
  Canvas().SetFrameCursor(30);
  // The frame cursor clicked, so selected, until the paste.
  const Orvane::OVPoint cursor(Canvas().FrameToPixel(30), At({node, -1, -1}, 30).y);
  Press(cursor);
  Release(cursor);
  ASSERT_TRUE(Canvas().IsFrameCursorSelected());
  Canvas().HandleCommand(Orvane::OVCommand(Orvane::kOVPasteCommand));
  EXPECT_EQ(Frames(offset, 1), (std::vector<double>{1, 30, 32}));
  EXPECT_EQ(Selection(), (std::set<int>{KeyId(offset, 1, 30), KeyId(offset, 1, 32)}));
  EXPECT_FALSE(Canvas().IsFrameCursorSelected());
  // Onto a node row nothing is pasted and nothing stays selected.
  Select({node, -1, -1});
  Canvas().PasteKeys(false);
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(Frames(offset, 1).size(), 3u);
}

TEST_F(DopeCommandsTest, TheContextMenuGreysByRowSelectionAndClipboard) {
  Key(height, 0, 10);
  Make();
  const Orvane::OVPoint nodeRow = At({node, -1, -1}, 5);
  const Orvane::OVPoint paramRow = At({node, height, 0}, 5);
  const Orvane::OVPoint below(50, 100);
  const Orvane::OVPoint ruler(50, Canvas().GetHeight() - 5);
  // Nothing selected, nothing copied, no current row.
  const std::vector<std::pair<int, bool>> none = {{100, false}, {101, false}, {102, false},
                                                  {103, false}, {104, false}, {105, true},
                                                  {106, true},  {107, false}, {108, true}};
  EXPECT_EQ(ContextItems(nodeRow), none);
  EXPECT_TRUE(Enabled(paramRow, 104));
  EXPECT_FALSE(Enabled(below, 104));
  // The ruler strip counts as row 1, here the node's row.
  EXPECT_FALSE(Enabled(ruler, 104));
  Select({node, height, 0});
  Canvas().SelectRowKeys(CanvasRowOf({node, height, 0}), 119);
  Canvas().CopySelectedKeys();
  EXPECT_TRUE(Enabled(paramRow, 102));
  EXPECT_TRUE(Enabled(paramRow, 103));
  EXPECT_TRUE(Enabled(paramRow, 107));
  // A node row as the current row greys Paste and Duplicate.
  Select({node, -1, -1});
  EXPECT_FALSE(Enabled(paramRow, 102));
  EXPECT_FALSE(Enabled(paramRow, 103));
  EXPECT_TRUE(Enabled(paramRow, 100));
  // "Move Frame Cursor Here" rounds to a whole frame and says so.
  lvanimtest::Listener canvasListener;
  canvasListener.ListenTo(&Canvas());
  Canvas().RunContextMenuItem(105, Orvane::OVPoint(Canvas().FrameToPixel(7) + 1, 10));
  EXPECT_EQ(Canvas().GetFrameCursor(), 7);
  EXPECT_EQ(controller->CurrentFrame(), 7);
  EXPECT_EQ(canvasListener.Count(kDopeSheetFrameCursorMovedMessage), 1u);
}

TEST_F(DopeCommandsTest, DeleteAndCutAreUndoneUnderTheirOwnNamesAndPasteNeedsNoSelection) {
  Key(height, 0, 10);
  Key(height, 0, 12);
  Make();
  Select({node, height, 0});
  const struct {
    Orvane::OVSignature command;
    const char* undo;
  } cases[] = {{Orvane::kOVDeleteCommand, "Delete animation key(s) in "},
               {Orvane::kOVCutCommand, "Cut animation key(s) from "}};
  for (const auto& k : cases) {
    manager->ClearUndoRedo();
    Canvas().SelectKey(KeyId(height, 0, 10), false);
    EXPECT_TRUE(Canvas().HandleCommand(Orvane::OVCommand(k.command)));
    EXPECT_EQ(Frames(height, 0), std::vector<double>{12}) << k.undo;
    ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
    EXPECT_EQ(manager->CopyUndoObjectDescription(0), std::string(k.undo) + node->Name().Str());
    manager->Undo();
  }
  // The cut's key is on the clipboard; pasting it needs no selection, only the current row, and
  // puts it on the frame cursor.
  Canvas().ClearSelection();
  Canvas().SetFrameCursor(30);
  EXPECT_TRUE(Canvas().HandleCommand(Orvane::OVCommand(Orvane::kOVPasteCommand)));
  EXPECT_EQ(Frames(height, 0), (std::vector<double>{10, 12, 30}));
}

}  // namespace
