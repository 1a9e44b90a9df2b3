// The transform shaders: a linked shader, or the main input, evaluated in translated, rotated
// and scaled texture space.
#pragma once

#include "nxlib/nodes/node_link.h"
#include "nxlib/scene/shader.h"

// The start space, translation, rotation and scale that both transform shaders declare; the
// three switches carry other names in each class.
class TransformShaderBase : public nxSurfaceShader {
 public:
  // Keeps the three space switches exclusive.
  void OnParamChanged(int index, nxBase* changer) override;

  // Pt from its start space through translate, rotate (Y, then X, then Z) and scale; the
  // smoothing size follows the scale. Callers restore both afterwards.
  void TransformPtAndSmoothing(nxShadingInterface& si) const;

  unsigned char useWorldSpace = 0;
  unsigned char useUndisplacedSpace = 0;
  unsigned char useStickyWorldSpace = 0;
  unsigned char translate = 0;
  nxVector translateBy;
  unsigned char rotate = 0;
  nxVector rotateBy;
  unsigned char scale = 0;
  nxVector scaleBy{1, 1, 1};

 protected:
  // Declares the list after the class's own first parameters; the names are the switches'.
  void DeclareTransformParams(const char* translateName, const char* rotateName,
                              const char* scaleName);
  // Saves Pt and the smoothing size, transforms, runs the operation and restores both.
  static bool CallTransformed(const TransformShaderBase& node, nxShadingInterface& si,
                              nxShader* shader, bool displace);
};

// Runs its main input first, then the shader linked as "shader" in transformed texture space.
class TransformShader : public TransformShaderBase {
 public:
  TransformShader();
  bool Displace(nxShadingInterface& si) override { return Run(si, true); }
  bool Shade(nxShadingInterface& si) override { return Run(si, false); }
  // Those of the linked shader; the main input plays no part.
  bool HasDisplacement() override;
  bool HasShade() override;

  nxShaderLink shader;

 private:
  bool Run(nxShadingInterface& si, bool displace);
};

// Evaluates its own main input in transformed texture space.
class TransformInputShader : public TransformShaderBase {
 public:
  TransformInputShader();
  bool Displace(nxShadingInterface& si) override { return Run(si, true); }
  bool Shade(nxShadingInterface& si) override { return Run(si, false); }
  bool HasDisplacement() override;
  bool HasShade() override;

 private:
  bool Run(nxShadingInterface& si, bool displace);
};

nxBase* TransformShader_create();
void TransformShader_destroy(nxBase* node);
nxBase* TransformInputShader_create();
void TransformInputShader_destroy(nxBase* node);
