// NullShader: both operations pass the point to the main input.
#include "plugins/functionnodes/null_shader.h"

bool NullShader::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  return true;
}

bool NullShader::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  return true;
}

FUNCTIONNODES_DEFINE_FACTORY(NullShader)
