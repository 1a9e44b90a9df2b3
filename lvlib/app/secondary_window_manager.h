// LV2SecondaryWindowManager: remembers the 3D preview canvas that last had the focus, so that
// commands from elsewhere act on the preview the user works in.
#pragma once

#include "orvane/singleton.h"
#include "ovmessenger/messenger.h"

class apSeeViewGLWidget;

class LV2SecondaryWindowManager : public Orvane::OVMessenger,
                                  public Orvane::OVSingleton<LV2SecondaryWindowManager> {
 public:
  LV2SecondaryWindowManager();
  ~LV2SecondaryWindowManager() override;

  // The canvas that last gained the focus; none while no 3D preview exists (the main window
  // holds none in this build).
  apSeeViewGLWidget* GetActiveSeeView() const { return activeSeeView_; }
  // A canvas calls this when it gains the focus; the manager forgets it when it is destroyed.
  void SetActiveSeeView(apSeeViewGLWidget* canvas);

 private:
  void ForgetDestroyedView(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  apSeeViewGLWidget* activeSeeView_ = nullptr;  // not owned
};
