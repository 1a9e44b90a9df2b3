// apNetworkScrollButton: a scroll button of the bookmark bar: one step per click, and while held
// a first step after 600 ms and one every 300 ms after that.
#pragma once

#include <cstdint>
#include <memory>

#include "lvlib/networkview/network_button_face.h"
#include "lvlib/networkview/ng_item.h"
#include "orvane/core/timer.h"
#include "orvane/input/mouse_tracker.h"
#include "ovmessenger/messenger.h"

class apNetworkView;
class ngBookmarkManager;
class ngRenderer;

namespace Orvane {
class OVBitmapOpenGLTexture;
}

class apNetworkScrollButton : public ngItem, public Orvane::OVMessenger {
 public:
  static constexpr uint32_t kDelayMs = 300;
  static constexpr uint32_t kRepeatMs = 300;

  // Direction 1 scrolls up, 0 down; none of the three is owned.
  apNetworkScrollButton(ngRenderer* renderer, ngBookmarkManager* bar, apNetworkView* view,
                        uint8_t direction);
  ~apNetworkScrollButton() override;

  void OnPress() override;
  void OnClick() override;
  void Draw() override;
  void DrawHighlighted() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  // The face each state draws; a disabled button draws its disabled face when highlighted.
  apNetworkButtonFace GetFace(bool highlight) const;

  // The bar reuses the button across layouts with the latest renderer and view.
  void Reuse(ngRenderer* renderer, apNetworkView* view);
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  bool IsHeld() const { return held_; }
  uint8_t GetDirection() const { return direction_; }
  Orvane::OVTimer& GetDelayTimer() { return delayTimer_; }
  Orvane::OVTimer& GetRepeatTimer() { return repeatTimer_; }
  Orvane::OVMouseTracker& GetTracker() { return tracker_; }
  // Null when the icon could not be made.
  Orvane::OVBitmapOpenGLTexture* GetIcon() const { return icon_.get(); }
  // "network_scroll_arrow_up" for direction 1, else "network_scroll_arrow_down".
  static const char* IconName(uint8_t direction);

 private:
  void Step();
  void EndHold();
  void DrawFace(bool highlight);

  ngRenderer* renderer_;
  ngBookmarkManager* bar_;
  apNetworkView* view_;
  nxFCol colour_{0.5f, 0.5f, 0.5f};
  uint8_t direction_;
  bool enabled_ = false;
  bool held_ = false;
  std::unique_ptr<Orvane::OVBitmapOpenGLTexture> icon_;
  Orvane::OVTimer delayTimer_;
  Orvane::OVTimer repeatTimer_;
  Orvane::OVMouseTracker tracker_;
};
