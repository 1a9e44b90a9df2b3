// The network engine's group frames: membership queries and trees, the frame under a drag,
// capture, release, assignment and overlap warnings. Membership lives in the document and is
// reached only through GetGroupItem and SetItemGroup.
#include <map>
#include <memory>
#include <vector>

#include "lvlib/networkview/ng_client.h"
#include "lvlib/undo/group_membership_undo_object.h"
#include "lvlib/undo/undo_manager.h"

namespace {
// Walks up a frame chain at most this far: a membership cycle in a broken document must not
// hang the view.
constexpr int kMaxGroupDepth = 4096;

// The list is a snapshot of unowned pointers, so loops that call the client's virtual operations,
// such as SetItemGroup in ReleaseFromGroup, do not walk the collection while doing so.
std::vector<ngNode*> InListOrder(const ngNodeCollection& items) {
  std::vector<ngNode*> all;
  items.ForEach([&all](ngNode* item) { all.push_back(item); });
  return all;
}

// The map holds the direct members of each frame, with null for the top level. BuildGroupTree
// files an item under one group only, so frames that are members of each other are not reachable
// from null: they drop out of the tree and the recursion needs no depth limit.
void FillTree(ngGroupNodeTree& tree, ngNode* group,
              const std::map<ngNode*, std::vector<ngNode*>>& members) {
  tree.group = group;
  auto entry = members.find(group);
  if (entry == members.end()) return;
  for (ngNode* member : entry->second) {
    // Without the second test, a frame filed under itself would recurse forever; here it becomes a
    // plain item.
    if (member->IsGroup() && member != group) {
      ngGroupNodeTree child;
      FillTree(child, member, members);
      tree.AddChild(child);
    } else {
      tree.AddItem(member);
    }
  }
}
}  // namespace

// Climbs from the item's own frame upward, so direct and indirect membership both count, while an
// item is not inside itself. A chain longer than kMaxGroupDepth answers false.
bool ngClient::IsInsideGroup(ngNode* item, ngNode* frame) {
  if (!frame || !item) return false;
  ngNode* group = GetGroupItem(item);
  for (int depth = 0; group && depth < kMaxGroupDepth; ++depth) {
    if (group == frame) return true;
    group = GetGroupItem(group);
  }
  return false;
}

bool ngClient::IsDirectlyInGroup(ngNode* item, ngNode* frame) {
  return frame && item && GetGroupItem(item) == frame;
}

// The climb starts above the item, so its own selection does not matter.
bool ngClient::HasSelectedAncestor(ngNode* item) {
  if (!item) return false;
  ngNode* group = GetGroupItem(item);
  for (int depth = 0; group && depth < kMaxGroupDepth; ++depth) {
    if (group->IsSelected()) return true;
    group = GetGroupItem(group);
  }
  return false;
}

// Direct members only: a nested frame counts as one, whatever it holds. Null gives 0, not the
// number of top-level items.
int ngClient::CountItemsInGroup(ngNode* frame) {
  if (!frame) return 0;
  int count = 0;
  for (ngNode* item : InListOrder(*collection_))
    if (GetGroupItem(item) == frame) ++count;
  return count;
}

// Each frame in the set gets an entry first, even when it holds nothing, because the second loop
// uses the keys to tell whether an item's frame was given. Only the direct frame is looked up:
// with Inner missing from the set, an item of Inner becomes top level even if Outer, which holds
// Inner, is there.
void ngClient::BuildGroupTree(const std::set<ngNode*>& items, ngGroupNodeTree& tree) {
  std::map<ngNode*, std::vector<ngNode*>> members;
  members[nullptr];
  for (ngNode* item : items)
    if (item && item->IsGroup()) members[item];
  for (ngNode* item : items) {
    if (!item) continue;
    ngNode* group = GetGroupItem(item);
    // A frame listed as its own group would loop; it counts as top level.
    if (group == item || members.find(group) == members.end()) group = nullptr;
    members[group].push_back(item);
  }
  // FillTree only adds, so a tree that is used again must be emptied first.
  tree = ngGroupNodeTree();
  FillTree(tree, nullptr, members);
}

void ngClient::BuildGroupTreeOfAll(ngGroupNodeTree& tree) {
  const std::vector<ngNode*> all = InListOrder(*collection_);
  BuildGroupTree(std::set<ngNode*>(all.begin(), all.end()), tree);
}

