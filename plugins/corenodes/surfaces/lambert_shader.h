// The Lambert shader: a plain diffuse surface with an optional translucency.
#pragma once

#include "nxlib/image/man_rgb.h"
#include "nxlib/scene/shader.h"

// Its parameters are declared by LambertShader_create, not by the constructor: a node made
// otherwise has only the shader base's.
class LambertShader : public nxSurfaceShader {
 public:
  // "diffuse_color" and "use_existing_color", names of old files, set the new parameters.
  bool SetParamFromString(const char* name, const nxString& text, nxBase* changer) override;
  using nxBase::SetParamFromString;
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }

  nxManRgb diffuseColour;
  unsigned char useExistingColour = 0;
  unsigned char translucent = 0;
  double translucencyAmount = 1.0;
  nxManRgb translucencyTint;
};

// A new Lambert shader with its parameters declared.
nxBase* LambertShader_create();
void LambertShader_destroy(nxBase* node);
