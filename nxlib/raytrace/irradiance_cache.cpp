// nxIrradianceCache: insertion with merging, lock-free look-ups over frozen runs, and the file
// payload of the added samples.
#include "nxlib/raytrace/irradiance_cache.h"

#include <immintrin.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/cores.h"
#include "nxlib/raytrace/render_state.h"

namespace {

// Deeper nodes than this only cost memory: a sample reaches every leaf its influence box
// overlaps, so where it is stored never changes a look-up's result.
constexpr int kMaxDepth = 48;

bool Finite(const nxVector& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const nxFVector& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const nxFCol& c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b);
}

// Whether a record read from a file can take part in look-ups: one value that is not finite
// makes every look-up that reaches the record not finite, and a radius that is not positive
// gives it no place in the tree.
bool Usable(const nxIrradianceSample& r) {
  return Finite(r.P) && Finite(r.T) && Finite(r.dir) && Finite(r.normal) && std::isfinite(r.R2) &&
         r.R2 > 0.0f && std::isfinite(r.invR) && r.invR > 0.0f && Finite(r.value) &&
         std::isfinite(r.weight);
}

// An order of records that depends on nothing but their bytes.
bool ByBytes(const nxIrradianceSample& a, const nxIrradianceSample& b) {
  return std::memcmp(&a, &b, sizeof a) < 0;
}

int DepthFor(double rootSizeTimesInvRadius) {
  const double d = std::ceil(std::log2(rootSizeTimesInvRadius)) - 1.0;
  if (!(d >= 1.0)) return 1;
  return d > kMaxDepth ? kMaxDepth : static_cast<int>(d);
}

