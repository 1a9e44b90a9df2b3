// apAnimFrameAxisCanvas: what the curve editor's and the dope sheet's canvases share along the
// frame axis: the frame mapping, origin and zoom, the frame cursor and its edge auto-scroll,
// animated view transitions, the working-range fit, the ruler, the edit commands and the
// pointer actions both bind alike.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "lvlib/animation/anim_canvas_support.h"
#include "lvlib/animation/anim_key_selection.h"
#include "orvane/core/system_time.h"
#include "orvane/core/timer.h"
#include "orvane/graphics/opengl_canvas.h"
#include "orvane/graphics/point.h"
#include "orvane/input/mouse_tracker.h"

class apPopupMenu;

namespace Orvane {
class OVWindow;
}

// A point of a canvas's drawing (pixels, y upward).
struct apCurveEditorPoint {
  double x = 0;
  double y = 0;
  bool operator==(const apCurveEditorPoint& o) const { return x == o.x && y == o.y; }
};

// The frame cursor's tag when the cursor is off the view: its outline and the text's origin.
struct apCurveEditorCursorTag {
  std::vector<apCurveEditorPoint> outline;
  apCurveEditorPoint text;
};

// One GL vertex, and a begin/end block of them.
void apAnimVertex(double x, double y);
void apAnimShape(uint32_t mode, const std::vector<apCurveEditorPoint>& points);

class apAnimFrameAxisCanvas : public Orvane::OVOpenGLCanvas {
 public:
  using Colour = apAnimRGB;

  // The editor's own messages for a scrolled view, a changed frame range and a moved cursor.
  struct Messages {
    uint32_t viewScrolled;
    uint32_t rangeChanged;
    uint32_t frameCursorMoved;
  };

  apAnimFrameAxisCanvas(const Orvane::OVRect& bounds, std::vector<int32_t>& attributes,
                        Orvane::OVWindow& window, const Messages& messages);
  ~apAnimFrameAxisCanvas() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  // The view area over the ruler strip, then the ruler's numbers.
  void Redraw() override;
  // The seven standard edit commands while focused.
  bool HandleCommand(const Orvane::OVCommand& command) override;
  bool EnableMenuItems() override;
  // Ends a nudge sequence's undo step.
  void LostFocus() override;
  bool KeyUp(Orvane::OVKeyEvent& event) override;

  virtual void HandleTrackedMouseMoved(const Orvane::OVMouseEvent* event) = 0;
  virtual void HandleTrackedMouseUp(const Orvane::OVMouseEvent* event) = 0;
  virtual void HandleAutoScrollTimer() = 0;
  virtual void UpdateColours() = 0;

  // --- Keys and their edits, as each editor holds them
  virtual bool HasSelection() const = 0;
  virtual void ClearSelection() = 0;
  virtual void SelectAllKeys() = 0;
  virtual void CopySelectedKeys() = 0;
  virtual void DeleteSelectedKeys(bool cut) = 0;
  virtual void PasteKeys(bool duplicate) = 0;
  virtual void InsertKeyAt(const int& x, const int& y) = 0;
  virtual void ClickSelect(const Orvane::OVMouseEvent& event) = 0;
  virtual void ShowContextMenu(const Orvane::OVPoint& point) = 0;
  virtual void FitToSelectedKeys() = 0;
  // The "fit to curve" action: the curve editor's curve, the dope sheet's current item.
  virtual void FitToCurrentItem() = 0;
  virtual void ResetToOrigin();
  // One zoom step of the frame axis, in or out.
  virtual void StepFrameZoom(bool up) = 0;
  virtual void RecordKeyMoveUndo() = 0;
  virtual void BeginScale() = 0;
  virtual void ApplyScale() = 0;
  void CutSelectedKeys();
  void DuplicateSelectedKeys();
  // One undoable scale about the key-edit mode's pivot.
  void ScaleSelectedKeys(const double& factor);
  // Moves the selected frame cursor a frame, else the selected keys (one undo step while the key
  // repeats).
  void NudgeHorizontally(bool left);

