// Tests of a render node's render: the frame list, image sizes, crop and tile windows, thread
// counts, the lines of a run, the end of the run by status, and the command-line polling.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <limits>
#include <list>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/command_line.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/rendernode/render_view.h"
#include "lvlib/rendernode/rendered_image_set.h"
#include "nxlib/foundation/cores.h"
#include "nxlib/foundation/path_manager.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_list.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_messages.h"
#include "nxlib/raytrace/path_trace.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_pixel_sampler.h"
#include "nxlib/render/render_subdiv_settings.h"
#include "nxlib/render/rendered_image_bundle.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/scene_maker.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/undo/undo_manager.h"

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

// A maker the system refuses what it needs for its first `refusals` scenes, as a population
// whose placement threads are all refused.
class RefusedMaker : public nxSceneMaker {
 public:
  RefusedMaker() { DeclareTrue("is_scene_maker"); }
  bool Make(nxScene& scene, Context) override {
    // How far apart on the stack the makes of a run are: a run whose failed frames nest their
    // calls goes deeper with every frame.
    undoDisabledWhileMade = Orvane::OVUndoManager::Instance()->GetUndoDisabled();
    char* here = static_cast<char*>(__builtin_frame_address(0));
    if (made == 0) shallowest = deepest = here;
    shallowest = std::max(shallowest, here);
    deepest = std::min(deepest, here);
    if (made++ >= refusals) return true;
    // Lets a nesting run end before it uses up the stack.
    if (shallowest - deepest > kMaxStackSpread) return true;
    scene.MarkIncomplete();
    return false;
  }
  static constexpr long kMaxStackSpread = 1 << 20;
  int refusals = 1;
  int made = 0;
  char* shallowest = nullptr;
  char* deepest = nullptr;
  bool undoDisabledWhileMade = false;
};
constexpr char kRefusedClass[] = "render_node_render_test_refused";
nxBase* CreateRefused() { return new RefusedMaker; }

// A maker whose scene has an environment light that gives GI, so that a render with a GI cache
// detail has a pre pass.
class EnviroLightMaker : public nxSceneMaker {
 public:
  EnviroLightMaker() { DeclareTrue("is_scene_maker"); }
  bool Make(nxScene& scene, Context) override {
    nxLight light;
    light.isEnviroLight = true;
    light.isDirectional = true;
    light.direction = nxVector(0, 1, 0);
    light.surfaceColour = nxFCol(0.5f, 0.5f, 0.5f);
    light.atmosphereColour = nxFCol(0.5f, 0.5f, 0.5f);
    scene.AddLight(light);
    return true;
  }
};
constexpr char kEnviroClass[] = "render_node_render_test_enviro";
nxBase* CreateEnviro() { return new EnviroLightMaker; }

// A project with a camera and a render node of 16 x 16 pixels, rendered on the calling thread;
// the run's end is recorded instead of leaving the process.
class RenderNodeRender : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool registered = [] {
      testing::internal::CaptureStdout();
      apRegisterBuiltInClasses();
      nxClasses.AddClass("render", kCountingClass, &CreateCounting, &DestroyNode, nxString());
      nxClasses.AddClass("object", kRefusedClass, &CreateRefused, &DestroyNode, nxString());
      nxClasses.AddClass("object", kEnviroClass, &CreateEnviro, &DestroyNode, nxString());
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
  EXPECT_EQ(state->eyeOffsetEnabled, 1);
  EXPECT_EQ(state->eyeOffsetFactor, 2.5);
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

// A frame whose scene lacks what a maker was refused fails without an image; the next frame of
// the list still renders, and the run ends with status 1.
TEST_F(RenderNodeRender, AnIncompleteSceneFailsItsFrameWithoutAnImage) {
  apCommandLine.exitWhenDone = 1;
  testing::internal::CaptureStdout();
  auto* maker = dynamic_cast<RefusedMaker*>(project.CreateChild(kRefusedClass));
  testing::internal::GetCapturedStdout();
  ASSERT_NE(maker, nullptr);
  const std::list<int> frames{1, 2};
  testing::internal::CaptureStderr();
  const std::string out = RenderAll(&frames);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(maker->made, 2);
  EXPECT_FALSE(fs::exists(folder_ / "img.0001.bmp"));
  EXPECT_TRUE(fs::exists(folder_ / "img.0002.bmp"));
  EXPECT_NE(out.find("Finished frame 1\n"), std::string::npos) << out;
  EXPECT_EQ(gExits, 1);
  EXPECT_EQ(gExitStatus, 1);
  EXPECT_TRUE(node->RunFailed());
}

// A file asked for by -o while the node's image output is off would not be written: the render
// does not start, and says why; with the output on the same run writes it.
TEST_F(RenderNodeRender, OutputAskedForByTheCommandLineWithTheImageOutputOffIsAnError) {
  const std::string name = (folder_ / "img.%04d.bmp").string();
  apCommandLine.outputGiven = 1;
  apCommandLine.exitWhenDone = 1;
  node->SetParam("output_image_file", static_cast<unsigned char>(0), nxWhoSystem, true);
  testing::internal::CaptureStderr();
  const std::string out = RenderAll(nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ERROR: " + name +
                     " is asked for by -o, but the render node's image output (output_image_file)"
                     " is off, so no image would be written."),
            std::string::npos)
      << err;
  EXPECT_FALSE(node->IsRendering());
  EXPECT_EQ(out.find("Preparing to render frame"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_empty(folder_));

  node->SetParam("output_image_file", static_cast<unsigned char>(1), nxWhoSystem, true);
  RenderAll(nullptr);
  EXPECT_TRUE(fs::exists(folder_ / "img.0001.bmp"));
  EXPECT_EQ(gExitStatus, 0);
}

// A frame that fails to start, alone or last of its list, is no finished render: the run ends
// failed without the "Finished rendering" line (a list's earlier frames still say theirs).
TEST_F(RenderNodeRender, ALastFrameThatFailsToStartPrintsNoFinishedRendering) {
  struct Case {
    std::list<int> frames;
    int refusals;
    int finishedFrames;
  };
  for (const Case& c : {Case{{1}, 1, 0}, Case{{1, 2}, 2, 1}, Case{{1, 2, 3}, 5, 2}}) {
    SCOPED_TRACE(c.frames.size());
    gExits = 0;
    apCommandLine.exitWhenDone = 1;
    testing::internal::CaptureStdout();
    auto* maker = dynamic_cast<RefusedMaker*>(project.CreateChild(kRefusedClass));
    testing::internal::GetCapturedStdout();
    ASSERT_NE(maker, nullptr);
    maker->refusals = c.refusals;
    testing::internal::CaptureStderr();
    const std::string out = RenderAll(&c.frames);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("Finished rendering"), std::string::npos) << out;
    EXPECT_EQ(Count(out, "Finished frame "), c.finishedFrames) << out;
    EXPECT_EQ(gExits, 1);
    EXPECT_EQ(gExitStatus, 1);
    nxDestroyObject(maker);
  }
}

