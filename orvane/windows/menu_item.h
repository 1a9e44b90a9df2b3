// OVMenuItem: one entry of a menu (text, command, shortcut, state, id, image, sub-menu).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvane/core/commander.h"
#include "orvane/input/key_mapper.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVBitmap;
class OVMenu;

class OVMenuItem : public OVObject {
 public:
  // Modifier bits of a shortcut; 0 is the key alone.
  enum ShortcutModifiers : uint32_t {
    kShortcutNone = 0,
    kShortcutShift = 1,
    kShortcutOption = 2,
  };

  // Every item takes its id from here; the counter only grows.
  static uint32_t runningMenuItemID;

  OVMenuItem();
  // Copies keep the id, so a menu's stored copy answers to the caller's item id.
  OVMenuItem(const OVMenuItem& other);
  OVMenuItem& operator=(const OVMenuItem& other);
  ~OVMenuItem() override;

  virtual void SetImage(const std::string& folder, const std::string& name);
  virtual void Select() {}
  virtual bool AppendToMenu(OVMenu& menu);
  virtual bool InsertInMenu(OVMenu& menu, uint32_t position);
  virtual bool RemoveFromMenu(OVMenu& menu);

  // Back to the defaults with a new id.
  void Reset();
  void SetText(const std::string& text) { text_ = text; }
  void GetText(std::string& text) const { text = text_; }
  const std::string& GetText() const { return text_; }
  void SetShortcut(const OVKeyCode& key, uint32_t modifiers) {
    shortcutKey_ = key;
    shortcutModifiers_ = modifiers;
  }
  void GetShortcut(OVKeyCode& key, uint32_t& modifiers) const {
    key = shortcutKey_;
    modifiers = shortcutModifiers_;
  }
  void SetCommand(const OVCommand& command) { command_ = command; }
  const OVCommand& GetCommand() const { return command_; }
  bool IsThisYou(const OVCommand& command) const {
    return command_.IsThisYou(command.GetSignature());
  }
  bool IsThisYouID(uint32_t itemId) const { return itemId_ == itemId; }
  uint32_t GetItemID() const { return itemId_; }
  // A fixed id in place of the running one, before the item is appended.
  void SetItemID(uint32_t itemId) { itemId_ = itemId; }

  void SetEnabled(bool enabled) { enabled_ = enabled ? 1 : 0; }
  bool IsEnabled() const { return enabled_ != 0; }
  void SetSeparator(bool separator) { separator_ = separator ? 1 : 0; }
  bool IsSeparator() const { return separator_ != 0; }
  void SetChecked(bool checked) { checked_ = checked ? 1 : 0; }
  bool IsChecked() const { return checked_ != 0; }

  // Keeps a read-only copy of the bitmap.
  void SetImage(const OVBitmap& bitmap);
  const OVBitmap* GetImage() const { return image_.get(); }

  // For platform layers and callers that build menu hierarchies.
  void SetSubMenu(const std::shared_ptr<OVMenu>& menu) { subMenu_ = menu; }
  const std::shared_ptr<OVMenu>& GetSubMenu() const { return subMenu_; }

  void Dump() const;

 private:
  std::shared_ptr<OVMenu> subMenu_;
  OVCommand command_;
  std::string text_;
  OVKeyCode shortcutKey_;
  uint32_t shortcutModifiers_ = 0;
  uint8_t enabled_ = 1;
  uint8_t separator_ = 0;
  uint8_t checked_ = 0;
  uint32_t itemId_ = 0;
  std::unique_ptr<OVBitmap> image_;
};

}  // namespace Orvane
