// The colour picker's Sliders panel and its channel units.
#include "lvlib/paramview/sliders_colour_picker_panel.h"

#include "lvlib/app/app_message_ids.h"
#include "lvlib/paramview/colour_picker_manager.h"
#include "lvlib/paramview/colour_picker_maths.h"
#include "lvlib/paramview/colour_picker_stripe_canvas.h"
#include "lvlib/paramview/colour_picker_well.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/slider.h"
#include "orvane/controls/static_text.h"
#include "orvane/controls/stepper.h"
#include "orvane/core/message_ids.h"

namespace {

using Orvane::OVCreateSignature;
using UnitRouter = Orvane::OVMessageRouter<LV2SlidersColourPickerUnit>;
using PanelRouter = Orvane::OVMessageRouter<LV2SlidersColourPickerPanel>;

// Edits one colour through up to three channel units, each joining a slider, text field, stepper
// and stripe around one integer. A user's change goes from a control's handler through Report to
// the panel, which updates colour_, announces it and redraws the stripes; a colour set from
// outside goes the other way, through SetColour and ShowUnitValues. To draw its stripe a unit may
// ask for the current colour by message, and the panel passes that request to its own listeners.
// Build has to wire units and wells before it restores the context token.
constexpr uint32_t kModePopup = 1;
constexpr uint32_t kFormatPopup = 2;
// Each unit takes five consecutive numbers, label to stripe, so the units cover 3 to 7, 8 to 12
// and 13 to 17, after the two popups.
constexpr uint32_t kUnitIds[] = {3, 8, 13};
constexpr int32_t kGreyWellSize = 12;

Orvane::OVSignature Next(const Orvane::OVSignature& first, uint32_t offset) {
  return OVCreateSignature(first.code, first.number + offset);
}

Orvane::OVSignature Sig(uint32_t number) {
  return OVCreateSignature(LV2SlidersColourPickerPanel::kSignatureCode, number);
}

}  // namespace

LV2SlidersColourPickerUnit::~LV2SlidersColourPickerUnit() {
  // The canvas was given a raw pointer to the unit's own bitmap. Taking it back keeps a canvas
  // that outlives the unit from drawing freed memory.
  if (stripe_) stripe_->SetBitmap(nullptr);
}

bool LV2SlidersColourPickerUnit::Attach(const Orvane::OVSignature& first, Orvane::OVPane& pane) {
  Orvane::OVWindow* window = pane.GetOwningWindow();
  if (!window) return false;
  label_ = LV2TakeControl<Orvane::OVStaticText>(*window, first, nullptr);
  slider_ = LV2TakeControl<Orvane::OVSlider>(*window, Next(first, 1), &pane);
  text_ = LV2TakeControl<Orvane::OVEditText>(*window, Next(first, 2), &pane);
  stepper_ = LV2TakeControl<Orvane::OVStepper>(*window, Next(first, 3), &pane);
  stripe_ = LV2ReplacePlaceholder<LV2ColourPickerStripeCanvas>(*window, Next(first, 4), &pane);
  // The label is left out of this test because a unit works without one; code that uses label_
  // checks it for null.
  if (!slider_ || !text_ || !stepper_ || !stripe_) return false;
  const Orvane::OVRect bounds = stripe_->GetBounds();
  // The clamp matters because the sizes are unsigned: inverted bounds give 0 and not a huge
  // number.
  stripeBitmap_ = std::make_unique<Orvane::OVBitmap>(
      static_cast<uint32_t>(std::max(0, bounds.right - bounds.left)),
      static_cast<uint32_t>(std::max(0, bounds.bottom - bounds.top)), false);
  stripeBitmap_->FillEntireBitmap(lvpicker::Grey(0));
  stripe_->SetBitmap(stripeBitmap_.get());
  const auto changed = Orvane::kOVValueChangedMessage;
  // Listening starts only once the controls and the bitmap exist, since the handlers read their
  // control without a null check.
  ListenTo(slider_, changed, UnitRouter(this, &LV2SlidersColourPickerUnit::HandleSlider));
  ListenTo(text_, changed, UnitRouter(this, &LV2SlidersColourPickerUnit::HandleText));
  ListenTo(stepper_, changed, UnitRouter(this, &LV2SlidersColourPickerUnit::HandleStepper));
  ListenTo(stripe_, kColourStripeChangedMessage,
           UnitRouter(this, &LV2SlidersColourPickerUnit::HandleStripe));
  return true;
}

