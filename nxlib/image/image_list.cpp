// The image lists' records and the render elements' names.
#include "nxlib/image/image_list.h"

#include <vector>

// Keeps two kinds of image list, each a set of parallel facts about images that belong to the
// caller. The float list grows as images are added and records type, exposure and output flags for
// each; the other has a fixed number of slots, filled by its constructors, with a filter beside
// each image. Both hide their storage in a Record made by the default constructor, to which the
// other constructors delegate. The names here are indexed by element type in TypeString, so their
// order has to follow the enum's values.
const char* const nxRenderElementTypeString[kNxNumRenderElementTypes] = {
    "lvRgb",
    "lvAlpha",
    "lvSurfRgb",
    "lvSurfAlpha",
    "lvAtmoRgb",
    "lvAtmoAlpha",
    "lvCloudRgb",
    "lvCloudAlpha",
    "lvSurfDepth",
    "lvSurfPos",
    "lvSurfNormal",
    "lvSurf2dMotion",
    "lvSurfDiffCol",
    "lvSurfEmit",
    "lvSurfDirect",
    "lvSurfDirectDiff",
    "lvSurfDirectSpec",
    "lvSurfIndirect",
    "lvSurfIndirectDiff",
    "lvSurfIndirectDiffRefl",
    "lvSurfIndirectDiffTrans",
    "lvSurfIndirectSpec",
    "lvSurfIndirectSpecRefl",
    "lvSurfIndirectSpecTrans",
    "lvAtmoDirect",
    "lvAtmoIndirect",
    "lvCloudDepth",
    "lvCloudPos",
    "lvCloud2dMotion",
    "lvCloudDirect",
    "lvCloudIndirect",
    "lvSampleRate",
};

// ---- nxFImageList ----

struct nxFImageList::Record {
  struct Entry {
    nxFImage* image;
    nxRenderElementType type;
    double exposure;
    bool allowsFilters;
    bool extraElement;
  };
  std::vector<Entry> entries;
  // Not owned; null until a filter is assigned.
  nxImageListFilter* postFilter = nullptr;
};

nxFImageList::nxFImageList() : record_(std::make_unique<Record>()) {}

nxFImageList::nxFImageList(nxFImage* image, double exposure, bool allowsFilters, bool extraElement)
    : nxFImageList() {
  AddImage(image, lvRgb, exposure, allowsFilters, extraElement);
}

nxFImageList::nxFImageList(nxFImage* image, nxFImage* alpha, double exposure, double alphaExposure,
                           bool allowsFilters, bool alphaAllowsFilters, bool extraElement,
                           bool alphaExtraElement)
    : nxFImageList() {
  AddImage(image, lvRgb, exposure, allowsFilters, extraElement);
  AddImage(alpha, lvAlpha, alphaExposure, alphaAllowsFilters, alphaExtraElement);
}

// Defaulted here, where Record is a complete type, as deleting it requires. The listed images are
// left alone; DeleteImages is the way to dispose of them.
nxFImageList::~nxFImageList() = default;

// The pointer is stored as given, with no check for null, for a repeated image or for a type
// already listed.
void nxFImageList::AddImage(nxFImage* image, nxRenderElementType type, double exposure,
                            bool allowsFilters, bool extraElement) {
  // Grows by doubling, from one entry.
  std::vector<Record::Entry>& entries = record_->entries;
  if (entries.size() == entries.capacity())
    entries.reserve(entries.empty() ? 1 : entries.size() * 2);
  entries.push_back({image, type, exposure, allowsFilters, extraElement});
}

unsigned long nxFImageList::NumImages() const { return record_->entries.size(); }

// Returns the first entry of the type in the order added. When there is none, index keeps its old
// value, so test the result before using it.
bool nxFImageList::FindType(nxRenderElementType type, unsigned long& index) const {
  const std::vector<Record::Entry>& entries = record_->entries;
  for (unsigned long i = 0; i < entries.size(); ++i) {
    if (entries[i].type == type) {
      index = i;
      return true;
    }
  }
  return false;
}

// As in the other accessors by index, i is not checked and must be below NumImages().
nxFImage* nxFImageList::Image(unsigned long i) const { return record_->entries[i].image; }

nxRenderElementType nxFImageList::Type(unsigned long i) const { return record_->entries[i].type; }

const char* nxFImageList::TypeString(unsigned long i) const {
  const int type = record_->entries[i].type;
  // Internal image types beyond the named elements have no name.
  return type >= 0 && type < kNxNumRenderElementTypes ? nxRenderElementTypeString[type] : "";
}

double nxFImageList::Exposure(unsigned long i) const { return record_->entries[i].exposure; }

bool nxFImageList::AllowsFilters(unsigned long i) const {
  return record_->entries[i].allowsFilters;
}

bool nxFImageList::ShouldOutputAsExtraRenderElement(unsigned long i) const {
  return record_->entries[i].extraElement;
}

// Replaces the earlier filter without deleting it.
void nxFImageList::AssignPostFilter(nxImageListFilter* filter) { record_->postFilter = filter; }

nxImageListFilter* nxFImageList::AssignedPostFilter() const { return record_->postFilter; }

// The deleter runs once per entry, so an image added twice is passed to it twice. Without a
// deleter the list just forgets its images. Either way it ends up empty, while the post filter
// stays assigned.
void nxFImageList::DeleteImages(void (*deleter)(nxFImage*)) {
  if (deleter) {
    for (Record::Entry& entry : record_->entries) deleter(entry.image);
  }
  record_->entries.clear();
}

// ---- nxBImageList ----

struct nxBImageList::Record {
  // Slots below count are in use; images[i] and filters[i] belong together, and unused slots hold
  // null.
  unsigned long count = 0;
  nxBImage* images[kSlots] = {};
  nxFColFilter* filters[kSlots] = {};
};

nxBImageList::nxBImageList() : record_(std::make_unique<Record>()) {}

nxBImageList::nxBImageList(nxBImage* image) : nxBImageList(image, nullptr) {}

// The count becomes 1 even for a null image.
nxBImageList::nxBImageList(nxBImage* image, nxFColFilter* filter) : nxBImageList() {
  record_->count = 1;
  record_->images[0] = image;
  record_->filters[0] = filter;
}

nxBImageList::nxBImageList(nxBImage* image, nxBImage* image2, nxFColFilter* filter,
                           nxFColFilter* filter2)
    : nxBImageList() {
  record_->count = 2;
  record_->images[0] = image;
  record_->images[1] = image2;
  record_->filters[0] = filter;
  record_->filters[1] = filter2;
}

nxBImageList::~nxBImageList() = default;

// Leaves the count alone, so a filter set on an unused slot does not add an image. The index must
// be below kSlots.
void nxBImageList::SetFilter(unsigned long i, nxFColFilter* filter) {
  record_->filters[i] = filter;
}

unsigned long nxBImageList::NumImages() const { return record_->count; }

nxBImage* nxBImageList::Image(unsigned long i) const { return record_->images[i]; }

nxFColFilter* nxBImageList::Filter(unsigned long i) const { return record_->filters[i]; }
