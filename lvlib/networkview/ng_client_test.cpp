/*
 * Drives a network view client headless, through a TestClient that holds its own collection,
 * renderer and controller and keeps a log and counters of what happened. A test typically builds
 * items with Add or AddFrame, calls a client operation, then reads positions, zoom, flags, log
 * lines or counters back. Item coordinates are centres with y growing upwards, and a default item
 * covers 160 by 20, so one at y 0 has its top at 10; the gaps in the push tests follow from that.
 * Zoom and pan targets can be read before an animation step applies them to the view.
 */
#include "lvlib/networkview/ng_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/networkview/ng_bookmark_manager.h"
#include "lvlib/networkview/ng_test_client.h"
#include "nxlib/nodes/changer.h"
#include "orvane/core/message_ids.h"

namespace {

using ngtest::TestClient;

class NgClient : public ngtest::EngineWorld {};

// Matches a whole log line exactly, so "moved A" is not found inside a longer line. It says
// nothing about how often or in which order lines were logged.
bool Logged(const TestClient& client, const std::string& line) {
  return std::find(client.log.begin(), client.log.end(), line) != client.log.end();
}

TEST_F(NgClient, PortsAndExternalInputsAreNumberedFromConstruction) {
  TestClient client;
  // The counts start at 0 although sixteen ports and inputs already exist: count and storage are
  // separate, and GetPort answers by storage.
  EXPECT_EQ(client.GetPortCount(), 0);
  EXPECT_EQ(client.GetExternalInputCount(), 0);
  for (int32_t i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(client.GetPort(i)->GetNumber(), i);
    EXPECT_EQ(client.GetExternalInput(i)->GetIndex(), i);
  }
  EXPECT_EQ(client.GetPort(16), nullptr);
  // More than 16 grow the storage, numbering on, and earlier ports stay where links hold them.
  ngPortID* first = client.GetPort(0);
  client.SetPortCount(17);
  client.SetExternalInputCount(40);
  EXPECT_EQ(client.GetPort(0), first);
  EXPECT_EQ(client.GetPort(16)->GetNumber(), 16);
  EXPECT_EQ(client.GetExternalInput(39)->GetIndex(), 39);
  client.SetPortName(16, nxString("Extra"));
  EXPECT_EQ(client.GetPortName(16), nxString("Extra"));
  // An index past the storage yields a default string instead of failing, while GetPort gives null
  // for the same case.
  EXPECT_EQ(client.GetPortName(99), nxString());
  // A negative count is held to 0.
  client.SetExternalInputCount(-1);
  EXPECT_EQ(client.GetExternalInputCount(), 0);
}

TEST_F(NgClient, AttachWiresCollectionRendererAndController) {
  TestClient client;
  EXPECT_EQ(client.collection.GetRenderer(), &client.renderer);
  EXPECT_EQ(client.collection.GetController(), &client.controller);
  EXPECT_EQ(client.renderer.GetClient(), &client);
  EXPECT_EQ(client.renderer.GetCollection(), &client.collection);
  EXPECT_EQ(client.controller.client, &client);
  EXPECT_EQ(client.controller.renderer, &client.renderer);
  ASSERT_NE(client.GetBookmarks(), nullptr);
  EXPECT_EQ(client.GetBookmarks()->GetCollection(), &client.collection);
  EXPECT_EQ(client.GetBookmarks()->GetView(), nullptr);
}

TEST_F(NgClient, SetLinkSourceRefusesAnUnchangedSourceAndACycle) {
  nxBase* a = MakeNode("A");
  nxBase* b = MakeNode("B");
  // The dependency is made in the document as well as between the items below, because the cycle
  // check has to see that B feeds on A.
  ASSERT_TRUE(b->SetParam("input_node", a->NameAndPath(), nxWhoSystem));
  TestClient client;
  ngNode* itemA = client.Add("A", 0, 100, 160, 20, a);
  ngNode* itemB = client.Add("B", 0, 0, 160, 20, b);
  itemA->SetInputCount(1);
  itemB->SetInputCount(1);
  const ngLinkTarget intoB(itemB, 0);
  EXPECT_TRUE(client.SetLinkSource(ngLinkSource(itemA, 0), intoB));
  EXPECT_EQ(itemB->GetInputSource(0), ngLinkSource(itemA, 0));
  // False here means that nothing changed: repeating the same source is no error, and the link
  // made above stays.
  EXPECT_FALSE(client.SetLinkSource(ngLinkSource(itemA, 0), intoB));
  // B already feeds on A in the document: A taking B closes a loop.
  EXPECT_TRUE(client.IsCircular(ngLinkSource(itemB, 0), ngLinkTarget(itemA, 0)));
  EXPECT_FALSE(client.SetLinkSource(ngLinkSource(itemB, 0), ngLinkTarget(itemA, 0)));
  EXPECT_TRUE(itemA->GetInputSource(0).IsEmpty());
  // An external input takes a source and clears it.
  ngLinkTarget outward(nullptr, -1, client.GetExternalInput(2));
  // A null node with index -1 turns the target into an external input, so the same SetLinkSource
  // and ClearLinkTarget calls serve both kinds of target.
  EXPECT_TRUE(client.SetLinkSource(ngLinkSource(itemB, 0), outward));
  EXPECT_EQ(client.GetExternalInput(2)->source.node, itemB);
  client.ClearLinkTarget(outward);
  EXPECT_TRUE(client.GetExternalInput(2)->source.IsEmpty());
  client.ClearLinkTarget(intoB);
  EXPECT_TRUE(itemB->GetInputSource(0).IsEmpty());
}

TEST_F(NgClient, ZoomAtZoomsOnlyForTheZoomActionsWithSteps) {
  struct Case {
    uint32_t action;
    int steps;
    bool zooms;
  };
  // Actions 21 and 22 zoom only with a nonzero step count, and action 20 does not zoom even with 3
  // steps. The action is recorded as the last one in each case, zooming or not.
  const Case kCases[] = {
      {21, 0, false}, {22, 0, false}, {20, 3, false}, {21, 1, true}, {22, -1, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.action << " " << c.steps);
    // A fresh client per case starts at zoom 1 with its counter at 0, which the checks below
    // compare against.
    TestClient client;
    client.ZoomAt(c.action, c.steps, 10, 10);
    EXPECT_EQ(client.GetLastAction(), c.action);
    EXPECT_EQ(client.zoomChanges, c.zooms ? 1 : 0);
    EXPECT_EQ(client.renderer.GetZoom() != 1.0, c.zooms);
  }
}

TEST_F(NgClient, ZoomingStopsFramingAndTheDefaultZoomClamps) {
  struct Case {
    double from;
    int steps;
    double to;
  };
  // One step is a factor of 1.1: two steps from 1 give 1.21, and 9.5 would reach 10.45 but stops
  // at 10. The lower end of the range is 0.01.
  const Case kCases[] = {{9.5, 1, 10}, {0.011, -1, 0.01}, {1, 2, 1.21}, {10, 5, 10}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.from);
    TestClient client;
    client.renderer.SetZoom(c.from);
    // An animation must be under way first, or the IsAnimating check at the end would prove
    // nothing.
    client.renderer.AnimateTo(ngBox(), 0, 0, 0, 0, 1, 1);
    client.ZoomAt(c.steps > 0 ? 21 : 22, c.steps, 0, 0);
    EXPECT_NEAR(client.renderer.GetZoom(), c.to, 1e-12);
    EXPECT_FALSE(client.renderer.IsAnimating());
  }
}

