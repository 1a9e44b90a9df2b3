// The heightfield shader's parameters, placement, displacement, colour and preview.
#include "plugins/corenodes/terrain/heightfield_shader.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lvlib/app/project.h"
#include "lvlib/mainwindow/dialogs.h"
#include "nxlib/foundation/noise.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/heightfield.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/planet/planet_lookup.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/terrain/mask_by_shader.h"

namespace {

constexpr double kDegToRad = 0.017453292519943278;
constexpr double kRadToDeg = 57.29577951308238;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// A divisor of magnitude at most 1e-12 becomes 1e-12 with its sign (zero counts as positive).
double Guarded(double d) {
  // A NaN fails this test and then the sign test, so it comes back as 1e-12 too.
  if (std::fabs(d) > 1e-12) return d;
  return d < 0.0 ? -1e-12 : 1e-12;
}

// 0 below 0, 1 above 1, the smooth step between.
double SmoothStep(double t) {
  // The polynomial is level at both ends, so a fade built on it meets its surroundings without a
  // crease; t = 0.25 gives 0.0625 * 2.5 = 0.15625. SmoothStep(t) + SmoothStep(1 - t) is 1, which
  // the stitchable border relies on.
  if (t < 0.0) return 0.0;
  if (t > 1.0) return 1.0;
  return t * t * (3.0 - 2.0 * t);
}

// Each item's value is its position in the list, and those values are what Setup, Lookup and
// DisplaceHeightfield compare against. Reordering a menu therefore changes what a stored parameter
// means.
void SetMenu(nxIntHint& menu, std::initializer_list<const char*> items) {
  int i = 0;
  for (const char* text : items) {
    menu.SetMenuItemTextAndValue(i, text, i);
    ++i;
  }
}

}  // namespace

// ---- buttons and preview handler

void HeightfieldShader_ViewButton::OnClick() {
  // The pointer is null until the shader's constructor sets it.
  if (shader) shader->OpenView();
}

// The preview handler keeps no state of its own; its calls go straight to the shader, so what it
// reports follows the current parameters.
bool HeightfieldShader_PreviewHandler::IsPreviewEnabled() {
  return shader_->showBBoxInPreview != 0 && shader_->IsEnabled();
}
nxBoundingBox HeightfieldShader_PreviewHandler::BoundingBoxL() {
  return shader_->PreviewBoundingBoxLocal();
}
nxVector HeightfieldShader_PreviewHandler::HandlePositionL() {
  return shader_->PreviewHandlePositionLocal();
}
void HeightfieldShader_PreviewHandler::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  shader_->MoveHandlePosition(delta, changer);
}
void HeightfieldShader_PreviewHandler::MoveHandleRotationT(const nxVector& delta, nxBase* changer) {
  shader_->MoveHandleRotation(delta, changer);
}
nxTransform<double> HeightfieldShader_PreviewHandler::Transform() {
  return shader_->PreviewTransform();
}

// ---- construction and node operations

