// apSubSceneMaker: lazy rebuilds, in-place transform updates and the rayport triangle copy.
#include "lvlib/builtinnodes/sub_scene_maker.h"

#include <deque>

#include "nxlib/nodes/report.h"
#include "nxlib/scene/render_tri.h"

namespace {

namespace text {
constexpr const char* kMakeFailed = "Unable to build the geometry of ";
constexpr const char* kNonSurfaceGroup = " - MakeNonSurface()";
}  // namespace text

// Triangles wholly this far from the origin (squared: 1.5e8 units) are left out of the rayport.
constexpr double kRayportFarSquared = 2.25e16;

// The parameters whose change never reshapes the geometry: the name and the visibility.
constexpr const char* kTransformOnlyParams[] = {
    "name",        "render_method", "visibility", "visible_to_camera", "visible_to_other_rays",
    "cast_shadows"};

}  // namespace

apSubSceneMaker::apSubSceneMaker(nxString positionParamName, nxString rotationParamName,
                                 nxString scaleParamName)
    : apSceneMaker(std::move(positionParamName), std::move(rotationParamName),
                   std::move(scaleParamName)) {}

// Gives up only this maker's share; a scene that was given the sub-scene keeps it alive.
apSubSceneMaker::~apSubSceneMaker() { subScene_.reset(); }

// Returns true because adding nothing is a success; false would make ReGenerateNow fail for each
// subclass without such content.
bool apSubSceneMaker::MakeNonSurface(nxScene&) { return true; }

bool apSubSceneMaker::ReGenerateNow() {
  // A new scene each time: scenes that hold the old one go on using it.
  auto scene = std::make_shared<nxScene>();
  scene->Init();
  subScene_ = scene;
  // Runs before MakeSurface, so the shaders already hold the node's current transform while the
  // geometry is built.
  UpdateShaderTransforms();
  if (!MakeSurface(*scene)) return false;
  // The base's MakeNonSurface adds nothing, so calling it unconditionally is the same as
  // calling only an override.
  if (!MakeNonSurface(*scene)) return false;
  // Comes after both build steps because it works on the materials they have put into the
  // sub-scene.
  UpdateMaterials(*scene);
  // Set only once every step has succeeded, so an out-of-date maker whose build fails stays out of
  // date and the next Make tries again.
  upToDate_ = true;
  return true;
}

bool apSubSceneMaker::Make(nxScene& scene, Context context) {
  if (context != kContextPreviewOther) {
    if (!upToDate_ && !ReGenerateNow()) {
      // A partly built sub-scene would render as if it were whole.
      nxError(nxString(text::kMakeFailed) + NameAndPath());
      return false;
    }
    // Passes the shared pointer, so the geometry is instanced and repeated calls without changes
    // cost no rebuild.
    scene.AddScene(subScene_, NameAndPath());
    return true;
  }
  // This path never rebuilds. It shows whatever sub-scene exists, even an out-of-date one, and
  // before the first build only the non-surface part is made.
  if (subScene_) {
    apCopyRenderTriCacheToScene(scene, subScene_);
    UpdateMaterials(*subScene_);
  }
  // The cache copy holds triangles only, so the non-surface content is made afresh, directly in a
  // group of the target scene.
  nxScopedSceneGroup group(scene, NameAndPath() + text::kNonSurfaceGroup);
  MakeNonSurface(*group.GetPGroup()->scene);
  return true;
}

void apSubSceneMaker::OnParamChanged(int index, nxBase* changer) {
  // Parameters are matched by the address of their value, so the fixed names can be looked up
  // without knowing their indices; a name the node does not have is skipped.
  const void* changed = ParamPtr(index);
  bool transformOnly = false;
  for (const char* name : kTransformOnlyParams) {
    int i = 0;
    if (FindParam(i, name) && ParamPtr(i) == changed) transformOnly = true;
  }
  if (!transformOnly) {
    const nxString name = ParamName(index);
    // An empty name means that the node has no such parameter and must not match anything.
    const auto matches = [&name](const nxString& own) { return own.Length() > 0 && name == own; };
    transformOnly = matches(PositionParamName()) || matches(RotationParamName()) ||
                    matches(ScaleParamName()) || IsAngularPositionParam(ParamPtr(index));
  }
  if (transformOnly) {
    UpdateTransformOnly();
  } else {
    // Only marks the sub-scene; the rebuild waits for the next Make, so several edits in a row
    // cost one build.
    upToDate_ = false;
  }
  apSceneMaker::OnParamChanged(index, changer);
}

