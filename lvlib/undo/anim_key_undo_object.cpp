// Undo objects of setting and removing one animation key.
#include "lvlib/undo/anim_key_undo_object.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"

namespace {

// Captures the state of an animated parameter before a key is set or removed, and puts it back on
// Perform. Set has to run before the edit, since it reads the node's present keys: it records
// path, parameter, component and frame, the key values found and a parameter snapshot. RecordKey
// can widen a set-key object to more components at the same frame. Perform finds the node again by
// its path and does nothing if it is gone.
const char kSetKeyText[] = "Set animation key";
const char kRemoveKeyText[] = "Remove animation key";
const char kIn[] = " in ";
// The least sizes the history counts for these objects.
constexpr uint64_t kAddMinimumSize = 208;
constexpr uint64_t kRemoveMinimumSize = 248;

// The components a component choice stands for: -1 means each of the parameter's own.
std::vector<int> ComponentsOf(const nxBase& node, unsigned int param, int component) {
  // A single component is returned as it is, without checking that the parameter's type has it.
  if (component != -1) return {component};
  switch (node.ParamType(static_cast<int>(param))) {
    case kNxParamVector:
    case kNxParamFCol:
      return {0, 1, 2};
    case kNxParam2Vector:
      return {0, 1};
    default:
      return {0};
  }
}

// The -2 that Set stores before recording falls outside this range, which is how the remove
// object's Perform recognises that there is nothing to undo.
bool IsComponentChoice(int component) { return component >= -1 && component <= 2; }

// A whole frame as the key lists take it, saturated so a far-off frame cannot overflow.
int KeyFrame(double frame) {
  // The negated test also catches NaN, for which every comparison is false; converting NaN or an
  // out-of-range double to int would be undefined.
  if (!(frame > INT_MIN)) return INT_MIN;
  if (frame >= INT_MAX) return INT_MAX;
  return static_cast<int>(frame);
}

std::string KeyDescription(const char* start, const nxBase& node, unsigned int param) {
  const nxString text =
      nxString(start) + kIn + node.ParamName(static_cast<int>(param)) + kIn + node.Name();
  return std::string(text.Str(), text.Length());
}

}  // namespace

LV2AddAnimKeyUndoObject::LV2AddAnimKeyUndoObject() : nodePath(kLV2UnrecordedNodePath) {}
LV2AddAnimKeyUndoObject::~LV2AddAnimKeyUndoObject() = default;

void LV2AddAnimKeyUndoObject::Set(nxBase* node, const unsigned int& param, const int& c,
                                  const double& at) {
  nodePath = nxString(kLV2UnrecordedNodePath);
  paramIndex = 0;
  component = -2;
  frame = 0.0;
  SetDescription(kSetKeyText);
  if (node == nullptr || !IsComponentChoice(c)) return;
  nxAnimate* anim = node->ParamAnim(static_cast<int>(param));
  if (anim == nullptr) {
    keyExisted = false;
    return;
  }
  // RecordKey ignores the object until this is set, so a parameter without an animation never
  // gathers components.
  recorded = true;
  nodePath = node->NameAndPath();
  paramIndex = param;
  component = c;
  // Rounds to the nearest whole frame, halves upwards: 12.4 gives 12, 12.5 gives 13 and -2.5 gives
  // -2.
  frame = std::floor(at + 0.5);
  SetDescription(KeyDescription(kSetKeyText, *node, param));
  keyExisted = node->IsParamKeyedAtFrame(static_cast<int>(param), c, frame, 1.0);
  // With no earlier key, undoing only has to remove the new one, so neither values nor a snapshot
  // are needed.
  if (!keyExisted) {
    for (int each : ComponentsOf(*node, param, c)) given.insert(each);
    return;
  }
  RecordComponents(*node, *anim, c);
  snapshot = LV2GenericParamValueUndoBase::CreateFromNode(node, param);
}

