// nxView: initialisation, copies, time views, box visibility and the triangle dicing decision.
#include "nxlib/render/view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "nxlib/foundation/ray.h"

namespace {

std::unique_ptr<nxView> CopyOf(const std::unique_ptr<nxView>& v) {
  return v ? std::make_unique<nxView>(*v) : nullptr;
}

bool SameTimeView(const std::unique_ptr<nxView>& a, const std::unique_ptr<nxView>& b) {
  if (!a || !b) return !a && !b;
  return *a == *b;
}

constexpr double kLog2E = 1.44269504088896;
double Log2(double v) { return std::log(v) * kLog2E; }
// 2^4.322, a little less: below it Log2 of a value stays under the cap of its edge's level.
const double kCapFactor = std::exp2(4.322) * (1.0 - 1e-9);

// A measure below this has Log2 under t by far more than the logarithm's rounding: an edge whose
// level is that Log2 (no jitter) cannot score above 0 against the threshold t. Calls of a render
// share one t, so the last is kept.
double CertainlyBelow(double t) {
  struct Last {
    bool valid;
    double t, below;
  };
  __attribute__((tls_model("initial-exec"))) static thread_local Last last;
  if (!last.valid || last.t != t)
    last = {true, t, std::exp2(t - 1e-6 * (1.0 + std::fabs(t))) * (1.0 - 1e-9)};
  return last.below;
}

// The upper 3 x 3 of a rotation's matrix. A thread's traced samples ask for the angles of one
// shutter time twice in a row (both ends of a ray), and without motion always for the same
// angles, so the last angles' rows are kept: GetTransform's very values, without its trigonometry.
struct RotationRows {
  bool valid;
  uint32_t order;
  double angles[3];
  double m[3][3];
};
__attribute__((tls_model("initial-exec"))) thread_local RotationRows tLastRotation;

const RotationRows& RowsOf(const nxRotation& r) {
  RotationRows& last = tLastRotation;
  const double angles[3] = {r.x, r.y, r.z};
  // Bits, not values: -0 and 0 may give differently signed entries.
  if (!last.valid || last.order != r.order ||
      std::memcmp(last.angles, angles, sizeof angles) != 0) {
    const nxTransform<double> t = r.GetTransform();
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) last.m[i][j] = t.m.m[i][j];
    std::memcpy(last.angles, angles, sizeof angles);
    last.order = r.order;
    last.valid = true;
  }
  return last;
}

// The longest of the three edges: one root of the largest square, which is the largest root.
double LongestEdge(const nxVector* P) {
  double R2 = 0.0;
  for (int i = 0; i < 3; ++i) R2 = std::max(R2, (P[i] - P[(i + 1) % 3]).LengthSquared());
  return std::sqrt(R2);
}

}  // namespace

nxView::nxView(const nxView& o)
    : position(o.position),
      viewDirection(o.viewDirection),
      rotation(o.rotation),
      transform(o.transform),
      focalX(o.focalX),
      focalY(o.focalY),
      keepVertical(o.keepVertical),
      focusDistance(o.focusDistance),
      dofRadius(o.dofRadius),
      eyeOffset(o.eyeOffset),
      lensShift(o.lensShift),
      width(o.width),
      height(o.height),
      centreX(o.centreX),
      centreY(o.centreY),
      focalPixelsX(o.focalPixelsX),
      focalPixelsY(o.focalPixelsY),
      windowX0(o.windowX0),
      windowY0(o.windowY0),
      windowX1(o.windowX1),
      windowY1(o.windowY1),
      projectionMode(o.projectionMode),
      subdivMeasure(o.subdivMeasure),
      boundingBox(o.boundingBox),
      hasBoundingBox(o.hasBoundingBox),
      timeViewT0(CopyOf(o.timeViewT0)),
      timeViewT1(CopyOf(o.timeViewT1)) {}

nxView& nxView::operator=(const nxView& o) {
  if (this == &o) return *this;
  // Copy through a temporary: the source may be one of this view's own time views.
  nxView copy(o);
  *this = std::move(copy);
  return *this;
}

