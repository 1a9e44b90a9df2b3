// The exposure slider overlay of the 3D preview.
#include "lvlib/app/ogl_exposure_slider.h"

#include <algorithm>
#include <cmath>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/format_float.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/bitmap_opengl_texture.h"

namespace {

// Fixed places: the plus button under the top end, the bottom group (minus, then close or the
// show button) 36 pixels above the bottom edge when expanded, 22 when collapsed.
constexpr int32_t kButtonSize = 16;
// Two 16-pixel buttons, minus at h - 36 and close at h - 20, with 4 pixels left below them.
constexpr int32_t kExpandedGroupHeight = 36;
// The show button is drawn 2 pixels below this line, at h - 20, where the hit test expects it.
constexpr int32_t kCollapsedGroupHeight = 22;
// Round buttons take a point within this distance of their centre.
constexpr float kRoundButtonRadius = 10.0f;

// OVRect takes top, left, bottom, right; this helper spares the callers that order.
Orvane::OVRect Rect(int32_t x, int32_t y, int32_t width, int32_t height) {
  return Orvane::OVRect{y, x, y + height, x + width};
}

// Right and bottom are excluded: a button at 4 with size 16 takes 4 to 19.
bool InRect(const Orvane::OVPoint& p, const Orvane::OVRect& r) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The radius of 10 exceeds half the side, 8, so the square limits the sides and the circle trims
// the corners. For the square at (4, 4) with centre (12, 12), the point (4, 12) is 8 away and
// hits, while (4, 4) is about 11.3 away and misses.
bool IsInRoundButton(const Orvane::OVPoint& p, const Orvane::OVRect& r) {
  if (!InRect(p, r)) return false;
  const float dx = static_cast<float>(p.x) - (r.left + r.right) / 2.0f;
  const float dy = static_cast<float>(p.y) - (r.top + r.bottom) / 2.0f;
  return std::sqrt(dx * dx + dy * dy) <= kRoundButtonRadius;
}

const char* FixedTooltip(LV2ExposureSliderPart part) {
  switch (part) {
    case kLV2ExposureSliderPlus:
      return "Increase exposure by 1/4 EV.";
    case kLV2ExposureSliderMinus:
      return "Decrease exposure by 1/4 EV.";
    case kLV2ExposureSliderClose:
      return "Click to hide the exposure slider.";
    case kLV2ExposureSliderShow:
      return "Click to show the exposure slider.";
    default:
      return "";
  }
}

// Compares actions rather than mouse buttons, so a changed binding is followed. An event without
// an action is refused even if the key has none either.
bool IsDefaultClick(const Orvane::OVMouseEvent& event) {
  LV2InputBindingManager* bindings = LV2InputBindingManager::Instance();
  const LV2InputAction action = bindings->ActionForMouseEvent(kLV2PreviewDomain, event);
  return action != kLV2NoInputAction && action == bindings->ActionForKey("3DPreviewDefaultClick");
}

}  // namespace

// The order must be that of the Texture values, which index textures_ when drawing.
const std::array<const char*, LV2OGLExposureSlider::kTextureCount>
    LV2OGLExposureSlider::kTextureNames = {
        "exposure_slider_toggle",        "exposure_slider_toggle_pressed",
        "exposure_slider_thumb",         "exposure_slider_top_end",
        "exposure_slider_bottom_end",    "exposure_slider_plus_unpressed",
        "exposure_slider_plus_pressed",  "exposure_slider_minus_unpressed",
        "exposure_slider_minus_pressed", "exposure_slider_close_unpressed",
        "exposure_slider_close_pressed",
};

LV2OGLExposureSlider::LV2OGLExposureSlider(apSeeViewGLWidget* canvas) : canvas_(canvas) {
  // The preview canvas of this system keeps no GL context of its own: the textures take their
  // bitmaps and are made once a context is given.
  for (int i = 0; i < kTextureCount; ++i) {
    textures_[i] = std::make_unique<Orvane::OVBitmapOpenGLTexture>();
    textures_[i]->SetupFromResource(nullptr, "", kTextureNames[i], 0, 1);
  }
  // Of the tracker only its release and moves are heard (ReceiveAMessage).
  ListenTo(&tracker_);
  // Both timers send the same message id; the sender tells them apart.
  ListenTo(&delayTimer_);
  ListenTo(&repeatTimer_);
}

