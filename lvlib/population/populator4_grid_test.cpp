// Tests of the population grid: tile counts and identifiers both ways.
#include "lvlib/population/populator4_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(Populator4Grid, TileCountsForOrdinaryTinyZeroAndNegativeSpacings) {
  struct Case {
    const char* what;
    double length, spacing;
    int32_t tiles;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case kCases[] = {
      {"1000 by 10", 1000.0, 10.0, 10},
      {"1000 by 7 rounds up", 1000.0, 7.0, 12},
      {"spacing larger than the area", 5.0, 10.0, 1},
      {"exact square", 100.0, 1.0, 10},
      {"zero spacing counts as 1e-12", 1.0, 0.0, 1000000},
      {"tiny spacing counts as 1e-12", 1.0, 1e-15, 1000000},
      {"tiny negative spacing gives a negative ratio", 1.0, -1e-15, 1},
      {"negative spacing", 1000.0, -10.0, 1},
      {"zero length", 0.0, 10.0, 1},
      {"non-numeric length", nan, 10.0, 1},
      {"overflowing ratio is capped", 1e300, 1e-300, 2147483647},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Populator4Grid::TilesAlong(c.length, c.spacing), c.tiles);
  }
}

TEST(Populator4Grid, ThousandByTenGivesHundredTilesOfHundredCells) {
  const Populator4Grid grid = Populator4Grid::FromArea(1000, 1000, 10, 10);
  EXPECT_EQ(grid.tilesA, 10);
  EXPECT_EQ(grid.tilesB, 10);
  EXPECT_EQ(grid.CellsPerTile(), 100u);
  EXPECT_EQ(grid.CellCount(), 10000u);
  EXPECT_EQ(grid.IdRangeOfTile(0).first, 1u);
  EXPECT_EQ(grid.IdRangeOfTile(0).end, 101u);
  EXPECT_EQ(grid.IdRangeOfTile(99).end, 10001u);
}

TEST(Populator4Grid, CellCountDoesNotWrapIn32Bits) {
  const Populator4Grid grid = Populator4Grid::FromArea(1e6, 1e6, 1e-3, 1e-3);
  EXPECT_EQ(grid.tilesA, 31623);
  EXPECT_GT(grid.CellCount(), 2147483647u);
}

// Whether every cell can have an identifier is decided on the tiles alone, before any product
// that could wrap: 65536 tiles a side squared twice is 2^64, which 64 bits count as 0.
TEST(Populator4Grid, AGridHoldsIdentifiersOnlyWhileItsCellsFitTheRange) {
  struct Case {
    int32_t tilesA, tilesB;
    bool holds;
  };
  const Case kCases[] = {{46340, 1, true},  {46341, 1, false},     {215, 215, true},
                         {216, 216, false}, {65536, 65536, false}, {2147483647, 2147483647, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.tilesA) + " x " + std::to_string(c.tilesB));
    Populator4Grid grid;
    grid.tilesA = c.tilesA;
    grid.tilesB = c.tilesB;
    EXPECT_EQ(grid.HoldsIdentifiers(), c.holds);
    EXPECT_EQ(grid.CellCount() <= Populator4Grid::kMaxCells, c.holds);
    // A grid without identifiers has no tile for any of them, and no division by a wrapped K.
    if (!c.holds) {
      EXPECT_EQ(grid.TileOfId(5).tile, Populator4Grid::kNoTile);
    }
  }
  const Populator4Grid wrapped = Populator4Grid::FromArea(4294967296.0, 4294967296.0, 1, 1);
  EXPECT_EQ(wrapped.tilesA, 65536);
  EXPECT_FALSE(wrapped.HoldsIdentifiers());
}

TEST(Populator4Grid, IdentifiersRoundTripThroughCellsAndTiles) {
  // An uneven grid so that a and b cannot be confused.
  const Populator4Grid grid = Populator4Grid::FromArea(90, 40, 10, 10);  // tA 3, tB 2
  ASSERT_EQ(grid.tilesA, 3);
  ASSERT_EQ(grid.tilesB, 2);
  const uint32_t cellsA = 9, cellsB = 4;
  for (uint32_t b = 0; b < cellsB; ++b) {
    for (uint32_t a = 0; a < cellsA; ++a) {
      const uint32_t id = grid.IdOfCell(a, b);
      const Populator4Grid::CellPosition p = grid.TileAndCellOfId(id);
      EXPECT_EQ(p.cellA, a);
      EXPECT_EQ(p.cellB, b);
      EXPECT_EQ(p.tileA, a / 3);
      EXPECT_EQ(p.tileB, b / 2);
      const Populator4Grid::TileAndCell tc = grid.TileOfId(id);
      EXPECT_EQ(tc.tile, p.tileB * 3 + p.tileA);
      EXPECT_EQ(tc.cell, (b % 2) * 3 + a % 3);
      const Populator4Grid::IdRange range = grid.IdRangeOfTile(tc.tile);
      EXPECT_GE(id, range.first);
      EXPECT_LT(id, range.end);
    }
  }
  // Identifiers run 1 ... 36 without gaps: tile 1 starts right after tile 0's six cells.
  EXPECT_EQ(grid.IdOfCell(0, 0), 1u);
  EXPECT_EQ(grid.IdOfCell(2, 1), 6u);
  EXPECT_EQ(grid.IdOfCell(3, 0), 7u);
  EXPECT_EQ(grid.IdOfCell(8, 3), 36u);
}

}  // namespace
