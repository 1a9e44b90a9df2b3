// Tests of the project document: saving and reopening, the preview element, the unsaved-changes
// flag, the render-node selection and the start-up open.
#include "lvlib/app/project.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/animation/animation_controller.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/command_line.h"
#include "lvlib/app/core.h"
#include "lvlib/app/render_control.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/prefs/preferences_manager.h"
#include "nxlib/foundation/xml.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_test_util.h"
#include "orvane/files/file.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/testing/scoped_test_environment.h"
#include "orvane/undo/undo_manager.h"

namespace {

// A node with the render node's two parameters the selection touches.
class FakeRenderNode : public nxBase {
 public:
  // Param ties each field to the parameter of that name, so the tests can read master straight
  // from the field after the project has written the parameter. The casts and nxString() give each
  // default the field's own type.
  FakeRenderNode() {
    Param(master, "master", static_cast<unsigned char>(0));
    Param(camera, "camera", nxString());
  }
  unsigned char master = 0;
  nxString camera;
};

// The corrupt project further down spells this name as an XML element, so a change here has to be
// made there too.
constexpr char kChildClass[] = "project_test_node";

// The class pool gets these two functions as a pair: what the first makes with new, the second
// frees with delete.
nxBase* CreateChild() { return new FakeRenderNode(); }
void DestroyChild(nxBase* node) { delete node; }

// Reads in binary, so comparisons see the exact bytes on disk. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed at the
// end of the statement and the file can be opened right after.
void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Keeps standard output captured while a test runs. googletest allows one such capture at a time,
// so a test that captures output itself must first end this one, and must start a new one before
// it returns because TearDown ends a capture again.
class ApProjectTest : public ::testing::Test {
 protected:
  // The class pool is global and outlives the suite, so a repeated run in one process finds the
  // class already there and does not add it twice.
  static void SetUpTestSuite() {
    int index = 0;
    if (!nxClasses.FindClassIdFromClassName(index, kChildClass))
      nxClasses.AddClass("object", kChildClass, &CreateChild, &DestroyChild, nxString());
  }
  // The command line is a global that some tests write, so every test starts from default
  // settings.
  void SetUp() override {
    apCommandLine = apCommandLineSettings();
    testing::internal::CaptureStdout();
  }
  void TearDown() override {
    testing::internal::GetCapturedStdout();
    apCommandLine = apCommandLineSettings();
  }
  std::string PathIn(const char* name) const { return env.Root() + "/" + name; }

