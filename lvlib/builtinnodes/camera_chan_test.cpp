// Tests of the camera channel files: line fields, import into keys and export over the frames.
#include "lvlib/builtinnodes/camera_chan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lvlib/app/command_line.h"
#include "lvlib/builtinnodes/camera_node.h"
#include "nxlib/foundation/rotation.h"
#include "nxlib/foundation/sync_recorder_test_util.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "tests/support/test_paths.h"

namespace {

// Checks the chan line reader on its own, then the camera's import and export through real files
// in a temporary directory. Import tests write a file, run ImportFile through the fixture and look
// up the resulting keys by parameter, component and frame. Export tests set values on the camera,
// write the file over the frame range held by the fixture's root, and compare the text or import
// it back. Printed messages are compared in full, so their wording is part of the tested
// behaviour. The constant here turns degrees into radians.
constexpr double kDeg = 0.017453292519943278;

// Parent of the camera under test. The export takes its range from here, so a test picks its
// frames by assigning start and end directly.
class FramesRoot : public nxBase {
 public:
  FramesRoot() {
    Param(current, "current_frame", 0.0);
    Param(start, "start_frame", 1.0);
    Param(end, "end_frame", 3.0);
  }
  // The default range of 1 to 3 makes an export of three lines.
  double current = 0, start = 1, end = 3;
};

// Handed to the class pool together with DestroyCamera; the two must stay a matching pair of new
// and delete.
nxBase* CreateCamera() { return new apCameraNode; }
void DestroyCamera(nxBase* node) { delete node; }

TEST(ChanRecord, FieldCountsChooseTheLayout) {
  struct Case {
    const char* name;
    const char* line;
    bool isChan;
    bool valid;
    double frame;
    double tz, rz;
    bool hasFov;
    double fov;
    bool hasFilm;
  };
  // In the first row 12 is the frame, 1 2 3 the translation, 10 20 30 the rotation and 50 the
  // eighth field. That field is expected as a vertical field of view even though the line also has
  // a film back: the record carries both readings, and the camera's lens options choose between
  // them.
  const Case kCases[] = {
      {"chan 10", "12 1 2 3 10 20 30 50 1.5 36\n", true, true, 12, 3, 30, true, 50, true},
      {"chan 11 reads as 10", "12 1 2 3 10 20 30 50 1.5 36 99", true, true, 12, 3, 30, true, 50,
       true},
      {"chan 9 reads as 8", "4 1 2 3 10 20 30 40 1.5", true, true, 4, 3, 30, true, 40, false},
      {"chan 8", "4 1 2 3 10 20 30 40", true, true, 4, 3, 30, true, 40, false},
      {"chan 7 takes the line number", "1 2 3 10 20 30 40", true, true, 5, 3, 30, true, 40, false},
      {"chan 6", "1 2 3 10 20 30", true, false, 0, 0, 0, false, 0, false},
      {"empty line", "\n", true, false, 0, 0, 0, false, 0, false},
      {"mov 6", "1 2 3 10 20 30\r\n", false, true, 5, 3, 30, false, 0, false},
      {"mov 7", "1 2 3 10 20 30 40", false, true, 5, 3, 30, true, 40, false},
      {"mov 8", "1 2 3 10 20 30 40 50", false, false, 0, 0, 0, false, 0, false},
      {"numbers stop at text", "1 2 3 x 20 30 40", true, false, 0, 0, 0, false, 0, false},
      {"any strtod form", "1e0 0x2 3. 1e1 2e1 3e1 4e1", true, true, 5, 3, 30, true, 40, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The line number passed is 5, so an expected frame of 5 means that the line had no frame
    // field of its own.
    const apChanRecord r = apReadChanRecord(c.line, c.isChan, 5);
    ASSERT_EQ(r.valid, c.valid);
    // The zeros in the rows of rejected lines are fillers and are not compared.
    if (!c.valid) continue;
    EXPECT_EQ(r.frame, c.frame);
    EXPECT_EQ(r.translate[2], c.tz);
    EXPECT_EQ(r.rotate[2], c.rz);
    EXPECT_EQ(r.hasVerticalFov, c.hasFov);
    if (c.hasFov) {
      EXPECT_EQ(r.verticalFov, c.fov);
    }
    EXPECT_EQ(r.hasFilmBack, c.hasFilm);
  }
  // The table has no columns for the film values, so one ten-field line is read again to check c8,
  // c9 and c10.
  const apChanRecord film = apReadChanRecord("12 1 2 3 10 20 30 50 1.5 36", true, 1);
  EXPECT_EQ(film.focalLength, 50);
  EXPECT_EQ(film.filmAspect, 1.5);
  EXPECT_EQ(film.filmWidth, 36);
}

// Gives each test a new camera below a root and an empty directory for its files. Any path a test
// creates there must be added to files, because TearDown deletes exactly those.
class ChanFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int id = -1;
    // The class pool is global and outlives a test, while SetUp runs before each one, so the class
    // is registered just the first time.
    if (!nxClasses.FindClassIdFromClassName(id, nxString("camera")))
      nxClasses.AddClass(nxString("camera"), nxString("camera"), CreateCamera, DestroyCamera,
                         nxString());
    camera = static_cast<apCameraNode*>(nxClasses.CreateObjectLean(nxString("camera"), &root, 1));
    // mkdtemp writes the directory's name into the buffer it is given, so the pattern has to be a
    // modifiable string and not a literal.
    std::string patternText = lvtest::TemporaryPattern("camera_chan_test_");
    char* pattern = patternText.data();
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  // The files go first, since rmdir removes a directory only when it is empty.
  void TearDown() override {
    for (const std::string& f : files) std::remove(f.c_str());
    rmdir(dir.c_str());
  }
  std::string Write(const char* name, const std::string& content) {
    const std::string path = dir + "/" + name;
    // Binary mode keeps line endings and NUL bytes as given. The stream is a temporary that closes
    // at the end of this statement, so the content is in the file before the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    files.push_back(path);
    return path;
  }
  // Sets a switch as the user would. The assertion ends just this helper when it fails, not the
  // calling test.
  void Option(const char* name) {
    ASSERT_TRUE(camera->SetParam(name, static_cast<unsigned char>(1), nxWhoUser, false));
  }
  // Imports, returning what went to standard error.
  std::string Import(const std::string& path, bool expectOk) {
    // Set as a system change: OnParamChanged asks whether to import at once when the changer is
    // nxWhoUserIndirect, and here the import must run from the call below alone.
    camera->SetParam("import_filename", nxString(path.c_str()), nxWhoSystem);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool ok = camera->ImportFile();
    // Both captures end before the check, so that a failure message is not swallowed by them. The
    // text in out is replaced by the next import.
    out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ok, expectOk) << err;
    return err;
  }
  int Index(const char* name) {
    int i = -1;
    // An EXPECT and not an ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(camera->FindParam(i, name)) << name;
    return i;
  }
  // The value of a key of one component at a frame; NaN without one.
  double Key(const char* name, int component, int frame) {
    // A parameter without animation and a frame without a key both give NaN. NaN equals nothing,
    // so a comparison with an expected value fails; tests for a missing key use isnan.
    const nxAnimate* anim = camera->ParamAnim(Index(name));
    if (!anim) return std::nan("");
    const nxAnimKey* k = anim->FindKeyForFrame(component, frame);
    return k ? k->Value() : std::nan("");
  }
  // Counts the keys of component 0, so a position keyed on x, y and z at two frames counts as 2.
  int NumKeys(const char* name) {
    const nxAnimate* anim = camera->ParamAnim(Index(name));
    return anim ? anim->NumKeys(0) : 0;
  }

