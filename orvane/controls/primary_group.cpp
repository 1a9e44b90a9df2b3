// The primary group.
#include "orvane/controls/primary_group.h"

#include "orvane/core/platform_factory.h"

namespace Orvane {

// Builds a titled group box: it names the kind, lets the platform factory create the
// implementation, and only then sets up the native control with bounds and title. Without a
// factory, no implementation is set.
OVPrimaryGroup::OVPrimaryGroup(const OVRect& bounds, const std::string& title, OVWindow& window,
                               unsigned char small)
    : OVControl(window, small) {
  SetKindName("primgrp");
  OVPrimaryGroup::CreateImplementation();
  SetupNativeControl(MakeParams(bounds, title));
}

void OVPrimaryGroup::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreatePrimaryGroupControlImp(this));
}

}  // namespace Orvane
