// The application's main window.
#include "lvlib/mainwindow/application_window.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <unordered_set>
#include <vector>

#include "lvlib/animation/animation_controller.h"
#include "lvlib/animation/animation_pane.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/command_line.h"
#include "lvlib/app/core.h"
#include "lvlib/app/param_view_manager.h"
#include "lvlib/app/project.h"
#include "lvlib/app/recently_opened_files_manager.h"
#include "lvlib/mainwindow/content_path_manager.h"
#include "lvlib/mainwindow/errors_warnings_manager.h"
#include "lvlib/mainwindow/group_node_menu.h"
#include "lvlib/mainwindow/layout.h"
#include "lvlib/mainwindow/project_view_factory.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/paramview/colour_picker_manager.h"
#include "lvlib/paramview/param_floater.h"
#include "lvlib/paramview/param_view.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/prefs/progress_manager.h"
#include "lvlib/projectview/project_view.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/rendernode/render_view.h"
#include "lvlib/view3d/preview_handler.h"
#include "lvlib/view3d/preview_window_manager.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/atmos_shader.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/split_pane.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/timer.h"
#include "orvane/files/file.h"
#include "orvane/graphics/display_manager.h"
#include "orvane/resources/metrics.h"
#include "orvane/undo/undo_manager.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_bar.h"
#include "orvane/windows/menu_item.h"
#include "orvane/windows/menu_manager.h"
#include "orvane/windows/message_box.h"
#include "orvane/windows/status_bar.h"
#include "orvane/windows/window_manager.h"

// Builds, arranges and takes down the main window with its project, layouts and docked views. The
// constructor just stores its arguments; Setup does the building in a fixed order, and
// SwitchToLayout then decides which project, parameter, preview and network views are on show. The
// Open methods for the previews, the network view, the animation pane and the render view create a
// view on first use and reuse it later. While projectViewUpdatesSuspended_ is set, updates of the
// project views are dropped. Projects and layouts go into process-wide lists, so they can outlive
// the window.
apApplicationWindow::apApplicationWindow(Orvane::OVCommander* commander, int windowType,
                                         int attributes, const Orvane::OVRect& bounds,
                                         const std::string& title)
    : Orvane::OVMainWindow(commander, windowType, static_cast<uint32_t>(attributes), bounds, title),
      attributes_(attributes),
      bounds_(bounds),
      title_(title) {}

namespace {
// Layouts of destroyed windows live on with their projects until the process ends.
std::vector<apLayout*>& KeptLayouts() {
  // Allocated once and never deleted, so no static destructor touches the layouts while the
  // process ends.
  static auto* layouts = new std::vector<apLayout*>();
  return *layouts;
}
}  // namespace

// Preferences are saved first, then the views that call back into the window go, and the window
// leaves the menus last. The project is detached here, not deleted: it stays in KeptProjects,
// where DestroyKeptProject can find it.
apApplicationWindow::~apApplicationWindow() {
  // What changed outside the dialogs that save it is kept for the next run.
  LV2PreferencesManager::Instance()->SavePreferences();
  LV2RecentlyOpenedFilesManager::Instance()->SaveToPreferences();
  LV2ColourPickerManager::Instance().SavePreferences();
  // The views tell their window when they go: that must be while the window is whole.
  // Floaters asked to close earlier may still be open: every floater of this window goes now.
  if (paramFloaterList_) {
    // A copy, so that the loop holds even when closing a floater takes a view off the list.
    const std::vector<apParamView*> floating = paramFloaterList_->GetViews();
    for (apParamView* view : floating)
      if (Orvane::OVWindow* floater = view ? view->GetOwningWindow() : nullptr)
        floater->HandleClose();
  }
  // GetDockedParamNode answers for this window's view alone, so a docked view that belongs to
  // another window stays open.
  if (GetDockedParamNode()) LV2ParamViewManager::Instance()->CloseCurrent();
  // Views that outlive this object must not call back into it.
  for (const auto& entry : nodeParamViews_)
    if (entry.second) entry.second->ForgetOwner();
  nodeParamViews_.clear();
  // reset() empties the pointer before it deletes the view. When the view's destructor calls
  // NetworkViewClosed, the comparison there fails and the view is not released or reported a
  // second time.
  networkView_.reset();
  // The project outlives its window and hears undo notices after it is gone.
  if (project_ != nullptr) project_->ForgetWindow();
  for (apLayout* layout : layouts_)
    if (layout) KeptLayouts().push_back(layout);
  // The project views are the window's child panes and go with it.
  for (int i = 0; i < projectViewCount_; ++i) delete projectViews_[i];
  // The 3D previews report their closing to this window: they go while it is whole.
  if (apSeeView* view = nodePreview_) delete view;
  if (apSeeView* view = seeView_) delete view;
  Orvane::OVMenuManager* menus = Orvane::OVMenuManager::Instance();
  menus->RemoveWindowFromWindowMenu(this);
  if (windowMenu_) menus->ForgetWindowMenu(windowMenu_);
  LeaveWindowManager();
}

namespace {
// The project documents of the windows: a window's last one lives until the process ends, also
// past its window, since nodes and views may still point into it while the process goes down.
std::vector<apProject*>& KeptProjects() {
  static auto* projects = new std::vector<apProject*>();
  return *projects;
}

// The project and every node below it; depth first with a stack, for deep trees.
std::unordered_set<const nxBase*> NodesOf(nxBase* root) {
  std::unordered_set<const nxBase*> nodes;
  std::vector<nxBase*> pending{root};
  while (!pending.empty()) {
    nxBase* node = pending.back();
    pending.pop_back();
    // The set is also the visited mark: a node reachable twice is expanded once, and a loop in the
    // tree would still end. Null children are skipped, and a null root gives an empty set.
    if (!node || !nodes.insert(node).second) continue;
    for (int i = 0; i < node->NumChildren(); ++i) pending.push_back(node->Child(i));
  }
  return nodes;
}
}  // namespace

// The project enters KeptProjects before it is initialised and leaves it in DeleteProjectDocument,
// so the list can be asked whether a project pointer is still alive.
apProject* apApplicationWindow::NewProjectDocument() {
  auto* project = new apProject();
  KeptProjects().push_back(project);
  project->InitProject(this);
  return project;
}

namespace {
// Workers read the tree while they render: each render of it ends, its workers joined.
void StopRenders(const std::unordered_set<const nxBase*>& nodes) {
  // Has to run before any node of the set is deleted. The set holds const pointers because it is
  // mainly used for lookups, hence the cast for the nodes that are render nodes.
  for (const nxBase* node : nodes)
    if (auto* render = dynamic_cast<apRenderNode*>(const_cast<nxBase*>(node)))
      if (render->IsRendering()) render->AbortRender();
}

// What the process holds of the nodes outside any window lets go of them.
void ReleaseNodes(const std::unordered_set<const nxBase*>& nodes) {
  // Undo steps hold the nodes; a next document starts with an empty history all the same.
  if (Orvane::OVUndoManager* undo = Orvane::OVUndoManager::Instance()) undo->ClearUndoRedo();
  LV2ErrorsWarningsManager::Instance()->ForgetReporters(nodes);
  // The table is shared by the process and may belong to another project. It is rebuilt without a
  // project just when one of its entries is a node about to go; otherwise it is left as it is.
  if (gGroupNodeTable && std::any_of(gGroupNodeTable, gGroupNodeTable + gGroupNodeCount,
                                     [&nodes](const nxBase* n) { return nodes.count(n) != 0; }))
    apBuildGroupNodeMenu(nullptr);
  // Takes no node set, so the closing is not limited to previews of these nodes.
  apPreviewWindowManager::Instance()->CloseAllPreviewWindows();
}

// The last step of both ways to destroy a project. The pointer leaves the kept list before the
// delete, so a later search of that list cannot find a dead project.
void DeleteProjectDocument(apProject* project) {
  project->ForgetWindow();
  auto& kept = KeptProjects();
  kept.erase(std::remove(kept.begin(), kept.end(), project), kept.end());
  delete project;
}
}  // namespace