  FramesRoot root;
  apCameraNode* camera = nullptr;
  std::string dir, out;
  std::vector<std::string> files;
};

TEST_F(ChanFileTest, FocalLengthLineKeysLensPositionAndRotation) {
  Option("import_focal_length");
  const std::string path = Write("cam.chan", "12 1 2 3 10 20 30 50 1.5 36\n");
  Import(path, true);
  EXPECT_EQ(out, "Successfully imported camera chan file\n");
  EXPECT_DOUBLE_EQ(Key("focal_length_in_mm", 0, 12), 50.0);
  EXPECT_DOUBLE_EQ(Key("film_aperture_in_mm", 0, 12), 36.0);
  // The aperture's height is its width over the aspect: 36 / 1.5 = 24.
  EXPECT_DOUBLE_EQ(Key("film_aperture_in_mm", 1, 12), 24.0);
  EXPECT_DOUBLE_EQ(Key("position", 0, 12), 1.0);
  EXPECT_DOUBLE_EQ(Key("position", 1, 12), 2.0);
  // The file's z axis points the other way, so 3 becomes -3.
  EXPECT_DOUBLE_EQ(Key("position", 2, 12), -3.0);
  // (-10, -20, 30) in ZXY, in the camera's own order.
  nxRotation expected(-10 * kDeg, -20 * kDeg, 30 * kDeg, 4);
  // Converts in place, from order 4 given above to the order in which the camera's rotation is
  // stored.
  expected.ConvertOrderToNative();
  EXPECT_NEAR(Key("rotation", 0, 12), expected.x / kDeg, 1e-9);
  EXPECT_NEAR(Key("rotation", 1, 12), expected.y / kDeg, 1e-9);
  EXPECT_NEAR(Key("rotation", 2, 12), expected.z / kDeg, 1e-9);
  // These two numbers do not pass through ConvertOrderToNative, so they would expose an error that
  // the import and the expected value shared.
  EXPECT_NEAR(Key("rotation", 0, 12), 10.0, 1e-9);
  EXPECT_NEAR(Key("rotation", 2, 12), -30.0, 1e-9);
  EXPECT_TRUE(std::isnan(Key("horizontal_fov", 0, 12)));  // fields follow unkeyed
  // Half the film width over the focal length, 18 / 50, gives a field of about 39.6 degrees.
  EXPECT_NEAR(camera->HorizontalFovValue(), 2 * std::atan(18.0 / 50.0) / kDeg, 1e-9);
}

