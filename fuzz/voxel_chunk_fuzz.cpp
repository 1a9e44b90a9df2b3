// Fuzzes the voxel caches' chunk reader with arbitrary bytes as a file, then checks the counts,
// looks up and writes what it read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_input_file.h"
#include "nxlib/voxel/voxel_box_projector.h"
#include "nxlib/voxel/voxel_buffer.h"

namespace {

// Reads the bytes as a chunk file into a new cache and then works on whatever the read left there.
// The entry point runs it once per colour type on the same file, so both instantiations meet the
// same input. A failed setup or write aborts, while a read that leaves no storage just ends the
// run.
template <typename T>
void ReadAndUse(const std::string& path, bool accumulate, const nxVoxelProjector& projector) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) std::abort();
  nxVoxelCache<T> cache;
  if (!cache.InitVoxelBuffer(&projector, 2, 2, 2, 4, "fuzz")) std::abort();
  cache.ReadBuffersFromFile(file, INT64_MAX, accumulate, 0.5f);
  std::fclose(file);
  if (!cache.HasStorage()) return;
  // Reading never leaves a count above the required samples.
  for (int k = 0; k < cache.counts[2]; ++k)
    for (int j = 0; j < cache.counts[1]; ++j)
      for (int i = 0; i < cache.counts[0]; ++i)
        if (cache.SampleCount(i, j, k) > cache.requiredSamples) std::abort();
  T result;
  // The negative third coordinate makes the lookups cope with a point below zero.
  const nxVector p(cache.countsD[0] * 0.5, cache.countsD[1] * 0.3, -0.25);
  cache.CanUseFinalLookupLinear(p, result, 1);
  cache.CanUseFinalLookupLinearWithBleed(p, result, 2);
  cache.CanUseFinalLookupSmooth(p, result);
  cache.LookupLinearWithBleed(p, 1, nullptr, nullptr, nullptr, nullptr, nullptr);
  FILE* out = std::tmpfile();
  if (!out) std::abort();
  if (!cache.WriteBuffersToFile(out)) std::abort();
  std::fclose(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = lvFuzzInputFile("voxel_chunk", data, size);
  nxVoxelBoxProjector projector;
  projector.Init(nxBoundingBox(nxVector(0, 0, 0), nxVector(1, 1, 1)));
  // The low bit of the last byte picks the mode: 0x03 accumulates, 0x02 does not. The size test
  // comes first because empty input has no last byte.
  const bool accumulate = size > 0 && (data[size - 1] & 1) != 0;
  ReadAndUse<nxFCol>(path, accumulate, projector);
  ReadAndUse<nxF4Col>(path, accumulate, projector);
  return 0;
}
