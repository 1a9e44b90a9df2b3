// Tests that the Linux platform objects answer as the inert tables fix them.
#include "orvane/linux/lin_platform_factory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "orvane/core/commander.h"
#include "orvane/core/thread_communicator.h"
#include "orvane/graphics/display_manager.h"
#include "orvane/input/clipboard.h"
#include "orvane/input/drag_manager.h"
#include "orvane/input/key_mapper.h"
#include "orvane/linux/lin_application_imp.h"
#include "orvane/linux/lin_clipboard_imp.h"
#include "orvane/linux/lin_cursor_imp.h"
#include "orvane/linux/lin_drag_imp.h"
#include "orvane/linux/lin_event_manager_imp.h"
#include "orvane/linux/lin_folder_scanner_imp.h"
#include "orvane/linux/lin_graphics_imp.h"
#include "orvane/linux/lin_menu_imp.h"
#include "orvane/linux/lin_system_info.h"
#include "orvane/linux/lin_thread_communicator_imp.h"
#include "orvane/linux/lin_window_imp.h"
#include "orvane/resources/metrics.h"
#include "orvane/resources/text_measurement_engine.h"

namespace Orvane {
namespace {

using namespace details;

// A rectangle the inert objects must hand back exactly as given.
constexpr OVRect kSentinel = {11, 22, 33, 44};

// A stand-in for an argument of a class this layer does not build; the inert objects never read
// it, so it only has to be a valid address.
template <class T>
T& Unread() {
  alignas(16) static unsigned char storage[256] = {};
  return *reinterpret_cast<T*>(storage);
}

void ExpectSentinel(const OVRect& r) {
  EXPECT_EQ(r.top, kSentinel.top);
  EXPECT_EQ(r.left, kSentinel.left);
  EXPECT_EQ(r.bottom, kSentinel.bottom);
  EXPECT_EQ(r.right, kSentinel.right);
}

TEST(OVPlatformFactory, InstanceIsTheOneLinuxFactory) {
  OVPlatformFactory* factory = OVPlatformFactory::Instance();
  ASSERT_NE(factory, nullptr);
  EXPECT_NE(dynamic_cast<OVLinPlatformFactory*>(factory), nullptr);
  EXPECT_EQ(OVPlatformFactory::Instance(), factory);
}

TEST(OVLinWindowImp, MakesNoNativeWindowAndLeavesAnswersUntouched) {
  OVLinPlatformFactory factory;
  std::unique_ptr<OVWindowImp> window(factory.CreateWindowImp(nullptr));
  std::unique_ptr<OVWindowImp> dialog(factory.CreateDialogImp(nullptr));
  ASSERT_NE(window, nullptr);
  EXPECT_NE(dynamic_cast<OVLinWindowImp*>(dialog.get()), nullptr);
  // Before it is made, the window has no bounds to give.
  OVRect bounds = kSentinel;
  window->GetContentBounds(bounds);
  ExpectSentinel(bounds);
  window->GetStructureBounds(bounds);
  ExpectSentinel(bounds);
  EXPECT_FALSE(window->CreateNativeWindow(1, 0, OVRect{10, 0, 555, 900}, "title", nullptr));
  EXPECT_FALSE(window->AreYouActive());
  EXPECT_FALSE(window->AreYouVisible());
  EXPECT_FALSE(window->SetRedrawState(true));
  EXPECT_FALSE(window->GetContentsModifiedState());
  EXPECT_EQ(window->GetFocussedControl(), nullptr);
  EXPECT_EQ(window->GetNativeWindow(), nullptr);
  EXPECT_EQ(window->CopyTitle(), "");
  EXPECT_EQ(window->PrivateGetMenuBar(), nullptr);
  window->SetTitle("ignored");
  window->Show();
  window->RequestClose();
  EXPECT_EQ(window->CopyTitle(), "");
}

// As a real window, the inert one answers the bounds it was made with, moved to or resized to;
// with no frame drawn, its structure is its content.
TEST(OVLinWindowImp, KeepsTheBoundsItIsMadeMovedAndResizedWith) {
  struct Step {
    const char* what;
    std::function<void(OVWindowImp&)> apply;
    OVRect expected;  // top, left, bottom, right
  };
  const Step steps[] = {
      {"made",
       [](OVWindowImp& w) {
         w.CreateNativeWindow(2, 15, {10, 0, 555, 900}, "", nullptr);
       },
       {10, 0, 555, 900}},
      {"moved by", [](OVWindowImp& w) { w.Move(5, -3); }, {7, 5, 552, 905}},
      {"moved to", [](OVWindowImp& w) { w.MoveTo(20, 30, true); }, {30, 20, 575, 920}},
      {"content",
       [](OVWindowImp& w) {
         w.SetContentBounds({40, 50, 240, 350});
       },
       {40, 50, 240, 350}},
      {"structure",
       [](OVWindowImp& w) {
         w.SetStructureBounds({1, 2, 101, 202});
       },
       {1, 2, 101, 202}},
  };
  OVLinPlatformFactory factory;
  std::unique_ptr<OVWindowImp> window(factory.CreateWindowImp(nullptr));
  ASSERT_NE(window, nullptr);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.apply(*window);
    for (bool content : {true, false}) {
      OVRect r;
      if (content)
        window->GetContentBounds(r);
      else
        window->GetStructureBounds(r);
      EXPECT_EQ(r.top, step.expected.top);
      EXPECT_EQ(r.left, step.expected.left);
      EXPECT_EQ(r.bottom, step.expected.bottom);
      EXPECT_EQ(r.right, step.expected.right);
    }
  }
  // Once destroyed, and for a window made with invalid bounds, nothing is answered.
  window->DestroyNativeWindow();
  OVRect r = kSentinel;
  window->GetContentBounds(r);
  ExpectSentinel(r);
  std::unique_ptr<OVWindowImp> unsized(factory.CreateWindowImp(nullptr));
  unsized->CreateNativeWindow(1, 0, OVRect{-1, -1, -1, -1}, "", nullptr);
  unsized->Move(3, 4);
  unsized->GetStructureBounds(r);
  ExpectSentinel(r);
}

TEST(OVLinMenuImp, RefusesEveryItemSoMenusStayEmpty) {
  OVLinPlatformFactory factory;
  std::unique_ptr<OVMenuImp> menus[] = {
      std::unique_ptr<OVMenuImp>(factory.CreateMenuImp(nullptr)),
      std::unique_ptr<OVMenuImp>(factory.CreateContextualMenuImp(nullptr))};
  for (const auto& menu : menus) {
    ASSERT_NE(menu, nullptr);
    const OVMenuItem& item = Unread<OVMenuItem>();
    const std::vector<OVMenuItem>& items = Unread<std::vector<OVMenuItem>>();
    EXPECT_FALSE(menu->AppendAMenuItem(item));
    EXPECT_FALSE(menu->InsertAMenuItem(item, 0));
    EXPECT_FALSE(menu->DeleteAMenuItem(1));
    EXPECT_FALSE(menu->AppendMenuItems(items));
    EXPECT_FALSE(menu->InsertMenuItems(items, 0));
    EXPECT_FALSE(menu->AddSubMenu(item, 0));
    std::string key = "kept";
    EXPECT_FALSE(menu->GetPlatformKeyForShortcut(key));
    EXPECT_EQ(key, "kept");
    EXPECT_FALSE(menu->Show(nullptr, OVPoint(1, 1)));
    EXPECT_EQ(menu->GetNativeMenu(), nullptr);
    EXPECT_EQ(menu->GetAbstraction(), nullptr);
  }
  std::unique_ptr<OVMenuBarImp> bar(factory.CreateMenuBarImp(nullptr));
  EXPECT_FALSE(bar->AppendAMenu(nullptr));
  EXPECT_FALSE(bar->InsertAMenu(nullptr, 0));
  EXPECT_FALSE(bar->RemoveAMenu(nullptr));
  EXPECT_FALSE(bar->AddHelpMenu());
  EXPECT_EQ(bar->GetHelpMenu(), nullptr);
  EXPECT_FALSE(bar->AddAboutMenuItem("About"));
  EXPECT_FALSE(bar->AddPreferencesMenuItem(nullptr));
  EXPECT_EQ(bar->GetNativeMenuBar(), nullptr);
  std::unique_ptr<OVMenuManagerImp> manager(factory.CreateMenuManagerImp(nullptr));
  EXPECT_EQ(manager->GetMenuBar(nullptr), nullptr);
  EXPECT_FALSE(manager->SetMenuBar(nullptr, nullptr));
}

TEST(OVLinMessageBoxImp, EveryBoxAnswersItsCancelButtonEvenBesideADiscardButton) {
  struct Case {
    const char* name;
    const char* b1;
    const char* b2;
    const char* b3;
    int32_t defaultButton, cancelButton, answer;
  };
  const Case kCases[] = {
      {"save cancel discard", "Save", "Cancel", "Discard", 1, 2, 1},
      {"save default don't save", "Save", "OVDEFAULTTEXT", "Don't Save", 1, 2, 1},
      {"review default discard", "Review Changes...", "OVDEFAULTTEXT", "Discard Changes", 1, 2, 1},
      {"cancel third", "Save", "Discard", "Cancel", 1, 3, 2},
      {"ok cancel", "OK", "Cancel", "", 1, 2, 1},
      {"yes no", "Yes", "No", "", 1, 2, 1},
      {"notice", "OK", "", "", 1, 0, 0},
      {"nothing named", "", "", "", 0, 0, 0},
  };
  OVLinPlatformFactory factory;
  std::unique_ptr<OVMessageBoxImp> box(factory.CreateMessageBoxImp(nullptr));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        box->Show(1, "Lumivale", "Question?", c.b1, c.b2, c.b3, c.defaultButton, c.cancelButton),
        c.answer);
  }
}

