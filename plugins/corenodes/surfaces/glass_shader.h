// The glass shader: thin-walled or solid glass with a sub-surface volume, shaded by an internal
// reflective shader that it keeps in step with its parameters.
#pragma once

#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"

class ReflectiveShader;

// Shade runs on every render thread and writes only the child's record of the calling thread;
// Setup runs on the main thread with every parameter change, outside rendering.
class GlassShader : public nxShader {
 public:
  // The storage holds four volumes; only the first is a parameter and used.
  static constexpr int kVolumes = 4;

  GlassShader();
  ~GlassShader() override;

  void OnParamChanged(int index, nxBase* changer) override;
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }

  // Copies the glass settings to the reflective child.
  void Setup();
  ReflectiveShader* ReflectiveChild() const { return reflective_; }

  // --- Parameters, in declaration order
  unsigned char doubleSidedSurface = 0;
  nxManRgb reflectivity;
  nxManRgb reflectionTint;
  nxManRgb transparency;
  double indexOfRefraction = 1.5;
  double highlightIntensity = 1.0;
  double causticIntensity = 1.0;
  double specularRoughness = 0.01;
  nxShaderLink specularRoughnessFunction;
  double decayDistance = 10.0;
  nxManRgb decayTint;
  double volumeDensity[kVolumes] = {};
  nxManRgb volumeColour[kVolumes];
  nxShaderLink volumeDensityFunction[kVolumes];
  nxShaderLink volumeColourFunction[kVolumes];
  unsigned char volumeColourIsVolumetric = 0;
  int volumeMethodInLegacyRender = 0;
  int volumeMethodInPathTracer = 2;

 private:
  nxDoubleHint iorHint_;
  nxDoubleHint intensityHint_;  // highlight and caustic intensity share it
  nxDoubleHint roughnessHint_;
  nxDoubleHint decayHint_;
  nxDoubleHint densityHint_;
  nxIntHint legacyMethodMenu_;
  nxIntHint pathTracerMethodMenu_;
  nxBase* reflectiveNode_ = nullptr;        // owned, destroyed with nxDestroyObject
  ReflectiveShader* reflective_ = nullptr;  // the same node, when it is a reflective shader
};

nxBase* GlassShader_create();
void GlassShader_destroy(nxBase* node);
