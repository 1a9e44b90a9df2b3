// The preview canvas's in-canvas navigation panel: made as the preferences and the pane say,
// deleted with the canvas.
#include "lvlib/view3d/ogl_navigation_panel.h"
#include "lvlib/view3d/see_view_gl_widget.h"

void apSeeViewGLWidget::NavigationPanelDeleter::operator()(LV2OGLNavigationPanel* panel) const {
  delete panel;
}

void apSeeViewGLWidget::UpdateNavigationPanel() {
  navigationPanel.reset();
  if (WantsNavigationPanel()) navigationPanel.reset(new LV2OGLNavigationPanel(this));
}

void apSeeViewGLWidget::DestroyNavigationPanel() { navigationPanel.reset(); }
