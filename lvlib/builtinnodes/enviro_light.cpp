// EnviroLightMaker: parameters, mode sets and the spread of environment lights.
#include "lvlib/builtinnodes/enviro_light.h"

#include <algorithm>
#include <cmath>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/foundation/rotation.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/light.h"
#include "nxlib/render/render.h"
#include "nxlib/scene/scene.h"

namespace {

// Stands in for the light of the whole sky with a set of directional lights. Make reads the sample
// quality from the scene's renderer, turns it into a count, lets SpreadDirections draw that many
// separated directions with a view for each, and adds one light per direction with an equal share
// of the strength. It takes strengths and colours from the four active parameters only;
// OnParamChanged keeps those in step with the remembered set of the current mode. The generator is
// seeded afresh for each spread, so equal counts give equal directions.
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
// Lights j before light i lie at least this far away, divided by sqrt(i).
constexpr double kSeparation = 2.25;
// Far enough that the view stands outside every scene.
constexpr double kViewDistance = 1e9;
constexpr unsigned kViewAxisOrder = 10;  // "BPH"
// The top of "GI_sample_quality"'s range: 42 lights. A typed or stored value is not held to the
// slider, and the count of a larger one outgrows the separation search and an int.
constexpr double kMaxSampleQuality = 6.0;

namespace text {
constexpr char kQualityOutside[] = ": GI_sample_quality ";
// The 6 in this text repeats kMaxSampleQuality by hand, so the two must change together.
constexpr char kQualityClamped[] =
    " lies outside its range of 0 to 6, so the environment light uses 6.";
}  // namespace text

const nxManRgb kSkyBlue(0.65f, 0.8f, 1.0f, 100);
const nxManRgb kWhite(1.0f, 1.0f, 1.0f, 100);

// Maps 0 to -1 and 4294967295 to +1, both ends included.
double Uniform(nxMersenneTwister& mt) { return mt.genrand() / 4294967295.0 * 2.0 - 1.0; }

nxVector Normalised(const nxVector& v) {
  const double l = v.Length();
  // A vector too short to divide by its length is multiplied by 1e12 instead, which avoids a
  // division by zero and leaves a zero vector at zero.
  return v * (l > nxGuardEpsilon ? 1.0 / l : 1e12);
}

// The rotation of a view at the light looking back along -d.
nxRotation RotationTowardsOrigin(const nxVector& d) {
  const double len = d.Length();
  double pitch = -0.0;
  if (len != 0.0) {
    double a = std::asin(d.y / len);
    // The angle is brought into 0 to 2 pi before it is negated: d = (0, -1, 0) gives -pi/2, then 3
    // pi/2, and so a pitch of -3 pi/2.
    if (a < 0.0) a += kTwoPi;
    pitch = -a;
  }
  const double h = std::sqrt(d.x * d.x + d.z * d.z);
  double heading = -kPi;
  if (h != 0.0) {
    heading = std::asin(d.x / h);
    // asin covers only half the circle, so a direction with negative z is mirrored into the other
    // half. The half turn taken off at the end makes the view face back: (1, 0, 0) gives pi/2 - pi
    // = -pi/2, and (0, 0, -1) gives pi - pi = 0. A vertical d has no heading and keeps -pi.
    if (d.z < 0.0) heading = kPi - heading;
    if (heading < 0.0) heading += kTwoPi;
    heading -= kPi;
  }
  return nxRotation(pitch, heading, 0.0, kViewAxisOrder);
}

}  // namespace

