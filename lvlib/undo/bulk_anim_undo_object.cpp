// Undo objects of bulk animation edits and interpolation-mode changes.
#include "lvlib/undo/bulk_anim_undo_object.h"

#include <algorithm>

#include "lvlib/app/project.h"
#include "lvlib/undo/anim_key_undo_object.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animation_manager.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/param_text.h"

namespace {

// Records the keys of parameters before a bulk operation, or the interpolation modes of one
// parameter before they change, and puts them back on undo. Set must run before the edit, since it
// reads the node's present state. Perform looks the node up again by its recorded path and does
// nothing if it is not found. Bulk undo deletes each recorded animation and rebuilds it key by
// key, with state notifications suspended meanwhile. An import also records parameter values and
// the project's current frame, because it can change more than keys.
struct OperationText {
  int operation;
  const char* description;  // followed by the node path
};
const OperationText kOperationTexts[] = {
    {kLV2BulkAnimImport, "Import animation file to "},
    {kLV2BulkAnimDelete, "Delete animation in "},
    {kLV2BulkAnimPaste, "Paste animation key(s) into "},
    {kLV2BulkAnimDuplicate, "Duplicate animation key(s) in "},
};
constexpr uint64_t kBulkMinimumSize = 200;

const char kModeText[] = "Change animation curve interpolation mode";
const char kIn[] = " in ";

}  // namespace

LV2BulkAnimOperationUndoObject::LV2BulkAnimOperationUndoObject()
    : nodePath(kLV2UnrecordedNodePath) {}
LV2BulkAnimOperationUndoObject::~LV2BulkAnimOperationUndoObject() = default;

// Clears the earlier record first, so a reused object cannot mix two operations. After an early
// return the animation map is empty, and Perform then does nothing.
void LV2BulkAnimOperationUndoObject::Set(const int& op, nxBase* node,
                                         const std::vector<int>& params) {
  operation = kLV2BulkAnimNone;
  nodePath = nxString(kLV2UnrecordedNodePath);
  animation.clear();
  currentFrame = 0;
  snapshots.clear();
  if (node == nullptr || op == kLV2BulkAnimNone || params.empty()) return;
  operation = op;
  nodePath = node->NameAndPath();
  for (int param : params) {
    // An animatable parameter without keys is recorded with no components, so that undoing
    // takes away the keys the operation gives it.
    if (!nxIsNumericParamType(node->ParamType(param)) || animation.count(param) != 0) continue;
    // The lookup creates the entry even if no key follows. Perform goes through these entries, so
    // a parameter without one would keep the keys the operation gave it.
    std::map<int, std::vector<KeyRecord>>& components = animation[param];
    const nxAnimate* anim = node->ParamAnim(param);
    for (int c = 0; anim != nullptr && c < 3; ++c) {
      // The mode belongs to the component, not to the key, so all records of one component carry
      // the same mode.
      std::vector<KeyRecord> keys;
      for (const nxAnimKey* key = anim->FirstKey(c); key != nullptr; key = key->Next())
        keys.push_back({key->Frame(), key->Value(), anim->GetComponentInterpolationMode(c)});
      if (!keys.empty()) components[c] = std::move(keys);
    }
  }
  if (op == kLV2BulkAnimImport) {
    for (int param : params) {
      // A negative index would turn into a huge one in the cast to unsigned below.
      if (param < 0) continue;
      auto snapshot =
          LV2GenericParamValueUndoBase::CreateFromNode(node, static_cast<unsigned int>(param));
      if (snapshot) snapshots.push_back(snapshot);
    }
    // The cast drops a fraction of the frame; without a project the frame stays 0.
    if (apProject* project = GetProject()) currentFrame = static_cast<int>(project->CurrentFrame());
  }
  for (const OperationText& text : kOperationTexts)
    if (text.operation == op)
      SetDescription(std::string(text.description) +
                     std::string(nodePath.Str(), nodePath.Length()));
}

void LV2BulkAnimOperationUndoObject::Perform() {
  nxBase* node = FindNode(nodePath);
  if (node == nullptr || animation.empty()) return;
  nxAnimationManager* manager = nxAnimationManager::Instance();
  // The result tells whether notifications were already suspended. If they were, resuming is left
  // to whoever suspended them, here and at the early return.
  const bool wasSuspended = manager->SuspendStateNotifications();
  for (const auto& [param, components] : animation) {
    // Deleting first also removes keys the operation added at frames that are not in the record.
    node->DeleteParamAnim(param);
    // A parameter that had no keys keeps none; an import gives its value back as well.
    if (components.empty() && operation == kLV2BulkAnimImport) {
      for (const auto& snapshot : snapshots)
        if (snapshot->IsSameParam(nodePath, static_cast<unsigned int>(param), 0))
          snapshot->Restore();
    }
    for (const auto& [c, keys] : components) {
      // Keying and unkeying at once brings the animation object back; the frame equal to the
      // component's number cannot hold a key rebuilt for an earlier component of this one.
      const double scratch = c;
      // Both calls must come before the recorded keys are set. If component 1 has a recorded key
      // at frame 1, removing the scratch key afterwards would take that key away too.
      node->SetParamKey(param, c, scratch);
      node->RemoveParamKey(param, c, scratch);
      // Fetched again for each component, after the scratch key, because the animation object from
      // before was deleted above.
      nxAnimate* anim = node->ParamAnim(param);
      if (anim == nullptr) {
        if (!wasSuspended) manager->ResumeStateNotifications();
        return;
      }
      for (const KeyRecord& key : keys) {
        anim->SetComponentInterpolationMode(c, key.mode);
        nxVector value(key.value, key.value, key.value);
        node->SetParamKeyWithValue(param, c, value, key.frame, 1);
      }
    }
    // One report per parameter, once all its components are rebuilt.
    node->ReportParamAnimChanged(param, nxWhoSystem);
  }
  if (!wasSuspended) manager->ResumeStateNotifications();
  // The frame goes back last, when the keys are in place and the notifications are settled.
  if (operation == kLV2BulkAnimImport)
    if (apProject* project = GetProject())
      project->SetCurrentFrame(static_cast<double>(currentFrame));
}

