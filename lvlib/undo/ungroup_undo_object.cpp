// Recording and undoing the removal of nodes from their network groups.
#include "lvlib/undo/ungroup_undo_object.h"

#include <algorithm>

#include "lvlib/app/project.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/network_writer.h"

namespace {
// GetSize starts from the base and adds the text lengths, but never reports less than the minimum:
// an object without records counts 80 and reports 112.
constexpr uint64_t kUngroupBaseSize = 80;
constexpr uint64_t kUngroupMinimumSize = 112;
}  // namespace

// Member paths are compared in order, so the same members recorded in another order make a
// different record.
bool LV2UngroupUndoObject::GroupRecord::operator==(const GroupRecord& other) const {
  return wasDeleted == other.wasDeleted && parentPath == other.parentPath &&
         groupPath == other.groupPath && clipText == other.clipText &&
         memberPaths == other.memberPaths;
}

LV2UngroupUndoObject::LV2UngroupUndoObject(const LV2UngroupUndoObject& other)
    : LV2UndoObject(other), groups(other.groups), pendingMembers(other.pendingMembers) {
  // The pending record is held by a unique_ptr, so the copy needs a record of its own; a null one
  // stays null.
  if (other.pendingGroup) pendingGroup = std::make_unique<GroupRecord>(*other.pendingGroup);
}

LV2UngroupUndoObject::~LV2UngroupUndoObject() = default;

LV2UngroupUndoObject& LV2UngroupUndoObject::operator=(const LV2UngroupUndoObject& other) {
  if (this == &other) return *this;
  LV2UndoObject::operator=(other);
  groups = other.groups;
  pendingGroup = other.pendingGroup ? std::make_unique<GroupRecord>(*other.pendingGroup) : nullptr;
  pendingMembers = other.pendingMembers;
  return *this;
}

void LV2UngroupUndoObject::UpdateDescription() { SetDescription("Ungroup"); }

// Begins the sequence CaptureGroup, AddMember for each node, StoreState. It must run while the
// group still exists, since the paths and the clip text are read from the live node. A pending
// record that was not stored is dropped here.
void LV2UngroupUndoObject::CaptureGroup(nxBase* group, const bool& willDelete) {
  pendingGroup.reset();
  pendingMembers.clear();
  if (!group || !group->Parent()) return;
  auto record = std::make_unique<GroupRecord>();
  record->wasDeleted = willDelete;
  record->parentPath = group->Parent()->NameAndPath();
  record->groupPath = group->NameAndPath();
  if (willDelete) {
    record->clipText = nxBaseXML::GetClipText({group}, false);
  }
  pendingGroup = std::move(record);
}

void LV2UngroupUndoObject::AddMember(nxBase* node) {
  // The path is taken now and no pointer is kept, so the node may be deleted and re-created before
  // the undo.
  if (pendingGroup && node) pendingMembers.push_back(node->NameAndPath());
}

// Moves the pending record with its members into groups. Without a pending record it adds nothing,
// so a second call is harmless; a group without members is still stored.
void LV2UngroupUndoObject::StoreState() {
  if (pendingGroup) {
    GroupRecord record = *pendingGroup;
    record.memberPaths = pendingMembers;
    groups.push_back(std::move(record));
    pendingGroup.reset();
  }
  pendingMembers.clear();
}

bool LV2UngroupUndoObject::IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  const auto* that = dynamic_cast<const LV2UngroupUndoObject*>(other.get());
  return that && LV2UndoObject::IsThisYou(other) && that->groups == groups;
}

void LV2UngroupUndoObject::Perform() {
  // Every deleted group is back before any member returns, so a member can rejoin a group
  // that a later record re-creates.
  for (const GroupRecord& record : groups) {
    // Groups that were not deleted still stand in the project and need no insertion; they are
    // handled by the second loop alone.
    if (!record.wasDeleted || record.parentPath.Length() == 0 || record.clipText.Length() == 0)
      continue;
    apProject* project = GetProject();
    nxBase* parent = FindNode(record.parentPath);
    if (project && parent) project->InsertClipDataForUndo(parent, record.clipText.Str());
  }
  for (const GroupRecord& record : groups) {
    // Looked up by path, which finds re-created and surviving groups alike. If the group is
    // missing, its members are left as they are.
    nxBase* group = FindNode(record.groupPath);
    if (!group) continue;
    // The members' gui_group parameter takes the group's name, not its path.
    const nxString name = group->Name();
    for (const nxString& path : record.memberPaths)
      if (nxBase* member = FindNode(path)) member->SetParam("gui_group", name, nxWhoSystem);
  }
}

uint64_t LV2UngroupUndoObject::GetSize() const {
  uint64_t size = kUngroupBaseSize;
  for (const GroupRecord& record : groups) {
    // With a parent path of 4 characters, a group path of 9 and no clip text, a record adds 4 + 9
    // + 0 + 1 = 14 before its member paths.
    size += record.parentPath.Length() + record.groupPath.Length() + record.clipText.Length() + 1;
    for (const nxString& path : record.memberPaths) size += path.Length();
  }
  return std::max(size, kUngroupMinimumSize);
}
