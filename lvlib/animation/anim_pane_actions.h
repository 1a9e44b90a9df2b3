// The input actions of the animation editors' binding domain, by the codes the binding
// manager registers for them.
#pragma once

#include "lvlib/bindings/input_action.h"

// Names the integer codes that pointer and key input is matched against in the animation editors.
// The enum is unscoped, so its values convert implicitly to the plain int that functions such as
// RunCommonAction take. Every value is written out because the codes have gaps, at 125 and 147 to
// 149, so a new entry must not shift the others.
enum apAnimPaneAction : int32_t {
  kAnimPaneDefaultClick = 119,
  kAnimPaneAddToSelectionClick = 120,
  kAnimPaneContextClick = 121,
  kAnimPaneZoom = 122,
  kAnimPaneZoomIn = 123,
  kAnimPaneZoomOut = 124,
  kAnimPaneZoomYIn = 126,
  kAnimPaneZoomYOut = 127,
  kAnimPaneWindowedZoom = 128,
  kAnimPanePan = 129,
  kAnimPanePanLeft = 130,
  kAnimPanePanRight = 131,
  kAnimPanePanUp = 132,
  kAnimPanePanDown = 133,
  kAnimPaneFitWorkingRange = 134,
  kAnimPaneFitSelected = 135,
  kAnimPaneFitCurve = 136,
  kAnimPaneResetToOrigin = 137,
  kAnimPaneCentreFrameCursor = 138,
  kAnimPaneCentreValueGuide = 139,
  kAnimPaneToggleValueGuide = 140,
  kAnimPaneDeleteKey = 141,
  kAnimPaneInsertKey = 142,
  kAnimPaneNudgeSelectedLeft = 143,
  kAnimPaneNudgeSelectedRight = 144,
  kAnimPaneNudgeSelectedUp = 145,
  kAnimPaneNudgeSelectedDown = 146,
  kAnimPaneXComponent = 150,
  kAnimPaneYComponent = 151,
  kAnimPaneZComponent = 152,
  kAnimPaneRComponent = 153,
  kAnimPaneGComponent = 154,
  kAnimPaneBComponent = 155,
  kAnimPaneCycleComponents = 156,
};
