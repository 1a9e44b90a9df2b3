// OVColourPicker: the platform's colour dialog. Each change the user makes is sent as
// kOVColourPickerChangedMessage with a pointer to the current colour.
#pragma once

#include <memory>

#include "orvane/graphics/colour.h"
#include "orvane/graphics/graphics_imp.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVWindow;

class OVColourPicker : public OVMessenger {
 public:
  OVColourPicker();
  ~OVColourPicker() override;
  OVColourPicker(const OVColourPicker&) = delete;
  OVColourPicker& operator=(const OVColourPicker&) = delete;

  // The colour becomes both the start and the current colour.
  virtual void Show(OVWindow* window, const OVColour& colour);
  virtual void Hide();
  OVColour GetNewColour() const { return current_; }
  OVColour GetStartColour() const { return start_; }
  // Called by the platform picker while the user picks.
  void HandleColourChanged(const OVColour& colour);

  details::OVColourPickerImp* GetImplementation() const { return imp_.get(); }

 private:
  std::unique_ptr<details::OVColourPickerImp> imp_;
  OVColour start_{0, 0, 0, 255};
  OVColour current_{0, 0, 0, 255};
};

}  // namespace Orvane
