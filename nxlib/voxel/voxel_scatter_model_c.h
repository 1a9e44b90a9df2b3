// nxVoxelScatterModelC: multiple scattering inside a medium estimated by random walks over a
// voxel lighting cache.
#pragma once

#include "nxlib/voxel/voxel_scatter_model_b.h"

// Each walk steps through the lighting cache's grid, collecting the cached direct light scaled
// by the transmittance so far, sometimes turning isotropically, until its transmittance falls
// to 0.01 or it leaves the grid, where it collects background light. Draws come from the
// render thread's generator; nothing of the model changes during an estimate.
class nxVoxelScatterModelC : public nxVoxelScatterModelB {
 public:
  // Walks deeper than this end without light: a step radius too small to ever leave the grid
  // would otherwise recurse without end.
  static constexpr int kMaxPathDepth = 2200;

  nxVoxelScatterModelC() = default;

  // k1 = a c; k2 its reciprocal, guarded at 1e-6; w = 2 / (2 - e^-c), guarded likewise.
  void OnInit() override;

  // Zero when the render pauses, when a nested estimate on this thread has no background, or
  // when no walk is drawn. The thread's guard byte is as before on return.
  nxScatteredLight EstimateScatteredLightFromVoxels(
      bool cacheless, nxRenderState& state, float marchStep, const nxVector& position,
      const nxFCol& extinction, float pathCount, nxScatterDensityFunction density,
      void* densityData1, void* densityData2, nxVoxelCache<nxFCol>& lightingCache,
      nxVoxelValueFunction<nxFCol> lighting, void* lightingData1, void* lightingData2,
      void* lightingData3, void* lightingData4, nxScatterBackgroundFunction background,
      void* backgroundData1, void* backgroundData2) override;

  // One step of a walk at `position`, continuing by recursion; opticalDepth gathers the
  // step's optical depth in place.
  nxScatteredLight LookupPath(bool cacheless, nxFCol& opticalDepth, nxRenderState& state,
                              const nxVector& position, int lod, float stepLength,
                              double stepRadius, int depth, const nxVector& direction,
                              nxScatterDensityFunction density, void* densityData1,
                              void* densityData2, nxVoxelCache<nxFCol>& lightingCache,
                              nxVoxelValueFunction<nxFCol> lighting, void* lightingData1,
                              void* lightingData2, void* lightingData3, void* lightingData4,
                              nxScatterBackgroundFunction background, void* backgroundData1,
                              void* backgroundData2, const nxVector& from);

  // The preview step factor: 1 outside the interactive preview (render context 2).
  static float PreviewStepFactor(const nxRenderState& state);
  // The smallest voxel edge of the cache near `at`.
  static double SmallestVoxelEdge(const nxVoxelCache<nxFCol>& cache, const nxVector& at);
  // 1, 2, 4 or 8: coarser lattices far from the eye in the interactive preview.
  static int LevelOfDetail(const nxRenderState& state, const nxVoxelCache<nxFCol>& cache,
                           const nxVector& at);

  float m_singleScatterWeight = 1.0f;     // w
  float m_inverseExtinctionScale = 1.0f;  // k2
};
