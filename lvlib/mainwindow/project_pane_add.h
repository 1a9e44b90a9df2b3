// What every project pane does around a node it adds for the user: the suspension of
// project-view updates put back on every exit, and the announcement that follows the creation.
#pragma once

class apApplicationWindow;
class apProject;
class apProjectView;
class nxBase;

// Suspends the window's project-view updates and puts back the state found, at Restore and at
// the end of the scope; nothing without a window.
class apPaneSuspension {
 public:
  explicit apPaneSuspension(apApplicationWindow* window, bool suspend = true);
  ~apPaneSuspension() { Restore(); }
  apPaneSuspension(const apPaneSuspension&) = delete;
  apPaneSuspension& operator=(const apPaneSuspension&) = delete;
  void Restore();
  bool WasSuspended() const { return was_; }

 private:
  apApplicationWindow* window_;
  bool was_;
};

// Where the network view places a new node: in group, relative to anchor by the offset.
struct apPanePlacement {
  nxBase* group = nullptr;
  nxBase* anchor = nullptr;
  bool relative = true;
  bool setGroup = true;
  int x = 0;
  int y = 0;
  int z = 0;
};

// The node announced to the network views (pending and redraw on).
void apAnnouncePaneNode(apProject* project, nxBase* node, const apPanePlacement& place);
// After a pane added and announced node: offered to every project view, the preview refreshed,
// its parameters opened docked and its row revealed in view.
void apShowPaneNode(apProjectView& view, apApplicationWindow* window, nxBase* node);
// After a pane added node: offered to every project view, announced, the preview refreshed, its
// parameters opened docked and its row revealed in view.
void apFinishPaneAdd(apProjectView& view, apApplicationWindow* window, apProject* project,
                     nxBase* node, const apPanePlacement& place);
// The placement beside the found node of a kind (offset besideY from it, in its group), or, with
// none, at aloneY from the network's origin.
apPanePlacement apPlacementBeside(nxBase* found, int besideY, int aloneY);

// The node a link parameter names, chained links followed; null for no such parameter, another
// type or no link.
nxBase* apParamLink(nxBase& node, int index);
nxBase* apParamLink(nxBase& node, const char* name);

// Whether the parameter is a link parameter holding a node link: a change the chain panes
// rebuild for.
bool apIsNodeLinkParam(nxBase& node, int index);
// A new node's "gui_group" from its neighbour's group: the name where the name reaches it, else
// the path; empty when the neighbour is in no group.
void apSetGroupFrom(nxBase& node, nxBase* neighbour);
