// Records of one parameter's value on one node, named by path and index, that put the value
// back; held through shared pointers and never changed once made.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/param_type.h"

class nxBase;

class LV2GenericParamValueUndoBase {
 public:
  virtual ~LV2GenericParamValueUndoBase() = default;
  virtual uint64_t GetSize() const = 0;
  virtual bool IsSameParam(const nxString& path, const unsigned int& index,
                           const int& tag) const = 0;
  // Sets the recorded value as the system, forced where the setter allows it, so the node's
  // change handlers run even when it holds the value already. Nothing when the node is gone.
  virtual void Restore() = 0;
  virtual const nxString* GetNodePath() const = 0;
  virtual unsigned int GetParamIndex() const = 0;
  virtual int GetComponentTag() const = 0;

  // A record of the parameter's current value; empty for a null node, an index holding no
  // value parameter, or a value that cannot be read.
  static std::shared_ptr<LV2GenericParamValueUndoBase> CreateFromNode(nxBase* node,
                                                                      unsigned int index);
};

using LV2ParamValueUndoList = std::vector<std::shared_ptr<LV2GenericParamValueUndoBase>>;

// The sum of the records' sizes, null entries skipped.
uint64_t LV2SumParamValueUndoSizes(const LV2ParamValueUndoList& records);

// The bytes a record of T counts beyond its node path's length.
template <class T>
struct LV2ParamValueUndoSize;
template <>
struct LV2ParamValueUndoSize<int> {
  static constexpr uint64_t kBytes = 20;
};
template <>
struct LV2ParamValueUndoSize<float> {
  static constexpr uint64_t kBytes = 20;
};
template <>
struct LV2ParamValueUndoSize<double> {
  static constexpr uint64_t kBytes = 24;
};
template <>
struct LV2ParamValueUndoSize<nxVector> {
  static constexpr uint64_t kBytes = 40;
};
template <>
struct LV2ParamValueUndoSize<nxManRgb> {
  static constexpr uint64_t kBytes = 36;
};
// The string's own length is not counted.
template <>
struct LV2ParamValueUndoSize<nxString> {
  static constexpr uint64_t kBytes = 80;
};
template <>
struct LV2ParamValueUndoSize<nxPtr> {
  static constexpr uint64_t kBytes = 24;
};
template <>
struct LV2ParamValueUndoSize<unsigned char> {
  static constexpr uint64_t kBytes = 17;
};
template <>
struct LV2ParamValueUndoSize<nxFile> {
  static constexpr uint64_t kBytes = 32;
};
template <>
struct LV2ParamValueUndoSize<nx2Vector> {
  static constexpr uint64_t kBytes = 32;
};

template <class T>
class LV2GenericParamValueUndo : public LV2GenericParamValueUndoBase {
 public:
  // The node's path (empty for a null node), the index, a copy of the value and the tag: for a
  // vector, the one component that changed (1 x, 2 y, 3 z) or 0 when several did.
  static std::shared_ptr<LV2GenericParamValueUndoBase> Create(nxBase* node, unsigned int index,
                                                              const T& value, const int& tag);

  LV2GenericParamValueUndo(const nxString& path, unsigned int index, const T& value, int tag);

  uint64_t GetSize() const override { return nodePath.Length() + LV2ParamValueUndoSize<T>::kBytes; }
  bool IsSameParam(const nxString& path, const unsigned int& index, const int& tag) const override {
    return nodePath == path && paramIndex == index && componentTag == tag;
  }
  void Restore() override;
  const nxString* GetNodePath() const override { return &nodePath; }
  unsigned int GetParamIndex() const override { return paramIndex; }
  int GetComponentTag() const override { return componentTag; }
  const T& GetValue() const { return value; }

 private:
  nxString nodePath;
  unsigned int paramIndex;
  T value;
  int componentTag;
};

extern template class LV2GenericParamValueUndo<int>;
extern template class LV2GenericParamValueUndo<float>;
extern template class LV2GenericParamValueUndo<double>;
extern template class LV2GenericParamValueUndo<nxVector>;
extern template class LV2GenericParamValueUndo<nxManRgb>;
extern template class LV2GenericParamValueUndo<nxString>;
extern template class LV2GenericParamValueUndo<nxPtr>;
extern template class LV2GenericParamValueUndo<unsigned char>;
extern template class LV2GenericParamValueUndo<nxFile>;
extern template class LV2GenericParamValueUndo<nx2Vector>;
