// Fake stones: parameters, the stone pattern, displacement and shading.
#include "plugins/corenodes/terrain/fake_stones_shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/foundation/noise.h"
#include "nxlib/foundation/voronoi.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/surfaces/surface_layer_blend_set.h"
#include "plugins/corenodes/terrain/mask_by_shader.h"

namespace {

double Clamp01(double x) { return std::min(std::max(x, 0.0), 1.0); }

// The older names of projects written with the American spelling.
struct RenamedParam {
  const char* oldName;
  const char* newName;
};
// The names must match exactly, letter case included. Text stored under an old name sets the new
// parameter.
constexpr RenamedParam kRenamedParams[] = {
    {"diffuse_color", "diffuse_colour"},
    {"color_variation", "colour_variation"},
};

// Two 16-bit seeds from one reseeding of the shared generator.
void DrawSeeds(int& seed, int& densitySeed) {
  const uint32_t seconds = static_cast<uint32_t>(std::time(nullptr));
  // The generator's own next number goes into the seed along with the time, so nodes made within
  // the same second don't all restart from one value.
  nxGlobalRand.sgenrand(nxGlobalRand.genrand() + seconds);
  // The mask keeps each seed within 0 to 65535.
  seed = static_cast<int>(nxGlobalRand.genrand() & 0xffffu);
  densitySeed = static_cast<int>(nxGlobalRand.genrand() & 0xffffu);
}

}  // namespace

FakeStonesShader::FakeStonesShader() {
  pancakeHint_.SetParam("max_value", 2.0, nxWhoSystem, true);
  surfaceShader.SetNodeType(kNxNodeTypeShader);
  scaleFunction.SetNodeType(kNxNodeTypeShader);
  tallnessFunction.SetNodeType(kNxNodeTypeShader);
  blendingShader.SetNodeType(kNxNodeTypeShader);
  int seedDefault = 0, densitySeedDefault = 0;
  // Drawn before the parameters are declared, because the numbers serve as the defaults of both
  // seeds. Those defaults therefore vary from node to node.
  DrawSeeds(seedDefault, densitySeedDefault);

  Gui(kNxGuiBeginLabelGroup);
  Param(seed, "seed", seedDefault);
  Param(surfaceShader, "surface_shader", nxString());
  Gui(kNxGuiEndLabelGroup);

  GuiTab("Scale / Density", "size_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(stoneScale, "stone_scale", 1.0);
  Param(stoneDensity, "stone_density", 0.1);
  Gui(kNxGuiEndLabelGroup);
  Param(varyDensity, "vary_density", 1);
  Gui(kNxGuiIndent);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(densityVariation, "density_variation", 1.0);
  Param(densitySeed, "density_seed", densitySeedDefault);
  Param(densityVariationScale, "density_variation_scale", 10.0);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiEndTab);

  GuiTab("Shape", "shape_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(stoneTallness, "stone_tallness", 0.5);
  Param(pancakeEffect, "pancake_effect", 1.0, &pancakeHint_);
  Gui(kNxGuiBeginHidden);
  // Hidden from the user but still a parameter; when set, Displace and Shade do nothing beyond
  // running the input.
  Param(separateGeometry, "separate_geometry", 0);
  Gui(kNxGuiEndHidden);
  Param(onlyDisplaceUpwards, "only_displace_upwards", 0);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);

  GuiTab("Colour", "colour_tab");
  Param(applyColour, "apply_colour", 1);
  Gui(kNxGuiBeginLabelGroup);
  Param(diffuseColour, "diffuse_colour", nxManRgb(1, 1, 1, 100));
  Gui(kNxGuiEndLabelGroup);
  Param(colourVariation, "colour_variation", 1);
  Gui(kNxGuiIndent);
  Gui(kNxGuiBeginLabelGroup);
  Param(variationInRed, "variation_in_red", 0.5);
  Param(variationInGreen, "variation_in_green", 0.5);
  Param(variationInBlue, "variation_in_blue", 0.5);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiEndTab);

  GuiTab("Functions", "functions_tab");
  Param(scaleFunction, "scale_function", nxString());
  Param(tallnessFunction, "tallness_function", nxString());
  Gui(kNxGuiEndTab);

  nxDeclareBlendShaderParamsForFakeStonesShader(this, blendByShader, blendingShader,
                                                fitBlendShaderToThis, invertBlendShader,
                                                blendAsStoneDensity);
}

