// apObjectGenerator: variation slots, lazy builds, materials, parameter reactions and preview.
#include "lvlib/builtinnodes/object_generator.h"

#include <algorithm>
#include <new>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "nxlib/foundation/console.h"
#include "nxlib/nodes/report.h"

// Builds and caches one private scene per variation and hands the current one to render scenes.
// GenerateOrRead calls the derived Generate only when the cached flags or the slot count call for
// it, then adds the slot as a shared child scene. scenes_ and generatedBits_ run in parallel and
// must keep the same length. Parameter changes take the cheapest route: materials are replaced in
// the built slots, placement is applied to them in place, and the rest unsets the flags so that
// the next call rebuilds.
apObjectGenerator::apObjectGenerator(bool renderable)
    : apObjectGeneratorOrReader(renderable), scenes_(1), generatedBits_(1, false) {
  DeclareTrue("is_object_generator");
  RendererManager().SetOwningNode(this);
}

apObjectGenerator::~apObjectGenerator() {
  scenes_.clear();
  generatedBits_.clear();
}

// A renderable node gets its own shader child, and surface_shader is pointed at it by name. If no
// child is created, the parameter keeps its declared value.
bool apObjectGenerator::OnFirstCreate() {
  PlaceAtStartPosition();
  if (renderable_) {
    if (nxBase* shader = CreateChild("default_shader"))
      SetParam("surface_shader", shader->Name(), this);
  }
  return nxBase::OnFirstCreate();
}

// Only the flags change; each old scene stays in its slot until a new build replaces it.
void apObjectGenerator::ClearGenerated() {
  generated_ = false;
  std::fill(generatedBits_.begin(), generatedBits_.end(), false);
}

bool apObjectGenerator::GenerateOrRead(nxScene& scene, Context context) {
  // Resize before clamping: clamping against the old slot count would put a first build of a
  // later variation into slot 0 and hand it to variation 0 afterwards.
  const size_t wanted = static_cast<size_t>(std::max(1, NumVariations()));
  // With 3 slots and only slot 0 built, switching to variation 2 finds its flag unset and builds
  // slot 2, while slot 0 is kept.
  const bool build = !generated_ || scenes_.size() != wanted ||
                     !generatedBits_[static_cast<size_t>(
                         std::clamp(CurrentVariation(), 0, static_cast<int>(scenes_.size()) - 1))];
  int v = 0;
  if (build) {
    ReportProgressText(": Loading/Generating Object", 0.0f);
    if (scenes_.size() != wanted) {
      scenes_.assign(wanted, nullptr);
      generatedBits_.assign(wanted, false);
    }
    v = std::clamp(CurrentVariation(), 0, static_cast<int>(scenes_.size()) - 1);
    generated_ = true;
    generatedAtFrame_ = GetCurrentFrame();
    // Set before Generate runs, so a failed build leaves a null slot that later calls skip instead
    // of retrying, until the flags are cleared.
    generatedBits_[static_cast<size_t>(v)] = true;
    std::shared_ptr<nxScene>& slot = scenes_[static_cast<size_t>(v)];
    slot.reset();
    try {
      slot = std::make_shared<nxScene>();
    } catch (const std::bad_alloc&) {
      nxError(Name() + ": Not enough memory to allocate scene!");
      ReportProgressDone();
      return false;
    }
    slot->Init();
    // The new slot is already in scenes_, so the loop inside reaches it, along with the other
    // built slots.
    SetTransformFromParams(translate_, rotate_, scale_);
    ApplyVisibilityParams(*slot);
    const uint32_t material = slot->AddMaterial(DefaultMaterial());
    if (!Generate(*slot, material, flipNormals_)) {
      slot.reset();
      boundingBox_ = nxBoundingBox();
      transform_ = nxTransform<double>();
      ReportProgressDone();
      return false;
    }
    ReportProgressText(": Preparing Object", 0.75f);
    slot->PrepForRender();
    boundingBox_ = slot->BoundingBoxR();
    transform_ = slot->GetTransform();
    nxPrintDebugMessage(apDebugText(this) + " : apObjectGenerator::Make newScene " +
                        apDebugText(static_cast<long>(v)) + "=" + apDebugText(slot.get()));
    LV2SendMessageToCore(this, kPreviewObjectsChangedMessage, this);
    nxOutMsg(Name() + ": Generated " + apDebugText(static_cast<long>(slot->NumTris())) +
             " triangles, " + apDebugText(static_cast<long>(slot->NumParticles())) + " particles");
  } else {
    v = std::clamp(CurrentVariation(), 0, static_cast<int>(scenes_.size()) - 1);
  }
  const std::shared_ptr<nxScene>& slot = scenes_[static_cast<size_t>(v)];
  // A population member stays out of ordinary passes and is added only for the object file or
  // population variation contexts. The slot is null here after an earlier failed build.
  if (renderable_ &&
      (populationMode_ == 0 || context == kContextObjectFile ||
       context == kContextPopulationVariation) &&
      slot) {
    nxPrintDebugMessage(apDebugText(this) + " : apObjectGenerator::Make popScene " +
                        apDebugText(static_cast<long>(v)) + "=" + apDebugText(slot.get()));
    ReportProgressDone();
    return scene.AddScene(slot, NameAndPath()) != 0;
  }
  ReportProgressDone();
  return false;
}