HeightfieldShader::HeightfieldShader() {
  // The hints and menus are members because the Param calls below take their addresses.
  hintMax2_.SetParam("max_value", 2.0, nxWhoSystem, true);
  hintMax360_.SetParam("max_value", 360.0, nxWhoSystem, true);
  hintMax4_.SetParam("max_value", 4.0, nxWhoSystem, true);
  SetMenu(locateInMenu_,
          {"Texture space (warpable and transformable)", "Undisplaced space", "World space"});
  SetMenu(directionMenu_, {"Vertical (normal in geometry)", "Normal", "Y axis"});
  SetMenu(flattenMenu_,
          {"to Undisplaced Surface", "to Computed Terrain (pos. in texture)", "to Y = 0"});
  SetMenu(interpolationMenu_, {"Stepped", "Linear", "Cubic", "Catmull-Rom *", "Over Smooth"});
  blendingShader.SetNodeType(kNxNodeTypeShader);
  viewButton_.shader = this;

  Param(showBBoxInPreview, "show_b-box_in_preview", 1);
  Gui(static_cast<nxGuiHint>(7));
  Gui(static_cast<nxGuiHint>(27));
  Param(heightfield, "heightfield", nxString());
  Gui(static_cast<nxGuiHint>(28));
  Gui(static_cast<nxGuiHint>(10));
  Gui(static_cast<nxGuiHint>(12));
  PushButton(viewButton_, "view_button");
  Gui(static_cast<nxGuiHint>(8));

  GuiTab("Location", "location_tab");
  Param(flipX, "flip_x", 0);
  Gui(static_cast<nxGuiHint>(0), 4);
  Gui(static_cast<nxGuiHint>(4));
  Param(flipY, "flip_y", 0);
  Gui(static_cast<nxGuiHint>(1), 4);
  Gui(static_cast<nxGuiHint>(23));
  Param(positionCentre, "position_centre", 1);
  // NumParams() - 1 is the index of the parameter declared just before, so this line must directly
  // follow its Param call. PreviewTransform uses the stored indices to enable or grey out the flat
  // placement controls.
  positionCentreIndex_ = NumParams() - 1;
  Gui(static_cast<nxGuiHint>(0), 4);
  Gui(static_cast<nxGuiHint>(4));
  Param(positionLowerLeft, "position_lower_left", 0);
  positionLowerLeftIndex_ = NumParams() - 1;
  Gui(static_cast<nxGuiHint>(0), 4);
  Gui(static_cast<nxGuiHint>(4));
  Param(positionUpperLeft, "position_upper_left", 0);
  positionUpperLeftIndex_ = NumParams() - 1;
  Gui(static_cast<nxGuiHint>(1), 8);
  Gui(static_cast<nxGuiHint>(24));
  Gui(static_cast<nxGuiHint>(27));
  Param(position, "position", nx2Vector(0, 0));
  Param(rotation, "rotation", 0.0, &hintMax360_);
  rotationIndex_ = NumParams() - 1;
  Param(locateIn, "locate_in", 2, &locateInMenu_);
  Param(borderBlending, "border_blending", 0.1);
  Gui(static_cast<nxGuiHint>(28));
  Param(stitchableBorder, "stitchable_border", 0);
  Gui(static_cast<nxGuiHint>(16));

  GuiTab("Colour", "colour_tab");
  Param(applyColourAndShade, "apply_colour_and_shade", 0);
  Gui(static_cast<nxGuiHint>(0));
  Gui(static_cast<nxGuiHint>(27));
  Param(diffuseColour, "diffuse_colour", nxManRgb(1.0f, 1.0f, 1.0f, 100));
  Gui(static_cast<nxGuiHint>(14));
  Param(ambientLightColour, "ambient_light_colour", nxManRgb(0.0f, 0.0f, 0.0f, 100));
  Gui(static_cast<nxGuiHint>(15));
  Param(shadeByLight, "shade_by_light", 1);
  Gui(static_cast<nxGuiHint>(0), 4);
  Gui(static_cast<nxGuiHint>(4));
  Param(shadeByHeight, "shade_by_height", 0);
  Gui(static_cast<nxGuiHint>(1), 4);
  Gui(static_cast<nxGuiHint>(28));
  Gui(static_cast<nxGuiHint>(1));
  Gui(static_cast<nxGuiHint>(16));

  GuiTab("Displacement", "displacement_tab");
  Gui(static_cast<nxGuiHint>(27));
  Param(displacementDirection, "displacement_direction", 2, &directionMenu_);
  Param(heightMultiplier, "height_multiplier", 1.0);
  Gui(static_cast<nxGuiHint>(7));
  Param(flattenSurfaceFirst, "flatten_surface_first", 1);
  Gui(static_cast<nxGuiHint>(13));
  Gui(static_cast<nxGuiHint>(4));
  Param(flattenSurfaceTo, "flatten_surface_to", 2, &flattenMenu_);
  Gui(static_cast<nxGuiHint>(6));
  Param(interpolationMethod, "interpolation_method", 3, &interpolationMenu_);
  Gui(static_cast<nxGuiHint>(28));
  Gui(static_cast<nxGuiHint>(16));

  GuiTab("Fractal Detail", "fractal_tab");
  Param(addFractalDetail, "add_fractal_detail", 1);
  Gui(static_cast<nxGuiHint>(0));
  Gui(static_cast<nxGuiHint>(27));
  Param(fractalAmount, "fractal_amount", 0.5, &hintMax2_);
  Param(fractalScaleAdjust, "fractal_scale_adjust", 4.0, &hintMax4_);
  Param(fractalVariation, "fractal_variation", 1.5, &hintMax2_);
  Param(fractalRoughness, "fractal_roughness", 1.0);
  Param(fractalFlowFactor, "fractal_flow_factor", 0.0, &hintMax2_);
  Gui(static_cast<nxGuiHint>(28));
  Gui(static_cast<nxGuiHint>(1));
  Gui(static_cast<nxGuiHint>(16));
  Param(blendByHeightfield, "blend_by_heightfield", 0);
  SetParamDisplayName(NumParams() - 1, "Mask by heightfield");
  Gui(static_cast<nxGuiHint>(4));
  Gui(static_cast<nxGuiHint>(13));
  Param(blendingHeightfield, "blending_heightfield", nxString());
  SetParamDisplayName(NumParams() - 1, "Mask heightfield");
  AddGuiAction(std::vector<nxString>{"blend_by_heightfield"},
               std::vector<nxString>{"blending_heightfield"}, kNxGuiActionBoolActivateDeactivate);
  // The blend shader has its own switch, separate from the mask heightfield above; when both are
  // on, Setup multiplies their weights together.
  nxDeclareBlendShaderParamsWithFitToThis(this, blendByShader, blendingShader, fitBlendShaderToThis,
                                          1, invertBlendShader);
  DeclareTrue("is_heightfield_related");

  previewHandler_ = std::make_unique<HeightfieldShader_PreviewHandler>(this);
  const std::vector<nxString> anchors{"position_centre", "position_lower_left",
                                      "position_upper_left"};
  // The three anchors form one radio group. Setup and PreviewBoundingBoxLocal still test centre
  // before upper left, so centre wins if several are set by other means.
  AddGuiAction(anchors, anchors, kNxGuiActionRadioGroup);
}