FakeStonesShader::~FakeStonesShader() = default;

void FakeStonesShader::OnParamChanged(int index, nxBase* changer) {
  nxShader::OnParamChanged(index, changer);
  nxFollowBlendShaderLink(this, index, changer, blendingShader, blendByShader);
}

bool FakeStonesShader::SetParamFromString(const char* name, const nxString& text, nxBase* changer) {
  // Names not in the table go to the base class unchanged.
  for (const RenamedParam& renamed : kRenamedParams) {
    if (std::strcmp(name, renamed.oldName) == 0)
      return nxSurfaceShader::SetParamFromString(renamed.newName, text, changer);
  }
  return nxSurfaceShader::SetParamFromString(name, text, changer);
}

// The grey value of a linked function shader at the current point, or 1 when nothing is linked, so
// callers can multiply by it without a test.
double FakeStonesShader::LinkedFactor(const nxShaderLink& link, nxShadingInterface& si) {
  auto* shader = dynamic_cast<nxShader*>(link.LinkedNode(true));
  return shader ? nxShader::Grey(shader->FColValue(si)) : 1.0;
}

// w is the stone's centre measured in patches of density variation, c the same centre measured in
// cells. The two noises on w fade with q and the one on c with p, so detail too fine for the
// footprint drops out. With p and q both 0 the factor is exactly 1.
double FakeStonesShader::DensityModulator(const nxVector& w, const nxVector& c, double p,
                                          double q) const {
  const auto noise = [](const nxVector& v) {
    const double at[3] = {v.x, v.y, v.z};
    return nxNoise3(at);
  };
  const double ga = noise(w * 0.25 + nxNoff3(densitySeed - 1));
  const double gb = noise(w + nxNoff3(densitySeed));
  const double gc = noise(c * 0.5 + nxNoff3(densitySeed + 1));
  return 1.0 + densityVariation * (q * gb + 0.25 * q * ga + 0.5 * p * gc);
}

// p and q say how well the stones and the density patches are resolved, from 0 for a plain average
// to 1 for full detail. r is the stone scale and s the patch scale, both in texture units. The
// centre comes back in cell units and needs multiplying by r to be a position.
void FakeStonesShader::ComputeStones(nxShadingInterface& si, double p, double q, double r, double s,
                                     double tall, double& coverage, double& height,
                                     nxVector& centre) const {
  // Cleared first, since each early return below relies on 0 meaning that there is no stone here.
  coverage = 0.0;
  height = 0.0;
  const double invR = nxGuardedReciprocal(r);
  const nxVector cellPos = si.Pt() * invR;
  centre = cellPos;
  // With neither scale resolved, the average density is the answer and the cell search can be
  // skipped.
  const bool resolvedOnly = p == 0.0 && q == 0.0;

  // The mask point by point.
  double a = 1.0;
  if (!blendAsStoneDensity) {
    if (blendByShader) {
      float m = 0.0f;
      if (!nxBlendShaderMask(si, blendingShader, fitBlendShaderToThis ? &cellPos : nullptr,
                             invertBlendShader, m)) {
        return;
      }
      a = m;
      if (a <= 0.0) return;
    }
    if (resolvedOnly) {
      // The height stays 0 here, so this shortcut colours the surface evenly without a stone
      // shape.
      coverage = Clamp01(stoneDensity) * a;
      return;
    }
  }

  // The seed shifts the point within the pattern. The shift stays out of centre below, which is
  // taken from the unshifted position.
  const nxVector v = cellPos + nxNoff3(seed);
  const double at[3] = {v.x, v.y, v.z};
  double k = 0.0;
  nxVector d1, d2;
  nxVoronoi3<double>(k, d1, d2, at);
  centre = cellPos - d1;

  // The mask at the stone's centre, so that it keeps or removes whole stones.
  if (blendAsStoneDensity) {
    if (blendByShader) {
      // The fitted mask is read in cell units. Otherwise the centre is scaled by r back to texture
      // space, the space of Pt.
      const nxVector fit = fitBlendShaderToThis ? centre : centre * r;
      float m = 0.0f;
      if (!nxBlendShaderMask(si, blendingShader, &fit, invertBlendShader, m)) return;
      a = m;
      if (a <= 0.0) return;
    }
    if (resolvedOnly) {
      coverage = Clamp01(a * stoneDensity);
      return;
    }
  }

  double density = stoneDensity;
  if (varyDensity && densityVariation != 0.0)
    density *= DensityModulator(centre * r * nxGuardedReciprocal(s), centre, p, q);
  if (blendAsStoneDensity) density *= a;
  density = Clamp01(density);

  double e = 0.0, inside = 0.0;
  // The cell's own number k decides whether it holds a stone. With a density of 0.1, k = -0.45
  // gives 0.05 and a stone, while k = 0 gives 0.5 and bare ground.
  if (k + 0.5 < density) {
    // Zero on the cell border, largest at the centre.
    e = d2.Length() - d1.Length();
    inside = e > 0.0 ? 1.0 : 0.0;
  }
  // Mixes the average with the actual stone. With p = 0.25 and a density of 0.1, a point on a
  // stone gets 0.75 x 0.1 + 0.25 = 0.325.
  coverage = (1.0 - p) * density + p * inside;
  // In the density mode the mask is already part of density and must not count twice.
  if (!blendAsStoneDensity) coverage *= a;
  // The height scales with the stone's size and with coverage, so a half-strength mask gives lower
  // stones. As e falls to 0 at the cell border, stones meet the ground without a step.
  height = coverage * r * tall * e;
}

