// Tests of the inert Linux control objects and of what a control does on top of them.
#include "orvane/linux/lin_control_imp.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orvane/controls/control.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"
#include "orvane/input/drag_object.h"
#include "orvane/lists/list.h"
#include "orvane/lists/list_cell.h"
#include "orvane/resources/bitmap.h"
#include "orvane/testing/message_log.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using Orvane::recording::MessageLog;

class PlainControl : public OVControl {
 public:
  explicit PlainControl(OVWindow& window) : OVControl(window, 0) { CreateImplementation(); }
};

TEST(OVLinControlImp, ControlsReportNothingAndAcceptEveryChange) {
  OVWindow window(nullptr, OVWindow::kFloatingWindowType);
  PlainControl control(window);
  ASSERT_NE(control.GetImplementation(), nullptr);
  control.SetBounds(10, 20, 200, 300);
  control.SetWidth(50);
  EXPECT_EQ(control.GetWidth(), 0);
  EXPECT_EQ(control.GetHeight(), 0);
  const OVRect bounds = control.GetBounds();
  EXPECT_EQ(bounds.top | bounds.left | bounds.bottom | bounds.right, 0);
  OVRect kept;
  OVRectSet(kept, 1, 2, 3, 4);
  control.GetBounds(kept);
  EXPECT_EQ(kept.right, 4);
  EXPECT_FALSE(control.AreYouEnabled());
  EXPECT_TRUE(control.AreYouLatentlyVisible());
  std::string text = "kept";
  control.SetText("new");
  control.GetText(text);
  EXPECT_EQ(text, "kept");
  OVPoint best(7, 7);
  EXPECT_FALSE(control.GetBestSize(best));
  EXPECT_EQ(best, OVPoint(0, 0));  // the current size stands in
  details::OVControlImp& imp = *control.GetImplementation();
  EXPECT_EQ(imp.GetDefaultTextColour().alpha, 255);
  imp.SetAcceptsTabs(true);
  EXPECT_TRUE(imp.GetAcceptsTabs());
  EXPECT_EQ(imp.GetNativeControl(), nullptr);
}

TEST(OVLinControlImp, HideAlwaysTellsAndShowNeverDoes) {
  OVWindow window(nullptr, OVWindow::kFloatingWindowType);
  PlainControl control(window);
  MessageLog log;
  log.ListenTo(&control);
  control.Show();
  control.Hide();
  control.SetValue(5, 1);
  EXPECT_EQ(log.ids, (std::vector<uint32_t>{kOVControlHiddenMessage, kOVValueChangedMessage}));
}

TEST(OVLinListCoreImp, RowMovesAreRefusedAndCellIconsAccepted) {
  details::OVLinListCoreImp core(nullptr);
  EXPECT_FALSE(core.SwapRows(1, 2));
  EXPECT_FALSE(core.MoveRow(1, 2));
  EXPECT_FALSE(core.DeleteRows(1, 1));
  EXPECT_TRUE(core.SetupListCellIcon(OVListCellID{1, 1}, OVBitmap()));
  EXPECT_FALSE(core.SetColumnHeaderText(1, "a"));
  EXPECT_EQ(core.GetSelectedRow(), 0u);
  EXPECT_TRUE(core.GetSelectedRows().empty());
  EXPECT_EQ(core.CalculateRowWidth(OVListCellID{1, 3}), -1);
  OVDragObject drag;
  EXPECT_FALSE(core.HandleStartDrag(1, drag));
  EXPECT_EQ(core.GetListDisplayUpdateState(), 1);
  EXPECT_EQ(core.SetListDisplayUpdateState(0), 1);  // the previous state
  EXPECT_EQ(core.GetListDisplayUpdateState(), 0);
}