HeightfieldShader::~HeightfieldShader() = default;

bool HeightfieldShader::OnFirstCreate() {
  // These four values differ from the defaults declared in the constructor: texture space instead
  // of world space, a stitchable border, displacement along the geometric normal instead of Y, and
  // flattening to the undisplaced surface instead of Y = 0. Changing a default in one place does
  // not change the other.
  SetParam("locate_in", 0, this, true);
  SetParam("stitchable_border", static_cast<unsigned char>(1), this, true);
  SetParam("displacement_direction", 0, this, true);
  SetParam("flatten_surface_to", 0, this, true);
  return true;
}

bool HeightfieldShader::OnUserCreate() {
  // A shader that already has a link keeps it, and without a parent there is nowhere to put a
  // loader node.
  if (heightfield.LinkString().Length() != 0 || !Parent()) return true;
  nxBase* load = Parent()->CreateChild("heightfield_load");
  if (!load) return true;
  load->SetBundledWith(this);
  // The link is made by name before the file dialog opens, so cancelling the dialog still leaves a
  // linked loader, only without a filename set here.
  SetParam("heightfield", load->Name(), this);
  std::vector<apFileFilterItem> filters(5);
  filters[0].SetDescription("Lumivale Heightfield Files");
  filters[0].AddExtension("lvt");
  filters[1].SetDescription("Windows or OS/2 Bitmap");
  filters[1].AddExtension("bmp");
  filters[2].SetDescription("TIFF or GeoTIFF");
  filters[2].AddExtension("tif");
  filters[2].AddExtension("tiff");
  filters[3].SetDescription("Truevision Targa");
  filters[3].AddExtension("tga");
  filters[3].AddExtension("targa");
  filters[4].MakeGeneric(0);
  const nxString chosen = apGetOpenFilename(nullptr, nxString(), filters, nullptr);
  if (chosen.Length() > 0) load->SetParam("filename", chosen, this);
  return true;
}

void HeightfieldShader::OnParamChanged(int index, nxBase* changer) {
  nxShader::OnParamChanged(index, changer);
  // Only edits by the user go further. The SetParam below passes nxWhoSystem, so a notification
  // from it stops here and does not loop.
  if (changer != nxWhoUser && changer != nxWhoUserIndirect) return;
  const nxString name = ParamName(index);
  if (name == nxString("blending_heightfield")) {
    // The mask switch follows the link: filling in a mask name turns masking on and clearing it
    // turns masking off. It is written only when it differs.
    const unsigned char on = blendingHeightfield.LinkString().Length() == 0 ? 0 : 1;
    if (on != blendByHeightfield) SetParam("blend_by_heightfield", on, nxWhoSystem, true);
  }
  nxFollowBlendShaderLink(this, index, changer, blendingShader, blendByShader);
}

nxPreviewHandler* HeightfieldShader::PreviewHandler() { return previewHandler_.get(); }

void* HeightfieldShader::RequestMember(const char* name) {
  if (!name) return nullptr;
  const nxString key(name);
  // The result travels as void*, so the handler is first converted to nxPreviewHandler*; a caller
  // must cast back to exactly that type.
  if (key == nxString("preview_handler"))
    return static_cast<nxPreviewHandler*>(previewHandler_.get());
  if (key == nxString("heightfield")) {
    nxBase* node = heightfield.LinkedNode(true);
    // With masking on, a missing mask hides the main heightfield as well, matching the condition
    // in OpenView and Setup.
    if (blendByHeightfield && !blendingHeightfield.LinkedNode(true)) return nullptr;
    return node;
  }
  return nullptr;
}

bool HeightfieldShader::HasShade() {
  // Light and height shading count only while colour is applied; with colour off the answer is
  // false whatever the two switches hold.
  return applyColourAndShade != 0 && (shadeByLight != 0 || shadeByHeight != 0);
}

void HeightfieldShader::OpenView() {
  nxBase* node = heightfield.LinkedNode(true);
  const bool maskMissing = blendByHeightfield && !blendingHeightfield.LinkedNode(true);
  if (!node || maskMissing) {
    nxWarning("No heightfield data!");
    return;
  }
  if (auto* project = dynamic_cast<apProject*>(Root())) project->OpenHfView(node);
}

