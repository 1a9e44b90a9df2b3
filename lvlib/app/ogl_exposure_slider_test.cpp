// Tests of the exposure slider overlay on a 3D preview canvas 322 pixels high: its scale, parts,
// presses with their timers, thumb drags, tooltips and the figure it draws.
#include "lvlib/app/ogl_exposure_slider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/project.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/builtinnodes/camera_node.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/nodes/changer.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace {

// Keeps the ids of the slider's messages and the dragged values.
class SliderLog : public Orvane::OVMessenger {
 public:
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    ids.push_back(message.GetMessageID());
    if (message.GetMessageID() == kExposureSliderDraggedMessage)
      dragged.push_back(*static_cast<const float*>(message.GetData()));
  }
  int Count(uint32_t id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
  std::vector<uint32_t> ids;
  std::vector<float> dragged;
};

class ExposureSliderTest : public ::testing::Test {
 protected:
  ExposureSliderTest() {
    // Other tests turn the special tooltips off and leave them so; these expect them on.
    LV2PreferencesManager::Instance()->GetPreferences().general_showSpecialTooltips = true;
    LV2InputBindingManager::Instance()->AddDefaultBindings();
    canvas.CreateImplementation();
    canvas.SetBounds(Orvane::OVRect{0, 0, 322, 400});
    // A canvas looks through nothing without a project.
    canvas.SetUpForProject(&project, nullptr, nullptr);
    canvas.LookThroughCamera(&camera);
    log.ListenTo(&slider);
  }
  ~ExposureSliderTest() override {
    LV2PreferencesManager::Instance()->GetPreferences().general_showSpecialTooltips = true;
  }
  static Orvane::OVMouseEvent At(int32_t x, int32_t y, uint32_t button = 1) {
    Orvane::OVMouseEvent event;
    event.button = button;
    event.allButtons = button;
    event.localPosition = Orvane::OVPoint(x, y);
    return event;
  }
  void SetExposure(double exposure) {
    camera.SetParam("light_exposure", exposure, nxWhoSystem, false);
    ASSERT_EQ(canvas.GetLightExposure(), static_cast<float>(exposure));
  }
  static Orvane::OVMouseEvent HoverAt(int32_t x, int32_t y) { return At(x, y, 0); }
  void Expand() {
    slider.HandleMouseDown(At(10, 310));
    slider.HandleMouseUp(At(10, 310));
    ASSERT_TRUE(slider.IsExpanded());
  }
  int TooltipsShown() const {
    return static_cast<int>(
        std::count(platform.log.begin(), platform.log.end(), "Tooltip display control"));
  }

  Orvane::recording::RecordingPlatform platform;
  Orvane::OVWindow window{nullptr, Orvane::OVWindow::kFloatingWindowType};
  apProject project;
  apSeeViewGLWidget canvas{window};
  apCameraNode camera;
  LV2OGLExposureSlider slider{&canvas};
  SliderLog log;
};

TEST_F(ExposureSliderTest, TheScaleOfA322HighCanvasHasEightPixelsPerEVAndItsCentreAt153) {
  EXPECT_EQ(LV2OGLExposureSlider::ScaleUnit(322), 8.0f);
  EXPECT_EQ(LV2OGLExposureSlider::ScaleCentre(322), 153.0f);
  Expand();
  struct Case {
    double exposure;
    float thumbTop;
  };
  const Case kCases[] = {
      {1.0, 148.0f}, {4.0, 132.0f}, {std::pow(2.0, 20), 20.0f}, {std::pow(2.0, -30), 276.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.exposure);
    SetExposure(c.exposure);
    const LV2OGLDrawList list = slider.ComputeDrawing();
    const auto thumb = std::find_if(list.items.begin(), list.items.end(), [&](const auto& item) {
      return item.texture == slider.GetTexture(LV2OGLExposureSlider::kThumbTexture);
    });
    ASSERT_NE(thumb, list.items.end());
    // The drawn thumb is 16 high; the part that takes presses 10, centred on the value.
    EXPECT_EQ(thumb->y0, c.thumbTop);
    EXPECT_EQ(thumb->x0, 9.0f);
    Orvane::OVRect rect;
    EXPECT_EQ(slider.HitTestPart(Orvane::OVPoint(12, static_cast<int32_t>(c.thumbTop) + 5), rect),
              kLV2ExposureSliderThumb);
    EXPECT_EQ(rect.top, static_cast<int32_t>(c.thumbTop));
    EXPECT_EQ(rect.bottom - rect.top, 10);
  }
}