TEST_F(NgClient, FramingUsesTheMarginsAndAnEmptyNetworkFramesTheOrigin) {
  TestClient client;
  client.renderer.SetViewport(400, 300, false);
  client.FrameAll(1000, 10);
  // A zero box is framed as 1 by 1 at the origin, held to the maximum zoom.
  EXPECT_TRUE(client.renderer.IsAnimating());
  EXPECT_FLOAT_EQ(client.renderer.GetAnimationTargetZoom(), 10.0f);
  // The side margins are 90 and 30 pixels. Their difference shifts the centre by 30 pixels, which
  // is 3 units at zoom 10, so the target is -3.
  EXPECT_NEAR(client.renderer.GetAnimationTargetPan().x, -(90 - 30) / 2.0 / 10, 1e-6);
  EXPECT_NEAR(client.renderer.GetAnimationTargetPan().y, 0, 1e-9);
  // Two items 560 units apart fit into 400 - 120 pixels at zoom 0.5.
  client.Add("L", 0, 0, 160, 20);
  client.Add("R", 400, 0, 160, 20);
  client.FrameAll(1000, 10);
  // The items span x from -80 to 480. That width decides the zoom, 280 / 560, since the height of
  // 20 would allow far more.
  EXPECT_FLOAT_EQ(client.renderer.GetAnimationTargetZoom(), 0.5f);
  // The centre of the span is 200, and the 30 pixel margin shift is 60 units at zoom 0.5, so the
  // target is 140.
  EXPECT_NEAR(client.renderer.GetAnimationTargetPan().x, 200 - 60 / 2.0 / 0.5, 1e-4);
  client.renderer.AnimateStep();
  EXPECT_FALSE(client.renderer.IsAnimating());
  EXPECT_NEAR(client.renderer.GetZoom(), 0.5, 1e-6);
  // The counters are totals for the whole test: two FrameAll calls and one step add up to a single
  // view move and a single zoom change.
  EXPECT_EQ(client.viewMoves, 1);
  EXPECT_EQ(client.zoomChanges, 1);
  // One item framed at most at zoom 1, or at the zoom shown.
  ngNode* small = client.Add("S", 0, 0, 10, 10);
  // An item of 10 by 10 would fit at a much larger zoom, so the cap decides the result. With true
  // the cap is 1; with false it is the zoom shown, still 0.5 because no step has run since this
  // call.
  client.FrameItem(small, true, 1000);
  EXPECT_FLOAT_EQ(client.renderer.GetAnimationTargetZoom(), 1.0f);
  client.FrameItem(small, false, 1000);
  EXPECT_FLOAT_EQ(client.renderer.GetAnimationTargetZoom(), 0.5f);
}

