// nxFreshSubdivisionScope: the rays of a lazily filled cache entry search subdivided surfaces
// through a subdivision cache and rows of their own that start empty.
#pragma once

class nxRenderState;
class nxRenderThreadContext;

// How finely a displaced surface is split for a ray, and which row of candidates the ray
// reuses, follow the rays the worker traced before it: a node is split once, for the first
// ray that needs it, and the rows and their scales adapt to the neighbourhood's rays. A value
// filled on demand and kept for every later lookup must not see that history, or it would
// depend on which worker needed it first. Inside the scope the thread context's cache and
// client are exchanged for spares of the scope's nesting depth, emptied on entry, with a
// budget that does not depend on the number of workers; the thread's own are put back
// untouched at the end, also by exception. Without a subdivision cache nothing changes.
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
