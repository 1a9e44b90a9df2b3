// The secondary window manager's memory of the focused 3D preview.
#include "lvlib/app/secondary_window_manager.h"

#include "lvlib/view3d/see_view_gl_widget.h"
#include "orvane/message_ids.h"

LV2SecondaryWindowManager::LV2SecondaryWindowManager() = default;

LV2SecondaryWindowManager::~LV2SecondaryWindowManager() = default;

void LV2SecondaryWindowManager::SetActiveSeeView(apSeeViewGLWidget* canvas) {
  if (canvas == activeSeeView_) return;
  if (activeSeeView_) StopListeningTo(activeSeeView_);
  activeSeeView_ = canvas;
  if (canvas)
    ListenTo(canvas, Orvane::kOVControlDestroyedMessage,
             Orvane::OVMessageRouter<LV2SecondaryWindowManager>(
                 this, &LV2SecondaryWindowManager::ForgetDestroyedView));
}

void LV2SecondaryWindowManager::ForgetDestroyedView(Orvane::OVMessenger* sender,
                                                    Orvane::OVMessage&) {
  if (sender == activeSeeView_) activeSeeView_ = nullptr;
}
