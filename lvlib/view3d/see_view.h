// apSeeView: the 3D preview pane framing the GL canvas with its toolbar, camera bar, title buttons
// and patch-size pane, pacing the canvas's real-time render; apSeeViewSwitchCamButton: its camera
// menu button.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/view3d/see_view_navigation_manager.h"
#include "nxlib/foundation/string.h"
#include "orvane/menu_panel_button.h"
#include "orvane/pane.h"
#include "orvane/rect.h"

class apSeeView;
class apSeeViewGLWidget;
class nxBase;
namespace Orvane {
class OVBitmap;
class OVMenu;
class OVMenuItem;
class OVPanelButton;
class OVStaticText;
class OVTimer;
}  // namespace Orvane

// Item ids: 200 + choice for the canvas's choices 0 to 7, from 500 the project's camera and
// spotlight nodes.
class apSeeViewSwitchCamButton : public Orvane::OVMenuPanelButton {
 public:
  static constexpr uint32_t kFirstChoiceItem = 200;
  static constexpr uint32_t kLastChoiceItem = 207;
  static constexpr uint32_t kFirstNodeItem = 500;

  apSeeViewSwitchCamButton() = default;
  explicit apSeeViewSwitchCamButton(Orvane::OVWindow& window)
      : Orvane::OVMenuPanelButton(Orvane::OVRect(), std::string(), nullptr, 0, 0, window, 0) {}
  // A button of the pane's camera bar, owning its menu.
  apSeeViewSwitchCamButton(apSeeView* pane, const Orvane::OVRect& bounds, Orvane::OVWindow& window,
                           bool visible);
  ~apSeeViewSwitchCamButton() override;

  // The chosen item follows the canvas's camera choice, without notification.
  void UpdateFromCanvas();

 private:
  apSeeView* pane_ = nullptr;  // the owner
};

class apSeeView : public Orvane::OVPane {
 public:
  static constexpr int kBarHeight = 20;
  static constexpr int kMinimumHeight = 60;
  static constexpr uint32_t kIdleInterval = 100;   // ms: idle or suspended
  static constexpr uint32_t kWorkInterval = 10;    // ms: while the render has work
  static constexpr uint32_t kRedrawInterval = 40;  // ms
  static constexpr int kTextHeightMetric = -9989;
  static constexpr int kTextHeightDefault = 16;
  // Object display menu items 1 to 5 are the canvas's modes; 1000 the bounding-box switch.
  static constexpr uint32_t kShowAllBoundsItem = 1000;
  // Reset menu items.
  enum ResetItem : uint32_t {
    kResetToRenderCamera = 1,
    kCentreOnOrigin = 2,
    kCentreOnFocusPoint = 3,
    kCentreOnSelected = 4,
    kResetPresetOrientation = 5,
    kSnapToOrigin = 6,
    kSnapToSelected = 7,
    kFirstCentreNode = 100,
    kLastCentreNode = 2099,
    kFirstSnapNode = 3000,
    kLastSnapNode = 3999,
  };
  static constexpr int kCopyViewUndoAction = 14;

  // A pane without controls or canvas (one is set with SetCanvas).
  apSeeView() = default;
  explicit apSeeView(Orvane::OVWindow& window) : Orvane::OVPane(window, 0) {}
  apSeeView(const Orvane::OVRect& bounds, Orvane::OVWindow& window);
  // The full pane: owner window (apApplicationWindow), project (apProject), the node to preview
  // or null for the whole project, the title-buttons, compact and docked flags, the container
  // (may be null), the bounds and the window the controls belong to.
  apSeeView(void* ownerWindow, nxBase* project, nxBase* node, int titleButtons, int compact,
            int docked, Orvane::OVControl* container, const Orvane::OVRect& bounds,
            Orvane::OVWindow* window);
  ~apSeeView() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  // (Re)binds the pane and its canvas to a project and an optional node.
  void SetupForProject(void* ownerWindow, void* project, nxBase* node);
  void* GetProject() const { return project_; }
  void* GetOwnerWindow() const { return ownerWindow_; }
  // The node given to SetupForProject.
  nxBase* GetNode() const { return node_; }
  nxBase* GetViewedNode() const;
  nxString GetWindowTitle(nxBase* unused) const;
  Orvane::OVRect GetCanvasBounds() const;

