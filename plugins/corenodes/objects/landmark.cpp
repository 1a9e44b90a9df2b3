// Landmark: parameters, handles, and the marker shapes drawn with lighting.
#include "plugins/corenodes/objects/landmark.h"

#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/surfaces/preview_gl.h"

namespace {

// The constructor stores each index as the menu value, so the order must follow `Type`: "Donut" at
// index 4 is kDonut.
constexpr const char* kTypeMenu[Landmark::kNumTypes] = {"Flag",  "Arrow",   "Cube",    "Sphere",
                                                        "Donut", "Diamond", "Pyramid", "Teapot"};
constexpr const char* kDisplayModeMenu[] = {"Wireframe", "Solid"};

// The flag's pole and cloth, in (offset from the pole axis, height).
constexpr double kPoleRadius = 0.025;
// The two inner corners sit at kPoleRadius, so the cloth starts on the pole's surface. The pole is
// 1 high, which puts the cloth's top edge just below its tip.
constexpr double kClothPoints[3][2] = {{0.025, 0.97}, {0.47, 0.8}, {0.025, 0.63}};
// The cloth's two sides lie this far apart, so each shows its own face.
constexpr double kClothGap = 0.001;
constexpr double kPyramidHalfBase = 0.78;

// Swapping the arguments flips the result. Facets depends on the order to get normals that point
// out of the pyramid.
nxVector Cross(const nxVector& a, const nxVector& b) {
  return nxVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

}  // namespace

Landmark::Landmark() : apSceneMaker(nxString("position"), nxString("rotation"), nxString()) {
  // The hints are members because Param is handed their addresses, and the parameters refer to
  // them for the node's life.
  styleSeparatorHint_.SetStyleFlags(nxStringHint::kNxStringStyleSeparator);
  locationSeparatorHint_.SetStyleFlags(nxStringHint::kNxStringStyleSeparator);
  for (int i = 0; i < kNumTypes; ++i) typeMenu_.SetMenuItemTextAndValue(i, kTypeMenu[i], i);
  for (int i = 0; i < 2; ++i) displayModeMenu_.SetMenuItemTextAndValue(i, kDisplayModeMenu[i], i);
  scaleHint_.SetParam("min_value", 0.0, this, true);
  scaleHint_.SetParam("max_value", 1000.0, this, true);

  // The calls from here to the end of the group fix the order in which the user sees the entries,
  // and the tests compare that order.
  Gui(kNxGuiBeginLabelGroup);
  Param(styleSeparator_, "style_separator", nxString("Style"), &styleSeparatorHint_);
  Param(type_, "type", 0, &typeMenu_);
  Param(colour_, "colour", nxManRgb(1.0f, 0.0f, 0.0f, 100));
  Param(displayMode_, "display_mode", 1, &displayModeMenu_);
  Param(locationSeparator_, "location_separator", nxString("Location"), &locationSeparatorHint_);
  Param(position_, "position", nxVector(0, 0, 0));
  Param(rotation_, "rotation", nxVector(0, 0, 0));
  Param(scale_, "scale", 200.0, &scaleHint_);
  Gui(kNxGuiEndLabelGroup);
}

Landmark::~Landmark() = default;

bool Landmark::OnFirstCreate() {
  // Replaces any earlier position. The scale must already hold its value, as it sets the distance
  // from the camera; without a camera the result is the origin.
  SetParam("position", RecommendedStartPosition(scale_), this, true);
  return true;
}

bool Landmark::Make(nxScene&, Context) { return true; }

void Landmark::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  // Goes through SetParam and not straight to the member, so the change carries its changer.
  SetParam("position", position_ + delta, changer, true);
}

void Landmark::MoveHandleRotationT(const nxVector& delta, nxBase* changer) {
  // The angles are added axis by axis, not composed as rotations: (10, 20, 30) moved by (5, 5,
  // -30) gives (15, 25, 0).
  SetParam("rotation", rotation_ + delta, changer, true);
}

// At a scale of 200 the diamond is drawn at 100, the teapot at 125 and the donut at 135.
double Landmark::DrawScale() const {
  switch (type_) {
    case kDiamond:
      return scale_ * 0.5;
    case kTeapot:
      return scale_ * 0.625;
    case kDonut:
      return scale_ * 0.675;
    default:
      return scale_;
  }
}

