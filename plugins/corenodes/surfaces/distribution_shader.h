// What the distribution shaders v3 and v4 share: the older names they read, and the displacement
// and shading procedure that lays their colour, and their child layers, over the input by the
// node's own weight.
#pragma once

#include "nxlib/nodes/node_link.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/surfaces/surface_layer_blend_set.h"
#include "plugins/corenodes/surfaces/surface_layer_weight.h"

// The current name of a parameter that older projects stored under name, or null.
const char* DistributionRenamedParam(const char* name);

// Node has childLayers, colour and ComputeWeight(si, weight).
template <class Node>
bool DistributionDisplace(Node& node, nxShadingInterface& si) {
  if (nxShader* input = node.InputShader()) input->Displace(si);
  if (!node.IsEnabled()) return true;
  auto* child = dynamic_cast<nxShader*>(node.childLayers.LinkedNode(true));
  if (!child) return true;
  nxFCol w;
  node.ComputeWeight(si, w);
  if (LayerWeightIsZero(w)) return true;
  const nxVector pt = si.Pt(), p = si.P(), n = si.N();
  child->Displace(si);
  const double W = nxShader::Grey(w);
  si.Pt() = pt * (1.0 - W) + si.Pt() * W;
  si.P() = p * (1.0 - W) + si.P() * W;
  si.N() = (n * (1.0 - W) + si.N() * W).Normalized();
  return true;
}

// The BSDF with its emission and every lobe's colours scaled by w.
inline void DistributionScaleBsdf(nxBsdf& bsdf, const nxFCol& w) {
  bsdf.emission = bsdf.emission * w;
  for (nxBsdfComponent& lobe : bsdf.lobes) lobe.ScaleColours(w);
}

template <class Node>
bool DistributionShade(Node& node, nxShadingInterface& si) {
  if (nxShader* input = node.InputShader()) input->Shade(si);
  if (!node.IsEnabled()) return true;
  nxFCol w;
  node.ComputeWeight(si, w);
  if (LayerWeightIsZero(w)) return true;
  const nxFCol c = node.colour.ToRender();
  const nxFCol keep(1.0f - w.r, 1.0f - w.g, 1.0f - w.b);
  const bool withBsdf = si.doCo() && si.RenderState()->bsdf;

  if (auto* child = dynamic_cast<nxShader*>(node.childLayers.LinkedNode(true))) {
    SurfaceBlendSet saved;
    saved.Save(si);
    si.Cutil() = c;
    if (withBsdf) si.SetShadingToLambert(si.Cutil());
    child->Shade(si);
    if (LayerWeightIsOne(w)) return true;
    if (si.RenderState()->bsdf) {
      DistributionScaleBsdf(si.Bsdf(), w);
      nxBsdf below = saved.Bsdf();
      DistributionScaleBsdf(below, keep);
      si.Bsdf() += below;
    }
    saved.BlendOutputs(si, w);
    return true;
  }

  si.Cutil() = si.Cutil() + (c - si.Cutil()) * w;
  if (withBsdf) {
    DistributionScaleBsdf(si.Bsdf(), keep);
    nxBsdf own;
    own.lobes.emplace_back(kNxLobeDiffuseRefl, c);
    DistributionScaleBsdf(own, w);
    si.Bsdf() += own;
  }
  return true;
}

// The base of the distribution shaders v3 and v4: Node has childLayers, colour and
// ComputeWeight(si, weight).
template <class Node>
class nxDistributionShaderBase : public nxSurfaceShader {
 public:
  // Reads "surface_layers" as "child_layers" and "diffuse_color" as "colour".
  bool SetParamFromString(const char* name, const nxString& text, nxBase* changer) override {
    if (const char* renamed = DistributionRenamedParam(name))
      return SetParamFromString(renamed, text, changer);
    return nxSurfaceShader::SetParamFromString(name, text, changer);
  }
  using nxSurfaceShader::SetParamFromString;
  bool Displace(nxShadingInterface& si) override {
    return DistributionDisplace(static_cast<Node&>(*this), si);
  }
  bool Shade(nxShadingInterface& si) override {
    return DistributionShade(static_cast<Node&>(*this), si);
  }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }
};
