// The application's colour button: the float colour, its drags and drops.
#include "lvlib/app/colour_button.h"

#include "lvlib/app/value_clipboard.h"
#include "lvlib/paramview/colour_picker.h"
#include "orvane/core/message_ids.h"
#include "orvane/input/drag_drop_event.h"
#include "orvane/input/drag_manager.h"
#include "orvane/resources/bitmap.h"

namespace {

// Keeps a colour as unclamped floats in colourRGB_ beside the framework button's bytes, and passes
// it between the picker, drags and callers. SetColourRGB derives the bytes from the floats,
// SetColour the floats from the bytes. A click and an accepted drop both end in one of these
// setters with notification on. An outgoing drag carries text, bytes and floats, and a drop
// prefers the floats, so values above 1 survive between two such buttons.
uint8_t ByteFor(float value) {
  if (value >= 1.0f) return 255;
  if (value > 0.0f) return static_cast<uint8_t>(value * 255.0f);
  return 0;
}

}  // namespace

void LV2OutlineDragImage(Orvane::OVBitmap& image) {
  const Orvane::OVColour black{0, 0, 0, 255};
  const uint32_t width = image.GetWidth();
  const uint32_t height = image.GetHeight();
  // The sizes are unsigned, so width - 1 or height - 1 of an empty image would wrap round to a
  // huge coordinate.
  if (width == 0 || height == 0) return;
  for (uint32_t x = 0; x < width; ++x) {
    image.SetPixel(x, 0, black);
    image.SetPixel(x, height - 1, black);
  }
  for (uint32_t y = 0; y < height; ++y) {
    image.SetPixel(0, y, black);
    image.SetPixel(width - 1, y, black);
  }
}

LV2ColourButton::LV2ColourButton() = default;

LV2ColourButton::LV2ColourButton(const Orvane::OVRect& bounds, Orvane::OVWindow& window,
                                 unsigned char small)
    : OVColourButton(bounds, window, small) {}

LV2ColourButton::~LV2ColourButton() = default;

Orvane::OVColour LV2ColourButton::BytesFor(const nxFCol& colour) {
  Orvane::OVColour bytes;
  Orvane::OVSetColour(bytes, ByteFor(colour.r), ByteFor(colour.g), ByteFor(colour.b), 255);
  return bytes;
}

void LV2ColourButton::HandleClick() {
  bool cancelled = false;
  // The cancelled flag is not looked at: whatever colour the picker ends with is stored, and
  // listeners are told even when it equals the old one.
  SetColourRGB(RunPicker(colourRGB_, cancelled), 1);
}

nxFCol LV2ColourButton::RunPicker(const nxFCol& start, bool& cancelled) {
  Orvane::OVWindow* window = GetOwningWindow();
  picker_ = new LV2ColourPicker(window, window);
  // Listening must start before the picker opens, because the closed message that clears picker_
  // can arrive while OpenForColour runs.
  ListenTo(picker_);
  const nxFCol chosen = picker_->OpenForColour(start);
  cancelled = false;
  // A picker the user closed otherwise is gone already, and not cancelled.
  if (picker_) {
    cancelled = picker_->WasCancelled();
    StopListeningTo(picker_);
    delete picker_;
    picker_ = nullptr;
  }
  return chosen;
}

void LV2ColourButton::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  if (picker_ && sender == picker_ && message.GetMessageID() == Orvane::kOVWindowClosedMessage) {
    // Forgetting the pointer here keeps RunPicker from querying and deleting a picker that is
    // already gone. The message stops here and does not reach the base class.
    picker_ = nullptr;
    return;
  }
  Orvane::OVColourButton::ReceiveAMessage(sender, message);
}

void LV2ColourButton::SetColourRGB(const nxFCol& colour, int notify) {
  const Orvane::OVColour bytes = BytesFor(colour);
  // The base's SetColour is called directly: this class's would replace the floats.
  colourRGB_ = colour;
  // The floats are stored before this call, so a listener it notifies already reads the new colour
  // from GetColourRGB.
  OVColourButton::SetColour(bytes, static_cast<unsigned char>(notify));
}

void LV2ColourButton::SetColour(const Orvane::OVColour& colour, unsigned char notify) {
  colourRGB_ = nxFCol(colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f);
  OVColourButton::SetColour(colour, notify);
}

void LV2ColourButton::PlaceLike(Orvane::OVControl*& placeholder) {
  if (placeholder == nullptr) return;
  SetBounds(placeholder->GetBounds());
  if (Orvane::OVControl* container = placeholder->GetContainer())
    SetContainer(container);
  else if (Orvane::OVWindow* window = placeholder->GetOwningWindow())
    SetContainer(window);
  // A placeholder that is no colour button gives only its bounds and container, and the floats
  // stay as they were.
  if (auto* button = dynamic_cast<Orvane::OVColourButton*>(placeholder)) {
    const Orvane::OVColour bytes = button->GetColour();
    colourRGB_ = nxFCol(bytes.red / 255.0f, bytes.green / 255.0f, bytes.blue / 255.0f);
  }
  // Destroyed last, since bounds, container and colour are all read from it above.
  placeholder->Destroy();
  placeholder = nullptr;
}

