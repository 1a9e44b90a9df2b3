// LV2Core: the application-wide message hub, with the render status, the main window and
// project access, the preference reactions and the application-data folder.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "lvlib/app/secondary_window_view_style.h"
#include "nxlib/foundation/string.h"
#include "orvane/core/singleton.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVFile;
class OVPoint;
class OVWindow;
}  // namespace Orvane
class nxBase;
class apApplicationWindow;
class apAnimationWindow;
class apCurveEditorWindow;
class apLibraryWindowGlobalFilter;
class apNetworkView;
class apProject;
class apRenderNode;
class LV2SecondaryWindow;

// The hub's single-instance tool windows, one slot each.
enum class LV2ToolWindow : int {
  kPreferences = 0,
  kBindingsHelp,
  kCurveEditor,
  kPreviewLocation,
  kNavigation,
  kNodePalette,
  kGatherProject,
  kProjectAsset,
};
inline constexpr int kLV2ToolWindowCount = 8;

// The data of kRenderStatusMessage, as the render node sends it.
struct LV2RenderStatusMessageData {
  uint8_t hasRenderedImage = 0;
  uint8_t paused = 0;
  uint8_t rendering = 0;
  const apRenderNode* renderNode = nullptr;
};

// Every application message handed to LV2SendMessageToCore reaches the hub's listeners with the
// hub as sender, after the hub's own handling. Main thread only.
class LV2Core : public Orvane::OVMessenger, public Orvane::OVSingleton<LV2Core> {
 public:
  // The scheme and host of the node reference help pages.
  static constexpr const char* kHelpSite = "https://www.brightfold.com";
  // The product's version number as the help site reads it.
  static constexpr int kHelpVersionNumber = 4086400;

  LV2Core();
  ~LV2Core() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  void HandleMessageRebroadcast(Orvane::OVMessage& wrapper);
  void HandlePreferencesChanged();
  // Replaces the preference content paths by the preferences' library folders, then their
  // content folders, all recursive, in list order.
  void SetupContentPathsFromPreferences();
  void HandleRenderStatusMessage(Orvane::OVMessage& message);
  void HandleCurrentRenderHasBeenSavedMessage(Orvane::OVMessage& message);

  // The show-key flag from "misc_bindingsHelpDialogShowKey".
  void InitFromPreferences();
  // Stores the flag here and in the in-memory preferences.
  void SetShowBindingsHelpDialogKey(const unsigned char& show);
  unsigned char GetShowBindingsHelpDialogKey() const { return showBindingsHelpKey_; }

  // The framework's main window as the application's, or null.
  apApplicationWindow* GetApplicationWindow() const;
  // The main window's project, or null without a main window.
  apProject* GetProject() const;

  // A status exists that has a rendered image and is neither rendering nor paused.
  bool IsCurrentRenderSaveable() const;
  // Beeps when "rendering_completionNotification" is 1.
  void NotifyRenderCompletion();
  void UpdateSeeViewAspectRatios();

  // "<configuration folder>/Brightfold Software/Lumivale 4", made when missing. 0 and the
  // folder, or the first failure's file error code with `folder` unchanged.
  int32_t GetApplicationDataFolder(Orvane::OVFile& folder);

  // "project_settings" for a root node, else the node's registered class name.
  void OpenHelpForNode(const nxBase& node);
  void OpenHelpForNode(const nxString& name);
  static std::string HelpAddressForNodeName(const nxString& name);

  // The content library window is not part of this system: the filter is not used.
  void OpenLibraryWindow(std::shared_ptr<apLibraryWindowGlobalFilter>& filter);

  // A new secondary view window from the secondary window manager, which the hub then hears;
  // null when none was opened.
  LV2SecondaryWindow* OpenNewSecondaryWindow(LV2SecondaryWindowEnum::ViewStyle style,
                                             LV2SecondaryWindowViewStyleData* data);
  // The floating preview windows, through the preview window manager.
  void OpenShaderPreviewWindow(nxBase* node, Orvane::OVWindow* parent);
  void OpenImagePreviewWindow(Orvane::OVWindow* parent, const nxString& path,
                              unsigned char useFileName, nxString title);

