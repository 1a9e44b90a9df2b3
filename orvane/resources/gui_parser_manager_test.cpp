// Tests of the GUI parser: fixture description files against the trees they give (or none),
// the kept trees and their ids, and the debug lines of files that cannot be read.
#include "orvane/resources/gui_parser_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orvane/core/utilities.h"
#include "orvane/resources/gui_control_object.h"
#include "orvane/resources/gui_menu_item_object.h"
#include "orvane/resources/gui_menu_object.h"
#include "orvane/resources/gui_tree.h"
#include "orvane/resources/gui_window_object.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/testing/scoped_test_environment.h"
#include "orvane/windows/menu_item.h"

namespace Orvane::details {
namespace {

namespace fs = std::filesystem;

constexpr char kFolder[] = "lvguitest";

// Resources in the test's folder; or, while unopenable is set, a path where no file is.
class TestLookup : public OVResManagerImp {
 public:
  explicit TestLookup(std::string root) : root_(std::move(root)) {}
  bool GetResourcePath(const std::string& folder, const std::string& name,
                       const std::string& extension, std::string& path) override {
    ++lookups;
    if (unopenable) {
      path = root_ + "/no such folder/" + name + "." + extension;
      return true;
    }
    path = root_ + "/" + folder + ".ovr/Generic/" + name + "." + extension;
    if (fs::exists(path)) return true;
    path.clear();
    return false;
  }
  void SetupBaseResourcePath() override {}

  bool unopenable = false;
  int lookups = 0;

 private:
  std::string root_;
};

class GUIParser : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFlag_ = OVGetDebugFlag();
    auto lookup = std::make_unique<TestLookup>(env_.Root());
    lookup_ = lookup.get();
    resources_ = std::make_unique<OVResourceManager>(std::move(lookup));
    parser_ = OVGUIParserManager::Instance();
    parser_->SetResourceManager(resources_.get());
  }
  void TearDown() override {
    parser_->DestroyAllTrees();
    parser_->SetResourceManager(nullptr);
    OVSetDebugFlag(savedFlag_);
  }
  void Write(const std::string& name, const std::string& text) {
    const fs::path path = fs::path(env_.Root()) / (std::string(kFolder) + ".ovr") / "Generic";
    fs::create_directories(path);
    std::ofstream(path / (name + ".gui"), std::ios::binary) << text;
  }
  uint32_t Parse(const std::string& name, const std::string& text) {
    Write(name, text);
    return parser_->CreateTreeFromFile(kFolder, name);
  }

  testing::ScopedTestEnvironment env_;
  TestLookup* lookup_ = nullptr;
  std::unique_ptr<OVResourceManager> resources_;
  OVGUIParserManager* parser_ = nullptr;
  uint8_t savedFlag_ = 0;
};

// The n-th (from 0) control description of the window "w", depth first.
const OVGUIControlObject* Control(const OVGUITree& tree, int n) {
  const OVGUIWindowObject* window = tree.FindWindow("w");
  if (!window) return nullptr;
  std::vector<const OVGUIControlObject*> all;
  std::function<void(const OVGUIBaseObject*)> walk = [&](const OVGUIBaseObject* parent) {
    for (const OVGUIBaseObject* c = parent->GetNextChild(nullptr); c; c = parent->GetNextChild(c)) {
      all.push_back(static_cast<const OVGUIControlObject*>(c));
      walk(c);
    }
  };
  walk(window);
  return n < static_cast<int>(all.size()) ? all[n] : nullptr;
}

std::string Wrap(const std::string& controls) {
  return "<gui><window name=\"w\" type=\"1\">" + controls + "</window></gui>";
}

std::string One(const std::string& type, const std::string& body) {
  return Wrap("<control type=\"" + type + "\">" + body + "</control>");
}

constexpr uint32_t Code(char a, char b, char c, char d) {
  return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
         uint32_t(uint8_t(d));
}