// Destroys a project this window has replaced. The current one is refused, so the caller must
// store the new project in project_ first. The nodes are gathered while the tree is whole, renders
// stop before anything is released, and the delete comes last, when views and members no longer
// point into the tree.
void apApplicationWindow::DestroyProject(apProject* project) {
  if (project == nullptr || project == project_) return;
  const std::unordered_set<const nxBase*> nodes = NodesOf(project);
  StopRenders(nodes);
  // These members may already point into the new project, so each is cleared just when its node
  // belongs to the old tree.
  if (activeRenderNode_ && nodes.count(activeRenderNode_)) activeRenderNode_ = nullptr;
  if (activeShadableObject_ && nodes.count(activeShadableObject_)) activeShadableObject_ = nullptr;
  if (nodePreviewNode_ && nodes.count(nodePreviewNode_)) nodePreviewNode_ = nullptr;
  ReleaseNodes(nodes);
  projectWindows_.CloseAll();
  // Reset comes before StopListeningTo, so what the controller reports while it resets can still
  // reach this window.
  if (const auto& controller = project->GetAnimationController()) {
    controller->Reset();
    StopListeningTo(controller.get());
  }
  // Parameter views of its nodes, docked or floating, close.
  std::vector<nxBase*> viewed;
  // The nodes are collected first and closed in a second loop, since erasing from nodeParamViews_
  // while walking it would invalidate the iterator.
  for (const auto& entry : nodeParamViews_)
    if (nodes.count(entry.first)) viewed.push_back(entry.first);
  for (nxBase* node : viewed) {
    CloseParamView(node);
    // Covers the case that closing left the entry in place; erasing a missing key does nothing.
    nodeParamViews_.erase(node);
  }
  DeleteProjectDocument(project);
}

// The counterpart of DestroyProject for a project whose window is gone. It uses no member of this
// window and clears just what the process holds of the nodes.
void apApplicationWindow::DestroyKeptProject(apProject* project) {
  // Looked up before it is read: a project its window has replaced is gone already.
  const auto& kept = KeptProjects();
  if (std::find(kept.begin(), kept.end(), project) == kept.end()) return;
  // A project that still has a window is left alone, because that window holds pointers into it.
  if (project->Window() != nullptr) return;
  const std::unordered_set<const nxBase*> nodes = NodesOf(project);
  StopRenders(nodes);
  ReleaseNodes(nodes);
  if (const auto& controller = project->GetAnimationController()) controller->Reset();
  DeleteProjectDocument(project);
}

// Runs once: when project_ is set, a second call returns at the top. The order carries
// dependencies: the recent-files menus are built before the menu bar takes them, the panes exist
// before views are put into them, and the project exists before the layouts that receive it.
void apApplicationWindow::Setup() {
  if (project_ != nullptr) return;
  setupSteps_.clear();
  LV2Core* core = LV2Core::Instance();
  Step("core");
  // Also builds the items of the two recent-files menus the menu bar takes.
  LV2RecentlyOpenedFilesManager::Instance()->LoadFromPreferences();
  Step("recent files");
  LV2ColourPickerManager::Instance().LoadPreferences();
  Step("colour picker");
  apAddApplicationMetrics();
  Step("metrics");
  SetupMenuBar();
  Step("menu bar");
  SetupPanes();
  Step("panes");
  SetupStatusBarControls();
  Step("status bar controls");
  SetMinimumWidth(1250);
  SetMinimumHeight(700);
  Step("minimum size");
  // The two calls link both directions: core messages reach the window, and the window's messages
  // reach the core.
  ListenTo(core);
  core->ListenTo(this);
  Step("listen to core");
  LV2ErrorsWarningsManager::Instance()->SetMainWindowReady(true);
  Step("errors ready");
  ClearProjectViewList();
  renderView_ = nullptr;
  seeView_ = nullptr;
  nodePreview_ = nullptr;
  activeRenderNode_ = nullptr;
  // Starting geometry of the node preview. OpenNodePreview can replace it, and SeeViewClosed
  // stores the last bounds here.
  nodePreviewLeft_ = 230;
  nodePreviewTop_ = 25;
  nodePreviewWidth_ = 250;
  nodePreviewHeight_ = 300;
  Step("clear views");
  SetStatusMessage("Creating project...", 2000);
  Step("creating project message");
  project_ = NewProjectDocument();
  apBuildGroupNodeMenu(project_);
  Step("project");
  // -1 stands for no layout: GetCurrentLayout returns null until ShowInitialLayout makes the first
  // switch.
  currentLayout_ = -1;
  for (unsigned int i = 0; i < apLayout::kCount; ++i) layouts_[i] = new apLayout(this, project_, i);
  Step("layouts");
  if (!paramFloaterList_) paramFloaterList_ = new apParamFloaterList(this);
  Step("floater list");
  projectViewUpdatesSuspended_ = 0;
  playing_ = 0;
  Step("clear suspension");
  // The preference folders join the content paths only after the project is read: while it
  // loads, its nodes find missing files in the project's own folder alone.
  project_->OnFirstCreate();
  Step("first create");
  // The network view comes with the initial layout: none on the command line.
  SetupToolBars();
  Step("tool bars");
  SetStatusMessage("Ready", 2000);
  Step("ready message");
  UpdateTitleAndModifiedState();
  if (!frameFieldGuard_) UpdateFrameField();
  UpdateFrameSlider();
  Step("title and frames");
  // In hide mode the window is neither placed nor given a layout, so this method leaves
  // currentLayout_ at -1. Code that runs afterwards has to cope with a null current layout.
  if (!apCommandLine.hideMode) {
    PlaceOnDisplay();
    Step("place on display");
    ShowInitialLayout();
    Step("initial layout");
  }
  core->HandlePreferencesChanged();
  Step("preferences");
  Orvane::OVMenuManager::Instance()->AddWindowToWindowMenu(this);
  Step("window menus");
}

namespace {
constexpr int32_t kLeftColumnWidth = 470;
constexpr const char* kParamsFloatingText =
    "The param view for this node is already open in a floating window.";

Orvane::OVSplitPane* NewSplitPane(const Orvane::OVRect& bounds,
                                  Orvane::OVSplitterOrientation orientation,
                                  Orvane::OVWindow& window) {
  auto* pane = new Orvane::OVSplitPane(bounds, orientation, window, 0);
  pane->SetLiveResize(0);
  return pane;
}
}  // namespace

