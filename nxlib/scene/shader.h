// nxShader, the base of every node evaluated at a shading point, and the header-only bases
// nxSurfaceShader, nxColourShader and nxGeometryShader.
#pragma once

#include <memory>

#include "nxlib/foundation/string.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/base.h"

class nxShadingInterface;
class nxRenderingInterface;
class nxRenderState;
class nxAtmosList;

// Shade, Displace and the value queries run on every render thread at once; the base keeps no
// per-call state in the node. Parameter changes and deletion happen on the main thread.
class nxShader : public nxBase {
 public:
  nxShader();
  ~nxShader() override;

  void OnParamChanged(int index, nxBase* changer) override;
  // Reconnects the nodes this shader feeds to what fed it.
  bool OnUserDestroy() override;

  // --- The shader contract, in slot order
  virtual bool Displace(nxShadingInterface& si) = 0;
  virtual bool Shade(nxShadingInterface& si) = 0;
  // A replacement shader that the material forwards; the base has none.
  virtual nxShader* Spawn(nxShadingInterface& si);
  virtual bool HasDisplacement() = 0;
  virtual bool HasShade() = 0;
  virtual float FloatValue(nxShadingInterface& si);
  virtual nxFCol FColValue(nxShadingInterface& si);
  virtual nxVector VectorValue(nxShadingInterface& si);
  virtual bool IsAtmosShader() const { return false; }
  virtual bool IsFunction() const { return false; }
  virtual bool StartRender(nxRenderingInterface& ri) { return false; }
  virtual bool FinishRender(nxRenderingInterface& ri) { return false; }

  // The grey value of a colour, in single precision: 0.2125 R + 0.7152 G, then + 0.0724 B.
  static float Grey(const nxFCol& c) {
    float grey = 0.2125f * c.r + 0.7152f * c.g;
    grey += 0.0724f * c.b;
    return grey;
  }

  // The main input, following chained links; null when nothing is linked.
  nxShader* InputShader() const;
  // The main input when it is a function.
  nxShader* InputFunction() const;
  bool IsEnabled() const;
  // Searched upstream from the main input, never this shader itself.
  nxShader* FindNearestInputShaderByClass(int classId) const;
  nxShader* FindNearestInputShaderByClass(const nxString& className) const;
  nxBase* FindOutputNodeByClass(int classId, bool alsoFromUpstream, nxBase* skip);
  nxBase* FindOutputNodeByClass(const nxString& className, bool alsoFromUpstream);

  // Start or finish every shader among parent's children (and, with recurse, deeper).
  static bool ChildrenStartRender(nxBase* parent, nxRenderState& state, bool recurse);
  static bool ChildrenFinishRender(nxBase* parent, nxRenderState& state, bool recurse);

  // True when the last Spawn call on this thread reached the base's version.
  static bool LastSpawnWasBase();

 protected:
  // The atmosphere list cache of nxAtmosShader, created and dropped under the shader's lock.
  nxAtmosList* CachedAtmosList();
  void DropAtmosList();

 private:
  struct Private;
  std::unique_ptr<Private> private_;
};

// Shaders that displace and shade a surface.
class nxSurfaceShader : public nxShader {
 public:
  bool Displace(nxShadingInterface& si) override = 0;
  bool Shade(nxShadingInterface& si) override = 0;
  bool HasDisplacement() override = 0;
  bool HasShade() override = 0;
};

// Shaders that only colour.
class nxColourShader : public nxShader {
 public:
  bool Displace(nxShadingInterface&) override { return false; }
  bool Shade(nxShadingInterface& si) override = 0;
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
};

// Shaders that only displace: the bodies of displaceable objects.
class nxGeometryShader : public nxShader {
 public:
  bool Displace(nxShadingInterface& si) override = 0;
  bool Shade(nxShadingInterface&) override { return false; }
  bool HasDisplacement() override = 0;
  bool HasShade() override { return false; }

  // Places the body: the identity until the owning object copies its placement in.
  nxTransform<double> transform;
};
