// SphereGeometryShader's parameters and displacement.
#include "plugins/corenodes/planet/sphere_geometry_shader.h"

#include <cmath>

#include "plugins/corenodes/planet/body_displacement.h"
#include "plugins/corenodes/registration/node_factory.h"

// Places points on a sphere about the centre: Displace passes DisplaceOntoBody a function that
// turns a local point into its surface point and fills in the normal.
SphereGeometryShader::SphereGeometryShader() {
  Param(centre, "centre", nxVector(0, 0, 0));
  Param(radius, "radius", 1.0);
  Param(normalScale, "normal_scale", nxVector(1, 1, 1));
}

bool SphereGeometryShader::Displace(nxShadingInterface& si) {
  return DisplaceOntoBody(*this, si, [this](const nxVector& local, nxVector& normal) {
    // The centre itself has no direction: it stays put with a zero normal.
    const nxVector u = (local - centre).Normalized();
    normal = nxVector(u.x * normalScale.x, u.y * normalScale.y, u.z * normalScale.z);
    // A negative radius gives the same sphere as its positive: -2 still puts the point 2 units out
    // along u.
    return centre + u * std::fabs(radius);
  });
}

nxBase* SphereGeometryShader_create() { return CreateNode<SphereGeometryShader>(); }
void SphereGeometryShader_destroy(nxBase* node) { DestroyNode(node); }
