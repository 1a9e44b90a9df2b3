/*
 * Runs the population upgrade on small networks and checks the nodes it leaves behind. Each test
 * builds nodes by class name through the fixture, calls apConvertPopulatorV3ToV4 directly or
 * through the Objects pane, then finds the result with NewNode and compares parameters, link texts
 * and core messages. The node classes must be registered before a test makes its first node, which
 * the fixture's constructor sees to. The undo switch belongs to a shared manager, so tests that
 * check it set it themselves just before converting. A message recorder is created after the setup
 * steps, so that it holds only what the conversion caused.
 */
#include "lvlib/population/populator_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/mainwindow/objects_project_view.h"

#include "lvlib/population/populator4_test_util.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/node_link.h"

namespace {

// The same five names as the converter's own list, written out again here. A link added to the
// converter is not covered until it is added here too.
constexpr const char* kLinks[] = {"object_maker", "terrain_shader", "planet", "density_shader",
                                  "clipping_camera"};

// The old node's parameters as far as the upgrade touches them.
class OldPopulation : public nxBase {
 public:
  OldPopulation() {
    // As the plug-in's node declares itself, so that the Objects pane lists it.
    DeclareTrue("is_scene_maker");
    DeclareTrue("is_populator");
    // The five link parameters start empty, so in a test that sets none of them the converter
    // finds no linked node and moves nothing.
    Param(objectMaker, "object_maker", nxString());
    Param(terrainShader, "terrain_shader", nxString());
    Param(planet, "planet", nxString());
    Param(densityShader, "density_shader", nxString());
    Param(clippingCamera, "clipping_camera", nxString());
    Param(enable, "enable", static_cast<unsigned char>(1));
    Param(lengthA, "area_length_a", 1000.0);
    Param(cacheName, "instance_cache_filename_to_read", nxString());
  }
  nxNodeLink objectMaker, terrainShader, planet, densityShader, clippingCamera;
  unsigned char enable = 1;
  double lengthA = 1000.0;
  nxFile cacheName;
};

// A node other nodes can link to, and that can take a population as its input.
class Plain : public nxBase {
 public:
  Plain() { Param(input, "input_node", nxString()); }
  nxNodeLink input;
};

// The core's messages in arrival order, with their data.
class CoreMessages : public Orvane::OVMessenger {
 public:
  CoreMessages() { ListenTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    // Both vectors grow together, so ids[k] and data[k] describe the same message; the position
    // test relies on this to get from an id to its node.
    ids.push_back(message.GetMessageID());
    data.push_back(message.GetData());
  }
  // The given ids in the order they came, others left out.
  std::vector<uint32_t> Only(const std::vector<uint32_t>& wanted) const {
    // Repeats are kept, so the result shows how often as well as in what order the wanted ids
    // came.
    std::vector<uint32_t> out;
    for (uint32_t id : ids)
      if (std::find(wanted.begin(), wanted.end(), id) != wanted.end()) out.push_back(id);
    return out;
  }
  std::vector<uint32_t> ids;
  std::vector<void*> data;
};

class PopulatorConversion : public lvundotest::UndoWorld {
 protected:
  // Class names are bound to factories here, before any test body runs, because Make and the
  // inserted clip both ask for nodes by class name.
  PopulatorConversion() {
    poptest::Register("populator_v3", poptest::CreateNode<OldPopulation>, poptest::DestroyNode);
    poptest::Register("conversion_plain", poptest::CreateNode<Plain>, poptest::DestroyNode);
    poptest::Register(Populator4::kClassName, poptest::CreateNode<Populator4>,
                      poptest::DestroyNode);
  }
  nxBase* Make(const char* className, nxBase* parent, const char* name) {
    nxBase* node = parent->CreateChild(nxString(className));
    node->SetName(nxString(name));
    return node;
  }
  // Reads the parameter as an nxFile to get at the written text of the link. LinkedNode gives the
  // same node for a bare name and for a full path, so only the text tells the two apart.
  nxString LinkText(nxBase* node, const char* param) {
    nxFile file;
    node->GetParam(param, file, nxWhoSystem);
    return file.LinkString();
  }
  // The one node of class "populator_v4" under parent.
  nxBase* NewNode(nxBase* parent) {
    // Looks at direct children only and answers null when there is none. A second match fails the
    // test without stopping it, so a leftover duplicate shows up in every test that calls this on
    // its parent.
    nxBase* found = nullptr;
    for (int i = 0; i < parent->NumChildren(); ++i)
      if (parent->Child(i)->RegisteredClassName() == nxString(Populator4::kClassName)) {
        EXPECT_EQ(found, nullptr);
        found = parent->Child(i);
      }
    return found;
  }
};

TEST_F(PopulatorConversion, RefusesWhatIsNoOldPopulation) {
  // The null check has to come before the class check, which reads the node. The second call below
  // gets past null and is turned away by its class name.
  EXPECT_FALSE(apConvertPopulatorV3ToV4(nullptr, nullptr));
  nxBase* plain = Make("conversion_plain", project, "Plain");
  EXPECT_FALSE(apConvertPopulatorV3ToV4(nullptr, plain));
  EXPECT_EQ(NewNode(project), nullptr);
}

TEST_F(PopulatorConversion, WithoutLinksOnlyNameGroupPositionAndEnableChange) {
  nxBase* group = Make("conversion_plain", project, "Trees group");
  nxBase* old = Make("populator_v3", project, "Trees");
  // Differs from the default of 1000, so finding 250 in the new node proves that the value was
  // carried over and not just initialised.
  old->SetParam("area_length_a", 250.0, nxWhoSystem, false);
  old->SetParam("gui_node_pos", nxVector(40, 100, 0), nxWhoSystem, false);
  old->SetParam("gui_use_node_pos", static_cast<unsigned char>(1), nxWhoSystem, false);
  old->SetParam("gui_group", nxString("Trees group"), nxWhoSystem);
  old->SetParam("instance_cache_filename_to_read", nxString("populator_v3/trees.pop"), nxWhoSystem);
  // Recording is switched on last, after the setup edits, so that the undo count at the end speaks
  // for the conversion alone.
  manager->SetUndoDisabled(0);

  ASSERT_TRUE(apConvertPopulatorV3ToV4(nullptr, old));
  nxBase* fresh = NewNode(project);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Name(), nxString("Trees"));
  EXPECT_EQ(old->Name(), nxString("Trees (Pop v3)"));
  EXPECT_EQ(fresh->GuiGroupNode(), group);
  nxVector position;
  fresh->GetParam("gui_node_pos", position, nxWhoSystem);
  // Just above the old node, whatever shift the insertion gives pasted nodes.
  EXPECT_EQ(position.x, 40.0);
  // The old node is at y = 100 and the converter subtracts its offset of 20, giving 80; smaller y
  // is higher in the network.
  EXPECT_EQ(position.y, 80.0);
  old->GetParam("gui_node_pos", position, nxWhoSystem);
  EXPECT_EQ(position.x, 40.0);
  EXPECT_EQ(position.y, 100.0);
  double length = 0;
  fresh->GetParam("area_length_a", length, nxWhoSystem);
  EXPECT_EQ(length, 250.0);
  // Preset to the opposite of the expected value, so the check cannot pass unless GetParam really
  // writes it. The 0 read here then does the same for the new node's 1 below.
  unsigned char enabled = 1;
  old->GetParam("enable", enabled, nxWhoSystem);
  EXPECT_EQ(enabled, 0);
  // The clip is taken from the old node before that node is disabled, so the copy still carries
  // enable = 1.
  fresh->GetParam("enable", enabled, nxWhoSystem);
  EXPECT_EQ(enabled, 1);
  for (const char* link : kLinks) EXPECT_EQ(LinkText(fresh, link), nxString()) << link;
  // Every "populator_v3" in the old element is replaced, parameter values included.
  nxFile cache;
  fresh->GetParam("instance_cache_filename_to_read", cache, nxWhoSystem);
  EXPECT_EQ(cache.FileStringR(), nxString("populator_v4/trees.pop"));
  // The class name is replaced in the clip's text, not in the node, so the old node's file name
  // keeps its wording.
  old->GetParam("instance_cache_filename_to_read", cache, nxWhoSystem);
  EXPECT_EQ(cache.FileStringR(), nxString("populator_v3/trees.pop"));
  // The insertion records nothing, and recording is back as it was.
  EXPECT_FALSE(manager->GetUndoDisabled());
  // The count also covers the renaming, link and position changes, which run after the converter
  // has put the undo switch back.
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
}

