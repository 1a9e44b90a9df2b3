// apPushButton: the editor of a push button a node declares among its parameters; it owns no
// control of its own beyond the button it makes in the row's container.
#pragma once

#include <string>

#include "lvlib/paramview/param_widget.h"
#include "ovmessenger/messenger.h"

class nxBase;
class nxGuiPushButton;
namespace Orvane {
class OVControl;
class OVPushButton;
class OVWindow;
}  // namespace Orvane

class apPushButton : public Orvane::OVMessenger, public apParamWidget {
 public:
  static constexpr int kButtonWidth = 120;

  apPushButton(Orvane::OVControl* container, Orvane::OVWindow* window, nxGuiPushButton* button);
  ~apPushButton() override;

  // A click runs the node's button unless a long or modal activity is in progress.
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  void Enable() override;
  void Disable() override;
  void Place(int x, int y, int width, int height);
  Orvane::OVPushButton* GetPushButton() const { return pushButton_; }

 private:
  nxGuiPushButton* button_;           // the node's; not owned
  Orvane::OVPushButton* pushButton_;  // the container's; forgotten when destroyed
  // The node and the button's name, kept apart: the node's notices are matched without
  // reaching into a button that may have gone before this editor.
  nxBase* node_ = nullptr;  // not owned
  std::string name_;
};
