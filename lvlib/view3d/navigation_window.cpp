// The navigation pad's tables and the navigation window with its panel: hit testing through the
// hit map, button pictures, speed steps, presses, tracked drags, releases and tooltips.
#include "lvlib/view3d/navigation_window.h"

#include <algorithm>
#include <cmath>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/view3d/navigation_manager.h"
#include "orvane/controls/tooltip.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"

// Turns mouse events on a picture pad into navigation messages. The pixel under the pointer in a
// hit map gives a colour, this table turns the colour into a region id, and that id selects the
// manager's sender, the button picture and the tooltip. A press on a button or the disc sends a
// movement and starts tracking; the release redraws the button and sends the stop. Speeds and
// resets act on release, and the chosen speed goes with later movements. Drawing is done in an
// in-memory picture that the canvas shows after a flush, and the window creates the panel in
// Setup.
const LV2NavPadRegion kLV2NavPadRegions[kLV2NavPadRegionCount] = {
    {{0, 0, 0, 255}, 0, nullptr},
    {{16, 255, 0, 255}, kNavMoveForwardMessage, "Move forward"},
    {{32, 255, 0, 255}, kNavMoveBackwardMessage, "Move backward"},
    {{48, 255, 0, 255}, kNavMoveLeftMessage, "Move left"},
    {{64, 0, 0, 255}, kNavMoveRightMessage, "Move right"},
    {{80, 0, 0, 255}, kNavRotateLeftMessage, "Rotate left"},
    {{96, 0, 0, 255}, kNavRotateRightMessage, "Rotate right"},
    {{224, 0, 0, 255}, kNavTiltUpMessage, "Tilt up"},
    {{208, 0, 0, 255}, kNavTiltDownMessage, "Tilt down"},
    {{144, 0, 0, 255}, kNavZoomInMessage, "Zoom in"},
    {{160, 0, 0, 255}, kNavZoomOutMessage, "Zoom out"},
    {{176, 0, 0, 255}, kNavMoveUpMessage, "Move up"},
    {{192, 0, 0, 255}, kNavMoveDownMessage, "Move down"},
    {{112, 0, 0, 255}, kNavBankLeftMessage, "Bank left"},
    {{128, 0, 0, 255}, kNavBankRightMessage, "Bank right"},
    {{0, 96, 0, 255}, kNavClickMoveMessage, "Click or click and drag to move"},
    {{0, 16, 255, 255}, kNavSpeedSlowestMessage, "Move slowest"},
    {{0, 32, 255, 255}, kNavSpeedSlowerMessage, "Move slower"},
    {{0, 48, 255, 255}, kNavSpeedNormalMessage, "Move normally"},
    {{0, 64, 0, 255}, kNavSpeedFasterMessage, "Move faster"},
    {{0, 80, 0, 255}, kNavSpeedFastestMessage, "Move fastest"},
    {{0, 112, 0, 255}, kNavResetBankMessage, "Click to reset the bank value (0 degrees)."},
    {{0, 128, 0, 255}, kNavResetRotationMessage, "Click to reset the rotation value (0 degrees)."},
    {{0, 144, 0, 255}, kNavResetZoomMessage, "Click to reset the zoom value."},
    {{0, 160, 0, 255}, kNavResetAltitudeMessage, "Click to reset the altitude (1000m)."},
    {{0, 176, 0, 255}, kNavResetTiltMessage, "Click to reset the tilt value (0 degrees)."},
};

