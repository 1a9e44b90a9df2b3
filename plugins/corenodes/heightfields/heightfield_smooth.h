// HeightfieldSmooth: convolves its input with a cone kernel whose radius is given in metres.
#pragma once

#include <vector>

#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/heightfield.h"

class HeightfieldSmooth : public nxHeightfield {
 public:
  HeightfieldSmooth();
  ~HeightfieldSmooth() override;

  void OnParamChanged(int index, nxBase* changer) override;
  int HfOperateImp() override;

  // width x height weights, row by row: a cone around (width / 2, height / 2) reaching 0 one
  // sample beyond the radii, normalised to sum 1 (unless the sum is 0). Single precision.
  static std::vector<float> MakeKernel(int width, int height, float radiusX, float radiusY);
  bool Smooth();

  // Saved and read, but the operator always smooths.
  unsigned char smooth = 1;
  double smoothRadius = 10.0;

 private:
  nxDoubleHint radiusHint_;
  unsigned int progressId_ = 0;
};

nxBase* HeightfieldSmooth_create();
void HeightfieldSmooth_destroy(nxBase* node);
