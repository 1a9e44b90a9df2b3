// nxTriSplitNode: bounds, root set-up and the lazy refining traversal of displaced triangles.
#include "nxlib/raytrace/tri_split_node.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include <emmintrin.h>

#include "nxlib/foundation/ray.h"
#include "nxlib/foundation/tri_normal.h"
#include "nxlib/raytrace/cached_tri.h"
#include "nxlib/raytrace/phase_clock.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/split_patterns.h"
#include "nxlib/raytrace/subdiv_cache.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/render_tri.h"
#include "nxlib/scene/scene.h"

// --- Bounds

void nxTriSplitNode::Setup(nxRenderState&) {
  centroid = Centroid();
  if (tri)
    tri->faceNormal = nxTriNormal(tri->corners[0]->position, tri->corners[1]->position,
                                  tri->corners[2]->position);
  longestEdge = std::max({(corners[0] - corners[1]).Length(), (corners[1] - corners[2]).Length(),
                          (corners[2] - corners[0]).Length()});
  // A triangle without a material displaces nothing; the default tolerance still bounds it.
  const nxMaterial* material = tri ? tri->GetMaterial() : nullptr;
  const double tolerance = material ? material->displacementTolerance : 1.0;
  radius = longestEdge * std::max(kLeafRadius, tolerance);
}

void nxTriSplitNode::RecomputeBound() {
  const nxVector& c = centroid;
  double b = 0.0;
  for (const nxTriSplitNode* child : children) {
    if (child->leaf) {
      for (const nxVector& corner : child->corners) b = std::max(b, (corner - c).Length());
    } else {
      b = std::max(b, (child->centroid - c).Length() + child->radius);
    }
  }
  if (children[0]->boundFinal && children[1]->boundFinal && !boundFinal) {
    boundFinal = 1;
    ComputeSlab();
  }
  if (radius > b) {
    radius = b;
    UpdateParentBound();
  }
}

void nxTriSplitNode::ComputeSlab() {
  const nxVector unit = nxTriNormal(corners[0], corners[1], corners[2]);
  const nxVector n(static_cast<float>(unit.x), static_cast<float>(unit.y),
                   static_cast<float>(unit.z));
  const double n2 = n.LengthSquared();
  if (!(n2 > 0.5)) return;  // a degenerate triangle: the sphere alone
  const nxVector& c = centroid;
  double h = 0.0;
  for (const nxTriSplitNode* child : children) {
    if (child->leaf) {
      for (const nxVector& corner : child->corners) h = std::max(h, std::fabs(n.Dot(corner - c)));
      continue;
    }
    const double off = std::fabs(n.Dot(child->centroid - c));
    const nxVector m(child->slabNormal[0], child->slabNormal[1], child->slabNormal[2]);
    const double m2 = m.LengthSquared();
    if (child->slabHalf < 0.0f || !(m2 > 0.5)) {
      h = std::max(h, off + std::sqrt(n2) * child->radius);
      continue;
    }
    // The child's surface: centroid + a m/|m| + w, |a| <= slabHalf/|m|, |w| <= radius with w
    // across m; along n that reaches |n.m|/|m| |a| + |n across m| |w|.
    const double mLength = std::sqrt(m2);
    const double along = std::fabs(n.Dot(m)) / mLength;
    const double across = std::sqrt(std::max(0.0, n2 - along * along));
    h = std::max(
        h, off + along * static_cast<double>(child->slabHalf) / mLength + across * child->radius);
  }
  // The margin covers the rounding of the corners' differences and of the ray's test.
  h += 1e-6 * (h + radius) + 1e-12 * (std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z));
  float half = static_cast<float>(h);
  if (static_cast<double>(half) < h) half = std::nextafter(half, 2.0f * half + 1.0f);
  slabNormal[0] = static_cast<float>(n.x);
  slabNormal[1] = static_cast<float>(n.y);
  slabNormal[2] = static_cast<float>(n.z);
  slabHalf = half;
}

void nxTriSplitNode::UpdateParentBound() {
  if (parent && !parent->boundFinal && parent->children[0] && parent->children[1])
    parent->RecomputeBound();
}

void nxTriSplitNode::MakeLeaf() {
  if (boundFinal) return;
  leaf = 1;
  boundFinal = 1;
  radius = kLeafRadius * longestEdge;
  UpdateParentBound();
}

// --- Split details

nxSplitDetail nxSplitDetailOf(const nxRenderState& state) {
  nxSplitDetail d;
  d.rayDetail = state.rayDetail;
  d.triVisibilityDetail = state.triVisibilityDetail;
  d.filterDepth = nxSplitFilterDepth(state);
  if (const nxRenderThreadContext* c = state.context) {
    d.target = c->target;
    d.view = c->setup ? c->setup->view : nullptr;
  }
  return d;
}

// --- Root set-up

namespace {

// What names a node's triangle for the bench's overlap count: its scene triangle and displaced
// corners, which are the same whichever worker makes it.
uint64_t OverlapKey(const nxTriSplitNode& node) {
  uint64_t h =
      static_cast<uint64_t>(reinterpret_cast<uintptr_t>(node.tri ? node.tri->source : nullptr));
  for (const nxVector& c : node.corners)
    for (const double v : {c.x, c.y, c.z}) {
      uint64_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      h = (h ^ bits) * 0x100000001b3ULL;
      h ^= h >> 29;
    }
  return h;
}

bool InFreshScope(const nxRenderState& state) {
  return state.context && state.context->freshSubdivisionDepth > 0;
}

}  // namespace

