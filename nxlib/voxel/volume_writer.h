// nxVolumeWriter: the node base of volume writers, created by class name for one export.
#pragma once

#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/base.h"
#include "nxlib/voxel/voxel_buffer.h"
#include "nxlib/voxel/voxel_server.h"

// The tag by which volume writers are recognised: "is_volume_writer".
extern const char* const kNxVolumeWriterTag;

class nxVolumeWriter : public nxBase {
 public:
  nxVolumeWriter();
  ~nxVolumeWriter() override;

  // A file from a cache the node has already filled.
  virtual bool WriteFileFromPrefilledBuffer(const nxVoxelCache<nxFCol>& cache, const nxBase* node,
                                            const nxString& path) = 0;
  // A file laid out by `buffer` whose voxels are computed by threads of `server` (one per
  // worker); the server keeps the threads. True when the file has been written.
  virtual bool WriteFileFromVoxelServer(const nxVoxelBuffer& buffer, nxVoxelServer& server,
                                        const nxBase* node, const nxString& path) = 0;
};
