// The preview-handler base: highlights, manipulation mode, interaction defaults and the removal
// of a context's renderers.
#include "lvlib/view3d/preview_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/preview/recorded_gl_for_tests.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/render/view.h"

namespace {

// Tests the handler base through small subclasses that supply its pure virtual methods. This one
// has a fixed local box and handle, moved ten units along x, so that local and world answers
// differ, and it logs the renderer removals instead of performing them. Other handlers override
// setters, transforms or boxes, and a listener plays the view that answers the mode query. The
// drawing tests compare recorded GL calls, which are kept in shared state and cleared between
// stages.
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

  // Each remover logs its own number and leaves the manager alone, so the list shows both which
  // ones ran and in what order.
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
  // Highlighting the node reaches the move axes only; rotation flags are set separately.
  EXPECT_FALSE(h.IsRXHighlighted());
  h.SetIsSXHighlighted(true);
  h.SetIsSYHighlighted(true);
  // Two scale axes are not enough for the centre grab; the third flag below completes it.
  EXPECT_FALSE(h.IsScaleCentreGrabHighlighted());
  h.SetIsSZHighlighted(true);
  EXPECT_TRUE(h.IsScaleCentreGrabHighlighted());
  h.SetIsRotGrabHighlighted(true);
  h.RemoveAllHighlighting();
  EXPECT_FALSE(h.IsHighlighted() || h.IsTXHighlighted() || h.IsTYHighlighted() ||
               h.IsTZHighlighted() || h.IsRotGrabHighlighted() || h.IsSXHighlighted() ||
               h.IsSYHighlighted() || h.IsSZHighlighted());
  // Selection is separate state, so clearing the highlights must not deselect the node.
  EXPECT_TRUE(h.IsSelected());
}

TEST(PreviewHandler, InteractionDefaultsFollowTheNode) {
  PlainHandler h;
  EXPECT_EQ(h.GetManipMode(), apPreviewHandler::kManipTranslate);
  h.SetManipMode(apPreviewHandler::kManipScale);
  EXPECT_EQ(h.GetManipMode(), 4);
  EXPECT_EQ(h.GetTranslationAxes(), 7);
  EXPECT_EQ(h.BoundingBoxLForInteraction(), h.BoundingBoxL());
  // The local x range -1 to 1 becomes 9 to 11 under the shift of 10, while y and z stay as they
  // were.
  EXPECT_EQ(h.BoundingBoxTForInteraction(), nxBoundingBox(nxVector(9, -2, -3), nxVector(11, 2, 3)));
  EXPECT_EQ(h.HandlePositionTForInteraction(), nxVector(10, 1, 0));
  // Row 0, column 3 holds the x translation, which shows that interaction uses the overridden
  // Transform().
  EXPECT_EQ(h.TransformForInteraction().m.m[0][3], 10.0);
  EXPECT_TRUE(h.ShouldShowTransformPanel());
  EXPECT_EQ(h.TransformPanelPositionT(), nxVector(10, 1, 0));
  // A node that says nothing more shows opaque white and an unturned, unscaled handle.
  const nxManRgb colour = h.GetPreviewColour();
  EXPECT_EQ(colour.r, 1.0f);
  EXPECT_EQ(colour.g, 1.0f);
  EXPECT_EQ(colour.b, 1.0f);
  EXPECT_EQ(colour.tag, 100);
  EXPECT_EQ(colour.flag, 0);
  EXPECT_EQ(h.HandleRotation(), nxVector(0, 0, 0));
  EXPECT_EQ(h.HandleScale(), nxVector(1, 1, 1));
  EXPECT_FALSE(h.SupportsPreviewDisplayOptions());
  for (int mode = 0; mode <= 4; ++mode)
    EXPECT_TRUE(h.ShouldUsePreviewColourForRender(mode)) << mode;
}

// A handler whose per-axis setters are overridden: highlighting must reach them.
class CountingSetters : public PlainHandler {
 public:
  // Counts and then forwards, so this flag is really stored; the Y and Z overrides only count.
  void SetIsTXHighlighted(bool on) override {
    ++setterCalls;
    PlainHandler::SetIsTXHighlighted(on);
  }
  void SetIsTYHighlighted(bool on) override { ++setterCalls; }
  void SetIsTZHighlighted(bool on) override { ++setterCalls; }
  int setterCalls = 0;
};

