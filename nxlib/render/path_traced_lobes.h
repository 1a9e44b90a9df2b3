// Forwarding entries to the path-traced lobes of a render state: one per fixed ray depth and per
// lobe kind, for callers that pick the entry instead of passing the depth.
#pragma once

#include "nxlib/raytrace/path_trace_accumulator.h"

class nxRenderState;
class nxBsdf;
struct nxRenderRayElements;

// PathTraceBsdfLobes at a fixed depth (0 to 7, or -1).
template <int Depth>
void nxPathTraceBsdfLobesAtDepth(nxRenderState& state, const nxPathTrace::Accumulator& context,
                                 const nxBsdf& bsdf);
// PathTraceBsdfLobesOfKind when the state's path-tracing switch is on.
void nxPathTraceBsdfLobesOfKindIfOn(nxRenderState& state, const nxPathTrace::Accumulator& context,
                                    const nxBsdf& bsdf, int kind);
// Kinds 4 and 5 when the switch is on.
void nxPathTraceLobesKind4(nxRenderState& state, const nxPathTrace::Accumulator& context,
                           const nxBsdf& bsdf);
void nxPathTraceLobesKind5(nxRenderState& state, const nxPathTrace::Accumulator& context,
                           const nxBsdf& bsdf);
// Per-depth copies of the two above (0 to 7); the depth changes nothing.
template <int Depth>
void nxPathTraceLobesKind4AtDepth(nxRenderState& state, const nxPathTrace::Accumulator& context,
                                  const nxBsdf& bsdf) {
  nxPathTraceLobesKind4(state, context, bsdf);
}
template <int Depth>
void nxPathTraceLobesKind5AtDepth(nxRenderState& state, const nxPathTrace::Accumulator& context,
                                  const nxBsdf& bsdf) {
  nxPathTraceLobesKind5(state, context, bsdf);
}

// Forwards to nxRenderRayElements::Clear.
void nxClearRenderRayElements(nxRenderRayElements& elements);
