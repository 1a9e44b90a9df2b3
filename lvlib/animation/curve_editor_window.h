// apCurveEditorWindow: the "Curve Editor" window about one parameter of one node; X, Y and Z
// choose the component.
#pragma once

#include <memory>
#include <string>

#include "lvlib/animation/curve_editor.h"
#include "orvane/windows/window.h"

class apCurveEditorOGLCanvas;

class apCurveEditorWindow : public Orvane::OVWindow {
 public:
  // Key codes of the letters that choose components 0, 1 and 2.
  static constexpr uint32_t kXKey = 65595, kYKey = 65596, kZKey = 65597;

  apCurveEditorWindow(Orvane::OVCommander* commander, Orvane::OVWindowType type, uint32_t flags,
                      const Orvane::OVRect& bounds, const std::string& title);
  ~apCurveEditorWindow() override;

  // The canvas 10 pixels inside the content on every side.
  void Setup() override;
  bool HandleKeyEvent(Orvane::OVKeyEvent& event) override;

  apCurveEditor* GetCurveEditor() const { return curveEditor_.get(); }
  apCurveEditorOGLCanvas* GetCanvas() const { return canvas_; }

 private:
  apCurveEditorOGLCanvas* canvas_ = nullptr;  // a control of the window
  std::unique_ptr<apCurveEditor> curveEditor_;
};
