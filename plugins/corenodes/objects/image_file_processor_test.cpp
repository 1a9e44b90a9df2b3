// Tests of the image-file processor: a run's output names, lines, progress and abort, sequences
// with their motion-vector files, a missing render node, the byte conversion, the motion blur's
// passes and the HDR enhancement, on tiny EXR files written by the project's own writer.
#include "plugins/corenodes/objects/image_file_processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "lvlib/app/project.h"
#include "lvlib/builtinnodes/object_test_util.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/rendernode/render_node.h"
#include "nxlib/image/colour_filter.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_vector_blur.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/render/render_post_filter.h"
#include "plugins/corenodes/objects/lvo_test_util.h"

namespace {

namespace fs = std::filesystem;

// The EXR and TIFF writers live in their own module, built beside this one.
bool LoadImageWriters() {
  // A static initialised by a lambda runs once per process, so the module is loaded for the first
  // test that asks and the later ones get the stored result.
  static const bool loaded = [] {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The output of loading is captured and shown only when the result is not 1, which keeps it
    // out of the tests' own captures.
    const unsigned result = nxClasses.LoadPlugin(
        nxString(LV_CORENODES_MODULE_DIR "imagewriters.lvp"), nxString(LV_CORENODES_MODULE_DIR));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    if (result != 1) ADD_FAILURE() << "imagewriters did not load:\n" << out << err;
    return result == 1;
  }();
  return loaded;
}

// One call of ReportProgress as the project received it; the processor passes -1 as second each
// time.
struct Report {
  std::string text;
  float fraction;
  float second;
};

// A project that records the progress reports and answers "stop" to the one numbered stopAt.
class RecordingProject : public apProject {
 public:
  bool OnChildProgress(nxBase*, unsigned int& id, const nxString& text, float fraction,
                       float second, unsigned char) override {
    // Replaces the run's starting id of 0, as a receiver of progress reports may do.
    if (id == 0) id = 1;
    reports.push_back({text.Str(), fraction, second});
    // The report is stored before the comparison, so stopAt counts from 1: with 4, the fourth
    // report is answered with false. The default of -1 matches no count, and such a run is not
    // stopped.
    return static_cast<int>(reports.size()) != stopAt;
  }
  std::vector<Report> reports;
  int stopAt = -1;
};

// Returns its input.
class Identity : public nxFColFilter {
 public:
  nxFCol operator()(const nxFCol& c) const override { return c; }
};

// Turns the codes 2 and 3 into NaN and +infinity, so that the file needs to hold neither.
class Sentinels : public nxFColFilter {
 public:
  nxFCol operator()(const nxFCol& c) const override { return {Map(c.r), Map(c.g), Map(c.b)}; }
  static float Map(float v) {
    if (v == 2.0f) return std::numeric_limits<float>::quiet_NaN();
    if (v == 3.0f) return std::numeric_limits<float>::infinity();
    // The code 4 gives minus infinity. The comparisons are exact, which works because 2, 3 and 4
    // are stored without rounding; an image for this filter cannot use them as ordinary colours.
    if (v == 4.0f) return -std::numeric_limits<float>::infinity();
    return v;
  }
};

// Takes the pixels row by row: in an image 4 wide, entry 5 is x = 1, y = 1. The vector has to hold
// at least width * height entries, since the index is not checked.
nxFImage Image(int width, int height, const std::vector<nxFCol>& pixels) {
  nxFImage image;
  image.Init(0, 0, width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.Pixel(x, y) = pixels[static_cast<size_t>(y * width + x)];
  return image;
}

// A 4 x 3 image with a bright spot, its colours varying by position.
nxFImage Gradient() {
  std::vector<nxFCol> pixels;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) pixels.push_back({0.1f * x, 0.2f * y, 0.5f});
  // The spot is at x = 1, y = 1. Its channels lie far above 1, which gives the blur and the HDR
  // filter something to change.
  pixels[5] = {8.0f, 6.0f, 4.0f};
  return Image(4, 3, pixels);
}

bool WriteExr(const nxFImage& image, const fs::path& path) {
  bool ok = false;
  nxtest::Capture([&] { ok = image.WriteFile(path.c_str(), nullptr, nullptr); });
  return ok;
}

// The bytes of an 8-bit RGB file, pixel by pixel, row 0 first.
std::vector<nxBCol> ReadBytes(const fs::path& path) {
  nxImage image;
  bool ok = false;
  nxtest::Capture([&] { ok = image.ReadFile(path.c_str(), nullptr); });
  EXPECT_TRUE(ok) << path;
  // The loop below reads three single bytes at each pixel address, so another layout is reported
  // here first. After a failed read the result is empty, and the caller's comparison fails as
  // well.
  EXPECT_EQ(image.Channels(), 3);
  EXPECT_EQ(image.BytesPerChannel(), 1);
  std::vector<nxBCol> bytes;
  if (!ok) return bytes;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const unsigned char* p = image.PixelAddress(x, y);
      bytes.emplace_back(p[0], p[1], p[2]);
    }
  return bytes;
}