float DistanceSquared(const nxVector& a, const nxVector& b) {
  const float dx = static_cast<float>(a.x - b.x);
  const float dy = static_cast<float>(a.y - b.y);
  const float dz = static_cast<float>(a.z - b.z);
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// A bucket's samples, in one allocation after the run, each field in an array of its own so that a
// look-up tests several samples with packed loads: the positions' coordinates (doubles), then the
// directions' coordinates, R2, invR and weight, then the values as (r, g, b, 1), whose 1 sums the
// weight in the same lane as the colour, then the normals' coordinates, which only cosine-weighted
// look-ups read. Never changed once published.
struct alignas(32) nxIrradianceCache::Run {
  enum Field { kDirX, kDirY, kDirZ, kR2, kInvR, kWeight };
  int32_t count = 0;

  const double* Position(int axis) const {
    return reinterpret_cast<const double*>(this + 1) + axis * count;
  }
  const float* Get(Field f) const { return Floats() + f * count; }
  const float* Values() const { return Floats() + 6 * count; }
  const float* Normal(int axis) const { return Floats() + (10 + axis) * count; }

  static Run* Make(const std::vector<nxIrradianceSample>& kept) {
    static_assert(sizeof(Run) == 32, "the arrays start on a 32-byte boundary");
    const int32_t n = static_cast<int32_t>(kept.size());
    void* block =
        ::operator new(sizeof(Run) + static_cast<size_t>(n) * 76, std::align_val_t(alignof(Run)));
    Run* run = new (block) Run;
    run->count = n;
    double* P = reinterpret_cast<double*>(run + 1);
    float* f = run->Floats();
    // Newest first, as the merge kept them.
    for (int32_t i = 0; i < n; ++i) {
      const nxIrradianceSample& from = kept[static_cast<size_t>(n - 1 - i)];
      P[i] = from.P.x;
      P[n + i] = from.P.y;
      P[2 * n + i] = from.P.z;
      f[kDirX * n + i] = from.dir.x;
      f[kDirY * n + i] = from.dir.y;
      f[kDirZ * n + i] = from.dir.z;
      f[kR2 * n + i] = from.R2;
      f[kInvR * n + i] = from.invR;
      f[kWeight * n + i] = from.weight;
      float* value = f + 6 * n + 4 * i;
      value[0] = from.value.r;
      value[1] = from.value.g;
      value[2] = from.value.b;
      value[3] = 1.0f;
      f[10 * n + i] = from.normal.x;
      f[11 * n + i] = from.normal.y;
      f[12 * n + i] = from.normal.z;
    }
    return run;
  }
  struct Free {
    void operator()(Run* run) const {
      run->~Run();  // the arrays are trivially destructible
      ::operator delete(run, std::align_val_t(alignof(Run)));
    }
  };

 private:
  float* Floats() {
    return reinterpret_cast<float*>(reinterpret_cast<double*>(this + 1) + 3 * count);
  }
  const float* Floats() const {
    return reinterpret_cast<const float*>(reinterpret_cast<const double*>(this + 1) + 3 * count);
  }
};
struct nxIrradianceCache::Bucket {
  // First, beside each other: all that a look-up reads of a frozen bucket.
  std::atomic<const Run*> run{nullptr};
  std::atomic<bool> frozen{false};
  std::mutex mutex;
  // Every record stored here, unmerged, in the order they came; under mutex. Workers store in an
  // order no one controls, so a run is built from these sorted, and merged in that order.
  std::vector<nxIrradianceSample> records;
  // The node's copy of this bucket's run while it is frozen, for the node's first bucket: a
  // look-up then reads the run without the bucket. Null for the others.
  std::atomic<const Run*>* shortcut = nullptr;
  bool merging = false;  // the cache's merge settings, for building runs
  float mergeFactor = 0.0f;
  // Every run published here; a look-up may still read one that was replaced.
  std::vector<std::unique_ptr<Run, Run::Free>> runs;
};

// A node keeps no box: the walks make each child's box from its parent's, the root's being the
// cache's, with the same operations, so a look-up and an insertion see the same boxes. Small,
// so that a look-up's walk down twenty-odd levels touches one line a level.
struct alignas(32) nxIrradianceCache::Node {
  std::atomic<Node*> children{nullptr};  // eight, or none
  std::atomic<Bucket*> buckets{nullptr};
  std::atomic<const Run*> firstRun{nullptr};  // the first bucket's run while it is frozen
  int bucketCount = 0;

  ~Node() {
    delete[] children.load();
    delete[] buckets.load();
  }
};

namespace {

// Never reused: a worker's remembered walk names the tree it went down by one of these.
std::atomic<uint64_t> walkIds{0};

}  // namespace

nxIrradianceCache::nxIrradianceCache()
    : root_(std::make_unique<Node>()), walkId_(walkIds.fetch_add(1) + 1) {}

nxIrradianceCache::~nxIrradianceCache() = default;

void nxIrradianceCache::Init(nxRenderState* state, const nxVector& boxMin, const nxVector& boxSize,
                             bool narrowRadius_, bool mergeSamples_, float mergeFactor_) {
  std::lock_guard<std::mutex> lock(mutex_);
  renderState_ = state;
  walkId_ = walkIds.fetch_add(1) + 1;  // a new box makes new cells
  boxMin_ = boxMin;
  boxSize_ = boxSize;
  mergeFactor = mergeFactor_;
  sampleCount = 0;
  currentPass = 0;
  passLimit = 1;
  channelScale[0] = channelScale[1] = channelScale[2] = 1.0f;
  narrowRadius = narrowRadius_;
  mergeSamples = mergeSamples_;
}

void nxIrradianceCache::AddSample(const nxVector& P, const nxVector& T, const nxVector& normal,
                                  const nxFCol& value, double minRadius, double minRadiusInSpots) {
  std::lock_guard<std::mutex> lock(mutex_);
  const double s = renderState_ ? renderState_->MicropolySpotSize(P) : 0.0;
  const nxVector D = T - P;
  const double e = D.Length();
  double R = std::max(std::max(std::min(0.5 * e, 40.0 * s), minRadiusInSpots * s), minRadius);
  if (narrowRadius) R *= 0.26967994498529685;  // 2 / sqrt(55)
  // A sample without extent would divide by zero; it could influence nothing.
  if (!(R > 0.0) || !std::isfinite(R) || !Finite(P) || !Finite(T)) return;
  // A value or normal that is not finite would make every look-up that reaches it not finite,
  // and a cache file holding it is refused when read.
  if (!Finite(value) || !Finite(normal)) return;
  nxIrradianceSample record;
  record.P = P;
  record.T = T;
  record.dir = nxFVector(D * nxGuardedNormFactor(e));
  record.normal = nxFVector(normal);
  record.R2 = static_cast<float>(R * R);
  record.invR = static_cast<float>(1.0 / R);
  record.value = value;
  record.weight = static_cast<float>(s * s * (1.0 / R) * (1.0 / R) * 1000000.0);
  record.reserved = 0;
  allSamples.push_back(record);
  InsertRecord(record, R, 1.0 / R);
}

void nxIrradianceCache::InsertRecord(const nxIrradianceSample& record, double radius,
                                     double invRadius) {
  const nxVector r(radius, radius, radius);
  // The depth follows the inverse radius; a record whose two radii disagree takes the shallower
  // depth, so its box never spans more than a few leaves on each axis.
  const double rootSize = boxSize_.Length();
  const int maxDepth = std::min(DepthFor(rootSize * invRadius), DepthFor(rootSize / radius));
  Insert(*root_, boxMin_, boxSize_, record, record.P - r, record.P + r, 1, maxDepth);
}

namespace {

// Child k's corner of a node's box; the child's size is half the node's.
nxVector ChildMin(const nxVector& min, const nxVector& half, int k) {
  return min + nxVector((k & 1) ? half.x : 0.0, (k & 2) ? half.y : 0.0, (k & 4) ? half.z : 0.0);
}

}  // namespace

void nxIrradianceCache::Insert(Node& node, const nxVector& nodeMin, const nxVector& nodeSize,
                               const nxIrradianceSample& record, const nxVector& boxMin,
                               const nxVector& boxMax, int depth, int maxDepth) {
  if (depth < maxDepth) {
    Node* children = node.children.load(std::memory_order_acquire);
    if (!children) {
      children = new Node[8];
      node.children.store(children, std::memory_order_release);
    }
    const nxVector half = nodeSize * 0.5;
    const nxBoundingBox influence(boxMin, boxMax);
    for (int k = 0; k < 8; ++k) {
      const nxVector min = ChildMin(nodeMin, half, k);
      const nxBoundingBox box(min, min + half);
      if (box.IntersectBoundingBox(influence))
        Insert(children[k], min, half, record, boxMin, boxMax, depth + 1, maxDepth);
    }
    return;
  }
  Bucket* buckets = node.buckets.load(std::memory_order_acquire);
  if (!buckets) {
    node.bucketCount = std::max(1, passLimit);
    buckets = new Bucket[static_cast<size_t>(node.bucketCount)];
    for (int b = 0; b < node.bucketCount; ++b) {
      buckets[b].merging = mergeSamples && mergeFactor >= 0.0f;
      buckets[b].mergeFactor = mergeFactor;
    }
    buckets[0].shortcut = &node.firstRun;
    buckets[std::min(currentPass, node.bucketCount - 1)].records.push_back(record);
    node.buckets.store(buckets, std::memory_order_release);
    ++sampleCount;
    return;
  }
  StoreInBucket(buckets[std::min(currentPass, node.bucketCount - 1)], record);
}

void nxIrradianceCache::StoreInBucket(Bucket& bucket, const nxIrradianceSample& record) {
  std::lock_guard<std::mutex> lock(bucket.mutex);
  // A frozen run is never changed: the next look-up builds the bucket's run again (look-ups
  // still reading the old one keep it).
  // Counted as stored unless it would have merged on arrival with a sample before it.
  bool merges = false;
  if (bucket.merging) {
    const float f2 = bucket.mergeFactor * bucket.mergeFactor;
    for (const nxIrradianceSample& e : bucket.records)
      if (!(f2 * std::min(e.R2, record.R2) < DistanceSquared(e.P, record.P))) merges = true;
  }
  if (!merges) ++sampleCount;
  bucket.records.push_back(record);
  if (bucket.shortcut) bucket.shortcut->store(nullptr, std::memory_order_release);
  bucket.frozen.store(false, std::memory_order_release);
}

void nxIrradianceCache::Freeze(Bucket& bucket) {
  std::lock_guard<std::mutex> lock(bucket.mutex);
  if (bucket.frozen.load(std::memory_order_acquire)) return;
  if (bucket.records.empty()) {
    bucket.frozen.store(true, std::memory_order_release);
    return;
  }
  std::vector<nxIrradianceSample> sorted = bucket.records;
  std::sort(sorted.begin(), sorted.end(), ByBytes);
  // Newest first: a record merges into the latest one near enough, as it would have on arrival.
  std::vector<nxIrradianceSample> kept;
  kept.reserve(sorted.size());
  const float f2 = bucket.mergeFactor * bucket.mergeFactor;
  for (const nxIrradianceSample& record : sorted) {
    bool merged = false;
    for (auto it = kept.rbegin(); bucket.merging && it != kept.rend(); ++it) {
      nxIrradianceSample& e = *it;
      if (f2 * std::min(e.R2, record.R2) < DistanceSquared(e.P, record.P)) continue;
      const float wE = e.weight, wC = record.weight;
      const double k = 1.0 / (static_cast<double>(wE) + wC);
      e.P = (e.P * wE + record.P * wC) * k;
      e.T = (e.T * wE + record.T * wC) * k;
      const nxVector d = e.T - e.P;
      e.dir = nxFVector(d * nxGuardedNormFactor(d.Length()));
      e.R2 = static_cast<float>((record.R2 * wC + e.R2 * wE) * k);
      e.invR = 1.0f / std::sqrt(e.R2);
      const float kf = static_cast<float>(k);
      e.value = (record.value * wC + e.value * wE) * kf;
      e.weight = wE + wC;
      merged = true;
      break;
    }
    if (!merged) kept.push_back(record);
  }
  std::unique_ptr<Run, Run::Free> run(Run::Make(kept));
  bucket.run.store(run.get(), std::memory_order_release);
  bucket.frozen.store(true, std::memory_order_release);
  if (bucket.shortcut) bucket.shortcut->store(run.get(), std::memory_order_release);
  bucket.runs.push_back(std::move(run));
}

bool nxIrradianceUpperHalf(double p, double min, double size) {
  const double d = p - min;
  // d at least half the size gives a quotient of at least 0.5; a double d below half the size, at
  // most 1 - 2^-53 of it, gives one of at most the double below 0.5.
  if (size > 1e-12 && size <= std::numeric_limits<double>::max()) return d >= 0.5 * size;
  if (std::fabs(size) <= 1e-12) size = size < 0 ? -1e-12 : 1e-12;
  return d / size >= 0.5;
}

namespace {

// Read by every look-up; relaxed, since only the tests change it, between renders.
std::atomic<nxIrradianceLanes> lanesInUse{nxProcessorHasAvx2() ? nxIrradianceLanes::kAvx2
                                                               : nxIrradianceLanes::kSse2};

}  // namespace

nxIrradianceLanes nxIrradianceCurrentLanes() { return lanesInUse.load(std::memory_order_relaxed); }

nxIrradianceLanes nxIrradianceSelectLanes(nxIrradianceLanes lanes) {
  if (lanes == nxIrradianceLanes::kAvx2 && !nxProcessorHasAvx2()) lanes = nxIrradianceLanes::kSse2;
  return lanesInUse.exchange(lanes, std::memory_order_relaxed);
}

nxFCol nxIrradianceCache::Lookup(const nxVector& P, const nxVector&,
                                 const nxRenderSurfaceInfo* surfaceInfo, bool cosineWeighting,
                                 float& totalWeight) {
  const nxIrradianceLanes lanes = lanesInUse.load(std::memory_order_relaxed);
  if (lanes == nxIrradianceLanes::kScalar)
    return LookupScalar(P, surfaceInfo, cosineWeighting, totalWeight);
  return LookupPacked(P, surfaceInfo, cosineWeighting, lanes == nxIrradianceLanes::kAvx2,
                      totalWeight);
}

nxFCol nxIrradianceCache::LookupScalar(const nxVector& P, const nxRenderSurfaceInfo* surfaceInfo,
                                       bool cosineWeighting, float& totalWeight) {
  const bool hasN = surfaceInfo != nullptr;
  const nxFVector N = hasN ? nxFVector(surfaceInfo->facingN) : nxFVector();
  nxFCol sum;
  float W = 0.0f;
  const Node* node = root_.get();
  nxVector min = boxMin_, size = boxSize_;
  while (node) {
    const Node* next = nullptr;
    if (const Node* children = node->children.load(std::memory_order_acquire)) {
      const int k = (nxIrradianceUpperHalf(P.x, min.x, size.x) ? 1 : 0) +
                    (nxIrradianceUpperHalf(P.y, min.y, size.y) ? 2 : 0) +
                    (nxIrradianceUpperHalf(P.z, min.z, size.z) ? 4 : 0);
      next = &children[k];
      const nxVector half = size * 0.5;
      min = ChildMin(min, half, k);
      size = half;
    }
    Bucket* buckets = node->buckets.load(std::memory_order_acquire);
    const int count = buckets ? node->bucketCount : 0;
    for (int b = 0; b < count; ++b) {
      Bucket& bucket = buckets[b];
      if (!bucket.frozen.load(std::memory_order_acquire)) Freeze(bucket);
      const Run* run = bucket.run.load(std::memory_order_acquire);
      if (!run) continue;
      const float* dir[3] = {run->Get(Run::kDirX), run->Get(Run::kDirY), run->Get(Run::kDirZ)};
      const float* values = run->Values();
      for (int32_t i = 0; i < run->count; ++i) {
        const float nd = N.Dot(nxFVector(dir[0][i], dir[1][i], dir[2][i]));
        if (hasN && nd <= 0.0f) continue;
        const nxVector sP(run->Position(0)[i], run->Position(1)[i], run->Position(2)[i]);
        const float d2 = DistanceSquared(sP, P);
        if (!(run->Get(Run::kR2)[i] > d2)) continue;
        float w = (1.0f - std::sqrt(d2) * run->Get(Run::kInvR)[i]) * run->Get(Run::kWeight)[i];
        if (cosineWeighting && hasN) {
          const nxFVector n(run->Normal(0)[i], run->Normal(1)[i], run->Normal(2)[i]);
          w *= nd * std::max(0.0f, N.Dot(n));
        }
        sum += nxFCol(values[4 * i], values[4 * i + 1], values[4 * i + 2]) * w;
        W += w;
      }
    }
    node = next;
  }
  totalWeight = W;
  const nxFCol result = W > 1.0f ? sum * (1.0f / W) : sum;
  return nxFCol(result.r * channelScale[0], result.g * channelScale[1], result.b * channelScale[2]);
}

namespace {

// What the packed sums read of a look-up.
struct PackedQuery {
  nxVector P;
  nxFVector N;
  bool hasN;
  bool cosine;  // and hasN
};

// One run's arrays, as the sums read them.
struct RunArrays {
  int32_t n;
  const double *px, *py, *pz;
  const float *dx, *dy, *dz, *R2, *invR, *weight, *values;
  const float* normal[3];

  // A sample's cosine factor, with the scalar form's arithmetic.
  float Cosine(const nxFVector& N, int i) const {
    return std::max(0.0f, N.Dot(nxFVector(normal[0][i], normal[1][i], normal[2][i])));
  }
};

// Adds sample i's value times w to acc: (r, g, b, total weight), the 1 after the colour adding w
// itself.
inline __m128 Accumulate(__m128 acc, const RunArrays& a, int i, float w) {
  return _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(a.values + 4 * i), _mm_set1_ps(w)));
}

