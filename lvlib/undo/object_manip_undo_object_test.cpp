// The transform-handle and crop-region undo objects, through the application undo manager.
#include "lvlib/undo/object_manip_undo_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lvlib/app/ap_main.h"
#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_preview_handler.h"
#include "lvlib/population/populator4_test_util.h"
#include "lvlib/undo/crop_region_manip_undo_object.h"
#include "lvlib/undo/undo_test_world.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/nodes/changer.h"

namespace {

// Checks that undo returns transform handles and crop regions to their recorded values, whatever
// happened to the node in between. HandleNode keeps its position, rotation and scale as
// parameters, and its handler turns handle moves into parameter changes, so a test can compare
// exact vectors without a 3D view. The fixture registers that class and offers Drag, which
// records, moves and then hands the entry to the undo manager. Other tests call Set and Perform
// directly, on a real population or a render node, to reach instance edits, sizes, identity and
// paths that no longer resolve.
constexpr char kHandleNodeClass[] = "undo_test_handle_node";

// Placed at "position"; its handle sits one unit along x from there.
class HandleNode;
class HandleNodeHandler : public apPreviewHandler {
 public:
  // Stores the pointer without using it, because the owning node is still under construction at
  // this point.
  explicit HandleNodeHandler(HandleNode* node) : node_(node) {}
  bool IsPreviewEnabled() override { return true; }
  nxBoundingBox BoundingBoxL() override {
    return nxBoundingBox(nxVector(-1, -1, -1), nxVector(1, 1, 1));
  }
  nxVector HandlePositionL() override { return nxVector(1, 0, 0); }
  nxTransform<double> Transform() override;
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override { return rotationAxes; }
  void MoveHandleRotationT(const nxVector& delta, nxBase* changer) override;
  int GetScaleAxes() override { return scaleAxes; }
  nxVector HandleRotation() override;
  nxVector HandleScale() override;
  void MoveHandleScaleT(const nxVector& delta, nxBase* changer) override;
  // The undo object only asks whether the axes are nonzero; a test writes 0 here to take rotation
  // or scale away from the handler.
  int rotationAxes = 7;
  int scaleAxes = 7;

 private:
  HandleNode* node_;
};

class HandleNode : public nxBase {
 public:
  // The member vectors are declared before the handler and so exist before it; the scale starts at
  // 1 on each axis while the others start at 0.
  HandleNode() : handler(this) {
    Param(position, "position", nxVector());
    Param(rotation, "rotation", nxVector());
    Param(scale, "scale", nxVector(1, 1, 1));
  }
  nxPreviewHandler* PreviewHandler() override { return &handler; }
  // Handle moves are relative but parameters hold absolute values, so the sum is written. With the
  // position at (-7, 0, 9), a delta of (8, 2, -6) stores (1, 2, 3).
  void Add(const char* name, const nxVector& base, const nxVector& delta, nxBase* changer) {
    SetParam(name, base + delta, changer, true);
  }
  nxVector position, rotation, scale;
  HandleNodeHandler handler;
};

// These bodies follow HandleNode because they use its members, and the handler class above sees
// only a forward declaration.
nxTransform<double> HandleNodeHandler::Transform() { return nxTranslate(node_->position); }
void HandleNodeHandler::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  node_->Add("position", node_->position, delta, changer);
}
void HandleNodeHandler::MoveHandleRotationT(const nxVector& delta, nxBase* changer) {
  node_->Add("rotation", node_->rotation, delta, changer);
}
void HandleNodeHandler::MoveHandleScaleT(const nxVector& delta, nxBase* changer) {
  node_->Add("scale", node_->scale, delta, changer);
}
nxVector HandleNodeHandler::HandleRotation() { return node_->rotation; }
nxVector HandleNodeHandler::HandleScale() { return node_->scale; }

