// The heightfield displacement shader's parameters, link resolution, placement, warps,
// displacement, colour and preview.
#include "plugins/corenodes/heightfields/heightfield_displacement_shader.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lvlib/app/project.h"
#include "nxlib/foundation/noise.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/gui_action.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/heightfield.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/terrain/mask_by_shader.h"

namespace {

// Displaces and colours surfaces from a linked heightfield, and offers a bounding box and handle
// to a preview. Links are resolved to node pointers under a mutex; StartRender freezes a copy that
// CurrentLinks hands out until FinishRender clears it. Displace and Shade take one such copy and
// pass it to SetupWith, which turns the shaded point into a sample position and a blend weight.
// Displace may then warp the position with fractal noise before it reads the height, while Shade
// blends in a colour by the same weight.
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
constexpr double kInverseTwoPi = 0.1591549430918955;

const char* const kDeprecatedWarning =
    "Heightfield displacement shader is a deprecated class which may not work in future versions "
    "of Lumivale.";
const char* const kThreadsWarning =
    "Heightfield displacement shader is not safe for multi-threaded rendering. Use a Heightfield "
    "shader instead.";

nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

// 0 below 0, 1 above 1, the smooth step between.
double Fade(double o) {
  // For example 0.25 gives 2.5 * 0.0625, about 0.156, and 0.5 stays 0.5.
  if (o > 1.0) return 1.0;
  if (o < 0.0) return 0.0;
  return (3.0 - 2.0 * o) * o * o;
}

// The node a link names now when it declares tag, else null. A link whose node went away
// without a change of its text no longer matches what was accepted, and is resolved again.
template <typename Node>
void ResolveLink(nxFile& link, const char* tag, Node*& member) {
  if (!link.HasChanged() && link.IsLinkedNodeEqualToAccepted()) return;
  // Accepting records the present text and node, which lets the next call return early while
  // neither changes.
  link.AcceptChange();
  nxBase* node = link.LinkedNode(true);
  // Both the tag and the C++ type must fit, so a link to some other kind of node counts as no
  // link.
  member = node && node->IsTrue(tag) ? dynamic_cast<Node*>(node) : nullptr;
}

}  // namespace

// ---- button and preview handler

void HeightfieldDisplacement_ViewButton::OnClick() {
  if (shader) shader->OpenView();
}

bool HeightfieldDisplacement_PreviewHandler::IsPreviewEnabled() { return shader_->IsEnabled(); }
nxBoundingBox HeightfieldDisplacement_PreviewHandler::BoundingBoxL() {
  return shader_->PreviewBoundingBox();
}
nxVector HeightfieldDisplacement_PreviewHandler::HandlePositionL() {
  return shader_->PreviewHandlePosition();
}
void HeightfieldDisplacement_PreviewHandler::MoveHandlePositionT(const nxVector& delta,
                                                                 nxBase* changer) {
  shader_->MoveHandlePosition(delta, changer);
}

// ---- construction and node operations

