// HeightfieldClipVertical: clips peaks and valleys at altitudes given in metres.
#pragma once

#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/heightfield.h"

// Holds two altitude limits and their switches, which ClipVertical applies to each sample. With
// the defaults, heights end up between 0 and 100 m.
class HeightfieldClipVertical : public nxHeightfield {
 public:
  HeightfieldClipVertical();
  ~HeightfieldClipVertical() override;

  void OnParamChanged(int index, nxBase* changer) override;
  int HfOperateImp() override;
  bool ClipVertical();

  unsigned char clipPeaks = 1;
  double clipPeaksValue = 100.0;
  unsigned char clipValleys = 1;
  double clipValleysValue = 0.0;

 private:
  // Shared by both altitudes, which are declared with its address.
  nxDoubleHint metresHint_;
};

nxBase* HeightfieldClipVertical_create();
void HeightfieldClipVertical_destroy(nxBase* node);
