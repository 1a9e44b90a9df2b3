// nxRenderPixelSampler: the anti-aliasing and adaptive-sampling settings node of a render.
#pragma once

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/param_hint.h"

class nxRenderPixelSampler : public nxBase {
 public:
  nxRenderPixelSampler();
  ~nxRenderPixelSampler() override;

  bool OnCreate() override;
  bool OnFirstCreate() override;
  void OnParamChanged(int index, nxBase* changer) override;

  // The automatic first level of a robust sampler by anti-aliasing level.
  static int AutomaticFirstSamplingLevel(bool robust, int antiAliasing);
  // Fraction of the maximum samples taken first at a first sampling level.
  static float FirstSamplesFraction(int firstSamplingLevel);

  // Members bound to the parameters of the same names ("anti-aliasing" for antiAliasing).
  int antiAliasing = 0;
  unsigned char customise_sampling = 0;
  int first_sampling_level = 0;
  double pixel_noise_threshold = 0;
  unsigned char legacy = 0;
  unsigned char new_curve = 0;
  unsigned char robust = 0;
  nxString samples_per_pixel_label;
  nxString raster_samples_per_pixel;
  nxString max_samples_per_pixel;
  nxString min_samples_per_pixel;

 private:
  nxIntHint antiAliasingHint_;
  nxIntHint firstSamplesMenu_;
  nxDoubleHint noiseHint_;
};
