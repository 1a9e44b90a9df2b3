// HfLoadFromNormals: decodings, Laplacians, the relaxation sweep and the multi-resolution
// solver, all in single precision.
#include "plugins/corenodes/heightfields/load_from_normals_solver.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace HfLoadFromNormals {

namespace {

// One sweep: every height moves by a quarter of the mismatch between the two Laplacians.
void Sweep(const HeightGrid& lg, HeightGrid& heights, HeightGrid& lh, bool firstWithoutLh) {
  // Zeroing is a shortcut for heights that are all 0, whose Laplacian is 0 too. It does not size
  // lh, so the caller must have done that.
  if (firstWithoutLh)
    std::fill(lh.h.begin(), lh.h.end(), 0.0f);
  else
    LaplacianFromHeights(heights, lh);
  // lh is complete before any height moves, so the order of this loop does not matter. A lone
  // interior spike of 1 on flat ground has lh = -(4 + 0.5 * 4) / 3 = -2; with a target of 0 it
  // drops by 0.5 to 0.5.
  for (size_t i = 0; i < heights.h.size(); ++i) heights.h[i] -= 0.25f * (lg.h[i] - lh.h[i]);
}

}  // namespace

void GradientImage::Resize(int w, int h) {
  width = w;
  height = h;
  // Discards old contents as well as sizing. The cast comes before the product so that large
  // images do not overflow int.
  gx.assign(static_cast<size_t>(w) * h, 0.0f);
  gy.assign(static_cast<size_t>(w) * h, 0.0f);
}

void HeightGrid::Resize(int w, int hgt) {
  width = w;
  height = hgt;
  // The zeros matter: they are the starting heights wherever no coarser estimate is copied in.
  h.assign(static_cast<size_t>(w) * hgt, 0.0f);
}

// Maps channels from 0..1 to -1..1 and turns the normal into a slope, -n / nz. For (0.75, 0.5, 1)
// nx is 0.5 and nz is 1, so gx = -0.5 and gy = 0. The fixed factor for small or negative nz avoids
// dividing by zero and keeps the slope from changing sign.
void DecodeNormal(float r, float g, float b, float& gx, float& gy) {
  const float nx = 2.0f * (r - 0.5f);
  const float ny = 2.0f * (g - 0.5f);
  const float nz = 2.0f * (b - 0.5f);
  // Normals at or below the horizon take a fixed steep factor.
  const float k = nz < 0.001f ? 999.99994f : 1.0f / nz;
  gx = -nx * k;
  gy = -ny * k;
  if (gx * gx + gy * gy > 10000.0f) {
    gx *= 0.01f;
    gy *= 0.01f;
  }
}

// Reads each channel as an angle from -90 to 90 degrees with 0.5 as level, and returns its
// tangent: r = 0.75 is 45 degrees and gives 1. Green counts in the opposite direction.
void DecodeAngle(float r, float g, float& gx, float& gy) {
  constexpr float kPi = 3.1415927f;
  auto component = [](float c, float sign) {
    const float v = sign * std::tan(kPi * (c - 0.5f));
    // The tangent grows without bound near both ends, so the last 0.001 of the range takes a fixed
    // magnitude with the sign of v.
    if (std::fabs(c - 0.5f) > 0.499f) return std::copysign(318.32037f, v);
    return v;
  };
  gx = component(r, 1.0f);
  gy = component(g, -1.0f);
}

void DecodeTanh(float r, float g, float& gx, float& gy) {
  auto component = [](float c) {
    // atanh is infinite at -1 and 1, so the clamp limits slopes to about 6.1 either way.
    const float a = std::min(0.99999f, std::max(-0.99999f, 2.0f * (c - 0.5f)));
    return std::atanh(a);
  };
  gx = component(r);
  gy = component(g);
}

