// The text measurement singleton.
#include "orvane/resources/text_measurement_engine.h"

#include "orvane/core/platform_factory.h"

namespace Orvane {

// Builds the measuring singleton and its platform imp together, then forwards each request to that
// imp.
OVTextMeasurementEngine::OVTextMeasurementEngine() {
  OVTextMeasurementEngine::CreateImplementation();
}
OVTextMeasurementEngine::~OVTextMeasurementEngine() = default;

// Calling this again replaces the imp with one from the factory in force by then, and reset
// deletes the old one.
void OVTextMeasurementEngine::CreateImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  imp_.reset(factory ? factory->CreateTextMeasurementEngineImp(this) : nullptr);
}

bool OVTextMeasurementEngine::MeasureText(OVControl* control, const std::string& text,
                                          int32_t maximumWidth, OVTextMeasurementFlags flags,
                                          OVPoint& size) {
  // Without an imp the && stops early.
  return imp_ && imp_->MeasureText(control, text, maximumWidth, flags, size);
}

}  // namespace Orvane
