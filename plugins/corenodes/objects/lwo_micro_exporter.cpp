// LWOMicroExporter: the block store and the LWO2 file of unshared points.
#include "plugins/corenodes/objects/lwo_micro_exporter.h"

#include <cmath>
#include <new>
#include <vector>

#include "nxlib/nodes/report.h"
#include "plugins/corenodes/objects/mesh_export_texts.h"
#include "plugins/corenodes/objects/micro_distance.h"
#include "plugins/corenodes/registration/node_factory.h"

// Gathers the triangles of a render into lazily allocated blocks and writes them out as one LWO2
// object at the end. RenderStart prepares an empty block table, Micro hands each triangle to
// Store, and RenderFinish passes the current frame's path to WriteLWO2. The file is built from the
// stored blocks, so RenderCleanup may free them only after RenderFinish.
LWOMicroExporter::LWOMicroExporter() {
  Param(nearest_distance, "nearest_distance", 0.0);
  Param(farthest_distance, "farthest_distance", 1000000.0);
  filename.SetIsHidden();
  Param(filename, "filename", nxString());
}

LWOMicroExporter::~LWOMicroExporter() = default;

void LWOMicroExporter::Micro(nxShadingInterface&, const nxRenderTri& tri) { Store(tri); }

bool LWOMicroExporter::Store(const nxRenderTri& tri) {
  if (!blocks_ || count_ >= capacity_) return false;
  // Tested after the capacity, so a full store answers false even for a triangle out of range.
  if (!MicroWithinDistance(tri, nearest_distance, farthest_distance)) return true;
  const uint64_t block = count_ / blockSize_;
  // Guards the table separately, since capacity_ can be set to more than the table holds.
  if (block >= kNumBlocks) return false;
  if (!blocks_[block]) {
    // A worker thread must not meet an exception: a block that cannot be had ends the store.
    blocks_[block].reset(new (std::nothrow) Block);
    if (!blocks_[block]) return false;
    ++numBlocks_;
  }
  // With count_ at 4097, block is 1 and the slot is 1, so the entry starts at float 9.
  float* entry = blocks_[block]->data() + 9 * (count_ % blockSize_);
  for (int v = 0; v < 3; ++v) {
    entry[3 * v] = static_cast<float>(tri.positions[v].x);
    entry[3 * v + 1] = static_cast<float>(tri.positions[v].y);
    entry[3 * v + 2] = static_cast<float>(tri.positions[v].z);
  }
  // Raised last, so every entry below count_ is completely filled.
  ++count_;
  return true;
}

bool LWOMicroExporter::RenderStart(nxRenderingInterface&) {
  // Drops what an earlier render may have left, so counts and blocks start at zero.
  Cleanup();
  blockSize_ = kBlockSize;
  capacity_ = kCapacity;
  blocks_.reset(new (std::nothrow) std::unique_ptr<Block>[kNumBlocks]);
  return blocks_ != nullptr;
}

bool LWOMicroExporter::RenderFinish(nxRenderingInterface&) {
  return WriteLWO2(OutputPath().Str()) != 0;
}

bool LWOMicroExporter::RenderCleanup(nxRenderingInterface&) { return Cleanup(); }

bool LWOMicroExporter::Cleanup() {
  blocks_.reset();
  numBlocks_ = 0;
  count_ = 0;
  return true;
}

nxString LWOMicroExporter::OutputPath() const {
  // Floor rounds towards minus infinity where a bare cast would not: frame -0.5 gives -1, not 0.
  return filename.FullPath().WithFrameNumber(static_cast<long>(std::floor(GetCurrentFrame())));
}

int LWOMicroExporter::WriteLWO2(const char* path) {
  const nxString name(path ? path : "");
  const uint64_t points = 3 * count_;
  // Checked before any allocation for the file. Points reach the limit first, as there are three
  // to a polygon.
  if (!LWO2Buffer::Fits(points, count_, countLimit_)) {
    nxError(nxString(meshexport::kMicroLwoTooMany) + name);
    return 0;
  }
  // Valid only for polygon below count_, whose block is sure to exist because blocks fill in
  // order.
  const auto vertex = [this](uint64_t polygon, int v) {
    return blocks_[polygon / blockSize_]->data() + 9 * (polygon % blockSize_) + 3 * v;
  };
  std::vector<uint8_t> bytes;
  try {
    bytes = LWO2Buffer::Build(
        points,
        [&](uint64_t i, float xyz[3]) {
          // Each micro-polygon's third vertex first.
          const float* p = vertex(i / 3, 2 - static_cast<int>(i % 3));
          xyz[0] = p[0], xyz[1] = p[1], xyz[2] = p[2];
        },
        count_,
        [](uint64_t i, uint32_t corners[3]) {
          // Polygon 1 gets corners 3, 4, 5. The points were already emitted in reverse, so
          // consecutive indices give the stored triangle's opposite winding.
          for (uint32_t c = 0; c < 3; ++c) corners[c] = static_cast<uint32_t>(3 * i + c);
        });
  } catch (const std::bad_alloc&) {
    nxError(nxString(meshexport::kMicroLwoCannotWrite) + name);
    return 0;
  }
  return LWO2Buffer::Save(bytes, name, meshexport::kMicroLwoCannotOpen,
                          meshexport::kMicroLwoCannotWrite)
             ? 1
             : 0;
}

nxBase* LWOMicroExporter_create() { return CreateNode<LWOMicroExporter>(); }
void LWOMicroExporter_destroy(nxBase* node) { DestroyNode(node); }
