// The 3D preview pane's messages, its two context menus, the node choice list, the clipboard
// copies of the point under the pointer and the key actions of the 3D preview domain.
#include <atomic>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/app/secondary_window.h"
#include "lvlib/app/secondary_window_view_style.h"
#include "lvlib/app/value_clipboard.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/population/populator4.h"
#include "lvlib/preview/paint_manager.h"
#include "lvlib/view3d/preview_display_options.h"
#include "lvlib/view3d/preview_handler.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/see_view_menu_items.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_messages.h"
#include "orvane/controls/panel_button.h"
#include "orvane/core/event.h"
#include "orvane/core/event_manager.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/utilities.h"
#include "orvane/graphics/point.h"
#include "orvane/input/clipboard.h"
#include "orvane/resources/bitmap.h"
#include "orvane/windows/contextual_menu.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

using namespace Orvane;

// The key actions of the 3D preview input domain the pane acts on.
enum PreviewKeyAction : int {
  // HandleKeyDown tests these numbers as ranges: kRotateOrbitKey to kZoomOutKey are left to the
  // navigation, and kDeleteKey to kToggleDOFHelperKey reach the pane's own switch. An action
  // numbered outside both ranges is ignored unless it is tested for separately, as
  // kContextClickKey is.
  kContextClickKey = 37,
  kRotateOrbitKey = 38,
  kZoomOutKey = 42,
  kDeleteKey = 43,
  kRestoreInstanceKey = 44,
  kResetInstanceTransformKey = 45,
  kPauseToggleKey = 46,
  kResetKey = 47,
  kToggleRayTracedModeKey = 48,
  kFitSubjectKey = 49,
  kIncreaseExposureKey = 50,
  kDecreaseExposureKey = 51,
  kIncreaseNearClipKey = 52,
  kDecreaseNearClipKey = 53,
  kToggleFocusPointModeKey = 54,
  kCentreOnFocusPointKey = 55,
  kToggleLookAtModeKey = 56,
  kToggleAutoExposureKey = 57,
  kCancelKey = 58,
  kOpenParamViewKey = 59,
  kSwitchTransformModeKey = 60,
  kDropToTerrainKey = 61,
  kShowDropPointKey = 62,
  kToggleCompassKey = 63,
  kAdvanceCompassDisplayModeKey = 64,
  kToggleMeasureModeKey = 65,
  kCopyViewToRenderCameraKey = 66,
  kToggleThirdsLinesKey = 67,
  kToggleElapsedFrameTimeKey = 68,
  kToggleDOFHelperKey = 69,
};

// Manipulation modes of a preview handler.
constexpr int kMoveMode = 1;
constexpr int kRotateMode = 2;
constexpr int kScaleMode = 4;

// The object preview mode items for the display modes 0 to 4.
constexpr uint32_t kModeItems[] = {apSeeView::kHiddenModeItem, apSeeView::kBoundingBoxModeItem,
                                   apSeeView::kWireframeModeItem, apSeeView::kSmoothShadedModeItem,
                                   apSeeView::kTexturedModeItem};

using apSeeViewMenus::AppendItem;
using apSeeViewMenus::AppendSubMenu;

// Both context menus start with the three copies; their ids differ.
void AppendCopyItems(OVMenu& menu, uint32_t altitude, uint32_t coordinates, uint32_t slope) {
  AppendItem(menu, altitude, "Copy Altitude");
  AppendItem(menu, coordinates, "Copy Coordinates");
  AppendItem(menu, slope, "Copy Slope Angle");
  menu.AppendASeparator();
}

// A pane outside a dock ends both menus with its tab items.
void AppendTabItems(OVMenu& menu) {
  menu.AppendASeparator();
  AppendItem(menu, apSeeView::kNetworkTabItem, "Open New Network View in Tab");
  AppendItem(menu, apSeeView::kPreviewTabItem, "Open New 3D Preview in Tab");
  AppendItem(menu, apSeeView::kCloseThisViewItem, "Close This View");
}

// Callers pass an item id minus the first id of its range. The test is unsigned, so an id past the
// end of the list gives null instead of reading beyond it.
nxBase* Element(const std::vector<nxBase*>& nodes, uint32_t index) {
  return index < nodes.size() ? nodes[index] : nullptr;
}

// Toggle keys use this to act once per press, however long the key is held down.
bool IsAutoRepeat(const OVKeyEvent& event) {
  return (event.extra & apSeeView::kAutoRepeatKeyFlag) != 0;
}

void CopyText(const std::string& text) {
  OVClipboard* clipboard = OVClipboard::Instance();
  clipboard->AddText(text);
  clipboard->Synchronise();
}

