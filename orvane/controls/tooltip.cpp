// The tooltip's forwarding to its platform object.
#include "orvane/controls/tooltip.h"

#include "orvane/core/platform_factory.h"

namespace Orvane {

OVTooltip::OVTooltip() { CreateImplementation(); }

OVTooltip::~OVTooltip() {
  if (imp_) imp_->Hide();
  imp_.reset();
}

void OVTooltip::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    imp_.reset(factory->CreateTooltipImp(this));
}

void OVTooltip::Display(OVWindow& window) {
  if (imp_) imp_->Display(&window);
}

void OVTooltip::Display(OVControl& control) {
  if (imp_) imp_->Display(&control);
}

void OVTooltip::Hide() {
  if (imp_) imp_->Hide();
}

void OVTooltip::HideImmediately() {
  if (imp_) imp_->HideImmediately();
}

}  // namespace Orvane