TEST(PreviewHandler, HighlightingGoesThroughTheVirtualSetters) {
  CountingSetters h;
  h.SetIsHighlighted(true);
  // One call per move axis. Writing the fields directly in SetIsHighlighted would leave this at 0
  // and bypass subclasses that react in their setters.
  EXPECT_EQ(h.setterCalls, 3);
  EXPECT_TRUE(h.IsTXHighlighted());
  EXPECT_FALSE(h.IsTYHighlighted()) << "the override did not store it";
  EXPECT_FALSE(h.m_showDropPoint || h.m_showDropPointFromPanel);
}

// A view of one context: answers the display-mode query only for its own context.
class ModeAnsweringView : public Orvane::OVMessenger {
 public:
  ModeAnsweringView(unsigned int context, int mode) : context_(context), mode_(mode) {
    // Listening starts in the constructor and ends in the destructor, so the view answers queries
    // only while it is in scope.
    ListenTo(LV2Core::Instance());
  }
  ~ModeAnsweringView() override { StopListeningTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    // The id is checked before the cast because the data has the query's layout only for this
    // message.
    if (message.GetMessageID() != kPreviewDisplayModeQueryMessage) return;
    auto* query = static_cast<apPreviewDisplayModeQuery*>(message.GetData());
    // For a foreign context the record is left untouched, so the asker's default or another view's
    // answer survives.
    if (query->context == context_) query->answer = mode_;
  }

 private:
  unsigned int context_;
  int mode_;
};

TEST(PreviewHandler, TheDisplayModeIsAskedOfTheViewOfThatContext) {
  PlainHandler h;
  EXPECT_EQ(h.GetCurrentPreviewObjectDisplayMode(2), 1) << "no view: bounding box";
  ModeAnsweringView view(2, 3);
  EXPECT_EQ(h.GetCurrentPreviewObjectDisplayMode(2), 3);
  // The view listens for context 2, so a query for 5 keeps the initial answer of 1.
  EXPECT_EQ(h.GetCurrentPreviewObjectDisplayMode(5), 1);
}

// The vertices of the recorded box, in the order issued.
std::vector<std::string> BoxVertices() { return apTestGL::Recorder::Matching("vertex3d"); }

TEST(PreviewHandler, TheDefaultBoxIsTheTransformedLocalBoxWithZNegated) {
  struct MovedHandler : PlainHandler {
    // Returns a field, so one handler can be drawn first unmoved and then translated.
    nxTransform<double> Transform() override { return moved; }
    bool IsPreviewEnabled() override { return enabled; }
    nxBoundingBox BoundingBoxL() override {
      return nxBoundingBox(nxVector(0, 0, 0), nxVector(1, 2, 3));
    }
    nxTransform<double> moved;
    bool enabled = true;
  };
  // Has to exist before the first draw, since the expectations read the calls recorded from here
  // on.
  apTestGL::Recorder gl;
  MovedHandler h;
  const nxView view;
  ASSERT_TRUE(h.DrawBoundingBox(view, 1));
  // Read as a closed loop, the first eight vertices trace eight edges of the box; the last eight,
  // taken in pairs, are the other four. The -0 is a z of zero after negation, and the text
  // comparison depends on that sign.
  EXPECT_EQ(BoxVertices(),
            (std::vector<std::string>{
                "vertex3d 0 0 -0", "vertex3d 0 2 -0", "vertex3d 1 2 -0", "vertex3d 1 0 -0",
                "vertex3d 1 0 -3", "vertex3d 1 2 -3", "vertex3d 0 2 -3", "vertex3d 0 0 -3",
                "vertex3d 0 0 -0", "vertex3d 1 0 -0", "vertex3d 0 0 -3", "vertex3d 1 0 -3",
                "vertex3d 0 2 -0", "vertex3d 0 2 -3", "vertex3d 1 2 -0", "vertex3d 1 2 -3"}));
  EXPECT_EQ(apTestGL::Calls().back(), "popMatrix");
  // The reset to half-transparent white comes after the outline and just before the matrix is
  // popped.
  EXPECT_EQ(apTestGL::Calls()[apTestGL::Calls().size() - 2], "color4f 1 1 1 0.5");
  EXPECT_TRUE(apTestGL::Recorder::Matching("color4f 1 1 0 1").empty()) << "not selected";

  // Dropping the first box's calls keeps the counts below to the second draw alone.
  apTestGL::Calls().clear();
  h.moved = nxTranslate(nxVector(10, 20, 30));
  h.SetIsSelected(true);
  ASSERT_TRUE(h.DrawBoundingBox(view, 1));
  const std::vector<std::string> moved = BoxVertices();
  ASSERT_EQ(moved.size(), 16u);
  // The corner at the local origin lands on (10, 20, 30) and is issued with z negated.
  EXPECT_EQ(moved[0], "vertex3d 10 20 -30");
  // Index 5 is the opposite corner: (1, 2, 3) plus the translation gives (11, 22, 33).
  EXPECT_EQ(moved[5], "vertex3d 11 22 -33");
  EXPECT_EQ(apTestGL::Recorder::Matching("color4f 1 1 0 1").size(), 1u) << "selected: yellow";

  apTestGL::Calls().clear();
  // The switch is static and shared by every handler, so it is put back right after the call.
  // EXPECT is used in between because a failing ASSERT would leave the test with the switch still
  // off.
  apPreviewHandler::ms_showDefaultBBoxes = false;
  EXPECT_TRUE(h.DrawBoundingBox(view, 1));
  apPreviewHandler::ms_showDefaultBBoxes = true;
  h.enabled = false;
  EXPECT_FALSE(h.DrawBoundingBox(view, 1));
  EXPECT_TRUE(apTestGL::Calls().empty()) << "switched off or disabled: nothing drawn";
}