TEST_F(ExposureSliderTest, PartsAreFoundByRoundButtonsAndTheThumbOnlyWhileExpanded) {
  struct Case {
    int32_t x, y;
    LV2ExposureSliderPart collapsed, expanded;
    bool overCollapsed, overExpanded;
  };
  const Case kCases[] = {
      {12, 12, kLV2ExposureSliderNone, kLV2ExposureSliderPlus, false, true},
      // A corner of plus's square lies outside its circle, yet over the slider.
      {4, 4, kLV2ExposureSliderNone, kLV2ExposureSliderNone, false, true},
      {12, 294, kLV2ExposureSliderNone, kLV2ExposureSliderMinus, false, true},
      {12, 310, kLV2ExposureSliderShow, kLV2ExposureSliderClose, true, true},
      {4, 302, kLV2ExposureSliderShow, kLV2ExposureSliderNone, true, true},
      {15, 153, kLV2ExposureSliderNone, kLV2ExposureSliderThumb, false, true},
      {15, 170, kLV2ExposureSliderNone, kLV2ExposureSliderNone, false, false},
      {100, 310, kLV2ExposureSliderNone, kLV2ExposureSliderNone, false, false},
  };
  for (int expanded = 0; expanded < 2; ++expanded) {
    if (expanded) Expand();
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " expanded " +
                   std::to_string(expanded));
      Orvane::OVRect rect;
      const Orvane::OVPoint p(c.x, c.y);
      EXPECT_EQ(slider.HitTestPart(p, rect), expanded ? c.expanded : c.collapsed);
      EXPECT_EQ(slider.IsOverSlider(p), expanded ? c.overExpanded : c.overCollapsed);
    }
  }
  // The close button collapses it again.
  slider.HandleMouseDown(At(12, 310));
  slider.HandleMouseUp(At(12, 310));
  EXPECT_FALSE(slider.IsExpanded());
}

TEST_F(ExposureSliderTest, AQuickClickStepsOnceAndAHeldPressRepeatsByItsTimers) {
  Expand();
  log.ids.clear();
  // A quick click on plus: one increase.
  EXPECT_TRUE(slider.HandleMouseDown(At(12, 12)));
  EXPECT_TRUE(slider.GetDelayTimer().IsRunning());
  EXPECT_EQ(slider.GetDelayTimer().GetInterval(), 300u);
  EXPECT_TRUE(slider.GetDelayTimer().IsOnce());
  slider.HandleMouseUp(At(12, 12));
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kExposureSliderChangedMessage});
  EXPECT_FALSE(slider.GetDelayTimer().IsRunning());
  EXPECT_EQ(slider.GetPressedPart(), kLV2ExposureSliderNone);

  // Held on minus: after the delay, one decrease per repeat; the release over minus adds one.
  log.ids.clear();
  slider.HandleMouseDown(At(12, 294));
  slider.GetDelayTimer().Fired();
  ASSERT_TRUE(slider.GetRepeatTimer().IsRunning());
  EXPECT_EQ(slider.GetRepeatTimer().GetInterval(), 100u);
  EXPECT_FALSE(slider.GetRepeatTimer().IsOnce());
  EXPECT_TRUE(log.ids.empty());
  for (int i = 0; i < 3; ++i) slider.GetRepeatTimer().Fired();
  EXPECT_EQ(log.Count(kExposureSliderResetMessage), 3);
  // The release comes through the tracker.
  Orvane::OVMouseEvent up = At(12, 294);
  slider.GetMouseTracker().MouseUp(up);
  EXPECT_EQ(log.Count(kExposureSliderResetMessage), 4);
  EXPECT_EQ(log.Count(kExposureSliderChangedMessage), 0);
  EXPECT_FALSE(slider.GetRepeatTimer().IsRunning());
  EXPECT_FALSE(slider.GetMouseTracker().AreYouTracking());

  // Released off the button: no step.
  log.ids.clear();
  slider.HandleMouseDown(At(12, 12));
  slider.HandleMouseUp(At(200, 12));
  EXPECT_TRUE(log.ids.empty());
  // A press that is not the default click does nothing, yet answers that it is over the slider.
  EXPECT_TRUE(slider.HandleMouseDown(At(12, 12, 2)));
  EXPECT_EQ(slider.GetPressedPart(), kLV2ExposureSliderNone);
  EXPECT_FALSE(slider.GetDelayTimer().IsRunning());
}

