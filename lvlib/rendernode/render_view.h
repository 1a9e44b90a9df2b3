// The render view window: the 8-bit picture of the running or last render, its buttons, status
// line, channel solo views and, in the pan-and-zoom form, zoom levels and channel menus.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lvlib/app/image_scroller.h"
#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/image/colour_filter.h"
#include "orvane/controls/scroll_bar.h"
#include "orvane/core/timer.h"
#include "orvane/graphics/bitmap_canvas.h"
#include "orvane/graphics/point.h"
#include "orvane/input/cursor.h"
#include "orvane/input/mouse_tracker.h"
#include "orvane/windows/window.h"

class apApplicationWindow;
class apFileFilterItem;
class apRenderNode;
class nxBImage;
namespace Orvane {
class OVContextualMenu;
class OVMenu;
class OVMenuPanelButton;
class OVPlacard;
class OVPushButton;
class OVStaticText;
}  // namespace Orvane
class nxFImage;
class nxRenderedImageBundle;

// The solo filters: one channel of a byte pixel shown as grey.
class apSoloRedBColFilter : public nxBColFilter {
 public:
  nxBCol operator()(const nxBCol& c) const override { return nxBCol(c.r, c.r, c.r); }
};
class apSoloGreenBColFilter : public nxBColFilter {
 public:
  nxBCol operator()(const nxBCol& c) const override { return nxBCol(c.g, c.g, c.g); }
};
class apSoloBlueBColFilter : public nxBColFilter {
 public:
  nxBCol operator()(const nxBCol& c) const override { return nxBCol(c.b, c.b, c.b); }
};

// The picture the view shows: opaque-or-not 8-bit pixels, rows top to bottom.
class apRenderViewBitmap {
 public:
  struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  };
  apRenderViewBitmap(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Fill(const Pixel& p);
  void SetPixel(int x, int y, const Pixel& p);
  const Pixel& GetPixel(int x, int y) const;

 private:
  int width_, height_;
  std::vector<Pixel> pixels_;
};

// The window's controls as the view drives them; the platform draws them where it has a display.
class apRenderViewQt : public Orvane::OVWindow {
 public:
  static constexpr const char* kTitle = "RenderView";
  // A panel button: the state the view gives it, mirrored onto its push button.
  struct Button {
    bool shown = true;
    bool enabled = true;
    nxString caption;
    Orvane::OVPushButton* control = nullptr;  // owned by the window
  };
  explicit apRenderViewQt(Orvane::OVCommander* supervisor);
  // A window of the given type, flags and content bounds, titled kTitle.
  apRenderViewQt(Orvane::OVCommander* supervisor, Orvane::OVWindowType type, uint32_t flags,
                 const Orvane::OVRect& bounds);
  ~apRenderViewQt() override = default;

  virtual void StopClicked() {}
  virtual void PauseClicked() {}
  virtual void RenderClicked() {}
  // A click of Stop, Render or Pause (their action message) reaches its handler.
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  const nxString& Title() const { return title_; }
  const nxString& StatusControlText() const { return status_; }
  Orvane::OVStaticText* StatusControl() const { return statusControl_; }
  Button renderButton{true, true, nxString("&Render")};
  Button pauseButton{false, true, nxString("&Pause")};
  Button stopButton{false, true, nxString("&Stop")};
  Button saveButton{true, false, nxString("&Save...")};

 protected:
  // The panel button's push button made and given the button's state.
  void MakeButton(Button& button);
  // The button's state onto its push button.
  static void ShowButtonState(const Button& button);
  void MakeControls();

  nxString title_ = nxString(kTitle);
  nxString status_;
  Orvane::OVStaticText* statusControl_ = nullptr;  // owned by the window
};

// The plain view: the bitmap fitted to the display.
class apRenderView : public apRenderViewQt {
 public:
  // The largest content without work-area information.
  static constexpr int kMaxContentWidth = 1018;
  static constexpr int kMaxContentHeight = 718;

  explicit apRenderView(apApplicationWindow* window);
  apRenderView(apApplicationWindow* window, Orvane::OVWindowType type, uint32_t flags,
               const Orvane::OVRect& bounds);
  ~apRenderView() override;