// ---- the planet

HeightfieldShader::Planet HeightfieldShader::FindPlanet() const { return ::FindPlanet(this); }

bool HeightfieldShader::StartRender(nxRenderingInterface&) {
  // The planet is stored before the flag is raised, because CurrentPlanet trusts the stored value
  // as soon as the flag is true. This also saves a search for every shading point.
  renderPlanet_ = FindPlanet();
  renderPlanetValid_ = true;
  return true;
}

bool HeightfieldShader::FinishRender(nxRenderingInterface&) {
  // Once the flag is down, CurrentPlanet searches afresh, so a planet edited between renders is
  // not answered from the old copy.
  renderPlanetValid_ = false;
  return true;
}

// ---- placement

nxHeightfield* HeightfieldShader::LinkedHeightfield() const {
  return nxHeightfield::FromNode(heightfield.LinkedNode(true));
}

nxHeightfield* HeightfieldShader::LinkedMaskHeightfield() const {
  return nxHeightfield::FromNode(blendingHeightfield.LinkedNode(true));
}

int HeightfieldShader::Setup(nxShadingInterface& si, nxHeightfield*& hf, double& x, double& y,
                             double& weight) const {
  // Both outputs are reset first so that each early return leaves weight 0. x and y are not set on
  // every path, so callers must check the return value and then the weight before using them.
  hf = nullptr;
  weight = 0.0;
  nxHeightfield* field = LinkedHeightfield();
  if (!field) return 0;
  nxHeightfield* mask = nullptr;
  if (blendByHeightfield) {
    mask = LinkedMaskHeightfield();
    if (!mask) return 0;
  }
  // Both fields must pass this before their sizes or heights are read; hf is handed out only
  // afterwards.
  if (!field->HfOperateTS()) return 0;
  if (mask && !mask->HfOperateTS()) return 0;
  hf = field;

  nxLatLongCorners corners;
  const bool geo = field->HfLatLongCorners(&corners);
  // A flat heightfield leaves downward-facing surface alone. A geo-referenced one is exempt, since
  // on the far side of a planet the outward normal points down.
  if (!geo && si.Ng().y < 0.0) return 1;

  if (blendByShader && !blendingShader.LinkedNode(true)) return 0;

  const double xscale = field->HfXScale();
  const double yscale = field->HfYScale();
  const double X = field->HfXSize();
  const double Y = field->HfYSize();
  // X and Y are divisors further down, so an empty field ends here as a point left alone, not as a
  // failure.
  if (X == 0.0 || Y == 0.0) return 1;

  // Any value other than 0 or 1 means the current position P, which already includes displacement
  // done by the input shader.
  const nxVector P = locateIn == 0 ? si.Pt() : (locateIn == 1 ? si.Pg() : si.P());
  if (geo) {
    const Planet planet = CurrentPlanet();
    // Without a planet there is no latitude or longitude for the point: it stays as it is.
    if (!planet.found) return 1;
    // The point is taken relative to the planet's centre, with the position parameter sliding the
    // field over the world. The second component of position is a Z offset throughout this class.
    const double rx = P.x - position.x - planet.centre.x;
    const double ry = P.y - planet.centre.y;
    const double rz = P.z - position.y - planet.centre.z;
    // Two turns bring the point into a frame with the north pole on +Y: about X by 90 minus the
    // apex latitude, then about Y by minus the apex longitude. With the apex at latitude 0,
    // longitude 0, the top point (0, 1, 0) becomes (0, 0, -1), which reads below as latitude 0,
    // longitude 0.
    const double a = (90.0 - planet.latLongAtApex.x) * kDegToRad;
    const double y1 = rz * std::sin(a) + ry * std::cos(a);
    const double z1 = rz * std::cos(a) - ry * std::sin(a);
    const double b = -planet.latLongAtApex.y * kDegToRad;
    const double x2 = z1 * std::sin(b) + rx * std::cos(b);
    const double z2 = z1 * std::cos(b) - rx * std::sin(b);
    const double L = std::sqrt(x2 * x2 + y1 * y1 + z2 * z2);
    const double k = L <= 1e-12 ? 1e12 : 1.0 / L;
    const double ux = x2 * k, uy = y1 * k, uz = z2 * k;
    const double h = std::min(1.0, std::sqrt(ux * ux + uz * uz));
    const double sign = uy < 0.0 ? -1.0 : 1.0;
    const double ay = std::fabs(uy);
    // For a unit vector acos(h) and asin(uy) give the same latitude, but asin loses precision near
    // the poles and acos near the equator. Weighting them by |uy| favours the accurate one: uy =
    // 0.5 gives 30 degrees from both, while uy near 1 relies on acos.
    const double latitude =
        (sign * ay * std::acos(h) + (1.0 - ay) * std::asin(std::max(-1.0, std::min(1.0, uy)))) *
        kRadToDeg;
    const double kh = h <= 1e-12 ? 1e12 : 1.0 / h;
    const double s = std::max(-1.0, std::min(1.0, ux * kh));
    const double c = uz * kh;
    const double as = std::asin(s) * kRadToDeg;
    double longitude;
    // asin covers only -90 to 90 degrees, so the far half is mirrored: s = 0.5 with c > 0 gives
    // 180 - 30 = 150, and s = -0.5 gives -180 + 30 = -150.
    if (c <= 0.0)
      longitude = as;
    else if (s > 0.0)
      longitude = 180.0 - as;
    else
      longitude = -180.0 - as;
    // Degrees map linearly to samples, from 0 at the south-west corner to X at the south-east and
    // Y at the north-west. With X = 1000 and longitudes 10 to 20, a point at 12.5 lands on x =
    // 250. The north-east corner plays no part.
    x = (longitude - corners.swLong) / Guarded(corners.seLong - corners.swLong) * X;
    y = (latitude - corners.swLat) / Guarded(corners.nwLat - corners.swLat) * Y;
  } else {
    double px = P.x, pz = P.z;
    // With no anchor chosen, position and rotation are ignored and world X and Z are used
    // directly.
    if (positionCentre || positionLowerLeft || positionUpperLeft) {
      const double dx = P.x - position.x;
      const double dz = P.z - position.y;
      // The negative angle undoes the rotation that PreviewTransform applies, so the render and
      // the preview box agree. The anchor offset is added after the turn because it is measured
      // along the field's own axes; lower left needs none.
      const double theta = -rotation * kDegToRad;
      px = dx * std::cos(theta) + dz * std::sin(theta);
      pz = dz * std::cos(theta) - dx * std::sin(theta);
      if (positionCentre) {
        px += X * xscale / 2.0;
        pz += Y * yscale / 2.0;
      } else if (positionUpperLeft) {
        pz += Y * yscale;
      }
    }
    if (xscale == 0.0 || yscale == 0.0) return 1;
    x = px / xscale;
    y = pz / yscale;
  }

  // Stitching moves the fade half a border outwards. With border 0.1 and X = 1000, the weight
  // normally rises from 0 at x = 0 to 1 at x = 100; stitched, it rises from x = -50 to x = 50 and
  // is 0.5 on the edge. Two fields that abut with equal borders then have weights that add up to
  // 1.
  const double g = stitchableBorder ? 0.5 : 0.0;
  const double f = std::max(0.0, borderBlending);
  // The test is written as a negation so that NaN coordinates also count as outside.
  if (!(x >= -f * X * g && x < X + f * X * g && y >= -f * Y * g && y < Y + f * Y * g)) return 1;
  // Shade goes through Setup too, so a zero multiplier stops flattening and colouring as well as
  // displacement.
  if (heightMultiplier == 0.0) return 1;

  double w = 1.0;
  if (borderBlending > 0.0) {
    const double k = 1.0 / borderBlending;
    // One factor for each side, multiplied so that corners fade along both axes. With border 0.1,
    // k is 10, and a point at x / X = 0.05 gets 0.5 from the left side when not stitched.
    w = SmoothStep(k * x / X + g) * SmoothStep(k * y / Y + g) * SmoothStep(k * (1.0 - x / X) + g) *
        SmoothStep(k * (1.0 - y / Y) + g);
    if (w == 0.0) return 1;
  }
  if (mask) {
    // The position is passed on as a fraction of the field, so the mask stretches over the same
    // area whatever its own resolution.
    const double m =
        mask->HfZLookupSmooth(x / X * mask->HfXSize(), y / Y * mask->HfYSize(), nullptr);
    w *= mask->Hf01FromZ(m);
    if (w == 0.0) return 1;
  }
  if (blendByShader) {
    // With fitting on, the blend shader receives the place within the field, 0 to 1 across the
    // unfaded area, laid out in X and Z.
    const nxVector fit(x / X, 0.0, y / Y);
    float m = 1.0f;
    if (!nxBlendShaderMask(si, blendingShader, fitBlendShaderToThis ? &fit : nullptr,
                           invertBlendShader, m)) {
      return 0;
    }
    w *= m;
  }
  // The weight is written only here, so a blend shader failure above still leaves it at 0.
  weight = w;
  return 1;
}

