// Image lists of a render: the float images with their render-element types, and the byte images.
#pragma once

#include <memory>

class nxFImage;
class nxBImage;
class nxFColFilter;
class nxFImageList;

// The 32 named render elements.
enum nxRenderElementType : int {
  lvRgb = 0,
  lvAlpha = 1,
  lvSurfRgb = 2,
  lvSurfAlpha = 3,
  lvAtmoRgb = 4,
  lvAtmoAlpha = 5,
  lvCloudRgb = 6,
  lvCloudAlpha = 7,
  lvSurfDepth = 8,
  lvSurfPos = 9,
  lvSurfNormal = 10,
  lvSurf2dMotion = 11,
  lvSurfDiffCol = 12,
  lvSurfEmit = 13,
  lvSurfDirect = 14,
  lvSurfDirectDiff = 15,
  lvSurfDirectSpec = 16,
  lvSurfIndirect = 17,
  lvSurfIndirectDiff = 18,
  lvSurfIndirectDiffRefl = 19,
  lvSurfIndirectDiffTrans = 20,
  lvSurfIndirectSpec = 21,
  lvSurfIndirectSpecRefl = 22,
  lvSurfIndirectSpecTrans = 23,
  lvAtmoDirect = 24,
  lvAtmoIndirect = 25,
  lvCloudDepth = 26,
  lvCloudPos = 27,
  lvCloud2dMotion = 28,
  lvCloudDirect = 29,
  lvCloudIndirect = 30,
  lvSampleRate = 31,
};

constexpr int kNxNumRenderElementTypes = 32;

// The render elements' names, indexed by nxRenderElementType.
extern const char* const nxRenderElementTypeString[kNxNumRenderElementTypes];

// A post filter over a whole list; processes the images in place with up to numThreads workers.
class nxImageListFilter {
 public:
  virtual ~nxImageListFilter() = default;
  virtual void Render(nxFImageList& list, int numThreads) = 0;
};

// The float images of one render. Owns neither the images nor the post filter.
class nxFImageList {
 public:
  nxFImageList();
  // One lvRgb entry.
  nxFImageList(nxFImage* image, double exposure, bool allowsFilters, bool extraElement);
  // lvRgb then lvAlpha; both exposures, then both allows-filters flags, then both extra flags.
  nxFImageList(nxFImage* image, nxFImage* alpha, double exposure, double alphaExposure,
               bool allowsFilters, bool alphaAllowsFilters, bool extraElement,
               bool alphaExtraElement);
  ~nxFImageList();
  nxFImageList(const nxFImageList&) = delete;
  nxFImageList& operator=(const nxFImageList&) = delete;

  // Appends; several entries may share a type.
  void AddImage(nxFImage* image, nxRenderElementType type, double exposure, bool allowsFilters,
                bool extraElement);
  unsigned long NumImages() const;
  // The first entry of the type; index untouched when there is none.
  bool FindType(nxRenderElementType type, unsigned long& index) const;

  // Indices must be below NumImages().
  nxFImage* Image(unsigned long i) const;
  nxRenderElementType Type(unsigned long i) const;
  const char* TypeString(unsigned long i) const;
  double Exposure(unsigned long i) const;
  bool AllowsFilters(unsigned long i) const;
  bool ShouldOutputAsExtraRenderElement(unsigned long i) const;

  void AssignPostFilter(nxImageListFilter* filter);
  nxImageListFilter* AssignedPostFilter() const;

  // Calls the deleter on every image, first to last, then empties the list; the post filter stays.
  void DeleteImages(void (*deleter)(nxFImage*));

 private:
  struct Record;
  std::unique_ptr<Record> record_;
};

// Up to sixteen byte images, each with the filter that makes its bytes. Owns nothing it points at.
class nxBImageList {
 public:
  static constexpr unsigned long kSlots = 16;

  nxBImageList();
  explicit nxBImageList(nxBImage* image);
  nxBImageList(nxBImage* image, nxFColFilter* filter);
  nxBImageList(nxBImage* image, nxBImage* image2, nxFColFilter* filter, nxFColFilter* filter2);
  ~nxBImageList();
  nxBImageList(const nxBImageList&) = delete;
  nxBImageList& operator=(const nxBImageList&) = delete;

  // Indices must be below kSlots; a filter may be set beyond the count.
  void SetFilter(unsigned long i, nxFColFilter* filter);
  unsigned long NumImages() const;
  nxBImage* Image(unsigned long i) const;
  nxFColFilter* Filter(unsigned long i) const;

 private:
  struct Record;
  std::unique_ptr<Record> record_;
};
