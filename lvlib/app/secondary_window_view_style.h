// What a secondary view window starts with and what each of its tabs holds, and the extra data
// a requester hands to a new window.
#pragma once

#include <cstdint>

#include "nxlib/foundation/string.h"

namespace Orvane {
class OVWindow;
}
class nxBase;

struct LV2SecondaryWindowEnum {
  enum ViewStyle : int32_t {
    kNone = 0,  // a window's start style once its first tab exists
    kNetworkView = 1,
    kScenePreview = 2,
    kShaderPreview = 3,
  };
};

// The name of a style in tab tooltips and tab menus; empty for none and unknown styles.
const char* LV2ViewStyleName(LV2SecondaryWindowEnum::ViewStyle style);

// Extra data of a new window; the window keeps the pointer only until its first tab exists,
// so the data may live on the requester's stack.
class LV2SecondaryWindowViewStyleData {
 public:
  virtual ~LV2SecondaryWindowViewStyleData() = default;
};

// A shader preview: the shader, its name (the tab label) and the window that asks, which
// becomes the new window's parent. None of them is owned.
class LV2SecondaryWindowShaderViewStyleData : public LV2SecondaryWindowViewStyleData {
 public:
  nxBase* shader = nullptr;
  nxString name;
  Orvane::OVWindow* window = nullptr;
};
