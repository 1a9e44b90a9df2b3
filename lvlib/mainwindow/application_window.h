// apApplicationWindow: the application's one main window, owner of the open project document.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "lvlib/app/project_window_manager.h"
#include "nxlib/foundation/string.h"
#include "orvane/core/commander.h"
#include "orvane/graphics/rect.h"
#include "orvane/windows/main_window.h"
#include "orvane/windows/status_bar.h"
#include "orvane/windows/tool_bar.h"
#include "orvane/windows/window.h"

class LV2Core;
class LV2ErrorsWarningsNotifyPane;
class ngNode;
class apAnimationController;
class apAnimationPane;
class apLayout;
class apParamFloaterList;
class apParamView;
class apRenderViewManip;
class apSeeView;
class apNetworkView;
class apParamFloaterList;
class apParamView;
class apProject;
class apProjectView;
class nxBase;
namespace Orvane {
class OVCheckBox;
class OVControl;
class OVEditText;
class OVFile;
class OVTimer;
class OVMenu;
class OVMenuBar;
class OVMenuPanelButton;
class OVPane;
class OVPanelButton;
class OVSlider;
class OVSplitPane;
class OVStaticText;
class OVToolBar;
class OVWindowMenu;
}  // namespace Orvane

// Stores the integer metrics that the parameter views and the library's search panes read.
void apAddApplicationMetrics();
// Where the main window's content goes on a display whose working area is given (null: the
// display gives none): 80 per cent of the area, at least 1250 by 700, 20 in from its corner.
Orvane::OVRect apMainWindowPlacement(const Orvane::OVRect* workingArea);
// The application core, for the 3D previews and the core itself.
LV2Core* apGetCore();
// The name an incremental save writes: the trailing digits of the name before its last dot
// counted up keeping their width (scene_0009.lvd -> scene_0010.lvd, shot99.lvd -> shot100.lvd),
// or "_0001" added when there are none (scene.lvd -> scene_0001.lvd).
bool apIncrementalSaveName(const std::string& fileName, std::string& out);

class apApplicationWindow : public Orvane::OVMainWindow {
 public:
  // The title apMain gives the window.
  static constexpr const char* kTitle = "Lumvi Deux";
  // Command code of the run items that remote-control clients add.
  static constexpr uint32_t kExternalItemCode = Orvane::OVFourCharCode("CUST");

  apApplicationWindow(Orvane::OVCommander* commander, int windowType, int attributes,
                      const Orvane::OVRect& bounds, const std::string& title);
  // Leaves the window manager; the project document lives on until the process ends.
  ~apApplicationWindow() override;

  // Builds the window's contents and its project document, which then opens the project of
  // the command line or the start-up project. Outside hide mode the window is then placed on
  // its display and shows its initial layout.
  void Setup() override;
  // The steps Setup took, in order, by name.
  const std::vector<std::string>& GetSetupSteps() const { return setupSteps_; }

  // ---- menu bar ----
  // Rebuilds the node-creation menus, then a new menu bar (replacing bar and window menu) with
  // the File, Edit, View and Project menus, the window menu and the help items.
  void SetupMenuBar();
  const std::shared_ptr<Orvane::OVWindowMenu>& GetWindowMenu() const { return windowMenu_; }
  // The bar's own menus by title ("&File", ...); null for none.
  Orvane::OVMenu* GetBarMenu(const std::string& title) const;