TEST(OVLinListCoreImp, ReachesTheOwningListsColumnsAndCells) {
  OVWindow window(nullptr, OVWindow::kFloatingWindowType);
  OVRect bounds{0, 0, 100, 200};
  OVList list(bounds, window, 1, 1);
  const uint32_t column = list.AppendColumn(1, 50);
  const uint32_t first = list.AppendRow();
  const uint32_t second = list.AppendRow();
  ASSERT_TRUE(list.SetCellText(column, second, "two"));
  details::OVListCoreImp* core = list.GetCoreImplementation();
  ASSERT_NE(core, nullptr);
  ASSERT_NE(core->GetColumns(), nullptr);
  EXPECT_EQ(core->GetColumns()->size(), 1u);
  EXPECT_EQ(core->GetColumn(column), list.GetColumn(column));
  EXPECT_EQ(core->GetColumn(column + 99), nullptr);
  const std::vector<OVListCellID>* ids = core->GetColumnCellIDs(column);
  ASSERT_NE(ids, nullptr);
  ASSERT_EQ(ids->size(), 2u);
  EXPECT_EQ((*ids)[0].row, first);
  EXPECT_EQ((*ids)[1].row, second);
  EXPECT_EQ(core->GetColumnCellIDs(column + 99), nullptr);
  OVListCell* cell = nullptr;
  EXPECT_FALSE(core->GetCell(column + 99, OVListCellID{column, second}, &cell));
  EXPECT_EQ(cell, nullptr);
  ASSERT_TRUE(core->GetCell(column, OVListCellID{column, second}, &cell));
  OVListCell* direct = nullptr;
  ASSERT_TRUE(list.GetColumn(column)->FindCell(second, &direct));
  EXPECT_EQ(cell, direct);
  // A core without a list has no columns.
  details::OVLinListCoreImp alone(nullptr);
  EXPECT_EQ(alone.GetColumns(), nullptr);
  EXPECT_EQ(alone.GetColumnCellIDs(column), nullptr);
  EXPECT_FALSE(alone.GetCell(column, OVListCellID{column, first}, &cell));
}

TEST(OVLinPlatformFactory, EveryControlCreatorMakesAnInertObject) {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  ASSERT_NE(factory, nullptr);
  using Creator = details::OVControlImp* (details::OVPlatformFactory::*)(OVControl*);
  const Creator kCreators[] = {
      &details::OVPlatformFactory::CreateBaseControlImp,
      &details::OVPlatformFactory::CreateCheckBoxControlImp,
      &details::OVPlatformFactory::CreateDisclosureTriangleControlImp,
      &details::OVPlatformFactory::CreateEditTextControlImp,
      &details::OVPlatformFactory::CreateHierarchicListControlImp,
      &details::OVPlatformFactory::CreateListControlImp,
      &details::OVPlatformFactory::CreateMenuPanelButtonControlImp,
      &details::OVPlatformFactory::CreatePaneControlImp,
      &details::OVPlatformFactory::CreatePanelButtonControlImp,
      &details::OVPlatformFactory::CreatePictureControlImp,
      &details::OVPlatformFactory::CreatePlacardControlImp,
      &details::OVPlatformFactory::CreatePopupListControlImp,
      &details::OVPlatformFactory::CreatePrimaryGroupControlImp,
      &details::OVPlatformFactory::CreateProgressBarControlImp,
      &details::OVPlatformFactory::CreatePushButtonControlImp,
      &details::OVPlatformFactory::CreateRadioButtonControlImp,
      &details::OVPlatformFactory::CreateSeparatorLineControlImp,
      &details::OVPlatformFactory::CreateScrollBarControlImp,
      &details::OVPlatformFactory::CreateSliderControlImp,
      &details::OVPlatformFactory::CreateSplitterBarControlImp,
      &details::OVPlatformFactory::CreateStaticTextControlImp,
      &details::OVPlatformFactory::CreateStepperControlImp,
      &details::OVPlatformFactory::CreateTabsControlImp,
      &details::OVPlatformFactory::CreateTabStripControlImp,
      &details::OVPlatformFactory::CreateBitmapCanvasImp,
      &details::OVPlatformFactory::CreateOpenGLCanvasImp,
  };
  for (Creator creator : kCreators) {
    std::unique_ptr<details::OVControlImp> imp((factory->*creator)(nullptr));
    ASSERT_NE(imp, nullptr);
    EXPECT_NE(dynamic_cast<details::OVLinControlImp*>(imp.get()), nullptr);
    EXPECT_EQ(imp->GetWidth(), 0);
  }
  std::unique_ptr<details::OVListCoreImp> list(factory->CreateListCoreImp(nullptr));
  EXPECT_NE(dynamic_cast<details::OVLinListCoreImp*>(list.get()), nullptr);
  std::unique_ptr<details::OVProgressBarCoreImp> bar(factory->CreateProgressBarCoreImp(nullptr));
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->AreYouIndeterminate());
}

}  // namespace
}  // namespace Orvane