// The bytes the processor should write for an image when both filters return their input, made
// with its own conversion and in the row order of ReadBytes.
std::vector<nxBCol> Bytes(const nxFImage& image) {
  std::vector<nxBCol> bytes;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const nxFCol& c = image.Pixel(x, y);
      bytes.emplace_back(ImageFileProcessorByte(c.r), ImageFileProcessorByte(c.g),
                         ImageFileProcessorByte(c.b));
    }
  return bytes;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    // Without a final newline end is npos, and substr then cuts the oversized length at the end of
    // the text. The text "a\nb\n" gives two lines, with no empty one after the last newline.
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  // Each search starts one character after the last hit, so overlapping occurrences count
  // separately.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A windowed project with an active render node and a processor, over a scratch folder whose
// "renders" folder holds the sources.
class ImageFileProcessorTest : public ::testing::Test {
 protected:
  // The writers come first because the tests create their source files with them. The active
  // render node is set after both nodes exist; without it ProcessFiles ends before it touches a
  // file.
  void SetUp() override {
    ASSERT_TRUE(LoadImageWriters());
    project_.InitProject(&window_);
    nxtest::Capture([&] {
      render_ = objtest::MakeNode<apRenderNode>("image_file_processor_test_render", &project_);
      processor_ =
          objtest::MakeNode<ImageFileProcessor>("image_file_processor_test_node", &project_);
    });
    ASSERT_NE(render_, nullptr);
    ASSERT_NE(processor_, nullptr);
    project_.SetActiveRenderNode(render_);
    fs::create_directory(Renders());
  }
  // Takes the render node out of its active role before the project, which owns it, is destroyed.
  void TearDown() override { project_.SetActiveRenderNode(nullptr); }

  fs::path Renders() const { return fs::path(dir_.Root()) / "renders"; }
  void SetSource(const fs::path& path) {
    processor_->SetParam("source_filename", nxString(path.c_str()), nxWhoUser);
  }
  void SetVectors(const fs::path& path) {
    processor_->SetParam("motion_vector_filename", nxString(path.c_str()), nxWhoUser);
  }
  void SetSequence(bool on) {
    // Sequence mode makes the run treat a source path as one member of a numbered series.
    processor_->SetParam("sequence", static_cast<unsigned char>(on), nxWhoUser, true);
  }
  // Writes name_0001.exr .. name_000n.exr into the renders folder.
  void WriteFrames(const char* name, int n) {
    for (int i = 1; i <= n; ++i) ASSERT_TRUE(WriteExr(Gradient(), Frame(name, i)));
  }
  // Pads the number to four digits: "shot" and 4 give shot_0004.exr.
  fs::path Frame(const char* name, int i) const {
    char text[64];
    std::snprintf(text, sizeof text, "%s_%04d.exr", name, i);
    return Renders() / text;
  }
  nxtest::Output Run() {
    return nxtest::Capture([&] { processor_->ProcessFiles(); });
  }

  // Members are destroyed in reverse order: the project with its nodes goes first, then the window
  // it was initialised with, and the scratch folder last.
  lvotest::TempDir dir_;
  Orvane::OVRect bounds_;
  apApplicationWindow window_{nullptr, 2, 15, bounds_, apApplicationWindow::kTitle};
  RecordingProject project_;
  apRenderNode* render_ = nullptr;           // owned by project_
  ImageFileProcessor* processor_ = nullptr;  // owned by project_
};