  // --- Mapping between frames and pixels
  double FrameToX(const double& frame) const;
  double XToFrame(const double& x) const;
  void GetVisibleFrames(double& first, double& last);

  // --- Frame cursor
  double GetFrameCursor() const { return frameCursor_; }
  void SetFrameCursor(const double& frame) { frameCursor_ = frame; }
  // Whole frames; tells the pane.
  void MoveFrameCursor(const double& frame);
  void CentreFrameCursor();
  double GetOriginFrame() const { return originFrame_; }
  void SetOriginFrame(const double& frame) { originFrame_ = frame; }

  // --- View; modes: 0 at once, 1 only the transition's start and target, 2 animated
  void CentreOnFrame(const double& frame, const int& mode);
  virtual void FitFrameRange(const double& first, const double& last, const int& mode) = 0;
  void FitToWorkingRange();
  // Asks the pane for the working range; both stay 0 when nobody answers.
  void QueryWorkingRange(double& start, double& end);
  // Every channel's start and target become its current value.
  virtual void BeginViewTransition();
  void StartViewTransition();
  void HandleTransitionTimer();
  bool IsTransitionRunning() const { return transitionRunning_; }

  Orvane::OVTimer& GetTransitionTimer() { return transitionTimer_; }
  Orvane::OVTimer& GetAutoScrollTimer() { return autoScrollTimer_; }
  Orvane::OVMouseTracker& GetMouseTracker() { return mouseTracker_; }
  bool IsFrameCursorSelected() const { return frameCursorSelected_; }
  bool IsInsertKeyArmed() const { return insertKeyArmed_; }
  double GetScalePivot() const { return scalePivot_; }
  bool HasFont() const { return font_ != nullptr; }

  // The frames the ruler numbers (after thinning), for label widths given by advance.
  template <class Advance>
  std::vector<int> RulerLabelFrames(const Advance& advance);

  const Colour& BackgroundColour() const { return background_; }
  const Colour& BandColour() const { return band_; }
  const Colour& GridColour() const { return grid_; }

 protected:
  static double WholeFrame(double frame);
  // The pointer event's action in the animation editors' binding domain.
  static int MouseAction(const Orvane::OVMouseEvent& event);

  // The column a frame's key, grid line or label stands in.
  virtual int FrameColumn(const double& frame) const = 0;
  // The ruler numbers every this many frames while frames are narrower than its labels.
  virtual int RulerLabelInterval() const = 0;
  // Moves the keys a nudge moves, and settles them.
  virtual void NudgeKeys(double frames) = 0;
  // Forgets the scale's original key positions.
  virtual void EndScale() = 0;

  // Steps every channel to the eased progress e; done sets each to its target.
  virtual void StepViewTransition(double e, bool done);
  static void StepTransitionChannel(double& value, double start, double target, double e,
                                    bool done);

  // The origin and zoom that show first to last with a margin, and the margin.
  struct FrameFit {
    double origin, zoom, margin;
  };
  FrameFit ComputeFrameFit(const double& first, const double& last);
  void ApplyFrameFit(const FrameFit& fit, const int& mode);

  // The pointer actions both editors bind alike; false for any other action.
  bool RunCommonAction(int action);
  // The keys both editors bind alike; false for any other action.
  bool RunCommonKeyAction(int action);
  // What a release does where no frame cursor was pressed: a click selects (or inserts an armed
  // key), the context click opens the menu, and the common actions run.
  void RunReleaseAction(int action, const Orvane::OVMouseEvent& event);

  // The context menu's edit items (the editors number their own from 106) and what they do.
  enum : int32_t {
    kCutItem = 100,
    kCopyItem = 101,
    kPasteItem = 102,
    kDuplicateItem = 103,
    kInsertKeyItem = 104,
    kMoveFrameCursorItem = 105,
  };
  // Paste and duplicate want a target row, insert a row that takes keys.
  void AddEditItems(apPopupMenu& menu, bool anySelected, bool pasteTarget, bool insertable);
  // False for an item that is not one of these.
  bool RunEditItem(int32_t item, const Orvane::OVPoint& point);

