// The surface blend set: the BSDF and the fifteen per-point colour outputs that a layering node
// saves before laying its own surface, and blends back by its weight afterwards.
#pragma once

#include <cstddef>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/shading_interface_inline.h"

class SurfaceBlendSet {
 public:
  static constexpr size_t kNumOutputs = 15;

  // The outputs of a render state, in their fixed order: the eight surface shading results,
  // the surface occlusion and opacity, and five of the atmosphere and cloud outputs.
  static nxFCol* Output(nxRenderStateFields& s, size_t i) {
    nxFCol* const outputs[kNumOutputs] = {&s.Cutil,
                                          &s.Cemit_surf,
                                          &s.directDiff,
                                          &s.indirectDiffRefl,
                                          &s.indirectDiffTrans,
                                          &s.directSpec,
                                          &s.indirectSpecRefl,
                                          &s.indirectSpecTrans,
                                          &s.Ao_surf,
                                          &s.Oo_surf,
                                          &s.Cdirect_atmo,
                                          &s.Cindirect_atmo,
                                          &s.Ao_atmo,
                                          &s.Ao_cloud,
                                          &s.Oo_atmo};
    return outputs[i];
  }

  // Copies what the shading point holds now.
  void Save(nxShadingInterface& si) {
    nxRenderState& s = *si.RenderState();
    if (s.bsdf) bsdf_ = *s.bsdf;
    for (size_t i = 0; i < kNumOutputs; ++i) outputs_[i] = *Output(s, i);
  }

  // Each output X becomes saved X x (1 - w) + X x w, per channel.
  void BlendOutputs(nxShadingInterface& si, const nxFCol& w) const {
    nxRenderState& s = *si.RenderState();
    const nxFCol keep(1.0f - w.r, 1.0f - w.g, 1.0f - w.b);
    for (size_t i = 0; i < kNumOutputs; ++i) {
      nxFCol& x = *Output(s, i);
      x = outputs_[i] * keep + x * w;
    }
  }

  const nxBsdf& Bsdf() const { return bsdf_; }
  const nxFCol& SavedOutput(size_t i) const { return outputs_[i]; }

 private:
  nxBsdf bsdf_;
  nxFCol outputs_[kNumOutputs];
};