// Tests the samples from i on one by one, as the scalar form does.
inline __m128 SumOneByOne(const RunArrays& a, int32_t i, const PackedQuery& q, __m128 acc) {
  for (; i < a.n; ++i) {
    const float nd = q.N.Dot(nxFVector(a.dx[i], a.dy[i], a.dz[i]));
    if (q.hasN && nd <= 0.0f) continue;
    const float d2 = DistanceSquared(nxVector(a.px[i], a.py[i], a.pz[i]), q.P);
    if (!(a.R2[i] > d2)) continue;
    float w = (1.0f - std::sqrt(d2) * a.invR[i]) * a.weight[i];
    if (q.cosine) w *= nd * a.Cosine(q.N, i);
    acc = Accumulate(acc, a, i, w);
  }
  return acc;
}

// Tests the samples four at a time while four are left, and sums the ones that pass one by one in
// the run's order; done is where the rest begin.
__m128 SumBlocksSse2(const RunArrays& a, const PackedQuery& q, __m128 acc, int32_t& done) {
  const __m128d Px = _mm_set1_pd(q.P.x), Py = _mm_set1_pd(q.P.y), Pz = _mm_set1_pd(q.P.z);
  const __m128 Nx = _mm_set1_ps(q.N.x), Ny = _mm_set1_ps(q.N.y), Nz = _mm_set1_ps(q.N.z);
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
  int32_t i = 0;
  for (; i + 4 <= a.n; i += 4) {
    const __m128 fx = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(_mm_loadu_pd(a.px + i), Px)),
                                    _mm_cvtpd_ps(_mm_sub_pd(_mm_loadu_pd(a.px + i + 2), Px)));
    const __m128 fy = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(_mm_loadu_pd(a.py + i), Py)),
                                    _mm_cvtpd_ps(_mm_sub_pd(_mm_loadu_pd(a.py + i + 2), Py)));
    const __m128 fz = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(_mm_loadu_pd(a.pz + i), Pz)),
                                    _mm_cvtpd_ps(_mm_sub_pd(_mm_loadu_pd(a.pz + i + 2), Pz)));
    const __m128 d2 =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(fx, fx), _mm_mul_ps(fy, fy)), _mm_mul_ps(fz, fz));
    __m128 pass = _mm_cmpgt_ps(_mm_loadu_ps(a.R2 + i), d2);
    __m128 nd = zero;
    if (q.hasN) {
      nd = _mm_add_ps(_mm_add_ps(_mm_mul_ps(Nx, _mm_loadu_ps(a.dx + i)),
                                 _mm_mul_ps(Ny, _mm_loadu_ps(a.dy + i))),
                      _mm_mul_ps(Nz, _mm_loadu_ps(a.dz + i)));
      pass = _mm_andnot_ps(_mm_cmple_ps(nd, zero), pass);
    }
    unsigned mask = static_cast<unsigned>(_mm_movemask_ps(pass));
    if (!mask) continue;
    alignas(16) float w[4], cos[4];
    _mm_store_ps(w,
                 _mm_mul_ps(_mm_sub_ps(one, _mm_mul_ps(_mm_sqrt_ps(d2), _mm_loadu_ps(a.invR + i))),
                            _mm_loadu_ps(a.weight + i)));
    _mm_store_ps(cos, nd);
    for (; mask; mask &= mask - 1) {
      const int j = __builtin_ctz(mask);
      float wj = w[j];
      if (q.cosine) wj *= cos[j] * a.Cosine(q.N, i + j);
      acc = Accumulate(acc, a, i + j, wj);
    }
  }
  done = i;
  return acc;
}

