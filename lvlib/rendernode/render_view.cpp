// The render view's picture, fitting, titles, channels and buttons.
#include "lvlib/rendernode/render_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/image_navigation.h"
#include "lvlib/app/project.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/dialogs.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/rendernode/rendered_image_set.h"
#include "lvlib/rendernode/writer_options_dialogs.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_list.h"
#include "nxlib/image/image_writer.h"
#include "nxlib/nodes/node_messages.h"
#include "nxlib/nodes/report.h"
#include "nxlib/render/rendered_image_bundle.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/placard.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/event_manager.h"
#include "orvane/core/message_ids.h"
#include "orvane/input/cursor_manager.h"
#include "orvane/windows/contextual_menu.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"
#include "orvane/windows/message_box.h"

namespace {

// Shows a render in a window and saves the viewed image. CopyImageRegion converts float pixels to
// bytes, passes them through the solo filter and scales them into the view's bitmap. The plain
// view supplies sizing, buttons, channel choice and saving; the pan-and-zoom view adds a scroller,
// menus and mouse tracking, fed by messages through its ReceiveAMessage. A size call must come
// before pixels are copied, because it sets the scales and makes the bitmap. Rendered images
// belong to the project's image set and are looked up again when needed.
const nxBColFilter kIdentity;
// Views hold these filters and kIdentity by plain pointer in soloFilter, so they must live as long
// as the program.
const apSoloRedBColFilter kSoloRed;
const apSoloGreenBColFilter kSoloGreen;
const apSoloBlueBColFilter kSoloBlue;

// One remembered text for every render view.
nxString& LastStatusText() {
  // Built on first use, so it does not depend on the order in which other globals are set up.
  static nxString text;
  return text;
}

nxString Str(const char* format, double value) {
  char buffer[64];
  // snprintf cuts longer output to 63 characters and a terminator instead of running past the
  // buffer.
  std::snprintf(buffer, sizeof buffer, format, value);
  return nxString(buffer);
}

nxString Int(long value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%ld", value);
  return nxString(buffer);
}

// When hi is below lo the result is lo, because the outer maximum is taken last.
int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

}  // namespace

// ---- bitmap

apRenderViewBitmap::apRenderViewBitmap(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_)) {}

void apRenderViewBitmap::Fill(const Pixel& p) { std::fill(pixels_.begin(), pixels_.end(), p); }

// Points outside are dropped, so callers may pass coordinates past an edge. Pixels lie row by row:
// in a bitmap 10 wide, (3, 2) is element 23.
void apRenderViewBitmap::SetPixel(int x, int y, const Pixel& p) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = p;
}

const apRenderViewBitmap::Pixel& apRenderViewBitmap::GetPixel(int x, int y) const {
  // Handed out by reference for points outside the bitmap, so it has to outlive the call.
  static const Pixel kNone;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kNone;
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

// ---- controls

apRenderViewQt::apRenderViewQt(Orvane::OVCommander* supervisor)
    : Orvane::OVWindow(supervisor, kFloatingWindowType) {
  MakeControls();
}

apRenderViewQt::apRenderViewQt(Orvane::OVCommander* supervisor, Orvane::OVWindowType type,
                               uint32_t flags, const Orvane::OVRect& bounds)
    : Orvane::OVWindow(supervisor, type, flags, bounds, kTitle, nullptr) {
  MakeControls();
}

// Called from both constructors. The save button is not among these three; apRenderView's
// constructors add it once this part is built.
void apRenderViewQt::MakeControls() {
  for (Button* b : {&renderButton, &pauseButton, &stopButton}) MakeButton(*b);
  Orvane::OVRect r;
  Orvane::OVRectSetXYWidthHeight(r, 0, 0, 300, 16);
  statusControl_ = new Orvane::OVStaticText(r, std::string(), *this, 0);
  statusControl_->SetFontType(Orvane::OVControlFontType(3));
}

// The control starts at the origin with a nominal size. Its action message is routed to
// ReceiveAMessage, which tells the buttons apart by their control pointer, so the pointer must be
// stored before a click can be matched.
void apRenderViewQt::MakeButton(Button& button) {
  Orvane::OVRect r;
  Orvane::OVRectSetXYWidthHeight(r, 0, 0, 80, 20);
  button.control = new Orvane::OVPushButton(r, button.caption.Str(), *this, 0);
  ListenTo(button.control, Orvane::kOVActionMessage, Orvane::OVMessageRouterBase(this));
  ShowButtonState(button);
}

// The Button fields are the wanted state and the control merely mirrors them: after changing
// shown, enabled or caption, call this or the screen keeps the old state. A button whose control
// is not made yet is skipped.
void apRenderViewQt::ShowButtonState(const Button& button) {
  Orvane::OVPushButton* c = button.control;
  if (!c) return;
  if (button.shown) {
    c->Show();
  } else {
    c->Hide();
  }
  if (button.enabled) {
    c->Enable();
  } else {
    c->Disable();
  }
  c->SetText(button.caption.Str());
}

void apRenderViewQt::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  // The sender test matters, since a null sender would compare equal to a control that is still
  // null.
  if (message.GetMessageID() == Orvane::kOVActionMessage && sender) {
    if (sender == stopButton.control) return StopClicked();
    if (sender == renderButton.control) return RenderClicked();
    if (sender == pauseButton.control) return PauseClicked();
  }
  Orvane::OVWindow::ReceiveAMessage(sender, message);
}

// ---- plain view

apRenderView::apRenderView(apApplicationWindow* window)
    : apRenderViewQt(window), soloFilter(&kIdentity), window_(window) {
  MakeButton(saveButton);
}

apRenderView::apRenderView(apApplicationWindow* window, Orvane::OVWindowType type, uint32_t flags,
                           const Orvane::OVRect& bounds)
    : apRenderViewQt(window, type, flags, bounds), soloFilter(&kIdentity), window_(window) {
  MakeButton(saveButton);
}

apRenderView::~apRenderView() {
  // The project forgets its view, and a render that draws into it ends with it.
  apProject* project = window_ ? window_->GetProject() : nullptr;
  // The registration is cleared only when it names this view, so a newer view that has taken its
  // place stays registered. The window's pointer below is treated the same way.
  if (project && static_cast<apRenderView*>(project->PRenderView()) == this)
    project->SetRenderView(nullptr);
  if (apRenderNode* node = RenderNode())
    if (node->IsRendering()) node->AbortRender();
  if (window_ && window_->GetRenderView() == this) window_->ClearRenderView();
}

