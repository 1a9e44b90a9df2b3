// The multi shader's sixteen links and the choice by material index.
#include "plugins/corenodes/surfaces/multi_shader.h"

#include <cstdint>
#include <string>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"

MultiShader::MultiShader() {
  for (int i = 0; i < kNumLinks; ++i) {
    shaders[i].SetNodeType(kNxNodeTypeShader);
    const std::string name = "shader_" + std::to_string(i + 1);
    Param(shaders[i], name.c_str(), nxString());
  }
}

MultiShader::~MultiShader() = default;

bool MultiShader::Run(nxShadingInterface& si, bool displace) {
  if (nxShader* input = InputShader()) displace ? input->Displace(si) : input->Shade(si);
  if (!IsEnabled()) return true;
  const nxMaterial* material = si.RenderState()->currentMaterial;
  if (!material) return true;
  // The index is stored unsigned but read as the signed number the object file gave.
  const int64_t i = static_cast<int64_t>(static_cast<int32_t>(material->id)) - 1;
  if (i < 0 || i >= kNumLinks) return true;
  auto* shader = dynamic_cast<nxShader*>(shaders[i].LinkedNode(true));
  if (!shader) return true;
  return displace ? shader->Displace(si) : shader->Shade(si);
}

nxBase* MultiShader_create() { return CreateNode<MultiShader>(); }
void MultiShader_destroy(nxBase* node) { DestroyNode(node); }
