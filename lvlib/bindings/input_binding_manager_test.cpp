// Tests of the binding manager: look-ups, changes, descriptions, the defaults and the presets.
#include "lvlib/bindings/input_binding_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "lvlib/prefs/preferences_manager.h"
#include "orvane/testing/scoped_test_environment.h"

namespace {

using Orvane::OVKeyCode;
using B = LV2InputBinding;

// Lets the tests write domains as plain numbers. D(1) is the domain whose bindings also feed the
// basic index; the other domains reach it through bindings that stand on a basic action.
LV2InputDomain D(int v) { return static_cast<LV2InputDomain>(v); }
LV2InputAction A(int v) { return static_cast<LV2InputAction>(v); }
// Resolves a name through the free function, so it does not depend on what is bound at the moment.
// The table test further down goes through the manager's own ActionForKey instead.
LV2InputAction Named(const char* key) { return LV2InputActionForKeyName(key); }

// All tests share the one manager behind Instance(), so a change made by one test would be visible
// to the next. The fixture therefore brackets each test body with a clear before and the defaults
// after.
class LV2InputBindingManagerTest : public ::testing::Test {
 protected:
  // Starting from an empty map is what lets the tests state absolute sizes, such as one binding
  // after two SetBinding calls on the same input.
  void SetUp() override { m->ClearBindings(); }
  // GoogleTest calls this even when an ASSERT has ended the test body early, so the shared manager
  // still gets its defaults back.
  void TearDown() override { m->AddDefaultBindings(); }

  // Every binding with its action, hidden flags included.
  static std::vector<std::pair<B, LV2InputAction>> Snapshot(const LV2InputBindingManager& m) {
    // begin() and end() come from two separate calls, which works only because GetBindingMap
    // returns a reference to the same map. Copying into a vector detaches the result, so it can be
    // compared after the manager has changed.
    std::vector<std::pair<B, LV2InputAction>> all(m.GetBindingMap().begin(),
                                                  m.GetBindingMap().end());
    return all;
  }
  // The (buttons, modifiers) of the action's bindings in map order.
  std::vector<std::pair<int, int>> Buttons(const char* action) const {
    // Domain, wheel and key are dropped here. A binding by key or wheel alone would appear as {0,
    // modifiers}, so this suits actions that are bound to buttons.
    std::vector<std::pair<int, int>> got;
    for (const B& b : m->GetBindingsForAction(Named(action)))
      got.emplace_back(b.mouseButtons, b.modifierKeys);
    return got;
  }
  // Modifiers come before the wheel arguments, and direction comes before axis: Mouse(0, 0, 2, 2,
  // 2) is the wheel in direction 2 on axis 2 with modifiers 2. The button that changed and the
  // buttons held are separate fields, because the look-up has to combine them.
  Orvane::OVMouseEvent Mouse(uint32_t button, uint32_t held, uint32_t modifiers,
                             int32_t direction = 0, int32_t axis = 0) const {
    Orvane::OVMouseEvent e;
    e.button = button;
    e.allButtons = held;
    e.modifiers = modifiers;
    e.wheelDirection = direction;
    e.wheelAxis = axis;
    return e;
  }

