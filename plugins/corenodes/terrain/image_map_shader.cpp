// The image map shader's interface, parameter reactions, projections, displacement and colour.
#include "plugins/corenodes/terrain/image_map_shader.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lvlib/mainwindow/dialogs.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/image/colour_filter.h"
#include "nxlib/image/colour_management.h"
#include "nxlib/image/image_read.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/report.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/terrain/mask_by_shader.h"

namespace {

// The constants of the projections, as the stored projects were made with.
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;

nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

float SmoothStep(float t) {
  if (t < 0.0f) return 0.0f;
  if (t > 1.0f) return 1.0f;
  return 3.0f * t * t - 2.0f * t * t * t;
}

bool IsBlack(const nxFCol& c) { return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f; }

nxFCol Power(const nxFCol& c, double gamma) {
  const float g = static_cast<float>(gamma);
  return nxFCol(std::pow(c.r, g), std::pow(c.g, g), std::pow(c.b, g));
}

// The reactions in OnParamChanged also run for values the node sets itself. Those pass the node as
// changer, so this is false for them and the follow-up presets are left alone.
bool ByUser(nxBase* changer) { return changer == nxWhoUser || changer == nxWhoUserIndirect; }

// Two switches side by side on one row; oneOf groups them as a choice of one.
struct SwitchDecl {
  // A reference to the node's own member, so Param is handed that member and not a temporary.
  unsigned char& value;
  const char* name;
  unsigned char defaultValue;
};
// Grouping is interface only. The exclusion is kept by OnParamChanged, which clears one switch
// when its partner is turned on, so a new oneOf pair needs its two branches there as well.
void DeclareSwitchRow(nxBase* node, const SwitchDecl& left, const SwitchDecl& right,
                      bool oneOf = false) {
  if (oneOf) node->Gui(G(23));
  node->Param(left.value, left.name, left.defaultValue);
  node->Gui(G(2));
  node->Gui(G(0), 4);
  node->Gui(G(4));
  node->Param(right.value, right.name, right.defaultValue);
  if (oneOf) node->Gui(G(24));
  node->Gui(G(3));
}

}  // namespace

ImageMapShader::ImageMapShader() : ImageMapShader(1) {}

// Only a value of 1 declares the parameters here; with any other value the hints, menu and link
// type are still prepared but SetupUI is not called.
ImageMapShader::ImageMapShader(unsigned char declareInterface) {
  gammaHint_.SetParam("min_value", 1.0, nxWhoSystem, true);
  gammaHint_.SetParam("max_value", 3.4, nxWhoSystem, true);
  const char* const projections[] = {"Plan Y (edges = XZ)",
                                     "Side X (edges = YZ)",
                                     "Side Z (edges = XY)",
                                     "Through camera",
                                     "Object UV (if available)",
                                     "Cylindrical",
                                     "Spherical"};
  // The menu value equals the row index, and Setup and OnParamChanged test projectionType against
  // these numbers. Reordering or inserting rows would change the meaning of values already stored.
  for (int i = 0; i < 7; ++i) projectionMenu_.SetMenuItemTextAndValue(i, projections[i], i);
  toleranceHint_.SetParam("min_value", 0.0, nxWhoSystem, true);
  toleranceHint_.SetParam("max_value", 1.0, nxWhoSystem, true);
  toleranceHint_.SetParam("focus_power", 2.0, nxWhoSystem, true);
  imageLinkHint_.SetIsImageFile(true);
  sizeInfoHint_.SetStyleFlags(nxStringHint::kNxStringStyleStatic);
  imageFilename.SetIsHidden();
  blendingShader.SetNodeType(kNxNodeTypeShader);
  if (declareInterface == 1) SetupUI();
}

ImageMapShader::~ImageMapShader() = default;

void* ImageMapShader::RequestMember(const char* name) {
  // The pointer is borrowed: image_ keeps ownership and LoadImage destroys the image on each
  // reload, so it must not be held across a load. It is null while no image is loaded.
  if (name && std::string(name) == "image") return image_.get();
  return nxSurfaceShader::RequestMember(name);
}

