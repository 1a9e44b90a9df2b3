// The network engine's client for project nodes.
#include "lvlib/networkview/node_client.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/undo/network_connection_undo_object.h"
#include "lvlib/undo/undo_manager.h"
#include "lvlib/undo/ungroup_undo_object.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/node_type.h"
#include "orvane/controls/tooltip.h"
#include "orvane/input/cursor_manager.h"
#include "orvane/undo/undo_manager.h"

namespace {
// Turns what happens to items in the network view into changes of the project nodes behind them.
// An item points at its node through its client data, and NodeOf is the way from one to the other,
// answering null once the node is gone. Links are resolved by GetSourceObject and GetTargetParam
// and then stored as text in a parameter of the target node. Zoom and pan are kept by the renderer
// and copied to the project node whenever they change. The view may be null, in which case the
// client works with its own collection and the core's project.
constexpr double kZoomStep = 1.1;
constexpr double kMinZoom = 0.01;
constexpr double kMaxZoom = 10.0;
constexpr float kFrameMarginLeft = 90.0f;
constexpr float kFrameMargin = 30.0f;

void SetCursor(int type) {
  Orvane::OVCursorManager::Instance()->SetCursor(Orvane::OVCursorType(type));
}
}  // namespace

apNodeClientData::~apNodeClientData() = default;

// Without a view there is no window either, so later code tests both pointers before using them.
// The engine parts are owned here and handed to the base class as plain pointers.
apNodeClient::apNodeClient(apNetworkView* view)
    : view_(view),
      window_(view ? dynamic_cast<apApplicationWindow*>(view->GetWindow()) : nullptr),
      ownCollection_(std::make_unique<ngNodeCollection>()),
      ownRenderer_(std::make_unique<ngRenderer>()),
      ownController_(std::make_unique<ngNodeController>()) {
  Attach(ownCollection_.get(), ownRenderer_.get(), ownController_.get());
}

apNodeClient::~apNodeClient() {
  // Comes first, while the collection, the renderer and the controller still exist.
  ForgetItem(nullptr);
  ownCollection_.reset();
  ownRenderer_.reset();
  ownController_.reset();
  tooltip_.reset();
}

nxBase* apNodeClient::GetShownGroup() const { return view_ ? view_->GetShownGroup() : nullptr; }

// Membership is kept by the nodes, not the items, so the lookup goes from item to node to group
// node and back to an item. The answer is null when the node has no group or the group has no
// item.
ngNode* apNodeClient::GetGroupItem(ngNode* item) {
  nxBase* node = NodeOf(item);
  nxBase* group = node ? node->GuiGroupNode() : nullptr;
  if (!group) return nullptr;
  return view_ ? view_->FindNodeItem(group) : FindItem(group);
}

void apNodeClient::SetItemGroup(ngNode* group, ngNode* item) {
  SetNodeGroup(NodeOf(group), NodeOf(item));
}

void apNodeClient::OnItemMoved(ngNode* item) {
  nxBase* node = NodeOf(item);
  if (!node) return;
  // The position is stored together with the flag that marks it as in use; both are written as
  // system changes rather than the user's.
  node->SetParam("gui_node_pos", item->GetPosition(), nxWhoSystem, true);
  node->SetParam("gui_use_node_pos", static_cast<unsigned char>(1), nxWhoSystem, true);
  // Lives on the stack, so a receiver must copy what it wants to keep beyond the call.
  apNodePositionChangedData data{node, view_};
  LV2SendMessageToCore(nullptr, kNodeGuiPositionChangedMessage, &data);
}

void apNodeClient::OnItemResized(ngNode* item) {
  nxBase* node = NodeOf(item);
  if (!node) return;
  int index = 0;
  // Only frames and notes keep a size.
  if (node->FindParam(index, "gui_node_size"))
    node->SetParam(index, item->GetSize(), nxWhoSystem, true);
  // Sent even when the node has no size parameter and nothing was stored.
  LV2SendMessageToCore(nullptr, kNodeGuiSizeChangedMessage, node);
}