TEST(OVLinGraphicsImps, AnswerNothingIsThere) {
  OVLinPlatformFactory factory;
  std::unique_ptr<OVBitmapImp> bitmap(factory.CreateBitmapImp(nullptr));
  OVColour colour{1, 2, 3, 4};
  bitmap->GetPixel(0, 0, colour);
  EXPECT_EQ(colour.red, 1);
  EXPECT_EQ(colour.alpha, 4);
  EXPECT_FALSE(bitmap->GetImageResource("icon"));
  EXPECT_FALSE(bitmap->GetImageResourceForOpenGL("icon"));
  EXPECT_FALSE(bitmap->GetSystemBitmap(3));
  EXPECT_TRUE(bitmap->MakeReadOnly());
  EXPECT_TRUE(bitmap->MakeReadWrite());
  EXPECT_EQ(bitmap->GetNativeBitmap(), nullptr);
  EXPECT_EQ(bitmap->GetNativeBitmapData(), nullptr);

  std::unique_ptr<OVOpenGLContextImp> context(factory.CreateOpenGLContextImp(nullptr));
  EXPECT_FALSE(context->SetupNativeContext({}));
  EXPECT_FALSE(context->CreateNativeContext({}));
  EXPECT_FALSE(context->Attach(static_cast<OVWindow*>(nullptr)));
  EXPECT_FALSE(context->Attach(static_cast<OVControl*>(nullptr)));
  EXPECT_FALSE(context->MakeCurrentContext());
  EXPECT_EQ(context->GetNativeContext(), nullptr);

  std::unique_ptr<OVBitmapOpenGLTextureImp> texture(factory.CreateBitmapOpenGLTextureImp(nullptr));
  uint32_t name = 17;
  texture->SetupTexture(nullptr, nullptr, name, true);
  EXPECT_EQ(name, 17u);

  std::unique_ptr<OVDisplayManagerImp> displays(factory.CreateDisplayManagerImp(nullptr));
  OVRect bounds = kSentinel;
  EXPECT_FALSE(displays->IsThisTheMainDisplay(1));
  EXPECT_EQ(displays->GetNumAvailableDisplays(), 0u);
  EXPECT_EQ(displays->GetDisplayForPoint(OVPoint()), 0u);
  EXPECT_EQ(displays->GetDisplayForRect(bounds), 0u);
  EXPECT_FALSE(displays->GetDisplayBounds(1, bounds));
  EXPECT_FALSE(displays->GetDisplayWorkingBounds(1, bounds));
  ExpectSentinel(bounds);

  std::unique_ptr<OVTextMeasurementEngineImp> measure(
      factory.CreateTextMeasurementEngineImp(nullptr));
  OVPoint size(5, 6);
  EXPECT_FALSE(measure->MeasureText(nullptr, "text", 100, 0, size));
  EXPECT_TRUE(size == OVPoint(5, 6));

  std::unique_ptr<OVMouseTrackerImp> tracker(factory.CreateMouseTrackerImp(nullptr));
  tracker->StartTracking(nullptr);
  EXPECT_FALSE(tracker->AreYouTracking());
}

