// GI cache files: writing a render's GI caches after its pre pass, and finding, reading and
// blending the cache files of a frame when its final pass starts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"

class nxRenderState;
class nxRenderGISettings;
template <typename T>
class nxVoxelCache;
template <typename T>
class nxAnisoVoxelCache;

// The voxel sub-caches a read filled; a sequence divides their values by the total weight.
using nxGICacheReadCaches = std::set<nxVoxelCache<nxFCol>*>;
// (frame number, file name without folder), by frame number.
using nxGICacheNumberedFiles = std::vector<std::pair<int, nxString>>;

// The magics; "V0002 " when surface and volume points and no voxels are written.
inline constexpr char kNxGICacheMagicV3[] = "LUMIVALE GI CACHE V0003 ";
inline constexpr char kNxGICacheMagicV2[] = "LUMIVALE GI CACHE V0002 ";
inline constexpr int kNxGICacheMagicLength = 24;

// Reported texts, as the files' users know them.
inline constexpr char kNxGICacheWriting[] = "Atttempting to write GI cache file: ";
inline constexpr char kNxGICacheCannotWrite[] = "Unable to write to file: ";
inline constexpr char kNxGICacheWriteError[] = "Error writing to file: ";
inline constexpr char kNxGICacheAremError[] = "Error writing GI cache (in AREM block)";
inline constexpr char kNxGICacheLiteError[] = "Error writing GI cache (in LITE block)";
inline constexpr char kNxGICacheVoxelError[] = "Error writing GI cache (in voxel block)";
inline constexpr char kNxGICacheWritingVoxels[] = "Writing indirect lighting voxels for ";
inline constexpr char kNxGICacheWritten[] = "Successfully wrote GI cache file: ";
inline constexpr char kNxGICacheReading[] = "Atttempting to read GI cache file: ";
inline constexpr char kNxGICacheWithWeight[] = "with weight ";
inline constexpr char kNxGICacheCannotOpen[] = "Unable to open file: ";
inline constexpr char kNxGICacheNotACacheFile[] = "File is not a GI cache file: ";
inline constexpr char kNxGICacheBadVersion[] =
    "File is not a GI cache file, or version is incorrect: ";
inline constexpr char kNxGICacheOtherQuality[] =
    "Cannot blend this GI cache file because its \"GI sample quality\" is different from the "
    "first file read: ";
inline constexpr char kNxGICacheNoScene[] =
    "Unable to import GI cache file because there is a problem with the scene. Please report "
    "this error to Brightfold Software.";
inline constexpr char kNxGICacheDamaged[] = "GI cache file is damaged: ";
inline constexpr char kNxGICacheRead[] = "Successfully read GI cache file";
inline constexpr char kNxGICacheLayerFound[] = "Found a cloud layer with the name ";
inline constexpr char kNxGICacheLayerMissing[] = "Unable to find a cloud layer with the name ";
inline constexpr char kNxGICacheUnknownBlendMode[] =
    "Unknown blend mode for GI cache files; using 'Interpolate'";
inline constexpr char kNxGICacheLooking[] = "Looking for GI cache files in sequence with:";
inline constexpr char kNxGICacheSearching[] = "Searching directory:";
inline constexpr char kNxGICacheNoneFound[] = "Discovered no GI cache files";
inline constexpr char kNxGICacheFound[] = "Discovered the following files:";
inline constexpr char kNxGICacheWeights[] = "Weight of first/last file: ";

// What a cloud layer answers with its indirect-lighting voxels.
inline constexpr char kNxGICacheVoxelMember[] = "indirectLightingVoxelCache";

// Kept by the reader between calls: the environment-light count of the file read last with
// success, and the "LITE" chunks of the current file matched to scene lights. A sequence
// resets both; a single read does not.
extern int64_t gLastGICacheLightCount;
extern int gMatchedGICacheLights;

// Writes the state's AFOR and AREM caches (volume points), its environment lights with their
// light trees (surface points) and the v3 cloud layers' indirect-lighting voxels under path,
// through a temporary file so that a failed write leaves what was there. False on failure,
// reported.
bool nxWriteGICacheFile(const nxString& path, nxRenderState& state, bool writeSurfacePoints,
                        bool writeVolumePoints, bool writeVoxels);

// Closes a length-prefixed chunk whose blank length field is at lengthAt: stores the bytes
// written since the field and pads the chunk with '\n' to a multiple of four bytes.
bool nxFinishGICacheChunk(FILE* file, long lengthAt);

// Reads one file into the state's caches with every sample's weight scaled by weight; the
// voxel sub-caches it fills join readCaches. False on failure, reported; what was merged stays.
bool nxReadGICacheFile(nxGICacheReadCaches& readCaches, const nxString& path, bool accumulate,
                       int passLimit, bool checkLightCount, int expectedLightCount, float weight,
                       nxRenderState& state);

// The chunk readers, the file just after the tag. False when the chunk does not fit the file or
// its payload cannot be read: the file is damaged.
bool nxReadGICacheAforChunk(float weight, FILE* file, int passLimit, nxRenderState& state);
bool nxReadGICacheAremChunk(float weight, FILE* file, int passLimit, nxRenderState& state);
bool nxReadGICacheLightChunk(float weight, FILE* file, int passLimit, nxRenderState& state);
bool nxReadGICacheVoxelChunk(float weight, nxGICacheReadCaches& readCaches, FILE* file,
                             bool accumulate, nxRenderState& state);

// The indirect-lighting voxels of the render scene's atmosphere shader named `name` (with its
// path, else by its plain name); null when there is none.
nxAnisoVoxelCache<nxFCol>* nxFindCloudLayerForGICache(const nxString& name, nxRenderState& state);

// Finds the cache files of the frame by the settings' blend mode in the folder of the file to
// read, reads them with their weights and divides the voxels by the total weight. False when
// none was found or one could not be read.
bool nxFindGICacheSequence(nxGICacheReadCaches& readCaches, const nxRenderGISettings& settings,
                           nxRenderState& state, float frame);

// The count files nearest the frame (at least one), by frame number.
nxGICacheNumberedFiles nxSelectGICacheFiles(const nxGICacheNumberedFiles& numberedFiles,
                                            int frameNumber, int count, float frame);

// Where the frame lies between the first and the last file, 0 to 1.
float nxGICacheInterpolationFraction(const nxGICacheNumberedFiles& numberedFiles, int frameNumber);