// Found by fuzzing: this line leaves a camera outside any project with an infinite focal
// length, whose f-number text converted it to an int.
TEST_F(ChanFileTest, AnInfiniteFocalLengthGivesNoFNumberText) {
  // The length of 27 is spelled out because the text ends in a NUL that a plain C string would
  // drop. Reading stops at z1 after nine numbers, which count as eight, so the vertical field is
  // -0. That is not below 0, and 0.5 / tan(-0) is minus infinity, which the upper limit in
  // UpdateFocalLengthFromFOVs lets through.
  const std::string path = Write("inf.chan", std::string("11 0 2 2 0 2 -92 -0 0 z1 0\0", 27));
  // This camera has no parent, unlike the fixture's one. Whether its import succeeds is left open;
  // the test is about the text made afterwards.
  apCameraNode alone;
  alone.SetParam("import_filename", nxString(path.c_str()), nxWhoSystem);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  alone.ImportFile();
  const std::string text = alone.EquivalentFNumberText().Str();
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(std::isfinite(alone.FocalLengthMm()));
  EXPECT_EQ(text, "");
}

TEST_F(ChanFileTest, ZUpSwapsAxes) {
  Option("import_focal_length");
  Option("import_Z_up");
  Import(Write("cam.chan", "12 1 2 3 10 20 30 50 1.5 36\n"), true);
  // The file's (1, 2, 3) becomes (1, 3, 2): y and z change places and z is not negated, in
  // contrast to the import without this option.
  EXPECT_DOUBLE_EQ(Key("position", 0, 12), 1.0);
  EXPECT_DOUBLE_EQ(Key("position", 1, 12), 3.0);
  EXPECT_DOUBLE_EQ(Key("position", 2, 12), 2.0);
  nxRotation expected(-10 * kDeg, 30 * kDeg, 20 * kDeg, 4);
  expected.ConvertOrderToNative();
  EXPECT_NEAR(Key("rotation", 1, 12), expected.y / kDeg, 1e-9);
}

TEST_F(ChanFileTest, OffsetAndScaleMovePositions) {
  camera->SetParam("import_offset", nxVector(10, 20, 30), nxWhoUser, false);
  camera->SetParam("import_scale", 2.0, nxWhoUser, false);
  Import(Write("cam.mov", "1 2 3 0 0 0\n"), true);
  // Scale comes before offset, and both after the turn of z: 1 * 2 + 10 = 12, 2 * 2 + 20 = 24 and
  // -3 * 2 + 30 = 24. The key is at frame 1 because a mov line takes its line number.
  EXPECT_DOUBLE_EQ(Key("position", 0, 1), 12.0);
  EXPECT_DOUBLE_EQ(Key("position", 1, 1), 24.0);
  EXPECT_DOUBLE_EQ(Key("position", 2, 1), 24.0);
}