  // ---- tool bars, status bar and playback ----
  // The project and layouts tool bars; the demo flag is set first, from the open project.
  void SetupToolBars();
  // The status-bar controls, shown or hidden as the timeline preference says.
  void SetupStatusBarControls();
  Orvane::OVToolBar* GetProjectToolBar() const { return projectToolBar_.get(); }
  Orvane::OVToolBar* GetLayoutsToolBar() const { return layoutsToolBar_.get(); }
  Orvane::OVPanelButton* GetLayoutButton(int index) const {
    return index >= 0 && index < 16 ? layoutButtons_[index] : nullptr;
  }
  Orvane::OVCheckBox* GetDynamicLayoutBox() const { return dynamicLayoutBox_; }
  Orvane::OVPanelButton* GetNewButton() const { return newButton_; }
  Orvane::OVPanelButton* GetOpenButton() const { return openButton_; }
  Orvane::OVMenuPanelButton* GetSaveButton() const { return saveButton_; }
  Orvane::OVPanelButton* GetRenderViewButton() const { return renderViewButton_; }
  Orvane::OVPanelButton* GetSeeViewButton() const { return seeViewButton_; }
  Orvane::OVPanelButton* GetLibraryButton() const { return libraryButton_; }
  Orvane::OVPanelButton* GetProjectSettingsButton() const { return projectSettingsButton_; }
  Orvane::OVPanelButton* GetTimelineToggle() const { return timelineToggle_; }
  Orvane::OVEditText* GetFrameField() const { return frameField_; }
  Orvane::OVPanelButton* GetFirstFrameButton() const { return firstFrameButton_; }
  Orvane::OVPanelButton* GetPreviousFrameButton() const { return previousFrameButton_; }
  Orvane::OVPanelButton* GetPlayButton() const { return playButton_; }
  Orvane::OVPanelButton* GetNextFrameButton() const { return nextFrameButton_; }
  Orvane::OVPanelButton* GetLastFrameButton() const { return lastFrameButton_; }
  Orvane::OVPanelButton* GetLockFramesToggle() const { return lockFramesToggle_; }
  Orvane::OVSlider* GetFrameSlider() const { return frameSlider_; }
  LV2ErrorsWarningsNotifyPane* GetErrorsWarningsNotifyPane() const { return notifyPane_; }
  bool IsStatusBarShown() const { return statusBarShown_; }
  bool IsDemoProject() const { return demo_; }
  bool ArePlaybackControlsShown() const { return playbackControlsShown_; }

  // The project node's parameters in a floating view; nothing without a project.
  void OpenProjectSettings();
  void ShowPlaybackControls();
  void HidePlaybackControls();
  // The toggle's value shows (1) or hides the playback controls and is remembered in the
  // preferences.
  void HandleTimelineToggle();
  // Writes the current frame, rounded, into the frame field (with notification) under the
  // frame-field guard.
  void UpdateFrameField();
  // Sets the slider's range to the project's frames and its value to the current frame under
  // the slider guard.
  void UpdateFrameSlider();
  void HandleFrameFieldChanged();
  void HandleFrameSliderChanged();
  // Transport: no bound is applied to previous and next.
  void GoToFirstFrame();
  void GoToPreviousFrame();
  void GoToNextFrame();
  void GoToLastFrame();
  void HandlePlaybackModeToggled();
  bool GetPlayEveryFrame() const { return playEveryFrame_; }
  // Starts the playback timer (1 ms, repeating), or stops it and ends the playback.
  void SetPlaying(bool playing);
  bool IsPlaying() const { return playing_ != 0; }
  // One firing of the playback timer: real time advances a frame per 41 ms (skipping frames
  // when steps come late), frame by frame one frame a step at most every 41 ms; at the end
  // frame playback stops and the play button is released.
  void PlaybackStep();
  bool IsFrameFieldGuardSet() const { return frameFieldGuard_; }
  bool IsSliderGuardSet() const { return sliderGuard_; }

  // The animation controller's messages, routed to the window.
  void ListenToAnimationController(apAnimationController* controller);
  void HandleCurrentFrameChanged();
  void HandleStartFrameChanged();
  void HandleEndFrameChanged();
  void HandleFrameRangeChanged();
  void HandleAnimationKeysChanged();

