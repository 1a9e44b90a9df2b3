// Fuzzes the MTL library reader: any bytes may arrive as an MTL file. The list it leaves must
// answer its names consistently, and the answer must say whether it holds a material.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "lvlib/builtinnodes/obj_material.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = lvFuzzInputFile("mtl_file_fuzz", data, size);
  OBJMaterialList list;
  const bool ok = list.ReadMTL(path.c_str());
  if (ok == list.Empty()) std::abort();
  for (size_t i = 0; i < list.Size(); ++i) {
    const int first = list.IndexOf(list[i].name);
    if (first < 0 || static_cast<size_t>(first) > i) std::abort();
    if (list[i].name.Length() >= 255) std::abort();
  }
  return 0;
}
