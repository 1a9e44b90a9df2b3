// River: one straight segment of a river course and a node of the tree the course search
// builds, with the carved height it gives a sample near it.
#pragma once

#include <memory>

#include "nxlib/foundation/vector.h"

// Positions are in grid units (column, row), altitudes in raw sample units. A segment has both
// halves or none; a segment without halves is a leaf.
struct River {
  River(const nx2Vector& from, const nx2Vector& to, float fromAltitude, float toAltitude);

  // The carved height of a sample of height `height` at p for a bank width `width`: the lowest
  // over the leaves. `slope` is not read.
  float Query(const nx2Vector& p, float slope, float width, float height) const;
  bool IsLeaf() const { return !firstHalf; }
  int LeafCount() const { return IsLeaf() ? 1 : firstHalf->LeafCount() + secondHalf->LeafCount(); }

  nx2Vector start;
  nx2Vector end;
  nx2Vector delta;
  nx2Vector direction;  // zero for a segment of zero length
  double length = 0.0;
  nx2Vector normal;
  float startAltitude = 0.0f;
  float endAltitude = 0.0f;
  std::unique_ptr<River> firstHalf;
  std::unique_ptr<River> secondHalf;
};
