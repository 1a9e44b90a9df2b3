// apApplicationWindow: the application's one main window, owner of the open project document.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "nxlib/foundation/string.h"
#include "orvane/rect.h"
#include "orvane/window.h"

class apNetworkView;
class apProjectView;
class apProject;
class nxBase;

class apApplicationWindow : public Orvane::OVWindow {
 public:
  // The title apMain gives the window.
  static constexpr const char* kTitle = "Lumvi Deux";

  apApplicationWindow(Orvane::OVCommander* commander, int windowType, int attributes,
                      const Orvane::OVRect& bounds, const std::string& title);
  // Leaves the window manager; the project document lives on until the process ends.
  ~apApplicationWindow() override;

  // Joins the window manager as its main window, then runs Setup.
  void Create();
  // Builds the window's contents and its project document, which then opens the project of
  // the command line or the start-up project.
  virtual void Setup();

  apProject* GetProject() const { return project_; }
  // The node network view, showing the project's network once the project exists; null before.
  apNetworkView* GetNetworkView() const { return networkView_.get(); }
  // The project view of a kind (0 project hierarchy, 1 atmosphere, 2 cameras, 3 lighting,
  // 4 renderers, 5 shaders, 6 terrain, 7 water, 8 objects, ...), made when missing.
  apProjectView* ShowProjectView(unsigned int kind);

  // The project keeps its active render node here; not owned.
  nxBase* GetActiveRenderNode() const { return activeRenderNode_; }
  void SetActiveRenderNode(nxBase* node) { activeRenderNode_ = node; }

  // The node whose shading is being edited; not owned.
  nxBase* GetActiveShadableObject() const { return activeShadableObject_; }
  void SetActiveShadableObject(nxBase* node) { activeShadableObject_ = node; }

  // Shows node in the docked node preview at the given size (the other values place and
  // float it). The preview's window is inert on Linux; the window keeps what it shows.
  void OpenNodePreview(nxBase* node, bool floating, int x, int y, bool keepPlace, int width,
                       int height);
  nxBase* GetNodePreviewNode() const { return nodePreviewNode_; }
  int GetNodePreviewWidth() const { return nodePreviewWidth_; }
  int GetNodePreviewHeight() const { return nodePreviewHeight_; }

  // The window's contents-modified state follows the project's.
  void UpdateTitleAndModifiedState();
  // Hands a node's progress to the progress manager; false asks the node to stop.
  bool ReportProgress(unsigned int& id, const nxString& text, int abortable, float fraction);
  bool IsContentsModified() const { return contentsModified_; }
  // Opens a project file into the project and records it as the most recent project; true
  // when it was read.
  bool OpenProjectFile(const nxString& path);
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

  int GetAttributes() const { return attributes_; }
  const Orvane::OVRect& GetBounds() const { return bounds_; }
  const std::string& GetTitle() const { return title_; }

 private:
  int attributes_;
  Orvane::OVRect bounds_;
  std::string title_;
  bool created_ = false;
  // Owned; never destroyed with the window, because nodes and views may still point into it
  // while the process ends.
  apProject* project_ = nullptr;
  std::unique_ptr<apNetworkView> networkView_;
  std::map<unsigned int, std::unique_ptr<apProjectView>> projectViews_;
  nxBase* activeRenderNode_ = nullptr;
  nxBase* activeShadableObject_ = nullptr;
  nxBase* nodePreviewNode_ = nullptr;
  int nodePreviewWidth_ = 0;
  int nodePreviewHeight_ = 0;
  bool contentsModified_ = false;
  int32_t projectViewUpdatesSuspended_ = 0;
};
