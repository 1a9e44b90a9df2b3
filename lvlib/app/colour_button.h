// LV2ColourButton: a colour well that keeps a floating-point colour beside the framework's
// byte colour and exchanges it by drag and drop.
#pragma once

#include <cstdint>

#include "nxlib/foundation/vector.h"
#include "orvane/controls/colour_button.h"

namespace Orvane {
class OVBitmap;
class OVDragObject;
}  // namespace Orvane

// Paints the bitmap's outermost rows and columns opaque black: the frame of the drag images.
void LV2OutlineDragImage(Orvane::OVBitmap& image);

class LV2ColourPicker;

class LV2ColourButton : public Orvane::OVColourButton {
 public:
  // Drag data types of the float colour, one 4-byte float each.
  static constexpr uint32_t kRedDragType = 0x46434c52;    // 'FCLR'
  static constexpr uint32_t kGreenDragType = 0x46434c47;  // 'FCLG'
  static constexpr uint32_t kBlueDragType = 0x46434c42;   // 'FCLB'
  static constexpr int32_t kDragImageSize = 16;

  LV2ColourButton();
  LV2ColourButton(const Orvane::OVRect& bounds, Orvane::OVWindow& window, unsigned char small);
  ~LV2ColourButton() override;

  bool DragShouldStart(Orvane::OVDragStartInfo& info) override;
  // A drag holding 'FCLR' or 'ovlr' is accepted.
  void DragEntered(Orvane::OVDragDropEvent& event) override;
  void DragWithin(Orvane::OVDragDropEvent& event) override;
  void DragExited(Orvane::OVDragDropEvent& event) override;
  // Float components first (each only at 4 bytes, a missing one 0), else 'ovlr' of 4 bytes.
  void DragDropped(Orvane::OVDragDropEvent& event) override;
  // The float colour becomes the bytes / 255.
  void SetColour(const Orvane::OVColour& colour, unsigned char notify) override;
  // Runs the application's colour picker on the float colour and takes what it ends with.
  void HandleClick() override;
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  const nxFCol& GetColourRGB() const { return colourRGB_; }
  // Keeps the floats as they are; shows 255 from 1 up, value x 255 cut above 0, else 0.
  void SetColourRGB(const nxFCol& colour, int notify);
  // The "rgb: " text, the byte colour as 'ovlr' and the allowed action.
  void AddColourToDrag(Orvane::OVDragObject& drag);
  // 16 x 16 of the byte colour with a black border, hot spot at the centre.
  void SetDragImageFor(Orvane::OVDragObject& drag);
  // Takes the bounds, container and colour of a placeholder button from a window description,
  // destroys it and clears the pointer.
  void PlaceLike(Orvane::OVControl*& placeholder);

  // The byte colour shown for a float colour.
  static Orvane::OVColour BytesFor(const nxFCol& colour);
  // The drag's float components; each only at 4 bytes, a missing one 0.
  static nxFCol FloatsOfDrag(Orvane::OVDragObject& drag);

 protected:
  // Adds the button's text and byte colour, the float components and the drag image to the
  // drag, then starts it.
  void StartColourDrag(Orvane::OVDragStartInfo& info, Orvane::OVDragObject& drag,
                       const nxFCol& floats);
  // Runs the application's colour picker from `start` and answers the colour it ends with;
  // `cancelled` tells whether the user cancelled it.
  nxFCol RunPicker(const nxFCol& start, bool& cancelled);

 private:
  // The picker while it runs; a picker the user closes deletes itself and is forgotten on 14.
  LV2ColourPicker* picker_ = nullptr;
  static bool AcceptsDrag(Orvane::OVDragDropEvent& event);

  nxFCol colourRGB_{0.0f, 0.0f, 0.0f};
};
