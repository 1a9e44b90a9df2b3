// What the cloud benchmarks share: a layer in a scene's atmosphere list under one directional
// sun whose shadow rays see the atmosphere, and the samples taken through a layer.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/light.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/scene.h"

// The render state reads the scene through the setup, so both come before it; its one light
// state, in the render state's context, points at the sun.
struct SunlitCloud {
  explicit SunlitCloud(nxAtmosShader* layer) : ray(nullptr, nullptr, &setup) {
    scene.Init();
    scene.AtmosList()->Add(layer, nxSceneGroupAffector());
    setup.scene = &scene;
    sun.atmosphereColour = nxFCol(1, 1, 1);
    sun.isDirectional = true;
    sun.direction = nxVector(0.3, 1, 0.2).Normalized();
    sun.shadowsOfAtmosphere = true;
    std::unique_ptr<nxLightState[]> lights(new nxLightState[1]);
    lights[0].light = &sun;
    lights[0].renderState = &ray;
    lights[0].isDirectional = true;
    lights[0].direction = sun.direction;
    lights[0].shadowsFromAtmosphere = true;
    ray.context->lightStates = std::move(lights);
    ray.context->numLights = 1;
  }

  nxScene scene;
  nxRenderStateSetup setup;
  nxRenderState ray;
  nxLight sun;
};

// The kinds of sample: a camera ray's march alone, or a lit sample, which also wants the
// opacity, draws from a sequence of its own per ray and fans across the layer's centre.
enum class CloudSample { kMarch, kLit };

// One sample of the layer per item: rays from the origin to 10 km up, fanned 6.4 km along x so
// the cloud is met at different angles.
inline void TakeSamples(benchmark::State& state, nxAtmosShader* layer, nxRenderState& ray,
                        CloudSample kind) {
  const bool lit = kind == CloudSample::kLit;
  const double left = lit ? -3200.0 : 0.0;
  nxAtmosList list;
  list.Add(layer, nxSceneGroupAffector());
  int64_t rays = 0;
  for (auto _ : state) {
    if (lit) ray.context->rand->sgenrand(static_cast<uint64_t>(rays));
    ray.Eye = ray.RootEye = nxVector(0, 0, 0);
    ray.P = nxVector(static_cast<double>(rays % 64) * 100.0 + left, 10000, 0);
    ray.LightDepth = 1;
    if (lit) ray.RayRecursionDepth = 1;
    ray.doCo = 1;
    if (lit) ray.doOo = 1;
    ray.ResetShadeAttributesCOA();
    ray.Oo_atmo = nxFCol();
    benchmark::DoNotOptimize(list.Shade(ray.ShadingInterface()));
    ++rays;
  }
  state.SetItemsProcessed(rays);
  state.counters["rays/s"] =
      benchmark::Counter(static_cast<double>(rays), benchmark::Counter::kIsRate);
}