// Reads the document's groups of the tree's top-level members and ignores anything deeper. Null is
// left in frame for the top level, for an empty tree and for differing groups, so only the return
// value tells a disagreement apart.
bool ngClient::CommonGroup(const ngGroupNodeTree& tree, ngNode*& frame) {
  std::set<ngNode*> groups;
  for (ngNode* item : tree.items) groups.insert(GetGroupItem(item));
  for (const ngGroupNodeTree& child : tree.children) groups.insert(GetGroupItem(child.group));
  frame = groups.size() == 1 ? *groups.begin() : nullptr;
  return groups.size() <= 1;
}

// A tree with its own group moves as that one frame, and its members follow because they still
// name it as their group. Otherwise each top-level member moves. A null frame is inside nothing,
// so the test lets every member go to the top level.
void ngClient::MoveToGroup(const ngGroupNodeTree& tree, ngNode* frame) {
  // A frame never joins a frame it holds: the two would be members of each other.
  auto move = [this, frame](ngNode* item) {
    if (!IsInsideGroup(frame, item)) SetItemGroup(frame, item);
  };
  if (tree.group) {
    move(tree.group);
    return;
  }
  for (ngNode* item : tree.items) move(item);
  for (const ngGroupNodeTree& child : tree.children) move(child.group);
}

ngNode* ngClient::FindItemAt(const nx2Vector& point) const {
  ngNode* found = nullptr;
  collection_->ForEach([&found, &point](ngNode* item) {
    // ForEach runs on after a hit, so the test on found is what keeps the first one.
    if (!found && item->GetBox().HoldsPoint(point.x, point.y)) found = item;
  });
  return found;
}

// Dragged items lie under the pointer themselves, so selected ones are left out. The result may be
// a plain node, which UpdateDropTarget has to tell from a frame.
ngNode* ngClient::FindDropGroup(const nx2Vector& point, const std::set<ngNode*>& selected) {
  if (selected.empty()) return FindItemAt(point);
  std::set<ngNode*> candidates;
  for (ngNode* item : InListOrder(*collection_))
    if (!selected.count(item) && item->GetBox().HoldsPoint(point.x, point.y))
      candidates.insert(item);
  return ChooseGroup(candidates);
}

// Plain nodes beat frames, and the lowest list index wins among them. Among frames, those holding
// another candidate drop out, then the smallest area wins, then the lowest index.
ngNode* ngClient::ChooseGroup(const std::set<ngNode*>& candidates) {
  if (candidates.empty()) return nullptr;
  if (candidates.size() == 1) return *candidates.begin();
  ngNode* best = nullptr;
  int32_t bestIndex = 0;
  for (ngNode* c : candidates) {
    if (c->IsGroup()) continue;
    const int32_t index = collection_->IndexOf(c);
    if (!best || index < bestIndex) {
      best = c;
      bestIndex = index;
    }
  }
  if (best) return best;
  std::vector<ngNode*> innermost;
  for (ngNode* c : candidates) {
    bool holdsAnother = false;
    for (ngNode* other : candidates)
      if (other != c && IsInsideGroup(other, c)) holdsAnother = true;
    if (!holdsAnother) innermost.push_back(c);
  }
  // Happens when the candidate frames hold each other in a loop, so that none is innermost.
  if (innermost.empty()) return nullptr;
  double bestArea = 0.0;
  for (ngNode* c : innermost) {
    const ngBox box = c->GetBox();
    const double area = box.Width() * box.Height();
    const int32_t index = collection_->IndexOf(c);
    if (!best || area < bestArea || (area == bestArea && index < bestIndex)) {
      best = c;
      bestArea = area;
      bestIndex = index;
    }
  }
  return best;
}

// Also runs for a frame recorded while nothing was moving, so EndDropTarget can arrive without an
// earlier BeginDropTarget.
void ngClient::EndDropGroup() {
  if (!dropGroup_) return;
  EndDropTarget(dropGroup_);
  dropGroup_->ClearDropTarget();
  StopDropTargetTimer();
  dropGroup_ = nullptr;
}

void ngClient::UpdateDropTarget(const nx2Vector& point) {
  std::set<ngNode*> selected;
  CollectSelected(selected);
  ngNode* group = FindDropGroup(point, selected);
  if (!group) {
    EndDropGroup();
    return;
  }
  // A plain node under the point leaves the recorded frame as it is, and staying over the same
  // frame does not restart the timer.
  if (!group->IsGroup() || group == dropGroup_) return;
  // Must come before the new frame is stored, since it clears dropGroup_.
  EndDropGroup();
  dropGroup_ = group;
  if (moving_) {
    BeginDropTarget(group);
    group->MarkDropTarget();
    StartDropTargetTimer();
  }
}

