// The image preview pane: its layout and menus, the display rebuilt from the source, zoom and
// scrolling through the image scroller, the render view's input actions and the drags.
#include "lvlib/mainwindow/image_preview_pane.h"

#include <cstdio>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/image_navigation.h"
#include "lvlib/app/image_scroller.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "nxlib/image/image.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/placard.h"
#include "orvane/controls/scroll_bar.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/event_manager.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/timer.h"
#include "orvane/graphics/bitmap_canvas.h"
#include "orvane/graphics/colour.h"
#include "orvane/input/cursor_manager.h"
#include "orvane/resources/metrics.h"
#include "orvane/windows/contextual_menu.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"
#include "orvane/windows/window.h"
#include "orvane/windows/window_imp.h"

namespace {

using namespace Orvane;

// The channel modes' tags in the information text (the menu's items are the modes).
struct ChannelTag {
  int mode;
  const char* tag;
};
// UpdateInfoText starts from the first entry, so a mode that is not in the table is labelled as
// RGB. Each tag ends in a space, which leaves two spaces before the "@" in the finished text.
constexpr ChannelTag kChannels[] = {
    {apImagePreviewPane::kRGB, "(RGB) "}, {apImagePreviewPane::kRed, "(R) "},
    {apImagePreviewPane::kGreen, "(G) "}, {apImagePreviewPane::kBlue, "(B) "},
    {apImagePreviewPane::kAlpha, "(A) "},
};

// LayOut passes these ids to GetMetric together with the fallbacks 16 and 0. With the fallbacks, a
// pane 1000 wide gets a viewport 984 wide.
constexpr int kScrollBarMetric = -9970;
constexpr int kScrollBarDefault = 16;
constexpr int kScrollBarOffsetMetric = -9955;
// These numbers go into OVCursorType, for both SetStandardCursor and UpdateCursor.
constexpr uint32_t kArrowCursor = 1;
constexpr uint32_t kPanCursor = 11;
constexpr uint32_t kCursorInterval = 100;

// Values of 1 and more are white; below 0 black, never a wrapped byte.
uint8_t ToByte(float v) {
  // The product is truncated, not rounded, so 0.5 becomes 127. The second test is written as a
  // negation so that a NaN, which fails both comparisons, ends up as 0 and never reaches the cast.
  if (v >= 1.0f) return 255;
  if (!(v > 0.0f)) return 0;
  return static_cast<uint8_t>(static_cast<int>(v * 255.0f));
}

// The checkerboard square at a display pixel: light where exactly one coordinate is in the
// upper half of its eight-pixel period.
bool LightSquare(int column, int row) { return ((column % 8) >= 4) != ((row % 8) >= 4); }

// The alpha is fixed at 255, so the single-channel views are opaque even where the source pixel is
// transparent.
OVColour Grey(uint8_t c) { return OVColour{c, c, c, 255}; }

// The pane's vertical bar goes by its own kind name.
class ImpScrollBar : public OVScrollBar {
 public:
  ImpScrollBar(const OVRect& bounds, OVWindow& window) : OVScrollBar(bounds, 0, 100, 0, window, 0) {
    SetKindName("imp_scrollbar");
  }
};

}  // namespace

