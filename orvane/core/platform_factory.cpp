// The process's platform factory.
#include "orvane/core/platform_factory.h"

#include <new>

#include "orvane/linux/lin_platform_factory.h"

namespace Orvane::details {

namespace {
OVPlatformFactory* gPlatformFactory = nullptr;      // never freed: lives until exit
OVPlatformFactory* gTestPlatformFactory = nullptr;  // not owned
}  // namespace

OVPlatformFactory* OVPlatformFactory::Instance() {
  if (gTestPlatformFactory) return gTestPlatformFactory;
  if (!gPlatformFactory) gPlatformFactory = new (std::nothrow) OVLinPlatformFactory();
  return gPlatformFactory;
}

void OVInstallPlatformFactoryForTesting(OVPlatformFactory* factory) {
  gTestPlatformFactory = factory;
}

}  // namespace Orvane::details