nxTriSplitNode* nxCreateRootSplitNode(nxSubdivCache& cache, const nxScene& scene,
                                      const nxTri* sceneTri, nxGeomGroup* group,
                                      nxRenderState& state) {
  nxSubdivRootRecord record;
  record.material = static_cast<int32_t>(scene.GetPersistentMaterialIndex(sceneTri->material));
  record.group = group;
  record.sceneTri = sceneTri;
  record.tree = cache.TreeFor(nxSplitDetailOf(state));
  // Room for the node, its triangle and its three corner records.
  nxTriSplitNode* node = cache.AllocateBlock(record, nullptr, 3);
  if (!node) return nullptr;
  // The triangle is set up whole and then kept in the cache's form.
  nxRenderTri tri;
  tri.material = record.material;
  tri.group = group;
  tri.source = sceneTri;
  const auto keep = [&] {
    nxCachedTri& kept = *node->tri;
    kept.PackFace(tri);
    try {
      for (int i = 0; i < 3; ++i) kept.corners[i] = cache.TakeVertex();
    } catch (...) {
      // A record block that could not be had: no node is left without its corners.
      cache.GiveBackBlock(node);
      throw;
    }
    for (int i = 0; i < 3; ++i) {
      nxCachedTri::PackCorner(tri, i, *kept.corners[i]);
      node->corners[i] = tri.positions[i];
    }
  };

  nxSplitPatterns* patterns = cache.Patterns();
  const nxView* view = state.context && state.context->setup ? state.context->setup->view : nullptr;
  const int tree = patterns->TreeFor(state, view);
  if (tree >= 0) {
    if (const uint32_t known = patterns->FindRoot(tree, sceneTri, group)) {
      tri = *patterns->At(known).tri;
      keep();
      node->pattern = known;
      node->Setup(state);
      if (nxPhaseClock::Enabled())
        nxPhaseClock::RecordNodeMade(OverlapKey(*node), InFreshScope(state), &cache);
      return node;
    }
  }

  scene.GetPointVecs(sceneTri->points, tri.undisplacedPositions, 3, true);
  if (scene.GetTexVecs(sceneTri->texVerts, tri.texPositions, 3) < 3)
    for (int i = 0; i < 3; ++i) tri.texPositions[i] = tri.undisplacedPositions[i];
  for (int i = 0; i < 3; ++i) tri.displacedTexPositions[i] = tri.texPositions[i];

  const nxVector* u = tri.undisplacedPositions;
  const nxVector face = nxTriNormal(u[0], u[1], u[2]);
  for (nxVector& n : tri.geometricNormals) n = face;

  const nxMaterial* material = tri.GetMaterial();
  nxVector normals[3];
  if (!(material && material->useSmoothNormals &&
        scene.GetNormals(sceneTri->normals, normals, 3, true) == 3))
    for (nxVector& n : normals) n = face;
  for (int i = 0; i < 3; ++i) tri.smoothNormals[i] = tri.texNormals[i] = normals[i];

  tri.DisplaceVertices(state);
  if (tree >= 0) {
    node->pattern = patterns->Add(tree, &tri);
    if (node->pattern) patterns->SetRoot(tree, sceneTri, group, node->pattern);
  }
  keep();
  node->Setup(state);
  if (nxPhaseClock::Enabled())
    nxPhaseClock::RecordNodeMade(OverlapKey(*node), InFreshScope(state), &cache);
  return node;
}

// --- Traversal

namespace {

// The traversal's inputs that stay the same for every node of one walk.
struct Walk {
  nxRay& ray;
  int rayKind;
  nxIntersection& hit;
  nxRenderState& state;
  const nxView* view;
  const nxRenderStateSetup& settings;
  bool lowDetail;
  nxSubdivCacheClient* client;
  int row;
};

// The children are fetched while the node's own test runs: most walks that pass it go on to
// them, and they were made far apart in the cache's blocks. The walk reads a node from its
// centroid to its children, which lie across up to three lines wherever the node sits in its
// block.
constexpr size_t kWalkFirst = offsetof(nxTriSplitNode, centroid);
constexpr size_t kWalkLast =
    offsetof(nxTriSplitNode, children) + sizeof(nxTriSplitNode::children) - 1;
static_assert(kWalkLast - kWalkFirst < 128, "the walk's fields span at most three lines");
inline void PrefetchChildren(const nxTriSplitNode* node) {
  for (const nxTriSplitNode* child : node->children)
    if (child) {
      const char* p = reinterpret_cast<const char*>(child);
      __builtin_prefetch(p + kWalkFirst);
      __builtin_prefetch(p + kWalkFirst + 64);
      __builtin_prefetch(p + kWalkLast);
    }
}

// A sphere against the ray: whether the segment passes farther than reach from its centre.
inline bool SphereMisses(const nxVector& c, double reach, const nxRay& ray) {
  // The point of the segment nearest the centre.
  const nxVector toC = c - ray.origin;
  const double s = toC.Dot(ray.segment) * ray.invSqrLength;
  const nxVector nearest =
      s < 0.0 ? ray.origin : (s <= 1.0 ? ray.origin + ray.segment * s : ray.End());
  return (c - nearest).LengthSquared() > reach * reach;
}

// The ray's origin, segment and squared inverse length in both lanes, made once for each
// segment a walk tests with.
struct RayLanes {
  __m128d ox, oy, oz, sx, sy, sz, inv;
  // The ray's invSqrLength must be set.
  explicit RayLanes(const nxRay& ray)
      : ox(_mm_set1_pd(ray.origin.x)),
        oy(_mm_set1_pd(ray.origin.y)),
        oz(_mm_set1_pd(ray.origin.z)),
        sx(_mm_set1_pd(ray.segment.x)),
        sy(_mm_set1_pd(ray.segment.y)),
        sz(_mm_set1_pd(ray.segment.z)),
        inv(_mm_set1_pd(ray.invSqrLength)) {}
};

// SphereMisses of two spheres at once, one per lane, each lane making the scalar test's
// operations in its order on its values (SSE2, which every x86-64 has, and no fused
// multiply-add). The nearest point is taken at s clamped to [0, 1]: origin + segment * 0 and
// origin + segment * 1 are the origin and the end but for the sign of a zero, which squaring
// drops; a NaN s comes only from a NaN input, which makes the distance NaN either way. Bit k of
// the answer: sphere k misses.
inline unsigned SpheresMiss(const RayLanes& r, __m128d cx, __m128d cy, __m128d cz, __m128d reach) {
  const __m128d tx = _mm_sub_pd(cx, r.ox), ty = _mm_sub_pd(cy, r.oy), tz = _mm_sub_pd(cz, r.oz);
  const __m128d dot =
      _mm_add_pd(_mm_add_pd(_mm_mul_pd(tx, r.sx), _mm_mul_pd(ty, r.sy)), _mm_mul_pd(tz, r.sz));
  const __m128d s =
      _mm_min_pd(_mm_max_pd(_mm_mul_pd(dot, r.inv), _mm_setzero_pd()), _mm_set1_pd(1.0));
  const __m128d dx = _mm_sub_pd(cx, _mm_add_pd(r.ox, _mm_mul_pd(r.sx, s)));
  const __m128d dy = _mm_sub_pd(cy, _mm_add_pd(r.oy, _mm_mul_pd(r.sy, s)));
  const __m128d dz = _mm_sub_pd(cz, _mm_add_pd(r.oz, _mm_mul_pd(r.sz, s)));
  const __m128d d2 =
      _mm_add_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)), _mm_mul_pd(dz, dz));
  return static_cast<unsigned>(_mm_movemask_pd(_mm_cmpgt_pd(d2, _mm_mul_pd(reach, reach))));
}
inline unsigned SpheresMiss(const RayLanes& r, const nxVector& c0, double reach0,
                            const nxVector& c1, double reach1) {
  return SpheresMiss(r, _mm_set_pd(c1.x, c0.x), _mm_set_pd(c1.y, c0.y), _mm_set_pd(c1.z, c0.z),
                     _mm_set_pd(reach1, reach0));
}

