// OVMouseTracker: follows the mouse for a control outside the normal event flow and reports
// what happens as messages.
#pragma once

#include <cstdint>
#include <memory>

#include "orvane/core/event.h"
#include "orvane/graphics/graphics_imp.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVControl;

class OVMouseTracker : public OVMessenger {
 public:
  OVMouseTracker();
  OVMouseTracker(const OVMouseTracker&) = delete;
  OVMouseTracker& operator=(const OVMouseTracker&) = delete;
  ~OVMouseTracker() override;

  // Nothing while already tracking; the control stays stored after the tracking stops.
  virtual void StartTracking(OVControl* control);
  virtual void StopTracking();
  virtual bool AreYouTracking();
  virtual void MouseDown(OVMouseEvent& event);
  virtual void MouseUp(OVMouseEvent& event);
  virtual void MouseMoved(OVMouseEvent& event);
  virtual void ModifiersChanged(OVMouseEvent& event);
  virtual void CreateImplementation();

  OVControl* GetTrackedControl() const { return control_; }
  bool StopsOnRelease() const { return stopOnRelease_ != 0; }
  void SetStopOnRelease(bool stop) { stopOnRelease_ = stop ? 1 : 0; }
  details::OVMouseTrackerImp* GetImplementation() const { return imp_.get(); }
  // Takes ownership; for platforms and tests that bring their own tracker.
  void SetImplementation(details::OVMouseTrackerImp* imp) { imp_.reset(imp); }

 private:
  std::unique_ptr<details::OVMouseTrackerImp> imp_;
  OVControl* control_ = nullptr;  // not owned
  uint8_t stopOnRelease_ = 1;
};

}  // namespace Orvane
