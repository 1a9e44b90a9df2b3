// apDopeSheetOGLCanvas: the dope sheet's canvas. One 19-pixel row per visible line of the
// pane's list, with that line's keys as diamonds along the frame axis the curve editor uses;
// keys are selected, dragged and scaled in time, nudged, inserted, deleted, copied and pasted
// here.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lvlib/animation/anim_frame_axis_canvas.h"

class apDopeSheetPane;
class nxAnimKey;

// One key of a summary row: the parameter's meta key at the frame (0 when it has none there)
// standing for every component key on exactly that frame.
struct apDopeSheetSummaryKey {
  int id = 0;
  double frame = 0;
  std::set<int> keyIds;
};

// The frame cursor's tag when the cursor is off the view (left tag when left is set), for text
// width w and ascender a, in drawing coordinates (y upward from the canvas's bottom).
apCurveEditorCursorTag apDopeSheetFrameCursorTag(bool left, int width, int height, double w,
                                                 double a);
// Whether (x, y), in pixels from the canvas's top-left, lies on that tag.
bool apDopeSheetIsOnCursorTag(bool left, int width, int x, int y, double w, double a);
// A key's diamond around (x, y) with the given half size.
std::vector<apCurveEditorPoint> apDopeSheetKeyDiamond(double x, double y, double half);
// The grid's frame step at a zoom: 1, 2 or 5 times a power of ten, at least 1.
float apDopeSheetFrameGridStep(double zoom);

class apDopeSheetOGLCanvas : public apAnimFrameAxisCanvas {
 public:
  static constexpr int kRowHeight = 19;
  static constexpr int kRulerHeight = 17;

  // The pane owns the canvas's place in the control tree; it is not owned here.
  apDopeSheetOGLCanvas(const Orvane::OVRect& bounds, std::vector<int32_t>& attributes,
                       Orvane::OVWindow& window, apDopeSheetPane* pane);
  ~apDopeSheetOGLCanvas() override;

  bool KeyDown(Orvane::OVKeyEvent& event) override;
  void MouseDown(Orvane::OVMouseEvent& event) override;
  void MouseDoubleClicked(Orvane::OVMouseEvent& event) override;
  void MouseUp(Orvane::OVMouseEvent& event) override;
  void MouseMoved(Orvane::OVMouseEvent& event) override;
  void MouseWheelMoved(Orvane::OVMouseEvent& event) override;

  // --- Rows and keys
  // The pane's visible list lines in order, numbered from 1; registers the keys they show.
  void SetRows(const std::vector<apAnimCurveRef>& refs);
  void RebuildSummaryKeys(const apAnimCurveRef& ref);
  void Reset();
  nxAnimKey* FindKey(const int& id);
  bool GetKeyFrame(const int& id, double& frame);
  bool IsKeySelected(const int& id) const { return selection_.count(id) != 0; }
  const std::map<unsigned int, apAnimCurveRef>& GetRows() const { return rows_; }
  const std::map<unsigned int, std::vector<apDopeSheetSummaryKey>>& GetSummaryKeys() const {
    return summaryKeys_;
  }
  const std::map<int, apAnimCurveRef>& GetKeyRefs() const { return keyRefs_; }
  const std::map<int, unsigned int>& GetKeyRows() const { return keyRows_; }
  const std::set<int>& GetSelection() const { return selection_; }

  // --- Selection
  bool HasSelection() const override { return !selection_.empty(); }
  void ClearSelection() override;
  void SelectKey(const int& id, bool add);
  void DeselectKey(const int& id);
  void SelectSummaryKey(unsigned int row, const int& id, bool add);
  void DeselectSummaryKey(unsigned int row, const int& id);
  // With the default-click action the selection is replaced, else added to.
  void SelectRowKeys(unsigned int row, int action);
  void SelectAllKeys() override;
  void RevealRow(unsigned int row);

  // --- Rows and columns
  void SetVerticalOffset(const double& offset) { verticalOffset_ = offset; }
  double GetVerticalOffset() const { return verticalOffset_; }
  double GetZoom() const { return frameZoom_; }
  int FrameToPixel(const double& frame) const;
  double RowTop(unsigned int row) const;
  unsigned int RowAt(int y);
  // A row's centre line in drawing coordinates (y upward).
  double RowCentreY(unsigned int row);

  // --- View; modes: 0 at once, 1 only the transition's start and target, 2 animated
  void SetZoom(const double& zoom);
  void StepZoom(const unsigned char& up);
  void StepFrameZoom(bool up) override { StepZoom(up); }
  void ZoomAbout(const double& zoom, const double& frame);
  void DragZoom(int dx);
  void Pan(const unsigned char& left);
  void CentreOnKeys(const std::set<int>& ids);
  void FitFrameRange(const double& first, const double& last, const int& mode) override;
  void FitToSelectedKeys() override;
  void FitToCurrentItemKeys();
  void FitToCurrentItem() override { FitToCurrentItemKeys(); }
  void StopViewTransition();
  void TransitionOriginTo(const double& origin);
  void TransitionZoomTo(const double& zoom);
  void TransitionTo(const double& origin, const double& zoom);
  void HandleAutoScrollTimer() override;
  unsigned int GetAutoScrollDirection() const {
    return static_cast<unsigned int>(autoScrollDirection_);
  }

