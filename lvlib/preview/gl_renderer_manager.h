// apGLRendererManager: the preview renderers of one drawable node, kept per GL context id.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "lvlib/preview/gl_renderers.h"
#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/matrix.h"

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
  // Releases everything it still holds: every kind of renderer and the billboard textures.
  ~apGLRendererManager();
  apGLRendererManager(const apGLRendererManager&) = delete;
  apGLRendererManager& operator=(const apGLRendererManager&) = delete;

  void SetOwningNode(nxBase* node) { owningNode_ = node; }
  nxBase* OwningNode() const { return owningNode_; }

  // Each Add replaces what the context had of that kind; null or empty adds nothing.
  void AddBoundingBoxRenderer(std::shared_ptr<apGLBoundingBoxRenderer> renderer,
                              const unsigned int& context);
  void AddBoundingBoxRenderer(std::vector<std::shared_ptr<apGLBoundingBoxRenderer>> renderers,
                              const unsigned int& context);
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
  void RemoveBoundingBoxRenderer(const unsigned int& context);
  void RemoveMeshLinesRenderer(const unsigned int& context);
  void RemoveSkeletonRenderer(const unsigned int& context);
  void RemoveTexturedRenderer(const unsigned int& context);

  // Summed counts of the renderers drawn.
  int DrawBoundingBoxRenderer(const unsigned int& context, const nxView& view);
  int DrawMeshLinesRenderer(const unsigned int& context, const nxView& view, unsigned char shaded);
  int DrawSkeletonRenderer(const unsigned int& context, const nxView& view);
  int DrawTexturedRenderer(const unsigned int& context, const nxView& view);
  // One renderer by its place in the list given at registration; 0 out of range.
  int DrawBoundingBoxRendererAtIndex(const unsigned int& context, const unsigned long& index,
                                     const nxView& view);
  int DrawMeshLinesRendererAtIndex(const unsigned int& context, const unsigned long& index,
                                   const nxView& view, unsigned char shaded);

  // --- Crossed billboards: one renderer per context, and per context textures of objects
  // named by the caller's ids.
  void AddBillboardRenderer(const unsigned int& context);
  void RemoveBillboardRenderer(const unsigned int& context);
  std::shared_ptr<apGL3CrossBillboardRenderer> GetBillboardRenderer(
      const unsigned int& context) const;
  // One instance with the context's billboard renderer; 12 whenever the manager holds any
  // billboard renderer, 0 when it holds none.
  int DrawBillboardRenderer(const unsigned int& context, const nxView& view,
                            nxTransform<float>& transform);
  // The context's first bounding-box renderer; callers check for the vertex-buffer variant.
  std::shared_ptr<apGLBoundingBoxRenderer> GetVBOBoundingBoxRenderer(
      const unsigned int& context) const;
  // A fresh entry without texture, replacing the object's earlier one (whose texture goes to
  // the context's owner) and going last.
  void CreateBillboardData(const unsigned int& context, const unsigned int& objectID);
  // 0 before the entry was rendered.
  unsigned int GetBillboardTexID(const unsigned int& context, const unsigned int& objectID) const;
  // Renders the scene into a new texture for each of the object's entries, deleting the old
  // one; an entry that gets no new texture is left with none. Counts the requests.
  void RenderBillboardData(const unsigned int& context, const unsigned int& objectID,
                           std::shared_ptr<nxScene> scene, nxBoundingBox& box,
                           const nxMatrix4x4<double>& matrix, const unsigned char& filled,
                           const unsigned char& textured);
  int BillboardRenders() const { return billboardRenders_; }
  // The object ids of a context's billboard entries, in order.
  std::vector<unsigned int> BillboardObjectIds(const unsigned int& context) const;

  // Marks every context with a textured renderer for a texture refresh before its next draw.
  void SetTexturesNeedUpdate();
  bool DoTexturesNeedUpdate(const unsigned int& context) const;

  // Removes every bounding-box and mesh-lines renderer, smallest context first.
  void DestroyAllRenderers();

  // Registered renderers, for the owners' tests and the views.
  const std::vector<std::shared_ptr<apGLMeshLinesRenderer>>* MeshLinesRenderers(
      const unsigned int& context) const;
  const std::vector<std::shared_ptr<apGLSkeletonRenderer>>* SkeletonRenderers(
      const unsigned int& context) const;
  std::shared_ptr<apGLTexturedRenderer> TexturedRenderer(const unsigned int& context) const;

 private:
  nxBase* owningNode_ = nullptr;  // not owned
  struct BillboardEntry {
    std::shared_ptr<std::vector<unsigned char>> pixels;
    unsigned int texture = 0;
    unsigned int objectID = 0;
  };

  std::map<unsigned int, std::vector<std::shared_ptr<apGLBoundingBoxRenderer>>> boundingBoxes_;
  std::set<unsigned int> boundingBoxContexts_;
  std::map<unsigned int, std::vector<std::shared_ptr<apGLMeshLinesRenderer>>> meshLines_;
  std::set<unsigned int> meshLinesContexts_;
  std::map<unsigned int, std::shared_ptr<apGLTexturedRenderer>> textured_;
  std::set<unsigned int> staleTextureContexts_;
  std::map<unsigned int, std::vector<std::shared_ptr<apGLSkeletonRenderer>>> skeletons_;
  std::set<unsigned int> skeletonContexts_;
  std::map<unsigned int, std::vector<BillboardEntry>> billboardData_;
  std::set<unsigned int> billboardDataContexts_;
  std::map<unsigned int, std::shared_ptr<apGL3CrossBillboardRenderer>> billboards_;
  int billboardRenders_ = 0;
};
