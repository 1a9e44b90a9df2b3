// What the start of a render works out from the render node, the camera and the command line:
// sequence frames, the crop and tile window, the focal factor and the stereo offsets.
#pragma once

#include <list>

// first, first + step, ... up to last (step 0 counts as 1); empty when the step runs away.
std::list<int> apSequenceFrames(int first, int last, int step);

// The crop region of a frame in pixels and the part of it the command-line tiles pick.
struct apRenderWindow {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;      // the crop region
  int tx0 = 0, ty0 = 0, tx1 = 0, ty1 = 0;  // the tile, before clamping to the view
};
// Fractions (left, bottom, right, top), clamped to 0 .. 1, over a width x height image; tileX
// and tileY are the two fractions of -tilex and -tiley.
apRenderWindow apRenderTileWindow(double left, double bottom, double right, double top, int width,
                                  int height, const double tileX[2], const double tileY[2]);

// The view's focal factor for a projection mode (0 perspective, 1 orthographic, 2 spherical,
// 3 fisheye) from the camera's horizontal field in degrees or its orthographic width.
double apRenderFocalFactor(int mode, double horizontalFov, double orthoWidth);

// The eye offset and lens shift of a stereo eye; both 0 without stereo.
struct apStereoOffsets {
  double eye = 0.0;
  double shift = 0.0;
};
apStereoOffsets apRenderStereoOffsets(bool leftEye, bool rightEye, int stereoMode,
                                      double separationMm, double zeroParallaxDistance);
