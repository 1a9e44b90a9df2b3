// The 3D preview pane: construction and layout, binding to a project, the render and redraw
// timers, restarts, titles and status, closing; its camera bar's commands.
#include "lvlib/view3d/see_view.h"

#include <atomic>
#include <new>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/command_line.h"
#include "lvlib/app/core.h"
#include "lvlib/app/icon_manager.h"
#include "lvlib/app/project.h"
#include "lvlib/app/secondary_window_manager.h"
#include "lvlib/builtinnodes/camera_node.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/layout.h"
#include "lvlib/mainwindow/see_view_selection_menu.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/population/populator4.h"
#include "lvlib/preview/paint_manager.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/undo/preview_switch_cam_undo_object.h"
#include "lvlib/undo/viewer_node_manip_undo_object.h"
#include "lvlib/view3d/preview_handler.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/see_view_menu_items.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_messages.h"
#include "nxlib/nodes/report.h"
#include "nxlib/render/render.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/natural_order.h"
#include "orvane/core/timer.h"
#include "orvane/resources/bitmap.h"
#include "orvane/resources/metrics.h"
#include "orvane/resources/text_measurement_engine.h"
#include "orvane/undo/undo_manager.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"
#include "orvane/windows/window.h"
#include "orvane/windows/window_manager.h"

namespace {

using namespace Orvane;

constexpr OVControlFontType kSmallFont = static_cast<OVControlFontType>(3);
constexpr uint32_t kCentredAlignment = 1;
constexpr uint32_t kRightAlignment = 3;
constexpr OVPanelButtonMenuOrientation kMenuBelow = 1;
// The button starts at 120, so its right edge is 160, where the shaders button begins. The later
// positions are plain numbers and have to be moved by hand if this width changes.
constexpr int kRayTracedButtonWidth = 40;

int TextHeight() {
  // The metric is looked up on each call, with the pane's default as the fallback value.
  return OVMetrics::Instance()->GetMetric(apSeeView::kTextHeightMetric,
                                          apSeeView::kTextHeightDefault);
}

// Compact panes have no toolbar or camera bar, so many control pointers can be null. These helpers
// count a missing control as 0, which lets the layout sums go without checks.
int Width(OVControl* c) { return c ? c->GetWidth() : 0; }
int Left(OVControl* c) { return c ? c->GetBounds().left : 0; }
int Right(OVControl* c) { return c ? c->GetBounds().right : 0; }

// The shift is relative and horizontal. Repeating it moves the control again, so callers must make
// sure a layout change is applied only once.
void MoveBy(OVControl* c, int dx) {
  if (c) c->Move(dx, 0);
}

void HideIf(OVControl* c) {
  if (c) c->Hide();
}

// Takes a position and a size rather than four edges: 60, 0, 60, 20 spans 60 to 120 across and 0
// to 20 down.
OVRect Rect(int x, int y, int width, int height) {
  OVRect r;
  OVRectSetXYWidthHeight(r, x, y, width, height);
  return r;
}

OVPanelButton* MakeButton(OVControl* parent, OVWindow& window, const OVRect& r,
                          OVPanelButtonBehaviour behaviour, const std::string& title,
                          const std::string& tooltip) {
  // The rectangle is relative to the parent set on the next line, not to the window given to the
  // constructor. An empty tooltip is left unset, as for the HD button.
  auto* b = new OVPanelButton(r, behaviour, title, window, 0);
  b->SetContainer(parent);
  if (!tooltip.empty()) b->SetTooltip(tooltip);
  return b;
}

OVMenuPanelButton* MakeMenuButton(OVControl* parent, OVWindow& window, const OVRect& r,
                                  OVMenu* menu, const std::string& tooltip) {
  // The button is given a raw menu pointer, while the pane holds the menu in a shared pointer
  // member. The title stays empty because callers add an image.
  auto* b = new OVMenuPanelButton(r, std::string(), menu, 0, kMenuBelow, window, 0);
  b->SetContainer(parent);
  b->SetTooltip(tooltip);
  return b;
}

OVStaticText* MakeText(OVControl* parent, OVWindow& window, const OVRect& r) {
  // Created empty. The labels, readouts and status are filled in later through SetText.
  auto* t = new OVStaticText(r, std::string(), window, 0);
  t->SetContainer(parent);
  t->SetFontType(kSmallFont);
  return t;
}

using apSeeViewMenus::AppendItem;
using apSeeViewMenus::AppendSubMenu;

void LoadShared(OVBitmap*& bitmap, const char* name) {
  // The first pane that gets here loads the bitmap, and later panes find the pointer set and reuse
  // it.
  if (bitmap) return;
  bitmap = new OVBitmap();  // shared by every pane for the process's life
  bitmap->LoadFromResource("", name, true);
}

apApplicationWindow* Owner(void* ownerWindow) {
  // Going through void* loses the type, so the stored pointer must have been an
  // apApplicationWindow pointer itself. One to a base class would be read back at the wrong
  // address.
  return static_cast<apApplicationWindow*>(ownerWindow);
}

// A pane may outlive its owner window (a secondary window closing after the main one).
bool IsWindowOpen(const OVWindow* window) {
  // The pointer is only compared with the open windows and not followed, so the address of a
  // window already destroyed may be passed in.
  OVWindowManager* windows = OVWindowManager::Instance();
  if (windows->GetBaseMainWindow() == window) return true;
  for (uint32_t i = 0; i < windows->GetNumWindows(); ++i)
    if (windows->GetWindow(i) == window) return true;
  return false;
}

}  // namespace

OVBitmap* apSeeView::shadersBitmap_ = nullptr;
OVBitmap* apSeeView::atmosphereBitmap_ = nullptr;
OVBitmap* apSeeView::lightingBitmap_ = nullptr;
OVBitmap* apSeeView::pathTracingBitmap_ = nullptr;

// ---- construction

apSeeView::apSeeView(const OVRect& bounds, OVWindow& window) : OVPane(bounds, window, 0) {}

// Builds the controls first and binds them to the project last. The canvas comes before the bars
// because its compact setting decides whether they exist, and the title strip comes after the
// toolbar because it may sit inside it.
apSeeView::apSeeView(void* ownerWindow, nxBase* project, nxBase* node, int titleButtons,
                     int compact, int docked, OVControl* container, const OVRect& bounds,
                     OVWindow* window)
    : OVPane(bounds, *window, 0) {
  // The pane stays hidden while it is assembled. Whoever creates it has to call Show, as the
  // preview window manager does.
  Hide();
  // The container may be null here. The preview window manager passes none and sets the window as
  // container right after construction.
  if (container) SetContainer(container);
  docked_ = docked ? 1 : 0;
  titleButtons_ = titleButtons ? 1 : 0;
  batch_ = 0;

  renderTimer_ = new OVTimer();
  ListenTo(renderTimer_, kOVTimerFiredMessage,
           OVMessageRouter<apSeeView>(this, &apSeeView::OnRenderTimer));
  // Render ticks begin at the idle rate straight away, whereas the redraw timer is only created
  // here and waits for StartRedrawTimer.
  renderTimer_->Start(kIdleInterval, kOVTimebaseMilliseconds, false);
  redrawTimer_ = new OVTimer();
  ListenTo(redrawTimer_, kOVTimerFiredMessage,
           OVMessageRouter<apSeeView>(this, &apSeeView::OnRedrawTimer));

  const int w = GetWidth();
  const int h = GetHeight();
  // The canvas first takes the whole pane. Its right and bottom edges are tied to the pane so that
  // it grows and shrinks with it.
  canvas_ = new apSeeViewGLWidget(Rect(0, 0, w, h), this, window);
  canvas_->Bind(kOVEdgeRight, this, kOVEdgeRight);
  canvas_->Bind(kOVEdgeBottom, this, kOVEdgeBottom);
  ListenTo(canvas_, kOVFocusGainedMessage,
           OVMessageRouter<apSeeView>(this, &apSeeView::OnCanvasFocused));
  ListenTo(canvas_);  // its context menus, pause requests and view notices
  // Must be set before the test for the bars below and before BuildSizePane, since both ask the
  // canvas whether it is compact.
  canvas_->SetCompact(compact != 0);
  navigation_.SetPane(this);

  // BuildToolbar dereferences these bitmaps without a check, so they have to be loaded first.
  LoadShared(shadersBitmap_, "3dp_shaders");
  LoadShared(atmosphereBitmap_, "3dp_atmosphere");
  LoadShared(lightingBitmap_, "3dp_lighting");
  LoadShared(pathTracingBitmap_, "3dp_pathtracing");

  if (!canvas_->IsCompact()) {
    BuildToolbar(*window);
    BuildCameraBar(*window);
    // One bar's height is taken off at the top for the toolbar and one at the bottom for the
    // camera bar.
    canvas_->SetBounds(Rect(0, kBarHeight, w, h - 2 * kBarHeight));
  }
  if (titleButtons_) BuildTitlePane(*window);
  BuildSizePane(*window);

  LayOutSizePane();
  ListenTo(sizePane_);
  ListenTo(zoomInButton_, kOVActionMessage,
           OVMessageRouter<apSeeView>(this, &apSeeView::OnZoomInButton));
  ListenTo(zoomOutButton_, kOVActionMessage,
           OVMessageRouter<apSeeView>(this, &apSeeView::OnZoomOutButton));
  // The button is missing in compact panes. Elsewhere it starts from the canvas's own setting
  // rather than from a fixed default.
  if (dofButton_) dofButton_->SetValue(canvas_->GetDepthOfFieldHelper() ? 1 : 0, 1);
  // The pane listens to its own size changes. By now every control that LayOutCanvas moves has
  // been built.
  ListenTo(this, kOVBoundsChangedMessage,
           OVMessageRouter<apSeeView>(this, &apSeeView::LayOutCanvas));
  LV2Core* core = LV2Core::Instance();
  ListenTo(core);
  // The listening goes both ways. This half lets the core hear what the pane sends, such as its
  // closing notice and its requests for tabs.
  core->ListenTo(this);
  SetMinimumHeight(kMinimumHeight);

  // Left until last because binding resizes, hides and updates the controls made above.
  SetupForProject(ownerWindow, static_cast<apProject*>(project), node);
}

