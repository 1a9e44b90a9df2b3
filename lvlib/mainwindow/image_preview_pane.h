// apImagePreviewPane: a pane that shows one image or bitmap with scroll bars, a zoom, a channel
// selector, an alpha checkerboard and a line of information.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nxlib/foundation/string.h"
#include "orvane/controls/pane.h"
#include "orvane/graphics/point.h"
#include "orvane/graphics/rect.h"
#include "orvane/input/cursor.h"
#include "orvane/input/mouse_tracker.h"
#include "orvane/resources/bitmap.h"

class LV2ImageScroller;
class nxImage;
namespace Orvane {
class OVBitmapCanvas;
class OVMenu;
class OVMenuPanelButton;
class OVPanelButton;
class OVPlacard;
class OVScrollBar;
class OVStaticText;
class OVTimer;
class OVWindow;
}  // namespace Orvane

class apImagePreviewPane : public Orvane::OVPane {
 public:
  // The channel modes, which are the channel menu's item ids too.
  enum ChannelMode : int {
    kRGB = 3000,
    kRed = 3001,
    kGreen = 3002,
    kBlue = 3003,
    kAlpha = 3004,
  };
  // The zoom menu's item ids: best fit, a separator, then 10% to 800%.
  static constexpr uint32_t kBestFitItem = 2001;
  static constexpr uint32_t kFirstZoomItem = 2000;
  // The render-view input actions the pane acts on.
  enum Action : int {
    kPan = 95,
    kScrollLeft = 96,
    kScrollRight = 97,
    kScrollUp = 98,
    kScrollDown = 99,
    kZoomIn = 101,
    kZoomOut = 102,
    kWindowedZoom = 103,
    kBestFit = 104,
    kFullSize = 105,
    kContextClick = 106,
    kSoloRed = 107,
    kSoloGreen = 108,
    kSoloBlue = 109,
    kSoloAlpha = 110,
  };

  apImagePreviewPane(const Orvane::OVRect& bounds, Orvane::OVWindow* window);
  ~apImagePreviewPane() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  // The image replaces any bitmap, and the other way round; both fit the view.
  void SetImage(std::shared_ptr<nxImage> image);
  void SetBitmap(std::shared_ptr<Orvane::OVBitmap> bitmap);
  // Shows the file's image, or the empty image when it cannot be read (already reported).
  void LoadImageFile(const nxString& path);

  // Wheel and click actions; answers the event's handled flag.
  bool HandleMouseEvent(Orvane::OVMouseEvent& event) override;
  // Key actions; answers the event's handled flag.
  bool HandleKeyAction(Orvane::OVKeyEvent& event);

  // Zoom items of both menus: best fit, or a zoom step; other ids change nothing.
  void ApplyZoomItem(uint32_t itemId);
  void BestFit();
  void ShowFullSize();
  // Pops the context menu up at a global point and applies the chosen zoom item.
  void ShowContextMenu(const Orvane::OVPoint& globalPoint);
  void SetChannelMode(int mode);
  void SetAlphaFlag(bool on);
  // Every 100 ms: the cursor that suits the current action.
  void UpdateCursor();
  void UpdateMenuChecks();
  void RebuildDisplay();
  void UpdateInfoText();

  int GetChannelMode() const { return channelMode_; }
  bool GetAlphaFlag() const { return alpha_; }
  int GetCurrentAction() const { return currentAction_; }
  float GetZoom() const;
  const std::string& GetInfoText() const { return infoText_; }
  const Orvane::OVBitmap& GetDisplay() const { return display_; }
  LV2ImageScroller& GetScroller() const { return *scroller_; }
  Orvane::OVBitmapCanvas* GetCanvas() const { return canvas_; }
  Orvane::OVPane* GetViewport() const { return viewport_; }
  Orvane::OVScrollBar* GetHorizontalBar() const { return horizontal_; }
  Orvane::OVScrollBar* GetVerticalBar() const { return vertical_; }
  Orvane::OVPlacard* GetPlacard() const { return placard_; }
  Orvane::OVStaticText* GetInfoLabel() const { return infoLabel_; }
  Orvane::OVMenuPanelButton* GetZoomButton() const { return zoomButton_; }
  Orvane::OVMenuPanelButton* GetChannelsButton() const { return channelsButton_; }
  Orvane::OVPanelButton* GetAlphaButton() const { return alphaButton_; }
  Orvane::OVMenu* GetChannelMenu() const { return channelMenu_.get(); }
  Orvane::OVMenu* GetZoomMenu() const { return zoomMenu_.get(); }
  Orvane::OVMouseTracker& GetTracker() { return tracker_; }
  Orvane::OVTimer* GetCursorTimer() const { return cursorTimer_.get(); }
  bool IsWindowedZoomArmed() const { return armed_; }

 private:
  void FillMenus();
  void LayOut(const Orvane::OVRect& bounds);
  // Display size from the source, black, rebuilt and fitted.
  void ShowSource(int width, int height);
  void StartDrag(Orvane::OVMouseEvent& event);
  void HandleTracker(uint32_t id, Orvane::OVMouseEvent* event);
  void ToggleSolo(int mode);
  // Clears the current zoom action when the modifiers no longer match the zoom bindings.
  bool ZoomModifiersReleased(uint32_t modifiers) const;
  bool IsWindowActive() const;
  void SetStandardCursor(uint32_t type);

  std::shared_ptr<nxImage> image_;
  std::shared_ptr<Orvane::OVBitmap> bitmap_;
  Orvane::OVBitmap display_;
  std::unique_ptr<LV2ImageScroller> scroller_;
  // Children of the pane (or, the canvas, of the viewport), owned by the control tree.
  Orvane::OVBitmapCanvas* canvas_ = nullptr;
  Orvane::OVPane* viewport_ = nullptr;
  Orvane::OVScrollBar* horizontal_ = nullptr;
  Orvane::OVScrollBar* vertical_ = nullptr;
  Orvane::OVPlacard* placard_ = nullptr;
  Orvane::OVStaticText* infoLabel_ = nullptr;
  Orvane::OVMenuPanelButton* zoomButton_ = nullptr;
  std::shared_ptr<Orvane::OVMenu> zoomMenu_;
  Orvane::OVPanelButton* alphaButton_ = nullptr;
  Orvane::OVMenuPanelButton* channelsButton_ = nullptr;
  std::shared_ptr<Orvane::OVMenu> channelMenu_;
  std::unique_ptr<Orvane::OVMenu> contextMenu_;
  uint32_t contextChoice_ = 0;
  int currentAction_ = 0;
  int channelMode_ = kRGB;
  bool alpha_ = false;
  bool armed_ = false;
  Orvane::OVMouseTracker tracker_;
  bool dragStarted_ = false;
  Orvane::OVPoint dragPoint_;
  Orvane::OVCursor zoomWheelCursor_;
  Orvane::OVCursor windowedZoomCursor_;
  std::unique_ptr<Orvane::OVTimer> cursorTimer_;
  std::string infoText_;
};
