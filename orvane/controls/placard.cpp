// The placard's platform object.
#include "orvane/controls/placard.h"

#include "orvane/core/platform_factory.h"

namespace Orvane {

// Builds a placard in the order the controls here share: name the kind, have the platform factory
// create the implementation, then set up the native control with the bounds and no title. Without
// a factory, no implementation is set.
OVPlacard::OVPlacard(const OVRect& bounds, OVWindow& window, unsigned char flag)
    : OVControl(window, flag) {
  SetKindName("placard");
  OVPlacard::CreateImplementation();
  SetupNativeControl(MakeParams(bounds, std::string()));
}

OVPlacard::~OVPlacard() = default;

void OVPlacard::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreatePlacardControlImp(this));
}

}  // namespace Orvane