// The controls are laid out from left to right at fixed positions, each usually starting where the
// one before ends: pause at 0, reset at 60, ray tracing at 120, shaders at 160. A changed width or
// an added button moves everything to its right.
void apSeeView::BuildToolbar(OVWindow& window) {
  const int w = GetWidth();
  toolbar_ = new OVPane(Rect(0, 0, w, kBarHeight), window, 0);
  toolbar_->SetContainer(this);
  toolbar_->MakeHeightFixed(kBarHeight);
  toolbar_->Bind(kOVEdgeRight, this, kOVEdgeRight);

  // The toggles differ only in position, width and text, so the lambda supplies the shared parent,
  // height and behaviour.
  auto toggle = [&](int left, int width, const std::string& title, const char* tip) {
    return MakeButton(toolbar_, window, Rect(left, 0, width, kBarHeight), kOVPanelButtonToggles,
                      title, tip);
  };
  pauseButton_ = toggle(0, 60, "&Pause", "Pause and resume 3D Preview scene rendering.");
  resetButton_ = MakeButton(toolbar_, window, Rect(60, 0, 60, kBarHeight), kOVPanelButtonNormal,
                            "Reset", "Reset the 3D Preview to basic configuration.");
  rtpButton_ = toggle(120, kRayTracedButtonWidth, "RTP", "Toggle ray-traced preview mode.");
  shadersButton_ = toggle(160, 20, "", "Enable or disable Shaders in the 3D Preview.");
  shadersButton_->SetImage(*shadersBitmap_);
  atmosphereButton_ =
      toggle(180, 20, "", "Enable or disable Visible Atmosphere in the 3D Preview.");
  atmosphereButton_->SetImage(*atmosphereBitmap_);
  lightingButton_ = toggle(200, 20, "", "Enable or disable Lighting in the 3D Preview.");
  lightingButton_->SetImage(*lightingBitmap_);
  pathTracingButton_ = toggle(220, 20, "", "Enable or disable Path Tracing in the 3D Preview.");
  pathTracingButton_->SetImage(*pathTracingBitmap_);

  objectDisplayMenu_ = std::make_shared<OVMenu>();
  AppendItem(*objectDisplayMenu_, 1, "Hide objects");
  AppendItem(*objectDisplayMenu_, 2, "Show as bounding boxes");
  AppendItem(*objectDisplayMenu_, 3, "Show as wireframes");
  AppendItem(*objectDisplayMenu_, 4, "Show as smooth shaded");
  AppendItem(*objectDisplayMenu_, 5, "Show as textured");
  objectDisplayMenu_->AppendASeparator();
  AppendItem(*objectDisplayMenu_, kShowAllBoundsItem,
             "Show all object/shader preview bounding boxes");
  objectDisplayButton_ = MakeMenuButton(toolbar_, window, Rect(240, 0, 20, kBarHeight),
                                        objectDisplayMenu_.get(), "Change object display mode.");
  objectDisplayButton_->SetImage("", "object_preview_mode");

  dofButton_ = toggle(260, 20, "", "Toggle Depth-of-field preview.");
  dofButton_->SetImage("", "dof_helper_icon");
  hdButton_ = toggle(280, 26, "HD", "");

  paintMenu_ = std::make_shared<OVMenu>();
  // The HD button ends at 280 + 26 = 306. The gap of 7 puts this button at 313, and its width of
  // 20 ends at 333, where the population button starts.
  paintButton_ = MakeMenuButton(toolbar_, window, Rect(Right(hdButton_) + 7, 0, 20, kBarHeight),
                                paintMenu_.get(), "Start or stop Painted Shader paint session.");
  paintButton_->SetImage("", "paint_button");
  populationMenu_ = std::make_shared<OVMenu>();
  populationButton_ =
      MakeMenuButton(toolbar_, window, Rect(333, 0, 20, kBarHeight), populationMenu_.get(),
                     "Start or stop editing Population instances.");
  OVBitmap icon;
  // The image is set only when the icon is found. Without it the button still works but shows no
  // picture.
  if (LV2IconManager::Instance()->GetIcon("population_icon", icon))
    populationButton_->SetImage(icon);
  measureButton_ = toggle(353, 20, "", "Enable or disable measuring mode.");
  measureButton_->SetImage("", "measure_button");

  const int th = TextHeight();
  // The text starts 10 after the measure button, which ends at 373. Taking 393 off the width
  // leaves another 10 free at the right end.
  statusText_ = MakeText(toolbar_, window, Rect(383, (kBarHeight - th) / 2, w - 393, th));
  statusText_->Bind(kOVEdgeRight, toolbar_, kOVEdgeRight);

  for (OVControl* c :
       {static_cast<OVControl*>(pauseButton_), static_cast<OVControl*>(resetButton_),
        static_cast<OVControl*>(rtpButton_), static_cast<OVControl*>(shadersButton_),
        static_cast<OVControl*>(atmosphereButton_), static_cast<OVControl*>(lightingButton_),
        static_cast<OVControl*>(pathTracingButton_), static_cast<OVControl*>(objectDisplayButton_),
        static_cast<OVControl*>(dofButton_), static_cast<OVControl*>(hdButton_),
        static_cast<OVControl*>(paintButton_), static_cast<OVControl*>(populationButton_),
        static_cast<OVControl*>(measureButton_)})
    ListenTo(c);
  // The menu itself is listened to as well as its button, so the pane gets word before the menu
  // opens and can bring the check marks and wording up to date.
  ListenTo(objectDisplayMenu_.get(), kOVPrepareMenuMessage, OVMessageRouterBase(this));
}

