// Fuzzes the terrain file reader: any bytes may arrive as a ".lvt" file. A file accepted in the
// header mode must read its heights into a grid of the counts it declared, or be refused; the
// interpolators must stay inside the grid.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "lvlib/builtinnodes/terrain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = lvFuzzInputFile("terrain_file_fuzz", data, size);
  TERRAIN2 t;
  Terrain_Init(&t);
  if (Terrain_OpenFile(&t, t.heights, path.c_str(), 0) == 1) {
    if (t.xPoints < 1 || t.yPoints < 1) std::abort();
    // Huge declared grids are cut down: the allocation is not what is being fuzzed.
    if (static_cast<long>(t.xPoints) * t.yPoints <= (1L << 20)) {
      Terrain_Allocate(&t, t.xPoints, t.yPoints);
      if (Terrain_OpenFile(&t, t.heights, path.c_str(), 1) == 1) {
        double normal[3];
        for (double x : {-3.0, 0.0, 0.5, 1e9})
          for (double y : {-1e9, 0.25, 2.0}) {
            Terrain_InterAlt(&t, x * t.xSize, y * t.ySize);
            Terrain_SmoothInterAlt(&t, x * t.xSize, y * t.ySize, normal);
          }
      }
    }
  }
  delete[] t.heights;
  return 0;
}
