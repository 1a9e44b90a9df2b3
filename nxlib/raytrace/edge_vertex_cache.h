// nxEdgeVertexCache: the vertices render-triangle subdivision made on shared edges, for reuse.
#pragma once

#include <cstdint>
#include <cstring>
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
  struct Displaced {
    const void* material = nullptr;
    int32_t valid = 0;
    nxVector P0, Pt0, Ng0, N0;  // what the displacement starts from
    nxVector Pgeo;              // P after the geometry displacement: the corner test reads it
    nxVector P, Pg, Ph, Pt, Ptg, N, Ng, Nt, Ni;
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
    uint64_t h = 0;
    for (double c : {P0.x, P0.y, P0.z}) {
      uint64_t u;
      std::memcpy(&u, &c, sizeof u);
      h = (h ^ u) * 0x9e3779b97f4a7c15ull;
      h ^= h >> 29;
    }
    return displaced[static_cast<size_t>(h >> (64 - displacedBits))];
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
};
