// Tests of the pane's event dispatch: listeners first, declared handlers only, keys, tabs,
// focus and tooltips.
#include "orvane/controls/pane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/controls/placard.h"
#include "orvane/core/message_ids.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using recording::RecordingPlatform;

// Marks mouse events handled when asked; records the ids it hears.
class Listener : public OVMessenger {
 public:
  // The id is recorded whether or not the listener claims the event, so the list shows everything
  // that was offered to it.
  void ReceiveAMessage(OVMessenger*, OVMessage& message) override {
    ids.push_back(message.GetMessageID());
    // The id is tested before the cast because other messages carry other data; the focus message,
    // for one, comes with null.
    if (handle && message.GetMessageID() == kOVMouseEventMessage)
      static_cast<OVMouseEvent*>(message.GetData())->handled = 1;
  }
  std::vector<uint32_t> ids;
  // Off at first, so the listener only observes until a test turns it on.
  bool handle = false;
};

// Overrides every handler but declares only MouseUp; records what runs.
class UpOnlyPane : public OVPane {
 public:
  UpOnlyPane(const OVRect& bounds, OVWindow& window) : OVPane(bounds, window, 0) {
    // Adds one bit to the pane's mask once the base is built; the MouseDown below stays undeclared
    // on purpose, so a "down" in the list would betray a wrong call.
    DeclareMouseHandlers(kMouseUpHandler);
  }
  void MouseDown(OVMouseEvent&) override { calls.push_back("down"); }
  void MouseUp(OVMouseEvent& e) override {
    calls.push_back("up");
    // HandleMouseEvent answers this flag, not whether a handler ran, so the "up" case needs it set
    // to get true.
    e.handled = 1;
  }
  // KeyDown answers true and KeyUp false, which lets the key test see that HandleKeyEvent passes
  // on the handler's own answer.
  bool KeyDown(OVKeyEvent&) override {
    calls.push_back("keydown");
    return true;
  }
  bool KeyUp(OVKeyEvent&) override {
    calls.push_back("keyup");
    return false;
  }
  std::vector<std::string> calls;
};

// Declares and uses mouse-down.
class DownPane : public OVPane {
 public:
  DownPane(const OVRect& bounds, OVWindow& window) : OVPane(bounds, window, 0) {
    DeclareMouseHandlers(kMouseDownHandler);
  }
  void MouseDown(OVMouseEvent& e) override {
    ++downs;
    e.handled = 1;
  }
  int downs = 0;
};

class OVPaneTest : public ::testing::Test {
 protected:
  OVMouseEvent Mouse(uint32_t kind) {
    OVMouseEvent e;
    e.kind = kind;
    return e;
  }
  // Comes before the window so that it is constructed first and outlives it.
  RecordingPlatform platform;
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
  OVRect bounds{0, 0, 50, 80};
};

TEST_F(OVPaneTest, AListenerThatHandlesTheEventKeepsTheHandlerFromRunning) {
  DownPane pane(bounds, window);
  EXPECT_EQ(pane.GetKindName(), "pane");
  Listener listener;
  listener.ListenTo(&pane);
  OVMouseEvent down = Mouse(OVMouseEvent::kButtonDown);
  EXPECT_TRUE(pane.HandleMouseEvent(down));
  // The listener heard the event but left it unhandled, so MouseDown ran once.
  EXPECT_EQ(pane.downs, 1);
  listener.handle = true;
  // A fresh event is needed: the first still has handled set, and would be answered true after the
  // listeners even if this listener did nothing.
  OVMouseEvent again = Mouse(OVMouseEvent::kButtonDown);
  EXPECT_TRUE(pane.HandleMouseEvent(again));
  // The true answer came from the listener's mark this time, so the count stays at 1.
  EXPECT_EQ(pane.downs, 1);
  EXPECT_EQ(listener.ids, (std::vector<uint32_t>{kOVMouseEventMessage, kOVMouseEventMessage}));
}

