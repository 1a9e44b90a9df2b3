// Tests of population preview drawing without GL: the sort into detailed, billboard and point
// instances, the bounding-box walk, marked instances, box edges, billboard slots and states, and
// the drawing operations' early answers.
#include "lvlib/population/populator4_preview_handler.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_preview_sort.h"
#include "lvlib/population/populator4_test_util.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/render/view.h"
#include "tests/support/scratch_folder.h"

namespace {

using poptest::MakeNode;
using poptest::MakePopulation;

// An instance of half size h centred at c, its matrix a translation.
Populator4Instance At(uint32_t id, const nxVector& c, float h = 1.0f) {
  // Only the fields set below differ from the record's defaults. The box and the translation both
  // come from c, so they agree about where the instance stands.
  Populator4Instance record;
  record.id = id;
  const float centre[3] = {static_cast<float>(c.x), static_cast<float>(c.y),
                           static_cast<float>(c.z)};
  for (int k = 0; k < 3; ++k) {
    // The box is a cube of edge 2h, so its volume is 8h^3. The default h of 1 gives the 8 used in
    // the size sums of the cases below.
    record.boxMin[k] = centre[k] - h;
    record.boxMax[k] = centre[k] + h;
  }
  record.scale = 1.0f;
  // The translation sits in the fourth entry of each row of four, at indices 3, 7 and 11.
  record.matrix[3] = centre[0];
  record.matrix[7] = centre[1];
  record.matrix[11] = centre[2];
  return record;
}

// A population of hand-placed instances, loaded through an instance cache.
struct PreviewField {
  PreviewField() {
    // The maker's name must match the object_maker value set below, because the node is given the
    // name and not the pointer.
    maker = MakeNode<poptest::VariationMaker>("pop_test_variation_maker", &root, "Rocks");
    node = MakePopulation(&root, "Field");
    node->SetParam("area_length_a", 30.0, nxWhoSystem, true);
    node->SetParam("area_length_b", 30.0, nxWhoSystem, true);
    node->SetParam("object_maker", nxString("Rocks"), nxWhoSystem);
  }
  // An instance's index in records becomes its slot, which is what the tests compare. The ASSERT
  // macros need a void function, and a failed one leaves only Load, so the calling test still runs
  // on.
  void Load(const std::vector<Populator4Instance>& records) {
    Populator4::BlockTable blocks(1);
    // A single block is allocated and the copy loop has no bounds check, so records must not hold
    // more than 65536 entries.
    blocks[0].reset(new Populator4Instance[65536]);
    for (size_t i = 0; i < records.size(); ++i) blocks[0][i] = records[i];
    const std::string path = lvtest::ScratchFolders::Make("populator4_preview_test") + "/field.pop";
    ASSERT_TRUE(Populator4::WriteInstanceCache(nxString(path.c_str()), blocks,
                                               static_cast<int32_t>(records.size())));
    testing::internal::CaptureStdout();
    // The result is kept and asserted only after the capture has ended and the file is gone.
    // Asserting here would return early and leave stdout captured for the tests that follow.
    const bool ok = node->LoadInstanceCache(nxString(path.c_str()));
    testing::internal::GetCapturedStdout();
    std::remove(path.c_str());
    ASSERT_TRUE(ok);
    ASSERT_EQ(node->NumInstances(), static_cast<int32_t>(records.size()));
  }
  nxBase root;
  poptest::VariationMaker* maker = nullptr;
  Populator4* node = nullptr;
};

// Ignores the box it is given, so that distance and size alone decide the list.
const Populator4BoxVisible kAllVisible = [](const nxBoundingBox&) { return true; };

TEST(Populator4PreviewSort, FortyNearVisibleInstancesGiveThirtyDetailedAndTenBillboards) {
  PreviewField f;
  std::vector<Populator4Instance> records;
  // Slot i at distance 200 - 4 i: the walk meets the farthest first.
  for (uint32_t i = 0; i < 40; ++i) records.push_back(At(i + 1, nxVector(200.0 - 4.0 * i, 0, 0)));
  // All forty distances, 200 down to 44, lie under the 300 limit for full geometry, so only the
  // limit of thirty detailed instances can push any into the billboards.
  f.Load(records);
  const Populator4PreviewLists lists =
      Populator4SortPreviewInstances(*f.node, nxVector(0, 0, 0), kAllVisible);
  ASSERT_EQ(lists.detailed.size(), 30u);
  ASSERT_EQ(lists.billboards.size(), 10u);
  EXPECT_TRUE(lists.points.empty());
  // Nearest first: slot 39 at distance 44 down to slot 10 at distance 160.
  for (int k = 0; k < 30; ++k) EXPECT_EQ(lists.detailed[k], 39 - k) << k;
  // The overflow keeps the same order, from slot 9 at distance 164 to slot 0 at distance 200.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(lists.billboards[k], 9 - k) << k;
}

TEST(Populator4PreviewSort, NearnessSizeAndVisibilityDecideTheList) {
  struct Case {
    const char* name;
    // Distance runs to the instance's centre. The 300 limit is exclusive: 299 is near, while
    // exactly 300 already goes by the size measure.
    double distance;
    float halfSize;
    // The answer of the visibility callback for the single instance. It matters only for near
    // instances, as the last row shows: its measure is 8000 / (400^3 + 1) x 150e6 = 18749, far
    // above 29.
    bool visible;
    int list;  // 0 detailed, 1 billboard, 2 point, -1 none
  } kCases[] = {
      {"near and visible", 299.0, 1.0f, true, 0},
      {"near and outside the view", 299.0, 1.0f, false, -1},
      // 8 / (300^3 + 1) x 150e6 = 44: above 29.
      {"exactly 300, large enough", 300.0, 1.0f, true, 1},
      // 1 / (300^3 + 1) x 150e6 = 5.
      {"exactly 300, small", 300.0, 0.5f, true, 2},
      {"far and outside the view is still a billboard", 400.0, 10.0f, false, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PreviewField f;
    f.Load({At(1, nxVector(0, 0, c.distance), c.halfSize)});
    const bool visible = c.visible;
    const Populator4PreviewLists lists = Populator4SortPreviewInstances(
        *f.node, nxVector(0, 0, 0), [visible](const nxBoundingBox&) { return visible; });
    // All three lists are checked for each case, so the -1 row requires every one of them to be
    // empty.
    EXPECT_EQ(lists.detailed.size(), c.list == 0 ? 1u : 0u);
    EXPECT_EQ(lists.billboards.size(), c.list == 1 ? 1u : 0u);
    EXPECT_EQ(lists.points.size(), c.list == 2 ? 1u : 0u);
  }
}

// The half size of a cube at distance 1000 whose size measure with the given scale is m.
float HalfSizeForMeasure(uint32_t m, double scale) {
  // Solves measure = volume / (distance^3 + 1) x scale for the volume, with distance 1000. The
  // added 0.5 aims at the middle between two whole measures, so rounding the half size to float
  // can't tip the result into a neighbouring one.
  const double volume = (m + 0.5) * (1e9 + 1.0) / scale;
  // A cube of half size h has volume 8h^3. For m = 12 and scale 1e8 the volume is about 125, and
  // cbrt(125 / 8) gives h = 2.5.
  return static_cast<float>(std::cbrt(volume / 8.0));
}

TEST(Populator4PreviewSort, MeasuresUpToTwentyNineArePointsAndUpToElevenCornerPoints) {
  struct Case {
    uint32_t measure;
    // In the first table, whether the instance lands in the points list; in the second, whether
    // the box walk takes it as corner points.
    bool point;
  } kSort[] = {{29, true}, {30, false}};
  for (const Case& c : kSort) {
    SCOPED_TRACE(c.measure);
    PreviewField f;
    // The sort scales its measure by 150e6, whereas the box walk further down scales by 100e6. The
    // half size must be worked out with the scale of the function being tested.
    f.Load({At(1, nxVector(0, 0, 1000), HalfSizeForMeasure(c.measure, 150000000.0))});
    const Populator4PreviewLists lists =
        Populator4SortPreviewInstances(*f.node, nxVector(0, 0, 0), kAllVisible);
    EXPECT_EQ(lists.points.size(), c.point ? 1u : 0u);
    EXPECT_EQ(lists.billboards.size(), c.point ? 0u : 1u);
  }
  // The walk has its own, lower limit: a measure of 11 still gives corner points and 12 gives a
  // box.
  Case kWalk[] = {{11, true}, {12, false}};
  for (const Case& c : kWalk) {
    SCOPED_TRACE(c.measure);
    PreviewField f;
    f.Load({At(1, nxVector(0, 0, 1000), HalfSizeForMeasure(c.measure, 100000000.0))});
    int corners = 0, boxes = 0;
    Populator4WalkPreviewBoxes(
        *f.node, nxVector(0, 0, 0), [&](int32_t) { ++corners; },
        [&](int32_t) {
          ++boxes;
          // The box callback reports a count back to the walk, which adds it to its running total.
          // With one instance the value has no effect here.
          return 12;
        });
    EXPECT_EQ(corners, c.point ? 1 : 0);
    EXPECT_EQ(boxes, c.point ? 0 : 1);
  }
}

TEST(Populator4PreviewSort, EqualDistancesKeepBothLowerSlotFirst) {
  PreviewField f;
  // Slots 0 and 1 tie at distance 10 and slot 2 is nearer at 5. Both tied slots must survive, so
  // an ordering keyed by distance alone would lose one.
  f.Load({At(1, nxVector(10, 0, 0)), At(2, nxVector(0, 0, 10)), At(3, nxVector(0, 5, 0))});
  const Populator4PreviewLists lists =
      Populator4SortPreviewInstances(*f.node, nxVector(0, 0, 0), kAllVisible);
  EXPECT_EQ(lists.detailed, (std::vector<int32_t>{2, 0, 1}));
}

TEST(Populator4PreviewSort, DeletedInstancesAreDrawnOnlyWhenShownAndNeverAsBoxes) {
  PreviewField f;
  f.Load({At(1, nxVector(10, 0, 0)), At(2, nxVector(20, 0, 0)), At(3, nxVector(1000, 0, 0))});
  // Deletion takes ids, not slots: ids 2 and 3 are slots 1 and 2.
  f.node->DeleteInstances({2, 3});
  const nxVector eye(0, 0, 0);
  EXPECT_EQ(Populator4SortPreviewInstances(*f.node, eye, kAllVisible).detailed,
            (std::vector<int32_t>{0}));
  EXPECT_TRUE(Populator4SortPreviewInstances(*f.node, eye, kAllVisible).points.empty());
  f.node->SetParam("show_deleted_instances", static_cast<unsigned char>(1), nxWhoSystem, true);
  const Populator4PreviewLists shown = Populator4SortPreviewInstances(*f.node, eye, kAllVisible);
  EXPECT_EQ(shown.detailed, (std::vector<int32_t>{0, 1}));
  // Slot 2 at distance 1000 has measure 8 / (1000^3 + 1) x 150e6 = 1, so once shown it is a point.
  EXPECT_EQ(shown.points, (std::vector<int32_t>{2}));

  // Both callbacks append to the same list, so a deleted instance would be noticed whichever way
  // it was drawn. The option to show deleted instances is still on, and the walk must leave them
  // out regardless.
  std::vector<int32_t> visited;
  Populator4WalkPreviewBoxes(
      *f.node, eye, [&](int32_t slot) { visited.push_back(slot); },
      [&](int32_t slot) {
        visited.push_back(slot);
        return 12;
      });
  EXPECT_EQ(visited, (std::vector<int32_t>{0}));
}

TEST(Populator4PreviewSort, TheBoxBudgetStopsTheWalk) {
  PreviewField f;
  // Two large near instances drawn as boxes, then a far one drawn as corner points.
  f.Load({At(1, nxVector(10, 0, 0), 5), At(2, nxVector(20, 0, 0), 5), At(3, nxVector(5000, 0, 0))});
  std::vector<int32_t> boxes, corners;
  auto corner = [&](int32_t slot) { corners.push_back(slot); };
  const uint64_t small =
      Populator4WalkPreviewBoxes(*f.node, nxVector(0, 0, 0), corner, [&](int32_t slot) {
        boxes.push_back(slot);
        return 12;
      });
  // The walk counts twice what the box callback returns, 2 x 12 = 24 for each box, and 8 for an
  // instance drawn as corner points.
  EXPECT_EQ(small, 24u + 24u + 8u);
  EXPECT_EQ(boxes, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(corners, (std::vector<int32_t>{2}));

  // The callbacks only append, so the lists of the first walk have to be emptied before the
  // second.
  boxes.clear();
  corners.clear();
  // 2 x 50,000,000 passes 99,999,999 after the first box.
  const uint64_t big =
      Populator4WalkPreviewBoxes(*f.node, nxVector(0, 0, 0), corner, [&](int32_t slot) {
        boxes.push_back(slot);
        return 50000000;
      });
  // The total is tested after an instance has been added, so it may pass the limit: the first box
  // brings it to 100,000,000 and the walk ends before slots 1 and 2.
  EXPECT_EQ(big, 100000000u);
  EXPECT_EQ(boxes, (std::vector<int32_t>{0}));
  EXPECT_TRUE(corners.empty());
}

TEST(Populator4PreviewSort, MarkedInstancesInOrderAndColour) {
  PreviewField f;
  std::vector<Populator4Instance> records;
  // Ids 1 to 6 go to slots 0 to 5, so each expected slot below is the id less one.
  for (uint32_t id = 1; id <= 6; ++id) records.push_back(At(id, nxVector(10.0 * id, 0, 0)));
  f.Load(records);
  Populator4& node = *f.node;
  node.DeleteInstances({5, 2});
  ASSERT_TRUE(node.BeginInstanceModification(3));
  ASSERT_TRUE(node.BeginInstanceModification(4));
  // Id 2 is already deleted, yet its modification can still be begun.
  ASSERT_TRUE(node.BeginInstanceModification(2));
  // 3 is moved; 4 keeps its generated placement; 2 is moved but deleted.
  (*node.ModifiedInstances().at(3))[PopulatorParticle4ExtraData::kOffset].x = 1.0f;
  (*node.ModifiedInstances().at(2))[PopulatorParticle4ExtraData::kOffset].x = 1.0f;
  // Selected as 6 and then 1, but the marks come out as slots 0 and 5: the order of selection is
  // not kept.
  node.SelectInstance(6);
  node.SelectInstance(1);
  node.SetCurrentInstanceId(4);
  node.EnterInstanceSlot(99, -1);
  node.SelectInstance(99);  // an id without a slot draws nothing

  auto slotsOf = [](const std::vector<Populator4MarkedInstance>& marks) {
    std::vector<int32_t> slots;
    for (const Populator4MarkedInstance& m : marks) slots.push_back(m.slot);
    return slots;
  };
  // With both options off, only the selected instances and then the current one are marked.
  const std::vector<Populator4MarkedInstance> plain = Populator4MarkedInstances(node);
  EXPECT_EQ(slotsOf(plain), (std::vector<int32_t>{0, 5, 3}));
  node.SetParam("show_deleted_instances", static_cast<unsigned char>(1), nxWhoSystem, true);
  node.SetParam("highlight_modified_instances", static_cast<unsigned char>(1), nxWhoSystem, true);
  const std::vector<Populator4MarkedInstance> all = Populator4MarkedInstances(node);
  // Deleted slots 1 and 4 come first, then modified slot 2, selected slots 0 and 5, and the
  // current slot 3. Id 4 is missing from the modified group because beginning a modification
  // without a change doesn't count, and id 2 because deletion takes precedence.
  ASSERT_EQ(slotsOf(all), (std::vector<int32_t>{1, 4, 2, 0, 5, 3}));
  // In step with the slots above: red for deleted, green for modified, yellow for selected, orange
  // for current.
  const nxFCol kColours[] = {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 0.5f, 0}};
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(all[i].colour.r, kColours[i].r);
    EXPECT_EQ(all[i].colour.g, kColours[i].g);
    EXPECT_EQ(all[i].colour.b, kColours[i].b);
  }
  // The box mode outlines the selection in orange first, whether the node is enabled or not.
  node.SetParam("enable", static_cast<unsigned char>(0), nxWhoSystem, true);
  const std::vector<Populator4MarkedInstance> box = Populator4BoxModeMarks(node);
  // Slots 0 and 5 appear twice: first in the orange outline, then in their yellow place within the
  // ordinary marks.
  ASSERT_EQ(slotsOf(box), (std::vector<int32_t>{0, 5, 1, 4, 2, 0, 5, 3}));
  // Green at 0.5 tells orange from the yellow of the ordinary selection marks, whose green is 1.
  EXPECT_EQ(box[0].colour.g, 0.5f);
  EXPECT_EQ(box[1].colour.g, 0.5f);
}

TEST(Populator4PreviewSort, InstanceBoxEdgesNegateZ) {
  const Populator4BoxEdges e =
      Populator4InstanceBoxEdges(nxBoundingBox(nxVector(0, 0, 1), nxVector(2, 3, 4)));
  // Taken as a closed loop, the eight corners go round the face at z = -1, cross at (2, 0) to the
  // face at z = -4, go round that and close at (0, 0). That covers eight of the box's twelve
  // edges.
  const nxVector kLoop[] = {{0, 0, -1}, {0, 3, -1}, {2, 3, -1}, {2, 0, -1},
                            {2, 0, -4}, {2, 3, -4}, {0, 3, -4}, {0, 0, -4}};
  // Taken in pairs, these are the four edges the loop misses: one on each z face at y = 0, and the
  // two joining the faces at y = 3.
  const nxVector kLines[] = {{0, 0, -1}, {2, 0, -1}, {0, 0, -4}, {2, 0, -4},
                             {0, 3, -1}, {0, 3, -4}, {2, 3, -1}, {2, 3, -4}};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(e.loop[i], kLoop[i]);
    EXPECT_EQ(e.lines[i], kLines[i]);
  }
}