struct Case {
  const char* what;
  std::string file;
  bool tree;
  std::function<void(const OVGUITree&)> check;
};

TEST_F(GUIParser, FixtureFilesGiveTheirTreeOrNone) {
  const std::string longPiece(256, 'x'), shortPiece(255, 'y');
  const Case kCases[] = {
      {"window with its title, bounds and resizing",
       "<gui><window name=\"main\" type=\"3\">"
       "<string name=\"title\">Main</string><bounds top=\"1\" left=\"2\" width=\"3\" height=\"4\"/>"
       "<bool name=\"isResizeable\">true</bool></window></gui>",
       true,
       [](const OVGUITree& t) {
         const OVGUIWindowObject* w = t.FindWindow("main");
         ASSERT_NE(w, nullptr);
         std::string title;
         w->GetWindowTitle(title);
         EXPECT_EQ(title, "Main");
         EXPECT_EQ(w->GetType(), 3);
         EXPECT_EQ(w->GetBounds().bottom, 5);
         EXPECT_EQ(w->GetBounds().right, 5);
         EXPECT_TRUE(w->IsResizeable());
         EXPECT_FALSE(w->DoYouHaveChildren());
       }},
      {"window attributes type first", "<gui><window type=\"7\" name=\"w\"/></gui>", true,
       [](const OVGUITree& t) {
         ASSERT_NE(t.FindWindow("w"), nullptr);
         EXPECT_EQ(t.FindWindow("w")->GetType(), 7);
       }},
      {"signature id first", One("pushButton", "<signature id=\"3\" key=\"PREF\"/>"), true,
       [](const OVGUITree& t) {
         EXPECT_EQ(Control(t, 0)->signature.code, Code('P', 'R', 'E', 'F'));
         EXPECT_EQ(Control(t, 0)->signature.number, 3u);
         EXPECT_TRUE(Control(t, 0)->IsThisYou({Code('P', 'R', 'E', 'F'), 3}));
       }},
      {"short key padded with zero bytes", One("pushButton", "<signature key=\"ab\" id=\"1\"/>"),
       true, [](const OVGUITree& t) { EXPECT_EQ(Control(t, 0)->signature.code, 0x61620000u); }},
      {"bounds from width and height",
       One("staticText", "<bounds top=\"10\" left=\"20\" width=\"100\" height=\"30\"/>"), true,
       [](const OVGUITree& t) {
         const OVRect& r = Control(t, 0)->bounds;
         EXPECT_EQ(r.top, 10);
         EXPECT_EQ(r.left, 20);
         EXPECT_EQ(r.bottom, 40);
         EXPECT_EQ(r.right, 120);
       }},
      {"bounds cut to 16 bits",
       One("staticText", "<bounds height=\"1\" width=\"70000\" left=\"0\" top=\"0\"/>"), true,
       [](const OVGUITree& t) { EXPECT_EQ(Control(t, 0)->bounds.right, 4464); }},
      {"duplicate attributes are not well-formed",
       One("staticText", "<bounds top=\"5\" top=\"6\" width=\"1\" height=\"1\"/>"), false, nullptr},
      {"control inside a push button", One("pushButton", "<control type=\"checkBox\"/>"), false,
       nullptr},
      {"control inside tabs", One("tabs", "<control type=\"checkBox\"/>"), true,
       [](const OVGUITree& t) { EXPECT_EQ(Control(t, 1)->controlKind, kOVGUICheckBox); }},
      {"window inside a window",
       "<gui><window name=\"a\" type=\"1\"><window name=\"b\" type=\"1\"/></window></gui>", false,
       nullptr},
      {"control at the top level", "<gui><control type=\"checkBox\"/></gui>", false, nullptr},
      {"bounds at the top level",
       "<gui><bounds top=\"1\" left=\"1\" width=\"1\" height=\"1\"/></gui>", false, nullptr},
      {"menu item outside a menu", Wrap("<menuItem text=\"a\"/>"), false, nullptr},
      {"signature in a window", Wrap("<signature key=\"abcd\" id=\"1\"/>"), false, nullptr},
      {"unknown element changes nothing",
       "<gui><thing a=\"1\" b=\"2\">text<other/></thing><window name=\"w\" type=\"2\">"
       "<extra x=\"y\">more</extra></window></gui>",
       true,
       [](const OVGUITree& t) {
         ASSERT_NE(t.FindWindow("w"), nullptr);
         EXPECT_EQ(t.FindWindow("w")->GetType(), 2);
         EXPECT_FALSE(t.FindWindow("w")->DoYouHaveChildren());
       }},
      {"string named isVisible", One("checkBox", "<string name=\"isVisible\">x</string>"), false,
       nullptr},
      {"int named title", One("checkBox", "<int name=\"title\">1</int>"), false, nullptr},
      {"bool without attributes", One("checkBox", "<bool>true</bool>"), false, nullptr},
      {"property name not first", One("checkBox", "<int x=\"1\" name=\"listType\">2</int>"), false,
       nullptr},
      {"blanks around a boolean leave it",
       One("checkBox",
           "<bool name=\"isVisible\">false</bool><bool name=\"isVisible\"> true "
           "</bool><bool name=\"isActive\">twenty-one characters</bool>"),
       true,
       [](const OVGUITree& t) {
         EXPECT_FALSE(Control(t, 0)->visible);
         EXPECT_TRUE(Control(t, 0)->active);
       }},
      {"title pieces join; url keeps the piece after a reference",
       One("URLStaticText",
           "<string name=\"title\">Web</string><string name=\"title\"> site"
           "</string><string name=\"url\">http://a.b/?x=1&amp;y=2</string>"),
       true,
       [](const OVGUITree& t) {
         EXPECT_EQ(Control(t, 0)->title, "Web site");
         EXPECT_EQ(Control(t, 0)->url, "y=2");
         EXPECT_EQ(Control(t, 0)->controlKind, kOVGUIURLStaticText);
       }},
      {"list type 0 reads as 1; no ticks for 0",
       One("list", "<int name=\"listType\">0</int><int name=\"numSliderTicks\">0</int>"), true,
       [](const OVGUITree& t) {
         EXPECT_EQ(Control(t, 0)->listType, 1);
         EXPECT_FALSE(Control(t, 0)->sliderHasTicks);
       }},
      {"numbers and the slider",
       One("slider",
           "<int name=\"numSliderTicks\">5</int><int name=\"minimumValue\"> -3x</int>"
           "<int name=\"maximumValue\">abc</int><int name=\"initialValue\">+12</int>"
           "<int name=\"radioButtonGroup\">4</int><int name=\"listType\">3</int>"
           "<string name=\"sliderOrientation\">down</string>"),
       true,
       [](const OVGUITree& t) {
         const OVGUIControlObject* c = Control(t, 0);
         EXPECT_TRUE(c->sliderHasTicks);
         EXPECT_EQ(c->sliderTickCount, 5u);
         EXPECT_EQ(c->minimumValue, -3);
         EXPECT_EQ(c->maximumValue, 0);
         EXPECT_EQ(c->initialValue, 12);
         EXPECT_EQ(c->radioButtonGroup, 4u);
         EXPECT_EQ(c->listType, 3);
         EXPECT_EQ(c->sliderPointing, 1);
       }},
      {"word lists must be whole pieces; refused words go on",
       One("panelButton",
           "<string name=\"sliderOrientation\">up</string>"
           "<string name=\"panelButtonBehaviour\">sticky</string>"
           "<string name=\"panelButtonMenuOrientation\"> right</string>"
           "<string name=\"panelButtonBevelSize\">large</string>"
           "<bool name=\"panelButtonHasMenu\">true</bool>"
           "<bool name=\"isLive\">true</bool><bool name=\"isSmall\">true</bool>"
           "<bool name=\"isDefault\">true</bool>"
           "<bool name=\"listHasColumnHeaders\">true</bool>"
           "<string name=\"imageName\">icon</string>"
           "<string name=\"tooltip\">tip</string>"
           "<int name=\"numTabPanels\">2</int>"),
       true,
       [](const OVGUITree& t) {
         const OVGUIControlObject* c = Control(t, 0);
         EXPECT_EQ(c->sliderPointing, 0);
         EXPECT_EQ(c->panelButtonBehaviour, 2);
         EXPECT_EQ(c->panelButtonMenuOrientation, 0);
         EXPECT_EQ(c->panelButtonBevelSize, 2);
         EXPECT_TRUE(c->panelButtonHasMenu);
         EXPECT_TRUE(c->live);
         EXPECT_TRUE(c->small);
         EXPECT_TRUE(c->defaultButton);
         EXPECT_TRUE(c->listHasColumnHeaders);
         EXPECT_EQ(c->imageName, "icon");
         EXPECT_EQ(c->tooltip, "tip");
         EXPECT_EQ(c->numTabPanels, 2);
       }},
      {"long pieces of titles and tooltips are refused and the parse goes on",
       "<gui><window name=\"w\" type=\"1\"><string name=\"title\">" + longPiece +
           "</string><control type=\"editText\"><string name=\"tooltip\">" + longPiece +
           "</string><string name=\"title\">" + longPiece +
           "</string></control>"
           "<control type=\"editText\"><string name=\"tooltip\">" +
           shortPiece + "</string></control></window></gui>",
       true,
       [&](const OVGUITree& t) {
         std::string title = "?";
         t.FindWindow("w")->GetWindowTitle(title);
         EXPECT_EQ(title, "");
         EXPECT_EQ(Control(t, 0)->tooltip, "");
         EXPECT_EQ(Control(t, 0)->title, longPiece);  // a control's title has no limit
         EXPECT_EQ(Control(t, 1)->tooltip, shortPiece);
       }},
      {"properties of the wrong target are ignored",
       "<gui><menu key=\"MENU\" id=\"1\"><string name=\"title\">T</string></menu>"
       "<string name=\"title\">top</string><window name=\"w\" type=\"1\">"
       "<bool name=\"isVisible\">false</bool><control type=\"checkBox\">"
       "<bool name=\"isResizeable\">true</bool></control></window></gui>",
       true,
       [](const OVGUITree& t) {
         EXPECT_FALSE(t.FindWindow("w")->IsResizeable());
         EXPECT_TRUE(Control(t, 0)->visible);
       }},
      {"tab infos: bad index or name records nothing; the first label stays",
       One("tabs",
           "<tabInfo index=\"-1\" name=\"neg\"/><tabInfo index=\"1\" name=\"\"/>"
           "<tabInfo index=\"2\" name=\"First\"/><tabInfo name=\"Second\" index=\"2\"/>"
           "<tabInfo index=\"3\"/><tabInfo index=\"4\" label=\"x\"/>"),
       true,
       [](const OVGUITree& t) {
         const OVGUIControlObject* c = Control(t, 0);
         std::string name = "?";
         EXPECT_FALSE(c->GetTabPanelName(1, name));
         EXPECT_EQ(name, "");
         EXPECT_TRUE(c->GetTabPanelName(2, name));
         EXPECT_EQ(name, "First");
         EXPECT_EQ(c->tabNames.size(), 1u);
       }},
      {"a nested tab panel leaves no tab context behind",
       One("tabs",
           "<signature key=\"TABS\" id=\"1\"/>"
           "<tabPanel ownerKey=\"TABS\" ownerID=\"1\" panelIndex=\"1\">"
           "<control type=\"checkBox\"/>"
           "<tabPanel panelIndex=\"2\" ownerID=\"1\" ownerKey=\"TABS\"/>"
           "<control type=\"editText\"/></tabPanel>"
           "<tabPanel ownerKey=\"TABS\"/><tabPanel ownerKey=\"TABS\" x=\"1\" y=\"2\"/>"),
       true,
       [](const OVGUITree& t) {
         const OVGUIControlObject* panel = Control(t, 1);
         EXPECT_EQ(panel->controlKind, kOVGUITabPanel);
         EXPECT_EQ(panel->tabPanelOwner.code, Code('T', 'A', 'B', 'S'));
         EXPECT_EQ(panel->tabPanelIndex, 1);
         const OVGUIControlObject* inPanel = Control(t, 2);
         EXPECT_EQ(inPanel->tabPanelOwner.number, 1u);
         EXPECT_EQ(inPanel->tabPanelIndex, 1);
         EXPECT_EQ(Control(t, 3)->tabPanelIndex, 2);
         const OVGUIControlObject* after = Control(t, 4);
         EXPECT_EQ(after->controlKind, kOVGUIEditText);
         EXPECT_EQ(after->tabPanelOwner.code, 0u);
         EXPECT_EQ(after->tabPanelIndex, 0);
         EXPECT_EQ(Control(t, 5)->controlKind, kOVGUITabPanel);  // attribute problems go on
         EXPECT_EQ(Control(t, 6)->controlKind, kOVGUITabPanel);
       }},
      {"menu id 0", "<gui><menu key=\"MENU\" id=\"0\"/></gui>", false, nullptr},
      {"menu key 0", "<gui><menu key=\"\" id=\"1\"/></gui>", false, nullptr},
      {"menu attribute unknown", "<gui><menu key=\"MENU\" name=\"1\"/></gui>", false, nullptr},
      {"menu item attribute unknown",
       "<gui><menu key=\"MENU\" id=\"1\"><menuItem text=\"a\" key=\"b\"/></menu></gui>", false,
       nullptr},
      {"menu item without attributes", "<gui><menu key=\"MENU\" id=\"1\"><menuItem/></menu></gui>",
       false, nullptr},
      {"menu inside a window", Wrap("<menu key=\"MENU\" id=\"1\"/>"), false, nullptr},
      {"font alignment and type", One("staticText", "<font align=\"center\" type=\"small\"/>"),
       true,
       [](const OVGUITree& t) {
         EXPECT_EQ(Control(t, 0)->textAlignment, 2);
         EXPECT_EQ(Control(t, 0)->fontType, 3u);
       }},
      {"font alignment unknown", One("staticText", "<font align=\"middle\" type=\"small\"/>"),
       false, nullptr},
      {"font type unknown", One("staticText", "<font align=\"left\" type=\"big\"/>"), false,
       nullptr},
      {"font with one attribute", One("staticText", "<font align=\"left\"/>"), false, nullptr},
      {"font attribute unknown", One("staticText", "<font align=\"left\" size=\"2\"/>"), false,
       nullptr},
      {"defaults of a control", One("groupBox", ""), true,
       [](const OVGUITree& t) {
         const OVGUIControlObject* c = Control(t, 0);
         EXPECT_EQ(c->controlKind, kOVGUIGroupBox);
         EXPECT_TRUE(c->visible);
         EXPECT_TRUE(c->active);
         EXPECT_EQ(c->textAlignment, 1);
         EXPECT_EQ(c->fontType, 1u);
         EXPECT_EQ(c->listType, 1);
       }},
      {"pop-up menu names a menu of the file",
       One("popupList", "<popupMenu key=\"POPM\" id=\"2\"/>"), true,
       [](const OVGUITree& t) {
         EXPECT_EQ(Control(t, 0)->popupMenuSignature.code, Code('P', 'O', 'P', 'M'));
         EXPECT_EQ(Control(t, 0)->popupMenuSignature.number, 2u);
       }},
      {"pop-up menu attribute unknown", One("popupList", "<popupMenu key=\"POPM\" ref=\"2\"/>"),
       false, nullptr},
      {"signature with one attribute", One("popupList", "<signature key=\"POPM\"/>"), false,
       nullptr},
      {"two windows of one name: the first is found",
       "<gui><window name=\"w\" type=\"1\"/><window name=\"w\" type=\"2\"/></gui>", true,
       [](const OVGUITree& t) { EXPECT_EQ(t.FindWindow("w")->GetType(), 1); }},
      {"window with one attribute", "<gui><window name=\"w\"/></gui>", false, nullptr},
      {"window attribute unknown", "<gui><window name=\"w\" kind=\"1\"/></gui>", false, nullptr},
      {"control without attributes", Wrap("<control/>"), false, nullptr},
      {"control type not first", Wrap("<control name=\"a\" type=\"checkBox\"/>"), false, nullptr},
      {"control type unknown", Wrap("<control type=\"CheckBox\"/>"), false, nullptr},
      // These two run in this order: the first stops inside a tab panel.
      {"abort inside a tab panel",
       One("tabs",
           "<tabPanel ownerKey=\"TABS\" ownerID=\"1\" panelIndex=\"3\"><menuItem "
           "text=\"x\"/></tabPanel>"),
       false, nullptr},
      {"the next file's controls belong to no tab", One("checkBox", ""), true,
       [](const OVGUITree& t) {
         EXPECT_EQ(Control(t, 0)->tabPanelIndex, 0);
         EXPECT_EQ(Control(t, 0)->tabPanelOwner.code, 0u);
       }},
      {"not well-formed", "<gui><window name=\"w\" type=\"1\"></gui>", false, nullptr},
      {"empty file", "", false, nullptr},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const uint32_t id = Parse("case" + std::to_string(n++), c.file);
    EXPECT_EQ(id != 0, c.tree);
    const OVGUITree* tree = parser_->FindTree(id);
    EXPECT_EQ(tree != nullptr, c.tree);
    if (tree && c.check) c.check(*tree);
  }
}

