// nxEdgeVertexCache: the vertices render-triangle subdivision made on shared edges, for reuse.
#pragma once

#include <cstdint>

#include "nxlib/foundation/vector.h"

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
  };

  // The vertex of the last split as the triangle gets it: displaced (and filtered) position,
  // view-space and screen position.
  struct SplitVertex {
    nxVector position, view, screen;
  };

  // Every marker and the count cleared.
  void Clear() {
    for (auto& row : records)
      for (Record& r : row) r.valid = 0;
    count = 0;
  }

  // The next vertex id, cyclic in 0 .. kSize - 1.
  int32_t NextVertexId() {
    const int32_t id = count;
    count = (count + 1) % kSize;
    return id;
  }

  Record records[kSize][kSize];
  int32_t count = 0;  // the vertex-id counter
  SplitVertex splitVertex;
  int64_t splits = 0;  // edges split on this thread
};
