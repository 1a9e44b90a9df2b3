// Tests of the vector editor and its coordinate button.
#include "lvlib/paramview/vector_edit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "lvlib/app/value_clipboard.h"
#include "lvlib/paramview/anim_button.h"
#include "lvlib/paramview/param_editor_test_world.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/stepper.h"
#include "orvane/core/application.h"
#include "orvane/input/clipboard.h"
#include "orvane/linux/lin_res_manager_imp.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/testing/recording_menu_imp.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

using lvparamtest::EditorPlatform;

// Each editor below receives the address of this byte, so it has to be a named object that
// outlives them; a literal 0 in its place would be a null pointer.
const unsigned char kNo = 0;

// Drives the coordinate button without opening a menu on screen. The pane, window, node and
// platform that the tests use are inherited from EditorWorld.
class VectorEditTest : public lvparamtest::EditorWorld {
 protected:
  // Hands the button the command that its menu entry would send, so the test runs the same path as
  // a user's choice.
  void Choose(apCoordCopyPasteButton* button, uint32_t number) {
    button->RunCommand(Orvane::OVCommand(kApCommandCode, number));
  }
  // PrepareMenu has to run before the query, because the entry's state is worked out from the
  // clipboard at that moment and would otherwise be that of an earlier call.
  bool PasteEnabled(apCoordCopyPasteButton* button) {
    button->PrepareMenu();
    return EditorPlatform::Enabled(button->GetMenu(), kApCommandCode, kApPasteCoordinates);
  }
};

// The fixture's flat vector holds 3 and 4. Its second component travels as z, so the clipboard
// block is 3, 0, 4 and two-vectors and three-vectors can exchange coordinates.
TEST_F(VectorEditTest, CopyingATwoVectorPutsItsCoordinatesAndPastingTakesThemBack) {
  apVectorEdit flat(pane, &window, &node, node.Index("flat"), &kNo);
  apVectorEdit position(pane, &window, &node, node.Index("position"), &kNo);
  EXPECT_EQ(flat.GetCount(), 2);
  // A two-vector has fields 0 and 1 only; the index after them gives null.
  EXPECT_EQ(flat.GetField(2), nullptr);
  EXPECT_FALSE(PasteEnabled(position.GetCoordButton()));

  Choose(flat.GetCoordButton(), kApCopyCoordinates);
  // 24 bytes are three doubles, exactly what block can hold. The size is asserted before CopyData
  // writes into it, since a larger entry would run past the array.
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

  // Zeroed first, so the values checked below can only come from the paste. The 4 in y is the
  // block's third double, not its middle 0.
  node.flat = nx2Vector(0, 0);
  Choose(flat.GetCoordButton(), kApPasteCoordinates);
  EXPECT_EQ(node.flat.x, 3);
  EXPECT_EQ(node.flat.y, 4);
  EXPECT_EQ(EditorPlatform::Text(flat.GetField(1)), "4");
}

TEST_F(VectorEditTest, TheCoordinateButtonsMenuTooltipAndIcon) {
  // The one icon the button asks for, in a resource folder of this test's own.
  auto* lookup = dynamic_cast<Orvane::details::OVLinResManagerImp*>(
      Orvane::OVResourceManager::Instance()->GetImplementation());
  ASSERT_NE(lookup, nullptr);
  // The resource manager is shared by the whole process, so the old base path is kept and put back
  // for the tests that follow.
  const std::string saved = lookup->GetBasePath();
  // The process id keeps test runs at the same time out of each other's folder.
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("lvcoordicon" + std::to_string(::getpid()));
  Orvane::OVApplication* application = Orvane::OVApplication::Instance();
  const std::filesystem::path folder =
      base / ((application ? application->GetApplicationName() : std::string()) + ".ovr") / "Linux";
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // editor looks for it. Its one byte is no real image; the test relies on the file being found.
  std::ofstream(folder / "coord_copypaste.tif") << "x";
  lookup->SetBasePath(base.string() + "/");
  // The editor is built while the base path points at the test's folder. Path and folder can go
  // right afterwards because the icon is looked up during construction.
  apVectorEdit position(pane, &window, &node, node.Index("position"), &kNo);
  lookup->SetBasePath(saved);
  std::filesystem::remove_all(base);

  apCoordCopyPasteButton* button = position.GetCoordButton();
  EXPECT_GT(EditorPlatform::Imp(button)->imagesShown, 0);
  EXPECT_EQ(EditorPlatform::Imp(button)->tooltip, "Copy/paste coordinates");
  Orvane::OVMenu* menu = button->GetMenu();
  ASSERT_NE(menu, nullptr);
  auto* imp = dynamic_cast<Orvane::recording::MenuImp*>(menu->GetImplementation());
  EXPECT_EQ(imp->texts, (std::vector<std::string>{"Copy coordinates", "Paste coordinates"}));
  // Menu positions count from 1. The command numbers are written out, so renumbering the constants
  // fails here.
  EXPECT_EQ(menu->FindIndexFromCommand(Orvane::OVCommand(kApCommandCode, 86)), 1u);
  EXPECT_EQ(menu->FindIndexFromCommand(Orvane::OVCommand(kApCommandCode, 87)), 2u);
}

