// Tests of the create-clip dialog: the proposed category, the two connection pop-ups, OK filling
// the clip's description and Cancel leaving it alone. The dialog is built from the shipped GUI
// description, as the application builds it.
#include "lvlib/mainwindow/create_clip_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lvlib/app/shipped_descriptions.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/node_test_util.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/multiline_edit_text.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/separator_line.h"
#include "orvane/controls/static_text.h"
#include "orvane/resources/gui_control_object.h"
#include "orvane/resources/gui_menu_object.h"
#include "orvane/resources/gui_parser_manager.h"
#include "orvane/resources/gui_tree.h"
#include "orvane/resources/gui_window_object.h"
#include "orvane/resources/res_manager_imp.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/windows/menu_item.h"

namespace {

using Orvane::OVCreateSignature;
constexpr char kClass[] = "create_clip_test_node";
constexpr char kPlainClass[] = "create_clip_test_plain";

// Multi-line fields keep their text too, as a platform's do.
class ClipPlatform : public Orvane::recording::RecordingPlatform {
 public:
  Orvane::details::OVControlImp* CreateMultilineEditTextControlImp(
      Orvane::OVMultilineEditText* c) override {
    return new ControlImp(c);
  }
};

// Every "gui" file is looked up in one folder, whatever the resource folder asked for; a file
// that is not there is not found.
class FolderResources : public Orvane::details::OVResManagerImp {
 public:
  explicit FolderResources(const std::string& folder) : folder_(folder) {}
  bool GetResourcePath(const std::string&, const std::string& name, const std::string& extension,
                       std::string& path) override {
    path = folder_ + "/" + name + "." + extension;
    return std::ifstream(path).good();
  }
  void SetupBaseResourcePath() override {}

 private:
  std::string folder_;
};

class ChainNode : public nxBase {
 public:
  ChainNode() {
    Param(input, "input_node", nxString());
    Param(mask, "mask", nxString());
  }
  nxNodeLink input;
  nxNodeLink mask;
};

// The controls of the "CreateClip" window: number, then the control.
struct Controls {
  Orvane::OVPopupList* category = nullptr;
  Orvane::OVMultilineEditText* description = nullptr;
  Orvane::OVEditText* tags = nullptr;
  Orvane::OVPopupList* input = nullptr;
  Orvane::OVPopupList* output = nullptr;
  Orvane::OVMultilineEditText* tips = nullptr;
  Orvane::OVPushButton* ok = nullptr;
  Orvane::OVPushButton* cancel = nullptr;
};

template <class T>
T* Find(Orvane::OVWindow& w, uint32_t number) {
  return dynamic_cast<T*>(
      w.GetControlByID(OVCreateSignature(apCreateClipDialog::kSignatureCode, number)));
}

// The controls the description made, each of the class the dialog expects.
Controls FindControls(Orvane::OVWindow& w) {
  using namespace Orvane;
  Controls c;
  c.category = Find<OVPopupList>(w, 1);
  c.description = Find<OVMultilineEditText>(w, 3);
  c.input = Find<OVPopupList>(w, 6);
  c.output = Find<OVPopupList>(w, 8);
  c.tips = Find<OVMultilineEditText>(w, 10);
  c.ok = Find<OVPushButton>(w, 11);
  c.cancel = Find<OVPushButton>(w, 12);
  c.tags = Find<OVEditText>(w, 14);
  return c;
}

// Stands in for a description whose category pop-up shows another value than its first: the
// value is set once the controls are made, before the dialog's own set-up runs.
class PresetDialog : public apCreateClipDialog {
 public:
  PresetDialog(const std::set<nxBase*>& nodes, int category)
      : apCreateClipDialog(nullptr, nullptr, nodes), category_(category) {}
  void Setup() override {
    if (auto* popup = Find<Orvane::OVPopupList>(*this, kCategoryPopup); popup && category_ != 0)
      popup->SetValue(category_, 0);
    apCreateClipDialog::Setup();
  }

