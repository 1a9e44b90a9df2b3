// HeightfieldCrop: cuts a rectangle of sample positions out of its input, or pads the input
// with zeros around it.
#pragma once

#include <cstdint>

#include "nxlib/foundation/vector.h"
#include "nxlib/scene/heightfield.h"

class HeightfieldCrop : public nxHeightfield {
 public:
  HeightfieldCrop();
  ~HeightfieldCrop() override;

  void OnParamChanged(int index, nxBase* changer) override;
  int HfOperateImp() override;
  bool Crop();
  // Drops the cropped samples, so the input passes through.
  void Uncrop();

  unsigned char crop = 1;
  nx2Vector bottomLeft{0, 0};
  nx2Vector topRight{99, 99};
  unsigned char includeTopRight = 1;
  unsigned char padOutsideOriginal = 0;

 private:
  int32_t cropDone_ = 0;
  int32_t cropSucceeded_ = 0;
  unsigned int progressId_ = 0;
};

nxBase* HeightfieldCrop_create();
void HeightfieldCrop_destroy(nxBase* node);
