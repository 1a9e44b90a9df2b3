// PlanetSurfaceShader: parameters, the warped continent and mountain altitude, and shading.
#include "plugins/corenodes/planet/planet_surface_shader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/foundation/noise.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

// Each octave is 1.92 times finer than the last.
constexpr double kLacunarity = 1.92;
constexpr double kInvLacunarity = 0.5208333333333334;
// Octave 100 is 1.92^100, about 1e28, times finer than the first: far below the precision of any
// position. Past it the count only costs time, two billion octaves a frame that never ends.
constexpr double kMaxOctaves = 100.0;
// A warp of 1e5 continent scales already takes seconds for a 16 x 16 frame, a million none that
// ends: every micro-triangle lands on noise unrelated to its neighbours'.
constexpr double kMaxWarp = 1e4;

constexpr const char* kOldNames[][2] = {
    {"lowland_color", "lowland_colour"},
    {"rocky_lowland_color", "rocky_lowland_colour"},
    {"highland_color", "highland_colour"},
    {"rocky_highland_color", "rocky_highland_colour"},
    {"snow_color", "snow_colour"},
    {"ambient_light_color", "ambient_light_colour"},
    {"ocean_decay_color", "ocean_decay_colour"},
};

// The low 16 bits of the shared generator after reseeding it from the clock.
int NewSeed() {
  const uint32_t seconds = static_cast<uint32_t>(std::time(nullptr));
  nxGlobalRand.sgenrand(nxGlobalRand.genrand() + seconds);
  return static_cast<int>(nxGlobalRand.genrand() & 0xffffu);
}

double SafeReciprocal(double x) {
  if (std::fabs(x) > 1e-12) return 1.0 / x;
  return x < 0 ? -1e12 : 1e12;
}

double SafeDivisor(double x) {
  if (std::fabs(x) > 1e-12) return x;
  return x < 0 ? -1e-12 : 1e-12;
}

double SharpNoise(const nxVector& p) {
  const double v[3] = {p.x, p.y, p.z};
  return nxOldSharpNoise3(v);
}

double GradientNoise(const nxVector& p) {
  const double v[3] = {p.x, p.y, p.z};
  return nxNoise3(v);
}

nxVector Lerp(const nxVector& a, const nxVector& b, double t) { return a + (b - a) * t; }

double Clamp01(double x) { return std::min(std::max(x, 0.0), 1.0); }

}  // namespace

PlanetSurfaceShader::PlanetSurfaceShader() {
  Param(seed, "seed", NewSeed());
  GuiTab("Colour regions", "colour_regions_tab");
  Param(lowlandColour, "lowland_colour", nxManRgb(0.02f, 0.08f, 0.01f, 100));
  Param(rockyLowlandColour, "rocky_lowland_colour", nxManRgb(0.15f, 0.15f, 0.15f, 100));
  Param(highlandAltitude, "highland_altitude", 500.0);
  Param(highlandFuzziness, "highland_fuzziness", 100.0);
  Param(highlandColour, "highland_colour", nxManRgb(0.2f, 0.2f, 0.05f, 100));
  Param(rockyHighlandColour, "rocky_highland_colour", nxManRgb(0.15f, 0.15f, 0.15f, 100));
  Param(snowline, "snowline", 1000.0);
  Param(snowlineFuzziness, "snowline_fuzziness", 100.0);
  Param(snowColour, "snow_colour", nxManRgb(1.0f, 1.0f, 1.0f, 100));
  Param(ambientLightColour, "ambient_light_colour", nxManRgb(0.0f, 0.0f, 0.0f, 100));
  Gui(G(16));
  GuiTab("Continents", "continents_tab");
  Param(continentScale, "continent_scale", 5000000.0);
  Gui(G(0));
  Param(continentAmplitude, "continent_amplitude", 1000.0);
  Gui(G(0));
  Param(amplitudeVariation, "amplitude_variation", 1.0);
  Gui(G(1));
  Param(continentRoughness, "continent_roughness", 1.0);
  Gui(G(0));
  Param(roughnessVariation, "roughness_variation", 1.0);
  Gui(G(1));
  Gui(G(1));
  Gui(G(16));
  GuiTab("Mountains", "mountains_tab");
  Param(mountainScale, "mountain_scale", 5000.0);
  Gui(G(0));
  Param(mountainRoughness, "mountain_roughness", 0.5);
  Gui(G(1));
  Gui(G(16));
  GuiTab("Ocean", "ocean_tab");
  Param(oceanLevel, "ocean_level", 0.0);
  Gui(G(0));
  Param(oceanIndexOfRefraction, "ocean_index_of_refraction", 1.33);
  Param(oceanDecayDistance, "ocean_decay_distance", 10.0);
  Param(oceanDecayPower, "ocean_decay_power", 1.5);
  // Tag 1: taken as stored, it is an absorption rate rather than a colour one sees.
  Param(oceanDecayColour, "ocean_decay_colour", nxManRgb(1.0f, 0.4f, 0.2f, 1));
  Param(oceanSkyReflection, "ocean_sky_reflection", nxManRgb(0.01f, 0.02f, 0.08f, 100));
  Gui(G(1));
  Gui(G(16));
  GuiTab("Tweaks", "tweaks_tab");
  Param(displacementOctaves, "displacement_octaves", 32);
  Param(warpAmount, "warp_amount", 1.0);
  // Zero octaves or fewer leave the surface flat: no lower bound is needed.
  SetParamReadLimits("displacement_octaves", -HUGE_VAL, kMaxOctaves);
  SetParamReadLimits("warp_amount", -kMaxWarp, kMaxWarp);
  Param(slopeClip, "slope_clip", 0.25);
  Param(coastlineErosion, "coastline_erosion", 1000.0);
  Gui(G(16));
}