std::vector<Landmark::Facet> Landmark::Facets(int type) {
  std::vector<Facet> facets;
  if (type == kFlag) {
    const double h = 0.5 * kClothGap;
    Facet front{nxVector(0, 0, 1), {}}, back{nxVector(0, 0, -1), {}};
    for (const auto& p : kClothPoints) front.corners.push_back(nxVector(p[0], p[1], h));
    // The back turns the other way round.
    for (int i = 2; i >= 0; --i)
      back.corners.push_back(nxVector(kClothPoints[i][0], kClothPoints[i][1], -h));
    facets.push_back(front);
    facets.push_back(back);
  } else if (type == kPyramid) {
    const double b = kPyramidHalfBase;
    const nxVector apex(0, 1, 0);
    // Counter-clockwise seen from outside, so the cross products point out.
    const nxVector base[4] = {{-b, 0, b}, {b, 0, b}, {b, 0, -b}, {-b, 0, -b}};
    for (int i = 0; i < 4; ++i) {
      // For the first side q - p is (1.56, 0, 0) and apex - p is (0.78, 1, -0.78). Their cross
      // product (0, 1.2168, 1.56) becomes about (0, 0.615, 0.788), up and outward.
      const nxVector& p = base[i];
      const nxVector& q = base[(i + 1) % 4];
      facets.push_back(Facet{Cross(q - p, apex - p).Normalized(), {p, q, apex}});
    }
    // The corners run backwards because the base is seen from below.
    facets.push_back(Facet{nxVector(0, -1, 0), {base[3], base[2], base[1], base[0]}});
  }
  return facets;
}

// Most cases leave the matrix moved, so the caller must restore it.
void Landmark::DrawShape(bool lines) const {
  switch (type_) {
    case kFlag:
      // GLU's quadrics run along +z: turned so that they stand up.
      PreviewGl::Rotate(-90.0, 1, 0, 0);
      PreviewGl::Cylinder(kPoleRadius, kPoleRadius, 1.0, 16, 2, lines);
      PreviewGl::Translate(0, 0, 1);
      PreviewGl::Disk(0.0, kPoleRadius, 16, 1, lines);
      // Undoes the moves in reverse order, since the cloth's corners are given with y up.
      PreviewGl::Translate(0, 0, -1);
      PreviewGl::Rotate(90.0, 1, 0, 0);
      for (const Facet& f : Facets(kFlag)) PreviewGl::Polygon(f.normal, f.corners, lines);
      break;
    case kArrow:
      PreviewGl::Rotate(-90.0, 1, 0, 0);
      // The cone opens from radius 0, so the arrow stands on its tip at the marker's position,
      // with the shaft above it.
      PreviewGl::Cylinder(0.0, 0.4, 0.5, 16, 1, lines);
      PreviewGl::Translate(0, 0, 0.5);
      PreviewGl::Disk(0.0, 0.4, 16, 1, lines);
      PreviewGl::Cylinder(0.2, 0.2, 0.5, 16, 1, lines);
      PreviewGl::Translate(0, 0, 0.5);
      PreviewGl::Disk(0.0, 0.2, 16, 1, lines);
      break;
    case kCube:
      // Half the edge length, so the cube rests on the marker's position.
      PreviewGl::Translate(0, 0.5, 0);
      PreviewGl::Cube(1.0, lines);
      break;
    case kSphere:
      PreviewGl::Translate(0, 0.5, 0);
      PreviewGl::Sphere(0.5, 24, 24, lines);
      break;
    case kDonut:
      PreviewGl::Translate(0, 0.75, 0);
      PreviewGl::Torus(0.25, 0.5, 24, 24, lines);
      break;
    case kDiamond:
      PreviewGl::Translate(0, 1.0, 0);
      PreviewGl::Octahedron(lines);
      break;
    case kPyramid:
      for (const Facet& f : Facets(kPyramid)) PreviewGl::Polygon(f.normal, f.corners, lines);
      break;
    case kTeapot:
      PreviewGl::Translate(0, 0.75, 0);
      PreviewGl::Teapot(1.0, lines);
      break;
    default:
      break;
  }
}

bool Landmark::Draw(const nxView& view) {
  if (!IsPreviewEnabled()) return false;
  // The handles come first, so they appear even where solids can't be drawn.
  apPreviewHandler::Draw(view);
  // The frame moves below only inside the lit scope's saved matrix.
  if (!PreviewGl::SolidsAvailable()) return true;
  const nxFCol c = colour_.Rgb();
  PreviewGl::LitScope lit(c.r, c.g, c.b);
  // Z changes sign between the node's coordinates and the preview's.
  PreviewGl::Translate(position_.x, position_.y, -position_.z);
  PreviewGl::Rotate(rotation_.y, 0, -1, 0);
  PreviewGl::Rotate(rotation_.x, 1, 0, 0);
  PreviewGl::Rotate(-rotation_.z, 0, 0, 1);
  PreviewGl::Colour(c.r, c.g, c.b, 1.0f);
  // Called last, so it acts first on the shape: the lifts in DrawShape are scaled too, but the
  // position is not.
  PreviewGl::Scale(DrawScale());
  DrawShape(displayMode_ == 0);
  return true;
}

nxBase* Landmark_create() { return CreateNode<Landmark>(); }
void Landmark_destroy(nxBase* node) { DestroyNode(node); }