HeightfieldDisplacementShader::HeightfieldDisplacementShader() {
  nxWarning(kDeprecatedWarning);
  nxWarning(kThreadsWarning);
  hintMax2_.SetParam("max_value", 2.0, nxWhoSystem, true);
  hintMax4_.SetParam("max_value", 4.0, nxWhoSystem, true);
  blendingShader.SetNodeType(kNxNodeTypeShader);
  // The button reaches the shader through this pointer and ignores clicks while it is null.
  viewButton_.shader = this;

  Gui(G(6));
  Param(heightfield, "heightfield", nxString());
  Gui(G(10));
  Gui(G(12));
  PushButton(viewButton_, "view_button");
  Gui(G(8));
  Gui(G(6));

  GuiTab("Location", "location_tab");
  Param(flipX, "flip_x", 0);
  Gui(G(0), 4);
  Gui(G(4));
  Param(flipY, "flip_y", 0);
  Gui(G(1), 4);
  Param(positionCenter, "position_center", 0);
  Gui(G(0), 4);
  Gui(G(4));
  Param(positionLowerLeft, "position_lower_left", 1);
  Gui(G(1), 4);
  Param(position, "position", nx2Vector(0, 0));
  Gui(G(16));

  GuiTab("Color", "color_tab");
  Param(diffuseColor, "diffuse_color", nxManRgb(1.0f, 1.0f, 1.0f, 100));
  Gui(G(14));
  Param(ambientLightColor, "ambient_light_color", nxManRgb(0.0f, 0.0f, 0.0f, 100));
  Gui(G(15));
  Param(shadeByLight, "shade_by_light", 1);
  Gui(G(0), 4);
  Gui(G(4));
  Param(shadeByHeight, "shade_by_height", 0);
  Gui(G(1), 4);
  Gui(G(16));

  GuiTab("Displacement", "displacement_tab");
  Param(heightMultiplier, "height_multiplier", 1.0);
  Param(flattenSurfaceFirst, "flatten_surface_first", 1);
  Gui(G(16));

  GuiTab("Fractal Detail", "fractal_tab");
  Param(addFractalDetail, "add_fractal_detail", 1);
  Gui(G(0));
  Param(fractalAmount, "fractal_amount", 0.5, &hintMax2_);
  Param(fractalScaleAdjust, "fractal_scale_adjust", 2.0, &hintMax4_);
  Param(fractalVariation, "fractal_variation", 1.0, &hintMax2_);
  Param(fractalRoughness, "fractal_roughness", 1.0);
  Param(fractalFlowFactor, "fractal_flow_factor", 0.0, &hintMax2_);
  Gui(G(1));
  Gui(G(16));
  Param(borderBlending, "border_blending", 0.1);
  Param(blendByHeightfield, "blend_by_heightfield", 0);
  // NumParams() - 1 is the parameter declared last, so this call has to come before the next
  // Param.
  SetParamDisplayName(NumParams() - 1, "Mask by heightfield");
  Gui(G(4));
  Gui(G(13));
  Param(blendingHeightfield, "blending_heightfield", nxString());
  SetParamDisplayName(NumParams() - 1, "Mask heightfield");
  AddGuiAction(std::vector<nxString>{"blend_by_heightfield"},
               std::vector<nxString>{"blending_heightfield"}, kNxGuiActionBoolActivateDeactivate);
  nxDeclareBlendShaderParamsWithFitToThis(this, blendByShader, blendingShader, fitBlendShaderToThis,
                                          1, invertBlendShader);
  DeclareTrue("is_heightfield_related");

  previewHandler_ = std::make_unique<HeightfieldDisplacement_PreviewHandler>(this);
}

HeightfieldDisplacementShader::~HeightfieldDisplacementShader() = default;

// Creates a loader node beside this shader and links to it by name. Without a parent, or if the
// child cannot be created, the link stays empty and creation still succeeds.
bool HeightfieldDisplacementShader::OnFirstCreate() {
  nxBase* parent = Parent();
  nxBase* load = parent ? parent->CreateChild("heightfield_load") : nullptr;
  if (load) {
    load->SetBundledWith(this);
    SetParam("heightfield", load->Name(), this);
  }
  return true;
}

void HeightfieldDisplacementShader::OnParamChanged(int index, nxBase* changer) {
  nxShader::OnParamChanged(index, changer);
  // Parameters are recognised by the address of their member, so the checks do not depend on the
  // order of declaration.
  const void* changed = ParamPtr(index);
  // Turning one placement switch on turns the other off. A switch that has just become 0 matches
  // neither branch, so the two do not set each other in a loop. Both may be off.
  if (changed == &positionCenter && positionCenter) {
    SetParam("position_lower_left", static_cast<unsigned char>(0), this, true);
  } else if (changed == &positionLowerLeft && positionLowerLeft) {
    SetParam("position_center", static_cast<unsigned char>(0), this, true);
  }
  // Only a user's edit of the mask link moves the switch: on for a filled link, off for an emptied
  // one. Changes from elsewhere leave the switch as it is.
  if ((changer == nxWhoUser || changer == nxWhoUserIndirect) && changed == &blendingHeightfield) {
    const unsigned char on = blendingHeightfield.LinkString().Length() == 0 ? 0 : 1;
    if (on != blendByHeightfield) SetParam("blend_by_heightfield", on, nxWhoSystem, true);
  }
  nxFollowBlendShaderLink(this, index, changer, blendingShader, blendByShader);
  ResolveLinks();
}

void HeightfieldDisplacementShader::ResolveLinks() {
  const std::lock_guard<std::mutex> lock(linkMutex_);
  ResolveLinksLocked();
}

