// apGL3CrossBillboardRenderer: draws population instances as three crossed textured squares
// through the instance's centre, each showing one quadrant of a billboard texture.
#pragma once

#include <memory>
#include <string>

#include "nxlib/foundation/transform.h"

class nxView;

class apGL3CrossBillboardRendererImp {
 public:
  virtual ~apGL3CrossBillboardRendererImp() = default;
  virtual void DisposeGLResources() {}
  virtual void SetupForRender() {}
  // The number of squares drawn.
  virtual int Draw(const nxView& view, nxTransform<float>& transform) = 0;
  virtual void CleanupAfterRender() {}
};

// The unit cross in immediate mode under the instance transform.
class apGL3CrossBillboardRendererImpImmediate : public apGL3CrossBillboardRendererImp {
 public:
  int Draw(const nxView& view, nxTransform<float>& transform) override;
};

// The vertex-buffer form: the vertex and texture-coordinate arrays are switched on around the
// instances, but no buffer holds the cross, so it draws nothing. Selected only where vertex
// buffers are supported, which is nowhere in this build.
class apGL3CrossBillboardRendererImpVBO : public apGL3CrossBillboardRendererImp {
 public:
  void SetupForRender() override;
  int Draw(const nxView& view, nxTransform<float>& transform) override { return 0; }
  void CleanupAfterRender() override;

  // The buffers' GL names and the number of instances they hold; none are made.
  uint32_t vertexBuffer = 0;
  uint32_t texCoordBuffer = 0;
  uint32_t indexBuffer = 0;
  uint32_t instanceBuffer = 0;
  uint64_t instanceCount = 0;
};

// SetupForRender once with the texture, Draw per instance, CleanupAfterRender once; blending
// and the alpha test are the caller's. Main thread, with the GL context current.
class apGL3CrossBillboardRenderer {
 public:
  apGL3CrossBillboardRenderer();
  ~apGL3CrossBillboardRenderer();
  apGL3CrossBillboardRenderer(const apGL3CrossBillboardRenderer&) = delete;
  apGL3CrossBillboardRenderer& operator=(const apGL3CrossBillboardRenderer&) = delete;

  // No vertex buffers are provided: the immediate implementation is always used.
  static bool HasVBOSupport() { return false; }
  const apGL3CrossBillboardRendererImp* GetImplementation() const { return imp_.get(); }

  void Init(const std::string&) {}
  void DisposeGLResources() { imp_->DisposeGLResources(); }
  void SetupForRender(const unsigned int& textureName);
  // One instance; 3.
  int Draw(const nxView& view, nxTransform<float>& transform);
  void CleanupAfterRender();

 private:
  std::unique_ptr<apGL3CrossBillboardRendererImp> imp_;
};
