// The alpine fractal: recursive stretched-Voronoi mountain ranges with warp and deposition, the
// parameters and displacement its two versions share, and the first version.
#pragma once

#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"

// Draws a fresh 16-bit seed into its node's "seed".
class AlpineFractal_RandomiseButton : public nxRandomSeedGuiPushButton {
 public:
  AlpineFractal_RandomiseButton() : nxRandomSeedGuiPushButton(nxString("seed")) {
    text_ = "Random Seed";
  }
  const nxString& Label() const { return text_; }
};

// One candidate of a cell search: the stretched and the plain difference from the feature.
struct AlpineCandidate {
  nx2Vector nearest;
  nx2Vector plain;
};

// Inserts (nearest, plain) into the list of count entries kept ascending by |nearest|^2: before
// the first entry that is strictly farther; the last entry drops out, and a candidate no nearer
// than every entry is discarded.
void AlpineInsertCandidate(AlpineCandidate* list, int count, const nx2Vector& nearest,
                           const nx2Vector& plain);

// What the versions share: parameters, the change rules' pieces, the warp, the displacement and
// the mountain recursion, which asks the version for its candidates.
class AlpineFractalShaderBase : public nxSurfaceShader {
 public:
  AlpineFractalShaderBase();
  ~AlpineFractalShaderBase() override;

  // The system writes text only when it reads a project or a clip; the read is marked so that
  // the change handler takes the coupled values as they come.
  using nxSurfaceShader::SetParamFromString;
  bool SetParamFromString(const char* name, const nxString& text, nxBase* changer) override;

  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return applyDisplacement != 0; }
  bool HasShade() override { return false; }

  // The offset of the small fractal warp, in units of the largest scale (x, z in x, y).
  nxVector WarpFractal(double const& x, double const& z) const;
  // The recursive height at p; d is the direction inherited from the parent, s the stretch, t
  // the weight of the inherited direction, k the level and limit the headroom above.
  double Mountain(const nx2Vector& p, const nx2Vector& d, double s, double t, int k,
                  double limit) const;

  double LargestScale() const { return largestScale_; }
  int LeadInCount() const { return leadInCount_; }

  // --- Parameters, in declaration order
  int seed = 0;
  double featureScale = 4000.0;
  int leadInOctaves = 0;
  double leadInScale = 4000.0;
  double smallestScale = 10.0;
  int noiseOctaves = 6;
  unsigned char applyDisplacement = 1;
  double displacementAmplitude = 2000.0;
  double displacementOffset = 0.0;
  double displacementRoughness = 1.0;
  double scaleStep = 3.0;
  double stretchFactor = 3.0;
  double lateDeposition = 0.06125;
  double earlyDeposition = 0.25;
  double earlyDepositionRate = 2.0;
  double warpAmount = 0.25;
  unsigned char blendByShader = 0;
  nxShaderLink blendingShader;
  unsigned char invertBlendShader = 0;

 protected:
  // How a version searches the cells around p (stretch null for none) and how many of the
  // entries it fills its Mountain candidates from.
  struct Search {
    int edgeCandidates;  // entries 1..n pair with entry 0 in edge mode
    int cellCandidates;  // entries 0..n-1 in cell mode
    bool tightEdgeLimit;
  };
  virtual void FindCandidates(const nx2Vector& p, const nx2Vector* stretch, nx2Vector* nearest,
                              nx2Vector* plain) const = 0;
  virtual Search SearchShape() const = 0;

  // Declares the parameter list, with the version's seed button in its place.
  void DeclareParams(nxGuiPushButton& button);

  // "feature_scale" n whole scale steps up: the lead-in scale is set to it and the count
  // compares with it, so both round alike.
  double StepsAboveFeatureScale(int n) const;
  // L = "feature_scale" times whole scale steps up to "lead-in_scale", M their count; a step
  // of 1 or less leaves L = "feature_scale" and M = 0.
  void ComputeLargestScale();
  // The noise octave count that the largest and smallest scales imply, 0 to M + 10.
  int OctavesFromScales() const;
  int MaxNoiseOctaves() const { return leadInOctaves + 10; }
  // A value read from a file meets the limits a typed one ends within: the lead-in octaves the
  // count reaches, 0 to kMaxLeadInCount, and the noise octaves 0 to lead-in + 10. A file lists
  // the lead-in octaves first, and a read of either holds the noise octaves to the other.
  void LimitReadCounts(const void* changed);

  static constexpr int kMaxLeadInCount = 1024;

  double largestScale_ = 4000.0;
  int leadInCount_ = 0;
  // A value is being read from a project: the reader sets them in declaration order, the scale
  // step after the scales and counts it couples, so coupling them then, at a step not yet read,
  // would move values the file has already set.
  bool reading_ = false;

 private:
  nxDoubleHint hintA_, hintB_, hintR_, hintS_, hintD_, hintE_;
  nxIntHint hintI3_, hintI10_;
};

class AlpineFractalShader : public AlpineFractalShaderBase {
 public:
  static constexpr int kEntries = 5;

  AlpineFractalShader();
  void OnParamChanged(int index, nxBase* changer) override;

  // The five nearest feature points of the 5 x 5 cells around point, placed by the shared
  // offset tables; stretch null for none.
  void StretchVoronoi2(nx2Vector* nearest, double* point, nx2Vector const* stretch,
                       nx2Vector* plain) const;

 protected:
  void FindCandidates(const nx2Vector& p, const nx2Vector* stretch, nx2Vector* nearest,
                      nx2Vector* plain) const override;
  Search SearchShape() const override { return {4, 4, false}; }

 private:
  AlpineFractal_RandomiseButton randomiseButton_;
};

// Registered as "alpine_fractal_shader" and as "experiment_TEST".
nxBase* AlpineFractalShader_create();
void AlpineFractalShader_destroy(nxBase* node);
