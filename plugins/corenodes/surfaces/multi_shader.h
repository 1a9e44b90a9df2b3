// The multi shader: hands each shading point to the shader linked for the current material's
// index, after its main input.
#pragma once

#include "nxlib/nodes/node_link.h"
#include "nxlib/scene/shader.h"

class MultiShader : public nxShader {
 public:
  static constexpr int kNumLinks = 16;

  MultiShader();
  ~MultiShader() override;

  bool Displace(nxShadingInterface& si) override { return Run(si, true); }
  bool Shade(nxShadingInterface& si) override { return Run(si, false); }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }

  // "shader_1" to "shader_16", for material indices 1 to 16.
  nxShaderLink shaders[kNumLinks];

 private:
  bool Run(nxShadingInterface& si, bool displace);
};

nxBase* MultiShader_create();
void MultiShader_destroy(nxBase* node);