EnviroLightMaker::EnviroLightMaker() {
  DeclareTrue("is_lighting_related");
  modeMenu_.SetMenuItemTextAndValue(0, "Ambient Occlusion", kAmbientOcclusion);
  modeMenu_.SetMenuItemTextAndValue(1, "Global Illumination", kGlobalIllumination);
  strengthHint_.SetParam("min_value", 0.0, nxWhoSystem, true);
  strengthHint_.SetParam("max_value", 10.0, nxWhoSystem, true);
  strengthHint_.SetParam("focus_value", 0.0, nxWhoSystem, true);
  strengthHint_.SetParam("focus_power", 3.321, nxWhoSystem, true);

  // The order of these calls is the order of the parameters and layout entries, which the tests
  // compare entry by entry.
  Gui(kNxGuiBeginLabelGroup);
  Param(mode, "mode", kGlobalIllumination, &modeMenu_);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiSeparator);
  // The remembered sets of both modes are ordinary parameters kept inside a hidden group; the four
  // after it are the active ones.
  Gui(kNxGuiBeginHidden);
  Param(ambient_strength_on_surfaces, "ambient_strength_on_surfaces", 1.0, &strengthHint_);
  Param(ambient_colour_on_surfaces, "ambient_colour_on_surfaces", kSkyBlue);
  Param(ambient_strength_in_atmosphere, "ambient_strength_in_atmosphere", 1.0, &strengthHint_);
  Param(ambient_colour_in_atmosphere, "ambient_colour_in_atmosphere", kSkyBlue);
  Param(global_strength_on_surfaces, "global_strength_on_surfaces", 1.0, &strengthHint_);
  Param(global_tint_on_surfaces, "global_tint_on_surfaces", kWhite);
  Param(global_strength_in_atmosphere, "global_strength_in_atmosphere", 1.0, &strengthHint_);
  Param(global_tint_in_atmosphere, "global_tint_in_atmosphere", kWhite);
  Gui(kNxGuiEndHidden);
  Gui(kNxGuiBeginLabelGroup);
  // These defaults equal the Global Illumination set, the set of the default mode, so a new node
  // starts with both in step.
  Param(strength_on_surfaces, "strength_on_surfaces", 1.0, &strengthHint_);
  Param(colour_on_surfaces, "colour_on_surfaces", kWhite);
  Param(strength_in_atmosphere, "strength_in_atmosphere", 1.0, &strengthHint_);
  Param(colour_in_atmosphere, "colour_in_atmosphere", kWhite);
  Gui(kNxGuiEndLabelGroup);
}

EnviroLightMaker::~EnviroLightMaker() = default;

// The pointers and the names list the four parameters in the same order, which OnParamChanged
// relies on when it writes by names[0] to names[3]. For another mode, set is left as it was.
bool EnviroLightMaker::GetModeSet(int m, ModeSet& set) {
  if (m == kAmbientOcclusion) {
    set = {&ambient_strength_on_surfaces,
           &ambient_colour_on_surfaces,
           &ambient_strength_in_atmosphere,
           &ambient_colour_in_atmosphere,
           {"ambient_strength_on_surfaces", "ambient_colour_on_surfaces",
            "ambient_strength_in_atmosphere", "ambient_colour_in_atmosphere"}};
    return true;
  }
  if (m == kGlobalIllumination) {
    set = {&global_strength_on_surfaces,
           &global_tint_on_surfaces,
           &global_strength_in_atmosphere,
           &global_tint_in_atmosphere,
           {"global_strength_on_surfaces", "global_tint_on_surfaces",
            "global_strength_in_atmosphere", "global_tint_in_atmosphere"}};
    return true;
  }
  return false;
}

void EnviroLightMaker::OnParamChanged(int index, nxBase* changer) {
  const void* member = ParamPtr(index);
  ModeSet set;
  // Only a mode change by the user loads the remembered set. The writes below come back here with
  // this node as the changer and are mirrored into the set; writes to the set match neither
  // branch, which ends the recursion.
  if (member == &mode && (changer == nxWhoUser || changer == nxWhoUserIndirect)) {
    if (GetModeSet(mode, set)) {
      // Read before the first write: each write below copies the active values back.
      const double s = *set.surfaceStrength, a = *set.atmosphereStrength;
      const nxManRgb sc = *set.surfaceColour, ac = *set.atmosphereColour;
      SetParam("strength_on_surfaces", s, this, true);
      SetParam("colour_on_surfaces", sc, this, true);
      SetParam("strength_in_atmosphere", a, this, true);
      SetParam("colour_in_atmosphere", ac, this, true);
    }
  } else if (IsActiveParam(member) && GetModeSet(mode, set)) {
    // All four values are written, whichever one changed.
    const double s = strength_on_surfaces, a = strength_in_atmosphere;
    const nxManRgb sc = colour_on_surfaces, ac = colour_in_atmosphere;
    SetParam(set.names[0], s, this, true);
    SetParam(set.names[1], sc, this, true);
    SetParam(set.names[2], a, this, true);
    SetParam(set.names[3], ac, this, true);
  }
  nxSceneMaker::OnParamChanged(index, changer);
}

int EnviroLightMaker::LightCount(double quality) {
  // The negated comparison also catches NaN, which would otherwise reach the cast to int.
  if (!(quality >= 0.0)) return 6;
  // The limit is applied before the cast, so infinity gives 42. The cast truncates: 0.49 gives
  // 8.94 and so 8 lights.
  return static_cast<int>(6.0 * std::min(quality, kMaxSampleQuality) + 6.0);
}

