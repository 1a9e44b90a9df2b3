// apPopupMenu: a context or drop-down menu described apart from the framework (items with the
// caller's command numbers, texts, states, icons and sub-menus), then turned into framework
// menus: shown at once as a contextual menu that answers the chosen number, or filled into a
// menu that a menu button owns.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "nxlib/foundation/string.h"
#include "orvane/core/natural_order.h"

namespace Orvane {
class OVBitmap;
class OVContextualMenu;
class OVControl;
class OVMenu;
class OVPoint;
}  // namespace Orvane

class apPopupMenu;

class apPopupMenuItem {
 public:
  apPopupMenuItem(int32_t command, const nxString& text);
  virtual ~apPopupMenuItem();
  apPopupMenuItem(const apPopupMenuItem&) = delete;
  apPopupMenuItem& operator=(const apPopupMenuItem&) = delete;

  int32_t GetCommand() const { return command_; }
  nxString GetText() const { return text_; }
  bool IsEnabled() const { return enabled_ != 0; }
  void SetEnabled(bool enabled) { enabled_ = enabled ? 1 : 0; }
  bool IsChecked() const { return checked_ != 0; }
  void SetChecked(bool checked) { checked_ = checked ? 1 : 0; }
  // Keeps its own copy; the previous copy goes.
  void SetImage(const Orvane::OVBitmap& bitmap);
  const Orvane::OVBitmap* GetImage() const { return icon_.get(); }
  apPopupMenu* GetSubMenu() const { return subMenu_.get(); }
  // A new empty sub-menu, owned by the item; an item with one opens it instead of a command.
  apPopupMenu* CreateSubMenu();

 private:
  int32_t command_;
  nxString text_;
  uint8_t enabled_ = 1;
  uint8_t checked_ = 0;
  std::unique_ptr<Orvane::OVBitmap> icon_;
  std::unique_ptr<apPopupMenu> subMenu_;
};

class apPopupMenu {
 public:
  // Framework item ids are this plus the command number.
  static constexpr int32_t kItemIdBase = 5001;

  apPopupMenu();
  ~apPopupMenu();
  apPopupMenu(const apPopupMenu&) = delete;
  apPopupMenu& operator=(const apPopupMenu&) = delete;

  // The new item, for the caller to enable, tick or give an icon.
  apPopupMenuItem* AddItem(int32_t command, const nxString& text);
  // The new item's sub-menu.
  apPopupMenu* AddSubMenu(int32_t command, const nxString& text);
  void AddSeparator();
  // Takes ownership.
  apPopupMenuItem* AppendItem(apPopupMenuItem* item);
  // Named sub-menus in the map's order, each stored where its entry points.
  using SubMenuMap = std::map<std::string, std::pair<apPopupMenu**, int>,
                              Orvane::OVNaturalOrderSortCaseSpace_Less>;
  void AddSubMenusFromMap(const SubMenuMap& subMenus);
  // Appends the other model's entries as plain items (enabled, unticked, no icon), sub-menus
  // copied the same way.
  void AppendCopyOf(const apPopupMenu& other);

  // Fills a menu-button's menu (no icons); false for a null menu.
  bool FillMenu(Orvane::OVMenu* menu) const;
  // Shows the model as a contextual menu at the point of the control (the mouse when the point
  // is null) and answers the chosen item's command number: 0 without a control, -5001 when
  // nothing was chosen. Only items without a sub-menu can be chosen.
  int32_t Show(Orvane::OVControl* control, const Orvane::OVPoint* point);

  // Entries in order; a null entry is a separator.
  const std::vector<apPopupMenuItem*>& Entries() const { return entries_; }
  size_t CountEntries() const { return entries_.size(); }
  const std::shared_ptr<Orvane::OVContextualMenu>& GetBuiltContextualMenu() const {
    return builtContextualMenu_;
  }

 private:
  void FillContextualMenu(Orvane::OVMenu* menu);
  std::shared_ptr<Orvane::OVMenu> BuildSubMenu();
  // The entry, here or in a sub-menu, whose framework item carries the id.
  const apPopupMenuItem* FindLeafById(uint32_t itemId) const;

  std::vector<apPopupMenuItem*> entries_;
  std::shared_ptr<Orvane::OVMenu> builtMenu_;
  std::shared_ptr<Orvane::OVContextualMenu> builtContextualMenu_;
};
