// nxRenderGICaches: creation of the caches and light trees of a render.
#include "nxlib/raytrace/render_gi_caches.h"

#include <atomic>
#include <utility>

namespace {

// Creates the irradiance caches and light trees of a render on demand, all over one fixed box. The
// three caches share one create-once helper and differ only in their radius, merge and factor
// arguments, and each light tree is initialised with the primary cache. SetUp makes whatever is
// still missing, so a repeated call keeps existing caches and trees, while the sky-direction cache
// is replaced at each request.
std::atomic<int> gIdentifierCounter{0};

const nxVector kMin(nxRenderGICaches::kBoxMin, nxRenderGICaches::kBoxMin,
                    nxRenderGICaches::kBoxMin);
const nxVector kSize(nxRenderGICaches::kBoxSize, nxRenderGICaches::kBoxSize,
                     nxRenderGICaches::kBoxSize);

nxIrradianceCache* Create(std::unique_ptr<nxIrradianceCache>& cache, nxRenderState& state,
                          bool narrowRadius, bool mergeSamples, float mergeFactor) {
  if (!cache) {
    cache = std::make_unique<nxIrradianceCache>();
    cache->Init(&state, kMin, kSize, narrowRadius, mergeSamples, mergeFactor);
  }
  return cache.get();
}

}  // namespace

int nxRenderGICaches::NextIdentifier() { return ++gIdentifierCounter; }

nxRenderGICaches::nxRenderGICaches() : identifier(NextIdentifier()) {}

nxRenderGICaches::~nxRenderGICaches() {
  // The trees were initialised with a raw pointer to the primary cache, so they go before it.
  skyDirectionCache.reset();
  lightTrees.reset();
  primaryCache_.reset();
  aforCache_.reset();
  aremCache_.reset();
}

nxIrradianceCache* nxRenderGICaches::PrimaryCache(nxRenderState& state) {
  return Create(primaryCache_, state, true, false, 0.33f);
}
nxIrradianceCache* nxRenderGICaches::AforCache(nxRenderState& state) {
  return Create(aforCache_, state, false, true, 0.1f);
}
nxIrradianceCache* nxRenderGICaches::AremCache(nxRenderState& state) {
  return Create(aremCache_, state, false, true, 0.1f);
}

void nxRenderGICaches::CreateLightTrees() {
  if (!lightTrees) lightTrees = std::make_unique<std::vector<std::unique_ptr<nxLightTree>>>();
}

void nxRenderGICaches::InitLightTrees(nxRenderState& state, int n) {
  CreateLightTrees();
  // A negative n counts as 0; shrinking destroys the trees past the end.
  lightTrees->resize(static_cast<size_t>(n < 0 ? 0 : n));
  for (std::unique_ptr<nxLightTree>& tree : *lightTrees) {
    if (tree) continue;
    tree = std::make_unique<nxLightTree>();
    // The division is reached only with n at least 1, as an empty list skips the loop. With n = 4
    // each new tree gets 0.25.
    tree->Init(&state, PrimaryCache(state), kMin, kSize, 1.0f / static_cast<float>(n));
  }
}

void nxRenderGICaches::SetLightTree(int i, std::unique_ptr<nxLightTree> tree) {
  if (i < 0) return;
  CreateLightTrees();
  if (lightTrees->size() <= static_cast<size_t>(i)) lightTrees->resize(static_cast<size_t>(i) + 1);
  (*lightTrees)[static_cast<size_t>(i)] = std::move(tree);
}

void nxRenderGICaches::SetUp(nxRenderState& state, int n) {
  PrimaryCache(state);
  AforCache(state);
  AremCache(state);
  CreateLightTrees();
  InitLightTrees(state, n);
}

void nxRenderGICaches::CreateSkyDirectionCache() {
  skyDirectionCache = std::make_unique<nxSkyDirectionCache>();
}