void ImageMapShader::SetupUI() {
  Gui(G(27));
  Param(imageFilename, "image_filename", nxString(), &imageLinkHint_);
  Gui(G(28));

  GuiTab("Projection, Location", "projection_tab");
  Gui(G(27));
  Param(projectionType, "projection_type", 0, &projectionMenu_);
  Param(projectionCamera, "projection_camera", nxString());
  Gui(G(28));
  Gui(G(6));
  DeclarePlacementParams();
  Gui(G(14));
  Param(lockSizeToImageAspectRatio, "lock_size_to_image_aspect_ratio", 1);
  Gui(G(15));
  Gui(G(30));
  Param(imageSizeInfo, "image_size_info", nxString("0 x 0"), &sizeInfoHint_);
  // NumParams() - 1 addresses the parameter declared just above, so these calls must stay directly
  // behind their Param line.
  SetParamDisplayName(NumParams() - 1, "Image size (pixels):");
  // The text is derived from the loaded image by UpdateImageSizeInfo, so there is nothing worth
  // storing.
  SetParamShouldBeSaved(NumParams() - 1, false);
  Gui(G(16));

  GuiTab("Flip, Repeat", "tiling_tab");
  DeclareFlipParams();
  Gui(G(6));
  DeclareSwitchRow(this, {repeatX, "repeat_x", 0}, {repeatY, "repeat_y", 0});
  Gui(G(16));

  GuiTab("Colour", "colour_tab");
  DeclareColourParams();
  Gui(G(16));
  GuiTab("Displacement", "displacement_tab");
  DeclareDisplacementParams();
  Gui(G(16));
  GuiTab("Effects", "effects_tab");
  // In this interface each code 27 is matched by a later 28. The match for this one is issued at
  // the end of DeclareEffectsParams, and the one before DeclareMaskParams is matched inside that
  // method, so neither half can be moved alone.
  Gui(G(27));
  DeclareEffectsParams();
  Gui(G(16));
  Gui(G(27));
  DeclareMaskParams();
  Gui(G(14));
  Param(useOcio, "use_ocio", 0);
  SetParamShouldBeSaved(NumParams() - 1, false);
  Gui(G(15));
}

void ImageMapShader::DeclarePlacementParams() {
  // With both switches off, which the reactions allow, Setup does not subtract position at all.
  DeclareSwitchRow(this, {positionCenter, "position_center", 0},
                   {positionLowerLeft, "position_lower_left", 1}, true);
  Gui(G(27));
  Param(position, "position", nxVector(0, 0, 0));
  Param(size, "size", nx2Vector(1, 1));
  Gui(G(28));
}

void ImageMapShader::DeclareFlipParams() {
  DeclareSwitchRow(this, {flipX, "flip_x", 0}, {flipY, "flip_y", 0});
}

void ImageMapShader::DeclareColourParams() {
  Param(applyColour, "apply_colour", 1);
  Gui(G(0));
  Param(smoothInterpolation, "smooth_interpolation", 1);
  Param(unpremultiply, "unpremultiply", 0);
  DeclareSwitchRow(this, {convertToLinear, "convert_to_linear", 1},
                   {dataIsLinear, "data_is_linear", 0}, true);
  Gui(G(27));
  Param(conversionGamma, "conversion_gamma", 2.2, &gammaHint_);
  // This field depends on two switches, convertToLinear and useOcio, so it goes through a method
  // that the reactions call again instead of a single enable action.
  EnableConversionGamma();
  Param(multiplyRGB, "multiply_RGB", 0);
  Gui(G(4));
  Gui(G(13));
  Param(rgbMultiplier, "RGB_multiplier", nxVector(1, 1, 1));
  SetParamDisplayName(NumParams() - 1, "RGB mult.");
  // Sets the state the field starts with; the actions added at the end of this method tie it to
  // its switch from then on.
  SetParamGuiEnabled(NumParams() - 1, multiplyRGB == 1);
  Param(offsetRGB, "offset_RGB", 0);
  Gui(G(4));
  Gui(G(13));
  Param(rgbOffsetValue, "RGB_offset_value", nxVector(0, 0, 0));
  SetParamDisplayName(NumParams() - 1, "RGB offset");
  SetParamGuiEnabled(NumParams() - 1, offsetRGB == 1);
  Gui(G(28));
  Gui(G(1));
  AddGuiAction(std::vector<nxString>{"multiply_RGB"}, std::vector<nxString>{"RGB_multiplier"},
               kNxGuiActionBoolEnableDisable);
  AddGuiAction(std::vector<nxString>{"offset_RGB"}, std::vector<nxString>{"RGB_offset_value"},
               kNxGuiActionBoolEnableDisable);
}

void ImageMapShader::DeclareDisplacementParams() { DeclareDisplacementGroup(true); }

