// nxCachedTri and nxCachedVertex: the subdivision cache's own form of a render triangle, whose
// corners are records that a split's children share with their parent.
#pragma once

#include <cstdint>

#include "nxlib/foundation/vector.h"

class nxGeomGroup;
class nxMaterial;
class nxRenderTri;
struct nxTri;

// Every per-corner field of a render triangle, for one corner. A split makes one record, which
// both children take for the corner they replaced, and each child keeps two of its parent's:
// the triangles of one tree hold about half a record each instead of three corners of their own.
// Records live in the cache's blocks and go with a flush.
struct nxCachedVertex {
  nxVector position;              // displaced
  nxVector undisplacedPosition;   // Pg
  nxVector geometricNormal;       // Ng
  nxVector smoothNormal;          // Ni
  nxVector displacedTexPosition;  // Ptg
  nxVector positionCopy;          // P as the displacement left it
  // The projection of position by the render's own view, as the last split made with that view
  // left it; only a triangle whose splitProjection is set reads it (see nxCachedTri::Unpack).
  nxVector viewPosition;
  nxVector screenPosition;
  nxVector texPosition;  // Pt
  nxVector texNormal;    // Nt
  int32_t id = 0;
};

// What the ray search reads of a cached triangle first (material and face normal, in the first
// line), then its corners. The cache's triangles never morph and are never diced, so the morph
// fields and the diced projection of nxRenderTri are not kept.
struct nxCachedTri {
  int32_t material = -1;  // persistent-store index; negative means none
  // As nxRenderTri::splitProjection: the corners' view and screen positions are the render's own
  // view's projection of their positions.
  bool splitProjection = false;
  nxVector faceNormal;
  nxCachedVertex* corners[3] = {nullptr, nullptr, nullptr};
  double edgeValues[3] = {-1.0, -1.0, -1.0};
  nxGeomGroup* group = nullptr;
  const nxTri* source = nullptr;

  nxMaterial* GetMaterial() const;
  // The working triangle, field for field as a render triangle of the cache held it: morph
  // weights 0, no blend target or pending parent, no diced projection.
  void Unpack(nxRenderTri& to) const;
  // The triangle's own fields from a working one; the corners stay as they are.
  void PackFace(const nxRenderTri& from);
  // Corner i of a working triangle into a record.
  static void PackCorner(const nxRenderTri& from, int i, nxCachedVertex& to);
};
