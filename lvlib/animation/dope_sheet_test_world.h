// For the dope sheet's tests: a project node with keyed parameters, its controller, a dope sheet
// pane over it with every row expanded, and helpers to select rows and send mouse and key events
// at a key's pixel.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lvlib/animation/anim_editor_test_world.h"
#include "lvlib/animation/dope_sheet_ogl_canvas.h"
#include "lvlib/animation/dope_sheet_pane.h"
#include "orvane/lists/hierarchic_list.h"

namespace lvdopetest {

using lvanimtest::kLeft;
using lvanimtest::kRight;
using lvanimtest::kShift;
using lvanimtest::Listener;

class DopeSheetWorld : public lvanimtest::AnimEditorWorld<apDopeSheetPane> {
 protected:
  DopeSheetWorld() : AnimEditorWorld("DopeSheet") {}
  // Drops the parameter's meta keys: its summary keys then carry identifier 0.
  void DropMetaKeys(int param) { node->ParamAnim(param)->SetUseMetaKeys(0); }
  apDopeSheetPane& Make() {
    controller = std::make_shared<apAnimationController>(project);
    pane = std::make_unique<apDopeSheetPane>(controller, Orvane::OVRect{0, 0, 300, 600}, *window);
    listener.ListenTo(pane.get());
    ExpandAll();
    Canvas().SetZoom(1);
    Canvas().SetOriginFrame(0);
    return *pane;
  }
  // The animation manager serves the whole process, so the list may show other tests' nodes:
  // this node's rows are expanded and scrolled to the top.
  void ExpandAll() {
    Orvane::OVHierarchicList* list = pane->GetList();
    for (const auto& [row, item] : pane->GetRowItems())
      if (item.node == node) list->SetRowNodeCollapsedState(row, 0, 0);
    pane->UpdateCanvasItems();
    Canvas().SetVerticalOffset(0);
    const unsigned int first = CanvasRowOf({node, -1, -1});
    if (first > 0) Canvas().SetVerticalOffset(Canvas().RowTop(first));
  }
  // This node's items in list order.
  std::vector<apAnimCurveRef> OwnItems() {
    std::vector<apAnimCurveRef> items;
    for (const auto& [row, item] : pane->GetRowItems())
      if (item.node == node) items.push_back(item);
    return items;
  }
  size_t OwnTracks() {
    size_t n = 0;
    for (const auto& [row, item] : Canvas().GetRows()) n += item.node == node ? 1 : 0;
    return n;
  }
  // The list row showing the item, 0 for none.
  uint32_t ListRowOf(const apAnimCurveRef& ref) const {
    for (const auto& [row, r] : pane->GetRowItems())
      if (r == ref) return row;
    return 0;
  }
  void Select(const apAnimCurveRef& ref) {
    pane->GetList()->SetSelectedRow(ListRowOf(ref));
    pane->GetList()->SendAMessage(Orvane::kOVListRowsSelectedMessage, nullptr);
  }
  // The canvas row showing the item, 0 for none.
  unsigned int CanvasRowOf(const apAnimCurveRef& ref) {
    for (const auto& [row, r] : Canvas().GetRows())
      if (r == ref) return row;
    return 0;
  }

  std::vector<double> Frames(int param, int c) {
    std::vector<double> frames;
    if (nxAnimate* anim = node->ParamAnim(param))
      for (nxAnimKey* k = anim->FirstKey(c); k; k = k->Next()) frames.push_back(k->Frame());
    return frames;
  }
  // The pixel of a key on a row, as mouse events give it.
  Orvane::OVPoint At(const apAnimCurveRef& ref, double frame) {
    const unsigned int row = CanvasRowOf(ref);
    return Orvane::OVPoint(Canvas().FrameToPixel(frame),
                           static_cast<int>(Canvas().RowTop(row)) + 9);
  }
};

}  // namespace lvdopetest
