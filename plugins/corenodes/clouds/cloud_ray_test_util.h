// A ray for the lighting tests of the cloud layers: up through the shell from the origin, with a
// seeded generator and, when asked, a white sun overhead that casts no shadows.
#pragma once

#include <cstdint>
#include <memory>

#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/light.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/clouds/cloud_layer_v2.h"

namespace cloudtest {

struct SunRay {
  explicit SunRay(bool sun = true) : state(nullptr, nullptr, &setup) {
    state.Eye = state.RootEye = nxVector(0, 0, 0);
    state.P = nxVector(0, 10000, 0);
    state.LightDepth = 1;
    state.RayRecursionDepth = 1;
    state.doCo = 1;
    state.doOo = 1;
    state.ResetShadeAttributesCOA();
    state.context->rand->sgenrand(4357);
    if (sun) {
      light.atmosphereColour = nxFCol(1, 1, 1);
      light.isDirectional = true;
      light.direction = nxVector(0, 1, 0);
      lights.reset(new nxLightState[1]);
      lights[0].light = &light;
      lights[0].renderState = &state;
      lights[0].isDirectional = true;
      lights[0].direction = light.direction;
      state.context->lightStates = std::move(lights);
      state.context->numLights = 1;
    }
  }
  ~SunRay() { delete record; }
  SunRay(const SunRay&) = delete;
  SunRay& operator=(const SunRay&) = delete;

  // The sun's shadow rays march the layers of `scene`.
  void ShadowsThrough(nxScene& scene) {
    setup.scene = &scene;
    light.shadowsOfAtmosphere = true;
    state.context->lightStates[0].shadowsFromAtmosphere = true;
  }
  // `layer` alone in `scene`, its shadows cast; false when the scene cannot start.
  bool MarchShadowsThrough(nxScene& scene, CloudLayerV2& layer) {
    if (!scene.Init()) return false;
    scene.AtmosList()->Add(&layer, nxSceneGroupAffector());
    ShadowsThrough(scene);
    return true;
  }

  // Sample `index` of the record, at the middle of the shell, not yet shaded.
  nxAtmosSample Sample(CloudLayerV2& layer, int index = 0) const {
    nxAtmosSample s;
    s.shader = &layer;
    s.shaderWord1 = reinterpret_cast<uintptr_t>(record);
    s.shaderIndex = index;
    s.position = nxVector(0, 1750, 0);
    return s;
  }

  nxRenderStateSetup setup;
  nxRenderState state;
  nxAtmosList list;
  nxAtomicIntegrator integrator{list};
  CloudState* record = nullptr;
  nxLight light;
  std::unique_ptr<nxLightState[]> lights;
};

}  // namespace cloudtest
