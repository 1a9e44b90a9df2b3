// apAnimationPaneManager: decides where the animation of a node or parameter is shown, opens
// the separate animation windows, remembers the pane the user worked in last and carries the
// last closed window's layout over to the next one.
#pragma once

#include "lvlib/animation/anim_key_selection.h"
#include "lvlib/app/window_numberer.h"
#include "orvane/core/singleton.h"
#include "orvane/graphics/rect.h"
#include "ovmessenger/messenger.h"

class apAnimationPane;
class apAnimationWindow;

class apAnimationPaneManager : public Orvane::OVMessenger,
                               public Orvane::OVSingleton<apAnimationPaneManager> {
 public:
  apAnimationPaneManager();
  ~apAnimationPaneManager() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  // Null without a main window.
  apAnimationWindow* OpenAnimationWindow();
  // Where the preference "animation_animButtonShowsParamIn" says: 1 the main window, 2 a new
  // window, 3 the pane worked in last; any failure, or another value, beeps.
  void ShowAnimationPaneFor(const apAnimCurveRef& curve);
  apAnimationPane* GetMainWindowPane() const;
  // The active pane, else the main window's.
  apAnimationPane* GetActivePane() const;
  void SetActivePane(apAnimationPane* pane);

  int GetRememberedEditorState() const { return rememberedState_; }
  const Orvane::OVRect& GetRememberedBounds() const { return rememberedBounds_; }
  bool GetRememberedLiveUpdate() const { return rememberedLiveUpdate_; }

 private:
  apWindowNumberer numberer_;
  apAnimationPane* activePane_ = nullptr;  // not owned
  int rememberedState_ = 0;
  Orvane::OVRect rememberedBounds_{0, 0, 0, 0};
  bool rememberedLiveUpdate_ = true;
};
