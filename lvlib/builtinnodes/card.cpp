// Card: the "position" parameter and the square's geometry.
#include "lvlib/builtinnodes/card.h"

namespace {

// Edges of the square in the z = 0 plane. The three layouts span one unit in x and in y, so a
// position shifts the card and does not resize it.
struct Layout {
  float x0, x1, y0, y1;
};

// By "position"; any other value lays the card out like "Bottom Left".
Layout CardLayout(int position) {
  switch (position) {
    case 0:
      return {-0.5f, 0.5f, 0.0f, 1.0f};
    case 2:
      return {-0.5f, 0.5f, -0.5f, 0.5f};
    default:
      return {0.0f, 1.0f, 0.0f, 1.0f};
  }
}

}  // namespace

Card::Card() : apObjectGenerator(true) {
  // The values match the cases of CardLayout: 0 and 2 have their own, while 1 lands in the default
  // branch.
  positionHint_.SetMenuItemTextAndValue(0, "Bottom Centre", 0);
  positionHint_.SetMenuItemTextAndValue(1, "Bottom Left", 1);
  positionHint_.SetMenuItemTextAndValue(2, "Centre", 2);
  GuiTab("Card", "card_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(position_, "position", 0, &positionHint_);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);
  DeclareObjectGeneratorTabbedParams();
  SetParamGuiEnabled("use_smooth_normals", false);
  SetParamGuiEnabled("smooth_polygons_at_terminator", false);
  SetParamShouldBeSaved("smooth_polygons_at_terminator", false);
  smoothPolygonsAtTerminator_ = 0;
}

Card::~Card() = default;

bool Card::Generate(nxScene& scene, unsigned int material, unsigned char) {
  scene.SetAllowsTriSubdivision(false);
  const Layout l = CardLayout(position_);
  corners_[0] = scene.AddPoint({l.x0, l.y0, 0.0f});
  corners_[1] = scene.AddPoint({l.x1, l.y0, 0.0f});
  corners_[2] = scene.AddPoint({l.x1, l.y1, 0.0f});
  corners_[3] = scene.AddPoint({l.x0, l.y1, 0.0f});
  // Texture coordinates run from 0 to 1 whatever the position, so the image moves with the card.
  const uint32_t t1 = scene.AddTexVert({0, 0, 0});
  const uint32_t t2 = scene.AddTexVert({1, 0, 0});
  const uint32_t t3 = scene.AddTexVert({1, 1, 0});
  const uint32_t t4 = scene.AddTexVert({0, 1, 0});
  const uint32_t n = scene.AddNormal({0.0f, 0.0f, -1.0f});
  // Both triangles share the diagonal from corner 0 to corner 2; for position 2 it runs from
  // (-0.5, -0.5) to (0.5, 0.5). Points and texture vertices are listed in the same corner order.
  nxTri first{
      {corners_[0], corners_[1], corners_[2]}, {t1, t2, t3}, {n, n, n}, material, -1, nullptr};
  nxTri second{
      {corners_[0], corners_[2], corners_[3]}, {t1, t3, t4}, {n, n, n}, material, -1, nullptr};
  scene.AddTri(first);
  scene.AddTri(second);
  return true;
}
