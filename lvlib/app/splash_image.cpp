// The splash picture.
#include "lvlib/app/splash_image.h"

#include <cstdint>
#include <string>
#include "lvlib/prefs/preferences_manager.h"

#include "orvane/resources/bitmap.h"

LV2SplashImage::LV2SplashImage(const Orvane::OVRect& bounds, Orvane::OVWindow& window)
    : OVPicture(bounds, window) {}

LV2SplashImage::~LV2SplashImage() = default;

std::string LV2SplashImage::BackgroundResourceFor(int32_t ticker) {
  // A ticker edited to a negative value still names one of the four.
  const int32_t digit = (ticker % 4 + 4) % 4 + 1;
  return "splashc" + std::to_string(digit);
}

void LV2SplashImage::ComposeSplash() {
  LV2PreferencesManager* manager = LV2PreferencesManager::Instance();
  const int32_t ticker = manager->GetPreferences().misc_splashTicker;

  Orvane::OVBitmap background(kWidth, kHeight, false);
  Orvane::OVBitmap overlay(kWidth, kHeight, false);
  background.FillEntireBitmap(Orvane::OVColour{0, 0, 0, 255});
  background.LoadFromResource("", BackgroundResourceFor(ticker), false);
  // A missing overlay leaves the background as it is.
  if (overlay.LoadFromResource("", kOverlayResource, false)) {
    const Orvane::OVRect whole{0, 0, static_cast<int32_t>(kHeight), static_cast<int32_t>(kWidth)};
    background.BlitIn(overlay, whole, whole);
  }
  SetImage(&background);
  SetCanvasFlag(1);

  // Wraps instead of overflowing after the largest ticker.
  manager->GetPreferences().misc_splashTicker = ticker == INT32_MAX ? 0 : ticker + 1;
  manager->SavePreferences();
}
