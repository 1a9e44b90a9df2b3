// The light-record scheme that the sunlight, light source and spotlight share: the makers'
// default record, colours and switches, and the glowing sphere of their visible bodies.
#pragma once

#include <memory>

#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/raytrace/light.h"
#include "nxlib/render/view.h"

class nxBase;
class nxScene;
class nxShader;

// Soft shadows trace this many rays from every point a light reaches: a hundred (five times the
// control's top) take a 16 x 16 terrain three seconds under a sun or a light source, a thousand
// twenty, ten thousand minutes. Fewer than one act as one.
inline constexpr double kApMaxSoftShadowSamples = 100.0;

// Destroys a node made by nxCreateObject through the class pool.
struct apPoolObjectDeleter {
  void operator()(nxShader* shader) const;
};
using apPoolShader = std::unique_ptr<nxShader, apPoolObjectDeleter>;

// A shader of a registered class, not a child and not saved; null when the class is not
// registered (its plug-in is not loaded) or is no shader.
apPoolShader apCreatePoolShader(const char* className);

// The record every light maker starts from: white on surfaces and atmospheres, a one-degree
// directional light along +x with the shadow, glow and highlight switches on.
nxLight apDefaultLightRecord();

// A switch parameter counts as on exactly when it is 1.
inline bool apIsOne(unsigned char value) { return value == 1; }

// The shadow, glow and highlight switches every light node stores, as its parameters hold them.
struct apLightSwitches {
  unsigned char castShadows = 1;
  unsigned char shadowsOfSurfaces = 1;
  unsigned char shadowsOfAtmosphere = 1;
  unsigned char softShadows = 0;
  unsigned char glowInAtmosphere = 0;
  unsigned char specularHighlights = 1;
};

// Sets the record's six switches from the node's.
void apApplyLightSwitches(nxLight& light, const apLightSwitches& switches);

// The record of a point light at position: the node's switches, maxDistance, softShadowSamples,
// radius as both radii, and a view made anew at position, also handed back in view so that the
// scenes made before keep theirs. Colours are the caller's.
nxLight apPointLightRecord(const nxVector& position, double radius, const apLightSwitches& switches,
                           double maxDistance, int softShadowSamples,
                           std::shared_ptr<nxView>& view);

// colour in render space times strength (single precision) for each switch that is on, black
// for each that is off.
void apSetLightColours(nxLight& light, const nxManRgb& colour, double strength, bool surfaces,
                       bool atmosphere);

// The visible body of a light: in a group named groupName that casts no shadows and is not seen
// in reflections, a 16 by 8 polygon sphere at centre with the sphere geometry shader as its
// body and the constant shader as its surface; then the constant shader's "colour" becomes the
// stored colour times colourScale. Either shader may be null. False when the sphere cannot be
// added (the group is closed and the colour left alone). Changes are made by maker, forced.
bool apAddGlowingSphere(nxScene& scene, const nxString& groupName, nxBase* maker,
                        nxShader* geometryShader, nxShader* constantShader, const nxVector& centre,
                        double radius, const nxManRgb& colour, double colourScale);
