// Reconstruction (pixel) filter kernels of a render: six separable shapes, an optional glow,
// normalised to a sum of 1.
#pragma once

#include "nxlib/image/filter_kernel.h"

// Filter shapes; any other value behaves as Mitchell-Netravali.
enum nxPixelFilterShape : int {
  kNxPixelFilterBox = 0,
  kNxPixelFilterTent = 1,
  kNxPixelFilterNarrowCubic = 2,
  kNxPixelFilterCubicBSpline = 3,
  kNxPixelFilterMitchellNetravali = 4,
  kNxPixelFilterCatmullRom = 5,
};

// The one-axis weight of a shape at a distance t in pixels from the centre (not the box).
// Single precision throughout: the render's weights are compared bit for bit.
float nxPixelFilterWeight(int shape, float t);

// Fills kernel with width x height samples; samplesX and samplesY are the samples per pixel
// along each axis (the anti-aliasing level, at least 1).
void nxBuildPixelFilterKernel(nxFilterKernel& kernel, int width, int height, int samplesX,
                              int samplesY, int shape, bool glow);
