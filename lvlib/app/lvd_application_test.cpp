// Tests of the application object: name, start-up result and exit condition, argument copies,
// the remote-control poll timer and files handed over before the main window.
#include "lvlib/app/lvd_application.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <functional>

#include "lvlib/app/command_line.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/app/recently_opened_files_manager.h"
#include "lvlib/rendernode/render_node.h"
#include "nxlib/nodes/node_test_util.h"
#include "orvane/core/main.h"
#include "orvane/testing/scoped_test_environment.h"
#include "orvane/windows/window.h"
#include "orvane/windows/window_manager.h"

namespace {

// Checks how the application object starts up, takes files from the system and answers a request
// to quit. The first fixture holds a bare application without a main window, so start-up can run
// the real or a recording main routine and handed-over files can only be kept. The second puts a
// real main window and real project files behind the application and lets the test answer the
// question boxes. Command-line settings, the exit condition and the recorded call are
// process-wide, so they are put back to known values between uses.
const char* const kRunStarted = "<<<### APP RUN STARTED ###>>>\n";

class LVDApplicationTest : public ::testing::Test {
 protected:
  // The globals are reset before the application is built, so nothing a previous test parsed or
  // answered is there when it starts.
  void SetUp() override {
    apCommandLine = apCommandLineSettings();
    Orvane::OVMainSetExitCondition(0);
    app_ = std::make_unique<LVDApplication>();
  }
  // The application goes first: left to the fixture's destructor, it would still exist while the
  // globals are reset.
  void TearDown() override {
    app_.reset();
    apCommandLine = apCommandLineSettings();
    Orvane::OVMainSetExitCondition(0);
  }

