// The merge shader: its main input and a second shader, shaded and displaced from one start
// state and combined by weight, controller or altitude, and the texture-space helpers it uses.
#pragma once

#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"

class MergeShader : public nxShader {
 public:
  MergeShader();
  ~MergeShader() override;

  // Nodes made new use the current texture space; files without the value keep legacy (0).
  bool OnFirstCreate() override;
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return mergeDisplacement != 0; }
  bool HasShade() override { return mergeColour != 0; }

  // The weight of shader A per channel (m) and which of the two shaders must run. The caller
  // sets both need flags first and passes decide exactly in merge mode 0. The factor colours
  // are min(1, 2 (1 - m)) and min(1, 2 mix_to_A). False when shader A or the input is missing.
  bool Setup(nxShadingInterface& si, nxShader* input, nxShader*& shaderA, bool& needInput,
             bool& needA, nxFCol& weight, nxFCol& factorInput, nxFCol& factorA, bool decide);

  // --- Parameters, in declaration order
  nxShaderLink shaderALink;
  double mixToA = 0.5;
  nxShaderLink mixController;
  int chooseByAltitude = 0;  // 0 all, 1 highest (raise), 2 lowest (cut away)
  int textureSpace = 0;      // 0 legacy, 1 current texture space, 2 undisplaced space
  unsigned char mergeColour = 1;
  int colourMergeMode = 0;
  unsigned char mergeDisplacement = 1;
  int displaceMergeMode = 0;

 private:
  bool OnlyInput(nxShadingInterface& si, bool displace);

  nxIntHint altitudeMenu_, spaceMenu_, modeMenu_;
};

// Mode 2 (undisplaced space): Pt = Ptg and Nt = N = Ni, answering true; otherwise nothing.
bool SetupTextureSpaceForDisplacement(nxShadingInterface& si, int mode);
// Mode 2: Pt = Ptg and Nt = Ni, answering true; otherwise nothing.
bool SetupTextureSpaceForShading(nxShadingInterface& si, int mode);
void RestoreTextureSpaceAfterDisplacement(nxShadingInterface& si, const nxVector& Pt,
                                          const nxVector& Nt, const nxVector& N);
void RestoreTextureSpaceAfterShading(nxShadingInterface& si, const nxVector& Pt,
                                     const nxVector& Nt);
// The shader's diffuse colour, at the undisplaced position and normal in mode 2.
nxFCol CallShaderWithTextureSpace(nxShadingInterface& si, nxShader* shader, int mode);

nxBase* MergeShader_create();
void MergeShader_destroy(nxBase* node);
