// The shape shader's parameters, outlines, hit tests, colour, displacement and preview.
#include "plugins/corenodes/surfaces/shape_shader.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/gui_action.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/surfaces/displacement_direction.h"
#include "plugins/corenodes/surfaces/preview_gl.h"

namespace {

constexpr double kDegToRad = 0.017453292519943278;
constexpr double kRadToDeg = 57.29577951308238;
// Edge values from here up count as fully inside, so rounding just below 1 does not start an edge
// blend.
constexpr double kAlmostOne = 0.999999999999;
// Tied to the step of 5 degrees in SetupCornersCircle: 72 times 5 closes the circle, so change
// both together.
constexpr int kCirclePoints = 72;
// The preview outline holds a point a side: a hundred thousand sides (2.4 MB) show as a circle at
// any size a frame has; 1e8 took a 16 x 16 frame 3 GB and ten seconds, 2e9 more than any memory.
constexpr double kMaxPolygonSides = 1e5;

nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

// A divisor of magnitude at most 1e-12 becomes 1e-12 with its sign (zero counts as positive).
double Guarded(double d) {
  // NaN fails both comparisons and comes back as 1e-12.
  if (std::fabs(d) > 1e-12) return d;
  return d < 0.0 ? -1e-12 : 1e-12;
}

// The argument order matters for NaN: std::max returns its first argument when the comparison is
// false, so NaN becomes 0.
double Clamp01(double x) { return std::min(1.0, std::max(0.0, x)); }

// An item's value is its place in the list, and the code compares the stored values with
// constants, for example units 1 for a percentage and key 1 for the terrain position. Reordering
// labels would change what saved values mean.
void SetMenu(nxIntHint& menu, std::initializer_list<const char*> items) {
  int i = 0;
  for (const char* text : items) {
    menu.SetMenuItemTextAndValue(i, text, i);
    ++i;
  }
}

}  // namespace

ShapeShader::ShapeShader() {
  rotationHint_.SetParam("max_value", 360.0, nxWhoSystem, true);
  widthHint_.SetParam("max_value", 5000.0, nxWhoSystem, true);
  sidesHint_.SetParam("do_range", static_cast<unsigned char>(1), nxWhoSystem, true);
  sidesHint_.SetParam("min_value", 0, nxWhoSystem, true);
  sidesHint_.SetParam("max_value", 72, nxWhoSystem, true);
  SetMenu(shapeMenu_, {"Square/Rectangle", "Circle/Ellipse", "Polygon"});
  SetMenu(colourProfileMenu_, {"None", "Smooth step", "Bevel", "Radius", "Stroke"});
  SetMenu(displacementProfileMenu_, {"None", "Smooth step", "Bevel", "Radius"});
  SetMenu(unitsMenu_, {"Metres", "Percentage"});
  SetMenu(keyMenu_, {"Final position", "Position in terrain/texture"});
  // Labels the parameter added last, so a call must directly follow its Param line. The colour and
  // displacement groups can thus show the same labels under different parameter names.
  const auto named = [this](const char* display) { SetParamDisplayName(NumParams() - 1, display); };

  Param(showBBoxInPreview, "show_b-box_in_preview", 1);
  Gui(G(5));
  Param(drawShapeEdgesInPreview, "draw_shape_edges_in_preview", 1);
  Gui(G(7));
  Gui(G(27));
  Param(typeOfShape, "type_of_shape", kSquare, &shapeMenu_);
  Param(position, "position", nxVector(0, 0, 0));
  Param(size, "size", nx2Vector(1000, 1000));
  Param(rotation, "rotation", 0.0, &rotationHint_);
  Param(polygonSides, "polygon_sides", 5, &sidesHint_);
  // Fewer than three sides make no shape: no lower bound is needed.
  SetParamReadLimits("polygon_sides", -HUGE_VAL, kMaxPolygonSides);
  Gui(G(28));
  Gui(G(7));

  GuiTab("Colour", "colour_tab");
  Param(applyColour, "apply_colour", 1);
  Param(applyMainColour, "apply_main_colour", 1);
  Gui(G(4));
  Gui(G(13));
  Param(colour, "colour", nxManRgb(1.0f, 1.0f, 1.0f, 100));
  Param(applyEdgeColour, "apply_edge_colour", 1);
  Gui(G(4));
  Gui(G(13));
  Param(edgeColour, "edge_colour", nxManRgb(0.0f, 0.0f, 0.0f, 100));
  Gui(G(27));
  Param(colourEdgeProfile, "colour_edge_profile", kNone, &colourProfileMenu_);
  named("Edge profile");
  Param(colourEdgeWidth, "colour_edge_width", 50.0, &widthHint_);
  named("Edge width");
  Param(colourEdgeUnits, "colour_edge_units", 0, &unitsMenu_);
  named("Edge units");
  Param(colourPositionKey, "colour_position_key", 0, &keyMenu_);
  named("Position key");
  Gui(G(28));
  Gui(G(16));

  GuiTab("Displacement", "displacement_tab");
  Gui(G(27));
  Param(applyDisplacement, "apply_displacement", 0);
  Gui(G(23));
  Param(displaceRelativeToSurface, "displace_relative_to_surface", 1);
  Param(displaceRelativeToShaderPosition, "displace_relative_to_shader_position", 0);
  Gui(G(24));
  Param(displacementDirection, "displacement_direction", 1, &directionMenu_);
  Param(displacementAmplitude, "displacement_amplitude", 1.0);
  Param(displacementOffset, "displacement_offset", 0.0);
  Gui(G(28));
  Gui(G(27));
  Param(displacementEdgeProfile, "displacement_edge_profile", kNone, &displacementProfileMenu_);
  named("Edge profile");
  Param(displacementEdgeWidth, "displacement_edge_width", 50.0, &widthHint_);
  named("Edge width");
  Param(displacementEdgeUnits, "displacement_edge_units", 0, &unitsMenu_);
  named("Edge units");
  Param(displacementPositionKey, "displacement_position_key", 0, &keyMenu_);
  named("Position key");
  Gui(G(28));
  Gui(G(16));
  const std::vector<nxString> relative{"displace_relative_to_shader_position",
                                       "displace_relative_to_surface"};
  AddGuiAction(relative, relative, kNxGuiActionRadioGroup);

  // The half sizes come first because the corners are computed from them, and the box last because
  // it is taken from the corners. The square is built directly, as it is the default shape.
  SetupDimensions();
  SetupCornersSquare();
  SetupBoundingBox();
}