// Passing false leaves out has_disp_param_bug, the switch that makes Displace read the colour
// tab's settings.
void ImageMapShader::DeclareDisplacementGroup(bool withCompatibilitySwitch) {
  Param(applyDisplacement, "apply_displacement", 0);
  Gui(G(0));
  Gui(G(27));
  Param(displacementAmplitude, "displacement_amplitude", 1.0);
  Param(displacementOffset, "displacement_offset", 0.0);
  Param(smoothDispInterpolation, "smooth_disp_interpolation", 1);
  Gui(G(23));
  Param(convertDispToLinear, "convert_disp_to_linear", 0);
  Gui(G(5));
  Param(dispDataIsLinear, "disp_data_is_linear", 1);
  Gui(G(24));
  Param(dispConversionGamma, "disp_conversion_gamma", 2.2, &gammaHint_);
  SetParamGuiEnabled(NumParams() - 1, convertDispToLinear == 1);
  if (withCompatibilitySwitch) {
    // Declared as 1, while OnFirstCreate sets 0. A newly created node therefore starts with its
    // own displacement settings, and a node that only has the declared default follows the colour
    // tab.
    Param(hasDispParamBug, "has_disp_param_bug", 1);
    SetParamDisplayName(NumParams() - 1,
                        "Use settings from Colour tab (compatible with old versions)");
  }
  Gui(G(28));
  Gui(G(1));
  AddGuiAction(std::vector<nxString>{"convert_disp_to_linear"},
               std::vector<nxString>{"disp_conversion_gamma"}, kNxGuiActionBoolEnableDisable);
}

void ImageMapShader::DeclareEffectsParams() {
  DeclareSwitchRow(this, {alphaAsOpacity, "alpha_as_opacity", 0},
                   {alphaAsColour, "alpha_as_colour", 0});
  Gui(G(6));
  Param(createTransparency, "create_transparency", 0);
  Param(transparencyKey, "transparency_key", nxManRgb(0.0f, 0.0f, 0.0f, 100));
  Param(keyTolerance, "key_tolerance", 0.1, &toleranceHint_);
  Gui(G(6));
  Param(invertAlpha, "invert_alpha", 0);
  SetParamDisplayName(NumParams() - 1, "Invert alpha/transparency");
  Param(useAlphaDirectly, "use_alpha_directly", 0);
  SetParamDisplayName(NumParams() - 1, "Use alpha/transparency for direct blending");
  Gui(G(6));
  Param(translucent, "translucent", 0);
  Gui(G(4));
  Gui(G(13));
  Param(translucencyAmount, "translucency_amount", 1.0);
  Param(translucencyTint, "translucency_tint", nxManRgb(1.0f, 1.0f, 1.0f, 100));
  Gui(G(28));
}

void ImageMapShader::DeclareMaskParams() {
  Param(borderBlending, "border_blending", 0.0);
  Gui(G(28));
  nxDeclareBlendShaderParamsWithFitToThis(this, blendByShader, blendingShader, fitBlendShaderToThis,
                                          1, invertBlendShader);
}

// ---- creation and parameter reactions

bool ImageMapShader::OnFirstCreate() {
  nxSurfaceShader::OnFirstCreate();
  SetParam("has_disp_param_bug", static_cast<unsigned char>(0), this, true);
  SetParam("projection_type", 0, this, true);
  // Replaces the declared size of 1 x 1. SetSizeFromImageAspect later keeps the longer side at
  // this same 500.
  SetParam("size", nx2Vector(500, 500), this, true);
  return true;
}

bool ImageMapShader::OnUserCreate() {
  const bool result = nxSurfaceShader::OnUserCreate();
  // A node that already has a filename is left as it is, and no dialog opens.
  if (imageFilename.FileStringR().Length() != 0) return result;
  std::vector<apFileFilterItem> filters(1);
  filters[0].MakeGeneric(0);
  const nxString chosen = apGetOpenFilename(nullptr, nxString(), filters, nullptr);
  if (chosen.Length() == 0) return result;
  // This must come before the size is set: the filename reaction in OnParamChanged loads the
  // image, and SetSizeFromImageAspect reads its dimensions.
  SetParam("image_filename", chosen, this);
  nxLibraryAddImage(chosen, nxLibraryAddOption());
  SetSizeFromImageAspect();
  return result;
}

// Gives the longer side 500 and scales the other, rounded to a whole number: 1920 x 1080 yields
// 500 * 1080 / 1920 = 281.25, so 500 x 281. A square image, or none at all, yields 500 x 500.
void ImageMapShader::SetSizeFromImageAspect() {
  const auto n = [](double v) { return std::floor(v + 0.5); };
  const auto guarded = [](double d) { return std::fabs(d) > 1e-12 ? d : (d < 0 ? -1e-12 : 1e-12); };
  nx2Vector s(500, 500);
  if (image_) {
    const double w = image_->Width(), h = image_->Height();
    if (w > h) s = nx2Vector(500, n(500 * h / guarded(w)));
    if (h > w) s = nx2Vector(n(500 * w / guarded(h)), 500);
  }
  SetParam("size", s, this, true);
}

