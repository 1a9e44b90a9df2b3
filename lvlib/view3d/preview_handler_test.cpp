// The preview-handler base: highlights, manipulation mode, interaction defaults and the removal
// of a context's renderers.
#include "lvlib/view3d/preview_handler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class PlainHandler : public apPreviewHandler {
 public:
  bool IsPreviewEnabled() override { return true; }
  nxBoundingBox BoundingBoxL() override {
    return nxBoundingBox(nxVector(-1, -2, -3), nxVector(1, 2, 3));
  }
  nxVector HandlePositionL() override { return nxVector(0, 1, 0); }
  void MoveHandlePositionT(const nxVector&, nxBase*) override {}
  int GetRotationAxes() override { return 7; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 7; }
  nxTransform<double> Transform() override { return nxTranslate(nxVector(10, 0, 0)); }

  void RemoveBoundingBoxRendererForContext(const unsigned int& c) override { calls.push_back(1); }
  void RemoveWireframeRendererForContext(const unsigned int& c) override { calls.push_back(2); }
  void RemoveBillboardRendererForContext(const unsigned int& c) override { calls.push_back(3); }
  void RemoveTexturedRendererForContext(const unsigned int& c) override { calls.push_back(4); }
  void RemoveSkeletonRendererForContext(const unsigned int& c) override { calls.push_back(5); }
  std::vector<int> calls;
};

TEST(PreviewHandler, HighlightingShowsTheMoveAxesAndRemovingItKeepsTheSelection) {
  PlainHandler h;
  h.SetIsSelected(true);
  h.SetIsHighlighted(true);
  EXPECT_TRUE(h.IsTXHighlighted() && h.IsTYHighlighted() && h.IsTZHighlighted());
  EXPECT_FALSE(h.IsRXHighlighted());
  h.SetIsSXHighlighted(true);
  h.SetIsSYHighlighted(true);
  EXPECT_FALSE(h.IsScaleCentreGrabHighlighted());
  h.SetIsSZHighlighted(true);
  EXPECT_TRUE(h.IsScaleCentreGrabHighlighted());
  h.SetIsRotGrabHighlighted(true);
  h.RemoveAllHighlighting();
  EXPECT_FALSE(h.IsHighlighted() || h.IsTXHighlighted() || h.IsTYHighlighted() ||
               h.IsTZHighlighted() || h.IsRotGrabHighlighted() || h.IsSXHighlighted() ||
               h.IsSYHighlighted() || h.IsSZHighlighted());
  EXPECT_TRUE(h.IsSelected());
}

TEST(PreviewHandler, InteractionDefaultsFollowTheNode) {
  PlainHandler h;
  EXPECT_EQ(h.GetManipMode(), apPreviewHandler::kManipTranslate);
  h.SetManipMode(apPreviewHandler::kManipScale);
  EXPECT_EQ(h.GetManipMode(), 4);
  EXPECT_EQ(h.GetTranslationAxes(), 7);
  EXPECT_EQ(h.BoundingBoxLForInteraction(), h.BoundingBoxL());
  EXPECT_EQ(h.BoundingBoxTForInteraction(), nxBoundingBox(nxVector(9, -2, -3), nxVector(11, 2, 3)));
  EXPECT_EQ(h.HandlePositionTForInteraction(), nxVector(10, 1, 0));
  EXPECT_EQ(h.TransformForInteraction().m.m[0][3], 10.0);
  EXPECT_TRUE(h.ShouldShowTransformPanel());
  EXPECT_EQ(h.TransformPanelPositionT(), nxVector(10, 1, 0));
}

TEST(PreviewHandler, RemovingAContextsRenderersGoesThroughEveryKindInOrder) {
  PlainHandler h;
  h.RemoveGLRenderersForContext(3);
  EXPECT_EQ(h.calls, (std::vector<int>{1, 2, 3, 4, 5}));
}

}  // namespace
