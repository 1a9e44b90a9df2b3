// The passes of nxMaterial and the registration of nxPersistentMaterial with its shaders.
#include "nxlib/scene/material.h"

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader.h"

// Without a shader it returns before touching the state, so the state keeps the material of the
// pass before. The cast only fits the state's non-const pointer: render threads share the
// material, so nothing may write through currentMaterial.
bool nxMaterial::BeginPass(nxRenderState& state, const nxShader* shader) const {
  if (!shader) return false;
  state.currentMaterial = const_cast<nxMaterial*>(this);
  // Set again at the start of each pass that has a shading record, so that what one shader leaves
  // in these fields does not reach the next.
  if (state.bsdf) {
    // The single-precision value, as every shader has always seen it.
    state.SmoothSize = static_cast<double>(1e-6f);
    state.DEV_CloudFeatureScalar = 1.0;
    state.DEV_FractalTailBoost = 0.0;
    state.DEV_FractalUpperThreshold = 0.0;
    state.DEV_FractalLowerThreshold = 0.0;
    state.DEV_FractalMultiplier = 1.0;
  }
  return true;
}

void nxMaterial::GeometryDisplace(nxRenderState& state) const {
  if (!BeginPass(state, geometryDisplacer)) return;
  geometryDisplacer->Displace(state.ShadingInterface());
  // Has to follow Displace, to copy the point as the displacer left it. SurfaceDisplace does not
  // touch Ptg.
  state.Ptg = state.Pt;
}

void nxMaterial::SurfaceDisplace(nxRenderState& state) const {
  if (!BeginPass(state, surfaceDisplacer)) return;
  surfaceDisplacer->Displace(state.ShadingInterface());
}

nxShader* nxMaterial::SurfaceSpawn(nxRenderState& state) const {
  if (!BeginPass(state, surfaceDisplacer)) return nullptr;
  nxShader::LastSpawnWasBase();
  nxShader* spawned = surfaceDisplacer->Spawn(state.ShadingInterface());
  // The result can be the material's own displacer rather than a new object, so a caller must not
  // assume it was given something to delete.
  return nxShader::LastSpawnWasBase() ? surfaceDisplacer : spawned;
}

void nxMaterial::AtmosShade(nxRenderState& state) const {
  if (!BeginPass(state, atmosShader)) return;
  atmosShader->Shade(state.ShadingInterface());
}

void nxMaterial::SurfaceShade(nxRenderState& state, nxFCol* components) const {
  if (!BeginPass(state, surfaceShader)) return;
  // Without a shading record there is no BSDF to clear, fill or light.
  if (state.bsdf) state.bsdf->Clear();
  surfaceShader->Shade(state.ShadingInterface());
  // The shader itself can end the pass by setting stopShading; the indirect colours and components
  // then keep their earlier values.
  if (state.stopShading || !state.bsdf) return;
  const nxBsdf& bsdf = *state.bsdf;
  state.OutputSurfaceEmissionAndStandardLighting(bsdf);
  // With maxRayDepth 4, depths 0 to 2 go on to indirect light and depth 3 ends here with
  // components unwritten, so the caller must initialise them.
  if (!(state.LightDepth < state.maxRayDepth - 1 && state.doCo && state.context->pathTracing))
    return;
  nxFCol kind4, kind5;
  if (!components) {
    nxFCol reflection, transmission;
    state.IndirectDiffReflLightingInto(nxPathTrace::Accumulator{&reflection, 1}, bsdf);
    state.IndirectDiffTransLightingInto(nxPathTrace::Accumulator{&transmission, 1}, bsdf);
    // Adds to the same accumulator as the diffuse transmission, so indirectDiffTrans holds both.
    state.PathTraceSurfaceBsdf(nxPathTrace::Accumulator{&transmission, 1}, bsdf);
    state.indirectDiffRefl = reflection;
    state.indirectDiffTrans = transmission;
  } else {
    std::unique_ptr<nxFCol[]> reflection(new nxFCol[kLightingColours]);
    std::unique_ptr<nxFCol[]> transmission(new nxFCol[kLightingColours]);
    state.IndirectDiffReflLightingInto(nxPathTrace::Accumulator{reflection.get(), kLightingColours},
                                       bsdf);
    state.IndirectDiffTransLightingInto(
        nxPathTrace::Accumulator{transmission.get(), kLightingColours}, bsdf);
    state.PathTraceSurfaceBsdf(nxPathTrace::Accumulator{transmission.get(), kLightingColours},
                               bsdf);
    RouteLightingComponents(reflection.get(), transmission.get(), state.indirectDiffRefl,
                            state.indirectDiffTrans, components);
  }
  // Gathered as one colour whether or not components were asked for: components never include
  // these lobes.
  state.PathTraceLobesKind4(nxPathTrace::Accumulator{&kind4, 1}, bsdf);
  state.PathTraceLobesKind5(nxPathTrace::Accumulator{&kind5, 1}, bsdf);
  state.indirectSpecRefl = kind4;
  state.indirectSpecTrans = kind5;
}

// --- nxPersistentMaterial

nxPersistentMaterial::nxPersistentMaterial(const nxMaterial& material_, int rayMask_)
    : material(material_), rayMask(rayMask_) {
  Register();
}

nxPersistentMaterial::nxPersistentMaterial(const nxPersistentMaterial& other)
    : nxDependant(other), material(other.material), rayMask(other.rayMask) {
  Register();
}

nxPersistentMaterial& nxPersistentMaterial::operator=(const nxPersistentMaterial& other) {
  if (this == &other) return *this;
  // Must come before the material is replaced: it walks the current pointers, and the old shaders
  // would otherwise keep this entry as a dependant.
  Unregister();
  material = other.material;
  rayMask = other.rayMask;
  Register();
  return *this;
}

nxPersistentMaterial::~nxPersistentMaterial() { Unregister(); }

void nxPersistentMaterial::OnDestructionNotifierPreDestroy(const nxDestructionNotifier* notifier) {
  // No early exit, since one shader may fill several slots. A cleared slot is skipped by the later
  // Unregister, which so never calls a destroyed shader.
  for (nxShader** shader : {&material.geometryDisplacer, &material.surfaceDisplacer,
                            &material.surfaceShader, &material.atmosShader}) {
    if (*shader && static_cast<const nxDestructionNotifier*>(*shader) == notifier)
      *shader = nullptr;
  }
}

// A shader in two slots is registered twice and forgotten twice. The calls pair up only while the
// pointers stay as registered, so change shaders through assignment, not by writing to the public
// material.
void nxPersistentMaterial::Register() {
  for (nxShader* shader : {material.geometryDisplacer, material.surfaceDisplacer,
                           material.surfaceShader, material.atmosShader})
    if (shader) shader->RegisterDependant(this);
}

void nxPersistentMaterial::Unregister() {
  for (nxShader* shader : {material.geometryDisplacer, material.surfaceDisplacer,
                           material.surfaceShader, material.atmosShader})
    if (shader) shader->ForgetDependant(this);
}
