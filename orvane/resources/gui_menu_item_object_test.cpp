// Tests of menu item descriptions: their attributes, the live item and the delimited record.
#include "orvane/resources/gui_menu_item_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/core/utilities.h"
#include "orvane/windows/menu_item.h"

namespace Orvane::details {
namespace {

// Checks menu item descriptions from the attribute list through to the delimited record and the
// live menu item. One table drives the single-parse cases, with a fresh object for each row so
// that no row sees another's values. The tests after it cover what a table row cannot: a second
// parse on the same object, a text changed later, the transfer to OVMenuItem and the printed
// messages. Each attribute list handed to the parser is closed by a null pointer.
struct Case {
  const char* what;
  std::vector<const char*> attributes;  // names and values, without the ending null
  bool parsed;
  std::string text;
  uint32_t code;
  int32_t number;
  char equivalent;  // 0 for none
  std::string record;
};

TEST(OVGUIMenuItemObject, AttributesAndRecords) {
  // In the code column "a" is 0x61 and lands in the lowest byte, hence 0x64636261 for "abcd". The
  // refused rows expect the constructor's placeholder, which shows that even the valid "Cut"
  // before the unknown name was not stored.
  const Case kCases[] = {
      {"command and text",
       {"text", "Cut", "commandSig", "abcd", "commandID", "4"},
       true,
       "Cut",
       0x64636261u,
       4,
       0,
       "Cut;4;;"},
      {"number only", {"commandID", "5"}, true, "", 0, 5, 0, ";5;;"},
      {"short code keeps its high bytes 0",
       {"commandSig", "ab", "commandID", "1"},
       true,
       "",
       0x6261u,
       1,
       0,
       ";1;;"},
      {"several equivalent characters",
       {"text", "Open", "equivalent", "OPQ"},
       true,
       "Open",
       0,
       0,
       'O',
       "Open;;O;"},
      {"empty values keep the defaults",
       {"text", "", "commandSig", "", "commandID", "", "equivalent", ""},
       true,
       "",
       0,
       0,
       0,
       ";;;"},
      {"leading digits", {"text", "A", "commandID", "12abc"}, true, "A", 0, 12, 0, "A;12;;"},
      {"no digits", {"text", "A", "commandID", "abc"}, true, "A", 0, 0, 0, "A;;;"},
      {"negative number", {"text", "A", "commandID", "-3"}, true, "A", 0, -3, 0, "A;-3;;"},
      {"later pairs win", {"text", "A", "text", "B"}, true, "B", 0, 0, 0, "B;;;"},
      {"unknown attribute",
       {"text", "Cut", "key", "x"},
       false,
       "!!!###INVALID###!!!",
       0,
       0,
       0,
       "!!!###INVALID###!!!;;;"},
      {"no attributes", {}, false, "!!!###INVALID###!!!", 0, 0, 0, "!!!###INVALID###!!!;;;"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The table is const, so the closing null is added to a copy.
    std::vector<const char*> attributes = c.attributes;
    // For the row without attributes this null is the only element, so data() points at a list
    // that can be read and ends at once.
    attributes.push_back(nullptr);
    OVGUIMenuItemObject item;
    EXPECT_EQ(item.GetKind(), kOVGUIMenuItemKind);
    EXPECT_EQ(item.ParseMenuItemTag(attributes.data()), c.parsed);
    std::string text;
    item.GetText(text);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(item.GetCommandCode(), c.code);
    EXPECT_EQ(item.GetCommandNumber(), c.number);
    // An equivalent of 0 in the table means none, so the one column checks both the flag and the
    // character.
    EXPECT_EQ(item.HasEquivalent(), c.equivalent != 0);
    EXPECT_EQ(item.GetEquivalent(), c.equivalent);
    std::string record;
    item.GetDelimitedString(record);
    EXPECT_EQ(record, c.record);
    // The length is worked out apart from the string, so this checks in each row that the two
    // methods agree.
    EXPECT_EQ(item.GetDelimitedStringLength(), record.size());
  }
}

TEST(OVGUIMenuItemObject, AFailedParseKeepsAnEarlierOne) {
  OVGUIMenuItemObject item;
  const char* good[] = {"text", "Save", "commandID", "3", nullptr};
  // The first pair is valid and the second is not, so storing pairs as they are read would leave
  // "Other" behind.
  const char* bad[] = {"text", "Other", "shortcut", "S", nullptr};
  // An ASSERT, because without the stored "Save" the check after the failed parse would prove
  // nothing.
  ASSERT_TRUE(item.ParseMenuItemTag(good));
  EXPECT_FALSE(item.ParseMenuItemTag(bad));
  std::string record;
  item.GetDelimitedString(record);
  EXPECT_EQ(record, "Save;3;;");
}

TEST(OVGUIMenuItemObject, RecordOfATenCharacterText) {
  OVGUIMenuItemObject item;
  const char* attributes[] = {"text", "Save As...", "equivalent", "S", nullptr};
  ASSERT_TRUE(item.ParseMenuItemTag(attributes));
  std::string record;
  item.GetDelimitedString(record);
  EXPECT_EQ(record, "Save As...;;S;");
  // 10 characters of text, 3 semicolons and 1 equivalent; the empty number field adds nothing.
  EXPECT_EQ(item.GetDelimitedStringLength(), 14u);
  // SetText replaces the text alone, so S must still appear in the next record.
  item.SetText("Quit");
  item.GetDelimitedString(record);
  EXPECT_EQ(record, "Quit;;S;");
}

TEST(OVGUIMenuItemObject, TheLiveItemGetsTheCommandOnlyWhenCodeAndNumberAreSet) {
  const char* full[] = {"text", "Cut",        "commandSig", "abcd", "commandID",
                        "4",    "equivalent", "X",          nullptr};
  // This and the next list each leave one half of the command at 0, to show that neither half is
  // enough by itself.
  const char* numberOnly[] = {"commandID", "5", nullptr};
  const char* codeOnly[] = {"text", "T", "commandSig", "orvn", nullptr};
  OVGUIMenuItemObject withCommand, withNumber, withCode;
  ASSERT_TRUE(withCommand.ParseMenuItemTag(full));
  ASSERT_TRUE(withNumber.ParseMenuItemTag(numberOnly));
  ASSERT_TRUE(withCode.ParseMenuItemTag(codeOnly));

  OVMenuItem item;
  EXPECT_TRUE(withCommand.GetAsMenuItem(item));
  EXPECT_EQ(item.GetText(), "Cut");
  EXPECT_TRUE(item.GetCommand().IsThisYou({0x64636261u, 4}));
  // Starts at 9 so that the 0 expected below can only come from GetShortcut and not from the
  // initial value.
  OVKeyCode key(9);
  uint32_t modifiers = 0;
  item.GetShortcut(key, modifiers);
  EXPECT_EQ(key.GetValue(), 0);  // the equivalent is not passed on

  // Used for two descriptions in turn: the second text must replace the first, and the command
  // must stay invalid after both.
  OVMenuItem plain;
  EXPECT_TRUE(withNumber.GetAsMenuItem(plain));
  EXPECT_EQ(plain.GetText(), "");
  EXPECT_FALSE(plain.GetCommand().AreYouValid());
  EXPECT_TRUE(withCode.GetAsMenuItem(plain));
  EXPECT_EQ(plain.GetText(), "T");
  EXPECT_FALSE(plain.GetCommand().AreYouValid());
}

TEST(OVGUIMenuItemObject, ProblemsPrintTheirDebugMessage) {
  // The flag is shared by the whole process, so the earlier value is kept and put back for the
  // tests that run afterwards.
  const uint8_t saved = OVGetDebugFlag();
  OVSetDebugFlag(1);
  OVGUIMenuItemObject item;
  // The null in first place means no pairs, which leads to the missing attributes message; the
  // next list has one pair with an unknown name.
  const char* none[] = {nullptr};
  const char* unknown[] = {"label", "x", nullptr};
  ::testing::internal::CaptureStdout();
  item.ParseMenuItemTag(none);
  item.ParseMenuItemTag(unknown);
  // Ends the capture before the comparison, so that a failure report from the test still reaches
  // the console.
  const std::string printed = ::testing::internal::GetCapturedStdout();
  OVSetDebugFlag(saved);
  EXPECT_EQ(printed,
            "DEBUG MSG : Error parsing Menu Item tag\n\tDetails : Missing attributes.\n"
            "DEBUG MSG : Error parsing Menu Item tag\n\tDetails : Unrecognised attribute.\n");
}

}  // namespace
}  // namespace Orvane::details
