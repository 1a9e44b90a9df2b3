// Populator4Grid: the tiles and cells laid over a population's area, and the instance
// identifiers that follow from them.
#pragma once

#include <cstdint>

// tA tiles along a and tB along b; every tile holds tA x tB cells (tA columns, tB rows), so the
// identifiers 1 ... (tA tB)^2 name the cells without gaps, tile by tile in row order.
struct Populator4Grid {
  int32_t tilesA = 1;
  int32_t tilesB = 1;

  // The tile count of one axis from its length and spacing: ceil(sqrt(L / s)), at least 1.
  static int32_t TilesAlong(double length, double spacing);
  static Populator4Grid FromArea(double lengthA, double lengthB, double spacingA, double spacingB);

  // K: tiles in the grid, and cells in each tile.
  uint32_t CellsPerTile() const {
    return static_cast<uint32_t>(tilesA) * static_cast<uint32_t>(tilesB);
  }
  // The number of cells, in 64 bits so that a tiny spacing cannot wrap it.
  uint64_t CellCount() const {
    const uint64_t k = static_cast<uint64_t>(tilesA) * static_cast<uint64_t>(tilesB);
    return k * k;
  }

  struct TileAndCell {
    uint32_t tile = 0;  // T = tileB tA + tileA
    uint32_t cell = 0;  // c = bLocal tA + aLocal
  };
  struct CellPosition {
    int32_t tilesA = 0, tilesB = 0;
    uint32_t tileA = 0, tileB = 0;
    uint32_t cellA = 0, cellB = 0;  // global cell indices
  };
  struct IdRange {
    uint32_t first = 0;  // the tile's first identifier
    uint32_t end = 0;    // one past its last
  };

  TileAndCell TileOfId(uint32_t id) const;
  CellPosition TileAndCellOfId(uint32_t id) const;
  IdRange IdRangeOfTile(uint32_t tile) const;
  // The identifier of the cell at global indices (a, b).
  uint32_t IdOfCell(uint32_t cellA, uint32_t cellB) const;
};
