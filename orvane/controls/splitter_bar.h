// OVSplitterBar: the draggable bar between the two contents of a split pane; it asks its pane,
// through messages, how far it may move.
#pragma once

#include <cstdint>

#include "orvane/controls/pane.h"

namespace Orvane {

// The data of kOVSplitterMoveRequestMessage; the listener may reduce dx and dy.
struct OVSplitterMoveRequest {
  int32_t dx = 0;
  int32_t dy = 0;
  uint8_t force = 0;
};

// The data of kOVSplitterRangeQueryMessage and kOVSplitterRangeQueryOtherMessage.
struct OVSplitterRange {
  int32_t lo = 0;
  int32_t hi = 0;
};

class OVSplitterBar : public OVPane {
 public:
  // Horizontal when the rectangle is less high than wide.
  OVSplitterBar(const OVRect& bounds, OVWindow& window, unsigned char small);

  // Message 7; dx and dy come back as the listener left them.
  virtual void RequestMove(int32_t& dx, int32_t& dy, unsigned char force);
  // Message 8 when started is 1, else 9.
  virtual void SendTrackingMessage(unsigned char started);
  // Message 10 from a horizontal bar, 11 from an upright one.
  virtual void QuerySplitterRange(int32_t& lo, int32_t& hi);
  void CreateImplementation() override;

  bool IsHorizontal() const { return horizontal_ != 0; }
  bool IsLive() const { return live_ != 0; }
  void SetLive(unsigned char live) { live_ = live; }

 private:
  uint8_t horizontal_ = 0;
  uint8_t live_ = 1;
};

}  // namespace Orvane
