// The value clipboard's colour copy.
#include "lvlib/app/value_clipboard.h"

#include <sstream>

#include "orvane/clipboard.h"

void apCopyColour(const nxFCol& colour) {
  Orvane::OVClipboard* clipboard = Orvane::OVClipboard::Instance();
  if (!clipboard) return;
  std::ostringstream text;
  text << "rgb: " << colour.r << ", " << colour.g << ", " << colour.b;
  clipboard->AddText(text.str());
  const float channels[3] = {colour.r, colour.g, colour.b};
  clipboard->AddCustomData(kColourClipType, channels, sizeof(channels));
  clipboard->Synchronise();
}