TEST_F(ChanFileTest, VerticalFieldKeysBothFieldsAtTheFilmAspect) {
  // Default lens option; 3:2 film back.
  Import(Write("cam.chan", "3 0 0 0 0 0 0 40\n"), true);
  EXPECT_DOUBLE_EQ(Key("vertical_fov", 0, 3), 40.0);
  // The aspect applies to the tangent of the half angle, not to the angle: 1.5 * tan(20) is about
  // 0.546, a field of about 57.3 degrees.
  EXPECT_NEAR(Key("horizontal_fov", 0, 3), 2 * std::atan(1.5 * std::tan(20 * kDeg)) / kDeg, 1e-9);
  EXPECT_NE(Key("horizontal_fov", 0, 3), 40.0);
  unsigned char useVertical = 0;
  camera->GetParam("use_vertical_fov", useVertical, nullptr);
  EXPECT_EQ(useVertical, 1);
  // Half the film height over the tangent of half the field, 12 / tan(20 degrees), is about 33 mm.
  // The focal length follows as a plain value and gets no keys.
  EXPECT_NEAR(camera->FocalLengthMm(), 12.0 / std::tan(20 * kDeg), 1e-9);
  EXPECT_EQ(NumKeys("focal_length_in_mm"), 0);
}

// The three imports share one camera, and the later blocks check what the earlier ones left, so
// their order matters.
TEST_F(ChanFileTest, LensOptions) {
  const std::string line = "2 0 0 0 0 0 0 50 1.5 36\n";
  {
    SCOPED_TRACE("focal length to fields");
    Option("import_focal_length_to_FOV");
    Import(Write("a.chan", line), true);
    EXPECT_EQ(NumKeys("focal_length_in_mm"), 0);
    EXPECT_DOUBLE_EQ(camera->FocalLengthMm(), 50.0);
    EXPECT_NEAR(Key("horizontal_fov", 0, 2), 2 * std::atan(18.0 / 50.0) / kDeg, 1e-9);
    EXPECT_FALSE(std::isnan(Key("vertical_fov", 0, 2)));
  }
  {
    SCOPED_TRACE("no fields, existing lens animation kept");
    Option("do_not_import_FOV");
    Import(Write("b.chan", "5 0 0 0 0 0 0 10 1 10\n"), true);
    EXPECT_DOUBLE_EQ(camera->FocalLengthMm(), 50.0);
    // The key at frame 2 comes from the block above. The file of this block is for frame 5, where
    // no field key may appear.
    EXPECT_FALSE(std::isnan(Key("horizontal_fov", 0, 2)));
    EXPECT_TRUE(std::isnan(Key("horizontal_fov", 0, 5)));
  }
  {
    SCOPED_TRACE("focal length without the columns");
    Option("import_focal_length");
    // Eight fields hold no film back, so this option finds no focal length to key, yet the field
    // keys of the first block are removed.
    Import(Write("c.chan", "7 0 0 0 0 0 0 40\n"), true);
    EXPECT_EQ(NumKeys("focal_length_in_mm"), 0);
    EXPECT_EQ(NumKeys("horizontal_fov"), 0);  // deleted by the lens import
  }
}

TEST_F(ChanFileTest, WrongFieldCountStopsKeepingEarlierKeys) {
  // The third line stops being numeric after one field. Its %s and %n must come out literally in
  // the message, which shows that file text is not used as a format.
  const std::string path = Write("bad.chan",
                                 "1 1 0 0 0 0 0 40\n"
                                 "2 2 0 0 0 0 0 40\n"
                                 "3 %s %n 4 5 6\n"
                                 "4 4 0 0 0 0 0 40\n");
  const std::string err = Import(path, false);
  EXPECT_EQ(err,
            "ERROR: Camera: ImportChan: .chan files are expected to have 7, 8 or 10 columns:\n"
            "3 %s %n 4 5 6\n" +
                path + ", line 3\n");
  EXPECT_EQ(out, "");
  EXPECT_EQ(NumKeys("position"), 2);
  EXPECT_DOUBLE_EQ(Key("position", 0, 2), 2.0);
}

