// Blur operators: a kernel blur with any weight table, a box blur of running sums with shear and
// a wet/dry mix, and a Gaussian blur choosing between an exact convolution, a separable threaded
// pair and four successive box blurs.
#pragma once

#include <memory>

#include "nxlib/image/filter_kernel.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_op.h"

// Box kernel of radii (rx, ry): a box of width 2r + 1 whose end taps weigh r's fraction.
void nxBuildBoxKernel(nxFilterKernel& kernel, float rx, float ry);
// m x Gaussian of standard deviations (sx, sy) + (1 - m) x identity, normalised.
void nxBuildGaussianKernel(nxFilterKernel& kernel, float sx, float sy, float mix);

class nxImageKernelBlur : public nxImageApplyOp {
 public:
  nxImageKernelBlur() = default;
  ~nxImageKernelBlur() override = default;
  void SetBlurDestination(nxFImage& image) { destination = &image; }
  void SetBlurSource(const nxFImage& image) { SetSource(0, &image); }
  void SetBlurKernel(const nxFilterKernel& kernel) { kernel_ = &kernel; }
  // Present with 4-byte channels; Render also needs three channels.
  static bool CheckImage(const nxImage* image);
  // Taps outside the source are left out and the rest renormalised.
  void Render(int x, int y, int width, int height) override;

 private:
  const nxFilterKernel* kernel_ = nullptr;  // not owned
};

class nxImageBoxBlur : public nxImageApplyOp {
 public:
  nxImageBoxBlur();
  ~nxImageBoxBlur() override;
  void SetBlurDestination(nxFImage& image) { destination = &image; }
  void SetBlurSource(const nxFImage& image);
  // The image mixed in with the dry amount.
  void SetBlurDrySource(const nxFImage& image);
  // fourth is stored and has no effect on pixels.
  void SetBlurParams(float radiusX, float radiusY, float shear, float fourth, float dry, float wet,
                     bool blackEdges);
  static bool CheckImage(const nxImage* image);
  void Render(int x, int y, int width, int height) override;

  // Running-sum box averages of integer radius over the rectangle; taps beyond the source take
  // its edge pixels, or black. Each refuses to run in place (an error, nothing written).
  static void FastHBlur(const nxFImage& source, nxFImage& destination, int radius, bool blackEdges,
                        int x, int y, int width, int height);
  // Along lines climbing `shear` rows per column.
  static void ShearedHBlur(const nxFImage& source, nxFImage& destination, int radius, float shear,
                           bool blackEdges, int x, int y, int width, int height);
  // wet x average + dry x dryImage (the dry term left out without an image or with dry 0).
  static void FastVBlur(const nxFImage& source, nxFImage& destination, int radius, bool blackEdges,
                        float wet, float dry, const nxFImage* dryImage, int x, int y, int width,
                        int height);

 private:
  void HorizontalPass(const nxFImage& source, nxFImage& out, int x, int y, int width,
                      int height) const;
  void VerticalPass(const nxFImage& source, nxFImage& out, const nxFImage* dryImage, int x, int y,
                    int width, int height) const;

  float radiusX_ = 1.0f;
  float radiusY_ = 1.0f;
  float shear_ = 0.0f;
  float fourth_ = 0.0f;
  float dry_ = 0.0f;
  float wet_ = 1.0f;
  bool blackEdges_ = false;
  nxFilterKernel horizontalKernel_;
  nxFilterKernel verticalKernel_;
};

class nxImageGaussianBlur : public nxImageApplyOp {
 public:
  nxImageGaussianBlur();
  ~nxImageGaussianBlur() override;
  void SetBlurDestination(nxFImage& image) { destination = &image; }
  void SetBlurSource(const nxFImage& image);
  // The result is (1 - mix) x source + mix x blurred. A non-zero fifth value only forces the
  // one-pass paths.
  void SetBlurParams(float radiusX, float radiusY, float mix, float shear, float fifth,
                     bool blackEdges);
  static bool CheckImage(const nxImage* image);
  void Render(int x, int y, int width, int height) override;
  void RenderAccurateButSlow(int x, int y, int width, int height);
  void RenderFastApprox(int x, int y, int width, int height);

  // How many rows above and below a pixel the one-pass paths read.
  int VerticalReach() const;

  // The four box widths approximating a Gaussian of sigma on one axis.
  static void BoxWidths(float sigma, int widths[4]);

 private:
  float radiusX_ = 1.0f;
  float radiusY_ = 1.0f;
  float mix_ = 1.0f;
  float shear_ = 0.0f;
  float fifth_ = 0.0f;
  bool blackEdges_ = false;
  std::unique_ptr<nxImageGaussianBlur> left_;
  std::unique_ptr<nxImageGaussianBlur> right_;
  nxFilterKernel kernel_;
};
