// The network view's editing commands: clip text, paste and duplicate, delete and cut, grouping,
// ungrouping, enable toggles and saving the selection as a clip file, each one undo step.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/window_closed_listener.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/clip_description.h"
#include "lvlib/mainwindow/clip_file_writer.h"
#include "lvlib/mainwindow/create_clip_dialog.h"
#include "lvlib/mainwindow/suspend_project_view_updates.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/ng_node.h"
#include "lvlib/undo/delete_node_undo_object.h"
#include "lvlib/undo/group_undo_object.h"
#include "lvlib/undo/node_enable_toggle_undo_object.h"
#include "lvlib/undo/paste_undo_object.h"
#include "lvlib/undo/undo_manager.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/network_writer.h"
#include "nxlib/nodes/report.h"
#include "orvane/core/message_ids.h"
#include "orvane/input/clipboard.h"
#include "orvane/windows/menu_manager.h"

namespace {
constexpr int32_t kPasteUndoKind = 11;
constexpr int32_t kEnableToggleUndoKind = 13;
constexpr char kNothingSelected[] = "No nodes are selected in the Node Network.";
// The frame a grouping makes around the selection: room for the title band above.
constexpr double kGroupMarginSides = 40;
constexpr double kGroupMarginBelow = 60;
constexpr double kGroupMarginAbove = 70;
constexpr int kGroupPlacementOffsetY = -120;

// What each command of the Edit menu needs before it is enabled.
struct EnableRule {
  // Compared by code and number together, through the same signatures HandleCommand dispatches on.
  Orvane::OVSignature command;
  enum Needs { kSelection, kAlways, kClipboardText } needs;
};
// A command that HandleCommand runs but that has no row here gets no enabling from this view; only
// the base class could still enable it.
constexpr EnableRule kEnableRules[] = {
    {Orvane::kOVCutCommand, EnableRule::kSelection},
    {Orvane::kOVCopyCommand, EnableRule::kSelection},
    {Orvane::kOVDeleteCommand, EnableRule::kSelection},
    {Orvane::kOVDeselectCommand, EnableRule::kSelection},
    {Orvane::kOVDuplicateCommand, EnableRule::kSelection},
    {apNetworkView::kGroupCommand, EnableRule::kSelection},
    {apNetworkView::kUngroupCommand, EnableRule::kSelection},
    {Orvane::kOVSelectAllCommand, EnableRule::kAlways},
    {Orvane::kOVPasteCommand, EnableRule::kClipboardText},
};

// Both fields must match: the group and ungroup commands share the code "APLV" and differ only in
// their numbers, 84 and 85.
bool Is(const Orvane::OVSignature& a, const Orvane::OVSignature& b) {
  return a.code == b.code && a.number == b.number;
}

}  // namespace

// Without a client the list is empty. The engine's item order is what gives clip text and undo
// entries the same node order each time, which a set of item pointers would not.
std::vector<ngNode*> apNetworkView::SelectedItemsInOrder() const {
  std::vector<ngNode*> items;
  if (client_)
    client_->Items().ForEach([&items](ngNode* item) {
      if (item->IsSelected()) items.push_back(item);
    });
  return items;
}

// False means that no command matched. A matched command answers true even when it had nothing to
// work on, such as Delete with an empty selection, because the methods below return true on their
// early exits.
bool apNetworkView::HandleCommand(const Orvane::OVCommand& command) {
  const Orvane::OVSignature& s = command.GetSignature();
  if (Is(s, Orvane::kOVCutCommand)) return Cut();
  if (Is(s, Orvane::kOVCopyCommand)) return CopyAsClipText();
  if (Is(s, Orvane::kOVPasteCommand)) return Paste(kPasteKindPaste);
  if (Is(s, Orvane::kOVDeleteCommand)) return DeleteSelected(kDeleteKindDelete);
  if (Is(s, Orvane::kOVDuplicateCommand)) return Duplicate();
  if (Is(s, Orvane::kOVSelectAllCommand)) return SelectAll();
  if (Is(s, Orvane::kOVDeselectCommand)) return DeselectAll();
  if (Is(s, kGroupCommand)) return GroupSelected();
  if (Is(s, kUngroupCommand)) return UngroupSelected();
  return false;
}

// Only switches commands on and never off, so it counts on the menus starting out disabled. With
// nothing selected and text on the clipboard, just Select All and Paste are enabled here.
bool apNetworkView::EnableMenuItems() {
  Orvane::OVMenuManager* menus = Orvane::OVMenuManager::Instance();
  const bool selection = CountSelectedItems() > 0;
  const bool text = Orvane::OVClipboard::Instance()->DoYouHaveText();
  for (const EnableRule& rule : kEnableRules) {
    const bool on = rule.needs == EnableRule::kAlways ||
                    (rule.needs == EnableRule::kSelection && selection) ||
                    (rule.needs == EnableRule::kClipboardText && text);
    if (on && menus) menus->EnableMenuItemsForCommand(Orvane::OVCommand(rule.command));
  }
  return OVOpenGLCanvas::EnableMenuItems();
}

