// LV2PaintShaderUndoObject: one stroke painted into a painted shader, undone by removing the
// shader's most recent stroke.
#pragma once

#include <cstdint>
#include <memory>

#include "lvlib/undo/undo_object.h"
#include "nxlib/foundation/string.h"

class nxBase;

class LV2PaintShaderUndoObject : public LV2UndoObject {
 public:
  // The one action the painted shader records.
  static constexpr int32_t kPaintStroke = 12;

  LV2PaintShaderUndoObject() = default;
  LV2PaintShaderUndoObject(const LV2PaintShaderUndoObject&) = default;
  ~LV2PaintShaderUndoObject() override;
  using LV2UndoObject::operator=;

  // Null records nothing.
  void Set(nxBase* shader, const int& action);
  void UpdateDescription();

  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  // The entry does not name its stroke: undoing entries newest first removes strokes newest
  // first.
  void Perform() override;
  uint64_t GetSize() const override;
  virtual LV2PaintShaderUndoObject& operator=(const LV2PaintShaderUndoObject& other);

  const nxString& GetShaderPath() const { return shaderPath; }
  int32_t GetPaintAction() const { return paintAction; }

 private:
  nxString shaderPath;
  int32_t paintAction = 0;
};