  // As a member it is built before SetUp and destroyed after TearDown, so Root() can be used
  // throughout a test.
  Orvane::testing::ScopedTestEnvironment env;
};

// The extension is appended, not exchanged: scene.xml becomes scene.xml.lvd. A path that already
// ends in it comes back letter for letter, so scene.LVD keeps its capitals.
TEST_F(ApProjectTest, SaveTargetGetsTheExtensionUnlessItEndsWithItInAnyCase) {
  struct Case {
    const char* path;
    const char* target;
  };
  const Case kCases[] = {{"/p/scene", "/p/scene.lvd"},
                         {"/p/scene.lvd", "/p/scene.lvd"},
                         {"/p/scene.LVD", "/p/scene.LVD"},
                         {"/p/scene.Lvd", "/p/scene.Lvd"},
                         {"/p/scene.xml", "/p/scene.xml.lvd"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(apProject::SaveTarget(c.path), nxString(c.target));
  }
  // With an equal name the backup would be the very file that is about to be overwritten.
  EXPECT_NE(apProject::BackupName("a.lvd"), nxString("a.lvd"));
}

// One project writes and another reads, so the values checked at the end come from the file and
// not from memory.
TEST_F(ApProjectTest, SavedProjectReopensWithItsValuesAndChildren) {
  apProject project;
  project.InitProject(nullptr);
  project.SetParam("author", nxString("Ada"), nxWhoUser);
  project.SetParam("end_frame", 250.0, nxWhoUser, true);
  nxBase* child = project.CreateChild(kChildClass);
  ASSERT_NE(child, nullptr);
  child->SetParam("name", nxString("Render 01"), nxWhoUser);
  // Set by hand, so that the 0 after the save shows that saving cleared it.
  project.SetIsModified(1);

  // The path has no extension, so both the file on disk and the file name the project takes on are
  // scene.lvd.
  ASSERT_EQ(project.SaveFile(PathIn("scene").c_str()), 1);
  const std::string saved = PathIn("scene.lvd");
  EXPECT_EQ(project.Filename(), nxString(saved.c_str()));
  EXPECT_EQ(project.IsModified(), 0);
  EXPECT_EQ(project.written_by_program, nxString("Lumivale 4"));
  EXPECT_EQ(project.written_by_version, nxString("4.8.64.0"));
  const std::string text = ReadAll(saved);
  EXPECT_NE(text.find("Lumivale 4"), std::string::npos);
  EXPECT_EQ(text.find("filename"), std::string::npos);  // never saved

  apProject reopened;
  reopened.InitProject(nullptr);
  ASSERT_EQ(reopened.OpenFile(saved.c_str()), 1);
  EXPECT_EQ(reopened.author, nxString("Ada"));
  EXPECT_EQ(reopened.end_frame, 250.0);
  EXPECT_EQ(reopened.Filename(), nxString(saved.c_str()));
  // ASSERT, because the next line uses Child(0) and needs it to exist.
  ASSERT_EQ(reopened.NumChildren(), 1);
  EXPECT_EQ(reopened.Child(0)->Name(), nxString("Render 01"));
}

// A failed save must leave everything as it was: the file name of the last good save, the modified
// flag and the bytes of the old file.
TEST_F(ApProjectTest, FailedSaveKeepsTheOldFileAndTheFileName) {
  apProject project;
  project.InitProject(nullptr);
  const std::string target = PathIn("kept.lvd");
  // The good save gives the project a file name to keep and clears the flag, so the state before
  // the failing save is known.
  ASSERT_EQ(project.SaveFile(target.c_str()), 1);
  const std::string before = ReadAll(target);
  project.SetIsModified(1);
  // Keeps the expected error text out of the test output; its wording is not checked here.
  testing::internal::CaptureStderr();
  // The folder does not exist, so the file cannot be created.
  EXPECT_EQ(project.SaveFile(PathIn("missing-folder/other").c_str()), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(project.Filename(), nxString(target.c_str()));
  EXPECT_EQ(project.IsModified(), 1);
  EXPECT_EQ(ReadAll(target), before);
}

// Does the same two saves with the preference off and then on. The checks are all EXPECT: an
// ASSERT would return early, leaving the shared preference changed and no capture running for
// TearDown.
TEST_F(ApProjectTest, SavingOverAFileKeepsTheOldOneBesideItWhenThePreferenceAsks) {
  // A reference into the shared preferences object, so the old value has to be remembered here and
  // put back at the end.
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  const bool saved = prefs.fileSaving_backupProjectFilesOnSave;
  const std::string target = PathIn("kept.lvd");
  const std::string backup = PathIn(apProject::BackupName("kept.lvd").Str());
  // Failures are printed on standard output, which the fixture holds; only the saves are quiet.
  testing::internal::GetCapturedStdout();
  for (bool backups : {false, true}) {
    SCOPED_TRACE(backups);
    prefs.fileSaving_backupProjectFilesOnSave = backups;
    // In the second round the target of the first would still be there. Removing both files makes
    // the first save of each round one with nothing to back up.
    std::remove(backup.c_str());
    std::remove(target.c_str());
    apProject project;
    project.InitProject(nullptr);
    project.SetParam("author", nxString("First"), nxWhoUser);
    nxtest::Capture([&] { EXPECT_EQ(project.SaveFile(target.c_str()), 1); });
    // Has to be read between the two saves, because the second one overwrites the target.
    const std::string first = ReadAll(target);
    // Nothing to keep the first time.
    EXPECT_FALSE(std::ifstream(backup).good());
    project.SetParam("author", nxString("Second"), nxWhoUser);
    nxtest::Capture([&] { EXPECT_EQ(project.SaveFile(target.c_str()), 1); });
    // The new author makes the two versions differ; otherwise the backup check could not tell the
    // old file from the new one.
    EXPECT_NE(ReadAll(target), first);
    EXPECT_EQ(std::ifstream(backup).good(), backups);
    if (backups) {
      EXPECT_EQ(ReadAll(backup), first);
    }
  }
  prefs.fileSaving_backupProjectFilesOnSave = saved;
  testing::internal::CaptureStdout();
}

// A default OVFile carries no path, so there is no new location to take over. The project keeps
// its name and raises one message box whose text ends with the old path.
TEST_F(ApProjectTest, AMovedFileWithoutAPathKeepsTheOldNameAndSaysWhere) {
  // Records platform calls as lines of text, so the message box can be compared in log. It has to
  // exist before the call that raises the box.
  Orvane::recording::RecordingPlatform platform;
  apProject project;
  project.InitProject(nullptr);
  project.SetFilename("/projects/valley.lvd");
  Orvane::OVFile unnamed;
  project.ProjectFileChangedLocationExternally(unnamed);
  EXPECT_EQ(project.Filename(), nxString("/projects/valley.lvd"));
  ASSERT_EQ(platform.log.size(), 1u);
  EXPECT_EQ(platform.log[0],
            "MessageBox 1|Error Changing Project File Location|An error occurred while attempting "
            "to change the project file location. The project file will still be saved at its "
            "previous location: \n/projects/valley.lvd|OVDEFAULTTEXT|||1|0");
}

// Takes a preview from file to project and back twice. The element is put into the file by hand,
// since a project that has read no preview writes none.
TEST_F(ApProjectTest, PreviewElementRoundTripsByteForByte) {
  std::string bytes;
  // 7 and 256 share no factor, so the first 256 steps give each byte value once, zero included,
  // and the other 44 repeat the start. For example, i = 37 gives 259, which is stored as 3. The
  // zero bytes would expose code that treats the data as a C string.
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i * 7);
  const nxString blob = nxXML::EncodeBlobForXML(&bytes[0], bytes.size(), 9);
  apProject writer;
  writer.InitProject(nullptr);
  ASSERT_EQ(writer.SaveFile(PathIn("plain").c_str()), 1);
  std::string text = ReadAll(PathIn("plain.lvd"));
  EXPECT_EQ(text.find("<preview"), std::string::npos);  // none read, none written

  // The same project with a preview element in the root's custom block.
  const size_t close = text.rfind("</lumivale>");
  ASSERT_NE(close, std::string::npos);
  // Inserted just before the root's last closing tag, so the block lies inside the root. The first
  // size has a fraction on purpose: 12.7 is read as 12 and written back as 12, while 9 comes
  // through unchanged.
  text.insert(close,
              std::string("\t<custom>\n\t\t<preview format=\"jpg\" sizeX=\"12.7\" sizeY=\"9\">") +
                  blob.Str() + "</preview>\n\t</custom>\n");
  WriteAll(PathIn("with-preview.lvd"), text);

  apProject first;
  first.InitProject(nullptr);
  ASSERT_EQ(first.OpenFile(PathIn("with-preview.lvd").c_str()), 1);
  EXPECT_EQ(first.PreviewFormat(), nxString("jpg"));
  EXPECT_EQ(first.PreviewSizeX(), 12.0);
  EXPECT_EQ(first.PreviewSizeY(), 9.0);
  // ASSERT, because the next line reads bytes.size() bytes from the preview data and must not run
  // past its end.
  ASSERT_EQ(first.PreviewDataLength(), bytes.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.PreviewData()), bytes.size()), bytes);

