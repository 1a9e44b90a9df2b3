// A test shader that records the coordinates it is called at, and the shading fixture of the
// combining and coordinate shader tests.
#pragma once

#include <gtest/gtest.h>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"

namespace surfacestest {

// Shades a fixed colour (one Lambert lobe) and opacity; displaces P and Pt by a fixed offset.
// Records Pt, P, N and Nt of its last call.
class Probe : public nxshadetest::ColourShader {
 public:
  explicit Probe(nxFCol colour = nxFCol(), nxVector move = nxVector(0, 1, 0))
      : nxshadetest::ColourShader(colour) {
    offset = move;
  }
  bool Displace(nxShadingInterface& si) override {
    See(si);
    return nxshadetest::ColourShader::Displace(si);
  }
  bool Shade(nxShadingInterface& si) override {
    See(si);
    nxshadetest::ColourShader::Shade(si);
    si.Oo_surf() = opacity;
    return true;
  }
  void See(nxShadingInterface& si) {
    seenPt = si.Pt();
    seenP = si.P();
    seenN = si.N();
    seenNt = si.Nt();
  }
  int Calls() const { return shadeCalls + displaceCalls; }

  nxFCol opacity{1, 1, 1};
  nxVector seenPt, seenP, seenN, seenNt;
};

// A private render state at a point of a flat ground: all normals up, all positions at start.
struct Shading {
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  nxRenderState& rs = *si.RenderState();
  explicit Shading(nxVector start = nxVector(10, 0, 20)) {
    rs.doCe = rs.doCd = rs.doCs = rs.doCo = rs.doOo = 1;
    rs.P = rs.Pg = rs.Ph = rs.Pt = rs.Ptg = start;
    rs.N = rs.Ng = rs.Ni = rs.Nt = nxVector(0, 1, 0);
    rs.bsdf->Clear();
  }
};

}  // namespace surfacestest
