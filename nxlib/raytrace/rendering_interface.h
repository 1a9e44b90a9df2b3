// nxRenderingInterface: the render's view of a render state handed to render-wide shader calls.
#pragma once

class nxRenderState;

// Holds only the state it belongs to; the state re-links it whenever it is copied.
class nxRenderingInterface {
 public:
  nxRenderingInterface() = default;
  void LinkToRenderState(nxRenderState* state) { state_ = state; }
  nxRenderState* RenderState() const { return state_; }

 private:
  nxRenderState* state_ = nullptr;
};
