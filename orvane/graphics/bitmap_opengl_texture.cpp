// Bitmap textures.
#include "orvane/graphics/bitmap_opengl_texture.h"

#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"
#include "orvane/graphics/opengl_calls.h"
#include "orvane/graphics/opengl_context.h"
#include "orvane/resources/bitmap.h"

namespace Orvane {

// Keeps a bitmap as an OpenGL texture whose name lives and dies with a context. The setup calls
// store context and bitmap and end in SetupTexture, which deletes the former name and has the
// platform implementation fill in a new one. The object listens to its context, and when that
// announces its destruction, it deletes the name and forgets the context. A name of 0 means no
// texture.
OVBitmapOpenGLTexture::OVBitmapOpenGLTexture() { OVBitmapOpenGLTexture::CreateImplementation(); }

OVBitmapOpenGLTexture::OVBitmapOpenGLTexture(OVOpenGLContext* context, OVBitmap* bitmap,
                                             bool ownsBitmap, uint8_t option)
    : option_(option) {
  OVBitmapOpenGLTexture::CreateImplementation();
  SetBitmap(bitmap, ownsBitmap);
  SetOpenGLContext(context);
  SetupTexture();
}

OVBitmapOpenGLTexture::~OVBitmapOpenGLTexture() {
  // Comes first because the name can be deleted only while context_ is set. Listening stops next,
  // so the context keeps no listener that is gone.
  DisposeOfTexture();
  if (context_) StopListeningTo(context_);
  context_ = nullptr;
  ForgetOwnedBitmap();
  imp_.reset();
}

void OVBitmapOpenGLTexture::CreateImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  imp_.reset(factory ? factory->CreateBitmapOpenGLTextureImp(this) : nullptr);
}

void OVBitmapOpenGLTexture::ReceiveAMessage(OVMessenger* sender, OVMessage& message) {
  if (context_ && sender == context_ &&
      message.GetMessageID() == kOVOpenGLContextDestroyingMessage) {
    // The last chance to delete the name, as the context still exists while it sends this message.
    DisposeOfTexture();
    StopListeningTo(context_);
    context_ = nullptr;
    return;
  }
  OVMessenger::ReceiveAMessage(sender, message);
}

void OVBitmapOpenGLTexture::ForgetOwnedBitmap() {
  // Deleting null does nothing, so an owned null bitmap needs no case of its own.
  if (ownsBitmap_) delete bitmap_;
  bitmap_ = nullptr;
  ownsBitmap_ = 0;
}

void OVBitmapOpenGLTexture::SetBitmap(OVBitmap* bitmap, bool owns) {
  // Our own copy handed back to be borrowed: letting it go would leave the pointer dangling,
  // so it stays ours.
  if (bitmap && bitmap == bitmap_ && ownsBitmap_ && !owns) return;
  // The new copy is taken before the old one goes, as the bitmap given may be that one.
  OVBitmap* kept = owns ? (bitmap ? new OVBitmap(*bitmap) : nullptr) : bitmap;
  ForgetOwnedBitmap();
  ownsBitmap_ = owns ? 1 : 0;
  bitmap_ = kept;
}

void OVBitmapOpenGLTexture::SetOpenGLContext(OVOpenGLContext* context) {
  if (context_) {
    StopListeningTo(context_);
    // The name belongs to the old context and must go before context_ changes. Setting the same
    // context again deletes the texture too.
    DisposeOfTexture();
  }
  context_ = context;
  if (context_) ListenTo(context_);
}

void OVBitmapOpenGLTexture::DisposeOfTexture() {
  // Without its context current, the delete would act on whichever context is, where the same
  // number may name another texture.
  if (context_ && textureName_ != 0 && context_->MakeCurrentContext())
    OVGetOpenGLCalls().deleteTextures(1, &textureName_);
  textureName_ = 0;
}

void OVBitmapOpenGLTexture::SetupTexture() {
  if (!context_ || !bitmap_) {
    // A name from an earlier bitmap is deleted, not dropped, or its texture would stay.
    DisposeOfTexture();
    return;
  }
  DisposeOfTexture();
  // The name is 0 here and passed by reference, so it stays 0 unless the implementation makes a
  // texture.
  if (imp_) imp_->SetupTexture(context_, bitmap_, textureName_, option_ != 0);
}

void OVBitmapOpenGLTexture::Setup(OVOpenGLContext* context, OVBitmap* bitmap, bool owns,
                                  uint8_t option) {
  SetOpenGLContext(context);
  SetBitmap(bitmap, owns);
  option_ = option;
  SetupTexture();
}

bool OVBitmapOpenGLTexture::LoadFromResource(const std::string& folder, const std::string& name,
                                             uint8_t unpremultiply) {
  OVBitmap bitmap;
  if (!bitmap.LoadFromResourceForOpenGL(folder, name, false)) {
    // A failed load leaves neither the former bitmap nor its texture.
    DisposeOfTexture();
    SetBitmap(nullptr, false);
    return false;
  }
  if (unpremultiply == 1) bitmap.UnpremultiplyAlpha();
  // The local bitmap ends with this function, so a copy has to be kept.
  SetBitmap(&bitmap, true);
  return true;
}

void OVBitmapOpenGLTexture::SetupFromResource(OVOpenGLContext* context, const std::string& folder,
                                              const std::string& name, uint8_t option,
                                              uint8_t unpremultiply) {
  SetOpenGLContext(context);
  // The result can be ignored: a failed load leaves no bitmap, and SetupTexture then makes no
  // texture.
  LoadFromResource(folder, name, unpremultiply);
  option_ = option;
  SetupTexture();
}

void OVBitmapOpenGLTexture::NormalisedTexCoord2f(float s, float t) {
  if (!bitmap_ || !imp_) return;
  imp_->NormalisedTexCoord2f(s, static_cast<float>(bitmap_->GetWidth()), t,
                             static_cast<float>(bitmap_->GetHeight()));
}

void OVBitmapOpenGLTexture::SetupForRender() {
  if (imp_) imp_->SetupForRender();
}

void OVBitmapOpenGLTexture::CleanupAfterRender() {
  if (imp_) imp_->CleanupAfterRender();
}

}  // namespace Orvane
