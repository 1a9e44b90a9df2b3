// nxFunction: function nodes shade as their colour value.
#include "nxlib/scene/function.h"

#include "nxlib/scene/shading_interface.h"

nxFunction::nxFunction() { DeclareTrue("is_function"); }

bool nxFunction::Shade(nxShadingInterface& si) {
  const nxFCol value = FColValue(si);
  si.Cutil() = value;
  if (si.doCo()) si.SetShadingToLambert(value);
  return true;
}
