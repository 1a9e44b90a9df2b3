// apProject's editing of shader and heightfield chains, node removal and the network view's
// node records.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/undo/delete_node_undo_object.h"
#include "lvlib/undo/undo_manager.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/file.h"
#include "orvane/core/natural_order.h"
#include "orvane/core/utilities.h"

namespace {
constexpr char kInputParam[] = "input_node";
constexpr char kGroupParam[] = "gui_group";

bool IsShader(const nxBase& node) { return node.IsTrue("is_shader"); }
bool IsHeightfield(const nxBase& node) { return node.IsTrue("is_heightfield"); }
// A node that is neither shader nor heightfield is of the same kind as nothing, not even another
// such node.
bool SameKind(const nxBase& a, const nxBase& b) {
  return (IsShader(a) && IsShader(b)) || (IsHeightfield(a) && IsHeightfield(b));
}

// Returns a snapshot. Relinking a consumer changes the output list of the node, so walking that
// list while editing it could skip entries.
std::vector<std::pair<nxBase*, int>> Consumers(const nxBase& node) {
  std::vector<std::pair<nxBase*, int>> out;
  for (int i = 0; i < node.NumOutputs(); ++i)
    out.emplace_back(node.OutputNode(i), node.OutputParamIndex(i));
  return out;
}

// The link text is worked out for each consumer, because the same target may be a sibling of one
// and need a full path for another. Null consumers in the snapshot are skipped.
void PointConsumersAt(const std::vector<std::pair<nxBase*, int>>& consumers, nxBase& target) {
  for (const auto& [consumer, index] : consumers)
    if (consumer) consumer->SetParam(index, apLinkText(*consumer, target), nxWhoSystem);
}

// Gives null in three cases: the node has no input parameter, its value cannot be read as a link,
// or the link leads to no node. Callers that must tell these apart have to read the text
// themselves.
nxBase* InputOf(const nxBase& node) {
  int index = 0;
  if (!node.FindParam(index, kInputParam)) return nullptr;
  nxFile link;
  if (!node.GetParam(index, link, nullptr)) return nullptr;
  return link.LinkedNode(false);
}

}  // namespace

// The bare name is enough when the target is a child of the linker or shares its parent; anything
// else needs the full path. A node User that links to its sibling B gets just B.
nxString apLinkText(const nxBase& linker, const nxBase& target) {
  if (target.Parent() == &linker || target.Parent() == linker.Parent()) return target.Name();
  return target.NameAndPath();
}

void apProject::InsertNodeIntoChain(nxBase* node, nxBase* previous) {
  if (!node || !previous) return;
  // Nodes of different kinds are not linked to each other; then only the group below is taken
  // over.
  if (SameKind(*node, *previous)) {
    // The consumers move before the node is linked to previous. The other way round the node would
    // itself be a consumer of previous and be pointed at itself. A read by User becomes A read by
    // node, and node read by User.
    PointConsumersAt(Consumers(*previous), *node);
    node->SetParam(kInputParam, previous->NameAndPath(), nxWhoSystem);
  }
  nxBase* group = previous->GuiGroupNode();
  // Without a group on previous the text is empty, which also clears a group the node had before.
  node->SetParam(kGroupParam, group ? apLinkText(*node, *group) : nxString(), nxWhoSystem);
}

// Swaps the node with the one it reads from: Q, I, N, User becomes Q, N, I, User. Returns 1 when
// the chain was changed and 0 when nothing was touched.
int apProject::MoveNodeUpInChain(nxBase* node) {
  if (!node) return 0;
  nxBase* input = InputOf(*node);
  if (!input || !SameKind(*node, *input)) return 0;
  // Done before the input is linked to the node; later the input would be among the node's
  // consumers and be pointed at itself.
  PointConsumersAt(Consumers(*node), *input);
  // Read before the input's own link is overwritten below, since afterwards it would lead to the
  // node.
  nxBase* upstream = InputOf(*input);
  if (upstream) {
    node->SetParam(kInputParam, upstream->NameAndPath(), nxWhoSystem);
  } else {
    // When the input's link leads to no node its raw text is handed on, so an empty input stays
    // empty and a link that does not resolve keeps its wording.
    nxString text;
    input->GetParam(kInputParam, text, nullptr);
    node->SetParam(kInputParam, text, nxWhoSystem);
  }
  input->SetParam(kInputParam, node->NameAndPath(), nxWhoSystem);
  // The record lives on this stack frame, so a listener that needs it after the message must copy
  // it. newInput is null when nothing lies upstream.
  apNodeMovedInChainRecord record;
  record.newInput = upstream;
  record.formerInput = input;
  record.node = node;
  bool linksUpdate = false;
  // The move is sent between begin and end. The notices about links and the redraw follow only
  // once the update is closed.
  SendToCore(kNetworkBeginUpdateMessage, nullptr);
  SendToCore(kNodeMovedInChainMessage, &record);
  SendToCore(kNetworkEndUpdateMessage, nullptr);
  SendToCore(kNetworkLinksDirtyMessage, nullptr);
  SendToCore(kNetworkLinksUpdateMessage, &linksUpdate);
  SendToCore(kNetworkRedrawNowMessage, nullptr);
  return 1;
}

