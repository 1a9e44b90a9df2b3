// The colour picker dialog: set-up, panels and their buttons, the buttons' handlers and what it
// hands to the manager.
#include "lvlib/paramview/colour_picker.h"

#include <algorithm>
#include <cstdlib>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/value_clipboard.h"
#include "lvlib/paramview/colour_picker_manager.h"
#include "lvlib/paramview/colour_picker_maths.h"
#include "lvlib/paramview/colour_picker_well.h"
#include "lvlib/paramview/colour_tweak_colour_picker_panel.h"
#include "lvlib/paramview/mixer_colour_picker_panel.h"
#include "lvlib/paramview/sliders_colour_picker_panel.h"
#include "lvlib/paramview/wheel_colour_picker_panel.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/push_button.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/display_manager.h"

namespace {

using Orvane::OVCreateSignature;
using Router = Orvane::OVMessageRouter<LV2ColourPicker>;

// The edges the dialog's lower controls keep to the window.
constexpr Orvane::OVBindingEdge kBindEdgeA = static_cast<Orvane::OVBindingEdge>(6);
constexpr Orvane::OVBindingEdge kBindEdgeB = static_cast<Orvane::OVBindingEdge>(3);
// Used when the display manager answers 0 for the dialog's display.
constexpr uint32_t kFallbackDisplay = 2;

// Pairs the dialog's code with a ControlNumber, the identity by which Setup and AddPanel look up
// controls.
Orvane::OVSignature Sig(uint32_t number) {
  return OVCreateSignature(LV2ColourPicker::kSignatureCode, number);
}

// Accepts null, so Setup can pass on a lookup or cast that found nothing.
void BindLower(Orvane::OVControl* control) {
  if (control) control->BindToOwningWindow(kBindEdgeA, kBindEdgeB);
}

// Gives just the size; LayoutPanelButtons moves the buttons into place later.
Orvane::OVRect ButtonRect() {
  Orvane::OVRect r;
  Orvane::OVRectSetXYWidthHeight(r, 0, 0, LV2ColourPicker::kPanelButtonSize,
                                 LV2ColourPicker::kPanelButtonSize);
  return r;
}

}  // namespace

LV2ColourPicker::LV2ColourPicker(Orvane::OVCommander* commander, Orvane::OVWindow* parent)
    : OVDialog(commander, parent, "ColourPicker", "ColourPicker") {
  // Setup runs from here, after the member initialisers, so the pointers it stores are not reset
  // to null afterwards.
  Create();
}

LV2ColourPicker::~LV2ColourPicker() {
  // Set when the dialog is deleted inside OpenForColour's Show. The colour is copied to that
  // call's stack, since the members are gone by the time Show returns.
  if (outcome_) {
    outcome_->colour = current_;
    outcome_->deleted = true;
  }
  // The panels listen to controls the window still holds; they go first.
  for (auto& panel : panels_) StopListeningTo(panel.get());
  // These pairs hold plain pointers to the panels, so they are emptied before the panels are
  // destroyed.
  panelButtons_.clear();
  panels_.clear();
}