// A link is nothing but text in the target's parameter, so connecting comes down to one parameter
// write. Whether the two ends fit is answered beforehand by CanConnect.
void apNodeClient::Connect(const ngLinkSource& source, const ngLinkTarget& target) {
  int input = -1;
  int param = -1;
  auto* node = static_cast<nxBase*>(GetTargetParam(target, &input, &param));
  if (!node) return;
  node->SetParam(param, MakeLinkText(source, node), nxWhoUserIndirect);
  if (window_) window_->RefreshNodePreview();
}

// The counterpart of Connect: the link text in the same parameter is replaced by an empty string.
void apNodeClient::Disconnect(const ngLinkTarget& target) {
  int input = -1;
  int param = -1;
  auto* node = static_cast<nxBase*>(GetTargetParam(target, &input, &param));
  if (!node) return;
  node->SetParam(param, nxString(), nxWhoUserIndirect);
  if (window_) window_->RefreshNodePreview();
}

bool apNodeClient::CanConnect(const ngLinkSource& source, const ngLinkTarget& target,
                              bool* circular) {
  // Reset before any test, so that true afterwards means the link was refused for being circular
  // and for no other reason.
  if (circular) *circular = false;
  if ((!source.node && !source.port) || (!target.node && !target.external)) return false;
  if (IsCircular(source, target)) {
    if (circular) *circular = true;
    return false;
  }
  int number = 0;
  int param = -1;
  auto* node = static_cast<nxBase*>(GetTargetParam(target, &number, &param));
  if (!node) return false;
  int output = 0;
  auto* from = static_cast<nxBase*>(GetSourceObject(source, &output));
  if (!from || param < 0) return false;
  nxFile link;
  // The parameter's present value is read as a file to learn which node type it takes. A parameter
  // that is no node link refuses every source.
  if (!node->GetParam(param, link, nxWhoSystem) || !link.IsNodeLink()) return false;
  return from->IsTrue(nxAssertStringFromNodeType(link.NodeType()));
}

// DeleteNode removes the item as well, so a caller that still needs the node has to fetch it
// first, as Ungroup does.
void apNodeClient::DeleteItem(ngNode* item) {
  if (nxBase* node = NodeOf(item)) DeleteNode(node);
}

bool apNodeClient::CanDeleteItem(ngNode* item) {
  nxBase* node = NodeOf(item);
  return node && node->CanUserDestroy();
}

// Sets the node's "enable" parameter if it has one, then brings the item's inputs into line. An
// item whose node lacks the parameter still has its inputs updated.
void apNodeClient::SetItemEnabled(ngNode* item, bool on) {
  if (!item) return;
  nxBase* node = NodeOf(item);
  int index = 0;
  if (node && node->FindParam(index, "enable"))
    node->SetParam(index, static_cast<unsigned char>(on ? 1 : 0), nxWhoUserIndirect, true);
  for (int32_t i = 0; i < item->GetInputCount(); ++i) {
    item->SetInputEnabled(i, on);
    // The main input stays active whatever the state.
    if (i == 0 && item->HasMainInput()) continue;
    const uint32_t param = item->GetInputParamIndex(i);
    // An input becomes active only if the item is on, its node is live, the input belongs to a
    // parameter and the node reports that parameter as activated.
    item->SetInputActive(i, on && node && param != ngNode::kNoParam &&
                                node->IsParamGuiActivated(static_cast<int>(param)));
  }
}

bool apNodeClient::CanEnableItem(ngNode* item) {
  nxBase* node = NodeOf(item);
  int index = 0;
  return node && node->FindParam(index, "enable");
}

// The zoom is saved on the project node when there is one; the redraw follows either way.
void apNodeClient::OnZoomChanged() {
  if (nxBase* project = view_ ? view_->GetProjectNode() : nullptr)
    project->SetParam("gui_network_view_zoom", GetRenderer()->GetZoom(), nxWhoUser, true);
  if (view_) view_->Redraw();
}

