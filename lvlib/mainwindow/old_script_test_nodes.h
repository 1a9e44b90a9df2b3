// For the old-script tests and fuzz target: a camera with the parameters a script keys and a
// renderer naming it, registered under their own class names.
#pragma once

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"

namespace oldscripttest {

inline constexpr char kCameraClass[] = "old_script_test_camera";
inline constexpr char kRendererClass[] = "old_script_test_renderer";

class Camera : public nxBase {
 public:
  Camera() {
    Param(position, "position", nxVector());
    Param(rotation, "rotation", nxVector());
    Param(perspective, "perspective", static_cast<unsigned char>(0));
    Param(useHorizontal, "use_horizontal_fov", static_cast<unsigned char>(0));
    Param(useVertical, "use_vertical_fov", static_cast<unsigned char>(1));
    Param(horizontalFov, "horizontal_fov", 45.0);
  }
  nxVector position, rotation;
  unsigned char perspective = 0, useHorizontal = 0, useVertical = 1;
  double horizontalFov = 45.0;
};

class Renderer : public nxBase {
 public:
  Renderer() { Param(camera, "camera", nxString()); }
  nxString camera;
};

// Once per process; later calls find the classes registered.
inline void RegisterNodeClasses() {
  int id = 0;
  if (nxClasses.FindClassIdFromClassName(id, kCameraClass)) return;
  nxClasses.AddClass(
      "camera", kCameraClass, [] { return static_cast<nxBase*>(new Camera()); },
      [](nxBase* node) { delete node; }, nxString());
  nxClasses.AddClass(
      "render", kRendererClass, [] { return static_cast<nxBase*>(new Renderer()); },
      [](nxBase* node) { delete node; }, nxString());
}

}  // namespace oldscripttest
