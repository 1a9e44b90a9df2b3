// Screen-space ambient occlusion and illumination: per pixel, the samples within a radius that
// lie above the pixel's surface.
#include "nxlib/image/image_screen_space.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "nxlib/image/image.h"
#include "nxlib/render/view.h"

namespace {

// Holds a divisor at least `limit` away from zero while keeping its sign: with limit 1e-6, -1e-7
// becomes -1e-6, and 0 becomes +1e-6. A NaN fails both comparisons and comes back as +limit.
double Guarded(double v, double limit) {
  if (std::fabs(v) > limit) return v;
  return v < 0.0 ? -limit : limit;
}

// The factor that turns world offsets at P into pixel-like units.
float ScreenFactor(const nxView& view, const nxVector& P, float pixelScale) {
  // The length of the two focal scales taken together; focal scales 3 and 4 give 5.
  const float z = static_cast<float>(
      std::sqrt(view.focalPixelsX * view.focalPixelsX + view.focalPixelsY * view.focalPixelsY));
  // Orthographic size does not change with distance, so there is no division by depth.
  if (view.projectionMode == kProjectionOrthographic) return z * pixelScale;
  const nxVector d = P - view.position;
  // Perspective divides by depth along the view axis, the other projections by straight distance.
  // The perspective depth is negative behind the camera, and the factor then turns negative too.
  const double depth =
      view.projectionMode == kProjectionPerspective ? d.Dot(view.viewDirection) : d.Length();
  return static_cast<float>(z / Guarded(depth, 1e-6) * pixelScale);
}

// Below 1e-6 the fixed scale replaces a division by almost zero, so the result is shorter than a
// unit vector there, and zero exactly at the camera.
nxVector UnitFromCamera(const nxView& view, const nxVector& P) {
  const nxVector d = P - view.position;
  const double length = d.Length();
  return length <= 1e-6 ? d * 1e6 : d * (1.0 / length);
}

// What both operators sum over the samples of one pixel.
struct Sampling {
  // Radii are in image pixels and both bounds are inclusive. `step` must be at least 1 because it
  // is used as a modulus; the parameter setters ensure that.
  float minRadius, maxRadius;
  int step;
  bool falloff;
};

// Calls take(Q column, Q row, u, w) for every sample of pixel (px, py) that lies above it.
template <class Take>
void ForEachSample(const Sampling& s, const nxImage& pos, const nxImage& normal, int px, int py,
                   float F, const nxVector& V, Take take) {
  const nxFCol& p = *nxFColAt(pos, px, py);
  const nxFCol& nrm = *nxFColAt(normal, px, py);
  const nxVector P(p.r, p.g, p.b), N(nrm.r, nrm.g, nrm.b);
  // Samples on the pixel's own row and column are skipped, so an offset as long as the radius
  // along one axis would always lie outside the circle. Radius 4 therefore needs offsets up to 3,
  // and 4.5 needs 4.
  const int R = static_cast<int>(std::ceil(s.maxRadius)) - 1;
  const int top = pos.OriginY(), bottom = pos.OriginY() + pos.Height() - 1;
  const int left = pos.OriginX(), right = pos.OriginX() + pos.Width() - 1;
  const float span = s.maxRadius - s.minRadius;
  // Scales the falloff to 1 at the minimum radius and 0 at the maximum. Equal radii would divide
  // by zero, hence the large finite substitute.
  const float K = std::fabs(span) <= 1e-6f ? (span < 0.0f ? -1e6f : 1e6f) : 1.0f / span;
  for (int m = std::max(-R, top - py); m <= std::min(R, bottom - py); ++m) {
    // The remainder is 0 for negative multiples too, so the sampling grid is centred on the pixel:
    // step 2 visits -2 and 2.
    if (m == 0 || m % s.step != 0) continue;
    for (int n = std::max(-R, left - px); n <= std::min(R, right - px); ++n) {
      if (n == 0 || n % s.step != 0) continue;
      const int r2 = m * m + n * n;
      if (static_cast<float>(r2) < s.minRadius * s.minRadius ||
          static_cast<float>(r2) > s.maxRadius * s.maxRadius)
        continue;
      const nxFCol& q = *nxFColAt(pos, px + n, py + m);
      const nxVector S = (nxVector(q.r, q.g, q.b) - P) * F;
      // The added 0.1 bounds the weight when two positions coincide, and leaves u slightly shorter
      // than a unit vector.
      const double R2 = S.LengthSquared() + 0.1;
      // Written as a negation so that a NaN position is dropped rather than summed; the test on c
      // does the same for a NaN normal.
      if (!(R2 > 1e-6)) continue;
      const double sl = std::sqrt(R2);
      const nxVector u = S * (1.0 / sl);
      const double c = N.Dot(u);
      if (!(c > 0.0)) continue;
      const double g = std::fabs(u.Dot(V));
      // g blends two decays: a sample across the view direction weighs by c / distance, scaled by
      // 0.075, and one along it by c / distance squared.
      double w = 0.075 * c / sl * (1.0 - g) + (c / R2) * g;
      if (s.falloff) w *= (s.maxRadius - std::sqrt(static_cast<double>(r2))) * K;
      take(px + n, py + m, u, w);
    }
  }
}

}  // namespace

