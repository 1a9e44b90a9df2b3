// The application hub.
#include "lvlib/app/core.h"

#include <new>

#include "lvlib/animation/animation_pane_manager.h"
#include "lvlib/animation/curve_editor_window.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/gather_project_window.h"
#include "lvlib/app/preview_location_window.h"
#include "lvlib/app/project_asset_window.h"
#include "lvlib/app/secondary_window.h"
#include "lvlib/app/secondary_window_manager.h"
#include "lvlib/bindings/bindings_help_dialog.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/content_path_manager.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/node_chooser_window.h"
#include "lvlib/paramview/param_view.h"
#include "lvlib/prefs/preferences_dialog.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/view3d/navigation_window.h"
#include "lvlib/view3d/preview_window_manager.h"
#include "nxlib/foundation/cores.h"
#include "nxlib/nodes/base.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/utilities.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/graphics/display_manager.h"
#include "orvane/graphics/point.h"
#include "orvane/windows/window.h"
#include "orvane/windows/window_imp.h"
#include "orvane/windows/window_manager.h"

namespace {

// On the main window's display when one is found (position kind 1: centred there).
void PositionOnMainWindowDisplay(Orvane::OVWindow& window) {
  // Without a main window, a display manager or a display for the main window (answered as 0), the
  // window is left where it was and the caller still goes on to show it.
  apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow();
  Orvane::OVDisplayManager* displays = Orvane::OVDisplayManager::Instance();
  if (!main || !displays) return;
  if (const uint32_t display = displays->GetDisplayForWindow(*main); display != 0)
    window.Position(1, display);
}

// Passed as the `created` step to OpenToolWindow. Positioning comes before Show so that the window
// does not first appear in one place and then jump to another.
void PositionShowAndBringForward(Orvane::OVWindow& window) {
  PositionOnMainWindowDisplay(window);
  window.Show();
  window.BringToFront();
}

}  // namespace

namespace {
// These two names are part of the path on disk. If either changes, GetApplicationDataFolder leads
// to a different folder and files kept under the earlier one are no longer found there.
constexpr const char* kMakerFolderName = "Brightfold Software";
constexpr const char* kProductFolderName = "Lumivale 4";
constexpr const char* kRootHelpName = "project_settings";
// The quick node palette's corner relative to the point it was asked at.
constexpr int32_t kQuickPaletteOffsetX = 20;
// Negative moves the corner up: asked at 300, 200, the palette's corner goes to 320, 140.
constexpr int32_t kQuickPaletteOffsetY = -60;
}  // namespace

LV2Core::LV2Core() = default;
LV2Core::~LV2Core() = default;

// Handles the message in the hub first, then passes it to the base class whatever the case was. A
// wrapped message comes through here twice: once as the wrapper and once, from
// HandleMessageRebroadcast, as the message inside it.
void LV2Core::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  switch (message.GetMessageID()) {
    case kRebroadcastMessage:
      HandleMessageRebroadcast(message);
      break;
    case kPreferencesChangedMessage:
      HandlePreferencesChanged();
      break;
    case kRenderStatusMessage:
      HandleRenderStatusMessage(message);
      break;
    case kCurrentRenderSavedMessage:
      HandleCurrentRenderHasBeenSavedMessage(message);
      break;
    case Orvane::kOVWindowCreatedMessage:
      // The sender is matched against the slot pointers, so a window must be stored in its slot
      // before it is created. Otherwise this message finds no slot and the window never counts as
      // open.
      if (ToolWindowSlot* slot = FindToolWindowSlot(sender)) slot->open = true;
      break;
    case Orvane::kOVWindowClosedMessage:
      // Clearing the slot drops the pointer to the closed window, and the next opening of that
      // kind makes a new one. StopListeningTo has to come before the reset because it reads the
      // pointer from the slot.
      if (ToolWindowSlot* slot = FindToolWindowSlot(sender)) {
        // The bindings help dialog stays heard: it tells the hub about its show-key control.
        if (slot != &toolWindows_[static_cast<int>(LV2ToolWindow::kBindingsHelp)])
          StopListeningTo(slot->window);
        *slot = ToolWindowSlot{};
      }
      break;
    default:
      break;
  }
  Orvane::OVMessenger::ReceiveAMessage(sender, message);
}

// Unwraps the message that LV2SendMessageToCore packed as the wrapper's data. The hub acts on it
// before its listeners hear it, so a listener that asks the hub, for example for the render
// status, gets the state after this message.
void LV2Core::HandleMessageRebroadcast(Orvane::OVMessage& wrapper) {
  auto* inner = static_cast<Orvane::OVMessage*>(wrapper.GetData());
  if (inner == nullptr) return;
  // Passing the hub as sender means FindToolWindowSlot answers null, so a re-broadcast created or
  // closed message cannot change a tool window slot.
  ReceiveAMessage(this, *inner);
  SendAMessage(*inner);
}

