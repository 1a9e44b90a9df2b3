// The second alpine fractal: a wider sorted cell search with its own cell hash, a tighter child
// limit near cell edges and octave bookkeeping valid from construction.
#pragma once

#include "plugins/corenodes/terrain/alpine_fractal_shader.h"

class AlpineFractalShaderV2_RandomiseButton : public AlpineFractal_RandomiseButton {};

// One candidate of the cell search, ordered by the squared length of its stretched difference.
struct AlpineFractalShaderV2VoronoiElement {
  double sx, sy;  // stretched difference
  double ux, uy;  // plain difference
  double lengthSquared;
  bool operator<(const AlpineFractalShaderV2VoronoiElement& o) const {
    return lengthSquared < o.lengthSquared;
  }
};

class AlpineFractalShaderV2 : public AlpineFractalShaderBase {
 public:
  static constexpr int kEntries = 16;

  AlpineFractalShaderV2();
  void OnParamChanged(int index, nxBase* changer) override;

  // L and M from the scales; "lead-in_octaves" follows M.
  void SetupOctaves();
  // The sixteen nearest of the 25 feature points around point, sorted; stretch null for none.
  void StretchVoronoi2(nx2Vector* nearest, double* point, nx2Vector const* stretch,
                       nx2Vector* plain) const;

 protected:
  void FindCandidates(const nx2Vector& p, const nx2Vector* stretch, nx2Vector* nearest,
                      nx2Vector* plain) const override;
  Search SearchShape() const override { return {15, 15, true}; }

 private:
  AlpineFractalShaderV2_RandomiseButton randomiseButton_;
};

nxBase* AlpineFractalShaderV2_create();
void AlpineFractalShaderV2_destroy(nxBase* node);
