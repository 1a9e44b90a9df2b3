// The preview canvas's in-canvas navigation panel: made as the preferences and the pane say,
// deleted with the canvas.
#include "lvlib/app/app_message_ids.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/view3d/ogl_navigation_panel.h"
#include "lvlib/view3d/see_view_gl_widget.h"

void apSeeViewGLWidget::NavigationPanelDeleter::operator()(LV2OGLNavigationPanel* panel) const {
  delete panel;
}

void apSeeViewGLWidget::UpdateNavigationPanel() {
  navigationPanel.reset();
  if (!LV2PreferencesManager::Instance()->GetPreferences().navPanel_showInPreviews) return;
  unsigned char answer = 0;
  SendAMessage(kPreviewQueryShowNavPanelMessage, &answer);
  // A pane answering 1 wants the pad in the full project preview only.
  if (answer == 1 && !IsProjectView()) return;
  navigationPanel.reset(new LV2OGLNavigationPanel(this));
}

void apSeeViewGLWidget::DestroyNavigationPanel() { navigationPanel.reset(); }