// The caller must hold linkMutex_. The mutex is not recursive, so code that already has the lock
// calls this and not ResolveLinks.
void HeightfieldDisplacementShader::ResolveLinksLocked() {
  ResolveLink(heightfield, "is_heightfield", resolved_.field);
  ResolveLink(blendingHeightfield, "is_heightfield", resolved_.mask);
  ResolveLink(blendingShader, "is_shader", resolved_.maskShader);
}

bool HeightfieldDisplacementShader::StartRender(nxRenderingInterface&) {
  const std::lock_guard<std::mutex> lock(linkMutex_);
  ResolveLinksLocked();
  // The copy is filled before the flag goes up, because CurrentLinks reads render_ without the
  // lock once rendering_ is set.
  render_ = resolved_;
  rendering_ = true;
  return true;
}

// The render's copy may name nodes deleted after it; it is never read once the render ends.
bool HeightfieldDisplacementShader::FinishRender(nxRenderingInterface&) {
  const std::lock_guard<std::mutex> lock(linkMutex_);
  rendering_ = false;
  render_ = Links();
  return true;
}

// Returns a copy, so a caller works with the same nodes from start to end. During a render this is
// the set frozen at its start, and a link edited meanwhile is not picked up here until the render
// ends.
HeightfieldDisplacementShader::Links HeightfieldDisplacementShader::CurrentLinks() {
  if (rendering_) return render_;
  const std::lock_guard<std::mutex> lock(linkMutex_);
  ResolveLinksLocked();
  return resolved_;
}

void* HeightfieldDisplacementShader::RequestMember(const char* key) {
  if (!key) return nullptr;
  const nxString name(key);
  // The handler is cast to its base class before it becomes a void pointer, since the receiver
  // must cast back to exactly the type that went in. Unknown keys give null.
  if (name == nxString("preview_handler"))
    return static_cast<nxPreviewHandler*>(previewHandler_.get());
  if (name == nxString("heightfield")) return static_cast<nxBase*>(resolved_.field);
  return nullptr;
}

void HeightfieldDisplacementShader::OpenView() {
  if (auto* project = dynamic_cast<apProject*>(Root())) project->OpenHfView(this);
}

// ---- placement

int HeightfieldDisplacementShader::Setup(nxShadingInterface& si, double& hx, double& hy,
                                         double& weight) {
  return SetupWith(CurrentLinks(), si, hx, hy, weight);
}

// Returns 0 when a required heightfield or shader is missing or a heightfield cannot be evaluated,
// and 1 otherwise. A return of 1 with weight 0 means that the point is unaffected, so callers
// check the result first and the weight second. On success with a nonzero weight, hx and hy are
// positions in samples, before any flip.
int HeightfieldDisplacementShader::SetupWith(const Links& links, nxShadingInterface& si, double& hx,
                                             double& hy, double& weight) const {
  weight = 0.0;
  // Surfaces facing down are neither displaced nor coloured.
  if (si.Ng().y < 0.0) return 1;
  nxHeightfield* field = links.field;
  if (!field) return 0;
  nxHeightfield* mask = blendByHeightfield ? links.mask : nullptr;
  // A mask that is switched on but not linked is a failure, not an absent mask.
  if (blendByHeightfield && !mask) return 0;
  if (!field->HfOperateTS()) return 0;
  if (mask && !mask->HfOperateTS()) return 0;
  if (blendByShader && !links.maskShader) return 0;

  const double xs = field->HfXScale();
  const double ys = field->HfYScale();
  const double sx = field->HfXSize();
  const double sy = field->HfYSize();
  // Leaves before the divisions by size below.
  if (sx == 0.0 || sy == 0.0) return 1;

  const nxVector& P = si.P();
  double ux = P.x, uz = P.z;
  // Centred placement moves the origin to the lower left corner. With 100 samples at scale 2 and
  // position 0, the world point 0 gives ux = 100 and hx = 50, the middle. With both switches off,
  // world coordinates are used as they are and position has no effect.
  if (positionCenter) {
    ux = P.x + sx * xs * 0.5 - position.x;
    uz = P.z + sy * ys * 0.5 - position.y;
  } else if (positionLowerLeft) {
    ux = P.x - position.x;
    uz = P.z - position.y;
  }
  if (xs == 0.0 || ys == 0.0) return 1;
  hx = ux / xs;
  hy = uz / ys;
  // The last row and column count as outside.
  if (!(hx >= 0.0 && hy >= 0.0 && hx < sx && hy < sy)) return 1;
  // This also leaves the weight at 0 for Shade, so a multiplier of 0 removes the colour along with
  // the displacement.
  if (heightMultiplier == 0.0) return 1;

  double w = 1.0;
  if (borderBlending > 0.0) {
    // borderBlending is the share of the width and depth over which an edge fades. At 0.1, k is
    // 10, and a point 5 percent in from one edge gets Fade(0.5) = 0.5; the same distance from two
    // edges gives 0.25.
    const double k = 1.0 / borderBlending;
    w = Fade(k * hx / sx);
    w *= Fade(k * hy / sy);
    w *= Fade(k * (1.0 - hx / sx));
    w *= Fade(k * (1.0 - hy / sy));
    if (w == 0.0) return 1;
  }
  if (mask) {
    // The position is carried over as a fraction of the size, so a mask of another resolution
    // still covers the whole heightfield: 50 of 100 samples becomes 25 of 50.
    const double z =
        mask->HfZLookupSmooth(hx / sx * mask->HfXSize(), hy / sy * mask->HfYSize(), nullptr);
    w *= mask->Hf01FromZ(z);
    if (w == 0.0) return 1;
  }
  if (blendByShader) {
    // A fitted shader sees the heightfield as a square from 0 to 1, so its middle is asked for at
    // (0.5, 0, 0.5).
    const nxVector fit(hx / sx, 0.0, hy / sy);
    const nxFCol c = fitBlendShaderToThis
                         ? si.RenderState()->CallShaderCd(links.maskShader, true, &fit, nullptr)
                         : links.maskShader->FColValue(si);
    float L = 0.2125f * c.r + 0.7152f * c.g + 0.0724f * c.b;
    if (invertBlendShader) L = 1.0f - L;
    w *= static_cast<double>(L);
  }
  weight = w;
  return 1;
}

