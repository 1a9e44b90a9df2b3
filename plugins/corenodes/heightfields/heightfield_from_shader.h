// HeightfieldFromShader: samples a linked displacement shader over its input's grid, when asked
// to.
#pragma once

#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/scene/heightfield.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/heightfields/heightfield_operator.h"
#include "plugins/corenodes/heightfields/shader_sampling.h"

class HeightfieldFromShader;

class HeightfieldFromShader_GenerateButton : public HeightfieldButton<HeightfieldFromShader> {
 public:
  explicit HeightfieldFromShader_GenerateButton(HeightfieldFromShader* node);
};

class HeightfieldFromShader : public nxHeightfield {
 public:
  HeightfieldFromShader();
  ~HeightfieldFromShader() override;

  void OnParamChanged(int index, nxBase* changer) override;
  int HfOperateImp() override;

  bool FromShader();
  bool OperateNow();
  // "Generate Now": OperateNow; the node is valid afterwards whatever the outcome.
  bool GenerateNowClicked();

  nxShaderLink shader;
  unsigned char autoGenerate = 0;
  unsigned char positionCenter = 0;
  unsigned char positionLowerLeft = 1;
  nx2Vector position{0, 0};
  HeightfieldFromShader_GenerateButton generateButton{this};

 private:
  nxShader* shaderNode_ = nullptr;  // the shader of the last run, not owned
  unsigned int progressId_ = 0;
  HfLoopRefusal loopRefusal_;
};

nxBase* HeightfieldFromShader_create();
void HeightfieldFromShader_destroy(nxBase* node);