// Changes what the unit stands for but keeps value_, so the caller follows with SetValue, as
// HandleModeChanged does through ShowUnitValues.
void LV2SlidersColourPickerUnit::SetChannel(int32_t channel) {
  channel_ = channel;
  if (label_) label_->SetText(lvpicker::SlidersChannelLabel(channel));
  const int32_t maximum = lvpicker::SlidersChannelMaximum(channel);
  for (Orvane::OVControl* c :
       {static_cast<Orvane::OVControl*>(slider_), static_cast<Orvane::OVControl*>(stepper_)}) {
    if (!c) continue;
    c->SetMinValue(0);
    // Other channels, such as the 0 given by Build, leave the previous maximum in place.
    if (channel >= 1 && channel <= 7) c->SetMaxValue(maximum);
  }
  RedrawStripe();
}

void LV2SlidersColourPickerUnit::SetDisplayOption(int32_t format) {
  format_ = format;
  // Channels 1 to 3 show the new format at once; for the others it is only stored.
  if (channel_ >= 1 && channel_ <= 3) WriteText();
}

void LV2SlidersColourPickerUnit::WriteText() {
  std::string text;
  if (text_ && lvpicker::SlidersChannelText(channel_, format_, value_, text))
    text_->SetText(text, 0);
}

void LV2SlidersColourPickerUnit::SetValue(int32_t value) {
  value_ = value;
  // While the unit reports a user's edit, a listener may set a value back on it. The number is
  // then stored, but the controls are left alone so that text being typed is not overwritten.
  if (!updating_) {
    if (slider_) slider_->SetValue(value_, 0);
    if (stepper_) stepper_->SetValue(value_, 0);
    WriteText();
  }
  RedrawStripe();
}

// Unlike SetValue, this writes to the controls while updating_ is set, which is how the other
// controls follow the one the user moved.
void LV2SlidersColourPickerUnit::SyncControls(bool rewriteText) {
  if (slider_) slider_->SetValue(value_, 0);
  if (stepper_) stepper_->SetValue(value_, 0);
  if (rewriteText) WriteText();
  RedrawStripe();
}

void LV2SlidersColourPickerUnit::Show() {
  for (Orvane::OVControl* c :
       {static_cast<Orvane::OVControl*>(label_), static_cast<Orvane::OVControl*>(slider_),
        static_cast<Orvane::OVControl*>(text_), static_cast<Orvane::OVControl*>(stepper_),
        static_cast<Orvane::OVControl*>(stripe_)})
    if (c) c->Show();
}

void LV2SlidersColourPickerUnit::Hide() {
  for (Orvane::OVControl* c :
       {static_cast<Orvane::OVControl*>(label_), static_cast<Orvane::OVControl*>(slider_),
        static_cast<Orvane::OVControl*>(text_), static_cast<Orvane::OVControl*>(stepper_),
        static_cast<Orvane::OVControl*>(stripe_)})
    if (c) c->Hide();
}

Orvane::OVRect LV2SlidersColourPickerUnit::GetBounds() const {
  return stripe_ ? stripe_->GetBounds() : Orvane::OVRect();
}

void LV2SlidersColourPickerUnit::RedrawStripe() {
  if (!stripe_ || !stripeBitmap_) return;
  const auto w = static_cast<int32_t>(stripeBitmap_->GetWidth());
  const auto h = stripeBitmap_->GetHeight();
  if (channel_ >= 1 && channel_ <= 7) {
    nxFCol current;
    // The pointer leads to a local, so a listener has to write the current colour during this
    // call. Channel 7 does not ask.
    if (channel_ != 7) SendAMessage(kColourSlidersChangedMessage, &current);
    for (int32_t x = 0; x < w; ++x) {
      // The colour depends on x alone, so it is computed once per column and repeated down the
      // rows.
      const Orvane::OVColour column = lvpicker::SlidersStripeColumn(channel_, current, x, w);
      for (uint32_t y = 0; y < h; ++y) stripeBitmap_->SetPixel(static_cast<uint32_t>(x), y, column);
    }
  }
  stripe_->Flush();
}

