// GI cache files: the writer of a render's irradiance caches and environment-light trees after
// its pre pass, and the reader of the frame's file when its final pass starts.
#include "nxlib/voxel/gi_cache_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "nxlib/foundation/atomic_file.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/irradiance_cache.h"
#include "nxlib/raytrace/light.h"
#include "nxlib/raytrace/light_tree.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_setup.h"
#include "nxlib/scene/scene.h"

namespace {

// The environment-light count of the file read last with success.
int64_t gLastGICacheLightCount = 0;
// "LITE" chunks of the current file matched to scene lights.
int gMatchedGICacheLights = 0;

// The numbers are little-endian, as the machine's.
template <class T>
bool Put(FILE* f, const T& v) {
  return std::fwrite(&v, sizeof v, 1, f) == 1;
}
template <class T>
bool Get(FILE* f, T& v) {
  return std::fread(&v, sizeof v, 1, f) == 1;
}
bool PutColour(FILE* f, const nxFCol& c) { return Put(f, c.r) && Put(f, c.g) && Put(f, c.b); }
bool PutVector(FILE* f, const nxVector& v) { return Put(f, v.x) && Put(f, v.y) && Put(f, v.z); }
bool GetColour(FILE* f, nxFCol& c) { return Get(f, c.r) && Get(f, c.g) && Get(f, c.b); }
bool GetVector(FILE* f, nxVector& v) { return Get(f, v.x) && Get(f, v.y) && Get(f, v.z); }

bool IsEnviro(const nxRenderThreadContext& c, int j) { return c.lightStates[j].IsEnviroLight(); }

// An irradiance block that has nowhere to go: its count, then its records skipped.
bool SkipBlock(FILE* f) {
  uint64_t n = 0;
  if (!Get(f, n)) return false;
  return std::fseek(f, static_cast<long>(n * sizeof(nxIrradianceSample)), SEEK_CUR) == 0;
}

bool Near(double a, double b, double tolerance) {
  return std::fabs(a - b) <= std::fabs(a) * tolerance;
}

}  // namespace

int nxWriteGICacheFile(nxGICacheVoxelMap& map, const nxString& fileName, nxRenderState& state,
                       bool surfacePoints, bool volumePoints, bool voxels) {
  nxOutMsg("Atttempting to write GI cache file: " + fileName);
  // Through a temporary file: a failed write leaves the file that was there.
  nxAtomicFile file;
  if (!file.Open(fileName.Str())) {
    nxError("Unable to write to file: " + fileName);
    return 0;
  }
  FILE* f = file.Stream();
  nxString error = "Error writing to file: " + fileName;
  const char* magic =
      (surfacePoints && volumePoints && !voxels) ? kNxGICacheMagicV2 : kNxGICacheMagicV3;
  const nxRenderThreadContext& c = *state.context;
  int64_t count = 0;
  if (surfacePoints)
    for (int j = 0; j < c.numLights && c.lightStates; ++j) count += IsEnviro(c, j) ? 1 : 0;
  bool ok =
      std::fwrite(magic, 1, kNxGICacheMagicLength, f) == kNxGICacheMagicLength && Put(f, count);
  if (ok && volumePoints && state.giCaches) {
    ok = std::fwrite("AFOR", 1, 4, f) == 4 && state.giCaches->AforCache(state)->WriteToFile(f);
    if (ok) {
      error = "Error writing GI cache (in AREM block)";
      ok = std::fwrite("AREM", 1, 4, f) == 4 && state.giCaches->AremCache(state)->WriteToFile(f);
    }
  }
  if (ok && surfacePoints)
    for (int j = 0; ok && j < c.numLights && c.lightStates; ++j) {
      if (!IsEnviro(c, j)) continue;
      error = "Error writing GI cache (in LITE block)";
      const nxLight& light = *c.lightStates[j].Light();
      const nxLightTree* tree = c.lightStates[j].LightTree();
      const uint32_t gi = light.enviroGIMode ? 1 : 0;
      ok = std::fwrite("LITE", 1, 4, f) == 4 && PutColour(f, light.surfaceColour) &&
           PutColour(f, light.atmosphereColour) && PutVector(f, light.direction) && Put(f, gi) &&
           (tree && tree->Cache() ? tree->WriteToFile(f) : Put(f, uint64_t{0}));
    }
  if (ok) ok = file.Commit();
  if (!ok) {
    nxError(error);
    return 0;
  }
  nxOutMsg("Successfully wrote GI cache file: " + fileName);
  return 1;
}