nxString apNetworkView::GetSelectionClipText() const {
  std::vector<const nxBase*> nodes;
  for (ngNode* item : SelectedItemsInOrder()) nodes.push_back(apNodeClient::NodeOf(item));
  return nxBaseXML::GetClipText(nodes, true);
}

bool apNetworkView::CopyAsClipText() {
  Orvane::OVClipboard* clipboard = Orvane::OVClipboard::Instance();
  clipboard->AddText(GetSelectionClipText().Str());
  clipboard->Synchronise();
  return true;
}

// The text has to be on the clipboard before the nodes go, since it is built from the selected
// items. CopyAsClipText is virtual, so an override that answers false keeps the nodes from being
// deleted.
bool apNetworkView::Cut() {
  if (CopyAsClipText()) DeleteSelected(kDeleteKindCut);
  return true;
}

// The copy travels through the clipboard, so duplicating also changes what a later Paste inserts.
bool apNetworkView::Duplicate() {
  if (CopyAsClipText()) Paste(kPasteKindDuplicate);
  return true;
}

bool apNetworkView::SelectAll() {
  if (client_) client_->SelectAll();
  RequestRedraw();
  return true;
}

bool apNetworkView::DeselectAll() {
  if (client_) client_->DeselectAll();
  RequestRedraw();
  return true;
}

// Takes the difference between the view's nodes before and after the insert to find the new items,
// because InsertClip does not hand them back. Without a project nothing is inserted, yet the
// suspension is still undone and the redraw message still sent.
bool apNetworkView::Paste(uint8_t kind) {
  Orvane::OVClipboard* clipboard = Orvane::OVClipboard::Instance();
  auto* appWindow = dynamic_cast<apApplicationWindow*>(window_);
  // Remembered so that a caller which had already suspended the updates finds them still suspended
  // afterwards.
  const bool wasSuspended = appWindow && appWindow->AreProjectViewUpdatesSuspended();
  if (appWindow) appWindow->SetProjectViewUpdatesSuspended(true);

  LV2UndoManager* manager = LV2UndoManager::Current();
  std::shared_ptr<LV2PasteUndoObject> undo;
  nxUndoToken token;
  bool taken = false;
  // An empty token means no operation is being recorded. Otherwise undo stays null and this paste
  // adds no entry of its own, leaving the recording to the operation already running.
  if (manager && manager->GetUndoToken() == nxUndoToken()) {
    undo = std::make_shared<LV2PasteUndoObject>();
    token = manager->StartUndoToken(nxUndoOperation(kPasteUndoKind), taken);
    undo->isDuplicate = kind == kPasteKindDuplicate;
    undo->UpdateDescription();
    undo->ClearNodes();
  }

  // Must be filled before InsertClip; filled later it would contain the pasted nodes too, and none
  // would count as new.
  std::set<nxBase*> before;
  if (client_) client_->GetAllItemNodes(before);
  std::string text;
  clipboard->GetText(text);
  std::vector<nxString> names;
  if (project_) project_->InsertClip(shownGroup_, text.c_str(), names);

  if (undo) {
    // Has to follow the insert, when the pasted nodes exist.
    undo->CaptureNewNodes();
    undo->SetMergeable(false);
    // Only a token that StartUndoToken reported as taken here is given back.
    if (taken) manager->ClearUndoToken(token);
    manager->AddUndo(undo);
  }
  if (client_) {
    std::set<ngNode*> added;
    client_->GetItemsNotIn(before, added);
    PlaceNewItemsInView(added);
  }
  if (appWindow) {
    appWindow->SetProjectViewUpdatesSuspended(wasSuspended);
    appWindow->UpdateProjectViews();
  }
  LV2SendMessageToCore(this, kNetworkRedrawNowMessage, nullptr);
  return true;
}

// Items the client refuses to delete are left out, and when none remain no undo entry is made.
// Without an undo manager the nodes are still deleted, but cannot be restored.
bool apNetworkView::DeleteSelected(uint8_t cut) {
  if (!client_) return true;
  std::vector<ngNode*> kept;
  for (ngNode* item : SelectedItemsInOrder())
    if (client_->CanDeleteItem(item)) kept.push_back(item);
  if (kept.empty()) return true;
  auto undo = std::make_shared<LV2DeleteNodeUndoObject>();
  undo->SetMergeable(false);
  undo->isCut = cut == kDeleteKindCut;
  undo->UpdateDescription();
  std::vector<nxBase*> nodes;
  for (ngNode* item : kept) nodes.push_back(apNodeClient::NodeOf(item));
  // The nodes must be captured while they exist; after DeleteItems these pointers may be dangling.
  undo->CaptureNodes(nodes);
  DeleteItems(std::set<ngNode*>(kept.begin(), kept.end()));
  if (LV2UndoManager* manager = LV2UndoManager::Current()) manager->AddUndo(undo);
  return true;
}