// Column 0 is the released picture and column 1 the pressed one. The buttons refer to rows by
// number, so moving a row means renumbering the button table.
const char* const kLV2NavPadPictures[kLV2NavPadPictureCount][2] = {
    {"nav_panel_tri_up_unpressed", "nav_panel_tri_up_pressed"},
    {"nav_panel_tri_down_unpressed", "nav_panel_tri_down_pressed"},
    {"nav_panel_tri_left_unpressed", "nav_panel_tri_left_pressed"},
    {"nav_panel_tri_right_unpressed", "nav_panel_tri_right_pressed"},
    {"nav_panel_left_unpressed", "nav_panel_left_pressed"},
    {"nav_panel_right_unpressed", "nav_panel_right_pressed"},
    {"nav_panel_up_unpressed", "nav_panel_up_pressed"},
    {"nav_panel_down_unpressed", "nav_panel_down_pressed"},
    {"nav_panel_plus_unpressed", "nav_panel_plus_pressed"},
    {"nav_panel_minus_unpressed", "nav_panel_minus_pressed"},
};

// Bank left and right share the rotate pictures, move up and down the zoom ones.
const LV2NavPadButton kLV2NavPadButtons[kLV2NavPadButtonCount] = {
    {kNavMoveForwardMessage, 0, 80, 32}, {kNavMoveBackwardMessage, 1, 80, 131},
    {kNavMoveLeftMessage, 2, 32, 80},    {kNavMoveRightMessage, 3, 130, 80},
    {kNavRotateLeftMessage, 4, 144, 36}, {kNavRotateRightMessage, 5, 158, 79},
    {kNavTiltUpMessage, 6, 17, 36},      {kNavTiltDownMessage, 7, 3, 79},
    {kNavZoomInMessage, 8, 143, 128},    {kNavZoomOutMessage, 9, 106, 154},
    {kNavMoveUpMessage, 8, 19, 128},     {kNavMoveDownMessage, 9, 55, 154},
    {kNavBankLeftMessage, 4, 58, 6},     {kNavBankRightMessage, 5, 103, 6},
};

namespace {

constexpr const char* kResourceFolder = "";  // the default resource folder
// The size given to the window's content and the area in which the tooltip is active.
constexpr int32_t kPanelWidth = 180;
constexpr int32_t kPanelHeight = 195;
// Indices of a button's pictures in its list.
constexpr int32_t kPressedIndex = 1;
// Images are stored and fetched by the same two numbers, so LoadButtonImages and the drawing
// methods must agree on them.
constexpr int32_t kReleasedIndex = 2;

// The result also indexes buttonRects_, which is filled in the same order. Regions without a
// picture of their own, such as the disc, speeds and resets, give -1.
int IndexOfButton(int id) {
  for (int i = 0; i < kLV2NavPadButtonCount; ++i)
    if (kLV2NavPadButtons[i].id == id) return i;
  return -1;
}

Orvane::OVRect WholeRect(const Orvane::OVBitmap& bitmap) {
  Orvane::OVRect rect;
  Orvane::OVRectSetXYWidthHeight(rect, 0, 0, static_cast<int32_t>(bitmap.GetWidth()),
                                 static_cast<int32_t>(bitmap.GetHeight()));
  return rect;
}

// Reads the preference afresh on each call, so a change takes effect at the next mouse move.
bool SpecialTooltipsOn() {
  return LV2PreferencesManager::Instance()->GetPreferences().general_showSpecialTooltips;
}

}  // namespace

// All four channels must match exactly: {0, 96, 0, 255} is the click-move disc, while {0, 97, 0,
// 255} is nothing. A hit map that has been smoothed or rescaled would therefore lose regions along
// their edges.
int LV2NavPadRegionForColour(const Orvane::OVColour& c) {
  for (const LV2NavPadRegion& region : kLV2NavPadRegions) {
    const Orvane::OVColour& r = region.colour;
    if (r.red == c.red && r.green == c.green && r.blue == c.blue && r.alpha == c.alpha)
      return region.id;
  }
  // An unknown colour gives the same id as the black background, so callers treat both as no
  // region.
  return 0;
}

// Gives null for the background and for ids with no region, such as the two drag moves.
const char* LV2NavPadTooltip(int id) {
  if (id == 0) return nullptr;
  for (const LV2NavPadRegion& region : kLV2NavPadRegions)
    if (region.id == id) return region.tooltip;
  return nullptr;
}