  // --- Pointer and keys
  void HandleTrackedMouseMoved(const Orvane::OVMouseEvent* event) override;
  void HandleTrackedMouseUp(const Orvane::OVMouseEvent* event) override;
  int KeyAt(int x, int y);
  unsigned int RangeBarAt(int x, int y);
  bool IsOnFrameCursorTag(int x, int y);
  int NearestSelectedKey(const Orvane::OVPoint& point);
  void ClickSelect(const Orvane::OVMouseEvent& event) override;
  void SelectKeysInBox(bool add);
  void InsertKeyAt(const int& x, const int& y) override;
  void ArmInsertKey() { insertKeyArmed_ = true; }
  void SetBox(double x0, double y0, double x1, double y1);

  // --- Key edits
  void NotifyKeysEdited();
  void MoveSelectedKeys(const double& frames);
  void BeginScale() override;
  void ApplyScale() override;
  void RecordKeyMoveUndo() override;
  void ConsolidateSelectedCurves();
  void GetSelectedKeysFrameRange(double& first, double& last);
  void MoveSelectedKeysBy(double frames);
  void MoveSelectedKeysTo(double frame);
  double GetScaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(const double& factor) { scaleFactor_ = factor; }
  std::set<apAnimCurveRef> CollectSelectedCurves();

  // --- Edit commands and the context menu
  void CopySelectedKeys() override;
  void DeleteSelectedKeys(bool cut) override;
  // One entry per row reference holding selected identifiers, in reference order; summary
  // identifiers go under component -2.
  std::vector<apAnimKeySelection> BuildDeletionRequest();
  void PasteKeys(bool duplicate) override;
  void ShowContextMenu(const Orvane::OVPoint& point) override;
  // The menu's items, greyed by the selection, the current row and the clipboard.
  void BuildContextMenu(apPopupMenu& menu, const Orvane::OVPoint& point);
  // The chosen item's action at the point the menu was asked for; nothing for no choice.
  void RunContextMenuItem(int32_t item, const Orvane::OVPoint& point);

  // --- Drawing
  void UpdateColours() override;
  float GetFrameGridStep() const { return apDopeSheetFrameGridStep(frameZoom_); }
  // The range bar a row shows, as first and last frame; false for none.
  bool RowKeyRange(unsigned int row, double& first, double& last);
  void DrawWorkingRange();
  void DrawRowStripes();
  void DrawRangeBars();
  void DrawRangeBar(unsigned int row, const double& first, const double& last);
  void DrawFrameGrid();
  void DrawKeys();
  void DrawKey(unsigned int row, const double& frame, bool selected, bool summary);
  void DrawFrameCursor();
  void DrawSelectionBox();
  using apAnimFrameAxisCanvas::DrawFrameRuler;
  const Colour& StripeColour() const { return stripe_; }
  const Colour& BarColour() const { return bar_; }

 protected:
  // Drawn in model view, with y upward from the ruler strip's top.
  void ProjectViewArea(int w, int h) override;
  // Working range, row stripes, range bars, grid, keys, frame cursor, rubber band.
  void DrawView() override;
  void ProjectRulerArea(int w, int h) override;
  int FrameColumn(const double& frame) const override { return FrameToPixel(frame); }
  int RulerLabelInterval() const override;
  void NudgeKeys(double frames) override;
  void EndScale() override { scaleOriginals_.clear(); }
  // The ruler's numbers are drawn without the rows' model-view transform.
  void DrawText(const std::string& text, double x, double y) override;

 private:
  int KeyToolMode() const;
  nxAnimKey* FirstKeyOfRef(const apAnimCurveRef& ref) const;
  void BuildSummaryKeys(unsigned int row, nxBase* node, int paramIndex);
  void CollectSummaryKeys(std::vector<apDopeSheetSummaryKey>& list, unsigned int row, nxBase* node,
                          int paramIndex, nxAnimKey* first);
  void AddSummaryKey(std::vector<apDopeSheetSummaryKey>& list, unsigned int row, nxBase* node,
                     int paramIndex, const apDopeSheetSummaryKey& key);
  void Register(int id, const apAnimCurveRef& ref, unsigned int row);
  bool IsKeyInBox(unsigned int row, double x0, double x1, double y0, double y1,
                  const double& frame);
  // (reference, frame) -> identifiers on that frame (summary identifiers left out).
  std::map<apAnimCurveRef, std::map<double, std::vector<int>>> GroupSelectedKeysByFrame();
  double FramesPerPixel() const;

  apDopeSheetPane* pane_;  // not owned
  std::map<unsigned int, apAnimCurveRef> rows_;
  std::set<int> selection_;
  std::map<int, double> scaleOriginals_;
  std::map<unsigned int, std::vector<apDopeSheetSummaryKey>> summaryKeys_;
  std::map<int, apAnimCurveRef> keyRefs_;
  std::map<int, unsigned int> keyRows_;
  Colour stripe_, bar_;
  double verticalOffset_ = 0;
  bool dragPrimed_ = false;
  int lastColumn_ = 0;
  double boxX0_ = 0, boxY0_ = 0, boxX1_ = 0, boxY1_ = 0;
};
