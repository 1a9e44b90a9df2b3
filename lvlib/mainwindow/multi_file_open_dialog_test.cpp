// Tests of the multi-file open dialog over controls supplied by signature: set-up stopping at a
// missing control, picking and scanning files, removing rows, OK, Cancel and Select All; and the
// dialog made from its shipped description.
#include "lvlib/mainwindow/multi_file_open_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "lvlib/app/shipped_descriptions.h"
#include "lvlib/library/mf_search_element_pane.h"
#include "lvlib/library/multi_filter_search_pane.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/radio_button.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/files/file.h"
#include "orvane/graphics/rect.h"
#include "orvane/lists/1d_list.h"
#include "orvane/testing/recording_menu_imp.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/testing/scoped_test_environment.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

using Dialog = apMultiFileOpenDialog;

// Keeps the title it is given; a Linux window keeps none.
class TitledDialog : public Dialog {
 public:
  using Dialog::Dialog;
  // Replaces the base behaviour, so the title chosen in Setup can be read back as a plain string.
  void SetTitle(const std::string& text) override { title = text; }
  std::string title;
};

// Builds the dialog's controls by hand and lets the recording platform answer the file and folder
// choosers, so tests need neither a description nor a display. Tests set the platform's answers,
// call the dialog's methods and compare the rows or the returned files.
class MultiFileOpenDialog : public ::testing::Test {
 protected:
  ~MultiFileOpenDialog() override { delete dialog; }  // never closed, so still the test's

  // The dialog with every control but `missing` (0: none), set up.
  void Open(const std::string& title = "", uint32_t missing = 0) {
    std::vector<apFileFilterItem> filters(1);
    filters[0].SetDescription("Images");
    filters[0].AddExtension("tif");
    // The check reads the member `refused` when it is called, so a test can name the file to
    // refuse after Open.
    dialog = new TitledDialog(nullptr, nullptr, "MultiFileOpenDialog", "Window", title, filters,
                              [this](Orvane::OVFile* file) {
                                std::string name;
                                return file->GetFileName(name) && name != refused;
                              });
    Orvane::OVRect r;
    Orvane::OVRectSetWidthHeight(r, 10, 10, 200, 100);
    // Both radio buttons are given this one variable as their group.
    uint32_t group = 0;
    for (uint32_t n = 1; n <= 12; ++n) {
      // The label and separator are left out in every test that uses Open, which also shows that
      // Setup gets by without them.
      if (n == missing || n == Dialog::kScanLabel || n == Dialog::kScanSeparator) continue;
      Orvane::OVControl* c = nullptr;
      switch (n) {
        case Dialog::kRecursiveBox:
          c = new Orvane::OVCheckBox(r, "Subfolders", 0, *dialog, 1);
          break;
        case Dialog::kCheckOption:
        case Dialog::kFilterOption:
          // The value is 1 for the check option and 0 for the filter option, so scans go by the
          // check until a test changes it.
          c = new Orvane::OVRadioButton(r, "Option", n == Dialog::kCheckOption, group, *dialog, 1);
          break;
        case Dialog::kSearchPanePlaceholder:
          c = new Orvane::OVPane(r, *dialog, 0);
          break;
        case Dialog::kFileList:
          c = new Orvane::OV1DList(r, Orvane::kOVListColumnText, *dialog, 0, 1);
          break;
        default:
          c = new Orvane::OVPushButton(r, "Button", *dialog, 1);
          break;
      }
      // Setup finds controls by signature, so this has to be done before it is called.
      c->SetSignature(Orvane::OVCreateSignature(Dialog::kSignatureCode, n));
    }
    dialog->Setup();
  }
  // Returns the list's texts from top to bottom. Positions run from 1 to the number of rows and
  // are turned into row numbers before the text is asked for.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    Orvane::OV1DList* list = dialog->GetList();
    for (uint32_t i = 1; i <= list->GetNumRows(); ++i) {
      std::string text;
      list->GetRowText(list->GetRowAtIndex(i), text);
      rows.push_back(text);
    }
    return rows;
  }
  // Reads the names from the files themselves, so the dialog's stored files can be compared apart
  // from what its list shows.
  static std::vector<std::string> Names(const std::vector<Orvane::OVFile>& files) {
    std::vector<std::string> names;
    for (const Orvane::OVFile& f : files) {
      std::string name;
      f.GetFileName(name);
      names.push_back(name);
    }
    return names;
  }
  // Matches a whole log entry, not a part of one.
  bool Logged(const std::string& line) const {
    return std::find(platform.log.begin(), platform.log.end(), line) != platform.log.end();
  }
  // A file of the test's folder, made empty; the framework names only files that exist.
  std::string At(const std::string& name) {
    const std::string path = env.Root() + "/" + name;
    // Append mode creates the file if need be and leaves an existing one as it is, so the same
    // name can be asked for twice in a test. The temporary stream closes at the end of the
    // statement.
    std::ofstream(path, std::ios::app);
    return path;
  }

  // Declared before the platform and so destroyed after it. The dialog goes first of all, in the
  // fixture's destructor body, while both still exist.
  Orvane::testing::ScopedTestEnvironment env;

  Orvane::recording::RecordingPlatform platform;
  TitledDialog* dialog = nullptr;
  std::string refused;
};

