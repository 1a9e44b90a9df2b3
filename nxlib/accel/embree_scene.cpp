// The embree adapter: device use count, building a render's embree scene, filters and queries.
#include "nxlib/accel/embree_scene.h"

#include <embree3/rtcore.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "nxlib/foundation/thread_start.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/foundation/tri_normal.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/particle_inflator.h"
#include "nxlib/scene/scene.h"

// The query hands our ray to embree as its own ray-and-hit record.
static_assert(offsetof(nxEmbreeRay, origin) == offsetof(RTCRayHit, ray.org_x), "ray layout");
static_assert(offsetof(nxEmbreeRay, tnear) == offsetof(RTCRayHit, ray.tnear), "ray layout");
static_assert(offsetof(nxEmbreeRay, direction) == offsetof(RTCRayHit, ray.dir_x), "ray layout");
static_assert(offsetof(nxEmbreeRay, time) == offsetof(RTCRayHit, ray.time), "ray layout");
static_assert(offsetof(nxEmbreeRay, tfar) == offsetof(RTCRayHit, ray.tfar), "ray layout");
static_assert(offsetof(nxEmbreeRay, mask) == offsetof(RTCRayHit, ray.mask), "ray layout");
static_assert(offsetof(nxEmbreeRay, rayId) == offsetof(RTCRayHit, ray.id), "ray layout");
static_assert(offsetof(nxEmbreeRay, flags) == offsetof(RTCRayHit, ray.flags), "ray layout");
static_assert(offsetof(nxEmbreeRay, Ng) == offsetof(RTCRayHit, hit.Ng_x), "hit layout");
static_assert(offsetof(nxEmbreeRay, u) == offsetof(RTCRayHit, hit.u), "hit layout");
static_assert(offsetof(nxEmbreeRay, v) == offsetof(RTCRayHit, hit.v), "hit layout");
static_assert(offsetof(nxEmbreeRay, primId) == offsetof(RTCRayHit, hit.primID), "hit layout");
static_assert(offsetof(nxEmbreeRay, geomId) == offsetof(RTCRayHit, hit.geomID), "hit layout");
static_assert(offsetof(nxEmbreeRay, instId) == offsetof(RTCRayHit, hit.instID), "hit layout");
static_assert(offsetof(nxEmbreeRay, transmission) == sizeof(RTCRayHit), "payload follows embree's");
static_assert(alignof(nxEmbreeRay) >= alignof(RTCRayHit), "embree's alignment");
static_assert(RTC_MAX_INSTANCE_LEVEL_COUNT == 1, "hits carry one instance level");
static_assert(kNxEmbreeInvalidId == RTC_INVALID_GEOMETRY_ID, "embree's 'none'");

namespace nxEmbreeTestHooks {
bool forceDeviceErrorInBuild = false;
}  // namespace nxEmbreeTestHooks