// What the slab test needs of the ray's segment alone, worked out once for each segment a walk
// tests with rather than at every node: the same values it would work out there.
class SegmentFacts {
 public:
  double length = 0.0;

  const SegmentFacts& Of(const nxRay& ray) {
    if (!known_ || std::memcmp(&segment_, &ray.segment, sizeof segment_) != 0) {
      known_ = true;
      dirKnown_ = false;
      segment_ = ray.segment;
      length = ray.segment.Length();
    }
    return *this;
  }
  // The segment over its length, which most tests end before they need; length must be > 0.
  const nxVector& Dir() {
    if (!dirKnown_) {
      dirKnown_ = true;
      dir_ = segment_ * (1.0 / length);
    }
    return dir_;
  }

 private:
  bool known_ = false;
  bool dirKnown_ = false;
  nxVector segment_;
  nxVector dir_;
};

// A final node's slab against the ray, after its sphere passed: whether the stretches of the
// segment inside the slab and inside the sphere are apart, so that the ray meets no surface of
// the node. A ray leaving a flat surface is inside the slab only near its start.
inline bool SlabMisses(const nxTriSplitNode* node, const nxRay& ray, SegmentFacts& facts) {
  const double length = facts.Of(ray).length;
  const nxVector n(node->slabNormal[0], node->slabNormal[1], node->slabNormal[2]);
  const nxVector& c = node->centroid;
  if (!(length > 0.0)) return false;
  const nxVector toStart = ray.origin - c;
  // Distances along the ray from its origin; the margin is far above their rounding. Only the
  // stretch up to the far side of the sphere counts: a reflection ray runs on for 1e16.
  const double start = toStart.Length();
  const double margin =
      1e-6 * node->radius + 1e-10 * (start + std::min(length, start + node->radius));
  const double h = static_cast<double>(node->slabHalf) + margin;
  const double d0 = n.Dot(toStart);
  const double dd = n.Dot(ray.segment) / length;
  // Nearly along the slab: only a segment wholly to one side of it misses.
  if (std::fabs(dd) < 1e-3) {
    const double d1 = d0 + dd * length;
    return (d0 > h && d1 > h) || (d0 < -h && d1 < -h);
  }
  // Both ends' divisions in one instruction.
  alignas(16) double ab[2];
  _mm_store_pd(ab, _mm_div_pd(_mm_set_pd(h - d0, -h - d0), _mm_set1_pd(dd)));
  double a = ab[0], b = ab[1];
  if (a > b) std::swap(a, b);
  const double lo = std::max(0.0, a), hi = std::min(length, b);
  if (lo > hi) return true;
  // The stretch inside the sphere, about the point of closest approach.
  const nxVector& dir = facts.Dir();
  const double closest = -dir.Dot(toStart);
  const double q = (toStart + dir * closest).LengthSquared();
  const double r = node->radius;
  if (!(q <= r * r)) return false;
  const double half = std::sqrt(r * r - q);
  return closest + half < lo - margin || closest - half > hi + margin;
}