void apSubSceneMaker::UpdateTransformOnly() {
  if (!subScene_) return;
  // These identity values stand in for each parameter the node lacks.
  nxVector position(0, 0, 0), rotation(0, 0, 0), scale(1, 1, 1);
  if (PositionParamName().Length() > 0) GetParam(PositionParamName().Str(), position, this);
  if (RotationParamName().Length() > 0) GetParam(RotationParamName().Str(), rotation, this);
  int scaleIndex = 0;
  if (ScaleParamName().Length() > 0 && FindParam(scaleIndex, ScaleParamName().Str())) {
    // A single number scales all axes alike, so 2 becomes (2, 2, 2); other types leave the scale
    // at 1.
    switch (ParamType(scaleIndex)) {
      case kNxParamVector:
        GetParam(scaleIndex, scale, this);
        break;
      case kNxParamDouble: {
        double s = 1.0;
        if (GetParam(scaleIndex, s, this)) scale = nxVector(s, s, s);
        break;
      }
      case kNxParamFloat: {
        float s = 1.0f;
        if (GetParam(scaleIndex, s, this)) scale = nxVector(s, s, s);
        break;
      }
      default:
        break;
    }
  }
  nxTransform<double> transform;
  SetTransformFromParams(transform, subScene_.get(), nullptr, position, rotation, scale);
  UpdateShaderTransforms();
  ApplyVisibilityParams(*subScene_);
}

void apCopyRenderTriCacheToScene(nxScene& target, const std::shared_ptr<nxScene>& subScene) {
  nxScene::RenderTriCache* cache = subScene->GetPRenderTriCache(false);
  if (!cache) return;
  // The first integer is the index of the current slot.
  std::deque<nxRenderTri>& tris = cache->value1 == 0 ? cache->queue1 : cache->queue2;
  // Must come from the same slot as the triangles, since each slot has its own transform.
  const nxTransform<double>& slotTransform =
      cache->value1 == 0 ? cache->transform1 : cache->transform2;
  // Leaving before the group is opened keeps an empty group out of the target.
  if (tris.empty()) return;

  nxScopedSceneGroup group(target, nxString());
  nxScene& g = *group.GetPGroup()->scene;
  g.SubmitProgenitorCacheForLiveMods(subScene);
  g.SetTransform(subScene->GetTransform() * slotTransform);
  g.SetAllowsTriSubdivision(false);
  g.SetAllowsOpacityShaders(false);
  g.SetPrimaryRenderMethod(nxSceneRenderMethod::kForceRayTrace);
  // The group is a scene of its own, so the sub-scene's shadow and visibility settings have to be
  // carried over by hand.
  g.SetCastsShadows(subScene->CastsShadows());
  g.SetIsVisibleInReflections(subScene->IsVisibleInReflections());
  g.SetVisibilityMode(subScene->VisibilityMode());

  for (nxRenderTri& rt : tris) {
    const nxVector* p = rt.positions;
    // All three corners must be far away; a triangle with one corner nearer than 1.5e8 units is
    // kept.
    if (p[0].LengthSquared() >= kRayportFarSquared && p[1].LengthSquared() >= kRayportFarSquared &&
        p[2].LengthSquared() >= kRayportFarSquared)
      continue;
    nxTri tri = {};
    for (int k = 0; k < 3; ++k) {
      tri.points[k] = g.AddPoint(
          {static_cast<float>(p[k].x), static_cast<float>(p[k].y), static_cast<float>(p[k].z)});
    }
    tri.material = 0;
    tri.lastRayStamp = -1;
    // Points into the cache itself, which is why the loop takes rt by reference; the cached
    // triangle must stay in place as long as the group uses it.
    tri.renderTri = &rt;
    g.AddTri(tri);
  }
}
