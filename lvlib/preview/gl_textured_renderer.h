// apGLTexturedRenderer: draws a preview scene's triangles in batches by scene and material, each
// with the texture made from the default shader its material leads to.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "lvlib/preview/gl_texture.h"

class nxBase;
class nxF4Image;
class nxMaterial;
class nxScene;
class nxView;
class apGLTexturedRenderer;

// Batches, their textures and the GL names made since the last Init. Neither flavour deletes a
// GL name when destroyed: the renderer manager hands them to the context's owner.
class apGLTexturedRendererImp {
 public:
  using SceneRef = std::shared_ptr<nxScene>;
  // Material index to the triangle indices of one scene with that material.
  using MaterialBatches = std::map<uint32_t, std::vector<uint32_t>>;

  explicit apGLTexturedRendererImp(apGLTexturedRenderer* owner) : owner_(owner) {}
  virtual ~apGLTexturedRendererImp();
  apGLTexturedRendererImp(const apGLTexturedRendererImp&) = delete;
  apGLTexturedRendererImp& operator=(const apGLTexturedRendererImp&) = delete;

  // Clears the tables and deletes the textures made since the last Init in the current
  // context. The second argument is not read.
  virtual void Init(SceneRef scene, unsigned long n);
  // The draw count: batches issued since construction (a compiled batch once).
  virtual uint64_t Draw(const nxView& view) = 0;
  virtual std::vector<uint32_t> GetDisplayLists() const { return {}; }
  virtual std::vector<uint32_t> GetTexIDs() const { return textureNames_; }

  // The default shader giving the material its colour, or null: the shader itself, a parts
  // shader's last part named like the material that links one, or a multi shader's
  // "shader_<sub-shader index>" when it links one.
  static nxBase* FindPreviewShader(const nxMaterial* material);
  // The size of the shader's colour image, else of its opacity image; 1 x 1 without one.
  static void PreviewImageSize(nxBase* shader, int& width, int& height);
  // A float RGBA image of the preview size filled from a default shader; null for another.
  static std::unique_ptr<nxF4Image> MakePreviewImage(nxBase* shader);
  static void FillPreviewImage(nxBase* shader, nxF4Image& image);
  // A diagnostic line per shader of the material: its name and class, a parts shader's parts
  // and the shaders they link.
  static void PrintMaterial(const nxScene& scene, uint32_t material);

  const std::map<SceneRef, MaterialBatches>& Batches() const { return batches_; }
  // The texture of a batch, 0 for none.
  uint32_t BatchTexture(const nxScene* scene, uint32_t material) const;
  uint64_t DrawCount() const { return drawCount_; }

 protected:
  void CollectBatches(const SceneRef& scene);
  void AddBatchTriangle(const SceneRef& scene, uint32_t material, uint32_t triangle);
  // One texture per default shader, shared by every batch whose material leads to it.
  void BuildTextures();
  void SetBatchTexture(const SceneRef& scene, uint32_t material, uint32_t name);
  void BindBatchTexture(const SceneRef& scene, uint32_t material) const;
  void DrawBatch(const SceneRef& scene, const std::vector<uint32_t>& triangles);

  apGLTexturedRenderer* owner_;  // not owned
  std::weak_ptr<nxScene> scene_;
  uint64_t drawCount_ = 0;
  std::map<SceneRef, MaterialBatches> batches_;
  std::map<SceneRef, std::map<uint32_t, uint32_t>> batchTextures_;
  std::map<const nxBase*, uint32_t> shaderTextures_;
  std::vector<std::shared_ptr<apGLTexture>> textures_;
  std::vector<uint32_t> textureNames_;
};

// Collects and issues the batches at every draw; used for a single draw into an image.
class apGLTexturedRendererImpImmediate : public apGLTexturedRendererImp {
 public:
  using apGLTexturedRendererImp::apGLTexturedRendererImp;
  void Init(SceneRef scene, unsigned long n) override;
  uint64_t Draw(const nxView& view) override;
};

// Compiles one display list per batch at the first draw after Init and replays them under the
// scene's transform.
class apGLTexturedRendererImpList : public apGLTexturedRendererImp {
 public:
  using apGLTexturedRendererImp::apGLTexturedRendererImp;
  void Init(SceneRef scene, unsigned long n) override;
  uint64_t Draw(const nxView& view) override;
  std::vector<uint32_t> GetDisplayLists() const override { return displayLists_; }

 private:
  std::vector<uint32_t> displayLists_;
};

// Every drawing node makes one per GL context (list flavour), initialises it with its preview
// scene and registers it with its renderer manager. Main thread, with the context current.
class apGLTexturedRenderer {
 public:
  apGLTexturedRenderer();
  explicit apGLTexturedRenderer(nxBase* node);
  virtual ~apGLTexturedRenderer();
  apGLTexturedRenderer(const apGLTexturedRenderer&) = delete;
  apGLTexturedRenderer& operator=(const apGLTexturedRenderer&) = delete;

  // An immediate-flavour renderer for one draw; the caller deletes it.
  static apGLTexturedRenderer* CreateImmediateRenderer(nxBase* node);

  // Remembers the scene weakly; every caller passes 1.
  virtual void Init(std::shared_ptr<nxScene> scene, unsigned long n);
  // The draw count, 0 when nothing was drawn.
  virtual int Draw(const nxView& view);
  // Drops the node's cached texture data and initialises again with the remembered scene.
  virtual void UpdateTextures(const unsigned int& context, nxBase* node);
  virtual std::vector<uint32_t> GetDisplayLists() const;
  virtual std::vector<uint32_t> GetTexIDs() const;

  nxBase* Node() const { return node_; }
  std::shared_ptr<nxScene> Scene() const { return scene_.lock(); }
  const apGLTexturedRendererImp& Implementation() const { return *imp_; }

 private:
  struct Immediate {};
  apGLTexturedRenderer(nxBase* node, Immediate);

  std::unique_ptr<apGLTexturedRendererImp> imp_;
  nxBase* node_ = nullptr;  // not owned
  std::weak_ptr<nxScene> scene_;
};
