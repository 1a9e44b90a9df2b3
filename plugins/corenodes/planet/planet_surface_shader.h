// PlanetSurfaceShader: raises a whole planet's surface into continents and mountains from warped
// multi-octave noise, holding it flat below the local sea level.
#pragma once

#include "nxlib/foundation/vector.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/scene/shader.h"

// Displace and Shade run on every render thread at once; they read only the parameters.
class PlanetSurfaceShader : public nxSurfaceShader {
 public:
  PlanetSurfaceShader();

  // The seven "..._color" names of older projects are the "..._colour" ones.
  bool SetParamFromString(const char* name, const nxString& text, nxBase* changer) override;
  using nxBase::SetParamFromString;
  // Moves P along Ng by the larger of the altitude and the local sea level.
  bool Displace(nxShadingInterface& si) override;
  // One Lambert lobe of the utility colour.
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }

  // The surface altitude in metres at p; seaLevel receives the local sea level there.
  double Altitude(const nxVector& p, double& seaLevel) const;

  // --- Parameters, in declaration order
  int seed = 0;
  // Colour regions: declared, saved and read, but without effect on the shading.
  nxManRgb lowlandColour;
  nxManRgb rockyLowlandColour;
  double highlandAltitude = 500.0;
  double highlandFuzziness = 100.0;
  nxManRgb highlandColour;
  nxManRgb rockyHighlandColour;
  double snowline = 1000.0;
  double snowlineFuzziness = 100.0;
  nxManRgb snowColour;
  nxManRgb ambientLightColour;
  double continentScale = 5000000.0;
  double continentAmplitude = 1000.0;
  double amplitudeVariation = 1.0;
  double continentRoughness = 1.0;
  double roughnessVariation = 1.0;
  double mountainScale = 5000.0;
  double mountainRoughness = 0.5;
  double oceanLevel = 0.0;
  double oceanIndexOfRefraction = 1.33;
  double oceanDecayDistance = 10.0;
  double oceanDecayPower = 1.5;
  nxManRgb oceanDecayColour;
  nxManRgb oceanSkyReflection;
  int displacementOctaves = 32;
  double warpAmount = 1.0;
  double slopeClip = 0.25;
  double coastlineErosion = 1000.0;
};

nxBase* PlanetSurfaceShader_create();
void PlanetSurfaceShader_destroy(nxBase* node);