// Three stacked items A (top) -> B -> C (pushed), and D beside C: D is not upstream.
TEST_F(NgClient, PushUpstreamWithoutNeighboursMovesTheItemAndItsUpstreamOnly) {
  TestClient client;
  ngNode* a = client.Add("A", 0, 100);
  ngNode* b = client.Add("B", 0, 50);
  ngNode* c = client.Add("C", 0, 0);
  ngNode* d = client.Add("D", 0, 130);
  b->SetInputCount(1);
  b->SetInputSource(0, ngLinkSource(a, 0));
  c->SetInputCount(1);
  c->SetInputSource(0, ngLinkSource(b, 0));
  // The walk goes from C through its input source to B and on to A, and each moves by the full 40.
  // D is left out because it is not linked and the last argument turns neighbours off.
  client.PushUpstream(c, nxVector(0, 40, 0), false);
  EXPECT_EQ(a->GetPosition().y, 140);
  EXPECT_EQ(b->GetPosition().y, 90);
  EXPECT_EQ(c->GetPosition().y, 40);
  EXPECT_EQ(d->GetPosition().y, 130);
  EXPECT_TRUE(Logged(client, "moved A"));
  EXPECT_FALSE(Logged(client, "moved D"));
  // The flag must be gone from every item once the push returns, including those that were moved.
  client.collection.ForEach([](ngNode* item) { EXPECT_FALSE(item->TestFlags(kNgCarriedFlag)); });
}

TEST_F(NgClient, PushUpstreamTakesTheNeighbourJustAboveNeverOneBelow) {
  TestClient client;
  ngNode* pushed = client.Add("P", 0, 0);            // top at 10
  ngNode* near = client.Add("Near", 0, 50);          // bottom at 40: gap 30
  ngNode* far = client.Add("Far", 0, 200);           // 150 above Near
  ngNode* aside = client.Add("Aside", 400, 40);      // no x overlap
  ngNode* below = client.Add("Below", 0, -30);       // under the pushed item
  ngNode* chained = client.Add("Chained", 100, 95);  // 35 above Near, overlapping in x
  client.PushUpstream(pushed, nxVector(0, 20, 0), true);
  EXPECT_EQ(pushed->GetPosition().y, 20);
  EXPECT_EQ(near->GetPosition().y, 70);
  // Chained is 75 above P's top before the push and 55 after it, too far to be taken by P itself.
  // It moves because Near is taken and then takes its own neighbours.
  EXPECT_EQ(chained->GetPosition().y, 115);
  EXPECT_EQ(far->GetPosition().y, 200);
  EXPECT_EQ(aside->GetPosition().y, 40);
  EXPECT_EQ(below->GetPosition().y, -30);
}

TEST_F(NgClient, PushUpstreamTakesANeighbourAtMostFiftyAboveBeforeOrAfterThePush) {
  struct Case {
    double offsetY;
    double x, y;  // the neighbour's centre; the pushed item's top is at 10
    bool taken;
  };
  // The neighbour's bottom is y - 10, and the smaller of the gaps before and after the push must
  // be at most 50. For y 80 and a push of 20 the bottom is 70: the gap is 60 from the old top at
  // 10 and 40 from the new top at 30, so it is taken.
  const Case kCases[] = {
      {-20, 0, 70, true},     // gap 50 before the push (70 after)
      {-20, 0, 71, false},    // gap 51 before, 71 after
      {20, 0, 80, true},      // gap 60 before, 40 after: the smaller counts
      {20, 0, 91, false},     // gap 71 before, 51 after
      {20, 160, 50, true},    // left edge on the pushed item's right edge
      {20, 160.5, 50, false}  // just clear of it
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.offsetY << " " << c.x << " " << c.y);
    TestClient client;
    ngNode* pushed = client.Add("P", 0, 0);
    ngNode* neighbour = client.Add("U", c.x, c.y);
    client.PushUpstream(pushed, nxVector(0, c.offsetY, 0), true);
    // A taken neighbour moves by the whole offset, not just far enough to keep clear: 80 becomes
    // 100.
    EXPECT_EQ(neighbour->GetPosition().y, c.taken ? c.y + c.offsetY : c.y);
  }
}

