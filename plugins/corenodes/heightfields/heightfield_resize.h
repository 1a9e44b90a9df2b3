// HeightfieldResize: a new number of points (the heights resampled) and/or a new size in metres
// (the scale alone).
#pragma once

#include <cstdint>

#include "nxlib/foundation/vector.h"
#include "nxlib/scene/heightfield.h"

class HeightfieldResize : public nxHeightfield {
 public:
  HeightfieldResize();
  ~HeightfieldResize() override;

  void OnParamChanged(int index, nxBase* changer) override;
  // Nodes the user makes start without vertical rescaling; files without the switch keep it.
  bool OnFirstCreate() override;
  int HfOperateImp() override;

  bool Resample();
  // Drops the resampled samples; the node keeps a copy of the input chain's scale of now.
  void Unresample();
  bool Resize();
  // The same copy of the input chain's scale, the samples kept.
  void Unresize();

  unsigned char resamplePixels = 0;
  nx2Vector sizeInPixels{1000, 1000};
  unsigned char resizeInMetres = 1;
  nx2Vector sizeInMetres{10000, 10000};
  unsigned char rescaleVertical = 1;

 private:
  void CopyInputScale();

  int32_t resampleDone_ = 0;
  int32_t resampleSucceeded_ = 0;
  int32_t resizeDone_ = 0;
  int32_t resizeSucceeded_ = 0;
};

nxBase* HeightfieldResize_create();
void HeightfieldResize_destroy(nxBase* node);