TEST_F(ImageFileProcessorTest, ParametersInDeclarationOrder) {
  constexpr int L = kNxParamGuiLayout;
  struct Entry {
    int type;
    const char* name;
    const char* display;
  };
  // Null means that the name or display name is not compared. L + 7 stands where the constructor
  // puts a horizontal spacer, L + 27 and L + 28 where it begins and ends the label group.
  const Entry kEntries[] = {
      {L + 7, nullptr, nullptr},
      {L + 27, nullptr, nullptr},
      {kNxParamFile, "source_filename", "Source filename(s) - EXR only"},
      {kNxParamFile, "motion_vector_filename", nullptr},
      {L + 28, nullptr, nullptr},
      {kNxParamBool, "sequence", nullptr},
      {kNxParamDouble, "motion_blur_multiplier", nullptr},
      {kNxParamInt, "background_fill_mode", nullptr},
      {L + 7, nullptr, nullptr},
      {kNxParamBool, "do_HDR_enhancement", "Do HDR enhancement - EXPERIMENTAL"},
      {L + 7, nullptr, nullptr},
      {kNxParamPushButton, "go_button", nullptr},
  };
  ImageFileProcessor node;
  int first = -1;
  ASSERT_TRUE(node.FindParam(first, "source_filename"));
  // Steps back over the spacer and the group start that the constructor declares before
  // source_filename, so that first matches entry 0.
  first -= 2;
  // Counting from there to the end of the list also catches a parameter added after go_button.
  ASSERT_EQ(node.NumParams() - first, static_cast<int>(std::size(kEntries)));
  for (size_t k = 0; k < std::size(kEntries); ++k) {
    const Entry& e = kEntries[k];
    const int i = first + static_cast<int>(k);
    SCOPED_TRACE(k);
    EXPECT_EQ(node.ParamType(i), e.type);
    if (e.name) {
      EXPECT_EQ(std::string(node.ParamName(i).Str()), e.name);
    }
    if (e.display) {
      EXPECT_EQ(std::string(node.ParamDisplayName(i).Str()), e.display);
    }
  }
  EXPECT_EQ(node.sequence, 0);
  EXPECT_EQ(node.motion_blur_multiplier, 1.0);
  EXPECT_EQ(node.background_fill_mode, 1);
  EXPECT_EQ(node.do_HDR_enhancement, 0);
  // Hidden links never show as node connections.
  EXPECT_FALSE(node.IsParamExternalLink(first + 2));
  // first + 2 and first + 3 are the two filename entries of the table.
  EXPECT_FALSE(node.IsParamInternalLink(first + 3));
  EXPECT_TRUE(node.source_filename.IsHidden());
  EXPECT_TRUE(node.motion_vector_filename.IsHidden());
}

TEST_F(ImageFileProcessorTest, TheGoButtonRunsTheProcessing) {
  // This node has no project above it, so the run ends without processing and the closing line
  // alone shows that the click reached ProcessFiles.
  ImageFileProcessor loose;
  int index = -1;
  ASSERT_TRUE(loose.FindParam(index, "go_button"));
  auto* button = static_cast<nxGuiPushButton*>(loose.ParamPtr(index));
  EXPECT_EQ(button->Text(), nxString("Go!"));
  EXPECT_EQ(button->Node(), &loose);
  // Outside a project a run ends at once, with its closing line.
  const nxtest::Output o = nxtest::Capture([&] { button->OnClick(); });
  EXPECT_EQ(Lines(o.out).back(), "Aborted processing files.");
}

TEST_F(ImageFileProcessorTest, AFileGoesIntoTheFolderNewBesideItAsTiff) {
  const fs::path source = Renders() / "shot_0001.exr";
  ASSERT_TRUE(WriteExr(Gradient(), source));
  SetSource(source);
  const nxtest::Output o = Run();
  const fs::path output = Renders() / "new" / "shot_0001.tiff";
  const std::vector<std::string> lines = Lines(o.out);
  const auto at = std::find(lines.begin(), lines.end(), "Processing: " + source.string());
  ASSERT_NE(at, lines.end()) << o.out;
  // The three lines after the match are read by index below, so they have to exist.
  ASSERT_GE(lines.end() - at, 4);
  EXPECT_EQ(at[1], "        =>: " + output.string());
  // No vector path was set, so the label stands alone.
  EXPECT_EQ(at[2], "mo vectors: ");
  EXPECT_EQ(at[3], "     depth: ");
  EXPECT_EQ(lines.back(), "Finished processing. 1 files.");
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(fs::is_regular_file(output));
  // The source is 4 x 3, hence 12 pixels.
  EXPECT_EQ(ReadBytes(output).size(), 12u);
  // Begun, the one file, ended.
  ASSERT_EQ(project_.reports.size(), 3u);
  EXPECT_EQ(project_.reports[0].text, "Processing images");
  EXPECT_EQ(project_.reports[0].fraction, 0.0f);
  EXPECT_EQ(project_.reports[1].text, "Processing images, 1 of 1");
  EXPECT_EQ(project_.reports[1].fraction, 0.0f);
  EXPECT_EQ(project_.reports[2].text, "");
  EXPECT_EQ(project_.reports[2].fraction, 1.0f);
  for (const Report& r : project_.reports) EXPECT_EQ(r.second, -1.0f);

  // A second run overwrites the output.
  ASSERT_TRUE(WriteExr(Image(1, 1, {{1, 1, 1}}), source));
  EXPECT_EQ(Lines(Run().out).back(), "Finished processing. 1 files.");
  // The single pixel shows that the larger first result was replaced.
  EXPECT_EQ(ReadBytes(output).size(), 1u);
}

