// OVBitmap: an image kept by the platform. The portable side holds the size and the
// read-only rule, and loads resources through the resource manager's bitmap cache.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "orvane/graphics/colour.h"
#include "orvane/graphics/graphics_imp.h"
#include "orvane/graphics/rect.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVFile;
class OVFont;

// Ids of the bitmaps a platform may supply itself.
enum OVSystemBitmapID : int32_t {
  kOVSysBitmapInvalid = 0,
  kOVSysBitmapAction = 1,
};

class OVBitmap : public OVObject {
 public:
  OVBitmap();
  explicit OVBitmap(bool readOnly);
  OVBitmap(uint32_t width, uint32_t height, bool readOnly);
  OVBitmap(const OVBitmap& other);
  OVBitmap& operator=(const OVBitmap& other);
  ~OVBitmap() override;

  // Answered from the cache when the name was loaded before with the same flags; else the
  // "tif" resource of that name. On failure the picture and name stay as they were.
  bool LoadFromResource(const std::string& folder, const std::string& name, bool readOnly);
  bool LoadFromResourceForOpenGL(const std::string& folder, const std::string& name, bool readOnly);
  // The file itself, without cache or name.
  bool Load(const OVFile& file, bool readOnly);
  // The platform's own bitmap for the id first, then the resource of that name.
  bool LoadSystemBitmap(int32_t id, const std::string& folder, const std::string& name,
                        bool readOnly);
  static std::string GetSystemBitmapCacheString(int32_t id);
  static void PopulateSystemBitmapCache();

  // Outside the bitmap the colour is transparent black.
  void GetPixel(uint32_t x, uint32_t y, OVColour& colour) const;
  void SetPixel(uint32_t x, uint32_t y, const OVColour& colour);
  void FillEntireBitmap(const OVColour& colour);
  void FillRect(const OVRect& rect, const OVColour& colour);
  void BlitIn(const OVBitmap& source, const OVRect& sourceRect, const OVRect& destinationRect);
  void UnpremultiplyAlpha();
  void DrawStringInRect(const OVFont& font, const OVColour& colour, uint32_t option,
                        const OVRect& rect, const std::string& text);
  // Over the area both share, the own alpha becomes 255 minus the source's alpha (times the
  // factor, kept to its low 8 bits).
  void CopyInverseAlpha(const OVBitmap& source, float factor);

  bool MakeReadOnly();
  bool MakeReadWrite();
  bool IsReadOnly() const { return readOnly_ != 0; }
  bool IsLoadedForOpenGL() const { return loadedForOpenGL_ != 0; }

  void* GetNativeBitmap() const;
  void ReleaseNativeBitmap();
  void Dump(const std::string& text) const;

  uint32_t GetWidth() const { return width_; }
  uint32_t GetHeight() const { return height_; }
  // Set by the platform bitmap when it learns the real size of what it loaded.
  void SetSize(uint32_t width, uint32_t height) {
    width_ = width;
    height_ = height;
  }
  const std::string& GetResourceName() const { return resourceName_; }
  details::OVBitmapImp* GetImplementation() const { return imp_.get(); }

 private:
  void MakeImplementation();
  bool LoadResource(const std::string& folder, const std::string& name, bool readOnly,
                    bool forOpenGL);

  static std::map<int32_t, std::string> ms_systemBitmapCache;

  std::unique_ptr<details::OVBitmapImp> imp_;
  std::string resourceName_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint8_t readOnly_ = 0;
  uint8_t loadedForOpenGL_ = 0;
};

}  // namespace Orvane