TEST_F(PopulatorConversion, LinksMoveByNameBesideAndByPathElsewhere) {
  nxBase* maker =
      poptest::MakeNode<poptest::VariationMaker>("conversion_maker", project, "Tree maker");
  // The folder puts the shader neither beside the new node nor directly below it, which is the
  // case that needs a full path.
  nxBase* folder = Make("conversion_plain", project, "Folder");
  nxBase* terrain = poptest::MakeNode<poptest::ColourShader>("conversion_shader", folder, "Ground");
  nxBase* old = Make("populator_v3", project, "Trees");
  nxBase* consumer = Make("conversion_plain", project, "Consumer");
  ASSERT_TRUE(old->SetParam("object_maker", maker->NameAndPath(), nxWhoSystem));
  ASSERT_TRUE(old->SetParam("terrain_shader", terrain->NameAndPath(), nxWhoSystem));
  ASSERT_TRUE(consumer->SetParam("input_node", old->NameAndPath(), nxWhoSystem));
  // The opposite starting state from the test above: recording is already off, and the converter
  // must leave it off and not simply switch it on at the end.
  manager->SetUndoDisabled(1);

  ASSERT_TRUE(apConvertPopulatorV3ToV4(nullptr, old));
  nxBase* fresh = NewNode(project);
  ASSERT_NE(fresh, nullptr);
  // The link was set as a full path on the old node but arrives as the bare name, because maker
  // and the new node share the project as parent.
  EXPECT_EQ(LinkText(fresh, "object_maker"), nxString("Tree maker"));
  EXPECT_EQ(fresh->LinkedNode(nxString("object_maker")), maker);
  EXPECT_EQ(LinkText(fresh, "terrain_shader"), terrain->NameAndPath());
  EXPECT_EQ(fresh->LinkedNode(nxString("terrain_shader")), terrain);
  for (const char* link : kLinks) EXPECT_EQ(old->LinkedNode(nxString(link)), nullptr) << link;
  // Only the old node's own links move. A node that takes the old population as its input stays
  // linked to it, even though the old node has been renamed.
  EXPECT_EQ(consumer->LinkedNode(nxString("input_node")), old);
  EXPECT_TRUE(manager->GetUndoDisabled());
}

