// Inert Linux bitmaps, OpenGL contexts and textures, displays, colour picker, text
// measurement and mouse tracker.
#pragma once

#include "orvane/graphics/graphics_imp.h"

namespace Orvane::details {

// A bitmap without pixels: drawing stores nothing, so a colour given to SetPixel cannot be read
// back, and GetPixel leaves the caller's colour as it was.
class OVLinBitmapImp : public OVBitmapImp {
 public:
  explicit OVLinBitmapImp(OVBitmap* owner = nullptr) : OVBitmapImp(owner) {}
  // Copies nothing, not even through the base class, so the target keeps the state it had.
  OVBitmapImp& operator=(const OVBitmapImp&) override { return *this; }
  void SetupNativeBitmap(int32_t, int32_t) override {}
  bool GetImageResource(const std::string&) override { return false; }
  bool GetImageResourceForOpenGL(const std::string&) override { return false; }
  bool GetSystemBitmap(int32_t) override { return false; }
  void GetPixel(int32_t, int32_t, OVColour&) override {}
  void SetPixel(int32_t, int32_t, const OVColour&) override {}
  void FillEntireBitmap(const OVColour&) override {}
  void FillRect(const OVRect&, const OVColour&) override {}
  void BlitIn(const OVBitmap&, const OVRect&, const OVRect&) override {}
  void UnpremultiplyAlpha() override {}
  void DrawStringInRect(const OVFont&, const OVColour&, uint32_t, const OVRect&,
                        const std::string&) override {}
  // Both access changes report success although there is no pixel memory. Code that gets true here
  // must still expect a null from GetNativeBitmapData.
  bool MakeReadOnly() override { return true; }
  bool MakeReadWrite() override { return true; }
  void* GetNativeBitmap() override { return nullptr; }
  void* GetNativeBitmapData() override { return nullptr; }
  void ReleaseNativeBitmap() override {}
  void CopyData(const OVBitmapImp&) override {}
};

class OVLinBitmapOpenGLTextureImp : public OVBitmapOpenGLTextureImp {
 public:
  explicit OVLinBitmapOpenGLTextureImp(OVBitmapOpenGLTexture* owner)
      : OVBitmapOpenGLTextureImp(owner) {}
  // No OpenGL call is made in this class, so its methods need no current context; the context
  // class below cannot provide one.
  void NormalisedTexCoord2f(float, float, float, float) override {}
  // The texture name stays as it was.
  void SetupTexture(OVOpenGLContext*, OVBitmap*, uint32_t&, bool) override {}
  void SetupForRender() override {}
  void CleanupAfterRender() override {}
};

// Set-up, attaching and making current are all refused, and the native context stays null, so
// callers have to treat false as the normal answer.
class OVLinOpenGLContextImp : public OVOpenGLContextImp {
 public:
  bool SetupNativeContext(const std::vector<int32_t>&) override { return false; }
  bool Attach(OVWindow*) override { return false; }
  bool Attach(OVControl*) override { return false; }
  bool MakeCurrentContext() override { return false; }
  void SwapBuffers() override {}
  void SetupViewport(OVControl*) override {}
  void* GetNativeContext() override { return nullptr; }
  bool CreateNativeContext(const std::vector<int32_t>&) override { return false; }
};

// With a count of 0, the 0 answered for a point or a rectangle does not name an existing display.
// The bounds queries return false and leave the caller's rectangle untouched.
class OVLinDisplayManagerImp : public OVDisplayManagerImp {
 public:
  bool IsThisTheMainDisplay(uint32_t) override { return false; }
  uint32_t GetNumAvailableDisplays() override { return 0; }
  uint32_t GetDisplayForPoint(const OVPoint&) override { return 0; }
  uint32_t GetDisplayForRect(const OVRect&) override { return 0; }
  bool GetDisplayBounds(uint32_t, OVRect&) override { return false; }
  bool GetDisplayWorkingBounds(uint32_t, OVRect&) override { return false; }
  void DisposeDisplayID(uint32_t) override {}
};

// No dialog: no colour change is ever reported.
class OVLinColourPickerImp : public OVColourPickerImp {
 public:
  void Show(OVWindow*, const OVColour&) override {}
  void Hide() override {}
};

class OVLinTextMeasurementEngineImp : public OVTextMeasurementEngineImp {
 public:
  // The size is not written on this path, so the caller may use the point just as it was before
  // the call.
  bool MeasureText(OVControl*, const std::string&, int32_t, uint32_t, OVPoint&) override {
    return false;
  }
};

// No state is kept: AreYouTracking answers false even between StartTracking and StopTracking.
class OVLinMouseTrackerImp : public OVMouseTrackerImp {
 public:
  void StartTracking(OVControl*) override {}
  void StopTracking() override {}
  bool AreYouTracking() override { return false; }
};

}  // namespace Orvane::details
