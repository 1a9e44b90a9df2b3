// apDopeSheetOGLCanvas: the dope sheet's canvas. One 19-pixel row per visible line of the
// pane's list, with that line's keys as diamonds along the frame axis the curve editor uses;
// keys are selected, dragged and scaled in time, nudged, inserted, deleted, copied and pasted
// here.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lvlib/animation/anim_canvas_support.h"
#include "lvlib/animation/anim_curve_editor_ogl_canvas.h"
#include "lvlib/animation/anim_key_selection.h"
#include "orvane/mouse_tracker.h"
#include "orvane/opengl_canvas.h"
#include "orvane/point.h"
#include "orvane/system_time.h"
#include "orvane/timer.h"

class apDopeSheetPane;
class apPopupMenu;
class nxAnimKey;

namespace Orvane {
class OVWindow;
}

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

class apDopeSheetOGLCanvas : public Orvane::OVOpenGLCanvas {
 public:
  using Colour = apAnimRGB;
  static constexpr int kRowHeight = 19;
  static constexpr int kRulerHeight = 17;

  // The pane owns the canvas's place in the control tree; it is not owned here.
  apDopeSheetOGLCanvas(const Orvane::OVRect& bounds, std::vector<int32_t>& attributes,
                       Orvane::OVWindow& window, apDopeSheetPane* pane);
  ~apDopeSheetOGLCanvas() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  bool HandleCommand(const Orvane::OVCommand& command) override;
  bool EnableMenuItems() override;
  void LostFocus() override;
  void Redraw() override;
  bool KeyDown(Orvane::OVKeyEvent& event) override;
  bool KeyUp(Orvane::OVKeyEvent& event) override;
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
  void ClearSelection();
  void SelectKey(const int& id, bool add);
  void DeselectKey(const int& id);
  void SelectSummaryKey(unsigned int row, const int& id, bool add);
  void DeselectSummaryKey(unsigned int row, const int& id);
  // With the default-click action the selection is replaced, else added to.
  void SelectRowKeys(unsigned int row, int action);
  void SelectAllKeys();
  void RevealRow(unsigned int row);

  // --- Frame cursor and mapping
  void SetFrameCursor(const double& frame) { frameCursor_ = frame; }
  double GetFrameCursor() const { return frameCursor_; }
  // Whole frames; tells the pane (kDopeSheetFrameCursorMovedMessage).
  void MoveFrameCursor(const double& frame);
  void CentreFrameCursor();
  void SetOriginFrame(const double& frame) { originFrame_ = frame; }
  double GetOriginFrame() const { return originFrame_; }
  void SetVerticalOffset(const double& offset) { verticalOffset_ = offset; }
  double GetVerticalOffset() const { return verticalOffset_; }
  double GetZoom() const { return zoom_; }
  void GetVisibleFrames(double& first, double& last);
  double XToFrame(const double& x) const;
  double FrameToX(const double& frame) const;
  int FrameToPixel(const double& frame) const;
  double RowTop(unsigned int row) const;
  unsigned int RowAt(int y);
  // A row's centre line in drawing coordinates (y upward).
  double RowCentreY(unsigned int row);

  // --- View; modes: 0 at once, 1 only the transition's start and target, 2 animated
  void SetZoom(const double& zoom);
  void StepZoom(const unsigned char& up);
  void ZoomAbout(const double& zoom, const double& frame);
  void DragZoom(int dx);
  void Pan(const unsigned char& left);
  void ResetToOrigin();
  void CentreOnFrame(const double& frame, const int& mode);
  void CentreOnKeys(const std::set<int>& ids);
  void FitFrameRange(const double& first, const double& last, const int& mode);
  void FitToWorkingRange();
  void FitToSelectedKeys();
  void FitToCurrentItemKeys();
  void BeginViewTransition();
  void StartViewTransition();
  void StopViewTransition();
  void TransitionOriginTo(const double& origin);
  void TransitionZoomTo(const double& zoom);
  void TransitionTo(const double& origin, const double& zoom);
  void HandleTransitionTimer();
  void HandleAutoScrollTimer();
  Orvane::OVTimer& GetTransitionTimer() { return transitionTimer_; }
  Orvane::OVTimer& GetAutoScrollTimer() { return autoScrollTimer_; }
  unsigned int GetAutoScrollDirection() const { return autoScrollDirection_; }

  // --- Pointer and keys
  void HandleTrackedMouseMoved(const Orvane::OVMouseEvent* event);
  void HandleTrackedMouseUp(const Orvane::OVMouseEvent* event);
  Orvane::OVMouseTracker& GetMouseTracker() { return mouseTracker_; }
  int KeyAt(int x, int y);
  unsigned int RangeBarAt(int x, int y);
  bool IsOnFrameCursorTag(int x, int y);
  int NearestSelectedKey(const Orvane::OVPoint& point);
  void ClickSelect(const Orvane::OVMouseEvent& event);
  void SelectKeysInBox(bool add);
  void InsertKeyAt(const int& x, const int& y);
  void ArmInsertKey() { insertKeyArmed_ = true; }
  bool IsInsertKeyArmed() const { return insertKeyArmed_; }
  bool IsFrameCursorSelected() const { return frameCursorSelected_; }
  void SetBox(double x0, double y0, double x1, double y1);