TEST_F(GUIParser, AMenuDescriptionGivesItsItemsAndRecords) {
  const uint32_t id =
      Parse("menus",
            "<gui><menu key=\"EDIT\" id=\"4\">"
            "<menuItem text=\"Open\" commandID=\"12\" equivalent=\"O\" "
            "commandSig=\"abcd\"/><menuItem text=\"Quit\"/>"
            "<menuItem commandID=\"5\"/></menu><menu key=\"EDIT\" id=\"5\"/></gui>");
  const OVGUITree* tree = parser_->FindTree(id);
  ASSERT_NE(tree, nullptr);
  const OVGUIMenuObject* menu = tree->FindMenu({Code('E', 'D', 'I', 'T'), 4});
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(tree->FindMenu({Code('E', 'D', 'I', 'T'), 5}), menu);
  EXPECT_EQ(tree->FindMenu({Code('E', 'D', 'I', 'T'), 6}), nullptr);

  std::vector<OVMenuItem> items;
  EXPECT_TRUE(menu->GetMenuItems(items));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].GetText(), "Open");
  EXPECT_TRUE(items[0].GetCommand().IsThisYou({0x64636261u, 12}));
  EXPECT_EQ(items[1].GetText(), "Quit");
  EXPECT_FALSE(items[1].GetCommand().AreYouValid());
  EXPECT_EQ(items[2].GetText(), "");
  EXPECT_FALSE(items[2].GetCommand().AreYouValid());

  std::string text;
  EXPECT_TRUE(menu->GetDelimitedMenuItemString(text));
  EXPECT_EQ(text, "Open;12;O;Quit;;;;5;;");
}

