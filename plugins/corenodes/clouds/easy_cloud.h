// EasyCloud::CloudShader: a v3 cloud layer driven by a few artist controls (type, model,
// coverage, variation, growth, drift and evolution, an optional mask) through three internal
// cloud fractals and the density callbacks of the march.
#pragma once

#include <cmath>

#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "plugins/corenodes/clouds/cloud_layer_v3.h"

namespace EasyCloud {

class CloudShader : public CloudLayerV3 {
 public:
  CloudShader();
  ~CloudShader() override;

  bool OnCreate() override;
  bool OnFirstCreate() override;
  void OnParamChanged(int index, nxBase* who) override;
  bool OnAddToRender(nxRenderingInterface& r) override;
  void DeclareMainParams() override;
  void DeclareAnimationTab() override;
  void DeclareQualityParams() override;
  void DeclareBottomParams() override;

  // A node of className with this cloud as parent, outside its children; null when the class is
  // not registered.
  nxBase* CreateServiceNode(const nxString& className);
  void UpdateNumSamples();
  void UpdateSoftRegionAndDepth();
  void SetParamsForMainLayer(bool updateSamples);
  void SetParamsForMainDepthModulator();
  void SetParamsForMainFinalWisps();
  void SetCoverageAndVariationForMainDepthModulator();
  void SetScaleForMainDepthModulator();
  void SetSeedForMainDepthModulator();
  void SetSmallestScaleForMainDepthModulator();
  void SetCoverageAndVariationForMainFinalWisps();
  void SetScaleForMainFinalWisps();
  void SetSeedForMainFinalWisps();
  void SetSmallestScaleForMainFinalWisps();

  double CumulusBaseCurve(double x) const;
  double ModulateCumulusDepthByCoverageAndLocalisation(double value, double coverage,
                                                       double localisation) const;
  // The grey of the thread's mask value (with the mask on) plus the paint value's excess.
  float GetMaskAndPaintValue(nxRenderState& state) const;
  // The animation time of the state's frame, in seconds.
  double TimeOffset(const nxRenderState& state) const;

  // The callbacks' work, per fractal.
  void DensityPre(nxRenderState& state);
  void DensityPost(nxFCol& c, nxRenderState& state);
  void DepthPre(nxRenderState& state);
  void DepthPost(nxFCol& c, nxRenderState& state);
  void WispsPre(nxRenderState& state);
  void WispsPost(nxFCol& c, nxRenderState& state);

  // --- Parameters
  int easycloudVersion = 0;
  int easycloudType = 1;
  int easycloudModel = 1;
  double easycloudCoverage = 0.5;
  double easycloudVariation = 0.5;
  double easycloudGrowth = 0.5;
  unsigned char enableDrift = 0;
  double driftSpeed = 50.0;
  double driftHeading = 90.0;
  unsigned char enableEvolution = 0;
  double evolutionSpeed = 10.0;
  int evolutionMethod = 2;
  double framesPerSecond = 24.0;
  int referenceFrameNumber = 0;
  unsigned char timeWarp = 0;
  double warpedFrameNumber = 0.0;
  double smallestScale = 0.1;
  unsigned char addMicroWisps = 0;
  unsigned char enableMask = 0;
  nxShaderLink maskShader;

  // --- Service nodes, owned
  nxBase* mDepthFractal = nullptr;
  nxBase* mWispsFractal = nullptr;
  nxBase* mMicroWispsFractal = nullptr;

  // --- Values derived on change
  double mSqrtCoverage = std::sqrt(0.5);
  double mSoftRegion = 0.0, mInvSoftRegion = 0.0;
  double mEasyInvDepth = 0.0;
  double mProfileExponent = 3.0, mInvProfileExponent = 1.0 / 3.0;
  double mDepthScaleRatio = 1.0, mWispsScaleRatio = 2.0;
  double mTimeScale = 1.0 / 24.0;
  nxVector mDriftVelocity, mDensityEvolutionVelocity, mDepthEvolutionVelocity,
      mWispsEvolutionVelocity;

 private:
  nxIntHint mTypeHint, mModelHint, mEvolutionMethodHint;
  nxDoubleHint mCoverageHintEasy, mVariationHint, mDriftSpeedHint, mDriftHeadingHint,
      mEvolutionSpeedHint;
};

nxBase* Create();
void Destroy(nxBase* node);

// The callbacks the march calls, forwarding to the easy cloud they are given.
void __DensityShaderCallbackPre(nxRenderState& state, CloudLayerV2& layer);
void __DensityShaderCallbackPost(nxFCol& c, nxRenderState& state, CloudLayerV2& layer);
void __DepthModulatorCallbackPre(nxRenderState& state, CloudLayerV2& layer);
void __DepthModulatorCallbackPost(nxFCol& c, nxRenderState& state, CloudLayerV2& layer);
void __FinalDensityModulatorCallbackPre(nxRenderState& state, CloudLayerV2& layer);
void __FinalDensityModulatorCallbackPost(nxFCol& c, nxRenderState& state, CloudLayerV2& layer);

}  // namespace EasyCloud