void LV2Core::HandlePreferencesChanged() {
  // Content paths, mouse buttons, core count and parameter views are all brought up to date before
  // kPreferencesChangedMessage goes out at the end, so listeners that react to it by reading them
  // find the new settings.
  SetupContentPathsFromPreferences();
  LV2InputBindingManager::Instance()->ApplyMouseButtonPresetFromPreferences();
  SendAMessage(kNetworkPrefsChangedMessage, nullptr);
  const LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  nxSetPreferredNumCores(prefs.startup_overrideNumCoresDetection,
                         static_cast<int>(prefs.startup_preferredNumCores));
  apParamView::PreferencesChanged();
  SendAMessage(kPreferencesChangedMessage, nullptr);
}

void LV2Core::SetupContentPathsFromPreferences() {
  LV2ContentPathManager* paths = LV2ContentPathManager::Instance();
  const LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  LV2PrefsFolderItem item;
  // Only paths entered under the preferences source are taken out, one type at a time. Without
  // this step, a folder deleted from the preferences would stay in use and the remaining ones
  // would be added again.
  paths->RemoveContentPaths(kContentPathSourcePreferences, kContentPathTypeLibrary);
  // GetLibraryFolder answers false once the index is past the last folder, which ends the loop.
  // With an empty list nothing is added, and only the removal above takes effect.
  for (unsigned i = 0; prefs.GetLibraryFolder(i, item); ++i)
    paths->AddContentPath(kContentPathSourcePreferences, kContentPathTypeLibrary, item.folder,
                          true);
  paths->RemoveContentPaths(kContentPathSourcePreferences, kContentPathTypeUserContent);
  for (unsigned i = 0; prefs.GetContentFolder(i, item); ++i)
    paths->AddContentPath(kContentPathSourcePreferences, kContentPathTypeUserContent, item.folder,
                          true);
}

void LV2Core::HandleRenderStatusMessage(Orvane::OVMessage& message) {
  const auto* data = static_cast<const LV2RenderStatusMessageData*>(message.GetData());
  if (data == nullptr) return;
  // A report from another node starts a fresh status with `saved` false. Further reports from the
  // same node update the three flags below and leave `saved` as it was.
  if (!renderStatus_ || renderStatus_->renderNode != data->renderNode) {
    renderStatus_ = std::make_unique<RenderStatus>();
    renderStatus_->renderNode = data->renderNode;
  }
  // The flags arrive as bytes, and any value other than 0 counts as true.
  renderStatus_->hasRenderedImage = data->hasRenderedImage != 0;
  renderStatus_->paused = data->paused != 0;
  renderStatus_->rendering = data->rendering != 0;
}

void LV2Core::HandleCurrentRenderHasBeenSavedMessage(Orvane::OVMessage& message) {
  const void* node = message.GetData();
  // The data is the render node's address, compared and not followed. A save reported for a node
  // other than the one now tracked is ignored, so it cannot mark the newer render as saved.
  if (node != nullptr && renderStatus_ && renderStatus_->renderNode == node)
    renderStatus_->saved = true;
}

// Until this runs, the flag holds its initial value of 1, whatever the preferences say.
void LV2Core::InitFromPreferences() {
  showBindingsHelpKey_ =
      LV2PreferencesManager::Instance()->GetPreferences().misc_bindingsHelpDialogShowKey ? 1 : 0;
}

void LV2Core::SetShowBindingsHelpDialogKey(const unsigned char& show) {
  showBindingsHelpKey_ = show;
  // The hub keeps the byte as given while the preferences keep only whether it is nonzero: a 2
  // stays 2 here, but comes back as 1 after the next InitFromPreferences.
  LV2PreferencesManager::Instance()->GetPreferences().misc_bindingsHelpDialogShowKey = show != 0;
}

apApplicationWindow* LV2Core::GetApplicationWindow() const {
  // The checked cast gives null both when there is no main window and when the main window is of
  // another type, so callers need just one null test.
  return dynamic_cast<apApplicationWindow*>(
      Orvane::OVWindowManager::Instance()->GetBaseMainWindow());
}

apProject* LV2Core::GetProject() const {
  apApplicationWindow* window = GetApplicationWindow();
  return window != nullptr ? window->GetProject() : nullptr;
}

