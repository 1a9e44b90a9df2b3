// The preview canvas's passes: set-up of the scene and render of each pass, the real-time driver
// refining pass by pass, the micro buffers and the shade threads.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "lvlib/app/command_line.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/preview/paint_manager.h"
#include "lvlib/preview/painted_shader.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/view3d/node_param_reads.h"
#include "lvlib/view3d/preview_handler.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/foundation/cores.h"
#include "nxlib/foundation/rotation.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/light.h"
#include "nxlib/raytrace/path_trace.h"
#include "nxlib/raytrace/rayport_engine.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_developer_controls.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_layer.h"
#include "nxlib/render/render_subdiv_settings.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/scene_maker.h"
#include "nxlib/scene/shader.h"
#include "orvane/undo/undo_manager.h"

namespace {

// Undo stays off for the whole of a pass set-up; the state before is restored on every exit.
class ScopedUndoDisabled {
 public:
  ScopedUndoDisabled() : manager_(Orvane::OVUndoManager::Instance()) {
    if (!manager_) return;
    // Saved first, so scopes can nest: an inner one finds undo already off, saves true and puts 1
    // back, and the outermost restores the state from before.
    saved_ = manager_->GetUndoDisabled();
    manager_->SetUndoDisabled(1);
  }
  ~ScopedUndoDisabled() {
    if (manager_) manager_->SetUndoDisabled(saved_ ? 1 : 0);
  }
  ScopedUndoDisabled(const ScopedUndoDisabled&) = delete;
  ScopedUndoDisabled& operator=(const ScopedUndoDisabled&) = delete;

 private:
  Orvane::OVUndoManager* manager_;
  bool saved_ = false;
};

using apview3d::ReadBool;
using apview3d::ReadDouble;
using apview3d::ReadInt;

// The record the preview's three lights share.
nxLight PreviewLight(const nxFCol& colour, const nxVector& direction, bool environment) {
  nxLight light;
  light.surfaceColour = colour;
  light.atmosphereColour = colour;
  light.direction = direction;
  light.isDirectional = true;
  light.specularHighlights = true;
  light.softShadows = false;
  light.softShadowSamples = 9;
  light.angularRadius = 0.017453292519943;
  light.maxDistance = 1e12;
  light.radius = 0;
  light.areaJitter = 1.0;
  light.isEnviroLight = environment;
  return light;
}

// A child of the internal lighting shader, excluded from previews.
nxBase* LightingChild(nxBase* parent, const char* className, const char* name) {
  nxBase* child = parent->CreateChild(nxString(className));
  // Null is passed on without a report: SetColour and Link skip null nodes, so one child that
  // cannot be created leaves the rest of the network in place.
  if (!child) return nullptr;
  child->SetName(nxString(name));
  child->SetMayAffectPreviews(false);
  return child;
}

void SetColour(nxBase* node, const char* name, double r, double g, double b) {
  if (node) node->SetParam(name, nxManRgb(r, g, b), nxWhoSystem, false);
}

void Link(nxBase* node, const char* name, nxBase* target) {
  // Links go by name, so the target must be named before this runs; LightingChild does that at
  // creation.
  if (node && target) node->SetParam(name, target->Name(), nxWhoSystem);
}

}  // namespace

void apSeeViewMicroHandler::Micro(nxShadingInterface& shading, const nxRenderTri& tri) {
  if (canvas_) canvas_->HandleMicro(shading, tri);
}

// --- Pass rules

void apSeeViewGLWidget::PreviewImageSize(int mode, bool hasRenderNode, double imageWidth,
                                         double imageHeight, double pixelAspect, int& width,
                                         int& height) {
  if (mode == kModeHeightfield || mode == kModeShader || !hasRenderNode) {
    width = height = 100;
    return;
  }
  const double aspect = imageWidth * apRenderNode::HeldPixelAspect(pixelAspect) /
                        (imageHeight != 0.0 ? imageHeight : 1e-12);
  // The area stays near 100 x 100 whatever the shape: with a held pixel aspect of 1, 400 x 100
  // gives an aspect of 4, a root of 2 and a result of 200 x 50. The two 1e-12 guards keep a zero
  // height or aspect from becoming a division by zero.
  const double root = std::sqrt(std::max(aspect, 1e-12));
  width = static_cast<int>(100.0 * root);
  height = static_cast<int>(100.0 / root);
}

int apSeeViewGLWidget::PreviewThreadLimit(double detail, bool projectMode, int cores,
                                          int previewThreads) {
  // Integer forms of one half and three quarters, both rounded up. With 8 cores an early project
  // pass gets 9 / 2 = 4 threads, a later pass or a node preview 27 / 4 = 6. The previewThreads
  // value can only lower that, and a negative one ends as 0.
  const int share = detail < 20.0 && projectMode ? (cores + 1) / 2 : (3 * cores + 3) / 4;
  return std::max(0, std::min(previewThreads, share));
}

int apSeeViewGLWidget::SubdivCacheMb(int cores, int limit) {
  // With 8 cores and a limit of 4 the cache is 400 Mb; a limit of 0 still gives 100.
  return 100 * std::max(1, std::min(cores, limit));
}

int apSeeViewGLWidget::ShadeThreadCount(int cores) { return std::max(1, (3 * cores + 3) / 4); }

bool apSeeViewGLWidget::IsHoldout(int allowedVisibility, int rasteriserMode) {
  // The lower mode decides: one side at 1 makes a holdout when the other is 1 or more, and a 0 on
  // either side rules it out.
  return std::min(allowedVisibility, rasteriserMode) == 1;
}

bool apSeeViewGLWidget::IsOpaqueEnough(const nxFCol& o) {
  // The strongest channel decides: (0.5, 0, 0) passes while (0.49, 0.49, 0.49) does not.
  return std::max({std::fabs(o.r), std::fabs(o.g), std::fabs(o.b)}) >= 0.5f;
}

double apSeeViewGLWidget::RestartDetail(bool projectMode, bool highDetail, int cores) {
  double start = projectMode ? 5.0 : 10.0;
  if (highDetail) {
    // c grows roughly with the square root of the cores, in powers of two: 8 cores give 2 and 16
    // give 4, so a project starts at 10 or 20 instead of 5. One or two cores leave the start as it
    // is.
    int c = 1;
    while (c * c * 2 < cores) c *= 2;
    start *= c;
  }
  return start;
}

bool apSeeViewGLWidget::ShaderChainHasShade(nxShader* shader) {
  // Follows the input links until null, so the chain must not loop. A null shader counts as having
  // no shade, which makes SetupScene use the lambert shader.
  for (nxShader* s = shader; s; s = s->InputShader())
    if (s->HasShade()) return true;
  return false;
}

