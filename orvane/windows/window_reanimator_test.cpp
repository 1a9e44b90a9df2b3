// Tests of the window reanimator with a fixture description file: window information, the
// controls of each kind with their shared attributes, placement in tabs and containers, and the
// release of the file's tree.
#include "orvane/windows/window_reanimator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orvane/controls/check_box.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/radio_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/controls/tabs.h"
#include "orvane/core/application.h"
#include "orvane/resources/gui_parser_manager.h"
#include "orvane/resources/gui_tree.h"
#include "orvane/resources/res_manager_imp.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/window.h"
#include "orvane/windows/window_manager.h"
#include "tests/support/test_paths.h"

namespace Orvane::details {
namespace {

namespace fs = std::filesystem;

// Bare fixture name; FixtureLookup::GetResourcePath adds the folder in front and the extension
// behind before the file is opened.
constexpr char kFile[] = "ReanimatorWindows";

std::string FixtureFolder() { return lvtest::SourcePath("orvane/windows/testdata/gui"); }

// Every "gui" file is looked up in the fixture folder, whatever the resource folder.
class FixtureLookup : public OVResManagerImp {
 public:
  // The first argument is ignored. The path is written even when no such file exists, so only the
  // return value tells a caller whether the file is there; "NoSuchFile" relies on this to fail.
  bool GetResourcePath(const std::string&, const std::string& name, const std::string& extension,
                       std::string& path) override {
    path = FixtureFolder() + "/" + name + "." + extension;
    return fs::exists(path);
  }
  // Does nothing because GetResourcePath builds each path from the fixture folder and needs no
  // base path.
  void SetupBaseResourcePath() override {}
};

// The array reference accepts exactly four characters and the terminating null, so a code of
// another length does not compile.
OVSignature Sig(const char (&code)[5], uint32_t number) {
  return OVCreateSignature(OVFourCharCode(code), number);
}

// Joins the edges in the order top, left, bottom, right, so that one string comparison covers a
// whole rectangle: OVRect{10, 20, 210, 320} becomes "10,20,210,320".
std::string Tlbr(const OVRect& r) {
  return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) +
         "," + std::to_string(r.right);
}

// Gives the recording side of a control, where tests read the bounds, fonts and labels the
// platform was told. The cast yields null for any other implementation, so use it only on controls
// made while the fixture's platform is installed.
recording::RecordingPlatform::ControlImp* Imp(OVControl* control) {
  return dynamic_cast<recording::RecordingPlatform::ControlImp*>(control->GetImplementation());
}

// Notes whether the default button had its signature yet when it became the default.
class Noting : public OVWindow {
 public:
  Noting() : OVWindow(nullptr, 1) {}
  // Takes the note before calling the base class, so it shows the button as it was handed in. A
  // null button leaves the earlier note alone.
  void SetDefaultButton(OVPushButton* button) override {
    if (button) signatureWhenDefault = button->GetSignature().code;
    OVWindow::SetDefaultButton(button);
  }
  // Starts at 1 so that a later 0 proves two things: SetDefaultButton ran with a button, and that
  // button had no signature code yet.
  uint32_t signatureWhenDefault = 1;
};

class ReanimatorTest : public ::testing::Test {
 protected:
  // The parser and the reanimator are shared instances that outlive a single test. The parser gets
  // a raw pointer to resources_, which the fixture owns, so TearDown has to take it back.
  void SetUp() override {
    resources_ = std::make_unique<OVResourceManager>(std::make_unique<FixtureLookup>());
    parser_ = OVGUIParserManager::Instance();
    parser_->SetResourceManager(resources_.get());
    reanimator_ = OVWindowReanimator::Instance();
  }
  // Trees go first, so that a description kept by one test is not found by the next. The parser
  // then lets go of the resource manager before the fixture's members are destroyed.
  void TearDown() override {
    parser_->DestroyAllTrees();
    parser_->SetResourceManager(nullptr);
  }
  // Only looks the tree up by name and does not parse the file, so asking does not change the
  // answer.
  bool Kept() const { return parser_->FindTreeByName(kFile) != nullptr; }

