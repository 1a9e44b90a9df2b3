// Skeleton generation: contraction stages with chain extraction, and shortest-path trees with
// relaxation, over single-precision sample points.
#include "lvlib/builtinnodes/skeleton_generation.h"

#include <algorithm>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/skeleton.h"

namespace {

using V3 = nxFVector;

float Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(const V3& a) { return std::sqrt(Dot(a, a)); }
// Below 1e-6 the reciprocal is capped at 1e6, so Unit() of a zero vector is zero, not NaN, and a
// vector of length 1e-7 comes out with length 0.1.
float Inv(float l) { return l > 1e-6f ? 1.0f / l : 1e6f; }
V3 Unit(const V3& v) { return v * Inv(Length(v)); }
// x takes the step g.
V3 Step(const V3& x, const V3& g) {
  // l * Inv(l) is 1 for lengths above 1e-6, so x moves by one hundredth of g (length 2 gives
  // 0.02); for shorter g the factor fades to zero.
  const float l = Length(g);
  return x - g * (0.01f * l * Inv(l));
}

// Reads points[0], so the list must not be empty; both generators check their sample count first.
float Diagonal(const std::vector<V3>& points) {
  V3 lo = points[0], hi = points[0];
  for (const V3& p : points) {
    lo = V3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi = V3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  }
  return Length(hi - lo);
}

// Scene points are numbered from 1, so i runs from 1 to NumPts() inclusive.
V3 PointOf(const nxScene& scene, uint32_t i) {
  const nxPoint& p = *scene.GetPPoint(i);
  return V3(p.x, p.y, p.z);
}

// Returns the skeleton's number for the new joint, which ExtractBranches() hands to AddBone().
int AddJoint(nxSkeleton::Skeleton& skeleton, const V3& p) {
  nxSkeleton::SkJoint joint;
  std::memset(&joint, 0, sizeof joint);
  joint.v[0] = p.x;
  joint.v[1] = p.y;
  joint.v[2] = p.z;
  return skeleton.AddJoint(joint);
}

void AddBone(nxSkeleton::Skeleton& skeleton, unsigned long a, unsigned long b) {
  skeleton.AddBone({a, b});
}

// Progress on the node; once told to stop, every later report says stop too.
class Progress {
 public:
  explicit Progress(nxBase* node) : node_(node) {}
  bool Report(float fraction) {
    // The stop is remembered because RelaxTree()'s result is not looked at by its caller: the next
    // report there fails too and ends the run.
    if (stopped_) return false;
    if (node_ && !node_->ReportProgress(token_, "Generating skeleton", fraction, -1.0f))
      stopped_ = true;
    return !stopped_;
  }

 private:
  nxBase* node_;
  unsigned int token_ = 0;
  bool stopped_ = false;
};

// --- Contraction

using apSkeletonDetail::Working;

}  // namespace

