// LV2PreviewClipPlaneUndoObject: a preview canvas's near clipping distance before a change.
#pragma once

#include <memory>

#include "lvlib/undo/undo_object.h"
#include "ovmessenger/messenger.h"

class apSeeViewGLWidget;

class LV2PreviewClipPlaneUndoObject : public LV2UndoObject, public Orvane::OVMessenger {
 public:
  static constexpr const char* kDescription = "3D Preview near clip distance";
  static constexpr unsigned int kMergeInterval = 250;  // ms
  static constexpr uint64_t kSize = 208;

  LV2PreviewClipPlaneUndoObject() = default;
  // A copy would hold pointers without hearing of their destruction; assignment listens.
  LV2PreviewClipPlaneUndoObject(const LV2PreviewClipPlaneUndoObject&) = delete;
  ~LV2PreviewClipPlaneUndoObject() override;
  using LV2UndoObject::operator=;

  // Needs a canvas.
  void Set(apSeeViewGLWidget* canvas);
  void HandleCanvasDestroyed() { canvas = nullptr; }

  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  void Perform() override;
  uint64_t GetSize() const override { return kSize; }
  virtual LV2PreviewClipPlaneUndoObject& operator=(const LV2PreviewClipPlaneUndoObject& other);

  apSeeViewGLWidget* GetCanvas() const { return canvas; }
  float GetNearClip() const { return nearClip; }

 private:
  void ListenToCanvas();

  apSeeViewGLWidget* canvas = nullptr;  // not owned
  float nearClip = 0.0f;
};
