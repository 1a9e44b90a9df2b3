// The path-traced lobes of a shading point: its BSDF's principal lobes and lobes of one kind
// handed to the render's path tracer.
#include "nxlib/render/path_traced_lobes.h"

#include "nxlib/raytrace/path_trace.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_ray_elements.h"

namespace {

// Hands chosen lobes of a BSDF to the path tracer's ShadeRay, one call per lobe, once the
// context's switch is on and an engine is found. PathTraceBsdfLobes takes at most one lobe each of
// kinds 0 and 1 and turns the normal towards the ray's origin meanwhile; PathTraceBsdfLobesOfKind
// takes the non-black lobes of one kind and leaves the normal as it is. Both pass on the caller's
// accumulator and the state's own RayRecursionDepth. The free entries for depths and kinds forward
// to these two methods, so the selection rules sit here once.
bool IsBlack(const nxFCol& c) { return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f; }

// From the shading point towards the ray's origin.
nxVector TowardsOrigin(const nxRenderState& state) {
  const nxVector d = state.Eye - state.P;
  const double length = d.Length();
  // The length test keeps a point lying on the origin from dividing by zero. Up to 1e-12 the
  // result is not a unit vector: a distance of 4e-13 gives length 0.4, and a distance of 0 gives
  // the zero vector.
  return d * (length > 1e-12 ? 1.0 / length : 1e12);
}

// Only an engine that exists is used: a lazy creation here would race between workers.
nxPathTrace::Engine* EngineOf(const nxRenderState& state) {
  // Both the context and its render may be null; either case yields a null engine, which the
  // callers take as nothing to trace.
  const nxRender* render = state.context ? state.context->render : nullptr;
  return render ? render->PathTracerIfCreated() : nullptr;
}

}  // namespace

void nxRenderState::PathTraceBsdfLobesOfKind(const nxPathTrace::Accumulator& accumulator,
                                             const nxBsdf& bsdf_, int kind) {
  if (!context || !context->pathTracing) return;
  nxPathTrace::Engine* engine = EngineOf(*this);
  if (!engine) return;
  // ShadeRay receives the state itself as well, so the surface is copied before the loop and each
  // lobe is shaded with the same values.
  const nxRenderSurfaceInfo shading = surface;
  for (const nxBsdfComponent& lobe : bsdf_.lobes) {
    // Black means exactly zero in all three channels; a weight of (0, 0, 1e-6) is still traced.
    if (lobe.kind != kind || IsBlack(lobe.weightColour)) continue;
    engine->ShadeRay(accumulator, *this, shading, TowardsOrigin(*this), lobe, false,
                     RayRecursionDepth);
  }
}

// The int is unnamed and ignored: the ray depth handed on is RayRecursionDepth, so the entries for
// different depths behave alike.
void nxRenderState::PathTraceBsdfLobes(int, const nxPathTrace::Accumulator& accumulator,
                                       const nxBsdf& bsdf_) {
  if (!context || !context->pathTracing || bsdf_.lobes.empty()) return;
  // The first lobe of a kind is taken even if it is black. With a black and then a white lobe of
  // kind 0, no lobe of that kind is traced.
  const nxBsdfComponent* first0 = nullptr;
  const nxBsdfComponent* first1 = nullptr;
  for (const nxBsdfComponent& lobe : bsdf_.lobes) {
    if (lobe.kind == 0 && !first0) first0 = &lobe;
    if (lobe.kind == 1 && !first1) first1 = &lobe;
  }
  if (!first0 && !first1) return;
  // A missing principal lobe stands in as weight (1, 1, 1); it is never shaded.
  const bool shade0 = first0 && !IsBlack(first0->weightColour);
  const bool shade1 = first1 && !IsBlack(first1->weightColour);
  if (!shade0 && !shade1) return;
  const nxRender* render = context->render;
  nxPathTrace::Engine* engine = EngineOf(*this);
  // The render is tested before InPrePass is called on it. These returns come before N is touched.
  if (!render || render->InPrePass() || !engine) return;
  // The shading normal faces the ray's origin for this call.
  const nxVector savedN = N;
  // P - Eye runs from the ray's origin to the point, so a positive product means N points away
  // from the origin. With Eye (0, 0, 0), P (0, 0, 2) and N (0, 0, 1) it is 2 and N becomes (0, 0,
  // -1); a perpendicular normal gives 0 and stays.
  if ((P - Eye).Dot(N) > 0.0) N = N * -1.0;
  // Kind 0 goes first, whatever the order of the lobes in the BSDF.
  if (shade0)
    engine->ShadeRay(accumulator, *this, surface, TowardsOrigin(*this), *first0, false,
                     RayRecursionDepth);
  if (shade1)
    engine->ShadeRay(accumulator, *this, surface, TowardsOrigin(*this), *first1, false,
                     RayRecursionDepth);
  N = savedN;
}

template <int Depth>
void nxPathTraceBsdfLobesAtDepth(nxRenderState& state, const nxPathTrace::Accumulator& context,
                                 const nxBsdf& bsdf) {
  state.PathTraceBsdfLobes(Depth, context, bsdf);
}
// The template's body is in this source file, so other source files can link only to the depths
// instantiated here; a further depth needs its own line.
template void nxPathTraceBsdfLobesAtDepth<-1>(nxRenderState&, const nxPathTrace::Accumulator&,
                                              const nxBsdf&);
template void nxPathTraceBsdfLobesAtDepth<0>(nxRenderState&, const nxPathTrace::Accumulator&,
                                             const nxBsdf&);
template void nxPathTraceBsdfLobesAtDepth<1>(nxRenderState&, const nxPathTrace::Accumulator&,
                                             const nxBsdf&);
template void nxPathTraceBsdfLobesAtDepth<2>(nxRenderState&, const nxPathTrace::Accumulator&,
                                             const nxBsdf&);
template void nxPathTraceBsdfLobesAtDepth<3>(nxRenderState&, const nxPathTrace::Accumulator&,
                                             const nxBsdf&);
template void nxPathTraceBsdfLobesAtDepth<4>(nxRenderState&, const nxPathTrace::Accumulator&,
                                             const nxBsdf&);
template void nxPathTraceBsdfLobesAtDepth<5>(nxRenderState&, const nxPathTrace::Accumulator&,
                                             const nxBsdf&);
template void nxPathTraceBsdfLobesAtDepth<6>(nxRenderState&, const nxPathTrace::Accumulator&,
                                             const nxBsdf&);
template void nxPathTraceBsdfLobesAtDepth<7>(nxRenderState&, const nxPathTrace::Accumulator&,
                                             const nxBsdf&);

void nxPathTraceBsdfLobesOfKindIfOn(nxRenderState& state, const nxPathTrace::Accumulator& context,
                                    const nxBsdf& bsdf, int kind) {
  if (state.context && state.context->pathTracing)
    state.PathTraceBsdfLobesOfKind(context, bsdf, kind);
}

void nxPathTraceLobesKind4(nxRenderState& state, const nxPathTrace::Accumulator& context,
                           const nxBsdf& bsdf) {
  nxPathTraceBsdfLobesOfKindIfOn(state, context, bsdf, 4);
}

void nxPathTraceLobesKind5(nxRenderState& state, const nxPathTrace::Accumulator& context,
                           const nxBsdf& bsdf) {
  nxPathTraceBsdfLobesOfKindIfOn(state, context, bsdf, 5);
}

void nxClearRenderRayElements(nxRenderRayElements& elements) { elements.Clear(); }
