// apGLMeshLinesLodRenderer: mesh-lines levels of detail of one scene (steps 1, 4, 16, ...), of
// which the most detailed one under a line budget is drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lvlib/preview/gl_renderers.h"

class apPreviewHandler;
class nxScene;
class nxView;

// The levels live either in a preview handler's renderer manager, under a context id derived
// from the real one, or in the renderer itself. Main thread only.
class apGLMeshLinesLodRenderer {
 public:
  apGLMeshLinesLodRenderer();
  ~apGLMeshLinesLodRenderer();
  apGLMeshLinesLodRenderer(const apGLMeshLinesLodRenderer&) = delete;
  apGLMeshLinesLodRenderer& operator=(const apGLMeshLinesLodRenderer&) = delete;

  // context + (id - 1) x 65536 in unsigned 32 bits: every LOD renderer of a handler keeps its
  // levels apart from the others'.
  unsigned int GenerateContextID(const unsigned int& context) const;

  // Handler form: the levels are registered with the handler under GenerateContextID(context).
  void Init(apPreviewHandler* handler, const unsigned int& context, std::shared_ptr<nxScene> scene);
  int Draw(apPreviewHandler* handler, const unsigned int& context, const nxView& view,
           unsigned char shaded, unsigned long budget);
  // Self-contained form.
  void Init(std::shared_ptr<nxScene> scene);
  int Draw(const nxView& view, unsigned char shaded, unsigned long budget);

  uint64_t CoarsestStep() const { return coarsestStep_; }
  uint64_t LineTotal() const { return lineTotal_; }
  uint64_t RegisteredLevels() const { return registeredLevels_; }
  size_t NumOwnLevels() const { return ownLevels_.size(); }
  uint16_t Id() const { return id_; }

  // The index of the most detailed of n levels whose estimate lineTotal / 4^k is below the
  // budget, or n when even the coarsest reaches it.
  static uint64_t ChooseLevel(uint64_t lineTotal, uint64_t n, uint64_t budget);

  static uint16_t ms_runningID;

 private:
  // The steps 4^k with 4^k <= L, at least 1; none for L = 0.
  std::vector<uint64_t> Steps(const std::shared_ptr<nxScene>& scene);

  std::vector<std::unique_ptr<apGLMeshLinesRendererImpList>> ownLevels_;
  uint64_t coarsestStep_ = 0;
  uint64_t lineTotal_ = 0;
  uint64_t registeredLevels_ = 0;
  uint16_t id_;
};
