// The grass clump's blades: a base point in a disc of random radius, a random height, base
// direction, tip lean and one flat normal per blade.
#include "plugins/corenodes/objects/grass_clump.h"

#include <cmath>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// A count of 0 or below makes no blades: only the top is held.
constexpr double kMaxBlades = 5e5;

// The next global draw in [0, 1].
double Draw01() { return static_cast<double>(nxGlobalRand.genrand()) / 4294967295.0; }

nxPoint ToPoint(double x, double y, double z) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

}  // namespace

GrassClump::GrassClump() : apObjectGenerator(true) {
  diameterHint_.SetParam("min_value", 0.0, nullptr, false);
  diameterHint_.SetParam("max_value", 10.0, nullptr, false);
  GuiTab("Grass Clump", "grass_clump_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(numberOfBlades_, "number_of_blades", 10000);
  // Half a million blades (fifty times the default) take a 16 x 16 frame three seconds; a count
  // far past that keeps a frame from ever starting.
  SetParamReadLimits("number_of_blades", -HUGE_VAL, kMaxBlades);
  Param(clumpDiameter_, "clump_diameter", 10.0, &diameterHint_);
  Param(bladeLength_, "blade_length", 0.1);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);
  DeclareObjectGeneratorTabbedParams();
  // Blades are single flat triangles: smoothing at the terminator has nothing to work on.
  smoothPolygonsAtTerminator_ = 0;
  SetParamGuiEnabled("smooth_polygons_at_terminator", false);
  SetParamShouldBeSaved("smooth_polygons_at_terminator", false);
}

GrassClump::~GrassClump() = default;

bool GrassClump::Generate(nxScene& scene, unsigned int material, unsigned char) {
  scene.SetAllowsTriSubdivision(false);
  const double d = clumpDiameter_;
  const double l = bladeLength_;
  for (int32_t blade = 0; blade < numberOfBlades_; ++blade) {
    const double r = 0.05 + 0.45 * Draw01();
    double a = 0.0, b = 0.0;
    do {
      a = Draw01() - 0.5;
      b = Draw01() - 0.5;
    } while (a * a + b * b > r * r);
    const double bx = a * d, bz = b * d;
    const double h = l * Draw01();
    const double w = 0.05 * h;
    const double theta1 = kTwoPi * Draw01();
    const double p2[3] = {bx + w * std::cos(theta1), 0.0, bz - w * std::sin(theta1)};
    const double p3[3] = {bx - w * std::cos(theta1), 0.0, bz + w * std::sin(theta1)};
    const double theta2 = kTwoPi * Draw01();
    const double t = 0.5 * h * Draw01();
    const double p1[3] = {bx + t * std::cos(theta2), h, bz - t * std::sin(theta2)};

    nxTri tri{};
    tri.points[0] = scene.AddPoint(ToPoint(p1[0], p1[1], p1[2]));
    tri.points[1] = scene.AddPoint(ToPoint(p2[0], p2[1], p2[2]));
    tri.points[2] = scene.AddPoint(ToPoint(p3[0], p3[1], p3[2]));
    tri.texVerts[0] = scene.AddTexVert({0.5f, 1.0f, 0.0f});
    tri.texVerts[1] = scene.AddTexVert({1.0f, 0.0f, 0.0f});
    tri.texVerts[2] = scene.AddTexVert({0.0f, 0.0f, 0.0f});

    const double e1[3] = {p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
    const double e2[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                   e1[0] * e2[1] - e1[1] * e2[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const double scale = length > 1e-12 ? 1.0 / length : 1e12;
    for (double& c : n) c *= scale;
    const uint32_t normal = scene.AddNormal(
        {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])});
    for (uint32_t& c : tri.normals) c = normal;
    tri.material = material;
    tri.lastRayStamp = -1;
    tri.renderTri = nullptr;
    scene.AddTri(tri);
  }
  return true;
}

nxBase* GrassClump_create() { return CreateNode<GrassClump>(); }
void GrassClump_destroy(nxBase* node) { DestroyNode(node); }