bool apNetworkView::DeleteItems(const std::set<ngNode*>& items) {
  // Lasts until the function returns, so it covers the whole loop and the closing messages.
  apSuspendProjectViewUpdates suspend(true, true, dynamic_cast<apApplicationWindow*>(window_));
  Rebroadcast(kNetworkBeginUpdateMessage, nullptr);
  // Nodes first: deleting one item's node may take other items with it.
  std::vector<nxBase*> nodes;
  for (ngNode* item : items)
    if (nxBase* node = apNodeClient::NodeOf(item)) nodes.push_back(node);
  for (nxBase* node : nodes) {
    // Deleting an earlier node may have taken this one with it. If a group and a node that goes
    // with it are both listed, the second is skipped once the first is gone.
    if (!client_ || !nxBase::IsLiveNode(node)) continue;
    // Looked up afresh from the node, as the item pointer in the set may no longer be valid by
    // now.
    if (ngNode* item = FindNodeItem(node)) client_->DeleteItem(item);
    // Listeners only use the address to find what they hold for the node.
    Rebroadcast(kNetworkNodeRemovedMessage, node);
  }
  Rebroadcast(kNetworkLinksUpdateMessage, nullptr);
  Rebroadcast(kNetworkEndUpdateMessage, nullptr);
  Rebroadcast(kNetworkRedrawNowMessage, nullptr);
  return true;
}

// Creates the group node, sizes its frame from the selection's box, has the views rebuilt so that
// the group gets an item, and only then assigns the selected items to it.
bool apNetworkView::GroupSelected() {
  std::set<ngNode*> selected;
  if (client_) client_->CollectSelected(selected);
  if (selected.empty() || !shownGroup_ || !project_ || !client_) return true;
  Rebroadcast(kNetworkBeginUpdateMessage, nullptr);
  nxBase* group = shownGroup_->CreateChild("group");
  if (!group) {
    // The begin message is already out, so this exit has to send its end message as well.
    Rebroadcast(kNetworkEndUpdateMessage, nullptr);
    return true;
  }
  group->UserCreate(0);
  project_->AddProjectViewItem(group);
  project_->AddNetworkViewNode(group, true, false, nullptr, nullptr, true, 0,
                               kGroupPlacementOffsetY, 0);

  // Indices 0 and 1 are the lowest x and y, 3 and 4 the highest. A selection from (100, 200) to
  // (300, 260) grows to (60, 140) and (340, 330), which gives the centre (200, 235) and the size
  // 280 by 190.
  const apItemsBox box = client_->GetItemsBox(selected);
  ngBox grown;
  grown.minX = box[0] - kGroupMarginSides;
  grown.maxX = box[3] + kGroupMarginSides;
  grown.minY = box[1] - kGroupMarginBelow;
  grown.maxY = box[4] + kGroupMarginAbove;
  group->SetParam("gui_node_pos",
                  nxVector((grown.minX + grown.maxX) / 2, (grown.minY + grown.maxY) / 2, 0),
                  nxWhoSystem, true);
  group->SetParam("gui_node_size", nxVector(grown.maxX - grown.minX, grown.maxY - grown.minY, 0),
                  nxWhoSystem, true);
  Rebroadcast(kNodeGuiSizeChangedMessage, group);
  Rebroadcast(kNetworkRebuildMessage, nullptr);
  Rebroadcast(kNetworkRequestRedrawMessage, nullptr);

  // The set of selected items was copied earlier, so clearing the selection does not empty it.
  client_->DeselectAll();
  auto undo = std::make_shared<LV2GroupUndoObject>();
  // Before the new group takes them: a node may leave an enclosing group for it.
  std::vector<nxBase*> selectedNodes;
  for (ngNode* item : selected)
    if (nxBase* node = apNodeClient::NodeOf(item)) selectedNodes.push_back(node);
  undo->RecordPreviousGroups(selectedNodes);
  std::set<ngNode*> moved;
  client_->AssignToGroup(FindNodeItem(group), grown, selected, moved);
  // Only items that AssignToGroup reports as moved enter the undo entry, which may be fewer than
  // were selected.
  for (ngNode* item : moved)
    if (nxBase* node = apNodeClient::NodeOf(item)) undo->Set(node);
  undo->UpdateDescription();
  undo->SetMergeable(false);
  if (LV2UndoManager* manager = LV2UndoManager::Current()) manager->AddUndo(undo);
  Rebroadcast(kNetworkEndUpdateMessage, nullptr);
  Rebroadcast(kNetworkRedrawNowMessage, nullptr);
  return true;
}

