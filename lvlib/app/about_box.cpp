// The about window.
#include "lvlib/app/about_box.h"

#include <new>

#include "lvlib/app/splash_image.h"

LV2AboutBox::LV2AboutBox(Orvane::OVCommander* commander, const std::string& guiName,
                         const std::string& windowName)
    : OVWindow(commander, guiName, windowName, nullptr) {}

LV2AboutBox::~LV2AboutBox() = default;

void LV2AboutBox::Setup() {
  if (splash_) return;
  const Orvane::OVRect bounds{0, 0, static_cast<int32_t>(LV2SplashImage::kHeight),
                              static_cast<int32_t>(LV2SplashImage::kWidth)};
  // The window owns its controls: the picture goes with it.
  splash_ = new (std::nothrow) LV2SplashImage(bounds, *this);
  if (splash_) splash_->ComposeSplash();
}
