// nxImageVectorBlur: smears each pixel of an image along its own 2D motion vector.
#pragma once

#include "nxlib/image/image.h"
#include "nxlib/image/image_op.h"

// Sources: 0 colour, 1 motion vectors (x, y in pixels), 2 depth (optional), 3 filler
// (optional). Scatters from the whole source into the rectangle, so it runs on one thread.
class nxImageVectorBlur : public nxImageApplyOp {
 public:
  nxImageVectorBlur() = default;
  ~nxImageVectorBlur() override = default;

  void SetBlurDestination(nxFImage& image) { destination = &image; }
  void SetBlurSource(const nxFImage& image) { SetSource(0, &image); }
  void SetBlurVectors(const nxFImage& image) { SetSource(1, &image); }
  void SetBlurDepth(const nxFImage& image) { SetSource(2, &image); }
  // Also turns fill mode 0 into 1.
  void SetBlurFiller(const nxFImage& image);
  void SetBlurMultiplier(const float& multiplier) { multiplier_ = multiplier; }
  // The two modes exclude each other.
  void SetMaxBlurMode(bool on);
  void SetMinBlurMode(bool on);
  void SetBackgroundFillMode(int mode) { fillMode_ = mode; }
  int BackgroundFillMode() const { return fillMode_; }

  void Render(int x, int y, int width, int height) override;

  // out: the vectors blurred along themselves, over the vectors' extent.
  void CreateBlurredVectors(const nxFImage& vectors, nxFImage& out) const;
  // out: the source blurred along vectors preferring slow pixels, over the source's extent.
  void CreateFillerImage(const nxFImage& source, const nxFImage& vectors, nxFImage& out) const;

 private:
  float multiplier_ = 1.0f;
  bool maxBlur_ = false;
  bool minBlur_ = false;
  int fillMode_ = 0;
};

// The whole 2D motion blur in one operator: blurred vectors, a filler from them, then the blur
// of the source along its own vectors with that filler. Renders on one thread.
class nxImageVectorBlurWrapper : public nxImageApplyOp {
 public:
  nxImageVectorBlurWrapper() = default;
  ~nxImageVectorBlurWrapper() override = default;

  void SetBlurDestination(nxFImage& image) { destination = &image; }
  void SetBlurSource(nxFImage& image) { SetSource(0, &image); }
  void SetBlurVectors(nxFImage& image) { SetSource(1, &image); }
  void SetBlurMultiplier(const float& multiplier) { multiplier_ = multiplier; }
  void SetBackgroundFillMode(int mode) { fillMode_ = mode; }

  void Render(int x, int y, int width, int height) override;

 private:
  float multiplier_ = 1.0f;
  int fillMode_ = 1;
};
