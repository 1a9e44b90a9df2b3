// The text measurement singleton: the size a text needs in a control's font.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvane/core/singleton.h"
#include "orvane/graphics/graphics_imp.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVTextMeasurementEngine : public OVObject, public OVSingleton<OVTextMeasurementEngine> {
 public:
  OVTextMeasurementEngine();
  ~OVTextMeasurementEngine() override;

  virtual void CreateImplementation();
  // False when it cannot measure (always on Linux); the size is then untouched.
  bool MeasureText(OVControl* control, const std::string& text, int32_t maximumWidth,
                   OVTextMeasurementFlags flags, OVPoint& size);

 private:
  std::unique_ptr<details::OVTextMeasurementEngineImp> imp_;
};

}  // namespace Orvane
