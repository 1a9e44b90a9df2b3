// OVColourButton: a panel button that shows a colour, opens the colour picker when pressed and
// drags and accepts colours ("ovlr" data of the four bytes).
#pragma once

#include <cstdint>

#include "orvane/controls/panel_button.h"
#include "orvane/graphics/colour.h"
#include "orvane/windows/colour_picker.h"

namespace Orvane {

class OVColourButton : public OVPanelButton {
 public:
  // The drag data type of a colour: red, green, blue and alpha bytes.
  static constexpr uint32_t kColourDragType = 0x6f766c72;  // "ovlr"
  // The drag action the button offers and reports on a drop.
  static constexpr uint32_t kColourDragAction = 2;
  // The metric holding the margin between the button's edge and its colour.
  static constexpr int32_t kColourMarginMetric = -9964;

  OVColourButton();
  OVColourButton(const OVRect& bounds, OVWindow& window, unsigned char small);
  ~OVColourButton() override;

  void ReceiveAMessage(OVMessenger* sender, OVMessage& message) override;
  // Opens the picker, then tells the listeners of the press.
  void Action() override;
  bool DragShouldStart(OVDragStartInfo& info) override;
  void DragEntered(OVDragDropEvent& event) override;
  void DragWithin(OVDragDropEvent& event) override;
  void DragExited(OVDragDropEvent& event) override;
  void DragDropped(OVDragDropEvent& event) override;

  virtual OVColour GetColour() { return colour_; }
  // notify 1 sends kOVValueChangedMessage without data.
  virtual void SetColour(const OVColour& colour, unsigned char notify);
  // Shows the picker for the owning window; nothing without a window.
  virtual void HandleClick();

  OVColourPicker& GetPicker() { return picker_; }

 private:
  void Initialise();
  void UpdateImage();

  OVColour colour_{0, 0, 0, 255};
  OVColourPicker picker_;
};

}  // namespace Orvane
