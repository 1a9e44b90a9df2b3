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