  // Content of 640 x 500 at (100, 100), empty status, the disabled Save button, listening to
  // the hub, a 640 x 480 picture.
  void Setup() override;
  // The hub's render status (message 10111) sets the buttons; a click of Save saves.
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  // Render starts the render node's current frame (without one a message box explains); Pause
  // and Stop act only while it renders, Stop after asking.
  void RenderClicked() override;
  void PauseClicked() override;
  void StopClicked() override;
  // A running render closes with the view only when the main window's question allows it.
  bool CanYouClose() override;
  virtual void SetImageSize(int width, int height, double pixelAspect);
  virtual void UpdateTitle();
  virtual int DisplayWidth() const;
  virtual int DisplayHeight() const;

  // The display's work area, when the platform reports one; the largest content follows it.
  void SetWorkArea(int width, int height) {
    workAreaWidth_ = width;
    workAreaHeight_ = height;
  }

  // Nothing when the text is the one last shown by any render view.
  void SetStatusText(const char* text);
  void UpdateButtons(bool rendering, bool paused, bool hasImage);
  // 0 red, 1 green, 2 blue, 3 alpha (each again returns to RGB), else RGB.
  void SetChannel(int channel);
  bool GetViewedImage(nxFImage*& floatImage, nxBImage*& byteImage, size_t& index) const;
  nxRenderedImageBundle* GetImageBundle() const;
  apRenderNode* RenderNode() const;
  bool IsShowingAlpha() const { return viewMode == 4; }

  // The Save command: the display images refreshed, the alpha question, the file chooser, then
  // SaveViewedImageAs with its answer.
  void SaveViewedImage();
  // Steps after the chooser: the name completed for the chosen filter, the write, and the core
  // told when the RGB image was saved. False when nothing was written.
  bool SaveViewedImageAs(int filterId, const nxString& chosenName);

  // Image pixels (x0, y0) to (x1, y1) into the bitmap; with refreshBytes the byte image is made
  // again from the float image through the display filter first.
  void CopyImageRegion(int x0, int y0, int x1, int y1, bool refreshBytes);

  const apRenderViewBitmap* Bitmap() const { return bitmap_.get(); }
  int Flushes() const { return flushes_; }
  bool Ready() const { return ready_; }

  float scaleX = 1.0f;
  float scaleY = 1.0f;
  int imageWidth = 0;
  int imageHeight = 0;
  int viewMode = 0;                // 0 RGB, 1 red, 2 green, 3 blue, 4 alpha
  const nxBColFilter* soloFilter;  // one of the shared stateless filters

 protected:
  // The scales and the content size (m x u) for an image of this size and aspect.
  void FitScales(int width, int height, double aspect, int reservedHeight, int& m, int& u);
  void MakeBitmap(int width, int height);
  nxString ChannelSuffix() const;
  void Flush() { ++flushes_; }

  apApplicationWindow* window_;
  std::unique_ptr<apRenderViewBitmap> bitmap_;
  int paneWidth_ = 0, paneHeight_ = 0;
  int workAreaWidth_ = 0, workAreaHeight_ = 0;  // 0: not reported
  bool ready_ = false;
  int flushes_ = 0;
};

// The pan-and-zoom view the application window creates.
class apRenderViewManip : public apRenderView {
 public:
  static constexpr float kMinZoom = LV2ImageScroller::kMinZoom;
  static constexpr float kMaxZoom = LV2ImageScroller::kMaxZoom;

  // Input actions of the render-view domain.
  enum Action {
    kPanKey = 95,
    kScrollXLeftKey = 96,
    kScrollXRightKey = 97,
    kScrollYUpKey = 98,
    kScrollYDownKey = 99,
    kZoomInKey = 101,
    kZoomOutKey = 102,
    kWindowedZoomKey = 103,
    kBestFitKey = 104,
    kShowFullSize = 105,
    kContextClick = 106,
    kToggleSoloRedKey = 107,
    kToggleSoloAlphaKey = 110,
  };

  explicit apRenderViewManip(apApplicationWindow* window);
  apRenderViewManip(apApplicationWindow* window, Orvane::OVWindowType type, uint32_t flags,
                    const Orvane::OVRect& bounds);
  // The menus go first; the window deletes the controls.
  ~apRenderViewManip() override;

