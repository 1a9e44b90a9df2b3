// LV2PreviewSwitchCamUndoObject: the camera menu entry a preview pane showed before the user
// chose another.
#pragma once

#include <memory>

#include "lvlib/undo/undo_object.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVControl;
}
class apSeeViewSwitchCamButton;

class LV2PreviewSwitchCamUndoObject : public LV2UndoObject, public Orvane::OVMessenger {
 public:
  static constexpr const char* kDescription = "Switch camera";
  static constexpr uint64_t kSize = 216;

  LV2PreviewSwitchCamUndoObject() = default;
  // A copy would hold pointers without hearing of their destruction; assignment listens.
  LV2PreviewSwitchCamUndoObject(const LV2PreviewSwitchCamUndoObject&) = delete;
  ~LV2PreviewSwitchCamUndoObject() override;
  using LV2UndoObject::operator=;

  // Records nothing unless both the pane and its button are given.
  void Set(Orvane::OVControl* pane, apSeeViewSwitchCamButton* button, const int& itemId);
  void HandleSeeViewDestroyed();

  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  void Perform() override;
  uint64_t GetSize() const override { return kSize; }
  virtual LV2PreviewSwitchCamUndoObject& operator=(const LV2PreviewSwitchCamUndoObject& other);

  Orvane::OVControl* GetSeeView() const { return seeView; }
  apSeeViewSwitchCamButton* GetButton() const { return button; }
  int GetMenuItemId() const { return menuItemId; }

 private:
  void ListenToPane();

  Orvane::OVControl* seeView = nullptr;        // not owned
  apSeeViewSwitchCamButton* button = nullptr;  // not owned
  int menuItemId = 0;
};