// Ends every handler, and its order matters: the controls agree with value_ before listeners hear
// of it, and updating_ falls only after the message, so that SetValue calls made in answer still
// meet the guard.
void LV2SlidersColourPickerUnit::Report(bool rewriteText) {
  SyncControls(rewriteText);
  SendAMessage(kColourPickerUnitChangedMessage, &value_);
  updating_ = false;
}

void LV2SlidersColourPickerUnit::HandleSlider() {
  updating_ = true;
  value_ = slider_->GetValue();
  Report(true);
}

void LV2SlidersColourPickerUnit::HandleStepper() {
  updating_ = true;
  value_ = stepper_->GetValue();
  Report(true);
}

void LV2SlidersColourPickerUnit::HandleText() {
  updating_ = true;
  std::string text;
  text_->GetText(text);
  value_ = lvpicker::SlidersValueFromText(channel_, format_, text, value_);
  // False leaves the user's text as typed; rewriting it would replace a half-finished entry with
  // the formatted number.
  Report(false);
}

void LV2SlidersColourPickerUnit::HandleStripe() {
  updating_ = true;
  // The slider and stepper run in the channel's own range, but the stripe's value has to be
  // converted for the channel first.
  value_ = lvpicker::SlidersValueFromStripe(channel_, stripe_->GetValue(), value_);
  Report(true);
}

LV2SlidersColourPickerPanel::LV2SlidersColourPickerPanel() {
  LoadIcon("colourPickerSlidersPanelIcon");
}

LV2SlidersColourPickerPanel::~LV2SlidersColourPickerPanel() {
  // Done before the members go, so that a unit being destroyed cannot call into a panel that is
  // partly torn down.
  for (auto& unit : units_) StopListeningTo(unit.get());
}

bool LV2SlidersColourPickerPanel::Build(Orvane::OVWindow& window) {
  if (!EmbedDescription(window, "ColourPickerSlidersPanel", Sig(kModePopup))) return false;
  SetPaneHeight(kPaneHeight);
  Orvane::OVPane* pane = GetPane();
  modePopup_ = LV2TakeControl<Orvane::OVPopupList>(window, Sig(kModePopup), pane);
  formatPopup_ = LV2TakeControl<Orvane::OVPopupList>(window, Sig(kFormatPopup), pane);
  if (!modePopup_ || !formatPopup_) return false;
  ListenTo(modePopup_, Orvane::kOVValueChangedMessage,
           PanelRouter(this, &LV2SlidersColourPickerPanel::HandleModeChanged));
  ListenTo(formatPopup_, Orvane::kOVValueChangedMessage,
           PanelRouter(this, &LV2SlidersColourPickerPanel::ApplyDisplayOption));
  for (uint32_t first : kUnitIds) {
    auto unit = std::make_unique<LV2SlidersColourPickerUnit>();
    // A failed unit ends the build, while the units attached before it stay in units_. That is why
    // other methods check for three units first.
    if (!unit->Attach(Sig(first), *pane)) return false;
    unit->SetChannel(0);  // "Undefined" until a mode is picked
    ListenTo(unit.get(), kColourPickerUnitChangedMessage,
             PanelRouter(this, &LV2SlidersColourPickerPanel::HandleUnitChanged));
    ListenTo(unit.get(), kColourSlidersChangedMessage,
             PanelRouter(this, &LV2SlidersColourPickerPanel::HandleColourRequest));
    // Moving the pointer does not move the unit, so the listening set up above stays valid.
    units_.push_back(std::move(unit));
  }
  BuildGreyWells(window);
  // Comes last because setting the popups can run the mode and format handlers, which work on the
  // units and wells.
  SetContextToken(LV2ColourPickerManager::Instance().GetPanelContextToken(GetName()));
  return true;
}

