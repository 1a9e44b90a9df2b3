// Test helper of the object nodes: a windowed project whose active render node looks through a
// camera, so that new nodes are placed before it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "lvlib/app/project.h"
#include "lvlib/builtinnodes/object_test_util.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/render/view.h"

namespace objtest {

// A camera at position looking along direction; its rotation, from which the view object's
// direction vectors come, is set to match.
class LookingCamera : public nxBase, public apViewObject {
 public:
  LookingCamera() { DeclareTrue(nxString("is_camera")); }
  void LookAlong(const nxVector& along, const nxVector& pitchHeadingBank) {
    direction = along;
    rotation = pitchHeadingBank;
  }
  void SetupView() override {
    view_ = std::make_unique<nxView>();
    view_->position = position;
    view_->viewDirection = direction;
  }
  nxVector position{0, 0, 0};
  nxVector direction{0, 0, 1};
};

// Names the camera it renders through.
class CameraRenderNode : public nxBase {
 public:
  CameraRenderNode() {
    Param(camera, "camera", nxString());
    Param(master, "master", 0);
  }
  nxString camera;
  unsigned char master = 0;
};

// The project with its window; the camera at (1, 2, 3) looks along +x.
struct CameraProject {
  CameraProject() : window(nullptr, 2, 15, bounds, apApplicationWindow::kTitle) {
    project.InitProject(&window);
    camera = MakeNode<LookingCamera>("object_test_looking_camera", &project);
    camera->position = nxVector(1, 2, 3);
    camera->LookAlong(nxVector(1, 0, 0), nxVector(0, 90, 0));  // heading 90: along +x
    auto* render = MakeNode<CameraRenderNode>("object_test_camera_render_node", &project);
    render->SetParam("camera", camera->Name(), nxWhoSystem);
    project.SetMasterRenderNode(render);
  }
  Orvane::OVRect bounds;
  apApplicationWindow window;
  apProject project;
  LookingCamera* camera = nullptr;  // owned by project
};

}  // namespace objtest