  // Borrowed from the singleton and not owned. Each test gets a new fixture object, but the
  // pointer leads to the same manager.
  LV2InputBindingManager* m = LV2InputBindingManager::Instance();
};

// Traces the two-step look-up. A click in D(2) finds no binding of its own for button 1, so the
// basic domain is asked and yields A(1); the D(2) binding that stands on A(1) then gives 16. If
// either step finds nothing, the answer is 0.
TEST_F(LV2InputBindingManagerTest, LookUpsAnswerExactMatchesAndTheBasicFallback) {
  m->AddBinding(D(1), A(1), 1, 0, OVKeyCode(), false);         // left: default click
  // This overload takes direction and axis between buttons and modifiers, so the numbers read: no
  // button, direction 2, axis 2, no modifiers. The shorter overload above has just buttons and
  // modifiers.
  m->AddBinding(D(1), A(5), 0, 2, 2, 0, OVKeyCode(), false);   // wheel away: zoom in
  // This overload takes two actions: first the one being bound, then the basic action it stands
  // on. Swapping them would still compile, since both have the same type.
  m->AddBinding(D(2), A(16), A(1), false);                     // network click
  m->AddBinding(D(2), A(21), A(5), false);                     // network zoom in
  m->AddBinding(D(3), A(44), 0, 1 | 4, OVKeyCode(65), false);  // shift+control+key
  m->AddBinding(D(3), A(38), 1, 0, OVKeyCode(), false);        // own left button
  // Both bindings are stored, as their keys differ: one holds a button, the other a basic action.
  // The order of the look-up decides between them, not the order of adding.
  m->AddBinding(D(3), A(35), A(1), false);                     // loses to A(38)
  // SetBinding takes the action after the input, whereas AddBinding takes it right after the
  // domain.
  m->SetBinding(D(4), 2, 0, OVKeyCode(), A(95), true);         // hidden
  // A placeholder records the action without any input. The last row of the table sends an event
  // with no button and no wheel to D(4), to show that such an empty event does not match it.
  m->AddUnassignedBinding(D(4), A(106));
  struct Case {
    const char* what;
    LV2InputAction got;
    int expected;
  };
  // The look-ups run while the array is being built, so all of them see the same set of bindings.
  // The expected values show that matching is exact: one extra or missing modifier, button or
  // wheel value gives 0. D(5) has no bindings, so its click reaches A(1) in the basic domain but
  // finds nothing standing on it.
  const Case kCases[] = {
      {"basic fallback", m->ActionForMouseEvent(D(2), Mouse(1, 0, 0)), 16},
      {"held buttons join the changed one", m->ActionForMouseEvent(D(2), Mouse(0, 1, 0)), 16},
      {"basic fallback of the wheel", m->ActionForMouseEvent(D(2), Mouse(0, 0, 0, 2, 2)), 21},
      {"wheel direction differs", m->ActionForMouseEvent(D(2), Mouse(0, 0, 0, 1, 2)), 0},
      {"wheel axis differs", m->ActionForMouseEvent(D(2), Mouse(0, 0, 0, 2, 1)), 0},
      {"modifier superset", m->ActionForMouseEvent(D(2), Mouse(1, 0, 1)), 0},
      {"button superset", m->ActionForMouseEvent(D(2), Mouse(1, 4, 0)), 0},
      {"exact key", m->ActionForInput(D(3), 0, 1 | 4, OVKeyCode(65)), 44},
      {"key modifier subset", m->ActionForInput(D(3), 0, 1, OVKeyCode(65)), 0},
      {"key modifier superset", m->ActionForInput(D(3), 0, 1 | 2 | 4, OVKeyCode(65)), 0},
      {"domain binding wins", m->ActionForMouseEvent(D(3), Mouse(1, 0, 0)), 38},
      {"basic input without a stand-in", m->ActionForMouseEvent(D(5), Mouse(1, 0, 0)), 0},
      {"nothing bound anywhere", m->ActionForMouseEvent(D(2), Mouse(4, 0, 0)), 0},
      {"hidden binding answers", m->ActionForMouseEvent(D(4), Mouse(2, 0, 0)), 95},
      {"placeholder never answers", m->ActionForMouseEvent(D(4), Mouse(0, 0, 0)), 0},
  };
  for (const Case& c : kCases) {
    // Adds the row's description to a failure message; without it each failure would point to the
    // same EXPECT line.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.expected);
  }
  Orvane::OVKeyEvent key;
  // 5 is 1 | 4, the pair bound above for key 65. Dropping one of the two bits, as done below with
  // 4, must lose the match.
  key.modifiers = 5;
  key.keyCode = 65;
  EXPECT_EQ(m->ActionForKeyEvent(D(3), key), 44);
  key.modifiers = 4;
  EXPECT_EQ(m->ActionForKeyEvent(D(3), key), 0);
  // GetMappedAction has no fallback.
  EXPECT_EQ(m->GetMappedAction(B(D(2), 1, 0, OVKeyCode())), 0);
  EXPECT_EQ(m->GetMappedAction(B(D(2), A(1))), 16);
}

TEST_F(LV2InputBindingManagerTest, SetKeepsTheStoredBindingAndAddKeepsTheFirst) {
  m->SetBinding(D(1), 1, 0, OVKeyCode(), A(1), true);
  // Same input, so no second entry appears. Only the action is replaced: the stored key keeps
  // hidden = true although this call passes false, which also shows that the hidden flag takes no
  // part in finding a binding.
  m->SetBinding(D(1), 1, 0, OVKeyCode(), A(2), false);
  ASSERT_EQ(m->GetBindingMap().size(), 1u);
  EXPECT_TRUE(m->GetBindingMap().begin()->first.hidden);  // the stored binding stayed
  EXPECT_EQ(m->GetBindingMap().begin()->second, 2);
  // The index has to follow a replaced action as well as an added one, since the fallback look-up
  // would otherwise go on answering with A(1).
  EXPECT_EQ(m->GetBasicIndex().begin()->second, 2);
  // Adding on an input that is already taken changes neither the action nor the flag. Code that
  // must replace an action has to use SetBinding.
  m->AddBinding(D(1), A(3), 1, 0, OVKeyCode(), false);
  EXPECT_EQ(m->GetBindingMap().begin()->second, 2);
  EXPECT_TRUE(m->GetBindingMap().begin()->first.hidden);

  // The basic index follows every change of a basic-domain binding, and only those.
  m->AddBinding(D(2), A(16), 4, 0, OVKeyCode(), false);
  // Uses the same button 4 as the D(2) binding above. The domain is part of the key, so both are
  // stored, giving three bindings in the map, but just this one enters the index and takes it from
  // 1 to 2.
  m->AddBinding(D(1), A(3), 4, 0, OVKeyCode(), false);
  EXPECT_EQ(m->GetBasicIndex().size(), 2u);
  m->RemoveBinding(D(1), 4, 0, OVKeyCode());
  EXPECT_EQ(m->GetBasicIndex().size(), 1u);
  EXPECT_EQ(m->GetBindingMap().size(), 2u);
  // Gives A(2) a second binding, by wheel, next to button 1. Removing by action must then drop
  // both: the index goes from 2 to 0 and the map from 3 to 1, leaving the D(2) binding.
  m->AddBinding(D(1), A(2), 0, 2, 2, 0, OVKeyCode(), false);
  m->RemoveBindingsForAction(A(2));
  EXPECT_TRUE(m->GetBasicIndex().empty());
  EXPECT_EQ(m->GetBindingMap().size(), 1u);
  // The binding was added through the short overload and is removed through the long one with
  // wheel values 0, so both must build the same key.
  m->RemoveBinding(D(2), 4, 0, 0, 0, OVKeyCode());
  EXPECT_TRUE(m->GetBindingMap().empty());
}

// The question is about the key alone: a binding that needs modifiers 1 | 4 still counts. A basic
// key counts for a domain only if that domain has an action standing on the basic one, so 0x10008
// is bound in D(3) through A(43) but not in D(2).
TEST_F(LV2InputBindingManagerTest, KeysBoundInADomainWithModifiersOrThroughABasicAction) {
  EXPECT_FALSE(m->IsKeyBoundInDomain(D(2), OVKeyCode(0x10003)));
  m->AddBinding(D(2), A(32), 0, 1 | 4, OVKeyCode(0x10003), false);
  m->AddBinding(D(1), A(15), 0, 0, OVKeyCode(0x10008), false);
  m->AddBinding(D(3), A(43), A(15), false);
  EXPECT_TRUE(m->IsKeyBoundInDomain(D(2), OVKeyCode(0x10003)));
  EXPECT_FALSE(m->IsKeyBoundInDomain(D(3), OVKeyCode(0x10003)));
  EXPECT_TRUE(m->IsKeyBoundInDomain(D(3), OVKeyCode(0x10008)));
  EXPECT_FALSE(m->IsKeyBoundInDomain(D(2), OVKeyCode(0x10008)));
}

TEST_F(LV2InputBindingManagerTest, ActionsOfADomainAndModifiersOfTheLastBinding) {
  m->AddBinding(D(3), A(80), 0, 0, OVKeyCode(5), false);
  m->AddBinding(D(3), A(35), 0, 4, OVKeyCode(9), false);
  m->AddBinding(D(3), A(35), 0, 1, OVKeyCode(9), false);
  // A(47) has no input at all, yet the sets below contain it: a placeholder is enough for an
  // action to belong to its domain.
  m->AddUnassignedBinding(D(3), A(47));
  m->AddBinding(D(4), A(95), 0, 8, OVKeyCode(9), false);
  // A(35) has two bindings but appears once, and A(95) is left out because it is bound in D(4).
  // For this data the results for 2 and 3 do not overlap and together make up the result for 1.
  EXPECT_EQ(m->GetActionsForDomain(D(3), 1), (std::set<LV2InputAction>{A(35), A(47), A(80)}));
  EXPECT_EQ(m->GetActionsForDomain(D(3), 3), (std::set<LV2InputAction>{A(80)}));
  EXPECT_EQ(m->GetActionsForDomain(D(3), 2), (std::set<LV2InputAction>{A(35), A(47)}));
  // Modifiers 4 were added before modifiers 1, so a result based on the order of adding would be
  // 1. The value comes from the last binding in map order.
  EXPECT_EQ(m->GetActionModifierKeys(A(35)), 4u);  // modifiers 4 order after 1
  EXPECT_EQ(m->GetActionModifierKeys(A(36)), 0u);
  EXPECT_EQ(m->GetBindingsForAction(A(35)).size(), 2u);
}

TEST_F(LV2InputBindingManagerTest, DescriptionsWithAndWithoutPlaceholdersAndExpansion) {
  m->AddBinding(D(1), A(1), 1, 0, OVKeyCode(), false);
  m->AddBinding(D(1), A(1), 4, 4, OVKeyCode(), false);
  // Button 2 without modifiers would read as a plain middleMouseButton. Its absence from the
  // expanded list below shows that expansion skips hidden bindings too.
  m->SetBinding(D(1), 2, 0, OVKeyCode(), A(1), true);  // hidden: never described
  m->AddBinding(D(2), A(16), A(1), false);
  m->AddBinding(D(2), A(16), 2, 1, OVKeyCode(), false);
  m->AddUnassignedBinding(D(2), A(17));
  // Starts with an entry so that the test can tell replacing from appending: the output vector
  // must be emptied even when the call returns false.
  std::vector<std::string> texts = {"stale"};

  EXPECT_FALSE(m->GetBindingDescriptions(D(2), A(17), false, true, texts));
  EXPECT_TRUE(texts.empty());
  EXPECT_TRUE(m->GetBindingDescriptions(D(2), A(17), true, true, texts));
  EXPECT_EQ(texts, std::vector<std::string>{"not assigned"});

  // The basic action orders before the input fields: the stand-in comes last.
  EXPECT_TRUE(m->GetBindingDescriptions(D(2), A(16), false, false, texts));
  EXPECT_EQ(texts, (std::vector<std::string>{"shiftKey-middleMouseButton",
                                             "Basic: " + m->GetActionName(A(1))}));
  EXPECT_TRUE(m->GetBindingDescriptions(D(2), A(16), false, true, texts));
  EXPECT_EQ(texts, (std::vector<std::string>{"shiftKey-middleMouseButton", "leftMouseButton",
                                             "controlKey-rightMouseButton"}));
  EXPECT_EQ(LV2InputBindingManager::JoinDescriptions(texts, ""),
            "shiftKey-middleMouseButton or leftMouseButton or controlKey-rightMouseButton");
  // The separator goes between entries and not after the last, so three texts get two of them.
  EXPECT_EQ(LV2InputBindingManager::JoinDescriptions(texts, ", "),
            "shiftKey-middleMouseButton, leftMouseButton, controlKey-rightMouseButton");
  EXPECT_EQ(LV2InputBindingManager::JoinDescriptions({"one"}, ""), "one");
  EXPECT_EQ(LV2InputBindingManager::JoinDescriptions({}, ""), "");
  // A stand-in whose basic action has no describable binding adds nothing.
  m->AddBinding(D(2), A(31), A(7), false);
  EXPECT_FALSE(m->GetBindingDescriptions(D(2), A(31), true, true, texts));
  EXPECT_TRUE(m->GetBindingDescriptions(D(2), A(31), true, false, texts));
}

TEST_F(LV2InputBindingManagerTest, BasicDomainStandInsAreNeverExpanded) {
  // A basic action standing for itself would recurse without end if it were expanded.
  m->AddBinding(D(1), A(1), A(1), false);
  m->AddBinding(D(1), A(2), A(3), false);
  std::vector<std::string> texts;
  EXPECT_TRUE(m->GetBindingDescriptions(D(1), A(1), true, true, texts));
  EXPECT_EQ(texts, std::vector<std::string>{"Basic: " + m->GetActionName(A(1))});
  m->AddBinding(D(2), A(16), A(2), false);
  EXPECT_TRUE(m->GetBindingDescriptions(D(2), A(16), true, true, texts));
  EXPECT_EQ(texts, std::vector<std::string>{"Basic: " + m->GetActionName(A(3))});
}

TEST_F(LV2InputBindingManagerTest, DumpListsEveryBinding) {
  m->AddBinding(D(1), A(1), 1, 0, OVKeyCode(), false);
  ::testing::internal::CaptureStdout();
  m->Dump();
  // GetCapturedStdout also ends the capture, so it has to follow Dump. The comparison covers the
  // whole text, so a changed label, blank line or field order fails the test.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "\nDumping Input Binding Manager...\nNum bindings = 1\n"
            "Binding description strings for 1\nleftMouseButton\nDumping binding...\n"
            "Domain = 1, basic action 0, buttons = 1, wheel direction = 0, wheel axis = 0, "
            "modifiers = 0, key = 0, hidden = false, unassigned = 0\n\n\n");
}