// The window must not be null, since it is dereferenced for the base class. The order of the body
// matters: LayOut creates the controls and two of the menus, FillMenus fills those menus, and only
// then can the scroller and the listeners be given valid pointers.
apImagePreviewPane::apImagePreviewPane(const OVRect& bounds, OVWindow* window)
    : OVPane(bounds, *window, 0), scroller_(std::make_unique<LV2ImageScroller>()) {
  SetKindName("image_preview_pane");
  LayOut(bounds);
  FillMenus();
  scroller_->Attach(canvas_, vertical_, horizontal_);

  ListenTo(window, kOVBoundsChangedMessage, OVMessageRouterBase(this));
  // These senders are heard without a message filter. ReceiveAMessage picks out the ids it needs
  // and leaves the rest to OVPane.
  for (OVMessenger* sender : std::vector<OVMessenger*>{horizontal_, vertical_, zoomButton_,
                                                       channelsButton_, alphaButton_})
    ListenTo(sender);
  ListenTo(channelMenu_.get(), kOVPrepareMenuMessage, OVMessageRouterBase(this));
  ListenTo(scroller_.get());
  // Canvas and viewport are heard alike, so a press or a key that reaches either one runs the same
  // code.
  ListenTo(canvas_, {kOVMouseEventMessage, kOVKeyEventMessage}, OVMessageRouterBase(this));
  ListenTo(viewport_, {kOVMouseEventMessage, kOVKeyEventMessage}, OVMessageRouterBase(this));
  ListenTo(&tracker_);

  // Missing cursor resources leave the standard cursor.
  zoomWheelCursor_.CreateFromResource("", "zoom_wheel_cursor", OVPoint(1, 1));
  windowedZoomCursor_.CreateFromResource("", "zoom_windowed_cursor", OVPoint(1, 1));
  cursorTimer_ = std::make_unique<OVTimer>();
  ListenTo(cursorTimer_.get(), kOVTimerFiredMessage, OVMessageRouterBase(this));
  cursorTimer_->Start(kCursorInterval, kOVTimebaseMilliseconds, false);

  // There is no source yet, so the text is just "Info: ".
  UpdateInfoText();
  // A black 200 by 200 bitmap stands in until a source is set; it matches the size LayOut gives
  // the canvas. In a pane of 150 by 150 the view is 134 by 94, and fitting gives a zoom of 94 /
  // 200 = 0.47.
  display_ = OVBitmap(200, 200, false);
  display_.FillEntireBitmap(OVColour{0, 0, 0, 255});
  if (canvas_) canvas_->SetBitmap(&display_);
  scroller_->SetImageSize(200, 200);
  scroller_->ZoomToFit();
  scroller_->UpdateCanvasSize();
  scroller_->UpdateScrollPositions();
  scroller_->UpdateScrollRanges();
}

apImagePreviewPane::~apImagePreviewPane() {
  cursorTimer_.reset();
  contextMenu_.reset();
  // The canvas holds a pointer to display_, and members are destroyed before the OVPane base that
  // the child controls hang from. Clearing the pointer here keeps the canvas from referring to a
  // dead bitmap.
  if (canvas_) canvas_->SetBitmap(nullptr);
}

