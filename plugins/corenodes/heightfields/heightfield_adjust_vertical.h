// HeightfieldAdjustVertical: maps the input's height range, multiplies and adds, sample by
// sample.
#pragma once

#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/heightfield.h"

// Holds the switches and metre values that AdjustVertical folds into one scale and offset. With
// the defaults, the range mapping is off and the multiply and add steps change nothing.
class HeightfieldAdjustVertical : public nxHeightfield {
 public:
  HeightfieldAdjustVertical();
  ~HeightfieldAdjustVertical() override;

  void OnParamChanged(int index, nxBase* changer) override;
  int HfOperateImp() override;
  bool AdjustVertical();

  unsigned char setHeightRange = 0;
  double highest = 100.0;
  double lowest = 0.0;
  unsigned char multiplyHeightBy = 1;
  double heightMultiplier = 1.0;
  unsigned char addHeight = 1;
  double addHeightValue = 0.0;

 private:
  // The hints are members because the parameters are declared with their addresses.
  nxDoubleHint metresHint_;
  nxDoubleHint multiplierHint_;
};

nxBase* HeightfieldAdjustVertical_create();
void HeightfieldAdjustVertical_destroy(nxBase* node);
