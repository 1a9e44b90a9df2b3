// The camera-switch undo object.
#include "lvlib/undo/preview_switch_cam_undo_object.h"

#include "lvlib/mainwindow/application_window.h"
#include "lvlib/view3d/see_view.h"
#include "orvane/core/message_ids.h"

// Puts a preview pane's camera menu back to a recorded entry when the step is undone. Set and
// assignment fill the three fields and subscribe to the pane's destroyed message; the handler
// empties the fields, so a later Perform returns at once instead of using dead pointers. Both drop
// the subscription to the former pane before taking the next.
LV2PreviewSwitchCamUndoObject::~LV2PreviewSwitchCamUndoObject() = default;

void LV2PreviewSwitchCamUndoObject::ListenToPane() {
  if (seeView)
    ListenTo(seeView, Orvane::kOVControlDestroyedMessage,
             Orvane::OVMessageRouter<LV2PreviewSwitchCamUndoObject>(
                 this, &LV2PreviewSwitchCamUndoObject::HandleSeeViewDestroyed));
}

void LV2PreviewSwitchCamUndoObject::Set(Orvane::OVControl* pane,
                                        apSeeViewSwitchCamButton* newButton, const int& itemId) {
  // The handler does not ask which pane was destroyed, so a subscription left on the old pane
  // would later wipe the new recording.
  if (seeView) StopListeningTo(seeView);
  // Emptied before the arguments are tested, so an incomplete call leaves no earlier recording
  // behind.
  seeView = nullptr;
  button = nullptr;
  menuItemId = 0;
  if (!pane || !newButton) return;
  seeView = pane;
  button = newButton;
  menuItemId = itemId;
  ListenToPane();
  m_description = kDescription;
}

// The button lives inside the pane, so both go with it.
void LV2PreviewSwitchCamUndoObject::HandleSeeViewDestroyed() {
  seeView = nullptr;
  button = nullptr;
  menuItemId = 0;
}

bool LV2PreviewSwitchCamUndoObject::IsThisYou(
    const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  auto* that = dynamic_cast<const LV2PreviewSwitchCamUndoObject*>(other.get());
  if (!that || !LV2UndoObject::IsThisYou(other)) return false;
  return seeView == that->seeView && button == that->button && menuItemId == that->menuItemId;
}

void LV2PreviewSwitchCamUndoObject::Perform() {
  // Id 0 stands for nothing recorded.
  if (!seeView || !button || menuItemId == 0) return;
  // Not announced: the pane would record the switch back as a new one.
  button->SetMenuValueByID(static_cast<uint32_t>(menuItemId), 0);
  if (auto* pane = dynamic_cast<apSeeView*>(seeView)) pane->ApplyCameraMenuChoice();
  if (apApplicationWindow* window = GetApplicationWindow()) window->RefreshNodePreview();
}

LV2PreviewSwitchCamUndoObject& LV2PreviewSwitchCamUndoObject::operator=(
    const LV2PreviewSwitchCamUndoObject& other) {
  if (this == &other) return *this;
  LV2UndoObject::operator=(other);
  if (seeView) StopListeningTo(seeView);
  seeView = other.seeView;
  button = other.button;
  menuItemId = other.menuItemId;
  ListenToPane();
  return *this;
}
