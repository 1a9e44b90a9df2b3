// nxLightState: one thread's view of one scene light.
#pragma once

#include <cstdint>

#include "nxlib/foundation/vector.h"
#include "nxlib/raytrace/light.h"

class nxRender;
class nxRenderState;

// Owned in an array by a render thread context and used by that thread only.
class nxLightState {
 public:
  nxLightState() = default;

  // Binds the state to light number index (0-based) of the render's light list.
  void Init(const nxRender* render, nxRenderState* state, int index, const nxLight* light);

  const nxLight* Light() const { return light_; }
  int LightIndex() const { return lightIndex_; }
  bool IsEnviroLight() const { return light_ && light_->isEnviroLight; }

 private:
  const nxRender* render_ = nullptr;
  nxRenderState* renderState_ = nullptr;
  int32_t lightIndex_ = -1;
  const nxLight* light_ = nullptr;
};
