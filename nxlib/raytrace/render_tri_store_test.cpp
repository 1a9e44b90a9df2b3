// Tests of the render-triangle store's ids and copies.
#include "nxlib/raytrace/render_tri_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/scene_elements.h"

TEST(RenderTriStore, IdsStartAtOneAndFindTheCopies) {
  std::unique_ptr<nxRenderTriStore> store;
  nxNewRenderTriStore(store);
  ASSERT_TRUE(store);
  nxRenderTri tri;
  for (int i = 1; i <= 600; ++i) {  // across three blocks
    tri.vertexIds[0] = i;
    tri.positions[1] = nxVector(i, 2.0 * i, 0.0);
    ASSERT_EQ(nxStoreRenderTri(*store, tri), i);
  }
  for (int id : {1, 256, 257, 600}) {
    SCOPED_TRACE(id);
    const nxRenderTri* found = nxStoredRenderTri(*store, id);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->vertexIds[0], id);
    EXPECT_EQ(found->positions[1].y, 2.0 * id);
  }
  EXPECT_EQ(nxStoredRenderTri(*store, 0), nullptr);
  EXPECT_EQ(nxStoredRenderTri(*store, 601), nullptr);
  nxDeleteRenderTriStore(store);
  EXPECT_FALSE(store);
  nxDeleteRenderTriStore(store);  // an empty slot: nothing
}

TEST(RenderTriStore, ShadingResultsFollowTheBlendWeights) {
  std::unique_ptr<nxRenderTriStore> store;
  nxNewRenderTriStore(store);
  nxRenderTri shaded;
  auto results = std::make_shared<nxShadingResults>();
  for (int k = 0; k < nxRenderTri::kShadingResults; ++k) results->values[k] = 1.0f + k;
  shaded.blendTarget = results;
  shaded.morphWeights[2] = 0.25f;
  shaded.faceNormal = nxVector(0, 0, 1);
  shaded.material = 3;
  const int id = nxStoreRenderTri(*store, shaded);
  const nxRenderTri& copy = *nxStoredRenderTri(*store, id);
  EXPECT_EQ(copy.material, 3);
  EXPECT_EQ(copy.faceNormal.z, 1.0);
  EXPECT_EQ(copy.morphWeights[2], 0.25f);
  // The store keeps a copy of its own, not the shared results.
  ASSERT_NE(copy.blendTarget, nullptr);
  EXPECT_NE(copy.blendTarget, shaded.blendTarget);
  for (int k = 0; k < nxRenderTri::kShadingResults; ++k)
    EXPECT_EQ(copy.blendTarget->values[k], 1.0f + k);

  // Any one of the three weights set brings the results along.
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    nxRenderTri one = shaded;
    std::fill(one.morphWeights, one.morphWeights + 3, 0.0f);
    one.morphWeights[k] = 0.5f;
    const nxRenderTri& kept = *nxStoredRenderTri(*store, nxStoreRenderTri(*store, one));
    ASSERT_NE(kept.blendTarget, nullptr);
    EXPECT_EQ(kept.blendTarget->values[nxRenderTri::kShadingResults - 1],
              static_cast<float>(nxRenderTri::kShadingResults));
  }

  nxRenderTri unshaded = shaded;
  unshaded.morphWeights[2] = 0.0f;
  const nxRenderTri& second = *nxStoredRenderTri(*store, nxStoreRenderTri(*store, unshaded));
  EXPECT_EQ(second.morphWeights[2], 0.0f);
  EXPECT_EQ(second.blendTarget, nullptr);  // not copied
}

// The store keeps the root record (material, group, scene triangle) and every per-corner value
// of the triangle it was given: a pixel's stored triangle is shaded with its own group.
TEST(RenderTriStore, ACopyKeepsTheRootRecordAndEveryCornerValue) {
  using Corners = nxVector[3];
  Corners nxRenderTri::*const kVectors[] = {&nxRenderTri::positions,
                                            &nxRenderTri::undisplacedPositions,
                                            &nxRenderTri::geometricNormals,
                                            &nxRenderTri::smoothNormals,
                                            &nxRenderTri::displacedTexPositions,
                                            &nxRenderTri::positionCopies,
                                            &nxRenderTri::viewPositions,
                                            &nxRenderTri::screenPositions,
                                            &nxRenderTri::texPositions,
                                            &nxRenderTri::texNormals};
  nxRenderTri tri;
  double value = 1.0;
  for (auto field : kVectors)
    for (nxVector& corner : tri.*field)
      corner = nxVector(value, value + 0.25, value + 0.5), ++value;
  for (int k = 0; k < 3; ++k) {
    tri.edgeValues[k] = 100.0 + k;
    tri.vertexIds[k] = 200 + k;
  }
  tri.faceNormal = nxVector(0, 0, 1);
  nxGeomGroup group;
  const nxTri source{};
  tri.material = 7;
  tri.group = &group;
  tri.source = &source;
  std::unique_ptr<nxRenderTriStore> store;
  nxNewRenderTriStore(store);
  const nxRenderTri* copy = nxStoredRenderTri(*store, nxStoreRenderTri(*store, tri));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->material, 7);
  EXPECT_EQ(copy->group, &group);
  EXPECT_EQ(copy->source, &source);
  for (size_t f = 0; f < std::size(kVectors); ++f)
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(testing::Message() << "field " << f << " corner " << k);
      EXPECT_EQ((copy->*kVectors[f])[k], (tri.*kVectors[f])[k]);
    }
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(copy->edgeValues[k], 100.0 + k);
    EXPECT_EQ(copy->vertexIds[k], 200 + k);
  }
  EXPECT_EQ(copy->faceNormal, nxVector(0, 0, 1));
  nxDeleteRenderTriStore(store);
}
