// Tests of the control base: defaults, sizes, containment and the children list, bounds
// messages, event routing, drags, the dump and deferred deletion.
#include "orvane/controls/control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "orvane/controls/pane.h"
#include "orvane/core/application.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/input/drag_drop_event.h"
#include "orvane/input/drag_manager.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/tool_bar.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using recording::RecordingPlatform;

// A control with a recording platform control at the given bounds.
class Box : public OVControl {
 public:
  Box(OVWindow& window, int32_t top, int32_t left, int32_t bottom, int32_t right)
      : OVControl(window, 0) {
    CreateImplementation();
    OVRect r;
    OVRectSet(r, top, left, bottom, right);
    SetupNativeControl(MakeParams(r, std::string()));
  }
  explicit Box(OVWindow& window) : Box(window, 0, 0, 0, 0) {}
  ~Box() override {
    if (destroyed) ++*destroyed;
  }
  OVPoint StoredMinimum() const { return GetStoredMinimumSize(); }
  RecordingPlatform::ControlImp& Imp() {
    return *static_cast<RecordingPlatform::ControlImp*>(GetImplementation());
  }
  int* destroyed = nullptr;
};

// Records ids; may mark key events or drags as handled.
class MessageLog : public OVMessenger {
 public:
  void ReceiveAMessage(OVMessenger* sender, OVMessage& message) override {
    ids.push_back(message.GetMessageID());
    senders.push_back(sender);
    if (handleKeys &&
        (message.GetMessageID() == kOVKeyEventMessage || message.GetMessageID() == kOVKeyUpMessage))
      static_cast<OVKeyEvent*>(message.GetData())->handled = 1;
    if (acceptDrags && message.GetMessageID() == kOVDragEnteredMessage)
      static_cast<OVDragDropEvent*>(message.GetData())->accept = true;
    if (allowDrags && message.GetMessageID() == kOVDragShouldStartMessage)
      *static_cast<uint8_t*>(message.GetData()) = 1;
  }
  std::vector<uint32_t> ids;
  std::vector<OVMessenger*> senders;
  bool handleKeys = false;
  bool acceptDrags = false;
  bool allowDrags = false;
};

class OVControlTest : public ::testing::Test {
 protected:
  RecordingPlatform platform;
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
};

TEST_F(OVControlTest, NewControlDefaults) {
  OVControl bare;
  OVPoint size;
  bare.GetMinimumSize(size);
  EXPECT_EQ(size.x, 0);
  EXPECT_EQ(size.y, 0);
  bare.GetMaximumSize(size);
  EXPECT_EQ(size.x, 32000);
  EXPECT_EQ(size.y, 32000);
  EXPECT_EQ(bare.GetSignature().code, 0u);
  EXPECT_EQ(bare.GetSignature().number, 0u);
  EXPECT_EQ(bare.GetKindName(), "base");
  EXPECT_EQ(bare.GetOwningWindow(), nullptr);
  EXPECT_EQ(bare.GetContainer(), nullptr);
  EXPECT_FALSE(bare.HasAutoCursor());
  EXPECT_EQ(bare.GetAutoCursor(), nullptr);

  // A control made in a window joins its top-level list and leaves it when destroyed.
  auto* box = new Box(window);
  EXPECT_TRUE(window.IsThisYours(box));
  delete box;
  EXPECT_TRUE(window.GetControls().GetControls().empty());
}

TEST_F(OVControlTest, MinimumSettersKeepTheStoredOtherAxisWhileChildrenRaiseTheAnswer) {
  auto* parent = new Box(window);
  auto* child = new Box(window);
  child->SetContainer(parent);
  parent->SetMinimumWidth(10);
  child->SetMinimumSize(OVPoint(60, 5));
  parent->SetMinimumHeight(40);
  EXPECT_EQ(parent->StoredMinimum().x, 10);
  EXPECT_EQ(parent->StoredMinimum().y, 40);
  OVPoint size;
  parent->GetMinimumSize(size);
  EXPECT_EQ(size.x, 60);
  EXPECT_EQ(size.y, 40);
  EXPECT_EQ(parent->GetMinimumWidth(), 60);

  // Maxima are not raised or lowered by children; fixing sets all three.
  child->SetMaximumSize(OVPoint(5, 5));
  EXPECT_EQ(parent->GetMaximumWidth(), 32000);
  parent->MakeHeightFixed(25);
  EXPECT_EQ(parent->StoredMinimum().y, 25);
  EXPECT_EQ(parent->GetMaximumHeight(), 25);
  EXPECT_EQ(parent->GetHeight(), 25);
}

