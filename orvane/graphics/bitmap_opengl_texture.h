// OVBitmapOpenGLTexture: a bitmap kept as a texture of an OpenGL context. When the context
// announces its end the texture lets go of its name first, and keeps its bitmap.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvane/graphics/graphics_imp.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVBitmap;
class OVOpenGLContext;

class OVBitmapOpenGLTexture : public OVMessenger {
 public:
  OVBitmapOpenGLTexture();
  OVBitmapOpenGLTexture(OVOpenGLContext* context, OVBitmap* bitmap, bool ownsBitmap,
                        uint8_t option);
  ~OVBitmapOpenGLTexture() override;
  OVBitmapOpenGLTexture(const OVBitmapOpenGLTexture&) = delete;
  OVBitmapOpenGLTexture& operator=(const OVBitmapOpenGLTexture&) = delete;

  virtual void CreateImplementation();

  void ReceiveAMessage(OVMessenger* sender, OVMessage& message) override;

  // With owns set a copy is kept (none for a null bitmap); else the pointer is borrowed.
  void SetBitmap(OVBitmap* bitmap, bool owns);
  OVBitmap* GetBitmap() const { return bitmap_; }
  void SetOpenGLContext(OVOpenGLContext* context);
  OVOpenGLContext* GetOpenGLContext() const { return context_; }
  // Deletes the texture while the context can be made current; the name becomes 0 always.
  void DisposeOfTexture();
  void SetupTexture();
  void Setup(OVOpenGLContext* context, OVBitmap* bitmap, bool owns, uint8_t option);
  bool LoadFromResource(const std::string& folder, const std::string& name, uint8_t unpremultiply);
  void SetupFromResource(OVOpenGLContext* context, const std::string& folder,
                         const std::string& name, uint8_t option, uint8_t unpremultiply);
  void NormalisedTexCoord2f(float s, float t);
  void SetupForRender();
  void CleanupAfterRender();

  uint32_t GetTextureName() const { return textureName_; }
  details::OVBitmapOpenGLTextureImp* GetImplementation() const { return imp_.get(); }
  // Takes ownership; for platforms other than the factory's.
  void SetImplementationForTesting(details::OVBitmapOpenGLTextureImp* imp) { imp_.reset(imp); }

 private:
  void ForgetOwnedBitmap();

  std::unique_ptr<details::OVBitmapOpenGLTextureImp> imp_;
  OVOpenGLContext* context_ = nullptr;  // not owned
  uint8_t ownsBitmap_ = 0;
  OVBitmap* bitmap_ = nullptr;  // owned when ownsBitmap_ is set
  uint32_t textureName_ = 0;
  uint8_t option_ = 0;
};

}  // namespace Orvane
