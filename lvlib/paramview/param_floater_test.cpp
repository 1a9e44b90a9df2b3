// Tests of the parameter floaters and the floater list: where floaters open, how they follow
// the user's moves, and that a floater and its view go together.
#include "lvlib/paramview/param_floater.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lvlib/app/main_window_test_world.h"
#include "lvlib/app/param_view_manager.h"
#include "lvlib/paramview/param_editor_test_world.h"
#include "lvlib/paramview/param_view.h"

namespace {

// Windows keep one frame rectangle as both content and structure, and move it.
class FramePlatform : public lvapptest::WindowPlatform {
 public:
  // Stands in for the native window. Content and structure are the same rectangle, with no title
  // bar or border between them, so the tests can compare a floater's frame with its view's size
  // exactly.
  class FrameImp : public Orvane::details::OVLinWindowImp {
   public:
    FrameImp(FramePlatform* p, Orvane::OVWindow* owner) : p_(p), owner_(owner) {}
    bool CreateNativeWindow(int32_t, uint32_t, const Orvane::OVRect& bounds, const std::string&,
                            Orvane::OVWindow*) override {
      frame = bounds;
      return true;
    }
    void GetContentBounds(Orvane::OVRect& rect) override { rect = frame; }
    void SetContentBounds(const Orvane::OVRect& rect) override { frame = rect; }
    void GetStructureBounds(Orvane::OVRect& rect) override { rect = frame; }
    void MoveTo(int16_t x, int16_t y, bool) override {
      // The rectangle is top, left, bottom, right, so y comes first. Width and height are kept.
      frame = {y, x, y + (frame.bottom - frame.top), x + (frame.right - frame.left)};
    }
    // Only records the request and destroys nothing, so a test can still look at the window
    // afterwards and has to delete it itself.
    void RequestClose() override { p_->closeRequests.push_back(owner_); }
    Orvane::OVRect frame{0, 0, 0, 0};

   private:
    FramePlatform* p_;
    Orvane::OVWindow* owner_;
  };
  Orvane::details::OVWindowImp* CreateWindowImp(Orvane::OVWindow* owner) override {
    return new FrameImp(this, owner);
  }
  std::vector<Orvane::OVWindow*> closeRequests;
};

// The view must be in a window, as the owner is used without a check.
Orvane::OVRect FrameOf(apParamView* view) {
  Orvane::OVRect frame{0, 0, 0, 0};
  view->GetOwningWindow()->GetStructureBounds(frame);
  return frame;
}

class ParamFloaterTest : public lvapptest::MainWindowWorldOn<FramePlatform> {
 protected:
  ParamFloaterTest() {
    // The width of 1200 fixes the left edge expected of the first floater: (1200 - 486) / 2 = 357.
    window->SetContentBounds(Orvane::OVRect{0, 0, 800, 1200}, true);
    // Each node goes under the project, and its address is then the key by which the window and
    // the manager find its view.
    for (auto& node : nodes) node.Init(project, 1);
  }
  // This body runs before the nodes and the base's main window are destroyed, so the views still
  // have both while their floaters go.
  ~ParamFloaterTest() override {
    // Floaters still open close with their views.
    for (auto& node : nodes)
      if (apParamView* view = window->GetNodeParamView(&node)) delete view->GetOwningWindow();
  }
  apParamView* Open(int i) { return apOpenFloatingParamView(window.get(), &nodes[i], nullptr); }
  apParamFloaterList& List() { return *window->GetParamFloaterList(); }
  nxBase nodes[3];  // small panels: floaters well inside the area
};

TEST_F(ParamFloaterTest, TheFirstIsCentredAtTop100AndTheSecondOpensBelowIt) {
  apParamView* first = Open(0);
  ASSERT_NE(first, nullptr);
  const Orvane::OVRect a = FrameOf(first);
  EXPECT_EQ(a.left, (1200 - 486) / 2);
  EXPECT_EQ(a.top, 100);
  // The floater is created 300 wide, so 470 shows that it was fitted to its view.
  EXPECT_EQ(a.right - a.left, 470);
  EXPECT_EQ(a.bottom - a.top, first->GetHeight());
  EXPECT_EQ(first->GetOwningWindow()->GetWindowType(), 4);
  EXPECT_EQ(first->GetOwningWindow()->GetWindowFlags(), 24u);
  EXPECT_EQ(window->GetNodeParamView(&nodes[0]), first);
  EXPECT_EQ(LV2ParamViewManager::Instance()->GetParamView(&nodes[0]), first);
  apParamView* second = Open(1);
  // The second top comes from the first frame's bottom, while the left edge is the stored one.
  EXPECT_EQ(FrameOf(second).top, a.bottom);
  EXPECT_EQ(FrameOf(second).left, a.left);
  EXPECT_EQ(List().GetCount(), 2);
}

TEST_F(ParamFloaterTest, AFloaterIsKeptAboveTheBottomOfTheWorkingArea) {
  platform.displayId = 3;
  platform.displaysHaveBounds = true;
  // The area is only 200 high. The first floater still opens at 100, because an empty list applies
  // no limit. The second would start at the first one's bottom and is pulled up to 199 less its
  // own height.
  platform.displayWorkingBounds = Orvane::OVRect{0, 0, 200, 1600};
  apParamView* first = Open(0);
  apParamView* second = Open(1);
  const Orvane::OVRect b = FrameOf(second);
  EXPECT_EQ(b.top, 200 - (b.bottom - b.top) - 1);
  EXPECT_LT(b.top, FrameOf(first).bottom);
}

TEST_F(ParamFloaterTest, WithoutADisplayOrItsBoundsTheWorkingAreaIs1000High) {
  struct Case {
    uint32_t display;
    bool bounds;
  };
  // Either a missing display or missing bounds is enough for the fallback. The 200 high area is
  // set in each case, and using it would give 200 - 400 - 1 = -201 instead of 599.
  const Case kCases[] = {{0, true}, {0, false}, {3, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.display) + (c.bounds ? " with bounds" : " without bounds"));
    platform.displayId = c.display;
    platform.displaysHaveBounds = c.bounds;
    platform.displayWorkingBounds = Orvane::OVRect{0, 0, 200, 1600};
    apParamView* first = Open(0);
    // Puts the bottom below 900, so the limit of 599 decides the result and not the floater's own
    // place.
    first->GetOwningWindow()->MoveTo(100, 900, false);
    ASSERT_EQ(FrameOf(first).top, 900);
    EXPECT_EQ(List().GetNewFloaterTop(400), 1000 - 400 - 1);
    // Empties the list and frees the node for the next case, which opens the same one again.
    delete first->GetOwningWindow();
  }
}