TEST_F(ImageFileProcessorTest, AnUnreadableSourceAbortsAfterItsLines) {
  const fs::path source = Renders() / "broken.exr";
  // The temporary stream closes at the end of the statement, so the text is on disk before the run
  // opens the file.
  std::ofstream(source) << "not an image";
  SetSource(source);
  const nxtest::Output o = Run();
  // The lines about a file are printed before it is read, so they appear even for one that fails.
  EXPECT_TRUE(Has(Lines(o.out), "Processing: " + source.string()));
  EXPECT_EQ(Lines(o.out).back(), "Aborted processing files.");
  EXPECT_NE(o.err.find("ERROR: "), std::string::npos);
  EXPECT_FALSE(fs::exists(Renders() / "new" / "broken.tiff"));
}

TEST_F(ImageFileProcessorTest, AnOutputFolderThatCannotBeMadeAborts) {
  const fs::path source = Renders() / "shot_0001.exr";
  ASSERT_TRUE(WriteExr(Gradient(), source));
  // A regular file with the folder's name keeps the directory from being created.
  std::ofstream(Renders() / "new") << "in the way";
  SetSource(source);
  const nxtest::Output o = Run();
  EXPECT_EQ(Lines(o.out).back(), "Aborted processing files.");
  EXPECT_NE(o.err.find("ERROR: "), std::string::npos);
  // No progress for the file.
  EXPECT_EQ(project_.reports.size(), 2u);
}

TEST_F(ImageFileProcessorTest, AnEmptySourceWithoutSequenceIsAttemptedAndAborts) {
  // An empty source has an empty parent path, so its output folder is "new" relative to the
  // working directory. The test moves into the scratch folder to keep it there, and moves back
  // before its checks.
  const fs::path before = fs::current_path();
  fs::current_path(dir_.Root());
  const nxtest::Output o = Run();
  const bool madeNew = fs::is_directory(fs::path(dir_.Root()) / "new");
  fs::current_path(before);
  const std::vector<std::string> lines = Lines(o.out);
  EXPECT_TRUE(Has(lines, "Processing: ")) << o.out;
  EXPECT_TRUE(Has(lines, "mo vectors: "));
  EXPECT_EQ(lines.back(), "Aborted processing files.");
  EXPECT_NE(o.err.find("ERROR: "), std::string::npos);
  // The output folder is made before the read, in the working folder.
  EXPECT_TRUE(madeNew);
}

TEST_F(ImageFileProcessorTest, ASequenceSourceWithoutSequenceProcessesNothing) {
  const fs::path source = Renders() / "single.exr";
  ASSERT_TRUE(WriteExr(Gradient(), source));
  SetSource(source);
  SetSequence(true);
  const nxtest::Output o = Run();
  EXPECT_EQ(Count(o.out, "Processing: "), 0);
  // The name holds no frame number, so the sequence is empty. That is no failure: the loop has
  // nothing to do and the run closes with a count of 0.
  EXPECT_EQ(Lines(o.out).back(), "Finished processing. 0 files.");
  EXPECT_FALSE(fs::exists(Renders() / "new"));
}

