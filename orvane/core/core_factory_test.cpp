// Tests of the core factory: creator order, installed creators and lazy creation.
#include "orvane/core/core_factory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/core/application.h"
#include "orvane/core/event_manager.h"
#include "orvane/core/system_info.h"
#include "orvane/files/file_manager.h"
#include "orvane/graphics/display_manager.h"
#include "orvane/input/clipboard.h"
#include "orvane/input/cursor_manager.h"
#include "orvane/input/drag_manager.h"
#include "orvane/input/key_mapper.h"
#include "orvane/resources/metrics.h"
#include "orvane/resources/text_measurement_engine.h"
#include "orvane/undo/undo_manager.h"
#include "orvane/windows/menu_manager.h"
#include "orvane/windows/window_manager.h"

namespace Orvane {
namespace {

std::vector<std::string> gOrder;

class RecordingFactory : public OVCoreFactory {
 public:
#define OV_RECORD(Name, Type)                          \
  OVSingletonInstanceFuncBase<Type>* Name() override { \
    gOrder.push_back(#Name);                           \
    return OVCoreFactory::Name();                      \
  }
  OV_RECORD(CreateApplication, OVApplication)
  OV_RECORD(CreateEventManager, OVEventManager)
  OV_RECORD(CreateWindowManager, OVWindowManager)
  OV_RECORD(CreateMenuManager, OVMenuManager)
  OV_RECORD(CreateFileManager, OVFileManager)
  OV_RECORD(CreateMetrics, OVMetrics)
  OV_RECORD(CreateClipboard, OVClipboard)
  OV_RECORD(CreateKeyMapper, details::OVKeyMapper)
  OV_RECORD(CreateCursorManager, OVCursorManager)
  OV_RECORD(CreateDisplayManager, OVDisplayManager)
  OV_RECORD(CreateDragManager, OVDragManager)
  OV_RECORD(CreateTextMeasurementEngine, OVTextMeasurementEngine)
  OV_RECORD(CreateUndoManager, OVUndoManager)
  OV_RECORD(CreateSystemInfo, details::OVSystemInfo)
#undef OV_RECORD
};

// An application factory puts its own subclass in the application's place.
class OwnApplication : public OVApplication {};
class OwnFactory : public OVCoreFactory {
 public:
  OVSingletonInstanceFuncBase<OVApplication>* CreateApplication() override {
    auto* func = new OVSingletonInstanceFunc<OVApplication, OwnApplication>();
    OVSingleton<OVApplication>::SetInstanceFunc(func);
    return func;
  }
};

TEST(OVCoreFactory, CreateCoreObjectsCallsTheCreatorsInOrder) {
  gOrder.clear();
  RecordingFactory factory;
  factory.CreateCoreObjects();
  const std::vector<std::string> expected = {
      "CreateApplication",    "CreateEventManager", "CreateWindowManager",
      "CreateMenuManager",    "CreateFileManager",  "CreateMetrics",
      "CreateClipboard",      "CreateKeyMapper",    "CreateCursorManager",
      "CreateDisplayManager", "CreateDragManager",  "CreateTextMeasurementEngine",
      "CreateUndoManager",    "CreateSystemInfo"};
  EXPECT_EQ(gOrder, expected);
}

TEST(OVCoreFactory, InstallsTheStaticDefaultCreators) {
  OVCoreFactory factory;
  factory.CreateCoreObjects();
  EXPECT_EQ(OVSingleton<OVApplication>::GetInstanceFunc(), &appInstanceFunc);
  EXPECT_EQ(OVSingleton<OVEventManager>::GetInstanceFunc(), &eventInstanceFunc);
  EXPECT_EQ(OVSingleton<OVWindowManager>::GetInstanceFunc(), &windowInstanceFunc);
  EXPECT_EQ(OVSingleton<OVClipboard>::GetInstanceFunc(), &clipboardInstanceFunc);
  EXPECT_EQ(OVSingleton<details::OVKeyMapper>::GetInstanceFunc(), &keyMapperInstanceFunc);
  EXPECT_EQ(OVSingleton<OVUndoManager>::GetInstanceFunc(), &undoManagerFunc);
  EXPECT_EQ(details::OVSystemInfo::Instance()->PlatformGetOSVersion(), 2000);
}

TEST(OVCoreFactory, ApplicationFactoryReplacesTheApplicationClass) {
  OwnFactory factory;
  factory.CreateCoreObjects();
  EXPECT_NE(dynamic_cast<OwnApplication*>(OVApplication::Instance()), nullptr);
  EXPECT_EQ(OVApplication::Instance(), OVApplication::Instance());
  OVCoreFactory().CreateApplication();  // back to the framework's own creator
}

}  // namespace
}  // namespace Orvane