// --- Defaults and presets ---

TEST_F(LV2InputBindingManagerTest, DefaultsHold152BindingsOf134Actions) {
  m->AddDefaultBindings();
  const auto first = Snapshot(*m);
  EXPECT_EQ(first.size(), 152u);
  // Matches the 19 rows of domain 1 in the table below, because the index holds the basic domain
  // alone.
  EXPECT_EQ(m->GetBasicIndex().size(), 19u);
  // Loading the defaults over themselves must give the same map again, with nothing doubled.
  m->AddDefaultBindings();
  EXPECT_EQ(Snapshot(*m), first);
  // Collects distinct actions. The set is smaller than the map, 134 against 152, because some
  // actions have several bindings; basicZoomKey, for example, has two.
  std::set<LV2InputAction> bound;
  for (const auto& [binding, action] : first) {
    EXPECT_FALSE(binding.hidden);
    EXPECT_FALSE(binding.IsUnassigned());
    EXPECT_NE(m->GetActionKey(action), "Not found");
    bound.insert(action);
  }
  EXPECT_EQ(bound.size(), 134u);
  EXPECT_EQ(bound.count(Named("basicWindowedZoomKey")), 0u);
  EXPECT_EQ(bound.count(Named("3DPreviewReset")), 0u);
  // The wheel zooms in the basic domain and scrolls in the render view.
  EXPECT_EQ(m->ActionForMouseEvent(D(1), Mouse(0, 0, 0, 2, 2)), Named("basicZoomInKey"));
  EXPECT_EQ(m->ActionForMouseEvent(D(1), Mouse(0, 0, 0, 1, 2)), Named("basicZoomOutKey"));
  // The same wheel event means zoom in the basic domain, but domain 4 has its own binding for it
  // and that one wins. The next two lines change just the modifiers: 1 scrolls sideways and 2
  // zooms.
  EXPECT_EQ(m->ActionForMouseEvent(D(4), Mouse(0, 0, 0, 2, 2)), Named("renderViewScrollYUpKey"));
  EXPECT_EQ(m->ActionForMouseEvent(D(4), Mouse(0, 0, 1, 2, 2)), Named("renderViewScrollXLeftKey"));
  EXPECT_EQ(m->ActionForMouseEvent(D(4), Mouse(0, 0, 2, 2, 2)), Named("renderViewZoomInKey"));
  EXPECT_EQ(m->ActionForMouseEvent(D(3), Mouse(2, 0, 0)), Named("3DPreviewRotateOrbitKey"));
  EXPECT_TRUE(m->IsKeyBoundInDomain(D(2), OVKeyCode(0x10003)));  // Tab: quick insert
}

