// Tests of the old script import: positions in old units and metres, orientation and zoom keys,
// the frame range, case rules, tokens and the three reports.
#include "lvlib/mainwindow/old_script_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "lvlib/mainwindow/old_script_test_nodes.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/node_test_util.h"
#include "orvane/testing/scoped_test_environment.h"

namespace {

using oldscripttest::Camera;
using oldscripttest::kCameraClass;
using oldscripttest::kRendererClass;

// Writes script text to a file, imports it and checks the resulting keys, frame range and reports.
// The fixture gives the project an active render node connected to a test camera, because the
// import refuses to start without both. Import runs the file and keeps the captured output;
// ExpectKey and Key then look the keys up by parameter, component and frame. Project and camera
// last for the whole test, so a second import works on the keys and range the first one left.
class OldScript : public lvundotest::UndoWorld {
 protected:
  static void SetUpTestSuite() {
    // A static function hides the base's instead of overriding it, so the base's suite set-up has
    // to be called by hand.
    UndoWorld::SetUpTestSuite();
    oldscripttest::RegisterNodeClasses();
  }

  OldScript() {
    camera = static_cast<Camera*>(project->CreateChild(kCameraClass));
    camera->SetName("Cam");
    renderer = project->CreateChild(kRendererClass);
    // The renderer finds its camera by name, so this text must match the name set above.
    renderer->SetParam("camera", nxString("Cam"), nxWhoSystem);
    project->SetActiveRenderNode(renderer);
  }

  int Import(const std::string& text, apApplicationWindow* w = nullptr) {
    const std::string path = env.Root() + "/script.lvs";
    // The stream is a temporary, so the file is closed and complete before the import opens it.
    // Binary mode keeps line ends such as \r\n as the test wrote them.
    std::ofstream(path, std::ios::binary) << text;
    // Neither of the import's own results, so a call that never ran would show.
    int result = -1;
    output =
        nxtest::Capture([&] { result = apImportOldScript(w, project, nxString(path.c_str())); });
    return result;
  }

  int Index(const char* name) {
    int i = -1;
    EXPECT_TRUE(camera->FindParam(i, name)) << name;
    return i;
  }
  // A component's key at a frame; NaN without one.
  double Key(const char* name, int component, int frame) {
    const nxAnimate* anim = camera->ParamAnim(Index(name));
    // NaN equals nothing, so a missing key fails the comparison instead of passing as 0.
    if (!anim) return std::nan("");
    const nxAnimKey* k = anim->FindKeyForFrame(component, frame);
    return k ? k->Value() : std::nan("");
  }
  void ExpectKey(const char* name, int frame, double x, double y, double z) {
    SCOPED_TRACE(std::string(name) + " at " + std::to_string(frame));
    EXPECT_DOUBLE_EQ(Key(name, 0, frame), x);
    EXPECT_DOUBLE_EQ(Key(name, 1, frame), y);
    EXPECT_DOUBLE_EQ(Key(name, 2, frame), z);
  }

