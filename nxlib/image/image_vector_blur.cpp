// The vector blur: every source pixel scatters its colour along a line centred on itself,
// and each pixel of the rectangle is divided by the weight it received.
#include "nxlib/image/image_vector_blur.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "nxlib/image/image.h"

namespace {

// Spreads pixel colours along motion vectors in two passes: the first adds weighted taps to an
// output image and their weights to a float map, the second turns both into final colours, with an
// optional filler where weight is missing. Coordinates are absolute, so the images may differ in
// origin and size, while the weight map is indexed from the rectangle's corner. Inside guards
// reads of the optional depth and filler, which need not cover the rectangle. The wrapper chains
// three blurs: vectors along themselves, a filler from those, then the final image.
bool Inside(const nxImage& im, int x, int y) {
  return x >= im.OriginX() && y >= im.OriginY() && x < im.OriginX() + im.Width() &&
         y < im.OriginY() + im.Height();
}

}  // namespace

void nxImageVectorBlur::SetBlurFiller(const nxFImage& image) {
  SetSource(3, &image);
  // Fill mode 0 ignores the filler, so setting one has to switch filling on. A mode of 2 chosen
  // earlier is kept.
  if (fillMode_ == 0) fillMode_ = 1;
}

// Switching a mode on clears the other, because Render tests min after max and min would win.
// Switching it off leaves the other as it was.
void nxImageVectorBlur::SetMaxBlurMode(bool on) {
  maxBlur_ = on;
  if (on) minBlur_ = false;
}

void nxImageVectorBlur::SetMinBlurMode(bool on) {
  minBlur_ = on;
  if (on) maxBlur_ = false;
}