namespace {

// --- The device and its errors

int gUserCount = 0;  // changed only on the thread that prepares scenes
RTCDevice gDevice = nullptr;
int gDeviceThreads = 0;
// Embree's task pool is TBB's. A limit on it outlives the device: the moment a limit goes, TBB
// starts the workers its earlier work asked for, and ends the process when the system refuses
// one. So the limit is only ever replaced, by the next device's count, never removed.
tbb::global_control* gPoolLimit = nullptr;  // never deleted

// A build in progress on this thread collects embree's first error here.
struct BuildErrors {
  std::string first;
  bool warnedNestedParticles = false;
};
thread_local BuildErrors* tlsBuild = nullptr;

void OnDeviceError(void*, RTCError, const char* text) {
  const char* message = text ? text : "unknown embree error";
  if (tlsBuild) {
    if (tlsBuild->first.empty()) tlsBuild->first = message;
    return;
  }
  nxError(nxString("Error: embree: ") + message);
}

// The device's build threads for a render of `workers`: the calling thread and threads - 1 of
// embree's task pool, which without a count grows to one per processor and ends the process when
// the system refuses it a thread. The pool's threads stay, idle, beside the render's workers while
// the device lives, so both must fit in the threads the system gives now; the render's workers
// come first, as a smaller pool only builds more slowly.
int BuildThreadsFor(int workers) {
  if (workers <= 1) return 1;
  const int room = nxStartableThreads(2 * workers - 1);
  return std::min(workers, std::max(1, room + 1 - workers));
}

void ThrowIfDeviceError() {
  if (tlsBuild && !tlsBuild->first.empty()) throw std::runtime_error(tlsBuild->first);
}

struct SceneRelease {
  void operator()(RTCScene s) const { rtcReleaseScene(s); }
};
struct GeometryRelease {
  void operator()(RTCGeometry g) const { rtcReleaseGeometry(g); }
};
using ScenePtr = std::unique_ptr<RTCSceneTy, SceneRelease>;
using GeometryPtr = std::unique_ptr<RTCGeometryTy, GeometryRelease>;

// The payload travels with embree's context: filters may see embree's copy of the ray.
struct QueryContext : RTCIntersectContext {
  nxEmbreeRay* ray = nullptr;
};

nxEmbreeRay* PayloadOf(const RTCFilterFunctionNArguments* args) {
  return static_cast<const QueryContext*>(args->context)->ray;
}

// embree ends the process on a ray beyond its range.
constexpr float kEmbreeLargest = kNxLargestRayCoordinate;

// Written so that a NaN fails too.
inline bool WithinEmbreeRange(float c) { return std::fabs(c) <= kEmbreeLargest; }

// Whether embree takes the ray: coordinates and direction within its range, distances numbers. The
// terms are combined without branches, as the check runs before every query.
inline bool EmbreeTakes(const nxEmbreeRay& r) {
  const bool coordinates = WithinEmbreeRange(r.origin[0]) & WithinEmbreeRange(r.origin[1]) &
                           WithinEmbreeRange(r.origin[2]) & WithinEmbreeRange(r.direction[0]) &
                           WithinEmbreeRange(r.direction[1]) & WithinEmbreeRange(r.direction[2]);
  return coordinates & (r.tnear >= 0.0f) & (r.tfar == r.tfar);
}

// --- Filters (C callbacks: nothing may escape them)

inline bool IsAllOne(const nxFCol& t) {
  auto one = [](float c) { return std::fabs(c - 1.0f) <= 1e-6f * std::fabs(c); };
  return one(t.r) && one(t.g) && one(t.b);
}

void OpaqueFilter(const RTCFilterFunctionNArguments* args) {
  nxEmbreeRay* ray = PayloadOf(args);
  for (unsigned i = 0; i < args->N; ++i) {
    if (args->valid[i] == 0) continue;
    ray->hitGroup = static_cast<nxGeomGroup*>(args->geometryUserPtr);
    ray->transmission = nxFCol(0.0f, 0.0f, 0.0f);
  }
}

void TransparencyFilter(const RTCFilterFunctionNArguments* args) {
  nxEmbreeRay* ray = PayloadOf(args);
  nxGeomGroup* group = static_cast<nxGeomGroup*>(args->geometryUserPtr);
  for (unsigned i = 0; i < args->N; ++i) {
    if (args->valid[i] == 0) continue;
    nxEmbreeCandidate c;
    c.primId = RTCHitN_primID(args->hit, args->N, i);
    c.instId = RTCHitN_instID(args->hit, args->N, i, 0);
    c.u = RTCHitN_u(args->hit, args->N, i);
    c.v = RTCHitN_v(args->hit, args->N, i);
    c.direction[0] = RTCRayN_dir_x(args->ray, args->N, i);
    c.direction[1] = RTCRayN_dir_y(args->ray, args->N, i);
    c.direction[2] = RTCRayN_dir_z(args->ray, args->N, i);
    nxFCol t(0.0f, 0.0f, 0.0f);
    try {
      t = nxEmbreeShadeHitOpacity(*group, *ray, c);
    } catch (...) {
      // A surface that cannot be shaded stops the ray like an opaque one.
      t = nxFCol(0.0f, 0.0f, 0.0f);
    }
    if (IsAllOne(t) || (t.r + t.g + t.b) * 0.33333334f >= ray->threshold) {
      args->valid[i] = 0;
      continue;
    }
    ray->hitGroup = group;
    ray->transmission = t;
  }
}

// --- Building

// Says how many of a group's points or instances were left out for lying beyond embree's range.
void WarnBeyondRange(const nxGeomGroup& group, uint32_t count, const char* one, const char* many,
                     const char* consequence) {
  if (count == 0) return;
  nxWarning(nxString("nxEmbreeBuildScene: ") + group.name + ": " + nxString(std::to_string(count)) +
            " " + (count == 1 ? one : many) + " beyond the range of ray queries" + consequence);
}

nxVector Interpolate(const nxVector p[3], double u, double v) {
  return p[0] + (p[1] - p[0]) * u + (p[2] - p[0]) * v;
}

void AddMesh(RTCScene out, nxGeomGroup& group, const nxScene& child, uint32_t mask) {
  const uint32_t numPts = child.NumPts();
  GeometryPtr mesh(rtcNewGeometry(gDevice, RTC_GEOMETRY_TYPE_TRIANGLE));
  ThrowIfDeviceError();
  if (nxEmbreeTestHooks::forceDeviceErrorInBuild) {
    nxEmbreeTestHooks::forceDeviceErrorInBuild = false;
    const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    rtcSetGeometryTransform(mesh.get(), 0, RTC_FORMAT_FLOAT3X4_COLUMN_MAJOR, identity);
    ThrowIfDeviceError();
  }
  rtcSetGeometryMask(mesh.get(), mask);
  rtcSetGeometryUserData(mesh.get(), &group);
  const RTCFilterFunctionN filter =
      child.AllowsOpacityShaders() ? TransparencyFilter : OpaqueFilter;
  rtcSetGeometryIntersectFilterFunction(mesh.get(), filter);
  rtcSetGeometryOccludedFilterFunction(mesh.get(), filter);

  // One vertex more than points: the scene's 1-based point indices address the buffer directly.
  float* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(
      mesh.get(), RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 16, size_t(numPts) + 1));
  ThrowIfDeviceError();
  if (!vertices) throw std::runtime_error("embree gave no vertex buffer");
  const auto& m = child.GetTransform().m.m;
  uint32_t beyond = 0;
  for (uint32_t k = 0; k <= numPts; ++k) {
    const nxPoint& p = *child.GetPPoint(k == 0 ? 1 : k);
    const double x = p.x, y = p.y, z = p.z;
    const double xp = m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3];
    const double yp = m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3];
    const double zp = m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3];
    const double w = m[3][0] * x + m[3][1] * y + m[3][2] * z + m[3][3];
    float* out = vertices + 4 * size_t(k);
    out[0] = static_cast<float>(xp);
    out[1] = static_cast<float>(yp);
    out[2] = static_cast<float>(zp);
    out[3] = 0.0f;
    if (w != 1.0) {
      const float inv = static_cast<float>(1.0 / w);
      out[0] *= inv;
      out[1] *= inv;
      out[2] *= inv;
    }
    // embree leaves out a triangle with a corner beyond its range; a corner that is no number
    // is beyond it for sure, whatever the rounding above made of it.
    if (!(std::fabs(out[0]) < kEmbreeLargest && std::fabs(out[1]) < kEmbreeLargest &&
          std::fabs(out[2]) < kEmbreeLargest)) {
      out[0] = out[1] = out[2] = std::numeric_limits<float>::quiet_NaN();
      if (k > 0) ++beyond;
    }
  }
  WarnBeyondRange(group, beyond, "point lies", "points lie",
                  "; the triangles with a corner there are left out.");
  // The triangle array itself is the index buffer: embree reads the three point indices of each
  // 56-byte record.
  rtcSetSharedGeometryBuffer(mesh.get(), RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                             child.GetPTri(1), 0, sizeof(nxTri), child.NumTris());
  ThrowIfDeviceError();
  rtcCommitGeometry(mesh.get());
  rtcAttachGeometry(out, mesh.get());
  ThrowIfDeviceError();
}

