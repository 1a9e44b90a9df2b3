// nxScene's primitive generators: planes, strips, discs, cylinders and spheres.
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "nxlib/nodes/report.h"
#include "nxlib/scene/axis_frame.h"
#include "nxlib/scene/scene.h"

namespace {
inline constexpr char kSphereNoMemory[] =
    "AddPolySphere: Not enough memory to allocate list of point handles";
inline constexpr char kDiscNoMemory[] =
    "AddPolyDisc: Not enough memory to allocate list of point handles";
inline constexpr char kCylinderNoMemory[] =
    "AddPolyCylinder: Not enough memory to allocate list of point handles";

// Not the exact 2 pi and pi: the generators' points depend on these values.
inline constexpr double kFullTurn = 6.28318530717958;
inline constexpr double kHalfTurn = 3.14159265358979;

nxPoint ToPoint(const nxVector& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

nxTri MakeTri(uint32_t a, uint32_t b, uint32_t c, unsigned material) {
  nxTri t = {};
  t.points[0] = a;
  t.points[1] = b;
  t.points[2] = c;
  t.material = material;
  t.lastRayStamp = -1;
  t.renderTri = nullptr;
  return t;
}

}  // namespace

int nxScene::AddPolyPlane(const nxVector& origin, const nxVector& edgeA, const nxVector& edgeB,
                          unsigned material) {
  const uint32_t p1 = AddPoint(ToPoint(origin));
  const uint32_t p2 = AddPoint(ToPoint(origin + edgeA));
  const uint32_t p3 = AddPoint(ToPoint(origin + edgeB));
  const uint32_t p4 = AddPoint(ToPoint((origin + edgeA) + edgeB));
  if (!p1 || !p2 || !p3 || !p4) return 0;
  if (!AddTri(MakeTri(p1, p2, p3, material))) return 0;
  if (!AddTri(MakeTri(p3, p2, p4, material))) return 0;
  return 1;
}

int nxScene::AddPolyPlane(const nxVector& origin, const nxVector& edgeA, const nxVector& edgeB,
                          bool inStrips, unsigned material) {
  if (!inStrips) return AddPolyPlane(origin, edgeA, edgeB, material);
  const double a = edgeA.LengthSquared(), b = edgeB.LengthSquared();
  const bool alongA = a > b;
  const nxVector& longer = alongA ? edgeA : edgeB;
  const double longer2 = alongA ? a : b, shorter2 = alongA ? b : a;
  int k;
  nxVector step;
  if (shorter2 <= 1e-12) {
    k = 1000;
    step = longer * 0.001;
  } else {
    // Near-square strips; a NaN edge (no count at all) makes one strip, the plain plane.
    const double n = std::floor(std::sqrt(longer2 / shorter2) + 0.5);
    k = n > 1000.0 ? 1000 : n >= 1.0 ? static_cast<int>(n) : 1;
    step = longer / k;
  }
  for (int i = 0; i < k; ++i) {
    const nxVector o = origin + step * i;
    const int ok =
        alongA ? AddPolyPlane(o, step, edgeB, material) : AddPolyPlane(o, edgeA, step, material);
    if (!ok) return 0;
  }
  return 1;
}

int nxScene::AddPolyDisc(const nxVector& centre, double radius1, double radius2,
                         const nxVector& axis, double startAngle, int segments, unsigned material) {
  if (segments < 1) return 1;
  nxVector u, w;
  nxAxisFrame(axis, u, w);
  std::vector<uint32_t> inner, outer;
  try {
    inner.assign(static_cast<size_t>(segments), 0);
    outer.assign(inner.size(), 0);
  } catch (const std::exception&) {  // bad_alloc or length_error
    nxError(kDiscNoMemory);
    return 0;
  }
  const double step = kFullTurn / segments;
  double theta = startAngle;
  for (int j = 0; j < segments; ++j, theta += step) {
    const nxVector dir = u * std::sin(theta) + w * std::cos(theta);
    inner[j] = AddPoint(ToPoint(centre + dir * radius1));
    if (!inner[j]) return 0;
    outer[j] = AddPoint(ToPoint(centre + dir * radius2));
    if (!outer[j]) return 0;
  }
  for (int j = 0; j < segments; ++j) {
    const int k = (j + 1) % segments;
    if (!AddTri(MakeTri(inner[j], outer[j], inner[k], material))) return 0;
    if (!AddTri(MakeTri(inner[k], outer[j], outer[k], material))) return 0;
  }
  return 1;
}

int nxScene::AddPolyCylinder(const nxVector& centre, const nxVector& radii, const nxVector& axis,
                             double startAngle, int segments, int rings, unsigned material) {
  if (segments < 1 || rings < 0) return 1;
  nxVector u, w;
  nxAxisFrame(axis, u, w);
  std::vector<uint32_t> ring;
  try {
    // Indices are 32-bit: lists beyond that could never be filled.
    const uint64_t count = static_cast<uint64_t>(segments) * (static_cast<uint64_t>(rings) + 1);
    if (count > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
    ring.assign(static_cast<size_t>(count), 0);
  } catch (const std::exception&) {  // bad_alloc or length_error
    nxError(kCylinderNoMemory);
    return 0;
  }
  const uint32_t bottom = AddPoint(ToPoint(centre - axis * 0.5));
  if (!bottom) return 0;
  auto R = [&](int r, int j) -> uint32_t& {
    return ring[static_cast<size_t>(r) * segments + static_cast<size_t>(j)];
  };
  const double ringStep = rings > 0 ? 1.0 / rings : 0.0;
  const double step = kFullTurn / segments;
  double t = -0.5;
  for (int r = 0; r <= rings; ++r, t += ringStep) {
    double theta = startAngle;
    for (int j = 0; j < segments; ++j, theta += step) {
      const nxVector p =
          centre + axis * t + u * (radii.x * std::sin(theta)) + w * (radii.z * std::cos(theta));
      R(r, j) = AddPoint(ToPoint(p));
      if (!R(r, j)) return 0;
    }
  }
  const uint32_t top = AddPoint(ToPoint(centre + axis * 0.5));
  if (!top) return 0;
  for (int j = 0; j < segments; ++j) {
    const int k = (j + 1) % segments;
    if (!AddTri(MakeTri(bottom, R(0, j), R(0, k), material))) return 0;
  }
  for (int r = 0; r < rings; ++r) {
    for (int j = 0; j < segments; ++j) {
      const int k = (j + 1) % segments;
      if (!AddTri(MakeTri(R(r, j), R(r + 1, j), R(r, k), material))) return 0;
      if (!AddTri(MakeTri(R(r, k), R(r + 1, j), R(r + 1, k), material))) return 0;
    }
  }
  for (int j = 0; j < segments; ++j) {
    const int k = (j + 1) % segments;
    if (!AddTri(MakeTri(R(rings, j), top, R(rings, k), material))) return 0;
  }
  return 1;
}

int nxScene::AddPolySphere(const nxVector& centre, const nxVector& radii, int segments, int rings,
                           unsigned material) {
  return AddPolySphere(centre, radii, nxVector(0, 1, 0), 0.0, segments, rings, false, false,
                       material);
}

int nxScene::AddPolySphere(const nxVector& centre, const nxVector& radii, const nxVector& axis,
                           double startAngle, int segments, int rings, bool withNormals,
                           bool withTexVerts, unsigned material) {
  if (segments < 2 || rings < 2) return 0;
  const int64_t numPoints = static_cast<int64_t>(segments) * (rings - 1) + 2;
  const int64_t numTexVerts = (static_cast<int64_t>(segments) + 1) * (rings + 1);
  std::vector<uint32_t> pts, nrm, tex;
  try {
    // Indices are 32-bit: lists beyond that could never be filled.
    if (numTexVerts > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
    pts.assign(static_cast<size_t>(numPoints), 0);
    nrm.assign(static_cast<size_t>(numPoints), 0);
    tex.assign(static_cast<size_t>(numTexVerts), 0);
  } catch (const std::exception&) {  // bad_alloc or length_error
    nxError(kSphereNoMemory);
    return 0;
  }
  nxVector u, w;
  const nxVector& n = axis;
  nxAxisFrame(n, u, w);

  auto addVertex = [&](size_t slot, const nxVector& p, const nxVector& normal) {
    pts[slot] = AddPoint(ToPoint(p));
    if (!pts[slot]) return false;
    if (withNormals) {
      nrm[slot] = AddNormal({static_cast<float>(normal.x), static_cast<float>(normal.y),
                             static_cast<float>(normal.z)});
      if (!nrm[slot]) return false;
    }
    return true;
  };

  if (!addVertex(0, centre - n * radii.y, -n)) return 0;
  const double phiStep = kHalfTurn / rings, thetaStep = kFullTurn / segments;
  double phi = phiStep;
  for (int i = 0; i <= rings - 2; ++i, phi += phiStep) {
    double theta = startAngle;
    for (int j = 0; j < segments; ++j, theta += thetaStep) {
      const nxVector dir = n * -std::cos(phi) + u * (std::sin(phi) * std::sin(theta)) +
                           w * (std::sin(phi) * std::cos(theta));
      // The radii scale the world axes, not the frame.
      const nxVector p = centre + nxVector(radii.x * dir.x, radii.y * dir.y, radii.z * dir.z);
      if (!addVertex(1 + static_cast<size_t>(i) * segments + j, p, dir)) return 0;
    }
  }
  const size_t north = static_cast<size_t>(numPoints - 1);
  if (!addVertex(north, centre + n * radii.y, n)) return 0;

  const size_t columns = static_cast<size_t>(segments) + 1;
  if (withTexVerts) {
    const float du = 1.0f / static_cast<float>(segments);
    const float dv = 1.0f / static_cast<float>(rings);
    for (int y = 0; y <= rings; ++y) {
      for (int x = 0; x <= segments; ++x) {
        const nxTexVert t = {1.0f - static_cast<float>(x) * du, static_cast<float>(y) * dv, 0.0f};
        uint32_t& slot = tex[static_cast<size_t>(y) * columns + static_cast<size_t>(x)];
        slot = AddTexVert(t);
        if (!slot) return 0;
      }
    }
  }

  auto S = [&](int i, int j) { return 1 + static_cast<size_t>(i) * segments + j; };
  auto T = [&](int row, int column) {
    return tex[static_cast<size_t>(row) * columns + static_cast<size_t>(column)];
  };
  // Point slots and texture-vertex indices of the three corners; normals follow the points.
  auto addTri = [&](size_t a, size_t b, size_t c, uint32_t ta, uint32_t tb, uint32_t tc) {
    nxTri t = MakeTri(pts[a], pts[b], pts[c], material);
    t.texVerts[0] = ta;
    t.texVerts[1] = tb;
    t.texVerts[2] = tc;
    t.normals[0] = nrm[a];
    t.normals[1] = nrm[b];
    t.normals[2] = nrm[c];
    return AddTri(t) != 0;
  };

  for (int j = 0; j < segments; ++j) {
    const int k = (j + 1) % segments;
    if (!addTri(0, S(0, j), S(0, k), T(0, j), T(1, j), T(1, j + 1))) return 0;
  }
  for (int i = 0; i <= rings - 3; ++i) {
    for (int j = 0; j < segments; ++j) {
      const int k = (j + 1) % segments;
      if (!addTri(S(i, j), S(i + 1, j), S(i, k), T(i + 1, j), T(i + 2, j), T(i + 1, j + 1)))
        return 0;
      if (!addTri(S(i, k), S(i + 1, j), S(i + 1, k), T(i + 1, j + 1), T(i + 2, j), T(i + 2, j + 1)))
        return 0;
    }
  }
  for (int j = 0; j < segments; ++j) {
    const int k = (j + 1) % segments;
    if (!addTri(S(rings - 2, j), north, S(rings - 2, k), T(rings - 1, j), T(rings, j),
                T(rings - 1, j + 1)))
      return 0;
  }
  return 1;
}
