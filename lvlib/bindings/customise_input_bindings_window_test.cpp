// Tests of the customise bindings window, built from its shipped description, driven through
// its controls on the recording platform; and of its opening by the binding manager.
#include "lvlib/bindings/customise_input_bindings_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/bindings/bindings_test_world.h"
#include "lvlib/bindings/custom_input_binding_parser.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/radio_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/input/key_mapper.h"
#include "orvane/lists/1d_list.h"
#include "orvane/windows/window_manager.h"

namespace {

using B = LV2InputBinding;
using Window = LV2CustomiseInputBindingsWindow;
using Orvane::OVKeyCode;
// Builds the window on a recording platform, works its controls as a user would, and compares what
// the window shows with what the binding manager holds. A typical test picks an action's tree row,
// which fills the binding list and chooses its first row, then types a key or turns a control;
// complete, unclaimed edits are expected in the manager straight away, with no apply step.
// Controls are reached by their numbers in the shipped description. Later fixtures open the window
// through the manager instead, to check who owns it and when it is forgotten.
LV2InputAction Named(const char* key) { return LV2InputActionForKeyName(key); }

constexpr LV2InputDomain kNetwork = kLV2NetworkViewDomain;
// These constants are set during static initialisation. That works without a manager because the
// lookup reads the static action rows.
const LV2InputAction kAutofit = Named("networkViewAutofitKey");                  // keys and buttons
const LV2InputAction kToggle = Named("networkViewNodeEnableToggleKey");          // keys and buttons
const LV2InputAction kQuickInsert = Named("networkViewNodePaletteQuickInsert");  // keys only

class CustomiseWindowTest : public ::testing::Test {
 protected:
  // The two bindings exist before the window does: 'F' is there to collide with, and 'E' is the
  // one that most tests edit. A failed assertion here makes googletest skip the test body, so the
  // tests need not check the tree again.
  void SetUp() override {
    m->AddBinding(B(kNetwork, 0, 0, OVKeyCode('F')), kAutofit);
    m->AddBinding(B(kNetwork, 0, 0, OVKeyCode('E')), kToggle);
    window = new Window(nullptr);
    window->Create();
    ASSERT_NE(window->Control<Orvane::OV1DHierarchicList>(1), nullptr);
  }
  // A test that closes the window itself must set the pointer to null, or to a new window, since
  // closing has already deleted the object. Deleting null does nothing.
  void TearDown() override { delete window; }

  // The user picks the tree row of the action (or, for none, of the row with the text).
  void ChooseAction(LV2InputAction action) {
    // The row map pairs a tree row with its domain and action, so the action is found by a linear
    // search on the second half of the entry.
    for (const auto& [row, entry] : window->GetRowMap())
      if (entry.second == action) return ChooseTreeRow(row);
    // FAIL returns from this helper only. The calling test carries on with whatever row was chosen
    // before.
    FAIL() << "no row for action " << action;
  }
  // Reaches rows that stand for no action, such as a domain or "Navigation". Indexes run from 1,
  // and GetRowAtIndex turns an index into the row identifier the other calls take. The first row
  // with the text wins.
  void ChooseTreeRowWithText(const std::string& text) {
    auto* tree = window->Control<Orvane::OV1DHierarchicList>(1);
    for (uint32_t i = 1; i <= tree->GetNumRows(); ++i) {
      std::string rowText;
      tree->GetRowText(tree->GetRowAtIndex(i), rowText);
      if (rowText == text) return ChooseTreeRow(tree->GetRowAtIndex(i));
    }
    FAIL() << "no row " << text;
  }
  // The selection is set first and then the handler is called with the same row, so that the
  // list's state and the row reported to the window agree.
  void ChooseTreeRow(uint32_t row) {
    auto* tree = window->Control<Orvane::OV1DHierarchicList>(1);
    tree->SetSelectedRow(row);
    tree->HandleRowsSelected({row});
  }
  // The character text is empty and the key code alone carries the key, so these tests exercise
  // the catching of keys and not the entry of text.
  void TypeKey(int32_t code) { Field()->FilterKey("", OVKeyCode(code)); }
  Orvane::OVEditText* Field() { return window->Control<Orvane::OVEditText>(10); }
  Orvane::OV1DList* List() { return window->Control<Orvane::OV1DList>(2); }
  // Reads the list as displayed, in row order. Tests compare it with GetBindingCopies and with the
  // manager, since the three could drift apart.
  std::vector<std::string> ListTexts() {
    std::vector<std::string> texts;
    for (uint32_t i = 1; i <= List()->GetNumRows(); ++i) {
      std::string text;
      List()->GetRowText(List()->GetRowAtIndex(i), text);
      texts.push_back(text);
    }
    return texts;
  }
  // A hidden control is reported by a marker and its text is not read, so leftover wording cannot
  // pass for a warning on show.
  std::string Warning() {
    auto* text = window->Control<Orvane::OVStaticText>(22);
    if (text->AreYouHidden()) return "(hidden)";
    std::string shown;
    text->GetText(shown);
    return shown;
  }
  bool Enabled(uint32_t n) { return window->Control<Orvane::OVControl>(n)->AreYouEnabled(); }
  // Works for radios, check boxes and plain buttons alike through the base control. The tests look
  // at the binding right after the call, so they depend on the window reacting within it.
  void Turn(uint32_t n, int value) { window->Control<Orvane::OVControl>(n)->SetValue(value, 1); }
  // Searching backwards from position 0 matches only entries that begin with the word. The log is
  // never cleared here, so the count covers the whole test so far.
  std::vector<std::string> MessageBoxes() {
    std::vector<std::string> boxes;
    for (const std::string& entry : platform.log)
      if (entry.rfind("MessageBox", 0) == 0) boxes.push_back(entry);
    return boxes;
  }