TEST_F(ImageFileProcessorTest, ShorterMotionVectorSequencesWarnOnceAndReuseTheirLastFile) {
  WriteFrames("shot", 10);
  for (int i = 1; i <= 8; ++i)
    ASSERT_TRUE(WriteExr(Image(4, 3, std::vector<nxFCol>(12, nxFCol(1, 0, 0))), Frame("vec", i)));
  // Both paths name a frame in the middle of their series; the run still begins at frame 1 of
  // each.
  SetSource(Frame("shot", 4));
  SetVectors(Frame("vec", 2));
  SetSequence(true);
  const nxtest::Output o = Run();
  // The comparison of the two counts stands before the loop, so ten files still give one warning.
  EXPECT_EQ(Count(o.out,
                  "Warning: Did not find the same number of motion vector files as input "
                  "files.\n"),
            1)
      << o.out;
  const std::vector<std::string> lines = Lines(o.out);
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE(i);
    const auto at =
        std::find(lines.begin(), lines.end(), "Processing: " + Frame("shot", i).string());
    ASSERT_NE(at, lines.end());
    // Frames 9 and 10 fall back on vector file 8, the last one there is.
    EXPECT_EQ(at[2], "mo vectors: " + Frame("vec", std::min(i, 8)).string());
    EXPECT_TRUE(
        fs::exists(Renders() / "new" /
                   ("shot_" + std::string(i < 10 ? "000" : "00") + std::to_string(i) + ".tiff")));
  }
  EXPECT_EQ(lines.back(), "Finished processing. 10 files.");
  // The third of ten: its text and fraction.
  ASSERT_EQ(project_.reports.size(), 12u);
  // There are twelve reports: the opening one, ten for the files and the closing one. Index 3 is
  // therefore the third file, with the fraction (3 - 1) / 10 = 0.2.
  EXPECT_EQ(project_.reports[3].text, "Processing images, 3 of 10");
  EXPECT_EQ(project_.reports[3].fraction, 0.2f);
}

TEST_F(ImageFileProcessorTest, OneSourceFoundNeverWarnsAboutTheVectors) {
  WriteFrames("shot", 1);
  WriteFrames("vec", 3);
  // The absent frame 2 names the sequence that holds frame 1 alone.
  SetSource(Frame("shot", 2));
  SetVectors(Frame("vec", 1));
  SetSequence(true);
  const nxtest::Output o = Run();
  EXPECT_EQ(Count(o.out, "Warning: "), 0) << o.out;
  // Three vector files face one source; the first is used and the other two are left alone.
  EXPECT_TRUE(Has(Lines(o.out), "mo vectors: " + Frame("vec", 1).string()));
  EXPECT_EQ(Lines(o.out).back(), "Finished processing. 1 files.");
}

TEST_F(ImageFileProcessorTest, AnAbortFinishesTheCurrentFileAndStops) {
  WriteFrames("shot", 5);
  SetSource(Frame("shot", 1));
  SetSequence(true);
  // Report 0 begins the run; report 3 is the third file's.
  project_.stopAt = 4;
  const nxtest::Output o = Run();
  // The stop arrives with the third file's report, which comes before that file is processed. It
  // is still written, and the fourth is not begun.
  EXPECT_EQ(Count(o.out, "Processing: "), 3);
  EXPECT_EQ(Lines(o.out).back(), "Aborted processing files.");
  EXPECT_TRUE(fs::exists(Renders() / "new" / "shot_0003.tiff"));
  EXPECT_FALSE(fs::exists(Renders() / "new" / "shot_0004.tiff"));
  // The closing report follows an abort too.
  EXPECT_EQ(project_.reports.back().fraction, 1.0f);
}

TEST_F(ImageFileProcessorTest, WithoutAnActiveRenderNodeNothingIsProcessed) {
  const fs::path source = Renders() / "shot_0001.exr";
  ASSERT_TRUE(WriteExr(Gradient(), source));
  SetSource(source);
  // Undoes the setting made in SetUp, so the project is found but has no render node to supply the
  // filters.
  project_.SetActiveRenderNode(nullptr);
  nxtest::Output o = Run();
  EXPECT_EQ(Count(o.out, "Processing: "), 0);
  EXPECT_EQ(Lines(o.out).back(), "Aborted processing files.");
  EXPECT_FALSE(fs::exists(Renders() / "new"));
  // Outside a project, likewise.
  ImageFileProcessor loose;
  loose.SetParam("source_filename", nxString(source.c_str()), nxWhoUser);
  o = nxtest::Capture([&] { loose.ProcessFiles(); });
  EXPECT_EQ(Lines(o.out).back(), "Aborted processing files.");
  EXPECT_FALSE(fs::exists(Renders() / "new"));
}

