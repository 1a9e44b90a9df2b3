// The preview canvas's pending undo entries for handle and crop drags, and its population
// editing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lvlib/app/ap_main.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_preview_handler.h"
#include "lvlib/population/populator4_test_util.h"
#include "lvlib/undo/crop_region_manip_undo_object.h"
#include "lvlib/undo/object_manip_undo_object.h"
#include "lvlib/undo/undo_test_world.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/nodes/changer.h"

namespace {

// Each test gets a fresh canvas, built with the constructor that makes no cameras and no set-up,
// next to the project, window and undo manager of the base world.
class CanvasEditingTest : public lvundotest::UndoWorld {
 protected:
  static void SetUpTestSuite() {
    UndoWorld::SetUpTestSuite();
    lvundotest::RegisterBuiltInClassesOnce();
  }
  // Makes a population over a 30 by 30 area and fills it at once, so that tests can read instances
  // from its slots.
  Populator4* AddPopulation(const char* name) {
    // The maker is created under the name "Rocks" first, because the object_maker parameter below
    // refers to it by that name.
    poptest::MakeNode<poptest::VariationMaker>("pop_test_variation_maker", project, "Rocks");
    Populator4* pop = poptest::MakePopulation(project, name);
    pop->SetParam("area_length_a", 30.0, nxWhoSystem, true);
    pop->SetParam("area_length_b", 30.0, nxWhoSystem, true);
    pop->SetParam("object_maker", nxString("Rocks"), nxWhoSystem);
    // PopulateNow's console output is captured and thrown away. The capture has to be closed by
    // GetCapturedStdout before another one can start.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(pop->PopulateNow());
    testing::internal::GetCapturedStdout();
    return pop;
  }
  apSeeViewGLWidget canvas;
};

// The handle moves add up: 1 + 2 + 3 is 6 for each drag, so x stands at 12 after two drags, and
// each undo takes one whole drag of 6 back.
TEST_F(CanvasEditingTest, EachHandleDragIsOneEntry) {
  Populator4* pop = AddPopulation("Trees");
  Populator4PreviewHandler& h = pop->PreviewHandlerRef();
  for (int drag = 0; drag < 2; ++drag) {
    // Every step of a drag opens the entry; only the first records.
    for (int step = 1; step <= 3; ++step) {
      canvas.BeginObjectUndo(pop);
      h.MoveHandlePositionT(nxVector(step, 0, 0), nxWhoSystem);
    }
    ASSERT_NE(canvas.PendingObjectUndo(), nullptr);
    canvas.CommitObjectUndo();
    EXPECT_EQ(canvas.PendingObjectUndo(), nullptr);
  }
  ASSERT_EQ(manager->GetNumUndoObjects(), 2u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(1), "Transform Trees");
  EXPECT_EQ(pop->Settings().areaCentre, nxVector(12, 0, 0));
  manager->Undo();
  EXPECT_EQ(pop->Settings().areaCentre, nxVector(6, 0, 0));
  manager->Undo();
  EXPECT_EQ(pop->Settings().areaCentre, nxVector(0, 0, 0));
  // A null node opens no entry, and committing with nothing pending adds none, so the count stays
  // at the 0 left by the two undos.
  canvas.BeginObjectUndo(nullptr);
  EXPECT_EQ(canvas.PendingObjectUndo(), nullptr);
  canvas.CommitObjectUndo();
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
}

TEST_F(CanvasEditingTest, CropDragsNeedAnActiveRenderNode) {
  // The project has no active render node yet, so there is nothing to record.
  canvas.BeginCropRegionUndo(apSeeViewGLWidget::kCropCentreHandle);
  EXPECT_EQ(canvas.PendingCropUndo(), nullptr);
  nxBase* render = project->CreateChild("render");
  ASSERT_NE(render, nullptr);
  window->SetActiveRenderNode(render);
  ASSERT_EQ(project->PActiveRenderNode(), render);
  const std::string path = render->NameAndPath().Str();

  canvas.BeginCropRegionUndo('E');
  ASSERT_NE(canvas.PendingCropUndo(), nullptr);
  EXPECT_EQ(canvas.PendingCropUndo()->GetDescription(), "Resize crop region in " + path);
  // Begun again without a commit: the move entry takes the place of the resize entry, which is why
  // one entry is counted below.
  canvas.BeginCropRegionUndo(apSeeViewGLWidget::kCropCentreHandle);
  EXPECT_EQ(canvas.PendingCropUndo()->GetDescription(), "Move crop region in " + path);
  // Changed after the begin recorded the crop, so undo must replace 0.25 with the earlier value,
  // 1.0.
  render->SetParam("crop_top", 0.25, nxWhoSystem, true);
  canvas.CommitCropRegionUndo();
  EXPECT_EQ(canvas.PendingCropUndo(), nullptr);
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  manager->Undo();
  double top = 0;
  render->GetParam("crop_top", top, nxWhoSystem);
  EXPECT_EQ(top, 1.0);
}

TEST_F(CanvasEditingTest, TheEditedPopulationTakesPicksAndClicks) {
  Populator4* pop = AddPopulation("Trees");
  canvas.SetEditedPopulation(pop);
  EXPECT_EQ(canvas.GetEditedPopulation(), pop);
  EXPECT_TRUE(pop->PreviewHandlerRef().IsEditing());
  const Populator4Instance& r = *pop->InstanceAtSlot(0);
  // Both vectors share the instance's x and z, matrix elements 3 and 11, and differ in y alone, so
  // the ray runs vertically through the instance.
  canvas.PickEditedPopulationInstance(nxRay(nxVector(r.matrix[3], 100, r.matrix[11]),
                                            nxVector(r.matrix[3], -100, r.matrix[11]), 1));
  EXPECT_EQ(pop->CurrentInstanceId(), r.id);

  LV2InputBindingManager& bindings = *LV2InputBindingManager::Instance();
  // Button 1 is bound here explicitly, so the test does not depend on the default bindings.
  bindings.SetBinding(kLV2PreviewDomain, 1, 0, Orvane::OVKeyCode(), kAction3DPreviewDefaultClick,
                      false);
  Orvane::OVMouseEvent event;
  event.button = 1;
  canvas.HandleEditedPopulationClick(event, true);  // grabbed a handle: nothing
  EXPECT_TRUE(pop->Selection().empty());
  // The same click without a grabbed handle selects the instance picked above.
  canvas.HandleEditedPopulationClick(event, false);
  EXPECT_EQ(pop->Selection().count(r.id), 1u);
  bindings.ClearBindings();
  // An unbound click is none of the two: the selection stays.
  canvas.HandleEditedPopulationClick(event, false);
  EXPECT_EQ(pop->Selection().count(r.id), 1u);
  // The binding manager is a shared instance, so the defaults are put back for the tests that
  // follow.
  bindings.AddDefaultBindings();

  // Ending the editing drops the canvas's pointer, the handler's editing state and the selection
  // together.
  canvas.EndPopulationEditing();
  EXPECT_EQ(canvas.GetEditedPopulation(), nullptr);
  EXPECT_FALSE(pop->PreviewHandlerRef().IsEditing());
  EXPECT_TRUE(pop->Selection().empty());

  canvas.SetEditedPopulation(pop);
  // Destroyed while still being edited: the canvas must forget the population, or it would keep a
  // dangling pointer.
  nxDestroyObject(pop);
  EXPECT_EQ(canvas.GetEditedPopulation(), nullptr);
}

}  // namespace