  // Members are constructed in this order and destroyed in reverse. The platform therefore exists
  // before the manager and the descriptions before SetUp builds the window, while TearDown deletes
  // the window with all three still alive.
  Orvane::recording::RecordingPlatform platform;
  lvbindingstest::BindingsWorld world;
  lvbindingstest::ScopedShippedDescriptions descriptions;
  LV2InputBindingManager* m = world.manager;
  Window* window = nullptr;  // a closing window deletes itself
};

// No tree row has been chosen yet, so there is no action to add a binding to: Add (3) is off and
// the list is empty, while the controls already describe an empty binding.
TEST_F(CustomiseWindowTest, SetUpShowsAnEmptyBindingWithTheKeyRadioAndTheWarning) {
  EXPECT_FALSE(Enabled(3));
  EXPECT_TRUE(ListTexts().empty());
  EXPECT_EQ(window->Control<Orvane::OVControl>(9)->GetValue(), 1);
  EXPECT_EQ(Warning(), "The binding must have a key, mouse button, mouse wheel or basic action.");
  EXPECT_EQ(window->Control<Orvane::OVPopupList>(31)->GetValueAsItemID(), Window::kNoActionItem);
  std::string keyText;
  window->Control<Orvane::OVStaticText>(11)->GetText(keyText);
  EXPECT_EQ(keyText, "No key has been set for this binding");
  // The basic domain comes first, the render view in its own order.
  auto* tree = window->Control<Orvane::OV1DHierarchicList>(1);
  std::string first;
  tree->GetRowText(tree->GetRowAtIndex(1), first);
  EXPECT_EQ(first, "domainBasicKey");
  std::vector<int> renderView;
  for (const auto& [row, entry] : window->GetRowMap())
    if (entry.first == kLV2RenderViewDomain) renderView.push_back(entry.second);
  // The order is not by value: 105, renderViewShowFullSize, stands before 104,
  // renderViewBestFitKey. The check also relies on the row map being walked in tree order.
  EXPECT_EQ(renderView, (std::vector<int>{95, 96, 97, 98, 99, 101, 102, 103, 105, 104, 106, 107,
                                          108, 109, 110}));
}

TEST_F(CustomiseWindowTest, ADomainOrTheNavigationRowEmptiesTheListAndDisablesAdd) {
  ChooseAction(kToggle);
  EXPECT_EQ(ListTexts(),
            std::vector<std::string>{B(kNetwork, 0, 0, OVKeyCode('E')).GetDescription()});
  EXPECT_TRUE(Enabled(3));
  EXPECT_EQ(Warning(), "(hidden)");
  for (const char* row : {"domainNetworkViewKey", "Navigation"}) {
    // Choosing the action again refills the list and turns Add back on. Without it the second pass
    // would start from an empty list and prove nothing.
    ChooseAction(kToggle);
    ChooseTreeRowWithText(row);
    SCOPED_TRACE(row);
    EXPECT_TRUE(ListTexts().empty());
    EXPECT_TRUE(window->GetBindingCopies().empty());
    EXPECT_FALSE(Enabled(3));
    // The action has to be dropped along with the rows, or a later edit could still be applied to
    // kToggle.
    EXPECT_EQ(window->GetCurrentAction(), kLV2NoInputAction);
  }
}

// The same key is typed twice, first with the question declined and then with it accepted, so the
// second half also shows that a refusal does not block another try.
TEST_F(CustomiseWindowTest, AKeyOfAnotherActionIsTakenOnlyWhenTheUserAgrees) {
  ChooseAction(kToggle);
  platform.messageBoxAnswer = 1;  // the platform's default button: declined
  TypeKey('F');
  ASSERT_EQ(MessageBoxes().size(), 1u);
  // The whole logged call is compared. Both actions appear by key name because this test supplies
  // no table of display names.
  EXPECT_EQ(MessageBoxes()[0],
            "MessageBox 0|Binding already in use|This binding is already in use by the "
            "\"networkViewAutofitKey\" action. Do you want to remove the binding from that action "
            "and use it for the \"networkViewNodeEnableToggleKey\" action?|Remove Binding|"
            "OVDEFAULTTEXT||1|2");
  EXPECT_EQ(Warning(), "The binding is already used by the networkViewAutofitKey action.");
  // Declining leaves the list and the manager as they were, although the warning goes on
  // describing the key that was typed.
  EXPECT_EQ(ListTexts(),
            std::vector<std::string>{B(kNetwork, 0, 0, OVKeyCode('E')).GetDescription()});
  EXPECT_EQ(m->GetMappedAction(B(kNetwork, 0, 0, OVKeyCode('F'))), kAutofit);
  EXPECT_EQ(m->GetMappedAction(B(kNetwork, 0, 0, OVKeyCode('E'))), kToggle);
  std::string typed;
  Field()->GetText(typed);
  EXPECT_EQ(typed, "");  // no character enters the key field

  platform.messageBoxAnswer = 0;  // "Remove Binding"
  TypeKey('F');
  EXPECT_EQ(Warning(), "(hidden)");
  // Accepting moves 'F' and also replaces the edited row: 'E' maps to nothing, kAutofit is left
  // with no binding, and kToggle has one binding and not two.
  EXPECT_EQ(m->GetMappedAction(B(kNetwork, 0, 0, OVKeyCode('F'))), kToggle);
  EXPECT_EQ(m->GetMappedAction(B(kNetwork, 0, 0, OVKeyCode('E'))), kLV2NoInputAction);
  EXPECT_TRUE(m->GetBindingsForAction(kAutofit).empty());
  EXPECT_EQ(ListTexts(),
            std::vector<std::string>{B(kNetwork, 0, 0, OVKeyCode('F')).GetDescription()});
}

// Shows that a control's value and its part in the binding are separate things: a value set while
// its group is disabled is kept, and counts once the group's radio is chosen.
TEST_F(CustomiseWindowTest, OnlyTheChosenRadiosGroupAndTheModifiersEnterTheBinding) {
  ChooseAction(kToggle);
  EXPECT_FALSE(Enabled(13));
  EXPECT_FALSE(Enabled(17));
  EXPECT_FALSE(Enabled(31));
  EXPECT_TRUE(Enabled(8));
  Turn(13, 1);  // a disabled button's state does not count
  Turn(8, 1);   // shift does
  // The expected binding has no mouse button even though 13 is on, because the key radio is still
  // the chosen one.
  const B expected(kNetwork, 0, B::kShift, OVKeyCode('E'));
  EXPECT_EQ(m->GetBindingsForAction(kToggle), std::vector<B>{expected});
  EXPECT_EQ(ListTexts(), std::vector<std::string>{expected.GetDescription()});

  // The buttons radio: now the left button (already on) and shift make the binding.
  Turn(12, 1);
  EXPECT_TRUE(Enabled(13));
  EXPECT_FALSE(Enabled(10));
  // The count stays at one because changing the radio rewrites the chosen row. The key 'E' drops
  // out, while shift carries over since modifiers go with either group.
  const std::vector<B> now = m->GetBindingsForAction(kToggle);
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].mouseButtons, B::kLeftButton);
  EXPECT_EQ(now[0].modifierKeys, B::kShift);
  EXPECT_FALSE(now[0].HasKey());
}

