// Populator4: the selection, modification records, instance transforms and picking.
#include <algorithm>
#include <limits>

#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_preview_handler.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/scene/scene.h"

namespace {
// Degrees to radians in single precision, as the instance matrices are built.
constexpr float kDegreesToRadians = 0.017453292f;
}  // namespace

void Populator4::SetEditing(const bool& on) {
  previewHandler_->SetEditing(on);
  SetParamGuiEnabled("start_editing", !on);
  SetParamGuiEnabled("finished_editing", on);
  if (!on) {
    currentId_ = 0;
    selection_.clear();
  }
}

void Populator4::ToggleInstanceSelected(uint32_t id) {
  if (!selection_.erase(id)) selection_.insert(id);
}

bool Populator4::BeginInstanceModification(uint32_t id) {
  Populator4Instance* record = InstanceAtSlot(SlotOfId(id));
  if (!record) return false;
  if (record->modification) {
    modified_[id] = record->modification;
    return true;
  }
  nxVector position, rotation, scale, up;
  if (!ComputeInstance(id, position, rotation, scale, up)) return false;
  auto data = std::make_shared<PopulatorParticle4ExtraData>();
  using T = PopulatorParticle4ExtraData;
  (*data)[T::kPositionOffset] = nxFVector(0.0f, 0.0f, 0.0f);
  (*data)[T::kRotationDegrees] = (*data)[T::kGeneratedRotationDegrees] = nxFVector(rotation);
  (*data)[T::kScale] = (*data)[T::kGeneratedScale] = nxFVector(scale);
  (*data)[T::kNormal] = nxFVector(up);
  (*data)[T::kGeneratedPosition] = nxFVector(position);
  record->modification = data;
  modified_[id] = data;
  return true;
}

void Populator4::ApplyInstanceModification(Populator4Instance& record, const nxFVector& offset,
                                           const nxFVector& rotationDegrees,
                                           const nxFVector& scale) {
  using T = PopulatorParticle4ExtraData;
  auto data = std::make_shared<PopulatorParticle4ExtraData>();
  (*data)[T::kPositionOffset] = offset;
  (*data)[T::kRotationDegrees] = rotationDegrees;
  (*data)[T::kScale] = scale;
  nxVector position, rotation, generatedScale, up;
  ComputeInstance(record.id, position, rotation, generatedScale, up);
  (*data)[T::kGeneratedPosition] = nxFVector(position);
  (*data)[T::kGeneratedRotationDegrees] = nxFVector(rotation);
  (*data)[T::kGeneratedScale] = nxFVector(generatedScale);
  (*data)[T::kNormal] = nxFVector(up);
  record.modification = data;
  modified_[record.id] = data;
  const nxFVector& g = (*data)[T::kGeneratedPosition];
  const nxFVector p(g.x + offset.x, g.y + offset.y, g.z + offset.z);
  const nxFVector r(rotationDegrees.x * kDegreesToRadians, rotationDegrees.y * kDegreesToRadians,
                    rotationDegrees.z * kDegreesToRadians);
  BuildInstanceMatrix(p, scale, r, (*data)[T::kNormal], record.matrix);
  CalcInstanceBoundingBox(record);
  ExpandTileBoundingBox(
      Grid().TileOfId(record.id).tile,
      nxBoundingBox(nxVector(record.boxMin[0], record.boxMin[1], record.boxMin[2]),
                    nxVector(record.boxMax[0], record.boxMax[1], record.boxMax[2])));
}

void Populator4::SetInstanceTransform(uint32_t id, const nxVector& position,
                                      const std::optional<nxVector>& rotationDegrees,
                                      const std::optional<nxVector>& scale) {
  Populator4Instance* record = InstanceAtSlot(SlotOfId(id));
  if (!record) return;
  using T = PopulatorParticle4ExtraData;
  const PopulatorParticle4ExtraData* data = record->modification.get();
  // Without a record the generated position is unknown; the offset then counts from the origin.
  const nxVector generated = data ? nxVector((*data)[T::kGeneratedPosition]) : nxVector(0, 0, 0);
  const nxFVector offset(position - generated);
  const nxFVector rotation = rotationDegrees ? nxFVector(*rotationDegrees)
                             : data          ? (*data)[T::kRotationDegrees]
                                             : nxFVector(0.0f, 0.0f, 0.0f);
  const nxFVector s = scale  ? nxFVector(*scale)
                      : data ? (*data)[T::kScale]
                             : nxFVector(1.0f, 1.0f, 1.0f);
  ApplyInstanceModification(*record, offset, rotation, s);
  nxRequest3DPreviewUpdate();
}

int32_t Populator4::PickInstanceSlot(const nxRay& ray) const {
  if (tileBoxes_.empty()) return -1;
  const Populator4Grid grid = Grid();
  int32_t best = -1;
  double bestDistance = std::numeric_limits<double>::max();
  for (uint32_t tile = 0; tile < tileBoxes_.size(); ++tile) {
    if (!tileBoxes_[tile].IntersectRay(ray)) continue;
    const Populator4Grid::IdRange ids = grid.IdRangeOfTile(tile);
    for (uint32_t id = ids.first; id < ids.end; ++id) {
      if (!settings_.showDeletedInstances && !IsInstanceIdNotDeleted(id)) continue;
      const int32_t slot = SlotOfId(id);
      const Populator4Instance* record = InstanceAtSlot(slot);
      if (!record) continue;
      const nxScene* scene = VariationSceneOf(*record);
      const nxBoundingBox local = scene ? scene->BoundingBoxR() : nxBoundingBox();
      const nxBoundingBox box = TransformOf(*record).BoundingBox(local);
      double entry = 0.0;
      if (box.IntersectRay(ray, &entry) && entry < bestDistance) {
        bestDistance = entry;
        best = slot;
      }
    }
  }
  return best;
}
