// The shared part of the debugging function nodes (notifier, live value display): values pass
// through unchanged while the node acts on a non-zero trigger, with optional value inputs.
#pragma once

#include <atomic>

#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/function.h"

class DebugValueNode;

// Clears its node's acted flag, so a node that acts once acts again.
class DebugValueNode_ResetButton : public nxGuiPushButton {
 public:
  DebugValueNode_ResetButton() { text_ = "Reset"; }
  const nxString& Label() const { return text_; }
  void OnClick() override;
};

class DebugValueNode : public nxFunction {
 public:
  float FloatValue(nxShadingInterface& si) override;
  nxFCol FColValue(nxShadingInterface& si) override;
  nxVector VectorValue(nxShadingInterface& si) override;

  // The inputs resolved through chained links; null when not linked.
  struct Inputs {
    nxShader* trigger;
    nxShader* colour;
    nxShader* scalar;
    nxShader* vector;
  };
  Inputs ResolveInputs() const;
  // True when the trigger is linked and non-zero and, for a once-only node, it has not acted.
  bool Triggered(nxShadingInterface& si, nxShader* trigger) const;

  bool HasActed() const { return acted_.load(); }
  void ClearActed() { acted_.store(false); }

  // --- Parameters, in declaration order
  unsigned char onlyDuringFullRenders = 1;
  unsigned char onlyOnce = 0;
  nxString inputsSeparator;
  nxShaderLink triggerInput;
  nxShaderLink colourInput;
  nxShaderLink scalarInput;
  nxShaderLink vectorInput;
  nxString outputSeparator;
  unsigned char beep = 0;

 protected:
  // Declares the shared parameters up to "beep"; fullName and onceName name the first two.
  DebugValueNode(const char* fullName, const char* onceName);
  // Raises the node's notification or display; runs on render threads.
  virtual void Act(nxShadingInterface& si) = 0;
  void SetActed() { acted_.store(true); }

 private:
  void MaybeAct(nxShadingInterface& si);

  DebugValueNode_ResetButton resetButton_;
  nxStringHint separatorHint_;
  std::atomic<bool> acted_{false};
};