// ---- displacement

double HeightfieldShader::Lookup(const nxHeightfield& hf, double x, double y) const {
  // The cases follow the order of interpolationMenu_; the default serves "Stepped" and any value
  // outside the menu.
  switch (interpolationMethod) {
    case 1:
      return hf.HfZLookupLinear(x, y, nullptr);
    case 2:
      return hf.HfZLookupCubic(x, y, nullptr);
    case 3:
      return hf.HfZLookupCatmullRom(x, y, nullptr);
    case 4:
      return hf.HfZLookupSmooth(x, y, nullptr);
    default:
      return hf.HfZLookupNearest(x, y);
  }
}

void HeightfieldShader::AddFractalDetail(const nxHeightfield& hf, double& x, double& y) const {
  const double s = fractalScaleAdjust;
  const double A = fractalAmount;
  // The gain below divides by V. With 0 replaced by 2e-12 the division stays finite, and the k = 0
  // octave still passes the 1e-12 test in the loop.
  const double V = fractalVariation == 0.0 ? 2e-12 : fractalVariation;
  const double R = fractalRoughness;
  const double F = fractalFlowFactor;
  // q is the amplitude ratio between neighbouring octaves: roughness 1 gives 0.5, roughness 2
  // about 0.71. A roughness of zero or less gives q = 0, which leaves only the k = 0 octave
  // because pow(0, 0) is 1.
  const double q = R > 1e-12 ? std::pow(2.0, -1.0 / R) : 0.0;
  // The warp of (u, v), each octave looked up where the coarser ones moved it.
  const auto octaves = [&](double u, double v, double& du, double& dv) {
    const double u0 = u, v0 = v;
    for (int k = 15; k >= 0; --k) {
      const double L = std::ldexp(1.0, k);
      // Frequency doubles with k while amplitude shrinks by q: with V = 1.5 and q = 0.5, k = 0 has
      // 1.5 and k = 1 has 0.75.
      const double a = V * std::pow(q, k);
      if (std::fabs(a) <= 1e-12) continue;
      // Separate offsets read the two shifts from different places in the noise, so the x and y
      // shifts are not the same number.
      const nxVector o1 = nxNoff3(k);
      const nxVector o2 = nxNoff3(k + 5);
      const double p1[3] = {u * L + o1.x, v * L + o1.y, o1.z};
      const double p2[3] = {u * L + o2.x, v * L + o2.y, o2.z};
      const double r1 = nxLerpNoise3(p1);
      const double r2 = nxLerpNoise3(p2);
      // u and v carry the shift into the next lookup, so the octaves bend one another; V sets how
      // strongly.
      u += a * r1;
      v += a * r2;
    }
    du = u - u0;
    dv = v - v0;
  };
  // Dividing by V cancels it from the size of the result, so an octave moves the sample by its
  // noise times A * s * q^k. With A = 0.5 and s = 4 that is 2 samples for k = 0 at noise 1. V
  // affects only the bending between octaves.
  const double gain = A / V * s;
  // Stepped and linear interpolation take this plain route even when a flow factor is set.
  if (F == 0.0 || interpolationMethod <= 1) {
    double du, dv;
    octaves(x / s, y / s, du, dv);
    x += du * gain;
    y += dv * gain;
    return;
  }
  // The slope is a forward difference over s samples. Only its direction is used later, so the
  // size of the multiplier does not matter, but a negative one swaps uphill and downhill.
  const double h0 = hf.HfZLookupSmooth(x, y, nullptr) * heightMultiplier;
  const double hx = hf.HfZLookupSmooth(x + s, y, nullptr) * heightMultiplier;
  const double hy = hf.HfZLookupSmooth(x, y + s, nullptr) * heightMultiplier;
  const double gx = (hx - h0) / s;
  const double gy = (hy - h0) / s;
  const double G = std::sqrt(gx * gx + gy * gy);
  double theta0 = 0.0, theta1 = 1.0 / kTwoPi, t = 0.0;
  if (G != 0.0) {
    // The angle is chosen so that (sin, cos) equals (-gx / G, -gy / G), the downhill direction.
    // asin cannot tell the sign of gy, hence the mirroring, and the last step brings the result
    // into 0 to two pi.
    double theta = std::asin(std::max(-1.0, std::min(1.0, -gx / G)));
    if (gy > 0.0) theta = kPi - theta;
    if (theta < 0.0) theta += kTwoPi;
    // Angles are cut into steps of 1 / kTwoPi radian, and the two neighbouring steps are blended
    // by t. For theta = 1, D is 6.283, so the steps are 0.955 and 1.114 and t is 0.283. On level
    // ground the initial values give the first direction the full share.
    const double D = kTwoPi * theta;
    const double E = std::floor(D);
    t = D - E;
    theta0 = E / kTwoPi;
    theta1 = (E + 1.0) / kTwoPi;
  }
  // Both passes must start from the unmoved point, since x and y accumulate inside the loop.
  const double x0 = x, y0 = y;
  const double flowGain = gain * std::sqrt(1.0 + F);
  const double thetas[2] = {theta0, theta1};
  const double shares[2] = {1.0 - t, t};
  for (int i = 0; i < 2; ++i) {
    // This si is a sine, not the shading interface of the other methods.
    const double si = std::sin(thetas[i]);
    const double co = std::cos(thetas[i]);
    // p removes the fraction F / (1 + F) of the distance along the slope. With F = 1 the noise
    // advances half as fast downhill, so its features are drawn out to twice their length in that
    // direction.
    const double p = (x0 * si + y0 * co) * (1.0 - 1.0 / (1.0 + F));
    double du, dv;
    octaves((x0 - p * si) / s, (y0 - p * co) / s, du, dv);
    x += du * flowGain * shares[i];
    y += dv * flowGain * shares[i];
  }
}

