// Landmark: a marker that exists only in the 3D preview (a flag, an arrow or a simple solid at a
// position) and adds nothing to any scene.
#pragma once

#include <vector>

#include "lvlib/builtinnodes/scene_maker.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/param_hint.h"

// Everything runs on the editing thread.
class Landmark : public apSceneMaker, public apPreviewHandler {
 public:
  enum Type { kFlag, kArrow, kCube, kSphere, kDonut, kDiamond, kPyramid, kTeapot, kNumTypes };

  // One flat face of the flag or the pyramid, in the marker's unit frame.
  struct Facet {
    nxVector normal;
    std::vector<nxVector> corners;
  };

  Landmark();
  ~Landmark() override;

  // Placed before the camera at the distance of its scale.
  bool OnFirstCreate() override;
  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }
  // Adds nothing.
  bool Make(nxScene& scene, Context context) override;

  // --- Preview
  nxBoundingBox BoundingBoxL() override { return nxBoundingBox(position_, position_); }
  nxVector HandlePositionL() override { return position_; }
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override { return 7; }
  nxVector HandleRotation() override { return rotation_; }
  void MoveHandleRotationT(const nxVector& delta, nxBase* changer) override;
  int GetScaleAxes() override { return 0; }
  // The handles and the lit marker when enabled; nothing and false otherwise.
  bool Draw(const nxView& view) override;
  bool IsPreviewEnabled() override { return IsEnabled(); }

  // The uniform scale the marker is drawn at: scale, times 0.5 for the diamond, 0.625 for the
  // teapot and 0.675 for the donut.
  double DrawScale() const;
  // The flat faces of the flag (its two sides) and of the pyramid (four sides and the base);
  // none for the other types.
  static std::vector<Facet> Facets(int type);

 private:
  // The shape of `type` in the unit frame.
  void DrawShape(bool lines) const;

  nxString styleSeparator_;
  nxStringHint styleSeparatorHint_;
  int type_ = kFlag;
  nxIntHint typeMenu_;
  nxManRgb colour_;
  int displayMode_ = 1;
  nxIntHint displayModeMenu_;
  nxString locationSeparator_;
  nxStringHint locationSeparatorHint_;
  nxVector position_;
  nxVector rotation_;
  double scale_ = 200.0;
  nxDoubleHint scaleHint_;
};

nxBase* Landmark_create();
void Landmark_destroy(nxBase* node);