// Lays out two columns. The left one is split into the project views with the node preview beside
// them, above the parameter pane. The right one, animationArea_, holds previewArea_ above and the
// animation pane below; previewArea_ in turn takes the 3D preview above the network view. The last
// three are filled in later by their Open methods.
void apApplicationWindow::SetupPanes() {
  if (leftColumn_) return;
  Orvane::OVPane* content = GetContentPane();
  Orvane::OVRect contentBounds;
  // The size used when there is no content pane; with one, its own bounds replace it on the next
  // line.
  Orvane::OVRectSetXYWidthHeight(contentBounds, 0, 0, GetContentWidth(), GetContentHeight());
  if (content) content->GetBounds(contentBounds);
  const int32_t width = contentBounds.right - contentBounds.left;
  const int32_t height = contentBounds.bottom - contentBounds.top;
  auto place = [content](Orvane::OVControl* control) {
    if (content) control->SetContainer(content);
  };
  // Ties an edge of the control to the same edge of the content pane, or of the window when there
  // is no pane, so the control follows a resize.
  auto bindToContent = [content](Orvane::OVControl* control, Orvane::OVBindingEdge edge) {
    if (content)
      control->Bind(edge, content, edge);
    else
      control->BindToOwningWindow(edge, edge);
  };

  Orvane::OVRect bounds;
  Orvane::OVRectSetXYWidthHeight(bounds, 0, 0, kLeftColumnWidth, height);
  leftColumn_ = NewSplitPane(bounds, Orvane::kOVSplitterHorizontal, *this);
  leftColumn_->MakeWidthFixed(kLeftColumnWidth);
  place(leftColumn_);
  // The width is fixed, so the bottom is the one edge bound here: the column grows in height and
  // leaves extra width to the right side, which is bound at the right edge too.
  bindToContent(leftColumn_, Orvane::kOVEdgeBottom);
  leftColumn_->topLeftHasPriority = 0;
  leftColumn_->canUnsplit = 0;

  // The rectangle is reused throughout: each part asks its parent for the room first and is then
  // built at that size.
  leftColumn_->GetBottomRightContentBounds(bounds);
  paramPane_ = new Orvane::OVPane(bounds, *this, 0);
  paramPane_->MakeWidthFixed(kLeftColumnWidth);
  leftColumn_->SetBottomRightContent(paramPane_);

  // The column is 470 wide, so the note gets 470 - 80 = 390 with 40 free on both sides. It stays
  // hidden until it is needed.
  Orvane::OVRectSetXYWidthHeight(bounds, 40, 20, kLeftColumnWidth - 80, 16);
  paramsFloatingNote_ = new Orvane::OVStaticText(bounds, kParamsFloatingText, *this, 0);
  paramsFloatingNote_->SetFontAlignment(2);
  paramsFloatingNote_->SetContainer(paramPane_);
  paramsFloatingNote_->Hide();

  leftColumn_->GetTopLeftContentBounds(bounds);
  viewsArea_ = NewSplitPane(bounds, Orvane::kOVSplitterVertical, *this);
  viewsArea_->SetSplitterPositionRelative(1.0f, 1);
  leftColumn_->SetTopLeftContent(viewsArea_);
  viewsArea_->GetTopLeftContentBounds(bounds);
  projectViewsPane_ = new Orvane::OVPane(bounds, *this, 0);
  viewsArea_->SetTopLeftContent(projectViewsPane_);
  // The node preview's side starts collapsed.
  viewsArea_->Unsplit(Orvane::kOVSplitterContentTopLeft);

  // A window narrower than the column leaves the other areas empty.
  const int32_t rest = std::max(0, width - kLeftColumnWidth);
  // For a content width of 1250 the rest is 1250 - 470 = 780; for a width of 400 it is 0 instead
  // of a negative number.
  Orvane::OVRectSetXYWidthHeight(bounds, kLeftColumnWidth, 0, rest, height);
  animationArea_ = NewSplitPane(bounds, Orvane::kOVSplitterHorizontal, *this);
  place(animationArea_);
  bindToContent(animationArea_, Orvane::kOVEdgeBottom);
  bindToContent(animationArea_, Orvane::kOVEdgeRight);

  // Starts at 0, 0 because this pane goes inside animationArea_ and not beside the left column.
  Orvane::OVRectSetXYWidthHeight(bounds, 0, 0, rest, height);
  previewArea_ = NewSplitPane(bounds, Orvane::kOVSplitterHorizontal, *this);
  animationArea_->SetTopLeftContent(previewArea_);
  ListenTo(previewArea_);

  // Without this timer HandleRenderTimer is not driven, so hide mode has no timed render steps
  // from this window.
  if (!apCommandLine.hideMode) CreateRenderTimer();
  // Created and listened to here, but not started.
  playbackTimer_ = std::make_unique<Orvane::OVTimer>();
  ListenTo(playbackTimer_.get());
}

// A window without a project counts as unmodified.
void apApplicationWindow::UpdateTitleAndModifiedState() {
  contentsModified_ = project_ != nullptr && project_->IsModified() != 0;
  SetContentsModifiedState(contentsModified_);
}

void apApplicationWindow::HandleProxyIconDragged(Orvane::OVFile& file) {
  if (project_)
    project_->ProjectFileChangedLocationExternally(file);
  else
    UpdateTitleAndModifiedState();
}

void apApplicationWindow::InstallMenuBar(const std::shared_ptr<Orvane::OVMenuBar>& menuBar) {
  menuBar_ = menuBar;
  Orvane::OVMenuManager::Instance()->SetMenuBar(this, menuBar_);
}

// Needs the menu bar to be installed; before that it returns null. The window owns the menu, so
// the caller must not delete the returned pointer.
Orvane::OVMenu* apApplicationWindow::CreateExternalMenu(const std::string& title) {
  if (!menuBar_) return nullptr;
  auto menu = std::make_unique<Orvane::OVMenu>();
  menu->SetTitle(title);
  menuBar_->AppendAMenu(menu.get());
  externalMenus_.push_back(menu.get());
  // Moving the unique_ptr does not move the menu, so the plain pointers given to the menu bar and
  // to externalMenus_ stay valid.
  ownedExternalMenus_.push_back(std::move(menu));
  return externalMenus_.back();
}

void apApplicationWindow::AppendExternalRunItem(Orvane::OVMenu* menu, const std::string& text,
                                                const std::function<void()>& action) {
  // Accepts just the menus made by CreateExternalMenu. Without a menu bar, or for another menu or
  // null, nothing is added and the action is dropped.
  if (!menuBar_ || !menu ||
      std::find(externalMenus_.begin(), externalMenus_.end(), menu) == externalMenus_.end())
    return;
  externalActions_.push_back(action);
  Orvane::OVMenuItem item;
  item.SetText(text);
  // The command carries the action's position counted from 1, as the size is read after the push:
  // the first action gets 1 and sits at index 0. Whoever runs the command must subtract one, and
  // taking an action out of the middle would shift the later ones.
  item.SetCommand(
      Orvane::OVCommand(kExternalItemCode, static_cast<uint32_t>(externalActions_.size())));
  menu->AppendAMenuItem(item);
}

