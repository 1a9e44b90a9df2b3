// Parameter-value records.
#include "lvlib/undo/generic_param_value_undo.h"

#include <type_traits>

#include "lvlib/undo/undo_object.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"

namespace {

// Setters that take the force flag get it; string and file setters have none.
template <class T>
void SetRecorded(nxBase& node, int index, const T& value) {
  node.SetParam(index, value, nxWhoSystem, true);
}
template <>
void SetRecorded<nxString>(nxBase& node, int index, const nxString& value) {
  node.SetParam(index, value, nxWhoSystem);
}
template <>
void SetRecorded<nxFile>(nxBase& node, int index, const nxFile& value) {
  node.SetParam(index, value, nxWhoSystem);
}

// Numeric and vector values read with the frame overload, the others with the plain one.
template <class T>
bool ReadCurrent(nxBase& node, int index, T& value) {
  return node.GetParam(index, value, nxWhoSystem, nullptr);
}
template <>
bool ReadCurrent<nxString>(nxBase& node, int index, nxString& value) {
  return node.GetParam(index, value, nxWhoSystem);
}
template <>
bool ReadCurrent<nxPtr>(nxBase& node, int index, nxPtr& value) {
  return node.GetParam(index, value, nxWhoSystem);
}
template <>
bool ReadCurrent<nxFile>(nxBase& node, int index, nxFile& value) {
  return node.GetParam(index, value, nxWhoSystem);
}

// T has to be the parameter's own value type; the switch in CreateFromNode sees to that. The tag
// is 0, because a whole value is recorded, not one changed component.
template <class T>
std::shared_ptr<LV2GenericParamValueUndoBase> RecordCurrent(nxBase& node, unsigned int index) {
  T value{};
  // A failed read drops the value, so no record ever holds a mere default in its place.
  if (!ReadCurrent(node, static_cast<int>(index), value)) return nullptr;
  return std::make_shared<LV2GenericParamValueUndo<T>>(node.NameAndPath(), index, value, 0);
}

}  // namespace

// The value comes from the caller, not from the node, so an old value can be recorded after the
// node has changed. A null node still gives a record, with an empty path, whereas CreateFromNode
// returns null.
template <class T>
std::shared_ptr<LV2GenericParamValueUndoBase> LV2GenericParamValueUndo<T>::Create(
    nxBase* node, unsigned int index, const T& value, const int& tag) {
  return std::make_shared<LV2GenericParamValueUndo<T>>(
      node != nullptr ? node->NameAndPath() : nxString(), index, value, tag);
}

// Create and RecordCurrent both end here, so a file value is detached on either route. The member
// copy is the one changed; the caller's value keeps its owner.
template <class T>
LV2GenericParamValueUndo<T>::LV2GenericParamValueUndo(const nxString& path, unsigned int index,
                                                      const T& value_, int tag)
    : nodePath(path), paramIndex(index), value(value_), componentTag(tag) {
  // A file value copied out of a node must not act as that node's stored link.
  if constexpr (std::is_same_v<T, nxFile>) value.SetOwner(nullptr, -1);
}

template <class T>
void LV2GenericParamValueUndo<T>::Restore() {
  // No node pointer is kept. The path is resolved on each call, so a node rebuilt under the same
  // path gets the value.
  nxBase* node = LV2UndoObject::FindNode(nodePath);
  if (node != nullptr) SetRecorded(*node, static_cast<int>(paramIndex), value);
}

std::shared_ptr<LV2GenericParamValueUndoBase> LV2GenericParamValueUndoBase::CreateFromNode(
    nxBase* node, unsigned int index) {
  if (node == nullptr) return nullptr;
  // The declared type selects T, and T fixes the size counted: a bool is held as unsigned char and
  // counts 17 bytes plus the path.
  switch (node->ParamType(static_cast<int>(index))) {
    case kNxParamInt:
      return RecordCurrent<int>(*node, index);
    case kNxParamDouble:
      return RecordCurrent<double>(*node, index);
    case kNxParamVector:
      return RecordCurrent<nxVector>(*node, index);
    case kNxParamFCol:
      return RecordCurrent<nxManRgb>(*node, index);
    case kNxParamString:
      return RecordCurrent<nxString>(*node, index);
    case kNxParamPtr:
      return RecordCurrent<nxPtr>(*node, index);
    case kNxParamBool:
      return RecordCurrent<unsigned char>(*node, index);
    case kNxParamFile:
      return RecordCurrent<nxFile>(*node, index);
    case kNxParam2Vector:
      return RecordCurrent<nx2Vector>(*node, index);
    case kNxParamFloat:
      return RecordCurrent<float>(*node, index);
    default:  // no parameter there, or a button, tab or layout entry
      return nullptr;
  }
}

// A record listed twice counts twice: 80, null and 80 give 160.
uint64_t LV2SumParamValueUndoSizes(const LV2ParamValueUndoList& records) {
  uint64_t total = 0;
  for (const auto& record : records)
    if (record) total += record->GetSize();
  return total;
}

// The member definitions live in this source file and the header declares these instantiations
// extern, so a type missing here fails to link elsewhere. A new value type also needs its size
// specialization, its extern line and a case in CreateFromNode.
template class LV2GenericParamValueUndo<int>;
template class LV2GenericParamValueUndo<float>;
template class LV2GenericParamValueUndo<double>;
template class LV2GenericParamValueUndo<nxVector>;
template class LV2GenericParamValueUndo<nxManRgb>;
template class LV2GenericParamValueUndo<nxString>;
template class LV2GenericParamValueUndo<nxPtr>;
template class LV2GenericParamValueUndo<unsigned char>;
template class LV2GenericParamValueUndo<nxFile>;
template class LV2GenericParamValueUndo<nx2Vector>;