TEST_F(GUIParser, TreesAreKeptByNameAndIdsAreNeverReused) {
  const std::string file = "<gui><window name=\"w\" type=\"1\"/></gui>";
  const uint32_t first = Parse("kept", file);
  ASSERT_NE(first, 0u);
  const int lookups = lookup_->lookups;
  Write("kept", "not xml");
  EXPECT_EQ(parser_->CreateTreeFromFile(kFolder, "kept"), first);
  EXPECT_EQ(parser_->CreateTreeFromFile("another folder", "kept"), first);  // the name alone
  EXPECT_EQ(lookup_->lookups, lookups);

  Write("kept", file);
  parser_->DestroyTree("kept");
  EXPECT_EQ(parser_->FindTree(first), nullptr);
  const uint32_t second = parser_->CreateTreeFromFile(kFolder, "kept");
  EXPECT_GT(second, first);

  // A discarded file leaves no tree: the next request reads it again.
  EXPECT_EQ(Parse("broken", "<gui><bounds/></gui>"), 0u);
  EXPECT_EQ(parser_->FindTreeByName("broken"), nullptr);
  const uint32_t mended = Parse("broken", file);
  EXPECT_GT(mended, second + 1);  // the discarded tree used up an id

  OVGUIWindowObject* window = nullptr;
  EXPECT_TRUE(parser_->GetWindow(mended, "w", window));
  EXPECT_NE(window, nullptr);
  EXPECT_FALSE(parser_->GetWindow(mended, "v", window));
  EXPECT_EQ(window, nullptr);
  EXPECT_FALSE(parser_->GetWindow(0, "w", window));
  parser_->DestroyTree(0u);
  parser_->DestroyTree(mended + 100);
  parser_->DestroyTree("no such tree");
  EXPECT_NE(parser_->FindTree(second), nullptr);

  // Another resource manager may find another file by the same name: the kept trees go with the
  // one that found them; setting the same manager again keeps them.
  parser_->SetResourceManager(resources_.get());
  EXPECT_NE(parser_->FindTree(second), nullptr);
  OVResourceManager other(std::make_unique<TestLookup>(env_.Root()));
  parser_->SetResourceManager(&other);
  EXPECT_EQ(parser_->FindTreeByName("kept"), nullptr);
  EXPECT_EQ(parser_->GetFirstTree(), nullptr);
  parser_->SetResourceManager(resources_.get());
}

