// The preview markers' shapes: grids of points swept or revolved, cut into triangles and lines.
#include "plugins/corenodes/surfaces/preview_shapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Positions closer than this are one point: the seams and poles of the grids meet there.
constexpr double kWeld = 1e-9;

using Key = std::tuple<long long, long long, long long>;

Key KeyOf(const nxVector& p) {
  return {std::llround(p.x / kWeld), std::llround(p.y / kWeld), std::llround(p.z / kWeld)};
}

bool Same(const nxVector& a, const nxVector& b) { return KeyOf(a) == KeyOf(b); }

// Collects triangles and segments; a segment already there, or of no length, is left out.
class Builder {
 public:
  void Triangle(const nxVector& a, const nxVector& b, const nxVector& c, const nxVector& na,
                const nxVector& nb, const nxVector& nc) {
    if (Same(a, b) || Same(b, c) || Same(c, a)) return;
    for (const auto& [p, n] : {std::pair{a, na}, std::pair{b, nb}, std::pair{c, nc}}) {
      shape_.positions.push_back(p);
      shape_.normals.push_back(n.Normalized());
    }
  }
  void Flat(const nxVector& a, const nxVector& b, const nxVector& c) {
    const nxVector n = (b - a).Cross(c - a);
    Triangle(a, b, c, n, n, n);
  }
  void Segment(const nxVector& a, const nxVector& b) {
    if (Same(a, b)) return;
    const Key ka = KeyOf(a), kb = KeyOf(b);
    if (!segments_.emplace(std::minmax(ka, kb), 0).second) return;
    shape_.lines.push_back(a);
    shape_.lines.push_back(b);
  }
  PreviewShape Take() { return std::move(shape_); }

 private:
  PreviewShape shape_;
  std::map<std::pair<Key, Key>, int> segments_;
};

// A surface given by points p(i, j) and normals n(i, j) for i in 0..rows and j in 0..columns:
// each cell becomes two triangles (p(i, j), p(i+1, j), p(i+1, j+1)) and (p(i, j), p(i+1, j+1),
// p(i, j+1)), and each grid edge a segment. The caller's orientation makes the triangles
// counter-clockwise seen from the side the normals point to.
template <typename Point, typename Normal>
void Grid(Builder& b, int rows, int columns, const Point& p, const Normal& n) {
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      b.Triangle(p(i, j), p(i + 1, j), p(i + 1, j + 1), n(i, j), n(i + 1, j), n(i + 1, j + 1));
      b.Triangle(p(i, j), p(i + 1, j + 1), p(i, j + 1), n(i, j), n(i + 1, j + 1), n(i, j + 1));
    }
  }
  for (int i = 0; i <= rows; ++i)
    for (int j = 0; j < columns; ++j) b.Segment(p(i, j), p(i, j + 1));
  for (int j = 0; j <= columns; ++j)
    for (int i = 0; i < rows; ++i) b.Segment(p(i, j), p(i + 1, j));
}

// A profile of (radius, height) points turned about the Y axis in `segments` steps; the normals
// follow the profile's slope, so a profile from the bottom upward faces outward.
void Revolve(Builder& b, const std::vector<std::pair<double, double>>& profile, int segments) {
  const int last = static_cast<int>(profile.size()) - 1;
  // The profile's normal at each point, averaged over the segments beside it.
  std::vector<std::pair<double, double>> normals(profile.size());
  for (int k = 0; k <= last; ++k) {
    double nr = 0.0, ny = 0.0;
    for (int s : {k - 1, k}) {
      if (s < 0 || s >= last) continue;
      const double dr = profile[s + 1].first - profile[s].first;
      const double dy = profile[s + 1].second - profile[s].second;
      const double length = std::hypot(dr, dy);
      if (length > 0) nr += dy / length, ny -= dr / length;
    }
    normals[k] = {nr, ny};
  }
  const auto angle = [segments](int j) { return 2.0 * kPi * j / segments; };
  Grid(
      b, last, segments,
      [&](int i, int j) {
        const auto [r, y] = profile[i];
        return nxVector{r * std::cos(angle(j)), y, r * std::sin(angle(j))};
      },
      [&](int i, int j) {
        const auto [nr, ny] = normals[i];
        return nxVector{nr * std::cos(angle(j)), ny, nr * std::sin(angle(j))};
      });
}

// A tube of `sides` around a centre curve in the XY plane, from c(0) to c(1), `steps` along it;
// its radius at t is radius(t). The ends stay open.
template <typename Centre, typename Radius>
void Tube(Builder& b, const Centre& c, const Radius& radius, int steps, int sides) {
  const auto frame = [&](int i, int j, nxVector& centre, nxVector& out) {
    const double t = static_cast<double>(i) / steps;
    const double h = 1e-4;
    centre = c(t);
    const nxVector tangent = (c(std::min(1.0, t + h)) - c(std::max(0.0, t - h))).Normalized();
    const nxVector across{0, 0, 1};
    const nxVector side = across.Cross(tangent);
    // Turning against the tangent keeps the cells facing outward.
    const double a = -2.0 * kPi * j / sides;
    out = side * std::cos(a) + across * std::sin(a);
  };
  Grid(
      b, steps, sides,
      [&](int i, int j) {
        nxVector centre, out;
        frame(i, j, centre, out);
        return centre + out * radius(static_cast<double>(i) / steps);
      },
      [&](int i, int j) {
        nxVector centre, out;
        frame(i, j, centre, out);
        return out;
      });
}

}  // namespace