void apSeeView::BuildCameraBar(OVWindow& window) {
  const int w = GetWidth();
  const int h = GetHeight();
  cameraBar_ = new OVPane(Rect(0, h - kBarHeight, w, kBarHeight), window, 0);
  cameraBar_->SetContainer(this);
  cameraBar_->MakeHeightFixed(kBarHeight);
  cameraBar_->Bind(kOVEdgeRight, this, kOVEdgeRight);
  // Tied to the pane's bottom edge, so the bar keeps its fixed height and moves down as the pane
  // grows.
  cameraBar_->Bind(kOVEdgeVertical, this, kOVEdgeBottom);

  copyViewButton_ = MakeButton(cameraBar_, window, Rect(0, 0, 46, kBarHeight), kOVPanelButtonNormal,
                               "", "Copy this view to the current render camera.");
  copyViewButton_->SetImage("", "camera_to_render");
  cameraButton_ = new apSeeViewSwitchCamButton(this, Rect(46, 0, 46, kBarHeight), window, true);
  cameraButton_->SetContainer(cameraBar_);
  cameraButton_->SetTooltip("Select different cameras or viewpoints.");

  // The centre and snap menus are left empty here. Their entries depend on the project and the
  // selection, so FillSelectionMenu rebuilds them.
  resetMenu_ = std::make_shared<OVMenu>();
  centreMenu_ = std::make_shared<OVMenu>();
  snapMenu_ = std::make_shared<OVMenu>();
  AppendItem(*resetMenu_, kResetToRenderCamera, "Reset to current render camera");
  AppendItem(*resetMenu_, kResetPresetOrientation, "Reset preset orientation");
  resetMenu_->AppendASeparator();
  AppendItem(*resetMenu_, kCentreOnFocusPoint, "Centre on focus point");
  AppendSubMenu(*resetMenu_, "Centre on object or shader", centreMenu_);
  AppendItem(*resetMenu_, kCentreOnOrigin, "Centre on origin");
  resetMenu_->AppendASeparator();
  AppendSubMenu(*resetMenu_, "Snap to object or shader", snapMenu_);
  AppendItem(*resetMenu_, kSnapToOrigin, "Snap to origin");
  resetMenuButton_ = MakeMenuButton(cameraBar_, window, Rect(92, 0, 20, kBarHeight),
                                    resetMenu_.get(), "Reset view camera position.");
  resetMenuButton_->SetFontAlignment(kCentredAlignment);
  resetMenuButton_->SetImage("", "reset");

  lookAtButton_ =
      MakeButton(cameraBar_, window, Rect(119, 0, 20, kBarHeight), kOVPanelButtonToggles, "",
                 "If selected, the camera's 'look at' point is set when you click in the view.");
  lookAtButton_->SetImage("", "look_at_button");
  focusPointButton_ = MakeButton(
      cameraBar_, window, Rect(139, 0, 20, kBarHeight), kOVPanelButtonToggles, "",
      "If selected, the point the camera orbits about is set when you click in the view.");
  focusPointButton_->SetImage("", "focus_point_button");
  freeOrbitButton_ =
      MakeButton(cameraBar_, window, Rect(159, 0, 20, kBarHeight), kOVPanelButtonToggles, "",
                 "Enable or disable \"Free Orbit Mode\" when orbiting.");
  freeOrbitButton_->SetImage("", "free_orbit_button");

  const int th = TextHeight();
  // The readouts stand 85 apart, so the first three touch: 182 + 85 = 267. The last is 110 wide
  // and ends at 547.
  const int lefts[4] = {182, 267, 352, 437};
  for (int i = 0; i < 4; ++i)
    readouts_[i] =
        MakeText(cameraBar_, window, Rect(lefts[i], (kBarHeight - th) / 2, i < 3 ? 85 : 110, th));

  ListenTo(copyViewButton_);
  ListenTo(cameraButton_);
  ListenTo(resetMenuButton_);
  ListenTo(lookAtButton_);
  ListenTo(focusPointButton_);
  ListenTo(freeOrbitButton_);
  // Both submenus report before they open, which is when their node lists have to be rebuilt.
  ListenTo(centreMenu_.get(), kOVPrepareMenuMessage, OVMessageRouterBase(this));
  ListenTo(snapMenu_.get(), kOVPrepareMenuMessage, OVMessageRouterBase(this));
}

void apSeeView::BuildTitlePane(OVWindow& window) {
  // A docked pane has a maximise and a close button of 20 each, hence 40. An undocked pane has
  // only the close button.
  const int width = docked_ ? 40 : 20;
  // Compact panes have no toolbar, so the strip then sits directly in the pane at the same top
  // right corner.
  OVControl* parent = toolbar_ ? static_cast<OVControl*>(toolbar_) : this;
  titlePane_ = new OVPane(Rect(Width(parent) - width, 0, width, kBarHeight), window, 0);
  titlePane_->SetContainer(parent);
  titlePane_->Bind(kOVEdgeHorizontal, parent, kOVEdgeRight);
  int left = 0;
  if (docked_) {
    maximiseButton_ = MakeButton(titlePane_, window, Rect(0, 0, 20, 20), kOVPanelButtonNormal, "",
                                 "Maximise or restore the 3D Preview.");
    maximiseButton_->SetImage("", "maximise_button");
    maximiseButton_->SetImageAlignment(1, 0, 0);
    ListenTo(maximiseButton_);
    // Moves the close button past the maximise button. Without docking it stays at the strip's
    // left edge.
    left = 20;
  }
  closeButton_ = MakeButton(titlePane_, window, Rect(left, 0, 20, 20), kOVPanelButtonNormal, "",
                            "Close the 3D Preview.");
  closeButton_->SetImage("", "close_button");
  closeButton_->SetImageAlignment(1, 0, 0);
  ListenTo(closeButton_);
}

void apSeeView::BuildSizePane(OVWindow& window) {
  const bool compact = IsCompactCanvas();
  // On a full canvas this first width is only provisional. The label, readout and zoom buttons do
  // not exist yet and count as 0, so the sum is just the margin of 10. LayOutSizePane sets the
  // real positions once they are built.
  const int width = GetSizePaneWidth();
  sizePane_ = new OVPane(Rect(0, 0, width, kBarHeight), window, 0);
  sizePane_->SetContainer(this);
  sizePane_->SetMinimumWidth(140);
  sizePane_->Bind(kOVEdgeRight, this, kOVEdgeRight);
  // Stays hidden until SetupForProject finds the canvas in patch mode.
  sizePane_->Hide();
  const int th = TextHeight();
  const int labelLeft = compact ? (kBarHeight - th) / 2 : width - 160;
  sizeLabel_ = MakeText(sizePane_, window, Rect(labelLeft, (kBarHeight - th) / 2, 40, th));
  sizeLabel_->SetText("Size : ");
  sizeLabel_->SetFontAlignment(kRightAlignment);
  zoomInButton_ = MakeButton(sizePane_, window, Rect(width - 40, 0, 20, 20), kOVPanelButtonNormal,
                             "+", "Zoom in");
  zoomOutButton_ = MakeButton(sizePane_, window, Rect(width - 20, 0, 20, 20), kOVPanelButtonNormal,
                              "-", "Zoom out");
  // LayOutSizePane skips compact panes, so there these bindings keep the two buttons at the right
  // edge when the width changes.
  if (compact) {
    zoomInButton_->Bind(kOVEdgeHorizontal, sizePane_, kOVEdgeRight);
    zoomOutButton_->Bind(kOVEdgeHorizontal, sizePane_, kOVEdgeRight);
  }
  sizeReadout_ = MakeText(sizePane_, window, Rect(Right(sizeLabel_) + 2, 0, 0, th));
}

apSeeView::~apSeeView() {
  // The navigation manager may hold this pane as its current view, so it is told to drop it before
  // anything is taken apart.
  LV2NavigationManager::Instance()->ForgetView(this);
  // The canvas is torn down only while it still belongs to this pane. If it has another container,
  // it is left alone.
  if (canvas_ && canvas_->GetContainer() == this) {
    StopListeningTo(canvas_);
    canvas_->TearDown();
  }
  apApplicationWindow* owner = Owner(ownerWindow_);
  // The stored owner may already be gone, so it has to be found among the open windows before it
  // is called.
  if (owner && IsWindowOpen(owner)) owner->SeeViewClosed(this);
  populationMenuNodes_.clear();
  delete renderTimer_;
  delete redrawTimer_;
  renderTimer_ = redrawTimer_ = nullptr;
}

// ---- binding and layout

bool apSeeView::IsCompactCanvas() const { return canvas_ && canvas_->IsCompact(); }

int apSeeView::TitlePaneWidth() const { return titlePane_ ? Width(titlePane_) : 0; }

// Binds the pane to a window, project and node. The constructor calls it, and a later call rebinds
// the same controls, so each step has to cope with state left from the previous binding.
void apSeeView::SetupForProject(void* ownerWindow, void* project, nxBase* node) {
  ownerWindow_ = ownerWindow;
  project_ = project;
  node_ = node;
  batch_ = 0;
  // A drag in progress belongs to the old binding and must not carry over to the new project.
  navigation_.Cancel();
  if (!canvas_ || !sizePane_) return;  // a bare pane keeps only the binding
  // Comes before the layout because patch mode, project view and the preview node are all read
  // back from the canvas below.
  canvas_->SetUpForProject(static_cast<apProject*>(project), Owner(ownerWindow), node);

  const int w = GetWidth();
  const int h = GetHeight();
  OVRect r = Rect(0, 0, w, h);
  if (canvas_->IsPatchMode()) {
    sizePane_->Show();
    // With title buttons the size strip moves left by the width of the title strip, so that the
    // two do not overlap.
    if (titleButtons_ && titlePane_)
      sizePane_->MoveTo(w - TitlePaneWidth() - Width(sizePane_), sizePane_->GetBounds().top);
    // The canvas starts under the size strip. This rectangle stands for compact panes, while a
    // toolbar replaces its top just below.
    r = Rect(0, sizePane_->GetHeight(), w, h - sizePane_->GetHeight());
  } else {
    sizePane_->Hide();
  }
  canvas_->SetBounds(r);
  if (toolbar_) {
    // Only the top edge changes and the bottom stays put. In a full pane the size strip lies
    // across the toolbar, so the canvas needs no second gap for it.
    r.top = toolbar_->GetHeight();
    canvas_->SetBounds(r);
  }
  if (cameraBar_) {
    // Raises the bottom edge above the camera bar without touching the top set before.
    r.bottom = h - cameraBar_->GetHeight();
    canvas_->SetBounds(r);
  }

  if (!canvas_->IsProjectView()) ThinForNodePreview();

  // The canvas already has its new preview node here, so a previous node that differs from it is
  // released. One that stays the same is dealt with by the next step.
  if (listenedNode_ && listenedNode_ != canvas_->GetPreviewNode()) StopListeningTo(listenedNode_);
  listenedNode_ = nullptr;
  if (node) {
    // Stopping before listening keeps a single registration when the same node is bound again.
    StopListeningTo(node);
    ListenTo(node);
    listenedNode_ = node;
  }
  UpdateSizeReadout();
  // The canvas has just been set up again, so the button is brought back in line with its setting.
  if (dofButton_) dofButton_->SetValue(canvas_->GetDepthOfFieldHelper() ? 1 : 0, 1);
  if (cameraButton_) cameraButton_->UpdateImage();
}

