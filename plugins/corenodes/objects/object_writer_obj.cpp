// ObjectWriterOBJ: the header, the group's lines and the four face-vertex forms.
#include "plugins/corenodes/objects/object_writer_obj.h"

#include <cerrno>

#include "nxlib/foundation/atomic_file.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/image/image_writer.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/objects/mesh_export_texts.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// Saves geometry group 1 of a scene as Wavefront OBJ text. WriteFile picks the group, opens an
// atomic file, sends the header and then WriteGroup's lines to its stream, and commits. The Put
// helpers turn a failed stdio call into false, which stops the writing at once and leads to
// Abandon. The path reaches the library only after a successful commit.
constexpr char kHeader[] =
    "#\n# Wavefront OBJ file\n# Written by ObjectWriterOBJ for Lumivale\n#\n";
constexpr char kGroupName[] = "group1";

bool PutText(FILE* stream, const char* text) { return std::fputs(text, stream) >= 0; }

bool PutVector(FILE* stream, const char* keyword, double x, double y, double z) {
  return std::fprintf(stream, "%s %.6g %.6g %.6g\n", keyword, x, y, z) > 0;
}

// p, t and n are 1-based, 0 meaning none.
bool PutFaceVertex(FILE* stream, uint32_t p, uint32_t t, uint32_t n) {
  // %lu expects unsigned long, and uint32_t need not be that type, so the indices are converted
  // before the variadic call.
  const unsigned long lp = p, lt = t, ln = n;
  int r;
  // With p = 3, t = 0 and n = 2 the text is " 3//2": the empty middle slot keeps the 2 from being
  // read as a texture vertex.
  if (t && n)
    r = std::fprintf(stream, " %lu/%lu/%lu", lp, lt, ln);
  else if (t)
    r = std::fprintf(stream, " %lu/%lu", lp, lt);
  else if (n)
    r = std::fprintf(stream, " %lu//%lu", lp, ln);
  else
    r = std::fprintf(stream, " %lu", lp);
  return r > 0;
}

}  // namespace

bool ObjectWriterOBJ::WriteGroup(FILE* stream, nxScene& scene, const nxString& name) {
  if (!PutText(stream, "g ") || !PutText(stream, name.Str()) || !PutText(stream, "\n"))
    return false;
  // Scene indices start at 1, as OBJ indices do, and the file holds a single group, so the face
  // lines can use the scene's numbers unchanged.
  for (uint32_t i = 1; i <= scene.NumPts(); ++i) {
    nxVector p;
    scene.GetPointVecs(&i, &p, 1, true);
    if (!PutVector(stream, "v", p.x, p.y, -p.z)) return false;
  }
  for (uint32_t i = 1; i <= scene.NumTexVerts(); ++i) {
    nxVector t;
    scene.GetTexVecs(&i, &t, 1);
    if (!PutVector(stream, "vt", t.x, t.y, t.z)) return false;
  }
  for (uint32_t i = 1; i <= scene.NumNormals(); ++i) {
    nxVector n;
    scene.GetNormals(&i, &n, 1, true);
    if (!PutVector(stream, "vn", n.x, n.y, -n.z)) return false;
  }
  for (uint32_t i = 1; i <= scene.NumTris(); ++i) {
    const nxTri& tri = *scene.GetPTri(i);
    if (!PutText(stream, "f")) return false;
    for (int c = 0; c < 3; ++c)
      if (!PutFaceVertex(stream, tri.points[c], tri.texVerts[c], tri.normals[c])) return false;
    if (!PutText(stream, "\n")) return false;
  }
  return true;
}

bool ObjectWriterOBJ::WriteFile(nxScene& scene, nxSceneMaker*, const nxString& path) {
  nxScene* group = scene.NumGroups() >= 1 ? scene.GetPGroup(1)->scene.get() : nullptr;
  if (!group) {
    nxError(meshexport::kObjNoGroups);
    return false;
  }
  nxAtomicFile file(nxAtomicFileOptions::Synced());
  if (!file.Open(path.Str())) {
    // errno is passed on directly after the failed Open, before another call can overwrite it.
    nxError(nxWriteFailureText(meshexport::kObjCannotOpen, path, errno));
    return false;
  }
  // The short-circuit order matters: Commit runs only when the header and the whole group were
  // written.
  if (!PutText(file.Stream(), kHeader) || !WriteGroup(file.Stream(), *group, kGroupName) ||
      !file.Commit()) {
    file.Abandon();
    nxError(nxString(meshexport::kObjCannotWrite) + path);
    return false;
  }
  nxLibraryAddOption option;
  option.value = 1;
  nxLibraryAddObject(path, option);
  return true;
}

nxBase* ObjectWriterOBJ_create() { return CreateNode<ObjectWriterOBJ>(); }
void ObjectWriterOBJ_destroy(nxBase* node) { DestroyNode(node); }
