// The input domains and actions: their values, key names, groups and input methods.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The context an input is interpreted in; 0 is no domain.
enum LV2InputDomain : int32_t {
  kLV2NoInputDomain = 0,
  kLV2BasicDomain = 1,
  kLV2NetworkViewDomain = 2,
  kLV2PreviewDomain = 3,
  kLV2RenderViewDomain = 4,
  kLV2ViewWindowsDomain = 5,
  kLV2PaintModeDomain = 6,
  kLV2AnimationPaneDomain = 7,
};

// A named operation of a view; 0 is no action. Registered values lie between 1 and 156.
enum LV2InputAction : int32_t { kLV2NoInputAction = 0 };
// The clicks the 3D preview's population editing reacts to.
inline constexpr LV2InputAction kAction3DPreviewDefaultClick = static_cast<LV2InputAction>(35);
inline constexpr LV2InputAction kAction3DPreviewAddToSelectionClick =
    static_cast<LV2InputAction>(36);

// Groups: 1 stands for every group in queries.
constexpr int32_t kLV2AllActionGroups = 1;
constexpr int32_t kLV2OrdinaryActionGroup = 2;
constexpr int32_t kLV2NavigationActionGroup = 3;

// Input-method bits of an action (bit 1 is unused).
constexpr uint32_t kLV2KeyInput = 2;
constexpr uint32_t kLV2MouseButtonInput = 4;
constexpr uint32_t kLV2MouseWheelInput = 8;

// The registration record of one action.
struct LV2InputActionInfo {
  LV2InputDomain domain = kLV2NoInputDomain;
  int32_t group = 0;
  uint32_t inputMethods = 0;
  std::string keyName;
};

// The registered domains and actions as data, in the order they are registered.
struct LV2InputDomainRow {
  int32_t value;
  const char* keyName;
};
struct LV2InputActionRow {
  int32_t domain;
  int32_t group;
  int32_t value;
  const char* keyName;
  uint32_t inputMethods;
};

extern const LV2InputDomainRow kLV2InputDomainRows[7];
extern const LV2InputActionRow kLV2InputActionRows[136];

// The value of the action row whose key name is the text; 0 when none. Reads the rows, not a
// manager, so tables of defaults can name actions before any manager registers them.
LV2InputAction LV2InputActionForKeyName(const std::string& keyName);