// Runs once, from the constructor. Later size changes are carried by the edge bindings, so a
// control without the right Bind calls would stay where it was first put.
void apImagePreviewPane::LayOut(const OVRect& bounds) {
  OVWindow& window = *GetOwningWindow();
  const int w = bounds.right - bounds.left;
  const int h = bounds.bottom - bounds.top;
  OVMetrics* metrics = OVMetrics::Instance();
  // f is the thickness of the bars and s the strip kept free for them in the viewport. With
  // metrics of 18 and 2, f is 18 and s is 16, so the bars reach two pixels beyond that strip.
  const int f = metrics->GetMetric(kScrollBarMetric, kScrollBarDefault);
  const int s = f - metrics->GetMetric(kScrollBarOffsetMetric, 0);
  OVRect r;
  // Puts a new control into the pane and returns it as OVControl. The casts back are sound because
  // each call site has just created the object with that very type.
  auto place = [&](OVControl* c) {
    c->SetContainer(this);
    return c;
  };

  OVRectSetXYWidthHeight(r, 0, 0, w, 20);
  placard_ = static_cast<OVPlacard*>(place(new OVPlacard(r, window, 0)));
  placard_->Bind(kOVEdgeRight, this, kOVEdgeRight);
  OVRectSetXYWidthHeight(r, 10, 2, w - 20, 16);
  infoLabel_ = static_cast<OVStaticText*>(place(new OVStaticText(r, std::string(), window, 0)));
  infoLabel_->Bind(kOVEdgeRight, this, kOVEdgeRight);

  // For a pane of 300 by 200 with f = 18 this gives left 0, top 162, right 282 and bottom 180,
  // directly above the 20 pixel button row.
  OVRectSetXYWidthHeight(r, 0, h - f - 20, w - f, f);
  horizontal_ = static_cast<OVScrollBar*>(place(new OVScrollBar(r, 0, 100, 0, window, 0)));
  horizontal_->Bind(kOVEdgeRight, this, kOVEdgeRight);
  // Binding the vertical edge to the bottom moves the bar without stretching it: when the pane
  // grows by 30, top and bottom both go down by 30.
  horizontal_->Bind(kOVEdgeVertical, this, kOVEdgeBottom);
  // Starts at w - s but is f wide. With w = 300, f = 18 and s = 16 it spans 284 to 302, two pixels
  // past the pane's right edge.
  OVRectSetXYWidthHeight(r, w - s, 20, f, h - 40 - f);
  vertical_ = static_cast<OVScrollBar*>(place(new ImpScrollBar(r, window)));
  vertical_->Bind(kOVEdgeHorizontal, this, kOVEdgeRight);
  vertical_->Bind(kOVEdgeBottom, this, kOVEdgeBottom);

  // The 40 covers the placard above and the button row below, 20 pixels each. At 1000 by 800 with
  // f = s = 16 the viewport is 984 by 744.
  OVRectSetXYWidthHeight(r, 0, 20, w - s, h - 40 - s);
  viewport_ = static_cast<OVPane*>(place(new OVPane(r, window, 0)));
  viewport_->SetAcceptsFocus(1);
  viewport_->Bind(kOVEdgeRight, this, kOVEdgeRight);
  viewport_->Bind(kOVEdgeBottom, this, kOVEdgeBottom);
  OVRectSetXYWidthHeight(r, 0, 0, 200, 200);
  canvas_ = new OVBitmapCanvas(r, window);
  // The canvas is a child of the viewport rather than of the pane, and the scroller sizes it apart
  // from the layout. That is why it has no edge bindings.
  canvas_->SetContainer(viewport_);
  canvas_->SetAcceptsFocus(1);
  canvas_->BringToFront();

  OVRectSetXYWidthHeight(r, 0, h - 20, 24, 20);
  // The button takes a raw pointer, so the shared pointer in zoomMenu_ must keep the menu alive
  // while the button uses it. The channel menu works the same way.
  zoomMenu_ = std::make_shared<OVMenu>();
  zoomButton_ = static_cast<OVMenuPanelButton*>(
      place(new OVMenuPanelButton(r, std::string(), zoomMenu_.get(), 0, 0, window, 0)));
  zoomButton_->SetImage("", "render_zoom");
  zoomButton_->SetTooltip("Zoom the image.");
  OVRectSetXYWidthHeight(r, 24, h - 20, 24, 20);
  channelMenu_ = std::make_shared<OVMenu>();
  channelsButton_ = static_cast<OVMenuPanelButton*>(
      place(new OVMenuPanelButton(r, std::string(), channelMenu_.get(), 0, 0, window, 0)));
  channelsButton_->SetImage("", "channels_button");
  channelsButton_->SetTooltip("Choose image channels to view (RGBA).");
  OVRectSetXYWidthHeight(r, 48, h - 20, 20, 20);
  alphaButton_ = static_cast<OVPanelButton*>(
      place(new OVPanelButton(r, kOVPanelButtonToggles, std::string(), window, 0)));
  alphaButton_->SetImage("", "alpha_button");
  // Only the vertical edge is bound: the buttons follow the bottom of the pane but keep their
  // place at the left.
  for (OVControl* c : std::vector<OVControl*>{zoomButton_, channelsButton_, alphaButton_})
    c->Bind(kOVEdgeVertical, this, kOVEdgeBottom);
}

// Needs zoomMenu_ and channelMenu_ from LayOut. The zoom button's menu and the context menu are
// filled by one call, so a choice in either is an item id that ApplyZoomItem understands.
void apImagePreviewPane::FillMenus() {
  contextMenu_ = std::make_unique<OVContextualMenu>();
  ListenTo(contextMenu_.get(), kOVMenuItemSelectedMessage, OVMessageRouterBase(this));
  apAppendZoomMenuItems(zoomMenu_.get(), contextMenu_.get());
  apAppendChannelMenuItems(*channelMenu_);
}

float apImagePreviewPane::GetZoom() const { return scroller_->GetZoom(); }

