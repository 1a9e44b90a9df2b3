// The node network view.
#include "lvlib/networkview/network_view.h"

#include <cmath>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/secondary_window_manager.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/layout.h"
#include "lvlib/networkview/ng_bookmark_manager.h"
#include "lvlib/networkview/ng_item.h"
#include "lvlib/networkview/ng_node.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/prefs/progress_manager.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/undo/node_enable_toggle_undo_object.h"
#include "lvlib/undo/undo_manager.h"
#include "lvlib/view3d/see_view.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/file.h"
#include "nxlib/scene/shader.h"
#include "orvane/controls/split_pane.h"
#include "orvane/core/message_ids.h"

// One point for all network views: set through one of them, it is where PlaceNodes puts new nodes
// in whichever view handles them.
apNetworkView::InsertionPoint apNetworkView::insertionPoint;

namespace {
// The timer never stops while the view lives. It ticks once a second at rest and every 10 ms while
// the renderer animates.
constexpr uint32_t kIdleTimerMs = 1000;
constexpr uint32_t kAnimationTimerMs = 10;
constexpr int32_t kMinimumHeight = 40;
constexpr int32_t kGrid = 20;
constexpr int32_t kRowStep = 60;
constexpr int32_t kColumnStep = 200;
constexpr float kColourGamma = 0.45454544f;
constexpr uint32_t kHistoryMessageLimit = apNetworkView::kHistorySize;

// The node's external-link parameters in parameter order: the item's inputs.
std::vector<int> ExternalLinkParams(const nxBase* node) {
  // The place in this list is the input's number on the item. Filling the inputs, rebuilding the
  // links and ParamIndexOfInput all count this way, so the order must stay the same for all of
  // them.
  std::vector<int> params;
  for (int i = 0; i < node->NumParams(); ++i)
    if (node->IsParamExternalLink(i)) params.push_back(i);
  return params;
}

bool HasParam(const nxBase* node, const char* name) {
  int index = 0;
  return node->FindParam(index, name);
}

// Gives the fallback when the parameter is missing or cannot be read, so each caller decides what
// a node without it means.
bool ReadBool(const nxBase* node, const char* name, bool fallback) {
  int index = 0;
  unsigned char value = 0;
  if (!node->FindParam(index, name) || !node->GetParam(index, value, nxWhoSystem)) return fallback;
  return value != 0;
}

// False tells the caller to keep its own default; a missing parameter leaves value untouched.
bool ReadVector(const nxBase* node, const char* name, nxVector& value) {
  int index = 0;
  return node->FindParam(index, name) && node->GetParam(index, value, nxWhoSystem);
}

// "gui_node_colour" as drawn: each channel to the display's power.
bool ReadItemColour(const nxBase* node, nxFCol& colour) {
  int index = 0;
  nxManRgb value;
  // On failure colour is not written, so the item keeps the colour it already had.
  if (!node->FindParam(index, "gui_node_colour") || !node->GetParam(index, value, nxWhoSystem))
    return false;
  colour = nxFCol(std::pow(value.r, kColourGamma), std::pow(value.g, kColourGamma),
                  std::pow(value.b, kColourGamma));
  return true;
}

// The colour of an item by the kind of its node; the first test that applies wins.
nxFCol KindColour(nxBase* node) {
  // The order of the tests matters: a node marked both as a shader and as a render gets the
  // shader's colour. Nodes that match none end in light grey.
  if (node->IsTrue("is_lighting_related")) return {1.0f, 0.9f, 0.7f};
  if (node->IsTrue("is_atmosphere_related")) return {0.6f, 0.65f, 1.0f};
  if (node->IsTrue("is_shader")) {
    auto* shader = dynamic_cast<nxShader*>(node);
    if (shader && shader->IsFunction()) return {0.1f, 0.225f, 0.4f};
    return {0.8f, 0.25f, 0.3f};
  }
  if (node->IsTrue("is_heightfield")) return {0.5f, 0.7f, 0.4f};
  if (node->IsTrue("is_render")) return {0.8f, 0.5f, 0.4f};
  if (node->IsTrue("is_camera")) return {0.55f, 0.5f, 0.65f};
  if (node->IsTrue("is_render_layer")) return {1.2f, 0.75f, 0.3f};
  if (node->IsTrue("is_sky_paint")) return {0.6f, 0.175f, 0.5f};
  return {0.8f, 0.8f, 0.8f};
}

bool IsAncestorOf(const nxBase* ancestor, const nxBase* node) {
  // Starts at the parent, so a node is not its own ancestor, and a null node has none. PlaceNodes
  // relies on this to avoid walking in circles.
  for (const nxBase* p = node ? node->Parent() : nullptr; p; p = p->Parent())
    if (p == ancestor) return true;
  return false;
}

// Rounds to the nearest multiple of 20, with halves going up for both signs: 29 gives 20, 30 gives
// 40 and -30 gives -20. A cast alone would round towards zero and make the cell around 0 wider
// than the others.
int32_t Snap(int32_t v) {
  return static_cast<int32_t>(std::floor(v / static_cast<double>(kGrid) + 0.5) * kGrid);
}
}  // namespace

apNetworkView::apNetworkView(Orvane::OVControl* container, const Orvane::OVRect& bounds,
                             Orvane::OVWindow& window, std::vector<int32_t>& attributes)
    : OVOpenGLCanvas(bounds, attributes, window, 0) {
  if (container) SetContainer(container);
  Init(bounds.right - bounds.left, bounds.bottom - bounds.top);
}

apNetworkView::apNetworkView(nxBase* shown) {
  Init(750, 500);
  // Without a node the view is set up but has no client, the state in which many methods below
  // return early.
  if (!shown) return;
  ShowNetwork(LV2Core::Instance()->GetApplicationWindow(), dynamic_cast<apProject*>(shown->Root()),
              shown, nullptr, false);
}

void apNetworkView::Init(int32_t width, int32_t height) {
  SetAcceptsFocus(true);
  timer_.Start(kIdleTimerMs, Orvane::kOVTimebaseMilliseconds, false);
  canvasWidth_ = width;
  SetMinimumHeight(kMinimumHeight);
  // A height below 40 is raised to 40, which matches the minimum height set on the control.
  canvasHeight_ = std::max(kMinimumHeight, height);
  maximiseButton_.SetCanvas(this);
  maximiseButton_.LoadImage("", "ogl_maximise_button");
  maximiseButton_.rightOffset = 38;
  maximiseButton_.SetLabel("Maximise or restore the network view.");
  ListenTo(&maximiseButton_);
  closeButton_.SetCanvas(this);
  closeButton_.LoadImage("", "ogl_close_button");
  closeButton_.rightOffset = 22;
  closeButton_.SetLabel("Close the network view.");
  ListenTo(&closeButton_);
  // The view starts hidden; whoever makes it decides when it is shown.
  Hide();
  ListenTo(&timer_);
  ListenTo(&mouseTracker_);
  if (LV2Core* core = LV2Core::Instance()) {
    ListenTo(core);
    // The view and the core listen to each other: the core gets what this view sends, and the
    // core's messages arrive in ReceiveAMessage.
    core->ListenTo(this);
  }
  SetName("Network View");
  EnableDragAndDrop(1);
}