// Call this before setting the key of component c, because it reads whether a key is already there
// and its value. Parameter and frame stay those of Set.
void LV2AddAnimKeyUndoObject::RecordKey(const int& c) {
  if (!recorded || !IsComponentChoice(c)) return;
  nxBase* node = FindNode(nodePath);
  nxAnimate* anim = node != nullptr ? node->ParamAnim(static_cast<int>(paramIndex)) : nullptr;
  if (anim != nullptr) RecordComponents(*node, *anim, c);
}

void LV2AddAnimKeyUndoObject::RecordComponents(nxBase& node, nxAnimate& anim, int c) {
  for (int each : ComponentsOf(node, paramIndex, c)) {
    component = -1;  // the object now stands for several components
    // Noted before the key test, so a component that had no key is in given but not in values;
    // Perform removes the keys of exactly those.
    given.insert(each);
    if (!node.IsParamKeyedAtFrame(static_cast<int>(paramIndex), each, frame, 1.0)) continue;
    keyExisted = true;
    // The first value recorded is kept, since a later call for the same component could read an
    // already changed key.
    if (values.count(each) == 0) values[each] = anim.GetValue(frame, each);
  }
}

void LV2AddAnimKeyUndoObject::Perform() {
  nxBase* node = FindNode(nodePath);
  if (node == nullptr) return;
  const int param = static_cast<int>(paramIndex);
  if (keyExisted) {
    if (nxAnimate* anim = node->ParamAnim(param)) {
      // Example: component 0 had a key of 5 and component 1 had none. Then values holds 0 with 5
      // and given holds 0 and 1, so 5 is set again on 0 and the key on 1 is removed.
      for (const auto& [c, value] : values) anim->SetKey(value, KeyFrame(frame), c);
      for (int c : given)
        if (values.count(c) == 0) node->RemoveParamKey(param, c, frame, 1);
      node->UpdateParamFromAnim(param, frame);
    }
    if (snapshot) snapshot->Restore();
  } else {
    node->RemoveParamKey(param, component, frame, 1);
    node->UpdateParamFromAnim(param, frame);
  }
  node->ReportParamAnimChanged(param, nxWhoSystem);
}

uint64_t LV2AddAnimKeyUndoObject::GetSize() const {
  // Three values, a path of 20 characters and no snapshot count as kSize + 36 + 54, raised to 208
  // if that is less.
  const uint64_t rest =
      snapshot ? nodePath.Length() + snapshot->GetSize() + 18 : nodePath.Length() + 34;
  return std::max(kAddMinimumSize, kSize + 12 * values.size() + rest);
}

bool LV2AddAnimKeyUndoObject::IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  const auto* add = dynamic_cast<const LV2AddAnimKeyUndoObject*>(other.get());
  // A null or an object of another type fails the cast and compares unequal. The given components
  // and the snapshot take no part in the comparison.
  return add != nullptr && LV2UndoObject::IsThisYou(other) && add->recorded == recorded &&
         add->nodePath == nodePath && add->paramIndex == paramIndex &&
         add->component == component && add->frame == frame && add->keyExisted == keyExisted &&
         add->values == values;
}

LV2AddAnimKeyUndoObject& LV2AddAnimKeyUndoObject::operator=(const LV2AddAnimKeyUndoObject& other) {
  // Fields are copied one by one, so a new field must be added here too or copies would lack it.
  LV2UndoObject::operator=(other);
  recorded = other.recorded;
  nodePath = other.nodePath;
  paramIndex = other.paramIndex;
  component = other.component;
  frame = other.frame;
  keyExisted = other.keyExisted;
  values = other.values;
  snapshot = other.snapshot;
  given = other.given;
  return *this;
}

LV2RemoveAnimKeyUndoObject::LV2RemoveAnimKeyUndoObject() : nodePath(kLV2UnrecordedNodePath) {}
LV2RemoveAnimKeyUndoObject::~LV2RemoveAnimKeyUndoObject() = default;