// The default table as documented, in the order of adding: domain, action, buttons, wheel
// direction and axis, modifiers, key code, basic action.
struct DocumentedDefault {
  int domain;
  const char* action;
  // Kept in the parameter order of the LV2InputBinding constructor that the table test calls with
  // these fields.
  int32_t buttons, direction, axis, modifiers;
  int32_t key;
  const char* basic;
};
// The rows are looked up by key, so their order is not tested, while a changed default needs its
// row changed too. Buttons and modifiers are bit sums: modifiers 5 in the tilt and bank rows is 1
// | 4.
const DocumentedDefault kDocumentedDefaults[] = {
    {1, "basicDefaultClickKey", 1, 0, 0, 0, 0, nullptr},
    {1, "basicAddToSelectionClickKey", 1, 0, 0, 1, 0, nullptr},
    {1, "basicContextClickKey", 4, 0, 0, 0, 0, nullptr},
    {1, "basicZoomKey", 1, 0, 0, 3, 0, nullptr},
    {1, "basicZoomKey", 2, 0, 0, 2, 0, nullptr},
    {1, "basicZoomInKey", 0, 2, 2, 0, 0, nullptr},
    {1, "basicZoomInKey", 0, 0, 0, 0, 0x1000C, nullptr},
    {1, "basicZoomOutKey", 0, 1, 2, 0, 0, nullptr},
    {1, "basicZoomOutKey", 0, 0, 0, 0, 0x1000D, nullptr},
    {1, "basicPanKey", 1, 0, 0, 2, 0, nullptr},
    {1, "basicPanLeftKey", 0, 3, 1, 0, 0, nullptr},
    {1, "basicPanLeftKey", 0, 0, 0, 1, 0x10001, nullptr},
    {1, "basicPanRightKey", 0, 4, 1, 0, 0, nullptr},
    {1, "basicPanRightKey", 0, 0, 0, 1, 0x10002, nullptr},
    {1, "basicPanUpKey", 0, 0, 0, 1, 0xFFFF, nullptr},
    {1, "basicPanDownKey", 0, 0, 0, 1, 0x10000, nullptr},
    {1, "basicCancelKey", 0, 0, 0, 0, 0x10006, nullptr},
    {1, "basicDeleteKey", 0, 0, 0, 0, 0x10008, nullptr},
    {1, "basicFitView", 0, 0, 0, 0, 0x10029, nullptr},
    {2, "networkViewDefaultClick", 0, 0, 0, 0, 0, "basicDefaultClickKey"},
    {2, "networkViewAddToSelectionClick", 0, 0, 0, 0, 0, "basicAddToSelectionClickKey"},
    {2, "networkViewContextClickKey", 0, 0, 0, 0, 0, "basicContextClickKey"},
    {2, "networkViewScrollKey", 0, 0, 0, 0, 0, "basicPanKey"},
    {2, "networkViewZoomKey", 0, 0, 0, 0, 0, "basicZoomKey"},
    {2, "networkViewZoomOutKey", 0, 0, 0, 0, 0, "basicZoomOutKey"},
    {2, "networkViewZoomInKey", 0, 0, 0, 0, 0, "basicZoomInKey"},
    {2, "networkViewWindowedZoomKey", 0, 0, 0, 0, 0, "basicWindowedZoomKey"},
    {2, "networkViewAutofitKey", 0, 0, 0, 0, 0, "basicFitView"},
    {2, "networkViewNodeEnableToggleKey", 0, 0, 0, 0, 0x10027, nullptr},
    {2, "networkViewNodeDeleteKey", 0, 0, 0, 0, 0, "basicDeleteKey"},
    {2, "networkViewNodePaletteQuickInsert", 0, 0, 0, 0, 0x10031, nullptr},
    {2, "networkViewNodePaletteQuickInsert", 0, 0, 0, 0, 0x10003, nullptr},
    {2, "networkViewNodePaletteQuickInsertFavourites", 0, 0, 0, 1, 0x10031, nullptr},
    {3, "3DPreviewDefaultClick", 0, 0, 0, 0, 0, "basicDefaultClickKey"},
    {3, "3DPreviewAddToSelectionClick", 0, 0, 0, 0, 0, "basicAddToSelectionClickKey"},
    {3, "3DPreviewContextClickKey", 0, 0, 0, 0, 0, "basicContextClickKey"},
    {3, "3DPreviewRotateOrbitKey", 2, 0, 0, 0, 0, nullptr},
    {3, "3DPreviewTranslateKey", 4, 0, 0, 2, 0, nullptr},
    {3, "3DPreviewZoomKey", 0, 0, 0, 0, 0, "basicZoomKey"},
    {3, "3DPreviewZoomOutKey", 0, 0, 0, 0, 0, "basicZoomOutKey"},
    {3, "3DPreviewZoomInKey", 0, 0, 0, 0, 0, "basicZoomInKey"},
    {3, "3DPreviewDeleteKey", 0, 0, 0, 0, 0, "basicDeleteKey"},
    {3, "3DPreviewRestoreInstanceKey", 0, 0, 0, 1, 0x10008, nullptr},
    {3, "3DPreviewResetInstanceTransformKey", 0, 0, 0, 1, 0x10035, nullptr},
    {3, "3DPreviewPauseToggleKey", 0, 0, 0, 0, 0x10033, nullptr},
    {3, "3DPreviewToggleRayTracedMode", 0, 0, 0, 0, 0x10035, nullptr},
    {3, "3DPreviewFitSubject", 0, 0, 0, 0, 0x10036, nullptr},
    {3, "3DPreviewIncreaseExposureKey", 0, 0, 0, 0, 0x10013, nullptr},
    {3, "3DPreviewIncreaseExposureKey", 0, 0, 0, 0, 0x1000C, nullptr},
    {3, "3DPreviewDecreaseExposureKey", 0, 0, 0, 0, 0x10014, nullptr},
    {3, "3DPreviewDecreaseExposureKey", 0, 0, 0, 0, 0x1000D, nullptr},
    {3, "3DPreviewIncreaseNearClipKey", 0, 0, 0, 0, 0x1000B, nullptr},
    {3, "3DPreviewDecreaseNearClipKey", 0, 0, 0, 0, 0x1000A, nullptr},
    {3, "3DPreviewToggleFocusPointMode", 0, 0, 0, 1, 0x10029, nullptr},
    {3, "3DPreviewCentreOnFocusPoint", 0, 0, 0, 0, 0x10029, nullptr},
    {3, "3DPreviewToggleLookAtMode", 0, 0, 0, 1, 0x1002F, nullptr},
    {3, "3DPreviewToggleAutoExposure", 0, 0, 0, 0, 0x10024, nullptr},
    {3, "3DPreviewCancel", 0, 0, 0, 0, 0, "basicCancelKey"},
    {3, "3DPreviewOpenParamView", 0, 0, 0, 2, 0x10004, nullptr},
    {3, "3DPreviewSwitchTransformMode", 0, 0, 0, 0, 0x10037, nullptr},
    {3, "3DPreviewDropToTerrain", 0, 0, 0, 0, 0x10027, nullptr},
    {3, "3DPreviewShowDropPoint", 0, 0, 0, 1, 0x10027, nullptr},
    {3, "3DPreviewToggleCompass", 0, 0, 0, 0, 0x10026, nullptr},
    {3, "3DPreviewAdvanceCompassDisplayMode", 0, 0, 0, 1, 0x10026, nullptr},
    {3, "3DPreviewToggleMeasureMode", 0, 0, 0, 0, 0x10030, nullptr},
    {3, "3DPreviewCopyViewToRenderCamera", 0, 0, 0, 0, 0x10004, nullptr},
    {3, "3DPreviewToggleThirdsLines", 0, 0, 0, 0, 0x10040, nullptr},
    {3, "3DPreviewToggleElapsedFrameTime", 0, 0, 0, 0, 0x10028, nullptr},
    {3, "3DPreviewToggleDOFHelper", 0, 0, 0, 0, 0x1002F, nullptr},
    {3, "3DPreviewMoveForward", 0, 0, 0, 0, 0xFFFF, nullptr},
    {3, "3DPreviewMoveBackward", 0, 0, 0, 0, 0x10000, nullptr},
    {3, "3DPreviewMoveLeft", 0, 0, 0, 0, 0x10001, nullptr},
    {3, "3DPreviewMoveRight", 0, 0, 0, 0, 0x10002, nullptr},
    {3, "3DPreviewMoveUp", 0, 0, 0, 4, 0xFFFF, nullptr},
    {3, "3DPreviewMoveDown", 0, 0, 0, 4, 0x10000, nullptr},
    {3, "3DPreviewRotateLeft", 0, 0, 0, 4, 0x10001, nullptr},
    {3, "3DPreviewRotateRight", 0, 0, 0, 4, 0x10002, nullptr},
    {3, "3DPreviewTiltUp", 0, 0, 0, 5, 0xFFFF, nullptr},
    {3, "3DPreviewTiltDown", 0, 0, 0, 5, 0x10000, nullptr},
    {3, "3DPreviewBankLeft", 0, 0, 0, 5, 0x10001, nullptr},
    {3, "3DPreviewBankRight", 0, 0, 0, 5, 0x10002, nullptr},
    {3, "3DPreviewIncreaseSpeed", 0, 0, 0, 0, 0x1003B, nullptr},
    {3, "3DPreviewDecreaseSpeed", 0, 0, 0, 0, 0x1003D, nullptr},
    {4, "renderViewPanKey", 1, 0, 0, 0, 0, nullptr},
    {4, "renderViewScrollXLeftKey", 0, 3, 1, 0, 0, nullptr},
    {4, "renderViewScrollXRightKey", 0, 4, 1, 0, 0, nullptr},
    {4, "renderViewScrollXLeftKey", 0, 3, 1, 1, 0, nullptr},
    {4, "renderViewScrollXRightKey", 0, 4, 1, 1, 0, nullptr},
    {4, "renderViewScrollYUpKey", 0, 2, 2, 0, 0, nullptr},
    {4, "renderViewScrollYDownKey", 0, 1, 2, 0, 0, nullptr},
    {4, "renderViewScrollXLeftKey", 0, 2, 2, 1, 0, nullptr},
    {4, "renderViewScrollXRightKey", 0, 1, 2, 1, 0, nullptr},
    {4, "renderViewZoomOutKey", 0, 1, 2, 2, 0, nullptr},
    {4, "renderViewZoomInKey", 0, 2, 2, 2, 0, nullptr},
    {4, "renderViewWindowedZoomKey", 0, 0, 0, 0, 0, "basicWindowedZoomKey"},
    {4, "renderViewBestFitKey", 0, 0, 0, 0, 0, "basicFitView"},
    {4, "renderViewShowFullSize", 0, 0, 0, 0, 0x1003E, nullptr},
    {4, "renderViewContextClick", 0, 0, 0, 0, 0, "basicContextClickKey"},
    {4, "renderViewToggleSoloRedKey", 0, 0, 0, 0, 0x10035, nullptr},
    {4, "renderViewToggleSoloGreenKey", 0, 0, 0, 0, 0x1002A, nullptr},
    {4, "renderViewToggleSoloBlueKey", 0, 0, 0, 0, 0x10025, nullptr},
    {4, "renderViewToggleSoloAlphaKey", 0, 0, 0, 0, 0x10024, nullptr},
    {5, "viewWindowTabLeftKey", 0, 0, 0, 5, 0x10003, nullptr},
    {5, "viewWindowTabRightKey", 0, 0, 0, 4, 0x10003, nullptr},
    {6, "paintModeBrushStrokeKey", 1, 0, 0, 0, 0, nullptr},
    {6, "paintModeStopEditingKey", 0, 0, 0, 0, 0, "basicCancelKey"},
    {6, "paintModeIncreaseBrushSizeKey", 0, 0, 0, 1, 0x10013, nullptr},
    {6, "paintModeIncreaseBrushSizeKey", 0, 0, 0, 1, 0x1000C, nullptr},
    {6, "paintModeDecreaseBrushSizeKey", 0, 0, 0, 1, 0x10014, nullptr},
    {6, "paintModeDecreaseBrushSizeKey", 0, 0, 0, 1, 0x1000D, nullptr},
    {6, "paintModeDecreaseBrushSizeKey", 0, 1, 2, 2, 0, nullptr},
    {6, "paintModeIncreaseBrushSizeKey", 0, 2, 2, 2, 0, nullptr},
    {6, "paintModeToggleStrokeType", 0, 0, 0, 0, 0x10039, nullptr},
    {7, "animPaneDefaultClickKey", 0, 0, 0, 0, 0, "basicDefaultClickKey"},
    {7, "animPaneAddToSelectionClickKey", 0, 0, 0, 0, 0, "basicAddToSelectionClickKey"},
    {7, "animPaneContextClickKey", 0, 0, 0, 0, 0, "basicContextClickKey"},
    {7, "animPaneZoomKey", 0, 0, 0, 0, 0, "basicZoomKey"},
    {7, "animPaneZoomInKey", 0, 0, 0, 0, 0, "basicZoomInKey"},
    {7, "animPaneZoomOutKey", 0, 0, 0, 0, 0, "basicZoomOutKey"},
    {7, "animPaneZoomYInKey", 0, 2, 2, 1, 0, nullptr},
    {7, "animPaneZoomYInKey", 0, 0, 0, 1, 0x1000D, nullptr},
    {7, "animPaneZoomYOutKey", 0, 1, 2, 1, 0, nullptr},
    {7, "animPaneZoomYOutKey", 0, 0, 0, 1, 0x1000C, nullptr},
    {7, "animPaneWindowedZoomKey", 0, 0, 0, 0, 0, "basicWindowedZoomKey"},
    {7, "animPanePanKey", 0, 0, 0, 0, 0, "basicPanKey"},
    {7, "animPanePanLeftKey", 0, 0, 0, 0, 0, "basicPanLeftKey"},
    {7, "animPanePanRightKey", 0, 0, 0, 0, 0, "basicPanRightKey"},
    {7, "animPanePanUpKey", 0, 0, 0, 0, 0, "basicPanUpKey"},
    {7, "animPanePanDownKey", 0, 0, 0, 0, 0, "basicPanDownKey"},
    {7, "animPaneFitWorkingRangeKey", 0, 0, 0, 0, 0x10029, nullptr},
    {7, "animPaneFitSelectedKey", 0, 0, 0, 1, 0x10029, nullptr},
    {7, "animPaneFitCurveKey", 0, 0, 0, 0, 0x10027, nullptr},
    {7, "animPaneResetToOriginKey", 0, 0, 0, 0, 0x10032, nullptr},
    {7, "animPaneCentreFrameCursorKey", 0, 0, 0, 0, 0x10026, nullptr},
    {7, "animPaneCentreValueGuideKey", 0, 0, 0, 1, 0x10026, nullptr},
    {7, "animPaneToggleValueGuideKey", 0, 0, 0, 0, 0x10039, nullptr},
    {7, "animPaneDeleteKeyKey", 0, 0, 0, 0, 0, "basicDeleteKey"},
    {7, "animPaneInsertKeyKey", 0, 0, 0, 0, 0x1002C, nullptr},
    {7, "animPaneNudgeSelectedLeftKey", 0, 0, 0, 0, 0x10001, nullptr},
    {7, "animPaneNudgeSelectedRightKey", 0, 0, 0, 0, 0x10002, nullptr},
    {7, "animPaneNudgeSelectedUpKey", 0, 0, 0, 0, 0xFFFF, nullptr},
    {7, "animPaneNudgeSelectedDownKey", 0, 0, 0, 0, 0x10000, nullptr},
    {7, "animPaneMoveKeysModeKey", 0, 0, 0, 0, 0x10030, nullptr},
    {7, "animPaneScaleKeysFrameModeKey", 0, 0, 0, 0, 0x10036, nullptr},
    {7, "animPaneScaleKeysCentreModeKey", 0, 0, 0, 1, 0x10036, nullptr},
    {7, "animPaneXComponentKey", 0, 0, 0, 0, 0x1003B, nullptr},
    {7, "animPaneYComponentKey", 0, 0, 0, 0, 0x1003C, nullptr},
    {7, "animPaneZComponentKey", 0, 0, 0, 0, 0x1003D, nullptr},
    {7, "animPaneRComponentKey", 0, 0, 0, 0, 0x10035, nullptr},
    {7, "animPaneGComponentKey", 0, 0, 0, 0, 0x1002A, nullptr},
    {7, "animPaneBComponentKey", 0, 0, 0, 0, 0x10025, nullptr},
    {7, "animPaneCycleComponentsKey", 0, 0, 0, 0, 0x10024, nullptr},
};

