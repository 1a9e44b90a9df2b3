// The in-canvas navigation pad: corner placement, collapse and expand, hit tests, presses,
// tracked drags and releases, tooltips and its drawing.
#include "lvlib/view3d/ogl_navigation_panel.h"

#include <string>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/bindings/input_action.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/view3d/navigation_manager.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/opengl_calls.h"

namespace {

// Runs the navigation pad as a small state machine fed by the canvas's mouse events and by its
// mouse tracker. Each canvas point is turned into a panel point and looked up in bitmaps, whose
// pixels decide whether it is inside and which region it hits. A press sends a movement command at
// the current speed and starts tracking; a release changes the speed, resets, or toggles the pad,
// then ends the press. Drawing is derived afresh from the same state: expanded or not, pressed
// region and speed. Textures need the canvas's GL context, so loading and destruction make it
// current first.
constexpr const char* kResourceFolder = "";
// The close button's colour in the hit map, beside the pad's own table.
constexpr Orvane::OVColour kCloseColour{0, 192, 0, 255};
// The toggle picture, the expanded background and the base quad are 256 pixels square.
constexpr float kPictureSize = 256.0f;

bool SameColour(const Orvane::OVColour& a, const Orvane::OVColour& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// A missing bitmap or a negative coordinate gives transparent black, which both inside tests read
// as outside. The sign is tested before the casts, as -1 would otherwise become a huge unsigned
// coordinate.
Orvane::OVColour PixelAt(const Orvane::OVBitmap* bitmap, const Orvane::OVPoint& point) {
  Orvane::OVColour colour{0, 0, 0, 0};
  if (bitmap && point.x >= 0 && point.y >= 0)
    bitmap->GetPixel(static_cast<uint32_t>(point.x), static_cast<uint32_t>(point.y), colour);
  return colour;
}

// Read from the preferences on each call, so a change takes effect at the next mouse move.
bool SpecialTooltipsOn() {
  return LV2PreferencesManager::Instance()->GetPreferences().general_showSpecialTooltips;
}

}  // namespace

LV2OGLNavigationPanel::LV2OGLNavigationPanel(apSeeViewGLWidget* canvas)
    : canvas_(canvas),
      hitMap_(std::make_unique<Orvane::OVBitmap>()),
      togglePicture_(std::make_unique<Orvane::OVBitmap>()),
      background_(std::make_unique<Orvane::OVBitmap>()) {
  // Both pictures are loaded before LoadTextures runs, because the released toggle texture is made
  // from togglePicture_. They are kept as members since the hit tests go on reading their pixels.
  hitMap_->LoadFromResource(kResourceFolder, "nav_panel_hit", true);
  togglePicture_->LoadFromResourceForOpenGL(kResourceFolder, "nav_panel_toggle_unpressed", false);
  speed_ = kNavSpeedNormalMessage;
  pressedId_ = pressOrigin_ = 0;
  expanded_ = false;
  LoadTextures();
  // From StartTracking until EndPress the tracker reports the drag and the release through these
  // two handlers, next to the calls the canvas makes itself.
  ListenTo(&tracker_, Orvane::kOVTrackedMouseUpMessage,
           Orvane::OVMessageRouter<LV2OGLNavigationPanel>(
               this, &LV2OGLNavigationPanel::HandleTrackedMouseUp));
  ListenTo(&tracker_, Orvane::kOVTrackedMouseMovedMessage,
           Orvane::OVMessageRouter<LV2OGLNavigationPanel>(
               this, &LV2OGLNavigationPanel::HandleTrackedMouseMoved));
}

LV2OGLNavigationPanel::~LV2OGLNavigationPanel() {
  // The speed textures' names belong to the canvas's context.
  if (canvas_) canvas_->MakeCurrent();
  // Emptied here, while the context made current above is still in place. The other textures are
  // members and are destroyed after this body ends.
  speedTextures_.clear();
}

void LV2OGLNavigationPanel::LoadTextures() {
  for (int i = 0; i < kLV2NavPadButtonCount; ++i)
    buttonRects_[i] = LV2NavPadButtonRect(kLV2NavPadButtons[i]);
  Orvane::OVRectSetXYWidthHeight(closeRect_, 156, 6, kLV2NavPadButtonSize, kLV2NavPadButtonSize);
  speedStrip_ = LV2NavPadSpeedStripRect();
  // The rectangles above are plain geometry and need no context. Everything below creates textures
  // or prepares the picture for one.
  if (!canvas_ || !canvas_->GetContext() || !canvas_->MakeCurrent()) return;
  Orvane::OVOpenGLContext* context = canvas_->GetContext();
  toggleTextures_[0].Setup(context, togglePicture_.get(), false, 0);
  toggleTextures_[1].SetupFromResource(context, kResourceFolder, "nav_panel_toggle_pressed", 0, 1);
  Orvane::OVBitmap pad;
  pad.LoadFromResourceForOpenGL(kResourceFolder, "nav_panel", false);
  background_->LoadFromResourceForOpenGL(kResourceFolder, "nav_panel_in_view_background", false);
  // Draw blends with source alpha, which expects colours not yet multiplied by their alpha.
  background_->UnpremultiplyAlpha();
  Orvane::OVRect whole;
  Orvane::OVRectSetXYWidthHeight(whole, 0, 0, static_cast<int32_t>(pad.GetWidth()),
                                 static_cast<int32_t>(pad.GetHeight()));
  // The pad is put onto the background at its top-left corner, so one texture shows both. The
  // combined bitmap stays in background_, where ContainsLocalPoint reads its alpha.
  background_->BlitIn(pad, whole, whole);
  backgroundTexture_.Setup(context, background_.get(), false, 0);
  // The second index is 0 for released and 1 for pressed, the same choice ComputeDrawing makes
  // from pressedId_.
  for (int p = 0; p < kLV2NavPadPictureCount; ++p)
    for (int pressed = 0; pressed < 2; ++pressed)
      buttonTextures_[p][pressed].SetupFromResource(context, kResourceFolder,
                                                    kLV2NavPadPictures[p][pressed], 0, 1);
  closeTextures_[0].SetupFromResource(context, kResourceFolder, "nav_panel_close_unpressed", 0, 1);
  closeTextures_[1].SetupFromResource(context, kResourceFolder, "nav_panel_close_pressed", 0, 1);
  // The speed ids are consecutive, so a texture's index is its speed minus the slowest.
  // ComputeDrawing depends on this order: slowest plus 2 is index 2, the third step.
  for (uint32_t speed = kNavSpeedSlowestMessage; speed <= kNavSpeedFastestMessage; ++speed) {
    auto texture = std::make_unique<Orvane::OVBitmapOpenGLTexture>();
    texture->SetupFromResource(context, kResourceFolder, LV2NavPadSpeedImageName(speed), 0, 1);
    speedTextures_.push_back(std::move(texture));
  }
}

int32_t LV2OGLNavigationPanel::CanvasWidth() const { return canvas_ ? canvas_->GetWidth() : 0; }

// Only x shifts, as both spaces start at the top edge. On a canvas 500 wide the panel begins at
// 320, so canvas point (330, 10) becomes (10, 10); points left of the panel get a negative x.
Orvane::OVPoint LV2OGLNavigationPanel::ToPanelPoint(const Orvane::OVPoint& canvasPoint) const {
  return Orvane::OVPoint(canvasPoint.x - (CanvasWidth() - kWidth), canvasPoint.y);
}

// The expanded pad takes any pixel that is not fully transparent, the collapsed toggle only fully
// opaque ones. A pixel of alpha 128 is thus inside the first and outside the second.
bool LV2OGLNavigationPanel::ContainsLocalPoint(const Orvane::OVPoint& point) const {
  if (expanded_) return PixelAt(background_.get(), point).alpha != 0;
  return PixelAt(togglePicture_.get(), point).alpha == 255;
}

// The toggle and the close button share one region id, so opening and closing go through the same
// press and release code. The close colour is tested first because the pad's own table does not
// hold it.
int LV2OGLNavigationPanel::HitTest(const Orvane::OVPoint& point) const {
  if (!expanded_) return PixelAt(togglePicture_.get(), point).alpha == 255 ? kToggleRegion : 0;
  const Orvane::OVColour colour = PixelAt(hitMap_.get(), point);
  if (SameColour(colour, kCloseColour)) return kToggleRegion;
  return LV2NavPadRegionForColour(colour);
}

void LV2OGLNavigationPanel::SendClickMove(const Orvane::OVPoint& point) {
  double dx = 0.0, dy = 0.0;
  LV2NavPadClickMoveVector(point, dx, dy);
  LV2NavigationManager::Instance()->ClickMove(speed_, dx, dy, canvas_);
}

// The press sends its movement command at once, while speed, reset and toggle wait for the
// release. The return value tells the canvas whether the point was on the panel, whatever the
// press did.
bool LV2OGLNavigationPanel::HandleMouseDown(const Orvane::OVMouseEvent& event) {
  const Orvane::OVPoint point = ToPanelPoint(event.localPosition);
  const bool inside = ContainsLocalPoint(point);
  // Other presses (a context click) are the panel's when on it, but do nothing.
  if (LV2InputBindingManager::Instance()->ActionForMouseEvent(kLV2PreviewDomain, event) !=
      kAction3DPreviewDefaultClick)
    return inside;
  const int id = HitTest(point);
  // pressedId_ is what is drawn pressed and may change during a drag; pressOrigin_ keeps where the
  // press began until EndPress.
  pressedId_ = pressOrigin_ = id;
  const LV2NavigationManager::MoveSender send = LV2NavigationManager::MoveSenderFor(id);
  if (send != nullptr && LV2NavPadButtonFor(id) != nullptr) {
    (LV2NavigationManager::Instance()->*send)(speed_, canvas_);
  } else if (id == kNavClickMoveMessage) {
    SendClickMove(point);
  } else if (id != kToggleRegion) {
    return inside;  // the toggle and close buttons are only drawn pressed
  }
  if (canvas_) {
    // Tracking lets the panel see the drag and the release even when the pointer leaves it, so
    // that the movement started above is stopped.
    canvas_->RequestRedraw();
    tracker_.StartTracking(canvas_);
  }
  return inside;
}

// Common end of both release paths. It does no harm to run it without a press: the ids are set to
// 0 again and the manager is told to stop.
void LV2OGLNavigationPanel::EndPress() {
  pressedId_ = pressOrigin_ = 0;
  if (canvas_) canvas_->RequestRedraw();
  tracker_.StopTracking();
  LV2NavigationManager::Instance()->Stop(canvas_);
}

// Speed and reset follow from the point of release alone. The toggle also needs pressedId_ to be
// the toggle still, so a press that began elsewhere does not flip the panel.
bool LV2OGLNavigationPanel::HandleMouseUp(const Orvane::OVMouseEvent& event) {
  const Orvane::OVPoint point = ToPanelPoint(event.localPosition);
  const bool inside = ContainsLocalPoint(point);
  if (inside) {
    const int id = HitTest(point);
    if (LV2NavPadIsSpeed(id)) {
      speed_ = static_cast<uint32_t>(id);
    } else if (const LV2NavigationManager::ResetSender reset =
                   LV2NavigationManager::ResetSenderFor(id)) {
      (LV2NavigationManager::Instance()->*reset)(canvas_);
    } else if (id == kToggleRegion && pressedId_ == kToggleRegion) {
      expanded_ = !expanded_;
      // The tip's text depends on the expanded state, so one showing for the old state is taken
      // down, and clearing the id lets the next move show the new text.
      if (lastTooltipId_ == kToggleRegion) {
        if (canvas_) canvas_->HideTooltip();
        lastTooltipId_ = 0;
      }
    }
  }
  // Reached for releases off the panel too. It clears pressedId_, so if the same release also
  // arrives through the tracker, the toggle is not flipped a second time.
  EndPress();
  return inside;
}

// A message without event data still ends the press, so tracking and movement cannot outlast the
// release.
void LV2OGLNavigationPanel::HandleTrackedMouseUp(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  const auto* event = static_cast<const Orvane::OVMouseEvent*>(message.GetData());
  if (event && HitTest(ToPanelPoint(event->localPosition)) == kToggleRegion &&
      pressedId_ == kToggleRegion) {
    expanded_ = !expanded_;
    if (lastTooltipId_ == kToggleRegion) {
      if (canvas_) canvas_->HideTooltip();
      lastTooltipId_ = 0;
    }
  }
  EndPress();
}

void LV2OGLNavigationPanel::HandleTrackedMouseMoved(Orvane::OVMessenger*,
                                                    Orvane::OVMessage& message) {
  const auto* event = static_cast<const Orvane::OVMouseEvent*>(message.GetData());
  if (!event) return;
  const Orvane::OVPoint point = ToPanelPoint(event->localPosition);
  // Over the click-move area each tracked move sends a new vector, so the movement follows the
  // pointer. Elsewhere the drag is treated like a plain move, which handles tooltips and the
  // pressed look of the toggle.
  if (HitTest(point) == kNavClickMoveMessage) {
    SendClickMove(point);
    pressedId_ = kNavClickMoveMessage;
    return;
  }
  HandleMouseMove(*event);
}

bool LV2OGLNavigationPanel::HandleMouseMove(const Orvane::OVMouseEvent& event) {
  const Orvane::OVPoint point = ToPanelPoint(event.localPosition);
  if (!ContainsLocalPoint(point)) {
    // Leaving the panel hides the tip once; with the id back at 0, further moves outside ask for
    // nothing.
    if (lastTooltipId_ != 0 && canvas_) canvas_->HideTooltip();
    lastTooltipId_ = 0;
    return false;
  }
  const bool tooltips = SpecialTooltipsOn();
  const int id = tooltips ? HitTest(point) : 0;
  if (tooltips && id != 0) {
    // A tip is requested only on entering another region with no button held. Repeated moves
    // inside the same region skip this, as lastTooltipId_ already holds it.
    if (id != lastTooltipId_ && event.allButtons == 0 && canvas_) {
      const int32_t width = CanvasWidth();
      Orvane::OVRect rect;
      Orvane::OVRectSetXYWidthHeight(rect, width - kWidth, 0, kWidth, kHeight);
      const char* text = LV2NavPadTooltip(id);
      if (id == kToggleRegion) {
        text = expanded_ ? kHideText : kShowText;
        // Collapsed, the tip belongs to the small button and not to the whole pad area: on a
        // canvas 500 wide its rectangle starts at x 458 and ends at 489.
        if (!expanded_) Orvane::OVRectSetXYWidthHeight(rect, width - 42, 10, 31, 31);
      }
      if (text) canvas_->ShowTooltip(rect, text);
    }
  } else if (tooltips && lastTooltipId_ != 0 && canvas_) {
    canvas_->HideTooltip();
  }
  lastTooltipId_ = id;
  // While a press on the toggle or close button lasts, it shows pressed only over the button.
  if (pressOrigin_ == kToggleRegion) {
    const int pressed = id == kToggleRegion ? kToggleRegion : 0;
    if (pressed != pressedId_) {
      pressedId_ = pressed;
      if (canvas_) canvas_->RequestRedraw();
    }
  }
  return true;
}

bool LV2OGLNavigationPanel::ContainsPoint(const Orvane::OVMouseEvent& event) {
  return ContainsLocalPoint(ToPanelPoint(event.localPosition));
}

// Builds the list without issuing GL calls. Later items lie over earlier ones: the base picture,
// then the buttons, the close button and the speed strip.
LV2OGLDrawList LV2OGLNavigationPanel::ComputeDrawing() {
  LV2OGLDrawList list;
  if (!canvas_) return list;
  const int32_t width = canvas_->GetWidth(), height = canvas_->GetHeight();
  if (width < 1 || height < 1) return list;
  list.width = width;
  list.height = height;
  list.orthoBottom = 0.0;
  list.orthoTop = height;
  const LV2OGLColour white;
  const float top = static_cast<float>(kHeight);
  Orvane::OVBitmapOpenGLTexture* base = expanded_                     ? &backgroundTexture_
                                        : pressedId_ == kToggleRegion ? &toggleTextures_[1]
                                                                      : &toggleTextures_[0];
  // The picture is larger than the panel, so the quad runs from y 195 down to -61 to keep its
  // pixels at their own size.
  list.AddQuad(base, 0.0f, top, kPictureSize, top - kPictureSize, white);
  if (!expanded_) return list;
  // Rectangles are stored with y downwards and flipped here: a top edge at 6 becomes 189.
  auto addRect = [&](Orvane::OVBitmapOpenGLTexture* texture, const Orvane::OVRect& r) {
    list.AddQuad(texture, static_cast<float>(r.left), top - static_cast<float>(r.top),
                 static_cast<float>(r.right), top - static_cast<float>(r.bottom), white);
  };
  for (int i = 0; i < kLV2NavPadButtonCount; ++i) {
    const LV2NavPadButton& button = kLV2NavPadButtons[i];
    addRect(&buttonTextures_[button.picture][button.id == pressedId_ ? 1 : 0], buttonRects_[i]);
  }
  addRect(&closeTextures_[pressedId_ == kToggleRegion ? 1 : 0], closeRect_);
  // Steps 2 to 5 for their speeds; the slowest, and any other value, shows step 1.
  const int speed = static_cast<int>(speed_);
  const size_t step =
      LV2NavPadIsSpeed(speed) ? static_cast<size_t>(speed_ - kNavSpeedSlowestMessage) : 0;
  // An index without a loaded texture passes null, so the list keeps its item for the strip even
  // when no speed textures were created.
  addRect(step < speedTextures_.size() ? speedTextures_[step].get() : nullptr, speedStrip_);
  return list;
}

void LV2OGLNavigationPanel::Draw() {
  const LV2OGLDrawList list = ComputeDrawing();
  if (list.width < 1 || list.height < 1) return;
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  // Covers the current colour and its kind, not the enable flags, which is why blending set below
  // outlives popAttrib.
  gl.pushAttrib(Orvane::kOVGLCurrentBit);
  gl.viewport(0, 0, list.width, list.height);
  gl.matrixMode(Orvane::kOVGLProjection);
  gl.pushMatrix();
  gl.loadIdentity();
  // One unit is one canvas pixel with y upwards, matching the list's coordinates.
  gl.ortho(0.0, list.width, 0.0, list.height, -100.0, 100.0);
  gl.matrixMode(Orvane::kOVGLModelView);
  gl.loadIdentity();
  // Moves the origin to the panel's lower-left corner. On a canvas of 500 by 400 that is (320,
  // 205), so panel height 195 meets the top edge at 400.
  gl.translated(list.width - kWidth, list.height - kHeight, 0.0);
  // Left enabled: the overlays drawn after the pad blend as well.
  gl.enable(Orvane::kOVGLBlend);
  gl.blendFunc(Orvane::kOVGLSrcAlpha, Orvane::kOVGLOneMinusSrcAlpha);
  LV2IssueOGLDrawItems(list.items, 1.0f);
  // The projection stack has to be selected again before popping, since the push was made on it;
  // the model-view mode is then chosen for the drawing that follows.
  gl.matrixMode(Orvane::kOVGLProjection);
  gl.popMatrix();
  gl.matrixMode(Orvane::kOVGLModelView);
  gl.popAttrib();
}