TEST_F(CustomiseWindowTest, TheBasicRadioWithNoActionWarnsAndIsOffInTheBasicDomain) {
  ChooseAction(kToggle);
  Turn(29, 1);
  EXPECT_TRUE(Enabled(31));
  EXPECT_FALSE(Enabled(8));  // no modifiers for a basic action
  EXPECT_EQ(Warning(), "The binding must have a key, mouse button, mouse wheel or basic action.");
  // An incomplete binding is not written. The manager keeps 'E' until a basic action is picked, so
  // passing through this state loses nothing.
  EXPECT_EQ(m->GetBindingsForAction(kToggle), std::vector<B>{B(kNetwork, 0, 0, OVKeyCode('E'))});

  m->AddBinding(B(kLV2BasicDomain, 0, 0, OVKeyCode('Z')), Named("basicZoomKey"));
  ChooseAction(Named("basicZoomKey"));
  // For an action of the basic domain the radio and its popup are both off, so a basic action
  // cannot be made to stand for another one.
  EXPECT_FALSE(Enabled(29));
  EXPECT_FALSE(Enabled(31));
}

// The popup is filtered by how the basic actions are bound at the moment. kQuickInsert accepts
// keys only, so basicCancelKey, bound to a key, is offered, and basicDefaultClickKey, bound to a
// mouse button, is not.
TEST_F(CustomiseWindowTest, AKeysOnlyActionOffersTheBasicActionsWithKeyBindings) {
  m->AddBinding(B(kLV2BasicDomain, 0, 0, OVKeyCode(27)), Named("basicCancelKey"));
  m->AddBinding(B(kLV2BasicDomain, B::kLeftButton, 0, OVKeyCode()), Named("basicDefaultClickKey"));
  m->AddBinding(B(kNetwork, 0, 0, OVKeyCode('Q')), kQuickInsert);
  ChooseAction(kQuickInsert);
  auto* popup = window->Control<Orvane::OVPopupList>(31);
  std::vector<uint32_t> ids;
  // Popup items are counted from 1. Apart from the "no action" item, an item's identifier is the
  // value of its action, which is 14 for basicCancelKey.
  for (uint32_t i = 1; i <= popup->GetNumberOfItems(); ++i) ids.push_back(popup->GetItemID(i));
  EXPECT_EQ(ids, (std::vector<uint32_t>{Window::kNoActionItem,
                                        static_cast<uint32_t>(Named("basicCancelKey"))}));
  // Choosing it makes the row stand for the basic action.
  Turn(29, 1);
  popup->SetValueByItemID(static_cast<uint32_t>(Named("basicCancelKey")), 1);
  // The row's 'Q' gives way to a reference to the basic action. The key code 27 is not copied, and
  // the list names the action in place of a key.
  EXPECT_EQ(m->GetBindingsForAction(kQuickInsert),
            std::vector<B>{B(kNetwork, Named("basicCancelKey"))});
  EXPECT_EQ(ListTexts(), std::vector<std::string>{"Basic: basicCancelKey"});
}

