// The colour picker's Mixer panel and its channel units.
#include "lvlib/paramview/mixer_colour_picker_panel.h"

#include <algorithm>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/paramview/colour_picker_maths.h"
#include "lvlib/paramview/colour_picker_stripe_canvas.h"
#include "lvlib/paramview/colour_picker_well.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/slider.h"
#include "orvane/controls/static_text.h"
#include "orvane/controls/stepper.h"
#include "orvane/core/message_ids.h"

namespace {

using UnitRouter = Orvane::OVMessageRouter<LV2MixerColourPickerUnit>;
using PanelRouter = Orvane::OVMessageRouter<LV2MixerColourPickerPanel>;

// Blends two colours, a_ and b_, by a percentage slider, and edits each through three channel
// units made of a slider, a text field, a stepper and a stripe. A change to one of these controls
// updates the unit's value and its other controls and is then sent to the panel, which writes the
// channel into its colour, mixes again and reports the mix. To paint its stripe, a unit asks the
// panel for the current colour by message, so the panel must be listening and know the unit before
// it gets a channel. Unit and panel each keep an updating_ flag against changes that come back
// while they are still being handled.
constexpr uint32_t kWellA = 1, kWellB = 14, kMixWell = 27, kMixSlider = 28, kLeftLabel = 29,
                   kRightLabel = 30;
// The id of a unit's first control and the channel it edits. Four ids in a row belong to a unit:
// slider, text field, stepper and stripe.
struct UnitPlace {
  uint32_t first;
  int32_t channel;
};
// The order matters: the handlers take units 0 to 2 as red, green and blue of the first colour and
// 3 to 5 as those of the second. The ids fit between the wells, for example 10 to 13 for the third
// unit, just before well B at 14.
constexpr UnitPlace kUnits[] = {{2, 1}, {6, 2}, {10, 3}, {15, 1}, {19, 2}, {23, 3}};

Orvane::OVSignature Sig(uint32_t number) {
  return Orvane::OVCreateSignature(LV2MixerColourPickerPanel::kSignatureCode, number);
}

Orvane::OVSignature Next(const Orvane::OVSignature& first, uint32_t offset) {
  return Orvane::OVCreateSignature(first.code, first.number + offset);
}

}  // namespace

// The unit owns the bitmap and the stripe only points to it, so the stripe must let go before the
// bitmap is destroyed.
LV2MixerColourPickerUnit::~LV2MixerColourPickerUnit() {
  if (stripe_) stripe_->SetBitmap(nullptr);
}

bool LV2MixerColourPickerUnit::Attach(const Orvane::OVSignature& first, Orvane::OVPane& pane) {
  Orvane::OVWindow* window = pane.GetOwningWindow();
  // The stripe's placeholder is looked up before any control is taken, because it is replaced
  // further down without another check.
  if (!window || !window->GetControlByID(Next(first, 3))) return false;
  slider_ = LV2TakeControl<Orvane::OVSlider>(*window, first, &pane);
  text_ = LV2TakeControl<Orvane::OVEditText>(*window, Next(first, 1), &pane);
  stepper_ = LV2TakeControl<Orvane::OVStepper>(*window, Next(first, 2), &pane);
  if (!slider_ || !text_ || !stepper_) return false;
  stripe_ = LV2ReplacePlaceholder<LV2ColourPickerStripeCanvas>(*window, Next(first, 3), &pane);
  const Orvane::OVRect b = stripe_->GetBounds();
  // The bitmap matches the stripe's bounds. Inverted bounds count as 0, since a negative size
  // would turn into a huge unsigned one.
  stripeBitmap_ = std::make_unique<Orvane::OVBitmap>(
      static_cast<uint32_t>(std::max(0, b.right - b.left)),
      static_cast<uint32_t>(std::max(0, b.bottom - b.top)), false);
  stripeBitmap_->FillEntireBitmap(lvpicker::Grey(0));
  stripe_->SetBitmap(stripeBitmap_.get());
  const auto changed = Orvane::kOVValueChangedMessage;
  ListenTo(slider_, changed, UnitRouter(this, &LV2MixerColourPickerUnit::HandleSlider));
  ListenTo(text_, changed, UnitRouter(this, &LV2MixerColourPickerUnit::HandleText));
  ListenTo(stepper_, changed, UnitRouter(this, &LV2MixerColourPickerUnit::HandleStepper));
  ListenTo(stripe_, kColourStripeChangedMessage,
           UnitRouter(this, &LV2MixerColourPickerUnit::HandleStripe));
  return true;
}

