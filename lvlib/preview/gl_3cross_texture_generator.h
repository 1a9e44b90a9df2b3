// apGL3CrossTextureGenerator: renders an object's three axis views into one 256 x 256 RGBA
// billboard texture, in the quadrants the crossed billboards read.
#pragma once

#include <memory>
#include <vector>

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/matrix.h"

class nxBase;
class nxScene;

// Lives for one billboard render; its texture then belongs to the renderer manager's entry.
// No off-screen target is provided, so a texture keeps the zeroed pixels SetupTexture gave it.
class apGL3CrossTextureGenerator {
 public:
  static constexpr int kSize = 256;

  // A new texture and its zeroed pixel buffer; empty when no texture name could be had.
  std::shared_ptr<std::vector<unsigned char>> SetupTexture();
  // Prepares the off-screen target of DoRender: there is none.
  bool SetupForRender() { return false; }
  void CleanupAfterRender() {}
  unsigned int GetTextureID() const { return texture_; }
  void DoRender(std::shared_ptr<nxScene> scene, nxBoundingBox& box,
                const nxMatrix4x4<double>& matrix, const unsigned char& filled,
                const unsigned char& textured, nxBase* node);
  // The scene's geometry: through an immediate textured renderer when textured, else its
  // triangles with normals, children first; no scene transform at any level.
  void DrawObject(std::shared_ptr<nxScene> scene, const nxMatrix4x4<double>& matrix,
                  const unsigned char& textured, nxBase* node);

 private:
  unsigned int texture_ = 0;
};