// The key event goes to the binding list and not to the key field, so 'E' here is an ordinary list
// key and is not caught as a new binding.
TEST_F(CustomiseWindowTest, DeleteAndBackspaceRemoveTheChosenBindingOtherKeysDoNot) {
  struct Case {
    uint32_t key;
    bool removes;
  };
  const Case kCases[] = {{0x10008, true}, {0x10007, true}, {0x1000C, false}, {'E', false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    // A removing pass leaves one binding, so both are added again each time. Adding one that the
    // action already has makes no duplicate: SetUp has bound 'E' already, yet the first pass
    // counts two rows and not three.
    m->AddBinding(B(kNetwork, B::kLeftButton, B::kAlt, OVKeyCode()), kToggle);
    m->AddBinding(B(kNetwork, 0, 0, OVKeyCode('E')), kToggle);
    ChooseAction(kToggle);
    ASSERT_EQ(ListTexts().size(), 2u);
    Orvane::OVKeyEvent event;
    event.kind = 1;
    event.keyCode = c.key;
    // The return value says whether the list used the key, and it must be false for a key that
    // removes nothing.
    EXPECT_EQ(List()->HandleKeyEvent(event), c.removes);
    EXPECT_EQ(m->GetBindingsForAction(kToggle).size(), c.removes ? 1u : 2u);
    EXPECT_EQ(ListTexts().size(), c.removes ? 1u : 2u);
  }
}

TEST_F(CustomiseWindowTest, AddingAPlaceholderChoosesItAndAKeyFillsIt) {
  ChooseAction(kToggle);
  window->Control<Orvane::OVPanelButton>(3)->Action();
  // The copies now hold 'E' and an unassigned binding. The warning on show belongs to the new row,
  // which proves that adding also chose it.
  ASSERT_EQ(window->GetBindingCopies().size(), 2u);
  EXPECT_EQ(Warning(), "The binding must have a key, mouse button, mouse wheel or basic action.");
  TypeKey('G');
  const std::vector<B> bindings = m->GetBindingsForAction(kToggle);
  // 'G' went into the placeholder and not over 'E', so there are still two bindings, and neither
  // is unassigned.
  ASSERT_EQ(bindings.size(), 2u);
  for (const B& b : bindings) EXPECT_FALSE(b.IsUnassigned());
  EXPECT_EQ(m->GetMappedAction(B(kNetwork, 0, 0, OVKeyCode('G'))), kToggle);
}

// The flags follow the input method bits of the action table: 2 for keys, 4 for buttons, 8 for the
// wheel. networkViewZoomInKey has 10, which is 2 + 8, so keys and wheel are on and buttons off.
TEST_F(CustomiseWindowTest, TheIndicatorsFollowTheActionsInputMethods) {
  struct Case {
    const char* action;
    bool key, buttons, wheel;
    // The radio that is on after choosing an action. In these cases it is the key radio (9) where
    // keys are allowed, and the buttons radio (12) for the action that takes buttons only.
    uint32_t defaultRadio;
  };
  const Case kCases[] = {
      {"networkViewNodePaletteQuickInsert", true, false, false, 9},
      {"networkViewDefaultClick", false, true, false, 12},
      {"networkViewNodeEnableToggleKey", true, true, false, 9},
      {"networkViewZoomInKey", true, false, true, 9},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.action);
    ChooseAction(Named(c.action));
    EXPECT_EQ(Enabled(9), c.key);
    EXPECT_EQ(Enabled(12), c.buttons);
    EXPECT_EQ(Enabled(16), c.wheel);
    EXPECT_EQ(window->Control<Orvane::OVControl>(c.defaultRadio)->GetValue(), 1);
    // Tooltips are read from the recording platform's own control object. The static cast holds
    // only because the fixture's platform made the controls.
    const auto tooltip = [this](uint32_t n) {
      return static_cast<Orvane::recording::RecordingPlatform::ControlImp*>(
                 window->Control<Orvane::OVControl>(n)->GetImplementation())
          ->tooltip;
    };
    EXPECT_EQ(tooltip(24), c.key ? "Keys may be used as an input method for this action."
                                 : "Keys cannot be used as an input method for this action.");
    EXPECT_EQ(tooltip(25),
              c.buttons ? "Mouse buttons may be used as an input method for this action."
                        : "Mouse buttons cannot be used as an input method for this action.");
    EXPECT_EQ(tooltip(26),
              c.wheel ? "The mouse wheel may be used as an input method for this action."
                      : "The mouse wheel cannot be used as an input method for this action.");
  }
  // The label keeps its width here: the pictures follow it 8 pixels on, one pixel apart.
  const Orvane::OVRect label = window->Control<Orvane::OVControl>(27)->GetBounds();
  // Each left edge comes from the right edge before it. With a label ending at 100 and pictures 16
  // wide, the lefts would be 108, 125 and 142.
  int32_t x = label.right + 8;
  for (uint32_t n : {24u, 25u, 26u}) {
    const Orvane::OVRect picture = window->Control<Orvane::OVControl>(n)->GetBounds();
    EXPECT_EQ(picture.left, x) << n;
    x = picture.right + 1;
  }
  EXPECT_EQ(window->Control<Orvane::OVControl>(28)->GetBounds().left,
            window->Control<Orvane::OVControl>(26)->GetBounds().right + 8);
}