TEST_F(ChanFileTest, MovLinesKeyConsecutiveFrames) {
  // Six and seven fields may be mixed in one file: only the second line has a field of view, so 30
  // is expected at frame 2.
  Import(Write("cam.mov", "1 0 0 0 0 0\n2 0 0 0 0 0 30\n3 0 0 0 0 0\n"), true);
  EXPECT_EQ(NumKeys("position"), 3);
  for (int f = 1; f <= 3; ++f) EXPECT_DOUBLE_EQ(Key("position", 0, f), f);
  EXPECT_DOUBLE_EQ(Key("vertical_fov", 0, 2), 30.0);
  // An empty line is not skipped; it counts as a line of no fields and ends the import.
  const std::string bad = Write("bad.mov", "1 0 0 0 0 0\n\n");
  const std::string err = Import(bad, false);
  EXPECT_EQ(err,
            "ERROR: Camera: ImportChan: Maya .mov files are expected to have 6 or 7 columns:\n\n" +
                bad + ", line 2\n");
  const std::string five = Write("five.mov", "1 2 3 4 5\n");
  EXPECT_EQ(Import(five, false),
            "ERROR: Camera: ImportChan: Maya .mov files are expected to have 6 or 7 columns:\n"
            "1 2 3 4 5\n" +
                five + ", line 1\n");
}

TEST_F(ChanFileTest, ImportFailures) {
  EXPECT_EQ(Import("", false), "ERROR: No file specified.\n");
  // The %d in the name must appear unchanged in the message.
  const std::string missing = dir + "/missing%d.chan";
  EXPECT_EQ(Import(missing, false),
            "ERROR: Camera: ImportChan: Cannot open file: \"" + missing + "\"\n");
  EXPECT_EQ(Import(Write("cam.fbx", "x"), false), "");
  // A file that opens but cannot be read (/proc/self/mem's first bytes never read) is no
  // empty file: the import fails with the reason instead of reporting success.
  const std::string unreadable = dir + "/unreadable.chan";
  // The link's name ends in .chan, which selects the chan importer, while reading it reaches the
  // process's memory file. Removing the path later deletes the link and not its target.
  ASSERT_EQ(symlink("/proc/self/mem", unreadable.c_str()), 0);
  files.push_back(unreadable);
  EXPECT_EQ(Import(unreadable, false),
            "ERROR: " + unreadable + ": line 1 cannot be read: Input/output error\n");
  EXPECT_EQ(out, "");
}

TEST_F(ChanFileTest, ExportWritesEveryFrameOfTheRange) {
  const std::string path = dir + "/out.chan";
  // Listed before the export, so the file is removed even if an assertion ends the test early.
  files.push_back(path);
  {
    nxtest::SyncRecorder sync;
    ASSERT_TRUE(apWriteChanFile(camera, nxString(path.c_str())));
    EXPECT_EQ(sync.Synced(), sync.OneDurableSave());
  }
  std::ifstream in(path);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(text.substr(0, 2), "1 ");

  // With the end before the start the export still succeeds and replaces the three lines with an
  // empty file.
  root.end = 0;
  ASSERT_TRUE(apWriteChanFile(camera, nxString(path.c_str())));
  std::ifstream empty(path);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(empty)), std::istreambuf_iterator<char>()),
            "");

  testing::internal::CaptureStderr();
  EXPECT_FALSE(apWriteChanFile(camera, nxString("/nonexistent/dir/out.chan")));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: Error writing file: /nonexistent/dir/out.chan\n");
}

