// Tests of a render node's render: the frame list, image sizes, crop and tile windows, thread
// counts, the lines of a run, the end of the run by status, and the command-line polling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <list>
#include <regex>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/command_line.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/rendernode/render_view.h"
#include "lvlib/rendernode/rendered_image_set.h"
#include "nxlib/foundation/path_manager.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_list.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_subdiv_settings.h"
#include "nxlib/render/view.h"

namespace fs = boost::filesystem;

namespace {

int gExitStatus = -1;
int gExits = 0;
void RecordExit(int status) {
  gExitStatus = status;
  ++gExits;
}

// Counts the pauses between polls instead of sleeping.
class PollCountingRenderNode : public apRenderNode {
 public:
  void WaitBetweenPolls() override { ++waits; }
  int waits = 0;
};
constexpr char kCountingClass[] = "render_node_render_test_counting";
nxBase* CreateCounting() { return new PollCountingRenderNode; }
void DestroyNode(nxBase* node) { delete node; }

// A project with a camera and a render node of 16 x 16 pixels, rendered on the calling thread;
// the run's end is recorded instead of leaving the process.
class RenderNodeRender : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool registered = [] {
      testing::internal::CaptureStdout();
      apRegisterBuiltInClasses();
      nxClasses.AddClass("render", kCountingClass, &CreateCounting, &DestroyNode, nxString());
      testing::internal::GetCapturedStdout();
      return true;
    }();
    (void)registered;
    apCommandLine = apCommandLineSettings();
    apCommandLine.hideMode = 1;
    apCommandLine.threadsGiven = 1;
    apCommandLine.threads = 0;
    gExitStatus = -1;
    gExits = 0;
    apRenderNode::SetExitFunction(&RecordExit);
    apInstallRenderNodeControl();
    folder_ = fs::temp_directory_path() / fs::unique_path("lv-render-%%%%-%%%%");
    fs::create_directories(folder_);
    project.InitProject(&window);
    testing::internal::CaptureStdout();
    camera = project.CreateChild("camera");
    node = dynamic_cast<apRenderNode*>(project.CreateChild(RenderClass()));
    testing::internal::GetCapturedStdout();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(node, nullptr);
    camera->SetParam("name", nxString("Cam"), nxWhoSystem);
    node->SetParam("camera", nxString("Cam"), nxWhoSystem);
    node->SetParam("lock_aspect_ratio", static_cast<unsigned char>(0), nxWhoSystem, true);
    node->SetParam("image_width", 16, nxWhoSystem, true);
    node->SetParam("image_height", 16, nxWhoSystem, true);
    node->SetParam("output_image_filename", nxString((folder_ / "img.%04d.bmp").string()),
                   nxWhoSystem);
  }
  void TearDown() override {
    if (node && node->IsRendering()) {
      testing::internal::CaptureStdout();
      node->AbortRender();
      testing::internal::GetCapturedStdout();
    }
    project.SetActiveRenderNode(nullptr);
    apRenderNode::SetExitFunction(nullptr);
    apCommandLine = apCommandLineSettings();
    fs::remove_all(folder_);
  }
  virtual const char* RenderClass() const { return "render"; }

  // Polls as the command line does until the render is over; the lines printed.
  std::string RenderAll(const std::list<int>* frames) {
    testing::internal::CaptureStdout();
    node->StartRender(frames, 1, 1);
    for (int i = 0; i < 100000 && (node->RenderMore() || node->IsRendering()); ++i) {
    }
    return testing::internal::GetCapturedStdout();
  }
  // Starts only; the lines printed.
  std::string Start(const std::list<int>* frames) {
    testing::internal::CaptureStdout();
    node->StartRender(frames, 1, 1);
    return testing::internal::GetCapturedStdout();
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  const nxImage& FirstImage() {
    return *project.RenderedImageSet().bundles.front().images->Image(0);
  }

  Orvane::OVRect bounds;
  apApplicationWindow window{nullptr, 2, 15, bounds, apApplicationWindow::kTitle};
  apProject project;
  nxBase* camera = nullptr;
  apRenderNode* node = nullptr;
  fs::path folder_;
};

TEST_F(RenderNodeRender, AnEmptyListRendersFrameOne) {
  const std::list<int> none;
  const std::string out = Start(&none);
  EXPECT_NE(out.find("Preparing to render frame 1\n"), std::string::npos) << out;
  EXPECT_TRUE(node->IsRendering());
  EXPECT_TRUE(node->FrameList().empty());
  EXPECT_EQ(node->NumWorkerThreads(), 0);
}

