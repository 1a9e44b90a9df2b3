// The paint manager: its node registry, the panes' painting sessions, their input, the paint
// menu and the dabs of a stroke.
#include "lvlib/preview/paint_manager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/builtinnodes/camera_node.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/preview/painted_shader.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/node_messages.h"
#include "nxlib/render/view.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/utilities.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"
#include "orvane/windows/window.h"

namespace {

// Both actions paint alike, but the handlers return the number that matched, so a caller can still
// tell them apart.
bool IsBrushStroke(int32_t action) {
  return action == LV2PaintManager::kBrushStrokeAction ||
         action == LV2PaintManager::kBrushStrokeAction2;
}

// The code and number set here come back in HandleAction, which checks the code and then switches
// on the number.
Orvane::OVMenuItem CommandItem(const std::string& text, uint32_t number, bool checked = false) {
  Orvane::OVMenuItem item;
  item.SetText(text);
  item.SetCommand(Orvane::OVCommand(LV2PaintManager::kCommandCode, number));
  item.SetChecked(checked);
  return item;
}

}  // namespace

LV2PaintManager::LV2PaintManager() {
  // The hooks are plain function pointers, so they take static members, which reach the manager
  // through Instance().
  nxPaintManagerRegisterNodeCallback = &LV2PaintManager::RegisterNodeHook;
  nxPaintManagerUnregisterNodeCallback = &LV2PaintManager::UnregisterNodeHook;
  LV2Core* core = LV2Core::Instance();
  core->ListenTo(this);
  ListenTo(
      core, kMeasureToolActivatedMessage,
      Orvane::OVMessageRouter<LV2PaintManager>(this, &LV2PaintManager::HandleMeasureToolActivated));
}

LV2PaintManager::~LV2PaintManager() {
  // A hook is cleared only while it still points here, so one installed by somebody else in the
  // meantime survives. Left in place, ours would send later nodes to a manager that is gone.
  if (nxPaintManagerRegisterNodeCallback == &LV2PaintManager::RegisterNodeHook)
    nxPaintManagerRegisterNodeCallback = nullptr;
  if (nxPaintManagerUnregisterNodeCallback == &LV2PaintManager::UnregisterNodeHook)
    nxPaintManagerUnregisterNodeCallback = nullptr;
}

// ---------------------------------------------------------------- registry

void LV2PaintManager::RegisterNodeHook(nxBase* node, LV2PaintManagerCallbacks& callbacks) {
  const LV2PaintManagerCallbacks copy = callbacks;
  Instance()->RegisterNode(node, copy);
}

void LV2PaintManager::UnregisterNodeHook(nxBase* node) { Instance()->UnregisterNode(node); }

// Registering again swaps the callbacks without a second ListenTo, which keeps one subscription
// per node to match the single StopListeningTo in UnregisterNode. Sessions already open go on with
// the copy they took at their start.
void LV2PaintManager::RegisterNode(nxBase* node, const LV2PaintManagerCallbacks& callbacks) {
  if (node == nullptr) return;
  auto found = registry_.find(node);
  if (found != registry_.end()) {
    found->second = callbacks;
    return;
  }
  registry_.emplace(node, callbacks);
  ListenTo(node, kNxNodeDestroyedMessage,
           Orvane::OVMessageRouter<LV2PaintManager>(this, &LV2PaintManager::HandleNodeDestroyed));
}

void LV2PaintManager::UnregisterNode(nxBase* node) {
  if (node == nullptr) return;
  if (registry_.erase(node) != 0) StopListeningTo(node);
  // The node may be half destroyed already: its sessions end without a word to it.
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    if (it->second.node != node) {
      ++it;
      continue;
    }
    StopListeningTo(it->second.paneMessenger);
    it = sessions_.erase(it);
  }
}

bool LV2PaintManager::IsRegistered(const nxBase* node) const {
  // The cast only satisfies the map's key type; the node itself is not touched.
  return registry_.count(const_cast<nxBase*>(node)) != 0;
}

void LV2PaintManager::HandleNodeDestroyed(Orvane::OVMessenger* sender, Orvane::OVMessage&) {
  // The node is being destroyed: found by its messenger address, never cast back.
  for (auto& entry : registry_) {
    if (static_cast<Orvane::OVMessenger*>(entry.first) == sender) {
      // This erases the element that entry refers to, so the loop must not go on afterwards.
      UnregisterNode(entry.first);
      return;
    }
  }
}

// ---------------------------------------------------------------- sessions