// Sender and id together select the branch, and the id decides what the data pointer is cast to. A
// new branch must therefore check both before it touches the data.
void apImagePreviewPane::ReceiveAMessage(OVMessenger* sender, OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  void* data = message.GetData();
  if (sender == GetOwningWindow() && id == kOVBoundsChangedMessage) {
    scroller_->UpdateCanvasSize();
    scroller_->UpdateScrollRanges();
    scroller_->UpdateScrollPositions();
  } else if (sender == horizontal_ && id == kOVValueChangedMessage) {
    scroller_->OnHorizontalScroll(horizontal_->GetValue());
  } else if (sender == vertical_ && id == kOVValueChangedMessage) {
    scroller_->OnVerticalScroll(vertical_->GetValue());
  } else if (sender == zoomButton_ && id == kOVValueChangedMessage) {
    ApplyZoomItem(zoomButton_->GetMenuValueID());
  } else if (sender == channelsButton_ && id == kOVValueChangedMessage) {
    SetChannelMode(static_cast<int>(channelsButton_->GetMenuValueID()));
  } else if (sender == channelMenu_.get() && id == kOVPrepareMenuMessage) {
    UpdateMenuChecks();
  } else if (sender == alphaButton_ && id == kOVActionMessage) {
    SetAlphaFlag(alphaButton_->GetValue() != 0);
  } else if (sender == scroller_.get() && id == kImageScrollerResizedMessage) {
    // This is how the percentage in the label follows the zoom. ShowSource, BestFit, ShowFullSize
    // and ApplyZoomItem don't call UpdateInfoText themselves.
    UpdateInfoText();
  } else if (sender == scroller_.get() && id == kImageScrollerMovedMessage) {
    // The data is an output here: the scroller sends a rectangle and the pane writes the
    // viewport's bounds into it.
    if (data && viewport_) *static_cast<OVRect*>(data) = viewport_->GetBounds();
  } else if ((sender == canvas_ || sender == viewport_) && id == kOVMouseEventMessage) {
    if (data) StartDrag(*static_cast<OVMouseEvent*>(data));
  } else if ((sender == canvas_ || sender == viewport_) && id == kOVKeyEventMessage) {
    if (data) HandleKeyAction(*static_cast<OVKeyEvent*>(data));
  } else if (sender == &tracker_ && id >= kOVMouseTrackingStartedMessage &&
             id <= kOVTrackedModifiersChangedMessage) {
    HandleTracker(id, static_cast<OVMouseEvent*>(data));
  } else if (sender == contextMenu_.get() && id == kOVMenuItemSelectedMessage) {
    // Only noted here. ShowContextMenu applies the choice after the menu's Show has returned.
    if (data) contextChoice_ = *static_cast<uint32_t*>(data);
  } else if (sender == cursorTimer_.get() && id == kOVTimerFiredMessage) {
    UpdateCursor();
  } else {
    OVPane::ReceiveAMessage(sender, message);
  }
}

// ---- sources and the display ----

void apImagePreviewPane::SetImage(std::shared_ptr<nxImage> image) {
  // At most one of image_ and bitmap_ is set at a time, as each setter resets the other. A null
  // image is allowed and gives a display of 0 by 0.
  image_ = std::move(image);
  bitmap_.reset();
  ShowSource(image_ ? image_->Width() : 0, image_ ? image_->Height() : 0);
}

void apImagePreviewPane::SetBitmap(std::shared_ptr<OVBitmap> bitmap) {
  bitmap_ = std::move(bitmap);
  image_.reset();
  ShowSource(bitmap_ ? static_cast<int>(bitmap_->GetWidth()) : 0,
             bitmap_ ? static_cast<int>(bitmap_->GetHeight()) : 0);
}

void apImagePreviewPane::LoadImageFile(const nxString& path) {
  auto image = std::make_shared<nxImage>();
  int frame = 0;
  // SetImage follows whatever the outcome of the read. A file that cannot be read gives an image
  // without pixels, shown as "0 x 0 0 bit".
  image->ReadFile(path.Str(), &frame);
  SetImage(image);
}

