// ImageFileProcessor: turns rendered float images (one file or a numbered sequence) into 8-bit
// RGB TIFF files in a folder "new" beside them, through optional motion blur and HDR
// enhancement and the active render node's tone mapping and gamma correction.
#pragma once

#include <filesystem>

#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/gui_push_button.h"

class ImageFileProcessor;
class nxFColFilter;
class nxFImage;

namespace imageprocessor {
inline constexpr char kProgress[] = "Processing images";
inline constexpr char kProgressFile[] = "Processing images, ";
inline constexpr char kProgressOf[] = " of ";
inline constexpr char kMismatch[] =
    "Did not find the same number of motion vector files as input files.";
inline constexpr char kSource[] = "Processing: ";
inline constexpr char kOutput[] = "        =>: ";
inline constexpr char kVectors[] = "mo vectors: ";
inline constexpr char kDepth[] = "     depth: ";
inline constexpr char kFinished[] = "Finished processing. ";
inline constexpr char kFinishedFiles[] = " files.";
inline constexpr char kAborted[] = "Aborted processing files.";
inline constexpr char kNoFolder[] = "ImageFileProcessor: Unable to create the folder of ";
inline constexpr char kFailed[] = "ImageFileProcessor: Unable to process ";
}  // namespace imageprocessor

class ImageFileProcessor_GoButton : public nxGuiPushButton {
 public:
  ImageFileProcessor_GoButton() { text_ = "Go!"; }
  void OnClick() override;
  ImageFileProcessor* processor = nullptr;  // not owned: the node holding the button
};

// A channel after gamma correction as a byte: c * 255 + 0.5 in single precision, clamped to
// 0..255 before it is truncated (NaN gives 0).
unsigned char ImageFileProcessorByte(float c);

// A run is synchronous on the main thread; the vector blur and the HDR filter join their own
// workers before they return. Nothing is kept between runs.
class ImageFileProcessor : public nxBase {
 public:
  ImageFileProcessor();
  ~ImageFileProcessor() override;

  // One run over the source images, reported on standard output.
  void ProcessFiles();
  // True when output was written; motionVectors may be empty. The filters are only applied.
  bool ProcessFile(const std::filesystem::path& source, const std::filesystem::path& output,
                   const std::filesystem::path& motionVectors, const nxFColFilter& toneMapFilter,
                   const nxFColFilter& gammaFilter);
  // Blurs image in place along the per-pixel vectors; throws std::bad_alloc when its working
  // images cannot be made.
  void MotionBlur(nxFImage& image, const nxFImage& vectors, float multiplier);

  nxFileForRead source_filename;
  nxFileForRead motion_vector_filename;
  unsigned char sequence = 0;
  double motion_blur_multiplier = 1.0;
  int background_fill_mode = 1;
  unsigned char do_HDR_enhancement = 0;

 private:
  bool ProcessFileOrThrow(const std::filesystem::path& source, const std::filesystem::path& output,
                          const std::filesystem::path& motionVectors,
                          const nxFColFilter& toneMapFilter, const nxFColFilter& gammaFilter);

  ImageFileProcessor_GoButton goButton_;
};

nxBase* ImageFileProcessor_create();
void ImageFileProcessor_destroy(nxBase* node);
