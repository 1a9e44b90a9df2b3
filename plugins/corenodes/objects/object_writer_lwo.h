// ObjectWriterLWO: writes geometry group 1 of a scene as a LightWave LWO2 object file.
#pragma once

#include <cstdint>

#include "nxlib/scene/object_writer.h"
#include "plugins/corenodes/objects/lwo2_buffer.h"

// Points as stored, without the scene's transform; each triangle's winding reversed into
// LWO2's. The file is built in memory and written under a temporary name renamed into place.
class ObjectWriterLWO : public nxObjectWriter {
 public:
  bool WriteFile(nxScene& scene, nxSceneMaker* maker, const nxString& path) override;

  // Lowers the number of points or polygons the writer accepts, so that tests reach the refusal
  // without millions of points.
  void SetCountLimitForTests(uint64_t limit) { countLimit_ = limit; }

 private:
  uint64_t countLimit_ = LWO2Buffer::kMaxIndexedCount;
};

nxBase* ObjectWriterLWO_create();
void ObjectWriterLWO_destroy(nxBase* node);
