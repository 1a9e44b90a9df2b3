// The bitmap canvas's platform object.
#include "orvane/bitmap_canvas.h"

#include "orvane/platform_factory.h"

namespace Orvane {

OVBitmapCanvas::OVBitmapCanvas(OVWindow& window) : OVControl(window, 0) {
  SetKindName("bitmapcanvas");
  OVBitmapCanvas::CreateImplementation();
}

void OVBitmapCanvas::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateBitmapCanvasImp(this));
}

}  // namespace Orvane
