// Tests of the command-line render start: its lines, the output names it hands on and the
// polling that drives the render in hide mode.
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "lvlib/app/command_line.h"
#include "lvlib/app/project.h"
#include "lvlib/app/render_control.h"
#include "lvlib/mainwindow/application_window.h"
#include "nxlib/nodes/class_pool.h"

namespace {

// Drives the project's command-line render start against a fake render control and checks the
// printed lines, the output names written to the active render node and the number of polls. The
// fixture fills the global command-line settings, makes an OutputNode the active node and installs
// the fake through the apFindRenderControl hook. Start then runs the method with its standard
// output captured. The fake finishes after a set number of steps, so a start that polls until the
// end returns without a real render.
class OutputNode : public nxBase {
 public:
  // The parameter names matter here, since the output settings reach the node through them.
  // extraImages starts at 0, so a 1 shows that the start switched it on.
  OutputNode() {
    Param(output, "output_image_filename", nxString());
    Param(extraOutput, "extra_output_image_filename", nxString());
    Param(extraImages, "extra_output_images", static_cast<unsigned char>(0));
  }
  nxString output;
  nxString extraOutput;
  unsigned char extraImages = 0;
};

// Renders `steps` polls after a start that succeeds.
class FakeControl : public apRenderControl {
 public:
  // The list is copied, so the test can compare it after the start has returned; frames must not
  // be null. A start set to fail simply leaves rendering false.
  void StartRender(const std::list<int>* frames, unsigned char, unsigned char) override {
    startedFrames = *frames;
    rendering = startSucceeds;
  }
  void StartRenderCurrent(unsigned char) override {
    startedCurrent = true;
    rendering = startSucceeds;
  }
  // With three steps, polls one to three return true and the third ends the render. The fourth
  // finds it over and returns false, which makes four polls in all.
  bool RenderMore() override {
    ++polls;
    if (!rendering) return false;
    if (--steps <= 0) rendering = false;
    return true;
  }
  bool IsRendering() const override { return rendering; }
  int NumWorkerThreads() const override { return workers; }
  // Counts instead of sleeping, which keeps the tests fast and makes the waits checkable.
  void WaitBetweenPolls() override { ++waits; }

  bool startSucceeds = true;
  int steps = 3;
  int workers = 0;
  bool rendering = false;
  std::list<int> startedFrames;
  bool startedCurrent = false;
  int polls = 0;
  int waits = 0;
};

constexpr char kOutputNodeClass[] = "project_render_test_node";
nxBase* CreateOutputNode() { return new OutputNode(); }
void DestroyOutputNode(nxBase* node) { delete node; }

// The hook is a plain function with no access to the fixture, so the fixture's control reaches it
// through this pointer.
FakeControl* gControl = nullptr;
apRenderControl* FindFake(nxBase*) { return gControl; }

class ProjectRenderStart : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings are global, so each test starts from the defaults and TearDown puts them back.
    // Hide mode is on because most of these tests need the start to poll until the render is over.
    apCommandLine = apCommandLineSettings();
    apCommandLine.hideMode = 1;
    int index = 0;
    // The class pool outlives a single test, so the class is added only the first time.
    if (!nxClasses.FindClassIdFromClassName(index, kOutputNodeClass))
      nxClasses.AddClass("object", kOutputNodeClass, &CreateOutputNode, &DestroyOutputNode,
                         nxString());
    project.InitProject(&window);
    // Owned by the project, which destroys it with itself.
    node = static_cast<OutputNode*>(project.CreateChild(kOutputNodeClass));
    ASSERT_NE(node, nullptr);
    project.SetActiveRenderNode(node);
    gControl = &control;
    apFindRenderControl = &FindFake;
  }
  void TearDown() override {
    // The active node and the hook are cleared while the project, node and control still exist,
    // since the fixture's members are destroyed after TearDown.
    project.SetActiveRenderNode(nullptr);
    apFindRenderControl = nullptr;
    gControl = nullptr;
    apCommandLine = apCommandLineSettings();
  }
  int Start(std::string& out) {
    testing::internal::CaptureStdout();
    const int result = project.StartRenderFromCommandLine();
    out = testing::internal::GetCapturedStdout();
    return result;
  }

  Orvane::OVRect bounds;
  // Declared before the project and so destroyed after it, because the project is given this
  // window's address.
  apApplicationWindow window{nullptr, 2, 15, bounds, apApplicationWindow::kTitle};
  apProject project;
  OutputNode* node = nullptr;
  FakeControl control;
};

