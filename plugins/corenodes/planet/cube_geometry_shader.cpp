// CubeGeometryShader's parameters and displacement.
#include "plugins/corenodes/planet/cube_geometry_shader.h"

#include <algorithm>
#include <cmath>

#include "plugins/corenodes/planet/body_displacement.h"
#include "plugins/corenodes/registration/node_factory.h"

CubeGeometryShader::CubeGeometryShader() {
  Param(centre, "centre", nxVector(0, 0, 0));
  Param(size, "size", nxVector(1, 1, 1));
  Param(roundRadius, "round_radius", nxVector(0.1, 0.1, 0.1));
}

bool CubeGeometryShader::Displace(nxShadingInterface& si) {
  return DisplaceOntoBody(*this, si, [this](const nxVector& local, nxVector& normal) {
    // Per axis, in unit-box coordinates: r the relative rounding, e the excess beyond the inner
    // box of half-extent 0.5 - r (u - e is the inner box's nearest point), f the excess in
    // units of the rounding.
    double r[3], s[3], u[3], e[3], q[3], f[3];
    for (int k = 0; k < 3; ++k) {
      const double extent = size[k];
      const double guarded = std::fabs(extent) > nxGuardEpsilon
                                 ? extent
                                 : (extent >= 0.0 ? nxGuardEpsilon : -nxGuardEpsilon);
      r[k] = std::min(std::fabs(roundRadius[k] / guarded), 0.5);
      s[k] = nxGuardedReciprocal(extent);
      u[k] = (local[k] - centre[k]) * s[k];
      const double h = 0.5 - r[k];
      if (u[k] <= 0.0 && u[k] + h <= 0.0) {
        e[k] = u[k] + h;
      } else if (u[k] > 0.0 && u[k] - h >= 0.0) {
        e[k] = u[k] - h;
      } else {
        e[k] = 0.0;
      }
      q[k] = nxGuardedNormFactor(r[k]);
      f[k] = e[k] * q[k];
    }
    const double w = nxGuardedNormFactor(std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]));
    nxVector moved;
    for (int k = 0; k < 3; ++k) {
      moved[k] = ((u[k] - e[k]) + r[k] * f[k] * w) * size[k] + centre[k];
      // The normal of the corner ellipsoid of semi-axes r * size.
      normal[k] = s[k] * f[k] * w * q[k];
    }
    normal = normal.Normalized();
    return moved;
  });
}

nxBase* CubeGeometryShader_create() { return CreateNode<CubeGeometryShader>(); }
void CubeGeometryShader_destroy(nxBase* node) { DestroyNode(node); }