// SlabMisses of two nodes at once, one per lane, each lane making the scalar test's operations
// in its order on its values; both lanes work out both of its ways and keep the one their node
// takes. Bit k of the answer: node k misses.
inline unsigned SlabsMiss(const nxTriSplitNode* n0, const nxTriSplitNode* n1, const nxRay& ray,
                          const RayLanes& r, SegmentFacts& facts) {
  const double segmentLength = facts.Of(ray).length;
  if (!(segmentLength > 0.0)) return 0;
  const __m128d sign = _mm_set1_pd(-0.0);
  const __m128d zero = _mm_setzero_pd();
  const __m128d length = _mm_set1_pd(segmentLength);
  const auto pair = [](float a, float b) {
    return _mm_set_pd(static_cast<double>(b), static_cast<double>(a));
  };
  const __m128d nx = pair(n0->slabNormal[0], n1->slabNormal[0]);
  const __m128d ny = pair(n0->slabNormal[1], n1->slabNormal[1]);
  const __m128d nz = pair(n0->slabNormal[2], n1->slabNormal[2]);
  const __m128d radius = _mm_set_pd(n1->radius, n0->radius);
  const __m128d tx = _mm_sub_pd(r.ox, _mm_set_pd(n1->centroid.x, n0->centroid.x));
  const __m128d ty = _mm_sub_pd(r.oy, _mm_set_pd(n1->centroid.y, n0->centroid.y));
  const __m128d tz = _mm_sub_pd(r.oz, _mm_set_pd(n1->centroid.z, n0->centroid.z));
  const auto dot = [](__m128d ax, __m128d ay, __m128d az, __m128d bx, __m128d by, __m128d bz) {
    return _mm_add_pd(_mm_add_pd(_mm_mul_pd(ax, bx), _mm_mul_pd(ay, by)), _mm_mul_pd(az, bz));
  };
  const __m128d start = _mm_sqrt_pd(dot(tx, ty, tz, tx, ty, tz));
  const __m128d margin =
      _mm_add_pd(_mm_mul_pd(_mm_set1_pd(1e-6), radius),
                 _mm_mul_pd(_mm_set1_pd(1e-10),
                            _mm_add_pd(start, _mm_min_pd(_mm_add_pd(start, radius), length))));
  const __m128d h = _mm_add_pd(pair(n0->slabHalf, n1->slabHalf), margin);
  const __m128d minusH = _mm_xor_pd(h, sign);
  const __m128d d0 = dot(nx, ny, nz, tx, ty, tz);
  const __m128d dd = _mm_div_pd(dot(nx, ny, nz, r.sx, r.sy, r.sz), length);
  // Nearly along the slab: only a segment wholly to one side of it misses.
  const __m128d along = _mm_cmplt_pd(_mm_andnot_pd(sign, dd), _mm_set1_pd(1e-3));
  const __m128d d1 = _mm_add_pd(d0, _mm_mul_pd(dd, length));
  const __m128d beside = _mm_or_pd(_mm_and_pd(_mm_cmpgt_pd(d0, h), _mm_cmpgt_pd(d1, h)),
                                   _mm_and_pd(_mm_cmplt_pd(d0, minusH), _mm_cmplt_pd(d1, minusH)));
  const unsigned alongBits = static_cast<unsigned>(_mm_movemask_pd(along));
  if (alongBits == 3u) return static_cast<unsigned>(_mm_movemask_pd(beside));
  // Across it: the stretches inside the slab and inside the sphere, the second only where the
  // first is not empty.
  const __m128d a = _mm_div_pd(_mm_sub_pd(minusH, d0), dd);
  const __m128d b = _mm_div_pd(_mm_sub_pd(h, d0), dd);
  const __m128d lo = _mm_max_pd(_mm_min_pd(b, a), zero);
  const __m128d hi = _mm_min_pd(_mm_max_pd(a, b), length);
  const __m128d gap = _mm_cmpgt_pd(lo, hi);
  const unsigned besideBits = static_cast<unsigned>(_mm_movemask_pd(_mm_and_pd(along, beside)));
  const unsigned gapBits = static_cast<unsigned>(_mm_movemask_pd(gap));
  if ((alongBits | gapBits) == 3u) return besideBits | (gapBits & ~alongBits);
  const nxVector& dir = facts.Dir();
  const __m128d dirX = _mm_set1_pd(dir.x), dirY = _mm_set1_pd(dir.y), dirZ = _mm_set1_pd(dir.z);
  const __m128d closest = _mm_xor_pd(dot(dirX, dirY, dirZ, tx, ty, tz), sign);
  const __m128d ux = _mm_add_pd(tx, _mm_mul_pd(dirX, closest));
  const __m128d uy = _mm_add_pd(ty, _mm_mul_pd(dirY, closest));
  const __m128d uz = _mm_add_pd(tz, _mm_mul_pd(dirZ, closest));
  const __m128d q = dot(ux, uy, uz, ux, uy, uz);
  const __m128d r2 = _mm_mul_pd(radius, radius);
  const __m128d half = _mm_sqrt_pd(_mm_sub_pd(r2, q));
  const __m128d apart = _mm_or_pd(_mm_cmplt_pd(_mm_add_pd(closest, half), _mm_sub_pd(lo, margin)),
                                  _mm_cmpgt_pd(_mm_sub_pd(closest, half), _mm_add_pd(hi, margin)));
  const __m128d across = _mm_or_pd(gap, _mm_and_pd(_mm_cmple_pd(q, r2), apart));
  return besideBits | (static_cast<unsigned>(_mm_movemask_pd(across)) & ~alongBits);
}

// The node's bound against the ray widened by rf (the row's radius there in collecting mode).
inline bool BoundMisses(const nxTriSplitNode* node, nxRay& ray, double rf) {
  return SphereMisses(node->centroid, rf + node->radius, ray);
}

// Immediate mode's tests of a node that is not a leaf: its sphere, then its slab when it has one.
inline bool NodeMisses(const nxTriSplitNode* node, nxRay& ray, SegmentFacts& facts) {
  return BoundMisses(node, ray, 0.0) || (node->slabHalf >= 0.0f && SlabMisses(node, ray, facts));
}

// NodeMisses of both children of a node, neither a leaf, their spheres at once. Bit k: child k
// misses.
inline unsigned ChildrenMiss(const nxTriSplitNode* c0, const nxTriSplitNode* c1, nxRay& ray,
                             const RayLanes& lanes, SegmentFacts& facts) {
  unsigned miss =
      SpheresMiss(lanes, c0->centroid, 0.0 + c0->radius, c1->centroid, 0.0 + c1->radius);
  if (miss == 0 && c0->slabHalf >= 0.0f && c1->slabHalf >= 0.0f)
    return SlabsMiss(c0, c1, ray, lanes, facts);
  if (!(miss & 1u) && c0->slabHalf >= 0.0f && SlabMisses(c0, ray, facts)) miss |= 1u;
  if (!(miss & 2u) && c1->slabHalf >= 0.0f && SlabMisses(c1, ray, facts)) miss |= 2u;
  return miss;
}

