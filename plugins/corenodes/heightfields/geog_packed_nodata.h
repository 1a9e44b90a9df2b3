// A set of pixel indices held as runs: the NODATA pixels of one channel of a loaded raster.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Runs are appended as indices arrive and never sorted or merged, so an index held twice
// counts twice; the band loaders add indices in increasing order, which keeps runs disjoint.
class GeogPackedNODATA {
 public:
  GeogPackedNODATA() = default;

  void AddPixelIndex(uint64_t index);
  bool FindPixelIndex(uint64_t index) const;
  // The next held index in run order; false once past the last, until a reset.
  bool GetNextPixelIndex(uint64_t& index);
  void ResetPixelIteration();
  void Reset();
  void CalculateNumIndices();
  // Appends other's runs after this set's.
  void Merge(const GeogPackedNODATA& other);
  // The count and the runs, through the message output.
  void Dump() const;

  uint64_t Count() const { return count_; }
  bool IsEmpty() const { return ranges_.empty(); }
  const std::vector<std::pair<uint64_t, uint64_t>>& Ranges() const { return ranges_; }

 private:
  std::vector<std::pair<uint64_t, uint64_t>> ranges_;  // (first, last), both held
  bool iterationStarted_ = false;
  uint64_t currentFirst_ = 0;
  uint64_t currentLast_ = 0;
  uint64_t currentPosition_ = 0;
  uint64_t currentOffset_ = 0;
  uint64_t count_ = 0;
};

// The set as rows of width characters, "x" where held and "o" elsewhere, to the debug output.
void GeogPackedNODATADump(const GeogPackedNODATA& set, int width, int height);
