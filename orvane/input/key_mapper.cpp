// The key mapper singleton.
#include "orvane/input/key_mapper.h"

#include "orvane/core/platform_factory.h"

namespace Orvane::details {

OVKeyMapper::OVKeyMapper() {
  if (OVPlatformFactory* factory = OVPlatformFactory::Instance())
    imp_.reset(factory->CreateKeyMapperImp());
  if (imp_) imp_->Populate(forward_);
  // Increasing platform-key order: of two keys with one code, the later (higher) key wins.
  for (const auto& entry : forward_) reverse_[entry.second] = entry.first;
}

OVKeyMapper::~OVKeyMapper() = default;

OVKeyCode OVKeyMapper::Map(uint32_t platformKey) const {
  const auto it = forward_.find(platformKey);
  return it != forward_.end() ? it->second : OVKeyCode(static_cast<int32_t>(platformKey));
}

uint32_t OVKeyMapper::Map(const OVKeyCode& keyCode) const {
  const auto it = reverse_.find(keyCode);
  return it != reverse_.end() ? it->second : static_cast<uint32_t>(keyCode.GetValue());
}

std::string OVKeyMapper::GetStringForKey(const OVKeyCode& keyCode) const {
  return imp_ ? imp_->GetStringForKey(Map(keyCode)) : std::string();
}

}  // namespace Orvane::details