inline void EnsureInvSqrLength(nxRay& ray) {
  if (ray.invSqrLength < 0.0) {
    const double sq = ray.segment.LengthSquared();
    ray.invSqrLength = sq > 1e-12 ? 1.0 / sq : 1e12;
  }
}

// The state's vertex as a split leaves it, and back.
void SaveVertex(const nxRenderState& s, nxVector v[9]) {
  v[0] = s.P, v[1] = s.Pg, v[2] = s.Ph, v[3] = s.Pt, v[4] = s.Ptg;
  v[5] = s.N, v[6] = s.Ng, v[7] = s.Nt, v[8] = s.Ni;
}
void LoadVertex(nxRenderState& s, const nxVector v[9]) {
  s.P = v[0], s.Pg = v[1], s.Ph = v[2], s.Pt = v[3], s.Ptg = v[4];
  s.N = v[5], s.Ng = v[6], s.Nt = v[7], s.Ni = v[8];
}

// nxRenderTri::Subdivide of tri, the node's triangle unpacked, with the view's test and the split
// vertex as its pattern says they went: the same traces on the triangle, the same count, vertex id
// and state vertex, the same slots taken from the cache, children made from the parent and the
// vertex as Subdivide makes them. Answers whether the triangle split.
bool ReplaySubdivision(nxTriSplitNode* node, nxRenderTri& tri, const nxSplitPatterns::Pattern& p,
                       uint8_t known, nxRenderState& state, const nxView& view) {
  if (!tri.ProjectedBy(state, view))
    view.WPos2SPos(tri.positions, tri.viewPositions, tri.screenPositions, 3);
  std::copy(p.edgeValues, p.edgeValues + 3, tri.edgeValues);
  nxEdgeVertexCache* ring = state.context->edgeVertexCache.get();
  if (p.vertexMade) {
    ++ring->splits;
    LoadVertex(state, p.vertex);
  }
  if (known != nxSplitPatterns::kSplit) return false;
  ring->splitVertex = p.splitVertex;
  nxCachedTri* made[2];
  tri.MakeSplitChildren(node, state, p.ends[0], p.ends[1], ring->NextVertexId(), made, p.child);
  return true;
}

// The one corner a child does not share with its parent, or -1.
int ReplacedCorner(const nxCachedTri& parent, const nxCachedTri& child) {
  int corner = -1;
  for (int i = 0; i < 3; ++i)
    if (!(child.corners[i]->undisplacedPosition == parent.corners[i]->undisplacedPosition)) {
      if (corner >= 0) return -1;
      corner = i;
    }
  return corner;
}

// Keeps how the node's triangle went through nxRenderTri::Subdivide in its pattern, when its
// traces show it whole: the vertex made or not, and both children made (which name the edge).
// Only the thread that claims the pattern writes it; one that finds it written meanwhile by
// another takes the children's patterns from it, since the same split made the same children.
void RecordSubdivision(nxTriSplitNode* node, nxSplitPatterns::Pattern& p, int tree,
                       nxSplitPatterns& patterns, const nxRenderState& state, bool split,
                       bool vertexMade, bool bothTaken) {
  const nxCachedTri& tri = *node->tri;
  int ends[2] = {-1, -1};
  if (split) {
    if (!vertexMade || !bothTaken || !node->children[0] || !node->children[1]) return;
    ends[0] = ReplacedCorner(tri, *node->children[1]->tri);
    ends[1] = ReplacedCorner(tri, *node->children[0]->tri);
    if (ends[0] < 0 || ends[1] < 0 || ends[0] == ends[1]) return;
  }
  if (!p.Claim()) {
    if (split && p.Known() == nxSplitPatterns::kSplit && p.ends[0] == ends[0] &&
        p.ends[1] == ends[1])
      for (int k = 0; k < 2; ++k) node->children[k]->pattern = p.child[k];
    return;
  }
  if (split) {
    for (int k = 0; k < 2; ++k) {
      p.child[k] = patterns.Add(tree);
      node->children[k]->pattern = p.child[k];
    }
    p.splitVertex = state.context->edgeVertexCache->splitVertex;
  }
  std::copy(tri.edgeValues, tri.edgeValues + 3, p.edgeValues);
  p.vertexMade = vertexMade ? 1 : 0;
  if (vertexMade) SaveVertex(state, p.vertex);
  p.ends[0] = static_cast<int8_t>(ends[0]);
  p.ends[1] = static_cast<int8_t>(ends[1]);
  p.Publish(split ? nxSplitPatterns::kSplit : nxSplitPatterns::kWhole);
}

