// Tests of OVMain: argument lines, the start-up sequence, exit conditions and exceptions.
#include "orvane/core/main.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvane/core/application.h"
#include "orvane/core/core_factory.h"
#include "orvane/core/event_manager.h"
#include "orvane/core/utilities.h"

namespace Orvane {
namespace {

// Runs OVMain against a scripted application and checks what it prints, which start-up steps it
// reaches and what it answers. One global script sets the step answers, the exit condition to
// store and whether to throw; a global list records the steps in the order they ran. The fixture
// installs its own creator in the application singleton before each test, so OVMain builds the
// scripted application, and restores the default creator afterwards. Whether the event loop ran is
// read indirectly, from the event manager's registration with this application's communicator.
struct Script {
  bool preFrameworkInit = true;
  bool initApplication = true;
  int32_t exitCondition = -1;  // stored by InitApplication when not -1
  bool throwInInitApplication = false;
};

// The script and the call record are globals because the application is default-constructed inside
// the creator, which leaves no way to pass them in.
std::vector<std::string> gCalls;
Script gScript;

class ScriptedApplication : public OVApplication {
 public:
  bool PreFrameworkInit(const OVArgumentList& args) override {
    gCalls.push_back("PreFrameworkInit:" + std::to_string(args.size()));
    // Marks the start of start-up in the captured output, so a test can see that the argument
    // lines came before it.
    OVPrintMessage("PRE");
    return gScript.preFrameworkInit;
  }
  void InitFramework() override {
    gCalls.push_back("InitFramework");
    // The real framework initialisation still has to run; the other overrides replace their base
    // step entirely.
    OVApplication::InitFramework();
  }
  void PostFrameworkInit() override { gCalls.push_back("PostFrameworkInit"); }
  bool InitApplication(const OVArgumentList& args) override {
    gCalls.push_back("InitApplication");
    // The throw comes before the store, so a script that sets both throws without storing its exit
    // condition.
    if (gScript.throwInInitApplication) throw std::runtime_error("start-up went wrong");
    if (gScript.exitCondition != -1) OVMainSetExitCondition(gScript.exitCondition);
    return gScript.initApplication;
  }
};

// A creator that a test can drop again, so each test starts with a fresh application.
class FreshApplicationCreator : public OVSingletonInstanceFuncBase<OVApplication> {
 public:
  OVApplication* Instance() override {
    // Creation waits for the first request, so a null app proves that nobody has asked yet, and
    // after a reset the next request builds a new application.
    if (!app) app = std::make_unique<ScriptedApplication>();
    return app.get();
  }
  std::unique_ptr<OVApplication> app;
};

class OVMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
    gScript = Script();
    OVMainSetExitCondition(0);
    OVSingleton<OVApplication>::SetStaticInstanceFunc(&creator_);
  }
  void TearDown() override {
    // creator_ dies with the fixture, so the singleton must stop pointing at it before then.
    OVSingleton<OVApplication>::SetStaticInstanceFunc(&appInstanceFunc);
    OVMainSetExitCondition(0);
  }

  int32_t Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    // argv points into the strings' own buffers, so args must stay alive and unchanged until
    // OVMain returns.
    for (std::string& a : args) argv.push_back(a.data());
    return OVMain(static_cast<int>(argv.size()), argv.data());
  }

  // Run registers the event manager for delayed deletions from the application's communicator.
  bool EventLoopRan() {
    // Checked first, because without an application there is no communicator to ask about.
    return creator_.app &&
           OVEventManager::Instance()->IsTalkingWith(&creator_.app->GetThreadCommunicator());
  }

  FreshApplicationCreator creator_;
};

