// lv_project_resave: opens a project the way the application does, makes the edits given after
// the folder as a user would, and saves it.
//   lv_project_resave PROJECT SAVED PLUGIN_FOLDER [EDIT]...
//   EDIT: --new CLASS PARENT NAME   a node of CLASS under PARENT, created as a user creates one
//                                   (with its first-creation defaults), then named NAME
//         --set NODE PARAM VALUE    a parameter set from its text as a user edit
//         --delete NODE             the node and its children removed
// NODE and PARENT are paths from the project, "/" the project itself. The built-in classes and
// the modules of PLUGIN_FOLDER are registered first, so every node of the project is made by its
// real class. Status 0 when the project was read whole, edited and saved, 1 when opening, an
// edit or saving failed, 2 on a usage error.
#include <cstdio>
#include <cstring>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/project.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"

namespace {

nxBase* Find(apProject& project, const char* path) {
  if (std::strcmp(path, "/") == 0) return &project;
  return project.NodeByPath(nxString(path));
}

// The words an edit takes after its own, or -1 for no edit.
int EditArguments(const char* word) {
  if (std::strcmp(word, "--new") == 0 || std::strcmp(word, "--set") == 0) return 3;
  if (std::strcmp(word, "--delete") == 0) return 1;
  return -1;
}

// One edit; false after a message when it cannot be made.
bool Edit(apProject& project, char** edit) {
  const bool create = std::strcmp(edit[0], "--new") == 0;
  const char* path = create ? edit[2] : edit[1];
  nxBase* node = Find(project, path);
  if (!node || (node == &project && !create)) {
    std::fprintf(stderr, "ERROR: lv_project_resave: no node %s\n", path);
    return false;
  }
  if (std::strcmp(edit[0], "--delete") == 0) {
    nxBase* parent = node->Parent();
    if (!parent || !parent->DestroyChild(node->Name(), true)) {
      std::fprintf(stderr, "ERROR: lv_project_resave: cannot delete %s\n", path);
      return false;
    }
    return true;
  }
  if (create) {
    nxBase* made = nxCreateObject(nxString(edit[1]), node, 1);
    if (!made) {
      std::fprintf(stderr, "ERROR: lv_project_resave: cannot create a %s\n", edit[1]);
      return false;
    }
    made->SetName(nxString(edit[3]));
    return true;
  }
  if (!node->SetParamFromString(edit[2], nxString(edit[3]), nxWhoUser)) {
    std::fprintf(stderr, "ERROR: lv_project_resave: cannot set %s of %s\n", edit[2], path);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool usage = argc < 4;
  for (int i = 4; !usage && i < argc; i += 1 + EditArguments(argv[i]))
    usage = EditArguments(argv[i]) < 0 || i + EditArguments(argv[i]) >= argc;
  if (usage) {
    std::fprintf(stderr,
                 "usage: lv_project_resave PROJECT SAVED PLUGIN_FOLDER [--new CLASS PARENT NAME"
                 " | --set NODE PARAM VALUE | --delete NODE]...\n");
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
  for (int i = 4; i < argc; i += 1 + EditArguments(argv[i])) {
    if (!Edit(project, argv + i)) return 1;
  }
  if (project.SaveFile(nxString(argv[2])) != 1) {
    std::fprintf(stderr, "ERROR: lv_project_resave: cannot save %s\n", argv[2]);
    return 1;
  }
  return 0;
}