bool apNetworkView::UngroupSelected() {
  std::set<ngNode*> selected;
  if (client_) client_->CollectSelected(selected);
  return UngroupItems(selected, 1);
}

bool apNetworkView::UngroupItems(const std::set<ngNode*>& items, const unsigned char& record) {
  if (items.empty() || !client_) return true;
  // Capturing by reference is fine because UngroupInBatch runs the function before it returns.
  UngroupInBatch([&] { client_->Ungroup(items, record); });
  return true;
}

bool apNetworkView::UngroupGroupsOfNodes(const std::set<nxBase*>& nodes,
                                         const unsigned char& record) {
  if (nodes.empty() || !client_) return true;
  UngroupInBatch([&] { client_->UngroupNodes(nodes, record); });
  return true;
}

void apNetworkView::UngroupInBatch(const std::function<void()>& ungroup) {
  // Every view draws once, after the last group has gone.
  Rebroadcast(kNetworkBeginUpdateMessage, nullptr);
  ungroup();
  Rebroadcast(kNetworkEndUpdateMessage, nullptr);
  Rebroadcast(kNetworkRedrawNowMessage, nullptr);
}

bool apNetworkView::ToggleEnableSelected() {
  ToggleEnabled(SelectedItemsInOrder());
  return true;
}

// Each item flips its own state, so a mixed selection stays mixed: on, off, on becomes off, on,
// off. Items whose node has no "enable" parameter are passed over.
void apNetworkView::ToggleEnabled(const std::vector<ngNode*>& items) {
  if (!client_) return;
  LV2UndoManager* manager = LV2UndoManager::Current();
  std::shared_ptr<LV2NodeEnableToggleUndoObject> undo;
  nxUndoToken token;
  bool taken = false;
  // Inside an operation that is already recording, undo stays null and the states flip without a
  // separate entry.
  if (manager && manager->GetUndoToken() == nxUndoToken()) {
    undo = std::make_shared<LV2NodeEnableToggleUndoObject>();
    token = manager->StartUndoToken(nxUndoOperation(kEnableToggleUndoKind), taken);
    undo->Clear();
  }
  for (ngNode* item : items) {
    nxBase* node = apNodeClient::NodeOf(item);
    int index = 0;
    if (!node || !node->FindParam(index, "enable")) continue;
    const bool on = !item->GetEnabledState();
    item->SetEnabledState(on);
    // A local whose address goes out with the message, so receivers must not keep the pointer.
    apNodeEnableToggledData data;
    data.enabled = on ? 1 : 0;
    data.node = node;
    Rebroadcast(kNodeEnableToggledMessage, &data);
    client_->SetItemEnabled(item, on);
    if (undo) undo->AddNode(node);
  }
  // When no item could be toggled, no empty entry is added.
  if (undo && !undo->records.empty()) {
    undo->UpdateDescription();
    manager->AddUndo(undo);
  }
  // Outside the check above, so a token taken here is released even when nothing was toggled.
  if (taken) manager->ClearUndoToken(token);
}

void apNetworkView::SaveSelectedNodesAsClip() {
  const std::vector<ngNode*> selected = SelectedItemsInOrder();
  if (selected.empty()) {
    nxInfoMsg(kNothingSelected);
    return;
  }
  std::set<nxBase*> nodes;
  for (ngNode* item : selected)
    if (nxBase* node = apNodeClient::NodeOf(item)) nodes.insert(node);
  // Shared with the dialog, so the settings outlive it and can still be read after it is gone.
  auto settings = std::make_shared<apClipDescription>();
  auto* dialog = new apCreateClipDialog(nullptr, window_, nodes);  // deletes itself on closing
  dialog->Create();
  apWindowClosedListener closing;
  // Must be attached before SetClipData, since the dialog can close and delete itself during that
  // call.
  closing.ListenTo(dialog);
  dialog->SetClipData(settings);
  // Closed by the user inside its loop, the dialog is gone: that is a cancel.
  if (closing.closed) return;
  // From here the dialog is known to exist. The listener is detached before HandleClose below
  // closes the dialog.
  closing.StopListeningTo(dialog);
  // Read before HandleClose, after which the dialog must not be touched.
  const bool cancelled = dialog->cancelled != 0;
  if (!cancelled) apWriteClipFile(*settings);
  dialog->HandleClose();
}