// Items are chosen before any membership changes, so each decision and the recorded earlier groups
// see the same document state.
void ngClient::CaptureIntoGroup(ngNode* frame) {
  if (!frame) return;
  const ngBox bounds = frame->GetBox();
  std::vector<ngNode*> taken;
  for (ngNode* r : InListOrder(*collection_)) {
    if (r == frame) continue;
    ngNode* group = GetGroupItem(r);
    if (group == frame) continue;
    // A frame that holds this one, grown around it, stays outside: taking it in would make
    // each frame a member of the other and both would drop out of every group tree.
    if (IsInsideGroup(frame, r)) continue;
    // Members of a frame nested inside stay with it; the nested frame itself is taken.
    if (group && group->GetBox().StrictlyInside(bounds)) continue;
    // An item whose present frame is not strictly inside is taken out of that frame. Touching
    // edges do not count: a frame 1000 wide centred on 0 ends at 500, as does a 160 wide item
    // centred on 420, which stays out.
    if (r->GetBox().StrictlyInside(bounds)) taken.push_back(r);
  }
  if (taken.empty()) return;
  std::vector<nxBase*> objects;
  for (ngNode* r : taken) objects.push_back(static_cast<nxBase*>(GetClientObject(r)));
  auto undo = std::make_shared<LV2GroupCaptureUndoObject>();
  undo->UpdateDescription();
  // The groups the objects leave, read before they change, are what undo restores.
  undo->RecordPreviousGroups(objects);
  for (ngNode* r : taken) SetItemGroup(frame, r);
  undo->Set(static_cast<nxBase*>(GetClientObject(frame)), objects);
  if (LV2UndoManager* manager = LV2UndoManager::Current()) manager->AddUndo(undo);
}

// The parent is null for a top-level frame, which sends the members to the top level. All objects
// leave the same frame, so the undo entry gets that frame and no list of earlier groups.
void ngClient::ReleaseFromGroup(ngNode* frame) {
  if (!frame) return;
  ngNode* parent = GetGroupItem(frame);
  std::vector<nxBase*> objects;
  for (ngNode* r : InListOrder(*collection_)) {
    if (r == frame || GetGroupItem(r) != frame) continue;
    SetItemGroup(parent, r);
    objects.push_back(static_cast<nxBase*>(GetClientObject(r)));
  }
  if (objects.empty()) return;
  auto undo = std::make_shared<LV2GroupReleaseUndoObject>();
  undo->UpdateDescription();
  undo->Set(static_cast<nxBase*>(GetClientObject(frame)), objects);
  if (LV2UndoManager* manager = LV2UndoManager::Current()) manager->AddUndo(undo);
}

// Whether the items lie inside the frame is not tested; the box only serves to recognise nested
// frames, whose members stay with them. The moved set is added to, not cleared.
void ngClient::AssignToGroup(ngNode* frame, const ngBox& box, const std::set<ngNode*>& items,
                             std::set<ngNode*>& moved) {
  for (ngNode* x : items) {
    if (!x || x == frame) continue;
    ngNode* group = GetGroupItem(x);
    if (group == frame) continue;
    if (group && group->GetBox().StrictlyInside(box)) continue;
    SetItemGroup(frame, x);
    moved.insert(x);
  }
}

// An item on its own frame may also lie on the frames around that one, but on no other. Off its
// own frame, or without one, touching any given frame is enough. Frames themselves get no warning.
bool ngClient::CheckOverlapWarning(ngNode* item, const std::set<ngNode*>& frames) {
  if (!item || frames.empty() || item->IsGroup()) return false;
  ngNode* group = GetGroupItem(item);
  const bool inOwn = group && ngItemsOverlap(*item, *group);
  for (ngNode* frame : frames) {
    if (!frame || !ngItemsOverlap(*item, *frame)) continue;
    if (!inOwn) return true;
    if (frame != group && !IsInsideGroup(item, frame)) return true;
  }
  return false;
}

void ngClient::UpdateOverlapWarnings() {
  std::set<ngNode*> frames;
  const std::vector<ngNode*> all = InListOrder(*collection_);
  // The set of frames must be complete before the first check, hence two passes.
  for (ngNode* item : all) {
    item->SetOverlapWarning(false);
    if (item->IsGroup()) frames.insert(item);
  }
  for (ngNode* item : all)
    if (CheckOverlapWarning(item, frames)) item->SetOverlapWarning(true);
}
