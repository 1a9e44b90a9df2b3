// The undo manager base.
#include "orvane/undo/undo_manager.h"

#include <algorithm>

#include "orvane/core/message_ids.h"
#include "orvane/core/utilities.h"
#include "orvane/windows/menu_manager.h"

namespace Orvane {

namespace {
// Keeps undo and redo steps on two stacks whose backs are the next steps to perform, with a
// running byte total for the undo stack alone. Undo and Redo pop a step before performing it, and
// Redo then puts it on the undo stack. Registered Edit menus are served by messages: a prepare
// message refreshes the two items from the stacks, and a destroyed message drops the menu's
// record.
const char kUndoText[] = "Undo";
const char kRedoText[] = "Redo";
const char kRedoingPrefix[] = "Redoing ";

// Gives the bare verb for an empty stack, a null top entry or an empty description; a top entry
// described as "Typing" gives "Undo Typing".
std::string ItemText(const char* verb, const std::vector<OVUndoObjectRef>& stack) {
  std::string text = verb;
  if (!stack.empty() && stack.back() && !stack.back()->GetDescription().empty())
    text += " " + stack.back()->GetDescription();
  return text;
}

// Null entries are allowed on the stacks and count as 0 bytes.
uint64_t SizeOf(const OVUndoObjectRef& object) { return object ? object->GetSize() : 0; }
}  // namespace

OVUndoManager::OVUndoManager() = default;
OVUndoManager::~OVUndoManager() = default;

void OVUndoManager::AddUndo(const OVUndoObjectRef& object) {
  if (undoDisabled_) return;
  undoStack_.push_back(object);
  undoBytes_ += SizeOf(object);
  SendAMessage(kOVUndoAddedMessage, nullptr);
  SendAMessage(kOVUndoStackChangedMessage, nullptr);
}

void OVUndoManager::Undo() {
  if (undoDisabled_ || undoStack_.empty()) return;
  const OVUndoObjectRef object = undoStack_.back();  // held until the step ends
  // Popped before Perform, so code run by the step sees a stack that no longer holds it.
  undoStack_.pop_back();
  const uint64_t size = SizeOf(object);
  // The total is unsigned, so it stops at 0: taking 30 from 20 would otherwise wrap to a huge
  // number.
  undoBytes_ = size > undoBytes_ ? 0 : undoBytes_ - size;
  if (object) object->Perform();
  SendAMessage(kOVUndoStackChangedMessage, nullptr);
}

void OVUndoManager::RemoveUndoObjectAt(size_t index) {
  if (index >= undoStack_.size()) return;
  const uint64_t size = SizeOf(undoStack_[index]);
  undoBytes_ = size > undoBytes_ ? 0 : undoBytes_ - size;
  undoStack_.erase(undoStack_.begin() + static_cast<std::ptrdiff_t>(index));
}

void OVUndoManager::UndoToIndex(uint32_t index) {
  // The entry at index stays: with 5 entries and index 2, keep is 3 and two steps are undone.
  // Widening before the addition keeps the largest uint32_t from wrapping to 0 where size_t is 64
  // bits.
  const size_t keep = static_cast<size_t>(index) + 1;
  while (undoStack_.size() > keep) {
    const size_t before = undoStack_.size();
    Undo();
    // Stops when a call leaves the count unchanged, as when undo is disabled; otherwise the loop
    // would not end.
    if (undoStack_.size() == before) break;
  }
}

void OVUndoManager::Redo() {
  if (undoDisabled_ || redoStack_.empty()) return;
  const OVUndoObjectRef object = redoStack_.back();
  redoStack_.pop_back();
  OVPrintMessage(kRedoingPrefix + (object ? object->GetDescription() : std::string()));
  if (object) object->Perform();
  undoStack_.push_back(object);
  undoBytes_ += SizeOf(object);
}

void OVUndoManager::ClearUndoRedo() {
  undoStack_.clear();
  redoStack_.clear();
  // The byte total is left stale here and rebuilt from the stack at the next GetStackSize.
  recount_ = true;
  SendAMessage(kOVUndoStackChangedMessage, nullptr);
}

uint64_t OVUndoManager::GetStackSize() {
  if (recount_) {
    undoBytes_ = 0;
    for (const OVUndoObjectRef& object : undoStack_) undoBytes_ += SizeOf(object);
    recount_ = false;
  }
  return undoBytes_;
}

std::string OVUndoManager::CopyUndoObjectDescription(uint32_t index) const {
  if (index >= undoStack_.size() || !undoStack_[index]) return std::string();
  return undoStack_[index]->GetDescription();
}

void OVUndoManager::RegisterEditMenu(OVEditMenuTarget* menu) {
  // A second registration of the same menu is ignored, so it has one record and is listened to
  // once.
  if (!menu || IsManagingEditMenu(menu)) return;
  OVMessenger* messenger = menu->GetEditMenuMessenger();
  if (messenger) {
    ListenTo(messenger, {kOVPrepareMenuMessage, kOVMenuDestroyedMessage},
             OVMessageRouter<OVUndoManager>(this, &OVUndoManager::HandleEditMenuMessage));
  }
  // The messenger is stored with the target so that later lookups and removal need not ask the
  // menu for it again. A menu without one is still recorded, but has to be removed by an explicit
  // RemoveEditMenu.
  editMenus_.push_back({menu, messenger});
}

bool OVUndoManager::IsManagingEditMenu(OVEditMenuTarget* menu) const {
  return std::any_of(editMenus_.begin(), editMenus_.end(),
                     [menu](const EditMenu& m) { return m.target == menu; });
}

void OVUndoManager::RemoveEditMenu(OVEditMenuTarget* menu) {
  auto registered = std::find_if(editMenus_.begin(), editMenus_.end(),
                                 [menu](const EditMenu& m) { return m.target == menu; });
  if (registered == editMenus_.end()) return;
  // Uses the stored messenger, because this also runs in answer to the menu's destroyed message.
  if (registered->messenger) StopListeningTo(registered->messenger);
  editMenus_.erase(std::remove_if(editMenus_.begin(), editMenus_.end(),
                                  [menu](const EditMenu& m) { return m.target == menu; }),
                   editMenus_.end());
}

OVEditMenuTarget* OVUndoManager::FindEditMenu(OVMessenger* sender) const {
  for (const EditMenu& menu : editMenus_)
    if (menu.messenger == sender) return menu.target;
  return nullptr;
}

void OVUndoManager::HandleEditMenuMessage(OVMessenger* sender, OVMessage& message) {
  OVEditMenuTarget* menu = FindEditMenu(sender);
  if (!menu) return;
  if (message.GetMessageID() == kOVPrepareMenuMessage)
    PrepareEditMenu(menu);
  else if (message.GetMessageID() == kOVMenuDestroyedMessage)
    RemoveEditMenu(menu);
}

void OVUndoManager::PrepareEditMenu(OVEditMenuTarget* menu) {
  menu->UpdateCommandItem(OVCommand(kOVUndoCommand), !undoStack_.empty(),
                          ItemText(kUndoText, undoStack_));
  menu->UpdateCommandItem(OVCommand(kOVRedoCommand), !redoStack_.empty(),
                          ItemText(kRedoText, redoStack_));
}

// An empty history disables its item even where a commander on the chain enabled it.
void OVUndoManager::EnableMenuItems() {
  OVMenuManager* manager = OVMenuManager::Instance();
  if (!manager) return;
  // Sets both states explicitly, since skipping the false case would leave an item enabled by
  // someone else as it was.
  const auto update = [manager](const OVSignature& signature, bool can) {
    if (can)
      manager->EnableMenuItemsForCommand(OVCommand(signature));
    else
      manager->DisableMenuItemsForCommand(OVCommand(signature));
  };
  update(kOVUndoCommand, !undoStack_.empty());
  update(kOVRedoCommand, !redoStack_.empty());
}

}  // namespace Orvane