TEST_F(ChanFileTest, ExportedLineSignsAndVerticalField) {
  root.start = root.end = 5;
  camera->SetParam("position", nxVector(1, 2, 3), nxWhoUser, false);
  camera->SetParam("rotation", nxVector(10, 20, 30), nxWhoUser, false);
  camera->SetParam("use_vertical_fov", static_cast<unsigned char>(1), nxWhoUser, false);
  camera->SetParam("vertical_fov", 40.0, nxWhoUser, false);
  const std::string path = dir + "/line.chan";
  files.push_back(path);
  ASSERT_TRUE(apWriteChanFile(camera, nxString(path.c_str())));
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  // Frame, position, rotation and vertical field. Position z and rotation y and z change sign on
  // the way out.
  EXPECT_EQ(line, "5 1 2 -3 10 -20 -30 40");

  // A horizontal field is written as the vertical one at the film aspect.
  camera->SetParam("use_horizontal_fov", static_cast<unsigned char>(1), nxWhoUser, false);
  camera->SetParam("horizontal_fov", 90.0, nxWhoUser, false);
  ASSERT_TRUE(apWriteChanFile(camera, nxString(path.c_str())));
  std::ifstream again(path);
  // Starts at zero, so a field missing from the line would fail the check below.
  double values[8] = {};
  for (double& v : values) again >> v;
  // A horizontal field of 90 degrees has a half tangent of 1; over the aspect 1.5 that is a
  // vertical field of about 67.4 degrees.
  EXPECT_NEAR(values[7], 2 * std::atan(1.0 / 1.5) / kDeg, 1e-4);
}

TEST_F(ChanFileTest, ExportedFileImportsBackToThePositions) {
  int pos = 0;
  camera->FindParam(pos, "position");
  for (int f = 1; f <= 3; ++f) {
    // SetParamKey takes no value, so the value to be keyed has to be set first.
    camera->SetParam(pos, nxVector(f, 2 * f, -f), camera, false);
    camera->SetParamKey(pos, -1, f, 1);
  }
  const std::string path = dir + "/round.chan";
  files.push_back(path);
  ASSERT_TRUE(apWriteChanFile(camera, nxString(path.c_str())));
  // Without this the old keys could satisfy the checks below in place of imported ones.
  camera->DeleteParamAnim(pos);
  Import(path, true);
  for (int f = 1; f <= 3; ++f) {
    SCOPED_TRACE(f);
    EXPECT_DOUBLE_EQ(Key("position", 0, f), f);
    EXPECT_DOUBLE_EQ(Key("position", 1, f), 2 * f);
    EXPECT_DOUBLE_EQ(Key("position", 2, f), -f);
  }
}

// A camera placed at planet scale: six significant digits ("%g") would put it 1.45 m off, and
// the frames' small steps would vanish. Every number reads back as the double that was written.
TEST_F(ChanFileTest, ExportedNumbersReadBackAsTheSameDoubles) {
  root.start = 1;
  root.end = 2;
  int pos = 0, rot = 0;
  camera->FindParam(pos, "position");
  camera->FindParam(rot, "rotation");
  // The two frames lie 0.001 apart in x, a step that survives only if the file carries enough
  // digits.
  const auto at = [](int f) {
    return nxVector(f == 1 ? 6378123.451 : 6378123.452, 0.1, -1234.5678);
  };
  for (int f = 1; f <= 2; ++f) {
    camera->SetParam(pos, at(f), camera, false);
    camera->SetParamKey(pos, -1, f, 1);
  }
  camera->SetParam(rot, nxVector(10.123456789, 1.0 / 3.0, -2e-7), camera, false);
  const std::string path = dir + "/planet.chan";
  files.push_back(path);
  ASSERT_TRUE(apWriteChanFile(camera, nxString(path.c_str())));
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  // Cuts the line at its second space, leaving the frame and x. The number is also expected
  // without surplus digits.
  EXPECT_EQ(line.substr(0, line.find(' ', line.find(' ') + 1)), "1 6378123.451");
  std::istringstream fields(line);
  std::vector<double> v;
  for (std::string t; fields >> t;) v.push_back(std::strtod(t.c_str(), nullptr));
  // An ASSERT, because the checks below index into the vector.
  ASSERT_EQ(v.size(), 8u);
  EXPECT_EQ(v[1], at(1).x);
  EXPECT_EQ(v[2], 0.1);
  EXPECT_EQ(v[3], 1234.5678);
  EXPECT_EQ(v[4], 10.123456789);
  EXPECT_EQ(v[5], -1.0 / 3.0);
  EXPECT_EQ(v[6], 2e-7);

  camera->DeleteParamAnim(pos);
  Import(path, true);
  for (int f = 1; f <= 2; ++f) {
    SCOPED_TRACE(f);
    // Exact comparison is intended: each double must survive the trip through text, and negating z
    // twice loses nothing.
    EXPECT_EQ(Key("position", 0, f), at(f).x);
    EXPECT_EQ(Key("position", 2, f), at(f).z);
  }
}

