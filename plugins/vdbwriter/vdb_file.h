// The VDB writer's OpenVDB half, built as a library of its own beside the module
// (vdbwriter_deferred.so): loading OpenVDB costs more than the rest of the program's start-up,
// so the module loads it at its first write, not at every start.
#pragma once

#include "nxlib/foundation/string.h"
#include "nxlib/voxel/volume_writer.h"

// The two writes of VolumeWriterVDB; writer is the node progress is reported for.
struct lvVdbFileWriters {
  bool (*fromVoxelServer)(nxBase* writer, const nxVoxelBuffer& buffer, nxVoxelServer& server,
                          const nxBase* node, const nxString& path);
  bool (*fromPrefilledBuffer)(nxBase* writer, const nxVoxelCache<nxFCol>& cache, const nxBase* node,
                              const nxString& path);
};

// The library's one entry point, looked up by this name.
extern "C" const lvVdbFileWriters* lvVdbFileWritersEntry();
