// LV2NameParamKeyFilter: the key filter of the text fields that edit a node's name.
#pragma once

#include <string>

#include "orvane/controls/edit_text_key_filter.h"

// Keeps "/" (the node path separator) and non-ASCII bytes out of node names.
class LV2NameParamKeyFilter : public Orvane::OVEditTextKeyFilter {
 public:
  // Accepts a key whose text starts with an ASCII byte other than "/" (an empty text counts as
  // byte 0); beeps and refuses any other.
  bool FilterKey(const std::string& keyText, const Orvane::OVKeyCode& key) override;
};