  // ---- command and message dispatch ----
  // "CUST" run items, "APNO" 1 to 83, the recent menus' "OPRP" and "OPRC", "CLST" palette
  // commands and the framework's "orvn" 1 to 3; everything else, and the rows that pass on,
  // goes up the command chain.
  void HandleCommand(const Orvane::OVCommand& command) override;
  // The window's own controls, timers and panes and a few application messages.
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  // The about box, forgotten when it closes; not owned.
  void SetAboutBox(Orvane::OVWindow* box) { aboutBox_ = box; }
  Orvane::OVWindow* GetAboutBox() const { return aboutBox_; }
  // Brings the about box to the front, made from its description on first need.
  void OpenAboutBox();
  // The warning about more than four render threads, unless the preferences turned it off.
  void ShowPerformanceWarning();
  // Whether the floating-parameters note is shown.
  bool IsParamsFloatingNoteShown() const { return paramsFloatingNoteShown_; }

  apProject* GetProject() const { return project_; }
  // The node network view, showing the project's network once the project exists; null before.
  apNetworkView* GetNetworkView() const { return networkView_.get(); }

  // Builds the left column (views area above the parameter pane with its floating-parameters
  // note), the animation area holding the preview area, and the render and playback timers
  // (no render timer in hide mode).
  void SetupPanes();
  Orvane::OVSplitPane* GetLeftColumn() const { return leftColumn_; }
  Orvane::OVPane* GetParamPane() const { return paramPane_; }
  Orvane::OVStaticText* GetParamsFloatingNote() const { return paramsFloatingNote_; }
  Orvane::OVSplitPane* GetViewsArea() const { return viewsArea_; }
  Orvane::OVPane* GetProjectViewsPane() const { return projectViewsPane_; }
  Orvane::OVSplitPane* GetPreviewArea() const { return previewArea_; }
  Orvane::OVSplitPane* GetAnimationArea() const { return animationArea_; }
  Orvane::OVTimer* GetPlaybackTimer() const { return playbackTimer_.get(); }

  // ---- layouts ----
  // The current layout; null while none is current (always in hide mode).
  apLayout* GetCurrentLayout() const;
  apLayout* GetLayout(unsigned int index) const;
  int GetCurrentLayoutIndex() const { return currentLayout_; }
  // Makes layout `index` (0 to 10) current, or none for -1; `force` arranges the docked views
  // as the layout remembers whatever the "Dynamic Layout" box says.
  void SwitchToLayout(int index, bool force);
  // Hides the other project views and shows the one of `kind`, made on first need.
  apProjectView* ShowProjectView(unsigned int kind);
  apProjectView* FindProjectView(int kind) const;
  // Terrain, or the demo layout in a project with a demo node.
  void ShowInitialLayout();
  // Leaves the current layout and replaces all sixteen with fresh ones for the current project.
  void ResetLayouts();
  // The "Dynamic Layout" box: above 0 ticked, negative when there is no box.
  void SetDynamicLayoutValue(int value);
  void SetDemoFlag(bool demo) { demo_ = demo; }

  // ---- project views; every fan-out is dropped while updates are suspended ----
  void AddProjectViewItem(nxBase* node);
  void UpdateProjectViewItemName(nxBase* node);
  void ChildParamChanged(nxBase* node, int param, nxBase* changer);
  // Also while suspended, every layout that shows the node forgets it.
  void RemoveProjectViewItem(nxBase* node);
  // Takes a made view into the next free slot, owning it; false (the view not taken) when all
  // slots are used.
  bool AddProjectView(apProjectView* view);
  // The last view moves into the removed view's slot.
  void RemoveProjectView(apProjectView* view);
  void ClearProjectViewList();
  int GetProjectViewCount() const { return projectViewCount_; }
  apProjectView* GetProjectView(int slot) const;

