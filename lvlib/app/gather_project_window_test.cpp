// Tests of the gather project window: its status rows, default names, list colours and details,
// and every stop of the gathering sequence with its message.
#include "lvlib/app/gather_project_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lvlib/app/asset_window_test_world.h"
#include "lvlib/app/project_asset_window.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/disclosure_triangle.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/primary_group.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/lists/list.h"
#include "orvane/resources/metrics.h"

namespace {

namespace fs = std::filesystem;
using Status = apGatherProjectWindow::Status;

// Shared ground for the tests: BuildFixture sets up and saves a project, Open brings up the
// window, Answer scripts the message boxes, and Gather runs the sequence, whose outcome is read
// from the platform's record of calls and from the scratch folder.
class GatherProjectWindowTest : public lvassettest::AssetWindowWorld {
 protected:
  // Opens through the core rather than constructing the window, so it is registered as a tool
  // window and TearDown can find it. The cast gives null when no such window came up, so callers
  // assert on the result first.
  apGatherProjectWindow* Open() {
    LV2Core::Instance()->OpenGatherProjectWindow();
    return dynamic_cast<apGatherProjectWindow*>(
        LV2Core::Instance()->GetToolWindow(LV2ToolWindow::kGatherProject));
  }
  // Runs even after a failed ASSERT has ended a test early, so a window left open does not reach
  // the next test.
  void TearDown() override {
    if (auto* open = LV2Core::Instance()->GetToolWindow(LV2ToolWindow::kGatherProject))
      open->HandleClose();  // deletes it
  }
  // Rock reads rock.tif; with a sequence, Seq reads frames; with a missing file, Gone reads one
  // that is not there. The project is saved as src/scene.lvd.
  void BuildFixture(bool sequence = false, bool missing = false) {
    Write("src/rock.tif", "rock");
    SetFile(AddNode("Rock"), "data", Path("src/rock.tif"));
    // No frame is written to disk. The numbered pattern alone has to make this a sequence, and the
    // tests expect it not to count as a missing file.
    if (sequence) SetFile(AddNode("Seq"), "data", Path("src/frame.%04d.exr"));
    if (missing) SetFile(AddNode("Gone"), "data", Path("src/gone.tif"));
    ASSERT_EQ(project->SaveFile(nxString(Path("src/scene.lvd").c_str())), 1);
    // Adding nodes and setting files are edits, so the flag is cleared after the save. Otherwise
    // Gather could stop at the unsaved changes question before the step a test is about.
    project->SetIsModified(0);
    Collected();
  }
  // Takes the first child until none is left, as the rest move up after each removal. Tests that
  // loop over cases need it because BuildFixture only adds nodes.
  void ClearProject() {
    while (project->NumChildren() > 0) project->DestroyChild(0, true);
  }
  // A null control reads as "", so a missing control shows up as a text mismatch instead of a
  // crash.
  static std::string TextOf(Orvane::OVControl* control) {
    std::string text;
    if (control) control->GetText(text);
    return text;
  }
  // Answers each message box by the text of the button to press ("" for its cancel answer).
  void Answer(const std::string& button) {
    // The button text is captured by value because the function is called long after Answer
    // returns, and it stays in force until the next Answer. With buttons "Continue" and "Stop",
    // Answer("Stop") gives 1; a text matching neither gives 2.
    platform.chooseButton = [button](const std::string&, const std::string& b1,
                                     const std::string& b2) {
      return button == b1 ? 0 : button == b2 ? 1 : 2;
    };
  }
  // Sets the folder field directly, without the folder dialog, and empties the log just before the
  // run so that what was logged while opening is not mixed in.
  void Gather(apGatherProjectWindow& w, const std::string& destination) {
    w.GetFolderField()->SetText(destination, 0);
    platform.log.clear();
    w.Gather();
  }
  // Judges by the recorded close request, not by the window's own state.
  bool Closed(apGatherProjectWindow* w) const {
    for (const std::string& call : platform.CallsOf(w))
      if (call == "RequestClose") return true;
    return false;
  }
};

// Each case adds one kind of asset to the one before, which also fixes the precedence: a sequence
// only warns and leaves the button enabled, while a missing file disables it and wins even when a
// sequence is present too.
TEST_F(GatherProjectWindowTest, TheStatusFollowsTheAssets) {
  struct Case {
    const char* what;
    bool asset, sequence, missing;
    Status status;
    const char* icon;
    const char* text;
    bool enabled;
  };
  const Case kCases[] = {
      {"no assets", false, false, false, Status::kNoAssets, "info_small",
       "Status: This project has no assets to gather", false},
      {"ready", true, false, false, Status::kReady, "tick_small",
       "Status: Assets are ready for gathering", true},
      {"a sequence", true, true, false, Status::kSequences, "warning_small",
       "Status: Some params use file sequences", true},
      {"a missing file", true, true, true, Status::kProblems, "error_small",
       "Status: Cannot gather due to asset problems", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ClearProject();
    if (c.asset) BuildFixture(c.sequence, c.missing);
    // BuildFixture already does this for the cases with assets; the "no assets" case skips it and
    // needs the call here, after the project was emptied.
    Collected();
    apGatherProjectWindow* w = Open();
    ASSERT_NE(w, nullptr);
    // This call comes first because the icon, text and button checked below are what it is
    // expected to have set.
    EXPECT_EQ(w->UpdateStatus(), c.status);
    EXPECT_EQ(w->GetStatusIconName(), c.icon);
    EXPECT_EQ(TextOf(w->GetStatusText()), c.text);
    EXPECT_EQ(w->GetGatherButton()->AreYouEnabled(), c.enabled);
    // Closing deletes the window, so w must not be used after this; the next pass opens its own.
    w->HandleClose();
  }
}

TEST_F(GatherProjectWindowTest, TheDefaultNameComesFromTheProjectFileOrNodeName) {
  apGatherProjectWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(TextOf(w->GetNameField()), "Valley (gathered).lvd");
  // Only the name is set and no such file is written, so the default name has to come from the
  // path text. Just the last extension goes: "Alps.v2.lvd" becomes "Alps.v2" and then "Alps.v2
  // (gathered).lvd".
  project->SetFilename(nxString(Path("scenes/Alps.v2.lvd").c_str()));
  w->SetDefaultProjectName();
  EXPECT_EQ(TextOf(w->GetNameField()), "Alps.v2 (gathered).lvd");
  // Covers the values 1 to 18 of ControlNumber, including the label and separator that have no
  // getter. The bound has to grow with the enum.
  for (uint32_t n = 1; n <= 18; ++n)
    EXPECT_NE(
        w->GetControlByID(Orvane::OVCreateSignature(apGatherProjectWindow::kSignatureCode, n)),
        nullptr)
        << n;
}

TEST_F(GatherProjectWindowTest, MissingOnlyListsMissingFilesInTheirColours) {
  BuildFixture(true, true);
  apGatherProjectWindow* w = Open();
  ASSERT_NE(w, nullptr);
  auto listed = [&] {
    std::vector<std::string> rows;
    Orvane::OVList& list = *w->GetList();
    // List positions count from 1, and a position is not a row number: GetRowAtIndex translates
    // it, so the rows are read in the order shown.
    for (uint32_t i = 1; i <= list.GetNumRows(); ++i) {
      const uint32_t row = list.GetRowAtIndex(i);
      std::string node, asset;
      list.GetCellText(w->NodeColumn(), row, node);
      list.GetCellText(w->AssetColumn(), row, asset);
      Orvane::OVColour colour;
      std::string tint;
      // The green part alone tells the two tints apart: 150 is orange, 0 is red, and another value
      // gives " ?" so that it fails the comparison. A cell without its own colour adds nothing, as
      // for Rock.
      if (list.GetCellTextColour(w->NodeColumn(), row, colour))
        tint = colour.green == 150 ? " orange" : colour.green == 0 ? " red" : " ?";
      rows.push_back(node + " " + asset + tint);
    }
    return rows;
  };
  // The fixture adds Rock, Seq and Gone in that order, so this also checks that the list is sorted
  // by node.
  EXPECT_EQ(listed(), (std::vector<std::string>{"Gone gone.tif red", "Rock rock.tif",
                                                "Seq frame.%04d.exr orange"}));
  // Ticking the box must refill the list without a call to FillList. The sequence stays listed
  // along with the missing file; only Rock, which has no problem, drops out.
  w->GetMissingOnlyBox()->SetValue(1, 1);
  EXPECT_EQ(listed(), (std::vector<std::string>{"Gone gone.tif red", "Seq frame.%04d.exr orange"}));
}

TEST_F(GatherProjectWindowTest, ColumnsDetailsHeightAndTheFolderChoice) {
  BuildFixture();
  Orvane::OVMetrics* metrics = Orvane::OVMetrics::Instance();
  // The metrics object is shared by the whole program, so the value is kept here and put back
  // below; other tests count on the height of 104.
  const int32_t height = metrics->GetMetric(1059, 104);
  metrics->AddMetric(Orvane::metric::OVMetricKey(1059), 90);
  apGatherProjectWindow* w = Open();
  ASSERT_NE(w, nullptr);
  const int32_t closed = w->GetContentHeight();
  w->GetDetailsTriangle()->SetValue(1, 1);
  EXPECT_EQ(w->GetContentHeight(), closed + 90);
  // The details are closed again while the metric is still 90, the height they were opened with.
  w->GetDetailsTriangle()->SetValue(0, 1);
  metrics->AddMetric(Orvane::metric::OVMetricKey(1059), height);

  Orvane::OVList& list = *w->GetList();
  ASSERT_EQ(list.GetNumColumns(), 3u);
  // The widths live in the platform's list (none on Linux); the headers are the window's.
  const char* const kHeaders[] = {"Node", "Param", "Asset"};
  for (uint32_t i = 0; i < 3; ++i) {
    std::string header;
    ASSERT_TRUE(list.CopyColumnHeaderText(list.GetColumnAtIndex(i + 1), header));
    EXPECT_EQ(header, kHeaders[i]);
  }

  fs::create_directories(Path("chosen"));
  platform.dialogFiles = {Path("chosen")};
  // Emptied so that the first entry afterwards is the folder dialog itself, with its prompt.
  platform.log.clear();
  w->ChooseFolder();
  platform.dialogFiles.clear();
  ASSERT_FALSE(platform.log.empty());
  EXPECT_EQ(platform.log.front(),
            "ChooseFolder Choose a destination folder for the gathered project.");
  EXPECT_EQ(TextOf(w->GetFolderField()), Path("chosen"));
  w->HandleClose();
}

TEST_F(GatherProjectWindowTest, TheTriangleShowsTheDetailsAndASelectionFillsThem) {
  BuildFixture();
  apGatherProjectWindow* w = Open();
  ASSERT_NE(w, nullptr);
  // Set-up closes the details.
  EXPECT_EQ(w->GetDetailsTriangle()->GetValue(), 0);
  EXPECT_FALSE(w->GetDetailsGroup()->AreYouLatentlyVisible());
  const int32_t closed = w->GetContentHeight();
  w->GetDetailsTriangle()->SetValue(1, 1);
  // 104 is kDetailsHeightDefault, so this holds only while no other value is set for the metric.
  EXPECT_EQ(w->GetContentHeight(), closed + 104);
  EXPECT_TRUE(w->GetDetailsGroup()->AreYouLatentlyVisible());
  w->GetDetailsTriangle()->SetValue(0, 1);
  EXPECT_EQ(w->GetContentHeight(), closed);

  Orvane::OVList& list = *w->GetList();
  list.SetSelectedRow(list.GetRowAtIndex(1));
  // The test sends the selection message itself after choosing the row, as the window fills the
  // two paths in response to it. The asset path is the full one, whereas the list shows just the
  // file name.
  list.SendAMessage(Orvane::kOVListRowsSelectedMessage, nullptr);
  EXPECT_EQ(TextOf(w->GetNodePathText()), "Node path: /Rock");
  EXPECT_EQ(TextOf(w->GetAssetPathText()), "Asset path: " + Path("src/rock.tif"));
}

// "MessageBox <type>|<message>|<further>|<b1>|<b2>|..." as "<type>|<message>|<further>|<b1>|<b2>",
// the framework's default button text left empty.
std::string Fields(const std::string& box) {
  // Keeps the first five fields and drops the rest; a shorter box ends at its last bar. The text
  // must begin with "MessageBox " and have no bar inside a message. For example, "MessageBox
  // 2|A|B|OVDEFAULTTEXT|OVDEFAULTTEXT|x" becomes "2|A|B||".
  std::vector<std::string> fields;
  size_t start = std::string("MessageBox ").size();
  for (int i = 0; i < 5; ++i) {
    const size_t bar = box.find('|', start);
    fields.push_back(box.substr(start, bar == std::string::npos ? bar : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::string text;
  for (size_t i = 0; i < fields.size(); ++i)
    text += (i ? "|" : "") + (fields[i] == "OVDEFAULTTEXT" ? std::string() : fields[i]);
  return text;
}

// Each case puts a single obstacle in the way, so the one box expected belongs to that stop.
// Gather is called directly, which shows that it checks the assets itself and does not rely on the
// button being disabled.
TEST_F(GatherProjectWindowTest, EachStopOfTheSequenceShowsItsMessageAndCopiesNothing) {
  const std::string kDestination = "out";
  struct Case {
    const char* what;
    bool sequence, missing, modified;
    std::string destination;  // relative to the scratch folder; "" for none
    const char* answer;
    std::vector<std::string> boxes;  // type, message, further text and buttons, in order
  };
  const Case kCases[] = {
      {"unsaved changes, save cancelled",
       false,
       false,
       true,
       kDestination,
       "&Cancel",
       {"1|Lumivale 4|There are unsaved changes to the current project. You need to save the "
        "project before it can be gathered.|&Save|&Cancel"}},
      {"no destination",
       false,
       false,
       false,
       "",
       "",
       {"2|No destination folder specified|You need to choose a destination folder before the "
        "project can be gathered.||"}},
      {"a destination under a file",
       false,
       false,
       false,
       "src/rock.tif/inside",
       "",
       {"2|Problem with destination folder|There was a problem with the destination folder. The "
        "project will not be gathered.||"}},
      {"a missing asset",
       false,
       true,
       false,
       kDestination,
       "",
       {"2|Problem with project assets|There was a problem with one or more project assets. The "
        "project will not be gathered.||"}},
      {"a sequence, stopped",
       true,
       false,
       false,
       kDestination,
       "Stop",
       {"2|Param(s) using file sequences|One or more params are using file sequences. File "
        "sequences are not yet supported for project gathering. Would you like to continue "
        "gathering the project?|Continue|Stop"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ClearProject();
    BuildFixture(c.sequence, c.missing);
    // Has to follow BuildFixture, which clears the flag.
    if (c.modified) project->SetIsModified(1);
    apGatherProjectWindow* w = Open();
    ASSERT_NE(w, nullptr);
    Answer(c.answer);
    // An empty destination is passed on as it is, not through Path, so that the folder field is
    // really empty.
    Gather(*w, c.destination.empty() ? "" : Path(c.destination));
    std::vector<std::string> boxes;
    for (const std::string& box : TakeMessageBoxes()) boxes.push_back(Fields(box));
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_FALSE(fs::exists(Path(kDestination) + "/Project_Assets/rock.tif"));
    EXPECT_FALSE(Closed(w));
    w->HandleClose();
  }
}

// The first run goes through to the end after the sequence question; the second meets its own
// results. The report is expected although the test never touches the box for it.
TEST_F(GatherProjectWindowTest, AGatheringCopiesTheProjectAndItsAssetsAndClosesTheWindow) {
  BuildFixture(true);
  apGatherProjectWindow* w = Open();
  ASSERT_NE(w, nullptr);
  Answer("Continue");
  Gather(*w, Path("out"));
  EXPECT_EQ(TakeMessageBoxes().size(), 1u);  // the sequence question
  EXPECT_TRUE(fs::exists(Path("out/Project_Assets/rock.tif")));
  EXPECT_TRUE(fs::exists(Path("out/Gathering report.txt")));
  ASSERT_TRUE(fs::exists(Path("out/scene (gathered).lvd")));
  EXPECT_TRUE(Closed(w));

  // Again into the same folder: the assets are there already, so nothing is overwritten.
  w = Open();
  ASSERT_NE(w, nullptr);
  Gather(*w, Path("out"));
  const std::vector<std::string> boxes = TakeMessageBoxes();
  // The sequence question comes again, still answered with "Continue", and then the stop. There is
  // no question about the existing project file, so the asset check must come before the project
  // is copied.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(Fields(boxes[1]),
            "2|Project gathering stopped|There are already files with the same name in the "
            "destination folder. They won't be overwritten and the project will not be "
            "gathered.||");
}

TEST_F(GatherProjectWindowTest, AProjectCopyOrARewriteThatFailsSaysSoAndKeepsTheWindow) {
  BuildFixture();
  // The project's name is taken by a folder: the copy cannot replace it.
  fs::create_directories(Path("out/scene (gathered).lvd"));
  apGatherProjectWindow* w = Open();
  ASSERT_NE(w, nullptr);
  Answer("&Overwrite Project");
  Gather(*w, Path("out"));
  // Only the last box is compared, since the overwrite question can come before the error.
  EXPECT_EQ(Fields(TakeMessageBoxes().back()),
            "2|Problem gathering project|There was an error while trying to copy the project to "
            "the destination folder.||");
  EXPECT_FALSE(Closed(w));
  w->HandleClose();

  // The saved project cannot be read back, so its copy cannot be re-pointed.
  fs::remove_all(Path("out"));
  // Changes the file on disk only. The open project is not marked as modified, so it is not saved
  // over this text, and the copy succeeds before the rewriting fails.
  Write("src/scene.lvd", "not a project");
  w = Open();
  ASSERT_NE(w, nullptr);
  Gather(*w, Path("out"));
  EXPECT_EQ(Fields(TakeMessageBoxes().back()),
            "2|Problem gathering project|There was an error while trying to modify asset paths "
            "to point to gathered assets.||");
  EXPECT_FALSE(Closed(w));
  w->HandleClose();
}

TEST_F(GatherProjectWindowTest, AnExistingProjectFileIsReplacedOnlyWhenTheUserAgrees) {
  BuildFixture();
  Write("out/scene (gathered).lvd", "older");
  apGatherProjectWindow* w = Open();
  ASSERT_NE(w, nullptr);
  Orvane::OVFile copied;
  // Tells a refusal by the user from a failure, as both return false. It is still true when the
  // second call starts, so that call has to reset it.
  bool cancelled = false;
  w->GetFolderField()->SetText(Path("out"), 0);
  Answer("&Cancel");
  platform.log.clear();
  EXPECT_FALSE(w->CopyProjectFile(copied, cancelled));
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(Fields(TakeMessageBoxes().at(0)),
            "1|Overwrite project file?|A project file with the specified name already exists in "
            "the destination folder. Do you want to overwrite it?|&Overwrite Project|&Cancel");
  Answer("&Overwrite Project");
  EXPECT_TRUE(w->CopyProjectFile(copied, cancelled));
  EXPECT_FALSE(cancelled);
  std::string path;
  ASSERT_TRUE(copied.GetFullPath(path));
  EXPECT_EQ(path, Path("out/scene (gathered).lvd"));
  // "older" is 5 bytes long, so a larger file shows that the old content was replaced.
  EXPECT_GT(fs::file_size(path), 5u);
  // With no name there is nothing to copy to, and the call must fail even though the folder is
  // valid.
  w->GetNameField()->SetText("", 0);
  EXPECT_FALSE(w->CopyProjectFile(copied, cancelled));
}

}  // namespace