bool apSeeViewGLWidget::ClassifyHeightfield() {
  heightfieldItem = nullptr;
  nxBase* node = previewNode;
  if (!node) return false;
  if (node->IsTrue(nxString("is_heightfield"))) {
    // A heightfield is shown through a helper shader, made once and kept for later passes.
    // Project-view updates are held while it is made, and the earlier suspension state is put back
    // afterwards, as a caller may have set it already.
    if (!heightfieldShader && project) {
      const bool suspended = mainWindow && mainWindow->AreProjectViewUpdatesSuspended();
      if (mainWindow) mainWindow->SetProjectViewUpdatesSuspended(true);
      heightfieldShader = nxCreateObjectLean(nxString("heightfield_shader"), project, 1);
      if (heightfieldShader) {
        heightfieldShader->SetMayAffectPreviews(false);
        heightfieldShader->SetParam("apply_colour_and_shade", static_cast<unsigned char>(1),
                                    nxWhoSystem, false);
        heightfieldShader->SetParam("shade_by_height", static_cast<unsigned char>(1), nxWhoSystem,
                                    false);
        heightfieldShader->SetParam("border_blending", 0.0, nxWhoSystem, false);
        heightfieldShader->SetParam("add_fractal_detail", static_cast<unsigned char>(0),
                                    nxWhoSystem, false);
      }
      if (mainWindow) mainWindow->SetProjectViewUpdatesSuspended(suspended);
    }
    // Set on each call, since the one helper serves whichever heightfield is previewed now.
    if (heightfieldShader)
      heightfieldShader->SetParam("heightfield", node->NameAndPath(), nxWhoSystem);
    heightfieldItem = heightfieldShader;
  } else if (node->IsTrue(nxString("is_shader")) &&
             node->IsTrue(nxString("is_heightfield_related"))) {
    heightfieldItem = node;
  }
  return heightfieldItem != nullptr;
}

bool apSeeViewGLWidget::ClassifyShader() {
  // Assigned on failure too, so an item from an earlier preview does not stay behind for
  // SetupScene to pick up.
  shaderItem = previewNode && previewNode->IsTrue(nxString("is_shader")) ? previewNode : nullptr;
  return shaderItem != nullptr;
}

bool apSeeViewGLWidget::ClassifySceneMaker() {
  sceneMakerItem =
      previewNode && previewNode->IsTrue(nxString("is_scene_maker")) ? previewNode : nullptr;
  return sceneMakerItem != nullptr;
}

nxBoundingBox apSeeViewGLWidget::GetPreviewPatchBox() {
  nxBoundingBox box;
  // Outside shader mode this relies on previewedItem, which SetupScene must have chosen before it
  // asks for the box.
  nxBase* item = previewMode == kModeShader ? shaderItem : previewedItem;
  auto* handler = item ? dynamic_cast<apPreviewHandler*>(item->PreviewHandler()) : nullptr;
  if (previewMode == kModeShader || !handler) {
    if (previewMode == kModeShader && item) {
      unsigned char use = 0;
      nx2Vector size(previewPatchSize, previewPatchSize);
      // The shader's own size counts only if its use flag is set and both values can be read. The
      // patch is square, so the larger side wins: (4, 10) gives 10. This changes previewPatchSize
      // for later calls as well.
      if (item->GetParam("gui_use_preview_patch_size", use, nxWhoSystem) && use &&
          item->GetParam("gui_preview_patch_size", size, nxWhoSystem))
        previewPatchSize = std::max(size.x, size.y);
    }
    const double half = previewPatchSize * 0.5;
    box = nxBoundingBox(nxVector(-half, -0.5, -half), nxVector(half, 0.5, half));
  } else {
    box = handler->BoundingBoxT();
  }
  // Outside object mode the box is flattened to its middle height: a handler's y range of 2 to 6
  // becomes 4 to 4.
  if (previewMode != kModeObject) box.min.y = box.max.y = (box.min.y + box.max.y) * 0.5;
  return box;
}

void apSeeViewGLWidget::SetPreviewPatchSize(double size) {
  previewPatchSize = size;
  if (previewMode == kModeShader && shaderItem) {
    // Written to the shader together with its use flag, because GetPreviewPatchBox reads the size
    // from there and would otherwise replace the new value with the shader's older one.
    shaderItem->SetParam("gui_use_preview_patch_size", static_cast<unsigned char>(1), nxWhoSystem,
                         true);
    shaderItem->SetParam("gui_preview_patch_size", nx2Vector(size, size), nxWhoSystem, true);
  }
}

// --- Pass set-up

void apSeeViewGLWidget::DeletePassObjects() {
  realTimeView.reset();
  // The renders go before the scenes they were initialised with and before microHandler, which
  // realTimeRender was handed as a bare pointer.
  realTimeRender.reset();
  rayTraceRender.reset();
  realTimeScene.reset();
  rayTraceScene.reset();
  microHandler.reset();
}

