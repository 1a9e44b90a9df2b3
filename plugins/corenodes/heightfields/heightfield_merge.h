// HeightfieldMerge: combines its input with a second heightfield, sample by sample, by one of
// eight modes.
#pragma once

#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/heightfield.h"

class HeightfieldMerge : public nxHeightfield {
 public:
  enum Mode {
    kMix = 0,
    kAdd = 1,
    kSubtract = 2,
    kDifference = 3,
    kHighest = 4,
    kLowest = 5,
    kMultiply = 6,
    kScreen = 7,
  };

  HeightfieldMerge();
  ~HeightfieldMerge() override;

  void OnParamChanged(int index, nxBase* changer) override;
  int HfOperateImp() override;
  bool Merge();

  nxHeightfieldLink heightfieldA;
  double mixAmount = 1.0;
  int mergeMode = kAdd;

 private:
  nxIntHint modeHint_;
  // Set while this node computes: a second heightfield that leads back here fails instead of
  // recursing without end.
  bool merging_ = false;
};

nxBase* HeightfieldMerge_create();
void HeightfieldMerge_destroy(nxBase* node);
