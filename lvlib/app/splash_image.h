// LV2SplashImage: the picture control that composes the 600 x 340 splash picture of the about
// box: one of four backgrounds, chosen by a ticker kept in the preferences, under an overlay.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/resources/picture.h"

class LV2SplashImage : public Orvane::OVPicture {
 public:
  static constexpr uint32_t kWidth = 600;
  static constexpr uint32_t kHeight = 340;
  // The resource laid over every background.
  static constexpr const char* kOverlayResource = "splash_overlay";

  LV2SplashImage(const Orvane::OVRect& bounds, Orvane::OVWindow& window);
  ~LV2SplashImage() override;

  // "splashc1" to "splashc4": the ticker's non-negative remainder by 4, plus 1.
  static std::string BackgroundResourceFor(int32_t ticker);
  // Composes and shows the picture, then advances the ticker and saves the preferences.
  void ComposeSplash();
};
