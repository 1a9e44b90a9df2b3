// apColEdit: the editor of a colour parameter row, three hidden component fields and one
// brightness field with stepper and slider; apChooseColButton: the row's colour well.
#pragma once

#include "lvlib/app/colour_button.h"
#include "lvlib/paramview/param_widget.h"
#include "nxlib/image/man_rgb.h"
#include "orvane/graphics/colour.h"
#include "ovmessenger/messenger.h"

class nxBase;
class apColEdit;
namespace Orvane {
class OVEditText;
class OVSlider;
class OVStepper;
class OVWindow;
}  // namespace Orvane

// Shows the colour as (c clamped to 0 ... 1)^(1/2.2) and takes colours back ^2.2; drags and
// drops linear floats, and passes every colour it takes through the editor's fields.
class apChooseColButton : public LV2ColourButton {
 public:
  // The colour value's fourth 4-byte field (its colour-space tag).
  static constexpr uint32_t kTagDragType = 0x46434c51;  // 'FCLQ'

  apChooseColButton(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
                    unsigned int paramIndex, apColEdit* colEdit);
  ~apChooseColButton() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  // The well was clicked: the picker runs on the display colour.
  void HandleClick() override;
  bool DragShouldStart(Orvane::OVDragStartInfo& info) override;
  void DragDropped(Orvane::OVDragDropEvent& event) override;
  void SetColour(const Orvane::OVColour& colour, unsigned char notify) override;

  void ShowColour(const nxManRgb& colour);
  void ShowParam();

  static float ToDisplay(float linear);
  static float FromDisplay(float display);

 private:
  nxManRgb ReadParam() const;

  nxBase* node_;  // not owned
  unsigned int paramIndex_;
  apColEdit* colEdit_;  // not owned
  int busy_ = 0;
};

class apColEdit : public Orvane::OVMessenger, public apParamWidget {
 public:
  static constexpr int kSliderMaximum = 160;

  apColEdit(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
            unsigned int paramIndex, const unsigned char* noSlider, const unsigned char* noStepper,
            const unsigned char* swatchOnly);
  ~apColEdit() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  void UpdateFromParam() override;
  void SetReadOnly(const unsigned char& readOnly) override;
  void Enable() override;
  void Disable() override;
  // Writes the four fields with notification: each commit runs in turn.
  void SetTexts(const nxManRgb& colour);
  void SetColourButton(apChooseColButton* button);
  void Place(int x, int y, int width, int height);

  Orvane::OVEditText* GetComponentField(int k) const {
    return k >= 0 && k < 3 ? fields_[k] : nullptr;
  }
  Orvane::OVEditText* GetValueField() const { return valueField_; }
  Orvane::OVStepper* GetStepper() const { return stepper_; }
  Orvane::OVSlider* GetSlider() const { return slider_; }
  apChooseColButton* GetColourButton() const { return colourButton_; }

  // The component of greatest magnitude with its sign: red or green (red on a tie), then blue
  // when its magnitude is greater still.
  static float Brightness(float r, float g, float b);

 private:
  void CommitComponents();
  void CommitBrightness();
  void Step(int direction);
  void SliderMoved();
  void Write(const nxManRgb& colour);

  nxBase* node_;  // not owned
  unsigned int paramIndex_;
  // Controls of the container; they go with it.
  Orvane::OVEditText* fields_[3] = {nullptr, nullptr, nullptr};
  Orvane::OVEditText* valueField_ = nullptr;
  Orvane::OVStepper* stepper_ = nullptr;
  Orvane::OVSlider* slider_ = nullptr;
  apChooseColButton* colourButton_ = nullptr;  // not owned
  Orvane::OVColour defaultTextColour_{0, 0, 0, 255};
  int sliderUpdating_ = 0;
  int fromSlider_ = 0;
  int updating_ = 0;
};
