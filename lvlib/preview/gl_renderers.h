// The preview renderers an object node registers per GL context: bounding boxes, mesh lines,
// textured mesh, skeleton and crossed billboards. They hold the scene they were prepared from;
// nothing is compiled until a view draws.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nxlib/foundation/transform.h"

class nxBase;
class nxScene;
class nxView;

// The twelve edges of one scene's box.
class apGLBoundingBoxRenderer {
 public:
  virtual ~apGLBoundingBoxRenderer() = default;
  virtual void Init(std::shared_ptr<nxScene> scene) { scene_ = std::move(scene); }
  // The number of edges drawn.
  virtual int Draw(const nxView& view) { return 0; }
  // The compiled display list, 0 for none.
  virtual uint32_t GetDisplayList() const { return 0; }

  std::shared_ptr<nxScene> Scene() const { return scene_.lock(); }

 protected:
  std::weak_ptr<nxScene> scene_;
};

// Draws instances as three crossed textured planes: SetupForRender once with the texture, Draw
// per instance, CleanupAfterRender once.
class apGL3CrossBillboardRenderer {
 public:
  virtual ~apGL3CrossBillboardRenderer() = default;
  virtual void SetupForRender(const unsigned int& texture) { texture_ = texture; }
  virtual void Draw(const nxView& view, nxTransform<float>& transform) { ++draws_; }
  virtual void CleanupAfterRender() { texture_ = 0; }
  virtual void DisposeGLResources() {}

  unsigned int Texture() const { return texture_; }
  int Draws() const { return draws_; }

 protected:
  unsigned int texture_ = 0;
  int draws_ = 0;
};

class apGLMeshLinesRenderer {
 public:
  virtual ~apGLMeshLinesRenderer() = default;
  // flags: 1 for the objects' preview meshes.
  virtual void Init(std::shared_ptr<nxScene> scene, unsigned long flags) {
    scene_ = std::move(scene);
    flags_ = flags;
  }
  // The number of primitives drawn.
  virtual int Draw(const nxView& view, unsigned char shaded) { return 0; }
  // Compiled GL display lists, handed to the context's owner on removal.
  virtual std::vector<uint32_t> GetDisplayLists() const { return displayLists_; }

  const std::shared_ptr<nxScene>& Scene() const { return scene_; }
  unsigned long Flags() const { return flags_; }

 protected:
  std::shared_ptr<nxScene> scene_;
  unsigned long flags_ = 0;
  std::vector<uint32_t> displayLists_;
};

class apGLTexturedRenderer {
 public:
  // owner: the node whose materials give the textures.
  explicit apGLTexturedRenderer(nxBase* owner) : owner_(owner) {}
  virtual ~apGLTexturedRenderer() = default;
  virtual void Init(std::shared_ptr<nxScene> scene, unsigned long flags) {
    scene_ = std::move(scene);
    flags_ = flags;
  }
  virtual void UpdateTextures(const unsigned int& context, nxBase* owner) { ++textureUpdates_; }
  virtual int Draw(const nxView& view) { return 0; }
  virtual std::vector<uint32_t> GetDisplayLists() const { return displayLists_; }
  virtual std::vector<uint32_t> GetTexIDs() const { return texIds_; }

  nxBase* Owner() const { return owner_; }
  const std::shared_ptr<nxScene>& Scene() const { return scene_; }
  int TextureUpdates() const { return textureUpdates_; }

 protected:
  nxBase* owner_;
  std::shared_ptr<nxScene> scene_;
  unsigned long flags_ = 0;
  int textureUpdates_ = 0;
  std::vector<uint32_t> displayLists_;
  std::vector<uint32_t> texIds_;
};

class apGLSkeletonRenderer {
 public:
  virtual ~apGLSkeletonRenderer() = default;
  virtual void Init(std::shared_ptr<nxScene> scene) { scene_ = std::move(scene); }
  virtual int Draw(const nxView& view) { return 0; }
  virtual std::vector<uint32_t> GetDisplayLists() const { return displayLists_; }

  const std::shared_ptr<nxScene>& Scene() const { return scene_; }

 protected:
  std::shared_ptr<nxScene> scene_;
  std::vector<uint32_t> displayLists_;
};