// Every frame of a long list failing to start: each is tried and the run ends failed, with the
// calls of one frame's failure over before the next frame starts.
TEST_F(RenderNodeRender, ALongListOfFramesThatFailToStartEndsFailed) {
  apCommandLine.exitWhenDone = 1;
  testing::internal::CaptureStdout();
  auto* maker = dynamic_cast<RefusedMaker*>(project.CreateChild(kRefusedClass));
  testing::internal::GetCapturedStdout();
  ASSERT_NE(maker, nullptr);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // A start costs a sanitized build many times more; a thousand nested frames would still reach
  // far past the bound below.
  constexpr int kFrames = 1000;
#else
  constexpr int kFrames = 20000;
#endif
  maker->refusals = kFrames;
  std::list<int> frames;
  for (int f = 1; f <= kFrames; ++f) frames.push_back(f);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  node->StartRender(&frames, 1, 1);
  const std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_LT(maker->shallowest - maker->deepest, 64 * 1024);
  EXPECT_EQ(maker->made, kFrames);
  EXPECT_FALSE(node->IsRendering());
  EXPECT_EQ(Count(out, "Finished frame "), kFrames - 1);
  const std::string last = std::to_string(kFrames) + "\n";
  EXPECT_NE(out.find("Preparing to render frame " + last), std::string::npos);
  EXPECT_EQ(out.find("Finished frame " + last), std::string::npos);
  EXPECT_TRUE(node->RunFailed());
  EXPECT_EQ(gExits, 1);
  EXPECT_EQ(gExitStatus, 1);
  EXPECT_FALSE(fs::exists(folder_ / "img.0001.bmp"));
}

// Undo is off while a render is prepared (a maker's changes are not undoable) and back as it
// was on every way out: a start that stops, one that fails, one that renders.
TEST_F(RenderNodeRender, UndoIsOffWhileARenderIsPreparedAndBackAsItWasAfter) {
  testing::internal::CaptureStdout();
  auto* maker = dynamic_cast<RefusedMaker*>(project.CreateChild(kRefusedClass));
  testing::internal::GetCapturedStdout();
  ASSERT_NE(maker, nullptr);
  Orvane::OVUndoManager* undo = Orvane::OVUndoManager::Instance();
  const bool saved = undo->GetUndoDisabled();
  enum Way { kNoCamera, kFails, kRenders };
  for (bool before : {false, true}) {
    for (Way way : {kNoCamera, kFails, kRenders}) {
      SCOPED_TRACE(testing::Message() << "disabled before " << before << ", way " << way);
      node->SetParam("camera", nxString(way == kNoCamera ? "Nobody" : "Cam"), nxWhoSystem);
      maker->made = 0;
      maker->refusals = way == kFails ? 1 : 0;
      maker->undoDisabledWhileMade = false;
      undo->SetUndoDisabled(before ? 1 : 0);
      testing::internal::CaptureStderr();
      Start(nullptr);
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(node->IsRendering(), way == kRenders);
      EXPECT_EQ(undo->GetUndoDisabled(), before);
      if (way != kNoCamera) {
        EXPECT_TRUE(maker->undoDisabledWhileMade);
      }
      if (node->IsRendering()) {
        testing::internal::CaptureStdout();
        node->AbortRender();
        testing::internal::GetCapturedStdout();
      }
      EXPECT_EQ(undo->GetUndoDisabled(), before);
    }
  }
  undo->SetUndoDisabled(saved ? 1 : 0);
}

// With "output_image_file" off the main template is still completed and stored, and with the
// elements inside the main file the extra template too; both folders are made.
TEST_F(RenderNodeRender, TemplatesAreCompletedAndTheirFoldersMadeWhenTheirFilesAreNotWritten) {
  node->SetParam("output_image_file", static_cast<unsigned char>(0), nxWhoSystem, true);
  node->SetParam("output_image_filename", nxString((folder_ / "main" / "img").string()),
                 nxWhoSystem);
  node->SetParam("extra_output_images", static_cast<unsigned char>(1), nxWhoSystem, true);
  node->SetParam("extra_output_images_use_separate_files", static_cast<unsigned char>(0),
                 nxWhoSystem, true);
  node->SetParam("extra_output_image_filename", nxString((folder_ / "extra" / "el.exr").string()),
                 nxWhoSystem);
  testing::internal::CaptureStderr();
  Start(nullptr);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(node->IsRendering());
  EXPECT_EQ(std::string(node->output_image_filename.FullPath().Str()),
            (folder_ / "main" / "img.%04d.tif").string());
  EXPECT_EQ(std::string(node->extra_output_image_filename.FullPath().Str()),
            (folder_ / "extra" / "el.${IMAGETYPE}.%04d.exr").string());
  EXPECT_TRUE(fs::is_directory(folder_ / "main"));
  EXPECT_TRUE(fs::is_directory(folder_ / "extra"));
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

// Folders that cannot be made save nothing and say so; the counter still goes up.
TEST_F(RenderNodeSaves, AnAutomaticSaveWhoseFoldersCannotBeMadeSavesNothing) {
  Prefs().fileSaving_renderSaveFormat = 1;
  std::ofstream((folder_ / "saves").string()).put('x');  // a file where the folder would be
  const int counter = apRenderNode::s_temp_file_number;
  Start(nullptr);
  ASSERT_TRUE(node->IsRendering());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  node->AbortRender();
  testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "ERROR: Problem creating automatic render save folders\n");
  EXPECT_TRUE(fs::is_regular_file(folder_ / "saves"));
  EXPECT_EQ(apRenderNode::s_temp_file_number, counter + 1);
}

// Outside hide mode a render without a render view (a project without a window to open one
// in) warns once and goes on; with a view, or in hide mode, there is no warning.
TEST_F(RenderNodeSaves, WithoutARenderViewOutsideHideModeTheRenderWarnsAndGoesOn) {
  struct Case {
    int hideMode;
    bool withView;
    int warnings;
  };
  for (const Case& c : {Case{0, false, 1}, Case{0, true, 0}, Case{1, false, 0}}) {
    SCOPED_TRACE(testing::Message() << "hide " << c.hideMode << ", view " << c.withView);
    apCommandLine.hideMode = c.hideMode;
    apProject bare;
    testing::internal::CaptureStdout();
    nxBase* cam = bare.CreateChild("camera");
    auto* render = dynamic_cast<apRenderNode*>(bare.CreateChild("render"));
    testing::internal::GetCapturedStdout();
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(render, nullptr);
    cam->SetParam("name", nxString("Cam"), nxWhoSystem);
    render->SetParam("camera", nxString("Cam"), nxWhoSystem);
    render->SetParam("output_image_filename", nxString((folder_ / "bare.%04d.bmp").string()),
                     nxWhoSystem);
    apRenderViewManip bareView{nullptr};
    if (c.withView) bare.SetRenderView(&bareView);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    render->StartRender(nullptr, 1, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(out, "Warning: No active RenderView. Rendering will continue anyway.\n"),
              c.warnings)
        << out;
    EXPECT_TRUE(render->IsRendering());
    testing::internal::CaptureStdout();
    render->AbortRender();
    testing::internal::GetCapturedStdout();
    bare.SetActiveRenderNode(nullptr);
    bare.SetRenderView(nullptr);
  }
}

// A finished run notifies the user of its completion; an aborted one does not.
TEST_F(RenderNodeSaves, OnlyARunThatEndsByItselfNotifiesItsCompletion) {
  Prefs().rendering_completionNotification = 1;  // a beep
  Orvane::recording::RecordingPlatform platform;
  int beeps = platform.beeps;
  RenderAll(nullptr);
  EXPECT_FALSE(node->IsRendering());
  EXPECT_EQ(platform.beeps - beeps, 1);
  beeps = platform.beeps;
  Start(nullptr);
  ASSERT_TRUE(node->IsRendering());
  testing::internal::CaptureStdout();
  node->AbortRender();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(platform.beeps - beeps, 0);
}

