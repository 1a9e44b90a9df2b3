// nxMaterial, the shaders and switches of a surface with its passes, and nxPersistentMaterial.
#pragma once

#include <cstdint>

#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/destruction_notifier.h"

class nxShader;
class nxRenderState;

// Scene makers fill one and hand it to the scene, which copies it into the store.
class nxMaterial {
 public:
  // Per-component colours of SurfaceShade, and the 28 colours of each lighting term.
  static constexpr int kComponents = 27;
  static constexpr int kLightingColours = kComponents + 1;

  nxShader* geometryDisplacer = nullptr;  // not owned
  nxShader* surfaceDisplacer = nullptr;   // not owned; also asked to Spawn
  nxShader* surfaceShader = nullptr;      // not owned
  nxShader* atmosShader = nullptr;        // not owned
  float displacementTolerance = 1.0f;
  bool doubleSided = false;
  bool useSmoothNormals = true;
  bool smoothPolygonsAtTerminator = false;
  bool shadowBumpsAtTerminator = false;
  uint32_t id = 1;
  nxString name;
  uint32_t reserved = 2;  // copied, never interpreted

  // The passes run on every render thread at once and only read the material.
  void GeometryDisplace(nxRenderState& state) const;
  void SurfaceDisplace(nxRenderState& state) const;
  // The shader to use in the surface displacer's place; null without a surface displacer.
  nxShader* SurfaceSpawn(nxRenderState& state) const;
  // components: null, or kComponents colours to receive reflection plus transmission of each
  // lighting component.
  void SurfaceShade(nxRenderState& state, nxFCol* components) const;
  void AtmosShade(nxRenderState& state) const;

  // Colour 0 of each 28-colour lighting term goes to the state's indirect colour; component k
  // is reflection colour k + 1 plus transmission colour k + 1.
  static void RouteLightingComponents(const nxFCol* reflection, const nxFCol* transmission,
                                      nxFCol& indirectRefl, nxFCol& indirectTrans,
                                      nxFCol* components) {
    indirectRefl = reflection[0];
    indirectTrans = transmission[0];
    for (int k = 0; k < kComponents; ++k) components[k] = reflection[k + 1] + transmission[k + 1];
  }

 private:
  // The common start of every pass: false when the pass has no shader.
  bool BeginPass(nxRenderState& state, const nxShader* shader) const;
};

// A store entry: a dependant of each of its shaders, so that a shader being destroyed clears
// its pointers. Owned by the store until the process ends.
class nxPersistentMaterial : public nxDependant {
 public:
  nxPersistentMaterial(const nxMaterial& material, int rayMask);
  nxPersistentMaterial(const nxPersistentMaterial& other);
  nxPersistentMaterial& operator=(const nxPersistentMaterial& other);
  ~nxPersistentMaterial() override;

  void OnDestructionNotifierPreDestroy(const nxDestructionNotifier* notifier) override;

  nxMaterial material;
  int32_t rayMask = -1;  // embree ray mask of the holding group; -1 outside any group

 private:
  void Register();
  void Unregister();
};
