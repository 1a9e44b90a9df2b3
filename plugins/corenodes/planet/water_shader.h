// WaterShader: waves from an internal power fractal, wind patches from a second one that scale
// the waves and the roughness, and reflection, refraction and sub-surface shading by an internal
// reflective shader.
#pragma once

#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"

class ReflectiveShader;
class WaterShader;

// "Random Seed": a new "seed" as a user edit, so that it is undone like one.
class WaterShader_RandomiseButton : public nxGuiPushButton {
 public:
  explicit WaterShader_RandomiseButton(WaterShader* owner) : owner_(owner) {
    text_ = "Random Seed";
  }
  void OnClick() override;
  const nxString& Label() const { return text_; }

 private:
  WaterShader* owner_;  // the shader the button is a member of
};

// Displace and Shade run on every render thread at once and write only the reflective child's
// record of the calling thread. Setup writes every record: it runs on the editing thread with
// parameter changes, never during a render.
class WaterShader : public nxShader {
 public:
  WaterShader();
  ~WaterShader() override;

  void OnParamChanged(int index, nxBase* changer) override;
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }

  // Pushes the water's parameters into the three internal nodes.
  void Setup();
  // The wind-patch factor at the shading point: 1 is no modulation.
  double ComputeRoughnessModulator(nxShadingInterface& si);
  // The factor for a wind-patch fractal value v, with the current effect and sharpness.
  double ModulatorForValue(float v) const;

  nxShader* WavesFractal() const { return waves_; }
  nxShader* WindPatchFractal() const { return windPatches_; }
  ReflectiveShader* Reflection() const { return reflection_; }

  // --- Parameters, in declaration order
  double roughness = 0.02;
  double waveScale = 10.0;
  double smallestScale = 0.1;
  double windPatchEffect = 1.0;
  double windPatchSize = 100.0;
  double windPatchSharpness = 5.0;
  int seed = 0;
  double masterReflectivity = 1.0;
  double indexOfRefraction = 1.33;
  double horizonShift = 0.5;
  double highlightIntensity = 0.5;
  double causticIntensity = 0.5;
  double minHighlightSpread = 0.01;
  double transparency = 0.75;
  double decayDistance = 10.0;
  nxManRgb decayTint;
  double volumeDensity = 0.0;
  nxManRgb volumeColour;
  nxShaderLink volumeDensityFunction;
  nxShaderLink volumeColourFunction;
  unsigned char volumeColourIsVolumetric = 0;
  int volumeMethodInLegacyRender = 0;
  int volumeMethodInPathTracer = 1;

 private:
  nxDoubleHint roughnessHint_;
  nxDoubleHint scaleHint_;  // wave_scale and smallest_scale share it
  nxDoubleHint effectHint_;
  nxDoubleHint patchSizeHint_;
  nxDoubleHint sharpnessHint_;
  nxDoubleHint reflectivityHint_;
  nxDoubleHint iorHint_;
  nxDoubleHint horizonHint_;
  nxDoubleHint intensityHint_;  // highlight and caustic intensity share it
  nxDoubleHint spreadHint_;
  nxDoubleHint decayHint_;
  nxDoubleHint densityHint_;
  nxIntHint legacyMethodMenu_;
  nxIntHint pathTracerMethodMenu_;
  WaterShader_RandomiseButton randomiseButton_;
  double inverseWaveScale_ = 0.1;
  // Internal nodes: the water shader is their parent, not their tree owner; destroyed here.
  nxBase* wavesNode_ = nullptr;
  nxBase* reflectionNode_ = nullptr;
  nxBase* windPatchesNode_ = nullptr;
  nxShader* waves_ = nullptr;
  ReflectiveShader* reflection_ = nullptr;
  nxShader* windPatches_ = nullptr;
};

nxBase* WaterShader_create();
void WaterShader_destroy(nxBase* node);