void apRenderView::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  // Handled ahead of the base class, which does not know the save button.
  if (message.GetMessageID() == Orvane::kOVActionMessage && sender && sender == saveButton.control)
    return SaveViewedImage();
  if (message.GetMessageID() == kRenderStatusMessage && message.GetData()) {
    // There is no return here: after the buttons are brought up to date the status message still
    // goes on to the base class.
    const auto& s = *static_cast<const LV2RenderStatusMessageData*>(message.GetData());
    UpdateButtons(s.rendering != 0, s.paused != 0, s.hasRenderedImage != 0);
  }
  apRenderViewQt::ReceiveAMessage(sender, message);
}

void apRenderView::RenderClicked() {
  // RenderNode also gives null when the active node is of another type, so the message below
  // covers that case as well as no node at all.
  if (apRenderNode* node = RenderNode()) {
    node->StartRenderCurrent(0);
    return;
  }
  Orvane::OVMessageBox box(0, "Unable to render",
                           "There is no active renderer so rendering cannot start. Please select "
                           "a renderer in the Renderers project view node list.",
                           Orvane::OVMessageBox::kDefaultTextForButton, "", "", 1, 2);
  box.Show();
}

// Toggles between pausing and resuming, and does nothing when no render runs. The caption is not
// touched here; it changes when a status message reaches UpdateButtons.
void apRenderView::PauseClicked() {
  apRenderNode* node = RenderNode();
  if (!node || !node->IsRendering()) return;
  if (node->IsPaused()) {
    node->UnpauseRender();
  } else {
    node->RequestPauseRender();
  }
}

void apRenderView::StopClicked() {
  apRenderNode* node = RenderNode();
  // Checked before asking, so a click that arrives after the render has ended shows no question.
  if (!node || !node->IsRendering()) return;
  Orvane::OVMessageBox box(1, "Stop this rendering?", "Do you want to stop this rendering?",
                           "&Continue Rendering", "&Stop", "", 1, 2);
  // A result of 1 aborts; whatever else the box returns leaves the render running.
  if (box.Show() == 1) node->AbortRender();
}

bool apRenderView::CanYouClose() {
  // Without a window there is nobody to ask, and the view may close.
  return !window_ || window_->ConfirmStopRendering("Closing the Render View");
}

void apRenderView::Setup() {
  Orvane::OVRect content;
  Orvane::OVRectSetXYWidthHeight(content, 100, 100, 640, 500);
  SetContentBounds(content, false);
  if (LV2Core* core = LV2Core::Instance()) ListenTo(core);
  saveButton.enabled = false;
  ShowButtonState(saveButton);
  SetStatusText("");
  // SetStatusText returns early when the shared text is already empty, so this view's own copy is
  // cleared here.
  status_ = nxString();
  // Gives the view a black picture and valid scales before the first real image size is known.
  SetImageSize(640, 480, 1.0);
}

// Finds the largest pane that fits the limits and keeps the picture's shape, without enlarging it.
// For 2000x1000 at aspect 1 with limits 1000x800, the first scales are 0.5 and 0.8; the height
// then follows the width, giving sy 0.5 and a pane of 1000x500. Also stores imageWidth,
// imageHeight and both scales, which the titles and CopyImageRegion read.
void apRenderView::FitScales(int width, int height, double aspect, int reservedHeight, int& m,
                             int& u) {
  imageWidth = width;
  imageHeight = height;
  double maxW = kMaxContentWidth, maxH = kMaxContentHeight;
  // Until a work area is known, the fixed content limits apply and reservedHeight plays no part.
  if (workAreaWidth_ > 0 && workAreaHeight_ > 0) {
    maxW = workAreaWidth_ - 6;
    maxH = workAreaHeight_ - reservedHeight;
  }
  // At least 1, because both are divisors below.
  const double w = std::max(1, width), h = std::max(1, height);
  const double a = aspect > 0 ? aspect : 1.0;
  // The aspect stretches one side and never shrinks the other: 100x100 becomes 200x100 at aspect 2
  // and 100x200 at aspect 0.5.
  const double cw = a < 1 ? w : w * a;
  const double ch = a < 1 ? h / a : h;
  double mw = std::min(maxW, cw);
  double sx = mw / w;
  double uh = std::min(maxH, ch);
  double sy = uh / h;
  // Pixels keep their shape when sx / sy equals the aspect. A mismatch under one per cent is left
  // alone; beyond that the larger scale is lowered to match. Once this branch has run the ratio is
  // 1, so the next one does not act.
  if (sx / a / sy < 0.99) {
    sy = sx / a;
    uh = h * sy;
  }
  if (a * sy / sx < 0.99) {
    sx = a * sy;
    mw = sx * w;
  }
  scaleX = static_cast<float>(sx);
  scaleY = static_cast<float>(sy);
  m = static_cast<int>(mw);
  u = static_cast<int>(uh);
}

// Starts from opaque black and sets ready_ last, when the bitmap can be drawn into.
void apRenderView::MakeBitmap(int width, int height) {
  bitmap_ = std::make_unique<apRenderViewBitmap>(width, height);
  bitmap_->Fill({0, 0, 0, 255});
  Flush();
  ready_ = true;
}

void apRenderView::SetImageSize(int width, int height, double pixelAspect) {
  int m = 0, u = 0;
  // Must come first: UpdateTitle reads the image size and scales that this call stores.
  FitScales(width, height, pixelAspect, 50, m, u);
  bitmap_.reset();
  paneWidth_ = m;
  paneHeight_ = u;
  UpdateTitle();
  MakeBitmap(m, u);
}

int apRenderView::DisplayWidth() const { return paneWidth_; }
int apRenderView::DisplayHeight() const { return paneHeight_; }

// Shared by both title builders, so they name the channel alike. Mode 0, the full colour view,
// adds nothing.
nxString apRenderView::ChannelSuffix() const {
  switch (viewMode) {
    case 1:
      return nxString(" (Red channel)");
    case 2:
      return nxString(" (Green channel)");
    case 3:
      return nxString(" (Blue channel)");
    case 4:
      return nxString(" (Alpha)");
    default:
      return nxString();
  }
}

void apRenderView::UpdateTitle() {
  nxString t = nxString("Render View: ") + Int(imageWidth) + "x" + Int(imageHeight);
  // Rounded to whole per cent before the comparison, so a scale of 0.997 counts as 100 and adds no
  // note to the title.
  const long p = static_cast<long>(std::floor(100.0 * scaleX + 0.5));
  const long q = static_cast<long>(std::floor(100.0 * scaleY + 0.5));
  if (p != 100 || q != 100) t += nxString(" (viewing ") + Int(p) + "% : " + Int(q) + "%)";
  title_ = t + ChannelSuffix();
}

void apRenderView::SetStatusText(const char* text) {
  const nxString value(text ? text : "");
  // A repeat of the remembered text returns before the control is touched. A null text counts as
  // an empty one.
  if (value == LastStatusText()) return;
  status_ = value;
  if (statusControl_) statusControl_->SetText(value.Str());
  LastStatusText() = value;
}