// Every default row, so that a changed key, button, wheel, modifier or stand-in shows.
TEST_F(LV2InputBindingManagerTest, TheDefaultsAreTheDocumentedTable) {
  m->AddDefaultBindings();
  const LV2InputBindingManager::BindingMap& stored = m->GetBindingMap();
  EXPECT_EQ(std::size(kDocumentedDefaults), 152u);
  // Together with the look-up of each row, the equal size shows that there are no defaults beyond
  // the table.
  EXPECT_EQ(stored.size(), std::size(kDocumentedDefaults));
  size_t index = 0;
  for (const DocumentedDefault& row : kDocumentedDefaults) {
    // The row number is needed as well as the name, since an action can fill several rows;
    // renderViewScrollXLeftKey has three.
    SCOPED_TRACE(std::to_string(index++) + " " + row.action);
    const LV2InputAction action = m->ActionForKey(row.action);
    // Ends the test at the first unknown name, before that value is used to build or compare a
    // binding.
    ASSERT_NE(action, kLV2NoInputAction);
    const B binding = row.basic ? B(D(row.domain), m->ActionForKey(row.basic))
                                : B(D(row.domain), row.buttons, row.direction, row.axis,
                                    row.modifiers, OVKeyCode(row.key));
    const auto found = stored.find(binding);
    // Must be an ASSERT: the lines below read through the iterator, which is not allowed when it
    // equals end().
    ASSERT_NE(found, stored.end()) << binding.GetDescription();
    EXPECT_EQ(found->first, binding);  // hidden clear, no serial
    EXPECT_EQ(found->second, action);
  }
}