TEST_F(MultiFileOpenDialog, AnEmptyTitleBecomesOpenMultipleFiles) {
  Open();
  EXPECT_EQ(dialog->title, "Open Multiple Files");
  // Open overwrites the pointer, so the first dialog has to be deleted here. Setting it to null
  // keeps the fixture's destructor from deleting it again should the second Open not get as far as
  // making a dialog.
  delete dialog;
  dialog = nullptr;
  Open("Open Multiple DEM Files");
  EXPECT_EQ(dialog->title, "Open Multiple DEM Files");
}

TEST_F(MultiFileOpenDialog, AMissingControlStopsTheSetUpSilently) {
  // The list is looked up after the placeholder, yet the placeholder survives: it is replaced only
  // when the whole lookup has succeeded.
  Open("", Dialog::kFileList);
  EXPECT_EQ(dialog->GetSearchPane(), nullptr);
  EXPECT_NE(dialog->GetControlByID(
                Orvane::OVCreateSignature(Dialog::kSignatureCode, Dialog::kSearchPanePlaceholder)),
            nullptr);
  dialog->ChooseFiles();  // nothing to list into, nothing breaks
  EXPECT_EQ(dialog->GetList(), nullptr);
}

TEST_F(MultiFileOpenDialog, PickedFilesAreListedTwiceWhenChosenTwiceAndOKReturnsThem) {
  Open();
  ASSERT_NE(dialog->GetSearchPane(), nullptr);
  // The single row is the one Setup adds to the new search pane.
  EXPECT_EQ(dialog->GetSearchPane()->GetRows().size(), 1u);
  EXPECT_EQ(dialog->GetControlByID(
                Orvane::OVCreateSignature(Dialog::kSignatureCode, Dialog::kSearchPanePlaceholder)),
            nullptr);
  platform.dialogFiles = {At("a.tif"), At("b.tif")};
  dialog->ChooseFiles();
  // Picks a file that is already listed, to show that duplicates are neither merged nor dropped.
  platform.dialogFiles = {At("a.tif")};
  dialog->ChooseFiles();
  // The entry holds the title, the description of the filter made in Open and a mark for the
  // check, so it shows that all three reach the open dialog.
  EXPECT_TRUE(Logged("OpenFilesDialog Choose Files to Load||Images;|check"));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a.tif", "b.tif", "a.tif"}));
  std::vector<Orvane::OVFile> result;
  dialog->Run(&result);  // no display: the modal loop returns at once
  // Run has returned, but the dialog still holds the pointer to the result, so calling the handler
  // directly fills it.
  dialog->OnOK();
  EXPECT_EQ(Names(result), (std::vector<std::string>{"a.tif", "b.tif", "a.tif"}));
}

TEST_F(MultiFileOpenDialog, RemovingTheSecondAndThirdOfFourKeepsTheFirstAndFourth) {
  Open();
  platform.dialogFiles = {At("1.tif"), At("2.tif"), At("3.tif"), At("4.tif")};
  dialog->ChooseFiles();
  Orvane::OV1DList* list = dialog->GetList();
  // Neighbouring rows are the telling case. If positions were taken once and not looked up again,
  // deleting position 2 and then position 3 would remove the second and fourth files and keep the
  // third.
  list->SetSelectedRows({list->GetRowAtIndex(2), list->GetRowAtIndex(3)});
  dialog->RemoveSelectedFiles();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1.tif", "4.tif"}));
  EXPECT_EQ(Names(dialog->GetChosenFiles()), (std::vector<std::string>{"1.tif", "4.tif"}));
}

