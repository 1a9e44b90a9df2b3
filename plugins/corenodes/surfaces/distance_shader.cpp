// The distance shader's viewpoint, spaces, interpolation and clamps.
#include "plugins/corenodes/surfaces/distance_shader.h"

#include <cmath>

#include "lvlib/view3d/view_object.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

}  // namespace

DistanceShader::DistanceShader() {
  distanceHint_.SetParam("min_value", 0.0, nxWhoSystem, true);
  distanceHint_.SetParam("max_value", 100000.0, nxWhoSystem, true);
  distanceHint_.SetParam("focus_power", 4.0, nxWhoSystem, true);
  modeMenu_.SetMenuItemTextAndValue(0, "Distance (spherical)", 0);
  modeMenu_.SetMenuItemTextAndValue(1, "Z depth (planar)", 1);
  // The stored values differ from the menu positions: the second entry stores 3 and the last
  // stores 1. Shade switches on the stored value, so reordering entries is harmless but
  // renumbering them is not.
  spaceMenu_.SetMenuItemTextAndValue(0, "World space", 0);
  spaceMenu_.SetMenuItemTextAndValue(1, "Sticky world space", 3);
  spaceMenu_.SetMenuItemTextAndValue(2, "Undisplaced space", 2);
  spaceMenu_.SetMenuItemTextAndValue(3, "Terrain or Texture space (warpable and transformable)", 1);
  Param(applyFarColour, "apply_far_colour", 1);
  Gui(G(4));
  Gui(G(13));
  Param(farColour, "far_colour", nxManRgb(1.0f, 1.0f, 1.0f, 100));
  Param(applyNearColour, "apply_near_colour", 1);
  Gui(G(4));
  Gui(G(13));
  Param(nearColour, "near_colour", nxManRgb(0.0f, 0.0f, 0.0f, 100));
  Gui(G(6));
  Gui(G(27));
  Param(farDistance, "far_distance", 10000.0, &distanceHint_);
  Param(nearDistance, "near_distance", 0.0, &distanceHint_);
  Param(distanceMode, "distance_mode", 0, &modeMenu_);
  Param(camera, "camera", nxString());
  Param(coordSpace, "coord_space", 0, &spaceMenu_);
  Gui(G(28));
  Gui(G(6));
  Param(clampFarColour, "clamp_far_colour", 1);
  Param(clampNearColour, "clamp_near_colour", 1);
}

void DistanceShader::OnParamChanged(int index, nxBase* changer) {
  nxShader::OnParamChanged(index, changer);
}

// Adds no displacement of its own; the input's is passed through even when this shader is
// disabled.
bool DistanceShader::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  return true;
}

// The input shades first because its result is what the distance colours are blended over. The
// early returns leave that result as it stands.
bool DistanceShader::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled()) return true;
  nxVector E, D;
  const nxView* view = nullptr;
  // An unlinked camera, or a node of another type, leaves view null and falls back to the main
  // view.
  if (auto* object = dynamic_cast<apViewObject*>(camera.LinkedNode(true))) view = object->View();
  if (view) {
    E = view->position;
    D = view->viewDirection;
  } else {
    const nxView* main = si.PMainView();
    if (!main) return true;
    E = si.RootEye();
    D = main->viewDirection;
  }
  nxVector Q;
  switch (coordSpace) {
    case 1:
      Q = si.Pt();
      break;
    case 2:
      Q = si.Pg();
      break;
    case 3:
      Q = si.Ph();
      break;
    default:
      Q = si.P();
      break;
  }
  // Planar depth is signed, so points behind the eye go negative. For an offset of (3, 0, 4) and D
  // of (0, 0, 1), planar gives 4 and spherical 5.
  const double d = distanceMode == 1 ? (Q - E).Dot(D) : (Q - E).Length();
  double range = farDistance - nearDistance;
  // Equal distances become a hard step instead of a division by zero. A far distance below the
  // near one stays negative and reverses the ramp.
  if (std::fabs(range) <= 1e-12) range = range >= 0.0 ? 1e-12 : -1e-12;
  double t = (d - nearDistance) / range;
  if (clampFarColour && t > 1.0)
    t = 1.0;
  else if (clampNearColour && t < 0.0)
    t = 0.0;
  const float tf = static_cast<float>(t);
  // w is the share taken from the input. With both colours on it is 1 and the input vanishes; with
  // far alone and t = 0.25, the input keeps 0.75.
  float w = 0.0f;
  nxFCol k;
  if (applyFarColour) {
    w += tf;
    k += farColour.ToRender() * tf;
  }
  if (applyNearColour) {
    w += 1.0f - tf;
    k += nearColour.ToRender() * (1.0f - tf);
  }
  si.Cutil() = si.Cutil() * (1.0f - w) + k;
  // The same weights go to the BSDF, when there is one, so it matches the blended Cutil.
  if (si.RenderState()->bsdf)
    si.BlendShadingToConstant(nxFCol(1.0f - w, 1.0f - w, 1.0f - w), nxFCol(1.0f, 1.0f, 1.0f), k);
  return true;
}

nxBase* DistanceShader_create() { return CreateNode<DistanceShader>(); }
void DistanceShader_destroy(nxBase* node) { DestroyNode(node); }
