// A preview pane's navigation state.
#include "lvlib/view3d/see_view_navigation_manager.h"

#include "lvlib/app/app_message_ids.h"

apSeeViewNavigationManager::~apSeeViewNavigationManager() = default;

void apSeeViewNavigationManager::Stop() { pendingMove_ = kNavStopMessage; }