// Timers and tracker are stopped first, so that none of them reports to a slider being destroyed.
LV2OGLExposureSlider::~LV2OGLExposureSlider() {
  delayTimer_.Stop();
  repeatTimer_.Stop();
  if (tracker_.AreYouTracking()) tracker_.StopTracking();
}

void LV2OGLExposureSlider::ReceiveAMessage(Orvane::OVMessenger* sender,
                                           Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  if (sender == &tracker_ && message.GetData()) {
    // Relies on the tracker sending a mouse event as the data of its messages.
    const auto& event = *static_cast<const Orvane::OVMouseEvent*>(message.GetData());
    if (id == Orvane::kOVTrackedMouseUpMessage)
      HandleMouseUp(event);
    else if (id == Orvane::kOVTrackedMouseMovedMessage)
      HandleTrackedMouseMove(event);
  } else if (id == Orvane::kOVTimerFiredMessage &&
             (sender == &delayTimer_ || sender == &repeatTimer_)) {
    HandleTimerFired(sender);
  }
}

int32_t LV2OGLExposureSlider::CanvasHeight() const { return canvas_ ? canvas_->GetHeight() : 0; }

// Pixels for one EV. The scale leaves out 66 pixels, 25 above and 41 below: at height 266 each
// half is 100 pixels long. The result is zero at height 66 and negative below it, so test it
// before dividing.
float LV2OGLExposureSlider::ScaleUnit(int32_t height) {
  return (static_cast<float>(height) - 66.0f) / 2.0f / kRangeEV;
}

// The y of EV 0, counted from the top: 125 at height 266. Brighter values lie above it, at smaller
// y.
float LV2OGLExposureSlider::ScaleCentre(int32_t height) {
  return (static_cast<float>(height) - 66.0f) / 2.0f + 25.0f;
}

float LV2OGLExposureSlider::GetExposureEV() const {
  if (!canvas_) return 0.0f;
  // An exposure of 1 gives 0 EV, 2 gives 1 and 0.5 gives -1.
  return static_cast<float>(std::log2(canvas_->GetLightExposure()));
}

// Keeps the thumb on the scale when the exposure lies beyond it. The tooltip uses the unclamped
// value.
float LV2OGLExposureSlider::ClampedEV() const {
  return std::clamp(GetExposureEV(), -kRangeEV, kRangeEV);
}

// At height 266 and 0 EV the top is 125 - 5, so the thumb takes y 120 to 129.
Orvane::OVRect LV2OGLExposureSlider::ThumbRect() const {
  const int32_t h = CanvasHeight();
  const float top = ScaleCentre(h) - ScaleUnit(h) * ClampedEV() - 5.0f;
  return Rect(9, static_cast<int32_t>(std::floor(top)), 12, 10);
}

// Fills rect on a hit and leaves it alone otherwise. The buttons are tried before the thumb, so
// they win where a low canvas makes them overlap: at height 50 and 0 EV the thumb starts at y 12,
// inside the plus button.
LV2ExposureSliderPart LV2OGLExposureSlider::HitTestPart(const Orvane::OVPoint& point,
                                                        Orvane::OVRect& rect) const {
  const int32_t h = CanvasHeight();
  if (expanded_) {
    const Orvane::OVRect plus = Rect(4, 4, kButtonSize, kButtonSize);
    const Orvane::OVRect minus = Rect(4, h - kExpandedGroupHeight, kButtonSize, kButtonSize);
    const Orvane::OVRect close = Rect(4, h - 20, kButtonSize, kButtonSize);
    const Orvane::OVRect thumb = ThumbRect();
    if (IsInRoundButton(point, plus)) {
      rect = plus;
      return kLV2ExposureSliderPlus;
    }
    if (IsInRoundButton(point, minus)) {
      rect = minus;
      return kLV2ExposureSliderMinus;
    }
    if (IsInRoundButton(point, close)) {
      rect = close;
      return kLV2ExposureSliderClose;
    }
    if (InRect(point, thumb)) {
      rect = thumb;
      return kLV2ExposureSliderThumb;
    }
    return kLV2ExposureSliderNone;
  }
  const Orvane::OVRect show = Rect(4, h - 20, kButtonSize, kButtonSize);
  if (InRect(point, show)) {
    rect = show;
    return kLV2ExposureSliderShow;
  }
  return kLV2ExposureSliderNone;
}

