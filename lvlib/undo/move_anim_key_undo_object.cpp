// Undo object of dragging animation keys in the dope sheet and the curve editor.
#include "lvlib/undo/move_anim_key_undo_object.h"

#include <climits>
#include <set>

#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/animation_manager.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"

namespace {

const char kMoveText[] = "Move animation key(s) in ";

// Recorded frames came from keys and are whole; saturated so a far-off frame cannot overflow.
int KeyFrame(double frame) {
  // Written as a negated test so that NaN also lands here; converting NaN or an out-of-range
  // double to int is undefined.
  if (!(frame > INT_MIN)) return INT_MIN;
  if (frame >= INT_MAX) return INT_MAX;
  return static_cast<int>(frame);
}

}  // namespace

LV2MoveAnimKeyUndoObject::~LV2MoveAnimKeyUndoObject() = default;

// Appends the component's present keys, so a second call for the same component would list them
// twice. A null node, a component outside 0 to 2 or a parameter without animation records nothing.
void LV2MoveAnimKeyUndoObject::Set(nxBase* node, const int& param, const int& component) {
  if (node == nullptr || component < 0 || component > 2) return;
  const nxAnimate* anim = node->ParamAnim(param);
  if (anim == nullptr) return;
  std::vector<KeyRecord>& list = keys[node->NameAndPath()][param];
  for (const nxAnimKey* key = anim->FirstKey(component); key != nullptr; key = key->Next())
    list.push_back({component, key->Frame(), key->Value()});
  // Ends with the name of the node recorded last, and IsThisYou tells operations apart by this
  // text.
  const nxString text = kMoveText + node->Name();
  SetDescription(std::string(text.Str(), text.Length()));
}

void LV2MoveAnimKeyUndoObject::Perform() {
  nxAnimationManager* manager = nxAnimationManager::Instance();
  for (const auto& [path, params] : keys) {
    nxBase* node = FindNode(path);
    if (node == nullptr) continue;
    for (const auto& [param, list] : params) {
      nxAnimate* anim = node->ParamAnim(param);
      if (anim == nullptr) continue;
      anim->SetUseMetaKeys(1);
      // Only components with recorded keys are cleared; the others keep theirs. Clearing comes
      // before the insertion, or the dragged keys would remain beside the restored ones.
      std::set<int> components;
      for (const KeyRecord& key : list) components.insert(key.component);
      for (int c : components) anim->RemoveAllKeysForComponent(c);
      manager->SuspendStateNotifications();
      for (const KeyRecord& key : list) {
        // A key that could not be made is not announced, as there is no ID to report.
        if (nxAnimKey* made = anim->SetKey(key.value, KeyFrame(key.frame), key.component))
          manager->KeyInserted(node, param, key.component, made->GetID());
      }
      // Resumed unconditionally: the held-back insertions end in one state-changed notice.
      manager->ResumeStateNotifications();
      node->ReportParamAnimChanged(param, nxWhoSystem);
    }
  }
}

// The type test comes on top of the base comparison because another kind of undo object can carry
// the same description.
bool LV2MoveAnimKeyUndoObject::IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  return dynamic_cast<const LV2MoveAnimKeyUndoObject*>(other.get()) != nullptr &&
         LV2UndoObject::IsThisYou(other);
}

LV2MoveAnimKeyUndoObject& LV2MoveAnimKeyUndoObject::operator=(
    const LV2MoveAnimKeyUndoObject& other) {
  LV2UndoObject::operator=(other);
  keys = other.keys;
  return *this;
}
