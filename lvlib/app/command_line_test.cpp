// Tests of the command-line parser: argument vectors against settings, result and messages.
#include "lvlib/app/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "nxlib/foundation/cores.h"
#include "nxlib/nodes/report.h"

namespace {

// Copies by Length() rather than up to the first zero byte, so a path is compared whole. As
// std::string, both values are also printed readably when a check fails.
std::string S(const nxString& s) { return std::string(s.Str(), s.Length()); }

// Compares field by field with EXPECT, so one wrong field is named and the rest are still
// compared. A field added to apCommandLineSettings needs its own line here, otherwise an option
// that sets it wrongly passes unnoticed.
void ExpectSameSettings(const apCommandLineSettings& got, const apCommandLineSettings& want) {
  EXPECT_EQ(got.hideMode, want.hideMode);
  EXPECT_EQ(got.exitWhenDone, want.exitWhenDone);
  EXPECT_EQ(got.renderRequested, want.renderRequested);
  EXPECT_EQ(got.framesGiven, want.framesGiven);
  EXPECT_EQ(got.frameList, want.frameList);
  EXPECT_EQ(got.projectGiven, want.projectGiven);
  EXPECT_EQ(S(got.projectPath), S(want.projectPath));
  EXPECT_EQ(got.renderNodeGiven, want.renderNodeGiven);
  EXPECT_EQ(S(got.renderNodePath), S(want.renderNodePath));
  EXPECT_EQ(got.renderLayerGiven, want.renderLayerGiven);
  EXPECT_EQ(S(got.renderLayerPath), S(want.renderLayerPath));
  EXPECT_EQ(got.outputGiven, want.outputGiven);
  EXPECT_EQ(S(got.outputPath), S(want.outputPath));
  EXPECT_EQ(got.extraOutputGiven, want.extraOutputGiven);
  EXPECT_EQ(S(got.extraOutputPath), S(want.extraOutputPath));
  EXPECT_EQ(got.extraOutputSubfoldersOn, want.extraOutputSubfoldersOn);
  EXPECT_EQ(got.extraOutputSubfoldersOff, want.extraOutputSubfoldersOff);
  EXPECT_EQ(got.ocioOn, want.ocioOn);
  EXPECT_EQ(got.ocioOff, want.ocioOff);
  EXPECT_EQ(got.cropOutput, want.cropOutput);
  // The fractions are compared exactly, without a tolerance. That holds because the parser must
  // give the same double as the literal in the table: "1e-1" has to equal 0.1 to the last bit.
  EXPECT_EQ(got.tileX[0], want.tileX[0]);
  EXPECT_EQ(got.tileX[1], want.tileX[1]);
  EXPECT_EQ(got.tileY[0], want.tileY[0]);
  EXPECT_EQ(got.tileY[1], want.tileY[1]);
  EXPECT_EQ(got.threadsGiven, want.threadsGiven);
  EXPECT_EQ(got.threads, want.threads);
  EXPECT_EQ(got.previewThreads, want.previewThreads);
  EXPECT_EQ(got.messageBoxesAllowed, want.messageBoxesAllowed);
  EXPECT_EQ(got.show3DPreview, want.show3DPreview);
  EXPECT_EQ(got.showNetworkView, want.showNetworkView);
  EXPECT_EQ(got.layoutSwitchRtppt, want.layoutSwitchRtppt);
}

using Edit = std::function<void(apCommandLineSettings&)>;

// What a successful parse always leaves: hide mode on, message boxes off.
void Hidden(apCommandLineSettings& s) {
  // Some failing cases apply this too: when -r comes before the bad option, it has already put
  // both values in place. With "-r -f x" they are set, with "-f abc -r" they are not.
  s.hideMode = 1;
  s.messageBoxesAllowed = 0;
}

// The kError texts are the whole expected standard error, prefix and line end included, so an
// extra line or a changed word fails the case. This one covers a value that is absent or does not
// parse; a list that parses but yields no frame, such as "5-1", has a message quoting the value.
const char* const kErrorF =
    "ERROR: Command line parse error. Expected a frame number or a frame range after -f.\n";
// Expected when fewer than two values follow or one does not start with a number. Two numbers that
// form no tile, such as 0.5 and 0.2, give a different message that quotes them.
const char* const kErrorTileX =
    "ERROR: Command line parse error. Expected two numbers after -tilex.\n";
const char* const kErrorTileY =
    "ERROR: Command line parse error. Expected two numbers after -tiley.\n";
// A number followed by other text does not lead here: "12abc" gives 12, while "many" gives this
// error.
const char* const kErrorPreviewThreads =
    "ERROR: Command line parse error. Expected a number after -previewthreads.\n";
// Also expected for a number too large for an int, such as 99999999999, which must be refused and
// not wrapped or clamped.
const char* const kErrorThreads =
    "ERROR: Command line parse error. Expected a number after -threads.\n";

// One row of the table, filled by position. Members after `want` may be left off, but a row that
// sets a late one must spell out those before it: the -threads rows give two empty texts and an
// empty queue to reach coreOverride.
struct ArgsCase {
  std::vector<const char*> args;  // without the program
  bool ok;
  // Names just the fields that differ from a default-constructed apCommandLineSettings; those it
  // leaves alone are expected to keep their defaults.
  Edit want;  // applied to the defaults
  // Compared in every case, so leaving this or stdoutText empty demands that the parser prints
  // nothing on that stream.
  const char* stderrText = "";
  const char* stdoutText = "";
  // One inner vector for each queued command, option name first. Left empty, it demands an empty
  // queue, also after a parse error.
  std::vector<std::vector<std::string>> queue = {};
  int coreOverride = 0;  // 0: none expected
};

// Labels a case in failure output. The brackets keep empty arguments and inner spaces visible: "b"
// and "c d" give "[b] [c d]", and a single empty argument gives "[]".
std::string Joined(const std::vector<const char*>& args) {
  std::string text;
  // Each argument adds at least "[]", so the text is empty for the first one only and no later
  // separator is lost, even after an empty argument.
  for (const char* a : args) text += std::string(text.empty() ? "" : " ") + "[" + a + "]";
  return text;
}

// The table is built on the first call and then shared by reference. The order of the rows carries
// no meaning, because the test resets the global state before each one.
const std::vector<ArgsCase>& Cases() {
  static const std::vector<ArgsCase> kCases = {
      {{}, true, Hidden},
      // The project: bare only as the first argument.
      {{"scene.lvd", "-r", "-f", "1-3"},
       true,
       [](apCommandLineSettings& s) {
         Hidden(s);
         s.projectGiven = 1, s.projectPath = "scene.lvd";
         // -r alone sets both fields: asking for a render also asks the program to exit
         // afterwards.
         s.renderRequested = 1, s.exitWhenDone = 1;
         s.framesGiven = 1, s.frameList = {1, 2, 3};
       }},
      {{"-r", "scene.lvd"},
       true,
       [](apCommandLineSettings& s) { Hidden(s), s.renderRequested = 1, s.exitWhenDone = 1; }},
      {{"-unknown"},
       true,
       [](auto& s) { Hidden(s), s.projectGiven = 1, s.projectPath = "-unknown"; }},
      {{""}, true, Hidden},
      {{"a.lvd", "b.lvd", "-Hide", "-ocio=Yes"},
       true,
       [](auto& s) { Hidden(s), s.projectGiven = 1, s.projectPath = "a.lvd"; }},
      {{"-p", "a.lvd"},
       true,
       [](auto& s) { Hidden(s), s.projectGiven = 1, s.projectPath = "a.lvd"; }},
      {{"-w", "a.lvd"},
       true,
       [](auto& s) { Hidden(s), s.projectGiven = 1, s.projectPath = "a.lvd"; }},
      {{"/w", "a.lvd"},
       true,
       [](auto& s) { Hidden(s), s.projectGiven = 1, s.projectPath = "a.lvd"; }},
      {{"first.lvd", "-p", "second.lvd"},
       true,
       [](auto& s) { Hidden(s), s.projectGiven = 1, s.projectPath = "second.lvd"; }},
      // Switches.
      {{"-hide"}, true, Hidden},
      {{"/hide"}, true, Hidden},
      {{"-exit"}, true, [](auto& s) { Hidden(s), s.exitWhenDone = 1; }},
      {{"/exit"}, true, [](auto& s) { Hidden(s), s.exitWhenDone = 1; }},
      {{"-rtppt", "-no3dpreview", "-nonetworkview", "-cropoutput"},
       true,
       [](auto& s) {
         Hidden(s);
         // The two -no switches clear fields whose default is 1, while the other two set fields
         // whose default is 0.
         s.layoutSwitchRtppt = 1, s.show3DPreview = 0, s.showNetworkView = 0, s.cropOutput = 1;
       }},
      {{"-oxsubfolders"}, true, [](auto& s) { Hidden(s), s.extraOutputSubfoldersOn = 1; }},
      {{"-oxsubfolders=y"}, true, [](auto& s) { Hidden(s), s.extraOutputSubfoldersOn = 1; }},
      {{"-oxsubfolders=yes"}, true, [](auto& s) { Hidden(s), s.extraOutputSubfoldersOn = 1; }},
      {{"-oxsubfolders=n"}, true, [](auto& s) { Hidden(s), s.extraOutputSubfoldersOff = 1; }},
      {{"-oxsubfolders=no"}, true, [](auto& s) { Hidden(s), s.extraOutputSubfoldersOff = 1; }},
      {{"-ocio"}, true, [](auto& s) { Hidden(s), s.ocioOn = 1; }},
      {{"-ocio=y"}, true, [](auto& s) { Hidden(s), s.ocioOn = 1; }},
      {{"-ocio=yes"}, true, [](auto& s) { Hidden(s), s.ocioOn = 1; }},
      {{"-ocio=n"}, true, [](auto& s) { Hidden(s), s.ocioOff = 1; }},
      {{"-ocio=no"}, true, [](auto& s) { Hidden(s), s.ocioOff = 1; }},
      {{"-ocio=yes", "-ocio=no", "-oxsubfolders", "-oxsubfolders=n"},
       true,
       [](auto& s) {
         Hidden(s);
         // A later "no" does not take back an earlier "yes": both flags of each pair end up set.
         s.ocioOn = 1, s.ocioOff = 1, s.extraOutputSubfoldersOn = 1, s.extraOutputSubfoldersOff = 1;
       }},
      // Options with values; a value is taken unchanged, also when it begins with a minus sign.
      {{"-rendernode", "/Render 1", "-renderlayer", "layers/main"},
       true,
       [](auto& s) {
         Hidden(s);
         // The value begins with a slash, which also introduces options such as /hide, yet it is
         // taken as the path because it follows -rendernode.
         s.renderNodeGiven = 1, s.renderNodePath = "/Render 1";
         s.renderLayerGiven = 1, s.renderLayerPath = "layers/main";
       }},
      {{"-o", "out/frame.%04d.exr", "-ox", "-r"},
       true,
       [](auto& s) {
         Hidden(s);
         s.outputGiven = 1, s.outputPath = "out/frame.%04d.exr";
         // The "-r" is used up as the value of -ox, so no render is requested and exitWhenDone
         // stays 0.
         s.extraOutputGiven = 1, s.extraOutputPath = "-r";
       }},
      {{"-o", "a.bmp", "-o", "b.bmp", "-f", "1-3", "-f", "7"},
       true,
       [](auto& s) {
         Hidden(s);
         // The last value wins. The second -f replaces the list, giving {7} and not {1, 2, 3, 7}.
         s.outputGiven = 1, s.outputPath = "b.bmp", s.framesGiven = 1, s.frameList = {7};
       }},
      {{"-f", "10-1/-3,20"},
       true,
       [](auto& s) {
         // The part after the slash is the step: 10-1/-3 counts 10, 7, 4, 1 with the end included,
         // then the comma adds 20. The order given is kept, not sorted.
         Hidden(s), s.framesGiven = 1, s.frameList = {10, 7, 4, 1, 20};
       }},
      {{"-tilex", "0.25", "0.75", "-tiley", "1e-1", "1"},
       true,
       [](auto& s) {
         Hidden(s);
         s.tileX[0] = 0.25, s.tileX[1] = 0.75, s.tileY[0] = 0.1, s.tileY[1] = 1.0;
       }},
      {{"-tilex", "0", "1", "-tiley", "0.999", "1"},
       true,
       [](auto& s) { Hidden(s), s.tileY[0] = 0.999; }},
      {{"-tilex", "0.5abc", "1x", "-previewthreads", "12abc"},
       true,
       [](auto& s) { Hidden(s), s.tileX[0] = 0.5, s.tileX[1] = 1.0, s.previewThreads = 12; }},
      {{"-previewthreads", "4"}, true, [](auto& s) { Hidden(s), s.previewThreads = 4; }},
      {{"-threads", "8"},
       true,
       [](auto& s) { Hidden(s), s.threadsGiven = 1, s.threads = 8; },
       "",
       "",
       {},
       8},
      {{"-threads", " 3 cores"},
       true,
       [](auto& s) { Hidden(s), s.threadsGiven = 1, s.threads = 3; },
       "",
       "",
       {},
       3},
      {{"scene.lvd", "-exportvdb", "clouds/c1", "out.vdb"},
       true,
       [](auto& s) {
         // An export sets exitWhenDone but not renderRequested, so the program is to exit after
         // the export without rendering.
         Hidden(s), s.exitWhenDone = 1, s.projectGiven = 1, s.projectPath = "scene.lvd";
       },
       "",
       "Received command: \"-exportvdb\" \"clouds/c1\" \"out.vdb\"\n",
       {{"-exportvdb", "clouds/c1", "out.vdb"}}},
      {{"-exportvdb", "a", "-r", "-exportvdb", "b", "c d"},
       true,
       [](auto& s) { Hidden(s), s.exitWhenDone = 1; },
       "",
       "Received command: \"-exportvdb\" \"a\" \"-r\"\n"
       "Received command: \"-exportvdb\" \"b\" \"c d\"\n",
       {{"-exportvdb", "a", "-r"}, {"-exportvdb", "b", "c d"}}},
      // Parse errors stop at once: later arguments are not read and hide mode is not forced.
      {{"-f", "abc", "-r"}, false, [](auto& s) { s.framesGiven = 1; }, kErrorF},
      {{"-f"}, false, [](auto& s) { s.framesGiven = 1; }, kErrorF},
      {{"-f", "7-7/0"}, false, [](auto& s) { s.framesGiven = 1; }, kErrorF},
      // Ranges that parse but run the wrong way ask for no frame: refused, naming the value.
      {{"-f", "5-1", "-r"},
       false,
       [](auto& s) { s.framesGiven = 1; },
       "ERROR: Command line parse error. The frame list \"5-1\" after -f gives no frames.\n"},
      {{"-r", "-f", "1-3/-1"},
       false,
       [](auto& s) { Hidden(s), s.renderRequested = 1, s.exitWhenDone = 1, s.framesGiven = 1; },
       "ERROR: Command line parse error. The frame list \"1-3/-1\" after -f gives no frames.\n"},
      {{"-f", "10-5,7-7/0,%s"},
       false,
       [](auto& s) { s.framesGiven = 1; },
       "ERROR: Command line parse error. The frame list \"10-5,7-7/0,%s\" after -f gives no "
       "frames.\n"},
      {{"-o", "out.bmp", "-f", ","},
       false,
       [](auto& s) { s.outputGiven = 1, s.outputPath = "out.bmp", s.framesGiven = 1; },
       kErrorF},
      {{"-r", "-f", "x"},
       false,
       [](auto& s) { Hidden(s), s.renderRequested = 1, s.exitWhenDone = 1, s.framesGiven = 1; },
       kErrorF},
      {{"-tilex", "0.25"}, false, [](auto&) {}, kErrorTileX},
      {{"-tilex", "0.25", "x"}, false, [](auto&) {}, kErrorTileX},
      {{"-tilex"}, false, [](auto&) {}, kErrorTileX},
      // Tiles outside the frame, reversed or empty are refused, naming the option and values.
      {{"-tilex", "0.5", "0.2", "-r"},
       false,
       [](auto&) {},
       "ERROR: Command line parse error. The fractions \"0.5\" and \"0.2\" after -tilex are no "
       "tile of the frame: each must lie from 0 to 1, the first below the second.\n"},
      {{"-tilex", "0", "2"},
       false,
       [](auto&) {},
       "ERROR: Command line parse error. The fractions \"0\" and \"2\" after -tilex are no tile "
       "of the frame: each must lie from 0 to 1, the first below the second.\n"},
      {{"-tilex", "0.25", "0.75", "-tiley", "-1e-1", "1"},
       false,
       [](auto& s) { s.tileX[0] = 0.25, s.tileX[1] = 0.75; },
       "ERROR: Command line parse error. The fractions \"-1e-1\" and \"1\" after -tiley are no "
       "tile of the frame: each must lie from 0 to 1, the first below the second.\n"},
      {{"-tiley", "0.5", "0.5"},
       false,
       [](auto&) {},
       "ERROR: Command line parse error. The fractions \"0.5\" and \"0.5\" after -tiley are no "
       "tile of the frame: each must lie from 0 to 1, the first below the second.\n"},
      {{"-tilex", "nan", "1"},
       false,
       [](auto&) {},
       "ERROR: Command line parse error. The fractions \"nan\" and \"1\" after -tilex are no "
       "tile of the frame: each must lie from 0 to 1, the first below the second.\n"},
      {{"-tiley", "0", "inf"},
       false,
       [](auto&) {},
       "ERROR: Command line parse error. The fractions \"0\" and \"inf\" after -tiley are no "
       "tile of the frame: each must lie from 0 to 1, the first below the second.\n"},
      {{"-tiley", "x", "1"}, false, [](auto&) {}, kErrorTileY},
      {{"-tiley", "0"}, false, [](auto&) {}, kErrorTileY},
      {{"-previewthreads", "many"}, false, [](auto&) {}, kErrorPreviewThreads},
      {{"-previewthreads"}, false, [](auto&) {}, kErrorPreviewThreads},
      {{"-threads", "eight"}, false, [](auto& s) { s.threadsGiven = 1; }, kErrorThreads},
      {{"-threads"}, false, [](auto& s) { s.threadsGiven = 1; }, kErrorThreads},
      {{"-threads", "99999999999"}, false, [](auto& s) { s.threadsGiven = 1; }, kErrorThreads},
      {{"-exportvdb", "clouds/c1"},
       false,
       [](auto&) {},
       "ERROR: Command line parse error. Expected a cloud layer path and a file name after "
       "-exportvdb.\n"},
      {{"-renderlayer"},
       false,
       [](auto&) {},
       "ERROR: Command line parse error. Expected a render layer path after -renderlayer.\n"},
      {{"-rendernode"},
       false,
       [](auto&) {},
       "ERROR: Command line parse error. Expected a render node path after -rendernode.\n"},
      {{"-o"},
       false,
       [](auto&) {},
       "ERROR: Command line parse error. Expected a file name after -o.\n"},
      {{"-ox"},
       false,
       [](auto&) {},
       "ERROR: Command line parse error. Expected a file name after -ox.\n"},
      {{"-p"},
       false,
       [](auto&) {},
       "ERROR: Command line parse error. Expected a project file after -p.\n"},
      {{"-w"},
       false,
       [](auto&) {},
       "ERROR: Command line parse error. Expected a project file after -w.\n"},
      {{"a.lvd", "/w"},
       false,
       [](auto& s) { s.projectGiven = 1, s.projectPath = "a.lvd"; },
       "ERROR: Command line parse error. Expected a project file after /w.\n"},
  };
  return kCases;
}

// Runs each row through the real parser and checks its result, both output streams, the settings,
// the dialog flag, the queue and, where given, the core count. The checks are EXPECTs, so one
// failing row does not hide the rows after it.
TEST(CommandLine, ArgumentVectorsGiveTheirSettingsResultAndMessages) {
  for (const ArgsCase& c : Cases()) {
    SCOPED_TRACE(Joined(c.args));
    // The parser writes just what the given options touch, so values from the previous row would
    // show up in this one. The dialog flag and the core override live outside apCommandLine and
    // need their own resets.
    apCommandLine = apCommandLineSettings();
    nxDoDlgBoxes = 1;
    nxSetFinalOverrideNumCores(false, 0);

    // Stands for argv[0], which the parser skips. The strings are copied because argv needs
    // writable char pointers and the table holds literals.
    std::vector<std::string> storage = {"lvrender"};
    for (const char* a : c.args) storage.push_back(a);
    std::vector<char*> argv;
    // Pointers are taken only once `storage` has stopped growing; a later push_back could move the
    // strings and leave the pointers dangling.
    for (std::string& a : storage) argv.push_back(a.data());
    // As for main, a null pointer ends the array and is not counted: {"-f"} gives argc 2 with
    // argv[2] null.
    argv.push_back(nullptr);

    apCommandQueue queue;
    // Capture spans the parse alone. It must end before the first EXPECT, or the test's own
    // failure messages would be swallowed and mixed into the compared text.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const bool ok = apParseArgs(int(storage.size()), argv.data(), queue);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(err, c.stderrText);
    EXPECT_EQ(out, c.stdoutText);
    // Starts from defaults, not from the parsed settings, so an option that changes a field beyond
    // its own is caught.
    apCommandLineSettings want;
    c.want(want);
    ExpectSameSettings(apCommandLine, want);
    // Dialogs go off exactly where message boxes do.
    EXPECT_EQ(nxDoDlgBoxes.load() != 0, want.messageBoxesAllowed != 0);

    // Turned into plain strings so that the queue can be compared with the row by == and printed
    // on failure.
    std::vector<std::vector<std::string>> gotQueue;
    for (const apCommand& command : queue) {
      gotQueue.emplace_back();
      for (const nxString& element : command) gotQueue.back().push_back(S(element));
    }
    EXPECT_EQ(gotQueue, c.queue);

    bool overridden = false;
    const int cores = nxNumCoresToUse(overridden);
    // Rows with 0 skip the comparison, since they expect no particular count.
    if (c.coreOverride != 0) {
      EXPECT_EQ(cores, c.coreOverride);
    }
  }
  // Puts the process-wide state back for tests that run later in the same program, which would
  // otherwise inherit hide mode and disabled dialogs from the last successful row.
  apCommandLine = apCommandLineSettings();
  nxDoDlgBoxes = 1;
  nxSetFinalOverrideNumCores(false, 0);
}

// Covers lines without any argument to read. The settings are checked after both calls, so they
// show the combined effect.
TEST(CommandLine, ParsesNothingBeyondAnEmptyOrMissingArgumentArray) {
  apCommandLine = apCommandLineSettings();
  nxDoDlgBoxes = 1;
  apCommandQueue queue;
  char program[] = "lvrender";
  char* argv[] = {program, nullptr};
  // With argc 0 the array is null, so the parser must go by the count and not touch argv, not even
  // argv[0].
  EXPECT_TRUE(apParseArgs(0, nullptr, queue));
  EXPECT_TRUE(apParseArgs(1, argv, queue));
  // An empty line counts as a successful parse, so it turns hide mode on and the dialogs off like
  // any other.
  EXPECT_EQ(apCommandLine.hideMode, 1);
  EXPECT_EQ(apCommandLine.messageBoxesAllowed, 0);
  EXPECT_EQ(nxDoDlgBoxes.load(), 0);
  EXPECT_EQ(apCommandLine.projectGiven, 0);
  EXPECT_TRUE(queue.empty());
  apCommandLine = apCommandLineSettings();
  nxDoDlgBoxes = 1;
}

}  // namespace