TEST(OVLinPlatformObjects, DragsNeverStartAndCursorsNeverChange) {
  OVLinPlatformFactory factory;
  std::unique_ptr<OVDragManagerImp> drags(factory.CreateDragManagerImp(nullptr));
  const OVDragStartInfo& info = Unread<OVDragStartInfo>();
  OVDragObject& object = Unread<OVDragObject>();
  EXPECT_EQ(drags->StartDrag(info, object), -100000);
  EXPECT_EQ(OVDragManager::Instance()->StartDrag(info, object), -100000);

  std::unique_ptr<OVDragObjectImp> drag(factory.CreateDragObjectImp(nullptr));
  uint32_t actions = 9;
  drag->GetDragActionsPerformed(actions);
  EXPECT_EQ(actions, 9u);
  EXPECT_TRUE(drag->AddStandardText("text"));
  EXPECT_FALSE(drag->SetupCoreData());

  std::unique_ptr<OVCursorManagerImp> cursors(factory.CreateCursorManagerImp(nullptr));
  EXPECT_FALSE(cursors->SetSystemCursor(5));
  std::unique_ptr<OVCursorImp> cursor(factory.CreateCursorImp(nullptr));
  EXPECT_EQ(cursor->GetNativeCursor(), nullptr);

  std::unique_ptr<OVFolderScannerImp> scanner(factory.CreateFolderScannerImp(nullptr));
  bool called = false;
  EXPECT_FALSE(scanner->ScanFolder(0, Unread<OVFile>(), [&](OVFile&) { return called = true; }));
  EXPECT_FALSE(called);
}