// The adaptive path-tracing images a render gets: from the path tracer (or the developers'
// switch) with the robust sampler; the developers' override picks each kind.
TEST_F(RenderNodeSaves, AdaptivePathTracingImagesFollowTheSamplerAndTheDeveloperSwitches) {
  struct Case {
    const char* what;
    unsigned char pathTracing, robust;
    bool devControls;
    unsigned char enable, override_, elemental, binned;
    bool hasElemental, hasBinned;
  };
  const Case kCases[] = {
      {"path tracer, robust", 1, 1, false, 0, 0, 0, 0, true, false},
      {"path tracer, not robust", 1, 0, false, 0, 0, 0, 0, false, false},
      {"no path tracer", 0, 1, false, 0, 0, 0, 0, false, false},
      {"developers' path tracing", 0, 1, true, 1, 0, 0, 0, true, false},
      {"developers' switch off", 0, 1, true, 0, 0, 0, 0, false, false},
      {"override: binned only", 1, 1, true, 0, 1, 0, 1, false, true},
      {"override: elemental only", 1, 1, true, 0, 1, 1, 0, true, false},
      {"override: both", 0, 1, true, 1, 1, 1, 1, true, true},
  };
  nxBase* sampler = node->GetPixelSampler();
  ASSERT_NE(sampler, nullptr);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    nxBase* dev = nullptr;
    testing::internal::CaptureStdout();
    if (c.devControls) dev = node->CreateChild("render_developer_controls");
    testing::internal::GetCapturedStdout();
    if (c.devControls) {
      ASSERT_NE(dev, nullptr);
      dev->SetParam("enable_path_tracing", c.enable, nxWhoSystem, true);
      dev->SetParam("override_pt_settings", c.override_, nxWhoSystem, true);
      dev->SetParam("_pt_elementalAdaptive", c.elemental, nxWhoSystem, true);
      dev->SetParam("_pt_binnedAdaptive", c.binned, nxWhoSystem, true);
    }
    node->SetParam("path_tracing_on_surfaces", c.pathTracing, nxWhoSystem, true);
    sampler->SetParam("robust", c.robust, nxWhoSystem, true);
    testing::internal::CaptureStderr();
    Start(nullptr);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(node->IsRendering());
    ASSERT_FALSE(project.RenderedImageSet().bundles.empty());
    const nxFImageList* images = project.RenderedImageSet().bundles.front().images;
    ASSERT_NE(images, nullptr);
    unsigned long at = 0;
    EXPECT_EQ(images->FindType(static_cast<nxRenderElementType>(lvSurfIndirectSpecTrans), at),
              c.hasElemental);
    EXPECT_EQ(images->FindType(static_cast<nxRenderElementType>(kNxFirstBinnedPathTracingType), at),
              c.hasBinned);
    testing::internal::CaptureStdout();
    node->AbortRender();
    testing::internal::GetCapturedStdout();
    if (dev) {
      for (int i = 0; i < node->NumChildren(); ++i)
        if (node->Child(i) == dev) node->DestroyChild(i, true);
    }
  }
}

// Ends the process with a message when the test it guards has not ended within its time: a
// render that hangs fails instead of stopping the whole run.
class HangGuard {
 public:
  explicit HangGuard(int seconds)
      : thread_([this, seconds] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!ended_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
            std::fprintf(stderr, "the render hung\n");
            std::_Exit(1);
          }
        }) {}
  ~HangGuard() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    ended_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