TEST_F(OVControlTest, BoundsOperationsSendTheirMessagesInOrder) {
  Box box(window, 0, 0, 10, 10);
  MessageLog log;
  log.ListenTo(&box);

  box.SetBounds(10, 20, 200, 300);  // left first
  const OVRect r = box.GetBounds();
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.bottom, 200);
  EXPECT_EQ(r.right, 300);
  EXPECT_EQ(log.ids, (std::vector<uint32_t>{kOVBoundsChangingMessage, kOVBoundsChangedMessage}));

  log.ids.clear();
  box.SetBoundsWidthHeight(5, 6, 30, 40);
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kOVBoundsChangedMessage});
  EXPECT_EQ(box.GetBounds().right, 35);
  EXPECT_EQ(box.GetBounds().bottom, 46);

  log.ids.clear();
  box.Move(1, 1);
  box.MoveTo(0, 0);
  EXPECT_TRUE(log.ids.empty());
}

TEST_F(OVControlTest, MoveCarriesBoundControlsAndMoveToDoesNot) {
  Box holder(window, 0, 0, 50, 50);
  Box follower(window, 100, 100, 110, 110);
  follower.Bind(kOVEdgeHorizontal, &holder, kOVEdgeLeft);
  follower.Bind(kOVEdgeVertical, &holder, kOVEdgeTop);
  holder.Move(5, 7);
  EXPECT_EQ(follower.GetBounds().left, 105);
  EXPECT_EQ(follower.GetBounds().top, 107);
  holder.MoveTo(0, 0);
  EXPECT_EQ(follower.GetBounds().left, 105);
  EXPECT_EQ(follower.GetBounds().top, 107);
}

TEST_F(OVControlTest, ContainmentMovesTheControlBetweenListsAndIgnoresBadContainers) {
  OVWindow other(nullptr, OVWindow::kFloatingWindowType);
  auto* container = new Box(window);
  auto* control = new Box(window);
  control->SetContainer(static_cast<OVControl*>(nullptr));
  control->SetContainer(control);
  EXPECT_EQ(control->GetContainer(), nullptr);

  control->SetContainer(container);
  EXPECT_EQ(control->GetContainer(), container);
  EXPECT_EQ(control->Imp().containerControl, container);
  EXPECT_TRUE(container->DoYouContainThisControl(control));
  // It left the window's top-level list but the window still finds it through the container.
  EXPECT_EQ(window.GetControls().GetControls().size(), 1u);
  EXPECT_TRUE(window.IsThisYours(control));

  control->SetContainer(&other);  // a foreign window changes nothing
  EXPECT_EQ(control->GetContainer(), container);
  control->SetContainer(&window);
  EXPECT_EQ(control->GetContainer(), nullptr);
  EXPECT_EQ(control->Imp().containerWindow, &window);
  // Back at the window it is in neither list; it is deleted by hand.
  EXPECT_FALSE(container->DoYouContainThisControl(control));
  EXPECT_FALSE(window.IsThisYours(control));
  delete control;

  // A control is never its own child.
  container->AddChild(container);
  EXPECT_TRUE(container->GetChildren().GetControls().empty());
}

TEST_F(OVControlTest, AToolBarTakesControlsIntoItsPane) {
  OVToolBar empty;
  OVRect untouched{1, 2, 3, 4};
  empty.GetBounds(untouched);
  EXPECT_EQ(untouched.right, 4);
  EXPECT_EQ(empty.GetWidth(), 0);
  auto* control = new Box(window);
  control->SetContainer(&empty);  // no pane: nothing
  EXPECT_EQ(control->GetContainer(), nullptr);
  control->SetContainer(static_cast<OVToolBar*>(nullptr));

  OVToolBar bar(OVRect{0, 0, 20, 300}, window);
  ASSERT_NE(bar.GetPane(), nullptr);
  EXPECT_EQ(bar.GetWidth(), 300);
  control->SetContainer(&bar);
  EXPECT_EQ(control->GetContainer(), bar.GetPane());
  bar.AddToBar(nullptr);
}

TEST_F(OVControlTest, DestroyingAContainerDeletesItsChildrenOnce) {
  int destroyed = 0;
  auto* container = new Box(window);
  for (int i = 0; i < 3; ++i) {
    auto* child = new Box(window);
    child->destroyed = &destroyed;
    child->SetContainer(container);
    auto* grandchild = new Box(window);
    grandchild->destroyed = &destroyed;
    grandchild->SetContainer(child);
  }
  delete container;
  EXPECT_EQ(destroyed, 6);
  EXPECT_TRUE(window.GetControls().GetControls().empty());

  // The window deletes what is still in its list.
  destroyed = 0;
  {
    OVWindow owner(nullptr, OVWindow::kFloatingWindowType);
    (new Box(owner))->destroyed = &destroyed;
  }
  EXPECT_EQ(destroyed, 1);
}