TEST(OVLinPlatformObjects, ThreadCommunicationHandsOutNoProxy) {
  OVLinPlatformFactory factory;
  std::unique_ptr<OVThreadCommunicatorImp> imp(factory.CreateThreadCommunicatorImp(nullptr));
  imp->Initialise();
  EXPECT_EQ(imp->CreateThreadProxy(), nullptr);
  OVThreadCommunicator communicator;
  communicator.Initialise();
  EXPECT_EQ(communicator.CreateThreadProxy(), nullptr);
  OVThreadCommunicatorProxy proxy;  // posting drops the message
  const int payload = 5;
  proxy.PostAMessage(63, &payload, sizeof(payload));
}

TEST(OVLinPlatformObjects, EventLoopReturnsAtOnceWithNoKeysAndMouseAtOrigin) {
  OVLinPlatformFactory factory;
  std::unique_ptr<OVEventManagerImp> events(factory.CreateEventManagerImp());
  events->Run();
  events->ProcessEvents();
  events->RunModalLoopForDialog(nullptr);
  EXPECT_EQ(events->GetCurrentModifierKeys(), 0u);
  EXPECT_TRUE(events->GetGlobalMousePosition() == OVPoint(0, 0));
  std::unique_ptr<OVApplicationImp> app(factory.CreateWorkspaceApplicationImp(nullptr));
  app->InitImplementation();
  app->CreateWorkspace();
}

TEST(OVLinPlatformObjects, KeyMapsAndMetricsStayEmpty) {
  details::OVKeyMapper* keys = details::OVKeyMapper::Instance();
  EXPECT_EQ(keys->Map(65u).GetValue(), 65);
  EXPECT_EQ(keys->Map(OVKeyCode(66)), 66u);
  EXPECT_EQ(keys->GetStringForKey(OVKeyCode(65)), "");
  OVMetrics metrics;  // a fresh table, so the shared singleton keeps its own
  EXPECT_EQ(metrics.GetMetric(-9981, 25), 25);
  EXPECT_EQ(metrics.GetMetric(1000, -3), -3);
  EXPECT_TRUE(metrics.AddMetric(metric::OVMetricKey(1000), 7));
  EXPECT_TRUE(metrics.AddMetric(metric::OVMetricKey(1000), 8));
  EXPECT_EQ(metrics.GetMetric(1000, -3), 8);
  EXPECT_EQ(OVMetrics::Instance()->GetMetric(-9950, 12), 12);
}

