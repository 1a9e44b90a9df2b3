// Ray segments prepared for intersection tests (nxRay) and the hit record ray queries fill.
#pragma once

#include <cmath>
#include <cstdint>

#include "nxlib/foundation/matrix.h"
#include "nxlib/foundation/vector.h"

class nxGeomGroup;
class nxMaterial;
class nxRenderTri;
class nxRenderTriPlace;
struct nxParticle;

// The largest coordinate a ray query takes (embree's limit, just below 2^61): a ray from or
// towards farther misses, and geometry farther is left out of the query's scene.
inline constexpr float kNxLargestRayCoordinate = 1.844e18f;

// A segment from origin to origin + segment. Ray parameters are fractions of the segment:
// 0 at the origin, 1 at the end point. Everything but the origin is derived by Set.
struct nxRay {
  nxVector origin;
  nxVector segment;              // end point minus origin
  double invSegment[3] = {};     // guarded reciprocals; |value| >= 1e12 means parallel to that axis
  nxVector direction;            // guarded normalisation of the segment
  int32_t dominantAxis = 0;      // 0 x, 1 y, 2 z: the axis of the segment's largest component
  double scaledSegment[3] = {};  // segment / segment[dominantAxis]; that entry is exactly 1
  uint64_t id = 0;               // lets geometry skip a second test by the same ray
  double invSqrLength = -1.0;    // -1 until a consumer first needs it

  nxRay() = default;
  nxRay(const nxVector& start, const nxVector& end, uint64_t id_) { Set(start, end, id_); }

  // A query that finds a hit calls Set again with the hit as the new end and the same id, so
  // later tests only accept nearer hits.
  void Set(const nxVector& start, const nxVector& end, uint64_t id_) {
    origin = start;
    segment = end - start;
    direction = segment.Normalized();
    invSegment[0] = nxGuardedReciprocal(segment.x);
    invSegment[1] = nxGuardedReciprocal(segment.y);
    invSegment[2] = nxGuardedReciprocal(segment.z);

    const double ax = std::fabs(segment.x), ay = std::fabs(segment.y), az = std::fabs(segment.z);
    // On ties the earlier axis wins.
    if (ay > ax && ay > az) {
      dominantAxis = 1;
    } else if (az > ax && az > ay) {
      dominantAxis = 2;
    } else if (ay == az && ay > ax) {
      dominantAxis = 1;
    } else {
      dominantAxis = 0;
    }
    const double dk = segment[dominantAxis];
    if (dk != 0.0) {
      scaledSegment[0] = segment.x / dk;
      scaledSegment[1] = segment.y / dk;
      scaledSegment[2] = segment.z / dk;
    } else {
      // A zero-length segment has no direction; zeros instead of 0/0 keep NaN out of the tests.
      scaledSegment[0] = scaledSegment[1] = scaledSegment[2] = 0.0;
    }
    scaledSegment[dominantAxis] = 1.0;

    id = id_;
    invSqrLength = -1.0;
  }

  nxVector End() const { return origin + segment; }
  nxVector At(double t) const { return origin + segment * t; }
};

// Hit record of ray queries. The geometric tests write pos, t, u and v; the ray-query and
// render-state code owns the fields after v. A default record is a fresh query's.
struct nxIntersection {
  nxVector pos;     // hit position
  nxVector normal;  // written by the triangle and object queries
  double t = 0.0;   // segment parameter of the hit
  double u = 0.0;   // barycentric weight of the triangle's second vertex
  double v = 0.0;   // barycentric weight of the triangle's third vertex
  // Object-to-world transform of the hit object and its inverse (identity unless a particle
  // instance was hit); kept as matrices because the transform type is built on this header.
  nxMatrix4x4<double> transform;
  nxMatrix4x4<double> inverseTransform;
  nxFCol transmittance{1.0f, 1.0f, 1.0f};  // light passing along the ray, per channel
  nxRenderTri* renderTri = nullptr;        // a subdivided surface or the caller's triangle
  // Where a hit on a subdivision cache's triangle is unpacked for renderTri to name: the
  // record's owner keeps it for as long as it reads the hit, through the traces its shaders
  // start (which may flush the cache). Null: the thread's own place, until its next such hit.
  nxRenderTriPlace* hitTriStore = nullptr;
  uint32_t triIndex = 0;  // 1-based in the hit group's scene; 0 none
  nxGeomGroup* group = nullptr;
  nxParticle* particle = nullptr;
  nxGeomGroup* instanceGroup = nullptr;  // group of the particle instance that was hit
  int32_t particleIndex = -1;
  int32_t rayKind = 0;             // kind of the ray that made the hit
  unsigned char anyHitShadow = 1;  // an opacity ray may stop at its first hit
  unsigned char lowDetail = 0;
  unsigned char internalRay = 0;
  double inverseFootprint = 1000000.0025247573;  // 1 / the single-precision value of 1e-6
  const nxMaterial* startMaterial = nullptr;     // material an internal ray started in
};
