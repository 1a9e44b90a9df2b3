// Undo object of deleting and cutting animation keys in the animation controller.
#include "lvlib/undo/delete_anim_keys_undo_object.h"

#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animation_manager.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"

namespace {

// Gathers keys that are about to be deleted or cut and inserts them again on undo. Set runs once
// for each key while the key still exists, and adds to a map ordered by node path and parameter.
// Perform walks that map, skipping nodes that are gone and parameters without an animation object.
// The cut flag picks the wording, so it has to be set before Set.
struct Words {
  const char* plain;  // before any node is known
  const char* named;  // followed by the node's name
};
const Words kDeleteWords = {"Delete animation keys", "Delete animation key(s) in "};
const Words kCutWords = {"Cut animation keys", "Cut animation key(s) from "};

}  // namespace

LV2DeleteAnimKeysUndoObject::~LV2DeleteAnimKeysUndoObject() = default;

void LV2DeleteAnimKeysUndoObject::Set(nxBase* node, const int& param, const int& keyId) {
  const Words& words = cut ? kCutWords : kDeleteWords;
  SetDescription(words.plain);
  if (node == nullptr) return;
  const nxString text = words.named + node->Name();
  SetDescription(std::string(text.Str(), text.Length()));
  const nxAnimate* anim = node->ParamAnim(param);
  if (anim == nullptr) return;
  // The lookup creates the map entries even if the identifier then matches no key; Perform meets
  // an empty list and inserts nothing.
  std::vector<KeyRecord>& list = keys[node->NameAndPath()][param];
  int c = -1;
  // FindKeyByID also writes the component it found into c, which the record needs for the key and
  // for its mode.
  if (const nxAnimKey* key = anim->FindKeyByID(keyId, c))
    list.push_back({c, key->Frame(), key->Value(), anim->GetComponentInterpolationMode(c)});
}

void LV2DeleteAnimKeysUndoObject::Perform() {
  nxAnimationManager* manager = nxAnimationManager::Instance();
  for (const auto& [path, params] : keys) {
    nxBase* node = FindNode(path);
    if (node == nullptr) continue;
    for (const auto& [param, list] : params) {
      nxAnimate* anim = node->ParamAnim(param);
      if (anim == nullptr) continue;
      anim->SetUseMetaKeys(1);
      manager->SuspendStateNotifications();
      for (const KeyRecord& key : list) {
        nxVector value(key.value, key.value, key.value);
        node->SetParamKeyWithValue(param, key.component, value, key.frame, 1);
        node->SetParamComponentInterpolationMode(param, key.component, key.mode);
      }
      // Resumed unconditionally: the held-back insertions end in one state-changed notice.
      manager->ResumeStateNotifications();
      // Sent once for each parameter, after its whole list is back.
      node->ReportParamAnimChanged(param, nxWhoSystem);
    }
  }
}

bool LV2DeleteAnimKeysUndoObject::IsThisYou(
    const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  return dynamic_cast<const LV2DeleteAnimKeysUndoObject*>(other.get()) != nullptr &&
         LV2UndoObject::IsThisYou(other);
}

LV2DeleteAnimKeysUndoObject& LV2DeleteAnimKeysUndoObject::operator=(
    const LV2DeleteAnimKeysUndoObject& other) {
  LV2UndoObject::operator=(other);
  keys = other.keys;
  cut = other.cut;
  return *this;
}