void FakeStonesShader::DisplaceStones(nxShadingInterface& si) const {
  const double f = LinkedFactor(scaleFunction, si);
  const double r = stoneScale * f, s = f * densityVariationScale;
  const double tall = LinkedFactor(tallnessFunction, si) * stoneTallness;
  double coverage = 0.0, h = 0.0;
  nxVector c;
  // Geometry asks for full detail, p = q = 1, so the displaced shape doesn't depend on a
  // footprint.
  ComputeStones(si, 1.0, 1.0, r, s, tall, coverage, h, c);
  if (h == 0.0) return;
  // Taken before any surface shader runs; the lift and the sideways push below use the same
  // direction.
  const nxVector n = onlyDisplaceUpwards ? si.Ng() : si.N();
  si.P() += n * h;
  // The pancake push: the part of the way from the stone's centre across the normal.
  const nxVector u = (si.P() - c * r).Normalized();
  // Removing the share of u along n leaves the sideways part, so stones widen without gaining
  // height. An effect of 0 leaves the straight lift, and right above the centre, where u equals n,
  // there is no push.
  si.P() += (u - n * n.Dot(u)) * (pancakeEffect * h);

  auto* surface = dynamic_cast<nxShader*>(surfaceShader.LinkedNode(true));
  if (!surface) return;
  // Dividing by r and tall undoes the scaling of the height. What is left depends on coverage and
  // the distance to the border, so the weight is alike for large and small stones.
  const double w = FakeStonesSurfaceWeight(h * nxGuardedReciprocal(r * tall));
  // Saved after the stone's own displacement, so the blend below runs between the bare stone and
  // the stone with its surface shader.
  const nxVector pt = si.Pt(), p = si.P(), normal = si.N(), nt = si.Nt();
  // The surface shader sees the direction out from the stone's centre as its normal, so its
  // displacement spreads around the stone rather than following the ground.
  if (!onlyDisplaceUpwards) si.Nt() = si.N() = u;
  surface->Displace(si);
  // Texture position and normals go back to what they were; the position is the part of the
  // surface shader's work that is kept.
  si.Pt() = pt;
  si.P() = si.P() * w + p * (1.0 - w);
  si.N() = normal;
  si.Nt() = nt;
}

bool FakeStonesShader::Displace(nxShadingInterface& si) {
  // Runs even when the node is disabled, so that switching the stones off doesn't cut off the
  // shaders below.
  if (nxShader* input = InputShader()) input->Displace(si);
  if (IsEnabled() && !separateGeometry && stoneScale != 0.0 && stoneTallness != 0.0)
    DisplaceStones(si);
  return true;
}

