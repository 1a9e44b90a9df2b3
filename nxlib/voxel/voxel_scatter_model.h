// nxVoxelScatterModel: the base of the estimators of light scattered inside a medium over a
// voxel grid, with their callbacks and result.
#pragma once

#include "nxlib/foundation/vector.h"
#include "nxlib/voxel/voxel_buffer.h"

class nxRenderState;

// Light scattered from the lighting cache, and background light from beyond the grid.
struct nxScatteredLight {
  nxFCol scattered;
  nxFCol background;
};

// The medium's density (per channel) at a world position, read at level of detail `lod`.
using nxScatterDensityFunction = nxFCol (*)(bool& valid, const nxVector& position, int lod,
                                            nxRenderState& state, void* data1, void* data2);
// The light arriving from outside the grid along the lattice direction (dx, dy, dz), each in
// -1..1, for a walk that last scattered at `from`.
using nxScatterBackgroundFunction = nxFCol (*)(int dx, int dy, int dz, const nxVector& from,
                                               int lod, nxRenderState& state, void* data1,
                                               void* data2);

// The numbers are read-only while estimates run on any number of threads.
class nxVoxelScatterModel {
 public:
  nxVoxelScatterModel() = default;
  virtual ~nxVoxelScatterModel() = default;

  // Stores the numbers, then derives the model's constants through OnInit.
  void Init(const nxVoxelProjector* projector, int maxRayDepth, float propagation,
            float propagationMix, float scattering) {
    m_projector = projector;
    m_maxRayDepth = maxRayDepth;
    m_propagation = propagation;
    m_propagationMix = propagationMix;
    m_scattering = scattering;
    OnInit();
  }
  virtual void OnInit() {}

  // The light scattered towards `position` (world) inside the medium; see the derived model.
  virtual nxScatteredLight EstimateScatteredLightFromVoxels(
      bool cacheless, nxRenderState& state, float marchStep, const nxVector& position,
      const nxFCol& extinction, float pathCount, nxScatterDensityFunction density,
      void* densityData1, void* densityData2, nxVoxelCache<nxFCol>& lightingCache,
      nxVoxelValueFunction<nxFCol> lighting, void* lightingData1, void* lightingData2,
      void* lightingData3, void* lightingData4, nxScatterBackgroundFunction background,
      void* backgroundData1, void* backgroundData2) = 0;

  const nxVoxelProjector* m_projector = nullptr;  // not owned
  // Walks leaving the grid gather background light up to this ray-recursion depth.
  int m_maxRayDepth = 1;
  float m_propagation = 0.0f;     // a
  float m_propagationMix = 0.0f;  // kept for the owner
  float m_scattering = 0.0f;      // c
};