// The destination must cover the whole rectangle, as the loops do not clip to it. With a missing
// or wrongly typed image or an empty rectangle it returns and leaves the destination untouched.
void nxImageVectorBlur::Render(int x, int y, int width, int height) {
  const nxImage* source = Source(0);
  const nxImage* vectors = Source(1);
  const nxImage* depth = Source(2);
  const nxImage* filler = Source(3);
  if (!nxIsFColImage(source) || !nxIsFColImage(vectors) || !nxIsFColImage(destination)) return;
  if ((depth && !nxIsFColImage(depth)) || (filler && !nxIsFColImage(filler))) return;
  if (width <= 0 || height <= 0) return;

  nxFImage* out = destination;
  std::unique_ptr<nxFImage> temp;
  // The taps are added up while the inputs are still being read, so a destination that is also an
  // input would be cleared and overwritten too early. The result is then built aside and copied at
  // the end.
  if (destination == source || destination == vectors || destination == depth ||
      destination == filler) {
    temp = std::make_unique<nxFImage>();
    temp->Init(x, y, width, height);
    temp->Clear();
    out = temp.get();
  } else {
    destination->Clear();
  }
  nxFloatMap weights;
  weights.Init(x, y, width, height);
  weights.Clear();

  const int x1 = x + width, y1 = y + height;
  // A pixel scatters where both colour and vector exist. If the two images do not overlap, the
  // loops below do not run and all weights stay 0.
  const int sx0 = std::max(source->OriginX(), vectors->OriginX());
  const int sy0 = std::max(source->OriginY(), vectors->OriginY());
  const int sx1 =
      std::min(source->OriginX() + source->Width(), vectors->OriginX() + vectors->Width());
  const int sy1 =
      std::min(source->OriginY() + source->Height(), vectors->OriginY() + vectors->Height());
  for (int i = sy0; i < sy1; ++i)
    for (int j = sx0; j < sx1; ++j) {
      const nxFCol& v = *nxFColAt(*vectors, j, i);
      // Half the vector goes to either side of the pixel: a motion of 8 pixels gives taps from -4
      // to 4.
      float vx = v.r * multiplier_ * 0.5f, vy = v.g * multiplier_ * 0.5f;
      // A vector that is not a number (or overflows) has no direction: the pixel stays still.
      if (!std::isfinite(vx) || !std::isfinite(vy)) vx = vy = 0.0f;
      // Walks the longer axis one pixel at a time, so the line has no gaps and the slope stays
      // within -1 to 1. The small divisor below keeps a zero vector from dividing by zero.
      const bool majorX = std::fabs(vy) < std::fabs(vx);
      const float M = majorX ? vx : vy, m = majorX ? vy : vx;
      const float slope = std::fabs(M) <= 1e-6f ? m / (M < 0.0f ? -1e-6f : 1e-6f) : m / M;
      // Taps beyond the window add nothing, so a huge vector is walked only across the window;
      // its step count is bounded before the conversion to int.
      const float steps = std::ceil(std::fabs(M));
      const int n = steps < 1e9f ? static_cast<int>(steps) : 1000000000;
      // Fades the two end taps so that length changes smoothly. For |M| = 2.5, n is 3 and the ends
      // weigh 0.5: five full taps and two halves make 6, which norm = 1/6 brings to 1.
      const float endWeight = std::fabs(M) + 1.0f - static_cast<float>(n);
      const float norm = 1.0f / (2.0f * std::fabs(M) + 1.0f);
      float p = 1.0f;
      if (depth && Inside(*depth, j, i)) {
        const float d = nxFColAt(*depth, j, i)->r;
        // Larger depth values weigh more. The small term keeps a depth of zero from removing the
        // pixel altogether.
        p = d < 0.0f ? 1e-6f : d + 1e-6f;
      }
      const float length = std::sqrt(vx * vx + vy * vy);
      // Either mode replaces the depth weight. Max drops still pixels entirely, while min favours
      // them: a half length of 3 weighs 1/4, a still pixel 1.
      if (maxBlur_) p = length;
      if (minBlur_) p = 1.0f / (1.0f + length);
      const nxFCol colour = *nxFColAt(*source, j, i);
      const int centre = majorX ? j : i;
      const int kFirst = std::max(-n, (majorX ? x : y) - centre);
      const int kLast = std::min(n, (majorX ? x1 : y1) - 1 - centre);
      for (int k = kFirst; k <= kLast; ++k) {
        const int major = centre + k;
        const float ks = static_cast<float>(k) * slope;
        // floor, not a cast, keeps negative positions right: ks = -0.5 gives offsets -1 and 0 with
        // half the tap each, where a cast would start at 0.
        const int f = static_cast<int>(std::floor(ks));
        for (int offset = f; offset <= f + 1; ++offset) {
          const int minor = (majorX ? i : j) + offset;
          if (majorX ? (minor < y || minor >= y1) : (minor < x || minor >= x1)) continue;
          const float tap = norm * ((k == -n || k == n) ? endWeight : 1.0f) *
                            (1.0f - std::fabs(static_cast<float>(offset) - ks)) * p;
          const int tx = majorX ? major : minor, ty = majorX ? minor : major;
          nxFCol& o = *nxFColAt(*out, tx, ty);
          o = nxFCol(o.r + colour.r * tap, o.g + colour.g * tap, o.b + colour.b * tap);
          weights.Pixel(tx - x, ty - y) += tap;
        }
      }
    }

  for (int py = y; py < y1; ++py)
    for (int px = x; px < x1; ++px) {
      const float W = weights.Pixel(px - x, py - y);
      nxFCol& o = *nxFColAt(*out, px, py);
      const nxFCol F = filler && Inside(*filler, px, py) ? *nxFColAt(*filler, px, py) : nxFCol();
      // With W = 0.75, mode 1 adds a quarter of the filler to the sum as it stands, while mode 2
      // divides first and then moves a quarter of the way to the filler. From W = 2 on, mode 2
      // yields the filler alone. Other modes just divide, and a pixel without weight stays
      // cleared.
      if (fillMode_ == 1) {
        if (W <= 1.0f) {
          const float rest = 1.0f - W;
          o = nxFCol(o.r + F.r * rest, o.g + F.g * rest, o.b + F.b * rest);
        } else {
          o = nxFCol(o.r / W, o.g / W, o.b / W);
        }
      } else if (fillMode_ == 2) {
        if (W > 0.0f) {
          o = nxFCol(o.r / W, o.g / W, o.b / W);
          const float t = std::min(std::fabs(1.0f - W), 1.0f);
          o = nxFCol(o.r + (F.r - o.r) * t, o.g + (F.g - o.g) * t, o.b + (F.b - o.b) * t);
        }
      } else if (W > 0.0f) {
        o = nxFCol(o.r / W, o.g / W, o.b / W);
      }
    }
  if (temp)
    for (int py = y; py < y1; ++py)
      for (int px = x; px < x1; ++px) *nxFColAt(*destination, px, py) = *nxFColAt(*temp, px, py);
}

