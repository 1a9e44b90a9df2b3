// The abstract factory of platform objects: one creator per framework class that needs the
// operating system. Each creator answers a new object the caller owns (null when memory runs out).
#pragma once

#include "orvane/core/singleton.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
// Declares the interface through which framework classes obtain their operating-system
// counterparts. A caller asks Instance() for the factory and calls the creator that fits; most
// creators take the framework object that the new platform object belongs to. Both sides are only
// named here, so this header pulls in none of their definitions. The creators are pure virtual, so
// adding one means implementing it in each concrete factory, test fakes included, whereas Beep has
// a default and can be left alone.
class OVAbsoluteTime;
class OVApplication;
class OVBitmap;
class OVBitmapOpenGLTexture;
class OVClipboard;
class OVColourPicker;
class OVControl;
class OVCursor;
class OVCursorManager;
class OVDialog;
class OVDisplayManager;
class OVDragManager;
class OVDragObject;
class OVFile;
class OVFileManager;
class OVFolderScanner;
class OVMenu;
class OVMenuBar;
class OVMenuManager;
class OVMenuPanelButton;
class OVMessageBox;
class OVMouseTracker;
class OVMultilineEditText;
class OVOpenGLContext;
class OVPersistentFile;
class OVPopupList;
class OVProgressBar;
class OVPushButton;
class OVSystemTime;
class OVTextMeasurementEngine;
class OVThreadCommunicator;
class OVThreadCommunicatorProxy;
class OVTimer;
class OVTooltip;
class OVWindow;
}  // namespace Orvane

namespace Orvane::details {
// These types stay incomplete here, which is enough for pointer return types. Code that calls or
// deletes a created object, a std::unique_ptr destructor included, needs the header that defines
// its type.
class OVAbsoluteTimeImp;
class OVApplicationImp;
class OVBitmapImp;
class OVBitmapOpenGLTextureImp;
class OVClipboardImp;
class OVColourPickerImp;
class OVControlImp;
class OVCursorImp;
class OVCursorManagerImp;
class OVDisplayManagerImp;
class OVDragManagerImp;
class OVDragObjectImp;
class OVEventManagerImp;
class OVFileImp;
class OVFileManagerImp;
class OVFolderScannerImp;
class OVKeyMapperImp;
class OVListCoreImp;
class OVMenuBarImp;
class OVMenuImp;
class OVMenuManagerImp;
class OVMenuPanelButtonCoreImp;
class OVMessageBoxImp;
class OVMetricsImp;
class OVMouseTrackerImp;
class OVOpenGLContextImp;
class OVPersistentFileImp;
class OVPopupListCoreImp;
class OVProgressBarCoreImp;
class OVPushButtonCoreImp;
class OVSystemInfo;
class OVSystemTimeImp;
class OVTextMeasurementEngineImp;
class OVThreadCommunicatorImp;
class OVThreadCommunicatorProxyImp;
class OVTimerImp;
class OVTooltipImp;
class OVWindowImp;
class OVWindowManagerImp;

// Instance() decides on each call which factory to answer, so code that keeps the pointer misses a
// test factory installed or removed later, and objects already created are not affected by the
// change.
class OVPlatformFactory : public OVObject {
 public:
  ~OVPlatformFactory() override = default;

  // The process's factory: the Linux one, made on the first call and kept until exit. When it
  // cannot be allocated the answer is null and the next call tries again.
  static OVPlatformFactory* Instance();

