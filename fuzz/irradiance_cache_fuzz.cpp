// Fuzzes the irradiance cache's payload reader with arbitrary bytes, then looks up what it read
// and writes it again.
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
  // The records read are kept and written again: a count and whole records, which read back
  // whole and write the same bytes.
  FILE* out = std::tmpfile();
  if (!out) std::abort();
  if (!cache.WriteToFile(out)) std::abort();
  const long written = std::ftell(out);
  if (written < 8 || (written - 8) % static_cast<long>(sizeof(nxIrradianceSample)) != 0)
    std::abort();
  std::rewind(out);
  nxIrradianceCache again;
  again.Init(nullptr, nxVector(-1e8, -1e8, -1e8), nxVector(2e8, 2e8, 2e8), false, true, 0.33f);
  if (!again.ReadFromFile(out, 1.0f)) std::abort();
  std::fclose(out);
  FILE* second = std::tmpfile();
  if (!second) std::abort();
  if (!again.WriteToFile(second) || std::ftell(second) != written) std::abort();
  std::fclose(second);
  return 0;
}
