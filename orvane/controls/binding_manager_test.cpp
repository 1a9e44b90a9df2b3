// Tests of layout bindings: the stored lists, the shortfall rule, centring, windows driving
// their controls, suspension and bindings that go with a destroyed control.
#include "orvane/controls/binding_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "orvane/controls/control.h"
#include "orvane/core/utilities.h"
#include "orvane/linux/lin_control_imp.h"
#include "orvane/linux/lin_platform_factory.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using details::OVBinder;

// A platform control that keeps its bounds, so that the arithmetic shows.
class BoxImp : public details::OVLinControlImp {
 public:
  // Passing the owner on is all it does; the bounds are in rect, which starts as whatever OVRect's
  // default is until Box fills it in.
  explicit BoxImp(OVControl* owner) : OVLinControlImp(owner) {}
  OVRect GetBounds() override { return rect; }
  void GetBounds(OVRect& out) override { out = rect; }
  void SetBounds(const OVRect& r) override { rect = r; }
  // The top left corner stays put, so a size change moves only the right and bottom edges, as
  // SetWidth and SetHeight also do.
  void Resize(int32_t w, int32_t h) override {
    rect.right = rect.left + w;
    rect.bottom = rect.top + h;
  }
  int32_t GetWidth() override { return rect.right - rect.left; }
  void SetWidth(int32_t w) override { rect.right = rect.left + w; }
  int32_t GetHeight() override { return rect.bottom - rect.top; }
  void SetHeight(int32_t h) override { rect.bottom = rect.top + h; }
  void Move(int32_t dx, int32_t dy) override {
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
  }
  OVRect rect;
};

class Box : public OVControl {
 public:
  // The edges come in the order top, left, bottom, right, so (10, 10, 50, 40) is 30 wide and 40
  // high.
  Box(OVWindow& window, int32_t top, int32_t left, int32_t bottom, int32_t right)
      : OVControl(window, 0) {
    SetKindName("box");
    auto* imp = new BoxImp(this);
    // Written straight into the field: the starting bounds send no bounds messages and drive no
    // bindings.
    OVRectSet(imp->rect, top, left, bottom, right);
    SetImplementation(imp);
  }
  OVRect Rect() { return GetBounds(); }
};

class OVBindingTest : public ::testing::Test {
 protected:
  // A fixture member outlives the boxes local to a test body. That matters because a control's
  // destructor calls back into its window.
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
};

TEST_F(OVBindingTest, EqualBindingsAreStoredOnceAndRefusedDrivingEdgesNever) {
  Box driver(window, 0, 0, 100, 100), bound(window, 0, 0, 10, 10);
  details::OVBindingManager& manager = driver.GetBindingManager();
  bound.Bind(kOVEdgeBottom, &driver, kOVEdgeBottom);
  bound.Bind(kOVEdgeBottom, &driver, kOVEdgeBottom);
  EXPECT_EQ(manager.CountBindings(kOVEdgeBottom), 1u);
  // These are None, Horizontal, Vertical and the first value above Width. Each is refused as a
  // driving edge although Horizontal and Vertical are valid following edges.
  for (uint32_t edge : {0u, 5u, 6u, 9u}) {
    manager.AddBinding(OVBinder(&bound, static_cast<OVBindingEdge>(edge), kOVEdgeTop));
    EXPECT_FALSE(manager.CountBindings(static_cast<OVBindingEdge>(edge))) << edge;
  }
  // The control and the driving edge are the same as before but the following edge differs, so
  // this counts as a second binding.
  manager.AddBinding(OVBinder(&bound, kOVEdgeBottom, kOVEdgeTop));
  EXPECT_EQ(manager.CountBindings(kOVEdgeBottom), 2u);
  // Both edges have to match, so the binding of the top edge stays and the control still counts as
  // bound.
  bound.Unbind(kOVEdgeBottom, &driver, kOVEdgeBottom);
  EXPECT_EQ(manager.CountBindings(kOVEdgeBottom), 1u);
  EXPECT_TRUE(manager.AreYouBinding(&bound));
  manager.RemoveBindingsForControl(&bound);
  EXPECT_FALSE(manager.AreYouBinding(&bound));
}

