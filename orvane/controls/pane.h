// OVPane: the general container and drawing surface; turns key and mouse events into calls of
// overridable handlers, after offering them to its listeners, and shows a tooltip.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/controls/control.h"
#include "orvane/controls/tooltip.h"
#include "orvane/core/event.h"

namespace Orvane {

class OVPane : public OVControl {
 public:
  // The mouse handlers a derived pane declares as its own (see DeclareMouseHandlers).
  enum MouseHandler : uint32_t {
    kMouseDownHandler = 1u << OVMouseEvent::kButtonDown,
    kMouseUpHandler = 1u << OVMouseEvent::kButtonUp,
    kMouseMovedHandler = 1u << OVMouseEvent::kMoved,
    kMouseWheelMovedHandler = 1u << OVMouseEvent::kWheelMoved,
    kMouseDoubleClickedHandler = 1u << OVMouseEvent::kDoubleClick,
  };

  // Not in a window, without platform control.
  OVPane();
  // In the window, without platform control: the derived class makes its own.
  explicit OVPane(OVWindow& window, unsigned char small = 0);
  OVPane(const OVRect& bounds, OVWindow& window, unsigned char flag);
  ~OVPane() override;

  virtual bool GetAcceptsFocus() const { return acceptsFocus_ != 0; }
  virtual void SetAcceptsFocus(const unsigned char& accepts);
  // Kept by the platform control; false without one.
  virtual void SetAcceptsTabs(const unsigned char& accepts);
  virtual bool GetAcceptsTabs();
  virtual bool KeyDown(OVKeyEvent&) { return false; }
  virtual bool KeyUp(OVKeyEvent&) { return false; }
  // Listeners of message 41 first; then the handler of the event's kind, when this pane
  // declared it. Answers the event's handled flag.
  virtual bool HandleMouseEvent(OVMouseEvent& event);
  virtual void MouseDown(OVMouseEvent&) {}
  virtual void MouseDoubleClicked(OVMouseEvent&) {}
  virtual void MouseUp(OVMouseEvent&) {}
  virtual void MouseMoved(OVMouseEvent&) {}
  virtual void MouseWheelMoved(OVMouseEvent&) {}
  virtual void ShowTooltip(const OVRect& hotRect, const std::string& text);
  virtual void HideTooltip();
  virtual void HideTooltipImmediately();

  // Listeners of 47 or 48 first; then KeyDown or KeyUp.
  bool HandleKeyEvent(OVKeyEvent& event) override;
  // False while the pane takes tab keys itself.
  bool FilterKeyEventForNavigation(OVKeyEvent& event) override;
  void GainedFocus() override;
  void CreateImplementation() override;

  OVTooltip& GetTooltip() { return tooltip_; }

 protected:
  // A derived pane names the mouse handlers it overrides (MouseHandler bits, added to those of
  // its bases); events of other kinds are answered false without a call.
  void DeclareMouseHandlers(uint32_t handlers) { mouseHandlers_ |= handlers; }

 private:
  OVTooltip tooltip_;
  uint8_t acceptsFocus_ = 0;
  uint32_t mouseHandlers_ = 0;
};

}  // namespace Orvane