void apObjectGenerator::SetTransformFromParams(const nxVector& translate, const nxVector& rotate,
                                               const nxVector& scale) {
  for (const auto& slot : scenes_) {
    if (!slot) continue;
    apSceneMaker::SetTransformFromParams(transform_, slot.get(), &boundingBox_, translate, rotate,
                                         scale);
  }
}

void apObjectGenerator::UpdateMaterials() {
  nxShader* shader = LinkedSurfaceShader();
  for (const auto& slot : scenes_) {
    if (!slot) continue;
    // Material numbers start at 1. Each material is copied, changed and put back, so fields that
    // ApplyMaterialSettings does not write survive.
    for (uint32_t m = 1; m <= slot->NumMaterials(); ++m) {
      nxMaterial material = *slot->GetPMaterial(m);
      ApplyMaterialSettings(material, shader);
      slot->ReplaceMaterial(m, material);
    }
  }
  RendererManager().SetTexturesNeedUpdate();
}

void apObjectGenerator::OnParamChanged(int index, nxBase* changer) {
  if (IsSurfaceShaderParam(index)) {
    nxBase* linked = surfaceShader_.LinkedNode(true);
    // Only a different linked node rewrites the materials; relinking the same one costs nothing.
    if (linked != rememberedSurfaceShader_) {
      rememberedSurfaceShader_ = linked;
      UpdateMaterials();
    }
  } else if (IsMaterialSwitchParam(index)) {
    UpdateMaterials();
  } else if (IsPlacementParam(index)) {
    SetTransformFromParams(translate_, rotate_, scale_);
    for (const auto& slot : scenes_)
      if (slot) ApplyVisibilityParams(*slot);
  } else {
    // Whatever was not recognised above may shape the geometry, as flip_normals does through
    // Generate, so every variation must be built again.
    ClearGenerated();
    displayOptions_.HandleParamChanged(this, index, changer);
    apSceneMaker::OnParamChanged(index, changer);
    return;
  }
  if (IsPopulationModeParam(index)) displayOptions_.SetParamGuiEnabled(populationMode_ == 0);
  displayOptions_.HandleParamChanged(this, index, changer);
  apSceneMaker::OnParamChanged(index, changer);
}

void apObjectGenerator::InitGLRenderersForNewContext(const unsigned int& context) {
  nxPrintDebugMessage(apDebugText(this) + " : apObjectGenerator::InitGLRenderersForNewContext");
  std::vector<std::shared_ptr<apGLMeshLinesRenderer>> meshLines;
  std::vector<std::shared_ptr<apGLSkeletonRenderer>> skeletons;
  for (const auto& slot : scenes_) {
    if (!slot) continue;
    auto lines = std::make_shared<apGLMeshLinesRenderer>();
    lines->Init(slot, 1);
    meshLines.push_back(lines);
    auto skeleton = std::make_shared<apGLSkeletonRenderer>();
    skeleton->Init(slot);
    skeletons.push_back(skeleton);
  }
  AddMeshLinesRenderer(meshLines, context);
  AddSkeletonRenderer(skeletons, context);
  auto textured = std::make_shared<apGLTexturedRenderer>(this);
  // Lines and skeletons cover every built slot, but the textured renderer takes slot 0 alone,
  // which is null until variation 0 is built.
  textured->Init(scenes_.empty() ? nullptr : scenes_[0], 1);
  RendererManager().AddTexturedRenderer(textured, context);
}
