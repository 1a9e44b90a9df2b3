// Bitmaps: size, read-only rule, resource loading through the cache, system bitmaps.
#include "orvane/resources/bitmap.h"

#include <algorithm>
#include <cmath>

#include "orvane/core/platform_factory.h"
#include "orvane/files/file.h"
#include "orvane/resources/resource_manager.h"

namespace Orvane {

namespace {
// Keeps the portable half of an image, its size, name and flags, and passes the pixel work to a
// platform implementation that may be absent. Loads ask the resource manager's cache first, then
// find a path and let the platform read it, and a success is put into the cache. Pixel changes
// made through the portable calls check the read-only flag on this side, and that flag follows the
// platform's when a switch succeeds. The platform reports the real size of a picture back through
// its owner pointer.
const char kBitmapExtension[] = "tif";

// The low 8 bits of the integer part, as a two's complement integer would hold them. fmod
// is exact for every finite value, so huge ones need no integer cast; NaN and the infinities,
// which have no integer part, give 0.
uint8_t LowByteOfIntegerPart(double value) {
  // Has to come first: fmod of an infinity is NaN, and converting NaN to an integer is undefined.
  if (!std::isfinite(value)) return 0;
  double low = std::fmod(std::trunc(value), 256.0);
  // fmod keeps the sign of its first argument, so a negative remainder is moved up into 0 to 255:
  // -45 becomes 211, while -256 leaves zero and stays 0.
  if (low < 0.0) low += 256.0;
  return static_cast<uint8_t>(low);
}
}  // namespace

// Shared by all bitmaps and empty until PopulateSystemBitmapCache runs; it holds the key texts,
// not pictures.
std::map<int32_t, std::string> OVBitmap::ms_systemBitmapCache;

OVBitmap::OVBitmap() { MakeImplementation(); }

OVBitmap::OVBitmap(bool readOnly) : readOnly_(readOnly ? 1 : 0) { MakeImplementation(); }

OVBitmap::OVBitmap(uint32_t width, uint32_t height, bool readOnly)
    : width_(width), height_(height), readOnly_(readOnly ? 1 : 0) {
  MakeImplementation();
}

// A deep copy: the new bitmap gets its own platform implementation, set up at the copied size and
// then filled from the other's. Without a platform the size, name and flags are still copied.
OVBitmap::OVBitmap(const OVBitmap& other)
    : OVObject(other),
      resourceName_(other.resourceName_),
      width_(other.width_),
      height_(other.height_),
      readOnly_(other.readOnly_),
      loadedForOpenGL_(other.loadedForOpenGL_) {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  imp_.reset(factory ? factory->CreateBitmapImp(this) : nullptr);
  if (!imp_) return;
  imp_->SetupNativeBitmap(static_cast<int32_t>(width_), static_cast<int32_t>(height_));
  // Copies between the implementations directly, past the read-only check, so a read-only source
  // gives a read-only copy that still has its pixels.
  if (other.imp_) imp_->CopyData(*other.imp_);
  imp_->ReleaseNativeBitmap();
}

OVBitmap& OVBitmap::operator=(const OVBitmap& other) {
  // Without this, the reset of imp_ below would destroy the very pixels that are to be copied.
  if (this == &other) return *this;
  resourceName_ = other.resourceName_;
  width_ = other.width_;
  height_ = other.height_;
  readOnly_ = other.readOnly_;
  loadedForOpenGL_ = other.loadedForOpenGL_;
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  imp_.reset(factory ? factory->CreateBitmapImp(this) : nullptr);
  if (!imp_) return *this;
  imp_->SetupNativeBitmap(static_cast<int32_t>(width_), static_cast<int32_t>(height_));
  if (other.imp_) imp_->CopyData(*other.imp_);
  imp_->ReleaseNativeBitmap();
  return *this;
}

// The body runs before the members are destroyed, so the size already reads 0 while imp_ is being
// deleted.
OVBitmap::~OVBitmap() {
  width_ = 0;
  height_ = 0;
}

// Expects width_ and height_ to be set, since the native bitmap is set up from them; a
// default-constructed bitmap starts at 0 by 0.
void OVBitmap::MakeImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  imp_.reset(factory ? factory->CreateBitmapImp(this) : nullptr);
  if (!imp_) return;
  imp_->SetupNativeBitmap(static_cast<int32_t>(width_), static_cast<int32_t>(height_));
  imp_->ReleaseNativeBitmap();
}