ScenePtr BuildScene(nxScene& scene, std::vector<nxEmbreeInstanceRange>& ranges, uint32_t maskFilter,
                    int depth);

void AddInstances(RTCScene out, nxGeomGroup& group, nxScene& child, uint32_t mask,
                  std::vector<nxEmbreeInstanceRange>& ranges, int depth) {
  nxParticleInflator& inflator = *child.GetParticleInflator();
  const int numScenes = inflator.NumInstanceScenes();
  // A negative count fails here like an unaddressable one, with the allocator's message.
  std::vector<ScenePtr> table(static_cast<size_t>(static_cast<ptrdiff_t>(numScenes)));
  uint32_t lastId = kNxEmbreeInvalidId;
  uint32_t unplaceable = 0;
  const uint32_t numParticles = child.NumParticles();
  for (uint32_t p = 1; p <= numParticles; ++p) {
    const nxParticle& particle = *child.GetPParticle(p);
    const int k = inflator.InstanceSceneIndex(particle);
    if (k < 0 || k >= numScenes) throw std::out_of_range("instance scene index out of range");
    ScenePtr& entry = table[static_cast<size_t>(k)];
    if (!entry) {
      std::shared_ptr<nxScene> instanceScene =
          inflator.InstanceScene(static_cast<unsigned long>(k));
      if (instanceScene) entry = BuildScene(*instanceScene, ranges, mask, depth + 1);
      // An instance scene with nothing to hit still gets a scene, so that ids stay consecutive.
      if (!entry) {
        entry.reset(rtcNewScene(gDevice));
        ThrowIfDeviceError();
        if (!entry) throw std::runtime_error("embree gave no scene");
        rtcCommitScene(entry.get());
        ThrowIfDeviceError();
      }
    }
    const auto& m = inflator.InstanceTransform(particle).m.m;
    const float columns[12] = {
        static_cast<float>(m[0][0]), static_cast<float>(m[1][0]), static_cast<float>(m[2][0]),
        static_cast<float>(m[0][1]), static_cast<float>(m[1][1]), static_cast<float>(m[2][1]),
        static_cast<float>(m[0][2]), static_cast<float>(m[1][2]), static_cast<float>(m[2][2]),
        static_cast<float>(m[0][3]), static_cast<float>(m[1][3]), static_cast<float>(m[2][3])};
    // An instance placed beyond embree's range keeps its id, so that the ids stay consecutive,
    // but no ray sees it: it stands where it is, unmoved, with no mask bit set.
    bool placeable = true;
    for (float c : columns) placeable = placeable && std::fabs(c) < kEmbreeLargest;
    if (!placeable) ++unplaceable;
    static const float kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    GeometryPtr instance(rtcNewGeometry(gDevice, RTC_GEOMETRY_TYPE_INSTANCE));
    ThrowIfDeviceError();
    // The instance holds its scene; the meshes' own masks decide what a ray sees.
    rtcSetGeometryInstancedScene(instance.get(), entry.get());
    rtcSetGeometryMask(instance.get(), placeable ? 0xFFFFFFFFu : 0u);
    rtcSetGeometryTransform(instance.get(), 0, RTC_FORMAT_FLOAT3X4_COLUMN_MAJOR,
                            placeable ? columns : kIdentity);
    rtcCommitGeometry(instance.get());
    lastId = rtcAttachGeometry(out, instance.get());
    ThrowIfDeviceError();
  }
  WarnBeyondRange(group, unplaceable, "instance lies", "instances lie",
                  unplaceable == 1 ? " and is left out." : " and are left out.");
  ranges.push_back(nxEmbreeInstanceRange{&group, &child, lastId});
}