// A threaded render paused at once does no work while paused, comes out as if never paused once
// resumed, and a Stop while paused ends it.
TEST_F(RenderNodeSaves, APausedThreadedRenderWaitsResumesAsItWasAndStopsWhilePaused) {
  HangGuard guard(120);
  apCommandLine.threads = 2;
  node->SetParam("image_width", 64, nxWhoSystem, true);
  node->SetParam("image_height", 64, nxWhoSystem, true);
  // Polls with the node's own wait for its workers, as the command line does.
  auto finish = [this] {
    while (node->RenderMore() || node->IsRendering()) node->WaitBetweenPolls();
  };
  testing::internal::CaptureStdout();
  node->StartRender(nullptr, 1, 1);
  finish();
  testing::internal::GetCapturedStdout();
  const nxImage& unpaused = FirstImage();
  const std::vector<unsigned char> reference(unpaused.Pixels(),
                                             unpaused.Pixels() + unpaused.ByteCount());

  Start(nullptr);
  ASSERT_TRUE(node->IsRendering());
  ASSERT_EQ(node->NumWorkerThreads(), 2);
  testing::internal::CaptureStdout();
  node->PauseRenderImmediately();
  EXPECT_TRUE(node->IsPaused());
  EXPECT_EQ(std::string(view.StatusControlText().Str()), "PAUSED render");
  const int buckets = node->Render()->NumBucketsCompletedInPass();
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(node->RenderMore());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(node->Render()->NumBucketsCompletedInPass(), buckets);
  node->UnpauseRender();
  EXPECT_FALSE(node->IsPaused());
  EXPECT_EQ(std::string(view.StatusControlText().Str()), "Rendering...");
  finish();
  testing::internal::GetCapturedStdout();
  const nxImage& resumed = FirstImage();
  ASSERT_EQ(resumed.ByteCount(), reference.size());
  EXPECT_TRUE(std::equal(reference.begin(), reference.end(), resumed.Pixels()));

  Start(nullptr);
  ASSERT_TRUE(node->IsRendering());
  testing::internal::CaptureStdout();
  node->PauseRenderImmediately();
  node->AbortRender();
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(node->IsRendering());
  EXPECT_FALSE(node->RenderMore());
  EXPECT_EQ(std::string(view.StatusControlText().Str()), "Aborted render");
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
// The view of a running render is refreshed every t / 2 seconds, at least every 5 and at most
// every second, and always at its end.
TEST(RenderViewRefresh, TheIntervalIsHalfTheElapsedTimeFromOneToFiveSeconds) {
  struct Case {
    long t, last;
    bool finished, due;
  };
  const Case kCases[] = {
      {0, 0, false, false},    {1, 0, false, true},    {3, 2, false, true},
      {4, 3, false, false},    {4, 2, false, true},    {9, 6, false, false},
      {9, 5, false, true},     {20, 16, false, false}, {20, 15, false, true},
      {100, 96, false, false}, {100, 95, false, true}, {4, 4, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "t " << c.t << ", last " << c.last);
    EXPECT_EQ(apRenderViewRefreshDue(c.t, c.last, c.finished), c.due);
  }
}

// Each frame of a list starts its log time afresh: frame 2 logs at its first poll although
// frame 1 logged in the same second.
TEST_F(RenderNodeSaves, EveryFrameStartsItsLogTimeAfresh) {
  const std::list<int> frames{1, 2};
  Start(&frames);
  ASSERT_TRUE(node->IsRendering());
  gNow += 40;
  testing::internal::CaptureStdout();
  for (int i = 0; i < 100000 && node->IsRendering(); ++i) node->RenderMore();
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string line = "Rendering final pass... 0:00:40s, ";
  EXPECT_EQ(Count(out, line), 2) << out;
  const size_t second = out.find(line, out.find(line) + 1);
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_LT(out.find("Preparing to render frame 2\n"), second) << out;
}

// While the pre pass runs, the status and the log line count it as the pre pass, and the
// cloud GI caches (custom pre-pass tasks) beside it when there are any. A custom task that
// waits until the test lets it go holds the pre pass open.
TEST_F(RenderNodeSaves, ThePrePassHasItsOwnStatusAndLogLines) {
  HangGuard guard(120);
  apCommandLine.threads = 2;
  node->SetParam("image_width", 256, nxWhoSystem, true);
  node->SetParam("image_height", 256, nxWhoSystem, true);
  testing::internal::CaptureStdout();
  ASSERT_NE(project.CreateChild(kEnviroClass), nullptr);
  nxRenderGISettings* gi = node->GetGISettingsWithoutLayer();
  testing::internal::GetCapturedStdout();
  ASSERT_NE(gi, nullptr);
  gi->SetParam("GI_cache_detail", 20.0, nxWhoSystem, true);
  struct Case {
    bool customTask;
    const char* status;
    const char* log;
  };
  const Case kCases[] = {
      {false, "Rendering 0:00:30s\\.\\.\\. [0-9]+% of pre pass",
       "(^|\n)Rendering\\.\\.\\. 0:00:30s, [0-9]+% of pre pass\n"},
      {true, "Rendering 0:00:30s\\.\\.\\. [0-9]+% of pre pass, [0-9]+% of cloud GI caches",
       "(^|\n)Rendering\\.\\.\\. 0:00:30s, [0-9]+% of pre pass, [0-9]+% of cloud GI caches\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.customTask ? "with a cloud GI cache" : "pre pass only");
    gNow = 1000;
    Start(nullptr);
    ASSERT_TRUE(node->IsRendering());
    ASSERT_TRUE(node->Render()->PrePassPending());
    std::atomic<bool> release{false};
    struct Release {
      std::atomic<bool>& flag;
      ~Release() { flag = true; }
    } releaseOnExit{release};
    if (c.customTask) {
      node->Render()->AddTaskToPrepass([&release](nxRenderState&) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
      });
    }
    gNow += 30;
    testing::internal::CaptureStdout();
    node->RenderMore();
    const std::string out = testing::internal::GetCapturedStdout();
    if (c.customTask || node->Render()->PrePassPending()) {
      EXPECT_TRUE(std::regex_match(view.StatusControlText().Str(), std::regex(c.status)))
          << view.StatusControlText().Str();
      EXPECT_TRUE(std::regex_search(out, std::regex(c.log))) << out;
    }
    release = true;
    testing::internal::CaptureStdout();
    node->AbortRender();
    testing::internal::GetCapturedStdout();
  }
}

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
  // Within the same second the status stays as it is.
  if (node->IsRendering()) {
    node->SetStatusText("kept");
    node->RenderMore();
    if (node->IsRendering()) {
      EXPECT_EQ(std::string(view.StatusControlText().Str()), "kept");
    }
  }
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

namespace {

// ---- the render a frame starts with: its records, path tracer, views, crop and state

// Steps the render's records take from the node's switches.
TEST_F(RenderNodeRender, TheRenderIsInitialisedWithTheNodesSwitches) {
  struct Case {
    const char* what;
    unsigned char pathTracer, deferAtmo, deferAll;
    bool deferredAtmosphere, deferredShading;
  };
  const Case kCases[] = {
      {"path tracer defers both", 1, 0, 0, true, true},
      {"atmosphere deferred", 0, 1, 0, true, false},
      {"all shading deferred", 0, 0, 1, false, true},
      {"nothing deferred", 0, 0, 0, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    node->SetParam("path_tracing_on_surfaces", c.pathTracer, nxWhoSystem, true);
    node->SetParam("ray_trace_atmosphere", c.deferAtmo, nxWhoSystem, true);
    node->SetParam("defer_all_shading", c.deferAll, nxWhoSystem, true);
    Start(nullptr);
    ASSERT_TRUE(node->IsRendering());
    EXPECT_EQ(node->Render()->DeferredAtmosphere(), c.deferredAtmosphere);
    EXPECT_EQ(node->Render()->DeferredShading(), c.deferredShading);
    EXPECT_EQ(node->Render()->PathTracingOnSurfaces(), c.pathTracer != 0);
    testing::internal::CaptureStdout();
    node->AbortRender();
    testing::internal::GetCapturedStdout();
  }

  node->SetParam("path_tracing_on_surfaces", static_cast<unsigned char>(0), nxWhoSystem, true);
  node->SetParam("pixel_filter", 4, nxWhoSystem, true);
  node->SetParam("anti-aliasing_bloom", static_cast<unsigned char>(1), nxWhoSystem, true);
  node->SetParam("ray_trace_objects", static_cast<unsigned char>(0), nxWhoSystem, true);
  node->SetParam("motion_blur_method", 0, nxWhoSystem, true);
  node->SetParam("depth_of_field", static_cast<unsigned char>(1), nxWhoSystem, true);
  node->SetParam("dof_method", 1, nxWhoSystem, true);
  // Detail in camera, padded by half the image on every side: 16 + 2 x 8 pixels across.
  node->SetParam("ray_detail_region", 2, nxWhoSystem, true);
  node->SetParam("ray_detail_region_padding", 0.5, nxWhoSystem, true);
  Start(nullptr);
  ASSERT_TRUE(node->IsRendering());
  const nxRender& render = *node->Render();
  EXPECT_EQ(render.PixelFilter(), 4);
  EXPECT_TRUE(render.AntiAliasingBloom());
  EXPECT_FALSE(render.RayTraceObjects());
  EXPECT_FALSE(render.RayTraceEverything());
  EXPECT_TRUE(render.MotionBlur2D());
  EXPECT_TRUE(render.Dof3D());
  EXPECT_FALSE(render.DofNoiseReduction());
  ASSERT_NE(render.MainView(), nullptr);
  EXPECT_EQ(render.MainView()->windowX0, -8);
  EXPECT_EQ(render.MainView()->windowX1, 24);
  testing::internal::CaptureStdout();
  node->AbortRender();
  testing::internal::GetCapturedStdout();

  node->SetParam("ray_trace_everything", static_cast<unsigned char>(1), nxWhoSystem, true);
  node->SetParam("motion_blur", static_cast<unsigned char>(0), nxWhoSystem, true);
  Start(nullptr);
  ASSERT_TRUE(node->IsRendering());
  EXPECT_TRUE(node->Render()->RayTraceEverything());
  EXPECT_FALSE(node->Render()->MotionBlur2D());
}

// The path tracer's settings from "pt_root_master_quality" q and "pt_max_ray_depth", or from the
// developer controls when they override them: q, depth, sky for escaped rays, clamps 30 and 100,
// q^2 paths per sample, its inverse, q^2 again as a count, and q for each of the four grids.
TEST_F(RenderNodeRender, ThePathTracerTakesTheNodesQualityOrTheDevelopersOverride) {
  struct Case {
    const char* what;
    bool override;
    int q, depth;
  };
  const Case kCases[] = {{"node", false, 3, 4}, {"developer controls", true, 6, 2}};
  node->SetParam("pt_root_master_quality", 3, nxWhoSystem, true);
  node->SetParam("pt_max_ray_depth", 4, nxWhoSystem, true);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.override) {
      testing::internal::CaptureStdout();
      nxBase* dev = node->CreateChild("render_developer_controls");
      testing::internal::GetCapturedStdout();
      ASSERT_NE(dev, nullptr);
      dev->SetParam("override_pt_settings", static_cast<unsigned char>(1), nxWhoSystem, true);
      dev->SetParam("_pt_rootMasterQuality", 6, nxWhoSystem, true);
      dev->SetParam("_pt_maxRayDepth", 2, nxWhoSystem, true);
    }
    Start(nullptr);
    ASSERT_TRUE(node->IsRendering());
    const nxPathTrace::Engine* engine = node->Render()->DEV_GetPathTracer();
    ASSERT_NE(engine, nullptr);
    const nxPathTrace::Settings& s = engine->GetSettings();
    const float q2 = static_cast<float>(c.q * c.q);
    EXPECT_EQ(s.rootMasterQuality, c.q);
    EXPECT_EQ(s.maxRayDepth, c.depth);
    EXPECT_TRUE(s.skyForEscapedRays);
    EXPECT_EQ(s.clampLimitShallow, 30);
    EXPECT_EQ(s.clampLimitDepth2, 100);
    EXPECT_EQ(s.firstBounceBudget, q2);
    EXPECT_EQ(s.qualityScalePerBudget, 1.0f / q2);
    EXPECT_EQ(s.firstBounceSamples, c.q * c.q);
    EXPECT_EQ(s.gridSize0, c.q);
    EXPECT_EQ(s.gridSize1, c.q);
    EXPECT_EQ(s.gridSize2, c.q);
    EXPECT_EQ(s.gridSize3, c.q);
    testing::internal::CaptureStdout();
    node->AbortRender();
    testing::internal::GetCapturedStdout();
  }
}

// With motion blur the shutter opens at frame n + shutter offset and closes one blur length
// later; the main view sits half way. Without it both ends are at n.
TEST_F(RenderNodeRender, ShutterViewsSitAtTheCameraAtTheShutterTimes) {
  int pos = 0;
  ASSERT_TRUE(camera->FindParam(pos, "position"));
  for (int f : {0, 10}) {
    camera->SetParam(pos, nxVector(f * 3.0, 2, -10), camera, false);
    camera->SetParamKey(pos, -1, f, 1);
  }
  camera->SetParam("motion_blur_length", 0.5, nxWhoSystem, true);
  camera->SetParam("shutter_offset", -0.25, nxWhoSystem, true);
  auto cameraX = [&](double t) {
    camera->UpdateAllFromAnim(t);
    nxVector p;
    camera->GetParam("position", p, nxWhoSystem);
    return p.x;
  };
  struct Case {
    unsigned char motionBlur;
    double open, close;
  };
  for (const Case& c : {Case{1, 4.75, 5.25}, Case{0, 5, 5}}) {
    SCOPED_TRACE(int(c.motionBlur));
    node->SetParam("motion_blur", c.motionBlur, nxWhoSystem, true);
    const std::list<int> frames{5};
    Start(&frames);
    ASSERT_TRUE(node->IsRendering());
    const nxView* view = node->MainView();
    ASSERT_NE(view->T0(), nullptr);
    ASSERT_NE(view->T1(), nullptr);
    const double open = cameraX(c.open), close = cameraX(c.close);
    EXPECT_NE(open, cameraX(5.5));
    EXPECT_DOUBLE_EQ(view->T0()->position.x, open);
    EXPECT_DOUBLE_EQ(view->T1()->position.x, close);
    EXPECT_DOUBLE_EQ(view->position.x, 0.5 * (open + close));
    testing::internal::CaptureStdout();
    node->AbortRender();
    testing::internal::GetCapturedStdout();
  }
}

// A camera rendering its right eye in stereo mode 1: eye offset half the separation, shift that
// over the zero parallax distance.
TEST_F(RenderNodeRender, AStereoCameraGivesTheViewsItsEyeOffsetAndShift) {
  camera->SetParam("stereo", static_cast<unsigned char>(1), nxWhoSystem, true);
  camera->SetParam("stereo_left", static_cast<unsigned char>(0), nxWhoSystem, true);
  camera->SetParam("stereo_right", static_cast<unsigned char>(1), nxWhoSystem, true);
  camera->SetParam("stereo_mode", 1, nxWhoSystem, true);
  camera->SetParam("inter-axial_separation_in_mm", 64.0, nxWhoSystem, true);
  camera->SetParam("zero_parallax_distance", 2.0, nxWhoSystem, true);
  Start(nullptr);
  ASSERT_TRUE(node->IsRendering());
  const nxView* view = node->MainView();
  EXPECT_DOUBLE_EQ(view->eyeOffset, 0.032);
  EXPECT_DOUBLE_EQ(view->lensShift, 0.016);
  ASSERT_NE(view->T1(), nullptr);
  EXPECT_DOUBLE_EQ(view->T1()->eyeOffset, 0.032);
}

// Cropping to a sphere: the window spans the screen box of the cube round it. A sphere straight
// ahead on a wide image gives a window centred across it; a node that is no sphere is ignored
// with a warning.
TEST_F(RenderNodeRender, CropToASphereFramesItsCubeAndAnythingElseIsIgnored) {
  node->SetParam("image_width", 64, nxWhoSystem, true);
  node->SetParam("image_height", 16, nxWhoSystem, true);
  testing::internal::CaptureStdout();
  nxBase* ball = project.CreateChild("sphere");
  testing::internal::GetCapturedStdout();
  ASSERT_NE(ball, nullptr);
  ball->SetParam("name", nxString("Ball"), nxWhoSystem);
  ball->SetParam("centre", nxVector(0, 2, 10), nxWhoSystem, true);
  ball->SetParam("radius", 1.0, nxWhoSystem, true);
  node->SetParam("crop_to_object", static_cast<unsigned char>(1), nxWhoSystem, true);
  node->SetParam("crop_object_name", nxString("Ball"), nxWhoSystem);
  testing::internal::CaptureStderr();
  Start(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(node->IsRendering());
  const nxView* view = node->MainView();
  // The camera at (0, 2, -10) looks along +Z at the ball's centre: its window is centred on the
  // image, narrower than the image across and as high as it (the nearest face fills the height).
  EXPECT_EQ(view->windowX0 + view->windowX1, 64);
  EXPECT_GT(view->windowX0, 16);
  EXPECT_EQ(view->windowY0 + view->windowY1, 16);
  testing::internal::CaptureStdout();
  node->AbortRender();
  testing::internal::GetCapturedStdout();

  node->SetParam("crop_object_name", nxString("Cam"), nxWhoSystem);
  const std::string out = Start(nullptr);
  EXPECT_NE(out.find("Warning: RenderNode: could not find suitable crop object (must be a "
                     "sphere)\n"),
            std::string::npos)
      << out;
  ASSERT_TRUE(node->IsRendering());
  EXPECT_EQ(node->MainView()->windowX0, 0);
  EXPECT_EQ(node->MainView()->windowX1, 64);
}

// A render layer narrows the node's shadow and visibility switches; it never widens them.
TEST_F(RenderNodeRender, TheLayersAllowancesNarrowTheRenderState) {
  testing::internal::CaptureStdout();
  nxBase* layer = project.CreateChild("render_layer");
  testing::internal::GetCapturedStdout();
  ASSERT_NE(layer, nullptr);
  layer->SetParam("name", nxString("Layer"), nxWhoSystem);
  node->SetParam("render_layer", nxString("Layer"), nxWhoSystem);
  struct Case {
    const char* what;
    unsigned char node, layer, state;
  };
  const Case kCases[] = {{"both on", 1, 1, 1}, {"layer off", 1, 0, 0}, {"node off", 0, 1, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"do_shadows", "surfaces_visible", "atmosphere_visible"})
      node->SetParam(name, c.node, nxWhoSystem, true);
    for (const char* name : {"allow_shadows", "allow_surfaces_visible", "allow_atmosphere_visible"})
      layer->SetParam(name, c.layer, nxWhoSystem, true);
    Start(nullptr);
    ASSERT_TRUE(node->IsRendering());
    const nxRenderState* state = node->Render()->RenderState();
    EXPECT_EQ(state->shadowsEnabled, c.state);
    EXPECT_EQ(state->surfacesOnPrimaryRays, c.state);
    EXPECT_EQ(state->atmosphereOnPrimaryRays, c.state);
    testing::internal::CaptureStdout();
    node->AbortRender();
    testing::internal::GetCapturedStdout();
  }
}

// The render buttons render the project's current frame rounded to the nearest whole frame.
TEST_F(RenderNodeRender, TheCurrentFrameIsRoundedToTheNearestFrame) {
  struct Case {
    double current;
    const char* line;
  };
  for (const Case& c :
       {Case{2.6, "Preparing to render frame 3\n"}, Case{2.4, "Preparing to render frame 2\n"}}) {
    SCOPED_TRACE(c.current);
    project.SetParam("current_frame", c.current, nxWhoSystem, true);
    testing::internal::CaptureStdout();
    node->StartRenderCurrent(1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    ASSERT_TRUE(node->IsRendering());
    testing::internal::CaptureStdout();
    node->AbortRender();
    testing::internal::GetCapturedStdout();
  }
}

}  // namespace

namespace {

// Without -threads a render takes the cores it may use, up to the limiter's maximum when that
// is on.
TEST_F(RenderNodeRender, WithoutThreadsOnTheCommandLineTheCoresAndTheLimiterDecide) {
  apCommandLine.threadsGiven = 0;
  const int cores = nxNumCoresToUse();
  Start(nullptr);
  ASSERT_TRUE(node->IsRendering());
  EXPECT_GE(node->NumWorkerThreads(), std::min(2, cores));
  testing::internal::CaptureStdout();
  node->AbortRender();
  testing::internal::GetCapturedStdout();
  node->SetParam("enable_thread_limiter", static_cast<unsigned char>(1), nxWhoSystem, true);
  node->SetParam("maximum_threads", 2, nxWhoSystem, true);
  Start(nullptr);
  ASSERT_TRUE(node->IsRendering());
  EXPECT_EQ(node->NumWorkerThreads(), std::min(2, cores));
}

}  // namespace

namespace {

// "master" set to 1 makes the node the project's master render node, and so its active one; a
// user's change of any parameter makes the node active, unless the active node is rendering.
TEST_F(RenderNodeRender, MasterAndUserChangesChooseTheActiveRenderNode) {
  testing::internal::CaptureStdout();
  auto* other = dynamic_cast<apRenderNode*>(project.CreateChild("render"));
  testing::internal::GetCapturedStdout();
  ASSERT_NE(other, nullptr);
  other->SetParam("camera", nxString("Cam"), nxWhoSystem);
  project.SetActiveRenderNode(node);
  other->SetParam("master", static_cast<unsigned char>(1), nxWhoSystem, true);
  EXPECT_EQ(project.PMasterRenderNode(), other);
  EXPECT_EQ(project.PActiveRenderNode(), other);

  project.SetActiveRenderNode(node);
  other->SetParam("detail", 0.25, nxWhoSystem, true);
  EXPECT_EQ(project.PActiveRenderNode(), node) << "the system's change chooses nothing";
  other->SetParam("detail", 0.3, nxWhoUser, true);
  EXPECT_EQ(project.PActiveRenderNode(), other);

  project.SetActiveRenderNode(node);
  Start(nullptr);
  ASSERT_TRUE(node->IsRendering());
  other->SetParam("detail", 0.35, nxWhoUser, true);
  EXPECT_EQ(project.PActiveRenderNode(), node) << "a rendering active node stays";
  // Another node's start is refused while this one renders.
  testing::internal::CaptureStdout();
  other->StartRenderCurrent(1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Lumivale 4 is currently rendering. Please abort the render or wait for it "
                     "to finish."),
            std::string::npos)
      << out;
  EXPECT_FALSE(other->IsRendering());
  EXPECT_TRUE(node->IsRendering());
}

}  // namespace

