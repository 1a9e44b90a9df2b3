// LV2NodeParamUndoObject: the history entry of a parameter change, holding the values to put
// back in the order they were recorded.
#pragma once

#include <memory>

#include "lvlib/undo/generic_param_value_undo.h"
#include "lvlib/undo/undo_object.h"

class LV2NodeParamUndoObject : public LV2UndoObject {
 public:
  static constexpr const char* kNoRecordDescription = "Parameter undo error";
  static constexpr const char* kNodeGoneDescription = "Parameter change";

  LV2NodeParamUndoObject() = default;
  // The records are shared with the source, not duplicated.
  LV2NodeParamUndoObject(const LV2NodeParamUndoObject& other) = default;
  ~LV2NodeParamUndoObject() override;
  using LV2UndoObject::operator=;

  // The other is a parameter change, the base test holds, the two share a parameter (path,
  // index and component) and this object's interval has not run out. Leaves the time stamp.
  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  // Restores the records last first, so the oldest value of a parameter recorded twice stays.
  void Perform() override;
  uint64_t GetSize() const override;

  virtual LV2NodeParamUndoObject& operator=(const LV2NodeParamUndoObject& other);

  // Appends a record of the value (component tag 0) and describes the object again.
  void AddValue(nxBase* node, unsigned int index, const unsigned char& value);
  void AddValue(nxBase* node, unsigned int index, const nxString& value);
  void AddValue(nxBase* node, unsigned int index, const double& value);
  void AddValue(nxBase* node, unsigned int index, const nxPtr& value);
  void AddValue(nxBase* node, unsigned int index, const nxFile& value);
  void AddValue(nxBase* node, unsigned int index, const nxManRgb& value);
  void AddValue(nxBase* node, unsigned int index, const int& value);
  void AddValue(nxBase* node, unsigned int index, const nxVector& value, const int& tag);
  void AddValue(nxBase* node, unsigned int index, const nx2Vector& value, const int& tag);

  // "<display name> of <node name>" from the first record.
  void UpdateDescription();
  bool HasCommonParam(const LV2ParamValueUndoList& others) const;
  const LV2ParamValueUndoList& GetRecords() const { return records; }

 private:
  template <class T>
  void Append(nxBase* node, unsigned int index, const T& value, int tag);

  LV2ParamValueUndoList records;
};
