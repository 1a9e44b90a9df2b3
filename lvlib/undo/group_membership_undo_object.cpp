// Recording and undoing captures and releases of a network group's members.
#include "lvlib/undo/group_membership_undo_object.h"

#include <algorithm>

#include "lvlib/networkview/network_view.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"

namespace {
// Undoing a capture sends each member back to the group name recorded for it, and undoing a
// release puts the members into their group again. Both entries keep paths instead of node
// pointers: Set fills them in, and Perform looks the nodes up again, skips those that are gone and
// writes "gui_group". A capture also needs RecordPreviousGroups to run before the nodes join the
// new group, since it reads their current one.
constexpr uint64_t kMembershipBaseSize = 80;
// A group path of 10 and two member paths of 12 give 80 + 34 = 114, which is raised to 168.
constexpr uint64_t kMembershipMinimumSize = 168;

// Old contents are cleared first, so a null group or an empty list leaves an entry whose Perform
// does nothing. The set drops duplicates.
void Fill(nxBase* group, const std::vector<nxBase*>& nodes, nxString& groupPath,
          std::set<nxString>& memberPaths) {
  groupPath = nxString();
  memberPaths.clear();
  if (!group || nodes.empty()) return;
  groupPath = group->NameAndPath();
  for (nxBase* node : nodes)
    if (node) memberPaths.insert(node->NameAndPath());
}

uint64_t Size(const nxString& groupPath, const std::set<nxString>& memberPaths) {
  uint64_t size = kMembershipBaseSize + groupPath.Length();
  for (const nxString& path : memberPaths) size += path.Length();
  return std::max(size, kMembershipMinimumSize);
}
}  // namespace

LV2GroupCaptureUndoObject::~LV2GroupCaptureUndoObject() = default;

LV2GroupCaptureUndoObject& LV2GroupCaptureUndoObject::operator=(
    const LV2GroupCaptureUndoObject& other) {
  LV2UndoObject::operator=(other);
  groupPath = other.groupPath;
  memberPaths = other.memberPaths;
  previousGroups = other.previousGroups;
  return *this;
}

void LV2GroupCaptureUndoObject::UpdateDescription() { SetDescription("Group Capture Nodes"); }

// A node without a group is stored with an empty name. Set does not touch this map, so the two
// calls may come in either order.
void LV2GroupCaptureUndoObject::RecordPreviousGroups(const std::vector<nxBase*>& nodes) {
  for (nxBase* node : nodes) {
    if (!node) continue;
    nxBase* group = node->GuiGroupNode();
    previousGroups[node->NameAndPath()] = group ? group->Name() : nxString();
  }
}

void LV2GroupCaptureUndoObject::Set(nxBase* group, const std::vector<nxBase*>& nodes) {
  Fill(group, nodes, groupPath, memberPaths);
}

bool LV2GroupCaptureUndoObject::IsThisYou(
    const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  // The cast gives null for a null pointer or another kind of entry, which ends the test before
  // the paths are read. The previous groups are not compared.
  const auto* that = dynamic_cast<const LV2GroupCaptureUndoObject*>(other.get());
  return that && LV2UndoObject::IsThisYou(other) && that->groupPath == groupPath &&
         that->memberPaths == memberPaths;
}

void LV2GroupCaptureUndoObject::Perform() {
  if (memberPaths.empty() || !GetNetworkView()) return;
  for (const nxString& path : memberPaths) {
    nxBase* node = FindNode(path);
    if (!node) continue;
    auto previous = previousGroups.find(path);
    // A member with no recorded group gets the empty name, the same value that is stored for a
    // node outside any group.
    node->SetParam("gui_group", previous != previousGroups.end() ? previous->second : nxString(),
                   nxWhoSystem);
  }
}

// The names in previousGroups are not counted.
uint64_t LV2GroupCaptureUndoObject::GetSize() const { return Size(groupPath, memberPaths); }

LV2GroupReleaseUndoObject::~LV2GroupReleaseUndoObject() = default;

LV2GroupReleaseUndoObject& LV2GroupReleaseUndoObject::operator=(
    const LV2GroupReleaseUndoObject& other) {
  LV2UndoObject::operator=(other);
  groupPath = other.groupPath;
  memberPaths = other.memberPaths;
  return *this;
}

void LV2GroupReleaseUndoObject::UpdateDescription() { SetDescription("Group Release Nodes"); }

void LV2GroupReleaseUndoObject::Set(nxBase* group, const std::vector<nxBase*>& nodes) {
  Fill(group, nodes, groupPath, memberPaths);
}

bool LV2GroupReleaseUndoObject::IsThisYou(
    const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  const auto* that = dynamic_cast<const LV2GroupReleaseUndoObject*>(other.get());
  return that && LV2UndoObject::IsThisYou(other) && that->groupPath == groupPath &&
         that->memberPaths == memberPaths;
}

void LV2GroupReleaseUndoObject::Perform() {
  if (groupPath.Length() == 0 || memberPaths.empty()) return;
  // The group is found by path, but its current name is what the members receive. If it is gone,
  // no member is changed.
  nxBase* group = FindNode(groupPath);
  if (!group) return;
  const nxString name = group->Name();
  for (const nxString& path : memberPaths)
    if (nxBase* node = FindNode(path)) node->SetParam("gui_group", name, nxWhoSystem);
}

uint64_t LV2GroupReleaseUndoObject::GetSize() const { return Size(groupPath, memberPaths); }
