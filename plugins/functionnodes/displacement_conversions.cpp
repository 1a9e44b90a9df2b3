// The displacement conversions' values.
#include "plugins/functionnodes/displacement_conversions.h"

#include "nxlib/scene/shading_interface.h"

namespace {

struct Displacement {
  nxVector move;    // P' - P
  nxVector normal;  // N'
};

// The six vectors are saved and restored in one fixed order: Pg, P, Pt, Ng, N, Nt.
Displacement Measure(nxShader& shader, nxShadingInterface& si) {
  const nxVector pg = si.Pg(), p = si.P(), pt = si.Pt(), ng = si.Ng(), n = si.N(), nt = si.Nt();
  shader.Displace(si);
  const Displacement d{si.P() - p, si.N()};
  si.Pg() = pg;
  si.P() = p;
  si.Pt() = pt;
  si.Ng() = ng;
  si.N() = n;
  si.Nt() = nt;
  return d;
}

}  // namespace

float DisplacementShaderToScalar::FloatValue(nxShadingInterface& si) {
  nxShader* main = InputShader();
  if (!main) return 0.0f;
  if (!IsEnabled()) return main->FloatValue(si);
  const Displacement d = Measure(*main, si);
  double along = d.move.x * d.normal.x;
  along += d.move.y * d.normal.y;
  along += d.move.z * d.normal.z;
  return static_cast<float>(along);
}

nxVector DisplacementShaderToVector::VectorValue(nxShadingInterface& si) {
  nxShader* main = InputShader();
  if (!main) return nxVector();
  if (!IsEnabled()) return main->VectorValue(si);
  return Measure(*main, si).move;
}

FUNCTIONNODES_DEFINE_FACTORY(DisplacementShaderToScalar)
FUNCTIONNODES_DEFINE_FACTORY(DisplacementShaderToVector)
