// Tests of the renderer manager's bounding-box, by-index and billboard operations.
#include "lvlib/preview/gl_renderer_manager.h"

#include <gtest/gtest.h>

#include "nxlib/render/view.h"

namespace {

class CountingBox : public apGLBoundingBoxRenderer {
 public:
  int Draw(const nxView&) override { return 12; }
};

class CountingLines : public apGLMeshLinesRenderer {
 public:
  int Draw(const nxView&, unsigned char shaded) override { return shaded ? 2 : 1; }
};

TEST(GLRendererManager, DrawsOneRendererByItsIndexAndNothingOutOfRange) {
  apGLRendererManager manager;
  const nxView view;
  manager.AddBoundingBoxRenderer(
      std::vector<std::shared_ptr<apGLBoundingBoxRenderer>>{std::make_shared<CountingBox>(),
                                                            nullptr},
      3);
  EXPECT_EQ(manager.DrawBoundingBoxRendererAtIndex(3, 0, view), 12);
  EXPECT_EQ(manager.DrawBoundingBoxRendererAtIndex(3, 1, view), 0) << "a null entry";
  EXPECT_EQ(manager.DrawBoundingBoxRendererAtIndex(3, 2, view), 0) << "index = size";
  EXPECT_EQ(manager.DrawBoundingBoxRendererAtIndex(4, 0, view), 0) << "another context";
  manager.AddMeshLinesRenderer(std::make_shared<CountingLines>(), 3);
  EXPECT_EQ(manager.DrawMeshLinesRendererAtIndex(3, 0, view, 1), 2);
  EXPECT_EQ(manager.DrawMeshLinesRendererAtIndex(3, 1, view, 1), 0);
  manager.RemoveBoundingBoxRenderer(3);
  EXPECT_EQ(manager.DrawBoundingBoxRendererAtIndex(3, 0, view), 0);
}

TEST(GLRendererManager, BillboardDataKeepsOneEntryPerObjectInCreationOrder) {
  apGLRendererManager manager;
  for (unsigned int id : {5u, 7u, 5u}) manager.CreateBillboardData(2, id);
  EXPECT_EQ(manager.BillboardObjectIds(2), (std::vector<unsigned int>{7, 5}));
  EXPECT_EQ(manager.GetBillboardTexID(2, 5), 0u) << "not rendered yet";
  manager.CreateBillboardData(0, 9);
  EXPECT_TRUE(manager.BillboardObjectIds(0).empty()) << "context 0 is never registered";
  EXPECT_FALSE(manager.GetBillboardRenderer(2));
  manager.AddBillboardRenderer(2);
  EXPECT_TRUE(manager.GetBillboardRenderer(2));
  manager.AddBillboardRenderer(0);
  EXPECT_FALSE(manager.GetBillboardRenderer(0));
  manager.RemoveBillboardRenderer(2);
  EXPECT_FALSE(manager.GetBillboardRenderer(2));
  EXPECT_EQ(manager.BillboardObjectIds(2).size(), 2u) << "the data outlives the renderer";
}

}  // namespace
