// The camera model (nxView): world/view/screen conversions, primary rays, point and size
// projection, visibility tests and the render triangles' dicing decision.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/rotation.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/foundation/vector.h"

// Stored and compared as numbers; values outside 0-3 are kept but project nothing.
enum nxProjectionMode : int {
  kProjectionPerspective = 0,
  kProjectionOrthographic = 1,
  kProjectionSpherical = 2,  // latitude-longitude, omni-directional stereo with an eye offset
  kProjectionFisheye = 3,    // angular (equidistant)
};

// What the triangle test reads of a render triangle, each pointer addressing three elements
// indexed by vertex (edge i runs from vertex i to vertex (i + 1) mod 3). The owner of the
// triangle points these at its own arrays; edgeLength is the cache the test writes (negative
// while unset).
struct nxViewTriangle {
  const nxVector* world = nullptr;      // current world positions
  const nxVector* reference = nullptr;  // positions for edge measures, jitter and edge choice
  const nxVector* view = nullptr;       // view-space positions
  const nxVector* screen = nullptr;     // screen positions
  double* edgeLength = nullptr;         // cached edge lengths, only ever shrunk
  // Set by a caller that drops a culled triangle (a bucket's dicing) rather than keeping it
  // whole, and whose view positions are those of the whole shutter: a triangle large against
  // its distance is then culled too, against the window's frustum, and a small one with a corner
  // past the perspective projection is culled against it or split rather than dropped.
  bool dropsCulled = false;
};

// The two subdivision switches the triangle test reads; a null pointer means both off.
struct nxTriSplitFlags {
  bool fullyAdaptive = true;
  bool forceAllEdges = false;
};

class nxView {
 public:
  // One unit of screen depth is the depth change whose lateral size there is zStretch pixels.
  static constexpr double zStretch = 10.0;
  // The single-precision value nearest 1e-6, used as the "too small" limit of projections.
  static constexpr double kTinyF = static_cast<double>(1e-6f);
  // Coordinates of a point that cannot be projected, signed by the view-space coordinate.
  static constexpr double kOffScreen = 1.0 / kTinyF;
  static constexpr int kJitterTableSize = 16384;
  // The least size against its distance (the triangle test's ratio) of a triangle with a corner
  // the perspective projection cannot take that a bucket still splits: smaller, it lies wholly
  // past the projection's limit unless the field of view is wider than 178.8 degrees.
  static constexpr double kLeastUnprojectedRatio = 1e-3;

  nxVector position;  // eye, including a non-spherical stereo offset
  nxVector viewDirection;
  nxRotation rotation{0.0, 0.0, 0.0, 4};
  nxTransform<double> transform;  // M (view to world rotation) and its inverse
  double focalX = 0.0;            // in image widths (orthographic: pixels per unit / width)
  double focalY = 0.0;            // also in image widths
  bool keepVertical = false;
  double focusDistance = 1.0;
  double dofRadius = 0.0;
  double eyeOffset = 0.0;
  double lensShift = 0.0;  // spherical mode: the stereo convergence angle
  int width = 0, height = 0;
  double centreX = 0.0, centreY = 0.0;
  double focalPixelsX = 0.0;
  double focalPixelsY = 0.0;                                   // focalY x width
  int windowX0 = 0, windowY0 = 0, windowX1 = 0, windowY1 = 0;  // half-open active pixels
  nxProjectionMode projectionMode = kProjectionPerspective;
  int subdivMeasure = 1;  // 1 screen space; 3 and 4 view space in every direction
  nxBoundingBox boundingBox;
  bool hasBoundingBox = false;
  std::unique_ptr<nxView> timeViewT0;  // shutter open
  std::unique_ptr<nxView> timeViewT1;  // shutter close

  nxView() = default;
  nxView(const nxView& o);
  nxView& operator=(const nxView& o);
  nxView(nxView&&) = default;
  nxView& operator=(nxView&&) = default;
  ~nxView() = default;

