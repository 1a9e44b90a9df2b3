// Building and shattering the convex solids of the shatter-plane generators.
#include "plugins/corenodes/objects/shatter_solid.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "nxlib/foundation/intersection.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/report.h"

namespace {

inline constexpr char kTooManyShatterPlanes[] =
    ": Number of shatter planes cannot be greater than ";
// 1e-6 rounded to single precision: the shatter planes' offsets are never 0.
inline constexpr double kOffsetFloor = 9.999999974752427e-7;

// The clipping scratch of one generation.
class Clipper {
 public:
  explicit Clipper(int32_t capacity)
      : capacity_(capacity),
        sides_(static_cast<size_t>(capacity)),
        out_(static_cast<size_t>(capacity)) {}

  // The part of polygon inside plane, as a new polygon of the generation's capacity.
  RockPolygon Clip(const RockPolygon& polygon, const RockVec4& plane) {
    const double p[4] = {plane.x, plane.y, plane.z, plane.d};
    // A convex polygon gains at most one vertex; the room for 3n/2 guards rounding.
    const size_t room = static_cast<size_t>(polygon.count) * 3 / 2 + 2;
    // The buffers only grow, so later calls reuse them. A polygon of 20 vertices asks for 20 * 3 /
    // 2 + 2 = 32 entries, more than the 27 a solid of 20 faces and 3 cuts starts with.
    if (sides_.size() < room) sides_.resize(room);
    if (out_.size() < room) out_.resize(room);
    const int32_t count = nxClipPolygonAgainstPlane(polygon.count, polygon.vertices.data(), p,
                                                    sides_.data(), out_.data());
    // Only the vertices in use are stored: most polygons of a shattered solid end up empty, and
    // room for all of them would grow with pieces x faces x faces.
    RockPolygon result;
    // Raised if rounding yields more vertices than planned, so count never exceeds capacity.
    result.capacity = std::max(capacity_, count);
    result.vertices.assign(out_.begin(), out_.begin() + count);
    result.count = count;
    return result;
  }

 private:
  int32_t capacity_;
  std::vector<int8_t> sides_;
  std::vector<nxVector> out_;
};

// Negating all four values flips the sign of n·p + d, so the two half-spaces meet at the same
// boundary.
RockVec4 Opposite(const RockVec4& p) { return {-p.x, -p.y, -p.z, -p.d}; }

// The cap of a cut: a plane polygon clipped by every plane the piece has so far.
RockPolygon Cap(const RockPiece& piece, const RockVec4& plane, int32_t capacity,
                nxMersenneTwister& generator, Clipper& clipper) {
  // The triangle is drawn even for an empty piece, so emptiness never shifts the random sequence.
  RockPolygon cap = MakePlanePolygon(plane, capacity, generator);
  for (const RockVec4& bound : piece.planes) cap = clipper.Clip(cap, bound);
  return cap;
}

}  // namespace

// The sum is taken unsigned so that overflow wraps, then sign-extended: 1 + 2147483647 becomes
// -2147483648, and 0 + -1 becomes a seed with all 64 bits set.
uint64_t RockSeed(int32_t variation, int32_t seed, int32_t extra) {
  const int32_t sum =
      static_cast<int32_t>(static_cast<uint32_t>(variation) + static_cast<uint32_t>(seed) +
                           static_cast<uint32_t>(extra));
  return static_cast<uint64_t>(static_cast<int64_t>(sum));
}

int32_t RockNumShatterPlanes(const nxBase& node, const RockShatterSettings& settings,
                             int32_t variation, int32_t seed) {
  if (!settings.shatter) return 0;
  nxMersenneTwister decision;
  decision.sgenrand(RockSeed(variation, seed, 2000));
  const double u = RockUniformDraw(decision);
  // Strict, so a probability of 0 never shatters; the negated form also turns NaN into no planes.
  if (!(settings.probability > u)) return 0;
  if (settings.planes > kRockMaxShatterPlanes) {
    nxWarning(node.Name() + kTooManyShatterPlanes + std::to_string(kRockMaxShatterPlanes).c_str());
    return kRockMaxShatterPlanes;
  }
  // Once the draw has decided to shatter, a request of 0 or -3 still gives one plane.
  return std::max(settings.planes, 1);
}

