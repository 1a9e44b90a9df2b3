// OVMenuPanelButton: an image button whose press pops up a menu; it remembers the chosen item
// and forwards item operations to the menu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvane/controls/control.h"
#include "orvane/controls/control_imp.h"
#include "orvane/controls/panel_button.h"
#include "orvane/core/commander.h"

namespace Orvane {

class OVMenu;
class OVMenuItem;

class OVMenuPanelButton : public OVControl {
 public:
  OVMenuPanelButton();
  // With ownsMenu 1 the button destroys the menu with itself.
  OVMenuPanelButton(const OVRect& bounds, const std::string& title, OVMenu* menu,
                    unsigned char ownsMenu, OVPanelButtonMenuOrientation orientation,
                    OVWindow& window, unsigned char small);
  ~OVMenuPanelButton() override;

  void CreateImplementation() override;
  // The user chose an item.
  void ValueChanged() override;

  virtual bool DoYouHaveThisImage(OVPanelButtonImageType type);
  virtual uint32_t GetTextPlacement();
  virtual void SetTextPlacement(uint32_t placement);
  virtual void SetImage(const OVBitmap& bitmap);
  virtual void SetImage(const OVBitmap& bitmap, OVPanelButtonImageType type, unsigned char apply);
  virtual void SetImage(const std::string& folder, const std::string& name);
  virtual bool CopyImage(OVBitmap& out, OVPanelButtonImageType type);
  virtual OVPanelButtonImageAlignment GetImageAlignment();
  virtual void SetImageAlignment(const OVPanelButtonImageAlignment& alignment, const short& dx,
                                 const short& dy);
  virtual void GetImageOffsets(short& dx, short& dy);
  virtual OVMenu* GetMenu() { return menu_; }
  // The menu held before is left to its owner.
  virtual void SetMenu(OVMenu& menu, unsigned char ownsMenu);
  virtual OVPanelButtonMenuOrientation GetMenuOrientation() { return orientation_; }
  // The item chosen last, 0 when none.
  virtual uint32_t GetMenuValueID();
  virtual OVCommand GetMenuValueCommand();
  // Nothing for id 0 or without a menu; notify 1 announces the choice.
  virtual void SetMenuValueByID(const uint32_t& id, unsigned char notify);
  // Forwarded to the menu (sub-menus searched); false without a menu.
  virtual bool AppendAMenuItem(OVMenuItem& item);
  virtual bool InsertAMenuItem(OVMenuItem& item, int position);
  virtual bool DeleteAMenuItem(int position);
  virtual bool DeleteAllMenuItems();
  virtual bool EnableMenuItem(uint32_t itemId);
  virtual bool EnableMenuItem(const OVCommand& command);
  virtual bool DisableMenuItem(uint32_t itemId);
  virtual bool DisableMenuItem(const OVCommand& command);
  virtual bool CheckMenuItem(uint32_t itemId);
  virtual bool CheckMenuItem(const OVCommand& command);
  virtual bool UncheckMenuItem(uint32_t itemId);
  virtual bool UncheckMenuItem(const OVCommand& command);
  virtual bool IsMenuItemChecked(uint32_t itemId);
  virtual bool IsMenuItemChecked(const OVCommand& command);
  // Lets listeners update checks and enabling before the menu shows.
  virtual void PrepareMenu();

  bool OwnsMenu() const { return ownsMenu_ != 0; }

 private:
  void MakeCore();

  std::unique_ptr<details::OVMenuPanelButtonCoreImp> core_;
  OVMenu* menu_ = nullptr;  // owned only while ownsMenu_ is 1
  uint8_t ownsMenu_ = 0;
  OVPanelButtonMenuOrientation orientation_ = 0;
  details::OVPanelButtonImages images_;
};

}  // namespace Orvane
