// Tests of GUI actions (the four presets and their registration) and of push buttons.
#include "nxlib/nodes/gui_action.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/node_test_util.h"

using nxtest::Capture;
using nxtest::MessageCounter;
using Names = std::vector<nxString>;

namespace {

// Booleans to switch and be switched, a seed, a text and a push button; records who changed
// what.
class SwitchNode : public nxBase {
 public:
  // Both a and c start on, so the radio test has two others to switch off; t1 and t2 start on, so
  // the enabling tests begin by switching one off.
  SwitchNode() {
    Param(a, "a", 1);
    Param(b, "b", 0);
    Param(c, "c", 1);
    Param(t1, "t1", 1);
    Param(t2, "t2", 1);
    Param(x, "x", 0);
    Param(y, "y", 0);
    Param(seed, "seed", 7);
    Param(text, "text", nxString());
    PushButton(button, "new_seed");
    SetName("S");
  }
  // The change is recorded before the base handler runs, so writes made from inside that handler
  // are listed after the change that caused them.
  void OnParamChanged(int index, nxBase* changer) override {
    changes.push_back(std::string(ParamName(index).Str()) + " by " + nxtest::NameOf(changer));
    nxBase::OnParamChanged(index, changer);
  }
  int Index(const char* name) const {
    int index = -1;
    FindParam(index, name);
    return index;
  }
  // Writes as the user, which sets the test's own changes apart in the log from those an action
  // makes as the system.
  void Set(const char* name, unsigned char on) { SetParam(name, on, nxWhoUser, false); }