TEST_F(ParamFloaterTest, ClosingTheFloaterDestroysTheViewAndDestroyingTheViewClosesIt) {
  apParamView* first = Open(0);
  // Closing from the window's side: the view goes with it, and the main window, the list and the
  // manager all forget it.
  first->GetOwningWindow()->HandleClose();
  EXPECT_EQ(window->GetNodeParamView(&nodes[0]), nullptr);
  EXPECT_EQ(List().GetCount(), 0);
  EXPECT_EQ(LV2ParamViewManager::Instance()->GetParamView(&nodes[0]), nullptr);

  apParamView* second = Open(1);
  Orvane::OVWindow* floater = second->GetOwningWindow();
  delete second;
  // Destroying from the view's side: the floater has let go of its pointer and asked to close
  // exactly once. The platform only noted that, so the floater is still there to check and delete.
  EXPECT_EQ(platform.closeRequests, std::vector<Orvane::OVWindow*>{floater});
  EXPECT_EQ(dynamic_cast<apParamFloater*>(floater)->GetParamView(), nullptr);
  delete floater;
}

TEST_F(ParamFloaterTest, AMovedFloaterProposesThePlaceOfTheNext) {
  apParamView* first = Open(0);
  Orvane::OVRect moved{40, 70, 440, 540};
  // Announces a move to top 40, left 70. The left edge is taken over for the next floater, but the
  // top is not, because the first floater is still listed and its bottom decides.
  first->GetOwningWindow()->AboutToMove(moved);
  apParamView* second = Open(1);
  EXPECT_EQ(FrameOf(second).left, 70);
  EXPECT_EQ(FrameOf(second).top, FrameOf(first).bottom);
  Orvane::OVRect again{55, 80, 455, 550};
  second->GetOwningWindow()->AboutToMove(again);
  // Both floaters are deleted so that the list is empty. The third then opens at exactly the last
  // announced place, top 55 and left 80.
  delete first->GetOwningWindow();
  delete second->GetOwningWindow();
  EXPECT_EQ(List().GetCount(), 0);
  apParamView* third = Open(2);
  EXPECT_EQ(FrameOf(third).left, 80);
  EXPECT_EQ(FrameOf(third).top, 55);
}

TEST(ParamFloaterList, ListsAnyNumberOfViewsOnceEach) {
  Orvane::recording::RecordingPlatform platform;
  apParamFloaterList list(nullptr);
  std::vector<std::unique_ptr<apParamView>> views;
  for (int i = 0; i < 1025; ++i) {
    // These views have no window, since this test is only about the list's entries.
    views.push_back(std::make_unique<apParamView>(nullptr, nullptr, true));
    list.Add(views.back().get());
  }
  // A repeat of a listed view must leave the count at 1025.
  list.Add(views[7].get());
  EXPECT_EQ(list.GetCount(), 1025);
  EXPECT_TRUE(list.Remove(views[0].get()));
  // The last of the 1025 entries, index 1024, has moved into the freed first place.
  EXPECT_EQ(list.GetView(0), views[1024].get());
  EXPECT_FALSE(list.Remove(views[0].get()));
  EXPECT_EQ(list.GetCount(), 1024);
  // Without a main window the left edge centres over nothing and the top starts at 100.
  EXPECT_EQ(list.GetNewFloaterLeft(), -243);
  // A fresh list is empty, so the height of 400 has no effect on the 100.
  EXPECT_EQ(apParamFloaterList(nullptr).GetNewFloaterTop(400), 100);
}

}  // namespace
