// Tests of the animation key button: its menus, their enabling, the key commands with their
// undo kinds, and the key images.
#include "lvlib/paramview/anim_button.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/paramview/param_editor_test_world.h"
#include "lvlib/paramview/param_view.h"
#include "lvlib/prefs/preferences_manager.h"
#include "nxlib/nodes/undo_token.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

// Runs the key button against a node of the fixture's world and checks what its menu shows, which
// commands change the node's keys and which image state results. The fixture replaces the global
// undo hook with RecordKind, so the kind of each undo operation lands in the running test's list
// through gKinds. A typical test moves root.currentFrame, runs a command by number or through the
// menu, then compares the node's keys and the recorded kinds. Because the kinds are compared as
// whole lists, an extra or missing token fails a test just as a wrong kind does.
std::vector<int32_t>* gKinds = nullptr;

// Fills the token and sets created as well as noting the kind, so the command that asked gets a
// usable token. The hook is a plain function pointer and cannot carry the fixture, which is why
// the list is reached through a global.
void RecordKind(nxUndoToken& token, const nxUndoOperation& op, bool& created) {
  if (gKinds) gKinds->push_back(op.kind);
  token = nxUndoToken(op);
  created = true;
}

// The hook is swapped in the constructor body, after the base world has been built, and put back
// in the destructor body, before kinds and the world are destroyed. Tokens from the world's own
// set-up are therefore not recorded, and gKinds does not outlive the list it points to.
class AnimButtonTest : public lvparamtest::EditorWorld {
 protected:
  AnimButtonTest() {
    saved = nxUndoGetAndSetNewUndoToken;
    nxUndoGetAndSetNewUndoToken = &RecordKind;
    gKinds = &kinds;
  }
  ~AnimButtonTest() override {
    nxUndoGetAndSetNewUndoToken = saved;
    gKinds = nullptr;
  }
  // The menu's texts, sub-menu items indented.
  static std::vector<std::string> Texts(const Orvane::OVMenu& menu,
                                        const std::string& indent = "") {
    std::vector<std::string> texts;
    // Menu positions count from 1, and the items themselves are looked up by ID, so each position
    // is first turned into an ID.
    for (uint32_t i = 1; i <= menu.CountMenuItems(); ++i) {
      Orvane::OVMenuItem item;
      menu.CopyMenuItem(menu.FindIDFromIndex(i), item);
      texts.push_back(indent + (item.IsSeparator() ? "-" : item.GetText()));
      // A sub-menu's items follow their parent directly, two spaces deeper for each level, so one
      // flat list also pins the nesting.
      if (item.GetSubMenu())
        for (const std::string& t : Texts(*item.GetSubMenu(), indent + "  ")) texts.push_back(t);
    }
    return texts;
  }
  // Tells the state left by the last PrepareMenu; after a change of keys or frame, PrepareMenu has
  // to run again first.
  static bool Enabled(apAnimButton& button, uint32_t number) {
    return lvparamtest::EditorPlatform::Enabled(button.GetMenu(), kApCommandCode, number);
  }
  // Goes straight to RunCommand and not through the menu, so it also reaches numbers that have no
  // menu item, such as 27.
  void Run(apAnimButton& button, uint32_t number) {
    button.RunCommand(Orvane::OVCommand(kApCommandCode, number));
  }

  std::vector<int32_t> kinds;
  void (*saved)(nxUndoToken&, const nxUndoOperation&, bool&) = nullptr;
};

TEST_F(AnimButtonTest, ScalarsGetPlainItemsColoursAndVectorsGetComponentSubMenus) {
  apAnimButton amount(pane, &window, &node, node.Index("amount"));
  EXPECT_EQ(Texts(*amount.GetMenu()),
            (std::vector<std::string>{"Set animation key", "Remove animation key", "-",
                                      "Import animation file...", "Delete animation",
                                      "Show in Animation Panel"}));
  apAnimButton colour(pane, &window, &node, node.Index("colour"));
  EXPECT_EQ(Texts(*colour.GetMenu()),
            (std::vector<std::string>{
                "Set animation key", "  Key all", "  Key R", "  Key G", "  Key B",
                "Remove animation key", "  Remove all", "  Remove R", "  Remove G", "  Remove B",
                "-", "Import animation file...", "Delete animation", "Show in Animation Panel"}));
  apAnimButton flat(pane, &window, &node, node.Index("flat"));
  const std::vector<std::string> texts = Texts(*flat.GetMenu());
  // The two leading spaces restrict the match to items one level down, so a top-level item would
  // not count.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "  Key X"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "  Key Z"), 0);
}

