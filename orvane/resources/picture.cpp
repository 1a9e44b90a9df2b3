// The picture: its bitmap copy and its click.
#include "orvane/resources/picture.h"

#include <new>

#include "orvane/core/message_ids.h"

namespace Orvane {

OVPicture::OVPicture() {
  SetKindName("picture");
  DeclareMouseHandlers(kMouseUpHandler | kMouseDoubleClickedHandler);
}

OVPicture::OVPicture(const OVRect& bounds, OVWindow& window) : OVBitmapCanvas(bounds, window) {
  SetKindName("picture");
  DeclareMouseHandlers(kMouseUpHandler | kMouseDoubleClickedHandler);
}

OVPicture::~OVPicture() {
  // The canvas must not keep pointing at the copy while it goes.
  SetBitmap(nullptr);
  image_.reset();
}

void OVPicture::Action() { SendAMessage(kOVActionMessage, nullptr); }

bool OVPicture::IsPlainClick(const OVMouseEvent& event) const {
  return event.button == 1 && event.modifiers == 0;
}

void OVPicture::MouseUp(OVMouseEvent& event) {
  if (!actionOnDoubleClick_ && IsPlainClick(event)) Action();
}

void OVPicture::MouseDoubleClicked(OVMouseEvent& event) {
  if (actionOnDoubleClick_ && IsPlainClick(event)) Action();
}

void OVPicture::SetActionOnDoubleClick(const unsigned char& onDoubleClick) {
  actionOnDoubleClick_ = onDoubleClick;
}

bool OVPicture::SetImage(OVBitmap* bitmap) {
  // Copy before freeing the held image: the bitmap given may be that very image.
  std::unique_ptr<OVBitmap> copy;
  if (bitmap) copy.reset(new (std::nothrow) OVBitmap(*bitmap));
  SetBitmap(nullptr);
  image_ = std::move(copy);
  SetBitmap(image_.get());
  return !bitmap || image_ != nullptr;
}

bool OVPicture::SetImage(const std::string& folder, const std::string& name) {
  OVBitmap loaded;
  if (!loaded.LoadFromResource(folder, name, false)) return false;
  return SetImage(&loaded);
}

}  // namespace Orvane