  // Not owned when set here; the full constructor makes its own.
  void SetCanvas(apSeeViewGLWidget* canvas) { canvas_ = canvas; }
  apSeeViewGLWidget* GetCanvas() const { return canvas_; }
  void SetSwitchCamButton(apSeeViewSwitchCamButton* button) { cameraButton_ = button; }
  apSeeViewSwitchCamButton* GetSwitchCamButton() const { return cameraButton_; }

  void RequestRedraw() override;
  void RedrawNow();
  void RestartRender(int fullRebuild);
  void AbortAndRestartRender(bool fullRebuild);
  void RequestRenderRestart(bool fullRebuild);
  void RequestRenderRestartUnlessBatched(bool fullRebuild);
  void ResetPreview(bool askFirst);
  // Deletes the pane when the node is the one its canvas previews.
  void NodeRemoved(nxBase* node, bool);
  void Close();
  void CloseView();
  bool IsOnlyViewInWindow();
  void RequestNetworkViewTab();
  void Request3DPreviewTab();
  void SetStatusText(const char* text);
  const std::string& GetLastStatusText() const { return lastStatus_; }
  void SetReadoutTexts(const nxString& a, const nxString& b, const nxString& c, const nxString& d);
  void StopNavigation();
  void RefreshPaintPreview();
  void StartRedrawTimer();
  void StopRedrawTimer();

  void ClearCameraMenuNodes() { cameraMenuNodes_.clear(); }
  // An id already recorded keeps its node.
  void AddCameraMenuNode(const Orvane::OVMenuItem& item, nxBase* node);
  void AddCameraMenuNode(uint32_t itemId, nxBase* node) { cameraMenuNodes_.emplace(itemId, node); }
  // The highest menu id recording this node, 0 when none does.
  uint32_t CameraMenuItemFor(const nxBase* node) const;

  // The patch-size pane.
  int GetSizePaneWidth();
  void LayOutSizePane();
  void FitSizeReadout();
  void UpdateSizeReadout();
  void OnZoomInButton();
  void OnZoomOutButton();
  // The pane's own bounds changed.
  void LayOutCanvas();

  void OnRenderTimer();
  void OnRedrawTimer();
  void OnMaximiseButton();
  void UpdateMaximiseButton();
  void OnCanvasFocused();

  // Camera and view commands.
  void OnSwitchCamButton();
  void RecordCameraSwitchUndo();
  void ApplyCameraMenuChoice();
  void OnResetMenuChoice();
  void OnPrepareResetMenu();
  void OnPrepareCentreMenu();
  void OnPrepareSnapMenu();
  void CopyViewToRenderCamera();
  void OnLookAtButton(bool pressed);
  void OnFocusPointButton();
  void SetFreeOrbit(bool on);
  // Brings the toolbar and camera bar in line with the canvas.
  void UpdateToolbar();

  // Render toggles and the toolbar's buttons.
  static constexpr uint32_t kStopEditingPopulationItem = 5999;
  static constexpr uint32_t kFirstPopulationItem = 6000;
  void SetRenderToggles(bool shaders, bool atmosphere, bool lighting, bool pathTracing);
  void SetShadersEnabled(bool on);
  void SetAtmosphereEnabled(bool on);
  // Lighting off takes path tracing with it.
  void SetLightingEnabled(bool on);
  void SetPathTracingEnabled(bool on);
  void SetRayTracedMode(bool on);
  void SetHighDefinition(bool on);
  void OnDepthOfFieldButton();
  void UpdateDepthOfFieldButton();
  void OnPauseButton();
  void TogglePauseButton();
  void ReleasePauseButton();
  void OnResetButton();
  void OnPrepareObjectDisplayMenu();
  void OnObjectDisplayMenuChoice();
  void OnPreparePopulationMenu();
  void OnPopulationMenuChoice();
  const std::map<uint32_t, nxBase*>& GetPopulationMenuNodes() const { return populationMenuNodes_; }