TEST_F(ExposureSliderTest, DraggingTheThumbSendsClampedValuesAndShowsTheValue) {
  Expand();
  // Grabbed 3 pixels below the centre of the 0 EV thumb.
  slider.HandleMouseDown(At(12, 156));
  ASSERT_EQ(slider.GetPressedPart(), kLV2ExposureSliderThumb);
  const int32_t moves[] = {140, 2000, -2000};
  for (int32_t y : moves) {
    Orvane::OVMouseEvent move = At(12, y);
    slider.GetMouseTracker().MouseMoved(move);
  }
  ASSERT_EQ(log.dragged.size(), 3u);
  EXPECT_FLOAT_EQ(log.dragged[0], 2.0f);
  EXPECT_FLOAT_EQ(log.dragged[1], -16.0f);
  EXPECT_FLOAT_EQ(log.dragged[2], 16.0f);
  EXPECT_EQ(canvas.GetTooltip().GetText(), "EV = 0");
  slider.HandleMouseUp(At(12, 140));
  EXPECT_EQ(slider.GetPressedPart(), kLV2ExposureSliderNone);
  EXPECT_EQ(log.Count(kExposureSliderChangedMessage), 0);
}

TEST_F(ExposureSliderTest, HoverTooltipsNameThePartAndTheCutValue) {
  SetExposure(3.0);
  EXPECT_EQ(slider.TooltipText(kLV2ExposureSliderThumb), "EV = 1.58");
  slider.HandleMouseHover(HoverAt(10, 310));
  EXPECT_EQ(canvas.GetTooltip().GetText(), "Click to show the exposure slider.");
  Expand();
  const int32_t thumbY = 153 - static_cast<int32_t>(8 * std::log2(3.0));
  struct Case {
    int32_t x, y;
    std::string text;
  };
  const Case kCases[] = {{12, 12, "Increase exposure by 1/4 EV."},
                         {12, 294, "Decrease exposure by 1/4 EV."},
                         {12, 310, "Click to hide the exposure slider."},
                         {12, thumbY, "EV = 1.58"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(slider.HandleMouseHover(HoverAt(c.x, c.y)));
    EXPECT_EQ(canvas.GetTooltip().GetText(), c.text);
  }
  // The same part again shows nothing new; a held button shows nothing.
  const int shown = TooltipsShown();
  slider.HandleMouseHover(HoverAt(13, thumbY));
  slider.HandleMouseHover(At(12, 12));
  EXPECT_EQ(TooltipsShown(), shown);
  // Leaving the canvas over the slider keeps the tooltip; elsewhere it goes.
  EXPECT_TRUE(slider.HandleMouseAway(HoverAt(12, 12)));
  EXPECT_EQ(slider.GetTooltipPart(), kLV2ExposureSliderThumb);
  EXPECT_FALSE(slider.HandleMouseAway(HoverAt(200, 12)));
  EXPECT_EQ(slider.GetTooltipPart(), kLV2ExposureSliderNone);
  // Off the slider the tooltip goes too.
  slider.HandleMouseHover(HoverAt(12, 12));
  EXPECT_EQ(slider.GetTooltipPart(), kLV2ExposureSliderPlus);
  const int hidden =
      static_cast<int>(std::count(platform.log.begin(), platform.log.end(), "Tooltip hide"));
  EXPECT_FALSE(slider.HandleMouseHover(HoverAt(200, 200)));
  EXPECT_EQ(slider.GetTooltipPart(), kLV2ExposureSliderNone);
  EXPECT_EQ(std::count(platform.log.begin(), platform.log.end(), "Tooltip hide"), hidden + 1);
}

TEST_F(ExposureSliderTest, WithSpecialTooltipsOffHoveringShowsNothingButPressesWork) {
  LV2PreferencesManager::Instance()->GetPreferences().general_showSpecialTooltips = false;
  EXPECT_TRUE(slider.HandleMouseHover(HoverAt(10, 310)));
  EXPECT_EQ(TooltipsShown(), 0);
  Expand();
  slider.HandleMouseHover(HoverAt(12, 12));
  EXPECT_EQ(TooltipsShown(), 0);
  slider.HandleMouseDown(At(12, 12));
  slider.HandleMouseUp(At(12, 12));
  EXPECT_EQ(log.Count(kExposureSliderChangedMessage), 1);
}

TEST_F(ExposureSliderTest, DrawsTheCollapsedButtonOrTheWholeScaleInOrder) {
  LV2OGLDrawList list = slider.ComputeDrawing();
  EXPECT_TRUE(list.negateY);
  EXPECT_EQ(list.orthoBottom, -322.0);
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_EQ(list.items[0].texture, slider.GetTexture(LV2OGLExposureSlider::kShowTexture));
  EXPECT_EQ(list.items[0].y0, 302.0f);
  EXPECT_EQ(list.items[0].colour.r, 0.8f);
  slider.HandleMouseDown(At(10, 310));
  EXPECT_EQ(slider.ComputeDrawing().items[0].texture,
            slider.GetTexture(LV2OGLExposureSlider::kShowPressedTexture));
  slider.HandleMouseUp(At(10, 310));

  list = slider.ComputeDrawing();
  // Top end, plus, track, 4 centre lines and 2 x 2 x 16 ticks, thumb, bottom end, minus, close.
  ASSERT_EQ(list.items.size(), 3u + 4u + 64u + 4u);
  EXPECT_EQ(list.items[0].texture, slider.GetTexture(LV2OGLExposureSlider::kTopEndTexture));
  EXPECT_EQ(list.items[1].texture, slider.GetTexture(LV2OGLExposureSlider::kPlusTexture));
  EXPECT_EQ(list.items[2].texture, nullptr);
  EXPECT_EQ(list.items[2].y0, 20.0f);
  EXPECT_EQ(list.items[2].y1, 286.0f);
  // The first mark lines at the centre, the first tick at 25, 6 long; the second 4 long.
  EXPECT_EQ(list.items[3].y0, 153.0f);
  EXPECT_EQ(list.items[4].y0, 154.0f);
  EXPECT_EQ(list.items[5].y0, 25.0f);
  EXPECT_EQ(list.items[5].x1, 11.0f);
  EXPECT_EQ(list.items[6].y0, 282.0f);
  EXPECT_EQ(list.items[7].y0, 33.0f);
  EXPECT_EQ(list.items[7].x1, 9.0f);
  // The shadow half as bright, one pixel lower.
  EXPECT_EQ(list.items[37].y0, 152.0f);
  EXPECT_EQ(list.items[37].colour.r, 0.35f);
  EXPECT_EQ(list.items[39].y0, 26.0f);
  const std::vector<LV2OGLDrawItem> tail(list.items.end() - 4, list.items.end());
  EXPECT_EQ(tail[0].texture, slider.GetTexture(LV2OGLExposureSlider::kThumbTexture));
  EXPECT_EQ(tail[1].texture, slider.GetTexture(LV2OGLExposureSlider::kBottomEndTexture));
  EXPECT_EQ(tail[2].texture, slider.GetTexture(LV2OGLExposureSlider::kMinusTexture));
  EXPECT_EQ(tail[3].texture, slider.GetTexture(LV2OGLExposureSlider::kCloseTexture));
  EXPECT_EQ(tail[3].y0, 302.0f);

  // The close button shows pressed only while the pointer stays on it.
  slider.HandleMouseDown(At(12, 310));
  EXPECT_EQ(slider.ComputeDrawing().items.back().texture,
            slider.GetTexture(LV2OGLExposureSlider::kClosePressedTexture));
  Orvane::OVMouseEvent away = At(200, 310);
  slider.GetMouseTracker().MouseMoved(away);
  EXPECT_EQ(slider.ComputeDrawing().items.back().texture,
            slider.GetTexture(LV2OGLExposureSlider::kCloseTexture));
  slider.GetMouseTracker().MouseUp(away);
  EXPECT_TRUE(slider.IsExpanded());

  // A unit of 3.5 pixels per EV or less: only the centre marks.
  canvas.SetBounds(Orvane::OVRect{0, 0, 178, 400});
  EXPECT_EQ(slider.ComputeDrawing().items.size(), 3u + 4u + 4u);
  // Above it (4 pixels at 194 high) the ticks are back.
  canvas.SetBounds(Orvane::OVRect{0, 0, 194, 400});
  EXPECT_EQ(slider.ComputeDrawing().items.size(), 3u + 4u + 64u + 4u);
}

}  // namespace