  ASSERT_EQ(first.SaveFile(PathIn("again").c_str()), 1);
  const std::string again = ReadAll(PathIn("again.lvd"));
  // Compares the whole element in one piece, which fixes the order of the attributes, the
  // shortened size and the encoded text together.
  EXPECT_NE(again.find(std::string("<preview format=\"jpg\" sizeX=\"12\" sizeY=\"9\">") +
                       blob.Str() + "</preview>"),
            std::string::npos);
  apProject second;
  second.InitProject(nullptr);
  ASSERT_EQ(second.OpenFile(PathIn("again.lvd").c_str()), 1);
  ASSERT_EQ(second.PreviewDataLength(), bytes.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(second.PreviewData()), bytes.size()), bytes);
}

// The undo manager is shared by the process, so the test first switches undo on and empties the
// history, and empties it again at the end so that no entry is left for other tests.
TEST_F(ApProjectTest, UndoEntriesMarkTheProjectModifiedAndNothingClearsIt) {
  apProject project;
  project.InitProject(nullptr);
  Orvane::OVUndoManager* undo = Orvane::OVUndoManager::Instance();
  undo->SetUndoDisabled(0);
  undo->ClearUndoRedo();
  EXPECT_EQ(project.IsModified(), 0);
  undo->AddUndo(std::make_shared<Orvane::OVUndoObject>("change"));
  EXPECT_EQ(project.IsModified(), 1);
  // Undoing the entry does not take the flag back, although the history then holds nothing more to
  // undo.
  undo->Undo();
  EXPECT_EQ(project.IsModified(), 1);
  undo->ClearUndoRedo();
}