TEST(ImageFileProcessorBytes, ChannelsAreScaledRoundedAndClampedBeforeConversion) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float c;
    unsigned char byte;
  };
  // The small values show the rounding: 0.001 gives 0.755 and so 0, 0.002 gives 1.01 and so 1, and
  // 254.4 / 255 gives about 254.9 and so 254. The rest are at or beyond the limits, or are not
  // finite.
  const Case kCases[] = {
      {0.0f, 0},
      {0.5f, 128},
      {1.0f, 255},
      {1.5f, 255},
      {-0.25f, 0},
      {1e30f, 255},
      {-1e30f, 0},
      {inf, 255},
      {-inf, 0},
      {0.001f, 0},
      {0.002f, 1},
      {254.4f / 255, 254},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.c);
    EXPECT_EQ(ImageFileProcessorByte(c.c), c.byte);
  }
}

TEST_F(ImageFileProcessorTest, ProcessFileWritesTheGammaCorrectedBytesRedGreenBlue) {
  const fs::path source = Renders() / "codes.exr";
  // 2 and 3 become NaN and +infinity in the gamma filter.
  ASSERT_TRUE(WriteExr(Image(3, 2,
                             {{0.5f, 0.0f, 1.0f},
                              {1.0f, 1.5f, -0.25f},
                              {2.0f, 3.0f, 4.0f},
                              {0.25f, 0.75f, 0.0f},
                              {0.0f, 0.5f, 0.0f},
                              {0.0f, 0.0f, 0.5f}}),
                       source));
  const fs::path output = Renders() / "codes.tiff";
  bool ok = false;
  nxtest::Capture(
      [&] { ok = processor_->ProcessFile(source, output, fs::path(), Identity(), Sentinels()); });
  ASSERT_TRUE(ok);
  // The third pixel is the one with the codes: NaN gives 0, +infinity 255 and -infinity 0. In the
  // fourth, 0.25 gives 64.25 and 0.75 gives 191.75, both cut to the whole number.
  EXPECT_EQ(
      ReadBytes(output),
      (std::vector<nxBCol>{
          {128, 0, 255}, {255, 255, 0}, {0, 255, 0}, {64, 191, 0}, {0, 128, 0}, {0, 0, 128}}));
}

TEST_F(ImageFileProcessorTest, TheToneMapRunsBeforeTheGammaFilter) {
  // Halves, then squares: 1 -> 0.5 -> 0.25 (64); the other order would give 0.5 (128).
  class Half : public nxFColFilter {
   public:
    nxFCol operator()(const nxFCol& c) const override {
      return {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f};
    }
  };
  class Square : public nxFColFilter {
   public:
    nxFCol operator()(const nxFCol& c) const override { return {c.r * c.r, c.g * c.g, c.b * c.b}; }
  };
  const fs::path source = Renders() / "one.exr";
  ASSERT_TRUE(WriteExr(Image(1, 1, {{1.0f, 0.5f, 0.0f}}), source));
  const fs::path output = Renders() / "one.tiff";
  bool ok = false;
  nxtest::Capture(
      [&] { ok = processor_->ProcessFile(source, output, fs::path(), Half(), Square()); });
  ASSERT_TRUE(ok);
  // Green goes 0.5, 0.25, 0.0625, which is 16.4 after scaling and rounding, so 16. In the other
  // order it would be 0.125, so 32.
  EXPECT_EQ(ReadBytes(output), (std::vector<nxBCol>{{64, 16, 0}}));
}

TEST_F(ImageFileProcessorTest, ASourceOfAnotherLayoutIsTakenAsFloatRgb) {
  // An 8-bit file: the reader keeps its bytes, which are not float colours.
  nxBImage bytes;
  bytes.Init(0, 0, 2, 1);
  bytes.Pixel(0, 0) = {255, 0, 128};
  bytes.Pixel(1, 0) = {10, 20, 30};
  const fs::path source = Renders() / "bytes.bmp";
  nxtest::Capture([&] { ASSERT_TRUE(bytes.WriteFile(source.c_str(), nullptr, nullptr)); });
  const fs::path output = Renders() / "bytes.tiff";
  bool ok = false;
  nxtest::Capture(
      [&] { ok = processor_->ProcessFile(source, output, fs::path(), Identity(), Identity()); });
  ASSERT_TRUE(ok);
  // The bytes come back unchanged: 10 is read as 10 / 255, and scaling with the added half gives
  // about 10.5, which is cut to 10.
  EXPECT_EQ(ReadBytes(output), (std::vector<nxBCol>{{255, 0, 128}, {10, 20, 30}}));
}

