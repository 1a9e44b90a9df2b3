// The node-name key filter.
#include "lvlib/app/name_param_key_filter.h"

#include "orvane/core/utilities.h"

// Judges a key by the first byte of its text alone, so "a/" passes although it holds a slash.
bool LV2NameParamKeyFilter::FilterKey(const std::string& keyText, const Orvane::OVKeyCode&) {
  const unsigned char first = keyText.empty() ? 0 : static_cast<unsigned char>(keyText[0]);
  if (first < 128 && first != '/') return true;
  Orvane::OVBeep();
  return false;
}