// `saved` plays no part here: an image that has already been saved can be saved again.
bool LV2Core::IsCurrentRenderSaveable() const {
  return renderStatus_ && renderStatus_->hasRenderedImage && !renderStatus_->rendering &&
         !renderStatus_->paused;
}

void LV2Core::NotifyRenderCompletion() {
  if (LV2PreferencesManager::Instance()->GetPreferences().rendering_completionNotification == 1)
    Orvane::OVBeep();
}

// The hub changes nothing itself; the views that listen to it have to react to the message.
void LV2Core::UpdateSeeViewAspectRatios() { SendAMessage(kUpdateAspectRatiosMessage, nullptr); }

int32_t LV2Core::GetApplicationDataFolder(Orvane::OVFile& folder) {
  Orvane::OVFileManager* files = Orvane::OVFileManager::Instance();
  Orvane::OVFile configuration;
  int32_t error = files->GetSpecialFolder(Orvane::OVFileManager::kConfigurationFolder,
                                          Orvane::OVFileManager::kUserDomain, true, configuration);
  if (error != 0) return error;
  Orvane::OVFile maker;
  error = files->CreateFolderWithParent(configuration, kMakerFolderName, maker, true);
  if (error != 0) return error;
  Orvane::OVFile product;
  error = files->CreateFolderWithParent(maker, kProductFolderName, product, true);
  if (error != 0) return error;
  // The caller's object is written only here, after all three steps have succeeded, which is why a
  // failure leaves it unchanged.
  folder = product;
  return 0;
}

void LV2Core::OpenHelpForNode(const nxBase& node) {
  OpenHelpForNode(node.IsRoot() ? nxString(kRootHelpName) : node.RegisteredClassName());
}

void LV2Core::OpenHelpForNode(const nxString& name) {
  Orvane::OVOpenURLInBrowser(HelpAddressForNodeName(name));
}

// Builds the address with the name percent-encoded byte by byte: "a&b" becomes "a%26b", so the "&"
// stays within the name instead of starting a new parameter.
std::string LV2Core::HelpAddressForNodeName(const nxString& name) {
  nxString version;
  version.SetInt(kHelpVersionNumber, "%d");
  // The name may be free text (a favourite), so it must not be able to add to the query.
  std::string encoded;
  static const char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < name.Length(); ++i) {
    // Plain char may be signed. Without the cast, a byte above 127 could turn negative and index
    // outside kHex below.
    const unsigned char c = static_cast<unsigned char>(name.Str()[i]);
    // These are the characters a URL may carry unencoded. Comparing explicit ranges keeps the
    // result independent of the current locale, which isalnum would not.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      // The high four bits give the first digit and the low four the second: a space, 0x20,
      // becomes "%20".
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return std::string(kHelpSite) + "/docs/lv4/noderef.php?name=" + encoded +
         "&fromVersion=" + version.Str();
}

void LV2SendMessageToCore(Orvane::OVMessenger* sender, const unsigned int& id, void* data) {
  LV2Core* core = LV2Core::Instance();
  Orvane::OVMessage inner(id, data);
  Orvane::OVMessage wrapper(kRebroadcastMessage, &inner);
  // The hub is called directly, so all handling and re-broadcasting is finished when this returns.
  // `sender` accompanies only the wrapper; the inner message goes on with the hub as its sender.
  core->ReceiveAMessage(sender != nullptr ? sender : core, wrapper);
}

void LV2Core::OpenLibraryWindow(std::shared_ptr<apLibraryWindowGlobalFilter>&) {}

LV2SecondaryWindow* LV2Core::OpenNewSecondaryWindow(LV2SecondaryWindowEnum::ViewStyle style,
                                                    LV2SecondaryWindowViewStyleData* data) {
  LV2SecondaryWindow* window = LV2SecondaryWindowManager::Instance()->OpenNewWindow(style, data);
  // Secondary windows have no slot, so their created and closed messages leave toolWindows_ as it
  // is.
  if (window) ListenTo(window);
  return window;
}

void LV2Core::OpenShaderPreviewWindow(nxBase* node, Orvane::OVWindow* parent) {
  apPreviewWindowManager::Instance()->OpenShaderPreviewWindow(node, parent);
}

void LV2Core::OpenImagePreviewWindow(Orvane::OVWindow* parent, const nxString& path,
                                     unsigned char useFileName, nxString title) {
  apPreviewWindowManager::Instance()->OpenImagePreviewWindow(path, parent, useFileName, title);
}