TEST_F(LV2InputBindingManagerTest, PresetsSetTheSevenActionsAndKeepTheOthersDefaults) {
  m->AddDefaultBindings();
  // The actions whose bindings a preset decides. Everything else bound in the map is compared with
  // the defaults after each preset.
  const std::set<LV2InputAction> seven = {Named("basicZoomKey"),
                                          Named("basicContextClickKey"),
                                          Named("basicAddToSelectionClickKey"),
                                          Named("basicPanKey"),
                                          Named("basicWindowedZoomKey"),
                                          Named("3DPreviewRotateOrbitKey"),
                                          Named("3DPreviewTranslateKey")};
  // Copied before the loop, because the presets rewrite the live map. It serves as the expected
  // value for all four rounds.
  std::map<B, LV2InputAction> others;
  for (const auto& [binding, action] : m->GetBindingMap())
    if (!seven.count(action)) others.emplace(binding, action);

  using P = std::vector<std::pair<int, int>>;  // (buttons, modifiers) in map order
  struct Case {
    unsigned preset;
    P zoom, context, addToSelection, pan, orbit, translate;
  };
  // Buttons and modifiers are bit sums: {5, 2} in preset 2 is buttons 1 and 4 together with
  // modifiers 2. Pan and orbit can share {1, 2} because pan is bound in domain 1 and orbit in
  // domain 3, where the domain's own binding wins over the basic one.
  const Case kCases[] = {
      {1, {{1, 3}}, {{1, 4}}, {{1, 1}}, {{1, 2}}, {{1, 2}}, {{1, 6}}},
      {2, {{5, 2}}, {{1, 4}, {4, 0}}, {{1, 1}}, {{1, 2}}, {{1, 2}}, {{4, 2}}},
      {3, {{2, 2}}, {{4, 0}}, {{1, 1}}, {{1, 2}, {2, 0}}, {{1, 2}, {2, 0}}, {{4, 2}}},
      {4,
       {{1, 3}, {2, 2}},
       {{4, 0}},
       {{1, 1}},
       {{1, 2}, {2, 0}},
       {{1, 2}, {2, 0}},
       {{1, 6}, {4, 2}}},
  };
  // The map is not cleared between rounds, so each preset is applied over the one before. Preset 3
  // expects {4, 0} alone for the context click, which fails if {1, 4} from preset 2 is left
  // behind.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.preset);
    // A(17) is not one of the seven, so if this binding survived, it would turn up in the
    // comparison with the defaults at the end of the round.
    m->AddBinding(D(2), A(17), 4, 8, OVKeyCode(3), false);  // an edit the preset discards
    m->ApplyMouseButtonPreset(c.preset);
    EXPECT_EQ(Buttons("basicZoomKey"), c.zoom);
    EXPECT_EQ(Buttons("basicContextClickKey"), c.context);
    EXPECT_EQ(Buttons("basicAddToSelectionClickKey"), c.addToSelection);
    EXPECT_EQ(Buttons("basicPanKey"), c.pan);
    EXPECT_TRUE(Buttons("basicWindowedZoomKey").empty());
    EXPECT_EQ(Buttons("3DPreviewRotateOrbitKey"), c.orbit);
    EXPECT_EQ(Buttons("3DPreviewTranslateKey"), c.translate);
    // Buttons() hides the domain, so it is checked here separately.
    for (const B& b : m->GetBindingsForAction(Named("3DPreviewTranslateKey")))
      EXPECT_EQ(b.domain, 3);
    std::map<B, LV2InputAction> kept;
    for (const auto& [binding, action] : m->GetBindingMap())
      if (!seven.count(action)) kept.emplace(binding, action);
    EXPECT_EQ(kept, others);
  }
}