bool nxReadGICacheFile(const nxString& path, float weight, nxRenderState& state) {
  nxOutMsg("Atttempting to read GI cache file: " + path);
  nxString w;
  w.SetDouble(weight, "%.6g");
  nxOutMsg("with weight " + w);
  gMatchedGICacheLights = 0;
  FILE* f = std::fopen(path.Str(), "rb");
  if (!f) {
    nxError("Unable to open file: " + path);
    return false;
  }
  char magic[kNxGICacheMagicLength];
  size_t got = 0;
  while (got < sizeof magic) {
    const int ch = std::fgetc(f);
    if (ch == EOF) break;
    magic[got++] = static_cast<char>(ch);
    if (ch == '\n') break;
  }
  if (got == 0 ||
      (got == sizeof magic && std::memcmp(magic, kNxGICacheMagicV3, got) != 0 &&
       std::memcmp(magic, kNxGICacheMagicV2, got) != 0) ||
      (got > 0 && got < sizeof magic)) {
    std::fclose(f);
    nxError((got == 0 ? "File is not a GI cache file: "
                      : "File is not a GI cache file, or version is incorrect: ") +
            path);
    return false;
  }
  int64_t count = 0;
  if (!Get(f, count)) count = 0;
  const nxRender* render = state.context ? state.context->render : nullptr;
  nxScene* scene = render ? render->Scene() : nullptr;
  if (!scene || !state.giCaches) {
    std::fclose(f);
    nxError(
        "Unable to import GI cache file because there is a problem with the scene. Please report "
        "this error to Brightfold Software.");
    return false;
  }
  char tag[4];
  while (std::fread(tag, 1, 4, f) == 4) {
    if (std::memcmp(tag, "AFOR", 4) == 0 || std::memcmp(tag, "AREM", 4) == 0) {
      nxIrradianceCache* cache =
          tag[1] == 'F' ? state.giCaches->AforCache(state) : state.giCaches->AremCache(state);
      cache->ReadFromFile(f, weight);
      cache->NextPass();
    } else if (std::memcmp(tag, "LITE", 4) == 0) {
      nxFCol surfaceColour, atmosphereColour;
      nxVector direction;
      uint32_t gi = 0;
      if (!GetColour(f, surfaceColour) || !GetColour(f, atmosphereColour) ||
          !GetVector(f, direction) || !Get(f, gi))
        break;
      // The lights of the file read last are the scene's last lights, in order.
      const int n = static_cast<int>(scene->NumLights());
      const int index = n + 1 + gMatchedGICacheLights - static_cast<int>(gLastGICacheLightCount);
      const nxLight* light = gLastGICacheLightCount > 0 && index >= 1 && index <= n
                                 ? scene->GetPLight(static_cast<uint32_t>(index))
                                 : nullptr;
      const bool match = light && Near(light->surfaceColour.r, surfaceColour.r, 1e-6) &&
                         Near(light->surfaceColour.g, surfaceColour.g, 1e-6) &&
                         Near(light->surfaceColour.b, surfaceColour.b, 1e-6) &&
                         Near(light->atmosphereColour.r, atmosphereColour.r, 1e-6) &&
                         Near(light->atmosphereColour.g, atmosphereColour.g, 1e-6) &&
                         Near(light->atmosphereColour.b, atmosphereColour.b, 1e-6) &&
                         Near(light->direction.x, direction.x, 1e-12) &&
                         Near(light->direction.y, direction.y, 1e-12) &&
                         Near(light->direction.z, direction.z, 1e-12) &&
                         (gi != 0) == light->enviroGIMode;
      nxLightTree* tree = match && index - 1 < state.giCaches->NumLightTrees()
                              ? state.giCaches->LightTree(index - 1)
                              : nullptr;
      if (match) ++gMatchedGICacheLights;
      if (tree && tree->Cache()) {
        tree->ReadFromFile(f, weight);
        tree->NextPass();
      } else if (!SkipBlock(f)) {
        break;
      }
    } else if (std::memcmp(tag, "ILVC", 4) == 0) {
      // Cloud voxels: the layers read their own caches; the chunk is passed over.
      uint32_t length = 0;
      if (!Get(f, length)) break;
      if (std::fseek(f, static_cast<long>((length + 3u) & ~3u), SEEK_CUR) != 0) break;
    }
  }
  std::fclose(f);
  gLastGICacheLightCount = count;
  nxOutMsg("Successfully read GI cache file");
  return true;
}

bool nxFindGICacheSequence(nxGICacheVoxelMap& map, const nxRenderGISettings& settings,
                           nxRenderState& state, float frame) {
  nxString name;
  if (!nxGICacheFileNameForFrame(settings.GI_cache_filename_to_read.FullPath(), frame, name))
    return false;
  return nxReadGICacheFile(name, 1.0f, state);
}
