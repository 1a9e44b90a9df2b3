// Recording and undoing the insertion of nodes.
#include "lvlib/undo/paste_undo_object.h"

#include <algorithm>
#include <set>

#include "lvlib/app/project.h"
#include "lvlib/networkview/network_view.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"

namespace {
// Finds out what an insertion added by comparing the project tree before and after it, and undoes
// it by deleting those nodes and relinking their former sources. ClearNodes takes the snapshot
// before the insertion, AddConnection notes changed links, and CaptureNewNodes runs afterwards.
// Until the capture the object holds node pointers; from then on it keeps only paths, so Perform
// looks each node up again and passes over those it cannot find.
constexpr uint64_t kPasteBaseSize = 83;
constexpr uint64_t kPasteMinimumSize = 160;
}  // namespace

LV2PasteUndoObject::~LV2PasteUndoObject() = default;

LV2PasteUndoObject& LV2PasteUndoObject::operator=(const LV2PasteUndoObject& other) {
  LV2UndoObject::operator=(other);
  newNodePaths = other.newNodePaths;
  nodesBefore = other.nodesBefore;
  pendingConnections = other.pendingConnections;
  connections = other.connections;
  isDuplicate = other.isDuplicate;
  isInsertClipFile = other.isInsertClipFile;
  isImportScene = other.isImportScene;
  return *this;
}

void LV2PasteUndoObject::UpdateDescription() {
  // The flags are tested in this order, so a duplicate keeps its name even if another flag is set.
  if (isDuplicate)
    SetDescription("Duplicate Nodes");
  else if (isInsertClipFile)
    SetDescription("Insert Clip File");
  else if (isImportScene)
    SetDescription("Import Scene");
  else
    SetDescription("Paste Nodes");
}

void LV2PasteUndoObject::ClearNodes() {
  newNodePaths.clear();
  nodesBefore.clear();
  apProject* project = GetProject();
  if (!project) return;
  // The project is added by hand because the walk starts at the node after it.
  nodesBefore.push_back(project);
  for (nxBase* node = project->NextInTree(); node; node = node->NextInTree())
    nodesBefore.push_back(node);
}

void LV2PasteUndoObject::AddConnection(nxBase* formerSource, nxBase* linkedNode, int inputIndex) {
  // The pointers must stay valid until CaptureNewNodes, which reads the nodes' paths through them.
  pendingConnections.push_back({inputIndex, linkedNode, formerSource});
}

void LV2PasteUndoObject::CaptureNewNodes() {
  apProject* project = GetProject();
  if (!project) return;
  // A set keeps each lookup short in a large tree; the old pointers are only compared here, not
  // followed.
  const std::set<nxBase*> before(nodesBefore.begin(), nodesBefore.end());
  if (!before.count(project)) newNodePaths.push_back(project->NameAndPath());
  for (nxBase* node = project->NextInTree(); node; node = node->NextInTree())
    if (!before.count(node)) newNodePaths.push_back(node->NameAndPath());
  nodesBefore.clear();
  // With nothing pending, connections from an earlier capture are kept.
  if (!pendingConnections.empty()) {
    connections.clear();
    for (const PendingConnection& pending : pendingConnections)
      connections.push_back(
          {pending.inputIndex, pending.linkedNode ? pending.linkedNode->NameAndPath() : nxString(),
           pending.formerSource ? pending.formerSource->NameAndPath() : nxString()});
  }
  pendingConnections.clear();
}

bool LV2PasteUndoObject::IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  const auto* that = dynamic_cast<const LV2PasteUndoObject*>(other.get());
  // Paths must agree in order as well; the connections are not compared.
  return that && LV2UndoObject::IsThisYou(other) && that->newNodePaths == newNodePaths &&
         that->isDuplicate == isDuplicate && that->isInsertClipFile == isInsertClipFile &&
         that->isImportScene == isImportScene;
}

void LV2PasteUndoObject::Perform() {
  apProject* project = GetProject();
  if (newNodePaths.empty() || !project) return;
  apNetworkView* view = GetNetworkView();
  std::vector<nxBase*> added;
  for (const nxString& path : newNodePaths)
    if (nxBase* node = FindNode(path)) added.push_back(node);
  // The nodes the view shows go through it in one batch. Those it does not show (another
  // network is shown) are removed directly, or the undo would leave them behind; a child goes
  // with its added parent.
  std::set<ngNode*> items;
  // Held as paths because removing one node may destroy another in the list; a second lookup then
  // finds nothing and skips it.
  std::vector<nxString> unshown;
  for (nxBase* node : added) {
    // Without a view no node has an item, so all go to the direct removal below.
    if (ngNode* item = view ? view->FindNodeItem(node) : nullptr) {
      items.insert(item);
    } else if (node != project &&
               std::find(added.begin(), added.end(), node->Parent()) == added.end()) {
      unshown.push_back(node->NameAndPath());
    }
  }
  // Items come only from a view, so it cannot be null here.
  if (!items.empty()) view->DeleteItems(items);
  for (const nxString& path : unshown)
    if (nxBase* node = FindNode(path); node && node != project)
      project->RemoveNodeAndUpdate(node, true, true, false, true);
  // Links are restored after the deletions, and only where both ends still exist and the input
  // index is not negative.
  for (const Connection& connection : connections) {
    nxBase* source =
        connection.formerSourcePath.Length() ? FindNode(connection.formerSourcePath) : nullptr;
    if (connection.linkedNodePath.Length() == 0) continue;
    nxBase* linked = FindNode(connection.linkedNodePath);
    if (source && linked && connection.inputIndex >= 0)
      linked->SetParam(connection.inputIndex, source->NameAndPath(), nxWhoSystem);
  }
}

uint64_t LV2PasteUndoObject::GetSize() const {
  if (newNodePaths.empty()) return kPasteMinimumSize;
  uint64_t size = kPasteBaseSize;
  for (const nxString& path : newNodePaths) size += path.Length();
  // Two paths of 20 characters give 83 + 40 = 123, raised to 160; two of 50 give 183.
  return std::max(size, kPasteMinimumSize);
}