// Eight doubles' differences from a coordinate, each rounded to float as the scalar form does.
__attribute__((target("avx2"), always_inline)) inline __m256 Differences(const double* p,
                                                                         __m256d c) {
  return _mm256_insertf128_ps(
      _mm256_castps128_ps256(_mm256_cvtpd_ps(_mm256_sub_pd(_mm256_loadu_pd(p), c))),
      _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_loadu_pd(p + 4), c)), 1);
}

// As SumBlocksSse2, eight at a time.
__attribute__((target("avx2"))) __m128 SumBlocksAvx2(const RunArrays& a, const PackedQuery& q,
                                                     __m128 acc, int32_t& done) {
  const __m256d Px = _mm256_set1_pd(q.P.x), Py = _mm256_set1_pd(q.P.y), Pz = _mm256_set1_pd(q.P.z);
  const __m256 Nx = _mm256_set1_ps(q.N.x), Ny = _mm256_set1_ps(q.N.y), Nz = _mm256_set1_ps(q.N.z);
  const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
  int32_t i = 0;
  for (; i + 8 <= a.n; i += 8) {
    const __m256 fx = Differences(a.px + i, Px), fy = Differences(a.py + i, Py),
                 fz = Differences(a.pz + i, Pz);
    const __m256 d2 = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(fx, fx), _mm256_mul_ps(fy, fy)),
                                    _mm256_mul_ps(fz, fz));
    __m256 pass = _mm256_cmp_ps(_mm256_loadu_ps(a.R2 + i), d2, _CMP_GT_OQ);
    __m256 nd = zero;
    if (q.hasN) {
      nd = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(Nx, _mm256_loadu_ps(a.dx + i)),
                                       _mm256_mul_ps(Ny, _mm256_loadu_ps(a.dy + i))),
                         _mm256_mul_ps(Nz, _mm256_loadu_ps(a.dz + i)));
      pass = _mm256_andnot_ps(_mm256_cmp_ps(nd, zero, _CMP_LE_OQ), pass);
    }
    unsigned mask = static_cast<unsigned>(_mm256_movemask_ps(pass));
    if (!mask) continue;
    alignas(32) float w[8], cos[8];
    _mm256_store_ps(w, _mm256_mul_ps(_mm256_sub_ps(one, _mm256_mul_ps(_mm256_sqrt_ps(d2),
                                                                      _mm256_loadu_ps(a.invR + i))),
                                     _mm256_loadu_ps(a.weight + i)));
    _mm256_store_ps(cos, nd);
    for (; mask; mask &= mask - 1) {
      const int j = __builtin_ctz(mask);
      float wj = w[j];
      if (q.cosine) wj *= cos[j] * a.Cosine(q.N, i + j);
      acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(a.values + 4 * (i + j)), _mm_set1_ps(wj)));
    }
  }
  done = i;
  return acc;
}

