// The core factory and the framework's default singleton creators.
#include "orvane/core_factory.h"

#include "orvane/application.h"
#include "orvane/clipboard.h"
#include "orvane/cursor_manager.h"
#include "orvane/display_manager.h"
#include "orvane/drag_manager.h"
#include "orvane/event_manager.h"
#include "orvane/file_manager.h"
#include "orvane/key_mapper.h"
#include "orvane/menu_manager.h"
#include "orvane/metrics.h"
#include "orvane/platform_factory.h"
#include "orvane/system_info.h"
#include "orvane/text_measurement_engine.h"
#include "orvane/undo_manager.h"
#include "orvane/window_manager.h"

namespace Orvane {

// Supplies the default creator of each core singleton and installs it in the matching OVSingleton.
// The creators are namespace-scope objects, so the addresses handed to SetStaticInstanceFunc stay
// valid until static destruction. CreateCoreObjects runs the Create methods one after another;
// those for the classes listed here pass their object through InstallStatic, which registers it
// and returns it as a base pointer. System info is the exception: its creator comes from the
// platform factory and may be absent.
OVSingletonInstanceFunc<OVApplication> appInstanceFunc;
OVSingletonInstanceFunc<OVEventManager> eventInstanceFunc;
OVSingletonInstanceFunc<OVWindowManager> windowInstanceFunc;
OVSingletonInstanceFunc<OVMenuManager> menuInstanceFunc;
OVSingletonInstanceFunc<OVFileManager> fileInstanceFunc;
OVSingletonInstanceFunc<OVMetrics> metricsInstanceFunc;
OVSingletonInstanceFunc<OVClipboard> clipboardInstanceFunc;
OVSingletonInstanceFunc<details::OVKeyMapper> keyMapperInstanceFunc;
OVSingletonInstanceFunc<OVCursorManager> cursorInstanceFunc;
OVSingletonInstanceFunc<OVDisplayManager> displayInstanceFunc;
OVSingletonInstanceFunc<OVDragManager> dragInstanceFunc;
OVSingletonInstanceFunc<OVTextMeasurementEngine> textMeasurementFunc;
OVSingletonInstanceFunc<OVUndoManager> undoManagerFunc;

namespace {
// T is deduced from the argument, so a creator can't be registered with the singleton of another
// class. The returned pointer refers to a global object: callers must not delete it.
template <class T>
OVSingletonInstanceFuncBase<T>* InstallStatic(OVSingletonInstanceFunc<T>& func) {
  OVSingleton<T>::SetStaticInstanceFunc(&func);
  return &func;
}
}  // namespace

OVCoreFactory::~OVCoreFactory() = default;

// The returned pointers are dropped because the methods below have registered their creators by
// the time they return. This step installs creators through SetStaticInstanceFunc; it doesn't ask
// for an instance of the managers itself.
void OVCoreFactory::CreateCoreObjects() {
  CreateApplication();
  CreateEventManager();
  CreateWindowManager();
  CreateMenuManager();
  CreateFileManager();
  CreateMetrics();
  CreateClipboard();
  CreateKeyMapper();
  CreateCursorManager();
  CreateDisplayManager();
  CreateDragManager();
  CreateTextMeasurementEngine();
  CreateUndoManager();
  CreateSystemInfo();
}

// Calling this again registers the same global object and returns the same address, as do the
// other methods built on InstallStatic.
OVSingletonInstanceFuncBase<OVApplication>* OVCoreFactory::CreateApplication() {
  return InstallStatic(appInstanceFunc);
}

OVSingletonInstanceFuncBase<OVEventManager>* OVCoreFactory::CreateEventManager() {
  return InstallStatic(eventInstanceFunc);
}

OVSingletonInstanceFuncBase<OVWindowManager>* OVCoreFactory::CreateWindowManager() {
  return InstallStatic(windowInstanceFunc);
}

OVSingletonInstanceFuncBase<OVMenuManager>* OVCoreFactory::CreateMenuManager() {
  return InstallStatic(menuInstanceFunc);
}

OVSingletonInstanceFuncBase<OVFileManager>* OVCoreFactory::CreateFileManager() {
  return InstallStatic(fileInstanceFunc);
}

OVSingletonInstanceFuncBase<OVMetrics>* OVCoreFactory::CreateMetrics() {
  return InstallStatic(metricsInstanceFunc);
}

OVSingletonInstanceFuncBase<OVClipboard>* OVCoreFactory::CreateClipboard() {
  return InstallStatic(clipboardInstanceFunc);
}

OVSingletonInstanceFuncBase<details::OVKeyMapper>* OVCoreFactory::CreateKeyMapper() {
  return InstallStatic(keyMapperInstanceFunc);
}

OVSingletonInstanceFuncBase<OVCursorManager>* OVCoreFactory::CreateCursorManager() {
  return InstallStatic(cursorInstanceFunc);
}

OVSingletonInstanceFuncBase<OVDisplayManager>* OVCoreFactory::CreateDisplayManager() {
  return InstallStatic(displayInstanceFunc);
}

OVSingletonInstanceFuncBase<OVDragManager>* OVCoreFactory::CreateDragManager() {
  return InstallStatic(dragInstanceFunc);
}

OVSingletonInstanceFuncBase<OVTextMeasurementEngine>* OVCoreFactory::CreateTextMeasurementEngine() {
  return InstallStatic(textMeasurementFunc);
}

OVSingletonInstanceFuncBase<OVUndoManager>* OVCoreFactory::CreateUndoManager() {
  return InstallStatic(undoManagerFunc);
}

// Returns null when there is no platform factory or when the factory supplies no creator.
OVSingletonInstanceFuncBase<details::OVSystemInfo>* OVCoreFactory::CreateSystemInfo() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  OVSingletonInstanceFuncBase<details::OVSystemInfo>* func =
      factory ? factory->CreateSystemInfoSingletonFunc() : nullptr;
  // A null creator is not registered, so whatever was set for system info before stays in place.
  if (func) OVSingleton<details::OVSystemInfo>::SetStaticInstanceFunc(func);
  return func;
}

}  // namespace Orvane