void apSeeViewGLWidget::StartRender(bool freshBuffers, bool realTime) {
  ScopedUndoDisabled undoOff;
  apUpdateSuppressGuard busy;

  nxBase* renderNodeBase = project ? project->PActiveRenderNode() : nullptr;
  // Null when the active node is of another class. Plain parameters are then still read through
  // renderNodeBase, while the display filter and the layer are left out.
  auto* renderNode = dynamic_cast<apRenderNode*>(renderNodeBase);
  // Joined before anything below replaces the scenes, renders or view that those threads may be
  // using.
  if (rayportEngine) AbortAndJoinRayTrace();

  if (realTime) {
    // An unfinished generation is closed before its render and scene are deleted, so that its
    // shade threads are joined and the shaders get their finish call.
    if (generationRunning) FinishGeneration(true);
    bool classified = true;
    if (previewMode == kModeHeightfield) classified = ClassifyHeightfield();
    if (previewMode == kModeShader) classified = ClassifyShader();
    if (previewMode == kModeObject) classified = ClassifySceneMaker();
    if (!classified || !renderNodeBase) {
      AbortRender();
      return;
    }
  }
  // The pass renders from the render view: in node previews the second camera, not the one
  // the user navigates.
  apViewObject* view = RenderViewObject();
  // Nothing has been deleted up to here, so leaving now keeps the objects and micros of the last
  // pass.
  if (!viewObject || !view) return;

  renderImageWidth = areaWidth;
  renderImageHeight = areaHeight;
  PreviewImageSize(
      previewMode, renderNodeBase != nullptr, ReadInt(renderNodeBase, "image_width", 640),
      ReadInt(renderNodeBase, "image_height", 640),
      ReadDouble(renderNodeBase, "pixel_aspect_ratio", 1.0), renderImageWidth, renderImageHeight);

  nxRenderGISettings gi;
  gi.SetParam("GI_cache_detail", 0.0, nxWhoSystem, false);
  gi.SetParam("voxel_scatter_quality", 75.0, nxWhoSystem, false);
  gi.SetParam("cloud_GI_max_ray_depth", 2, nxWhoSystem, false);
  if (realTime && lightingOn) {
    // The cache detail grows with the pass up to a cap: detail 5 gives about 1.8, 20 about 4.3,
    // and 54 or more gives 10. The sample quality is held to 3 in the same way, whatever the
    // render node asks for.
    gi.SetParam("GI_cache_detail", std::min(10.0, detail / 6.0 + 1.0), nxWhoSystem, false);
    gi.SetParam("GI_sample_quality",
                std::min(3.0, ReadDouble(renderNodeBase, "GI_sample_quality", 2.0)), nxWhoSystem,
                false);
    gi.SetParam("GI_blur_radius", ReadDouble(renderNodeBase, "GI_blur_radius", 8.0), nxWhoSystem,
                false);
  }
  const int rayDetailRegion = ReadInt(renderNodeBase, "ray_detail_region", 2);
  const double rayDetailPadding = ReadDouble(renderNodeBase, "ray_detail_region_padding", 0.0);

  const int cores = nxNumCoresToUse();
  threadLimit =
      PreviewThreadLimit(detail, previewMode == kModeProject, cores, apCommandLine.previewThreads);
  if (rayportEngine && rayportEngine->AreThreadsStillRunning()) nxError(kRtpDuringStartRender);

  nxRenderDeveloperControls developer;
  std::shared_ptr<nxScene> scene = std::make_shared<nxScene>();
  nxRender* render = nullptr;
  if (!realTime) {
    // The old render is released before its scene, which the next assignment may destroy.
    rayTraceRender.reset();
    rayTraceScene = scene;
    rayTraceRender = std::make_unique<nxRender>();
    render = rayTraceRender.get();
    scene->Init();
    render->DEV_InitPathTracer(nxPathTrace::Settings());
    developer.SetParam("enable_path_tracing", static_cast<unsigned char>(1), nxWhoSystem, false);
    // The ray-traced pass uses the real-time view, so both share one camera; a view is made here
    // only if there is none yet.
    if (!realTimeView) realTimeView = std::make_unique<nxView>();
  } else {
    // This drops the ray-traced render and scene too, which is possible because their threads were
    // joined at the top.
    DeletePassObjects();
    realTimeScene = scene;
    realTimeView = std::make_unique<nxView>();
    realTimeRender = std::make_unique<nxRender>();
    render = realTimeRender.get();
    microHandler = std::make_unique<apSeeViewMicroHandler>(this);
    scene->Init();
    const double aspect = static_cast<double>(renderImageWidth) / std::max(1, renderImageHeight);
    SetupViewFromViewObject(view, aspect);
    const nxVector& r = viewRotation;
    realTimeView->Init(viewPosition,
                       nxRotation(r.x * apViewObject::kDegToRad, r.y * apViewObject::kDegToRad,
                                  r.z * apViewObject::kDegToRad, 10),
                       renderImageWidth, renderImageHeight, focalFactor, focalFactor,
                       view->ShouldUseVertical(), static_cast<nxProjectionMode>(projectionMode));
  }

  if (renderNode) {
    // The canvas owns the filter, so the old one is destroyed before the pointer is overwritten.
    // Without an apRenderNode the earlier filter stays in use.
    apRenderNode::DestroyFilter(displayFilter);
    displayFilter = renderNode->CreateToneMapAndDisplayFilter();
  }

  nxRenderSubdivSettings subdiv;
  subdiv.SetParam("microvertex_jittering", static_cast<unsigned char>(0), nxWhoSystem, false);
  subdiv.SetParam("detail_jittering", static_cast<unsigned char>(1), nxWhoSystem, false);
  subdiv.SetParam("override_size_of_subdiv_cache", static_cast<unsigned char>(1), nxWhoSystem,
                  false);
  subdiv.SetParam("size_of_subdiv_cache_in_Mb", SubdivCacheMb(cores, threadLimit), nxWhoSystem,
                  false);
  subdiv.SetParam("preallocate_subdiv_cache", static_cast<unsigned char>(0), nxWhoSystem, false);

  nxRenderTarget target;
  target.view = realTimeView.get();
  nxRender::RayDetailRegionParams rayDetail;
  rayDetail.region = rayDetailRegion;
  rayDetail.padding = static_cast<float>(rayDetailPadding);
  nxRender::ReconstructionFilterParams filter;
  filter.pixelFilter = 0;
  filter.bloom = false;
  nxRender::ThreadingParams threading;
  threading.minThreads = 0;
  threading.maxThreads = threadLimit;
  nxRender::InitParams init;
  init.antiAliasing = 3;
  init.rayTraceEverything = false;
  init.rayTracing = false;
  init.rayTraceObjects = false;
  init.pathTracingOnSurfaces = false;
  init.visibilityFlag = true;
  init.clearImagesOnRestart = true;
  // Only the real-time pass gets the micro handler, so only that pass fills buildingMicros.
  render->Init(nxRenderContext::kPreview, nullptr, *scene, &target, 1, realTimeView.get(), nullptr,
               realTime ? microHandler.get() : nullptr, nullptr, &developer, &gi, nullptr, nullptr,
               &subdiv, nxRender::DeferredShadingParams(), nxRender::MotionBlurParams(),
               nxRender::DofParams(), rayDetail, filter, threading, init);

  // The first of two state set-ups. SetupScene hands this state to the shaders' start call, so it
  // needs definite values by then; the render node's own settings follow after it.
  if (nxRenderState* state = render->RenderState()) {
    state->frame = 0.0;
    state->shadowsEnabled = 0;
    state->surfaceShadowsEnabled = 1;
    // detail acts as a percentage: 20 gives 0.2, and 160 gives 1.6.
    state->rayDetail = detail / 100.0;
    state->atmosphereOnPrimaryRays = 0;
    state->lightingDisabled = realTime && lightingOn ? 0 : 1;
    state->eyeOffsetFactor = 1.0;
    state->detailBlending = 0.0;
    state->eyeOffsetEnabled = 0;
    state->realTime = realTime ? 1 : 0;
    if (!realTime) {
      if (const nxPathTrace::Engine* tracer = render->PathTracerIfCreated())
        state->maxRayDepth = tracer->GetSettings().maxRayDepth + 2;
    }
  }

  const std::shared_ptr<nxScene> held = scene;
  SetupScene(held, !realTime);

  if (nxRenderState* state = render->RenderState()) {
    state->frame = project ? project->CurrentFrame() : 0.0;
    if (renderNodeBase) {
      if (previewMode == kModeHeightfield || previewMode == kModeShader) {
        // Flat patches keep shadows off whatever the node says, and skip the node's other settings
        // too.
        state->shadowsEnabled = 0;
      } else {
        // In a real-time pass with lighting off, shadowsEnabled keeps the 0 from the first set-up.
        // The atmosphere flag below follows the same pattern with its own toggle.
        if (lightingOn || !realTime)
          state->shadowsEnabled = ReadBool(renderNodeBase, "do_shadows", true) ? 1 : 0;
        state->surfaceShadowsEnabled =
            ReadBool(renderNodeBase, "do_ray_traced_shadows", true) ? 1 : 0;
        state->detailBlending = ReadDouble(renderNodeBase, "detail_blending", 0.0);
        state->eyeOffsetEnabled =
            ReadBool(renderNodeBase, "do_reverse_primary_rays", false) ? 1 : 0;
        state->eyeOffsetFactor = ReadDouble(renderNodeBase, "reverse_primary_rays_multiplier", 1.0);
        state->surfacesOnPrimaryRays = ReadBool(renderNodeBase, "surfaces_visible", true) ? 1 : 0;
        if (atmosphereOn || !realTime)
          state->atmosphereOnPrimaryRays =
              ReadBool(renderNodeBase, "atmosphere_visible", true) ? 1 : 0;
        if (renderNode) {
          if (nxRenderLayer* layer = renderNode->GetLayerParams()) {
            // Combined with &=, so the layer can only switch things off: a node's 1 with the
            // layer's 0 gives 0, and a node's 0 stays 0.
            state->shadowsEnabled &= ReadBool(layer, "allow_shadows", true) ? 1 : 0;
            state->surfacesOnPrimaryRays &= ReadBool(layer, "allow_surfaces_visible", true) ? 1 : 0;
            state->atmosphereOnPrimaryRays &=
                ReadBool(layer, "allow_atmosphere_visible", true) ? 1 : 0;
          }
        }
      }
    }
  }
  render->SetIsAProgressiveRenderer(!realTime);
  render->SetMayMicrosBeSurfaceShaded(false);
  render->SetMayMicrosBeAtmosphereShaded(false);

  if (!realTime) {
    // The requested rebuild has now been done. generationRunning is left alone, as it belongs to
    // the real-time passes.
    rayTraceRebuildRequested = 0;
    return;
  }
  // Freed only once set-up has got this far. After a swap these are the micros shown before the
  // last pass; the ones now on display sit in shownMicros and stay.
  if (freshBuffers) FreeBuildingMicros();
  generationRunning = 1;
}

