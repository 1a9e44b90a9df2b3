// Tests of the mouse tracker: its messages, the platform trackers' event dispatch, and the
// web-address text that follows it.
#include "orvane/input/mouse_tracker.h"

#include <gtest/gtest.h>

#include <vector>

#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/testing/message_log.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using Orvane::recording::MessageLog;

// A platform tracker that tracks from start to stop.
class TrackingImp : public details::OVMouseTrackerImp {
 public:
  explicit TrackingImp(OVMouseTracker* owner) : OVMouseTrackerImp(owner) {}
  void StartTracking(OVControl*) override { tracking = true; }
  void StopTracking() override { tracking = false; }
  bool AreYouTracking() override { return tracking; }
  bool tracking = false;
};

OVMouseEvent Event(uint32_t kind, uint32_t allButtons, int32_t x = 0, int32_t y = 0) {
  OVMouseEvent event;
  event.kind = kind;
  event.allButtons = allButtons;
  event.localPosition = OVPoint(x, y);
  return event;
}

TEST(OVMouseTracker, ReleasedButtonsEndTrackingAndOnlyThreeKindsAreDispatched) {
  OVMouseTracker tracker;
  auto* imp = new TrackingImp(&tracker);
  tracker.SetImplementation(imp);
  MessageLog log;
  log.ListenTo(&tracker);
  tracker.StartTracking(nullptr);
  tracker.StartTracking(nullptr);  // already tracking: nothing
  struct Case {
    uint32_t kind;
    uint32_t buttons;
    bool taken;
    std::vector<uint32_t> messages;
  };
  const Case kCases[] = {
      {OVMouseEvent::kButtonDown, 1, true, {kOVTrackedMouseDownMessage}},
      {OVMouseEvent::kMoved, 1, true, {kOVTrackedMouseMovedMessage}},
      {OVMouseEvent::kWheelMoved, 0, false, {}},
      {OVMouseEvent::kDoubleClick, 0, false, {}},
      {OVMouseEvent::kButtonUp,
       0,
       true,
       {kOVTrackedMouseUpMessage, kOVMouseTrackingStoppedMessage}},
      {OVMouseEvent::kMoved, 0, true, {kOVTrackedMouseMovedMessage}},  // stopped: no second stop
  };
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kOVMouseTrackingStartedMessage});
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    log.ids.clear();
    OVMouseEvent event = Event(c.kind, c.buttons);
    EXPECT_EQ(imp->HandleMouseEvent(event), c.taken);
    EXPECT_EQ(log.ids, c.messages);
  }
  EXPECT_FALSE(tracker.AreYouTracking());
}

TEST(OVMouseTracker, LinuxTrackerNeverTracks) {
  OVMouseTracker tracker;
  MessageLog log;
  log.ListenTo(&tracker);
  tracker.StartTracking(nullptr);
  tracker.StopTracking();
  EXPECT_FALSE(tracker.AreYouTracking());
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kOVMouseTrackingStartedMessage});
}

TEST(OVURLStaticText, LightsUpInsideAndActsWithItsMessage) {
  OVURLStaticText plain;
  EXPECT_EQ(plain.GetNormalColour().blue, 0);
  EXPECT_EQ(plain.GetNormalColour().alpha, 255);
  EXPECT_FALSE(plain.HasAutoCursor());

  OVWindow window(nullptr, OVWindow::kFloatingWindowType);
  OVRect bounds;
  OVRectSet(bounds, 0, 0, 20, 100);
  OVURLStaticText link(bounds, "Site", "", window, 0);
  EXPECT_EQ(link.GetKindName(), "urlstatictxt");
  EXPECT_EQ(link.GetTextColour().blue, 255);
  ASSERT_TRUE(link.HasAutoCursor());
  ASSERT_NE(link.GetAutoCursor(), nullptr);
  EXPECT_EQ(link.GetAutoCursor()->GetCursorType().GetType(), 12u);
  MessageLog log;
  log.ListenTo(&link);

  // On Linux the control is 0 by 0, so only its corner lies inside.
  OVMouseEvent inside = Event(OVMouseEvent::kMoved, 0, 0, 0);
  OVMessage moved(kOVTrackedMouseMovedMessage, &inside);
  link.HandleMouseTrackerMouseMoved(nullptr, moved);
  EXPECT_EQ(link.GetTextColour().red, 255);
  OVMouseEvent outside = Event(OVMouseEvent::kMoved, 0, 5, 5);
  OVMessage away(kOVTrackedMouseMovedMessage, &outside);
  link.HandleMouseTrackerMouseMoved(nullptr, away);
  EXPECT_EQ(link.GetTextColour().blue, 255);
  link.HandleMouseTrackerMouseMoved(nullptr, moved);
  OVMessage up(kOVTrackedMouseUpMessage, &inside);
  link.HandleMouseTrackerMouseUp(nullptr, up);  // an empty address opens nothing
  EXPECT_EQ(link.GetTextColour().blue, 255);
  OVMessage none(kOVTrackedMouseMovedMessage, nullptr);
  link.HandleMouseTrackerMouseMoved(nullptr, none);
  EXPECT_TRUE(log.ids.empty());  // no action from the mouse

  link.Action();
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kOVActionMessage});
}

}  // namespace
}  // namespace Orvane
