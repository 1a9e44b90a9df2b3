/*
 * Drives a test client through presses, drags, releases and update passes, then checks the
 * selection, geometry, links, undo entries, cursors and hover that result. Most tests go through a
 * small helper that turns network units into pixels and hands back the action as the handler left
 * it. The client keeps the gesture between calls, so the steps within a test depend on their
 * order. Link tests share a fixture with one output above one input and a common check that a
 * finished drag leaves no line and no undo token behind. Callbacks are counted as lines in the
 * client's log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "lvlib/networkview/ng_bookmark_manager.h"
#include "lvlib/networkview/ng_client.h"
#include "lvlib/networkview/ng_item.h"
#include "lvlib/networkview/ng_test_client.h"
#include "orvane/resources/bitmap.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/testing/scoped_bitmap_cache.h"

namespace {

using ngtest::TestClient;

// A client whose pointer is driven in network units (the view is 100 by 100 pixels).
class Pointer {
 public:
  explicit Pointer(TestClient& client_) : client(client_) {}
  // The handler takes action by reference, so it changes this local copy, and the return value
  // shows which gesture it chose. Each call passes its own action, so a test repeats the default
  // click where a caller might pass on the rewritten one.
  uint32_t Press(uint32_t action, double x, double y) {
    const nx2Vector s = client.renderer.WorldToScreen(x, y, 0);
    client.MousePressed(action, nullptr, s.x, s.y);
    return action;
  }
  uint32_t Drag(uint32_t action, double x, double y) {
    const nx2Vector s = client.renderer.WorldToScreen(x, y, 0);
    client.MouseDragged(action, nullptr, s.x, s.y);
    return action;
  }
  uint32_t Release(uint32_t action, double x, double y) {
    const nx2Vector s = client.renderer.WorldToScreen(x, y, 0);
    client.MouseReleased(action, nullptr, s.x, s.y);
    return action;
  }
  TestClient& client;
};

// Matches whole lines, so "connect A C 0" does not count "disconnect C 0".
int Count(const TestClient& client, const std::string& line) {
  return static_cast<int>(std::count(client.log.begin(), client.log.end(), line));
}

class NgPointer : public ngtest::EngineWorld {
 protected:
  size_t UndoCount() const { return manager->GetNumUndoObjects(); }
};

// Both port boxes overlap between the two items, so the winner depends on the distance to their
// centres. At -21 the output is 3.5 away and the input 6.5; at -24 it is the other way round.
TEST_F(NgPointer, TheNearerPortWinsAndTheOutputOnATie) {
  TestClient client;
  // A's output sits at (0, -17.5), B's input at (0, -27.5).
  client.Add("A", 0, 0);
  ngNode* b = client.Add("B", 0, -45);
  b->SetInputCount(1);
  struct Case {
    double y;
    const char* source;
    const char* target;
  };
  const Case kCases[] = {
      {-22.5, "A", "-"},                                        // equal distance: the output
      {-21.0, "A", "-"}, {-24.0, "-", "B"}, {-39.5, "-", "B"},  // inside the input box only
      {-45.0, "-", "-"},                                        // in neither box
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.y);
    ngLinkSource source;
    ngLinkTarget target;
    // One pair serves both checks: the losing end must come back empty, which Name shows as "-".
    client.FindNearestPorts(nxVector(0, c.y, 0), source, target);
    EXPECT_EQ(TestClient::Name(source.node), c.source);
    EXPECT_EQ(TestClient::Name(target.node), c.target);
  }
  // Of two outputs at one place, the later in list order (the one made first) wins.
  client.Add("A2", 0, 0);
  ngLinkSource source;
  ngLinkTarget target;
  client.FindNearestPorts(nxVector(0, -17.5, 0), source, target);
  EXPECT_EQ(TestClient::Name(source.node), "A");
}

// The frame spans -100 to 100 by -50 to 50. At zoom 1 the grab band is 4 units, so y = 47 is on
// the top edge and 45 is not. At zoom 0.5 it is 8 units, so -42 is on the bottom edge and -41.5 is
// not.
TEST_F(NgPointer, ResizeEdgesAndTheirCursors) {
  TestClient client;
  ngNode* frame = client.AddFrame("F", 0, 0, 200, 100);
  struct Case {
    double zoom, x, y;
    bool hit;
    const char* cursor;
  };
  const Case kCases[] = {
      {1, -100, -50, true, "top-right"},
      {1, 100, 50, true, "top-right"},
      {1, -100, 50, true, "top-left"},
      {1, 100, -50, true, "top-left"},
      {1, 0, -47, true, "vertical"},
      {1, 0, 47, true, "vertical"},
      {1, -97, 0, true, "horizontal"},
      {1, 97, 0, true, "horizontal"},
      {1, 0, 0, false, ""},
      {1, 101, 0, false, ""},
      {1, 0, 45, false, ""},
      // Below zoom 0.8 the top edge is grabbed only exactly on it; the others within 8 units.
      {0.5, 0, 49.5, false, ""},
      {0.5, 0, 50, true, "vertical"},
      {0.5, 0, -42, true, "vertical"},
      {0.5, 0, -41.5, false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.zoom) + " " + std::to_string(c.x) + " " + std::to_string(c.y));
    client.renderer.SetZoom(c.zoom);
    client.cursor.clear();
    EXPECT_EQ(client.TestResizeEdges(frame, nx2Vector(c.x, c.y), 0), c.hit);
    EXPECT_EQ(client.cursor, c.cursor);
    // Mode 0 only shows a cursor, so no resize may be left pending after it.
    EXPECT_EQ(client.GetResizeItem(), nullptr);
  }
  // Ordinary items have no edges.
  client.renderer.SetZoom(1);
  // The point would be refused wherever it lay, because the item is neither a group nor a note.
  EXPECT_FALSE(client.TestResizeEdges(client.Add("X", 0, 0), nx2Vector(-80, 0), 0));
}

TEST_F(NgPointer, APressHeldMovesNothingAndAMoveSnapsEveryItem) {
  TestClient client;
  Pointer pointer(client);
  ngNode* other = client.Add("Other", 213, 47);
  ngNode* item = client.Add("Item", 3, 7);
  pointer.Press(kNgDefaultClickAction, 3, 7);
  EXPECT_TRUE(item->IsSelected());
  // A drag by (1, 1) is about 1.41 pixels, within the 2 that count as holding. The action comes
  // back unchanged, and since no move began, the release snaps nothing.
  EXPECT_EQ(pointer.Drag(kNgDefaultClickAction, 4, 8), kNgDefaultClickAction);
  EXPECT_TRUE(client.IsPressHeld());
  EXPECT_FALSE(client.IsSelecting());
  pointer.Release(kNgDefaultClickAction, 4, 8);
  EXPECT_EQ(item->GetPosition().x, 3);
  EXPECT_EQ(other->GetPosition().y, 47);

  pointer.Press(kNgDefaultClickAction, 3, 7);
  // About 30.3 pixels from the press, so the move starts and this same step already carries the
  // item by the full (30, 4).
  EXPECT_EQ(pointer.Drag(kNgDefaultClickAction, 3 + 30, 7 + 4), kNgActionMoveItems);
  EXPECT_EQ(item->GetPosition().x, 33);
  EXPECT_EQ(item->GetPosition().y, 11);
  pointer.Release(kNgDefaultClickAction, 33, 11);
  // 33 / 20 + 0.5 is 2.15, which rounds down to 2 and gives 40; 11 / 20 + 0.5 is 1.05 and gives
  // 20.
  EXPECT_EQ(item->GetPosition().x, 40);
  EXPECT_EQ(item->GetPosition().y, 20);
  // Not moved, snapped all the same.
  EXPECT_EQ(other->GetPosition().x, 220);
  // 47 is nearer to 40 than to 60, and 213 above is nearer to 220 than to 200.
  EXPECT_EQ(other->GetPosition().y, 40);
  EXPECT_FALSE(client.IsMoving());
}

TEST_F(NgPointer, AMovedFrameCarriesItsMembersAndSnapsByItsLeftAndTopEdges) {
  TestClient client;
  Pointer pointer(client);
  ngNode* member = client.Add("Member", 0, -40);
  ngNode* frame = client.AddFrame("F", 0, 0, 210, 105);
  // Membership is entered directly in the test client's map, so no drop is needed to set it up.
  client.groups[member] = frame;
  // Press on the title band, away from the edges.
  pointer.Press(kNgDefaultClickAction, 0, 45);
  EXPECT_TRUE(frame->IsSelected());
  EXPECT_TRUE(member->IsSelected());
  // The press selected the member along with its frame. Deselecting it leaves the selected
  // ancestor as the one reason for it to be carried.
  member->SetSelected(false);
  pointer.Drag(kNgDefaultClickAction, 13, 52);
  EXPECT_EQ(member->GetPosition().x, 13);
  EXPECT_EQ(member->GetPosition().y, -33);
  pointer.Release(kNgDefaultClickAction, 13, 52);
  // Left edge -92 to -100 and top edge 59.5 to 60, the size kept.
  EXPECT_DOUBLE_EQ(frame->GetPosition().x, -100 + 105);
  // The drag puts the frame's centre at (13, 7), so its top edge is 7 + 52.5 = 59.5. The member at
  // (13, -33) is an ordinary item and snaps by its centre to (20, -40).
  EXPECT_DOUBLE_EQ(frame->GetPosition().y, 60 - 52.5);
  EXPECT_EQ(frame->GetSize().x, 210);
  EXPECT_EQ(member->GetPosition().x, 20);
  EXPECT_EQ(member->GetPosition().y, -40);
}

// Each press lies 1 or 2 units inside its edge and each drag moves that edge 13 outward. The left
// edge goes from -100 to -113 and snaps to -120. The edges not grabbed keep their places, even -50
// and 50, which are not multiples of 20.
TEST_F(NgPointer, AResizeSnapsTheBottomEdgeToTensAndTheOthersToTwenties) {
  struct Case {
    const char* edge;
    double pressX, pressY, dx, dy;
    double minX, maxX, minY, maxY;
  };
  const Case kCases[] = {
      {"bottom", 0, -49, 0, -13, -100, 100, -60, 50},
      {"top", 0, 49, 0, 13, -100, 100, -50, 60},
      {"left", -98, 0, -13, 0, -120, 100, -50, 50},
      {"right", 98, 0, 13, 0, -100, 120, -50, 50},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.edge);
    // A new client for each case, so no earlier resize or selection carries over.
    TestClient client;
    Pointer pointer(client);
    ngNode* frame = client.AddFrame("F", 0, 0, 200, 100);
    pointer.Press(kNgDefaultClickAction, c.pressX, c.pressY);
    EXPECT_EQ(client.GetResizeItem(), frame);
    EXPECT_EQ(pointer.Drag(kNgDefaultClickAction, c.pressX + c.dx, c.pressY + c.dy),
              kNgActionResize);
    pointer.Release(kNgDefaultClickAction, c.pressX + c.dx, c.pressY + c.dy);
    const ngBox box = frame->GetBox();
    EXPECT_DOUBLE_EQ(box.minX, c.minX);
    EXPECT_DOUBLE_EQ(box.maxX, c.maxX);
    EXPECT_DOUBLE_EQ(box.minY, c.minY);
    EXPECT_DOUBLE_EQ(box.maxY, c.maxY);
    EXPECT_EQ(client.GetResizeItem(), nullptr);
  }
}

// The note's right edge is at 22.5, so a press at 21 grabs it. The refused step still advances the
// stored pointer, which is why the next one counts 10 units from 15 and not 4 from the press.
TEST_F(NgPointer, AResizeStepBelowTheMinimumSizeIsIgnored) {
  TestClient client;
  Pointer pointer(client);
  ngNode* note = client.Add("N", 0, 0, 45, 60);
  note->SetIsNote(true);
  pointer.Press(kNgDefaultClickAction, 21, 0);
  ASSERT_EQ(client.GetResizeItem(), note);
  pointer.Drag(kNgDefaultClickAction, 15, 0);  // 39 wide
  EXPECT_EQ(note->GetSize().x, 45);
  EXPECT_EQ(note->GetPosition().x, 0);
  pointer.Drag(kNgDefaultClickAction, 25, 0);  // 55 wide from 45
  EXPECT_EQ(note->GetSize().x, 55);
  // The left edge stays at -22.5 while the width grows by 10, so the centre moves by 5.
  EXPECT_EQ(note->GetPosition().x, 5);
}

TEST_F(NgPointer, AddToSelectionTogglesOneItem) {
  TestClient client;
  Pointer pointer(client);
  ngNode* kept = client.Add("Kept", 0, 200);
  ngNode* item = client.Add("Item", 0, 0);
  kept->SetSelected(true);
  pointer.Press(kNgAddToSelectionAction, 0, 0);
  pointer.Release(kNgAddToSelectionAction, 0, 0);
  EXPECT_TRUE(item->IsSelected());
  EXPECT_TRUE(item->IsLit());
  EXPECT_TRUE(kept->IsSelected());
  // The second press must toggle the item off again and take its light with it, while the other
  // selected item is left alone.
  pointer.Press(kNgAddToSelectionAction, 0, 0);
  EXPECT_FALSE(item->IsSelected());
  EXPECT_FALSE(item->IsLit());
  EXPECT_TRUE(kept->IsSelected());
  // A default click on empty space clears the selection.
  pointer.Press(kNgDefaultClickAction, 500, 500);
  EXPECT_FALSE(kept->IsSelected());
}

// The rectangle runs from -99 to 100. The touching item spans 60 to 100, so its right edge lies on
// the border and it stays unselected.
TEST_F(NgPointer, ASelectionRectangleSelectsOnlyItemsStrictlyInside) {
  TestClient client;
  Pointer pointer(client);
  ngNode* inside = client.Add("Inside", 0, 0, 40, 20);
  ngNode* touching = client.Add("Touching", 80, 0, 40, 20);  // right edge on the rectangle's
  ngNode* outside = client.Add("Outside", 300, 0, 40, 20);
  outside->SetSelected(true);
  // This press on empty space already deselects the outside item; the drags then keep it out.
  pointer.Press(kNgDefaultClickAction, -100, -100);
  EXPECT_EQ(pointer.Drag(kNgDefaultClickAction, -99, -99), kNgActionSelectRectangle);
  EXPECT_EQ(pointer.Drag(kNgDefaultClickAction, 100, 100), kNgActionSelectRectangle);
  EXPECT_TRUE(inside->IsSelected());
  EXPECT_TRUE(inside->IsLit());
  EXPECT_FALSE(touching->IsSelected());
  EXPECT_FALSE(outside->IsSelected());
  const ngBox rectangle = client.GetRectangle();
  // -99 and not -100, because the rectangle begins at the first drag step.
  EXPECT_EQ(rectangle.minX, -99);
  EXPECT_EQ(rectangle.maxY, 100);
  pointer.Release(kNgDefaultClickAction, 100, 100);
  EXPECT_FALSE(client.IsSelecting());
}

// A's output at (0, 82.5) feeds C's input at (0, 17.5).
class NgLinkDrag : public NgPointer {
 protected:
  // The base set-up runs first. The vertical gap between the two ports is 65 units, so the pointer
  // can be on one without touching the other.
  void SetUp() override {
    NgPointer::SetUp();
    a = client.Add("A", 0, 100);
    c = client.Add("C", 0, 0);
    c->SetInputCount(1);
  }
  // Checks the token on both sides: the manager must have it back and the client must have
  // forgotten it, or the next drag would not ask for a new one.
  void ExpectDragEnded() {
    EXPECT_FALSE(client.IsLinking());
    EXPECT_FALSE(client.renderer.IsDragLineShown());
    EXPECT_EQ(manager->GetUndoToken(), nxUndoToken());
    EXPECT_EQ(client.GetHeldUndoToken(), nxUndoToken());
  }
  TestClient client;
  Pointer pointer{client};
  ngNode* a = nullptr;
  ngNode* c = nullptr;
};

// Over empty space the link is neither valid nor refused. The undo token is held from the first
// drag step, yet a drop with no start target and no valid target makes no entry.
TEST_F(NgLinkDrag, ANewLinkDroppedOnNothingRecordsNothing) {
  EXPECT_EQ(pointer.Press(kNgDefaultClickAction, 0, 82.5), kNgActionConnect);
  EXPECT_EQ(pointer.Drag(kNgDefaultClickAction, 200, 200), kNgActionConnect);
  EXPECT_FALSE(client.IsLinkValid());
  EXPECT_FALSE(client.IsLinkRefused());
  EXPECT_NE(manager->GetUndoToken(), nxUndoToken());
  pointer.Release(kNgDefaultClickAction, 200, 200);
  EXPECT_EQ(UndoCount(), 0u);
  EXPECT_TRUE(c->GetInputSource(0).IsEmpty());
  ExpectDragEnded();
}

TEST_F(NgLinkDrag, AValidLinkConnectsAndRecordsOnce) {
  pointer.Press(kNgDefaultClickAction, 0, 82.5);
  pointer.Drag(kNgDefaultClickAction, 0, 17);
  EXPECT_TRUE(client.IsLinkValid());
  // Both ends are lit by the update pass, not by the drag, so it has to run before the lights are
  // checked.
  client.UpdateAndDraw();
  EXPECT_TRUE(client.renderer.IsDragLineShown());
  EXPECT_TRUE(a->IsLit());
  EXPECT_TRUE(c->IsLit());
  pointer.Release(kNgDefaultClickAction, 0, 17);
  EXPECT_EQ(c->GetInputSource(0), ngLinkSource(a, 0));
  EXPECT_EQ(Count(client, "connect A C 0"), 1);
  EXPECT_EQ(UndoCount(), 1u);
  ExpectDragEnded();
  client.UpdateAndDraw();
  EXPECT_FALSE(client.renderer.IsDragLineShown());
}

// The test client's refusing set makes CanConnect fail for C. The pointer is on a port, so the
// link shows as refused, and as it is a new link the drop records nothing.
TEST_F(NgLinkDrag, ARefusingInputIsNotConnected) {
  client.refusing.insert(c);
  pointer.Press(kNgDefaultClickAction, 0, 82.5);
  pointer.Drag(kNgDefaultClickAction, 0, 17);
  EXPECT_FALSE(client.IsLinkValid());
  EXPECT_TRUE(client.IsLinkRefused());
  pointer.Release(kNgDefaultClickAction, 0, 17);
  EXPECT_TRUE(c->GetInputSource(0).IsEmpty());
  EXPECT_EQ(UndoCount(), 0u);
  ExpectDragEnded();
}

TEST_F(NgLinkDrag, APickedUpLinkDroppedOnNothingDisconnectsOnceWithOneEntry) {
  c->SetInputSource(0, ngLinkSource(a, 0));
  EXPECT_EQ(pointer.Press(kNgDefaultClickAction, 0, 17.5), kNgActionReconnect);
  // Still on its input: nothing taken off yet, and every drag step is a link drag.
  EXPECT_EQ(pointer.Drag(kNgDefaultClickAction, 0, 18), kNgActionConnect);
  EXPECT_EQ(Count(client, "disconnect C 0"), 0);
  pointer.Drag(kNgDefaultClickAction, 200, 200);
  // A second step away from the input must not disconnect again: the first one ended the relinking
  // state.
  pointer.Drag(kNgDefaultClickAction, 220, 200);
  EXPECT_EQ(Count(client, "disconnect C 0"), 1);
  EXPECT_TRUE(c->GetInputSource(0).IsEmpty());
  pointer.Release(kNgDefaultClickAction, 220, 200);
  EXPECT_EQ(UndoCount(), 1u);
  EXPECT_TRUE(c->GetInputSource(0).IsEmpty());
  ExpectDragEnded();
}

TEST_F(NgLinkDrag, APickedUpLinkDroppedBackOnItsInputRecordsNothing) {
  c->SetInputSource(0, ngLinkSource(a, 0));
  pointer.Press(kNgDefaultClickAction, 0, 17.5);
  pointer.Drag(kNgDefaultClickAction, 200, 200);
  // The input was disconnected on the way out, so this drop connects it again. It lands on the
  // start target, which is why no entry is recorded.
  pointer.Drag(kNgDefaultClickAction, 0, 17);
  pointer.Release(kNgDefaultClickAction, 0, 17);
  EXPECT_EQ(UndoCount(), 0u);
  EXPECT_EQ(c->GetInputSource(0), ngLinkSource(a, 0));
  ExpectDragEnded();
}

TEST_F(NgLinkDrag, AnUnfedInputStartsNothing) {
  // C's input has no source to pick up, so the press leaves the action as it was.
  EXPECT_EQ(pointer.Press(kNgDefaultClickAction, 0, 17.5), kNgDefaultClickAction);
  EXPECT_FALSE(client.IsLinking());
}

TEST_F(NgLinkDrag, ADropWithAnotherActionStillEndsTheDrag) {
  c->SetInputSource(0, ngLinkSource(a, 0));
  pointer.Press(kNgDefaultClickAction, 0, 17.5);
  pointer.Drag(kNgDefaultClickAction, 200, 200);
  // The input is already disconnected: the drop keeps that undoable and hands the token back.
  pointer.Release(kNgScrollAction, 200, 200);
  EXPECT_EQ(UndoCount(), 1u);
  ExpectDragEnded();
}

// The first drop leaves the item at (0, -50), which snaps to (0, -40), where the next press picks
// it up. Regrouping is skipped when the item already belongs to the group it is dropped in.
TEST_F(NgPointer, MembershipFollowsTheDropGroup) {
  TestClient client;
  Pointer pointer(client);
  ngNode* item = client.Add("X", 600, 0);
  ngNode* frame = client.AddFrame("F", 0, 0, 400, 300);
  pointer.Press(kNgDefaultClickAction, 600, 0);
  pointer.Drag(kNgDefaultClickAction, 0, -50);
  EXPECT_EQ(client.GetDropGroup(), frame);
  EXPECT_TRUE(frame->IsDropTarget());
  pointer.Release(kNgDefaultClickAction, 0, -50);
  EXPECT_EQ(client.GetGroupItem(item), frame);
  EXPECT_EQ(client.GetDropGroup(), nullptr);
  EXPECT_FALSE(frame->IsDropTarget());

  // Moved within its frame: nothing changes; moved out: to the top level.
  client.log.clear();
  pointer.Press(kNgDefaultClickAction, 0, -40);
  pointer.Drag(kNgDefaultClickAction, 40, -40);
  pointer.Release(kNgDefaultClickAction, 40, -40);
  EXPECT_EQ(Count(client, "group X F"), 0);
  EXPECT_EQ(client.GetGroupItem(item), frame);
  pointer.Press(kNgDefaultClickAction, 40, -40);
  pointer.Drag(kNgDefaultClickAction, 900, 0);
  // Dropped with no group beneath it, the item differs from its old group F and so moves to the
  // top level.
  pointer.Release(kNgDefaultClickAction, 900, 0);
  EXPECT_EQ(client.GetGroupItem(item), nullptr);
}

// These positions are pixels, passed straight to the handlers. A drag by (10, -10) gives 20 *
// 0.035 = 0.7 zoom steps, each a factor of 1.1. The press is at the centre of the view, so zooming
// leaves the pan at zero for the second half.
TEST_F(NgPointer, ZoomAndPanDrags) {
  TestClient client;
  uint32_t action = kNgZoomAction;
  client.MousePressed(action, nullptr, 50, 50);
  client.MouseDragged(action, nullptr, 60, 40);
  EXPECT_NEAR(client.renderer.GetZoom(), std::pow(1.1, 20 * 0.035), 1e-12);
  EXPECT_EQ(client.zoomChanges, 1);

  client.renderer.SetZoom(2);
  action = kNgScrollAction;
  client.MousePressed(action, nullptr, 50, 50);
  client.MouseDragged(action, nullptr, 60, 55);
  EXPECT_DOUBLE_EQ(client.renderer.GetPan().x, -5);
  EXPECT_DOUBLE_EQ(client.renderer.GetPan().y, -2.5);
  EXPECT_EQ(client.viewMoves, 1);
}

TEST_F(NgPointer, TheZoomCursorIsShownWhileAZoomWindowIsDragged) {
  const Orvane::recording::ScopedBitmapCache cache;
  // The cursor's image as the resource manager keeps it once loaded (made before the
  // recording platform, so the kept copy never points into it).
  Orvane::OVResourceManager::Instance()->AddBitmapToCache("zoom_windowed_cursor",
                                                          Orvane::OVBitmap(16, 16, false));
  Orvane::recording::RecordingPlatform platform;
  TestClient client;
  Pointer pointer(client);
  // Returns the cursor entries logged since the last call and empties the log, so each check sees
  // only its own steps.
  auto cursors = [&] {
    std::vector<std::string> out;
    for (const std::string& entry : platform.log)
      if (entry.rfind("Cursor", 0) == 0 || entry == "Custom cursor") out.push_back(entry);
    platform.log.clear();
    return out;
  };
  // Throws away what the set-up may have logged.
  cursors();
  pointer.Press(kNgWindowedZoomAction, 0, 0);
  pointer.Drag(kNgWindowedZoomAction, 0, 0);  // starts the window
  EXPECT_TRUE(cursors().empty());
  pointer.Drag(kNgWindowedZoomAction, 20, 20);
  EXPECT_EQ(cursors(), std::vector<std::string>{"Custom cursor"});
  // A selection rectangle keeps the pointer it has.
  pointer.Release(kNgWindowedZoomAction, 20, 20);
  pointer.Press(kNgDefaultClickAction, 100, 100);
  pointer.Drag(kNgDefaultClickAction, 100, 100);
  pointer.Drag(kNgDefaultClickAction, 120, 120);
  EXPECT_TRUE(cursors().empty());
}

// The view is 100 pixels wide. A window of 20 units would need zoom 5 and is held at 1; one of 400
// units gets 100 / 400 = 0.25. The pan goes to the window's centre in both cases.
TEST_F(NgPointer, AZoomWindowIsFramedAtMostAtZoomOne) {
  struct Case {
    double half;
    float zoom;
  };
  for (const Case& c : {Case{10, 1.0f}, Case{200, 0.25f}}) {
    SCOPED_TRACE(c.half);
    TestClient client;
    Pointer pointer(client);
    pointer.Press(kNgWindowedZoomAction, 30 - c.half, 30 - c.half);
    // This step only starts the window at the press point; the next one stretches it.
    pointer.Drag(kNgWindowedZoomAction, 30 - c.half, 30 - c.half);
    EXPECT_TRUE(client.IsZoomSelecting());
    pointer.Drag(kNgWindowedZoomAction, 30 + c.half, 30 + c.half);
    pointer.Release(kNgWindowedZoomAction, 30 + c.half, 30 + c.half);
    EXPECT_FALSE(client.IsZoomSelecting());
    EXPECT_TRUE(client.renderer.IsAnimating());
    EXPECT_FLOAT_EQ(client.renderer.GetAnimationTargetZoom(), c.zoom);
    EXPECT_DOUBLE_EQ(client.renderer.GetAnimationTargetPan().x, 30);
  }
}

// A press with the scroll action serves to place the pointer: it selects nothing and starts no
// gesture. The pass must drop the light set on C by hand, keep the one on the selected item, and
// warn about the item lying over a frame it does not belong to.
TEST_F(NgPointer, TheUpdatePassStoresHoverPortsLightsAndWarnings) {
  TestClient client;
  Pointer pointer(client);
  ngNode* frame = client.AddFrame("F", 0, -200, 100, 100);
  ngNode* c = client.Add("C", 0, 0);
  c->SetInputCount(1);
  ngNode* stray = client.Add("Stray", 0, -200, 40, 20);  // over F, not a member
  stray->SetSelected(true);
  c->SetLit(true);
  // The pointer rests on C's input.
  pointer.Press(kNgScrollAction, 0, 17.5);
  client.UpdateAndDraw();
  EXPECT_EQ(client.GetHoveredTarget(), ngLinkTarget(c, 0));
  EXPECT_TRUE(stray->IsLit());
  EXPECT_FALSE(c->IsLit());
  EXPECT_TRUE(stray->HasOverlapWarning());
  EXPECT_FALSE(frame->HasOverlapWarning());
  EXPECT_FALSE(client.renderer.IsDragLineShown());
  // On a frame's edge the frame lights and the cursor says which edge.
  pointer.Press(kNgScrollAction, -49, -220);
  client.UpdateAndDraw();
  EXPECT_TRUE(frame->IsLit());
  EXPECT_EQ(client.cursor, "horizontal");
}

class Button : public ngItem {
 public:
  void Draw() override {}
};

// Pixels and network units are passed separately, so (90, 90) is off the button while the network
// point stays on the item. Repeating a position on the same item must not log a second hover.
TEST_F(NgPointer, HoverMovesBetweenItemsAndButtons) {
  TestClient client;
  ngNode* item = client.Add("Item", 0, 0);
  auto* button = new Button();  // owned by the collection
  button->x = 0;
  button->y = 0;
  client.collection.AddButton(button);
  client.UpdateHover(90, 90, nx2Vector(0, 0));
  EXPECT_EQ(client.GetHoveredItem(), item);
  EXPECT_EQ(Count(client, "hover Item"), 1);
  client.UpdateHover(90, 90, nx2Vector(0, 0));
  EXPECT_EQ(Count(client, "hover Item"), 1);
  // The network point is still on the item, but the button under the pixel position takes
  // precedence.
  client.UpdateHover(10, 10, nx2Vector(0, 0));
  EXPECT_EQ(client.GetHoveredButton(), button);
  EXPECT_EQ(button->highlighted, 1);
  EXPECT_EQ(Count(client, "unhover Item"), 1);
  // Leaves both at once: the button loses its highlight and the recorded item is cleared.
  client.UpdateHover(90, 90, nx2Vector(500, 500));
  EXPECT_EQ(client.GetHoveredButton(), nullptr);
  EXPECT_EQ(button->highlighted, 0);
  EXPECT_EQ(client.GetHoveredItem(), nullptr);
}

}  // namespace
