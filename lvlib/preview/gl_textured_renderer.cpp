// apGLTexturedRenderer and its flavours: batches by scene and material, drawn immediately or
// compiled into one display list each.
#include "lvlib/preview/gl_textured_renderer.h"

#include "lvlib/preview/gl_renderers.h"
#include "lvlib/preview/gl_texture_data_cache.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/scene.h"
#include "orvane/graphics/opengl_calls.h"

using Orvane::OVGetOpenGLCalls;

namespace {

// Whether the scene or any scene below it has a triangle.
bool HasTriangles(const nxScene& scene) {
  // The scene's own triangles answer at once; otherwise the search goes down through the groups,
  // which are numbered from 1. Groups without a scene are passed over.
  if (scene.NumTris() > 0) return true;
  for (uint32_t i = 1; i <= scene.NumGroups(); ++i) {
    const nxGeomGroup* group = scene.GetPGroup(static_cast<int32_t>(i));
    if (group && group->scene && HasTriangles(*group->scene)) return true;
  }
  return false;
}

// scale(1, 1, -1) . T . scale(1, 1, -1) on the current matrix.
void MultiplyMirrored(const nxScene& scene) {
  // GL applies the last multiplied matrix to a vertex first, so a following scale(1, 1, -1), as in
  // DrawBatch, cancels the last flip here. A vertex v then lands at flip T v.
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  double columns[16];
  apGLColumnOrder(scene.GetTransform(), columns);
  gl.scaled(1, 1, -1);
  gl.multMatrixd(columns);
  gl.scaled(1, 1, -1);
}

}  // namespace

apGLTexturedRendererImp::~apGLTexturedRendererImp() = default;

// The derived Inits store the scene; this part only drops what was built from the former one.
// drawCount_ is left alone, so the count runs on across an Init.
void apGLTexturedRendererImp::Init(SceneRef, unsigned long) {
  batches_.clear();
  batchTextures_.clear();
  shaderTextures_.clear();
  textures_.clear();
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  // The names are deleted while textureNames_ still lists them; once it is cleared nothing here
  // could find them again.
  for (uint32_t name : textureNames_) gl.deleteTextures(1, &name);
  textureNames_.clear();
}

// A group without a scene ends the recursion at the null test. The order of collection does not
// set the order of drawing: batches_ is a map, so batches come out by scene pointer and then by
// rising material index.
void apGLTexturedRendererImp::CollectBatches(const SceneRef& scene) {
  if (!scene) return;
  for (uint32_t i = 1; i <= scene->NumGroups(); ++i) {
    if (const nxGeomGroup* group = scene->GetPGroup(static_cast<int32_t>(i)))
      CollectBatches(group->scene);
  }
  for (uint32_t t = 1; t <= scene->NumTris(); ++t)
    AddBatchTriangle(scene, scene->GetPTri(t)->material, t);
}

void apGLTexturedRendererImp::AddBatchTriangle(const SceneRef& scene, uint32_t material,
                                               uint32_t triangle) {
  // The index operator makes the missing entries. The shared pointer used as key also keeps the
  // scene alive until batches_ is cleared, although scene_ is only a weak reference.
  batches_[scene][material].push_back(triangle);
}

void apGLTexturedRendererImp::SetBatchTexture(const SceneRef& scene, uint32_t material,
                                              uint32_t name) {
  // The first name stored for a batch stays.
  batchTextures_[scene].emplace(material, name);
}

uint32_t apGLTexturedRendererImp::BatchTexture(const nxScene* scene, uint32_t material) const {
  // The map is keyed by shared pointers and the caller has a raw one, so the entries are compared
  // one by one. An unknown scene or material gives 0.
  for (const auto& entry : batchTextures_) {
    if (entry.first.get() != scene) continue;
    auto it = entry.second.find(material);
    return it == entry.second.end() ? 0 : it->second;
  }
  return 0;
}

void apGLTexturedRendererImp::BindBatchTexture(const SceneRef& scene, uint32_t material) const {
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  // Unbinding first keeps a batch without a texture from being drawn with the one bound for the
  // batch before it.
  gl.bindTexture(Orvane::kOVGLTexture2D, 0);
  const uint32_t name = BatchTexture(scene.get(), material);
  if (name != 0) gl.bindTexture(Orvane::kOVGLTexture2D, name);
}

void apGLTexturedRendererImp::DrawBatch(const SceneRef& scene,
                                        const std::vector<uint32_t>& triangles) {
  const SceneRef own = scene_.lock();
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  gl.pushMatrix();
  // The drawn scene's own transform is left out here: the list flavour applies it once around all
  // its lists, and the immediate flavour does without it. Scenes below get theirs at this point.
  if (scene != own) MultiplyMirrored(*scene);
  gl.scaled(1, 1, -1);
  gl.enable(Orvane::kOVGLBlend);
  gl.enable(Orvane::kOVGLAlphaTest);
  // Fragments with an alpha of 0.7 or less are dropped, so a texture's alpha cuts holes as well as
  // blending.
  gl.alphaFunc(Orvane::kOVGLGreater, 0.7f);
  gl.begin(Orvane::kOVGLTriangles);
  for (uint32_t t : triangles) {
    const nxTri* tri = scene->GetPTri(t);
    nxFVector points[3];
    nxVector normals[3];
    nxVector uvs[3];
    scene->GetPointVecs(tri->points, points, 3, false);
    scene->GetNormals(tri->normals, normals, 3, false);
    scene->GetTexVecs(tri->texVerts, uvs, 3);
    for (int k = 0; k < 3; ++k) {
      // A vertex takes the normal and texture coordinate current when vertex3f is called, so both
      // have to be set before it.
      gl.normal3f(static_cast<float>(normals[k].x), static_cast<float>(normals[k].y),
                  static_cast<float>(normals[k].z));
      gl.texCoord2f(static_cast<float>(uvs[k].x), static_cast<float>(uvs[k].y));
      gl.vertex3f(points[k].x, points[k].y, points[k].z);
    }
  }
  gl.end();
  gl.popMatrix();
  ++drawCount_;
}

