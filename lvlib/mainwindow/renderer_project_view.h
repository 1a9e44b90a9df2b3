// apRendererProjectView: the "Renderers" pane, whose "Add Renderer" button adds a render node
// beside the last one found.
#pragma once

#include "lvlib/mainwindow/button_project_view.h"

class apRendererProjectView : public apButtonProjectView {
 public:
  apRendererProjectView(apApplicationWindow* mainWindow, apProject* project,
                        Orvane::OVWindow* window);

  nxString GetItemLabel(nxBase* node) const override;
  void AddRendererClicked();
  Orvane::OVPanelButton* GetAddButton() const { return GetButton(0); }
};