  std::unique_ptr<LVDApplication> app_;
};

// The two names differ by one character: the preference name has a hyphen, the display name a
// space. The display form is also the title the save and quit boxes carry further down.
TEST_F(LVDApplicationTest, NamesItsPreferencesAndResourcesLumivale4) {
  EXPECT_EQ(app_->GetApplicationName(), "Lumivale-4");
  EXPECT_EQ(app_->GetApplicationNameForDisplay(), "Lumivale 4");
}

// The real main routine: only a clean parse lets the run go on.
TEST_F(LVDApplicationTest, MainRoutineResultBecomesExitConditionAndStartUpResult) {
  // err is the complete text expected on the error stream, so an empty string means that nothing
  // may be written there.
  struct Case {
    std::vector<std::string> args;
    bool goesOn;
    int32_t exitCondition;
    const char* err;
  };
  const Case kCases[] = {
      {{"/opt/lumivale/lvrender"}, true, 0, ""},
      {{}, true, 0, ""},
      {{"lvrender", "-hide"}, true, 0, ""},
      {{"lvrender", "-f", "abc"},
       false,
       1,
       "ERROR: Command line parse error. Expected a frame number or a frame range after -f.\n"},
      {{"lvrender", "-rendernode"},
       false,
       1,
       "ERROR: Command line parse error. Expected a render node path after -rendernode.\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.args.empty() ? std::string("(no arguments)") : c.args.back());
    // Settings left by one row, such as -hide, must not reach the next one.
    apCommandLine = apCommandLineSettings();
    Orvane::OVMainSetExitCondition(-5);  // must be replaced, whatever apMain answers
    // A new application for each row, so the running timer checked below can only have been
    // started by this row's call.
    LVDApplication app;
    // Both captures end before the first check, since a failing check prints its message to
    // standard output and would otherwise be swallowed.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool goesOn = app.InitApplication(c.args);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(goesOn, c.goesOn);
    EXPECT_EQ(Orvane::details::gMainExitCondition, c.exitCondition);
    // The run-started line comes first, before anything the main routine prints.
    EXPECT_EQ(out.rfind(kRunStarted, 0), 0u) << out;
    EXPECT_EQ(err, c.err);
    // The poll timer runs whatever the main routine answered.
    EXPECT_TRUE(app.GetRpcPollTimer().IsRunning());
    // Interval and timebase together give one millisecond, and a timer that is not a one-shot
    // keeps firing.
    EXPECT_EQ(app.GetRpcPollTimer().GetInterval(), 1u);
    EXPECT_EQ(app.GetRpcPollTimer().GetTimebase(), Orvane::kOVTimebaseMilliseconds);
    EXPECT_FALSE(app.GetRpcPollTimer().IsOnce());
    // The main window a start-up made would outlive the test; later tests expect none.
    while (Orvane::OVWindow* window = Orvane::OVWindowManager::Instance()->GetBaseMainWindow())
      delete window;
  }
}

// What RecordingMain saw, plus the result it is to answer. The starting values cannot be mistaken
// for a real call: argc is -1 and argvNull false until the routine has run.
struct MainCall {
  int calls = 0;
  int argc = -1;
  bool argvNull = false;
  std::vector<std::string> args;
  bool terminated = false;
  int result = 0;
};
// Global because MainRoutine is a plain function pointer, which leaves no way to hand the routine
// an object. A test assigns a fresh MainCall before each use; otherwise calls and args would add
// up.
MainCall gMainCall;

// Stands in for apMain: it records the call, scribbles on the argument buffers and returns the
// result chosen by the test. A null argv is accepted and leaves args empty.
int RecordingMain(int argc, char** argv) {
  ++gMainCall.calls;
  gMainCall.argc = argc;
  gMainCall.argvNull = argv == nullptr;
  for (int i = 0; argv != nullptr && i < argc; ++i) {
    // The text is copied before the next line overwrites its first character, so args holds
    // "/usr/bin/lvrender" while the buffer now reads "#usr/bin/lvrender".
    gMainCall.args.emplace_back(argv[i]);
    argv[i][0] = '#';  // the copies are the routine's own
  }
  // As for a C main function, the entry after the last argument must be null: argv[4] for four
  // arguments. The null test comes first so that a missing array is not indexed.
  gMainCall.terminated = argv != nullptr && argv[argc] == nullptr;
  return gMainCall.result;
}

// The last argument contains a space and must still arrive as one entry, which the count of 4
// confirms.
TEST_F(LVDApplicationTest, MainRoutineGetsCopiesOfTheArgumentsInOrder) {
  gMainCall = MainCall();
  app_->SetMainRoutine(&RecordingMain);
  const std::vector<std::string> args = {"/usr/bin/lvrender", "-f", "1-3", "my scene.lvd"};
  testing::internal::CaptureStdout();
  EXPECT_TRUE(app_->InitApplication(args));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(gMainCall.calls, 1);
  EXPECT_EQ(gMainCall.argc, 4);
  EXPECT_EQ(gMainCall.args, args);
  EXPECT_TRUE(gMainCall.terminated);
  // RecordingMain wrote '#' into its buffers; had those been the caller's strings, it would show
  // here.
  EXPECT_EQ(args[0], "/usr/bin/lvrender");
}

// An empty list gives a null argv, not an array holding only the terminator. Since argc starts at
// -1 and argvNull at false, both checks also prove that the routine was called.
TEST_F(LVDApplicationTest, NoArgumentsGiveTheMainRoutineNoArray) {
  gMainCall = MainCall();
  app_->SetMainRoutine(&RecordingMain);
  testing::internal::CaptureStdout();
  app_->InitApplication({});
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(gMainCall.argc, 0);
  EXPECT_TRUE(gMainCall.argvNull);
}

// The result is used in two ways: unchanged as the exit condition, and compared with 0 for the
// return value. A result of -1 therefore gives exit condition -1 and false.
TEST_F(LVDApplicationTest, OnlyZeroLetsTheRunGoOn) {
  struct Case {
    int result;
    bool goesOn;
  };
  for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.result);
    gMainCall = MainCall();
    gMainCall.result = c.result;
    LVDApplication app;
    app.SetMainRoutine(&RecordingMain);
    testing::internal::CaptureStdout();
    EXPECT_EQ(app.InitApplication({"lvrender"}), c.goesOn);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Orvane::details::gMainExitCondition, c.result);
  }
}

// Keeping does not filter: b.txt stays in the list, because extensions matter only when files are
// opened. The second call appends to the first, and an empty call adds nothing.
TEST_F(LVDApplicationTest, FilesHandedOverBeforeTheMainWindowAreKeptInOrder) {
  app_->OpenExternallyProvidedFiles({});
  EXPECT_TRUE(app_->GetKeptFiles().empty());
  app_->OpenExternallyProvidedFiles({"/p/a.lvd", "/p/b.txt"});
  app_->OpenExternallyProvidedFiles({"/p/c.XML"});
  const Orvane::OVArgumentList all = {"/p/a.lvd", "/p/b.txt", "/p/c.XML"};
  EXPECT_EQ(app_->GetKeptFiles(), all);
  // Without a window that can open them, processing keeps them rather than dropping them.
  app_->ProcessStartupExternallyProvidedFiles();
  EXPECT_EQ(app_->GetKeptFiles(), all);
}

