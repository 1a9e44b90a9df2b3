// The Startup preferences page.
#include "lvlib/prefs/startup_prefs_panel.h"

#include <algorithm>

#include "lvlib/prefs/preferences_data.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/control_lookup.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/edit_text_key_filter.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/files/file.h"
#include "orvane/files/file_filter_item.h"
#include "orvane/files/file_manager.h"
#include "orvane/resources/metrics.h"
#include "orvane/windows/window.h"

namespace {

// The pop-up's two values. The preference is a bool, so HandleProjectChoice stores true for 1 and
// false for anything else.
constexpr int32_t kUseDefaultProject = 1;
constexpr int32_t kUseCustomProject = 2;
// Right-aligned labels.
constexpr uint32_t kAlignRight = 3;

// Control numbers count only within this page's own code.
Orvane::OVSignature Sig(uint32_t number) {
  return Orvane::OVCreateSignature(LV2StartupPrefsPanel::kSignatureCode, number);
}

}  // namespace

LV2StartupPrefsPanel::LV2StartupPrefsPanel(LV2PreferencesData* preferences)
    : LV2PreferencesPanel(preferences) {}

LV2StartupPrefsPanel::~LV2StartupPrefsPanel() {
  DeleteControls(projectLabel_, projectChoice_, fileLabel_, fileName_, chooseButton_, revealButton_,
                 overrideCores_, preferredCores_, coresLabel_);
}

// Gives up with false at the first missing control. Help and listeners are attached after the last
// lookup, so a page that is half built sends nothing to the handlers.
bool LV2StartupPrefsPanel::BuildControls(Orvane::OVWindow& window) {
  using namespace Orvane;
  if (!EmbedDescription("StartupPrefsPanel")) return false;
  if (!(projectLabel_ = OVGetControlAs<OVStaticText>(&window, Sig(kProjectLabel)))) return false;
  if (!(projectChoice_ = OVGetControlAs<OVPopupList>(&window, Sig(kProjectChoice)))) return false;
  if (!(fileLabel_ = OVGetControlAs<OVStaticText>(&window, Sig(kFileLabel)))) return false;
  if (!(fileName_ = OVGetControlAs<OVStaticText>(&window, Sig(kFileName)))) return false;
  // Needs the two labels, the pop-up and the file name, so it runs once those four have been
  // found.
  LayoutProjectLabels();
  if (!(chooseButton_ = OVGetControlAs<OVPushButton>(&window, Sig(kChooseButton)))) return false;
  if (!(revealButton_ = OVGetControlAs<OVPushButton>(&window, Sig(kRevealButton)))) return false;
  if (!(overrideCores_ = OVGetControlAs<OVCheckBox>(&window, Sig(kOverrideCores)))) return false;
  if (!(preferredCores_ = OVGetControlAs<OVEditText>(&window, Sig(kPreferredCores)))) return false;
  if (!(coresLabel_ = OVGetControlAs<OVStaticText>(&window, Sig(kCoresLabel)))) return false;
  // The field is read back as a number in ReceiveAMessage, so typing is limited to whole positive
  // ones.
  preferredCores_->InstallStandardKeyFilter(kOVPosIntegersFilter);

  AddHelp(this, projectChoice_, "stringKeyDefaultsPopup");
  AddHelp(this, fileName_, "stringKeyCurrentFileDisplayStatic");
  AddHelp(this, chooseButton_, "stringKeyChooseFileButton");
  AddHelp(this, revealButton_, "stringKeyRevealFileButton");
  AddHelp(this, overrideCores_, "stringKeyOverrideCoreDetection");
  AddHelp(this, preferredCores_, "stringKeyPreferredNumCores");

  using Router = OVMessageRouter<LV2StartupPrefsPanel>;
  // The core count controls reach ReceiveAMessage; the others have routers.
  ListenTo(preferredCores_);
  ListenTo(projectChoice_, kOVValueChangedMessage,
           Router(this, &LV2StartupPrefsPanel::HandleProjectChoice));
  ListenTo(chooseButton_, kOVActionMessage,
           Router(this, &LV2StartupPrefsPanel::ChooseCustomProject));
  ListenTo(revealButton_, kOVActionMessage,
           Router(this, &LV2StartupPrefsPanel::RevealCustomProject));
  // The base router leads to ReceiveAMessage as well, but only for changes of value.
  ListenTo(overrideCores_, kOVValueChangedMessage, OVMessageRouterBase(this));
  return true;
}

// Takes the two core count controls and then passes the message on to the base panel in any case,
// whether or not it was used here.
void LV2StartupPrefsPanel::ReceiveAMessage(Orvane::OVMessenger* sender,
                                           Orvane::OVMessage& message) {
  using namespace Orvane;
  if (message.GetMessageID() == kOVValueChangedMessage) {
    if (sender == overrideCores_ && overrideCores_) {
      const bool on = overrideCores_->GetValue() != 0;
      Preferences()->startup_overrideNumCoresDetection = on;
      // The number and its label can be used only while detection is overridden. The number itself
      // is kept when the box is turned off.
      SetEnabled(preferredCores_, on);
      SetEnabled(coresLabel_, on);
    } else if (sender == preferredCores_ && preferredCores_) {
      Preferences()->startup_preferredNumCores =
          static_cast<int32_t>(preferredCores_->GetTextAsLong());
    }
  }
  LV2PreferencesPanel::ReceiveAMessage(sender, message);
}