// A worker's last walk down a cache's tree: the nodes it passed, the cell of each and the child it
// took. A look-up near the last one takes the same children on most levels; its choices there are
// worked out from the remembered cells all at once, with no load of the nodes' child pointers, so
// those levels' nodes are loaded side by side instead of one after the other. A node's children,
// once set, never change and live as long as the cache, whose id no other cache takes.
struct RememberedWalk {
  static constexpr int kLevels = kMaxDepth + 2;
  uint64_t id = 0;
  int levels = 0;  // nodes remembered; every one but the last had children
  const void* nodes[kLevels];
  nxVector mins[kLevels], sizes[kLevels];
  // The cells' corners and half sizes axis by axis, for packed loads (four past the last level,
  // never counted); the child taken on each level as one bit an axis; the levels whose half sizes
  // decide the child by a plain comparison, as nxIrradianceUpperHalf does for a finite size above
  // 1e-12.
  double cellMin[3][kLevels + 4] = {};
  double cellHalf[3][kLevels + 4] = {};
  uint64_t upper[3] = {0, 0, 0};
  uint64_t plain = 0;

  void Remember(int level, const void* node, const nxVector& min, const nxVector& size) {
    nodes[level] = node;
    mins[level] = min;
    sizes[level] = size;
    levels = level + 1;
  }
  // The child taken at level, in a cell whose remembered size is sizes[level].
  void Took(int level, int k) {
    const uint64_t bit = uint64_t{1} << level;
    bool isPlain = true;
    for (int axis = 0; axis < 3; ++axis) {
      const double size = sizes[level][axis];
      cellMin[axis][level] = mins[level][axis];
      cellHalf[axis][level] = 0.5 * size;
      isPlain = isPlain && size > 1e-12 && size <= std::numeric_limits<double>::max();
      upper[axis] = (k >> axis & 1) ? upper[axis] | bit : upper[axis] & ~bit;
    }
    plain = isPlain ? plain | bit : plain & ~bit;
  }
};

