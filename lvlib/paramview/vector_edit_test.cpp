// Tests of the vector editor and its coordinate button.
#include "lvlib/paramview/vector_edit.h"

#include <gtest/gtest.h>

#include <cstring>

#include "lvlib/app/value_clipboard.h"
#include "lvlib/paramview/anim_button.h"
#include "lvlib/paramview/param_editor_test_world.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/stepper.h"
#include "orvane/input/clipboard.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

using lvparamtest::EditorPlatform;

const unsigned char kNo = 0;

class VectorEditTest : public lvparamtest::EditorWorld {
 protected:
  void Choose(apCoordCopyPasteButton* button, uint32_t number) {
    button->RunCommand(Orvane::OVCommand(kApCommandCode, number));
  }
  bool PasteEnabled(apCoordCopyPasteButton* button) {
    button->PrepareMenu();
    return EditorPlatform::Enabled(button->GetMenu(), kApCommandCode, kApPasteCoordinates);
  }
};

TEST_F(VectorEditTest, CopyingATwoVectorPutsItsCoordinatesAndPastingTakesThemBack) {
  apVectorEdit flat(pane, &window, &node, node.Index("flat"), &kNo);
  apVectorEdit position(pane, &window, &node, node.Index("position"), &kNo);
  EXPECT_EQ(flat.GetCount(), 2);
  EXPECT_EQ(flat.GetField(2), nullptr);
  EXPECT_FALSE(PasteEnabled(position.GetCoordButton()));

  Choose(flat.GetCoordButton(), kApCopyCoordinates);
  ASSERT_EQ(platform.clipboard.GetDataSize(kLV2CoordinatesClipType), 24u);
  double block[3] = {};
  ASSERT_TRUE(platform.clipboard.CopyData(kLV2CoordinatesClipType, block));
  EXPECT_EQ(std::vector<double>(block, block + 3), (std::vector<double>{3.0, 0.0, 4.0}));
  EXPECT_EQ(apCoordinatesText(nxVector(3, 0, 4)), "xyz: 3, 0, 4");
  EXPECT_TRUE(PasteEnabled(position.GetCoordButton()));

  Choose(position.GetCoordButton(), kApPasteCoordinates);
  EXPECT_EQ(node.position.x, 3);
  EXPECT_EQ(node.position.y, 0);
  EXPECT_EQ(node.position.z, 4);
  EXPECT_EQ(EditorPlatform::Text(position.GetField(2)), "4");

  node.flat = nx2Vector(0, 0);
  Choose(flat.GetCoordButton(), kApPasteCoordinates);
  EXPECT_EQ(node.flat.x, 3);
  EXPECT_EQ(node.flat.y, 4);
  EXPECT_EQ(EditorPlatform::Text(flat.GetField(1)), "4");
}

TEST_F(VectorEditTest, StepsAreOneOrAQuarterForRotationAndReadTheParameter) {
  apVectorEdit position(pane, &window, &node, node.Index("position"), &kNo);
  apVectorEdit rotation(pane, &window, &node, node.Index("rotation"), &kNo);
  EXPECT_DOUBLE_EQ(position.GetStep(), 1.0);
  EXPECT_DOUBLE_EQ(rotation.GetStep(), 0.25);
  rotation.GetStepper(0)->HandleEndlessIncrement();
  EXPECT_DOUBLE_EQ(node.rotation.x, 0.25);
  // Uncommitted text in the fields does not travel with a step.
  Orvane::details::OVControlImp* imp = position.GetField(0)->GetImplementation();
  imp->SetText("99");
  position.GetStepper(1)->HandleEndlessDecrement();
  EXPECT_EQ(node.position.x, 1);
  EXPECT_EQ(node.position.y, 1);
  EXPECT_EQ(node.position.z, 3);
  EXPECT_EQ(EditorPlatform::Text(position.GetField(0)), "1");
}

TEST_F(VectorEditTest, ACommitWritesEveryComponentAndUnreadableTextIsZero) {
  apVectorEdit position(pane, &window, &node, node.Index("position"), &kNo);
  lvparamtest::ChangeCounter counter;
  node.AttachParamReport(&counter);
  position.GetField(1)->SetText(std::string("2.5e1x"), 1);
  position.GetField(2)->SetText(std::string("none"), 1);
  EXPECT_EQ(node.position.x, 1);
  EXPECT_EQ(node.position.y, 25);
  EXPECT_EQ(node.position.z, 0);
  EXPECT_EQ(counter.changers, (std::vector<nxBase*>{nxWhoUser, nxWhoUser}));
  node.DetachParamReport();
}

TEST_F(VectorEditTest, TheRowShareColumnsAndTheButtonSitsAtTheRight) {
  apVectorEdit position(pane, &window, &node, node.Index("position"), &kNo);
  position.Place(0, 0, 300, 26);
  // (300 - 16 - 24) / 3 = 86 per column, the stepper in its last 15.
  EXPECT_EQ(EditorPlatform::Box(position.GetField(1)), (std::vector<int>{94, 3, 71, 20}));
  EXPECT_EQ(EditorPlatform::Box(position.GetStepper(1)), (std::vector<int>{165, 2, 15, 22}));
  EXPECT_EQ(EditorPlatform::Box(position.GetCoordButton()), (std::vector<int>{284, 3, 16, 20}));
}

}  // namespace
