// The disclosure triangle.
#include "orvane/controls/disclosure_triangle.h"

#include "orvane/core/platform_factory.h"

namespace Orvane {

OVDisclosureTriangle::OVDisclosureTriangle() = default;

OVDisclosureTriangle::OVDisclosureTriangle(const OVRect& bounds, unsigned char expanded,
                                           OVWindow& window, unsigned char small)
    : OVControl(window, small) {
  SetKindName("disclosetri");
  OVDisclosureTriangle::CreateImplementation();
  details::OVControlParams params = MakeParams(bounds, std::string());
  params.value = expanded;
  SetupNativeControl(params);
}

OVDisclosureTriangle::~OVDisclosureTriangle() = default;

void OVDisclosureTriangle::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateDisclosureTriangleControlImp(this));
}

void OVDisclosureTriangle::SetValue(const int& value, unsigned char notify) {
  if (label_) label_->SetText(value == 1 ? expandedText_ : collapsedText_);
  OVControl::SetValue(value, notify);
}

void OVDisclosureTriangle::SetLabel(OVControl* label, const std::string& collapsedText,
                                    const std::string& expandedText) {
  label_ = label;
  collapsedText_ = collapsedText;
  expandedText_ = expandedText;
}

}  // namespace Orvane
