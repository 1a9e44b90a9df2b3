// HeightfieldErodeV2: the single-threaded droplet erosion of older projects; droplets step from
// sample to nearest sample and always wrap around the map's edges.
#pragma once

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/heightfield.h"
#include "plugins/corenodes/heightfields/heightfield_operator.h"

class HeightfieldErodeV2;

class HeightfieldErodeV2_CalculateButton : public HeightfieldButton<HeightfieldErodeV2> {
 public:
  explicit HeightfieldErodeV2_CalculateButton(HeightfieldErodeV2* node);
};

class HeightfieldErodeV2 : public nxHeightfield {
 public:
  HeightfieldErodeV2();
  ~HeightfieldErodeV2() override;

  void OnParamChanged(int index, nxBase* changer) override;
  int HfOperateImp() override;
  bool OnFirstCreate() override;

  // 1 on success, 0 when stopped through progress.
  int ChannelErode();
  int OperateNow();
  bool ErodeNowClicked() { return OperateNow() != 0; }
  // One droplet on the w x h heights.
  void Droplet(nxMersenneTwister& r, float* d, int w, int h, const float* kernel,
               float slipThreshold) const;

  unsigned char erode = 1;  // saved; never read
  int resultMode = 0;
  double flowDistance = 100.0;
  double duration = 1.0;
  double erosionPower = 0.25;
  double deposition = 0.5;
  double depositionRate = 0.0;
  double diffusion = 5.0;
  unsigned char diffusionAdaptsToSlope = 1;
  unsigned char slipAtAngle = 1;
  double slipAngle = 45.0;
  unsigned char autoCalculate = 0;
  HeightfieldErodeV2_CalculateButton calculateButton{this};

 private:
  nxIntHint resultHint_;
  nxDoubleHint flowHint_;
  nxDoubleHint durationHint_;
  nxDoubleHint focusHint_;
  nxDoubleHint rateHint_;
  nxDoubleHint diffusionHint_;
  nxDoubleHint angleHint_;
  unsigned int progressId_ = 0;
};

nxBase* HeightfieldErodeV2_create();
void HeightfieldErodeV2_destroy(nxBase* node);