int HeightfieldShader::DisplaceHeightfield(nxShadingInterface& si) const {
  nxHeightfield* hf = nullptr;
  double x = 0.0, y = 0.0, w = 0.0;
  // A failed Setup is passed up and makes Displace return false, while weight 0 is a success that
  // leaves P untouched.
  if (!Setup(si, hf, x, y, w)) return 0;
  if (w == 0.0) return 1;
  const double X = hf->HfXSize();
  const double Y = hf->HfYSize();
  // The flips come after Setup, so the border fade and masks have been evaluated on the unflipped
  // position.
  if (flipX) x = X - x;
  if (flipY) y = Y - y;
  // The scale is a divisor in AddFractalDetail, so zero must not reach it.
  if (addFractalDetail && fractalAmount != 0.0 && fractalScaleAdjust != 0.0)
    AddFractalDetail(*hf, x, y);
  const double v = Lookup(*hf, x, y) * heightMultiplier;
  nxVector direction;
  switch (displacementDirection) {
    case 0:
      direction = si.Ng();
      break;
    case 2:
      direction = nxVector(0.0, 1.0, 0.0);
      break;
    default:
      direction = si.N();
      break;
  }
  // P is a reference, so the writes below move the shading point itself.
  nxVector& P = si.P();
  if (flattenSurfaceFirst) {
    // Flattening uses the same weight as the displacement, so the result is a straight blend from
    // the incoming surface to the flattened, displaced one. With target Y = 0, P.y = 100, w = 0.5
    // and a height of 40 along Y, it gives 50 + 20 = 70, halfway between 100 and 40.
    if (flattenSurfaceTo == 0)
      P = P * (1.0 - w) + si.Pg() * w;
    else if (flattenSurfaceTo == 1)
      P = P * (1.0 - w) + si.Pt() * w;
    else if (flattenSurfaceTo == 2)
      P.y = (1.0 - w) * P.y;
  }
  P = P + direction * (hf->HfZScale() * v * w);
  return 1;
}