void ImageMapShader::EnableConversionGamma() {
  int index = 0;
  if (FindParam(index, "conversion_gamma"))
    SetParamGuiEnabled(index, convertToLinear == 1 && useOcio == 0);
}

// Exclusive switches clear their partner only when they are turned on. Turning convert_to_linear
// on sets data_is_linear to 0, whose reaction sees 0 and does not write back, so the chain ends.
// Turning a switch off never turns its partner on.
void ImageMapShader::OnParamChanged(int index, nxBase* changer) {
  nxShader::OnParamChanged(index, changer);
  const nxString name = ParamName(index);
  const auto is = [&name](const char* n) { return name == nxString(n); };
  const auto set = [this](const char* n, unsigned char v) { SetParam(n, v, this, true); };
  if (is("image_filename")) {
    LoadImage(static_cast<int>(GetCurrentFrame()));
  } else if (is("use_ocio")) {
    EnableConversionGamma();
    UpdateColourTransform();
  } else if (is("smooth_interpolation")) {
    // While hasDispParamBug is set, Displace reads the colour tab directly. Copying each changed
    // colour setting keeps the displacement fields equal to what is in effect, here and in the
    // branches below.
    if (hasDispParamBug) set("smooth_disp_interpolation", smoothInterpolation);
  } else if (is("convert_to_linear")) {
    if (convertToLinear) set("data_is_linear", 0);
    EnableConversionGamma();
    if (hasDispParamBug) set("convert_disp_to_linear", convertToLinear);
  } else if (is("data_is_linear")) {
    if (dataIsLinear) set("convert_to_linear", 0);
    if (hasDispParamBug) set("disp_data_is_linear", dataIsLinear);
  } else if (is("conversion_gamma")) {
    if (hasDispParamBug) SetParam("disp_conversion_gamma", conversionGamma, this, true);
  } else if (is("convert_disp_to_linear")) {
    if (convertDispToLinear) set("disp_data_is_linear", 0);
  } else if (is("disp_data_is_linear")) {
    if (dispDataIsLinear) set("convert_disp_to_linear", 0);
  } else if (is("position_center")) {
    if (positionCenter) set("position_lower_left", 0);
  } else if (is("position_lower_left")) {
    if (positionLowerLeft) set("position_center", 0);
  } else if (is("projection_camera")) {
    // Taken before camera_ is overwritten, because only the step from no camera to a camera, made
    // by the user, switches the projection. Exchanging one camera for another leaves
    // projectionType alone.
    const bool hadCamera = camera_ != nullptr;
    camera_ = projectionCamera.LinkedNode(true);
    if (ByUser(changer) && !hadCamera && camera_ && projectionType != 3)
      SetParam("projection_type", 3, this, true);
  } else if (is("projection_type")) {
    // The placement presets below overwrite position and size, so they apply only to the user's
    // own choice. The SetParam calls in this class pass the node itself and stop here.
    if (!ByUser(changer)) return;
    switch (projectionType) {
      // Centre 0.5 with size 1 makes u equal to the screen x: 0.25 - 0.5 + 0.5 = 0.25. The image
      // then covers screen coordinates 0 to 1 exactly once.
      case 3:
        set("position_center", 1);
        SetParam("position", nxVector(0.5, 0.5, 0), this, true);
        SetParam("size", nx2Vector(1, 1), this, true);
        break;
      // With the lower left corner at zero and size 1, Setup passes the incoming x and y through
      // unchanged as u and v.
      case 4:
        set("position_lower_left", 1);
        SetParam("position", nxVector(0, 0, 0), this, true);
        SetParam("size", nx2Vector(1, 1), this, true);
        break;
      case 5:
        set("position_center", 1);
        break;
      // Size 1 x 1 spans one full turn across and pole to pole upwards; the position keeps its
      // value.
      case 6:
        set("position_center", 1);
        SetParam("size", nx2Vector(1, 1), this, true);
        break;
      default:
        break;
    }
  } else if (is("blending_shader")) {
    nxFollowBlendShaderLink(this, index, changer, blendingShader, blendByShader);
  }
}

// ---- loading

void ImageMapShader::UpdateImageSizeInfo() {
  nxString text("0 x 0");
  if (image_) {
    nxString w, h;
    text = w.SetInt(image_->Width(), "%d") + " x " + h.SetInt(image_->Height(), "%d");
  }
  SetParam("image_size_info", text, nxWhoSystem);
}