// While a render runs the save button is hidden and its enabled flag keeps its old value; hasImage
// is applied once rendering is over. The fields are set first and pushed to the controls together
// at the end.
void apRenderView::UpdateButtons(bool rendering, bool paused, bool hasImage) {
  if (rendering) {
    renderButton.shown = false;
    pauseButton.shown = true;
    saveButton.shown = false;
    stopButton.shown = true;
    if (paused) pauseButton.caption = nxString("PAUSED");
  } else {
    renderButton.shown = true;
    pauseButton.shown = false;
    saveButton.shown = true;
    stopButton.shown = false;
    saveButton.enabled = hasImage;
  }
  // Outside the branches, so the normal caption also comes back when a paused render ends.
  if (!paused) pauseButton.caption = nxString("&Pause");
  for (const Button* b : {&renderButton, &pauseButton, &saveButton, &stopButton})
    ShowButtonState(*b);
}

// Works as a toggle: channel 1 selects mode 2, green, and choosing it again returns to full
// colour. A channel outside 0 to 3 always gives full colour.
void apRenderView::SetChannel(int channel) {
  struct Solo {
    int mode;
    const nxBColFilter* filter;
  };
  // Alpha uses the identity filter because GetViewedImage already switches to the alpha image for
  // mode 4; the other modes filter the colour image.
  static const Solo kSolos[4] = {
      {1, &kSoloRed}, {2, &kSoloGreen}, {3, &kSoloBlue}, {4, &kIdentity}};
  if (channel >= 0 && channel <= 3) {
    const Solo& s = kSolos[channel];
    if (viewMode == s.mode) {
      viewMode = 0;
      soloFilter = &kIdentity;
    } else {
      viewMode = s.mode;
      soloFilter = s.filter;
    }
  } else {
    viewMode = 0;
    soloFilter = &kIdentity;
  }
  // viewMode and soloFilter are set before this, since CopyImageRegion reads both. Without an
  // active render node just the title changes.
  if (apRenderNode* node = RenderNode()) node->UpdateRenderView(true, false, this);
  UpdateTitle();
}

// Looked up on each call, so a change of active node is noticed. Null means no window, no active
// node or a node of another type, and callers must test for it.
apRenderNode* apRenderView::RenderNode() const {
  return window_ ? dynamic_cast<apRenderNode*>(window_->GetActiveRenderNode()) : nullptr;
}

// The newest bundle is the last in the project's set. The pointer leads into that set and is not
// the caller's to delete; null when there is no project or no bundle.
nxRenderedImageBundle* apRenderView::GetImageBundle() const {
  apProject* project = window_ ? window_->GetProject() : nullptr;
  if (!project || project->RenderedImageSet().bundles.empty()) return nullptr;
  return &project->RenderedImageSet().bundles.back();
}

// Both pointers are cleared first, so a false result leaves no stale image. A true result means
// the bundle has an image of the wanted type; byteImage can still be null, which callers check.
// index is the position in the bundle's image list.
bool apRenderView::GetViewedImage(nxFImage*& floatImage, nxBImage*& byteImage,
                                  size_t& index) const {
  floatImage = nullptr;
  byteImage = nullptr;
  const nxRenderedImageBundle* bundle = GetImageBundle();
  if (!bundle || !bundle->images) return false;
  unsigned long i = 0;
  const bool alpha = viewMode == 4;
  if (!bundle->images->FindType(alpha ? lvAlpha : lvRgb, i)) return false;
  floatImage = bundle->images->Image(i);
  byteImage = alpha ? bundle->alphaImage : bundle->colourImage;
  index = i;
  return true;
}

// Redraws the view pixels covered by image columns x0 to x1 and rows y0 to y1, both ends included.
// It walks over view pixels and looks up an image pixel for each, so no gaps appear when the view
// is enlarged. With refreshBytes it first recomputes the byte pixels it samples from the float
// image.
void apRenderView::CopyImageRegion(int x0, int y0, int x1, int y1, bool refreshBytes) {
  nxFImage* F = nullptr;
  nxBImage* B = nullptr;
  size_t i = 0;
  if (!bitmap_ || !GetViewedImage(F, B, i) || !B || B->Width() <= 0 || B->Height() <= 0) return;
  const nxRenderedImageBundle* bundle = GetImageBundle();
  const nxBImageList* bytes = bundle->byteImages;
  // The index was found in the float list, so it is checked against the byte list before use.
  // Without a matching entry the stored bytes are shown as they are.
  const bool listHolds = bytes && i < bytes->NumImages();
  const nxFColFilter identity;
  const nxFColFilter* display = listHolds && bytes->Filter(i) ? bytes->Filter(i) : &identity;
  const bool refresh = refreshBytes && listHolds && F && F->Width() > 0 && F->Height() > 0;

  // One view pixel of margin at the low side and the start of the next image pixel at the high
  // side cover rounding. At scale 0.5, columns 10 to 19 give view columns 4 to 10.
  const int vx0 = std::max(0, static_cast<int>(std::floor(x0 * scaleX)) - 1);
  const int vy0 = std::max(0, static_cast<int>(std::floor(y0 * scaleY)) - 1);
  const int vx1 = std::min(DisplayWidth() - 1, static_cast<int>(std::floor((x1 + 1) * scaleX)));
  const int vy1 = std::min(DisplayHeight() - 1, static_cast<int>(std::floor((y1 + 1) * scaleY)));
  // The byte image may cover part of the frame; its origin places it in frame coordinates, and the
  // lookups below are clamped to it.
  const int bx0 = B->OriginX(), by0 = B->OriginY();
  const int bx1 = bx0 + B->Width() - 1, by1 = by0 + B->Height() - 1;
  const int height = bitmap_->Height();
  for (int vy = vy0; vy <= vy1; ++vy) {
    // Samples at the middle of the view pixel: at scale 0.5, row 4 reads image row 4.5 / 0.5 = 9.
    const int iy = Clamp(static_cast<int>(std::floor((vy + 0.5) / scaleY)), by0, by1);
    for (int vx = vx0; vx <= vx1; ++vx) {
      const int ix = Clamp(static_cast<int>(std::floor((vx + 0.5) / scaleX)), bx0, bx1);
      // A reference, so the refresh below writes into the bundle's byte image as well. Image
      // pixels that a reduced view skips are not refreshed.
      nxBCol& b = B->Pixel(ix - bx0, iy - by0);
      if (refresh) {
        const int fx = Clamp(ix - F->OriginX(), 0, F->Width() - 1);
        const int fy = Clamp(iy - F->OriginY(), 0, F->Height() - 1);
        nxFCol c = F->Pixel(fx, fy);
        // Negative values are cut to 0 before the display filter sees them.
        c = nxFCol(std::max(0.0f, c.r), std::max(0.0f, c.g), std::max(0.0f, c.b));
        c = (*display)(c);
        auto byte = [](float v) {
          // Rounds to nearest, then clamps: 0.5 becomes 128 and 1.2 becomes 255.
          return static_cast<uint8_t>(Clamp(static_cast<int>(255.0f * v + 0.5f), 0, 255));
        };
        b = nxBCol(byte(c.r), byte(c.g), byte(c.b));
      }
      // The solo filter acts on a copy, so the stored byte image keeps its other channels.
      const nxBCol shown = (*soloFilter)(b);
      // Image rows count upwards and bitmap rows downwards: in a bitmap 480 high, view row 0 goes
      // to row 479.
      bitmap_->SetPixel(vx, height - 1 - vy, {shown.r, shown.g, shown.b, 255});
    }
  }
  Flush();
}