// Only saves the pan. Unlike OnZoomChanged it asks for no redraw, which matters for the order of
// the two calls in ZoomAbout.
void apNodeClient::OnViewMoved() {
  if (nxBase* project = view_ ? view_->GetProjectNode() : nullptr)
    project->SetParam("gui_network_view_position", GetRenderer()->GetPan(), nxWhoUser, true);
}

void apNodeClient::Redraw() {
  if (view_) view_->Redraw();
}

void apNodeClient::ShowResizeCursorVertical() { SetCursor(5); }
void apNodeClient::ShowResizeCursorHorizontal() { SetCursor(6); }
void apNodeClient::ShowResizeCursorDiagonalTopLeft() { SetCursor(7); }
void apNodeClient::ShowResizeCursorDiagonalTopRight() { SetCursor(8); }
void apNodeClient::ShowDefaultCursor() { SetCursor(1); }

void apNodeClient::DestroyTooltip() { tooltip_.reset(); }

void apNodeClient::BeginItemHover(ngNode* item) {
  // Done ahead of the early returns, so the previous tooltip goes even when no new one may appear.
  DestroyTooltip();
  if (!item || !view_) return;
  // A tooltip over an item being dragged, resized or linked would only get in the way.
  if (resizeItem_ || selecting_ || zoomSelecting_ || moving_ || linking_ || relinking_) return;
  ngRenderer* renderer = GetRenderer();
  const ngBox box = ngRenderer::GetNodeBox(*item);
  const nx2Vector a = renderer->WorldToScreen(box.minX, box.minY, 0);
  const nx2Vector b = renderer->WorldToScreen(box.maxX, box.maxY, 0);
  // In a canvas 600 high, screen values of 100 for a.y and 150 for b.y give a rectangle from 450
  // down to 500: the upper edge b becomes the top.
  const double height = view_->GetCanvasHeight();
  // The engine's y grows upwards, the canvas's downwards.
  const Orvane::OVRect hot{static_cast<int32_t>(height - b.y), static_cast<int32_t>(a.x),
                           static_cast<int32_t>(height - a.y), static_cast<int32_t>(b.x)};
  nxString text = "Name: " + item->GetName() + "\n" + "Type: " + item->GetClassName();
  nxBase* node = NodeOf(item);
  if (node && node->NumChildren() > 0) text += "\nHas internal nodes";
  tooltip_ = std::make_unique<Orvane::OVTooltip>();
  tooltip_->SetHotRect(hot);
  tooltip_->SetText(text.Str());
  tooltip_->Display(*view_);
}

void apNodeClient::EndItemHover(ngNode* item) {
  if (item) DestroyTooltip();
}

void apNodeClient::BeginButtonHover(ngItem* /*button*/) { DestroyTooltip(); }

void apNodeClient::OnMousePressed(const Orvane::OVMouseEvent* /*event*/) { DestroyTooltip(); }

// A target without an item is a port of the shown group seen from inside, so the group's node is
// answered with the port's index. With neither item nor port the index is -1, but the group is
// still returned.
void* apNodeClient::GetTargetObject(const ngLinkTarget& target, int* input) {
  if (target.node) {
    if (input) *input = target.input;
    return NodeOf(target.node);
  }
  if (input) *input = target.external ? target.external->GetIndex() : -1;
  return GetShownGroup();
}

// The same input number is looked up in two numberings: the external one for a node seen from
// outside, the internal one for the shown group seen from inside. The node is returned even when
// no parameter matches, and param is then -1, which CanConnect tests separately.
void* apNodeClient::GetTargetParam(const ngLinkTarget& target, int* number, int* param) {
  int input = -1;
  auto* node = static_cast<nxBase*>(GetTargetObject(target, &input));
  if (number) *number = input;
  int index = -1;
  if (node) {
    const bool found = target.node ? node->FindParamByExternalInputIndex(index, input)
                                   : node->FindParamByInternalInputIndex(index, input);
    if (!found) index = -1;
  }
  if (param) *param = index;
  return node;
}