class ManipUndoTest : public lvundotest::UndoWorld {
 protected:
  // The base fixture's setup runs first, and the class must be registered before a test can create
  // a handle node by its name.
  static void SetUpTestSuite() {
    UndoWorld::SetUpTestSuite();
    lvundotest::RegisterBuiltInClassesOnce();
    nxClasses.AddClass(
        "object", kHandleNodeClass, [] { return static_cast<nxBase*>(new HandleNode()); },
        [](nxBase* node) { delete node; }, nxString());
  }

  HandleNode* AddHandleNode(const char* name) {
    // The cast is unchecked and relies on the factory registered above, which creates a HandleNode
    // for this class name.
    auto* node = static_cast<HandleNode*>(project->CreateChild(kHandleNodeClass));
    EXPECT_NE(node, nullptr);
    node->SetName(nxString(name));
    return node;
  }
  // A drag as the canvas records it: the object set before the move and added after it.
  void Drag(nxBase* node, const nxVector& move) {
    auto undo = std::make_shared<LV2ObjectManipUndoObject>();
    undo->Set(node);
    // The move goes straight to the handler, so the entry set just before still holds the handle's
    // starting place. The node must have an apPreviewHandler, as the cast does not check it.
    static_cast<apPreviewHandler*>(node->PreviewHandler())->MoveHandlePositionT(move, nxWhoSystem);
    manager->AddUndo(undo);
  }
};

// Undo has to measure from where the node is now, not from the end of one drag. The handle is
// recorded at (2, 2, 3) and later found at (-6, 0, 9), so Perform moves it by (8, 2, -6) and the
// node lands on (1, 2, 3).
TEST_F(ManipUndoTest, ANodeMovedAgainReturnsToTheRecordedPositionRotationAndScale) {
  HandleNode* node = AddHandleNode("Box");
  node->SetParam("position", nxVector(1, 2, 3), nxWhoSystem, true);
  node->SetParam("rotation", nxVector(0, 30, 0), nxWhoSystem, true);
  LV2ObjectManipUndoObject undo;
  undo.Set(node);
  EXPECT_EQ(undo.GetDescription(), "Transform Box");
  EXPECT_EQ(undo.Position(), nxVector(2, 2, 3));  // the handle, in world space
  EXPECT_TRUE(undo.HasRotation());
  EXPECT_EQ(undo.Rotation(), nxVector(0, 30, 0));
  EXPECT_TRUE(undo.HasScale());
  EXPECT_EQ(undo.Scale(), nxVector(1, 1, 1));
  EXPECT_EQ(undo.InstanceId(), 0u);
  // Two moves in a row, so that undoing only the latest change would not pass.
  node->SetParam("position", nxVector(5, 5, 5), nxWhoSystem, true);
  node->SetParam("position", nxVector(-7, 0, 9), nxWhoSystem, true);
  node->SetParam("rotation", nxVector(10, 0, 0), nxWhoSystem, true);
  node->SetParam("scale", nxVector(2, 2, 2), nxWhoSystem, true);
  undo.Perform();
  EXPECT_EQ(node->position, nxVector(1, 2, 3));
  EXPECT_EQ(node->rotation, nxVector(0, 30, 0));
  EXPECT_EQ(node->scale, nxVector(1, 1, 1));
}

// Without axes only the position is restored, and the later rotation and scale survive the undo.
TEST_F(ManipUndoTest, AHandlerWithoutRotationAxesHasNoRotationRestored) {
  HandleNode* node = AddHandleNode("Flat");
  node->handler.rotationAxes = 0;
  node->handler.scaleAxes = 0;
  node->SetParam("rotation", nxVector(0, 30, 0), nxWhoSystem, true);
  LV2ObjectManipUndoObject undo;
  undo.Set(node);
  EXPECT_FALSE(undo.HasRotation());
  EXPECT_EQ(undo.Rotation(), nxVector(0, 0, 0));
  EXPECT_FALSE(undo.HasScale());
  EXPECT_EQ(undo.Scale(), nxVector(0, 0, 0));
  node->SetParam("position", nxVector(4, 0, 0), nxWhoSystem, true);
  node->SetParam("rotation", nxVector(0, 90, 0), nxWhoSystem, true);
  node->SetParam("scale", nxVector(3, 3, 3), nxWhoSystem, true);
  undo.Perform();
  // The handle was recorded at (1, 0, 0) and now stands at (5, 0, 0), so the node moves back by 4
  // along x.
  EXPECT_EQ(node->position, nxVector(0, 0, 0));
  EXPECT_EQ(node->rotation, nxVector(0, 90, 0));
  EXPECT_EQ(node->scale, nxVector(3, 3, 3));
}