 private:
  int category_;
};

struct Item {
  std::string text;
  uint32_t id;
  bool enabled;
};

std::vector<Item> Items(Orvane::OVPopupList& popup) {
  std::vector<Item> items;
  for (uint32_t i = 1; i <= popup.GetNumberOfItems(); ++i) {
    Orvane::OVPopupListItem item;
    popup.CopyItemAtIndex(i, item);
    std::string text;
    item.GetText(text);
    items.push_back({text, item.GetID(), item.IsEnabled()});
  }
  return items;
}

std::vector<std::string> Texts(Orvane::OVPopupList& popup) {
  std::vector<std::string> texts;
  for (const Item& item : Items(popup)) texts.push_back(item.text);
  return texts;
}

uint32_t CurrentId(Orvane::OVPopupList& popup) {
  return popup.GetItemID(static_cast<uint32_t>(popup.GetValue()));
}

class CreateClipDialog : public lvundotest::UndoWorld {
 protected:
  static void SetUpTestSuite() {
    lvundotest::UndoWorld::SetUpTestSuite();
    int id = -1;
    if (!nxClasses.FindClassIdFromClassName(id, nxString(kClass)))
      nxClasses.AddClass(
          nxString(), nxString(kClass), [] { return static_cast<nxBase*>(new ChainNode); },
          [](nxBase* node) { delete node; }, nxString());
    if (!nxClasses.FindClassIdFromClassName(id, nxString(kPlainClass)))
      nxClasses.AddClass(
          nxString(), nxString(kPlainClass), [] { return new nxBase; },
          [](nxBase* node) { delete node; }, nxString());
  }
  nxBase* Make(const char* name, nxBase* parent = nullptr) {
    nxBase* node = nullptr;
    nxtest::Capture([&] { node = (parent ? parent : project)->CreateChild(nxString(kClass)); });
    node->SetName(nxString(name));
    return node;
  }
  static void Link(nxBase* node, const char* param, nxBase* to) {
    ASSERT_TRUE(node->SetParam(param, to->NameAndPath(), nxWhoSystem));
  }
  void SetUp() override {
    lvundotest::UndoWorld::SetUp();
    Orvane::details::OVGUIParserManager::Instance()->SetResourceManager(&resources);
  }
  void TearDown() override {
    Orvane::details::OVGUIParserManager::Instance()->SetResourceManager(nullptr);
    lvundotest::UndoWorld::TearDown();
  }

  // A dialog over the nodes, created from the shipped description; 0 for initialCategory keeps
  // the description's own value. False when a control of the description is missing.
  bool Open(const std::set<nxBase*>& nodes, int initialCategory = 0) {
    dialog = std::make_unique<PresetDialog>(nodes, initialCategory);
    nxtest::Capture([&] { dialog->Create(); });
    controls = FindControls(*dialog);
    return controls.category && controls.description && controls.tags && controls.input &&
           controls.output && controls.tips && controls.ok && controls.cancel;
  }

