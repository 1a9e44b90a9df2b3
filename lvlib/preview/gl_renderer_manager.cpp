// apGLRendererManager: registration, removal with the release messages, drawing, stale textures.
#include "lvlib/preview/gl_renderer_manager.h"

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"

namespace {

void SendRelease(unsigned int id, const std::vector<uint32_t>& names, unsigned int context) {
  if (names.empty()) return;
  apGLReleaseRecord record;
  record.names = names;
  record.context = context;
  LV2SendMessageToCore(nullptr, id, &record);
}

template <class R>
void RemoveLists(std::map<unsigned int, std::vector<std::shared_ptr<R>>>& map,
                 std::set<unsigned int>& contexts, unsigned int context) {
  if (context == 0) return;
  auto it = map.find(context);
  if (it == map.end()) return;
  for (const auto& renderer : it->second)
    if (renderer) SendRelease(kPreviewRendererRemovedMessage, renderer->GetDisplayLists(), context);
  map.erase(it);
  contexts.erase(context);
}

}  // namespace

apGLRendererManager::~apGLRendererManager() { DestroyAllRenderers(); }

void apGLRendererManager::AddMeshLinesRenderer(std::shared_ptr<apGLMeshLinesRenderer> renderer,
                                               const unsigned int& context) {
  if (!renderer) return;
  AddMeshLinesRenderer(std::vector<std::shared_ptr<apGLMeshLinesRenderer>>{renderer}, context);
}

void apGLRendererManager::AddMeshLinesRenderer(
    std::vector<std::shared_ptr<apGLMeshLinesRenderer>> renderers, const unsigned int& context) {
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
  skeletonContexts_.insert(context);
}

void apGLRendererManager::AddTexturedRenderer(std::shared_ptr<apGLTexturedRenderer> renderer,
                                              const unsigned int& context) {
  if (!renderer || context == 0) return;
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
  if (it->second) {
    SendRelease(kPreviewRendererRemovedMessage, it->second->GetDisplayLists(), context);
    SendRelease(kPreviewTexturedRendererRemovedMessage, it->second->GetTexIDs(), context);
  }
  textured_.erase(it);
}

int apGLRendererManager::DrawMeshLinesRenderer(const unsigned int& context, const nxView& view,
                                               unsigned char shaded) {
  if (context == 0) return 0;
  auto it = meshLines_.find(context);
  if (it == meshLines_.end()) return 0;
  int count = 0;
  for (const auto& renderer : it->second)
    if (renderer) count += renderer->Draw(view, shaded);
  return count;
}

int apGLRendererManager::DrawSkeletonRenderer(const unsigned int& context, const nxView& view) {
  if (context == 0) return 0;
  auto it = skeletons_.find(context);
  if (it == skeletons_.end()) return 0;
  int count = 0;
  for (const auto& renderer : it->second)
    if (renderer) count += renderer->Draw(view);
  return count;
}

int apGLRendererManager::DrawTexturedRenderer(const unsigned int& context, const nxView& view) {
  if (context == 0) return 0;
  auto it = textured_.find(context);
  if (it == textured_.end() || !it->second) return 0;
  if (staleTextureContexts_.erase(context) > 0) it->second->UpdateTextures(context, owningNode_);
  return it->second->Draw(view);
}

void apGLRendererManager::SetTexturesNeedUpdate() {
  for (const auto& entry : textured_) staleTextureContexts_.insert(entry.first);
}

bool apGLRendererManager::DoTexturesNeedUpdate(const unsigned int& context) const {
  return staleTextureContexts_.count(context) > 0;
}

void apGLRendererManager::DestroyAllRenderers() {
  while (!meshLinesContexts_.empty()) RemoveMeshLinesRenderer(*meshLinesContexts_.begin());
}

const std::vector<std::shared_ptr<apGLMeshLinesRenderer>>* apGLRendererManager::MeshLinesRenderers(
    const unsigned int& context) const {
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
  auto it = textured_.find(context);
  return it == textured_.end() ? nullptr : it->second;
}