// Wider than the parts themselves: when expanded, (1, 1) is over the slider though HitTestPart
// finds nothing there. The strip between the end groups does not count, apart from the thumb.
bool LV2OGLExposureSlider::IsOverSlider(const Orvane::OVPoint& point) const {
  const int32_t h = CanvasHeight();
  if (!expanded_) return InRect(point, Rect(4, h - 20, kButtonSize, kButtonSize));
  return InRect(point, Rect(0, 0, 20, 20)) ||
         InRect(point, Rect(0, h - kExpandedGroupHeight, 20, kExpandedGroupHeight)) ||
         InRect(point, ThumbRect());
}

std::string LV2OGLExposureSlider::TooltipText(LV2ExposureSliderPart part) const {
  if (part == kLV2ExposureSliderThumb) return "EV = " + LV2FormatFloat(GetExposureEV(), 2);
  return FixedTooltip(part);
}

void LV2OGLExposureSlider::RedrawCanvas() {
  if (canvas_) canvas_->Redraw();
}

void LV2OGLExposureSlider::HideShownTooltip() {
  // The canvas is asked to hide a tooltip only if the slider has one recorded, so one shown by
  // others stays.
  if (tooltipPart_ != kLV2ExposureSliderNone && canvas_) canvas_->HideTooltip();
  tooltipPart_ = kLV2ExposureSliderNone;
}

void LV2OGLExposureSlider::Collapse() {
  expanded_ = 0;
  RedrawCanvas();
  HideShownTooltip();
}

bool LV2OGLExposureSlider::HandleMouseDown(const Orvane::OVMouseEvent& event) {
  if (!canvas_) return false;
  const bool over = IsOverSlider(event.localPosition);
  // Another kind of click over the slider presses nothing, yet is still reported as over it.
  if (!over || !IsDefaultClick(event)) return over;
  Orvane::OVRect rect;
  const LV2ExposureSliderPart part = HitTestPart(event.localPosition, rect);
  pressedPart_ = part;
  trackedPart_ = part;
  if (part == kLV2ExposureSliderNone) return over;
  if (part == kLV2ExposureSliderThumb) {
    dragCentre_ = rect.top + (rect.bottom - rect.top) / 2;
    // Keeps the thumb from jumping to the pointer. Grabbed at y 122 with its centre at 125, the
    // offset is 3, and a move to y 112 is then read as 115.
    dragOffset_ = dragCentre_ - event.localPosition.y;
    RedrawCanvas();
  } else {
    RedrawCanvas();
    if (part == kLV2ExposureSliderPlus || part == kLV2ExposureSliderMinus)
      delayTimer_.Start(kDelayMilliseconds, Orvane::kOVTimebaseMilliseconds, true);
  }
  // Hands the rest of the gesture to ReceiveAMessage, which hears the tracker's moves and release.
  tracker_.StartTracking(canvas_);
  return over;
}

void LV2OGLExposureSlider::HandleTimerFired(Orvane::OVMessenger* timer) {
  const bool stepping =
      pressedPart_ == kLV2ExposureSliderPlus || pressedPart_ == kLV2ExposureSliderMinus;
  // Ignores a firing that comes after the release, when no part is pressed any more.
  if (!stepping) return;
  if (timer == &delayTimer_) {
    // The first firing sends no step, it starts the repeats. A press shorter than the delay thus
    // gives the single step sent by HandleMouseUp.
    repeatTimer_.Start(kRepeatMilliseconds, Orvane::kOVTimebaseMilliseconds, false);
  } else if (repeatTimer_.IsRunning()) {
    // Minus sends kExposureSliderResetMessage, here as on release. The pointer's place is not
    // asked, so the steps go on while the button is held, even off it.
    SendAMessage(pressedPart_ == kLV2ExposureSliderPlus ? kExposureSliderChangedMessage
                                                        : kExposureSliderResetMessage,
                 nullptr);
  }
}

