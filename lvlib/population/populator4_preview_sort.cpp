// The GL-free decisions of population preview drawing.
#include "lvlib/population/populator4_preview_sort.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "lvlib/population/populator4.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/scene.h"

namespace {

// Decides what a population preview draws without drawing it: the functions read a const node and
// return slot lists, marks, edges or transforms, or call back into the caller. The sort and the
// box walk share one path, from a record's stored box to its centre distance and then to a size
// measure compared with a limit. The marks go from instance ids to slots, and the billboard
// transform needs just a variation scene.
nxBoundingBox BoundsOf(const Populator4Instance& record) {
  return nxBoundingBox(nxVector(record.boxMin[0], record.boxMin[1], record.boxMin[2]),
                       nxVector(record.boxMax[0], record.boxMax[1], record.boxMax[2]));
}

// floor(|ex ey ez| / (d^3 + 1) x scale): how large the instance looks from the eye.
uint64_t SizeMeasure(const nxBoundingBox& box, double d, double scale) {
  const nxVector e = box.max - box.min;
  // The 1 in the divisor keeps the result finite when the eye is at the centre. A 2 x 2 x 2 box at
  // distance 300 with scale 150000000 gives 1.2e9 / 27000001, so 44; a box flat in one axis gives
  // 0 at every distance.
  return static_cast<uint64_t>(std::floor(std::fabs(e.x * e.y * e.z) / (d * d * d + 1.0) * scale));
}

double DistanceToCentre(const nxBoundingBox& box, const nxVector& eye) {
  // Measured to the centre, so a long box with its near end at the eye can still count as far.
  return ((box.min + box.max) * 0.5 - eye).Length();
}

nxTransform<float> ToFloat(const nxTransform<double>& t) {
  nxMatrix4x4<float> m, inv;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      m.m[i][j] = static_cast<float>(t.m.m[i][j]);
      inv.m[i][j] = static_cast<float>(t.mInv.m[i][j]);
    }
  // The stored inverse is narrowed along with the matrix instead of being computed again in single
  // precision.
  return nxTransform<float>(m, inv);
}

}  // namespace

int32_t Populator4PreviewVariation(const Populator4& node, const Populator4Instance& record) {
  const int32_t scenes = static_cast<int32_t>(node.VariationScenes().size());
  // A setting below 1 counts as 1, and without scenes this is -1. A setting of 5 with 3 scenes
  // gives 2, so a record with variation 7 shows scene 2.
  const int32_t last = std::min(std::max(node.Settings().uniqueVariations, 1), scenes) - 1;
  // The negative case is taken first because std::clamp needs its lower bound not to exceed its
  // upper one.
  return last < 0 ? -1 : std::clamp<int32_t>(record.variation, 0, last);
}

Populator4PreviewLists Populator4SortPreviewInstances(const Populator4& node, const nxVector& eye,
                                                      const Populator4BoxVisible& visible) {
  Populator4PreviewLists lists;
  const bool showDeleted = node.Settings().showDeletedInstances != 0;
  // Keyed by the single-precision distance; equal keys keep their slot order.
  std::multimap<float, int32_t> nearList;
  for (int32_t slot = 0; slot < node.NumInstances(); ++slot) {
    const Populator4Instance* record = node.InstanceAtSlot(slot);
    if (!record) continue;
    if (!showDeleted && !node.IsInstanceIdNotDeleted(record->id)) continue;
    const nxBoundingBox box = BoundsOf(*record);
    const double d = DistanceToCentre(box, eye);
    const float df = static_cast<float>(d);
    if (df < kPopPreviewNearDistance) {
      // The view test is asked for near instances alone: one out of view enters no list, while far
      // ones are listed without asking.
      if (visible(box)) nearList.emplace(df, slot);
      continue;
    }
    // The 2 x 2 x 2 box that measures 44 at distance 300 becomes a billboard; a unit box there
    // measures 5 and becomes a point.
    if (SizeMeasure(box, d, 150000000.0) <= kPopPreviewPointMeasure)
      lists.points.push_back(slot);
    else
      lists.billboards.push_back(slot);
  }
  // The map runs from nearest to farthest, so the nearest 30 get full geometry. The rest join the
  // billboards after the far ones, whatever their size measure.
  for (const auto& entry : nearList) {
    if (lists.detailed.size() < kPopPreviewMaxDetailed)
      lists.detailed.push_back(entry.second);
    else
      lists.billboards.push_back(entry.second);
  }
  return lists;
}

