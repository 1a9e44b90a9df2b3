// Suspending project-view updates for a scope.
#include "lvlib/mainwindow/suspend_project_view_updates.h"

#include "lvlib/app/core.h"
#include "lvlib/mainwindow/application_window.h"

// Suspends the window's project views for a scope, then puts the former flag back, rebuilds the
// views if asked and reports the removal.
apSuspendProjectViewUpdates::apSuspendProjectViewUpdates(bool refresh, bool updatePreview,
                                                         apApplicationWindow* window)
    : window_(window ? window : LV2Core::Instance()->GetApplicationWindow()),
      refresh_(refresh),
      updatePreview_(updatePreview) {
  if (!window_) return;
  wasSuspended_ = window_->AreProjectViewUpdatesSuspended();
  // Setting the flag announces the batch to the network view.
  window_->SetProjectViewUpdatesSuspended(true);
}

apSuspendProjectViewUpdates::~apSuspendProjectViewUpdates() {
  if (!window_) return;
  window_->SetProjectViewUpdatesSuspended(wasSuspended_);
  // The flag is read again after being restored: under an outer guard it is still set, and the
  // rebuild is left to that guard.
  if (refresh_ && !window_->AreProjectViewUpdatesSuspended()) window_->UpdateProjectViews();
  window_->NodeRemoved(updatePreview_);
}
