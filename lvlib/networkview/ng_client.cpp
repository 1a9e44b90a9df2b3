// The network engine: set-up, ports, selection, links, pushes and the view.
#include "lvlib/networkview/ng_client.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/networkview/ng_bookmark_manager.h"
#include "lvlib/networkview/ng_node_controller.h"
#include "lvlib/networkview/ng_renderer.h"
#include "nxlib/nodes/base.h"
#include "orvane/core/message_ids.h"

namespace {
// One zoom step multiplies or divides the zoom by this factor, so equal steps in and out cancel
// unless a limit cuts in.
constexpr double kZoomStep = 1.1;
constexpr double kMinZoom = 0.01;
constexpr double kMaxZoom = 10.0;
// Larger than the other margins, and wider than the bookmark column, which takes 80 pixels on the
// left.
constexpr float kMarginLeft = 90.0f;
constexpr float kMargin = 30.0f;
constexpr uint32_t kDropTimerMs = 100;
// Neighbours within this gap above a pushed item are pushed along.
constexpr double kNeighbourGap = 50.0;

void Notify(Orvane::OVMessenger* sender, unsigned int id) {
  LV2SendMessageToCore(sender, id, nullptr);
}

// Both corners move by the same offset, so the size is unchanged.
ngBox Shifted(const ngBox& box, const nxVector& offset) {
  ngBox shifted = box;
  shifted.minX += offset.x;
  shifted.maxX += offset.x;
  shifted.minY += offset.y;
  shifted.maxY += offset.y;
  shifted.minZ += offset.z;
  shifted.maxZ += offset.z;
  return shifted;
}

// Whether an unmarked item is pushed along with a marked one (m, its box now; moved, after the
// push), when the pushed item's top is pushedTop.
bool IsNeighbour(const ngBox& m, const ngBox& moved, const ngBox& u, double pushedTop) {
  // The x ranges must overlap; boxes that merely touch count as overlapping.
  if (u.minX > m.maxX || u.maxX < m.minX) return false;
  // The smaller of the gaps before and after the push counts, and an overlap counts as 0. With m's
  // top at 100, moved to 130, an item starting at 170 has gaps of 70 and 40 and is taken.
  const double gap = std::min(std::max(0.0, u.minY - m.maxY), std::max(0.0, u.minY - moved.maxY));
  if (gap > kNeighbourGap) return false;
  // An item wholly below m, in either its old or its new place, stays put. The last test also
  // requires it to reach above the pushed item's top.
  if (u.maxY < m.minY || u.maxY < moved.minY) return false;
  return u.maxY > pushedTop;
}
}  // namespace

ngClient::ngClient() {
  for (int i = 0; i < kPortSlots; ++i) {
    ports_.emplace_back();
    ports_.back().SetNumber(i);
    externalInputs_.emplace_back();
    externalInputs_.back().SetIndex(i);
  }
  // Without the resource the zoom window keeps the default pointer.
  zoomCursor_.CreateFromResource("", "zoom_windowed_cursor", Orvane::OVPoint(1, 1));
  // Without this the timer's message would not reach ReceiveAMessage, and no redraw would follow
  // the drop delay.
  ListenTo(&timer_);
}

ngClient::~ngClient() {
  timer_.Stop();
  StopListeningTo(&timer_);
}

// The timer message is passed on to the base class like any other, after the redraw request.
void ngClient::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  if (sender == &timer_ && message.GetMessageID() == Orvane::kOVTimerFiredMessage)
    Notify(this, kNetworkRequestRedrawMessage);
  Orvane::OVMessenger::ReceiveAMessage(sender, message);
}

