// Populator4CacheReader: reads a population's instance cache file (either form) into a new
// block table of instance records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/population/populator4_instance.h"

class Populator4CacheReader {
 public:
  using BlockTable = std::vector<std::unique_ptr<Populator4Instance[]>>;
  static constexpr uint32_t kBlockSize = 65536;
  static constexpr uint32_t kNumBlocks = 65536;
  // The size of one stored record in a version 1 chunk.
  static constexpr uint32_t kRecordSize = 100;

  // Reads the file into a new table; only on success are blocks and count replaced, so a failed
  // read leaves the caller's instances as they were. Errors in the document's elements are
  // reported with nxError; unreadable or malformed files fail silently.
  static bool ReadFile(const char* path, BlockTable& blocks, int32_t& count);

  // One 100-byte little-endian record, as the version 1 chunks store it.
  static void EncodeRecord(const Populator4Instance& record, unsigned char out[kRecordSize]);
  static void DecodeRecord(const unsigned char in[kRecordSize], Populator4Instance& record);

  // --- The expat handlers' work (public so the handlers, which are free functions, reach it)
  // Each answers the error code: 0 on success.
  int StartElement(const char* name, const char** attributes);
  int EndElement(const char* name);
  void Characters(const char* text, int length) { text_.append(text, static_cast<size_t>(length)); }

 private:
  int StartInstances(const char** attributes);
  int StartChunk(const char** attributes);
  int AddInstance(const char** attributes);
  bool FinishChunk();
  // False once the record number would pass the largest slot.
  bool Store(const Populator4Instance& record);

  std::string text_;
  int32_t chunkVersion_ = 0;
  int32_t chunkIndex_ = 0;
  uint32_t chunkCount_ = 0;
  BlockTable blocks_;
  uint32_t recordNumber_ = 0;
};
