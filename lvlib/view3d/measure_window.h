// LV2MeasureWindow: the read-out of one pane's measurement, with its axis-lock and clear
// buttons.
#pragma once

#include <cstdint>
#include <string>

#include "nxlib/foundation/vector.h"
#include "orvane/windows/window.h"

namespace Orvane {
// Declares a window that shows length, height and slope for one pane and offers axis locks and a
// clear button. The control pointers stay null until Setup looks them up by signature and id, and
// the handlers then work on those pointers. SetPane chooses the view whose messages the window
// answers to, without taking ownership of it.
class OVPanelButton;
class OVPushButton;
class OVSeparatorLine;
class OVStaticText;
}  // namespace Orvane
class apSeeView;

class LV2MeasureWindow : public Orvane::OVWindow {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("MESR");
  // Setup looks controls up by these numbers together with kSignatureCode, so they must match the
  // ids in the window's layout. The three lock ids must stay consecutive and in X, Y, Z order,
  // because Setup computes them from the first.
  enum ControlId : uint32_t {
    kTopSeparator = 1,
    kLengthText = 2,
    kHeightText = 3,
    kSlopeText = 4,
    kBottomSeparator = 5,
    kXLockButton = 6,
    kYLockButton = 7,
    kZLockButton = 8,
    kClearButton = 9,
  };
  // The three texts of a measurement from start to end; y is up.
  struct ReadOut {
    std::string length, height, slope;
  };

  LV2MeasureWindow(Orvane::OVCommander* commander, Orvane::OVWindow* parent);
  ~LV2MeasureWindow() override;

  void Setup() override;
  void Closing() override;
  void SetPane(apSeeView* pane) { pane_ = pane; }
  apSeeView* GetPane() const { return pane_; }
  bool IsClosing() const { return closing_; }

  // Static and free of window state, so the texts can be computed without any controls.
  static ReadOut ComputeReadOut(const nxVector& start, const nxVector& end);
  // "%.0f" from 1000 on, "%.1f" from 100, else "%.2f".
  static std::string FormatImperial(double value);

  Orvane::OVStaticText* GetLengthText() const { return length_; }
  Orvane::OVStaticText* GetHeightText() const { return height_; }
  Orvane::OVStaticText* GetSlopeText() const { return slope_; }
  // Takes 1 to 3 for X, Y and Z; other values give null, as does a button that Setup did not find.
  Orvane::OVPanelButton* GetLockButton(int axis) const;
  Orvane::OVPushButton* GetClearButton() const { return clear_; }

 private:
  void HandleButton(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleMeasurementChanged(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleMeasureRemoved(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  Orvane::OVSeparatorLine* topSeparator_ = nullptr;  // the window's controls
  Orvane::OVSeparatorLine* bottomSeparator_ = nullptr;
  Orvane::OVStaticText* length_ = nullptr;
  Orvane::OVStaticText* height_ = nullptr;
  Orvane::OVStaticText* slope_ = nullptr;
  // Indexed by axis number minus 1.
  Orvane::OVPanelButton* locks_[3] = {};
  Orvane::OVPushButton* clear_ = nullptr;
  apSeeView* pane_ = nullptr;  // not owned
  // Set once in Closing and not reset, so a window that has begun to close stays marked.
  bool closing_ = false;
};