TEST(Populator4PreviewHandler, EachNewHandlerTakesTheNextTwoBillboardSlots) {
  nxBase root;
  Populator4* a = MakePopulation(&root, "A");
  Populator4* b = MakePopulation(&root, "B");
  const Populator4PreviewHandler& ha = a->PreviewHandlerRef();
  const Populator4PreviewHandler& hb = b->PreviewHandlerRef();
  // The slots depend on how many handlers were made earlier in the process, so only the lower
  // bound, the even and odd pairing and the step from a to b are checked. No other handler may be
  // made between the two nodes.
  EXPECT_GE(ha.BillboardSlotA(), 2u);
  EXPECT_EQ(ha.BillboardSlotA() % 2, 0u);
  EXPECT_EQ(ha.BillboardSlotB(), ha.BillboardSlotA() + 1);
  EXPECT_EQ(hb.BillboardSlotA(), ha.BillboardSlotA() + 2);
  EXPECT_EQ(hb.BillboardSlotB(), ha.BillboardSlotA() + 3);
}

TEST(Populator4PreviewHandler, BillboardStateAnswersNoneInvalidUnchangedAndChanged) {
  nxBase root;
  Populator4* node = MakePopulation(&root, "Pop");
  Populator4PreviewHandler& h = node->PreviewHandlerRef();
  const unsigned int context = 3;
  EXPECT_EQ(h.BillboardState(context), nullptr);
  EXPECT_TRUE(h.UpdateBillboardState(context, &root));  // none stored
  ASSERT_NE(h.BillboardState(context), nullptr);
  EXPECT_TRUE(h.BillboardState(context)->IsInitialised());
  h.DisplayModeChanged(context);
  // The entry stays in place but is marked invalid, unlike after ResetBillboards, which removes
  // it.
  EXPECT_FALSE(h.BillboardState(context)->IsInitialised());
  EXPECT_TRUE(h.UpdateBillboardState(context, &root));   // invalid
  // The call before this one stored the current state as well as answering, so a repeated call
  // with nothing altered finds no difference.
  EXPECT_FALSE(h.UpdateBillboardState(context, &root));  // unchanged
  EXPECT_FALSE(h.BillboardHighlightChanged(context));
  h.SetIsHighlighted(true);
  // The query only compares with the stored state. It stays true until UpdateBillboardState stores
  // the new highlight.
  EXPECT_TRUE(h.BillboardHighlightChanged(context));
  EXPECT_TRUE(h.IsBillboardCheckDue(context));
  EXPECT_TRUE(h.UpdateBillboardState(context, &root));  // changed
  EXPECT_FALSE(h.BillboardHighlightChanged(context));
  EXPECT_FALSE(h.UpdateBillboardState(context, &root));

  h.ResetBillboards();
  EXPECT_EQ(h.BillboardState(context), nullptr);
  EXPECT_TRUE(h.IsBillboardCheckDue(context));
  EXPECT_TRUE(h.UpdateBillboardState(context, &root));
  // A display-mode change of a context without a state changes nothing.
  h.DisplayModeChanged(context + 1);
  EXPECT_EQ(h.BillboardState(context + 1), nullptr);
}

