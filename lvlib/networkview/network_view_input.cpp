// The network view's pointer, wheel, key and drop input: overlay buttons first, then the bookmark
// bar's buttons, then the engine, and the view's own actions.
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/ng_bookmark_manager.h"
#include "lvlib/networkview/ng_item.h"
#include "lvlib/networkview/ng_node.h"
#include "lvlib/networkview/node_chooser_class_tree.h"
#include "nxlib/nodes/base.h"
#include "orvane/core/event.h"
#include "orvane/core/event_manager.h"
#include "orvane/graphics/point.h"
#include "orvane/input/drag_drop_event.h"

namespace {
// Actions of the network view's binding domain that the view itself acts on.
enum : uint32_t {
  // These numbers share one range with the engine's kNg actions: both come out of the binding
  // manager and are compared with the same inputAction_, so the two sets must not overlap.
  kContextClickAction = 18,     // networkViewContextClickKey
  kAutofitAction = 23,          // networkViewAutofitKey
  kEnableToggleAction = 24,     // networkViewNodeEnableToggleKey
  kDeleteAction = 25,           // networkViewNodeDeleteKey
  kQuickPaletteAction = 32,     // networkViewNodePaletteQuickInsert
  kQuickFavouritesAction = 33,  // networkViewNodePaletteQuickInsertFavourites
};
// One bit for each key, so they combine: a value of 5 means shift and control are held.
constexpr uint32_t kShiftBit = 1;
constexpr uint32_t kAltBit = 2;
constexpr uint32_t kControlBit = 4;
constexpr float kAutofitSpeed = 0.3f;
constexpr float kAutofitMaxZoom = 1.0f;
constexpr int kDroppedPlacementOffsetY = -120;

// Tests an inclusive range, so it relies on the engine numbering its drag states without a gap
// from the selection rectangle to the resize.
bool IsEngineDragState(uint32_t action) {
  return action >= kNgActionSelectRectangle && action <= kNgActionResize;
}

uint32_t MouseAction(const Orvane::OVMouseEvent& event) {
  return static_cast<uint32_t>(
      LV2InputBindingManager::Instance()->ActionForMouseEvent(kLV2NetworkViewDomain, event));
}
}  // namespace

// All three flags are set anew from the event, so a key released since the last event is cleared
// as well.
void apNetworkView::RecordModifiers(uint32_t modifiers) {
  shift_ = (modifiers & kShiftBit) != 0;
  alt_ = (modifiers & kAltBit) != 0;
  control_ = (modifiers & kControlBit) != 0;
}

// The y coordinate is kept as the event has it, counted from the top. The engine counts from the
// bottom, so users of pointerY_ pass it through FlipY.
void apNetworkView::RecordPointer(const Orvane::OVMouseEvent& event) {
  pointerX_ = event.localPosition.x;
  pointerY_ = event.localPosition.y;
}

// Null while the view has no client, which callers have to check.
ngBookmarkManager* apNetworkView::GetBar() const {
  return client_ ? client_->GetBookmarks() : nullptr;
}

void apNetworkView::MouseDown(Orvane::OVMouseEvent& event) {
  // The client hears of the press even if an overlay button takes it below.
  if (client_) client_->OnMousePressed(&event);
  // The overlay buttons take the press before anything under them.
  for (LV2OGLButton* button : {&closeButton_, mainView_ ? &maximiseButton_ : nullptr}) {
    // The maximise slot is null in any view but the main one, hence the check before the call.
    if (button && button->HandleMouseDown(&event, kLV2NetworkViewDomain)) {
      // Until MouseUp clears this flag, MouseMoved keeps drags away from the engine.
      glButtonPressed_ = true;
      mouseTracker_.StartTracking(this);
      return;
    }
  }
  inputAction_ = static_cast<int32_t>(MouseAction(event));
  RecordPointer(event);
  RecordModifiers(event.modifiers);
  const float x = static_cast<float>(pointerX_);
  const float y = static_cast<float>(FlipY(pointerY_));
  // A default click goes to the bookmark bar first; when a button takes it, the engine is not told
  // of the press at all.
  if (static_cast<uint32_t>(inputAction_) == kNgDefaultClickAction && PressNetworkButton(x, y)) {
    // Bar buttons follow the pointer themselves; the view does not track a press on them.
    Redraw();
    return;
  }
  // The engine takes the action by reference and may turn it into another state, so it works on a
  // copy that is written back. MouseMoved does the same, and MouseUp reads the stored state to
  // learn what kind of drag is ending.
  uint32_t action = static_cast<uint32_t>(inputAction_);
  if (client_) client_->MousePressed(action, &event, x, y);
  inputAction_ = static_cast<int32_t>(action);
  Redraw();
  if (action != kContextClickAction) mouseTracker_.StartTracking(this);
}

