// The render's post filters: bloom and starburst glare on the main image, the atmospheric bloom
// over the atmosphere elements, and the local tone-mapping HDR operator.
#pragma once

#include <vector>

#include "nxlib/image/colour_filter.h"
#include "nxlib/image/image_list.h"
#include "nxlib/image/image_op.h"

class nxFImage;

// One Gaussian blur of a sequence: nxImageGaussianBlur::SetBlurParams's values.
struct nxPostBlurStep {
  float sigmaX, sigmaY, strength, shearH, shearV;
  bool zeroOutside;
};

// Runs blurs in sequence on image, in place, over its whole rectangle.
void nxRunPostBlurSteps(nxFImage& image, const std::vector<nxPostBlurStep>& steps, int numThreads);

class nxRenderPostImageFilter : public nxImageListFilter {
 public:
  ~nxRenderPostImageFilter() override = default;
  void Render(nxFImageList& images, int numThreads) override;
  // The starburst blurs (five per scale), then the bloom blurs (one per scale).
  std::vector<nxPostBlurStep> BlurSteps() const;

  float bloomAmount = 0.0f;
  float starburstAmount = 0.0f;
  float starburstSoftness = 0.0f;
  float atmoBloomAmount = 0.0f;
  float atmoBloomSize = 0.0f;  // per cent of the image diagonal
  int width = 0;
  int height = 0;
};

// Needs "lvRgb", "lvAtmoAlpha", "lvCloudAlpha" and "lvAtmoIndirect"; changes "lvRgb" and
// "lvAtmoIndirect".
class nxRenderPostAtmoFilter : public nxImageListFilter {
 public:
  ~nxRenderPostAtmoFilter() override = default;
  void Render(nxFImageList& images, int numThreads) override;
  std::vector<nxPostBlurStep> BlurSteps() const;

  float strength = 0.0f;
  float radiusX = 0.0f;  // pixels
  float radiusY = 0.0f;
};

// Compresses the luminance range of the first source into the destination while keeping local
// contrast; source and destination may be the same image.
class nxRenderPostHdrFilter : public nxImageApplyOp {
 public:
  ~nxRenderPostHdrFilter() override = default;
  void SetSourceImage(const nxFImage& image);
  void Render(int x, int y, int width, int height) override;
  static std::vector<nxPostBlurStep> BlurSteps(float base);
};

// (r, r, r).
class nxRedToGreyFColFilter : public nxFColFilter {
 public:
  ~nxRedToGreyFColFilter() override = default;
  nxFCol operator()(const nxFCol& colour) const override { return {colour.r, colour.r, colour.r}; }
};

// Texts reported by the post filters.
inline constexpr char kNxAtmoFilterMissingElements[] =
    "nxRenderPostAtmoFilter: Need some missing render elements. \t\t\t\t\t\tPlease report this "
    "error to Brightfold Software";
inline constexpr char kNxCopyRectangleBytesDiffer[] =
    "nxImage::CopyRectangle: bytes per pixel differ in source and destination";