// Collects the controls, connects their messages, then builds the panels. A missing control leaves
// a null pointer, which later code checks before use.
void LV2ColourPicker::Setup() {
  using Orvane::OVPushButton;
  startWell_ = LV2ReplacePlaceholder<LV2ColourPickerWell>(*this, Sig(kStartWell), nullptr);
  currentWell_ = LV2ReplacePlaceholder<LV2ColourPickerWell>(*this, Sig(kCurrentWell), nullptr);
  variationsWell_ =
      LV2ReplacePlaceholder<LV2ColourPickerVariationsWell>(*this, Sig(kVariationsWell), nullptr);
  panelArea_ = GetControlByID(Sig(kPanelArea));

  pickUpButton_ = dynamic_cast<OVPushButton*>(GetControlByID(Sig(kPickUpButton)));
  dropButton_ = dynamic_cast<OVPushButton*>(GetControlByID(Sig(kDropButton)));
  if (pickUpButton_) pickUpButton_->SetText("Pick Up");
  if (dropButton_) {
    dropButton_->SetText("Drop");
    // Nothing is picked up yet; OpenForColour enables the button if the manager holds a colour
    // from an earlier opening.
    dropButton_->Disable();
  }
  BindLower(pickUpButton_);
  BindLower(dropButton_);
  dropWell_ = LV2ReplacePlaceholder<LV2ColourPickerDropWell>(*this, Sig(kDropWell), nullptr);
  BindLower(dropWell_);
  randomButton_ = dynamic_cast<OVPushButton*>(GetControlByID(Sig(kRandomButton)));
  okButton_ = dynamic_cast<OVPushButton*>(GetControlByID(Sig(kOkButton)));
  cancelButton_ = dynamic_cast<OVPushButton*>(GetControlByID(Sig(kCancelButton)));
  BindLower(randomButton_);
  BindLower(okButton_);
  BindLower(cancelButton_);
  if (Orvane::details::OVWindowImp* imp = GetImplementation()) {
    if (okButton_) imp->SetDefaultButton(okButton_);
    if (cancelButton_) imp->SetCancelButton(cancelButton_);
  }
  if (okButton_) okButton_->SetDefaultState(1);

  // Must exist before CreatePanels, whose layout step places it after the panel buttons.
  paletteButton_ = new Orvane::OVPanelButton(ButtonRect(), Orvane::kOVPanelButtonNormal,
                                             std::string(), *this, 0);
  paletteButton_->SetImage(std::string(), "colourPickerPaletteIcon");
  paletteButton_->SetTooltip(std::string("Open ") + " colour picker.");

  const auto action = Orvane::kOVActionMessage;
  if (pickUpButton_) ListenTo(pickUpButton_, action, Router(this, &LV2ColourPicker::HandlePickUp));
  if (dropButton_) ListenTo(dropButton_, action, Router(this, &LV2ColourPicker::HandleDrop));
  if (randomButton_)
    ListenTo(randomButton_, action, Router(this, &LV2ColourPicker::HandleRandomVariation));
  if (okButton_) ListenTo(okButton_, action, Router(this, &LV2ColourPicker::HandleOK));
  if (cancelButton_) ListenTo(cancelButton_, action, Router(this, &LV2ColourPicker::HandleCancel));
  ListenTo(paletteButton_, action, Router(this, &LV2ColourPicker::HandleSystemColourDialog));
  // Colours sent by the platform picker arrive here and go through SetCurrentColour, so the wells
  // and panels follow it.
  ListenTo(&platformPicker_, Orvane::kOVColourPickerChangedMessage,
           Router(this, &LV2ColourPicker::HandlePlatformColour));
  // The wells share one handler, which tells them apart by sender; wells that are null are
  // skipped.
  for (Orvane::OVControl* well : std::initializer_list<Orvane::OVControl*>{
           startWell_, currentWell_, variationsWell_, dropWell_})
    if (well)
      ListenTo(well, kColourWellDoubleClickedMessage,
               Router(this, &LV2ColourPicker::HandleWellDoubleClicked));

  CreatePanels();
  RefreshDropWell();
  // Gives the dialog a valid panel from the start. OpenForColour selects again from the remembered
  // index.
  SelectPanelByIndex(1);
}

// The order here sets the 1-based panel numbers, one of which the manager saves as lastPanel.
// Reordering makes a saved number open a different panel, and a refused panel moves those after it
// down by one.
void LV2ColourPicker::CreatePanels() {
  std::unique_ptr<LV2ColourPickerPanel> made[] = {
      std::make_unique<LV2SlidersColourPickerPanel>(),
      std::make_unique<LV2WheelColourPickerPanel>(),
      std::make_unique<LV2ColourTweakColourPickerPanel>(),
      std::make_unique<LV2MixerColourPickerPanel>(),
  };
  for (auto& panel : made) AddPanel(panel);  // a refused panel is destroyed with `made`
  if (!panels_.empty()) {
    ResizeForPanel(*panels_.front());
    // Done once all panels are in, because the centring depends on the number of buttons.
    LayoutPanelButtons();
  }
}