void apNetworkView::MouseMoved(Orvane::OVMouseEvent& event) {
  bool answered = false;
  if (mainView_) answered = maximiseButton_.HandleMouseMove(&event, kLV2NetworkViewDomain);
  // The call stands left of the || on purpose: the other way round, an answer from the maximise
  // button would skip it and the close button would miss the move.
  answered = closeButton_.HandleMouseMove(&event, kLV2NetworkViewDomain) || answered;
  if (answered || glButtonPressed_ || barButtonPressed_) {
    ngBookmarkManager* bar = GetBar();
    if (barButtonPressed_ && bar && bar->GetPressedButton()) {
      ngItem* pressed = bar->GetPressedButton();
      // The pressed button is lit only while the pointer is over that same button, not over a
      // neighbour.
      const bool over = bar->ButtonAt(static_cast<float>(event.localPosition.x),
                                      static_cast<float>(FlipY(event.localPosition.y))) == pressed;
      pressed->highlighted = over ? 1 : 0;
    }
  } else {
    inputAction_ = static_cast<int32_t>(MouseAction(event));
    RecordModifiers(event.modifiers);
    RecordPointer(event);
    // Links are brought up to date before the engine works on the drag, so it does not act on
    // stale ones.
    if (linksDirty_) RebuildLinks(true);
    uint32_t action = static_cast<uint32_t>(inputAction_);
    if (client_) client_->MouseDragged(action, &event, pointerX_, FlipY(pointerY_));
    inputAction_ = static_cast<int32_t>(action);
  }
  Redraw();
}

void apNetworkView::MouseUp(Orvane::OVMouseEvent& event) {
  // The overlay buttons hear of every release, wherever it falls, so that a press they took can
  // end.
  if (mainView_) maximiseButton_.HandleMouseUp(&event, kLV2NetworkViewDomain);
  closeButton_.HandleMouseUp(&event, kLV2NetworkViewDomain);
  glButtonPressed_ = false;
  barButtonPressed_ = false;
  // Must be read before the next line overwrites it; it tells below whether a drag has just ended.
  const uint32_t previous = static_cast<uint32_t>(inputAction_);
  inputAction_ = static_cast<int32_t>(MouseAction(event));
  RecordPointer(event);
  RecordModifiers(event.modifiers);
  const uint32_t released = static_cast<uint32_t>(inputAction_);
  // The engine gets its own copy here, so whatever it writes cannot change which of the view's
  // actions run afterwards.
  uint32_t action = released;
  if (client_) client_->MouseReleased(action, &event, pointerX_, FlipY(pointerY_));
  Redraw();
  if (released == kAutofitAction) FrameAllNodes(kAutofitSpeed, kAutofitMaxZoom);
  if (released == kDeleteAction) DeleteSelected(kDeleteKindDelete);
  if (released == kEnableToggleAction) ToggleEnableSelected();
  // Letting go after a selection rectangle, a move or a resize is the end of a drag, not a click,
  // so it neither triggers a bar button nor opens a menu.
  if (!IsEngineDragState(previous)) {
    if (released == kNgDefaultClickAction)
      ClickNetworkButton(static_cast<float>(pointerX_), static_cast<float>(FlipY(pointerY_)));
    else if (released == kContextClickAction)
      ContextClick();
  }
  // Only a real move or resize changes the document; a plain click does not.
  if ((previous == kNgActionMoveItems || previous == kNgActionResize) && project_)
    project_->SetIsModified(1);
  // Cleared last, so that ClickNetworkButton above still finds the button that was pressed.
  if (ngBookmarkManager* bar = GetBar()) bar->SetPressedButton(nullptr);
}

void apNetworkView::MouseDoubleClicked(Orvane::OVMouseEvent& event) {
  if (client_) client_->OnMousePressed(&event);
  RecordPointer(event);
  inputAction_ = static_cast<int32_t>(MouseAction(event));
  OpenAtPointer();
}

