// HeightfieldErodeV3: erodes a copy of its input by rain droplets that run downhill, carry
// sediment and drop part of it again, on one reproducible worker or on all cores.
#pragma once

#include <memory>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/foundation/string.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/heightfield.h"
#include "plugins/corenodes/heightfields/heightfield_operator.h"

class HeightfieldErodeV3;

class HeightfieldErodeV3_CalculateButton : public HeightfieldButton<HeightfieldErodeV3> {
 public:
  explicit HeightfieldErodeV3_CalculateButton(HeightfieldErodeV3* node);
};

class HeightfieldErodeV3 : public nxHeightfield {
 public:
  // The progress of one phase: its operation id, start and span of the fraction, its text.
  struct Progress {
    unsigned int& id;
    float start;
    float span;
    nxString text;
  };

  HeightfieldErodeV3();
  ~HeightfieldErodeV3() override;

  void OnParamChanged(int index, nxBase* changer) override;
  int HfOperateImp() override;
  bool OnFirstCreate() override;

  // The weights of ErosionMakeKernel; the caller owns them.
  static std::unique_ptr<float[]> MakeKernel(int w, int h, float rx, float ry, bool normalise);

  // Copy, erosion and the optional difference map: 1 on success, 0 when stopped.
  int AllErodeInput();
  // One worker (multi-thread off) or one per generator.
  int ChannelErodeSelf(int droplets, std::vector<nxRand>& generators, nxFloatMap& scratch1,
                       nxFloatMap& scratch2, const Progress& progress);
  // N / T droplets on each of T threads, watched from this thread.
  int ChannelErodeSelf_Impl(int droplets, int workers, std::vector<nxRand>& generators,
                            nxFloatMap& scratch, const Progress& progress);
  int OperateNow();
  bool ErodeNowClicked() { return OperateNow() != 0; }

  unsigned char erode = 1;  // saved; the erosion runs whatever its value
  unsigned char multiThread = 0;
  unsigned char fixGradientBug = 0;
  int borderFlowMode = 2;
  nxString weightSeparator;
  double flowDistance = 100.0;
  double duration = 1.0;
  double erosionPower = 0.25;
  nxString characterSeparator;
  double deposition = 0.5;
  double depositionRate = 0.0;
  double diffusion = 3.0;
  unsigned char diffusionAdaptsToSlope = 1;
  unsigned char slipAtAngle = 0;
  double slipAngle = 45.0;
  int resultMode = 0;
  unsigned char autoCalculate = 0;
  HeightfieldErodeV3_CalculateButton calculateButton{this};

 private:
  nxIntHint borderHint_;
  nxStringHint separatorHint_;
  nxDoubleHint flowHint_;
  nxDoubleHint durationHint_;
  nxDoubleHint focusHint_;
  nxDoubleHint rateHint_;
  nxDoubleHint diffusionHint_;
  nxDoubleHint angleHint_;
  nxIntHint resultHint_;
  unsigned int progressId_ = 0;
};

nxBase* HeightfieldErodeV3_create();
void HeightfieldErodeV3_destroy(nxBase* node);
