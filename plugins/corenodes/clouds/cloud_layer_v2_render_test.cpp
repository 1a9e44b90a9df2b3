// Tests of the cloud layer's render preparation: the preview's dirty-only rebuilds, what other
// renders free, legacy paint references, the paint solver's creation and calibration, and the
// visible pre-pass blocks.
#include <gtest/gtest.h>

#include <string>

#include "nxlib/image/image.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/rendering_interface.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_bucket_controls.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_target.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/scene.h"
#include "nxlib/voxel/aniso_voxel_cache.h"
#include "nxlib/voxel/voxel_buffer.h"
#include "nxlib/voxel/voxel_planet_limb_projector.h"
#include "plugins/corenodes/clouds/cloud_layer_v2.h"
#include "plugins/corenodes/planet/sky_paint.h"
#include "plugins/corenodes/planet/sky_paint_merge.h"
#include "plugins/corenodes/planet/sky_paint_solve.h"
#include "plugins/corenodes/registration/module_test_util.h"

namespace {

// A stand-alone render state in the given render context.
struct RenderStart {
  // The state gets the address of setup, so the context must be written first. Each object has its
  // own setup, which has to stay at the same address for as long as the state is in use.
  explicit RenderStart(int context) {
    setup.renderContext = context;
    state = std::make_unique<nxRenderState>(nullptr, nullptr, &setup);
  }
  nxRenderingInterface& Interface() { return state->RenderingInterface(); }
  // Declared before state, so it is built first and destroyed last; the pointer held by the state
  // stays valid throughout.
  nxRenderStateSetup setup;
  std::unique_ptr<nxRenderState> state;
};

// A group with a cloud layer made by the module, as a project holds it.
struct Project {
  Project() {
    // The module has to be loaded before any node can be created by its class name.
    EXPECT_TRUE(corenodestest::LoadCoreNodes());
    group = nxCreateObjectLean("cloud_layer_v2", nullptr, 0);  // any node holds children
    // The final 1 makes the layer a child of the group, so a bare name such as "Sky" resolves
    // between it and the nodes Add puts beside it.
    layer = static_cast<CloudLayerV2*>(nxCreateObject("cloud_layer_v2", group, 1));
    layer->SetName("Layer");
    layer->localSphere = 1;
    layer->localSphereCentre = nxVector(0, 1750, 0);
    layer->localSphereRadius = 2000.0;
    layer->voxelBufferResolution = nxVector(4, 2, 4);
    layer->SetupShared();
  }
  ~Project() { nxDestroyObject(group); }
  nxBase* Add(const char* className, const char* name) {
    nxBase* node = nxCreateObject(className, group, 1);
    node->SetName(name);
    return node;
  }
  // Each call builds a new state and drops it on return, while the layer keeps its caches, dirty
  // flags and solver. Calling it twice therefore acts as two successive render starts on one
  // layer.
  bool Prepare(int context) {
    RenderStart start(context);
    return layer->OnAddToRender(start.Interface());
  }
  nxBase* group = nullptr;
  CloudLayerV2* layer = nullptr;
};

TEST(CloudLayerRender, ThePreviewRebuildsOnlyWhatIsDirty) {
  Project p;
  p.layer->SetParamFromString("use_voxel_buffer", nxString("1"), nxWhoUser);
  ASSERT_TRUE(p.Prepare(nxRenderContext::kPreview));
  EXPECT_TRUE(p.layer->mDensityVoxelCache->HasStorage());
  // A zero sum stands for three cleared flags: the preview branch resets each one after handling
  // its cache.
  EXPECT_EQ(p.layer->mShadowMapDirty + p.layer->mVoxelBufferDirty + p.layer->mLightingCachesDirty,
            0);

  // A lighting-only change leaves the voxel buffer as it is.
  p.layer->mDensityVoxelCache->Cleanup();
  p.layer->SetParamFromString("cloud_colour", nxString("0.5 0.5 0.5"), nxWhoUser);
  EXPECT_EQ(p.layer->mVoxelBufferDirty, 0);
  EXPECT_EQ(p.layer->mLightingCachesDirty, 1);
  p.Prepare(nxRenderContext::kPreview);
  // The buffer was emptied by hand without raising its flag, so storage here would mean the
  // preview had rebuilt it unasked.
  EXPECT_FALSE(p.layer->mDensityVoxelCache->HasStorage());
  EXPECT_EQ(p.layer->mLightingCachesDirty, 0);

  // A change of the depth rebuilds it.
  p.layer->SetParamFromString("cloud_depth", nxString("400"), nxWhoUser);
  p.Prepare(nxRenderContext::kPreview);
  EXPECT_TRUE(p.layer->mDensityVoxelCache->HasStorage());
  EXPECT_EQ(p.layer->mVoxelBufferDirty, 0);

  // The preview never keeps a 2D shadow map.
  p.layer->mShadowMap->Init(0, 0, 4, 4);
  // The preview empties the map only when this flag is up; without it the 4 x 4 map from the line
  // above would survive.
  p.layer->mShadowMapDirty = 1;
  p.Prepare(nxRenderContext::kPreview);
  EXPECT_FALSE(p.layer->mShadowMap->HasPixels());
}

TEST(CloudLayerRender, OtherRendersFreeWhatTheLayerDoesNotUse) {
  Project p;
  p.layer->use2DShadowMap = 1;
  // The shadow map needs the layer enabled, use2DShadowMap, enableSecondary and a map that holds
  // the region. Turning off this one condition is enough to send the render to Cleanup.
  p.layer->enableSecondary = 0;
  p.layer->useVoxelBuffer = 0;
  // The map and both voxel caches are given contents first, so finding them empty after the render
  // start proves they were freed and not merely never built.
  p.layer->mShadowMap->Init(0, 0, 4, 4);
  p.layer->InitVoxelBuffer(true);
  p.layer->mDirectLightingCache->InitVoxelBuffer(p.layer->mLimbProjector.get(), 2, 2, 2, 1,
                                                 "direct");
  // Dirty flags do not matter outside the preview.
  p.layer->mShadowMapDirty = p.layer->mVoxelBufferDirty = 0;
  ASSERT_TRUE(p.Prepare(nxRenderContext::kFinalRender));
  EXPECT_FALSE(p.layer->mShadowMap->HasPixels());
  EXPECT_FALSE(p.layer->mDensityVoxelCache->HasStorage());
  EXPECT_FALSE(p.layer->mDirectLightingCache->HasStorage());

  // The same layer with the buffer switched on takes the other branch, which builds the density
  // voxels again although their dirty flag is still 0.
  p.layer->useVoxelBuffer = 1;
  p.Prepare(nxRenderContext::kFinalRender);
  EXPECT_TRUE(p.layer->mDensityVoxelCache->HasStorage());
}

TEST(CloudLayerRender, ALegacyPaintReferenceBecomesThePaintLink) {
  const struct {
    const char* what;
    const char* legacy;
    const char* paint;  // expected "paint" after the render start
    bool solverLeft;
  } cases[] = {
      {"a solver", "OldSolver", "Sky", false},
      {"a sky paint", "Sky", "Sky", true},
      {"nothing", "Missing", "", true},
      {"another kind of node", "Other", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new project for each case, because the conversion uses up its input: it clears the legacy
    // name and, in the solver case, destroys OldSolver.
    Project p;
    p.Add("sky_paint", "Sky");
    p.Add("lambert_shader", "Other");
    nxBase* old = p.Add("sky_paint_solve", "OldSolver");
    // The conversion reads this parameter to find the paint behind the solver, so "OldSolver" ends
    // up as "Sky" in the layer's link.
    nxtest::Capture([&] { old->SetParam("input_node", nxString("Sky"), nxWhoSystem); });
    p.layer->SetParamFromString("paint_shader", nxString(c.legacy), nxWhoSystem);
    p.Prepare(nxRenderContext::kFinalRender);
    EXPECT_EQ(std::string(p.layer->paint.LinkString().Str()), c.paint);
    EXPECT_EQ(p.group->NodeByPath("OldSolver") != nullptr, c.solverLeft);
    // The name is dropped even when it resolves to nothing or to a node of the wrong kind, so a
    // later render start does not look it up again.
    EXPECT_EQ(p.layer->mLegacyPaintShaderName.Length(), 0u);
  }
}

TEST(CloudLayerRender, AnExistingPaintLinkKeepsTheLegacyNameForLater) {
  Project p;
  p.Add("sky_paint", "Sky");
  p.Add("sky_paint", "Other");
  p.layer->SetParam("paint", nxString("Sky"), nxWhoSystem);
  p.layer->SetParamFromString("paint_shader", nxString("Other"), nxWhoSystem);
  p.Prepare(nxRenderContext::kFinalRender);
  EXPECT_EQ(std::string(p.layer->paint.LinkString().Str()), "Sky");
  // With a link already present the conversion returns before it reaches the line that clears the
  // name.
  EXPECT_EQ(std::string(p.layer->mLegacyPaintShaderName.Str()), "Other");
}

TEST(CloudLayerRender, PaintMakesAndBindsTheSolverAndCalibratesOnlyAnEnabledLayer) {
  for (const bool enabled : {false, true}) {
    SCOPED_TRACE(enabled);
    Project p;
    p.Add("sky_paint", "Sky");
    auto* merge = static_cast<SkyPaintMerge*>(p.Add("sky_paint_merge", "Merge"));
    merge->SetParam("input_node", nxString("Sky"), nxWhoSystem);
    p.layer->SetParam("paint", nxString("Merge"), nxWhoUser);
    // Linking a paint is what turns this on here; PaintOffMakesNoSolver shows that a layer without
    // a link leaves it off.
    ASSERT_EQ(p.layer->enablePaint, 1);
    p.layer->SetParamFromString("enable", nxString(enabled ? "1" : "0"), nxWhoUser);
    ASSERT_TRUE(p.Prepare(nxRenderContext::kFinalRender));
    SkyPaintSolve* solver = p.layer->mPaintSolver;
    // The solver is made whether or not the layer is enabled; only the solving of weights depends
    // on that, which the key check below tells apart.
    ASSERT_NE(solver, nullptr);
    EXPECT_EQ(p.layer->mActivePaintSolver, solver);
    EXPECT_EQ(solver->Parent(), p.layer);
    EXPECT_EQ(p.layer->NodeByPath("sky_paint_solve"), nullptr);  // not a child
    // The solver is bound to the node that "paint" names, here the merge, and not to the sky paint
    // behind it.
    EXPECT_EQ(solver->PaintMerge(), merge);
    ASSERT_EQ(solver->NumStates(), 10);
    // No slot is valid, so a calibration only visits: every state takes the key.
    EXPECT_EQ(solver->State(0).key, enabled ? p.layer->mChangeCount : -1);

    // The next render start keeps the solver.
    p.Prepare(nxRenderContext::kFinalRender);
    EXPECT_EQ(p.layer->mPaintSolver, solver);
  }
}

TEST(CloudLayerRender, PaintOffMakesNoSolver) {
  Project p;
  p.Prepare(nxRenderContext::kFinalRender);
  EXPECT_EQ(p.layer->mPaintSolver, nullptr);
  EXPECT_EQ(p.layer->mActivePaintSolver, nullptr);
}

TEST(CloudLayerRender, PrepassBlocksAreTheVisibleOnes) {
  Project p;
  p.layer->voxelBufferResolution = nxVector(48, 30, 50);
  // The block list comes from the density cache's projector and counts, and is empty while there
  // is no projector, so the buffer has to exist before the views are tried.
  p.layer->InitVoxelBuffer(true);
  nxView ahead;
  ahead.Init(nxVector(0, 1750, -20000), nxRotation(0, 0, 0, 4), 100, 100, 1.0, 1.0, false,
             kProjectionPerspective, 1.0, 0.0, 0.0, 0.0);
  const auto blocks = p.layer->VisibleVoxelBufferBlocks(ahead);
  // 2 x 2 x 3 blocks, x outermost, each starting at a multiple of 24 below the counts.
  ASSERT_EQ(blocks.size(), 12u);
  EXPECT_EQ(blocks[0], (std::array<long, 3>{0, 0, 0}));
  EXPECT_EQ(blocks[1], (std::array<long, 3>{0, 0, 24}));
  EXPECT_EQ(blocks[2], (std::array<long, 3>{0, 0, 48}));
  EXPECT_EQ(blocks[3], (std::array<long, 3>{0, 24, 0}));
  // The position in the list is 6 * x block + 3 * y block + z block, so the last one is 6 + 3 + 2
  // = 11. Its y range runs from 24 to 47, past the count of 30, and its box covers those points
  // too.
  EXPECT_EQ(blocks[11], (std::array<long, 3>{24, 24, 48}));

  nxView behind;
  // Same rotation as the first view but on the far side of the region, which now lies behind the
  // camera.
  behind.Init(nxVector(0, 1750, 20000), nxRotation(0, 0, 0, 4), 100, 100, 1.0, 1.0, false,
              kProjectionPerspective, 1.0, 0.0, 0.0, 0.0);
  EXPECT_TRUE(p.layer->VisibleVoxelBufferBlocks(behind).empty());

  // A narrow view from inside the region sees only some of the blocks.
  nxView narrow;
  narrow.Init(nxVector(1000, 1750, 1000), nxRotation(0, 0, 0, 4), 100, 100, 20.0, 20.0, false,
              kProjectionPerspective, 1.0, 0.0, 0.0, 0.0);
  const size_t some = p.layer->VisibleVoxelBufferBlocks(narrow).size();
  EXPECT_GT(some, 0u);
  EXPECT_LT(some, 12u);
}

TEST(CloudLayerRender, ThePreviewKeepsTheLightingCachesOfItsModel) {
  for (bool v3 : {false, true}) {
    SCOPED_TRACE(v3 ? "v3" : "v2");
    Project p;
    p.layer->mV3LightingModel = v3 ? 1 : 0;
    // Both caches start with storage, so each model has one to keep and one to free.
    p.layer->mPreviewIndirectCache->InitVoxelBuffer(p.layer->mBoxProjector.get(), 2, 2, 2, 1,
                                                    "preview");
    p.layer->mDirectLightingCache->InitVoxelBuffer(p.layer->mLimbProjector.get(), 2, 2, 2, 1,
                                                   "direct");
    ASSERT_TRUE(p.Prepare(nxRenderContext::kPreview));
    // The v2 preview lights from its own indirect cache, v3 from the render's lighting caches.
    EXPECT_EQ(p.layer->mPreviewIndirectCache->HasStorage(), !v3);
    EXPECT_EQ(p.layer->mDirectLightingCache->HasStorage(), v3);
  }
}

// Pre-pass tasks fill the density voxels of the visible blocks for the GI cache: only v3 layers
// whose render writes cloud voxels queue them.
TEST(CloudLayerRender, OnlyAV3LayerWritingGIVoxelsQueuesPrepassBlocks) {
  const struct {
    bool v3, writeVoxels;
    bool queued;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "v3 " << c.v3 << " writes " << c.writeVoxels);
    Project p;
    p.layer->mV3LightingModel = c.v3 ? 1 : 0;
    // On for the v2 case as well, so that case enters the voxel buffer branch and only the
    // lighting model keeps it from queueing.
    p.layer->useVoxelBuffer = 1;
    p.layer->voxelBufferResolution = nxVector(48, 30, 50);
    nxScene scene;
    ASSERT_TRUE(scene.Init());
    nxView view;
    view.Init(nxVector(0, 1750, -20000), nxRotation(0, 0, 0, 4), 32, 32, 1.0, 1.0, false,
              kProjectionPerspective);
    nxRenderTarget target;
    target.view = &view;
    nxRenderBucketControls buckets;
    nxRenderGISettings gi;
    gi.write_to_GI_cache_file = 1;
    // The cache file setting is on in each case, so this flag alone separates the first two.
    gi.write_cloud_voxels = c.writeVoxels ? 1 : 0;
    nxRender render;
    nxRender::ThreadingParams threads;
    // The count below holds only if no worker takes tasks between the two readings of the queue.
    threads.minThreads = threads.maxThreads = 0;
    // A full render is needed here: a stand-alone state has no render behind it and is turned away
    // before its GI settings are looked at. The target's view serves as the main view whose
    // visible blocks are queued.
    render.Init(nxRenderContext::kFinalRender, nullptr, scene, &target, 1, nullptr, nullptr,
                nullptr, &buckets, nullptr, &gi, nullptr, nullptr, nullptr, {}, {}, {}, {}, {},
                threads, {});
    // Taken after Init, so tasks the render may have queued for itself do not count as the
    // layer's.
    const int before = render.TaskQueue().Outstanding();
    ASSERT_TRUE(p.layer->OnAddToRender(render.RenderState()->RenderingInterface()));
    const int queued = render.TaskQueue().Outstanding() - before;
    if (c.queued) {
      // Each visible block becomes one task, and the layer's own list for the same view gives the
      // expected number.
      EXPECT_EQ(queued, static_cast<int>(p.layer->VisibleVoxelBufferBlocks(view).size()));
      // Without this, an empty block list and an empty queue would agree and the case would pass
      // without queueing anything.
      EXPECT_GT(queued, 0);
    } else {
      EXPECT_EQ(queued, 0);
    }
    // The queued tasks hold a bare pointer to the layer, so the render is cleaned up while the
    // project is still alive.
    render.Cleanup();
  }
}

}  // namespace
