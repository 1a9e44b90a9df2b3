// The estimators of robust adaptive sampling.
#include "nxlib/render/robust_sampling.h"

#include <algorithm>
#include <cmath>

#include "nxlib/image/image.h"
#include "nxlib/render/pixel_reconstruction.h"

namespace {

inline float LargestVisible(const nxFCol& c) { return std::max({0.7f * c.r, c.g, 0.5f * c.b}); }

nxFCol AbsCol(const nxFCol& c) { return nxFCol(std::fabs(c.r), std::fabs(c.g), std::fabs(c.b)); }

// Mean of the grid's triples; false without grid points.
bool GridMean(int x0, int y0, int x1, int y1, int step, const nxImage& image, int slot,
              nxFCol& mean) {
  double sum[3] = {0, 0, 0};
  int count = 0;
  for (int y = y0; y <= y1; y += step)
    for (int x = x0; x <= x1; x += step) {
      const float* t = nxTripleAt(image, x, y, slot);
      for (int c = 0; c < 3; ++c) sum[c] += t[c];
      ++count;
    }
  mean = nxFCol();
  if (count == 0) return false;
  mean = nxFCol(static_cast<float>(sum[0] / count), static_cast<float>(sum[1] / count),
                static_cast<float>(sum[2] / count));
  return true;
}

}  // namespace

nxFCol nxAdaptiveToneCurve(const nxFCol& colour) {
  nxFCol out;
  for (int c = 0; c < 3; ++c) {
    const float a = std::fabs(colour[c]);
    float s = 1.6f * a / (a + 0.6f);
    if (s - 1e-6f <= 0.0f) s = 1e-6f;
    out[c] = std::pow(s, 0.6f);
  }
  return out;
}

float nxEstimateRegionNoise(int x0, int y0, int x1, int y1, int step, const nxImage& image,
                            int slot, const nxFCol& weight, bool toneCurve) {
  // A step of zero would never advance the loops.
  if (step < 1) step = 1;
  double sum[3] = {0, 0, 0};
  int pairs = 0;
  for (int y = y0; y <= y1; y += step)
    for (int x = x0; x <= x1; x += step) {
      const float* a = nxTripleAt(image, x, y, slot);
      // Comparing only with the right and lower neighbour counts each pair once: a 3 by 3 grid
      // gives 12 pairs.
      if (x + step <= x1) {
        const float* b = nxTripleAt(image, x + step, y, slot);
        for (int c = 0; c < 3; ++c) sum[c] += static_cast<double>(a[c] - b[c]) * (a[c] - b[c]);
        ++pairs;
      }
      if (y + step <= y1) {
        const float* b = nxTripleAt(image, x, y + step, slot);
        for (int c = 0; c < 3; ++c) sum[c] += static_cast<double>(a[c] - b[c]) * (a[c] - b[c]);
        ++pairs;
      }
    }
  nxFCol g;
  if (pairs > 0)
    for (int c = 0; c < 3; ++c) g[c] = static_cast<float>(std::sqrt(sum[c] / pairs));
  nxFCol m;
  if (toneCurve) GridMean(x0, y0, x1, y1, step, image, slot, m);
  // Measures how far a small part of the noise moves the result from the mean. With the tone curve
  // the same noise weighs more in dark regions; without it the mean cancels out, and a green noise
  // of 1 at weight 1 gives 400 * 0.001 = 0.4.
  nxFCol A = (m + g * 0.001f) * weight;
  nxFCol B = m * weight;
  if (toneCurve) {
    A = nxAdaptiveToneCurve(A);
    B = nxAdaptiveToneCurve(B);
  } else {
    A = AbsCol(A);
    B = AbsCol(B);
  }
  return 400.0f * std::max({0.7f * (A.r - B.r), A.g - B.g, 0.5f * (A.b - B.b)});
}

float nxEstimateRegionBrightness(int x0, int y0, int x1, int y1, int step, const nxImage& image,
                                 int slot, const nxFCol& weight, bool toneCurve) {
  if (step < 1) step = 1;
  nxFCol m;
  GridMean(x0, y0, x1, y1, step, image, slot, m);
  nxFCol c = m * weight;
  if (toneCurve) c = nxAdaptiveToneCurve(c);
  return LargestVisible(c);
}

// Lifts middle shares and keeps the ends: 0 gives 0, 0.5 gives 0.875, 1 gives 1. Near 0.83 it
// peaks slightly above 1.
float nxAdaptiveBalance(float t) {
  const float u = 1.0f - 2.0f * t;
  return t + 0.375f * (1.0f - u * u);
}

void nxAdaptiveLobeScales(float Dr, float Dt, float Sr, float St, float O, float scales[4]) {
  const float D = Dr + Dt, S = Sr + St, G = D + S;
  float k[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  if (G > 1e-6f) {
    const float fD = nxAdaptiveBalance(D / G), fS = nxAdaptiveBalance(S / G);
    // The test avoids dividing by a vanishing group; its balance factor is then close to zero
    // anyway.
    k[0] = (D <= 1e-6f ? 1.0f : nxAdaptiveBalance(Dr / D)) * fD;
    k[1] = (D <= 1e-6f ? 1.0f : nxAdaptiveBalance(Dt / D)) * fD;
    k[2] = (S <= 1e-6f ? 1.0f : nxAdaptiveBalance(Sr / S)) * fS;
    k[3] = (S <= 1e-6f ? 1.0f : nxAdaptiveBalance(St / S)) * fS;
  }
  // Indirect noise that the rest of the lighting hides needs fewer paths.
  const float a = std::min(1.0f, 16.0f * G / (16.0f * O + 1.0f));
  // No lobe falls below 0.1. Four lobes of 0.25 with O = 0 give k = 0.875 * 0.875 and a scale of
  // about 0.79; with O = 3, a drops to 16/49 and the scale to about 0.33.
  for (int i = 0; i < 4; ++i) scales[i] = 0.9f * a * k[i] + 0.1f;
}
