// HfLoadFromNormals: decoding normal-map pixels into surface gradients, the two Laplacians and
// the solvers that find the heights whose gradients best match.
#pragma once

#include <vector>

#include "nxlib/image/image.h"

namespace HfLoadFromNormals {

// Gradients of a w x h image, one (x, y) pair per pixel, row by row.
struct GradientImage {
  int width = 0;
  int height = 0;
  std::vector<float> gx, gy;
  void Resize(int w, int h);
  float X(int c, int r) const { return gx[static_cast<size_t>(r) * width + c]; }
  float Y(int c, int r) const { return gy[static_cast<size_t>(r) * width + c]; }
};

// Heights of a W x H grid, row by row.
struct HeightGrid {
  int width = 0;
  int height = 0;
  std::vector<float> h;
  void Resize(int w, int hgt);  // cleared to 0
  float& At(int c, int r) { return h[static_cast<size_t>(r) * width + c]; }
  float At(int c, int r) const { return h[static_cast<size_t>(r) * width + c]; }
};

// The three pixel decodings, each from the pixel's R and G (and B for the normal one).
void DecodeNormal(float r, float g, float b, float& gx, float& gy);
void DecodeAngle(float r, float g, float& gx, float& gy);
void DecodeTanh(float r, float g, float& gx, float& gy);

// Every pixel of a float RGB image decoded by DecodeNormal.
void GradientsFromNormals(const nxFImage& image, GradientImage& out);

// The divergence of the gradients at the (w + 1) x (h + 1) pixel corners; pixels outside the
// image count as 0.
void LaplacianFromGradients(const GradientImage& g, HeightGrid& out);
// The discrete Laplacian of the heights, axis neighbours at weight 1 and diagonal ones at 1/2,
// over 3; neighbours outside the grid contribute nothing.
void LaplacianFromHeights(const HeightGrid& heights, HeightGrid& out);

// The coarser gradient image of cw x ch pixels: 2 x 2 averages, scaled to the coarser spacing.
// Source indices are clamped into the image.
void Downsample(const GradientImage& g, int cw, int ch, GradientImage& out);
// Bilinear interpolation of the coarser heights into the W x H grid.
void Upsample(const HeightGrid& coarse, HeightGrid& out);

// Heights at the (w + 1) x (h + 1) corners solved from the gradients by relaxation sweeps.
namespace MultiResSolver {
void SolveHeightsFromGradientsRG(const GradientImage& g, int iterations, HeightGrid& heights);
}  // namespace MultiResSolver
void SingleResSolveHeightsFromGradientsRG(const GradientImage& g, int iterations,
                                          HeightGrid& heights);

}  // namespace HfLoadFromNormals
