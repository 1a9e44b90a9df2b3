// HeightfieldGenerate: samples an internal power fractal, or a linked shader, over a new grid or
// over its input's grid, when asked to.
#pragma once

#include <cstdint>
#include <memory>

#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/heightfield.h"
#include "plugins/corenodes/heightfields/heightfield_operator.h"
#include "plugins/corenodes/heightfields/shader_sampling.h"

class PowerFractalShaderV3;
class HeightfieldGenerate;

class HeightfieldGenerate_GenerateButton : public HeightfieldButton<HeightfieldGenerate> {
 public:
  explicit HeightfieldGenerate_GenerateButton(HeightfieldGenerate* node);
};

// A new seed for the node's "seed", without a state-change notice.
class HeightfieldGenerate_RandomiseButton : public nxRandomSeedGuiPushButton {
 public:
  HeightfieldGenerate_RandomiseButton() : nxRandomSeedGuiPushButton("seed") {
    text_ = "Random Seed";
  }
};

class HeightfieldGenerate : public nxHeightfield {
 public:
  HeightfieldGenerate();
  ~HeightfieldGenerate() override;

  void OnParamChanged(int index, nxBase* changer) override;
  int HfOperateImp() override;

  // The new blank grid of size_in_pixels points over size_in_metres, its own scale on.
  bool MakeNew();
  // Drops the grid and clears both flags; the own scale stays as it is.
  void UnmakeNew();
  bool FromShader();
  bool OperateNow();
  // "Generate Now": auto_generate on, then OperateNow; the node is valid afterwards whatever
  // the outcome.
  bool GenerateNowClicked();

  PowerFractalShaderV3* InternalFractal() { return fractal_.get(); }
  bool GridMade() const { return gridMade_ != 0; }

  unsigned char newHeightfield = 1;
  nx2Vector sizeInPixels{1000, 1000};
  nx2Vector sizeInMetres{10000, 10000};
  double featureScale = 2000.0;
  double featureSteepness = 0.25;
  double roughness = 0.875;
  int seed = 0;
  HeightfieldGenerate_RandomiseButton randomiseButton;
  double variation = 1.5;
  int variationMethod = 2;
  double buoyancyFromVariation = 0.5;
  nxShaderLink shader;
  unsigned char positionCenter = 0;
  unsigned char positionLowerLeft = 1;
  nx2Vector position{0, 0};
  unsigned char autoGenerate = 0;
  HeightfieldGenerate_GenerateButton generateButton{this};

 private:
  // The grid of the run: a new grid made once, or the input computed. False in input mode
  // without an input or with a failing one.
  bool PrepareGrid();
  void ConfigureFractal(double xs, double ys);

  std::unique_ptr<PowerFractalShaderV3> fractal_;  // the internal fractal, owned
  int32_t gridMade_ = 0;
  int32_t gridAttempted_ = 0;
  nxDoubleHint featureScaleHint_;
  nxDoubleHint variationHint_;
  nxDoubleHint buoyancyHint_;
  nxIntHint methodHint_;
  unsigned int progressId_ = 0;
  HfLoopRefusal loopRefusal_;
};

nxBase* HeightfieldGenerate_create();
void HeightfieldGenerate_destroy(nxBase* node);
