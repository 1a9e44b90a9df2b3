// apGLRendererManager: registration, removal with the release messages, drawing, stale textures.
#include "lvlib/preview/gl_renderer_manager.h"

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "orvane/graphics/opengl_calls.h"

namespace {

// Level-of-detail renderers register under ids derived from the real context (the real id plus
// a multiple of 65536; canvas ids count from 1), which no view would accept: the record names
// the context that owns the GL names.
unsigned int OwningContext(unsigned int context) {
  // Undoes apGLMeshLinesLodRenderer::GenerateContextID. Context 5 under running number 3 becomes 5
  // + 3 x 65,536 - 65,536 = 131,077, and its low 16 bits give 5 again. This holds as long as real
  // ids stay below 65,536.
  return context > 0xFFFFu ? (context & 0xFFFFu) : context;
}

// Makes no GL call itself, because the context owning the names need not be current here. The
// record lives on this stack frame, so a handler must be done with it, or have copied it, before
// the send returns. An empty list sends nothing.
void SendRelease(unsigned int id, const std::vector<uint32_t>& names, unsigned int context) {
  if (names.empty()) return;
  apGLReleaseRecord record;
  record.names = names;
  record.context = OwningContext(context);
  LV2SendMessageToCore(nullptr, id, &record);
}

// Shared by the kinds whose renderers own several display lists: mesh lines and skeletons. Each
// renderer's lists go out in a message of their own, and null entries are passed over.
template <class R>
void RemoveLists(std::map<unsigned int, std::vector<std::shared_ptr<R>>>& map,
                 std::set<unsigned int>& contexts, unsigned int context) {
  if (context == 0) return;
  auto it = map.find(context);
  if (it == map.end()) return;
  for (const auto& renderer : it->second)
    if (renderer) SendRelease(kPreviewRendererRemovedMessage, renderer->GetDisplayLists(), context);
  // Erasing may destroy the renderers, so their list names have to be sent before this.
  map.erase(it);
  contexts.erase(context);
}

// The summed counts of a context's non-null renderers, draw(renderer) each.
template <class R, class DrawOne>
int SumDraws(const std::map<unsigned int, std::vector<std::shared_ptr<R>>>& map,
             unsigned int context, DrawOne draw) {
  // An unknown context and a null renderer both count 0. Two renderers drawing 12 and 30 give 42.
  if (context == 0) return 0;
  auto it = map.find(context);
  if (it == map.end()) return 0;
  int count = 0;
  for (const auto& renderer : it->second)
    if (renderer) count += draw(*renderer);
  return count;
}

}  // namespace

apGLRendererManager::~apGLRendererManager() {
  DestroyAllRenderers();
  // What DestroyAllRenderers leaves would leak its GL names: the other kinds go as a context's
  // removal takes them, then the billboard textures.
  while (!billboards_.empty()) RemoveBillboardRenderer(billboards_.begin()->first);
  while (!textured_.empty()) RemoveTexturedRenderer(textured_.begin()->first);
  while (!skeletonContexts_.empty()) RemoveSkeletonRenderer(*skeletonContexts_.begin());
  // These entries are read without being erased, since the map is destroyed right after. Each
  // context gets at most one message carrying all its textures, and none if no entry has a
  // texture.
  for (const auto& context : billboardData_) {
    std::vector<uint32_t> textures;
    for (const BillboardEntry& entry : context.second)
      if (entry.texture != 0) textures.push_back(entry.texture);
    SendRelease(kPreviewTexturedRendererRemovedMessage, textures, context.first);
  }
}

void apGLRendererManager::AddBoundingBoxRenderer(std::shared_ptr<apGLBoundingBoxRenderer> renderer,
                                                 const unsigned int& context) {
  // Null is turned away here because the list form accepts lists with null entries, which the
  // drawing and removing methods skip.
  if (!renderer) return;
  AddBoundingBoxRenderer(std::vector<std::shared_ptr<apGLBoundingBoxRenderer>>{renderer}, context);
}

void apGLRendererManager::AddBoundingBoxRenderer(
    std::vector<std::shared_ptr<apGLBoundingBoxRenderer>> renderers, const unsigned int& context) {
  // Checked before the removal, so an empty list leaves the context's earlier renderers in place.
  if (renderers.empty() || context == 0) return;
  // Must precede the assignment: overwriting the list first would drop the old renderers without
  // sending their display lists, and the removal would then take the new ones.
  RemoveBoundingBoxRenderer(context);
  boundingBoxes_[context] = std::move(renderers);
  boundingBoxContexts_.insert(context);
}