// The four wheel buttons act as one choice, and each stands for a direction together with its
// axis.
TEST_F(CustomiseWindowTest, OneWheelButtonAtATimeMakesTheWheelBinding) {
  const LV2InputAction zoomIn = Named("networkViewZoomInKey");
  m->AddBinding(B(kNetwork, 0, 0, OVKeyCode('+')), zoomIn);
  ChooseAction(zoomIn);
  Turn(16, 1);
  EXPECT_TRUE(Enabled(17));
  EXPECT_FALSE(Enabled(10));
  // The wheel radio alone does not make a binding. No direction is on yet, so the warning for an
  // empty binding appears.
  EXPECT_EQ(Warning(), "The binding must have a key, mouse button, mouse wheel or basic action.");
  Turn(17, 1);
  EXPECT_EQ(m->GetBindingsForAction(zoomIn),
            std::vector<B>{B(kNetwork, 0, B::kWheelAway, B::kWheelAxisY, 0, OVKeyCode())});
  Turn(20, 1);
  // Turning on 20 turned 17 off, and the binding changed both parts: from away on the Y axis to
  // right on the X axis. A stale axis would fail the comparison below.
  EXPECT_EQ(window->Control<Orvane::OVControl>(17)->GetValue(), 0);
  EXPECT_EQ(m->GetBindingsForAction(zoomIn),
            std::vector<B>{B(kNetwork, 0, B::kWheelRight, B::kWheelAxisX, 0, OVKeyCode())});
  // Shown again, the binding turns on its one wheel button.
  ChooseAction(kToggle);
  // Leaving the action and coming back makes the window set its controls from the stored binding,
  // and not from what was last clicked.
  ChooseAction(zoomIn);
  EXPECT_EQ(window->Control<Orvane::OVControl>(16)->GetValue(), 1);
  for (uint32_t n : {17u, 18u, 19u, 20u})
    EXPECT_EQ(window->Control<Orvane::OVControl>(n)->GetValue(), n == 20 ? 1 : 0) << n;
}

