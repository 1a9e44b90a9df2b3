// nxAtmosShader: the base of atmosphere, fog and cloud shaders.
#pragma once

#include "nxlib/scene/shader.h"

class nxAtomicIntegrator;
struct nxAtmosSample;

class nxAtmosShader : public nxShader {
 public:
  bool Displace(nxShadingInterface&) override { return false; }
  // Shades the current ray segment through a private atmosphere list holding this shader.
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
  bool IsAtmosShader() const override { return true; }

  // --- Appended to the shader contract, in slot order
  virtual bool OnAddToRender(nxRenderingInterface& ri) { return false; }
  // Places samples along the segment; returns this shader's per-ray data for its slot.
  virtual void* GenerateSamples(nxRenderState& state, nxAtomicIntegrator& integrator,
                                void* data) = 0;
  virtual void ShadeSample(nxRenderState& state, nxAtmosSample& sample) = 0;
  virtual void* FreeIntegrationData(nxAtomicIntegrator& integrator, void* data) { return nullptr; }
};