// How many levels from the root P takes the remembered children on, one level at a time.
int SameLevelsScalar(const RememberedWalk& w, const nxVector& P) {
  const int count = w.levels - 1;
  for (int l = 0; l < count; ++l) {
    if (!(w.plain >> l & 1)) return l;
    for (int axis = 0; axis < 3; ++axis) {
      const bool up = P[axis] - w.cellMin[axis][l] >= w.cellHalf[axis][l];
      if (up != static_cast<bool>(w.upper[axis] >> l & 1)) return l;
    }
  }
  return count < 0 ? 0 : count;
}

// As SameLevelsScalar, four levels at a time.
__attribute__((target("avx2"))) int SameLevelsAvx2(const RememberedWalk& w, const nxVector& P) {
  const int count = w.levels - 1;
  const __m256d p[3] = {_mm256_set1_pd(P.x), _mm256_set1_pd(P.y), _mm256_set1_pd(P.z)};
  for (int l = 0; l < count; l += 4) {
    uint64_t differ = ~(w.plain >> l);
    for (int axis = 0; axis < 3; ++axis) {
      const __m256d d = _mm256_sub_pd(p[axis], _mm256_loadu_pd(w.cellMin[axis] + l));
      const uint64_t up = static_cast<uint64_t>(
          _mm256_movemask_pd(_mm256_cmp_pd(d, _mm256_loadu_pd(w.cellHalf[axis] + l), _CMP_GE_OQ)));
      differ |= up ^ (w.upper[axis] >> l);
    }
    differ &= 0xfu;
    if (count - l < 4) differ |= uint64_t{1} << (count - l);
    if (differ) return l + __builtin_ctzll(differ);
  }
  return count < 0 ? 0 : count;
}

