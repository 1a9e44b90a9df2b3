// The power fractal v3: PowerFractalShaderV3Base with its parameters and derived values, and
// its terrain (PowerFractalShaderV3) and cloud (CloudFractalShaderV3) classes.
#pragma once

#include <cassert>
#include <memory>
#include <vector>

#include "lvlib/view3d/preview_handler.h"
#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/terrain/displacement_direction_params.h"
#include "plugins/corenodes/terrain/power_fractal_thread_data.h"

// Draws a fresh seed into its node's "seed".
class PowerFractalShaderV3_RandomiseButton : public nxGuiPushButton {
 public:
  PowerFractalShaderV3_RandomiseButton() { text_ = "Random Seed"; }
  const nxString& Label() const { return text_; }
  void OnClick() override;
};

class PowerFractalShaderV3Base;

// The power fractal has no presence in the 3D preview: nothing to show, no handle to move.
class PowerFractalShader_PreviewHandler : public apPreviewHandler {
 public:
  explicit PowerFractalShader_PreviewHandler(PowerFractalShaderV3Base* shader) : shader_(shader) {}
  bool IsPreviewEnabled() override { return false; }
  nxBoundingBox BoundingBoxL() override { return nxBoundingBox(); }
  nxVector HandlePositionL() override { return nxVector(0, 0, 0); }
  void MoveHandlePositionT(const nxVector&, nxBase*) override {}
  int GetRotationAxes() override { return 0; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 0; }
  int GetTranslationAxes() override { return 0; }
  bool Draw(const nxView&) override { return true; }
  PowerFractalShaderV3Base* Shader() const { return shader_; }

 private:
  PowerFractalShaderV3Base* shader_;  // not owned
};

// The softness of ridges and gullies with their reciprocals, read by the noise kernels.
struct PowerFractalSoftness {
  double ridge, invRidge, gully, invGully;
};

class PowerFractalShaderV3Base : public nxSurfaceShader {
 public:
  static constexpr int kMaxOctaves = 40;
  // One millionth in single precision: the floor of softness values and scales.
  static constexpr double kFloor = 9.999999974752427e-7;
  static constexpr double kInvFloor = 1000000.0025247573;
  // Per octave the frequency grows by 1.92 and the scale shrinks by its reciprocal.
  static constexpr double kLacunarity = 1.92;
  static constexpr double kInvLacunarity = 0.5208333333333334;
  static constexpr double kLogLacunarity = 0.65232518603969014;

  PowerFractalShaderV3Base();
  ~PowerFractalShaderV3Base() override;