// Under a turning transform the box's edges are the matrix's columns, not its rows: a quarter
// turn about Z sends the box's x edge along +y and its y edge along -x.
TEST(PreviewHandler, AHighlightedBoxTurnsWithItsTransform) {
  struct TurnedHandler : PlainHandler {
    nxTransform<double> Transform() override {
      // The matrix is given row by row. Its first column (0, 1, 0) times length 1 is the box's x
      // edge, and its second column (-1, 0, 0) times length 2 is the y edge (-2, 0, 0).
      return nxTransform<double>(
          nxMatrix4x4<double>(0, -1, 0, 10, 1, 0, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1));
    }
    nxBoundingBox BoundingBoxL() override {
      return nxBoundingBox(nxVector(0, 0, 0), nxVector(1, 2, 3));
    }
  };
  apTestGL::Recorder gl;
  TurnedHandler h;
  // The node is not selected here, so the yellow has to come from the highlight alone.
  h.SetIsHighlighted(true);
  const nxView view;
  ASSERT_TRUE(h.DrawBoundingBox(view, 1));
  // From the corner (10, 20, 30) the y edge leads to x = 8, then the x edge to y = 21. Using rows
  // instead would send the y edge to x = 12.
  EXPECT_EQ(
      BoxVertices(),
      (std::vector<std::string>{
          "vertex3d 10 20 -30", "vertex3d 8 20 -30", "vertex3d 8 21 -30", "vertex3d 10 21 -30",
          "vertex3d 10 21 -33", "vertex3d 8 21 -33", "vertex3d 8 20 -33", "vertex3d 10 20 -33",
          "vertex3d 10 20 -30", "vertex3d 10 21 -30", "vertex3d 10 20 -33", "vertex3d 10 21 -33",
          "vertex3d 8 20 -30", "vertex3d 8 20 -33", "vertex3d 8 21 -30", "vertex3d 8 21 -33"}));
  EXPECT_EQ(apTestGL::Recorder::Matching("color4f 1 1 0 1").size(), 1u) << "highlighted: yellow";
}

TEST(PreviewHandler, RemovingAContextsRenderersGoesThroughEveryKindInOrder) {
  PlainHandler h;
  h.RemoveGLRenderersForContext(3);
  // The list would differ if a kind were skipped, repeated, reordered or removed without its
  // virtual method.
  EXPECT_EQ(h.calls, (std::vector<int>{1, 2, 3, 4, 5}));
}

}  // namespace
