// The Renderers pane.
#include "lvlib/mainwindow/renderer_project_view.h"

#include "lvlib/app/project.h"
#include "lvlib/mainwindow/project_pane_add.h"
#include "nxlib/nodes/base.h"
#include "orvane/controls/panel_button.h"
#include "orvane/core/message_ids.h"

// Lists project nodes under their full path and adds a render node when the pane's button is
// clicked. The constructor routes the button's action message to AddRendererClicked, which creates
// the node next to one already found, or directly under the project when there is none.
apRendererProjectView::apRendererProjectView(apApplicationWindow* mainWindow, apProject* project,
                                             Orvane::OVWindow* window)
    : apButtonProjectView(mainWindow, project, 4, window) {
  AddButton(kInButtonBar, 0, 0, 109, 20, "Add Renderer", "Add a new renderer.");
  if (GetAddButton()) {
    using Router = Orvane::OVMessageRouter<apRendererProjectView>;
    ListenTo(GetAddButton(), Orvane::kOVActionMessage,
             Router(this, &apRendererProjectView::AddRendererClicked));
  }
}

nxString apRendererProjectView::GetItemLabel(nxBase* node) const {
  return node ? node->NameAndPath() : nxString();
}

void apRendererProjectView::AddRendererClicked() {
  if (!project_) return;
  apPaneSuspension suspension(mainWindow_);
  nxBase* found = FindNodeOfKind(project_);
  // A found node without a parent cannot supply one for the new node, so it is dropped and the
  // project becomes the parent.
  if (found && !found->Parent()) found = nullptr;
  nxBase* parent = found ? found->Parent() : project_;
  nxBase* node = parent->CreateChild(nxString("render"));
  if (!node) return;
  const apPanePlacement place = apPlacementBeside(found, -60, -120);
  node->UserCreate(1);
  suspension.Restore();
  apFinishPaneAdd(*this, mainWindow_, project_, node, place);
}
