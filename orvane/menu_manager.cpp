// The menu manager singleton.
#include "orvane/menu_manager.h"

#include "orvane/platform_factory.h"

namespace Orvane {

// Gets the manager's implementation from the platform factory, or keeps none without a factory;
// enabling a command's items does nothing.
OVMenuManager::OVMenuManager() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    imp_.reset(factory->CreateMenuManagerImp(this));
}

OVMenuManager::~OVMenuManager() = default;

void OVMenuManager::EnableMenuItemsForCommand(const OVCommand&) {}

}  // namespace Orvane