bool LV2PaintManager::IsPaintingIn(const void* pane) const {
  if (pane == nullptr) return false;
  for (const auto& entry : sessions_)
    if (static_cast<const void*>(entry.first) == pane) return true;
  return false;
}

// The result points into the session map. It stays valid while other sessions come and go, but not
// once this one ends, so look it up again after any call that may reach the node.
const LV2PaintSession* LV2PaintManager::GetSession(apSeeView* pane) const {
  if (pane == nullptr) return nullptr;
  auto found = sessions_.find(pane);
  return found == sessions_.end() ? nullptr : &found->second;
}

nxBase* LV2PaintManager::FindPaintSession(apSeeView* pane) const {
  const LV2PaintSession* session = GetSession(pane);
  return session ? session->node : nullptr;
}

void LV2PaintManager::StartPainting(apSeeView* pane, nxBase* node) {
  // Without a pane there is nothing to paint in, nor a preview to refresh.
  if (pane == nullptr) return;
  // The old session ends even when the new node turns out to be null or unregistered; the pane is
  // then left without one.
  if (IsPaintingIn(pane)) StopPainting(pane);
  auto registered = node ? registry_.find(node) : registry_.end();
  if (registered != registry_.end()) {
    LV2PaintSession session;
    session.node = node;
    session.callbacks = registered->second;
    session.newStroke = true;
    session.paneMessenger = pane;
    // Stored before the node is told, because Notify finds the callbacks through this map.
    sessions_[pane] = session;
    ListenTo(pane, Orvane::kOVControlDestroyedMessage,
             Orvane::OVMessageRouter<LV2PaintManager>(this, &LV2PaintManager::HandlePaneDestroyed));
    Notify(pane, kPaintSessionStarted);
    LV2SendMessageToCore(this, kPaintToolActivatedMessage, pane);
  }
  // Whatever happened, the canvas shows the paint of the pane's session now.
  pane->RefreshPaintPreview();
}

void LV2PaintManager::StopPainting(apSeeView* pane) {
  if (!IsPaintingIn(pane)) return;
  // The node is told first, since Notify needs the session. Its answer may already have ended the
  // session; erasing by key then does nothing.
  Notify(pane, kPaintSessionEnded);
  sessions_.erase(pane);
  StopListeningTo(pane);
  pane->RequestRedraw();
}

void LV2PaintManager::HandlePaneDestroyed(Orvane::OVMessenger* sender, Orvane::OVMessage&) {
  for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
    // Matched by the messenger pointer stored at the start, as converting the pane's own pointer
    // to its base is no longer allowed at this stage.
    if (it->second.paneMessenger != sender) continue;
    // The callbacks are copied because erasing destroys them. Unlike in StopPainting, the session
    // is gone before the node hears of it, so an answer that asks about this pane finds no session
    // and leaves the dying pane alone.
    const LV2PaintManagerCallbacks callbacks = it->second.callbacks;
    sessions_.erase(it);
    if (callbacks.notify) callbacks.notify(kPaintSessionEnded);
    StopListeningTo(sender);
    return;
  }
}

void LV2PaintManager::HandleMeasureToolActivated(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  // The message carries the pane as its data; null is fine, since StopPainting returns when there
  // is no session.
  StopPainting(static_cast<apSeeView*>(message.GetData()));
}

void LV2PaintManager::Notify(apSeeView* pane, LV2PaintManagerNotification notification) {
  const LV2PaintSession* session = GetSession(pane);
  if (session == nullptr || !session->callbacks.notify) return;
  // A copy: the node's answer may end the session.
  const auto notify = session->callbacks.notify;
  notify(notification);
}

// When this returns false for want of a session or function, the answer is left as it was. Callers
// therefore set a default beforehand, as AskPaintMode does with 1.
bool LV2PaintManager::Query(apSeeView* pane, LV2PaintManagerQueryType type, void* answer) {
  const LV2PaintSession* session = GetSession(pane);
  if (session == nullptr || answer == nullptr || !session->callbacks.query) return false;
  const auto query = session->callbacks.query;
  return query(type, answer);
}

unsigned char LV2PaintManager::AskPaintMode(apSeeView* pane) {
  unsigned char mode = 1;
  Query(pane, kPaintQueryPaintMode, &mode);
  return mode;
}

// ---------------------------------------------------------------- input

int32_t LV2PaintManager::PaintAction(const Orvane::OVMouseEvent& event) const {
  return LV2InputBindingManager::Instance()->ActionForMouseEvent(kLV2PaintModeDomain, event);
}

