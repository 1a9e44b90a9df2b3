// HeightfieldMedian: replaces every sample by the median of a square window around it.
#pragma once

#include "nxlib/scene/heightfield.h"

class HeightfieldMedian : public nxHeightfield {
 public:
  HeightfieldMedian();
  ~HeightfieldMedian() override;

  void OnParamChanged(int index, nxBase* changer) override;
  int HfOperateImp() override;

  // A radius r gives a window of (2r - 1) x (2r - 1) samples. The 3 x 3 and 5 x 5 windows
  // reflect at the borders; the general one repeats the edge samples.
  bool Median3x3();
  bool Median5x5();
  bool MedianGeneral(int radius);

  int kernelRadius = 2;

 private:
  template <int N>
  bool MedianFixed();
  // Sizes the grid; false (after the 2 x 2 zeros) when the node has no input.
  bool Prepare(bool& done);
  bool Progress(int row, int rows);
  // A stop leaves the rows from row on holding the input's samples.
  void KeepInputFrom(int row);

  unsigned int progressId_ = 0;
};

// The middle value (position (n - 1) / 2 in sorted order) of n > 0 values, reordering them.
float HfQuickSelectMedian(float* values, int n);