// ---- fractal detail

void HeightfieldDisplacementShader::OctaveSum(double x0, double y0, double& ox, double& oy) const {
  const double r = fractalRoughness;
  const double v = fractalVariation;
  // The factor between octaves: roughness 1 gives 0.5 and roughness 2 about 0.707, which keeps
  // more fine detail. At a roughness near or below 0 it is 0, and only octave 0 is left because
  // pow(0, 0) is 1.
  const double g = r > 1e-12 ? std::pow(2.0, -1.0 / r) : 0.0;
  const double amp0 = std::fabs(v) * 2.0 * 1e-12 == 0.0 ? 2e-12 : v;
  double x = x0, y = y0;
  double f = 32768.0;
  // Runs from the finest octave, frequency 32768, to the coarsest, frequency 1. Every octave
  // samples at the point already moved by the finer ones, so another order would give another
  // pattern.
  for (int i = 15; i >= 0; --i) {
    const double A = amp0 * std::pow(g, i);
    if (std::fabs(A) > 1e-12) {
      const nxVector o1 = nxNoff3(i);
      // The shifted index gives the y noise its own offset, so that both axes do not move alike.
      const nxVector o2 = nxNoff3(i + 5);
      const double p1[3] = {x * f + o1.x, y * f + o1.y, o1.z};
      const double p2[3] = {x * f + o2.x, y * f + o2.y, o2.z};
      // Both noises are taken at the point before this octave moves it.
      const double n1 = nxLerpNoise3(p1);
      const double n2 = nxLerpNoise3(p2);
      x += n1 * A;
      y += n2 * A;
    }
    // Stands outside the amplitude check, since the frequency must halve for skipped octaves too.
    f *= 0.5;
  }
  // Hands back only the displacement; the caller scales it and adds it to its own point.
  ox = x - x0;
  oy = y - y0;
}

void HeightfieldDisplacementShader::AddFractalDetail(double& x, double& y) {
  FractalDetailOn(CurrentLinks().field, x, y);
}

