// ObjectWriterLVO: the writer of the system's own object files, and its chunk writers.
#pragma once

#include <cstdint>
#include <cstdio>

#include "nxlib/scene/object_writer.h"

class nxBase;
class nxScene;

// Serves every extension without a writer of its own. The file is written under a temporary
// name and renamed into place, so a failed write leaves an older file as it was.
class ObjectWriterLVO : public nxObjectWriter {
 public:
  bool WriteFile(nxScene& scene, nxSceneMaker* maker, const nxString& path) override;
};

nxBase* ObjectWriterLVO_create();
void ObjectWriterLVO_destroy(nxBase* node);

// The chunk writers, over a stream that can seek: each chunk's length is written after its
// payload. Every one answers false as soon as a write or a seek fails.
namespace lvo {

bool WriteHeader(FILE* stream);
// Nothing when the node has no "surface_shader" parameter.
bool WriteSurfaceShader(FILE* stream, const nxBase& node);
bool WriteChildNodes(FILE* stream, const nxBase& node);
bool WriteSceneContents(FILE* stream, const nxScene& scene);
bool WriteGroup(FILE* stream, const nxScene& groupScene);
bool WriteMaterialSet(FILE* stream, const nxScene& scene);
bool WritePointSet(FILE* stream, const nxScene& scene);
bool WriteUVSet(FILE* stream, const nxScene& scene);
bool WriteNormalSet(FILE* stream, const nxScene& scene);
bool WriteTriSet(FILE* stream, const nxScene& scene);
// Elements by 1-based index.
bool WriteMaterial(FILE* stream, const nxScene& scene, uint32_t index);
bool WritePoint(FILE* stream, const nxScene& scene, uint32_t index);
bool WriteUV(FILE* stream, const nxScene& scene, uint32_t index);
bool WriteNormal(FILE* stream, const nxScene& scene, uint32_t index);
bool WriteTri(FILE* stream, const nxScene& scene, uint32_t index, bool points, bool texVerts,
              bool normals, bool material);

}  // namespace lvo
