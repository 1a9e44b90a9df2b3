// Compute normal and compute terrain: parameters and the three-sample normal.
#include "plugins/corenodes/terrain/compute_normal.h"

#include <algorithm>
#include <cmath>

#include "nxlib/nodes/changer.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"

// Builds a surface normal by displacing the input at three points of a small triangle around the
// shaded point and taking the plane through the results. Both nodes' Displace calls end here, and
// their Shade just runs the input. The function works by overwriting the shading interface,
// running the input and putting saved values back, so the order of saves, samples and restores
// matters. Without smoothing a fourth run displaces the point itself; with smoothing the mean of
// the samples takes its place.
bool nxComputeNormalDisplace(nxShader& node, nxShadingInterface& si, double patchSize,
                             bool smoothSurface, bool terrain) {
  nxShader* input = node.InputShader();
  if (!input) return true;
  if (!node.IsEnabled()) {
    input->Displace(si);
    return true;
  }
  // Zero and negative sizes become 0.001, so the triangle keeps an area to take a plane from.
  const double s = std::max(0.001, patchSize);
  const nxVector n0 = si.N();
  const double across = std::sqrt(n0.x * n0.x + n0.y * n0.y);
  const nxVector a = nxVector(-n0.y, n0.x, 0.0) * nxGuardedNormFactor(across);
  const nxVector b = n0.Cross(a) * s;
  // An equilateral triangle of side s centred on the point.
  const nxVector offsets[3] = {a * (-0.5 * s) - b * 0.289, a * (0.5 * s) - b * 0.289, b * 0.577};

  const nxVector pg = si.Pg(), ptg = si.Ptg(), p = si.P(), pt = si.Pt();
  const nxVector ng = si.Ng(), n = si.N(), nt = si.Nt();
  nxVector ps[3], pts[3], ngs[3], ns[3], nts[3];
  for (int i = 0; i < 3; ++i) {
    si.Pg() = pg + offsets[i];
    si.Ptg() = ptg + offsets[i];
    si.P() = p + offsets[i];
    si.Pt() = pt + offsets[i];
    input->Displace(si);
    ps[i] = si.P(), pts[i] = si.Pt(), ngs[i] = si.Ng(), ns[i] = si.N(), nts[i] = si.Nt();
    // The input may have turned the normals, so they go back before the next sample; the positions
    // are rebuilt from the saved values at the top of the loop.
    si.Ng() = ng, si.N() = n, si.Nt() = nt;
  }
  const auto mean = [](const nxVector* v) { return (v[0] + v[1] + v[2]) / 3.0; };

  if (!smoothSurface) {
    // The last sample's values are still in place here and must go before the centre is displaced.
    si.Pg() = pg, si.Ptg() = ptg, si.P() = p, si.Pt() = pt;
    si.Ng() = ng, si.N() = n, si.Nt() = nt;
    input->Displace(si);
    if (terrain) si.Pt() = mean(ps);
  } else {
    si.Pg() = pg, si.Ptg() = ptg;
    si.P() = mean(ps);
    si.Pt() = mean(pts);
    si.Ng() = mean(ngs);
    si.N() = mean(ns);
    si.Nt() = mean(nts);
    if (terrain) si.Pt() = si.P();
  }

  // A normal along +-Z has no tangent: the samples coincide and give no plane, so the input's
  // normal stands.
  const nxVector cross = (ps[1] - ps[0]).Cross(ps[2] - ps[0]);
  const double length = cross.Length();
  if (across <= nxGuardEpsilon || length <= nxGuardEpsilon) return true;
  // The order of the samples makes the cross product point to the side of the incoming N: on flat
  // ground with N up it comes out up, not down. Ng is left as it was.
  si.Nt() = cross * (1.0 / length);
  si.N() = si.Nt();
  return true;
}

ComputeNormal::ComputeNormal() {
  Gui(kNxGuiSeparator);
  Param(patchSize, "patch_size", 1.0);
  Param(smoothSurface, "smooth_surface", 0);
}

bool ComputeNormal::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  return true;
}

ComputeTerrain::ComputeTerrain() {
  hint_.SetParam("max_value", 1000.0, nxWhoSystem, true);
  hint_.SetParam("focus_power", 2.0, nxWhoSystem, true);
  Gui(kNxGuiBeginLabelGroup);
  Param(gradientPatchSize, "gradient_patch_size", 20.0, &hint_);
  Param(smoothSurface, "smooth_surface", 0);
  Gui(kNxGuiEndLabelGroup);
}

bool ComputeTerrain::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  return true;
}

nxBase* ComputeNormal_create() { return CreateNode<ComputeNormal>(); }
void ComputeNormal_destroy(nxBase* node) { DestroyNode(node); }
nxBase* ComputeTerrain_create() { return CreateNode<ComputeTerrain>(); }
void ComputeTerrain_destroy(nxBase* node) { DestroyNode(node); }