// A render looks up dozens of caches in turn (each light's, both sides of a surface's); a worker
// keeps one walk for each, made when first needed.
struct RememberedWalks {
  static constexpr int kSlots = 128;
  std::unique_ptr<RememberedWalk> walks[kSlots];

  RememberedWalk& For(uint64_t id) {
    std::unique_ptr<RememberedWalk>& slot = walks[id % kSlots];
    if (!slot) slot = std::make_unique<RememberedWalk>();
    if (slot->id != id) {
      slot->id = id;
      slot->levels = 0;
    }
    return *slot;
  }
};

thread_local std::unique_ptr<RememberedWalks> rememberedWalks;

}  // namespace

// Runs of eight samples or more are tested eight at a time (four without AVX2); the short runs
// most nodes hold, and a run's last samples, one by one. The nodes are the walk's, in its order.
nxFCol nxIrradianceCache::LookupPacked(const nxVector& P, const nxRenderSurfaceInfo* surfaceInfo,
                                       bool cosineWeighting, bool avx2, float& totalWeight) {
  PackedQuery q;
  q.P = P;
  q.hasN = surfaceInfo != nullptr;
  q.N = q.hasN ? nxFVector(surfaceInfo->facingN) : nxFVector();
  q.cosine = cosineWeighting && q.hasN;
  const int32_t packedFrom = avx2 ? 8 : 4;
  __m128 acc = _mm_setzero_ps();
  const auto sumNode = [&](const Node* node) __attribute__((always_inline)) {
    // A frozen first bucket is read through the node: one dependent load less a level.
    const Run* first = node->firstRun.load(std::memory_order_acquire);
    Bucket* buckets = nullptr;
    int count = 0;
    if (first) {
      count = node->bucketCount;
      if (count > 1) buckets = node->buckets.load(std::memory_order_acquire);
    } else if ((buckets = node->buckets.load(std::memory_order_acquire))) {
      count = node->bucketCount;
    }
    for (int b = 0; b < count; ++b) {
      const Run* run = b == 0 ? first : nullptr;
      if (!run) {
        Bucket& bucket = buckets[b];
        if (!bucket.frozen.load(std::memory_order_acquire)) Freeze(bucket);
        run = bucket.run.load(std::memory_order_acquire);
      }
      if (!run) continue;
      RunArrays a;
      a.n = run->count;
      a.px = run->Position(0);
      a.py = a.px + a.n;
      a.pz = a.py + a.n;
      a.dx = run->Get(Run::kDirX);
      a.dy = a.dx + a.n;
      a.dz = a.dy + a.n;
      a.R2 = a.dz + a.n;
      a.invR = a.R2 + a.n;
      a.weight = a.invR + a.n;
      a.values = a.weight + a.n;
      if (q.cosine) {
        a.normal[0] = a.values + 4 * a.n;
        a.normal[1] = a.normal[0] + a.n;
        a.normal[2] = a.normal[1] + a.n;
      }
      int32_t i = 0;
      if (a.n >= packedFrom) acc = avx2 ? SumBlocksAvx2(a, q, acc, i) : SumBlocksSse2(a, q, acc, i);
      acc = SumOneByOne(a, i, q, acc);
    }
  };

  if (!rememberedWalks) rememberedWalks = std::make_unique<RememberedWalks>();
  RememberedWalk& walk = rememberedWalks->For(walkId_);
  const int same = avx2 ? SameLevelsAvx2(walk, P) : SameLevelsScalar(walk, P);
  for (int level = 0; level < same; ++level) __builtin_prefetch(walk.nodes[level]);
  for (int level = 0; level < same; ++level) sumNode(static_cast<const Node*>(walk.nodes[level]));

  // On from where the point leaves the remembered walk, remembering this one.
  const Node* node = root_.get();
  nxVector min = boxMin_, size = boxSize_;
  if (same < walk.levels) {
    node = static_cast<const Node*>(walk.nodes[same]);
    min = walk.mins[same];
    size = walk.sizes[same];
  }
  for (int level = same; node; ++level) {
    // The child the point falls in is found before this node's samples are summed, so that its
    // line is on its way meanwhile: the walk is a chain of dependent loads, one per level.
    const bool remember = level < RememberedWalk::kLevels - 1;
    if (remember) walk.Remember(level, node, min, size);
    const Node* next = nullptr;
    if (const Node* children = node->children.load(std::memory_order_acquire)) {
      const int k = (nxIrradianceUpperHalf(P.x, min.x, size.x) ? 1 : 0) +
                    (nxIrradianceUpperHalf(P.y, min.y, size.y) ? 2 : 0) +
                    (nxIrradianceUpperHalf(P.z, min.z, size.z) ? 4 : 0);
      if (remember) walk.Took(level, k);
      next = &children[k];
      __builtin_prefetch(next);
      const nxVector half = size * 0.5;
      min = ChildMin(min, half, k);
      size = half;
    }
    sumNode(node);
    node = next;
  }
  alignas(16) float sum[4];
  _mm_store_ps(sum, acc);
  const float W = sum[3];
  totalWeight = W;
  const nxFCol total(sum[0], sum[1], sum[2]);
  const nxFCol result = W > 1.0f ? total * (1.0f / W) : total;
  return nxFCol(result.r * channelScale[0], result.g * channelScale[1], result.b * channelScale[2]);
}

