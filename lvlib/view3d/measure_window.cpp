// The measure window: its controls, the radio-like axis locks, clearing and the read-out.
#include "lvlib/view3d/measure_window.h"

#include <cmath>
#include <cstdio>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/view3d/measure_manager.h"
#include "lvlib/view3d/see_view.h"
#include "nxlib/foundation/string.h"
#include "orvane/controls/binding_manager.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/separator_line.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"

namespace {

// Finds the controls of a measuring window, turns clicks into calls on LV2MeasureManager, and
// turns the manager's change messages into three lines of text. Setup has to run first, because it
// fills the control pointers and starts the listening that the handlers depend on. After that a
// click goes out through HandleButton, while new end points come back through
// HandleMeasurementChanged and ComputeReadOut. pane_ ties both directions to one view: it is
// passed with the outgoing calls and compared with the incoming messages.
template <class T>
T* Find(Orvane::OVWindow& window, uint32_t id) {
  // A control of another type comes back as null, as does a null lookup, so code using the result
  // tests the pointer first.
  return dynamic_cast<T*>(
      window.GetControlByID(Orvane::OVCreateSignature(LV2MeasureWindow::kSignatureCode, id)));
}

// The degree sign of the application's 8-bit character set.
constexpr char kDegreeSign = static_cast<char>(0xBC);

}  // namespace

LV2MeasureWindow::LV2MeasureWindow(Orvane::OVCommander* commander, Orvane::OVWindow* parent)
    : OVWindow(commander, "MeasureWindow", "Window", parent) {}

LV2MeasureWindow::~LV2MeasureWindow() = default;

Orvane::OVPanelButton* LV2MeasureWindow::GetLockButton(int axis) const {
  // The axis counts from 1, so 2 gives locks_[1], the Y button, while 0 or 4 gives null instead of
  // reading outside the array.
  return axis >= 1 && axis <= 3 ? locks_[axis - 1] : nullptr;
}

void LV2MeasureWindow::Setup() {
  using Orvane::kOVEdgeHorizontal;
  using Orvane::kOVEdgeRight;
  topSeparator_ = Find<Orvane::OVSeparatorLine>(*this, kTopSeparator);
  length_ = Find<Orvane::OVStaticText>(*this, kLengthText);
  height_ = Find<Orvane::OVStaticText>(*this, kHeightText);
  slope_ = Find<Orvane::OVStaticText>(*this, kSlopeText);
  bottomSeparator_ = Find<Orvane::OVSeparatorLine>(*this, kBottomSeparator);
  // Adding i to the X id works because the X, Y and Z ids are consecutive.
  for (int i = 0; i < 3; ++i) locks_[i] = Find<Orvane::OVPanelButton>(*this, kXLockButton + i);
  clear_ = Find<Orvane::OVPushButton>(*this, kClearButton);
  Orvane::OVControl* stretched[] = {topSeparator_, length_, height_, slope_, bottomSeparator_};
  for (Orvane::OVControl* control : stretched)
    if (control) control->BindToOwningWindow(kOVEdgeRight, kOVEdgeRight);
  // Both horizontal edges follow the window's right edge, so the button moves with it and keeps
  // its width, unlike the controls above.
  if (clear_) clear_->BindToOwningWindow(kOVEdgeHorizontal, kOVEdgeRight);
  const int16_t contentHeight = static_cast<int16_t>(GetContentHeight());
  // Minimum and maximum share one height, so the user can change the width alone, from 220
  // upwards.
  SetMinimumSize(220, contentHeight);
  SetMaximumSize(INT16_MAX, contentHeight);

  const Orvane::OVMessageRouter<LV2MeasureWindow> buttons(this, &LV2MeasureWindow::HandleButton);
  for (Orvane::OVPanelButton* lock : locks_)
    if (lock) ListenTo(lock, Orvane::kOVActionMessage, buttons);
  if (clear_) ListenTo(clear_, Orvane::kOVActionMessage, buttons);
  ListenTo(
      LV2MeasureManager::Instance(), kMeasurementChangedMessage,
      Orvane::OVMessageRouter<LV2MeasureWindow>(this, &LV2MeasureWindow::HandleMeasurementChanged));
  // Without a core the window still measures, but it is not told when its measure is removed.
  if (LV2Core* core = LV2Core::Instance())
    ListenTo(
        core, kMeasureRemovedMessage,
        Orvane::OVMessageRouter<LV2MeasureWindow>(this, &LV2MeasureWindow::HandleMeasureRemoved));
}