// Mirrors GetTargetObject for the other end: either an item's output, or a port of the shown group
// identified by its number.
void* apNodeClient::GetSourceObject(const ngLinkSource& source, int* output) {
  if (source.node) {
    if (output) *output = source.output;
    return NodeOf(source.node);
  }
  if (output) *output = source.port ? source.port->GetNumber() : -1;
  return GetShownGroup();
}

// Zooms while the world point under the given screen point stays in place. Steps multiply: 2 steps
// scale by 1.21, and negative steps zoom out.
void apNodeClient::ZoomAbout(const nx2Vector& point, double steps) {
  ngRenderer* renderer = GetRenderer();
  if (!renderer) return;
  const double f = std::pow(kZoomStep, steps);
  const nxVector before = renderer->ScreenToWorld(point.x, point.y);
  // At a limit the clamped zoom equals the old one, so before and after agree and the pan does not
  // move.
  renderer->SetZoom(std::clamp(renderer->GetZoom() * f, kMinZoom, kMaxZoom));
  const nxVector after = renderer->ScreenToWorld(point.x, point.y);
  // If x was 10 under the point and is 8 after the zoom, the pan grows by 2, which brings 10 back
  // under it.
  renderer->SetPan(renderer->GetPan() - (after - before));
  // The pan is saved first because OnZoomChanged ends with the redraw, by which time both values
  // are stored.
  OnViewMoved();
  OnZoomChanged();
}

namespace {
// Taking entries (items or nodes) out of their groups: per group, in address order, the group
// is captured for undo (as clip text when every entry of it goes), its members go to the top
// level, and the groups left empty are deleted afterwards, each announced as removed.
template <class Entry, class GroupOf, class Count, class NodeOfEntry, class ToTop, class Delete>
void UngroupEntries(const std::set<Entry>& entries, const unsigned char& record, GroupOf groupOf,
                    Count count, NodeOfEntry nodeOf, ToTop toTop, Delete deleteGroup) {
  if (entries.empty()) return;
  // Null entries and entries without a group are left out here, so a selection with nothing
  // grouped ends without an undo step.
  std::map<Entry, std::vector<Entry>> groups;
  for (Entry entry : entries)
    if (Entry group = entry ? groupOf(entry) : nullptr) groups[group].push_back(entry);
  if (groups.empty()) return;
  auto undo = std::make_shared<LV2UngroupUndoObject>();
  // A record of 0 drops the undo object; the steps below run the same way and test the pointer
  // before recording.
  if (record == 0)
    undo.reset();
  else
    undo->UpdateDescription();
  std::vector<Entry> emptied;
  for (const auto& [group, members] : groups) {
    // Counted before any member leaves, since moving members changes the count. With 2 of 3
    // members selected the group stays; with 3 of 3 it is marked for deletion.
    const int total = count(group);
    if (total == 0 || members.empty()) continue;
    const bool all = static_cast<int>(members.size()) == total;
    // Must come before the members are moved, so that the group is captured as it was.
    if (undo) undo->CaptureGroup(nodeOf(group), all);
    for (Entry member : members) {
      toTop(member);
      if (undo) undo->AddMember(nodeOf(member));
    }
    if (undo) undo->StoreState();
    if (all) emptied.push_back(group);
  }
  // Deleting waits until every group has been handled. A group can itself be a member of another,
  // so removing it inside the loop above could leave a dead pointer in the map.
  for (Entry group : emptied)
    if (nxBase* node = deleteGroup(group))
      LV2SendMessageToCore(nullptr, kNetworkNodeRemovedMessage, node);
  // Added once at the end, so one undo covers all the groups of the call.
  if (undo) Orvane::OVUndoManager::Instance()->AddUndo(undo);
}
}  // namespace

