// A mask shader for the mask-by-shader tests: it records where it is shaded.
#pragma once

#include <vector>

#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface_inline.h"

namespace corenodestest {

// Shades to one grey where it is called (recording the position) and answers another as a
// colour function at the shading point, so a test tells the fitted path from the plain one.
class PlacedMask : public nxSurfaceShader {
 public:
  PlacedMask(float shadedGrey, float functionGrey)
      : shadedGrey_(shadedGrey), functionGrey_(functionGrey) {}
  bool Displace(nxShadingInterface&) override { return true; }
  bool Shade(nxShadingInterface& si) override {
    seen.push_back(si.Pt());
    si.Cutil() = nxFCol(shadedGrey_, shadedGrey_, shadedGrey_);
    return true;
  }
  nxFCol FColValue(nxShadingInterface&) override {
    return nxFCol(functionGrey_, functionGrey_, functionGrey_);
  }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
  std::vector<nxVector> seen;

 private:
  float shadedGrey_;
  float functionGrey_;
};

}  // namespace corenodestest
