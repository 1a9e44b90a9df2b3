// The separator line.
#include "orvane/controls/separator_line.h"

#include "orvane/core/platform_factory.h"

namespace Orvane {

// Builds a control without value or title: the platform line is created first and then set up from
// the bounds, and the sizing methods hand straight on to OVControl.
OVSeparatorLine::OVSeparatorLine(const OVRect& bounds, OVWindow& window, unsigned char small)
    : OVControl(window, small) {
  SetKindName("separator");
  OVSeparatorLine::CreateImplementation();
  SetupNativeControl(MakeParams(bounds, std::string()));
}

void OVSeparatorLine::SetBounds(const OVRect& rect) { OVControl::SetBounds(rect); }
void OVSeparatorLine::Resize(int32_t width, int32_t height) { OVControl::Resize(width, height); }
void OVSeparatorLine::SetHeight(int32_t height) { OVControl::SetHeight(height); }

void OVSeparatorLine::CreateImplementation() {
  // Without a factory this leaves the control's platform object as it was.
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateSeparatorLineControlImp(this));
}

}  // namespace Orvane
