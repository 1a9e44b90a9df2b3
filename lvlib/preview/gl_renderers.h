// The preview renderers an object node registers per GL context: bounding boxes, mesh lines,
// textured mesh, skeleton and crossed billboards. Each holds the scene it was prepared from;
// display lists are compiled at the first draw. GL goes through the framework's call table.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lvlib/preview/gl_3cross_billboard_renderer.h"
#include "lvlib/preview/gl_3cross_texture_generator.h"
#include "lvlib/preview/gl_textured_renderer.h"
#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/matrix.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/foundation/vector.h"

class nxBase;
class nxScene;
class nxView;

// The twelve edges of a box spanned from corner o by the edge vectors ex, ey, ez: a loop of
// eight corners, then four separate lines (pairs). Issued with z negated for the preview's GL.
struct apGLBoxOutline {
  nxVector loop[8];
  nxVector lines[8];
  static apGLBoxOutline Spanned(const nxVector& o, const nxVector& ex, const nxVector& ey,
                                const nxVector& ez);
  static apGLBoxOutline Of(const nxBoundingBox& box);
  void Issue() const;
};

// A transform's row-major matrix in OpenGL's column order.
void apGLColumnOrder(const nxTransform<double>& t, double out[16]);
// glPushMatrix, then scale(1, 1, -1) . T . scale(1, 1, -1): the scene transform in the
// preview's mirrored space. The caller pops.
void apGLPushSceneTransform(const nxTransform<double>& t);

class apGLBoundingBoxRendererImp {
 public:
  virtual ~apGLBoundingBoxRendererImp() = default;
  virtual void Init(std::shared_ptr<nxScene> scene) = 0;
  // The number of edges drawn.
  virtual int Draw(const nxView& view) = 0;
  virtual uint32_t GetDisplayList() const { return 0; }
};

// Draws the scene's world box each time; holds no GL object.
class apGLBoundingBoxRendererImpImmediate : public apGLBoundingBoxRendererImp {
 public:
  void Init(std::shared_ptr<nxScene> scene) override { scene_ = std::move(scene); }
  int Draw(const nxView& view) override;

 private:
  std::weak_ptr<nxScene> scene_;
};

class apGLBoundingBoxRenderer {
 public:
  apGLBoundingBoxRenderer() { apGLBoundingBoxRenderer::SetupImplementation(); }
  virtual ~apGLBoundingBoxRenderer() = default;
  apGLBoundingBoxRenderer(const apGLBoundingBoxRenderer&) = delete;
  apGLBoundingBoxRenderer& operator=(const apGLBoundingBoxRenderer&) = delete;
  virtual void Init(std::shared_ptr<nxScene> scene) {
    if (imp_) imp_->Init(std::move(scene));
  }
  virtual int Draw(const nxView& view) { return imp_ ? imp_->Draw(view) : 0; }
  // The compiled display list, 0 for none.
  virtual uint32_t GetDisplayList() const { return imp_ ? imp_->GetDisplayList() : 0; }
  virtual void SetupImplementation() {
    imp_ = std::make_unique<apGLBoundingBoxRendererImpImmediate>();
  }

 protected:
  std::unique_ptr<apGLBoundingBoxRendererImp> imp_;
};

// Batches of instance boxes through a vertex buffer. No buffer is provided, so it draws
// nothing; callers following the buffer contract stop at the first null buffer.
class apGLBoundingBoxRendererVBO : public apGLBoundingBoxRenderer {
 public:
  enum BBoxType { kTransformed = 0, kAxisAligned = 1 };
  static constexpr uint64_t ms_maxItems = 10000;

  void Init(std::shared_ptr<nxScene> scene) override { SetupBuffers(); }
  int Draw(const nxView& view) override { return 0; }
  uint32_t GetDisplayList() const override { return 0; }
  void SetupImplementation() override { imp_.reset(); }

  void PrepareForDrawing();
  float* GetVerticesBufferForWriting() { return nullptr; }
  void DrawVerticesBuffer(const BBoxType& type, const unsigned long& count) {}
  void FinishedDrawing();

 private:
  void SetupBuffers() {}
};