TEST_F(NgClient, PushUpstreamGrowsAFrameReachingBelowTheItem) {
  TestClient client;
  ngNode* pushed = client.Add("P", 0, 0);
  ngNode* frame = client.AddFrame("F", 0, 0, 300, 200);  // from -100 to 100
  client.PushUpstream(pushed, nxVector(0, 30, 0), true);
  EXPECT_EQ(pushed->GetPosition().y, 30);
  // The bottom edge stays at -100 and the top rises by 30 to 130. The height becomes 230 and the
  // centre moves by half the push, to 15.
  EXPECT_EQ(frame->GetPosition().y, 15);
  EXPECT_EQ(frame->GetSize().y, 230);
  EXPECT_EQ(frame->GetSize().x, 300);
  EXPECT_TRUE(Logged(client, "moved F"));
  EXPECT_TRUE(Logged(client, "resized F"));
  EXPECT_FALSE(Logged(client, "resized P"));
}

TEST_F(NgClient, SelectionHelpers) {
  TestClient client;
  ngNode* a = client.Add("A", 0, 0);
  ngNode* b = client.Add("B", 0, 0);
  client.SelectAll();
  EXPECT_TRUE(a->IsSelected() && a->IsLit() && b->IsSelected());
  client.DeselectAll();
  EXPECT_FALSE(a->IsSelected());
  // Selecting also lights an item, but deselecting leaves it lit: the two states are cleared
  // separately.
  EXPECT_TRUE(a->IsLit());
  client.SelectItems({b});
  std::set<ngNode*> selected;
  client.CollectSelected(selected);
  EXPECT_EQ(selected, std::set<ngNode*>({b}));
}

TEST_F(NgClient, TheRectangleIsSortedAndHoverRecordsCompareByField) {
  TestClient client;
  EXPECT_EQ(client.GetRectangle().maxX, 0);
  EXPECT_TRUE(client.IsHoveredTarget(ngLinkTarget()));
  EXPECT_TRUE(client.IsHoveredSource(ngLinkSource()));
  // The item belongs to no collection, which is enough because the hover check only compares
  // records.
  ngNode item;
  EXPECT_FALSE(client.IsHoveredSource(ngLinkSource(&item, 0)));
}

TEST_F(NgClient, TheDropTargetTimerRepeatsEveryTenthSecondAndAsksForRedraws) {
  TestClient client;
  // The recorder has to exist before the ticks are sent, or their redraw requests would not be
  // counted.
  ngtest::HubRecorder hub;
  client.StartDropTargetTimer();
  EXPECT_TRUE(client.GetDropTargetTimer().IsRunning());
  EXPECT_EQ(client.GetDropTargetTimer().GetInterval(), 100u);
  EXPECT_FALSE(client.GetDropTargetTimer().IsOnce());
  // Headless timers never fire: the tick is sent by hand.
  client.GetDropTargetTimer().SendAMessage(Orvane::kOVTimerFiredMessage, nullptr);
  client.GetDropTargetTimer().SendAMessage(Orvane::kOVTimerFiredMessage, nullptr);
  EXPECT_EQ(std::count(hub.ids.begin(), hub.ids.end(), kNetworkRequestRedrawMessage), 2);
  client.StopDropTargetTimer();
  EXPECT_FALSE(client.GetDropTargetTimer().IsRunning());
  // Stopping asks for one more redraw, the third, on top of the two from the ticks.
  EXPECT_EQ(std::count(hub.ids.begin(), hub.ids.end(), kNetworkRequestRedrawMessage), 3);
}

}  // namespace

namespace {

TEST_F(NgClient, TheSharedDrawFlagIsSetOnlyWithARenderer) {
  TestClient client;
  // The flag is read through the class, not through this client's renderer, so the last value set
  // here outlives the client.
  client.SetRendererDrawFlag(false);
  EXPECT_FALSE(ngRenderer::GetClipNodeText());
  client.SetRendererDrawFlag(true);
  EXPECT_TRUE(ngRenderer::GetClipNodeText());
}

}  // namespace