// The node a user knows: a surface's own image map, which is no child in the tree, is reported
// under the surface's name.
const nxBase* ImageMapShader::ReportedNode() const {
  const nxBase* owner = Parent();
  if (!owner) return this;
  for (int i = 0; i < owner->NumChildren(); ++i)
    if (owner->Child(i) == this) return this;
  return owner;
}

bool ImageMapShader::LoadImage(int frame) {
  // The old image goes first, so a failed load leaves image_ null and Setup reports failure
  // instead of showing a stale picture.
  image_.reset();
  UpdateImageSizeInfo();
  if (imageFilename.FileStringR().Length() == 0) return false;
  nxScopedErrorsWarningsContext context(this, nullptr);
  auto image = std::make_unique<nxImage>();
  // Looked for here first, as the other loaders do, so that a missing file's line names the node;
  // the reader's own line comes before it as it would.
  const nxString asGiven = imageFilename.FullPath().WithFrameNumber(frame);
  // The hook works on a copy; ReadFile below is still given the name as it was entered.
  nxString located = asGiven;
  if (nxCallBackLoadUserResource && !nxCallBackLoadUserResource(located)) {
    nxOutMsg(nxImageReadText::kAttempting + asGiven);
    nxError(ReportedNode()->Name() + " : Cannot locate file " + asGiven);
    return false;
  }
  if (!image->ReadFile(asGiven.Str(), nullptr)) return false;
  // Only a completely read image reaches image_, and loadedFrame_ is set along with it, so after a
  // failure it does not claim the new frame.
  image_ = std::move(image);
  loadedFrame_ = frame;
  UpdateImageSizeInfo();
  UpdateColourTransform();
  return true;
}

// Fills in two different frame numbers and compares. A name without a place for the number comes
// out the same both times and counts as a still.
bool ImageMapShader::IsNumberedName() const {
  const nxString name = imageFilename.FileStringR();
  return !(name.WithFrameNumber(1) == name.WithFrameNumber(2));
}

bool ImageMapShader::StartRender(nxRenderingInterface&) {
  // Runs on the controlling thread before the frame renders, never on a worker.
  const int frame = static_cast<int>(GetCurrentFrame());
  // A still is not reloaded here. A numbered image is read again when the frame differs or when
  // the last load left nothing. The result is not checked, so a missing file does not stop the
  // render; Setup then returns false at each point.
  if (IsNumberedName() && (!image_ || frame != loadedFrame_)) LoadImage(frame);
  return true;
}

// ---- lookup set-up

