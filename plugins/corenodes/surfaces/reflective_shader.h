// The reflective shader: Fresnel reflection and refraction, highlights from the lights, traced or
// glossy reflections and an absorbing, scattering volume behind a refracting surface.
#pragma once

#include <cassert>
#include <memory>
#include <vector>

#include "nxlib/foundation/vector.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/raytrace/bsdf_medium.h"
#include "nxlib/scene/shader.h"

struct nxIntersection;
struct nxRenderSurfaceInfo;

// What a parent passes into the shader per shading point, one record per render thread, so that
// values varying per point need no parameter change and no lock; each on cache lines of its own,
// as every shading point writes its thread's record.
struct alignas(64) ReflectiveShaderThreadRecord {
  std::unique_ptr<nxVector[]> reflectionJitter;  // glossy ray offsets, made on first use
  std::unique_ptr<nxVector[]> refractionJitter;
  int tableCount = -1;           // number_of_samples the tables were made for
  double tableSoftness = -1.0;   // reflection_softness the tables were made for
  double smallestScale = 1e-12;  // the finest detail the parent resolves, and its reciprocal
  double smallestScaleReciprocal = 1e12;
  float roughnessMultiplier = 1.0f;
  float highlightRoughnessAddend = 0.0f;
  float reflectionRoughnessAddend = 0.0f;
  double normalBendRate = 0.5;
  nxFCol reflectivityMultiplier{1.0f, 1.0f, 1.0f};
  nxFCol reflectivityAddend;
  nxFCol baseColour;  // reflection colour where the Fresnel weight is zero
};

// Shade and the traces run on every render thread at once: they read the parameters and the
// internal inputs and write only the calling thread's record and render state. Parents write
// the internal inputs on the main thread, between renders.
class ReflectiveShader : public nxSurfaceShader {
 public:
  ReflectiveShader();
  ~ReflectiveShader() override;

  bool OnFirstCreate() override;
  void OnParamChanged(int index, nxBase* changer) override;
  // "transparency", a name of old files, is accepted and ignored.
  bool SetParamFromString(const char* name, const nxString& text, nxBase* changer) override;
  using nxBase::SetParamFromString;
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }

  // Attenuates colour along the path inside the volume and adds the light scattered into it:
  // with fromPoint, from point to the hit; without, from the state's eye to point.
  nxFCol ShadeSubsurface(nxRenderState& state, nxFCol colour, const nxVector& point,
                         const nxIntersection& hit, bool fromPoint) const;
  // A ray inside the volume: black at the depth limit or without absorption worth tracing.
  nxFCol TraceInternal(nxRenderState& state, const nxRenderSurfaceInfo& info, const nxVector& from,
                       const nxVector& to, nxIntersection& hit) const;
  // A ray outside the volume.
  nxFCol TraceExternal(nxRenderState& state, const nxRenderSurfaceInfo& info, const nxVector& from,
                       const nxVector& to, nxIntersection& hit) const;

  // The record of a render thread; null (and an assertion) outside the slots.
  ReflectiveShaderThreadRecord* Record(int thread) {
    if (thread < 0 || thread >= static_cast<int>(records_.size())) {
      assert(!"reflective shader thread slot out of range");
      return nullptr;
    }
    return &records_[static_cast<size_t>(thread)];
  }
  int NumRecords() const { return static_cast<int>(records_.size()); }
  // highlight_model for 0 to 3, -1 for any other value: what the specular lobe carries.
  int ModelCode() const { return modelCode_; }

  // --- Parameters, in declaration order
  nxManRgb reflectivity;
  nxManRgb reflectionTint;
  double indexOfRefraction = 1.33;
  unsigned char specularHighlights = 1;
  int highlightModel = 3;
  double highlightIntensity = 1.0;
  double causticIntensity = 1.0;
  double specularRoughness = 0.1;
  nxShaderLink specularRoughnessFunction;
  double specularTweak = 0.5;
  unsigned char rayTracedReflections = 1;
  double reflectionSoftness = 0.0;
  int numberOfSamples = 4;

  // --- Internal inputs, written directly by a parent shader
  bool doubleSided = true;  // thin walled: normals face the viewer, refraction does not bend
  nxManRgb transparency;
  double decayDistance = -1.0;  // negative: no volume
  nxManRgb decayTint;           // per-channel relative free path inside the volume
  double volumeDensity = 0.0;
  nxManRgb volumeColour;
  nxShader* volumeDensityFunction = nullptr;  // not owned
  nxShader* volumeColourFunction = nullptr;   // not owned
  bool colourIsVolumetric = false;  // the path tracer evaluates the colour function instead
  int ptVolumeMethod = 0;

 private:
  // The medium a ray continuing inside the volume carries; si is the point being shaded.
  nxBsdfMedium VolumeBlock(nxShadingInterface& si) const;
  // Makes the glossy tables for the current count and softness when they differ; false when
  // they cannot be allocated.
  bool EnsureJitterTables(ReflectiveShaderThreadRecord& rec, nxShadingInterface& si) const;

  nxDoubleHint iorHint_;
  nxDoubleHint highlightIntensityHint_;
  nxDoubleHint causticIntensityHint_;
  nxDoubleHint roughnessHint_;
  nxDoubleHint softnessHint_;
  nxIntHint modelMenu_;
  nxIntHint samplesHint_;
  int modelCode_ = 3;
  std::vector<ReflectiveShaderThreadRecord> records_;
};

// 0.5 (1 + erf(x)) by the four-term rational approximation, in single precision.
float ErrorFunctionSigmoid(float x);
// A soft disc of angular radius r with an edge of width about 1.9 w, normalised by its area, at
// the angle whose cosine is c.
double DEV_SpecularApprox_Sub(double c, double r, double w);
// Three soft discs about radius r widened by roughness w: the closed-form highlight of a light of
// angular radius r seen through a rough refracting surface.
double DEV_SpecularApprox(double c, double r, double w);

nxBase* ReflectiveShader_create();
void ReflectiveShader_destroy(nxBase* node);
