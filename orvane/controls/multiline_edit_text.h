// OVMultilineEditText: the multi-line text field with a key filter; no number operations.
#pragma once

#include <memory>
#include <string>

#include "orvane/controls/control.h"
#include "orvane/controls/edit_text_key_filter.h"

namespace Orvane {

class OVMultilineEditText : public OVControl {
 public:
  OVMultilineEditText();
  OVMultilineEditText(const OVRect& bounds, OVWindow& window, unsigned char small);
  ~OVMultilineEditText() override;

  void CreateImplementation() override;
  bool FilterKeyEventForNavigation(OVKeyEvent& event) override;
  bool EnableMenuItems() override;

  // Takes ownership; null installs the accepting base filter.
  virtual void SetKeyFilter(OVEditTextKeyFilter* filter);
  virtual void InstallStandardKeyFilter(OVStandardEditKeyFilter kind);
  virtual bool FilterKey(const std::string& text, const OVKeyCode& key);
  virtual void SetCueText(const std::string& text);
  virtual void SetAcceptsTabs(const unsigned char& accepts);
  virtual bool GetAcceptsTabs();
  virtual void SetReadOnly(const unsigned char& readOnly);
  virtual bool GetReadOnly();

 private:
  std::unique_ptr<OVEditTextKeyFilter> filter_;
};

}  // namespace Orvane