  // The result is a raw pointer that carries ownership, so it should go straight into an owner
  // such as a std::unique_ptr and be checked for null before use.
  virtual OVApplicationImp* CreateApplicationImp(OVApplication* application) = 0;
  // Answers the same type as the creator above, so either object can serve an OVApplication; the
  // choice is made by which creator is called.
  virtual OVApplicationImp* CreateWorkspaceApplicationImp(OVApplication* application) = 0;
  // Nearly all the control creators below share this signature, so calling the wrong one, such as
  // the slider's for a scroll bar, compiles without complaint. Only the method name tells them
  // apart.
  virtual OVControlImp* CreateBaseControlImp(OVControl* control) = 0;
  virtual OVControlImp* CreateCheckBoxControlImp(OVControl* control) = 0;
  virtual OVControlImp* CreateDisclosureTriangleControlImp(OVControl* control) = 0;
  virtual OVControlImp* CreateEditTextControlImp(OVControl* control) = 0;
  virtual OVControlImp* CreateHierarchicListControlImp(OVControl* control) = 0;
  // Plain and hierarchic lists both answer an OVListCoreImp, so one pointer type can hold either.
  // It is a separate object from the control's own platform object, and the caller owns both.
  virtual OVListCoreImp* CreateHierarchicListCoreImp(OVControl* control) = 0;
  virtual OVControlImp* CreateListControlImp(OVControl* control) = 0;
  virtual OVListCoreImp* CreateListCoreImp(OVControl* control) = 0;
  virtual OVControlImp* CreateMenuPanelButtonControlImp(OVControl* control) = 0;
  // Takes the specific button class, while the matching control creator takes a general OVControl,
  // so an implementation can reach the button's own members without a cast.
  virtual OVMenuPanelButtonCoreImp* CreateMenuPanelButtonCoreImp(OVMenuPanelButton* button) = 0;
  // Of the creators that answer an OVControlImp, this is the one with a narrower argument: a plain
  // OVControl pointer does not convert to it.
  virtual OVControlImp* CreateMultilineEditTextControlImp(OVMultilineEditText* control) = 0;
  virtual OVControlImp* CreatePaneControlImp(OVControl* control) = 0;
  virtual OVControlImp* CreatePanelButtonControlImp(OVControl* control) = 0;
  virtual OVControlImp* CreatePictureControlImp(OVControl* control) = 0;
  virtual OVControlImp* CreatePlacardControlImp(OVControl* control) = 0;
  virtual OVControlImp* CreatePopupListControlImp(OVControl* control) = 0;
  virtual OVPopupListCoreImp* CreatePopupListCoreImp(OVPopupList* list) = 0;
  virtual OVControlImp* CreatePrimaryGroupControlImp(OVControl* control) = 0;
  virtual OVControlImp* CreateProgressBarControlImp(OVControl* control) = 0;
  virtual OVProgressBarCoreImp* CreateProgressBarCoreImp(OVProgressBar* bar) = 0;
  virtual OVControlImp* CreatePushButtonControlImp(OVControl* control) = 0;
  virtual OVPushButtonCoreImp* CreatePushButtonCoreImp(OVPushButton* button) = 0;
  virtual OVControlImp* CreateRadioButtonControlImp(OVControl* control) = 0;
  virtual OVControlImp* CreateSeparatorLineControlImp(OVControl* control) = 0;
  virtual OVControlImp* CreateScrollBarControlImp(OVControl* control) = 0;
  virtual OVControlImp* CreateSliderControlImp(OVControl* control) = 0;
  virtual OVControlImp* CreateSplitterBarControlImp(OVControl* control) = 0;
  virtual OVControlImp* CreateStaticTextControlImp(OVControl* control) = 0;
  virtual OVControlImp* CreateStepperControlImp(OVControl* control) = 0;
  virtual OVControlImp* CreateTabsControlImp(OVControl* control) = 0;
  virtual OVControlImp* CreateTabStripControlImp(OVControl* control) = 0;
  // Takes no framework object, so the implementation gets no pointer back to its owner through
  // this call. The event manager, key mapper and metrics creators work the same way.
  virtual OVWindowManagerImp* CreateWindowManagerImp() = 0;
  virtual OVWindowImp* CreateWindowImp(OVWindow* window) = 0;
  virtual OVMessageBoxImp* CreateMessageBoxImp(OVMessageBox* messageBox) = 0;
  // A dialog's platform object is handled through the window type, so code that holds an
  // OVWindowImp serves both, and only the creation differs.
  virtual OVWindowImp* CreateDialogImp(OVDialog* dialog) = 0;
  virtual OVTooltipImp* CreateTooltipImp(OVTooltip* tooltip) = 0;
  virtual OVMenuManagerImp* CreateMenuManagerImp(OVMenuManager* manager) = 0;
  virtual OVMenuBarImp* CreateMenuBarImp(OVMenuBar* menuBar) = 0;
  virtual OVMenuImp* CreateMenuImp(OVMenu* menu) = 0;
  // The result has the same type as an ordinary menu's, so whether a menu is contextual must be
  // settled when its platform object is created.
  virtual OVMenuImp* CreateContextualMenuImp(OVMenu* menu) = 0;
  virtual OVBitmapImp* CreateBitmapImp(OVBitmap* bitmap) = 0;
  // The bitmap and OpenGL canvases are controls, so they answer an OVControlImp, unlike the
  // bitmap, context and texture creators around them, which have types of their own.
  virtual OVControlImp* CreateBitmapCanvasImp(OVControl* control) = 0;
  virtual OVControlImp* CreateOpenGLCanvasImp(OVControl* control) = 0;
  virtual OVOpenGLContextImp* CreateOpenGLContextImp(OVOpenGLContext* context) = 0;
  virtual OVDisplayManagerImp* CreateDisplayManagerImp(OVDisplayManager* manager) = 0;
  virtual OVBitmapOpenGLTextureImp* CreateBitmapOpenGLTextureImp(
      OVBitmapOpenGLTexture* texture) = 0;
  virtual OVAbsoluteTimeImp* CreateAbsoluteTimeImp(OVAbsoluteTime* time) = 0;
  virtual OVSystemTimeImp* CreateSystemTimeImp(OVSystemTime* time) = 0;
  virtual OVTimerImp* CreateTimerImp(OVTimer* timer) = 0;
  virtual OVFileManagerImp* CreateFileManagerImp(OVFileManager* manager) = 0;
  virtual OVFileImp* CreateFileImp(OVFile* file) = 0;
  virtual OVFolderScannerImp* CreateFolderScannerImp(OVFolderScanner* scanner) = 0;
  virtual OVPersistentFileImp* CreatePersistentFileImp(OVPersistentFile* file) = 0;
  // With no framework object passed in, the event manager's platform object gets the dialog as an
  // argument of each modal-loop call instead.
  virtual OVEventManagerImp* CreateEventManagerImp() = 0;
  virtual OVKeyMapperImp* CreateKeyMapperImp() = 0;
  virtual OVMetricsImp* CreateMetricsImp() = 0;
  virtual OVColourPickerImp* CreateColourPickerImp(OVColourPicker* picker) = 0;
  virtual OVMouseTrackerImp* CreateMouseTrackerImp(OVMouseTracker* tracker) = 0;
  virtual OVClipboardImp* CreateClipboardImp(OVClipboard* clipboard) = 0;
  virtual OVCursorManagerImp* CreateCursorManagerImp(OVCursorManager* manager) = 0;
  virtual OVCursorImp* CreateCursorImp(OVCursor* cursor) = 0;
  virtual OVDragObjectImp* CreateDragObjectImp(OVDragObject* dragObject) = 0;
  virtual OVDragManagerImp* CreateDragManagerImp(OVDragManager* manager) = 0;
  virtual OVTextMeasurementEngineImp* CreateTextMeasurementEngineImp(
      OVTextMeasurementEngine* engine) = 0;
  virtual OVThreadCommunicatorImp* CreateThreadCommunicatorImp(
      OVThreadCommunicator* communicator) = 0;
  // A communicator and a proxy get separate platform objects, and each belongs to whoever asked
  // for it.
  virtual OVThreadCommunicatorProxyImp* CreateThreadCommunicatorProxyImp(
      OVThreadCommunicatorProxy* proxy) = 0;
  // Answers a creator with static lifetime; the caller does not own it.
  virtual OVSingletonInstanceFuncBase<OVSystemInfo>* CreateSystemInfoSingletonFunc() = 0;
  // The system beep; silent unless a platform has one.
  virtual void Beep() {}
};

// Test seam: while a factory is installed here, Instance() answers it instead of the Linux
// factory. Only tests install one (to record calls or fake a platform); null removes it.
// The caller keeps ownership and must remove it before destroying it.
void OVInstallPlatformFactoryForTesting(OVPlatformFactory* factory);

}  // namespace Orvane::details