apSeeView* apApplicationWindow::OpenNodePreview(nxBase* node, bool keepPosition, int left, int top,
                                                bool keepSize, int width, int height) {
  // One node preview serves the whole window. An existing one is pointed at the new node, and in
  // that case the position and size arguments have no effect.
  if (nodePreview_) {
    nodePreview_->SetupForProject(this, project_, node);
  } else {
    Orvane::OVRect area;
    if (viewsArea_) viewsArea_->GetBottomRightContentBounds(area);
    Orvane::OVRect bounds;
    Orvane::OVRectSetXYWidthHeight(bounds, 0, 0, area.right - area.left, area.bottom - area.top);
    // Compact and docked, without title buttons.
    nodePreview_ = new apSeeView(this, project_, node, 0, 1, 1, nullptr, bounds, this);
    // Resplit opens the side that SetupPanes collapsed.
    if (viewsArea_) {
      viewsArea_->SetBottomRightContent(nodePreview_);
      viewsArea_->Resplit();
    }
    if (keepPosition) {
      nodePreviewLeft_ = left;
      nodePreviewTop_ = top;
    }
    if (keepSize) {
      nodePreviewWidth_ = width;
      nodePreviewHeight_ = height;
    }
  }
  nodePreviewNode_ = node;
  nodePreviewShown_ = true;
  nodePreview_->Show();
  return nodePreview_;
}

// Hides without forgetting: the preview and nodePreviewNode_ are kept, so opening it again reuses
// the view.
void apApplicationWindow::HideNodePreview() {
  nodePreviewShown_ = false;
  if (nodePreview_) nodePreview_->Hide();
}

void apApplicationWindow::RefreshNodePreview() {
  if (projectViewUpdatesSuspended_) return;
  // The previews that listen to the core are told by message; the docked node preview is restarted
  // directly.
  LV2SendMessageToCore(this, kRestartPreviewsMessage, nullptr);
  if (nodePreview_) nodePreview_->RestartRender(1);
}

void apApplicationWindow::NodeRemoved(bool flag) {
  if (projectViewUpdatesSuspended_) return;
  // Passes the address of a parameter, which is gone when this method returns. A listener has to
  // copy the value and must not keep the pointer.
  LV2SendMessageToCore(this, kPreviewSettingsChangedMessage, &flag);
  if (nodePreview_) nodePreview_->RestartRender(1);
}

void apApplicationWindow::RemoveNodeFromNodePreview(nxBase* node, bool flag) {
  // Not subject to the suspension, since the pointer would otherwise outlive the node. It is
  // cleared before the view is told, and nodePreview_ is not used after that call, because
  // SeeViewClosed may have set it to null.
  if (node && nodePreviewNode_ == node) nodePreviewNode_ = nullptr;
  // The node preview of the removed node goes (it reports through SeeViewClosed).
  if (nodePreview_) nodePreview_->NodeRemoved(node, flag);
}

void apApplicationWindow::RequestPreviewAbort() {
  // There is no abort message of its own: the previews are told that a render has started.
  LV2SendMessageToCore(this, kRenderStartedMessage, nullptr);
}

// A flag, not a counter: after two calls with true, a single false ends the suspension. It is
// changed before the message goes out, so a listener that reacts to the end message by calling an
// update method is no longer turned away.
void apApplicationWindow::SetProjectViewUpdatesSuspended(bool suspended) {
  projectViewUpdatesSuspended_ = suspended ? 1 : 0;
  LV2SendMessageToCore(this, suspended ? kNetworkBeginUpdateMessage : kNetworkEndUpdateMessage,
                       nullptr);
}

bool apApplicationWindow::ReportProgress(unsigned int& id, const nxString& text, int abortable,
                                         float fraction) {
  LV2ProgressManager* progress = LV2ProgressManager::Instance();
  // Without a progress manager nobody can abort, so the work is told to go on.
  if (!progress) return true;
  int managed = static_cast<int>(id);
  // The manager may change the id, which is why it goes through a signed local and is written back
  // for the caller's next report.
  const bool goOn =
      progress->ReportProgress(managed, text, abortable != 0, false, fraction, fraction);
  id = static_cast<unsigned int>(managed);
  return goOn;
}

bool apApplicationWindow::ConfirmStopRendering(const std::string& reason) {
  auto* node = dynamic_cast<apRenderNode*>(activeRenderNode_);
  // Nothing is rendering, so there is nothing to ask and the caller may go ahead.
  if (!node || !node->IsRendering()) return true;
  const std::string what = reason.empty() ? "Closing the Render View or quitting Lumivale" : reason;
  // Asked whatever the dialogs flag says; a platform without a display answers its cancel
  // button, which is Stop.
  Orvane::OVMessageBox box(
      1, "Stop this rendering?",
      "Lumivale is rendering. " + what + " will stop the rendering. Do you want to stop rendering?",
      "&Continue Rendering", "&Stop", "", 1, 2);
  // Another answer than 1 leaves the render running. The caller gets false and has to give up the
  // closing it was about to do.
  if (box.Show() != 1) return false;
  node->AbortRender();
  return true;
}

// ---- layouts ----

apLayout* apApplicationWindow::GetCurrentLayout() const {
  return currentLayout_ < 0 ? nullptr : GetLayout(static_cast<unsigned int>(currentLayout_));
}

apLayout* apApplicationWindow::GetLayout(unsigned int index) const {
  return index < apLayout::kCount ? layouts_[index] : nullptr;
}

// Leaves the current layout and enters another. An index past the switchable layouts is ignored,
// while a negative one just leaves, as ResetLayouts needs. On entry the docked views are arranged
// first, then the project view is shown, and last the node whose parameters the layout remembers
// is opened.
void apApplicationWindow::SwitchToLayout(int index, bool force) {
  if (index >= static_cast<int>(apLayout::kSwitchableCount)) return;
  // When arranging, the 3D and network views are shown or hidden as the layout says. Otherwise
  // they stay as the user left them, except that the node network layout may still open its
  // network view.
  const bool arrange = force || dynamicLayout_ != 0;
  // The note that the parameters float elsewhere belongs to the layout being left.
  paramsFloatingNoteShown_ = false;
  if (paramsFloatingNote_) paramsFloatingNote_->Hide();
  // The old button is released before the new one is pressed. The other way round, a switch to the
  // layout already shown would end with its button up.
  if (Orvane::OVPanelButton* button = GetLayoutButton(currentLayout_)) button->SetValue(0, 0);
  if (index < 0) {
    HideNodePreview();
    currentLayout_ = index;
    return;
  }
  if (Orvane::OVPanelButton* button = GetLayoutButton(index)) button->SetValue(1, 0);
  HideNodePreview();
  // Must be set before any view opens: OpenSeeView, OpenNetworkView and OpenParamView write what
  // they show into the current layout, which would otherwise still be the old one.
  currentLayout_ = index;
  apLayout* layout = GetCurrentLayout();
  if (!layout) return;
  layout->Activated();
  LV2ParamViewManager* paramViews = LV2ParamViewManager::Instance();
  if (arrange) {
    if (!layout->GetSeeViewShown()) {
      seeViewShown_ = false;
      if (seeView_) seeView_->Hide();
    }
    if (!layout->GetNetworkViewShown()) {
      networkViewShown_ = false;
      if (networkView_) networkView_->Hide();
    }
    paramViews->CloseCurrent();
    // The 3D preview is not created before the first layout that shows it.
    if (!seeView_ && layout->GetSeeViewShown()) OpenSeeView();
    // The docked preview follows the layout both ways.
    if (seeView_ && layout->GetSeeViewShown()) seeView_->Show();
    if (layout->GetSeeViewShown()) seeViewShown_ = true;
    if (layout->GetNetworkViewShown()) OpenNetworkView(nullptr, true);
  } else {
    paramViews->CloseCurrent();
    if (index == static_cast<int>(apLayout::kNodeNetwork) && layout->GetNetworkViewShown())
      OpenNetworkView(nullptr, true);
  }
  apProjectView* view = ShowProjectView(static_cast<unsigned int>(index));
  // The layout remembers the node it last showed. Removed nodes are taken out by
  // RemoveProjectViewItem, so the pointer can be used here.
  if (nxBase* shown = layout->GetShownNode()) {
    OpenParamView(shown, false, nullptr);
    if (view) view->SelectNode(shown);
  } else if (view) {
    // Without a remembered node the first one of the list is selected; an empty list can leave no
    // selection, and then no parameters open. Once OpenParamView docks the node, the layout
    // remembers it, and the next visit takes the branch above.
    view->SelectNode(view->firstNode());
    if (nxBase* selected = view->GetSelectedNode()) OpenParamView(selected, false, nullptr);
  }
  if (arrange && layout->GetSeeViewShown()) {
    // Kept for a docked preview made later, which reads them when it is set up.
    seeViewToggles_[0] = layout->GetSeeViewShadersEnabled();
    seeViewToggles_[1] = layout->GetSeeViewAtmosphereEnabled();
    seeViewToggles_[2] = layout->GetSeeViewLightingEnabled();
    seeViewToggles_[3] = layout->GetSeeViewPathTracingEnabled();
    if (seeView_)
      seeView_->SetRenderToggles(seeViewToggles_[0], seeViewToggles_[1], seeViewToggles_[2],
                                 seeViewToggles_[3]);
  }
}

