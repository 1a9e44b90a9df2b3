// apSeeView: the 3D preview pane framing the GL canvas with its toolbar, camera bar, title buttons
// and patch-size pane, pacing the canvas's real-time render; apSeeViewSwitchCamButton: its camera
// menu button.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lvlib/view3d/see_view_navigation_manager.h"
#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/pane.h"
#include "orvane/graphics/rect.h"

class apPreviewHandler;
class apSeeView;
class apSeeViewGLWidget;
class nxBase;
namespace Orvane {
class OVBitmap;
class OVBitmapList;
class OVContextualMenu;
class OVKeyEvent;
class OVMenu;
class OVMenuItem;
class OVPanelButton;
class OVStaticText;
class OVTimer;
}  // namespace Orvane

// One entry of the camera menu as it is built: a separator, or an item with its image resource
// and, for the project's cameras and spotlights, the node it stands for.
struct apSeeViewCameraMenuEntry {
  uint32_t id = 0;
  std::string text;
  std::string image;
  bool enabled = true;
  bool checked = false;
  bool separator = false;
  nxBase* node = nullptr;  // not owned
};

// Item ids: 200 + choice for the canvas's choices 0 to 7, from 500 the project's cameras, from
// 800 its spotlights.
class apSeeViewSwitchCamButton : public Orvane::OVMenuPanelButton {
 public:
  static constexpr uint32_t kFirstChoiceItem = 200;
  static constexpr uint32_t kLastChoiceItem = 207;
  static constexpr uint32_t kFirstNodeItem = 500;
  static constexpr uint32_t kFirstSpotlightItem = 800;
  // Indices of the shared button pictures besides 200 + choice.
  static constexpr int32_t kCameraImageIndex = 209;
  static constexpr int32_t kSpotlightImageIndex = 210;
  static constexpr const char* kBaseImage = "switch_camera_base";
  // Where the icon sits in a composite picture: x, and the height it is centred in.
  static constexpr int kIconLeft = 18;
  static constexpr int kIconBand = 16;

  apSeeViewSwitchCamButton() = default;
  explicit apSeeViewSwitchCamButton(Orvane::OVWindow& window)
      : Orvane::OVMenuPanelButton(Orvane::OVRect(), std::string(), nullptr, 0, 0, window, 0) {}
  // A button of the pane's camera bar, owning its menu.
  apSeeViewSwitchCamButton(apSeeView* pane, const Orvane::OVRect& bounds, Orvane::OVWindow& window,
                           bool visible);
  ~apSeeViewSwitchCamButton() override;

  // Rebuilds the menu from the entries and records the node entries in the pane.
  void PrepareMenu() override;
  // The menu as PrepareMenu builds it now; empty without the pane or its canvas.
  std::vector<apSeeViewCameraMenuEntry> BuildMenuEntries() const;
  // The chosen item follows the canvas's camera choice, without notification, and the button
  // shows the choice's picture.
  void UpdateFromCanvas();
  void UpdateImage();

  // The shared pictures, made by the first button whose base picture loads.
  static void BuildViewImages();
  static Orvane::OVBitmapList* GetViewImages();
  // Composes one picture of the shared list from the base and the named icon; nothing when the
  // icon does not load.
  static void StoreViewImage(const Orvane::OVBitmap& base, const std::string& icon, int32_t index);
  // The base with the icon copied in at its own size, centred in the band.
  static Orvane::OVBitmap ComposeViewImage(const Orvane::OVBitmap& base,
                                           const Orvane::OVBitmap& icon);

 private:
  apSeeView* pane_ = nullptr;  // the owner
};

// The data of kPreviewNodeMenuMessage: the canvas offers several nodes; the pane writes the
// chosen one, or null, into *result.
struct apPreviewNodeChoice {
  nxBase** result = nullptr;
  std::set<nxBase*>* nodes = nullptr;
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
  // The paint menu is the paint manager's; a choice redraws the canvas at once.
  void OnPreparePaintMenu();
  void OnPaintButton();
  void OnPreparePopulationMenu();
  void OnPopulationMenuChoice();
  const std::map<uint32_t, nxBase*>& GetPopulationMenuNodes() const { return populationMenuNodes_; }