// Key 1 makes LocalPoint read Pt instead of P. The constructor's default stays 0, so a node that
// doesn't go through this call keeps testing against P.
bool ShapeShader::OnFirstCreate() {
  SetParam("colour_position_key", 1, this, true);
  SetParam("displacement_position_key", 1, this, true);
  return true;
}

void ShapeShader::OnParamChanged(int index, nxBase* changer) {
  nxShader::OnParamChanged(index, changer);
  const nxString name = ParamName(index);
  // The outlines are built from the half sizes, so those are refreshed first.
  SetupDimensions();
  // Edge widths and units need no new outline; SetupDimensions above has already refreshed the
  // widths derived from them.
  if (name == nxString("position") || name == nxString("size") || name == nxString("rotation") ||
      name == nxString("type_of_shape")) {
    SetupCorners();
    // The box is computed from corners_, so it has to follow the rebuild.
    SetupBoundingBox();
  } else if (name == nxString("polygon_sides") && typeOfShape == kPolygon) {
    // For other shapes the side count changes nothing visible. Switching to the polygon later
    // rebuilds the outline through type_of_shape, so it can't go stale.
    SetupCornersPoly();
    SetupBoundingBox();
  }
  if (name == nxString("rotation")) SetupRotation();
}

// ---- derived members

void ShapeShader::SetupDimensions() {
  hx_ = size.x * 0.5;
  hz_ = size.y * 0.5;
  // The smaller half size is the radius to which round shapes are reduced and the base for
  // percentage widths. A size of 1000 by 400 gives half sizes 500 and 200, radius 200 and ratio
  // 2.5; an edge of 50 percent is then 100 wide.
  radius_ = std::min(hx_, hz_);
  const double major = std::max(hx_, hz_);
  ratio_ = major / Guarded(std::min(hx_, hz_));
  wc_ = colourEdgeUnits == 1 ? colourEdgeWidth * 0.01 * radius_ : colourEdgeWidth;
  wd_ = displacementEdgeUnits == 1 ? displacementEdgeWidth * 0.01 * radius_ : displacementEdgeWidth;
}