bool ImageMapShader::Setup(nxShadingInterface& si, double& x, double& y, nxFCol& mask) {
  // Callers must tell two outcomes apart: false means the lookup cannot be made, while true with a
  // black mask means the image does not cover this point. x and y are pixel positions only when
  // the method runs to its end.
  mask = nxFCol(0, 0, 0);
  x = y = 0.0;
  // The size test also protects the divisions by sx and sy below.
  if (!image_ || std::fabs(size.x) < 1e-6 || std::fabs(size.y) < 1e-6) return false;
  // Blending by shader with no shader linked fails the whole lookup rather than falling back to an
  // unmasked image.
  if (blendByShader && !dynamic_cast<nxShader*>(blendingShader.LinkedNode(true))) return false;
  const int width = image_->Width();
  const int height = image_->Height();
  if (width == 0 || height == 0) return true;

  nxVector p = si.Pt();
  // This projection starts from si.P() instead of si.Pt() and maps it to the screen, through the
  // linked camera's view if it has one, otherwise through the main view.
  if (projectionType == 3) {
    nxView* view = nullptr;
    if (auto* camera = dynamic_cast<apViewObject*>(camera_)) view = camera->View();
    if (!view) view = si.PMainView();
    if (!view) return false;
    nxVector viewSpace, screen;
    const nxVector world = si.P();
    view->WPos2SPos(&world, &viewSpace, &screen, 1);
    p = screen;
  }
  // After this, p is relative to the image's anchor; the centre switch then shifts u and v by half
  // an image in each case below.
  if (positionCenter || positionLowerLeft) p = p - position;

  const double sx = size.x, sy = size.y;
  const bool c = positionCenter != 0;
  double u = 0.0, v = 0.0;
  // Returns the direction around the y axis as a fraction of a turn and hands back the distance
  // from that axis in r. Along +z it is 0, along -x 0.25, along -z 0.5 and along +x 0.75. The
  // clamp keeps rounding from pushing the ratio past 1, where asin has no result. On the axis
  // itself the angle is undefined and 0 is used.
  const auto angle = [&p](double& r) {
    r = std::sqrt(p.z * p.z + p.x * p.x);
    if (r == 0.0) return 0.0;
    double a = std::asin(std::max(-1.0, std::min(1.0, p.x / r)));
    a = p.z < 0.0 ? a + kPi : -a;
    if (a < 0.0) a += kTwoPi;
    return a / kTwoPi;
  };
  switch (projectionType) {
    case 0:
      u = p.x / sx;
      v = p.z / sy;
      // With a width of 500, a point 125 to the side of the centre gives 0.25 + 0.5 = 0.75.
      if (c) u += 0.5, v += 0.5;
      break;
    case 1:
      u = p.y / sx;
      v = p.z / sy;
      if (c) u += 0.5, v += 0.5;
      break;
    case 5: {
      double r;
      const double w = angle(r);
      if (c) {
        // Scales about the middle of the turn, so w = 0.5, the -z direction, stays at the image's
        // centre. With sx = 0.5 the image spans w from 0.25 to 0.75.
        u = (w - 0.5) / sx + 0.5;
        v = 0.5 + p.y / sy;
      } else {
        u = w / sx;
        v = p.y / sy;
      }
      break;
    }
    case 6: {
      double r;
      const double w = angle(r);
      // Latitude divided by pi, so t runs from -0.5 below to 0.5 above, with 0 at the equator.
      const double t = r == 0.0 ? 0.0 : std::asin(p.y / std::sqrt(p.y * p.y + r * r)) / kPi;
      if (c) {
        u = (w - 0.5) / sx + 0.5;
        v = 0.5 + t / sy;
      } else {
        u = w / sx;
        // The half moves the lowest latitude to v = 0, so a height of 1 reaches from pole to pole.
        v = (t + 0.5) / sy;
      }
      break;
    }
    default:  // Side Z, through camera, object UV
      u = p.x / sx;
      v = p.y / sy;
      if (c) u += 0.5, v += 0.5;
      break;
  }
  // Must come before the mask turns white, since a black mask is how the callers learn that the
  // point lies outside. The negated test also rejects a NaN, and an upper edge of exactly 1 counts
  // as outside.
  if (!repeatX && !(u >= 0.0 && u < 1.0)) return true;
  if (!repeatY && !(v >= 0.0 && v < 1.0)) return true;

  mask = nxFCol(1, 1, 1);
  // The border is a fraction of the image, and a repeated axis gets no fade. With a border of 0.1,
  // u = 0.05 gives SmoothStep(0.5) = 0.5 on the near side and 1 on the far side. The axes
  // multiply, so a corner with 0.5 on both gets 0.25.
  if (borderBlending > 0.0) {
    const double b = borderBlending;
    const float fx = repeatX ? 1.0f
                             : static_cast<float>(SmoothStep(static_cast<float>(u / b)) *
                                                  SmoothStep(static_cast<float>((1.0 - u) / b)));
    const float fy = repeatY ? 1.0f
                             : static_cast<float>(SmoothStep(static_cast<float>(v / b)) *
                                                  SmoothStep(static_cast<float>((1.0 - v) / b)));
    const float m = fx * fy;
    mask = nxFCol(m, m, m);
    if (IsBlack(mask)) return true;
  }
  // Uses u and v before ToPixels flips and wraps them, so flipping the image does not flip a mask
  // fitted to it.
  ApplyMaskShader(si, u, v, mask);
  ToPixels(u, v, x, y);
  return true;
}

void ImageMapShader::ApplyMaskShader(nxShadingInterface& si, double u, double v,
                                     nxFCol& mask) const {
  if (!blendByShader) return;
  // The image coordinates travel in x and z; a null pointer is passed instead when the mask is not
  // fitted to the image.
  const nxVector fit(u, 0.0, v);
  float m = 1.0f;
  nxBlendShaderMask(si, blendingShader, fitBlendShaderToThis ? &fit : nullptr, invertBlendShader,
                    m);
  mask = nxFCol(mask.r * m, mask.g * m, mask.b * m);
}

void ImageMapShader::ToPixels(double u, double v, double& x, double& y) const {
  // Flipping comes before wrapping because it can leave the 0 to 1 range on a repeated axis. For u
  // = 2.25, flipped to -1.25, subtracting the floor of -2 gives 0.75, which is x = 1440 at a width
  // of 1920. Without repeat, a flipped u of 0 becomes 1 and x equals the width, one past the last
  // pixel.
  if (flipX) u = 1.0 - u;
  if (flipY) v = 1.0 - v;
  if (repeatX) u -= std::floor(u);
  if (repeatY) v -= std::floor(v);
  x = u * image_->Width();
  y = v * image_->Height();
}

