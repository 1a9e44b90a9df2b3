// The frame every geometry shader's displacement shares: into the body's space, onto the body,
// and back out with the normals.
#pragma once

#include "nxlib/foundation/matrix.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface_inline.h"

// The point through a matrix, divided by w' unless w' is exactly 1 (as nxTransform::Point).
inline nxVector BodyMatrixPoint(const nxMatrix4x4<double>& m, const nxVector& p) {
  const double x = m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3];
  const double y = m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3];
  const double z = m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3];
  const double w = m.m[3][0] * p.x + m.m[3][1] * p.y + m.m[3][2] * p.z + m.m[3][3];
  if (w == 1.0) return {x, y, z};
  const double inv = 1.0 / w;
  return {x * inv, y * inv, z * inv};
}

// The transpose of the matrix's upper 3x3 applied to n: with the inverse matrix, this carries a
// normal through the forward one.
inline nxVector BodyTransposeVector(const nxMatrix4x4<double>& m, const nxVector& n) {
  return {m.m[0][0] * n.x + m.m[1][0] * n.y + m.m[2][0] * n.z,
          m.m[0][1] * n.x + m.m[1][1] * n.y + m.m[2][1] * n.z,
          m.m[0][2] * n.x + m.m[1][2] * n.y + m.m[2][2] * n.z};
}

// rule(localPoint, localNormal) returns the point moved onto the body in the body's space and
// writes the (unnormalised) local normal. Always true: the point stays where it was only when
// the shader is disabled.
template <class Rule>
inline bool DisplaceOntoBody(nxGeometryShader& shader, nxShadingInterface& si, const Rule& rule) {
  if (nxShader* input = shader.InputShader()) input->Displace(si);
  if (!shader.IsEnabled()) return true;

  const nxTransform<double>& t = shader.transform;
  nxVector localNormal;
  const nxVector local = rule(BodyMatrixPoint(t.mInv, si.P()), localNormal);
  si.P() = BodyMatrixPoint(t.m, local);
  si.N() = BodyTransposeVector(t.mInv, localNormal).Normalized();
  si.Pg() = si.P();
  si.Pt() = si.P();
  si.Ng() = si.N();
  si.Nt() = si.N();
  si.Ni() = si.N();
  return true;
}
