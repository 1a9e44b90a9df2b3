// OVEditTextKeyFilter and the four standard filters: which typed keys an edit field accepts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvane/input/key_mapper.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

// 0 all integers, 1 positive integers, 2 all floating point, 3 positive floating point; any
// other value is the accepting base filter.
using OVStandardEditKeyFilter = int32_t;
constexpr OVStandardEditKeyFilter kOVAllIntegersFilter = 0;
constexpr OVStandardEditKeyFilter kOVPosIntegersFilter = 1;
constexpr OVStandardEditKeyFilter kOVAllFloatingPointFilter = 2;
constexpr OVStandardEditKeyFilter kOVPosFloatingPointFilter = 3;

// The base filter accepts every key.
class OVEditTextKeyFilter : public OVObject {
 public:
  OVEditTextKeyFilter() = default;
  ~OVEditTextKeyFilter() override = default;

  // True accepts the key typed as text.
  virtual bool FilterKey(const std::string& text, const OVKeyCode& key);
  // The keys that edit rather than type: accepted by every standard filter.
  virtual bool IsTextEditKey(const OVKeyCode& key);

  // A new filter of the kind; null when memory runs out.
  static std::unique_ptr<OVEditTextKeyFilter> MakeStandard(OVStandardEditKeyFilter kind);

 protected:
  // Text-editing keys pass; otherwise the first byte must be one of the allowed characters.
  // A refusal beeps.
  bool Accept(const std::string& text, const OVKeyCode& key, const char* allowed);
};

class OVAllIntegersKeyFilter : public OVEditTextKeyFilter {
 public:
  bool FilterKey(const std::string& text, const OVKeyCode& key) override;
};

class OVPosIntegersKeyFilter : public OVEditTextKeyFilter {
 public:
  bool FilterKey(const std::string& text, const OVKeyCode& key) override;
};

class OVAllFloatingPointKeyFilter : public OVEditTextKeyFilter {
 public:
  bool FilterKey(const std::string& text, const OVKeyCode& key) override;
};

class OVPosFloatingPointKeyFilter : public OVEditTextKeyFilter {
 public:
  bool FilterKey(const std::string& text, const OVKeyCode& key) override;
};

}  // namespace Orvane