  // Declared first, so it is constructed before the other members and destroyed after them.
  recording::RecordingPlatform platform;
  std::unique_ptr<OVResourceManager> resources_;
  OVGUIParserManager* parser_ = nullptr;
  OVWindowReanimator* reanimator_ = nullptr;
};

// Each row reads one described window. A title or bounds may come back empty or all zero and the
// call still succeeds, so success means that the window was found, not that its fields were
// filled.
TEST_F(ReanimatorTest, WindowInfoMapsTheTypeAndAddsTheResizeableFlag) {
  struct Case {
    const char* window;
    int32_t type;
    uint32_t flags;
    OVRect bounds;
    const char* title;
  };
  const Case cases[] = {
      {"Resizeable", 2, 11, OVRect{10, 20, 210, 320}, "Options"},
      {"Odd", 0, 0, OVRect{1, 2, 5, 5}, ""},
      {"Empty", 3, 0, OVRect{0, 0, 0, 0}, "Nothing"},
      {"NegativeTabs", 4, 24, OVRect{0, 0, 0, 0}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    // The starting values appear in no row, so an out value that the call failed to write would
    // show up as a mismatch.
    int32_t type = -5;
    uint32_t flags = 99;
    OVRect bounds{-1, -1, -1, -1};
    std::string title = "unset";
    ASSERT_TRUE(reanimator_->GetWindowInfoFromFile(kFile, c.window, type, flags, bounds, title));
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(bounds.top, c.bounds.top);
    EXPECT_EQ(bounds.left, c.bounds.left);
    EXPECT_EQ(bounds.bottom, c.bounds.bottom);
    EXPECT_EQ(bounds.right, c.bounds.right);
    EXPECT_EQ(title, c.title);
    EXPECT_NE(reanimator_->GetCurrentTree(), 0u);
  }
  // Neither a missing window nor a missing file touches the out values.
  for (const char* file : {kFile, "NoSuchFile"}) {
    SCOPED_TRACE(file);
    int32_t type = -5;
    uint32_t flags = 99;
    OVRect bounds{-1, -1, -1, -1};
    std::string title = "unset";
    EXPECT_FALSE(reanimator_->GetWindowInfoFromFile(file, "Missing", type, flags, bounds, title));
    EXPECT_EQ(type, -5);
    EXPECT_EQ(flags, 99u);
    EXPECT_EQ(bounds.top, -1);
    EXPECT_EQ(title, "unset");
  }
  // The loop ended with NoSuchFile, so the tree number left by the earlier successful reads has
  // been replaced by 0.
  EXPECT_EQ(reanimator_->GetCurrentTree(), 0u);
}

// Three ways to get false: a window described without controls, an unknown window name, and a file
// that yields no tree. After each of them the window has no controls and gCurrentWindow is null
// again.
TEST_F(ReanimatorTest, AWindowWithoutControlsOrDescriptionMakesNothing) {
  OVWindow window(nullptr, 1);
  EXPECT_FALSE(reanimator_->CreateWindowControlsFromFile(kFile, "Empty", &window));
  EXPECT_FALSE(reanimator_->CreateWindowControlsFromFile(kFile, "Missing", &window));
  EXPECT_FALSE(reanimator_->CreateWindowControlsFromFile("NoSuchFile", "Controls", &window));
  EXPECT_TRUE(window.GetControls().GetControls().empty());
  EXPECT_EQ(gCurrentWindow, nullptr);
  // Outside a window's building, descriptions make nothing.
  ASSERT_NE(parser_->CreateTreeFromFile("any", kFile), 0u);
  // The result reports whether the description has a window of that name, not whether controls
  // were made: "Controls" gives true here although gCurrentWindow is null and nothing is built.
  EXPECT_TRUE(parser_->CreateAWindow(parser_->CreateTreeFromFile("any", kFile), "Controls"));
  EXPECT_FALSE(parser_->CreateAWindow(parser_->CreateTreeFromFile("any", kFile), "Missing"));
  EXPECT_TRUE(window.GetControls().GetControls().empty());
}

TEST_F(ReanimatorTest, ControlsAreMadeInDocumentOrderWithTheirSharedAttributes) {
  Noting window;
  ASSERT_TRUE(reanimator_->CreateWindowControlsFromFile(kFile, "Controls", &window));
  EXPECT_EQ(gCurrentWindow, nullptr);
  // The top-level list in document order; edit 1 went into its tab, the image well is nothing.
  std::vector<std::string> kinds;
  // Walks only the window's top-level list; controls that live inside a tab or another container
  // do not appear in it.
  for (OVControl* control : window.GetControls().GetControls()) {
    const OVSignature s = control->GetSignature();
    std::string code;
    // Unpacks the four characters of the code from the highest byte down, so code "butn" with
    // number 1 is listed as "butn1".
    for (int shift = 24; shift >= 0; shift -= 8)
      code += static_cast<char>((s.code >> shift) & 0xff);
    kinds.push_back(code + std::to_string(s.number));
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"butn1", "text1", "text2", "radi1", "radi2", "radi3",
                                             "radi4", "link1", "chek1", "tabs1", "edit2", "edit3",
                                             "edit4", "popu1", "mpbt1", "rect1"}));

