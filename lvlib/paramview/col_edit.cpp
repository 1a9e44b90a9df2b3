// The colour editor and its well: brightness rescaling, the display conversion and the drags.
#include "lvlib/paramview/col_edit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "nxlib/nodes/base.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/slider.h"
#include "orvane/controls/stepper.h"
#include "orvane/core/message_ids.h"
#include "orvane/input/drag_drop_event.h"
#include "orvane/input/drag_object.h"
#include "orvane/windows/window.h"

namespace {

// The parameter and the text fields hold linear values, the swatch and the picker hold display
// values, and this exponent converts between them. Display 0.5 is about 0.218 linear.
constexpr double kGamma = 2.2;
// A drop's taken action.
constexpr uint32_t kDropAction = 2;

// Returning std::string copies the characters out before the local nxString is destroyed.
std::string Text(double v, const char* format) {
  nxString text;
  return text.SetDouble(v, format).Str();
}

// A NaN comes out as 0, because std::max keeps its first argument when the comparison fails.
float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

}  // namespace

// ---- apChooseColButton

apChooseColButton::apChooseColButton(Orvane::OVControl* container, Orvane::OVWindow* window,
                                     nxBase* node, unsigned int paramIndex, apColEdit* colEdit)
    : LV2ColourButton(Orvane::OVRect{0, 0, 1, 1}, *window, 0),
      node_(node),
      paramIndex_(paramIndex),
      colEdit_(colEdit) {
  apContain(this, container);
  EnableDragAndDrop(1);
}

apChooseColButton::~apChooseColButton() = default;

void apChooseColButton::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  LV2ColourButton::ReceiveAMessage(sender, message);
}

// The clamp comes before the power: a negative base with a fractional exponent would give NaN.
// Components above 1 all show as 1, so the swatch cannot be used to recover such a colour.
float apChooseColButton::ToDisplay(float linear) {
  return static_cast<float>(std::pow(Clamp01(linear), 1.0 / kGamma));
}

// Does not clamp. Its callers pass components already in 0 to 1, either through Clamp01 or as a
// byte divided by 255.
float apChooseColButton::FromDisplay(float display) {
  return static_cast<float>(std::pow(display, kGamma));
}

// Without a node the result is a default-constructed colour.
nxManRgb apChooseColButton::ReadParam() const {
  nxManRgb colour;
  if (node_) node_->GetParam(static_cast<int>(paramIndex_), colour, nxWhoUser);
  return colour;
}

void apChooseColButton::ShowColour(const nxManRgb& colour) {
  SetColourRGB(nxFCol(ToDisplay(colour.r), ToDisplay(colour.g), ToDisplay(colour.b)), 0);
}

void apChooseColButton::ShowParam() { ShowColour(ReadParam()); }

// Repaints the swatch from the parameter first, because the picker starts from GetColourRGB and
// the swatch might be out of date. The choice does not go to the node from here: it is converted
// to linear and put into the editor's texts, whose change messages lead to CommitComponents and
// CommitBrightness. A cancelled picker leaves the texts alone.
void apChooseColButton::HandleClick() {
  if (!AreYouEnabled()) return;
  const nxManRgb colour = ReadParam();
  ShowColour(colour);
  bool cancelled = false;
  const nxFCol chosen = RunPicker(GetColourRGB(), cancelled);
  if (cancelled) return;
  const nxFCol shown(Clamp01(chosen.r), Clamp01(chosen.g), Clamp01(chosen.b));
  SetColourRGB(shown, 0);
  if (colEdit_)
    colEdit_->SetTexts(
        nxManRgb(FromDisplay(shown.r), FromDisplay(shown.g), FromDisplay(shown.b), 0));
}

// Setting the texts can lead through the editor's Write back to this button, so busy_ drops any
// call that arrives before the first has finished. A byte of 128 becomes 0.502 on display and is
// written to the fields as about 0.2195.
void apChooseColButton::SetColour(const Orvane::OVColour& colour, unsigned char notify) {
  if (busy_) return;
  busy_ = 1;
  LV2ColourButton::SetColour(colour, notify);
  if (colEdit_)
    colEdit_->SetTexts(nxManRgb(FromDisplay(colour.red / 255.0f),
                                FromDisplay(colour.green / 255.0f),
                                FromDisplay(colour.blue / 255.0f), 0));
  busy_ = 0;
}

