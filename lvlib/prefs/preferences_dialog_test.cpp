// Tests of the preferences dialog and its panels: the panel list, OK, Cancel and the defaults
// button over the working copy, the information area and help texts, and each panel's rules.
#include "lvlib/prefs/preferences_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/asset_window_test_world.h"
#include "lvlib/app/colour_button.h"
#include "lvlib/bindings/customise_input_bindings_window.h"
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
#include "lvlib/prefs/rendering_prefs_panel.h"
#include "lvlib/prefs/startup_prefs_panel.h"
#include "nxlib/foundation/path_manager.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/disclosure_triangle.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/primary_group.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/application.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/files/file_manager.h"
#include "orvane/files/preferences_manager.h"
#include "orvane/input/key_mapper.h"
#include "orvane/lists/1d_list.h"
#include "orvane/resources/metrics.h"
#include "orvane/resources/picture.h"
#include "orvane/testing/message_log.h"

namespace {

namespace fs = std::filesystem;

// Reads the font type that the recording platform noted for the control. If the implementation is
// of another kind the result is 99, a value no test here expects, so the comparison fails instead
// of following a null pointer.
uint32_t FontTypeOf(Orvane::OVControl* control) {
  auto* imp =
      dynamic_cast<Orvane::recording::RecordingPlatform::ControlImp*>(control->GetImplementation());
  return imp ? imp->fontType : 99;
}

// The preference store, the input bindings and the path manager are shared by the whole process,
// so whatever one test changes would reach the next. The fixture copies the first two before each
// test and puts them back afterwards. Paths are treated this way just in tests that call
// SavePaths.
class PreferencesDialogTest : public lvassettest::AssetWindowWorld {
 protected:
  // Both members are full copies, although Store() returns a reference, so a test may write to the
  // store and the binding manager freely before or after it opens the dialog.
  PreferencesDialogTest() : saved(Store()), savedBindings(Bindings()->GetBindingMap()) {}
  ~PreferencesDialogTest() override {
    // The windows are closed before the shared state is put back, so no open panel is left working
    // while the store and the bindings are replaced. A test may leave its last dialog open and
    // rely on this.
    if (auto* open = LV2Core::Instance()->GetToolWindow(LV2ToolWindow::kPreferences))
      open->HandleClose();
    // The Input page's Customise button opens the binding manager's window; on Linux a close
    // request does nothing, so it is closed here before this test's platform goes.
    if (auto* customise = Bindings()->GetCustomiseWindow()) customise->HandleClose();
    Store() = saved;
    // The Input page applies presets to the process's one binding manager.
    Bindings()->ClearBindings();
    // The map is emptied first and then filled entry by entry. Without the clearing, bindings that
    // a test's preset added and the saved map lacks would remain.
    for (const auto& [binding, action] : savedBindings) Bindings()->AddBinding(binding, action);
    // The flag is needed because RestorePaths starts by removing every path. Run without an
    // earlier SavePaths, it would find an empty list and leave the process with no registered
    // folders.
    if (pathsSaved) RestorePaths();
  }
  static LV2InputBindingManager* Bindings() { return LV2InputBindingManager::Instance(); }
  static LV2PreferencesData& Store() { return LV2PreferencesManager::Instance()->GetPreferences(); }
  // Opens the dialog through the core, as the program does, and fetches it from the tool windows.
  // Setup copies the store at that point, so values a test wants to see in the dialog have to be
  // in Store() before this call. While a dialog is open, another call gives the same one.
  LV2PreferencesDialog* Open() {
    LV2Core::Instance()->DoPreferences();
    return dynamic_cast<LV2PreferencesDialog*>(
        LV2Core::Instance()->GetToolWindow(LV2ToolWindow::kPreferences));
  }
  // Reads the texts from the list itself, not from the panels' GetTitle, so that the row order is
  // tested as well. Rows are counted from 1, and GetRowAtIndex turns a position into the row
  // number the list works with.
  static std::vector<std::string> Titles(LV2PreferencesDialog& d) {
    std::vector<std::string> titles;
    Orvane::OV1DHierarchicList& list = *d.GetPanelList();
    for (uint32_t i = 1; i <= list.GetNumRows(); ++i) {
      std::string text;
      list.GetRowText(list.GetRowAtIndex(i), text);
      titles.push_back(text);
    }
    return titles;
  }
  // The selection is set first and the message sent by hand afterwards, because HandleRowSelected
  // takes no row from the message and asks the list for its selected one. The index is a position
  // from 1, so 5 picks General.
  static void SelectRow(LV2PreferencesDialog& d, uint32_t index) {
    Orvane::OV1DHierarchicList& list = *d.GetPanelList();
    list.SetSelectedRow(list.GetRowAtIndex(index));
    list.SendAMessage(Orvane::kOVListRowsSelectedMessage, nullptr);
  }
  // Finds a panel by its type, so the tests don't depend on its place in the table. The result is
  // null when that panel could not be added to the dialog.
  template <class Panel>
  static Panel* PanelOf(LV2PreferencesDialog& d) {
    for (const auto& panel : d.Panels())
      if (auto* p = dynamic_cast<Panel*>(panel.get())) return p;
    return nullptr;
  }
  // Sends the message a click would end in, which runs the listener straight away. Press itself
  // does not look at whether the button is enabled or visible, so a test that cares about this
  // checks it separately.
  static void Press(Orvane::OVControl* button) {
    button->SendAMessage(Orvane::kOVActionMessage, nullptr);
  }
  // A null control gives the empty text, so comparing with a non-empty one fails the expectation
  // and the test goes on.
  static std::string TextOf(Orvane::OVControl* control) {
    std::string text;
    if (control) control->GetText(text);
    return text;
  }
  // The code tells the owners apart. The dialog and its panels number their controls
  // independently, so a number such as 5 means the placeholder just together with the dialog's own
  // code.
  static Orvane::OVControl* Control(LV2PreferencesDialog& d, uint32_t code, uint32_t number) {
    return d.GetControlByID(Orvane::OVCreateSignature(code, number));
  }

  // The path manager is one for the process: the registered folders go back as they were.
  void SavePaths() {
    // Has to run before the test registers its own key, or that key would be saved and restored as
    // if it had been there. Entries whose data can't be read are left out of the list.
    pathsSaved = true;
    nxPathManager* paths = nxPathManager::Instance();
    for (int i = 0; i < paths->GetNumPaths(); ++i) {
      nxString key, folder;
      if (paths->GetPathInfoAtIndex(i, key, folder)) savedPaths.emplace_back(key, folder);
    }
  }
  void RestorePaths() {
    nxPathManager* paths = nxPathManager::Instance();
    // Removing everything first also drops keys the test added. Registering the saved pairs alone
    // would leave those in place.
    paths->RemoveAllPaths();
    for (const auto& [key, folder] : savedPaths) paths->RegisterPath(key, folder);
  }

