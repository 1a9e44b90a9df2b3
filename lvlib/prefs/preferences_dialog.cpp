// The preferences dialog: its panels, OK, Cancel, the defaults button and the information area.
#include "lvlib/prefs/preferences_dialog.h"

#include <cstring>
#include <functional>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/prefs/animation_prefs_panel.h"
#include "lvlib/prefs/colour_prefs_panel.h"
#include "lvlib/prefs/content_prefs_panel.h"
#include "lvlib/prefs/file_saving_prefs_panel.h"
#include "lvlib/prefs/general_prefs_panel.h"
#include "lvlib/prefs/input_prefs_panel.h"
#include "lvlib/prefs/library_prefs_panel.h"
#include "lvlib/prefs/nav_panel_prefs_panel.h"
#include "lvlib/prefs/network_view_prefs_panel.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/prefs/preferences_panel.h"
#include "lvlib/prefs/rendering_prefs_panel.h"
#include "lvlib/prefs/startup_prefs_panel.h"
#include "orvane/controls/disclosure_triangle.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/primary_group.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/lists/1d_list.h"
#include "orvane/resources/metrics.h"

namespace {

// Looks a control up by the dialog's signature code plus its number. The dynamic_cast gives null
// both when no control is found and when the control found is not a T, so callers test the pointer
// before use.
template <class T>
T* Find(Orvane::OVWindow& window, uint32_t number) {
  return dynamic_cast<T*>(window.GetControlByID(
      Orvane::OVCreateSignature(LV2PreferencesDialog::kSignatureCode, number)));
}

// The panels in the order the dialog lists them; the Rendering panel comes last and opens
// first.
using PanelMaker = std::function<std::unique_ptr<LV2PreferencesPanel>(LV2PreferencesData*)>;
// Gives the panel constructors one common function type, so that they fit in a single table. The
// pointer passed in is the dialog's working copy, which has to outlive the panel.
template <class Panel>
std::unique_ptr<LV2PreferencesPanel> Make(LV2PreferencesData* preferences) {
  return std::make_unique<Panel>(preferences);
}
// The order matters beyond appearance: selectedPanelIndex is stored as a row position counted from
// 1, so 4 means File Saving here. Inserting or moving an entry changes which panel a stored index
// opens.
const PanelMaker kPanels[] = {
    &Make<LV2StartupPrefsPanel>,     &Make<LV2AnimationPrefsPanel>, &Make<LV2ContentPrefsPanel>,
    &Make<LV2FileSavingPrefsPanel>,  &Make<LV2GeneralPrefsPanel>,   &Make<LV2InputPrefsPanel>,
    &Make<LV2ColourPrefsPanel>,      &Make<LV2LibraryPrefsPanel>,   &Make<LV2NavPanelPrefsPanel>,
    &Make<LV2NetworkViewPrefsPanel>, &Make<LV2RenderingPrefsPanel>,
};

}  // namespace

LV2PreferencesDialog::LV2PreferencesDialog(Orvane::OVCommander* commander,
                                           const std::string& description,
                                           const std::string& windowName)
    : OVWindow(commander, description, windowName, nullptr) {}

LV2PreferencesDialog::~LV2PreferencesDialog() {
  // The panels' panes are controls of this window: they go before the window's own controls.
  current_ = nullptr;
  // current_ points into panels_ without owning anything, so it is nulled before the panels are
  // destroyed.
  panels_.clear();
}

