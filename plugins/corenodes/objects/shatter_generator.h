// ShatterPlaneGenerator: what the rock and poly cube generators share: variations and seeds,
// the shattering and mesh-modifier tabs, and the finishing steps after the pieces are written.
#pragma once

#include <cstdint>

#include "lvlib/builtinnodes/object_generator.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "plugins/corenodes/objects/shatter_solid.h"

// "Random Seed": a fresh seed from 0 to 65535 for the node's "seed", set as the user's change.
class ShatterSeedButton : public nxRandomSeedGuiPushButton {
 public:
  ShatterSeedButton() : nxRandomSeedGuiPushButton("seed") { text_ = "Random Seed"; }
  const nxString& Label() const { return text_; }
};

class ShatterPlaneGenerator : public apObjectGenerator {
 public:
  ShatterPlaneGenerator();
  ~ShatterPlaneGenerator() override;

  // 100 variations, single-sided and without smooth normals, then the base's defaults.
  bool OnFirstCreate() override;
  bool SupportsVariations() override { return true; }
  // Unclamped: the base keeps one slot for 0 or less.
  int NumVariations() override { return uniqueVariations_; }
  // Any node at the end of the link counts, shader or not.
  bool HasActiveMeshDisplacer() override { return meshDisplacer_.LinkedNode(true) != nullptr; }

  int32_t Seed() const { return seed_; }

 protected:
  // The seed parameters of the node's own tab: variations, seed and the button.
  void DeclareVariationParams();
  // The "Shattering" and "Mesh Modifiers" tabs.
  void DeclareShatterAndMeshTabs();
  // The shatter-plane count of the current variation (warns above 10).
  int32_t NumShatterPlanes();
  // The main generator of the current variation.
  void SeedMainGenerator(nxMersenneTwister& generator) const;
  // Subdivision when asked for, then the mesh displacer.
  void FinishMesh(nxScene& scene);

  int32_t uniqueVariations_ = 1;
  int32_t seed_ = 0;
  unsigned char shatter_ = 0;
  double shatterProbability_ = 1.0;
  int32_t numberOfShatterPlanes_ = 1;
  double shatterSeparation_ = 0.1;
  unsigned char subdivideMesh_ = 0;
  int32_t subdivisionLevel_ = 3;
  nxShaderLink meshDisplacer_;
  nxIntHint variationsHint_;
  ShatterSeedButton randomiseButton_;
};