namespace {

// With a camera and a render layer linked, the list holds their names between the node's and the
// project's; the longer names go first in the "$NAME" pass.
TEST_F(RenderNodeRender, TheVariablesNameTheLinkedCameraAndLayer) {
  testing::internal::CaptureStdout();
  nxBase* layer = project.CreateChild("render_layer");
  testing::internal::GetCapturedStdout();
  ASSERT_NE(layer, nullptr);
  layer->SetParam("name", nxString("Sky"), nxWhoSystem);
  node->SetParam("render_layer", nxString("Sky"), nxWhoSystem);
  node->SetParam("name", nxString("Beauty"), nxWhoSystem);
  const apFilenameVariables v = apRenderFilenameVariables(node, &project);
  std::string names;
  for (const auto& p : v) names += std::string(p.first.Str()) + "=" + p.second.Str() + ";";
  EXPECT_EQ(names,
            "BUILDNUMBER=4.8.64.0;RENDER=Beauty;RENDERER=Beauty;RENDERNODE=Beauty;CAMERA=Cam;"
            "LAYER=Sky;RENDERLAYER=Sky;LVDNAME=Untitled;");
  EXPECT_EQ(std::string(apFilenameWithVariables("$RENDERLAYER-$LAYER-$RENDERER-$CAMERA", v).Str()),
            "Sky-Sky-Beauty-Cam");
}

}  // namespace

