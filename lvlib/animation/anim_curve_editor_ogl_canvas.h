// apAnimCurveEditorOGLCanvas: the curve editor's canvas. On the frame axis it shares with the
// dope sheet it adds the value axis: it maps values to pixels, zooms, pans, centres and fits in
// both (animated or at once) and draws the grid, curves, keys, value guide and labels.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "lvlib/animation/anim_frame_axis_canvas.h"

class apAnimCurveEditorPane;
class nxAnimKey;

// The label box of the value guide, for text width w and ascender a; y is the guide's height and
// hc the curve area's height. The box goes under the line when it would leave the area.
struct apCurveEditorGuideBox {
  double x0, y0, x1, y1;
};
apCurveEditorGuideBox apCurveEditorGuideLabelBox(double width, double y, double w, double a,
                                                 int hc);

// The frame cursor's tag when the cursor is off the view (left tag when left is set, else
// right), for text width w and ascender a.
apCurveEditorCursorTag apCurveEditorFrameCursorTag(bool left, int width, int height, double w,
                                                   double a);

// The down (below) or up arrow drawn when the value guide is outside the visible values.
std::vector<apCurveEditorPoint> apCurveEditorGuideArrow(bool below, int width, int hc);

class apAnimCurveEditorOGLCanvas : public apAnimFrameAxisCanvas {
 public:
  // The pane owns the canvas's place in the control tree; it is not owned here.
  apAnimCurveEditorOGLCanvas(const Orvane::OVRect& bounds, std::vector<int32_t>& attributes,
                             Orvane::OVWindow& window, apAnimCurveEditorPane* pane);
  ~apAnimCurveEditorOGLCanvas() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  // --- Mouse and keys, each mapped to an action of the animation editors' binding domain
  void MouseDown(Orvane::OVMouseEvent& event) override;
  void MouseMoved(Orvane::OVMouseEvent& event) override;
  void MouseUp(Orvane::OVMouseEvent& event) override;
  void MouseDoubleClicked(Orvane::OVMouseEvent& event) override;
  void MouseWheelMoved(Orvane::OVMouseEvent& event) override;
  bool KeyDown(Orvane::OVKeyEvent& event) override;
  void HandleTrackedMouseMoved(const Orvane::OVMouseEvent* event) override;
  void HandleTrackedMouseUp(const Orvane::OVMouseEvent* event) override;
  void HandleAutoScrollTimer() override;
  // Replaces the set by the selected keys; nothing for null.
  void HandleQuerySelectedKeys(std::set<int>* keys);

  // --- Hits
  // The key under the point (5 pixels around it), the last curve with a hit deciding; 0 none.
  int KeyAt(int x, int y);
  bool IsOnFrameCursorTag(int x, int y);
  bool IsOnValueGuideMarker(int x, int y);
  nxAnimKey* FindKey(int id);

  // --- Selection; every change sends kCurveEditorSelectionChangedMessage
  bool HasSelection() const override { return !selectedKeys_.empty(); }
  void ClearSelection() override;
  void SelectKey(int id, bool adding);
  void DeselectKey(int id);
  void ClickSelect(const Orvane::OVMouseEvent& event) override;
  void SelectKeysInBox(bool adding);
  void SelectAllKeys() override;

  // --- Key edits
  void MoveSelectedKeys(const double& frames, const double& values);
  void BeginScale() override;
  void ApplyScale() override;
  // Axis 0 frames, 1 values; each one undo step.
  void MoveSelectedKeysBy(const int& axis, double amount);
  void MoveSelectedKeysTo(const int& axis, double target);
  void NudgeVertically(bool up);
  void InsertKeyAt(const int& x, const int& y) override;
  void ConsolidateCurves();
  void RecordKeyMoveUndo() override;
  // (node, parameter index, component) of the curves holding selected keys.
  std::set<std::tuple<nxBase*, int, int>> CollectSelectedCurves();
  void SelectComponent(const int& component);
  void CycleComponent();

  // --- Value guide
  void ShowValueGuide();
  void CentreValueGuide();

  // --- Edit commands and the context menu
  void ShowContextMenu(const Orvane::OVPoint& point) override;
  // The menu's items, greyed by the selection, the pane's row and the clipboard.
  void BuildContextMenu(apPopupMenu& menu);
  // The chosen item's action at the point the menu was asked for; nothing for no choice.
  void RunContextMenuItem(int32_t item, const Orvane::OVPoint& point);
  void CopySelectedKeys() override;
  void DeleteSelectedKeys(bool cut) override;
  void PasteKeys(bool duplicate) override;