void apSkeletonDetail::ContractionStep(std::vector<Working>& x, const std::vector<V3>& q, float h) {
  // Written as !(h > 0) so that a NaN radius is turned away as well.
  if (q.empty() || !(h > 0.0f)) return;
  // At distance h the exponent is -4, a weight of about 0.018; FastExp() gives 0 once r2 exceeds 5
  // h², about 2.24 h away.
  const float c = 4.0f / (h * h);
  std::vector<V3> t(x.size(), V3(0, 0, 0));
  for (size_t i = 0; i < x.size(); ++i) {
    if (x[i].frozen) continue;
    V3 sum(0, 0, 0), dir(0, 0, 0);
    float sumAlpha = 0.0f;
    for (const V3& s : q) {
      const V3 d = s - x[i].p;
      const float r2 = Dot(d, d);
      // Skips samples within 0.001 of the point, itself included, since the weight divides by the
      // distance.
      if (!(r2 > 1e-6f)) continue;
      const float alpha = apSkeletonDetail::FastExp(-c * r2) / std::sqrt(r2);
      sum = sum + s * alpha;
      sumAlpha += alpha;
      // Adds d with whichever sign agrees with the sum so far, so samples on opposite sides
      // reinforce an axis instead of cancelling: (1,0,0) then (-1,0,0) gives (-2,0,0). The overall
      // sign is arbitrary, and the second loop's result does not depend on it.
      dir = Dot(d * alpha, dir) > 0.0f ? dir + d * alpha : dir - d * alpha;
    }
    // No sample within reach: the point stays.
    if (sumAlpha > 0.0f) x[i].p = sum * (1.0f / sumAlpha);
    // Stays zero when no sample had weight, which also cancels the second loop's move.
    t[i] = Unit(dir);
  }
  // The second loop measures against this copy, so a point's move does not depend on which others
  // have already moved. Frozen points are in it and still push their neighbours.
  std::vector<V3> y(x.size());
  for (size_t i = 0; i < x.size(); ++i) y[i] = x[i].p;
  for (size_t i = 0; i < x.size(); ++i) {
    if (x[i].frozen) continue;
    float sumBeta = 0.0f;
    V3 r(0, 0, 0);
    for (const V3& other : y) {
      const V3 d = other - x[i].p;
      const float r2 = Dot(d, d);
      if (!(r2 > 1e-6f)) continue;
      const float beta = apSkeletonDetail::FastExp(-c * r2) / r2;
      sumBeta += beta;
      // Points away from the neighbour, and counts more the closer the neighbour lies to the axis
      // t[i].
      r = r - d * (0.35f * std::fabs(Dot(Unit(d), t[i])) * beta);
    }
    // Applies just the component along t[i], so points spread out along their branch without
    // leaving it sideways.
    if (sumBeta > 0.0f) x[i].p = x[i].p + t[i] * Dot(r * (1.0f / sumBeta), t[i]);
  }
}

void apSkeletonDetail::ExtractBranches(std::vector<Working>& x, nxSkeleton::Skeleton& skeleton) {
  if (x.size() < 10) return;
  const size_t n = x.size();
  // Local to this call: points dropped here can be tried again in the next stage, after more
  // contraction.
  std::vector<bool> inList(n, true);
  // Index of the closest listed point to `from`, or -1. With `ahead` set, candidates must lie
  // beyond the plane through `origin` facing that way. The strict comparison gives ties to the
  // lowest index.
  auto nearest = [&](size_t from, size_t skip, const V3* ahead, const V3& origin) {
    long best = -1;
    float bestD = std::numeric_limits<float>::max();
    for (size_t m = 0; m < n; ++m) {
      if (!inList[m] || m == skip) continue;
      const V3 d = x[m].p - x[from].p;
      if (ahead && !(Dot(x[m].p - origin, *ahead) > 0.0f)) continue;
      const float d2 = Dot(d, d);
      if (d2 < bestD) {
        bestD = d2;
        best = static_cast<long>(m);
      }
    }
    return best;
  };
  for (size_t e = 0; e < n; ++e) {
    if (!inList[e] || x[e].frozen) continue;
    std::vector<size_t> chain{e};
    const long second = nearest(e, e, nullptr, V3());
    if (second >= 0) {
      chain.push_back(static_cast<size_t>(second));
      for (size_t k = 0;; ++k) {
        const V3 a = x[chain[k]].p, b = x[chain[k + 1]].p;
        const V3 forward = Unit(b - a);
        const long m = nearest(chain[k + 1], chain[k + 1], &forward, b);
        // Meeting a chain member again ends the run, which also bounds the loop at n points.
        if (m < 0 || std::find(chain.begin(), chain.end(), static_cast<size_t>(m)) != chain.end())
          break;
        chain.push_back(static_cast<size_t>(m));
        // The point is added before its angle is tested, so the one that bends too far still
        // belongs to the chain. The limit is a turn of about 25.8 degrees: 30 degrees gives -0.866
        // and stops.
        if (!(Dot(Unit(x[static_cast<size_t>(m)].p - b), Unit(a - b)) <= -0.9f)) break;
      }
    }
    if (chain.size() >= 6) {
      size_t last = chain.size() - 1;
      // The seed is unfrozen, so the search starts at 1. The chain is cut at the first frozen
      // point, ending on an existing branch; that point gets a second joint at the same position.
      // Points past the cut stay unfrozen and may seed later chains.
      for (size_t k = 1; k < chain.size(); ++k)
        if (x[chain[k]].frozen) {
          last = k;
          break;
        }
      int previous = 0;
      for (size_t k = 0; k <= last; ++k) {
        x[chain[k]].frozen = true;
        const int joint = AddJoint(skeleton, x[chain[k]].p);
        if (k > 0)
          AddBone(skeleton, static_cast<unsigned long>(previous),
                  static_cast<unsigned long>(joint));
        previous = joint;
      }
    } else {
      for (size_t k : chain) inList[k] = false;
    }
  }
}

