// lv_project_resave: opens a project the way the application does and saves it again.
//   lv_project_resave PROJECT SAVED PLUGIN_FOLDER
// The built-in classes and the modules of PLUGIN_FOLDER are registered first, so every node of
// the project is made by its real class. Status 0 when the project was read whole and saved,
// 1 when opening or saving failed, 2 on a usage error.
#include <cstdio>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/project.h"
#include "nxlib/nodes/class_pool.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: lv_project_resave PROJECT SAVED PLUGIN_FOLDER\n");
    return 2;
  }
  apRegisterBuiltInClasses();
  // The module search takes a folder name ending in its separator.
  nxString folder(argv[3]);
  if (folder.Length() > 0 && folder.Str()[folder.Length() - 1] != '/') folder += "/";
  if (nxClasses.LoadPlugins(folder, nxString("*.lvp")) == 0) {
    std::fprintf(stderr, "ERROR: lv_project_resave: no modules in %s\n", argv[3]);
    return 1;
  }
  apProject project;
  project.InitProject(nullptr);
  if (project.OpenFile(nxString(argv[1])) != 1) {
    std::fprintf(stderr, "ERROR: lv_project_resave: cannot open %s\n", argv[1]);
    return 1;
  }
  if (project.SaveFile(nxString(argv[2])) != 1) {
    std::fprintf(stderr, "ERROR: lv_project_resave: cannot save %s\n", argv[2]);
    return 1;
  }
  return 0;
}