void GradientsFromNormals(const nxFImage& image, GradientImage& out) {
  out.Resize(image.Width(), image.Height());
  for (int r = 0; r < image.Height(); ++r) {
    for (int c = 0; c < image.Width(); ++c) {
      const nxFCol& p = image.Pixel(c, r);
      const size_t i = static_cast<size_t>(r) * out.width + c;
      DecodeNormal(p.r, p.g, p.b, out.gx[i], out.gy[i]);
    }
  }
}

// Gradients belong to pixels and heights to pixel corners, hence one more column and row. Each
// corner takes differences among its four surrounding pixels, with zero outside the image. A
// single pixel with gx = 1 gives 0.5 at both left corners and -0.5 at both right ones; the total
// is 0.
void LaplacianFromGradients(const GradientImage& g, HeightGrid& out) {
  const int w = g.width;
  const int h = g.height;
  out.Resize(w + 1, h + 1);
  auto gx = [&](int c, int r) { return c >= 0 && c < w && r >= 0 && r < h ? g.X(c, r) : 0.0f; };
  auto gy = [&](int c, int r) { return c >= 0 && c < w && r >= 0 && r < h ? g.Y(c, r) : 0.0f; };
  for (int r = 0; r <= h; ++r) {
    for (int c = 0; c <= w; ++c) {
      out.At(c, r) = 0.5f * ((gx(c, r) - gx(c - 1, r)) + (gx(c, r - 1) - gx(c - 1, r - 1)) +
                             (gy(c, r) - gy(c, r - 1)) + (gy(c - 1, r) - gy(c - 1, r - 1)));
    }
  }
}

void LaplacianFromHeights(const HeightGrid& heights, HeightGrid& out) {
  const int w = heights.width;
  const int h = heights.height;
  // Every cell is overwritten below, so old values do no harm. out must not be the same grid as
  // heights, because neighbours are still read after earlier cells have been written.
  if (out.width != w || out.height != h) out.Resize(w, h);
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      const float v = heights.At(c, r);
      float axis = 0.0f;
      float diagonal = 0.0f;
      for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
          if (dr == 0 && dc == 0) continue;
          const int rr = r + dr;
          const int cc = c + dc;
          // Skipping a missing neighbour is the same as giving it the height v, so borders add no
          // slope of their own.
          if (rr < 0 || rr >= h || cc < 0 || cc >= w) continue;
          if (dr == 0 || dc == 0)
            axis += heights.At(cc, rr) - v;
          else
            diagonal += heights.At(cc, rr) - v;
        }
      }
      out.At(c, r) = (1.0f / 3.0f) * (axis + 0.5f * diagonal);
    }
  }
}

// Averages a 2 by 2 block of pixels for each coarse one, repeating the edge where the block runs
// over. cw and ch must be at least 1 because they divide. From width 4 to 2, coarse column 1 reads
// columns 2 and 3.
void Downsample(const GradientImage& g, int cw, int ch, GradientImage& out) {
  out.Resize(cw, ch);
  const float sx = static_cast<float>(g.width) / static_cast<float>(cw);
  const float sy = static_cast<float>(g.height) / static_cast<float>(ch);
  auto col = [&](int c) { return std::min(std::max(c, 0), g.width - 1); };
  auto row = [&](int r) { return std::min(std::max(r, 0), g.height - 1); };
  for (int i = 0; i < ch; ++i) {
    const int l = static_cast<int>(static_cast<float>(i) * sy + 0.5f);
    const int r0 = row(l);
    const int r1 = row(l + 1);
    for (int j = 0; j < cw; ++j) {
      const int m = static_cast<int>(static_cast<float>(j) * sx + 0.5f) + 1;
      const int c0 = col(m - 1);
      const int c1 = col(m);
      const float ax = (g.X(c0, r0) + g.X(c1, r0) + g.X(c0, r1) + g.X(c1, r1)) * 0.25f;
      const float ay = (g.Y(c0, r0) + g.Y(c1, r0) + g.Y(c0, r1) + g.Y(c1, r1)) * 0.25f;
      const size_t o = static_cast<size_t>(i) * cw + j;
      // A coarse step spans sx fine steps, so its height difference is that much larger. This
      // keeps coarse heights in the same units, and Upsample can interpolate them unscaled.
      out.gx[o] = ax * sx;
      out.gy[o] = ay * sy;
    }
  }
}