// The display must have the source's size before RebuildDisplay runs, because that method takes
// its loop limits from display_ and uses them to index the source. Zoom starts again at the fitted
// value, while the channel mode and the alpha flag carry over from the previous source.
void apImagePreviewPane::ShowSource(int width, int height) {
  display_ = OVBitmap(static_cast<uint32_t>(width), static_cast<uint32_t>(height), false);
  display_.FillEntireBitmap(OVColour{0, 0, 0, 255});
  if (canvas_) canvas_->SetBitmap(&display_);
  RebuildDisplay();
  scroller_->SetImageSize(width, height);
  scroller_->ZoomToFit();
  scroller_->UpdateCanvasSize();
  scroller_->UpdateScrollPositions();
  scroller_->UpdateScrollRanges();
}

void apImagePreviewPane::RebuildDisplay() {
  if (!image_ && !bitmap_) return;
  const int width = static_cast<int>(display_.GetWidth());
  const int height = static_cast<int>(display_.GetHeight());
  // The board is drawn in RGB mode only; a single channel shows its plain value even with the
  // alpha flag on.
  const bool checker = alpha_ && channelMode_ == kRGB;
  if (image_) {
    // Leaves the display as it is and skips the flush. After ShowSource that means it stays black.
    if (!image_->HasPixels()) return;
    // i counts display rows from the top. With a height of 2, i = 0 reads image row 1 and i = 1
    // reads image row 0.
    for (int i = 0; i < height; ++i) {
      // Images keep row 0 at the bottom.
      const int row = height - 1 - i;
      for (int j = 0; j < width; ++j) {
        const nxF4Col p = image_->F4ColFromPixel(image_->PixelAddress(j, row));
        OVColour c;
        switch (channelMode_) {
          case kRed:
            c = Grey(ToByte(p.r));
            break;
          case kGreen:
            c = Grey(ToByte(p.g));
            break;
          case kBlue:
            c = Grey(ToByte(p.b));
            break;
          case kAlpha:
            c = Grey(ToByte(p.a));
            break;
          default:
            if (checker) {
              const float b = LightSquare(j, i) ? 1.0f : 0.8f;
              // Mixes the channel with the square by the pixel's alpha: alpha 1 gives v, alpha 0
              // gives b. For v = 1, alpha 0.25 and a square of 0.8 the result is 0.2 * 0.25 + 0.8
              // = 0.85, stored as 216.
              auto over = [&](float v) { return ToByte((v - b) * p.a + b); };
              c = OVColour{over(p.r), over(p.g), over(p.b), 255};
            } else {
              // Without the board, alpha is ignored and the pixel is shown opaque.
              c = OVColour{ToByte(p.r), ToByte(p.g), ToByte(p.b), 255};
            }
        }
        display_.SetPixel(static_cast<uint32_t>(j), static_cast<uint32_t>(i), c);
      }
    }
  } else {
    // Bitmaps keep row 0 at the top. Copied pixel by pixel onto the black display, which the
    // source always covers.
    if (channelMode_ == kRGB && !checker) display_.FillEntireBitmap(OVColour{0, 0, 0, 255});
    for (int i = 0; i < height; ++i) {
      for (int j = 0; j < width; ++j) {
        OVColour p;
        bitmap_->GetPixel(static_cast<uint32_t>(j), static_cast<uint32_t>(i), p);
        OVColour c;
        switch (channelMode_) {
          case kRed:
            // Bitmap channels are bytes already, so they skip ToByte.
            c = Grey(p.red);
            break;
          case kGreen:
            c = Grey(p.green);
            break;
          case kBlue:
            c = Grey(p.blue);
            break;
          case kAlpha:
            c = Grey(p.alpha);
            break;
          default:
            // Opaque pixels are copied exactly, which spares them the blend. The squares are 255
            // and 204, the same greys the image branch gets from 1.0 and 0.8.
            if (!checker || p.alpha == 255)
              c = p;
            else
              c = OVAlphaBlend(p, Grey(LightSquare(j, i) ? 255 : 204), p.alpha);
        }
        display_.SetPixel(static_cast<uint32_t>(j), static_cast<uint32_t>(i), c);
      }
    }
  }
  // One flush after the whole pass tells the canvas about the new pixels, rather than one for each
  // SetPixel.
  if (canvas_) canvas_->Flush();
}

