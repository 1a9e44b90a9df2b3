// HeightfieldLoadFromNormals: reads a normal-map image and reconstructs the heights whose
// gradients best match it.
#pragma once

#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/heightfield.h"

class HeightfieldLoadFromNormals : public nxHeightfield {
 public:
  HeightfieldLoadFromNormals();
  ~HeightfieldLoadFromNormals() override;

  void OnParamChanged(int index, nxBase* changer) override;
  int HfOperateImp() override;

  // "xy_size" and "height_range" from the current samples and scale.
  void UpdateStatistics();
  bool IsLoaded() const { return loaded_; }

  unsigned char readFromFile = 1;
  nxFileForRead filename;
  int solverIterations = 10;
  nxString infoSeparator;
  nx2Vector xySize{0, 0};
  nxString heightRange;

 private:
  bool Load();
  void Unload();
  void Progress(const nxString& text, float fraction);

  nxLinkHint linkHint_;
  nxStringHint separatorHint_;
  bool loaded_ = false;
  bool tried_ = false;
  unsigned int progressId_ = 0;
};