TEST_F(OVMainTest, PrintsEveryArgumentOnItsOwnLineBeforeStartUp) {
  testing::internal::CaptureStdout();
  const int32_t result = Run({"/opt/lumivale/lvrender", "-r", "scene with spaces.lvd"});
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "/opt/lumivale/lvrender\n-r\nscene with spaces.lvd\nPRE\n");
  EXPECT_EQ(result, 0);
  ASSERT_FALSE(gCalls.empty());
  EXPECT_EQ(gCalls.front(), "PreFrameworkInit:3");
}

TEST_F(OVMainTest, NoArgumentsPrintsNothingAndStartsWithAnEmptyList) {
  testing::internal::CaptureStdout();
  // A null argv is fine with a count of 0, since the argument loop never reads it.
  EXPECT_EQ(OVMain(0, nullptr), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "PRE\n");
  ASSERT_FALSE(gCalls.empty());
  EXPECT_EQ(gCalls.front(), "PreFrameworkInit:0");
}

TEST_F(OVMainTest, StartUpRunsItsStepsInOrderAndStopsAtAFalseAnswer) {
  struct Case {
    const char* name;
    Script script;
    std::vector<std::string> calls;
    bool eventLoop;
    int32_t result;
  };
  const std::vector<std::string> all = {"PreFrameworkInit:1", "InitFramework", "PostFrameworkInit",
                                        "InitApplication"};
  // The inner braces follow Script's field order: pre-init answer, application answer, exit
  // condition, throw. For example, {true, false, 1, false} stores 1 and then refuses, so all four
  // steps run, the loop does not, and the answer is 1. A refusal alone leaves the answer at 0.
  const Case kCases[] = {
      {"all steps", {true, true, -1, false}, all, true, 0},
      {"pre-init refuses", {false, true, -1, false}, {"PreFrameworkInit:1"}, false, 0},
      {"application refuses", {true, false, -1, false}, all, false, 0},
      {"application stores 1 and refuses", {true, false, 1, false}, all, false, 1},
      {"application stores 0 and goes on", {true, true, 0, false}, all, true, 0},
      {"application stores 7 and goes on", {true, true, 7, false}, all, true, 7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    gCalls.clear();
    gScript = c.script;
    // The exit condition and the application both outlive a case. Without these two resets a
    // stored value would carry over, and the registration made by the first case would make the
    // event loop seem to have run in the second.
    OVMainSetExitCondition(0);
    creator_.app.reset();
    testing::internal::CaptureStdout();
    const int32_t result = Run({"lvrender"});
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(gCalls, c.calls);
    EXPECT_EQ(EventLoopRan(), c.eventLoop);
    EXPECT_EQ(result, c.result);
  }
}

TEST_F(OVMainTest, AnExceptionInStartUpEndsWithAnErrorLineAndStatusOne) {
  gScript.throwInInitApplication = true;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int32_t result = Run({"lvrender", "project.lvd"});
  const std::string err = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(err, "ERROR: start-up went wrong\n");
  EXPECT_FALSE(EventLoopRan());
}

TEST_F(OVMainTest, AnExceptionKeepsAFailingExitConditionThatWasStored) {
  gScript.throwInInitApplication = true;
  // Stored after SetUp cleared it and before the run, so 3 is already in place when the exception
  // arrives and the fallback of 1 is not used.
  OVMainSetExitCondition(3);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run({"lvrender"}), 3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: start-up went wrong\n");
  testing::internal::GetCapturedStdout();
}

TEST_F(OVMainTest, ApplicationIsCreatedOnlyWhenMainAsksForIt) {
  OVCoreFactory factory;
  factory.CreateCoreObjects();  // installs the default creators, creates nothing
  // CreateCoreObjects has just replaced the creator that SetUp installed, so it is installed again
  // before OVMain runs.
  OVSingleton<OVApplication>::SetStaticInstanceFunc(&creator_);
  EXPECT_EQ(creator_.app, nullptr);
  testing::internal::CaptureStdout();
  Run({"lvrender"});
  testing::internal::GetCapturedStdout();
  EXPECT_NE(creator_.app, nullptr);
}

}  // namespace
}  // namespace Orvane