// ---- pan-and-zoom view

namespace {

// Also the height of the toolbar's buttons. It makes up the difference between kReservedHeight and
// the 50 that the plain view reserves.
constexpr int kToolbarHeight = 20;
// Below the image pane the buttons and the status, above it the toolbar.
constexpr int kReservedHeight = 70;
constexpr char kZoomTooltip[] = "Zoom the render.";
constexpr char kChannelTooltip[] = "Choose image channels to view (RGBA).";
constexpr char kSetPreviewTooltip[] =
    "Click to make this render the preview for the current project.";

}  // namespace

apRenderViewManip::apRenderViewManip(apApplicationWindow* window) : apRenderView(window) {
  MakeParts();
}

apRenderViewManip::apRenderViewManip(apApplicationWindow* window, Orvane::OVWindowType type,
                                     uint32_t flags, const Orvane::OVRect& bounds)
    : apRenderView(window, type, flags, bounds) {
  MakeParts();
}

// The menus go before the window deletes the buttons, which only point at them.
apRenderViewManip::~apRenderViewManip() {
  // Stopped first, so that no tick reaches UpdateCursor while the parts are being taken down.
  cursorTimer_.Stop();
  popUpMenu_.reset();
  channelMenu_.reset();
  zoomMenu_.reset();
}

// Order matters: the menus are made and filled before the buttons that take pointers to them, and
// the parts exist before ListenTo connects them. The messages arrive in ReceiveAMessage, which
// sorts them by sender.
void apRenderViewManip::MakeParts() {
  using namespace Orvane;
  OVRect r;
  OVRectSetXYWidthHeight(r, 0, 0, kMaxContentWidth, kToolbarHeight);
  placard_ = new OVPlacard(r, *this, 0);
  placard_->BindToOwningWindow(kOVEdgeRight, kOVEdgeRight);

  zoomMenu_ = std::make_unique<OVMenu>();
  popUpMenu_ = std::make_unique<OVContextualMenu>();
  apAppendZoomMenuItems(zoomMenu_.get(), popUpMenu_.get());
  channelMenu_ = std::make_unique<OVMenu>();
  apAppendChannelMenuItems(*channelMenu_);

  OVRectSetXYWidthHeight(r, 2, 0, 24, kToolbarHeight);
  zoomButton_ = new OVMenuPanelButton(r, std::string(), zoomMenu_.get(), 0, 0, *this, 0);
  zoomButton_->SetImage("", "render_zoom");
  zoomButton_->SetTooltip(kZoomTooltip);
  OVRectSetXYWidthHeight(r, 26, 0, 24, kToolbarHeight);
  channelButton_ = new OVMenuPanelButton(r, std::string(), channelMenu_.get(), 0, 0, *this, 0);
  channelButton_->SetImage("", "channels_button");
  channelButton_->SetTooltip(kChannelTooltip);
  OVRectSetXYWidthHeight(r, 50, 0, 24, kToolbarHeight);
  setPreviewButton_ = new OVPushButton(r, std::string(), *this, 0);
  setPreviewButton_->SetImage("", "render_set_preview");
  setPreviewButton_->SetTooltip(kSetPreviewTooltip);

  // Missing cursor pictures leave the standard cursor.
  zoomWheelCursor_.CreateFromResource("", "zoom_wheel_cursor", OVPoint(1, 1));
  windowedZoomCursor_.CreateFromResource("", "zoom_windowed_cursor", OVPoint(1, 1));

  ListenTo(&scroller_);
  ListenTo(&horizontal_);
  ListenTo(&vertical_);
  // Only the canvas's mouse: its own bounds changes come from the view.
  ListenTo(&canvas_, {kOVMouseEventMessage, kOVMouseEnteredMessage, kOVMouseExitedMessage},
           OVMessageRouterBase(this));
  ListenTo(&tracker_);
  ListenTo(&cursorTimer_);
  ListenTo(zoomButton_);
  ListenTo(channelButton_);
  ListenTo(setPreviewButton_);
  // The channel menu announces that it is about to open, which is when its check mark is brought
  // up to date.
  ListenTo(channelMenu_.get(), kOVPrepareMenuMessage, OVMessageRouterBase(this));
  ListenTo(popUpMenu_.get(), kOVMenuItemSelectedMessage, OVMessageRouterBase(this));
}

Orvane::OVMenu* apRenderViewManip::PopUpMenu() const { return popUpMenu_.get(); }

// With fit, the bitmap has the full aspect-corrected size and the scroller zooms it to the pane;
// otherwise the bitmap has the pane's size and zoom is 1. A 1000x500 image at aspect 2 is
// corrected to 2000x500.
void apRenderViewManip::SetImageSizeAndFit(int width, int height, bool fit, double pixelAspect) {
  pixelAspect_ = pixelAspect;
  int m = 0, u = 0;
  FitScales(width, height, pixelAspect, kReservedHeight, m, u);
  const double a = pixelAspect > 0 ? pixelAspect : 1.0;
  correctedWidth_ = static_cast<int>(a < 1 ? width : width * a);
  correctedHeight_ = static_cast<int>(a < 1 ? height / a : height);
  // Until the new bitmap is made, DisplayWidth and DisplayHeight report 0.
  bitmap_.reset();
  paneWidth_ = m;
  paneHeight_ = u;
  bitmap_ =
      std::make_unique<apRenderViewBitmap>(fit ? correctedWidth_ : m, fit ? correctedHeight_ : u);
  // The scroller gets its canvas, scroll bars and image size before a zoom is chosen, since the
  // fit is worked out from them.
  scroller_.Attach(&canvas_, &vertical_, &horizontal_);
  scroller_.SetImageSize(bitmap_->Width(), bitmap_->Height());
  if (fit) {
    ZoomToFit();
  } else {
    ZoomTo(1.0f);
  }
  scroller_.UpdateCanvasSize();
  scroller_.UpdateScrollRanges();
  UpdateTitle();
  FitWindowToPane();
  bitmap_->Fill({0, 0, 0, 255});
  Flush();
  // This method runs again for each new size; the test stops the same node from being connected
  // twice.
  if (apRenderNode* node = RenderNode(); node && !IsTalkingWith(node))
    ListenTo(node, kNxRenderFinishedMessage,
             Orvane::OVMessageRouter<apRenderViewManip>(this, &apRenderViewManip::RenderFinished));
  ready_ = true;
}