void LV2MeasureWindow::HandleButton(Orvane::OVMessenger* sender, Orvane::OVMessage&) {
  if (clear_ && sender == clear_) {
    LV2MeasureManager::Instance()->ClearPoints(pane_);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    if (sender != locks_[i]) continue;
    // A radio group that may be all off: the others go off silently.
    for (int j = 0; j < 3; ++j)
      if (j != i && locks_[j]) locks_[j]->SetValue(0, 0);
    // Locks are numbered from 1 so that 0 can mean none. If Y (i = 1) now reads 1, X and Z are
    // cleared and lock 2 is sent; if Y reads 0, lock 0 is sent.
    const int lock = locks_[i]->GetValue() == 1 ? i + 1 : 0;
    LV2MeasureManager::Instance()->SetAxisLock(pane_, lock);
  }
}

void LV2MeasureWindow::HandleMeasureRemoved(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  // The pane in the message is compared by address and not dereferenced. The closing_ test keeps a
  // removal that arrives during closing from requesting a second close.
  if (message.GetData() == pane_ && !closing_) RequestClose();
}

void LV2MeasureWindow::Closing() {
  // The flag is set before StopMeasuring so that a removal message arriving during that call finds
  // it already true.
  closing_ = true;
  LV2MeasureManager::Instance()->StopMeasuring(pane_);
}

std::string LV2MeasureWindow::FormatImperial(double value) {
  // The format is chosen from the value before rounding, so 99.996 still takes two decimals and
  // prints as 100.00.
  const char* format = value >= 1000.0 ? "%.0f" : value >= 100.0 ? "%.1f" : "%.2f";
  nxString text;
  text.SetDouble(value, format);
  return text.Str();
}

LV2MeasureWindow::ReadOut LV2MeasureWindow::ComputeReadOut(const nxVector& start,
                                                           const nxVector& end) {
  const double dx = end.x - start.x, dy = end.y - start.y, dz = end.z - start.z;
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  const double height = std::fabs(dy);
  // Equal end points would divide zero by zero, so their slope is set to 0. Height is absolute,
  // which keeps the angle between 0 and 90 whether the line rises or falls. From (0,0,0) to
  // (3,4,0) the length is 5, the height 4 and the slope asin(0.8), shown as 53.13.
  const double slope = length == 0.0 ? 0.0 : std::asin(height / length) * 57.29577951308238;
  ReadOut out;
  nxString metric;
  metric.SetMetric(length, nullptr);
  // The factors for miles and feet take the coordinates as metres: a height of 4 gives 4 / 0.3048,
  // shown as 13.12 feet.
  out.length = std::string("Length: ") + metric.Str() + "  (" +
               FormatImperial(length * 0.000621371192237334) + " miles)";
  metric.SetMetric(height, nullptr);
  out.height =
      std::string("Height: ") + metric.Str() + "  (" + FormatImperial(height / 0.3048) + " feet)";
  char number[64];
  std::snprintf(number, sizeof number, "%.2f", slope);
  out.slope = std::string("Slope: ") + number + kDegreeSign;
  return out;
}

void LV2MeasureWindow::HandleMeasurementChanged(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  const auto* change = static_cast<const LV2MeasurementChange*>(message.GetData());
  // The manager is shared, so changes for other panes arrive here too and are dropped.
  if (!change || change->pane != pane_) return;
  const ReadOut out = ComputeReadOut(change->start, change->end);
  if (length_) length_->SetText(out.length);
  if (height_) height_->SetText(out.height);
  if (slope_) slope_->SetText(out.slope);
}