// Six significant digits, not six decimals: 1.23456789 becomes 1.23457, and 1e7 needs more than
// six digits before the point and so turns to exponent form.
TEST_F(VectorEditTest, ComponentsShowSixDigitsAndACopyPutsTheirText) {
  node.position = nxVector(1.23456789, -0.5, 1e7);
  apVectorEdit position(pane, &window, &node, node.Index("position"), &kNo);
  EXPECT_EQ(EditorPlatform::Text(position.GetField(0)), "1.23457");
  EXPECT_EQ(EditorPlatform::Text(position.GetField(1)), "-0.5");
  EXPECT_EQ(EditorPlatform::Text(position.GetField(2)), "1e+07");
  // A plain assignment tells the editor nothing, so its fields still show the old numbers. The
  // copied text proves that a copy reads the parameter and not the fields.
  node.position = nxVector(3, 0.25, -4);
  Choose(position.GetCoordButton(), kApCopyCoordinates);
  EXPECT_TRUE(platform.clipboardHoldsText);
  EXPECT_EQ(platform.clipboardText, "xyz: 3, 0.25, -4");
}

TEST_F(VectorEditTest, StepsAreOneOrAQuarterForRotationAndReadTheParameter) {
  apVectorEdit position(pane, &window, &node, node.Index("position"), &kNo);
  apVectorEdit rotation(pane, &window, &node, node.Index("rotation"), &kNo);
  EXPECT_DOUBLE_EQ(position.GetStep(), 1.0);
  EXPECT_DOUBLE_EQ(rotation.GetStep(), 0.25);
  // One increment adds one step, so x goes from 0 to 0.25.
  rotation.GetStepper(0)->HandleEndlessIncrement();
  EXPECT_DOUBLE_EQ(node.rotation.x, 0.25);
  // Uncommitted text in the fields does not travel with a step.
  Orvane::details::OVControlImp* imp = position.GetField(0)->GetImplementation();
  imp->SetText("99");
  // The fixture's position is 1, 2, 3. Stepping y down gives 1, 1, 3, and the typed 99 is replaced
  // by the parameter's own x.
  position.GetStepper(1)->HandleEndlessDecrement();
  EXPECT_EQ(node.position.x, 1);
  EXPECT_EQ(node.position.y, 1);
  EXPECT_EQ(node.position.z, 3);
  EXPECT_EQ(EditorPlatform::Text(position.GetField(0)), "1");
}

TEST_F(VectorEditTest, ACommitWritesEveryComponentAndUnreadableTextIsZero) {
  apVectorEdit position(pane, &window, &node, node.Index("position"), &kNo);
  lvparamtest::ChangeCounter counter;
  // Attached after the editor is built, so only the two commits below are counted.
  node.AttachParamReport(&counter);
  // The number at the start of the text is read and the rest dropped: "2.5e1x" gives 25. "none"
  // starts with no number and gives 0.
  position.GetField(1)->SetText(std::string("2.5e1x"), 1);
  position.GetField(2)->SetText(std::string("none"), 1);
  EXPECT_EQ(node.position.x, 1);
  EXPECT_EQ(node.position.y, 25);
  EXPECT_EQ(node.position.z, 0);
  // A commit writes all three components but reports one change, so two commits make two entries.
  EXPECT_EQ(counter.changers, (std::vector<nxBase*>{nxWhoUser, nxWhoUser}));
  // The node outlives the local counter, so it must let go of it before the test ends.
  node.DetachParamReport();
}

// Boxes are left, top, width and height. Columns start 94 apart, 86 plus a gap of 8, so the second
// field starts at 94 and is 86 - 15 = 71 wide.
TEST_F(VectorEditTest, TheRowShareColumnsAndTheButtonSitsAtTheRight) {
  apVectorEdit position(pane, &window, &node, node.Index("position"), &kNo);
  position.Place(0, 0, 300, 26);
  // (300 - 16 - 24) / 3 = 86 per column, the stepper in its last 15.
  EXPECT_EQ(EditorPlatform::Box(position.GetField(1)), (std::vector<int>{94, 3, 71, 20}));
  // The stepper begins where the field ends, 94 + 71 = 165. In the row of 26 it is 22 high with 2
  // to spare above and below.
  EXPECT_EQ(EditorPlatform::Box(position.GetStepper(1)), (std::vector<int>{165, 2, 15, 22}));
  // The button keeps its 16 at the right edge: 300 - 16 = 284.
  EXPECT_EQ(EditorPlatform::Box(position.GetCoordButton()), (std::vector<int>{284, 3, 16, 20}));
}

}  // namespace