ScenePtr BuildScene(nxScene& scene, std::vector<nxEmbreeInstanceRange>& ranges, uint32_t maskFilter,
                    int depth) {
  ScenePtr out;
  auto ensureScene = [&] {
    if (out) return;
    out.reset(rtcNewScene(gDevice));
    ThrowIfDeviceError();
    if (!out) throw std::runtime_error("embree gave no scene");
    rtcSetSceneFlags(out.get(), RTC_SCENE_FLAG_COMPACT);
  };
  const int32_t numGroups = static_cast<int32_t>(scene.NumGroups());
  for (int32_t i = 1; i <= numGroups; ++i) {
    nxGeomGroup& group = *scene.GetPGroup(i);
    const std::shared_ptr<nxScene> child = group.scene;  // held for the build
    if (!child) continue;
    const uint32_t mask = group.EmbreeRayMask(*child) & maskFilter;
    if (!child->AllowsTriSubdivision() && child->NumTris() > 0 && child->NumPts() > 0) {
      ensureScene();
      AddMesh(out.get(), group, *child, mask);
    }
    nxParticleInflator* inflator = child->GetParticleInflator();
    if (mask != 0 && child->NumParticles() > 0 && inflator && inflator->IsBasicInstancer()) {
      if (depth > 0) {
        // embree here instances one level deep: particles of instanced scenes are left out.
        if (tlsBuild && !tlsBuild->warnedNestedParticles) {
          tlsBuild->warnedNestedParticles = true;
          nxWarning(
              "nxEmbreeBuildScene: particles inside instanced scenes are not instanced in the "
              "embree scene.");
        }
        continue;
      }
      ensureScene();
      AddInstances(out.get(), group, *child, mask, ranges, depth);
    }
  }
  if (out) {
    rtcCommitScene(out.get());
    ThrowIfDeviceError();
  }
  return out;
}