  // The plain set-up and the minimum size, then the project's kept image drawn fitted with the
  // buttons of an idle view that has an image.
  void Setup() override;
  static constexpr int kMinimumWidth = 430;
  static constexpr int kMinimumHeight = 180;
  // Keys the window's own listeners leave: the key's binding in the render-view domain acts.
  bool HandleKeyEvent(Orvane::OVKeyEvent& event) override;
  // Wheel and button events of the window, as those of the canvas: their binding acts.
  bool HandleMouseEvent(Orvane::OVMouseEvent& event) override;
  // A mouse event mapped through the render-view bindings: the wheel scrolls or zooms, a
  // release fits, shows full size or pops up the zoom menu, a press starts a drag. True when
  // the action was the view's.
  bool HandleMappedMouseEvent(Orvane::OVMouseEvent& event);
  // A key bound to an action: zoom steps, fit, full size, and the solo toggles on key down
  // (kind 1) only; true when the action is the view's.
  bool HandleKeyAction(int action, int kind);
  // The wheel bound to scrolling either bar or zooming in or out by delta steps; true when the
  // action is the view's.
  bool HandleWheelAction(int action, int delta);
  // A button release bound to fit, full size or the pop-up zoom menu (at the global point); true
  // when the action is the view's.
  bool HandleButtonReleaseAction(int action, const Orvane::OVPoint& at = Orvane::OVPoint());
  // The pop-up zoom menu at a global point; its choice zooms.
  void PopUpZoomMenu(const Orvane::OVPoint& at);
  // A button press bound to panning or windowed zoom: the mouse is tracked over the canvas
  // while the window is active.
  void HandleButtonPressAction(int action);
  // Focus navigation keeps away while Tab is one of the view's own bindings; the key itself is
  // not looked at.
  bool FilterKeyEventForNavigation(Orvane::OVKeyEvent& event) override;
  int NavigationAction() const { return action_; }
  void SetNavigationAction(int action) { action_ = action; }
  bool IsWindowedZoom() const { return windowedZoom_; }
  Orvane::OVMouseTracker& MouseTracker() { return tracker_; }
  Orvane::OVTimer& CursorTimer() { return cursorTimer_; }

  // The cursor the view wants for its navigation action.
  enum class Cursor { kArrow, kZoomWheel, kWindowedZoom, kPan };
  // Every 100 ms while the window is visible and active and the mouse is inside its content:
  // the cursor follows the action. The arrow and the pan cursor (type 11) are the platform's;
  // the two zoom cursors are the view's own pictures.
  void UpdateCursor();
  Cursor CurrentCursor() const { return cursor_; }
  // The two zoom cursors' pictures, the standard cursor where they did not load.
  const Orvane::OVCursor& ZoomWheelCursor() const { return zoomWheelCursor_; }
  const Orvane::OVCursor& WindowedZoomCursor() const { return windowedZoomCursor_; }
  bool IsMouseInside() const { return mouseInside_; }
  // The set-preview button: the kept picture becomes the project's preview.
  void SetPreviewClicked();
  Orvane::OVMenuPanelButton* ZoomButton() const { return zoomButton_; }
  Orvane::OVMenuPanelButton* ChannelButton() const { return channelButton_; }
  Orvane::OVPushButton* SetPreviewButton() const { return setPreviewButton_; }
  Orvane::OVPlacard* ToolbarPlacard() const { return placard_; }
  Orvane::OVMenu* ZoomMenu() const { return zoomMenu_.get(); }
  Orvane::OVMenu* ChannelMenu() const { return channelMenu_.get(); }
  Orvane::OVMenu* PopUpMenu() const;
  // Before the channel menu shows (49): the current view mode's item alone is checked.
  void CheckChannelMenu();
  Orvane::OVBitmapCanvas& Canvas() { return canvas_; }
  Orvane::OVScrollBar& HorizontalScrollBar() { return horizontal_; }
  Orvane::OVScrollBar& VerticalScrollBar() { return vertical_; }

  void SetImageSize(int width, int height, double pixelAspect) override {
    SetImageSizeAndFit(width, height, false, pixelAspect);
  }
  virtual void SetImageSizeAndFit(int width, int height, bool fit, double pixelAspect);
  void UpdateTitle() override;
  int DisplayWidth() const override;
  int DisplayHeight() const override;

