// PlanetAtmosphere: the sky of a planet. A spherical shell of haze, blue sky, red sky and ozone
// around the planet's centre, integrated along every ray that crosses it, with sun glow and
// environment light.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/voxel/voxel_box_projector.h"
#include "nxlib/voxel/voxel_buffer.h"

class PlanetAtmosphere;
class nxLightState;

// Puts the tweak parameters back to the values of a new node.
class PlanetAtmosphere_ResetTweaksButton : public nxGuiPushButton {
 public:
  PlanetAtmosphere_ResetTweaksButton() { text_ = "Reset Tweaks"; }
  const nxString& Label() const { return text_; }
  void OnClick() override;
  PlanetAtmosphere* atmosphere = nullptr;  // not owned
};

// Parameters change on the application's thread and only set the dirty flag; the render
// threads recompute the derived values under mutex_ on the first ray after a change and
// otherwise only read. The per-ray record belongs to one thread's integrator.
class PlanetAtmosphere : public nxAtmosShader {
 public:
  // The altitude at a step boundary and its density exponentials, each once known.
  struct Boundary {
    bool known = false;
    double altitude = 0.0;
    double blueExp = 0.0, hazeExp = 0.0;
    bool blueExpKnown = false, hazeExpKnown = false;
  };

  // One step of a ray's quadratically spaced path.
  struct AtmosStep {
    nxVector lo, hi, mid, samplePoint;
    nxVector footprint;    // the sampling radius handed to the lights
    nxVector footprint16;  // the base of the environment lookup radius
    nxFCol blueDepth, hazeDepth;
    nxFCol blueDirect, hazeDirect;
    nxFCol blueAmbient, hazeAmbient;
    double length = 0.0;
    // A step's hi is the next step's lo: what the step before worked out there, for this ray.
    Boundary loBoundary;
  };

  // The per-ray record an integrator keeps between rays; its arrays are reused.
  struct AtmosState {
    nxFCol densityColour, blueHorizon, hazeHorizon;
    bool enviroWanted = false;
    nxFCol blueEnviro, hazeEnviro;
    int enviroCached = 0;
    int enviroPhase16 = 0;
    int enviroPhase256 = 0;
    int lightCount = 0;
    std::vector<nxLightState*> lights;
    std::vector<double> hazeGlow, blueGlow;
    std::vector<AtmosStep> steps;
    int stepCount = 0;  // steps of the last ray with samples (L + 1)
  };

  PlanetAtmosphere();
  ~PlanetAtmosphere() override;

  bool OnFirstCreate() override;
  void OnParamChanged(int index, nxBase* changer) override;
  bool SetParamFromString(const char* name, const nxString& value, nxBase* changer) override;
  using nxBase::SetParamFromString;

  bool OnAddToRender(nxRenderingInterface& ri) override;
  void* GenerateSamples(nxRenderState& state, nxAtomicIntegrator& integrator, void* data) override;
  void ShadeSample(nxRenderState& state, nxAtmosSample& sample) override;
  void* FreeIntegrationData(nxAtomicIntegrator& integrator, void* data) override;

  // Clips the segment to the shell, places the steps and adds one sample per step.
  AtmosState* TraceAtmos(nxRenderState& state, nxAtomicIntegrator& integrator, void* data);
  // Background light at p from the preview's voxel cache; a call nested inside a voxel lookup
  // takes one uncached sample instead.
  static nxFCol EstimateBackgroundLightFromVoxels(nxVoxelCache<nxFCol>& cache, nxRenderState& state,
                                                  const nxVector& p);
  // Cd of shader at a ground point; the caller saves and restores the state around it.
  static nxFCol QuickCallShaderCd(nxRenderState& state, nxShader* shader, const nxVector& ground,
                                  const nxVector& point, const nxVector& normal);

