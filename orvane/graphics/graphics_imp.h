// Platform interfaces behind bitmaps, OpenGL contexts and textures, displays, the colour
// picker, text measurement and mouse tracking.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvane/graphics/colour.h"
#include "orvane/graphics/point.h"
#include "orvane/graphics/rect.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
// Forward declarations are enough because these types appear below only as pointers and
// references. They also avoid an include cycle, since display_manager.h includes this header to
// hold its implementation.
class OVBitmap;
class OVBitmapOpenGLTexture;
class OVColourPicker;
class OVControl;
class OVDisplayManager;
class OVFont;
class OVMouseTracker;
class OVMouseEvent;
class OVOpenGLContext;
class OVTextMeasurementEngine;
class OVWindow;

// Flags of a text measurement; what they mean belongs to the platform engine.
using OVTextMeasurementFlags = uint32_t;
}  // namespace Orvane

namespace Orvane::details {

// The pattern shared by the interfaces below: a platform class derives from it and keeps a raw
// pointer back to the framework object it serves. The pointer is not owned and is null after
// default construction, so check GetOwner before using it. The destructor overrides a virtual one
// in OVObject, so deleting through a base pointer also runs the platform class's destructor.
class OVBitmapImp : public OVObject {
 public:
  OVBitmapImp() = default;
  explicit OVBitmapImp(OVBitmap* owner) : owner_(owner) {}
  ~OVBitmapImp() override = default;

  // Copies nothing, not even the owner: an implementation assigned from another still belongs to
  // its own bitmap. A derived class must copy its own state, and CopyData is the separate call for
  // the contents.
  virtual OVBitmapImp& operator=(const OVBitmapImp& other) { return *this; }
  virtual void SetupNativeBitmap(int32_t width, int32_t height) = 0;
  virtual bool GetImageResource(const std::string& name) = 0;
  virtual bool GetImageResourceForOpenGL(const std::string& name) = 0;
  virtual bool GetSystemBitmap(int32_t id) = 0;
  // The result comes back through colour; there is no return value to signal a failed read.
  virtual void GetPixel(int32_t x, int32_t y, OVColour& colour) = 0;
  virtual void SetPixel(int32_t x, int32_t y, const OVColour& colour) = 0;
  virtual void FillEntireBitmap(const OVColour& colour) = 0;
  virtual void FillRect(const OVRect& rect, const OVColour& colour) = 0;
  virtual void BlitIn(const OVBitmap& source, const OVRect& sourceRect,
                      const OVRect& destinationRect) = 0;
  virtual void UnpremultiplyAlpha() = 0;
  virtual void DrawStringInRect(const OVFont& font, const OVColour& colour, uint32_t flags,
                                const OVRect& rect, const std::string& text) = 0;
  virtual bool MakeReadOnly() = 0;
  virtual bool MakeReadWrite() = 0;
  // The untyped pointers keep platform types out of this header, so the caller has to know which
  // type to cast to.
  virtual void* GetNativeBitmap() = 0;
  virtual void* GetNativeBitmapData() = 0;
  virtual void ReleaseNativeBitmap() = 0;
  virtual void CopyData(const OVBitmapImp& other) = 0;
  // Does nothing by default, so a platform class may leave it out, unlike the pure virtual calls
  // above.
  virtual void Dump(const std::string& name) {}

  // Writes the size of what the platform loaded into the owner bitmap.
  void ResetSize(uint32_t width, uint32_t height);
  OVBitmap* GetOwner() const { return owner_; }

 private:
  // Set only by the constructor; there is no setter, so an implementation cannot be moved to
  // another bitmap later.
  OVBitmap* owner_ = nullptr;
};

class OVBitmapOpenGLTextureImp : public OVObject {
 public:
  OVBitmapOpenGLTextureImp() = default;
  explicit OVBitmapOpenGLTextureImp(OVBitmapOpenGLTexture* owner) : owner_(owner) {}
  ~OVBitmapOpenGLTextureImp() override = default;

  // Each coordinate is followed by its extent, not s and t first. All four are floats, so
  // arguments in the wrong order still compile.
  virtual void NormalisedTexCoord2f(float s, float width, float t, float height) = 0;
  // textureName is a non-const reference, so an implementation can hand a name back through it.
  virtual void SetupTexture(OVOpenGLContext* context, OVBitmap* bitmap, uint32_t& textureName,
                            bool flag) = 0;
  virtual void SetupForRender() = 0;
  virtual void CleanupAfterRender() = 0;

  OVBitmapOpenGLTexture* GetOwner() const { return owner_; }

