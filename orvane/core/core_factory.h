// The core factory: installs the creators of the framework's core singletons, creating none.
// An application derives its own factory and replaces the creators of its subclasses.
#pragma once

#include "orvane/core/singleton.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVApplication;
class OVEventManager;
class OVWindowManager;
class OVMenuManager;
class OVFileManager;
class OVMetrics;
class OVClipboard;
class OVCursorManager;
class OVDisplayManager;
class OVDragManager;
class OVTextMeasurementEngine;
class OVUndoManager;
namespace details {
class OVKeyMapper;
class OVSystemInfo;
}  // namespace details

// The framework's default creators (static, never freed).
extern OVSingletonInstanceFunc<OVApplication> appInstanceFunc;
extern OVSingletonInstanceFunc<OVEventManager> eventInstanceFunc;
extern OVSingletonInstanceFunc<OVWindowManager> windowInstanceFunc;
extern OVSingletonInstanceFunc<OVMenuManager> menuInstanceFunc;
extern OVSingletonInstanceFunc<OVFileManager> fileInstanceFunc;
extern OVSingletonInstanceFunc<OVMetrics> metricsInstanceFunc;
extern OVSingletonInstanceFunc<OVClipboard> clipboardInstanceFunc;
extern OVSingletonInstanceFunc<details::OVKeyMapper> keyMapperInstanceFunc;
extern OVSingletonInstanceFunc<OVCursorManager> cursorInstanceFunc;
extern OVSingletonInstanceFunc<OVDisplayManager> displayInstanceFunc;
extern OVSingletonInstanceFunc<OVDragManager> dragInstanceFunc;
extern OVSingletonInstanceFunc<OVTextMeasurementEngine> textMeasurementFunc;
extern OVSingletonInstanceFunc<OVUndoManager> undoManagerFunc;

class OVCoreFactory : public OVObject {
 public:
  OVCoreFactory() = default;
  ~OVCoreFactory() override;

  // Calls the fourteen creators below, in this order, through the virtual table.
  virtual void CreateCoreObjects();
  // Each installs its singleton's creator and answers it; no object is made.
  virtual OVSingletonInstanceFuncBase<OVApplication>* CreateApplication();
  virtual OVSingletonInstanceFuncBase<OVEventManager>* CreateEventManager();
  virtual OVSingletonInstanceFuncBase<OVWindowManager>* CreateWindowManager();
  virtual OVSingletonInstanceFuncBase<OVMenuManager>* CreateMenuManager();
  virtual OVSingletonInstanceFuncBase<OVFileManager>* CreateFileManager();
  virtual OVSingletonInstanceFuncBase<OVMetrics>* CreateMetrics();
  virtual OVSingletonInstanceFuncBase<OVClipboard>* CreateClipboard();
  virtual OVSingletonInstanceFuncBase<details::OVKeyMapper>* CreateKeyMapper();
  virtual OVSingletonInstanceFuncBase<OVCursorManager>* CreateCursorManager();
  virtual OVSingletonInstanceFuncBase<OVDisplayManager>* CreateDisplayManager();
  virtual OVSingletonInstanceFuncBase<OVDragManager>* CreateDragManager();
  virtual OVSingletonInstanceFuncBase<OVTextMeasurementEngine>* CreateTextMeasurementEngine();
  virtual OVSingletonInstanceFuncBase<OVUndoManager>* CreateUndoManager();
  // The platform's system-information creator.
  virtual OVSingletonInstanceFuncBase<details::OVSystemInfo>* CreateSystemInfo();
};

}  // namespace Orvane
