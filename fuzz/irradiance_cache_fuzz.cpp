// Fuzzes the irradiance cache's payload reader with arbitrary bytes, then looks up and writes
// what it read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_input_file.h"
#include "nxlib/raytrace/irradiance_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = lvFuzzInputFile("irradiance_cache", data, size);
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) std::abort();
  nxIrradianceCache cache;
  cache.Init(nullptr, nxVector(-1e8, -1e8, -1e8), nxVector(2e8, 2e8, 2e8), false, true, 0.33f);
  cache.ReadFromFile(file, 0.5f);
  std::fclose(file);
  float weight = 0.0f;
  cache.Lookup(nxVector(0, 0, 0), nxVector(0, 0, 0), nullptr, false, weight);
  cache.Lookup(nxVector(1, 2, 3), nxVector(0, 0, 0), nullptr, true, weight);
  // Read records never enter the payload.
  FILE* out = std::tmpfile();
  if (!out) std::abort();
  if (!cache.WriteToFile(out) || std::ftell(out) != 8) std::abort();
  std::fclose(out);
  return 0;
}