// ---- displacement and colour

bool ImageMapShader::Displace(nxShadingInterface& si) {
  // The input moves the point first, so both the projection and the offset below start from the
  // surface it leaves behind. It runs even when this shader is disabled.
  if (nxShader* input = InputShader()) input->Displace(si);
  if (!IsEnabled() || !applyDisplacement) return true;
  // Neither term could move the point, so the projection and mask are not evaluated.
  if (displacementAmplitude == 0.0 && displacementOffset == 0.0) return true;
  double x = 0.0, y = 0.0;
  nxFCol mask;
  if (!Setup(si, x, y, mask)) return false;
  const double w = 0.2125 * mask.r + 0.7152 * mask.g + 0.0724 * mask.b;
  if (w == 0.0) return true;
  double h = 0.0;
  // With zero amplitude the image is not sampled and h stays 0, leaving a constant shift by the
  // offset.
  if (displacementAmplitude != 0.0) {
    // The three settings switch source together, so smoothing, conversion and gamma come from one
    // tab and are never mixed.
    const bool smooth = hasDispParamBug ? smoothInterpolation : smoothDispInterpolation;
    const bool convert = hasDispParamBug ? convertToLinear : convertDispToLinear;
    const double gamma = hasDispParamBug ? conversionGamma : dispConversionGamma;
    // The unsmoothed lookup needs whole pixel indices inside the image. x can equal the width
    // after a flip, hence the clamp.
    nxFCol colour =
        smooth
            ? image_->FColLookupSmooth(x, y, repeatX, repeatY)
            : image_->FColFromPixel(image_->PixelAddress(
                  nx_image_detail::ClampIndex(static_cast<int>(std::floor(x)), image_->Width()),
                  nx_image_detail::ClampIndex(static_cast<int>(std::floor(y)), image_->Height())));
    // Heights get the plain power curve only; the colour transform that Shade may use is not
    // applied to them.
    if (convert && gamma != 1.0) colour = Power(colour, gamma);
    h = Grey(colour) * displacementAmplitude;
  }
  // The offset is added after the amplitude, and the mask weighs both. Grey 0.5 with amplitude 10
  // and offset -5 gives 5 - 5 = 0, so mid grey stays in place while black sinks by 5 and white
  // rises by 5.
  si.P() = si.P() + si.N() * (w * (h + displacementOffset));
  return true;
}

