// OVMenuPanelButton: a button that pops up a menu and shows the chosen entry; the entries are
// named by their item ids.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orvane/control.h"

namespace Orvane {

class OVMenu;

// Where the menu opens; 1 below the button.
using OVPanelButtonMenuOrientation = uint32_t;

class OVMenuPanelButton : public OVControl {
 public:
  OVMenuPanelButton() = default;
  OVMenuPanelButton(OVWindow& window, unsigned char small) : OVControl(window, small) {}
  // A button showing `menu` (not owned), titled, optionally with the chosen entry's text.
  OVMenuPanelButton(const OVRect& bounds, const std::string& title, OVMenu* menu,
                    unsigned char showsChoice, OVPanelButtonMenuOrientation orientation,
                    OVWindow& window, unsigned char visible);
  ~OVMenuPanelButton() override;

  // The ids of the menu's entries, in menu order; an empty list is a button without a menu.
  virtual void SetMenuItemIDs(const std::vector<uint32_t>& ids);
  const std::vector<uint32_t>& GetMenuItemIDs() const { return itemIds_; }
  bool HasMenu() const { return !itemIds_.empty(); }

  // The id of the chosen entry, 0 when none is.
  virtual uint32_t GetMenuValueID() const { return valueId_; }
  // Chooses the entry with this id; nothing for id 0, without a menu or for an id the menu
  // lacks. With notify 1 the change is announced (kOVValueChangedMessage).
  virtual void SetMenuValueByID(const uint32_t& id, unsigned char notify);
  // Before the menu shows: kOVPrepareMenuMessage, so owners can tick its entries.
  virtual void PrepareMenu();
  OVMenu* GetMenu() const { return menu_; }
  void CreateImplementation() override;

 private:
  std::vector<uint32_t> itemIds_;
  uint32_t valueId_ = 0;
  OVMenu* menu_ = nullptr;
  unsigned char showsChoice_ = 0;
  OVPanelButtonMenuOrientation orientation_ = 1;
};

}  // namespace Orvane