const nxEmbreeInstanceRange* FindInstance(const nxEmbreeRenderData* data, uint32_t instanceId,
                                          uint32_t& particle) {
  if (!data) return nullptr;
  for (const nxEmbreeInstanceRange& range : data->Ranges()) {
    if (range.lastInstanceId < instanceId) continue;
    const uint32_t back = range.lastInstanceId - instanceId;
    const uint32_t count = range.scene->NumParticles();
    if (back >= count) return nullptr;
    particle = count - back;
    return &range;
  }
  return nullptr;
}

}  // namespace

// --- nxEmbreeUsers

nxEmbreeUsers::nxEmbreeUsers(int buildThreads) {
  if (gUserCount == 0) {
    const int threads = BuildThreadsFor(buildThreads);
    // The new limit holds before the old one goes (TBB takes the least of those alive).
    auto* limit = new tbb::global_control(tbb::global_control::max_allowed_parallelism,
                                          static_cast<size_t>(threads));
    delete gPoolLimit;
    gPoolLimit = limit;
    // Capped at AVX2: embree's AVX-512 kernels build other hierarchies and find other hits at
    // ties, so a frame would differ between machines of one render farm (and from the goldens).
    const std::string config = "max_isa=avx2,threads=" + std::to_string(threads);
    gDevice = rtcNewDevice(config.c_str());
    if (gDevice) {
      gDeviceThreads = threads;
      rtcSetDeviceErrorFunction(gDevice, OnDeviceError, nullptr);
    } else {
      nxError("Error: embree: the embree device could not be created.");
    }
  }
  ++gUserCount;
}

nxEmbreeUsers::~nxEmbreeUsers() {
  if (--gUserCount != 0) return;
  if (gDevice) rtcReleaseDevice(gDevice);
  gDevice = nullptr;
  gDeviceThreads = 0;
}

int nxEmbreeUsers::Count() { return gUserCount; }
RTCDeviceTy* nxEmbreeUsers::Device() { return gDevice; }
int nxEmbreeUsers::DeviceThreads() { return gDeviceThreads; }

// --- nxEmbreeRay

void nxEmbreeRay::Set(const nxRay& ray, uint32_t mask_, float threshold_, nxRenderState* state,
                      const nxEmbreeRenderData* data, const nxEmbreeTerminatorFix& fix) {
  origin[0] = static_cast<float>(ray.origin.x);
  origin[1] = static_cast<float>(ray.origin.y);
  origin[2] = static_cast<float>(ray.origin.z);
  direction[0] = static_cast<float>(ray.direction.x);
  direction[1] = static_cast<float>(ray.direction.y);
  direction[2] = static_cast<float>(ray.direction.z);
  tnear = static_cast<float>(1e-6 * ray.origin.Length());
  tfar = static_cast<float>(ray.segment.Length());
  time = 0.0f;
  mask = mask_;
  rayId = 0;
  flags = 0;
  primId = geomId = instId = kNxEmbreeInvalidId;
  transmission = nxFCol(1.0f, 1.0f, 1.0f);
  renderState = state;
  renderData = data;
  hitGroup = nullptr;
  threshold = threshold_;
  terminatorFix = fix;
}

bool nxEmbreeRay::IsAdjacentSelfHit(const nxGeomGroup* hitGroup_, const nxTri& tri,
                                    const nxFVector& N, const nxGeomGroup* originGroup,
                                    uint32_t instanceId, const float rayDirection[3]) const {
  if (!terminatorFix.hasVertexNormals) return false;
  if (hitGroup_ != originGroup) return false;
  if (!renderState) return false;
  const int32_t leftInstance = renderState->ThreadSlot().currentHit.particleIndex;
  if (static_cast<uint32_t>(leftInstance) != instanceId) return false;
  bool sharesPoint = false;
  for (int32_t a : terminatorFix.pointIndices) {
    for (uint32_t b : tri.points) sharesPoint = sharesPoint || static_cast<uint32_t>(a) == b;
  }
  if (!sharesPoint) return false;
  const nxFVector dir(rayDirection[0], rayDirection[1], rayDirection[2]);
  const nxFVector N0(terminatorFix.faceNormal[0], terminatorFix.faceNormal[1],
                     terminatorFix.faceNormal[2]);
  const float d = N.Dot(dir);
  const float c = N0.Dot(dir) - 0.001f;
  return terminatorFix.backFace ? d < c : d > c;
}

