// HeightfieldLoad: the heightfield node that reads a terrain file or an image (with a world file
// beside a ".tif"), or makes a new flat grid.
#pragma once

#include "lvlib/builtinnodes/terrain.h"
#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/heightfield.h"

class HeightfieldLoad : public nxHeightfield {
 public:
  HeightfieldLoad();
  ~HeightfieldLoad() override;

  void OnParamChanged(int index, nxBase* changer) override;
  int HfOperateImp() override;

 private:
  bool LoadFromFile();
  bool ReadTerrainFile(const nxString& path);
  bool ReadImage(const nxString& path);
  void ReadWorldFile(const nxString& path);
  bool MakeNewGrid();
  void ApplyGeoreference();
  void RefreshStatistics();
  void ClearFileSource();
  void ClearNewGridSource();
  void Progress(const nxString& text, float fraction);

  unsigned char readFromFile_ = 1;
  nxFileForRead file_;
  unsigned char georeference_ = 0;
  unsigned char autoGeoreference_ = 1;
  nx2Vector nwCorner_{1, 0};
  nx2Vector neCorner_{1, 1};
  nx2Vector seCorner_{0, 1};
  nx2Vector swCorner_{0, 0};
  unsigned char newHeightfield_ = 0;
  nx2Vector sizeInPixels_{1000, 1000};
  nx2Vector sizeInMetres_{10000, 10000};
  nxString infoSeparator_;
  nx2Vector xySize_;
  nxString heightRange_;

  nxLinkHint linkHint_;
  nxStringHint separatorHint_;
  TERRAIN2 terrain_;  // used only while a terrain file is read
  bool fileTried_ = false;
  bool fileSucceeded_ = false;
  bool newTried_ = false;
  bool newSucceeded_ = false;
  unsigned int progressId_ = 0;
};

// "min = ..., max = ..., range = ..." of the statistics, each number in metric units.
nxString apHeightRangeText(double minHeight, double maxHeight);
