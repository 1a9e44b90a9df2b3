// The choice of pane by project-view kind.
#include "lvlib/mainwindow/project_view_factory.h"

#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/atmosphere_project_view.h"
#include "lvlib/mainwindow/camera_project_view.h"
#include "orvane/control.h"

apProjectView* apNewProjectView(apApplicationWindow* window, apProject* project, unsigned kind,
                                Orvane::OVControl* container) {
  Orvane::OVRect bounds;
  if (container) bounds = container->GetBounds();
  apProjectView* view = nullptr;
  switch (kind) {
    case 1:
      view = new apAtmosphereProjectView(window, project, bounds, container, window);
      break;
    case 2:
      view = new apCameraProjectView(window, project, bounds, container, window);
      break;
    case 10:
      view = new apDemoProjectView(window, project, bounds, container, window);
      break;
    default:
      view = new apProjectView(window, project);
      break;
  }
  view->SetKind(static_cast<int>(kind));
  return view;
}