void LV2OGLExposureSlider::HandleTrackedMouseMove(const Orvane::OVMouseEvent& event) {
  Orvane::OVRect rect;
  trackedPart_ = HitTestPart(event.localPosition, rect);
  if (pressedPart_ == kLV2ExposureSliderThumb && canvas_) {
    const int32_t h = CanvasHeight();
    const float unit = ScaleUnit(h);
    // False at heights up to 66, where the division would fail or turn the direction round.
    if (unit > 0.0f) {
      // The reverse of ThumbRect. At height 266 a centre dragged to y 75 is 50 of the 100 pixels
      // above the middle, so the value is half of kRangeEV.
      float value =
          -(static_cast<float>(event.localPosition.y + dragOffset_) - ScaleCentre(h)) / unit;
      value = std::clamp(value, -kRangeEV, kRangeEV);
      // The pointer is to a local variable: a listener must copy the value during the call.
      SendAMessage(kExposureSliderDraggedMessage, &value);
    }
    // Comes after the message because place and text are read back from the canvas; the slider
    // stores no exposure of its own.
    canvas_->ShowTooltip(ThumbRect(), TooltipText(kLV2ExposureSliderThumb));
    tooltipPart_ = kLV2ExposureSliderThumb;
  } else if (pressedPart_ == kLV2ExposureSliderClose) {
    // Close alone is drawn by where the pointer is now, so it needs a redraw as the pointer moves
    // on and off it.
    RedrawCanvas();
  }
}

bool LV2OGLExposureSlider::HandleMouseUp(const Orvane::OVMouseEvent& event) {
  if (!canvas_) return false;
  const bool over = IsOverSlider(event.localPosition);
  if (over) {
    Orvane::OVRect rect;
    const LV2ExposureSliderPart part = HitTestPart(event.localPosition, rect);
    // Press and release must fall on the same part; sliding off before the release cancels the
    // click.
    if (part == pressedPart_) {
      switch (part) {
        case kLV2ExposureSliderPlus:
          SendAMessage(kExposureSliderChangedMessage, nullptr);
          break;
        case kLV2ExposureSliderMinus:
          SendAMessage(kExposureSliderResetMessage, nullptr);
          break;
        case kLV2ExposureSliderClose:
          Collapse();
          break;
        case kLV2ExposureSliderShow:
          // HitTestPart answers this part only while collapsed, so this expands the slider.
          expanded_ = expanded_ ? 0 : 1;
          HideShownTooltip();
          break;
        default:
          break;
      }
    }
  }
  // Cleared after the comparison above, which needs the pressed part, and before the redraw, which
  // must show the buttons released.
  pressedPart_ = kLV2ExposureSliderNone;
  trackedPart_ = kLV2ExposureSliderNone;
  RedrawCanvas();
  if (tracker_.AreYouTracking()) tracker_.StopTracking();
  delayTimer_.Stop();
  repeatTimer_.Stop();
  return over;
}

bool LV2OGLExposureSlider::HandleMouseHover(const Orvane::OVMouseEvent& event) {
  if (!canvas_) return false;
  const bool over = IsOverSlider(event.localPosition);
  if (!over) {
    HideShownTooltip();
    return false;
  }
  // Placed after the hiding above, so that a tooltip already up still goes when the pointer
  // leaves, even with the preference off.
  if (!LV2PreferencesManager::Instance()->GetPreferences().general_showSpecialTooltips) return over;
  Orvane::OVRect rect;
  const LV2ExposureSliderPart part = HitTestPart(event.localPosition, rect);
  if (part == kLV2ExposureSliderNone) {
    HideShownTooltip();
  } else if (part != tooltipPart_ && event.allButtons == 0) {
    // Reached when the part changes and no button is held, so the tooltip is not shown anew at
    // every move and a drag keeps its own text.
    canvas_->ShowTooltip(rect, TooltipText(part));
    tooltipPart_ = part;
  }
  return over;
}

bool LV2OGLExposureSlider::HandleMouseAway(const Orvane::OVMouseEvent& event) {
  if (!canvas_) return false;
  const bool over = IsOverSlider(event.localPosition);
  if (!over) HideShownTooltip();
  return over;
}