// The node's split, tried once: both children set up and their bounds passed up, or the node
// made a final leaf when it does not split.
void TrySubdivision(nxTriSplitNode* node, nxRenderState& state, const nxView* view) {
  node->subdivisionTried = 1;
  nxRenderThreadContext* context = state.context;
  nxSubdivCache* cache = context ? context->subdivCache.get() : nullptr;
  nxEdgeVertexCache* ring = context ? context->edgeVertexCache.get() : nullptr;
  nxSplitPatterns* patterns = cache && ring && node->pattern ? cache->Patterns() : nullptr;
  nxSplitPatterns::Pattern* p = nullptr;
  int tree = -1;
  if (patterns) {
    tree = patterns->TreeFor(state, view);
    p = &patterns->At(node->pattern);
    if (tree < 0 || p->tree != tree) p = nullptr;
  }
  const uint8_t known = p ? p->Known() : nxSplitPatterns::kUnknown;
  // The split works on the triangle unpacked; what it changes of the node's own is kept below.
  nxRenderTri work;
  if (node->tri) node->tri->Unpack(work);
  const auto keepWork = [&] {
    if (node->tri) std::copy(work.edgeValues, work.edgeValues + 3, node->tri->edgeValues);
  };
  bool split;
  if (known != nxSplitPatterns::kUnknown) {
    split = ReplaySubdivision(node, work, *p, known, state, *view);
    keepWork();
  } else {
    nxCachedTri* slots[2] = {nullptr, nullptr};
    const int64_t splits = ring ? ring->splits : 0;
    const int64_t used = cache ? cache->Used() : 0;
    split = view && node->tri && work.Subdivide(slots, node, state, *view) != 0;
    keepWork();
    if (p)
      RecordSubdivision(node, *p, tree, *patterns, state, split, ring->splits != splits,
                        cache->Used() == used + 2);
  }
  if (split) {
    // The parent was projected with the view and the split vertex too (a replayed one by the
    // same view, which its pattern's tree names).
    const bool kept = nxRenderTri::SplitKeepsProjection(state, *view);
    // The children keep the parent's corner records, which then hold the view's projection as
    // the parent's split used it: a projection of each point on its own, so the same for every
    // triangle of the record that has kept it.
    if (kept)
      for (int i = 0; i < 3; ++i) {
        node->tri->corners[i]->viewPosition = work.viewPositions[i];
        node->tri->corners[i]->screenPosition = work.screenPositions[i];
      }
    for (nxTriSplitNode* child : node->children)
      if (child) child->tri->splitProjection = kept;
    // Both children set up before either bound is passed up: the parent's bound is taken from
    // both, and a sibling's unset radius would narrow it for good (bounds only shrink).
    for (nxTriSplitNode* child : node->children)
      if (child) child->Setup(state);
    if (nxPhaseClock::Enabled())
      for (nxTriSplitNode* child : node->children)
        if (child) nxPhaseClock::RecordNodeMade(OverlapKey(*child), InFreshScope(state), cache);
    for (nxTriSplitNode* child : node->children)
      if (child) child->UpdateParentBound();
    if (cache && cache->ReleasesSplitTriangles() && node->children[0] && node->children[1]) {
      // Only a split whose children each replaced one corner, not the same, can be made again.
      const int r0 = ReplacedCorner(*node->tri, *node->children[0]->tri);
      const int r1 = ReplacedCorner(*node->tri, *node->children[1]->tri);
      if (r0 >= 0 && r1 >= 0 && r0 != r1) {
        node->splitEdge = static_cast<unsigned char>(1 + r0 + 4 * r1);
        cache->ReleaseTriangle(*node);
      }
    }
  } else if (!node->boundFinal) {
    node->MakeLeaf();
  }
}

// The node's split when the walk first wants it finer; the bench counts how often it was made.
inline void RefineOnce(nxTriSplitNode* node, const Walk& w) {
  if (nxPhaseClock::Enabled()) nxPhaseClock::RecordRefine(node->subdivisionTried != 0);
  if (!node->subdivisionTried) TrySubdivision(node, w.state, w.view);
}

// The detail the ray needs at the node; a node at least that fine is not split for it.
// detailValid is false when the ray asks for no stabilised detail (immediate mode only).
inline double NeededDetail(const nxTriSplitNode* node, const Walk& w, bool collecting, double df,
                           bool& detailValid) {
  double D = 0.5 * w.state.rayDetailStabilisation;
  detailValid = true;
  if (!collecting && !w.lowDetail) {
    detailValid = w.state.rayDetailStabilisation > 0.0;
  } else {
    if (w.lowDetail) {
      double nearestCorner = (node->corners[0] - w.ray.origin).Length();
      for (int k = 1; k < 3; ++k)
        nearestCorner = std::min(nearestCorner, (node->corners[k] - w.ray.origin).Length());
      // A row serves rays starting within its start radius of this one's start, which may be
      // that much farther from the node: it collects no finer than the farthest of them stops
      // at, so that each of them meets what its own walk from the roots would (a margin over
      // the rounding of the distances).
      if (collecting)
        nearestCorner = (nearestCorner + w.client->RowAt(w.row).startRadius) * (1.0 + 1e-12);
      D += 0.5 * nearestCorner;
    }
    if (collecting) {
      D = std::max(D, df);
      if (w.settings.stabiliseRayDetailInMotion)
        D *= std::max(1.0, static_cast<double>(w.settings.rayDetailStabilisation) + 1.0);
    }
  }
  return D;
}

// Collecting mode's test of a node: its sphere widened by the row's radius where the node lies
// along the ray; df receives the row's detail there.
inline bool CollectMisses(const nxTriSplitNode* node, nxRay& ray, const nxSubdivCacheClient::Row& r,
                          double& df) {
  const nxVector toC = node->centroid - ray.origin;
  const double f = std::sqrt(toC.LengthSquared() * ray.invSqrLength);
  const double rf = r.startRadius * (1.0 - f) + r.endRadius * f;
  df = r.startDetail * (1.0 - f) + r.endDetail * f;
  return BoundMisses(node, ray, rf);
}

// CollectMisses of both children of a node at once, one per lane, each making the scalar test's
// operations in its order on its values. Bit k: child k misses.
inline unsigned CollectChildrenMiss(const nxTriSplitNode* c0, const nxTriSplitNode* c1,
                                    const RayLanes& l, const nxSubdivCacheClient::Row& r,
                                    double df[2]) {
  const __m128d cx = _mm_set_pd(c1->centroid.x, c0->centroid.x);
  const __m128d cy = _mm_set_pd(c1->centroid.y, c0->centroid.y);
  const __m128d cz = _mm_set_pd(c1->centroid.z, c0->centroid.z);
  const __m128d tx = _mm_sub_pd(cx, l.ox), ty = _mm_sub_pd(cy, l.oy), tz = _mm_sub_pd(cz, l.oz);
  const __m128d t2 =
      _mm_add_pd(_mm_add_pd(_mm_mul_pd(tx, tx), _mm_mul_pd(ty, ty)), _mm_mul_pd(tz, tz));
  const __m128d f = _mm_sqrt_pd(_mm_mul_pd(t2, l.inv));
  const __m128d rest = _mm_sub_pd(_mm_set1_pd(1.0), f);
  const __m128d rf = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(r.startRadius), rest),
                                _mm_mul_pd(_mm_set1_pd(r.endRadius), f));
  _mm_storeu_pd(df, _mm_add_pd(_mm_mul_pd(_mm_set1_pd(r.startDetail), rest),
                               _mm_mul_pd(_mm_set1_pd(r.endDetail), f)));
  return SpheresMiss(l, cx, cy, cz, _mm_add_pd(rf, _mm_set_pd(c1->radius, c0->radius)));
}

