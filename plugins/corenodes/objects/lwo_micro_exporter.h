// LWOMicroExporter: keeps a render's micro-polygons as bare triangles and writes them as an
// LWO2 object when the render finishes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "nxlib/nodes/file.h"
#include "nxlib/render/micro_handler.h"
#include "plugins/corenodes/objects/lwo2_buffer.h"

// Micro runs under the renderer's lock, one call at a time, so the store takes no lock. The
// store grows in blocks allocated as needed and is never copied; outside a render it is empty.
class LWOMicroExporter : public nxMicroHandler {
 public:
  static constexpr uint64_t kBlockSize = 4096;
  static constexpr uint64_t kNumBlocks = 4096;
  static constexpr uint64_t kCapacity = kBlockSize * kNumBlocks;

  LWOMicroExporter();
  ~LWOMicroExporter() override;

  bool OnFirstCreate() override { return true; }
  bool ShouldBeCalledBeforeCulling() override { return true; }
  void Micro(nxShadingInterface& shading, const nxRenderTri& tri) override;
  bool RenderStart(nxRenderingInterface& rendering) override;
  bool RenderFinish(nxRenderingInterface& rendering) override;
  bool RenderCleanup(nxRenderingInterface& rendering) override;

  // True when the micro-polygon was stored or dropped by the distance test; false when the
  // store is full or not prepared.
  bool Store(const nxRenderTri& tri);
  // Frees every block and the table.
  bool Cleanup();
  // Nonzero when the file was written: three unshared points per micro-polygon.
  int WriteLWO2(const char* path);
  // The file of the current frame: the full path of filename with the frame number substituted.
  nxString OutputPath() const;

  uint64_t Count() const { return count_; }
  uint64_t NumBlocks() const { return numBlocks_; }
  // Test seams: a smaller store after RenderStart, a lower LWO2 point and polygon limit.
  void SetCapacityForTests(uint64_t capacity) { capacity_ = capacity; }
  void SetCountLimitForTests(uint64_t limit) { countLimit_ = limit; }

  double nearest_distance = 0.0;
  double farthest_distance = 1000000.0;
  nxFileForWrite filename;

 private:
  // The three displaced vertices of each micro-polygon, x, y, z in vertex order.
  using Block = std::array<float, 9 * kBlockSize>;

  std::unique_ptr<std::unique_ptr<Block>[]> blocks_;
  uint64_t blockSize_ = 0;
  uint64_t capacity_ = 0;
  uint64_t numBlocks_ = 0;
  uint64_t count_ = 0;
  uint64_t countLimit_ = LWO2Buffer::kMaxIndexedCount;
};

nxBase* LWOMicroExporter_create();
void LWOMicroExporter_destroy(nxBase* node);