// Takes the pointer by reference so that ownership moves only on success; after a refusal the
// caller still holds the panel. Each success adds one entry to `panels_` and one to
// `panelButtons_`, and the shared indexing relies on the two staying in step.
bool LV2ColourPicker::AddPanel(std::unique_ptr<LV2ColourPickerPanel>& panel) {
  if (!panel) return false;
  Orvane::OVControl* area = GetControlByID(Sig(kPanelArea));
  if (!area) return false;
  // The area control merely marks the space: it is hidden and its bounds go to the panel.
  area->Hide();
  const Orvane::OVRect bounds = area->GetBounds();
  if (!panel->AttachToWindow(bounds, *this)) return false;
  // `panel` is empty after the move below, so the rest of the method works through this pointer.
  LV2ColourPickerPanel* kept = panel.get();
  panels_.push_back(std::move(panel));
  kept->Hide();
  ListenTo(kept, kColourPickerColourChangedMessage,
           Router(this, &LV2ColourPicker::HandlePanelColour));
  // With this message a panel asks for the current colour, and HandleColourRequest writes the
  // answer into the message's data.
  ListenTo(kept, kColourSlidersChangedMessage, Router(this, &LV2ColourPicker::HandleColourRequest));
  auto* button = new Orvane::OVPanelButton(ButtonRect(), Orvane::kOVPanelButtonSticky,
                                           std::string(), *this, 0);
  button->SetTooltip(kept->GetName() + " Panel");
  button->SetImage(kept->GetIcon());
  panelButtons_.emplace_back(kept, button);
  ListenTo(button, Orvane::kOVActionMessage, Router(this, &LV2ColourPicker::HandlePanelButton));
  return true;
}

void LV2ColourPicker::LayoutPanelButtons() {
  if (panelButtons_.empty()) return;
  // The 42 is the gap of 10 plus the palette button's 32. With four panels and a width of 400, x =
  // (400 - 128 - 42) / 2 = 115; the palette button lands at 243 + 10 = 253 and ends at 285,
  // leaving 115 on the right too.
  int32_t x =
      (GetContentWidth() - kPanelButtonSize * static_cast<int32_t>(panelButtons_.size()) - 42) / 2;
  for (auto& [panel, button] : panelButtons_) {
    button->MoveTo(x, 0);
    x += kPanelButtonSize;
  }
  if (paletteButton_) paletteButton_->MoveTo(x + 10, 0);
}

void LV2ColourPicker::HandlePanelButton(Orvane::OVMessenger* sender, Orvane::OVMessage&) {
  for (auto& [panel, button] : panelButtons_)
    if (button == sender) return SwitchToPanel(button);
}

// Shows the pressed button's panel and hides the others. A pointer that matches no button hides
// them all and leaves `currentPanel_` and the window size alone.
void LV2ColourPicker::SwitchToPanel(Orvane::OVPanelButton* pressed) {
  LV2ColourPickerManager& manager = LV2ColourPickerManager::Instance();
  if (currentPanel_ >= 1 && currentPanel_ <= panels_.size()) {
    LV2ColourPickerPanel& leaving = *panels_[currentPanel_ - 1];
    // Saved before the loop reads tokens, so pressing the button of the panel already shown gives
    // it back its own token.
    manager.SetPanelContextToken(leaving.GetName(), leaving.GetContextToken());
  }
  LV2ColourPickerPanel* shown = nullptr;
  uint32_t counter = 0;
  for (auto& [panel, button] : panelButtons_) {
    ++counter;
    if (button == pressed) {
      button->SetValue(1, 0);
      panel->Show();
      // HandlePanelColour does not pass edits on to the other panels, so a hidden panel may hold
      // an old colour until it is refreshed here.
      panel->SetColour(current_);
      currentPanel_ = counter;
      panel->SetContextToken(manager.GetPanelContextToken(panel->GetName()));
      shown = panel;
    } else {
      button->SetValue(0, 0);
      panel->Hide();
    }
  }
  if (shown) ResizeForPanel(*shown);
}

// The index is 1-based, and 0 or a number past the end falls back to the first panel: with four
// panels, 4 picks the last, while 0 and 5 pick the first.
void LV2ColourPicker::SelectPanelByIndex(uint32_t index) {
  if (panelButtons_.empty()) return;
  Orvane::OVPanelButton* button = index >= 1 && index <= panelButtons_.size()
                                      ? panelButtons_[index - 1].second
                                      : panelButtons_.front().second;
  button->SetValue(1, 1);
  // Called directly, so the switch does not depend on SetValue sending a message. A repeated
  // switch just stores the shown panel's token and hands it back.
  SwitchToPanel(button);
}