  bool IsDocked() const { return docked_ != 0; }
  bool HasTitleButtons() const { return titleButtons_ != 0; }
  bool IsBatched() const { return batch_ != 0; }
  const std::vector<nxBase*>& GetSelectionMenuNodes() const { return selectionMenuNodes_; }

  // The controls, for the pane's owners and tests; null when not built.
  Orvane::OVPane* GetTitlePane() const { return titlePane_; }
  Orvane::OVPanelButton* GetMaximiseButton() const { return maximiseButton_; }
  Orvane::OVPanelButton* GetCloseButton() const { return closeButton_; }
  Orvane::OVPane* GetToolbar() const { return toolbar_; }
  Orvane::OVStaticText* GetStatusTextControl() const { return statusText_; }
  Orvane::OVPanelButton* GetPauseButton() const { return pauseButton_; }
  Orvane::OVPanelButton* GetResetButton() const { return resetButton_; }
  Orvane::OVPanelButton* GetShadersButton() const { return shadersButton_; }
  Orvane::OVPanelButton* GetAtmosphereButton() const { return atmosphereButton_; }
  Orvane::OVPanelButton* GetLightingButton() const { return lightingButton_; }
  Orvane::OVPanelButton* GetPathTracingButton() const { return pathTracingButton_; }
  Orvane::OVMenu* GetObjectDisplayMenu() const { return objectDisplayMenu_.get(); }
  Orvane::OVMenuPanelButton* GetObjectDisplayButton() const { return objectDisplayButton_; }
  Orvane::OVPanelButton* GetHDButton() const { return hdButton_; }
  Orvane::OVPanelButton* GetRTPButton() const { return rtpButton_; }
  Orvane::OVMenuPanelButton* GetPaintButton() const { return paintButton_; }
  Orvane::OVMenu* GetPaintMenu() const { return paintMenu_.get(); }
  Orvane::OVMenuPanelButton* GetPopulationButton() const { return populationButton_; }
  Orvane::OVMenu* GetPopulationMenu() const { return populationMenu_.get(); }
  Orvane::OVPanelButton* GetMeasureButton() const { return measureButton_; }
  Orvane::OVPanelButton* GetDepthOfFieldButton() const { return dofButton_; }
  Orvane::OVPane* GetSizePane() const { return sizePane_; }
  Orvane::OVStaticText* GetSizeLabel() const { return sizeLabel_; }
  Orvane::OVPanelButton* GetZoomOutButton() const { return zoomOutButton_; }
  Orvane::OVPanelButton* GetZoomInButton() const { return zoomInButton_; }
  Orvane::OVStaticText* GetSizeReadout() const { return sizeReadout_; }
  Orvane::OVPane* GetCameraBar() const { return cameraBar_; }
  Orvane::OVStaticText* GetReadout(int i) const { return readouts_[i]; }
  Orvane::OVPanelButton* GetCopyViewButton() const { return copyViewButton_; }
  Orvane::OVPanelButton* GetLookAtButton() const { return lookAtButton_; }
  Orvane::OVPanelButton* GetFocusPointButton() const { return focusPointButton_; }
  Orvane::OVPanelButton* GetFreeOrbitButton() const { return freeOrbitButton_; }
  Orvane::OVMenuPanelButton* GetResetMenuButton() const { return resetMenuButton_; }
  Orvane::OVMenu* GetResetMenu() const { return resetMenu_.get(); }
  Orvane::OVMenu* GetCentreMenu() const { return centreMenu_.get(); }
  Orvane::OVMenu* GetSnapMenu() const { return snapMenu_.get(); }
  Orvane::OVTimer* GetRenderTimer() const { return renderTimer_; }
  Orvane::OVTimer* GetRedrawTimer() const { return redrawTimer_; }
  apSeeViewNavigationManager& GetNavigationManager() { return navigation_; }

 private:
  // Holds the canvas's render workers while a tick keeps the preview idle.
  void PauseRenderWorkers();
  void BuildToolbar(Orvane::OVWindow& window);
  void BuildCameraBar(Orvane::OVWindow& window);
  void BuildTitlePane(Orvane::OVWindow& window);
  void BuildSizePane(Orvane::OVWindow& window);
  // Hides the controls a node preview has no use for and closes the gaps they leave.
  void ThinForNodePreview();
  void FillSelectionMenu(Orvane::OVMenu* menu, uint32_t selectedItem, uint32_t firstNode);
  bool IsCompactCanvas() const;
  int TitlePaneWidth() const;