bool nxView::operator==(const nxView& o) const {
  return position == o.position && viewDirection == o.viewDirection && rotation.x == o.rotation.x &&
         rotation.y == o.rotation.y && rotation.z == o.rotation.z &&
         rotation.order == o.rotation.order && focalX == o.focalX && focalY == o.focalY &&
         keepVertical == o.keepVertical && focusDistance == o.focusDistance &&
         dofRadius == o.dofRadius && eyeOffset == o.eyeOffset && lensShift == o.lensShift &&
         width == o.width && height == o.height && focalPixelsX == o.focalPixelsX &&
         focalPixelsY == o.focalPixelsY && windowX0 == o.windowX0 && windowY0 == o.windowY0 &&
         windowX1 == o.windowX1 && windowY1 == o.windowY1 && projectionMode == o.projectionMode &&
         subdivMeasure == o.subdivMeasure && boundingBox == o.boundingBox &&
         hasBoundingBox == o.hasBoundingBox && SameTimeView(timeViewT0, o.timeViewT0) &&
         SameTimeView(timeViewT1, o.timeViewT1);
}

bool nxView::ProjectsLike(const nxView& o) const {
  // Bits, not values: 0 and -0 may project to differently signed results.
  const auto same = [](double a, double b) {
    uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
  };
  if (projectionMode != o.projectionMode || width != o.width || height != o.height) return false;
  if (!same(position.x, o.position.x) || !same(position.y, o.position.y) ||
      !same(position.z, o.position.z))
    return false;
  // The rotation reads the upper 3 x 3 of the inverse only.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!same(transform.mInv.m[i][j], o.transform.mInv.m[i][j])) return false;
  return same(focalPixelsX, o.focalPixelsX) && same(focalPixelsY, o.focalPixelsY) &&
         same(centreX, o.centreX) && same(centreY, o.centreY) && same(lensShift, o.lensShift) &&
         same(eyeOffset, o.eyeOffset);
}

std::string nxView::PlacementFault() const {
  // The rotation first: one that is no number makes the eye none either.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (!std::isfinite(transform.m.m[i][j])) return "its rotation is not a number";
    }
  }
  const double far = static_cast<double>(kNxLargestRayCoordinate);
  const double p[3] = {position.x, position.y, position.z};
  const bool finite = std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
  if (!finite || std::fabs(p[0]) > far || std::fabs(p[1]) > far || std::fabs(p[2]) > far) {
    char text[160];
    std::snprintf(text, sizeof text, "its position %.10g %.10g %.10g %s %.4g", p[0], p[1], p[2],
                  finite ? "lies beyond" : "is no point within", far);
    return text;
  }
  for (const nxView* end : {T0(), T1()}) {
    if (!end) continue;
    const std::string fault = end->PlacementFault();
    if (!fault.empty()) return fault + " at an end of the shutter";
  }
  return std::string();
}

bool nxView::Init(nxVector pos, const nxRotation& rot, int w, int h, double fx, double fy,
                  bool keepVert, nxProjectionMode mode, double focusDist, double dof, double eye,
                  double shift) {
  const nxRotation r = rot;  // the argument may be this view's own rotation
  rotation = r;
  transform = r.GetTransform();
  // The spherical mode applies its eye offset per ray instead.
  if (mode != kProjectionSpherical) pos += Rotate(transform.m, nxVector(eye, 0.0, 0.0));
  position = pos;
  viewDirection = Rotate(transform.m, nxVector(0.0, 0.0, 1.0));
  width = w;
  height = h;
  keepVertical = keepVert;
  focusDistance = focusDist;
  dofRadius = dof;
  eyeOffset = eye;
  lensShift = shift;
  focalX = fx;
  focalY = fy;
  projectionMode = mode;
  subdivMeasure = 1;
  hasBoundingBox = false;
  focalPixelsX = fx * w;
  focalPixelsY = fy * w;
  centreX = w * 0.5;
  centreY = h * 0.5;
  windowX0 = 0;
  windowY0 = 0;
  windowX1 = std::max(0, w);
  windowY1 = std::max(0, h);
  DeleteTimeViews();
  return true;
}