// Hides the controls that a node preview does not use and closes the gaps. From the construction
// layout, six buttons of 20 go, so HD moves from 280 to 160 and paint from 313 to 193.
void apSeeView::ThinForNodePreview() {
  if (toolbar_) {
    int removed = 0;
    for (OVControl* c :
         {static_cast<OVControl*>(shadersButton_), static_cast<OVControl*>(atmosphereButton_),
          static_cast<OVControl*>(lightingButton_), static_cast<OVControl*>(pathTracingButton_),
          static_cast<OVControl*>(objectDisplayButton_), static_cast<OVControl*>(dofButton_)}) {
      // Buttons already hidden are not counted. A second call therefore removes 0 and leaves the
      // others in place.
      if (c && !c->AreYouHidden()) {
        removed += Width(c);
        c->Hide();
      }
    }
    MoveBy(hdButton_, -removed);
    MoveBy(paintButton_, -removed);
    // The measure button also has to cover the width of the population button: 353 - (120 + 20) =
    // 213, right behind paint. The visibility test keeps this from happening twice.
    if (populationButton_ && !populationButton_->AreYouHidden()) {
      const int populationWidth = Width(populationButton_);
      populationButton_->Hide();
      MoveBy(measureButton_, -(removed + populationWidth));
    }
    if (statusText_ && measureButton_) {
      OVRect s = statusText_->GetBounds();
      // Placed from the measure button's new right edge: 213 + 20 + 10 = 243.
      statusText_->MoveTo(Right(measureButton_) + 10, s.top);
    }
  }
  // The camera button's visibility doubles as the mark that the bar was thinned before. Without
  // this test a second call would push the readouts further left.
  if (cameraBar_ && !cameraButton_->AreYouHidden()) {
    int removed = 0;
    for (OVControl* c :
         {static_cast<OVControl*>(copyViewButton_), static_cast<OVControl*>(cameraButton_),
          static_cast<OVControl*>(resetMenuButton_)}) {
      removed += Width(c);
      HideIf(c);
    }
    // The hidden buttons are 46, 46 and 20 wide, 112 together, so the first readout moves from 182
    // to 70.
    for (OVStaticText* t : readouts_) MoveBy(t, -removed);
    // Read before the loop because the look-at button is moved first. All three shift by its old
    // left edge of 119 and end up at 0, 20 and 40.
    const int shift = Left(lookAtButton_);
    for (OVControl* c :
         {static_cast<OVControl*>(lookAtButton_), static_cast<OVControl*>(focusPointButton_),
          static_cast<OVControl*>(freeOrbitButton_)})
      MoveBy(c, -shift);
  }
}

int apSeeView::GetSizePaneWidth() {
  if (!canvas_) return GetWidth();
  // The readout is fitted first because on a full canvas its width is part of the sum below.
  FitSizeReadout();
  // A full canvas gets a strip just wide enough for its content. With a label of 40, a readout of
  // 50 and two buttons of 20, that is 130 + 10 = 140.
  if (!canvas_->IsCompact())
    return Width(sizeLabel_) + Width(sizeReadout_) + Width(zoomInButton_) + Width(zoomOutButton_) +
           10;
  // In a compact pane the strip spans the width. It leaves room for the title strip only when
  // there are title buttons and the pane is not docked.
  if (titleButtons_ && !docked_) return GetWidth() - TitlePaneWidth();
  return GetWidth();
}

void apSeeView::LayOutSizePane() {
  // Compact strips are skipped because their buttons are bound to the right edge and their readout
  // is stretched by FitSizeReadout.
  if (!sizePane_ || !canvas_ || canvas_->IsCompact()) return;
  const int width = GetSizePaneWidth();
  int x = GetWidth() - width;
  // The strip is aligned right, or ends where the title strip begins.
  if (titleButtons_) x -= TitlePaneWidth();
  sizePane_->SetBounds(Rect(x, 0, width, sizePane_->GetHeight()));
  // Both buttons are placed from the right. In a strip of 140, zoom in lands at 100 and zoom out
  // at 120, while the readout starts at 42.
  zoomInButton_->MoveTo(width - Width(zoomInButton_) - Width(zoomOutButton_), 0);
  zoomOutButton_->MoveTo(width - Width(zoomOutButton_), 0);
  const int paneHeight = sizePane_->GetHeight();
  sizeLabel_->MoveTo(0, (paneHeight - sizeLabel_->GetHeight()) / 2);
  sizeReadout_->MoveTo(Width(sizeLabel_) + 2, (paneHeight - sizeReadout_->GetHeight()) / 2);
  sizePane_->RequestRedraw();
}

void apSeeView::FitSizeReadout() {
  if (!sizeReadout_ || !canvas_) return;
  // A compact readout fills the space between the label and the zoom buttons, whatever its text.
  if (canvas_->IsCompact()) {
    const int th = TextHeight();
    const int left = Right(sizeLabel_) + 2;
    const int right = Left(zoomInButton_) - 5;
    // In a very narrow pane the buttons can reach the label. The width is then held at 0 instead
    // of going negative.
    sizeReadout_->SetBounds(Rect(left, (kBarHeight - th) / 2, right > left ? right - left : 0, th));
    return;
  }
  std::string text;
  sizeReadout_->GetText(text);
  OVPoint size;
  // If the text cannot be measured, the readout keeps its former width.
  if (OVTextMeasurementEngine().MeasureText(sizeReadout_, text, 0, 0, size))
    sizeReadout_->SetWidth(size.x);
}

void apSeeView::UpdateSizeReadout() {
  if (!canvas_ || !sizeReadout_) return;
  nxString text;
  text.SetMetric(canvas_->GetPreviewPatchSize(), "%.4f");
  sizeReadout_->SetText(text.Str());
  // New text may have a different width, so the strip is laid out again after the text is set.
  LayOutSizePane();
}

void apSeeView::OnZoomInButton() {
  if (!canvas_) return;
  // Each press halves the patch size, for example from 1.0 to 0.5 and then to 0.25.
  canvas_->SetPreviewPatchSize(canvas_->GetPreviewPatchSize() * 0.5);
  // The value is read back from the canvas, so the strip shows what the canvas holds rather than
  // what was asked for.
  UpdateSizeReadout();
  // The pause button is let go before the preview starts over, so it does not stay down over a
  // fresh render.
  ReleasePauseButton();
  canvas_->ResetPreview(false);
}

void apSeeView::OnZoomOutButton() {
  if (!canvas_) return;
  // The counterpart of zooming in: the patch size doubles, and the readout, pause button and
  // preview follow in the same order.
  canvas_->SetPreviewPatchSize(canvas_->GetPreviewPatchSize() * 2.0);
  UpdateSizeReadout();
  ReleasePauseButton();
  canvas_->ResetPreview(false);
}

void apSeeView::LayOutCanvas() {
  // Runs when the pane's bounds change. The title strip is put back at the right edge first, then
  // the render area takes the canvas's size, and the size strip is laid out last.
  if (titlePane_) titlePane_->MoveTo(GetWidth() - TitlePaneWidth(), titlePane_->GetBounds().top);
  if (canvas_) canvas_->FitRenderArea(canvas_->GetWidth(), canvas_->GetHeight());
  LayOutSizePane();
}

// ---- queries and small operations