void LV2SlidersColourPickerPanel::BuildGreyWells(Orvane::OVWindow& window) {
  int32_t y = 6, x0 = -6, stride = 0;
  if (!units_.empty()) {
    const Orvane::OVRect b = units_.front()->GetBounds();
    y = b.bottom + 6;
    x0 = b.left - 6;
    // Places the wells a quarter of the stripe apart. For a width of 248 the stride is (248 - 48)
    // / 4 + 12 = 62, and with x0 six to the left, the last well is centred on the stripe's right
    // end. The first is nudged 2 to the right.
    stride = ((b.right - b.left) - 48) / 4 + 12;
  }
  for (int i = 0; i < 5; ++i) {
    Orvane::OVRect r;
    Orvane::OVRectSetXYWidthHeight(r, x0 + i * stride + (i == 0 ? 2 : 0), y, kGreyWellSize,
                                   kGreyWellSize);
    auto* well = new LV2ColourPickerWell(r, window);
    if (GetPane()) well->SetContainer(GetPane());
    // Indices 0 to 4 give 0, 0.25, 0.5, 0.75 and 1, black to white. HandleGreyWellClicked repeats
    // this formula, so both must change together.
    const float g = 0.25f * static_cast<float>(i);
    well->SetColour(nxFCol(g, g, g));
    well->SetReportsClicks(true);
    ListenTo(well, kColourWellClickedMessage,
             PanelRouter(this, &LV2SlidersColourPickerPanel::HandleGreyWellClicked));
    ListenTo(well, kColourWellDoubleClickedMessage,
             PanelRouter(this, &LV2SlidersColourPickerPanel::HandleGreyWellClicked));
    greyWells_.push_back(well);
  }
}

void LV2SlidersColourPickerPanel::ShowUnitValues() {
  // SetColour may be called before the units exist; the colour is then stored without being shown.
  if (units_.size() < 3) return;
  if (mode_ == 1) {
    const Orvane::OVColour b = lvpicker::ToBytes(colour_);
    units_[0]->SetValue(b.red);
    units_[1]->SetValue(b.green);
    units_[2]->SetValue(b.blue);
  } else if (mode_ == 2) {
    float h = 0, s = 0, v = 0;
    lvpicker::ToHSB(colour_, h, s, v);
    // The casts cut off the fraction, so a hue of 123.7 is shown as 123.
    units_[0]->SetValue(static_cast<int32_t>(h));
    units_[1]->SetValue(static_cast<int32_t>(s));
    units_[2]->SetValue(static_cast<int32_t>(v));
  } else if (mode_ == 3) {
    units_[0]->SetValue(lvpicker::ToByte(lvpicker::GreyOf(colour_)));
  }
}

// Sends no kColourPickerColourChangedMessage, so a colour set from outside is not echoed back. A
// caller acting for the user sends it afterwards, as HandleGreyWellClicked does.
void LV2SlidersColourPickerPanel::SetColour(const nxFCol& colour) {
  colour_ = colour;
  ShowUnitValues();
}

void LV2SlidersColourPickerPanel::HandleUnitChanged(Orvane::OVMessenger* sender,
                                                    Orvane::OVMessage&) {
  auto* unit = dynamic_cast<LV2SlidersColourPickerUnit*>(sender);
  if (!unit || units_.size() < 3) return;
  // The scale fits the byte channels 1 to 3 and 7, where 51 gives 0.2. Channels 4 to 6 do not use
  // x.
  const float x = static_cast<float>(unit->GetValue()) / 255.0f;
  const int32_t channel = unit->GetChannel();
  if (channel >= 1 && channel <= 3) {
    colour_[channel - 1] = x;
  } else if (channel >= 4 && channel <= 6) {
    // Rebuilt from the three units and not from colour_, which could not give back the hue: at
    // saturation 0 every hue is the same grey.
    colour_ = lvpicker::FromHSB(static_cast<float>(units_[0]->GetValue()),
                                static_cast<float>(units_[1]->GetValue()),
                                static_cast<float>(units_[2]->GetValue()));
  } else if (channel == 7) {
    colour_ = nxFCol(x, x, x);
  }
  SendAMessage(kColourPickerColourChangedMessage, &colour_);
  // Follows the message, so that a listener which keeps the colour can answer the stripes'
  // requests with the new one.
  for (auto& u : units_) u->RedrawStripe();
}

