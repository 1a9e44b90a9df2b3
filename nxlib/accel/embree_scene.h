// The embree scene of a render: the embree device's use count, building, filters and ray queries.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nxlib/foundation/ray.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/raytrace/render_state.h"

// embree's handle types; only the adapter's source file sees embree's headers.
struct RTCDeviceTy;
struct RTCSceneTy;
using nxEmbreeSceneHandle = RTCSceneTy*;

class nxGeomGroup;
class nxScene;
struct nxTri;

// The copy of the terminator-fix record of the surface a ray leaves.
using nxEmbreeTerminatorFix = nxRenderStateFields::SurfaceInfo::TerminatorFix;

inline constexpr uint32_t kNxEmbreeInvalidId = 0xFFFFFFFFu;

// One per geometry group that received instances; the group's instances have consecutive ids
// ending at lastInstanceId.
struct nxEmbreeInstanceRange {
  nxGeomGroup* group = nullptr;
  nxScene* scene = nullptr;  // the group's child scene
  uint32_t lastInstanceId = kNxEmbreeInvalidId;
};

// A token of embree use. The first token alive creates the one embree device of the process,
// the last one gone releases it. Taken and given back only on the thread that prepares scenes.
class nxEmbreeUsers {
 public:
  // buildThreads: the threads the device may build with (the render's workers; below 1 is 1).
  // Without a count embree starts one per processor, whatever the render was given.
  explicit nxEmbreeUsers(int buildThreads = 1);
  ~nxEmbreeUsers();
  nxEmbreeUsers(const nxEmbreeUsers&) = delete;
  nxEmbreeUsers& operator=(const nxEmbreeUsers&) = delete;

  static int Count();
  // Null while no token is held (or the device could not be made).
  static RTCDeviceTy* Device();
  // The build threads the device was made with; 0 while there is none.
  static int DeviceThreads();
};

class nxEmbreeRenderData;

// One query: embree's single ray with its hit, field by field as embree lays them out (the
// adapter checks the layout), followed by the fields the filters and the query read and write.
struct alignas(16) nxEmbreeRay {
  float origin[3] = {0.0f, 0.0f, 0.0f};
  float tnear = 0.0f;
  float direction[3] = {0.0f, 0.0f, 1.0f};
  float time = 0.0f;
  float tfar = 0.0f;  // embree sets it to the hit distance
  uint32_t mask = 0;
  uint32_t rayId = 0;
  uint32_t flags = 0;
  float Ng[3] = {0.0f, 0.0f, 0.0f};  // unnormalised geometric normal of the hit
  float u = 0.0f;
  float v = 0.0f;
  uint32_t primId = kNxEmbreeInvalidId;
  uint32_t geomId = kNxEmbreeInvalidId;
  uint32_t instId = kNxEmbreeInvalidId;

  nxFCol transmission{1.0f, 1.0f, 1.0f};  // of the accepted hit
  nxRenderState* renderState = nullptr;   // the querying thread's; the filters shade with it
  const nxEmbreeRenderData* renderData = nullptr;  // holds the instance ranges
  nxGeomGroup* hitGroup = nullptr;                 // set by the filters when they accept a hit
  float threshold = 0.5f;  // mean transparency at or above which a partial hit is passed
  nxEmbreeTerminatorFix terminatorFix;

  // The ray-trace core's fill: single-precision origin and unit direction, near 1e-6 times the
  // origin's length, far the segment's length, no ids, white transmission, no hit group.
  void Set(const nxRay& ray, uint32_t mask_, float threshold_, nxRenderState* state,
           const nxEmbreeRenderData* data, const nxEmbreeTerminatorFix& fix);

  // Whether a candidate hit on triangle `tri` (unit normal N, single precision) of hitGroup, on
  // instance instanceId, is the surface the ray leaves seen again next to itself: skipped only
  // with the fix applied, in the origin group and instance, sharing a point with the fix's
  // triangle, and facing by the side flag with a 0.001 margin.
  bool IsAdjacentSelfHit(const nxGeomGroup* hitGroup, const nxTri& tri, const nxFVector& N,
                         const nxGeomGroup* originGroup, uint32_t instanceId,
                         const float rayDirection[3]) const;
};

// A candidate hit as a filter sees it.
struct nxEmbreeCandidate {
  uint32_t primId = 0;
  uint32_t instId = kNxEmbreeInvalidId;
  float u = 0.0f;
  float v = 0.0f;
  float direction[3] = {0.0f, 0.0f, 1.0f};  // the ray's direction where the candidate was found
};

// The embree part of a render's shared record: the scene, its instance ranges and a use token.
// Rebuilt by the preparation of the render's scene, released by its clean-up and the render's.
// Read by all render threads during a render.
class nxEmbreeRenderData {
 public:
  nxEmbreeRenderData() = default;
  ~nxEmbreeRenderData() { Release(); }
  nxEmbreeRenderData(const nxEmbreeRenderData&) = delete;
  nxEmbreeRenderData& operator=(const nxEmbreeRenderData&) = delete;

  // Releases what is held, takes a new token and builds the scene with mask filter 0xFFFFFFFF.
  // buildThreads as for nxEmbreeUsers.
  void Rebuild(nxScene& scene, int buildThreads = 1);
  // Deletes the scene, empties the ranges and gives the token back.
  void Release();

  nxEmbreeSceneHandle Scene() const { return scene_; }
  const std::vector<nxEmbreeInstanceRange>& Ranges() const { return ranges_; }
  bool HoldsToken() const { return token_ != nullptr; }

 private:
  nxEmbreeSceneHandle scene_ = nullptr;
  std::vector<nxEmbreeInstanceRange> ranges_;
  std::unique_ptr<nxEmbreeUsers> token_;
};

// Builds and commits the embree scene of `scene`, appending instance ranges; needs a token held.
// Returns null when nothing was added or building failed (reported, and released again). The
// caller owns the result (nxEmbreeReleaseScene).
nxEmbreeSceneHandle nxEmbreeBuildScene(nxScene& scene, std::vector<nxEmbreeInstanceRange>& ranges,
                                       uint32_t maskFilter);
void nxEmbreeReleaseScene(nxEmbreeSceneHandle scene);

// One intersection query; on a hit fills `hit` and returns true, a miss leaves it untouched.
// state is the querying thread's render state, used when the ray names none. No hit without an
// embree scene.
bool nxEmbreeIntersect(nxEmbreeRay& ray, nxIntersection& hit, nxRenderState& state,
                       nxEmbreeSceneHandle scene);
// embree's intersection query alone: the ray gets embree's hit fields and the filters' payload.
bool nxEmbreeIntersectRay(nxEmbreeRay& ray, nxEmbreeSceneHandle scene);
// Whether anything is hit at all, with the same filters; for hit tests that read nothing else.
bool nxEmbreeOccluded(nxEmbreeRay& ray, nxEmbreeSceneHandle scene);

// The transparency of a candidate hit on hitGroup's child scene, shading its opacity with the
// ray's render state (left changed).
nxFCol nxEmbreeShadeHitOpacity(nxGeomGroup& hitGroup, const nxEmbreeRay& ray,
                               const nxEmbreeCandidate& candidate);

// The range of the ray's instance and the 1-based particle in the range's child scene; null when
// no range holds the id.
const nxEmbreeInstanceRange* nxEmbreeFindInstance(const nxEmbreeRay& ray, uint32_t& particle);

// For tests: the next build makes embree report an error once.
namespace nxEmbreeTestHooks {
extern bool forceDeviceErrorInBuild;
}  // namespace nxEmbreeTestHooks
