// OVDisclosureTriangle: the expand/collapse control; an attached label shows the text of the
// current state.
#pragma once

#include <string>

#include "orvane/controls/control.h"

namespace Orvane {

class OVDisclosureTriangle : public OVControl {
 public:
  OVDisclosureTriangle();
  OVDisclosureTriangle(const OVRect& bounds, unsigned char expanded, OVWindow& window,
                       unsigned char small);
  ~OVDisclosureTriangle() override;

  void CreateImplementation() override;
  // 1 expanded; the label (when attached) shows the matching text first.
  void SetValue(const int& value, unsigned char notify) override;

  // The label is not owned and must outlive the triangle or be detached (null).
  void SetLabel(OVControl* label, const std::string& collapsedText,
                const std::string& expandedText);
  OVControl* GetLabel() const { return label_; }

 private:
  OVControl* label_ = nullptr;  // not owned
  std::string collapsedText_;
  std::string expandedText_;
};

}  // namespace Orvane
