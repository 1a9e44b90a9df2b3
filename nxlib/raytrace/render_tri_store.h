// The render-triangle store: copies of shaded render triangles, found again by 1-based ids.
#pragma once

#include <memory>

#include "nxlib/accel/block_array.h"
#include "nxlib/scene/render_tri.h"

// Elements never move or go away, so an id (position + 1) stays valid for the store's life.
using nxRenderTriStore = nxBlockArray<nxRenderTri>;

// A new empty store (blocks of 256) in slot, replacing what the slot held.
void nxNewRenderTriStore(std::unique_ptr<nxRenderTriStore>& slot);
// Frees the store; the slot is left empty (nothing when it is empty already).
void nxDeleteRenderTriStore(std::unique_ptr<nxRenderTriStore>& slot);
// Appends a copy of tri and returns its id. The 54 shading results are copied only when one of
// the three blend weights is non-zero; otherwise they are never read and stay as they were.
int nxStoreRenderTri(nxRenderTriStore& store, const nxRenderTri& tri);
// The triangle of an id, or null for an id outside 1..count (ids come back from pixel colours).
nxRenderTri* nxStoredRenderTri(const nxRenderTriStore& store, int id);
