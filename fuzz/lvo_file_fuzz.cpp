// Fuzzes the own object format's reader: any bytes may arrive as an .lvo file. The first byte
// picks flip. An "lvo_reader" of the built corenodes module (fuzz/ and bin/plugins/) reads the
// file as a user's first creation does: its node chunks, then its geometry. Every triangle must
// refer to points the scene holds. Run with -close_fd_mask=3 to keep the reports quiet.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "lvlib/builtinnodes/object_reader.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/scene/scene.h"
#include "tests/module_path.h"

namespace {
bool Readable(nxString& name) { return access(name.Str(), R_OK) == 0; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (nxClasses.LoadPlugin(lvBuiltModulePath("corenodes.lvp").c_str(), "") != 1) std::abort();
  nxCallBackLoadUserResource = Readable;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string& path = lvFuzzInputFile("lvo_file_fuzz", data + 1, size - 1);
  // The root owns the reader and whatever its node chunks create.
  nxBase root;
  auto* reader =
      dynamic_cast<apObjectReader*>(nxCreateObjectLean(nxString("lvo_reader"), &root, 1));
  if (!reader) std::abort();
  const unsigned char flip = data[0] & 1;
  reader->SetParam("flip_normals", flip, nullptr, false);
  reader->SetParam("filename", nxString(path.c_str()), nullptr);
  reader->OnFirstCreate();
  if (const auto& scene = reader->LoadedScene()) {
    for (uint32_t t = 1; t <= scene->NumTris(); ++t)
      for (uint32_t p : scene->GetPTri(t)->points)
        if (p < 1 || p > scene->NumPts()) std::abort();
  }
  return 0;
}