  // Transforms and centres are derived and not compared; time views compare recursively.
  bool operator==(const nxView& o) const;
  bool operator!=(const nxView& o) const { return !(*this == o); }

  bool Init(nxVector position, const nxRotation& rotation, int width, int height, double focalX,
            double focalY, bool keepVertical, nxProjectionMode mode, double focusDistance,
            double dofRadius, double eyeOffset, double lensShift);
  bool Init(nxVector position, const nxRotation& rotation, int width, int height, double focalX,
            double focalY, bool keepVertical, nxProjectionMode mode) {
    return Init(position, rotation, width, height, focalX, focalY, keepVertical, mode, 1.0, 0.0,
                0.0, 0.0);
  }
  // The source's camera at a new image size; this view's subdivMeasure survives.
  bool Init(const nxView& source, int width, int height);

  void SetT0(const nxView& v) { timeViewT0 = std::make_unique<nxView>(v); }
  void SetT1(const nxView& v) { timeViewT1 = std::make_unique<nxView>(v); }
  void DeleteTimeViews() {
    timeViewT0.reset();
    timeViewT1.reset();
  }
  const nxView* T0() const { return timeViewT0.get(); }
  const nxView* T1() const { return timeViewT1.get(); }
  // True when both shutter ends project every point exactly as this view does (no time views,
  // or time views whose projection inputs are bit for bit this view's): a still camera. Callers
  // then project once instead of at each end.
  bool StillShutter() const {
    return (!timeViewT0 || ProjectsLike(*timeViewT0)) && (!timeViewT1 || ProjectsLike(*timeViewT1));
  }
  // Whether o's world-to-screen projection reads the same bits as this view's.
  bool ProjectsLike(const nxView& o) const;

  // Why rays cannot leave this view's eye, or those of its shutter ends: an eye that is no
  // point or lies beyond the ray queries' range, or a rotation that is no number. Empty when they
  // can.
  std::string PlacementFault() const;

  // These three follow the whole time-view tree.
  void SetDOFRadius(const double& radius);
  void SetBoundingBox(const nxBoundingBox& box);
  void RemoveBoundingBox();
  bool HasBoundingBox() const { return hasBoundingBox; }
  const nxBoundingBox& BoundingBox() const { return boundingBox; }

  nxVector ViewSpaceFromWorldSpace(const nxVector& p) const {
    return Rotate(transform.mInv, p - position);
  }
  nxVector WorldSpaceFromViewSpace(const nxVector& p) const {
    return Rotate(transform.m, p) + position;
  }
  // Between the shutter views at t in [0, 1] when both exist.
  nxVector WorldSpaceFromViewSpace(const nxVector& p, const double& t) const;

  float DepthValueFromViewSpace(const nxVector& p) const {
    const double d =
        (projectionMode == kProjectionSpherical || projectionMode == kProjectionFisheye)
            ? p.Length()
            : p.z;
    return static_cast<float>(nxGuardedReciprocal(d));
  }
  void DepthValueFromViewSpace(float& d0, const nxVector& p0, float& d1, const nxVector& p1,
                               float& d2, const nxVector& p2, float& d3, const nxVector& p3,
                               float& d4, const nxVector& p4, float& d5, const nxVector& p5) const {
    d0 = DepthValueFromViewSpace(p0), d1 = DepthValueFromViewSpace(p1);
    d2 = DepthValueFromViewSpace(p2), d3 = DepthValueFromViewSpace(p3);
    d4 = DepthValueFromViewSpace(p4), d5 = DepthValueFromViewSpace(p5);
  }

  // View-space ray through screen (sx, sy); target lies at the given depth. No sub-pixel offset
  // is added here: the caller picks the sample positions.
  inline void ViewRayFromScreenPos(nxVector& origin, nxVector& target, const double& sx,
                                   const double& sy, const double& depth) const;
  // Interpolated between the shutter views when both exist; still in view space.
  void ViewRayFromScreenPos(nxVector& origin, nxVector& target, const double& sx, const double& sy,
                            const double& depth, const double& t) const;