void LV2SlidersColourPickerPanel::HandleColourRequest(Orvane::OVMessenger*,
                                                      Orvane::OVMessage& message) {
  // The unit's pointer is passed on unchanged, so whoever answers the panel writes straight into
  // the colour the unit is waiting for.
  SendAMessage(kColourSlidersChangedMessage, message.GetData());
}

void LV2SlidersColourPickerPanel::HandleModeChanged() {
  if (!modePopup_ || units_.size() < 3) return;
  const auto mode = static_cast<uint32_t>(modePopup_->GetValue());
  // Stored before the branches because ShowUnitValues reads mode_ to choose which components go to
  // which unit.
  mode_ = mode;
  auto showWells = [this](bool show) {
    for (LV2ColourPickerWell* w : greyWells_) show ? w->Show() : w->Hide();
  };
  if (mode == 1 || mode == 2) {
    for (int i = 0; i < 3; ++i) {
      // Mode 1 gives channels 1, 2 and 3; mode 2 gives 4, 5 and 6.
      units_[i]->SetChannel(mode == 1 ? i + 1 : i + 4);
      units_[i]->Show();
    }
    showWells(false);
    if (mode == 1)
      formatPopup_->Show();
    else
      formatPopup_->Hide();
    // Comes after SetChannel so that the values enter the sliders and steppers under the new
    // range.
    ShowUnitValues();
    if (mode == 1) ApplyDisplayOption();
  } else if (mode == 3) {
    units_[0]->SetChannel(7);
    units_[0]->Show();
    units_[1]->Hide();
    units_[2]->Hide();
    showWells(true);
    formatPopup_->Hide();
    // The hue is given up here: going back to mode 1 or 2 shows this grey, not the colour from
    // before.
    const float g = lvpicker::GreyOf(colour_);
    colour_ = nxFCol(g, g, g);  // the dialog hears of it only when the user moves a unit
    const uint8_t byte = lvpicker::ToByte(g);
    for (auto& unit : units_) unit->SetValue(byte);
  }
}

void LV2SlidersColourPickerPanel::ApplyDisplayOption() {
  if (!formatPopup_) return;
  const int32_t format = formatPopup_->GetValue();
  for (auto& unit : units_) unit->SetDisplayOption(format);
}

void LV2SlidersColourPickerPanel::HandleGreyWellClicked(Orvane::OVMessenger* sender,
                                                        Orvane::OVMessage&) {
  // Stays black if the sender is none of the wells. A double click sets the same grey again, as
  // both messages lead here.
  float g = 0.0f;
  for (size_t i = 0; i < greyWells_.size(); ++i)
    if (greyWells_[i] == sender) g = 0.25f * static_cast<float>(i);
  SetColour(nxFCol(g, g, g));
  SendAMessage(kColourPickerColourChangedMessage, &colour_);
}

uint32_t LV2SlidersColourPickerPanel::GetContextToken() const {
  return lvpicker::SlidersToken(mode_, formatPopup_ ? formatPopup_->GetValue() : 0);
}

void LV2SlidersColourPickerPanel::SetContextToken(uint32_t token) {
  // A part that decodes to 0 leaves its popup as it is. mode_ is not set here; it follows when the
  // popup's change reaches HandleModeChanged.
  if (const uint32_t mode = lvpicker::SlidersTokenMode(token); mode != 0 && modePopup_)
    modePopup_->SetValue(static_cast<int>(mode), 1);
  if (const int32_t format = lvpicker::SlidersTokenFormat(token); format != 0 && formatPopup_)
    formatPopup_->SetValue(format, 1);
}