TEST_F(LV2InputBindingManagerTest, AfterPreset1ContextClickIsLeftWithControlInEveryDomain) {
  m->ApplyMouseButtonPreset(1);
  const std::pair<int, const char*> kStandIns[] = {{2, "networkViewContextClickKey"},
                                                   {3, "3DPreviewContextClickKey"},
                                                   {4, "renderViewContextClick"},
                                                   {7, "animPaneContextClickKey"}};
  for (const auto& [domain, action] : kStandIns) {
    SCOPED_TRACE(action);
    // Button 1 with modifiers 4 is resolved in the basic domain and then mapped to each domain's
    // own context action. Plain button 4, which did this under the defaults, must now give 0.
    EXPECT_EQ(m->ActionForMouseEvent(D(domain), Mouse(1, 0, 4)), Named(action));
    EXPECT_EQ(m->ActionForMouseEvent(D(domain), Mouse(4, 0, 0)), 0);
  }
}

TEST_F(LV2InputBindingManagerTest, Presets3And4DifferByTwoBindings) {
  m->ApplyMouseButtonPreset(3);
  // Plain auto makes a copy here. A reference would follow the live map and already show preset 4
  // by the time the two are compared.
  const auto three = m->GetBindingMap();
  m->ApplyMouseButtonPreset(4);
  const auto four = m->GetBindingMap();
  ASSERT_EQ(four.size(), three.size() + 2);
  LV2InputBindingManager::BindingMap extra;
  for (const auto& entry : four)
    if (!three.count(entry.first)) extra.insert(entry);
  // Four holds two keys more than three, and exactly two of its keys are missing from three, so
  // every input bound by preset 3 is bound by preset 4 as well.
  ASSERT_EQ(extra.size(), 2u);
  EXPECT_EQ(extra.at(B(D(1), 1, 3, OVKeyCode())), Named("basicZoomKey"));
  EXPECT_EQ(extra.at(B(D(3), 1, 6, OVKeyCode())), Named("3DPreviewTranslateKey"));
}

