// ImageFileProcessor: its parameters, the run over the source files and the work on one file.
#include "plugins/corenodes/objects/image_file_processor.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "lvlib/app/project.h"
#include "lvlib/rendernode/render_node.h"
#include "nxlib/image/colour_filter.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_vector_blur.h"
#include "nxlib/nodes/report.h"
#include "nxlib/render/render_post_filter.h"
#include "plugins/corenodes/objects/file_sequence.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace fs = std::filesystem;
namespace text = imageprocessor;

namespace {

// Any readable image as float RGB: the readers keep the file's own layout (alpha, bytes, grey),
// which the per-pixel work below cannot address as colours.
bool ReadFloatRgb(const fs::path& path, nxFImage& out) {
  // Reads any layout the file has into raw first; out is written only after that succeeded. False
  // means an unreadable file or an output image that could not be made.
  nxImage raw(3, 4);
  if (!raw.ReadFile(path.c_str(), nullptr)) return false;
  // The result starts at origin 0, 0, so the loops here and in ProcessFileOrThrow can count from
  // zero.
  if (!out.Init(0, 0, raw.Width(), raw.Height())) return false;
  for (int y = 0; y < raw.Height(); ++y)
    for (int x = 0; x < raw.Width(); ++x)
      out.Pixel(x, y) = raw.FColFromPixel(raw.PixelAddress(x, y));
  return true;
}

// A motion vector that is not finite has no line to blur along (the blur would convert it to a
// step count); it is taken as still.
void ZeroNonFiniteVectors(nxFImage& vectors) {
  // Works on one component at a time: a vector (NaN, 2, 0) becomes (0, 2, 0) and still moves its
  // pixel by the part that is finite.
  const auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
  for (int y = 0; y < vectors.Height(); ++y)
    for (int x = 0; x < vectors.Width(); ++x) {
      nxFCol& v = vectors.Pixel(x, y);
      v = nxFCol(finite(v.r), finite(v.g), finite(v.b));
    }
}

// Gives image the origin and size of like, so the same coordinates address both. MotionBlur has no
// return value, so a failure leaves it as an exception, which ProcessFile turns into false.
void InitOrThrow(nxFImage& image, const nxImage& like) {
  if (!image.Init(like.OriginX(), like.OriginY(), like.Width(), like.Height()))
    throw std::bad_alloc();
}

}  // namespace

// The node's constructor sets processor; on a button without a node a click does nothing.
void ImageFileProcessor_GoButton::OnClick() {
  if (processor) processor->ProcessFiles();
}

// Adding 0.5 before the truncation rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and
// 0.002 gives 1.01, so 1.
unsigned char ImageFileProcessorByte(float c) {
  const float v = c * 255.0f + 0.5f;
  // Clamped before the conversion: converting NaN, infinities or huge values is undefined.
  if (!(v >= 0.0f)) return 0;
  // Plain white ends here too: 1.0 gives 255.5.
  if (v >= 255.0f) return 255;
  return static_cast<unsigned char>(v);
}

ImageFileProcessor::ImageFileProcessor() {
  goButton_.processor = this;
  source_filename.SetIsHidden();
  motion_vector_filename.SetIsHidden();
  Gui(kNxGuiHorizontalSpacer);
  Gui(kNxGuiBeginLabelGroup);
  Param(source_filename, "source_filename", nxString());
  // NumParams() - 1 is the parameter just declared, so this call has to follow its Param call
  // directly; a declaration in between would get the name instead.
  SetParamDisplayName(NumParams() - 1, "Source filename(s) - EXR only");
  Param(motion_vector_filename, "motion_vector_filename", nxString());
  Gui(kNxGuiEndLabelGroup);
  Param(sequence, "sequence", 0);
  Param(motion_blur_multiplier, "motion_blur_multiplier", 1.0);
  Param(background_fill_mode, "background_fill_mode", 1);
  Gui(kNxGuiHorizontalSpacer);
  Param(do_HDR_enhancement, "do_HDR_enhancement", 0);
  SetParamDisplayName(NumParams() - 1, "Do HDR enhancement - EXPERIMENTAL");
  Gui(kNxGuiHorizontalSpacer);
  PushButton(goButton_, "go_button");
}

ImageFileProcessor::~ImageFileProcessor() = default;