  // ---- single-instance tool windows ----
  // The preferences dialog from "Preferences", window "Preferences", on the main window's
  // display.
  void DoPreferences();
  // The preview location window from "PreviewLocation", "Window", moved to 100, 100 and shown.
  void OpenPreviewLocationWindow();
  // The one navigation window, made at 100, 100 with the main window as commander, then shown.
  void OpenNavigationWindow();
  // The gather project and project asset windows from their descriptions ("GatherProjectWindow"
  // and "ProjectAssetWindow", window "Window"), placed on the main window's display, shown and
  // brought forward.
  void OpenGatherProjectWindow();
  void OpenProjectAssetWindow();
  // The bindings help window from "BindingsHelp", with the remembered settings-guide state
  // applied on every opening.
  void OpenBindingsHelpDialog();
  // The single-parameter curve editor for a node's parameter, in the one window the hub keeps
  // (reused while open, its component kept); null without a main window.
  apCurveEditorWindow* OpenCurveEditorWindow(nxBase* node, int paramIndex);
  // The one quick node palette (made for `window` when none is open), 20 right of and 60 above
  // the screen point, held within the point's display and set to place its node at the point
  // in the view; `data` 1 opens it on the favourites. Nothing without a main window.
  void OpenNodeChooserForQuickInsertion(Orvane::OVWindow* window, apNetworkView* view,
                                        const Orvane::OVPoint& screenPoint,
                                        const unsigned char& data);
  // A new separate animation window (the animation pane manager's); null without a main window.
  apAnimationWindow* OpenAnimationWindow();
  // A window's pointer is set when the hub makes it, its open flag when it reports its
  // creation; both are cleared when it reports that it closed.
  Orvane::OVWindow* GetToolWindow(LV2ToolWindow kind) const;
  bool IsToolWindowOpen(LV2ToolWindow kind) const;
  // The opening sequence every tool-window operation shares. An open window is brought
  // forward (`reopen` first adjusts it, when given) and answered. Otherwise, with a main
  // window, `make` builds the window with the main window as its commander; the hub keeps it,
  // listens to it, creates it and hands it to `created` to be placed and shown. Without a main
  // window, or when `make` gives none, nothing happens and null is answered; a window that
  // could not be created (its description unreadable) is deleted and null answered.
  using ToolWindowMaker = std::function<Orvane::OVWindow*(apApplicationWindow& main)>;
  using ToolWindowStep = std::function<void(Orvane::OVWindow& window)>;
  Orvane::OVWindow* OpenToolWindow(LV2ToolWindow kind, const ToolWindowMaker& make,
                                   const ToolWindowStep& created,
                                   const ToolWindowStep& reopen = nullptr);

  // The latest render status; null before any render node reported.
  struct RenderStatus {
    const apRenderNode* renderNode = nullptr;  // identity only, never called
    bool hasRenderedImage = false;
    bool paused = false;
    bool rendering = false;
    bool saved = false;
  };
  const RenderStatus* GetRenderStatus() const { return renderStatus_.get(); }

 private:
  struct ToolWindowSlot {
    Orvane::OVWindow* window = nullptr;  // owned by the framework once created
    bool open = false;
  };
  // The slot whose window is the sender, or null.
  ToolWindowSlot* FindToolWindowSlot(const Orvane::OVMessenger* sender);

  unsigned char showBindingsHelpKey_ = 1;
  std::unique_ptr<RenderStatus> renderStatus_;
  std::array<ToolWindowSlot, kLV2ToolWindowCount> toolWindows_{};
};

// Hands a message to the hub, wrapped in kRebroadcastMessage; a null sender stands for the hub.
// Synchronous: the message and its data live on the caller's stack until it returns.
void LV2SendMessageToCore(Orvane::OVMessenger* sender, const unsigned int& id, void* data);

// The scene-busy count: above 0 while a preview pass, a render or a node removal is being
// prepared; views and the 3D previews skip their updates and interactive work meanwhile.
// Defined with the render node, whose render start raises it.
extern std::atomic<int> apRenderPreparationCount;

// Raises the scene-busy count for its lifetime, on every way out.
class apUpdateSuppressGuard {
 public:
  apUpdateSuppressGuard() { apRenderPreparationCount.fetch_add(1); }
  ~apUpdateSuppressGuard() { apRenderPreparationCount.fetch_sub(1); }
  apUpdateSuppressGuard(const apUpdateSuppressGuard&) = delete;
  apUpdateSuppressGuard& operator=(const apUpdateSuppressGuard&) = delete;
};