TEST_F(OVBindingTest, ShrinkPastZeroKeepsTheShortfallUntilTheDriverGrowsBack) {
  // One change of the driver's height, with the bound control's height and shortfall expected
  // after it.
  struct Step {
    int32_t delta;
    int32_t height;
    int32_t shortfall;
  };
  struct Case {
    const char* name;
    int32_t start;
    std::vector<Step> steps;
  };
  // A delta is added to the height plus the shortfall; a negative sum leaves height 0 and becomes
  // the new shortfall. In the first case 10 - 15 = -5 gives height 0 and shortfall -5, then -5 + 8
  // = 3 gives height 3 and shortfall 0. In the container example 30 - 50 = -20, then -20 + 15 =
  // -5, then -5 + 10 = 5.
  const Case kCases[] = {
      {"grows back past the shortfall", 10, {{-15, 0, -5}, {8, 3, 0}}},
      {"shrinks further", 10, {{-15, 0, -5}, {-2, 0, -7}}},
      {"container example", 30, {{-50, 0, -20}, {15, 0, -5}, {10, 5, 0}}},
      {"plain growth", 10, {{5, 15, 0}, {-15, 0, 0}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new pair for each case, so that no shortfall carries over from the one before.
    Box driver(window, 0, 0, 200, 100), bound(window, 0, 0, c.start, 10);
    bound.Bind(kOVEdgeBottom, &driver, kOVEdgeBottom);
    for (const Step& step : c.steps) {
      driver.SetHeight(driver.GetHeight() + step.delta);
      EXPECT_EQ(bound.GetHeight(), step.height) << step.delta;
      EXPECT_EQ(bound.GetHeightShortfall(), step.shortfall) << step.delta;
    }
    // Set from outside a binding, the shortfall goes.
    bound.SetHeight(4);
    // The case that shrinks further is the one with something to clear here: it arrives with -7,
    // the others with 0.
    EXPECT_EQ(bound.GetHeightShortfall(), 0);
  }
}

TEST_F(OVBindingTest, BindingsChainAndFollowEveryEdgeKind) {
  Box driver(window, 0, 0, 100, 100);
  Box tall(window, 10, 10, 50, 40), follower(window, 60, 0, 70, 30), wide(window, 0, 0, 5, 20),
      mover(window, 0, 0, 10, 10);
  tall.Bind(kOVEdgeBottom, &driver, kOVEdgeBottom);
  follower.Bind(kOVEdgeVertical, &tall, kOVEdgeBottom);  // moves with tall's bottom
  wide.Bind(kOVEdgeWidth, &driver, kOVEdgeRight);
  mover.Bind(kOVEdgeHorizontal, &driver, kOVEdgeRight);
  mover.Bind(kOVEdgeTop, &driver, kOVEdgeBottom);
  // The driver grows by 30 in width and 20 in height. The bottom of tall goes from 50 to 70, and
  // that change of 20 in turn moves follower from 60 to 80, while wide grows from 20 to 50.
  driver.Resize(130, 120);
  EXPECT_EQ(tall.GetHeight(), 60);
  EXPECT_EQ(follower.Rect().top, 80);
  EXPECT_EQ(follower.GetHeight(), 10);
  EXPECT_EQ(wide.GetWidth(), 50);
  EXPECT_EQ(mover.Rect().left, 30);
  EXPECT_EQ(mover.Rect().top, 20);  // a top edge moves alone
  EXPECT_EQ(mover.Rect().bottom, 10);

  // A move of the driver applies its bottom list too, but not its right list's resizes.
  driver.Move(0, 7);
  // With dx 0 only the top and bottom lists run, each with 7: 20 + 7 here, 60 + 7 for tall and,
  // through tall, 80 + 7 for follower.
  EXPECT_EQ(mover.Rect().top, 27);
  EXPECT_EQ(tall.GetHeight(), 67);
  EXPECT_EQ(follower.Rect().top, 87);
  EXPECT_EQ(wide.GetWidth(), 50);
}

TEST_F(OVBindingTest, CentreHorizontalPlacesTheLeftEdgeAtHalfTheSpareWidth) {
  // The left edge is (driver width - 100) / 2 in whole numbers: 200 / 2 = 100, 201 / 2 = 100 and
  // -50 / 2 = -25. A control wider than its driver therefore starts left of 0.
  const std::pair<int32_t, int32_t> kCases[] = {{300, 100}, {301, 100}, {50, -25}};
  for (const auto& [width, left] : kCases) {
    Box driver(window, 0, 0, 10, 10), centred(window, 0, 20, 10, 120);
    centred.Bind(kOVEdgeCentreHorizontal, &driver, kOVEdgeCentreHorizontal);
    driver.SetWidth(width);
    EXPECT_EQ(centred.Rect().left, left) << width;
    EXPECT_EQ(centred.GetWidth(), 100);
  }
}

TEST_F(OVBindingTest, PureMoveAppliesOnlyTheCentreList) {
  Box driver(window, 0, 0, 100, 200), bottom(window, 0, 0, 30, 30), centred(window, 0, 0, 10, 40);
  bottom.Bind(kOVEdgeBottom, &driver, kOVEdgeBottom);
  centred.Bind(kOVEdgeCentreHorizontal, &driver, kOVEdgeCentreHorizontal);
  OVRect moved;
  OVRectSet(moved, 50, 50, 150, 250);
  // The driver stays 100 high and 200 wide, so the bottom list has no change to apply. The centred
  // control lands at (200 - 40) / 2 = 80; the driver's own left edge of 50 is not added.
  driver.SetBounds(moved);
  EXPECT_EQ(bottom.GetHeight(), 30);
  EXPECT_EQ(centred.Rect().left, 80);
  driver.SetBounds(10, 0, 300, 200);  // left first: top 0, left 10, height grows by 200
  EXPECT_EQ(driver.Rect().left, 10);
  EXPECT_EQ(bottom.GetHeight(), 230);
}

TEST_F(OVBindingTest, WindowEdgesDriveTheirControlsUnlessSuspended) {
  Box topBound(window, 0, 0, 50, 50), bottomBound(window, 0, 0, 50, 50);
  topBound.BindToOwningWindow(kOVEdgeTop, kOVEdgeTop);
  bottomBound.BindToOwningWindow(kOVEdgeBottom, kOVEdgeBottom);
  // The top edge moving down by 10 moves the top-bound control with it and takes 10 off the
  // bottom-bound one: 50 - 10 = 40.
  window.Resizing(10, 0, 0, 0);
  EXPECT_EQ(topBound.Rect().top, 10);
  EXPECT_EQ(bottomBound.GetHeight(), 40);

  details::OVBindingManager& manager = window.GetBindingManager();
  manager.suspendAll = 1;
  window.Resizing(0, 0, 25, 0);
  manager.suspendAll = 0;
  EXPECT_EQ(bottomBound.GetHeight(), 40);  // nothing is replayed

  // Suspended twice and resumed once below, after which the next change of 5 gets through: 40 + 5
  // = 45.
  manager.SuspendBindingFor(&bottomBound);
  manager.SuspendBindingFor(&bottomBound);
  EXPECT_TRUE(manager.IsSuspended(&bottomBound));
  window.Resizing(0, 0, 5, 0);
  EXPECT_EQ(bottomBound.GetHeight(), 40);
  manager.ResumeBindingFor(&bottomBound);
  EXPECT_FALSE(manager.IsSuspended(&bottomBound));
  window.Resizing(0, 0, 5, 0);
  EXPECT_EQ(bottomBound.GetHeight(), 45);
  bottomBound.UnbindFromOwningWindow(kOVEdgeBottom, kOVEdgeBottom);
  EXPECT_FALSE(manager.AreYouBinding(&bottomBound));
}

// Counts the system beeps.
class BeepingPlatform : public details::OVLinPlatformFactory {
 public:
  void Beep() override { ++beeps; }
  int beeps = 0;
};

TEST_F(OVBindingTest, OnlyABottomBindingMovedByMoreThan4000Beeps) {
  Box bottom(window, 0, 0, 50, 50), right(window, 0, 0, 50, 50);
  bottom.BindToOwningWindow(kOVEdgeBottom, kOVEdgeBottom);
  right.BindToOwningWindow(kOVEdgeRight, kOVEdgeRight);
  BeepingPlatform platform;
  // Installed after the boxes are made, so that it only has to answer the beeps.
  details::OVInstallPlatformFactoryForTesting(&platform);
  window.Resizing(0, 0, 4000, 0);
  const int atLimit = platform.beeps;
  window.Resizing(0, 0, 4001, 0);
  const int aboveLimit = platform.beeps;
  window.Resizing(0, 0, 0, 4001);
  const int sideways = platform.beeps;
  // The platform is a local that dies before the boxes do, so the installed pointer is taken back
  // first. The counts were copied into plain integers beforehand.
  details::OVInstallPlatformFactoryForTesting(nullptr);
  EXPECT_EQ(atLimit, 0);
  EXPECT_EQ(aboveLimit, 1);
  // The count runs on from the line above, so staying at 1 means that the right binding added no
  // beep for the same 4001.
  EXPECT_EQ(sideways, 1);
  // The beep only warns: the binding is applied all the same.
  EXPECT_EQ(bottom.GetHeight(), 50 + 4000 + 4001);
}

TEST_F(OVBindingTest, DestroyedControlsLeaveNoBindingsBehind) {
  auto driver = std::make_unique<Box>(window, 0, 0, 100, 100);
  auto bound = std::make_unique<Box>(window, 0, 0, 10, 10);
  bound->Bind(kOVEdgeBottom, driver.get(), kOVEdgeBottom);
  bound->BindToOwningWindow(kOVEdgeRight, kOVEdgeRight);
  EXPECT_EQ(bound->GetBindingManager().GetBounders().size(), 2u);
  // The destructor's message reaches the driver, which has listened to the bound control since the
  // binding was added, and the driver drops its bindings for it.
  bound.reset();
  EXPECT_EQ(driver->GetBindingManager().CountBindings(kOVEdgeBottom), 0u);
  EXPECT_EQ(window.GetBindingManager().CountBindings(kOVEdgeRight), 0u);

  bound = std::make_unique<Box>(window, 0, 0, 10, 10);
  bound->Bind(kOVEdgeBottom, driver.get(), kOVEdgeBottom);
  driver.reset();  // the bound control forgets the driver
  EXPECT_TRUE(bound->GetBindingManager().GetBounders().empty());
  // Destroying the bound control after its driver is the order in which a leftover bounder would
  // point at a freed control.
  bound.reset();
}

TEST_F(OVBindingTest, DumpPrintsTheBottomBindingsWithEdgeLabels) {
  Box driver(window, 0, 0, 10, 10), bound(window, 0, 0, 10, 10);
  bound.Bind(kOVEdgeWidth, &driver, kOVEdgeBottom);
  bound.Bind(kOVEdgeTop, &driver, kOVEdgeRight);  // not a bottom binding: not printed
  ::testing::internal::CaptureStdout();
  driver.DumpBindings();
  const std::string out = ::testing::internal::GetCapturedStdout();
  // The dump identifies controls by address, so the expected text is put together from the live
  // objects.
  const std::string address = OVToString(static_cast<const void*>(&bound));
  // The driving edge is printed as the edge bound from and the following edge as the edge bound
  // to, the reverse of the argument order of Bind.
  EXPECT_EQ(out, "Dumping bindings for " + OVToString(static_cast<const void*>(&driver)) +
                     ": box\nBottom bindings\nNum = 1\n>> Binding " + address +
                     ": box\nBound from edge = Bottom\nBound to edge = Width\n");
  EXPECT_STREQ(OVBindingEdgeLabel(7), "Centre horizontal");
  EXPECT_STREQ(OVBindingEdgeLabel(42), "No edge");
}

}  // namespace
}  // namespace Orvane