TEST_F(RenderNodeRender, ARunawaySequenceRendersFrameOne) {
  node->SetParam("sequence_first", 10, nxWhoSystem, true);
  node->SetParam("sequence_last", 5, nxWhoSystem, true);
  testing::internal::CaptureStdout();
  node->StartRenderSequence();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Preparing to render frame 1\n"), std::string::npos) << out;
}

TEST_F(RenderNodeRender, ImagesAreAtLeastSixteenPixels) {
  node->SetParam("image_width", 8, nxWhoSystem, true);
  node->SetParam("image_height", 4, nxWhoSystem, true);
  Start(nullptr);
  ASSERT_TRUE(node->IsRendering());
  EXPECT_EQ(FirstImage().Width(), 16);
  EXPECT_EQ(FirstImage().Height(), 16);
  EXPECT_EQ(node->MainView()->width, 16);
}

TEST_F(RenderNodeRender, TilesAndCropsPickTheWindowAndTheImages) {
  struct Case {
    const char* what;
    double tileX0;
    unsigned char cropOutput;
    unsigned char cropRegion;
    double cropLeft, cropRight;
    int windowX0, windowX1, imageX, imageWidth;
  };
  const Case kCases[] = {
      {"tile", 0.5, 0, 0, 0, 1, 500, 1000, 0, 1000},
      {"tile cropped", 0.5, 1, 0, 0, 1, 500, 1000, 500, 500},
      {"crop clamped", 0.0, 0, 1, -0.2, 1.5, 0, 1000, 0, 1000},
      {"crop", 0.0, 1, 1, 0.25, 0.5, 250, 500, 250, 250},
  };
  node->SetParam("image_width", 1000, nxWhoSystem, true);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    apCommandLine.tileX[0] = c.tileX0;
    apCommandLine.cropOutput = c.cropOutput;
    node->SetParam("do_crop_region", c.cropRegion, nxWhoSystem, true);
    node->SetParam("crop_left", c.cropLeft, nxWhoSystem, true);
    node->SetParam("crop_right", c.cropRight, nxWhoSystem, true);
    Start(nullptr);
    ASSERT_TRUE(node->IsRendering());
    EXPECT_EQ(node->MainView()->windowX0, c.windowX0);
    EXPECT_EQ(node->MainView()->windowX1, c.windowX1);
    EXPECT_EQ(FirstImage().OriginX(), c.imageX);
    EXPECT_EQ(FirstImage().Width(), c.imageWidth);
    testing::internal::CaptureStdout();
    node->AbortRender();
    testing::internal::GetCapturedStdout();
  }
}

TEST_F(RenderNodeRender, TheRenderStateCarriesTheDetailBlendingAndReversePrimaryRays) {
  nxRenderSubdivSettings* subdiv = node->GetSubdivSettings();
  ASSERT_NE(subdiv, nullptr);
  subdiv->SetParam("detail_blending", 0.75, nxWhoSystem, true);
  node->SetParam("do_reverse_primary_rays", static_cast<unsigned char>(1), nxWhoSystem, true);
  node->SetParam("reverse_primary_rays_multiplier", 2.5, nxWhoSystem, true);
  Start(nullptr);
  ASSERT_TRUE(node->IsRendering());
  ASSERT_NE(node->Render(), nullptr);
  const nxRenderState* state = node->Render()->RenderState();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->detailBlending, 0.75);
  EXPECT_EQ(state->reversePrimaryRays, 1);
  EXPECT_EQ(state->reversePrimaryRaysMultiplier, 2.5);
  EXPECT_EQ(state->realTime, 0);
}

// "do_shadows" switches all shadows, "do_ray_traced_shadows" those that surfaces cast.
TEST_F(RenderNodeRender, TheRenderStateCarriesBothShadowSwitches) {
  struct Case {
    unsigned char shadows, rayTraced;
  };
  for (const Case& c : {Case{1, 1}, Case{1, 0}, Case{0, 1}}) {
    SCOPED_TRACE(testing::Message() << int(c.shadows) << int(c.rayTraced));
    node->SetParam("do_shadows", c.shadows, nxWhoSystem, true);
    node->SetParam("do_ray_traced_shadows", c.rayTraced, nxWhoSystem, true);
    Start(nullptr);
    ASSERT_TRUE(node->IsRendering());
    const nxRenderState* state = node->Render()->RenderState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->shadowsEnabled, c.shadows);
    EXPECT_EQ(state->surfaceShadowsEnabled, c.rayTraced);
    testing::internal::CaptureStdout();
    node->AbortRender();
    testing::internal::GetCapturedStdout();
  }
}

