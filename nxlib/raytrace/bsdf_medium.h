// nxBsdfMedium: the medium a ray travels through inside a translucent object.
#pragma once

#include "nxlib/foundation/vector.h"

class nxShader;

// A plain record copied whole: every BSDF lobe carries one and the thread slot keeps the
// thread's current one.
struct nxBsdfMedium {
  bool enabled = false;  // the ray is inside this medium
  double scale = 1.0;    // length unit: densities divided by it, mean free paths multiplied
  nxFCol meanFreePath{1.0f, 1.0f, 1.0f};
  int mode = 1;  // scattering lobe: 0 diffuse, 1 cosine about the normal, 2 isotropic
  nxVector entryPoint;
  nxVector entryNormal;
  nxVector entryEye;
  double density = 0.0;  // 0 or below: no free-flight sampling
  nxShader* densityShader = nullptr;
  nxFCol scatterColour;
  nxShader* scatterShader = nullptr;
};
