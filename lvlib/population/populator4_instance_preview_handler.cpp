// Populator4InstancePreviewHandler: the single selected instance's box, transform and handle
// moves.
#include "lvlib/population/populator4_instance_preview_handler.h"

#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_preview_handler.h"
#include "lvlib/population/populator4_preview_sort.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/scene.h"

namespace {
// The modification record keeps rotation in degrees while BuildInstanceMatrix takes radians, so
// ApplyModification multiplies by this; 90 becomes about 1.5708.
constexpr float kDegreesToRadians = 0.017453292f;
}  // namespace

Populator4InstancePreviewHandler::Populator4InstancePreviewHandler(Populator4* node,
                                                                   Populator4PreviewHandler* owner)
    : node_(node), populator_(owner) {}

Populator4InstancePreviewHandler::~Populator4InstancePreviewHandler() = default;

bool Populator4InstancePreviewHandler::IsPreviewEnabled() { return populator_->IsPreviewEnabled(); }

bool Populator4InstancePreviewHandler::SupportsPreviewDisplayOptions() {
  return populator_->SupportsPreviewDisplayOptions();
}

// Goes from the one selected id to its slot and then to the record. The other methods look the
// record up anew through here on each call and keep no pointer between calls.
Populator4Instance* Populator4InstancePreviewHandler::SingleSelected() const {
  if (node_->Selection().size() != 1) return nullptr;
  return node_->InstanceAtSlot(node_->SlotOfInstanceId(*node_->Selection().begin()));
}

nxTransform<double> Populator4InstancePreviewHandler::Transform() {
  const Populator4Instance* record = SingleSelected();
  return record ? node_->InstanceTransform(*record) : nxTransform<double>();
}

nxBoundingBox Populator4InstancePreviewHandler::BoundingBoxL() {
  const Populator4Instance* record = SingleSelected();
  // Folds two cases into one negative value: no single record, and a record for which no variation
  // is to be previewed. The index below is therefore not negative.
  const int32_t variation = record ? Populator4PreviewVariation(*node_, *record) : -1;
  if (variation < 0) return nxBoundingBox();
  const nxScene* scene = node_->VariationScenes()[static_cast<size_t>(variation)].get();
  // Group numbers start at 1, so NumGroups() has to be checked before group 1 is read; the group
  // may also carry no sub-scene.
  if (!scene || scene->NumGroups() == 0 || !scene->GetPGroup(1)->scene) return nxBoundingBox();
  return scene->GetPGroup(1)->scene->BoundingBoxR();
}

nxVector Populator4InstancePreviewHandler::HandleRotation() {
  const Populator4Instance* record = SingleSelected();
  if (!record || !record->modification) return nxVector(0, 0, 0);
  return nxVector((*record->modification)[PopulatorParticle4ExtraData::kRotation]);
}

nxVector Populator4InstancePreviewHandler::HandleScale() {
  const Populator4Instance* record = SingleSelected();
  if (!record || !record->modification) return nxVector(1, 1, 1);
  return nxVector((*record->modification)[PopulatorParticle4ExtraData::kScale]);
}

void Populator4InstancePreviewHandler::MoveTriple(int triple, const nxVector& delta) {
  Populator4Instance* record = SingleSelected();
  if (!record || !record->modification) return;
  // A reference into the record, so the sums below are stored at once. Offset, rotation and scale
  // all accumulate by addition.
  nxFVector& value = (*record->modification)[triple];
  value.x += static_cast<float>(delta.x);
  value.y += static_cast<float>(delta.y);
  value.z += static_cast<float>(delta.z);
  ApplyModification();
}

void Populator4InstancePreviewHandler::MoveHandlePositionT(const nxVector& delta, nxBase*) {
  MoveTriple(PopulatorParticle4ExtraData::kOffset, delta);
}

void Populator4InstancePreviewHandler::MoveHandleRotationT(const nxVector& delta, nxBase*) {
  MoveTriple(PopulatorParticle4ExtraData::kRotation, delta);
}

void Populator4InstancePreviewHandler::MoveHandleScaleT(const nxVector& delta, nxBase*) {
  // The scale change is added, not multiplied: a scale of 2 moved by 1 becomes 3 on that axis.
  MoveTriple(PopulatorParticle4ExtraData::kScale, delta);
}

// Rebuilds everything from the record's triples rather than from the current matrix, so repeated
// moves do not pile up rounding in the matrix.
void Populator4InstancePreviewHandler::ApplyModification() {
  Populator4Instance* record = SingleSelected();
  if (!record || !record->modification) return;
  using T = PopulatorParticle4ExtraData;
  const T& data = *record->modification;
  // The generated position stays untouched and the user's move lives in the offset alone:
  // generated x 10 with offset 60 places the instance at 70.
  const nxFVector p = data[T::kGeneratedPosition] + data[T::kOffset];
  const nxFVector r = data[T::kRotation] * kDegreesToRadians;
  Populator4::BuildInstanceMatrix(p, data[T::kScale], r, data[T::kNormal], record->matrix);
  // Must run before the tile's box is expanded, because that call reads the boxMin and boxMax of
  // this record.
  node_->CalcInstanceBoundingBox(*record);
  // Picking walks the tiles by their boxes, so the tile must still hold the moved instance.
  const uint32_t tile = node_->TileOfId(record->id).tile;
  // Without this, an instance dragged out of its tile's box would be drawn at its new place but
  // missed by picking there.
  node_->ExpandTileBoundingBox(
      tile, nxBoundingBox(nxVector(record->boxMin[0], record->boxMin[1], record->boxMin[2]),
                          nxVector(record->boxMax[0], record->boxMax[1], record->boxMax[2])));
}