void ShapeShader::SetupRotation() {
  // LocalPoint undoes with inverse_ what the preview applies with forward_, so the two must be
  // updated together or hits would no longer match the drawn outline.
  forward_ = nxRotateY<double>(rotation * kDegToRad);
  inverse_ = nxRotateY<double>(-rotation * kDegToRad);
}

nxVector ShapeShader::EllipsePoint(double degrees) const {
  // Starts on a circle of radius hz_, with the angle counted from +Z, and then stretches X. With
  // half sizes 500 and 200, 90 degrees gives X = 200 and then 500. A zero hz_ yields X = 0 instead
  // of a division by zero.
  nxVector p = nxRotateY<double>(degrees * kDegToRad).Point(nxVector(0, 0, hz_));
  p.x *= hx_ / Guarded(hz_);
  return p;
}

void ShapeShader::SetupCornersSquare() {
  // The corners go round the outline in order because Draw joins them as a loop.
  corners_.clear();
  TransformAndAddPoint(nxVector(-hx_, 0, hz_));
  TransformAndAddPoint(nxVector(hx_, 0, hz_));
  TransformAndAddPoint(nxVector(hx_, 0, -hz_));
  TransformAndAddPoint(nxVector(-hx_, 0, -hz_));
}

void ShapeShader::SetupCornersCircle() {
  corners_.clear();
  for (int i = 0; i < kCirclePoints; ++i) TransformAndAddPoint(EllipsePoint(i * 5.0));
}

void ShapeShader::SetupCornersPoly() {
  corners_.clear();
  // The cleared list stays empty, which gives a default bounding box and makes Draw skip the
  // outline.
  if (polygonSides < 3) return;
  const double step = 360.0 / polygonSides;
  for (int i = 0; i < polygonSides; ++i) TransformAndAddPoint(EllipsePoint(i * step));
}

void ShapeShader::SetupCorners() {
  switch (typeOfShape) {
    case kSquare:
      SetupCornersSquare();
      break;
    case kCircle:
      SetupCornersCircle();
      break;
    case kPolygon:
      SetupCornersPoly();
      break;
    default:
      break;
  }
}

void ShapeShader::SetupBoundingBox() {
  if (corners_.empty()) {
    boundingBox_ = nxBoundingBox();
    return;
  }
  // Seeded with the first corner, not with zero, so the origin is not pulled into the box by
  // itself.
  nxVector lo = corners_[0], hi = corners_[0];
  for (const nxVector& p : corners_) {
    lo = nxVector(std::min(lo.x, p.x), 0, std::min(lo.z, p.z));
    hi = nxVector(std::max(hi.x, p.x), 0, std::max(hi.z, p.z));
  }
  boundingBox_ = nxBoundingBox(nxVector(lo.x, 0, lo.z), nxVector(hi.x, 0, hi.z));
}

// ---- hit tests

double ShapeShader::SmoothStep(double x) {
  if (x < 1e-12) return 0.0;
  if (x >= kAlmostOne) return 1.0;
  return x * x * (3.0 - 2.0 * x);
}

// Follows a quarter circle, steep at the outline and flat towards the inside: 0.5 gives about
// 0.866.
double ShapeShader::Radius(double x) {
  if (x < 1e-12) return 0.0;
  if (x >= kAlmostOne) return 1.0;
  return std::sqrt(1.0 - (1.0 - x) * (1.0 - x));
}

// Shrinks the longer axis so that an ellipse becomes a circle of radius_. With half sizes 500 and
// 200, X = 500 becomes 200. Edge distances are then measured in this squeezed space, so an edge 50
// wide covers 125 units along the long axis.
nxVector ShapeShader::ScaledToCircle(const nxVector& q) const {
  nxVector s = q;
  const double k = Guarded(ratio_);
  if (hz_ > hx_)
    s.z /= k;
  else
    s.x /= k;
  return s;
}