// Hears the item a shown menu reports, from the menu or any of its submenus.
class MenuChoice : public OVMessenger {
 public:
  // Null menus are skipped because the short context menu has no submenus, and PopUpAtPointer
  // passes those pointers all the same.
  explicit MenuChoice(std::initializer_list<OVMenu*> menus) {
    for (OVMenu* menu : menus)
      if (menu) ListenTo(menu, kOVMenuItemSelectedMessage, OVMessageRouterBase(this));
  }
  void ReceiveAMessage(OVMessenger*, OVMessage& message) override {
    // The id is copied out at once, so nothing here depends on the message data after the call.
    if (message.GetData()) chosen = *static_cast<const uint32_t*>(message.GetData());
  }
  // Zero stands for no choice, so no menu item may use 0 as its id.
  uint32_t chosen = 0;
};

}  // namespace

// ---- messages

void apSeeView::ReceiveAMessage(OVMessenger* sender, OVMessage& message) {
  // A case that returns has dealt with the message in full; one that breaks passes it on to OVPane
  // at the end. A new case has to choose between the two deliberately.
  const uint32_t id = message.GetMessageID();
  void* data = message.GetData();
  // The null test matters: without it, a message with no sender would match every control that has
  // not been created.
  auto is = [sender](const void* control) { return control && sender == control; };
  auto value = [](OVControl* c) { return c->GetValue() != 0; };
  switch (id) {
    case kOVActionMessage:
    case kOVValueChangedMessage: {
      // The controls fall into three groups: the pause button and render toggles answer to both
      // kinds of message, the menu and drop-down buttons to a value change only, and the rest to
      // an action only. A message of the wrong kind for its control goes on to OVPane.
      const bool action = id == kOVActionMessage;
      // One click arrives as one message of either kind.
      if (is(pauseButton_)) return OnPauseButton();
      // The render toggles act on their value, so a second message of the click changes nothing.
      if (is(shadersButton_)) return SetShadersEnabled(value(shadersButton_));
      if (is(atmosphereButton_)) return SetAtmosphereEnabled(value(atmosphereButton_));
      if (is(lightingButton_)) return SetLightingEnabled(value(lightingButton_));
      if (is(pathTracingButton_)) return SetPathTracingEnabled(value(pathTracingButton_));
      if (is(objectDisplayButton_) && !action) return OnObjectDisplayMenuChoice();
      if (is(populationButton_) && !action) return OnPopulationMenuChoice();
      if (is(paintButton_) && !action) return OnPaintButton();
      if (is(cameraButton_) && !action) return OnSwitchCamButton();
      if (is(resetMenuButton_) && !action) return OnResetMenuChoice();
      if (action) {
        if (is(maximiseButton_)) return OnMaximiseButton();
        if (is(closeButton_)) return Close();
        if (is(zoomInButton_)) return OnZoomInButton();
        if (is(zoomOutButton_)) return OnZoomOutButton();
        if (is(resetButton_)) return OnResetButton();
        if (is(copyViewButton_)) return CopyViewToRenderCamera();
        if (is(lookAtButton_)) return OnLookAtButton(value(lookAtButton_));
        if (is(focusPointButton_)) return OnFocusPointButton();
        if (is(freeOrbitButton_)) return SetFreeOrbit(value(freeOrbitButton_));
        if (is(measureButton_)) {
          if (canvas_) canvas_->ToggleMeasureMode();
          return;
        }
        if (is(dofButton_)) return OnDepthOfFieldButton();
        if (is(hdButton_)) return SetHighDefinition(value(hdButton_));
        if (is(rtpButton_)) return SetRayTracedMode(value(rtpButton_));
      }
      break;
    }
    // The request may come from the button or from the menu it opens, and both lead to the same
    // handler, which fills the menu before it appears.
    case kOVPrepareMenuMessage:
      if (is(objectDisplayButton_) || is(objectDisplayMenu_.get()))
        return OnPrepareObjectDisplayMenu();
      if (is(paintButton_) || is(paintMenu_.get())) return OnPreparePaintMenu();
      if (is(populationButton_) || is(populationMenu_.get())) return OnPreparePopulationMenu();
      if (is(resetMenuButton_) || is(resetMenu_.get())) return OnPrepareResetMenu();
      if (is(centreMenu_.get())) return OnPrepareCentreMenu();
      if (is(snapMenu_.get())) return OnPrepareSnapMenu();
      break;
    case kOVTimerFiredMessage:
      if (is(renderTimer_)) return OnRenderTimer();
      if (is(redrawTimer_)) return OnRedrawTimer();
      break;
    // Only the pane's own change of size leads to a new layout. The size pane is moved by that
    // layout, so its message ends here.
    case kOVBoundsChangedMessage:
      if (sender == this) return LayOutCanvas();  // the size pane follows inside
      if (is(sizePane_)) return;
      break;
    case kPreviewLocationChangedMessage:
      return OnPreviewLocationChanged(message);
    case kClose3DPreviewMessage:
      // Close requests from another pane's canvas are not for this one and go on to OVPane.
      if (is(canvas_)) return CloseView();
      break;
    case kPreviewContextMenuMessage:
      return ShowContextMenu();
    case kPreviewShortContextMenuMessage:
      return ShowShortContextMenu();
    case kPreviewNodeMenuMessage:
      return ShowNodeChoiceMenu(message);
    case kViewMaximiseChangedMessage:
      return UpdateMaximiseButton();
    case kPreviewTogglePauseMessage:
      return TogglePauseButton();
    case kPreviewUnpauseMessage:
      return ReleasePauseButton();
    // The data is the pane that asked, as PauseOtherPreviews sends it. Comparing it with this pane
    // keeps the asking pane running, and a canvas that is already paused is left alone.
    case kPreviewCommandMessage:
      // Another pane's "Pause all Other Previews": pause through the button, as a click would.
      if (data && data != static_cast<void*>(this) && canvas_ && !canvas_->IsPaused() &&
          pauseButton_)
        pauseButton_->SetValue(1, 1);
      return;
    case kPreviewCameraChangedMessage:
      return UpdateToolbar();
    case kPreviewViewChangedMessage:
      if (cameraButton_) cameraButton_->UpdateFromCanvas();
      return;
    case kPreviewViewNodeChangedMessage:
      // The canvas's message is sent again in the pane's own name, so listeners need only know the
      // pane.
      if (is(canvas_)) SendAMessage(kPreviewViewNodeChangedMessage, data);
      return;
    case kPreviewOptionsBeginUpdateMessage:
      // This is a flag and not a count, so begin and end messages do not nest: the first end
      // message closes the batch. Restart requests that arrive in between are dropped and not kept
      // for later.
      batch_ = 1;
      return;
    case kPreviewOptionsEndUpdateMessage:
      batch_ = 0;
      return;
    case kRestartPreviewsMessage:
      if (!batch_) RequestRenderRestart(true);
      return;
    case kPreviewSettingsChangedMessage:
      // The data is an optional flag of one byte; with no data the restart is made as if the flag
      // were set.
      if (!batch_)
        AbortAndRestartRender(data ? *static_cast<const unsigned char*>(data) != 0 : true);
      return;
    case kUpdateAspectRatiosMessage:
      if (!canvas_) return;
      // The render area is fitted even during a batch; only the restart is held back.
      canvas_->FitRenderArea(canvas_->GetWidth(), canvas_->GetHeight());
      if (!batch_) RequestRenderRestart(false);
      return;
    case kPreviewRedrawMessage:
      if (canvas_) canvas_->RequestRedraw();
      break;
    case kPreviewQueryShowNavPanelMessage:
      // This is a query: the sender passes the address of one byte, and the answer is written
      // there before the call returns.
      if (data) *static_cast<unsigned char*>(data) = docked_;
      return;
    case kNxNodeAboutToBeDestroyedMessage:
      return OnNodeAboutToBeDestroyed(message);
    case kNxNodeRenamedMessage:
      // Only a new name for the previewed node changes the title. The record lives on the stack,
      // so a receiver must not keep its address after the call.
      if (data && canvas_ && static_cast<nxBase*>(data) == canvas_->GetPreviewNode()) {
        LV2PreviewTitleChangedData title{canvas_->GetPreviewNode(), this};
        SendAMessage(kPreviewTitleChangedMessage, &title);
      }
      break;
    default:
      break;
  }
  OVPane::ReceiveAMessage(sender, message);
}

