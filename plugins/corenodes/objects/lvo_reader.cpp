// LVOReader: loading an object file into a scene and the first creation from a file.
#include "plugins/corenodes/objects/lvo_reader.h"

#include <vector>

#include "lvlib/builtinnodes/object_file_choice.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/objects/lvo_chunk_parser.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {
inline constexpr char kFilterDescription[] = "Lumivale Object Files";
inline constexpr char kExtension[] = "lvo";
}  // namespace

LVOReader::LVOReader() : apObjectReader(true) {}

LVOReader::~LVOReader() = default;

std::vector<apFileFilterItem> LVOReader::FileFilters() {
  return apObjectFileFilters(kFilterDescription, kExtension);
}

// Runs in a fixed order: settle the file name, store it, rename the node, read the saved nodes,
// then load the geometry. It returns true on each path, so a failed load does not fail the
// creation.
bool LVOReader::OnFirstCreate() {
  apObjectReader::OnFirstCreate();
  nxString name;
  GetParam("filename", name, nullptr);
  std::vector<apFileFilterItem> filters = FileFilters();
  name = apObjectFileOrAsk(name, filters);
  // With no name to load, the node keeps its present name and no file is opened.
  if (name.Length() == 0) return true;
  // Must come before LoadNodesOnly(), which takes no path and works from the stored parameter.
  SetParam("filename", name, this);
  nxString folder, fileName;
  nxExtractFilePathAndName(name, folder, fileName);
  SetName(fileName);
  // The geometry pass opens the file again, so it runs only if the node pass could read it.
  if (LoadNodesOnly()) LoadNow();
  return true;
}

bool LVOReader::LoadFile(nxScene& scene, const char* path, const nxMaterial& material,
                         unsigned char flipNormals) {
  return LoadLVO(scene, path, material, flipNormals, false);
}

bool LVOReader::LoadLVO(nxScene& scene, const char* path, const nxMaterial& material,
                        unsigned char flipNormals, bool nodesOnly) {
  return lvo::LoadFile(this, scene, path, material, flipNormals != 0, nodesOnly);
}

bool LVOReader::LoadNodesOnly() {
  // LoadLVO() needs a scene, but the nodes go into this reader, so this one is dropped on return.
  nxScene scene;
  scene.Init();
  const nxMaterial material;  // no shaders, tolerance 1, number 1, no name
  const nxString path = FileFullPath();
  return LoadLVO(scene, path.Str(), material, 0, true);
}

nxBase* LVOReader_create() { return CreateNode<LVOReader>(); }
void LVOReader_destroy(nxBase* node) { DestroyNode(node); }