  LV2PreferencesData saved;
  LV2InputBindingManager::BindingMap savedBindings;
  std::vector<std::pair<nxString, nxString>> savedPaths;
  bool pathsSaved = false;
};

TEST_F(PreferencesDialogTest, TheDialogListsItsPanelsAndOpensOnTheStoredOne) {
  // Position 4 is File Saving. It is neither the first row nor the last, so the test can tell the
  // stored choice from the fallback to row one and from Rendering, which Setup shows first.
  Store().selectedPanelIndex = 4;
  LV2PreferencesDialog* d = Open();
  ASSERT_NE(d, nullptr);
  // Asking again while the dialog is open must not build a second one, since each dialog would
  // hold a working copy of its own.
  EXPECT_EQ(Open(), d);
  EXPECT_EQ(Titles(*d),
            (std::vector<std::string>{"Startup", "Animation", "Asset Search Folders", "File Saving",
                                      "General", "Input Settings", "Interface Colours", "Library",
                                      "Navigation", "Network View", "Rendering"}));
  // Rendering opens first; then the stored row's panel takes over.
  EXPECT_NE(dynamic_cast<LV2FileSavingPrefsPanel*>(d->CurrentPanel()), nullptr);
  EXPECT_TRUE(d->CurrentPanel()->GetPane()->AreYouLatentlyVisible());
  // The panes lie on top of each other in the placeholder's bounds, so each pane but the current
  // one has to be hidden. This also catches Rendering being left visible after the switch to the
  // stored panel.
  for (const auto& panel : d->Panels()) {
    if (panel.get() != d->CurrentPanel()) {
      EXPECT_FALSE(panel->GetPane()->AreYouLatentlyVisible());
    }
  }
  EXPECT_FALSE(Control(*d, LV2PreferencesDialog::kSignatureCode, 5)->AreYouLatentlyVisible());
  SelectRow(*d, 5);
  EXPECT_NE(dynamic_cast<LV2GeneralPrefsPanel*>(d->CurrentPanel()), nullptr);

  // The information area starts closed; the triangle opens it by metric 1045 (default 111).
  EXPECT_EQ(d->CollapsedHeight(), d->ExpandedHeight() - 111);
  // No test step has touched the triangle yet. The height is already the closed one because Setup
  // sets the triangle to 0 and HandleTriangle answers by shrinking the window.
  EXPECT_EQ(d->GetContentHeight(), d->CollapsedHeight());
  EXPECT_FALSE(d->GetInfoGroup()->AreYouLatentlyVisible());
  d->GetTriangle()->SetValue(1, 1);
  EXPECT_EQ(d->GetContentHeight(), d->ExpandedHeight());
  EXPECT_TRUE(d->GetInfoGroup()->AreYouLatentlyVisible());

  // Help texts: a panel's text shows; a message without one changes nothing.
  const std::string help = "Shows the tips.";
  // The address of the string travels as the message's data and HandleHelpText copies the text
  // into the information area. The null case below takes the same way, and the old text has to
  // survive it.
  d->CurrentPanel()->SendHelpText(&help);
  EXPECT_EQ(TextOf(d->GetInfoText()), help);
  d->CurrentPanel()->SendHelpText(nullptr);
  EXPECT_EQ(TextOf(d->GetInfoText()), help);
  // The pointer over a box sends its help (the key itself without a string table), leaving it
  // the empty text.
  auto* general = PanelOf<LV2GeneralPrefsPanel>(*d);
  general->GetBox(1)->SendAMessage(Orvane::kOVMouseEnteredMessage, nullptr);
  EXPECT_EQ(TextOf(d->GetInfoText()), "stringKeySaveNodeChooserWindows");
  general->GetBox(1)->SendAMessage(Orvane::kOVMouseExitedMessage, nullptr);
  EXPECT_EQ(TextOf(d->GetInfoText()), "");
}

TEST_F(PreferencesDialogTest, OkCommitsTheWorkingCopyAndCancelDropsIt) {
  Orvane::recording::MessageLog log;
  // The dialog sends its announcements to be rebroadcast, and the log hears them by listening to
  // the core. The log is not cleared in this test, so heard() answers for everything since the
  // start. That is why Cancel is tried before OK: the check that no preference change was
  // announced holds just until OK is pressed.
  log.ListenTo(LV2Core::Instance());
  auto heard = [&](uint32_t id) {
    return std::find(log.ids.begin(), log.ids.end(), id) != log.ids.end();
  };
  Store().general_showSpecialTooltips = true;
  LV2PreferencesDialog* d = Open();
  ASSERT_NE(d, nullptr);
  auto* general = PanelOf<LV2GeneralPrefsPanel>(*d);
  // The store was set to true above, so switching the box off makes the two copies differ. The
  // panel writes to the working copy at once, and the store must not follow.
  general->GetBox(0)->SetValue(0, 1);
  EXPECT_FALSE(d->WorkingCopy().general_showSpecialTooltips);
  EXPECT_TRUE(Store().general_showSpecialTooltips);  // nothing reaches the store before OK
  SelectRow(*d, 5);
  Press(Control(*d, LV2PreferencesDialog::kSignatureCode, LV2PreferencesDialog::kCancelButton));
  EXPECT_TRUE(Store().general_showSpecialTooltips);
  // Cancel also notes the selected row, but in the working copy, which is dropped. The store keeps
  // the index it had when the test began.
  EXPECT_EQ(Store().selectedPanelIndex, saved.selectedPanelIndex);
  EXPECT_TRUE(heard(kInputBindingsSchemeChangedMessage));
  EXPECT_FALSE(heard(kPreferencesChangedMessage));
  EXPECT_EQ(platform.CallsOf(d).back(), "RequestClose");
  // The recording platform just notes the close request, so the window is still there. Without
  // this call the next Open would return the old dialog with its edited copy, and the second half
  // would not start from the store.
  d->HandleClose();

  d = Open();
  ASSERT_NE(d, nullptr);
  // The new dialog copied the store afresh, so the flag is true again and the same edit is needed
  // once more before OK.
  PanelOf<LV2GeneralPrefsPanel>(*d)->GetBox(0)->SetValue(0, 1);
  SelectRow(*d, 5);
  Press(Control(*d, LV2PreferencesDialog::kSignatureCode, LV2PreferencesDialog::kOkButton));
  EXPECT_FALSE(Store().general_showSpecialTooltips);
  EXPECT_EQ(Store().selectedPanelIndex, 5u);
  EXPECT_TRUE(heard(kPreferencesChangedMessage));
  EXPECT_EQ(platform.CallsOf(d).back(), "RequestClose");
  d->HandleClose();
  // The next dialog opens where OK left it.
  d = Open();
  ASSERT_NE(d, nullptr);
  // OK stored position 5, and Setup turns it back into the row of General. This closes the circle
  // from selecting a row, through the store, to the next dialog's first panel.
  EXPECT_NE(dynamic_cast<LV2GeneralPrefsPanel*>(d->CurrentPanel()), nullptr);
}

// What the next run reads: the preference set as the store holds it.
LV2PreferencesData StoredPreferences() {
  // A manager of its own is used instead of Instance(), whose values in memory would match whether
  // or not they had been saved. Loading into a fresh one shows what was really written. Without a
  // preferences store, nothing is loaded and the new manager's own values are returned.
  LV2PreferencesManager reader;
  Orvane::OVApplication* application = Orvane::OVApplication::Instance();
  if (Orvane::OVPreferencesManager* store = Orvane::OVPreferencesManager::Instance())
    reader.LoadPreferences(*store, application ? application->GetApplicationName() : "");
  return reader.GetPreferences();
}

TEST_F(PreferencesDialogTest, OkSavesThePreferencesAndHandsTheDefaultPathsOnAndCancelDoesNeither) {
  SavePaths();
  const nxString key("preferencesTestPath");
  const nxString before(Path("before").c_str()), after(Path("after").c_str());
  nxPathManager::Instance()->RegisterPath(key, before);
  // The flag is read from what is saved, and the test later writes its opposite. The change is
  // therefore visible whichever value the store happens to hold.
  const bool stored = StoredPreferences().general_showSpecialTooltips;
  // Cancel comes first because it has to leave both the folder and the saved flag alone, which can
  // be checked just while they still have their first values. After OK they have changed.
  for (uint32_t button : {LV2PreferencesDialog::kCancelButton, LV2PreferencesDialog::kOkButton}) {
    const bool ok = button == LV2PreferencesDialog::kOkButton;
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    LV2PreferencesDialog* d = Open();
    ASSERT_NE(d, nullptr);
    // The edits go straight into the working copy, so the test covers the two buttons and not a
    // panel. On OK the path manager must give the new folder for the key, on Cancel the one
    // registered above.
    d->WorkingCopy().SetDefaultPathForKey(key, after);
    d->WorkingCopy().general_showSpecialTooltips = !stored;
    Press(Control(*d, LV2PreferencesDialog::kSignatureCode, button));
    d->HandleClose();
    EXPECT_EQ(std::string(nxPathManager::Instance()->FindPath(key).Str()),
              (ok ? after : before).Str());
    EXPECT_EQ(StoredPreferences().general_showSpecialTooltips, ok ? !stored : stored);
  }
  // The store holds what it held before.
  Store() = saved;
  // OK has written the test's flag, and assigning to Store() changes just the values in memory.
  // The fixture's destructor does no more than that either, so the old set has to be saved again
  // here.
  LV2PreferencesManager::Instance()->SavePreferences();
}

TEST_F(PreferencesDialogTest, TheDefaultsButtonResetsOnlyTheCurrentPanel) {
  // All three flags are set to the opposite of their defaults. Two belong to General, which index
  // 5 makes the current panel, and one belongs to Startup. The button has to turn the first two
  // round and leave the third as it is.
  Store().general_showSpecialTooltips = false;
  Store().general_saveNodeChooserWindows = false;
  Store().startup_overrideNumCoresDetection = true;
  Store().selectedPanelIndex = 5;
  LV2PreferencesDialog* d = Open();
  ASSERT_NE(d, nullptr);
  Press(Control(*d, LV2PreferencesDialog::kSignatureCode, LV2PreferencesDialog::kDefaultsButton));
  EXPECT_TRUE(d->WorkingCopy().general_showSpecialTooltips);
  EXPECT_TRUE(d->WorkingCopy().general_saveNodeChooserWindows);
  EXPECT_TRUE(d->WorkingCopy().startup_overrideNumCoresDetection);
  // The box must follow too. A reset that changed the data and not the control would leave the
  // dialog showing a value that is no longer there.
  EXPECT_EQ(PanelOf<LV2GeneralPrefsPanel>(*d)->GetBox(0)->GetValue(), 1);
}

TEST_F(PreferencesDialogTest, StartupEnablesTheFileControlsForACustomProject) {
  Store().selectedPanelIndex = 1;
  LV2PreferencesDialog* d = Open();
  ASSERT_NE(d, nullptr);
  auto* p = PanelOf<LV2StartupPrefsPanel>(*d);
  ASSERT_NE(p, nullptr);
  // Collects the states in a fixed order: label, file name, Choose, Reveal. The last one differs
  // from the rest because it also needs a project to reveal, so choosing a custom project without
  // a file gives true, true, true, false.
  auto enabled = [&] {
    return std::vector<bool>{p->GetFileLabel()->AreYouEnabled(), p->GetFileName()->AreYouEnabled(),
                             p->GetChooseButton()->AreYouEnabled(),
                             p->GetRevealButton()->AreYouEnabled()};
  };
  // Item 1 is the default project and item 2 the custom one. Starting with 1 makes the following
  // change to 2 a real one, whatever the store held.
  p->GetProjectChoice()->SetValue(1, 1);
  EXPECT_TRUE(d->WorkingCopy().startup_useDefaultProject);
  EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false}));
  p->GetProjectChoice()->SetValue(2, 1);
  EXPECT_FALSE(d->WorkingCopy().startup_useDefaultProject);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(TextOf(p->GetFileName()), "None selected");

  // A custom project that exists shows its name; a failed or cancelled choice keeps it, a
  // chosen file replaces it.
  Write("projects/Start.lvd");
  Orvane::OVFile file;
  Orvane::OVFileManager::Instance()->CreateFileFromPath(Path("projects/Start.lvd"), file, false);
  d->WorkingCopy().SetCustomStartupProject(&file);
  // The project was put into the working copy without going through a control, so the panel has
  // not heard of it. These two calls refresh the name and then the enabled states.
  p->ShowCustomProjectName();
  p->UpdateProjectControls();
  EXPECT_EQ(TextOf(p->GetFileName()), "Start.lvd");
  EXPECT_TRUE(p->GetRevealButton()->AreYouEnabled());
  // Emptied so that the dialog call is the first entry and can be read with front(), whatever is
  // logged after it.
  platform.log.clear();
  p->ChooseCustomProject();  // the dialog fails, as on Linux
  ASSERT_NE(d->WorkingCopy().GetCustomStartupProject(), nullptr);
  EXPECT_EQ(TextOf(p->GetFileName()), "Start.lvd");
  ASSERT_FALSE(platform.log.empty());
  EXPECT_EQ(platform.log.front(),
            "OpenDialog Choose a Project file to use for default settings||Lumivale 4 project;"
            "All Files;|");
  Write("projects/Other.lvd");
  platform.dialogFiles = {Path("projects/Other.lvd")};
  // A file is ready but the dialog reports that it was not accepted. This differs from the failure
  // above, where there was no file at all, and shows that the panel goes by the answer and not by
  // the presence of a file.
  platform.dialogAccepted = 0;
  p->ChooseCustomProject();  // cancelled
  EXPECT_EQ(TextOf(p->GetFileName()), "Start.lvd");
  platform.dialogAccepted = 1;
  p->ChooseCustomProject();
  ASSERT_NE(d->WorkingCopy().GetCustomStartupProject(), nullptr);
  EXPECT_EQ(TextOf(p->GetFileName()), "Other.lvd");
  EXPECT_TRUE(p->GetRevealButton()->AreYouEnabled());
  // Emptied again so that a later file dialog in this test would fail as before instead of handing
  // over this file.
  platform.dialogFiles.clear();

  // The core count: the box enables the field and its label; the defaults put back the count
  // detected at start-up.
  p->GetOverrideCores()->SetValue(1, 1);
  EXPECT_TRUE(p->GetPreferredCores()->AreYouEnabled());
  // The text is stored as a number as soon as it changes. The 6 also serves the end of the test,
  // where the defaults have to replace it.
  p->GetPreferredCores()->SetText("6", 1);
  EXPECT_EQ(d->WorkingCopy().startup_preferredNumCores, 6);
  p->GetOverrideCores()->SetValue(0, 1);
  EXPECT_FALSE(p->GetPreferredCores()->AreYouEnabled());
  EXPECT_FALSE(p->GetCoresLabel()->AreYouEnabled());
  p->RestoreDefaults();
  // The expected count is asked for and not written as a number, because it depends on the machine
  // the test runs on.
  EXPECT_EQ(d->WorkingCopy().startup_preferredNumCores,
            LV2PreferencesData::DetectedNumCoresDefault());
  EXPECT_EQ(TextOf(p->GetPreferredCores()),
            std::to_string(LV2PreferencesData::DetectedNumCoresDefault()));
}