nxBase* apSeeView::GetViewedNode() const { return canvas_ ? canvas_->GetViewedNode() : nullptr; }

nxString apSeeView::GetWindowTitle(nxBase*) const {
  // A project view is named after its project and a node preview after its node. The fixed texts
  // are used when there is nothing to take a name from.
  if (canvas_ && canvas_->IsProjectView()) {
    // The void pointer is turned back into a project before it becomes a node pointer. A direct
    // cast to the base could give a wrong address.
    if (project_) return static_cast<nxBase*>(static_cast<apProject*>(project_))->Name();
    return nxString("3D Preview");
  }
  if (canvas_ && canvas_->GetPreviewNode()) return canvas_->GetPreviewNode()->Name();
  return nxString("Preview");
}

OVRect apSeeView::GetCanvasBounds() const { return canvas_ ? canvas_->GetBounds() : OVRect(); }

void apSeeView::RequestRedraw() {
  if (canvas_) canvas_->RequestRedraw();
}

void apSeeView::RedrawNow() {
  if (canvas_) canvas_->Redraw();
}

void apSeeView::RestartRender(int fullRebuild) {
  // While the batch flag is set no restart is made or remembered here, so whoever sets it has to
  // ask for one afterwards.
  if (!batch_) AbortAndRestartRender(fullRebuild != 0);
}

void apSeeView::AbortAndRestartRender(bool fullRebuild) {
  if (!canvas_) return;
  // The running render is aborted before the restart is requested, unlike in RequestRenderRestart,
  // which makes the request alone.
  canvas_->AbortRender();
  RequestRenderRestart(fullRebuild);
}

void apSeeView::RequestRenderRestart(bool fullRebuild) {
  // The canvas also restarts its rayport engine and redraws.
  if (canvas_) canvas_->RequestRestart(fullRebuild);
}

void apSeeView::RequestRenderRestartUnlessBatched(bool fullRebuild) {
  if (!batch_) RequestRenderRestart(fullRebuild);
}

void apSeeView::ResetPreview(bool askFirst) {
  // A drag still under way would go on moving the camera that is about to be reset, so it is ended
  // first.
  navigation_.Cancel();
  if (canvas_) canvas_->ResetPreview(askFirst);
}

void apStopAndResetSeeView(apSeeView* view) {
  // A null view is accepted. The redraw timer stops before the reset, so no timed redraw follows
  // from the earlier run.
  if (!view) return;
  view->StopRedrawTimer();
  view->ResetPreview(false);
}

void apSeeView::NodeRemoved(nxBase* node, bool) {
  // The pane deletes itself when its preview node is removed. Nothing here touches a member after
  // that, and the caller must not use the pane again.
  if (canvas_ && node && node == canvas_->GetPreviewNode()) delete this;
}

// Hides the pane, tells the listeners and records it as not shown in the current layout. The
// notice goes out while the pane is whole, because destruction may follow at the end.
void apSeeView::Close() {
  navigation_.Cancel();
  Hide();
  SendAMessage(kClose3DPreviewMessage, this);
  apApplicationWindow* owner = Owner(ownerWindow_);
  if (owner)
    if (apLayout* layout = owner->GetCurrentLayout()) layout->SetSeeViewShown(false);
  // Only a pane sitting in the main window itself is destroyed here. In another window it is
  // merely hidden, and its lifetime is left to that window.
  if (owner && GetOwningWindow() == owner) {
    // The display mode is read from the canvas before Destroy, and only for the docked pane.
    if (docked_ && canvas_) owner->SetSeeViewObjectDisplayMode(canvas_->GetObjectDisplayMode());
    Destroy();
  }
}

void apSeeView::CloseView() {
  // The lighter way to close: listeners get the same notice as from Close, but the layout is not
  // changed and the pane is not destroyed.
  Hide();
  SendAMessage(kClose3DPreviewMessage, this);
}

bool apSeeView::IsOnlyViewInWindow() {
  // The question is answered through the pointer sent along. If no listener writes to it, the
  // answer stays 0 and the result is false.
  unsigned char only = 0;
  SendAMessage(kQueryIsOnlyViewInWindowMessage, &only);
  return only != 0;
}

void apSeeView::RequestNetworkViewTab() { SendAMessage(kOpenNetworkViewInTabMessage, nullptr); }

void apSeeView::Request3DPreviewTab() { SendAMessage(kOpen3DPreviewInTabMessage, nullptr); }

void apSeeView::SetStatusText(const char* text) {
  const std::string shown = text ? text : "";
  // Repeated texts are dropped, so callers may set the status on every tick without causing a
  // redraw. With no status control the remembered text stays as it was.
  if (shown == lastStatus_ || !statusText_) return;
  statusText_->SetText(shown);
  lastStatus_ = shown;
}

void apSeeView::SetReadoutTexts(const nxString& a, const nxString& b, const nxString& c,
                                const nxString& d) {
  if (!cameraBar_) return;
  // The order of the arguments is the order of the readouts from left to right.
  const nxString* texts[4] = {&a, &b, &c, &d};
  for (int i = 0; i < 4; ++i)
    if (readouts_[i]) readouts_[i]->SetText(texts[i]->Str());
}

void apSeeView::StopNavigation() { navigation_.Cancel(); }

void apSeeView::RefreshPaintPreview() {
  if (canvas_) canvas_->RefreshPaintPreview();
}

void apSeeView::StartRedrawTimer() {
  // Without this call the redraw timer does nothing, unlike the render timer, which the
  // constructor starts.
  if (redrawTimer_) redrawTimer_->Start(kRedrawInterval, kOVTimebaseMilliseconds, false);
}

void apSeeView::StopRedrawTimer() {
  if (redrawTimer_) redrawTimer_->Stop();
}

void apSeeView::OnRedrawTimer() {
  if (canvas_) canvas_->Redraw();
}

void apSeeView::AddCameraMenuNode(const OVMenuItem& item, nxBase* node) {
  // An id that is already listed keeps its first node, since emplace does not overwrite.
  cameraMenuNodes_.emplace(item.GetItemID(), node);
}

uint32_t apSeeView::CameraMenuItemFor(const nxBase* node) const {
  // Zero stands for no entry, and RecordCameraSwitchUndo relies on that to skip the undo step.
  uint32_t found = 0;
  if (!node) return 0;
  for (const auto& [id, entry] : cameraMenuNodes_)
    if (entry == node) found = id;  // the map is ordered: the last match is the highest
  return found;
}

// ---- the render timer

// The canvas's PauseRenderThreads is the user's pause, with its "PAUSED" status: a tick that
// only holds the preview back pauses the render's workers quietly.
void apSeeView::PauseRenderWorkers() {
  // The canvas is used without a check, so callers must have made sure it exists. Workers are
  // paused only while a generation is running.
  if (nxRender* render = canvas_->GetRealTimeRender())
    if (canvas_->IsGenerationRunning()) render->RequestPauseThreads();
}

// Each tick ends in one of three ways: the preview is held back, playback lets only the ray tracer
// go on, or the preview works and picks its next interval. Every way sets the timer, so the pace
// follows the current state.
void apSeeView::OnRenderTimer() {
  if (!canvas_ || !renderTimer_) return;
  apApplicationWindow* owner = Owner(ownerWindow_);
  apProject* project = static_cast<apProject*>(project_);
  // Either cast or lookup may give null, and the pane then counts as not rendering.
  auto* renderNode = project ? dynamic_cast<apRenderNode*>(project->PActiveRenderNode()) : nullptr;
  // A paused final render does not count, so the preview may use the machine until that render
  // goes on.
  const bool rendering = renderNode && renderNode->IsRendering() && !renderNode->IsPaused();
  // The preview gives way while a render is being prepared, the pane is hidden, a point is being
  // picked or probed, or the final render is running. Both the workers and the ray tracer are then
  // held.
  if (apRenderPreparationCount.load() > 0 || AreYouHidden() || canvas_->IsFocusPointMode() ||
      canvas_->IsLookAtMode() || canvas_->IsPointerProbing() || rendering) {
    // Only a running final render blanks the status. In the other cases the last text remains
    // readable.
    if (rendering) SetStatusText("");
    renderTimer_->ChangeInterval(kIdleInterval, kOVTimebaseMilliseconds, false);
    PauseRenderWorkers();
    canvas_->SuspendRayTrace();
    return;
  }
  // During playback the tick asks for no further work and pauses the workers. The ray tracer may
  // go on unless the user has paused it.
  if (owner && owner->IsPlaying()) {
    renderTimer_->ChangeInterval(kIdleInterval, kOVTimebaseMilliseconds, false);
    PauseRenderWorkers();
    // The counter is atomic and may have risen since the test above, so it is read again before
    // the ray tracer is released.
    if (apRenderPreparationCount.load() <= 0 && canvas_->IsRayTraceMode() && !canvas_->IsPaused())
      canvas_->UnsuspendRayTrace();
    return;
  }
  if (apRenderPreparationCount.load() > 0) return;
  // The workers are resumed here, not through the canvas's ResumeRender: that one ends the
  // user's pause and does nothing otherwise.
  nxRender* render = canvas_->GetRealTimeRender();
  // The user's pause wins: workers held back by an earlier tick are resumed only when the canvas
  // is not paused and a generation is running.
  if (!canvas_->IsRayTraceMode() && render && canvas_->IsGenerationRunning() &&
      !canvas_->IsPaused())
    render->ResumeThreads();
  if (canvas_->IsRayTraceMode() && !canvas_->IsPaused()) canvas_->UnsuspendRayTrace();
  // While work remains the next tick comes soon, with an interval of 0 when fewer than one preview
  // thread is set. Once nothing is left, the timer falls back to the idle rate.
  if (canvas_->RenderMore())
    renderTimer_->ChangeInterval(apCommandLine.previewThreads < 1 ? 0 : kWorkInterval,
                                 kOVTimebaseMilliseconds, false);
  else
    renderTimer_->ChangeInterval(kIdleInterval, kOVTimebaseMilliseconds, false);
}