  auto* button = dynamic_cast<OVPushButton*>(window.GetControlByID(Sig("butn", 1)));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(window.GetDefaultButton(), button);
  // Whoever overrides SetDefaultButton cannot identify the button by its signature at this point.
  EXPECT_EQ(window.signatureWhenDefault, 0u);  // made default before its signature was set
  EXPECT_EQ(Imp(button)->tooltip, "Press it");
  EXPECT_EQ(Imp(button)->bounds.top, 260);
  EXPECT_EQ(Imp(button)->bounds.right, 380);

  // Small texts take the small font types; an already small one keeps its type.
  OVControl* normal = window.GetControlByID(Sig("text", 1));
  OVControl* small = window.GetControlByID(Sig("text", 2));
  EXPECT_EQ(Imp(normal)->fontType, 3u);
  EXPECT_EQ(Imp(normal)->alignment, 3u);
  EXPECT_EQ(Imp(small)->fontType, 3u);
  EXPECT_EQ(Imp(small)->alignment, 1u);

  auto group = [&](uint32_t n) {
    return dynamic_cast<OVRadioButton*>(window.GetControlByID(Sig("radi", n)))->GetGroup();
  };
  // Radio buttons 1 and 2 share the group number 5. Buttons 3 and 4 each end up with a group of
  // their own, which is neither 0 nor the other's.
  EXPECT_EQ(group(1), 5u);
  EXPECT_EQ(group(2), 5u);
  EXPECT_NE(group(3), 0u);
  EXPECT_NE(group(4), 0u);
  EXPECT_NE(group(3), group(4));

  auto* link = dynamic_cast<OVURLStaticText*>(window.GetControlByID(Sig("link", 1)));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetAddress(), "lumivale.example");

  // Hidden as described; "isActive" false changes nothing.
  OVControl* check = window.GetControlByID(Sig("chek", 1));
  EXPECT_TRUE(check->AreYouHidden());
  EXPECT_FALSE(Imp(check)->enabled);
  EXPECT_FALSE(button->AreYouHidden());
}

TEST_F(ReanimatorTest, TabsAreLabelledAndTabPanelControlsGoIntoTheirTab) {
  platform.tabsAgree = true;
  OVWindow window(nullptr, 1);
  ASSERT_TRUE(reanimator_->CreateWindowControlsFromFile(kFile, "Controls", &window));
  auto* tabs = dynamic_cast<OVTabs*>(window.GetControlByID(Sig("tabs", 1)));
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(Imp(tabs)->tabLabels, (std::vector<std::string>{"Tab 1", "Colour", "Tab 3"}));
  ASSERT_EQ(tabs->GetNumberOfPanes(), 3u);
  // GetControlByID also finds controls inside tabs, although edit 1 is absent from the window's
  // top-level list.
  OVControl* inTab = window.GetControlByID(Sig("edit", 1));
  ASSERT_NE(inTab, nullptr);
  EXPECT_EQ(inTab->GetContainer(), tabs->GetTabPane(2));
  // No owner, a tab beyond the last, or an owner that names no tabs: the control stays put.
  for (uint32_t n : {2u, 3u, 4u}) {
    SCOPED_TRACE(n);
    OVControl* stays = window.GetControlByID(Sig("edit", n));
    ASSERT_NE(stays, nullptr);
    EXPECT_EQ(stays->GetContainer(), nullptr);
  }

  OVWindow negative(nullptr, 1);
  // The tabs control itself is still made and can be found by its signature; it just gets no
  // entries.
  ASSERT_TRUE(reanimator_->CreateWindowControlsFromFile(kFile, "NegativeTabs", &negative));
  auto* none = dynamic_cast<OVTabs*>(negative.GetControlByID(Sig("tabs", 2)));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(Imp(none)->tabEntries, 0u);
}

