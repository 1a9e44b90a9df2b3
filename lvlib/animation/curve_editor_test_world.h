// For the curve editor's tests: a project node with keyed parameters, its controller, a curve
// editor pane over it, and helpers to select rows and send mouse and key events.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/animation/anim_curve_editor_ogl_canvas.h"
#include "lvlib/animation/anim_curve_editor_pane.h"
#include "lvlib/animation/animation_controller.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "orvane/event.h"
#include "orvane/hierarchic_list.h"
#include "orvane/message_ids.h"

namespace lvcurvetest {

class Listener : public Orvane::OVMessenger {
 public:
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    ids.push_back(message.GetMessageID());
  }
  size_t Count(uint32_t id) const { return std::count(ids.begin(), ids.end(), id); }
  std::vector<uint32_t> ids;
};

// Buttons and modifiers of the default bindings: the left button clicks, with shift it adds to
// the selection, the right button asks for the context menu.
constexpr uint32_t kLeft = 1, kRight = 4, kShift = 1;

class CurveEditorWorld : public lvundotest::UndoWorld {
 protected:
  CurveEditorWorld() {
    node = AddNode();
    node->SetName(nxString(("CurvePane " + std::to_string(++gRun)).c_str()));
    Key(tint, 1, 10, 1);
    Key(tint, 1, 20, 3);
    Key(tint, 0, 5, -2);
    Key(height, 0, 1, 0.5);
    controller = std::make_shared<apAnimationController>(project);
  }
  void Key(int param, int c, double frame, double value) {
    nxVector v(value, value, value);
    node->SetParamKeyWithValue(param, c, v, frame);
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
  apAnimCurveEditorOGLCanvas& Canvas() { return *pane->GetCanvas(); }

  // The keys of a component, as (frame, value).
  std::vector<std::pair<double, double>> Keys(int param, int c) {
    std::vector<std::pair<double, double>> keys;
    if (nxAnimate* anim = node->ParamAnim(param))
      for (nxAnimKey* k = anim->FirstKey(c); k; k = k->Next())
        keys.emplace_back(k->Frame(), k->Value());
    return keys;
  }
  int KeyId(int param, int c, double frame) {
    if (nxAnimate* anim = node->ParamAnim(param))
      for (nxAnimKey* k = anim->FirstKey(c); k; k = k->Next())
        if (k->Frame() == frame) return k->GetID();
    return 0;
  }
  // The pixel of a key's point, as mouse events give it.
  Orvane::OVPoint At(double frame, double value) {
    return Orvane::OVPoint(static_cast<int>(std::lround(Canvas().FrameToX(frame))),
                           static_cast<int>(std::lround(Canvas().ValueToY(value))));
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
  // The first move of a drag, seen by the canvas itself.
  void Move(const Orvane::OVPoint& at, uint32_t buttons = kLeft, uint32_t modifiers = 0) {
    auto e = Mouse(Orvane::OVMouseEvent::kMoved, at, buttons, modifiers);
    Canvas().MouseMoved(e);
  }
  // Moves and the release while the canvas's mouse tracker follows the drag.
  void TrackedMove(const Orvane::OVPoint& at, uint32_t buttons = kLeft, uint32_t modifiers = 0) {
    auto e = Mouse(Orvane::OVMouseEvent::kMoved, at, buttons, modifiers);
    Canvas().GetMouseTracker().MouseMoved(e);
  }
  void TrackedRelease(const Orvane::OVPoint& at, uint32_t buttons = kLeft) {
    auto e = Mouse(Orvane::OVMouseEvent::kButtonUp, at, buttons);
    Canvas().GetMouseTracker().MouseUp(e);
  }
  // A key event of the given key code (no modifiers) and kind.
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
  std::unique_ptr<apAnimCurveEditorPane> pane;
  Listener listener;
};

}  // namespace lvcurvetest