void apNodeClient::Ungroup(const std::set<ngNode*>& items, const unsigned char& record) {
  UngroupEntries<ngNode*>(
      items, record, [this](ngNode* item) { return GetGroupItem(item); },
      [this](ngNode* group) { return CountItemsInGroup(group); },
      [](ngNode* item) { return NodeOf(item); },
      [this](ngNode* item) { SetItemGroup(nullptr, item); },
      [this](ngNode* group) {
        // Read before the deletion, because the item no longer leads to its node afterwards.
        nxBase* node = NodeOf(group);
        DeleteItem(group);
        return node;
      });
}

void apNodeClient::ReleaseGLResources() {
  if (ngRenderer* renderer = GetRenderer()) renderer->ReleaseGLResources();
}

// Client data already on the item is kept and pointed at the new node; it is created only when
// there is none of this type.
void apNodeClient::SetItemNode(ngNode* item, nxBase* node) {
  if (!item) return;
  if (auto* data = dynamic_cast<apNodeClientData*>(item->GetClientData())) {
    data->node = node;
    return;
  }
  item->SetClientData(new apNodeClientData(node));
}

// The order of the tests matters: the pointer may be dangling, so IsLiveNode has to confirm it
// before IsBeingDestroyed is called through it.
nxBase* apNodeClient::NodeOf(const ngNode* item) {
  auto* node = item ? static_cast<nxBase*>(item->GetClientObject()) : nullptr;
  // A node destroyed without being announced leaves its item behind: it stands for nothing.
  return node && nxBase::IsLiveNode(node) && !node->IsBeingDestroyed() ? node : nullptr;
}

// Stale items are collected first and removed afterwards, so the collection does not change while
// it is being walked. Items that never had a client object are left alone.
void apNodeClient::DropStaleItems() {
  std::vector<ngNode*> stale;
  Items().ForEach([&stale](ngNode* item) {
    if (item->GetClientObject() && !NodeOf(item)) stale.push_back(item);
  });
  for (ngNode* item : stale) RemoveItem(item);
}

void apNodeClient::ForgetNode(const nxBase* node) {
  // Links from the item go with it.
  if (ngNode* gone = Items().FindItem(node)) RemoveItem(gone);
}

// Builds the text a link is stored as, relative to the target. A source beside the target or
// directly inside it is given by name, any other by its path. From a port of the shown group whose
// parameter is "image", a node inside the group gets "{parent.image}" and the group itself
// "{image}". An end that cannot be resolved gives an empty string.
nxString apNodeClient::MakeLinkText(const ngLinkSource& source, nxBase* target) const {
  if (!target) return nxString();
  if (source.node) {
    nxBase* from = NodeOf(source.node);
    if (!from) return nxString();
    const nxBase* parent = from->Parent();
    if (parent == target || parent == target->Parent()) return from->Name();
    return from->NameAndPath();
  }
  nxBase* group = GetShownGroup();
  int index = -1;
  if (!group || !source.port ||
      !group->FindParamByExternalInputIndex(index, source.port->GetNumber()))
    return nxString();
  const nxString name = group->ParamName(index);
  if (target->Parent() == group) return "{parent." + name + "}";
  if (target == group) return "{" + name + "}";
  return nxString();
}

void apNodeClient::ApplyLinkToNode(const ngLinkSource& source, const ngLinkTarget& target) {
  Connect(source, target);
}

void apNodeClient::DropLink(const ngLinkSource& source, const ngLinkTarget& startTarget,
                            const ngLinkTarget& target, bool onInput) {
  // The engine's own gesture, so both follow one set of drop rules: a link picked up at its
  // start comes off there once it leaves it, and the release records and connects.
  StartLinkDrag(source);
  startTarget_ = startTarget;
  HoldLinkUndoToken();
  // A link dropped back on the input it came from is not taken off first. Otherwise both sides are
  // cleared: ClearLinkTarget for the engine, Disconnect for the node's parameter.
  if ((startTarget.node || startTarget.external) && !(onInput && target == startTarget)) {
    ClearLinkTarget(startTarget);
    Disconnect(startTarget);
  }
  // Supplies what a live drag would have found under the mouse. This must be set before
  // ReleaseLink, which is passed only the click action.
  linkValid_ = onInput;
  if (onInput) linkTarget_ = target;
  ReleaseLink(kNgDefaultClickAction);
}