  // Messages, context menus and key actions.
  // The bit of a key event's platform byte that marks a key-down repeated while the key is held.
  static constexpr uint8_t kAutoRepeatKeyFlag = 1;
  enum ContextItem : uint32_t {
    kPauseItem = 100,
    kResetPreviewItem = 101,
    kPauseOthersItem = 102,
    kShadersItem = 200,
    kAtmosphereItem = 201,
    kLightingItem = 202,
    kPathTracingItem = 203,
    kOpenInNewWindowItem = 300,
    kCloseThisViewItem = 301,
    kNetworkTabItem = 302,
    kPreviewTabItem = 303,
    kCentreOnSelectedItem = 304,
    kSnapToSelectedItem = 305,
    kCopyAltitudeItem = 306,
    kCopyCoordinatesItem = 307,
    kCopySlopeAngleItem = 308,
    kStartEditingItem = 309,
    kFinishEditingItem = 310,
    kNoPreviewModesItem = 311,
    kHiddenModeItem = 312,
    kBoundingBoxModeItem = 313,
    kWireframeModeItem = 314,
    kWireframeBoxItem = 315,
    kSmoothShadedModeItem = 316,
    kTexturedModeItem = 317,
    kFirstCentreObjectItem = 1000,
    kLastCentreObjectItem = 2998,
    kFirstSnapObjectItem = 3000,
    kLastSnapObjectItem = 4998,
    kFirstSelectObjectItem = 1000000,
  };
  // The short menu numbers its copies apart.
  enum ShortContextItem : uint32_t {
    kShortCopyAltitudeItem = 304,
    kShortCopyCoordinatesItem = 305,
    kShortCopySlopeAngleItem = 306,
  };
  // A context menu as built for one showing, with the nodes behind its submenus.
  struct ContextMenu {
    bool full = true;
    std::shared_ptr<Orvane::OVContextualMenu> menu;
    std::shared_ptr<Orvane::OVMenu> selectMenu, centreMenu, snapMenu, previewModeMenu;
    std::vector<nxBase*> selectNodes, centreNodes, snapNodes;  // not owned
    nxBase* selected = nullptr;                                // not owned
    nxBase* handleObject = nullptr;                            // not owned
  };
  ContextMenu BuildContextMenu();
  ContextMenu BuildShortContextMenu();
  void HandleContextMenuChoice(const ContextMenu& menu, uint32_t id);
  // Each pops its menu up at the pointer and acts on the choice.
  void ShowContextMenu();
  void ShowShortContextMenu();
  void ShowNodeChoiceMenu(Orvane::OVMessage& message);
  // One entry per name, in byte order of the names; a name met again keeps its first node.
  static std::map<std::string, nxBase*> NodeChoices(const std::set<nxBase*>& nodes);
  bool HandleKeyDown(Orvane::OVKeyEvent& event);
  bool HandleKeyUp(Orvane::OVKeyEvent& event);
  bool KeyDown(Orvane::OVKeyEvent& event) override { return HandleKeyDown(event); }
  bool KeyUp(Orvane::OVKeyEvent& event) override { return HandleKeyUp(event); }
  // The manipulation mode after a step from this one, given the handler's axis masks.
  static int NextManipMode(int mode, int rotationAxes, int scaleAxes);
  // The point under the pointer, onto the clipboard.
  void CopyAltitude();
  void CopySlopeAngle();
  void CopyCoordinates();
  void OnPreviewLocationChanged(Orvane::OVMessage& message);
  void OnNodeAboutToBeDestroyed(Orvane::OVMessage& message);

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
  // Appends the objects the view can select with ids from firstId, refilling nodes in the same
  // order; answers the selected one.
  nxBase* AppendSelectionItems(Orvane::OVMenu& menu, uint32_t firstId, std::vector<nxBase*>& nodes);
  void AppendObjectPreviewModeItems(Orvane::OVMenu& menu, nxBase* object);
  void ApplyObjectPreviewMode(nxBase* object, uint32_t id);
  void PopUpAtPointer(const ContextMenu& menu);
  // The canvas's position and slope under the pointer; false when it has none.
  bool PointerLocation(nxVector& position, double& slope);
  void ToggleButtonFromMenu(Orvane::OVPanelButton* button, bool canvasFlag);
  void PauseOtherPreviews();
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

// Stops a preview's redraws and resets its canvas without asking (the network view does this
// when it takes the docked preview's room). Nothing for null.
void apStopAndResetSeeView(apSeeView* view);
