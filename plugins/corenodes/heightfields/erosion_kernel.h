// The elliptical cone kernel that every erosion operator weighs its neighbourhood with.
#pragma once

#include <memory>

// w x h weights, row by row (row y + h / 2, column x + w / 2 for the offsets x, y), each
// max(0, 1 - sqrt(x^2 / (rx + 1)^2 + y^2 / (ry + 1)^2)): 1 at the centre, 0 at (rx + 1, ry + 1).
// With normalise the weights are scaled to sum to 1 (when their sum is not 0).
std::unique_ptr<float[]> ErosionMakeKernel(int w, int h, float rx, float ry, bool normalise);