TEST_F(RenderNodeRender, ThreadsComeFromTheCommandLineOverTheLimiter) {
  node->SetParam("enable_thread_limiter", static_cast<unsigned char>(1), nxWhoSystem, true);
  node->SetParam("maximum_threads", 0, nxWhoSystem, true);
  apCommandLine.threads = 2;
  Start(nullptr);
  ASSERT_TRUE(node->IsRendering());
  EXPECT_EQ(node->NumWorkerThreads(), 2);
  testing::internal::CaptureStdout();
  node->AbortRender();
  testing::internal::GetCapturedStdout();
  // Without -threads the limiter's maximum of 0 means no workers.
  apCommandLine.threadsGiven = 0;
  Start(nullptr);
  ASSERT_TRUE(node->IsRendering());
  EXPECT_EQ(node->NumWorkerThreads(), 0);
}

TEST_F(RenderNodeRender, AFrameListPrintsFinishedFrameBeforeEachNextFrame) {
  apCommandLine.exitWhenDone = 1;
  const std::list<int> frames{1, 2, 3};
  const std::string out = RenderAll(&frames);
  EXPECT_EQ(Count(out, "Finished frame "), 2) << out;
  EXPECT_LT(out.find("Finished frame 1\n"), out.find("Preparing to render frame 2\n"));
  EXPECT_LT(out.find("Finished frame 2\n"), out.find("Preparing to render frame 3\n"));
  EXPECT_GT(out.find("Finished rendering: "), out.find("Preparing to render frame 3\n"));
  EXPECT_EQ(Count(out, "Finished rendering: "), 1);
  EXPECT_EQ(gExits, 1);
  EXPECT_EQ(gExitStatus, 0);
  for (const char* file : {"img.0001.bmp", "img.0002.bmp", "img.0003.bmp"})
    EXPECT_TRUE(fs::exists(folder_ / file)) << file;
  EXPECT_EQ(std::string(project.RenderedImageSet().lastImageFile.Str()),
            (folder_ / "img.0003.bmp").string());
}

TEST_F(RenderNodeRender, OneFramePrintsOnlyTheFinishedRenderingLine) {
  apCommandLine.exitWhenDone = 1;
  const std::string out = RenderAll(nullptr);
  EXPECT_EQ(Count(out, "Finished frame"), 0) << out;
  EXPECT_EQ(Count(out, "Finished rendering: 0:00:0"), 1) << out;
  EXPECT_NE(out.find(" micro-triangles\n"), std::string::npos);
  EXPECT_EQ(gExitStatus, 0);
}

TEST_F(RenderNodeRender, AFailedWriteFailsTheRunAfterEveryFrame) {
  apCommandLine.exitWhenDone = 1;
  node->SetParam("output_image_filename", nxString((folder_ / "missing" / "img.%04d.bmp").string()),
                 nxWhoSystem);
  // The folder goes after the check, so each write fails.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const std::list<int> frames{1, 2};
  node->StartRender(&frames, 1, 1);
  fs::remove_all(folder_ / "missing");
  std::ofstream((folder_ / "missing").string()).put('x');
  for (int i = 0; i < 100000 && (node->RenderMore() || node->IsRendering()); ++i) {
  }
  const std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("Finished frame 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Finished rendering: "), std::string::npos);
  EXPECT_EQ(gExitStatus, 1);
  EXPECT_TRUE(node->RunFailed());
}

TEST_F(RenderNodeRender, ANextFrameThatCannotStartEndsTheRunWithStatusOne) {
  apCommandLine.exitWhenDone = 1;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const std::list<int> frames{1, 2};
  node->StartRender(&frames, 1, 1);
  // The camera goes while frame 1 renders.
  node->SetParam("camera", nxString("Gone"), nxWhoSystem);
  for (int i = 0; i < 100000 && (node->RenderMore() || node->IsRendering()); ++i) {
  }
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("Finished frame 1\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Finished rendering"), std::string::npos) << out;
  EXPECT_NE(err.find("ERROR: RenderNode: specified camera does not exist!"), std::string::npos);
  EXPECT_EQ(gExits, 1);
  EXPECT_EQ(gExitStatus, 1);
}