void apSeeViewGLWidget::CreateInternalLightingShader() {
  // Built once and kept; later passes change only its luminosity, in SetupScene.
  if (internalShader || !project) return;
  nxBase* node = nxCreateObject(nxString("default_shader"), project, 1);
  internalShader = dynamic_cast<nxShader*>(node);
  if (!internalShader) {
    // An object of the wrong class would otherwise stay in the project with nothing pointing to
    // it.
    nxDestroyObject(node);
    return;
  }
  internalShader->SetName(nxString("3DPreviewInternalLightingShader"));
  internalShader->SetMayAffectPreviews(false);
  SetColour(internalShader, "diffuse_colour", 0.18, 0.18, 0.18);
  SetColour(internalShader, "reflectivity", 0, 0, 0);
  // Two distance functions over the same range run in opposite directions: this one goes from
  // white near to black far and feeds the colour, while distLum rises from black to white and
  // weights the luminosity.
  nxBase* diffuse = LightingChild(internalShader, "distance_shader", "3DPreviewDiffuseFunction");
  SetColour(diffuse, "far_colour", 0, 0, 0);
  SetColour(diffuse, "near_colour", 1, 1, 1);
  if (diffuse) diffuse->SetParam("far_distance", 100000000.0, nxWhoSystem, false);
  nxBase* distLum = LightingChild(internalShader, "distance_shader", "3DPreviewDistLumFunction");
  SetColour(distLum, "far_colour", 1, 1, 1);
  SetColour(distLum, "near_colour", 0, 0, 0);
  if (distLum) distLum->SetParam("far_distance", 100000000.0, nxWhoSystem, false);
  // This branch passes the normal through dot and adjust into mult, where distLum scales it, so
  // the glow depends on the way a surface faces.
  nxBase* normal =
      LightingChild(internalShader, "get_normal_in_geometry", "3DPreviewLumNormalFunction");
  nxBase* dot = LightingChild(internalShader, "y_to_scalar", "3DPreviewLumDotFunction");
  Link(dot, "input_node", normal);
  nxBase* adjust =
      LightingChild(internalShader, "colour_adjust_shader", "3DPreviewLumAdjustFunction");
  Link(adjust, "input_node", dot);
  if (adjust) {
    adjust->SetParam("clamp_above_white", static_cast<unsigned char>(0), nxWhoSystem, false);
    SetColour(adjust, "white_point", -1.5, -1.25, -1.25);
    SetColour(adjust, "black_point", 2.0, 4.25, 100.0);
  }
  nxBase* mult = LightingChild(internalShader, "multiply_colour", "3DPreviewLumMultFunction");
  Link(mult, "input_node", distLum);
  Link(mult, "input_2", adjust);
  Link(internalShader, "colour_function", diffuse);
  Link(internalShader, "luminosity_function", mult);
}