// The layout index doubles as the kind of project view. All views are hidden first and the wanted
// one is shown at the end, so at most one is visible in the pane.
apProjectView* apApplicationWindow::ShowProjectView(unsigned int kind) {
  for (int i = 0; i < projectViewCount_; ++i) projectViews_[i]->Hide();
  apProjectView* view = FindProjectView(static_cast<int>(kind));
  if (!view) {
    // Checked before a view is made, as AddProjectView would refuse it and nobody would hold it. A
    // null return leaves the pane empty, since the other views are hidden by now.
    if (projectViewCount_ >= static_cast<int>(apLayout::kCount)) return nullptr;
    view = apNewProjectView(this, project_, kind, projectViewsPane_);
    view->UpdateList();
    // The new view's minimum size reaches the column and the area around it.
    if (leftColumn_) leftColumn_->UpdateForContent();
    if (viewsArea_) viewsArea_->UpdateForContent();
    AddProjectView(view);
  }
  // Embedded again, so that the shown project view never covers them.
  if (leftColumn_ && paramPane_) leftColumn_->EmbedControlInBottomRight(*paramPane_);
  if (viewsArea_ && nodePreview_) viewsArea_->EmbedControlInBottomRight(*nodePreview_);
  view->Show();
  return view;
}

// True means the view is in the list, and the window's destructor deletes the views it finds
// there. On false the caller still has the view.
bool apApplicationWindow::AddProjectView(apProjectView* view) {
  if (!view || projectViewCount_ >= static_cast<int>(apLayout::kCount)) return false;
  projectViews_[projectViewCount_++] = view;
  return true;
}

apProjectView* apApplicationWindow::FindProjectView(int kind) const {
  for (int i = 0; i < projectViewCount_; ++i)
    if (projectViews_[i]->GetKind() == kind) return projectViews_[i];
  return nullptr;
}

// Forced, so the views are arranged even when dynamicLayout_ is 0.
void apApplicationWindow::ShowInitialLayout() { SwitchToLayout(demo_ ? 10 : 6, true); }

void apApplicationWindow::ResetLayouts() {
  // Leaves the current layout before any is deleted, so currentLayout_ is -1 while the table is
  // refilled. No layout is entered afterwards: that is up to the caller.
  SwitchToLayout(-1, false);
  for (unsigned int i = 0; i < apLayout::kCount; ++i) {
    delete layouts_[i];
    layouts_[i] = new apLayout(this, project_, i);
  }
}

// ---- project views ----

apProjectView* apApplicationWindow::GetProjectView(int slot) const {
  return slot >= 0 && slot < projectViewCount_ ? projectViews_[slot] : nullptr;
}

void apApplicationWindow::UpdateProjectViews() {
  // Calls during a suspension are dropped, not queued, and SetProjectViewUpdatesSuspended does not
  // make up for them itself.
  if (projectViewUpdatesSuspended_) return;
  for (int i = 0; i < projectViewCount_; ++i) projectViews_[i]->UpdateList();
}

void apApplicationWindow::AddProjectViewItem(nxBase* node) {
  if (projectViewUpdatesSuspended_) return;
  for (int i = 0; i < projectViewCount_; ++i) projectViews_[i]->AddItem(node);
}

void apApplicationWindow::UpdateProjectViewItemName(nxBase* node) {
  if (projectViewUpdatesSuspended_) return;
  for (int i = 0; i < projectViewCount_; ++i) projectViews_[i]->UpdateItemName(node);
}

void apApplicationWindow::ChildParamChanged(nxBase* node, int param, nxBase* changer) {
  if (projectViewUpdatesSuspended_) return;
  for (int i = 0; i < projectViewCount_; ++i)
    projectViews_[i]->ChildParamChanged(node, param, changer);
}

// The suspension holds back the lists alone. The layouts are cleaned in any case, because
// SwitchToLayout opens the parameters of a layout's shown node and would otherwise follow a
// pointer to a deleted one.
void apApplicationWindow::RemoveProjectViewItem(nxBase* node) {
  if (!projectViewUpdatesSuspended_)
    for (int i = 0; i < projectViewCount_; ++i) projectViews_[i]->RemoveItem(node);
  // A removed node must not come back through a layout, batch or not.
  for (apLayout* layout : layouts_)
    if (layout && layout->GetShownNode() == node) layout->SetShownNode(nullptr);
}

void apApplicationWindow::RemoveProjectView(apProjectView* view) {
  for (int i = 0; i < projectViewCount_; ++i) {
    if (projectViews_[i] != view) continue;
    // The last view fills the gap: with three views, removing slot 0 moves slot 2 there and leaves
    // a count of 2. Order and slot numbers change, which FindProjectView does not mind as it
    // searches by kind. The view itself is not deleted.
    projectViews_[i] = projectViews_[projectViewCount_ - 1];
    projectViews_[--projectViewCount_] = nullptr;
    return;
  }
}

// Forgets the views without deleting them. Setup uses it to give the array defined contents before
// the first view exists.
void apApplicationWindow::ClearProjectViewList() {
  for (int i = 0; i < projectViewCount_; ++i) projectViews_[i] = nullptr;
  projectViewCount_ = 0;
}

// ---- docked views ----

