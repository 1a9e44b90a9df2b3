// OctahedronGeometryShader's parameters and displacement.
#include "plugins/corenodes/planet/octahedron_geometry_shader.h"

#include "plugins/corenodes/planet/body_displacement.h"
#include "plugins/corenodes/planet/nearest_point.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// The largest rounding radius, reached at "roundness" 1.
constexpr double kMaxRounding = 0.2857142857142857;

// The eight faces of the inner octahedron of half-diagonal h: corner signs per axis of K1, K2,
// K3 (each corner lies on one axis) and of the outward direction, in the order they are tried.
struct Face {
  int k1[3], k2[3], k3[3], n[3];
};
constexpr Face kFaces[8] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {1, 1, -1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {1, -1, 1}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {1, -1, -1}},
    {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {-1, 1, 1}},
    {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {-1, 1, -1}},
    {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {-1, -1, 1}},
    {{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}, {-1, -1, -1}},
};

nxVector Scaled(const int (&signs)[3], double h) {
  return {signs[0] * h, signs[1] * h, signs[2] * h};
}

}  // namespace

OctahedronGeometryShader::OctahedronGeometryShader() {
  Param(centre, "centre", nxVector(0, 0, 0));
  Param(roundness, "roundness", 0.1);
}

bool OctahedronGeometryShader::Displace(nxShadingInterface& si) {
  return DisplaceOntoBody(*this, si, [this](const nxVector& local, nxVector& normal) {
    const double a =
        roundness < 0.0 ? 0.0 : (roundness > 1.0 ? kMaxRounding : roundness * kMaxRounding);
    // The inner octahedron, grown by a, reaches 0.5 - 0.75 a along each axis.
    const double h = 0.5 - 1.75 * a;
    const nxVector p = local - centre;
    // The centre itself is the first candidate; ties keep the earlier one.
    nxVector d = p;
    for (const Face& face : kFaces) {
      const nxVector r = NearestPointOnTriangle(p, Scaled(face.k1, h), Scaled(face.k2, h),
                                                Scaled(face.k3, h), Scaled(face.n, 1.0));
      if ((p - r).LengthSquared() < d.LengthSquared()) d = p - r;
    }
    const double w = nxGuardedNormFactor(d.Length());
    normal = d * w;
    return (p - d) + d * a * w + centre;
  });
}

nxBase* OctahedronGeometryShader_create() { return CreateNode<OctahedronGeometryShader>(); }
void OctahedronGeometryShader_destroy(nxBase* node) { DestroyNode(node); }