TEST_F(GUIParser, DestroyingTreesKeepsTheListLinked) {
  parser_->DestroyAllTrees();  // the process's earlier trees are not this list's
  const uint32_t a = parser_->CreateNewTree("a");
  const uint32_t b = parser_->CreateNewTree("b");
  const uint32_t c = parser_->CreateNewTree("c");
  const uint32_t twin = parser_->CreateNewTree("a");
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(parser_->FindTreeByName("a")->GetID(), a);  // the oldest wins
  parser_->DestroyTree(b);
  EXPECT_EQ(parser_->FindTree(a)->GetNext(), parser_->FindTree(c));
  parser_->DestroyTree(a);
  EXPECT_EQ(parser_->GetFirstTree(), parser_->FindTree(c));
  EXPECT_EQ(parser_->FindTreeByName("a")->GetID(), twin);
  parser_->DestroyTree(twin);
  EXPECT_EQ(parser_->GetFirstTree()->GetNext(), nullptr);
  parser_->DestroyAllTrees();
  EXPECT_EQ(parser_->GetFirstTree(), nullptr);
  EXPECT_EQ(parser_->CreateNewTree("d"), twin + 1);
}

TEST_F(GUIParser, FilesThatCannotBeReadPrintWhy) {
  OVSetDebugFlag(1);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(parser_->CreateTreeFromFile(kFolder, "absent"), 0u);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "DEBUG MSG : OVGuiRef error\n\tDetails : Unable to find specified .gui file\n");
  lookup_->unopenable = true;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(parser_->CreateTreeFromFile(kFolder, "absent"), 0u);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "DEBUG MSG : OVGuiRef error\n\tDetails : Unable to open specified .gui file\n");
  lookup_->unopenable = false;

  OVSetDebugFlag(0);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(parser_->CreateTreeFromFile(kFolder, "absent"), 0u);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(GUIParser, RefusedValuesPrintTheirMessageWhileDebugging) {
  struct Message {
    std::string body;
    std::string details;
  };
  const Message kMessages[] = {
      {"<bool name=\"isVisible\"> true </bool>",
       "Error parsing Bool element\n\tDetails : "
       "Unrecognised OVBool parameter."},
      {"<bool name=\"isVisible\">twenty-one characters</bool>",
       "Error parsing Bool element\n\tDetails : Unrecognised attribute."},
      {"<string name=\"sliderOrientation\">up</string>",
       "Error parsing Control slider orientation tag\n\tDetails : Unrecognised orientation "
       "value."},
      {"<tabInfo index=\"1\"/>",
       "Error parsing tab info tag\n\tDetails : Missing tab info "
       "attributes."},
      {"<tabPanel ownerKey=\"TABS\"/>",
       "Error parsing tab panel tag\n\tDetails : Missing tab "
       "panel attributes."},
      {"<tabPanel ownerKey=\"TABS\" ownerId=\"1\" panelIndex=\"1\"/>",
       "Error parsing Tab panel tag\n\tDetails : Unrecognised Tab panel attributes."},
      {"<font align=\"middle\" type=\"small\"/>",
       "Error parsing Control font tag\n\tDetails : Unrecognised alignment parameter."},
      {"<int>1</int>", "Error parsing Int element\n\tDetails : Missing attribute."},
  };
  int n = 0;
  for (const Message& m : kMessages) {
    SCOPED_TRACE(m.body);
    Write("msg" + std::to_string(n), One("tabs", m.body));
    OVSetDebugFlag(1);
    ::testing::internal::CaptureStdout();
    parser_->CreateTreeFromFile(kFolder, "msg" + std::to_string(n++));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "DEBUG MSG : " + m.details + "\n");
  }
}

