// Tests of the edit fields and key filters: the filter table, number texts in any locale,
// tabs and navigation, the edit commands and focusing child fields.
#include "orvane/controls/edit_text.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

#include "orvane/controls/multiline_edit_text.h"
#include "orvane/controls/pane.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/testing/message_log.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"
#include "orvane/windows/menu_manager.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using Orvane::recording::MessageLog;

using recording::RecordingPlatform;

// A decimal point of "," as some users' locales have.
class CommaPoint : public std::numpunct<char> {
 protected:
  char do_decimal_point() const override { return ','; }
};

class OVEditTextTest : public ::testing::Test {
 protected:
  RecordingPlatform::ControlImp& Imp(OVControl& c) {
    return *static_cast<RecordingPlatform::ControlImp*>(c.GetImplementation());
  }
  std::string TextOf(OVControl& c) {
    std::string text;
    c.GetText(text);
    return text;
  }
  RecordingPlatform platform;
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
  OVRect bounds{0, 0, 20, 80};
};

TEST_F(OVEditTextTest, StandardFiltersAcceptTheirKeysAndBeepOnTheRest) {
  const OVKeyCode plain(0);
  const OVKeyCode editKey(0x10001);
  const OVKeyCode otherSpecial(0x10003);
  struct Case {
    OVStandardEditKeyFilter kind;
    std::string accepted, refused;
  };
  const Case kCases[] = {
      {kOVAllIntegersFilter, "0123456789-", ".+,eE x"},
      {kOVPosIntegersFilter, "0123456789", "-.+,eE x"},
      {kOVAllFloatingPointFilter, "0123456789-.", "+,eE x"},
      {kOVPosFloatingPointFilter, "0123456789.", "-+,eE x"},
  };
  OVEditText field(bounds, "", window, 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    field.InstallStandardKeyFilter(c.kind);
    for (char key : c.accepted) EXPECT_TRUE(field.FilterKey(std::string(1, key), plain)) << key;
    int beeps = platform.beeps;
    for (char key : c.refused) {
      EXPECT_FALSE(field.FilterKey(std::string(1, key), plain)) << key;
      EXPECT_EQ(platform.beeps, ++beeps);
    }
    // Only the first byte counts: "-5" for a positive filter is refused by its "-".
    EXPECT_EQ(field.FilterKey("5-", plain), true);
    EXPECT_TRUE(field.FilterKey("", editKey));
    EXPECT_FALSE(field.FilterKey("", otherSpecial));
    EXPECT_FALSE(field.FilterKey("", plain));
    EXPECT_EQ(platform.beeps, beeps + 2);
  }
  for (int32_t code : {0x10001, 0x10002, 0x10007, 0x10008})
    EXPECT_TRUE(field.GetKeyFilter()->IsTextEditKey(OVKeyCode(code))) << code;
  for (int32_t code : {0x10003, 0x10004, 0x10005, 0x10006, 0x10000, 0x10009, 65})
    EXPECT_FALSE(field.GetKeyFilter()->IsTextEditKey(OVKeyCode(code))) << code;

  // Any other kind, and a null filter, accept everything.
  field.InstallStandardKeyFilter(9);
  EXPECT_TRUE(field.FilterKey(",", plain));
  field.InstallStandardKeyFilter(kOVPosIntegersFilter);
  field.SetKeyFilter(nullptr);
  ASSERT_NE(field.GetKeyFilter(), nullptr);
  EXPECT_TRUE(field.FilterKey("-", plain));
  EXPECT_TRUE(field.FilterKey("", otherSpecial));
  EXPECT_TRUE(OVEditText().FilterKey("x", plain));  // no filter at all
}

// Refuses "x"; counts how often a filter of its kind was destroyed.
class CountingFilter : public OVEditTextKeyFilter {
 public:
  explicit CountingFilter(int& destroyed) : destroyed_(destroyed) {}
  ~CountingFilter() override { ++destroyed_; }
  bool FilterKey(const std::string& text, const OVKeyCode&) override { return text != "x"; }