// The second entry recorded the handle at (2, 0, 0), one unit from the node, so the first Undo
// leaves the node at (1, 0, 0). The next Undo uses the handle position (1, 0, 0) and brings the
// node to the origin.
TEST_F(ManipUndoTest, TwoDragsMakeTwoEntriesEachUndoingItsOwn) {
  HandleNode* node = AddHandleNode("Box");
  Drag(node, nxVector(1, 0, 0));
  Drag(node, nxVector(0, 2, 0));
  // Both entries name the same node, yet they stay separate, as the object reports that it is not
  // mergeable.
  ASSERT_EQ(manager->GetNumUndoObjects(), 2u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0), "Transform Box");
  EXPECT_EQ(manager->CopyUndoObjectDescription(1), "Transform Box");
  manager->Undo();
  EXPECT_EQ(node->position, nxVector(1, 0, 0));
  manager->Undo();
  EXPECT_EQ(node->position, nxVector(0, 0, 0));
}

TEST_F(ManipUndoTest, IdentitySizesAndNodesThatAreGone) {
  HandleNode* a = AddHandleNode("A");
  HandleNode* b = AddHandleNode("B");
  auto ua = std::make_shared<LV2ObjectManipUndoObject>();
  auto ua2 = std::make_shared<LV2ObjectManipUndoObject>();
  auto ub = std::make_shared<LV2ObjectManipUndoObject>();
  ua->Set(a);
  ua2->Set(a);
  ub->Set(b);
  // Two separately made objects match because they carry the same path, while node B's path
  // differs.
  EXPECT_TRUE(ua->IsThisYou(ua2));
  EXPECT_FALSE(ua->IsThisYou(ub));
  // The cast to the object's own type fails for a crop entry, so the answer is false before a path
  // is compared.
  EXPECT_FALSE(ua->IsThisYou(std::make_shared<LV2CropRegionManipUndoObject>()));
  // With a short path, 158 plus its length stays under the minimum of 216.
  EXPECT_EQ(ua->GetSize(), 216u);
  HandleNode* longer = AddHandleNode(std::string(99, 'h').c_str());
  // The path is one character longer than the 99-letter name, which gives a round 100 for the size
  // check.
  ASSERT_EQ(longer->NameAndPath().Length(), 100u);
  LV2ObjectManipUndoObject longPath;
  longPath.Set(longer);
  EXPECT_EQ(longPath.GetSize(), 258u);  // 158 + 100
  EXPECT_FALSE(ua->IsMergeable());

  LV2ObjectManipUndoObject copy;
  // Assignment has to carry the base part too, which the copied description shows.
  copy = *ua;
  EXPECT_EQ(copy.NodePath(), ua->NodePath());
  EXPECT_EQ(copy.GetDescription(), "Transform A");

  // A node without a preview handler records nothing.
  LV2ObjectManipUndoObject none;
  none.Set(AddNode());
  EXPECT_EQ(none.NodePath(), nxString());
  EXPECT_EQ(none.GetDescription(), "");
  none.Set(nullptr);
  // With no node to find, Perform returns before it touches a handler.
  none.Perform();

  // The rename makes the recorded path stale. Perform then finds no node, so the position set
  // afterwards must stay at (3, 0, 0).
  a->SetParam("name", nxString("Renamed"), nxWhoSystem);
  a->SetParam("position", nxVector(3, 0, 0), nxWhoSystem, true);
  ua->Perform();
  EXPECT_EQ(a->position, nxVector(3, 0, 0));
}