void apSeeViewGLWidget::SetupScene(const std::shared_ptr<nxScene>& scene, bool forRayTrace) {
  if (!scene) return;
  if (forRayTrace && rayportEngine && rayportEngine->AreThreadsStillRunning())
    nxError(kRtpDuringSetupScene);
  nxRender* render = forRayTrace ? rayTraceRender.get() : realTimeRender.get();
  // The items come from the last classification. Only real-time passes classify, so a ray-traced
  // pass reuses what the latest one found.
  switch (previewMode) {
    case kModeHeightfield:
      previewedItem = heightfieldItem;
      break;
    case kModeShader:
      previewedItem = shaderItem;
      break;
    case kModeObject:
      previewedItem = sceneMakerItem;
      break;
    default:
      previewedItem = nullptr;
  }
  nxRenderState* state = render ? render->RenderState() : nullptr;
  // For a real-time pass the matching finish call is in FinishGeneration.
  if (state && project) nxShader::ChildrenStartRender(project, *state, true);

  if (previewedItem) {
    // The direction already has length 1, as its squares are 0.375, 0.25 and 0.375.
    scene->AddLight(PreviewLight(nxFCol(0.9f, 0.75f, 0.6f),
                                 nxVector(-0.6123724356957941, 0.5, 0.6123724356957941), false));
    scene->AddLight(PreviewLight(nxFCol(0.675f, 0.75f, 0.825f), nxVector(0, 1, 0), true));
    if (previewMode == kModeHeightfield || previewMode == kModeShader) {
      auto* item = dynamic_cast<nxShader*>(previewedItem);
      nxMaterial material;
      material.surfaceDisplacer = item;
      material.surfaceShader = item;
      material.reserved = 2;
      float scale = 0.5f;
      // When nothing in the chain has a shade, the patch gets a shared lambert shader, made at
      // first need and kept, and a scale of 1.0 instead of 0.5. The scale doubles as the
      // displacement tolerance.
      if (!ShaderChainHasShade(item)) {
        if (!lambertShader && project) {
          nxBase* node = nxCreateObject(nxString("lambert_shader"), project, 1);
          lambertShader = dynamic_cast<nxShader*>(node);
          if (!lambertShader) {
            nxDestroyObject(node);
          } else {
            lambertShader->SetMayAffectPreviews(false);
            SetColour(lambertShader, "diffuse_colour", 0.5, 0.5, 0.5);
          }
        }
        material.atmosShader = lambertShader;
        scale = 1.0f;
      }
      patchScale = scale;
      material.displacementTolerance = scale;
      const unsigned index = scene->AddMaterial(material);
      const nxBoundingBox box = GetPreviewPatchBox();
      // The patch starts at the box's low x and z corner and is spanned by two edges, at y = 0
      // whatever the box's height. A patch size of 10 gives a start of (-5, 0, -5) and edges 10
      // long.
      scene->AddPolyPlane(nxVector(box.min.x, 0, box.min.z), nxVector(box.max.x - box.min.x, 0, 0),
                          nxVector(0, 0, box.max.z - box.min.z), index);
    }
  } else if (previewMode == kModeProject && project) {
    auto* renderNode = dynamic_cast<apRenderNode*>(project->PActiveRenderNode());
    nxRenderLayer* layer = renderNode ? renderNode->GetLayerParams() : nullptr;
    const nxSceneMaker::Context context =
        forRayTrace ? nxSceneMaker::kContextPreviewOther : nxSceneMaker::kContextPreview;
    if (layer)
      nxSceneMaker::ChildrenMake(project, *scene, context, true, layer);
    else
      nxSceneMaker::ChildrenMake(project, *scene, context, true);
    // The shader and lighting toggles shape real-time passes only; a ray-traced pass gets neither
    // the override shader nor the extra light.
    if (!forRayTrace) {
      if (!shadersOn) {
        CreateInternalLightingShader();
        if (internalShader) {
          // Set on each such pass, because the kept shader still holds the value of the last one:
          // 0.5 with atmosphere and lighting both off, otherwise 0.
          const double lum = !atmosphereOn && !lightingOn ? 0.5 : 0.0;
          SetColour(internalShader, "luminosity", lum, lum, lum);
          scene->AssignOverrideSurfaceShader(internalShader);
        }
      }
      if (!lightingOn)
        scene->AddLight(PreviewLight(nxFCol(0.8f, 0.8f, 0.8f), nxVector(0, 1, 0), true));
    }
  }
  // Comes last, once the materials, lights and geometry are all in the scene.
  scene->PrepForRender();
}

// --- Real-time generation

bool apSeeViewGLWidget::AdvanceRender() {
  // False both when the render has no more to do and when there is no render; RenderMore goes on
  // to shading in either case.
  return realTimeRender ? realTimeRender->RenderMore() : false;
}

nxRenderState* apSeeViewGLWidget::MainRenderState() const {
  return realTimeRender ? realTimeRender->RenderState() : nullptr;
}

bool apSeeViewGLWidget::RenderMore() {
  // Each call takes one step: start a pass, advance the render, run the surface wave, run the
  // atmosphere wave, or swap. False comes back when idle but also after a completed pass, and the
  // call after that starts the next detail.
  if (paused || rayTraceMode) return false;
  // A running generation is finished here and the request is set again, so the branch below starts
  // afresh.
  if (restartRequested) AbortRender();
  double maximum = previewMode == kModeProject ? 80.0 : 160.0;
  if (highDetail) maximum *= 2.0;
  if (detailCap > 0.0) maximum = std::min(maximum, detailCap);
  char text[64];
  std::snprintf(text, sizeof text, "Generating... detail %d", static_cast<int>(detail));

  if (!generationRunning) {
    if (restartRequested) {
      restartRequested = 0;
      detailCap = 0.0;
      detail = RestartDetail(previewMode == kModeProject, highDetail != 0, nxNumCoresToUse());
    } else if (detail >= maximum) {
      SetStatusText(kFinishedText);
      return false;
    } else {
      // With the default start, a project preview goes 5, 10, 20, 40, 80 and a node preview 10 up
      // to 160. The min makes the last step land exactly on the maximum.
      detail = std::min(maximum, 2.0 * detail);
    }
    StartRender(true, true);
    return true;
  }
  if (abortRequested) {
    // The pass does not fit the buffers: it is dropped, the last complete pass stays shown, and
    // the detail stops below it until the next restart.
    abortRequested = 0;
    // Threads are stopped before the micros they may be working on are deleted.
    StopGeneration(true);
    FreeBuildingMicros();
    // If detail 80 overflows, detail and cap both become 40; the next call finds the maximum
    // reached and does not try 80 again.
    detail = detail * 0.5;
    detailCap = detail;
    SetStatusText(kFinishedText);
    return false;
  }
  if (generationComplete) {
    SwapMicroBuffers();
    Redraw();
    FinishGeneration(false);
    generationComplete = 0;
    return false;
  }
  // Both counts at 0 mean that triangles are still being made; they are set to the full count when
  // the render ends.
  if (surfaceShadeRemaining == 0) {
    if (atmosphereShadeRemaining == 0) {
      SetStatusText(text);
      if (AdvanceRender()) return true;
      // The micro limit was hit during this step. Returning now lets the next call drop the pass
      // before any shade thread starts.
      if (abortRequested) return true;
      surfaceShadeRemaining = buildingMicros.size();
      if (atmosphereOn) atmosphereShadeRemaining = buildingMicros.size();
      // Without a single triangle there is nothing to shade, and the pass counts as complete at
      // once.
      if (surfaceShadeRemaining == 0 && atmosphereShadeRemaining == 0) generationComplete = 1;
      return true;
    }
    if (shadeThreads.empty()) {
      SetStatusText(text);
      // Waits for the surface wave, because the atmosphere is laid over the surfaceColour which
      // that wave writes.
      StartAtmosphereShadeThreads(MainRenderState(),
                                  buildingMicros.size() - atmosphereShadeRemaining,
                                  atmosphereShadeRemaining);
    } else {
      if (!AllShadeThreadsDone()) return true;
      atmosphereShadeRemaining = 0;
      JoinShadeThreads();
    }
  } else {
    if (shadeThreads.empty()) {
      SetStatusText(text);
      // The remaining count is either the whole buffer or 0, so the wave starts at index 0 and
      // covers everything.
      StartSurfaceShadeThreads(MainRenderState(), buildingMicros.size() - surfaceShadeRemaining,
                               surfaceShadeRemaining);
    } else {
      // Polled, not waited for, so the calling thread stays free while the workers shade.
      if (!AllShadeThreadsDone()) return true;
      surfaceShadeRemaining = 0;
      JoinShadeThreads();
    }
  }
  if (surfaceShadeRemaining != 0 || atmosphereShadeRemaining != 0) return true;
  generationComplete = 1;
  return true;
}

