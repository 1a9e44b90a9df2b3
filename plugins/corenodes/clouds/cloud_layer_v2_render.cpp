// The cloud layer's render preparation: shadow map, density voxel buffer and lighting caches,
// the GI pre-pass blocks, the conversion of a legacy paint reference, and the sky paint solver
// with its calibration.
#include <array>
#include <vector>

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/image/image.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/rendering_interface.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/view.h"
#include "nxlib/voxel/aniso_voxel_cache.h"
#include "nxlib/voxel/voxel_buffer.h"
#include "nxlib/voxel/voxel_projector.h"
#include "plugins/corenodes/clouds/cloud_layer_v2.h"
#include "plugins/corenodes/planet/sky_paint_base.h"
#include "plugins/corenodes/planet/sky_paint_solve.h"

namespace {

bool WritesGIVoxels(nxRenderingInterface& r) {
  // Only a render has GI settings; a stand-alone state writes no cache.
  const nxRenderState* s = r.RenderState();
  if (!s || !s->context || !s->context->render) return false;
  const nxRenderGISettings* gi = r.GISettings();
  return gi && gi->ShouldWriteVoxels();
}

}  // namespace

std::vector<std::array<long, 3>> CloudLayerV2::VisibleVoxelBufferBlocks(const nxView& view) const {
  std::vector<std::array<long, 3>> blocks;
  const nxVoxelCache<nxF4Col>& cache = *mDensityVoxelCache;
  if (!cache.projector) return blocks;
  const long n[3] = {cache.counts[0], cache.counts[1], cache.counts[2]};
  for (long x0 = 0; x0 < n[0]; x0 += kVoxelBlock) {
    for (long y0 = 0; y0 < n[1]; y0 += kVoxelBlock) {
      for (long z0 = 0; z0 < n[2]; z0 += kVoxelBlock) {
        // Every grid point of the whole block, also past the counts, so the box covers its
        // voxels on any projector.
        nxBoundingBox box;
        bool first = true;
        for (long x = x0; x < x0 + kVoxelBlock; ++x) {
          for (long y = y0; y < y0 + kVoxelBlock; ++y) {
            for (long z = z0; z < z0 + kVoxelBlock; ++z) {
              nxVector w;
              cache.projector->MapLocalToWorld(
                  nxVector(static_cast<double>(x) / static_cast<double>(n[0]),
                           static_cast<double>(y) / static_cast<double>(n[1]),
                           static_cast<double>(z) / static_cast<double>(n[2])),
                  w);
              if (first) box = nxBoundingBox(w, w);
              box.Widen(w);
              first = false;
            }
          }
        }
        if (view.BoxVisibility(box) != 0) blocks.push_back({x0, y0, z0});
      }
    }
  }
  return blocks;
}

void CloudLayerV2::QueueVoxelBufferPrepassTasks(nxRenderingInterface& r) {
  const nxView* view = r.PMainView();
  if (!view) return;
  for (const std::array<long, 3>& b : VisibleVoxelBufferBlocks(*view)) {
    r.AddTaskToPrepass([this, b](nxRenderState& state) {
      return GenerateVoxelBufferBlock(state, true, b[0], b[1], b[2]);
    });
  }
}

void CloudLayerV2::FreeLightingCaches() {
  mDirectLightingCache->Cleanup();
  mIndirectLightingCache->Cleanup();
}

bool CloudLayerV2::OnAddToRender(nxRenderingInterface& r) {
  nxRenderState& s = *r.RenderState();
  const bool enabled = IsEnabled();
  mLightingCachesDirty = 1;
  mShadowMapHoldsRegion = ShadowMapHoldsRegion() ? 1 : 0;

  if (r.RenderContext() == nxRenderContext::kPreview) {
    // The preview redoes only what its changes made dirty, and never builds a shadow map.
    if (mShadowMapDirty) {
      mShadowMap->Cleanup();
      mShadowMapDirty = 0;
    }
    if (mLightingCachesDirty) {
      if (enabled && mV3LightingModel)
        InitLightingVoxelCachesV3(s.VoxelLightingSystem()->maxRayDepth);
      else
        FreeLightingCaches();
      if (enabled && !mV3LightingModel)
        InitLightingVoxelCacheV2RTP();
      else
        mPreviewIndirectCache->Cleanup();
      mLightingCachesDirty = 0;
    }
    if (mVoxelBufferDirty) {
      if (enabled && (useVoxelBuffer || mV3LightingModel))
        InitVoxelBuffer(true);
      else
        mDensityVoxelCache->Cleanup();
      mVoxelBufferDirty = 0;
    }
  } else {
    if (enabled && use2DShadowMap && enableSecondary && mShadowMapHoldsRegion)
      Generate2dShadowMap(s);
    else
      mShadowMap->Cleanup();
    if (enabled && (useVoxelBuffer || mV3LightingModel)) {
      InitVoxelBuffer(true);
      if (mV3LightingModel) {
        InitLightingVoxelCachesV3(s.VoxelLightingSystem()->maxRayDepth);
        // Blocks of voxels that cannot hold the region would fill what no sample reads.
        if (WritesGIVoxels(r) && mDensityVoxelsHoldRegion && mLightingCachesHoldRegion)
          QueueVoxelBufferPrepassTasks(r);
      }
    } else {
      mDirectLightingCache->Cleanup();
      mDensityVoxelCache->Cleanup();
    }
  }

  ReconnectLegacyPaintShaderToNewSetupIfNecessary();

  if (enablePaint) {
    if (!mPaintSolver) {
      // Not a child: the solver is the layer's own and is neither saved nor shown.
      nxBase* made = nxClasses.CreateObject(nxString("sky_paint_solve"), this, 0);
      mPaintSolver = dynamic_cast<SkyPaintSolve*>(made);
      if (!mPaintSolver) {
        // The class pool has warned; the render goes on without paint weights.
        if (made) nxDestroyObject(made);
        return true;
      }
      mPaintSolver->SetPtrToPaintOrPaintMerge(dynamic_cast<SkyPaintBase*>(LinkedNode("paint")));
    }
    mActivePaintSolver = mPaintSolver;
    if (enabled) {
      SkyPaintSolve::ThreadSettings settings;
      settings.numThreads = r.NumThreads();
      mPaintSolver->SolveWeightsForAllViewpoints(this, mChangeCount, settings);
    }
  }
  return true;
}

void CloudLayerV2::ReconnectLegacyPaintShaderToNewSetupIfNecessary() {
  // A path already in "paint" wins; the legacy name waits for a later render.
  if (mLegacyPaintShaderName.Length() == 0 || paint.LinkString().Length() > 0) return;
  nxBase* node = NodeByPath(mLegacyPaintShaderName);
  if (dynamic_cast<SkyPaintBase*>(node)) {
    SetParam("paint", mLegacyPaintShaderName, this);
  } else if (auto* solver = dynamic_cast<SkyPaintSolve*>(node)) {
    // Older projects linked the paint through a solver node of their own.
    nxString input;
    int index = 0;
    if (solver->FindParam(index, "input_node")) solver->GetStringFromParam(index, input, this);
    SetParam("paint", input, this);
    if (nxBase* parent = solver->Parent())
      parent->DestroyChild(solver->Name(), true);
    else
      nxDestroyObject(solver);
  }
  mLegacyPaintShaderName = nxString();
}
