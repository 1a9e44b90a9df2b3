// The common steps of a project pane's add.
#include "lvlib/mainwindow/project_pane_add.h"

#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/projectview/project_view.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/param_type.h"

// Holds the steps the project panes share when they add a node, and the readers of their link
// parameters. apFinishPaneAdd announces the node to the project first and only then shows it in
// the window and the pane. The suspension reads the window's state before changing it, so an inner
// suspension hands back the state the outer one set.
apPaneSuspension::apPaneSuspension(apApplicationWindow* window, bool suspend)
    : window_(window), was_(window && window->AreProjectViewUpdatesSuspended()) {
  if (window_ && suspend) window_->SetProjectViewUpdatesSuspended(true);
}

void apPaneSuspension::Restore() {
  // Runs at an early call and again from the destructor, writing the same was_ both times, so a
  // state set in between does not outlast the scope.
  if (window_) window_->SetProjectViewUpdatesSuspended(was_);
}

void apAnnouncePaneNode(apProject* project, nxBase* node, const apPanePlacement& place) {
  if (!project || !node) return;
  project->AddNetworkViewNode(node, true, place.setGroup, place.group, place.anchor, place.relative,
                              place.x, place.y, place.z);
}

void apFinishPaneAdd(apProjectView& view, apApplicationWindow* window, apProject* project,
                     nxBase* node, const apPanePlacement& place) {
  apAnnouncePaneNode(project, node, place);
  apShowPaneNode(view, window, node);
}

void apShowPaneNode(apProjectView& view, apApplicationWindow* window, nxBase* node) {
  if (window) window->AddProjectViewItem(node);
  if (window) {
    window->RefreshNodePreview();
    window->OpenParamView(node, false, nullptr);
  }
  view.RevealNodeRow(node);
}

apPanePlacement apPlacementBeside(nxBase* found, int besideY, int aloneY) {
  apPanePlacement place;
  if (found) {
    place.group = found->GuiGroupNode();
    place.anchor = found;
    place.y = besideY;
  } else {
    place.y = aloneY;
  }
  return place;
}

nxBase* apParamLink(nxBase& node, int index) {
  // The range test comes first, so ParamType is asked only for an index the node has.
  if (index < 0 || index >= node.NumParams() || node.ParamType(index) != kNxParamFile)
    return nullptr;
  nxFile link;
  if (!node.GetParam(index, link, nullptr)) return nullptr;
  return link.CacheLink(true);
}

nxBase* apParamLink(nxBase& node, const char* name) {
  int index = 0;
  return node.FindParam(index, name) ? apParamLink(node, index) : nullptr;
}

bool apIsNodeLinkParam(nxBase& node, int index) {
  if (index < 0 || index >= node.NumParams() || node.ParamType(index) != kNxParamFile) return false;
  nxFile link;
  return node.GetParam(index, link, nullptr) && link.IsNodeLink();
}

void apSetGroupFrom(nxBase& node, nxBase* neighbour) {
  // A group beside the node or directly around it is given by name, any other by path. With no
  // group the empty text is still written, which clears an earlier value.
  nxBase* group = neighbour ? neighbour->GuiGroupNode() : nullptr;
  nxString text;
  if (group)
    text = group == node.Parent() || group->Parent() == node.Parent() ? group->Name()
                                                                      : group->NameAndPath();
  node.SetParam("gui_group", text, nxWhoSystem);
}
