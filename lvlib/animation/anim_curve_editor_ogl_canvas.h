// apAnimCurveEditorOGLCanvas: the curve editor's canvas. It maps frames and values to pixels,
// zooms, pans, centres and fits its view (animated or at once) and draws the working range,
// grid, curves, keys, value guide, frame cursor and ruler.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "lvlib/animation/anim_canvas_support.h"
#include "lvlib/animation/anim_key_selection.h"
#include "orvane/mouse_tracker.h"
#include "orvane/opengl_canvas.h"
#include "orvane/point.h"
#include "orvane/system_time.h"
#include "orvane/timer.h"

class apAnimCurveEditorPane;
class apPopupMenu;
class nxAnimKey;

namespace Orvane {
class OVWindow;
}

// A point of the canvas's drawing (pixels, y upward).
struct apCurveEditorPoint {
  double x = 0;
  double y = 0;
  bool operator==(const apCurveEditorPoint& o) const { return x == o.x && y == o.y; }
};

// The label box of the value guide, for text width w and ascender a; y is the guide's height and
// hc the curve area's height. The box goes under the line when it would leave the area.
struct apCurveEditorGuideBox {
  double x0, y0, x1, y1;
};
apCurveEditorGuideBox apCurveEditorGuideLabelBox(double width, double y, double w, double a,
                                                 int hc);

// The frame cursor's tag when the cursor is off the view: the outline (left tag when left is
// set, else right) and the text's origin, for text width w and ascender a.
struct apCurveEditorCursorTag {
  std::vector<apCurveEditorPoint> outline;
  apCurveEditorPoint text;
};
apCurveEditorCursorTag apCurveEditorFrameCursorTag(bool left, int width, int height, double w,
                                                   double a);

// The down (below) or up arrow drawn when the value guide is outside the visible values.
std::vector<apCurveEditorPoint> apCurveEditorGuideArrow(bool below, int width, int hc);

class apAnimCurveEditorOGLCanvas : public Orvane::OVOpenGLCanvas {
 public:
  using Colour = apAnimRGB;

  // The pane owns the canvas's place in the control tree; it is not owned here.
  apAnimCurveEditorOGLCanvas(const Orvane::OVRect& bounds, std::vector<int32_t>& attributes,
                             Orvane::OVWindow& window, apAnimCurveEditorPane* pane);
  ~apAnimCurveEditorOGLCanvas() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  void Redraw() override;
  // The seven standard edit commands while focused.
  bool HandleCommand(const Orvane::OVCommand& command) override;
  bool EnableMenuItems() override;
  // Ends a nudge sequence's undo step.
  void LostFocus() override;

  // --- Mouse and keys, each mapped to an action of the animation editors' binding domain
  void MouseDown(Orvane::OVMouseEvent& event) override;
  void MouseMoved(Orvane::OVMouseEvent& event) override;
  void MouseUp(Orvane::OVMouseEvent& event) override;
  void MouseDoubleClicked(Orvane::OVMouseEvent& event) override;
  void MouseWheelMoved(Orvane::OVMouseEvent& event) override;
  bool KeyDown(Orvane::OVKeyEvent& event) override;
  bool KeyUp(Orvane::OVKeyEvent& event) override;
  void HandleTrackedMouseMoved(const Orvane::OVMouseEvent* event);
  void HandleTrackedMouseUp(const Orvane::OVMouseEvent* event);
  void HandleAutoScrollTimer();
  // Replaces the set by the selected keys; nothing for null.
  void HandleQuerySelectedKeys(std::set<int>* keys);

  // --- Hits
  // The key under the point (5 pixels around it), the last curve with a hit deciding; 0 none.
  int KeyAt(int x, int y);
  bool IsOnFrameCursorTag(int x, int y);
  bool IsOnValueGuideMarker(int x, int y);
  nxAnimKey* FindKey(int id);

  // --- Selection; every change sends kCurveEditorSelectionChangedMessage
  void ClearSelection();
  void SelectKey(int id, bool adding);
  void DeselectKey(int id);
  void ClickSelect(const Orvane::OVMouseEvent& event);
  void SelectKeysInBox(bool adding);
  void SelectAllKeys();

  // --- Key edits
  void MoveSelectedKeys(const double& frames, const double& values);
  void BeginScale();
  void ApplyScale();
  // One undoable scale about the pane's tool mode's pivot.
  void ScaleSelectedKeys(const double& factor);
  // Axis 0 frames, 1 values; each one undo step.
  void MoveSelectedKeysBy(const int& axis, double amount);
  void MoveSelectedKeysTo(const int& axis, double target);
  void NudgeHorizontally(bool left);
  void NudgeVertically(bool up);
  void InsertKeyAt(const int& x, const int& y);
  void ConsolidateCurves();
  void RecordKeyMoveUndo();
  // (node, parameter index, component) of the curves holding selected keys.
  std::set<std::tuple<nxBase*, int, int>> CollectSelectedCurves();
  void SelectComponent(const int& component);
  void CycleComponent();