void nxImageGenerateAO::SetAOParams(const float& strength, const float& minRadius,
                                    const float& maxRadius, bool falloff, int step) {
  strength_ = strength;
  minRadius_ = minRadius;
  maxRadius_ = maxRadius;
  falloff_ = falloff;
  step_ = std::max(1, step);
}

void nxImageGenerateAO::Render(int x, int y, int width, int height) {
  const nxImage* pos = Source(0);
  const nxImage* normal = Source(1);
  // Returns without touching the destination. The view is kept as a pointer, so it must outlive
  // the call.
  if (!view_ || !nxIsFColImage(destination) || !nxIsFColImage(pos) || !nxIsFColImage(normal))
    return;
  nxFImage* out = destination;
  std::unique_ptr<nxFImage> temp;
  // Each pixel reads its neighbours' positions, so writing results straight into a source would
  // corrupt the pixels computed later.
  if (destination == pos || destination == normal) {
    temp = std::make_unique<nxFImage>();
    temp->Init(x, y, width, height);
    temp->Clear();
    out = temp.get();
  }
  const Sampling s{minRadius_, maxRadius_, step_, falloff_};
  for (int py = y; py < y + height; ++py)
    for (int px = x; px < x + width; ++px) {
      const nxFCol& p = *nxFColAt(*pos, px, py);
      const nxVector P(p.r, p.g, p.b);
      const float F = ScreenFactor(*view_, P, pixelScale_);
      const nxVector V = view_->projectionMode == kProjectionPerspective ||
                                 view_->projectionMode == kProjectionOrthographic
                             ? view_->viewDirection
                             : UnitFromCamera(*view_, P);
      double T = 0.0;
      ForEachSample(s, *pos, *normal, px, py, F, V,
                    [&](int, int, const nxVector&, double w) { T += w; });
      // With a step, one offset in step x step is visited, so the sum is scaled up to match: T =
      // 0.5 at step 2 and strength 1 gives L = 2 and a factor of about 0.135.
      const double L = static_cast<double>(step_) * step_ * T * strength_;
      const float a = L < 0.0 ? 1.0f : static_cast<float>(std::exp(-L));
      *nxFColAt(*out, px, py) = nxFCol(a, a, a);
    }
  if (temp)
    for (int py = y; py < y + height; ++py)
      for (int px = x; px < x + width; ++px)
        *nxFColAt(*destination, px, py) = *nxFColAt(*temp, px, py);
}

void nxImageSSGI::SetGIParams(const float& strength, const float& bounceStrength,
                              const float& minRadius, const float& maxRadius, bool falloff,
                              int step) {
  strength_ = strength;
  bounceStrength_ = bounceStrength;
  minRadius_ = minRadius;
  maxRadius_ = maxRadius;
  falloff_ = falloff;
  step_ = std::max(1, step);
}