void apNodeClient::ClearNodeLink(const ngLinkTarget& target) { Disconnect(target); }

// Sets the state of the item and of the node but leaves the item's inputs as they are, unlike
// SetItemEnabled.
void apNodeClient::SetNodeEnabled(ngNode* item, bool on) {
  nxBase* node = NodeOf(item);
  if (!node) return;
  item->SetEnabledState(on);
  node->SetParam("enable", static_cast<unsigned char>(on ? 1 : 0), nxWhoUserIndirect, true);
}

// Walks the whole tree from the root, so members count even if no item shows them. A null group
// has no members.
int apNodeClient::CountNodesInGroup(nxBase* group) {
  if (!group) return 0;
  int count = 0;
  for (nxBase* node = group->Root(); node; node = node->NextInTree())
    if (node->GuiGroupNode() == group) ++count;
  return count;
}

// Membership is stored as the group's name in the member's own parameter; a null group clears it,
// which puts the node at the top level.
void apNodeClient::SetNodeGroup(nxBase* group, nxBase* node) {
  if (node) node->SetParam("gui_group", group ? group->Name() : nxString(), nxWhoSystem);
}

// The item is removed first, while the node it stands for still exists. Without a view the core's
// project is used. With no project at all the answer is false, though the item is gone by then.
bool apNodeClient::DeleteNode(nxBase* node) {
  ForgetNode(node);
  apProject* project = view_ ? view_->GetProject() : nullptr;
  if (!project) project = LV2Core::Instance()->GetProject();
  const bool removed = project && project->RemoveNodeAndUpdate(node, true, true, true, true) != 0;
  if (view_) view_->SetLinksDirty();
  return removed;
}

// Takes the same steps as Ungroup but starts from nodes, so it also reaches nodes that have no
// item.
void apNodeClient::UngroupNodes(const std::set<nxBase*>& nodes, const unsigned char& record) {
  UngroupEntries<nxBase*>(
      nodes, record, [](nxBase* node) { return node ? node->GuiGroupNode() : nullptr; },
      [](nxBase* group) { return CountNodesInGroup(group); }, [](nxBase* node) { return node; },
      [](nxBase* node) { SetNodeGroup(nullptr, node); },
      [this](nxBase* group) {
        DeleteNode(group);
        return group;
      });
}

// Replaces the contents of the set. Taken before nodes are added, it serves as the snapshot with
// which GetItemsNotIn finds the new items.
void apNodeClient::GetAllItemNodes(std::set<nxBase*>& nodes) const {
  nodes.clear();
  Items().ForEach([&nodes](ngNode* item) {
    if (nxBase* node = NodeOf(item)) nodes.insert(node);
  });
}

void apNodeClient::GetItemsNotIn(const std::set<nxBase*>& snapshot,
                                 std::set<ngNode*>& items) const {
  items.clear();
  // Identity decides: a pasted node may carry the name of one already shown.
  Items().ForEach([&](ngNode* item) {
    nxBase* node = NodeOf(item);
    if (node && !snapshot.count(node)) items.insert(item);
  });
}