  // e^x limited to [1e-6, 1e6]: 0 below, 1000000.0025247573 above.
  static double SafeExp(double x);
  // Ozone in parts per million at altitude h (metres).
  static double OzonePpm(double h);
  // Transmittance of optical depth tau: the fast exponential blended towards 1 - tau below 1.
  static float Transmittance(float tau);
  // The directional factor of light scattered towards the viewer at angle theta from a light of
  // angular radius rho.
  static float OlderGlow(float theta, float amount, float power, bool glowing);
  static float ImprovedGlow(float theta, float rho, float amount, float power, bool glowing);

  nxVoxelCache<nxFCol>& LightingVoxelCache() { return voxelCache_; }
  bool IsDirty() const { return dirty_.load(std::memory_order_acquire); }

  // --- Parameters, in declaration order
  unsigned char enablePrimary = 1;
  unsigned char enableSecondary = 1;
  nxVector centre{0.0, -6378000.0, 0.0};
  double radius = 6378000.0;
  int seed = 0;
  double hazeDensity = 1.0;
  nxManRgb hazeHorizonColour{0.25f, 0.25f, 0.25f, 100};
  double blueskyDensity = 2.5;
  nxManRgb blueskyHorizonColour{0.2f, 0.25f, 0.3f, 100};
  double blueskyAdditive = 0.75;
  nxManRgb blueskyAdditiveColour{0.14386667f, 0.37791666f, 1.0f, 1};
  double redskyDecay = 2.5;
  double hazeExpHeight = 1200.0;
  double blueskyExpHeight = 8000.0;
  double ceilingAdjust = 7.0;
  double ceiling = 56000.0;
  double floorAltitude = -16000.0;
  double hazeGlowAmount = 1.5;
  double hazeGlowPower = 1.0;
  double blueskyGlowAmount = 0.0;
  double blueskyGlowPower = 0.75;
  unsigned char rayleighPhaseFunction = 0;
  double enviroLight = 0.5;
  nxManRgb enviroLightTint{1.0f, 1.0f, 1.0f, 100};
  unsigned char anisotropicEnviroLight = 1;
  unsigned char betterCacheRadius = 1;
  nxShaderLink shadowFunction;
  nxManRgb ambient{0.0f, 0.0f, 0.0f, 100};
  double fakeDarkPower = 0.0;
  double fakeDarkSharpness = 10.0;
  nxManRgb blueskyDensityColour;
  nxManRgb redskyDecayColour;
  double ozoneFactor = 0.0;
  unsigned char improvedGlowModel = 0;
  int numberOfSamples = 16;
  unsigned char adjustToDistance = 1;
  unsigned char enableRayTracedShadows = 0;
  nxString rayTracedShadowsWarning0, rayTracedShadowsWarning1, rayTracedShadowsWarning2;

  static const nxManRgb kDefaultDensityColour;
  static const nxManRgb kDefaultDecayColour;

 private:
  void UpdateDerivedValues();
  // The dependencies of a change that the node itself did not make.
  void ApplyLinks(const void* changed, nxBase* changer);
  nxManRgb HorizonFromAdditive() const;

  std::mutex mutex_;
  std::atomic<bool> dirty_{true};
  PlanetAtmosphere_ResetTweaksButton resetButton_;
  nxDoubleHint densityHint_, scaleHeightHint_, altitudeHint_, ceilingFactorHint_, glowAmountHint_,
      glowPowerHint_;
  nxIntHint samplesHint_;
  nxStringHint warningHint_;
  std::vector<nxShader*> functions_;  // one entry: the resolved shadow function

  nxVoxelBoxProjector projector_;
  nxVoxelCache<nxFCol> voxelCache_;

  // Derived values, written under mutex_ while dirty.
  double outerRadiusSquared_ = 0.0;
  double invHazeHeight_ = 0.0;
  double invBlueHeight_ = 0.0;
  double invSampleCount_ = 1.0;
  float blueGlowNorm_ = 0.0f;
  float hazeGlowNorm_ = 0.0f;
};

nxBase* PlanetAtmosphere_create();
void PlanetAtmosphere_destroy(nxBase* node);