// --- nxEmbreeRenderData

void nxEmbreeRenderData::Rebuild(nxScene& scene, int buildThreads) {
  Release();
  token_ = std::make_unique<nxEmbreeUsers>(buildThreads);
  scene_ = nxEmbreeBuildScene(scene, ranges_, 0xFFFFFFFFu);
}

void nxEmbreeRenderData::Release() {
  nxEmbreeReleaseScene(scene_);
  scene_ = nullptr;
  ranges_.clear();
  token_.reset();
}

// --- Building

nxEmbreeSceneHandle nxEmbreeBuildScene(nxScene& scene, std::vector<nxEmbreeInstanceRange>& ranges,
                                       uint32_t maskFilter) {
  const size_t rangesBefore = ranges.size();
  BuildErrors errors;
  BuildErrors* const outer = tlsBuild;
  tlsBuild = &errors;
  ScenePtr built;
  try {
    if (!gDevice) throw std::runtime_error("no embree device");
    built = BuildScene(scene, ranges, maskFilter, 0);
  } catch (const std::exception& e) {
    nxError(nxString("Error: nxEmbreeBuildScene: ") + e.what());
    built.reset();
    ranges.resize(rangesBefore);
  } catch (...) {
    nxError("Error: nxEmbreeBuildScene: Unknown exception caught.");
    built.reset();
    ranges.resize(rangesBefore);
  }
  tlsBuild = outer;
  return built.release();
}

void nxEmbreeReleaseScene(nxEmbreeSceneHandle scene) {
  if (scene) rtcReleaseScene(scene);
}

// --- Queries

bool nxEmbreeIntersectRay(nxEmbreeRay& ray, nxEmbreeSceneHandle scene) {
  // A ray embree cannot take misses, as a query misses what it cannot hold.
  if (!scene || !EmbreeTakes(ray)) return false;
  QueryContext context;
  rtcInitIntersectContext(&context);
  context.ray = &ray;
  rtcIntersect1(scene, &context, reinterpret_cast<RTCRayHit*>(&ray));
  return ray.geomId != kNxEmbreeInvalidId;
}

bool nxEmbreeOccluded(nxEmbreeRay& ray, nxEmbreeSceneHandle scene) {
  if (!scene || !EmbreeTakes(ray)) return false;
  QueryContext context;
  rtcInitIntersectContext(&context);
  context.ray = &ray;
  // embree marks an occluded ray by setting its far distance to minus infinity.
  rtcOccluded1(scene, &context, reinterpret_cast<RTCRay*>(&ray));
  return ray.tfar < 0.0f && std::isinf(ray.tfar);
}

bool nxEmbreeIntersect(nxEmbreeRay& ray, nxIntersection& hit, nxRenderState& state,
                       nxEmbreeSceneHandle scene) {
  if (!scene) return false;
  if (!ray.renderState) ray.renderState = &state;
  if (!nxEmbreeIntersectRay(ray, scene)) return false;

  // Single precision, as the ray itself.
  hit.pos = nxVector(ray.origin[0] + ray.tfar * ray.direction[0],
                     ray.origin[1] + ray.tfar * ray.direction[1],
                     ray.origin[2] + ray.tfar * ray.direction[2]);
  hit.normal = nxVector(ray.Ng[0], ray.Ng[1], ray.Ng[2]).Normalized();

  hit.group = ray.hitGroup;
  hit.particle = nullptr;
  hit.instanceGroup = nullptr;
  hit.particleIndex = -1;
  if (ray.instId != kNxEmbreeInvalidId) {
    uint32_t p = 0;
    if (const nxEmbreeInstanceRange* range = nxEmbreeFindInstance(ray, p)) {
      nxParticle* particle = range->scene->GetPParticle(p);
      hit.particle = particle;
      hit.instanceGroup = range->group;
      hit.particleIndex = static_cast<int32_t>(ray.instId);
      if (nxParticleInflator* inflator = range->scene->GetParticleInflator()) {
        const nxTransform<double> t = inflator->InstanceTransform(*particle);
        hit.transform = t.m;
        hit.inverseTransform = t.mInv;
      }
    }
  }
  // embree finds the distance, not the segment fraction the other accelerators store.
  hit.t = 1.0;
  hit.u = ray.u;
  hit.v = ray.v;
  hit.transmittance = ray.transmission;
  hit.renderTri = nullptr;
  hit.triIndex = ray.primId + 1;
  return true;
}