TEST_F(PopulatorConversion, AllFiveLinksMoveAndTheNewNodesPlaceIsAnnounced) {
  nxBase* old = Make("populator_v3", project, "Trees");
  std::vector<nxBase*> targets;
  for (const char* link : kLinks) {
    // Targets are stored in the order of kLinks, so one index serves both lists in the checks
    // below.
    targets.push_back(Make("conversion_plain", project, (std::string("Target ") + link).c_str()));
    ASSERT_TRUE(old->SetParam(link, targets.back()->NameAndPath(), nxWhoSystem)) << link;
    ASSERT_EQ(old->LinkedNode(nxString(link)), targets.back()) << link;
  }
  CoreMessages messages;
  testing::internal::CaptureStderr();  // the stand-ins are of no class the new node takes
  ASSERT_TRUE(apConvertPopulatorV3ToV4(nullptr, old));
  testing::internal::GetCapturedStderr();
  nxBase* fresh = NewNode(project);
  ASSERT_NE(fresh, nullptr);
  for (size_t k = 0; k < targets.size(); ++k) {
    // All targets are children of the project, like the new node, so each link is expected as a
    // bare name.
    EXPECT_EQ(LinkText(fresh, kLinks[k]), targets[k]->Name()) << kLinks[k];
    EXPECT_EQ(LinkText(old, kLinks[k]), nxString()) << kLinks[k];
  }
  // The last position notice is the upgrade's own, about the new node.
  const auto at = std::find(messages.ids.rbegin(), messages.ids.rend(),
                            static_cast<uint32_t>(kNodeGuiPositionChangedMessage));
  ASSERT_NE(at, messages.ids.rend());
  // Turns the reverse iterator into a forward index. With five messages and the last match at
  // index 3, rend - at is 4, and less 1 gives 3.
  EXPECT_EQ(messages.data[static_cast<size_t>(messages.ids.rend() - at) - 1], fresh);
}

