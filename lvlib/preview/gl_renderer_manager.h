// apGLRendererManager: the preview renderers of one drawable node, kept per GL context id.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "lvlib/preview/gl_renderers.h"

class nxBase;
class nxView;

// The data of kPreviewRendererRemovedMessage and kPreviewTexturedRendererRemovedMessage: GL
// names of one context, which the view owning that context deletes with it current.
struct apGLReleaseRecord {
  std::vector<uint32_t> names;
  uint32_t context = 0;
};

// Context id 0 is never registered. Main thread only; with no renderer registered no operation
// makes a GL call, so a command-line run only constructs, binds and destroys managers.
class apGLRendererManager {
 public:
  apGLRendererManager() = default;
  ~apGLRendererManager();
  apGLRendererManager(const apGLRendererManager&) = delete;
  apGLRendererManager& operator=(const apGLRendererManager&) = delete;

  void SetOwningNode(nxBase* node) { owningNode_ = node; }
  nxBase* OwningNode() const { return owningNode_; }

  // Each Add replaces what the context had of that kind; null or empty adds nothing.
  void AddMeshLinesRenderer(std::shared_ptr<apGLMeshLinesRenderer> renderer,
                            const unsigned int& context);
  void AddMeshLinesRenderer(std::vector<std::shared_ptr<apGLMeshLinesRenderer>> renderers,
                            const unsigned int& context);
  void AddSkeletonRenderer(std::shared_ptr<apGLSkeletonRenderer> renderer,
                           const unsigned int& context);
  void AddSkeletonRenderer(std::vector<std::shared_ptr<apGLSkeletonRenderer>> renderers,
                           const unsigned int& context);
  void AddTexturedRenderer(std::shared_ptr<apGLTexturedRenderer> renderer,
                           const unsigned int& context);

  // Drop the context's renderers of that kind and send their GL names to its owner.
  void RemoveMeshLinesRenderer(const unsigned int& context);
  void RemoveSkeletonRenderer(const unsigned int& context);
  void RemoveTexturedRenderer(const unsigned int& context);

  // Summed counts of the renderers drawn.
  int DrawMeshLinesRenderer(const unsigned int& context, const nxView& view, unsigned char shaded);
  int DrawSkeletonRenderer(const unsigned int& context, const nxView& view);
  int DrawTexturedRenderer(const unsigned int& context, const nxView& view);

  // Marks every context with a textured renderer for a texture refresh before its next draw.
  void SetTexturesNeedUpdate();
  bool DoTexturesNeedUpdate(const unsigned int& context) const;

  void DestroyAllRenderers();

  // Registered renderers, for the owners' tests and the views.
  const std::vector<std::shared_ptr<apGLMeshLinesRenderer>>* MeshLinesRenderers(
      const unsigned int& context) const;
  const std::vector<std::shared_ptr<apGLSkeletonRenderer>>* SkeletonRenderers(
      const unsigned int& context) const;
  std::shared_ptr<apGLTexturedRenderer> TexturedRenderer(const unsigned int& context) const;

 private:
  nxBase* owningNode_ = nullptr;  // not owned
  std::map<unsigned int, std::vector<std::shared_ptr<apGLMeshLinesRenderer>>> meshLines_;
  std::set<unsigned int> meshLinesContexts_;
  std::map<unsigned int, std::shared_ptr<apGLTexturedRenderer>> textured_;
  std::set<unsigned int> staleTextureContexts_;
  std::map<unsigned int, std::vector<std::shared_ptr<apGLSkeletonRenderer>>> skeletons_;
  std::set<unsigned int> skeletonContexts_;
};