bool ShapeShader::HitTestSquare(const nxVector& q, double W, int profile, double& out) const {
  out = 0.0;
  // Written as a negated inside test so that NaN coordinates count as a miss; points on the
  // outline are hits.
  if (!(std::fabs(q.x) <= hx_ && std::fabs(q.z) <= hz_)) return false;
  out = 1.0;
  if (profile != kNone) {
    const double e = std::min(hx_ - std::fabs(q.x), hz_ - std::fabs(q.z));
    // Rises from 0 on the outline to 1 at depth W. With hx_ = 500, W = 50 and X = 480, e is 20 and
    // out is 0.4. A width of 0 or less never exceeds e, so the shape then has a hard edge.
    if (W > e) out = Clamp01(e / Guarded(W));
  }
  return true;
}

bool ShapeShader::HitTestCircle(const nxVector& q, double W, int profile, double& out) const {
  const nxVector s = ScaledToCircle(q);
  const double r = s.Length();
  out = 0.0;
  if (!(radius_ >= r)) return false;
  out = 1.0;
  if (profile != kNone) {
    const double e = std::fabs(radius_ - r);
    if (W > e) out = Clamp01(e / Guarded(W));
  }
  return true;
}

bool ShapeShader::HitTestPoly(const nxVector& q, double W, int profile, double& out) const {
  if (polygonSides < 3) return false;
  nxVector s = ScaledToCircle(q);
  out = 0.0;
  const double R = radius_;
  // A quick rejection: the polygon's corners lie on the circle of radius R, so nothing beyond it
  // can hit. It is limited to equal sizes because q has not been squeezed.
  if (size.x == size.y && q.Length() > R) return false;
  const double t = 360.0 / polygonSides;
  const double length = s.Length();
  // At the centre s.z is 0 as well, so the cosine becomes 0 and the angle 90 degrees, with no
  // division by zero.
  const double inverseLength = length <= 1e-12 ? 1e12 : 1.0 / length;
  // Rounding can put the cosine a hair beyond 1, where acos has no answer.
  const double cosine = std::max(-1.0, std::min(1.0, s.z * inverseLength));
  double a = std::acos(cosine) * kRadToDeg;
  // acos covers only 0 to 180 degrees from +Z, so points with negative X are mirrored to the other
  // half of the turn.
  if (q.x < 0.0) a = 360.0 - a;
  // Turns the point back into the first sector so that a single side needs testing. For a pentagon
  // t is 72; an angle of 200 gives n = 2 and is turned by -144 to 56.
  if (a >= t) {
    const double n = std::floor(a / t);
    s = nxRotateY<double>(-n * t * kDegToRad).Point(s);
  }
  const nxVector A(0, 0, R);
  const nxVector B = nxRotateY<double>(t * kDegToRad).Point(A);
  // The sign tells on which side of the line from A to B the point lies. For the centre it is R *
  // B.x, which is positive, so positive means inside and zero is on the side itself.
  const double cross = s.x * (B.z - R) - (s.z - R) * B.x;
  if (!(cross >= 0.0)) return false;
  out = 1.0;
  if (profile == kNone) return true;
  const nxVector ab = B - A;
  const double abLength = ab.Length();
  const nxVector u = ab * (abLength <= 1e-12 ? 1e12 : 1.0 / abLength);
  // m is how far along the side the point projects. Before A or past B the distance is taken to
  // that corner, otherwise to the nearest point on the side.
  const double m = (s - A).Dot(u);
  double e;
  if (m < 0.0)
    e = (s - A).Length();
  else if (m > abLength)
    e = (s - B).Length();
  else
    e = (s - (A + u * m)).Length();
  if (W > e) out = Clamp01(e / Guarded(W));
  return true;
}

bool ShapeShader::HitTest(const nxVector& q, double W, int profile, double& out) const {
  switch (typeOfShape) {
    case kSquare:
      return HitTestSquare(q, W, profile, out);
    case kCircle:
      return HitTestCircle(q, W, profile, out);
    case kPolygon:
      return HitTestPoly(q, W, profile, out);
    default:
      out = 0.0;
      return false;
  }
}

nxVector ShapeShader::LocalPoint(nxShadingInterface& si, int positionKey) const {
  // Height is dropped, so the shape acts as a column along Y. The position is subtracted before
  // turning back, the reverse of the order in Transform.
  const nxVector& point = positionKey == 1 ? si.Pt() : si.P();
  return inverse_.Point(nxVector(point.x - position.x, 0.0, point.z - position.z));
}

// ---- shading