TEST_F(ProjectRenderStart, HandsOnTheOutputNamesAndRendersTheFrameList) {
  apCommandLine.outputGiven = 1;
  apCommandLine.outputPath = "/out/x.%04d.exr";
  apCommandLine.extraOutputGiven = 1;
  apCommandLine.extraOutputPath = "/out/e.%04d.exr";
  apCommandLine.frameList = {1, 2, 3};
  std::string out;
  EXPECT_EQ(Start(out), 1);
  EXPECT_EQ(out,
            "Output filename (-o) = /out/x.%04d.exr\n"
            "Extra output filename (-ox) = /out/e.%04d.exr\n"
            "Frame list (-f) = 1 2 3\n");
  EXPECT_EQ(node->output, nxString("/out/x.%04d.exr"));
  EXPECT_EQ(node->extraOutput, nxString("/out/e.%04d.exr"));
  EXPECT_EQ(node->extraImages, 1);
  EXPECT_EQ(control.startedFrames, (std::list<int>{1, 2, 3}));
  EXPECT_EQ(control.polls, 4);  // three steps, then the one that finds the render over
}

TEST_F(ProjectRenderStart, WithoutFramesTheCurrentFrameIsRendered) {
  std::string out;
  EXPECT_EQ(Start(out), 1);
  EXPECT_EQ(out, "No -f specified, so rendering the project's current frame\n");
  EXPECT_TRUE(control.startedCurrent);
}

// With no workers, the polling never waits. With four, it waits after each of the three polls that
// returned true, but not after the last one, which ends the loop.
TEST_F(ProjectRenderStart, PollsWaitOnlyWhileWorkersRender) {
  struct Case {
    int workers;
    int waits;
  };
  const Case kCases[] = {{0, 0}, {4, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.workers);
    // The fake counts its steps down, so each case needs a fresh one. Assigning to the same object
    // keeps the address in gControl valid.
    control = FakeControl();
    control.workers = c.workers;
    std::string out;
    EXPECT_EQ(Start(out), 1);
    EXPECT_EQ(control.polls, 4);
    EXPECT_EQ(control.waits, c.waits);
  }
}

// The start is judged by whether the control is rendering afterwards, so a failed one gives 0
// before the first poll.
TEST_F(ProjectRenderStart, FailedStartAnswersZeroWithoutPolling) {
  control.startSucceeds = false;
  std::string out;
  EXPECT_EQ(Start(out), 0);
  EXPECT_EQ(control.polls, 0);
}

// The render is started but left running: the result is 1, nobody has polled, and the control
// still reports that it is rendering.
TEST_F(ProjectRenderStart, OutsideHideModeTheStartReturnsAtOnce) {
  apCommandLine.hideMode = 0;
  std::string out;
  EXPECT_EQ(Start(out), 1);
  EXPECT_EQ(control.polls, 0);
  EXPECT_TRUE(control.IsRendering());
}

// An output path is set on purpose: without an active node it must be neither printed nor written
// to the node that was active before.
TEST_F(ProjectRenderStart, NoActiveRenderNodePrintsNothingAndAnswersZero) {
  project.SetActiveRenderNode(nullptr);
  apCommandLine.outputGiven = 1;
  apCommandLine.outputPath = "/out/x.exr";
  std::string out;
  EXPECT_EQ(Start(out), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(node->output.Length(), 0u);
}

}  // namespace
