// nxRenderingInterface: the render's view of a render state handed to render-wide shader calls.
#pragma once

#include <cstdint>
#include <functional>

#include "nxlib/foundation/vector.h"

class nxRenderState;
class nxMersenneTwister;
class nxView;
class nxRenderGISettings;

// Holds only the state it belongs to; the state re-links it whenever it is copied.
class nxRenderingInterface {
 public:
  nxRenderingInterface() = default;
  void LinkToRenderState(nxRenderState* state) { state_ = state; }
  nxRenderState* RenderState() const { return state_; }

  nxVector& RootEye();
  const nxVector& RootEye() const;
  float Frame() const;
  // The render's slot count; the cores to use when the state has no render.
  int NumThreads() const;
  int RenderContext() const;
  // The render's shared twister; the draws take no lock.
  nxMersenneTwister& Rand();
  uint32_t RandInt();
  float RandFloat();    // [0, 1)
  double RandDouble();  // [0, 1]
  // Target 0's view; null without a target.
  nxView* PMainView() const;
  // The render's GI settings copy; the state must belong to a render.
  const nxRenderGISettings* GISettings() const;
  // Queues a custom pre-pass task on the render; dropped when the state has no render.
  void AddTaskToPrepass(std::function<bool(nxRenderState&)> task);

 private:
  nxRenderState* state_ = nullptr;
};