void apRenderViewManip::FitWindowToPane() {
  const int width = paneWidth_, height = paneHeight_ + kReservedHeight;
  Orvane::OVRect content = GetContentBounds();
  int left = content.left, top = content.top;
  // The pane already fits the work area; the window is moved back onto it where it stands out.
  if (workAreaWidth_ > 0 && workAreaHeight_ > 0) {
    // With a work area 1000 wide and a window of 640, a left edge of 500 moves to 360. The outer
    // maximum keeps the edge at 0 if the window is wider than the area.
    left = std::max(0, std::min(left, workAreaWidth_ - width));
    top = std::max(0, std::min(top, workAreaHeight_ - height));
  }
  Orvane::OVRectSetXYWidthHeight(content, left, top, width, height);
  SetContentBounds(content, false);
}

void apRenderViewManip::Setup() {
  // Runs first because it disables saving and puts up a black picture; both are replaced below
  // when the project still has an image.
  apRenderView::Setup();
  SetMinimumSize(kMinimumWidth, kMinimumHeight);
  // Ticks lead to UpdateCursor, which is how released modifier keys are noticed without a mouse
  // event.
  cursorTimer_.Start(100, Orvane::kOVTimebaseMilliseconds, false);
  const nxRenderedImageBundle* bundle = GetImageBundle();
  const nxBImage* kept = bundle ? bundle->colourImage : nullptr;
  if (!kept || kept->Width() <= 0 || kept->Height() <= 0) return;
  const int w = kept->Width(), h = kept->Height();
  // Keeps the aspect above 0, as it can become a divisor in the size calculations.
  const double a = std::max(0.01, static_cast<double>(bundle->pixelAspect));
  SetImageSizeAndFit(w, h, true, a);
  // Rows flipped; with a pixel aspect the kept image is stretched over the corrected size.
  const int bw = bitmap_->Width(), bh = bitmap_->Height();
  for (int y = 0; y < bh; ++y) {
    // Nearest earlier row: 100 kept rows on 200 bitmap rows put row 99 at y 199. The minimum
    // guards the last row.
    const int iy = std::min(h - 1, y * h / std::max(1, bh));
    for (int x = 0; x < bw; ++x) {
      const int ix = std::min(w - 1, x * w / std::max(1, bw));
      const nxBCol& c = kept->Pixel(ix, iy);
      bitmap_->SetPixel(x, bh - 1 - y, {c.r, c.g, c.b, 255});
    }
  }
  Flush();
  // Turns the save button back on, now that there is an image to save.
  UpdateButtons(false, false, true);
}

// Offers the action to the scroller first, then tries fit, full size and the channel toggles.
// False means the key is not used here and may be handled elsewhere.
bool apRenderViewManip::HandleKeyAction(int action, int kind) {
  switch (apScrollOrZoom(scroller_, action, 1)) {
    case apNavigationStep::kScrolled:
      return true;
    case apNavigationStep::kZoomed:
      UpdateTitle();
      return true;
    case apNavigationStep::kNone:
      break;
  }
  switch (action) {
    case kBestFitKey:
      ZoomToFit();
      RefitCanvas();
      break;
    case kShowFullSize:
      ZoomTo(1.0f);
      RefitCanvas();
      break;
    default:
      // Relies on the four toggle ids being consecutive, red to alpha, so that the difference is
      // the channel number 0 to 3.
      if (action < kToggleSoloRedKey || action > kToggleSoloAlphaKey) return false;
      // Other kinds of these keys are consumed without effect.
      if (kind == 1) SetChannel(action - kToggleSoloRedKey);
      // Leaves before the title update below, because SetChannel does its own.
      return true;
  }
  UpdateTitle();
  return true;
}

bool apRenderViewManip::HandleWheelAction(int action, int delta) {
  const apNavigationStep step = apScrollOrZoom(scroller_, action, delta);
  // Scrolling changes nothing in the title, whereas the zoom percentage is part of it.
  if (step == apNavigationStep::kZoomed) UpdateTitle();
  return step != apNavigationStep::kNone;
}

// These actions run on release. An unknown action returns false before the canvas is refitted, so
// the caller leaves the event unhandled.
bool apRenderViewManip::HandleButtonReleaseAction(int action, const Orvane::OVPoint& at) {
  if (action == kContextClick) {
    PopUpZoomMenu(at);
    return true;
  }
  if (action == kBestFitKey) {
    ZoomToFit();
  } else if (action == kShowFullSize) {
    ZoomTo(1.0f);
  } else {
    return false;
  }
  RefitCanvas();
  UpdateTitle();
  return true;
}

void apRenderViewManip::PopUpZoomMenu(const Orvane::OVPoint& at) {
  // The choice arrives as the menu's item-selected message while it shows.
  if (popUpMenu_) popUpMenu_->Show(&canvas_, Orvane::OVPointGlobalToLocal(&canvas_, at));
}

bool apRenderViewManip::HandleKeyEvent(Orvane::OVKeyEvent& event) {
  // The window's own handling has priority over the render view's bindings.
  if (Orvane::OVWindow::HandleKeyEvent(event)) return true;
  const int action = apRenderViewAction(event);
  bool handled = false;
  if (action == kContextClick) {
    // The menu opens at the pointer, so the key works only while the pointer is over the view;
    // otherwise the event stays unhandled.
    if (mouseInside_) {
      Orvane::OVEventManager* events = Orvane::OVEventManager::Instance();
      PopUpZoomMenu(events ? events->GetGlobalMousePosition() : Orvane::OVPoint());
      handled = true;
    }
  } else {
    handled = HandleKeyAction(action, static_cast<int>(event.kind));
  }
  if (handled) event.handled = 1;
  return handled;
}

// Events from the canvas do not pass through here: ReceiveAMessage hands them directly to
// HandleMappedMouseEvent.
bool apRenderViewManip::HandleMouseEvent(Orvane::OVMouseEvent& event) {
  if (Orvane::OVWindow::HandleMouseEvent(event)) return true;
  return HandleMappedMouseEvent(event);
}

