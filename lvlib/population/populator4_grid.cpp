// Populator4Grid: tile counts and the identifier arithmetic both ways.
#include "lvlib/population/populator4_grid.h"

#include <cmath>

int32_t Populator4Grid::TilesAlong(double length, double spacing) {
  // A spacing this close to 0 keeps its sign so the ratio's sign survives.
  double s = spacing;
  // The negated test also catches a NaN spacing, which becomes -1e-12; a plain <= would let it
  // through.
  if (!(std::fabs(s) > 1e-12)) s = s >= 0.0 ? 1e-12 : -1e-12;
  const double tiles = std::ceil(std::sqrt(length / s));
  // Negative and non-numeric ratios, and ratios too large to count, give no usable grid.
  if (!(tiles >= 1.0)) return 1;
  // The cap must precede the cast, because converting an out-of-range double to int32_t is
  // undefined.
  if (tiles > 2147483647.0) return 2147483647;
  return static_cast<int32_t>(tiles);
}

Populator4Grid Populator4Grid::FromArea(double lengthA, double lengthB, double spacingA,
                                        double spacingB) {
  Populator4Grid grid;
  grid.tilesA = TilesAlong(lengthA, spacingA);
  grid.tilesB = TilesAlong(lengthB, spacingB);
  return grid;
}

Populator4Grid::TileAndCell Populator4Grid::TileOfId(uint32_t id) const {
  TileAndCell out;
  if (!HoldsIdentifiers()) {
    out.tile = kNoTile;
    return out;
  }
  const uint32_t k = CellsPerTile();
  // Identifiers start at 1, so both divisions work on id - 1; id 0 would wrap to UINT32_MAX.
  out.tile = (id - 1u) / k;
  out.cell = (id - 1u) % k;
  return out;
}

// Meaningful only while HoldsIdentifiers() is true. On a 3 x 2 grid, id 36 gives tile 5 and cell
// 5, hence tileA 2, tileB 1 and global cell (8, 3).
Populator4Grid::CellPosition Populator4Grid::TileAndCellOfId(uint32_t id) const {
  const TileAndCell tc = TileOfId(id);
  const uint32_t ta = static_cast<uint32_t>(tilesA), tb = static_cast<uint32_t>(tilesB);
  CellPosition p;
  p.tilesA = tilesA;
  p.tilesB = tilesB;
  p.tileA = tc.tile % ta;
  p.tileB = tc.tile / ta;
  const uint32_t aLocal = tc.cell % ta, bLocal = tc.cell / ta;
  p.cellA = p.tileA * ta + aLocal;
  p.cellB = p.tileB * tb + bLocal;
  return p;
}

Populator4Grid::IdRange Populator4Grid::IdRangeOfTile(uint32_t tile) const {
  const uint32_t k = CellsPerTile();
  // Half-open range: with K = 6, tile 1 spans 7 up to but excluding 13.
  return {tile * k + 1u, (tile + 1u) * k + 1u};
}

uint32_t Populator4Grid::IdOfCell(uint32_t cellA, uint32_t cellB) const {
  const uint32_t ta = static_cast<uint32_t>(tilesA), tb = static_cast<uint32_t>(tilesB);
  // Rows of tiles and rows of cells within a tile both have stride ta; tb only splits cellB.
  const uint32_t tile = (cellB / tb) * ta + cellA / ta;
  const uint32_t cell = (cellB % tb) * ta + cellA % ta;
  return tile * CellsPerTile() + cell + 1u;
}
