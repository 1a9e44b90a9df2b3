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
#include "lvlib/mainwindow/old_script_test_nodes.h"
#include "nxlib/nodes/base.h"
#include "orvane/graphics/rect.h"

namespace {

struct World {
  World() {
    oldscripttest::RegisterNodeClasses();
    Orvane::OVRect bounds;
    window = new apApplicationWindow(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
    window->Create();
    apProject* project = window->GetProject();
    camera = project->CreateChild(oldscripttest::kCameraClass);
    camera->SetName("Cam");
    nxBase* renderer = project->CreateChild(oldscripttest::kRendererClass);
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
