// Fuzzes clip-file insertion: any bytes are read as a clip's non-node section and inserted
// after a node of a small project; a clip that cannot be read must leave every existing node
// with its name and its links, and an inserted one is taken away again for the next input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_input_file.h"
#include "lvlib/app/project.h"
#include "lvlib/app/recently_opened_files_manager.h"
#include "lvlib/library/library_item_info.h"
#include "lvlib/mainwindow/clip_non_node_reader.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_link.h"

namespace {

class ClipNode : public nxBase {
 public:
  ClipNode() {
    Param(input, "input_node", nxString());
    Param(other, "other", nxString());
  }
  nxNodeLink input;
  nxNodeLink other;
};

nxBase* CreateNode() { return new ClipNode(); }
void DestroyNode(nxBase* node) { delete node; }

// "Up" feeds "Down"; both stay for the whole run.
apProject& Project() {
  static apProject* project = [] {
    nxClasses.AddClass("object", "clip_fuzz_node", &CreateNode, &DestroyNode, nxString());
    // The recent-clips list would be written to the preferences at every input.
    LV2RecentlyOpenedFilesManager::Instance()->SetSuppressClips(true);
    auto* made = new apProject();  // lives for the whole run
    made->InitProject(nullptr);
    nxBase* up = made->CreateChild("clip_fuzz_node");
    up->SetParam("name", nxString("Up"), nxWhoUser);
    nxBase* down = made->CreateChild("clip_fuzz_node");
    down->SetParam("name", nxString("Down"), nxWhoUser);
    down->SetParam("input_node", nxString("Up"), nxWhoUser);
    return made;
  }();
  return *project;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  apProject& project = Project();
  const std::string& path = lvFuzzInputFile("clip_file", data, size);
  apClipLibraryItemInfo item;
  apClipNonNodeReader().Read(nxString(path.c_str()), item);
  nxBase* up = project.Child(0);
  nxBase* down = project.Child(1);
  const int read = project.InsertClipFile(&project, nxString(path.c_str()), 1, up, nullptr, -1);
  if (project.Child(0) != up || project.Child(1) != down || up->Name() != nxString("Up") ||
      down->Name() != nxString("Down"))
    std::abort();
  if (!read) {
    if (project.NumChildren() != 2 || down->LinkedNode(nxString("input_node")) != up) std::abort();
    return 0;
  }
  while (project.NumChildren() > 2) project.DestroyChild(project.NumChildren() - 1, true);
  down->SetParam("input_node", nxString("Up"), nxWhoUser);
  return 0;
}