namespace PreviewShapes {

PreviewShape Cube(double size) {
  Builder b;
  const double h = size / 2.0;
  // Each face from its normal's axis: two directions across it, counter-clockwise from outside.
  for (int axis = 0; axis < 3; ++axis) {
    for (double sign : {-1.0, 1.0}) {
      nxVector normal, u, v;
      normal[axis] = sign;
      u[(axis + 1) % 3] = 1.0;
      v[(axis + 2) % 3] = sign;
      const nxVector centre = normal * h;
      const nxVector corners[4] = {centre - u * h - v * h, centre + u * h - v * h,
                                   centre + u * h + v * h, centre - u * h + v * h};
      b.Triangle(corners[0], corners[1], corners[2], normal, normal, normal);
      b.Triangle(corners[0], corners[2], corners[3], normal, normal, normal);
      for (int k = 0; k < 4; ++k) b.Segment(corners[k], corners[(k + 1) % 4]);
    }
  }
  return b.Take();
}

PreviewShape Sphere(double radius, int slices, int stacks) {
  Builder b;
  slices = std::max(slices, 3);
  stacks = std::max(stacks, 2);
  const auto unit = [&](int i, int j) {
    const double polar = kPi * i / stacks, around = 2.0 * kPi * j / slices;
    return nxVector{std::sin(polar) * std::cos(around), std::sin(polar) * std::sin(around),
                    std::cos(polar)};
  };
  // From the +Z pole down, with the angle around growing: the cells face outward.
  Grid(
      b, stacks, slices, [&](int i, int j) { return unit(i, j) * radius; }, unit);
  return b.Take();
}

PreviewShape Torus(double innerRadius, double outerRadius, int sides, int rings) {
  Builder b;
  sides = std::max(sides, 3);
  rings = std::max(rings, 3);
  const auto out = [&](int i, int j) {
    const double around = 2.0 * kPi * i / rings, tube = 2.0 * kPi * j / sides;
    return nxVector{std::cos(tube) * std::cos(around), std::cos(tube) * std::sin(around),
                    std::sin(tube)};
  };
  Grid(
      b, rings, sides,
      [&](int i, int j) {
        const double around = 2.0 * kPi * i / rings;
        return nxVector{outerRadius * std::cos(around), outerRadius * std::sin(around), 0.0} +
               out(i, j) * innerRadius;
      },
      out);
  return b.Take();
}

PreviewShape Octahedron() {
  Builder b;
  for (double sx : {-1.0, 1.0}) {
    for (double sy : {-1.0, 1.0}) {
      for (double sz : {-1.0, 1.0}) {
        const nxVector x{sx, 0, 0}, y{0, sy, 0}, z{0, 0, sz};
        // Counter-clockwise from outside in octants of an even number of negative signs.
        if (sx * sy * sz > 0)
          b.Flat(x, y, z);
        else
          b.Flat(x, z, y);
        b.Segment(x, y);
        b.Segment(y, z);
        b.Segment(z, x);
      }
    }
  }
  return b.Take();
}

PreviewShape Teapot(double size) {
  Builder b;
  constexpr int kAround = 24;
  // The pot and its lid as one closed outline from the middle of the base to the knob's top.
  const std::vector<std::pair<double, double>> outline = {
      {0.00, -0.750}, {0.70, -0.750}, {0.86, -0.700}, {0.96, -0.560}, {1.00, -0.350},
      {0.98, -0.120}, {0.90, 0.100},  {0.78, 0.250},  {0.70, 0.300},  {0.62, 0.330},
      {0.45, 0.400},  {0.25, 0.460},  {0.10, 0.500},  {0.08, 0.560},  {0.14, 0.640},
      {0.11, 0.720},  {0.00, 0.750}};
  std::vector<std::pair<double, double>> scaled;
  for (const auto& [r, y] : outline) scaled.emplace_back(r * size, y * size);
  Revolve(b, scaled, kAround);
  // The spout rises from low on the +X side; it starts inside the pot, so its open root is
  // hidden.
  const auto spout = [size](double t) {
    const nxVector p0{0.75, -0.30, 0}, p1{1.40, -0.20, 0}, p2{1.70, 0.35, 0};
    const double s = 1.0 - t;
    return (p0 * (s * s) + p1 * (2.0 * s * t) + p2 * (t * t)) * size;
  };
  Tube(
      b, spout, [size](double t) { return (0.20 - 0.12 * t) * size; }, 12, 12);
  // The handle: most of a circle on the -X side, both ends inside the pot.
  const auto handle = [size](double t) {
    const double a = (0.38 + 1.24 * t) * kPi;
    return nxVector{-0.95 + 0.45 * std::cos(a), 0.0 + 0.45 * std::sin(a), 0} * size;
  };
  Tube(
      b, handle, [size](double) { return 0.07 * size; }, 16, 10);
  return b.Take();
}

}  // namespace PreviewShapes
