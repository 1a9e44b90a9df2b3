// The push-button editor.
#include "lvlib/paramview/param_push_button.h"

#include "lvlib/app/core.h"
#include "lvlib/prefs/progress_manager.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/gui_push_button.h"
#include "orvane/controls/push_button.h"
#include "orvane/core/message_ids.h"
#include "orvane/windows/window.h"

apPushButton::apPushButton(Orvane::OVControl* container, Orvane::OVWindow* window,
                           nxGuiPushButton* button)
    : button_(button), pushButton_(nullptr) {
  const std::string title = button_ ? button_->Text().Str() : "";
  pushButton_ = new Orvane::OVPushButton(Orvane::OVRect{0, 0, 1, 1}, title, *window, 0);
  apContain(pushButton_, container);
  ListenTo(pushButton_);
  if (button_) {
    node_ = button_->Node();
    name_ = button_->Name().Str();
  }
  if (node_) ListenTo(node_);
}

apPushButton::~apPushButton() = default;

void apPushButton::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  if (pushButton_ && sender == pushButton_) {
    if (id == Orvane::kOVActionMessage) {
      // Busy is a progress run, or a node removal, render start or preview pass under way.
      if (LV2ApplicationBusy() || !button_) return;
      button_->OnClick();
    } else if (id == Orvane::kOVControlDestroyedMessage) {
      pushButton_ = nullptr;
    }
    return;
  }
  int32_t changed = 0;
  bool enable = false;
  int index = 0;
  if (node_ && sender == node_ && apGuiEnableNotice(message, changed, enable) &&
      node_->FindParam(index, name_.c_str()) && changed == index) {
    if (enable)
      Enable();
    else
      Disable();
  }
}

void apPushButton::Enable() {
  apParamWidget::Enable();
  if (pushButton_) pushButton_->Enable();
}

void apPushButton::Disable() {
  apParamWidget::Disable();
  if (pushButton_) pushButton_->Disable();
}

void apPushButton::Place(int x, int y, int width, int height) {
  if (pushButton_) pushButton_->SetBoundsWidthHeight(x, y, width, height);
}