bool nxView::Init(const nxView& source, int w, int h) {
  double fx = source.focalX, fy = source.focalY;
  if (source.keepVertical) {
    const double scale = (static_cast<double>(source.width) * h) /
                         GuardedDivisor(static_cast<double>(source.height) * w);
    fx *= scale;
    fy *= scale;
  }
  // The stored position already carries the eye offset, which Init applies again; take it
  // back out so a re-sized stereo view keeps its eye where it was.
  nxVector pos = source.position;
  if (source.projectionMode != kProjectionSpherical && source.eyeOffset != 0.0)
    pos -= Rotate(source.transform.m, nxVector(source.eyeOffset, 0.0, 0.0));
  const nxRotation rot = source.rotation;
  const bool keepVert = source.keepVertical;
  const nxProjectionMode mode = source.projectionMode;
  const double focusDist = source.focusDistance, dof = source.dofRadius;
  const double eye = source.eyeOffset, shift = source.lensShift;
  const int measure = subdivMeasure;
  Init(pos, rot, w, h, fx, fy, keepVert, mode, focusDist, dof, eye, shift);
  subdivMeasure = measure;
  return true;
}

void nxView::SetDOFRadius(const double& radius) {
  const double r = radius;  // may refer into a time view
  dofRadius = r;
  if (timeViewT0) timeViewT0->SetDOFRadius(r);
  if (timeViewT1) timeViewT1->SetDOFRadius(r);
}

void nxView::SetBoundingBox(const nxBoundingBox& box) {
  const nxBoundingBox b = box;
  boundingBox = b;
  hasBoundingBox = true;
  if (timeViewT0) timeViewT0->SetBoundingBox(b);
  if (timeViewT1) timeViewT1->SetBoundingBox(b);
}

void nxView::RemoveBoundingBox() {
  hasBoundingBox = false;
  if (timeViewT0) timeViewT0->RemoveBoundingBox();
  if (timeViewT1) timeViewT1->RemoveBoundingBox();
}

nxVector nxView::WorldSpaceFromViewSpace(const nxVector& p, const double& t) const {
  if (!timeViewT0 || !timeViewT1) return WorldSpaceFromViewSpace(p);
  const nxView& a = *timeViewT0;
  const nxView& b = *timeViewT1;
  const double s = 1.0 - t;
  // Component by component, no shortest turn: the shutter views come from one animation.
  const nxRotation angles(s * a.rotation.x + t * b.rotation.x, s * a.rotation.y + t * b.rotation.y,
                          s * a.rotation.z + t * b.rotation.z, rotation.order);
  const nxVector pos = a.position * s + b.position * t;
  // Rotate's sums in its order.
  const RotationRows& r = RowsOf(angles);
  const nxVector turned(r.m[0][0] * p.x + r.m[0][1] * p.y + r.m[0][2] * p.z,
                        r.m[1][0] * p.x + r.m[1][1] * p.y + r.m[1][2] * p.z,
                        r.m[2][0] * p.x + r.m[2][1] * p.y + r.m[2][2] * p.z);
  return turned + pos;
}

void nxView::ViewRayFromScreenPos(nxVector& origin, nxVector& target, const double& sx,
                                  const double& sy, const double& depth, const double& t) const {
  if (!timeViewT0 || !timeViewT1) {
    ViewRayFromScreenPos(origin, target, sx, sy, depth);
    return;
  }
  nxVector o0 = origin, t0 = target, o1 = origin, t1 = target;
  timeViewT0->ViewRayFromScreenPos(o0, t0, sx, sy, depth);
  timeViewT1->ViewRayFromScreenPos(o1, t1, sx, sy, depth);
  const double s = 1.0 - t;
  origin = o0 * s + o1 * t;
  target = t0 * s + t1 * t;
}

void nxView::WSize2SSizeNew(const nxVector* position, const nxVector* size, nxVector* viewSize,
                            nxVector* screenSize, int n) const {
  for (int i = 0; i < n; ++i) {
    const nxVector a = position[i] - size[i] * 0.5;
    const nxVector b = position[i] + size[i] * 0.5;
    nxVector va, vb, sa, sb;
    WPos2SPos(&a, &va, &sa, 1);
    WPos2SPos(&b, &vb, &sb, 1);
    viewSize[i] = {std::fabs(vb.x - va.x), std::fabs(vb.y - va.y), std::fabs(vb.z - va.z)};
    if (projectionMode < kProjectionPerspective || projectionMode > kProjectionFisheye) continue;
    // Either end off the screen leaves a size that cannot be measured (the sentinel
    // coordinates would read as a huge size).
    if (sa.z >= 0.0 && sb.z >= 0.0) {
      screenSize[i] = {std::fabs(sb.x - sa.x), std::fabs(sb.y - sa.y), std::fabs(sb.z - sa.z)};
    } else {
      screenSize[i] = {0.0, 0.0, -1.0};
    }
  }
}