TEST_F(LV2InputBindingManagerTest, PresetsOutsideOneToFiveChangeNothing) {
  m->ApplyMouseButtonPreset(2);
  // A preset from the valid range would discard this edit, so finding it in the later snapshots
  // shows that nothing was reset, not even to the same preset.
  m->AddBinding(D(2), A(17), 4, 8, OVKeyCode(3), false);
  const auto before = Snapshot(*m);
  // Covers both sides next to the valid range, 0 and 6, and the largest 32-bit value, which is
  // what -1 becomes when converted to unsigned.
  for (unsigned preset : {0u, 6u, 100u, 0xFFFFFFFFu}) {
    m->ApplyMouseButtonPreset(preset);
    EXPECT_EQ(Snapshot(*m), before) << preset;
  }
}

TEST_F(LV2InputBindingManagerTest, Preset5WithoutAFileEqualsPreset4) {
  // Lives until the end of the test body, so it covers both preset calls and is gone before
  // TearDown runs.
  Orvane::testing::ScopedTestEnvironment env;
  m->ApplyMouseButtonPreset(4);
  const auto four = Snapshot(*m);
  // Without this, a preset 5 that did nothing would still pass, because the bindings of preset 4
  // would remain in place.
  m->ClearBindings();
  m->ApplyMouseButtonPreset(5);
  EXPECT_EQ(Snapshot(*m), four);
}

TEST_F(LV2InputBindingManagerTest, ThePreferenceChoosesThePreset) {
  // Has to be a reference: the manager reads the shared preferences, so writing to a copy would
  // not reach it.
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  // The preferences outlive the test and the fixture does not reset them. The checks below are
  // EXPECTs, which do not end the test on failure, so the line that restores this value is still
  // reached.
  const int32_t saved = prefs.input_mousePreset;
  prefs.input_mousePreset = 1;
  m->ApplyMouseButtonPresetFromPreferences();
  EXPECT_EQ(Buttons("basicContextClickKey"), (std::vector<std::pair<int, int>>{{1, 4}}));
  prefs.input_mousePreset = -1;  // no preset: nothing changes
  m->ApplyMouseButtonPresetFromPreferences();
  EXPECT_EQ(Buttons("basicContextClickKey"), (std::vector<std::pair<int, int>>{{1, 4}}));
  prefs.input_mousePreset = saved;
}

}  // namespace
