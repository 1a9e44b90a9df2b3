// The numeric editors: their shared routing, commits, steps, the slider curves and the row layout.
#include "lvlib/paramview/numeric_edit.h"

#include <cmath>
#include <vector>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/param_hint.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/popup_list_item.h"
#include "orvane/controls/slider.h"
#include "orvane/controls/stepper.h"
#include "orvane/core/message_ids.h"
#include "orvane/windows/window.h"

namespace {

const Orvane::OVRect kStartBounds{0, 0, 20, 100};

std::string IntText(int v) {
  nxString text;
  return text.SetInt(v, "%d").Str();
}

std::string DoubleText(double v) {
  nxString text;
  return text.SetDouble(v, "%.6g").Str();
}

Orvane::OVEditText* NewField(Orvane::OVControl* container, Orvane::OVWindow* window) {
  auto* field = new Orvane::OVEditText(kStartBounds, "", *window, 0);
  apContain(field, container);
  return field;
}

Orvane::OVStepper* NewStepper(Orvane::OVControl* container, Orvane::OVWindow* window, int minimum,
                              int maximum) {
  auto* stepper =
      new Orvane::OVStepper(Orvane::OVRect{0, 0, 22, 15}, minimum, maximum, 0, 1, *window, 0);
  apContain(stepper, container);
  return stepper;
}

Orvane::OVSlider* NewSlider(Orvane::OVControl* container, Orvane::OVWindow* window, int minimum,
                            int maximum) {
  auto* slider =
      new Orvane::OVSlider(Orvane::OVRect{0, 0, 16, 100}, minimum, maximum, 0, 0, 0, 0, *window, 0);
  apContain(slider, container);
  return slider;
}

void EnableAll(bool enable, std::initializer_list<Orvane::OVControl*> controls) {
  for (Orvane::OVControl* c : controls)
    if (c) {
      if (enable)
        c->Enable();
      else
        c->Disable();
    }
}

// Field (and stepper beside it) in the row's first third, the slider after one gap.
void PlaceFieldStepperSlider(Orvane::OVControl* field, Orvane::OVStepper* stepper,
                             Orvane::OVSlider* slider, int x, int y, int width, int height) {
  const int gap = apMetric(1022, 10);
  const int third = (width - 2 * gap) / 3;
  const int fieldHeight = apMetric(1025, 20);
  const int fieldTop = apCentredTop(y, height, fieldHeight);
  const int fieldWidth = apEditorFieldWidth(width, stepper != nullptr);
  if (field) field->SetBoundsWidthHeight(x, fieldTop, fieldWidth, fieldHeight);
  if (stepper) {
    const int stepperHeight = apMetric(1032, 22);
    stepper->SetBoundsWidthHeight(x + fieldWidth, fieldTop + (fieldHeight - stepperHeight) / 2,
                                  apMetric(1031, 15), stepperHeight);
  }
  if (slider) {
    const int sliderHeight = apMetric(1027, 16);
    const int left = x + third + gap;
    slider->SetBoundsWidthHeight(left, apCentredTop(y, height, sliderHeight) + apMetric(1044, 0),
                                 x + width - left, sliderHeight);
  }
}

}  // namespace

int apEditorFieldWidth(int width, bool withStepper) {
  const int third = (width - 2 * apMetric(1022, 10)) / 3;
  return withStepper ? third - apMetric(1031, 15) : third;
}

// ---- apNumericEdit

void apNumericEdit::MakeField(Orvane::OVControl* container, Orvane::OVWindow* window,
                              const unsigned char* noStepper, int stepperMinimum,
                              int stepperMaximum) {
  editText_ = NewField(container, window);
  defaultTextColour_ = editText_->GetDefaultTextColour();
  if (!(noStepper && *noStepper))
    stepper_ = NewStepper(container, window, stepperMinimum, stepperMaximum);
}

void apNumericEdit::ListenToControls() {
  for (Orvane::OVControl* c :
       {static_cast<Orvane::OVControl*>(editText_), Menu(),
        static_cast<Orvane::OVControl*>(stepper_), static_cast<Orvane::OVControl*>(slider_)})
    if (c) ListenTo(c);
}

void apNumericEdit::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  if (id == Orvane::kOVValueChangedMessage) {
    if (sender == editText_ || (sender && sender == Menu()))
      Commit();
    else if (sender == slider_ && slider_)
      SliderMoved();
  } else if (sender == stepper_ && stepper_) {
    if (id == Orvane::kOVStepperIncrementMessage) Step(1);
    if (id == Orvane::kOVStepperDecrementMessage) Step(-1);
  }
}

void apNumericEdit::ShowAnimationState() {
  apColourParamText(node_, static_cast<int>(paramIndex_), 0, editText_, node_->GetCurrentFrame());
  RefreshAnimButton();
}