  uint8_t docked_ = 0;
  std::string lastStatus_;
  uint8_t batch_ = 0;
  uint8_t titleButtons_ = 0;
  Orvane::OVPane* titlePane_ = nullptr;
  Orvane::OVPanelButton* maximiseButton_ = nullptr;
  Orvane::OVPanelButton* closeButton_ = nullptr;
  Orvane::OVPane* toolbar_ = nullptr;
  Orvane::OVStaticText* statusText_ = nullptr;
  Orvane::OVPanelButton* pauseButton_ = nullptr;
  Orvane::OVPanelButton* resetButton_ = nullptr;
  Orvane::OVPanelButton* shadersButton_ = nullptr;
  Orvane::OVPanelButton* atmosphereButton_ = nullptr;
  Orvane::OVPanelButton* lightingButton_ = nullptr;
  Orvane::OVPanelButton* pathTracingButton_ = nullptr;
  std::shared_ptr<Orvane::OVMenu> objectDisplayMenu_;
  Orvane::OVMenuPanelButton* objectDisplayButton_ = nullptr;
  Orvane::OVPanelButton* hdButton_ = nullptr;
  Orvane::OVPanelButton* rtpButton_ = nullptr;
  Orvane::OVMenuPanelButton* paintButton_ = nullptr;
  std::shared_ptr<Orvane::OVMenu> paintMenu_;
  Orvane::OVMenuPanelButton* populationButton_ = nullptr;
  std::shared_ptr<Orvane::OVMenu> populationMenu_;
  Orvane::OVPanelButton* measureButton_ = nullptr;
  Orvane::OVPanelButton* dofButton_ = nullptr;
  Orvane::OVPane* sizePane_ = nullptr;
  Orvane::OVStaticText* sizeLabel_ = nullptr;
  Orvane::OVPanelButton* zoomOutButton_ = nullptr;
  Orvane::OVPanelButton* zoomInButton_ = nullptr;
  Orvane::OVStaticText* sizeReadout_ = nullptr;
  Orvane::OVPane* cameraBar_ = nullptr;
  std::array<Orvane::OVStaticText*, 4> readouts_{};
  Orvane::OVPanelButton* copyViewButton_ = nullptr;
  Orvane::OVPanelButton* lookAtButton_ = nullptr;
  Orvane::OVPanelButton* focusPointButton_ = nullptr;
  Orvane::OVPanelButton* freeOrbitButton_ = nullptr;
  apSeeViewSwitchCamButton* cameraButton_ = nullptr;
  std::map<uint32_t, nxBase*> cameraMenuNodes_;  // not owned
  Orvane::OVMenuPanelButton* resetMenuButton_ = nullptr;
  std::shared_ptr<Orvane::OVMenu> resetMenu_;
  std::shared_ptr<Orvane::OVMenu> centreMenu_;
  std::shared_ptr<Orvane::OVMenu> snapMenu_;
  std::vector<nxBase*> selectionMenuNodes_;  // not owned
  apSeeViewGLWidget* canvas_ = nullptr;      // a control of the pane when made here
  Orvane::OVTimer* renderTimer_ = nullptr;   // owned
  Orvane::OVTimer* redrawTimer_ = nullptr;   // owned
  apSeeViewNavigationManager navigation_;
  std::map<uint32_t, nxBase*> populationMenuNodes_;  // not owned

  void* ownerWindow_ = nullptr;  // apApplicationWindow, not owned
  void* project_ = nullptr;      // apProject, not owned
  nxBase* node_ = nullptr;       // not owned
  nxBase* listenedNode_ = nullptr;

  // Shared by every pane, loaded once, never freed.
  static Orvane::OVBitmap* shadersBitmap_;
  static Orvane::OVBitmap* atmosphereBitmap_;
  static Orvane::OVBitmap* lightingBitmap_;
  static Orvane::OVBitmap* pathTracingBitmap_;
};
