// The VDB volume writer: a volume's density as an OpenVDB file with one float grid "density".
#pragma once

#include "nxlib/voxel/volume_writer.h"

class VolumeWriterVDB : public nxVolumeWriter {
 public:
  bool WriteFileFromPrefilledBuffer(const nxVoxelCache<nxFCol>& cache, const nxBase* node,
                                    const nxString& path) override;
  // Samples the volume on one worker per core, each into its own sparse grid, then merges,
  // prunes and writes them. False, with the cause reported and no file, when a worker or the
  // library fails.
  bool WriteFileFromVoxelServer(const nxVoxelBuffer& buffer, nxVoxelServer& server,
                                const nxBase* node, const nxString& path) override;
};

// Allocates and constructs one writer.
nxBase* VolumeWriterVDB_create();
// Deletes the writer through its virtual destructor; does nothing for null.
void VolumeWriterVDB_destroy(nxBase* node);