TEST_F(MultiFileOpenDialog, ScannedFilesPassTheCheckOrTheSearchPane) {
  Open();
  // The same platform field answers both choosers; here its one entry is the folder to scan.
  platform.dialogFiles = {env.Root()};
  platform.scanFiles = {At("keep.tif"), At("drop.tif"), At("also.tif")};
  refused = "drop.tif";
  dialog->ScanFolder();  // the check option is selected
  // The refused file is gone and the others keep the order in which the scan delivered them.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"keep.tif", "also.tif"}));
  EXPECT_TRUE(Logged("ChooseFolder Choose a folder to scan"));
  // The number is the scan flag, 0 here because the subfolder box starts unticked.
  EXPECT_TRUE(Logged("Scan 0"));

  auto* check = dialog->GetControlByID(
      Orvane::OVCreateSignature(Dialog::kSignatureCode, Dialog::kCheckOption));
  auto* filter = dialog->GetControlByID(
      Orvane::OVCreateSignature(Dialog::kSignatureCode, Dialog::kFilterOption));
  // The check option has to be cleared as well, since AcceptScannedFile looks at it first and
  // would not get to the filter.
  check->SetValue(0, 0);
  filter->SetValue(1, 0);
  auto* basic = dynamic_cast<apMFSearchElementGUIBasic*>(
      dialog->GetSearchPane()->GetRows()[0]->GetControlSet().get());
  ASSERT_NE(basic, nullptr);
  // The capitals show that the match with also.tif ignores case.
  basic->GetSearchField()->SetText("ALSO", 1);
  dialog->GetControlByID(Orvane::OVCreateSignature(Dialog::kSignatureCode, Dialog::kRecursiveBox))
      ->SetValue(1, 0);
  dialog->ScanFolder();
  // Looks at the results of this scan alone. The rows also hold the two files of the first scan,
  // so also.tif is listed twice by now.
  EXPECT_EQ(Names(dialog->GetScanResults()), std::vector<std::string>{"also.tif"});
  EXPECT_TRUE(Logged("Scan 1"));

  // Neither option: every file passes.
  filter->SetValue(0, 0);
  dialog->ScanFolder();
  // All three pass, drop.tif among them, although the check would still refuse it: with its option
  // off it isn't asked.
  EXPECT_EQ(dialog->GetScanResults().size(), 3u);
}

TEST_F(MultiFileOpenDialog, CancelEmptiesTheResultAndOtherClosesLeaveIt) {
  Open();
  platform.dialogFiles = {At("a.tif")};
  dialog->ChooseFiles();
  // Two nameless files serve as earlier contents, so an untouched result can be told from an
  // emptied one.
  std::vector<Orvane::OVFile> result(2);
  dialog->Run(&result);
  EXPECT_EQ(result.size(), 2u);  // closed without OK or Cancel
  dialog->OnCancel();
  EXPECT_TRUE(result.empty());
}

TEST_F(MultiFileOpenDialog, WithoutAnyAnswerTheListStaysEmpty) {
  // No answer is set on the platform, so both choosers come back with nothing and no row is added.
  Open();
  dialog->ChooseFiles();
  dialog->ScanFolder();
  EXPECT_TRUE(Rows().empty());
}

TEST_F(MultiFileOpenDialog, SelectAllSelectsTheRowsOnlyWhileTheListHasTheFocus) {
  Open();
  platform.dialogFiles = {At("a.tif"), At("b.tif")};
  dialog->ChooseFiles();
  Orvane::OV1DList* list = dialog->GetList();
  dialog->HandleCommand(Orvane::OVCommand(Orvane::kOVSelectAllCommand));
  // Without the focus the command goes on to the base dialog, which leaves the list's selection
  // alone.
  EXPECT_TRUE(list->GetSelectedRows().empty());
  platform.focussedControl = list;
  dialog->HandleCommand(Orvane::OVCommand(Orvane::kOVSelectAllCommand));
  EXPECT_EQ(list->GetSelectedRows().size(), 2u);
  // The platform outlives the dialog, so it is not left pointing at a list that is about to be
  // deleted.
  platform.focussedControl = nullptr;
}