void apNumericEdit::SetReadOnly(const unsigned char& readOnly) {
  if (editText_) editText_->SetReadOnly(readOnly);
}

void apNumericEdit::Enable() {
  apParamWidget::Enable();
  EnableAll(true, {editText_, stepper_, Menu(), slider_});
}

void apNumericEdit::Disable() {
  apParamWidget::Disable();
  EnableAll(false, {editText_, stepper_, Menu(), slider_});
}

// ---- apIntEdit

apIntEdit::apIntEdit(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
                     unsigned int paramIndex, const unsigned char* noSlider,
                     const unsigned char* noStepper)
    : apNumericEdit(node, paramIndex), hint_(nullptr) {
  if (node_) hint_ = dynamic_cast<nxIntHint*>(node_->ParamHint(static_cast<int>(paramIndex_)));
  if (hint_) {
    doMenu_ = hint_->DoMenu();
    doRange_ = hint_->DoRange();
    minValue_ = hint_->MinValue();
    maxValue_ = hint_->MaxValue();
  }
  if (doMenu_) {
    std::vector<Orvane::OVPopupListItem> items;
    for (int i = 0; hint_ && i < hint_->NumMenuItems(); ++i) {
      Orvane::OVPopupListItem item;
      item.SetText(hint_->MenuItemTextFromIndex(i).Str());
      items.push_back(item);
    }
    popupList_ = new Orvane::OVPopupList(kStartBounds, items, *window, 0);
    apContain(popupList_, container);
  } else {
    MakeField(container, window, noStepper, 0, 0);
  }
  if (doRange_ && !(noSlider && *noSlider))
    slider_ = NewSlider(container, window, minValue_, maxValue_);
  ListenToControls();
  UpdateFromParam();
}

apIntEdit::~apIntEdit() = default;

Orvane::OVControl* apIntEdit::Menu() const { return popupList_; }

void apIntEdit::Commit() {
  int v = 0;
  if (popupList_) {
    const int index = popupList_->GetValue() - 1;
    if (!hint_ || index < 0 || index >= hint_->NumMenuItems()) return;
    v = hint_->ValueFromMenuItemIndex(index);
  } else {
    v = static_cast<int>(editText_->GetTextAsLong());
  }
  if (!updating_ && node_) node_->SetParam(static_cast<int>(paramIndex_), v, nxWhoUser, true);
  if (!fromSlider_ && slider_) {
    sliderUpdating_ = 1;
    slider_->SetValue(v, 1);
    sliderUpdating_ = 0;
  }
}

void apIntEdit::SliderMoved() {
  if (sliderUpdating_) return;
  const int v = slider_->GetValue();
  fromSlider_ = 1;
  if (editText_)
    editText_->SetText(IntText(v), 1);
  else if (popupList_ && hint_)
    popupList_->SetValue(hint_->MenuItemIndexFromValue(v) + 1, 1);
  fromSlider_ = 0;
}

void apIntEdit::Step(int direction) {
  if (!node_) return;
  int value = 0;
  if (!node_->GetParam(static_cast<int>(paramIndex_), value, nxWhoSystem)) return;
  value += direction * static_cast<int>(step_);
  node_->SetParam(static_cast<int>(paramIndex_), value, nxWhoUser, true);
  UpdateFromParam();
}

void apIntEdit::UpdateFromParam() {
  if (!node_) return;
  int value = 0;
  updating_ = 1;
  if (node_->GetParam(static_cast<int>(paramIndex_), value, nxWhoUser)) {
    if (editText_)
      editText_->SetText(IntText(value), 1);
    else if (popupList_ && hint_)
      popupList_->SetValue(hint_->MenuItemIndexFromValue(value) + 1, 1);
  }
  updating_ = 0;
  ShowAnimationState();
}

void apIntEdit::Place(int x, int y, int width, int height) {
  if (!popupList_) {
    PlaceFieldStepperSlider(editText_, stepper_, slider_, x, y, width, height);
    return;
  }
  const int gap = apMetric(1022, 10);
  Orvane::OVPoint best{0, 0};
  int listWidth = (width - 2 * gap) / 3;
  int listHeight = apMetric(1028, 20);
  if (!slider_) {
    if (popupList_->GetBestSize(best) && best.x > 0) {
      listWidth = std::min(width, static_cast<int>(best.x));
      if (best.y > 0) listHeight = std::min(height, static_cast<int>(best.y));
    } else {
      listWidth = width;
    }
  }
  popupList_->SetBoundsWidthHeight(x, apCentredTop(y, height, listHeight), listWidth, listHeight);
  PlaceFieldStepperSlider(nullptr, nullptr, slider_, x, y, width, height);
}

// ---- apDoubleEdit

