// LVOReader: the object node that reads the system's own object files, and on first creation
// restores the shader nodes and the surface-shader link saved with the object.
#pragma once

#include <vector>

#include "lvlib/builtinnodes/object_reader.h"
#include "lvlib/mainwindow/file_filter_item.h"

class LVOReader : public apObjectReader {
 public:
  LVOReader();
  ~LVOReader() override;

  // The open dialog's filters: the format's own and a generic copy of it.
  static std::vector<apFileFilterItem> FileFilters();
  bool OnFirstCreate() override;
  bool LoadFile(nxScene& scene, const char* path, const nxMaterial& material,
                unsigned char flipNormals) override;
  // The format carries its own normals.
  bool AreThereNormals() override { return true; }

  // Reads the file into scene; with nodesOnly only its "SHAD" and "NODE" chunks, into this
  // node. True when the file was read.
  bool LoadLVO(nxScene& scene, const char* path, const nxMaterial& material,
               unsigned char flipNormals, bool nodesOnly);
  // The node data of the file named by "filename": the surface-shader link and child nodes.
  bool LoadNodesOnly();
};

nxBase* LVOReader_create();
void LVOReader_destroy(nxBase* node);