TEST(Populator4PreviewHandler, DisabledAndRedrawLockedNodesAnswerWithoutDrawing) {
  nxBase root;
  Populator4* node = MakePopulation(&root, "Pop");
  Populator4PreviewHandler& h = node->PreviewHandlerRef();
  nxView view;
  const unsigned int context = 1;
  {
    // The lock lasts to the end of this block, so the checks on the disabled node below run
    // without it.
    Populator4RedrawLocker lock(node);
    EXPECT_TRUE(h.DrawBoundingBox(view, context));
    EXPECT_TRUE(h.DrawWireframe(view, context));
    EXPECT_TRUE(h.DrawSmoothShaded(view, context));
    EXPECT_TRUE(h.DrawTextured(view, context));
    EXPECT_TRUE(h.DrawWireframeAtIndex(view, 0, context));
    EXPECT_TRUE(h.DrawSmoothShadedAtIndex(view, 0, context));
    EXPECT_TRUE(h.DrawTextured(view, 0ul, context));
    EXPECT_TRUE(h.DrawHandle(view));
  }
  node->SetParam("enable", static_cast<unsigned char>(0), nxWhoSystem, true);
  // A disabled node answers false, where a locked one answers true.
  EXPECT_FALSE(h.DrawWireframe(view, context));
  EXPECT_FALSE(h.DrawSmoothShaded(view, context));
  EXPECT_FALSE(h.DrawTextured(view, context));
}