apNetworkView::~apNetworkView() {
  // The client goes first, while the canvas and its context still exist, because its GL resources
  // have to be released in that context.
  ReleaseClient();
  if (auto* window = dynamic_cast<apApplicationWindow*>(window_)) window->NetworkViewClosed(this);
  timer_.Stop();
}

nxBase* apNetworkView::GetProjectNode() const { return project_; }

// Maps an item's input number back to the node's parameter index. With external links at
// parameters 3, 7 and 9, input 1 gives 7 and input 3 gives -1.
int apNetworkView::ParamIndexOfInput(const nxBase* node, int32_t input) {
  if (!node || input < 0) return -1;
  const std::vector<int> params = ExternalLinkParams(node);
  return static_cast<size_t>(input) < params.size() ? params[static_cast<size_t>(input)] : -1;
}

std::unique_ptr<apNetworkView> apMakeMainNetworkView(apApplicationWindow& window,
                                                     apProject* project, nxBase* group,
                                                     nxBase* centre) {
  Orvane::OVSplitPane* area = window.GetPreviewArea();
  Orvane::OVRect bounds;
  if (area) {
    area->GetBottomRightContentBounds(bounds);
  } else {  // a window without its panes: the size the project last had
    // The size stays 750 by 500 when there is no project or the project holds no size.
    nxVector size(750, 500, 0);
    if (project) ReadVector(project, "gui_network_view_size", size);
    // The stored vector has the width in x and the height in y, as HandleResized writes it, so y
    // goes to the bottom and x to the right.
    bounds = Orvane::OVRect{0, 0, static_cast<int32_t>(size.y), static_cast<int32_t>(size.x)};
  }
  std::vector<int32_t> attributes;
  auto view = std::make_unique<apNetworkView>(area, bounds, window, attributes);
  view->ShowNetwork(&window, project, group ? group : project, centre, false);
  view->SetMainView(true);
  return view;
}

void apNetworkView::Rebroadcast(uint32_t id, void* data) {
  // The inner message lives on the stack and its address is the data of the outer one, so a
  // receiver may use it only until SendAMessage returns.
  Orvane::OVMessage inner(id, data);
  SendAMessage(kRebroadcastMessage, &inner);
}

void apNetworkView::RestartTimer(uint32_t milliseconds) {
  timer_.Start(milliseconds, Orvane::kOVTimebaseMilliseconds, false);
}

// ---------------------------------------------------------------------------------------------
// Showing a group

void apNetworkView::ShowNetwork(Orvane::OVWindow* window, apProject* project, nxBase* group,
                                nxBase* centre, bool allowZoom) {
  // The size is taken from a visible view before its client goes and is given back to the new one.
  // A hidden view or a first showing takes the canvas's present size instead.
  int32_t keptWidth = -1;
  int32_t keptHeight = -1;
  if (client_) {
    if (!AreYouHidden()) {
      keptWidth = canvasWidth_;
      keptHeight = canvasHeight_;
    }
    ReleaseClient();
  }
  window_ = window;
  project_ = project;
  shownGroup_ = group;
  // Only a direct child of the shown group can be centred; with another node the whole network is
  // framed.
  if (centre && centre->Parent() != shownGroup_) centre = nullptr;
  centred_ = centre;
  // The new client starts without items, so no item pointer from before this line may be used
  // after it. Rebuild below fills it.
  client_ = std::make_unique<apNodeClient>(this);
  linksDirty_ = false;
  Redraw();
  if (keptWidth >= 0)
    SetCanvasSize(keptWidth, keptHeight);
  else  // the new renderer starts from the canvas's size, not its own default
    client_->GetRenderer()->SetViewport(canvasWidth_, canvasHeight_, false);
  // Modifier keys held while the network changed do not carry over into the new one.
  framePending_ = false;
  shift_ = control_ = alt_ = 0;
  // Pan and zoom are kept on the project, not per group, so the new network starts from the last
  // ones stored and is then framed below.
  if (project_) {
    nxVector pan;
    double zoom = 1.0;
    int index = 0;
    if (project_->FindParam(index, "gui_network_view_position"))
      project_->GetParam(index, pan, nxWhoSystem);
    if (project_->FindParam(index, "gui_network_view_zoom"))
      project_->GetParam(index, zoom, nxWhoSystem);
    client_->GetRenderer()->SetPan(pan);
    client_->GetRenderer()->SetZoom(zoom);
  }
  // The items have to exist before the framing that follows, since GoToNode looks up the item of
  // the centre node.
  Rebuild();
  if (centre) {
    // The centre's parent is the shown group here, so GoToNode takes its first branch and does not
    // show a network again.
    GoToNode(centre, allowZoom);
  } else {
    FrameAllNodes(1.0f, 1.0f);
    // Besides framing now, the next Redraw that has a canvas to draw on frames once more, with the
    // size the canvas has by then.
    framePending_ = true;
  }
  auto* appWindow = dynamic_cast<apApplicationWindow*>(window_);
  if (apLayout* layout = appWindow ? appWindow->GetCurrentLayout() : nullptr) {
    // The history belongs to the window's layout, and every showing appends its group. The last
    // entry is thus the shown group, which GoBack builds on. A view whose window has no layout
    // records nothing.
    apNodeHistory& history = layout->GetHistory();
    // A full history silently stops recording.
    if (history.nodes && history.count < std::min<int>(history.capacity, kHistoryMessageLimit))
      history.nodes[history.count++] = shownGroup_;
  }
}

void apNetworkView::ShowNetwork(nxBase* group, nxBase* centre, bool allowZoom) {
  // Fills in what the caller left out: the view's own window and project, and the group already
  // shown when group is null. The project is looked up from the group's root only when the view
  // has none.
  Orvane::OVWindow* window = window_;
  apProject* project = project_;
  if (!group) group = shownGroup_;
  if (!project && group) project = dynamic_cast<apProject*>(group->Root());
  if (!window) window = LV2Core::Instance()->GetApplicationWindow();
  ShowNetwork(window, project, group, centre, allowZoom);
}

void apNetworkView::GoToNode(nxBase* node, bool allowZoom) {
  if (!node) return;
  // A node in the shown group is only framed, and the fast timer runs the animation. A node
  // elsewhere has its parent network shown first, and that call comes back here with the node now
  // in the shown group.
  if (node->Parent() == shownGroup_) {
    if (client_) client_->FrameItem(FindNodeItem(node), allowZoom, 1.0f);
    RestartTimer(kAnimationTimerMs);
  } else if (nxBase* parent = node->Parent()) {
    // This replaces client_ and deletes the old bar, so code called from one of the bar's buttons
    // may not touch that button afterwards.
    ShowNetwork(parent, node, allowZoom);
  }
}