// Walks through three states: no animation at all, a key at another frame, and a key at the
// current frame. Deleting needs animation anywhere, while removing needs a key at the current
// frame.
TEST_F(AnimButtonTest, RemovingAndDeletingAreGreyedWithoutKeysOrAnimation) {
  const int amount = node.Index("amount");
  apAnimButton button(pane, &window, &node, amount);
  button.PrepareMenu();
  EXPECT_TRUE(Enabled(button, kApKeyAll));
  EXPECT_FALSE(Enabled(button, kApRemoveKeyAll));
  EXPECT_FALSE(Enabled(button, kApDeleteAnim));
  EXPECT_TRUE(Enabled(button, kApImportAnimFile));
  // Component -1 keys the parameter as a whole; 5.0 is the frame.
  node.SetParamKey(amount, -1, 5.0);
  button.PrepareMenu();
  EXPECT_FALSE(Enabled(button, kApRemoveKeyAll));  // no key at frame 0
  EXPECT_TRUE(Enabled(button, kApDeleteAnim));
  root.currentFrame = 5.0;
  button.PrepareMenu();
  EXPECT_TRUE(Enabled(button, kApRemoveKeyAll));
}

TEST_F(AnimButtonTest, ItsParametersGuiNoticesEnableAndDisableTheButton) {
  apAnimButton button(pane, &window, &node, node.Index("amount"));
  button.Enable();
  struct Step {
    const char* param;
    bool enable;
    bool enabled;  // the button afterwards
  };
  // Only notices for "amount" may move the button. The first step disables "position" and leaves
  // the button on; the third enables "position" and must not wake the button that step two turned
  // off.
  const Step kSteps[] = {{"position", false, true},
                         {"amount", false, false},
                         {"position", true, false},
                         {"amount", true, true}};
  for (const Step& s : kSteps) {
    SCOPED_TRACE(std::string(s.param) + (s.enable ? " on" : " off"));
    node.SetParamGuiEnabled(node.Index(s.param), s.enable);
    EXPECT_EQ(button.AreYouEnabled(), s.enabled);
  }
}

TEST_F(AnimButtonTest, AKeyWithinHalfAFrameOfTheCurrentFrameCountsAsThere) {
  const int amount = node.Index("amount");
  apAnimButton button(pane, &window, &node, amount);
  node.SetParamKey(amount, -1, 5.0);
  // The key is at 5: frames 5.4 and 4.6 are 0.4 away and count as keyed, 5.6 and 4.4 are 0.6 away
  // and do not. A distance of exactly one half is left open.
  const std::pair<double, bool> kCases[] = {{5.4, true}, {4.6, true}, {5.6, false}, {4.4, false}};
  for (const auto& [frame, keyed] : kCases) {
    SCOPED_TRACE(frame);
    root.currentFrame = frame;
    button.PrepareMenu();
    EXPECT_EQ(Enabled(button, kApRemoveKeyAll), keyed);
    button.RefreshImage();
    // State 0 cannot occur here, since the key at 5 keeps the parameter animated at whatever frame
    // is shown.
    EXPECT_EQ(button.GetShownState(), keyed ? 2 : 1);
  }
}

TEST_F(AnimButtonTest, AChosenItemRunsItsCommand) {
  const int amount = node.Index("amount");
  apAnimButton button(pane, &window, &node, amount);
  root.currentFrame = 4;
  button.PrepareMenu();
  const uint32_t id =
      button.GetMenu()->FindIDFromCommand(Orvane::OVCommand(kApCommandCode, kApKeyAll), false);
  ASSERT_NE(id, 0u);
  // Setting the menu's value is what a user's choice does, so this covers the path through
  // ValueChanged that Run skips.
  button.SetMenuValueByID(id, 1);
  EXPECT_EQ(kinds, std::vector<int32_t>{1});
  EXPECT_TRUE(node.IsParamKeyedAtFrame(amount, -1, 4.0, 0.1));
}