namespace {

// --- Shortest paths

using Graph =
    boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                          boost::property<boost::edge_weight_t, float>>;

// i is less than j, and the list is ordered by i, which the row lookup through firstEdge relies
// on.
struct Edge {
  uint32_t i, j;
  float weight;
};

// Parent of each vertex in the tree rooted at vertex 0. pred[v] == v marks the root and also any
// vertex it cannot reach; callers test this to skip both.
std::vector<size_t> ShortestPathTree(const std::vector<Edge>& edges, size_t n) {
  Graph graph(n);
  for (const Edge& e : edges) boost::add_edge(e.i, e.j, std::max(e.weight, 0.0f), graph);
  std::vector<size_t> pred(n);
  std::vector<float> dist(n, std::numeric_limits<float>::max());
  for (size_t v = 0; v < n; ++v) pred[v] = v;
  boost::dijkstra_shortest_paths(graph, 0,
                                 boost::predecessor_map(pred.data())
                                     .distance_map(dist.data())
                                     .distance_inf(std::numeric_limits<float>::max()));
  return pred;
}

// False when a stop was asked (the relaxation then ends early).
bool RelaxTree(std::vector<V3>& p, const std::vector<float>& w, const std::vector<size_t>& pred,
               Progress& progress) {
  const size_t n = p.size();
  const std::vector<V3> p0 = p;
  std::vector<V3> dirD(n, V3(0, 0, 0));
  // Unit directions from child to parent. Roots keep zero, so a root's child takes its own
  // direction alone when the two are added in the second phase.
  for (size_t v = 0; v < n; ++v)
    if (pred[v] != v) dirD[v] = Unit(p[pred[v]] - p[v]);
  std::vector<V3> dirE = dirD;
  // Share of v's load in that of the pair. A leaf carries no load and gets 0, so nothing pulls it
  // back to its start; in a chain of three with unit edges the middle one gets 1 / (1 + 2).
  auto weightOf = [&](size_t v, size_t u) {
    const float sum = w[v] + w[u];
    return sum != 0.0f ? w[v] / sum : 0.0f;
  };
  for (int sweep = 0; sweep < 640; ++sweep) {
    if (!progress.Report(0.3f + sweep / 6400.0f)) return false;
    // Updates in place, in index order: a parent with a lower index has already moved in this
    // sweep, so reordering the samples changes the result.
    for (size_t v = 0; v < n; ++v) {
      const size_t u = pred[v];
      if (u == v) continue;
      const float b = weightOf(v, u);
      // g1 turns the edge towards its parent's direction, g2 back towards its original one in
      // proportion to the load share.
      const V3 g1 = (dirE[v] - dirE[u]) * 0.5f;
      const V3 g2 = (dirE[v] - dirD[v]) * b;
      dirE[v] = Step(Step(dirE[v], g1), g2);
    }
  }
  for (int sweep = 0; sweep < 640; ++sweep) {
    if (!progress.Report(0.4f + sweep / 6400.0f)) return false;
    for (size_t v = 0; v < n; ++v) {
      const size_t u = pred[v];
      if (u == v) continue;
      const float b = weightOf(v, u);
      const V3 s = Unit(dirE[u] + dirE[v]);
      const float l0 = Length(p0[u] - p0[v]);
      // g1 drives the edge towards length l0 along the smoothed direction s; g2 pulls its midpoint
      // back to where it began. Roots are skipped and so stay in place.
      const V3 g1 = (s * l0 - (p[u] - p[v])) * 0.5f;
      const V3 g2 = ((p[u] + p[v]) - (p0[u] + p0[v])) * (0.5f * b);
      p[v] = Step(Step(p[v], g1), g2);
    }
  }
  return true;
}

nxString Count(long value) {
  nxString text;
  text.SetInt(static_cast<int>(value), "%d");
  return text;
}

}  // namespace