void apSeeView::OnNodeAboutToBeDestroyed(OVMessage& message) {
  auto* node = static_cast<nxBase*>(message.GetData());
  // Every destroyed node is announced here, so nodes the canvas does not hold are passed over
  // without touching the render.
  if (!canvas_ || !canvas_->HoldsNode(node)) return;
  // The render stops before the nodes are let go, since it may still be reading them. After that a
  // docked pane stays open and empty, while any other pane closes.
  canvas_->AbortRender();
  canvas_->ForgetHeldNodes();
  if (!docked_) Close();
}

void apSeeView::OnPreviewLocationChanged(OVMessage& message) {
  // Only the canvas sends the read-out, always as its own record.
  const auto* record = static_cast<const apSeeViewGLWidget::LocationReadout*>(
      static_cast<const LV2PreviewLocationReadout*>(message.GetData()));
  // The message can come from another pane's canvas too, so the canvas in the record decides
  // whether the read-out belongs here.
  if (!record || !canvas_ || record->canvas != canvas_) return;
  auto text = [](const std::string& s) { return nxString(s.c_str()); };
  // Kind 0 fills the four fields with the position and slope, kind 1 with the velocities. Any
  // other kind leaves the texts as they are.
  if (record->kind == 0) {
    SetReadoutTexts(text(record->x), text(record->y), text(record->z), text(record->slope));
  } else if (record->kind == 1) {
    SetReadoutTexts(text("Vx: " + record->velocityX), text("Vy: " + record->velocityY),
                    text("Vz: " + record->velocityZ), text("Vheight: " + record->heightVelocity));
  }
}

// ---- context menus

