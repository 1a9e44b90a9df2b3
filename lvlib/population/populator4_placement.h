// The placement of one population cell: its random draws, anchoring, lean, and the tests that
// decide whether its instance is kept.
#pragma once

#include <cstdint>

#include "lvlib/population/populator4_instance.h"
#include "nxlib/foundation/vector.h"

class nxRenderState;
struct Populator4GlobalThreadData;

// What a cell's draws and anchoring give before any test.
struct Populator4CellSample {
  bool canHold = false;    // the anchoring left a place for an instance
  nxVector position;       // world space
  double rotationY = 0.0;  // radians
  double rotationYDegrees = 0.0;
  float scale = 0.0f;
  nxVector up{0.0, 1.0, 0.0};
  int32_t variation = 0;
  double densityDraw = 0.0;  // d8
};

// Draws and anchors the cell at global indices (cellA, cellB), seeded with seed ("seed" + id - 1,
// wrapping); every cell takes all nine draws, so a cell depends on nothing but its seed and the
// parameters. A recomputation for editing leans whatever the anchoring found.
Populator4CellSample Populator4SampleCell(const Populator4GlobalThreadData& data, uint32_t seed,
                                          uint32_t cellA, uint32_t cellB, nxRenderState& state,
                                          bool recompute);

// The whole rule: sample, fill the record, then the area, clipping and density tests. True when
// the cell's instance is accepted; out is filled whenever the cell could hold one.
bool Populator4PlaceCell(const Populator4GlobalThreadData& data, uint32_t id, uint32_t seed,
                         uint32_t cellA, uint32_t cellB, nxRenderState& state,
                         Populator4Instance& out);