  Orvane::testing::ScopedTestEnvironment env;
  Camera* camera = nullptr;
  nxBase* renderer = nullptr;
  nxtest::Output output;
};

TEST_F(OldScript, PositionsAreKeyedPerFrameInOldUnitsAndTheRangeFollows) {
  ASSERT_EQ(Import("campos 1 2 3\nfrend\ncampos 4 5 6\nfrend\n"), 1);
  // Scaled by 30, with the second and third values exchanged: 1 2 3 is stored as 30, 90, 60.
  ExpectKey("position", 0, 30, 90, 60);
  ExpectKey("position", 1, 120, 180, 150);
  EXPECT_EQ(project->StartFrame(), 0.0);
  EXPECT_EQ(project->EndFrame(), 1.0);
  // Two frame ends leave the project on frame 2, one past the end of its range.
  EXPECT_EQ(project->CurrentFrame(), 2.0);
}

TEST_F(OldScript, MetresAreTakenUnscaledAndTheUnitIsCaseSensitive) {
  ASSERT_EQ(Import("units m\ncampos 1 2 3\nfrend\nunits M\ncampos 1 2 3\n"), 1);
  ExpectKey("position", 0, 1, 3, 2);
  // The capital M has switched back to old units, so the same numbers are scaled again.
  ExpectKey("position", 1, 30, 90, 60);
}

TEST_F(OldScript, KeywordsIgnoreCaseAndTokensSplitOnCommasAndQuotes) {
  // The \r before the line end is a separator, so it does not become a token of its own where z is
  // missing.
  ASSERT_EQ(Import("CAMPOS 1,2,3\nFrEnD\nCamPos\t\"4\" 5\r\n"), 1);
  ExpectKey("position", 0, 30, 90, 60);
  ExpectKey("position", 1, 120, 0, 150);  // the missing z reads 0
}

TEST_F(OldScript, OrientationStatementsKeepTheOtherComponents) {
  // Each single-angle statement starts from the rotation of the frame before, so the changes add
  // up from one frame to the next.
  ASSERT_EQ(Import("camori 10 20 30\nfrend\ncamh 11\nfrend\ncampitch 22\nfrend\ncamb 33\n"), 1);
  ExpectKey("rotation", 0, 20, 10, 30);
  ExpectKey("rotation", 1, 20, 11, 30);
  ExpectKey("rotation", 2, 22, 11, 30);
  ExpectKey("rotation", 3, 22, 11, 33);
}

TEST_F(OldScript, ZoomSetsAHorizontalFieldOfView) {
  // 0 and 0.0000009 are both below the limit and give the same widest field; 0.000002 is above it
  // and is computed.
  ASSERT_EQ(Import("zoom 1\nfrend\nzoom 0\nfrend\nzoom 0.0000009\nfrend\nzoom 2\nfrend\n"
                   "zoom 0.000002\n"),
            1);
  EXPECT_NEAR(Key("horizontal_fov", 0, 0), 90.0, 1e-12);
  EXPECT_DOUBLE_EQ(Key("horizontal_fov", 0, 1), 179.99988540844143);
  EXPECT_DOUBLE_EQ(Key("horizontal_fov", 0, 2), 179.99988540844143);
  EXPECT_DOUBLE_EQ(Key("horizontal_fov", 0, 3), 114.59155902616476 * std::atan(0.5));
  // Just above the limit the angle is computed: 179.99977..., not the widest.
  EXPECT_DOUBLE_EQ(Key("horizontal_fov", 0, 4),
                   114.59155902616476 * std::atan(1.0 / static_cast<double>(0.000002f)));
  EXPECT_EQ(camera->perspective, 1);
  EXPECT_EQ(camera->useHorizontal, 1);
  EXPECT_EQ(camera->useVertical, 0);
  // Only the field of view is keyed.
  EXPECT_EQ(camera->ParamAnim(Index("perspective")), nullptr);
}

TEST_F(OldScript, CamStateWithANegativeZoomLeavesTheFieldOfView) {
  ASSERT_EQ(Import("camstate 0 0 0 10 20 30 -1 0\n"), 1);
  ExpectKey("position", 0, 0, 0, 0);
  ExpectKey("rotation", 0, 20, 10, 30);
  EXPECT_TRUE(std::isnan(Key("horizontal_fov", 0, 0)));
  // A zoom of -1 sets neither a key nor the value, so the camera keeps the 45 it started with.
  EXPECT_EQ(camera->horizontalFov, 45.0);
  // This import starts again at frame 0 and sets the field's first key there: a zoom of 1 gives 90
  // degrees.
  ASSERT_EQ(Import("camstate 1 2 3 0 0 0 1 5\n"), 1);
  EXPECT_NEAR(Key("horizontal_fov", 0, 0), 90.0, 1e-12);
}

TEST_F(OldScript, InitAnimSetsTheStartAndTheFrames) {
  struct Case {
    const char* script;
    double start, end;
  };
  // In the first case the frame runs from 100 to 102, so the end is 101. In the fourth, the second
  // initanim has no number and is passed over: one frame end leaves 101 and the end is 100.
  const Case kCases[] = {
      {"initanim 0 100\nfrend\nfrend\n", 100, 101},
      {"initanim 0 100\ncampos 1 1 1\n", 100, 100},  // no frend: end is the start
      {"campos 1 1 1\n", 0, 0},
      {"initanim 0 100\ninitanim 0 x\nfrend\n", 100, 100},  // no number keeps S and F
      {"bogus line\n\n   \nsundir 1 2 3\nexposure 2\n", 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.script);
    // All cases share one project. Each successful import writes both ends of the range, so no
    // case depends on the one before.
    ASSERT_EQ(Import(c.script), 1);
    EXPECT_EQ(project->StartFrame(), c.start);
    EXPECT_EQ(project->EndFrame(), c.end);
  }
  ASSERT_EQ(Import("initanim 0 100\ncampos 1 2 3\n"), 1);
  // Keys follow the script's own numbering, so the first lands on frame 100.
  ExpectKey("position", 100, 30, 90, 60);
}

// The frame counter stops at the largest int instead of overflowing.
TEST_F(OldScript, TheLargestFrameNumberDoesNotOverflow) {
  // Neither frame end can move the counter, so the last frame comes out one below the start and is
  // raised to it.
  ASSERT_EQ(Import("initanim 0 2147483647\nfrend\nfrend\n"), 1);
  EXPECT_EQ(project->StartFrame(), 2147483647.0);
  EXPECT_EQ(project->EndFrame(), 2147483647.0);
  // One below the smallest int only exists in 64 bits; it too is raised to the start.
  ASSERT_EQ(Import("initanim 0 -2147483648\n"), 1);
  EXPECT_EQ(project->EndFrame(), project->StartFrame());
}

TEST_F(OldScript, ALongLineIsCutAtItsLimit) {
  // The value that begins past byte 255 is lost with the rest of the line.
  const std::string line = "campos 1 2" + std::string(245, ' ') + "3\n";
  // "campos 1 2" is 10 bytes and the spaces bring it to 255, so the 3 is the first byte dropped.
  // The missing value reads as 0 and lands in y.
  ASSERT_EQ(Import(line + "frend\n"), 1);
  ExpectKey("position", 0, 30, 0, 60);
}

TEST_F(OldScript, ALineBeyondTheReadersBoundChangesNothing) {
  // Keys, frame and range stay as they were: the import fails before its first statement.
  project->SetStartFrame(7);
  project->SetEndFrame(9);
  const double frame = project->CurrentFrame();
  const std::string path = env.Root() + "/script.lvs";
  // The first two lines are valid and would have set a key at frame 0 had any statement run before
  // the long line was found.
  ASSERT_EQ(Import("campos 1 2 3\nfrend\ncampos " + std::string(64 * 1024 + 1, '1') + "\n"), 0);
  EXPECT_EQ(camera->ParamAnim(Index("position")), nullptr);
  EXPECT_EQ(project->StartFrame(), 7.0);
  EXPECT_EQ(project->EndFrame(), 9.0);
  EXPECT_EQ(project->CurrentFrame(), frame);
  EXPECT_EQ(output.out, "");
  // The whole error output is compared, so the warning for a file that cannot be opened must not
  // appear as well.
  EXPECT_EQ(output.err, "ERROR: " + path + ": line 3 is longer than 65536 bytes\n");
}

TEST_F(OldScript, TheThreeReports) {
  // No camera connected to the active renderer.
  renderer->SetParam("camera", nxString("Nobody"), nxWhoSystem);
  EXPECT_EQ(Import("campos 1 2 3\n"), 0);
  // Both streams are searched together, so the test does not depend on which of them an
  // information message goes to.
  EXPECT_NE((output.out + output.err)
                .find("Unable to determine which camera to use.\n\nPlease connect a camera to the "
                      "active renderer and try again."),
            std::string::npos)
      << output.out << output.err;
  EXPECT_EQ(camera->ParamAnim(Index("position")), nullptr);

  project->SetActiveRenderNode(nullptr);
  // The renderer still names no existing camera, but the check for a renderer comes first and
  // gives its own message.
  EXPECT_EQ(Import("campos 1 2 3\n"), 0);
  EXPECT_NE((output.out + output.err).find("Unable to determine which renderer to use."),
            std::string::npos);
  EXPECT_EQ(camera->ParamAnim(Index("position")), nullptr);

  project->SetActiveRenderNode(renderer);
  renderer->SetParam("camera", nxString("Cam"), nxWhoSystem);
  const std::string missing = env.Root() + "/missing.lvs";
  int result = -1;
  // Import would create the file first, so the missing path is passed to apImportOldScript
  // directly.
  output = nxtest::Capture(
      [&] { result = apImportOldScript(nullptr, project, nxString(missing.c_str())); });
  EXPECT_EQ(result, 0);
  EXPECT_NE((output.out + output.err).find("Unable to open script file: " + missing),
            std::string::npos);
}

TEST_F(OldScript, WithAWindowUpdatesAreSuspendedWhileReadingAndRestored) {
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
  ASSERT_EQ(Import("campos 1 2 3\n", window.get()), 1);
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
  // Updates suspended by the caller must still be suspended after the import; the test then
  // switches them back on itself.
  window->SetProjectViewUpdatesSuspended(true);
  ASSERT_EQ(Import("campos 1 2 3\n", window.get()), 1);
  EXPECT_TRUE(window->AreProjectViewUpdatesSuspended());
  window->SetProjectViewUpdatesSuspended(false);
}

// The main window's import command offers old scripts, then every file, and reads the one chosen.
TEST_F(OldScript, TheImportCommandOffersScriptFilesThenAllFiles) {
  const std::string path = env.Root() + "/chosen.lvs";
  std::ofstream(path, std::ios::binary) << "campos 1 2 3\n";
  // The file the recording platform's open dialog answers with.
  platform.dialogFiles = {path};
  nxtest::Capture([&] { window->ImportOldScript(); });
  std::vector<std::string> dialogs;
  for (const std::string& entry : platform.log)
    if (entry.rfind("OpenDialog ", 0) == 0) dialogs.push_back(entry);
  // Comparing the whole list also shows that exactly one dialog was opened.
  EXPECT_EQ(dialogs,
            std::vector<std::string>{"OpenDialog ||Lumivale v0.9 Script Files;All Files;|"});
  // The key on the fixture's camera shows that the chosen file was read into the same project.
  ExpectKey("position", 0, 30, 90, 60);
}

}  // namespace