apSeeView::ContextMenu apSeeView::BuildContextMenu() {
  // The menus and the node lists are built together because an item's id is only an offset into
  // its list. HandleContextMenuChoice must therefore get this same object: a list gathered afresh
  // after the choice could have a different order.
  ContextMenu built;
  built.full = true;
  built.menu = std::make_shared<OVContextualMenu>();
  OVMenu& menu = *built.menu;
  AppendCopyItems(menu, kCopyAltitudeItem, kCopyCoordinatesItem, kCopySlopeAngleItem);
  // Without a canvas the preview counts as not paused, and the toggles below likewise count as
  // off.
  const bool paused = canvas_ && canvas_->IsPaused();
  AppendItem(menu, kPauseItem, paused ? "Resume Preview Rendering" : "Pause Preview Rendering");
  AppendItem(menu, kResetPreviewItem, "Reset Preview");
  AppendItem(menu, kPauseOthersItem, "Pause all Other Previews");
  menu.AppendASeparator();
  // The text names what a click will do and not the present state: a toggle that is on shows its
  // "Disable" wording.
  struct Toggle {
    uint32_t id;
    bool on;
    const char* disable;
    const char* enable;
    const OVBitmap* image;
  };
  const Toggle toggles[] = {
      {kShadersItem, canvas_ && canvas_->GetShadersEnabled(), "Disable Shaders", "Enable Shaders",
       shadersBitmap_},
      {kAtmosphereItem, canvas_ && canvas_->GetAtmosphereEnabled(), "Disable Atmosphere",
       "Enable Atmosphere", atmosphereBitmap_},
      {kLightingItem, canvas_ && canvas_->GetLightingEnabled(), "Disable Lighting",
       "Enable Lighting", lightingBitmap_},
      {kPathTracingItem, canvas_ && canvas_->GetPathTracingEnabled(), "Disable Path Tracing",
       "Enable Path Tracing", pathTracingBitmap_},
  };
  for (const Toggle& t : toggles)
    AppendItem(menu, t.id, t.on ? t.disable : t.enable, true, t.image);
  menu.AppendASeparator();

  // This first call also supplies the selected node, which the next two submenus need to decide
  // whether their "Selected item" entry is enabled. It has to stay ahead of them.
  built.selectMenu = std::make_shared<OVMenu>();
  built.selected =
      AppendSelectionItems(*built.selectMenu, kFirstSelectObjectItem, built.selectNodes);
  AppendSubMenu(menu, "Select Object or Shader", built.selectMenu);
  built.centreMenu = std::make_shared<OVMenu>();
  AppendItem(*built.centreMenu, kCentreOnSelectedItem, "Selected item");
  built.centreMenu->AppendASeparator();
  AppendSelectionItems(*built.centreMenu, kFirstCentreObjectItem, built.centreNodes);
  // The entry stays visible but disabled, so the submenu keeps its shape whether or not something
  // is selected.
  if (!built.selected) built.centreMenu->DisableMenuItem(kCentreOnSelectedItem, false);
  AppendSubMenu(menu, "Centre on Object or Shader", built.centreMenu);
  built.snapMenu = std::make_shared<OVMenu>();
  AppendItem(*built.snapMenu, kSnapToSelectedItem, "Selected item");
  built.snapMenu->AppendASeparator();
  AppendSelectionItems(*built.snapMenu, kFirstSnapObjectItem, built.snapNodes);
  if (!built.selected) built.snapMenu->DisableMenuItem(kSnapToSelectedItem, false);
  AppendSubMenu(menu, "Snap to Object or Shader", built.snapMenu);

  // The handle object is the object whose handle was clicked last; the canvas keeps it as its
  // selection.
  built.handleObject = canvas_ ? canvas_->GetSelectedObject() : nullptr;
  // The submenu is filled from the handle object and not from the node in built.selected, and
  // ApplyObjectPreviewMode later receives that same object.
  built.previewModeMenu = std::make_shared<OVMenu>();
  AppendObjectPreviewModeItems(*built.previewModeMenu, built.handleObject);
  AppendSubMenu(menu, "Object Preview Mode", built.previewModeMenu);

  // An edit running in the canvas comes first, whatever object was clicked last. Only when there
  // is none does the clicked population decide which of the two items appears.
  if (canvas_ && canvas_->IsEditingPopulation()) {
    menu.AppendASeparator();
    AppendItem(menu, kFinishEditingItem, "Finish Editing Population Instances");
  } else if (auto* population = dynamic_cast<Populator4*>(built.handleObject)) {
    menu.AppendASeparator();
    if (population->IsEditing())
      AppendItem(menu, kFinishEditingItem, "Finish Editing Population Instances");
    else
      AppendItem(menu, kStartEditingItem, "Start Editing Population Instances");
  }
  if (!docked_) AppendTabItems(menu);
  return built;
}