// Collecting mode: appends the nodes fine enough for the row, depth first; node passed its test,
// which left the row's detail at it in df. A node's two children are tested together.
void CollectPassed(nxTriSplitNode* node, const Walk& w, const RayLanes& lanes, double df) {
  bool detailValid = true;
  const double D = NeededDetail(node, w, true, df, detailValid);
  if (node->longestEdge >= D) {
    RefineOnce(node, w);
    nxTriSplitNode* c0 = node->children[0];
    nxTriSplitNode* c1 = node->children[1];
    if (c0 && c1) {
      const nxSubdivCacheClient::Row& r = w.client->RowAt(w.row);
      double dfs[2];
      const unsigned miss = CollectChildrenMiss(c0, c1, lanes, r, dfs);
      if (!(miss & 1u)) {
        PrefetchChildren(c0);
        CollectPassed(c0, w, lanes, dfs[0]);
      }
      if (!(miss & 2u)) {
        PrefetchChildren(c1);
        CollectPassed(c1, w, lanes, dfs[1]);
      }
      return;
    }
    if (nxTriSplitNode* child = c0 ? c0 : c1) {
      PrefetchChildren(child);
      double childDf;
      if (!CollectMisses(child, w.ray, w.client->RowAt(w.row), childDf))
        CollectPassed(child, w, lanes, childDf);
      return;
    }
  }

  if (!node->boundFinal && !detailValid) node->MakeLeaf();
  w.client->AddCandidate(w.row, node);
}

void Collect(nxTriSplitNode* node, const Walk& w) {
  PrefetchChildren(node);
  nxRay& ray = w.ray;
  EnsureInvSqrLength(ray);
  // The ray stays as it is for the whole walk: nothing is intersected.
  const RayLanes lanes(ray);
  double df;
  if (CollectMisses(node, ray, w.client->RowAt(w.row), df)) return;
  CollectPassed(node, w, lanes, df);
}

// Immediate mode: intersects the nodes of each tree fine enough for the ray, depth first,
// children in order, from a stack of the siblings still to visit (a ray visits hundreds of nodes,
// and calls were most of the cost of a visit). The stack holds one sibling per level; a tree
// deeper than it continues by recursion. With stopAfterHit the list ends at the first tree hit.
// Answers whether any tree was hit.
// A node that passes has both children tested at once before they are stacked: the first is
// visited next, with the same ray; the second keeps its answer for as long as no hit changed the
// ray, and is tested again at its visit when one did. The trees' bounds go two at a time the same
// way.
bool IntersectTrees(nxTriSplitNode* const* roots, int count, const Walk& w, bool stopAfterHit,
                    const nxSplitNodeBound* bounds = nullptr, int* stoppedAt = nullptr) {
  // A stacked node and what its parent's visit found of it, in one word (written and read whole,
  // which the processor forwards from the write to the read): bits 2 up, the hits after which it
  // was tested (0: not tested); bit 0, whether it missed; bit 1, whether its children are being
  // fetched already.
  struct Pending {
    nxTriSplitNode* node;
    uint64_t state;
  };
  constexpr uint64_t kMissed = 1, kFetched = 2;
  constexpr int kStack = 128;
  Pending stack[kStack];
  nxRay& ray = w.ray;
  SegmentFacts facts;
  // Counts from 1 the hits that may have changed the ray: a hit is what changes it.
  uint64_t hits = 1;
  EnsureInvSqrLength(ray);
  RayLanes lanes(ray);
  uint64_t lanesAt = hits;
  const auto lanesNow = [&]() -> const RayLanes& {
    if (lanesAt != hits) {
      EnsureInvSqrLength(ray);
      lanes = RayLanes(ray);
      lanesAt = hits;
    }
    return lanes;
  };
  // An opacity ray that may stop at its first hit needs no other in its tree.
  const bool firstHitStops = (w.rayKind & 1) && w.hit.anyHitShadow;
  bool any = false;
  // Bit 1: the next tree's bound missed, when tested with this one's after pairAt hits.
  unsigned pairMiss = 0;
  uint64_t pairAt = 0;
  for (int k = 0; k < count; ++k) {
    if (bounds) {
      if (pairAt == hits) {
        pairAt = 0;
        if (pairMiss & 2u) continue;
      } else if (k + 1 < count) {
        pairMiss = SpheresMiss(lanesNow(), bounds[k].centre, bounds[k].reach, bounds[k + 1].centre,
                               bounds[k + 1].reach);
        pairAt = hits;
        if (pairMiss & 1u) {
          // The next one's answer is at hand too.
          ++k;
          pairAt = 0;
          if (pairMiss & 2u) continue;
        }
      } else {
        EnsureInvSqrLength(ray);
        if (SphereMisses(bounds[k].centre, bounds[k].reach, ray)) continue;
      }
    }
    int top = 0;
    stack[top++] = {roots[k], 0};
    bool result = false;
    while (top > 0) {
      const Pending pending = stack[--top];
      nxTriSplitNode* node = pending.node;
      if (!node->leaf) {
        if (pending.state >> 2 != hits) {
          PrefetchChildren(node);
          EnsureInvSqrLength(ray);
          if (NodeMisses(node, ray, facts)) continue;
        } else if (pending.state & kMissed) {
          continue;
        } else if (!(pending.state & kFetched)) {
          PrefetchChildren(node);
        }
        bool detailValid = true;
        const double D = NeededDetail(node, w, false, 0.0, detailValid);
        if (node->longestEdge >= D) {
          RefineOnce(node, w);
          nxTriSplitNode* c0 = node->children[0];
          nxTriSplitNode* c1 = node->children[1];
          if (c0 || c1) {
            if (top + 2 <= kStack) {
              const bool test0 = c0 && !c0->leaf, test1 = c1 && !c1->leaf;
              unsigned miss = 0;
              if (test0 && test1) {
                miss = ChildrenMiss(c0, c1, ray, lanesNow(), facts);
              } else {
                EnsureInvSqrLength(ray);
                if (test0 && NodeMisses(c0, ray, facts)) miss |= 1u;
                if (test1 && NodeMisses(c1, ray, facts)) miss |= 2u;
              }
              if (c1) stack[top++] = {c1, test1 ? hits << 2 | (miss & 2u ? kMissed : 0) : 0};
              // The first child is visited next: its children are fetched from here, a test
              // earlier than its own visit could.
              if (c0 && !(miss & 1u)) {
                if (test0) PrefetchChildren(c0);
                stack[top++] = {c0, test0 ? hits << 2 | kFetched : 0};
              }
              continue;
            }
            bool stopped = false;
            for (nxTriSplitNode* child : node->children) {
              if (!child || !IntersectTrees(&child, 1, w, false)) continue;
              ++hits;
              result = true;
              if (firstHitStops) {
                stopped = true;
                break;
              }
            }
            if (stopped) break;
            continue;
          }
        }
        if (!node->boundFinal && !detailValid) node->MakeLeaf();
      }
      // A ray with a detail may stop at a split node whose triangle was released.
      if (!node->tri && !(w.state.context && w.state.context->subdivCache &&
                          nxRestoreSplitTriangle(*node, *w.state.context->subdivCache)))
        continue;
      // The node's corners are its triangle's displaced corners, already at hand.
      const nxCachedTri& tri = *node->tri;
      if (nxRenderTri::IntersectRayAt(node->corners, tri.faceNormal, tri.material, ray, w.rayKind,
                                      w.hit)) {
        ++hits;
        nxRenderTri& to = nxHitTriStoreOf(w.hit);
        tri.Unpack(to);
        w.hit.renderTri = &to;
        result = true;
        if (firstHitStops) break;
      }
    }
    if (!result) continue;
    any = true;
    if (stopAfterHit) {
      if (stoppedAt) *stoppedAt = k;
      break;
    }
  }
  return any;
}

}  // namespace

