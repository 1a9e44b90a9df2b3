// The internal medium shaders of the thread shading slots.
#include "nxlib/raytrace/participating_medium_shader.h"

#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/shading_interface.h"

namespace {

// A plain lobe of the given kind whose three colours are colour: white tint, no model, no
// medium, roughness 0, refractive index 1.
nxBsdfComponent PlainLobe(int kind, const nxFCol& colour) {
  nxBsdfComponent lobe(kind, colour);
  lobe.roughness = 0.0f;
  lobe.refractiveIndex = 1.0f;
  return lobe;
}

// Returns true whatever the input shader reports, and also when there is no input.
bool DisplaceInput(nxShader& shader, nxShadingInterface& si) {
  if (nxShader* input = shader.InputShader()) input->Displace(si);
  return true;
}

}  // namespace

bool nxParticipatingMediumShader::Displace(nxShadingInterface& si) {
  return DisplaceInput(*this, si);
}

bool nxParticipatingMediumShader::Shade(nxShadingInterface& si) {
  // The input runs before the checks, so it still shades when this shader is disabled or the mode
  // is out of range.
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled() || !si.doCo() || !si.RenderState()->bsdf) return true;
  // Indexed by mode, so the range check has to stay ahead of the lookup: mode 2 gives
  // kNxLobeColour0, while mode 3 leaves the BSDF as the input left it.
  static constexpr int kKindOfMode[3] = {kNxLobeDiffuseRefl, kNxLobeColour1, kNxLobeColour0};
  if (mode < 0 || mode > 2) return true;
  nxBsdf& bsdf = si.Bsdf();
  bsdf.Clear();
  bsdf.emission = colourB;
  bsdf.lobes.push_back(PlainLobe(kKindOfMode[mode], colourA));
  return true;
}

bool nxTranslucentShaderForSssExit::Displace(nxShadingInterface& si) {
  return DisplaceInput(*this, si);
}

// Unlike the medium shader this keeps the lobes the input left. A diffuse transmission lobe
// already there is recoloured in place and keeps its other fields; otherwise a new one is
// appended.
bool nxTranslucentShaderForSssExit::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled() || !si.doCo() || !si.RenderState()->bsdf) return true;
  const nxFCol white(1.0f, 1.0f, 1.0f);
  nxBsdf& bsdf = si.Bsdf();
  if (nxBsdfComponent* lobe = bsdf.FirstLobeOfKind(kNxLobeDiffuseTrans)) {
    lobe->colour1 = lobe->colour2 = lobe->weightColour = white;
    return true;
  }
  bsdf.lobes.push_back(PlainLobe(kNxLobeDiffuseTrans, white));
  return true;
}