// Points into the static table, so the caller may keep the pointer and must not delete it.
const LV2NavPadButton* LV2NavPadButtonFor(int id) {
  const int i = IndexOfButton(id);
  return i < 0 ? nullptr : &kLV2NavPadButtons[i];
}

Orvane::OVRect LV2NavPadButtonRect(const LV2NavPadButton& button) {
  Orvane::OVRect rect;
  Orvane::OVRectSetXYWidthHeight(rect, button.x, button.y, kLV2NavPadButtonSize,
                                 kLV2NavPadButtonSize);
  return rect;
}

// Names what has to be repaired once a button's rectangle has been redrawn. DrawButton follows
// this for the neighbour as well: move backward leads to zoom out, which leads to the speed strip.
// A new entry must not close a loop, or that recursion would never end.
LV2NavPadRedraw LV2NavPadRedrawAfter(int id) {
  LV2NavPadRedraw redraw;
  switch (id) {
    case kNavMoveRightMessage:
      redraw.neighbour = kNavRotateRightMessage;
      break;
    case kNavMoveBackwardMessage:
      redraw.neighbour = kNavZoomOutMessage;
      break;
    case kNavBankLeftMessage:
      redraw.neighbour = kNavMoveForwardMessage;
      break;
    case kNavTiltDownMessage:
      redraw.neighbour = kNavMoveLeftMessage;
      break;
    // Both buttons start at y 154 and reach down into the strip, which starts at y 183.
    case kNavZoomOutMessage:
    case kNavMoveDownMessage:
      redraw.speedStrip = true;
      break;
    default:
      break;
  }
  return redraw;
}

Orvane::OVRect LV2NavPadSpeedStripRect() {
  Orvane::OVRect rect;
  Orvane::OVRectSetXYWidthHeight(rect, 44, 183, 128, 16);
  return rect;
}

// Depends on the speed ids being consecutive, with the slowest first and the fastest last.
bool LV2NavPadIsSpeed(int id) {
  return id >= static_cast<int>(kNavSpeedSlowestMessage) &&
         id <= static_cast<int>(kNavSpeedFastestMessage);
}

// Speed 10088 gives 10088 - 10086 + 1 = 3, so nav_panel_speed_3. A value outside the range falls
// back to step 1, so the name is always one of five.
std::string LV2NavPadSpeedImageName(uint32_t speed) {
  const int id = static_cast<int>(speed);
  const int step = LV2NavPadIsSpeed(id) ? id - static_cast<int>(kNavSpeedSlowestMessage) + 1 : 1;
  return "nav_panel_speed_" + std::to_string(step);
}

void LV2NavPadClickMoveVector(const Orvane::OVPoint& point, double& dx, double& dy) {
  const double x = point.x - kLV2NavPadDiscCentreX;
  const double y = kLV2NavPadDiscCentreY - point.y;  // up positive
  const double d = std::sqrt(x * x + y * y);
  // The dead zone around the centre also catches d = 0, which the divisions below could not take.
  if (d <= kLV2NavPadDiscInnerRadius) {
    dx = dy = 0.0;
    return;
  }
  // Already 8/34 just outside the inner circle, full length from 34 pixels out.
  const double scale = std::min(1.0, d / (kLV2NavPadDiscOuterRadius - kLV2NavPadDiscInnerRadius));
  // Dividing by d leaves a unit direction, so the scale alone sets the length.
  dx = x / d * scale;
  dy = y / d * scale;
}

// ---- LV2NavigationPanel

