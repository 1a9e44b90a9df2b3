#include "lvlib/population/populator_conversion.h"

#include <gtest/gtest.h>

#include "lvlib/population/populator4_test_util.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/node_link.h"

namespace {

constexpr const char* kLinks[] = {"object_maker", "terrain_shader", "planet", "density_shader",
                                  "clipping_camera"};

// The old node's parameters as far as the upgrade touches them.
class OldPopulation : public nxBase {
 public:
  OldPopulation() {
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

class PopulatorConversion : public lvundotest::UndoWorld {
 protected:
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
  nxString LinkText(nxBase* node, const char* param) {
    nxFile file;
    node->GetParam(param, file, nxWhoSystem);
    return file.LinkString();
  }
  // The one node of class "populator_v4" under parent.
  nxBase* NewNode(nxBase* parent) {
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
  EXPECT_FALSE(apConvertPopulatorV3ToV4(nullptr, nullptr));
  nxBase* plain = Make("conversion_plain", project, "Plain");
  EXPECT_FALSE(apConvertPopulatorV3ToV4(nullptr, plain));
  EXPECT_EQ(NewNode(project), nullptr);
}

TEST_F(PopulatorConversion, WithoutLinksOnlyNameGroupPositionAndEnableChange) {
  nxBase* group = Make("conversion_plain", project, "Trees group");
  nxBase* old = Make("populator_v3", project, "Trees");
  old->SetParam("area_length_a", 250.0, nxWhoSystem, false);
  old->SetParam("gui_node_pos", nxVector(40, 100, 0), nxWhoSystem, false);
  old->SetParam("gui_use_node_pos", static_cast<unsigned char>(1), nxWhoSystem, false);
  old->SetParam("gui_group", nxString("Trees group"), nxWhoSystem);
  old->SetParam("instance_cache_filename_to_read", nxString("populator_v3/trees.pop"), nxWhoSystem);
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
  EXPECT_EQ(position.y, 80.0);
  old->GetParam("gui_node_pos", position, nxWhoSystem);
  EXPECT_EQ(position.x, 40.0);
  EXPECT_EQ(position.y, 100.0);
  double length = 0;
  fresh->GetParam("area_length_a", length, nxWhoSystem);
  EXPECT_EQ(length, 250.0);
  unsigned char enabled = 1;
  old->GetParam("enable", enabled, nxWhoSystem);
  EXPECT_EQ(enabled, 0);
  fresh->GetParam("enable", enabled, nxWhoSystem);
  EXPECT_EQ(enabled, 1);
  for (const char* link : kLinks) EXPECT_EQ(LinkText(fresh, link), nxString()) << link;
  // Every "populator_v3" in the old element is replaced, parameter values included.
  nxFile cache;
  fresh->GetParam("instance_cache_filename_to_read", cache, nxWhoSystem);
  EXPECT_EQ(cache.FileStringR(), nxString("populator_v4/trees.pop"));
  old->GetParam("instance_cache_filename_to_read", cache, nxWhoSystem);
  EXPECT_EQ(cache.FileStringR(), nxString("populator_v3/trees.pop"));
  // The insertion records nothing, and recording is back as it was.
  EXPECT_FALSE(manager->GetUndoDisabled());
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
}

TEST_F(PopulatorConversion, LinksMoveByNameBesideAndByPathElsewhere) {
  nxBase* maker =
      poptest::MakeNode<poptest::VariationMaker>("conversion_maker", project, "Tree maker");
  nxBase* folder = Make("conversion_plain", project, "Folder");
  nxBase* terrain = poptest::MakeNode<poptest::ColourShader>("conversion_shader", folder, "Ground");
  nxBase* old = Make("populator_v3", project, "Trees");
  nxBase* consumer = Make("conversion_plain", project, "Consumer");
  ASSERT_TRUE(old->SetParam("object_maker", maker->NameAndPath(), nxWhoSystem));
  ASSERT_TRUE(old->SetParam("terrain_shader", terrain->NameAndPath(), nxWhoSystem));
  ASSERT_TRUE(consumer->SetParam("input_node", old->NameAndPath(), nxWhoSystem));
  manager->SetUndoDisabled(1);

  ASSERT_TRUE(apConvertPopulatorV3ToV4(nullptr, old));
  nxBase* fresh = NewNode(project);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(LinkText(fresh, "object_maker"), nxString("Tree maker"));
  EXPECT_EQ(fresh->LinkedNode(nxString("object_maker")), maker);
  EXPECT_EQ(LinkText(fresh, "terrain_shader"), terrain->NameAndPath());
  EXPECT_EQ(fresh->LinkedNode(nxString("terrain_shader")), terrain);
  for (const char* link : kLinks) EXPECT_EQ(old->LinkedNode(nxString(link)), nullptr) << link;
  EXPECT_EQ(consumer->LinkedNode(nxString("input_node")), old);
  EXPECT_TRUE(manager->GetUndoDisabled());
}

TEST_F(PopulatorConversion, ANodeBelowAnotherParentUpgradesInPlace) {
  nxBase* folder = Make("conversion_plain", project, "Folder");
  nxBase* old = Make("populator_v3", folder, "Rocks");
  ASSERT_TRUE(apConvertPopulatorV3ToV4(nullptr, old));
  nxBase* fresh = NewNode(folder);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Name(), nxString("Rocks"));
  EXPECT_EQ(NewNode(project), nullptr);
}

}  // namespace
