// Fuzzes the scene makers' motion-file import: any bytes may arrive as a chan file. An import
// either succeeds or stops at a bad line; keys always lie at whole frames.
// Reports go to the standard streams; run with -close_fd_mask=3 to keep them quiet.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "lvlib/builtinnodes/null_node.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = lvFuzzInputFile("scene_maker_motion_fuzz", data, size);

  int id = -1;
  if (!nxClasses.FindClassIdFromClassName(id, nxString("null")))
    nxClasses.AddClass(nxString(), nxString("null"), apCreateNullNode, apDestroyNullNode,
                       nxString());
  nxBase root;
  auto* node = static_cast<apNullNode*>(nxClasses.CreateObjectLean(nxString("null"), &root, 1));
  node->SetParam("import_motion_filename", nxString(path.c_str()), nxWhoSystem);
  node->ImportMotionFile();
  int index = -1;
  node->FindParam(index, "position");
  if (const nxAnimate* anim = node->ParamAnim(index)) {
    for (int c = 0; c < 3; ++c) {
      for (const nxAnimKey* k = anim->FirstKey(c); k; k = k->Next()) {
        const double f = k->Frame();
        if (f == f && f != static_cast<double>(static_cast<long long>(f)) && f < 9e18 && f > -9e18)
          std::abort();
      }
    }
  }
  return 0;
}