TEST_F(PreferencesDialogTest, FileSavingKeepsTheRenderFormatAndTheDefaultPaths) {
  SavePaths();
  nxPathManager::Instance()->RegisterPath("preferencesTestPath", nxString(Path("renders").c_str()));
  Store().selectedPanelIndex = 4;
  // Value 9 belongs to the second item, whose ID is 1002. Value, position and ID are three
  // separate numbers, so taking one for another would select a different format.
  Store().fileSaving_renderSaveFormat = 9;
  LV2PreferencesDialog* d = Open();
  ASSERT_NE(d, nullptr);
  auto* p = PanelOf<LV2FileSavingPrefsPanel>(*d);
  ASSERT_NE(p, nullptr);
  Orvane::OVPopupList& format = *p->GetFormatPopup();
  EXPECT_EQ(format.GetNumberOfItems(), 11u);
  EXPECT_EQ(format.GetValueAsItemID(), 1002u);  // value 9: "OpenEXR 32 bit float (.exr)"
  // The stored formats run from 0 to 10, so these two lie just outside at either end. Neither
  // matches an item, and the pop-up has to keep what it showed, which is still the item for 9.
  for (int32_t outside : {11, -1}) {
    d->WorkingCopy().fileSaving_renderSaveFormat = outside;
    p->SelectRenderFormat();
    EXPECT_EQ(format.GetValueAsItemID(), 1002u);
  }
  p->RestoreDefaults();
  std::string text;
  // GetValue gives the position in the pop-up and GetItemText takes a position. The item ID used
  // in the checks above would not do here.
  format.GetItemText(static_cast<uint32_t>(format.GetValue()), text);
  EXPECT_EQ(text, "TIFF 8 bit (.tif)");
  EXPECT_EQ(d->WorkingCopy().fileSaving_renderSaveFormat, 2);

  // Choose the test's key.
  Orvane::OVPopupList& keys = *p->GetPathKeyPopup();
  uint32_t index = 0;
  // The path manager counts from 0 and the pop-up from 1, so the key at index 0 is item 1. The
  // position is searched for because other registered keys may stand before it, and 0 is left to
  // mean that the key was not found.
  for (int i = 0; i < nxPathManager::Instance()->GetNumPaths(); ++i)
    if (nxPathManager::Instance()->GetKeyForPathAtIndex(i) == nxString("preferencesTestPath"))
      index = static_cast<uint32_t>(i + 1);
  ASSERT_NE(index, 0u);
  keys.SetValue(static_cast<int>(index), 1);
  Orvane::OVEditText& field = *p->GetPathField();
  const nxString key("preferencesTestPath");

  // A folder that does not exist is stored and warned of; an existing one is not.
  field.SetText(Path("nowhere"), 1);
  EXPECT_EQ(d->WorkingCopy().GetDefaultPathForKey(key), nxString(Path("nowhere").c_str()));
  EXPECT_TRUE(p->GetWarningPicture()->AreYouLatentlyVisible());
  // The folder is created just now, after the warning for the missing one was checked. Setting the
  // field again makes the panel look at the disk once more and take the warning away.
  fs::create_directories(Path("renders"));
  field.SetText(Path("renders"), 1);
  EXPECT_FALSE(p->GetWarningPicture()->AreYouLatentlyVisible());
  EXPECT_EQ(FontTypeOf(&field), 1u);

  // The default location: the marker is stored and shown as "Default Path" in font type 2.
  field.SetText(Path("nowhere"), 1);
  Press(Control(*d, LV2FileSavingPrefsPanel::kSignatureCode,
                LV2FileSavingPrefsPanel::kDefaultButton));
  EXPECT_EQ(TextOf(&field), "Default Path");
  EXPECT_EQ(FontTypeOf(&field), 2u);
  EXPECT_FALSE(p->GetWarningPicture()->AreYouLatentlyVisible());
  // The working copy holds the marker and not the words in the field. Storing the words would make
  // them a folder name like any other.
  EXPECT_EQ(d->WorkingCopy().GetDefaultPathForKey(key), nxDefaultFilePath);

  // Typing over "Default Path" empties the field first; the two moving keys leave it.
  LV2FileSavingPrefsDefaultPathKeyFilter filter(p);
  // Two things are checked for each key: the filter lets it pass, and the field keeps its words.
  // The letter below passes as well, but empties the field first, so it won't be added to the end
  // of the words.
  for (int32_t moving : {0x10001, 0x10002}) {
    EXPECT_TRUE(filter.FilterKey("", Orvane::OVKeyCode(moving)));
    EXPECT_EQ(TextOf(&field), "Default Path");
  }
  EXPECT_TRUE(filter.FilterKey("a", Orvane::OVKeyCode('a')));
  EXPECT_EQ(TextOf(&field), "");

  // Revealing the default while its folder is missing names it in the message.
  nxPathManager::Instance()->SetDefaultPathForKey(key, nxString(Path("gone").c_str()));
  // Earlier steps emptied the field, so the default location is chosen again. The message then has
  // a default folder to name, and it is one that was not created.
  p->UseDefaultLocation();
  // Takes away whatever messages have gathered so far. The next call then returns just those
  // raised by the reveal.
  TakeMessageBoxes();
  p->RevealDefaultPathLocation();
  EXPECT_EQ(TakeMessageBoxes(),
            std::vector<std::string>{"MessageBox 0|Unable to reveal location|The specified "
                                     "location ( " +
                                     Path("gone") +
                                     " ) doesn't exist on disk and cannot be "
                                     "revealed.|OVDEFAULTTEXT|||1|2"});
  // SavePaths keeps keys and folders but no default paths, so the default that this test gave the
  // key is emptied by hand.
  nxPathManager::Instance()->SetDefaultPathForKey(key, nxString());
}