TEST_F(PopulatorConversion, AFailedInsertionLeavesTheOldNodeAsItWasAndEndsTheUpdate) {
  // Outside the open project the inserted copy is never reported, so no new node is found.
  nxBase elsewhere;
  // The parent is a bare node that was never added to the project, which leads the converter into
  // its failure branch.
  nxBase* old = Make("populator_v3", &elsewhere, "Trees");
  nxBase* maker = Make("conversion_plain", &elsewhere, "Maker");
  ASSERT_TRUE(old->SetParam("object_maker", maker->NameAndPath(), nxWhoSystem));
  manager->SetUndoDisabled(0);
  CoreMessages messages;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(apConvertPopulatorV3ToV4(nullptr, old));
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  // Renaming, moving links and disabling all come after the converter's check for a new node, so a
  // failed insertion reaches none of them.
  EXPECT_EQ(old->Name(), nxString("Trees"));
  EXPECT_EQ(old->LinkedNode(nxString("object_maker")), maker);
  unsigned char enabled = 0;
  old->GetParam("enable", enabled, nxWhoSystem);
  EXPECT_EQ(enabled, 1);
  // The converter remembers the children from before the insertion and destroys those added since,
  // so no copy may remain here.
  EXPECT_EQ(NewNode(&elsewhere), nullptr);
  EXPECT_EQ(NewNode(project), nullptr);
  // The insertion sends notices of its own; the upgrade's failure ends with these two.
  ASSERT_GE(messages.ids.size(), 2u);
  // Only the tail is compared. The size check above keeps end() - 2 inside the vector.
  EXPECT_EQ(std::vector<uint32_t>(messages.ids.end() - 2, messages.ids.end()),
            (std::vector<uint32_t>{kNetworkEndUpdateMessage, kNetworkRedrawNowMessage}));
  EXPECT_EQ(messages.Only({kNodeGuiPositionChangedMessage}), std::vector<uint32_t>{});
  EXPECT_FALSE(manager->GetUndoDisabled());
}

TEST_F(PopulatorConversion, TheObjectsPaneUpgradesTheSelectedOldPopulationInsideANetworkUpdate) {
  auto* pane = dynamic_cast<apObjectsProjectView*>(window->ShowProjectView(8));
  ASSERT_NE(pane, nullptr);
  nxBase* old = Make("populator_v3", project, "Trees");
  // The node was made after the pane was shown, so the list is refreshed before the node is
  // selected in it.
  pane->UpdateList();
  pane->SelectNode(old);
  ASSERT_EQ(pane->GetSelectedNode(), old);
  CoreMessages messages;
  pane->UpgradeSelectedPopulation();
  ASSERT_NE(NewNode(project), nullptr);
  EXPECT_EQ(old->Name(), nxString("Trees (Pop v3)"));
  // Begin first; after the upgrade's position notice, end and redraw (the closing view scope
  // may send notices of its own after them).
  const std::vector<uint32_t> seen =
      messages.Only({kNetworkBeginUpdateMessage, kNodeGuiPositionChangedMessage,
                     kNetworkEndUpdateMessage, kNetworkRedrawNowMessage});
  // Guards the call to front() below, which needs at least one element.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), static_cast<uint32_t>(kNetworkBeginUpdateMessage));
  const auto last =
      std::find(seen.rbegin(), seen.rend(), static_cast<uint32_t>(kNodeGuiPositionChangedMessage));
  ASSERT_NE(last, seen.rend());
  const size_t at = static_cast<size_t>(seen.rend() - last) - 1;
  // Two more ids must follow the position notice. For begin, position, end, redraw the index is 1
  // and the size 4, which just meets 1 + 3.
  ASSERT_GE(seen.size(), at + 3);
  EXPECT_EQ(std::vector<uint32_t>(seen.begin() + at + 1, seen.begin() + at + 3),
            (std::vector<uint32_t>{kNetworkEndUpdateMessage, kNetworkRedrawNowMessage}));
}

TEST_F(PopulatorConversion, ANodeBelowAnotherParentUpgradesInPlace) {
  nxBase* folder = Make("conversion_plain", project, "Folder");
  nxBase* old = Make("populator_v3", folder, "Rocks");
  ASSERT_TRUE(apConvertPopulatorV3ToV4(nullptr, old));
  // The search runs in the folder, since the clip is inserted under the old node's own parent; the
  // last check makes sure that nothing landed at the top level instead.
  nxBase* fresh = NewNode(folder);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Name(), nxString("Rocks"));
  EXPECT_EQ(NewNode(project), nullptr);
}

}  // namespace
