// The animation pane manager: where animation is shown, the separate windows and their
// remembered layout, and the active pane.
#include "lvlib/animation/animation_pane_manager.h"

#include "lvlib/animation/animation_pane.h"
#include "lvlib/animation/animation_window.h"
#include "lvlib/app/core.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/prefs/preferences_manager.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/utilities.h"
#include "orvane/graphics/display_manager.h"
#include "orvane/windows/menu_manager.h"

// Picks the pane that shows a curve, opening a window when it must, and carries the layout of a
// closed animation window over to the next one opened. ShowAnimationPaneFor takes the main
// window's pane, a new window's or the active one, which is the pane last given to SetActivePane.
// The manager owns none of them: it listens to the active pane and to the windows it opens.
// ReceiveAMessage drops the pointer when that pane is destroyed and stores the layout when a
// window closes.
apAnimationPaneManager::apAnimationPaneManager() = default;

apAnimationPaneManager::~apAnimationPaneManager() { activePane_ = nullptr; }

void apAnimationPaneManager::ReceiveAMessage(Orvane::OVMessenger* sender,
                                             Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  if (id == Orvane::kOVControlDestroyedMessage && sender && sender == activePane_) {
    activePane_ = nullptr;
    return;
  }
  if (id == Orvane::kOVWindowClosedMessage) {
    if (auto* window = dynamic_cast<apAnimationWindow*>(sender)) {
      rememberedState_ = window->GetEditorState();
      window->GetContentBounds(rememberedBounds_);
      rememberedLiveUpdate_ = window->GetLiveUpdate();
    }
    return;
  }
  Orvane::OVMessenger::ReceiveAMessage(sender, message);
}

apAnimationWindow* apAnimationPaneManager::OpenAnimationWindow() {
  apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow();
  if (!main) return nullptr;
  auto* window =
      new apAnimationWindow(main, 1, 15, Orvane::OVRect{100, 100, 400, 740}, "Animation");
  window->Create();
  if (Orvane::OVDisplayManager* displays = Orvane::OVDisplayManager::Instance())
    if (const uint32_t display = displays->GetDisplayForWindow(*main); display != 0)
      window->Position(1, display);
  // State 0 stands for nothing remembered: no window has closed yet, or the last one closed with
  // neither editor on. Bounds and live update are then left alone too. Remembered bounds are set
  // after Position, so they win over it.
  if (rememberedState_ != 0) {
    window->SetEditorState(rememberedState_);
    window->SetContentBounds(rememberedBounds_, true);
    window->SetLiveUpdate(rememberedLiveUpdate_ ? 1 : 0);
  }
  numberer_.AssignNumber(window);
  ListenTo(window);
  window->Show();
  window->BringToFront();
  Orvane::OVMenuManager::Instance()->AddWindowToWindowMenu(window);
  return window;
}

apAnimationPane* apAnimationPaneManager::GetMainWindowPane() const {
  apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow();
  return main ? main->GetAnimationPane() : nullptr;
}

apAnimationPane* apAnimationPaneManager::GetActivePane() const {
  return activePane_ ? activePane_ : GetMainWindowPane();
}

void apAnimationPaneManager::SetActivePane(apAnimationPane* pane) {
  if (!pane || pane == activePane_) return;
  if (activePane_) StopListeningTo(activePane_);
  // Listening to the new pane is what lets ReceiveAMessage clear activePane_ when that pane is
  // destroyed.
  ListenTo(pane);
  activePane_ = pane;
}

void apAnimationPaneManager::ShowAnimationPaneFor(const apAnimCurveRef& curve) {
  auto inNewWindow = [this]() -> apAnimationPane* {
    apAnimationWindow* window = OpenAnimationWindow();
    return window ? window->GetPane() : nullptr;
  };
  apAnimationPane* pane = nullptr;
  switch (LV2PreferencesManager::Instance()->GetPreferences().animation_animButtonShowsParamIn) {
    case 1: {
      apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow();
      if (!main) break;
      pane = main->GetAnimationPane();
      if (!pane) {
        main->OpenAnimationPane();
        pane = main->GetAnimationPane();
      }
      break;
    }
    case 2:
      pane = inNewWindow();
      break;
    case 3:
      pane = GetActivePane();
      // Reached when no pane is active and the main window has none either; unlike value 1, this
      // does not open the main window's pane.
      if (!pane) pane = inNewWindow();
      break;
    default:
      break;
  }
  if (!pane) {
    Orvane::OVBeep();
    return;
  }
  if (Orvane::OVWindow* owner = pane->GetOwningWindow()) owner->BringToFront();
  pane->Show();
  pane->ShowCurve(curve);
}