void LV2OGLExposureSlider::DrawScale(LV2OGLDrawList& list, float grey, float alpha) const {
  const int32_t h = CanvasHeight();
  const float unit = ScaleUnit(h);
  const float centre = ScaleCentre(h);
  // Each tick is a line with a shadow one pixel below, so closer ticks would run together.
  const bool ticks = unit > 3.5f;
  const auto addTicks = [&](float shift, const LV2OGLColour& colour) {
    if (!ticks) return;
    for (int k = 0; k < 16; ++k) {
      const float length = k % 4 == 0 ? 6.0f : 4.0f;
      const float fromTop = 25.0f + unit * k + shift;
      // Starts at h - 40 because the centre mark is two lines thick: the upper ticks begin (h -
      // 66) / 2 above its first line, the lower ones as far below its second.
      const float fromBottom = static_cast<float>(h) - 40.0f - unit * k + shift;
      list.AddLine(5.0f, fromTop, 5.0f + length, fromTop, colour);
      list.AddLine(5.0f, fromBottom, 5.0f + length, fromBottom, colour);
    }
  };
  const LV2OGLColour mark{grey, grey, grey, alpha};
  list.AddLine(5.0f, centre, 11.0f, centre, mark);
  list.AddLine(5.0f, centre + 1.0f, 11.0f, centre + 1.0f, mark);
  addTicks(0.0f, mark);
  const LV2OGLColour shadow{grey / 2.0f, grey / 2.0f, grey / 2.0f, alpha};
  // The centre mark has a shadow on both sides, unlike the ticks, which have one below.
  list.AddLine(5.0f, centre - 1.0f, 11.0f, centre - 1.0f, shadow);
  list.AddLine(5.0f, centre + 2.0f, 11.0f, centre + 2.0f, shadow);
  addTicks(1.0f, shadow);
}

LV2OGLDrawList LV2OGLExposureSlider::ComputeDrawing() const {
  LV2OGLDrawList list;
  if (!canvas_) return list;
  const int32_t w = canvas_->GetWidth();
  const int32_t h = canvas_->GetHeight();
  if (w < 1 || h < 1) return list;
  list.width = w;
  list.height = h;
  // With these bounds and negateY the list takes y downwards from the top, the same coordinates as
  // the hit tests.
  list.orthoBottom = -h;
  list.orthoTop = 0.0;
  list.negateY = true;
  const auto part = [&](Texture texture, float x, float y, float size, float grey, float alpha) {
    list.AddQuad(textures_[texture].get(), x, y, x + size, y + size,
                 LV2OGLColour{grey, grey, grey, alpha});
  };
  if (!expanded_) {
    const float group = static_cast<float>(h - kCollapsedGroupHeight);
    part(pressedPart_ == kLV2ExposureSliderShow ? kShowPressedTexture : kShowTexture, 4.0f,
         group + 2.0f, 16.0f, 0.8f, 1.0f);
    return list;
  }
  part(kTopEndTexture, 0.0f, 0.0f, 32.0f, 0.7f, 0.7f);
  part(pressedPart_ == kLV2ExposureSliderPlus ? kPlusPressedTexture : kPlusTexture, 4.0f, 4.0f,
       16.0f, 0.7f, 0.5f);
  list.AddQuad(nullptr, 0.0f, 20.0f, 5.0f, static_cast<float>(h - kExpandedGroupHeight),
               LV2OGLColour{0.7f, 0.7f, 0.7f, 0.7f});
  DrawScale(list, 0.7f, 0.7f);
  // The same place as ThumbRect but not rounded down, so picture and hit area may differ by a
  // fraction of a pixel.
  const float thumbTop = ScaleCentre(h) - (ScaleUnit(h) * ClampedEV() + 5.0f);
  part(kThumbTexture, 9.0f, thumbTop, 16.0f, 0.7f, 0.9f);
  const float group = static_cast<float>(h - kExpandedGroupHeight);
  part(kBottomEndTexture, 0.0f, group, 64.0f, 0.7f, 0.7f);
  part(pressedPart_ == kLV2ExposureSliderMinus ? kMinusPressedTexture : kMinusTexture, 4.0f, group,
       16.0f, 0.7f, 0.5f);
  // Plus and minus stay drawn as pressed while held, wherever the pointer is, whereas close looks
  // released once the pointer leaves it, as a release there would not collapse the slider.
  const bool closeDown =
      pressedPart_ == kLV2ExposureSliderClose && trackedPart_ == kLV2ExposureSliderClose;
  part(closeDown ? kClosePressedTexture : kCloseTexture, 4.0f, group + 16.0f, 16.0f, 0.7f, 0.5f);
  return list;
}

void LV2OGLExposureSlider::Draw() { LV2IssueOGLDrawList(ComputeDrawing()); }