TEST_F(RenderNodeRender, AMissingCameraStartsNothing) {
  node->SetParam("camera", nxString("Nobody"), nxWhoSystem);
  testing::internal::CaptureStderr();
  Start(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: RenderNode: specified camera does not exist!\n");
  EXPECT_FALSE(node->IsRendering());
  EXPECT_EQ(gExits, 0);
  EXPECT_FALSE(fs::exists(folder_ / "img.0001.bmp"));
}

TEST_F(RenderNodeRender, AnOrthographicCameraKeepsItsHeight) {
  node->SetParam("image_width", 32, nxWhoSystem, true);
  node->SetParam("image_height", 16, nxWhoSystem, true);
  camera->SetParam("orthographic", static_cast<unsigned char>(1), nxWhoSystem, true);
  camera->SetParam("use_ortho_height", static_cast<unsigned char>(1), nxWhoSystem, true);
  camera->SetParam("ortho_height", 100.0, nxWhoSystem, true);
  // The vertical field choice belongs to perspective views; here the ortho height decides.
  camera->SetParam("use_vertical_fov", static_cast<unsigned char>(0), nxWhoSystem, true);
  Start(nullptr);
  ASSERT_TRUE(node->IsRendering());
  const nxView* view = node->MainView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->projectionMode, kProjectionOrthographic);
  EXPECT_TRUE(view->keepVertical);
  // 100 units high over an image twice as wide: 200 units across.
  EXPECT_DOUBLE_EQ(view->focalX, 1.0 / 200.0);
}

TEST_F(RenderNodeRender, TheRenderNodeIsTheCommandLinesRenderControl) {
  EXPECT_EQ(apFindRenderControl(node), node);
  EXPECT_EQ(apFindRenderControl(camera), nullptr);
}

// The same project with a render node that counts the pauses between polls.
class RenderNodeCommandLine : public RenderNodeRender {
 protected:
  const char* RenderClass() const override { return kCountingClass; }
};

TEST_F(RenderNodeCommandLine, WithoutWorkersThePollsNeverPause) {
  struct Case {
    int threads;
    bool pauses;
  };
  for (const Case& c : {Case{0, false}, Case{2, true}}) {
    SCOPED_TRACE(c.threads);
    apCommandLine.threads = c.threads;
    apCommandLine.renderRequested = 1;
    apCommandLine.exitWhenDone = 1;
    apCommandLine.frameList = {1, 2};
    project.SetActiveRenderNode(node);
    auto* counting = static_cast<PollCountingRenderNode*>(node);
    counting->waits = 0;
    gExits = 0;
    testing::internal::CaptureStdout();
    const int result = project.StartRenderFromCommandLine();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 1);
    EXPECT_NE(out.find("Frame list (-f) = 1 2\n"), std::string::npos) << out;
    EXPECT_EQ(gExits, 1);
    EXPECT_EQ(gExitStatus, 0);
    if (c.pauses)
      EXPECT_GT(counting->waits, 0);
    else
      EXPECT_EQ(counting->waits, 0);
  }
}

// ---- automatic render saves, aborts, and the status and log lines

long gNow = 0;
long FakeClock() { return gNow; }