TEST_F(ReanimatorTest, PopupListsAndMenuPanelButtonsTakeTheItemsOfTheFilesMenu) {
  OVWindow window(nullptr, 1);
  ASSERT_TRUE(reanimator_->CreateWindowControlsFromFile(kFile, "Controls", &window));
  std::vector<std::string> appended;
  // Searching backwards from position 0 can match only at the start of the line, so this keeps the
  // lines that begin with "Popup append" and drops the rest of the log.
  for (const std::string& line : platform.log)
    if (line.rfind("Popup append", 0) == 0) appended.push_back(line);
  EXPECT_EQ(appended, (std::vector<std::string>{"Popup append Alpha", "Popup append Beta"}));
  auto* button = dynamic_cast<OVMenuPanelButton*>(window.GetControlByID(Sig("mpbt", 1)));
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->GetMenu(), nullptr);
  // The button holds the items as a menu of its own, while the pop-up list above received them one
  // by one as text.
  EXPECT_EQ(button->GetMenu()->CountMenuItems(), 2u);
}

TEST_F(ReanimatorTest, APopupListShowsItsDescribedInitialValue) {
  OVWindow window(nullptr, 1);
  ASSERT_TRUE(reanimator_->CreateWindowControlsFromFile(kFile, "Choices", &window));
  struct Case {
    uint32_t number;
    int32_t value;
  };
  // No initial value and one beyond the two items keep the first item current.
  const Case cases[] = {{1, 1}, {2, 2}, {3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    auto* list = dynamic_cast<OVPopupList*>(window.GetControlByID(Sig("popu", c.number)));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetValue(), c.value);
  }
}

// The same description as in the plain build, now with a container. Afterwards both the embedding
// state and gCurrentWindow have to be reset, or a later build would still go into this container.
TEST_F(ReanimatorTest, EmbeddingPutsTopLevelControlsIntoTheContainerButLeavesTabsTheirs) {
  OVWindow window(nullptr, 1);
  auto* container = new OVPane(OVRect{0, 0, 300, 400}, window, 0);
  ASSERT_TRUE(reanimator_->CreateAndEmbedControlsFromFile(kFile, "Controls", container));
  EXPECT_FALSE(reanimator_->IsEmbedding());
  EXPECT_EQ(gCurrentWindow, nullptr);
  EXPECT_EQ(window.GetControlByID(Sig("butn", 1))->GetContainer(), container);
  // The tabs control moves into the container as a whole, and edit 1 stays in its tab pane instead
  // of being moved out beside it.
  EXPECT_EQ(window.GetControlByID(Sig("tabs", 1))->GetContainer(), container);
  auto* tabs = dynamic_cast<OVTabs*>(window.GetControlByID(Sig("tabs", 1)));
  ASSERT_NE(tabs->GetTabPane(2), nullptr);
  EXPECT_EQ(window.GetControlByID(Sig("edit", 1))->GetContainer(), tabs->GetTabPane(2));
  // Controls in tab panels are never handed to the container.
  EXPECT_EQ(window.GetControlByID(Sig("edit", 2))->GetContainer(), nullptr);
  // The container leads the window's top level; the embedded controls left it.
  EXPECT_EQ(window.GetControls().GetControls().front(), container);
  // A plain build leaves 16 controls at the top level. Embedding takes 13 of them into the
  // container, so edits 2 to 4 remain and the container makes four.
  EXPECT_EQ(window.GetControls().GetControls().size(), 4u);  // the container and edits 2 to 4

  OVPane loose;  // in no window
  // Controls are built into the container's own window, so a container without a window fails
  // before anything is made.
  EXPECT_FALSE(reanimator_->CreateAndEmbedControlsFromFile(kFile, "Controls", &loose));
  EXPECT_FALSE(reanimator_->CreateAndEmbedControlsFromFile(kFile, "Missing", container));
  EXPECT_FALSE(reanimator_->CreateAndEmbedControlsFromFile(kFile, "Empty", container));
  // The failed calls must not leave embedding switched on either.
  EXPECT_FALSE(reanimator_->IsEmbedding());
}