// Each part may be null and is then skipped. The three pointers are stored first, so they are
// already set when the Init calls receive this client. The bookmark bar is replaced by a new one,
// so earlier pointers to its buttons must not be used.
void ngClient::Attach(ngNodeCollection* collection, ngRenderer* renderer,
                      ngNodeController* controller) {
  collection_ = collection;
  renderer_ = renderer;
  controller_ = controller;
  bookmarks_ = std::make_shared<ngBookmarkManager>();
  bookmarks_->Attach(collection);
  pressedItem_ = nullptr;
  hoverNode_ = nullptr;
  dropGroup_ = nullptr;
  hoverButton_ = nullptr;
  if (collection_) collection_->SetRenderer(renderer, controller);
  if (renderer_) renderer_->Init(this, collection, controller);
  if (controller_) controller_->Init(this, collection, renderer);
}

// Slots are only ever added. Lowering the count keeps the extra ports with their names, and
// raising it again brings them back. A negative count becomes 0.
void ngClient::SetPortCount(int32_t count) {
  portCount_ = std::max(count, 0);
  while (static_cast<int32_t>(ports_.size()) < portCount_) {
    const auto number = static_cast<int32_t>(ports_.size());
    ports_.emplace_back();
    ports_.back().SetNumber(number);
  }
}

// The bound is the number of slots, not portCount_, so a port beyond the current count can still
// be reached and named.
ngPortID* ngClient::GetPort(int32_t i) {
  return i >= 0 && i < static_cast<int32_t>(ports_.size()) ? &ports_[static_cast<size_t>(i)]
                                                           : nullptr;
}

nxString ngClient::GetPortName(int32_t i) const {
  return i >= 0 && i < static_cast<int32_t>(ports_.size()) ? ports_[static_cast<size_t>(i)].name
                                                           : nxString();
}

void ngClient::SetPortName(int32_t i, const nxString& name) {
  if (ngPortID* port = GetPort(i)) port->name = name;
}

// Grows in the same way as the ports: existing inputs keep their name and source when the count
// drops.
void ngClient::SetExternalInputCount(int32_t count) {
  externalInputCount_ = std::max(count, 0);
  while (static_cast<int32_t>(externalInputs_.size()) < externalInputCount_) {
    const auto index = static_cast<int32_t>(externalInputs_.size());
    externalInputs_.emplace_back();
    externalInputs_.back().SetIndex(index);
  }
}

ngExternalInput* ngClient::GetExternalInput(int32_t i) {
  return i >= 0 && i < static_cast<int32_t>(externalInputs_.size())
             ? &externalInputs_[static_cast<size_t>(i)]
             : nullptr;
}

nxString ngClient::GetExternalInputName(int32_t i) const {
  return i >= 0 && i < static_cast<int32_t>(externalInputs_.size())
             ? externalInputs_[static_cast<size_t>(i)].name
             : nxString();
}

void ngClient::SetExternalInputName(int32_t i, const nxString& name) {
  if (ngExternalInput* input = GetExternalInput(i)) input->name = name;
}

// Forgetting comes first because it searches the surviving state for this pointer; deleting first
// would leave links and hover state pointing at a dead item.
void ngClient::RemoveItem(ngNode* item) {
  ForgetItem(item);
  collection_->DeleteItem(item);
}

// A null item drops every node the client holds, including external input sources, but leaves the
// links between nodes alone. A real item is also removed from the inputs of every node in the
// collection.
void ngClient::ForgetItem(const ngNode* item) {
  auto gone = [item](const ngNode* held) { return held && (!item || held == item); };
  for (ngNode** held : {&pressedItem_, &resizeItem_, &hoverNode_})
    if (gone(*held)) *held = nullptr;
  if (gone(dropGroup_)) {
    // The timer runs on behalf of the drop group, so it stops when that group goes.
    timer_.Stop();
    dropGroup_ = nullptr;
  }
  // The whole link end is reset, not just its node, so no output index is left without an owner.
  for (ngLinkSource* source : {&linkSource_, &relinkSource_, &hoverSource_})
    if (gone(source->node)) *source = ngLinkSource();
  for (ngLinkTarget* target : {&linkTarget_, &relinkTarget_, &hoverTarget_, &startTarget_})
    if (gone(target->node)) *target = ngLinkTarget();
  for (ngExternalInput& input : externalInputs_)
    if (gone(input.source.node)) input.ClearSource();
  if (!item || !collection_) return;
  collection_->ForEach([item](ngNode* each) {
    for (int32_t i = 0; i < each->GetInputCount(); ++i)
      if (each->GetInputSource(i).node == item) each->ClearInputSource(i);
  });
}