// The group that was left becomes the centred node, so the user sees where they came from. At the
// top level null is returned and nothing changes.
nxBase* apNetworkView::GoUp() {
  nxBase* left = shownGroup_;
  nxBase* parent = left ? left->Parent() : nullptr;
  if (!parent) return nullptr;
  ShowNetwork(parent, left, false);
  return parent;
}

void apNetworkView::GoBack() {
  auto* appWindow = dynamic_cast<apApplicationWindow*>(window_);
  apLayout* layout = appWindow ? appWindow->GetCurrentLayout() : nullptr;
  if (!layout) return;
  apNodeHistory& history = layout->GetHistory();
  // The count before any removal. With A, B and C recorded it is 3: C is dropped, B is read at
  // index 1 and dropped too, and showing B appends it again, which leaves A and B.
  const int c = history.count;
  if (c <= 0 || !history.nodes) return;
  history.nodes[--history.count] = nullptr;
  // With a single entry there is nothing to go back to: the entry is cleared and the shown network
  // stays.
  if (c == 1) return;
  nxBase* previous = history.nodes[c - 2];
  // It is appended again by showing it.
  history.nodes[--history.count] = nullptr;
  ShowNetwork(previous, nullptr, false);
}

bool apNetworkView::CanGoBack() const {
  auto* appWindow = dynamic_cast<apApplicationWindow*>(window_);
  apLayout* layout = appWindow ? appWindow->GetCurrentLayout() : nullptr;
  // The last entry is the network now shown, so going back needs at least two.
  return layout && layout->GetHistory().count > 1;
}

bool apNetworkView::HasParentGroup() const { return shownGroup_ && shownGroup_->Parent(); }

void apNetworkView::Reload() {
  // With the client gone beforehand, ShowNetwork finds no old size to keep and gives the new
  // renderer the canvas's size.
  ReleaseClient();
  Hide();
  ShowNetwork(window_, project_, shownGroup_, nullptr, false);
  Show();
}

void apNetworkView::ReleaseClient() {
  if (!client_) return;
  // GL objects can only be deleted in their own context. When that cannot be made current, no
  // context is left current, so deleting the client cannot hit names that belong to another view's
  // context.
  if (MakeCurrent())
    client_->ReleaseGLResources();
  else
    ClearCurrent();
  client_.reset();
}

void apNetworkView::FrameAllNodes(float speed, float maxZoom) {
  if (client_) client_->FrameAll(speed, maxZoom);
  // The framing is an animation, and at the idle rate its first step could be a second away.
  RestartTimer(kAnimationTimerMs);
}

void apNetworkView::ZoomBy(float x, float y) {
  if (client_ && (x != 1.0f || y != 1.0f)) {
    ngRenderer* renderer = client_->GetRenderer();
    renderer->SetZoom(renderer->GetZoom() * x);
    client_->OnZoomChanged();  // keeps the zoom on the project and redraws
    return;
  }
  Redraw();
}

void apNetworkView::SetCanvasSize(int32_t width, int32_t height) {
  canvasWidth_ = width;
  canvasHeight_ = height;
  const bool current = MakeCurrent();
  // The renderer is told whether the context is current, so the new size is recorded even when GL
  // cannot be called.
  if (client_) client_->GetRenderer()->SetViewport(width, height, current);
  // Comes after the new size is stored, because the bar's layout reads it and the height decides
  // which bookmarks fit.
  LayoutNetworkButtons();
}

void apNetworkView::HandleResized() {
  // The size is stored as width in x and height in y, the form apMakeMainNetworkView reads back
  // for a window without its panes.
  const Orvane::OVRect bounds = GetBounds();
  const int32_t width = bounds.right - bounds.left;
  const int32_t height = bounds.bottom - bounds.top;
  // The size belongs to the project, whichever group is shown.
  if (project_)
    project_->SetParam("gui_network_view_size", nxVector(width, height, 0), nxWhoUser, true);
  SetCanvasSize(width, height);
}

void apNetworkView::LayoutNetworkButtons() {
  if (ngBookmarkManager* bar = client_ ? client_->GetBookmarks() : nullptr)
    bar->Layout(this, canvasWidth_, canvasHeight_);
}

bool apNetworkView::IsOnlyViewInWindow() {
  bool only = false;
  // A listener answers by writing through the pointer before the call returns. If nobody answers,
  // the result is false.
  SendAMessage(kQueryIsOnlyViewInWindowMessage, &only);
  return only;
}

void apNetworkView::RequestNetworkViewTab() { SendAMessage(kOpenNetworkViewInTabMessage, nullptr); }

void apNetworkView::Request3DPreviewTab() { SendAMessage(kOpen3DPreviewInTabMessage, nullptr); }

void apNetworkView::HideInLayout() {
  Hide();
  auto* appWindow = dynamic_cast<apApplicationWindow*>(window_);
  if (apLayout* layout = appWindow ? appWindow->GetCurrentLayout() : nullptr)
    layout->SetNetworkViewShown(false);
}

void apNetworkView::Close() {
  Hide();
  mouseTracker_.StopTracking();
  // Keep this last: a listener may dispose of the view, and neither this method nor
  // ReceiveAMessage uses it afterwards.
  SendAMessage(kCloseNetworkViewMessage, this);
}

void apNetworkView::GainedFocus() {
  OVOpenGLCanvas::GainedFocus();
  // Menu and palette commands go to the view the user last worked in.
  if (LV2SecondaryWindowManager* windows = LV2SecondaryWindowManager::Instance())
    windows->SetActiveNetworkView(this);
}

bool apNetworkView::GetAcceptsTabs() {
  // Tab is claimed only while a key binding of the network view uses it.
  return LV2InputBindingManager::Instance()->IsKeyBoundInDomain(
      LV2InputDomain(kLV2NetworkViewDomain), Orvane::OVKeyCode(Orvane::kOVTabKeyCode));
}

void apNetworkView::ToggleMaximise() {
  auto* appWindow = dynamic_cast<apApplicationWindow*>(window_);
  if (!appWindow) return;
  // The network view is maximised by hiding the 3D view beside it and restored by showing that
  // view again. A window that has no 3D view yet gets one opened.
  if (apSeeView* see = appWindow->GetSeeView()) {
    if (see->AreYouHidden()) {
      see->Show();
    } else {
      see->Hide();
      apStopAndResetSeeView(see);
    }
  } else {
    appWindow->OpenSeeView();
  }
  UpdateMaximiseButton();
}