void apImagePreviewPane::UpdateInfoText() {
  infoText_ = "Info: ";
  if (image_ || bitmap_) {
    const int width = image_ ? image_->Width() : static_cast<int>(bitmap_->GetWidth());
    const int height = image_ ? image_->Height() : static_cast<int>(bitmap_->GetHeight());
    // An image with four bytes per channel reads "32 bit"; bitmaps are always given as 8.
    const int bits = image_ ? image_->BytesPerChannel() * 8 : 8;
    const char* tag = kChannels[0].tag;
    for (const ChannelTag& c : kChannels)
      if (c.mode == channelMode_) tag = c.tag;
    // The product stays single precision: a zoom of 1.05 shows 104%.
    const float percent = 100.0f * scroller_->GetZoom();
    // snprintf cuts the text to the buffer if it were ever too long. The cast drops the fraction
    // of the percentage.
    char text[128];
    std::snprintf(text, sizeof text, "%d x %d %d bit %s @ %d%%", width, height, bits, tag,
                  static_cast<int>(percent));
    infoText_ += text;
  }
  if (infoLabel_) infoLabel_->SetText(infoText_);
}

// ---- modes and zoom ----

void apImagePreviewPane::SetChannelMode(int mode) {
  // The mode is stored unchecked. A value outside the enum is drawn by the default branches as
  // plain RGB, without the board.
  channelMode_ = mode;
  RebuildDisplay();
  UpdateInfoText();
}

void apImagePreviewPane::SetAlphaFlag(bool on) {
  alpha_ = on;
  // The text says nothing about the alpha flag, so only the display is rebuilt.
  RebuildDisplay();
}

void apImagePreviewPane::UpdateMenuChecks() {
  // Runs as the channel menu is about to open, so a mode set by a solo key is checked there as
  // well.
  if (channelMenu_) apCheckChannelMenuItem(*channelMenu_, static_cast<uint32_t>(channelMode_));
}

void apImagePreviewPane::BestFit() {
  // The zoom is set first; the canvas size, the ranges and the positions are then brought into
  // line with it. Leaving out a call would keep a value that belongs to the old zoom.
  scroller_->ZoomToFit();
  scroller_->UpdateCanvasSize();
  scroller_->UpdateScrollRanges();
  scroller_->UpdateScrollPositions();
}

void apImagePreviewPane::ShowFullSize() {
  scroller_->SetZoom(1.0f);
  scroller_->UpdateCanvasSize();
  scroller_->UpdateScrollRanges();
  scroller_->UpdateScrollPositions();
}

void apImagePreviewPane::ApplyZoomItem(uint32_t itemId) {
  float zoom = 1.0f;
  if (itemId == kBestFitItem) {
    BestFit();
  } else {
    // The separator 2002, the 0 of a dismissed menu and ids past the last step such as 2012 end
    // here, before anything is changed or redrawn.
    if (!apZoomMenuLevel(itemId, zoom)) return;
    scroller_->SetZoom(zoom);
    scroller_->UpdateCanvasSize();
    scroller_->UpdateScrollRanges();
    scroller_->UpdateScrollPositions();
  }
  if (canvas_) canvas_->RequestRedraw();
}

void apImagePreviewPane::ShowContextMenu(const OVPoint& globalPoint) {
  auto* menu = dynamic_cast<OVContextualMenu*>(contextMenu_.get());
  if (!menu || !viewport_) return;
  const OVPoint local = OVPointGlobalToLocal(viewport_, globalPoint);
  // The platform reports the chosen item through the menu's selection message while it shows.
  contextChoice_ = 0;
  // The selection message arrives while Show runs, so contextChoice_ is cleared before the call
  // and read after it. Without the clearing, a dismissed menu would apply the previous choice
  // again.
  if (!menu->Show(viewport_, local)) return;
  ApplyZoomItem(contextChoice_);
}

// ---- input actions ----