TEST(OVLinSystemInfo, OneInstanceReportingVersion2000) {
  OVLinPlatformFactory factory;
  OVSingletonInstanceFuncBase<OVSystemInfo>* func = factory.CreateSystemInfoSingletonFunc();
  ASSERT_EQ(func, &gLinSystemInfoFunc);
  OVSystemInfo* first = func->Instance();
  EXPECT_EQ(func->Instance(), first);
  EXPECT_EQ(first->PlatformGetOSVersion(), 2000);
  OVSystemInfo plain;
  EXPECT_EQ(plain.PlatformGetOSVersion(), 0);
}

TEST(OVLinClipboardImp, NothingLeavesTheProcessAndNothingComesBack) {
  OVClipboard* clipboard = OVClipboard::Instance();
  ASSERT_NE(clipboard->GetImplementation(), nullptr);
  EXPECT_TRUE(clipboard->AddText("copied"));
  const uint8_t bytes[] = {1, 2, 3};
  EXPECT_TRUE(clipboard->AddCustomData(OVFourCharCode("FCOL"), bytes, sizeof(bytes)));
  EXPECT_TRUE(clipboard->GetImplementation()->HasAddedText());
  // The queries ask the platform clipboard, which on Linux holds nothing.
  EXPECT_FALSE(clipboard->DoYouHaveThisCustomDataType(OVFourCharCode("FCOL")));
  EXPECT_EQ(clipboard->GetCustomDataSize(OVFourCharCode("FCOL")), 0u);
  uint8_t out[3] = {9, 9, 9};
  EXPECT_FALSE(clipboard->CopyCustomData(OVFourCharCode("FCOL"), out, sizeof(out)));
  EXPECT_EQ(out[0], 9);
  EXPECT_FALSE(clipboard->Synchronise());
  EXPECT_FALSE(clipboard->GetImplementation()->HasAddedText());
  EXPECT_FALSE(clipboard->GetImplementation()->HasAddedData());
  // What was synchronised is gone: no text, and the caller's text is left as it was.
  EXPECT_FALSE(clipboard->DoYouHaveText());
  std::string text = "kept";
  EXPECT_FALSE(clipboard->GetText(text));
  EXPECT_EQ(text, "kept");
  EXPECT_FALSE(clipboard->DoYouHaveThisCustomDataType(OVFourCharCode("FCOL")));
}

TEST(OVDragData, ItemsAreReplacedByTypeAndRefuseEmptyBlocks) {
  OVDragData data;
  const uint8_t a[] = {1, 2, 3}, b[] = {7};
  EXPECT_TRUE(data.AddData(10, a, 3));
  EXPECT_TRUE(data.AddData(11, b, 1));
  EXPECT_TRUE(data.AddData(10, b, 1));
  EXPECT_EQ(data.GetNumTypes(), 2u);
  EXPECT_EQ(data.GetDataSize(10), 1u);
  uint8_t out = 0;
  EXPECT_TRUE(data.CopyData(10, &out));
  EXPECT_EQ(out, 7);
  EXPECT_FALSE(data.AddData(0, a, 3));
  EXPECT_FALSE(data.AddData(12, nullptr, 3));
  EXPECT_FALSE(data.AddData(12, a, 0));
  EXPECT_FALSE(data.DoYouHaveThisType(12));
  EXPECT_FALSE(data.AddData(11, a, 0));  // empties the item of that type
  EXPECT_TRUE(data.DoYouHaveThisType(11));
  EXPECT_EQ(data.GetDataSize(11), 0u);
  EXPECT_FALSE(data.CopyData(11, &out));
  EXPECT_FALSE(data.CopyData(99, &out));
}

}  // namespace
}  // namespace Orvane
