// nxLightState: binding to a scene light.
#include "nxlib/raytrace/light_state.h"

void nxLightState::Init(const nxRender* render, nxRenderState* state, int index,
                        const nxLight* light) {
  render_ = render;
  renderState_ = state;
  lightIndex_ = index;
  light_ = light;
}