  // --- Mapping between values and pixels
  // Rows counted from the canvas's top, as mouse events give them.
  double YToValue(const double& y);
  double ValueToY(const double& value);
  // The value units one pixel spans.
  double ValuePerPixel() const { return 0.00625 * valueZoom_; }
  void GetVisibleValues(double& bottom, double& top);

  // --- View operations; modes: 0 at once, 1 only the transition's start and target, 2 animated
  void SetZoom(const double& frameZoom, const double& valueZoom);
  void StepFrameZoom(bool up) override;
  void StepValueZoom(bool up);
  void ZoomAbout(const double& frameZoom, const double& valueZoom, const double& frame,
                 const double& value);
  void DragZoom(const double& dx, const double& dy, bool aboutAnchor);
  void Pan(int code);
  void CentreOnValue(const double& value, const int& mode);
  void CentreOnKeys(const std::set<int>& keys);
  void FitFrameRange(const double& first, const double& last, const int& mode) override;
  void FitValueRange(const double& lowest, const double& highest, const int& mode);
  void FitToSelectedKeys() override;
  // Asks the pane to fit its curve (kCurveEditorFitToCurveRequestMessage).
  void FitToCurrentItem() override;
  // The origin frame and the value offset.
  void ResetToOrigin() override;
  // Frame, value and key count of the given keys over the edited curves.
  int GetKeysBounds(const std::set<int>& keys, double& firstFrame, double& lastFrame,
                    double& lowest, double& highest);

  // --- Animated view transitions
  void BeginViewTransition() override;
  void TransitionTo(const double& origin, const double& offset);
  void TransitionTo(const double& origin, const double& offset, const double& frameZoom,
                    const double& valueZoom);

  // --- Curves and state
  void ClearCurves();
  void AddCurve(const apAnimCurveRef& curve);
  void AddContextCurve(const apAnimCurveRef& curve);
  const std::vector<apAnimCurveRef>& GetEditedCurves() const { return editedCurves_; }
  const std::vector<apAnimCurveRef>& GetContextCurves() const { return contextCurves_; }
  std::set<int>& GetSelectedKeys() { return selectedKeys_; }
  void Reset();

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
  int GetAutoScrollDirection() const { return autoScrollDirection_; }

  // --- Drawing
  // One GL vertex at the point's pixel in the curve area.
  void MapVertex(const double& frame, const double& value);
  void UpdateColours() override;
  double GetFrameGridStep() const;
  double GetValueGridStep() const;
  std::string FormatGridValue(const double& value) const;
  std::string FormatGuideValue(const double& value) const;
  void DrawKey(const double& frame, const double& value, bool highlighted);

  bool Antialiased() const { return antialias_; }
  const std::vector<double>& GridLineHeights() const { return gridHeights_; }

  void DrawWorkingRange();
  void DrawFrameGrid();
  void DrawValueGrid();
  void DrawCurves();
  void DrawSelectedCurveKeys();
  void DrawValueGuide();
  void DrawFrameCursor();
  void DrawSelectionBox();
  void DrawValueLabels();
  using apAnimFrameAxisCanvas::DrawFrameRuler;

 protected:
  void ProjectViewArea(int w, int h) override;
  // Working range, grids, curves, keys, value guide, frame cursor, rubber band, value labels.
  void DrawView() override;
  int FrameColumn(const double& frame) const override { return RoundedColumn(frame); }
  int RulerLabelInterval() const override;
  void NudgeKeys(double frames) override;
  void EndScale() override { scaleOriginals_.clear(); }
  void StepViewTransition(double e, bool done) override;

 private:
  int RoundedColumn(const double& frame) const;

  apAnimCurveEditorPane* pane_;  // not owned
  bool antialias_ = false;
  double valueOffset_ = 0;
  double valueZoom_ = 1;
  double valueGuide_ = 0;
  bool valueGuideShown_ = false;
  std::vector<apAnimCurveRef> editedCurves_;
  std::vector<apAnimCurveRef> contextCurves_;
  std::set<int> selectedKeys_;
  std::vector<double> gridHeights_;
  double zoomAnchorFrame_ = 0;
  double zoomAnchorValue_ = 0;
  apCurveEditorPoint boxCorner0_, boxCorner1_;

  // Gestures (press, first move, tracked moves, release) and key edits.
  int ToolMode() const;
  void ClearDragFlags();
  bool draggingValueGuide_ = false;
  bool havePrevious_ = false;
  Orvane::OVPoint previous_;
  bool snap_ = true;
  std::map<int, std::pair<double, double>> scaleOriginals_;  // id -> (value, frame)

  // Transition: start and target of the value zoom and the value offset.
  double startValueZoom_ = 1, startOffset_ = 0;
  double targetValueZoom_ = 1, targetOffset_ = 0;
};
