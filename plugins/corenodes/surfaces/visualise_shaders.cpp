// The normal and texture-coordinate visualisers.
#include "plugins/corenodes/surfaces/visualise_shaders.h"

#include <cmath>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// Cutil = c; with the BSDF asked for, one Lambert lobe of c (or black) and emission c when
// luminous.
void Show(nxShadingInterface& si, const nxFCol& c, bool diffuse, bool luminous) {
  // The plain colour is set in every case; the steps after it apply only when a BSDF is wanted and
  // the render state has one.
  si.Cutil() = c;
  if (!si.doCo() || !si.RenderState()->bsdf) return;
  nxBsdf& bsdf = si.Bsdf();
  // Drops whatever the main input left in the BSDF, so the visualised colour is not mixed with it.
  bsdf.Clear();
  // The lobe is added even with diffuse off, then in black.
  bsdf.lobes.emplace_back(kNxLobeDiffuseRefl, diffuse ? c : nxFCol());
  if (luminous) bsdf.emission = c;
}

}  // namespace

VisualiseNormal::VisualiseNormal() {
  Gui(kNxGuiSeparator);
  Param(diffuse, "diffuse", 0);
  Param(luminous, "luminous", 1);
  Gui(kNxGuiSeparator);
  Param(flipX, "flip_X", 0);
  Param(flipY, "flip_Y", 0);
  Param(flipZ, "flip_Z", 1);
}

bool VisualiseNormal::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  return true;
}

bool VisualiseNormal::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled()) return true;
  // Works on a copy, so normalising and flipping leave the shading normal as it was for later
  // shaders.
  const nxVector N = si.N();
  nxVector n = N * nxGuardedNormFactor(N.Length());
  if (flipX) n.x = -n.x;
  if (flipY) n.y = -n.y;
  if (flipZ) n.z = -n.z;
  // Maps each component from -1..1 to 0..1. A normal of (0, 0, 1) with the default flip of Z
  // becomes (0, 0, -1) and shows as (0.5, 0.5, 0).
  const nxFCol c(static_cast<float>(0.5 * n.x + 0.5), static_cast<float>(0.5 * n.y + 0.5),
                 static_cast<float>(0.5 * n.z + 0.5));
  Show(si, c, diffuse != 0, luminous != 0);
  return true;
}

VisualiseTexCoords::VisualiseTexCoords() {
  Gui(kNxGuiSeparator);
  Param(diffuse, "diffuse", 0);
  Param(luminous, "luminous", 1);
  Gui(kNxGuiSeparator);
  Param(repeat, "repeat", 1);
}

bool VisualiseTexCoords::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  return true;
}

bool VisualiseTexCoords::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled()) return true;
  nxVector p = si.Pt();
  if (repeat) {
    // Subtracting the floor, not the truncated value, keeps the pattern running the same way
    // through negative coordinates: 2.25 gives 0.25 and -0.25 gives 0.75. With repeat off, values
    // below 0 or above 1 go into the colour unchanged.
    for (int i = 0; i < 3; ++i) p[i] = p[i] - std::floor(p[i]);
  }
  const nxFCol c(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
  Show(si, c, diffuse != 0, luminous != 0);
  return true;
}

nxBase* VisualiseNormal_create() { return CreateNode<VisualiseNormal>(); }
void VisualiseNormal_destroy(nxBase* node) { DestroyNode(node); }
nxBase* VisualiseTexCoords_create() { return CreateNode<VisualiseTexCoords>(); }
void VisualiseTexCoords_destroy(nxBase* node) { DestroyNode(node); }