void apSeeView::AppendObjectPreviewModeItems(OVMenu& menu, nxBase* object) {
  // Both dead ends add a single disabled line, so the submenu explains why it offers nothing
  // instead of opening empty.
  if (!object) {
    AppendItem(menu, kNoPreviewModesItem, "No Object: Click on Object Handle", false);
    return;
  }
  auto* handler = dynamic_cast<apPreviewHandler*>(object->PreviewHandler());
  if (!handler || !handler->SupportsPreviewDisplayOptions()) {
    AppendItem(menu, kNoPreviewModesItem, "No Preview Modes for Item", false);
    return;
  }
  AppendItem(menu, kHiddenModeItem, "Hidden");
  AppendItem(menu, kBoundingBoxModeItem, "Bounding Box");
  AppendItem(menu, kWireframeModeItem, "Wireframe");
  AppendItem(menu, kWireframeBoxItem, "    with Bounding Box");
  AppendItem(menu, kSmoothShadedModeItem, "Smooth Shaded");
  AppendItem(menu, kTexturedModeItem, "Textured");
  // The start value of -1 lies outside the table, so no mode is ticked unless a real one is read.
  int mode = -1;
  unsigned char withBox = 0;
  object->GetParam(apPreviewDisplayOptions::ms_displayModeParam, mode, nxWhoSystem);
  object->GetParam(apPreviewDisplayOptions::ms_WFBoundingBoxParam, withBox, nxWhoSystem);
  // The mode is the index into kModeItems: mode 2 ticks kWireframeModeItem. The range test keeps
  // an unexpected stored value from reading past the table.
  if (mode >= 0 && mode < static_cast<int>(std::size(kModeItems)))
    menu.CheckMenuItem(kModeItems[mode], false);
  // The box flag is a parameter of its own, so it can be ticked alongside any display mode.
  if (withBox) menu.CheckMenuItem(kWireframeBoxItem, false);
}

void apSeeView::ApplyObjectPreviewMode(nxBase* object, uint32_t id) {
  if (!object) return;
  // The box item flips a flag and is handled apart from the five modes, which exclude one another.
  if (id == kWireframeBoxItem) {
    unsigned char withBox = 0;
    if (!object->GetParam(apPreviewDisplayOptions::ms_WFBoundingBoxParam, withBox, nxWhoSystem))
      return;
    const unsigned char flipped = withBox ? 0 : 1;
    object->SetParam(apPreviewDisplayOptions::ms_WFBoundingBoxParam, flipped, nxWhoSystem, true);
    return;
  }
  // This is the reverse of the lookup used for the tick: kWireframeModeItem is found at index 2,
  // so mode 2 is stored. An id missing from the table changes nothing.
  for (int mode = 0; mode < static_cast<int>(std::size(kModeItems)); ++mode) {
    if (kModeItems[mode] != id) continue;
    int current = -1;
    if (!object->GetParam(apPreviewDisplayOptions::ms_displayModeParam, current, nxWhoSystem))
      return;
    // Choosing the mode already in force writes nothing, which spares the object a needless
    // change.
    if (current != mode)
      object->SetParam(apPreviewDisplayOptions::ms_displayModeParam, mode, nxWhoSystem, true);
    return;
  }
}

apSeeView::ContextMenu apSeeView::BuildShortContextMenu() {
  ContextMenu built;
  // The flag sends HandleContextMenuChoice down its short branch, which returns before the submenu
  // lists, left empty here, are consulted.
  built.full = false;
  built.menu = std::make_shared<OVContextualMenu>();
  OVMenu& menu = *built.menu;
  AppendCopyItems(menu, kShortCopyAltitudeItem, kShortCopyCoordinatesItem,
                  kShortCopySlopeAngleItem);
  AppendItem(menu, kResetPreviewItem, "Reset Preview");
  AppendItem(menu, kOpenInNewWindowItem, "Open in New Window");
  if (!docked_) AppendTabItems(menu);
  return built;
}

void apSeeView::ToggleButtonFromMenu(OVPanelButton* button, bool canvasFlag) {
  // The flag is the present state and the button gets the opposite: on gives 0, off gives 1. The
  // change then comes back through ReceiveAMessage as a click would, so the menu and the toolbar
  // share one path. Without the button the item does nothing.
  if (button) button->SetValue(canvasFlag ? 0 : 1, 1);
}

void apSeeView::PauseOtherPreviews() {
  // The command travels inside a second message that asks for it to be passed on to the other
  // panes. Its data is this pane, by which the receiving code recognises and spares the sender.
  OVMessage inner(kPreviewCommandMessage, this);
  SendAMessage(kRebroadcastMessage, &inner);
}