uint64_t Populator4WalkPreviewBoxes(const Populator4& node, const nxVector& eye,
                                    const std::function<void(int32_t)>& corners,
                                    const std::function<int(int32_t)>& box) {
  uint64_t counter = 0;
  // The budget is tested before each slot, so the last instance drawn may carry the returned count
  // past it.
  for (int32_t slot = 0; slot < node.NumInstances() && counter <= kPopPreviewBoxBudget; ++slot) {
    const Populator4Instance* record = node.InstanceAtSlot(slot);
    // Deleted instances are never drawn as boxes, whatever the deleted display says.
    if (!record || !node.IsInstanceIdNotDeleted(record->id)) continue;
    const nxBoundingBox bounds = BoundsOf(*record);
    const double d = DistanceToCentre(bounds, eye);
    // The scale differs from the sort's, so the two limits cannot be compared directly. A 2 x 2 x
    // 2 box measures 12 at distance 400 and goes to box(); at 500 it measures 6 and goes to
    // corners().
    if (SizeMeasure(bounds, d, 100000000.0) <= kPopPreviewCornerMeasure) {
      corners(slot);
      counter += 8;
    } else {
      // A negative answer counts as 0; converted to unsigned it would become huge and end the
      // walk. An answer of 12 adds 24.
      counter += 2 * static_cast<uint64_t>(std::max(0, box(slot)));
    }
  }
  return counter;
}

std::vector<Populator4MarkedInstance> Populator4MarkedInstances(const Populator4& node) {
  std::vector<Populator4MarkedInstance> out;
  auto add = [&](uint32_t id, const nxFCol& colour) {
    const int32_t slot = node.SlotOfInstanceId(id);
    if (slot >= 0) out.push_back({slot, colour});
  };
  if (node.Settings().showDeletedInstances)
    for (uint32_t id : node.DeletedInstances()) add(id, nxFCol(1, 0, 0));
  // A modified instance that is also deleted is left out here, so it is not marked green on top of
  // red.
  if (node.Settings().highlightModifiedInstances)
    for (const auto& entry : node.ModifiedInstances())
      if (node.IsInstanceIdNotDeleted(entry.first) && entry.second && entry.second->IsModified())
        add(entry.first, nxFCol(0, 1, 0));
  for (uint32_t id : node.Selection()) add(id, nxFCol(1, 1, 0));
  // Id 0 stands for no current instance. An instance may be listed several times: one that is
  // selected and current appears in yellow, then in orange.
  if (node.CurrentInstanceId() != 0) add(node.CurrentInstanceId(), nxFCol(1, 0.5f, 0));
  return out;
}

std::vector<Populator4MarkedInstance> Populator4BoxModeMarks(const Populator4& node) {
  std::vector<Populator4MarkedInstance> out;
  for (uint32_t id : node.Selection()) {
    const int32_t slot = node.SlotOfInstanceId(id);
    if (slot >= 0) out.push_back({slot, nxFCol(1, 0.5f, 0)});
  }
  const std::vector<Populator4MarkedInstance> marked = Populator4MarkedInstances(node);
  out.insert(out.end(), marked.begin(), marked.end());
  return out;
}

Populator4BoxEdges Populator4InstanceBoxEdges(const nxBoundingBox& b) {
  // Negating z swaps the order, so z0 is the larger of the two.
  const double x0 = b.min.x, y0 = b.min.y, z0 = -b.min.z;
  const double x1 = b.max.x, y1 = b.max.y, z1 = -b.max.z;
  // Neighbouring loop corners differ in one coordinate, and so do the last and the first, so a
  // closed loop gives 8 edges. The lines are read in pairs and add the 4 edges the loop leaves
  // out.
  return Populator4BoxEdges{{{x0, y0, z0},
                             {x0, y1, z0},
                             {x1, y1, z0},
                             {x1, y0, z0},
                             {x1, y0, z1},
                             {x1, y1, z1},
                             {x0, y1, z1},
                             {x0, y0, z1}},
                            {{x0, y0, z0},
                             {x1, y0, z0},
                             {x0, y0, z1},
                             {x1, y0, z1},
                             {x0, y1, z0},
                             {x0, y1, z1},
                             {x1, y1, z0},
                             {x1, y1, z1}}};
}

nxTransform<float> Populator4BillboardBase(const nxScene* variation,
                                           std::shared_ptr<nxScene>* subScene) {
  // Cleared before the early returns, so the caller never keeps a sub-scene from an earlier call.
  if (subScene) subScene->reset();
  if (!variation || variation->NumGroups() == 0) return nxTransform<float>();
  const std::shared_ptr<nxScene>& sub = variation->GetPGroup(1)->scene;
  if (!sub) return nxTransform<float>();
  if (subScene) *subScene = sub;
  const nxBoundingBox raw = sub->BoundingBoxR();
  const nxFVector extents(raw.max - raw.min);
  const nxFVector centre((raw.min + raw.max) * 0.5);
  const nxTransform<float> s = nxScale(extents.x, extents.y, extents.z);
  const nxTransform<float> t = nxTranslate(centre);
  // The rightmost factor acts first: scale, move to the centre, then the sub-scene's and the
  // variation's transforms. With bounds from 2 to 6 in x, the billboard's 0.5 becomes 2 and then
  // 6.
  return ToFloat(variation->GetTransform()) * ToFloat(sub->GetTransform()) * t * s;
}