TEST_F(GUIParser, AControlDescriptionSwitchesDebugMessagesOn) {
  OVSetDebugFlag(0);
  OVGUIControlObject control;
  EXPECT_EQ(OVGetDebugFlag(), 1);
  EXPECT_EQ(control.GetKind(), kOVGUIControlKind);
  EXPECT_EQ(control.signature.code, 0u);
}

// The XML reader refuses repeated attribute names; read directly, a font naming "type" twice
// leaves the alignment 0.
TEST(GUIAttributeReaders, AFontNamingTypeTwice) {
  const uint8_t saved = OVGetDebugFlag();
  OVGUIControlObject control;
  OVSetDebugFlag(saved);
  const char* font[] = {"type", "small", "type", "normal", nullptr};
  EXPECT_TRUE(control.ParseFontTag(font));
  EXPECT_EQ(control.textAlignment, 0);
  EXPECT_EQ(control.fontType, 1u);
}

TEST(GUIBaseObject, ChildrenKeepFirstAndLastRightAndAreOwned) {
  OVGUIBaseObject parent;
  auto* a = new OVGUIBaseObject();
  auto* b = new OVGUIBaseObject();
  auto* c = new OVGUIBaseObject();
  EXPECT_FALSE(parent.DoYouHaveChildren());
  parent.AddChild(a);
  parent.AddChild(b);
  parent.AddChild(c);
  EXPECT_EQ(parent.GetNextChild(nullptr), a);
  EXPECT_EQ(parent.GetNextChild(a), b);
  EXPECT_EQ(c->GetParent(), &parent);
  parent.RemoveChild(a);
  EXPECT_EQ(parent.GetFirstChild(), b);
  EXPECT_EQ(b->GetPrevious(), nullptr);
  parent.RemoveChild(c);
  EXPECT_EQ(parent.GetLastChild(), b);
  EXPECT_EQ(b->GetNext(), nullptr);
  EXPECT_EQ(c->GetParent(), nullptr);
  delete a;
  delete c;
  b->AddChild(new OVGUIBaseObject());  // freed with its parent
  parent.DestroyChildren();
  EXPECT_FALSE(parent.DoYouHaveChildren());
}

}  // namespace
}  // namespace Orvane::details