class apGLMeshLinesRendererImp {
 public:
  virtual ~apGLMeshLinesRendererImp() = default;
  virtual void Init(std::shared_ptr<nxScene> scene, unsigned long step) = 0;
  virtual int Draw(const nxView& view, unsigned char shaded) = 0;
  virtual std::vector<uint32_t> GetDisplayLists() const { return {}; }
};

// Compiles every step-th triangle of the scene hierarchy into one display list at the first
// draw after Init, in that draw's mode (outlines or shaded), and replays it under the scene's
// current transform.
class apGLMeshLinesRendererImpList : public apGLMeshLinesRendererImp {
 public:
  void Init(std::shared_ptr<nxScene> scene, unsigned long step) override;
  int Draw(const nxView& view, unsigned char shaded) override;
  std::vector<uint32_t> GetDisplayLists() const override { return displayLists_; }

 private:
  std::weak_ptr<nxScene> scene_;
  uint64_t step_ = 1;
  std::vector<uint32_t> displayLists_;
  bool compiled_ = false;
  uint64_t lineCount_ = 0;
};

class apGLMeshLinesRenderer {
 public:
  apGLMeshLinesRenderer() : imp_(std::make_unique<apGLMeshLinesRendererImpList>()) {}
  virtual ~apGLMeshLinesRenderer() = default;
  apGLMeshLinesRenderer(const apGLMeshLinesRenderer&) = delete;
  apGLMeshLinesRenderer& operator=(const apGLMeshLinesRenderer&) = delete;
  // step: every step-th triangle is drawn; 1 for full detail.
  void Init(std::shared_ptr<nxScene> scene, unsigned long step) {
    imp_->Init(std::move(scene), step);
  }
  // The number of lines drawn (3 per triangle).
  int Draw(const nxView& view, unsigned char shaded) { return imp_->Draw(view, shaded); }
  // Compiled GL display lists, handed to the context's owner on removal.
  std::vector<uint32_t> GetDisplayLists() const { return imp_->GetDisplayLists(); }

 private:
  std::unique_ptr<apGLMeshLinesRendererImp> imp_;
};

class apGLSkeletonRendererImp {
 public:
  virtual ~apGLSkeletonRendererImp() = default;
  virtual void Init(std::shared_ptr<nxScene> scene) = 0;
  virtual int Draw(const nxView& view) = 0;
  virtual std::vector<uint32_t> GetDisplayLists() const { return {}; }
};

// Bones as lines and joints as points, compiled like the mesh lines.
class apGLSkeletonRendererImpList : public apGLSkeletonRendererImp {
 public:
  void Init(std::shared_ptr<nxScene> scene) override;
  int Draw(const nxView& view) override;
  std::vector<uint32_t> GetDisplayLists() const override { return displayLists_; }

 private:
  std::weak_ptr<nxScene> scene_;
  std::vector<uint32_t> displayLists_;
  bool compiled_ = false;
  uint64_t boneCount_ = 0;
};

class apGLSkeletonRenderer {
 public:
  apGLSkeletonRenderer() : imp_(std::make_unique<apGLSkeletonRendererImpList>()) {}
  apGLSkeletonRenderer(const apGLSkeletonRenderer&) = delete;
  apGLSkeletonRenderer& operator=(const apGLSkeletonRenderer&) = delete;
  void Init(std::shared_ptr<nxScene> scene) { imp_->Init(std::move(scene)); }
  // The number of bones drawn.
  int Draw(const nxView& view) { return imp_->Draw(view); }
  std::vector<uint32_t> GetDisplayLists() const { return imp_->GetDisplayLists(); }

 private:
  std::unique_ptr<apGLSkeletonRendererImp> imp_;
};

// Switches the 3D view hands to node drawing; flag 0: light 0 is the preview light.
class apGLStateFlags {
 public:
  void Set(unsigned int n) {
    if (n <= 7) word_ |= 1u << n;
  }
  void Clear(unsigned int n) {
    if (n <= 7) word_ &= ~(1u << n);
  }
  bool IsSet(unsigned int n) const { return n <= 7 && (word_ >> n & 1u) != 0; }
  uint32_t Word() const { return word_; }

 private:
  uint32_t word_ = 0;
};

void apGLEnablePreviewLighting(const apGLStateFlags& flags);
void apGLDisablePreviewLighting(const apGLStateFlags& flags);
