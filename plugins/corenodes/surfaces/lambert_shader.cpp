// The Lambert shader's parameters, legacy names and its two lobes.
#include "plugins/corenodes/surfaces/lambert_shader.h"

#include <cstring>
#include <memory>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"

// Shades a diffuse surface on top of an optional input and accepts two old parameter spellings.
// Shade runs the input first, then settles the colour in Cutil and builds both lobes from it, so
// the colour has to be set before the lobes. LambertShader_create declares the parameters that
// these methods read.
bool LambertShader::SetParamFromString(const char* name, const nxString& text, nxBase* changer) {
  if (name && std::strcmp(name, "diffuse_color") == 0)
    return SetParamFromString("diffuse_colour", text, changer);
  if (name && std::strcmp(name, "use_existing_color") == 0)
    return SetParamFromString("use_existing_colour", text, changer);
  return nxBase::SetParamFromString(name, text, changer);
}

bool LambertShader::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  return true;
}

bool LambertShader::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled()) return true;
  // With the existing colour in use, Cutil keeps what the input, or whatever ran before, left
  // there.
  if (!useExistingColour) si.Cutil() = diffuseColour.ToRender();
  // The colour above is already set at this point, so callers that want no lobes still get it.
  if (!si.doCo() || !si.RenderState()->bsdf) return true;
  nxFCol w;
  if (translucent) w = translucencyTint.ToRender() * static_cast<float>(translucencyAmount);
  nxBsdf& bsdf = si.Bsdf();
  // Drops the input's lobes after its colour has been taken over; otherwise both surfaces would
  // add up.
  bsdf.Clear();
  bsdf.lobes.emplace_back(kNxLobeDiffuseRefl, si.Cutil());
  // Present, black, even when the surface is not translucent.
  bsdf.lobes.emplace_back(kNxLobeDiffuseTrans, si.Cutil() * w);
  return true;
}

nxBase* LambertShader_create() {
  // Owned until handed over, so a failed declaration does not leak the node.
  std::unique_ptr<LambertShader> node(new LambertShader);
  node->diffuseColour = nxManRgb();
  node->translucencyTint = nxManRgb();
  node->useExistingColour = node->translucent = 0;
  node->Gui(kNxGuiBeginLabelGroup);
  node->Param(node->diffuseColour, "diffuse_colour", nxManRgb(1.0f, 1.0f, 1.0f, 100));
  node->Param(node->useExistingColour, "use_existing_colour", 0);
  node->Gui(kNxGuiSeparator);
  node->Param(node->translucent, "translucent", 0);
  node->Gui(kNxGuiSameRow);
  // Applies to the amount declared next, which shares a row with its switch.
  node->Gui(kNxGuiNoLabel);
  node->Param(node->translucencyAmount, "translucency_amount", 1.0);
  node->Param(node->translucencyTint, "translucency_tint", nxManRgb(1.0f, 1.0f, 1.0f, 100));
  node->Gui(kNxGuiEndLabelGroup);
  return node.release();
}

void LambertShader_destroy(nxBase* node) { DestroyNode(node); }