TEST_F(PreferencesDialogTest, FileSavingListsEveryFormatBothWaysAndAsksForFoldersByKey) {
  SavePaths();
  nxPathManager::Instance()->RegisterPath("preferencesTestPath", nxString(Path("renders").c_str()));
  Store().selectedPanelIndex = 4;
  LV2PreferencesDialog* d = Open();
  ASSERT_NE(d, nullptr);
  auto* p = PanelOf<LV2FileSavingPrefsPanel>(*d);
  ASSERT_NE(p, nullptr);
  Orvane::OVPopupList& format = *p->GetFormatPopup();
  struct Row {
    const char* text;
    uint32_t id;
    int32_t value;
  };
  // The rows stand in the pop-up's order, while IDs and values go their own way: the third item
  // has ID 1011 and value 10, the fourth ID 1003 and value 1. Neither can be worked out from the
  // position, so the table spells out all three.
  const Row kRows[] = {
      {"OpenEXR 16 bit half (.exr)", 1001, 0}, {"OpenEXR 32 bit float (.exr)", 1002, 9},
      {"Radiance HDR (.hdr)", 1011, 10},       {"SGI RGB (.sgi)", 1003, 1},
      {"TIFF 8 bit (.tif)", 1004, 2},          {"TIFF 8 bit-LZW (.tif)", 1005, 3},
      {"TIFF 8 bit-ZIP (.tif)", 1006, 4},      {"TIFF 16 bit (.tif)", 1007, 5},
      {"TIFF 16 bit-LZW (.tif)", 1008, 6},     {"TIFF 16 bit-ZIP (.tif)", 1009, 7},
      {"Windows Bitmap (.bmp)", 1010, 8},
  };
  ASSERT_EQ(format.GetNumberOfItems(), 11u);
  for (uint32_t i = 0; i < 11; ++i) {
    const Row& row = kRows[i];
    SCOPED_TRACE(row.text);
    std::string text;
    format.GetItemText(i + 1, text);
    EXPECT_EQ(text, row.text);
    EXPECT_EQ(format.GetItemID(i + 1), row.id);
    // The user's choice is stored ...
    d->WorkingCopy().fileSaving_renderSaveFormat = -5;
    format.SetValue(static_cast<int>(i + 1), 1);
    EXPECT_EQ(d->WorkingCopy().fileSaving_renderSaveFormat, row.value);
    // ... and a stored value selects its item.
    format.SetValue(0, 0);
    p->SelectRenderFormat();
    EXPECT_EQ(format.GetValueAsItemID(), row.id);
  }

  // The folder prompt names the chosen key; a chosen folder goes into the field and is stored.
  Orvane::OVPopupList& keys = *p->GetPathKeyPopup();
  uint32_t index = 0;
  for (int i = 0; i < nxPathManager::Instance()->GetNumPaths(); ++i)
    if (nxPathManager::Instance()->GetKeyForPathAtIndex(i) == nxString("preferencesTestPath"))
      index = static_cast<uint32_t>(i + 1);
  ASSERT_NE(index, 0u);
  // With no key chosen the prompt can't name one and falls back to its general wording. Since no
  // folder is offered to the dialog yet, the whole log is that single request.
  keys.SetValue(0, 1);
  platform.log.clear();
  Press(
      Control(*d, LV2FileSavingPrefsPanel::kSignatureCode, LV2FileSavingPrefsPanel::kChooseButton));
  EXPECT_EQ(platform.log, std::vector<std::string>{"ChooseFolder Choose a location for this "
                                                   "default path"});
  keys.SetValue(static_cast<int>(index), 1);
  fs::create_directories(Path("chosen"));
  platform.dialogFiles = {Path("chosen")};
  platform.log.clear();
  Press(
      Control(*d, LV2FileSavingPrefsPanel::kSignatureCode, LV2FileSavingPrefsPanel::kChooseButton));
  platform.dialogFiles.clear();
  ASSERT_FALSE(platform.log.empty());
  // Just the first entry is compared, because an accepted folder leads to further steps that may
  // be logged too. In the failed case above the log could be compared as a whole.
  EXPECT_EQ(platform.log.front(),
            "ChooseFolder Choose a location for the preferencesTestPath path");
  EXPECT_EQ(TextOf(p->GetPathField()), Path("chosen"));
  EXPECT_EQ(d->WorkingCopy().GetDefaultPathForKey("preferencesTestPath"),
            nxString(Path("chosen").c_str()));

  // A missing folder that is not the default is named by no path in the message.
  p->GetPathField()->SetText(Path("nowhere"), 1);
  TakeMessageBoxes();
  Press(
      Control(*d, LV2FileSavingPrefsPanel::kSignatureCode, LV2FileSavingPrefsPanel::kRevealButton));
  // The difference from the default case is in the text: here the user typed the folder and can
  // read it in the field, so the message gives no path.
  EXPECT_EQ(TakeMessageBoxes(),
            std::vector<std::string>{"MessageBox 0|Unable to reveal location|The specified "
                                     "location doesn't exist on disk and cannot be "
                                     "revealed.|OVDEFAULTTEXT|||1|2"});
}

TEST_F(PreferencesDialogTest, TheGeneralBoxesStandOneGapApartWithTheirWidthsAndKeys) {
  Orvane::OVMetrics* metrics = Orvane::OVMetrics::Instance();
  const int32_t gap = metrics->GetMetric(-9963, 10);
  metrics->AddMetric(Orvane::metric::OVMetricKey(-9963), 7);
  LV2PreferencesDialog* d = Open();
  // The gap is put back as soon as the dialog exists, before the first assertion. A failed ASSERT
  // leaves the test at once, and the metric of 7 would then stay for the tests after it. The boxes
  // have already been placed with it.
  metrics->AddMetric(Orvane::metric::OVMetricKey(-9963), gap);
  ASSERT_NE(d, nullptr);
  auto* general = PanelOf<LV2GeneralPrefsPanel>(*d);
  ASSERT_NE(general, nullptr);
  struct Case {
    const char* title;
    int32_t top, width;
    bool LV2PreferencesData::*key;
  };
  // Each box is 16 high and the gap is 7, so the tops are 0, 16 + 7 = 23 and 2 * 23 = 46. A gap
  // other than the usual one shows that the panel reads the metric and has no fixed distance.
  const Case kCases[] = {
      {"Show special tooltips", 0, 175, &LV2PreferencesData::general_showSpecialTooltips},
      {"Restore Node Palette windows at startup", 23, 300,
       &LV2PreferencesData::general_saveNodeChooserWindows},
      {"Show warnings in Errors and Warnings window by default", 46, 360,
       &LV2PreferencesData::general_showWarningsInEWWindow},
  };
  for (int i = 0; i < 3; ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(c.title);
    Orvane::OVCheckBox* box = general->GetBox(i);
    EXPECT_EQ(TextOf(box), c.title);
    const Orvane::OVRect r = box->GetBounds();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, c.top);
    EXPECT_EQ(r.right - r.left, c.width);
    EXPECT_EQ(r.bottom - r.top, 16);
    // Each box stores into its own key only.
    const LV2PreferencesData before = d->WorkingCopy();
    box->SetValue(box->GetValue() ? 0 : 1, 1);
    for (int j = 0; j < 3; ++j)
      EXPECT_EQ(d->WorkingCopy().*kCases[j].key == before.*kCases[j].key, j != i) << j;
  }
}

