// CloudLayerV3: the current cloud layer, a v2 layer with the v3 lighting model (softened and
// full-density shadows, voxel multiple scattering), its own Lighting and Quality tabs and the
// localised region, voxel buffer and improved lighting always on.
#pragma once

#include "plugins/corenodes/clouds/cloud_layer_v2.h"

class CloudLayerV3 : public CloudLayerV2 {
 public:
  CloudLayerV3();
  ~CloudLayerV3() override;

  bool OnCreate() override;
  void* GenerateSamples(nxRenderState& state, nxAtomicIntegrator& integrator, void* data) override;
  void ShadeSample(nxRenderState& state, nxAtmosSample& sample) override;
  void DeclareLightingParams() override;
  void DeclareQualityParams() override;
  // Turns the voxel buffer back on before the base set-up: a v3 layer always renders with it.
  void SetupShared() override;

  // Adds the sample's direct light and scatter estimate into direct and its ambient and
  // scattered indirect light into indirect.
  void LightThisSample(nxFCol& direct, nxFCol& indirect, nxRenderState& state, CloudStateV3& ray,
                       CloudLayerV3_Thread& thread, const CloudStep& step, int index,
                       const nxVector& position, const nxAtmosSample& sample,
                       const nxFCol& opacity);
  // Every light's part through softened shadows plus its part through full-density shadows.
  nxFCol DirectLightLoop(nxRenderState& state, CloudStateV3& ray, CloudLayerV3_Thread& thread,
                         bool& flag, float quality, const nxFCol& target, bool optimise,
                         const nxFCol& shadowFactor, const CloudStep& step, int index,
                         const nxVector& position, const nxAtmosSample& sample);
  // The modulators, called at the march's texture point.
  LightModulators CallLightModulators(nxRenderState& state, const CloudStateV3& ray,
                                      const nxVector& position);

  // The share of a light's glow g lit through softened shadows: 2(1 - e^(-g/2)).
  static float GlowSplit(float g);

  // The three headings of the Lighting tab.
  nxString lowmidScatterSeparator;
  nxString midhighScatterSeparator;
  nxString enviroLightSeparator;

 protected:
  nxStringHint mSeparatorHint;
};

nxBase* CloudLayerV3_create();
void CloudLayerV3_destroy(nxBase* node);
