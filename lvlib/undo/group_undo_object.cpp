// Recording and undoing the grouping of a selection into a new group node.
#include "lvlib/undo/group_undo_object.h"

#include <algorithm>

#include "lvlib/networkview/network_view.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"

namespace {
constexpr uint64_t kGroupBaseSize = 80;
constexpr uint64_t kGroupMinimumSize = 104;
}  // namespace

// Defaulted in the source file, so the header needs only the declaration.
LV2GroupUndoObject::~LV2GroupUndoObject() = default;

LV2GroupUndoObject& LV2GroupUndoObject::operator=(const LV2GroupUndoObject& other) {
  LV2UndoObject::operator=(other);
  memberPaths = other.memberPaths;
  previousGroups = other.previousGroups;
  return *this;
}

void LV2GroupUndoObject::UpdateDescription() { SetDescription("Group"); }

// Stores the path the node has at this moment. A null node is ignored, and a node passed twice is
// kept once because memberPaths is a set.
void LV2GroupUndoObject::Set(nxBase* node) {
  if (node) memberPaths.insert(node->NameAndPath());
}

// Reads the group each node is in now, so it has to run before the nodes join the new group. A
// second call for the same path overwrites the first record.
void LV2GroupUndoObject::RecordPreviousGroups(const std::vector<nxBase*>& nodes) {
  for (nxBase* node : nodes) {
    if (!node) continue;
    nxBase* group = node->GuiGroupNode();
    // The name is kept rather than the path because Perform writes it back into gui_group.
    previousGroups[node->NameAndPath()] = group ? group->Name() : nxString();
  }
}

// A null or differently typed object fails the cast and compares false; previousGroups plays no
// part in the comparison.
bool LV2GroupUndoObject::IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  const auto* that = dynamic_cast<const LV2GroupUndoObject*>(other.get());
  return that && that->memberPaths == memberPaths;
}

void LV2GroupUndoObject::Perform() {
  apNetworkView* view = GetNetworkView();
  if (memberPaths.empty() || !view) return;
  std::set<nxBase*> nodes;
  for (const nxString& path : memberPaths)
    if (nxBase* node = FindNode(path)) nodes.insert(node);
  // Unrecorded: the undo of a grouping is no ungroup of its own.
  view->UngroupGroupsOfNodes(nodes, 0);
  // Runs after the ungrouping, which would otherwise pull the nodes out of the groups restored
  // here. With records a -> "Outer" and loose -> "", a rejoins Outer and loose stays ungrouped.
  for (const nxString& path : memberPaths) {
    auto previous = previousGroups.find(path);
    if (previous == previousGroups.end() || previous->second.Length() == 0) continue;
    if (nxBase* node = FindNode(path)) node->SetParam("gui_group", previous->second, nxWhoSystem);
  }
}

// Paths of 30 and 2 characters give 80 + 32 = 112; an object without members would give 80 and is
// raised to 104.
uint64_t LV2GroupUndoObject::GetSize() const {
  uint64_t size = kGroupBaseSize;
  for (const nxString& path : memberPaths) size += path.Length();
  return std::max(size, kGroupMinimumSize);
}