void HeightfieldDisplacementShader::FractalDetailOn(const nxHeightfield* field, double& x,
                                                    double& y) const {
  const double a = fractalAmount;
  const double s = fractalScaleAdjust;
  const double v = fractalVariation;
  const double phi = fractalFlowFactor;
  // Without variation there is nothing to scale the warp by: no warp.
  if (v == 0.0) return;
  // The octave amplitudes grow with the variation, and this division takes that back out of the
  // final size. What remains of the variation is how strongly octaves shift one another's sample
  // points.
  const double gain = a * (1.0 / v);
  double ox = 0.0, oy = 0.0;
  // A flow factor at or below -1 would squeeze by a negative or infinite factor: plain warp.
  // Without a heightfield there is no slope to follow either.
  if (phi == 0.0 || phi <= -1.0 || !field) {
    // The noise is sampled in units of the scale and its result is multiplied back, so s must not
    // be 0; Displace checks that before it calls.
    OctaveSum(x / s, y / s, ox, oy);
    x += ox * gain * s;
    y += oy * gain * s;
    return;
  }
  const nxHeightfield& hf = *field;
  const double h0 = hf.HfZLookupSmooth(x, y, nullptr) * heightMultiplier;
  const double h1 = hf.HfZLookupSmooth(x + s, y, nullptr) * heightMultiplier;
  const double h2 = hf.HfZLookupSmooth(x, y + s, nullptr) * heightMultiplier;
  // Slopes come from forward differences over one scale step, so bumps much smaller than s hardly
  // steer the direction.
  const double gx = (h1 - h0) * (1.0 / s);
  const double gy = (h2 - h0) * (1.0 / s);
  const double len = std::sqrt(gx * gx + gy * gy);
  double sector = 0.0, frac = 0.0;
  if (len != 0.0) {
    // The clamp keeps rounding from pushing the ratio past 1, where asin gives NaN. With the
    // correction for gy > 0, alpha is the angle whose sine and cosine point downhill. On flat
    // ground sector and frac stay 0.
    double alpha = std::asin(std::max(-1.0, std::min(1.0, -gx / len)));
    if (gy > 0.0) alpha = kPi - alpha;
    // Angles are cut into steps of 1 / (2 pi), about 0.159 radians. An alpha of 1.0 gives B =
    // 6.283, so sector 6 and frac 0.283, between the directions 0.955 and 1.114.
    const double B = alpha < 0.0 ? kTwoPi * (alpha + kTwoPi) : kTwoPi * alpha;
    sector = std::floor(B);
    frac = B - sector;
  }
  const double theta0 = sector * kInverseTwoPi;
  const double theta1 = (sector + 1.0) * kInverseTwoPi;
  // Squeezing the sample point by 1 / (1 + phi) along the slope stretches the noise that way. With
  // phi = 1, K is 0.5, features become twice as long downhill, and m scales the warp by 1.414.
  const double K = 1.0 - 1.0 / (1.0 + phi);
  const double m = std::sqrt(1.0 + phi);
  // The starting point is kept because x and y change after the first sum, while the second must
  // sample from the same place.
  const double x0 = x, y0 = y;
  const auto squeezed = [&](double theta, double& px, double& py) {
    const double dx = std::sin(theta), dy = std::cos(theta);
    const double along = x0 * dx + y0 * dy;
    px = x0 - K * along * dx;
    py = y0 - K * along * dy;
  };
  double px, py;
  squeezed(theta0, px, py);
  OctaveSum(px / s, py / s, ox, oy);
  // The sums for the two neighbouring directions are weighted by 1 - frac and frac, so the warp
  // does not jump where the slope turns into the next sector.
  x += ox * gain * ((1.0 - frac) * m * s);
  y += oy * gain * ((1.0 - frac) * m * s);
  squeezed(theta1, px, py);
  OctaveSum(px / s, py / s, ox, oy);
  x += ox * gain * (s * (m * frac));
  y += oy * gain * (s * (m * frac));
}

// ---- shading

bool HeightfieldDisplacementShader::Displace(nxShadingInterface& si) {
  // The input shader runs first, and its result stands when this shader is disabled or has no
  // weight here.
  if (nxShader* input = InputShader()) input->Displace(si);
  if (!IsEnabled()) return true;
  double hx = 0.0, hy = 0.0, w = 0.0;
  const Links links = CurrentLinks();
  if (!SetupWith(links, si, hx, hy, w)) return false;
  if (w == 0.0) return true;
  const nxHeightfield& hf = *links.field;
  // The flip comes after SetupWith, so border fade and masks follow the unflipped position. With
  // 100 samples, 10 becomes 90.
  if (flipX) hx = hf.HfXSize() - hx;
  if (flipY) hy = hf.HfYSize() - hy;
  // The warp moves only the place where the height is read; the weight keeps its value.
  double qx = hx, qy = hy;
  if (addFractalDetail && fractalAmount != 0.0 && fractalScaleAdjust != 0.0)
    FractalDetailOn(links.field, qx, qy);
  const double z = hf.HfZLookupSmooth(qx, qy, nullptr) * heightMultiplier;
  const double d = hf.HfZScale() * z;
  nxVector& P = si.P();
  // Flattening fades out the old height by the weight. With P.y = 10, d = 4 and w = 0.5 the result
  // is 5 + 2 = 7, and without flattening 10 + 2 = 12.
  if (flattenSurfaceFirst) P.y = (1.0 - w) * P.y;
  P.y += d * w;
  return true;
}

