// Which traces fill the render's GI caches.
#pragma once

#include "nxlib/raytrace/render_state.h"

// Whether the state's bucket renderer is tracing the pixels of a bucket (in the pre-pass: its
// blocks) rather than running a custom pre-pass task: only those traces fill the environment
// lights' caches, so a cache holds what the frame's own pixels saw and nothing more.
inline bool nxTracingBucketPixels(const nxRenderState& state) {
  const nxRenderThreadContext* c = state.context;
  if (!c || !c->bucketRender || !c->setup) return false;
  const nxRenderStateSetup& setup = *c->setup;
  return setup.bucketWorkingOnBucket && setup.bucketWorkingOnBucket(c->bucketRender);
}