// The order is needed: the working copy is filled before any panel reads it, the controls are
// found before they are listened to, and the heights are measured before the triangle is first
// set. A missing control is skipped and its feature stays idle.
void LV2PreferencesDialog::Setup() {
  using namespace Orvane;
  workingCopy_ = LV2PreferencesManager::Instance()->GetPreferences();

  okButton_ = Find<OVPushButton>(*this, kOkButton);
  cancelButton_ = Find<OVPushButton>(*this, kCancelButton);
  defaultsButton_ = Find<OVPushButton>(*this, kDefaultsButton);
  list_ = Find<OV1DHierarchicList>(*this, kPanelList);
  triangle_ = Find<OVDisclosureTriangle>(*this, kTriangle);
  auto* label = Find<OVStaticText>(*this, kTriangleLabel);
  infoGroup_ = Find<OVPrimaryGroup>(*this, kInfoGroup);
  infoText_ = Find<OVStaticText>(*this, kInfoText);

  if (list_) list_->EnableTypeSelection(1);
  if (infoText_) {
    if (infoGroup_) infoText_->SetContainerAdjustingOrigin(infoGroup_);
    infoText_->SetFontType(static_cast<OVControlFontType>(3));
    infoText_->SetText("");
  }
  if (triangle_) triangle_->SetLabel(label, "Show more info", "Hide more info");

  if (okButton_) SetDefaultButton(okButton_);
  for (OVControl* button :
       std::initializer_list<OVControl*>{okButton_, cancelButton_, defaultsButton_})
    if (button) button->BindToOwningWindow(kOVEdgeVertical, kOVEdgeBottom);

  using Router = OVMessageRouter<LV2PreferencesDialog>;
  if (list_)
    ListenTo(list_, kOVListRowsSelectedMessage,
             Router(this, &LV2PreferencesDialog::HandleRowSelected));
  if (okButton_)
    ListenTo(okButton_, kOVActionMessage, Router(this, &LV2PreferencesDialog::HandleOK));
  if (cancelButton_)
    ListenTo(cancelButton_, kOVActionMessage, Router(this, &LV2PreferencesDialog::HandleCancel));
  if (defaultsButton_)
    ListenTo(defaultsButton_, kOVActionMessage,
             Router(this, &LV2PreferencesDialog::HandleDefaults));
  if (triangle_)
    ListenTo(triangle_, kOVValueChangedMessage,
             Router(this, &LV2PreferencesDialog::HandleTriangle));

  bool lastAdded = false;
  // Each panel gets the address of the same working copy, but just the last result is kept. If the
  // last panel could not be added, current_ stays null and HandleRowSelected does nothing.
  for (const PanelMaker& make : kPanels) lastAdded = AddPanel(make(&workingCopy_));
  if (lastAdded) {
    current_ = panels_.back().get();
    current_->Show();
    if (list_) {
      // The stored value is a position and the list works with row numbers, where 0 means no such
      // row. A stored 99 with eleven rows gives 0, so row one is taken instead.
      uint32_t row = list_->GetRowAtIndex(workingCopy_.selectedPanelIndex);
      if (row == 0) row = list_->GetRowAtIndex(1);
      if (row != 0) {
        list_->SetSelectedRow(row);
        // Called directly so that the stored row's panel replaces the last one here. If the row
        // belongs to the panel already shown, the call returns without hiding it.
        HandleRowSelected();
      }
      list_->SetKeyboardFocus();
    }
  }

  // The window still has its full height here, so this measures the open state. With the default
  // of 111, a content height of 500 gives 389 when closed.
  expandedHeight_ = static_cast<int16_t>(GetContentHeight());
  collapsedHeight_ = static_cast<int16_t>(
      expandedHeight_ - OVMetrics::Instance()->GetMetric(kInfoHeightMetric, kInfoHeightDefault));
  // HandleTriangle answers this change by shrinking the window and hiding the group, so both
  // heights must be set by now.
  if (triangle_) triangle_->SetValue(0, 1);
}