  // ---- docked views ----
  // Opens a node's parameters, docked in the parameter pane or floating in a window of its own
  // over `owner` (null: this window): records the node in the current layout, makes an
  // "is_render" node the active render node unless the active one renders, and opens the node
  // preview for the nodes that have one. Null when an open view of the node serves instead.
  apParamView* OpenParamView(nxBase* node, bool floating, Orvane::OVWindow* owner);
  // The node of the docked parameter view, null for none.
  nxBase* GetDockedParamNode() const;
  // The view recorded for a node; a null node does nothing.
  apParamView* GetNodeParamView(nxBase* node) const;
  void SetNodeParamView(nxBase* node, apParamView* view);
  void CloseParamView(nxBase* node);
  // Called by a parameter view that goes away: the manager lets go of it.
  void ForgetParamView(nxBase* node);
  // Windows of the project, asked to close when this window goes.
  void AddProjectWindow(Orvane::OVWindow* window) { projectWindows_.AddWindow(window); }
  const LV2ProjectWindowManager& GetProjectWindows() const { return projectWindows_; }
  // The network view's item of a node; null without a network view.
  ngNode* FindNetworkViewItem(nxBase* node) const;
  // Unless updates are suspended, the docked 3D preview redraws at once.
  void RequestSeeViewRedraw();
  // The project's removal and deletion of nodes, and the progress manager's abort.
  int RemoveNodeAndUpdate(nxBase* node, bool fromProjectViews, bool fromNetworkView, bool flag,
                          bool announce);
  void UserDeleteSingleNode(nxBase* node, bool fromProjectViews, bool fromNetworkView, bool flag,
                            bool announce);
  // Asks running operations to stop; true when they are to stop.
  bool RequestAbortOperations();
  // Where floating parameter views go; kept for the process's life.
  apParamFloaterList* GetParamFloaterList() const { return paramFloaterList_; }
  void SetSeeViewCameraChoice(const int& choice) { seeViewCameraChoice_ = choice; }
  int GetSeeViewCameraChoice() const { return seeViewCameraChoice_; }
  // The docked preview's object display mode, kept when it closes.
  void SetSeeViewObjectDisplayMode(const int& mode) { seeViewObjectDisplayMode_ = mode; }
  int GetSeeViewObjectDisplayMode() const { return seeViewObjectDisplayMode_; }
  void HideNodePreview();
  bool IsNodePreviewShown() const { return nodePreviewShown_; }
  int GetNodePreviewLeft() const { return nodePreviewLeft_; }
  int GetNodePreviewTop() const { return nodePreviewTop_; }

  // The docked 3D preview above the network view, made on first need and shown; the current
  // layout then shows it.
  apSeeView* OpenSeeView();
  apSeeView* GetSeeView() const { return seeView_; }
  // A closing 3D preview reports here and is forgotten; the node preview's place and size are
  // remembered for the next one.
  void SeeViewClosed(apSeeView* view);
  // The network view below the 3D preview, made on first need, showing `group` or what the
  // current layout decides (see DecideNetworkViewGroup), shown or hidden.
  apNetworkView* OpenNetworkView(nxBase* group, bool show);
  void ShowNetworkView() { OpenNetworkView(nullptr, true); }
  // The window's own network view closed: it goes, and the current layout no longer shows it.
  void NetworkViewClosed(apNetworkView* view);
  // A node added next to `reference` (when given) takes the reference's place moved by dx, dy,
  // dz, with the reference's network shown first when `showReference` is set. Nothing without
  // a network view or while project-view updates are suspended.
  void AddNodeToNetworkView(nxBase* node, bool placeFlag1, bool placeFlag2, nxBase* linkNode,
                            nxBase* reference, bool showReference, int dx, int dy, int dz);

  // The animation pane below the preview area, made on first need and only ever hidden.
  void OpenAnimationPane();
  apAnimationPane* GetAnimationPane() const { return animationPane_; }
  // The pane's requests: close it (the views above come back), take the whole area, give it
  // back.
  void HandleAnimationPaneToggle();
  void HandleAnimationPaneExpand();
  void HandleAnimationPaneCollapse();

