// LV2MeasureManager: the measuring tool of the 3D previews: one measurement per measuring pane,
// the input actions a click or pointer move means while measuring, the axis lock, the drawing
// and the measure window of each measurement.
#pragma once

#include <map>
#include <vector>

#include "nxlib/foundation/vector.h"
#include "orvane/core/singleton.h"
#include "orvane/input/cursor.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVMouseEvent;
}
class apSeeView;
class LV2MeasureWindow;

// The canvas's input actions while measuring; other answers are actions of the preview domain.
inline constexpr int kMeasureAddPointAction = 93;
inline constexpr int kMeasureLivePointAction = 94;

struct LV2Measurement {
  std::vector<nxVector> points;  // 0 to 2
  bool hasLivePoint = false;
  nxVector livePoint;
  int axisLock = 0;  // 0 none, 1 X, 2 Y, 3 Z
};

// The data of kMeasurementChangedMessage.
struct LV2MeasurementChange {
  nxVector end;
  nxVector start;
  apSeeView* pane = nullptr;
};

class LV2MeasureManager : public Orvane::OVMessenger,
                          public Orvane::OVSingleton<LV2MeasureManager> {
 public:
  // What Draw issues: positions already as GL gets them, (x, y, -z).
  struct Drawing {
    bool drawn = false;
    float lineR = 0.0f, lineG = 0.0f, lineB = 0.0f;
    std::vector<nxVector> lineEnds;  // 0 or 2
    std::vector<nxVector> points;    // drawn yellow
  };

  LV2MeasureManager();
  ~LV2MeasureManager() override;

  void StartMeasuring(apSeeView* pane);
  // Harmless when repeated for a pane.
  void StopMeasuring(apSeeView* pane);
  bool IsMeasuring(apSeeView* pane) const { return Find(pane) != nullptr; }
  const LV2Measurement* GetMeasurement(apSeeView* pane) const { return Find(pane); }
  LV2MeasureWindow* GetMeasureWindow(apSeeView* pane) const;

  int ActionForMouseDown(apSeeView* pane, const Orvane::OVMouseEvent& event);
  int ActionForMouseMove(apSeeView* pane, const Orvane::OVMouseEvent& event);
  // A locked second point becomes the live point, also in the caller's variable.
  void AddPoint(apSeeView* pane, nxVector& point);
  // The live point, else the first point; out untouched without points.
  void GetReferencePoint(apSeeView* pane, nxVector& out) const;
  void UpdateLivePoint(apSeeView* pane, nxVector& point, nxVector& offset);
  void SetAxisLock(apSeeView* pane, int lock);
  void ClearPoints(apSeeView* pane);
  Drawing ComputeDrawing(apSeeView* pane) const;
  // With the canvas's context current and the scene's transform set.
  void Draw(apSeeView* pane);

  // Keeps a one-point measurement's live point on the locked axis through its base.
  static void ApplyAxisLock(const LV2Measurement& measurement, nxVector& point, nxVector& offset);
  const Orvane::OVCursor& GetCursor() const { return cursor_; }

 private:
  LV2Measurement* Find(apSeeView* pane);
  const LV2Measurement* Find(apSeeView* pane) const;
  void SendChange(apSeeView* pane, const nxVector& end, const nxVector& start);
  void OpenMeasureWindow(apSeeView* pane);
  // Stops measuring pane without touching it.
  void Forget(apSeeView* pane);
  void HandlePaintToolActivated(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandlePaneDestroyed(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  static void RedrawPane(apSeeView* pane);

  std::map<apSeeView*, LV2Measurement> measurements_;
  std::map<apSeeView*, LV2MeasureWindow*> windows_;  // owned by the framework once created
  Orvane::OVCursor cursor_;
};
