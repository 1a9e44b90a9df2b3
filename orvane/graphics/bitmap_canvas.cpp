// The bitmap canvas.
#include "orvane/graphics/bitmap_canvas.h"

#include "orvane/core/platform_factory.h"

namespace Orvane {

// Shows a bitmap through a pane: each redraw request first runs the RedrawBitmap hook and then the
// pane's own redraw, while platform work goes to the implementation made by the factory.
constexpr OVRect OVBitmapCanvas::kDefaultTransformRect;

OVBitmapCanvas::OVBitmapCanvas() = default;

OVBitmapCanvas::OVBitmapCanvas(OVWindow& window) : OVPane(window) {
  SetKindName("bitmapcanvas");
  // Named with its class because a virtual call during construction would not reach a subclass's
  // override anyway.
  OVBitmapCanvas::CreateImplementation();
}

OVBitmapCanvas::OVBitmapCanvas(const OVRect& bounds, OVWindow& window) : OVBitmapCanvas(window) {
  SetupNativeControl(MakeParams(bounds, std::string()));
}

void OVBitmapCanvas::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateBitmapCanvasImp(this));
}

void OVBitmapCanvas::SetBitmapTransform(const OVRect& from, const OVRect& to, uint8_t immediately) {
  from_ = from;
  to_ = to;
  // Only the value 1 flushes; any other just stores the rectangles.
  if (immediately == 1) FlushImmediately();
}

void OVBitmapCanvas::RequestRedraw() {
  RedrawBitmap();
  OVPane::RequestRedraw();
}

void OVBitmapCanvas::RedrawImmediately() {
  RedrawBitmap();
  OVPane::RedrawImmediately();
}

void OVBitmapCanvas::Flush() { RequestRedraw(); }

void OVBitmapCanvas::DrawFocusRect(const OVRect& rect) {
  if (details::OVControlImp* imp = GetImplementation()) imp->DrawFocusRect(rect);
}

}  // namespace Orvane
