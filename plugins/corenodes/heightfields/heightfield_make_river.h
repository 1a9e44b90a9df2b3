// HeightfieldMakeRiver: copies its input and carves one river valley into it, along a course
// found by random midpoint displacement that prefers low ground.
#pragma once

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/heightfield.h"
#include "plugins/corenodes/heightfields/river.h"

class HeightfieldMakeRiver : public nxHeightfield {
 public:
  HeightfieldMakeRiver();
  ~HeightfieldMakeRiver() override;

  void OnParamChanged(int index, nxBase* changer) override;
  int HfOperateImp() override;

  // 1 on success, 0 when stopped through progress, kAllocationFailed when the samples could
  // not be allocated (then nothing is held and the node must stay invalid).
  static constexpr int kAllocationFailed = -1;
  int MakeRiver();
  // Subdivides the segment in place into leaves no longer than 20 grid units, reading the
  // node's own samples for the candidates.
  void FindRiverCourse(River& segment, float jitter);

  // Saved and read, but the operator always carves.
  unsigned char makeRiver = 1;
  nx2Vector startPosition{0, 0};
  double startAltitude = 0.0;
  nx2Vector endPosition{1000, 1000};
  double endAltitude = 0.0;
  double cutDepth = 10.0;
  // Saved and read; the carving does not depend on it.
  double cutAngle = 45.0;
  double cutDistance = 200.0;

 private:
  bool Progress(const char* text, float fraction);

  nxDoubleHint altitudeHint_;
  nxDoubleHint angleHint_;
  nxDoubleHint distanceHint_;
  float cutSlope_ = 0.0f;
  // The course's own generator, seeded with 0 for every course: the same course on every
  // evaluation, and no draws from the generator the rest of the system shares.
  nxMersenneTwister rand_;
  unsigned int progressId_ = 0;
};

nxBase* HeightfieldMakeRiver_create();
void HeightfieldMakeRiver_destroy(nxBase* node);