bool apChooseColButton::DragShouldStart(Orvane::OVDragStartInfo& info) {
  Orvane::OVDragObject drag;
  // The drag is built from the parameter and not from the swatch, whose components have been
  // clamped and gamma-converted.
  const nxManRgb colour = ReadParam();
  drag.AddData(kTagDragType, &colour.tag, sizeof(int32_t));
  StartColourDrag(info, drag, colour.Rgb());
  return true;
}

void apChooseColButton::DragDropped(Orvane::OVDragDropEvent& event) {
  // The control's own handling only: the colour button's would take the colour a second time.
  Orvane::OVControl::DragDropped(event);
  Orvane::OVDragObject& drag = event.drag;
  // The float format is tried first because it carries linear values at full precision; the
  // four-byte colour is the fallback and holds display values that need converting.
  if (drag.DoYouHaveThisType(kRedDragType)) {
    nxManRgb colour(FloatsOfDrag(drag));
    // The size must be exactly that of the int32_t tag, or CopyData could write beyond it; with
    // another size the tag stays as constructed.
    if (drag.GetDataSize(kTagDragType) == 4) drag.CopyData(kTagDragType, &colour.tag);
    ShowColour(colour);
    // Linear values: no gamma on the way in.
    if (colEdit_) colEdit_->SetTexts(colour);
    drag.SetDragActionsPerformed(kDropAction);
  } else if (drag.GetDataSize(kColourDragType) == 4) {
    uint8_t bytes[4] = {0, 0, 0, 0};
    // A failed copy leaves before the action is marked as performed, so the drag's source is not
    // told that the drop was taken.
    if (!drag.CopyData(kColourDragType, bytes)) return;
    Orvane::OVColour colour;
    Orvane::OVSetColour(colour, bytes[0], bytes[1], bytes[2], bytes[3]);
    SetColour(colour, 1);
    drag.SetDragActionsPerformed(kDropAction);
    const Orvane::OVColour shown = GetColour();
    if (colEdit_)
      colEdit_->SetTexts(nxManRgb(FromDisplay(shown.red / 255.0f),
                                  FromDisplay(shown.green / 255.0f),
                                  FromDisplay(shown.blue / 255.0f), 0));
  }
}

// ---- apColEdit

apColEdit::apColEdit(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
                     unsigned int paramIndex, const unsigned char* noSlider,
                     const unsigned char* noStepper, const unsigned char* swatchOnly)
    : node_(node), paramIndex_(paramIndex) {
  // The three flags are optional pointers, and null counts as not set.
  const bool swatch = swatchOnly && *swatchOnly;
  // The component fields exist in every layout, swatch-only included, and start hidden. They hold
  // the colour being edited: both commit methods read the components from them and not from the
  // node.
  for (auto& field : fields_) {
    field = new Orvane::OVEditText(Orvane::OVRect{0, 0, 20, 40}, "", *window, 0);
    apContain(field, container);
    field->Hide();
  }
  if (!swatch) {
    valueField_ = new Orvane::OVEditText(Orvane::OVRect{0, 0, 20, 60}, "", *window, 0);
    apContain(valueField_, container);
    // Kept so that UpdateFromParam can go back to it once the parameter is no longer animated.
    defaultTextColour_ = valueField_->GetDefaultTextColour();
    if (!(noStepper && *noStepper)) {
      stepper_ = new Orvane::OVStepper(Orvane::OVRect{0, 0, 22, 15}, 0, 0, 0, 1, *window, 0);
      apContain(stepper_, container);
      step_ = 0.025;
    }
    if (!(noSlider && *noSlider)) {
      slider_ = new Orvane::OVSlider(Orvane::OVRect{0, 0, 16, 100}, 0, kSliderMaximum, 0, 0, 0, 0,
                                     *window, 0);
      apContain(slider_, container);
    }
  }
  // Listening starts once all the controls exist. The first fill below does send changes, but
  // UpdateFromParam raises updating_, so building the editor does not write to the node.
  for (auto* field : fields_) ListenTo(field);
  if (valueField_) ListenTo(valueField_);
  if (stepper_) ListenTo(stepper_);
  if (slider_) ListenTo(slider_);
  UpdateFromParam();
}

apColEdit::~apColEdit() = default;

// Returns the component of largest magnitude with its sign: (0.2, -0.8, 0.5) gives -0.8. On equal
// magnitudes red goes before green and green before blue.
float apColEdit::Brightness(float r, float g, float b) {
  float m = std::fabs(g) > std::fabs(r) ? g : r;
  if (std::fabs(b) > std::fabs(m)) m = b;
  return m;
}