LV2NavigationPanel::LV2NavigationPanel(const Orvane::OVRect& bounds, Orvane::OVWindow& window)
    : Orvane::OVBitmapCanvas(bounds, window), hitMap_(std::make_unique<Orvane::OVBitmap>()) {
  DeclareMouseHandlers(kMouseDownHandler | kMouseUpHandler | kMouseMovedHandler |
                       kMouseDoubleClickedHandler);
  picture_ = std::make_unique<Orvane::OVBitmap>();
  if (picture_->LoadFromResource(kResourceFolder, "nav_panel", false)) {
    SetWidth(static_cast<int32_t>(picture_->GetWidth()));
    SetHeight(static_cast<int32_t>(picture_->GetHeight()));
    SetBitmap(picture_.get());
  } else {
    // A null picture_ marks the failed load. The drawing methods test for it and do nothing, while
    // hit testing and sending go on working.
    picture_.reset();
  }
  window.SetContentWidth(kPanelWidth, true);
  window.SetContentHeight(kPanelHeight, true);
  hitMap_->LoadFromResource(kResourceFolder, "nav_panel_hit", true);
  // Set before the first drawing, which chooses its image from this value.
  speed_ = kNavSpeedNormalMessage;
  DrawSpeedIndicator(true);
  currentAction_ = 0;
  // Must come before DrawAllButtons, which needs the rectangles and images it fills in.
  LoadButtonImages();
  DrawAllButtons();
  // Lays the indicator over the buttons that reach into the strip, and flushes them to the screen
  // along with it.
  DrawSpeedIndicator(true);
  // Moves and the release of a drag begun in MouseDown come back through the tracker as messages,
  // not through the mouse handlers.
  ListenTo(
      &tracker_, Orvane::kOVTrackedMouseUpMessage,
      Orvane::OVMessageRouter<LV2NavigationPanel>(this, &LV2NavigationPanel::HandleTrackedMouseUp));
  ListenTo(&tracker_, Orvane::kOVTrackedMouseMovedMessage,
           Orvane::OVMessageRouter<LV2NavigationPanel>(
               this, &LV2NavigationPanel::HandleTrackedMouseMoved));
  // Decided once: switching the preference on later does not bring tooltips to this panel.
  if (SpecialTooltipsOn()) {
    tooltip_ = std::make_unique<Orvane::OVTooltip>();
    // The hot area is the whole panel, as one tooltip serves every region and MouseMoved changes
    // its text.
    Orvane::OVRect hot;
    Orvane::OVRectSetWidthHeight(hot, 0, 0, kPanelWidth, kPanelHeight);
    tooltip_->SetHotRect(hot);
  }
}

LV2NavigationPanel::~LV2NavigationPanel() {
  // The canvas shows the picture without owning it.
  SetBitmap(nullptr);
}

// Negative coordinates are refused before the casts to unsigned, which cannot represent them.
int LV2NavigationPanel::HitTest(const Orvane::OVPoint& point) const {
  if (!hitMap_ || point.x < 0 || point.y < 0) return 0;
  Orvane::OVColour colour;
  hitMap_->GetPixel(static_cast<uint32_t>(point.x), static_cast<uint32_t>(point.y), colour);
  return LV2NavPadRegionForColour(colour);
}

void LV2NavigationPanel::LoadButtonImages() {
  for (int i = 0; i < kLV2NavPadButtonCount; ++i)
    buttonRects_[i] = LV2NavPadButtonRect(kLV2NavPadButtons[i]);
  speedStrip_ = LV2NavPadSpeedStripRect();
  // A second copy of the background that is never drawn on. DrawButton takes clean pixels from it,
  // since those in picture_ already have buttons over them.
  cleanBackground_.LoadFromResource(kResourceFolder, "nav_panel", false);
  for (int p = 0; p < kLV2NavPadPictureCount; ++p) {
    pictures_[p].LoadFromResource(kResourceFolder, kLV2NavPadPictures[p][0], kReleasedIndex, false);
    pictures_[p].LoadFromResource(kResourceFolder, kLV2NavPadPictures[p][1], kPressedIndex, false);
  }
}

