// OVEditText: the single-line text field; a key filter decides which typed keys it takes, and
// numbers are written in fixed notation with "." as the decimal point.
#pragma once

#include <memory>
#include <string>

#include "orvane/controls/control.h"
#include "orvane/controls/edit_text_key_filter.h"
#include "orvane/graphics/colour.h"

namespace Orvane {

class OVEditText : public OVControl {
 public:
  // Without platform control and without filter.
  OVEditText();
  // Accepts every key until another filter is installed.
  OVEditText(const OVRect& bounds, const std::string& text, OVWindow& window, unsigned char small);
  ~OVEditText() override;

  void CreateImplementation() override;
  // Sends kOVValueChangedMessage without data.
  void ValueChanged() override;
  // False keeps the Tab key for a field that accepts tabs.
  bool FilterKeyEventForNavigation(OVKeyEvent& event) override;
  // Cut, copy, paste, delete and select all, then the base's answer.
  bool EnableMenuItems() override;

  using OVControl::SetText;
  virtual void SetText(const std::string& text, unsigned char notify);
  virtual double GetTextAsFloat();
  // Exactly decimals digits after the point; notifies only when the number changed.
  virtual void SetText(const double& value, unsigned int decimals, unsigned char notify);
  virtual long GetTextAsLong();
  virtual void SetText(const int& value, unsigned char notify);
  // Takes ownership; null installs the accepting base filter.
  virtual void SetKeyFilter(OVEditTextKeyFilter* filter);
  virtual void InstallStandardKeyFilter(OVStandardEditKeyFilter kind);
  // True when no filter is installed.
  virtual bool FilterKey(const std::string& text, const OVKeyCode& key);
  virtual void SetTextColour(const OVColour& colour);
  virtual OVColour GetDefaultTextColour();
  virtual void SetCueText(const std::string& text);
  virtual void SetAcceptsTabs(const unsigned char& accepts);
  virtual bool GetAcceptsTabs();
  virtual void SetReadOnly(const unsigned char& readOnly);
  virtual bool GetReadOnly();

  OVEditTextKeyFilter* GetKeyFilter() const { return filter_.get(); }

 private:
  std::unique_ptr<OVEditTextKeyFilter> filter_;
};

}  // namespace Orvane
