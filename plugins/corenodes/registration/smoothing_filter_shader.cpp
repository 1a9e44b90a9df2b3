// The smoothing filter's parameters and its widened evaluation of the input.
#include "plugins/corenodes/registration/smoothing_filter_shader.h"

#include <algorithm>
#include <cmath>

#include "nxlib/nodes/changer.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"

// Runs the input with the smoothing size of the shading interface raised for the length of one
// call. Shade and Displace share Filter, which differs between them only in the input method it
// calls, while HasShade and HasDisplacement repeat the input's own answers. A disabled node passes
// the call on with the size untouched.
SmoothingFilterShader::SmoothingFilterShader() {
  hint_.SetParam("max_value", 1000.0, nxWhoSystem, true);
  hint_.SetParam("focus_power", 2.0, nxWhoSystem, true);
  scaleModulator.SetNodeType(kNxNodeTypeShader);
  Gui(kNxGuiBeginLabelGroup);
  Param(smoothingScale, "smoothing_scale", 100.0, &hint_);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiBeginLabelGroup);
  Param(scaleModulator, "scale_modulator", nxString());
  Gui(kNxGuiEndLabelGroup);
}

bool SmoothingFilterShader::HasDisplacement() {
  nxShader* input = InputShader();
  return input ? input->HasDisplacement() : false;
}

bool SmoothingFilterShader::HasShade() {
  nxShader* input = InputShader();
  return input ? input->HasShade() : false;
}

bool SmoothingFilterShader::Filter(nxShadingInterface& si, bool displace) {
  nxShader* input = InputShader();
  if (!input) return true;
  const auto call = [&] { displace ? input->Displace(si) : input->Shade(si); };
  if (!IsEnabled()) {
    call();
    return true;
  }
  const double saved = si.SmoothSize();
  double s = std::max(0.0, smoothingScale);
  // The modulator is evaluated before the size changes, so it sees the caller's smoothing; a
  // negative result counts as 0.
  if (auto* modulator = dynamic_cast<nxShader*>(scaleModulator.LinkedNode(true)))
    s *= std::max(0.0, static_cast<double>(modulator->FloatValue(si)));
  // With a saved size of 3 and s of 4, the input sees sqrt(9 + 16) = 5.
  const double c = saved * saved + s * s;
  si.SmoothSize() = c > 1e-12 ? std::sqrt(c) : static_cast<double>(1e-6f);
  call();
  // The interface belongs to the caller, which must get its own size back.
  si.SmoothSize() = saved;
  return true;
}

nxBase* SmoothingFilterShader_create() { return CreateNode<SmoothingFilterShader>(); }
void SmoothingFilterShader_destroy(nxBase* node) { DestroyNode(node); }