void apNetworkView::UpdateMaximiseButton() {
  auto* appWindow = dynamic_cast<apApplicationWindow*>(window_);
  apSeeView* see = appWindow ? appWindow->GetSeeView() : nullptr;
  // A visible 3D view means there is still room to gain, so the button offers to maximise. With
  // the 3D view hidden or absent it offers the way back.
  maximiseButton_.LoadImage(
      "", see && see->AreYouLatentlyVisible() ? "ogl_maximise_button" : "ogl_minimise_button");
}

// ---------------------------------------------------------------------------------------------
// Drawing and the timer

void apNetworkView::Redraw() {
  // Nothing is drawn between the begin and end update messages or on an empty canvas. A pending
  // framing stays pending through these returns and is done by the first Redraw that gets past
  // them.
  if (updatesSuspended_ || canvasWidth_ < 1 || canvasHeight_ < 1) return;
  if (framePending_) {
    FrameAllNodes(1.0f, 1.0f);
    framePending_ = false;
  }
  if (!MakeCurrent()) return;
  if (client_ && client_->GetRenderer()) {
    // Set again before each drawing, because SetCanvasSize may have run while the context could
    // not be made current.
    client_->GetRenderer()->SetViewport(canvasWidth_, canvasHeight_, true);
    client_->DrawNetwork();
  }
  // The two buttons are drawn after the network, so they lie on top of it.
  if (mainView_) maximiseButton_.Draw();
  closeButton_.Draw();
  SwapBuffers();
}

void apNetworkView::HandleTimer() {
  ngRenderer* renderer = client_ ? client_->GetRenderer() : nullptr;
  // A progress run, a render or another scene-busy pass holds the animation.
  const bool busy = LV2ApplicationBusy();
  // While the application is busy the animation is not dropped: the timer falls back to one tick a
  // second, and the first tick after the busy time goes on with it.
  if (renderer && renderer->IsAnimating() && !busy) {
    // The timer is started again before the step, so drawing time does not add to the interval.
    // When the animation is over, the next tick takes the other branch.
    RestartTimer(kAnimationTimerMs);
    renderer->AnimateStep();
    Redraw();
  } else {
    RestartTimer(kIdleTimerMs);
  }
}

// ---------------------------------------------------------------------------------------------
// Selection

int apNetworkView::CountSelectedItems() const {
  if (!client_) return 0;
  std::set<ngNode*> selected;
  client_->CollectSelected(selected);
  return static_cast<int>(selected.size());
}

std::vector<nxBase*> apNetworkView::GetSelectedNodes() const {
  std::vector<nxBase*> nodes;
  if (!client_) return nodes;
  client_->Items().ForEach([&nodes](ngNode* item) {
    if (!item->IsSelected()) return;
    // Items without a node are left out, so this list can be shorter than CountSelectedItems says.
    if (nxBase* node = apNodeClient::NodeOf(item)) nodes.push_back(node);
  });
  return nodes;
}

void apNetworkView::SelectNodes(const std::vector<nxBase*>& nodes, bool redraw) {
  if (!client_) return;
  std::set<ngNode*> items;
  // Nodes without an item in the shown network are skipped, and the set takes care of nodes named
  // twice.
  for (nxBase* node : nodes)
    if (ngNode* item = FindNodeItem(node)) items.insert(item);
  client_->SelectItems(items);
  if (redraw) Redraw();
}

void apNetworkView::SelectNone() {
  if (client_) client_->DeselectAll();
  RequestRedraw();
}