bool apImagePreviewPane::HandleMouseEvent(OVMouseEvent& event) {
  // Kept after the event is done, since UpdateCursor and the tracker code read it later.
  currentAction_ = apRenderViewAction(event);
  bool handled = true;
  if (event.kind == OVMouseEvent::kWheelMoved) {
    // The cast drops the fraction toward zero, so a wheel amount of 2.7 makes two steps.
    const int steps = static_cast<int>(event.wheelDelta);
    // Clicks act on the release. A press of the same input is resolved to its action but reported
    // as not handled.
    handled = apScrollOrZoom(*scroller_, currentAction_, steps) != apNavigationStep::kNone;
  } else if (event.kind == OVMouseEvent::kButtonUp) {
    switch (currentAction_) {
      case kContextClick:
        ShowContextMenu(event.globalPosition);
        break;
      case kBestFit:
        BestFit();
        break;
      case kFullSize:
        ShowFullSize();
        break;
      default:
        handled = false;
    }
  } else {
    handled = false;
  }
  event.handled = handled ? 1 : 0;
  return handled;
}

void apImagePreviewPane::ToggleSolo(int mode) {
  // The red key in red mode goes back to RGB; the green key in red mode goes straight to green.
  SetChannelMode(channelMode_ == mode ? kRGB : mode);
}

bool apImagePreviewPane::HandleKeyAction(OVKeyEvent& event) {
  currentAction_ = apRenderViewAction(event);
  bool handled = true;
  // A key counts as a single step, and scroll and zoom actions are finished here before the
  // switch.
  if (apScrollOrZoom(*scroller_, currentAction_, 1) != apNavigationStep::kNone) {
    event.handled = 1;
    return true;
  }
  switch (currentAction_) {
    case kBestFit:
      BestFit();
      break;
    case kFullSize:
      ShowFullSize();
      break;
    case kContextClick: {
      OVEventManager* events = OVEventManager::Instance();
      // A key event is not used for a position here, so the mouse's place is asked for. The menu
      // opens only if that point lies on the canvas; otherwise the key stays unhandled.
      const OVPoint mouse = events ? events->GetGlobalMousePosition() : OVPoint();
      handled = false;
      if (canvas_) {
        const OVPoint local = OVPointGlobalToLocal(canvas_, mouse);
        const OVRect b = canvas_->GetBounds();
        if (local.x >= 0 && local.y >= 0 && local.x < b.right - b.left &&
            local.y < b.bottom - b.top) {
          ShowContextMenu(mouse);
          handled = true;
        }
      }
      break;
    }
    case kSoloRed:
      ToggleSolo(kRed);
      break;
    case kSoloGreen:
      ToggleSolo(kGreen);
      break;
    case kSoloBlue:
      ToggleSolo(kBlue);
      break;
    case kSoloAlpha:
      ToggleSolo(kAlpha);
      break;
    default:
      handled = false;
  }
  event.handled = handled ? 1 : 0;
  return handled;
}

// ---- drags and the cursor ----

bool apImagePreviewPane::ZoomModifiersReleased(uint32_t modifiers) const {
  // Only answers the question; the callers clear currentAction_. For a pan or a windowed zoom the
  // answer is always false.
  return (currentAction_ == kZoomIn || currentAction_ == kZoomOut) &&
         apZoomModifiersReleased(modifiers);
}

bool apImagePreviewPane::IsWindowActive() const {
  OVWindow* window = GetOwningWindow();
  return window && window->GetImplementation() && window->GetImplementation()->AreYouActive();
}

void apImagePreviewPane::SetStandardCursor(uint32_t type) {
  if (OVCursorManager* cursors = OVCursorManager::Instance())
    cursors->SetCursor(OVCursorType(type));
}