const nxEmbreeInstanceRange* nxEmbreeFindInstance(const nxEmbreeRay& ray, uint32_t& particle) {
  return FindInstance(ray.renderData, ray.instId, particle);
}

// --- Opacity of a candidate hit

nxFCol nxEmbreeShadeHitOpacity(nxGeomGroup& hitGroup, const nxEmbreeRay& ray,
                               const nxEmbreeCandidate& candidate) {
  const nxFCol opaque(0.0f, 0.0f, 0.0f);
  nxScene* child = hitGroup.scene.get();
  nxRenderState* state = ray.renderState;
  if (!child || !state) return opaque;
  const nxTri& tri = *child->GetPTri(candidate.primId + 1);
  if (tri.material == 0 || tri.material > child->NumMaterials()) return opaque;
  const nxMaterial* material = child->GetPMaterial(tri.material);
  if (!material || !material->surfaceShader) return opaque;

  state->Oo_surf = nxFCol(1.0f, 1.0f, 1.0f);
  state->doCe = state->doCd = state->doCs = state->doCo = state->doAo = 0;
  state->doOo = 1;
  nxGeomGroup* const originGroup = state->geomGroup;
  state->geomGroup = &hitGroup;

  nxScene::PAndPHistory corners[3];
  child->GetHistoricPointVecs(tri.points, corners, 3, true);
  nxVector current[3] = {corners[0].p, corners[1].p, corners[2].p};
  nxVector history[3] = {corners[0].pHistory, corners[1].pHistory, corners[2].pHistory};
  const nxVector N = nxTriNormal(current[0], current[1], current[2]);

  if (ray.IsAdjacentSelfHit(&hitGroup, tri, nxFVector(N), originGroup, candidate.instId,
                            candidate.direction)) {
    state->Oo_surf = nxFCol(0.0f, 0.0f, 0.0f);
  } else {
    nxVector texture[3];
    if (child->GetTexVecs(tri.texVerts, texture, 3) < 3) {
      for (int i = 0; i < 3; ++i) texture[i] = current[i];
    }
    if (candidate.instId != kNxEmbreeInvalidId) {
      uint32_t p = 0;
      const nxEmbreeInstanceRange* range = FindInstance(ray.renderData, candidate.instId, p);
      nxParticleInflator* inflator = range ? range->scene->GetParticleInflator() : nullptr;
      if (inflator) {
        const nxTransform<double> t = inflator->InstanceTransform(*range->scene->GetPParticle(p));
        for (int i = 0; i < 3; ++i) {
          current[i] = t.Point(current[i]);
          history[i] = t.Point(history[i]);
        }
      }
    }
    const double u = candidate.u, v = candidate.v;
    state->P = state->Pg = Interpolate(current, u, v);
    state->Ph = Interpolate(history, u, v);
    state->Pt = state->Ptg = Interpolate(texture, u, v);
    material->SurfaceShade(*state, nullptr);
  }

  const nxFCol o = state->Oo_surf;
  if (state->LightDepth + 1 < state->maxRayDepth) {
    auto clamp01 = [](float c) { return c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c); };
    return nxFCol(clamp01(1.0f - o.r), clamp01(1.0f - o.g), clamp01(1.0f - o.b));
  }
  // At the depth limit partial opacity is resolved by chance (0.0724, as it always was).
  const float luminance = 0.2125f * o.r + 0.7152f * o.g + 0.0724f * o.b;
  nxMersenneTwister* rand = state->context ? state->context->rand.get() : nullptr;
  const double draw = rand ? static_cast<double>(rand->genrand()) * (1.0 / 4294967296.0) : 0.5;
  return luminance > draw ? opaque : nxFCol(1.0f, 1.0f, 1.0f);
}
