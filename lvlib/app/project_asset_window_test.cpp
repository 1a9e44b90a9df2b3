// Tests of the project asset window: its two views with their order, colours and marks, the
// selection texts, the preview panes, the report and the hub's opening.
#include "lvlib/app/project_asset_window.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lvlib/app/asset_window_test_world.h"
#include "lvlib/mainwindow/image_preview_pane.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/lists/hierarchic_list.h"
#include "orvane/lists/list.h"

namespace {

namespace fs = std::filesystem;
using Orvane::OVColour;

// Compares alpha as well, so two colours of equal red, green and blue but different opacity do not
// match.
bool SameColour(const OVColour& a, const OVColour& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// The fixture works in three steps: BuildFixture fills the project, Open has the hub create the
// window, and the static helpers read or drive its controls. The helpers are public because the
// free operators on Row and the test bodies share them.
class ProjectAssetWindowTest : public lvassettest::AssetWindowWorld {
 protected:
  // Alpha reads rock.tif and a frame sequence; beta reads rock.tif, a missing file and an
  // object; Gamma10 reads rock.tif as plain data.
  void BuildFixture() {
    // Just two files are written to disk. tex/gone.dat and the frames under seq are never created,
    // which is what makes them count as missing later.
    Write("tex/rock.tif");
    Write("obj/tree.OBJ");
    // beta is added before Alpha on purpose for the order checks: a view that kept the order of
    // creation would show beta first.
    beta = AddNode("beta");
    SetFile(beta, "image", Path("tex/rock.tif"));
    SetFile(beta, "data", Path("tex/gone.dat"));
    SetFile(beta, "object", Path("obj/tree.OBJ"));
    alpha = AddNode("Alpha");
    SetFile(alpha, "image", Path("tex/rock.tif"));
    SetFile(alpha, "data", Path("seq/frame.%04d.exr"));
    SetFile(AddNode("Gamma10"), "data", Path("tex/rock.tif"));
    Collected();
  }
  // The window opened by the hub from its shipped description.
  apProjectAssetWindow* Open() {
    // The call also serves for a window that is already open, so a test may call Open again and
    // compare the pointers.
    LV2Core::Instance()->OpenProjectAssetWindow();
    // The cast gives null both when the hub holds no such window and when it holds one of another
    // type, so each test asserts on the result before using it.
    return dynamic_cast<apProjectAssetWindow*>(
        LV2Core::Instance()->GetToolWindow(LV2ToolWindow::kProjectAsset));
  }
  void TearDown() override {
    // The hub is asked afresh instead of keeping a pointer, so a test that opened no window passes
    // through here without effect.
    if (auto* open = LV2Core::Instance()->GetToolWindow(LV2ToolWindow::kProjectAsset))
      open->HandleClose();  // deletes it
  }

 public:
  struct Row {
    std::string node, param, asset;
    // Points at a string literal returned by ColourName, so rows can be copied freely without
    // anyone owning the text.
    const char* colour;  // "", "red" or "orange"
    bool icon;
  };
  // Walks display positions, which count from 1, and turns each into a row identifier through
  // GetRowAtIndex. The result is therefore in the order the user sees, and the cell calls get the
  // identifier, not the position.
  static std::vector<Row> FlatRows(apProjectAssetWindow& w) {
    std::vector<Row> rows;
    Orvane::OVList& list = *w.GetList();
    for (uint32_t i = 1; i <= list.GetNumRows(); ++i) {
      const uint32_t row = list.GetRowAtIndex(i);
      Row r;
      list.GetCellText(w.NodeColumn(), row, r.node);
      list.GetCellText(w.ParamColumn(), row, r.param);
      list.GetCellText(w.AssetColumn(), row, r.asset);
      // Only the asset column is asked for its colour; a colour on the node or parameter text
      // would not show up in the result.
      r.colour = ColourName(list, w.AssetColumn(), row);
      Orvane::OVBitmap image;
      // The bitmap itself is thrown away. Only whether the cell has an image is kept.
      r.icon = list.GetCellImage(w.IconColumn(), row, image);
      rows.push_back(r);
    }
    return rows;
  }
  // The empty string stands for two cases: the cell has no colour of its own, or it has one that
  // is neither of the two marks. Taking the base list type lets the flat list and the tree share
  // this.
  static const char* ColourName(Orvane::OVList& list, uint32_t column, uint32_t row) {
    OVColour colour;
    if (!list.GetCellTextColour(column, row, colour)) return "";
    if (SameColour(colour, kApMissingFileColour)) return "red";
    if (SameColour(colour, kApMissingSequenceColour)) return "orange";
    return "";
  }
  // A null control gives an empty text, so a control that is not there fails a comparison instead
  // of crashing the test.
  static std::string TextOf(Orvane::OVControl* control) {
    std::string text;
    if (control) control->GetText(text);
    return text;
  }
  // Setting the row is followed by the selection message sent by hand, so that the window reacts
  // as it would to a click. The row is an identifier from GetRowAtIndex, not a display position.
  static void Select(Orvane::OVList& list, uint32_t row) {
    list.SetSelectedRow(row);
    list.SendAMessage(Orvane::kOVListRowsSelectedMessage, nullptr);
  }
  // The value has to be set before the message goes out, since a handler that reads the button
  // must find the new state.
  static void Press(Orvane::OVControl& button, int value) {
    button.SetValue(value, 0);
    button.SendAMessage(Orvane::kOVActionMessage, nullptr);
  }

  // Both stay null until BuildFixture runs, so tests that skip it must not use them.
  lvassettest::AssetWindowTestNode* alpha = nullptr;
  lvassettest::AssetWindowTestNode* beta = nullptr;
};

// The colours are compared as strings because comparing the two char pointers would test
// addresses, not text.
bool operator==(const ProjectAssetWindowTest::Row& a, const ProjectAssetWindowTest::Row& b) {
  return a.node == b.node && a.param == b.param && a.asset == b.asset &&
         std::string(a.colour) == b.colour && a.icon == b.icon;
}
// Lets a failed comparison print readable rows, for example beta|Data|gone.dat|red|0.
std::ostream& operator<<(std::ostream& out, const ProjectAssetWindowTest::Row& r) {
  return out << r.node << "|" << r.param << "|" << r.asset << "|" << r.colour << "|" << r.icon;
}

TEST_F(ProjectAssetWindowTest, TheHubOpensOneWindowFromTheShippedDescription) {
  LV2Core* core = LV2Core::Instance();
  // With the main windows set aside the hub must open nothing, so the tool window is expected to
  // stay null until they are restored.
  SetAsideMainWindows();
  core->OpenProjectAssetWindow();
  EXPECT_EQ(core->GetToolWindow(LV2ToolWindow::kProjectAsset), nullptr);
  RestoreMainWindow();

  apProjectAssetWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(core->IsToolWindowOpen(LV2ToolWindow::kProjectAsset));
  // The window is shown first and then brought to the front. The exact list also proves that
  // opening made no other recorded call.
  EXPECT_EQ(platform.CallsOf(w), (std::vector<std::string>{"Show", "BringToFront"}));
  // Controls 1 to 12 under the window's signature must all come out of the description. The number
  // is streamed so that a failure says which one is absent.
  for (uint32_t n = 1; n <= 12; ++n)
    EXPECT_NE(w->GetControlByID(Orvane::OVCreateSignature(apProjectAssetWindow::kSignatureCode, n)),
              nullptr)
        << n;
  EXPECT_NE(w->GetTree(), nullptr);
  // The window starts in the flat view: the tree already exists but is hidden, and the flat button
  // is down.
  EXPECT_FALSE(w->GetTree()->AreYouLatentlyVisible());
  EXPECT_EQ(w->GetFlatButton()->GetValue(), 1);
  EXPECT_EQ(w->GetPreviewButton()->GetValue(), 0);
  EXPECT_EQ(w->GetMinimumWidth(), 420);
  EXPECT_EQ(w->GetMinimumHeight(), 340);
  // A second opening reuses the same window and only shows and raises it again, hence the second
  // pair of calls in the log below.
  EXPECT_EQ(Open(), w);
  EXPECT_EQ(platform.CallsOf(w),
            (std::vector<std::string>{"Show", "BringToFront", "Show", "BringToFront"}));
}

TEST_F(ProjectAssetWindowTest, TheFlatViewSortsByNodeNameAndMarksMissingFiles) {
  BuildFixture();
  apProjectAssetWindow* w = Open();
  ASSERT_NE(w, nullptr);
  // Node names sort without regard to case: by character codes Gamma10 would come before beta,
  // since capitals precede small letters. Within a node the rows keep the order in which
  // BuildFixture set the parameters, Image before Data before Object.
  const std::vector<Row> all{
      {"Alpha", "Image", "rock.tif", "", false},
      {"Alpha", "Data", "frame.%04d.exr", "orange", false},
      {"beta", "Image", "rock.tif", "", false},
      {"beta", "Data", "gone.dat", "red", false},
      {"beta", "Object", "tree.OBJ", "", false},
      {"Gamma10", "Data", "rock.tif", "", false},
  };
  EXPECT_EQ(FlatRows(*w), all);
  // Only missing files that are no sequence, in red.
  w->GetProblemsOnlyBox()->SetValue(1, 1);
  // Of the six rows only one is left. The orange sequence row goes too, although its frames are
  // not on disk.
  EXPECT_EQ(FlatRows(*w), (std::vector<Row>{{"beta", "Data", "gone.dat", "red", false}}));
  w->GetProblemsOnlyBox()->SetValue(0, 1);
  EXPECT_EQ(FlatRows(*w).size(), all.size());

  // A selected row names its node and file.
  Orvane::OVList& list = *w->GetList();
  // Position 4, counted from 1, is beta's Data row. Its cell shows just gone.dat, while the text
  // under the list must give the full path.
  Select(list, list.GetRowAtIndex(4));
  EXPECT_EQ(TextOf(w->GetNodePathText()), std::string("Node path: ") + beta->NameAndPath().Str());
  EXPECT_EQ(TextOf(w->GetAssetPathText()), "Asset path: " + Path("tex/gone.dat"));
}

TEST_F(ProjectAssetWindowTest, AFileFoundOnlyInAContentFolderIsMarkedNotColoured) {
  // The only grass.tif on disk lies in the content folder. The node below names it in a folder
  // that does not exist, so the file can be found only through the content paths.
  Write("content/grass.tif");
  // Asserted, because without the registered folder the file would count as plainly missing and
  // the check below would fail for another reason.
  ASSERT_TRUE(LV2ContentPathManager::Instance()->AddContentPathFromFolder(
      kContentPathSourcePreferences, kContentPathTypeUserContent, Path("content"), true));
  SetFile(AddNode("Grass"), "image", Path("elsewhere/grass.tif"));
  Collected();
  apProjectAssetWindow* w = Open();
  ASSERT_NE(w, nullptr);
  // No colour but an icon: a file found through a content folder is not a missing one.
  EXPECT_EQ(FlatRows(*w), (std::vector<Row>{{"Grass", "Image", "grass.tif", "", true}}));
}

TEST_F(ProjectAssetWindowTest, TheByAssetViewGroupsUsesUnderTheirFile) {
  BuildFixture();
  apProjectAssetWindow* w = Open();
  ASSERT_NE(w, nullptr);
  Press(*w->GetByAssetButton(), 1);
  // The two view buttons exclude each other: pressing one releases the other, and the list and the
  // tree swap visibility with them.
  EXPECT_EQ(w->GetFlatButton()->GetValue(), 0);
  EXPECT_FALSE(w->GetList()->AreYouLatentlyVisible());
  EXPECT_TRUE(w->GetTree()->AreYouLatentlyVisible());

  Orvane::OVHierarchicList& tree = *w->GetTree();
  std::vector<std::string> texts;
  std::vector<std::string> colours;
  // Zero means not found yet; it is checked further down before the value is used as a row.
  uint32_t rockRow = 0;
  for (uint32_t i = 1; i <= tree.GetNumRows(); ++i) {
    const uint32_t row = tree.GetRowAtIndex(i);
    std::string text;
    tree.GetCellText(w->TreeColumn(), row, text);
    // A row with a parent is a use and gets two leading spaces, so one flat vector of texts also
    // checks the hierarchy.
    texts.push_back((tree.GetRowParent(row) ? "  " : "") + text);
    colours.push_back(ColourName(tree, w->TreeColumn(), row));
    if (text == "rock.tif") rockRow = row;
  }
  // Files by name; under each its uses in the collector's order.
  EXPECT_EQ(texts, (std::vector<std::string>{"frame.%04d.exr", "  Alpha : Data", "gone.dat",
                                             "  beta : Data", "rock.tif", "  beta : Image",
                                             "  Alpha : Image", "  Gamma10 : Data", "tree.OBJ",
                                             "  beta : Object"}));
  // Only the file rows carry a mark. The use rows below a missing file keep the normal colour, as
  // the empty entries after orange and red show.
  EXPECT_EQ(colours, (std::vector<std::string>{"orange", "", "red", "", "", "", "", "", "", ""}));

  // A top row has no node path; its preview is the first use's. A use row names its node.
  ASSERT_NE(rockRow, 0u);
  Select(tree, rockRow);
  EXPECT_EQ(TextOf(w->GetNodePathText()), "Node path:  ");
  EXPECT_EQ(TextOf(w->GetAssetPathText()), "Asset path: " + Path("tex/rock.tif"));
  // Two rows below rock.tif, past beta's use, is Alpha's use, so Alpha's path is expected.
  Select(tree, tree.GetRowBelow(tree.GetRowBelow(rockRow)));
  EXPECT_EQ(TextOf(w->GetNodePathText()), std::string("Node path: ") + alpha->NameAndPath().Str());

  // Problems only: the missing file alone; sequences never show.
  w->GetProblemsOnlyBox()->SetValue(1, 1);
  // The two rows are gone.dat and its single use by beta; a use stays visible together with its
  // file.
  ASSERT_EQ(tree.GetNumRows(), 2u);
  std::string text;
  tree.GetCellText(w->TreeColumn(), tree.GetRowAtIndex(1), text);
  EXPECT_EQ(text, "gone.dat");
}

TEST_F(ProjectAssetWindowTest, ThePreviewMakesRoomAndShowsTheFilesPane) {
  BuildFixture();
  apProjectAssetWindow* w = Open();
  ASSERT_NE(w, nullptr);
  Orvane::OVList& list = *w->GetList();
  // Width and bounds are taken while the preview is off. Everything later is measured against
  // them, including the return to the old state at the end.
  const int32_t width = w->GetContentWidth();
  const Orvane::OVRect listBefore = list.GetBounds();
  Select(list, list.GetRowAtIndex(3));  // beta's image: nothing is previewed while off
  EXPECT_EQ(w->GetImagePane(), nullptr);

  Press(*w->GetPreviewButton(), 1);
  EXPECT_TRUE(w->IsPreviewOn());
  // The 260 is made up of the 250 wide pane and the gap of 10 to the list, both checked separately
  // below.
  EXPECT_EQ(w->GetContentWidth(), width + 260);
  // The recording platform applies no binding when the content grows, so the lists end up
  // 260 narrower (a platform first stretches them by as much).
  EXPECT_EQ(list.GetBounds().right, listBefore.right - 260);
  EXPECT_EQ(w->GetTree()->GetBounds().right, listBefore.right - 260);
  // The selection runs again: the image pane, right of the list.
  ASSERT_NE(w->GetImagePane(), nullptr);
  EXPECT_TRUE(w->GetImagePane()->AreYouLatentlyVisible());
  EXPECT_FALSE(w->GetNoPreviewPane()->AreYouLatentlyVisible());
  const Orvane::OVRect pane = w->GetImagePane()->GetBounds();
  EXPECT_EQ(pane.left, list.GetBounds().right + 10);
  EXPECT_EQ(pane.right - pane.left, 250);
  EXPECT_EQ(pane.top, listBefore.top);

  // The index is a display position in the flat view, sceneMaker declares beta a scene maker
  // before the selection, and shown names the one pane that may be visible.
  struct Case {
    const char* what;
    uint32_t index;
    bool sceneMaker;
    const char* shown;
  };
  // The order matters: the scene maker mark is never taken back, so the object file must be tried
  // without it first. The second and third cases select the same row and differ only in that mark.
  const Case kCases[] = {
      {"a plain file", 4, false, "none"},
      {"an object file of a node that makes no scene", 5, false, "none"},
      {"an .OBJ file of a scene maker", 5, true, "3d"},
      {"an image", 3, true, "image"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.sceneMaker) beta->DeclareTrue("is_scene_maker");
    Select(list, list.GetRowAtIndex(c.index));
    const std::string shown = std::string(c.shown);
    EXPECT_EQ(w->GetNoPreviewPane()->AreYouLatentlyVisible(), shown == "none");
    EXPECT_EQ(w->GetImagePane()->AreYouLatentlyVisible(), shown == "image");
    // The 3D view may not exist before an object has been shown, so it is tested for null first. A
    // view that does not exist counts as not shown.
    EXPECT_EQ(w->GetSeeView() && w->GetSeeView()->AreYouLatentlyVisible(), shown == "3d");
  }
  // The last case showed an image, yet the 3D view is still there with its node: changing panes
  // hides it and does not destroy it.
  ASSERT_NE(w->GetSeeView(), nullptr);
  EXPECT_EQ(w->GetSeeView()->GetNode(), beta);
  EXPECT_EQ(w->GetSeeView()->GetProject(), project);
  // The whole pane with a compact canvas and no title buttons.
  ASSERT_NE(w->GetSeeView()->GetCanvas(), nullptr);
  EXPECT_TRUE(w->GetSeeView()->GetCanvas()->IsCompact());
  EXPECT_FALSE(w->GetSeeView()->HasTitleButtons());
  EXPECT_EQ(TextOf(w->GetNoPreviewText()), "No preview available");

  // Switching the preview off must undo the change completely: content width and list edge are
  // back at their first values, and neither pane stays visible.
  Press(*w->GetPreviewButton(), 0);
  EXPECT_EQ(w->GetContentWidth(), width);
  EXPECT_EQ(list.GetBounds().right, listBefore.right);
  EXPECT_FALSE(w->GetImagePane()->AreYouLatentlyVisible());
  EXPECT_FALSE(w->GetNoPreviewPane()->AreYouLatentlyVisible());
}

TEST_F(ProjectAssetWindowTest, TheReportBaseNameAndAFailedSave) {
  // A null project is allowed and gives a fixed fallback name.
  EXPECT_EQ(apProjectBaseName(nullptr), "Project");
  EXPECT_EQ(apProjectBaseName(project), "Valley");
  // The folder and only the last extension are dropped, so scenes/Alps.v2.lvd becomes Alps.v2 and
  // the inner dot survives.
  project->SetFilename(nxString(Path("scenes/Alps.v2.lvd").c_str()));
  EXPECT_EQ(apProjectBaseName(project), "Alps.v2");

  apProjectAssetWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ReportBaseName(), "Alps.v2");
  // Takes away message boxes from earlier steps, so that the list compared below holds only what
  // SaveReport raises.
  TakeMessageBoxes();
  // No file is chosen here: the report is not saved, and the user is told.
  w->SaveReport();
  EXPECT_EQ(TakeMessageBoxes(),
            std::vector<std::string>{
                "MessageBox 2|Problem saving Project Asset Report|There was an error while trying "
                "save the Project Asset Report. The report was not saved.|OVDEFAULTTEXT|||1|0"});
}

TEST_F(ProjectAssetWindowTest, TheReportIsSavedToTheChosenFileOrTheFailureIsShown) {
  BuildFixture();
  apProjectAssetWindow* w = Open();
  ASSERT_NE(w, nullptr);
  // The expected text comes straight from the collector, so the test checks that the file carries
  // it unchanged and not how the report is worded.
  const std::string report = project->GetAssetCollector()->GetAssetReportText().Str();
  ASSERT_FALSE(report.empty());
  // A cancelled dialog differs from a failure: neither writes a report, but only the failure tells
  // the user.
  struct Case {
    const char* what;
    std::string chosen;
    int32_t accepted;
    bool written, told;
  };
  // A path that is an existing folder cannot be opened as a file, which makes a failure that does
  // not depend on permissions.
  fs::create_directories(Path("a folder"));
  const Case kCases[] = {
      {"a new file", Path("report.txt"), 1, true, false},
      {"cancelled", Path("cancelled.txt"), 0, false, false},
      {"a folder, which does not open for writing", Path("a folder"), 1, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    platform.dialogFiles = {c.chosen};
    platform.dialogAccepted = c.accepted;
    // Cleared on each turn, so the first entry afterwards is the dialog of this very save.
    platform.log.clear();
    w->SaveReport();
    // The dialog proposes the report's name and no filters.
    EXPECT_EQ(platform.log.front(),
              "SaveDialog Save a Project Asset Report file|Valley Asset Report|txt||");
    EXPECT_EQ(!TakeMessageBoxes().empty(), c.told);
    if (c.written) {
      // Read in binary mode so that the bytes are compared without any translation of line ends.
      std::ifstream in(c.chosen, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                report);
    } else if (!fs::is_directory(c.chosen)) {
      // After a cancel not even an empty file may appear. The folder case is left out because its
      // path exists beforehand.
      EXPECT_FALSE(fs::exists(c.chosen));
    }
  }
}

// Lowers the process's file-size limit for its lifetime, with SIGXFSZ ignored meanwhile.
class FileSizeLimit {
 public:
  // Only the soft limit is lowered. The hard limit stays as read, so the destructor can raise the
  // soft one again without special rights.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit small = saved_;
    small.rlim_cur = bytes;
    // By default this signal ends the process. It is ignored before the limit takes hold, so that
    // a write over the limit returns an error instead.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    // The limit goes back first and the signal handling second; in the other order a write between
    // the two could still end the process.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  // A copy would restore the limit and the signal a second time, perhaps while another guard is in
  // force.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(ProjectAssetWindowTest, TheReportOfAProjectWithoutAssetsIsAnEmptyFile) {
  // BuildFixture is not called, so no node uses a file and the report has no text.
  apProjectAssetWindow* w = Open();
  ASSERT_NE(w, nullptr);
  platform.dialogFiles = {Path("empty.txt")};
  platform.dialogAccepted = 1;
  TakeMessageBoxes();
  w->SaveReport();
  // An empty report counts as a success: no message box, and a file that exists with length zero.
  EXPECT_TRUE(TakeMessageBoxes().empty());
  ASSERT_TRUE(fs::exists(Path("empty.txt")));
  EXPECT_EQ(fs::file_size(Path("empty.txt")), 0u);
}

TEST_F(ProjectAssetWindowTest, AFailedWriteKeepsTheEarlierReportWhole) {
  BuildFixture();
  apProjectAssetWindow* w = Open();
  ASSERT_NE(w, nullptr);
  // The report must be longer than the limit used below; one of 8 bytes or fewer would be written
  // without an error and the test would prove nothing.
  ASSERT_GT(project->GetAssetCollector()->GetAssetReportText().Length(), 8u);
  const std::string target = Path("kept.txt");
  // The temporary stream closes at the end of this statement, so the old content is on disk before
  // the save starts.
  std::ofstream(target, std::ios::binary) << "earlier report";
  platform.dialogFiles = {target};
  platform.dialogAccepted = 1;
  TakeMessageBoxes();
  {
    // The file-size limit makes every write past 8 bytes fail with EFBIG, until the scope ends.
    FileSizeLimit limit(8);
    // The inner scope ends right after the save, so the limit does not touch anything the test or
    // the framework writes later.
    w->SaveReport();
  }
  EXPECT_EQ(TakeMessageBoxes().size(), 1u);
  std::ifstream in(target, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            "earlier report");
  // No temporary file is left beside it.
  int files = 0;
  // Counts the names in the folder that begin with kept. The target itself gives 1, and a leftover
  // whose name starts the same way would make it 2.
  for (const auto& entry : fs::directory_iterator(fs::path(target).parent_path()))
    files += entry.path().filename().string().rfind("kept", 0) == 0;
  EXPECT_EQ(files, 1);
}

}  // namespace