void apImagePreviewPane::StartDrag(OVMouseEvent& event) {
  // Wheel and release actions are carried out here first, as canvas and viewport messages come in
  // through this method. The rest concerns drags alone.
  HandleMouseEvent(event);
  armed_ = false;
  if (ZoomModifiersReleased(event.modifiers)) currentAction_ = 0;
  currentAction_ = apRenderViewAction(event);
  // Any other action leaves with the handled flag that HandleMouseEvent set.
  if (currentAction_ != kPan && currentAction_ != kWindowedZoom) return;
  tracker_.StopTracking();
  if (!IsWindowActive()) return;
  tracker_.StartTracking(canvas_);
  // HandleMouseEvent marked the press as not handled, so the flag is set again once tracking has
  // begun.
  event.handled = 1;
  // Armed after tracking has started: a tracker message that comes earlier matches neither branch
  // of HandleTracker.
  if (currentAction_ == kWindowedZoom) armed_ = true;
}

void apImagePreviewPane::HandleTracker(uint32_t id, OVMouseEvent* event) {
  // Any change of the modifiers during a drag cancels it; a windowed zoom then never reaches
  // ScrollToShow.
  if (id == kOVTrackedModifiersChangedMessage) {
    currentAction_ = 0;
    dragStarted_ = false;
    armed_ = false;
    return;
  }
  if (armed_ && currentAction_ == kWindowedZoom) {
    if (!event) return;
    // The first message that carries an event fixes the starting corner. If that message is
    // already the release, start and end coincide and the zoom is left alone.
    if (!dragStarted_) {
      dragPoint_ = event->localPosition;
      dragStarted_ = true;
    }
    if (id == kOVTrackedMouseUpMessage) {
      armed_ = false;
      dragStarted_ = false;
      SetStandardCursor(kArrowCursor);
      const OVPoint end = event->localPosition;
      // A drag that ends where it began zooms to nothing.
      if (end.x != dragPoint_.x || end.y != dragPoint_.y) scroller_->ScrollToShow(dragPoint_, end);
      currentAction_ = 0;
    }
    return;
  }
  if (!armed_ && currentAction_ == kPan) {
    if (id == kOVTrackedMouseMovedMessage && event) {
      // Global positions are used because they do not shift when the canvas itself moves under the
      // mouse.
      const OVPoint c = event->globalPosition;
      if (dragStarted_) {
        // The content follows the mouse, so a move to the left scrolls to the right: from x = 100
        // to x = 90 adds 10.
        scroller_->ScrollByX(dragPoint_.x - c.x);
        scroller_->ScrollByY(dragPoint_.y - c.y);
      } else {
        dragStarted_ = true;
      }
      // Each move is measured from the one before it. The first only sets this point and scrolls
      // nothing.
      dragPoint_ = c;
    } else if (id == kOVMouseTrackingStoppedMessage || id == kOVTrackedMouseUpMessage) {
      dragStarted_ = false;
      armed_ = false;
      SetStandardCursor(kArrowCursor);
      currentAction_ = 0;
    }
  }
}

void apImagePreviewPane::UpdateCursor() {
  OVWindow* window = GetOwningWindow();
  // Timer ticks go on while the window is hidden or inactive, and must not change the cursor then.
  if (!window || !window->GetImplementation() || !window->GetImplementation()->AreYouVisible() ||
      !IsWindowActive())
    return;
  OVEventManager* events = OVEventManager::Instance();
  if (!events) return;
  const OVPoint mouse = OVPointGlobalToLocal(this, events->GetGlobalMousePosition());
  const OVRect b = GetBounds();
  if (mouse.x < 0 || mouse.y < 0 || mouse.x >= b.right - b.left || mouse.y >= b.bottom - b.top)
    return;
  // No event need arrive when a modifier is let go, so the tick polls the keys and drops a wheel
  // or key zoom whose modifiers are gone.
  if (ZoomModifiersReleased(events->GetCurrentModifierKeys())) {
    currentAction_ = 0;
    SetStandardCursor(kArrowCursor);
    return;
  }
  OVCursorManager* cursors = OVCursorManager::Instance();
  if (!cursors) return;
  switch (currentAction_) {
    case kPan:
      cursors->SetCursor(OVCursorType(kPanCursor));
      break;
    case kZoomIn:
    case kZoomOut:
      cursors->SetCursor(zoomWheelCursor_);
      break;
    case kWindowedZoom:
      cursors->SetCursor(windowedZoomCursor_);
      break;
    default:
      cursors->SetCursor(OVCursorType(kArrowCursor));
  }
}