  // Whether each point is projected on its own (not against the first point of a batch, as the
  // spherical seam and the fisheye wrap do), so that corners projected apart keep their values.
  bool ProjectsPointsApart() const {
    return projectionMode == kProjectionPerspective || projectionMode == kProjectionOrthographic;
  }

  // Batch projection. With world null the caller supplies view-space points in view. The
  // spherical seam and fisheye wrap tests compare against element 0 of the same call.
  void WPos2SPos(const nxVector* world, nxVector* view, nxVector* screen, int n) const {
    if (n <= 0) return;
    if (world)
      for (int i = 0; i < n; ++i) view[i] = ViewSpaceFromWorldSpace(world[i]);
    ProjectViewPoints(view, screen, n);
  }
  void WPos2SPos_T0(const nxVector* world, nxVector* view, nxVector* screen, int n) const {
    (timeViewT0 ? *timeViewT0 : *this).WPos2SPos(world, view, screen, n);
  }
  void WPos2SPos_T1(const nxVector* world, nxVector* view, nxVector* screen, int n) const {
    (timeViewT1 ? *timeViewT1 : *this).WPos2SPos(world, view, screen, n);
  }

  // Screen size of a world-space size vector placed at a world position; a size that cannot be
  // projected gets screenSize.z = -1 (test z first).
  inline void WSize2SSize(const nxVector* position, const nxVector* size, nxVector* viewSize,
                          nxVector* screenSize, int n) const;
  // The same measured between the projected ends of the size vector.
  void WSize2SSizeNew(const nxVector* position, const nxVector* size, nxVector* viewSize,
                      nxVector* screenSize, int n) const;

  bool VisibilityTotal(const nxVector& centre, const nxVector& halfSize) const {
    return BoxInWindow(centre, halfSize, 0, 0, width, height);
  }
  bool Visibility(const nxVector& centre, const nxVector& halfSize) const {
    return BoxInWindow(centre, halfSize, windowX0, windowY0, windowX1, windowY1);
  }
  int BoxVisibility(const nxBoundingBox& box) const;
  // Whether view-space points, each grown to a ball of radius grow, all lie beyond one side of
  // the window's frustum or behind the eye: the test of triangles too large against their
  // distance for their projected corners to bound them. Only the perspective projection
  // answers; the others say false.
  bool OutsideWindowFrustum(const nxVector* p, int n, double grow) const;
  bool IsDegenerate() const { return hasBoundingBox && BoxVisibility(boundingBox) == 0; }
  // max(|x|, |y|) of WSize2SSize's screen size of size at position, without its depth.
  double ScreenExtentXY(const nxVector& position, const nxVector& size) const;

  // 0 invisible or degenerate, 1 visible without a split, 1 + s to split edge splitEdge[0] to
  // splitEdge[1] with score s. The unnamed arguments are unused. Writes tri.edgeLength.
  double TriVisibility(nxViewTriangle& tri, const nxVector& screenMin, const nxVector& screenMax,
                       double displacementMargin, int, double, double lengthScale,
                       double blendWidth, double jitterAmount, const nxTriSplitFlags* settings,
                       bool skipCulling, int* splitEdge, const float* jitterTable) const;

  // Index into the jitter table for the edge between two reference positions; symmetric, so
  // both triangles sharing an edge read the same entry.
  static uint32_t JitterIndex(const nxVector& a, const nxVector& b) {
    return (JitterHash(a) + JitterHash(b)) % static_cast<uint32_t>(kJitterTableSize);
  }
  // Single precision throughout so the hash is the same wherever the edge is measured.
  static uint32_t JitterHash(const nxVector& p) {
    const float x = (static_cast<float>(p.x) + 1.953953f) * 0.82762825f;
    const float y = (static_cast<float>(p.y) + 1.346346f) * 0.25583625f;
    const float z = (static_cast<float>(p.z) + 1.7387738f) * 0.73624676f;
    return FloatBits(x) ^ FloatBits(y) ^ FloatBits(z);
  }