// The comparison is exact: mixed case, a trailing space, a leading dot and a longer word starting
// with "lvd" are all refused.
TEST(LVDIsProjectFileExtension, AcceptsOnlyTheExactLowerAndUpperCaseForms) {
  struct Case {
    const char* extension;
    bool project;
  };
  const Case kCases[] = {{"lvd", true},   {"LVD", true},   {"xml", true},  {"XML", true},
                         {"Lvd", false},  {"Xml", false},  {"txt", false}, {"", false},
                         {"lvd ", false}, {".lvd", false}, {"lvdx", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.extension);
    EXPECT_EQ(LVDIsProjectFileExtension(c.extension), c.project);
  }
}

// A main window that can open what is handed over, with its question boxes answered by the test.
class HandedOverFiles : public lvapptest::MainWindowWorld {
 protected:
  // The base class has already built the window and its project. That project is saved once and
  // copied under the other names, so each file has loadable content and only its extension decides
  // whether it is opened.
  HandedOverFiles() {
    // Set here because the base constructor has just reset the command-line settings.
    apCommandLine.messageBoxesAllowed = 1;
    LV2RecentlyOpenedFilesManager::Instance()->SetSuppressProjects(true);
    const std::string saved = Path("a.lvd");
    nxtest::Capture([&] { project->SaveFile(nxString(saved.c_str())); });
    for (const char* copy : {"c.XML", "d.Lvd", "b.txt", "e.LVD"})
      boost::filesystem::copy_file(saved, Path(copy));
    // Leaves nothing to save, so a box appears only in tests that mark the project modified or set
    // a render running.
    project->SetIsModified(0);
  }
  // A test may have given the window its own local node, so the pointer is cleared before the base
  // class destroys the window. The manager is process-wide and must record projects again for
  // later tests.
  ~HandedOverFiles() override {
    window->SetActiveRenderNode(nullptr);
    LV2RecentlyOpenedFilesManager::Instance()->SetSuppressProjects(false);
  }
  std::string Path(const char* name) const { return env.Root() + "/" + name; }
  // Asks the window for its project, since opening a file can replace the one in the fixture's
  // project member.
  std::string Opened() const { return window->GetProject()->Filename().Str(); }
  // Passes the names as full paths in a single call, so the application sees one batch in the
  // order listed.
  void HandOver(const std::vector<const char*>& names) {
    Orvane::OVArgumentList files;
    for (const char* name : names) files.push_back(Path(name));
    nxtest::Capture([&] { app.OpenExternallyProvidedFiles(files); });
  }
  // The platform log also takes other entries and is not cleared during a test, so the result
  // covers every box since the fixture was built.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (const std::string& entry : platform.log)
      if (entry.rfind("MessageBox ", 0) == 0) boxes.push_back(entry);
    return boxes;
  }

  Orvane::testing::ScopedTestEnvironment env;
  LVDApplication app;
};

