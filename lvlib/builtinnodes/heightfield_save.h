// HeightfieldSave: writes the heightfield on its input as a terrain file, an EXR in metres or a
// normalised image.
#pragma once

#include "lvlib/builtinnodes/terrain.h"
#include "nxlib/nodes/file.h"
#include "nxlib/scene/heightfield.h"

class nxImageWriterFormatInfo;

// Not a registered class: the network view makes one for a save, evaluates it and destroys it.
class HeightfieldSave : public nxHeightfield {
 public:
  HeightfieldSave();
  ~HeightfieldSave() override;

  void OnParamChanged(int index, nxBase* changer) override;
  // Writes the file on every evaluation that finds the node invalid.
  int HfOperateImp() override;
  // `info` applies to the image formats; null gives 32-bit float EXR and 16-bit Deflate TIFF.
  bool Save(const nxImageWriterFormatInfo* info);

 private:
  bool SaveTerrainFile(const nxString& path);
  bool SaveImage(const nxString& path, bool metres, const nxImageWriterFormatInfo* info);

  unsigned char writeAutomatically_ = 0;  // stored with the project; not read here
  nxFileForWrite file_;
  TERRAIN2 terrain_;  // used only while a terrain file is written
  unsigned int progressId_ = 0;
};

namespace heightfield_save_text {
constexpr const char* kNoInput =
    "Cannot save heightfield. No input is connected to the HeightfieldSave node!";
constexpr const char* kScalesDiffer =
    "The X, Y and Z scaling are not equal in this heightfield.\n\nOlder versions of Lumivale and "
    "other software may not read this file correctly.";
}  // namespace heightfield_save_text