void apGLRendererManager::RemoveBoundingBoxRenderer(const unsigned int& context) {
  if (context == 0) return;
  auto it = boundingBoxes_.find(context);
  if (it == boundingBoxes_.end()) return;
  for (const auto& renderer : it->second) {
    // A bounding-box renderer has a single display list, and 0 means it has none to release, so
    // RemoveLists does not fit this kind.
    if (renderer && renderer->GetDisplayList() != 0)
      SendRelease(kPreviewRendererRemovedMessage, {renderer->GetDisplayList()}, context);
  }
  boundingBoxes_.erase(it);
  boundingBoxContexts_.erase(context);
}

int apGLRendererManager::DrawBoundingBoxRendererAtIndex(const unsigned int& context,
                                                        const unsigned long& index,
                                                        const nxView& view) {
  if (context == 0) return 0;
  auto it = boundingBoxes_.find(context);
  // The index counts from 0: with two renderers, 1 draws the second and 2 returns 0. A null entry
  // keeps its place in the list and also returns 0.
  if (it == boundingBoxes_.end() || index >= it->second.size() || !it->second[index]) return 0;
  return it->second[index]->Draw(view);
}

int apGLRendererManager::DrawMeshLinesRendererAtIndex(const unsigned int& context,
                                                      const unsigned long& index,
                                                      const nxView& view, unsigned char shaded) {
  if (context == 0) return 0;
  auto it = meshLines_.find(context);
  if (it == meshLines_.end() || index >= it->second.size() || !it->second[index]) return 0;
  return it->second[index]->Draw(view, shaded);
}

void apGLRendererManager::AddBillboardRenderer(const unsigned int& context) {
  if (context == 0) return;
  RemoveBillboardRenderer(context);
  billboards_[context] = std::make_shared<apGL3CrossBillboardRenderer>();
}

void apGLRendererManager::RemoveBillboardRenderer(const unsigned int& context) {
  if (context == 0) return;
  auto it = billboards_.find(context);
  if (it == billboards_.end()) return;
  // Unlike the other kinds, a billboard renderer is told to dispose of its resources directly,
  // with no release message. A caller still holding the pointer from GetBillboardRenderer keeps
  // the object alive, but already disposed.
  if (it->second) it->second->DisposeGLResources();
  billboards_.erase(it);
}

std::shared_ptr<apGL3CrossBillboardRenderer> apGLRendererManager::GetBillboardRenderer(
    const unsigned int& context) const {
  if (context == 0) return nullptr;
  auto it = billboards_.find(context);
  return it == billboards_.end() ? nullptr : it->second;
}

void apGLRendererManager::CreateBillboardData(const unsigned int& context,
                                              const unsigned int& objectID) {
  if (context == 0) return;
  // Creates the context's empty list on first use.
  std::vector<BillboardEntry>& entries = billboardData_[context];
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->objectID == objectID) {
      // The old texture goes by message, so this method needs no current GL context.
      if (it->texture != 0)
        SendRelease(kPreviewTexturedRendererRemovedMessage, {it->texture}, context);
      // Erasing invalidates the iterator, so the loop has to stop here. One match is enough, as
      // each creation removes the object's earlier entry. With entries 7, 9, creating 7 again
      // gives 9, 7.
      entries.erase(it);
      break;
    }
  }
  BillboardEntry entry;
  entry.objectID = objectID;
  entries.push_back(entry);
  billboardDataContexts_.insert(context);
}

unsigned int apGLRendererManager::GetBillboardTexID(const unsigned int& context,
                                                    const unsigned int& objectID) const {
  if (context == 0) return 0;
  auto it = billboardData_.find(context);
  if (it == billboardData_.end()) return 0;
  for (const BillboardEntry& entry : it->second)
    if (entry.objectID == objectID) return entry.texture;
  return 0;
}