bool ShapeShader::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  // An amplitude of 0 leaves the surface alone, offset included.
  if (!IsEnabled() || !applyDisplacement || displacementAmplitude == 0.0) return true;
  double l = 0.0;
  // A miss leaves the point as the input shader left it and still counts as success.
  if (!HitTest(LocalPoint(si, displacementPositionKey), wd_, displacementEdgeProfile, l))
    return true;
  if (l >= 1.0)
    l = 1.0;
  else if (displacementEdgeProfile == kSmoothStep)
    l = SmoothStep(l);
  else if (displacementEdgeProfile == kRadius)
    l = Radius(l);
  const nxVector d = DisplacementDirection(displacementDirection, si.N(), si.Ng());
  // The edge profile scales the amplitude but not the offset. With offset 3, amplitude 2 and l =
  // 0.4 the shift is 3.8, and on the outline it is still 3.
  const double b = displacementOffset + l * displacementAmplitude;
  nxVector& P = si.P();
  // The surface switch wins if both are on, and with neither on the point stays put.
  if (displaceRelativeToSurface) {
    P = P + d * b;
  } else if (displaceRelativeToShaderPosition) {
    P.x += d.x * b;
    // The surface height is replaced, not added to: it is measured from the shader's position,
    // while X and Z still shift from where they were.
    P.y = position.y + d.y * b;
    P.z += d.z * b;
  }
  return true;
}

bool ShapeShader::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled() || !applyColour) return true;
  double edge = 0.0;
  if (si.doCd() && HitTest(LocalPoint(si, colourPositionKey), wc_, colourEdgeProfile, edge)) {
    const nxFCol main = colour.ToRender();
    nxFCol& cutil = si.Cutil();
    if (edge >= kAlmostOne) {
      // With the main colour off, the input's colour shows through the interior.
      if (applyMainColour) cutil = main;
    } else {
      double w = edge;
      switch (colourEdgeProfile) {
        case kSmoothStep:
          w = SmoothStep(w);
          break;
        case kRadius:
          w = Radius(w);
          break;
        case kStroke:
          w = Stroke(w, colourEdgeWidth);
          break;
        default:
          break;
      }
      // v is the weight of the rim: 1 on the outline, falling inwards. A bevel with edge 0.4 gives
      // 0.6.
      const float v = static_cast<float>(1.0 - w);
      const nxFCol rim = edgeColour.ToRender();
      // With both colours on, the main colour runs into the edge colour. With only the main colour
      // it fades out to the incoming colour, and with only the edge colour the rim is laid over
      // the incoming colour.
      if (applyMainColour && applyEdgeColour)
        cutil = main + (rim - main) * v;
      else if (applyMainColour)
        cutil = main + (cutil - main) * v;
      else if (applyEdgeColour)
        cutil = cutil + (rim - cutil) * v;
    }
  }
  // Comes after the blend because the Lambert colour is read from Cutil.
  if (si.doCo()) si.SetShadingToLambert(si.Cutil());
  return true;
}

// ---- preview

nxTransform<double> ShapeShader::Transform() { return nxTranslate(position) * forward_; }

void ShapeShader::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  // Goes through SetParam instead of writing the member, so that the change handling which
  // rebuilds the derived data runs.
  SetParam("position", position + delta, changer, true);
}

void ShapeShader::MoveHandleRotationT(const nxVector& delta, nxBase* changer) {
  if (delta.y != 0.0) SetParam("rotation", rotation + delta.y, changer, true);
}

bool ShapeShader::Draw(const nxView& view) {
  if (!IsEnabled()) return false;
  apPreviewHandler::Draw(view);
  if (drawShapeEdgesInPreview && !corners_.empty()) {
    PreviewGl::Scope scope;
    PreviewGl::Colour(1, 0.5f, 0, 1);
    // The corners are relative to the shape, so the frame is moved and turned before they are
    // drawn.
    PreviewGl::PlaceTurnedFrame(position, rotation);
    PreviewGl::StippledLoop(3, 0xAAAA, corners_);
    // The points of a circle are only samples along the curve, so they get no corner markers.
    if (typeOfShape != kCircle) PreviewGl::Points(4, corners_);
  }
  return true;
}

nxBase* ShapeShader_create() { return CreateNode<ShapeShader>(); }
void ShapeShader_destroy(nxBase* node) { DestroyNode(node); }
