// apCameraProjectView and apDemoProjectView: the "Cameras" pane, whose "Add Camera" button adds
// a camera beside an existing one, and the "Welcome" pane of demo controls.
#pragma once

#include "lvlib/mainwindow/button_project_view.h"
#include "orvane/graphics/rect.h"

namespace Orvane {
class OVControl;
class OVPanelButton;
class OVWindow;
}  // namespace Orvane

class apCameraProjectView : public apButtonProjectView {
 public:
  // The pane at bounds inside container, its button in window (the main window when null); the
  // view must go before it.
  apCameraProjectView(apApplicationWindow* mainWindow, apProject* project,
                      const Orvane::OVRect& bounds, Orvane::OVControl* container,
                      Orvane::OVWindow* window);
  ~apCameraProjectView() override;

  // The button's press: a new camera beside the last camera found, announced to the views.
  void AddCamera(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void AddCamera();

  Orvane::OVPanelButton* GetAddButton() const { return GetButton(0); }
};

class apDemoProjectView : public apButtonProjectView {
 public:
  apDemoProjectView(apApplicationWindow* mainWindow, apProject* project,
                    const Orvane::OVRect& bounds, Orvane::OVControl* container,
                    Orvane::OVWindow* window);
  ~apDemoProjectView() override;
};
