// The paint-stroke undo object.
#include "lvlib/undo/paint_shader_undo_object.h"

#include <algorithm>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/preview/painted_shader.h"
#include "nxlib/nodes/base.h"

// Ties an undo entry to a painted shader by path and undoes it by removing one stroke and
// restarting the previews. Set stores the path and the action and builds the description; Perform
// acts only for a stroke whose path still leads to a PaintedShader.
LV2PaintShaderUndoObject::~LV2PaintShaderUndoObject() = default;

void LV2PaintShaderUndoObject::Set(nxBase* shader, const int& action) {
  if (!shader) return;
  shaderPath = shader->NameAndPath();
  paintAction = action;
  UpdateDescription();
}

void LV2PaintShaderUndoObject::UpdateDescription() {
  m_description = paintAction == kPaintStroke ? std::string("Paint Stroke in ") + shaderPath.Str()
                                              : std::string("Painted Shader Undo Error");
}

bool LV2PaintShaderUndoObject::IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  auto* that = dynamic_cast<const LV2PaintShaderUndoObject*>(other.get());
  // Both the shader and the action must match, on top of the base test.
  return that && LV2UndoObject::IsThisYou(other) && shaderPath == that->shaderPath &&
         paintAction == that->paintAction;
}

void LV2PaintShaderUndoObject::Perform() {
  if (paintAction != kPaintStroke) return;
  auto* shader = dynamic_cast<PaintedShader*>(FindNode(shaderPath));
  if (!shader) return;
  shader->RemoveLastStroke();
  // Sent after the removal, so previews restart with the stroke already gone.
  LV2SendMessageToCore(nullptr, kRestartPreviewsMessage, nullptr);
}

uint64_t LV2PaintShaderUndoObject::GetSize() const {
  // Paths up to 44 characters stay at the minimum, as 84 + 44 = 128.
  return std::max<uint64_t>(128, 84 + shaderPath.Length());
}

LV2PaintShaderUndoObject& LV2PaintShaderUndoObject::operator=(
    const LV2PaintShaderUndoObject& other) {
  if (this == &other) return *this;
  LV2UndoObject::operator=(other);
  shaderPath = other.shaderPath;
  paintAction = other.paintAction;
  return *this;
}