 private:
  OVBitmapOpenGLTexture* owner_ = nullptr;
};

class OVOpenGLContextImp : public OVObject {
 public:
  OVOpenGLContextImp() = default;
  explicit OVOpenGLContextImp(OVOpenGLContext* owner) : owner_(owner) {}
  ~OVOpenGLContextImp() override = default;

  virtual bool SetupNativeContext(const std::vector<int32_t>& attributes) = 0;
  // The two overloads differ only in pointer type, so a bare nullptr argument is ambiguous and
  // needs a cast to one of them.
  virtual bool Attach(OVWindow* window) = 0;
  virtual bool Attach(OVControl* control) = 0;
  virtual bool MakeCurrentContext() = 0;
  virtual void SwapBuffers() = 0;
  // Optional: the default leaves the viewport as it is.
  virtual void SetupViewport(OVControl* control) {}
  virtual void* GetNativeContext() = 0;
  virtual bool CreateNativeContext(const std::vector<int32_t>& attributes) = 0;

  OVOpenGLContext* GetOwner() const { return owner_; }

 private:
  OVOpenGLContext* owner_ = nullptr;
};

// Receives the calls that OVDisplayManager forwards. There is no query by window here, because the
// manager first reduces a window to its bounds and then asks by rectangle.
class OVDisplayManagerImp : public OVObject {
 public:
  OVDisplayManagerImp() = default;
  explicit OVDisplayManagerImp(OVDisplayManager* owner) : owner_(owner) {}
  ~OVDisplayManagerImp() override = default;

  virtual bool IsThisTheMainDisplay(uint32_t id) = 0;
  virtual uint32_t GetNumAvailableDisplays() = 0;
  virtual uint32_t GetDisplayForPoint(const OVPoint& point) = 0;
  virtual uint32_t GetDisplayForRect(const OVRect& rect) = 0;
  // Success is the return value and the bounds travel through rect, so callers should test the
  // result before reading them.
  virtual bool GetDisplayBounds(uint32_t id, OVRect& rect) = 0;
  virtual bool GetDisplayWorkingBounds(uint32_t id, OVRect& rect) = 0;
  virtual void DisposeDisplayID(uint32_t id) = 0;

  OVDisplayManager* GetOwner() const { return owner_; }

 private:
  OVDisplayManager* owner_ = nullptr;
};

class OVColourPickerImp : public OVObject {
 public:
  OVColourPickerImp() = default;
  explicit OVColourPickerImp(OVColourPicker* owner) : owner_(owner) {}
  ~OVColourPickerImp() override = default;

  // Returns nothing and takes the colour as const, so a picked colour cannot come back through
  // this call; an implementation can reach the picker through GetOwner.
  virtual void Show(OVWindow* window, const OVColour& colour) = 0;
  // Empty by default, for platforms with nothing to hide.
  virtual void Hide() {}

  OVColourPicker* GetOwner() const { return owner_; }

 private:
  OVColourPicker* owner_ = nullptr;
};

// Same ownership rule as the other interfaces: the engine is referred to, not owned.
class OVTextMeasurementEngineImp : public OVObject {
 public:
  OVTextMeasurementEngineImp() = default;
  explicit OVTextMeasurementEngineImp(OVTextMeasurementEngine* owner) : owner_(owner) {}
  ~OVTextMeasurementEngineImp() override = default;

  // size.x is the width and size.y the height the text needs.
  virtual bool MeasureText(OVControl* control, const std::string& text, int32_t maximumWidth,
                           OVTextMeasurementFlags flags, OVPoint& size) = 0;

  OVTextMeasurementEngine* GetOwner() const { return owner_; }

 private:
  OVTextMeasurementEngine* owner_ = nullptr;
};

class OVMouseTrackerImp : public OVObject {
 public:
  OVMouseTrackerImp() = default;
  explicit OVMouseTrackerImp(OVMouseTracker* owner) : owner_(owner) {}
  ~OVMouseTrackerImp() override = default;

  // Starting, stopping and querying are left to the platform, while HandleMouseEvent has a shared
  // implementation that a platform may still override.
  virtual void StartTracking(OVControl* control) = 0;
  virtual void StopTracking() = 0;
  virtual bool AreYouTracking() = 0;
  // Feeds a platform event to the owning tracker: down, up and moved are taken (true); a
  // taken event with no button held ends the tracking when the tracker stops on release.
  virtual bool HandleMouseEvent(OVMouseEvent& event);

  OVMouseTracker* GetOwner() const { return owner_; }

 private:
  // Null after default construction, in which case there is no tracker to feed events to.
  OVMouseTracker* owner_ = nullptr;
};

}  // namespace Orvane::details