std::unique_lock<std::recursive_mutex> apSeeViewGLWidget::LockBuildingMicros() const {
  // With no render the returned lock holds nothing, and callers carry on without one.
  if (!realTimeRender) return {};
  return std::unique_lock<std::recursive_mutex>(realTimeRender->Lock());
}

apSeeViewMicro* apSeeViewGLWidget::AddBuildingMicro() {
  // The test counts the micro about to be added: with a limit of 1000 the 1001st is refused. No
  // lock is taken here, so calls must not overlap.
  if (buildingMicros.size() + 1 > microLimit) {
    abortRequested = 1;
    return nullptr;
  }
  auto* micro = new apSeeViewMicro();
  buildingMicros.push_back(micro);
  return micro;
}

void apSeeViewGLWidget::HandleMicro(nxShadingInterface& shading, const nxRenderTri& tri) {
  apSeeViewMicro* micro = AddBuildingMicro();
  if (!micro) return;
  if (nxGeomGroup* group = tri.group) {
    if (std::shared_ptr<nxScene> owner = group->scene) {
      if (nxScene::RenderTriCache* cache = owner->GetPRenderTriCache(true)) {
        // value1 tells which half is being built. Its queue is empty only before the first
        // triangle, and that is when the scene's transform is stored alongside.
        const bool first = cache->value1 == 0 ? cache->queue1.empty() : cache->queue2.empty();
        if (first)
          (cache->value1 == 0 ? cache->transform1 : cache->transform2) = owner->GetTransform();
        (cache->value1 == 0 ? cache->queue1 : cache->queue2).push_back(tri);
      }
    }
  }
  micro->triangle = tri;
  for (int i = 0; i < 3; ++i) micro->positions[i] = tri.positions[i];
  const nxRenderState* state = shading.RenderState();
  nxFCol c(0, 0, 0);
  if (state) {
    const nxFCol sum = state->Cemit_surf + state->directDiff + state->directSpec +
                       state->indirectDiffRefl + state->indirectDiffTrans +
                       state->indirectSpecRefl + state->indirectSpecTrans;
    const nxFCol atmosphere =
        state->Cdirect_atmo + state->Cindirect_atmo + state->Cdirect_cloud + state->Cindirect_cloud;
    // Surface light dimmed by the atmosphere in front of it, plus the atmosphere's own light: 0.8
    // behind an opacity of 0.25 with 0.1 added gives 0.7. This colour is provisional;
    // ShadeMicroSurface replaces it for micros that are opaque enough.
    c.r = std::max(0.0f, sum.r * (1.0f - state->Oo_atmo.r) + atmosphere.r);
    c.g = std::max(0.0f, sum.g * (1.0f - state->Oo_atmo.g) + atmosphere.g);
    c.b = std::max(0.0f, sum.b * (1.0f - state->Oo_atmo.b) + atmosphere.b);
  }
  micro->surfaceColour = c;
  micro->shownColour = c;
  for (float(&paint)[4] : micro->vertexPaint) paint[0] = paint[1] = paint[2] = paint[3] = 0.0f;
  // While this canvas paints, each corner carries the strokes under it. The main thread may be
  // changing the strokes: only the shader's guarded read is used here, never its tree.
  LV2PaintManager* painting = LV2PaintManager::Instance();
  apSeeView* pane = GetPane();
  if (painting && pane && painting->IsPaintingIn(pane))
    if (auto* shader = dynamic_cast<PaintedShader*>(painting->FindPaintSession(pane))) {
      ReadCornerPaint(*micro, *shader, static_cast<uint32_t>(shading.Thread()));
      // A fourth channel above 0 marks a painted corner. The flag lets ClearMicroPaintIfEmpty skip
      // its walk over both buffers when no micro carries paint.
      for (const float(&paint)[4] : micro->vertexPaint)
        if (paint[3] > 0.0f) microsCarryPaint = 1;
    }
  micro->visible = 1;
}

void apSeeViewGLWidget::ShadeMicroSurface(nxRenderState* state, apSeeViewMicro& micro) {
  if (!state) return;
  // Black, not hidden: visible stays 1, so the atmosphere wave still lays its colour over the
  // micro. The holdout case below works the same way.
  if (!state->surfacesOnPrimaryRays) {
    micro.shownColour = micro.surfaceColour = nxFCol(0, 0, 0);
    return;
  }
  if (const nxGeomGroup* group = micro.triangle.group) {
    const std::shared_ptr<nxScene> owner = group->scene;
    if (IsHoldout(static_cast<int>(group->AllowedVisibilityMode()),
                  owner ? static_cast<int>(owner->VisibilityModeInRasteriser()) : 0)) {
      micro.shownColour = micro.surfaceColour = nxFCol(0, 0, 0);
      return;
    }
  }
  // The state is reused from micro to micro, so this must run before the opacity and bsdf are
  // read.
  micro.triangle.SetupStateAndShade(*state, true, nullptr);
  if (IsOpaqueEnough(state->Oo_surf) && state->bsdf) {
    state->OutputSurfaceEmissionAndStandardLighting(*state->bsdf);
    micro.visible = 1;
    const nxFCol sum = state->Cemit_surf + state->directDiff + state->directSpec +
                       state->indirectDiffRefl + state->indirectDiffTrans +
                       state->indirectSpecRefl + state->indirectSpecTrans;
    nxFCol c;
    c.r = sum.r * (1.0f - state->Oo_atmo.r) + state->Cdirect_atmo.r + state->Cindirect_atmo.r +
          state->Cdirect_cloud.r + state->Cindirect_cloud.r;
    c.g = sum.g * (1.0f - state->Oo_atmo.g) + state->Cdirect_atmo.g + state->Cindirect_atmo.g +
          state->Cdirect_cloud.g + state->Cindirect_cloud.g;
    c.b = sum.b * (1.0f - state->Oo_atmo.b) + state->Cdirect_atmo.b + state->Cindirect_atmo.b +
          state->Cdirect_cloud.b + state->Cindirect_cloud.b;
    micro.surfaceColour = micro.shownColour = c;
  } else {
    // Too transparent to count as a surface: the atmosphere wave skips the micro, and its colours
    // stay as HandleMicro left them.
    micro.visible = 0;
  }
}

