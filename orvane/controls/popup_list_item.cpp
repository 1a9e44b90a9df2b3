// Pop-up list items.
#include "orvane/controls/popup_list_item.h"

namespace Orvane {

// Hands out item identifiers from one shared counter and makes copies independent of their source.
// Only the default constructor draws a number; copying and assigning take over the other item's
// identifier, while the bitmap is duplicated so that no two items share one.
uint32_t OVPopupListItem::runningItemID = 1;

// Post-increment: the first item gets 1 and leaves 2 for the next.
OVPopupListItem::OVPopupListItem() : id_(runningItemID++) {}

OVPopupListItem::OVPopupListItem(const OVPopupListItem& other)
    : OVObject(other),
      id_(other.id_),
      text_(other.text_),
      separator_(other.separator_),
      image_(other.image_ ? std::make_shared<OVBitmap>(*other.image_) : nullptr),
      enabled_(other.enabled_) {}

OVPopupListItem& OVPopupListItem::operator=(const OVPopupListItem& other) {
  // Self-assignment returns early, which spares a needless duplicate of the bitmap.
  if (this == &other) return *this;
  id_ = other.id_;
  text_ = other.text_;
  separator_ = other.separator_;
  image_ = other.image_ ? std::make_shared<OVBitmap>(*other.image_) : nullptr;
  enabled_ = other.enabled_;
  return *this;
}

OVPopupListItem::~OVPopupListItem() = default;

void OVPopupListItem::SetImage(OVBitmap& bitmap) { image_ = std::make_shared<OVBitmap>(bitmap); }

}  // namespace Orvane
