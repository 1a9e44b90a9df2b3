// apAnimCurveEditorPane: the curve editor. A tree list of the animated nodes, parameters and
// components on the left; the curve canvas with its scroll bar on the right. It keeps the list in
// step with the project's animation controller and the scroll bar in step with the canvas.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "lvlib/animation/anim_editor_pane.h"
#include "lvlib/animation/anim_key_selection.h"
#include "nxlib/nodes/param_type.h"

class apAnimationController;
class apAnimCurveEditorOGLCanvas;
class apAnimTCBEditPane;
class nxAnimKey;
class nxBase;

namespace Orvane {
class OVPanelButton;
class OVPopupList;
}  // namespace Orvane

// The toolbar strip's height along the pane's bottom, metric 1057 (20 unset); every pane's
// constructor sets it.
extern int32_t gAnimCurveEditorToolbarHeight;

class apAnimCurveEditorPane : public apAnimEditorPane {
 public:
  apAnimCurveEditorPane(std::shared_ptr<apAnimationController> controller,
                        const Orvane::OVRect& bounds, Orvane::OVWindow& window);
  ~apAnimCurveEditorPane() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  // (null, -1, -2) when nothing, or a row without a curve, is selected.
  apAnimCurveRef GetSelectedCurve() { return SelectedRowItem(); }
  void RevealCurve(const apAnimCurveRef& curve) { RevealRowOf(curve); }
  static nxAnimKey* GetFirstKey(nxBase* node, int paramIndex, int component);
  static nxAnimKey* GetFirstKey(const apAnimCurveRef& curve) {
    return GetFirstKey(curve.node, curve.paramIndex, curve.component);
  }
  void ShowCurve(const apAnimCurveRef& curve) { ShowItemRow(curve); }
  void FitToCurve();

  void RebuildItemList();
  void UpdateScrollBar();
  void ComputeCurveExtents(const apAnimCurveRef& curve);
  void ComputeExtentsForRow(uint32_t row);
  void HandleRowsSelected();
  void HandleRowDoubleClicked();

  // First key frame, last key frame, minimum and maximum value of the measured curve.
  const std::array<double, 4>& GetCurveExtents() const { return extents_; }
  int GetToolMode() const { return toolMode_; }
  void SetToolMode(int mode) { toolMode_ = mode; }
  // 0 nothing, 1 TCB, 2 linear, 3 mixed.
  int GetInterpolationState() const { return interpolationState_; }
  double GetScrollPosition() const { return scrollPosition_; }
  apAnimCurveEditorOGLCanvas* GetCanvas() const { return canvas_; }
  const std::map<uint32_t, apAnimCurveRef>& GetRowMap() const { return rows_; }

  // --- The toolbar strip along the bottom
  void CreateToolbar(Orvane::OVWindow& window);
  void UpdateInterpolationState();
  void UpdateModePopup();
  void SetModePopupValue(int state, bool notify);
  void HandleModeChosen();
  // Releases the other tool buttons, without notification.
  void SelectToolButton(Orvane::OVPanelButton* button);
  void HandleActionMenu();
  // Shown only for a component row in TCB interpolation.
  void UpdateTCBPane();

  Orvane::OVPopupList* GetModePopup() const { return modePopup_; }
  Orvane::OVPanelButton* GetFitButton(int i) const { return fitButtons_[i]; }
  // Modes 0 to 4.
  Orvane::OVPanelButton* GetToolButton(int mode) const { return toolButtons_[mode]; }
  apAnimTCBEditPane* GetTCBPane() const { return tcbPane_; }

 protected:
  // In its component's colour.
  void DecorateComponentRow(uint32_t row, int component) override;
  // Fits the view to the curve's extents at once.
  void ShowRowItem() override;
  void FitToCurrentItem() override { FitToCurve(); }

 private:
  // True when the message came from a toolbar control and was handled.
  bool HandleToolbarMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void CreateCanvasArea();
  void HandleControllerReset();

  double scrollPosition_ = 0;
  std::array<double, 4> extents_{0, 0, 0, 0};
  int interpolationState_ = 0;
  int toolMode_ = 0;
  Orvane::OVPane* canvasArea_ = nullptr;  // these controls belong to the control tree
  apAnimCurveEditorOGLCanvas* canvas_ = nullptr;
  Orvane::OVPopupList* modePopup_ = nullptr;
  // Fit to working range, to selected keys, to curve.
  Orvane::OVPanelButton* fitButtons_[3] = {};
  Orvane::OVPanelButton* toolButtons_[5] = {};
  apAnimTCBEditPane* tcbPane_ = nullptr;
};