// Takes a bare address, so the item of a node that has already been deleted can still be looked up
// when it is to be removed.
ngNode* apNetworkView::FindNodeItem(const void* node) const {
  return client_ && node ? client_->FindItem(node) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Items

void apNetworkView::FillItemInputs(nxBase* node, ngNode* item, const std::vector<int>& params) {
  // Expects the item's enabled state, main-input flag and input count to be set already, since the
  // loop reads the first two and fills as many inputs as params holds.
  const bool enabled = item->GetEnabledState();
  for (size_t k = 0; k < params.size(); ++k) {
    const auto i = static_cast<int32_t>(k);
    item->SetInputName(i, node->ParamDisplayName(params[k]));
    item->SetInputEnabled(i, enabled);
    const bool main = i == 0 && item->HasMainInput();
    // Input 0 of an item with a main input is active even when the item is disabled. The other
    // inputs need both an enabled item and a parameter the node reports as activated.
    item->SetInputActive(i, main || (enabled && node->IsParamGuiActivated(params[k])));
    item->SetInputParamIndex(i, static_cast<uint32_t>(params[k]));
  }
  item->SetOutputName(0, "Output");
}

// Builds the whole item except its position and its links, which PlaceNodes and RebuildLinks add.
// The caller has to make sure the node has no item yet.
ngNode* apNetworkView::AddNodeItem(nxBase* node, bool redraw) {
  if (!client_ || !node) return nullptr;
  const std::vector<int> params = ExternalLinkParams(node);
  const auto n = static_cast<int32_t>(params.size());
  ngNode* item = client_->CreateItem();
  item->SetInputCount(n);
  // Nine inputs or more double the item's width; eight still use the normal one. A size stored on
  // a group or note replaces this below.
  if (n > 8) {
    nxVector size = item->GetSize();
    size.x *= 2;
    item->SetSize(size);
  }
  client_->SetItemNode(item, node);
  // A node without an "enable" parameter counts as enabled here.
  if (!ReadBool(node, "enable", true)) {
    item->SetEnabledState(false);
    client_->SetItemEnabled(item, false);
  }
  // The colour a group or note keeps when it has no readable colour of its own.
  item->SetColour(nxFCol(0.8f, 0.8f, 0.8f));
  const nxString className = node->RegisteredClassName();
  const bool group = className == nxString("group");
  if (group || className == nxString("note")) {
    if (group)
      item->SetIsGroup(true);
    else
      item->SetIsNote(true);
    nxVector size;
    if (ReadVector(node, "gui_node_size", size)) item->SetSize(size);
    nxFCol colour;
    if (ReadItemColour(node, colour)) item->SetColour(colour);
    if (group) client_->OnItemResized(item);
  } else {
    item->SetColour(KindColour(node));
  }
  UpdateItemName(node, item, false);
  item->SetClassName(node->RegisteredClassDisplayName());
  // Has to come before FillItemInputs, which asks the item for this flag to decide whether input 0
  // is active.
  item->SetHasMainInput(HasParam(node, "input_node"));
  FillItemInputs(node, item, params);
  if (redraw) Redraw();
  return item;
}

void apNetworkView::UpdateItemName(nxBase* node, ngNode* item, bool redraw) {
  if (!item || !node) return;
  item->SetName(node->Name());
  if (redraw) Redraw();
}

void apNetworkView::UpdateItemEnabled(nxBase* node, ngNode* item, bool redraw) {
  if (!item || !node) return;
  item->SetEnabledState(ReadBool(node, "enable", false));
  if (redraw) Redraw();
}

void apNetworkView::UpdateNodeItemInputs(nxBase* node) {
  ngNode* item = FindNodeItem(node);
  if (!item) return;
  const std::vector<int> params = ExternalLinkParams(node);
  // The flag is set before the inputs are filled, for the same reason as in AddNodeItem.
  if (HasParam(node, "input_node")) item->SetHasMainInput(true);
  item->SetInputCount(static_cast<int32_t>(params.size()));
  FillItemInputs(node, item, params);
  // The links are recorded by input number, so after the number of inputs has changed they have to
  // be read again from the nodes.
  RebuildLinks(false);
  Redraw();
}

void apNetworkView::RebuildGroupPorts(bool redraw) {
  // Both lists are emptied before the early return, so RebuildLinks cannot use the parameters of a
  // group shown earlier.
  portParams_.clear();
  externalInputParams_.clear();
  if (!client_ || !shownGroup_) return;
  if (shownGroup_->ExternalInputsInside())
    for (int index : ExternalLinkParams(shownGroup_)) portParams_.push_back(index);
  for (int i = 0; i < shownGroup_->NumParams(); ++i)
    if (shownGroup_->IsParamInternalLink(i)) externalInputParams_.push_back(i);
  // Port k of the client belongs to portParams_[k], and external input k to
  // externalInputParams_[k]. The client is given the counts first, so the names below have
  // something to go to.
  client_->SetPortCount(static_cast<int32_t>(portParams_.size()));
  client_->SetExternalInputCount(static_cast<int32_t>(externalInputParams_.size()));
  for (size_t k = 0; k < portParams_.size(); ++k)
    client_->SetPortName(static_cast<int32_t>(k), shownGroup_->ParamDisplayName(portParams_[k]));
  for (size_t k = 0; k < externalInputParams_.size(); ++k)
    client_->SetExternalInputName(static_cast<int32_t>(k),
                                  shownGroup_->ParamDisplayName(externalInputParams_[k]));
  if (redraw) Redraw();
}

// Finds where a link comes from and returns true when the record should be set to source. For
// ports a and b forms is {a}, {parent.a}, {b}, {parent.b}: a node inside the group that holds
// {parent.b} matches index 2 * 1 + 1 and gets port 1, while the group's own link would be written
// {b}.
bool apNetworkView::LinkSourceFor(const nxFile& link, bool ownForm,
                                  const std::vector<nxString>& forms, ngLinkSource& source) {
  const nxString text = link.LinkString();
  for (size_t k = 0; k < forms.size() / 2; ++k) {
    if (text == forms[2 * k + (ownForm ? 0 : 1)]) {
      source = ngLinkSource(nullptr, -1, client_->GetPort(static_cast<int32_t>(k)));
      return true;
    }
  }
  nxBase* linked = link.LinkedNode(true);
  // A link that leads nowhere gives an empty source and true, so that an old connection is cleared
  // rather than kept.
  if (!linked) {
    source = ngLinkSource();
    return true;
  }
  if (ngNode* item = FindNodeItem(linked)) {
    // A linked node is always joined through output 0, the one output AddNodeItem names.
    source = ngLinkSource(item, 0);
    return true;
  }
  // A node outside the shown group: the engine record stays as it is.
  return false;
}

void apNetworkView::RebuildLinks(bool redraw) {
  // The bar is laid out along with the links, so a group that was added or removed also shows up
  // among the bookmarks.
  LayoutNetworkButtons();
  if (!client_) return;
  // Done before the walk, so links are set only on items that remain.
  client_->DropStaleItems();
  // For each port its own form, then its parent form.
  std::vector<nxString> forms;
  for (int32_t index : portParams_) {
    const nxString name = shownGroup_->ParamName(index);
    forms.push_back("{" + name + "}");
    forms.push_back("{parent." + name + "}");
  }
  // The records mirror what the nodes already hold: a group's inner point fed by its own
  // input would look like a loop to the engine's link test, so they are set directly.
  auto apply = [](const ngLinkSource& source, const ngLinkTarget& target) {
    if (target.node)
      target.node->SetInputSource(target.input, source);
    else if (target.external)
      target.external->SetSource(source);
  };

  client_->Items().ForEach([&](ngNode* item) {
    nxBase* node = apNodeClient::NodeOf(item);
    if (!node) return;
    int32_t c = 0;
    for (int index : ExternalLinkParams(node)) {
      // The input number moves on before the parameter is read. If the second of three links
      // cannot be read, the third still goes to input 2 and not to input 1.
      const ngLinkTarget target(item, c++);
      nxFile link;
      if (!node->GetParam(index, link, nxWhoSystem)) continue;
      ngLinkSource source;
      if (LinkSourceFor(link, false, forms, source)) apply(source, target);
    }
  });
  if (shownGroup_) {
    // These are the group's own links to nodes inside it, so a port is matched by its own form
    // here, not by the parent form.
    for (size_t e = 0; e < externalInputParams_.size(); ++e) {
      ngExternalInput* external = client_->GetExternalInput(static_cast<int32_t>(e));
      nxFile link;
      if (!external || !shownGroup_->GetParam(externalInputParams_[e], link, nxWhoSystem)) continue;
      ngLinkSource source;
      if (LinkSourceFor(link, true, forms, source))
        apply(source, ngLinkTarget(nullptr, -1, external));
    }
  }
  // Reached only with a client; without one the flag stays set and the links are rebuilt later.
  linksDirty_ = false;
  if (redraw) Redraw();
}

void apNetworkView::UpdateExternalLinks(bool redraw) {
  // Parameter references name their sources by text, so they are read again from the nodes.
  if (client_) RebuildLinks(redraw);
}

void apNetworkView::UpdateLinksIfDirty(bool redraw) {
  if (linksDirty_) RebuildLinks(redraw);
}

// ---------------------------------------------------------------------------------------------
// Placement

void apNetworkView::PlaceNodes(nxBase* node, int32_t* x, int32_t* y, int32_t* z, bool rebuildLinks,
                               bool redraw, bool setGroup, nxBase* group, apNetworkView* other) {
  // Places a node, then its children, then the nodes that feed it, by calling itself. x, y and z
  // are a cursor all these calls share: y moves on by 60 with each node, and a node that already
  // has a position pulls the cursor to it, so what follows is laid out from there.
  if (!node || !client_) return;
  ngNode* item = FindNodeItem(node);
  // Null coordinates mark the outermost call for a newly announced node. This has to be read
  // before the pointers are filled in below.
  const bool announced = !x || !y || !z;
  int32_t origin[3] = {0, 0, 0};
  // A point set through SetInsertionPoint wins over the middle of a view. Without one the pan of
  // the other view is used if it has a client, else this view's own.
  if (insertionPoint.set) {
    origin[0] = static_cast<int32_t>(insertionPoint.x);
    origin[1] = static_cast<int32_t>(insertionPoint.y);
    origin[2] = static_cast<int32_t>(insertionPoint.z);
  } else {
    const apNodeClient* from = other && other->client_ ? other->client_.get() : client_.get();
    const nxVector pan = from->GetRenderer()->GetPan();
    origin[0] = static_cast<int32_t>(pan.x);
    origin[1] = static_cast<int32_t>(pan.y);
    origin[2] = static_cast<int32_t>(pan.z);
  }
  int32_t ox = origin[0], oy = origin[1], oz = origin[2];
  if (!x) x = &ox;
  if (!y) y = &oy;
  if (!z) z = &oz;
  // Once a node has a position, "gui_use_node_pos" keeps it from being laid out again. A node that
  // feeds two others is reached twice, and the second visit finds the flag set.
  const bool placed = ReadBool(node, "gui_use_node_pos", false);
  if (placed) {
    nxVector at;
    if (ReadVector(node, "gui_node_pos", at)) {
      *x = static_cast<int32_t>(at.x);
      *y = static_cast<int32_t>(at.y);
    }
  } else {
    node->SetParam("gui_node_pos", nxVector(*x, *y, *z), nxWhoSystem, true);
    node->SetParam("gui_use_node_pos", static_cast<unsigned char>(1), nxWhoSystem, true);
  }
  // Only direct children of the shown group get an item. The walk also reaches the shown group
  // itself and deeper nodes; they get a position but nothing to draw.
  if (!item && node->Parent() == shownGroup_) item = AddNodeItem(node, false);
  // Nodes placed before keep their group; the announced node takes the one asked for.
  if (setGroup && (announced || !placed)) {
    nxString text;
    if (group) {
      // The plain name is enough when the frame lies beside the node or inside it; otherwise the
      // path is stored so that the group can be found.
      const bool near = node == group->Parent() || node->Parent() == group->Parent();
      text = near ? group->Name() : group->NameAndPath();
    }
    node->SetParam("gui_group", text, nxWhoSystem);
  }
  if (item) {
    // Frames keep the position the user gave them.
    if (!item->IsGroup()) {
      *x = Snap(*x);
      *y = Snap(*y);
    }
    *z = 0;
    item->SetPosition(nxVector(*x, *y, 0));
    client_->OnItemMoved(item);
  }
  *y += kRowStep;
  // Children go from last to first, one column of 200 to the right. A new node at (0, 0) with two
  // new children and no links puts the last child at (200, 60) and the first at (200, 120).
  for (int c = node->NumChildren() - 1; c >= 0; --c) {
    *x += kColumnStep;
    PlaceNodes(node->Child(c), x, y, z, false, false, false, nullptr, nullptr);
    *x -= kColumnStep;
  }
  std::vector<nxBase*> inputs;
  int index = 0;
  for (int n = 0; node->FindParamByExternalInputIndex(index, n); ++n) {
    nxFile link;
    nxBase* linked = nullptr;
    // An empty input stays in the list as null, because the column count below depends on whether
    // the first one is empty.
    if (node->GetParam(index, link, nxWhoSystem)) linked = link.LinkedNode(false);
    inputs.push_back(linked);
  }
  int32_t m = 0;
  for (nxBase* linked : inputs)
    if (linked) ++m;
  // An empty first input keeps its column free. With inputs null, A and B, m is 3, so B goes 400
  // to the right and A 200; with just A and B, B goes 200 and A stays in the node's own column.
  if (!inputs.empty() && !inputs[0]) ++m;
  int32_t k = m - 1;
  for (int i = static_cast<int>(inputs.size()) - 1; i >= 0; --i) {
    nxBase* linked = inputs[static_cast<size_t>(i)];
    // An ancestor is left out because its children include the branch with this node, and walking
    // it from here would come back without end.
    if (!linked || IsAncestorOf(linked, node)) continue;
    *x += kColumnStep * k;
    PlaceNodes(linked, x, y, z, false, false, setGroup, group, nullptr);
    *x -= kColumnStep * k;
    --k;
  }
  // The calls for children and inputs pass false, so the links are rebuilt once, after all items
  // exist.
  if (rebuildLinks) RebuildLinks(false);
  if (redraw) Redraw();
}

void apNetworkView::PlaceNode(nxBase* node, bool redraw, bool setGroup, nxBase* group) {
  PlaceNodes(node, nullptr, nullptr, nullptr, true, redraw, setGroup, group, nullptr);
}

void apNetworkView::Rebuild() {
  // A view that receives the begin and end messages suspends its drawing between them, so the
  // half-built network is not shown.
  Rebroadcast(kNetworkBeginUpdateMessage, nullptr);
  // Comes before the placing, which ends in RebuildLinks and needs the new port lists.
  RebuildGroupPorts(false);
  int32_t x = 0, y = 0, z = 0;
  // Nodes that have a position keep it; the start at (0, 0) matters only for those without one.
  PlaceNodes(shownGroup_, &x, &y, &z, true, false, false, nullptr, nullptr);
  Rebroadcast(kNetworkEndUpdateMessage, nullptr);
}

void apNetworkView::RemoveNodeItem(nxBase* node, ngNode* item, bool redraw) {
  if (!client_ || !node) return;
  bool wentUp = false;
  if (node == shownGroup_) {
    GoUp();
    wentUp = true;
    // Going up builds the parent network again, and while the node is still among the parent's
    // children it gets an item there, which has to go too.
    if (ngNode* left = FindNodeItem(node)) client_->RemoveItem(left);
  } else if (item) {
    client_->RemoveItem(item);
  }
  if (redraw) {
    // Only marks the links, so removing many nodes costs a single RebuildLinks when the update
    // message arrives.
    linksDirty_ = true;
    if (wentUp) FrameAllNodes(0.3f, 1.0f);
    Redraw();
  }
}

void apNetworkView::RevealNewItems(const std::set<ngNode*>& items) {
  if (client_) client_->RevealItems(items);
  RestartTimer(kAnimationTimerMs);
}

void apNetworkView::PlaceNewItemsInView(const std::set<ngNode*>& items) {
  if (client_) client_->CentreItemsInView(items);
  RestartTimer(kAnimationTimerMs);
}

void apNetworkView::MoveNodeItem(ngNode* item, const nxVector& offset, bool pushNeighbours) {
  if (client_) client_->PushUpstream(item, offset, pushNeighbours);
}

// With checkInside a point outside the canvas is ignored and the earlier insertion point stays in
// force.
void apNetworkView::SetInsertionPoint(const nx2Vector& point, bool checkInside) {
  if (checkInside &&
      (point.x < 0 || point.y < 0 || point.x > canvasWidth_ || point.y > canvasHeight_))
    return;
  if (!client_) return;
  // The point's y grows downwards and the renderer's upwards: on a canvas 500 high, y 0 becomes
  // 499.
  const nxVector at = client_->GetRenderer()->ScreenToWorld(point.x, canvasHeight_ - 1 - point.y);
  insertionPoint.x = static_cast<float>(at.x);
  insertionPoint.y = static_cast<float>(at.y);
  insertionPoint.z = static_cast<float>(at.z);
  insertionPoint.set = true;
}

// ---------------------------------------------------------------------------------------------
// Message handlers

void apNetworkView::HandleNodeRenamed(nxBase* node) {
  ngNode* item = FindNodeItem(node);
  if (!item) return;
  UpdateItemName(node, item, true);
  // A group's name also stands on its bookmark, so the bar is laid out again.
  if (node->IsTrue("is_group")) {
    LayoutNetworkButtons();
    RequestRedraw();
  }
}

void apNetworkView::HandleEnableParamChanged(nxBase* node) {
  UpdateItemEnabled(node, FindNodeItem(node), true);
}

void apNetworkView::HandleEnableToggled(const apNodeEnableToggledData* data) {
  ngNode* item = data ? FindNodeItem(data->node) : nullptr;
  if (!item) return;
  // The new state comes with the message and is not read from the node, unlike in
  // HandleEnableParamChanged.
  item->SetEnabledState(data->enabled != 0);
  Redraw();
}

void apNetworkView::HandleNodeAdded(apAddNetworkNodeData* data) {
  // A view without a client leaves the data untouched, so firstView stays set for the next view
  // that can use it.
  if (!data || !data->node || !client_) return;
  nxBase* node = data->node;
  if (nxBase* anchor = data->reference) {
    if (data->placeNearReference) {
      // The view goes to the anchor's network when it shows another one, so the new node appears
      // where the user will look for it.
      if (anchor->Parent() != shownGroup_) {
        ShowNetwork(anchor->Parent(), anchor, true);
        Rebuild();
      }
      // Only the first view pushes the anchor: its move reaches every view.
      ngNode* item = FindNodeItem(anchor);
      if (data->firstView && item)
        MoveNodeItem(item, nxVector(-data->offsetX, -data->offsetY, -data->offsetZ), true);
    }
    // Read after the push above, so the offset counts from where the anchor stands by then.
    nxVector at;
    ReadVector(anchor, "gui_node_pos", at);
    node->SetParam("gui_node_pos",
                   nxVector(static_cast<int32_t>(at.x) + data->offsetX,
                            static_cast<int32_t>(at.y) + data->offsetY,
                            static_cast<int32_t>(at.z) + data->offsetZ),
                   nxWhoSystem, true);
    // Marks the node as placed; otherwise PlaceNodes would replace this position with the
    // insertion point or the pan.
    node->SetParam("gui_use_node_pos", static_cast<unsigned char>(1), nxWhoSystem, true);
  }
  PlaceNodes(node, nullptr, nullptr, nullptr, true, data->flagA != 0, data->flagB != 0,
             data->related, data->view);
  // The same data goes on to the other views, and with this cleared they do not push the anchor a
  // second time.
  data->firstView = 0;
}

void apNetworkView::HandleNodePositionChanged(const apNodePositionChangedData* data) {
  // The view that caused the change already has the item in place and skips its own message.
  if (!data || data->view == this) return;
  ngNode* item = FindNodeItem(data->node);
  if (!item) return;
  // Scoped to the copy: left alive across the redraw, GCC 12 at -O3 takes the copy for a use of a
  // dead local (-Wdangling-pointer), though the item keeps a copy and no pointer to it.
  if (nxVector at; ReadVector(data->node, "gui_node_pos", at)) item->SetPosition(at);
  Redraw();
}

void apNetworkView::HandleNodeSizeChanged(nxBase* node) {
  ngNode* item = FindNodeItem(node);
  if (!item) return;
  if (nxVector size; ReadVector(node, "gui_node_size", size)) item->SetSize(size);
  Redraw();
}

void apNetworkView::HandleNodeColourChanged(nxBase* node) {
  ngNode* item = FindNodeItem(node);
  if (!item) return;
  nxFCol colour;
  if (ReadItemColour(node, colour)) item->SetColour(colour);
  Redraw();
}

void apNetworkView::HandleLinkParamsChanged(const std::set<nxBase*>* nodes) {
  if (!nodes || nodes->empty()) return;
  // The old value is kept, because this can run between a begin and an end update message, and
  // drawing must then stay suspended afterwards.
  const bool suspended = updatesSuspended_;
  updatesSuspended_ = true;
  // Each call would draw on its own; while suspended they do not, and the one Redraw below covers
  // all the nodes.
  for (nxBase* node : *nodes) UpdateNodeItemInputs(node);
  updatesSuspended_ = suspended;
  Redraw();
}

void apNetworkView::HandleNodeMovedInChain(apNodeChainMoveData* data) {
  if (!data || data->flag) return;
  // The links come first, because moving an item also moves what feeds it and must follow the new
  // order of the chain.
  RebuildLinks(true);
  ngNode* b = FindNodeItem(data->node);
  ngNode* s = FindNodeItem(data->formerInput);
  ngNode* q = FindNodeItem(data->newInput);
  if (b && s) {
    // The positions are read before any move, since moving one item can carry the others along.
    const nxVector pb = b->GetPosition();
    const nxVector ps = s->GetPosition();
    // Each move carries what feeds the item, so each goes from where the item is by then.
    auto moveTo = [this](ngNode* item, const nxVector& at) {
      MoveNodeItem(item, at - item->GetPosition(), false);
    };
    if (q) {
      const nxVector pq = q->GetPosition();
      moveTo(s, pb);
      moveTo(b, pq);
      moveTo(q, ps);
    } else {
      // Without a new input, b goes as far beyond the old place of s as s was from b: with b at
      // (0, 0) and s at (0, 100), s aims for (0, 0) and b for (0, 200).
      moveTo(s, pb);
      moveTo(b, ps * 2.0 - pb);
    }
    // Only a view that shows the nodes takes the move: one showing another group would
    // otherwise keep the view that shows them from following.
    data->flag = 1;
  }
}

void apNetworkView::HandleMakeRoom(nxBase* node) {
  if (ngNode* item = FindNodeItem(node)) MoveNodeItem(item, nxVector(0, 120, 0), true);
}

void apNetworkView::HandleNodesPasted(const std::set<nxBase*>* nodes) {
  // Only the view the user works in selects what was pasted.
  LV2SecondaryWindowManager* windows = LV2SecondaryWindowManager::Instance();
  // With no client or no active view known, nothing is selected and the present selection stays.
  if (!nodes || !client_ || !windows || windows->GetActiveNetworkView() != this) return;
  client_->DeselectAll();
  std::set<ngNode*> items;
  for (nxBase* node : *nodes)
    if (ngNode* item = FindNodeItem(node)) items.insert(item);
  client_->SelectItems(items);
}

void apNetworkView::HandleClipInserted() {
  int32_t x = 0, y = 0, z = 0;
  // Gives items to the inserted nodes and sets the links again; items that exist are kept, and so
  // are the group's port lists.
  PlaceNodes(shownGroup_, &x, &y, &z, true, false, false, nullptr, nullptr);
}

void apNetworkView::HandlePreferencesChanged() {
  if (client_) {
    const LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
    client_->SetRendererDrawFlag(prefs.networkViewClipNodeTextFlag != 0);
    if (ngRenderer* renderer = client_->GetRenderer())
      renderer->SetTextAntialiased(prefs.networkViewTextAAFlag != 0);
  }
  Redraw();
}

// ---------------------------------------------------------------------------------------------
// Bar buttons

bool apNetworkView::PressNetworkButton(float x, float y) {
  ngBookmarkManager* bar = client_ ? client_->GetBookmarks() : nullptr;
  if (!bar) return false;
  ngItem* button = bar->ButtonAt(x, y);
  if (button) {
    button->OnPress();
    barButtonPressed_ = true;
  }
  // Null is stored as well when the press hits no button, so that the release cannot match an
  // earlier press.
  bar->SetPressedButton(button);
  return button != nullptr;
}

void apNetworkView::ClickNetworkButton(float x, float y) {
  ngBookmarkManager* bar = client_ ? client_->GetBookmarks() : nullptr;
  ngItem* pressed = bar ? bar->GetPressedButton() : nullptr;
  // A click needs the release on the pressed button. It has to be the last thing done here: the
  // click may show another network, which deletes the bar and the button.
  if (pressed && bar->ButtonAt(x, y) == pressed) pressed->OnClick();
}

// ---------------------------------------------------------------------------------------------
// Dispatch

void apNetworkView::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  // A case that returns has used up the message; one that breaks also passes it to the canvas
  // class below.
  const uint32_t id = message.GetMessageID();
  void* data = message.GetData();
  // The tracker sends mouse events from outside the normal path, so they go straight to the mouse
  // handlers and no further.
  if (sender == &mouseTracker_) {
    auto* event = static_cast<Orvane::OVMouseEvent*>(data);
    if (!event) return;
    if (id == Orvane::kOVTrackedMouseDownMessage) MouseDown(*event);
    if (id == Orvane::kOVTrackedMouseUpMessage) MouseUp(*event);
    if (id == Orvane::kOVTrackedMouseMovedMessage) MouseMoved(*event);
    return;
  }
  switch (id) {
    case Orvane::kOVActionMessage:
      if (sender == &closeButton_) {
        Close();
        return;
      }
      if (sender == &maximiseButton_) {
        ToggleMaximise();
        return;
      }
      break;
    case Orvane::kOVTimerFiredMessage:
      if (sender == &timer_) {
        HandleTimer();
        return;
      }
      break;
    case Orvane::kOVBoundsChangedMessage:
      // Only the view's own bounds count; the message goes on to the canvas class either way.
      if (sender == this) HandleResized();
      break;
    case kPreferencesChangedMessage:
      HandlePreferencesChanged();
      return;
    case kNetworkRedrawNowMessage:
      Redraw();
      return;
    case kNetworkRequestRedrawMessage:
      RequestRedraw();
      break;
    case kNetworkRebuildMessage:
      Rebuild();
      return;
    case kProjectNodeRenamedMessage:
      HandleNodeRenamed(static_cast<nxBase*>(data));
      return;
    case kNodeEnableParamChangedMessage:
      HandleEnableParamChanged(static_cast<nxBase*>(data));
      return;
    case kNodeEnableToggledMessage:
      HandleEnableToggled(static_cast<const apNodeEnableToggledData*>(data));
      return;
    case kNetworkNodeRemovedMessage: {
      auto* node = static_cast<nxBase*>(data);
      // The pointer only identifies the item; the node may be gone.
      if (node && (node == shownGroup_ || FindNodeItem(node)))
        RemoveNodeItem(node, FindNodeItem(node), true);
      return;
    }
    case kNetworkNodeAddedMessage:
      HandleNodeAdded(static_cast<apAddNetworkNodeData*>(data));
      return;
    case kNodeGuiPositionChangedMessage:
      HandleNodePositionChanged(static_cast<const apNodePositionChangedData*>(data));
      return;
    case kNodeGuiSizeChangedMessage:
      HandleNodeSizeChanged(static_cast<nxBase*>(data));
      return;
    case kNodeGuiColourChangedMessage:
      HandleNodeColourChanged(static_cast<nxBase*>(data));
      return;
    case kNetworkBeginUpdateMessage:
      // A plain flag and not a count, so one end message lifts the suspension however many begins
      // came before it.
      updatesSuspended_ = true;
      return;
    case kNetworkEndUpdateMessage:
      updatesSuspended_ = false;
      return;
    case kNetworkLinksDirtyMessage:
      linksDirty_ = true;
      return;
    case kNetworkLinksUpdateMessage:
      // The data is an optional bool that asks for drawing; null rebuilds the links without it.
      if (linksDirty_) RebuildLinks(data ? *static_cast<const bool*>(data) : false);
      return;
    case kNodeLinkParamChangedMessage:
      HandleLinkParamsChanged(static_cast<const std::set<nxBase*>*>(data));
      return;
    case kProjectAboutToOpenMessage:
      // The items point at nodes of the project about to be replaced. Until ShowNetwork makes a
      // new client, most of the handlers here find none and do nothing.
      ReleaseClient();
      return;
    case kNodeRemovedFromProjectMessage:
      // The removed node may have been a group with a bookmark, even in a network that is not
      // shown here.
      LayoutNetworkButtons();
      return;
    case kNodeMovedInChainMessage:
      HandleNodeMovedInChain(static_cast<apNodeChainMoveData*>(data));
      return;
    case kNetworkPlaceNewNodeMessage:
      HandleMakeRoom(static_cast<nxBase*>(data));
      return;
    case kNodesPastedMessage:
      HandleNodesPasted(static_cast<const std::set<nxBase*>*>(data));
      return;
    case kClipNodesInsertedMessage:
      HandleClipInserted();
      return;
    case kNetworkPrefsChangedMessage:
      if (client_ && client_->GetRenderer()) client_->GetRenderer()->ApplyPreferenceColours();
      Redraw();
      return;
    case kViewMaximiseChangedMessage:
      // Only the main view draws the maximise button, so the others need no new image.
      if (mainView_) UpdateMaximiseButton();
      return;
    default:
      break;
  }
  OVOpenGLCanvas::ReceiveAMessage(sender, message);
}
