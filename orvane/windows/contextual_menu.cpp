// OVContextualMenu.
#include "orvane/windows/contextual_menu.h"

#include "orvane/core/platform_factory.h"
#include "orvane/windows/menu_manager.h"

namespace Orvane {

// Replaces the menu's implementation with a contextual one, leaving the menu manager beforehand
// and joining it again once the menu is marked contextual.
OVContextualMenu::OVContextualMenu() {
  OVMenuManager* manager = OVMenuManager::Instance();
  if (manager) manager->RemoveMenu(this);
  CreateImplementation();
  if (details::OVMenuImp* imp = GetImplementation()) imp->SetupNativeMenu();
  SetContextual(true);
  if (manager) manager->AddMenu(this);
}

void OVContextualMenu::CreateImplementation() {
  // Cleared first, so that without a factory no earlier implementation stays behind.
  SetImplementation(nullptr);
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateContextualMenuImp(this));
}

bool OVContextualMenu::Show(OVControl* control, const OVPoint& point) {
  details::OVMenuImp* imp = GetImplementation();
  // Without an implementation the answer is false.
  return imp && imp->Show(control, point);
}

}  // namespace Orvane