bool OVBitmap::LoadResource(const std::string& folder, const std::string& name, bool readOnly,
                            bool forOpenGL) {
  // Both flags are part of the cache lookup and are taken over even when the load fails
  // afterwards.
  readOnly_ = readOnly ? 1 : 0;
  loadedForOpenGL_ = forOpenGL ? 1 : 0;
  OVResourceManager* resources = OVResourceManager::Instance();
  if (resources->GetBitmapFromCache(name, *this, readOnly, forOpenGL)) {
    resourceName_ = name;
    return true;
  }
  std::string path;
  // The path is looked up first, so a missing resource fails without the platform being asked to
  // read anything.
  if (!resources->GetResourcePath(folder, name, kBitmapExtension, path) || !imp_) return false;
  const bool loaded =
      forOpenGL ? imp_->GetImageResourceForOpenGL(path) : imp_->GetImageResource(path);
  if (loaded) {
    // Set only after a successful read, and before the cache is handed this bitmap, so that it
    // already carries its name.
    resourceName_ = name;
    resources->AddBitmapToCache(name, *this);
  }
  return loaded;
}

bool OVBitmap::LoadFromResource(const std::string& folder, const std::string& name, bool readOnly) {
  return LoadResource(folder, name, readOnly, false);
}

bool OVBitmap::LoadFromResourceForOpenGL(const std::string& folder, const std::string& name,
                                         bool readOnly) {
  return LoadResource(folder, name, readOnly, true);
}

bool OVBitmap::Load(const OVFile& file, bool readOnly) {
  readOnly_ = readOnly ? 1 : 0;
  loadedForOpenGL_ = 0;
  std::string path;
  // A file without a full path is refused here; the flags above have changed by then, the name has
  // not.
  if (!file.GetFullPath(path) || path.empty() || !imp_) return false;
  return imp_->GetImageResource(path);
}

void OVBitmap::PopulateSystemBitmapCache() {
  // The texts are filled in once; later calls return at once.
  if (!ms_systemBitmapCache.empty()) return;
  ms_systemBitmapCache[kOVSysBitmapInvalid] = "(kOVSysBitmapInvalid)";
  ms_systemBitmapCache[kOVSysBitmapAction] = "(kOVSysBitmapAction)";
}

std::string OVBitmap::GetSystemBitmapCacheString(int32_t id) {
  // Uses find, because operator[] would insert an empty text for an unknown id.
  auto found = ms_systemBitmapCache.find(id);
  return found == ms_systemBitmapCache.end() ? std::string() : found->second;
}

bool OVBitmap::LoadSystemBitmap(int32_t id, const std::string& folder, const std::string& name,
                                bool readOnly) {
  PopulateSystemBitmapCache();
  const std::string key = GetSystemBitmapCacheString(id);
  readOnly_ = readOnly ? 1 : 0;
  loadedForOpenGL_ = 0;
  OVResourceManager* resources = OVResourceManager::Instance();
  // An id without a text has no cache key: under "" every unknown id would share one entry.
  const bool cached = !key.empty();
  if (cached && resources->GetBitmapFromCache(key, *this, readOnly, false)) {
    resourceName_ = key;
    return true;
  }
  if (!imp_) return false;
  // The platform's own picture has priority; folder and name matter only when it has none for this
  // id.
  bool loaded = imp_->GetSystemBitmap(id);
  if (!loaded) {
    std::string path;
    loaded = resources->GetResourcePath(folder, name, kBitmapExtension, path) &&
             imp_->GetImageResource(path);
  }
  if (loaded) {
    // The name becomes the id's text, not the resource name passed in; for an unknown id it
    // becomes empty.
    resourceName_ = key;
    if (cached) resources->AddBitmapToCache(key, *this);
  }
  return loaded;
}

