// GI cache files: the writer of a render's irradiance caches, environment-light trees and cloud
// voxels after its pre pass, the reader and its chunk readers, and the search and blending of a
// frame's files when its final pass starts.
#include "nxlib/voxel/gi_cache_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "nxlib/foundation/atomic_file.h"
#include "nxlib/foundation/name_sequence.h"
#include "nxlib/foundation/regular_file.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/irradiance_cache.h"
#include "nxlib/raytrace/light.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/light_tree.h"
#include "nxlib/raytrace/render_gi_caches.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_setup.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/scene.h"
#include "nxlib/voxel/aniso_voxel_cache.h"
#include "nxlib/voxel/voxel_buffer.h"

// Stores cached lighting as a magic line, a 64-bit count of environment lights and then tagged
// chunks, and reads it back into the caches of a render state. "ILVC" and the chunks inside it
// carry a length and are padded to four bytes; "AFOR", "AREM" and "LITE" carry none at this level,
// so their readers must stop exactly where the chunk ends. For a sequence, the files near the
// frame are chosen and weighted, each goes through nxReadGICacheFile, and the voxel values are
// scaled last. The two counters here carry light counts between these calls.
int64_t gLastGICacheLightCount = 0;
// How many of the current file's light chunks have matched a light of the scene. nxReadGICacheFile
// sets it to zero for each file; nxReadGICacheLightChunk uses it to pass over lights already
// taken.
int gMatchedGICacheLights = 0;

namespace {

// A "NAME" sub-chunk's name is read up to this many characters.
constexpr int kMaxLayerNameLength = 1022;
// Weights at or below this open no file.
constexpr float kMinWeight = 1e-6f;
// Light trees of lights added from a file cover the whole world, as the render's own caches.
const nxVector kLightTreeMin(-1e8, -1e8, -1e8);
// An extent, not a corner: from -1e8 it reaches to 1e8 on each axis.
const nxVector kLightTreeSize(2e8, 2e8, 2e8);

// 5 gives 8 and 8 stays 8. The writer's padding and the reader's steps must use the same rounding,
// or the reader would miss the next tag.
int64_t RoundUp4(int64_t n) { return (n + 3) & ~int64_t{3}; }

// ---- little-endian numbers

bool PutBytes(FILE* f, const void* p, size_t n) { return std::fwrite(p, 1, n, f) == n; }
// A short read counts as a failure, though p may then be partly filled.
bool GetBytes(FILE* f, void* p, size_t n) { return std::fread(p, 1, n, f) == n; }

// Shifting the bytes out one at a time gives the same file whatever the byte order of the machine.
bool PutU32(FILE* f, uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 24)};
  return PutBytes(f, b, 4);
}
bool PutU64(FILE* f, uint64_t v) {
  unsigned char b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
  return PutBytes(f, b, 8);
}
// Copies the bit pattern instead of converting the number, so the value comes back exactly.
bool PutF32(FILE* f, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return PutU32(f, bits);
}
bool PutF64(FILE* f, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  return PutU64(f, bits);
}
// v is written only when all four bytes were there.
bool GetU32(FILE* f, uint32_t& v) {
  unsigned char b[4];
  if (!GetBytes(f, b, 4)) return false;
  v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
      static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  return true;
}
bool GetU64(FILE* f, uint64_t& v) {
  unsigned char b[8];
  if (!GetBytes(f, b, 8)) return false;
  v = 0;
  // Starts at b[7], the highest byte, so that each shift makes room for the next lower one.
  for (int i = 7; i >= 0; --i) v = v << 8 | b[i];
  return true;
}
bool GetF32(FILE* f, float& v) {
  uint32_t bits;
  if (!GetU32(f, bits)) return false;
  std::memcpy(&v, &bits, 4);
  return true;
}
bool GetF64(FILE* f, double& v) {
  uint64_t bits;
  if (!GetU64(f, bits)) return false;
  std::memcpy(&v, &bits, 8);
  return true;
}