void LV2MixerColourPickerUnit::SetChannel(int32_t channel) {
  channel_ = channel;
  RedrawStripe();
}

// Takes a value from outside and reports nothing. While the unit handles its own control's change,
// the controls are left alone and only the value and the stripe follow.
void LV2MixerColourPickerUnit::SetValue(int32_t value) {
  value_ = value;
  if (!updating_) {
    if (slider_) slider_->SetValue(value_, 0);
    if (stepper_) stepper_->SetValue(value_, 0);
    if (text_) text_->SetText(value_, 0);
  }
  RedrawStripe();
}

void LV2MixerColourPickerUnit::SyncControls(bool rewriteText) {
  if (slider_) slider_->SetValue(value_, 0);
  if (stepper_) stepper_->SetValue(value_, 0);
  // A change typed into the field leaves its text as it is, so that the user's typing is not
  // overwritten.
  if (rewriteText && text_) text_->SetText(value_, 0);
  RedrawStripe();
}

void LV2MixerColourPickerUnit::Show() {
  for (Orvane::OVControl* c :
       {static_cast<Orvane::OVControl*>(slider_), static_cast<Orvane::OVControl*>(text_),
        static_cast<Orvane::OVControl*>(stepper_), static_cast<Orvane::OVControl*>(stripe_)})
    if (c) c->Show();
}

void LV2MixerColourPickerUnit::Hide() {
  for (Orvane::OVControl* c :
       {static_cast<Orvane::OVControl*>(slider_), static_cast<Orvane::OVControl*>(text_),
        static_cast<Orvane::OVControl*>(stepper_), static_cast<Orvane::OVControl*>(stripe_)})
    if (c) c->Hide();
}

void LV2MixerColourPickerUnit::RedrawStripe() {
  if (!stripe_ || !stripeBitmap_) return;
  // Until a channel from 1 to 3 is set, the bitmap keeps its plain fill and is only flushed.
  if (channel_ >= 1 && channel_ <= 3) {
    const auto w = static_cast<int32_t>(stripeBitmap_->GetWidth());
    const uint32_t h = stripeBitmap_->GetHeight();
    nxFCol colour;
    // The listener writes the colour through the pointer while the message is being sent; without
    // an answer the stripe is painted from a default colour.
    SendAMessage(kColourPickerMixerClickedMessage, &colour);
    for (int32_t x = 0; x < w; ++x) {
      const Orvane::OVColour column = lvpicker::MixerStripeColumn(channel_, colour, x, w);
      for (uint32_t y = 0; y < h; ++y) stripeBitmap_->SetPixel(static_cast<uint32_t>(x), y, column);
    }
  }
  stripe_->Flush();
}

void LV2MixerColourPickerUnit::Report(bool rewriteText) {
  SyncControls(rewriteText);
  SendAMessage(kColourPickerUnitChangedMessage, &value_);
  // Cleared only after the message, so that a SetValue made by a listener in the meantime does not
  // touch the controls.
  updating_ = false;
}

void LV2MixerColourPickerUnit::HandleSlider() {
  updating_ = true;
  value_ = slider_->GetValue();
  Report(true);
}

void LV2MixerColourPickerUnit::HandleText() {
  updating_ = true;
  value_ = static_cast<int32_t>(text_->GetTextAsLong());
  Report(false);
}

void LV2MixerColourPickerUnit::HandleStepper() {
  updating_ = true;
  value_ = stepper_->GetValue();
  Report(true);
}