TEST(Populator4PreviewHandler, AnEnabledNodeInAnotherDisplayModeAnswersTrueWithoutDrawing) {
  PreviewField f;
  // One instance near enough for full geometry and one far enough for a point, so there would be
  // something to draw if the display mode let it through.
  f.Load({At(1, nxVector(0, 0, 10)), At(2, nxVector(0, 0, 1000))});
  Populator4PreviewHandler& h = f.node->PreviewHandlerRef();
  nxView view;
  const unsigned int context = 3;
  // The node is drawn textured, the view (no preview answers) shows bounding boxes: no GL.
  f.node->SetParam("preview_options_display_mode", 4, nxWhoSystem, true);
  EXPECT_TRUE(h.DrawWireframe(view, context));
  EXPECT_TRUE(h.DrawSmoothShaded(view, context));
  EXPECT_TRUE(h.DrawTextured(view, context));
  // No state was stored, so the drawing calls returned before reaching the billboard update.
  EXPECT_EQ(h.BillboardState(context), nullptr);
}

TEST(Populator4PreviewHandler, PreviewEnabledAndPreviewColourForRender) {
  nxBase root;
  Populator4* node = MakePopulation(&root, "Pop");
  Populator4PreviewHandler& h = node->PreviewHandlerRef();
  struct Case {
    unsigned char enable, showBox;
    // The expected value is enable together with either showBox or editing. A disabled node stays
    // off even while it is edited.
    bool editing, expected;
  } kCases[] = {{1, 1, false, true},
                {1, 0, false, false},
                {0, 1, false, false},
                {1, 0, true, true},
                {0, 1, true, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << int(c.enable) << int(c.showBox) << c.editing);
    node->SetParam("enable", c.enable, nxWhoSystem, true);
    node->SetParam("show_b-box_in_preview", c.showBox, nxWhoSystem, true);
    // Editing is switched on the node, and the handler's answer has to follow it.
    node->SetEditing(c.editing);
    EXPECT_EQ(h.IsPreviewEnabled(), c.expected);
  }
  // The expected value comes from the node's own display options, so this checks that the two
  // agree in each mode, not which modes show textures.
  for (int mode = 0; mode <= 4; ++mode)
    EXPECT_EQ(h.ShouldUsePreviewColourForRender(mode),
              !node->DisplayOptions().ShouldShowTextured(mode))
        << mode;
  EXPECT_TRUE(h.SupportsPreviewDisplayOptions());
}

}  // namespace

