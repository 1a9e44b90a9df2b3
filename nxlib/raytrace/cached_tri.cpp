// nxCachedTri: the cache's compact triangle to and from the working render triangle.
#include "nxlib/raytrace/cached_tri.h"

#include <algorithm>

#include "nxlib/scene/render_tri.h"

nxMaterial* nxCachedTri::GetMaterial() const { return nxRenderTri::MaterialAt(material); }

// Reads through all three corner pointers without a test, so they must be set first. The target
// may be a reused working triangle, so fields the cache does not keep are reset here instead of
// being left with old values.
void nxCachedTri::Unpack(nxRenderTri& to) const {
  to.material = material;
  to.dicedProjection = false;
  to.splitProjection = splitProjection;
  to.group = group;
  to.source = source;
  for (int i = 0; i < 3; ++i) {
    const nxCachedVertex& v = *corners[i];
    to.positions[i] = v.position;
    to.undisplacedPositions[i] = v.undisplacedPosition;
    to.geometricNormals[i] = v.geometricNormal;
    to.smoothNormals[i] = v.smoothNormal;
    to.displacedTexPositions[i] = v.displacedTexPosition;
    to.positionCopies[i] = v.positionCopy;
    to.viewPositions[i] = v.viewPosition;
    to.screenPositions[i] = v.screenPosition;
    to.texPositions[i] = v.texPosition;
    to.texNormals[i] = v.texNormal;
    to.vertexIds[i] = v.id;
    to.edgeValues[i] = edgeValues[i];
    to.morphWeights[i] = 0.0f;
  }
  to.faceNormal = faceNormal;
  // Lets go of whatever an earlier use of the working triangle left here, so that it cannot be
  // taken for part of this one.
  if (to.blendTarget) to.blendTarget.reset();
  if (to.pendingParent) to.pendingParent.reset();
}

// Morph weights, blend target and pending parent are dropped, so Unpack gives back zero weights
// and neither of the two.
void nxCachedTri::PackFace(const nxRenderTri& from) {
  material = from.material;
  splitProjection = from.splitProjection;
  faceNormal = from.faceNormal;
  // Edge values stay with the triangle because children that share a corner record can have
  // different edges.
  std::copy(from.edgeValues, from.edgeValues + 3, edgeValues);
  group = from.group;
  source = from.source;
}

// Records are shared, so writing one changes every triangle that points to it.
void nxCachedTri::PackCorner(const nxRenderTri& from, int i, nxCachedVertex& to) {
  to.position = from.positions[i];
  to.undisplacedPosition = from.undisplacedPositions[i];
  to.geometricNormal = from.geometricNormals[i];
  to.smoothNormal = from.smoothNormals[i];
  to.displacedTexPosition = from.displacedTexPositions[i];
  to.positionCopy = from.positionCopies[i];
  to.viewPosition = from.viewPositions[i];
  to.screenPosition = from.screenPositions[i];
  to.texPosition = from.texPositions[i];
  to.texNormal = from.texNormals[i];
  to.id = from.vertexIds[i];
}
