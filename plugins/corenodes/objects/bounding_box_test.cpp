// Tests of the unit box object: its tab, no population mode, no triangles and the unit box.
#include "plugins/corenodes/objects/bounding_box.h"

#include <gtest/gtest.h>

#include "plugins/corenodes/objects/small_mesh_test_util.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

TEST(BoundingBox, MakesNoTrianglesAndPreviewsAsTheUnitBox) {
  // The module's own shader class: a stand-in registered under its name would keep it
  // for every later test of the process.
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  objtest::RegisterDefaultShader();
  objtest::FrameRoot root;
  auto* box = objtest::MakeNode<BoundingBox>("bounding_box_test_box", &root);
  int index = 0;
  ASSERT_TRUE(box->FindParam(index, "box_tab"));
  // The tab holds only its closing entry; the common parameters follow in tabs of their own.
  std::vector<std::string> tab = corenodestest::DescribeParams(*box, index);
  tab.resize(5);
  EXPECT_EQ(tab,
            (std::vector<std::string>{"tab box_tab", "[16]", "[22]", "[7]", "tab transform_tab"}));
  EXPECT_FALSE(box->FindParam(index, "population_mode"));
  EXPECT_FALSE(box->HasActiveMeshDisplacer());

  bool ok = false;
  const auto scene = smallmesh::Generate(*box, &ok);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(scene->AllowsTriSubdivision());
  EXPECT_EQ(scene->NumTris(), 0u);
  EXPECT_EQ(scene->NumPts(), 0u);

  const nxBoundingBox b = box->BoundingBoxL();
  EXPECT_EQ(b.min, nxVector(-0.5, -0.5, -0.5));
  EXPECT_EQ(b.max, nxVector(0.5, 0.5, 0.5));
}

}  // namespace
