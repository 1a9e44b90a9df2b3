// CloudShadingStateGuard: the shading point, BSDF, outputs and request flags of the render
// state, put back when a cloud march or a light modulator call ends, also when a shader throws.
#pragma once

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/bsdf.h"

// Construction copies all the state's fields, and destruction writes a chosen list of them back,
// so the code in between may overwrite the shading point and outputs freely. A field that is not
// on the list keeps whatever the scope gave it. The guard holds a reference, so the render state
// must outlive it, and copying is deleted because a second guard would restore the same state
// again.
class CloudShadingStateGuard {
 public:
  CloudShadingStateGuard(nxRenderState& s, bool featureScalarToo)
      : s_(s),
        saved_(static_cast<const nxRenderStateFields&>(s)),
        featureScalarToo_(featureScalarToo) {
    // The field copy holds just the pointer to the BSDF, so its contents need a copy of their own.
    if (s.bsdf) bsdf_ = *s.bsdf;
  }
  ~CloudShadingStateGuard() {
    s_.P = saved_.P;
    s_.Pg = saved_.Pg;
    s_.Ph = saved_.Ph;
    s_.Pt = saved_.Pt;
    s_.Ptg = saved_.Ptg;
    s_.Ng = saved_.Ng;
    s_.N = saved_.N;
    s_.Nt = saved_.Nt;
    if (s_.bsdf) *s_.bsdf = bsdf_;
    s_.Cutil = saved_.Cutil;
    s_.Cemit_surf = saved_.Cemit_surf;
    s_.directDiff = saved_.directDiff;
    s_.directSpec = saved_.directSpec;
    s_.indirectDiffRefl = saved_.indirectDiffRefl;
    s_.indirectDiffTrans = saved_.indirectDiffTrans;
    s_.indirectSpecRefl = saved_.indirectSpecRefl;
    s_.indirectSpecTrans = saved_.indirectSpecTrans;
    s_.Ao_surf = saved_.Ao_surf;
    s_.Oo_surf = saved_.Oo_surf;
    s_.Cdirect_atmo = saved_.Cdirect_atmo;
    s_.Cindirect_atmo = saved_.Cindirect_atmo;
    s_.Ao_atmo = saved_.Ao_atmo;
    s_.Pos_cloud = saved_.Pos_cloud;
    s_.MotionDepth_cloud = saved_.MotionDepth_cloud;
    s_.Cdirect_cloud = saved_.Cdirect_cloud;
    s_.Cindirect_cloud = saved_.Cindirect_cloud;
    s_.Ao_cloud = saved_.Ao_cloud;
    s_.Oo_atmo = saved_.Oo_atmo;
    s_.doCe = saved_.doCe;
    s_.doCd = saved_.doCd;
    s_.doCs = saved_.doCs;
    s_.doCo = saved_.doCo;
    s_.doOo = saved_.doOo;
    s_.doAo = saved_.doAo;
    // Without the flag, a feature scalar set inside the scope survives it.
    if (featureScalarToo_) s_.DEV_CloudFeatureScalar = saved_.DEV_CloudFeatureScalar;
  }
  CloudShadingStateGuard(const CloudShadingStateGuard&) = delete;
  CloudShadingStateGuard& operator=(const CloudShadingStateGuard&) = delete;

 private:
  nxRenderState& s_;
  nxRenderStateFields saved_;
  nxBsdf bsdf_;
  bool featureScalarToo_;
};
