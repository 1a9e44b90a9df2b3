// The render-triangle store.
#include "nxlib/raytrace/render_tri_store.h"

#include <algorithm>

namespace {
constexpr uint64_t kBlockSize = 256;
}  // namespace

void nxNewRenderTriStore(std::unique_ptr<nxRenderTriStore>& slot) {
  slot = std::make_unique<nxRenderTriStore>();
  slot->Init(kBlockSize);
}

void nxDeleteRenderTriStore(std::unique_ptr<nxRenderTriStore>& slot) {
  if (!slot) return;
  slot->FreeAll();
  slot.reset();
}

int nxStoreRenderTri(nxRenderTriStore& store, const nxRenderTri& tri) {
  nxRenderTri& copy = *store.Append();
  copy.material = tri.material;
  copy.group = tri.group;
  copy.source = tri.source;
  for (int k = 0; k < 3; ++k) {
    copy.positions[k] = tri.positions[k];
    copy.undisplacedPositions[k] = tri.undisplacedPositions[k];
    copy.geometricNormals[k] = tri.geometricNormals[k];
    copy.smoothNormals[k] = tri.smoothNormals[k];
    copy.displacedTexPositions[k] = tri.displacedTexPositions[k];
    copy.positionCopies[k] = tri.positionCopies[k];
    copy.viewPositions[k] = tri.viewPositions[k];
    copy.screenPositions[k] = tri.screenPositions[k];
    copy.texPositions[k] = tri.texPositions[k];
    copy.texNormals[k] = tri.texNormals[k];
    copy.edgeValues[k] = tri.edgeValues[k];
    copy.vertexIds[k] = tri.vertexIds[k];
  }
  copy.faceNormal = tri.faceNormal;
  const float* w = tri.morphWeights;
  // A copy of the results, not a share: a shared target can hold the parent's pending shading,
  // and the store keeps its triangles to the end of the render.
  if ((w[0] != 0.0f || w[1] != 0.0f || w[2] != 0.0f) && tri.blendTarget)
    copy.blendTarget = std::make_shared<nxShadingResults>(*tri.blendTarget);
  std::copy(w, w + 3, copy.morphWeights);
  return static_cast<int>(store.Count());
}

nxRenderTri* nxStoredRenderTri(const nxRenderTriStore& store, int id) {
  if (id < 1 || static_cast<uint64_t>(id) > store.Count()) return nullptr;
  return store.At(static_cast<uint64_t>(id) - 1);
}
