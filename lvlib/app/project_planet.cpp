// apProject's planet queries: the height of a point above the nearest planet's displaced
// surface and the surface point below it.
#include "lvlib/app/project.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/file.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/shader.h"

namespace {
constexpr char kPlanetClass[] = "planet";
constexpr char kSphereShaderClass[] = "sphere_geometry_shader";
// Below this length the direction from the centre is taken as it is, scaled up.
constexpr double kTinyLength = 1e-12;
constexpr double kTinyScale = 1e12;
}  // namespace

nxBase* apProject::HeightAboveClosestPlanet(double& height, nxVector point) {
  height = 0;
  int planetClass = -1;
  if (!nxClasses.FindClassIdFromClassName(planetClass, nxString(kPlanetClass))) return nullptr;
  nxBase* best = nullptr;
  nxVector bestCentre;
  double bestRadius = 0;
  int centreIndex = -1, radiusIndex = -1;
  for (nxBase* node = NextInTree(); node; node = node->NextInTree()) {
    if (node->RegisteredClassName() != nxString(kPlanetClass)) continue;
    // The parameter indices of the first planet serve for every planet: one class, one layout.
    if (centreIndex < 0 &&
        (!node->FindParam(centreIndex, "centre") || !node->FindParam(radiusIndex, "radius")))
      return nullptr;
    nxVector centre;
    double radius = 0;
    node->GetParam(centreIndex, centre, nxWhoSystem);
    node->GetParam(radiusIndex, radius, nxWhoSystem);
    const double d = (point - centre).Length() - radius;
    if (!best || d < height) {
      best = node;
      height = d;
      bestCentre = centre;
      bestRadius = radius;
    }
  }
  if (!best) return nullptr;

  int surfaceIndex = 0;
  nxFile link;
  if (!best->FindParam(surfaceIndex, "surface_shader") ||
      !best->GetParam(surfaceIndex, link, nxWhoSystem))
    return best;
  auto* shader = dynamic_cast<nxShader*>(link.LinkedNode(true));
  if (!shader) return best;

  nxVector n = point - bestCentre;
  const double length = n.Length();
  n = length > kTinyLength ? n / length : n * kTinyScale;
  const nxVector p0 = bestCentre + n * bestRadius;

  nxRenderState state(nullptr, nullptr);
  state.P = state.Pg = state.Pt = state.Ptg = p0;
  state.N = state.Ng = state.Nt = state.Ni = n;

  nxBase* sphere = nxCreateObjectLean(nxString(kSphereShaderClass), nullptr, 0);
  if (sphere) {
    sphere->SetParam("centre", bestCentre, this, true);
    sphere->SetParam("radius", bestRadius, this, true);
  }
  nxMaterial material;
  material.geometryDisplacer = dynamic_cast<nxShader*>(sphere);
  material.surfaceDisplacer = shader;
  material.surfaceShader = shader;
  material.atmosShader = nullptr;
  material.displacementTolerance = 1.0f;
  material.doubleSided = false;
  material.useSmoothNormals = true;
  material.smoothPolygonsAtTerminator = false;
  material.shadowBumpsAtTerminator = false;
  material.id = 1;
  material.reserved = 2;
  material.SurfaceDisplace(state);
  if (sphere) nxDestroyObject(sphere);
  height -= (state.P - p0).Dot(n);
  return best;
}

bool apProject::GetClosestPlanetPointFromPoint(const nxVector& point, nxVector& surface) {
  double height = 0;
  if (!HeightAboveClosestPlanet(height, point)) return false;
  // Along y only, as the callers (snapping among them) expect.
  surface = nxVector(point.x, point.y - height, point.z);
  return true;
}