void apSeeViewGLWidget::ShadeMicroAtmosphere(nxRenderState* state, apSeeViewMicro& micro) {
  if (!state || !micro.visible) return;
  // One sample at the triangle's centre stands for all of it.
  const nxVector centroid = (micro.positions[0] + micro.positions[1] + micro.positions[2]) / 3.0;
  nxFCol opacity(0, 0, 0);
  const nxFCol colour = state->AtmosColor(state->Eye, centroid, &opacity, nullptr);
  micro.atmosphereOpacity = opacity;
  micro.atmosphereColour = colour;
  // Computed from surfaceColour and not from shownColour, so a second run would not dim the
  // surface twice.
  micro.shownColour.r = colour.r + (1.0f - opacity.r) * micro.surfaceColour.r;
  micro.shownColour.g = colour.g + (1.0f - opacity.g) * micro.surfaceColour.g;
  micro.shownColour.b = colour.b + (1.0f - opacity.b) * micro.surfaceColour.b;
}

void apSeeViewGLWidget::ShadeWave(Wave wave, int index, int count, nxRenderState* state,
                                  size_t first, size_t n) {
  // The pointer is taken once, so buildingMicros must not grow or be swapped until the wave's
  // threads are joined.
  apSeeViewMicro* const* micros = buildingMicros.data() + first;
  const bool atmosphere = wave == Wave::kAtmosphere;
  try {
    if (!atmosphere || !state || state->atmosphereOnPrimaryRays) {
      // One ray level less for the length of the wave. The state is this thread's own copy, so the
      // other threads do not see the change.
      if (atmosphere && state) --state->maxRayDepth;
      // Each thread takes every count-th micro: with 3 threads and 8 micros, thread 1 shades 1, 4
      // and 7. No two threads write the same micro, so no lock is needed.
      for (size_t a = static_cast<size_t>(index); a < n; a += static_cast<size_t>(count)) {
        if (shadeAbort.load(std::memory_order_relaxed)) break;
        if (atmosphere)
          ShadeMicroAtmosphere(state, *micros[a]);
        else
          ShadeMicroSurface(state, *micros[a]);
      }
      if (atmosphere && state) ++state->maxRayDepth;
    }
  } catch (...) {
    // An exception leaving a std::thread's function would end the program. The done byte is still
    // set afterwards, so RenderMore does not poll for ever.
    nxError(atmosphere ? kAtmosphereShadeError : kSurfaceShadeError);
  }
  // Release: the main thread sees every micro of this thread complete once it sees the byte.
  shadeThreadDone[static_cast<size_t>(index)].store(1, std::memory_order_release);
}

void apSeeViewGLWidget::StartShadeThreads(Wave wave, nxRenderState* state, size_t first,
                                          size_t count) {
  // The states and done bytes are replaced below, which must not happen under a running thread.
  JoinShadeThreads();
  const int cores = nxNumCoresToUse();
  const int n = ShadeThreadCount(cores);
  shadeStates.clear();
  shadeStates.resize(static_cast<size_t>(n));
  // Shading writes into the state, so each thread gets its own. Without a main state the entries
  // stay null and the shading methods return at once.
  if (state) {
    for (auto& s : shadeStates) {
      s = std::make_unique<nxRenderState>(*state);
      s->ForkForThread();
    }
  }
  shadeThreadDone = std::make_unique<std::atomic<unsigned char>[]>(static_cast<size_t>(n));
  shadeThreadCount = static_cast<size_t>(n);
  // Zeroed before any thread starts, as a later store could wipe out the mark of one that had
  // already finished.
  for (int i = 0; i < n; ++i) shadeThreadDone[static_cast<size_t>(i)].store(0);
  for (int i = 0; i < n; ++i) {
    nxRenderState* own = shadeStates[static_cast<size_t>(i)].get();
    shadeThreads.emplace_back(
        [this, wave, i, n, own, first, count] { ShadeWave(wave, i, n, own, first, count); });
  }
}

void apSeeViewGLWidget::StartSurfaceShadeThreads(nxRenderState* state, size_t first, size_t count) {
  StartShadeThreads(Wave::kSurface, state, first, count);
}

void apSeeViewGLWidget::StartAtmosphereShadeThreads(nxRenderState* state, size_t first,
                                                    size_t count) {
  StartShadeThreads(Wave::kAtmosphere, state, first, count);
}

bool apSeeViewGLWidget::AllShadeThreadsDone() const {
  // Acquire pairs with the release store in ShadeWave, so after a true the workers' results can be
  // read.
  for (size_t i = 0; i < shadeThreadCount; ++i)
    if (!shadeThreadDone[i].load(std::memory_order_acquire)) return false;
  return true;
}

void apSeeViewGLWidget::JoinShadeThreads() {
  for (std::thread& t : shadeThreads)
    if (t.joinable() && t.get_id() != std::this_thread::get_id()) t.join();
  // RenderMore takes an empty list to mean that no wave is out, so clearing it is what lets the
  // atmosphere wave follow the surface wave.
  shadeThreads.clear();
}

void apSeeViewGLWidget::SwapMicroBuffers() {
  // The micros shown until now wait in buildingMicros until the next StartRender frees them.
  std::swap(shownMicros, buildingMicros);
  if (!realTimeScene) return;
  std::vector<nxScene*> pending{realTimeScene.get()};
  while (!pending.empty()) {
    nxScene* scene = pending.back();
    pending.pop_back();
    if (nxScene::RenderTriCache* cache = scene->GetPRenderTriCache(false)) {
      // The cache halves change roles along with the vectors: after a build with value1 at 0,
      // queue1 belongs to the shown micros and queue2 is the one to fill next.
      cache->value1 = 1 - cache->value1;
      cache->value2 = 1 - cache->value2;
    }
    // Group numbers start at 1, so the count itself is the last valid one.
    for (uint32_t g = 1; g <= scene->NumGroups(); ++g)
      if (nxScene* child = scene->GetPGroup(static_cast<int32_t>(g))->scene.get())
        pending.push_back(child);
  }
}

namespace {

// Empties one half of the render-triangle caches of a scene and its groups' scenes.
void FreeCacheHalf(nxScene* root, bool shownHalf) {
  std::vector<nxScene*> pending{root};
  while (!pending.empty()) {
    nxScene* scene = pending.back();
    pending.pop_back();
    if (nxScene::RenderTriCache* cache = scene->GetPRenderTriCache(false)) {
      // With value1 at 0 queue1 is being built, so a request for the shown half clears queue2.
      const bool firstIsCurrent = cache->value1 == 0;
      // The building half is the current one; the shown half the other.
      const bool clearFirst = shownHalf ? !firstIsCurrent : firstIsCurrent;
      (clearFirst ? cache->queue1 : cache->queue2).clear();
    }
    for (uint32_t g = 1; g <= scene->NumGroups(); ++g)
      if (nxScene* child = scene->GetPGroup(static_cast<int32_t>(g))->scene.get())
        pending.push_back(child);
  }
}

}  // namespace

