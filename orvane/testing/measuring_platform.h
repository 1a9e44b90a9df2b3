// MeasuringPlatform: a RecordingPlatform whose text engine measures every character the same
// width and every line 13 high, so that tests can state the sizes that follow from a text.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/graphics/graphics_imp.h"
#include "orvane/resources/text_measurement_engine.h"
#include "orvane/testing/recording_platform.h"

namespace Orvane::recording {

class MeasuringPlatform : public RecordingPlatform {
 public:
  explicit MeasuringPlatform(int32_t characterWidth) : characterWidth_(characterWidth) {}

  details::OVTextMeasurementEngineImp* CreateTextMeasurementEngineImp(
      OVTextMeasurementEngine*) override {
    class Engine : public details::OVTextMeasurementEngineImp {
     public:
      explicit Engine(int32_t width) : width_(width) {}
      bool MeasureText(OVControl*, const std::string& text, int32_t, uint32_t,
                       OVPoint& size) override {
        size.x = width_ * static_cast<int32_t>(text.size());
        size.y = 13;
        return true;
      }

     private:
      int32_t width_;
    };
    return new Engine(characterWidth_);
  }

 private:
  int32_t characterWidth_;
};

}  // namespace Orvane::recording