bool apRenderViewManip::HandleMappedMouseEvent(Orvane::OVMouseEvent& event) {
  const int action = apRenderViewAction(event);
  bool handled = false;
  switch (event.kind) {
    case Orvane::OVMouseEvent::kWheelMoved:
      // The zoom-wheel cursor shows while the zoom's modifiers stay held.
      if ((action == kZoomInKey || action == kZoomOutKey) && action_ != kPanKey &&
          action_ != kWindowedZoomKey)
        action_ = action;
      handled = HandleWheelAction(action, static_cast<int>(event.wheelDelta));
      break;
    case Orvane::OVMouseEvent::kButtonUp:
      handled = HandleButtonReleaseAction(action, event.globalPosition);
      break;
    case Orvane::OVMouseEvent::kButtonDown:
      HandleButtonPressAction(action);
      // HandleButtonPressAction refuses a press in an inactive window; comparing action_
      // afterwards shows whether the drag was taken on.
      handled = action_ == action && (action == kPanKey || action == kWindowedZoomKey);
      break;
    default:
      break;
  }
  if (handled) event.handled = 1;
  return handled;
}

// The answer depends on the bindings, not on the event: false when Tab is bound in the render
// view's domain.
bool apRenderViewManip::FilterKeyEventForNavigation(Orvane::OVKeyEvent&) {
  const LV2InputBindingManager* bindings = LV2InputBindingManager::Instance();
  return !bindings->IsKeyBoundInDomain(LV2InputDomain(kLV2RenderViewDomain),
                                       Orvane::OVKeyCode(Orvane::kOVTabKeyCode));
}

// Starts a pan or a windowed zoom. From StartTracking on, the drag is driven by tracker messages
// in HandleTrackedMouse until EndTracking.
void apRenderViewManip::HandleButtonPressAction(int action) {
  if (action != kPanKey && action != kWindowedZoomKey) return;
  Orvane::details::OVWindowImp* imp = GetImplementation();
  if (!imp || !imp->AreYouActive()) return;
  action_ = action;
  // The first tracked event then sets the anchor instead of measuring from the previous drag.
  dragStarted_ = false;
  if (action == kWindowedZoomKey) windowedZoom_ = true;
  tracker_.StartTracking(&canvas_);
}

void apRenderViewManip::UpdateCursor() {
  Orvane::details::OVWindowImp* imp = GetImplementation();
  // Leaves the cursor alone unless this window is active and the pointer is inside it, so the
  // timer does not disturb the cursor elsewhere.
  if (!imp || !imp->AreYouVisible() || !imp->AreYouActive() || !mouseInside_) return;
  // A wheel zoom has no release event of its own; it ends when the modifiers are found to be up.
  if ((action_ == kZoomInKey || action_ == kZoomOutKey) && ZoomKeysReleased()) action_ = 0;
  Cursor wanted = Cursor::kArrow;
  if (action_ == kZoomInKey || action_ == kZoomOutKey) {
    wanted = Cursor::kZoomWheel;
  } else if (action_ == kWindowedZoomKey) {
    wanted = Cursor::kWindowedZoom;
  } else if (action_ == kPanKey) {
    wanted = Cursor::kPan;
  }
  cursor_ = wanted;
  Orvane::OVCursorManager* cursors = Orvane::OVCursorManager::Instance();
  switch (wanted) {
    case Cursor::kArrow:
      cursors->SetCursor(1);
      break;
    case Cursor::kPan:
      cursors->SetCursor(11);
      break;
    case Cursor::kZoomWheel:
      cursors->SetCursor(zoomWheelCursor_);
      break;
    case Cursor::kWindowedZoom:
      cursors->SetCursor(windowedZoomCursor_);
      break;
  }
}

bool apRenderViewManip::ZoomKeysReleased() const {
  Orvane::OVEventManager* events = Orvane::OVEventManager::Instance();
  // Without an event manager the modifiers count as not held.
  return apZoomModifiersReleased(events ? events->GetCurrentModifierKeys() : 0);
}

void apRenderViewManip::CheckChannelMenu() {
  if (!channelMenu_) return;
  apCheckChannelMenuItem(*channelMenu_, static_cast<uint32_t>(CheckedChannelMenuItem()));
}

// Uses the colour image even while a single channel or alpha is viewed. Without a project, a
// bundle or that image the click does nothing.
void apRenderViewManip::SetPreviewClicked() {
  apProject* project = window_ ? window_->GetProject() : nullptr;
  nxRenderedImageBundle* bundle = project ? GetImageBundle() : nullptr;
  if (bundle && bundle->colourImage) project->SetPreviewImage(*bundle->colourImage);
}

void apRenderViewManip::EndTracking() {
  // Cleared before StopTracking, whose notice comes back through HandleTrackedMouse: with the pan
  // action still set it would call this method again.
  action_ = 0;
  dragStarted_ = false;
  windowedZoom_ = false;
  tracker_.StopTracking();
  cursor_ = Cursor::kArrow;
  Orvane::OVCursorManager::Instance()->SetCursor(1);
}

void apRenderViewManip::HandleTrackedMouse(int id, const Orvane::OVMouseEvent* event) {
  // A change of modifiers abandons the drag without zooming or scrolling back; later tracker
  // messages find no action to carry on.
  if (id == Orvane::kOVTrackedModifiersChangedMessage) {
    action_ = 0;
    dragStarted_ = false;
    windowedZoom_ = false;
    return;
  }
  if (action_ == kPanKey) {
    if (id == Orvane::kOVTrackedMouseMovedMessage && event) {
      const Orvane::OVPoint p = event->localPosition;
      if (dragStarted_) {
        // Scrolls against the pointer's movement, so the picture follows the hand: from x 50 to 45
        // scrolls by +5. The anchor then moves along, so each step counts once.
        scroller_.ScrollByX(dragStart_.x - p.x);
        scroller_.ScrollByY(dragStart_.y - p.y);
      }
      dragStart_ = p;
      dragStarted_ = true;
    } else if (id == Orvane::kOVMouseTrackingStoppedMessage ||
               id == Orvane::kOVTrackedMouseUpMessage) {
      EndTracking();
    }
  } else if (action_ == kWindowedZoomKey && event) {
    // Whichever event comes first sets the anchor; if that is the release itself, start and end
    // are equal and nothing is zoomed.
    if (!dragStarted_) {
      dragStart_ = event->localPosition;
      dragStarted_ = true;
    }
    if (id == Orvane::kOVTrackedMouseUpMessage) {
      // Both corners are copied before tracking ends, and the zoom follows when the drag state is
      // already cleared.
      const Orvane::OVPoint start = dragStart_, end = event->localPosition;
      EndTracking();
      if (!(start == end)) {
        scroller_.ScrollToShow(start, end);
        UpdateTitle();
      }
    }
  }
}

// The size comes from the scroller, not from the pane as in the plain view, so CopyImageRegion is
// limited by the scroller's image.
int apRenderViewManip::DisplayWidth() const {
  return bitmap_ ? static_cast<int>(scroller_.GetImageWidth()) : 0;
}
int apRenderViewManip::DisplayHeight() const {
  return bitmap_ ? static_cast<int>(scroller_.GetImageHeight()) : 0;
}