void apGLRendererManager::RenderBillboardData(const unsigned int& context,
                                              const unsigned int& objectID,
                                              std::shared_ptr<nxScene> scene, nxBoundingBox& box,
                                              const nxMatrix4x4<double>& matrix,
                                              const unsigned char& filled,
                                              const unsigned char& textured) {
  if (context == 0) return;
  auto it = billboardData_.find(context);
  if (it == billboardData_.end()) return;
  // Counts every request for a context that has billboard data, even when no entry matches the
  // object.
  ++billboardRenders_;
  Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  for (BillboardEntry& entry : it->second) {
    if (entry.objectID != objectID) continue;
    if (entry.texture != 0) {
      // Deleted here and not by message, so the context that owns the texture must be current
      // during this method.
      gl.deleteTextures(1, &entry.texture);
      // GL may hand the deleted name out again; keeping it would let a later call delete
      // another object's texture.
      entry.texture = 0;
      entry.pixels.reset();
    }
    apGL3CrossTextureGenerator generator;
    std::shared_ptr<std::vector<unsigned char>> pixels = generator.SetupTexture();
    // The old texture is already gone at this point, so the entry stays at texture 0 and
    // GetBillboardTexID reports 0 for it.
    if (!pixels) continue;
    generator.DoRender(scene, box, matrix, filled, textured, owningNode_);
    if (generator.GetTextureID() == 0) continue;
    entry.pixels = std::move(pixels);
    // From here the entry answers for the name. It is released by the next render, by
    // CreateBillboardData for the same object, or by the destructor.
    entry.texture = generator.GetTextureID();
  }
}

int apGLRendererManager::DrawBillboardRenderer(const unsigned int& context, const nxView& view,
                                               nxTransform<float>& transform) {
  if (context == 0 || billboards_.empty()) return 0;
  auto it = billboards_.find(context);
  // Draw's own result is not used: the count returned is fixed.
  if (it != billboards_.end() && it->second) it->second->Draw(view, transform);
  return 12;
}

std::shared_ptr<apGLBoundingBoxRenderer> apGLRendererManager::GetVBOBoundingBoxRenderer(
    const unsigned int& context) const {
  if (context == 0) return nullptr;
  auto it = boundingBoxes_.find(context);
  if (it == boundingBoxes_.end() || it->second.empty()) return nullptr;
  // The first entry may itself be null, so a null answer does not prove that the context has no
  // bounding-box renderers.
  return it->second.front();
}

// The order is that of creation, not of the id values, and re-creating an entry moves its object
// to the end.
std::vector<unsigned int> apGLRendererManager::BillboardObjectIds(
    const unsigned int& context) const {
  std::vector<unsigned int> ids;
  auto it = billboardData_.find(context);
  if (it != billboardData_.end())
    for (const BillboardEntry& entry : it->second) ids.push_back(entry.objectID);
  return ids;
}

void apGLRendererManager::AddMeshLinesRenderer(std::shared_ptr<apGLMeshLinesRenderer> renderer,
                                               const unsigned int& context) {
  if (!renderer) return;
  AddMeshLinesRenderer(std::vector<std::shared_ptr<apGLMeshLinesRenderer>>{renderer}, context);
}

void apGLRendererManager::AddMeshLinesRenderer(
    std::vector<std::shared_ptr<apGLMeshLinesRenderer>> renderers, const unsigned int& context) {
  // As for bounding boxes, an empty list or context 0 leaves what is registered untouched, and the
  // old renderers are released before the new list goes in.
  if (renderers.empty() || context == 0) return;
  RemoveMeshLinesRenderer(context);
  meshLines_[context] = std::move(renderers);
  meshLinesContexts_.insert(context);
}

void apGLRendererManager::AddSkeletonRenderer(std::shared_ptr<apGLSkeletonRenderer> renderer,
                                              const unsigned int& context) {
  if (!renderer) return;
  AddSkeletonRenderer(std::vector<std::shared_ptr<apGLSkeletonRenderer>>{renderer}, context);
}

void apGLRendererManager::AddSkeletonRenderer(
    std::vector<std::shared_ptr<apGLSkeletonRenderer>> renderers, const unsigned int& context) {
  if (renderers.empty() || context == 0) return;
  RemoveSkeletonRenderer(context);
  skeletons_[context] = std::move(renderers);
  // Map and set must name the same contexts, because the destructor finds the skeletons to release
  // through the set.
  skeletonContexts_.insert(context);
}

void apGLRendererManager::AddTexturedRenderer(std::shared_ptr<apGLTexturedRenderer> renderer,
                                              const unsigned int& context) {
  if (!renderer || context == 0) return;
  // A context has one textured renderer at most, so the old one's display lists and textures are
  // sent off before it is replaced.
  RemoveTexturedRenderer(context);
  textured_[context] = std::move(renderer);
}