// Keeps the top edge and moves the bottom one: a panel 200 high gives a content height of 200 + 96
// + 44 = 340. Random variation is enabled or disabled to suit the panel.
void LV2ColourPicker::ResizeForPanel(LV2ColourPickerPanel& panel) {
  if (Orvane::details::OVWindowImp* imp = GetImplementation()) {
    Orvane::OVRect content;
    imp->GetContentBounds(content);
    content.bottom = content.top + panel.GetHeight() + kHeightAbovePanel + kHeightBelowPanel;
    imp->SetContentBounds(content);
  }
  if (!randomButton_) return;
  if (panel.AllowsRandomVariation())
    randomButton_->Enable();
  else
    randomButton_->Disable();
}

// Resets the colours, restores position, panel and pick-up from the manager, then runs the dialog
// in Show. After a cancel the answer is the start colour, because HandleCancel puts it back into
// `current_`.
nxFCol LV2ColourPicker::OpenForColour(const nxFCol& start) {
  LV2ColourPickerManager& manager = LV2ColourPickerManager::Instance();
  cancelled_ = false;
  start_ = current_ = start;
  ResetToStartColour();

  Orvane::details::OVWindowImp* imp = GetImplementation();
  const Orvane::OVPoint at = manager.lastPosition;
  // Either coordinate at its "no position" value means none is remembered, and the window stays
  // where it is.
  if (imp && at.x != LV2ColourPickerManager::kNoPositionX &&
      at.y != LV2ColourPickerManager::kNoPositionY)
    imp->MoveTo(static_cast<int16_t>(at.x), static_cast<int16_t>(at.y), false);
  // A remembered position may lie off the present displays. With a work area from 0 to 1920, a
  // left edge of 2500 becomes 1919 and one of -30 becomes 0.
  if (Orvane::OVDisplayManager* displays = Orvane::OVDisplayManager::Instance(); displays && imp) {
    uint32_t display = displays->GetDisplayForWindow(*this);
    if (display == 0) display = kFallbackDisplay;
    Orvane::OVRect area, frame;
    if (displays->GetDisplayWorkingBounds(display, area)) {
      GetStructureBounds(frame);
      // Keep the top-left corner on the display.
      const int32_t x = std::max(area.left, std::min(frame.left, area.right - 1));
      const int32_t y = std::max(area.top, std::min(frame.top, area.bottom - 1));
      if (x != frame.left || y != frame.top)
        imp->MoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y), false);
    }
  }

  // Negative saved values become 0 before the unsigned cast, and 0 selects the first panel.
  SelectPanelByIndex(manager.lastPanel > 0 ? static_cast<uint32_t>(manager.lastPanel) : 0);
  hasPickedUp_ = manager.hasPickedUpColour;
  if (hasPickedUp_) pickedUp_ = manager.pickedUpColour;
  if (dropButton_) {
    if (hasPickedUp_)
      dropButton_->Enable();
    else
      dropButton_->Disable();
  }
  RefreshDropWell();
  Outcome outcome;
  // Must be set before Show, as that is when the destructor may need it.
  outcome_ = &outcome;
  Show();
  // Only the local may be read until this test has passed, because the members may no longer
  // exist.
  if (outcome.deleted) return outcome.colour;  // closed: `this` is gone
  // `outcome` ends with this call; a pointer left behind would make the destructor write to a dead
  // stack object.
  outcome_ = nullptr;
  return current_;
}

// For colours that come from outside the panels, so every panel is updated. The start well keeps
// its colour, which ResetToStartColour goes back to.
void LV2ColourPicker::SetCurrentColour(const nxFCol& colour) {
  current_ = colour;
  if (currentWell_) currentWell_->SetColour(current_);
  if (variationsWell_) variationsWell_->SetColour(current_);
  for (auto& panel : panels_) panel->SetColour(current_);
}

void LV2ColourPicker::ResetToStartColour() {
  current_ = start_;
  if (startWell_) startWell_->SetColour(current_);
  if (currentWell_) currentWell_->SetColour(current_);
  if (variationsWell_) variationsWell_->SetColour(current_);
  for (auto& panel : panels_) panel->SetColour(current_);
}

// Unlike OK and Cancel, this does not call StoreStateInManager, so the window's last position and
// panel number are not recorded.
void LV2ColourPicker::Closing() { HidePlatformPicker(); }

void LV2ColourPicker::HidePlatformPicker() { platformPicker_.Hide(); }