// Removes the children before the node itself and returns 0 for a null node or one that refuses.
int apProject::RemoveNodeAndUpdate(nxBase* node, bool fromProjectViews, bool fromNetworkView, bool,
                                   bool announce) {
  if (!node) return 0;
  {
    // The guard covers only this block, so it is released before the announcement below. Each
    // recursive call holds one of its own.
    apUpdateSuppressGuard suppress;
    // Asked before any view or child is touched, so a refusal leaves the node and its subtree as
    // they were.
    if (!node->OnUserDestroy()) return 0;
    if (window_) window_->RemoveNodeFromNodePreview(node, false);
    const int children = node->NumChildren();
    // Each turn takes the child now at position 0. The count read beforehand limits the turns, so
    // a child that refuses and stays first cannot keep the loop running for ever. Children do not
    // announce; the outermost call does so once.
    for (int i = 0; i < children && node->NumChildren() > 0; ++i)
      RemoveNodeAndUpdate(node->Child(0), fromProjectViews, fromNetworkView, false, false);
    if (fromProjectViews) RemoveProjectViewItem(node);
    if (fromNetworkView) RemoveNetworkViewNode(node, announce);
    // From here on the node must not be used. The views were told first because they still needed
    // it.
    if (nxBase* parent = node->Parent()) parent->DestroyChild(node->Name(), false);
  }
  // Announced only when there is a main window, and without the node, which is gone by now.
  if (announce && window_) {
    SendToCore(kNodeRemovedFromProjectMessage, nullptr);
    window_->NodeRemoved(true);
  }
  return 1;
}

void apProject::UserDeleteSingleNode(nxBase* node, bool fromProjectViews, bool fromNetworkView,
                                     bool c, bool announce) {
  auto undo = std::make_shared<LV2DeleteNodeUndoObject>();
  if (!node) {
    Orvane::OVBeep();
    return;
  }
  undo->isCut = false;
  undo->UpdateDescription();
  undo->SetMergeable(false);
  // The capture must come before the removal, while the node can still be read.
  undo->CaptureNodes({node});
  if (!node->CanUserDestroy()) {
    Orvane::OVBeep();
    return;
  }
  // The undo step is registered only after a successful removal; otherwise the shared object is
  // dropped and no step for an undeleted node appears.
  if (RemoveNodeAndUpdate(node, fromProjectViews, fromNetworkView, c, announce) != 1) return;
  if (Orvane::OVUndoManager* manager = Orvane::OVUndoManager::Instance()) manager->AddUndo(undo);
}

void apProject::AddNetworkViewNode(nxBase* node, bool a, bool b, nxBase* related, nxBase* reference,
                                   bool place, int x, int y, int z) {
  // Passes a null view, so the message names no particular view.
  AddNetworkViewNode(nullptr, node, a, b, related, reference, place, x, y, z);
}

void apProject::AddNetworkViewNode(apNetworkView* view, nxBase* node, bool a, bool b,
                                   nxBase* related, nxBase* reference, bool place, int x, int y,
                                   int z) {
  // Carries the arguments unchanged to the listeners through one pointer. It is valid only while
  // the message is being sent.
  apNetworkNodeAddedRecord record;
  record.view = view;
  record.firstView = 1;
  record.node = node;
  record.flagA = a;
  record.flagB = b;
  record.related = related;
  record.reference = reference;
  record.placeNearReference = place;
  record.offsetX = x;
  record.offsetY = y;
  record.offsetZ = z;
  SendToCore(kNetworkNodeAddedMessage, &record);
}

void apProject::RemoveNetworkViewNode(nxBase* node, bool) {
  SendToCore(kNetworkNodeRemovedMessage, node);
}

void apProject::UpdateProjectViews() {
  if (window_) window_->UpdateProjectViews();
}

void apProject::UpdateProjectViewItemName(nxBase* node) {
  if (window_) window_->UpdateProjectViewItemName(node);
}

void apProject::AddProjectViewItem(nxBase* node) {
  if (window_) window_->AddProjectViewItem(node);
}

// The rows of a removed node must go before the node does.
void apProject::RemoveProjectViewItem(nxBase* node) {
  if (window_) window_->RemoveProjectViewItem(node);
}

// Walks the whole tree from the project itself. current is written only when a selected node is
// met, so the caller's value survives otherwise; with several selected the last in the walk wins,
// even if its preview is disabled.
std::vector<nxBase*> apProject::GetObjectsEligibleForSeeViewSelection(nxBase*& current,
                                                                      const unsigned char& sorted) {
  std::vector<nxBase*> eligible;
  for (nxBase* node = this; node; node = node->NextInTree()) {
    auto* handler = dynamic_cast<apPreviewHandler*>(node->PreviewHandler());
    if (!handler) continue;
    if (handler->IsPreviewEnabled()) eligible.push_back(node);
    if (handler->IsSelected()) current = node;
  }
  // Unsorted, the list keeps the order of the tree walk.
  if (!sorted) return eligible;
  // The natural order puts alpha9 before alpha10. Names that the comparison treats as equal share
  // one key, and emplace keeps the first, so the sorted list can be shorter than the unsorted one.
  std::map<nxString, nxBase*, Orvane::OVNaturalOrderSortCaseSpace_Less> byName;
  for (nxBase* node : eligible) byName.emplace(node->Name().Humanized(), node);
  std::vector<nxBase*> out;
  for (const auto& entry : byName) out.push_back(entry.second);
  return out;
}
