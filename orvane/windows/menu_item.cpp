// OVMenuItem.
#include "orvane/windows/menu_item.h"

#include "orvane/core/utilities.h"
#include "orvane/resources/bitmap.h"
#include "orvane/windows/menu.h"

namespace Orvane {

// Holds the next id to hand out, not the last one used: the first item takes 10001 and leaves
// 10002 here.
uint32_t OVMenuItem::runningMenuItemID = 10001;

namespace {
// The copy is what becomes read-only, so the caller's bitmap stays writable. Null gives null,
// which lets copying an item without an image work through the same path.
std::unique_ptr<OVBitmap> ReadOnlyCopy(const OVBitmap* bitmap) {
  if (!bitmap) return nullptr;
  auto copy = std::make_unique<OVBitmap>(*bitmap);
  copy->MakeReadOnly();
  return copy;
}
}  // namespace

OVMenuItem::OVMenuItem() { Reset(); }

// Written by hand because image_ is a unique_ptr and cannot be copied member by member. It
// bypasses Reset, so a copy uses up no id. A new member has to be added here, in operator= and in
// Reset.
OVMenuItem::OVMenuItem(const OVMenuItem& other)
    : OVObject(other),
      subMenu_(other.subMenu_),
      command_(other.command_),
      text_(other.text_),
      shortcutKey_(other.shortcutKey_),
      shortcutModifiers_(other.shortcutModifiers_),
      enabled_(other.enabled_),
      separator_(other.separator_),
      checked_(other.checked_),
      itemId_(other.itemId_),
      image_(ReadOnlyCopy(other.image_.get())) {}

OVMenuItem& OVMenuItem::operator=(const OVMenuItem& other) {
  if (this == &other) return *this;
  subMenu_ = other.subMenu_;
  command_ = other.command_;
  text_ = other.text_;
  shortcutKey_ = other.shortcutKey_;
  shortcutModifiers_ = other.shortcutModifiers_;
  enabled_ = other.enabled_;
  separator_ = other.separator_;
  checked_ = other.checked_;
  itemId_ = other.itemId_;
  // Replaces the old image even when the other item has none, so no stale picture survives an
  // assignment.
  image_ = ReadOnlyCopy(other.image_.get());
  return *this;
}

OVMenuItem::~OVMenuItem() = default;

void OVMenuItem::Reset() {
  subMenu_.reset();
  command_ = OVCommand();
  text_.clear();
  shortcutKey_ = OVKeyCode();
  shortcutModifiers_ = 0;
  image_.reset();
  enabled_ = 1;
  separator_ = 0;
  checked_ = 0;
  // Taking the id here means that default construction and every later Reset each use up one
  // number.
  itemId_ = runningMenuItemID++;
}

// The copy is complete before the old image is released, so passing the item's own image works.
void OVMenuItem::SetImage(const OVBitmap& bitmap) { image_ = ReadOnlyCopy(&bitmap); }

void OVMenuItem::SetImage(const std::string& folder, const std::string& name) {
  OVBitmap bitmap;
  // A failed load leaves the earlier image in place.
  if (bitmap.LoadFromResource(folder, name, true)) SetImage(bitmap);
}

bool OVMenuItem::AppendToMenu(OVMenu& menu) { return menu.AppendAMenuItem(*this); }

bool OVMenuItem::InsertInMenu(OVMenu& menu, uint32_t position) {
  return menu.InsertAMenuItem(*this, position);
}

bool OVMenuItem::RemoveFromMenu(OVMenu&) { return false; }

void OVMenuItem::Dump() const {
  OVPrintMessage("Menu Item");
  OVPrintMessage("text = " + text_);
  OVPrintMessage("itemID = " + std::to_string(itemId_));
}

}  // namespace Orvane