TEST_F(OVPaneTest, OnlyDeclaredHandlersAreCalled) {
  UpOnlyPane pane(bounds, window);
  struct Case {
    uint32_t kind;
    bool answer;
    std::vector<std::string> calls;
  };
  // Only the first row matches the declared bit. kNone is turned away before the mask is
  // consulted, and a kind of 6 is answered false without a call as well.
  const Case cases[] = {
      {OVMouseEvent::kButtonUp, true, {"up"}},
      {OVMouseEvent::kButtonDown, false, {}},  // overridden but not declared: not called
      {OVMouseEvent::kMoved, false, {}},
      {OVMouseEvent::kWheelMoved, false, {}},
      {OVMouseEvent::kDoubleClick, false, {}},
      {OVMouseEvent::kNone, false, {}},
      {6, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // One pane serves all the rows, so the "up" of the first would otherwise show up in the rows
    // after it.
    pane.calls.clear();
    OVMouseEvent e = Mouse(c.kind);
    EXPECT_EQ(pane.HandleMouseEvent(e), c.answer);
    EXPECT_EQ(pane.calls, c.calls);
  }
}

TEST_F(OVPaneTest, KeyEventsReachTheirHandlerByKindAfterTheListeners) {
  UpOnlyPane pane(bounds, window);
  Listener listener;
  listener.ListenTo(&pane);
  OVKeyEvent up;
  up.kind = OVKeyEvent::kKeyUp;
  EXPECT_FALSE(pane.HandleKeyEvent(up));
  OVKeyEvent down;
  down.kind = 1;
  EXPECT_TRUE(pane.HandleKeyEvent(down));
  // A default event has neither the key-down nor the key-up kind: listeners still hear it, but no
  // handler runs, hence three ids below against two calls.
  OVKeyEvent none;
  EXPECT_FALSE(pane.HandleKeyEvent(none));
  EXPECT_EQ(pane.calls, (std::vector<std::string>{"keyup", "keydown"}));
  EXPECT_EQ(listener.ids,
            (std::vector<uint32_t>{kOVKeyUpMessage, kOVKeyEventMessage, kOVKeyEventMessage}));
}

TEST_F(OVPaneTest, TabsFocusAndTooltip) {
  OVPane pane(bounds, window, 0);
  OVPane bare;
  OVKeyEvent tab;
  // Tabs are not accepted at first, so the tab key is left to navigation; accepting them turns the
  // answer to false.
  EXPECT_TRUE(pane.FilterKeyEventForNavigation(tab));
  pane.SetAcceptsTabs(1);
  EXPECT_TRUE(pane.GetAcceptsTabs());
  EXPECT_FALSE(pane.FilterKeyEventForNavigation(tab));
  bare.SetAcceptsTabs(1);  // without a platform control nothing keeps it
  EXPECT_FALSE(bare.GetAcceptsTabs());

  EXPECT_FALSE(pane.GetAcceptsFocus());
  pane.SetAcceptsFocus(1);
  EXPECT_TRUE(pane.GetAcceptsFocus());
  // The pane keeps its own flag, so the platform control is checked separately to show that the
  // value was forwarded too.
  EXPECT_TRUE(static_cast<RecordingPlatform::ControlImp*>(pane.GetImplementation())->acceptsFocus);

  Listener listener;
  listener.ListenTo(&pane);
  pane.GainedFocus();
  EXPECT_EQ(listener.ids, std::vector<uint32_t>{kOVFocusGainedMessage});

  // Drops the entries made so far, so that the comparison below covers the tooltip calls alone.
  platform.log.clear();
  pane.ShowTooltip(OVRect{1, 2, 3, 4}, "Zoom");
  EXPECT_EQ(pane.GetTooltip().GetText(), "Zoom");
  // The fourth value of the rectangle is its right edge.
  EXPECT_EQ(pane.GetTooltip().GetHotRect().right, 4);
  pane.HideTooltip();
  // ShowTooltip hides at once even though nothing was showing, then displays; the last entry comes
  // from HideTooltip. Storing the text and rectangle adds no entry.
  EXPECT_EQ(platform.log, (std::vector<std::string>{"Tooltip hide now", "Tooltip display control",
                                                    "Tooltip hide"}));
}

TEST_F(OVPaneTest, PlacardsAndPanesAreMadeFromTheirOwnPlatformObject) {
  OVPlacard placard(bounds, window, 1);
  EXPECT_EQ(placard.GetKindName(), "placard");
  EXPECT_TRUE(placard.IsSmall());
  EXPECT_EQ(placard.GetBounds().right, 80);
  OVPane plain(window);
  // This constructor only names the pane, so there is no platform control until a derived class
  // makes one.
  EXPECT_EQ(plain.GetImplementation(), nullptr);
  EXPECT_EQ(OVPlacard().GetKindName(), "base");
}

TEST(OVTooltip, StoringTextAndRectangleMakesNoPlatformCall) {
  RecordingPlatform platform;
  {
    // The inner block ends the tooltip's life before the final check, so the hide from its
    // destructor is already in the log.
    OVTooltip tooltip;
    tooltip.SetText("t");
    tooltip.SetHotRect(OVRect{0, 0, 5, 5});
    EXPECT_TRUE(platform.log.empty());
    // Declared after the tooltip and so destroyed before it; the tooltip's hide still follows and
    // is the last entry.
    OVWindow window(nullptr, OVWindow::kFloatingWindowType);
    tooltip.Display(window);
  }
  // Destroying a tooltip hides it first.
  EXPECT_EQ(platform.log, (std::vector<std::string>{"Tooltip display window", "Tooltip hide"}));
}

}  // namespace
}  // namespace Orvane
