// OVTabStrip: tabs whose panes follow the strip's size and whose tooltip and menu-item texts
// come from its listeners.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvane/controls/tabs.h"

namespace Orvane {

// The data of kOVTabTooltipTextMessage and kOVTabMenuItemTextMessage: a listener writes the
// tab's text into *text.
struct OVTabTextRequest {
  std::string* text;
  uint32_t tab;
};

class OVTabStrip : public OVTabs {
 public:
  OVTabStrip(const OVRect& bounds, std::vector<OVTabContentEntry>& entries, OVWindow& window,
             unsigned char small);
  ~OVTabStrip() override;

  // Replaces any platform control the object already has.
  void CreateImplementation() override;
  // Panes bound to the strip's right and bottom edges; the platform is not told.
  void CreateTabPanes(unsigned char count) override;

  // Empty when no listener answers.
  std::string GetTabTooltipText(uint32_t tab);
  std::string GetTabMenuItemText(uint32_t tab);

 private:
  std::string AskText(uint32_t message, uint32_t tab);
};

}  // namespace Orvane
