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

  // The identifiers and the slot count are 32-bit signed: at most this many cells.
  static constexpr uint64_t kMaxCells = 2147483647u;
  // The largest K whose square is at most kMaxCells.
  static constexpr uint64_t kMaxCellsPerTile = 46340u;

  // K: tiles in the grid, and cells in each tile.
  uint32_t CellsPerTile() const {
    return static_cast<uint32_t>(tilesA) * static_cast<uint32_t>(tilesB);
  }
  // Whether every cell has an identifier of its own. Decided on K alone, which 64 bits hold for
  // any two tile counts, before K squared (or K in 32 bits) can wrap.
  bool HoldsIdentifiers() const {
    return tilesA >= 1 && tilesB >= 1 &&
           static_cast<uint64_t>(tilesA) * static_cast<uint64_t>(tilesB) <= kMaxCellsPerTile;
  }
  // The number of cells; a grid that holds no identifiers counts as more than any limit.
  uint64_t CellCount() const {
    if (!HoldsIdentifiers()) return UINT64_MAX;
    const uint64_t k = CellsPerTile();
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

  // On a grid that holds no identifiers, the tile is kNoTile (beyond every tile) and the cell 0.
  static constexpr uint32_t kNoTile = UINT32_MAX;
  TileAndCell TileOfId(uint32_t id) const;
  CellPosition TileAndCellOfId(uint32_t id) const;
  IdRange IdRangeOfTile(uint32_t tile) const;
  // The identifier of the cell at global indices (a, b).
  uint32_t IdOfCell(uint32_t cellA, uint32_t cellB) const;
};
