// The second alpine fractal's cell search and change handling.
#include "plugins/corenodes/terrain/alpine_fractal_shader_v2.h"

#include <algorithm>
#include <cmath>

#include "nxlib/foundation/noise.h"
#include "nxlib/foundation/voronoi.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/terrain/mask_by_shader.h"

// Keeps the octave count, scale step and scales of a fractal consistent as parameters change, and
// finds the cell points around a sample. The constructor declares the parameters before
// SetupOctaves, which may set one by name. Later edits arrive through OnParamChanged, which
// refreshes the largest scale before deriving counts or scales from it. The search is separate:
// FindCandidates hands its point to StretchVoronoi2, which fills two parallel arrays.
AlpineFractalShaderV2::AlpineFractalShaderV2() {
  DeclareParams(randomiseButton_);
  SetupOctaves();
}

void AlpineFractalShaderV2::SetupOctaves() {
  ComputeLargestScale();
  if (leadInOctaves != leadInCount_) SetParam("lead-in_octaves", leadInCount_, this, true);
}

void AlpineFractalShaderV2::OnParamChanged(int index, nxBase* changer) {
  nxShader::OnParamChanged(index, changer);
  const void* changed = ParamPtr(index);
  if (reading_) LimitReadCounts(changed);
  if (changed == &leadInOctaves || changed == &featureScale) {
    SetParam("lead-in_scale", featureScale * std::pow(scaleStep, leadInOctaves), this, true);
    // Recorded before SetupOctaves runs, since that compares the parameter with this count and
    // writes the count back where they differ.
    leadInCount_ = leadInOctaves;
  }
  // A project read keeps what it reads: the scale step comes after the scales and counts it
  // couples, so coupling them part-way through the read would move values the file has set.
  if (reading_) {
    // Only the largest scale is refreshed here; SetupOctaves could also overwrite the lead-in
    // count.
    ComputeLargestScale();
    nxFollowBlendShaderLink(this, index, changer, blendingShader, blendByShader);
    return;
  }
  SetupOctaves();
  if (changed == &leadInScale || changed == &smallestScale) {
    const int n = OctavesFromScales();
    if (n != noiseOctaves) SetParam("noise_octaves", n, this, true);
  }
  // Unlike the first version a new step keeps the octave count and moves the smallest scale.
  if (changed == &noiseOctaves || changed == &scaleStep) {
    // The inner max keeps the upper limit at 0 when MaxNoiseOctaves is negative.
    noiseOctaves = std::min(std::max(noiseOctaves, 0), std::max(MaxNoiseOctaves(), 0));
    if (OctavesFromScales() != noiseOctaves) {
      // The extra scaleStep factor makes the first octave the largest scale: step 2, largest 1000
      // and 3 octaves give 2 * 1000 / 8 = 250, for 1000, 500, 250.
      SetParam("smallest_scale", scaleStep * largestScale_ * std::pow(scaleStep, -noiseOctaves),
               this, true);
    }
  }
  nxFollowBlendShaderLink(this, index, changer, blendingShader, blendByShader);
}

// A null stretch leaves both outputs equal; nearest and plain must each hold kEntries vectors.
void AlpineFractalShaderV2::StretchVoronoi2(nx2Vector* nearest, double* point,
                                            nx2Vector const* stretch, nx2Vector* plain) const {
  AlpineFractalShaderV2VoronoiElement cells[25];
  const double px = point[0], py = point[1];
  double stretchScale = 0.0;
  if (stretch)
    stretchScale =
        nxGuardedReciprocal(std::sqrt(stretch->x * stretch->x + stretch->y * stretch->y));
  const int32_t bx = nx_noise::Floor(px), by = nx_noise::Floor(py);
  int e = 0;
  for (int dj = -2; dj <= 2; ++dj) {
    for (int di = -2; di <= 2; ++di) {
      using nx_voronoi::Shift;
      const int32_t i = Shift(bx, di), j = Shift(by, dj);
      const int32_t ca[2] = {Shift(i, 2656038), Shift(j, 363394)};
      // The y jitter needs its own key, or it would equal the x jitter and put every point on its
      // cell's diagonal.
      const int32_t cb[2] = {Shift(i, 12441929), Shift(j, 363394 + 5377684)};
      const double ux = px - (i + 0.5 + nxCellNoise2(ca));
      const double uy = py - (j + 0.5 + nxCellNoise2(cb));
      double sx = ux, sy = uy;
      if (stretch) {
        // Shrinks the offset along the stretch by its length: stretch (0.5, 0) and ux 0.8 give k
        // 0.8 and sx 0.4, with uy unchanged.
        const double k = (stretch->x * ux + stretch->y * uy) * stretchScale;
        sx = ux - stretch->x * k;
        sy = uy - stretch->y * k;
      }
      cells[e++] = {sx, sy, ux, uy, sx * sx + sy * sy};
    }
  }
  std::sort(cells, cells + 25);
  for (int k = 0; k < kEntries; ++k) {
    // Index k names the same cell in both arrays.
    nearest[k] = nx2Vector(cells[k].sx, cells[k].sy);
    plain[k] = nx2Vector(cells[k].ux, cells[k].uy);
  }
}

void AlpineFractalShaderV2::FindCandidates(const nx2Vector& p, const nx2Vector* stretch,
                                           nx2Vector* nearest, nx2Vector* plain) const {
  double point[2] = {p.x, p.y};
  StretchVoronoi2(nearest, point, stretch, plain);
}

nxBase* AlpineFractalShaderV2_create() { return CreateNode<AlpineFractalShaderV2>(); }
void AlpineFractalShaderV2_destroy(nxBase* node) { DestroyNode(node); }
