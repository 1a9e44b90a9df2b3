// nxRenderingInterface: answers about the render of a state, its random numbers and custom tasks.
#include "nxlib/raytrace/rendering_interface.h"

#include "nxlib/foundation/cores.h"
#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"

namespace {

nxRender* RenderOf(const nxRenderState* state) {
  return state && state->context ? state->context->render : nullptr;
}

}  // namespace

nxVector& nxRenderingInterface::RootEye() { return state_->RootEye; }
const nxVector& nxRenderingInterface::RootEye() const { return state_->RootEye; }

float nxRenderingInterface::Frame() const { return static_cast<float>(state_->frame); }

int nxRenderingInterface::NumThreads() const {
  const nxRender* render = RenderOf(state_);
  return render ? render->SlotCount() : nxNumCoresToUse();
}

int nxRenderingInterface::RenderContext() const { return state_->context->renderContext; }

nxMersenneTwister& nxRenderingInterface::Rand() {
  // A stand-alone state draws from its own thread's twister.
  if (nxRender* render = RenderOf(state_)) return render->Rand();
  return *state_->context->rand;
}

uint32_t nxRenderingInterface::RandInt() { return static_cast<uint32_t>(Rand().genrand()); }

float nxRenderingInterface::RandFloat() {
  const float f = static_cast<float>(RandInt() * (1.0 / 4294967296.0));
  // The largest values round up to 1 in single precision; the range stays open at 1.
  return f < 1.0f ? f : 0.99999994f;
}

double nxRenderingInterface::RandDouble() { return RandInt() / 4294967295.0; }

nxView* nxRenderingInterface::PMainView() const {
  const nxRenderTarget* target = state_ && state_->context ? state_->context->target : nullptr;
  return target ? target->view : nullptr;
}

const nxRenderGISettings* nxRenderingInterface::GISettings() const {
  return RenderOf(state_)->GISettings();
}

void nxRenderingInterface::AddTaskToPrepass(std::function<bool(nxRenderState&)> task) {
  if (nxRender* render = RenderOf(state_)) render->AddTaskToPrepass(std::move(task));
}
