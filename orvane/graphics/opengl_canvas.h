// OVOpenGLCanvas: the control three-dimensional views draw into. It owns its OpenGL context,
// paints a focus ring while focused, routes key and mouse events to overridable hooks after its
// listeners and shows tooltips.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orvane/controls/control.h"
#include "orvane/controls/tooltip.h"
#include "orvane/core/event.h"
#include "orvane/graphics/opengl_canvas_focus_painter.h"
#include "orvane/graphics/opengl_context.h"

namespace Orvane {

class OVOpenGLCanvas : public OVControl {
 public:
  // Neither context nor painter.
  OVOpenGLCanvas();
  // The attribute list is not used.
  OVOpenGLCanvas(const OVRect& bounds, std::vector<int32_t>& attributes, OVWindow& window,
                 unsigned char small);
  // The context goes first, announcing itself (55) to the canvas's listeners.
  ~OVOpenGLCanvas() override;

  // False while hidden or without context; the first success initialises the canvas.
  virtual bool MakeCurrent();
  virtual void ClearCurrent();
  // The focus ring while focused, then the context's swap.
  virtual void SwapBuffers();
  // Sends kOVOpenGLCanvasInitialisedMessage.
  virtual void Initialise();
  virtual bool GetAcceptsFocus() const { return acceptsFocus_ != 0; }
  virtual void SetAcceptsFocus(const unsigned char& accepts);
  virtual void SetAcceptsTabs(const unsigned char& accepts);
  virtual bool GetAcceptsTabs();
  // Drawing hook for derived canvases.
  virtual void Redraw() {}
  // With the context current and the viewport set: Redraw, then kOVOpenGLCanvasDrawMessage.
  virtual void HandleDraw();
  virtual bool KeyDown(OVKeyEvent&) { return false; }
  virtual bool KeyUp(OVKeyEvent&) { return false; }
  // Listeners of message 41 first, then the hook of the event's kind.
  virtual bool HandleMouseEvent(OVMouseEvent& event);
  virtual void MouseDown(OVMouseEvent&) {}
  virtual void MouseDoubleClicked(OVMouseEvent&) {}
  virtual void MouseUp(OVMouseEvent&) {}
  virtual void MouseMoved(OVMouseEvent&) {}
  virtual void MouseWheelMoved(OVMouseEvent&) {}
  virtual void ShowTooltip(const OVRect& hotRect, const std::string& text);
  virtual void HideTooltip();
  virtual void HideTooltipImmediately();
  virtual void SetupViewport();
  // Hook for derived canvases, run once the context exists.
  virtual void SetupContext() {}

  // The canvas's own bounds change requests a redraw.
  void ReceiveAMessage(OVMessenger* sender, OVMessage& message) override;
  bool HandleKeyEvent(OVKeyEvent& event) override;
  bool FilterKeyEventForNavigation(OVKeyEvent& event) override;
  using OVControl::SetContainer;
  void SetContainer(OVControl* container) override;
  void GainedFocus() override;
  void CreateImplementation() override;

  OVOpenGLContext* GetContext() const { return context_.get(); }
  OVOpenGLCanvasFocusPainter* GetFocusPainter() const { return painter_.get(); }
  OVTooltip& GetTooltip() { return tooltip_; }
  bool IsInitialised() const { return initialised_ != 0; }

 private:
  void HandleContextAboutToBeDestroyedMessage();

  std::unique_ptr<OVOpenGLContext> context_;
  std::unique_ptr<OVOpenGLCanvasFocusPainter> painter_;
  OVTooltip tooltip_;
  uint8_t initialised_ = 0;
  uint8_t acceptsFocus_ = 0;
};

}  // namespace Orvane
