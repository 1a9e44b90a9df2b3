// apAnimationPane: the container of the animation editors, at the bottom of the main window or
// filling an animation window of its own: the timeline across the top, the curve editor and the
// dope sheet sharing a split pane below it, and a column of tool buttons down the right edge.
#pragma once

#include <memory>

#include "lvlib/animation/anim_key_selection.h"
#include "orvane/controls/pane.h"

class apAnimationController;
class apAnimCurveEditorPane;
class apDopeSheetPane;
class apTimelinePane;

namespace Orvane {
class OVPanelButton;
class OVSplitPane;
}  // namespace Orvane

class apAnimationPane : public Orvane::OVPane {
 public:
  // Editor states, as a window's layout is saved and restored.
  enum : int { kNoEditors = 0, kCurveEditorAlone = 1, kDopeSheetAlone = 2, kSplit = 3 };

  // `ownWindow` points to a flag byte: non-zero when the pane fills a separate animation
  // window, which has no close or maximise button; null counts as zero.
  apAnimationPane(const Orvane::OVRect& bounds, Orvane::OVWindow* window, const char* ownWindow);
  ~apAnimationPane() override;

  // Hiding ends a maximised state.
  void Hide() override;
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  // Reveals the node's or parameter's rows in both editors.
  void ShowCurve(const apAnimCurveRef& curve);
  int GetEditorState();
  void SetEditorState(const int& state);
  // The timeline's toggle (without notification) and the pane's flag.
  void SetLiveUpdate(const unsigned char& on);
  bool GetLiveUpdate() const { return liveUpdate_; }

  bool IsInOwnWindow() const { return ownWindow_; }
  bool IsMaximised() const { return maximised_; }
  bool IsSplit() const { return split_; }
  const std::shared_ptr<apAnimationController>& GetController() const { return controller_; }
  apTimelinePane* GetTimeline() const { return timeline_; }
  apAnimCurveEditorPane* GetCurveEditor() const { return curveEditor_; }
  apDopeSheetPane* GetDopeSheet() const { return dopeSheet_; }
  Orvane::OVSplitPane* GetSplitPane() const { return splitPane_; }
  Orvane::OVPanelButton* GetCloseButton() const { return closeButton_; }
  Orvane::OVPanelButton* GetMaximiseButton() const { return maximiseButton_; }
  Orvane::OVPanelButton* GetTimelineToggle() const { return timelineToggle_; }
  Orvane::OVPanelButton* GetCurveEditorButton() const { return curveEditorButton_; }
  Orvane::OVPanelButton* GetDopeSheetButton() const { return dopeSheetButton_; }
  Orvane::OVPanelButton* GetSplitButton() const { return splitButton_; }

  // Sends the request to close the pane (kAnimationPaneToggleRequestMessage).
  void HandleCloseClicked();
  // Sends expand when not maximised, else collapse, and flips the state.
  void HandleMaximiseClicked();
  void HandleTimelineToggle();
  void HandleCurveEditorClicked();
  void HandleDopeSheetClicked();
  void HandleSplitClicked();

  // The children's and the core's messages, each from the sender the pane listens to it from.
  // The new project's controller; a message without data changes nothing.
  void HandleProjectInitialised(Orvane::OVMessage& message);
  // The timeline shows the editor's selected row.
  void HandleCurveEditorRowsSelected();
  void HandleDopeSheetRowsSelected();
  // Restarts the 3D previews when live update is on.
  void HandleKeysEdited();
  // Makes this the active animation pane.
  void HandleEditorFocused();
  // Stores the timeline toggle's byte; a message without data changes nothing.
  void HandleLiveUpdateChanged(Orvane::OVMessage& message);

 private:
  void CreateToolButtons(int timelineHeight);

  std::shared_ptr<apAnimationController> controller_;
  // Controls of the pane.
  apTimelinePane* timeline_ = nullptr;
  apAnimCurveEditorPane* curveEditor_ = nullptr;
  apDopeSheetPane* dopeSheet_ = nullptr;
  Orvane::OVSplitPane* splitPane_ = nullptr;
  Orvane::OVPanelButton* closeButton_ = nullptr;
  Orvane::OVPanelButton* maximiseButton_ = nullptr;
  Orvane::OVPanelButton* splitButton_ = nullptr;
  Orvane::OVPanelButton* timelineToggle_ = nullptr;
  Orvane::OVPanelButton* curveEditorButton_ = nullptr;
  Orvane::OVPanelButton* dopeSheetButton_ = nullptr;
  bool ownWindow_ = false;
  bool maximised_ = false;
  bool split_ = false;
  bool liveUpdate_ = true;
};
