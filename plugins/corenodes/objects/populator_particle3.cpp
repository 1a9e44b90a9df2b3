// The version-3 populator's record storage and record accessors.
#include "plugins/corenodes/objects/populator_particle3.h"

#include <new>

// Keeps records in blocks made on demand behind one table, and converts single records into
// library types. Reset must run before Allocate can succeed, because both lookups return null
// without a table. Allocate makes the block an index needs, ParticleData only finds what exists,
// and dropping the table releases the blocks through their unique pointers.
void Populator3InstanceBlocks::Reset() {
  Free();
  table_.reset(new (std::nothrow) std::unique_ptr<PopulatorParticle3[]>[kNumBlocks]);
}

void Populator3InstanceBlocks::Free() { table_.reset(); }

PopulatorParticle3* Populator3InstanceBlocks::DefaultBlockAllocator() {
  return new (std::nothrow) PopulatorParticle3[kRecordsPerBlock];
}

PopulatorParticle3* Populator3InstanceBlocks::ParticleData(int64_t i) const {
  if (!table_ || i < 0 || i >= kNumBlocks * kRecordsPerBlock) return nullptr;
  // The quotient picks the block and the remainder the record: index 65537 is record 1 of block 1.
  const std::unique_ptr<PopulatorParticle3[]>& block = table_[i / kRecordsPerBlock];
  return block ? &block[i % kRecordsPerBlock] : nullptr;
}

PopulatorParticle3* Populator3InstanceBlocks::Allocate(int64_t i) {
  if (!table_ || i < 0 || i >= kNumBlocks * kRecordsPerBlock) return nullptr;
  std::unique_ptr<PopulatorParticle3[]>& block = table_[i / kRecordsPerBlock];
  if (!block) {
    block.reset(allocator_());
    if (!block) return nullptr;
    // The default allocator leaves records uninitialised and only the matrices are filled here, so
    // bounds, scale and variation must be written before they are read. Elements 0, 5, 10 and 15
    // form the diagonal.
    for (int64_t k = 0; k < kRecordsPerBlock; ++k) {
      float* m = block[k].matrix;
      for (int e = 0; e < 16; ++e) m[e] = (e % 5 == 0) ? 1.0f : 0.0f;
    }
  }
  return &block[i % kRecordsPerBlock];
}

nxVector ParticlePosition(const PopulatorParticle3& record) {
  return nxVector(record.matrix[3], record.matrix[7], record.matrix[11]);
}

nxTransform<double> ParticleTransform(const PopulatorParticle3& record) {
  nxMatrix4x4<double> m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = record.matrix[4 * r + c];
  return nxTransform<double>(m, m.Inverse());
}

nxBoundingBox ParticleBoundingBox(const PopulatorParticle3& record) {
  return nxBoundingBox(nxVector(record.boundsMin[0], record.boundsMin[1], record.boundsMin[2]),
                       nxVector(record.boundsMax[0], record.boundsMax[1], record.boundsMax[2]));
}

nxTransform<float> nxFTransformFromDouble(const nxTransform<double>& transform) {
  // An inverse already held by the argument is not used.
  const nxMatrix4x4<double> inverse = transform.m.Inverse();
  nxMatrix4x4<float> m, mInv;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      m.m[r][c] = static_cast<float>(transform.m.m[r][c]);
      mInv.m[r][c] = static_cast<float>(inverse.m[r][c]);
    }
  }
  return nxTransform<float>(m, mInv);
}
