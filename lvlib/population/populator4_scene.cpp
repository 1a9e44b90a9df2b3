// Populator4: how the stored instances enter a scene, as one group of particles that the node
// itself inflates.
#include <cstring>

#include "lvlib/population/populator4.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/scene.h"

namespace {

namespace text {
constexpr char kInserting[] = "Populator: Inserting Instances, ";
constexpr char kSoFar[] = " so far...";
constexpr char kDone[] = "Populator: Done";
constexpr char kObjects[] = " objects (";
constexpr char kInsertedBy[] = " billion triangles) inserted by Populator ";
}  // namespace text

constexpr int32_t kProgressEvery = 10000;

}  // namespace

bool Populator4::Make(nxScene& scene, Context context) {
  Populator4RedrawLocker locker(this);
  ApplyInstanceModifications();
  if (context == kContextPreview) return true;
  if (context != kContextPreviewOther && !PopulateIfNecessary()) return false;

  const int32_t group = scene.BeginGroup(NameAndPath());
  if (group == 0) return false;
  nxScene* groupScene = scene.GetPGroup(group)->scene.get();
  if (!groupScene) {
    scene.EndGroup();
    return false;
  }
  bool shadows = false, reflections = false, visible = false;
  for (const std::shared_ptr<nxScene>& v : variations_) {
    if (!v) continue;
    shadows = shadows || v->CastsShadows();
    reflections = reflections || v->IsVisibleInReflections();
    visible = visible || v->IsVisibleOrHoldout();
  }
  groupScene->SetAllowsTriSubdivision(false);
  groupScene->SetCastsShadows(shadows);
  groupScene->SetIsVisibleInReflections(reflections);
  if (!visible) groupScene->SetVisibilityMode(kNxSceneInvisible);
  if (!variations_.empty() && variations_[0])
    groupScene->SetPrimaryRenderMethod(variations_[0]->PrimaryRenderMethod());
  scene.AssignParticleInflator(this);

  int32_t inserted = 0;
  double triangles = 0.0;
  for (int32_t m = 0; m < instanceCount_; ++m) {
    if (m % kProgressEvery == 0) {
      nxString so;
      so.SetInt(m, "%d");
      const float fraction = static_cast<float>(m) / static_cast<float>(instanceCount_);
      if (!ReportProgress(progressId_, nxString(text::kInserting) + so + text::kSoFar, fraction,
                          -1.0f))
        break;
    }
    const Populator4Instance* record = InstanceAtSlot(m);
    if (!record) break;
    if (!deleted_.empty() && deleted_.count(record->id)) continue;
    nxParticle particle;
    particle.position[0] = record->matrix[3];
    particle.position[1] = record->matrix[7];
    particle.position[2] = record->matrix[11];
    particle.instance = m;
    std::memset(&particle.lastRayStamp, 0xff, sizeof particle.lastRayStamp);
    if (scene.AddParticle(particle) == 0) break;
    ++inserted;
    if (!variations_.empty()) {
      const size_t v = static_cast<size_t>(InstanceSceneIndex(particle));
      if (variations_[v]) triangles += variations_[v]->TotalNumTrisAtPrep();
    }
  }

  nxString count, billions;
  count.SetInt(inserted, "%d");
  billions.SetDouble(triangles * 1e-9, "%.3g");
  nxOutMsg(count + text::kObjects + billions + text::kInsertedBy + "\"" + Name() + "\"");
  ReportProgress(progressId_, nxString(text::kDone), 1.0f, -1.0f);
  scene.EndGroup();
  return true;
}

// Instances reach the renderer whole through InstanceScene and InstanceTransform (a basic
// instancer); triangle-by-triangle inflation and per-instance ray queries are not offered yet.
bool Populator4::InflateMore(nxRenderState&, nxParticle&, int&) { return false; }

bool Populator4::IntersectRay(int, const nxRay&, nxRenderState&, nxParticle&, nxIntersection&) {
  return false;
}
