// HeightfieldErosionExperiment: a simpler droplet erosion without deposition limit or erosion
// cap, whose droplets deviate more and more along their path; computed on every request.
#pragma once

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/heightfield.h"

class HeightfieldErosionExperiment : public nxHeightfield {
 public:
  HeightfieldErosionExperiment();
  ~HeightfieldErosionExperiment() override;

  void OnParamChanged(int index, nxBase* changer) override;
  int HfOperateImp() override;

  // 1 on success, 0 when stopped through progress.
  int ChannelErode();
  void Droplet(nxMersenneTwister& r, float* d, int w, int h, const float* kernel,
               float slipThreshold) const;

  unsigned char erode = 1;  // saved; never read
  double flowDistance = 100.0;
  double duration = 1.0;
  double erosionPower = 0.25;
  double deposition = 0.5;
  double diffusion = 0.1;
  unsigned char diffusionAdaptsToSlope = 0;
  unsigned char slipAtAngle = 0;
  double slipAngle = 30.0;

 private:
  nxDoubleHint flowHint_;
  nxDoubleHint durationHint_;
  nxDoubleHint focusHint_;
  unsigned int progressId_ = 0;
};

nxBase* HeightfieldErosionExperiment_create();
void HeightfieldErosionExperiment_destroy(nxBase* node);
