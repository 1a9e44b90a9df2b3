// The getter functions' readings. Colour sums are single precision in the grouping of the
// surface, atmosphere and cloud render elements, so a getter matches the element it mirrors.
#include "plugins/functionnodes/getter_functions.h"

#include "nxlib/scene/shading_interface.h"

namespace {

// Each getter answers one reading for the current shading point: a value from the shading
// interface or a combination of the render state's lighting terms. While disabled it passes the
// call to its main input and leaves that state unread. Nothing is computed ahead or stored, so a
// getter sees whatever the state holds at the moment of the call. In the specular and final
// getters the surface's terms are dimmed by Transmitted, while the atmosphere and cloud terms are
// added undimmed.
const nxFCol kWhite(1, 1, 1);

// What the atmosphere and clouds in front of the surface let through.
nxFCol Transmitted(const nxRenderState& rs) { return kWhite - rs.Oo_atmo; }

}  // namespace

float GetAltitude::FloatValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputFloatValue(si);
  // A signed height over Pg, measured along Ng: P = (1, 2.5, 3), Pg = (1, 1, 3) and Ng = (0, 1, 0)
  // give 1.5. It is negative when P lies on the far side, offsets across Ng drop out, and it is a
  // true distance only while Ng has unit length.
  return static_cast<float>((si.P() - si.Pg()).Dot(si.Ng()));
}

float GetAltitudeInTexture::FloatValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputFloatValue(si);
  return static_cast<float>((si.Pt() - si.Pg()).Dot(si.Ng()));
}

nxFCol GetDiffuseColour::FColValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputFColValue(si);
  return si.Cutil();
}

nxFCol GetEmittedColour::FColValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputFColValue(si);
  // Answered without the dimming by Transmitted that GetFinalColour applies to emission.
  return si.Cemit_surf();
}

nxFCol GetSpecularColour::FColValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputFColValue(si);
  const nxRenderState& rs = *si.RenderState();
  // Float addition depends on its grouping, so the order of the terms is part of the result: both
  // indirect terms are added before the direct one.
  return (rs.indirectSpecRefl + rs.indirectSpecTrans + rs.directSpec) * Transmitted(rs);
}

nxFCol GetFinalAlpha::FColValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputFColValue(si);
  const nxRenderState& rs = *si.RenderState();
  // With Oo_atmo 0.5, Ao_surf 0.5, Ao_atmo 0.125 and Ao_cloud 0.0625, a channel comes to 0.25 +
  // 0.1875 = 0.4375. The sum is not clamped.
  return Transmitted(rs) * rs.Ao_surf + (rs.Ao_atmo + rs.Ao_cloud);
}

nxFCol GetFinalColour::FColValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputFColValue(si);
  const nxRenderState& rs = *si.RenderState();
  // The brackets fix the rounding: the diffuse pair and the direct and emission group are each
  // summed on their own before they join the specular pair. Removing them can change the last bit.
  const nxFCol surface = rs.indirectSpecRefl + rs.indirectSpecTrans +
                         (rs.indirectDiffRefl + rs.indirectDiffTrans) +
                         (rs.directDiff + rs.directSpec + rs.Cemit_surf);
  const nxFCol volumes =
      rs.Cdirect_cloud + rs.Cindirect_cloud + (rs.Cdirect_atmo + rs.Cindirect_atmo);
  return surface * Transmitted(rs) + volumes;
}

nxFCol GetFinalOpacity::FColValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputFColValue(si);
  const nxRenderState& rs = *si.RenderState();
  // Oo_atmo 0.5 over Oo_surf 0.25 gives 0.125 + 0.5 = 0.625; at Oo_atmo 1 the surface no longer
  // counts.
  return Transmitted(rs) * rs.Oo_surf + rs.Oo_atmo;
}

float GetFrameNumber::FloatValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputFloatValue(si);
  return si.Frame();
}

nxVector GetCameraPosition::VectorValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputVectorValue(si);
  return si.RootEye();
}

nxVector GetRayOrigin::VectorValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputVectorValue(si);
  return si.Eye();
}

nxVector GetNormalVector::VectorValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputVectorValue(si);
  return si.N();
}

nxVector GetNormalInGeometry::VectorValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputVectorValue(si);
  return si.Ng();
}

nxVector GetNormalInTexture::VectorValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputVectorValue(si);
  return si.Nt();
}

nxVector GetPositionVector::VectorValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputVectorValue(si);
  return si.P();
}

nxVector GetPositionInGeometry::VectorValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputVectorValue(si);
  return si.Pg();
}

nxVector GetPositionInTexture::VectorValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputVectorValue(si);
  return si.Pt();
}

FUNCTIONNODES_DEFINE_FACTORY(GetAltitude)
FUNCTIONNODES_DEFINE_FACTORY(GetAltitudeInTexture)
FUNCTIONNODES_DEFINE_FACTORY(GetDiffuseColour)
FUNCTIONNODES_DEFINE_FACTORY(GetEmittedColour)
FUNCTIONNODES_DEFINE_FACTORY(GetSpecularColour)
FUNCTIONNODES_DEFINE_FACTORY(GetFinalAlpha)
FUNCTIONNODES_DEFINE_FACTORY(GetFinalColour)
FUNCTIONNODES_DEFINE_FACTORY(GetFinalOpacity)
FUNCTIONNODES_DEFINE_FACTORY(GetFrameNumber)
FUNCTIONNODES_DEFINE_FACTORY(GetCameraPosition)
FUNCTIONNODES_DEFINE_FACTORY(GetRayOrigin)
FUNCTIONNODES_DEFINE_FACTORY(GetNormalVector)
FUNCTIONNODES_DEFINE_FACTORY(GetNormalInGeometry)
FUNCTIONNODES_DEFINE_FACTORY(GetNormalInTexture)
FUNCTIONNODES_DEFINE_FACTORY(GetPositionVector)
FUNCTIONNODES_DEFINE_FACTORY(GetPositionInGeometry)
FUNCTIONNODES_DEFINE_FACTORY(GetPositionInTexture)