// The render's status shown in a view, preferences asking for automatic saves into a folder of
// the test's own, and a clock the test sets.
class RenderNodeSaves : public RenderNodeRender {
 protected:
  void SetUp() override {
    RenderNodeRender::SetUp();
    project.SetRenderView(&view);
    savedPrefs_ = Prefs();
    nxPathManager* paths = nxPathManager::Instance();
    hadPaths_ = paths->GetNumPaths() > 0;
    savedOutputPath_ = paths->FindPath(nxRenderOutputPathKey);
    paths->RegisterPath(nxRenderOutputPathKey, nxString((folder_ / "saves").string()));
    Prefs().rendering_saveRenderOutputsFlag = true;
    gNow = 1000;
    apRenderNode::SetClock(&FakeClock);
  }
  void TearDown() override {
    RenderNodeRender::TearDown();
    project.SetRenderView(nullptr);
    Prefs() = savedPrefs_;
    nxPathManager* paths = nxPathManager::Instance();
    if (hadPaths_)
      paths->RegisterPath(nxRenderOutputPathKey, savedOutputPath_);
    else
      paths->RemoveAllPaths();
    apRenderNode::SetClock(nullptr);
  }
  static LV2PreferencesData& Prefs() { return LV2PreferencesManager::Instance()->GetPreferences(); }
  // The one folder the saves of this node and run go to, and the files in it.
  std::vector<std::string> Saved(std::string* folderName = nullptr) {
    std::vector<std::string> names;
    const fs::path root = folder_ / "saves";
    if (!fs::is_directory(root)) return names;
    for (const fs::directory_entry& folder : fs::directory_iterator(root)) {
      if (folderName) *folderName = folder.path().filename().string();
      for (const fs::directory_entry& file : fs::directory_iterator(folder.path()))
        names.push_back(file.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Number(int counter) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", counter);
    return text;
  }

  apRenderViewManip view{nullptr};
  LV2PreferencesData savedPrefs_;
  bool hadPaths_ = false;
  nxString savedOutputPath_;
};

TEST_F(RenderNodeSaves, AnAbortSavesThePartialImageAndTheNextSaveIsNumberedOneHigher) {
  Prefs().fileSaving_renderSaveFormat = 1;  // ".sgi", 8-bit
  const int counter = apRenderNode::s_temp_file_number;
  const std::list<int> frames{1, 2};
  Start(&frames);
  ASSERT_TRUE(node->IsRendering());
  gNow += 5;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  node->AbortRender();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(node->IsRendering());
  EXPECT_EQ(std::string(view.StatusControlText().Str()), "Aborted render");
  // The rest of the frame list is dropped: no next frame, and the run's last line.
  EXPECT_EQ(Count(out, "Finished frame"), 0) << out;
  EXPECT_EQ(Count(out, "Preparing to render frame 2"), 0) << out;
  EXPECT_NE(out.find("Finished rendering: 0:00:05s, "), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(folder_ / "img.0001.bmp")) << "an aborted frame is no output";
  std::string folder;
  const std::string first = "lvout-" + Number(counter) + " 00m05s v4.8.64.0.sgi";
  std::vector<std::string> saved = Saved(&folder);
  // With an 8-bit alpha image the alpha goes beside it, numbered alike.
  EXPECT_EQ(saved, (std::vector<std::string>{first, "lvout-alpha-" + Number(counter) + ".sgi"}));
  EXPECT_EQ(folder.rfind(std::string(apRunStartTime.Str()) + "-", 0), 0u) << folder;
  EXPECT_EQ(apRenderNode::s_temp_file_number, counter + 1);

  // A render that writes no files saves automatically too, in the same folder, one higher.
  testing::internal::CaptureStdout();
  node->StartRender(nullptr, 0, 1);
  for (int i = 0; i < 100000 && (node->RenderMore() || node->IsRendering()); ++i) {
  }
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(fs::exists(folder_ / "img.0001.bmp"));
  saved = Saved();
  EXPECT_NE(std::find(saved.begin(), saved.end(), first), saved.end());
  EXPECT_NE(std::find(saved.begin(), saved.end(),
                      "lvout-" + Number(counter + 1) + " 00m00s v4.8.64.0.sgi"),
            saved.end());
  EXPECT_EQ(apRenderNode::s_temp_file_number, counter + 2);
}

TEST_F(RenderNodeSaves, WithoutThePreferenceNothingIsSavedButTheCounterStillCounts) {
  Prefs().rendering_saveRenderOutputsFlag = false;
  const int counter = apRenderNode::s_temp_file_number;
  Start(nullptr);
  testing::internal::CaptureStdout();
  node->AbortRender();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::string(view.StatusControlText().Str()), "Aborted render");
  EXPECT_TRUE(Saved().empty());
  EXPECT_EQ(apRenderNode::s_temp_file_number, counter + 1);
  // Aborting what is not rendering does nothing.
  testing::internal::CaptureStdout();
  node->AbortRender();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(apRenderNode::s_temp_file_number, counter + 1);
}

TEST_F(RenderNodeSaves, TheSaveFormatPreferenceChoosesTheEnding) {
  struct Case {
    int format;
    const char* ending;  // of a format nxlib writes itself
  };
  for (const Case& c : {Case{1, ".sgi"}, Case{8, ".bmp"}, Case{42, ""}}) {
    SCOPED_TRACE(c.format);
    Prefs().fileSaving_renderSaveFormat = c.format;
    const int counter = apRenderNode::s_temp_file_number;
    Start(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    node->AbortRender();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    const std::string name = "lvout-" + Number(counter) + " 00m00s v4.8.64.0" + c.ending;
    const std::vector<std::string> saved = Saved();
    if (*c.ending) {
      EXPECT_NE(std::find(saved.begin(), saved.end(), name), saved.end()) << name;
    }
    EXPECT_EQ(apRenderNode::s_temp_file_number, counter + 1);
  }
}

// Workers render in the background while the test moves the clock: the status line at most once
// a second, the log line every 30 seconds.
TEST_F(RenderNodeSaves, StatusAndLogLinesFollowTheElapsedTime) {
  apCommandLine.threads = 2;
  node->SetParam("image_width", 256, nxWhoSystem, true);
  node->SetParam("image_height", 256, nxWhoSystem, true);
  const std::list<int> frames{1, 2};
  Start(&frames);
  ASSERT_TRUE(node->IsRendering());
  ASSERT_GT(node->NumWorkerThreads(), 0);
  gNow += 30;
  testing::internal::CaptureStdout();
  node->RenderMore();
  std::string out = testing::internal::GetCapturedStdout();
  const std::regex status("Rendering 0:00:30s\\.\\.\\. frame 1: [0-9]+% of final pass");
  EXPECT_TRUE(std::regex_match(view.StatusControlText().Str(), status))
      << view.StatusControlText().Str();
  const std::regex log(
      "(^|\n)Rendering final pass\\.\\.\\. 0:00:30s, [0-9]+% of final pass, [0-9]+ "
      "micro-triangles\n");
  EXPECT_TRUE(std::regex_search(out, log)) << out;
  if (node->IsRendering()) {
    gNow += 29;
    testing::internal::CaptureStdout();
    node->RenderMore();
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Count(out, "Rendering final pass"), 0) << "29 seconds after the last: " << out;
    if (node->IsRendering()) {
      EXPECT_TRUE(std::regex_match(view.StatusControlText().Str(),
                                   std::regex("Rendering 0:00:59s\\.\\.\\. frame 1: [0-9]+% of "
                                              "final pass")))
          << view.StatusControlText().Str();
    }
  }
  if (node->IsRendering()) {
    gNow += 1;
    testing::internal::CaptureStdout();
    node->RenderMore();
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Rendering final pass... 0:01:00s, "), std::string::npos) << out;
  }
}

}  // namespace

