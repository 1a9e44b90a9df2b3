// Recording and undoing the creation of nodes.
#include "lvlib/undo/node_creation_undo_object.h"

#include <string>

#include "lvlib/app/project.h"
#include "nxlib/nodes/base.h"

LV2NodeCreationUndoObject::~LV2NodeCreationUndoObject() = default;

LV2NodeCreationUndoObject& LV2NodeCreationUndoObject::operator=(
    const LV2NodeCreationUndoObject& other) {
  // The base part has to be assigned explicitly, as this operator is written by hand.
  LV2UndoObject::operator=(other);
  nodePaths = other.nodePaths;
  return *this;
}

void LV2NodeCreationUndoObject::SetNodes(const std::vector<nxBase*>& nodes) {
  nodePaths.clear();
  if (nodes.empty()) return;
  RecordNodePaths(nodes);
  // Counts the nodes passed in, not the paths recorded: one node with three bundled nodes is still
  // "Create" and its name. A sole node must not be null, because its name is read here, while null
  // entries in a longer list are skipped.
  if (nodes.size() == 1)
    SetDescription(std::string("Create ") + nodes.front()->Name().Str());
  else
    SetDescription("Node creation");
}

void LV2NodeCreationUndoObject::RecordNodePaths(const std::vector<nxBase*>& nodes) {
  for (nxBase* node : nodes) {
    if (!node) continue;
    nodePaths.push_back(node->NameAndPath());
    if (!node->GetBundledNodeList().empty()) RecordNodePaths(node->GetBundledNodeList());
  }
}

bool LV2NodeCreationUndoObject::IsThisYou(
    const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  // The cast gives null for another kind of entry and for an empty pointer, so neither matches.
  // Paths must agree in order as well.
  const auto* that = dynamic_cast<const LV2NodeCreationUndoObject*>(other.get());
  return that && LV2UndoObject::IsThisYou(other) && that->nodePaths == nodePaths;
}

void LV2NodeCreationUndoObject::Perform() {
  // Removal follows the recorded order, a node before its bundled ones. Paths that no longer lead
  // to a node are skipped, and the project itself is not removed.
  apProject* project = GetProject();
  if (nodePaths.empty() || !project) return;
  // A node of a bundle list may already have gone with an earlier one: found by path again.
  for (const nxString& path : nodePaths)
    if (nxBase* node = FindNode(path); node && node != project)
      project->RemoveNodeAndUpdate(node, true, true, false, true);
}

uint64_t LV2NodeCreationUndoObject::GetSize() const {
  uint64_t size = kSize;
  for (const nxString& path : nodePaths) size += path.Length();
  return size;
}