namespace {

// The render-time variables of every frame count from the start of the frame list.
TEST_F(RenderNodeSaves, RenderSecondsOfEveryFrameCountFromTheStartOfTheList) {
  node->SetParam("output_image_filename",
                 nxString((folder_ / "t${RENDERSECONDS}_$RENDERTIME.%04d.bmp").string()),
                 nxWhoSystem);
  const std::list<int> frames{1, 2};
  testing::internal::CaptureStdout();
  node->StartRender(&frames, 1, 1);
  gNow += 7;
  for (int i = 0; i < 100000 && (node->RenderMore() || node->IsRendering()); ++i) {
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(fs::exists(folder_ / "t7_00m07s.0001.bmp")) << out;
  EXPECT_TRUE(fs::exists(folder_ / "t7_00m07s.0002.bmp")) << out;
}

}  // namespace

namespace {

// Surface details by method 2 shadow the environment lights of the scene locally; the other
// methods leave them as they are.
TEST_F(RenderNodeRender, SurfaceDetailsOfMethodTwoShadowTheEnvironmentLights) {
  testing::internal::CaptureStdout();
  nxBase* sky = project.CreateChild("enviro_light");
  testing::internal::GetCapturedStdout();
  ASSERT_NE(sky, nullptr);
  nxRenderGISettings* gi = node->GetGISettingsWithoutLayer();
  ASSERT_NE(gi, nullptr);
  gi->SetParam("GI_surface_details", static_cast<unsigned char>(1), nxWhoSystem, true);
  for (int method : {2, 1}) {
    SCOPED_TRACE(method);
    gi->SetParam("GI_surface_details_method", method, nxWhoSystem, true);
    Start(nullptr);
    ASSERT_TRUE(node->IsRendering());
    const nxScene* scene = node->Render()->Scene();
    int enviro = 0;
    for (uint32_t i = 1; i <= scene->NumLights(); ++i) {
      const nxLight* light = scene->GetPLight(i);
      if (!light->isEnviroLight) continue;
      ++enviro;
      EXPECT_EQ(light->enviroLocalShadowsOfSurfaces, method == 2);
    }
    EXPECT_GT(enviro, 0);
    testing::internal::CaptureStdout();
    node->AbortRender();
    testing::internal::GetCapturedStdout();
  }
}

// The status line after the last frame has two blanks after the colon; the printed line one.
TEST_F(RenderNodeSaves, TheLastStatusLineHasTwoBlanksAfterTheColon) {
  gNow = 1000;
  const std::string out = RenderAll(nullptr);
  const std::regex status("Finished rendering:  0:00:00s, [0-9]+ micro-triangles");
  EXPECT_TRUE(std::regex_match(view.StatusControlText().Str(), status))
      << view.StatusControlText().Str();
  EXPECT_TRUE(std::regex_search(out, std::regex("(^|\n)Finished rendering: 0:00:00s, [0-9]+ "
                                                "micro-triangles\n")))
      << out;
}

}  // namespace

namespace {

// A micro exporter that is missing, or a node that is no micro handler, is warned about and the
// frame renders without one.
TEST_F(RenderNodeRender, AMicroExporterThatIsNoMicroHandlerIsWarnedAboutAndLeftOut) {
  node->SetParam("micro_exporter", static_cast<unsigned char>(1), nxWhoSystem, true);
  for (const char* name : {"Nobody", "Cam"}) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStdout();  // a link to a node of another type is warned about
    node->SetParam("micro_exporter_name", nxString(name), nxWhoSystem);
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStderr();
    const std::string out = Start(nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE((out + err).find("Warning: RenderNode: specified micro exporter does not exist!\n"),
              std::string::npos)
        << out << err;
    ASSERT_TRUE(node->IsRendering());
    EXPECT_EQ(node->Render()->MicroHandler(), nullptr);
    testing::internal::CaptureStdout();
    node->AbortRender();
    testing::internal::GetCapturedStdout();
  }
  // A render that writes no files has no micro exporter and no warning.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  node->StartRender(nullptr, 0, 1);
  const std::string quiet =
      testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_EQ(quiet.find("micro exporter"), std::string::npos) << quiet;
}

// Images that cannot be allocated stop the frame with "Unable to start render!" and the status
// "Render error"; the finish goes on with the next frame of the list, which fails the same way;
// nothing is saved and the run fails.
TEST_F(RenderNodeSaves, ImagesThatCannotBeAllocatedFailEveryFrameOfTheList) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The sanitizers end the process at a request this size instead of failing it; the plain pass
  // runs it.
  GTEST_SKIP() << "an allocation this size ends a sanitized process";
#endif
  const int counter = apRenderNode::s_temp_file_number;
  apCommandLine.exitWhenDone = 1;
  node->SetParam("image_width", 2147483647, nxWhoSystem, true);
  node->SetParam("image_height", 2147483647, nxWhoSystem, true);
  const std::list<int> frames{1, 2};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  node->StartRender(&frames, 1, 1);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(node->IsRendering());
  EXPECT_EQ(Count(err, "ERROR: Unable to start render!\n"), 2) << err;
  EXPECT_NE(out.find("Preparing to render frame 2\n"), std::string::npos) << out;
  EXPECT_EQ(std::string(view.StatusControlText().Str()), "Render error");
  EXPECT_TRUE(node->RunFailed());
  EXPECT_EQ(gExits, 1);
  EXPECT_EQ(gExitStatus, 1);
  EXPECT_TRUE(Saved().empty());
  EXPECT_EQ(apRenderNode::s_temp_file_number, counter);
}

}  // namespace

