// The values a render's start works out.
#include "lvlib/rendernode/render_start.h"

#include <algorithm>
#include <cmath>

// Turns plain numbers into the frame list, pixel windows, focal factor and eye offsets of a
// render. The functions keep no state and do not call one another, so they can run in any order.
// Odd input is clamped or mapped to a fixed value, and nothing here reports an error.
std::list<int> apSequenceFrames(int first, int last, int step) {
  std::list<int> frames;
  if (step == 0) step = 1;
  // In 64 bits, so the last step past the end cannot wrap round.
  if (step > 0 && last >= first) {
    for (long long f = first; f <= last; f += step) frames.push_back(static_cast<int>(f));
  } else if (step < 0 && first >= last) {
    for (long long f = first; f >= last; f += step) frames.push_back(static_cast<int>(f));
  }
  return frames;
}

apRenderWindow apRenderTileWindow(double left, double bottom, double right, double top, int width,
                                  int height, const double tileX[2], const double tileY[2]) {
  left = std::max(0.0, left);
  bottom = std::max(0.0, bottom);
  right = std::min(1.0, right);
  top = std::min(1.0, top);
  auto round = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
  apRenderWindow w;
  w.x0 = round(left * width);
  w.y0 = round(bottom * height);
  w.x1 = round(right * width);
  w.y1 = round(top * height);
  const double a = tileX[0], b = tileX[1], c = tileY[0], d = tileY[1];
  // Tile edges blend the rounded crop edges, so tiles sharing a fraction meet on the same pixel. A
  // crop of 200 to 600 with tileX 0.5 and 1 gives 400 and 600.
  w.tx0 = round((1 - a) * w.x0 + a * w.x1);
  w.tx1 = round(b * w.x1 + (1 - b) * w.x0);
  w.ty0 = round((1 - c) * w.y0 + c * w.y1);
  w.ty1 = round(d * w.y1 + (1 - d) * w.y0);
  return w;
}

double apRenderFocalFactor(int mode, double horizontalFov, double orthoWidth) {
  switch (mode) {
    case 1:
      return orthoWidth < 0.001 ? 1000.0 : 1.0 / orthoWidth;
    case 2:
      return 0.25;
    case 3: {
      const double h = horizontalFov;
      if (h > 360) return 0.1591549430918955;
      // The single-precision value nearest 1e-6.
      if (h < 9.999999974752427e-7) return 1000.0;
      return std::min(1000.0, 57.29577951308238 / h);
    }
    default: {
      const double h = horizontalFov;
      if (h > 179) return 0.004363433895380153;
      if (h < 0) return 1000.0;
      // Half the angle, in radians: 90 degrees gives 0.5 / tan(45) = 0.5. At 0 the division is
      // infinite and the minimum brings it to 1000.
      return std::min(1000.0, 0.5 / std::tan(h * 0.5 * 0.017453292519943278));
    }
  }
}

apStereoOffsets apRenderStereoOffsets(bool leftEye, bool rightEye, int stereoMode,
                                      double separationMm, double zeroParallaxDistance) {
  apStereoOffsets o;
  if (!leftEye && !rightEye) return o;
  const double half = 0.5 * separationMm * 0.001;
  o.eye = leftEye ? -half : half;
  if (stereoMode == 1) {
    double d = zeroParallaxDistance;
    // Keeps the divisor away from 0 but preserves its sign; exactly 0 counts as positive.
    if (d <= 1e-12 && d >= -1e-12) d = d < 0 ? -1e-12 : 1e-12;
    o.shift = o.eye / d;
  }
  return o;
}
