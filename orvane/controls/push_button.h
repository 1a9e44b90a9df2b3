// OVPushButton: a button that sends kOVActionMessage when pressed; it may show an image and be
// the window's default button.
#pragma once

#include <memory>
#include <string>

#include "orvane/controls/control.h"
#include "orvane/controls/control_imp.h"
#include "orvane/resources/bitmap.h"

namespace Orvane {

class OVPushButton : public OVControl {
 public:
  OVPushButton();
  OVPushButton(const OVRect& bounds, const std::string& title, OVWindow& window,
               unsigned char small);
  ~OVPushButton() override;

  void CreateImplementation() override;
  // The press: tells the listeners.
  void Action() override;

  virtual bool CopyImage(OVBitmap& out);
  // Keeps a read-only copy and shows it.
  virtual void SetImage(const OVBitmap& bitmap);
  // A resource that does not load changes nothing.
  virtual void SetImage(const std::string& folder, const std::string& name);
  virtual void SetDefaultState(unsigned char isDefault);
  virtual unsigned char GetDefaultState() { return defaultState_; }

 private:
  std::unique_ptr<details::OVPushButtonCoreImp> core_;
  OVBitmap image_;
  uint8_t defaultState_ = 0;
};

}  // namespace Orvane