  unsigned char a = 0, b = 0, c = 0, t1 = 0, t2 = 0, x = 0, y = 0;
  int seed = 0;
  nxString text;
  // The button is given the name of the parameter it will write, not its own name, which comes
  // from PushButton in the constructor.
  nxRandomSeedGuiPushButton button{"seed"};
  std::vector<std::string> changes;
};

TEST(GuiAction, RadioGroupSwitchesTheOthersOffOnlyWhenOneGoesOn) {
  SwitchNode node;
  const Names abc = {"a", "b", "c"};
  ASSERT_TRUE(node.AddGuiAction(abc, abc, kNxGuiActionRadioGroup));
  node.Set("b", 1);
  EXPECT_EQ(node.a, 0);
  EXPECT_EQ(node.b, 1);
  EXPECT_EQ(node.c, 0);
  // The user's change comes first, then the others in target order; b is not written a second
  // time.
  EXPECT_EQ(node.changes, std::vector<std::string>({"b by user", "a by system", "c by system"}));
  node.changes.clear();
  // Switching b off makes the action return before it writes, so all three may be off together:
  // the group does not force one to stay on.
  node.Set("b", 0);
  EXPECT_EQ(node.a, 0);
  EXPECT_EQ(node.c, 0);
  EXPECT_EQ(node.changes, std::vector<std::string>({"b by user"}));
}

TEST(GuiAction, BoolEnableDisableFollowsTheTrigger) {
  SwitchNode node;
  node.AddGuiAction(Names{"t1"}, Names{"x", "y"}, kNxGuiActionBoolEnableDisable);
  // Attached after the action is registered, so it counts only what the later changes send.
  MessageCounter counter(&node);
  node.Set("t1", 0);
  EXPECT_EQ(counter.Count(kNxParamGuiDisabledMessage), 2);
  // One message per target, in the order the targets were registered.
  EXPECT_EQ(counter.indices, std::vector<int32_t>({node.Index("x"), node.Index("y")}));
  EXPECT_FALSE(node.IsParamGuiEnabled(node.Index("x")));
  EXPECT_FALSE(node.IsParamGuiEnabled(node.Index("y")));
  node.Set("t1", 1);
  EXPECT_EQ(counter.Count(kNxParamGuiEnabledMessage), 2);
  EXPECT_TRUE(node.IsParamGuiEnabled(node.Index("x")));
}

TEST(GuiAction, BoolActivateDeactivateFollowsTheTrigger) {
  SwitchNode node;
  node.AddGuiAction(Names{"t1"}, Names{"x"}, kNxGuiActionBoolActivateDeactivate);
  MessageCounter counter(&node);
  node.Set("t1", 0);
  EXPECT_FALSE(node.IsParamGuiActivated(node.Index("x")));
  // Activation and enabling are separate states: deactivating x leaves it enabled.
  EXPECT_TRUE(node.IsParamGuiEnabled(node.Index("x")));
  // The same message announces a deactivation, so the count is already 1 after switching off.
  EXPECT_EQ(counter.Count(kNxParamGuiActivatedMessage), 1);
  node.Set("t1", 1);
  EXPECT_TRUE(node.IsParamGuiActivated(node.Index("x")));
}

// Both triggers start on. The steps (t1, t2) = (1,0), (0,0), (0,1) all keep x disabled, and only
// (1,1) enables it again.
TEST(GuiAction, NestedBoolsEnableOnlyWhileEveryTriggerIsOn) {
  SwitchNode node;
  node.AddGuiAction(Names{"t1", "t2"}, Names{"x"}, kNxGuiActionNestedBoolsEnableDisable);
  const int x = node.Index("x");
  node.Set("t2", 0);
  EXPECT_FALSE(node.IsParamGuiEnabled(x));
  node.Set("t1", 0);
  EXPECT_FALSE(node.IsParamGuiEnabled(x));
  node.Set("t2", 1);
  EXPECT_FALSE(node.IsParamGuiEnabled(x));
  node.Set("t1", 1);
  EXPECT_TRUE(node.IsParamGuiEnabled(x));

  // A trigger that does not read as a boolean stops the action, quietly.
  SwitchNode other;
  other.AddGuiAction(Names{"t1", "text"}, Names{"x"}, kNxGuiActionNestedBoolsEnableDisable);
  other.AddGuiAction(Names{"t1", "missing"}, Names{"y"}, kNxGuiActionNestedBoolsEnableDisable);
  MessageCounter counter(&other);
  // With t1 at 0 either action would disable its target if it skipped the unreadable trigger, so
  // silence here shows that it stopped instead.
  const nxtest::Output o = Capture([&] { other.Set("t1", 0); });
  EXPECT_TRUE(counter.ids.empty());
  EXPECT_EQ(o.out, "");
  EXPECT_TRUE(other.IsParamGuiEnabled(other.Index("x")));
}

TEST(GuiAction, AChangeOfANonTriggerRunsNoAction) {
  SwitchNode node;
  node.AddGuiAction(Names{"t1"}, Names{"x", "y"}, kNxGuiActionBoolEnableDisable);
  MessageCounter counter(&node);
  node.Set("t2", 0);
  node.SetParam("seed", 3, nxWhoUser, false);
  // Names match exactly, letter case included.
  node.AddGuiAction(Names{"T2"}, Names{"x"}, kNxGuiActionBoolEnableDisable);
  // A real change from 0 to 1, made after the entry for T2 exists, so only the difference in case
  // keeps that entry from running.
  node.Set("t2", 1);
  EXPECT_TRUE(counter.ids.empty());
}

TEST(GuiAction, RegistrationRefusesUnknownPresetsAndSkipsEmptyTriggerLists) {
  SwitchNode node;
  Names triggers = {"t1"}, targets = {"x"}, none;
  // Presets run from 1 to 4, so 5 and 0 are the nearest values outside. The enum has a fixed
  // underlying type, which makes these casts well defined.
  EXPECT_FALSE(node.AddGuiAction(triggers, targets, static_cast<nxGuiActionPreset>(5)));
  EXPECT_FALSE(node.AddGuiAction(triggers, targets, static_cast<nxGuiActionPreset>(0)));
  // This succeeds but stores no entry, and the two refused calls stored none either, so the change
  // of t1 below must send nothing.
  EXPECT_TRUE(node.AddGuiAction(none, targets, kNxGuiActionBoolEnableDisable));
  MessageCounter counter(&node);
  node.Set("t1", 0);
  EXPECT_TRUE(counter.ids.empty());
  // Two lookups give the same pointer because the instances are shared and hold no state.
  EXPECT_EQ(nxGuiActionForPreset(kNxGuiActionRadioGroup),
            nxGuiActionForPreset(kNxGuiActionRadioGroup));
  EXPECT_EQ(nxGuiActionForPreset(static_cast<nxGuiActionPreset>(9)), nullptr);
}

TEST(GuiPushButton, DeclaringBindsTheButtonToItsParameter) {
  SwitchNode node;
  const int index = node.Index("new_seed");
  ASSERT_GE(index, 0);
  EXPECT_EQ(node.ParamType(index), kNxParamPushButton);
  // The parameter refers to the button object itself, not to a copy, so the button has to live as
  // long as its node's parameters are used.
  EXPECT_EQ(node.ParamPtr(index), &node.button);
  EXPECT_EQ(node.button.Node(), &node);
  EXPECT_EQ(node.button.Name(), "new_seed");
  MessageCounter counter(&node);
  node.button.Disable();
  EXPECT_FALSE(node.IsParamGuiEnabled(index));
  node.button.Enable();
  EXPECT_TRUE(node.IsParamGuiEnabled(index));
  EXPECT_EQ(counter.ids,
            std::vector<uint32_t>({kNxParamGuiDisabledMessage, kNxParamGuiEnabledMessage}));
  // Before it is declared a button touches nothing.
  nxGuiPushButton loose;
  loose.Enable();
  loose.OnClick();
  EXPECT_EQ(loose.Node(), nullptr);
}

TEST(GuiPushButton, RandomSeedDrawsSixteenBitsAndReseedsTheGlobalGenerator) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
    // A copy of the generator replays the steps of RandomInt without touching the global one, so
    // the random result can be predicted exactly.
    nxMersenneTwister expected = nxGlobalRand;
    const int value = nxRandomSeedGuiPushButton::RandomInt();
    // RandomInt reads the clock itself; if the second changed since before was taken, the
    // prediction may use another seed, so the attempt is dropped and a new copy is made.
    if (static_cast<uint32_t>(std::time(nullptr)) != before) continue;  // a second went by
    EXPECT_GE(value, 0);
    EXPECT_LE(value, 65535);
    // The same steps as RandomInt: one draw plus the seconds becomes the new seed, and the low 16
    // bits of the next draw are the value.
    expected.sgenrand(expected.genrand() + before);
    EXPECT_EQ(static_cast<uint64_t>(value), expected.genrand() & 0xffffu);
    // Equal next draws show that the global generator was really reseeded and not merely read.
    EXPECT_EQ(nxGlobalRand.genrand(), expected.genrand());
    return;
  }
  // Reached only when all three attempts crossed a second boundary.
  ADD_FAILURE() << "the clock kept moving";
}

TEST(GuiPushButton, ClickingTheSeedButtonWritesTheSeedAsTheUserIndirectly) {
  SwitchNode node;
  // Written straight to the member, so it leaves no entry in changes; -1 lies outside 0 to 65535,
  // so the range checks prove that the click wrote a value.
  node.seed = -1;
  node.button.OnClick();
  EXPECT_GE(node.seed, 0);
  EXPECT_LE(node.seed, 65535);
  EXPECT_EQ(node.changes, std::vector<std::string>({"seed by indirect"}));
  // A seed parameter that is not an integer is refused with the wrong-type warning.
  node.button.SetSeedParamName("a");
  const nxtest::Output o = Capture([&] { node.button.OnClick(); });
  EXPECT_NE(o.out.find("Wrong type for parameter: \"a\""), std::string::npos);
}

}  // namespace
