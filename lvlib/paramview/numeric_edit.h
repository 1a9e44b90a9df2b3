// apIntEdit and apDoubleEdit, on the base they share: the editors of integer and floating-point
// parameter rows, a text field (or a menu of values) with an optional endless stepper and slider.
#pragma once

#include "lvlib/paramview/param_widget.h"
#include "orvane/graphics/colour.h"
#include "ovmessenger/messenger.h"

class nxBase;
class nxIntHint;
namespace Orvane {
class OVControl;
class OVEditText;
class OVPopupList;
class OVSlider;
class OVStepper;
class OVWindow;
}  // namespace Orvane

// What both editors share: the row's text field, stepper and slider, the guards that keep a
// control's echo from writing back, and the routing of the controls' messages. They are message
// receivers, not controls: their controls belong to the row's container, and the parameter view
// owns the editors themselves. Every write is forced with nxWhoUser; typed values are never
// clamped, the hint's range shapes the slider only.
class apNumericEdit : public Orvane::OVMessenger, public apParamWidget {
 public:
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  void SetReadOnly(const unsigned char& readOnly) override;
  void Enable() override;
  void Disable() override;

  Orvane::OVEditText* GetEditText() const { return editText_; }
  Orvane::OVStepper* GetStepper() const { return stepper_; }
  Orvane::OVSlider* GetSlider() const { return slider_; }

 protected:
  apNumericEdit(nxBase* node, unsigned int paramIndex) : node_(node), paramIndex_(paramIndex) {}

  // The text field, and the stepper beside it unless noStepper says none, made with the given
  // limits (an endless stepper does not use them).
  void MakeField(Orvane::OVControl* container, Orvane::OVWindow* window,
                 const unsigned char* noStepper, int stepperMinimum, int stepperMaximum);
  // Listens to every control made.
  void ListenToControls();
  // The field's colour by the parameter's animation state, and the animation button.
  void ShowAnimationState();

  virtual void Commit() = 0;
  virtual void SliderMoved() = 0;
  virtual void Step(int direction) = 0;
  // The menu that stands instead of the text field, when there is one.
  virtual Orvane::OVControl* Menu() const { return nullptr; }

  nxBase* node_;  // not owned
  unsigned int paramIndex_;
  int sliderUpdating_ = 0;
  int fromSlider_ = 0;
  int updating_ = 0;
  // Controls of the container; they go with it.
  Orvane::OVEditText* editText_ = nullptr;
  Orvane::OVStepper* stepper_ = nullptr;
  Orvane::OVSlider* slider_ = nullptr;
  Orvane::OVColour defaultTextColour_{0, 0, 0, 255};
};

class apIntEdit : public apNumericEdit {
 public:
  apIntEdit(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
            unsigned int paramIndex, const unsigned char* noSlider, const unsigned char* noStepper);
  ~apIntEdit() override;

  void UpdateFromParam() override;
  void Place(int x, int y, int width, int height);

  Orvane::OVPopupList* GetPopupList() const { return popupList_; }

 private:
  void Commit() override;
  void SliderMoved() override;
  void Step(int direction) override;
  Orvane::OVControl* Menu() const override;

  nxIntHint* hint_;  // not owned
  bool doMenu_ = false;
  bool doRange_ = false;
  int minValue_ = 0;
  int maxValue_ = 1;
  Orvane::OVPopupList* popupList_ = nullptr;  // the container's
};

class apDoubleEdit : public apNumericEdit {
 public:
  static constexpr int kSliderMaximum = 160;
  // One slider unit below the top of the extended curve: 10 to the power 9.75.
  static constexpr double kExtendedStepThreshold = 5623413251.903491;

  apDoubleEdit(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
               unsigned int paramIndex, const unsigned char* noSlider,
               const unsigned char* noStepper);
  ~apDoubleEdit() override;

  void UpdateFromParam() override;
  void Place(int x, int y, int width, int height);

  double GetStepThreshold() const { return stepThreshold_; }

  // The slider fraction (0 to 1) of a value, and the value of a slider fraction.
  double SliderFraction(double v) const;
  double ValueOfFraction(double u) const;

 private:
  bool Extended() const { return extendedLower_ || extendedUpper_; }
  double ReadValue() const;
  void Commit() override;
  void SliderMoved() override;
  void Step(int direction) override;

  double minValue_ = 0.0;
  double maxValue_ = 1.0;
  double focusPower_ = 1.0;
  bool extendedLower_ = false;
  bool extendedUpper_ = true;
  double stepThreshold_ = 0.0;
};

// The leftmost third of an editor row (less the stepper when one sits beside the field), as
// the numeric editors lay out their text field.
int apEditorFieldWidth(int width, bool withStepper);
