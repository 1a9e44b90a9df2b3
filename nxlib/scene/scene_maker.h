// nxSceneMaker: the node base of everything that puts geometry, lights or instances into a scene.
#pragma once

#include <cstddef>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/scene.h"

class nxRenderLayer;

class nxSceneMaker : public nxBase {
 public:
  // Why a scene is being made; makers may branch on it.
  using Context = int;
  static constexpr Context kContextRender = 1;
  static constexpr Context kContextPreview = 2;
  static constexpr Context kContextObjectFile = 3;
  static constexpr Context kContextPopulationVariation = 4;
  static constexpr Context kContextObjectSampler = 5;
  static constexpr Context kContextPreviewOther = 6;

  nxSceneMaker();
  ~nxSceneMaker() override;

  void OnParamChanged(int index, nxBase* changer) override;

  // Adds the node's contribution to the scene.
  virtual bool Make(nxScene& scene, Context context) = 0;
  virtual bool SupportsVariations() { return false; }
  virtual int NumVariations() { return 1; }
  // Makes the node's own geometry in a scene of its own and writes it through the writer class
  // of the path's extension; the frame number, when given, goes into the path.
  virtual bool WriteObjectFile(const char* path, int* frame);

  void DeclareVisibilityParams(unsigned char cameraDefault, unsigned char otherRaysDefault,
                               unsigned char shadowsDefault, unsigned char holdoutDefault);
  void DeclareAdvancedVisibilityParams();
  void ApplyVisibilityParams(nxScene& scene);

  // Makes every enabled scene-maker child of parent, and with recurse their descendants too.
  // Layer is the render layer type (nxRenderLayer for the render): it may open the maker's
  // group affectors and leave the maker out; its affectors are always closed again.
  template <class Layer>
  static bool ChildrenMake(nxBase* parent, nxScene& scene, Context context, bool recurse,
                           const Layer* layer);
  static bool ChildrenMake(nxBase* parent, nxScene& scene, Context context, bool recurse,
                           std::nullptr_t = nullptr) {
    return ChildrenMake(parent, scene, context, recurse, static_cast<const NoLayer*>(nullptr));
  }

  bool IsEnabled() const { return enabled_ != 0; }
  int Visibility() const { return visibility_; }
  bool VisibleToCamera() const { return visibleToCamera_ != 0; }
  // Set by the population node before it makes one variation.
  int CurrentVariation() const { return currentVariation_; }
  void SetCurrentVariation(int variation) { currentVariation_ = variation; }

 private:
  struct NoLayer {
    void BeginGroupAffectors(const nxSceneMaker*, nxScene&, bool&) const {}
    void EndGroupAffectors(const nxSceneMaker*, nxScene&) const {}
  };

  unsigned char enabled_ = 1;
  nxIntHint visibilityHint_;
  nxIntHint renderMethodHint_;
  nxDoubleHint sortingBiasHint_;
  int renderMethod_ = nxSceneRenderMethod::kDefault;
  int visibility_ = kNxSceneVisible;
  unsigned char visibleToCamera_ = 1;
  unsigned char visibleToOtherRays_ = 1;
  unsigned char castsShadows_ = 1;
  double sortingBias_ = 0.0;  // metres
  int currentVariation_ = 0;
};

template <class Layer>
bool nxSceneMaker::ChildrenMake(nxBase* parent, nxScene& scene, Context context, bool recurse,
                                const Layer* layer) {
  for (int i = 0; i < parent->NumChildren(); ++i) {
    nxBase* child = parent->Child(i);
    if (!child) continue;
    auto* maker = child->IsTrue("is_scene_maker") ? dynamic_cast<nxSceneMaker*>(child) : nullptr;
    if (maker && maker->IsEnabled()) {
      if (layer) {
        bool make = true;
        layer->BeginGroupAffectors(maker, scene, make);
        if (make) maker->Make(scene, context);
        layer->EndGroupAffectors(maker, scene);
      } else {
        maker->Make(scene, context);
      }
    }
    if (recurse) ChildrenMake(child, scene, context, true, layer);
  }
  return true;
}