TEST_F(ImageFileProcessorTest, MotionVectorsThatAreNotFiniteMoveNothing) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const fs::path source = Renders() / "s.exr";
  ASSERT_TRUE(WriteExr(Gradient(), source));
  // Two vectors of the top row get infinite or NaN components and their other components are zero,
  // so after the replacement the whole image is still.
  std::vector<nxFCol> motion(12, nxFCol(0.0f, 0.0f, 0.0f));
  motion[1] = {inf, 0.0f, 0.0f};
  motion[2] = {nan, -inf, 0.0f};
  ASSERT_TRUE(WriteExr(Image(4, 3, motion), Renders() / "bad_vectors.exr"));
  ASSERT_TRUE(WriteExr(Image(4, 3, std::vector<nxFCol>(12)), Renders() / "still.exr"));
  bool ok = false;
  nxtest::Capture([&] {
    ok = processor_->ProcessFile(source, Renders() / "bad.tiff", Renders() / "bad_vectors.exr",
                                 Identity(), Identity());
  });
  ASSERT_TRUE(ok);
  nxtest::Capture([&] {
    ok = processor_->ProcessFile(source, Renders() / "still.tiff", Renders() / "still.exr",
                                 Identity(), Identity());
  });
  ASSERT_TRUE(ok);
  // The run with the bad vectors has to match the one with the still image byte for byte.
  EXPECT_EQ(ReadBytes(Renders() / "bad.tiff"), ReadBytes(Renders() / "still.tiff"));
}

TEST_F(ImageFileProcessorTest, TheBlurMultiplierScalesTheMotionVectors) {
  const fs::path source = Renders() / "m.exr";
  ASSERT_TRUE(WriteExr(Gradient(), source));
  ASSERT_TRUE(WriteExr(Image(4, 3, std::vector<nxFCol>(12, nxFCol(1.0f, 0.5f, 0.0f))),
                       Renders() / "v.exr"));
  ASSERT_TRUE(WriteExr(Image(4, 3, std::vector<nxFCol>(12, nxFCol(2.0f, 1.0f, 0.0f))),
                       Renders() / "v2.exr"));
  // Keeps the comparison to a single blur pass.
  processor_->background_fill_mode = 0;
  const auto process = [&](double multiplier, const char* vectors, const char* output) {
    processor_->motion_blur_multiplier = multiplier;
    bool ok = false;
    nxtest::Capture([&] {
      ok = processor_->ProcessFile(source, Renders() / output, Renders() / vectors, Identity(),
                                   Identity());
    });
    EXPECT_TRUE(ok) << output;
    return ReadBytes(Renders() / output);
  };
  const auto doubled = process(2.0, "v.exr", "doubled.tiff");
  // Vectors of (1, 0.5) times 2 and vectors of (2, 1) times 1 describe the same motion. The check
  // after it makes sure that the multiplier has an effect at all.
  EXPECT_EQ(doubled, process(1.0, "v2.exr", "twice_as_long.tiff"));
  EXPECT_NE(doubled, process(1.0, "v.exr", "once.tiff"));
}

TEST_F(ImageFileProcessorTest, AMissingMotionVectorFileFailsTheFile) {
  const fs::path source = Renders() / "a.exr";
  ASSERT_TRUE(WriteExr(Gradient(), source));
  // Starts as true, so that the false checked below has to come from the call.
  bool ok = true;
  const nxtest::Output o = nxtest::Capture([&] {
    ok = processor_->ProcessFile(source, Renders() / "a.tiff", Renders() / "none.exr", Identity(),
                                 Identity());
  });
  EXPECT_FALSE(ok);
  EXPECT_NE(o.err.find("ERROR: "), std::string::npos);
  // The vectors are read long before anything is written, so no output file appears.
  EXPECT_FALSE(fs::exists(Renders() / "a.tiff"));
}

