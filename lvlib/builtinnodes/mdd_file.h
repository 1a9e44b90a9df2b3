// apMddFile: an MDD point-cache file: big-endian frame and point counts, frame times, then one
// x, y, z float triple per point and frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "nxlib/foundation/vector.h"

// floor(frame) as a whole frame number; a frame outside the 32-bit range (or not a number) counts
// as the most negative integer, so a wild project frame picks an end instead of overflowing.
int64_t apWholeFrame(double frame);

// Every count and read is checked against the file's size, so a short or inconsistent cache is
// refused instead of read out of place.
class apMddFile {
 public:
  apMddFile() = default;
  ~apMddFile() { Close(); }
  apMddFile(const apMddFile&) = delete;
  apMddFile& operator=(const apMddFile&) = delete;

  // False when the file does not open for binary reading.
  bool Open(const char* path);
  void Close();
  // Whether both counts could be read.
  bool HasHeader() const { return hasHeader_; }
  uint32_t NumFrames() const { return numFrames_; }
  int32_t NumPoints() const { return numPoints_; }
  // The header is there, F > 0, N equals numPoints and the file holds every frame.
  bool IsUsableFor(uint32_t numPoints) const;
  // floor(frame) clamped to 0 ... F - 1; a frame outside the 32-bit range counts as the most
  // negative integer.
  static uint32_t FrameIndex(double frame, uint32_t numFrames);
  // The positions of frame k (< F); false when the bytes cannot all be read.
  bool ReadFrame(uint32_t k, std::vector<nxFVector>& out);

 private:
  FILE* file_ = nullptr;
  uint64_t size_ = 0;
  bool hasHeader_ = false;
  uint32_t numFrames_ = 0;
  int32_t numPoints_ = 0;
};