void apSeeView::HandleContextMenuChoice(const ContextMenu& menu, uint32_t id) {
  // Items both menus share.
  switch (id) {
    case kResetPreviewItem:
      // The pause is released first, so that the reset preview is free to render.
      ReleasePauseButton();
      if (canvas_) canvas_->ResetPreview(true);
      return;
    case kNetworkTabItem:
      return RequestNetworkViewTab();
    case kPreviewTabItem:
      return Request3DPreviewTab();
    case kCloseThisViewItem:
      return CloseView();
    default:
      break;
  }
  // Each case of this branch returns, so a choice from the short menu cannot reach the full menu's
  // ids below.
  if (!menu.full) {
    switch (id) {
      case kShortCopyAltitudeItem:
        return CopyAltitude();
      case kShortCopyCoordinatesItem:
        return CopyCoordinates();
      case kShortCopySlopeAngleItem:
        return CopySlopeAngle();
      case kOpenInNewWindowItem: {
        LV2SecondaryWindowShaderViewStyleData style;
        style.shader = canvas_ ? canvas_->GetPreviewNode() : nullptr;
        // With no canvas or no previewed node the shader stays null and the window takes the plain
        // name "Preview".
        style.name = style.shader ? style.shader->Name() : nxString("Preview");
        LV2Core::Instance()->OpenNewSecondaryWindow(LV2SecondaryWindowEnum::kShaderPreview, &style);
        return;
      }
      default:
        return;
    }
  }
  switch (id) {
    case kCopyAltitudeItem:
      return CopyAltitude();
    case kCopyCoordinatesItem:
      return CopyCoordinates();
    case kCopySlopeAngleItem:
      return CopySlopeAngle();
    case kPauseItem:
      // The pause also goes through the button, so the button's look and the canvas stay in step.
      if (pauseButton_) pauseButton_->SetValue(canvas_ && canvas_->IsPaused() ? 0 : 1, 1);
      return;
    case kPauseOthersItem:
      return PauseOtherPreviews();
    case kShadersItem:
      return ToggleButtonFromMenu(shadersButton_, canvas_ && canvas_->GetShadersEnabled());
    case kAtmosphereItem:
      return ToggleButtonFromMenu(atmosphereButton_, canvas_ && canvas_->GetAtmosphereEnabled());
    case kLightingItem:
      return ToggleButtonFromMenu(lightingButton_, canvas_ && canvas_->GetLightingEnabled());
    case kPathTracingItem:
      return ToggleButtonFromMenu(pathTracingButton_, canvas_ && canvas_->GetPathTracingEnabled());
    case kCentreOnSelectedItem:
      // The node is the one found when the menu was built, which is what the enabled state of the
      // item was based on.
      if (canvas_ && menu.selected) canvas_->FrameNode(menu.selected);
      return;
    case kSnapToSelectedItem:
      if (canvas_ && menu.selected) canvas_->SnapToNode(menu.selected);
      return;
    case kFinishEditingItem:
      // The test follows the order used in BuildContextMenu: the population under edit in the
      // canvas first, then the clicked one.
      if (canvas_ && canvas_->IsEditingPopulation()) {
        LV2SendMessageToCore(this, kStartPopulationEditingMessage,
                             static_cast<void*>(canvas_->GetEditedPopulation()));
      } else if (auto* population = dynamic_cast<Populator4*>(menu.handleObject)) {
        LV2SendMessageToCore(this, kStartPopulationEditingMessage, static_cast<void*>(population));
      }
      return;
    case kStartEditingItem:
      // The cast is repeated because the handle object may be null or of another type; both give
      // null and nothing is started.
      if (canvas_)
        if (auto* population = dynamic_cast<Populator4*>(menu.handleObject))
          canvas_->SetEditedPopulation(population);
      return;
    default:
      break;
  }
  if (id >= kHiddenModeItem && id <= kTexturedModeItem)
    return ApplyObjectPreviewMode(menu.handleObject, id);
  // From here on the id belongs to one of the submenu ranges, and all of these act on the canvas.
  if (!canvas_) return;
  // The select range has no upper limit and is tested first, so its ids must stay above all
  // others; a new range placed higher would be caught here. The id kFirstSelectObjectItem + 2
  // picks selectNodes[2].
  if (id >= kFirstSelectObjectItem) {
    if (nxBase* node = Element(menu.selectNodes, id - kFirstSelectObjectItem))
      canvas_->SelectObjectExclusively(node);
  } else if (id >= kFirstCentreObjectItem && id <= kLastCentreObjectItem) {
    if (nxBase* node = Element(menu.centreNodes, id - kFirstCentreObjectItem))
      canvas_->FrameNode(node);
  } else if (id >= kFirstSnapObjectItem && id <= kLastSnapObjectItem) {
    if (nxBase* node = Element(menu.snapNodes, id - kFirstSnapObjectItem))
      canvas_->SnapToNode(node);
  }
}

void apSeeView::PopUpAtPointer(const ContextMenu& built) {
  // The listener is created before the menu is shown, because the choice is reported while Show()
  // runs. The submenus are included since each reports its own items.
  MenuChoice choice{built.menu.get(), built.selectMenu.get(), built.centreMenu.get(),
                    built.snapMenu.get(), built.previewModeMenu.get()};
  const OVPoint at =
      OVPointGlobalToLocal(this, OVEventManager::Instance()->GetGlobalMousePosition());
  // Both tests are needed before acting: the menu may be dismissed, or it may close without having
  // reported an item.
  if (!built.menu->Show(this, at) || choice.chosen == 0) return;
  HandleContextMenuChoice(built, choice.chosen);
}

void apSeeView::ShowContextMenu() {
  // A navigation move under way is ended before the menu opens, so it cannot carry on beneath it.
  navigation_.Cancel();
  PopUpAtPointer(BuildContextMenu());
}

void apSeeView::ShowShortContextMenu() {
  navigation_.Cancel();
  PopUpAtPointer(BuildShortContextMenu());
}

// ---- the node choice list

