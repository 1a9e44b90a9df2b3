// OBJMaterial and OBJMaterialList: the materials of an OBJ file and its MTL library, and the
// search for files that OBJ and MTL lines name.
#pragma once

#include <cstddef>
#include <vector>

#include "nxlib/foundation/string.h"

// The longest OBJ or MTL line read: a face of thousands of corners stays below it, and only the
// first 254 bytes of a line are used.
inline constexpr size_t kObjMaxLineLength = size_t{1} << 20;

struct OBJMaterial {
  // A map's full path is its folder (with its trailing separator) followed by its file name.
  struct Map {
    nxString file;
    nxString folder;
    nxString FullPath() const { return folder + file; }
    bool IsSet() const { return file.Length() > 0; }
  };
  nxString name;
  float diffuse[3] = {0.8f, 0.8f, 0.8f};
  float specular[3] = {0.0f, 0.0f, 0.0f};
  float indexOfRefraction = 1.5f;
  Map colourMap;
  Map opacityMap;
  Map bumpMap;
  Map displacementMap;
};

// Names compare exactly; where two records share a name the first wins. A material's number is
// its 1-based position.
class OBJMaterialList {
 public:
  OBJMaterialList() { materials_.reserve(256); }

  OBJMaterial* Find(const nxString& name);
  int IndexOf(const nxString& name) const;
  // Appends without looking for an existing record.
  OBJMaterial& Add(const nxString& name);
  OBJMaterial& FindOrAdd(const nxString& name);
  // Copies, in other's order, each record whose name is not yet here.
  void AppendMissing(const OBJMaterialList& other);
  // Replaces the list with the materials of an MTL file; true when it holds at least one.
  bool ReadMTL(const nxString& path);

  void Clear() { materials_.clear(); }
  size_t Size() const { return materials_.size(); }
  bool Empty() const { return materials_.empty(); }
  const OBJMaterial& operator[](size_t i) const { return materials_[i]; }

 private:
  std::vector<OBJMaterial> materials_;
};

// The paths that a keyword line may name, in the order they are tried.
std::vector<nxString> OBJCandidatePaths(const nxString& folder, const char* line);
// The first candidate that opens, split into file name and folder; warns and answers false when
// none does.
bool OBJFindTextureFile(const nxString& folder, const nxString& mtlFileName, const char* line,
                        nxString& fileName, nxString& fileFolder);
