// The parameter-change history entry.
#include "lvlib/undo/node_param_undo_object.h"

#include "nxlib/nodes/base.h"

namespace {
const char kOf[] = " of ";
}  // namespace

LV2NodeParamUndoObject::~LV2NodeParamUndoObject() = default;

bool LV2NodeParamUndoObject::IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  const auto* change = dynamic_cast<const LV2NodeParamUndoObject*>(other.get());
  // Two changes count as the same entry only if the base comparison agrees, they share at least
  // one parameter and the merge interval has not run out.
  return change != nullptr && LV2UndoObject::IsThisYou(other) && HasCommonParam(change->records) &&
         !MergeIntervalElapsed();
}

void LV2NodeParamUndoObject::Perform() {
  // Newest first, so that the oldest value wins when a parameter was recorded more than once: with
  // 1 and then 2 recorded, 2 is restored and then 1.
  for (auto record = records.rbegin(); record != records.rend(); ++record) (*record)->Restore();
}

uint64_t LV2NodeParamUndoObject::GetSize() const {
  return LV2UndoObject::kSize + LV2SumParamValueUndoSizes(records);
}

LV2NodeParamUndoObject& LV2NodeParamUndoObject::operator=(const LV2NodeParamUndoObject& other) {
  LV2UndoObject::operator=(other);
  records = other.records;
  return *this;
}

// Shared by the AddValue() overloads below; the value's type selects the kind of record. The
// description is refreshed after each addition but names the first record, so later ones do not
// change its parameter.
template <class T>
void LV2NodeParamUndoObject::Append(nxBase* node, unsigned int index, const T& value, int tag) {
  records.push_back(LV2GenericParamValueUndo<T>::Create(node, index, value, tag));
  UpdateDescription();
}

void LV2NodeParamUndoObject::AddValue(nxBase* node, unsigned int index,
                                      const unsigned char& value) {
  // Values other than vectors are recorded with tag 0.
  Append(node, index, value, 0);
}
void LV2NodeParamUndoObject::AddValue(nxBase* node, unsigned int index, const nxString& value) {
  Append(node, index, value, 0);
}
void LV2NodeParamUndoObject::AddValue(nxBase* node, unsigned int index, const double& value) {
  Append(node, index, value, 0);
}
void LV2NodeParamUndoObject::AddValue(nxBase* node, unsigned int index, const nxPtr& value) {
  Append(node, index, value, 0);
}
void LV2NodeParamUndoObject::AddValue(nxBase* node, unsigned int index, const nxFile& value) {
  Append(node, index, value, 0);
}
void LV2NodeParamUndoObject::AddValue(nxBase* node, unsigned int index, const nxManRgb& value) {
  Append(node, index, value, 0);
}
void LV2NodeParamUndoObject::AddValue(nxBase* node, unsigned int index, const int& value) {
  Append(node, index, value, 0);
}
void LV2NodeParamUndoObject::AddValue(nxBase* node, unsigned int index, const nxVector& value,
                                      const int& tag) {
  // The caller's tag is kept in the record and takes part in the comparison in HasCommonParam(),
  // so two changes to one vector parameter with different tags can be told apart.
  Append(node, index, value, tag);
}
void LV2NodeParamUndoObject::AddValue(nxBase* node, unsigned int index, const nx2Vector& value,
                                      const int& tag) {
  Append(node, index, value, tag);
}

void LV2NodeParamUndoObject::UpdateDescription() {
  if (records.empty()) {
    SetDescription(kNoRecordDescription);
    return;
  }
  const auto& first = records.front();
  // The node is looked up by its path each time, since it may be gone by now; a fixed text is used
  // then.
  nxBase* node = FindNode(*first->GetNodePath());
  if (node == nullptr) {
    SetDescription(kNodeGoneDescription);
    return;
  }
  // Reads as the parameter's display name, " of " and the node's name, taken from the first record
  // even when there are several.
  const nxString text =
      node->ParamDisplayName(static_cast<int>(first->GetParamIndex())) + kOf + node->Name();
  SetDescription(text.Str());
}

bool LV2NodeParamUndoObject::HasCommonParam(const LV2ParamValueUndoList& others) const {
  // One matching pair of path, index and tag is enough. Empty entries in the other list are
  // skipped, while this object's own records must not be null. With either list empty the answer
  // is false.
  for (const auto& mine : records)
    for (const auto& other : others)
      if (other && mine->IsSameParam(*other->GetNodePath(), other->GetParamIndex(),
                                     other->GetComponentTag()))
        return true;
  return false;
}
