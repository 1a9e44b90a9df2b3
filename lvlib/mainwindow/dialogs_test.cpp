// Tests of the questions: what the box is asked, how its answer maps, and no box when boxes are
// off.
#include "lvlib/mainwindow/dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvlib/app/command_line.h"
#include "orvane/testing/recording_platform.h"

namespace {

struct BoxesAllowed {
  explicit BoxesAllowed(int allowed) { apCommandLine.messageBoxesAllowed = allowed; }
  ~BoxesAllowed() { apCommandLine.messageBoxesAllowed = saved; }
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
    Orvane::recording::RecordingPlatform platform;
    platform.messageBoxAnswer = c.buttonChosen;
    EXPECT_EQ(c.ask(nullptr, nxString("Keep it?")), c.answer);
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
  const char* discard = "MessageBox 1|Lumivale 4|Unsaved.|&Save|&Cancel|D&iscard|1|2";
  const char* exit = "MessageBox 1|Lumivale 4|Unsaved.|Save and Quit|&Cancel|Quit|1|2";
  const Case kCases[] = {
      {"save", apSaveDiscardCancel, 1, 0, 0, discard},
      {"cancel", apSaveDiscardCancel, 1, 1, 2, discard},
      {"discard", apSaveDiscardCancel, 1, 2, 1, discard},
      {"discard box, no answer", apSaveDiscardCancel, 1, -1, 0, discard},
      {"discard box, boxes off", apSaveDiscardCancel, 0, 0, 1, nullptr},
      {"save and quit", apSaveExitCancel, 1, 0, 0, exit},
      {"exit cancel", apSaveExitCancel, 1, 1, 2, exit},
      {"quit", apSaveExitCancel, 1, 2, 1, exit},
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
  BoxesAllowed boxes(1);
  EXPECT_EQ(apYesNo(nullptr, nxString("Keep it?")), 1);
  EXPECT_EQ(apOKCancel(nullptr, nxString("Keep it?")), 1);
}

}  // namespace