// Without snapshots, a path of 10 characters and one parameter with 2 keys on one component give
// 88 + 10 + 1 + 4 + 4 + 48 = 155, which is raised to 200. With 5 keys the sum is 227 and stands.
uint64_t LV2BulkAnimOperationUndoObject::GetSize() const {
  uint64_t size = 88 + nodePath.Length() + animation.size();
  for (const auto& [param, components] : animation) {
    size += 4;
    for (const auto& [c, keys] : components) size += 4 + 24 * keys.size();
  }
  size += LV2SumParamValueUndoSizes(snapshots);
  return std::max(kBulkMinimumSize, size);
}

// A null or an object of another type fails the cast and gives false. Keys are compared exactly,
// while the snapshots and the current frame are not compared.
bool LV2BulkAnimOperationUndoObject::IsThisYou(
    const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  const auto* bulk = dynamic_cast<const LV2BulkAnimOperationUndoObject*>(other.get());
  return bulk != nullptr && LV2UndoObject::IsThisYou(other) && bulk->operation == operation &&
         bulk->nodePath == nodePath && bulk->animation == animation;
}

// The copy constructor is defaulted but this assignment lists its fields, so a new field has to be
// added here as well.
LV2BulkAnimOperationUndoObject& LV2BulkAnimOperationUndoObject::operator=(
    const LV2BulkAnimOperationUndoObject& other) {
  LV2UndoObject::operator=(other);
  operation = other.operation;
  nodePath = other.nodePath;
  animation = other.animation;
  currentFrame = other.currentFrame;
  snapshots = other.snapshots;
  return *this;
}

LV2AnimationInterpolationModeUndo::~LV2AnimationInterpolationModeUndo() = default;

void LV2AnimationInterpolationModeUndo::Set(nxBase* node, int param,
                                            const std::vector<int>& components) {
  // Set before the check, so that a call that records nothing still leaves a readable description.
  SetDescription(kModeText);
  if (node == nullptr || param < 0 || components.empty()) return;
  const nxString text = nxString(kModeText) + kIn + node->ParamName(param) + kIn + node->Name();
  SetDescription(std::string(text.Str(), text.Length()));
  nodePath = node->NameAndPath();
  paramIndex = param;
  for (int listed : components) {
    const std::vector<int> each =
        listed == -1 ? std::vector<int>{0, 1, 2} : std::vector<int>{listed};
    // A component listed twice is read once: {-1, 1} records 0, 1 and 2, and the second 1 is
    // skipped.
    for (int c : each)
      if (modes.count(c) == 0) modes[c] = node->GetParamComponentInterpolationMode(param, c);
  }
}

void LV2AnimationInterpolationModeUndo::Perform() {
  nxBase* node = FindNode(nodePath);
  // The index starts at -2, so an object that recorded nothing stops here.
  if (node == nullptr || paramIndex < 0) return;
  for (const auto& [c, mode] : modes) node->SetParamComponentInterpolationMode(paramIndex, c, mode);
  node->ReportParamAnimChanged(paramIndex, nxWhoSystem);
}

// No minimum applies here: a path of 10 characters and 3 modes give 84 + 10 + 24 = 118.
uint64_t LV2AnimationInterpolationModeUndo::GetSize() const {
  return 84 + nodePath.Length() + 8 * modes.size();
}

bool LV2AnimationInterpolationModeUndo::IsThisYou(
    const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  const auto* change = dynamic_cast<const LV2AnimationInterpolationModeUndo*>(other.get());
  return change != nullptr && LV2UndoObject::IsThisYou(other) && change->nodePath == nodePath &&
         change->paramIndex == paramIndex && change->modes == modes;
}

LV2AnimationInterpolationModeUndo& LV2AnimationInterpolationModeUndo::operator=(
    const LV2AnimationInterpolationModeUndo& other) {
  LV2UndoObject::operator=(other);
  nodePath = other.nodePath;
  paramIndex = other.paramIndex;
  modes = other.modes;
  return *this;
}