// Covers the instance branch: the values go through SetInstanceTransform by id rather than through
// the node's handles.
TEST_F(ManipUndoTest, AnInstanceTransformRestoresTheInstance) {
  poptest::MakeNode<poptest::VariationMaker>("pop_test_variation_maker", project, "Rocks");
  Populator4* pop = poptest::MakePopulation(project, "Trees");
  pop->SetParam("area_length_a", 30.0, nxWhoSystem, true);
  pop->SetParam("area_length_b", 30.0, nxWhoSystem, true);
  pop->SetParam("object_maker", nxString("Rocks"), nxWhoSystem);
  // Output printed while populating is captured and dropped, to keep it out of the test log.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(pop->PopulateNow());
  testing::internal::GetCapturedStdout();
  const Populator4Instance& record = *pop->InstanceAtSlot(0);
  const uint32_t id = record.id;
  // Reads the translation from the last column of a matrix stored in rows of four. It goes through
  // the reference, so each call sees the current matrix.
  auto position = [&] { return nxVector(record.matrix[3], record.matrix[7], record.matrix[11]); };
  pop->SetEditing(true);
  pop->SelectInstance(id);
  ASSERT_TRUE(pop->BeginInstanceModification(id));
  Populator4PreviewHandler& h = pop->PreviewHandlerRef();
  // Turned once before recording, so the undo has to return to an already modified instance and
  // not merely to its initial state.
  h.MoveHandleRotationT(nxVector(0, 20, 0), nxWhoSystem);
  // Taken after that first rotation, at the same moment the undo object records.
  const nxVector before = position();

  LV2ObjectManipUndoObject undo;
  undo.Set(pop);
  EXPECT_EQ(undo.InstanceId(), id);
  EXPECT_EQ(undo.GetDescription(), "Instance Transform Trees");
  h.MoveHandlePositionT(nxVector(5, 0, 0), nxWhoSystem);
  h.MoveHandleRotationT(nxVector(0, 40, 0), nxWhoSystem);
  h.MoveHandleScaleT(nxVector(1, 1, 1), nxWhoSystem);
  EXPECT_NE(position(), before);
  undo.Perform();
  // The position is compared within a tolerance because the restored matrix may differ by
  // rounding.
  EXPECT_LT((position() - before).Length(), 1e-4);
  using T = PopulatorParticle4ExtraData;
  const T& data = *pop->InstanceAtSlot(0)->modification;
  // The recorded vectors are converted to the type the modification data holds, so both sides are
  // rounded alike.
  EXPECT_EQ(data[T::kRotation], nxFVector(undo.Rotation()));
  EXPECT_EQ(data[T::kScale], nxFVector(undo.Scale()));

  // Left out, rotation and scale keep their current values.
  h.MoveHandleRotationT(nxVector(0, 15, 0), nxWhoSystem);
  // Copies, not references, since the call below could change the stored data.
  const nxFVector rotation = (*pop->InstanceAtSlot(0)->modification)[T::kRotation];
  const nxFVector scale = (*pop->InstanceAtSlot(0)->modification)[T::kScale];
  pop->SetInstanceTransform(id, before + nxVector(1, 0, 0), std::nullopt, std::nullopt);
  EXPECT_EQ((*pop->InstanceAtSlot(0)->modification)[T::kRotation], rotation);
  EXPECT_EQ((*pop->InstanceAtSlot(0)->modification)[T::kScale], scale);
  // Only the position was passed, and it lies one unit along x from the recorded one.
  EXPECT_NEAR(position().x, before.x + 1.0, 1e-4);

  // Not editing, the population's own handles are recorded.
  pop->SetEditing(false);
  LV2ObjectManipUndoObject area;
  area.Set(pop);
  EXPECT_EQ(area.InstanceId(), 0u);
  EXPECT_EQ(area.GetDescription(), "Transform Trees");
  // Outside editing mode the population's handler reports no scale axes, so no scale is recorded.
  EXPECT_FALSE(area.HasScale());
}

