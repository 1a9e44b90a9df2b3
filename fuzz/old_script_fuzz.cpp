// Fuzz target: any bytes read as an old camera script into the active camera of a small
// project; whatever it held, the frame range must come out ordered and the camera stay named.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/old_script_import.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "orvane/rect.h"

namespace {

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

struct World {
  World() {
    nxClasses.AddClass(
        "camera", "old_script_fuzz_camera", [] { return static_cast<nxBase*>(new Camera()); },
        [](nxBase* node) { delete node; }, nxString());
    nxClasses.AddClass(
        "render", "old_script_fuzz_renderer", [] { return static_cast<nxBase*>(new Renderer()); },
        [](nxBase* node) { delete node; }, nxString());
    Orvane::OVRect bounds;
    window = new apApplicationWindow(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
    window->Create();
    apProject* project = window->GetProject();
    camera = project->CreateChild("old_script_fuzz_camera");
    camera->SetName("Cam");
    nxBase* renderer = project->CreateChild("old_script_fuzz_renderer");
    renderer->SetParam("camera", nxString("Cam"), nxWhoSystem);
    project->SetActiveRenderNode(renderer);
  }
  apApplicationWindow* window = nullptr;  // lives until the process ends
  nxBase* camera = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  apProject* project = world.window->GetProject();
  const std::string& path = lvFuzzInputFile("old_script", data, size);
  if (apImportOldScript(world.window, project, nxString(path.c_str())) != 1) std::abort();
  if (project->EndFrame() < project->StartFrame()) std::abort();
  if (world.camera->Name() != nxString("Cam")) std::abort();
  // Keys pile up over the run; start each input from an unanimated camera.
  for (int i = 0; i < world.camera->NumParams(); ++i) world.camera->DeleteParamAnim(i);
  return 0;
}