  // Installed over the fixture's platform while the test runs; the modal loop is its own.
  ClipPlatform clipPlatform;
  Orvane::OVResourceManager resources{std::make_unique<lvtest::ShippedDescriptions>()};
  // Nothing closes it, so it stays the test's to delete.
  std::unique_ptr<apCreateClipDialog> dialog;
  Controls controls;
};

TEST_F(CreateClipDialog, TheCategoryIsTheMostCommonGroupTiesByteOrder) {
  struct Case {
    const char* what;
    std::vector<const char*> groups;  // one node per entry; null for a node in no group
    int initial;                      // 0 keeps the description's value
    int value;
  };
  const Case kCases[] = {
      {"three terrain, two shaders", {"Terrain", "Terrain", "Terrain", "Shaders", "Shaders"}, 0, 8},
      {"two and two", {"Water", "Water", "Atmosphere", "Atmosphere"}, 0, 2},
      {"humanised name", {"renderers"}, 0, 6},
      {"a vote overrides the description's value", {"Cameras"}, 4, 3},
      {"no category group leaves the description's value", {nullptr, "Elsewhere"}, 4, 4},
      {"the shipped description starts at none", {nullptr}, 0, 1},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::set<nxBase*> nodes;
    for (const char* group : c.groups) {
      nxBase* node = Make(("Node " + std::to_string(++n)).c_str());
      if (group) {
        nxBase* holder = project->NodeByPath(nxString(group));
        if (!holder) holder = Make(group);
        Link(node, "gui_group", holder);
      }
      nodes.insert(node);
    }
    ASSERT_TRUE(Open(nodes, c.initial));
    EXPECT_EQ(controls.category->GetValue(), c.value);
  }
}

TEST_F(CreateClipDialog, WithoutCandidatesOnlyTheNoConnectionItemsShow) {
  // A node that nothing links to still has an output record, but nothing outside.
  nxBase* lone = project->CreateChild(kPlainClass);
  ASSERT_NE(lone, nullptr);
  ASSERT_TRUE(Open({lone}));
  EXPECT_EQ(Texts(*controls.input), std::vector<std::string>{"No input connection"});
  EXPECT_EQ(CurrentId(*controls.input), 50000u);
  const std::vector<Item> outputs = Items(*controls.output);
  ASSERT_EQ(outputs.size(), 5u);
  EXPECT_EQ(outputs[0].text, "No output connection");
  EXPECT_EQ(outputs[0].id, 50000u);
  EXPECT_EQ(outputs[2].text, "No connected outputs found");
  EXPECT_EQ(outputs[2].id, 50001u);
  EXPECT_FALSE(outputs[2].enabled);
  EXPECT_EQ(outputs[4].text, lone->Name().Str());
  // OK with "No input connection" leaves the input connection unset.
  auto description = std::make_shared<apClipDescription>();
  clipPlatform.onModalLoop = [&](Orvane::OVDialog*) { controls.ok->Action(); };
  dialog->SetClipData(description);
  EXPECT_EQ(dialog->cancelled, 0);
  EXPECT_EQ(description->inputConnection, nullptr);
  EXPECT_EQ(description->outputConnection, nullptr);
}

TEST_F(CreateClipDialog, UnconnectedCandidatesComeAfterAPlaceholderInNaturalOrder) {
  // Two nodes with empty links only: "Node 10" and "Node 9".
  nxBase* ten = Make("Node 10");
  nxBase* nine = Make("Node 9");
  ASSERT_TRUE(Open({ten, nine}));
  const std::vector<Item> items = Items(*controls.input);
  const std::vector<std::string> expected = {
      "No input connection", "---",           "No connected inputs found", "---",
      "Node 9 - Input node", "Node 9 - Mask", "Node 10 - Input node",      "Node 10 - Mask"};
  ASSERT_EQ(Texts(*controls.input), expected);
  EXPECT_FALSE(items[2].enabled);
  EXPECT_EQ(items[4].id, 1u);  // numbered in the order appended
  EXPECT_EQ(items[7].id, 4u);
  EXPECT_EQ(CurrentId(*controls.input), apCreateClipDialog::kNoConnectionItem);
}

TEST_F(CreateClipDialog, TextsDifferingInCaseAreBothOfferedAnEqualTextOnce) {
  // "Rock" and "rock" both read the same outside node; "Rock" feeds two outside nodes, so two
  // of its outputs give the very same text.
  nxBase* source = Make("Source");
  nxBase* upper = Make("Rock");
  nxBase* lower = Make("rock");
  ASSERT_EQ(lower->Name(), nxString("rock"));
  Link(upper, "input_node", source);
  Link(lower, "input_node", source);
  Link(Make("Reader 1"), "input_node", upper);
  Link(Make("Reader 2"), "mask", upper);
  Link(Make("Reader 3"), "input_node", lower);
  ASSERT_TRUE(Open({upper, lower}));
  struct Case {
    const char* what;
    Orvane::OVPopupList* popup;
    std::multiset<std::string> first;  // the texts of the first group, in either order
  };
  const Case kCases[] = {
      {"inputs", controls.input, {"Rock - Input node", "rock - Input node"}},
      {"outputs", controls.output, {"Rock", "rock"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::vector<Item> items = Items(*c.popup);
    ASSERT_GE(items.size(), 4u);
    EXPECT_EQ(items[1].text, "---");
    EXPECT_EQ((std::multiset<std::string>{items[2].text, items[3].text}), c.first);
    EXPECT_EQ((std::set<uint32_t>{items[2].id, items[3].id}), (std::set<uint32_t>{1, 2}));
    // Equal texts have gone: only a separator and the second group follow.
    for (size_t i = 4; i < items.size(); ++i)
      EXPECT_EQ(c.first.count(items[i].text), 0u) << items[i].text;
  }
}

TEST_F(CreateClipDialog, TheChainEntryIsPreselectedAndOKFillsTheDescription) {
  // P -> Q -> R -> T with Q and R selected; Q's mask is empty.
  nxBase* p = Make("P");
  nxBase* q = Make("Q");
  nxBase* r = Make("R");
  nxBase* t = Make("T");
  Link(q, "input_node", p);
  Link(r, "input_node", q);
  Link(t, "input_node", r);
  Link(q, "gui_group", Make("shaders"));
  ASSERT_TRUE(Open({q, r}));
  EXPECT_EQ(CurrentId(*controls.input), 1u);
  EXPECT_EQ(Texts(*controls.input)[2], "Q - Input node");
  EXPECT_EQ(dialog->GetInputChoices().at(1).preferred, 1);
  // R feeds T: R is the output the dialog proposes.
  EXPECT_EQ(Texts(*controls.output)[2], "R");
  EXPECT_EQ(CurrentId(*controls.output), 1u);

  controls.description->SetText("Blue haze");
  controls.tips->SetText("Put it\nafter the sky");
  controls.tags->SetText("Haze, haze ,sky");
  auto description = std::make_shared<apClipDescription>();
  clipPlatform.onModalLoop = [&](Orvane::OVDialog*) { controls.ok->Action(); };
  dialog->SetClipData(description);
  EXPECT_EQ(dialog->cancelled, 0);
  EXPECT_EQ(description->nodes, (std::set<nxBase*>{q, r}));
  EXPECT_EQ(description->category, nxString("Shaders"));
  EXPECT_EQ(description->description, nxString("Blue haze"));
  EXPECT_EQ(description->connectionTips, nxString("Put it\nafter the sky"));
  // Trimmed, case kept: three tags.
  EXPECT_EQ(description->tags,
            (std::set<nxString>{nxString("Haze"), nxString("haze"), nxString("sky")}));
  ASSERT_NE(description->inputConnection, nullptr);
  EXPECT_EQ(description->inputConnection->path, q->NameAndPath());
  ASSERT_NE(description->outputConnection, nullptr);
  EXPECT_EQ(description->outputConnection->path, r->NameAndPath());
}

TEST_F(CreateClipDialog, TheCategoryPopupMovesBesideItsLabelTheTagsFieldStretches) {
  // The bounds the shipped description gives the two fields.
  using namespace Orvane::details;
  OVGUIParserManager& parser = *OVGUIParserManager::Instance();
  const uint32_t tree = parser.CreateTreeFromFile("Lumivale-4", "CreateClipDialog");
  ASSERT_NE(tree, 0u);
  const OVGUIWindowObject* described = parser.FindTree(tree)->FindWindow("CreateClip");
  ASSERT_NE(described, nullptr);
  std::map<uint32_t, Orvane::OVRect> given;
  for (const OVGUIBaseObject* c = described->GetNextChild(nullptr); c;
       c = described->GetNextChild(c)) {
    const auto* control = static_cast<const OVGUIControlObject*>(c);
    if (control->signature.code == apCreateClipDialog::kSignatureCode)
      given[control->signature.number] = control->bounds;
  }
  parser.DestroyTree(tree);
  ASSERT_EQ(given.count(1), 1u);
  ASSERT_EQ(given.count(14), 1u);
  ASSERT_TRUE(Open({Make("A")}));
  const Orvane::OVRect category = controls.category->GetBounds();
  const Orvane::OVRect tags = controls.tags->GetBounds();
  // The pop-up keeps its width, the tags field its right edge.
  EXPECT_EQ(category.right - category.left, given[1].right - given[1].left);
  EXPECT_EQ(tags.right, given[14].right);
  EXPECT_NE(tags.right - tags.left, given[14].right - given[14].left);
}

TEST_F(CreateClipDialog, CancelLeavesTheDescriptionAsItWas) {
  nxBase* node = Make("A");
  Link(node, "gui_group", Make("Water"));
  ASSERT_TRUE(Open({node}));
  controls.tags->SetText("kept, out");
  auto description = std::make_shared<apClipDescription>();
  clipPlatform.onModalLoop = [&](Orvane::OVDialog*) { controls.cancel->Action(); };
  dialog->SetClipData(description);
  EXPECT_EQ(dialog->cancelled, 1);
  EXPECT_TRUE(description->nodes.empty());
  EXPECT_TRUE(description->tags.empty());
  EXPECT_EQ(description->category, nxString());
  // Headless, nobody presses anything: the dialog counts as cancelled.
  clipPlatform.onModalLoop = nullptr;
  ASSERT_TRUE(Open({node}));
  dialog->SetClipData(description);
  EXPECT_EQ(dialog->cancelled, 1);
}

TEST_F(CreateClipDialog, MissingControlsAreSkipped) {
  // A description whose window holds no controls, and a folder without any description.
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / "create_clip_dialog_bare";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "CreateClipDialog.gui")
      << "<gui><window name=\"CreateClip\" type=\"3\">"
         "<bounds top=\"100\" left=\"100\" width=\"300\" height=\"200\"/></window></gui>\n";
  struct Case {
    const char* what;
    std::string folder;
    bool read;  // whether Create found the window's description
  };
  const Case kCases[] = {
      {"a window without controls", folder.string(), true},
      {"no description to read", (folder / "missing").string(), false},
  };
  nxBase* node = Make("A");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Orvane::OVResourceManager bareResources(std::make_unique<FolderResources>(c.folder));
    Orvane::details::OVGUIParserManager::Instance()->SetResourceManager(&bareResources);
    {
      // Nothing closes it: the test keeps it on the stack.
      apCreateClipDialog bare(nullptr, nullptr, {node});
      nxtest::Capture([&] { bare.Create(); });
      EXPECT_EQ(bare.GetCreationBounds().right, c.read ? 400 : -1);
      EXPECT_EQ(bare.GetControlByID(OVCreateSignature(apCreateClipDialog::kSignatureCode,
                                                      apCreateClipDialog::kCategoryPopup)),
                nullptr);
      auto description = std::make_shared<apClipDescription>();
      bare.SetClipData(description);
      EXPECT_EQ(bare.cancelled, 1);
      EXPECT_TRUE(description->nodes.empty());
      EXPECT_EQ(description->inputConnection, nullptr);
      EXPECT_EQ(description->outputConnection, nullptr);
    }
    Orvane::details::OVGUIParserManager::Instance()->SetResourceManager(&resources);
  }
}

TEST(CreateClipDialogDescription, TheShippedFileHoldsEveryControlOfTheTable) {
  using namespace Orvane::details;
  lvtest::ScopedShippedDescriptions shipped;  // the tree lives while its descriptions are set
  OVGUIParserManager& parser = *OVGUIParserManager::Instance();
  const uint32_t id = parser.CreateTreeFromFile("Lumivale-4", "CreateClipDialog");
  ASSERT_NE(id, 0u);
  const OVGUITree* tree = parser.FindTree(id);
  const OVGUIWindowObject* window = tree->FindWindow("CreateClip");
  ASSERT_NE(window, nullptr);
  std::map<uint32_t, const OVGUIControlObject*> byNumber;
  std::function<void(const OVGUIBaseObject*)> walk = [&](const OVGUIBaseObject* parent) {
    for (const OVGUIBaseObject* c = parent->GetNextChild(nullptr); c; c = parent->GetNextChild(c)) {
      const auto* control = static_cast<const OVGUIControlObject*>(c);
      if (control->signature.code == apCreateClipDialog::kSignatureCode)
        byNumber[control->signature.number] = control;
      walk(c);
    }
  };
  walk(window);
  const std::map<uint32_t, uint32_t> kKinds = {
      {1, kOVGUIPopupList},   {2, kOVGUIStaticText},         {3, kOVGUIMultilineEditText},
      {4, kOVGUIStaticText},  {5, kOVGUISeparatorLine},      {6, kOVGUIPopupList},
      {8, kOVGUIPopupList},   {10, kOVGUIMultilineEditText}, {11, kOVGUIPushButton},
      {12, kOVGUIPushButton}, {13, kOVGUIStaticText},        {14, kOVGUIEditText}};
  for (const auto& [number, kind] : kKinds) {
    SCOPED_TRACE(number);
    ASSERT_NE(byNumber[number], nullptr);
    EXPECT_EQ(byNumber[number]->controlKind, kind);
  }
  // The category items in the order of the pop-up's values.
  const OVGUIMenuObject* menu = tree->FindMenu(byNumber[1]->popupMenuSignature);
  ASSERT_NE(menu, nullptr);
  std::vector<Orvane::OVMenuItem> items;
  ASSERT_TRUE(menu->GetMenuItems(items));
  ASSERT_EQ(items.size(), 9u);
  for (int value = 2; value <= 9; ++value)
    EXPECT_EQ(items[value - 1].GetText(), apCreateClipDialog::CategoryName(value));
  parser.DestroyTree(id);
}

}  // namespace