void apColEdit::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  if (id == Orvane::kOVValueChangedMessage) {
    if (sender == fields_[0] || sender == fields_[1] || sender == fields_[2])
      CommitComponents();
    else if (valueField_ && sender == valueField_)
      CommitBrightness();
    else if (slider_ && sender == slider_)
      SliderMoved();
  } else if (stepper_ && sender == stepper_) {
    if (id == Orvane::kOVStepperIncrementMessage) Step(1);
    if (id == Orvane::kOVStepperDecrementMessage) Step(-1);
  }
}

// The swatch is painted from the colour just sent, without reading the parameter back. Without a
// node neither happens.
void apColEdit::Write(const nxManRgb& colour) {
  if (!node_) return;
  node_->SetParam(static_cast<int>(paramIndex_), colour, nxWhoUser, true);
  if (colourButton_) colourButton_->ShowColour(colour);
}

void apColEdit::CommitComponents() {
  if (updating_) return;
  Write(nxManRgb(static_cast<float>(fields_[0]->GetTextAsFloat()),
                 static_cast<float>(fields_[1]->GetTextAsFloat()),
                 static_cast<float>(fields_[2]->GetTextAsFloat()), 0));
}

// Scales all components by the same factor so that the largest becomes the typed value and the hue
// stays. With fields 0.2, 0.4, 0.1 and a value of 0.8, m is 0.4, the factor is 2 and the colour
// written is 0.4, 0.8, 0.2. Near black there is no hue to keep and the division would blow up, so
// every component takes the value and the result is grey.
void apColEdit::CommitBrightness() {
  const double v = valueField_->GetTextAsFloat();
  if (!updating_) {
    float c[3];
    for (int k = 0; k < 3; ++k) c[k] = static_cast<float>(fields_[k]->GetTextAsFloat());
    const float m = Brightness(c[0], c[1], c[2]);
    for (float& component : c)
      component = std::fabs(m) > 0.000001f ? static_cast<float>(component * (v / m))
                                           : static_cast<float>(v);
    Write(nxManRgb(c[0], c[1], c[2], 0));
  }
  // Runs even while updating_ is set, which is how a refresh from the parameter also moves the
  // slider. It is skipped when the slider caused the change, so its position is not rewritten from
  // its own rounded text. Over a range of 0 to 200, 0.5 gives 100 and 1.7 gives 200, while the
  // field keeps 1.7.
  if (!fromSlider_ && slider_) {
    const int minimum = slider_->GetMinValue();
    const int maximum = slider_->GetMaxValue();
    const double clamped = std::min(1.0, std::max(0.0, v));
    const int saved = sliderUpdating_;
    sliderUpdating_ = 1;
    slider_->SetValue(static_cast<int>(clamped * (maximum - minimum) + minimum), 0);
    sliderUpdating_ = saved;
  }
}

void apColEdit::Step(int direction) {
  if (!valueField_) return;
  const double v = valueField_->GetTextAsFloat() + direction * step_;
  valueField_->SetText(Text(v, "%.6g"), 1);
  UpdateFromParam();
}

void apColEdit::SliderMoved() {
  if (sliderUpdating_) return;
  const int minimum = slider_->GetMinValue();
  const int maximum = slider_->GetMaxValue();
  // An empty range would divide by zero below.
  if (maximum == minimum) return;
  // The flag covers just this SetText, so it works only if the field's message reaches
  // CommitBrightness before SetText returns. A position of 50 in a range of 0 to 200 becomes the
  // text 0.25.
  fromSlider_ = 1;
  valueField_->SetText(
      Text(static_cast<double>(slider_->GetValue() - minimum) / (maximum - minimum), "%.6g"), 1);
  fromSlider_ = 0;
}

// The components go in before the brightness. CommitBrightness rescales whatever the fields hold,
// so with the new components in place its factor is 1 up to rounding; the other way round it would
// scale the old colour.
void apColEdit::SetTexts(const nxManRgb& colour) {
  const float c[3] = {colour.r, colour.g, colour.b};
  for (int k = 0; k < 3; ++k) fields_[k]->SetText(Text(c[k], "%.4g"), 1);
  if (valueField_) valueField_->SetText(Text(Brightness(c[0], c[1], c[2]), "%.4g"), 1);
}

void apColEdit::SetColourButton(apChooseColButton* button) {
  colourButton_ = button;
  // The button is attached after the constructor's refresh, so it has to fetch the current colour
  // itself.
  if (colourButton_) colourButton_->ShowParam();
}