TEST_F(ManipUndoTest, ACropUndoSetsAllFourValues) {
  nxBase* render = project->CreateChild("render");
  ASSERT_NE(render, nullptr);
  const char* kNames[] = {"crop_top", "crop_left", "crop_bottom", "crop_right"};
  // Four different values, so that a mix-up between two sides would show.
  const double kBefore[] = {0.9, 0.1, 0.2, 0.8};
  for (int i = 0; i < 4; ++i) render->SetParam(kNames[i], kBefore[i], nxWhoSystem, true);
  auto undo = std::make_shared<LV2CropRegionManipUndoObject>();
  undo->Set(render, LV2CropRegionManipUndoObject::kMoved);
  EXPECT_EQ(undo->GetDescription(),
            "Move crop region in " + std::string(render->NameAndPath().Str()));
  // The recorded order is checked against the names, then each side is overwritten to give the
  // undo something to restore.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(undo->CropValues()[i], kBefore[i]);
    render->SetParam(kNames[i], 0.5, nxWhoSystem, true);
  }
  // A value already at its recorded one is set as well.
  render->SetParam("crop_left", 0.1, nxWhoSystem, true);
  manager->AddUndo(undo);
  manager->Undo();
  for (int i = 0; i < 4; ++i) {
    // Starts at a value that none of the sides uses, so an unwritten result cannot pass for a
    // restored one.
    double value = -1;
    ASSERT_TRUE(render->GetParam(kNames[i], value, nxWhoSystem));
    EXPECT_EQ(value, kBefore[i]) << kNames[i];
  }

  LV2CropRegionManipUndoObject resize;
  resize.Set(render, LV2CropRegionManipUndoObject::kResized);
  EXPECT_EQ(resize.GetDescription(),
            "Resize crop region in " + std::string(render->NameAndPath().Str()));
  EXPECT_FALSE(resize.IsThisYou(undo));  // the descriptions differ
  auto again = std::make_shared<LV2CropRegionManipUndoObject>();
  again->Set(render, LV2CropRegionManipUndoObject::kMoved);
  EXPECT_TRUE(undo->IsThisYou(again));
  LV2CropRegionManipUndoObject odd;
  // 5 is neither the moved nor the resized kind, so the description reports it as invalid.
  odd.Set(render, 5);
  EXPECT_EQ(odd.GetDescription(), "Crop region invalid");
}

TEST_F(ManipUndoTest, CropSizesIdentityAndAMissingRenderNode) {
  nxBase* render = project->CreateChild("render");
  ASSERT_NE(render, nullptr);
  LV2CropRegionManipUndoObject shortPath;
  shortPath.Set(render, 1);
  EXPECT_EQ(shortPath.GetSize(), 416u);
  // Name the node so that its path is 300 characters long.
  const size_t rest = render->NameAndPath().Length() - render->Name().Length();
  render->SetParam("name", nxString(std::string(300 - rest, 'r').c_str()), nxWhoSystem);
  ASSERT_EQ(render->NameAndPath().Length(), 300u);
  LV2CropRegionManipUndoObject longPath;
  longPath.Set(render, 1);
  EXPECT_EQ(longPath.GetSize(), 454u);

  auto none = std::make_shared<LV2CropRegionManipUndoObject>();
  none->Set(nullptr, 2);
  // A null node leaves the kind at 0 even though 2 was passed.
  EXPECT_EQ(none->GetKind(), 0);
  EXPECT_EQ(none->GetDescription(), "");
  none->Perform();
  EXPECT_FALSE(longPath.IsThisYou(none));
  EXPECT_FALSE(none->IsMergeable());

  // Gone: nothing set, nothing reported.
  render->SetParam("name", nxString("Other"), nxWhoSystem);
  // Differs from what longPath recorded, so a write by Perform would be noticed.
  render->SetParam("crop_top", 0.3, nxWhoSystem, true);
  longPath.Perform();
  double top = 0;
  render->GetParam("crop_top", top, nxWhoSystem);
  EXPECT_EQ(top, 0.3);
}

}  // namespace