void apGLRendererManager::RemoveMeshLinesRenderer(const unsigned int& context) {
  RemoveLists(meshLines_, meshLinesContexts_, context);
}

void apGLRendererManager::RemoveSkeletonRenderer(const unsigned int& context) {
  RemoveLists(skeletons_, skeletonContexts_, context);
}

void apGLRendererManager::RemoveTexturedRenderer(const unsigned int& context) {
  if (context == 0) return;
  auto it = textured_.find(context);
  if (it == textured_.end()) return;
  // Display lists and textures go out under separate message ids, as they are different kinds of
  // GL name. Both are sent before the erase: the renderer still has to supply the names, and in
  // the destructor's loop context refers to the key of the very entry being erased.
  if (it->second) {
    SendRelease(kPreviewRendererRemovedMessage, it->second->GetDisplayLists(), context);
    SendRelease(kPreviewTexturedRendererRemovedMessage, it->second->GetTexIDs(), context);
  }
  textured_.erase(it);
}

int apGLRendererManager::DrawMeshLinesRenderer(const unsigned int& context, const nxView& view,
                                               unsigned char shaded) {
  return SumDraws(meshLines_, context,
                  [&](apGLMeshLinesRenderer& r) { return r.Draw(view, shaded); });
}

int apGLRendererManager::DrawBoundingBoxRenderer(const unsigned int& context, const nxView& view) {
  return SumDraws(boundingBoxes_, context,
                  [&](apGLBoundingBoxRenderer& r) { return r.Draw(view); });
}

int apGLRendererManager::DrawSkeletonRenderer(const unsigned int& context, const nxView& view) {
  return SumDraws(skeletons_, context, [&](apGLSkeletonRenderer& r) { return r.Draw(view); });
}

int apGLRendererManager::DrawTexturedRenderer(const unsigned int& context, const nxView& view) {
  if (context == 0) return 0;
  auto it = textured_.find(context);
  if (it == textured_.end() || !it->second) return 0;
  // erase returns 1 for a marked context and clears the mark, so one SetTexturesNeedUpdate leads
  // to one refresh, however many draws follow. Without a renderer the method has already returned
  // and the mark stays.
  if (staleTextureContexts_.erase(context) > 0) it->second->UpdateTextures(context, owningNode_);
  return it->second->Draw(view);
}

void apGLRendererManager::SetTexturesNeedUpdate() {
  // Just sets marks and makes no GL call; the refresh waits for each context's next
  // DrawTexturedRenderer. Marking a context twice has no further effect.
  for (const auto& entry : textured_) staleTextureContexts_.insert(entry.first);
}

bool apGLRendererManager::DoTexturesNeedUpdate(const unsigned int& context) const {
  return staleTextureContexts_.count(context) > 0;
}

// The loops end because each removal takes its context out of the set. A context in the set
// without a map entry would make the removal return early and the loop run forever, so the two
// must change together.
void apGLRendererManager::DestroyAllRenderers() {
  while (!boundingBoxContexts_.empty()) RemoveBoundingBoxRenderer(*boundingBoxContexts_.begin());
  while (!meshLinesContexts_.empty()) RemoveMeshLinesRenderer(*meshLinesContexts_.begin());
}

const std::vector<std::shared_ptr<apGLMeshLinesRenderer>>* apGLRendererManager::MeshLinesRenderers(
    const unsigned int& context) const {
  // The pointer leads into the map: it stays valid while other contexts are added, but not once
  // this context's renderers are removed or replaced. A registered list is never empty, though it
  // may hold null entries.
  auto it = meshLines_.find(context);
  return it == meshLines_.end() ? nullptr : &it->second;
}

const std::vector<std::shared_ptr<apGLSkeletonRenderer>>* apGLRendererManager::SkeletonRenderers(
    const unsigned int& context) const {
  auto it = skeletons_.find(context);
  return it == skeletons_.end() ? nullptr : &it->second;
}

std::shared_ptr<apGLTexturedRenderer> apGLRendererManager::TexturedRenderer(
    const unsigned int& context) const {
  // Returns a shared owner, so the renderer outlives its removal from the manager while the caller
  // holds it, although its GL names have then been sent for release.
  auto it = textured_.find(context);
  return it == textured_.end() ? nullptr : it->second;
}
