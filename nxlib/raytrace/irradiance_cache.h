// nxIrradianceCache: lighting samples stored in space and looked up by interpolation, with the
// sample record that is also the GI cache file payload.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "nxlib/foundation/vector.h"
#include "nxlib/raytrace/render_surface_info.h"

class nxRenderState;

// 104 bytes, little-endian, the same in memory and in files.
struct nxIrradianceSample {
  nxVector P;     // position
  nxVector T;     // where the sample's ray ended
  nxFVector dir;  // normalise(T - P)
  nxFVector normal;
  float R2 = 0.0f;    // squared radius of influence
  float invR = 0.0f;  // 1 / radius
  nxFCol value;
  float weight = 0.0f;
  uint32_t reserved = 0;
  uint8_t padding[4] = {0, 0, 0, 0};  // written as zeros, ignored when read
};
static_assert(sizeof(nxIrradianceSample) == 104, "the file record is 104 bytes");
static_assert(offsetof(nxIrradianceSample, dir) == 48 && offsetof(nxIrradianceSample, R2) == 72 &&
                  offsetof(nxIrradianceSample, value) == 80 &&
                  offsetof(nxIrradianceSample, reserved) == 96,
              "the file record's layout");

// Whether p lies in the upper half of a node's extent [min, min + size) as a look-up's walk
// decides it: (p - min) / size, rounded, at least 0.5, a size within 1e-12 of zero taken as
// 1e-12 of its sign. For a finite size above that a comparison with half the size decides the
// same, without the division.
bool nxIrradianceUpperHalf(double p, double min, double size);

// How a look-up sums the samples it reaches: one at a time, or tested four (SSE2) or eight (AVX2)
// at once and then summed one at a time in the same order; all three give the same bits.
enum class nxIrradianceLanes { kScalar, kSse2, kAvx2 };
nxIrradianceLanes nxIrradianceCurrentLanes();
// Selects a form (AVX2 only where the processor has it) and returns the one in use before; lets
// the tests hold the packed forms to the scalar one. Not to be called while others look up.
nxIrradianceLanes nxIrradianceSelectLanes(nxIrradianceLanes lanes);

// Shared by every worker of a render. Insertions take the cache's mutex; look-ups take no cache
// lock: they read immutable frozen runs, and take a bucket's mutex only to freeze it. Nodes, bucket
// arrays and runs are published only once fully built and stay alive until ClearSamples or
// destruction, so a look-up never meets freed memory.
class nxIrradianceCache {
 public:
  nxIrradianceCache();
  ~nxIrradianceCache();
  nxIrradianceCache(const nxIrradianceCache&) = delete;
  nxIrradianceCache& operator=(const nxIrradianceCache&) = delete;

  // On a fresh cache only.
  void Init(nxRenderState* state, const nxVector& boxMin, const nxVector& boxSize,
            bool narrowRadius, bool mergeSamples, float mergeFactor);

  // Moves on to the next pass's buckets, up to passLimit - 1.
  void NextPass() {
    if (currentPass + 1 < passLimit) ++currentPass;
  }
  void AddSample(const nxVector& P, const nxVector& T, const nxVector& normal, const nxFCol& value,
                 double minRadius, double minRadiusInSpots);
  // The second point is not read. Below a total weight of 1 the sum is not normalised.
  nxFCol Lookup(const nxVector& P, const nxVector& ignored, const nxRenderSurfaceInfo* surfaceInfo,
                bool cosineWeighting, float& totalWeight);
  // The payload: a 64-bit count, then the records added by AddSample or read by ReadFromFile (at
  // the weight they were read with), in the order of their bytes.
  bool WriteToFile(FILE* file) const;
  // Reads a payload, scaling each record's weight by blend. Fails on a short payload, a count
  // larger than the bytes left, and a record with a field that is not finite or a radius or
  // inverse radius that is not positive; records read before the failure stay inserted.
  bool ReadFromFile(FILE* file, float blend);
  // Frees every node's buckets; the octree and the list of added samples stay.
  void ClearSamples();

  const nxVector& BoxMin() const { return boxMin_; }
  const nxVector& BoxSize() const { return boxSize_; }
  bool NarrowRadius() const { return narrowRadius; }
  bool MergeSamples() const { return mergeSamples; }
  float MergeFactor() const { return mergeFactor; }
  const std::vector<nxIrradianceSample>& AllSamples() const { return allSamples; }

  int32_t sampleCount = 0;  // stored samples; merged ones are not counted
  int32_t currentPass = 0;
  // Set by the owners to max(1, n) before samples are added.
  int32_t passLimit = 1;
  bool narrowRadius = false;
  bool mergeSamples = false;
  float mergeFactor = 0.0f;
  float channelScale[3] = {1.0f, 1.0f, 1.0f};

 private:
  struct Run;
  struct Bucket;
  struct Node;

  // nodeMin, nodeSize: the node's box.
  void Insert(Node& node, const nxVector& nodeMin, const nxVector& nodeSize,
              const nxIrradianceSample& record, const nxVector& boxMin, const nxVector& boxMax,
              int depth, int maxDepth);
  void StoreInBucket(Bucket& bucket, const nxIrradianceSample& record);
  void InsertRecord(const nxIrradianceSample& record, double radius, double invRadius);
  static void Freeze(Bucket& bucket);
  static void FreeBuckets(Node& node, int count);
  nxFCol LookupScalar(const nxVector& P, const nxRenderSurfaceInfo* surfaceInfo,
                      bool cosineWeighting, float& totalWeight);
  nxFCol LookupPacked(const nxVector& P, const nxRenderSurfaceInfo* surfaceInfo,
                      bool cosineWeighting, bool avx2, float& totalWeight);

  std::mutex mutex_;
  nxRenderState* renderState_ = nullptr;
  nxVector boxMin_;
  nxVector boxSize_;
  std::unique_ptr<Node> root_;
  // Names this tree to the workers' remembered walks; no other cache, nor this one after Init,
  // takes it again.
  uint64_t walkId_ = 0;
  std::vector<nxIrradianceSample> allSamples;
};