// ---- title buttons and focus

void apSeeView::OnMaximiseButton() {
  apApplicationWindow* owner = Owner(ownerWindow_);
  // Maximising works by hiding the network view and restoring by showing it again. The button's
  // image is refreshed even when there is no such view.
  if (owner)
    if (apNetworkView* view = owner->GetNetworkView()) {
      if (view->AreYouHidden())
        view->Show();
      else
        view->Hide();
    }
  UpdateMaximiseButton();
}

void apSeeView::UpdateMaximiseButton() {
  if (!maximiseButton_) return;
  apApplicationWindow* owner = Owner(ownerWindow_);
  apNetworkView* view = owner ? owner->GetNetworkView() : nullptr;
  // With no network view the maximise image is shown, since there is nothing to bring back.
  const bool minimise = view && !view->AreYouLatentlyVisible();
  maximiseButton_->SetImage("", minimise ? "minimise_button" : "maximise_button");
}

void apSeeView::OnCanvasFocused() {
  // Every focused pane becomes the current one for navigation, but only a project view is also
  // made the active view, so a node preview does not take that place.
  LV2NavigationManager::Instance()->SetCurrentView(this);
  if (canvas_ && canvas_->IsProjectView())
    LV2SecondaryWindowManager::Instance()->SetActiveSeeView(canvas_);
}

// ---- camera and view commands

void apSeeView::OnSwitchCamButton() {
  // The undo step has to be recorded first, while the canvas still holds the old choice. After the
  // switch it would record the new one.
  RecordCameraSwitchUndo();
  ApplyCameraMenuChoice();
}

void apSeeView::RecordCameraSwitchUndo() {
  if (!canvas_) return;
  const uint32_t choice = canvas_->GetCameraChoice();
  uint32_t undoId = 0;
  // Choices 0 to 7 map straight to menu ids. Choice 3, for example, becomes the first choice item
  // plus 3, the reverse of the subtraction in ApplyCameraMenuChoice.
  if (choice <= 7)
    undoId = apSeeViewSwitchCamButton::kFirstChoiceItem + choice;
  else if (choice == apSeeViewGLWidget::kLookThroughCamera)
    undoId = CameraMenuItemFor(GetViewedNode());
  // A viewed camera that is not in the menu list has no id to return to, so no undo step is made
  // and the switch itself still goes ahead.
  if (undoId == 0) return;
  auto undo = std::make_shared<LV2PreviewSwitchCamUndoObject>();
  undo->Set(this, cameraButton_, static_cast<int>(undoId));
  if (OVUndoManager* manager = OVUndoManager::Instance()) manager->AddUndo(undo);
}

void apSeeView::ApplyCameraMenuChoice() {
  navigation_.Cancel();
  const uint32_t id = cameraButton_ ? cameraButton_->GetMenuValueID() : 0;
  // Ids from the first node item up stand for scene nodes and are looked up in the map. Lower ones
  // are fixed choices whose number is the distance from the first choice item.
  if (id >= apSeeViewSwitchCamButton::kFirstNodeItem) {
    const auto found = cameraMenuNodes_.find(id);
    if (found != cameraMenuNodes_.end() && found->second && canvas_) {
      nxBase* node = found->second;
      const nxString cls = node->RegisteredClassName();
      // The class name decides how the node is looked through. An entry of some other class leaves
      // the view as it is.
      if (cls == nxString("camera"))
        canvas_->LookThroughCamera(node);
      else if (cls == nxString("spotlight"))
        canvas_->LookThroughViewObject(node);
    }
  } else if (id >= apSeeViewSwitchCamButton::kFirstChoiceItem &&
             id <= apSeeViewSwitchCamButton::kLastChoiceItem && canvas_) {
    canvas_->SetCameraChoice(id - apSeeViewSwitchCamButton::kFirstChoiceItem);
  }
  // The button is set from the canvas rather than from the menu id, so it shows the view in force
  // even when the choice was not applied.
  if (cameraButton_) cameraButton_->UpdateFromCanvas();
  if (canvas_) canvas_->CancelModes();
  if (!batch_) RequestRenderRestart(false);
  UpdateToolbar();
}

void apSeeView::OnResetMenuChoice() {
  if (!resetMenuButton_) return;
  const uint32_t id = resetMenuButton_->GetMenuValueID();
  navigation_.Cancel();
  if (!canvas_) return;
  auto element = [&](uint32_t index) -> nxBase* {
    // The menu may hold more ids than the list has nodes. An index past the end gives null, which
    // callers treat as nothing chosen.
    return index < selectionMenuNodes_.size() ? selectionMenuNodes_[index] : nullptr;
  };
  switch (id) {
    case kResetToRenderCamera:
      canvas_->ResetToRenderCameraPosition();
      return;
    case kResetPresetOrientation:
      canvas_->ResetOrientation();
      return;
    case kCentreOnFocusPoint:
      canvas_->CentreOnFocusPoint();
      return;
    case kCentreOnOrigin:
      canvas_->CentreOnOrigin();
      return;
    case kCentreOnSelected:
      // With nothing selected the command is ignored, which also covers a selection lost after the
      // menu was filled.
      if (nxBase* selected = canvas_->GetSelectedObject()) canvas_->FrameNode(selected);
      return;
    case kSnapToOrigin:
      canvas_->SnapToOrigin();
      return;
    case kSnapToSelected:
      if (nxBase* selected = canvas_->GetSelectedObject()) canvas_->SnapToNode(selected);
      return;
    default:
      break;
  }
  // The offset from the first id is the index in the node list, so the first centre id plus 2
  // frames element 2. The snap range is read the same way from the same list, which each submenu
  // refills for itself.
  if (id >= kFirstCentreNode && id <= kLastCentreNode) {
    if (nxBase* node = element(id - kFirstCentreNode)) canvas_->FrameNode(node);
  } else if (id >= kFirstSnapNode && id <= kLastSnapNode) {
    if (nxBase* node = element(id - kFirstSnapNode)) canvas_->SnapToNode(node);
  }
}

void apSeeView::OnPrepareResetMenu() {
  if (!canvas_ || !resetMenu_) return;
  const uint32_t choice = canvas_->GetCameraChoice();
  // The entry can be chosen only for views 2 to 7. For the others it is greyed out rather than
  // removed.
  if (choice >= 2 && choice <= 7)
    resetMenu_->EnableMenuItem(kResetPresetOrientation, false);
  else
    resetMenu_->DisableMenuItem(kResetPresetOrientation, false);
}

nxBase* apSeeView::AppendSelectionItems(OVMenu& menu, uint32_t firstId,
                                        std::vector<nxBase*>& nodes) {
  nxBase* current = canvas_ ? canvas_->GetSelectedObject() : nullptr;
  // The list is emptied first so that its indexes match the ids of the items about to be added.
  nodes.clear();
  const int first = static_cast<int>(firstId);
  apAddSeeViewSelectionMenuItems(static_cast<apProject*>(project_), &first, &menu, nodes, current);
  // The selected node is handed back so that FillSelectionMenu can tell whether its own entry
  // makes sense.
  return current;
}