  // The divisor, or +-1e-12 when its magnitude is at most 1e-12 (0 counts as positive).
  static double GuardedDivisor(double d) {
    if (std::fabs(d) > nxGuardEpsilon) return d;
    return d >= 0.0 ? nxGuardEpsilon : -nxGuardEpsilon;
  }

 private:
  static constexpr double kPi = 3.14159265358979;
  static constexpr double kTwoPi = 6.28318530717958;
  static constexpr double kNearDepth = 0.001;
  // pi squared: a fisheye point further than this (in focal units) from the batch's first point
  // belongs to a polygon wrapping behind the lens.
  static constexpr double kFisheyeWrapLimit = 9.869604401089338;

  static uint32_t FloatBits(float f) {
    uint32_t u;
    static_assert(sizeof u == sizeof f, "float is 32 bits");
    std::memcpy(&u, &f, sizeof u);
    return u;
  }

  // Upper 3x3 of a rotation matrix applied to a direction.
  static nxVector Rotate(const nxMatrix4x4<double>& m, const nxVector& v) {
    return {m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z,
            m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
            m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
  }

  // A coordinate of 0 counts as negative.
  static nxVector OffScreen(double x, double y) {
    return {x > 0.0 ? kOffScreen : -kOffScreen, y > 0.0 ? kOffScreen : -kOffScreen, -1.0};
  }

  // An empty window (a negative image size) shows nothing, even to a box straddling its edge.
  static bool BoxInWindow(const nxVector& c, const nxVector& h, int x0, int y0, int x1, int y1) {
    return !(x1 <= x0 || y1 <= y0 || c.z + h.z <= 0.0 || c.x + h.x < x0 || c.y + h.y < y0 ||
             c.x - h.x >= x1 || c.y - h.y >= y1);
  }

  double GeometricFocal() const { return std::sqrt(focalPixelsX * focalPixelsY); }

  // ln(1 + zStretch / fp), the divisor of the logarithmic depth.
  static double ComputeDepthLogBase(double fp) {
    return GuardedDivisor(std::log(1.0 + zStretch / GuardedDivisor(fp)));
  }
  // A thread's projections nearly always share one focal length, so its last result is kept.
  static double DepthLogBase(double fp) {
    struct Last {
      double fp, logBase;
    };
    static thread_local Last last{0.0, ComputeDepthLogBase(0.0)};
    if (fp != last.fp) last = {fp, ComputeDepthLogBase(fp)};
    return last.logBase;
  }
  static double LogDepth(double r, double logBase) { return std::log(r / kNearDepth) / logBase; }

  // The vector from the stereo eye that sees v (omni-directional stereo).
  inline nxVector FromStereoEye(const nxVector& v) const;

  inline void ProjectViewPoints(const nxVector* view, nxVector* screen, int n) const;
};

inline void nxView::ViewRayFromScreenPos(nxVector& origin, nxVector& target, const double& sx,
                                         const double& sy, const double& depth) const {
  const double d = depth;
  switch (projectionMode) {
    case kProjectionPerspective: {
      const double dx = (sx - width * 0.5) / GuardedDivisor(focalPixelsX);
      const double dy = (sy - height * 0.5) / GuardedDivisor(focalPixelsY);
      origin = {0.0, 0.0, 0.0};
      target = {(dx - lensShift) * d, dy * d, d};
      return;
    }
    case kProjectionOrthographic: {
      const double dx = (sx - width * 0.5) / GuardedDivisor(focalPixelsX);
      const double dy = (sy - height * 0.5) / GuardedDivisor(focalPixelsY);
      origin = {dx, dy, 0.0};
      target = {dx - lensShift * d, dy, d};
      return;
    }
    case kProjectionSpherical: {
      const double lon = (sx - centreX) / GuardedDivisor(width) * kTwoPi;
      const double lat = (sy - centreY) / GuardedDivisor(height) * kPi;
      const double cl = std::cos(lat), sl = std::sin(lat);
      if (eyeOffset == 0.0) {
        origin = {0.0, 0.0, 0.0};
        target = nxVector(std::sin(lon) * cl, sl, std::cos(lon) * cl) * d;
      } else {
        // The eye sits on a horizontal circle at right angles to the viewing direction.
        const double e = eyeOffset, a = lon - lensShift;
        origin = {e * std::cos(lon), 0.0, -e * std::sin(lon)};
        target = origin + nxVector(std::sin(a) * cl, sl, std::cos(a) * cl) * d;
      }
      return;
    }
    case kProjectionFisheye: {
      const double x = (sx - centreX) / GuardedDivisor(focalPixelsX) - lensShift;
      const double y = (sy - centreY) / GuardedDivisor(focalPixelsY);
      const double theta = std::sqrt(x * x + y * y);
      const double psi = std::atan2(y, x);
      const double st = std::sin(theta);
      origin = {0.0, 0.0, 0.0};
      target = nxVector(std::cos(psi) * st, std::sin(psi) * st, std::cos(theta)) * d;
      return;
    }
    default:
      return;  // no ray for an unknown mode
  }
}

inline nxVector nxView::FromStereoEye(const nxVector& v) const {
  const double e = eyeOffset;
  const double R = 1.01 * std::fabs(e);
  const double invR = nxGuardedReciprocal(R);
  const double cs = std::cos(lensShift), sn = std::sin(lensShift);
  // First guess of the eye's angle, then two refinements of the fixed point.
  const double q = nxGuardedReciprocal(std::max(R, std::sqrt(v.x * v.x + v.z * v.z)));
  const double a0 = lensShift - e * q;
  const double c0 = std::cos(a0), s0 = std::sin(a0);
  double X = v.x * c0 + v.z * s0, Z = v.z * c0 - v.x * s0;
  double m = std::min(1.0, std::sqrt(X * X + Z * Z) * invR);
  double alpha = std::atan2(X, Z);
  nxVector w;
  for (int k = 0; k <= 2; ++k) {
    const nxVector eye(m * e * std::cos(alpha), 0.0, -m * e * std::sin(alpha));
    w = v - eye;
    X = w.x * cs + w.z * sn;
    Z = w.z * cs - w.x * sn;
    if (k == 2) break;
    // Near the vertical axis the eye circle shrinks, so near points see converging eyes.
    m = std::min(1.0, std::sqrt(X * X + Z * Z) * invR);
    alpha = std::atan2(X, Z);
  }
  return {X, w.y, Z};
}

inline void nxView::ProjectViewPoints(const nxVector* view, nxVector* screen, int n) const {
  const double fp = GeometricFocal();
  switch (projectionMode) {
    case kProjectionPerspective: {
      const double logBase = DepthLogBase(fp);
      for (int i = 0; i < n; ++i) {
        const nxVector& v = view[i];
        if (v.z > 0.01 * std::fabs(v.x) && v.z > 0.01 * std::fabs(v.y)) {
          screen[i] = {(v.x / v.z + lensShift) * focalPixelsX + centreX,
                       (v.y / v.z) * focalPixelsY + centreY, LogDepth(v.z, logBase)};
        } else {
          screen[i] = OffScreen(v.x, v.y);
        }
      }
      return;
    }
    case kProjectionOrthographic: {
      const double depthScale = fp / zStretch;
      for (int i = 0; i < n; ++i) {
        const nxVector& v = view[i];
        screen[i] = {(v.x + lensShift * v.z) * focalPixelsX + centreX, v.y * focalPixelsY + centreY,
                     v.z > kNearDepth ? v.z * depthScale : -1.0};
      }
      return;
    }
    case kProjectionFisheye: {
      const double logBase = DepthLogBase(fp);
      const double fx = GuardedDivisor(focalPixelsX), fy = GuardedDivisor(focalPixelsY);
      for (int i = 0; i < n; ++i) {
        const nxVector& v = view[i];
        const double r = v.Length();
        const double rho = std::sqrt(v.x * v.x + v.y * v.y);
        double k;
        if (r < kNearDepth) {
          screen[i] = OffScreen(v.x, v.y);
          continue;
        } else if (rho > kTinyF) {
          k = std::atan2(rho, v.z) / rho;
        } else if (v.z > 0.0) {
          k = 1.0 / v.z;  // on the axis ahead: the limit of atan2(rho, z) / rho
        } else {
          screen[i] = OffScreen(v.x, v.y);  // straight behind maps to the whole rim
          continue;
        }
        const nxVector s((v.x * k + lensShift) * focalPixelsX + centreX,
                         v.y * k * focalPixelsY + centreY, LogDepth(r, logBase));
        if (i > 0) {
          // A polygon wrapping behind the lens must not be drawn across the image.
          const double du = (s.x - screen[0].x) / fx, dv = (s.y - screen[0].y) / fy;
          if (du * du + dv * dv > kFisheyeWrapLimit) {
            screen[i] = OffScreen(v.x, v.y);
            continue;
          }
        }
        screen[i] = s;
      }
      return;
    }
    case kProjectionSpherical: {
      const double logBase = DepthLogBase(fp);
      const double w = width, h = height;
      for (int i = 0; i < n; ++i) {
        nxVector v = view[i];
        double r = v.Length();
        if (eyeOffset != 0.0 && r >= kNearDepth) {
          v = FromStereoEye(v);
          r = v.Length();
        }
        if (r < kNearDepth) {
          screen[i] = OffScreen(v.x, v.y);
          continue;
        }
        double depth = LogDepth(r, logBase);
        const double u = std::atan2(v.x, v.z) / kTwoPi;
        const double lat = std::asin(std::max(-1.0, std::min(1.0, v.y / r))) / kPi;
        if (std::fabs(lat) > 0.5) depth = -1.0;
        double sx = u * w + centreX;
        if (i > 0) {
          // Keep polygons across the 360-degree seam contiguous with the first point.
          const double x0 = screen[0].x;
          double best = std::fabs(sx - x0);
          const double right = sx + w, left = sx - w;
          double chosen = sx;
          if (std::fabs(right - x0) < best) best = std::fabs(right - x0), chosen = right;
          if (std::fabs(left - x0) < best) chosen = left;
          sx = chosen;
        }
        screen[i] = {sx, lat * h + centreY, depth};
      }
      return;
    }
    default:
      return;  // nothing projected for an unknown mode
  }
}

inline void nxView::WSize2SSize(const nxVector* position, const nxVector* size, nxVector* viewSize,
                                nxVector* screenSize, int n) const {
  const double depthScale = GeometricFocal() / zStretch;
  for (int i = 0; i < n; ++i) {
    const nxVector vp = ViewSpaceFromWorldSpace(position[i]);
    const nxVector vq = ViewSpaceFromWorldSpace(position[i] + size[i]);
    const nxVector vs(std::fabs(vq.x - vp.x), std::fabs(vq.y - vp.y), std::fabs(vq.z - vp.z));
    viewSize[i] = vs;
    double dist;
    switch (projectionMode) {
      case kProjectionOrthographic:
        if (vp.z > kNearDepth) {
          screenSize[i] = {vs.x * focalPixelsX, vs.y * focalPixelsY, vs.z * depthScale};
        } else {
          screenSize[i] = {0.0, 0.0, -1.0};
        }
        continue;
      case kProjectionPerspective:
        dist = vp.z;
        if (!(dist > kNearDepth)) {
          screenSize[i] = {0.0, 0.0, -1.0};
          continue;
        }
        break;
      case kProjectionSpherical:
      case kProjectionFisheye: {
        const double d2 = vp.LengthSquared();
        if (!(d2 > 1e-6)) {
          screenSize[i] = {0.0, 0.0, -1.0};
          continue;
        }
        dist = std::sqrt(d2);
        break;
      }
      default:
        continue;  // nothing projected for an unknown mode
    }
    screenSize[i] = {vs.x / dist * focalPixelsX, vs.y / dist * focalPixelsY,
                     vs.z / dist * depthScale};
  }
}