bool HeightfieldShader::Displace(nxShadingInterface& si) {
  // The input shader runs first and even when this node is disabled, so disabling it passes the
  // earlier result through.
  if (nxShader* input = InputShader()) input->Displace(si);
  if (!IsEnabled()) return true;
  return DisplaceHeightfield(si) != 0;
}

bool HeightfieldShader::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled() || !applyColourAndShade) return true;
  nxHeightfield* hf = nullptr;
  double x = 0.0, y = 0.0, w = 0.0;
  if (!Setup(si, hf, x, y, w)) return false;
  if (w == 0.0) return true;
  nxFCol c = diffuseColour.ToRender();
  if (shadeByHeight) {
    const double zmin = hf->HfMinZ();
    const double zmax = hf->HfMaxZ();
    // The lowest height turns the colour black and the highest keeps it whole: a height of 150 in
    // a range of 100 to 300 gives 0.25. A level field has no range to divide by and keeps the
    // plain colour.
    if (zmax - zmin > 0.0) {
      const float k = static_cast<float>((hf->HfZLookupSmooth(x, y, nullptr) - zmin) /
                                         std::max(zmax - zmin, 1e-6));
      c = nxFCol(c.r * k, c.g * k, c.b * k);
    }
  }
  const float wf = static_cast<float>(w);
  nxFCol& cutil = si.Cutil();
  // Cutil is blended by weight whether or not lighting is requested; only the shading blend below
  // depends on doCo.
  cutil = nxFCol(cutil.r + (c.r - cutil.r) * wf, cutil.g + (c.g - cutil.g) * wf,
                 cutil.b + (c.b - cutil.b) * wf);
  if (si.doCo()) {
    const nxFCol wOld(1.0f - wf, 1.0f - wf, 1.0f - wf);
    const nxFCol wNew(wf, wf, wf);
    if (shadeByLight)
      si.BlendShadingToLambert(wOld, wNew, c);
    else
      si.BlendShadingToConstant(wOld, wNew, c);
  }
  return true;
}

// ---- preview

