// The bitmap canvas.
#include "orvane/bitmap_canvas.h"

#include "orvane/platform_factory.h"

namespace Orvane {

constexpr OVRect OVBitmapCanvas::kDefaultTransformRect;

OVBitmapCanvas::OVBitmapCanvas(OVWindow& window) : OVControl(window, 0) {
  SetKindName("bitmapcanvas");
  OVBitmapCanvas::CreateImplementation();
}

OVBitmapCanvas::OVBitmapCanvas(const OVRect& bounds, OVWindow& window) : OVBitmapCanvas(window) {
  if (details::OVControlImp* imp = GetImplementation()) {
    details::OVControlParams params;
    params.bounds = bounds;
    params.platformFlag1 = 1;
    params.platformFlag2 = 1;
    imp->SetupNativeControl(&window, params);
  }
}

void OVBitmapCanvas::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateBitmapCanvasImp(this));
}

void OVBitmapCanvas::SetBitmapTransform(const OVRect& from, const OVRect& to, uint8_t immediately) {
  from_ = from;
  to_ = to;
  if (immediately == 1) FlushImmediately();
}

void OVBitmapCanvas::Flush() { RequestRedraw(); }

void OVBitmapCanvas::DrawFocusRect(const OVRect& rect) {
  if (details::OVControlImp* imp = GetImplementation()) imp->DrawFocusRect(rect);
}

}  // namespace Orvane