// Each accepted file replaces the one before, so the last accepted name shows the order. In the
// first row a.lvd opens, b.txt is skipped, c.XML opens and d.Lvd is skipped, leaving c.XML.
TEST_F(HandedOverFiles, OpensOnlyProjectExtensionsInTheOrderGiven) {
  struct Case {
    std::vector<const char*> names;
    const char* opened;
  };
  const Case kCases[] = {
      {{"a.lvd", "b.txt", "c.XML", "d.Lvd"}, "c.XML"},
      {{"c.XML", "a.lvd"}, "a.lvd"},
      {{"e.LVD", "d.Lvd", "b.txt"}, "e.LVD"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.opened);
    // Starts the row with an unnamed project, so the file a previous row opened cannot pass for
    // this row's result.
    nxtest::Capture([&] { window->NewProject(); });
    HandOver(c.names);
    EXPECT_EQ(Opened(), Path(c.opened));
  }
  nxtest::Capture([&] { window->NewProject(); });
  HandOver({"b.txt", "d.Lvd"});
  EXPECT_EQ(Opened(), "");
  // Files with other extensions are dropped, not kept for a later attempt.
  EXPECT_TRUE(app.GetKeptFiles().empty());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(HandedOverFiles, KeptFilesAreOpenedOnceTheMainWindowAsksForThem) {
  // The window still exists but is no longer registered as a main window, which is enough for
  // files to be kept.
  SetAsideMainWindows();
  HandOver({"a.lvd", "c.XML"});
  EXPECT_EQ(app.GetKeptFiles().size(), 2u);
  RestoreMainWindow();
  nxtest::Capture([&] { app.ProcessStartupExternallyProvidedFiles(); });
  EXPECT_TRUE(app.GetKeptFiles().empty());
  EXPECT_EQ(Opened(), Path("c.XML"));
}

TEST_F(HandedOverFiles, CancellingTheSaveQuestionSkipsOnlyThatFile) {
  window->GetProject()->SetIsModified(1);
  std::vector<std::string> answers = {"&Cancel", "D&iscard"};
  size_t asked = 0;
  // Returns a button index: the first question gets 1 (Cancel), the second 2 (Discard), and any
  // further one would also get 2.
  platform.chooseButton = [&](const std::string&, const std::string&, const std::string&) {
    // The box's buttons are Save, Cancel, Discard.
    return asked < answers.size() && answers[asked++] == "&Cancel" ? 1 : 2;
  };
  HandOver({"e.LVD", "c.XML"});
  EXPECT_EQ(Opened(), Path("c.XML"));
  const std::vector<std::string> boxes = Boxes();
  // Cancelling leaves the project modified, so c.XML raises the question again: two files, two
  // boxes.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0],
            "MessageBox 1|Lumivale 4|The current project has unsaved changes. Would you like to "
            "save the changes?|&Save|&Cancel|D&iscard|1|2");
}

TEST_F(HandedOverFiles, SavingThatLeavesChangesUnsavedSkipsTheFile) {
  nxtest::Capture([&] { window->NewProject(); });
  window->GetProject()->SetIsModified(1);  // unnamed: Save asks for a name, and none is given
  platform.messageBoxAnswer = 0;           // "&Save"
  // An unchanged pointer shows that the window kept its project and did not merely end up with
  // another unnamed one.
  apProject* before = window->GetProject();
  HandOver({"a.lvd"});
  EXPECT_EQ(window->GetProject(), before);
  EXPECT_EQ(Opened(), "");
  ASSERT_EQ(Boxes().size(), 1u);
}

// Reports itself as rendering without starting a render, by setting the inherited state directly.
class RunningRenderNode : public apRenderNode {
 public:
  RunningRenderNode() { rendering_ = 1; }
};

TEST_F(HandedOverFiles, RefusingToStopTheRenderLeavesTheRestUnopened) {
  RunningRenderNode node;
  window->SetActiveRenderNode(&node);
  platform.messageBoxAnswer = 0;  // "&Continue Rendering"
  apProject* before = window->GetProject();
  HandOver({"a.lvd", "c.XML"});
  EXPECT_EQ(window->GetProject(), before);
  EXPECT_TRUE(node.IsRendering());
  const std::vector<std::string> boxes = Boxes();
  // One box for two files: refusing to stop ends the whole batch, whereas cancelling the save
  // question skips a single file.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "MessageBox 1|Stop this rendering?|Lumivale is rendering. Opening a new project file  "
            "will stop the rendering. Do you want to stop rendering?|&Continue Rendering|&Stop||1|"
            "2");
}

TEST_F(HandedOverFiles, QuittingAsksTheMainWindowAboutUnsavedChanges) {
  window->GetProject()->SetIsModified(1);
  platform.messageBoxAnswer = 1;  // "&Cancel"
  EXPECT_FALSE(app.CanYouQuit());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0],
            "MessageBox 1|Lumivale 4|There are unsaved changes. Do you really want to exit "
            "Lumivale?|Save and Quit|&Cancel|Quit|1|2");
  // The project is still modified, so the different answer comes only from there being no main
  // window.
  SetAsideMainWindows();
  EXPECT_TRUE(app.CanYouQuit());  // no main window: nothing to ask
  RestoreMainWindow();
}

}  // namespace
