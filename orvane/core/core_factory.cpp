// The core factory and the framework's default singleton creators.
#include "orvane/core/core_factory.h"

#include "orvane/core/application.h"
#include "orvane/core/event_manager.h"
#include "orvane/core/platform_factory.h"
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
template <class T>
OVSingletonInstanceFuncBase<T>* InstallStatic(OVSingletonInstanceFunc<T>& func) {
  OVSingleton<T>::SetStaticInstanceFunc(&func);
  return &func;
}
}  // namespace

OVCoreFactory::~OVCoreFactory() = default;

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

OVSingletonInstanceFuncBase<details::OVSystemInfo>* OVCoreFactory::CreateSystemInfo() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  OVSingletonInstanceFuncBase<details::OVSystemInfo>* func =
      factory ? factory->CreateSystemInfoSingletonFunc() : nullptr;
  if (func) OVSingleton<details::OVSystemInfo>::SetStaticInstanceFunc(func);
  return func;
}

}  // namespace Orvane