TEST_F(PreferencesDialogTest, RenderingMapsTheNotificationValuesAndKeepsTheHiddenOption) {
  LV2PreferencesDialog* d = Open();
  ASSERT_NE(d, nullptr);
  auto* p = PanelOf<LV2RenderingPrefsPanel>(*d);
  ASSERT_NE(p, nullptr);
  // The shipped pop-up offers all three kinds at the values the panel reads.
  Orvane::OVPopupList* popup = p->GetNotificationPopup();
  // The pop-up has fifty items although there are three choices, because the alert sits at item
  // 50. Stored values 0, 1 and 2 stand for items 1, 2 and 50, so the panel has to translate in
  // both directions.
  ASSERT_EQ(popup->GetNumberOfItems(), 50u);
  std::string text;
  popup->GetItemText(1, text);
  EXPECT_EQ(text, "Do nothing");
  popup->GetItemText(2, text);
  EXPECT_EQ(text, "Beep");
  popup->GetItemText(50, text);
  EXPECT_EQ(text, "Show an alert");
  d->WorkingCopy().rendering_completionNotification = 2;
  p->UpdateControls();
  EXPECT_EQ(p->GetNotificationPopup()->GetValue(), 50);
  p->GetNotificationPopup()->SetValue(2, 1);
  EXPECT_EQ(d->WorkingCopy().rendering_completionNotification, 1);
  // Item 7 is none of the three, so the panel stores nothing and the 1 from the step before
  // remains.
  p->GetNotificationPopup()->SetValue(7, 1);
  EXPECT_EQ(d->WorkingCopy().rendering_completionNotification, 1);
  p->GetNotificationPopup()->SetValue(50, 1);
  EXPECT_EQ(d->WorkingCopy().rendering_completionNotification, 2);
  // Never shown, yet stored and restored.
  Orvane::OVCheckBox* prompt = p->GetBox(LV2RenderingPrefsPanel::kPromptSaveBox);
  EXPECT_FALSE(prompt->AreYouLatentlyVisible());
  // The box works although it is hidden: a change is stored in the working copy, and the defaults
  // turn it on again. Removing it because nobody sees it would break this.
  prompt->SetValue(0, 1);
  EXPECT_FALSE(d->WorkingCopy().rendering_promptSaveRenderOnWindowCloseFlag);
  p->RestoreDefaults();
  EXPECT_TRUE(d->WorkingCopy().rendering_promptSaveRenderOnWindowCloseFlag);
  EXPECT_EQ(p->GetNotificationPopup()->GetValue(), 1);

  // Boxes 3 and 5 store their own keys; the defaults clear both.
  LV2PreferencesData& w = d->WorkingCopy();
  // The two boxes are switched one after the other, with both flags checked after the first. If
  // they shared a key, the second flag would already be true there.
  p->GetBox(LV2RenderingPrefsPanel::kScreenSaverBox)->SetValue(1, 1);
  EXPECT_TRUE(w.rendering_preventScreenSaveSleepFlag);
  EXPECT_FALSE(w.rendering_saveRenderOutputsFlag);
  p->GetBox(LV2RenderingPrefsPanel::kSaveOutputsBox)->SetValue(1, 1);
  EXPECT_TRUE(w.rendering_saveRenderOutputsFlag);
  // Set in the data and not through the pop-up, to give the defaults something to reset. They have
  // to bring the value back to 0, together with both flags and both boxes.
  w.rendering_completionNotification = 1;
  p->RestoreDefaults();
  EXPECT_FALSE(w.rendering_preventScreenSaveSleepFlag);
  EXPECT_FALSE(w.rendering_saveRenderOutputsFlag);
  EXPECT_EQ(w.rendering_completionNotification, 0);
  EXPECT_EQ(p->GetBox(LV2RenderingPrefsPanel::kScreenSaverBox)->GetValue(), 0);
  EXPECT_EQ(p->GetBox(LV2RenderingPrefsPanel::kSaveOutputsBox)->GetValue(), 0);
}

TEST_F(PreferencesDialogTest, InputAppliesThePresetAtOnceAndTellsTheHub) {
  Orvane::recording::MessageLog log;
  log.ListenTo(LV2Core::Instance());
  LV2PreferencesDialog* d = Open();
  ASSERT_NE(d, nullptr);
  auto* p = PanelOf<LV2InputPrefsPanel>(*d);
  ASSERT_NE(p, nullptr);
  struct Case {
    int32_t value;
    bool resetEnabled;
    std::vector<uint32_t> heard;
  };
  // Preset 5 is the custom one: it allows Reset and announces just the scheme. Preset 2 also
  // announces the changed preset, and before the scheme. The lists are compared whole, so an extra
  // message or another order fails. The 2 comes last to leave an ordinary preset for the next
  // step.
  const Case kCases[] = {
      {5, true, {kInputBindingsSchemeChangedMessage}},
      {2, false, {kInputBindingsPresetChangedMessage, kInputBindingsSchemeChangedMessage}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    log.ids.clear();
    p->GetPresetPopup()->SetValue(c.value, 1);
    EXPECT_EQ(d->WorkingCopy().input_mousePreset, c.value);
    EXPECT_EQ(p->GetResetButton()->AreYouEnabled(), c.resetEnabled);
    EXPECT_EQ(log.ids, c.heard);
  }
  // Customise switches to the custom bindings first.
  Press(Control(*d, LV2InputPrefsPanel::kSignatureCode, LV2InputPrefsPanel::kCustomiseButton));
  // Preset 2 was active when the button was pressed, so the 5 shows that the switch took place,
  // both in the pop-up and in the working copy.
  EXPECT_EQ(p->GetPresetPopup()->GetValue(), 5);
  EXPECT_EQ(d->WorkingCopy().input_mousePreset, 5);
  p->RestoreDefaults();
  EXPECT_EQ(d->WorkingCopy().input_mousePreset, 4);
  EXPECT_FALSE(p->GetResetButton()->AreYouEnabled());
}

TEST_F(PreferencesDialogTest, AStoredIndexWithoutARowOpensRowOneAndCancelPutsTheStoredPresetBack) {
  Store().selectedPanelIndex = 99;
  Store().input_mousePreset = 2;
  // Records the bindings of two presets to compare with later. Preset 2 is the stored one, and
  // preset 1 is applied last, so the dialog opens with bindings that differ from the stored
  // preset.
  Bindings()->ApplyMouseButtonPreset(2);
  const LV2InputBindingManager::BindingMap stored = Bindings()->GetBindingMap();
  Bindings()->ApplyMouseButtonPreset(1);
  const LV2InputBindingManager::BindingMap other = Bindings()->GetBindingMap();
  // If both presets gave the same bindings, the checks after the choice and after Cancel could not
  // tell them apart, so the test stops here.
  ASSERT_NE(stored, other);
  LV2PreferencesDialog* d = Open();
  ASSERT_NE(d, nullptr);
  // The list has eleven rows and none at 99. Setup therefore falls back to row one, and does not
  // stay on Rendering, which it had shown before looking at the index.
  EXPECT_NE(dynamic_cast<LV2StartupPrefsPanel*>(d->CurrentPanel()), nullptr);
  EXPECT_EQ(FontTypeOf(d->GetInfoText()), 3u);
  EXPECT_EQ(TextOf(d->GetTriangle()->GetLabel()), "Show more info");
  // The label names the next action and not the state, so it changes each time the triangle does.
  // It starts with the closed wording.
  d->GetTriangle()->SetValue(1, 1);
  EXPECT_EQ(TextOf(d->GetTriangle()->GetLabel()), "Hide more info");
  d->GetTriangle()->SetValue(0, 1);
  EXPECT_EQ(TextOf(d->GetTriangle()->GetLabel()), "Show more info");

  // The Input page applies its choice at once; Cancel applies the stored preset again.
  PanelOf<LV2InputPrefsPanel>(*d)->GetPresetPopup()->SetValue(1, 1);
  EXPECT_EQ(Bindings()->GetBindingMap(), other);
  Press(Control(*d, LV2PreferencesDialog::kSignatureCode, LV2PreferencesDialog::kCancelButton));
  // Neither the store nor its preset 2 was touched by the choice in the panel. Cancel applies that
  // preset to the binding manager, which brings back the first of the two maps.
  EXPECT_EQ(Bindings()->GetBindingMap(), stored);
  d->HandleClose();
}

TEST_F(PreferencesDialogTest, InputPresetsOutsideOneToFiveResetCustomiseAndTheDefaultPreset) {
  Orvane::recording::MessageLog log;
  log.ListenTo(LV2Core::Instance());
  Store().input_mousePreset = 3;
  LV2PreferencesDialog* d = Open();
  ASSERT_NE(d, nullptr);
  auto* p = PanelOf<LV2InputPrefsPanel>(*d);
  ASSERT_NE(p, nullptr);
  const LV2InputBindingManager::BindingMap before = Bindings()->GetBindingMap();
  // Valid presets are 1 to 5, so 0 and 6 are the nearest values outside. The stored 3 and the
  // bindings must both stay as they are, yet the two messages of an ordinary preset change are
  // still sent.
  for (int32_t outside : {0, 6}) {
    SCOPED_TRACE(outside);
    log.ids.clear();
    p->GetPresetPopup()->SetValue(outside, 1);
    EXPECT_EQ(d->WorkingCopy().input_mousePreset, 3);
    EXPECT_FALSE(p->GetResetButton()->AreYouEnabled());
    EXPECT_EQ(log.ids, (std::vector<uint32_t>{kInputBindingsPresetChangedMessage,
                                              kInputBindingsSchemeChangedMessage}));
    EXPECT_EQ(Bindings()->GetBindingMap(), before);
  }

  // Reset announces the changed bindings.
  log.ids.clear();
  Press(Control(*d, LV2InputPrefsPanel::kSignatureCode, LV2InputPrefsPanel::kResetButton));
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kInputBindingsChangedMessage});
  // Customise opens the bindings window.
  Press(Control(*d, LV2InputPrefsPanel::kSignatureCode, LV2InputPrefsPanel::kCustomiseButton));
  // This window belongs to the binding manager and not to the dialog, so closing the dialog would
  // not end it. The fixture's destructor closes it.
  EXPECT_NE(Bindings()->GetCustomiseWindow(), nullptr);

  // The defaults apply preset 4 to the bindings at once.
  Bindings()->ApplyMouseButtonPreset(4);
  const LV2InputBindingManager::BindingMap four = Bindings()->GetBindingMap();
  p->GetPresetPopup()->SetValue(1, 1);
  ASSERT_NE(Bindings()->GetBindingMap(), four);
  p->RestoreDefaults();
  EXPECT_EQ(Bindings()->GetBindingMap(), four);
}

