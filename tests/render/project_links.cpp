// lv_project_links: opens a project the way the application does and names every node link of
// its nodes whose text names no node.
//   lv_project_links PROJECT PLUGIN_FOLDER
// The built-in classes and the modules of PLUGIN_FOLDER are registered first, so every node of
// the project is made by its real class and declares its own links. Each link that resolves to
// nothing is printed as "NODE: PARAM = "TEXT" names no node". Status 0 when every link with a
// text resolves, 1 when one does not or the project cannot be opened, 2 on a usage error.
#include <cstdio>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/project.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/file.h"

namespace {

// The links of node and of its descendants that name no node; their count.
int Unresolved(nxBase& node) {
  int count = 0;
  for (int i = 0; i < node.NumParams(); ++i) {
    if (node.ParamType(i) != kNxParamFile) continue;
    auto* link = static_cast<nxFile*>(node.ParamPtr(i));
    if (!link || !link->IsNodeLink() || link->LinkString().Length() == 0) continue;
    if (link->CacheLink(false)) continue;
    std::printf("%s: %s = \"%s\" names no node\n", node.NameAndPath().Str(),
                node.ParamName(i).Str(), link->LinkString().Str());
    ++count;
  }
  for (int c = 0; c < node.NumChildren(); ++c)
    if (nxBase* child = node.Child(c)) count += Unresolved(*child);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lv_project_links PROJECT PLUGIN_FOLDER\n");
    return 2;
  }
  apRegisterBuiltInClasses();
  // The module search takes a folder name ending in its separator.
  nxString folder(argv[2]);
  if (folder.Length() > 0 && folder.Str()[folder.Length() - 1] != '/') folder += "/";
  if (nxClasses.LoadPlugins(folder, nxString("*.lvp")) == 0) {
    std::fprintf(stderr, "ERROR: lv_project_links: no modules in %s\n", argv[2]);
    return 1;
  }
  apProject project;
  project.InitProject(nullptr);
  if (project.OpenFile(nxString(argv[1])) != 1) {
    std::fprintf(stderr, "ERROR: lv_project_links: cannot open %s\n", argv[1]);
    return 1;
  }
  return Unresolved(project) == 0 ? 0 : 1;
}