void ngClient::SelectAll() {
  collection_->ForEach([](ngNode* item) {
    item->SetSelected(true);
    item->SetLit(true);
  });
}

void ngClient::DeselectAll() {
  collection_->ForEach([](ngNode* item) { item->SetSelected(false); });
}

// Adds to the current selection; items already selected stay so, and null entries are skipped.
void ngClient::SelectItems(const std::set<ngNode*>& items) {
  for (ngNode* item : items)
    if (item) item->SetSelected(true);
}

// Adds to the given set without emptying it first.
void ngClient::CollectSelected(std::set<ngNode*>& items) const {
  collection_->ForEach([&items](ngNode* item) {
    if (item->IsSelected()) items.insert(item);
  });
}

// Works in three stages: mark the item and everything upstream, spread the marks to close
// neighbours and their upstream items, then move each marked item once. Marking first means an
// item reached by several paths is still moved a single time.
void ngClient::PushUpstream(ngNode* item, const nxVector& offset, bool pushNeighbours) {
  if (!item) return;
  item->SetFlagsUpstream(kNgCarriedFlag, true);
  // A copy taken before anything moves, so later comparisons use the item's original place even
  // after it has been shifted itself.
  const ngBox pushed = item->GetBox();
  std::vector<ngNode*> items;
  collection_->ForEach([&items](ngNode* each) { items.push_back(each); });
  // Starting at false skips the spreading altogether, so only the upstream chain moves.
  bool taken = pushNeighbours;
  while (taken) {
    taken = false;
    for (ngNode* m : items) {
      if (!m->TestFlags(kNgCarriedFlag)) continue;
      const ngBox mBox = m->GetBox();
      const ngBox moved = Shifted(mBox, offset);
      for (ngNode* u : items) {
        if (u->TestFlags(kNgCarriedFlag) || !IsNeighbour(mBox, moved, u->GetBox(), pushed.maxY))
          continue;
        u->SetFlagsUpstream(kNgCarriedFlag, true);
        taken = true;
        // One new neighbour can mark a whole upstream chain, so the scan restarts from the first
        // item with the wider set. The search ends with a pass that takes nobody.
        break;
      }
      if (taken) break;
    }
  }
  for (ngNode* each : items) {
    if (!each->TestFlags(kNgCarriedFlag)) continue;
    each->SetFlags(kNgCarriedFlag, false);
    // A group reaching below the pushed item is stretched instead of carried. For an offset of 20
    // in y its position moves by 10 and its height grows by 20. The absolute value makes it grow
    // for negative offsets too.
    if (each->IsGroup() && each->GetBox().minY < pushed.minY) {
      each->SetPosition(each->GetPosition() + offset * 0.5);
      const nxVector size = each->GetSize();
      each->SetSize(nxVector(size.x + std::fabs(offset.x), size.y + std::fabs(offset.y),
                             size.z + std::fabs(offset.z)));
      OnItemMoved(each);
      OnItemResized(each);
    } else {
      each->SetPosition(each->GetPosition() + offset);
      OnItemMoved(each);
    }
  }
  // Marks on items outside the list (a stale link) are not left behind either.
  item->SetFlagsUpstream(kNgCarriedFlag, false);
}

// An end that resolves to no object makes no circle, so the answer is false. The output and input
// numbers are fetched only because the calls return them.
bool ngClient::IsCircular(const ngLinkSource& source, const ngLinkTarget& target) {
  int output = 0;
  int input = 0;
  auto* from = static_cast<nxBase*>(GetSourceObject(source, &output));
  auto* to = static_cast<nxBase*>(GetTargetObject(target, &input));
  return from && to && from->IsCircularLink(to);
}