// Fetches each picture once and copies it to every button that uses it; picture 4, for example,
// goes to both rotate left and bank left. It does not flush, so the caller has to.
void LV2NavigationPanel::DrawAllButtons() {
  if (!picture_) return;
  Orvane::OVRect image;
  Orvane::OVRectSetXYWidthHeight(image, 0, 0, kLV2NavPadButtonSize, kLV2NavPadButtonSize);
  for (int p = 0; p < kLV2NavPadPictureCount; ++p) {
    Orvane::OVBitmap released;
    if (!pictures_[p].GetImage(kReleasedIndex, released)) continue;
    for (int i = 0; i < kLV2NavPadButtonCount; ++i)
      if (kLV2NavPadButtons[i].picture == p) picture_->BlitIn(released, image, buttonRects_[i]);
  }
}

// Accepts any region id: one without a button, such as 0 or the disc, returns at once. That lets
// the press and release code pass the current action without checking it.
void LV2NavigationPanel::DrawButton(int id, bool pressed, bool flush) {
  const int i = IndexOfButton(id);
  if (!picture_ || i < 0) return;
  Orvane::OVBitmap image;
  // A missing image leaves the button's part of the picture as it was.
  if (pictures_[kLV2NavPadButtons[i].picture].GetImage(pressed ? kPressedIndex : kReleasedIndex,
                                                       image)) {
    const Orvane::OVRect& rect = buttonRects_[i];
    Orvane::OVRect imageRect;
    Orvane::OVRectSetXYWidthHeight(imageRect, 0, 0, kLV2NavPadButtonSize, kLV2NavPadButtonSize);
    // The order matters: clear the old state, restore the background, then lay the new image on
    // top. Otherwise parts of the pressed picture could show through around the released one.
    picture_->FillRect(rect, Orvane::OVColour{0, 0, 0, 0});
    picture_->BlitIn(cleanBackground_, rect, rect);
    picture_->BlitIn(image, imageRect, rect);
    // The pictures overlap: what the cleared rectangle spoilt is drawn again.
    const LV2NavPadRedraw redraw = LV2NavPadRedrawAfter(id);
    // The neighbour is drawn released and without a flush, so the screen is updated once, after
    // all the repairs.
    if (redraw.neighbour != 0) DrawButton(redraw.neighbour, false, false);
    if (redraw.speedStrip) DrawSpeedIndicator(false);
  }
  if (flush) Flush();
}

// If the image fails to load, the strip keeps what it showed before, although speed_ has already
// changed.
void LV2NavigationPanel::DrawSpeedIndicator(bool flush) {
  const std::string name = LV2NavPadSpeedImageName(speed_);
  if (!speedPicture_) speedPicture_ = std::make_unique<Orvane::OVBitmap>();
  if (speedPicture_->LoadFromResource(kResourceFolder, name, false) && picture_)
    picture_->BlitIn(*speedPicture_, WholeRect(*speedPicture_), speedStrip_);
  if (flush) Flush();
}

// The null target leaves the choice of canvas to whichever preview is connected.
void LV2NavigationPanel::SendClickMove(const Orvane::OVPoint& point) {
  double dx = 0.0, dy = 0.0;
  LV2NavPadClickMoveVector(point, dx, dy);
  LV2NavigationManager::Instance()->ClickMove(speed_, dx, dy, nullptr);
}

void LV2NavigationPanel::MouseDown(Orvane::OVMouseEvent& event) {
  // Acts only when the button state is exactly 1; with any other value the press is ignored and
  // the current action stays as it was.
  if (event.allButtons != 1) return;
  const int id = HitTest(event.localPosition);
  currentAction_ = id;
  LV2NavigationManager* manager = LV2NavigationManager::Instance();
  const LV2NavigationManager::MoveSender send = LV2NavigationManager::MoveSenderFor(id);
  // Needs both a sender and a button picture. Pressing the region with id 10069 finds MoveForward
  // and button 0, so the movement goes out with the current speed.
  if (send != nullptr && IndexOfButton(id) >= 0) {
    (manager->*send)(speed_, nullptr);
  } else if (id == kNavClickMoveMessage) {
    SendClickMove(event.localPosition);
  } else {
    return;  // speeds, resets and the background act on release
  }
  // Draws nothing for the disc, which has no pressed picture.
  DrawButton(id, true, true);
  // Only actions that last until the release are tracked; the other regions have returned above.
  tracker_.StartTracking(this);
}