  // The image scroller's zoom (10 % to 1200 %); its changes update the title.
  void ZoomTo(float zoom) { scroller_.SetZoom(zoom); }
  void ZoomByWheelSteps(int steps) { scroller_.ZoomByWheel(steps); }
  void ZoomToFit() { scroller_.ZoomToFit(); }
  float Zoom() const { return scroller_.GetZoom(); }
  // The scroller's questions: the image pane's bounds (10061) and a zoom change (10062); the
  // bars' value changes (3) move the canvas, the window's bounds change (6) refits it; the
  // tracked mouse (33 to 38) pans or drags the zoom band.
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  // A zoom menu choice: 2001 fits, 2003 to 2011 zoom to their level; the canvas is redrawn.
  void ChooseZoomMenuItem(int id);
  // A channel menu choice, 3000 to 3004.
  void ChooseChannelMenuItem(int id);
  // The channel menu item that carries the check mark for the current view mode.
  int CheckedChannelMenuItem() const { return 3000 + viewMode; }
  double PixelAspect() const { return pixelAspect_; }

 private:
  // The toolbar, its menus and the cursors; the scroller, bars, canvas, tracker and cursor timer
  // report to the view.
  void MakeParts();
  // After a zoom to a level or to fit, or a resize: the canvas takes the zoomed size and the bars
  // their range; the refit after a zoom also draws the canvas again.
  void FitCanvasToZoom();
  void RefitCanvas();
  // The window's content takes the image pane with the toolbar, buttons and status, on the
  // display's work area when one is reported.
  void FitWindowToPane();
  // The render node's "render finished" (25009) is heard and needs nothing here.
  void RenderFinished() {}
  // Zoom actions end once the modifiers held are those of neither zoom binding.
  bool ZoomKeysReleased() const;
  void HandleTrackedMouse(int id, const Orvane::OVMouseEvent* event);
  void EndTracking();

  double pixelAspect_ = 1.0;
  // Controls of the window, which owns and deletes them.
  Orvane::OVBitmapCanvas& canvas_ = *new Orvane::OVBitmapCanvas(*this);
  Orvane::OVScrollBar& horizontal_ = *new Orvane::OVScrollBar(*this);
  Orvane::OVScrollBar& vertical_ = *new Orvane::OVScrollBar(*this);
  Orvane::OVPlacard* placard_ = nullptr;
  Orvane::OVMenuPanelButton* zoomButton_ = nullptr;
  Orvane::OVMenuPanelButton* channelButton_ = nullptr;
  Orvane::OVPushButton* setPreviewButton_ = nullptr;
  std::unique_ptr<Orvane::OVMenu> zoomMenu_;
  std::unique_ptr<Orvane::OVMenu> channelMenu_;
  std::unique_ptr<Orvane::OVContextualMenu> popUpMenu_;
  Orvane::OVCursor zoomWheelCursor_;
  Orvane::OVCursor windowedZoomCursor_;
  LV2ImageScroller scroller_;
  Orvane::OVMouseTracker tracker_;
  Orvane::OVTimer cursorTimer_;
  Cursor cursor_ = Cursor::kArrow;
  bool mouseInside_ = false;
  int action_ = 0;  // the navigation action in progress, 0 for none
  bool windowedZoom_ = false;
  bool dragStarted_ = false;
  Orvane::OVPoint dragStart_;
  int correctedWidth_ = 0, correctedHeight_ = 0;
};

// The Save command's file filters, ordered by the "fileSaving_renderSaveFormat" preference:
// 1 BMP, 2 SGI, 3 EXR, 4 TIFF, 5 HDR by id.
std::vector<apFileFilterItem> apRenderViewSaveFilters(int preference);
// The name to write for the chosen filter and which writer flags it sets; false (nothing to
// save) for an unknown filter.
bool apRenderViewSaveName(int filterId, const nxString& chosen, nxString& name, bool& exr,
                          bool& hdr, bool& tiff);
// Writes the viewed image: EXR and TIFF after their options dialog (nothing when cancelled), EXR,
// HDR and 16-bit TIFF from the float image (the TIFF through the bundle's display filter), the
// rest from the byte display image.
bool apWriteViewedImage(Orvane::OVCommander* window, bool exr, bool hdr, bool tiff,
                        nxFImage* floatImage, nxBImage* byteImage, nxRenderedImageBundle* bundle,
                        bool isRgb, const nxString& filename);
