// The colour button: its image, the picker and colour drags.
#include "orvane/controls/colour_button.h"

#include <algorithm>
#include <string>

#include "orvane/core/message_ids.h"
#include "orvane/input/drag_drop_event.h"
#include "orvane/input/drag_manager.h"
#include "orvane/input/drag_object.h"
#include "orvane/resources/bitmap.h"
#include "orvane/resources/metrics.h"

namespace Orvane {

namespace {

// The drag image's side and its hot spot, at the centre.
constexpr uint32_t kDragImageSize = 16;
// Half of kDragImageSize; the two have to change together.
constexpr int32_t kDragHotSpot = 8;

}  // namespace

OVColourButton::OVColourButton() {
  SetKindName("colourbtn");
  Initialise();
}

OVColourButton::OVColourButton(const OVRect& bounds, OVWindow& window, unsigned char small)
    : OVPanelButton(bounds, kOVPanelButtonNormal, std::string(), window, small) {
  SetKindName("colourbtn");
  Initialise();
}

OVColourButton::~OVColourButton() = default;

// Shared by both constructors. The button listens to itself because a new size reaches it as its
// own bounds message, and to the picker for the colour picked there.
void OVColourButton::Initialise() {
  SetMinimumSize(OVPoint(1, 1));
  ListenTo(this);
  ListenTo(&picker_);
}

// The sender is checked as well as the id, so a bounds message from another control does not
// rebuild the image, and a picker message without data is ignored.
void OVColourButton::ReceiveAMessage(OVMessenger* sender, OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  if (id == kOVColourPickerChangedMessage && sender == &picker_ && message.GetData()) {
    const OVColour picked = *static_cast<const OVColour*>(message.GetData());
    SetColour(picked, 1);
  } else if (id == kOVBoundsChangedMessage && sender == this) {
    UpdateImage();
  }
}

// Each axis loses the margin on both sides only if something is left over. With margin 6, a width
// of 20 gives 8, while 12 stays 12 because it is not above 2 * 6. A size of 0 is raised to 1 so
// that the bitmap has a pixel.
void OVColourButton::UpdateImage() {
  const int32_t margin = OVMetrics::Instance()->GetMetric(kColourMarginMetric, 0);
  const int32_t w = std::max(GetWidth(), 1);
  const int32_t h = std::max(GetHeight(), 1);
  const int16_t width = static_cast<int16_t>(w > 2 * margin ? w - 2 * margin : w);
  const int16_t height = static_cast<int16_t>(h > 2 * margin ? h - 2 * margin : h);
  OVBitmap image(static_cast<uint16_t>(width), static_cast<uint16_t>(height), false);
  image.FillEntireBitmap(colour_);
  image.MakeReadOnly();
  SetImage(image);
  RequestRedraw();
}

void OVColourButton::SetColour(const OVColour& colour, unsigned char notify) {
  if (&colour != &colour_) colour_ = colour;
  // The image is renewed before the message goes out, so listeners find the button already showing
  // the new colour.
  UpdateImage();
  if (notify == 1) SendAMessage(kOVValueChangedMessage, nullptr);
}

void OVColourButton::Action() {
  HandleClick();
  OVPanelButton::Action();
}

void OVColourButton::HandleClick() {
  if (OVWindow* window = GetOwningWindow()) picker_.Show(window, colour_);
}

// Starts the drag itself and does not call the base method, so no listener is asked for
// permission.
bool OVColourButton::DragShouldStart(OVDragStartInfo& info) {
  OVDragObject drag;
  drag.AddStandardText("rgba: " + std::to_string(colour_.red) + ", " +
                       std::to_string(colour_.green) + ", " + std::to_string(colour_.blue) + ", " +
                       std::to_string(colour_.alpha));
  drag.allowedActions = kColourDragAction;
  // DragDropped reads the bytes back in this same order.
  const uint8_t bytes[4] = {colour_.red, colour_.green, colour_.blue, colour_.alpha};
  drag.AddData(kColourDragType, bytes, sizeof(bytes));

  OVBitmap image(kDragImageSize, kDragImageSize, false);
  image.FillEntireBitmap(colour_);
  const OVColour black{0, 0, 0, 255};
  // One pass draws all four sides.
  for (uint32_t i = 0; i < kDragImageSize; ++i) {
    image.SetPixel(i, 0, black);
    image.SetPixel(i, kDragImageSize - 1, black);
    image.SetPixel(0, i, black);
    image.SetPixel(kDragImageSize - 1, i, black);
  }
  drag.SetDragImage(image, OVPoint(kDragHotSpot, kDragHotSpot));
  OVDragManager::Instance()->StartDrag(info, drag);
  return true;
}

void OVColourButton::DragEntered(OVDragDropEvent& event) {
  OVControl::DragEntered(event);
  // Only the type is looked at here; the length is checked when the data is dropped.
  if (event.drag.DoYouHaveThisType(kColourDragType)) {
    event.accept = true;
    ShowDragHighlight();
  }
}

void OVColourButton::DragWithin(OVDragDropEvent& event) {
  OVControl::DragWithin(event);
  if (event.drag.DoYouHaveThisType(kColourDragType)) event.accept = true;
}

void OVColourButton::DragExited(OVDragDropEvent& event) { OVControl::DragExited(event); }

void OVColourButton::DragDropped(OVDragDropEvent& event) {
  // Called before the early returns so that the highlight goes even when the data is refused.
  OVControl::DragDropped(event);
  // CopyData is not told how large the buffer is, so the length has to be checked first.
  if (event.drag.GetDataSize(kColourDragType) != 4) return;
  uint8_t bytes[4] = {0, 0, 0, 0};
  if (!event.drag.CopyData(kColourDragType, bytes)) return;
  OVColour dropped;
  OVSetColour(dropped, bytes[0], bytes[1], bytes[2], bytes[3]);
  SetColour(dropped, 1);
  // Reported only once the colour is taken; a refused drop reports nothing.
  event.drag.SetDragActionsPerformed(kColourDragAction);
}

}  // namespace Orvane
