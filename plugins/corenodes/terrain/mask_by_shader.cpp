// Declaration of the mask-by-shader group, its link-following switch and the mask weight.
#include "plugins/corenodes/terrain/mask_by_shader.h"

#include <vector>

#include "nxlib/nodes/changer.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface_inline.h"

namespace {

// Builds a node's mask-by-shader controls and turns the linked shader into a mask weight. The
// declare functions append a switch and link row, then indented dependent switches, then GUI
// actions that find parameters by name, so those strings must match the declared ones. Later the
// owner forwards parameter changes to nxFollowBlendShaderLink, which corrects the switch when it
// disagrees with the link, and calls nxBlendShaderMask while shading. Nothing is stored here
// between calls: the values live in the owner's members, bound by reference.
void DeclareSwitchAndLink(nxBase* node, unsigned char& blendByShader,
                          nxShaderLink& blendingShader) {
  node->Param(blendByShader, "blend_by_shader", 0);
  // Layout entries join the parameter list too, so NumParams() - 1 means the switch only until the
  // next Gui call; the label has to be set before it.
  node->SetParamDisplayName(node->NumParams() - 1, "Mask by shader");
  node->Gui(kNxGuiSameRow);
  node->Gui(kNxGuiNoLabel);
  node->Param(blendingShader, "blending_shader", nxString());
  node->SetParamDisplayName(node->NumParams() - 1, "Mask shader");
}

// A dependent switch starts editable only when the group is switched on already.
void DeclareDependentSwitch(nxBase* node, unsigned char& member, const char* name,
                            unsigned char defaultValue, const char* label,
                            unsigned char blendByShader) {
  node->Param(member, name, defaultValue);
  node->SetParamDisplayName(node->NumParams() - 1, label);
  // The switch is read once, here. DeclareSwitchAndLink has just written its default 0 into the
  // member, so in these groups the comparison is false and the control begins disabled until a GUI
  // action enables it.
  node->SetParamGuiEnabled(node->NumParams() - 1, blendByShader == 1);
}

}  // namespace

void nxDeclareBlendShaderParams(nxBase* node, unsigned char& blendByShader,
                                nxShaderLink& blendingShader, unsigned char& invertBlendShader) {
  DeclareSwitchAndLink(node, blendByShader, blendingShader);
  // The count appends the hint five times; the unindent below needs the same count to bring later
  // parameters back to the owner's level.
  node->Gui(kNxGuiIndent, 5);
  DeclareDependentSwitch(node, invertBlendShader, "invert_blendshader", 0, "Invert mask",
                         blendByShader);
  node->Gui(kNxGuiUnindent, 5);
  // The link is activated or deactivated, while the dependent switch is enabled or disabled. These
  // are separate GUI states, hence two actions driven by one switch.
  node->AddGuiAction(std::vector<nxString>{"blend_by_shader"},
                     std::vector<nxString>{"blending_shader"}, kNxGuiActionBoolActivateDeactivate);
  node->AddGuiAction(std::vector<nxString>{"blend_by_shader"},
                     std::vector<nxString>{"invert_blendshader"}, kNxGuiActionBoolEnableDisable);
}

void nxDeclareBlendShaderParamsWithFitToThis(nxBase* node, unsigned char& blendByShader,
                                             nxShaderLink& blendingShader, unsigned char& fitToThis,
                                             unsigned char fitDefault,
                                             unsigned char& invertBlendShader) {
  DeclareSwitchAndLink(node, blendByShader, blendingShader);
  node->Gui(kNxGuiIndent);
  DeclareDependentSwitch(node, fitToThis, "fit_blendshader_to_this", fitDefault, "Fit mask to this",
                         blendByShader);
  // The shared-row hint acts by its place in the list, so it must stay between the two switches it
  // joins.
  node->Gui(kNxGuiSameRowShared);
  DeclareDependentSwitch(node, invertBlendShader, "invert_blendshader", 0, "Invert mask",
                         blendByShader);
  node->Gui(kNxGuiUnindent);
  node->AddGuiAction(std::vector<nxString>{"blend_by_shader"},
                     std::vector<nxString>{"blending_shader"}, kNxGuiActionBoolActivateDeactivate);
  node->AddGuiAction(std::vector<nxString>{"blend_by_shader"},
                     std::vector<nxString>{"fit_blendshader_to_this", "invert_blendshader"},
                     kNxGuiActionBoolEnableDisable);
}