namespace {

// "detail" (Micropoly detail) is the detail the render state subdivides at; the frame is the
// frame rendered.
TEST_F(RenderNodeRender, TheRenderStateTakesTheMicropolyDetailAndTheFrame) {
  node->SetParam("detail", 0.3, nxWhoSystem, true);
  const std::list<int> frames{4};
  Start(&frames);
  ASSERT_TRUE(node->IsRendering());
  const nxRenderState* state = node->Render()->RenderState();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->rayDetail, 0.3);
  EXPECT_EQ(state->frame, 4.0);
}

}  // namespace

namespace {

// A node destroyed while it renders a frame list ends the render as an abort does: the partial
// image goes to the automatic save, no output file is written, the next frame never starts, the
// run's last line is printed, and the project is left without an active render node.
TEST_F(RenderNodeSaves, DestroyingARenderingNodeEndsTheRenderAsAnAbortDoes) {
  Prefs().fileSaving_renderSaveFormat = 1;  // ".sgi"
  const int counter = apRenderNode::s_temp_file_number;
  apCommandLine.threads = 2;
  const std::list<int> frames{1, 2};
  Start(&frames);
  ASSERT_TRUE(node->IsRendering());
  ASSERT_EQ(project.PActiveRenderNode(), node);
  gNow += 5;
  int index = -1;
  for (int i = 0; i < project.NumChildren(); ++i)
    if (project.Child(i) == node) index = i;
  ASSERT_GE(index, 0);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(project.DestroyChild(index, true));
  node = nullptr;
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(project.PActiveRenderNode(), nullptr);
  EXPECT_EQ(Count(out, "Preparing to render frame 2"), 0) << out;
  EXPECT_EQ(Count(out, "Finished frame"), 0) << out;
  EXPECT_NE(out.find("Finished rendering: 0:00:05s, "), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(folder_ / "img.0001.bmp"));
  const std::vector<std::string> saved = Saved();
  EXPECT_NE(
      std::find(saved.begin(), saved.end(), "lvout-" + Number(counter) + " 00m05s v4.8.64.0.sgi"),
      saved.end());
  EXPECT_EQ(apRenderNode::s_temp_file_number, counter + 1);
  EXPECT_EQ(gExits, 0);
}

}  // namespace