std::map<std::string, nxBase*> apSeeView::NodeChoices(const std::set<nxBase*>& nodes) {
  // The map sorts the list by name. Names are its keys, and emplace keeps the first node it meets
  // under a name, so each name appears once.
  std::map<std::string, nxBase*> byName;
  for (nxBase* node : nodes)
    if (node) byName.emplace(node->Name().Str(), node);
  return byName;
}

void apSeeView::ShowNodeChoiceMenu(OVMessage& message) {
  auto* request = static_cast<apPreviewNodeChoice*>(message.GetData());
  // An incomplete or empty request returns here with the caller's result untouched. Past this
  // point the result is null unless an item is chosen.
  if (!request || !request->result || !request->nodes || request->nodes->empty()) return;
  navigation_.Cancel();
  const std::map<std::string, nxBase*> choices = NodeChoices(*request->nodes);
  // Items are numbered by their position in the list, from 1.
  OVContextualMenu menu;
  // Counting starts at 1 because MenuChoice uses 0 for no choice. The third entry has id 3 and is
  // found again two steps from the start of the map, which must not change in between.
  uint32_t position = 0;
  for (const auto& entry : choices) AppendItem(menu, ++position, entry.first);
  *request->result = nullptr;
  MenuChoice choice{&menu};
  const OVPoint at =
      OVPointGlobalToLocal(this, OVEventManager::Instance()->GetGlobalMousePosition());
  if (!menu.Show(this, at) || choice.chosen == 0 || choice.chosen > choices.size()) return;
  *request->result = std::next(choices.begin(), choice.chosen - 1)->second;
}

// ---- clipboard copies

bool apSeeView::PointerLocation(nxVector& position, double& slope) {
  // Without a canvas there is nothing to pick from, and the copy methods then leave the clipboard
  // as it was.
  if (!canvas_) return false;
  // The pick also fills four display texts; the copies use only the numbers, so the texts are
  // dropped.
  nxString texts[4];
  canvas_->PickUnderPointer(texts, position, slope);
  return true;
}

void apSeeView::CopyAltitude() {
  nxVector position;
  double slope = 0.0;
  // Height is the y axis here, so the altitude is the y component of the picked position.
  if (PointerLocation(position, slope)) CopyText(OVToString<double>(position.y));
}

void apSeeView::CopySlopeAngle() {
  nxVector position;
  double slope = 0.0;
  if (PointerLocation(position, slope)) CopyText(OVToString<double>(slope));
}

void apSeeView::CopyCoordinates() {
  nxVector position;
  double slope = 0.0;
  if (PointerLocation(position, slope)) apCopyCoordinates(position);
}

// ---- keys

int apSeeView::NextManipMode(int mode, int rotationAxes, int scaleAxes) {
  // The cycle runs move, rotate, scale and back to move, leaving out a mode for which the object
  // has no axes. With no rotation axes but some scale axes, 1 goes to 4 and then back to 1; with
  // neither, it stays at 1.
  switch (mode) {
    case 0:
    case kScaleMode:
      return kMoveMode;
    case kMoveMode:
      if (rotationAxes != 0) return kRotateMode;
      return scaleAxes != 0 ? kScaleMode : kMoveMode;
    case kRotateMode:
      return scaleAxes != 0 ? kScaleMode : kMoveMode;
    default:
      // A value that is none of the four known ones, such as 3, is handed back unchanged.
      return mode;
  }
}

// Releases matter only to the navigation, which may have a move held by a key; the pane's own
// actions run on the press.
bool apSeeView::HandleKeyUp(OVKeyEvent& event) { return navigation_.HandleKeyEvent(event); }