apDoubleEdit::apDoubleEdit(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
                           unsigned int paramIndex, const unsigned char* noSlider,
                           const unsigned char* noStepper)
    : apNumericEdit(node, paramIndex) {
  if (node_) {
    if (auto* hint = dynamic_cast<nxDoubleHint*>(node_->ParamHint(static_cast<int>(paramIndex_)))) {
      const nxRealRangeSettings& s = hint->Settings();
      minValue_ = s.minValue;
      maxValue_ = s.maxValue;
      focusPower_ = s.focusPower;
      extendedLower_ = s.doExtendedLower != 0;
      extendedUpper_ = s.doExtendedUpper != 0;
    }
  }
  MakeField(container, window, noStepper, -1, 1);
  if (stepper_) {
    if (focusPower_ == 1.0) {
      step_ = (maxValue_ - minValue_) * 0.01;
      const nxString name = node_ ? node_->ParamName(static_cast<int>(paramIndex_)) : nxString();
      if (name == nxString("heading")) step_ = 0.5;
      if (name == nxString("elevation")) step_ = 0.25;
      stepThreshold_ = step_;
    } else if (Extended()) {
      stepThreshold_ = kExtendedStepThreshold;
    } else {
      stepThreshold_ =
          std::pow(1.0 / kSliderMaximum, focusPower_) * (maxValue_ - minValue_) + minValue_;
    }
  }
  if (!(noSlider && *noSlider)) slider_ = NewSlider(container, window, 0, kSliderMaximum);
  ListenToControls();
  UpdateFromParam();
}

apDoubleEdit::~apDoubleEdit() = default;

double apDoubleEdit::ReadValue() const {
  const int index = static_cast<int>(paramIndex_);
  if (node_->ParamType(index) == kNxParamFloat) {
    float value = 0.0f;
    node_->GetParam(index, value, nxWhoSystem);
    return value;
  }
  double value = 0.0;
  node_->GetParam(index, value, nxWhoSystem);
  return value;
}

double apDoubleEdit::SliderFraction(double v) const {
  double f = 0.0;
  if (Extended()) {
    const double s = v < 0 ? -1.0 : 1.0;
    const double a = std::fabs(v);
    const double c = a <= 1.0 ? s * std::pow(a, 1.0 / focusPower_) : s * (std::log10(a) * 0.1 + 1);
    f = std::min(1.0, std::max(0.0, (c + 2) * 0.25));
  } else {
    const double r = maxValue_ - minValue_;
    if (r == 0.0) return 0.0;
    const double t = (v - minValue_) / r;
    f = t <= 0.0 ? 0.0 : std::min(1.0, std::pow(t, 1.0 / focusPower_));
  }
  return f;
}

double apDoubleEdit::ValueOfFraction(double u) const {
  if (Extended()) {
    const double c = 4 * u - 2;
    const double s = c < 0 ? -1.0 : 1.0;
    const double a = std::fabs(c);
    return a <= 1.0 ? s * std::pow(a, focusPower_) : s * std::pow(10.0, (a - 1) * 10);
  }
  return (maxValue_ - minValue_) * std::pow(u, focusPower_) + minValue_;
}

void apDoubleEdit::Commit() {
  const double v = editText_->GetTextAsFloat();
  if (!updating_ && node_) node_->SetParam(static_cast<int>(paramIndex_), v, nxWhoUser, true);
  if (fromSlider_ || !slider_) return;
  const int minimum = slider_->GetMinValue();
  const int maximum = slider_->GetMaxValue();
  sliderUpdating_ = 1;
  slider_->SetValue(static_cast<int>(SliderFraction(v) * (maximum - minimum) + minimum), 0);
  sliderUpdating_ = 0;
}

void apDoubleEdit::SliderMoved() {
  if (sliderUpdating_) return;
  const int minimum = slider_->GetMinValue();
  const int maximum = slider_->GetMaxValue();
  if (maximum == minimum) return;
  const double u = static_cast<double>(slider_->GetValue() - minimum) / (maximum - minimum);
  fromSlider_ = 1;
  editText_->SetText(DoubleText(ValueOfFraction(u)), 1);
  fromSlider_ = 0;
}

void apDoubleEdit::Step(int direction) {
  if (!node_) return;
  const double b = ReadValue();
  double d = step_;
  if (focusPower_ != 1.0) {
    d = std::fabs(b) > stepThreshold_ ? 0.01 * b : stepThreshold_;
    step_ = d;
  }
  const double value = direction > 0 ? b + std::fabs(d) : b - std::fabs(d);
  node_->SetParam(static_cast<int>(paramIndex_), value, nxWhoUser, true);
  UpdateFromParam();
}

void apDoubleEdit::UpdateFromParam() {
  if (!node_) return;
  updating_ = 1;
  editText_->SetText(DoubleText(ReadValue()), 1);
  updating_ = 0;
  ShowAnimationState();
}

void apDoubleEdit::Place(int x, int y, int width, int height) {
  PlaceFieldStepperSlider(editText_, stepper_, slider_, x, y, width, height);
}
