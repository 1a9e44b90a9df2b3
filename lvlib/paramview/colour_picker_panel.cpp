// The colour picker's panel base.
#include "lvlib/paramview/colour_picker_panel.h"

namespace {

// Every panel description names its one window so.
constexpr char kDescriptionWindow[] = "Window";

}  // namespace

void LV2ColourPickerPanel::Show() {
  if (pane_) pane_->Show();
}

void LV2ColourPickerPanel::Hide() {
  if (pane_) pane_->Hide();
}

bool LV2ColourPickerPanel::AttachToWindow(const Orvane::OVRect& bounds, Orvane::OVWindow& window) {
  pane_ = new Orvane::OVPane(bounds, window, 0);
  pane_->Hide();
  return Build(window);
}

int32_t LV2ColourPickerPanel::GetHeight() const { return pane_ ? pane_->GetHeight() : 0; }

void LV2ColourPickerPanel::LoadIcon(const std::string& resourceName) {
  icon_.LoadFromResource(std::string(), resourceName, true);
}

void LV2ColourPickerPanel::SetPaneHeight(int32_t height) {
  if (pane_) pane_->SetHeight(height);
}

bool LV2ColourPickerPanel::EmbedDescription(Orvane::OVWindow& window,
                                            const std::string& description,
                                            const Orvane::OVSignature& firstControl) {
  if (!pane_) return false;
  // A window that already holds the panel's controls (made in code) keeps them.
  if (!window.GetControlByID(firstControl))
    pane_->LoadAndEmbedControlsFromFile(description, kDescriptionWindow);
  return window.GetControlByID(firstControl) != nullptr;
}