bool apSeeView::HandleKeyDown(OVKeyEvent& event) {
  // While a render is being prepared, keys are swallowed: true reports them as handled, so nothing
  // changes the scene and nobody else acts on them.
  if (apRenderPreparationCount.load() > 0) return true;
  // A double click consults the modifier as the last key left it, a key the painting took too.
  if (canvas_) canvas_->SetModifierState(event.modifiers);
  LV2PaintManager* paint = LV2PaintManager::Instance();
  // Painting has first claim on a key while it is active in this pane. A key it uses ends any
  // navigation and goes no further.
  if (paint->IsPaintingIn(this) && paint->HandleKeyEvent(this, event) != 0) {
    navigation_.Cancel();
    return true;
  }
  // The lookup gives the action bound to the key, so the rest of the method works with actions and
  // not with particular keys.
  const int action = static_cast<int>(
      LV2InputBindingManager::Instance()->ActionForKeyEvent(kLV2PreviewDomain, event));
  // The navigation manager keeps its move going only when it used the key.
  const bool navigated = navigation_.HandleKeyEvent(event);
  if (!navigated) navigation_.Cancel();
  // These actions are the navigation's own, so its answer is also the pane's answer.
  if (action >= kRotateOrbitKey && action <= kZoomOutKey) return navigated;
  if (action == kContextClickKey) {
    const OVPoint p =
        OVPointGlobalToLocal(this, OVEventManager::Instance()->GetGlobalMousePosition());
    // The pointer must lie over the canvas, edges included; elsewhere the key opens no menu and
    // only the navigation's answer counts.
    const OVRect r = GetCanvasBounds();
    if (!canvas_ || p.x < r.left || p.x > r.right || p.y < r.top || p.y > r.bottom)
      return navigated;
    // The project view gets the full menu and a node preview the short one.
    if (canvas_->IsProjectView())
      ShowContextMenu();
    else
      ShowShortContextMenu();
    return true;
  }
  if (action < kDeleteKey || action > kToggleDOFHelperKey) return navigated;
  // The pane's keys count as handled even without a canvas, so they are not passed on to be read
  // as something else.
  if (!canvas_) return true;
  switch (action) {
    case kPauseToggleKey:
      TogglePauseButton();
      canvas_->TogglePause();
      break;
    case kResetKey:
      ReleasePauseButton();
      canvas_->ResetPreview(true);
      break;
    case kToggleRayTracedModeKey:
      // The canvas switches first and the button is then set from its new state. Set the other way
      // round, the button would show the old mode.
      canvas_->ToggleRayTraceMode();
      if (rtpButton_) rtpButton_->SetValue(canvas_->IsRayTraceMode() ? 1 : 0, 1);
      UpdateToolbar();
      break;
    case kFitSubjectKey:
      // Nothing happens when no item is being previewed, as there is no subject to frame.
      if (nxBase* subject = canvas_->GetPreviewedItem()) canvas_->FrameNode(subject);
      break;
    case kIncreaseExposureKey:
      canvas_->IncreaseExposure();
      break;
    case kDecreaseExposureKey:
      canvas_->DecreaseExposure();
      break;
    case kIncreaseNearClipKey:
      canvas_->IncreaseNearClip();
      break;
    case kDecreaseNearClipKey:
      canvas_->DecreaseNearClip();
      break;
    case kToggleFocusPointModeKey:
      // Held down, the key would flip the mode back and forth.
      if (!IsAutoRepeat(event)) canvas_->ToggleFocusPointMode();
      break;
    case kCentreOnFocusPointKey:
      canvas_->CentreOnFocusPoint();
      break;
    case kToggleLookAtModeKey:
      if (!IsAutoRepeat(event)) canvas_->ToggleLookAtMode();
      break;
    case kToggleAutoExposureKey:
      break;  // the preview has no automatic exposure
    case kCancelKey:
      canvas_->CancelModes();
      break;
    case kSwitchTransformModeKey:
      if (nxBase* selected = canvas_->GetSelectedObject())
        if (auto* handler = dynamic_cast<apPreviewHandler*>(selected->PreviewHandler())) {
          // The handler's own axes decide which mode comes next, so the key skips modes the
          // selected object cannot use.
          handler->SetManipMode(NextManipMode(handler->GetManipMode(), handler->GetRotationAxes(),
                                              handler->GetScaleAxes()));
          // During a batch of option changes the new mode is stored but no restart is made for it.
          if (!batch_) AbortAndRestartRender(false);
        }
      break;
    case kShowDropPointKey:
      if (nxBase* selected = canvas_->GetSelectedObject())
        if (auto* handler = dynamic_cast<apPreviewHandler*>(selected->PreviewHandler())) {
          // The flag belongs to the handler of the selected object, so other objects keep their
          // own setting.
          handler->m_showDropPoint = !handler->m_showDropPoint;
          if (!batch_) AbortAndRestartRender(false);
        }
      break;
    case kToggleMeasureModeKey:
      canvas_->ToggleMeasureMode();
      break;
    case kCopyViewToRenderCameraKey:
      CopyViewToRenderCamera();
      break;
    case kToggleDOFHelperKey:
      canvas_->ToggleDepthOfFieldHelper();
      // As with ray tracing, the button is set from the canvas after the switch, so it shows the
      // result.
      if (dofButton_) dofButton_->SetValue(canvas_->GetDepthOfFieldHelper() ? 1 : 0, 1);
      break;
    case kDeleteKey:
      canvas_->DeleteSelection(false);
      break;
    case kRestoreInstanceKey:
      canvas_->RestoreDeletedInstances();
      break;
    case kResetInstanceTransformKey:
      canvas_->ResetModifiedInstances();
      break;
    case kOpenParamViewKey:
      canvas_->OpenSelectedParamView();
      break;
    case kDropToTerrainKey:
      canvas_->DropSelectedToSurface();
      break;
    case kToggleCompassKey:
      // The compass is switched by a plain setter, so the redraw that makes the change visible is
      // asked for separately.
      canvas_->SetCompassShown(!canvas_->IsCompassShown());
      canvas_->Redraw();
      break;
    case kAdvanceCompassDisplayModeKey:
      canvas_->AdvanceCompassDisplayMode();
      break;
    case kToggleThirdsLinesKey:
      canvas_->ToggleThirdsLines();
      break;
    case kToggleElapsedFrameTimeKey:
      canvas_->ToggleFrameTimeDisplay();
      break;
    default:
      break;
  }
  // Every action that reaches the switch counts as handled, even one that found nothing selected
  // or has no effect, so the key is not passed on.
  return true;
}