bool nxIntersectTriSplitNode(nxTriSplitNode* node, nxRay& ray, int rayKind, nxIntersection& hit,
                             nxRenderState& state, const nxView* view,
                             const nxRenderStateSetup& settings, bool lowDetail,
                             nxSubdivCacheClient* client, int row) {
  const Walk w{ray, rayKind, hit, state, view, settings, lowDetail, client, row};
  if (row >= 0 && client) {
    Collect(node, w);
    return false;
  }
  return IntersectTrees(&node, 1, w, false);
}

bool nxIntersectTriSplitNodes(nxTriSplitNode* const* nodes, int count, nxRay& ray, int rayKind,
                              nxIntersection& hit, nxRenderState& state, const nxView* view,
                              const nxRenderStateSetup& settings, bool lowDetail, bool stopAfterHit,
                              const nxSplitNodeBound* bounds, int* stoppedAt) {
  const Walk w{ray, rayKind, hit, state, view, settings, lowDetail, nullptr, -1};
  if (stoppedAt) *stoppedAt = -1;
  return IntersectTrees(nodes, count, w, stopAfterHit, bounds, stoppedAt);
}

bool nxRestoreSplitTriangle(nxTriSplitNode& node, nxSubdivCache& cache) {
  if (node.tri) return true;
  if (!node.splitEdge || !node.children[0] || !node.children[1]) return false;
  nxCachedTri* tri = cache.TakeTriangle();
  if (!tri) return false;
  const nxCachedTri* from = nullptr;
  for (int i = 0; i < 3; ++i) {
    // Down to a node that still has its triangle, through the children that kept corner i.
    const nxTriSplitNode* n = &node;
    while (!n->tri) {
      const int replaced0 = (n->splitEdge - 1) & 3;
      n = n->children[i == replaced0 ? 1 : 0];
    }
    from = n->tri;
    tri->corners[i] = from->corners[i];
    tri->edgeValues[i] = -1.0;
  }
  // A tree's triangles share their material, group and scene triangle.
  tri->material = from->material;
  tri->group = from->group;
  tri->source = from->source;
  tri->splitProjection = false;
  tri->faceNormal =
      nxTriNormal(tri->corners[0]->position, tri->corners[1]->position, tri->corners[2]->position);
  node.tri = tri;
  return true;
}

bool nxSplitNodeMisses(const nxTriSplitNode& node, nxRay& ray) {
  EnsureInvSqrLength(ray);
  SegmentFacts facts;
  return NodeMisses(&node, ray, facts);
}

unsigned nxSplitChildrenMiss(const nxTriSplitNode& node, nxRay& ray) {
  EnsureInvSqrLength(ray);
  SegmentFacts facts;
  return ChildrenMiss(node.children[0], node.children[1], ray, RayLanes(ray), facts);
}

// The walk tests a node's own sphere with the same ray and the same arithmetic, so a larger
// reach turns away no ray it would take. A leaf's flat triangle lies within 2/3 of its longest
// edge of its centroid, inside the leaf radius.
nxSplitNodeBound nxCandidateBound(const nxTriSplitNode& node) {
  return {node.centroid, std::max(node.radius, nxTriSplitNode::kLeafRadius * node.longestEdge)};
}

nxRenderTri& nxHitTriStoreOf(const nxIntersection& hit) {
  if (hit.hitTriStore) return hit.hitTriStore->Get();
  thread_local nxRenderTri tri;
  return tri;
}