TEST_F(ReanimatorTest, AControlReadsADescribedWindowsBoundsWithoutKeepingTheFile) {
  OVWindow window(nullptr, 1);
  OVPane pane(OVRect{0, 0, 10, 10}, window, 0);
  OVRect bounds{-1, -1, -1, -1};
  ASSERT_TRUE(pane.GetBoundsFromGuiFile(kFile, "Resizeable", bounds));
  EXPECT_EQ(Tlbr(bounds), "10,20,210,320");
  // The tree was parsed only for this question and is gone again once the bounds are copied out.
  EXPECT_FALSE(Kept());
  // Reset so that the two failing reads below can be seen to leave the rectangle untouched.
  bounds = OVRect{-1, -1, -1, -1};
  EXPECT_FALSE(pane.GetBoundsFromGuiFile(kFile, "Missing", bounds));
  EXPECT_FALSE(pane.GetBoundsFromGuiFile("NoSuchFile", "Resizeable", bounds));
  EXPECT_EQ(Tlbr(bounds), "-1,-1,-1,-1");
  // A tree a window is being built from stays for the window.
  int32_t type = 0;
  uint32_t flags = 0;
  std::string title;
  // Leaves the tree with the parser. The bounds read that follows finds it already there and
  // therefore must not destroy it.
  ASSERT_TRUE(reanimator_->GetWindowInfoFromFile(kFile, "Odd", type, flags, bounds, title));
  ASSERT_TRUE(pane.GetBoundsFromGuiFile(kFile, "Resizeable", bounds));
  EXPECT_TRUE(Kept());
}

TEST_F(ReanimatorTest, ReleaseFileDestroysTheKeptTree) {
  int32_t type = 0;
  uint32_t flags = 0;
  OVRect bounds;
  std::string title;
  ASSERT_TRUE(reanimator_->GetWindowInfoFromFile(kFile, "Odd", type, flags, bounds, title));
  EXPECT_TRUE(Kept());
  // Releasing a name that has no tree is harmless and does not touch the trees of other files.
  reanimator_->ReleaseFile("NoSuchFile");
  EXPECT_TRUE(Kept());
  reanimator_->ReleaseFile(kFile);
  EXPECT_FALSE(Kept());
}

// Runs the whole path through Create: the window reads its information, makes the native window,
// builds its controls and then releases the description file by itself.
TEST_F(ReanimatorTest, AWindowFromADescriptionIsCreatedWithItsControlsAndReleasesTheFile) {
  platform.windowCallsLogged = true;
  auto* window = new OVWindow(nullptr, kFile, "Controls", nullptr);
  window->Create();
  // The logged fields are type, flags, bounds as top, left, bottom, right, and title. All of them
  // come from the description, since the constructor was given only the file and window names.
  EXPECT_EQ(platform.log.front(), "CreateNative 3 0 0,0,300,400 Controls");
  EXPECT_EQ(window->GetWindowType(), 3);
  EXPECT_NE(window->GetControlByID(Sig("butn", 1)), nullptr);
  EXPECT_FALSE(Kept());
  EXPECT_TRUE(window->IsTabLoopCalculationActive());
  delete window;
}

}  // namespace
}  // namespace Orvane::details
