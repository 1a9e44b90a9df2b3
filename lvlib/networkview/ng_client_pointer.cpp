// The network engine's pointer side: hit tests, port picking, hover, the press, drag and
// release handlers and the update pass before each redraw.
#include <cmath>
#include <memory>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/networkview/ng_bookmark_manager.h"
#include "lvlib/networkview/ng_client.h"
#include "lvlib/networkview/ng_item.h"
#include "lvlib/networkview/ng_renderer.h"
#include "lvlib/networkview/node_client.h"
#include "lvlib/undo/network_connection_undo_object.h"
#include "lvlib/undo/undo_manager.h"
#include "orvane/input/cursor_manager.h"

namespace {
// No port lies this far from the pointer: the start of both searches.
constexpr double kNoPortDistance = 1000.0;
// A press that moves no further than this many pixels holds the item instead of moving it.
constexpr double kPressHeldPixels = 2.0;
// Zoom steps per pixel of a zoom drag.
constexpr double kZoomDragSteps = 0.035;
// Resize edges are grabbed this many pixels inside the box.
constexpr double kEdgePixels = 4.0;
// Below this zoom the top edge is grabbed only exactly, so the title band stays pickable.
constexpr double kTopEdgeMinZoom = 0.8;
constexpr double kMinResizeWidth = 40.0;
constexpr double kMinResizeHeight = 50.0;
// Grids the release snaps to.
constexpr double kGrid = 20.0;
constexpr double kBottomEdgeGrid = 10.0;
constexpr double kSnapTolerance = 1e-12;
constexpr int32_t kLinkDragUndoKind = 9;
// A zoom window frames at once, with no margins, never closer than one unit per pixel.
constexpr float kZoomWindowSpeed = 1000.0f;
constexpr float kZoomWindowMaxZoom = 1.0f;

// Rounds to the nearest multiple of grid, halves upward: on a grid of 20, 33 gives 40, 10 gives
// 20, -10 gives 0 and -92 gives -100.
double Snap(double v, double grid) { return std::floor(v / grid + 0.5) * grid; }

double Distance(const nxVector& a, const ngBox& box) {
  const double dx = a.x - (box.minX + box.maxX) / 2;
  const double dy = a.y - (box.minY + box.maxY) / 2;
  const double dz = a.z - (box.minZ + box.maxZ) / 2;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The threshold scales with the length of the old vector, so rounding noise from rebuilding a
// centre or size out of box edges does not count as a change. From a zero vector a nonzero change
// counts.
bool Differs(const nxVector& now, const nxVector& was) {
  const nxVector d = now - was;
  const double change = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  const double magnitude = std::sqrt(was.x * was.x + was.y * was.y + was.z * was.z);
  return change > kSnapTolerance * magnitude;
}

bool IsEmpty(const ngLinkTarget& target) { return !target.node && !target.external; }

bool IsFrameOrNote(const ngNode& item) { return item.IsGroup() || item.IsNote(); }

void Notify(Orvane::OVMessenger* sender, unsigned int id) {
  LV2SendMessageToCore(sender, id, nullptr);
}

// Copies the pointers in ForEach order, so callers can break out early and do not walk the
// collection itself while item callbacks run. The copy owns nothing and is good only while the
// items live.
std::vector<ngNode*> InListOrder(const ngNodeCollection& items) {
  std::vector<ngNode*> all;
  items.ForEach([&all](ngNode* item) { all.push_back(item); });
  return all;
}
}  // namespace

nxVector ngClient::ToNetwork(double x, double y) const {
  return renderer_ ? renderer_->ScreenToWorld(x, y) : nxVector(x, y, 0.0);
}

bool ngClient::HitBox(const ngNode& item, const nx2Vector& point) {
  return ngRenderer::GetNodeBox(item).HoldsPoint(point.x, point.y);
}

// Presses and item hover go by this box, while the update pass uses the one in HitBox to find
// frames and notes whose edges may be under the pointer.
bool ngClient::HitTitle(const ngNode& item, const nx2Vector& point) {
  return ngRenderer::GetNodeHitBox(item).HoldsPoint(point.x, point.y);
}

ngNode* ngClient::FindItemAtTitle(const nx2Vector& point) const {
  ngNode* found = nullptr;
  collection_->ForEach([&found, &point](ngNode* item) {
    if (!found && HitTitle(*item, point)) found = item;
  });
  return found;
}

// Only frames and notes have edges to grab. Mode 1 stores the item and its grabbed edges for a
// resize and leaves the cursor alone; another mode shows the matching cursor and stores nothing.
// Two adjoining edges at once make a corner.
bool ngClient::TestResizeEdges(ngNode* item, const nx2Vector& point, int mode) {
  if (!item || !IsFrameOrNote(*item) || !renderer_) return false;
  const double zoom = renderer_->GetZoom();
  // Dividing by the zoom keeps the grab band equally wide on screen: 4 units at zoom 1, 8 units at
  // zoom 0.5.
  const double d = kEdgePixels / zoom;
  const double t = zoom >= kTopEdgeMinZoom ? d : 0.0;
  const ngBox box = item->GetBox();
  const double x = point.x, y = point.y;
  if (x < box.minX || x > box.maxX) return false;
  const bool bottom = y >= box.minY && y <= box.minY + d;
  const bool top = y >= box.maxY - t && y <= box.maxY;
  const bool within = y >= box.minY && y <= box.maxY;
  const bool left = within && x <= box.minX + d;
  const bool right = within && x >= box.maxX - d;
  if (!bottom && !top && !left && !right) return false;
  if (mode == 1) {
    resizeItem_ = item;
    resizeBottom_ = bottom;
    resizeTop_ = top;
    resizeLeft_ = left;
    resizeRight_ = right;
    return true;
  }
  if ((bottom && left) || (top && right))
    ShowResizeCursorDiagonalTopRight();
  else if ((top && left) || (bottom && right))
    ShowResizeCursorDiagonalTopLeft();
  else if (bottom || top)
    ShowResizeCursorVertical();
  else
    ShowResizeCursorHorizontal();
  return true;
}

// Fills at most one of source and target: among the ports whose box holds the point, the one with
// the nearest centre. Both are cleared first, so they come back empty without a renderer or when
// no port is hit.
void ngClient::FindNearestPorts(const nxVector& point, ngLinkSource& source, ngLinkTarget& target) {
  source = ngLinkSource();
  target = ngLinkTarget();
  if (!renderer_) return;
  double bestOut = kNoPortDistance;
  double bestIn = kNoPortDistance;
  // Not greater than the best: a later port at the same distance wins.
  auto offerSource = [&](const ngLinkSource& candidate) {
    const ngBox box = renderer_->GetOutputPortBox(candidate);
    if (!box.HoldsPoint(point.x, point.y)) return;
    const double distance = Distance(point, box);
    if (distance <= bestOut) {
      bestOut = distance;
      source = candidate;
    }
  };
  auto offerTarget = [&](const ngLinkTarget& candidate) {
    const ngBox box = renderer_->GetInputPortBox(candidate);
    if (!box.HoldsPoint(point.x, point.y)) return;
    const double distance = Distance(point, box);
    if (distance <= bestIn) {
      bestIn = distance;
      target = candidate;
    }
  };
  const std::vector<ngNode*> items = InListOrder(*collection_);
  for (ngNode* item : items)
    for (int32_t o = 0; o < item->GetOutputCount(); ++o) offerSource(ngLinkSource(item, o));
  for (int32_t i = 0; i < portCount_; ++i) offerSource(ngLinkSource(nullptr, -1, GetPort(i)));
  for (ngNode* item : items)
    for (int32_t i = 0; i < item->GetInputCount(); ++i) offerTarget(ngLinkTarget(item, i));
  for (int32_t i = 0; i < externalInputCount_; ++i)
    offerTarget(ngLinkTarget(nullptr, -1, GetExternalInput(i)));
  // An output wins a tie: 5 units from each drops the input. With nothing found both distances are
  // still 1000 and both ends stay empty.
  if (bestIn >= bestOut)
    target = ngLinkTarget();
  else
    source = ngLinkSource();
}

// Takes the pointer twice: x and y in pixels for the buttons, point in network units for the
// items. A button takes precedence over an item beneath it, and the old hover ends before a new
// one begins.
void ngClient::UpdateHover(double x, double y, const nx2Vector& point) {
  // A layout of the bar deletes its registered buttons, the hovered one among them.
  if (hoverButton_ && (!bookmarks_ || !bookmarks_->HasButton(hoverButton_))) hoverButton_ = nullptr;
  ngItem* button =
      bookmarks_ ? bookmarks_->ButtonAt(static_cast<float>(x), static_cast<float>(y)) : nullptr;
  if (button) {
    // The item stays recorded, so leaving the button for it begins no second hover.
    if (hoverNode_) EndItemHover(hoverNode_);
    if (button == hoverButton_) return;
    if (hoverButton_) {
      EndButtonHover(hoverButton_);
      hoverButton_->highlighted = 0;
    }
    BeginButtonHover(button);
    hoverButton_ = button;
    button->highlighted = 1;
    return;
  }
  if (hoverButton_) {
    EndButtonHover(hoverButton_);
    hoverButton_->highlighted = 0;
    hoverButton_ = nullptr;
  }
  ngNode* item = FindItemAtTitle(point);
  if (item && item == hoverNode_) return;
  if (hoverNode_) EndItemHover(hoverNode_);
  if (item) BeginItemHover(item);
  hoverNode_ = item;
}

// Needs a renderer, which MousePressed checks before calling. Both ends of the line start on the
// output port, even for a link picked up at its input, until a drag step moves linkEnd_.
void ngClient::StartLinkDrag(const ngLinkSource& source) {
  linking_ = true;
  linkSource_ = source;
  linkTarget_ = ngLinkTarget();
  linkStart_ = linkEnd_ = renderer_->GetOutputPortPosition(source, false);
  linkValid_ = linkRefused_ = linkCircular_ = false;
}

// Decides which gesture the next drags carry out and may rewrite action to say so. A resize edge
// comes first, then the item under the pointer, then a port. Actions other than the two click ones
// stop after the pointer is recorded and the gesture flags are reset, because they need nothing
// under the pointer.
void ngClient::MousePressed(uint32_t& action, const Orvane::OVMouseEvent* event, double x,
                            double y) {
  OnMousePressed(event);
  lastAction_ = action;
  if (renderer_) renderer_->StopAnimation();
  selecting_ = zoomSelecting_ = moving_ = pressHeld_ = false;
  pointer_ = pressPoint_ = nx2Vector(x, y);
  const nxVector p = ToNetwork(x, y);
  const nx2Vector p2(p.x, p.y);
  if (action != kNgDefaultClickAction && action != kNgAddToSelectionAction) return;

  pressedItem_ = FindItemAtTitle(p2);
  if (pressedItem_ && !pressedItem_->IsGroup()) collection_->BringToFront(pressedItem_);

  // Flags left by a gesture that never saw its release must not resize anything.
  resizeItem_ = nullptr;
  resizeLeft_ = resizeRight_ = resizeBottom_ = resizeTop_ = false;
  bool resize = false;
  for (ngNode* item : InListOrder(*collection_))
    if (IsFrameOrNote(*item) && TestResizeEdges(item, p2, 1)) {
      resize = true;
      break;
    }

  if (!resize) {
    if (action == kNgAddToSelectionAction) {
      if (pressedItem_) {
        pressedItem_->SetSelected(!pressedItem_->IsSelected());
        pressedItem_->SetLit(pressedItem_->IsSelected());
        return;
      }
    } else {
      // A press on a selected item keeps the selection for a move.
      if (pressedItem_ && pressedItem_->IsSelected()) return;
      // With nothing pressed this clears the whole selection. Pressing a group also selects the
      // items inside it.
      for (ngNode* item : InListOrder(*collection_)) {
        item->SetSelected(pressedItem_ &&
                          (item == pressedItem_ || IsInsideGroup(item, pressedItem_)));
        item->SetLit(item->IsSelected());
      }
    }
  }
  if (pressedItem_ || resize) return;

  ngLinkSource source;
  ngLinkTarget target;
  FindNearestPorts(p, source, target);
  if (linking_ || !renderer_) return;
  if (!source.IsEmpty()) {
    startTarget_ = ngLinkTarget();
    StartLinkDrag(source);
    action = kNgActionConnect;
    return;
  }
  const ngLinkSource feeding = target.GetSource();
  if (IsEmpty(target) || feeding.IsEmpty()) return;
  // Nothing is disconnected yet. relinkTarget_ keeps its link until MouseDragged sees the pointer
  // leave that input, while startTarget_ stays unchanged for the undo entry at the drop.
  relinkSource_ = feeding;
  relinkTarget_ = target;
  relinking_ = true;
  startTarget_ = target;
  StartLinkDrag(feeding);
  action = kNgActionReconnect;
}

void ngClient::HoldLinkUndoToken() {
  if (undoToken_ != nxUndoToken()) return;
  LV2UndoManager* manager = LV2UndoManager::Current();
  if (!manager) return;
  bool taken = false;
  // Held even when another operation is current: handing it back then changes nothing.
  undoToken_ = manager->StartUndoToken(nxUndoOperation(kLinkDragUndoKind), taken);
}

// Each call applies the movement since the last call, not since the press, and rewrites action to
// the gesture that ran. Zooming, panning, resizing and moving return early; link drags and the two
// rectangles share the rest.
void ngClient::MouseDragged(uint32_t& action, const Orvane::OVMouseEvent* /*event*/, double x,
                            double y) {
  const double dx = x - pointer_.x;
  const double dy = y - pointer_.y;
  lastAction_ = action;
  pointer_ = nx2Vector(x, y);
  const nxVector p = ToNetwork(x, y);
  const nx2Vector p2(p.x, p.y);
  const double zoom = renderer_ ? renderer_->GetZoom() : 1.0;

  if (action == kNgDefaultClickAction && pressedItem_ && !resizeItem_ && !moving_) {
    // Measured in pixels from the press, so the zoom does not matter: a drag by (1, 1) is 1.41
    // pixels and is held, one by (30, 4) starts the move. Once moving_ is set, coming back near
    // the press does not stop it.
    const nx2Vector moved = pointer_ - pressPoint_;
    if (std::sqrt(moved.x * moved.x + moved.y * moved.y) <= kPressHeldPixels)
      pressHeld_ = true;
    else
      moving_ = true;
  }
  if (action == kNgZoomAction || action == kNgZoomInAction || action == kNgZoomOutAction) {
    ZoomAbout(pressPoint_, (dx - dy) * kZoomDragSteps);
    return;
  }
  if (action == kNgScrollAction) {
    // The pan runs against the pointer so that the network follows it. At zoom 2 a drag by (10, 5)
    // pixels changes the pan by (-5, -2.5).
    if (renderer_) renderer_->SetPan(renderer_->GetPan() + nxVector(-dx / zoom, -dy / zoom, 0.0));
    OnViewMoved();
    return;
  }
  UpdateHover(x, y, p2);
  UpdateDropTarget(p2);

  const double ddx = dx / zoom;
  const double ddy = dy / zoom;
  if (resizeItem_) {
    nxVector size = resizeItem_->GetSize();
    nxVector centre = resizeItem_->GetPosition();
    if (resizeLeft_ || resizeRight_) {
      // Moving the centre by half the change keeps the opposite edge still: a left edge dragged by
      // -13 widens 200 to 213 and moves the centre by -6.5. A step below the minimum is not made
      // up later, because pointer_ has already advanced.
      const double width = resizeLeft_ ? size.x - ddx : size.x + ddx;
      if (width >= kMinResizeWidth) {
        size.x = width;
        centre.x += ddx / 2;
      }
    }
    if (resizeBottom_ || resizeTop_) {
      const double height = resizeBottom_ ? size.y - ddy : size.y + ddy;
      if (height >= kMinResizeHeight) {
        size.y = height;
        centre.y += ddy / 2;
      }
    }
    resizeItem_->SetSize(size);
    resizeItem_->SetPosition(centre);
    action = kNgActionResize;
    Notify(this, kNetworkBeginUpdateMessage);
    OnItemMoved(resizeItem_);
    OnItemResized(resizeItem_);
    Notify(this, kNetworkEndUpdateMessage);
    Notify(this, kNetworkRedrawNowMessage);
    return;
  }
  if (moving_) {
    const std::vector<ngNode*> items = InListOrder(*collection_);
    // The items to carry are marked before the first one moves. One that is selected and also
    // inside a selected group has a single flag, so it moves by one step, not two.
    for (ngNode* item : items)
      if (item->IsSelected() || HasSelectedAncestor(item)) item->SetFlags(kNgCarriedFlag, true);
    for (ngNode* item : items) {
      if (!item->TestFlags(kNgCarriedFlag)) continue;
      item->SetPosition(item->GetPosition() + nxVector(ddx, ddy, 0.0));
      OnItemMoved(item);
      action = kNgActionMoveItems;
    }
    // The flags must not outlast the step, or an item deselected before the next drag would still
    // be carried.
    for (ngNode* item : items) item->SetFlags(kNgCarriedFlag, false);
    return;
  }

  if (relinking_) {
    HoldLinkUndoToken();
    action = kNgActionReconnect;
    ngLinkSource source;
    ngLinkTarget target;
    FindNearestPorts(p, source, target);
    // A different or empty target means the pointer has left the input. A nearer output counts as
    // leaving too, since FindNearestPorts then empties the target.
    if (target != relinkTarget_) {
      // Taken off its input once; the drop records the change.
      ClearLinkTarget(relinkTarget_);
      Disconnect(relinkTarget_);
      relinking_ = false;
    }
  }
  if (linking_) {
    HoldLinkUndoToken();
    action = kNgActionConnect;
    ngLinkSource source;
    ngLinkTarget target;
    FindNearestPorts(p, source, target);
    linkValid_ = linkRefused_ = linkCircular_ = false;
    if (CanConnect(linkSource_, target, &linkCircular_)) {
      linkEnd_ = renderer_->GetInputPortPosition(target, false);
      linkValid_ = true;
      linkTarget_ = target;
    } else {
      // Refused means the pointer is on a port that cannot take the link. Over empty space the
      // link is neither valid nor refused, and its end follows the pointer.
      linkRefused_ = !source.IsEmpty() || !IsEmpty(target);
      linkTarget_ = ngLinkTarget();
      linkEnd_ = p;
    }
  }

  if (zoomSelecting_ && action == kNgWindowedZoomAction) {
    rectangleEnd_ = p2;
    Orvane::OVCursorManager::Instance()->SetCursor(zoomCursor_);
  } else if (!selecting_ && !zoomSelecting_ && !resizeItem_ && !moving_ && !pressHeld_ &&
             !relinking_ && !linking_) {
    if (action == kNgDefaultClickAction) {
      selecting_ = true;
      // The rectangle starts at the first drag position, not at the press: pressed at -100 and
      // dragged to -99, it begins at -99.
      rectangleStart_ = rectangleEnd_ = p2;
    } else if (action == kNgWindowedZoomAction) {
      zoomSelecting_ = true;
      rectangleStart_ = rectangleEnd_ = p2;
    }
  }
  if (selecting_) {
    action = kNgActionSelectRectangle;
    rectangleEnd_ = p2;
    const ngBox rectangle = GetRectangle();
    for (ngNode* item : InListOrder(*collection_)) {
      item->SetSelected(item->GetBox().StrictlyInside(rectangle));
      item->SetLit(item->IsSelected());
    }
  }
}

// Needs resizeItem_ and the edge flags as the press left them. Only grabbed edges snap: a left
// edge at -113 goes to -120, a bottom edge at -63 to -60. A group captures members with its box
// before the snap. A press and release without a drag comes here too and snaps the grabbed edge.
void ngClient::ReleaseResize() {
  ngNode* item = resizeItem_;
  if (item->IsGroup()) CaptureIntoGroup(item);
  ngBox box = item->GetBox();
  if (resizeLeft_) box.minX = Snap(box.minX, kGrid);
  if (resizeRight_) box.maxX = Snap(box.maxX, kGrid);
  if (resizeBottom_) box.minY = Snap(box.minY, kBottomEdgeGrid);
  if (resizeTop_) box.maxY = Snap(box.maxY, kGrid);
  const nxVector was = item->GetPosition();
  const nxVector wasSize = item->GetSize();
  const nxVector centre((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2, was.z);
  const nxVector size(box.maxX - box.minX, box.maxY - box.minY, wasSize.z);
  if (Differs(centre, was)) {
    item->SetPosition(centre);
    OnItemMoved(item);
  }
  if (Differs(size, wasSize)) {
    item->SetSize(size);
    OnItemResized(item);
  }
}

// Positions snap first, so that the selected groups then capture from where the items finally
// rest; membership of the selection is settled last. Ordinary items snap even when they were not
// moved, frames and notes only when selected.
void ngClient::ReleaseMove() {
  const std::vector<ngNode*> items = InListOrder(*collection_);
  for (ngNode* item : items) {
    const nxVector was = item->GetPosition();
    nxVector now = was;
    if (!IsFrameOrNote(*item)) {
      now.x = Snap(was.x, kGrid);
      now.y = Snap(was.y, kGrid);
    } else if (item->IsSelected()) {
      // By the left and top edges, the size kept: the title band lands on the grid.
      const nxVector& size = item->GetSize();
      // With width 210 and centre 13 the left edge is at -92, which snaps to -100 and puts the
      // centre at 5.
      now.x = Snap(was.x - size.x / 2, kGrid) + size.x / 2;
      now.y = Snap(was.y + size.y / 2, kGrid) - size.y / 2;
    }
    if (now.x == was.x && now.y == was.y) continue;
    item->SetPosition(now);
    OnItemMoved(item);
  }
  for (ngNode* item : items)
    if (item->IsGroup() && item->IsSelected()) CaptureIntoGroup(item);

  std::set<ngNode*> selected;
  CollectSelected(selected);
  ngGroupNodeTree tree;
  BuildGroupTree(selected, tree);
  ngNode* common = nullptr;
  const bool shared = CommonGroup(tree, common);
  // Nothing is regrouped when the selected items already share the group they are dropped in. A
  // null drop group stands for the top level; any other must still be marked as a drop target.
  if (!(shared && common == dropGroup_) && (!dropGroup_ || dropGroup_->IsDropTarget()))
    MoveToGroup(tree, dropGroup_);
  if (dropGroup_)
    EndDropGroup();
  else
    StopDropTargetTimer();
  moving_ = false;
}

void ngClient::ReleaseLink(uint32_t action) {
  const bool valid = linkValid_ && action == kNgDefaultClickAction;
  const bool hasStart = !IsEmpty(startTarget_);
  std::shared_ptr<LV2NetworkConnectionUndoObject> undo;
  // A new link dropped on nothing gets no entry, nor does a link put back on the input it came
  // from. The entry is built before SetLinkSource runs, because linkTarget_.GetSource() must still
  // give the source that the drop is about to replace.
  if (!(valid && linkTarget_ == startTarget_) && (valid || hasStart)) {
    undo = std::make_shared<LV2NetworkConnectionUndoObject>();
    undo->Set(dynamic_cast<apNodeClient*>(this), linkSource_, startTarget_,
              valid ? linkTarget_ : startTarget_, valid ? linkTarget_.GetSource() : ngLinkSource(),
              valid);
  }
  LV2UndoManager* manager = LV2UndoManager::Current();
  if (!valid) {
    if (undo && manager) manager->AddUndo(undo);
  } else if (SetLinkSource(linkSource_, linkTarget_)) {
    if (undo && manager) manager->AddUndo(undo);
    Connect(linkSource_, linkTarget_);
  }
  // undoToken_ is reset even without a manager; otherwise HoldLinkUndoToken would take the next
  // drag's token as already held.
  if (manager && undoToken_ != nxUndoToken()) manager->ClearUndoToken(undoToken_);
  undoToken_ = nxUndoToken();
  linking_ = relinking_ = false;
  linkValid_ = linkRefused_ = linkCircular_ = false;
  if (renderer_) renderer_->ClearDragLine();
}

// ReleaseResize and ReleaseMove read the gesture state, so it is cleared after them. A link drag
// ends here whatever the action is, since ReleaseLink also hands back the undo token and removes
// the line.
void ngClient::MouseReleased(uint32_t& action, const Orvane::OVMouseEvent* /*event*/, double x,
                             double y) {
  lastAction_ = action;
  pointer_ = nx2Vector(x, y);
  if (resizeItem_)
    ReleaseResize();
  else if (moving_)
    ReleaseMove();
  pressedItem_ = nullptr;
  moving_ = pressHeld_ = false;
  resizeItem_ = nullptr;
  resizeLeft_ = resizeRight_ = resizeBottom_ = resizeTop_ = false;
  if (zoomSelecting_ && renderer_)
    renderer_->AnimateTo(GetRectangle(), 0, 0, 0, 0, kZoomWindowSpeed, kZoomWindowMaxZoom);
  selecting_ = zoomSelecting_ = false;
  if (linking_) ReleaseLink(action);
}

// Works from the last pointer position the handlers stored, so it needs no new mouse event. While
// items move or a selection rectangle is drawn, lights and overlap warnings stay as they are;
// otherwise both are rebuilt, starting from the selection.
void ngClient::UpdateAndDraw() {
  const nxVector p = ToNetwork(pointer_.x, pointer_.y);
  const nx2Vector p2(p.x, p.y);
  FindNearestPorts(p, hoverSource_, hoverTarget_);
  if (!moving_ && !selecting_) {
    bool buttonHit = false;
    if (!linking_ && !resizeItem_ && !zoomSelecting_ && bookmarks_)
      buttonHit = bookmarks_->UpdateButtonHover(static_cast<float>(pointer_.x),
                                                static_cast<float>(pointer_.y));
    const std::vector<ngNode*> items = InListOrder(*collection_);
    for (ngNode* item : items) {
      item->SetLit(item->IsSelected());
      item->SetOverlapWarning(false);
    }
    if (!buttonHit) {
      if (linking_) {
        if (!resizeItem_ && !zoomSelecting_) ShowDefaultCursor();
      } else {
        if (!resizeItem_ && !zoomSelecting_)
          if (ngNode* titled = FindItemAtTitle(p2)) titled->SetLit(true);
        if (!zoomSelecting_)
          for (ngNode* item : items) {
            if (!IsFrameOrNote(*item) || !HitBox(*item, p2)) continue;
            // Mode 0 sets the cursor without touching resizeItem_. The first frame or note with
            // its edge under the pointer is lit; during a resize, having the pointer inside the
            // box is enough.
            const bool edge = TestResizeEdges(item, p2, 0);
            if (edge || resizeItem_) {
              item->SetLit(true);
              break;
            }
          }
      }
    }
    UpdateOverlapWarnings();
  }
  // Comes after the lights were reset, or the two ends of a valid link would lose theirs before
  // the drawing.
  if (linking_ && renderer_) {
    renderer_->SetDragLine(linkStart_, linkEnd_, linkValid_, linkRefused_, linkCircular_);
    if (linkValid_) {
      if (linkSource_.node) linkSource_.node->SetLit(true);
      if (linkTarget_.node) linkTarget_.node->SetLit(true);
    }
  } else if (renderer_) {
    renderer_->ClearDragLine();
  }
  if (renderer_) renderer_->Draw();
}
