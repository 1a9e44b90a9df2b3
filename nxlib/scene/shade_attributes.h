// nxShadeAttributesCSurf: the surface shading results that layering shaders save and blend back.
#pragma once

#include "nxlib/foundation/vector.h"
#include "nxlib/scene/bsdf.h"

class nxRenderState;

// A BSDF and the eight surface colour outputs, each blended into the render state output named
// beside it.
struct nxShadeAttributesCSurf {
  nxBsdf bsdf;               // the state's BSDF
  nxFCol diffuse;            // Cutil
  nxFCol emission;           // Cemit_surf
  nxFCol directDiffuse;      // directDiff
  nxFCol indirectDiffRefl;   // indirectDiffRefl
  nxFCol indirectDiffTrans;  // indirectDiffTrans
  nxFCol directSpecular;     // directSpec
  nxFCol indirectSpecRefl;   // indirectSpecRefl
  nxFCol indirectSpecTrans;  // indirectSpecTrans

  // Every output of state becomes output x wState + this x wThis, per channel; the BSDF as
  // nxBsdf::Blend combines (a state without a BSDF keeps none). This set is not changed.
  void WeightedCopyTo(nxRenderState& state, const nxFCol& wThis, const nxFCol& wState) const;
};