void apGLTexturedRendererImpImmediate::Init(SceneRef scene, unsigned long n) {
  apGLTexturedRendererImp::Init(scene, n);
  scene_ = scene;
}

uint64_t apGLTexturedRendererImpImmediate::Draw(const nxView&) {
  const SceneRef scene = scene_.lock();
  if (!scene) return 0;
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  gl.enable(Orvane::kOVGLTexture2D);
  // The colour buffer group holds the blend and alpha test state that DrawBatch changes, so
  // popAttrib restores it. The texture switch is not in that group and is turned off by hand.
  gl.pushAttrib(Orvane::kOVGLColorBufferBit);
  gl.pushMatrix();
  // A second draw collects afresh rather than repeating every triangle.
  batches_.clear();
  CollectBatches(scene);
  BuildTextures();
  for (const auto& sceneBatches : batches_) {
    for (const auto& batch : sceneBatches.second) {
      BindBatchTexture(sceneBatches.first, batch.first);
      DrawBatch(sceneBatches.first, batch.second);
    }
  }
  gl.popMatrix();
  gl.popAttrib();
  gl.disable(Orvane::kOVGLTexture2D);
  return drawCount_;
}

void apGLTexturedRendererImpList::Init(SceneRef scene, unsigned long n) {
  apGLTexturedRendererImp::Init(scene, n);
  scene_ = scene;
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  // The old lists must go and displayLists_ must become empty, because Draw compiles only when it
  // finds no list.
  for (uint32_t name : displayLists_) gl.deleteLists(name, 1);
  displayLists_.clear();
}

uint64_t apGLTexturedRendererImpList::Draw(const nxView&) {
  const SceneRef scene = scene_.lock();
  // Triangles of child scenes count: an object may keep all of them in groups.
  if (!scene || !HasTriangles(*scene)) return 0;
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  gl.enable(Orvane::kOVGLTexture2D);
  gl.pushAttrib(Orvane::kOVGLColorBufferBit);
  if (displayLists_.empty()) {
    // A draw that compiled no list collects again; each triangle stays in one batch.
    batches_.clear();
    CollectBatches(scene);
    BuildTextures();
    for (const auto& sceneBatches : batches_) {
      for (const auto& batch : sceneBatches.second) {
        const uint32_t name = gl.genLists(1);
        // A batch without a list name is skipped. If another batch got one, displayLists_ is no
        // longer empty and the skipped batch stays out until Init.
        if (name == 0) continue;
        displayLists_.push_back(name);
        // Compiling only records: the calls up to endList, the texture binding among them, draw
        // nothing until callList runs below.
        gl.newList(name, Orvane::kOVGLCompile);
        BindBatchTexture(sceneBatches.first, batch.first);
        DrawBatch(sceneBatches.first, batch.second);
        gl.endList();
      }
    }
  }
  gl.pushMatrix();
  MultiplyMirrored(*scene);
  for (uint32_t name : displayLists_) gl.callList(name);
  gl.popMatrix();
  gl.popAttrib();
  gl.disable(Orvane::kOVGLTexture2D);
  // DrawBatch raises the count while compiling, so a draw that only replays lists returns the same
  // number as the one before.
  return drawCount_;
}

apGLTexturedRenderer::apGLTexturedRenderer() : apGLTexturedRenderer(nullptr) {}

// The renderer hands itself over before it is complete: imp_ is declared ahead of node_, so node_
// is not set yet while the implementation is constructed. Its constructor may store the pointer
// but not read through it.
apGLTexturedRenderer::apGLTexturedRenderer(nxBase* node)
    : imp_(std::make_unique<apGLTexturedRendererImpList>(this)), node_(node) {}

apGLTexturedRenderer::apGLTexturedRenderer(nxBase* node, Immediate)
    : imp_(std::make_unique<apGLTexturedRendererImpImmediate>(this)), node_(node) {}

apGLTexturedRenderer::~apGLTexturedRenderer() = default;

apGLTexturedRenderer* apGLTexturedRenderer::CreateImmediateRenderer(nxBase* node) {
  return new apGLTexturedRenderer(node, Immediate{});
}

void apGLTexturedRenderer::Init(std::shared_ptr<nxScene> scene, unsigned long n) {
  // The copy has to come before the move in the next line, which leaves scene empty.
  scene_ = scene;
  imp_->Init(std::move(scene), n);
}

int apGLTexturedRenderer::Draw(const nxView& view) { return static_cast<int>(imp_->Draw(view)); }

void apGLTexturedRenderer::UpdateTextures(const unsigned int&, nxBase* node) {
  // The cached bytes have to go first, or the next draw would find the old ones under the same
  // keys. Init then empties the lists and textures, so that draw builds them again; a scene that
  // is gone is passed on as null.
  apGLTextureDataCache::GetInstance()->RemoveNode(node);
  Init(scene_.lock(), 1);
}

std::vector<uint32_t> apGLTexturedRenderer::GetDisplayLists() const {
  return imp_->GetDisplayLists();
}

std::vector<uint32_t> apGLTexturedRenderer::GetTexIDs() const { return imp_->GetTexIDs(); }