// Each round ends with the frame free of keys, so the next component starts from the same state.
TEST_F(AnimButtonTest, EachComponentItemKeysAndRemovesOnlyItsComponent) {
  const int position = node.Index("position");
  apAnimButton button(pane, &window, &node, position);
  root.currentFrame = 6;
  const struct {
    uint32_t key, remove;
    int component;
  } kCases[] = {
      {kApKeyX, kApRemoveKeyX, 0}, {kApKeyY, kApRemoveKeyY, 1}, {kApKeyZ, kApRemoveKeyZ, 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.component);
    Run(button, c.key);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(node.IsParamKeyedAtFrame(position, k, 6.0, 0.1), k == c.component) << k;
    // Another component's removal leaves the key.
    Run(button, c.remove == kApRemoveKeyX ? kApRemoveKeyY : kApRemoveKeyX);
    EXPECT_TRUE(node.IsParamKeyedAtFrame(position, c.component, 6.0, 0.1));
    Run(button, c.remove);
    EXPECT_FALSE(node.IsParamKeyedAtFrame(position, -1, 6.0, 0.1));
  }
  // Each round gives 1, 2, 2: one key and two removals. The removal that finds no key of its
  // component still takes a token.
  EXPECT_EQ(kinds, (std::vector<int32_t>{1, 2, 2, 1, 2, 2, 1, 2, 2}));
}

TEST_F(AnimButtonTest, ShowInAnimationPanelAsksThePaneManager) {
  apAnimButton button(pane, &window, &node, node.Index("amount"));
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  // The preferences belong to a process-wide singleton, so the old value is put back at the end
  // for the tests that follow.
  const int32_t saved = prefs.animation_animButtonShowsParamIn;
  // A preference that names no pane: the manager's request ends in a beep.
  prefs.animation_animButtonShowsParamIn = 4;
  const int beeps = platform.beeps;
  Run(button, kApShowInAnimPanel);
  EXPECT_EQ(platform.beeps, beeps + 1);
  // Showing a curve changes no keys and must not leave an undo step.
  EXPECT_TRUE(kinds.empty());
  prefs.animation_animButtonShowsParamIn = saved;
}

TEST_F(AnimButtonTest, ShowInAnimationPanelShowsTheWholeParameter) {
  apAnimButton button(pane, &window, &node, node.Index("position"));
  // The -2 is a value of its own, apart from components 0 to 2 and from the -1 that the key calls
  // use.
  EXPECT_EQ(button.AnimationPaneCurve(), apAnimCurveRef(&node, node.Index("position"), -2));
}

TEST_F(AnimButtonTest, AnImportedMotionFileReplacesTheKeysUnderOneTokenOfKindThree) {
  const int amount = node.Index("amount");
  apAnimButton button(pane, &window, &node, amount);
  node.SetParamKey(amount, -1, 2.0);
  // The process ID in the name keeps test processes running side by side from sharing the file.
  const std::filesystem::path motion =
      std::filesystem::temp_directory_path() /
      ("lvmotion" + std::to_string(static_cast<long>(::getpid())) + ".txt");
  // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
  // closed before the import reads it.
  std::ofstream(motion) << "# frame value\n4 0.25\n8 0.75\n";

  // Cancelled, or nothing chosen: no token and the keys stay.
  platform.dialogFiles = {motion.string()};
  platform.dialogAccepted = 0;
  Run(button, kApImportAnimFile);
  platform.dialogAccepted = 1;
  platform.dialogFiles.clear();
  Run(button, kApImportAnimFile);
  EXPECT_TRUE(kinds.empty());
  EXPECT_TRUE(node.IsParamKeyedAtFrame(amount, -1, 2.0, 0.1));

  platform.dialogFiles = {motion.string()};
  // The whole log is compared below, so entries from the earlier runs have to go first.
  platform.log.clear();
  Run(button, kApImportAnimFile);
  // No title, filters or check.
  EXPECT_EQ(platform.log, std::vector<std::string>{"OpenDialog |||"});
  EXPECT_EQ(kinds, std::vector<int32_t>{3});
  // The old key at 2 must be gone: the file's keys at 4 and 8 replace the animation and are not
  // merged into it.
  EXPECT_FALSE(node.IsParamKeyedAtFrame(amount, -1, 2.0, 0.1));
  EXPECT_TRUE(node.IsParamKeyedAtFrame(amount, -1, 4.0, 0.1));
  EXPECT_TRUE(node.IsParamKeyedAtFrame(amount, -1, 8.0, 0.1));
  std::filesystem::remove(motion);
}

