// GI cache files: the file header with its magic and environment-light count.
#include "nxlib/voxel/gi_cache_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "nxlib/foundation/atomic_file.h"
#include "nxlib/render/render_gi_settings.h"

namespace {

bool WriteI64(nxAtomicFile& file, int64_t v) {
  unsigned char b[8];
  for (int i = 0; i < 8; ++i)
    b[i] = static_cast<unsigned char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF);
  return file.Write(b, sizeof b);
}

}  // namespace

int nxWriteGICacheFile(nxGICacheVoxelMap& map, const nxString& fileName, nxRenderState& state,
                       bool surfacePoints, bool volumePoints, bool voxels) {
  const char* magic =
      (surfacePoints && volumePoints && !voxels) ? kNxGICacheMagicV2 : kNxGICacheMagicV3;
  nxAtomicFile file;
  if (!file.Open(fileName.Str())) return 0;
  // No environment light chunk is written yet: the count says so.
  if (!file.Write(magic, kNxGICacheMagicLength) || !WriteI64(file, 0)) return 0;
  return file.Commit() ? 1 : 0;
}

bool nxFindGICacheSequence(nxGICacheVoxelMap& map, const nxRenderGISettings& settings,
                           nxRenderState& state, float frame) {
  const nxString name = settings.GI_cache_filename_to_read.FullPath().WithFrameNumber(
      static_cast<long>(std::floor(frame)));
  FILE* f = std::fopen(name.Str(), "rb");
  if (!f) return false;
  char magic[kNxGICacheMagicLength];
  const bool ok = std::fread(magic, 1, sizeof magic, f) == sizeof magic &&
                  (std::memcmp(magic, kNxGICacheMagicV3, sizeof magic) == 0 ||
                   std::memcmp(magic, kNxGICacheMagicV2, sizeof magic) == 0);
  std::fclose(f);
  return ok;
}