void nxImageSSGI::Render(int x, int y, int width, int height) {
  const nxImage* pos = Source(0);
  const nxImage* normal = Source(1);
  const nxImage* beauty = Source(2);
  const nxImage* indirect = Source(3);
  const nxImage* albedo = Source(4);
  if (!view_ || !nxIsFColImage(destination) || !nxIsFColImage(pos) || !nxIsFColImage(normal) ||
      !nxIsFColImage(beauty) || !nxIsFColImage(indirect) || !nxIsFColImage(albedo))
    return;
  nxFImage* out = destination;
  std::unique_ptr<nxFImage> temp;
  if (destination == pos || destination == normal || destination == beauty ||
      destination == indirect || destination == albedo) {
    // The copy starts with the destination's pixels because the final blend reads the old value as
    // well as writing the new one.
    temp = std::make_unique<nxFImage>();
    temp->Init(x, y, width, height);
    for (int py = y; py < y + height; ++py)
      for (int px = x; px < x + width; ++px)
        *nxFColAt(*temp, px, py) = *nxFColAt(*destination, px, py);
    out = temp.get();
  }
  const Sampling s{minRadius_, maxRadius_, step_, falloff_};
  for (int py = y; py < y + height; ++py)
    for (int px = x; px < x + width; ++px) {
      const nxFCol& p = *nxFColAt(*pos, px, py);
      const nxVector P(p.r, p.g, p.b);
      const float F = ScreenFactor(*view_, P, pixelScale_);
      // Taken per pixel for every projection, unlike the occlusion operator, which uses the fixed
      // view direction for perspective and orthographic views.
      const nxVector V = UnitFromCamera(*view_, P);
      double T = 0.0;
      double O[3] = {0.0, 0.0, 0.0}, B[3] = {0.0, 0.0, 0.0};
      ForEachSample(s, *pos, *normal, px, py, F, V,
                    [&](int qx, int qy, const nxVector& u, double w) {
                      T += w;
                      const nxFCol& a = *nxFColAt(*albedo, qx, qy);
                      const float av[3] = {a.r, a.g, a.b};
                      // Occlusion is weighted by how dark the sample is, per channel: albedo 1
                      // adds nothing, and albedo above 1 subtracts from the sum.
                      for (int k = 0; k < 3; ++k) O[k] += (1.0 - av[k]) * w;
                      const nxFCol& qn = *nxFColAt(*normal, qx, qy);
                      // u points from the pixel to the sample, so a negative product means the
                      // sample's surface faces back and can send light here.
                      const double t = u.Dot(nxVector(qn.r, qn.g, qn.b));
                      if (t < 0.0) {
                        const double b = -t * 4.0 * w;
                        const nxFCol& be = *nxFColAt(*beauty, qx, qy);
                        const nxFCol& in = *nxFColAt(*indirect, qx, qy);
                        // Indirect light is taken out of the beauty value, so only the remainder
                        // bounces.
                        B[0] += b * (be.r - in.r);
                        B[1] += b * (be.g - in.g);
                        B[2] += b * (be.b - in.b);
                      }
                    });
      const double q = static_cast<double>(step_) * step_;
      const double L = T * q * strength_;
      for (int k = 0; k < 3; ++k) {
        // Clamps the whole sum, not single samples, so bright samples can offset dark ones but
        // never brighten the pixel.
        O[k] = std::max(O[k], 0.0);
        // Without samples O and B stay 0 and the pixel keeps its value.
        if (T > 1e-12) {
          B[k] *= q * bounceStrength_;
          // Dividing by L turns the sum into a weighted average, which the next line scales by the
          // total occlusion; step squared cancels in the average. For B = 1, T = 0.5 and all
          // factors 1, the result is 2 x 0.393 = 0.787. At strength 0 the division is skipped and
          // the next factor is 0, so the bounce vanishes too.
          if (L != 0.0) B[k] /= L;
          B[k] *= 1.0 - std::exp(-L);
          O[k] = 1.0 - std::exp(-O[k] * q * strength_);
        }
      }
      nxFCol& d = *nxFColAt(*out, px, py);
      const nxFCol& A = *nxFColAt(*albedo, px, py);
      // The receiving pixel's own albedo tints the bounce: 0.5 with O = 0.2, albedo 0.5 and B =
      // 0.4 becomes 0.4 + 0.2 = 0.6.
      d = nxFCol(static_cast<float>((1.0 - O[0]) * d.r + A.r * B[0]),
                 static_cast<float>((1.0 - O[1]) * d.g + A.g * B[1]),
                 static_cast<float>((1.0 - O[2]) * d.b + A.b * B[2]));
    }
  // Copied back only after the last pixel is done, when no source is read any more.
  if (temp)
    for (int py = y; py < y + height; ++py)
      for (int px = x; px < x + width; ++px)
        *nxFColAt(*destination, px, py) = *nxFColAt(*temp, px, py);
}