// The checks that can fail come before the list row is made, so a refused panel, destroyed on
// return, leaves no row pointing at it. Every pane is built in the placeholder's bounds, which is
// why just one may be visible at a time.
bool LV2PreferencesDialog::AddPanel(std::unique_ptr<LV2PreferencesPanel> panel) {
  auto* placeholder = Find<Orvane::OVPane>(*this, kPlaceholder);
  if (!panel || !placeholder) return false;
  placeholder->Hide();
  const Orvane::OVRect bounds = placeholder->GetBounds();
  if (!panel->CreatePane(bounds, *this)) return false;
  panel->UpdateControls();
  if (list_) {
    const uint32_t row = list_->AppendRowUnder(0);
    if (row != 0) {
      list_->SetRowText(row, panel->GetTitle());
      LV2PreferencesPanel* pointer = panel.get();
      // Stores the bytes of the pointer, not the panel. Moving the unique_ptr into panels_ below
      // leaves the panel's address unchanged, so PanelOfRow can read it back later.
      list_->SetRowData(row, sizeof pointer, &pointer);
    }
  }
  ListenTo(
      panel.get(), kPrefsPanelHelpTextMessage,
      Orvane::OVMessageRouter<LV2PreferencesDialog>(this, &LV2PreferencesDialog::HandleHelpText));
  panel->Hide();
  panels_.push_back(std::move(panel));
  return true;
}

// The size check comes before the memcpy, so a row without a pointer's worth of data gives null.
LV2PreferencesPanel* LV2PreferencesDialog::PanelOfRow(uint32_t row) {
  if (!list_ || row == 0 || list_->GetRowDataSize(row) != sizeof(LV2PreferencesPanel*))
    return nullptr;
  LV2PreferencesPanel* panel = nullptr;
  std::memcpy(&panel, list_->GetRowData(row), sizeof panel);
  return panel;
}

void LV2PreferencesDialog::HandleRowSelected() {
  if (!list_) return;
  LV2PreferencesPanel* panel = PanelOfRow(list_->GetSelectedRow());
  if (!panel || !current_ || panel == current_) return;
  current_->Hide();
  current_ = panel;
  current_->Show();
}

void LV2PreferencesDialog::StoreSelectedPanelIndex() {
  if (!list_) return;
  const uint32_t row = list_->GetSelectedRow();
  if (row == 0) return;
  const uint32_t index = list_->GetIndexOfRow(row);
  workingCopy_.selectedPanelIndex = index != 0 ? index : 1;
}

// The copy is completed first, then handed to the store, then saved, since saving writes what the
// store holds. The announcement follows, so listeners find the new values. The message is a local
// whose address is sent, so it is valid just during the call.
void LV2PreferencesDialog::HandleOK() {
  StoreSelectedPanelIndex();
  workingCopy_.ApplyDefaultPathsToPathManager();
  LV2PreferencesManager* store = LV2PreferencesManager::Instance();
  store->SetPreferences(workingCopy_);
  store->SavePreferences();
  Orvane::OVMessage changed(kPreferencesChangedMessage, nullptr);
  SendAMessage(kRebroadcastMessage, &changed);
  RequestClose();
}

// The store was not written by the panels, so it still holds the preset from before the dialog
// opened.
void LV2PreferencesDialog::HandleCancel() {
  StoreSelectedPanelIndex();
  // Undoes what the Input panel applied to the bindings while the dialog was open.
  LV2InputBindingManager::Instance()->ApplyMouseButtonPresetFromPreferences();
  Orvane::OVMessage changed(kInputBindingsSchemeChangedMessage, nullptr);
  SendAMessage(kRebroadcastMessage, &changed);
  RequestClose();
}

void LV2PreferencesDialog::HandleDefaults() {
  if (current_) current_->RestoreDefaults();
}

// The top edge stays and the bottom moves: with top 100 and heights 500 and 389, the bottom is 600
// when open and 489 when closed.
void LV2PreferencesDialog::HandleTriangle() {
  if (!triangle_) return;
  Orvane::OVRect content = GetContentBounds();
  const bool open = triangle_->GetValue() != 0;
  content.bottom = content.top + (open ? expandedHeight_ : collapsedHeight_);
  SetContentBounds(content, true);
  if (!infoGroup_) return;
  if (open)
    infoGroup_->Show();
  else
    infoGroup_->Hide();
}

// The data is a pointer to the text. A null pointer leaves the old text standing, while an empty
// string clears it.
void LV2PreferencesDialog::HandleHelpText(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  const auto* text = static_cast<const std::string*>(message.GetData());
  if (text && infoText_) infoText_->SetText(*text);
}
