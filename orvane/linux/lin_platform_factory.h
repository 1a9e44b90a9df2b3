// The Linux platform factory: makes the Linux platform objects, most of them inert.
#pragma once

#include "orvane/core/platform_factory.h"

namespace Orvane::details {

class OVLinPlatformFactory : public OVPlatformFactory {
 public:
  ~OVLinPlatformFactory() override = default;

  OVApplicationImp* CreateApplicationImp(OVApplication* application) override;
  OVApplicationImp* CreateWorkspaceApplicationImp(OVApplication* application) override;
  OVControlImp* CreateBaseControlImp(OVControl* control) override;
  OVControlImp* CreateCheckBoxControlImp(OVControl* control) override;
  OVControlImp* CreateDisclosureTriangleControlImp(OVControl* control) override;
  OVControlImp* CreateEditTextControlImp(OVControl* control) override;
  OVControlImp* CreateHierarchicListControlImp(OVControl* control) override;
  OVListCoreImp* CreateHierarchicListCoreImp(OVControl* control) override;
  OVControlImp* CreateListControlImp(OVControl* control) override;
  OVListCoreImp* CreateListCoreImp(OVControl* control) override;
  OVControlImp* CreateMenuPanelButtonControlImp(OVControl* control) override;
  OVMenuPanelButtonCoreImp* CreateMenuPanelButtonCoreImp(OVMenuPanelButton* button) override;
  OVControlImp* CreateMultilineEditTextControlImp(OVMultilineEditText* control) override;
  OVControlImp* CreatePaneControlImp(OVControl* control) override;
  OVControlImp* CreatePanelButtonControlImp(OVControl* control) override;
  OVControlImp* CreatePictureControlImp(OVControl* control) override;
  OVControlImp* CreatePlacardControlImp(OVControl* control) override;
  OVControlImp* CreatePopupListControlImp(OVControl* control) override;
  OVPopupListCoreImp* CreatePopupListCoreImp(OVPopupList* list) override;
  OVControlImp* CreatePrimaryGroupControlImp(OVControl* control) override;
  OVControlImp* CreateProgressBarControlImp(OVControl* control) override;
  OVProgressBarCoreImp* CreateProgressBarCoreImp(OVProgressBar* bar) override;
  OVControlImp* CreatePushButtonControlImp(OVControl* control) override;
  OVPushButtonCoreImp* CreatePushButtonCoreImp(OVPushButton* button) override;
  OVControlImp* CreateRadioButtonControlImp(OVControl* control) override;
  OVControlImp* CreateSeparatorLineControlImp(OVControl* control) override;
  OVControlImp* CreateScrollBarControlImp(OVControl* control) override;
  OVControlImp* CreateSliderControlImp(OVControl* control) override;
  OVControlImp* CreateSplitterBarControlImp(OVControl* control) override;
  OVControlImp* CreateStaticTextControlImp(OVControl* control) override;
  OVControlImp* CreateStepperControlImp(OVControl* control) override;
  OVControlImp* CreateTabsControlImp(OVControl* control) override;
  OVControlImp* CreateTabStripControlImp(OVControl* control) override;
  OVWindowManagerImp* CreateWindowManagerImp() override;
  OVWindowImp* CreateWindowImp(OVWindow* window) override;
  OVMessageBoxImp* CreateMessageBoxImp(OVMessageBox* messageBox) override;
  OVWindowImp* CreateDialogImp(OVDialog* dialog) override;
  OVTooltipImp* CreateTooltipImp(OVTooltip* tooltip) override;
  OVMenuManagerImp* CreateMenuManagerImp(OVMenuManager* manager) override;
  OVMenuBarImp* CreateMenuBarImp(OVMenuBar* menuBar) override;
  OVMenuImp* CreateMenuImp(OVMenu* menu) override;
  OVMenuImp* CreateContextualMenuImp(OVMenu* menu) override;
  OVBitmapImp* CreateBitmapImp(OVBitmap* bitmap) override;
  OVControlImp* CreateBitmapCanvasImp(OVControl* control) override;
  OVControlImp* CreateOpenGLCanvasImp(OVControl* control) override;
  OVOpenGLContextImp* CreateOpenGLContextImp(OVOpenGLContext* context) override;
  OVDisplayManagerImp* CreateDisplayManagerImp(OVDisplayManager* manager) override;
  OVBitmapOpenGLTextureImp* CreateBitmapOpenGLTextureImp(OVBitmapOpenGLTexture* texture) override;
  OVAbsoluteTimeImp* CreateAbsoluteTimeImp(OVAbsoluteTime* time) override;
  OVSystemTimeImp* CreateSystemTimeImp(OVSystemTime* time) override;
  OVTimerImp* CreateTimerImp(OVTimer* timer) override;
  OVFileManagerImp* CreateFileManagerImp(OVFileManager* manager) override;
  OVFileImp* CreateFileImp(OVFile* file) override;
  OVFolderScannerImp* CreateFolderScannerImp(OVFolderScanner* scanner) override;
  OVPersistentFileImp* CreatePersistentFileImp(OVPersistentFile* file) override;
  OVEventManagerImp* CreateEventManagerImp() override;
  OVKeyMapperImp* CreateKeyMapperImp() override;
  OVMetricsImp* CreateMetricsImp() override;
  OVColourPickerImp* CreateColourPickerImp(OVColourPicker* picker) override;
  OVMouseTrackerImp* CreateMouseTrackerImp(OVMouseTracker* tracker) override;
  OVClipboardImp* CreateClipboardImp(OVClipboard* clipboard) override;
  OVCursorManagerImp* CreateCursorManagerImp(OVCursorManager* manager) override;
  OVCursorImp* CreateCursorImp(OVCursor* cursor) override;
  OVDragObjectImp* CreateDragObjectImp(OVDragObject* dragObject) override;
  OVDragManagerImp* CreateDragManagerImp(OVDragManager* manager) override;
  OVTextMeasurementEngineImp* CreateTextMeasurementEngineImp(
      OVTextMeasurementEngine* engine) override;
  OVThreadCommunicatorImp* CreateThreadCommunicatorImp(OVThreadCommunicator* communicator) override;
  OVThreadCommunicatorProxyImp* CreateThreadCommunicatorProxyImp(
      OVThreadCommunicatorProxy* proxy) override;
  OVSingletonInstanceFuncBase<OVSystemInfo>* CreateSystemInfoSingletonFunc() override;
};

}  // namespace Orvane::details
