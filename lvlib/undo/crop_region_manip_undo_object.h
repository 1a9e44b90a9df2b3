// LV2CropRegionManipUndoObject: a move or resize of the active render node's crop region in the
// 3D preview, undone by setting the four crop parameters back.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "lvlib/undo/undo_object.h"
#include "nxlib/foundation/string.h"

class nxBase;

class LV2CropRegionManipUndoObject : public LV2UndoObject {
 public:
  enum Kind : int32_t { kNothing = 0, kResized = 1, kMoved = 2 };
  static constexpr uint64_t kMinSize = 416;

  LV2CropRegionManipUndoObject();
  LV2CropRegionManipUndoObject(const LV2CropRegionManipUndoObject& other) = default;
  ~LV2CropRegionManipUndoObject() override;
  using LV2UndoObject::operator=;

  // Records the render node's crop parameters; a null node records nothing (kind 0).
  void Set(nxBase* renderNode, const int& kind);
  void UpdateDescription();

  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  void Perform() override;
  uint64_t GetSize() const override;
  virtual LV2CropRegionManipUndoObject& operator=(const LV2CropRegionManipUndoObject& other);

  const nxString& RenderNodePath() const { return renderNodePath; }
  const std::array<double, 4>& CropValues() const { return cropValues; }
  int32_t GetKind() const { return kind; }

 private:
  nxString renderNodePath;
  std::array<nxString, 4> cropParamNames;
  std::array<double, 4> cropValues{};
  int32_t kind = kNothing;
};