apParamView* apApplicationWindow::OpenParamView(nxBase* node, bool floating,
                                                Orvane::OVWindow* owner) {
  if (!node) return nullptr;
  if (!owner) owner = this;
  LV2ParamViewManager* manager = LV2ParamViewManager::Instance();
  bool takenOver = false;
  // False means that no new view is to be made. takenOver then tells whether the layout should
  // still remember the node as shown. A null result is therefore not always a failure.
  if (!manager->IsParamViewOpen(node, floating, takenOver)) {
    if (takenOver)
      if (apLayout* layout = GetCurrentLayout()) layout->SetShownNode(node);
    return nullptr;
  }
  // A floating view leaves the layout's shown node alone and brings up no node preview.
  if (floating) {
    manager->CloseLastUnpinned();
    apParamView* view = apOpenFloatingParamView(this, node, owner);
    if (view) MakeActiveRenderNode(node);
    return view;
  }
  // paramPane_ shows one docked view at a time, so the old one closes before its successor is
  // built in the same pane.
  manager->CloseCurrent();
  apParamView* view = new apParamView(this, node, paramPane_, *this, false);
  if (leftColumn_) leftColumn_->UpdateForContent();
  SetNodeParamView(node, view);
  MakeActiveRenderNode(node);
  apLayout* layout = GetCurrentLayout();
  if (layout) layout->SetShownNode(node);
  manager->OpenParamView(node, view, true);
  view->RememberBounds();
  // In the objects layout a preference decides about the preview. Elsewhere the node does:
  // shaders, heightfields and scene makers get one. An nxAtmosShader fails the first test and gets
  // a preview just when it is also one of the other two.
  bool preview = false;
  if (layout && layout->GetKind() == apLayout::kObjects) {
    preview =
        LV2PreferencesManager::Instance()->GetPreferences().GetObjectsNodeListShowObjectPreview();
  } else {
    preview = (node->IsTrue("is_shader") && !dynamic_cast<nxAtmosShader*>(node)) ||
              node->IsTrue("is_heightfield") || node->IsTrue("is_scene_maker");
  }
  // Both keep flags are false, so the position and size given here are not stored.
  if (preview) OpenNodePreview(node, false, 0, 0, false, 260, 300);
  return view;
}

void apApplicationWindow::MakeActiveRenderNode(nxBase* node) {
  if (!node || !node->IsTrue("is_render") || !project_) return;
  auto* active = dynamic_cast<apRenderNode*>(project_->PActiveRenderNode());
  // A render in progress keeps its place: opening the parameters of another render node does not
  // take the active role from it.
  if (!active || !active->IsRendering()) project_->SetActiveRenderNode(node);
}

nxBase* apApplicationWindow::GetDockedParamNode() const {
  const apParamViewEntry* docked = LV2ParamViewManager::Instance()->GetDockedEntry();
  // The manager serves every window; only this window's view counts.
  return docked && docked->view && docked->view->GetOwner() == this ? docked->node : nullptr;
}

apParamView* apApplicationWindow::GetNodeParamView(nxBase* node) const {
  const auto found = nodeParamViews_.find(node);
  return found == nodeParamViews_.end() ? nullptr : found->second;
}

// A null view removes the entry instead of storing null, so views are looked up and walked without
// empty entries from here.
void apApplicationWindow::SetNodeParamView(nxBase* node, apParamView* view) {
  if (!node) return;
  if (view)
    nodeParamViews_[node] = view;
  else
    nodeParamViews_.erase(node);
}

void apApplicationWindow::CloseParamView(nxBase* node) {
  LV2ParamViewManager::Instance()->CloseParamView(node);
}

void apApplicationWindow::ForgetParamView(nxBase* node) {
  LV2ParamViewManager::Instance()->FindParamViewWindow(node);
}

apSeeView* apApplicationWindow::OpenSeeView() {
  if (!seeView_) {
    Orvane::OVRect bounds;
    if (previewArea_) previewArea_->GetTopLeftContentBounds(bounds);
    // Docked, with title buttons.
    seeView_ = new apSeeView(this, project_, nullptr, 1, 0, 1, nullptr, bounds, this);
    if (previewArea_) previewArea_->SetTopLeftContent(seeView_);
    // Set up again at the size the preview area gave it.
    seeView_->SetupForProject(this, project_, nullptr);
    // -1 means that no camera was chosen. Another value was set before this preview existed and is
    // handed over now that there is a canvas.
    if (seeViewCameraChoice_ != -1 && seeView_->GetCanvas())
      seeView_->GetCanvas()->SetCameraChoice(static_cast<uint32_t>(seeViewCameraChoice_));
  }
  // Docks the network view in the lower half again, below the preview just placed.
  if (networkView_ && previewArea_) previewArea_->SetBottomRightContent(networkView_.get());
  seeView_->Show();
  seeViewShown_ = true;
  // Recorded in the layout, so that a later switch to it brings the preview back.
  if (apLayout* layout = GetCurrentLayout()) layout->SetSeeViewShown(true);
  return seeView_;
}

// Both 3D previews report here when they go. The docked one is just forgotten; for the node
// preview the bounds are stored first, so the view must still be whole at this point. Nothing is
// deleted here.
void apApplicationWindow::SeeViewClosed(apSeeView* view) {
  if (!view) return;
  if (view == seeView_) seeView_ = nullptr;
  if (view != nodePreview_) return;
  const Orvane::OVRect bounds = view->GetBounds();
  nodePreviewLeft_ = bounds.left;
  nodePreviewTop_ = bounds.top;
  nodePreviewWidth_ = bounds.right - bounds.left;
  nodePreviewHeight_ = bounds.bottom - bounds.top;
  nodePreview_ = nullptr;
  nodePreviewNode_ = nullptr;
  nodePreviewShown_ = false;
}

apNetworkView* apApplicationWindow::OpenNetworkView(nxBase* group, bool show) {
  nxBase* centre = nullptr;
  // Both pointers are passed by reference: a null group may be filled in, and centre is set from
  // the layout's shown node.
  DecideNetworkViewGroup(
      group, centre,
      LV2PreferencesManager::Instance()->GetPreferences().networkViewCentreOnNodesFlag);
  if (!networkView_) {
    MakeNetworkView(group, centre);
  } else if (group || centre) {
    // With neither a group nor a centre an existing view keeps the network it shows.
    networkView_->ShowNetwork(group, centre, false);
  }
  networkViewShown_ = show;
  // A view can be made hidden, for callers that need it to exist. Hiding it this way does not
  // change what the layout remembers.
  if (show) {
    networkView_->Show();
    if (apLayout* layout = GetCurrentLayout()) layout->SetNetworkViewShown(true);
  } else {
    networkView_->Hide();
  }
  if (previewArea_) previewArea_->SetBottomRightContent(networkView_.get());
  return networkView_.get();
}

void apApplicationWindow::MakeNetworkView(nxBase* group, nxBase* centre) {
  networkView_ = apMakeMainNetworkView(*this, project_, group, centre);
  // Its close button reaches the window as kCloseNetworkViewMessage.
  ListenTo(networkView_.get());
  // The layout gives it its size from here on.
  if (previewArea_) previewArea_->SetBottomRightContent(networkView_.get());
}