// Collects the paths, takes both filters from the active render node and then works file by file
// until one fails or a report asks to stop. ok starts false, so a run that finds no project or
// render node ends with the abort line.
void ImageFileProcessor::ProcessFiles() {
  // The reports of one run share this id. It starts at 0, which the receiver of the first report
  // may replace by an id of its own.
  unsigned int progress = 0;
  ReportProgress(progress, nxString(text::kProgress), 0.0f, -1.0f);
  // Declared outside the try block, so that the DestroyFilter calls below it are reached with
  // these pointers even after an exception.
  nxFColFilter* toneMap = nullptr;  // owned by this run, destroyed through the render node
  nxFColFilter* gamma = nullptr;
  int32_t ns = 0;
  bool ok = false;
  try {
    const nxString sourcePath = source_filename.FullPath();
    const nxString vectorPath = motion_vector_filename.FullPath();
    std::vector<fs::path> sources, vectors;
    int32_t nm = 0;
    if (sequence) {
      ns = GetFilesInSequence(sources, sourcePath);
      nm = GetFilesInSequence(vectors, vectorPath);
      // Ten sources with eight vector files warn once and go on. One source with three vector
      // files does not warn, nor does a run without a vector path.
      if (ns > 1 && vectorPath.Length() > 0 && nm != ns) nxWarning(text::kMismatch);
    } else {
      // The paths are taken as they stand. An empty source is still attempted and fails when it is
      // read; an empty vector path means no motion blur.
      sources.emplace_back(sourcePath.Str());
      vectors.emplace_back(vectorPath.Str());
      ns = nm = 1;
    }
    auto* project = dynamic_cast<apProject*>(Root());
    auto* render = project ? dynamic_cast<apRenderNode*>(project->PActiveRenderNode()) : nullptr;
    if (render) {
      toneMap = render->CreateBrightfoldToneMapFilter();
      gamma = render->CreateGammaCorrectionFilter();
      ok = true;
      // ok is already true here, so a sequence in which no file was found counts as finished with
      // 0 files.
      for (int32_t i = 1; ok && i <= ns; ++i) {
        const fs::path& source = sources[static_cast<size_t>(i - 1)];
        // The last vector file serves the sources beyond it: with nm = 8, sources 9 and 10 both
        // take index 7. With nm = 0 the path is empty and the blur is skipped.
        const fs::path vector =
            nm > 0 ? vectors[static_cast<size_t>(std::min(i, nm) - 1)] : fs::path();
        // For example renders/shot_0001.exr becomes renders/new/shot_0001.tiff.
        fs::path output = source.parent_path() / "new" / source.filename();
        output.replace_extension(".tiff");
        nxOutMsg(nxString(text::kSource) + nxString(source.string()));
        nxOutMsg(nxString(text::kOutput) + nxString(output.string()));
        nxOutMsg(nxString(text::kVectors) + nxString(vector.string()));
        nxOutMsg(text::kDepth);
        // The folder is made before the source is read, so a source that turns out unreadable
        // still leaves the folder behind.
        if (!MakeDirForFileIfNecessary(output)) {
          nxError(nxString(text::kNoFolder) + nxString(output.string()));
          ok = false;
          break;
        }
        const nxString step = nxString(text::kProgressFile) + nxString(std::to_string(i)) +
                              text::kProgressOf + nxString(std::to_string(ns));
        // The fraction counts the files done before this one: file 3 of 10 reports 0.2.
        const bool goOn = ReportProgress(progress, step,
                                         static_cast<float>(i - 1) / static_cast<float>(ns), -1.0f);
        // The current file is finished even when the report asks to stop.
        ok = ProcessFile(source, output, vector, *toneMap, *gamma) && goOn;
      }
    }
  } catch (const std::exception& e) {
    // Reached by exceptions from outside ProcessFile, such as those of the path handling;
    // ProcessFile reports its own and returns false.
    nxError(nxString(text::kFailed) + source_filename.FullPath() + ": " + e.what());
    ok = false;
  }
  apRenderNode::DestroyFilter(toneMap);
  apRenderNode::DestroyFilter(gamma);
  // A stop requested at the last file also ends as aborted, though that file was written.
  if (ok)
    nxOutMsg(nxString(text::kFinished) + nxString(std::to_string(ns)) + text::kFinishedFiles);
  else
    nxOutMsg(text::kAborted);
  // Sent after an abort as well, so that the progress display is closed in either case.
  ReportProgress(progress, nxString(), 1.0f, -1.0f);
}

