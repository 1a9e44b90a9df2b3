// For the curve editor's tests: a project node with keyed parameters, its controller, a curve
// editor pane over it, and helpers to select rows and send mouse and key events.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "lvlib/animation/anim_curve_editor_ogl_canvas.h"
#include "lvlib/animation/anim_curve_editor_pane.h"
#include "lvlib/animation/anim_editor_test_world.h"
#include "orvane/lists/hierarchic_list.h"

namespace lvcurvetest {

using lvanimtest::kLeft;
using lvanimtest::kRight;
using lvanimtest::kShift;
using lvanimtest::Listener;

class CurveEditorWorld : public lvanimtest::AnimEditorWorld<apAnimCurveEditorPane> {
 protected:
  CurveEditorWorld() : AnimEditorWorld("CurvePane") {
    Key(tint, 1, 10, 1);
    Key(tint, 1, 20, 3);
    Key(tint, 0, 5, -2);
    Key(height, 0, 1, 0.5);
    controller = std::make_shared<apAnimationController>(project);
  }
  apAnimCurveEditorPane& Make() {
    pane = std::make_unique<apAnimCurveEditorPane>(controller, Orvane::OVRect{0, 0, 300, 600},
                                                   *window);
    listener.ListenTo(pane.get());
    return *pane;
  }
  uint32_t RowOf(const apAnimCurveRef& ref) const {
    for (const auto& [row, r] : pane->GetRowMap())
      if (r == ref) return row;
    return 0;
  }
  void Select(uint32_t row) {
    pane->GetList()->SetSelectedRow(row);
    pane->GetList()->SendAMessage(Orvane::kOVListRowsSelectedMessage, nullptr);
  }
  void Select(const apAnimCurveRef& ref) { Select(RowOf(ref)); }

  // The keys of a component, as (frame, value).
  std::vector<std::pair<double, double>> Keys(int param, int c) {
    std::vector<std::pair<double, double>> keys;
    if (nxAnimate* anim = node->ParamAnim(param))
      for (nxAnimKey* k = anim->FirstKey(c); k; k = k->Next())
        keys.emplace_back(k->Frame(), k->Value());
    return keys;
  }
  // The pixel of a key's point, as mouse events give it.
  Orvane::OVPoint At(double frame, double value) {
    return Orvane::OVPoint(static_cast<int>(std::lround(Canvas().FrameToX(frame))),
                           static_cast<int>(std::lround(Canvas().ValueToY(value))));
  }
};

}  // namespace lvcurvetest
