// EnviroLightMaker: the light from the whole sky as a fixed set of distant lights spread over all
// directions, with one remembered strength and colour set per mode.
#pragma once

#include <memory>
#include <vector>

#include "nxlib/foundation/vector.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/scene_maker.h"

class EnviroLightMaker : public nxSceneMaker {
 public:
  enum Mode : int { kAmbientOcclusion = 0, kGlobalIllumination = 1 };
  static constexpr unsigned kMersenneSeed = 567;

  EnviroLightMaker();
  ~EnviroLightMaker() override;

  void OnParamChanged(int index, nxBase* changer) override;
  // Adds the lights; false and nothing added when the scene has no renderer.
  bool Make(nxScene& scene, Context context) override;

  // Candidate directions a light draws at most before it settles for the one farthest from the
  // lights before it; the whole range of counts finds room within a hundred.
  static constexpr int kMaxDrawsPerLight = 10000;

  // N = trunc(6 q + 6), 6 for a negative quality; the quality stops at the top of its range.
  static int LightCount(double quality);
  // The N unit directions towards the lights, in the order Make adds them, with the views Make
  // gives them (one per direction, looking from the light towards the origin).
  static void SpreadDirections(int count, std::vector<nxVector>& directions,
                               std::vector<nxView>& views,
                               int maxDrawsPerLight = kMaxDrawsPerLight);

  // The quality the last Make used: the render's, at most the top of its range.
  double SampleQuality() const { return sampleQuality_; }
  int LightCountUsed() const { return lightCount_; }
  // The views of the last Make; shared with the lights of the scenes made with them.
  const std::shared_ptr<const std::vector<nxView>>& Views() const { return views_; }

 private:
  // The four parameters of a mode's set, or null for a mode other than 0 or 1.
  struct ModeSet {
    double* surfaceStrength;
    nxManRgb* surfaceColour;
    double* atmosphereStrength;
    nxManRgb* atmosphereColour;
    const char* names[4];
  };
  bool GetModeSet(int mode, ModeSet& set);
  bool IsActiveParam(const void* member) const {
    return member == &strength_on_surfaces || member == &colour_on_surfaces ||
           member == &strength_in_atmosphere || member == &colour_in_atmosphere;
  }

  int mode = kGlobalIllumination;
  double ambient_strength_on_surfaces = 1.0;
  nxManRgb ambient_colour_on_surfaces;
  double ambient_strength_in_atmosphere = 1.0;
  nxManRgb ambient_colour_in_atmosphere;
  double global_strength_on_surfaces = 1.0;
  nxManRgb global_tint_on_surfaces;
  double global_strength_in_atmosphere = 1.0;
  nxManRgb global_tint_in_atmosphere;
  double strength_on_surfaces = 1.0;
  nxManRgb colour_on_surfaces;
  double strength_in_atmosphere = 1.0;
  nxManRgb colour_in_atmosphere;

  nxIntHint modeMenu_;
  nxDoubleHint strengthHint_;

  double sampleQuality_ = 0.0;
  int lightCount_ = 0;
  std::shared_ptr<const std::vector<nxView>> views_;
};