  // --- Frame cursor and value guide
  // Whole frames; tells the pane (kCurveEditorFrameCursorMovedMessage).
  void MoveFrameCursor(const double& frame);
  void CentreFrameCursor();
  void ShowValueGuide();
  void CentreValueGuide();

  // --- Edit commands and the context menu
  void ShowContextMenu(const Orvane::OVPoint& point);
  // The menu's items, greyed by the selection, the pane's row and the clipboard.
  void BuildContextMenu(apPopupMenu& menu);
  // The chosen item's action at the point the menu was asked for; nothing for no choice.
  void RunContextMenuItem(int32_t item, const Orvane::OVPoint& point);
  void CopySelectedKeys();
  void DeleteSelectedKeys(bool cut);
  void PasteKeys(bool duplicate);

  // --- Mapping between frames, values and pixels
  double FrameToX(const double& frame) const;
  double XToFrame(const double& x) const;
  // Rows counted from the canvas's top, as mouse events give them.
  double YToValue(const double& y);
  double ValueToY(const double& value);
  // The value units one pixel spans.
  double ValuePerPixel() const { return 0.00625 * valueZoom_; }
  void GetVisibleFrames(double& first, double& last);
  void GetVisibleValues(double& bottom, double& top);

  // --- View operations; modes: 0 at once, 1 only the transition's start and target, 2 animated
  void SetZoom(const double& frameZoom, const double& valueZoom);
  void StepFrameZoom(bool up);
  void StepValueZoom(bool up);
  void ZoomAbout(const double& frameZoom, const double& valueZoom, const double& frame,
                 const double& value);
  void DragZoom(const double& dx, const double& dy, bool aboutAnchor);
  void Pan(int code);
  void CentreOnFrame(const double& frame, const int& mode);
  void CentreOnValue(const double& value, const int& mode);
  void CentreOnKeys(const std::set<int>& keys);
  void FitFrameRange(const double& first, const double& last, const int& mode);
  void FitValueRange(const double& lowest, const double& highest, const int& mode);
  void FitToWorkingRange();
  void FitToSelectedKeys();
  // Frame, value and key count of the given keys over the edited curves.
  int GetKeysBounds(const std::set<int>& keys, double& firstFrame, double& lastFrame,
                    double& lowest, double& highest);

  // --- Animated view transitions
  void BeginViewTransition();
  void StartViewTransition();
  void TransitionTo(const double& origin, const double& offset);
  void TransitionTo(const double& origin, const double& offset, const double& frameZoom,
                    const double& valueZoom);
  void HandleTransitionTimer();
  bool IsTransitionRunning() const { return transitionRunning_; }

  // --- Curves and state
  void ClearCurves();
  void AddCurve(const apAnimCurveRef& curve);
  void AddContextCurve(const apAnimCurveRef& curve);
  const std::vector<apAnimCurveRef>& GetEditedCurves() const { return editedCurves_; }
  const std::vector<apAnimCurveRef>& GetContextCurves() const { return contextCurves_; }
  std::set<int>& GetSelectedKeys() { return selectedKeys_; }
  void Reset();

  double GetFrameCursor() const { return frameCursor_; }
  void SetFrameCursor(const double& frame) { frameCursor_ = frame; }
  double GetOriginFrame() const { return originFrame_; }
  void SetOriginFrame(const double& frame) { originFrame_ = frame; }
  double GetValueOffset() const { return valueOffset_; }
  void SetValueOffset(const double& offset) { valueOffset_ = offset; }
  double GetFrameZoom() const { return frameZoom_; }
  double GetValueZoom() const { return valueZoom_; }
  double GetValueGuide() const { return valueGuide_; }
  bool IsValueGuideShown() const { return valueGuideShown_; }
  void SetValueGuide(const double& value, bool shown) {
    valueGuide_ = value;
    valueGuideShown_ = shown;
  }
  void SetZoomAnchor(const double& frame, const double& value) {
    zoomAnchorFrame_ = frame;
    zoomAnchorValue_ = value;
  }
  Orvane::OVTimer& GetTransitionTimer() { return transitionTimer_; }
  Orvane::OVTimer& GetAutoScrollTimer() { return autoScrollTimer_; }
  int GetAutoScrollDirection() const { return autoScrollDirection_; }
  Orvane::OVMouseTracker& GetMouseTracker() { return mouseTracker_; }
  bool IsFrameCursorSelected() const { return frameCursorSelected_; }
  bool IsInsertKeyArmed() const { return insertKeyArmed_; }
  double GetScalePivot() const { return scalePivot_; }
  bool HasFont() const { return font_ != nullptr; }