bool PlanetSurfaceShader::SetParamFromString(const char* name, const nxString& text,
                                             nxBase* changer) {
  for (const auto& n : kOldNames) {
    if (name && std::strcmp(name, n[0]) == 0) name = n[1];
  }
  return nxBase::SetParamFromString(name, text, changer);
}

double PlanetSurfaceShader::Altitude(const nxVector& p, double& seaLevel) const {
  const int n = displacementOctaves;
  const nxVector q = p * SafeReciprocal(continentScale);
  seaLevel = oceanLevel;
  if (n <= 0) return 0.0;

  // The warp of every octave, of octaves 4 and up and of octaves 8 and up.
  nxVector wAll(0, 0, 0), w4(0, 0, 0), w8(0, 0, 0);
  double f = 1.0;
  for (int i = 0; i < n; ++i) {
    const nxVector qf = q * f;
    const double z = SharpNoise(qf + nxNoff3(seed + i + 4)) / f;
    const double y = SharpNoise(qf + nxNoff3(seed + i + 3)) / f;
    const double x = SharpNoise(qf + nxNoff3(seed + i + 2)) / f;
    const nxVector w(x, y, z);
    wAll += w;
    if (i >= 4) w4 += w;
    if (i >= 8) w8 += w;
    f *= kLacunarity;
  }
  const nxVector q0 = q + wAll * warpAmount;
  const nxVector q4 = q + w4 * warpAmount;
  const nxVector q8 = q + w8 * (0.5 * warpAmount);

  double s = continentScale, amplitude = continentAmplitude, alt = 0.0, sum = 0.0, freq = 1.0;
  for (int i = 0; i < n; ++i) {
    const double t1 = Clamp01((i - 4) * 0.25), t2 = Clamp01((i - 8) * 0.25);
    const nxVector b = Lerp(Lerp(q0, q4, t1), q8, t2);
    const double v = SharpNoise(b * freq + nxNoff3(seed + i));
    double e = v;
    if (alt < 0) {
      // Below zero so far: wear the coast down, harder the deeper the point already is.
      const double x = -alt * coastlineErosion / SafeDivisor(s);
      const double k = x <= 0 ? 0.0 : (x < 1 ? x * x : 2 * x - 1);
      e = v - k;
    }
    sum += e;
    const double m = std::exp(sum * amplitudeVariation);
    alt += std::min(m * amplitude, slopeClip * s) * v;
    // Ripples of the sea level only at scales under 10 metres; the noise is skipped above.
    if (s < 10) seaLevel += GradientNoise(q * freq + nxNoff3(seed + i + 20)) * 0.1 * s;
    freq *= kLacunarity;
    s *= kInvLacunarity;
    const double r = std::exp(-sum * roughnessVariation);
    const double roughness = s < mountainScale ? mountainRoughness : continentRoughness;
    amplitude *= std::pow(kLacunarity, -r / roughness);
  }
  return alt;
}

bool PlanetSurfaceShader::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  if (!IsEnabled()) return true;
  double seaLevel = 0.0;
  const double alt = Altitude(si.P(), seaLevel);
  si.P() = si.P() + si.Ng() * std::max(seaLevel, alt);
  return true;
}

bool PlanetSurfaceShader::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled()) return true;
  si.SetShadingToLambert(si.Cutil());
  return true;
}

nxBase* PlanetSurfaceShader_create() { return CreateNode<PlanetSurfaceShader>(); }
void PlanetSurfaceShader_destroy(nxBase* node) { DestroyNode(node); }