void LV2MixerColourPickerUnit::HandleStripe() {
  updating_ = true;
  // The fraction is cut off, not rounded: a stripe value of 0.5 gives 127.
  value_ = static_cast<int32_t>(stripe_->GetValue() * 255.0f);
  Report(true);
}

LV2MixerColourPickerPanel::LV2MixerColourPickerPanel() { LoadIcon("colourPickerMixerPanelIcon"); }

LV2MixerColourPickerPanel::~LV2MixerColourPickerPanel() {
  for (auto& unit : units_) StopListeningTo(unit.get());
}

bool LV2MixerColourPickerPanel::CreateUnit(uint32_t first, int32_t channel) {
  auto unit = std::make_unique<LV2MixerColourPickerUnit>();
  if (!GetPane() || !unit->Attach(Sig(first), *GetPane())) return false;
  // Listening first: the stripe asks its colour as soon as it has a channel.
  ListenTo(unit.get(), kColourPickerUnitChangedMessage,
           PanelRouter(this, &LV2MixerColourPickerPanel::HandleUnitChanged));
  ListenTo(unit.get(), kColourPickerMixerClickedMessage,
           PanelRouter(this, &LV2MixerColourPickerPanel::HandleUnitColourRequest));
  // The unit must be in the list before it gets its channel, because the panel finds the asking
  // unit by its index there and ignores a sender it does not know.
  units_.push_back(std::move(unit));
  units_.back()->SetChannel(channel);
  return true;
}

// Fails when the description, a well or one of a unit's controls is missing. The mix slider and
// the two labels may be absent, and the methods using them check for that.
bool LV2MixerColourPickerPanel::Build(Orvane::OVWindow& window) {
  if (!EmbedDescription(window, "ColourPickerMixerPanel", Sig(kWellA))) return false;
  Orvane::OVPane* pane = GetPane();
  // The panel needs its three wells and every unit's controls.
  for (uint32_t id : {kWellA, kWellB, kMixWell})
    if (!window.GetControlByID(Sig(id))) return false;
  wellA_ = LV2ReplacePlaceholder<LV2ColourPickerWell>(window, Sig(kWellA), pane);
  wellB_ = LV2ReplacePlaceholder<LV2ColourPickerWell>(window, Sig(kWellB), pane);
  mixWell_ = LV2ReplacePlaceholder<LV2ColourPickerWell>(window, Sig(kMixWell), pane);
  for (const UnitPlace& u : kUnits)
    if (!CreateUnit(u.first, u.channel)) return false;
  slider_ = LV2TakeControl<Orvane::OVSlider>(window, Sig(kMixSlider), pane);
  leftLabel_ = LV2TakeControl<Orvane::OVStaticText>(window, Sig(kLeftLabel), pane);
  rightLabel_ = LV2TakeControl<Orvane::OVStaticText>(window, Sig(kRightLabel), pane);
  if (slider_)
    ListenTo(slider_, Orvane::kOVValueChangedMessage,
             PanelRouter(this, &LV2MixerColourPickerPanel::HandleMixSliderChanged));
  for (LV2ColourPickerWell* well : {wellA_, wellB_, mixWell_})
    ListenTo(well, kColourWellDoubleClickedMessage,
             PanelRouter(this, &LV2MixerColourPickerPanel::HandleWellDoubleClicked));
  wellA_->SetColour(a_);
  wellB_->SetColour(b_);
  // These are the units of the second colour. Those of the first get their numbers from SetColour.
  for (size_t i = 3; i < 6; ++i) units_[i]->SetValue(0);
  ComputeMix();
  UpdatePercentLabels();
  mixWell_->SetColour(mix_);
  return true;
}

void LV2MixerColourPickerPanel::ComputeMix() {
  // Without a slider the last mix stays as it is.
  if (slider_) mix_ = lvpicker::Mix(a_, b_, slider_->GetValue());
}

