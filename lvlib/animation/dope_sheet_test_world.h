// For the dope sheet's tests: a project node with keyed parameters, its controller, a dope sheet
// pane over it with every row expanded, and helpers to select rows and send mouse and key events
// at a key's pixel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/animation/animation_controller.h"
#include "lvlib/animation/curve_editor_test_world.h"
#include "lvlib/animation/dope_sheet_ogl_canvas.h"
#include "lvlib/animation/dope_sheet_pane.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "orvane/event.h"
#include "orvane/hierarchic_list.h"
#include "orvane/message_ids.h"

namespace lvdopetest {

using lvcurvetest::kLeft;
using lvcurvetest::kRight;
using lvcurvetest::kShift;
using lvcurvetest::Listener;

class DopeSheetWorld : public lvundotest::UndoWorld {
 protected:
  DopeSheetWorld() {
    node = AddNode();
    node->SetName(nxString(("DopeSheet " + std::to_string(++gRun)).c_str()));
  }
  void Key(int param, int c, double frame, double value = 0) {
    nxVector v(value, value, value);
    node->SetParamKeyWithValue(param, c, v, frame);
  }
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
  apDopeSheetOGLCanvas& Canvas() { return *pane->GetCanvas(); }

  std::vector<double> Frames(int param, int c) {
    std::vector<double> frames;
    if (nxAnimate* anim = node->ParamAnim(param))
      for (nxAnimKey* k = anim->FirstKey(c); k; k = k->Next()) frames.push_back(k->Frame());
    return frames;
  }
  int KeyId(int param, int c, double frame) {
    if (nxAnimate* anim = node->ParamAnim(param))
      for (nxAnimKey* k = anim->FirstKey(c); k; k = k->Next())
        if (k->Frame() == frame) return k->GetID();
    return 0;
  }
  // The pixel of a key on a row, as mouse events give it.
  Orvane::OVPoint At(const apAnimCurveRef& ref, double frame) {
    const unsigned int row = CanvasRowOf(ref);
    return Orvane::OVPoint(Canvas().FrameToPixel(frame),
                           static_cast<int>(Canvas().RowTop(row)) + 9);
  }
  static Orvane::OVMouseEvent Mouse(uint32_t kind, const Orvane::OVPoint& at,
                                    uint32_t buttons = kLeft, uint32_t modifiers = 0) {
    Orvane::OVMouseEvent event;
    event.kind = kind;
    event.localPosition = at;
    event.globalPosition = at;
    event.button = kind == Orvane::OVMouseEvent::kMoved ? 0 : buttons;
    event.allButtons = buttons;
    event.modifiers = modifiers;
    return event;
  }
  void Press(const Orvane::OVPoint& at, uint32_t buttons = kLeft, uint32_t modifiers = 0) {
    auto e = Mouse(Orvane::OVMouseEvent::kButtonDown, at, buttons, modifiers);
    Canvas().MouseDown(e);
  }
  void Release(const Orvane::OVPoint& at, uint32_t buttons = kLeft, uint32_t modifiers = 0) {
    auto e = Mouse(Orvane::OVMouseEvent::kButtonUp, at, buttons, modifiers);
    Canvas().MouseUp(e);
  }
  void Move(const Orvane::OVPoint& at, uint32_t buttons = kLeft, uint32_t modifiers = 0) {
    auto e = Mouse(Orvane::OVMouseEvent::kMoved, at, buttons, modifiers);
    Canvas().MouseMoved(e);
  }
  void TrackedMove(const Orvane::OVPoint& at, uint32_t buttons = kLeft, uint32_t modifiers = 0) {
    auto e = Mouse(Orvane::OVMouseEvent::kMoved, at, buttons, modifiers);
    Canvas().GetMouseTracker().MouseMoved(e);
  }
  void TrackedRelease(const Orvane::OVPoint& at, uint32_t buttons = kLeft) {
    auto e = Mouse(Orvane::OVMouseEvent::kButtonUp, at, buttons);
    Canvas().GetMouseTracker().MouseUp(e);
  }
  // A press, first move, tracked moves and release from one point to another.
  void Drag(const Orvane::OVPoint& from, const Orvane::OVPoint& to, uint32_t buttons = kLeft,
            uint32_t modifiers = 0) {
    Press(from, buttons, modifiers);
    Move(from, buttons, modifiers);
    TrackedMove(from, buttons, modifiers);
    TrackedMove(to, buttons, modifiers);
    TrackedRelease(to, buttons);
  }
  bool KeyDown(uint32_t code) {
    Orvane::OVKeyEvent e;
    e.keyCode = code;
    return Canvas().KeyDown(e);
  }
  void KeyUp(uint32_t code) {
    Orvane::OVKeyEvent e;
    e.keyCode = code;
    e.kind = Orvane::OVKeyEvent::kKeyUp;
    Canvas().KeyUp(e);
  }
  size_t UndoSteps() const { return manager->GetNumUndoObjects(); }

  static inline int gRun = 0;
  lvundotest::TypesNode* node = nullptr;
  // The indices are known once a node of the class has been made.
  const int height = (delete new lvundotest::TypesNode(), static_cast<int>(P(lvundotest::kHeight)));
  const int offset = static_cast<int>(P(lvundotest::kOffset));
  const int tint = static_cast<int>(P(lvundotest::kTint));
  const int scale = static_cast<int>(P(lvundotest::kScale));
  std::shared_ptr<apAnimationController> controller;
  std::unique_ptr<apDopeSheetPane> pane;
  Listener listener;
};

}  // namespace lvdopetest