bool PutColour(FILE* f, const nxFCol& c) {
  return PutF32(f, c.r) && PutF32(f, c.g) && PutF32(f, c.b);
}
bool PutVector(FILE* f, const nxVector& v) {
  return PutF64(f, v.x) && PutF64(f, v.y) && PutF64(f, v.z);
}
bool GetColour(FILE* f, nxFCol& c) { return GetF32(f, c.r) && GetF32(f, c.g) && GetF32(f, c.b); }
bool GetVector(FILE* f, nxVector& v) { return GetF64(f, v.x) && GetF64(f, v.y) && GetF64(f, v.z); }
bool Finite(const nxFCol& c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b);
}
bool Finite(const nxVector& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Puts the position back where it was, so it can be called in the middle of reading a chunk.
// Returns -1 when a position cannot be had or set.
int64_t FileSize(FILE* f) {
  const long at = std::ftell(f);
  if (at < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(f);
  if (std::fseek(f, at, SEEK_SET) != 0) return -1;
  return size;
}

bool SeekTo(FILE* f, int64_t at) { return std::fseek(f, static_cast<long>(at), SEEK_SET) == 0; }

// Compares exactly four bytes, since a tag in the file has no NUL; the blank in "DIR " is part of
// the tag.
bool IsTag(const char* tag, const char* name) { return std::memcmp(tag, name, 4) == 0; }

// ---- writing

// A length-prefixed chunk's tag and blank length; the length's offset, or -1 on failure.
long BeginChunk(FILE* f, const char* tag) {
  if (!PutBytes(f, tag, 4)) return -1;
  const long lengthAt = std::ftell(f);
  // The length is not known until the payload is written. The zero holds its place, and
  // nxFinishGICacheChunk overwrites it at the returned offset.
  if (lengthAt < 0 || !PutU32(f, 0)) return -1;
  return lengthAt;
}

// Null for a light of another kind. The writer counts and writes its lights by this one test,
// which keeps the stored count equal to the number of "LITE" chunks.
const nxLight* EnviroLight(const nxRenderThreadContext& c, int j) {
  const nxLightState& s = c.lightStates[j];
  return s.IsEnviroLight() ? s.Light() : nullptr;
}

// "ILVC" with the layer's "NAME" and its 27 direction caches under "DIRS". A sub-cache without
// storage gives an empty "DIR ": nothing of it was computed.
bool WriteVoxelChunk(FILE* f, const nxString& name, const nxAnisoVoxelCache<nxFCol>& cache);

}  // namespace

// Closes the chunk that BeginChunk opened: it works out the payload length from the current end,
// patches it in and returns to the end. The file must therefore stand just after the payload when
// this is called.
bool nxFinishGICacheChunk(FILE* file, long lengthAt) {
  const long endAt = std::ftell(file);
  if (endAt < 0) return false;
  // The payload begins after the four bytes of the length itself: with lengthAt 4 and endAt 13 it
  // is 5 bytes long.
  const int64_t length = static_cast<int64_t>(endAt) - (lengthAt + 4);
  if (length < 0 || length > static_cast<int64_t>(UINT32_MAX)) return false;
  if (std::fseek(file, lengthAt, SEEK_SET) != 0 || !PutU32(file, static_cast<uint32_t>(length)) ||
      std::fseek(file, endAt, SEEK_SET) != 0)
    return false;
  static const char kPadding[3] = {'\n', '\n', '\n'};
  // Written after the length is fixed, so a chunk's length leaves out its own padding: 5 bytes of
  // payload get 3 more. An enclosing chunk closes later and does count them.
  const size_t pad = static_cast<size_t>(RoundUp4(length) - length);
  return pad == 0 || PutBytes(file, kPadding, pad);
}

namespace {

bool WriteVoxelChunk(FILE* f, const nxString& name, const nxAnisoVoxelCache<nxFCol>& cache) {
  const long ilvc = BeginChunk(f, "ILVC");
  if (ilvc < 0) return false;
  bool ok = true;
  const long nameAt = BeginChunk(f, "NAME");
  // The + 1 stores the closing NUL, at which ReadLayerName stops.
  ok = nameAt >= 0 && PutBytes(f, name.Str(), name.Length() + 1) && nxFinishGICacheChunk(f, nameAt);
  long dirs = -1;
  if (ok) {
    dirs = BeginChunk(f, "DIRS");
    // The number of directions comes ahead of the "DIR " chunks; the reader uses it to notice
    // missing ones.
    ok = dirs >= 0 && PutU32(f, nxAnisoVoxelCache<nxFCol>::kDirections);
  }
  for (int i = 0; ok && i < nxAnisoVoxelCache<nxFCol>::kDirections; ++i) {
    const long dir = BeginChunk(f, "DIR ");
    if (dir < 0) {
      ok = false;
      break;
    }
    // No direction number is stored. The position in the sequence is the index, so the order of
    // dirs is part of the file format.
    const nxVoxelCache<nxFCol>& sub = cache.dirs[i];
    if (sub.HasStorage())
      ok =
          sub.WriteImageToFile(sub.values, "VALU", f) && sub.WriteImageToFile(sub.flags, "FLAG", f);
    // Closed also after a failure, so that what was written stays walkable.
    ok = nxFinishGICacheChunk(f, dir) && ok;
  }
  if (dirs >= 0) ok = nxFinishGICacheChunk(f, dirs) && ok;
  // Chunks close from the inside out, because the outer length has to cover the inner chunk and
  // its padding. Finishing comes before && ok so that it also runs after a failure.
  return nxFinishGICacheChunk(f, ilvc) && ok;
}

}  // namespace

// Writes the parts asked for in a fixed order: magic, light count, irradiance caches, lights,
// voxels. The first step that fails ends the writing with one error message and false.
bool nxWriteGICacheFile(const nxString& path, nxRenderState& state, bool writeSurfacePoints,
                        bool writeVolumePoints, bool writeVoxels) {
  nxOutMsg(kNxGICacheWriting + path);
  // Through a temporary file: a failed write leaves the file that was there.
  nxAtomicFile file(nxAtomicFileOptions::Synced());
  if (!file.Open(path.Str())) {
    nxError(kNxGICacheCannotWrite + path);
    return false;
  }
  FILE* f = file.Stream();
  nxString error = kNxGICacheWriteError + path;
  // error is captured by reference, so the text it holds at the moment of the failure is the one
  // reported.
  const auto fail = [&] {
    nxError(error);
    file.Abandon();
    return false;
  };
  // V2 is used only for both kinds of points without voxels; all other combinations are marked V3.
  // The reader accepts either and handles their chunks alike.
  const char* magic = (writeSurfacePoints && writeVolumePoints && !writeVoxels) ? kNxGICacheMagicV2
                                                                                : kNxGICacheMagicV3;
  if (!PutBytes(f, magic, kNxGICacheMagicLength)) return fail();

  const nxRenderThreadContext* c = state.context;
  // Without a context or light states there are simply no lights; the file still gets its count of
  // zero.
  const int numLights = c && c->lightStates ? c->numLights : 0;
  int64_t count = 0;
  if (writeSurfacePoints)
    for (int j = 0; j < numLights; ++j) count += EnviroLight(*c, j) ? 1 : 0;
  // Must equal the number of "LITE" chunks that follow, as the reader rejects a file where the two
  // differ.
  if (!PutU64(f, static_cast<uint64_t>(count))) return fail();

  if (writeVolumePoints && state.giCaches) {
    if (const nxIrradianceCache* afor = state.giCaches->ExistingAforCache())
      if (!PutBytes(f, "AFOR", 4) || !afor->WriteToFile(f)) return fail();
    if (const nxIrradianceCache* arem = state.giCaches->ExistingAremCache()) {
      error = kNxGICacheAremError;
      if (!PutBytes(f, "AREM", 4) || !arem->WriteToFile(f)) return fail();
    }
  }

  if (writeSurfacePoints)
    for (int j = 0; j < numLights; ++j) {
      const nxLight* light = EnviroLight(*c, j);
      if (!light) continue;
      error = kNxGICacheLiteError;
      // May be null, or have no cache; both cases are written as a zero 64-bit number in place of
      // the tree's data.
      const nxLightTree* tree = c->lightStates[j].LightTree();
      const uint32_t gi = light->enviroGIMode ? 1 : 0;
      // A light without a tree has nothing cached: an empty block keeps the chunk whole.
      if (!PutBytes(f, "LITE", 4) || !PutColour(f, light->surfaceColour) ||
          !PutColour(f, light->atmosphereColour) || !PutVector(f, light->direction) ||
          !PutU32(f, gi) || !(tree && tree->Cache() ? tree->WriteToFile(f) : PutU64(f, 0)))
        return fail();
    }

  if (writeVoxels) {
    const nxRender* render = c ? c->render : nullptr;
    const nxScene* scene = render ? render->Scene() : nullptr;
    const nxAtmosList* list = scene ? scene->AtmosList() : nullptr;
    // A missing render, scene or list leaves list null, which makes the loop do nothing; that is
    // not an error.
    for (int i = 0; list && i < list->NumShaders(); ++i) {
      nxAtmosShader* shader = list->Shader(i);
      // The cast is unchecked: what a shader hands out under this member name has to be an
      // nxAnisoVoxelCache<nxFCol>. Shaders that have no such member are skipped.
      const auto* cache = shader ? static_cast<const nxAnisoVoxelCache<nxFCol>*>(
                                       shader->RequestMember(kNxGICacheVoxelMember))
                                 : nullptr;
      if (!cache) continue;
      nxOutMsg(kNxGICacheWritingVoxels + shader->Name());
      // Stores the full path, which is the first thing nxFindCloudLayerForGICache compares when
      // the file is read.
      if (!WriteVoxelChunk(f, shader->NameAndPath(), *cache)) {
        error = kNxGICacheVoxelError;
        return fail();
      }
    }
  }

  if (!file.Commit()) return fail();
  nxOutMsg(kNxGICacheWritten + path);
  return true;
}

// ---- reading

namespace {

// Sets the limit, at least 1, before the data comes in and moves the cache on by one pass after a
// successful read. In a blended sequence passLimit is the number of files chosen, so each file
// read takes one pass.
bool ReadIrradianceChunk(nxIrradianceCache& cache, float weight, FILE* file, int passLimit) {
  cache.passLimit = std::max(1, passLimit);
  if (!cache.ReadFromFile(file, weight)) return false;
  cache.NextPass();
  return true;
}

nxScene* RenderScene(nxRenderState& state) {
  const nxRender* render = state.context ? state.context->render : nullptr;
  return render ? render->Scene() : nullptr;
}

// The tolerance is relative to a alone: with a = 2 and 1e-6, b may differ by 2e-6, but with a = 0
// only b = 0 is near. A NaN on either side is never near.
bool Near(double a, double b, double tolerance) {
  return std::fabs(a - b) <= std::fabs(a) * tolerance;
}

bool Matches(const nxLight& light, const nxFCol& surface, const nxFCol& atmosphere,
             const nxVector& direction, uint32_t gi) {
  // The scene's light is always the first argument of Near, so its values set the tolerances.
  // Colours are single precision and get 1e-6; directions are doubles and get 1e-12.
  const nxFCol& s = light.surfaceColour;
  const nxFCol& a = light.atmosphereColour;
  const nxVector& d = light.direction;
  return Near(s.r, surface.r, 1e-6) && Near(s.g, surface.g, 1e-6) && Near(s.b, surface.b, 1e-6) &&
         Near(a.r, atmosphere.r, 1e-6) && Near(a.g, atmosphere.g, 1e-6) &&
         Near(a.b, atmosphere.b, 1e-6) && Near(d.x, direction.x, 1e-12) &&
         Near(d.y, direction.y, 1e-12) && Near(d.z, direction.z, 1e-12) &&
         (gi != 0) == light.enviroGIMode;
}

// An environment light as the environment-light node makes its own.
nxLight NewEnviroLight(const nxFCol& surface, const nxFCol& atmosphere, const nxVector& direction,
                       uint32_t gi) {
  nxLight light;
  light.surfaceColour = surface;
  light.atmosphereColour = atmosphere;
  const double length = direction.Length();
  // Makes the direction a unit vector: length 4 is scaled by 0.25. At 1e-12 or below the fixed
  // factor avoids a division by zero, and a zero vector stays zero instead of turning into NaN.
  light.direction = direction * (length > 1e-12 ? 1.0 / length : 1e12);
  light.maxDistance = 1e12;
  light.radius = 0.0;
  // One degree, in radians.
  light.angularRadius = 3.14159265358979 / 180.0;
  light.softShadowRadius = 0.0;
  light.softShadowAngularRadius = 0.0;
  light.areaJitter = 1.0;
  light.softShadowSamples = 9;
  light.position = nxVector(0, 0, 0);
  light.colourShader = nullptr;
  light.isDirectional = true;
  light.castShadows = true;
  light.shadowsOfSurfaces = true;
  light.shadowsOfAtmosphere = true;
  light.softShadows = false;
  light.glowInAtmosphere = false;
  light.specularHighlights = false;
  light.enviroGIMode = gi == 1;
  light.enviroShadowsOfSurfaces = true;
  light.enviroShadowsOfAtmosphere = true;
  // Also lets the same light in a later file of the sequence match this one instead of being added
  // again.
  light.isEnviroLight = true;
  light.enviroLocalShadowsOfSurfaces = false;
  light.enviroLocalShadowsOfAtmosphere = false;
  return light;
}

// A length-prefixed chunk's extent, the file just after its tag: the payload's start and end.
// False when the length is missing or the payload runs past limit.
bool ReadChunkExtent(FILE* file, int64_t limit, int64_t& dataAt, int64_t& dataEnd) {
  uint32_t length = 0;
  if (!GetU32(file, length)) return false;
  const long at = std::ftell(file);
  if (at < 0) return false;
  dataAt = at;
  // Added in 64 bits, so a length close to 4 GB cannot wrap round and slip under the limit.
  dataEnd = dataAt + static_cast<int64_t>(length);
  return dataEnd <= limit;
}

// The name of a "NAME" payload: the bytes up to the NUL, at most kMaxLayerNameLength of them.
bool ReadLayerName(FILE* file, int64_t length, nxString& name) {
  std::string text;
  // A longer name is cut here. The unread rest does no harm, because the caller seeks to the next
  // sub-chunk by its offset.
  const int64_t n = std::min<int64_t>(length, kMaxLayerNameLength);
  for (int64_t i = 0; i < n; ++i) {
    const int ch = std::fgetc(file);
    if (ch == EOF) return false;
    // A payload without a NUL ends by its length instead.
    if (ch == 0) break;
    text.push_back(static_cast<char>(ch));
  }
  name = nxString(text);
  return true;
}

// The "DIR " chunks of a "DIRS" payload into the layer's direction caches.
bool ReadDirections(FILE* file, int64_t dirsAt, int64_t dirsEnd, float weight,
                    nxAnisoVoxelCache<nxFCol>& layer, nxGICacheReadCaches& readCaches,
                    bool accumulate) {
  uint32_t count = 0;
  if (dirsEnd - dirsAt < 4 || !GetU32(file, count)) return false;
  // Directions beyond 27 in the file are ignored. The limit is applied to the unsigned number, so
  // a huge count cannot turn negative in the conversion.
  const int wanted =
      static_cast<int>(std::min<uint32_t>(count, nxAnisoVoxelCache<nxFCol>::kDirections));
  int read = 0;
  int64_t at = dirsAt + 4;
  // Eight bytes are the smallest chunk: a tag and a length.
  while (read < wanted && at + 8 <= dirsEnd) {
    char tag[4];
    if (!SeekTo(file, at) || !GetBytes(file, tag, 4)) return false;
    if (!IsTag(tag, "DIR ")) {
      // Whatever else lies here is passed over a word at a time.
      at += 4;
      continue;
    }
    int64_t dirAt = 0, dirEnd = 0;
    if (!ReadChunkExtent(file, dirsEnd, dirAt, dirEnd)) return false;
    // The n-th "DIR " chunk goes to direction n, matching the order in which WriteVoxelChunk wrote
    // them.
    nxVoxelCache<nxFCol>& sub = layer.dirs[read];
    if (!sub.ReadBuffersFromFile(file, dirEnd, accumulate, weight)) return false;
    // Kept for nxFindGICacheSequence, which scales the values of these caches when the last file
    // has been read.
    readCaches.insert(&sub);
    ++read;
    // Steps by the stored length and not by where the sub-cache stopped reading: a payload at 100
    // with 10 bytes is followed by a chunk at 112.
    at = dirAt + RoundUp4(dirEnd - dirAt);
  }
  // Fewer directions than the count says: the chunk was cut short.
  return read == wanted;
}

}  // namespace

bool nxReadGICacheAforChunk(float weight, FILE* file, int passLimit, nxRenderState& state) {
  // Refused before a byte is consumed when the state has no caches to receive the data.
  if (!state.giCaches) return false;
  return ReadIrradianceChunk(*state.giCaches->AforCache(state), weight, file, passLimit);
}

bool nxReadGICacheAremChunk(float weight, FILE* file, int passLimit, nxRenderState& state) {
  if (!state.giCaches) return false;
  return ReadIrradianceChunk(*state.giCaches->AremCache(state), weight, file, passLimit);
}

// Reads one "LITE" chunk, the file just after its tag: the light's description in the order the
// writer put it, then the tree. The description finds the light in the scene or adds it, and the
// light's position there decides which tree receives the data.
bool nxReadGICacheLightChunk(float weight, FILE* file, int passLimit, nxRenderState& state) {
  nxFCol surface, atmosphere;
  nxVector direction;
  uint32_t gi = 0;
  if (!GetColour(file, surface) || !GetColour(file, atmosphere) || !GetVector(file, direction) ||
      !GetU32(file, gi))
    return false;
  // Turned away before a light made of such values could reach the scene.
  if (!Finite(surface) || !Finite(atmosphere) || !Finite(direction)) return false;
  nxScene* scene = RenderScene(state);
  nxRenderGICaches* caches = state.giCaches;
  if (!scene || !caches) return false;

  // The file's lights are the scene's environment lights in file order: the ones the
  // environment-light node made for this render, or the ones an earlier file of the sequence
  // added. The k-th chunk that matches takes the first matching environment light from the k-th
  // on; only a chunk that matches none adds its light, so a sky is never lit twice.
  const int64_t n = scene->NumLights();
  // Lights are numbered from 1, so 0 can stand for no match.
  int64_t index = 0;
  int enviro = 0;
  for (int64_t i = 1; i <= n && index == 0; ++i) {
    const nxLight& light = *scene->GetPLight(static_cast<uint32_t>(i));
    // Lights of other kinds do not advance enviro, because || stops at the first test. With one
    // match so far and environment lights at 2 and 5, light 2 is passed over and light 5 is
    // compared.
    if (!light.isEnviroLight || enviro++ < gMatchedGICacheLights) continue;
    if (Matches(light, surface, atmosphere, direction, gi)) index = i;
  }
  if (index != 0)
    ++gMatchedGICacheLights;
  else
    index = scene->AddLight(NewEnviroLight(surface, atmosphere, direction, gi));

  // Trees are indexed from 0 and lights from 1: light 3 has tree 2.
  const int entry = static_cast<int>(index - 1);
  nxLightTree* tree = entry < caches->NumLightTrees() ? caches->LightTree(entry) : nullptr;
  // A newly added light has no tree yet, and a tree without a cache could not take the data;
  // either gets a new one.
  if (!tree || !tree->Cache()) {
    auto made = std::make_unique<nxLightTree>();
    made->Init(&state, caches->PrimaryCache(state), kLightTreeMin, kLightTreeSize, 1.0f);
    made->SetPassLimit(passLimit);
    // Taken before the ownership moves to caches, as made is empty after the move.
    tree = made.get();
    caches->SetLightTree(entry, std::move(made));
  }
  if (!tree->ReadFromFile(file, weight)) return false;
  // Called only after a complete read, like the irradiance caches' pass.
  tree->NextPass();
  return true;
}

// Walks the sub-chunks of one "ILVC", the file just after its tag. A "NAME" chooses the layer for
// the "DIRS" that follow it; sub-chunks of another kind are stepped over by their length.
bool nxReadGICacheVoxelChunk(float weight, nxGICacheReadCaches& readCaches, FILE* file,
                             bool accumulate, nxRenderState& state) {
  // The outermost chunk has no enclosing one to limit it, so the end of the file is its limit.
  const int64_t size = FileSize(file);
  int64_t dataAt = 0, dataEnd = 0;
  if (size < 0 || !ReadChunkExtent(file, size, dataAt, dataEnd)) return false;
  nxAnisoVoxelCache<nxFCol>* layer = nullptr;
  nxString name;
  int64_t at = dataAt;
  while (at < dataEnd) {
    char tag[4];
    int64_t subAt = 0, subEnd = 0;
    // Fewer than eight bytes left cannot hold a tag and a length, so the chunk counts as damaged.
    if (dataEnd - at < 8 || !SeekTo(file, at) || !GetBytes(file, tag, 4) ||
        !ReadChunkExtent(file, dataEnd, subAt, subEnd))
      return false;
    if (IsTag(tag, "NAME")) {
      // Any length of at least one byte holds a name; an empty one leaves the name as it was.
      if (subEnd > subAt && !ReadLayerName(file, subEnd - subAt, name)) return false;
      // Null when the scene has no such layer. The "DIRS" below are then skipped with a warning
      // and the rest of the file is still read.
      layer = nxFindCloudLayerForGICache(name, state);
      if (layer)
        nxOutMsg(kNxGICacheLayerFound + name);
      else
        nxOutWarning(kNxGICacheLayerMissing + name);
    } else if (IsTag(tag, "DIRS") && layer) {
      if (!ReadDirections(file, subAt, subEnd, weight, *layer, readCaches, accumulate))
        return false;
    }
    at = subAt + RoundUp4(subEnd - subAt);
  }
  // Leaves the file at the next top-level tag, wherever the reading of the sub-chunks ended.
  return SeekTo(file, dataAt + RoundUp4(dataEnd - dataAt));
}

nxAnisoVoxelCache<nxFCol>* nxFindCloudLayerForGICache(const nxString& name, nxRenderState& state) {
  const nxScene* scene = RenderScene(state);
  const nxAtmosList* list = scene ? scene->AtmosList() : nullptr;
  if (!list) return nullptr;
  nxAtmosShader* found = nullptr;
  // All paths are compared before the first plain name, so an exact path wins over an earlier
  // shader that shares only the name.
  for (int i = 0; !found && i < list->NumShaders(); ++i)
    if (nxAtmosShader* s = list->Shader(i); s && s->NameAndPath() == name) found = s;
  // A layer moved in the node network keeps its name.
  for (int i = 0; !found && i < list->NumShaders(); ++i)
    if (nxAtmosShader* s = list->Shader(i); s && s->Name() == name) found = s;
  if (!found) return nullptr;
  // Null also when the shader is found but has no voxel cache; the caller reports both cases as a
  // missing layer.
  return static_cast<nxAnisoVoxelCache<nxFCol>*>(found->RequestMember(kNxGICacheVoxelMember));
}

// Reads one file into the state's caches with the given weight. The header, the light count and
// the presence of a scene are checked before a cache is touched. After that, chunks read ahead of
// some damage stay in the caches, though the result is false.
bool nxReadGICacheFile(nxGICacheReadCaches& readCaches, const nxString& path, bool accumulate,
                       int passLimit, bool checkLightCount, int expectedLightCount, float weight,
                       nxRenderState& state) {
  nxOutMsg(kNxGICacheReading + path);
  nxString w;
  w.SetDouble(weight, "%.6g");
  nxOutMsg(kNxGICacheWithWeight + w);
  // Each file lists its lights from the beginning, so matching has to start again at the first
  // environment light.
  gMatchedGICacheLights = 0;
  nxString refusal;
  // Closes the stream on every return below; a null stream is not passed to fclose.
  std::unique_ptr<FILE, int (*)(FILE*)> file(nxOpenRegularFileStream(path.Str(), &refusal),
                                             std::fclose);
  if (!file) {
    if (refusal.Length() > 0) nxError(refusal);
    nxError(kNxGICacheCannotOpen + path);
    return false;
  }
  FILE* f = file.get();
  char magic[kNxGICacheMagicLength];
  int got = 0;
  while (got < kNxGICacheMagicLength) {
    const int ch = std::fgetc(f);
    if (ch == EOF) break;
    magic[got++] = static_cast<char>(ch);
    // Stopping at the line end keeps a shorter first line from running on into the binary data;
    // got is then too small and the version is refused.
    if (ch == '\n') break;
  }
  if (got == 0) {
    nxError(kNxGICacheNotACacheFile + path);
    return false;
  }
  if (got != kNxGICacheMagicLength || (std::memcmp(magic, kNxGICacheMagicV3, got) != 0 &&
                                       std::memcmp(magic, kNxGICacheMagicV2, got) != 0)) {
    nxError(kNxGICacheBadVersion + path);
    return false;
  }
  const auto damaged = [&] {
    nxError(kNxGICacheDamaged + path);
    return false;
  };
  uint64_t stored = 0;
  // Anything above the int range is taken as damage, as expectedLightCount is an int.
  if (!GetU64(f, stored) || stored > static_cast<uint64_t>(std::numeric_limits<int>::max()))
    return damaged();
  const int64_t count = static_cast<int64_t>(stored);
  if (checkLightCount && count != expectedLightCount) {
    nxError(kNxGICacheOtherQuality + path);
    return false;
  }
  if (!RenderScene(state) || !state.giCaches) {
    nxError(kNxGICacheNoScene);
    return false;
  }
  // Set before the light chunks, since trees made for added lights are initialised with this same
  // cache.
  state.giCaches->PrimaryCache(state)->passLimit = std::max(1, passLimit);
  // Comes before the chunks so that the light reader can find the trees of the lights already in
  // the scene.
  state.giCaches->CreateLightTrees();

  int64_t lights = 0;
  for (;;) {
    char tag[4];
    const size_t n = std::fread(tag, 1, 4, f);
    // The end of the data is accepted only between chunks; one to three stray bytes mean a cut
    // file. A read error also gives 0 here, which is why ferror is asked after the loop.
    if (n == 0) break;
    if (n < 4) return damaged();
    // Stays true for an unknown tag: no length is known for it, and reading goes on with the next
    // four bytes.
    bool ok = true;
    if (IsTag(tag, "AFOR")) {
      ok = nxReadGICacheAforChunk(weight, f, passLimit, state);
    } else if (IsTag(tag, "AREM")) {
      ok = nxReadGICacheAremChunk(weight, f, passLimit, state);
    } else if (IsTag(tag, "LITE")) {
      ++lights;
      ok = nxReadGICacheLightChunk(weight, f, passLimit, state);
    } else if (IsTag(tag, "ILVC")) {
      ok = nxReadGICacheVoxelChunk(weight, readCaches, f, accumulate, state);
    }
    if (!ok) return damaged();
  }
  // The count says how many lights follow; another number means chunks were lost.
  if (std::ferror(f) || lights != count) return damaged();
  // Set only after a complete read. nxFindGICacheSequence expects the same count from the files
  // that follow.
  gLastGICacheLightCount = count;
  nxOutMsg(kNxGICacheRead);
  return true;
}

// ---- sequences

nxGICacheNumberedFiles nxSelectGICacheFiles(const nxGICacheNumberedFiles& numberedFiles,
                                            int frameNumber, int count, float frame) {
  // The choice walks outward by index, so it needs the files in order of number.
  nxGICacheNumberedFiles sorted = numberedFiles;
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  nxGICacheNumberedFiles list;
  const int n = static_cast<int>(sorted.size());
  if (n == 0) return list;
  // below: the last file not after the frame; above: the first after it.
  int below = -1, above = -1;
  for (int i = 0; i < n; ++i) {
    // Compared with the fractional frame, while the distances below use the whole frameNumber.
    if (static_cast<float>(sorted[i].first) <= frame)
      below = i;
    else if (above < 0)
      above = i;
  }
  // With files on one side only, this is already the closest one: the last below or the first
  // above.
  int start = below >= 0 ? below : above;
  if (below >= 0 && above >= 0) {
    // Widened first, so that numbers far apart cannot overflow the subtraction.
    const int64_t dBelow = std::llabs(static_cast<int64_t>(sorted[below].first) - frameNumber);
    const int64_t dAbove = std::llabs(static_cast<int64_t>(sorted[above].first) - frameNumber);
    // A tie goes to the later file: with files 2 and 6 at frame 4 the start is 6.
    start = dBelow < dAbove ? below : above;
  }
  // Added before count is looked at, so a count of 0 still gives one file.
  list.push_back(sorted[start]);
  int newer = start + 1, older = start - 1;
  // The second file comes from the other side of the frame. For files 1 to 5, frame 3 and count 3,
  // the start is 3, then 4 and 2 are taken.
  bool newerSide = sorted[start].first <= frameNumber;
  while (static_cast<int>(list.size()) < count && (newer < n || older >= 0)) {
    // Switches over when the wanted side has run out; the loop condition ensures that the other
    // side still has a file.
    if (newerSide ? newer >= n : older < 0) newerSide = !newerSide;
    list.push_back(newerSide ? sorted[newer++] : sorted[older--]);
    newerSide = !newerSide;
  }
  // The fraction and the weights go by position in the list, so it must be ascending again.
  std::sort(list.begin(), list.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return list;
}

// Gives the share g, from 0 to 1, that moves weight from the first file of the list to the last.
// The numbers must be ascending and distinct, since their differences are divisors.
float nxGICacheInterpolationFraction(const nxGICacheNumberedFiles& numberedFiles, int frameNumber) {
  const int n = static_cast<int>(numberedFiles.size());
  if (n <= 1) return 0.0f;
  const int m = n / 2;
  const auto number = [&](int i) { return static_cast<float>(numberedFiles[i].first); };
  float g;
  if (n % 2 == 1) {
    const float c = static_cast<float>(frameNumber);
    const float lo = number(m - 1), mid = number(m), hi = number(m + 1);
    // For files 1, 3 and 5, frame 2 gives 1/2 - 0.5 = 0, frame 3 gives 0.5 and frame 4 gives 1/2 +
    // 0.5 = 1. An odd n is at least 3 here, so both neighbours exist.
    g = mid > c ? (c - lo) / (mid - lo) - 0.5f : (c - mid) / (hi - mid) + 0.5f;
  } else {
    // Measured from the middle of the frame: files 2 and 6 at frame 4 give (4.5 - 2) / 4 = 0.625.
    const float c = static_cast<float>(frameNumber) + 0.5f;
    const float lo = number(m - 1), hi = number(m);
    if (hi > c)
      g = (c - lo) / (hi - lo);
    else if (n == 2)
      g = 1.0f;
    else
      g = 1.0f + (c - hi) / (number(m + 1) - hi);
  }
  // A frame outside the middle files would otherwise give one weight below 0.
  return std::min(1.0f, std::max(0.0f, g));
}

namespace {

// The folder in double quotes, a '"' or '&' inside it marked by a '&'.
nxString QuotedFolder(const std::string& folder) {
  std::string out = "\"";
  for (char ch : folder) {
    if (ch == '"' || ch == '&') out.push_back('&');
    out.push_back(ch);
  }
  out.push_back('"');
  return nxString(out);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // An empty folder keeps the name relative; a leading "/" would point it at the root.
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Multiplies every value (not the sample counts) of the caches by scale.
void ScaleValues(const nxGICacheReadCaches& caches, float scale) {
  for (nxVoxelCache<nxFCol>* cache : caches) {
    if (!cache || !cache->values.HasVoxels()) continue;
    const nxImage3& image = cache->values;
    // Multiplied in 64 bits, because the product for a large grid can exceed an int.
    const uint64_t floats = static_cast<uint64_t>(image.SizeX()) *
                            static_cast<uint64_t>(image.SizeY()) *
                            static_cast<uint64_t>(image.SizeZ()) * nxVoxelCache<nxFCol>::kChannels;
    unsigned char* p = cache->values.Voxels();
    for (uint64_t i = 0; i < floats; ++i, p += 4) {
      float v;
      // The voxels are bytes, four to a float; memcpy reads them without assuming alignment.
      std::memcpy(&v, p, 4);
      v *= scale;
      std::memcpy(p, &v, 4);
    }
  }
}

}  // namespace

// Finds the files for a frame and reads them into the state's caches. Blend mode 0 reads just the
// file named for the frame, 1 the nearest one, 2 several with equal weight and 3 several weighted
// by the frame's place among them. False means that no file was found or that one could not be
// read.
bool nxFindGICacheSequence(nxGICacheReadCaches& readCaches, const nxRenderGISettings& settings,
                           nxRenderState& state, float frame) {
  // floor and not a plain cast: frame -0.5 belongs to -1, where the cast would give 0.
  const int f = static_cast<int>(std::floor(frame));
  nxString target;
  if (!nxGICacheFileNameForFrame(settings.GI_cache_filename_to_read.FullPath(), f, target))
    return false;
  int mode = settings.GI_cache_blend_mode;
  // Modes above the range are used as 3 with a warning, negative ones as 2 without one.
  if (mode > 3) {
    nxWarning(kNxGICacheUnknownBlendMode);
    mode = 3;
  } else if (mode < 0) {
    mode = 2;
  }
  if (mode == 0) return nxReadGICacheFile(readCaches, target, false, 1, false, 0, 1.0f, state);
  // A range of 0 or less still leads to one file, as nxSelectGICacheFiles always takes the
  // nearest.
  const int count = mode == 1 ? 1 : std::max(0, settings.GI_cache_blend_range);

  const std::string targetPath = target.Str();
  // "/a/b" splits into "/a" and "b", "/b" into "/" and "b", and a bare "b" has an empty folder.
  const size_t slash = targetPath.rfind('/');
  const std::string folder = slash == std::string::npos
                                 ? std::string()
                                 : (slash == 0 ? std::string("/") : targetPath.substr(0, slash));
  const std::string targetName =
      slash == std::string::npos ? targetPath : targetPath.substr(slash + 1);
  nxOutMsg(kNxGICacheLooking);
  nxOutMsg(target);
  nxOutMsg(kNxGICacheSearching);
  nxOutMsg(QuotedFolder(folder));

  namespace fs = std::filesystem;
  std::vector<nxString> candidates;
  std::error_code error;
  const fs::path listed = folder.empty() ? fs::path(".") : fs::path(folder);
  if (fs::is_directory(listed, error)) {
    // The error_code forms end the listing at a folder that cannot be read, where the others would
    // throw.
    for (fs::directory_iterator it(listed, error), end; !error && it != end; it.increment(error)) {
      // Separate from error, so that one entry whose kind cannot be found out is skipped without
      // ending the loop.
      std::error_code kindError;
      if (it->is_regular_file(kindError))
        candidates.push_back(nxString(it->path().filename().string()));
    }
  }
  // Folders list in no particular order; the sequence must not depend on it.
  std::sort(candidates.begin(), candidates.end(),
            [](const nxString& a, const nxString& b) { return std::strcmp(a.Str(), b.Str()) < 0; });

  nxNameSequenceDetector detector;
  nxGICacheNumberedFiles list;
  // When the names form no sequence, the file named for the frame is still used if it exists.
  if (detector.CollectSequence(nxString(targetName), candidates).empty()) {
    if (fs::is_regular_file(fs::path(targetPath), error))
      list.emplace_back(f, nxString(targetName));
  } else {
    nxGICacheNumberedFiles numbered;
    for (const auto& [number, name] : detector.GetSequenceMap())
      numbered.emplace_back(number, name);
    list = nxSelectGICacheFiles(numbered, f, count, frame);
  }
  if (list.empty()) {
    nxOutMsg(kNxGICacheNoneFound);
    return false;
  }
  nxOutMsg(kNxGICacheFound);
  for (const auto& file : list) nxOutMsg(file.second);

  float g = 0.0f;
  if (mode == 3) {
    g = nxGICacheInterpolationFraction(list, f);
    std::ostringstream line;
    line << kNxGICacheWeights << 1.0f - g << "/" << g;
    nxOutMsg(nxString(line.str()));
  }
  // Zero turns off the light count check for the first file, so counts from an earlier search have
  // no effect.
  gLastGICacheLightCount = 0;
  gMatchedGICacheLights = 0;
  readCaches.clear();

  const int n = static_cast<int>(list.size());
  bool accumulate = false;
  float total = 0.0f;
  for (int i = 0; i < n; ++i) {
    float weight = 1.0f;
    if (mode == 3 && n > 1) {
      const float others = static_cast<float>(n - 1);
      // The weights add up to 1: three files with g = 0.5 get 0.25, 0.5 and 0.25, and two files
      // get 1 - g and g.
      weight = i == 0 ? (1.0f - g) / others : (i == n - 1 ? g / others : 1.0f / others);
    }
    // Written as a negation so that a NaN weight is skipped as well.
    if (!(weight > kMinWeight)) continue;
    // Checking starts once a file with environment lights has been read; a count of 0 sets no
    // expectation.
    const bool check = gLastGICacheLightCount > 0;
    const nxString path(JoinPath(folder, list[i].second.Str()));
    if (!nxReadGICacheFile(readCaches, path, accumulate, n, check,
                           check ? static_cast<int>(gLastGICacheLightCount) : 0, weight, state))
      return false;
    // Set after the first file that is really read, which need not be the first listed, since a
    // tiny weight may have skipped that one.
    accumulate = true;
    total += weight;
  }
  // Turns the weighted sum into a mean: three files of weight 1 are scaled by 1/3. Only the voxel
  // caches gathered in readCaches are scaled here, not the irradiance caches or light trees.
  if (total > 0.0f) ScaleValues(readCaches, 1.0f / total);
  return true;
}