void LV2RemoveAnimKeyUndoObject::Set(nxBase* node, const unsigned int& param, const int& c,
                                     const double& at) {
  // Reset first, so that an early return below, as when there is no key at the frame, leaves
  // component at -2 and Perform does nothing.
  nodePath = nxString(kLV2UnrecordedNodePath);
  paramIndex = 0;
  component = -2;
  frame = 0.0;
  SetDescription(kRemoveKeyText);
  const int index = static_cast<int>(param);
  if (node == nullptr || !IsComponentChoice(c) || !node->IsParamKeyedAtFrame(index, c, at, 1.0))
    return;
  nxAnimate* anim = node->ParamAnim(index);
  if (anim == nullptr) return;
  nodePath = node->NameAndPath();
  paramIndex = param;
  frame = at;
  component = c;
  SetDescription(KeyDescription(kRemoveKeyText, *node, param));
  // The key lies on the nearest whole frame; read there, not between keys, so undoing puts the
  // key back with its own value.
  const double keyFrame = std::floor(frame + 0.5);
  for (int each : ComponentsOf(*node, param, c)) {
    if (node->IsParamKeyedAtFrame(index, each, frame, 1.0) && values.count(each) == 0)
      values[each] = anim->GetValue(keyFrame, each);
    // Recorded also for components without a key, so modes can have entries that values lacks;
    // Perform looks each map up separately.
    if (modes.count(each) == 0) modes[each] = anim->GetComponentInterpolationMode(each);
  }
  snapshot = LV2GenericParamValueUndoBase::CreateFromNode(node, param);
}

void LV2RemoveAnimKeyUndoObject::Perform() {
  nxBase* node = FindNode(nodePath);
  if (node == nullptr || !IsComponentChoice(component)) return;
  const int param = static_cast<int>(paramIndex);
  if (node->ParamAnim(param) != nullptr) {
    // For -1 all three components are tried whatever the parameter's type. Those Set did not
    // record are in neither map and are passed over, such as component 2 of a two-component
    // parameter.
    const std::vector<int> each =
        component == -1 ? std::vector<int>{0, 1, 2} : std::vector<int>{component};
    for (int c : each) {
      const auto mode = modes.find(c);
      if (mode != modes.end()) node->SetParamComponentInterpolationMode(param, c, mode->second);
      const auto value = values.find(c);
      if (value != values.end()) {
        // The value fills all three slots, so the key carries it whichever component c names.
        nxVector key(value->second, value->second, value->second);
        node->SetParamKeyWithValue(param, c, key, frame, 1);
      }
    }
    node->UpdateParamFromAnim(param, frame);
  }
  // Comes after the update from the animation, which could otherwise overwrite what the snapshot
  // puts back. It also runs when the parameter no longer has an animation.
  if (snapshot) snapshot->Restore();
}

uint64_t LV2RemoveAnimKeyUndoObject::GetSize() const {
  const uint64_t rest =
      snapshot ? nodePath.Length() + snapshot->GetSize() + 16 : nodePath.Length() + 32;
  // Counts 12 for each value and 8 for each mode, and never reports less than 248.
  return std::max(kRemoveMinimumSize, kSize + 12 * values.size() + 8 * modes.size() + rest);
}

bool LV2RemoveAnimKeyUndoObject::IsThisYou(
    const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  // Unlike the set-key object, this one also compares the interpolation modes; the snapshot is
  // again left out.
  const auto* remove = dynamic_cast<const LV2RemoveAnimKeyUndoObject*>(other.get());
  return remove != nullptr && LV2UndoObject::IsThisYou(other) && remove->nodePath == nodePath &&
         remove->paramIndex == paramIndex && remove->component == component &&
         remove->frame == frame && remove->values == values && remove->modes == modes;
}

LV2RemoveAnimKeyUndoObject& LV2RemoveAnimKeyUndoObject::operator=(
    const LV2RemoveAnimKeyUndoObject& other) {
  LV2UndoObject::operator=(other);
  nodePath = other.nodePath;
  paramIndex = other.paramIndex;
  component = other.component;
  frame = other.frame;
  values = other.values;
  modes = other.modes;
  snapshot = other.snapshot;
  return *this;
}