void apColEdit::UpdateFromParam() {
  if (!node_) return;
  const int index = static_cast<int>(paramIndex_);
  nxManRgb colour;
  node_->GetParam(index, colour, nxWhoUser);
  // Saved and restored rather than cleared, so a nested refresh does not lift the guard of an
  // outer one. While it is set, the commit methods do not write the texts back to the node.
  const int saved = updating_;
  updating_ = 1;
  SetTexts(colour);
  if (colourButton_) colourButton_->ShowColour(colour);
  updating_ = saved;
  if (valueField_) {
    if (node_->IsParamAnimated(index)) {
      const bool keyed = node_->IsParamKeyedAtFrame(index, -1, node_->GetCurrentFrame(), 1.0);
      // A key on the current frame gets its own colour, apart from a parameter that is merely
      // animated. The lowest byte is the first component: 0x00334455 unpacks to 0x55, 0x44, 0x33.
      const uint32_t packed = keyed ? apGetKeyedTextColour() : apGetAnimTextColour();
      valueField_->SetTextColour(Orvane::OVColour{
          static_cast<uint8_t>(packed & 0xff), static_cast<uint8_t>((packed >> 8) & 0xff),
          static_cast<uint8_t>((packed >> 16) & 0xff), 255});
      valueField_->SetFontType(Orvane::kOVSmallBoldSystemFont);
    } else {
      valueField_->SetTextColour(defaultTextColour_);
      valueField_->SetFontType(Orvane::kOVSmallSystemFont);
    }
  }
  RefreshAnimButton();
}

void apColEdit::SetReadOnly(const unsigned char& readOnly) {
  for (auto* field : fields_) field->SetReadOnly(readOnly);
  if (valueField_) valueField_->SetReadOnly(readOnly);
}

void apColEdit::Enable() {
  apParamWidget::Enable();
  // The null check is needed because a swatch-only editor has no value field, stepper or slider,
  // and the colour button is attached later or not at all.
  for (Orvane::OVControl* c :
       {static_cast<Orvane::OVControl*>(valueField_), static_cast<Orvane::OVControl*>(stepper_),
        static_cast<Orvane::OVControl*>(slider_), static_cast<Orvane::OVControl*>(colourButton_)})
    if (c) c->Enable();
}

void apColEdit::Disable() {
  apParamWidget::Disable();
  for (Orvane::OVControl* c :
       {static_cast<Orvane::OVControl*>(valueField_), static_cast<Orvane::OVControl*>(stepper_),
        static_cast<Orvane::OVControl*>(slider_), static_cast<Orvane::OVControl*>(colourButton_)})
    if (c) c->Disable();
}

// The well's bounds must be set before this is called, as the value field is sized from its left
// edge. With x 0, width 316 and a gap of 8, each component field is 100 wide, at 0, 108 and 216.
void apColEdit::Place(int x, int y, int width, int height) {
  const int g = apMetric(1020, 8);
  const int third = (width - 2 * g) / 3;
  const int fieldHeight = apMetric(1025, 20);
  const int fieldTop = apCentredTop(y, height, fieldHeight);
  for (int k = 0; k < 3; ++k)
    fields_[k]->SetBoundsWidthHeight(x + k * (third + g), fieldTop, third, fieldHeight);
  if (!valueField_) return;
  const int buttonLeft = colourButton_ ? colourButton_->GetBounds().left : x + width;
  // With the well at 320, x at 0 and a margin of 10, u is 300; a 15 wide stepper leaves 85 for the
  // value field, so field and stepper together fill one third. The slider starts one gap after
  // them, and its width is held at 0 or more for very narrow rows.
  const int u = (buttonLeft - x) - 2 * apMetric(1022, 10);
  const int stepperWidth = stepper_ ? apMetric(1031, 15) : 0;
  const int valueWidth = u / 3 - stepperWidth;
  valueField_->SetBoundsWidthHeight(x, fieldTop, valueWidth, fieldHeight);
  int right = x + valueWidth;
  if (stepper_) {
    const int stepperHeight = apMetric(1032, 22);
    stepper_->SetBoundsWidthHeight(right, fieldTop + (fieldHeight - stepperHeight) / 2,
                                   stepperWidth, stepperHeight);
    right += stepperWidth;
  }
  if (slider_) {
    const int sliderHeight = apMetric(1027, 16);
    const int left = right + g;
    slider_->SetBoundsWidthHeight(left, apCentredTop(y, height, sliderHeight) + apMetric(1044, 0),
                                  std::max(0, x + width - left), sliderHeight);
  }
}