TEST_F(CustomiseWindowTest, ClosingWritesTheFileUnlessAPresetChangeClosedIt) {
  std::string path;
  ASSERT_TRUE(LV2GetCustomBindingsPath(path));
  // Opens the file anew at each call, so it sees what is on disk at that moment.
  const auto contents = [&path] {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  // A marker that the window would never write. The temporary stream is closed at the end of the
  // statement, so the text is in the file before the window closes.
  std::ofstream(path) << "earlier";
  // The message only marks the window as closing for a preset change. The window still exists
  // afterwards, and the test closes it itself.
  LV2SendMessageToCore(nullptr, kInputBindingsPresetChangedMessage, nullptr);
  EXPECT_TRUE(window->IsClosingForPresetChange());
  window->HandleClose();  // deletes the window
  // The marker survives, so closing after a preset change did not write the file.
  EXPECT_EQ(contents(), "earlier");

  // A new window has not received the message, so closing it takes the ordinary path and replaces
  // the marker with the manager's text.
  window = new Window(nullptr);
  window->Create();
  window->HandleClose();
  window = nullptr;
  EXPECT_EQ(contents(), m->CustomBindingsText());
}

// With rows but none chosen, a caught key has no row to go on: it is not taken from the action
// that holds it.
TEST_F(CustomiseWindowTest, ACaughtKeyWithNoBindingRowChosenTakesNothingOver) {
  ChooseAction(kToggle);
  // Choosing the action had chosen the first binding row; 0 leaves none chosen while the rows stay
  // in the list.
  List()->SetSelectedRow(0);
  platform.messageBoxAnswer = 0;  // "Remove Binding", were it asked
  TypeKey('F');
  EXPECT_TRUE(MessageBoxes().empty());
  EXPECT_EQ(m->GetMappedAction(B(kNetwork, 0, 0, OVKeyCode('F'))), kAutofit);
  EXPECT_EQ(m->GetMappedAction(B(kNetwork, 0, 0, OVKeyCode('E'))), kToggle);
}

// A key arriving while one is being caught (say, while the take-over question is open) is
// not caught.
TEST_F(CustomiseWindowTest, AKeyTypedWhileOneIsCaughtIsIgnored) {
  ChooseAction(kToggle);
  // The hook runs while the question is open and types a second key from inside the first one's
  // handling, which is how the nested case is reached.
  platform.chooseButton = [this](const std::string&, const std::string&, const std::string&) {
    TypeKey('D');
    return 1;  // declined
  };
  TypeKey('F');
  EXPECT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(window->GetCaughtKey(), OVKeyCode('F'));
  // 'D' belongs to no action, so had it been caught it would have replaced 'E' without any
  // question. That makes this check the telling one.
  EXPECT_EQ(m->GetBindingsForAction(kToggle), std::vector<B>{B(kNetwork, 0, 0, OVKeyCode('E'))});
  // The hook calls back into the window through the fixture, so it is removed before TearDown
  // deletes the window.
  platform.chooseButton = nullptr;
}

// A clash within the same action differs from one with another action: there is nothing to take
// over, so no question is asked and the key is refused.
TEST_F(CustomiseWindowTest, AKeyTheActionHasOnAnotherRowIsRefused) {
  m->AddBinding(B(kNetwork, 0, 0, OVKeyCode('G')), kToggle);
  ChooseAction(kToggle);
  ASSERT_EQ(ListTexts().size(), 2u);
  TypeKey('G');  // row 1 holds 'E', row 2 already 'G'
  EXPECT_EQ(Warning(), "The binding is already in use for this action.");
  EXPECT_TRUE(MessageBoxes().empty());
  EXPECT_EQ(m->GetMappedAction(B(kNetwork, 0, 0, OVKeyCode('E'))), kToggle);
  EXPECT_EQ(m->GetBindingsForAction(kToggle).size(), 2u);
  std::string keyText;
  window->Control<Orvane::OVStaticText>(11)->GetText(keyText);
  // The key label still names the caught key although it was not applied, so label and stored
  // binding can differ while a warning is shown.
  EXPECT_EQ(keyText, "Binding key will be " +
                         Orvane::details::OVKeyMapper::Instance()->GetStringForKey(OVKeyCode('G')));
}

// A hand-edited file can file an action's binding under another domain: it is no row of the
// list, and choosing the action leaves it where it is.
TEST_F(CustomiseWindowTest, ABindingUnderAnotherDomainIsNoRowAndStaysThere) {
  const LV2InputAction insertKey = Named("animPaneInsertKeyKey");
  const B foreign(kNetwork, 0, 0, OVKeyCode('K'));
  const B own(kLV2AnimationPaneDomain, 0, 0, OVKeyCode('L'));
  m->AddBinding(foreign, insertKey);
  m->AddBinding(own, insertKey);
  ChooseAction(insertKey);
  // Order matters in this comparison: the foreign binding was added first and is still first after
  // the action has been chosen.
  EXPECT_EQ(m->GetBindingsForAction(insertKey), (std::vector<B>{foreign, own}));
  EXPECT_EQ(window->GetBindingCopies(), std::vector<B>{own});
  EXPECT_EQ(ListTexts(), std::vector<std::string>{own.GetDescription()});
  TypeKey('M');  // edits row 1, the animation pane's own binding
  // The edit keeps the row's own domain and replaces only 'L'. The foreign binding is neither
  // changed nor moved.
  EXPECT_EQ(m->GetBindingsForAction(insertKey),
            (std::vector<B>{foreign, B(kLV2AnimationPaneDomain, 0, 0, OVKeyCode('M'))}));
}

// Compares the whole tree as one list of depth and text, so a missing, extra, misplaced or wrongly
// indented row fails.
TEST_F(CustomiseWindowTest, TheTreeHoldsTheDomainsInTheirOrder) {
  auto* tree = window->Control<Orvane::OV1DHierarchicList>(1);
  // Every row as its depth and text; action rows by their key names (no names table here).
  std::vector<std::string> outline;
  for (uint32_t i = 1; i <= tree->GetNumRows(); ++i) {
    const uint32_t row = tree->GetRowAtIndex(i);
    std::string text;
    tree->GetRowText(row, text);
    outline.push_back(std::to_string(tree->GetRowIndentLevel(row)) + " " + text);
  }
  // Builds the expected rows of a domain from the action table, ascending by value because the
  // value comes first in the pair. Group 0 means any group in this helper only; the manager's
  // queries use 1 for that.
  const auto actions = [](int32_t domain, int32_t group, int depth) {
    std::vector<std::pair<int32_t, std::string>> rows;
    for (const LV2InputActionRow& row : kLV2InputActionRows)
      if (row.domain == domain && (group == 0 || row.group == group))
        rows.emplace_back(row.value, std::to_string(depth) + " " + row.keyName);
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> texts;
    for (const auto& row : rows) texts.push_back(row.second);
    return texts;
  };
  // The depth of the first row is taken as the base, so the expectation does not depend on the
  // number the list gives its outermost rows.
  const uint32_t top = tree->GetRowIndentLevel(tree->GetRowAtIndex(1));
  const auto at = [top](uint32_t depth, const std::string& text) {
    return std::to_string(top + depth) + " " + text;
  };
  std::vector<std::string> expected;
  const auto append = [&expected](const std::vector<std::string>& more) {
    expected.insert(expected.end(), more.begin(), more.end());
  };
  expected.push_back(at(0, "domainBasicKey"));
  append(actions(1, 0, top + 1));
  expected.push_back(at(0, "domain3DPreviewKey"));
  // The preview's ordinary actions come first, then its navigation group one level deeper. Paint
  // mode is a domain of its own, 6, but sits under the preview and not at the top.
  append(actions(3, 2, top + 1));
  expected.push_back(at(1, "Navigation"));
  append(actions(3, 3, top + 2));
  expected.push_back(at(1, "domainPaintMode"));
  append(actions(6, 0, top + 2));
  expected.push_back(at(0, "domainAnimationPaneKey"));
  append(actions(7, 0, top + 1));
  expected.push_back(at(0, "domainNetworkViewKey"));
  append(actions(2, 0, top + 1));
  expected.push_back(at(0, "domainRenderViewKey"));
  // Written out by hand because sorting by value would put renderViewBestFitKey, 104, before
  // renderViewShowFullSize, 105.
  for (const char* key :
       {"renderViewPanKey", "renderViewScrollXLeftKey", "renderViewScrollXRightKey",
        "renderViewScrollYUpKey", "renderViewScrollYDownKey", "renderViewZoomInKey",
        "renderViewZoomOutKey", "renderViewWindowedZoomKey", "renderViewShowFullSize",
        "renderViewBestFitKey", "renderViewContextClick", "renderViewToggleSoloRedKey",
        "renderViewToggleSoloGreenKey", "renderViewToggleSoloBlueKey",
        "renderViewToggleSoloAlphaKey"})
    expected.push_back(at(1, key));
  expected.push_back(at(0, "domainViewWindowsKey"));
  append(actions(5, 0, top + 1));
  EXPECT_EQ(outline, expected);
}

TEST_F(CustomiseWindowTest, ChangedBindingsRebuildTheTreeAndEmptyTheList) {
  ChooseAction(kToggle);
  ASSERT_EQ(ListTexts().size(), 1u);
  world.WriteTable("BindingsActions", {{"domainBasicKey", "Basic"}});
  // The new table gives the basic domain a display name, and the first row shows it only if the
  // tree is really rebuilt and its names are looked up again.
  LV2SendMessageToCore(nullptr, kInputBindingsChangedMessage, nullptr);
  auto* tree = window->Control<Orvane::OV1DHierarchicList>(1);
  std::string first;
  tree->GetRowText(tree->GetRowAtIndex(1), first);
  EXPECT_EQ(first, "Basic");
  EXPECT_TRUE(ListTexts().empty());
  EXPECT_TRUE(window->GetBindingCopies().empty());
  // Rebuilding drops the chosen action, so the window returns to the state it had when first
  // shown, with the warning and the key radio.
  EXPECT_EQ(window->GetCurrentAction(), kLV2NoInputAction);
  EXPECT_EQ(Warning(), "The binding must have a key, mouse button, mouse wheel or basic action.");
  EXPECT_EQ(window->Control<Orvane::OVControl>(9)->GetValue(), 1);
}

// The main window world is the base class, so it is in place before the bindings world and the
// descriptions are constructed.
class CustomiseWindowOpening : public lvapptest::MainWindowWorld {
 protected:
  lvbindingstest::BindingsWorld world;
  lvbindingstest::ScopedShippedDescriptions descriptions;
};

TEST_F(CustomiseWindowOpening, TheManagerKeepsOneWindowAndForgetsItWhenItCloses) {
  LV2InputBindingManager* m = world.manager;
  SetAsideMainWindows();
  m->OpenCustomiseWindow();
  // With the main windows set aside, opening does nothing and leaves no pointer behind. The same
  // call succeeds once they are back.
  EXPECT_EQ(m->GetCustomiseWindow(), nullptr);
  RestoreMainWindow();

  m->OpenCustomiseWindow();
  Window* opened = m->GetCustomiseWindow();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(platform.CallsOf(opened), std::vector<std::string>{"Show"});
  m->OpenCustomiseWindow();
  EXPECT_EQ(m->GetCustomiseWindow(), opened);
  // The second call finds the kept window and brings it forward. A second "Show" or a different
  // pointer would mean that another window had been made.
  EXPECT_EQ(platform.CallsOf(opened), (std::vector<std::string>{"Show", "BringToFront"}));
  opened->HandleClose();  // deletes the window
  EXPECT_EQ(m->GetCustomiseWindow(), nullptr);
}

TEST_F(CustomiseWindowOpening, AManagerGoingAwayTakesItsOpenWindowWithIt) {
  // A manager of the test's own, so that it can be destroyed in mid-test while the world's manager
  // lives on.
  auto manager = std::make_unique<LV2InputBindingManager>();
  const uint32_t before = Orvane::OVWindowManager::Instance()->GetNumWindows();
  manager->OpenCustomiseWindow();
  ASSERT_NE(manager->GetCustomiseWindow(), nullptr);
  EXPECT_EQ(Orvane::OVWindowManager::Instance()->GetNumWindows(), before + 1);
  manager.reset();
  // The count falls back by one, so the window was really destroyed and not just forgotten by the
  // manager.
  EXPECT_EQ(Orvane::OVWindowManager::Instance()->GetNumWindows(), before);
}

// Leaves out the shipped descriptions on purpose, so that building the window fails.
class CustomiseWindowWithoutDescription : public lvapptest::MainWindowWorld {
 protected:
  lvbindingstest::BindingsWorld world;
};

TEST_F(CustomiseWindowWithoutDescription, AWindowThatCannotBeBuiltIsNotKeptAndIsTriedAgain) {
  LV2InputBindingManager* m = world.manager;
  const uint32_t before = Orvane::OVWindowManager::Instance()->GetNumWindows();
  m->OpenCustomiseWindow();
  EXPECT_EQ(m->GetCustomiseWindow(), nullptr);
  // The unchanged count shows that the half-made window was removed as well as not being kept.
  EXPECT_EQ(Orvane::OVWindowManager::Instance()->GetNumWindows(), before);
  // From here to the end of the test the description can be found. The same manager then succeeds,
  // so a failed attempt is not remembered.
  lvbindingstest::ScopedShippedDescriptions descriptions;
  m->OpenCustomiseWindow();
  Window* opened = m->GetCustomiseWindow();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(platform.CallsOf(opened), std::vector<std::string>{"Show"});
  opened->HandleClose();  // deletes the window
}

}  // namespace