void apSeeView::FillSelectionMenu(OVMenu* menu, uint32_t selectedItem, uint32_t firstNode) {
  if (!menu) return;
  // The menu is rebuilt from nothing on each call. Otherwise the entries of earlier openings would
  // pile up, with ids pointing into a replaced list.
  menu->DeleteAllMenuItems();
  AppendItem(*menu, selectedItem, "Selected item");
  menu->AppendASeparator();
  // The entry for the selected item is always added and then greyed out when there is no
  // selection, so the menu keeps its shape.
  if (!AppendSelectionItems(*menu, firstNode, selectionMenuNodes_))
    menu->DisableMenuItem(selectedItem, false);
}

void apSeeView::OnPrepareCentreMenu() {
  FillSelectionMenu(centreMenu_.get(), kCentreOnSelected, kFirstCentreNode);
}

void apSeeView::OnPrepareSnapMenu() {
  FillSelectionMenu(snapMenu_.get(), kSnapToSelected, kFirstSnapNode);
}

void apSeeView::CopyViewToRenderCamera() {
  navigation_.Cancel();
  auto* project = static_cast<apProject*>(project_);
  nxBase* active = project ? project->PActiveCameraNode() : nullptr;
  // Without an active camera there is nothing to copy to. The user is warned, and no undo step is
  // opened.
  if (!active) {
    nxWarning(apSeeViewGLWidget::kNoActiveCameraWarning);
    return;
  }
  if (!canvas_) return;
  // Opens a bracket that EndCameraUndoToken closes. No return lies between the two, and one added
  // there would leave it open.
  canvas_->StartCameraUndoToken();
  auto undo = std::make_shared<LV2ViewerNodeManipUndoObject>();
  // The undo step is set up before the copy and before the choice changes, while the camera and
  // the view are still in their old state.
  undo->SetForAction(kCameraUndoCopyViewToRenderCamera, canvas_, active,
                     canvas_->GetCameraChoice());
  // When the view looks through a camera, that node is recorded as well. The cast gives null for a
  // viewed node of another type.
  if (canvas_->GetCameraChoice() == apSeeViewGLWidget::kLookThroughCamera)
    undo->SetNode(dynamic_cast<apCameraNode*>(GetViewedNode()));
  if (apViewObject* view = canvas_->GetViewObject())
    if (auto* target = dynamic_cast<apCameraNode*>(active);
        target && static_cast<apViewObject*>(target) != view)
      view->CopyViewToCamera(target, canvas_->UsesViewExposure());
  // The view then moves to choice 0, for which UpdateToolbar disables the copy button, so the
  // command cannot be repeated at once.
  canvas_->SetCameraChoice(0);
  if (cameraButton_) cameraButton_->UpdateFromCanvas();
  UpdateToolbar();
  if (OVUndoManager* manager = OVUndoManager::Instance()) manager->AddUndo(undo);
  canvas_->EndCameraUndoToken();
}

void apSeeView::OnLookAtButton(bool pressed) {
  navigation_.Cancel();
  if (!canvas_) return;
  // The canvas takes the keyboard focus when the mode is not yet on, and is left alone if it has
  // it already.
  if (!canvas_->AreYouFocussed() && !canvas_->IsLookAtMode()) canvas_->SetKeyboardFocus();
  // Look-at and focus point mode exclude each other, so the other button is released and its mode
  // ended first.
  if (focusPointButton_ && focusPointButton_->GetValue() != 0) {
    focusPointButton_->SetValue(0, 0);
    canvas_->SetFocusPointMode(false);
  }
  // The toggle runs only when the mode differs from the button, so a repeated message for the same
  // state does not flip it back.
  if (canvas_->IsLookAtMode() != pressed) canvas_->ToggleLookAtMode();
}

void apSeeView::OnFocusPointButton() {
  navigation_.Cancel();
  if (!canvas_) return;
  // Unlike OnLookAtButton, this reads the state from the button itself. A missing button counts as
  // released.
  const bool pressed = focusPointButton_ && focusPointButton_->GetValue() != 0;
  if (!canvas_->AreYouFocussed() && !canvas_->IsFocusPointMode()) canvas_->SetKeyboardFocus();
  if (lookAtButton_ && lookAtButton_->GetValue() != 0) {
    lookAtButton_->SetValue(0, 0);
    canvas_->SetLookAtMode(false);
  }
  // As with look-at, the mode is flipped only to make it match the button.
  if (canvas_->IsFocusPointMode() != pressed) canvas_->ToggleFocusPointMode();
}

void apSeeView::SetFreeOrbit(bool on) {
  if (canvas_) canvas_->SetFreeOrbit(on);
}

void apSeeView::UpdateToolbar() {
  if (!canvas_) return;
  // The canvas is the source of the state here and the buttons only mirror it, so this may be
  // called after any change. Which buttons are usable depends on whether ray tracing is on.
  const bool rt = canvas_->IsRayTraceMode();
  auto enable = [](OVControl* c, bool on) {
    if (!c) return;
    if (on)
      c->Enable();
    else
      c->Disable();
  };
  // Path tracing can be used only with ray tracing, while the depth of field and HD buttons are
  // for the other mode. They also show as released there, even if the canvas still has them set.
  if (rt) {
    for (OVControl* c :
         {static_cast<OVControl*>(shadersButton_), static_cast<OVControl*>(atmosphereButton_),
          static_cast<OVControl*>(lightingButton_), static_cast<OVControl*>(pathTracingButton_)})
      enable(c, true);
    enable(dofButton_, false);
    enable(hdButton_, false);
  } else {
    enable(pathTracingButton_, false);
    enable(dofButton_, true);
    enable(hdButton_, true);
  }
  // Missing buttons are skipped. In ray tracing the lighting button shows as pressed when either
  // lighting or path tracing is on, although the stored lighting setting may be off.
  auto set = [](OVControl* c, bool value, unsigned char notify) {
    if (c) c->SetValue(value ? 1 : 0, notify);
  };
  set(shadersButton_, canvas_->GetShadersEnabled(), 0);
  set(atmosphereButton_, canvas_->GetAtmosphereEnabled(), 0);
  set(lightingButton_,
      rt ? canvas_->GetLightingEnabled() || canvas_->GetPathTracingEnabled()
         : canvas_->GetLightingEnabled(),
      0);
  set(pathTracingButton_, rt && canvas_->GetPathTracingEnabled(), 0);
  set(dofButton_, canvas_->GetDepthOfFieldHelper() && !rt, 0);
  set(hdButton_, canvas_->GetHighDetail() && !rt, 0);
  set(rtpButton_, rt, 0);
  set(measureButton_, canvas_->IsMeasuring(), 0);
  // The pane does not act on these three's value changes.
  set(lookAtButton_, canvas_->IsLookAtMode(), 1);
  set(focusPointButton_, canvas_->IsFocusPointMode(), 1);
  set(freeOrbitButton_, canvas_->GetFreeOrbit(), 1);
  // Copying needs an active camera to write to and a view other than choice 0.
  enable(copyViewButton_, canvas_->GetCameraChoice() != 0 && project_ &&
                              static_cast<apProject*>(project_)->PActiveCameraNode() != nullptr);
}

// ---- render toggles and toolbar buttons

void apSeeView::SetRenderToggles(bool shaders, bool atmosphere, bool lighting, bool pathTracing) {
  if (!canvas_) return;
  const bool oldShaders = canvas_->GetShadersEnabled();
  const bool oldAtmosphere = canvas_->GetAtmosphereEnabled();
  const bool oldLighting = canvas_->GetLightingEnabled();
  // Path tracing counts only in ray traced mode, so what is compared is its effect and not the
  // bare setting.
  const bool oldEffective = canvas_->IsRayTraceMode() && canvas_->GetPathTracingEnabled();
  canvas_->SetRenderToggles(shaders, atmosphere, lighting, pathTracing);
  const bool changed =
      shaders != oldShaders || atmosphere != oldAtmosphere || lighting != oldLighting;
  // Only the main project view stores its toggles in the layout. Node previews and secondary views
  // leave the saved settings alone.
  if (canvas_->IsMainProjectView())
    if (apApplicationWindow* owner = Owner(ownerWindow_))
      if (apLayout* layout = owner->GetCurrentLayout()) {
        layout->SetSeeViewShadersEnabled(shaders);
        layout->SetSeeViewAtmosphereEnabled(atmosphere);
        layout->SetSeeViewLightingEnabled(lighting);
        layout->SetSeeViewPathTracingEnabled(pathTracing);
      }
  UpdateToolbar();
  const bool effective = canvas_->IsRayTraceMode() && canvas_->GetPathTracingEnabled();
  // A restart needs a visible change. Switching path tracing outside ray traced mode gives no
  // effect before and none after, so the setting is stored without a restart.
  if ((effective != oldEffective || changed) && !batch_) AbortAndRestartRender(false);
}