int nxView::BoxVisibility(const nxBoundingBox& box) const {
  if (windowX1 <= windowX0 || windowY1 <= windowY0) return 0;  // no pixels to show it in
  const nxView* open = timeViewT0.get();
  const nxView* close = timeViewT1.get();
  if (hasBoundingBox) {
    nxBoundingBox region = boundingBox;
    if (open && open->hasBoundingBox) region = open->boundingBox;
    if (close && close->hasBoundingBox) region.Widen(close->boundingBox);
    if (!box.IntersectBoundingBox(region)) return 0;
  }

  // z changes fastest, x slowest, starting at the minimum corner.
  nxVector corners[8];
  for (int i = 0; i < 8; ++i)
    corners[i] = {(i & 4) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                  (i & 1) ? box.max.z : box.min.z};

  double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0, maxDepth = 0.0;
  bool first = true;
  auto gather = [&](const nxView& v) {
    nxVector view[8], screen[8];
    v.WPos2SPos(corners, view, screen, 8);
    for (const nxVector& s : screen) {
      if (first) {
        minX = maxX = s.x;
        minY = maxY = s.y;
        maxDepth = s.z;
        first = false;
        continue;
      }
      minX = std::min(minX, s.x), maxX = std::max(maxX, s.x);
      minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
      maxDepth = std::max(maxDepth, s.z);
    }
  };
  gather(open ? *open : *this);
  if (close) {
    gather(*close);
  } else if (open) {
    gather(*this);
  }

  if (maxDepth <= nxGuardEpsilon || maxX < windowX0 || maxY < windowY0 || minX >= windowX1 ||
      minY >= windowY1)
    return 0;
  return 1;
}

double nxView::ScreenExtentXY(const nxVector& position, const nxVector& size) const {
  if (projectionMode != kProjectionPerspective) {
    nxVector viewSize, screenSize;
    WSize2SSize(&position, &size, &viewSize, &screenSize, 1);
    return std::max(std::fabs(screenSize.x), std::fabs(screenSize.y));
  }
  const nxVector vp = ViewSpaceFromWorldSpace(position);
  const nxVector vq = ViewSpaceFromWorldSpace(position + size);
  const double dist = vp.z;
  if (!(dist > kNearDepth)) return 0.0;
  return std::max(std::fabs(std::fabs(vq.x - vp.x) / dist * focalPixelsX),
                  std::fabs(std::fabs(vq.y - vp.y) / dist * focalPixelsY));
}

bool nxView::OutsideWindowFrustum(const nxVector* p, int n, double grow) const {
  if (projectionMode != kProjectionPerspective || n <= 0 || !(focalPixelsX > 0.0) ||
      !(focalPixelsY > 0.0) || windowX1 <= windowX0 || windowY1 <= windowY0)
    return false;
  // A screen edge x = X is the plane through the eye holding the view directions with
  // x / z = a; a point is beyond it by its signed distance to that plane.
  const auto beyond = [&](double a, int axis, double side) {
    const double k = side / std::sqrt(1.0 + a * a);
    for (int i = 0; i < n; ++i) {
      const double c = axis == 0 ? p[i].x : p[i].y;
      if (!((c - a * p[i].z) * k > grow)) return false;
    }
    return true;
  };
  const double ax0 = (windowX0 - centreX) / focalPixelsX - lensShift;
  const double ax1 = (windowX1 - centreX) / focalPixelsX - lensShift;
  const double ay0 = (windowY0 - centreY) / focalPixelsY;
  const double ay1 = (windowY1 - centreY) / focalPixelsY;
  if (beyond(ax0, 0, -1.0) || beyond(ax1, 0, 1.0) || beyond(ay0, 1, -1.0) || beyond(ay1, 1, 1.0))
    return true;
  for (int i = 0; i < n; ++i)
    if (!(p[i].z < -grow)) return false;
  return true;
}