 private:
  int& destroyed_;
};

TEST_F(OVEditTextTest, InstallingTheInstalledFilterAgainKeepsIt) {
  int destroyed = 0;
  {
    OVEditText field(bounds, "", window, 0);
    OVMultilineEditText multi(bounds, window, 0);
    auto* single = new CountingFilter(destroyed);
    auto* multiple = new CountingFilter(destroyed);
    field.SetKeyFilter(single);
    multi.SetKeyFilter(multiple);
    field.SetKeyFilter(single);
    multi.SetKeyFilter(multiple);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(field.GetKeyFilter(), single);
    EXPECT_FALSE(field.FilterKey("x", OVKeyCode(0)));
    EXPECT_FALSE(multi.FilterKey("x", OVKeyCode(0)));
    // Another filter replaces it and frees it once.
    field.SetKeyFilter(nullptr);
    EXPECT_EQ(destroyed, 1);
  }
  EXPECT_EQ(destroyed, 2);
}

TEST_F(OVEditTextTest, NumberTextsAreFixedAndNotifyOnlyWhenTheNumberChanged) {
  OVEditText field(bounds, "0", window, 0);
  EXPECT_EQ(field.GetKindName(), "edittxt");
  MessageLog log;
  log.ListenTo(&field);
  field.SetText(3.14159, 2, 1);
  EXPECT_EQ(TextOf(field), "3.14");
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kOVValueChangedMessage});
  EXPECT_EQ(log.data, std::vector<void*>{nullptr});
  // What counts is the number shown: a value that rounds to the text already there is no
  // change.
  struct Case {
    double value;
    unsigned int decimals;
    const char* text;
    bool sends;
  };
  const Case kCases[] = {
      {3.14159, 2, "3.14", false}, {3.14, 2, "3.14", false},  {3.1449, 2, "3.14", false},
      {3.146, 2, "3.15", true},    {3.146, 2, "3.15", false}, {3.146, 1, "3.1", true},
      {3.14, 1, "3.1", false},     {-0.04, 1, "-0.0", true},  {0.0, 1, "0.0", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.value) + " with " + std::to_string(c.decimals));
    const size_t sent = log.ids.size();
    field.SetText(c.value, c.decimals, 1);
    EXPECT_EQ(TextOf(field), c.text);
    EXPECT_EQ(log.ids.size() - sent, c.sends ? 1u : 0u);
  }
  log.ids.clear();
  field.SetText(1.0, 0, 0);
  EXPECT_EQ(TextOf(field), "1");
  EXPECT_EQ(field.GetTextAsFloat(), 1.0);
  field.SetText(-2.5, 3, 0);
  EXPECT_EQ(TextOf(field), "-2.500");

  field.SetText(42, 1);
  EXPECT_EQ(TextOf(field), "42");
  EXPECT_EQ(field.GetTextAsLong(), 42);
  EXPECT_EQ(log.ids.size(), 1u);
  field.SetText(42, 1);
  EXPECT_EQ(log.ids.size(), 1u);

  field.SetText(std::string("12abc"), 1);
  EXPECT_EQ(field.GetTextAsLong(), 12);
  EXPECT_EQ(field.GetTextAsFloat(), 12.0);
  EXPECT_EQ(log.ids.size(), 2u);
  field.SetText(std::string("abc"), 0);
  EXPECT_EQ(field.GetTextAsFloat(), 0.0);
}

TEST_F(OVEditTextTest, TheDecimalPointIsADotWhateverTheGlobalLocale) {
  OVEditText field(bounds, "", window, 0);
  const std::locale previous = std::locale::global(std::locale(std::locale(), new CommaPoint));
  field.SetText(3.14159, 2, 0);
  std::locale::global(previous);
  EXPECT_EQ(TextOf(field), "3.14");
}

