// For the animation editors' tests: a project node with keyed parameters, its controller, an
// editor pane over it, and helpers to send mouse and key events to the pane's canvas.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lvlib/animation/animation_controller.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/opengl_calls.h"

namespace lvanimtest {

class Listener : public Orvane::OVMessenger {
 public:
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    ids.push_back(message.GetMessageID());
  }
  size_t Count(uint32_t id) const { return std::count(ids.begin(), ids.end(), id); }
  std::vector<uint32_t> ids;
};

// Records a canvas's messages; answers the working-range query with end, then start.
class RangeListener : public Listener {
 public:
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override {
    Listener::ReceiveAMessage(sender, message);
    if (message.GetMessageID() == kQueryFrameRangeMessage && message.GetData()) {
      auto* range = static_cast<double*>(message.GetData());
      range[0] = end;
      range[1] = start;
    }
  }
  double start = 1, end = 100;
};

// The drawing's GL calls as lines ("begin 7", "v 14.5 0", with colours "colour 1 1 1"); the
// other state calls do nothing. Orvane::OVResetOpenGLCalls() undoes it.
inline std::vector<std::string> glLog;
inline void RecordGL(bool colours) {
  glLog.clear();
  Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.begin = [](uint32_t mode) { glLog.push_back("begin " + std::to_string(mode)); };
  gl.end = [] { glLog.push_back("end"); };
  gl.vertex3f = [](float x, float y, float) {
    std::ostringstream line;
    line << "v " << x << ' ' << y;
    glLog.push_back(line.str());
  };
  gl.color3f = [](float, float, float) {};
  if (colours) {
    gl.color3f = [](float r, float g, float b) {
      std::ostringstream line;
      line << "colour " << r << ' ' << g << ' ' << b;
      glLog.push_back(line.str());
    };
    gl.color4f = [](float r, float g, float b, float a) {
      std::ostringstream line;
      line << "colour " << r << ' ' << g << ' ' << b << ' ' << a;
      glLog.push_back(line.str());
    };
    gl.clearColor = [](float r, float g, float b, float) {
      std::ostringstream line;
      line << "clear " << r << ' ' << g << ' ' << b;
      glLog.push_back(line.str());
    };
  }
  gl.pushAttrib = [](uint32_t) {};
  gl.popAttrib = [] {};
  gl.pointSize = [](float) {};
  gl.lineWidth = [](float) {};
  gl.lineStipple = [](int32_t, uint16_t) {};
  gl.enable = [](uint32_t) {};
  gl.disable = [](uint32_t) {};
  gl.blendFunc = [](uint32_t, uint32_t) {};
  gl.viewport = [](int32_t, int32_t, int32_t, int32_t) {};
  gl.matrixMode = [](uint32_t) {};
  gl.loadIdentity = [] {};
  gl.ortho = [](double, double, double, double, double, double) {};
  gl.clear = [](uint32_t) {};
}

// Buttons and modifiers of the default bindings: the left button clicks, with shift it adds to
// the selection, the right button asks for the context menu.
constexpr uint32_t kLeft = 1, kRight = 4, kShift = 1;

// Pane is the editor's pane; its GetCanvas() gives the canvas the events go to.
template <class Pane>
class AnimEditorWorld : public lvundotest::UndoWorld {
 protected:
  // The node is named for the world and numbered: a name no other test's node had.
  explicit AnimEditorWorld(const std::string& name) {
    node = AddNode();
    node->SetName(nxString((name + " " + std::to_string(++gRun)).c_str()));
  }
  void Key(int param, int c, double frame, double value = 0) {
    nxVector v(value, value, value);
    node->SetParamKeyWithValue(param, c, v, frame);
  }
  auto& Canvas() { return *pane->GetCanvas(); }

  int KeyId(int param, int c, double frame) {
    if (nxAnimate* anim = node->ParamAnim(param))
      for (nxAnimKey* k = anim->FirstKey(c); k; k = k->Next())
        if (k->Frame() == frame) return k->GetID();
    return 0;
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
  // A press, first move, tracked moves and release from one point to another.
  void Drag(const Orvane::OVPoint& from, const Orvane::OVPoint& to, uint32_t buttons = kLeft,
            uint32_t modifiers = 0) {
    Press(from, buttons, modifiers);
    Move(from, buttons, modifiers);
    TrackedMove(from, buttons, modifiers);
    TrackedMove(to, buttons, modifiers);
    TrackedRelease(to, buttons);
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
  std::unique_ptr<Pane> pane;
  Listener listener;
};

}  // namespace lvanimtest