// Treats the second press of a quick pair as a new press, so fast repeated clicks each start their
// action.
void LV2NavigationPanel::MouseDoubleClicked(Orvane::OVMouseEvent& event) { MouseDown(event); }

// Each tracked move over the disc sends a new vector, so the direction follows the pointer. A drag
// that began on a button sends click moves too once it reaches the disc.
void LV2NavigationPanel::HandleTrackedMouseMoved(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  const auto* event = static_cast<const Orvane::OVMouseEvent*>(message.GetData());
  if (!event || HitTest(event->localPosition) != kNavClickMoveMessage) return;
  // Over any other region the last command stays in force until the release.
  SendClickMove(event->localPosition);
  currentAction_ = kNavClickMoveMessage;
}

// Works from the remembered action, not the pointer, as the drag may end anywhere. The action is
// cleared only after the redraw has used it.
void LV2NavigationPanel::HandleTrackedMouseUp(Orvane::OVMessenger*, Orvane::OVMessage&) {
  DrawButton(currentAction_, false, true);
  currentAction_ = 0;
  tracker_.StopTracking();
  LV2NavigationManager::Instance()->Stop(nullptr);
}

// The region under the pointer at release decides what happens, whatever region was pressed. A new
// speed is only stored here and takes effect with the next movement.
void LV2NavigationPanel::MouseUp(Orvane::OVMouseEvent& event) {
  const int id = HitTest(event.localPosition);
  if (LV2NavPadIsSpeed(id)) {
    speed_ = static_cast<uint32_t>(id);
    DrawSpeedIndicator(true);
  } else if (const LV2NavigationManager::ResetSender reset =
                 LV2NavigationManager::ResetSenderFor(id)) {
    (LV2NavigationManager::Instance()->*reset)(nullptr);
  } else {
    DrawButton(currentAction_, false, true);
  }
  currentAction_ = 0;
  tracker_.StopTracking();
  // Sent in every case, so a speed change or a reset is followed by a stop as well.
  LV2NavigationManager::Instance()->Stop(nullptr);
}

void LV2NavigationPanel::MouseMoved(Orvane::OVMouseEvent& event) {
  if (!tooltip_ || event.allButtons != 0) return;
  if (!SpecialTooltipsOn()) {
    // Forgetting the region means the tooltip can appear again at once when the preference is
    // switched back on, even if the pointer has not left the region.
    lastTooltipId_ = 0;
    return;
  }
  const int id = HitTest(event.localPosition);
  // Only a change of region does anything, so moving within one does not display the tooltip over
  // and over.
  if (id == lastTooltipId_) return;
  if (id == 0) {
    tooltip_->Hide();
  } else if (const char* text = LV2NavPadTooltip(id)) {
    tooltip_->SetText(text);
    tooltip_->Display(*this);
  }
  lastTooltipId_ = id;
}

// ---- LV2NavigationWindow

LV2NavigationWindow::LV2NavigationWindow(Orvane::OVCommander* commander)
    : Orvane::OVWindow(commander, kWindowType, kWindowFlags, Orvane::OVRect{100, 100, 202, 240},
                       kTitle, nullptr) {}

LV2NavigationWindow::~LV2NavigationWindow() = default;

void LV2NavigationWindow::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  LV2NavigationManager::Instance();
  Orvane::OVWindow::ReceiveAMessage(sender, message);
}

void LV2NavigationWindow::Setup() {
  Orvane::OVRect bounds;
  // A provisional size: the panel takes the width and height of its picture when that loads, and
  // sets the window's content to 180 by 195.
  Orvane::OVRectSetXYWidthHeight(bounds, 0, 0, 180, 180);
  panel_ = new LV2NavigationPanel(bounds, *this);
}