nxTransform<double> HeightfieldShader::PreviewTransform() {
  nxHeightfield* hf = LinkedHeightfield();
  if (!hf) return nxTransform<double>();
  const bool geo = hf->HfLatLongCorners(nullptr);
  // Besides returning a transform, this call updates the interface: a geo-referenced field is
  // placed by its corners, so its rotation and anchor controls are disabled.
  for (int index :
       {rotationIndex_, positionCentreIndex_, positionLowerLeftIndex_, positionUpperLeftIndex_}) {
    SetParamGuiEnabled(index, !geo);
  }
  if (geo) return nxTransform<double>();
  // The rotation applies first, about the anchor at the local origin, and the translation then
  // moves the anchor to its position.
  return nxTranslate(nxVector(position.x, 0.0, position.y)) * nxRotateY(rotation * kDegToRad);
}

nxBoundingBox HeightfieldShader::PreviewBoundingBoxLocal() {
  nxHeightfield* hf = LinkedHeightfield();
  if (!hf) return nxBoundingBox(nxVector(0, 0, 0), nxVector(0, 0, 0));
  const double lowY = hf->HfMinHeight() * heightMultiplier;
  const double highY = hf->HfMaxHeight() * heightMultiplier;
  nxLatLongCorners corners;
  if (!hf->HfLatLongCorners(&corners)) {
    const double xs = hf->HfScaledXSize();
    const double ys = hf->HfScaledYSize();
    // The flat box is local, with the anchor at the origin; position and rotation must stay out of
    // it because PreviewTransform adds them.
    double x0 = 0.0, z0 = 0.0;
    if (positionCentre) {
      x0 = -xs / 2.0;
      z0 = -ys / 2.0;
    } else if (positionUpperLeft) {
      z0 = -ys;
    }
    return nxBoundingBox(nxVector(x0, lowY, z0), nxVector(x0 + xs, highY, z0 + ys));
  }
  const Planet planet = FindPlanet();
  // Both arrays list the corners in the same order, so index i picks one corner from each.
  const double lats[4] = {corners.nwLat, corners.neLat, corners.seLat, corners.swLat};
  const double longs[4] = {corners.nwLong, corners.neLong, corners.seLong, corners.swLong};
  nxVector lo, hi;
  for (int i = 0; i < 4; ++i) {
    // Without a planet all four corners stay at this point, and the box shrinks to a vertical line
    // there.
    nxVector p(position.x, 0.0, position.y);
    if (planet.found) {
      const double lat = lats[i] * kDegToRad, lon = longs[i] * kDegToRad;
      const double R = planet.radius;
      // On the sphere, then turned back by the apex: the inverse of Setup's two turns.
      const double x2 = R * std::cos(lat) * std::sin(lon);
      const double y1 = R * std::sin(lat);
      const double z2 = -R * std::cos(lat) * std::cos(lon);
      const double b = -planet.latLongAtApex.y * kDegToRad;
      const double z1 = z2 * std::cos(b) + x2 * std::sin(b);
      const double rx = x2 * std::cos(b) - z2 * std::sin(b);
      const double a = (90.0 - planet.latLongAtApex.x) * kDegToRad;
      const double rz = z1 * std::cos(a) + y1 * std::sin(a);
      const double ry = y1 * std::cos(a) - z1 * std::sin(a);
      p = nxVector(rx + planet.centre.x + position.x, ry + planet.centre.y,
                   rz + planet.centre.z + position.y);
    }
    if (i == 0) {
      // Starting from the first corner keeps the origin out of the box, which would otherwise
      // stretch to it.
      lo = hi = p;
    } else {
      lo = nxVector(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
      hi = nxVector(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
  }
  // Lowered by the least height, or by its size when it is negative: a field below zero
  // reaches that far under its corners, and the box must not sit above that terrain.
  return nxBoundingBox(nxVector(lo.x, lo.y - std::fabs(lowY), lo.z),
                       nxVector(hi.x, hi.y + highY, hi.z));
}

nxVector HeightfieldShader::PreviewHandlePositionLocal() {
  nxHeightfield* hf = LinkedHeightfield();
  // A flat field's handle is the local origin, which PreviewTransform carries to the anchor. A
  // geo-referenced field has an identity transform, so its handle is the centre of the box.
  if (!hf || !hf->HfLatLongCorners(nullptr)) return nxVector(0, 0, 0);
  const nxBoundingBox box = PreviewBoundingBoxLocal();
  return (box.min + box.max) * 0.5;
}

void HeightfieldShader::MoveHandlePosition(const nxVector& delta, nxBase* changer) {
  // The drag's Z component goes into position.y, and its Y component is dropped because the
  // handler offers only X and Z.
  SetParam("position", nx2Vector(position.x + delta.x, position.y + delta.z), changer, true);
}

void HeightfieldShader::MoveHandleRotation(const nxVector& delta, nxBase* changer) {
  // delta.y is added unconverted to rotation, which is held in degrees, and the sum is not wrapped
  // at 360.
  SetParam("rotation", rotation + delta.y, changer, true);
}

nxBase* HeightfieldShader_create() { return CreateNode<HeightfieldShader>(); }
void HeightfieldShader_destroy(nxBase* node) { DestroyNode(node); }
