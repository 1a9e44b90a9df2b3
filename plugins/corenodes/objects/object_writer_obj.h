// ObjectWriterOBJ: writes geometry group 1 of a scene as a Wavefront OBJ text file.
#pragma once

#include <cstdio>

#include "nxlib/scene/object_writer.h"

// Points and normals with the scene's transform applied and z negated. The file is written
// under a temporary name renamed into place, so a failed write leaves an older file as it was.
class ObjectWriterOBJ : public nxObjectWriter {
 public:
  bool WriteFile(nxScene& scene, nxSceneMaker* maker, const nxString& path) override;
  // The "g" line, then the points, texture vertices, normals and triangles of the scene; false
  // as soon as a write fails.
  bool WriteGroup(FILE* stream, nxScene& scene, const nxString& name);
};

nxBase* ObjectWriterOBJ_create();
void ObjectWriterOBJ_destroy(nxBase* node);
