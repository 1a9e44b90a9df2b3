// apAnimationWindow: a separate window whose content is one animation pane without close and
// maximise buttons.
#pragma once

#include <memory>
#include <string>

#include "orvane/windows/window.h"

class apAnimationPane;

namespace Orvane {
class OVWindowMenu;
}

class apAnimationWindow : public Orvane::OVWindow {
 public:
  apAnimationWindow(Orvane::OVCommander* commander, Orvane::OVWindowType type, uint32_t flags,
                    const Orvane::OVRect& bounds, const std::string& title);
  ~apAnimationWindow() override;

  // The pane filling the content, bound to the right and bottom edges.
  void Setup() override;
  // Neither handled here nor passed to listeners.
  bool HandleKeyEvent(Orvane::OVKeyEvent& event) override;

  apAnimationPane* GetPane() const { return pane_; }
  // 0 without a pane.
  int GetEditorState() const;
  void SetEditorState(const int& state);
  // True without a pane.
  bool GetLiveUpdate() const;
  void SetLiveUpdate(const unsigned char& on);

 private:
  apAnimationPane* pane_ = nullptr;  // a control of the window
  std::shared_ptr<Orvane::OVWindowMenu> windowMenu_;
};
