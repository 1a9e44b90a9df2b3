// apIntEdit and apDoubleEdit: the editors of integer and floating-point parameter rows, a text
// field (or a menu of values) with an optional endless stepper and range slider.
#pragma once

#include "lvlib/paramview/param_widget.h"
#include "orvane/colour.h"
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

// Both are message receivers, not controls: their controls belong to the row's container, and
// the parameter view owns the editors themselves. Every write is forced with nxWhoUser; typed
// values are never clamped, the hint's range shapes the slider only.
class apIntEdit : public Orvane::OVMessenger, public apParamWidget {
 public:
  apIntEdit(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
            unsigned int paramIndex, const unsigned char* noSlider, const unsigned char* noStepper);
  ~apIntEdit() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  void UpdateFromParam() override;
  void SetReadOnly(const unsigned char& readOnly) override;
  void Enable() override;
  void Disable() override;
  void Place(int x, int y, int width, int height);

  Orvane::OVEditText* GetEditText() const { return editText_; }
  Orvane::OVStepper* GetStepper() const { return stepper_; }
  Orvane::OVPopupList* GetPopupList() const { return popupList_; }
  Orvane::OVSlider* GetSlider() const { return slider_; }

 private:
  void Commit();
  void SliderMoved();
  void Step(int direction);

  nxBase* node_;  // not owned
  unsigned int paramIndex_;
  nxIntHint* hint_;  // not owned
  bool doMenu_ = false;
  bool doRange_ = false;
  int minValue_ = 0;
  int maxValue_ = 1;
  int sliderUpdating_ = 0;
  int fromSlider_ = 0;
  int updating_ = 0;
  // Controls of the container; they go with it.
  Orvane::OVEditText* editText_ = nullptr;
  Orvane::OVStepper* stepper_ = nullptr;
  Orvane::OVPopupList* popupList_ = nullptr;
  Orvane::OVSlider* slider_ = nullptr;
  Orvane::OVColour defaultTextColour_{0, 0, 0, 255};
};

class apDoubleEdit : public Orvane::OVMessenger, public apParamWidget {
 public:
  static constexpr int kSliderMaximum = 160;
  // One slider unit below the top of the extended curve: 10 to the power 9.75.
  static constexpr double kExtendedStepThreshold = 5623413251.903491;

  apDoubleEdit(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
               unsigned int paramIndex, const unsigned char* noSlider,
               const unsigned char* noStepper);
  ~apDoubleEdit() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  void UpdateFromParam() override;
  void SetReadOnly(const unsigned char& readOnly) override;
  void Enable() override;
  void Disable() override;
  void Place(int x, int y, int width, int height);

  Orvane::OVEditText* GetEditText() const { return editText_; }
  Orvane::OVStepper* GetStepper() const { return stepper_; }
  Orvane::OVSlider* GetSlider() const { return slider_; }
  double GetStepThreshold() const { return stepThreshold_; }

  // The slider fraction (0 to 1) of a value, and the value of a slider fraction.
  double SliderFraction(double v) const;
  double ValueOfFraction(double u) const;

 private:
  bool Extended() const { return extendedLower_ || extendedUpper_; }
  double ReadValue() const;
  void Commit();
  void SliderMoved();
  void Step(int direction);

  nxBase* node_;  // not owned
  unsigned int paramIndex_;
  double minValue_ = 0.0;
  double maxValue_ = 1.0;
  double focusPower_ = 1.0;
  bool extendedLower_ = false;
  bool extendedUpper_ = true;
  double stepThreshold_ = 0.0;
  int sliderUpdating_ = 0;
  int fromSlider_ = 0;
  int updating_ = 0;
  Orvane::OVEditText* editText_ = nullptr;
  Orvane::OVStepper* stepper_ = nullptr;
  Orvane::OVSlider* slider_ = nullptr;
  Orvane::OVColour defaultTextColour_{0, 0, 0, 255};
};

// The leftmost third of an editor row (less the stepper when one sits beside the field), as
// the numeric editors lay out their text field.
int apEditorFieldWidth(int width, bool withStepper);