bool HeightfieldDisplacementShader::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled()) return true;
  double hx = 0.0, hy = 0.0, w = 0.0;
  const Links links = CurrentLinks();
  if (!SetupWith(links, si, hx, hy, w)) return false;
  if (w == 0.0) return true;
  const nxHeightfield& hf = *links.field;
  nxFCol col = diffuseColor.ToRender();
  if (shadeByHeight) {
    const float range = hf.HfMaxZ() - hf.HfMinZ();
    // A flat heightfield keeps the plain diffuse colour. Otherwise the colour is scaled from 0 at
    // the lowest sample to 1 at the highest: with a range of 10 to 30, height 15 gives 0.25.
    if (range > 0.0f) {
      const float divisor = std::fabs(range) > 1e-6f ? range : 1e-6f;
      const float t =
          (static_cast<float>(hf.HfZLookupSmooth(hx, hy, nullptr)) - hf.HfMinZ()) / divisor;
      col *= t;
    }
  }
  const float wf = static_cast<float>(w);
  nxFCol& cutil = si.Cutil();
  cutil = cutil + (col - cutil) * wf;
  if (si.doCo()) {
    // The two weights add up to 1, so a w of 0.3 keeps 0.7 of the earlier shading.
    const nxFCol wOld(1.0f - wf, 1.0f - wf, 1.0f - wf);
    const nxFCol wNew(wf, wf, wf);
    if (shadeByLight)
      si.BlendShadingToLambert(wOld, wNew, col);
    else
      si.BlendShadingToConstant(wOld, wNew, col);
  }
  return true;
}

// ---- preview

bool HeightfieldDisplacementShader::PreviewHeightfields() {
  ResolveLinks();
  if (!resolved_.field || !resolved_.field->HfOperateTS()) return false;
  // The box does not use the mask, but with the mask switched on SetupWith fails without it, so
  // there is no preview either.
  if (blendByHeightfield && (!resolved_.mask || !resolved_.mask->HfOperateTS())) return false;
  return true;
}

nxBoundingBox HeightfieldDisplacementShader::PreviewBoundingBox() {
  if (!PreviewHeightfields()) return nxBoundingBox();
  // The field is known to be set only because PreviewHeightfields has just succeeded.
  const nxHeightfield& hf = *resolved_.field;
  const double X = hf.HfScaledXSize();
  const double Z = hf.HfScaledYSize();
  double x0 = 0.0, z0 = 0.0;
  // The reverse of the placement in SetupWith: a scaled width of 200 centred at 50 runs from -50
  // to 150.
  if (positionCenter) {
    x0 = position.x - X / 2.0;
    z0 = position.y - Z / 2.0;
  } else if (positionLowerLeft) {
    x0 = position.x;
    z0 = position.y;
  }
  return nxBoundingBox(nxVector(x0, hf.HfMinHeight(), z0),
                       nxVector(x0 + X, hf.HfMaxHeight(), z0 + Z));
}

nxVector HeightfieldDisplacementShader::PreviewHandlePosition() {
  if (!PreviewHeightfields()) return nxVector();
  return PreviewBoundingBox().Centre();
}

void HeightfieldDisplacementShader::MoveHandlePosition(const nxVector& offset, nxBase* who) {
  // The position has two components, and its y takes the offset along world z. Vertical movement
  // of the handle is ignored.
  SetParam("position", nx2Vector(position.x + offset.x, position.y + offset.z), who, true);
}

nxBase* HeightfieldDisplacementShader_create() {
  return CreateNode<HeightfieldDisplacementShader>();
}
void HeightfieldDisplacementShader_destroy(nxBase* node) { DestroyNode(node); }
