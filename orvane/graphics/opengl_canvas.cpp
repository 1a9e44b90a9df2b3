// The OpenGL canvas: context, drawing steps, focus ring and event routing.
#include "orvane/graphics/opengl_canvas.h"

#include <new>

#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"
#include "orvane/graphics/opengl_calls.h"

namespace Orvane {

// Ties a control to an OpenGL context and turns platform events into messages and overridable
// hooks. HandleDraw runs MakeCurrent, SetupViewport and Redraw before it sends the draw message,
// and the first successful MakeCurrent also initialises the canvas. SwapBuffers is a separate step
// that puts the focus ring over the finished picture. Key events go to the base class before the
// hooks, mouse events to the listeners. A canvas made by this default constructor has no context
// or painter, so the drawing methods test for them before use.
OVOpenGLCanvas::OVOpenGLCanvas() = default;

OVOpenGLCanvas::OVOpenGLCanvas(const OVRect& bounds, std::vector<int32_t>&, OVWindow& window,
                               unsigned char small)
    : OVControl(window, small) {
  SetKindName("openGLCanvas");
  OVOpenGLCanvas::CreateImplementation();
  SetupNativeControl(MakeParams(bounds, std::string()));
  context_.reset(new (std::nothrow) OVOpenGLContext());
  SetupContext();
  // The nothrow allocation may leave no context, and then there is nothing to listen to.
  if (context_)
    ListenTo(
        context_.get(), kOVOpenGLContextDestroyingMessage,
        OVMessageRouterBase(this, static_cast<OVMessageRouterBase::HandlerNoArgs>(
                                      &OVOpenGLCanvas::HandleContextAboutToBeDestroyedMessage)));
  // Listening to itself is what brings the canvas's own bounds change to ReceiveAMessage.
  ListenTo(this);
  SetName("unnamed");
}

OVOpenGLCanvas::~OVOpenGLCanvas() {
  // The context announces its end while the canvas can still relay it to its own listeners; reset
  // has already emptied the pointer by then, so GetContext answers null during that message.
  context_.reset();
  painter_.reset();
}

void OVOpenGLCanvas::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateOpenGLCanvasImp(this));
  painter_ = std::make_unique<OVOpenGLCanvasFocusPainter>(IsSmall() ? 1 : 0);
}

void OVOpenGLCanvas::HandleContextAboutToBeDestroyedMessage() {
  SendAMessage(kOVOpenGLContextDestroyingMessage, nullptr);
}

bool OVOpenGLCanvas::MakeCurrent() {
  if (AreYouHidden() || !context_) return false;
  const bool current = context_->MakeCurrentContext();
  if (current && !initialised_) Initialise();
  return current;
}

void OVOpenGLCanvas::ClearCurrent() { OVOpenGLContext::ClearCurrentContext(); }

void OVOpenGLCanvas::Initialise() {
  // Set before the message goes out, so a listener that calls MakeCurrent in reply does not
  // initialise again.
  initialised_ = 1;
  SendAMessage(kOVOpenGLCanvasInitialisedMessage, nullptr);
}

void OVOpenGLCanvas::SwapBuffers() {
  if (AreYouHidden() || !context_) return;
  if (painter_ && AreYouFocussed()) {
    const int32_t w = GetWidth();
    const int32_t h = GetHeight();
    const OVOpenGLCalls& gl = OVGetOpenGLCalls();
    // The painter changes line width and colour, and the viewport and matrix mode change here too;
    // the attribute stack restores those, but not the matrices, which need their own pushes.
    gl.pushAttrib(kOVGLAllAttribBits);
    gl.viewport(0, 0, w, h);
    gl.matrixMode(kOVGLProjection);
    gl.pushMatrix();
    gl.loadIdentity();
    gl.ortho(0, w, 0, h, -100, 100);
    gl.matrixMode(kOVGLModelView);
    gl.pushMatrix();
    gl.loadIdentity();
    OVRect ring;
    OVRectSetWidthHeight(ring, 0, 0, w, h);
    painter_->Paint(ring);
    // The model-view stack is still selected here; the projection stack must be selected before
    // its own pop.
    gl.popMatrix();
    gl.matrixMode(kOVGLProjection);
    gl.popMatrix();
    gl.popAttrib();
  }
  context_->SwapBuffers();
}

void OVOpenGLCanvas::HandleDraw() {
  if (AreYouHidden()) return;
  if (!MakeCurrent()) return;
  SetupViewport();
  Redraw();
  SendAMessage(kOVOpenGLCanvasDrawMessage, nullptr);
}

void OVOpenGLCanvas::SetupViewport() {
  if (context_ && MakeCurrent()) context_->SetupViewport(this);
}

void OVOpenGLCanvas::SetContainer(OVControl* container) {
  OVControl::SetContainer(container);
  SetupViewport();
}

void OVOpenGLCanvas::ReceiveAMessage(OVMessenger* sender, OVMessage& message) {
  if (sender == this && message.GetMessageID() == kOVBoundsChangedMessage) RequestRedraw();
  OVControl::ReceiveAMessage(sender, message);
}

void OVOpenGLCanvas::GainedFocus() { SendAMessage(kOVFocusGainedMessage, nullptr); }

void OVOpenGLCanvas::SetAcceptsFocus(const unsigned char& accepts) {
  // Kept here as well as passed on, so GetAcceptsFocus answers even without an implementation; the
  // tabs flag is asked of the implementation alone.
  acceptsFocus_ = accepts;
  if (details::OVControlImp* imp = GetImplementation()) imp->SetAcceptsFocus(accepts != 0);
}

void OVOpenGLCanvas::SetAcceptsTabs(const unsigned char& accepts) {
  if (details::OVControlImp* imp = GetImplementation()) imp->SetAcceptsTabs(accepts != 0);
}

bool OVOpenGLCanvas::GetAcceptsTabs() {
  details::OVControlImp* imp = GetImplementation();
  return imp && imp->GetAcceptsTabs();
}

bool OVOpenGLCanvas::FilterKeyEventForNavigation(OVKeyEvent&) { return !GetAcceptsTabs(); }

bool OVOpenGLCanvas::HandleKeyEvent(OVKeyEvent& event) {
  if (OVControl::HandleKeyEvent(event)) return true;
  if (event.kind == 1) return KeyDown(event);
  if (event.kind == OVKeyEvent::kKeyUp) return KeyUp(event);
  return false;
}

bool OVOpenGLCanvas::HandleMouseEvent(OVMouseEvent& event) {
  SendAMessage(kOVMouseEventMessage, &event);
  if (event.handled) return true;
  switch (event.kind) {
    case OVMouseEvent::kButtonDown:
      MouseDown(event);
      break;
    case OVMouseEvent::kButtonUp:
      MouseUp(event);
      break;
    case OVMouseEvent::kMoved:
      MouseMoved(event);
      break;
    case OVMouseEvent::kWheelMoved:
      MouseWheelMoved(event);
      break;
    case OVMouseEvent::kDoubleClick:
      MouseDoubleClicked(event);
      break;
    default:
      return false;
  }
  // The hooks return nothing, so one that consumes the event says so through handled.
  return event.handled != 0;
}

void OVOpenGLCanvas::ShowTooltip(const OVRect& hotRect, const std::string& text) {
  tooltip_.HideImmediately();
  tooltip_.SetHotRect(hotRect);
  tooltip_.SetText(text);
  tooltip_.Display(*this);
}

void OVOpenGLCanvas::HideTooltip() { tooltip_.Hide(); }
void OVOpenGLCanvas::HideTooltipImmediately() { tooltip_.HideImmediately(); }

}  // namespace Orvane
