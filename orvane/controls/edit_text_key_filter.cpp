// The key filters.
#include "orvane/controls/edit_text_key_filter.h"

#include <cstring>
#include <new>

#include "orvane/core/utilities.h"

namespace Orvane {

namespace {

// The special key codes that edit the text (0x10000 plus a number).
constexpr int32_t kTextEditKeys[] = {0x10001, 0x10002, 0x10007, 0x10008};

constexpr char kDigits[] = "0123456789";
constexpr char kSignedDigits[] = "0123456789-";
constexpr char kSignedDecimals[] = "0123456789-.";
constexpr char kDecimals[] = "0123456789.";

}  // namespace

bool OVEditTextKeyFilter::FilterKey(const std::string&, const OVKeyCode&) { return true; }

bool OVEditTextKeyFilter::IsTextEditKey(const OVKeyCode& key) {
  for (int32_t code : kTextEditKeys)
    if (key.GetValue() == code) return true;
  return false;
}

bool OVEditTextKeyFilter::Accept(const std::string& text, const OVKeyCode& key,
                                 const char* allowed) {
  if (IsTextEditKey(key)) return true;
  // The terminating zero of allowed must not match an empty text's first byte.
  if (!text.empty() && text[0] != '\0' && std::strchr(allowed, text[0])) return true;
  OVBeep();
  return false;
}

bool OVAllIntegersKeyFilter::FilterKey(const std::string& text, const OVKeyCode& key) {
  return Accept(text, key, kSignedDigits);
}

bool OVPosIntegersKeyFilter::FilterKey(const std::string& text, const OVKeyCode& key) {
  return Accept(text, key, kDigits);
}

bool OVAllFloatingPointKeyFilter::FilterKey(const std::string& text, const OVKeyCode& key) {
  return Accept(text, key, kSignedDecimals);
}

bool OVPosFloatingPointKeyFilter::FilterKey(const std::string& text, const OVKeyCode& key) {
  return Accept(text, key, kDecimals);
}

std::unique_ptr<OVEditTextKeyFilter> OVEditTextKeyFilter::MakeStandard(
    OVStandardEditKeyFilter kind) {
  switch (kind) {
    case kOVAllIntegersFilter:
      return std::unique_ptr<OVEditTextKeyFilter>(new (std::nothrow) OVAllIntegersKeyFilter);
    case kOVPosIntegersFilter:
      return std::unique_ptr<OVEditTextKeyFilter>(new (std::nothrow) OVPosIntegersKeyFilter);
    case kOVAllFloatingPointFilter:
      return std::unique_ptr<OVEditTextKeyFilter>(new (std::nothrow) OVAllFloatingPointKeyFilter);
    case kOVPosFloatingPointFilter:
      return std::unique_ptr<OVEditTextKeyFilter>(new (std::nothrow) OVPosFloatingPointKeyFilter);
    default:
      return std::unique_ptr<OVEditTextKeyFilter>(new (std::nothrow) OVEditTextKeyFilter);
  }
}

}  // namespace Orvane