bool FakeStonesShader::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled() || separateGeometry || stoneScale == 0.0) return true;

  const double f = LinkedFactor(scaleFunction, si);
  // Must match r and s in DisplaceStones, or the colours drift off the displaced stones. tall goes
  // into the height alone, which Shade doesn't use.
  const double r = stoneScale * f, s = f * densityVariationScale, tall = stoneTallness;
  auto* surface = dynamic_cast<nxShader*>(surfaceShader.LinkedNode(true));
  if (!applyColour && !surface) return true;

  // The footprint: the spread of the shaded triangle's corners.
  nxRenderState& state = *si.RenderState();
  const nxVector* corners = state.triCorners[0];
  nxVector spread;
  for (int axis = 0; axis < 3; ++axis) {
    const double lo = std::min({corners[0][axis], corners[1][axis], corners[2][axis]});
    const double hi = std::max({corners[0][axis], corners[1][axis], corners[2][axis]});
    // The extent of the triangle's bounding box on this axis, scaled down; the length of the three
    // together is the footprint.
    spread[axis] = (hi - lo) * 0.7071;
  }
  const double invF = nxGuardedReciprocal(spread.Length());
  // Compares the stone size with the footprint. For r = 2 and a footprint of 4 the step gets 0.5 x
  // 0.75 - 0.1 = 0.275. Stones that are small against the footprint fade into their average colour
  // instead of flickering.
  const double p = FakeStonesSmoothStep(std::fabs(r) * invF * 0.75 - 0.1);
  const double q = FakeStonesSmoothStep(std::fabs(s) * invF * 0.75 - 0.1);

  double coverage = 0.0, height = 0.0;
  nxVector c;
  ComputeStones(si, p, q, r, s, tall, coverage, height, c);
  // No stone here: the input's shading stays untouched.
  if (coverage == 0.0) return true;
  const float m = static_cast<float>(coverage);

  nxFCol col = diffuseColour.ToRender();
  if (colourVariation && p > 0.0) {
    // Built from the stone's centre, so all points on one stone get the same colour. Ten steps per
    // cell keep neighbouring stones apart.
    const int32_t cell[3] = {static_cast<int32_t>(std::floor(10.0 * c.x)),
                             static_cast<int32_t>(std::floor(10.0 * c.y)),
                             static_cast<int32_t>(std::floor(10.0 * c.z))};
    // One number serves all three channels, so equal variations change the brightness and unequal
    // ones the tint. With x = 0.4 a variation of 0.5 multiplies its channel by 1.2. The factor p
    // takes the variation out as stones become too small to resolve.
    const double x = nxCellNoise3(cell) * 2.0 * p;
    col.r *= static_cast<float>(1.0 + variationInRed * x);
    col.g *= static_cast<float>(1.0 + variationInGreen * x);
    col.b *= static_cast<float>(1.0 + variationInBlue * x);
  }
  const bool bsdf = state.bsdf != nullptr && si.doCo();
  const nxFCol wNew(m, m, m), wOld(1.0f - m, 1.0f - m, 1.0f - m);

  if (!surface) {
    // Moves the input's colour towards the stone's by m: at 0.25 a quarter of the way.
    si.Cutil() = si.Cutil() + (col - si.Cutil()) * m;
    if (bsdf) si.BlendShadingToLambert(wOld, wNew, col);
    return true;
  }

  // The surface blend set, as the layering nodes keep it: the BSDF and the surface outputs,
  // the indirect lighting among them.
  SurfaceBlendSet saved;
  // Must come before the colour and the surface shader overwrite the input's results, which the
  // blend below needs again.
  saved.Save(si);
  // The stone's colour is what the surface shader starts from. With the colour off it starts from
  // the input's shading instead.
  if (applyColour) {
    si.Cutil() = col;
    if (bsdf) si.SetShadingToLambert(si.Cutil());
  }
  surface->Shade(si);
  // At full coverage the surface shader's result stands by itself, so mixing the saved values back
  // in is skipped.
  if (m != 1.0f) {
    if (state.bsdf) saved.Bsdf().WeightedCopyTo(*state.bsdf, wOld, wNew);
    saved.BlendOutputs(si, wNew);
  }
  return true;
}

nxBase* FakeStonesShader_create() { return CreateNode<FakeStonesShader>(); }
void FakeStonesShader_destroy(nxBase* node) { DestroyNode(node); }