void apApplicationWindow::NetworkViewClosed(apNetworkView* view) {
  // Ignores a view that is not, or no longer, the docked one, so a second report of the same
  // closing has no effect.
  if (!view || view != networkView_.get()) return;
  // Forgotten, not deleted: this runs also from the view's own destructor, and a view closed
  // otherwise stays a control of the window, which deletes it with its other controls.
  (void)networkView_.release();
  networkViewShown_ = false;
  if (apLayout* layout = GetCurrentLayout()) layout->SetNetworkViewShown(false);
}

void apApplicationWindow::AddNodeToNetworkView(nxBase* node, bool placeFlag1, bool placeFlag2,
                                               nxBase* linkNode, nxBase* reference,
                                               bool showReference, int dx, int dy, int dz) {
  if (!networkView_ || projectViewUpdatesSuspended_ || !node) return;
  // The same placement as the view's own for an announced node.
  apAddNetworkNodeData record;
  record.node = node;
  record.flagA = placeFlag1 ? 1 : 0;
  record.flagB = placeFlag2 ? 1 : 0;
  record.related = linkNode;
  record.reference = reference;
  record.placeNearReference = showReference ? 1 : 0;
  record.offsetX = dx;
  record.offsetY = dy;
  record.offsetZ = dz;
  // The record lives on the stack, so the view has to take what it needs before the call returns.
  networkView_->HandleNodeAdded(&record);
}

void apApplicationWindow::OpenAnimationPane() {
  if (animationPane_) {
    animationPane_->Show();
    return;
  }
  Orvane::OVMetrics* metrics = Orvane::OVMetrics::Instance();
  Orvane::OVRect bounds;
  // As wide as the window without the left column: 1250 - 470 = 780 for a content width of 1250.
  // With a metric of 84 the height is 84 + 200 = 284.
  Orvane::OVRectSetXYWidthHeight(bounds, 0, 0, GetContentWidth() - kLeftColumnWidth,
                                 metrics->GetMetric(1055, 84) + 200);
  animationPane_ = new apAnimationPane(bounds, this, "");
  if (animationArea_) {
    animationArea_->SetBottomRightContent(animationPane_);
    animationArea_->SetSplitterPositionRelative(0.75f, 1);
  }
  using Router = Orvane::OVMessageRouter<apApplicationWindow>;
  // Connected once, as the pane is created once and later calls return above. The three requests
  // from the pane's own controls arrive in the handlers below.
  ListenTo(animationPane_, kAnimationPaneToggleRequestMessage,
           Router(this, &apApplicationWindow::HandleAnimationPaneToggle));
  ListenTo(animationPane_, kAnimationPaneExpandRequestMessage,
           Router(this, &apApplicationWindow::HandleAnimationPaneExpand));
  ListenTo(animationPane_, kAnimationPaneCollapseRequestMessage,
           Router(this, &apApplicationWindow::HandleAnimationPaneCollapse));
  animationPane_->Show();
}

// Despite the toggle it just hides; OpenAnimationPane shows the pane again. The upper content may
// have been hidden by HandleAnimationPaneExpand and has to come back, or both halves of the area
// would be empty.
void apApplicationWindow::HandleAnimationPaneToggle() {
  if (animationPane_) animationPane_->Hide();
  Orvane::OVControl* upper = animationArea_ ? animationArea_->GetTopLeftContent() : nullptr;
  if (upper && !upper->AreYouLatentlyVisible()) upper->Show();
}

// Gives the whole area to the animation pane; HandleAnimationPaneCollapse undoes it.
void apApplicationWindow::HandleAnimationPaneExpand() {
  if (Orvane::OVControl* upper = animationArea_ ? animationArea_->GetTopLeftContent() : nullptr)
    upper->Hide();
}

void apApplicationWindow::HandleAnimationPaneCollapse() {
  if (Orvane::OVControl* upper = animationArea_ ? animationArea_->GetTopLeftContent() : nullptr)
    upper->Show();
}

namespace {
// The render view is a document window with the usual title-bar buttons.
constexpr Orvane::OVWindowType kRenderViewWindowType = 2;
constexpr uint32_t kRenderViewAttributes = 15;
}  // namespace

apRenderViewManip* apApplicationWindow::OpenRenderView() {
  // Hide mode has no render view, so callers must be ready for null even when memory is not short.
  if (apCommandLine.hideMode) return nullptr;
  if (!renderView_) {
    Orvane::OVRect bounds;
    Orvane::OVRectSetXYWidthHeight(bounds, 100, 100, 200, 200);
    // The nothrow form returns null when memory runs out, which the test below relies on; a plain
    // new would throw.
    renderView_ = new (std::nothrow)
        apRenderViewManip(this, kRenderViewWindowType, kRenderViewAttributes, bounds);
    if (!renderView_) {
      nxError("OpenRenderView: Unable to create new RenderView!");
      return nullptr;
    }
    renderView_->Create();
    // Done once at creation, so reopening the view does not list it twice.
    Orvane::OVMenuManager::Instance()->AddWindowToWindowMenu(renderView_);
  }
  renderView_->Show();
  renderView_->BringToFront();
  return renderView_;
}

// ---- render timer ----

void apApplicationWindow::CreateRenderTimer() {
  renderTimer_ = std::make_unique<Orvane::OVTimer>();
  ListenTo(
      renderTimer_.get(), Orvane::kOVTimerFiredMessage,
      Orvane::OVMessageRouter<apApplicationWindow>(this, &apApplicationWindow::HandleRenderTimer));
  // The first firing follows almost at once; from then on HandleRenderTimer sets the interval
  // itself.
  renderTimer_->Start(1, Orvane::kOVTimebaseMilliseconds, false);
}

void apApplicationWindow::HandleRenderTimer() {
  if (!renderTimer_) return;
  auto* node = dynamic_cast<apRenderNode*>(project_ ? project_->PActiveRenderNode() : nullptr);
  // With no active render node, or while progress is being reported, no render step is taken and
  // the timer just looks again after 100 ms.
  if (LV2ProgressBusyCount() > 0 || !node) {
    renderTimer_->ChangeInterval(100, Orvane::kOVTimebaseMilliseconds, false);
    return;
  }
  // RenderMore does the actual step and has to stand before the two thread tests, which would
  // otherwise skip it when the limiter is off. A pause does skip it. With the limiter on and
  // maximum_threads at 0, a true result gives interval 0; with workers or with nothing left to do
  // it stays 100.
  uint32_t interval = 100;
  // With fewer than one thread allowed, the main thread renders: the next step follows at once.
  if (!node->IsPaused() && node->RenderMore() && node->enable_thread_limiter &&
      node->maximum_threads < 1)
    interval = 0;
  renderTimer_->ChangeInterval(interval, Orvane::kOVTimebaseMilliseconds, false);
  // Parameter references may point at values the render just changed.
  if (networkView_) networkView_->UpdateExternalLinks(true);
}

// ---- placement and metrics ----

Orvane::OVRect apMainWindowPlacement(const Orvane::OVRect* area) {
  // The size is 80 percent of the area but at least the window minimum that Setup sets. An area of
  // 1920 by 1040 gives 1536 by 832; one of 1280 by 720 would give 1024 by 576 and is raised to
  // 1250 by 700. Without an area the values here are used as they are.
  int left = 20, top = 20, width = 1250, height = 700;
  if (area) {
    width = std::max(1250, static_cast<int>((area->right - area->left) * 0.8));
    height = std::max(700, static_cast<int>((area->bottom - area->top) * 0.8));
    left = area->left + 20;
    top = area->top + 20;
  }
  Orvane::OVRect content;
  Orvane::OVRectSetXYWidthHeight(content, left, top, width, height);
  return content;
}