  // The render view, made on first need; null in hide mode or when it cannot be made.
  apRenderViewManip* OpenRenderView();
  apRenderViewManip* GetRenderView() const { return renderView_; }
  // Called by the render view when it goes away.
  void ClearRenderView() { renderView_ = nullptr; }

  // ---- render timer: the interactive render drive (none in hide mode) ----
  void CreateRenderTimer();
  Orvane::OVTimer* GetRenderTimer() const { return renderTimer_.get(); }
  void HandleRenderTimer();

  bool IsSeeViewShown() const { return seeViewShown_; }
  bool IsNetworkViewShown() const { return networkViewShown_; }
  bool GetSeeViewToggle(int i) const { return i >= 0 && i < 4 && seeViewToggles_[i]; }

  // Tell every node's 3D-preview handler under `start` (the project when null) about a GL
  // context: a new one children first, a changed display mode each node before its children.
  void InitGLRenderersForNewContext(const unsigned int& context, nxBase* start);
  void RemoveGLRenderersForContext(const unsigned int& context, nxBase* start);
  void DisplayModeChanged(const unsigned int& context, nxBase* start);

  // Which network the network view shows and which node it centres, for the current layout:
  // with centring on, the layout's node (inside `group`, or with its parent as the group when
  // none is given); else, with no group, the layout's network root.
  void DecideNetworkViewGroup(nxBase*& group, nxBase*& centre, bool centreOnNodes) const;

  // Places the window on its display (outside hide mode).
  void PlaceOnDisplay();

  // Remains of an older network interface: each prints one line.
  void UpdateNetworkViewNodeName(nxBase*);
  void UpdateNetworkViewNodeEnabled(nxBase*);
  void RemoveNetworkViewNode(nxBase*);

  // The project keeps its active render node here; not owned.
  nxBase* GetActiveRenderNode() const { return activeRenderNode_; }
  void SetActiveRenderNode(nxBase* node) { activeRenderNode_ = node; }

  // The node whose shading is being edited; not owned.
  nxBase* GetActiveShadableObject() const { return activeShadableObject_; }
  void SetActiveShadableObject(nxBase* node) { activeShadableObject_ = node; }

  // Shows node in the node preview beside the project views, made on first need (its side of
  // the views area opens then); a new preview remembers the position and the size given with
  // their flags set.
  apSeeView* OpenNodePreview(nxBase* node, bool keepPosition, int left, int top, bool keepSize,
                             int width, int height);
  apSeeView* GetNodePreview() const { return nodePreview_; }
  nxBase* GetNodePreviewNode() const { return nodePreviewNode_; }
  int GetNodePreviewWidth() const { return nodePreviewWidth_; }
  int GetNodePreviewHeight() const { return nodePreviewHeight_; }

  // The window's contents-modified state follows the project's.
  void UpdateTitleAndModifiedState();
  // The project file was moved by dragging the window's proxy icon.
  void HandleProxyIconDragged(Orvane::OVFile& file);
  // Hands a node's progress to the progress manager; false asks the node to stop.
  bool ReportProgress(unsigned int& id, const nxString& text, int abortable, float fraction);
  bool IsContentsModified() const { return contentsModified_; }
  // ---- project commands ----
  // Replaces the project with a new one read from `path` (views and layouts reset around it)
  // and records it as the most recent project; true when it was read. A file that cannot be
  // read leaves the new, empty project. Asks nothing about unsaved changes.
  bool OpenProjectFile(const nxString& path);
  // Replaces the project with the start-up project of the preferences, untitled and unchanged;
  // without a start-up project the open one stays, untitled and unchanged. Nothing while a
  // render that must not be stopped is running, or when saving the changes is refused.
  void NewProject();
  // Whether the project may be replaced: a running render stopped, unsaved changes saved or
  // discarded.
  bool ConfirmCloseProject();
  // "Open...": asks for a project file after ConfirmCloseProject.
  void OpenProjectFromDialog();
  // Saves under the project's name: Save As for an untitled project, an incremental save when
  // the preferences always increment.
  void SaveProject();
  // Reloads the project from its file (asking first when there are unsaved changes).
  void RevertToSaved();
  // Renders the current frame with the active render node, or says that there is none.
  void RenderActiveRenderNode();
  // Before the window closes: aborts running operations, stops a render and settles unsaved
  // changes; once true, later closes do not ask again.
  bool CanYouClose() override;
  // While the window closes: tells the core, closes the project, secondary, preview and
  // parameter windows, then tells the framework.
  void Closing() override;
  bool IsCloseConfirmed() const { return closeConfirmed_; }

