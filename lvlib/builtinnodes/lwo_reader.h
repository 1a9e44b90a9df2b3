// LWOReader: the object node that reads the points and triangle and quadrangle faces of a
// LightWave LWO2 object file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lvlib/builtinnodes/object_reader.h"
#include "lvlib/mainwindow/file_filter_item.h"

class LWOReader : public apObjectReader {
 public:
  LWOReader();
  ~LWOReader() override;

  // The open dialog's types: LWO files, then any file.
  static std::vector<apFileFilterItem> FileFilters();
  bool OnFirstCreate() override;
  bool LoadFile(nxScene& scene, const char* path, const nxMaterial& material,
                unsigned char flipNormals) override;
  bool AreThereNormals() override { return false; }
};

// True when the file was read (also when polygons were skipped), false when it does not open,
// is not an LWO2 object or is cut short inside a chunk.
bool LoadLWO2(nxScene& scene, const char* path, const nxMaterial& material, bool flip);
// One variable-length index from data (size bytes left): 2 bytes, or 4 when the first is 0xFF
// (a 24-bit index). The bytes used, or 0 when too few are left.
size_t ReadLWO2Index(const uint8_t* data, size_t size, uint32_t& index);
