// The choice of pane by project-view kind.
#include "lvlib/mainwindow/project_view_factory.h"

#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/atmosphere_project_view.h"
#include "lvlib/mainwindow/camera_project_view.h"
#include "lvlib/mainwindow/lighting_project_view.h"
#include "lvlib/mainwindow/objects_project_view.h"
#include "lvlib/mainwindow/renderer_project_view.h"
#include "lvlib/mainwindow/shaders_project_view.h"
#include "lvlib/mainwindow/terrain_project_view.h"
#include "orvane/controls/control.h"

// Maps a kind number to a newly made pane and hands the pointer to the caller, keeping none
// itself. Some panes take the container and its bounds, the others only the window and project.
// Kinds without a case, such as 0 and 9, fall through to the plain view, whose pane is created
// here as a separate step.
apProjectView* apNewProjectView(apApplicationWindow* window, apProject* project, unsigned kind,
                                Orvane::OVControl* container) {
  Orvane::OVRect bounds;
  // Without a container the bounds stay as OVRect's constructor leaves them.
  if (container) bounds = container->GetBounds();
  apProjectView* view = nullptr;
  switch (kind) {
    case 1:
      view = new apAtmosphereProjectView(window, project, bounds, container, window);
      break;
    case 2:
      view = new apCameraProjectView(window, project, bounds, container, window);
      break;
    case 3:
      view = new apLightingProjectView(window, project, window);
      break;
    case 4:
      view = new apRendererProjectView(window, project, window);
      break;
    case 5:
      view = new apShadersProjectView(window, project, window);
      break;
    case 6:
      view = new apTerrainProjectView(window, project, window);
      break;
    case 7:
      view = new apWaterProjectView(window, project, window);
      break;
    case 8:
      view = new apObjectsProjectView(window, project, window);
      break;
    case 10:
      view = new apDemoProjectView(window, project, bounds, container, window);
      break;
    default:
      view = new apProjectView(window, project);
      // Set here as well as after the switch, so that the plain view has its kind before
      // CreatePane runs.
      view->SetKind(static_cast<int>(kind));
      // With no window the plain view is returned without this step.
      if (window) view->CreatePane(bounds, container, *window);
      break;
  }
  view->SetKind(static_cast<int>(kind));
  return view;
}
