// HeightfieldExportLWO: writes the heightfield arriving at it as LightWave object tiles and a
// scene file, when its button is pressed; downstream sees its input unchanged.
#pragma once

#include "lvlib/builtinnodes/terrain.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/scene/heightfield.h"

class HeightfieldExportLWO;

// "Export to file": computes the operator, then exports; no state-change notice.
class HeightfieldExportLWO_Button : public nxGuiPushButton {
 public:
  explicit HeightfieldExportLWO_Button(HeightfieldExportLWO* node) : owner_(node) {
    text_ = "Export to file";
  }
  void OnClick() override;

 private:
  HeightfieldExportLWO* owner_;  // the operator the button is a member of
};

class HeightfieldExportLWO : public nxHeightfield {
 public:
  HeightfieldExportLWO();
  ~HeightfieldExportLWO() override;

  void OnParamChanged(int index, nxBase* changer) override;
  int HfOperateImp() override;

  // Nothing and false for an empty filename; else WriteLWO with the file's full path.
  bool ExportHeightfield();
  bool WriteLWO(const char* path);
  const TERRAIN2& Record() const { return record_; }

  nxFileForWrite filename;
  HeightfieldExportLWO_Button exportButton{this};

 private:
  TERRAIN2 record_;  // owned; holds the grid only while an export runs
  unsigned int progressId_ = 0;
};

nxBase* HeightfieldExportLWO_create();
void HeightfieldExportLWO_destroy(nxBase* node);
