// Cellular (Voronoi) noise: one feature point per unit cell, found among the neighbouring cells.
#pragma once

#include <cmath>
#include <cstdint>

#include "nxlib/foundation/noise.h"
#include "nxlib/foundation/vector.h"

namespace nx_voronoi {

// oN of the feature-point layout: the integer part of nxNoff1(N).
inline int32_t CellShift(int32_t n) { return static_cast<int32_t>(nxNoff1(n)); }

// Cell integers wrap modulo 256 in the tables, so shifting in unsigned arithmetic gives the same
// slots as a true sum and stays defined for any cell.
inline int32_t Shift(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

struct Shifts3 {
  int32_t o[9];      // o1 .. o9: the three cells whose values place the feature
  int32_t value[3];  // o100 .. o102: the cell that gives the feature's value
};

inline Shifts3 MakeShifts3() {
  Shifts3 s;
  for (int k = 0; k < 9; ++k) s.o[k] = CellShift(k + 1);
  for (int k = 0; k < 3; ++k) s.value[k] = CellShift(100 + k);
  return s;
}

// (a, b, c): the feature's displacement from the centre of cell c, each in [-0.5, 0.5].
inline nxVector CellOffsets3(const Shifts3& s, const int32_t c[3]) {
  double offsets[3];
  for (int a = 0; a < 3; ++a) {
    const int32_t cell[3] = {Shift(c[0], s.o[3 * a]), Shift(c[1], s.o[3 * a + 1]),
                             Shift(c[2], s.o[3 * a + 2])};
    offsets[a] = nxCellNoise3(cell);
  }
  return nxVector(offsets[0], offsets[1], offsets[2]);
}

// A cell as the kernels see it: its integers for the tables, which only read them modulo 256
// and so may wrap modulo 2^32, and its corner, the true floor as a double, which places the
// feature. Far from the origin the two part: an integer cannot hold the floor of every double.
struct Cell3 {
  int32_t key[3];
  double corner[3];
};

// The cell containing p.
inline Cell3 CellOf3(const double p[3]) {
  Cell3 c;
  for (int a = 0; a < 3; ++a) c.key[a] = nx_noise::Floor(p[a], c.corner[a]);
  return c;
}

// The cell (dx, dy, dz) cells away from c.
inline Cell3 Neighbour3(const Cell3& c, int dx, int dy, int dz) {
  const int d[3] = {dx, dy, dz};
  Cell3 n;
  for (int a = 0; a < 3; ++a) {
    n.key[a] = Shift(c.key[a], d[a]);
    n.corner[a] = c.corner[a] + d[a];
  }
  return n;
}

// The feature point of cell c: (i + 0.5 + a, j + 0.5 + b, k + 0.5 + c).
inline nxVector Feature3(const Shifts3& s, const Cell3& c) {
  const nxVector o = CellOffsets3(s, c.key);
  return nxVector(c.corner[0] + 0.5 + o.x, c.corner[1] + 0.5 + o.y, c.corner[2] + 0.5 + o.z);
}
inline nxVector Feature3(const Shifts3& s, const int32_t c[3]) {
  const nxVector o = CellOffsets3(s, c);
  return nxVector(c[0] + 0.5 + o.x, c[1] + 0.5 + o.y, c[2] + 0.5 + o.z);
}

inline void ValueCell3(const Shifts3& s, const int32_t c[3], int32_t out[3]) {
  for (int a = 0; a < 3; ++a) out[a] = Shift(c[a], s.value[a]);
}

// Nearest and second-nearest features among the 27 cells around p (z outermost, x innermost).
struct Nearest3 {
  nxVector a, b;     // p - nearest, p - second nearest
  nxVector feature;  // the nearest feature point
  int32_t value_cell[3];
};

inline Nearest3 FindNearest3(const double p[3]) {
  const Shifts3 s = MakeShifts3();
  const Cell3 base = CellOf3(p);
  Nearest3 r;
  r.a = r.b = nxVector(10.0, 0.0, 0.0);
  // Stays so only where no feature is near, at a position that is not finite.
  r.feature = nxVector(NAN, NAN, NAN);
  double d1 = 10.0, d2 = 10.0;
  int32_t nearest[3] = {base.key[0], base.key[1], base.key[2]};
  for (int dz = -1; dz <= 1; ++dz) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const Cell3 c = Neighbour3(base, dx, dy, dz);
        const nxVector f = Feature3(s, c);
        const nxVector d(p[0] - f.x, p[1] - f.y, p[2] - f.z);
        const double q = d.y * d.y + d.x * d.x + d.z * d.z;
        if (q < d1) {
          r.b = r.a;
          d2 = d1;
          r.a = d;
          d1 = q;
          r.feature = f;
          nearest[0] = c.key[0], nearest[1] = c.key[1], nearest[2] = c.key[2];
        } else if (q < d2) {
          r.b = d;
          d2 = q;
        }
      }
    }
  }
  ValueCell3(s, nearest, r.value_cell);
  return r;
}

}  // namespace nx_voronoi

// Returns the value of the nearest feature's cell; a = position - nearest feature point,
// b = position - second-nearest. Distances are the lengths of a and b.
double nxVoronoi2(nx2Vector& a, nx2Vector& b, const double p[2]);

// value = the typed nxCellNoise3 of the nearest feature's value cell (T: float, double, nxFCol).
template <typename T>
inline void nxVoronoi3(T& value, nxVector& a, nxVector& b, const double p[3]) {
  const nx_voronoi::Nearest3 n = nx_voronoi::FindNearest3(p);
  a = n.a;
  b = n.b;
  nxCellNoise3<T>(value, n.value_cell);
}

// Weighted averages (weight exp(-d * sharpness) / d) over the 27 neighbouring features. At a
// feature point itself the result is that feature's own value, distance 0 and offset 0.
template <typename T>
void nxOldSmoothVoronoi3(T& value, double& distance, nxVector& offset, const double p[3],
                         double sharpness);

// A windowed soft minimum of the distances to the 27 neighbouring features.
void nxDEV_SmoothVoronoi3(double& value, const double p[3], double scale, double sharpness);

// out = (0, v, 0), v the value of nxOldSmoothVoronoi3<double> at p with sharpness 64.
void nxDEV_SmoothVoronoiFace3(nxVector& out, const double p[3]);

// Marches from p along direction until the nearest feature changes; out = the last point whose
// nearest feature is still p's, minus p. A zero direction gives (0, 0, 0).
void nxSharpVoronoiFace3(nxVector& out, const double p[3], const nxVector& direction);
