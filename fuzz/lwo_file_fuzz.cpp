// Fuzzes the LWO2 reader: any bytes may arrive as an object file. The first byte picks flip.
// Every triangle must refer to points the scene holds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "lvlib/builtinnodes/lwo_reader.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string& path = lvFuzzInputFile("lwo_file_fuzz", data + 1, size - 1);
  nxScene scene;
  scene.Init();
  if (!LoadLWO2(scene, path.c_str(), nxMaterial(), data[0] & 1)) return 0;
  if (scene.NumMaterials() != 1) std::abort();
  for (uint32_t t = 1; t <= scene.NumTris(); ++t) {
    const nxTri& tri = *scene.GetPTri(t);
    for (uint32_t p : tri.points)
      if (p < 1 || p > scene.NumPts()) std::abort();
  }
  return 0;
}
