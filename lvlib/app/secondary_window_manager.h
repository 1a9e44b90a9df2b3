// LV2SecondaryWindowManager: opens and numbers the secondary view windows, keeps the open ones
// and remembers which network view and which 3D preview last had the focus, so that commands
// from elsewhere act on the view the user works in.
#pragma once

#include <vector>

#include "lvlib/app/secondary_window_view_style.h"
#include "lvlib/app/window_numberer.h"
#include "orvane/core/singleton.h"
#include "ovmessenger/messenger.h"

class apNetworkView;
class apSeeViewGLWidget;
class LV2SecondaryWindow;

class LV2SecondaryWindowManager : public Orvane::OVMessenger,
                                  public Orvane::OVSingleton<LV2SecondaryWindowManager> {
 public:
  // The window a new one is made as.
  static constexpr int32_t kWindowType = 2;
  static constexpr uint32_t kWindowFlags = 15;
  static constexpr const char* kWindowTitle = "View Window";

  LV2SecondaryWindowManager();
  // Closes every window still listed.
  ~LV2SecondaryWindowManager() override;

  // A new window with a first tab of the style, listed, numbered and in every window menu;
  // none without a main window, for the scene-preview style or for an atmosphere shader.
  LV2SecondaryWindow* OpenNewWindow(LV2SecondaryWindowEnum::ViewStyle style,
                                    LV2SecondaryWindowViewStyleData* data);

  // The network view that last gained the focus, else the main window's, else none.
  apNetworkView* GetActiveNetworkView() const;
  // A network view calls this when it gains the focus; it is forgotten when destroyed.
  void SetActiveNetworkView(apNetworkView* view);
  // The canvas that last gained the focus; none while no 3D preview exists (the main window
  // holds none in this build).
  apSeeViewGLWidget* GetActiveSeeView() const { return activeSeeView_; }
  // A canvas calls this when it gains the focus; the manager forgets it when it is destroyed.
  void SetActiveSeeView(apSeeViewGLWidget* canvas);

  // Before another project opens: closes every listed window and empties the list.
  void ReleaseFocusedControls();
  // While the main window closes: closes the first listed window until none is left.
  void ClearFocusOnClose();

  // A secondary window that closed leaves the list.
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  const std::vector<LV2SecondaryWindow*>& GetWindows() const { return windows_; }

 private:
  void RemoveWindow(LV2SecondaryWindow* window);
  void ForgetDestroyedView(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  std::vector<LV2SecondaryWindow*> windows_;  // destroyed by the framework when they close
  apWindowNumberer numberer_;
  apNetworkView* activeNetworkView_ = nullptr;  // not owned
  apSeeViewGLWidget* activeSeeView_ = nullptr;  // not owned
};
