// Recording and undoing the deletion of nodes.
#include "lvlib/undo/delete_node_undo_object.h"

#include <algorithm>

#include "lvlib/app/project.h"
#include "lvlib/mainwindow/suspend_project_view_updates.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/network_writer.h"

namespace {
// Stores deleted nodes as clip text, together with their group names and the links that nodes
// outside the set have to them. CaptureNodes has to run while the nodes are still in place,
// because it reads paths, groups and outputs from them. Perform inserts the text under the old
// parent and then finds nodes by path to set groups and links again.
constexpr uint64_t kDeleteBaseSize = 81;
constexpr uint64_t kDeleteMinimumSize = 176;
}  // namespace

LV2DeleteNodeUndoObject::~LV2DeleteNodeUndoObject() = default;

LV2DeleteNodeUndoObject& LV2DeleteNodeUndoObject::operator=(const LV2DeleteNodeUndoObject& other) {
  LV2UndoObject::operator=(other);
  parentPath = other.parentPath;
  nodePaths = other.nodePaths;
  clipText = other.clipText;
  nodeGroups = other.nodeGroups;
  outsideLinks = other.outsideLinks;
  isCut = other.isCut;
  return *this;
}

void LV2DeleteNodeUndoObject::UpdateDescription() {
  SetDescription(isCut ? "Cut Nodes" : "Delete Nodes");
}

void LV2DeleteNodeUndoObject::CaptureNodes(const std::vector<nxBase*>& nodes) {
  if (nodes.empty()) return;
  // The first node's parent stands for the whole set, so the nodes are expected to be siblings.
  if (nodes.front()->Parent()) parentPath = nodes.front()->Parent()->NameAndPath();
  clipText = nxBaseXML::GetClipText({nodes.begin(), nodes.end()}, true);
  for (nxBase* node : nodes) {
    const nxString path = node->NameAndPath();
    nodePaths.push_back(path);
    if (nxBase* group = node->GuiGroupNode()) nodeGroups.emplace(path, group->Name());
  }
  // Links among the recorded nodes travel in the clip text; only outside ones are kept.
  for (nxBase* node : nodes) {
    // Each output is a node that refers to this one; the index kept is that of the referring
    // parameter on the linker.
    for (int i = 0; i < node->NumOutputs(); ++i) {
      nxBase* linker = node->OutputNode(i);
      if (!linker || std::find(nodes.begin(), nodes.end(), linker) != nodes.end()) continue;
      outsideLinks.emplace_back(node->NameAndPath(), linker->NameAndPath(),
                                node->OutputParamIndex(i));
    }
  }
}

bool LV2DeleteNodeUndoObject::IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  const auto* that = dynamic_cast<const LV2DeleteNodeUndoObject*>(other.get());
  return that && that->parentPath == parentPath && that->nodePaths == nodePaths &&
         that->clipText == clipText && that->nodeGroups == nodeGroups && that->isCut == isCut;
}

void LV2DeleteNodeUndoObject::Perform() {
  // Empty text means nothing was captured, so project updates are not even suspended.
  if (clipText.Length() == 0) return;
  // A local object, so the suspension lasts through the insertion and relinking until the method
  // returns.
  apSuspendProjectViewUpdates suspend(true, true);
  nxBase* parent = FindNode(parentPath);
  apProject* project = GetProject();
  if (!parent || !project) return;
  // Has to precede both loops: the group loop looks up the restored nodes by path, and the links
  // need their targets back.
  project->InsertClipDataForUndo(parent, clipText.Str());
  for (const auto& [path, group] : nodeGroups)
    if (nxBase* node = project->NodeByPath(path)) node->SetParam("gui_group", group, nxWhoSystem);
  // The link is set on the outside node, with the restored node's path as the value; a linker that
  // is gone is skipped.
  for (const auto& [target, linkerPath, index] : outsideLinks)
    if (nxBase* linker = project->NodeByPath(linkerPath))
      linker->SetParam(index, target, nxWhoSystem);
}

uint64_t LV2DeleteNodeUndoObject::GetSize() const {
  uint64_t size = kDeleteBaseSize + parentPath.Length() + clipText.Length();
  for (const nxString& path : nodePaths) size += path.Length();
  for (const auto& [key, value] : nodeGroups) size += key.Length() + value.Length();
  // The 4 is for the parameter index.
  for (const auto& [target, linker, index] : outsideLinks)
    size += target.Length() + linker.Length() + 4;
  return std::max(size, kDeleteMinimumSize);
}
