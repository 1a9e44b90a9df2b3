// OVEditText: a one-line edit field; tells its listeners of every change of its text.
#pragma once

#include <string>

#include "orvane/control.h"

namespace Orvane {

class OVEditText : public OVControl {
 public:
  OVEditText(const OVRect& bounds, const std::string& text, OVWindow& window,
             unsigned char visible);
  ~OVEditText() override;

  void CreateImplementation() override;
  using OVControl::SetText;
  // With notify 1 the change is announced, also when the text stayed the same.
  virtual void SetText(const std::string& text, unsigned char notify);
  // A text change carries no data.
  void ValueChanged() override;
};

}  // namespace Orvane