// A press on a brush action first tells the node its own mode again, 0 as erase and anything else
// as paint, and then begins the stroke. Other actions are left unconsumed.
int32_t LV2PaintManager::HandleMouseDown(apSeeView* pane, Orvane::OVMouseEvent& event) {
  if (!IsPaintingIn(pane)) return 0;
  const unsigned char mode = AskPaintMode(pane);
  const int32_t action = PaintAction(event);
  if (!IsBrushStroke(action)) return 0;
  Notify(pane, mode == 0 ? kPaintModeErase : kPaintModePaint);
  Notify(pane, kPaintStrokeBegin);
  // Looked up afresh because either notification may have ended the session. The flag makes the
  // next UpdateBrush place a single dab instead of drawing a line from where the previous stroke
  // ended.
  if (auto found = sessions_.find(pane); found != sessions_.end()) found->second.newStroke = true;
  return action;
}

// Places no dabs itself; it only claims the event for the brush. The dabs come from UpdateBrush.
int32_t LV2PaintManager::HandleMouseMoved(apSeeView* pane, Orvane::OVMouseEvent& event) {
  if (!IsPaintingIn(pane)) return 0;
  const int32_t action = PaintAction(event);
  return IsBrushStroke(action) ? action : 0;
}

int32_t LV2PaintManager::HandleMouseUp(apSeeView* pane, Orvane::OVMouseEvent& event) {
  if (!IsPaintingIn(pane)) return 0;
  const int32_t action = PaintAction(event);
  if (IsBrushStroke(action)) {
    Notify(pane, kPaintStrokeEnd);
    LV2SendMessageToCore(this, kRestartPreviewsMessage, nullptr);
    if (auto found = sessions_.find(pane); found != sessions_.end()) found->second.newStroke = true;
    return action;
  }
  // The toggle acts on release: HandleMouseDown returns 0 for this action, so one click toggles
  // once.
  if (action == kToggleStrokeTypeAction) {
    Notify(pane, kPaintModeToggle);
    return action;
  }
  return 0;
}

int32_t LV2PaintManager::HandleMouseWheel(apSeeView* pane, Orvane::OVMouseEvent& event) {
  if (!IsPaintingIn(pane)) return 0;
  const int32_t action = PaintAction(event);
  if (action != kIncreaseBrushSizeAction && action != kDecreaseBrushSizeAction) return 0;
  Notify(pane, action == kIncreaseBrushSizeAction ? kPaintBrushGrow : kPaintBrushShrink);
  pane->RequestRedraw();
  return action;
}

int32_t LV2PaintManager::HandleKeyEvent(apSeeView* pane, Orvane::OVKeyEvent& event) {
  if (!IsPaintingIn(pane)) return 0;
  const int32_t action =
      LV2InputBindingManager::Instance()->ActionForKeyEvent(kLV2PaintModeDomain, event);
  // Cases that break go on to the redraw below, while the toggle returns at once. The redraw uses
  // the pane and not the session, so it also works after StopPainting.
  switch (action) {
    case kToggleStrokeTypeAction:
      Notify(pane, kPaintModeToggle);
      return action;
    case kStopEditingAction:
      StopPainting(pane);
      break;
    case kIncreaseBrushSizeAction:
      Notify(pane, kPaintBrushGrow);
      break;
    case kDecreaseBrushSizeAction:
      Notify(pane, kPaintBrushShrink);
      break;
    default:
      return 0;
  }
  pane->RequestRedraw();
  return action;
}

// ---------------------------------------------------------------- dabs

bool LV2PaintManager::IsVisible(const nxVector& position) const {
  // The view is set only during UpdateBrush, so a dab attempted at any other time counts as
  // invisible and is not placed.
  if (currentView_ == nullptr) return false;
  nxVector viewPosition, screen;
  currentView_->WPos2SPos(&position, &viewPosition, &screen, 1);
  return currentView_->Visibility(screen, nxVector(0.0, 0.0, 0.0));
}

bool LV2PaintManager::Dab(nxBase* node, const nxVector& position, double radius) {
  auto* shader = dynamic_cast<PaintedShader*>(node);
  if (shader == nullptr || !IsVisible(position)) return false;
  shader->AddBlob(position, radius);
  return true;
}

