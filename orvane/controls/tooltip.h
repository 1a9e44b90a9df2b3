// OVTooltip: a text and a hot rectangle that the platform shows over a window or a control.
#pragma once

#include <memory>
#include <string>

#include "orvane/graphics/rect.h"
#include "orvane/windows/window_imp.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVControl;
class OVWindow;

class OVTooltip : public OVMessenger {
 public:
  OVTooltip();
  OVTooltip(const OVTooltip&) = delete;
  OVTooltip& operator=(const OVTooltip&) = delete;
  // Hides the tooltip first.
  ~OVTooltip() override;

  // Neither tells the platform.
  void SetHotRect(const OVRect& rect) { hotRect_ = rect; }
  void SetText(const std::string& text) { text_ = text; }
  const OVRect& GetHotRect() const { return hotRect_; }
  const std::string& GetText() const { return text_; }

  void Display(OVWindow& window);
  void Display(OVControl& control);
  void Hide();
  void HideImmediately();

  details::OVTooltipImp* GetImplementation() const { return imp_.get(); }

 private:
  void CreateImplementation();

  OVRect hotRect_{0, 0, 0, 0};
  std::string text_;
  std::unique_ptr<details::OVTooltipImp> imp_;
};

}  // namespace Orvane