void EnviroLightMaker::SpreadDirections(int count, std::vector<nxVector>& directions,
                                        std::vector<nxView>& views, int maxDrawsPerLight) {
  directions.assign(static_cast<size_t>(count), nxVector());
  views.assign(static_cast<size_t>(count), nxView());
  nxMersenneTwister mt;
  // The count plays no part in the draws, so a smaller spread is the beginning of a larger one.
  mt.sgenrand(kMersenneSeed);
  for (int i = 0; i < count; ++i) {
    nxVector d, widest;
    double widestAngle = -1.0;
    for (int draws = 1;; ++draws) {
      double x, y, z;
      // Points outside the unit ball are drawn again; otherwise the corners of the cube would
      // attract more directions. These repeats do not count as draws.
      do {
        x = Uniform(mt);
        y = Uniform(mt);
        z = Uniform(mt);
      } while (x * x + y * y + z * z > 1.0);
      d = Normalised(nxVector(x, y, z));
      if (i == 0) break;
      // The limit shrinks as lights are added: 2.25 rad for i = 1, about 1.01 for i = 5 and 0.35
      // for i = 41.
      const double limit = kSeparation / static_cast<double>(std::sqrt(static_cast<float>(i)));
      double nearest = kPi;
      // This reads the views of the earlier lights, so each view must be initialised before the
      // next light is drawn.
      for (int j = 0; j < i; ++j) {
        // The view looks from light j towards the origin.
        nearest = std::min(nearest, std::acos(-d.Dot(views[static_cast<size_t>(j)].viewDirection)));
      }
      if (nearest >= limit) break;
      if (nearest > widestAngle) {
        widestAngle = nearest;
        widest = d;
      }
      // A light that finds no room within its draws takes the one that stood farthest apart.
      if (draws >= maxDrawsPerLight) {
        d = widest;
        break;
      }
    }
    d = Normalised(d);
    directions[static_cast<size_t>(i)] = d;
    views[static_cast<size_t>(i)].Init(d * kViewDistance, RotationTowardsOrigin(d), 0, 0, 1.0, 1.0,
                                       false, kProjectionPerspective);
  }
}

bool EnviroLightMaker::Make(nxScene& scene, Context) {
  nxRender* render = scene.PRender();
  // The quality comes from the renderer, so without one Make stops before it changes any member.
  if (!render) return false;
  double q = render->EnviroLightSampleQualityFloat();
  if (q > kMaxSampleQuality) {
    nxString value;
    value.SetDouble(q, "%g");
    nxErrorWarningData record;
    record.node = this;
    nxWarning(Name() + text::kQualityOutside + value + text::kQualityClamped, &record);
    q = kMaxSampleQuality;
  }
  sampleQuality_ = q;
  const int n = LightCount(sampleQuality_);
  lightCount_ = n;

  std::vector<nxVector> directions;
  auto views = std::make_shared<std::vector<nxView>>();
  SpreadDirections(n, directions, *views);
  // The scene's lights share the array: it lives as long as the newest of node and scenes.
  views_ = views;

  // The shares add up to four times the strength for any count: strength 3 over 6 lights is 2
  // each. LightCount gives at least 6, so n is never 0.
  const double s = 4.0 * strength_on_surfaces / n;
  const double a = 4.0 * strength_in_atmosphere / n;
  const nxFCol sc = colour_on_surfaces.ToRender(), ac = colour_in_atmosphere.ToRender();
  const float sf = static_cast<float>(s), af = static_cast<float>(a);
  for (int i = 0; i < n; ++i) {
    nxLight light;
    light.surfaceColour = nxFCol(sc.r * sf, sc.g * sf, sc.b * sf);
    light.atmosphereColour = nxFCol(ac.r * af, ac.g * af, ac.b * af);
    light.maxDistance = 1e12;
    light.radius = 0.0;
    light.angularRadius = kPi / 180.0;
    light.softShadowRadius = 0.0;
    light.softShadowAngularRadius = 0.0;
    light.areaJitter = 1.0;
    light.softShadowSamples = 9;
    light.position = nxVector(0, 0, 0);
    light.direction = directions[static_cast<size_t>(i)];
    // The pointer addresses one view but shares ownership of the whole array, which therefore must
    // not be resized from here on.
    light.view = std::shared_ptr<const nxView>(views, &(*views)[static_cast<size_t>(i)]);
    light.colourShader = nullptr;
    light.isDirectional = true;
    light.castShadows = true;
    light.shadowsOfSurfaces = true;
    light.shadowsOfAtmosphere = true;
    light.softShadows = false;
    light.glowInAtmosphere = false;
    light.specularHighlights = false;
    light.enviroGIMode = mode == kGlobalIllumination;
    light.enviroShadowsOfSurfaces = true;
    light.enviroShadowsOfAtmosphere = true;
    light.isEnviroLight = true;
    light.enviroLocalShadowsOfSurfaces = false;
    light.enviroLocalShadowsOfAtmosphere = false;
    scene.AddLight(light);
  }
  return true;
}
