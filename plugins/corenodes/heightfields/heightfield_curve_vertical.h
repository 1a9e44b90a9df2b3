// HeightfieldCurveVertical: remaps the heights inside a band through a glaciation and stretch
// curve.
#pragma once

#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/heightfield.h"

// Keeps the settings of a node that bends heights within a band; a top or bottom altitude counts
// only while its switch is on, otherwise the input's own range sets that edge.
class HeightfieldCurveVertical : public nxHeightfield {
 public:
  HeightfieldCurveVertical();
  ~HeightfieldCurveVertical() override;

  void OnParamChanged(int index, nxBase* changer) override;
  int HfOperateImp() override;
  bool CurveVertical();

  double glaciation = 0.0;
  unsigned char alternativeCurve = 0;
  double stretch = 0.0;
  unsigned char topOfCurve = 0;
  double topOfCurveAlt = 1000.0;
  unsigned char bottomOfCurve = 0;
  double bottomOfCurveAlt = 0.0;

 private:
  // Param takes the addresses of these hints.
  nxDoubleHint shapeHint_;
  nxDoubleHint metresHint_;
};

nxBase* HeightfieldCurveVertical_create();
void HeightfieldCurveVertical_destroy(nxBase* node);
