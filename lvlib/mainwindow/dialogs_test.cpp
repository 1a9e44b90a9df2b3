// Tests of the questions: what the box is asked, how its answer maps, and no box when boxes are
// off.
#include "lvlib/mainwindow/dialogs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "lvlib/app/command_line.h"
#include "lvlib/mainwindow/report.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/testing/scoped_test_environment.h"

namespace {

// Runs the dialog functions against a recording platform, which logs what would be shown as text
// lines and answers from preset fields. The question and report tests walk tables of cases, giving
// each case its own switch setting and its own platform, so a log holds the lines of one case
// only. BoxesAllowed sets the global switch and puts the old value back at the end of its scope,
// so a case cannot affect later ones. The file dialog tests share a fixture with a folder of their
// own, because the preset answers are paths of files.
struct BoxesAllowed {
  explicit BoxesAllowed(int allowed) { apCommandLine.messageBoxesAllowed = allowed; }
  ~BoxesAllowed() { apCommandLine.messageBoxesAllowed = saved; }
  // Member initialisers run before the constructor's body, so this reads the switch before it is
  // overwritten.
  int saved = apCommandLine.messageBoxesAllowed;
};

TEST(Dialogs, YesNoAndOKCancelAnswerThroughTheMessageBox) {
  using Question = int (*)(Orvane::OVWindow*, const nxString&);
  struct Case {
    const char* name;
    Question ask;
    int allowed, buttonChosen, answer;
    const char* shown;  // the recorded box, or null for none
  };
  // The fields follow the arguments of the box: type, product name, question, three button texts,
  // default button and cancel button. The empty field before the 1 is the unused third button.
  const char* yesNo = "MessageBox 1|Lumivale 4|Keep it?|Yes|No||1|2";
  const char* okCancel = "MessageBox 1|Lumivale 4|Keep it?|OVDEFAULTTEXT|OVDEFAULTTEXT||1|2";
  const Case kCases[] = {
      {"yes", apYesNo, 1, 0, 0, yesNo},
      {"no", apYesNo, 1, 1, 1, yesNo},
      {"yes/no, a third answer", apYesNo, 1, 2, -1, yesNo},
      {"yes/no, no answer", apYesNo, 1, -1, -1, yesNo},
      {"yes/no, boxes off", apYesNo, 0, 0, -1, nullptr},
      {"ok", apOKCancel, 1, 0, 0, okCancel},
      {"cancel", apOKCancel, 1, 1, 1, okCancel},
      {"ok/cancel, a third answer", apOKCancel, 1, 2, -1, okCancel},
      {"ok/cancel, boxes off", apOKCancel, 0, 0, -1, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BoxesAllowed boxes(c.allowed);
    // The platform is not handed to the code under test. Constructing it is enough for the
    // framework to use it, so it has to exist before the question is asked.
    Orvane::recording::RecordingPlatform platform;
    platform.messageBoxAnswer = c.buttonChosen;
    EXPECT_EQ(c.ask(nullptr, nxString("Keep it?")), c.answer);
    // Comparing the whole log also catches a second box, or a box shown although the switch is
    // off.
    EXPECT_EQ(platform.log,
              c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
  }
}

TEST(Dialogs, TheThreeButtonBoxesAnswerSaveGoOnOrCancel) {
  using Question = int (*)(Orvane::OVWindow*, const nxString&);
  struct Case {
    const char* name;
    Question ask;
    int allowed, buttonChosen, answer;
    const char* shown;
  };
  // Both boxes keep Cancel in the middle. A press on position 1 must therefore come back as 2 and
  // a press on position 2 as 1, which a mapping that merely passed positions through would fail.
  const char* discard = "MessageBox 1|Lumivale 4|Unsaved.|&Save|&Cancel|D&iscard|1|2";
  const char* exit = "MessageBox 1|Lumivale 4|Unsaved.|Save and Quit|&Cancel|Quit|1|2";
  const Case kCases[] = {
      {"save", apSaveDiscardCancel, 1, 0, 0, discard},
      {"cancel", apSaveDiscardCancel, 1, 1, 2, discard},
      {"discard", apSaveDiscardCancel, 1, 2, 1, discard},
      // An answer outside the buttons never saves.
      {"discard box, no answer", apSaveDiscardCancel, 1, -1, 2, discard},
      {"discard box, a fourth answer", apSaveDiscardCancel, 1, 3, 2, discard},
      {"discard box, boxes off", apSaveDiscardCancel, 0, 0, 1, nullptr},
      {"save and quit", apSaveExitCancel, 1, 0, 0, exit},
      {"exit cancel", apSaveExitCancel, 1, 1, 2, exit},
      {"quit", apSaveExitCancel, 1, 2, 1, exit},
      {"exit box, out of range", apSaveExitCancel, 1, 7, 2, exit},
      {"exit box, boxes off", apSaveExitCancel, 0, 2, 1, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BoxesAllowed boxes(c.allowed);
    Orvane::recording::RecordingPlatform platform;
    platform.messageBoxAnswer = c.buttonChosen;
    EXPECT_EQ(c.ask(nullptr, nxString("Unsaved.")), c.answer);
    EXPECT_EQ(platform.log,
              c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
  }
}

// Where the platform shows nothing the box answers its cancel button: No, and Cancel.
TEST(Dialogs, AHeadlessBoxAnswersItsCancelButton) {
  // No recording platform is made here, so the framework's own answer comes back. Cancel button 2
  // is position 1, which the two-button functions return unchanged; -1 would mean that the answer
  // was out of range or the switch off.
  BoxesAllowed boxes(1);
  EXPECT_EQ(apYesNo(nullptr, nxString("Keep it?")), 1);
  EXPECT_EQ(apOKCancel(nullptr, nxString("Keep it?")), 1);
}

TEST(Dialogs, ReportsPrintTheirLineAndShowAOneButtonBoxOnlyWhileDialogsAreOn) {
  struct Case {
    int allowed;
    void (*report)(const nxString&);
    const char* out;
    const char* err;
    const char* shown;
  };
  // The printed text is the same with the switch on or off. Warnings go to standard output and
  // errors to standard error, and the box type is 1 or 2 accordingly.
  const Case kCases[] = {
      {0, apReportWarning, "Warning: Look out\n", "", nullptr},
      {0, apReportError, "", "ERROR: Look out\n", nullptr},
      {1, apReportWarning, "Warning: Look out\n", "",
       "MessageBox 1|Lumivale 4|Look out|OVDEFAULTTEXT|||1|2"},
      {1, apReportError, "", "ERROR: Look out\n",
       "MessageBox 2|Lumivale 4|Look out|OVDEFAULTTEXT|||1|2"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.shown ? c.shown : c.out);
    BoxesAllowed boxes(c.allowed);
    Orvane::recording::RecordingPlatform platform;
    // Both streams are captured, as each row expects one of them to stay empty and so catches a
    // line sent to the wrong one. GoogleTest allows one capture per stream at a time, so both must
    // be ended before the next round.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    c.report(nxString("Look out"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    EXPECT_EQ(platform.log,
              c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
  }
}

// The id tells the tests which filter was picked, even when two share an extension.
apFileFilterItem Filter(const char* description, const char* extension, int id) {
  apFileFilterItem item;
  item.SetDescription(description);
  item.AddExtension(extension);
  item.SetID(id);
  return item;
}

class FileDialogs : public ::testing::Test {
 protected:
  // A file of the test's folder, made empty when it is not there yet.
  std::string File(const std::string& name) {
    const std::string path = env.Root() + "/" + name;
    // Append mode creates a missing file and leaves an existing one alone, so the same name can be
    // asked for repeatedly, as the check in the open dialog test does.
    std::ofstream(path, std::ios::app);
    return path;
  }
  // A file of the test's folder that is not made.
  std::string NewFile(const std::string& name) const { return env.Root() + "/new-" + name; }
  Orvane::testing::ScopedTestEnvironment env;
  Orvane::recording::RecordingPlatform platform;
};

TEST_F(FileDialogs, WithDialogsOffNothingIsAskedAndTheOutArgumentsStay) {
  BoxesAllowed boxes(0);
  // A file stands ready to be chosen, so an empty answer below comes from the switch and not from
  // a dialog with nothing to offer.
  platform.dialogFiles = {File("scene.tif")};
  std::vector<apFileFilterItem> filters{Filter("TIFF", "tif", 1)};
  apFileFilterItem chosen = Filter("Kept", "exr", 9);
  // The function writes only 0 or 1 here, so a 7 afterwards shows that the argument was not
  // touched.
  unsigned char cancelled = 7;
  EXPECT_EQ(apGetSaveFilename(nullptr, nxString("scene"), filters, chosen, cancelled).Length(), 0u);
  EXPECT_EQ(apGetOpenFilename(nullptr, nxString("Open"), filters, nullptr).Length(), 0u);
  EXPECT_EQ(chosen.GetID(), 9);
  EXPECT_EQ(cancelled, 7);
  EXPECT_TRUE(platform.log.empty());
}

TEST_F(FileDialogs, TheSuggestedNameIsOfferedWithTheStandardSeparator) {
  BoxesAllowed boxes(1);
  std::vector<apFileFilterItem> filters{Filter("Projects", "lvd", 1)};
  apFileFilterItem chosen;
  // Starts at 0, so the 1 expected at the end must have been written by the call.
  unsigned char cancelled = 0;
  EXPECT_EQ(apGetSaveFilename(nullptr, nxString("a\\b/c.lvd"), filters, chosen, cancelled).Length(),
            0u);
  // The suggested name stands between the two empty texts that the call passes around it, followed
  // by the filter's description.
  EXPECT_EQ(platform.log, std::vector<std::string>{"SaveDialog |a/b/c.lvd||Projects;|"});
  // A dialog that failed still reports itself cancelled.
  EXPECT_EQ(cancelled, 1);
}

TEST_F(FileDialogs, TheChosenFilterIsTheFirstThatTakesTheChosenExtension) {
  BoxesAllowed boxes(1);
  // `accepted` is the platform's answer and `chosenId` the id expected in `chosen` afterwards. As
  // `chosen` starts with id 9, a 9 means that no filter was copied into it.
  struct Case {
    const char* file;
    int accepted;
    int chosenId;
    unsigned char cancelled;
    bool answered;
  };
  // "scene.TIF" is taken by the filter for "tif", so the comparison ignores letter case.
  const Case kCases[] = {
      {"scene.TIF", 1, 1, 0, true},                             // the first of the two tif entries
      {"scene.exr", 1, 3, 0, true},  {"scene", 1, 9, 0, true},  // no extension: the choice stays
      {"scene.png", 1, 9, 0, true},                             // no entry takes it
      {"scene.tif", 0, 9, 1, false},                            // cancelled
      {"", 1, 1, 0, true},  // a file not made yet: its name still decides
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    std::vector<apFileFilterItem> filters{Filter("TIFF", "tif", 1), Filter("TIFF too", "tif", 2),
                                          Filter("EXR", "exr", 3)};
    const std::string path = *c.file ? File(c.file) : NewFile("take.tif");
    platform.dialogFiles = {path};
    platform.dialogAccepted = c.accepted;
    apFileFilterItem chosen = Filter("Before", "xyz", 9);
    // Neither 0 nor 1, so every row shows that the flag was written.
    unsigned char cancelled = 5;
    const nxString answer = apGetSaveFilename(nullptr, nxString("x"), filters, chosen, cancelled);
    EXPECT_EQ(std::string(answer.Str()), c.answered ? path : std::string());
    EXPECT_EQ(chosen.GetID(), c.chosenId);
    EXPECT_EQ(cancelled, c.cancelled);
  }
}

TEST_F(FileDialogs, TheOpenDialogTakesTheCheckAsItsPredicate) {
  BoxesAllowed boxes(1);
  std::vector<apFileFilterItem> filters{Filter("Clips", "lvc", 1)};
  platform.dialogFiles = {File("a.lvc"), File("b.lvc")};
  std::vector<std::string> asked;
  // Refuses the first file and accepts the second. The recorded paths then show that the files
  // were tried in order and that the refusal moved the choice on to "b.lvc".
  std::function<bool(const nxString&)> check = [&](const nxString& path) {
    asked.push_back(path.Str());
    return std::string(path.Str()) == File("b.lvc");
  };
  EXPECT_EQ(std::string(apGetOpenFilename(nullptr, nxString("ignored"), filters, &check).Str()),
            File("b.lvc"));
  EXPECT_EQ(asked, (std::vector<std::string>{File("a.lvc"), File("b.lvc")}));
  // The last field reads "check" when a predicate was passed and is empty otherwise. The text
  // "ignored" does not appear, as it is not passed on.
  EXPECT_EQ(platform.log, std::vector<std::string>{"OpenDialog ||Clips;|check"});

  // A refusing check still accepts a file whose path cannot be had.
  std::function<bool(const nxString&)> refuse = [](const nxString&) { return false; };
  // Both files are refused, so nothing is left to choose.
  EXPECT_EQ(apGetOpenFilename(nullptr, nxString(), filters, &refuse).Length(), 0u);
  // The platform keeps the predicate after the call, which lets the test put single files to it.
  // `refuse` is still in scope, so its adapter can be called here.
  ASSERT_TRUE(platform.lastPredicate);
  Orvane::OVFile pathless;
  EXPECT_TRUE(platform.lastPredicate(&pathless));
  Orvane::OVFile real;
  // This file has a path, so the predicate does reach `refuse` and gives its false, unlike the
  // pathless one above.
  ASSERT_EQ(Orvane::OVFileManager::Instance()->CreateFileFromPath(File("a.lvc"), real, false), 0);
  EXPECT_FALSE(platform.lastPredicate(&real));

  // Without a check, or with an empty one, the dialog gets no predicate.
  platform.log.clear();
  // Its address is not null although it holds no function, so passing it tests the second half of
  // the condition on `check`.
  std::function<bool(const nxString&)> none;
  EXPECT_EQ(std::string(apGetOpenFilename(nullptr, nxString(), filters, nullptr).Str()),
            File("a.lvc"));
  EXPECT_EQ(std::string(apGetOpenFilename(nullptr, nxString(), filters, &none).Str()),
            File("a.lvc"));
  EXPECT_EQ(platform.log,
            (std::vector<std::string>{"OpenDialog ||Clips;|", "OpenDialog ||Clips;|"}));

  // A cancelled dialog answers nothing.
  platform.dialogAccepted = 0;
  // The two files are still set, so only the missing acceptance can make the answer empty.
  EXPECT_EQ(apGetOpenFilename(nullptr, nxString(), filters, nullptr).Length(), 0u);
}

}  // namespace
