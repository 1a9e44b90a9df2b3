// Populator4: instance editing: the editing mode and its buttons, deleting and restoring,
// modifying and resetting single instances, applying the edits to new instances, picking.
#include <algorithm>
#include <limits>
#include <string>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/secondary_window_manager.h"
#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_preview_handler.h"
#include "lvlib/undo/pop_instance_delete_undo_object.h"
#include "lvlib/undo/pop_instance_modification_undo_object.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/foundation/ray.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/scene.h"
#include "orvane/undo/undo_manager.h"

namespace {

// Single precision, as the instance matrix is built in floats.
constexpr float kDegreesToRadiansF = 0.017453292f;

// The id is appended in ApplyInstanceModifications, which reports each modified id it finds no
// instance or no record for.
constexpr char kSyncError[] = "Error syncing extra data for population instance ID ";

using Extra = PopulatorParticle4ExtraData;

// Steps go to the one shared manager. The callers fill the object first and skip this call when
// nothing would be undone.
void AddUndo(const std::shared_ptr<Orvane::OVUndoObject>& object) {
  Orvane::OVUndoManager::Instance()->AddUndo(object);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Buttons

void Populator4_ResetAllModificationsButton::OnClick() {
  if (auto* node = dynamic_cast<Populator4*>(node_)) node->ResetAllModifiedInstances();
}

void Populator4_ResetDeletedButton::OnClick() {
  if (auto* node = dynamic_cast<Populator4*>(node_)) node->RestoreAllDeletedInstances();
}

// Leaves the node's mode to the canvas: nothing here calls SetEditing, so without an active view
// the click changes nothing and the start button stays enabled.
void Populator4_StartEditingButton::OnClick() {
  auto* node = dynamic_cast<Populator4*>(node_);
  if (!node) return;
  apSeeViewGLWidget* canvas = LV2SecondaryWindowManager::Instance()->GetActiveSeeView();
  if (!canvas) return;
  // The canvas edits one population at a time: the one it edits now is told to stop first.
  if (Populator4* edited = canvas->GetEditedPopulation())
    LV2SendMessageToCore(node, kStartPopulationEditingMessage, edited);
  canvas->SetEditedPopulation(node);
}

// Leaves the mode before the message goes out, so receivers already see a population that is no
// longer editing.
void Populator4_FinishEditingButton::OnClick() {
  auto* node = dynamic_cast<Populator4*>(node_);
  if (!node) return;
  node->SetEditing(false);
  LV2SendMessageToCore(node, kFinishPopulationEditingMessage, node);
  node->UpdateEditingInfo();
}

// ---------------------------------------------------------------------------------------------
// Editing mode

void Populator4::SetEditing(bool on) {
  // The preview handler holds the mode itself and IsEditing reads it back from there; the node
  // keeps no flag of its own that could disagree.
  previewHandler_->SetEditing(on);
  SetParamGuiEnabled("start_editing", !on);
  SetParamGuiEnabled("finished_editing", on);
  // Only ending the mode empties the selection, starting it leaves both members alone. Id 0 stands
  // for no current instance.
  if (!on) {
    currentId_ = 0;
    selection_.clear();
  }
}

bool Populator4::IsEditing() const { return previewHandler_->IsEditing(); }

void Populator4::ToggleInstanceSelected(uint32_t id) {
  // erase returns how many ids it removed, so 0 means the id was not selected and gets inserted.
  // Toggling twice restores the former state.
  if (!selection_.erase(id)) selection_.insert(id);
}

// ---------------------------------------------------------------------------------------------
// Deleted instances

void Populator4::DeleteSelectedInstances() {
  if (selection_.empty()) return;
  // Only ids this call really deletes go into the undo step. With a already deleted and {a, b}
  // selected, deletedNow is {b}, so undoing brings b back and leaves a deleted.
  std::set<uint32_t> deletedNow;
  for (uint32_t id : selection_)
    if (!deleted_.count(id)) deletedNow.insert(id);
  auto undo = std::make_shared<apPopInstanceDeleteUndoObject>();
  undo->Set(this, deletedNow, apPopInstanceDeleteUndoObject::kModeDelete);
  deleted_.insert(selection_.begin(), selection_.end());
  // Must come before the selection is cleared, as it is the selection that tells whether the
  // current instance was among the deleted.
  if (selection_.count(currentId_)) currentId_ = 0;
  selection_.clear();
  needsPopulation_ = true;
  // A selection that was wholly deleted already changed nothing worth undoing.
  if (!deletedNow.empty()) AddUndo(undo);
  UpdateEditingInfo();
  nxRequest3DPreviewUpdate();
}

// Unlike deleting, this keeps the selection, so the same instances can be worked on further.
void Populator4::RestoreSelectedDeletedInstances() {
  if (selection_.empty() || deleted_.empty()) return;
  // The undo step takes the overlap of selection and deleted ids. With {a, b} deleted and {b, c}
  // selected it holds b alone; c was never deleted, and undoing must not delete it.
  std::set<uint32_t> restoredNow;
  for (uint32_t id : selection_)
    if (deleted_.count(id)) restoredNow.insert(id);
  auto undo = std::make_shared<apPopInstanceDeleteUndoObject>();
  undo->Set(this, restoredNow, apPopInstanceDeleteUndoObject::kModeRestore);
  for (uint32_t id : selection_) deleted_.erase(id);
  // Set even when no selected id was deleted; only the undo step depends on restoredNow.
  needsPopulation_ = true;
  if (!restoredNow.empty()) AddUndo(undo);
  UpdateEditingInfo();
  nxRequest3DPreviewUpdate();
}

void Populator4::RestoreAllDeletedInstances() {
  if (deleted_.empty()) return;
  auto undo = std::make_shared<apPopInstanceDeleteUndoObject>();
  // The step has to be given the ids before the set is cleared, or it would have nothing to delete
  // again on undo.
  undo->Set(this, deleted_, apPopInstanceDeleteUndoObject::kModeRestore);
  deleted_.clear();
  needsPopulation_ = true;
  AddUndo(undo);
  UpdateEditingInfo();
  nxRequest3DPreviewUpdate();
}

// ---------------------------------------------------------------------------------------------
// Modified instances

namespace {

// Takes the rotation in degrees, as the records store it, and hands it on in radians: 90 becomes
// about 1.5708. Only the matrix is written, so callers must recalculate the bounding box
// afterwards.
void RebuildMatrix(Populator4Instance& record, const nxFVector& position,
                   const nxFVector& rotationDegrees, const nxFVector& scale,
                   const nxFVector& normal) {
  Populator4::BuildInstanceMatrix(position, scale, rotationDegrees * kDegreesToRadiansF, normal,
                                  record.matrix);
}

// The edited placement: generated position plus offset, the edited rotation and scale.
void RebuildEditedMatrix(Populator4Instance& record, const Extra& extra) {
  // Works purely from the stored values and computes no placement anew, so the record's generated
  // position and normal must be filled in before the call.
  RebuildMatrix(record, extra[Extra::kGeneratedPosition] + extra[Extra::kOffset],
                extra[Extra::kRotation], extra[Extra::kScale], extra[Extra::kNormal]);
}

}  // namespace

// Gives the instance a fresh record with these edits and the placement generated for its id now.
// As the offset is added to the newly computed position, an edit follows its instance when the
// population is generated differently. Rotation and scale, in contrast, are absolute and replace
// the generated ones.
void Populator4::ApplyInstanceModification(Populator4Instance& record, const nxFVector& offset,
                                           const nxFVector& rotationDegrees,
                                           const nxFVector& scale) {
  auto extra = std::make_shared<Extra>();
  Extra& e = *extra;
  e[Extra::kOffset] = offset;
  e[Extra::kRotation] = rotationDegrees;
  e[Extra::kScale] = scale;
  nxVector position, rotation, generatedScale, normal;
  ComputeInstance(record.id, position, rotation, generatedScale, normal);
  e[Extra::kGeneratedPosition] = nxFVector(position);
  e[Extra::kGeneratedRotation] = nxFVector(rotation);
  e[Extra::kGeneratedScale] = nxFVector(generatedScale);
  e[Extra::kNormal] = nxFVector(normal);
  record.modification = extra;
  // Instance and map share one record, so a value changed through either is seen by both.
  modified_[record.id] = extra;
  RebuildEditedMatrix(record, e);
  // The order matters: the box is derived from the new matrix, and the tile's box is then widened
  // by the new box. Picking tests tile boxes first, so an instance moved out of its tile's old box
  // could not be hit without the widening.
  CalcInstanceBoundingBox(record);
  ExpandTileBoundingBox(TileOfId(record.id).tile, InstanceBounds(record));
}

// Makes sure that the instance and the map both hold a record, without moving anything. Returns
// false and stores nothing when the id has no slot or its placement can't be computed. An existing
// record is kept, edits included, and only entered in the map again.
bool Populator4::BeginInstanceModification(uint32_t id) {
  Populator4Instance* record = InstanceAtSlot(SlotOfId(id));
  if (!record) return false;
  if (record->modification) {
    modified_[id] = record->modification;
    return true;
  }
  nxVector position, rotation, scale, normal;
  if (!ComputeInstance(id, position, rotation, scale, normal)) return false;
  auto extra = std::make_shared<Extra>();
  Extra& e = *extra;
  e[Extra::kOffset] = nxFVector(0.0f, 0.0f, 0.0f);
  // Edited and generated values start out as the same floats. A record that was merely begun
  // therefore compares as unmodified and isn't counted in the editing info.
  e[Extra::kRotation] = e[Extra::kGeneratedRotation] = nxFVector(rotation);
  e[Extra::kScale] = e[Extra::kGeneratedScale] = nxFVector(scale);
  e[Extra::kNormal] = nxFVector(normal);
  e[Extra::kGeneratedPosition] = nxFVector(position);
  record->modification = extra;
  modified_[id] = extra;
  return true;
}

// The position is absolute, while rotation and scale left empty keep their edited values. An
// instance generated at (-15, 0, -15) and placed at (-15, 0, -12) gets the offset (0, 0, 3). No
// undo step is recorded here.
void Populator4::SetInstanceTransform(uint32_t id, const nxVector& position,
                                      const std::optional<nxVector>& rotationDegrees,
                                      const std::optional<nxVector>& scale) {
  // The offset is measured from the generated position, which only a record holds.
  if (!BeginInstanceModification(id)) return;
  Populator4Instance* record = InstanceAtSlot(SlotOfId(id));
  if (!record || !record->modification) return;
  const Extra& e = *record->modification;
  const nxVector generated(e[Extra::kGeneratedPosition]);
  const nxFVector offset(position - generated);
  // Rotation and scale are copied out by value, because ApplyInstanceModification replaces the
  // record that e refers to.
  const nxFVector rotation = rotationDegrees ? nxFVector(*rotationDegrees) : e[Extra::kRotation];
  const nxFVector newScale = scale ? nxFVector(*scale) : e[Extra::kScale];
  ApplyInstanceModification(*record, offset, rotation, newScale);
  nxRequest3DPreviewUpdate();
}

void Populator4::ApplyInstanceModifications() {
  // Acts only on pending modifications of an existing population.
  if (instanceCount_ <= 0 || !modificationsPending_ || modified_.empty()) return;
  // Slots are looked up from the ids the instances carry, gathered completely before the first
  // edit is applied. That way a missing block leaves every instance untouched.
  std::map<uint32_t, int32_t> slots;
  for (int32_t slot = 0; slot < instanceCount_; ++slot) {
    const Populator4Instance* record = InstanceAtSlot(slot);
    if (!record) return;  // a missing block: nothing applied, still pending
    slots.emplace(record->id, slot);
  }
  for (const auto& [id, extra] : modified_) {
    const auto it = slots.find(id);
    // The entry stays in the map, so its edit isn't lost and the id is reported again at the next
    // application if it still has no instance.
    if (it == slots.end() || !extra) {
      nxError(nxString(kSyncError) + std::to_string(id).c_str());
      continue;
    }
    // Copied first: the record is replaced while it is applied.
    const Extra values = *extra;
    // Writes back to the map under the id being visited. The key exists already, so nothing is
    // inserted while the loop runs over the map.
    ApplyInstanceModification(*InstanceAtSlot(it->second), values[Extra::kOffset],
                              values[Extra::kRotation], values[Extra::kScale]);
    idToSlot_.emplace(id, it->second);
  }
  // Cleared even if some ids were reported, otherwise each further call would repeat the work and
  // the messages.
  modificationsPending_ = false;
  UpdateEditingInfo();
  nxRequest3DPreviewUpdate();
}

// Puts saved records back, as undoing a reset does. An empty map returns before replace is looked
// at, so it can't be used to clear the modifications.
void Populator4::RestoreInstanceModifications(const ModificationMap& records, bool replace) {
  if (records.empty()) return;
  if (replace) modified_.clear();
  for (const auto& [id, source] : records) {
    // Each record is copied, so later edits here don't reach into the caller's map. A null entry
    // becomes a new record of zeros.
    auto copy = source ? std::make_shared<Extra>(*source) : std::make_shared<Extra>();
    modified_[id] = copy;
    // Marked pending even where the instance is found below, so that ApplyInstanceModifications
    // enters the edits again on the next generated instances.
    modificationsPending_ = true;
    if (Populator4Instance* record = InstanceAtSlot(SlotOfId(id))) {
      record->modification = copy;
      RebuildEditedMatrix(*record, *copy);
      CalcInstanceBoundingBox(*record);
    }
  }
  UpdateEditingInfo();
  nxRequest3DPreviewUpdate();
}

namespace {

// Back to the generated placement the instance's own record keeps; the record goes.
void ResetToGenerated(Populator4& node, Populator4Instance& record) {
  const Extra& e = *record.modification;
  RebuildMatrix(record, e[Extra::kGeneratedPosition], e[Extra::kGeneratedRotation],
                e[Extra::kGeneratedScale], e[Extra::kNormal]);
  node.CalcInstanceBoundingBox(record);
  record.modification.reset();
}

}  // namespace

void Populator4::ResetAllModifiedInstances() {
  if (modified_.empty()) return;
  auto undo = std::make_shared<apPopInstanceModificationUndoObject>();
  // Recorded before the loop and the clear, while the map still holds what undoing must bring
  // back.
  undo->Set(this, modified_, apPopInstanceModificationUndoObject::kModeResetAll);
  for (const auto& entry : modified_) {
    Populator4Instance* record = InstanceAtSlot(SlotOfId(entry.first));
    if (record && record->modification) ResetToGenerated(*this, *record);
  }
  modified_.clear();
  needsPopulation_ = true;
  AddUndo(undo);
  UpdateEditingInfo();
  nxRequest3DPreviewUpdate();
}

void Populator4::ResetSelectedModifiedInstances() {
  if (selection_.empty() || modified_.empty()) return;
  // A map of its own, so entries can be erased from modified_ while the loop below runs over the
  // chosen ones.
  ModificationMap chosen;
  for (const auto& entry : modified_)
    if (selection_.count(entry.first)) chosen.insert(entry);
  // Leaves before the undo step and the population flag, so a selection without modified instances
  // has no effect at all.
  if (chosen.empty()) return;
  auto undo = std::make_shared<apPopInstanceModificationUndoObject>();
  undo->Set(this, chosen, apPopInstanceModificationUndoObject::kModeResetSelected);
  for (const auto& entry : chosen) {
    Populator4Instance* record = InstanceAtSlot(SlotOfId(entry.first));
    if (!record || !record->modification) continue;  // stays in the map
    ResetToGenerated(*this, *record);
    modified_.erase(entry.first);
  }
  needsPopulation_ = true;
  AddUndo(undo);
  UpdateEditingInfo();
  nxRequest3DPreviewUpdate();
}

// ---------------------------------------------------------------------------------------------
// Queries

bool Populator4::IsInstanceIdNotDeleted(uint32_t id) const {
  return deleted_.empty() || !deleted_.count(id);
}

bool Populator4::IsInstanceSlotNotDeleted(int32_t slot) const {
  // A slot of -1, or one without an instance, counts as not deleted.
  if (deleted_.empty() || slot == -1) return true;
  const Populator4Instance* record = InstanceAtSlot(slot);
  return !record || !deleted_.count(record->id);
}

nxBoundingBox Populator4::InstanceBounds(const Populator4Instance& record) {
  return nxBoundingBox(nxVector(record.boxMin[0], record.boxMin[1], record.boxMin[2]),
                       nxVector(record.boxMax[0], record.boxMax[1], record.boxMax[2]));
}

nxBoundingBox Populator4::InstanceBoundsAtSlot(int32_t slot) const {
  const Populator4Instance* record = InstanceAtSlot(slot);
  return record ? InstanceBounds(*record) : nxBoundingBox();
}

nxVector Populator4::InstancePosition(const Populator4Instance& record) {
  // The matrix is stored row by row, with the translation as the last element of each of the first
  // three rows.
  return nxVector(record.matrix[3], record.matrix[7], record.matrix[11]);
}

// Returns the slot whose box the ray enters first, or -1. The tile boxes sort out whole tiles
// cheaply before single instances are tested, which works only as long as they enclose the moved
// instances too.
int32_t Populator4::PickInstanceSlot(const nxRay& ray) const {
  if (tileBoxes_.empty()) return -1;
  const Populator4Grid grid = Grid();
  double best = std::numeric_limits<double>::max();
  int32_t bestSlot = -1;
  for (uint32_t tile = 0; tile < tileBoxes_.size(); ++tile) {
    if (!tileBoxes_[tile].IntersectRay(ray)) continue;
    const Populator4Grid::IdRange ids = grid.IdRangeOfTile(tile);
    // The range is half open: end is the first id after the tile's last one.
    for (uint32_t id = ids.first; id < ids.end; ++id) {
      if (!settings_.showDeletedInstances && deleted_.count(id)) continue;
      const int32_t slot = SlotOfId(id);
      const Populator4Instance* record = InstanceAtSlot(slot);
      if (!record) continue;
      const nxScene* scene = VariationSceneOf(*record);
      // The variation's own box is carried through the instance matrix corner by corner, and the
      // box around the eight results is tested. For a turned instance it is larger than the shape,
      // so a ray passing close by can still count as a hit.
      const nxBoundingBox local = scene ? scene->BoundingBoxR() : nxBoundingBox();
      const nxTransform<double> m = TransformOf(*record);
      nxBoundingBox world;
      for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner choose between min and max for x, y and z. Corner 5, binary
        // 101, takes max x, min y and max z.
        const nxVector p = m.Point(nxVector((corner & 1) ? local.max.x : local.min.x,
                                            (corner & 2) ? local.max.y : local.min.y,
                                            (corner & 4) ? local.max.z : local.min.z));
        if (corner == 0)
          world = nxBoundingBox(p, p);
        else
          world.Widen(p);
      }
      double entry = 0.0;
      // Strictly nearer wins, so of equal distances the first found (lower tile, id) stays.
      if (world.IntersectRay(ray, &entry) && entry < best) {
        best = entry;
        bestSlot = slot;
      }
    }
  }
  return bestSlot;
}