TEST_F(ChanFileTest, ExportWithoutChooserWritesNothing) {
  // With dialogs off (the command line) the chooser gives an empty name.
  const int allowed = apCommandLine.messageBoxesAllowed;
  apCommandLine.messageBoxesAllowed = 0;
  EXPECT_FALSE(camera->ExportNukeChan());
  // apCommandLine is global, so the old value is put back for the tests that follow.
  apCommandLine.messageBoxesAllowed = allowed;
  EXPECT_FALSE(camera->ExportFBX());
  EXPECT_FALSE(camera->ImportFBX());
}

TEST_F(ChanFileTest, SourceRotationOrderIsConvertedToTheCamerasOrder) {
  for (int order = 0; order < 6; ++order) {
    SCOPED_TRACE(order);
    camera->SetParam("import_rotation_order", order, nxWhoUser, false);
    Import(Write("order.chan", "1 0 0 0 10 20 30 40\n"), true);
    nxRotation expected(-10 * kDeg, -20 * kDeg, 30 * kDeg, static_cast<uint32_t>(order));
    expected.ConvertOrderToNative();
    EXPECT_NEAR(Key("rotation", 0, 1), expected.x / kDeg, 1e-9);
    EXPECT_NEAR(Key("rotation", 1, 1), expected.y / kDeg, 1e-9);
    EXPECT_NEAR(Key("rotation", 2, 1), expected.z / kDeg, 1e-9);
  }
  // The orders differ for this rotation: the option is not a no-op.
  nxRotation xyz(-10 * kDeg, -20 * kDeg, 30 * kDeg, 0), zxy(-10 * kDeg, -20 * kDeg, 30 * kDeg, 4);
  xyz.ConvertOrderToNative();
  zxy.ConvertOrderToNative();
  // Sums the differences of the three angles in radians. Without it, the loop above would also
  // pass if all orders gave the same result.
  EXPECT_GT(std::fabs(xyz.x - zxy.x) + std::fabs(xyz.y - zxy.y) + std::fabs(xyz.z - zxy.z), 1e-3);
}

TEST_F(ChanFileTest, RotationKeysTakeTheShorterTurnAndFramesRoundToWholeOnes) {
  // The turn from 170 to -170 is 20 degrees the short way, so the second key is stored beyond 180
  // in size instead of jumping by 340. Frame 2.6 rounds to 3.
  Import(Write("turn.chan", "1 0 0 0 0 0 170 40\n2.6 0 0 0 0 0 -170 40\n"), true);
  EXPECT_EQ(NumKeys("rotation"), 2);
  const double first = Key("rotation", 2, 1), second = Key("rotation", 2, 3);
  EXPECT_NEAR(std::fabs(first), 170.0, 1e-9);
  EXPECT_NEAR(std::fabs(second - first), 20.0, 1e-9);
}

TEST_F(ChanFileTest, FocalLengthImportSwitchesToTheHorizontalField) {
  camera->SetParam("use_vertical_fov", static_cast<unsigned char>(1), nxWhoUser, false);
  Option("import_focal_length");
  Import(Write("focal.chan", "1 0 0 0 0 0 0 50 1.5 36\n"), true);
  // Both start at the opposite of what is expected, so a GetParam that wrote nothing would be
  // noticed.
  unsigned char horizontal = 0, vertical = 1;
  camera->GetParam("use_horizontal_fov", horizontal, nullptr);
  camera->GetParam("use_vertical_fov", vertical, nullptr);
  EXPECT_EQ(horizontal, 1);
  EXPECT_EQ(vertical, 0);
}

TEST_F(ChanFileTest, ExportEndsAtTheLastRepresentableFrame) {
  // A range ending at the largest int frame: the frame counter must not wrap past it.
  root.start = 2147483646.0;
  root.end = 1e12;  // held at the largest int
  const std::string path = dir + "/last.chan";
  files.push_back(path);
  ASSERT_TRUE(apWriteChanFile(camera, nxString(path.c_str())));
  std::ifstream in(path);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) ++lines;
  EXPECT_EQ(lines, 2);
}

}  // namespace
