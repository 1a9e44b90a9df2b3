// The crater: a bowl inside the radius, a raised rim and a skirt back to the surface, with an
// optional rim shader blended in where the rim is highest.
#pragma once

#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"

// The crater's height and the rim shader's weight at distance r from the centre.
struct CraterProfile {
  double height = 0.0;
  double rimWeight = 0.0;
};

class CraterShader : public nxSurfaceShader {
 public:
  CraterShader();
  ~CraterShader() override;

  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }

  // The profile at squared texture-space distance d2 from the centre.
  CraterProfile Profile(double d2) const;

  // --- Parameters, in declaration order
  nxVector centre;
  double diameter = 1000.0;
  double depth = 100.0;
  double rimHeight = 10.0;
  double rimSkirt = 1000.0;
  double rimSoftness = 0.125;
  double rimTightness = 4.0;
  nxShaderLink rimShader;

 private:
  nxDoubleHint hintA_, hintT_;
};

nxBase* CraterShader_create();
void CraterShader_destroy(nxBase* node);