void OVBitmap::GetPixel(uint32_t x, uint32_t y, OVColour& colour) const {
  // Without an implementation the caller's colour is left as it was, even for a point outside the
  // bitmap.
  if (!imp_) return;
  if (x < width_ && y < height_)
    imp_->GetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), colour);
  else
    colour = OVColour{0, 0, 0, 0};
}

void OVBitmap::SetPixel(uint32_t x, uint32_t y, const OVColour& colour) {
  // The coordinates are unsigned, so a negative value passed in arrives as a huge one and fails
  // the same test; in a bitmap 4 wide, x = 4 is already outside.
  if (!imp_ || readOnly_ || x >= width_ || y >= height_) return;
  imp_->SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), colour);
}

void OVBitmap::FillEntireBitmap(const OVColour& colour) {
  if (imp_ && !readOnly_) imp_->FillEntireBitmap(colour);
}

void OVBitmap::FillRect(const OVRect& rect, const OVColour& colour) {
  if (imp_ && !readOnly_) imp_->FillRect(rect, colour);
}

void OVBitmap::BlitIn(const OVBitmap& source, const OVRect& sourceRect,
                      const OVRect& destinationRect) {
  if (imp_ && !readOnly_) imp_->BlitIn(source, sourceRect, destinationRect);
}

void OVBitmap::UnpremultiplyAlpha() {
  if (imp_ && !readOnly_) imp_->UnpremultiplyAlpha();
}

void OVBitmap::DrawStringInRect(const OVFont& font, const OVColour& colour, uint32_t option,
                                const OVRect& rect, const std::string& text) {
  if (imp_) imp_->DrawStringInRect(font, colour, option, rect, text);
}

void OVBitmap::CopyInverseAlpha(const OVBitmap& source, float factor) {
  if (readOnly_) return;
  // The smaller of both sizes keeps each read and write inside both bitmaps: 2 by 3 against 3 by 2
  // covers 2 by 2.
  const uint32_t width = std::min(width_, source.width_);
  const uint32_t height = std::min(height_, source.height_);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      OVColour from, own;
      source.GetPixel(x, y, from);
      GetPixel(x, y, own);
      // The plain inverse stays within 0 to 255 and needs no floating point.
      if (factor == 1.0f) {
        own.alpha = static_cast<uint8_t>(255 - from.alpha);
      } else {
        // Other factors can leave the byte range: alpha 100 with factor 0.5 gives 205, with factor
        // 3 it gives -45, stored as 211.
        own.alpha = LowByteOfIntegerPart(255.0 - static_cast<double>(from.alpha) * factor);
      }
      SetPixel(x, y, own);
    }
  }
}

bool OVBitmap::MakeReadOnly() {
  // The platform is asked only for a real change, and the flag moves only once it agrees, so a
  // refusal leaves the bitmap writable.
  if (readOnly_) return true;
  if (!imp_) return false;
  if (!imp_->MakeReadOnly()) return false;
  readOnly_ = 1;
  return true;
}

bool OVBitmap::MakeReadWrite() {
  if (!readOnly_) return true;
  if (!imp_) return false;
  if (!imp_->MakeReadWrite()) return false;
  readOnly_ = 0;
  return true;
}

void* OVBitmap::GetNativeBitmap() const { return imp_ ? imp_->GetNativeBitmap() : nullptr; }

void OVBitmap::ReleaseNativeBitmap() {
  if (imp_) imp_->ReleaseNativeBitmap();
}

void OVBitmap::Dump(const std::string& text) const {
  if (imp_) imp_->Dump(text);
}

namespace details {

// Lets the platform side correct the size held by the portable bitmap, against which GetPixel and
// SetPixel check their coordinates.
void OVBitmapImp::ResetSize(uint32_t width, uint32_t height) {
  if (owner_) owner_->SetSize(width, height);
}

}  // namespace details

}  // namespace Orvane
