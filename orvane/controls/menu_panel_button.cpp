// The menu panel button: its menu, the chosen item and the item operations.
#include "orvane/controls/menu_panel_button.h"

#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"
#include "orvane/resources/bitmap.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace Orvane {

OVMenuPanelButton::OVMenuPanelButton() { MakeCore(); }

OVMenuPanelButton::OVMenuPanelButton(const OVRect& bounds, const std::string& title, OVMenu* menu,
                                     unsigned char ownsMenu,
                                     OVPanelButtonMenuOrientation orientation, OVWindow& window,
                                     unsigned char small)
    : OVControl(window, small), menu_(menu), ownsMenu_(ownsMenu), orientation_(orientation) {
  SetKindName("menupanelbtn");
  OVMenuPanelButton::CreateImplementation();
  MakeCore();
  SetupNativeControl(MakeParams(bounds, title));
  if (menu_) menu_->MarkAsButtonMenu();
}

OVMenuPanelButton::~OVMenuPanelButton() {
  core_.reset();
  if (ownsMenu_) delete menu_;
  menu_ = nullptr;
}

void OVMenuPanelButton::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateMenuPanelButtonControlImp(this));
}

void OVMenuPanelButton::MakeCore() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    core_.reset(factory->CreateMenuPanelButtonCoreImp(this));
  if (core_ && menu_) core_->SetMenu(menu_);
}

void OVMenuPanelButton::ValueChanged() { SendAMessage(kOVValueChangedMessage, nullptr); }

bool OVMenuPanelButton::DoYouHaveThisImage(OVPanelButtonImageType type) {
  return images_.DoYouHaveThisImage(type);
}

uint32_t OVMenuPanelButton::GetTextPlacement() { return images_.textPlacement; }

void OVMenuPanelButton::SetTextPlacement(uint32_t placement) {
  images_.SetTextPlacement(GetImplementation(), placement);
}

void OVMenuPanelButton::SetImage(const OVBitmap& bitmap) {
  images_.SetImage(GetImplementation(), bitmap, kOVPanelButtonNormalImage, true);
}

void OVMenuPanelButton::SetImage(const OVBitmap& bitmap, OVPanelButtonImageType type,
                                 unsigned char apply) {
  images_.SetImage(GetImplementation(), bitmap, type, apply != 0);
}

void OVMenuPanelButton::SetImage(const std::string& folder, const std::string& name) {
  OVBitmap bitmap;
  if (bitmap.LoadFromResource(folder, name, true)) SetImage(bitmap);
}

bool OVMenuPanelButton::CopyImage(OVBitmap& out, OVPanelButtonImageType type) {
  return images_.CopyImage(out, type);
}

OVPanelButtonImageAlignment OVMenuPanelButton::GetImageAlignment() { return images_.alignment; }

void OVMenuPanelButton::SetImageAlignment(const OVPanelButtonImageAlignment& alignment,
                                          const short& dx, const short& dy) {
  images_.SetImageAlignment(GetImplementation(), alignment, dx, dy);
}

void OVMenuPanelButton::GetImageOffsets(short& dx, short& dy) {
  dx = images_.offsetX;
  dy = images_.offsetY;
}

void OVMenuPanelButton::SetMenu(OVMenu& menu, unsigned char ownsMenu) {
  menu_ = &menu;
  ownsMenu_ = ownsMenu;
  if (core_) core_->SetMenu(menu_);
  menu_->MarkAsButtonMenu();
}

uint32_t OVMenuPanelButton::GetMenuValueID() { return core_ ? core_->GetMenuValueID() : 0; }

OVCommand OVMenuPanelButton::GetMenuValueCommand() {
  return core_ ? core_->GetMenuValueCommand() : OVCommand();
}

void OVMenuPanelButton::SetMenuValueByID(const uint32_t& id, unsigned char notify) {
  if (!menu_ || id == 0) return;
  if (core_) core_->SetSelectedItemID(id);
  if (notify) ValueChanged();
}

bool OVMenuPanelButton::AppendAMenuItem(OVMenuItem& item) {
  return menu_ && menu_->AppendAMenuItem(item);
}

bool OVMenuPanelButton::InsertAMenuItem(OVMenuItem& item, int position) {
  return menu_ && position >= 0 && menu_->InsertAMenuItem(item, static_cast<uint32_t>(position));
}

bool OVMenuPanelButton::DeleteAMenuItem(int position) {
  return menu_ && position >= 0 && menu_->DeleteAMenuItem(static_cast<uint32_t>(position));
}

bool OVMenuPanelButton::DeleteAllMenuItems() {
  if (!menu_) return false;
  menu_->DeleteAllMenuItems();
  return true;
}

bool OVMenuPanelButton::EnableMenuItem(uint32_t itemId) {
  if (!menu_) return false;
  menu_->EnableMenuItem(itemId, true);
  return true;
}

bool OVMenuPanelButton::EnableMenuItem(const OVCommand& command) {
  if (!menu_) return false;
  menu_->EnableMenuItem(command, true);
  return true;
}

bool OVMenuPanelButton::DisableMenuItem(uint32_t itemId) {
  if (!menu_) return false;
  menu_->DisableMenuItem(itemId, true);
  return true;
}

bool OVMenuPanelButton::DisableMenuItem(const OVCommand& command) {
  if (!menu_) return false;
  menu_->DisableMenuItem(command, true);
  return true;
}

bool OVMenuPanelButton::CheckMenuItem(uint32_t itemId) {
  if (!menu_) return false;
  menu_->CheckMenuItem(itemId, true);
  return true;
}

bool OVMenuPanelButton::CheckMenuItem(const OVCommand& command) {
  if (!menu_) return false;
  menu_->CheckMenuItem(command, true);
  return true;
}

bool OVMenuPanelButton::UncheckMenuItem(uint32_t itemId) {
  if (!menu_) return false;
  menu_->UncheckMenuItem(itemId, true);
  return true;
}

bool OVMenuPanelButton::UncheckMenuItem(const OVCommand& command) {
  if (!menu_) return false;
  menu_->UncheckMenuItem(command, true);
  return true;
}

bool OVMenuPanelButton::IsMenuItemChecked(uint32_t itemId) {
  return menu_ && menu_->IsMenuItemChecked(itemId, true);
}

bool OVMenuPanelButton::IsMenuItemChecked(const OVCommand& command) {
  return menu_ && menu_->IsMenuItemChecked(command, true);
}

void OVMenuPanelButton::PrepareMenu() { SendAMessage(kOVPrepareMenuMessage, nullptr); }

}  // namespace Orvane
