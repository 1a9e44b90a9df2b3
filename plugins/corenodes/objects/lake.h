// Lake: a disc of still water at its centre, shaded by a water shader and, when linked to a
// planet, bent at render time onto the sphere through its centre around the planet's, so that
// the water keeps its level above the planet's surface.
#pragma once

#include <vector>

#include "lvlib/builtinnodes/sub_scene_maker.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"

class nxGeometryShader;
class nxShader;

// Everything runs on the editing thread.
class Lake : public apSubSceneMaker, public apPreviewHandler {
 public:
  // The outline: three rings of this many points (outer first), then the centre.
  static constexpr int kOutlineSegments = 16;
  static constexpr int kOutlineRings = 3;

  Lake();
  ~Lake() override;

  // Makes the preview shader, then the material shader, outside the node tree and never saved.
  bool OnCreate() override;
  // Links "Planet 01" and makes a water shader: a child when the lake has no parent, otherwise
  // a sibling bundled with the lake.
  bool OnFirstCreate() override;
  // After the base's handling, a user's change of the centre or the planet sets the water level,
  // and one of the water level moves the centre along the planet's radius.
  void OnParamChanged(int index, nxBase* changer) override;
  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }

  // The 16-segment disc at the centre, in world coordinates: the sub-scene's transform stays
  // the identity.
  bool MakeSurface(nxScene& scene) override;
  void UpdateMaterials(nxScene& scene) override;
  void UpdateShaderTransforms() override;

  // Both shaders (each when present) get the planet's centre and the lake's distance from it.
  void SetGeometryShaderParams(nxBase* planet, nxGeometryShader* first, nxGeometryShader* second);

  // --- Preview
  bool Draw(const nxView& view) override;
  nxBoundingBox BoundingBoxL() override;
  nxVector HandlePositionL() override { return centre_; }
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override { return 0; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 0; }
  bool IsPreviewEnabled() override { return handleInPreview_ != 0 && IsEnabled(); }
  nxManRgb GetPreviewColour() override { return nxManRgb(0.25f, 0.75f, 0.75f, 100); }
  bool DrawBoundingBox(const nxView&, const unsigned int&) override { return false; }

  // The outline's 49 points in world space (before the preview's z mirror): ring i, point k at
  // i * 16 + k, the centre last; projected through the preview shader with a planet.
  std::vector<nxVector> OutlinePoints();

  // The linked node when it is a planet, else null.
  nxBase* LinkedPlanet() const;
  nxGeometryShader* PreviewShader() const { return previewShader_; }
  nxGeometryShader* MaterialShader() const { return materialShader_; }
  // The linked water shader, or the default shader when the link names no shader, as on the
  // other surfaces: a disc without a shader would render black.
  nxShader* SurfaceShader() const;

 private:
  unsigned char handleInPreview_ = 1;
  double waterLevel_ = 1.0;
  nxVector centre_;
  double maxRadius_ = 100000.0;
  nxVector rotate_;
  nxPlanetLink planet_;
  nxShaderLink surfaceShader_;
  double displacementTolerance_ = 0.5;
  nxDoubleHint levelHint_;
  nxDoubleHint radiusHint_;
  nxDoubleHint toleranceHint_;
  // Owned; destroyed through the class pool.
  nxBase* previewNode_ = nullptr;
  nxBase* materialNode_ = nullptr;
  nxGeometryShader* previewShader_ = nullptr;
  nxGeometryShader* materialShader_ = nullptr;
};

nxBase* Lake_create();
void Lake_destroy(nxBase* node);