void LV2ColourPicker::HandlePickUp() {
  hasPickedUp_ = true;
  pickedUp_ = current_;
  LV2ColourPickerManager& manager = LV2ColourPickerManager::Instance();
  // Stored at once rather than on closing, so the pick-up outlasts the dialog however it closes.
  manager.hasPickedUpColour = true;
  manager.pickedUpColour = pickedUp_;
  if (dropButton_) dropButton_->Enable();
  RefreshDropWell();
  apCopyColour(current_);
}

void LV2ColourPicker::HandleDrop() {
  // The check is needed even though the button is disabled without a pick-up, because a double
  // click on the drop well also comes here.
  if (hasPickedUp_) SetCurrentColour(pickedUp_);
}

void LV2ColourPicker::HandleRandomVariation() {
  // Varies the current colour, not the start colour, so repeated presses move on from the last
  // result.
  SetCurrentColour(lvpicker::RandomVariation(current_, [] { return std::rand(); }));
}

void LV2ColourPicker::HandleSystemColourDialog() {
  platformPicker_.Show(this, lvpicker::ToBytes(current_));
  // The result comes back as bytes, so the current colour then has byte precision, even if the
  // user changed nothing.
  SetCurrentColour(lvpicker::FromBytes(platformPicker_.GetNewColour()));
}

void LV2ColourPicker::HandleOK() {
  cancelled_ = false;
  // Stored before the dialog is hidden, while its bounds and current panel are still those the
  // user left.
  StoreStateInManager();
  HidePlatformPicker();
  OVDialog::Hide();
}

void LV2ColourPicker::HandleCancel() {
  cancelled_ = true;
  // OpenForColour answers `current_`, so this undoes the edit. Position, panel and pick-up are
  // still stored; cancelling drops just the colour.
  current_ = start_;
  StoreStateInManager();
  HidePlatformPicker();
  OVDialog::Hide();
}

void LV2ColourPicker::StoreStateInManager() {
  LV2ColourPickerManager& manager = LV2ColourPickerManager::Instance();
  Orvane::OVRect content;
  GetContentBounds(content);
  manager.lastPosition = Orvane::OVPoint(content.left, content.top);
  manager.lastPanel = static_cast<int32_t>(currentPanel_);
  manager.hasPickedUpColour = hasPickedUp_;
  if (hasPickedUp_) manager.pickedUpColour = pickedUp_;
  // SwitchToPanel saves a token when a panel is left; the panel still showing at the end has its
  // token saved here.
  if (currentPanel_ >= 1 && currentPanel_ <= panels_.size()) {
    LV2ColourPickerPanel& panel = *panels_[currentPanel_ - 1];
    manager.SetPanelContextToken(panel.GetName(), panel.GetContextToken());
  }
}

void LV2ColourPicker::RefreshDropWell() {
  if (!dropWell_) return;
  // Without a pick-up the flag is false, and the colour passed next is just whatever `pickedUp_`
  // holds.
  dropWell_->hasColour = hasPickedUp_;
  dropWell_->SetStoredColour(pickedUp_);
  dropWell_->Redraw();
}

void LV2ColourPicker::HandleWellDoubleClicked(Orvane::OVMessenger* sender,
                                              Orvane::OVMessage& message) {
  // The start well restores, the drop well drops, and the variations well sends the chosen colour
  // as message data. A double click on the current well does nothing.
  if (sender == startWell_) {
    ResetToStartColour();
  } else if (sender == dropWell_) {
    HandleDrop();
  } else if (sender == variationsWell_) {
    if (auto* colour = static_cast<nxFCol*>(message.GetData())) SetCurrentColour(*colour);
  }
}

void LV2ColourPicker::HandlePlatformColour(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  if (auto* colour = static_cast<Orvane::OVColour*>(message.GetData()))
    SetCurrentColour(lvpicker::FromBytes(*colour));
}

// Updates the wells but not the panels, so the panel being edited does not get its own colour set
// back on it. A message without data counts as a default nxFCol.
void LV2ColourPicker::HandlePanelColour(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  auto* colour = static_cast<nxFCol*>(message.GetData());
  current_ = colour ? *colour : nxFCol();
  if (currentWell_) currentWell_->SetColour(current_);
  if (variationsWell_) variationsWell_->SetColour(current_);
}

void LV2ColourPicker::HandleColourRequest(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  // The data pointer is the reply slot: the panel reads its own variable once the message has been
  // handled.
  if (auto* colour = static_cast<nxFCol*>(message.GetData())) *colour = current_;
}
