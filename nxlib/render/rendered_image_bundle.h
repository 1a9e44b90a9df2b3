// nxRenderedImageBundle: the float images of a render's elements and its two 8-bit display
// images; which element images a render gets, and element names to types.
#pragma once

#include "nxlib/image/image_list.h"

class nxBImage;
class nxFImage;
class nxFImageList;
class nxBImageList;
class nxFColFilter;
class nxRenderLayer;

// Types above the named elements: the 27 internal bins of binned adaptive path tracing.
constexpr int kNxFirstBinnedPathTracingType = kNxNumRenderElementTypes;
constexpr int kNxNumBinnedPathTracingTypes = 27;

// The value of the name (exact, case-sensitive), or 32 when no element has that name.
nxRenderElementType nxRenderElementTypeFromString(const char* name);

// The render node owns the bundle and everything it points at; the bundle frees nothing.
class nxRenderedImageBundle {
 public:
  nxRenderedImageBundle() = default;

  static nxFImage* MakeFImage();
  // The deleter the bundle hands to the list; null is ignored.
  static void Delete(nxFImage* image);

  void MakeImage(nxRenderElementType type, double exposure, bool allowsFilters, bool outputAsExtra);
  void MakeImageIfTypeNotFound(nxRenderElementType type, double exposure, bool allowsFilters,
                               bool outputAsExtra);
  void MakeImagesRequestedByRenderLayerElements(const nxRenderLayer& layer, double exposure,
                                                bool colourFilters, bool alphaFilters);
  void MakeImagesNeededByElementalAdaptivePathTracing(double exposure, bool allowsFilters);
  void MakeImagesNeededByBinnedAdaptivePathTracing(double exposure, bool allowsFilters);
  void MakeImagesNeededBySsaoOrSsgi(bool ssao, bool ssgi, double exposure, bool allowsFilters);
  void MakeImagesNeededByAtmoBloom(double exposure, bool colourFilters, bool alphaFilters);
  void MakeImagesNeededBy2dMotionBlur(bool clouds);
  // Fills the 8-bit colour and alpha images from "lvRgb" and "lvAlpha" through their filters.
  // The dither is seeded by the frame number: each frame of a sequence dithers differently, and
  // a frame's bytes do not depend on what the process rendered before it.
  // threads: how many threads may convert the rows (the bytes are the same on any count).
  void SetBytePixelsFromFloatPixels(int frame, int threads = 1);

  nxFImageList* images = nullptr;
  nxBImage* colourImage = nullptr;
  nxBImage* alphaImage = nullptr;
  // The render target's byte image list, holding the two images above.
  nxBImageList* byteImages = nullptr;
  // At least 0.01.
  float pixelAspect = 1.0f;
  nxFColFilter* colourFilter = nullptr;
  nxFColFilter* alphaFilter = nullptr;
};