TEST_F(AnimButtonTest, KeyXKeysOnlyXUnderOneTokenOfKindOne) {
  const int position = node.Index("position");
  apAnimButton button(pane, &window, &node, position);
  // The frame is fractional on purpose: the key is expected at 3 within 0.1, which a key left at
  // 3.2 would miss. The button still shows it as keyed, as 3.2 is only 0.2 away.
  root.currentFrame = 3.2;
  Run(button, kApKeyX);
  EXPECT_EQ(kinds, std::vector<int32_t>{1});
  EXPECT_TRUE(node.IsParamComponentAnimated(position, 0));
  EXPECT_FALSE(node.IsParamComponentAnimated(position, 1));
  EXPECT_FALSE(node.IsParamComponentAnimated(position, 2));
  EXPECT_TRUE(node.IsParamKeyedAtFrame(position, 0, 3.0, 0.1));
  button.RefreshImage();
  EXPECT_EQ(button.GetShownState(), 2);
}

TEST_F(AnimButtonTest, RemovingTheLastKeyStillReportsAndDeleteIsKindFour) {
  const int amount = node.Index("amount");
  apAnimButton button(pane, &window, &node, amount);
  lvparamtest::ChangeCounter counter;
  node.AttachParamReport(&counter);
  Run(button, kApKeyAll);
  Run(button, kApRemoveKeyAll);
  EXPECT_FALSE(node.IsParamAnimated(amount));
  // The removal that empties the animation must be reported too, or views listening to the node
  // would keep showing the parameter as animated.
  EXPECT_EQ(counter.animChanges.back(), amount);
  const size_t reports = counter.animChanges.size();
  Run(button, kApKeyAll);
  Run(button, kApDeleteAnim);
  EXPECT_FALSE(node.IsParamAnimated(amount));
  EXPECT_GT(counter.animChanges.size(), reports);
  EXPECT_EQ(kinds, (std::vector<int32_t>{1, 2, 1, 4}));
  // Another code or number does nothing.
  button.RunCommand(Orvane::OVCommand(Orvane::OVFourCharCode("APCM"), kApKeyAll));
  // 27 lies just below kApKeyAll, the lowest command number.
  Run(button, 27);
  EXPECT_EQ(kinds.size(), 4u);
  // The counter is a local and the node belongs to the fixture, so the node would otherwise keep a
  // pointer to a destroyed counter.
  node.DetachParamReport();
}

TEST_F(AnimButtonTest, PreferenceChangesRebuildTheKeyImagesAndRefreshTheButtons) {
  const int amount = node.Index("amount");
  apAnimButton button(pane, &window, &node, amount);
  EXPECT_EQ(button.GetShownState(), 0);
  node.SetParamKey(amount, -1, 10.0);
  // The count runs for the whole process, so only its increase can be tested.
  const int builds = apKeyImageBuildCount();
  LV2Core::Instance()->HandlePreferencesChanged();
  EXPECT_EQ(apKeyImageBuildCount(), builds + 1);
  EXPECT_EQ(button.GetShownState(), 1);  // animated, not keyed at frame 0

  // 0x30201 is 1 + 2 * 256 + 3 * 65536, so red is 1, green 2 and blue 3. The mask's own 9s are
  // dropped and only its alpha of 77 is kept.
  const Orvane::OVColour tint = apKeyTintPixel(Orvane::OVColour{9, 9, 9, 77}, 0x30201);
  EXPECT_EQ(tint.red, 1);
  EXPECT_EQ(tint.green, 2);
  EXPECT_EQ(tint.blue, 3);
  EXPECT_EQ(tint.alpha, 77);
}

}  // namespace
