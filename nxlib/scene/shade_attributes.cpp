// nxShadeAttributesCSurf: blending saved surface shading results into a render state.
#include "nxlib/scene/shade_attributes.h"

#include "nxlib/raytrace/render_state.h"

namespace {

// Works channel by channel, and the weights need not add up to 1. With out = 2, wState = 0.5,
// wThis = 0.25 and mine = 1, out becomes 0.5 * 2 + 0.25 * 1 = 1.25.
void Mix(nxFCol& out, const nxFCol& wState, const nxFCol& wThis, const nxFCol& mine) {
  out = wState * out + wThis * mine;
}

}  // namespace

// Mind the order: wThis comes first here, but Mix and Blend take wState first.
void nxShadeAttributesCSurf::WeightedCopyTo(nxRenderState& state, const nxFCol& wThis,
                                            const nxFCol& wState) const {
  if (state.bsdf) state.bsdf->Blend(wState, wThis, bsdf);
  Mix(state.Cutil, wState, wThis, diffuse);
  Mix(state.Cemit_surf, wState, wThis, emission);
  Mix(state.directDiff, wState, wThis, directDiffuse);
  Mix(state.indirectDiffRefl, wState, wThis, indirectDiffRefl);
  Mix(state.indirectDiffTrans, wState, wThis, indirectDiffTrans);
  Mix(state.directSpec, wState, wThis, directSpecular);
  Mix(state.indirectSpecRefl, wState, wThis, indirectSpecRefl);
  Mix(state.indirectSpecTrans, wState, wThis, indirectSpecTrans);
}
