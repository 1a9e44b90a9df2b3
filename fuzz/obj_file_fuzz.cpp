// Fuzzes the OBJ reader: any bytes may arrive as an OBJ file (its MTL libraries are looked up
// beside it and usually missing). The first byte picks flip and the two unit options. Every
// triangle must refer to elements the scene holds, and every material number to a material.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "lvlib/builtinnodes/obj_reader.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string& path = lvFuzzInputFile("obj_file_fuzz", data + 1, size - 1);
  nxScene scene;
  scene.Init();
  OBJMaterialList materials;
  if (!LoadOBJ(scene, path.c_str(), nxMaterial(), data[0] & 1, data[0] & 2, data[0] & 4, materials,
               false))
    std::abort();
  if (scene.NumMaterials() == 0) std::abort();
  for (uint32_t t = 1; t <= scene.NumTris(); ++t) {
    const nxTri& tri = *scene.GetPTri(t);
    for (int k = 0; k < 3; ++k) {
      if (tri.points[k] < 1 || tri.points[k] > scene.NumPts()) std::abort();
      if (tri.texVerts[k] > scene.NumTexVerts() || tri.normals[k] > scene.NumNormals())
        std::abort();
    }
    if (tri.material < 1 || tri.material > scene.NumMaterials()) std::abort();
  }
  return 0;
}