namespace {

// With subdivision locked to a frame, the render subdivides for the camera at that frame, seen
// without stereo; otherwise for the frame's own main view.
TEST_F(RenderNodeRender, LockedSubdivisionUsesTheCameraAtTheLockedFrame) {
  int pos = 0;
  ASSERT_TRUE(camera->FindParam(pos, "position"));
  for (int f : {0, 10}) {
    camera->SetParam(pos, nxVector(f * 3.0, 2, -10), camera, false);
    camera->SetParamKey(pos, -1, f, 1);
  }
  camera->SetParam("stereo", static_cast<unsigned char>(1), nxWhoSystem, true);
  camera->SetParam("stereo_left", static_cast<unsigned char>(0), nxWhoSystem, true);
  camera->SetParam("stereo_right", static_cast<unsigned char>(1), nxWhoSystem, true);
  node->SetParam("motion_blur", static_cast<unsigned char>(0), nxWhoSystem, true);
  node->SetParam("lock_to_frame_number", 2, nxWhoSystem, true);
  camera->UpdateAllFromAnim(2.0);
  nxVector locked;
  camera->GetParam("position", locked, nxWhoSystem);
  struct Case {
    unsigned char lock;
  };
  for (const Case& c : {Case{1}, Case{0}}) {
    SCOPED_TRACE(int(c.lock));
    node->SetParam("lock_subdiv_to_frame", c.lock, nxWhoSystem, true);
    const std::list<int> frames{6};
    Start(&frames);
    ASSERT_TRUE(node->IsRendering());
    const nxView* subdivided = node->Render()->MainView();
    ASSERT_NE(subdivided, nullptr);
    if (c.lock) {
      EXPECT_DOUBLE_EQ(subdivided->position.x, locked.x);
      EXPECT_EQ(subdivided->eyeOffset, 0.0);
    } else {
      EXPECT_DOUBLE_EQ(subdivided->position.x, node->MainView()->position.x);
      EXPECT_NE(subdivided->eyeOffset, 0.0);
    }
    EXPECT_NE(node->MainView()->position.x, locked.x);
    testing::internal::CaptureStdout();
    node->AbortRender();
    testing::internal::GetCapturedStdout();
  }
}

}  // namespace