bool ImageFileProcessor::ProcessFile(const fs::path& source, const fs::path& output,
                                     const fs::path& motionVectors,
                                     const nxFColFilter& toneMapFilter,
                                     const nxFColFilter& gammaFilter) {
  try {
    return ProcessFileOrThrow(source, output, motionVectors, toneMapFilter, gammaFilter);
  } catch (const std::exception& e) {
    nxError(nxString(text::kFailed) + nxString(source.string()) + ": " + e.what());
    return false;
  }
}

// The blur and the HDR filter see the float colours before tone mapping, and gamma correction
// comes last, just before the bytes are made. The output is written in the final statement, so a
// failure in an earlier step leaves an existing output file as it was.
bool ImageFileProcessor::ProcessFileOrThrow(const fs::path& source, const fs::path& output,
                                            const fs::path& motionVectors,
                                            const nxFColFilter& toneMapFilter,
                                            const nxFColFilter& gammaFilter) {
  nxFImage image;
  if (!ReadFloatRgb(source, image)) return false;
  if (!motionVectors.empty()) {
    nxFImage vectors;
    // A vector file that was named but cannot be read fails the source; it is not written
    // unblurred.
    if (!ReadFloatRgb(motionVectors, vectors)) return false;
    ZeroNonFiniteVectors(vectors);
    MotionBlur(image, vectors, static_cast<float>(motion_blur_multiplier));
  }
  if (do_HDR_enhancement) {
    nxRenderPostHdrFilter hdr;
    hdr.destination = &image;
    hdr.SetSourceImage(image);
    hdr.Render(image.OriginX(), image.OriginY(), image.Width(), image.Height());
  }
  const int width = image.Width(), height = image.Height();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.Pixel(x, y) = toneMapFilter(image.Pixel(x, y));
  nxBImage bytes;
  if (!bytes.Init(0, 0, width, height)) return false;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const nxFCol c = gammaFilter(image.Pixel(x, y));
      bytes.Pixel(x, y) = nxBCol(ImageFileProcessorByte(c.r), ImageFileProcessorByte(c.g),
                                 ImageFileProcessorByte(c.b));
    }
  return bytes.WriteFile(output.c_str(), nullptr, nullptr);
}

// With fill on this takes three passes: the vectors are blurred along themselves, the image is
// blurred along the result into a filler, and the last pass blurs the image along the original
// vectors with that filler. With mode 0 only the last pass runs.
void ImageFileProcessor::MotionBlur(nxFImage& image, const nxFImage& vectors, float multiplier) {
  const bool fill = background_fill_mode > 0;
  nxFImage blurredVectors, filler;
  if (fill) {
    InitOrThrow(blurredVectors, vectors);
    nxImageVectorBlur smear;
    smear.SetBlurDestination(blurredVectors);
    // The vector image is both source and path here, which spreads motion into the pixels around a
    // moving object.
    smear.SetBlurSource(vectors);
    smear.SetBlurVectors(vectors);
    smear.SetBlurMultiplier(multiplier);
    smear.Render(blurredVectors.OriginX(), blurredVectors.OriginY(), blurredVectors.Width(),
                 blurredVectors.Height());

    InitOrThrow(filler, image);
    nxImageVectorBlur slow;
    // Goes to a separate image because the last pass still needs the unblurred colours.
    slow.SetBlurDestination(filler);
    slow.SetBlurSource(image);
    slow.SetBlurVectors(blurredVectors);
    slow.SetBlurMultiplier(multiplier);
    slow.SetMinBlurMode(true);
    slow.Render(filler.OriginX(), filler.OriginY(), filler.Width(), filler.Height());
  }
  nxImageVectorBlur blur;
  blur.SetBlurDestination(image);
  blur.SetBlurSource(image);
  blur.SetBlurVectors(vectors);
  if (fill) blur.SetBlurFiller(filler);
  // After the filler, which would turn mode 0 into 1.
  blur.SetBackgroundFillMode(background_fill_mode);
  blur.SetBlurMultiplier(multiplier);
  blur.Render(image.OriginX(), image.OriginY(), image.Width(), image.Height());
}

nxBase* ImageFileProcessor_create() { return CreateNode<ImageFileProcessor>(); }
void ImageFileProcessor_destroy(nxBase* node) { DestroyNode(node); }
