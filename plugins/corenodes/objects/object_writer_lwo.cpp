// ObjectWriterLWO: group 1's points and triangles into an LWO2 buffer and the file.
#include "plugins/corenodes/objects/object_writer_lwo.h"

#include <new>

#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/objects/mesh_export_texts.h"
#include "plugins/corenodes/registration/node_factory.h"

// Turns group 1 into a file in three steps: Fits checks the counts, Build pulls points and corners
// through two callbacks into one byte vector, and Save puts that on disk. A failure at any step
// returns false before the catalogue is told.
bool ObjectWriterLWO::WriteFile(nxScene& scene, nxSceneMaker*, const nxString& path) {
  const nxScene* group = scene.NumGroups() >= 1 ? scene.GetPGroup(1)->scene.get() : nullptr;
  if (!group) {
    nxError(meshexport::kLwoNoGroups);
    return false;
  }
  const uint64_t points = group->NumPts(), triangles = group->NumTris();
  // Must come before Build, whose callbacks narrow the indices to 32 bits.
  if (!LWO2Buffer::Fits(points, triangles, countLimit_)) {
    nxError(nxString(meshexport::kLwoTooMany) + path);
    return false;
  }
  std::vector<uint8_t> bytes;
  try {
    bytes = LWO2Buffer::Build(
        points,
        [group](uint64_t i, float xyz[3]) {
          const nxPoint& p = *group->GetPPoint(static_cast<uint32_t>(i + 1));
          xyz[0] = p.x, xyz[1] = p.y, xyz[2] = p.z;
        },
        triangles,
        [group](uint64_t i, uint32_t corners[3]) {
          const nxTri& t = *group->GetPTri(static_cast<uint32_t>(i + 1));
          // Reverses the corners and turns 1-based into 0-based numbers: 1, 2, 3 becomes 2, 1, 0.
          for (int c = 0; c < 3; ++c) corners[c] = t.points[2 - c] - 1;
        });
  } catch (const std::bad_alloc&) {
    nxError(nxString(meshexport::kLwoCannotWrite) + path);
    return false;
  }
  if (!LWO2Buffer::Save(bytes, path, meshexport::kLwoCannotOpen, meshexport::kLwoCannotWrite))
    return false;
  // Reached only after a successful save.
  nxLibraryAddOption option;
  option.value = 1;
  nxLibraryAddObject(path, option);
  return true;
}

nxBase* ObjectWriterLWO_create() { return CreateNode<ObjectWriterLWO>(); }
void ObjectWriterLWO_destroy(nxBase* node) { DestroyNode(node); }
