// OBJReader: the object node that reads Wavefront OBJ files with their MTL materials, and on
// first creation builds a parts shader with one shader per material.
#pragma once

#include <vector>

#include "lvlib/builtinnodes/obj_material.h"
#include "lvlib/builtinnodes/object_reader.h"
#include "lvlib/mainwindow/file_filter_item.h"

class OBJReader : public apObjectReader {
 public:
  OBJReader();
  ~OBJReader() override;

  // The open dialog's types: OBJ files, then any file.
  static std::vector<apFileFilterItem> FileFilters();
  bool OnFirstCreate() override;
  bool OnUserCreate() override;
  bool LoadFile(nxScene& scene, const char* path, const nxMaterial& material,
                unsigned char flipNormals) override;
  bool AreThereNormals() override { return true; }

  bool ReadMaterialsOnly();
  const OBJMaterialList& Materials() const { return materials_; }

 private:
  unsigned char sourceInCm_ = 0;
  unsigned char sourceZUp_ = 0;
  OBJMaterialList materials_;
};

// Reads an OBJ file: false for an empty path or a file that does not open. With materialsOnly
// only the material list is filled.
bool LoadOBJ(nxScene& scene, const char* path, const nxMaterial& material, bool flip,
             bool inCentimetres, bool zUp, OBJMaterialList& materials, bool materialsOnly);