// Entries 0 to 2 are the minima of x, y and z, 3 to 5 the maxima. An empty set gives a box of
// zeros at the origin, which callers cannot tell from a real one.
apItemsBox apNodeClient::GetItemsBox(const std::set<ngNode*>& items) const {
  apItemsBox box{0, 0, 0, 0, 0, 0};
  if (items.empty() || !GetRenderer()) return box;
  auto it = items.begin();
  if (*it) {
    // Only x and y: the placing helpers work in the plane, z stays 0.
    const ngBox first = ngRenderer::GetNodeBox(**it);
    box = {first.minX, first.minY, 0, first.maxX, first.maxY, 0};
  } else {
    // With a null first item the box starts inside out, so the first real item replaces every
    // bound: the minimum of the huge value and 5 is 5.
    const double big = std::numeric_limits<double>::max();
    box = {big, big, 0, -big, -big, 0};
  }
  for (++it; it != items.end(); ++it) {
    if (!*it) continue;
    const ngBox b = ngRenderer::GetNodeBox(**it);
    box[0] = std::min(box[0], b.minX);
    box[1] = std::min(box[1], b.minY);
    box[3] = std::max(box[3], b.maxX);
    box[4] = std::max(box[4], b.maxY);
  }
  return box;
}

// Widens the view just enough to take the items in and never zooms closer. With 0 to 100 visible
// in x and items from 80 to 130, the new range is 0 to 130.
void apNodeClient::FitViewToItems(const std::set<ngNode*>& items) {
  ngRenderer* renderer = GetRenderer();
  if (!renderer) return;
  const apItemsBox b = GetItemsBox(items);
  const int width = view_ ? view_->GetCanvasWidth() : renderer->GetViewportWidth();
  const int height = view_ ? view_->GetCanvasHeight() : renderer->GetViewportHeight();
  const nxVector v0 = renderer->ScreenToWorld(0, 0);
  const nxVector v1 = renderer->ScreenToWorld(width, height);
  // The two screen corners may map to world corners in either order, as y runs the other way, so
  // the bounds are sorted first.
  const double vMinX = std::min(v0.x, v1.x), vMaxX = std::max(v0.x, v1.x);
  const double vMinY = std::min(v0.y, v1.y), vMaxY = std::max(v0.y, v1.y);
  // The comparison is strict, so an item that just touches the edge of the view still moves it.
  if (b[0] > vMinX && b[3] < vMaxX && b[1] > vMinY && b[4] < vMaxY) return;
  ngBox all;
  all.minX = std::min(b[0], vMinX);
  all.minY = std::min(b[1], vMinY);
  all.minZ = std::min(b[2], std::min(v0.z, v1.z));
  all.maxX = std::max(b[3], vMaxX);
  all.maxY = std::max(b[4], vMaxY);
  all.maxZ = std::max(b[5], std::max(v0.z, v1.z));
  renderer->AnimateTo(all, kFrameMarginLeft, kFrameMargin, kFrameMargin, kFrameMargin, 1.0f, 1.0f);
}

// The guard is needed because FitViewToItems would take the zero box of an empty set for something
// at the origin and might widen the view towards it.
void apNodeClient::RevealItems(const std::set<ngNode*>& items) {
  if (!items.empty()) FitViewToItems(items);
}

// Moves the items as one block, keeping their layout, so that the middle of their box lands on the
// pan position.
void apNodeClient::CentreItemsInView(const std::set<ngNode*>& items) {
  if (items.empty() || !GetRenderer()) return;
  const apItemsBox b = GetItemsBox(items);
  const nxVector o = GetRenderer()->GetPan();
  const double cx = b[0] + (b[3] - b[0]) / 2;
  const double cy = b[1] + (b[4] - b[1]) / 2;
  // With a pan of 50 and a box from 10 to 30, the middle is 20 and an item at 12 goes to 42.
  // OnItemMoved then stores the position on the node, since SetPosition changes only the item.
  for (ngNode* item : items) {
    if (!item) continue;
    const nxVector p = item->GetPosition();
    item->SetPosition(nxVector(o.x - cx + p.x, o.y - cy + p.y, o.z + p.z));
    OnItemMoved(item);
  }
  // A block larger than the view still sticks out after centring, so the view is widened to hold
  // it.
  FitViewToItems(items);
}

void apNodeClient::DrawNetwork() { UpdateAndDraw(); }