int LV2PaintManager::PaintAlongSegment(nxBase* node, const nxVector& last, double lastRadius,
                                       const nxVector& next, double nextRadius) {
  const double largest = lastRadius >= nextRadius ? lastRadius : nextRadius;
  const double spacing = 0.2 * 2.0 * largest;
  int n = 0;
  // Two zero radii give a spacing of zero; skipping the division leaves just the end dab.
  if (spacing != 0.0) {
    // Kept as a double until it has been compared with the limit, because converting a value too
    // large for int is undefined. At the limit of 500 there are 499 dabs between the ends plus the
    // end dab, set wider apart than the usual spacing.
    const double steps = std::floor((next - last).Length() / spacing);
    // Negative radii or a non-finite length give no dabs between the ends.
    if (steps >= static_cast<double>(kMaxSegmentDabs))
      n = kMaxSegmentDabs;
    else if (steps >= 0.0)
      n = static_cast<int>(steps);
  }
  if (n >= 2) {
    const nxVector step = (next - last) / n;
    const double radiusStep = (nextRadius - lastRadius) / n;
    const double lower = std::min(lastRadius, nextRadius);
    const double upper = std::max(lastRadius, nextRadius);
    for (int k = 1; k < n; ++k) {
      // The clamp keeps rounding from pushing a radius beyond either end. It requires ordered
      // bounds, hence the min and max above, since the brush may shrink along the way.
      const double radius = std::clamp(lastRadius + (k - 1) * radiusStep, lower, upper);
      Dab(node, last + step * k, radius);
    }
  }
  // The end dab alone decides the result; dabs in between that were not visible are passed over
  // silently.
  return Dab(node, next, nextRadius) ? 0 : 1;
}

int LV2PaintManager::UpdateBrush(apSeeView* pane, const nxVector& position, double& radius) {
  const LV2PaintSession* session = GetSession(pane);
  if (session == nullptr || dynamic_cast<PaintedShader*>(session->node) == nullptr) return 1;
  apSeeViewGLWidget* canvas = pane->GetCanvas();
  // A missing canvas gives a null pointer, which the cast passes through, so no canvas, no camera
  // and no view all end in the same return of 1.
  auto* camera = dynamic_cast<apCameraNode*>(canvas ? canvas->GetViewedNode() : nullptr);
  nxView* view = camera ? camera->View() : nullptr;
  if (view == nullptr) return 1;

  currentView_ = view;
  const double brushRadius = radius;
  int result = 1;
  if (session->newStroke)
    result = Dab(session->node, position, brushRadius) ? 0 : 1;
  else
    result = PaintAlongSegment(session->node, session->lastPosition, session->lastRadius, position,
                               brushRadius);
  currentView_ = nullptr;
  // Looked up again: painting tells the node's parent, whose listeners may end the session.
  if (auto found = sessions_.find(pane); found != sessions_.end()) {
    found->second.newStroke = false;
    // The position advances even when the dab was not placed. A stroke that passes through a
    // hidden stretch thus continues from where the brush really was, not from its last visible
    // dab.
    found->second.lastPosition = position;
    found->second.lastRadius = brushRadius;
  }
  return result;
}

// ---------------------------------------------------------------- the paint menu

void LV2PaintManager::HandleAction(apSeeView* pane, const Orvane::OVCommand& command) {
  const Orvane::OVSignature& signature = command.GetSignature();
  // The numbers mean something only together with this code, so commands of other menus are
  // ignored.
  if (signature.code != kCommandCode) return;
  const unsigned char mode = AskPaintMode(pane);
  const uint32_t number = signature.number;
  switch (number) {
    case kPaintModeCommand:
      // The node is told only when the mode really changes; choosing the item that is already
      // checked does nothing.
      if (mode == 0) Notify(pane, kPaintModePaint);
      return;
    case kEraserModeCommand:
      if (mode == 1) Notify(pane, kPaintModeErase);
      return;
    case kStopPaintingCommand:
      StopPainting(pane);
      return;
    case kOpenPaintedNodeCommand:
      OpenPaintedNodeParamView(pane);
      return;
    case kCreateAndPaintCommand:
      CreateAndPaintNewShader(pane);
      return;
    default:
      break;
  }
  // Smaller numbers must be turned away here, as the unsigned subtraction below would wrap around.
  // Number 1002 gives index 2, the third node in the registry's order.
  if (number < kStartPaintingFirstCommand) return;
  const uint32_t index = number - kStartPaintingFirstCommand;
  if (index >= registry_.size()) return;
  StartPainting(pane, std::next(registry_.begin(), index)->first);
}

void LV2PaintManager::AddContextMenuItems(apSeeView* pane, Orvane::OVMenu* menu) {
  if (menu == nullptr) return;
  // Emptied first, so the same menu object can be filled again without piling up items.
  menu->DeleteAllMenuItems();
  if (IsPaintingIn(pane))
    AddSessionMenuItems(pane, *menu);
  else
    AddStartMenuItems(*menu);
}

