// The undo manager: the history of undoable operations with its byte count, undo and redo,
// the Edit menu's Undo and Redo items, and notices when the history changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvane/core/commander.h"
#include "orvane/core/singleton.h"
#include "orvane/undo/undo_object.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

// What the undo manager needs of an Edit menu it keeps up to date; the framework's menu
// provides it.
class OVEditMenuTarget {
 public:
  virtual ~OVEditMenuTarget() = default;
  // The messenger that sends kOVPrepareMenuMessage and kOVMenuDestroyedMessage.
  virtual OVMessenger* GetEditMenuMessenger() = 0;
  // Enables or disables the item that fires the command and sets its text; a menu without
  // such an item does nothing.
  virtual void UpdateCommandItem(const OVCommand& command, bool enabled,
                                 const std::string& text) = 0;
};

// The undo layer derives its manager from this and installs it through the core factory.
class OVUndoManager : public OVMessenger, public OVSingleton<OVUndoManager> {
 public:
  OVUndoManager();
  ~OVUndoManager() override;

  virtual void Undo();
  // Undoes until the undo stack holds index + 1 objects.
  virtual void UndoToIndex(uint32_t index);
  virtual void Redo();
  virtual void AddUndo(const OVUndoObjectRef& object);
  virtual bool GetUndoDisabled() const { return undoDisabled_; }
  virtual void SetUndoDisabled(uint8_t flag) { undoDisabled_ = flag != 0; }
  virtual void ClearUndoRedo();

  uint32_t GetNumUndoObjects() const { return static_cast<uint32_t>(undoStack_.size()); }
  // The byte count of the undo stack, recounted first after a clear.
  uint64_t GetStackSize();
  // Index 0 is the oldest; an empty text beyond the stack.
  std::string CopyUndoObjectDescription(uint32_t index) const;

  void RegisterEditMenu(OVEditMenuTarget* menu);
  bool IsManagingEditMenu(OVEditMenuTarget* menu) const;
  void RemoveEditMenu(OVEditMenuTarget* menu);
  // Asks the menu manager to enable the Undo and Redo items when there is something to do and
  // to disable them when there is not.
  void EnableMenuItems();

 protected:
  std::vector<OVUndoObjectRef>& GetUndoStack() { return undoStack_; }
  std::vector<OVUndoObjectRef>& GetRedoStack() { return redoStack_; }
  // Takes the undo-stack object at index out (index 0 is the oldest) and lowers the byte count
  // by its size, never below 0; nothing for an index beyond the stack. Sends nothing.
  void RemoveUndoObjectAt(size_t index);
  // The next GetStackSize counts the objects again (an object on the stack grew).
  void FlagStackSizeForRecount() { recount_ = true; }

 private:
  void HandleEditMenuMessage(OVMessenger* sender, OVMessage& message);
  void PrepareEditMenu(OVEditMenuTarget* menu);
  OVEditMenuTarget* FindEditMenu(OVMessenger* sender) const;

  std::vector<OVUndoObjectRef> undoStack_;
  uint64_t undoBytes_ = 0;
  bool recount_ = false;
  std::vector<OVUndoObjectRef> redoStack_;
  // Not owned. The messenger is kept from registration so that finding a sender never calls
  // into a menu.
  struct EditMenu {
    OVEditMenuTarget* target;
    OVMessenger* messenger;
  };
  std::vector<EditMenu> editMenus_;
  bool undoDisabled_ = false;
};

}  // namespace Orvane