// Returns true only when a link was really changed. A circular link, the source already in place
// and a target with neither node nor external input all return false and leave everything as it
// was.
bool ngClient::SetLinkSource(const ngLinkSource& source, const ngLinkTarget& target) {
  if (IsCircular(source, target)) return false;
  if (target.GetSource() == source) return false;
  if (target.node) {
    target.node->SetInputSource(target.input, source);
    return true;
  }
  if (target.external) {
    target.external->SetSource(source);
    return true;
  }
  return false;
}

void ngClient::ClearLinkTarget(const ngLinkTarget& target) {
  if (target.node)
    target.node->ClearInputSource(target.input);
  else if (target.external)
    target.external->ClearSource();
}

void ngClient::ZoomAbout(const nx2Vector& /*point*/, double steps) {
  if (!renderer_) return;
  // From zoom 1, two steps give 1.21 and minus one gives about 0.91. Near the limit, 9.5 times 1.1
  // is 10.45 and is held at 10.
  const double zoom = renderer_->GetZoom() * std::pow(kZoomStep, steps);
  renderer_->SetZoom(std::clamp(zoom, kMinZoom, kMaxZoom));
  OnZoomChanged();
}

// The action is recorded even when nothing is zoomed. It only decides whether to zoom; the sign of
// steps gives the direction.
void ngClient::ZoomAt(uint32_t action, int steps, double x, double y) {
  lastAction_ = action;
  if (steps == 0 || (action != kNgZoomInAction && action != kNgZoomOutAction)) return;
  // A running animation is stopped before ZoomAbout reads the current zoom to scale it.
  if (renderer_) renderer_->StopAnimation();
  ZoomAbout(nx2Vector(x, y), steps);
}

void ngClient::FrameAll(float speed, float maxZoom) {
  if (!renderer_) return;
  ngBox all;
  // A default box is all zeros and would drag the origin into the result: a single item from 100
  // to 200 would frame as 0 to 200. The first item therefore replaces the box instead of extending
  // it.
  bool first = true;
  collection_->ForEach([&all, &first](ngNode* item) {
    const ngBox box = item->GetBox();
    if (first) {
      all = box;
      first = false;
      return;
    }
    all.minX = std::min(all.minX, box.minX);
    all.minY = std::min(all.minY, box.minY);
    all.minZ = std::min(all.minZ, box.minZ);
    all.maxX = std::max(all.maxX, box.maxX);
    all.maxY = std::max(all.maxY, box.maxY);
    all.maxZ = std::max(all.maxZ, box.maxZ);
  });
  renderer_->AnimateTo(all, kMarginLeft, kMargin, kMargin, kMargin, speed, maxZoom);
}

void ngClient::FrameItem(ngNode* item, bool capAtOne, float speed) {
  if (!renderer_ || !item) return;
  // Without the cap at 1, the present zoom is passed as the maximum.
  const float maxZoom = capAtOne ? 1.0f : static_cast<float>(renderer_->GetZoom());
  renderer_->AnimateTo(item->GetBox(), kMarginLeft, kMargin, kMargin, kMargin, speed, maxZoom);
}

// The drag may run in any direction, so each axis is sorted separately. The z range stays 0.
ngBox ngClient::GetRectangle() const {
  ngBox box;
  box.minX = std::min(rectangleStart_.x, rectangleEnd_.x);
  box.maxX = std::max(rectangleStart_.x, rectangleEnd_.x);
  box.minY = std::min(rectangleStart_.y, rectangleEnd_.y);
  box.maxY = std::max(rectangleStart_.y, rectangleEnd_.y);
  return box;
}

// The flag is static, shared by all renderers; this client's renderer only decides whether the
// call is made.
void ngClient::SetRendererDrawFlag(bool on) {
  if (renderer_) ngRenderer::SetClipNodeText(on);
}

void ngClient::StartDropTargetTimer() {
  timer_.Start(kDropTimerMs, Orvane::kOVTimebaseMilliseconds, false);
}

// A stopped timer sends no more messages, so the redraw it would have triggered is requested here.
void ngClient::StopDropTargetTimer() {
  timer_.Stop();
  Notify(this, kNetworkRequestRedrawMessage);
}