  // --- Drawing
  // One GL vertex at the point's pixel in the curve area.
  void MapVertex(const double& frame, const double& value);
  void UpdateColours();
  double GetFrameGridStep() const;
  double GetValueGridStep() const;
  std::string FormatGridValue(const double& value) const;
  std::string FormatGuideValue(const double& value) const;
  void DrawKey(const double& frame, const double& value, bool highlighted);
  // The frames the ruler numbers (after thinning), for label widths given by advance.
  template <class Advance>
  std::vector<int> RulerLabelFrames(const Advance& advance);

  const Colour& BackgroundColour() const { return background_; }
  const Colour& BandColour() const { return band_; }
  const Colour& GridColour() const { return grid_; }
  bool Antialiased() const { return antialias_; }
  const std::vector<double>& GridLineHeights() const { return gridHeights_; }

  // Asks the pane for the working range: false when nobody answered.
  void QueryWorkingRange(double& start, double& end);

  void DrawWorkingRange();
  void DrawFrameGrid();
  void DrawValueGrid();
  void DrawCurves();
  void DrawSelectedCurveKeys();
  void DrawValueGuide();
  void DrawFrameCursor();
  void DrawSelectionBox();
  void DrawValueLabels();
  void DrawFrameRuler();

 private:
  int RoundedColumn(const double& frame) const;
  void DrawText(const std::string& text, double x, double y);
  double TextAdvance(const std::string& text) const;
  double TextAscender() const;

  apAnimCurveEditorPane* pane_;  // not owned
  Colour background_, band_, grid_, cursor_{0.0f, 0.9f, 0.0f}, highlight_{1.0f, 0.5f, 0.0f};
  FTGLFonts::FontPtr font_;
  bool antialias_ = false;
  double frameCursor_ = 1;
  double originFrame_ = 0;
  double valueOffset_ = 0;
  double frameZoom_ = 1;
  double valueZoom_ = 1;
  double valueGuide_ = 0;
  bool valueGuideShown_ = false;
  std::vector<apAnimCurveRef> editedCurves_;
  std::vector<apAnimCurveRef> contextCurves_;
  std::set<int> selectedKeys_;
  std::vector<double> gridHeights_;
  double zoomAnchorFrame_ = 0;
  double zoomAnchorValue_ = 0;
  bool frameCursorSelected_ = false;
  bool boxSelecting_ = false;
  bool windowZooming_ = false;
  apCurveEditorPoint boxCorner0_, boxCorner1_;

  // Gestures (press, first move, tracked moves, release) and key edits.
  int ToolMode() const;
  void ClearDragFlags();
  Orvane::OVMouseTracker mouseTracker_;
  bool draggingFrameCursor_ = false;
  bool draggingValueGuide_ = false;
  bool panning_ = false;
  bool havePrevious_ = false;
  Orvane::OVPoint previous_;
  int keyPressed_ = 0;
  bool draggingKeys_ = false;
  bool snap_ = true;
  double scalePivot_ = 0;
  double scaleFactor_ = 1;
  std::map<int, std::pair<double, double>> scaleOriginals_;  // id -> (value, frame)
  bool zoomDragging_ = false;
  bool frameCursorPressed_ = false;
  bool insertKeyArmed_ = false;
  bool nudgeUndoRecorded_ = false;
  Orvane::OVTimer autoScrollTimer_;
  int autoScrollDirection_ = 0;  // 0 none, 1 left, 2 right, 3 up, 4 down

  // Transition: start and target of frame zoom, value zoom, origin frame and value offset.
  double startFrameZoom_ = 1, startValueZoom_ = 1, startOrigin_ = 0, startOffset_ = 0;
  double targetFrameZoom_ = 1, targetValueZoom_ = 1, targetOrigin_ = 0, targetOffset_ = 0;
  bool transitionRunning_ = false;
  Orvane::OVSystemTime transitionStart_;
  Orvane::OVTimer transitionTimer_;
};

template <class Advance>
std::vector<int> apAnimCurveEditorOGLCanvas::RulerLabelFrames(const Advance& advance) {
  std::vector<int> frames;
  const int width = GetWidth();
  const double ppf = 4.0 * frameZoom_;
  const int n = ppf >= 20.0 ? 1 : static_cast<int>(5.0 * GetFrameGridStep());
  const int spacing = std::abs(RoundedColumn(n) - RoundedColumn(0)) - 2;
  double first = 0, last = 0;
  GetVisibleFrames(first, last);
  int i = static_cast<int>(first);
  int k = i >= 0 ? std::abs(i / n) : std::abs(i / n) + 1;
  for (; ppf * (i - originFrame_) <= width; ++i) {
    if (i % n != 0) continue;
    const double w = advance(std::to_string(i));
    if (w < spacing || k % 2 == 0) frames.push_back(i);
    ++k;
  }
  return frames;
}