float apSkeletonDetail::FastExp(float x) {
  if (x < -20.0f) return 0.0f;
  // The linear map fills a double's upper word, where its exponent sits: whole powers of two land
  // in the exponent and the mantissa interpolates between them. Needs x <= 0, as large positive
  // values would overflow the integer.
  const int32_t upper = static_cast<int32_t>(1512775.3951951822 * x + 1072632447.0);
  const uint64_t bits = static_cast<uint64_t>(static_cast<uint32_t>(upper)) << 32;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return static_cast<float>(value);
}

void apGenerateSkeletonByContraction(nxSkeleton::Skeleton& skeleton, nxScene& scene,
                                     nxBase* progressNode) {
  skeleton.Clear();
  std::vector<V3> q;
  // Takes points 1, 11, 21 and so on: 100 points give 10 samples, too few, and 101 give 11.
  for (uint32_t i = 1; i <= scene.NumPts(); i += 10) q.push_back(PointOf(scene, i));
  if (q.size() < 11) return;
  std::vector<Working> x(q.size());
  for (size_t i = 0; i < q.size(); ++i) x[i].p = q[i];
  const size_t n = x.size();
  const float h0 = static_cast<float>(2.0 * Diagonal(q) / std::cbrt(static_cast<double>(n)));
  // Points all at one place (or not numbers) give no kernel: the stages would never grow it
  // nor freeze a point.
  if (!(h0 > 0.0f)) return;
  float h = h0;
  // Starting positions go in as joints without bones. Chain bones use the numbers AddJoint()
  // returns, so these do not disturb them.
  for (const Working& w : x) AddJoint(skeleton, w.p);
  Progress progress(progressNode);
  auto unfrozen = [&x] {
    return std::count_if(x.begin(), x.end(), [](const Working& w) { return !w.frozen; });
  };
  // Kernel sizes run 1, 1.4, 1.8, 2.2, 2.6 and perhaps 3 times h0; rounding decides whether the
  // last one is reached.
  while (unfrozen() > 0 && h <= 3.0f * h0) {
    const float fraction = 1.0f - static_cast<float>(unfrozen()) / static_cast<float>(n);
    for (int i = 0; i < 32; ++i) {
      // A stop leaves the joints and bones made so far in the skeleton.
      if (!progress.Report(fraction)) return;
      apSkeletonDetail::ContractionStep(x, q, h);
    }
    apSkeletonDetail::ExtractBranches(x, skeleton);
    h = h + 0.4f * h0;
  }
  for (const Working& w : x) AddJoint(skeleton, w.p);
  if (!progress.Report(1.0f)) return;
  nxInfoMsg(nxString("JOINTS = ") + Count(skeleton.NumJoints()) +
            "\nBONES = " + Count(skeleton.NumBones()));
}