TEST_F(PreferencesDialogTest, TheAnimationPageLaysItsTwoControlsOutFromTheMetrics) {
  Orvane::OVMetrics* metrics = Orvane::OVMetrics::Instance();
  const int32_t popupHeight = metrics->GetMetric(-9986, 10);
  const int32_t textHeight = metrics->GetMetric(-9990, 10);
  // Uneven heights are chosen so that centring the label gives a visible offset. As with the other
  // metrics, both are put back right after the dialog is built and before anything can end the
  // test.
  metrics->AddMetric(Orvane::metric::OVMetricKey(-9986), 20);
  metrics->AddMetric(Orvane::metric::OVMetricKey(-9990), 12);
  LV2PreferencesDialog* d = Open();
  metrics->AddMetric(Orvane::metric::OVMetricKey(-9986), popupHeight);
  metrics->AddMetric(Orvane::metric::OVMetricKey(-9990), textHeight);
  ASSERT_NE(d, nullptr);
  auto* animation = PanelOf<LV2AnimationPrefsPanel>(*d);
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(TextOf(animation->GetLabel()), "Animation buttons show params in :");
  const Orvane::OVRect label = animation->GetLabel()->GetBounds();
  const Orvane::OVRect popup = animation->GetPopup()->GetBounds();
  EXPECT_EQ(label.left, 0);
  EXPECT_EQ(label.top, 4);  // (20 - 12) / 2
  EXPECT_EQ(label.bottom - label.top, 12);
  EXPECT_EQ(popup.top, 0);
  EXPECT_EQ(popup.bottom - popup.top, 20);
  EXPECT_EQ(popup.right - popup.left, 180);
  EXPECT_EQ(popup.left, label.right + 8);  // beside the label
  std::vector<std::string> items;
  for (uint32_t value = 1; value <= 3; ++value) {
    std::string text;
    animation->GetPopup()->GetItemText(value, text);
    items.push_back(text);
  }
  EXPECT_EQ(items,
            (std::vector<std::string>{"Main window", "New animation window", "Last panel used"}));
}

TEST_F(PreferencesDialogTest, FolderPagesAddChangeAndShowFoldersThroughTheFolderDialog) {
  fs::create_directories(Path("first"));
  fs::create_directories(Path("second"));
  fs::create_directories(Path("library"));
  // Folders in the process's store would otherwise be copied into the dialog and spoil the counts
  // and indices below. This happens before Open, since the dialog copies the store there.
  Store().ClearFolderLists();
  LV2PreferencesDialog* d = Open();
  ASSERT_NE(d, nullptr);
  auto* p = PanelOf<LV2ContentPrefsPanel>(*d);
  ASSERT_NE(p, nullptr);
  Orvane::OV1DList& list = *p->GetFolderList();
  // Gives the full path of a working copy entry, counted from 0. If there is no such entry the
  // text stays empty and won't match a real path.
  const auto pathOf = [&](uint32_t index) {
    LV2PrefsFolderItem item;
    std::string path;
    if (d->WorkingCopy().GetContentFolder(index, item)) item.folder.GetFullPath(path);
    return path;
  };

  // A cancelled or failed dialog adds nothing.
  platform.dialogFiles = {Path("first")};
  // The folder is offered but not accepted. The dialog is still asked for, as the log shows, and
  // the list has to stay empty.
  platform.dialogAccepted = 0;
  platform.log.clear();
  Press(Control(*d, LV2ContentPrefsPanel::kSignatureCode, LV2ContentPrefsPanel::kAddButton));
  EXPECT_EQ(platform.log,
            std::vector<std::string>{"ChooseFolder Choose a new User Content folder"});
  EXPECT_EQ(d->WorkingCopy().GetNumContentFolders(), 0u);
  platform.dialogAccepted = 1;
  Press(Control(*d, LV2ContentPrefsPanel::kSignatureCode, LV2ContentPrefsPanel::kAddButton));
  ASSERT_EQ(d->WorkingCopy().GetNumContentFolders(), 1u);
  EXPECT_EQ(pathOf(0), Path("first"));
  LV2PrefsFolderItem added;
  ASSERT_TRUE(d->WorkingCopy().GetContentFolder(0, added));
  // Content and library folders share one item type and differ in this flag. The library page's
  // folder at the end of the test must have it set.
  EXPECT_FALSE(added.isLibraryFolder);
  ASSERT_EQ(list.GetNumRows(), 1u);

  // Change replaces the selected folder in place.
  list.SetSelectedRow(list.GetRowAtIndex(1));
  platform.dialogFiles = {Path("second")};
  Press(Control(*d, LV2ContentPrefsPanel::kSignatureCode, LV2ContentPrefsPanel::kChangeButton));
  // The count is still one and the path is the new one. Adding the second folder or removing the
  // first would each break one of these two checks.
  ASSERT_EQ(d->WorkingCopy().GetNumContentFolders(), 1u);
  EXPECT_EQ(pathOf(0), Path("second"));

  // A double-click shows the folder's full path.
  list.SetSelectedRow(list.GetRowAtIndex(1));
  TakeMessageBoxes();
  list.SendAMessage(Orvane::kOVListItemDoubleClickedMessage, nullptr);
  EXPECT_EQ(TakeMessageBoxes(),
            std::vector<std::string>{"MessageBox 0|User Content Path Display|The full path to "
                                     "this User Content folder is :\r\r" +
                                     Path("second") +
                                     "\r\rYou can use the Reveal Folder button to the left of the "
                                     "list to show the folder in WHATEVER LINUX USES."
                                     "|OVDEFAULTTEXT|||1|2"});

  // The library page's hidden folder part: the chosen folder becomes the only library folder.
  auto* library = PanelOf<LV2LibraryPrefsPanel>(*d);
  ASSERT_NE(library, nullptr);
  platform.dialogFiles = {Path("library")};
  platform.log.clear();
  // The controls for this are hidden, so there is no button to press, and the panel's method is
  // called directly. It has to replace the library folder, so one entry is expected.
  library->ChangeLibraryFolder();
  platform.dialogFiles.clear();
  EXPECT_EQ(platform.log, std::vector<std::string>{"ChooseFolder Choose a new Library folder"});
  ASSERT_EQ(d->WorkingCopy().GetNumLibraryFolders(), 1u);
  LV2PrefsFolderItem item;
  ASSERT_TRUE(d->WorkingCopy().GetLibraryFolder(0, item));
  EXPECT_TRUE(item.isLibraryFolder);
  EXPECT_EQ(TextOf(library->GetFolderName()), "library");
}