void apNetworkView::OpenAtPointer() {
  // The bar is laid out first so that ButtonAt tests the buttons where they belong now.
  LayoutNetworkButtons();
  const double x = pointerX_;
  const double y = FlipY(pointerY_);
  ngBookmarkManager* bar = GetBar();
  // A double click on a bar button must not open the node lying beneath it.
  if (bar && bar->ButtonAt(static_cast<float>(x), static_cast<float>(y))) return;
  if (!client_) return;
  const nxVector p = client_->GetRenderer()->ScreenToWorld(x, y);
  ngNode* item = client_->FindItemAt(nx2Vector(p.x, p.y));
  nxBase* node = apNodeClient::NodeOf(item);
  if (!node) return;
  // The item is touched only after its node is known to exist. A node without children is not
  // entered; it opens its parameters even when the click is in that corner.
  if (node->NumChildren() > 0 && item->IsOverNetworkButton(p.x, p.y)) {
    ShowNetwork(node, nullptr, false);
    return;
  }
  if (auto* appWindow = dynamic_cast<apApplicationWindow*>(window_))
    appWindow->OpenParamView(node, true, window_);
}

void apNetworkView::MouseWheelMoved(Orvane::OVMouseEvent& event) {
  const uint32_t action = MouseAction(event);
  inputAction_ = static_cast<int32_t>(action);
  // The action is stored before this test, so a wheel turn bound to something else still replaces
  // inputAction_.
  if (action != kNgZoomInAction && action != kNgZoomOutAction) return;
  RecordPointer(event);
  int steps = static_cast<int>(event.wheelDelta);
  // The binding gives the direction and the delta gives the amount: a delta of 2 becomes 2 steps
  // for zoom in and -2 for zoom out.
  if (action == kNgZoomOutAction) steps = -steps;
  if (client_) client_->ZoomAt(action, steps, pointerX_, FlipY(pointerY_));
}

// Returns whether the key is bound to something the view does, so that an unhandled key can go
// elsewhere.
bool apNetworkView::KeyDown(Orvane::OVKeyEvent& event) {
  RecordModifiers(event.modifiers);
  const auto action = static_cast<uint32_t>(
      LV2InputBindingManager::Instance()->ActionForKeyEvent(kLV2NetworkViewDomain, event));
  bool handled = true;
  switch (action) {
    case kAutofitAction:
      FrameAllNodes(kAutofitSpeed, kAutofitMaxZoom);
      // Leaves without the Redraw at the end, as the palette case does.
      return true;
    case kEnableToggleAction:
      ToggleEnableSelected();
      break;
    case kQuickPaletteAction:
    case kQuickFavouritesAction: {
      const unsigned char favourites = action == kQuickFavouritesAction ? 1 : 0;
      LV2Core::Instance()->OpenNodeChooserForQuickInsertion(
          window_, this, Orvane::OVEventManager::Instance()->GetGlobalMousePosition(), favourites);
      return true;
    }
    case kDeleteAction:
      DeleteSelected(kDeleteKindDelete);
      break;
    case kNgZoomInAction:
    case kNgZoomOutAction:
      // Keys zoom about the middle of the canvas, not the pointer. The y value is already flipped:
      // with a height of 101 it is 101 - 50 - 1 = 50.
      if (client_)
        client_->ZoomAt(action, action == kNgZoomInAction ? 1 : -1, canvasWidth_ / 2,
                        canvasHeight_ - canvasHeight_ / 2 - 1);
      break;
    case kContextClickAction: {
      // A key event brings no position, so the mouse is asked for its own and converted to the
      // canvas. Outside the canvas no menu opens.
      const Orvane::OVPoint at = Orvane::OVPointGlobalToLocal(
          this, Orvane::OVEventManager::Instance()->GetGlobalMousePosition());
      if (at.x >= 0 && at.x <= canvasWidth_ && at.y >= 0 && at.y <= canvasHeight_)
        ContextClickAt(at.x, at.y);
      break;
    }
    default:
      handled = false;
      break;
  }
  Redraw();
  return handled;
}

void apNetworkView::DragEntered(Orvane::OVDragDropEvent& event) {
  // The base class runs first, so the acceptance set below is not overwritten by it.
  OVOpenGLCanvas::DragEntered(event);
  if (AcceptsDrag(event)) {
    event.accept = true;
    ShowDragHighlight();
  }
}

void apNetworkView::DragWithin(Orvane::OVDragDropEvent& event) {
  OVOpenGLCanvas::DragWithin(event);
  if (AcceptsDrag(event)) event.accept = true;
}