TEST_F(MultiFileOpenDialog, SelectAllIsOfferedOnlyWhileTheListHasTheFocus) {
  Open();
  Orvane::OVMenu menu;
  Orvane::OVMenuItem item;
  item.SetText("Select All");
  // EnableMenuItems finds the item by its command, so the command matters here and the text
  // doesn't.
  item.SetCommand(Orvane::OVCommand(Orvane::kOVSelectAllCommand));
  menu.AppendAMenuItem(item);
  auto* imp = dynamic_cast<Orvane::recording::MenuImp*>(menu.GetImplementation());
  ASSERT_NE(imp, nullptr);
  // The second false shows that the item isn't enabled again once the focus has left the list.
  for (bool focussed : {false, true, false}) {
    SCOPED_TRACE(focussed);
    platform.focussedControl = focussed ? dialog->GetList() : nullptr;
    // Emptied so that the count below covers this pass alone.
    imp->calls.clear();
    dialog->EnableMenuItems();
    EXPECT_EQ(std::count(imp->calls.begin(), imp->calls.end(), "Enable 1"), focussed ? 1 : 0);
  }
  platform.focussedControl = nullptr;
}

TEST_F(MultiFileOpenDialog, AKeyInTheListRemovesTheSelectedFilesAndIsHandled) {
  Open();
  platform.dialogFiles = {At("a.tif"), At("b.tif")};
  dialog->ChooseFiles();
  Orvane::OV1DList* list = dialog->GetList();
  list->SetSelectedRows({list->GetRowAtIndex(1)});
  // The release is sent first, while the row is selected, so the two rows that remain show that it
  // was ignored and not that nothing was selected.
  Orvane::OVKeyEvent release;
  release.kind = Orvane::OVKeyEvent::kKeyUp;
  list->SendAMessage(Orvane::kOVKeyEventMessage, &release);
  EXPECT_EQ(Rows().size(), 2u);
  EXPECT_EQ(release.handled, 0);
  Orvane::OVKeyEvent key;
  // A key event with its default kind is not a release, so it removes the selected row and is
  // marked as handled.
  list->SendAMessage(Orvane::kOVKeyEventMessage, &key);
  EXPECT_EQ(Rows(), std::vector<std::string>{"b.tif"});
  EXPECT_EQ(key.handled, 1);
}

}  // namespace

namespace {

TEST_F(MultiFileOpenDialog, ItsSizeDefaultButtonAndAFileWithoutAName) {
  Open();
  EXPECT_EQ(dialog->GetMinimumWidth(), 680);
  EXPECT_EQ(dialog->GetMinimumHeight(), 380);
  auto* ok = dynamic_cast<Orvane::OVPushButton*>(
      dialog->GetControlByID(Orvane::OVCreateSignature(Dialog::kSignatureCode, Dialog::kOkButton)));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->GetDefaultState(), 1);
  // A default-made file has no display name, which leads AddFiles to its substitute text.
  dialog->AddFiles({Orvane::OVFile()});
  EXPECT_EQ(Rows(), std::vector<std::string>{"Name not found"});
}

