// Fuzzes the world-file reader: any bytes may sit beside a ".tif" as its ".tfw". A file is
// either read whole (six values) or leaves the record untouched.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "lvlib/builtinnodes/world_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = lvFuzzInputFile("world_file_fuzz", data, size);
  apWorldFile world;
  for (double& v : world.values) v = 12345.0;
  apWorldFile before = world;
  if (!apReadWorldFile(path.c_str(), world) &&
      std::memcmp(world.values, before.values, sizeof world.values) != 0)
    std::abort();
  return 0;
}