LV2Core::ToolWindowSlot* LV2Core::FindToolWindowSlot(const Orvane::OVMessenger* sender) {
  // The hub itself stands as sender of re-broadcast messages: never a tool window.
  if (sender == nullptr || sender == this) return nullptr;
  // Compares addresses only, without calling the sender. Empty slots are skipped.
  for (ToolWindowSlot& slot : toolWindows_)
    if (slot.window != nullptr && slot.window == sender) return &slot;
  return nullptr;
}

// No `reopen` step is given, so a window that is already open is brought forward where it stands
// and is not moved back to 100, 100.
void LV2Core::OpenPreviewLocationWindow() {
  OpenToolWindow(
      LV2ToolWindow::kPreviewLocation,
      [](apApplicationWindow& main) -> Orvane::OVWindow* {
        // With std::nothrow, a failed allocation gives null here and in the other makers, and
        // OpenToolWindow then answers null without touching the slot.
        return new (std::nothrow) LV2PreviewLocationWindow(&main, "PreviewLocation", "Window");
      },
      [](Orvane::OVWindow& window) {
        if (Orvane::details::OVWindowImp* imp = window.GetImplementation())
          imp->MoveTo(100, 100, true);
        window.Show();
      });
}

void LV2Core::OpenNavigationWindow() {
  OpenToolWindow(
      LV2ToolWindow::kNavigation,
      [](apApplicationWindow& main) -> Orvane::OVWindow* {
        return new (std::nothrow) LV2NavigationWindow(&main);
      },
      [](Orvane::OVWindow& window) { window.Show(); });
}

void LV2Core::DoPreferences() {
  OpenToolWindow(
      LV2ToolWindow::kPreferences,
      [](apApplicationWindow& main) -> Orvane::OVWindow* {
        return new (std::nothrow) LV2PreferencesDialog(&main, "Preferences", "Preferences");
      },
      [](Orvane::OVWindow& window) {
        PositionOnMainWindowDisplay(window);
        window.Show();
      });
}

void LV2Core::OpenGatherProjectWindow() {
  OpenToolWindow(
      LV2ToolWindow::kGatherProject,
      [](apApplicationWindow& main) -> Orvane::OVWindow* {
        return new (std::nothrow) apGatherProjectWindow(&main, "GatherProjectWindow", "Window");
      },
      &PositionShowAndBringForward);
}

void LV2Core::OpenProjectAssetWindow() {
  OpenToolWindow(
      LV2ToolWindow::kProjectAsset,
      [](apApplicationWindow& main) -> Orvane::OVWindow* {
        return new (std::nothrow) apProjectAssetWindow(&main, "ProjectAssetWindow", "Window");
      },
      &PositionShowAndBringForward);
}

void LV2Core::OpenBindingsHelpDialog() {
  // Copied once and captured by value, so a first opening and a reopening apply the same state.
  const unsigned char shown = showBindingsHelpKey_;
  OpenToolWindow(
      LV2ToolWindow::kBindingsHelp,
      [](apApplicationWindow& main) -> Orvane::OVWindow* {
        return new (std::nothrow) LV2BindingsHelpDialog(&main, "BindingsHelp", "BindingsHelp");
      },
      [shown](Orvane::OVWindow& window) {
        PositionOnMainWindowDisplay(window);
        // The cast relies on the kBindingsHelp slot being filled only by the maker above. Any
        // other window type stored under this kind would break it.
        static_cast<LV2BindingsHelpDialog&>(window).SetSettingsGuideShown(shown);
        window.Show();
      },
      [shown](Orvane::OVWindow& window) {
        static_cast<LV2BindingsHelpDialog&>(window).SetSettingsGuideShown(shown);
      });
}

apCurveEditorWindow* LV2Core::OpenCurveEditorWindow(nxBase* node, int paramIndex) {
  // Points the curve editor at the node's parameter. It serves both a new window and one already
  // open, so a second call switches the existing window to the new parameter instead of opening
  // another.
  auto show = [node, paramIndex](Orvane::OVWindow& window) {
    if (apCurveEditor* model = static_cast<apCurveEditorWindow&>(window).GetCurveEditor()) {
      // The target has to be set before UpdateView, or the view would refresh for the previous
      // parameter.
      model->SetObjectAndParamIndex(node, paramIndex);
      model->UpdateView();
    }
  };
  Orvane::OVWindow* window = OpenToolWindow(
      LV2ToolWindow::kCurveEditor,
      [](apApplicationWindow& main) -> Orvane::OVWindow* {
        return new (std::nothrow)
            apCurveEditorWindow(&main, 1, 15, Orvane::OVRect{100, 100, 400, 600}, "Curve Editor");
      },
      [show](Orvane::OVWindow& window) {
        PositionOnMainWindowDisplay(window);
        // Runs before Show, so the window appears with the requested curve already set.
        show(window);
        window.Show();
        window.BringToFront();
      },
      show);
  // A null from OpenToolWindow stays null through this cast.
  return static_cast<apCurveEditorWindow*>(window);
}

