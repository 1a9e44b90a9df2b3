// apCameraProjectView and apDemoProjectView: the "Cameras" pane, whose "Add Camera" button adds
// a camera beside an existing one, and the "Welcome" pane of demo controls.
#pragma once

#include <memory>

#include "lvlib/projectview/project_view.h"
#include "orvane/rect.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVControl;
class OVPanelButton;
class OVWindow;
}  // namespace Orvane

class apCameraProjectView : public apProjectView, public Orvane::OVMessenger {
 public:
  // The button lives in window (the main window when null); the view must go before it.
  apCameraProjectView(apApplicationWindow* mainWindow, apProject* project,
                      const Orvane::OVRect& bounds, Orvane::OVControl* container,
                      Orvane::OVWindow* window);
  ~apCameraProjectView() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  // The button's press: a new camera beside the last camera found, announced to the views.
  void AddCamera(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void AddCamera();

  Orvane::OVPanelButton* GetAddButton() const { return addButton_.get(); }

 private:
  apApplicationWindow* mainWindow_;
  apProject* project_;
  std::unique_ptr<Orvane::OVPanelButton> addButton_;
};

class apDemoProjectView : public apProjectView {
 public:
  apDemoProjectView(apApplicationWindow* mainWindow, apProject* project,
                    const Orvane::OVRect& bounds, Orvane::OVControl* container,
                    Orvane::OVWindow* window);
  ~apDemoProjectView() override;
};