// Makes the two labels as wide as the wider one and lines up what follows them. With best widths
// of 80 and 120 and a gap of 10, both labels become 120 wide, and the pop-up and the file name
// start at 130.
void LV2StartupPrefsPanel::LayoutProjectLabels() {
  using namespace Orvane;
  if (!projectLabel_ || !fileLabel_) return;
  OVPoint first, second;
  // Without both sizes there is no common width, so the positions from the description stay.
  if (!projectLabel_->GetBestSize(first) || !fileLabel_->GetBestSize(second)) return;
  const int32_t width = std::max(first.x, second.x);
  const int32_t gap = OVMetrics::Instance()->GetMetric(-9963, 10);
  for (OVStaticText* label : {projectLabel_, fileLabel_}) {
    OVRect bounds = label->GetBounds();
    bounds.right = bounds.left + width;
    label->SetBounds(bounds);
    label->SetFontAlignment(kAlignRight);
  }
  if (projectChoice_) {
    OVRect bounds = projectChoice_->GetBounds();
    // The pop-up is moved, not resized: its width is taken before the left edge changes.
    const int32_t w = bounds.right - bounds.left;
    bounds.left = width + gap;
    bounds.right = bounds.left + w;
    projectChoice_->SetBounds(bounds);
  }
  if (fileName_) {
    OVRect bounds = fileName_->GetBounds();
    // Only the left edge moves, so the file name's room ends where it did before.
    bounds.left = width + gap;
    fileName_->SetBounds(bounds);
  }
}

// The choice is stored first, because UpdateProjectControls reads the preference and not the
// pop-up.
void LV2StartupPrefsPanel::HandleProjectChoice() {
  if (!projectChoice_) return;
  Preferences()->startup_useDefaultProject = projectChoice_->GetValue() == kUseDefaultProject;
  ShowCustomProjectName();
  UpdateProjectControls();
}

void LV2StartupPrefsPanel::ShowCustomProjectName() {
  if (!fileName_) return;
  // Stays when no project is set, when its file does not exist, or when it gives no display name.
  std::string name = "None selected";
  if (const Orvane::OVFile* project = Preferences()->GetCustomStartupProject()) {
    std::string display;
    if (project->DoYouExist() && project->GetDisplayName(display)) name = display;
  }
  fileName_->SetText(name);
}

// For the default project the four file controls are off. For a custom one the label, the name and
// Choose are on, while Reveal also needs a project to be set.
void LV2StartupPrefsPanel::UpdateProjectControls() {
  if (Preferences()->startup_useDefaultProject) {
    // The list's type is spelled out because it mixes static texts and buttons, from which no
    // common pointer type would be deduced.
    for (Orvane::OVControl* control : std::initializer_list<Orvane::OVControl*>{
             fileLabel_, fileName_, chooseButton_, revealButton_})
      SetEnabled(control, false);
    return;
  }
  for (Orvane::OVControl* control :
       std::initializer_list<Orvane::OVControl*>{fileLabel_, fileName_, chooseButton_})
    SetEnabled(control, true);
  SetEnabled(revealButton_, Preferences()->GetCustomStartupProject() != nullptr);
}

void LV2StartupPrefsPanel::ChooseCustomProject() {
  // The first filter takes the lvd and xml extensions. The second starts as a copy of it and is
  // then made generic, so the copy has to come before MakeGeneric.
  Orvane::OVFileFilterList filters(2);
  filters[0].SetDescription("Lumivale 4 project");
  filters[0].AddExtension("lvd");
  filters[0].AddExtension("xml");
  filters[1] = filters[0];
  filters[1].MakeGeneric(0);
  Orvane::OVFile file;
  // Starts at 0, so a dialog that never sets it counts as not accepted.
  int32_t accepted = 0;
  const bool chosen = Orvane::OVFileManager::Instance()->GetFileForOpening(
      "Choose a Project file to use for default settings", filters, nullptr, file, accepted,
      nullptr);
  // Only a chosen file replaces the project; a cancelled or failed dialog keeps the one set.
  if (chosen && accepted) Preferences()->SetCustomStartupProject(&file);
  // Runs after a cancelled dialog too. It then shows the same project again, or finds that its
  // file has gone in the meantime.
  ShowCustomProjectName();
  UpdateProjectControls();
}

// Does nothing when no project is set.
void LV2StartupPrefsPanel::RevealCustomProject() {
  if (const Orvane::OVFile* project = Preferences()->GetCustomStartupProject())
    Orvane::OVFileManager::Instance()->RevealFile(*project);
}

// Copies preferences into the controls. The checks for null let it run on a page that was not
// fully built.
void LV2StartupPrefsPanel::UpdateControls() {
  if (projectChoice_)
    projectChoice_->SetValue(
        Preferences()->startup_useDefaultProject ? kUseDefaultProject : kUseCustomProject, 1);
  if (overrideCores_) overrideCores_->SetValue(Preferences()->startup_overrideNumCoresDetection, 1);
  if (preferredCores_) preferredCores_->SetText(Preferences()->startup_preferredNumCores, 1);
}

void LV2StartupPrefsPanel::RestoreDefaults() {
  LV2PreferencesData& p = *Preferences();
  p.startup_useDefaultProject = true;
  // Null clears the project, so Reveal stays off if the user goes back to a custom project without
  // choosing a file.
  p.SetCustomStartupProject(nullptr);
  p.startup_overrideNumCoresDetection = false;
  // Asked for at this moment and not a constant, so the restored number depends on the machine.
  p.startup_preferredNumCores = LV2PreferencesData::DetectedNumCoresDefault();
  // Last, because it reads the values just set.
  UpdateControls();
}

// Hands over to the panel's shared help handling, which looks up what AddHelp registered in
// BuildControls.
void LV2StartupPrefsPanel::HandleMouseEnterExit(Orvane::OVMessenger* sender,
                                                Orvane::OVMessage& message) {
  AnswerMouseEnterExit(sender, message);
}
