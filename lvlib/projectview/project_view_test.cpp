// Tests of the project view's list filter by kind and of the search for a node of its kind.
#include "lvlib/projectview/project_view.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "nxlib/nodes/base.h"

namespace {

// A node declaring the tags given.
std::unique_ptr<nxBase> Tagged(std::initializer_list<const char*> tags) {
  auto node = std::make_unique<nxBase>();
  for (const char* tag : tags) node->DeclareTrue(tag);
  return node;
}

TEST(ProjectViewKinds, EachKindListsTheNodesOfItsTags) {
  const auto plain = Tagged({});
  const auto heightfieldRelated = Tagged({"is_heightfield_related"});
  const auto sceneMaker = Tagged({"is_scene_maker"});
  const auto lake = Tagged({"is_scene_maker", "is_water_related"});
  const auto light = Tagged({"is_scene_maker", "is_lighting_related"});
  const auto camera = Tagged({"is_camera"});
  struct Case {
    int kind;
    const nxBase* node;
    bool accepted;
  };
  const Case kCases[] = {
      {0, plain.get(), true},      {9, plain.get(), true},  {11, plain.get(), true},
      {2, camera.get(), true},     {2, plain.get(), false}, {6, heightfieldRelated.get(), true},
      {8, sceneMaker.get(), true}, {8, lake.get(), false},  {8, light.get(), false},
      {7, lake.get(), true},       {3, light.get(), true},  {10, camera.get(), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    apProjectView view(nullptr, nullptr);
    view.SetKind(c.kind);
    EXPECT_EQ(view.AcceptsNode(const_cast<nxBase*>(c.node)), c.accepted);
  }
}

TEST(ProjectViewKinds, TheLastAcceptedChildWinsAndSubtreesAreSearchedOnlyUntilAFind) {
  nxBase root;
  nxBase* rig = root.AddChild(Tagged({}).release());
  nxBase* inner = rig->AddChild(Tagged({"is_camera"}).release());
  apProjectView view(nullptr, nullptr);
  view.SetKind(2);
  EXPECT_EQ(view.FindNodeOfKind(&root), inner);
  nxBase* first = root.AddChild(Tagged({"is_camera"}).release());
  nxBase* second = root.AddChild(Tagged({"is_camera"}).release());
  EXPECT_EQ(view.FindNodeOfKind(&root), second);
  (void)first;
  EXPECT_EQ(view.FindNodeOfKind(nullptr), nullptr);
}

}  // namespace

namespace {

TEST(ProjectViewIcons, TheFirstMatchingRuleWinsAndObjectPartsKeepTheirOwn) {
  struct Case {
    std::initializer_list<const char*> tags;
    const char* icon;
  };
  const Case kCases[] = {
      {{"is_shader", "is_atmosphere_related"}, "viewprojectatmosphereshaders"},
      {{"is_shader", "is_heightfield_related"}, "viewprojectterrainshaders"},
      {{"is_shader", "is_heightfield"}, "viewprojectshaders"},
      {{"is_heightfield"}, "viewprojectterrain"},
      {{"is_lighting_related", "is_scene_maker"}, "viewprojectlighting"},
      {{"is_water_related", "is_scene_maker"}, "viewprojectwater"},
      {{"is_camera"}, "viewprojectcameras"},
      {{"is_render"}, "viewprojectrenderers"},
      {{"is_group"}, "group_icon"},
      {{"is_note"}, "note_icon"},
      {{"is_scene_maker", "is_populator"}, "population_icon"},
      {{"is_scene_maker"}, "viewobject"},
      {{}, ""},
  };
  for (const Case& c : kCases) {
    const auto node = Tagged(c.tags);
    SCOPED_TRACE(c.icon);
    EXPECT_EQ(apProjectView::IconName(node.get()), c.icon);
  }
  EXPECT_EQ(apProjectView::IconName(nullptr), "");
}

TEST(ProjectViewLabels, TheHierarchyObjectsAndNetworkShowBareNames) {
  nxBase root;
  root.SetName("Project");
  nxBase* child = root.AddChild(new nxBase);
  child->SetName("Rock");
  for (int kind : {0, 8, 9, 4}) {
    SCOPED_TRACE(kind);
    apProjectView view(nullptr, nullptr);
    view.SetKind(kind);
    EXPECT_EQ(view.GetItemLabel(child), kind == 4 ? child->NameAndPath() : child->Name());
  }
}

// A view with rows nested as a tree pane builds them.
class NestedView : public apProjectView {
 public:
  NestedView() : apProjectView(nullptr, nullptr) {}
  void Build(const std::vector<std::pair<nxBase*, int>>& rows) {
    BeginRows();
    for (const auto& [node, level] : rows) AppendRow(node, level);
  }
};

TEST(ProjectViewRows, SiblingsAndParentsFollowTheNesting) {
  nxBase a, b, c, d;
  NestedView view;
  view.Build({{&a, 0}, {&b, 1}, {&c, 1}, {&d, 0}});
  EXPECT_EQ(view.ParentRow(3), 1u);
  EXPECT_EQ(view.ParentRow(4), 0u);
  EXPECT_EQ(view.PreviousSiblingRow(3), 2u);
  EXPECT_EQ(view.PreviousSiblingRow(2), 0u);  // its parent comes first
  EXPECT_EQ(view.PreviousSiblingRow(4), 1u);
  EXPECT_EQ(view.NextSiblingRow(1), 4u);
  EXPECT_EQ(view.NextSiblingRow(3), 0u);
  EXPECT_TRUE(view.AcceptsDrop(4, 1));
  EXPECT_FALSE(view.AcceptsDrop(2, 4));
  EXPECT_FALSE(view.AcceptsDrop(0, 1));
  // Without a main window nothing can move, and nothing is recorded.
  EXPECT_EQ(view.ReceiveDrop(4, 1), 0);
  EXPECT_EQ(view.GetMoveUndo(), nullptr);
}

}  // namespace