TEST_F(ImageFileProcessorTest, HdrEnhancementCoversTheWholeImage) {
  const fs::path source = Renders() / "bright.exr";
  ASSERT_TRUE(WriteExr(Gradient(), source));
  nxFImage expected;
  // The expected image is read back from the file and not taken from Gradient(), so it starts from
  // the same stored values as the processor's.
  nxtest::Capture([&] { expected.ReadFile(source.c_str(), nullptr); });
  nxRenderPostHdrFilter hdr;
  // Source and destination are one image, as in the processor.
  hdr.destination = &expected;
  hdr.SetSourceImage(expected);
  hdr.Render(0, 0, expected.Width(), expected.Height());
  processor_->do_HDR_enhancement = 1;
  bool ok = false;
  const fs::path output = Renders() / "bright.tiff";
  nxtest::Capture(
      [&] { ok = processor_->ProcessFile(source, output, fs::path(), Identity(), Identity()); });
  ASSERT_TRUE(ok);
  const std::vector<nxBCol> bytes = ReadBytes(output);
  EXPECT_EQ(bytes, Bytes(expected));
  // And the filter changed the image.
  processor_->do_HDR_enhancement = 0;
  // Writes over the same output file; the enhanced bytes were read into memory before.
  nxtest::Capture(
      [&] { ok = processor_->ProcessFile(source, output, fs::path(), Identity(), Identity()); });
  EXPECT_NE(ReadBytes(output), bytes);
}

TEST(ImageFileProcessorMotionBlur, FillModeZeroIsOneBlurPassWithoutFiller) {
  const nxFImage source = Gradient();
  const nxFImage vectors = Image(4, 3, std::vector<nxFCol>(12, nxFCol(2.0f, 1.0f, 0.0f)));
  ImageFileProcessor node;
  node.background_fill_mode = 0;
  // MotionBlur works in place, so it gets a copy and source stays available for the pass below.
  nxFImage image = source;
  node.MotionBlur(image, vectors, 1.5f);

  nxFImage once;
  // This pass writes to a separate image. Equal results show that blurring in place reads no pixel
  // that was already blurred.
  once.Init(0, 0, 4, 3);
  nxImageVectorBlur blur;
  blur.SetBlurDestination(once);
  blur.SetBlurSource(source);
  blur.SetBlurVectors(vectors);
  blur.SetBlurMultiplier(1.5f);
  blur.Render(0, 0, 4, 3);
  EXPECT_EQ(Bytes(image), Bytes(once));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(image.Pixel(x, y).r, once.Pixel(x, y).r);
      EXPECT_EQ(image.Pixel(x, y).b, once.Pixel(x, y).b);
    }
}

TEST(ImageFileProcessorMotionBlur, FillModeOneUsesTheFillerOfTheBlurredVectors) {
  const nxFImage source = Gradient();
  std::vector<nxFCol> motion(12, nxFCol(0.0f, 0.0f, 0.0f));
  // Entries 5 and 6 are neighbours in the middle row, with x components of opposite sign; the
  // other pixels are still. The filler therefore has both moving and resting surroundings to deal
  // with.
  motion[5] = {3.0f, 0.0f, 0.0f};
  motion[6] = {-2.0f, 1.0f, 0.0f};
  const nxFImage vectors = Image(4, 3, motion);
  ImageFileProcessor node;
  node.background_fill_mode = 1;
  nxFImage image = source;
  node.MotionBlur(image, vectors, 1.0f);

  // The three passes in one operator; with a multiplier of 1 they agree.
  nxFImage reference = source;
  // The wrapper reads its colours and vectors from copies, apart from the image it writes.
  nxFImage colour = source, mv = vectors;
  nxImageVectorBlurWrapper wrapper;
  wrapper.SetBlurDestination(reference);
  wrapper.SetBlurSource(colour);
  wrapper.SetBlurVectors(mv);
  wrapper.SetBackgroundFillMode(1);
  wrapper.Render(0, 0, 4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      EXPECT_FLOAT_EQ(image.Pixel(x, y).r, reference.Pixel(x, y).r);
      EXPECT_FLOAT_EQ(image.Pixel(x, y).g, reference.Pixel(x, y).g);
    }
  // Not the single pass.
  node.background_fill_mode = 0;
  nxFImage single = source;
  node.MotionBlur(single, vectors, 1.0f);
  // One differing red value is enough. Without this check the comparison above could pass on
  // vectors for which the filler makes no difference.
  bool differs = false;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) differs |= single.Pixel(x, y).r != image.Pixel(x, y).r;
  EXPECT_TRUE(differs);
}

}  // namespace