  // ---- main-window commands ----
  // Enables the window's application commands (47 only with an active render node), then the
  // chain's.
  void EnableMenuItems() override;
  void SaveProjectAs();
  // Saves under the next number of the file name (scene_0009 -> scene_0010, scene ->
  // scene_0001); asks for a name when that file exists.
  void SaveProjectIncremental();
  void ImportOldScript();
  // Keys every animated parameter on every frame of the project's range, after asking.
  void BakeAnimationCurves();
  // Starts (clear false) or clears every enabled population below `start` (the project when
  // null), then restarts the previews.
  void SendPopulationCommand(bool clear, nxBase* start);
  void RevealTemporaryOutputFolder();
  void RevealRenderOutputFolder();
  // Asks for a clip file and inserts it below the network view's group (or the project): after
  // `linkNode`'s output, into `node`'s parameter `param`, or, with neither, where the clip's
  // category places it when the user agrees.
  void InsertClipFile(nxBase* linkNode, nxBase* node, int param);
  void InsertClip() { InsertClipFile(nullptr, nullptr, -1); }
  // Commands 76 to 81: an LVO, OBJ or LWO reader, the odd numbers inside a new population.
  void AddObjectReader(int command);
  // Adds a node of the class below the network view's group (or the project), inside a new
  // "Pop " population when asked, on the Objects layout, and selects it there. The last
  // argument is not read.
  void AddObjectNode(const nxString& className, const bool& withPopulation, const nxString&);
  // A user-created node of the class pool's class at `index` below the project.
  void AddNodeOfClass(int index);
  // Sets the "Purge Undo" item of the menu to the undo stack's size; other senders are ignored.
  void UpdatePurgeUndoMenuText(Orvane::OVMenu* menu);

  // The window's menu bar, dropping a previous one, registered with the menu manager.
  void InstallMenuBar(const std::shared_ptr<Orvane::OVMenuBar>& menuBar);
  const std::shared_ptr<Orvane::OVMenuBar>& GetMenuBar() const { return menuBar_; }

  // Menus and run items that remote-control clients add to the menu bar; only menus made here
  // take items, and nothing is made or kept before the window has a menu bar. Item n (from 1)
  // carries the command "CUST" n and runs action n - 1.
  Orvane::OVMenu* CreateExternalMenu(const std::string& title);
  void AppendExternalRunItem(Orvane::OVMenu* menu, const std::string& text,
                             const std::function<void()>& action);
  const std::vector<Orvane::OVMenu*>& ExternalMenus() const { return externalMenus_; }
  const std::vector<std::function<void()>>& ExternalActions() const { return externalActions_; }
  // Rebuilds the project views (none while no layout is current).
  void UpdateProjectViews();
  // Unless updates are suspended, tells the previews to restart.
  void RefreshNodePreview();
  // Tells the 3D previews to stop rendering before a change they must not see.
  void RequestPreviewAbort();
  // Unless updates are suspended, tells the previews that nodes went away (the flag is the
  // message's data).
  void NodeRemoved(bool flag);
  // The node preview stops showing a node that is being removed.
  void RemoveNodeFromNodePreview(nxBase* node, bool);
  // While the active render node renders, asks whether the reason given (empty: closing the
  // render view or quitting) may stop it, and aborts it on Stop. True when nothing renders or
  // the render was stopped; false keeps it going.
  bool ConfirmStopRendering(const std::string& reason);