// Uses a fresh operator, so this object's modes, depth and filler play no part. out must be a
// different image from vectors, because it is initialised before they are read.
void nxImageVectorBlur::CreateBlurredVectors(const nxFImage& vectors, nxFImage& out) const {
  out.Init(vectors.OriginX(), vectors.OriginY(), vectors.Width(), vectors.Height());
  nxImageVectorBlur blur;
  blur.SetBlurSource(vectors);
  blur.SetBlurVectors(vectors);
  blur.SetBlurMultiplier(multiplier_);
  blur.destination = &out;
  blur.Render(out.OriginX(), out.OriginY(), out.Width(), out.Height());
}

void nxImageVectorBlur::CreateFillerImage(const nxFImage& source, const nxFImage& vectors,
                                          nxFImage& out) const {
  out.Init(source.OriginX(), source.OriginY(), source.Width(), source.Height());
  nxImageVectorBlur blur;
  blur.SetBlurSource(source);
  blur.SetBlurVectors(vectors);
  blur.SetBlurMultiplier(multiplier_);
  // Slow pixels dominate, so the filler leans towards what stands still behind the moving parts.
  blur.SetMinBlurMode(true);
  blur.destination = &out;
  blur.Render(out.OriginX(), out.OriginY(), out.Width(), out.Height());
}

void nxImageVectorBlurWrapper::Render(int x, int y, int width, int height) {
  const nxImage* source = Source(0);
  const nxImage* vectors = Source(1);
  if (!nxIsFColImage(source) || !nxIsFColImage(vectors) || !nxIsFColImage(destination)) return;
  if (width <= 0 || height <= 0) return;
  const auto& colour = *static_cast<const nxFImage*>(source);
  const auto& motion = *static_cast<const nxFImage*>(vectors);
  nxFImage* out = destination;
  std::unique_ptr<nxFImage> temp;
  // The final blur gets the temporary as its destination and so sees no overlap with its inputs.
  if (destination == source || destination == vectors) {
    temp = std::make_unique<nxFImage>();
    temp->Init(x, y, width, height);
    temp->Clear();
    out = temp.get();
  }
  nxImageVectorBlur blur;
  // The operator keeps pointers to its sources, so the filler has to live until Render returns.
  nxFImage blurredVectors, filler;
  // Before the multiplier is handed on, so both use a multiplier of 1.
  if (fillMode_ > 0) {
    blur.CreateBlurredVectors(motion, blurredVectors);
    blur.CreateFillerImage(colour, blurredVectors, filler);
  }
  blur.SetBlurDestination(*out);
  blur.SetBlurSource(colour);
  blur.SetBlurVectors(motion);
  if (fillMode_ > 0) blur.SetBlurFiller(filler);
  blur.SetBackgroundFillMode(fillMode_);
  blur.SetBlurMultiplier(multiplier_);
  blur.Render(x, y, width, height);
  if (temp)
    for (int py = y; py < y + height; ++py)
      for (int px = x; px < x + width; ++px)
        *nxFColAt(*destination, px, py) = *nxFColAt(*temp, px, py);
}