void apApplicationWindow::PlaceOnDisplay() {
  Orvane::OVDisplayManager* displays = Orvane::OVDisplayManager::Instance();
  uint32_t display = displays->GetDisplayForRect(bounds_);
  if (display == 0) display = 2;
  Orvane::OVRect area;
  const bool haveArea = displays->GetDisplayWorkingBounds(display, area);
  // The placement falls back to its fixed values when the display does not give its working
  // bounds.
  bounds_ = apMainWindowPlacement(haveArea ? &area : nullptr);
  SetContentBounds(bounds_, false);
  PositionWithinDisplay(display, false);
}

// Setup runs this before it builds the menu bar and the panes, so the values are there for
// controls that ask for them.
void apAddApplicationMetrics() {
  Orvane::OVMetrics* metrics = Orvane::OVMetrics::Instance();
  auto add = [metrics](int32_t key, int32_t value) {
    metrics->AddMetric(Orvane::metric::OVMetricKey(key), value);
  };
  for (int32_t key : {1002, 1003, 1004, 1005, 1009, 1010, 1013, 1014, 1016}) add(key, 20);
  add(1015, 24);
  add(1018, 142);
  // Integer arithmetic: 144 / 4 = 36.
  add(1017, (142 + 2) / 4);
  // Read back and not repeated as a number, so it has to follow the entry for 1018. With 142 and
  // 10 the sum is 152.
  add(1040, metrics->GetMetric(1018, 142) + metrics->GetMetric(-9963, 10));
}

// ---- remains of the older network interface ----

void apApplicationWindow::UpdateNetworkViewNodeName(nxBase*) {
  // Reports the call and ignores the node, as the two methods after it do.
  std::printf("apApplicationWindow::UpdateNetworkViewNodeName obsolete\n");
}

void apApplicationWindow::UpdateNetworkViewNodeEnabled(nxBase*) {
  std::printf("apApplicationWindow::UpdateNetworkViewNodeEnabled obsolete\n");
}

void apApplicationWindow::RemoveNetworkViewNode(nxBase*) {
  std::printf("apApplicationWindow::RemoveNetworkViewNode obsolete\n");
}

// ---- GL contexts of the 3D previews ----

namespace {
apPreviewHandler* HandlerOf(nxBase* node) {
  // Null when the node has no handler or one of another class, so callers test the result. The
  // node itself must not be null.
  return dynamic_cast<apPreviewHandler*>(node->PreviewHandler());
}

// Children come before their parent here, while RemoveGLWalk takes the parent first. A node's
// renderers are thus set up after those below it and removed before them. The recursion goes as
// deep as the tree.
void InitGLWalk(nxBase* node, unsigned int context) {
  for (int i = 0; i < node->NumChildren(); ++i)
    if (nxBase* child = node->Child(i)) InitGLWalk(child, context);
  if (apPreviewHandler* handler = HandlerOf(node)) handler->InitGLRenderersForNewContext(context);
}

void RemoveGLWalk(nxBase* node, unsigned int context) {
  if (apPreviewHandler* handler = HandlerOf(node)) handler->RemoveGLRenderersForContext(context);
  for (int i = 0; i < node->NumChildren(); ++i)
    if (nxBase* child = node->Child(i)) RemoveGLWalk(child, context);
}

void DisplayModeWalk(nxBase* node, unsigned int context) {
  if (apPreviewHandler* handler = HandlerOf(node)) handler->DisplayModeChanged(context);
  for (int i = 0; i < node->NumChildren(); ++i)
    if (nxBase* child = node->Child(i)) DisplayModeWalk(child, context);
}
}  // namespace

void apApplicationWindow::InitGLRenderersForNewContext(const unsigned int& context, nxBase* start) {
  // A null start means the whole project; without a project either, nothing happens. The two
  // methods below choose their root in the same way.
  if (nxBase* root = start ? start : project_) InitGLWalk(root, context);
}

void apApplicationWindow::RemoveGLRenderersForContext(const unsigned int& context, nxBase* start) {
  if (nxBase* root = start ? start : project_) RemoveGLWalk(root, context);
}

void apApplicationWindow::DisplayModeChanged(const unsigned int& context, nxBase* start) {
  if (nxBase* root = start ? start : project_) DisplayModeWalk(root, context);
}

// Fills in what the caller left open. Without a current layout the group stays as given and centre
// is null. When centring is off, just a missing group is replaced by the layout's network root.
void apApplicationWindow::DecideNetworkViewGroup(nxBase*& group, nxBase*& centre,
                                                 bool centreOnNodes) const {
  centre = nullptr;
  apLayout* layout = GetCurrentLayout();
  if (!layout) return;
  if (centreOnNodes) {
    nxBase* shown = layout->GetShownNode();
    if (group) {
      // The shown node can be centred just when it lies directly in the requested group; otherwise
      // the group is shown without a centre.
      if (shown && shown->Parent() == group) centre = shown;
    } else if (shown) {
      // The group follows the shown node. A node without a parent leaves group null with centre
      // set, which is why OpenNetworkView tests both.
      group = shown->Parent();
      centre = shown;
    } else {
      group = layout->GetNetworkRoot();
    }
  } else if (!group) {
    group = layout->GetNetworkRoot();
  }
}

void apApplicationWindow::SetStatusMessage(const std::string& text, int32_t milliseconds) {
  // The message is dropped when the window has no status bar.
  if (Orvane::OVStatusBar* bar = GetStatusBar()) bar->SetMessage(text, milliseconds);
}

LV2Core* apGetCore() { return LV2Core::Instance(); }

ngNode* apApplicationWindow::FindNetworkViewItem(nxBase* node) const {
  return networkView_ ? networkView_->FindNodeItem(node) : nullptr;
}

void apApplicationWindow::RequestSeeViewRedraw() {
  // A hidden preview is redrawn too, as just its existence is tested here; the canvas may also be
  // missing.
  if (projectViewUpdatesSuspended_ || !seeView_) return;
  if (apSeeViewGLWidget* canvas = seeView_->GetCanvas()) canvas->Redraw();
}

int apApplicationWindow::RemoveNodeAndUpdate(nxBase* node, bool fromProjectViews,
                                             bool fromNetworkView, bool flag, bool announce) {
  // 0 is also the answer when there is no project.
  return project_ ? project_->RemoveNodeAndUpdate(node, fromProjectViews, fromNetworkView, flag,
                                                  announce)
                  : 0;
}

void apApplicationWindow::UserDeleteSingleNode(nxBase* node, bool fromProjectViews,
                                               bool fromNetworkView, bool flag, bool announce) {
  if (project_)
    project_->UserDeleteSingleNode(node, fromProjectViews, fromNetworkView, flag, announce);
}

bool apApplicationWindow::RequestAbortOperations() {
  LV2ProgressManager* progress = LV2ProgressManager::Instance();
  if (!progress) return false;
  progress->RequestAbort();
  // Asks the manager after the request, so true means that it reports an abort. False covers a
  // missing manager as well.
  return progress->CheckAbort();
}
