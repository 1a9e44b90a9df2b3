// The colour picker's Shifter panel and its units.
#include "lvlib/paramview/colour_tweak_colour_picker_panel.h"

#include "lvlib/app/app_message_ids.h"
#include "lvlib/paramview/colour_picker_maths.h"
#include "lvlib/paramview/colour_picker_well.h"
#include "orvane/controls/panel_button.h"
#include "orvane/core/message_ids.h"

namespace {

using UnitRouter = Orvane::OVMessageRouter<LV2ColourTweakColourPickerUnit>;
using PanelRouter = Orvane::OVMessageRouter<LV2ColourTweakColourPickerPanel>;

// Each number is the first of five consecutive ones that a unit takes: unit 40 uses 40 to 44, so
// two starts must lie at least five apart.
constexpr uint32_t kUnitIds[] = {10, 20, 30, 40, 50, 60};
constexpr uint32_t kDarkerWell = 70, kDarkerButton = 71, kLighterButton = 72, kLighterWell = 73;
// Red, green, blue, cyan, magenta, yellow, in the order of the units.
const nxFCol kTargets[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};

Orvane::OVSignature Sig(uint32_t number) {
  return Orvane::OVCreateSignature(LV2ColourTweakColourPickerPanel::kSignatureCode, number);
}

Orvane::OVSignature Next(const Orvane::OVSignature& first, uint32_t offset) {
  return Orvane::OVCreateSignature(first.code, first.number + offset);
}

}  // namespace

// Offsets from first are 0 for the away well, 1 for the away button, 2 for the target well, 3 for
// the towards button and 4 for the towards well. The wells replace placeholders; the buttons are
// controls the window already has.
bool LV2ColourTweakColourPickerUnit::Attach(const Orvane::OVSignature& first,
                                            Orvane::OVPane& pane) {
  Orvane::OVWindow* window = pane.GetOwningWindow();
  if (!window) return false;
  // All five must be there before any placeholder is replaced.
  for (uint32_t i = 0; i < 5; ++i)
    if (!window->GetControlByID(Next(first, i))) return false;
  // A control of another type under a button's number refuses the unit too, still before the first
  // replacement, so a refusal leaves the placeholders in place.
  if (!dynamic_cast<Orvane::OVPanelButton*>(window->GetControlByID(Next(first, 1))) ||
      !dynamic_cast<Orvane::OVPanelButton*>(window->GetControlByID(Next(first, 3))))
    return false;
  awayWell_ = LV2ReplacePlaceholder<LV2ColourPickerWell>(*window, first, &pane);
  awayButton_ = LV2TakeControl<Orvane::OVPanelButton>(*window, Next(first, 1), &pane);
  targetWell_ = LV2ReplacePlaceholder<LV2ColourPickerWell>(*window, Next(first, 2), &pane);
  towardsButton_ = LV2TakeControl<Orvane::OVPanelButton>(*window, Next(first, 3), &pane);
  towardsWell_ = LV2ReplacePlaceholder<LV2ColourPickerWell>(*window, Next(first, 4), &pane);
  ListenTo(towardsButton_, Orvane::kOVActionMessage,
           UnitRouter(this, &LV2ColourTweakColourPickerUnit::HandleTowards));
  ListenTo(awayButton_, Orvane::kOVActionMessage,
           UnitRouter(this, &LV2ColourTweakColourPickerUnit::HandleAway));
  return true;
}

// Computes the step without taking it. Refresh displays this value and HandleTowards stores it, so
// preview and step share one formula.
nxFCol LV2ColourTweakColourPickerUnit::TowardsColour() const {
  return lvpicker::ShiftTowards(base_, target_, step_);
}

nxFCol LV2ColourTweakColourPickerUnit::AwayColour() const {
  return lvpicker::ShiftAway(base_, target_, step_);
}

// The wells are null until Attach has run, hence the checks. The target well is left out because
// it depends on neither base_ nor step_.
void LV2ColourTweakColourPickerUnit::Refresh() {
  if (towardsWell_) towardsWell_->SetColour(TowardsColour());
  if (awayWell_) awayWell_->SetColour(AwayColour());
}

void LV2ColourTweakColourPickerUnit::SetBaseColour(const nxFCol& colour) {
  base_ = colour;
  Refresh();
}

// Repaints the target well alone; the two result wells take up a new target at their next Refresh,
// which SetBaseColour and SetStep both run.
void LV2ColourTweakColourPickerUnit::SetTarget(const nxFCol& colour) {
  target_ = colour;
  if (targetWell_) targetWell_->SetColour(target_);
}

void LV2ColourTweakColourPickerUnit::SetStep(float step) {
  step_ = step;
  Refresh();
}

// The new base must be stored before the message goes out, because the panel reads GetBaseColour
// while handling it. No Refresh is needed here: the panel answers with SetColour, which refreshes
// each unit. With step 0.075, grey 0.5 towards red becomes 0.5375, 0.4625, 0.4625.
void LV2ColourTweakColourPickerUnit::HandleTowards() {
  base_ = TowardsColour();
  SendAMessage(kColourTweakChangedMessage, nullptr);
}