void LV2MixerColourPickerPanel::UpdatePercentLabels() {
  if (!slider_ || !leftLabel_ || !rightLabel_) return;
  // The slider's value is the share of the second colour: 30 shows 70 on the left and 30 on the
  // right.
  const int32_t v = slider_->GetValue();
  leftLabel_->SetText(lvpicker::PercentText(100 - v));
  rightLabel_->SetText(lvpicker::PercentText(v));
}

void LV2MixerColourPickerPanel::SetColour(const nxFCol& colour) {
  // Stored before the units are set, because each SetValue repaints a stripe, which asks for this
  // colour. The second colour and the slider keep their state, so the mix can differ from the
  // colour passed in.
  a_ = colour;
  if (updating_) return;
  updating_ = true;
  // Before a complete Build there are fewer units; the colour is still kept, and Build shows it in
  // the first well.
  if (units_.size() == 6) {
    const Orvane::OVColour bytes = lvpicker::ToBytes(colour);
    units_[0]->SetValue(bytes.red);
    units_[1]->SetValue(bytes.green);
    units_[2]->SetValue(bytes.blue);
  }
  if (wellA_) wellA_->SetColour(a_);
  ComputeMix();
  if (mixWell_) mixWell_->SetColour(mix_);
  updating_ = false;
}

int LV2MixerColourPickerPanel::UnitIndex(const Orvane::OVMessenger* sender) const {
  for (size_t i = 0; i < units_.size(); ++i)
    if (units_[i].get() == sender) return static_cast<int>(i);
  return -1;
}

void LV2MixerColourPickerPanel::HandleUnitChanged(Orvane::OVMessenger* sender, Orvane::OVMessage&) {
  const int index = UnitIndex(sender);
  if (index < 0) return;
  const float x = static_cast<float>(units_[index]->GetValue()) / 255.0f;
  const bool groupA = index < 3;
  nxFCol& target = groupA ? a_ : b_;
  // Channels count from 1 and colour components from 0. A value of 51 on channel 2 sets green to
  // 0.2.
  target[units_[index]->GetChannel() - 1] = x;
  LV2ColourPickerWell* well = groupA ? wellA_ : wellB_;
  if (well) well->SetColour(target);
  ComputeMix();
  SendAMessage(kColourPickerColourChangedMessage, &mix_);
  if (mixWell_) mixWell_->SetColour(mix_);
  // The other two stripes of the same colour depend on the changed channel too; the sender has
  // already repainted its own. For unit 4 these are units 3 and 5.
  const int first = groupA ? 0 : 3;
  for (int i = first; i < first + 3; ++i)
    if (i != index) units_[i]->RedrawStripe();
}

void LV2MixerColourPickerPanel::HandleUnitColourRequest(Orvane::OVMessenger* sender,
                                                        Orvane::OVMessage& message) {
  auto* colour = static_cast<nxFCol*>(message.GetData());
  const int index = UnitIndex(sender);
  // The answer goes back through the message's data, and the unit's index decides which of the two
  // colours it is.
  if (colour && index >= 0) *colour = index < 3 ? a_ : b_;
}

void LV2MixerColourPickerPanel::HandleMixSliderChanged() {
  ComputeMix();
  UpdatePercentLabels();
  SendAMessage(kColourPickerColourChangedMessage, &mix_);
  if (mixWell_) mixWell_->SetColour(mix_);
}

// Double-clicking a source well moves the slider to that colour's end, 0 for the first and 100 for
// the second. On the mix well it reports the current mix again without changing anything.
void LV2MixerColourPickerPanel::HandleWellDoubleClicked(Orvane::OVMessenger* sender,
                                                        Orvane::OVMessage&) {
  if (sender == wellA_ && slider_) {
    slider_->SetValue(0, 1);
  } else if (sender == wellB_ && slider_) {
    slider_->SetValue(100, 1);
  } else if (sender == mixWell_) {
    SendAMessage(kColourPickerColourChangedMessage, &mix_);
  }
}
