// The ray-trace core's search of subdivided (displaced) surfaces through per-thread rows of
// candidate split nodes kept for neighbouring rays of the same ray code.
#pragma once

class nxGeomGroup;
class nxRenderState;
class nxScene;
class nxSubdivCache;
class nxSubdivCacheClient;
class nxView;
struct nxIntersection;
struct nxRay;
struct nxRenderStateSetup;
struct nxVector;

// Whether rays of kind may meet the group with its scene, by the scene's switch and the group's
// affectors: kind 0 (colour rays past the camera's) those visible in reflections, 1 (opacity rays
// past them) those casting shadows, 2 and 3 (the camera's own) those visible in the ray tracer;
// no negative kind.
bool nxGroupVisibleToRayKind(const nxGeomGroup& group, const nxScene& scene, int kind);

// Finds (or fills) a row of client fitting rayB and intersects its candidates. A hit (found set
// by this search or before it) leaves rays A and B ending at endPoint. c is the camera distance
// of the ray's start; settings are the render's subdivision values. Runs inside a use of cache
// (BeginUse .. EndUse).
void nxIntersectSubdividedSurfaces(bool& stop, bool& found, nxVector& endPoint,
                                   nxIntersection& work, nxIntersection& caller,
                                   nxRenderState& state, double c, nxScene& scene,
                                   const nxView* view, const nxRenderStateSetup& settings,
                                   bool lowDetail, nxSubdivCache& cache,
                                   nxSubdivCacheClient& client, nxRay& rayA, nxRay& rayB, int kind,
                                   int code);

// The newest row of code whose start and end spheres hold rayB's start and end, or -1. A reuse
// shrinks the code's scales by 0.996; a miss widens both by 0.3 while the radius scale is below
// 5. carriedDetail is the ray's nxRenderState::rayDetailStabilisation: a row filled by a ray
// that carried less holds candidates finer than this ray stops at, and does not fit it; nor
// does a row of another split detail (tree, nxSubdivCache::TreeFor), whose nodes are another
// tree's.
int nxFindSubdivRow(nxSubdivCacheClient& client, const nxRay& rayB, int code,
                    double carriedDetail = 0.0, int tree = 0);

// Takes the next row, sizes its capsule about rayB and collects into it the leaves that rays of
// that neighbourhood may meet, over every subdividing group visible to kind.
int nxFillSubdivRow(const nxIntersection& work, nxRenderState& state, nxScene& scene,
                    const nxView* view, const nxRenderStateSetup& settings, bool lowDetail,
                    double c, nxSubdivCache& cache, nxSubdivCacheClient& client, const nxRay& rayB,
                    int kind, int code);

// Intersects the row's candidates with rayB, nearest hit winning.
void nxIntersectSubdivRow(int row, bool& stop, bool& found, nxVector& endPoint,
                          nxIntersection& work, nxIntersection& caller, nxRenderState& state,
                          const nxView* view, const nxRenderStateSetup& settings, bool lowDetail,
                          nxSubdivCache& cache, nxSubdivCacheClient& client, nxRay& rayB, int kind);
