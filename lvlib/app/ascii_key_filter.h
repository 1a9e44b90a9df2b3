// LV2ASCIIKeyFilter: an edit-text key filter that admits only ASCII keys.
#pragma once

#include <string>

#include "orvane/controls/edit_text_key_filter.h"

class LV2ASCIIKeyFilter : public Orvane::OVEditTextKeyFilter {
 public:
  // Accepts a key whose text starts with a byte of 0 to 127 (an empty text counts as byte 0);
  // beeps and refuses any other.
  bool FilterKey(const std::string& keyText, const Orvane::OVKeyCode& key) override;
};