bool ImageMapShader::Shade(nxShadingInterface& si) {
  // Fills the colour and opacity that the mask later blends over, so it must run before anything
  // here is read or written.
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled() || !si.doCd() || !applyColour) return true;
  double x = 0.0, y = 0.0;
  nxFCol mask;
  if (!Setup(si, x, y, mask)) return false;
  // Outside the image the input's result stands untouched.
  if (IsBlack(mask)) return true;
  // Both opacity effects are dropped when neither kind of opacity is asked for, so Oo_surf is left
  // alone then.
  const bool opacityWanted = si.doOo() || si.doAo();
  const bool keying = createTransparency && opacityWanted;
  const bool alphaOpacity = alphaAsOpacity && opacityWanted;

  const nxF4Col rgba =
      smoothInterpolation
          ? image_->F4ColLookupSmooth(x, y, repeatX, repeatY)
          : image_->F4ColFromPixel(image_->PixelAddress(
                nx_image_detail::ClampIndex(static_cast<int>(std::floor(x)), image_->Width()),
                nx_image_detail::ClampIndex(static_cast<int>(std::floor(y)), image_->Height())));
  nxFCol c(rgba.r, rgba.g, rgba.b);
  float a = rgba.a;
  // Alpha used as colour skips unpremultiplying and the linear conversion; keying, multiplier and
  // offset still act on it.
  if (alphaAsColour) {
    const float v = invertAlpha ? 1.0f - a : a;
    c = nxFCol(v, v, v);
  } else {
    // Dividing by the largest of alpha and the channels keeps the result within 1. With alpha 0.5,
    // red 0.2 becomes 0.4, but red 0.8 is divided by 0.8 and becomes 1. Zero alpha is skipped
    // because there is no colour to recover. This has to precede the conversion, which is not
    // linear.
    if (unpremultiply && a != 0.0f && a != 1.0f) {
      const float d = std::max({a, std::fabs(c.r), std::fabs(c.g), std::fabs(c.b)});
      c = nxFCol(c.r / d, c.g / d, c.b / d);
    }
    if (convertToLinear) {
      // A project transform replaces both the gamma and the ToRender step. With convertToLinear
      // off, neither path runs and the stored values are used as they are.
      if (const nxFColFilter* filter = nxOcio::gProjectSettings.textures8BitTransform.get()) {
        c = (*filter)(c);
      } else {
        if (conversionGamma != 1.0) c = Power(c, conversionGamma);
        c = nxManRgb(c, 100).ToRender();
      }
    }
  }
  // Done after the colour branch, which inverts alpha for itself; moving this up would invert it
  // twice there.
  if (invertAlpha) a = 1.0f - a;
  // From here on alpha is part of the mask, so it weighs the opacity changes as well as the final
  // colour blend.
  if (useAlphaDirectly) mask = nxFCol(mask.r * a, mask.g * a, mask.b * a);
  nxFCol& oo = si.Oo_surf();
  if (alphaOpacity) {
    // The mask fades the effect of alpha: alpha 0.25 leaves a quarter of the opacity under a full
    // mask, 1 - 0.75 * 0.5 = 0.625 under half a mask, and all of it where the mask is 0.
    oo = nxFCol(oo.r * (1.0f - (1.0f - a) * mask.r), oo.g * (1.0f - (1.0f - a) * mask.g),
                oo.b * (1.0f - (1.0f - a) * mask.b));
  }
  if (keying) {
    // The key is brought to render values and compared with the colour after conversion but before
    // multiplier and offset, so those two do not change what is keyed out. The largest channel
    // difference decides: against a black key, (0.05, 0, 0) differs by 0.05 and matches at
    // tolerance 0.1.
    const nxFCol k = transparencyKey.ToRender();
    const float diff = std::max({std::fabs(c.r - k.r), std::fabs(c.g - k.g), std::fabs(c.b - k.b)});
    if (diff > keyTolerance) {
      // Inverted, the roles swap: colours away from the key lose their opacity and the key colour
      // keeps it.
      if (invertAlpha) oo = nxFCol(oo.r * (1 - mask.r), oo.g * (1 - mask.g), oo.b * (1 - mask.b));
    } else if (!useAlphaDirectly) {
      oo = invertAlpha ? nxFCol(oo.r * mask.r, oo.g * mask.g, oo.b * mask.b)
                       : nxFCol(oo.r * (1 - mask.r), oo.g * (1 - mask.g), oo.b * (1 - mask.b));
    } else {
      mask = nxFCol((1 - mask.r) * mask.r, (1 - mask.g) * mask.g, (1 - mask.b) * mask.b);
      if (invertAlpha) mask = nxFCol(1 - mask.r, 1 - mask.g, 1 - mask.b);
    }
  }
  if (multiplyRGB) {
    c = nxFCol(c.r * static_cast<float>(rgbMultiplier.x), c.g * static_cast<float>(rgbMultiplier.y),
               c.b * static_cast<float>(rgbMultiplier.z));
  }
  // The offset follows the multiplier and is not scaled by it: 0.5 * 2 + 0.1 = 1.1.
  if (offsetRGB) {
    c = nxFCol(c.r + static_cast<float>(rgbOffsetValue.x),
               c.g + static_cast<float>(rgbOffsetValue.y),
               c.b + static_cast<float>(rgbOffsetValue.z));
  }
  if (si.doCd()) {
    // Moves the existing colour towards the image by the mask, per channel. From 0.2 towards 0.8
    // with a mask of 0.25 gives 0.35.
    nxFCol& cutil = si.Cutil();
    cutil = nxFCol(cutil.r + (c.r - cutil.r) * mask.r, cutil.g + (c.g - cutil.g) * mask.g,
                   cutil.b + (c.b - cutil.b) * mask.b);
  }
  // Where opacity has come down to zero there is no surface left to light, so the blend is
  // skipped. Otherwise the first two arguments are complementary weights, summing to 1 per
  // channel.
  if (si.doCo() && !IsBlack(oo))
    si.BlendShadingToLambert(nxFCol(1 - mask.r, 1 - mask.g, 1 - mask.b), mask, c);
  return true;
}

// Both create functions build the same class with the full interface, so colour and displacement
// nodes differ only by the function that made them.
nxBase* ImageMapShader_create_colour() { return CreateNode<ImageMapShader>(); }
nxBase* ImageMapShader_create_displacement() { return CreateNode<ImageMapShader>(); }
void ImageMapShader_destroy(nxBase* node) { DestroyNode(node); }