void LV2ColourButton::AddColourToDrag(Orvane::OVDragObject& drag) {
  drag.AddStandardText(apColourText(colourRGB_));
  const Orvane::OVColour colour = GetColour();
  // DragDropped reads the four bytes back in this same order.
  const uint8_t bytes[4] = {colour.red, colour.green, colour.blue, colour.alpha};
  drag.AddData(kColourDragType, bytes, sizeof(bytes));
  drag.allowedActions = kColourDragAction;
}

void LV2ColourButton::SetDragImageFor(Orvane::OVDragObject& drag) {
  Orvane::OVBitmap image(kDragImageSize, kDragImageSize, false);
  image.FillEntireBitmap(GetColour());
  // The border goes on after the fill, which would otherwise paint over it.
  LV2OutlineDragImage(image);
  drag.SetDragImage(image, Orvane::OVPoint(kDragImageSize / 2, kDragImageSize / 2));
}

bool LV2ColourButton::DragShouldStart(Orvane::OVDragStartInfo& info) {
  Orvane::OVDragObject drag;
  StartColourDrag(info, drag, colourRGB_);
  return true;
}

void LV2ColourButton::StartColourDrag(Orvane::OVDragStartInfo& info, Orvane::OVDragObject& drag,
                                      const nxFCol& floats) {
  AddColourToDrag(drag);
  drag.AddData(kRedDragType, &floats.r, sizeof(float));
  drag.AddData(kGreenDragType, &floats.g, sizeof(float));
  drag.AddData(kBlueDragType, &floats.b, sizeof(float));
  SetDragImageFor(drag);
  // The drag must be complete by now: text, bytes, floats and image are all added before it
  // starts.
  Orvane::OVDragManager::Instance()->StartDrag(info, drag);
}

nxFCol LV2ColourButton::FloatsOfDrag(Orvane::OVDragObject& drag) {
  nxFCol colour(0.0f, 0.0f, 0.0f);
  const uint32_t types[3] = {kRedDragType, kGreenDragType, kBlueDragType};
  for (int i = 0; i < 3; ++i) {
    float component = 0.0f;
    // CopyData is given no buffer size, so the size check comes first: an 8-byte block would
    // otherwise run past the 4-byte float.
    if (drag.GetDataSize(types[i]) == sizeof(float) && drag.CopyData(types[i], &component))
      colour[i] = component;
  }
  return colour;
}

bool LV2ColourButton::AcceptsDrag(Orvane::OVDragDropEvent& event) {
  // Red stands for all three components, so a drag with only green or blue is refused. Block sizes
  // are not checked until the drop.
  return event.drag.DoYouHaveThisType(kRedDragType) ||
         event.drag.DoYouHaveThisType(kColourDragType);
}

// The framework control's drag hooks stand as the base behaviour: the framework colour
// button's own would take 'ovlr' a second time.
void LV2ColourButton::DragEntered(Orvane::OVDragDropEvent& event) {
  OVControl::DragEntered(event);
  if (AcceptsDrag(event)) {
    event.accept = true;
    ShowDragHighlight();
  }
}

void LV2ColourButton::DragWithin(Orvane::OVDragDropEvent& event) {
  OVControl::DragWithin(event);
  if (AcceptsDrag(event)) event.accept = true;
}

void LV2ColourButton::DragExited(Orvane::OVDragDropEvent& event) { OVControl::DragExited(event); }

void LV2ColourButton::DragDropped(Orvane::OVDragDropEvent& event) {
  OVControl::DragDropped(event);
  Orvane::OVDragObject& drag = event.drag;
  // Red of any size selects the floats. With red of 8 bytes, red becomes 0 and any byte colour in
  // the drag is ignored.
  if (drag.DoYouHaveThisType(kRedDragType)) {
    SetColourRGB(FloatsOfDrag(drag), 1);
  } else if (drag.GetDataSize(kColourDragType) == 4) {
    uint8_t bytes[4] = {0, 0, 0, 0};
    if (!drag.CopyData(kColourDragType, bytes)) return;
    Orvane::OVColour colour;
    Orvane::OVSetColour(colour, bytes[0], bytes[1], bytes[2], bytes[3]);
    SetColour(colour, 1);
  } else {
    return;
  }
  // Reached only when a colour was taken; the early returns above leave the drag without a
  // performed action.
  drag.SetDragActionsPerformed(kColourDragAction);
}