TEST_F(MultiFileOpenDialog, TheControlsFollowTheWindowsEdges) {
  Open();
  auto control = [this](uint32_t n) {
    return dialog->GetControlByID(Orvane::OVCreateSignature(Dialog::kSignatureCode, n));
  };
  struct Case {
    const char* name;
    Orvane::OVControl* control;
    // How far each edge moves when the window grows by 100 across and 50 down.
    int32_t top, left, bottom, right;
  };
  // Equal changes on opposite edges mean the control moves, and a change on one of them means it
  // stretches. The choose button is bound to nothing and stays where it is.
  const Case kCases[] = {
      {"search pane", dialog->GetSearchPane(), 0, 0, 50, 0},
      {"scan button", control(Dialog::kScanButton), 50, 0, 50, 0},
      {"list", dialog->GetList(), 0, 0, 50, 100},
      {"remove button", control(Dialog::kRemoveButton), 50, 100, 50, 100},
      {"OK button", control(Dialog::kOkButton), 50, 100, 50, 100},
      {"cancel button", control(Dialog::kCancelButton), 50, 100, 50, 100},
      {"choose button", control(Dialog::kChooseFilesButton), 0, 0, 0, 0},
  };
  std::vector<Orvane::OVRect> before;
  for (const Case& c : kCases) {
    ASSERT_NE(c.control, nullptr) << c.name;
    // Bounds are taken before the resize, in the order of the cases, so the loop below can pair
    // them by index.
    before.push_back(c.control->GetBounds());
  }
  dialog->Resizing(0, 0, 50, 100);  // top, left, bottom, right
  for (size_t i = 0; i < before.size(); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(c.name);
    const Orvane::OVRect after = c.control->GetBounds();
    // Compares the four differences as one vector, so a failure prints all edges of the control
    // together.
    EXPECT_EQ(
        std::vector<int32_t>({after.top - before[i].top, after.left - before[i].left,
                              after.bottom - before[i].bottom, after.right - before[i].right}),
        std::vector<int32_t>({c.top, c.left, c.bottom, c.right}));
  }
}

TEST_F(MultiFileOpenDialog, ChooseMultipleFilesMakesItsDialogFromTheShippedDescription) {
  // The files are created up front because the callback below only hands their paths to the
  // platform.
  const std::vector<std::string> picked = {At("a.tif"), At("b.tif")};
  std::vector<Orvane::OVFile> files(1);  // what the caller held before
  // Without the description the dialog cannot be made, and the files stay.
  EXPECT_FALSE(apChooseMultipleFiles(nullptr, nullptr, "", nullptr, files));
  EXPECT_EQ(files.size(), 1u);

  // From here until the end of the test the shipped descriptions can be found, so the same call
  // that failed above now succeeds.
  lvtest::ScopedShippedDescriptions shipped;
  // What the callback sees is stored here because the dialog is closed by the time
  // apChooseMultipleFiles returns.
  struct Seen {
    bool controls = false;
    bool defaultOk = false;
    uint32_t filterRows = 0;
  } seen;
  // The user picks two files with the dialog's button and presses OK.
  platform.onModalLoop = [&](Orvane::OVDialog* shown) {
    auto* d = dynamic_cast<Dialog*>(shown);
    // A failed ASSERT leaves only this callback, not the test; the expectations on `seen` then
    // fail as well.
    ASSERT_NE(d, nullptr);
    auto control = [d](uint32_t n) {
      return d->GetControlByID(Orvane::OVCreateSignature(Dialog::kSignatureCode, n));
    };
    // The missing placeholder counts too: Setup deletes it only after finding the controls in its
    // lookup, so its absence goes with a completed set-up.
    seen.controls = d->GetList() && d->GetSearchPane() &&
                    dynamic_cast<Orvane::OVCheckBox*>(control(Dialog::kRecursiveBox)) &&
                    dynamic_cast<Orvane::OVRadioButton*>(control(Dialog::kCheckOption)) &&
                    dynamic_cast<Orvane::OVRadioButton*>(control(Dialog::kFilterOption)) &&
                    !control(Dialog::kSearchPanePlaceholder);
    seen.defaultOk = d->GetOkButton() && d->GetOkButton()->GetDefaultState() == 1;
    seen.filterRows =
        static_cast<uint32_t>(d->GetSearchPane() ? d->GetSearchPane()->GetRows().size() : 0);
    platform.dialogFiles = picked;
    // Pressing the real buttons also tests the connections made in Setup, which calling the
    // handlers directly would bypass.
    if (auto* choose = dynamic_cast<Orvane::OVPushButton*>(control(Dialog::kChooseFilesButton)))
      choose->Action();
    if (d->GetOkButton()) d->GetOkButton()->Action();
  };
  ASSERT_TRUE(apChooseMultipleFiles(nullptr, nullptr, "Open Multiple DEM Files", nullptr, files));
  EXPECT_TRUE(seen.controls);
  EXPECT_TRUE(seen.defaultOk);
  EXPECT_EQ(seen.filterRows, 1u);
  // Two names, not three: OK replaces what the caller's vector held and doesn't append to it.
  EXPECT_EQ(Names(files), (std::vector<std::string>{"a.tif", "b.tif"}));
}

}  // namespace