  // --- Key edits
  void NotifyKeysEdited();
  void MoveSelectedKeys(const double& frames);
  void BeginScale();
  void ApplyScale();
  void RecordKeyMoveUndo();
  void ConsolidateSelectedCurves();
  void NudgeHorizontally(const unsigned char& left);
  void GetSelectedKeysFrameRange(double& first, double& last);
  void MoveSelectedKeysBy(double frames);
  void MoveSelectedKeysTo(double frame);
  void ScaleSelectedKeys(const double& factor);
  double GetScalePivot() const { return scalePivot_; }
  double GetScaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(const double& factor) { scaleFactor_ = factor; }
  std::set<apAnimCurveRef> CollectSelectedCurves();

  // --- Edit commands and the context menu
  void CopySelectedKeys();
  void CutSelectedKeys();
  void DeleteSelectedKeys(const unsigned char& cut);
  // One entry per row reference holding selected identifiers, in reference order; summary
  // identifiers go under component -2.
  std::vector<apAnimKeySelection> BuildDeletionRequest();
  void PasteKeys(const unsigned char& duplicate);
  void DuplicateSelectedKeys();
  void ShowContextMenu(const Orvane::OVPoint& point);
  // The menu's items, greyed by the selection, the current row and the clipboard.
  void BuildContextMenu(apPopupMenu& menu, const Orvane::OVPoint& point);
  // The chosen item's action at the point the menu was asked for; nothing for no choice.
  void RunContextMenuItem(int32_t item, const Orvane::OVPoint& point);

  // --- Drawing
  void UpdateColours();
  float GetFrameGridStep() const { return apDopeSheetFrameGridStep(zoom_); }
  // The frames the ruler numbers (after thinning), for label widths given by advance.
  template <class Advance>
  std::vector<int> RulerLabelFrames(const Advance& advance);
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
  void DrawFrameRuler();
  const Colour& BackgroundColour() const { return background_; }
  const Colour& StripeColour() const { return stripe_; }
  const Colour& BandColour() const { return band_; }
  const Colour& BarColour() const { return bar_; }
  const Colour& GridColour() const { return grid_; }
  bool HasFont() const { return font_ != nullptr; }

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
  void DrawText(const std::string& text, double x, double y);
  double TextAdvance(const std::string& text) const;
  double TextAscender() const;

  apDopeSheetPane* pane_;  // not owned
  std::map<unsigned int, apAnimCurveRef> rows_;
  std::set<int> selection_;
  std::map<int, double> scaleOriginals_;
  std::map<unsigned int, std::vector<apDopeSheetSummaryKey>> summaryKeys_;
  std::map<int, apAnimCurveRef> keyRefs_;
  std::map<int, unsigned int> keyRows_;
  Colour background_, stripe_, band_, bar_, grid_, cursor_{0.0f, 0.9f, 0.0f},
      highlight_{1.0f, 0.5f, 0.0f};
  FTGLFonts::FontPtr font_;
  double frameCursor_ = 1;
  double originFrame_ = 0;
  double verticalOffset_ = 0;
  double zoom_ = 1;
  Orvane::OVMouseTracker mouseTracker_;
  bool draggingFrameCursor_ = false;
  Orvane::OVTimer autoScrollTimer_;
  unsigned int autoScrollDirection_ = 0;  // 0 none, 1 left, 2 right
  bool panning_ = false;
  bool dragPrimed_ = false;
  int lastColumn_ = 0;
  int keyPressed_ = 0;
  bool draggingKeys_ = false;
  double scalePivot_ = 0;
  double scaleFactor_ = 1;
  bool zoomDragging_ = false;
  bool boxSelecting_ = false;
  double boxX0_ = 0, boxY0_ = 0, boxX1_ = 0, boxY1_ = 0;
  bool windowedZooming_ = false;
  bool frameCursorPressed_ = false;
  bool frameCursorSelected_ = false;
  bool insertKeyArmed_ = false;
  bool nudgeUndoRecorded_ = false;
  Orvane::OVTimer transitionTimer_;
  Orvane::OVSystemTime transitionStart_;
  double zoomStart_ = 1, zoomTarget_ = 1, originStart_ = 0, originTarget_ = 0;
};

template <class Advance>
std::vector<int> apDopeSheetOGLCanvas::RulerLabelFrames(const Advance& advance) {
  std::vector<int> frames;
  const int width = GetWidth();
  const double ppf = 4.0 * zoom_;
  const int n = ppf >= 20.0 ? 1 : static_cast<int>(5 * GetFrameGridStep());
  const int gap = std::abs(FrameToPixel(n) - FrameToPixel(0)) - 2;
  double first = 0, last = 0;
  GetVisibleFrames(first, last);
  int i = static_cast<int>(first);
  int k = std::abs(i / n) + (i < 0 ? 1 : 0);
  for (; (i - originFrame_) * ppf <= width; ++i) {
    if (i % n != 0) continue;
    const double w = advance(std::to_string(i));
    if (w < gap || k % 2 == 0) frames.push_back(i);
    ++k;
  }
  return frames;
}
