// The redirect shader's three axes; N is put back afterwards.
#include "plugins/corenodes/surfaces/redirect_shader.h"

#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"

// Runs up to three linked displacement shaders one after another, each seeing a world axis as the
// normal in place of the surface's own. The input shader displaces first, and each axis shader
// works on the point the one before it left. Shading is only passed to the input, so the node adds
// no colour.
RedirectShader::RedirectShader() {
  xShader.SetNodeType(kNxNodeTypeShader);
  yShader.SetNodeType(kNxNodeTypeShader);
  zShader.SetNodeType(kNxNodeTypeShader);
  Gui(kNxGuiBeginLabelGroup);
  Param(xShader, "X_shader", nxString());
  Param(yShader, "Y_shader", nxString());
  Param(zShader, "Z_shader", nxString());
  Gui(kNxGuiEndLabelGroup);
}

bool RedirectShader::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  if (!IsEnabled()) return true;
  struct Axis {
    nxShader* shader;
    nxVector normal;
  };
  const Axis axes[] = {{dynamic_cast<nxShader*>(xShader.LinkedNode(true)), nxVector(1, 0, 0)},
                       {dynamic_cast<nxShader*>(yShader.LinkedNode(true)), nxVector(0, 1, 0)},
                       {dynamic_cast<nxShader*>(zShader.LinkedNode(true)), nxVector(0, 0, 1)}};
  // Each axis shader reads its normal from the shared shading state, so the surface's own is kept
  // here and put back after the loop.
  const nxVector N = si.N();
  for (const Axis& axis : axes) {
    if (!axis.shader) continue;
    si.N() = axis.normal;
    axis.shader->Displace(si);
  }
  si.N() = N;
  return true;
}

bool RedirectShader::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  return true;
}

nxBase* RedirectShader_create() { return CreateNode<RedirectShader>(); }
void RedirectShader_destroy(nxBase* node) { DestroyNode(node); }