// Interpolates linearly in both directions into out, which the caller must have sized. The 1.1 and
// 0.9 keep the last position just inside the coarse grid: from 3 to 5 columns the step is 1.9 /
// 4.1, and column 4 lands at about 1.85, between columns 1 and 2.
void Upsample(const HeightGrid& coarse, HeightGrid& out) {
  const int w = coarse.width;
  const int h = coarse.height;
  const float sx = (static_cast<float>(w) - 1.1f) / (static_cast<float>(out.width) - 0.9f);
  const float sy = (static_cast<float>(h) - 1.1f) / (static_cast<float>(out.height) - 0.9f);
  for (int i = 0; i < out.height; ++i) {
    const float y = std::max(0.0f, static_cast<float>(i) * sy);
    const int y0 = std::min(static_cast<int>(y), h - 1);
    const int y1 = std::min(y0 + 1, h - 1);
    const float fy = y - static_cast<float>(y0);
    for (int j = 0; j < out.width; ++j) {
      const float x = std::max(0.0f, static_cast<float>(j) * sx);
      const int x0 = std::min(static_cast<int>(x), w - 1);
      const int x1 = std::min(x0 + 1, w - 1);
      const float fx = x - static_cast<float>(x0);
      const float top = coarse.At(x0, y0) * (1.0f - fx) + coarse.At(x1, y0) * fx;
      const float bottom = coarse.At(x0, y1) * (1.0f - fx) + coarse.At(x1, y1) * fx;
      out.At(j, i) = top * (1.0f - fy) + bottom * fy;
    }
  }
}

namespace MultiResSolver {

// Solves a half-size problem first and uses its heights as the starting point, so the sweeps here
// mainly add detail. Recursion ends once neither side exceeds 2, where heights start from 0. An 8
// by 8 image with 10 iterations gets 40 sweeps at 2 by 2, 20 at 4 by 4 and 10 at full size.
void SolveHeightsFromGradientsRG(const GradientImage& g, int iterations, HeightGrid& heights) {
  heights.Resize(g.width + 1, g.height + 1);
  if (g.width > 2 || g.height > 2) {
    GradientImage coarse;
    // A side already down to 1 stays at 1 while the longer side goes on halving.
    Downsample(g, std::max(1, g.width / 2), std::max(1, g.height / 2), coarse);
    HeightGrid coarseHeights;
    // Coarser levels sweep twice as often; the count saturates instead of overflowing.
    const int coarser = iterations > INT_MAX / 2 ? INT_MAX : 2 * iterations;
    SolveHeightsFromGradientsRG(coarse, coarser, coarseHeights);
    Upsample(coarseHeights, heights);
  }
  HeightGrid lg;
  LaplacianFromGradients(g, lg);
  HeightGrid lh;
  lh.Resize(heights.width, heights.height);
  // Passes false even for the first sweep because heights may already hold the upsampled estimate,
  // whose Laplacian is not 0.
  for (int n = 0; n < iterations; ++n) Sweep(lg, heights, lh, false);
}

}  // namespace MultiResSolver

// Relaxes from a flat start at full size only. A sweep carries influence just one sample further,
// so broad shapes need about as many iterations as the image is wide.
void SingleResSolveHeightsFromGradientsRG(const GradientImage& g, int iterations,
                                          HeightGrid& heights) {
  heights.Resize(g.width + 1, g.height + 1);
  HeightGrid lg;
  LaplacianFromGradients(g, lg);
  HeightGrid lh;
  lh.Resize(heights.width, heights.height);
  // Only sweep 0 may skip the Laplacian, as heights are still all 0 at that point.
  for (int n = 0; n < iterations; ++n) Sweep(lg, heights, lh, n == 0);
}

}  // namespace HfLoadFromNormals