TEST_F(PreferencesDialogTest, TheFolderListKeepsEachRowsEntryAndDeleteOrBackspaceRemovesIt) {
  Orvane::OVFileManager* files = Orvane::OVFileManager::Instance();
  Orvane::OVFile first, third;
  fs::create_directories(Path("first"));
  fs::create_directories(Path("third"));
  files->CreateFolderFromPath(Path("first"), first, false);
  files->CreateFolderFromPath(Path("third"), third, false);
  Store().ClearFolderLists();
  Store().AddContentFolder(first);
  // This entry is what makes rows and entries differ. It stays in the data at index 1 without
  // getting a row.
  Store().AddContentFolder(Orvane::OVFile());  // no display name: no row
  Store().AddContentFolder(third);
  Store().SetLibraryFolder(first);
  LV2PreferencesDialog* d = Open();
  ASSERT_NE(d, nullptr);
  auto* p = PanelOf<LV2ContentPrefsPanel>(*d);
  ASSERT_NE(p, nullptr);
  Orvane::OV1DList& list = *p->GetFolderList();
  ASSERT_EQ(list.GetNumRows(), 2u);
  std::vector<uint32_t> entries;
  for (uint32_t i = 1; i <= 2; ++i) {
    list.SetSelectedRow(list.GetRowAtIndex(i));
    uint32_t entry = 99;
    ASSERT_TRUE(p->SelectedEntry(entry));
    entries.push_back(entry);
  }
  // The rows are 1 and 2 but the entries are 0 and 2. Taking the row position minus one would give
  // 1 for the second row and work on the nameless entry, so each row keeps the index of its entry.
  EXPECT_EQ(entries, (std::vector<uint32_t>{0, 2}));

  // Row 0 means that nothing is selected. The message is sent by hand in both cases, since the
  // panel sets its buttons when it hears of a selection.
  list.SetSelectedRow(0);
  list.SendAMessage(Orvane::kOVListRowsSelectedMessage, nullptr);
  EXPECT_FALSE(p->GetChangeButton()->AreYouEnabled());
  EXPECT_FALSE(p->GetRevealButton()->AreYouEnabled());
  list.SetSelectedRow(list.GetRowAtIndex(2));
  list.SendAMessage(Orvane::kOVListRowsSelectedMessage, nullptr);
  EXPECT_TRUE(p->GetChangeButton()->AreYouEnabled());
  EXPECT_TRUE(p->GetRevealButton()->AreYouEnabled());

  // Key-downs as the list gets them: letters (typed to find a folder), space, the left and
  // right arrows and Tab go on past the list and remove nothing.
  const auto press = [&list](uint32_t code) {
    Orvane::OVKeyEvent key;
    key.kind = 1;
    key.keyCode = code;
    return list.HandleKeyEvent(key);
  };
  // The row is selected again for each key, so there is always something that could be removed. A
  // false result means that the list did not take the key, and both counts must be unchanged.
  for (uint32_t code : {uint32_t('x'), 0x1001Au, 0x10059u, 0x10001u, 0x10002u, 0x10003u}) {
    SCOPED_TRACE(code);
    list.SetSelectedRow(list.GetRowAtIndex(2));
    EXPECT_FALSE(press(code));
    EXPECT_EQ(d->WorkingCopy().GetNumContentFolders(), 3u);
    EXPECT_EQ(list.GetNumRows(), 2u);
  }
  // Delete removes the selected folder, and Backspace too; both are taken.
  list.SetSelectedRow(list.GetRowAtIndex(2));
  // Row 2 stands for entry 2, so the third folder goes and the nameless entry stays. The data
  // falls from 3 to 2 and the rows from 2 to 1. Backspace then removes entry 0, which leaves one
  // entry and no row.
  EXPECT_TRUE(press(0x10008));
  EXPECT_EQ(d->WorkingCopy().GetNumContentFolders(), 2u);
  EXPECT_EQ(list.GetNumRows(), 1u);
  list.SetSelectedRow(list.GetRowAtIndex(1));
  EXPECT_TRUE(press(0x10007));
  EXPECT_EQ(d->WorkingCopy().GetNumContentFolders(), 1u);
  EXPECT_EQ(list.GetNumRows(), 0u);
  // With nothing selected Delete removes nothing and is still taken.
  EXPECT_TRUE(press(0x10008));
  EXPECT_EQ(d->WorkingCopy().GetNumContentFolders(), 1u);
  EXPECT_EQ(Store().GetNumContentFolders(), 3u);  // nothing is committed before OK

  // Either page's defaults empty both lists; the library's hidden name says so.
  auto* library = PanelOf<LV2LibraryPrefsPanel>(*d);
  ASSERT_NE(library, nullptr);
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(library->GetFolderControl(i)->AreYouLatentlyVisible());
  p->RestoreDefaults();
  EXPECT_EQ(d->WorkingCopy().GetNumContentFolders(), 0u);
  EXPECT_EQ(d->WorkingCopy().GetNumLibraryFolders(), 0u);
  // The defaults were run on the other page, so the library page is told to read the working copy
  // again before its folder name is checked.
  library->UpdateControls();
  EXPECT_EQ(TextOf(library->GetFolderName()), "Default library location");
}

TEST_F(PreferencesDialogTest, TheConnectionColourFollowsTheBackgroundsLightness) {
  LV2PreferencesDialog* d = Open();
  ASSERT_NE(d, nullptr);
  auto* p = PanelOf<LV2NetworkViewPrefsPanel>(*d);
  ASSERT_NE(p, nullptr);
  LV2PreferencesData& w = d->WorkingCopy();
  // With the flag on, the connection colour is worked out from the background and can't be chosen
  // by hand, so its button and label are disabled.
  p->GetBox(LV2NetworkViewPrefsPanel::kDeriveBox)->SetValue(1, 1);
  EXPECT_FALSE(p->GetConnectionButton()->AreYouEnabled());
  EXPECT_FALSE(p->GetConnectionLabel()->AreYouEnabled());
  struct Case {
    Orvane::OVColour background;
    uint8_t grey;
  };
  // The background decides between two greys: white gives the dark 64, black the light 192. Pure
  // red counts as dark and gives 192 as well, although one of its channels is at its highest.
  const Case kCases[] = {
      {{255, 255, 255, 255}, 64}, {{0, 0, 0, 255}, 192}, {{255, 0, 0, 255}, 192}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(int(c.grey));
    p->GetBackgroundButton()->SetColour(c.background, 1);
    EXPECT_EQ(w.networkViewConnectionColour.red, c.grey);
    EXPECT_EQ(w.networkViewConnectionColour.alpha, 255);
    EXPECT_EQ(p->GetConnectionButton()->GetColour().green, c.grey);
  }
  // The disabled button says why.
  p->GetConnectionButton()->SendAMessage(Orvane::kOVMouseEnteredMessage, nullptr);
  EXPECT_EQ(TextOf(d->GetInfoText()), "stringKeyConnectionColourBtnDisabled");
  p->GetBox(LV2NetworkViewPrefsPanel::kDeriveBox)->SetValue(0, 1);
  EXPECT_TRUE(p->GetConnectionButton()->AreYouEnabled());
  p->GetConnectionButton()->SendAMessage(Orvane::kOVMouseEnteredMessage, nullptr);
  EXPECT_EQ(TextOf(d->GetInfoText()), "stringKeyConnectionColourBtn");
  p->RestoreDefaults();
  // A background of 102 is on the dark side, so the light grey is expected. The defaults also turn
  // the flag on again after it was switched off above.
  EXPECT_EQ(w.networkViewBackgroundColour.red, 102);
  EXPECT_TRUE(w.networkViewConnectionColourFlag);
  EXPECT_EQ(w.networkViewConnectionColour.red, 192);  // derived again from the background
}

