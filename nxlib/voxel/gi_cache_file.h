// GI cache files: writing a render's GI caches after its pre pass, and finding and reading the
// cache files of a frame when its final pass starts.
#pragma once

#include <map>
#include <string>

#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"

class nxRenderState;
class nxRenderGISettings;
template <typename T>
class nxVoxelCache;

// The cloud layers' voxel caches by layer name and path; the render makes one empty map for a
// call and destroys it after.
using nxGICacheVoxelMap = std::map<std::string, nxVoxelCache<nxFCol>*>;

// The magics; "V0002 " when surface and volume points and no voxels are written.
inline constexpr char kNxGICacheMagicV3[] = "LUMIVALE GI CACHE V0003 ";
inline constexpr char kNxGICacheMagicV2[] = "LUMIVALE GI CACHE V0002 ";
inline constexpr int kNxGICacheMagicLength = 24;

// Writes the state's AFOR and AREM caches (volume points) and its environment lights with their
// light trees (surface points) under fileName, through a temporary file so that a failed write
// leaves what was there. 0 on failure, reported.
int nxWriteGICacheFile(nxGICacheVoxelMap& map, const nxString& fileName, nxRenderState& state,
                       bool surfacePoints, bool volumePoints, bool voxels);

// Reads one file into the state's caches with every sample's weight scaled by weight; a "LITE"
// chunk fills the light tree of the scene light it matches. False on failure, reported.
bool nxReadGICacheFile(const nxString& path, float weight, nxRenderState& state);

// Reads the GI cache file of the frame into the state's caches; false when none could be read.
bool nxFindGICacheSequence(nxGICacheVoxelMap& map, const nxRenderGISettings& settings,
                           nxRenderState& state, float frame);
