// Tests of instance picking, selection clicks and the handles of an edited population.
#include "lvlib/population/populator4_instance_preview_handler.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_preview_handler.h"
#include "lvlib/population/populator4_preview_sort.h"
#include "lvlib/population/populator4_test_util.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/scene.h"

namespace {

using poptest::MakeNode;
using poptest::MakePopulation;

// A populated 4 x 4 field of one triangle, being edited.
struct PickField {
  // The maker is created before object_maker names it, and editing starts only once the population
  // exists, so the tests find records to select and move. Zero randomness keeps the instances
  // exactly on their grid places.
  PickField() {
    maker = MakeNode<poptest::VariationMaker>("pop_test_variation_maker", &root, "Rocks");
    node = MakePopulation(&root, "Field");
    node->SetParam("area_length_a", 30.0, nxWhoSystem, true);
    node->SetParam("area_length_b", 30.0, nxWhoSystem, true);
    node->SetParam("randomness_xz", nx2Vector(0, 0), nxWhoSystem, true);
    node->SetParam("object_maker", nxString("Rocks"), nxWhoSystem);
    // PopulateNow prints a line with the number of objects created; it is captured and dropped to
    // keep the test output quiet.
    testing::internal::CaptureStdout();
    populated = node->PopulateNow();
    testing::internal::GetCapturedStdout();
    node->SetEditing(true);
  }
  Populator4PreviewHandler& Handler() { return node->PreviewHandlerRef(); }
  Populator4InstancePreviewHandler& Instance() { return *Handler().InstanceHandler(); }
  const Populator4Instance& Record(int32_t slot) { return *node->InstanceAtSlot(slot); }
  static nxVector Position(const Populator4Instance& r) {
    // The matrix is stored row by row with the translation in the last column, hence elements 3, 7
    // and 11 for x, y and z.
    return nxVector(r.matrix[3], r.matrix[7], r.matrix[11]);
  }
  // A vertical ray through the point.
  static nxRay Down(const nxVector& p) {
    // The ray runs from y 100 down to y -100 and ignores the point's own height, so it passes
    // through instances standing near the ground at that x and z.
    return nxRay(nxVector(p.x, 100.0, p.z), nxVector(p.x, -100.0, p.z), 1);
  }
  nxBase root;
  poptest::VariationMaker* maker = nullptr;
  Populator4* node = nullptr;
  bool populated = false;
};

TEST(Populator4Picking, TheInstanceUnderTheRayBecomesCurrentAndAMissClearsIt) {
  PickField f;
  ASSERT_TRUE(f.populated);
  ASSERT_GE(f.node->NumInstances(), 2);
  const Populator4Instance& r = f.Record(1);
  f.Handler().PickInstance(PickField::Down(PickField::Position(r)));
  EXPECT_EQ(f.node->CurrentInstanceId(), r.id);
  EXPECT_EQ(f.node->SlotOfInstanceId(r.id), 1);
  // The field is 30 long on each side and reaches 15 from its centre, so a ray at 500 meets no
  // instance.
  f.Handler().PickInstance(PickField::Down(nxVector(500, 0, 500)));
  // Identifiers start at 1, which leaves 0 free to mean that there is no current instance.
  EXPECT_EQ(f.node->CurrentInstanceId(), 0u);
}

// A highlighted handle part blocks picking only in the mode it belongs to. In the table the move
// axes go with mode 1, the rotation parts with mode 2 and the scale axes with mode 4; a ring
// highlighted in mode 1 does not block.
TEST(Populator4Picking, NothingIsPickedOverAPartOfTheSelectedInstancesHandle) {
  struct Case {
    const char* name;
    int mode;
    void (apPreviewHandler::*set)(bool);
    bool picked;
  } kCases[] = {
      {"x axis", 1, &apPreviewHandler::SetIsTXHighlighted, false},
      {"z axis", 1, &apPreviewHandler::SetIsTZHighlighted, false},
      {"a ring while moving", 1, &apPreviewHandler::SetIsRXHighlighted, true},
      {"y ring", 2, &apPreviewHandler::SetIsRYHighlighted, false},
      {"rotation grab", 2, &apPreviewHandler::SetIsRotGrabHighlighted, false},
      {"z scale axis", 4, &apPreviewHandler::SetIsSZHighlighted, false},
      {"another mode", 3, &apPreviewHandler::SetIsTXHighlighted, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PickField f;
    const Populator4Instance& r = f.Record(0);
    f.node->SelectInstance(r.id);
    f.Instance().SetIsSelected(true);
    f.Instance().SetManipMode(c.mode);
    (f.Instance().*c.set)(true);
    // A stale value that is neither expected result. PickInstance has to write r.id or 0, so a
    // call that returned early without touching the current instance would fail in every case.
    f.node->SetCurrentInstanceId(77);
    // The ray goes straight through the selected instance, so a result of 0 can come only from the
    // highlighted handle and not from a miss.
    f.Handler().PickInstance(PickField::Down(PickField::Position(r)));
    EXPECT_EQ(f.node->CurrentInstanceId(), c.picked ? r.id : 0u);
  }
}

// Each row gives the selection before, the current instance and the action, then the selection
// after. A default click replaces the selection and an add click toggles one instance in it. A
// grabbed handle leaves it alone, and an action of neither kind empties it.
TEST(Populator4Picking, ClicksChangeTheSelection) {
  struct Case {
    const char* name;
    std::set<uint32_t> before;
    uint32_t current;
    LV2InputAction action;
    bool grabbed;
    std::set<uint32_t> after;
    // Toggling an instance off still creates its record, as the row with {5, 7} and current 5
    // shows; a grab, or having no current instance, creates none.
    bool record;  // the current instance got a modification record
  } kCases[] = {
      {"default click", {5}, 3, kAction3DPreviewDefaultClick, false, {3}, true},
      {"default click on empty space", {5, 7}, 0, kAction3DPreviewDefaultClick, false, {}, false},
      {"default click that grabbed a handle",
       {5},
       3,
       kAction3DPreviewDefaultClick,
       true,
       {5},
       false},
      {"add a selected instance", {5, 7}, 5, kAction3DPreviewAddToSelectionClick, false, {7}, true},
      {"add an unselected instance",
       {5},
       3,
       kAction3DPreviewAddToSelectionClick,
       false,
       {3, 5},
       true},
      {"add without a current instance",
       {5},
       0,
       kAction3DPreviewAddToSelectionClick,
       false,
       {5},
       false},
      {"another action", {5}, 3, kLV2NoInputAction, false, {}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh field per row, since selections and modification records would otherwise carry over
    // into the next case.
    PickField f;
    for (uint32_t id : c.before) f.node->SelectInstance(id);
    f.node->SetCurrentInstanceId(c.current);
    f.Handler().HandleClickAction(c.action, c.grabbed);
    EXPECT_EQ(f.node->Selection(), c.after);
    // With current 0 this also checks that no record is made under the identifier 0.
    EXPECT_EQ(f.node->ModifiedInstances().count(c.current) == 1, c.record);
  }
}

// The binding manager is one shared instance, so whatever this test binds would be seen by later
// tests. The checks are EXPECT and not ASSERT, which lets the restoring call at the end run even
// after a failed check.
TEST(Populator4Picking, TheMouseEventsActionComesFromTheBindings) {
  PickField f;
  LV2InputBindingManager& bindings = *LV2InputBindingManager::Instance();
  // The same button is bound twice and only the modifiers differ: 0 gives the default click, 2 the
  // add click.
  bindings.SetBinding(kLV2PreviewDomain, 1, 0, Orvane::OVKeyCode(), kAction3DPreviewDefaultClick,
                      false);
  bindings.SetBinding(kLV2PreviewDomain, 1, 2, Orvane::OVKeyCode(),
                      kAction3DPreviewAddToSelectionClick, false);
  Orvane::OVMouseEvent event;
  event.button = 1;
  f.node->SetCurrentInstanceId(3);
  f.Handler().HandleMouseEvent(event, false);
  EXPECT_EQ(f.node->Selection(), (std::set<uint32_t>{3}));
  f.node->SetCurrentInstanceId(4);
  event.modifiers = 2;
  f.Handler().HandleMouseEvent(event, false);
  // Instance 3 stays selected because modifier 2 turned the click into an add; a default click
  // would have left only 4.
  EXPECT_EQ(f.node->Selection(), (std::set<uint32_t>{3, 4}));
  bindings.ClearBindings();
  // Unbound: not a click of either kind, so the selection is cleared.
  f.Handler().HandleMouseEvent(event, false);
  // The event is the same one that added instance 4 a moment ago, so only the missing binding can
  // explain the different outcome.
  EXPECT_TRUE(f.node->Selection().empty());
  // Puts the default bindings back for the tests that run after this one.
  bindings.AddDefaultBindings();
}

// Switching a highlight off clears the current instance just as switching it on does, so each of
// the 11 setters is tried both ways. Outside editing the same setters leave the current instance
// alone.
TEST(Populator4Handles, HighlightSettersClearTheCurrentInstanceWhileEditing) {
  using Setter = void (apPreviewHandler::*)(bool);
  const Setter kSetters[] = {
      &apPreviewHandler::SetIsHighlighted,   &apPreviewHandler::SetIsTXHighlighted,
      &apPreviewHandler::SetIsTYHighlighted, &apPreviewHandler::SetIsTZHighlighted,
      &apPreviewHandler::SetIsRXHighlighted, &apPreviewHandler::SetIsRYHighlighted,
      &apPreviewHandler::SetIsRZHighlighted, &apPreviewHandler::SetIsRotGrabHighlighted,
      &apPreviewHandler::SetIsSXHighlighted, &apPreviewHandler::SetIsSYHighlighted,
      &apPreviewHandler::SetIsSZHighlighted};
  PickField f;
  // The setters are called through pointers to base class members; because they are virtual, the
  // calls still reach the population handler's overrides.
  apPreviewHandler& h = f.Handler();
  for (size_t i = 0; i < std::size(kSetters); ++i) {
    for (bool on : {true, false}) {
      SCOPED_TRACE(testing::Message() << i << on);
      // Set again for every call, because the previous setter has already reset it to 0.
      f.node->SetCurrentInstanceId(9);
      (h.*kSetters[i])(on);
      EXPECT_EQ(f.node->CurrentInstanceId(), 0u);
    }
  }
  // The instance handler received the highlight.
  h.SetIsSYHighlighted(true);
  // No instance is selected here, so the forwarding of highlights depends on editing alone and not
  // on the selection.
  EXPECT_TRUE(f.Instance().IsSYHighlighted());
  EXPECT_TRUE(h.IsSYHighlighted());
  h.RemoveAllHighlighting();
  EXPECT_FALSE(f.Instance().IsSYHighlighted());

  f.node->SetEditing(false);
  f.node->SetCurrentInstanceId(9);
  h.SetIsTXHighlighted(true);
  EXPECT_EQ(f.node->CurrentInstanceId(), 9u);
  // The highlight was last off on the instance handler, so a value of false shows that nothing is
  // forwarded once editing has ended.
  EXPECT_FALSE(f.Instance().IsTXHighlighted());
}

// With one selected instance the handler answers from its record; a second one turns every answer
// neutral, although the first still has its modification record.
TEST(Populator4Handles, TwoSelectedInstancesGiveNeutralAnswersAndNoTransformPanel) {
  PickField f;
  Populator4PreviewHandler& h = f.Handler();
  const uint32_t a = f.Record(0).id, b = f.Record(1).id;
  // Gives the first instance a record before anything else. Without it the move further down would
  // do nothing for lack of a record, and the test would not show that the second selected instance
  // is what blocks it.
  ASSERT_TRUE(f.node->BeginInstanceModification(a));
  f.node->SelectInstance(a);
  EXPECT_TRUE(h.ShouldShowTransformPanel());
  EXPECT_EQ(h.FirstSelectedInstanceId(), a);
  EXPECT_EQ(h.FirstSelectedInstanceSlot(), 0);
  EXPECT_EQ(f.Instance().Transform().m.m[0][3], f.Record(0).matrix[3]);

  f.node->SelectInstance(b);
  EXPECT_EQ(h.SelectedInstanceCount(), 2u);
  EXPECT_FALSE(h.ShouldShowTransformPanel());
  Populator4InstancePreviewHandler& i = f.Instance();
  EXPECT_EQ(i.BoundingBoxL(), nxBoundingBox());
  EXPECT_EQ(i.HandleRotation(), nxVector(0, 0, 0));
  EXPECT_EQ(i.HandleScale(), nxVector(1, 1, 1));
  const nxTransform<double> t = i.Transform();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(t.m.m[r][c], r == c ? 1.0 : 0.0);
  // Copied by value, since Record returns a reference to the live record and would follow any
  // change.
  const float before = f.Record(0).matrix[3];
  h.MoveHandlePositionT(nxVector(5, 0, 0), nxWhoSystem);
  EXPECT_EQ(f.Record(0).matrix[3], before);

  // Losing the preview's selection drops the instance selection.
  h.SetIsSelected(true);
  // Selecting the preview keeps both instances selected; only the change to false empties the
  // instance selection.
  EXPECT_EQ(h.SelectedInstanceCount(), 2u);
  h.SetIsSelected(false);
  EXPECT_EQ(h.SelectedInstanceCount(), 0u);
}

// Scaling is what differs between the modes: the scale axes drop from 7 to 0 when editing ends,
// while the rotation axes stay at 7.
TEST(Populator4Handles, TheAreaHasNoScaleAxesAndAnEditedInstanceAllThree) {
  PickField f;
  Populator4PreviewHandler& h = f.Handler();
  EXPECT_EQ(h.GetScaleAxes(), 7);
  EXPECT_EQ(h.GetRotationAxes(), 7);
  f.node->SetEditing(false);
  EXPECT_EQ(h.GetScaleAxes(), 0);
  EXPECT_EQ(h.GetRotationAxes(), 7);
  EXPECT_EQ(h.HandleScale(), nxVector(1, 1, 1));
  // Not editing, the handles move the area.
  h.MoveHandlePositionT(nxVector(1, 2, 3), nxWhoSystem);
  // The centre equals the delta itself because the area has not been moved before: 0 + 1, 0 + 2, 0
  // + 3.
  EXPECT_EQ(f.node->Settings().areaCentre, nxVector(1, 2, 3));
}

// Follows one instance through a move: first without a record, where nothing may change, then with
// one, where the matrix, the handle position and the picking must all agree on the new place.
TEST(Populator4Handles, AHandleMoveRebuildsTheInstanceAndPickingFindsItThere) {
  PickField f;
  Populator4PreviewHandler& h = f.Handler();
  const Populator4Instance& r = f.Record(2);
  const uint32_t id = r.id;
  // A copy, because r refers to the live record and its matrix is rewritten by the moves below.
  const nxVector old = PickField::Position(r);
  f.node->SelectInstance(id);
  // Without a modification record a move changes nothing.
  h.MoveHandleScaleT(nxVector(1, 1, 1), nxWhoSystem);
  EXPECT_EQ(PickField::Position(r), old);
  EXPECT_EQ(f.Record(2).scale, r.scale);

  ASSERT_TRUE(f.node->BeginInstanceModification(id));
  // An offset of 60 carries the instance out of the area, which spans x from -15 to 15: even from
  // -15 it lands at 45. Picking can find it there only if its tile's box grew with it.
  h.MoveHandlePositionT(nxVector(60, 0, 0), nxWhoSystem);
  const PopulatorParticle4ExtraData& data = *f.Record(2).modification;
  EXPECT_EQ(data[PopulatorParticle4ExtraData::kOffset], nxFVector(60, 0, 0));
  const nxVector moved = PickField::Position(f.Record(2));
  // Compared in float, the precision in which the matrix was built. The generated x is still the
  // original one, as a move writes only the offset.
  EXPECT_EQ(static_cast<float>(moved.x),
            data[PopulatorParticle4ExtraData::kGeneratedPosition].x + 60.0f);
  EXPECT_EQ(h.HandlePositionTForInteraction(), moved);
  // Cleared first, so the following pick has to set the identifier itself.
  f.node->SetCurrentInstanceId(0);
  f.Handler().PickInstance(PickField::Down(moved));
  EXPECT_EQ(f.node->CurrentInstanceId(), id);
  f.Handler().PickInstance(PickField::Down(old));
  // Only a different identifier is demanded, as the old place may be empty or covered by another
  // instance.
  EXPECT_NE(f.node->CurrentInstanceId(), id);

  h.MoveHandleRotationT(nxVector(0, 90, 0), nxWhoSystem);
  h.MoveHandleScaleT(nxVector(1, 1, 1), nxWhoSystem);
  EXPECT_EQ(h.HandleRotation(), nxVector(data[PopulatorParticle4ExtraData::kRotation]));
  EXPECT_EQ(h.HandleScale(), nxVector(data[PopulatorParticle4ExtraData::kScale]));
  // Shows that the scale handle adds to the generated scale: 1.5 moved by 1 gives 2.5, not 1.5.
  EXPECT_EQ(data[PopulatorParticle4ExtraData::kScale],
            data[PopulatorParticle4ExtraData::kGeneratedScale] + nxFVector(1, 1, 1));
  EXPECT_TRUE(data.IsModified());
}

// The same delta serves as an offset, an angle in degrees and a scale change; each alone must make
// the instance count as modified.
TEST(Populator4Handles, EachEditingHandleMoveUpdatesTheModifiedCount) {
  using Move = void (apPreviewHandler::*)(const nxVector&, nxBase*);
  const Move kMoves[] = {&apPreviewHandler::MoveHandlePositionT,
                         &apPreviewHandler::MoveHandleRotationT,
                         &apPreviewHandler::MoveHandleScaleT};
  for (Move move : kMoves) {
    PickField f;
    const uint32_t id = f.Record(0).id;
    f.node->SelectInstance(id);
    ASSERT_TRUE(f.node->BeginInstanceModification(id));
    // Refreshes the text while the record still holds its generated values, so the check below
    // depends on the move refreshing it again.
    f.node->UpdateEditingInfo();
    (f.Handler().*move)(nxVector(0, 90, 0), nxWhoSystem);
    nxString count;
    f.node->GetParam("modified_instances_info", count, nullptr);
    EXPECT_EQ(count, nxString("1"));
  }
}

// Pins down the direction of the turn and the unit of the stored rotation: 90 must act as degrees
// by the time it reaches the matrix.
TEST(Populator4Handles, TurningAnInstanceByNinetyDegreesAboutYSendsXToMinusZ) {
  PickField f;
  const uint32_t id = f.Record(0).id;
  f.node->SelectInstance(id);
  ASSERT_TRUE(f.node->BeginInstanceModification(id));
  const PopulatorParticle4ExtraData& data = *f.Record(0).modification;
  // Copied before the turn; a generated scale is the same on all three axes, so x is enough.
  const float scale = data[PopulatorParticle4ExtraData::kGeneratedScale].x;
  // From the generated turn to exactly 90 degrees about y, in degrees.
  f.Handler().MoveHandleRotationT(
      nxVector(0, 90, 0) - nxVector(data[PopulatorParticle4ExtraData::kRotation]), nxWhoSystem);
  // An ASSERT, because the matrix checks below mean nothing unless the stored angle is exactly 90.
  // With a generated turn of 30 the move above adds 60.
  ASSERT_EQ(data[PopulatorParticle4ExtraData::kRotation], nxFVector(0, 90, 0));
  const float* m = f.Record(0).matrix;
  // Elements 0, 4 and 8 are the first column, where the instance's own x axis ends up. After a
  // quarter turn about y it is (0, 0, -scale): scale 1.5 gives -1.5 in element 8.
  EXPECT_NEAR(m[0], 0.0f, 1e-5f);
  EXPECT_NEAR(m[4], 0.0f, 1e-5f);
  EXPECT_NEAR(m[8], -scale, 1e-5f);
}

TEST(Populator4Handles, NotEditingTheRotationHandleTurnsTheArea) {
  PickField f;
  f.node->SetEditing(false);
  f.node->SetParam("area_rotation", nxVector(0, 10, 0), nxWhoSystem, true);
  f.Handler().MoveHandleRotationT(nxVector(0, 5, 0), nxWhoSystem);
  // The delta adds to the existing turn, 10 + 5 = 15, and no instance is involved.
  EXPECT_EQ(f.node->Settings().areaRotation, nxVector(0, 15, 0));
  EXPECT_EQ(f.Handler().HandleRotation(), nxVector(0, 15, 0));
}

TEST(Populator4Handles, TheTransformPanelSitsAtTheInstanceWhileEditingAndAtTheAreaOtherwise) {
  PickField f;
  Populator4PreviewHandler& h = f.Handler();
  const uint32_t id = f.Record(5).id;
  f.node->SelectInstance(id);
  ASSERT_TRUE(f.node->BeginInstanceModification(id));
  EXPECT_EQ(h.TransformPanelPositionT(), f.Instance().HandlePositionT());
  // The panel position is in double and the matrix in float, so x is narrowed before the
  // comparison.
  EXPECT_EQ(nxVector(static_cast<float>(h.TransformPanelPositionT().x), 0, 0),
            nxVector(f.Record(5).matrix[3], 0, 0));
  f.node->SetEditing(false);
  // Moves the area's handle away from the instance. If both stood at the same point, the last
  // check could not tell which of them the panel follows.
  f.node->SetParam("area_centre", nxVector(7, 0, 9), nxWhoSystem, true);
  EXPECT_EQ(h.TransformPanelPositionT(), h.HandlePositionT());
  EXPECT_NE(h.TransformPanelPositionT(), f.Instance().HandlePositionT());
}

TEST(Populator4Handles, DeselectingThePopulationWithOneSelectedInstanceDeselectsItsHandle) {
  PickField f;
  f.node->SelectInstance(f.Record(0).id);
  // Selected by hand, because no handle has been drawn in this test and drawing is what normally
  // selects it.
  f.Instance().SetIsSelected(true);
  f.Handler().SetIsSelected(false);
  EXPECT_FALSE(f.Instance().IsSelected());
  EXPECT_TRUE(f.node->Selection().empty());
}

// DrawHandle brings the instance handler's selected state into line with the selection: it sets
// the state when exactly one instance is selected and does not set it for two.
TEST(Populator4Handles, DrawingTheHandleSelectsTheInstanceHandleOnlyForOneSelectedInstance) {
  PickField f;
  nxView view;
  f.node->SelectInstance(f.Record(0).id);
  EXPECT_TRUE(f.Handler().DrawHandle(view));
  EXPECT_TRUE(f.Instance().IsSelected());
  // Reset by hand between the draws; otherwise the state left by the first draw would hide whether
  // the second one sets it.
  f.Instance().SetIsSelected(false);
  f.node->SelectInstance(f.Record(1).id);
  EXPECT_TRUE(f.Handler().DrawHandle(view));
  EXPECT_FALSE(f.Instance().IsSelected());
}

}  // namespace

namespace {

// The variation maker's triangle inside a geometry group.
class GroupMaker : public poptest::VariationMaker {
 public:
  // The scoped group stays open until the function returns, so the base class builds its triangle
  // inside it. This gives the variation a first group with a sub-scene, which BoundingBoxL needs
  // to answer anything but an empty box.
  bool Make(nxScene& scene, Context context) override {
    nxScopedSceneGroup group(scene, nxString("rock"));
    return VariationMaker::Make(scene, context);
  }
};

TEST(Populator4Handles, TheInstanceBoxAndTheBillboardComeFromTheFirstSubScene) {
  nxBase root;
  MakeNode<GroupMaker>("pop_test_group_maker", &root, "Rocks");
  Populator4* node = MakePopulation(&root, "Field");
  node->SetParam("area_length_a", 30.0, nxWhoSystem, true);
  node->SetParam("area_length_b", 30.0, nxWhoSystem, true);
  node->SetParam("object_maker", nxString("Rocks"), nxWhoSystem);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(node->PopulateNow());
  testing::internal::GetCapturedStdout();
  ASSERT_FALSE(node->VariationScenes().empty());
  const nxScene& variation = *node->VariationScenes().front();
  ASSERT_GE(variation.NumGroups(), 1u);
  const std::shared_ptr<nxScene> sub = variation.GetPGroup(1)->scene;
  ASSERT_NE(sub, nullptr);
  const nxBoundingBox raw = sub->BoundingBoxR();
  // Rules out an empty box, which BoundingBoxL also returns when it finds no object; comparing
  // against one would prove nothing.
  ASSERT_LT(raw.min.x, raw.max.x);

  node->SetEditing(true);
  // Selecting is enough here: the box needs a record in the slot but no modification record.
  node->SelectInstance(node->InstanceAtSlot(0)->id);
  EXPECT_EQ(node->PreviewHandlerRef().InstanceHandler()->BoundingBoxL(), raw);
  EXPECT_EQ(node->PreviewHandlerRef().BoundingBoxLForInteraction(), raw);

  std::shared_ptr<nxScene> found;
  const nxTransform<float> b = Populator4BillboardBase(&variation, &found);
  EXPECT_EQ(found, sub);
  // The unit billboard about the origin onto the object's bounds.
  auto close = [](const nxVector& a, const nxVector& b) { return (a - b).Length() < 1e-5; };
  // The transform maps the unit cube from -0.5 to 0.5 onto the bounds: if x ran from 2 to 6, then
  // 0 would land on 4 and 0.5 on 6. It is a float transform, hence the tolerance.
  EXPECT_TRUE(close(b.Point(nxVector(0, 0, 0)), (raw.min + raw.max) * 0.5));
  EXPECT_TRUE(close(b.Point(nxVector(0.5, 0.5, 0.5)), raw.max));
  EXPECT_TRUE(close(b.Point(nxVector(-0.5, -0.5, -0.5)), raw.min));
  // Without groups the identity and no sub-scene.
  nxScene empty;
  const nxTransform<float> none = Populator4BillboardBase(&empty, &found);
  // The pointer still held the sub-scene of the previous call, so null shows that the function
  // resets it.
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(none.Point(nxVector(3, 4, 5)), nxVector(3, 4, 5));
  // A null scene is accepted, and the argument for the found sub-scene may be left out.
  EXPECT_EQ(Populator4BillboardBase(nullptr).Point(nxVector(1, 1, 1)), nxVector(1, 1, 1));
}

}  // namespace