namespace {

TEST(Populator4PreviewSort, VariationIndicesAreClampedToTheUniqueVariationsAndTheScenes) {
  PreviewField f;
  // Set before Load, after which the node is expected to hold one scene for each variation.
  f.maker->variations = 3;
  Populator4Instance low = At(1, nxVector(0, 0, 0)), high = At(2, nxVector(0, 0, 0));
  low.variation = -4;
  high.variation = 9;
  f.Load({low, high});
  ASSERT_EQ(f.node->VariationScenes().size(), 3u);
  // With three scenes the highest index is 2, so 9 becomes 2.
  EXPECT_EQ(Populator4PreviewVariation(*f.node, *f.node->InstanceAtSlot(1)), 2);
  // Fewer unique variations than scenes (until the next preparation): the smaller limit holds.
  f.node->SetParam("unique_variations", 2, nxWhoSystem, true);
  EXPECT_EQ(Populator4PreviewVariation(*f.node, *f.node->InstanceAtSlot(0)), 0);
  // The limit is now min(2, 3) = 2, so 9 becomes 1 although three scenes still exist.
  EXPECT_EQ(Populator4PreviewVariation(*f.node, *f.node->InstanceAtSlot(1)), 1);
  PreviewField none;
  // Nothing was loaded into this field, so it has no scenes to clamp to, and the answer is -1
  // instead of an index. The record is passed directly and needs no slot in the node.
  EXPECT_EQ(Populator4PreviewVariation(*none.node, low), -1);
}

}  // namespace
