// The warp protocol and the two warp shaders that use it.
#include "plugins/corenodes/surfaces/warp_shaders.h"

#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// Evaluates a shader at texture coordinates moved by another shader's displacement. Both nodes'
// Run methods reach CallWarped, which has nxWarpTextureSpace change Pt, calls the shader and
// restores Pt. They differ in what is warped: WarpShader a linked shader after its input,
// WarpInputShader the input itself.
bool Call(nxShader* shader, nxShadingInterface& si, bool displace) {
  return displace ? shader->Displace(si) : shader->Shade(si);
}

// Warps, runs the operation and puts Pt back.
void CallWarped(nxShadingInterface& si, const nxShaderLink& warper, nxShader* shader,
                bool displace) {
  const nxVector Pt = si.Pt();
  nxWarpTextureSpace(si, warper);
  Call(shader, si, displace);
  si.Pt() = Pt;
}

}  // namespace

void nxWarpTextureSpace(nxShadingInterface& si, const nxShaderLink& warper) {
  const nxVector P = si.P(), N = si.N();
  // An absent node and one that is not a shader both give null here and leave Pt unwarped.
  auto* shader = dynamic_cast<nxShader*>(warper.LinkedNode(true));
  si.P() = si.Pt();
  if (shader) {
    // Displace also when the warp serves shading: the warper's offset is the warp.
    shader->Displace(si);
    // Must be read before P is restored. With Pt (7, 8, 9) and a warper moving P by (100, 0, 0),
    // Pt becomes (107, 8, 9).
    si.Pt() = si.P();
  }
  si.P() = P;
  // A warper may also turn the normal, which must not reach the shader evaluated next.
  si.N() = N;
}

WarpShader::WarpShader() {
  warper.SetNodeType(kNxNodeTypeShader);
  shader.SetNodeType(kNxNodeTypeShader);
  Param(warper, "warper", nxString());
  Param(shader, "shader", nxString());
}

bool WarpShader::HasDisplacement() {
  auto* linked = dynamic_cast<nxShader*>(shader.LinkedNode(true));
  return linked ? linked->HasDisplacement() : false;
}

bool WarpShader::HasShade() {
  auto* linked = dynamic_cast<nxShader*>(shader.LinkedNode(true));
  return linked ? linked->HasShade() : false;
}

bool WarpShader::Run(nxShadingInterface& si, bool displace) {
  // Runs ahead of the enable test, so a disabled node still passes its input through. The linked
  // shader then starts from the P the input displaced.
  if (nxShader* input = InputShader()) Call(input, si, displace);
  if (!IsEnabled()) return true;
  auto* linked = dynamic_cast<nxShader*>(shader.LinkedNode(true));
  if (!linked) return true;
  CallWarped(si, warper, linked, displace);
  return true;
}

WarpInputShader::WarpInputShader() {
  warper.SetNodeType(kNxNodeTypeShader);
  Param(warper, "warper", nxString());
}

bool WarpInputShader::HasDisplacement() {
  nxShader* input = InputShader();
  return input ? input->HasDisplacement() : false;
}

bool WarpInputShader::HasShade() {
  nxShader* input = InputShader();
  return input ? input->HasShade() : false;
}

bool WarpInputShader::Run(nxShadingInterface& si, bool displace) {
  nxShader* input = InputShader();
  if (!input) return true;
  if (!IsEnabled()) {
    Call(input, si, displace);
    return true;
  }
  // Only Pt is put back afterwards; a displacement the input makes to P is the result and stays.
  CallWarped(si, warper, input, displace);
  return true;
}

nxBase* WarpShader_create() { return CreateNode<WarpShader>(); }
void WarpShader_destroy(nxBase* node) { DestroyNode(node); }
nxBase* WarpInputShader_create() { return CreateNode<WarpInputShader>(); }
void WarpInputShader_destroy(nxBase* node) { DestroyNode(node); }