// Sorts messages by sender, and a branch for one of this view's own parts returns when done. The
// save button, render buttons and status messages match none of them and reach apRenderView at the
// end.
void apRenderViewManip::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  if (sender == &scroller_) {
    if (message.GetMessageID() == kImageScrollerMovedMessage && message.GetData()) {
      // The message data is written, not read: the sender gets the pane's size back through this
      // rectangle.
      auto& view = *static_cast<Orvane::OVRect*>(message.GetData());
      Orvane::OVRectSetWidthHeight(view, 0, 0, paneWidth_, paneHeight_);
    } else if (message.GetMessageID() == kImageScrollerResizedMessage && bitmap_) {
      UpdateTitle();
    }
    return;
  }
  const int id = static_cast<int>(message.GetMessageID());
  // The second test keeps a null sender from matching once the menu is gone.
  if (sender == popUpMenu_.get() && popUpMenu_) {
    if (id == Orvane::kOVMenuItemSelectedMessage && message.GetData())
      ChooseZoomMenuItem(static_cast<int>(*static_cast<const uint32_t*>(message.GetData())));
    return;
  }
  if (sender == zoomButton_ || sender == channelButton_ || sender == channelMenu_.get()) {
    if (id == Orvane::kOVPrepareMenuMessage && sender != zoomButton_) {
      CheckChannelMenu();
    } else if (id == Orvane::kOVValueChangedMessage && sender == zoomButton_) {
      ChooseZoomMenuItem(static_cast<int>(zoomButton_->GetMenuValueID()));
    } else if (id == Orvane::kOVValueChangedMessage && sender == channelButton_) {
      ChooseChannelMenuItem(static_cast<int>(channelButton_->GetMenuValueID()));
    }
    return;
  }
  if (sender == setPreviewButton_ && setPreviewButton_) {
    if (id == Orvane::kOVActionMessage) SetPreviewClicked();
    return;
  }
  if (sender == &canvas_ && id == Orvane::kOVMouseEventMessage && message.GetData()) {
    HandleMappedMouseEvent(*static_cast<Orvane::OVMouseEvent*>(message.GetData()));
    return;
  }
  if (sender == &cursorTimer_) {
    if (id == Orvane::kOVTimerFiredMessage) UpdateCursor();
    return;
  }
  if (id == Orvane::kOVMouseEnteredMessage || id == Orvane::kOVMouseExitedMessage) {
    mouseInside_ = id == Orvane::kOVMouseEnteredMessage;
    return;
  }
  if (sender == &tracker_) {
    // The tracking-stopped notice of our own EndTracking finds no action left.
    if (id >= static_cast<int>(Orvane::kOVMouseTrackingStartedMessage) &&
        id <= static_cast<int>(Orvane::kOVTrackedModifiersChangedMessage))
      HandleTrackedMouse(id, static_cast<const Orvane::OVMouseEvent*>(message.GetData()));
    return;
  }
  if ((sender == &horizontal_ || sender == &vertical_) && id == Orvane::kOVValueChangedMessage &&
      message.GetData()) {
    const int value = *static_cast<const int*>(message.GetData());
    if (sender == &horizontal_) {
      scroller_.OnHorizontalScroll(value);
    } else {
      scroller_.OnVerticalScroll(value);
    }
    return;
  }
  // Not returned from: after the canvas is refitted the base class still gets the bounds change.
  if (id == Orvane::kOVBoundsChangedMessage) FitCanvasToZoom();
  apRenderView::ReceiveAMessage(sender, message);
}

// An id that is neither best fit nor a known level returns before the canvas is touched.
void apRenderViewManip::ChooseZoomMenuItem(int id) {
  float zoom = 1.0f;
  if (id == static_cast<int>(kApZoomBestFitItem)) {
    ZoomToFit();
  } else if (apZoomMenuLevel(static_cast<uint32_t>(id), zoom)) {
    ZoomTo(zoom);
  } else {
    return;
  }
  RefitCanvas();
}

// Brings the canvas size and scroll bars in line with the zoom but asks for no redraw; RefitCanvas
// adds that.
void apRenderViewManip::FitCanvasToZoom() {
  scroller_.UpdateCanvasSize();
  scroller_.UpdateScrollPositions();
  scroller_.UpdateScrollRanges();
}

void apRenderViewManip::RefitCanvas() {
  FitCanvasToZoom();
  canvas_.RequestRedraw();
}

void apRenderViewManip::ChooseChannelMenuItem(int id) {
  // RGB is any channel outside 0..3.
  static const int kChannels[5] = {4, 0, 1, 2, 3};
  // Item 3002 takes kChannels[2] = 1, the green channel; item 3000 takes 4, which SetChannel
  // treats as full colour.
  if (id >= 3000 && id <= 3004) SetChannel(kChannels[id - 3000]);
}

void apRenderViewManip::UpdateTitle() {
  nxString t = nxString("Render View: ") + Int(imageWidth) + "x" + Int(imageHeight);
  if (pixelAspect_ != 1.0) {
    // Written with the smaller side as 1: an aspect of 2 reads 2:1 and 0.5 reads 1:2.
    const double a = pixelAspect_ >= 1.0 ? pixelAspect_ : 1.0;
    const double b = pixelAspect_ >= 1.0 ? 1.0 : 1.0 / pixelAspect_;
    t += nxString(" (pixel aspect ") + Str("%.6g", a) + ":" + Str("%.6g", b) + ")";
  }
  const bool full =
      bitmap_ && bitmap_->Width() == correctedWidth_ && bitmap_->Height() == correctedHeight_;
  // Cut to whole per cent, not rounded: a zoom of 0.667 shows 66%.
  const long zoom = static_cast<long>(100.0f * scroller_.GetZoom());
  t += nxString(full ? " @ " : " @ reduced size ") + Int(zoom) + "%";
  title_ = t + ChannelSuffix();
}

// ---- saving

nxString apRenderedImageSet::lastSavedFilename;