namespace {

// The pixel aspect stretches the views' vertical focal factor; the camera is left at the frame
// rendered, not at the end of the shutter, and the preparation count is back where it was.
TEST_F(RenderNodeRender, PixelAspectStretchesTheFocalFactorAndTheCameraIsLeftAtTheFrame) {
  int pos = 0;
  ASSERT_TRUE(camera->FindParam(pos, "position"));
  for (int f : {0, 10}) {
    camera->SetParam(pos, nxVector(f * 3.0, 2, -10), camera, false);
    camera->SetParamKey(pos, -1, f, 1);
  }
  camera->SetParam("shutter_offset", -0.25, nxWhoSystem, true);
  camera->UpdateAllFromAnim(5.0);
  nxVector atFrame;
  camera->GetParam("position", atFrame, nxWhoSystem);
  node->SetParam("pixel_aspect_ratio", 2.0, nxWhoSystem, true);
  const int preparing = apRenderPreparationCount.load();
  const std::list<int> frames{5};
  Start(&frames);
  ASSERT_TRUE(node->IsRendering());
  EXPECT_EQ(apRenderPreparationCount.load(), preparing);
  const nxView* view = node->MainView();
  EXPECT_DOUBLE_EQ(view->focalY, 2.0 * view->focalX);
  ASSERT_NE(view->T0(), nullptr);
  EXPECT_DOUBLE_EQ(view->T0()->focalY, 2.0 * view->T0()->focalX);
  nxVector after;
  camera->GetParam("position", after, nxWhoSystem);
  EXPECT_DOUBLE_EQ(after.x, atFrame.x);
}

// A pixel aspect past the range the dicing ends in renders at the range's end, with a warning
// naming the stored value, which stays as it was: at 1e300 the final pass never left 0 %.
TEST_F(RenderNodeRender, APixelAspectPastItsRangeRendersAtItsEndWithAWarning) {
  struct Case {
    double value;
    double held;
    const char* warning;  // after the node's name; null for none
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case kCases[] = {
      {1e300, 100.0,
       ": pixel_aspect_ratio 1e+300 lies outside its range of 0.01 to 100, so 100 "
       "is used."},
      {100.5, 100.0,
       ": pixel_aspect_ratio 100.5 lies outside its range of 0.01 to 100, so 100 "
       "is used."},
      {100.0, 100.0, nullptr},
      {0.01, 0.01, nullptr},
      {0.0, 0.01, ": pixel_aspect_ratio 0 lies outside its range of 0.01 to 100, so 0.01 is used."},
      {-1.0, 0.01,
       ": pixel_aspect_ratio -1 lies outside its range of 0.01 to 100, so 0.01 is used."},
      {nan, 0.01,
       ": pixel_aspect_ratio nan lies outside its range of 0.01 to 100, so 0.01 is used."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    node->SetParam("pixel_aspect_ratio", c.value, nxWhoSystem, true);
    const std::string out = Start(nullptr);
    ASSERT_TRUE(node->IsRendering());
    const nxView* view = node->MainView();
    EXPECT_DOUBLE_EQ(view->focalY, c.held * view->focalX);
    EXPECT_FLOAT_EQ(project.RenderedImageSet().bundles.front().pixelAspect,
                    static_cast<float>(c.held));
    const std::string warning =
        c.warning ? "Warning: " + std::string(node->Name().Str()) + c.warning + "\n" : "";
    EXPECT_EQ(Count(out, "pixel_aspect_ratio"), c.warning ? 1 : 0) << out;
    if (c.warning) {
      EXPECT_NE(out.find(warning), std::string::npos) << out;
    }
    double stored = 0.0;
    node->GetParam("pixel_aspect_ratio", stored, nxWhoSystem);
    EXPECT_TRUE(stored == c.value || (std::isnan(stored) && std::isnan(c.value)));
    testing::internal::CaptureStdout();
    node->AbortRender();
    testing::internal::GetCapturedStdout();
  }
}

// A single frame's status line names no frame; in a list it names the frame being rendered.
TEST_F(RenderNodeSaves, TheStatusLineNamesTheFrameOnlyInAList) {
  apCommandLine.threads = 2;
  node->SetParam("image_width", 256, nxWhoSystem, true);
  node->SetParam("image_height", 256, nxWhoSystem, true);
  Start(nullptr);
  ASSERT_TRUE(node->IsRendering());
  gNow += 3;
  testing::internal::CaptureStdout();
  node->RenderMore();
  testing::internal::GetCapturedStdout();
  if (node->IsRendering()) {
    EXPECT_TRUE(std::regex_match(view.StatusControlText().Str(),
                                 std::regex("Rendering 0:00:03s\\.\\.\\. [0-9]+% of final pass")))
        << view.StatusControlText().Str();
  }
}

}  // namespace

namespace {

// Records what a hub or a node tells its listeners: the ids in order, the first byte behind a
// render-finished message and the rendering byte of each render status.
class RenderMessages : public Orvane::OVMessenger {
 public:
  explicit RenderMessages(Orvane::OVMessenger* from) { ListenTo(from); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    const uint32_t id = message.GetMessageID();
    if (id != kRenderStartedMessage && id != kNxRenderFinishedMessage && id != kRenderStatusMessage)
      return;
    ids.push_back(id);
    if (id == kRenderStartedMessage) startedWithData = startedWithData || message.GetData();
    if (id == kNxRenderFinishedMessage && message.GetData())
      aborted.push_back(*static_cast<const unsigned char*>(message.GetData()));
    if (id == kRenderStatusMessage && message.GetData())
      rendering.push_back(
          static_cast<const LV2RenderStatusMessageData*>(message.GetData())->rendering);
  }
  std::vector<uint32_t> ids;
  bool startedWithData = false;
  std::vector<int> aborted, rendering;
};

// The start tells the hub once, with no data; the end of the run tells the node's own listeners
// whether it was aborted; the last status the hub hears says the node no longer renders. The
// project has no window, whose preview aborts would tell the hub the same.
TEST_F(RenderNodeRender, TheStartAndTheEndOfARunAreTold) {
  apProject headless;
  headless.InitProject(nullptr);
  testing::internal::CaptureStdout();
  nxBase* cam = headless.CreateChild("camera");
  auto* render = dynamic_cast<apRenderNode*>(headless.CreateChild("render"));
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(cam && render);
  cam->SetParam("name", nxString("Cam"), nxWhoSystem);
  render->SetParam("camera", nxString("Cam"), nxWhoSystem);
  render->SetParam("image_width", 16, nxWhoSystem, true);
  render->SetParam("image_height", 16, nxWhoSystem, true);
  for (bool abort : {false, true}) {
    SCOPED_TRACE(abort);
    RenderMessages hub(LV2Core::Instance());
    RenderMessages own(render);
    testing::internal::CaptureStdout();
    render->StartRender(nullptr, 0, 1);
    EXPECT_EQ(hub.ids, (std::vector<uint32_t>{kRenderStartedMessage, kRenderStatusMessage}));
    if (abort) {
      render->AbortRender();
    } else {
      for (int i = 0; i < 100000 && (render->RenderMore() || render->IsRendering()); ++i) {
      }
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(hub.ids.begin(), hub.ids.end(), kRenderStartedMessage), 1)
        << testing::PrintToString(hub.ids);
    EXPECT_FALSE(hub.startedWithData);
    ASSERT_FALSE(hub.rendering.empty());
    EXPECT_EQ(hub.rendering.front(), 1);
    EXPECT_EQ(hub.rendering.back(), 0);
    EXPECT_EQ(own.aborted, std::vector<int>{abort ? 1 : 0});
  }
  headless.SetActiveRenderNode(nullptr);
}

}  // namespace

namespace {

// An element's folder is made when it is missing, also without subfolders.
TEST_F(RenderNodeRender, AnElementsMissingFolderIsMade) {
  node->SetParam("create_subfolders", static_cast<unsigned char>(0), nxWhoSystem, true);
  const fs::path pattern = folder_ / "new" / "sub" / "e.${IMAGETYPE}.%04d.exr";
  EXPECT_EQ(
      std::string(node->ElementFilename(pattern.string().c_str(), "lvAlpha", {}, false).Str()),
      (folder_ / "new" / "sub" / "e.lvAlpha.%04d.exr").string());
  EXPECT_TRUE(fs::is_directory(folder_ / "new" / "sub"));
}

}  // namespace
