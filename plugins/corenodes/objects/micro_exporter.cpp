// MicroExporter: parameters, the render scene of micro-polygons, its clean-up and export.
#include "plugins/corenodes/objects/micro_exporter.h"

#include <cmath>
#include <exception>
#include <new>
#include <string>

#include "nxlib/nodes/report.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/mesh_cleanup.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/objects/mesh_export_texts.h"
#include "plugins/corenodes/objects/micro_distance.h"
#include "plugins/corenodes/objects/rock.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {
// Gathers the micro-polygons of one render into a named group of a scene, then cleans that mesh up
// and writes it to a file. RenderStart has to succeed first, because it creates scene_ and opens
// the group that Add fills through Micro. RenderFinish closes the group and hands over to
// CleanUpAndWrite, and Cleanup drops the scene. A null scene_ is what Add and RenderFinish test to
// refuse work outside a render.
struct FileFilter {
  const char* description;
  const char* extension;
};
constexpr FileFilter kFileFilters[] = {{"Wavefront OBJ", "obj"},
                                       {"Autodesk FBX", "fbx"},
                                       {"Lumivale Object", "lvo"},
                                       {"Lightwave LWO2", "lwo"}};
constexpr const char* kTextureSpaces[] = {"Image UV (render projection)",
                                          "UVW from Compute Terrain or Tex Coords"};
}  // namespace

MicroExporter::MicroExporter() {
  // The array position is also the stored value, and Add compares texture_space with 0, so
  // reordering kTextureSpaces would change what an existing setting means.
  for (int i = 0; i < 2; ++i) textureSpaceMenu_.SetMenuItemTextAndValue(i, kTextureSpaces[i], i);
  for (const FileFilter& f : kFileFilters) filenameHint_.AddFileFilter(f.description, f.extension);
  Param(normals, "normals", 1);
  // NumParams() - 1 is the parameter registered just before, so this call has to follow its Param
  // directly.
  SetParamDisplayName(NumParams() - 1, "Normals (from Compute Terrain or Compute Normal)");
  Param(texture_coords, "texture_coords", 1);
  SetParamDisplayName(NumParams() - 1, "Texture coords (UVs)");
  Param(texture_space, "texture_space", 0, &textureSpaceMenu_);
  Param(nearest_distance, "nearest_distance", 0.0);
  Param(farthest_distance, "farthest_distance", 1000000.0);
  filename.SetIsHidden();
  Param(filename, "filename", nxString(), &filenameHint_);
}

MicroExporter::~MicroExporter() = default;

bool MicroExporter::InitScene(nxScene& scene) { return scene.Init(); }

void MicroExporter::Micro(nxShadingInterface& shading, const nxRenderTri& tri) {
  // A worker thread must not meet an exception: a mesh that cannot grow loses the polygon.
  try {
    Add(shading, tri);
  } catch (const std::exception&) {
  }
}

bool MicroExporter::Add(nxShadingInterface& shading, const nxRenderTri& tri) {
  if (!scene_) return false;
  if (!MicroWithinDistance(tri, nearest_distance, farthest_distance)) return true;
  // Index 0 means none, so normals and texVerts stay valid as they are when their options are off.
  nxTri t{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, -1, nullptr};
  for (int v = 0; v < 3; ++v) {
    const nxVector& p = tri.positions[v];
    // Corners are added without looking for an equal point, so neighbours hold separate copies
    // until CleanUpAndWrite merges them.
    t.points[v] = scene_->AddPoint(
        {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
    if (t.points[v] == 0) return false;
  }
  if (normals) {
    for (int v = 0; v < 3; ++v) {
      const nxVector& n = tri.texNormals[v];
      t.normals[v] = scene_->AddNormal(
          {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)});
      if (t.normals[v] == 0) return false;
    }
  }
  if (texture_coords) {
    const nxView* view = shading.PMainView();
    // Without a view (or of no size) the pixel positions stand undivided.
    const double w = view && view->width > 0 ? view->width : 1.0;
    const double h = view && view->height > 0 ? view->height : 1.0;
    for (int v = 0; v < 3; ++v) {
      nxTexVert uvw;
      if (texture_space == 0) {
        // Screen x 100 in a view 200 wide gives u = 0.5.
        uvw = {static_cast<float>(tri.screenPositions[v].x / w),
               static_cast<float>(tri.screenPositions[v].y / h), 0.0f};
      } else {
        const nxVector& q = tri.texPositions[v];
        uvw = {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z)};
      }
      t.texVerts[v] = scene_->AddTexVert(uvw);
      if (t.texVerts[v] == 0) return false;
    }
  }
  return scene_->AddTri(t) != 0;
}

bool MicroExporter::RenderStart(nxRenderingInterface&) {
  // Drops a scene left from an earlier render, so two renders never mix in one mesh.
  Cleanup();
  bool ok = false;
  try {
    scene_ = std::make_shared<nxScene>();
    ok = InitScene(*scene_);
  } catch (const std::bad_alloc&) {
  }
  if (!ok) {
    // InitScene can fail after the scene was allocated; resetting it makes later Add and
    // RenderFinish calls refuse.
    scene_.reset();
    nxError(meshexport::kMicroNoScene);
    return false;
  }
  group_ = scene_->BeginGroup(nxString(kGroupName));
  return true;
}

bool MicroExporter::RenderFinish(nxRenderingInterface&) {
  if (!scene_) return false;
  scene_->EndGroup();
  nxOutMsg(meshexport::kMicroProcessing);
  // The clean-up and the export must not let an exception out into the render.
  bool ok = false;
  try {
    ok = CleanUpAndWrite();
  } catch (const std::exception&) {
    ok = false;
  }
  if (ok)
    nxOutMsg(meshexport::kMicroDone);
  else
    nxError(meshexport::kMicroCannotWrite);
  return ok;
}

bool MicroExporter::CleanUpAndWrite() {
  nxScene& mesh = *scene_->GetPGroup(group_)->scene;
  // Points merge first: the next step works at shared points, and corners share a point only once
  // coincident ones have become one.
  nxMergeDuplicatePoints(mesh, false);
  nxMergeDuplicateAttributesAtSharedPoints(mesh, false);
  nxDeleteDuplicateOrInvalidTriangles(mesh, false);
  using std::to_string;
  nxOutMsg(nxString(
      meshexport::kMicroOutputHas + to_string(mesh.NumTris()) + meshexport::kMicroTriangles +
      to_string(mesh.NumPts()) + meshexport::kMicroPoints + to_string(mesh.NumNormals()) +
      meshexport::kMicroNormals + to_string(mesh.NumTexVerts()) + meshexport::kMicroUVs));
  const nxString path = OutputPath();
  nxOutMsg(nxString(meshexport::kMicroAttempting) + path);
  // A plain object, not a pool node: it only lends the file its shader and node chunks.
  Rock maker;
  // The writer's result is a number, with 0 for failure.
  return scene_->WriteObjectFile(&maker, path.Str(), nullptr) != 0;
}

bool MicroExporter::RenderCleanup(nxRenderingInterface&) { return Cleanup(); }

bool MicroExporter::Cleanup() {
  scene_.reset();
  group_ = 0;
  return true;
}

nxString MicroExporter::OutputPath() const {
  // Floor rounds down below zero too: frame 12.7 gives 12 and -0.5 gives -1, where the cast alone
  // would give 0.
  return filename.FullPath().WithFrameNumber(static_cast<long>(std::floor(GetCurrentFrame())));
}

nxBase* MicroExporter_create() { return CreateNode<MicroExporter>(); }
void MicroExporter_destroy(nxBase* node) { DestroyNode(node); }
