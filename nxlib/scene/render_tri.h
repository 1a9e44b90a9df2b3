// nxRenderTri: the render-time triangle of displaced geometry, with its ray tests, edge
// splitting, subdivision, displacement and shading set-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "nxlib/foundation/vector.h"

class nxGeomGroup;
class nxMaterial;
struct nxCachedTri;
class nxRenderState;
class nxView;
struct nxIntersection;
struct nxRay;
struct nxTri;
struct nxTriSplitNode;
struct nxViewTriangle;
struct nxParentShading;

// A triangle's shading results as the state holds them (nxRenderTri::ReadShadingResults).
struct nxShadingResults {
  static constexpr int kCount = 54;
  float values[kCount];
};

// A default-made triangle names no material, group or source; vertex ids 0, edge values -1
// (unknown) and morph weights 0. The per-vertex fields hold nothing until written.
class nxRenderTri {
 public:
  static constexpr int kShadingResults = nxShadingResults::kCount;

  // Dicing makes and drops triangles by the million, and they are a little too large for the
  // allocator's own per-thread caches: each thread keeps a bounded list of the ones it freed for
  // its next ones. Arrays and placement take the usual forms.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size) noexcept;
  static void* operator new(size_t, void* where) noexcept { return where; }

  // The store's material, or null for a negative index.
  nxMaterial* GetMaterial() const { return MaterialAt(material); }
  static nxMaterial* MaterialAt(int32_t index);

  // The segment against the flat displaced triangle: 0 < t <= 1, edges and corners included,
  // |det| < 1e-12 misses. Writes pos, t, u and v of hit only on a hit.
  bool IntersectRaySegment(const nxRay& ray, nxIntersection& hit) const;
  // The same arithmetic on the unbounded line, without range checks (1/det becomes +-1e12 for
  // |det| <= 1e-12).
  void IntersectLineUnbounded(const nxRay& ray, nxIntersection& result) const;
  // The segment test with the self-intersection rejection against the surface the ray left:
  // hit.startMaterial, hit.internalRay (the ray left the back side) and hit.inverseFootprint
  // (distance scale). A hit fills pos, t, u, v and renderTri and, unless mode is a positive odd
  // number with anyHitShadow set, shortens the ray to end there.
  bool IntersectRay(nxRay& ray, int mode, nxIntersection& hit);
  // The same test of a triangle given by its displaced corners, face normal and material
  // index, leaving renderTri to the caller.
  static bool IntersectRayAt(const nxVector positions[3], const nxVector& faceNormal,
                             int32_t material, nxRay& ray, int mode, nxIntersection& hit);

  // Puts the new vertex of the edge from corner a to corner b at fraction (jittered when the
  // render jitters micro vertices) into the state: P, Pg, Ph, Pt, Ptg, N, Ng, Nt, Ni, and the
  // filtered, projected position into the thread's edge cache. Shares the displaced vertex with
  // the neighbour through the cache. False when the vertex lands on an undisplaced corner or
  // projects onto a corner. traced: a split for the rays' subdivision, not for dicing.
  bool SplitEdge(nxRenderState& state, const nxView& view, int a, int b, double filterMeasure,
                 double fraction, const nxMaterial* material, bool traced = false) {
    return SplitEdgeResult(state, view, a, b, filterMeasure, fraction, material, traced) ==
           kSplitMade;
  }
  // What SplitEdge made of the edge: a vertex; none, the displaced vertex landing on an
  // undisplaced corner; or a vertex whose projection lands on a corner's screen position.
  enum SplitOutcome { kSplitMade, kSplitOnCorner, kSplitProjectsOnCorner };
  SplitOutcome SplitEdgeResult(nxRenderState& state, const nxView& view, int a, int b,
                               double filterMeasure, double fraction, const nxMaterial* material,
                               bool traced = false);
  // child := parent with corner replaced by the state's last split vertex, with the given vertex
  // id and half the parent's value for edge; with morph the morph weights become 1 - *weight,
  // and when that is not 0 the state's shading results are kept. False when the undisplaced
  // corners are collinear.
  static bool SetVertexFromState(const nxRenderTri& parent, nxRenderTri& child,
                                 nxRenderState& state, int corner, int vertexId, int edge,
                                 const double* weight, bool morph);
  // The same for a child that holds the parent's material, group, source, corners, ids, edge
  // values and pending parent already (a copy of it): a child made as a copy is written once.
  static bool SetVertexOnCopy(const nxRenderTri& parent, nxRenderTri& child, nxRenderState& state,
                              int corner, int vertexId, int edge, const double* weight, bool morph);
  // Whether a split made with view leaves its children splitProjection: view is the state's
  // setup view and projects points apart.
  static bool SplitKeepsProjection(const nxRenderState& state, const nxView& view);
  // Whether viewPositions and screenPositions are already view's projection of positions.
  bool ProjectedBy(const nxRenderState& state, const nxView& view) const {
    return splitProjection && SplitKeepsProjection(state, view);
  }
  // Splits the edge the view chooses into two children (MakeSplitChildren). 0 when the view's
  // measure asks for no split or the split yields no vertex (it lands on an undisplaced corner);
  // a vertex that only projects onto a corner's screen position still makes both children.
  int Subdivide(nxCachedTri* children[2], nxTriSplitNode* node, nxRenderState& state,
                const nxView& view);
  // The two children of a split of edge (a, b) at the state's last split vertex: the first
  // replaces corner b, the second corner a, both with vertexId and half the value of edge a.
  // This triangle is node's working one (nxCachedTri::Unpack); the children keep the corner
  // records of node's triangle and share one new record, from the thread's subdivision cache,
  // for the split vertex. A child's node is node's own child when it has one, else the cache's
  // next with node as parent; a child the cache cannot give, or a degenerate one, leaves its
  // slot (and node's) null, a degenerate one made from the cache giving its node and triangle
  // back. Without node's triangle or a cache nothing is made. patterns, when given, become the
  // children's split patterns.
  void MakeSplitChildren(nxTriSplitNode* node, nxRenderState& state, int a, int b, int vertexId,
                         nxCachedTri* children[2], const uint32_t* patterns = nullptr);
  // Displaces the corners through the material, projects them with the target's main view and
  // renews the face normal; returns the squared length of the unnormalised face normal.
  double DisplaceVertices(nxRenderState& state);
  // The centroid as the state's shading point, the normal bent towards the eye, then the
  // shading (material, or the triangle's own when null; the scene's override surface shader
  // instead when it has one).
  void SetupStateAndShade(nxRenderState& state, bool reset, const nxMaterial* material);

