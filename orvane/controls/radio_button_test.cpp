// Tests of radio buttons and their groups, with the check box beside them.
#include "orvane/controls/radio_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "orvane/controls/check_box.h"
#include "orvane/controls/pane.h"
#include "orvane/core/message_ids.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using recording::RecordingPlatform;

class MessageLog : public OVMessenger {
 public:
  void ReceiveAMessage(OVMessenger* sender, OVMessage& message) override {
    ids.push_back(message.GetMessageID());
    senders.push_back(sender);
    if (message.GetData()) values.push_back(*static_cast<int*>(message.GetData()));
  }
  std::vector<uint32_t> ids;
  std::vector<OVMessenger*> senders;
  std::vector<int> values;
};

// A derived button: its group's other buttons leave it alone.
class ParamRadio : public OVRadioButton {
 public:
  using OVRadioButton::OVRadioButton;
};

class OVRadioButtonTest : public ::testing::Test {
 protected:
  void SetUp() override { OVRadioButton::runningGroupID = 0; }  // as at program start
  RecordingPlatform platform;
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
  OVRect bounds{0, 0, 16, 80};
};

TEST_F(OVRadioButtonTest, OneZeroVariableMakesOneGroupAndAFreshOneTheNext) {
  uint32_t group = 0;
  OVRadioButton a(bounds, "A", 1, group, window, 0);
  EXPECT_EQ(group, 1u);
  OVRadioButton b(bounds, "B", 0, group, window, 0);
  OVRadioButton c(bounds, "C", 0, group, window, 0);
  EXPECT_EQ(group, 1u);
  for (const OVRadioButton* r : {&a, &b, &c}) EXPECT_EQ(r->GetGroup(), 1u);
  EXPECT_EQ(a.GetKindName(), "radiobtn");
  EXPECT_EQ(a.GetValue(), 1);

  uint32_t fresh = 0;
  OVRadioButton d(bounds, "D", 0, fresh, window, 0);
  EXPECT_EQ(fresh, 2u);
  EXPECT_EQ(d.GetGroup(), 2u);
  EXPECT_EQ(OVRadioButton::runningGroupID, 2u);

  uint32_t given = 7;  // a non-zero number is used as it stands
  OVRadioButton e(bounds, "E", 0, given, window, 0);
  EXPECT_EQ(e.GetGroup(), 7u);
  EXPECT_EQ(OVRadioButton::runningGroupID, 2u);
}

TEST_F(OVRadioButtonTest, SwitchingOneOnSwitchesOnlyItsGroupsExactButtonsOffQuietly) {
  uint32_t group = 0, other = 0;
  OVRadioButton a(bounds, "A", 1, group, window, 0);
  // Nested in a pane: found through the children.
  auto* pane = new OVPane(bounds, window, 0);  // the window owns both
  auto* nested = new OVRadioButton(bounds, "B", 1, group, window, 0);
  nested->SetContainer(pane);
  ParamRadio derived(bounds, "P", 1, group, window, 0);
  OVRadioButton elsewhere(bounds, "X", 1, other, window, 0);
  OVRadioButton c(bounds, "C", 0, group, window, 0);

  MessageLog log;
  for (OVControl* r : std::vector<OVControl*>{&a, nested, &derived, &elsewhere, &c})
    log.ListenTo(r);
  c.SetValue(1, 1);
  EXPECT_EQ(c.GetValue(), 1);
  EXPECT_EQ(a.GetValue(), 0);
  EXPECT_EQ(nested->GetValue(), 0);
  EXPECT_EQ(derived.GetValue(), 1);    // a derived class is not switched off
  EXPECT_EQ(elsewhere.GetValue(), 1);  // another group
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kOVValueChangedMessage});
  EXPECT_EQ(log.senders, std::vector<OVMessenger*>{&c});
  EXPECT_EQ(log.values, std::vector<int>{1});

  // Off leaves the others alone; without notify nothing is sent.
  a.SetValue(1, 0);
  c.SetValue(0, 0);
  EXPECT_EQ(a.GetValue(), 1);
  EXPECT_EQ(log.ids.size(), 1u);
}

TEST_F(OVRadioButtonTest, ACheckBoxKeepsItsValueAndTitle) {
  OVCheckBox box(bounds, "Shadows", 1, window, 0);
  EXPECT_EQ(box.GetKindName(), "checkbox");
  EXPECT_EQ(box.GetValue(), 1);
  std::string title;
  box.GetText(title);
  EXPECT_EQ(title, "Shadows");
  box.SetValue(0, 0);
  EXPECT_EQ(box.GetValue(), 0);
  EXPECT_EQ(OVCheckBox().GetKindName(), "base");
}

}  // namespace
}  // namespace Orvane