void nxDeclareBlendShaderParamsForFakeStonesShader(nxBase* node, unsigned char& blendByShader,
                                                   nxShaderLink& blendingShader,
                                                   unsigned char& fitToThis,
                                                   unsigned char& invertBlendShader,
                                                   unsigned char& blendAsStoneDensity) {
  DeclareSwitchAndLink(node, blendByShader, blendingShader);
  node->Gui(kNxGuiIndent);
  DeclareDependentSwitch(node, fitToThis, "fit_blendshader_to_this", 0, "Fit mask to this",
                         blendByShader);
  node->Gui(kNxGuiSameRowShared);
  DeclareDependentSwitch(node, invertBlendShader, "invert_blendshader", 0, "Invert mask",
                         blendByShader);
  // The default 1 is stored although the control starts disabled: the GUI state governs editing,
  // not the value.
  DeclareDependentSwitch(node, blendAsStoneDensity, "blend_as_stone_density", 1,
                         "Mask as stone density", blendByShader);
  node->Gui(kNxGuiUnindent);
  node->AddGuiAction(std::vector<nxString>{"blend_by_shader"},
                     std::vector<nxString>{"blending_shader"}, kNxGuiActionBoolActivateDeactivate);
  // A dependent switch missing from this name list would stay disabled after the group is switched
  // on.
  node->AddGuiAction(std::vector<nxString>{"blend_by_shader"},
                     std::vector<nxString>{"fit_blendshader_to_this", "invert_blendshader",
                                           "blend_as_stone_density"},
                     kNxGuiActionBoolEnableDisable);
}

void nxDeclareBlendShaderParamsForDistributionShader(nxBase* node, unsigned char& blendByShader,
                                                     nxShaderLink& blendingShader,
                                                     unsigned char& invertBlendShader,
                                                     unsigned char& blendAsCoverage) {
  DeclareSwitchAndLink(node, blendByShader, blendingShader);
  node->Gui(kNxGuiIndent);
  DeclareDependentSwitch(node, invertBlendShader, "invert_blendshader", 0, "Invert mask",
                         blendByShader);
  node->Gui(kNxGuiSameRowShared);
  DeclareDependentSwitch(node, blendAsCoverage, "blend_as_coverage", 1, "Mask as coverage",
                         blendByShader);
  node->Gui(kNxGuiUnindent);
  node->AddGuiAction(std::vector<nxString>{"blend_by_shader"},
                     std::vector<nxString>{"blending_shader"}, kNxGuiActionBoolActivateDeactivate);
  node->AddGuiAction(std::vector<nxString>{"blend_by_shader"},
                     std::vector<nxString>{"invert_blendshader", "blend_as_coverage"},
                     kNxGuiActionBoolEnableDisable);
}

void nxFollowBlendShaderLink(nxBase* node, int index, nxBase* changer,
                             const nxShaderLink& blendingShader, unsigned char blendByShader) {
  // The SetParam calls below pass nxWhoSystem, so a change notice they cause ends here instead of
  // looping.
  if (changer != nxWhoUser && changer != nxWhoUserIndirect) return;
  // Comparing addresses finds the link wherever it sits in the owner's parameter list.
  if (node->ParamPtr(index) != &blendingShader) return;
  // The text decides, not whether it resolves: a name that matches no node still counts as linked
  // here, though nxBlendShaderMask then returns false.
  const bool linked = blendingShader.LinkString().Length() > 0;
  // Writes happen on disagreement alone. With link text "Mask" and switch 0 the switch becomes 1;
  // with switch 1 already, nothing is set.
  if (!linked && blendByShader) {
    node->SetParam("blend_by_shader", static_cast<unsigned char>(0), nxWhoSystem, true);
  } else if (linked && !blendByShader) {
    node->SetParam("blend_by_shader", static_cast<unsigned char>(1), nxWhoSystem, true);
  }
}

bool nxBlendShaderMask(nxShadingInterface& si, const nxShaderLink& blendingShader,
                       const nxVector* fitPosition, unsigned char invertBlendShader, float& mask) {
  // The cast gives null both for an unresolved link and for a node that is not a shader. The early
  // return leaves mask as the caller set it.
  auto* shader = dynamic_cast<nxShader*>(blendingShader.LinkedNode(true));
  if (!shader) return false;
  const nxFCol colour = fitPosition
                            ? si.RenderState()->CallShaderCd(shader, true, fitPosition, nullptr)
                            : shader->FColValue(si);
  // The grey weights add up to about 1.0001, so a white mask gives slightly more than 1.
  mask = nxShader::Grey(colour);
  // Without clamping the inverse can drop below zero: white gives about -0.0001, and a grey of
  // 0.425 gives 0.575.
  if (invertBlendShader) mask = 1.0f - mask;
  return true;
}