bool apNetworkView::AcceptsDrag(Orvane::OVDragDropEvent& event) {
  Orvane::OVDragObject& drag = event.drag;
  // The size is compared before the copy below, which writes into a variable of exactly four
  // bytes.
  if (drag.DoYouHaveThisType(kLibraryItemDragType) &&
      drag.GetDataSize(kLibraryItemDragType) == sizeof(uint32_t)) {
    // A content-library item is read, but the view has nothing to do with it.
    uint32_t identifier = 0;
    drag.CopyData(kLibraryItemDragType, &identifier);
    return false;
  }
  return drag.DoYouHaveThisType(kPaletteEntryDragType);
}

void apNetworkView::DragDropped(Orvane::OVDragDropEvent& event) {
  OVOpenGLCanvas::DragDropped(event);
  Orvane::OVDragObject& drag = event.drag;
  if (!drag.DoYouHaveThisType(kPaletteEntryDragType)) return;
  const uint32_t size = drag.GetDataSize(kPaletteEntryDragType);
  if (size == 0) return;
  // One byte more than the data, filled with zeros, so the text is terminated even when the drag
  // supplies no terminator.
  std::vector<char> bytes(size + 1, '\0');
  if (!drag.CopyData(kPaletteEntryDragType, bytes.data())) return;
  // The entry is text up to its first terminator, whatever the drag claims for its length.
  const nxString entry(std::string(bytes.data()).c_str());
  auto* project = shownGroup_ ? dynamic_cast<apProject*>(shownGroup_->Root()) : nullptr;
  // Every early return comes before the insertion point is set, so none of them can leave it
  // behind.
  if (!project || !client_) return;
  SetInsertionPoint(nx2Vector(event.dropLocation.x, event.dropLocation.y), false);
  std::vector<nxBase*> made;
  LV2NodeChooserClassTree* palette = LV2NodeChooserClassTree::Instance();
  // A preset takes precedence over a class of the same name. An entry that is neither yields no
  // child, and nothing is added.
  if (palette && palette->HasPreset(entry)) {
    made = palette->CreatePreset(entry);
  } else if (nxBase* node = shownGroup_->CreateChild(entry)) {
    node->UserCreate(1);
    made.push_back(node);
  }
  for (nxBase* node : made) {
    // A preset's list may hold null entries, which are passed over.
    if (!node) continue;
    project->AddProjectViewItem(node);
    project->AddNetworkViewNode(node, true, false, nullptr, nullptr, true, 0,
                                kDroppedPlacementOffsetY, 0);
  }
  // The insertion point is shared by all views, so leaving it set would place later nodes at this
  // drop.
  ClearInsertionPoint();
}

// Passes the pointer as recorded, because ContextClickAt does the flip itself.
void apNetworkView::ContextClick() { ContextClickAt(pointerX_, pointerY_); }

void apNetworkView::ContextClickAt(int32_t x, int32_t y) {
  if (!client_) return;
  const double cx = x;
  const double cy = FlipY(y);
  ngBookmarkManager* bar = GetBar();
  if (bar && bar->ButtonAt(static_cast<float>(cx), static_cast<float>(cy))) return;
  const nxVector p = client_->GetRenderer()->ScreenToWorld(cx, cy);
  ngLinkSource source;
  ngLinkTarget target;
  client_->FindNearestPorts(p, source, target);
  // An input port is tried first and opens the editor of the parameter behind it instead of the
  // node's menu.
  if (target.node) {
    if (nxBase* node = apNodeClient::NodeOf(target.node)) {
      EditInputParameter(node, ParamIndexOfInput(node, target.input));
      return;
    }
    ShowBackgroundMenuAt(x, y);
    return;
  }
  // A click on an output port counts as a click on its node; without a port, the item under the
  // point decides.
  ngNode* item = source.node ? source.node : client_->FindItemAt(nx2Vector(p.x, p.y));
  nxBase* node = apNodeClient::NodeOf(item);
  if (!node) {
    ShowBackgroundMenuAt(x, y);
    return;
  }
  // The order matters for a node that declares both: it gets the shader menu.
  if (node->IsTrue("is_shader"))
    ShowShaderContextMenu(node);
  else if (node->IsTrue("is_heightfield"))
    ShowHeightfieldContextMenu(node);
  else
    ShowNodeContextMenu(node);
}

void apNetworkView::ShowBackgroundMenuAt(int32_t x, int32_t y) {
  // Nodes made from the menu appear where the user clicked.
  SetInsertionPoint(nx2Vector(x, y), false);
  ShowNetworkContextMenu(shownGroup_);
  // The point must stay set until the menu call returns, since the nodes are made while it runs.
  // Clearing it here covers a cancelled menu too.
  ClearInsertionPoint();
}
