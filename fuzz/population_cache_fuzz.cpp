// Fuzzes the population instance cache reader with arbitrary bytes as a cache file; what it
// accepts must have every slot stored, and must write out in both forms and read back alike.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_cache_reader.h"

namespace {

const Populator4Instance* At(const Populator4CacheReader::BlockTable& blocks, int32_t slot) {
  const uint32_t s = static_cast<uint32_t>(slot);
  const auto& block = blocks.at(s / Populator4CacheReader::kBlockSize);
  return block ? &block[s % Populator4CacheReader::kBlockSize] : nullptr;
}

void ReadAndUse(const std::string& path) {
  Populator4CacheReader::BlockTable blocks;
  int32_t count = -1;
  if (!Populator4CacheReader::ReadFile(path.c_str(), blocks, count)) {
    if (count != -1 || !blocks.empty()) std::abort();  // a failed read touches nothing
    return;
  }
  if (count < 0) std::abort();
  for (int32_t s = 0; s < count; ++s)
    if (!At(blocks, s)) std::abort();

  for (const char* extension : {".pop", ".popxml"}) {
    const std::string out = path + extension;
    if (!Populator4::WriteInstanceCache(nxString(out.c_str()), blocks, count)) std::abort();
    Populator4CacheReader::BlockTable back;
    int32_t again = -1;
    if (!Populator4CacheReader::ReadFile(out.c_str(), back, again) || again != count) std::abort();
    // The binary form keeps every record's bytes.
    if (std::strcmp(extension, ".pop") == 0) {
      for (int32_t s = 0; s < count; ++s) {
        unsigned char a[Populator4CacheReader::kRecordSize], b[Populator4CacheReader::kRecordSize];
        Populator4CacheReader::EncodeRecord(*At(blocks, s), a);
        Populator4CacheReader::EncodeRecord(*At(back, s), b);
        if (std::memcmp(a, b, sizeof a) != 0) std::abort();
      }
    }
    std::remove(out.c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadAndUse(lvFuzzInputFile("population_cache", data, size));
  return 0;
}
