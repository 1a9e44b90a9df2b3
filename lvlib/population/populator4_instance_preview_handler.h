// Populator4InstancePreviewHandler: the preview handler that stands for the single selected
// instance of an edited population, so the 3D preview's handles move, turn and scale it.
#pragma once

#include "lvlib/view3d/preview_handler.h"

class Populator4;
class Populator4PreviewHandler;
struct Populator4Instance;

// Every operation acts on the single selected instance; with no or several selected instances,
// or no record in its slot, they answer neutral values and change nothing. Main thread.
class Populator4InstancePreviewHandler : public apPreviewHandler {
 public:
  Populator4InstancePreviewHandler(Populator4* node, Populator4PreviewHandler* owner);
  ~Populator4InstancePreviewHandler() override;

  bool IsPreviewEnabled() override;
  // The raw bounds of the instance's object (its variation's first sub-scene).
  nxBoundingBox BoundingBoxL() override;
  // The handle sits at the instance's origin.
  nxVector HandlePositionL() override { return nxVector(0, 0, 0); }
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override { return kAllAxes; }
  void MoveHandleRotationT(const nxVector& delta, nxBase* changer) override;
  int GetScaleAxes() override { return kAllAxes; }
  nxTransform<double> Transform() override;
  nxVector HandleRotation() override;
  nxVector HandleScale() override;
  void MoveHandleScaleT(const nxVector& delta, nxBase* changer) override;
  bool SupportsPreviewDisplayOptions() override;
  void DisplayModeChanged(const unsigned int&) override {}

  // The single selected instance's record, null without one.
  Populator4Instance* SingleSelected() const;
  // Matrix, bounds and tile box of the single selected instance from its modification record.
  void ApplyModification();

 private:
  // Adds the change to one triple of the modification record and rebuilds the instance.
  void MoveTriple(int triple, const nxVector& delta);

  Populator4* node_;                     // not owned
  Populator4PreviewHandler* populator_;  // owns this handler
};
