// HeightfieldSmoothErode: lowers every sample towards the lower samples that lie downhill of it
// within a radius, which smooths peaks and ridges along the slope.
#pragma once

#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/heightfield.h"

class HeightfieldSmoothErode : public nxHeightfield {
 public:
  HeightfieldSmoothErode();
  ~HeightfieldSmoothErode() override;

  void OnParamChanged(int index, nxBase* changer) override;
  int HfOperateImp() override;

  // 1 on success, 0 when stopped through progress (rows not reached hold the input).
  int SmoothErode();

  unsigned char smooth = 1;  // saved; never read
  double smoothRadius = 10.0;

 private:
  nxDoubleHint radiusHint_;
  unsigned int progressId_ = 0;
};

nxBase* HeightfieldSmoothErode_create();
void HeightfieldSmoothErode_destroy(nxBase* node);