namespace {

constexpr char kAlphaSaveQuestion[] =
    "This will save the Alpha image being viewed, not the RGB image.";
constexpr char kViewedImageFailed[] =
    "GetViewedImage failed. Please report this error to Brightfold Software.";
constexpr char kUnknownFilter[] =
    "Unknown filter selected: Please report this to Brightfold Software";

// These ids travel with the filters into the file dialog and come back through the chosen filter's
// id, so Filter and apRenderViewSaveName must agree on them.
enum SaveFilter { kBmp = 1, kSgi = 2, kExr = 3, kTiff = 4, kHdr = 5 };

// An id without a row gives a default item with no extensions.
apFileFilterItem Filter(int id) {
  struct Row {
    int id;
    const char* description;
    const char* extensions[2];
  };
  static const Row kRows[] = {{kBmp, "Windows Bitmap", {"bmp", nullptr}},
                              {kSgi, "SGI RGB", {"rgb", "sgi"}},
                              {kExr, "OpenEXR", {"exr", nullptr}},
                              {kTiff, "TIFF", {"tif", "tiff"}},
                              {kHdr, "Radiance HDR", {"hdr", nullptr}}};
  apFileFilterItem item;
  for (const Row& r : kRows) {
    if (r.id != id) continue;
    item.SetID(r.id);
    item.SetDescription(nxString(r.description));
    for (const char* e : r.extensions)
      if (e) item.AddExtension(nxString(e));
  }
  return item;
}

}  // namespace

std::vector<apFileFilterItem> apRenderViewSaveFilters(int preference) {
  // Preferences not listed below keep this order, including the 0 passed when there is no
  // preferences manager. The branches move the preferred format to the front; the list holds all
  // five formats in every case.
  std::vector<int> order = {kExr, kHdr, kTiff, kSgi, kBmp};
  if (preference == 1) {
    order = {kSgi, kExr, kHdr, kTiff, kBmp};
  } else if (preference >= 2 && preference <= 7) {
    order = {kTiff, kExr, kHdr, kSgi, kBmp};
  } else if (preference == 8) {
    order = {kBmp, kExr, kHdr, kTiff, kSgi};
  } else if (preference == 10) {
    order = {kHdr, kExr, kTiff, kSgi, kBmp};
  }
  std::vector<apFileFilterItem> filters;
  for (int id : order) filters.push_back(Filter(id));
  return filters;
}

bool apRenderViewSaveName(int filterId, const nxString& chosen, nxString& name, bool& exr,
                          bool& hdr, bool& tiff) {
  // Cleared before the choice; all three staying false means a format written from the byte image
  // without an options dialog.
  exr = hdr = tiff = false;
  switch (filterId) {
    case kBmp:
      name = chosen.WithExtension(nxString(".bmp"));
      return true;
    case kTiff:
      tiff = true;
      name = chosen.EndsWith(nxString(".tif"), false) || chosen.EndsWith(nxString(".tiff"), false)
                 ? chosen
                 : chosen.WithExtension(nxString(".tif"));
      return true;
    case kSgi:
      // Here the extension is appended, so "shot.png" becomes "shot.png.rgb"; the other formats go
      // through WithExtension.
      name = chosen.EndsWith(nxString(".rgb"), false) || chosen.EndsWith(nxString(".sgi"), false)
                 ? chosen
                 : chosen + ".rgb";
      return true;
    case kExr:
      exr = true;
      name = chosen.WithExtension(nxString(".exr"));
      return true;
    case kHdr:
      hdr = true;
      name = chosen.WithExtension(nxString(".hdr"));
      return true;
    default:
      nxWarning(kUnknownFilter);
      return false;
  }
}

// EXR, HDR and 16-bit TIFF are written from the float image, the rest from the byte image. A false
// answer from an options dialog returns before a file is written, and a missing source image also
// gives false.
bool apWriteViewedImage(Orvane::OVCommander* window, bool exr, bool hdr, bool tiff,
                        nxFImage* floatImage, nxBImage* byteImage, nxRenderedImageBundle* bundle,
                        bool isRgb, const nxString& filename) {
  nxImageWriterFormatInfo info;
  if (exr && !apAskExrOptions(window, &info)) return false;
  if (tiff && !apAskTiffOptions(window, &info)) return false;
  if (exr || hdr) return floatImage && floatImage->WriteFile(filename.Str(), nullptr, &info);
  if (tiff && info.GetTiffBitsPerChannel() == 16) {
    // The float image has not been through the display filter, so the writer is given the bundle's
    // own for colour or alpha. The byte image below needs none.
    if (bundle) info.SetToneMapAndGammaFilter(isRgb ? bundle->colourFilter : bundle->alphaFilter);
    return floatImage && floatImage->WriteFile(filename.Str(), nullptr, &info);
  }
  return byteImage && byteImage->WriteFile(filename.Str(), nullptr, &info);
}

void apRenderView::SaveViewedImage() {
  nxRenderedImageBundle* bundle = GetImageBundle();
  if (!bundle) return;
  // Dithered as the render node dithers the frame it writes.
  apProject* project = window_ ? window_->GetProject() : nullptr;
  // The frame is rounded to the nearest whole number, 24.6 to 25; without a project it is 1. Done
  // before the image is fetched, so the byte image is current when written.
  bundle->SetBytePixelsFromFloatPixels(
      project ? static_cast<int>(std::floor(project->GetCurrentFrame() + 0.5)) : 1);
  // An answer of 0 goes on with saving; anything else ends it here, before the file dialog opens.
  if (IsShowingAlpha() && apOKCancel(this, nxString(kAlphaSaveQuestion)) != 0) return;
  nxFImage* F = nullptr;
  nxBImage* B = nullptr;
  size_t index = 0;
  if (!GetViewedImage(F, B, index)) {
    nxError(kViewedImageFailed);
    return;
  }
  const LV2PreferencesManager* prefs = LV2PreferencesManager::Instance();
  std::vector<apFileFilterItem> filters =
      apRenderViewSaveFilters(prefs ? prefs->GetPreferences().fileSaving_renderSaveFormat : 0);
  apFileFilterItem chosen;
  unsigned char cancelled = 0;
  const nxString name =
      apGetSaveFilename(this, apRenderedImageSet::lastSavedFilename, filters, chosen, cancelled);
  // Without a name there is nothing to write, so the save ends quietly.
  if (name.Length() == 0) return;
  SaveViewedImageAs(chosen.GetID(), name);
}

// Does the part of saving that needs no file name dialog, and looks the image up itself, so it can
// also be called directly. EXR and TIFF may still ask for their options.
bool apRenderView::SaveViewedImageAs(int filterId, const nxString& chosenName) {
  nxRenderedImageBundle* bundle = GetImageBundle();
  nxFImage* F = nullptr;
  nxBImage* B = nullptr;
  size_t index = 0;
  if (!bundle || !GetViewedImage(F, B, index)) return false;
  nxString name;
  bool exr = false, hdr = false, tiff = false;
  if (!apRenderViewSaveName(filterId, chosenName, name, exr, hdr, tiff)) return false;
  const bool rgb = !IsShowingAlpha();
  if (!apWriteViewedImage(window_, exr, hdr, tiff, F, B, bundle, rgb, name)) return false;
  // Sent after a successful write of the colour view; saving the alpha image does not mark the
  // render as saved.
  if (rgb) LV2SendMessageToCore(this, kCurrentRenderSavedMessage, this);
  return true;
}