TEST_F(PreferencesDialogTest, TurningTheDeriveFlagOnKeepsTheStoredConnectionColour) {
  Store().networkViewConnectionColourFlag = false;
  Store().networkViewBackgroundColour = Orvane::OVColour{255, 255, 255, 255};
  // Three different channels are used so that this can't be mistaken for a derived grey. The white
  // background would give 64, so a derivation at the moment the flag is turned on would be
  // noticed.
  Store().networkViewConnectionColour = Orvane::OVColour{10, 20, 30, 255};
  LV2PreferencesDialog* d = Open();
  ASSERT_NE(d, nullptr);
  auto* p = PanelOf<LV2NetworkViewPrefsPanel>(*d);
  ASSERT_NE(p, nullptr);
  p->GetBox(LV2NetworkViewPrefsPanel::kDeriveBox)->SetValue(1, 1);
  const LV2PreferencesData& w = d->WorkingCopy();
  EXPECT_TRUE(w.networkViewConnectionColourFlag);
  EXPECT_FALSE(p->GetConnectionButton()->AreYouEnabled());
  // Derived only when the background is edited or the controls are updated.
  const Orvane::OVColour shown = p->GetConnectionButton()->GetColour();
  for (const Orvane::OVColour& c : {w.networkViewConnectionColour, shown}) {
    EXPECT_EQ(c.red, 10);
    EXPECT_EQ(c.green, 20);
    EXPECT_EQ(c.blue, 30);
  }
}

TEST_F(PreferencesDialogTest, NetworkViewAndNavigationBoxesStoreTheirOwnKeysAndTheirDefaults) {
  LV2PreferencesDialog* d = Open();
  ASSERT_NE(d, nullptr);
  auto* view = PanelOf<LV2NetworkViewPrefsPanel>(*d);
  auto* nav = PanelOf<LV2NavPanelPrefsPanel>(*d);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(nav, nullptr);
  using D = LV2PreferencesData;
  struct Case {
    Orvane::OVControl* box;
    bool D::*key;
  };
  // Covers two panels in one table, so that a box writing to a key of the other panel is found
  // too. The numbers are those of the controls, and the gaps between them are intended.
  const Case kCases[] = {
      {view->GetBox(9), &D::networkViewTextAAFlag},
      {view->GetBox(1), &D::networkViewAAFlag},
      {view->GetBox(6), &D::networkViewClipNodeTextFlag},
      {view->GetBox(10), &D::networkViewCentreOnNodesFlag},
      {nav->GetControl(1), &D::navPanel_showInPreviews},
      {nav->GetControl(7), &D::navPanel_showCompassInMainView},
      {nav->GetControl(8), &D::navPanel_showCompassInShaderView},
  };
  for (size_t i = 0; i < sizeof kCases / sizeof kCases[0]; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(kCases[i].box, nullptr);
    const D before = d->WorkingCopy();
    // The box is set to the opposite of the stored flag, whatever that is. After it, the flag in
    // the box's own row must differ from the copy taken before and each other flag must be equal.
    kCases[i].box->SetValue(before.*kCases[i].key ? 0 : 1, 1);
    for (size_t j = 0; j < sizeof kCases / sizeof kCases[0]; ++j)
      EXPECT_EQ(d->WorkingCopy().*kCases[j].key == before.*kCases[j].key, j != i) << j;
  }
  nav->GetControl(LV2NavPanelPrefsPanel::kCompassStylePopup)->SetValue(2, 1);
  EXPECT_EQ(d->WorkingCopy().navPanel_defaultCompassStyle, 2);

  // Every flag off and every value away from its default; the defaults put each back.
  D& w = d->WorkingCopy();
  // Some flags are on by default and others off, so each is set to its opposite here. A flag that
  // already had its default would pass even if RestoreDefaults forgot it.
  w.networkViewTextAAFlag = w.networkViewAAFlag = w.networkViewClipNodeTextFlag =
      w.networkViewCentreOnNodesFlag = false;
  w.navPanel_showInPreviews = w.navPanel_showCompassInMainView = false;
  w.navPanel_showCompassInShaderView = w.navPanel_useCustomStepSize = true;
  w.navPanel_customMovementStep = 3;
  w.navPanel_customAngle = 4;
  w.navPanel_defaultCompassStyle = 2;
  view->RestoreDefaults();
  EXPECT_TRUE(w.networkViewTextAAFlag);
  EXPECT_TRUE(w.networkViewAAFlag);
  EXPECT_TRUE(w.networkViewClipNodeTextFlag);
  EXPECT_TRUE(w.networkViewCentreOnNodesFlag);
  EXPECT_EQ(view->GetBox(9)->GetValue(), 1);
  nav->RestoreDefaults();
  EXPECT_TRUE(w.navPanel_showInPreviews);
  EXPECT_FALSE(w.navPanel_useCustomStepSize);
  EXPECT_FLOAT_EQ(w.navPanel_customMovementStep, 0.01f);
  EXPECT_FLOAT_EQ(w.navPanel_customAngle, 0.05f);
  EXPECT_TRUE(w.navPanel_showCompassInMainView);
  EXPECT_FALSE(w.navPanel_showCompassInShaderView);
  EXPECT_EQ(w.navPanel_defaultCompassStyle, 1);
  // The number is shown with three decimals, so 0.01 appears as 0.010. The controls are checked
  // besides the data to show that the defaults refresh them too.
  EXPECT_EQ(TextOf(nav->GetControl(LV2NavPanelPrefsPanel::kMovementField)), "0.010");
  EXPECT_EQ(nav->GetControl(LV2NavPanelPrefsPanel::kCompassStylePopup)->GetValue(), 1);
  EXPECT_EQ(nav->GetControl(LV2NavPanelPrefsPanel::kShaderCompassBox)->GetValue(), 0);
}

TEST_F(PreferencesDialogTest, NavigationColourAndAnimationPagesAfterTheirDefaults) {
  // Put into the store before opening, so that the first look at the controls is the state the
  // panel sets up itself. Controls 3 to 6 depend on this flag and follow the box afterwards.
  Store().navPanel_useCustomStepSize = false;
  LV2PreferencesDialog* d = Open();
  ASSERT_NE(d, nullptr);
  auto* nav = PanelOf<LV2NavPanelPrefsPanel>(*d);
  ASSERT_NE(nav, nullptr);
  for (uint32_t n : {3u, 4u, 5u, 6u}) EXPECT_FALSE(nav->GetControl(n)->AreYouEnabled()) << n;
  nav->GetControl(LV2NavPanelPrefsPanel::kStepSizeBox)->SetValue(1, 1);
  for (uint32_t n : {3u, 4u, 5u, 6u}) EXPECT_TRUE(nav->GetControl(n)->AreYouEnabled()) << n;
  static_cast<Orvane::OVEditText*>(nav->GetControl(LV2NavPanelPrefsPanel::kMovementField))
      ->SetText("2.5", 1);
  EXPECT_FLOAT_EQ(d->WorkingCopy().navPanel_customMovementStep, 2.5f);
  nav->RestoreDefaults();
  EXPECT_EQ(TextOf(nav->GetControl(LV2NavPanelPrefsPanel::kAngleField)), "0.050");
  // The field is disabled once more because the default of the custom step flag is off, and the
  // defaults update the enabled states along with the values.
  EXPECT_FALSE(nav->GetControl(LV2NavPanelPrefsPanel::kMovementField)->AreYouEnabled());

  auto* colours = PanelOf<LV2ColourPrefsPanel>(*d);
  ASSERT_NE(colours, nullptr);
  LV2PrefsColourItem first;
  ASSERT_TRUE(d->WorkingCopy().GetInterfaceColourEntry(0, first));
  // The button edits the colour chosen in the pop-up, which is the first one here. Pop-up item 1
  // is entry 0 of the data, so the change has to appear in the entry read next.
  colours->GetColourButton()->SetColour(Orvane::OVColour{1, 2, 3, 255}, 1);
  ASSERT_TRUE(d->WorkingCopy().GetInterfaceColourEntry(0, first));
  EXPECT_EQ(first.colour.blue, 3);
  colours->RestoreDefaults();
  EXPECT_EQ(colours->GetColourPopup()->GetValue(), 1);
  // first was read again after the edit, so its current colour is the changed one. The comparison
  // uses the default kept beside it, which the edit left alone.
  EXPECT_EQ(colours->GetColourButton()->GetColour().blue, first.defaultColour.blue);
  EXPECT_EQ(TextOf(colours->GetInfoText()), first.name + "Info");

  auto* animation = PanelOf<LV2AnimationPrefsPanel>(*d);
  ASSERT_NE(animation, nullptr);
  // Item 3 is away from the default, which is the second item, so the defaults have something to
  // change back.
  animation->GetPopup()->SetValue(3, 1);
  EXPECT_EQ(d->WorkingCopy().animation_animButtonShowsParamIn, 3);
  animation->RestoreDefaults();
  std::string text;
  animation->GetPopup()->GetItemText(static_cast<uint32_t>(animation->GetPopup()->GetValue()),
                                     text);
  EXPECT_EQ(text, "New animation window");
}

}  // namespace