bool nxIrradianceCache::WriteToFile(FILE* file) const {
  // Workers add records in an order no one controls; sorted by their bytes, the same records
  // make the same file whatever the worker count (look-ups do not depend on the order).
  std::vector<nxIrradianceSample> sorted(allSamples);
  for (nxIrradianceSample& out : sorted) {
    out.reserved = 0;
    std::fill(std::begin(out.padding), std::end(out.padding), 0);
  }
  std::sort(sorted.begin(), sorted.end(), ByBytes);
  const uint64_t n = sorted.size();
  if (std::fwrite(&n, sizeof n, 1, file) != 1) return false;
  for (const nxIrradianceSample& out : sorted)
    if (std::fwrite(&out, sizeof out, 1, file) != 1) return false;
  return true;
}

bool nxIrradianceCache::ReadFromFile(FILE* file, float blend) {
  uint64_t n = 0;
  if (std::fread(&n, sizeof n, 1, file) != 1) return false;
  // A count beyond the bytes left cannot be honest.
  const long at = std::ftell(file);
  if (at >= 0 && std::fseek(file, 0, SEEK_END) == 0) {
    const long end = std::ftell(file);
    if (std::fseek(file, at, SEEK_SET) != 0) return false;
    if (end >= at && n > static_cast<uint64_t>(end - at) / sizeof(nxIrradianceSample)) return false;
  }
  for (uint64_t i = 0; i < n; ++i) {
    nxIrradianceSample record;
    if (std::fread(&record, sizeof record, 1, file) != 1) return false;
    // A record that cannot take part in look-ups means the file is damaged.
    if (!Usable(record)) return false;
    record.weight *= blend;
    std::lock_guard<std::mutex> lock(mutex_);
    // Kept with the samples made here, so that a cache read and saved again loses nothing.
    allSamples.push_back(record);
    InsertRecord(record, std::sqrt(static_cast<double>(record.R2)), record.invR);
  }
  return true;
}

void nxIrradianceCache::FreeBuckets(Node& node, int) {
  node.firstRun.store(nullptr);
  delete[] node.buckets.exchange(nullptr);
  node.bucketCount = 0;
  if (Node* children = node.children.load())
    for (int k = 0; k < 8; ++k) FreeBuckets(children[k], 0);
}

void nxIrradianceCache::ClearSamples() {
  std::lock_guard<std::mutex> lock(mutex_);
  FreeBuckets(*root_, 0);
  sampleCount = 0;
}
