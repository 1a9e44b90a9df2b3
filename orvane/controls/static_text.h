// OVStaticText, a line of text in a window, and OVURLStaticText, a text standing for a web
// address that lights up under the mouse and opens the address when clicked.
#pragma once

#include <string>

#include "orvane/controls/control.h"
#include "orvane/graphics/colour.h"
#include "orvane/input/mouse_tracker.h"

namespace Orvane {

class OVStaticText : public OVControl {
 public:
  OVStaticText() = default;
  OVStaticText(const OVRect& bounds, const std::string& text, OVWindow& window,
               unsigned char small);
  ~OVStaticText() override;

  void CreateImplementation() override;
  // A click: sends kOVActionMessage.
  void Action() override;
  // Kept here as well: the Linux platform text shows no colour.
  virtual void SetTextColour(const OVColour& colour);
  const OVColour& GetTextColour() const { return textColour_; }

 private:
  OVColour textColour_{0, 0, 0, 255};
};

class OVURLStaticText : public OVStaticText {
 public:
  OVURLStaticText();
  OVURLStaticText(const OVRect& bounds, const std::string& text, const std::string& address,
                  OVWindow& window, unsigned char small);
  ~OVURLStaticText() override;

  // Opens the address and sends kOVActionMessage.
  void Action() override;
  virtual void HandleMouseTrackerMouseMoved(OVMessenger* sender, OVMessage& message);
  virtual void HandleMouseTrackerMouseUp(OVMessenger* sender, OVMessage& message);
  virtual void HandleMouseTrackerStopped();

  const std::string& GetAddress() const { return address_; }
  const OVColour& GetNormalColour() const { return normalColour_; }
  const OVColour& GetHoverColour() const { return hoverColour_; }
  OVMouseTracker& GetMouseTracker() { return tracker_; }

 private:
  // Whether the event lies inside (0, 0, width, height).
  bool IsInside(const OVMouseEvent& event);

  OVColour normalColour_{0, 0, 0, 255};
  OVColour hoverColour_{0, 0, 0, 255};
  std::string address_;
  OVMouseTracker tracker_;
};

}  // namespace Orvane
