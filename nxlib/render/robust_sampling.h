// The estimators of robust adaptive sampling: noise and brightness of a grid of sub-pixels seen
// through a tone curve, and the balance of the path tracer's lobe scales from element noise.
#pragma once

#include "nxlib/foundation/vector.h"

class nxImage;

// Per channel: 1.6 |x| / (|x| + 0.6), floored at 1e-6, to the 0.6.
nxFCol nxAdaptiveToneCurve(const nxFCol& colour);

// RMS of the differences of horizontal and vertical neighbours of the grid x0..x1, y0..y1
// (inclusive, in steps of step) in triple `slot` of image, turned into the visible change of the
// weighted mean colour (with the tone curve) or of black (without).
float nxEstimateRegionNoise(int x0, int y0, int x1, int y1, int step, const nxImage& image,
                            int slot, const nxFCol& weight, bool toneCurve);
// The weighted mean colour of the same grid (through the tone curve when asked), its largest of
// 0.7 r, g and 0.5 b.
float nxEstimateRegionBrightness(int x0, int y0, int x1, int y1, int step, const nxImage& image,
                                 int slot, const nxFCol& weight, bool toneCurve);

// How far, in sub-pixels, the decisions inside a square of size R read samples beyond it: a cell
// of edge U reads its neighbours up to 4 cells away (5 U from its own samples), at the sizes below
// R down to 8, that is 5 (R/8 + R/16 + ... + 2) = 5 R / 4 - 10.
inline int nxRobustReach(int size) { return size > 8 ? 5 * size / 4 - 10 : 0; }

// t + 0.375 (1 - (1 - 2t)^2): shares of a whole lifted towards the middle.
float nxAdaptiveBalance(float t);

// The path tracer's sample scales 1 to 4 (diffuse reflection, diffuse transmission and the
// other non-glossy kinds, glossy reflection, glossy transmission) from the noise of the four
// indirect elements and of the other lighting (atmosphere, clouds, emission, direct).
void nxAdaptiveLobeScales(float diffRefl, float diffTrans, float specRefl, float specTrans,
                          float other, float scales[4]);
