// LV2AboutBox: the about window, showing the splash picture.
#pragma once

#include <string>

#include "orvane/core/commander.h"
#include "orvane/windows/window.h"

class LV2SplashImage;

class LV2AboutBox : public Orvane::OVWindow {
 public:
  // Type, bounds and title come from the window of the GUI description when it is created.
  LV2AboutBox(Orvane::OVCommander* commander, const std::string& guiName,
              const std::string& windowName);
  ~LV2AboutBox() override;

  // Places the splash picture at 0, 0, 600 x 340 and composes it.
  void Setup() override;
  LV2SplashImage* GetSplash() const { return splash_; }

 private:
  LV2SplashImage* splash_ = nullptr;  // owned by the window
};