RockPolygon MakePlanePolygon(const RockVec4& plane, int32_t capacity,
                             nxMersenneTwister& generator) {
  // For plane (0, 0, 1, 0.5) this is (0, 0, -0.5). The offset must not be 0: m would vanish, every
  // tangent would be zero and the loop below would never end.
  const nxVector p0(-plane.x * plane.d, -plane.y * plane.d, -plane.z * plane.d);
  const nxVector m = -p0;
  nxVector t;
  // A draw nearly parallel to m gives no usable tangent and is repeated, taking three more outputs
  // from the generator each time.
  do {
    const nxVector v = RockRandomVector(generator) - p0;
    t = v.Cross(m).Normalized();
  } while (std::fabs(t.x) < 0.01 && std::fabs(t.y) < 0.01 && std::fabs(t.z) < 0.01);
  const nxVector s = t.Cross(m).Normalized();

  RockPolygon polygon;
  polygon.capacity = std::max(capacity, 3);
  polygon.vertices.resize(3);
  polygon.count = 3;
  // Measured from p0 along (t, s), the corners are (-5, -3), (0, 5.5) and (5, -3). The nearest
  // edge is about 2.8 away, so a face reaching further ends at the triangle's edge instead of at
  // another plane.
  polygon.vertices[0] = (t * -0.5 - s * 0.3) * 10.0 + p0;
  polygon.vertices[1] = (s * 0.55) * 10.0 + p0;
  polygon.vertices[2] = (t * 0.5 - s * 0.3) * 10.0 + p0;
  return polygon;
}

std::vector<RockPiece> BuildRockPieces(const RockFacePlaneSource& facePlane, int32_t faces,
                                       int32_t shatterPlanes, double separation,
                                       nxMersenneTwister& generator) {
  // A triangle clipped by the other F + S - 1 planes, gaining at most one vertex each time, has at
  // most F + S + 2.
  const int32_t capacity = faces + shatterPlanes + 4;
  Clipper clipper(capacity);
  std::vector<RockPiece> pieces(1);
  RockPiece& solid = pieces[0];
  solid.planes.resize(static_cast<size_t>(faces));
  solid.polygons.resize(static_cast<size_t>(faces));
  // Each face's plane is requested just before its triangle is drawn. When facePlane uses the same
  // generator, splitting this into two loops would change the result.
  for (int32_t i = 0; i < faces; ++i) {
    solid.planes[i] = facePlane(i);
    solid.polygons[i] = MakePlanePolygon(solid.planes[i], capacity, generator);
  }
  // Clipping needs all planes, hence the second pass. A polygon skips its own plane, where
  // rounding alone would decide which vertices are inside.
  for (int32_t i = 0; i < faces; ++i)
    for (int32_t j = 0; j < faces; ++j)
      if (j != i) solid.polygons[i] = clipper.Clip(solid.polygons[i], solid.planes[j]);

  for (int32_t k = 0; k < shatterPlanes; ++k) {
    // Named variables fix the order of the draws; as constructor arguments they would be evaluated
    // in an unspecified order.
    const double a = RockUniformDraw(generator);
    const double b = RockUniformDraw(generator);
    const double c = RockUniformDraw(generator);
    const double e = RockUniformDraw(generator);
    const nxVector n = nxVector(c - 0.5, b - 0.5, a - 0.5).Normalized();
    const RockVec4 p{n.x, n.y, n.z, 0.75 * std::sqrt(e + kOffsetFloor)};
    const RockVec4 q = Opposite(p);
    // Each side moves half the separation: 0.1 gives 0.05 either way along n. Only the offset
    // records it; vertices stay put, so later cuts still meet unshifted pieces.
    const nxVector shift = n * (0.5 * separation);

    const size_t count = pieces.size();
    // This may move the elements, so the reference solid must not be used from here on.
    pieces.reserve(2 * count);
    // All copies are made before any cutting, so both halves start from the uncut piece. Bit k of
    // a piece's index tells its side of cut k: piece 5 is outside cuts 0 and 2, inside cut 1.
    for (size_t j = 0; j < count; ++j) pieces.push_back(pieces[j]);
    for (size_t j = 0; j < count; ++j) {
      RockPiece& inside = pieces[j];
      for (RockPolygon& polygon : inside.polygons) polygon = clipper.Clip(polygon, p);
      // The cap is built before p joins the piece's planes, or it would be clipped by its own
      // plane. Plane and cap are then appended together to keep their indices matched.
      RockPolygon cap = Cap(inside, p, capacity, generator, clipper);
      inside.planes.push_back(p);
      inside.polygons.push_back(std::move(cap));
      inside.offset += shift;

      RockPiece& outside = pieces[count + j];
      for (RockPolygon& polygon : outside.polygons) polygon = clipper.Clip(polygon, q);
      RockPolygon otherCap = Cap(outside, q, capacity, generator, clipper);
      outside.planes.push_back(q);
      outside.polygons.push_back(std::move(otherCap));
      outside.offset -= shift;
    }
  }
  return pieces;
}