  // Stores the flag and tells the hub's listeners that a batch of changes begins or ends,
  // also when the flag did not change.
  void SetProjectViewUpdatesSuspended(bool suspended);
  bool AreProjectViewUpdatesSuspended() const { return projectViewUpdatesSuspended_ != 0; }

  // Destroys the project a destroyed window kept, as a window destroys a project it replaced,
  // for whoever goes on after the window. A project still in a window, and a pointer that is no
  // kept project (one already destroyed among them), are left alone.
  static void DestroyKeptProject(apProject* project);
  int GetAttributes() const { return attributes_; }
  const Orvane::OVRect& GetBounds() const { return bounds_; }
  const std::string& GetTitle() const { return title_; }

 private:
  // Makes the main network view on the group and node to centre, as the preview area's lower
  // content.
  void MakeNetworkView(nxBase* group, nxBase* centre);
  // A new project document for this window; the window's last one outlives the window.
  apProject* NewProjectDocument();
  // Destroys a project this window has replaced, once everything that points into it has let
  // go: its renders are stopped and their threads joined first.
  void DestroyProject(apProject* project);
  // An "is_render" node whose parameters were opened becomes the active render node, unless
  // the active one is rendering.
  void MakeActiveRenderNode(nxBase* node);
  void Step(const char* name) { setupSteps_.push_back(name); }
  // A timed message in the framework's status bar; nothing before the window is created.
  void SetStatusMessage(const std::string& text, int32_t milliseconds);
  // The eight controls that show and hide together with the timeline.
  std::vector<Orvane::OVControl*> PlaybackControls() const;
  // The "APNO" command table: true when the command was handled and goes no further.
  bool HandleApplicationCommand(uint32_t number);
  void BuildFileMenu();
  void BuildEditMenu();
  void BuildViewMenu();
  void BuildProjectMenu();
  Orvane::OVMenu* NewBarMenu(const std::string& title);
  void AppendBarMenu(Orvane::OVMenu* menu);
  Orvane::OVPanelButton* StatusButton(int top, int left, int width, int height, int behaviour,
                                      const char* image, const char* tooltip);
  void HandlePrepareProjectMenu(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  std::vector<std::string> setupSteps_;
  std::shared_ptr<Orvane::OVWindowMenu> windowMenu_;
  // The bar holds its menus without owning them; these go after the bar.
  std::vector<std::shared_ptr<Orvane::OVMenu>> barMenus_;
  std::unique_ptr<Orvane::OVToolBar> projectToolBar_;
  std::unique_ptr<Orvane::OVToolBar> layoutsToolBar_;
  // Controls of the window.
  Orvane::OVPanelButton* newButton_ = nullptr;
  Orvane::OVPanelButton* openButton_ = nullptr;
  Orvane::OVMenuPanelButton* saveButton_ = nullptr;
  Orvane::OVPanelButton* renderViewButton_ = nullptr;
  Orvane::OVPanelButton* seeViewButton_ = nullptr;
  Orvane::OVPanelButton* libraryButton_ = nullptr;
  Orvane::OVPanelButton* layoutButtons_[16] = {};
  Orvane::OVCheckBox* dynamicLayoutBox_ = nullptr;
  Orvane::OVPanelButton* projectSettingsButton_ = nullptr;
  Orvane::OVPanelButton* timelineToggle_ = nullptr;
  Orvane::OVEditText* frameField_ = nullptr;
  Orvane::OVPanelButton* firstFrameButton_ = nullptr;
  Orvane::OVPanelButton* previousFrameButton_ = nullptr;
  Orvane::OVPanelButton* playButton_ = nullptr;
  Orvane::OVPanelButton* nextFrameButton_ = nullptr;
  Orvane::OVPanelButton* lastFrameButton_ = nullptr;
  Orvane::OVPanelButton* lockFramesToggle_ = nullptr;
  Orvane::OVSlider* frameSlider_ = nullptr;
  LV2ErrorsWarningsNotifyPane* notifyPane_ = nullptr;  // a control of the window
  bool statusBarShown_ = false;
  bool playbackControlsShown_ = false;
  bool playEveryFrame_ = false;
  bool frameFieldGuard_ = false;
  bool sliderGuard_ = false;
  int32_t playing_ = 0;
  int64_t playbackReference_ = 0;
  Orvane::OVWindow* aboutBox_ = nullptr;

  int attributes_;
  Orvane::OVRect bounds_;
  std::string title_;
  // Owned; never destroyed with the window, because nodes and views may still point into it
  // while the process ends.
  apProject* project_ = nullptr;
  std::unique_ptr<apNetworkView> networkView_;
  nxBase* activeRenderNode_ = nullptr;
  nxBase* activeShadableObject_ = nullptr;
  nxBase* nodePreviewNode_ = nullptr;
  bool nodePreviewShown_ = false;
  int nodePreviewLeft_ = 0;
  int nodePreviewTop_ = 0;
  int nodePreviewWidth_ = 0;
  int nodePreviewHeight_ = 0;
  int seeViewCameraChoice_ = -1;
  int seeViewObjectDisplayMode_ = -1;
  apSeeView* seeView_ = nullptr;      // a control of the window
  apSeeView* nodePreview_ = nullptr;  // a control of the window
  // Owned, but never destroyed with the window, like the layouts.
  apParamFloaterList* paramFloaterList_ = nullptr;
  // Each node's parameter view; not owned.
  std::unordered_map<nxBase*, apParamView*> nodeParamViews_;
  apAnimationPane* animationPane_ = nullptr;  // a control of the window
  LV2ProjectWindowManager projectWindows_;
  // Owned, but never destroyed with the window: nodes may be forgotten by them at process end.
  apLayout* layouts_[16] = {};
  int currentLayout_ = -1;
  int dynamicLayout_ = -1;
  bool demo_ = false;
  apProjectView* projectViews_[16] = {};
  int projectViewCount_ = 0;
  std::unique_ptr<Orvane::OVTimer> renderTimer_;
  std::unique_ptr<Orvane::OVTimer> playbackTimer_;
  // Controls of the window.
  Orvane::OVSplitPane* leftColumn_ = nullptr;
  Orvane::OVPane* paramPane_ = nullptr;
  Orvane::OVStaticText* paramsFloatingNote_ = nullptr;
  Orvane::OVSplitPane* viewsArea_ = nullptr;
  Orvane::OVPane* projectViewsPane_ = nullptr;
  Orvane::OVSplitPane* animationArea_ = nullptr;
  Orvane::OVSplitPane* previewArea_ = nullptr;
  // A window of its own, owned by the window manager once shown.
  apRenderViewManip* renderView_ = nullptr;
  // What the inert docked views would show: the floating-parameters note, the 3D preview, the
  // network view and the 3D preview's shaders, atmosphere, lighting and path-tracing toggles.
  bool paramsFloatingNoteShown_ = false;
  bool seeViewShown_ = false;
  bool networkViewShown_ = false;
  bool seeViewToggles_[4] = {true, true, true, true};
  bool contentsModified_ = false;
  int32_t projectViewUpdatesSuspended_ = 0;
  bool closeConfirmed_ = false;
  std::shared_ptr<Orvane::OVMenuBar> menuBar_;
  std::vector<Orvane::OVMenu*> externalMenus_;  // oldest first, never shrinks
  // The bar holds its menus without owning them; the window frees them after the bar.
  std::vector<std::unique_ptr<Orvane::OVMenu>> ownedExternalMenus_;
  std::vector<std::function<void()>> externalActions_;  // never shrinks
};
