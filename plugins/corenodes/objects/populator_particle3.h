// PopulatorParticle3 and its block storage: the instance records of the version-3 populator,
// with the accessors that turn a record into a position, a transform and a box.
#pragma once

#include <cstdint>
#include <memory>

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/foundation/vector.h"

// 96 bytes in host byte order; `matrix` is row-major, object to world, with the position in
// elements 3, 7 and 11.
struct PopulatorParticle3 {
  float boundsMin[3];
  float boundsMax[3];
  float scale;
  int32_t variation;
  float matrix[16];
};
static_assert(sizeof(PopulatorParticle3) == 96, "a populator record is 96 bytes");

// A table of 65,536 blocks of 65,536 records each, blocks allocated on first use, so a
// population writes its records in place without one allocation per instance.
class Populator3InstanceBlocks {
 public:
  static constexpr int64_t kRecordsPerBlock = 65536;
  static constexpr int64_t kNumBlocks = 65536;

  // Frees every block and the table, then makes a new table of empty entries.
  void Reset();
  // Frees every block and the table.
  void Free();
  // Record i, or null when the table or its block is missing (or i is out of range).
  PopulatorParticle3* ParticleData(int64_t i) const;
  // Record i, allocating its block when missing; a new block's matrices are all the identity.
  // Null without a table or for an index out of range.
  PopulatorParticle3* Allocate(int64_t i);
  bool HasTable() const { return table_ != nullptr; }

  // Makes one block of kRecordsPerBlock records with new[], or returns null when memory runs
  // out; replaceable so that running out of memory can be tested.
  using BlockAllocator = PopulatorParticle3* (*)();
  static PopulatorParticle3* DefaultBlockAllocator();
  void SetBlockAllocator(BlockAllocator allocator) { allocator_ = allocator; }

 private:
  std::unique_ptr<std::unique_ptr<PopulatorParticle3[]>[]> table_;
  BlockAllocator allocator_ = &DefaultBlockAllocator;
};

// (matrix[3], matrix[7], matrix[11]) widened to double.
nxVector ParticlePosition(const PopulatorParticle3& record);
// The 16 floats widened; the inverse is taken from the double matrix.
nxTransform<double> ParticleTransform(const PopulatorParticle3& record);
nxBoundingBox ParticleBoundingBox(const PopulatorParticle3& record);
// The matrix narrowed element by element; the inverse computed in double from the double matrix
// and then narrowed, so both stay as close to each other as float allows.
nxTransform<float> nxFTransformFromDouble(const nxTransform<double>& transform);
