// The volume-writer node base.
#include "nxlib/voxel/volume_writer.h"

// Gives each object built on the writer base its recognition tag at construction.
const char* const kNxVolumeWriterTag = "is_volume_writer";

nxVolumeWriter::nxVolumeWriter() { DeclareTrue(kNxVolumeWriterTag); }
nxVolumeWriter::~nxVolumeWriter() = default;