TEST_F(OVControlTest, FindControlIsDepthFirstWithEachParentBeforeItsChildren) {
  const OVSignature shared = OVCreateSignature(OVFourCharCode("pane"), 1);
  const OVSignature deep = OVCreateSignature(OVFourCharCode("deep"), 3);
  auto* first = new Box(window);
  auto* firstChild = new Box(window);
  auto* grandchild = new Box(window);
  auto* second = new Box(window);
  firstChild->SetContainer(first);
  grandchild->SetContainer(firstChild);
  firstChild->SetSignature(shared);
  second->SetSignature(shared);
  grandchild->SetSignature(deep);

  EXPECT_EQ(window.GetControlByID(deep), grandchild);
  EXPECT_EQ(window.GetControlByID(shared), firstChild);  // inside the first, before the second
  EXPECT_EQ(first->FindDescendant(deep), grandchild);
  EXPECT_EQ(second->FindDescendant(deep), nullptr);
  EXPECT_EQ(window.GetControlByID(OVCreateSignature(1, 1)), nullptr);
  EXPECT_TRUE(first->DoYouContainThisControl(grandchild));
  EXPECT_FALSE(second->DoYouContainThisControl(grandchild));
}

TEST_F(OVControlTest, ANullControlIsRefusedWithItsLine) {
  details::OVControlManager list;
  testing::internal::CaptureStdout();
  list.AddControl(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bad control\n");
  EXPECT_TRUE(list.GetControls().empty());
}

TEST_F(OVControlTest, VisibilityMessagesFollowTheLatentState) {
  Box box(window);
  MessageLog log;
  log.ListenTo(&box);
  box.Hide();
  box.Hide();  // already hidden: no second message
  box.Show();
  box.Show();
  EXPECT_EQ(log.ids, (std::vector<uint32_t>{kOVControlHiddenMessage, kOVControlShownMessage}));
}

TEST_F(OVControlTest, KeyEventsWalkOutwardUntilOneIsHandled) {
  auto* outer = new Box(window);
  auto* inner = new Box(window);
  inner->SetContainer(outer);
  MessageLog innerLog, outerLog;
  innerLog.ListenTo(inner);
  outerLog.ListenTo(outer);

  OVKeyEvent up;
  up.kind = OVKeyEvent::kKeyUp;
  EXPECT_FALSE(inner->ProcessKeyEvent(up));  // nobody handles; the window answers false
  EXPECT_EQ(innerLog.ids, std::vector<uint32_t>{kOVKeyUpMessage});
  EXPECT_EQ(outerLog.ids, std::vector<uint32_t>{kOVKeyUpMessage});

  outerLog.handleKeys = true;
  OVKeyEvent down;
  down.kind = 1;
  EXPECT_TRUE(inner->ProcessKeyEvent(down));
  EXPECT_EQ(innerLog.ids.back(), kOVKeyEventMessage);
  EXPECT_TRUE(inner->ProcessKeyEventForNavigation(down));

  // Commands climb containers only.
  EXPECT_FALSE(inner->ProcessCommand(OVCommand()));
  EXPECT_FALSE(inner->ProcessEnableMenuItems());
}

TEST_F(OVControlTest, DragsHighlightOnlyWhenAcceptedAndAskListenersToStart) {
  Box box(window);
  MessageLog log;
  log.ListenTo(&box);
  OVDragDropEvent event;
  box.DragEntered(event);
  EXPECT_FALSE(box.IsDragHighlighted());
  log.acceptDrags = true;
  box.DragEntered(event);
  EXPECT_TRUE(box.IsDragHighlighted());
  box.DragWithin(event);
  box.DragDropped(event);
  EXPECT_FALSE(box.IsDragHighlighted());
  EXPECT_EQ(log.ids, (std::vector<uint32_t>{kOVDragEnteredMessage, kOVDragEnteredMessage,
                                            kOVDragWithinMessage, kOVDragDroppedMessage}));

  OVDragStartInfo info{};
  EXPECT_FALSE(box.DragShouldStart(info));
  log.allowDrags = true;
  EXPECT_TRUE(box.DragShouldStart(info));
}

TEST_F(OVControlTest, AutoCursorTracksTheMouseAndShowsOnlyWhenSet) {
  Box box(window);
  MessageLog log;
  log.ListenTo(&box);
  box.MouseEntered();  // no auto cursor: only the message
  EXPECT_TRUE(platform.log.empty());
  box.SetAutoCursor(OVCursor(OVCursorType(5)));
  EXPECT_TRUE(box.Imp().tracksEnterExit);
  ASSERT_NE(box.GetAutoCursor(), nullptr);
  EXPECT_EQ(box.GetAutoCursor()->GetCursorType().GetType(), 5u);
  box.MouseEntered();
  box.MouseExited();
  EXPECT_EQ(platform.log, (std::vector<std::string>{"Cursor 5", "Cursor 1"}));
  box.Hide();
  log.ids.clear();
  box.MouseEntered();  // hidden: nothing at all
  EXPECT_TRUE(log.ids.empty());
}

TEST_F(OVControlTest, FocusAndTooltipGoToThePlatformWithTheirMessages) {
  Box box(window);
  MessageLog log;
  log.ListenTo(&box);
  box.SetKeyboardFocus();
  EXPECT_TRUE(box.AreYouFocussed());
  box.LostFocus();
  box.GainedFocus();
  EXPECT_EQ(log.ids, (std::vector<uint32_t>{kOVFocusGainedMessage, kOVFocusLostMessage,
                                            kOVFocusGainedMessage}));
  box.SetTooltip("tip");
  box.SetTooltip("");  // not passed on
  EXPECT_EQ(box.Imp().tooltip, "tip");
}

TEST_F(OVControlTest, TheDumpLineOfAFreshLinuxControlAtIndentOne) {
  OVWindow plain(nullptr, OVWindow::kFloatingWindowType);
  details::OVInstallPlatformFactoryForTesting(nullptr);  // the inert Linux controls
  OVControl control(plain, 0);
  control.CreateImplementation();
  details::OVInstallPlatformFactoryForTesting(&platform);
  testing::internal::CaptureStdout();
  control.Dump(nullptr, 1, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  Control base ; Bounds (tlbr): 0, 0, 0, 0 w = 0, h = 0 ; Text = \"\" ; Sig = 0, 0\n");
}

TEST_F(OVControlTest, ARecursiveDumpIndentsChildrenAndNamesBindings) {
  auto* parent = new Box(window, 1, 2, 11, 22);
  auto* child = new Box(window, 3, 4, 5, 6);
  child->SetContainer(parent);
  child->SetSignature(OVCreateSignature(0x41424344, 7));
  child->Imp().text = "hi";
  testing::internal::CaptureStdout();
  parent->Dump(nullptr, 0, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Control base ; Bounds (tlbr): 1, 2, 11, 22 w = 20, h = 10 ; Text = \"\" ; Sig = 0, 0\n"
            "    Control base ; Bounds (tlbr): 3, 4, 5, 6 w = 2, h = 2 ; Text = \"hi\" ; Sig = "
            "1094861636, 7\n");

  // Only a holder of the control's records names itself, and then asks its children.
  testing::internal::CaptureStdout();
  parent->DumpIfBinding(child, nullptr, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  child->Bind(kOVEdgeBottom, parent, kOVEdgeBottom);
  testing::internal::CaptureStdout();
  parent->DumpIfBinding(child, nullptr, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  Binding : Control base ; Bounds (tlbr): 1, 2, 11, 22 w = 20, h = 10 ; Text = \"\" ; "
            "Sig = 0, 0\n");
}

TEST_F(OVControlTest, DestroyPostsTheAddressAndDeletesNothingItself) {
  Box box(window);
  OVThreadCommunicator& communicator = OVApplication::Instance()->GetThreadCommunicator();
  communicator.CreateImplementation();
  box.Destroy();  // Linux: nothing posted
  EXPECT_TRUE(platform.posts.empty());

  platform.postsRecorded = true;
  communicator.CreateImplementation();
  box.Destroy();
  ASSERT_EQ(platform.posts.size(), 1u);
  EXPECT_EQ(platform.posts[0].id, kOVDeleteControlLaterMessage);
  ASSERT_EQ(platform.posts[0].bytes.size(), 8u);
  const OVControl* posted = nullptr;
  std::memcpy(&posted, platform.posts[0].bytes.data(), sizeof(posted));
  EXPECT_EQ(posted, &box);
  platform.postsRecorded = false;
  communicator.CreateImplementation();
}

TEST_F(OVControlTest, BestSizeIsThePlatformsAnswerElseTheCurrentSize) {
  Box box(window, 0, 0, 20, 30);
  OVPoint size;
  EXPECT_FALSE(box.GetBestSize(size));
  EXPECT_EQ(size.x, 30);
  EXPECT_EQ(size.y, 20);
  box.Imp().hasBestSize = true;
  box.Imp().bestSize = OVPoint(7, 8);
  EXPECT_TRUE(box.GetBestSize(size));
  EXPECT_EQ(size.x, 7);
}

}  // namespace
}  // namespace Orvane
