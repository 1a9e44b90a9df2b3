// The shatter-plane solids of the rock and poly cube generators: convex solids cut out of space
// by face planes, shattered by random planes into pieces pushed apart. The order of every random
// draw is part of the result: the same seed always gives the same pieces, bit for bit.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/foundation/vector.h"

class nxBase;

// A plane: unit normal (x, y, z) and offset d; p is inside when n·p + d >= 0.
struct RockVec4 {
  double x = 0.0, y = 0.0, z = 0.0, d = 0.0;
};

// A convex polygon of count vertices; capacity is the most it may grow to.
struct RockPolygon {
  std::vector<nxVector> vertices;  // count entries
  int32_t capacity = 0;
  int32_t count = 0;
};

// One piece: its bounding planes, polygons[k] lying in planes[k], and its displacement.
struct RockPiece {
  std::vector<RockVec4> planes;
  std::vector<RockPolygon> polygons;
  nxVector offset;
};

// The next output as a double in [0, 1].
inline double RockUniformDraw(nxMersenneTwister& generator) {
  return static_cast<double>(static_cast<uint32_t>(generator.genrand())) / 4294967295.0;
}

// Three draws; the first goes to z, the third to x.
inline nxVector RockRandomVector(nxMersenneTwister& generator) {
  const double a = RockUniformDraw(generator);
  const double b = RockUniformDraw(generator);
  const double c = RockUniformDraw(generator);
  return {c, b, a};
}

// The generators' parameters that decide the shatter-plane count.
struct RockShatterSettings {
  bool shatter = false;
  double probability = 1.0;
  int32_t planes = 1;
};

inline constexpr int32_t kRockMaxShatterPlanes = 10;

// 0 to 10 planes, from a generator of its own seeded with variation + seed + 2000. A request
// above 10 is warned about under the node's name.
int32_t RockNumShatterPlanes(const nxBase& node, const RockShatterSettings& settings,
                             int32_t variation, int32_t seed);
// Variation + seed as the signed 32-bit sum the generators are seeded with.
uint64_t RockSeed(int32_t variation, int32_t seed, int32_t extra = 0);

// A large triangle of three vertices in the plane around its point nearest the origin, with a
// random tangent.
RockPolygon MakePlanePolygon(const RockVec4& plane, int32_t capacity, nxMersenneTwister& generator);

// Face i's plane, asked for once per face in face order.
using RockFacePlaneSource = std::function<RockVec4(int32_t face)>;

// The solid of faces F cut by S shatter planes: 2^S pieces (empty ones kept). Polygons have
// capacity F + S + 4.
std::vector<RockPiece> BuildRockPieces(const RockFacePlaneSource& facePlane, int32_t faces,
                                       int32_t shatterPlanes, double separation,
                                       nxMersenneTwister& generator);
