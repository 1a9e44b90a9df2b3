// nxEdgeVertexCache: the vertices render-triangle subdivision made on shared edges, for reuse.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nxlib/foundation/vector.h"
#include "nxlib/raytrace/displaced_vertex_store.h"

// Owned by one render thread context; the splitting code fills and reads the records.
struct nxEdgeVertexCache {
  static constexpr int kSize = 64;

  struct Record {
    int32_t valid = 0;  // first, as the splitting code tests it
    int32_t vertexId = 0;
    int32_t endIds[2] = {0, 0};  // the edge's end vertices
    nxVector P, Pg, Ng, Ni, Ptg, Pt, Nt;
    // Undisplaced positions of the ends, smaller vertex id first: a record whose ends differ
    // belongs to an older edge with the same ids.
    nxVector ends[2];
    nxVector Ph, N;
    // The material that displaced the vertex: a neighbour of another material across the same
    // edge displaces its own.
    const void* material = nullptr;
  };

  // The vertex of the last split as the triangle gets it: displaced (and filtered) position,
  // view-space and screen position.
  struct SplitVertex {
    nxVector position, view, screen;
  };

  // A displaced split vertex under everything its displacement reads: the interpolated
  // position, texture position and normals, and the material. The records above only serve
  // edges whose end ids are still current, so splits of the same edge by a triangle diced
  // later, by the rays' subdivision after a subdivision-cache flush or by the camera after the
  // rays find the vertex here instead of displacing it again.
  // The key and the vertex are those of the pass's store (the corner test reads Pgeo).
  struct Displaced {
    int32_t valid = 0;
    nxDisplacedVertexStore::Key key;
    nxDisplacedVertexStore::Vertex vertex;
  };
  static constexpr int kDisplacedBits = 12;
  // The workers' tables together hold 2^kDisplacedBitsOfAllWorkers vertices, each at least
  // 2^kDisplacedBits: fewer workers displace fewer vertices twice (one worker 4 % fewer
  // instructions on the example frame), and eight keep their 1.3 MB each.
  static constexpr int kDisplacedBitsOfAllWorkers = 15;
  static int DisplacedBitsFor(int workers) {
    int bits = kDisplacedBitsOfAllWorkers;
    for (int n = 1; n < workers && bits > kDisplacedBits; n *= 2) --bits;
    return bits;
  }

  explicit nxEdgeVertexCache(int bits = kDisplacedBits)
      : displacedBits(bits), displaced(size_t{1} << bits) {}

  // The one slot the interpolated position maps to.
  Displaced& DisplacedSlot(const nxVector& P0) {
    return displaced[static_cast<size_t>(nxDisplacedVertexHash(P0) >> (64 - displacedBits))];
  }

  // Every marker and the count cleared.
  void Clear() {
    for (auto& row : records)
      for (Record& r : row) r.valid = 0;
    for (Displaced& d : displaced) d.valid = 0;
    count = 0;
  }

  // The next vertex id, cyclic in 0 .. kSize - 1.
  int32_t NextVertexId() {
    const int32_t id = count;
    count = (count + 1) % kSize;
    return id;
  }

  Record records[kSize][kSize];
  int displacedBits;  // the table holds 2^displacedBits slots
  std::vector<Displaced> displaced;
  int32_t count = 0;  // the vertex-id counter
  SplitVertex splitVertex;
  int64_t splits = 0;  // edges split on this thread
  // What the pass's other workers displaced, behind this thread's own table; null for none.
  std::shared_ptr<nxDisplacedVertexStore> passVertices;
  // How often it answered this thread.
  nxDisplacedVertexStoreUse passUse;
};
