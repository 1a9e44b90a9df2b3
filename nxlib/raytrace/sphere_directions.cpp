// Generation of the sphere-direction table: rejection sampling in the unit ball, then no
// direction near the reverse of an earlier one.
#include "nxlib/raytrace/sphere_directions.h"

#include <algorithm>
#include <cmath>

#include "nxlib/foundation/mersenne_twister.h"

void nxGenerateSphereDirections(std::vector<nxVector>& table, int count, unsigned long seed) {
  table.reserve(static_cast<size_t>(count));
  nxMersenneTwister rand;
  rand.sgenrand(seed);
  for (int i = 0; i < count; ++i) {
    // The limit shrinks with the count so that the table can always be filled.
    const double limit = i > 0 ? 2.25 / std::sqrt(static_cast<float>(i)) : 0.0;
    for (;;) {
      const double x = (rand.genrand() / 4294967295.0) * 2.0 - 1.0;
      const double y = (rand.genrand() / 4294967295.0) * 2.0 - 1.0;
      const double z = (rand.genrand() / 4294967295.0) * 2.0 - 1.0;
      const double l = x * x + y * y + z * z;
      if (l > 1.0) continue;
      const double root = std::sqrt(l);
      const double factor = root > 1e-12 ? 1.0 / root : 1e12;
      const nxVector d(x * factor, y * factor, z * factor);
      bool accept = true;
      if (i > 0) {
        for (const nxVector& p : table) {
          // Clamped: rounding may put the cosine just outside [-1, 1].
          if (std::acos(std::max(-1.0, std::min(1.0, -p.Dot(d)))) < limit) {
            accept = false;
            break;
          }
        }
      }
      if (!accept) continue;
      table.push_back(d);
      break;
    }
  }
}

void nxFreeSphereDirections(std::vector<nxVector>& table) { std::vector<nxVector>().swap(table); }
