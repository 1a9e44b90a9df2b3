// OVStatusBar: a placard along a main window's bottom edge that shows one line of text,
// optionally cleared again after a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvane/controls/placard.h"

namespace Orvane {

class OVStaticText;
class OVTimer;

class OVStatusBar : public OVPlacard {
 public:
  // No text control, no timer.
  OVStatusBar() = default;
  // The flag is not used: the placard is made with its flag off.
  OVStatusBar(const OVRect& bounds, OVWindow& window, unsigned char flag);
  ~OVStatusBar() override;

  virtual void SetMessage(const std::string& text);
  // The message goes away after that many milliseconds; a new timed message replaces the
  // pending time-out.
  virtual void SetMessage(const std::string& text, int32_t milliseconds);
  virtual void ClearMessage();

  // The time-out timer's firing clears the message; other timers are ignored.
  void ReceiveAMessage(OVMessenger* sender, OVMessage& message) override;

  const std::string& GetMessage() const { return message_; }
  // The interval of the pending time-out; 0 without one.
  int32_t GetMessageDuration() const;
  OVStaticText* GetTextControl() const { return text_; }
  OVTimer* GetTimer() const { return timer_.get(); }

 private:
  std::string message_;
  OVStaticText* text_ = nullptr;  // a child of the bar
  std::unique_ptr<OVTimer> timer_;
};

}  // namespace Orvane
