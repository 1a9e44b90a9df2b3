// Key codes and the key mapper singleton between platform keys and the framework's codes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "orvane/core/singleton.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVKeyCode {
 public:
  OVKeyCode() = default;
  explicit OVKeyCode(int32_t value) : value_(value) {}
  int32_t GetValue() const { return value_; }
  bool operator<(const OVKeyCode& other) const { return value_ < other.value_; }
  bool operator==(const OVKeyCode& other) const { return value_ == other.value_; }

 private:
  int32_t value_ = 0;
};

// The Tab key: views take it from focus navigation while one of their bindings uses it.
inline constexpr int32_t kOVTabKeyCode = 0x10000 + 3;

namespace details {

class OVKeyMapperImp {
 public:
  virtual ~OVKeyMapperImp() = default;
  // Fills the map from platform key to key code.
  virtual void Populate(std::map<uint32_t, OVKeyCode>& map) = 0;
  virtual std::string GetStringForKey(uint32_t platformKey) = 0;
};

class OVKeyMapper : public OVObject, public OVSingleton<OVKeyMapper> {
 public:
  OVKeyMapper();
  ~OVKeyMapper() override;

  // Unmapped keys map to their own value.
  OVKeyCode Map(uint32_t platformKey) const;
  uint32_t Map(const OVKeyCode& keyCode) const;
  std::string GetStringForKey(const OVKeyCode& keyCode) const;

 private:
  std::unique_ptr<OVKeyMapperImp> imp_;
  std::map<uint32_t, OVKeyCode> forward_;
  std::map<OVKeyCode, uint32_t> reverse_;
};

}  // namespace details
}  // namespace Orvane