void LV2PaintManager::AddSessionMenuItems(apSeeView* pane, Orvane::OVMenu& menu) {
  // The check marks come from the same byte that HandleAction compares, so the checked item is the
  // one that has no effect when chosen.
  const unsigned char mode = AskPaintMode(pane);
  menu.AppendAMenuItem(CommandItem("Paint mode", kPaintModeCommand, mode == 1));
  menu.AppendAMenuItem(CommandItem("Eraser mode", kEraserModeCommand, mode == 0));
  menu.AppendASeparator();
  nxBase* node = FindPaintSession(pane);
  menu.AppendAMenuItem(CommandItem(
      node ? std::string("Stop painting ") + node->Name().Str() : "Stop painting shader",
      kStopPaintingCommand));
  if (node)
    menu.AppendAMenuItem(CommandItem(std::string("Open ") + node->Name().Str() + " parameter view",
                                     kOpenPaintedNodeCommand));
}

void LV2PaintManager::AddStartMenuItems(Orvane::OVMenu& menu) {
  auto nodes = std::make_shared<Orvane::OVMenu>();
  // Numbers follow the registry's iteration order, which HandleAction retraces with std::next;
  // both must walk the same map in the same way.
  uint32_t position = 0;
  for (const auto& entry : registry_)
    nodes->AppendAMenuItem(
        CommandItem(entry.first->Name().Str(), kStartPaintingFirstCommand + position++));
  // The separator appears only below at least one node. The item for a new shader is always added,
  // so the submenu is never empty.
  if (nodes->CountMenuItems() > 0) nodes->AppendASeparator();
  nodes->AppendAMenuItem(CommandItem("Create and paint new shader", kCreateAndPaintCommand));
  Orvane::OVMenuItem opener;
  opener.SetText("Start painting shader");
  opener.SetSubMenu(nodes);
  menu.AppendAMenuItem(opener);
}

void LV2PaintManager::OpenPaintedNodeParamView(apSeeView* pane) {
  apApplicationWindow* window = LV2Core::Instance()->GetApplicationWindow();
  // No application window is answered with a beep, a pane without a session with silence.
  if (window == nullptr) {
    Orvane::OVBeep();
    return;
  }
  nxBase* node = FindPaintSession(pane);
  if (node == nullptr) return;
  window->OpenParamView(node, true, pane->GetOwningWindow());
}

void LV2PaintManager::CreateAndPaintNewShader(apSeeView* pane) {
  apApplicationWindow* window = LV2Core::Instance()->GetApplicationWindow();
  apProject* parent = window ? window->GetProject() : nullptr;
  if (parent == nullptr) {
    Orvane::OVBeep();
    return;
  }
  // The earlier state is remembered and put back instead of simply switching updates on, so a
  // suspension begun by a caller outlasts this method. The early return has to restore it as well.
  const bool suspended = window->AreProjectViewUpdatesSuspended();
  window->SetProjectViewUpdatesSuspended(true);
  nxBase* child = parent->CreateChild(nxString(kNewShaderClass));
  if (child == nullptr) {
    window->SetProjectViewUpdatesSuspended(suspended);
    return;
  }
  child->UserCreate(1);
  window->SetProjectViewUpdatesSuspended(suspended);
  // Updates were suspended while the child was made, so its item is added to the project view
  // explicitly.
  window->AddProjectViewItem(child);

  apNetworkNodeAddedRecord record;
  record.view = nullptr;
  record.firstView = 1;
  record.node = child;
  record.flagA = 1;
  record.flagB = 0;
  record.related = nullptr;
  record.reference = nullptr;
  record.placeNearReference = 1;
  record.offsetX = 0;
  record.offsetY = -120;
  record.offsetZ = 0;
  // The message travels as the data of a second one. It and the record are locals, so a listener
  // must not keep either pointer after the call.
  Orvane::OVMessage added(kNetworkNodeAddedMessage, &record);
  SendAMessage(kRebroadcastMessage, &added);

  window->OpenParamView(child, true, pane ? pane->GetOwningWindow() : nullptr);
  // Opens a session only if the child has registered its callbacks by now; otherwise just the
  // pane's preview is refreshed. Without a pane the shader is still created and its parameter view
  // opened, but no painting starts.
  StartPainting(pane, child);
  window->SetProjectViewUpdatesSuspended(suspended);
}
