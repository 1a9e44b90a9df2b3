// The Linux platform factory's creators; the control objects are the inert ones of their own
// layer.
#include "orvane/linux/lin_platform_factory.h"

#include <new>

#include "orvane/linux/lin_application_imp.h"
#include "orvane/linux/lin_clipboard_imp.h"
#include "orvane/linux/lin_control_imp.h"
#include "orvane/linux/lin_cursor_imp.h"
#include "orvane/linux/lin_drag_imp.h"
#include "orvane/linux/lin_event_manager_imp.h"
#include "orvane/linux/lin_file_imp.h"
#include "orvane/linux/lin_file_manager_imp.h"
#include "orvane/linux/lin_folder_scanner_imp.h"
#include "orvane/linux/lin_graphics_imp.h"
#include "orvane/linux/lin_menu_imp.h"
#include "orvane/linux/lin_system_info.h"
#include "orvane/linux/lin_thread_communicator_imp.h"
#include "orvane/linux/lin_time_imp.h"
#include "orvane/linux/lin_window_imp.h"

namespace Orvane::details {

// Like the other creators that allocate, this one uses the non-throwing new: when memory runs out
// the result is null instead of std::bad_alloc, and an exception from a constructor would still
// pass through. The caller owns the object. The shared OVApplicationImp is used directly here, so
// that class must stay constructible by itself.
OVApplicationImp* OVLinPlatformFactory::CreateApplicationImp(OVApplication* application) {
  return new (std::nothrow) OVApplicationImp(application);
}
// The workspace variant gets a Linux class of its own, unlike the plain application above.
OVApplicationImp* OVLinPlatformFactory::CreateWorkspaceApplicationImp(OVApplication* application) {
  return new (std::nothrow) OVLinWorkspaceApplicationImp(application);
}
// The control is passed on to the object as its owner; most control creators below follow this
// pattern with their own class.
OVControlImp* OVLinPlatformFactory::CreateBaseControlImp(OVControl* control) {
  return new (std::nothrow) OVLinControlImp(control);
}
OVControlImp* OVLinPlatformFactory::CreateCheckBoxControlImp(OVControl* control) {
  return new (std::nothrow) OVLinCheckBoxImp(control);
}
OVControlImp* OVLinPlatformFactory::CreateDisclosureTriangleControlImp(OVControl* control) {
  return new (std::nothrow) OVLinDisclosureTriangleImp(control);
}
OVControlImp* OVLinPlatformFactory::CreateEditTextControlImp(OVControl* control) {
  return new (std::nothrow) OVLinEditTextImp(control);
}
// Hierarchic and plain lists get the same class on Linux, so a change to OVLinListImp reaches
// both.
OVControlImp* OVLinPlatformFactory::CreateHierarchicListControlImp(OVControl* control) {
  return new (std::nothrow) OVLinListImp(control);
}
// The core object is created apart from the control object above and is also shared with the plain
// list.
OVListCoreImp* OVLinPlatformFactory::CreateHierarchicListCoreImp(OVControl* control) {
  return new (std::nothrow) OVLinListCoreImp(control);
}
// Has to stay in step with CreateHierarchicListControlImp as long as both kinds of list are meant
// to behave alike.
OVControlImp* OVLinPlatformFactory::CreateListControlImp(OVControl* control) {
  return new (std::nothrow) OVLinListImp(control);
}
OVListCoreImp* OVLinPlatformFactory::CreateListCoreImp(OVControl* control) {
  return new (std::nothrow) OVLinListCoreImp(control);
}
OVControlImp* OVLinPlatformFactory::CreateMenuPanelButtonControlImp(OVControl* control) {
  return new (std::nothrow) OVLinMenuPanelButtonImp(control);
}
// Takes the button's own type instead of OVControl. The second constructor argument has no value
// to pass here and is null.
OVMenuPanelButtonCoreImp* OVLinPlatformFactory::CreateMenuPanelButtonCoreImp(
    OVMenuPanelButton* button) {
  return new (std::nothrow) OVLinMenuPanelButtonCoreImp(button, nullptr);
}
// With the class incomplete, the compiler cannot convert its pointer to a base class pointer, so
// the parameter stays unused. Code in OVLinMultilineEditTextImp must therefore expect a null
// owner.
OVControlImp* OVLinPlatformFactory::CreateMultilineEditTextControlImp(
    OVMultilineEditText* control) {
  // The edit field class is not complete here; its object needs no owner on Linux.
  return new (std::nothrow) OVLinMultilineEditTextImp(nullptr);
}
OVControlImp* OVLinPlatformFactory::CreatePaneControlImp(OVControl* control) {
  return new (std::nothrow) OVLinPaneImp(control);
}
OVControlImp* OVLinPlatformFactory::CreatePanelButtonControlImp(OVControl* control) {
  return new (std::nothrow) OVLinPanelButtonImp(control);
}
// A picture gets the same plain object as CreateBaseControlImp, without a class of its own.
OVControlImp* OVLinPlatformFactory::CreatePictureControlImp(OVControl* control) {
  return new (std::nothrow) OVLinControlImp(control);
}
OVControlImp* OVLinPlatformFactory::CreatePlacardControlImp(OVControl* control) {
  return new (std::nothrow) OVLinPlacardImp(control);
}
OVControlImp* OVLinPlatformFactory::CreatePopupListControlImp(OVControl* control) {
  return new (std::nothrow) OVLinPopupListImp(control);
}
// The core is a second object next to the one from CreatePopupListControlImp; each call makes a
// new one, and neither creator knows of the other.
OVPopupListCoreImp* OVLinPlatformFactory::CreatePopupListCoreImp(OVPopupList* list) {
  return new (std::nothrow) OVLinPopupListCoreImp(list);
}
OVControlImp* OVLinPlatformFactory::CreatePrimaryGroupControlImp(OVControl* control) {
  return new (std::nothrow) OVLinPrimaryGroupImp(control);
}
OVControlImp* OVLinPlatformFactory::CreateProgressBarControlImp(OVControl* control) {
  return new (std::nothrow) OVLinProgressBarImp(control);
}
// Receives the progress bar itself and not an OVControl, as the other core creators for a single
// kind of control do.
OVProgressBarCoreImp* OVLinPlatformFactory::CreateProgressBarCoreImp(OVProgressBar* bar) {
  return new (std::nothrow) OVLinProgressBarCoreImp(bar);
}
OVControlImp* OVLinPlatformFactory::CreatePushButtonControlImp(OVControl* control) {
  return new (std::nothrow) OVLinPushButtonImp(control);
}
// Separate from the control object of the push button above; the two are linked by nothing in this
// factory.
OVPushButtonCoreImp* OVLinPlatformFactory::CreatePushButtonCoreImp(OVPushButton* button) {
  return new (std::nothrow) OVLinPushButtonCoreImp(button);
}
OVControlImp* OVLinPlatformFactory::CreateRadioButtonControlImp(OVControl* control) {
  return new (std::nothrow) OVLinRadioButtonImp(control);
}
OVControlImp* OVLinPlatformFactory::CreateSeparatorLineControlImp(OVControl* control) {
  return new (std::nothrow) OVLinSeparatorLineImp(control);
}
OVControlImp* OVLinPlatformFactory::CreateScrollBarControlImp(OVControl* control) {
  return new (std::nothrow) OVLinScrollBarViewImp(control);
}
OVControlImp* OVLinPlatformFactory::CreateSliderControlImp(OVControl* control) {
  return new (std::nothrow) OVLinSliderImp(control);
}
OVControlImp* OVLinPlatformFactory::CreateSplitterBarControlImp(OVControl* control) {
  return new (std::nothrow) OVLinSplitterBarImp(control);
}
OVControlImp* OVLinPlatformFactory::CreateStaticTextControlImp(OVControl* control) {
  return new (std::nothrow) OVLinStaticTextImp(control);
}
OVControlImp* OVLinPlatformFactory::CreateStepperControlImp(OVControl* control) {
  return new (std::nothrow) OVLinStepperImp(control);
}
OVControlImp* OVLinPlatformFactory::CreateTabsControlImp(OVControl* control) {
  return new (std::nothrow) OVLinTabsImp(control);
}
OVControlImp* OVLinPlatformFactory::CreateTabStripControlImp(OVControl* control) {
  return new (std::nothrow) OVLinTabStripImp(control);
}
// The shared window manager class is used as it is, so giving it a pure virtual method would break
// this line.
OVWindowManagerImp* OVLinPlatformFactory::CreateWindowManagerImp() {
  return new (std::nothrow) OVWindowManagerImp();
}
// The window is not handed to the object, so OVLinWindowImp cannot reach its owner through its
// constructor. A version that needs the window has to change this call as well.
OVWindowImp* OVLinPlatformFactory::CreateWindowImp(OVWindow* window) {
  return new (std::nothrow) OVLinWindowImp();
}
// The message box is likewise not passed on.
OVMessageBoxImp* OVLinPlatformFactory::CreateMessageBoxImp(OVMessageBox* messageBox) {
  return new (std::nothrow) OVLinMessageBoxImp();
}
// Dialogs and windows share one class on Linux, so a change to OVLinWindowImp affects both.
OVWindowImp* OVLinPlatformFactory::CreateDialogImp(OVDialog* dialog) {
  return new (std::nothrow) OVLinWindowImp();
}
OVTooltipImp* OVLinPlatformFactory::CreateTooltipImp(OVTooltip* tooltip) {
  return new (std::nothrow) OVLinTooltipImp();
}
// The menu classes take their owner, although their methods do nothing with it.
OVMenuManagerImp* OVLinPlatformFactory::CreateMenuManagerImp(OVMenuManager* manager) {
  return new (std::nothrow) OVLinMenuManagerImp(manager);
}
OVMenuBarImp* OVLinPlatformFactory::CreateMenuBarImp(OVMenuBar* menuBar) {
  return new (std::nothrow) OVLinMenuBarImp(menuBar);
}
OVMenuImp* OVLinPlatformFactory::CreateMenuImp(OVMenu* menu) {
  return new (std::nothrow) OVLinMenuImp(menu);
}
// Returned as a plain OVMenuImp, so callers handle both kinds of menu through the same interface.
OVMenuImp* OVLinPlatformFactory::CreateContextualMenuImp(OVMenu* menu) {
  return new (std::nothrow) OVLinContextualMenuImp(menu);
}
OVBitmapImp* OVLinPlatformFactory::CreateBitmapImp(OVBitmap* bitmap) {
  return new (std::nothrow) OVLinBitmapImp(bitmap);
}
// The canvas is a control object and belongs to an OVControl; the bitmap object from
// CreateBitmapImp is a separate one.
OVControlImp* OVLinPlatformFactory::CreateBitmapCanvasImp(OVControl* control) {
  return new (std::nothrow) OVLinBitmapCanvasImp(control);
}
OVControlImp* OVLinPlatformFactory::CreateOpenGLCanvasImp(OVControl* control) {
  return new (std::nothrow) OVLinOpenGLCanvasImp(control);
}
// The context is dropped here: OVLinOpenGLContextImp has no constructor that takes an owner.
OVOpenGLContextImp* OVLinPlatformFactory::CreateOpenGLContextImp(OVOpenGLContext* context) {
  return new (std::nothrow) OVLinOpenGLContextImp();
}
OVDisplayManagerImp* OVLinPlatformFactory::CreateDisplayManagerImp(OVDisplayManager* manager) {
  return new (std::nothrow) OVLinDisplayManagerImp();
}
// Unlike the context above, the texture object is given its owner.
OVBitmapOpenGLTextureImp* OVLinPlatformFactory::CreateBitmapOpenGLTextureImp(
    OVBitmapOpenGLTexture* texture) {
  return new (std::nothrow) OVLinBitmapOpenGLTextureImp(texture);
}
OVAbsoluteTimeImp* OVLinPlatformFactory::CreateAbsoluteTimeImp(OVAbsoluteTime* time) {
  return new (std::nothrow) OVLinAbsoluteTimeImp(time);
}
// The system time object gets no owner, while the absolute time object above is tied to the one it
// serves.
OVSystemTimeImp* OVLinPlatformFactory::CreateSystemTimeImp(OVSystemTime* time) {
  return new (std::nothrow) OVLinSystemTimeImp();
}
OVTimerImp* OVLinPlatformFactory::CreateTimerImp(OVTimer* timer) {
  return new (std::nothrow) OVLinTimerImp(timer);
}
// The object made here works on real files, in contrast to the inert menu and graphics objects of
// this factory.
OVFileManagerImp* OVLinPlatformFactory::CreateFileManagerImp(OVFileManager* manager) {
  return new (std::nothrow) OVLinFileManagerImp(manager);
}
// Runs for each OVFile that is constructed. A null from here leaves the reference without a
// platform object, and the file manager then answers kOVFileErrNoPlatformObject; the tests
// override this creator to reach that state.
OVFileImp* OVLinPlatformFactory::CreateFileImp(OVFile* file) {
  return new (std::nothrow) OVLinFileImp(file);
}
// The scanner refuses each scan, so a caller gets false and its predicate is not called.
OVFolderScannerImp* OVLinPlatformFactory::CreateFolderScannerImp(OVFolderScanner* scanner) {
  return new (std::nothrow) OVLinFolderScannerImp(scanner);
}
OVPersistentFileImp* OVLinPlatformFactory::CreatePersistentFileImp(OVPersistentFile* file) {
  return new (std::nothrow) OVLinPersistentFileImp(file);
}
// This creator and the two after it have no owner to pass on, as their interfaces take no
// argument.
OVEventManagerImp* OVLinPlatformFactory::CreateEventManagerImp() {
  return new (std::nothrow) OVLinEventManagerImp();
}
OVKeyMapperImp* OVLinPlatformFactory::CreateKeyMapperImp() {
  return new (std::nothrow) OVLinKeyMapperImp();
}
OVMetricsImp* OVLinPlatformFactory::CreateMetricsImp() {
  return new (std::nothrow) OVLinMetricsImp();
}
// The picker is not passed on, so the object has no way back to it from its constructor.
OVColourPickerImp* OVLinPlatformFactory::CreateColourPickerImp(OVColourPicker* picker) {
  return new (std::nothrow) OVLinColourPickerImp();
}
// The tracker is not passed on either; the object keeps no tracking state.
OVMouseTrackerImp* OVLinPlatformFactory::CreateMouseTrackerImp(OVMouseTracker* tracker) {
  return new (std::nothrow) OVLinMouseTrackerImp();
}
OVClipboardImp* OVLinPlatformFactory::CreateClipboardImp(OVClipboard* clipboard) {
  return new (std::nothrow) OVLinClipboardImp(clipboard);
}
OVCursorManagerImp* OVLinPlatformFactory::CreateCursorManagerImp(OVCursorManager* manager) {
  return new (std::nothrow) OVLinCursorManagerImp(manager);
}
OVCursorImp* OVLinPlatformFactory::CreateCursorImp(OVCursor* cursor) {
  return new (std::nothrow) OVLinCursorImp(cursor);
}
OVDragObjectImp* OVLinPlatformFactory::CreateDragObjectImp(OVDragObject* dragObject) {
  return new (std::nothrow) OVLinDragObjectImp(dragObject);
}
// The manager is dropped here, while the drag object above is given its owner.
OVDragManagerImp* OVLinPlatformFactory::CreateDragManagerImp(OVDragManager* manager) {
  return new (std::nothrow) OVLinDragManagerImp();
}
// The engine is not needed, as the object refuses each measurement.
OVTextMeasurementEngineImp* OVLinPlatformFactory::CreateTextMeasurementEngineImp(
    OVTextMeasurementEngine* engine) {
  return new (std::nothrow) OVLinTextMeasurementEngineImp();
}
// Neither this object nor the proxy below is told its owner through the constructor.
OVThreadCommunicatorImp* OVLinPlatformFactory::CreateThreadCommunicatorImp(
    OVThreadCommunicator* communicator) {
  return new (std::nothrow) OVLinThreadCommunicatorImp();
}
OVThreadCommunicatorProxyImp* OVLinPlatformFactory::CreateThreadCommunicatorProxyImp(
    OVThreadCommunicatorProxy* proxy) {
  return new (std::nothrow) OVLinThreadCommunicatorProxyImp();
}
// The exception among the creators: nothing is allocated, and each call returns the address of the
// same object. The caller must not delete it, and the result cannot be null.
OVSingletonInstanceFuncBase<OVSystemInfo>* OVLinPlatformFactory::CreateSystemInfoSingletonFunc() {
  return &gLinSystemInfoFunc;
}

}  // namespace Orvane::details