void LV2Core::OpenNodeChooserForQuickInsertion(Orvane::OVWindow* window, apNetworkView* view,
                                               const Orvane::OVPoint& screenPoint,
                                               const unsigned char& data) {
  if (GetApplicationWindow() == nullptr) return;
  ToolWindowSlot& slot = toolWindows_[static_cast<int>(LV2ToolWindow::kNodePalette)];
  // This opening does not go through OpenToolWindow because the palette is made for `window`, not
  // for the main window, and has to be placed and set up again on each call, new or reused.
  if (!slot.open || slot.window == nullptr) {
    auto* palette = new (std::nothrow) LV2NodeChooserWindow(window);
    if (palette == nullptr) {
      slot = ToolWindowSlot{};
      return;
    }
    // The slot is filled and the hub listens before Create, so that the palette's created message
    // finds its slot and marks it open.
    slot.window = palette;
    ListenTo(palette);
    palette->Create();
  }
  auto* palette = static_cast<LV2NodeChooserWindow*>(slot.window);
  palette->MoveTo(static_cast<int16_t>(screenPoint.x + kQuickPaletteOffsetX),
                  static_cast<int16_t>(screenPoint.y + kQuickPaletteOffsetY), true);
  Orvane::OVDisplayManager* displays = Orvane::OVDisplayManager::Instance();
  // The display is looked up for the point asked at, not for the offset corner. Near a screen edge
  // the corner may lie on a neighbouring display, yet the palette is kept on the one the user
  // pointed at.
  uint32_t display = displays ? displays->GetDisplayForPoint(screenPoint) : 0;
  if (display == 0) display = Orvane::OVWindow::kFallbackDisplay;
  palette->PositionWithinDisplay(display, false);
  palette->Show();
  // The node's place comes from the original point without the palette offset. With no view to
  // convert for, the screen point is passed on as it is.
  const Orvane::OVPoint local =
      view ? Orvane::OVPointGlobalToLocal(view, screenPoint) : screenPoint;
  palette->SetupForQuickInsertion(local, data);
}

// The hub keeps no slot for this window, so GetToolWindow and IsToolWindowOpen cannot report on
// it.
apAnimationWindow* LV2Core::OpenAnimationWindow() {
  return apAnimationPaneManager::Instance()->OpenAnimationWindow();
}

Orvane::OVWindow* LV2Core::GetToolWindow(LV2ToolWindow kind) const {
  // The enum value is the array index and is not range checked. A new kind needs
  // kLV2ToolWindowCount raised with it: the 8 kinds now use indexes 0 to 7.
  return toolWindows_[static_cast<int>(kind)].window;
}

bool LV2Core::IsToolWindowOpen(LV2ToolWindow kind) const {
  return toolWindows_[static_cast<int>(kind)].open;
}

Orvane::OVWindow* LV2Core::OpenToolWindow(LV2ToolWindow kind, const ToolWindowMaker& make,
                                          const ToolWindowStep& created,
                                          const ToolWindowStep& reopen) {
  ToolWindowSlot& slot = toolWindows_[static_cast<int>(kind)];
  if (slot.open && slot.window != nullptr) {
    // Adjusts the window before it is brought forward. Steps passed as `reopen` need not call Show
    // themselves.
    if (reopen) reopen(*slot.window);
    slot.window->Show();
    slot.window->BringToFront();
    return slot.window;
  }
  apApplicationWindow* main = GetApplicationWindow();
  if (main == nullptr || !make) return nullptr;
  Orvane::OVWindow* window = make(*main);
  if (window == nullptr) return nullptr;
  // Storing the window and listening to it must both come before Create. The created message is
  // expected during that call, and the test after it depends on the open flag the message sets.
  slot.window = window;
  ListenTo(window);
  window->Create();
  // No created message arrived and the slot still holds this window, so creation failed and the
  // hub has to dispose of it. Listening stops and the slot is cleared before the delete, so
  // neither is left referring to a destroyed window.
  if (!slot.open && slot.window == window) {
    // Its description could not be read: there is no native window and nobody else holds it.
    StopListeningTo(window);
    slot = ToolWindowSlot{};
    delete window;
    return nullptr;
  }
  // A new window is not shown by this method: without a `created` step that calls Show, it is
  // created and answered but not brought up here.
  if (created) created(*window);
  return window;
}