  void OnParamChanged(int index, nxBase* who) override;
  // Maps the older "color" names to the current ones.
  bool SetParamFromString(const char* name, const nxString& text, nxBase* who) override;
  using nxSurfaceShader::SetParamFromString;
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return applyDisplacement != 0; }
  bool HasShade() override { return applyLowColour != 0 || applyHighColour != 0; }
  nxPreviewHandler* PreviewHandler() override { return previewHandler_.get(); }

  // What the octave loops of one evaluation need besides the node's values.
  struct LoopParams {
    int code;             // the kernel's noise code
    double filterRadius;  // world units
    int lastOctave;       // octaves 0 to lastOctave are summed; negative for none
    const double* fade;   // the weights of octaves lastOctave, lastOctave - 1 and - 2
    double w;             // the fourth noise coordinate
    const nxVector* q;    // the noise-space position without warp, halved for flavours 1 to 4
    const nxVector* p;    // the noise-space position with warp
  };

  // Moves P by the fractal's displacement along the chosen direction; false when the mask is
  // on but resolves to no shader.
  bool ThisDisplace(nxShadingInterface& si);
  // Multiplies weight by the mask; false when no mask shader resolves.
  bool CallBlendShaderForDisplace(double& weight, nxShadingInterface& si);
  // The displacement before the mask; second is the offset and nothing reads it.
  void ComputeUnweightedScalarForDisplace(double& value, double& second, nxShadingInterface& si);
  // The lead-in warp in noise-space units.
  nxVector ComputeWarpVec(nxShadingInterface& si);
  // Adds the octaves by the variation method; any other method adds nothing.
  void NoiseLoopForDisplace(double& value, nxShadingInterface& si, const LoopParams& params);
  template <int M>
  void NoiseLoopForDisplace_Tmpl(double& value, nxShadingInterface& si, const LoopParams& params);
  // The octaves themselves, over the exponential callable so that it is inlined.
  template <int M, typename Exp>
  void DisplaceOctaves(double& value, PowerFractalShaderV3Base_ThreadData& record,
                       const LoopParams& params, Exp exp);

  // Blends the shading toward the colour between the low and high colours at the coverage t.
  bool ThisShade(nxShadingInterface& si);
  // Multiplies each channel of mask by the mask value; false when no mask shader resolves.
  bool CallBlendShaderForShade(nxFCol& mask, nxShadingInterface& si);
  // The coverage value t, offset and clamped.
  void ComputeUnweightedScalarForShade(double& t, nxShadingInterface& si, const nxFCol& mask);
  // The detail level n and the fade weights of the last octaves (thirds with byThirds, else
  // halves and 1).
  static void GetLodVariables(int& n, double* weights, int octaves, const nxVector& p,
                              const double& limit, bool byThirds);
  void NoiseLoopForShade(double& t, nxShadingInterface& si, const LoopParams& params,
                         nxVector offset, nxFCol mask);
  template <int M>
  void NoiseLoopForShade_Tmpl(double& t, nxShadingInterface& si, const LoopParams& params,
                              nxVector offset, nxFCol mask);

  // The buoyancy offset and whether the lead-in warp acts.
  void UpdateVariables();
  bool IsCloudMode() const { return cloudMode_; }

  // The record of a thread slot, built on first use from the current octave count, seed and
  // 4D setting. Null only for a slot outside the array (an assertion in debug builds).
  PowerFractalShaderV3Base_ThreadData* ThreadData(int thread) {
    if (thread < 0 || thread >= NumThreadSlots()) {
      assert(!"power fractal thread slot out of range");
      return nullptr;
    }
    PowerFractalShaderV3Base_Thread& slot = threadSlots_[static_cast<size_t>(thread)];
    if (!slot.data) slot.Init(noiseOctaves, seed, fourDNoise != 0);
    return slot.data.get();
  }
  // The record if the thread has made one.
  const PowerFractalShaderV3Base_ThreadData* ExistingThreadData(int thread) const {
    return threadSlots_[static_cast<size_t>(thread)].data.get();
  }
  int NumThreadSlots() const { return static_cast<int>(threadSlots_.size()); }
  // Releases every per-thread record; they are remade on next use.
  void ReleaseThreadData();

  // --- Parameters, in declaration order
  int seed = 0;
  double featureScale = 1.0;
  double leadInScale = 1000.0;
  double smallestScale = 0.01;
  int noiseOctaves = 19;
  unsigned char dampLeadIn = 0;
  double dampLeadInDryMix = 0.5;
  double globalVarDamper = 1.0;
  unsigned char obeySmoothingFilter = 1;
  nxVector noiseStretch{1, 1, 1};
  unsigned char applyHighColour = 1;
  nxManRgb highColour;
  unsigned char applyLowColour = 0;
  nxManRgb lowColour;
  double colourContrast = 0.5;
  // Terrain mode's "colour_offset"; in cloud mode it follows "coverage_adjust" - 0.5.
  double colourOffset = 0.0;
  double coverageAdjust = 0.0;
  double colourRoughness = 5.0;
  unsigned char clampHighColour = 1;
  unsigned char clampLowColour = 1;
  unsigned char applyDisplacement = 1;
  int displacementDirection = 1;
  double displacementAmplitude = 1.0;
  double displacementOffset = 0.0;
  double displacementRoughness = 1.0;
  double displacementSpikeLimit = 1.0;
  unsigned char continueSpikeLimit = 0;
  unsigned char adjustCoastline = 0;
  double coastlineAltitude = 0.0;
  double coastlineSmoothing = 30.0;
  int noiseFlavour = 0;
  double ridgeSmoothing = 0.0;
  double gullySmoothing = 0.0;
  double noiseVariation = 1.0;
  int variationMethod = 2;
  double buoyancyFromVariation = 0.25;
  double clumpingOfVariation = 0.0;
  unsigned char betterColourContinuity = 0;
  unsigned char betterDisplacementContinuity = 0;
  unsigned char distortByNormal = 0;
  double distortionByNormal = 5.0;
  int leadInWarpEffect = 0;
  double leadInWarpAmount = 0.5;
  unsigned char lessWarpAtFeatureScale = 0;
  unsigned char allowVerticalWarp = 0;
  unsigned char fourDNoise = 0;
  double fourDNoiseSpeed = 0.1;
  int referenceFrameNumber = 0;
  unsigned char blendByShader = 0;
  nxShaderLink blendingShader;
  unsigned char fitBlendShaderToThis = 0;
  unsigned char invertBlendShader = 0;

  // --- Derived values, kept by OnParamChanged
  PowerFractalSoftness softness{kFloor, kInvFloor, kFloor, kInvFloor};
  nxVector invStretch{1, 1, 1};
  // The effective lead-in scale L and 1/L.
  double leadIn = 1000.0;
  double invLeadIn = 0.001;
  double invColourRoughness = 0.2;
  double displacementRoughnessFactor = 0.0;
  double colourRoughnessFactor = 0.0;
  double variationStepFactor = 1.0;
  double clumpingFactor = 1.0;
  double buoyancyOffset = 0.0;
  bool warpActive = false;
  // Per octave: variation weight A, displacement amplitude D, colour amplitude B, colour base
  // amplitude C and log spike limit.
  double variationWeight[kMaxOctaves] = {};
  double displacementAmplitudes[kMaxOctaves] = {};
  double colourAmplitudes[kMaxOctaves] = {};
  double colourBaseAmplitudes[kMaxOctaves] = {};
  double logSpikeLimit[kMaxOctaves] = {};

 protected:
  // Declares the parameters of the mode set by the concrete class.
  void LateConstructor();
  bool cloudMode_ = false;

 private:
  // The octave count that the scales imply, 0 to 40.
  int OctavesFromScales() const;
  void ComputeSoftness();
  void ComputeReciprocals();
  void ComputeOctaveTables();
  void UpdateGuiEnabling();

  std::unique_ptr<PowerFractalShader_PreviewHandler> previewHandler_;
  PowerFractalShaderV3_RandomiseButton randomiseButton_;
  nxDoubleHint hints_[9];
  nxIntHint flavourMenu_;
  nxIntHint variationMenu_;
  nxIntHint warpMenu_;
  nxDisplacementDirectionParams directionMenu_;
  std::vector<PowerFractalShaderV3Base_Thread> threadSlots_;
};

// The terrain of default planets; registered twice, for displacement and for colour.
class PowerFractalShaderV3 : public PowerFractalShaderV3Base {
 public:
  PowerFractalShaderV3();
  bool OnFirstCreate() override;
  // A fractal a user adds gets the continuity kernels; one built by another node does not.
  bool OnUserCreate() override;
};

// The density, depth and wisps fractal of cloud layers.
class CloudFractalShaderV3 : public PowerFractalShaderV3Base {
 public:
  CloudFractalShaderV3();
  bool OnFirstCreate() override;
};

// Both entries of "power_fractal_shader_v3" build the same node.
nxBase* PowerFractalShaderV3_create_displacement();
nxBase* PowerFractalShaderV3_create_colour();
void PowerFractalShaderV3_destroy(nxBase* node);
nxBase* CloudFractalShaderV3_create();
void CloudFractalShaderV3_destroy(nxBase* node);