// The window is declared before the project, so it is destroyed after it and stays valid for as
// long as the project may use it.
TEST_F(ApProjectTest, MasterRenderNodeBecomesActiveAndTheOldMasterLetsGo) {
  Orvane::OVRect bounds;
  apApplicationWindow window(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  apProject project;
  project.InitProject(&window);
  // The cast holds because the pool makes children of this class with the function above, which
  // returns a FakeRenderNode.
  auto* first = static_cast<FakeRenderNode*>(project.CreateChild(kChildClass));
  auto* second = static_cast<FakeRenderNode*>(project.CreateChild(kChildClass));
  project.SetMasterRenderNode(first);
  EXPECT_EQ(project.PActiveRenderNode(), first);
  EXPECT_EQ(first->master, 1);
  // One call moves three things: the master, the active node and the master parameters. The old
  // master's parameter drops to 0, so the two nodes do not both claim the role.
  project.SetMasterRenderNode(second);
  EXPECT_EQ(project.PMasterRenderNode(), second);
  EXPECT_EQ(project.PActiveRenderNode(), second);
  EXPECT_EQ(first->master, 0);
  EXPECT_EQ(second->master, 1);
  // The active camera is the project's child named by the active render node.
  second->SetParam("camera", first->Name(), nxWhoUser);
  // The camera parameter holds a node's name, and the lookup goes by that name alone. That is why
  // first, itself a FakeRenderNode, can play the camera.
  EXPECT_EQ(project.PActiveCameraNode(), first);
  // Null leaves the project without a master, and the former one still has its parameter reset.
  project.SetMasterRenderNode(nullptr);
  EXPECT_EQ(second->master, 0);
  EXPECT_EQ(project.PMasterRenderNode(), nullptr);
}

// Answers, for one node, a control whose rendering flag the test sets.
class RenderingControl : public apRenderControl {
 public:
  void StartRender(const std::list<int>*, unsigned char, unsigned char) override {}
  void StartRenderCurrent(unsigned char) override {}
  bool RenderMore() override { return false; }
  bool IsRendering() const override { return rendering; }
  int NumWorkerThreads() const override { return 0; }
  bool rendering = false;
};
RenderingControl gRenderingControl;
nxBase* gRenderingNode = nullptr;
// The finder is given nothing but the node, so the control and the node it belongs to are globals.
// For another node it returns null, meaning no control.
apRenderControl* FindRenderingControl(nxBase* node) {
  return node == gRenderingNode ? &gRenderingControl : nullptr;
}

TEST_F(ApProjectTest, ARunningRenderKeepsItsNodeActiveWhenAnotherBecomesMaster) {
  Orvane::OVRect bounds;
  apApplicationWindow window(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  apProject project;
  project.InitProject(&window);
  auto* first = static_cast<FakeRenderNode*>(project.CreateChild(kChildClass));
  auto* second = static_cast<FakeRenderNode*>(project.CreateChild(kChildClass));
  // The finder is a global hook, so the previous one is kept here and put back at the end.
  const apRenderControlFinder before = apFindRenderControl;
  apFindRenderControl = &FindRenderingControl;
  gRenderingNode = first;
  gRenderingControl.rendering = true;
  project.SetActiveRenderNode(first);
  // Here master and active part ways: second gets the master parameter at once, while first stays
  // active because its control reports a running render.
  project.SetMasterRenderNode(second);
  EXPECT_EQ(project.PActiveRenderNode(), first);
  EXPECT_EQ(project.PMasterRenderNode(), second);
  EXPECT_EQ(second->master, 1);
  // Once the render is over the next master becomes active too.
  gRenderingControl.rendering = false;
  project.SetMasterRenderNode(first);
  EXPECT_EQ(project.PActiveRenderNode(), first);
  // The same call that left the active node alone before; now that no render is reported, second
  // becomes active as well.
  project.SetMasterRenderNode(second);
  EXPECT_EQ(project.PActiveRenderNode(), second);
  EXPECT_EQ(first->master, 0);
  apFindRenderControl = before;
  gRenderingNode = nullptr;
  project.SetActiveRenderNode(nullptr);
}

// Checks both kinds of project: without a window the calls have no effect, with one the project
// reads back what the window holds.
TEST_F(ApProjectTest, ActiveShadableObjectAndHeightfieldViewLiveInTheMainWindow) {
  apProject headless;
  headless.InitProject(nullptr);
  auto* node = headless.CreateChild(kChildClass);
  headless.SetActiveShadableObject(node);
  // Just a recognisable address to compare with; the test does not read through it.
  nxShader* marker = reinterpret_cast<nxShader*>(&headless);
  nxShader* surface = marker;
  EXPECT_EQ(headless.PActiveShadableObject(&surface), nullptr);
  EXPECT_EQ(surface, marker);  // untouched without a window
  // Without a window there is no state to check afterwards; the call only has to return.
  headless.OpenHfView(node);

  Orvane::OVRect bounds;
  apApplicationWindow window(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  apProject project;
  project.InitProject(&window);
  auto* object = project.CreateChild(kChildClass);
  project.SetActiveShadableObject(object);
  // The shader output is optional; null asks for the object alone.
  EXPECT_EQ(project.PActiveShadableObject(nullptr), object);
  // A node without a surface-shader link has no surface shader.
  EXPECT_EQ(project.PActiveShadableObject(&surface), object);
  EXPECT_EQ(surface, nullptr);
  project.OpenHfView(object);
  EXPECT_EQ(window.GetNodePreviewNode(), object);
  EXPECT_TRUE(window.IsNodePreviewShown());
  // Asked without the remember flags, the preview keeps the size it remembers.
  EXPECT_EQ(window.GetNodePreviewWidth(), 0);
  EXPECT_EQ(window.GetNodePreviewHeight(), 0);
}

// Covers three ways to fail: no file at all, XML that breaks off inside a tag, and text that is
// not XML.
TEST_F(ApProjectTest, NamedProjectThatCannotBeOpenedLeavesAnEmptyProject) {
  struct Case {
    const char* name;
    const char* content;  // null: no file at all
  };
  const Case kCases[] = {{"missing.lvd", nullptr},
                         {"corrupt.lvd", "<lumivale>\n\t<project_test_node name = \"a\"\n"},
                         {"wrong.lvd", "not a project at all"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.content != nullptr) WriteAll(PathIn(c.name), c.content);
    apCommandLine.projectGiven = 1;
    apCommandLine.projectPath = PathIn(c.name).c_str();
    apProject project;
    project.InitProject(nullptr);
    // Starts after InitProject, so the text holds only what the start-up open prints.
    testing::internal::CaptureStderr();
    // Returns true even though the open failed. The failure shows in NamedProjectFailed and in the
    // error text, and the path that failed is not kept as the file name.
    EXPECT_TRUE(project.OnFirstCreate());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(project.NamedProjectFailed());
    EXPECT_EQ(project.NumChildren(), 0);
    EXPECT_EQ(project.Filename().Length(), 0u);
    EXPECT_NE(
        err.find(std::string("ERROR: Unable to open the project file \"") + PathIn(c.name) + "\""),
        std::string::npos)
        << err;
  }
}

// Starts at 2, neither off nor on, so a read that wrote nothing cannot pass for either expected
// value.
unsigned char UseOcio(apProject& project) {
  unsigned char use = 2;
  int index = 0;
  EXPECT_TRUE(project.FindParam(index, "use_ocio"));
  project.GetParam(index, use, nullptr);
  return use;
}

// A row holds the saved value, the on and off switches and the value expected after opening. In
// {0, 1, 0, 1} the file says off, the on switch is given, and the project opens with 1. In the
// last two rows both switches are given, so the file's value stays and a warning is printed.
TEST_F(ApProjectTest, CommandLineOcioSwitchOverridesTheFileUnlessTheSwitchesConflict) {
  struct Case {
    unsigned char saved, on, off, opened;
  };
  const Case kCases[] = {{0, 1, 0, 1}, {1, 0, 1, 0}, {1, 0, 0, 1},
                         {0, 0, 0, 0}, {0, 1, 1, 0}, {1, 1, 1, 1}};
  const std::string path = PathIn("ocio.lvd");
  // Failures are printed on standard output, which the fixture holds; only the opens are read.
  testing::internal::GetCapturedStdout();
  testing::internal::CaptureStderr();  // colour-management set-up without a configuration
  for (const Case& c : kCases) {
    // The casts make the values print as digits; an unsigned char would be printed as a character.
    SCOPED_TRACE(testing::Message() << int(c.saved) << int(c.on) << int(c.off));
    apCommandLine = apCommandLineSettings();
    {
      // Saved with the command line at its defaults, so the switches have no part in what the file
      // holds.
      apProject saved;
      saved.InitProject(nullptr);
      saved.SetParam("use_ocio", c.saved, nxWhoUser, true);
      EXPECT_EQ(saved.SaveFile(path.c_str()), 1);
    }
    apCommandLine.ocioOn = c.on;
    apCommandLine.ocioOff = c.off;
    apProject project;
    project.InitProject(nullptr);
    // Encloses the open alone. The checks come after the capture has ended, or their failure
    // messages would be swallowed with the output.
    testing::internal::CaptureStdout();
    const int opened = project.OpenFile(path.c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(UseOcio(project), c.opened);
    const bool conflicting = c.on && c.off;
    EXPECT_EQ(out.find("Warning: Multiple command line arguments 'ocio' are conflicting\n") !=
                  std::string::npos,
              conflicting)
        << out;
    // Overriding the value from the command line does not count as an edit, so there is nothing
    // unsaved.
    EXPECT_EQ(project.IsModified(), 0);
  }
  // A file that cannot be read keeps the switch away from the project.
  apCommandLine.ocioOn = 1;
  apCommandLine.ocioOff = 0;
  apProject failed;
  failed.InitProject(nullptr);
  // The on switch would turn this 0 into 1, so finding 0 afterwards shows that it was not applied.
  failed.SetParam("use_ocio", static_cast<unsigned char>(0), nxWhoUser, true);
  EXPECT_EQ(failed.OpenFile(PathIn("absent.lvd").c_str()), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(UseOcio(failed), 0);
  testing::internal::CaptureStdout();
}

// The fixture has reset the command line, so no project is named. Start-up then succeeds with the
// default name, no file name and no unsaved changes.
TEST_F(ApProjectTest, WithoutANamedProjectTheProjectIsUntitled) {
  apProject project;
  project.InitProject(nullptr);
  EXPECT_TRUE(project.OnFirstCreate());
  EXPECT_FALSE(project.NamedProjectFailed());
  EXPECT_EQ(project.Name(), nxString("Project"));
  EXPECT_EQ(project.Filename().Length(), 0u);
  EXPECT_EQ(project.IsModified(), 0);
}

// Counts the change notices of each of its parameters.
class CountingProject : public apProject {
 public:
  // Counts first and then calls the base, so the project still reacts, and changes made by that
  // reaction are counted too.
  void OnParamChanged(int index, nxBase* changer) override {
    ++changes[ParamName(index).Str()];
    apProject::OnParamChanged(index, changer);
  }
  // Reading a name that had no notice through [] gives 0.
  std::map<std::string, int> changes;
};

// Records the messages of the messengers it listens to.
class MessageLog : public Orvane::OVMessenger {
 public:
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    got.emplace_back(message.GetMessageID(), message.GetData());
  }
  int Count(uint32_t id) const {
    int n = 0;
    for (const auto& entry : got) n += entry.first == id ? 1 : 0;
    return n;
  }
  // The data pointers are stored as they came, without a copy of what they point to, so they are
  // fit for comparing later but not for following.
  std::vector<std::pair<uint32_t, void*>> got;
};

TEST_F(ApProjectTest, InitProjectHandsTheHubTheControllerWithTheRootFrames) {
  Orvane::OVRect bounds;
  apApplicationWindow window(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  apProject project;
  project.SetParam("start_frame", 5.0, nxWhoUser, true);
  project.SetParam("end_frame", 50.0, nxWhoUser, true);
  project.SetParam("current_frame", 7.5, nxWhoUser, true);
  // Before there is a controller the frames are the root parameters'.
  EXPECT_FALSE(project.GetAnimationController());
  EXPECT_EQ(project.CurrentFrame(), 7.5);
  EXPECT_EQ(project.StartFrame(), 5.0);
  EXPECT_EQ(project.EndFrame(), 50.0);

  // Has to listen before InitProject, because the message is sent during that call.
  MessageLog hub;
  hub.ListenTo(LV2Core::Instance());
  project.InitProject(&window);
  ASSERT_EQ(hub.Count(kProjectInitialisedMessage), 1);
  void* sent = nullptr;
  for (const auto& [id, data] : hub.got)
    if (id == kProjectInitialisedMessage) sent = data;
  // The message carries the address of the project's shared pointer, not of the controller it
  // points to.
  EXPECT_EQ(sent, &project.GetAnimationController());
  const std::shared_ptr<apAnimationController>& controller = project.GetAnimationController();
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller->StartFrame(), 5.0);
  EXPECT_EQ(controller->EndFrame(), 50.0);
  EXPECT_EQ(controller->CurrentFrame(), 7.5);
  EXPECT_EQ(project.CurrentFrame(), 7.5);

  // A second binding makes a new controller; the old one no longer drives the project.
  std::shared_ptr<apAnimationController> old = controller;
  // The name controller is just a reference to the project's pointer, which this call replaces.
  // The copy in old keeps the first controller alive for the check below.
  project.InitProject(&window);
  EXPECT_NE(project.GetAnimationController(), old);
  // Moves the detached controller to 90, while the project's parameter stays at 7.5.
  old->SetCurrentFrame(90.0);
  EXPECT_EQ(project.current_frame, 7.5);

  // Without a window the hub hears nothing, and the project still follows its controller.
  hub.got.clear();
  apProject headless;
  headless.SetParam("current_frame", 3.0, nxWhoUser, true);
  headless.InitProject(nullptr);
  EXPECT_EQ(hub.Count(kProjectInitialisedMessage), 0);
  EXPECT_EQ(headless.GetAnimationController()->CurrentFrame(), 3.0);
  headless.SetCurrentFrame(11.0);
  EXPECT_EQ(headless.current_frame, 11.0);
  EXPECT_EQ(headless.CurrentFrame(), 11.0);
}

TEST_F(ApProjectTest, FrameParametersAndTheControllerFollowEachOtherOnce) {
  Orvane::OVRect bounds;
  apApplicationWindow window(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  CountingProject project;
  project.InitProject(&window);
  apAnimationController& controller = *project.GetAnimationController();
  MessageLog log;
  log.ListenTo(&controller);

  // The parameter moves the controller, which does not write it back.
  project.changes.clear();
  // The count of 1 below rules out an echo: if the controller wrote the frame back, the parameter
  // would change a second time.
  project.SetParam("current_frame", 12.0, nxWhoUser, false);
  EXPECT_EQ(controller.CurrentFrame(), 12.0);
  EXPECT_EQ(project.CurrentFrame(), 12.0);
  EXPECT_EQ(project.changes["current_frame"], 1);
  EXPECT_EQ(log.Count(kCurrentFrameChangedMessage), 1);

  // A set through the project or the controller writes the parameter exactly once.
  struct Case {
    const char* name;
    std::function<void()> set;
    double frame;
  };
  // The rows run in order and the third relies on the second: the controller already stands at 30
  // when it is set to 30 again, and one write and one message are still expected.
  const Case kCases[] = {
      {"project", [&] { project.SetCurrentFrame(20.25); }, 20.25},
      {"controller", [&] { controller.SetCurrentFrame(30.0); }, 30.0},
      {"equal value", [&] { controller.SetCurrentFrame(30.0); }, 30.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    project.changes.clear();
    log.got.clear();
    c.set();
    EXPECT_EQ(project.current_frame, c.frame);
    EXPECT_EQ(project.CurrentFrame(), c.frame);
    EXPECT_EQ(project.changes["current_frame"], 1);
    EXPECT_EQ(log.Count(kCurrentFrameChangedMessage), 1);
  }

  // The range: either parameter hands both to the controller; the setters write one each.
  project.SetParam("end_frame", 250.0, nxWhoUser, false);
  EXPECT_EQ(controller.EndFrame(), 250.0);
  EXPECT_EQ(project.EndFrame(), 250.0);
  project.changes.clear();
  // The end of 2 lies before the start of 3, yet both stay as given, neither clamped nor swapped.
  project.SetStartFrame(3.0);
  project.SetEndFrame(2.0);  // kept after the start
  EXPECT_EQ(project.start_frame, 3.0);
  EXPECT_EQ(project.end_frame, 2.0);
  EXPECT_EQ(project.StartFrame(), 3.0);
  EXPECT_EQ(project.EndFrame(), 2.0);
  // Both counts are 1 after two setter calls, so neither setter also writes the other's parameter.
  EXPECT_EQ(project.changes["start_frame"], 1);
  EXPECT_EQ(project.changes["end_frame"], 1);
}

}  // namespace