  // Starts tracking the pointer unless it already is.
  void TrackPointer();
  // 1 at the left edge, 2 at the right one, else 0.
  int EdgeZone(int x);
  void StartAutoScroll(int direction);
  void StopAutoScroll();
  // The release of a frame-cursor drag: a running scroll stops there, else the cursor lands.
  void EndFrameCursorDrag(int x);
  // Undo is recorded once per nudge sequence.
  void RecordNudgeUndoOnce();
  // One undo step holding the keys of the curves' components; nothing for no curves.
  static void AddKeyMoveUndo(const std::vector<apAnimCurveRef>& curves);

  // --- Drawing
  // Sets the projection of the view area, w by h pixels with the ruler strip below.
  virtual void ProjectViewArea(int w, int h) = 0;
  // The layers of the view area, bottom first.
  virtual void DrawView() = 0;
  // Sets the projection of the whole canvas for the ruler.
  virtual void ProjectRulerArea(int w, int h);
  double TextAdvance(const std::string& text) const;
  double TextAscender() const;
  virtual void DrawText(const std::string& text, double x, double y);
  // The band over the working range, from y0 to the top.
  void DrawWorkingRange(double y0);
  // A line from y0 to y1 while the cursor is on the view, else its tag at the side it left by.
  template <class TagOf>
  void DrawFrameCursorOrTag(double y0, double y1, const TagOf& tagOf);
  void DrawFrameCursorLine(double x, double y0, double y1);
  void DrawFrameCursorTag(const std::string& text, const apCurveEditorCursorTag& tag);
  void DrawFrameRuler();

  Messages messages_;
  Colour background_, band_, grid_, cursor_{0.0f, 0.9f, 0.0f}, highlight_{1.0f, 0.5f, 0.0f};
  FTGLFonts::FontPtr font_;
  double frameCursor_ = 1;
  double originFrame_ = 0;
  double frameZoom_ = 1;

  Orvane::OVMouseTracker mouseTracker_;
  Orvane::OVTimer autoScrollTimer_;
  int autoScrollDirection_ = 0;  // 0 none, 1 left, 2 right; the curve editor adds 3 up, 4 down
  bool draggingFrameCursor_ = false;
  bool panning_ = false;
  int keyPressed_ = 0;
  bool draggingKeys_ = false;
  double scalePivot_ = 0;
  double scaleFactor_ = 1;
  bool zoomDragging_ = false;
  bool boxSelecting_ = false;
  bool windowZooming_ = false;
  bool frameCursorPressed_ = false;
  bool frameCursorSelected_ = false;
  bool insertKeyArmed_ = false;
  bool nudgeUndoRecorded_ = false;

  // Transition: start and target of the origin frame and the frame zoom.
  double startOrigin_ = 0, targetOrigin_ = 0, startFrameZoom_ = 1, targetFrameZoom_ = 1;
  bool transitionRunning_ = false;
  Orvane::OVSystemTime transitionStart_;
  Orvane::OVTimer transitionTimer_;
};

template <class Advance>
std::vector<int> apAnimFrameAxisCanvas::RulerLabelFrames(const Advance& advance) {
  std::vector<int> frames;
  const int width = GetWidth();
  const double ppf = 4.0 * frameZoom_;
  const int n = ppf >= 20.0 ? 1 : RulerLabelInterval();
  const int spacing = std::abs(FrameColumn(n) - FrameColumn(0)) - 2;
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

template <class TagOf>
void apAnimFrameAxisCanvas::DrawFrameCursorOrTag(double y0, double y1, const TagOf& tagOf) {
  if (!font_) return;
  const double x = FrameToX(frameCursor_);
  if (x >= 0 && x <= GetWidth()) {
    DrawFrameCursorLine(x, y0, y1);
    return;
  }
  const std::string text = std::to_string(static_cast<int>(frameCursor_));
  DrawFrameCursorTag(text,
                     tagOf(x < 0, GetWidth(), GetHeight(), TextAdvance(text), TextAscender()));
}
