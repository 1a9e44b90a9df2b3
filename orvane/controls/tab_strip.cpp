// The tab strip.
#include "orvane/controls/tab_strip.h"

#include "orvane/controls/pane.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"

namespace Orvane {

// Uses the base constructor that makes no platform control, so no plain tabs control is created
// first. SetupTabs then runs while the object is already an OVTabStrip, so its virtual call to
// CreateTabPanes reaches the version in this class.
OVTabStrip::OVTabStrip(const OVRect& bounds, std::vector<OVTabContentEntry>& entries,
                       OVWindow& window, unsigned char small)
    : OVTabs(window, small) {
  SetKindName("tabstrip");
  OVTabStrip::CreateImplementation();
  SetupTabs(bounds, entries);
}

OVTabStrip::~OVTabStrip() = default;

void OVTabStrip::CreateImplementation() {
  // Cleared first so that, without a factory, no earlier implementation stays in place.
  SetImplementation(nullptr);
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateTabStripControlImp(this));
}

void OVTabStrip::CreateTabPanes(unsigned char count) {
  OVRect rect{0, 0, 0, 0};
  GetTabContentRect(rect);
  if (!OVIsRectValid(rect) || count == 0) return;
  for (unsigned char i = 0; i < count; ++i) {
    OVPane* pane = MakePane(rect);
    if (!pane) return;
    // Binding both edges lets the pane follow the strip as it is resized.
    pane->Bind(kOVEdgeRight, this, kOVEdgeRight);
    pane->Bind(kOVEdgeBottom, this, kOVEdgeBottom);
    AddPane(pane);
  }
}

std::string OVTabStrip::AskText(uint32_t message, uint32_t tab) {
  std::string text;
  // The request points at the local string, so a listener must write during the send and must not
  // keep the pointer.
  OVTabTextRequest request{&text, tab};
  SendAMessage(message, &request);
  return text;
}

std::string OVTabStrip::GetTabTooltipText(uint32_t tab) {
  return AskText(kOVTabTooltipTextMessage, tab);
}

std::string OVTabStrip::GetTabMenuItemText(uint32_t tab) {
  return AskText(kOVTabMenuItemTextMessage, tab);
}

}  // namespace Orvane