void apSeeView::SetShadersEnabled(bool on) {
  if (!canvas_) return;
  // Passes the other three settings through unchanged, so storing, toolbar and restart are handled
  // in one place for every toggle.
  SetRenderToggles(on, canvas_->GetAtmosphereEnabled(), canvas_->GetLightingEnabled(),
                   canvas_->GetPathTracingEnabled());
}

void apSeeView::SetAtmosphereEnabled(bool on) {
  if (!canvas_) return;
  SetRenderToggles(canvas_->GetShadersEnabled(), on, canvas_->GetLightingEnabled(),
                   canvas_->GetPathTracingEnabled());
}

void apSeeView::SetLightingEnabled(bool on) {
  if (!canvas_) return;
  // Switching lighting off takes path tracing off with it. Switching it on keeps path tracing as
  // it was.
  SetRenderToggles(canvas_->GetShadersEnabled(), canvas_->GetAtmosphereEnabled(), on,
                   on && canvas_->GetPathTracingEnabled());
}

void apSeeView::SetPathTracingEnabled(bool on) {
  if (!canvas_) return;
  // Lighting is not switched on along with path tracing. UpdateToolbar shows it as pressed in ray
  // traced mode all the same.
  SetRenderToggles(canvas_->GetShadersEnabled(), canvas_->GetAtmosphereEnabled(),
                   canvas_->GetLightingEnabled(), on);
}

void apSeeView::SetRayTracedMode(bool on) {
  // The canvas offers only a toggle, so the call is skipped when the mode is already the one
  // wanted.
  if (!canvas_ || canvas_->IsRayTraceMode() == on) return;
  canvas_->ToggleRayTraceMode();
  UpdateToolbar();  // a preview that refuses the mode springs the button back
}

void apSeeView::SetHighDefinition(bool on) {
  if (canvas_) canvas_->SetHighDetail(on);
}

void apSeeView::OnDepthOfFieldButton() {
  if (!canvas_) return;
  canvas_->ToggleDepthOfFieldHelper();
  if (dofButton_) dofButton_->SetValue(canvas_->GetDepthOfFieldHelper() ? 1 : 0, 1);
}

void apSeeView::UpdateDepthOfFieldButton() {
  // Only mirrors the canvas, whereas OnDepthOfFieldButton changes the setting first.
  if (canvas_ && dofButton_) dofButton_->SetValue(canvas_->GetDepthOfFieldHelper() ? 1 : 0, 0);
}

void apSeeView::OnPauseButton() {
  if (canvas_) canvas_->TogglePause();
}

void apSeeView::TogglePauseButton() {
  // Flips only the button's look. The pause itself belongs to the canvas and is switched in
  // OnPauseButton.
  if (pauseButton_) pauseButton_->SetValue(pauseButton_->GetValue() != 0 ? 0 : 1, 0);
}

void apSeeView::ReleasePauseButton() {
  // Releases the button without telling the canvas, so callers follow it with a reset of the
  // preview.
  if (pauseButton_ && pauseButton_->GetValue() == 1) pauseButton_->SetValue(0, 0);
}

void apSeeView::OnResetButton() {
  ReleasePauseButton();
  // The user's own reset may ask first, unlike the resets after zooming, which pass false.
  if (canvas_) canvas_->ResetPreview(true);
}

void apSeeView::OnPrepareObjectDisplayMenu() {
  if (!objectDisplayMenu_) return;
  // All five are unchecked first so that at most one mark remains. A mode outside 1 to 5 leaves
  // the menu without one.
  for (uint32_t id = 1; id <= 5; ++id) objectDisplayMenu_->UncheckMenuItem(id, false);
  const int mode = canvas_ ? canvas_->GetObjectDisplayMode() : 0;
  if (mode >= 1 && mode <= 5) objectDisplayMenu_->CheckMenuItem(static_cast<uint32_t>(mode), false);
  // The wording names what choosing the entry will do, so it is the opposite of the current state.
  objectDisplayMenu_->SetMenuItemText(kShowAllBoundsItem,
                                      apPreviewHandler::ms_showDefaultBBoxes
                                          ? "Hide all object/shader preview bounding boxes"
                                          : "Show all object/shader preview bounding boxes",
                                      false);
}

void apSeeView::OnObjectDisplayMenuChoice() {
  if (!objectDisplayButton_ || !canvas_) return;
  const uint32_t id = objectDisplayButton_->GetMenuValueID();
  if (id >= 1 && id <= 5) {
    // The menu ids 1 to 5 are the display mode numbers themselves, so changing the ids would
    // change the modes.
    canvas_->SetObjectDisplayMode(static_cast<int>(id));
  } else if (id == kShowAllBoundsItem) {
    // The flag is static and so shared by all panes, unlike the display mode, which each canvas
    // holds for itself.
    apPreviewHandler::ms_showDefaultBBoxes = !apPreviewHandler::ms_showDefaultBBoxes;
    canvas_->RequestRedraw();
  }
}

void apSeeView::OnPreparePaintMenu() {
  if (paintMenu_) LV2PaintManager::Instance()->AddContextMenuItems(this, paintMenu_.get());
}

void apSeeView::OnPaintButton() {
  if (!paintButton_) return;
  // The paint manager filled this menu and is handed back the chosen entry's command rather than
  // its id. The canvas is redrawn afterwards whatever the command did.
  LV2PaintManager::Instance()->HandleAction(this, paintButton_->GetMenuValueCommand());
  if (canvas_) canvas_->Redraw();
}

void apSeeView::OnPreparePopulationMenu() {
  // Cleared before the early return, so ids from an earlier opening cannot lead to nodes that have
  // since gone.
  populationMenuNodes_.clear();
  if (!canvas_ || !populationMenu_) return;
  populationMenu_->DeleteAllMenuItems();
  // The entry for stopping appears only while a population is being edited, and it names that
  // population.
  if (canvas_->IsEditingPopulation() && canvas_->GetEditedPopulation()) {
    const std::string name = static_cast<nxBase*>(canvas_->GetEditedPopulation())->Name().Str();
    AppendItem(*populationMenu_, kStopEditingPopulationItem, ("Stop editing " + name).c_str());
    populationMenu_->AppendASeparator();
  }
  // Collected in a map ordered by name, so the menu follows the names and not the order of the
  // node tree.
  std::map<std::string, nxBase*, OVNaturalOrderSortCaseSpace_Less> populations;
  if (auto* project = static_cast<apProject*>(project_))
    for (nxBase* node = project->NextInTree(); node; node = node->NextInTree())
      if (node->RegisteredClassName() == nxString("populator_v4"))
        populations.emplace(node->Name().Str(), node);  // an equivalent name keeps the first
  // A line of text takes the place of the list. Since no node is recorded for it, choosing it
  // cannot start an edit.
  if (populations.empty()) {
    OVMenuItem item;
    item.SetText("No populations available");
    populationMenu_->AppendAMenuItem(item);
    return;
  }
  // Ids are given out in menu order and recorded with their nodes. The third population gets the
  // first id plus 2, and OnPopulationMenuChoice looks it up again.
  uint32_t id = kFirstPopulationItem;
  for (const auto& [name, node] : populations) {
    OVMenuItem item;
    item.SetItemID(id);
    item.SetText(name);
    apSetPreviewColourSwatch(node, item);
    populationMenu_->AppendAMenuItem(item);
    populationMenuNodes_[id++] = node;
  }
}

void apSeeView::OnPopulationMenuChoice() {
  if (!canvas_ || !populationButton_) {
    populationMenuNodes_.clear();
    return;
  }
  const uint32_t id = populationButton_->GetMenuValueID();
  // Ending an edit goes through the core with the same message that starts one, carrying the
  // population now being edited.
  auto endEditing = [&] {
    void* edited = canvas_->GetEditedPopulation();
    LV2SendMessageToCore(this, kStartPopulationEditingMessage, edited);
  };
  if (id == kStopEditingPopulationItem && canvas_->IsEditingPopulation()) {
    endEditing();
  } else if (id > kStopEditingPopulationItem) {
    const auto found = populationMenuNodes_.find(id);
    // An id without a recorded node is ignored, and an edit in progress then goes on.
    if (found != populationMenuNodes_.end()) {
      // The current edit is ended before the new population is set. Afterwards the canvas would
      // name the new one, and the message would carry the wrong population.
      if (canvas_->IsEditingPopulation()) endEditing();
      canvas_->SetEditedPopulation(dynamic_cast<Populator4*>(found->second));
    }
  }
  // The node pointers are needed only between opening the menu and making the choice, so they are
  // not kept any longer.
  populationMenuNodes_.clear();
}