  // The state's shading results in the order of nxShadingResults, and back into the state.
  static void ReadShadingResults(const nxRenderState& state, float out[kShadingResults]);
  static void WriteShadingResults(nxRenderState& state, const float in[kShadingResults]);

  // Asks for the lines of the thread's edge tables that a split of each edge tests first: they
  // are seldom near, and the view's triangle test, which chooses the edge, gives the misses time
  // to end.
  void PrefetchEdgeRecords(const nxRenderState& state) const;

  // What the view's triangle test reads: positions, undisplaced positions as reference, view
  // and screen positions, and the edge values as cached edge lengths.
  nxViewTriangle ViewTriangle();
  // (p1 - p0) x (p2 - p0) of the displaced corners, normalised with the 1e-12 guard.
  void UpdateFaceNormal();

  int32_t material = -1;  // persistent-store index; negative means none
  // Set by the dicing on the children it pushes under a still shutter, cleared when one is
  // popped: viewPositions and screenPositions are then the bucket view's projection of
  // positions, made for the parent and the split vertex, and need not be made again.
  bool dicedProjection = false;
  // Set by the ray tracer's subdivision on the children of a split made with the render's own
  // view (the state's setup view): viewPositions and screenPositions are that view's projection
  // of positions, kept from the parent and the split vertex, and need not be made again for it.
  bool splitProjection = false;
  nxGeomGroup* group = nullptr;
  const nxTri* source = nullptr;
  nxVector positions[3];              // displaced corners
  nxVector undisplacedPositions[3];   // Pg
  nxVector geometricNormals[3];       // Ng
  nxVector smoothNormals[3];          // Ni
  nxVector displacedTexPositions[3];  // Ptg
  nxVector positionCopies[3];         // P as the displacement left it
  nxVector viewPositions[3];
  nxVector screenPositions[3];  // x, y, size; size <= 0 behind the camera
  nxVector texPositions[3];     // Pt
  nxVector texNormals[3];       // Nt
  nxVector faceNormal;
  double edgeValues[3] = {-1.0, -1.0, -1.0};
  int32_t vertexIds[3] = {0, 0, 0};
  // The results a morphing triangle blends towards, shared by the children of one split (and
  // with the parent's pending shading); set whenever a morph weight is not 0, read only then.
  // Held apart: most triangles never morph (every traced and every diced one without detail
  // blending), and the subdivision caches hold a fifth more triangles in the same memory.
  std::shared_ptr<const nxShadingResults> blendTarget;
  float morphWeights[3] = {0.0f, 0.0f, 0.0f};
  // The split parent whose shading this child blends towards, shaded only when a child that
  // passed its occlusion test needs it; the target and weights above are then taken from it.
  std::shared_ptr<nxParentShading> pendingParent;
};

// A place a hit on a cached triangle is unpacked into, made on its first use: most traces that
// offer one hit no cached triangle, and a triangle is 856 bytes to set up.
class nxRenderTriPlace {
 public:
  nxRenderTri& Get() { return tri_ ? *tri_ : tri_.emplace(); }
  // The triangle, if one was unpacked here.
  nxRenderTri* IfMade() { return tri_ ? &*tri_ : nullptr; }

 private:
  std::optional<nxRenderTri> tri_;
};