void apGenerateSkeletonByShortestPaths(nxSkeleton::Skeleton& skeleton, nxScene& scene,
                                       nxBase* progressNode) {
  skeleton.Clear();
  const uint32_t total = scene.NumPts();
  // The second term takes over on large meshes and holds samples near 20000: 300000 points give
  // max(10, 15, 1) = 15.
  const uint32_t stride = std::max<uint32_t>(
      {static_cast<uint32_t>(std::sqrt(static_cast<float>(total) / 3000.0f)), total / 20000, 1});
  std::vector<V3> p;
  // The 64-bit counter keeps i += stride from wrapping when total is near the 32-bit limit.
  for (uint64_t i = 1; i <= total; i += stride)
    p.push_back(PointOf(scene, static_cast<uint32_t>(i)));
  if (p.size() < 2) return;
  const size_t n = p.size();
  const float radius = 1.5f * Diagonal(p) / std::pow(static_cast<float>(n), 0.25f);
  const float radius2 = radius * radius;
  Progress progress(progressNode);
  if (!progress.Report(0.0f)) return;

  std::vector<Edge> edges;
  // Edges of sample i occupy firstEdge[i] up to firstEdge[i + 1], or the end of the list for the
  // last sample.
  std::vector<size_t> firstEdge(n, 0);
  const size_t maxEdges = static_cast<size_t>(apSkeletonDetail::kMaxEdges);
  size_t i = 0;
  for (; i < n; ++i) {
    firstEdge[i] = edges.size();
    if (edges.size() >= maxEdges) break;
    for (size_t j = i + 1; j < n && edges.size() < maxEdges; ++j) {
      const V3 d = p[i] - p[j];
      const float d2 = Dot(d, d);
      // Squared length as cost favours many short hops: two of length 1 cost 2, one of length 2
      // costs 4. The small addend keeps coincident samples from costing nothing.
      if (d2 < radius2)
        edges.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(j), d2 + 1e-6f});
    }
  }
  // Rows not reached before the cap become empty ranges, so the lookup finds no edges there.
  for (; i < n; ++i) firstEdge[i] = edges.size();
  if (edges.size() == maxEdges) nxOutWarning("Generate Skeleton reached maxEdges");
  const size_t numEdges = edges.size();
  if (!progress.Report(0.1f)) return;
  std::vector<size_t> pred = ShortestPathTree(edges, n);
  if (!progress.Report(0.3f)) return;

  // At most three passes; the third relaxes without re-weighting, so the final positions belong to
  // the tree in pred.
  for (int pass = 0;; ++pass) {
    const std::vector<V3> s = p;
    std::vector<float> w(n, 0.0f);
    for (size_t v = 0; v < n; ++v) {
      if (pred[v] == v) continue;
      const float l = Length(p[pred[v]] - p[v]);
      if (!(l > 0.0f)) continue;
      // Adds the edge's length to all ancestors of v but not to v, so w[u] is the total edge
      // length hanging below u.
      for (size_t u = pred[v];; u = pred[u]) {
        w[u] += l;
        if (pred[u] == u) break;
      }
    }
    RelaxTree(p, w, pred, progress);
    if (pass == 2) break;
    // The lowest index at each exact position.
    std::map<std::tuple<float, float, float>, size_t> lowest;
    // Runs downwards so that the lowest index is written last and wins.
    for (size_t v = n; v-- > 0;) lowest[std::make_tuple(p[v].x, p[v].y, p[v].z)] = v;
    auto representative = [&](size_t v) { return lowest[std::make_tuple(p[v].x, p[v].y, p[v].z)]; };
    for (size_t v = 0; v < n; ++v) {
      if (!progress.Report(0.5f + 0.1f * static_cast<float>(v) / static_cast<float>(n))) return;
      if (pred[v] == v) continue;
      const size_t a = representative(v), b = representative(pred[v]);
      const size_t lo = std::min(a, b), hi = std::max(a, b);
      const size_t end = lo + 1 < n ? firstEdge[lo + 1] : edges.size();
      // If both ends share a representative, or the pair was no edge, nothing matches and the
      // weights stay.
      for (size_t k = firstEdge[lo]; k < end; ++k) {
        if (edges[k].j != hi) continue;
        // Cosine-like measure between the edge after relaxation and at the start of the pass: 1 if
        // unturned, less as it turns, making edges that swung round cheaper in the next tree.
        const float factor = Dot(Unit(p[b] - s[a]), Unit(p[pred[v]] - s[v]));
        // Dijkstra takes no negative weights: an edge turned against the tree costs nothing.
        edges[k].weight = std::max(edges[k].weight * factor, 0.0f);
        break;
      }
    }
    std::vector<size_t> next = ShortestPathTree(edges, n);
    // An unchanged tree ends the passes, with p already relaxed for it.
    if (next == pred) break;
    pred = std::move(next);
  }

  if (!progress.Report(0.7f)) return;
  // The skeleton has been empty since Clear(), so sample v becomes joint v + 1, which the bone
  // numbers below depend on. Unreachable samples get a joint but no bone.
  for (const V3& q : p) AddJoint(skeleton, q);
  for (size_t v = 0; v < n; ++v)
    if (pred[v] != v) AddBone(skeleton, v + 1, pred[v] + 1);
  if (!progress.Report(1.0f)) return;
  nxInfoMsg(nxString("JOINTS = ") + Count(skeleton.NumJoints()) +
            "\nEDGES = " + Count(static_cast<long>(numEdges)) +
            "\nGRAPH = " + Count(static_cast<long>(n)) + "\nBONES = " + Count(skeleton.NumBones()));
}