double nxView::TriVisibility(nxViewTriangle& tri, const nxVector& screenMin,
                             const nxVector& screenMax, double displacementMargin, int, double,
                             double lengthScale, double blendWidth, double jitterAmount,
                             const nxTriSplitFlags* settings, bool skipCulling, int* splitEdge,
                             const float* jitterTable) const {
  const nxVector* P = tri.view;
  const nxVector* ref = tri.reference;
  const bool spherical = projectionMode == kProjectionSpherical;
  const bool viewSpaceMeasure = subdivMeasure == 3 || subdivMeasure == 4;
  const bool fullyAdaptive = settings && settings->fullyAdaptive;
  const bool forceAllEdges = settings && settings->forceAllEdges;

  // 1. Distances of the vertices; the near distance measures how large the triangle is.
  double r2[3], q2[3];
  for (int i = 0; i < 3; ++i) {
    r2[i] = P[i].LengthSquared();
    q2[i] = spherical ? std::max(0.001, P[i].x * P[i].x + P[i].z * P[i].z) : r2[i];
  }
  const double nearDist = std::sqrt(0.1 * std::min({q2[0], q2[1], q2[2]}));
  const double invNear = nxGuardedReciprocal(nearDist);

  // 2. Edge lengths, jitter and level estimates.
  const double fp = GeometricFocal();
  // The level of edge i is Log2(levelArg[i]) + jitter[i]; it is taken only where step 4 needs
  // it, the logarithms being most of this test's time.
  double levelArg[3], jitter[3];
  // The squares of the reference edges, whose roots are the lengths, choose the edge in step 5.
  double e2[3];
  double ratio = 0.0;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    e2[i] = (ref[i] - ref[j]).LengthSquared();
    double L = std::sqrt(e2[i]);
    if (L <= kTinyF) return 0.0;
    // The cache only shrinks, so triangles sharing an edge settle on one length.
    if (tri.edgeLength[i] >= 0.0) L = std::min(L, tri.edgeLength[i]);
    tri.edgeLength[i] = L;
    jitter[i] = 0.0;
    if (jitterAmount > 0.0 && jitterTable)
      jitter[i] =
          (static_cast<double>(jitterTable[JitterIndex(ref[i], ref[j])]) - 0.5) * jitterAmount;
    if (projectionMode == kProjectionOrthographic) {
      levelArg[i] = fp * L * lengthScale;
    } else {
      const double d = std::sqrt(std::min(r2[i], r2[j]));
      levelArg[i] = fp * L / GuardedDivisor(d) * lengthScale;
    }
    ratio = std::max(ratio, L * invNear);
  }

  // 3. Culling of triangles that are small compared with their distance.
  bool splitAll = ratio > 1.0;
  if (!skipCulling && !viewSpaceMeasure && ratio <= 1.0 && screenMin.z <= 0.0 && tri.dropsCulled &&
      projectionMode == kProjectionPerspective && windowX1 > windowX0 && windowY1 > windowY0) {
    // A corner the projection cannot take (behind the eye, or past about 89.4 degrees off the
    // axis) leaves the screen box meaningless, but the triangle may still reach into the window:
    // a wide field of view shows the frame's sides and corners past 85 degrees. Such a triangle
    // is culled against the window's frustum and otherwise split until its pieces project; one
    // this small against its distance lies past the projection wherever it is drawn.
    if (ratio < kLeastUnprojectedRatio ||
        OutsideWindowFrustum(P, 3, displacementMargin * LongestEdge(P)))
      return 0.0;
    splitAll = true;
  } else if (!skipCulling && !viewSpaceMeasure && ratio <= 1.0) {
    if (screenMin.z <= 0.0 || windowX1 <= windowX0 || windowY1 <= windowY0) return 0.0;
    const double R = LongestEdge(P);
    const nxVector extent(R, R, R);
    const double F = displacementMargin * ScreenExtentXY(tri.world[0], extent);
    if (windowY0 > screenMax.y + F || screenMin.y - F >= windowY1) return 0.0;
    const double A = screenMax.x + F, B = screenMin.x - F;
    if (spherical) {
      // Also visible through its copy one image width to either side.
      if ((windowX0 > A && B + width >= windowX1) || (B >= windowX1 && windowX0 > A - width))
        return 0.0;
    } else if (windowX0 > A || B >= windowX1) {
      return 0.0;
    }
    if (hasBoundingBox) {
      const double grow = R * displacementMargin;
      const nxVector g(grow, grow, grow);
      const nxBoundingBox region(boundingBox.min - g, boundingBox.max + g);
      nxBoundingBox triBox(tri.world[0], tri.world[0]);
      triBox.Widen(tri.world[1]);
      triBox.Widen(tri.world[2]);
      if (!triBox.IntersectBoundingBox(region)) return 0.0;
    }
  } else if (tri.dropsCulled && !skipCulling && !viewSpaceMeasure) {
    const double R = LongestEdge(P);
    if (OutsideWindowFrustum(P, 3, displacementMargin * R)) return 0.0;
  }

  // 4. Split scores.
  double score[3];
  if (skipCulling || splitAll) {
    for (double& s : score) s = splitAll ? 1.0 : 0.0;
  } else {
    // A score is above 0 only when the level reaches the threshold; a level is at most Log2 of
    // its measure plus its jitter, so an edge without jitter whose measure is clearly below
    // 2^threshold scores no more than 0 without a logarithm (such a score is read only as "not
    // above 0").
    const double threshold = blendWidth > 0.0 ? 0.5 - 0.5 * blendWidth : 0.5;
    const double below = lengthScale > 0.0 ? CertainlyBelow(threshold) : 0.0;
    // A screen edge whose square is clearly below (below / lengthScale)^2 has its measure below
    // without a root: the margin dwarfs the roundings of the squares, and a normal bound keeps
    // them relative.
    const double belowSquare = below * below * (1.0 - 1e-6);
    const double scaleSquare = lengthScale * lengthScale;
    const bool squaresTell = belowSquare > 1e-290;
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      // Only the fully adaptive levels measure the edge itself.
      double len = 0.0;
      if (fullyAdaptive && viewSpaceMeasure) {
        const nxVector n = (P[i] + P[j]).Normalized();
        const double k =
            std::sqrt(focalPixelsX * focalPixelsY / GuardedDivisor(std::min(r2[i], r2[j])));
        const nxVector e = (P[i] - P[j]) * k;
        const double t = e.Dot(n);
        const nxVector ePerp = e - n * t;
        // Along the line of sight an edge counts one tenth.
        len = std::sqrt((0.1 * t) * (0.1 * t) + ePerp.LengthSquared());
        if (subdivMeasure == 3) len *= nxGuardedReciprocal(2.0 - n.z);
      } else if (fullyAdaptive) {
        const double l2 = (tri.screen[i] - tri.screen[j]).LengthSquared();
        if (squaresTell && jitter[i] == 0.0 && l2 * scaleSquare < belowSquare &&
            levelArg[i] >= 0.0) {
          score[i] = -1.0;
          continue;
        }
        len = std::sqrt(l2);
      }
      const double measure = fullyAdaptive ? len * lengthScale : levelArg[i];
      if (jitter[i] == 0.0 && measure >= 0.0 && measure < below && levelArg[i] >= 0.0) {
        score[i] = -1.0;
        continue;
      }
      const double level = fullyAdaptive ? 0.0 : Log2(levelArg[i]) + jitter[i];
      double v = level;
      if (fullyAdaptive) {
        // min(level + 4.322, Log2(a) + jitter): the cap needs no logarithm when a is clearly
        // below its argument times 2^4.322 (the margin dwarfs the logarithms' rounding).
        const double a = len * lengthScale;
        const double x = Log2(a) + jitter[i];
        v = a < levelArg[i] * kCapFactor ? x : std::min(Log2(levelArg[i]) + jitter[i] + 4.322, x);
      }
      if (blendWidth > 0.0) {
        score[i] = (v - 0.5) / blendWidth + 0.5;
      } else {
        score[i] = v >= 0.5 ? v + 1.0 : v - 1.0;
      }
    }
  }

  // 5. Choice of the edge: the longest between reference positions.
  int chosen = -1;
  double s = 0.0;
  if (forceAllEdges) {
    if (score[0] > 0.0 || score[1] > 0.0 || score[2] > 0.0) {
      chosen = 0;
      for (int i = 1; i < 3; ++i)
        if (e2[i] > e2[chosen]) chosen = i;
      s = std::max(score[chosen], 1e-4);
    }
  } else {
    for (int i = 0; i < 3; ++i)
      if (score[i] > 0.0 && (chosen < 0 || e2[i] > e2[chosen])) chosen = i;
    if (chosen >= 0) s = score[chosen];
  }
  if (splitEdge) {
    splitEdge[0] = chosen;
    splitEdge[1] = chosen < 0 ? 0 : (chosen + 1) % 3;
  }
  return chosen < 0 ? 1.0 : 1.0 + s;
}
