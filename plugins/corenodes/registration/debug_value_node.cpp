// The debugging function nodes' shared parameters, pass-through values and trigger test.
#include "plugins/corenodes/registration/debug_value_node.h"

#include "nxlib/nodes/changer.h"
#include "nxlib/scene/shading_interface_inline.h"

void DebugValueNode_ResetButton::OnClick() {
  if (auto* node = dynamic_cast<DebugValueNode*>(node_)) node->ClearActed();
}

DebugValueNode::DebugValueNode(const char* fullName, const char* onceName) {
  separatorHint_.SetStyleFlags(nxStringHint::kNxStringStyleSeparator);
  for (nxShaderLink* link : {&triggerInput, &colourInput, &scalarInput, &vectorInput})
    link->SetNodeType(kNxNodeTypeShader);
  Param(onlyDuringFullRenders, fullName, 1);
  Param(onlyOnce, onceName, 0);
  Gui(kNxGuiSameRowShared);
  PushButton(resetButton_, "reset_button");
  Param(inputsSeparator, "inputs_separator", "Inputs", &separatorHint_);
  Gui(kNxGuiBeginLabelGroup);
  Param(triggerInput, "trigger_input", nxString());
  Param(colourInput, "colour_input", nxString());
  Param(scalarInput, "scalar_input", nxString());
  Param(vectorInput, "vector_input", nxString());
  Gui(kNxGuiEndLabelGroup);
  Param(outputSeparator, "output_separator", "Output", &separatorHint_);
  Gui(kNxGuiBeginLabelGroup);
  Param(beep, "beep", 0);
}

DebugValueNode::Inputs DebugValueNode::ResolveInputs() const {
  const auto resolve = [](const nxShaderLink& link) {
    return dynamic_cast<nxShader*>(link.LinkedNode(true));
  };
  return {resolve(triggerInput), resolve(colourInput), resolve(scalarInput), resolve(vectorInput)};
}

bool DebugValueNode::Triggered(nxShadingInterface& si, nxShader* trigger) const {
  if (!trigger || trigger->FloatValue(si) == 0.0f) return false;
  return !(onlyOnce && HasActed());
}

void DebugValueNode::MaybeAct(nxShadingInterface& si) {
  // Render context 1 is a full render started by a render node.
  if (IsEnabled() && (!onlyDuringFullRenders || si.RenderContext() == 1)) Act(si);
}

float DebugValueNode::FloatValue(nxShadingInterface& si) {
  nxShader* input = InputShader();
  const float value = input ? input->FloatValue(si) : 0.0f;
  MaybeAct(si);
  return value;
}

nxFCol DebugValueNode::FColValue(nxShadingInterface& si) {
  nxShader* input = InputShader();
  const nxFCol value = input ? input->FColValue(si) : nxFCol();
  MaybeAct(si);
  return value;
}

nxVector DebugValueNode::VectorValue(nxShadingInterface& si) {
  nxShader* input = InputShader();
  const nxVector value = input ? input->VectorValue(si) : nxVector();
  MaybeAct(si);
  return value;
}
