// The small parameter helpers the module's shaders share: a hint's setting, a colour copied with
// its tag, and the shader a link names.
#pragma once

#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"

// A setting of a range hint ("min_value", "max_value", "focus_power"), made by the system.
inline void SetHint(nxDoubleHint& hint, const char* setting, double value) {
  hint.SetParam(setting, value, nxWhoSystem, true);
}

// The three channels, and the colour-space tag when one is given.
inline void CopyColour(nxManRgb& to, const nxManRgb& from) {
  to.r = from.r;
  to.g = from.g;
  to.b = from.b;
  if (from.tag != 0) to.tag = from.tag;
}

// The shader the link resolves to, following chained links; null without one. Called while
// shading, so it stays inline.
inline nxShader* Linked(const nxShaderLink& link) {
  return dynamic_cast<nxShader*>(link.LinkedNode(true));
}