TEST_F(OVEditTextTest, AFieldThatAcceptsTabsKeepsTheTabKey) {
  OVEditText field(bounds, "", window, 0);
  OVKeyEvent event;
  EXPECT_FALSE(field.GetAcceptsTabs());
  EXPECT_TRUE(field.FilterKeyEventForNavigation(event));
  field.SetAcceptsTabs(1);
  EXPECT_TRUE(field.GetAcceptsTabs());
  EXPECT_FALSE(field.FilterKeyEventForNavigation(event));

  OVMultilineEditText notes(bounds, window, 0);
  EXPECT_EQ(notes.GetKindName(), "multiedit");
  notes.SetAcceptsTabs(1);
  EXPECT_FALSE(notes.FilterKeyEventForNavigation(event));
  notes.InstallStandardKeyFilter(kOVPosIntegersFilter);
  EXPECT_FALSE(notes.FilterKey("-", OVKeyCode(0)));

  // Without a platform control the setters do nothing and the getters report false.
  OVEditText bare;
  bare.SetAcceptsTabs(1);
  bare.SetReadOnly(1);
  EXPECT_FALSE(bare.GetAcceptsTabs());
  EXPECT_FALSE(bare.GetReadOnly());
  const OVColour black = bare.GetDefaultTextColour();
  EXPECT_EQ(black.alpha, 255);
  EXPECT_EQ(black.red + black.green + black.blue, 0);
}

TEST_F(OVEditTextTest, EnableMenuItemsEnablesTheFiveEditCommandsInOrder) {
  // Items in another order than the commands, so the positions show the order of the calls.
  const OVSignature kCommands[] = {kOVSelectAllCommand, kOVDeleteCommand, kOVPasteCommand,
                                   kOVCopyCommand, kOVCutCommand};
  OVMenu menu;  // menus join the menu manager themselves
  for (const OVSignature& command : kCommands) {
    OVMenuItem item;
    item.SetCommand(OVCommand(command));
    ASSERT_TRUE(menu.AppendAMenuItem(item));
  }
  auto* imp = static_cast<recording::MenuImp*>(menu.GetImplementation());
  imp->calls.clear();
  OVEditText field(bounds, "", window, 0);
  field.EnableMenuItems();
  EXPECT_EQ(imp->calls,
            (std::vector<std::string>{"Enable 5", "Enable 4", "Enable 3", "Enable 2", "Enable 1"}));
}

TEST_F(OVEditTextTest, FocusAllChildEditControlsVisitsNestedFieldsOnly) {
  auto* outer = new OVPane(bounds, window, 0);  // the window owns every control here
  auto* inner = new OVPane(bounds, window, 0);
  inner->SetContainer(outer);
  auto* direct = new OVEditText(bounds, "", window, 0);
  direct->SetContainer(outer);
  auto* nested = new OVEditText(bounds, "", window, 0);
  nested->SetContainer(inner);
  auto* notes = new OVMultilineEditText(bounds, window, 0);
  notes->SetContainer(outer);

  struct Senders : OVMessenger {
    void ReceiveAMessage(OVMessenger* sender, OVMessage& message) override {
      if (message.GetMessageID() == kOVFocusGainedMessage) gained.push_back(sender);
    }
    std::vector<OVMessenger*> gained;
  } log;
  for (OVControl* c : std::vector<OVControl*>{direct, nested, notes}) log.ListenTo(c);
  outer->FocusAllChildEditControls();
  // Each child and then its children: inner came first and holds nested. The multi-line
  // field is not an edit text.
  EXPECT_EQ(log.gained, (std::vector<OVMessenger*>{nested, direct}));
  EXPECT_FALSE(Imp(*direct).focussed);  // focussed, then cleared at once
  EXPECT_FALSE(Imp(*nested).focussed);
}

}  // namespace
}  // namespace Orvane