void apSeeViewGLWidget::ClearMicroPaintIfEmpty() {
  LV2PaintManager* paint = LV2PaintManager::Instance();
  apSeeView* pane = GetPane();
  if (!paint || !pane || !paint->IsPaintingIn(pane)) return;
  auto* shader = dynamic_cast<PaintedShader*>(paint->FindPaintSession(pane));
  if (!shader) return;
  // Held to the end of the method, because the walk below reads buildingMicros, which a running
  // pass may be extending.
  const std::unique_lock<std::recursive_mutex> lock = LockBuildingMicros();
  if (!shader->Tree().IsEmpty()) {
    microsCarryPaint = 1;
    return;
  }
  if (!microsCarryPaint) return;
  // The strokes were cleared: the preview must not keep showing them.
  for (std::vector<apSeeViewMicro*>* micros : {&shownMicros, &buildingMicros})
    for (apSeeViewMicro* micro : *micros)
      if (micro)
        for (auto& vertex : micro->vertexPaint)
          for (float& channel : vertex) channel = 0.0f;
  microsCarryPaint = 0;
}

void apSeeViewGLWidget::FreeShownMicros() {
  if (rayportEngine) {
    AbortAndJoinRayTrace();
    // The ray trace was stopped for good here, so it has to be set up again before it can go on.
    rayTraceRebuildRequested = 1;
  }
  for (apSeeViewMicro* m : shownMicros) delete m;
  shownMicros.clear();
  shownMicros.shrink_to_fit();
  if (realTimeScene) FreeCacheHalf(realTimeScene.get(), true);
}

void apSeeViewGLWidget::FreeBuildingMicros() {
  if (rayportEngine) {
    AbortAndJoinRayTrace();
    rayTraceRebuildRequested = 1;
  }
  // Shade threads hold pointers to these micros, so they must be joined first; RenderMore calls
  // StopGeneration before it comes here.
  for (apSeeViewMicro* m : buildingMicros) delete m;
  buildingMicros.clear();
  buildingMicros.shrink_to_fit();
  if (realTimeScene) FreeCacheHalf(realTimeScene.get(), false);
}

void apSeeViewGLWidget::AbortAndJoinRayTrace() {
  if (!rayportEngine) return;
  // Asked for before the join, so that the wait lasts only until the threads notice.
  rayportEngine->RequestAbortThreads();
  rayportEngine->JoinThreads();
}

void apSeeViewGLWidget::StopGeneration(bool preFinish) {
  if (realTimeRender) realTimeRender->RequestPauseThreads();
  if (!shadeThreads.empty()) {
    // Raised before the join, so that each worker leaves its loop at the next micro.
    shadeAbort = 1;
    if (rayportEngine) rayportEngine->RequestAbortThreads();
    JoinShadeThreads();
  }
  if (rayportEngine) rayportEngine->JoinThreads();
  generationRunning = 0;
  generationComplete = 0;
  surfaceShadeRemaining = 0;
  atmosphereShadeRemaining = 0;
  // Lowered only after the join. Left set, it would make the next wave leave its loop at once with
  // its micros unshaded.
  shadeAbort = 0;
  if (realTimeRender) realTimeRender->PreFinish(preFinish);
}

void apSeeViewGLWidget::FinishGeneration(bool preFinish) {
  StopGeneration(preFinish);
  if (realTimeRender) {
    realTimeRender->GetDirtyPixelsForAllTargets();
    if (nxRenderState* state = realTimeRender->RenderState())
      if (project) nxShader::ChildrenFinishRender(project, *state, true);
  }
  // Possible only now that StopGeneration has joined the threads, which hold bare pointers to
  // these states.
  shadeStates.clear();
  SetStatusText("");
}

void apSeeViewGLWidget::AbortRender() {
  if (generationRunning) {
    SetStatusText(kAbortingRenderText);
    abortRequested = 0;
    FinishGeneration(true);
    SetStatusText("");
    // Makes RenderMore begin again at the starting detail. AbortThreads sets no such request: it
    // stops the work and leaves it there.
    restartRequested = 1;
  } else if (rayportEngine) {
    AbortAndJoinRayTrace();
  }
}

void apSeeViewGLWidget::AbortThreads() {
  if (generationRunning) {
    SetStatusText(kAbortingThreadsText);
    StopGeneration(true);
    SetStatusText("");
  } else if (rayportEngine) {
    AbortAndJoinRayTrace();
  }
}

void apSeeViewGLWidget::PauseRenderThreads() {
  SetStatusText(kPausingText);
  if (realTimeRender) realTimeRender->RequestPauseThreads();
  SetStatusText(kPausedText);
}

void apSeeViewGLWidget::ResumeRender() {
  if (!paused) return;
  paused = 0;
  if (generationRunning && !rayTraceMode) {
    SetStatusText(kResumingText);
    if (realTimeRender) realTimeRender->ResumeThreads();
    SetStatusText("");
  }
}

void apSeeViewGLWidget::TogglePause() {
  if (apRenderPreparationCount.load() > 0) return;
  if (paused) {
    SetStatusText("");
    // ResumeRender returns early unless paused is still set and clears the flag itself, so it must
    // not be cleared here first.
    ResumeRender();
    if (rayportEngine) rayportEngine->AllowResumeThreads();
  } else {
    // Set first, so that RenderMore takes no further step, even when no generation is running.
    paused = 1;
    if (generationRunning) PauseRenderThreads();
    if (rayportEngine) rayportEngine->RequestPauseThreads();
  }
}

void apSeeViewGLWidget::RequestRestart(bool rebuildRayTrace) {
  // Nothing is aborted here. RenderMore sees the flag on its next call, ends the running pass,
  // lifts any detail cap and starts low again; while paused, the request waits.
  restartRequested = 1;
  if (rebuildRayTrace) rayTraceRebuildRequested = 1;
  if (rayportEngine) {
    rayportEngine->RequestRestartRender();
    rayportEngine->SetOkToContinueFlag(true);
  }
  Redraw();
}

void apSeeViewGLWidget::SetRenderToggles(bool shaders, bool atmosphere, bool lighting,
                                         bool pathTracing) {
  // The toggles are only stored. Most of their effect comes with the next StartRender, so a caller
  // who wants it at once also needs RequestRestart.
  shadersOn = shaders ? 1 : 0;
  atmosphereOn = atmosphere ? 1 : 0;
  lightingOn = lighting ? 1 : 0;
  pathTracingOn = pathTracing ? 1 : 0;
}

void apSeeViewGLWidget::SetStatusText(const char* text) {
  // Null clears the text. The copy is kept even when the container is not an apSeeView and nothing
  // can be shown.
  statusText = text ? text : "";
  if (auto* pane = dynamic_cast<apSeeView*>(GetContainer()))
    pane->SetStatusText(statusText.c_str());
}
