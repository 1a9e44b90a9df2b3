// nxFreshSubdivisionScope: the rays of a lazily filled cache entry search subdivided surfaces
// through a subdivision cache and rows of their own.
#pragma once

class nxRenderState;
class nxRenderThreadContext;

// A value filled on demand is kept for every later lookup, so what its rays meet must not
// depend on which worker needed it first. The split trees answer a ray alike whatever rays came
// before, but a cache fills up: the fill's rays run inside a trace of the worker whose use of
// the thread's cache is open, so that cache cannot be flushed under them, and a ray that found
// it full would miss surfaces. Inside the scope the thread context's cache and client are
// exchanged for spares of the scope's nesting depth, kept from one entry to the next while the
// pass's split patterns stay the same, with a budget that does not depend on the number of
// workers: the first trace inside is the outermost of the spare, which it flushes when full and
// traces again with the draws it began with. The thread's own cache, client and retry draws are
// put back untouched at the end, also by exception. Without a subdivision cache nothing
// changes.
class nxFreshSubdivisionScope {
 public:
  explicit nxFreshSubdivisionScope(nxRenderState& state);
  ~nxFreshSubdivisionScope();
  nxFreshSubdivisionScope(const nxFreshSubdivisionScope&) = delete;
  nxFreshSubdivisionScope& operator=(const nxFreshSubdivisionScope&) = delete;

  // The budget of a spare cache, in MiB.
  static constexpr int kBudgetMiB = 40;

 private:
  nxRenderThreadContext* context_ = nullptr;
  int depth_ = -1;  // the spare in use, or -1
};