void LV2ColourTweakColourPickerUnit::HandleAway() {
  base_ = AwayColour();
  SendAMessage(kColourTweakChangedMessage, nullptr);
}

LV2ColourTweakColourPickerPanel::LV2ColourTweakColourPickerPanel() {
  LoadIcon("colourPickerShifterPanelIcon");
}

// The units are destroyed after this body, so the panel stops listening while they still exist.
LV2ColourTweakColourPickerPanel::~LV2ColourTweakColourPickerPanel() {
  for (auto& unit : units_) StopListeningTo(unit.get());
}

// Returns a borrowed pointer, or null when the pane or a control is missing; a refused unit is
// destroyed on return. Units live on the heap so that their addresses hold when units_ grows: the
// listening and the sender comparison in HandleUnitChanged rely on them.
LV2ColourTweakColourPickerUnit* LV2ColourTweakColourPickerPanel::CreateUnit(uint32_t first) {
  auto unit = std::make_unique<LV2ColourTweakColourPickerUnit>();
  if (!GetPane() || !unit->Attach(Sig(first), *GetPane())) return nullptr;
  unit->SetStep(unitStep_);
  ListenTo(unit.get(), kColourTweakChangedMessage,
           PanelRouter(this, &LV2ColourTweakColourPickerPanel::HandleUnitChanged));
  units_.push_back(std::move(unit));
  return units_.back().get();
}

// Stops at the first thing missing. Without control 43, for example, three units are already in
// units_ when the fourth refuses.
bool LV2ColourTweakColourPickerPanel::Build(Orvane::OVWindow& window) {
  if (!EmbedDescription(window, "ColourPickerShifterPanel", Sig(kUnitIds[0]))) return false;
  SetPaneHeight(kPaneHeight);
  for (uint32_t first : kUnitIds)
    if (!CreateUnit(first)) return false;
  // Targets are matched to units by index, so this waits until the six units exist in the order of
  // kUnitIds.
  SetUnitTargets();
  Orvane::OVPane* pane = GetPane();
  if (!window.GetControlByID(Sig(kDarkerWell)) || !window.GetControlByID(Sig(kLighterWell)))
    return false;
  darkerButton_ = LV2TakeControl<Orvane::OVPanelButton>(window, Sig(kDarkerButton), pane);
  lighterButton_ = LV2TakeControl<Orvane::OVPanelButton>(window, Sig(kLighterButton), pane);
  if (!darkerButton_ || !lighterButton_) return false;
  darkerWell_ = LV2ReplacePlaceholder<LV2ColourPickerWell>(window, Sig(kDarkerWell), pane);
  lighterWell_ = LV2ReplacePlaceholder<LV2ColourPickerWell>(window, Sig(kLighterWell), pane);
  // Paints both wells from the initial colour_, so they show a result before the first SetColour.
  UpdateLightDarkWells();
  ListenTo(darkerButton_, Orvane::kOVActionMessage,
           PanelRouter(this, &LV2ColourTweakColourPickerPanel::HandleDarker));
  ListenTo(lighterButton_, Orvane::kOVActionMessage,
           PanelRouter(this, &LV2ColourTweakColourPickerPanel::HandleLighter));
  return true;
}

void LV2ColourTweakColourPickerPanel::SetUnitTargets() {
  for (size_t i = 0; i < units_.size() && i < 6; ++i) units_[i]->SetTarget(kTargets[i]);
}

// Uses the same calls as HandleLighter and HandleDarker, so a press gives the colour its well
// shows.
void LV2ColourTweakColourPickerPanel::UpdateLightDarkWells() {
  if (lighterWell_) lighterWell_->SetColour(lvpicker::ShiftLightness(colour_, lightnessStep_));
  if (darkerWell_) darkerWell_->SetColour(lvpicker::ShiftLightness(colour_, -lightnessStep_));
}

// Sends no message, so a caller can show a colour here without hearing it back; the handlers send
// after calling it.
void LV2ColourTweakColourPickerPanel::SetColour(const nxFCol& colour) {
  colour_ = colour;
  for (auto& unit : units_) unit->SetBaseColour(colour_);
  UpdateLightDarkWells();
}

void LV2ColourTweakColourPickerPanel::HandleUnitChanged(Orvane::OVMessenger* sender,
                                                        Orvane::OVMessage&) {
  // The sender is looked up among the units, so a message from another messenger runs off the end
  // of the loop and changes nothing.
  for (auto& unit : units_) {
    if (unit.get() != sender) continue;
    nxFCol colour = unit->GetBaseColour();
    // Hands the colour to the other units and the lightness wells before telling the listeners,
    // who then find the panel already up to date.
    SetColour(colour);
    SendAMessage(kColourPickerColourChangedMessage, &colour);
    return;
  }
}

// The message goes out even when the shift has no effect, as on white, which stays white.
void LV2ColourTweakColourPickerPanel::HandleLighter() {
  SetColour(lvpicker::ShiftLightness(colour_, lightnessStep_));
  SendAMessage(kColourPickerColourChangedMessage, &colour_);
}

void LV2ColourTweakColourPickerPanel::HandleDarker() {
  SetColour(lvpicker::ShiftLightness(colour_, -lightnessStep_));
  SendAMessage(kColourPickerColourChangedMessage, &colour_);
}
