// Tests of the domain and action tables as the binding manager answers them.
#include "lvlib/bindings/input_action.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <utility>

#include "lvlib/bindings/input_binding_manager.h"
#include "orvane/core/application.h"
#include "orvane/linux/lin_res_manager_imp.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/testing/scoped_test_environment.h"

namespace {

// Checks the action and domain tables against a second, hand-written copy, and the binding
// manager's answers for values, key names, groups and input methods. Lookups go both ways, from
// value to key name and back, and are tried on unregistered values and near-miss names too. The
// tests share one manager instance, so each has to leave it as it was: the repeated registrations
// have no effect, and the last test disposes of its string table and puts the resource path back.
LV2InputDomain D(int v) { return static_cast<LV2InputDomain>(v); }
// The enum has a fixed underlying type, so casting a number that no action uses, such as 26, is
// well defined. The tests for unknown values depend on that.
LV2InputAction A(int v) { return static_cast<LV2InputAction>(v); }

// Both ends are included and no gap is possible, so it fits only unbroken runs such as 1 to 15 or
// 79 to 92.
std::set<LV2InputAction> Range(int first, int last) {
  std::set<LV2InputAction> values;
  for (int v = first; v <= last; ++v) values.insert(A(v));
  return values;
}

// The tables as the domains and actions are documented: (value, domain, key name, input methods).
struct ActionRow {
  int value;
  int domain;
  const char* keyName;
  // A sum of bits: 2 for keys, 4 for mouse buttons, 8 for the wheel. So 6 is keys and buttons, and
  // 10 is keys and wheel.
  uint32_t inputMethods;
};
// Kept apart from kLV2InputActionRows so that an accidental edit there shows up as a difference;
// an intended change has to be made in both. Values run from 1 to 156 with 20 unused (26 to 30,
// 34, 70 to 78, 93, 94, 100, 114 and 125), which leaves 136 rows. The group is not listed because
// it follows from the value.
const ActionRow kDocumentedActions[] = {
    {1, 1, "basicDefaultClickKey", 4},
    {2, 1, "basicAddToSelectionClickKey", 4},
    {3, 1, "basicContextClickKey", 4},
    {4, 1, "basicZoomKey", 4},
    {5, 1, "basicZoomInKey", 10},
    {6, 1, "basicZoomOutKey", 10},
    {7, 1, "basicWindowedZoomKey", 4},
    {8, 1, "basicFitView", 6},
    {9, 1, "basicPanKey", 4},
    {10, 1, "basicPanLeftKey", 10},
    {11, 1, "basicPanRightKey", 10},
    {12, 1, "basicPanUpKey", 10},
    {13, 1, "basicPanDownKey", 10},
    {14, 1, "basicCancelKey", 2},
    {15, 1, "basicDeleteKey", 2},
    {16, 2, "networkViewDefaultClick", 4},
    {17, 2, "networkViewAddToSelectionClick", 4},
    {18, 2, "networkViewContextClickKey", 6},
    {19, 2, "networkViewScrollKey", 4},
    {20, 2, "networkViewZoomKey", 4},
    {21, 2, "networkViewZoomInKey", 10},
    {22, 2, "networkViewZoomOutKey", 10},
    {23, 2, "networkViewAutofitKey", 6},
    {24, 2, "networkViewNodeEnableToggleKey", 6},
    {25, 2, "networkViewNodeDeleteKey", 6},
    {31, 2, "networkViewWindowedZoomKey", 4},
    {32, 2, "networkViewNodePaletteQuickInsert", 2},
    {33, 2, "networkViewNodePaletteQuickInsertFavourites", 2},
    {35, 3, "3DPreviewDefaultClick", 4},
    {36, 3, "3DPreviewAddToSelectionClick", 4},
    {37, 3, "3DPreviewContextClickKey", 6},
    {38, 3, "3DPreviewRotateOrbitKey", 4},
    {39, 3, "3DPreviewTranslateKey", 4},
    {40, 3, "3DPreviewZoomKey", 4},
    {41, 3, "3DPreviewZoomInKey", 10},
    {42, 3, "3DPreviewZoomOutKey", 10},
    {43, 3, "3DPreviewDeleteKey", 6},
    {44, 3, "3DPreviewRestoreInstanceKey", 2},
    {45, 3, "3DPreviewResetInstanceTransformKey", 2},
    {46, 3, "3DPreviewPauseToggleKey", 6},
    {47, 3, "3DPreviewReset", 6},
    {48, 3, "3DPreviewToggleRayTracedMode", 2},
    {49, 3, "3DPreviewFitSubject", 6},
    {50, 3, "3DPreviewIncreaseExposureKey", 10},
    {51, 3, "3DPreviewDecreaseExposureKey", 10},
    {52, 3, "3DPreviewIncreaseNearClipKey", 10},
    {53, 3, "3DPreviewDecreaseNearClipKey", 10},
    {54, 3, "3DPreviewToggleFocusPointMode", 6},
    {55, 3, "3DPreviewCentreOnFocusPoint", 6},
    {56, 3, "3DPreviewToggleLookAtMode", 6},
    {57, 3, "3DPreviewToggleAutoExposure", 6},
    {58, 3, "3DPreviewCancel", 6},
    {59, 3, "3DPreviewOpenParamView", 2},
    {60, 3, "3DPreviewSwitchTransformMode", 2},
    {61, 3, "3DPreviewDropToTerrain", 2},
    {62, 3, "3DPreviewShowDropPoint", 2},
    {63, 3, "3DPreviewToggleCompass", 2},
    {64, 3, "3DPreviewAdvanceCompassDisplayMode", 2},
    {65, 3, "3DPreviewToggleMeasureMode", 2},
    {66, 3, "3DPreviewCopyViewToRenderCamera", 2},
    {67, 3, "3DPreviewToggleThirdsLines", 2},
    {68, 3, "3DPreviewToggleElapsedFrameTime", 2},
    {69, 3, "3DPreviewToggleDOFHelper", 2},
    {79, 3, "3DPreviewMoveForward", 2},
    {80, 3, "3DPreviewMoveBackward", 2},
    {81, 3, "3DPreviewMoveLeft", 2},
    {82, 3, "3DPreviewMoveRight", 2},
    {83, 3, "3DPreviewMoveUp", 2},
    {84, 3, "3DPreviewMoveDown", 2},
    {85, 3, "3DPreviewRotateLeft", 2},
    {86, 3, "3DPreviewRotateRight", 2},
    {87, 3, "3DPreviewTiltUp", 2},
    {88, 3, "3DPreviewTiltDown", 2},
    {89, 3, "3DPreviewBankLeft", 2},
    {90, 3, "3DPreviewBankRight", 2},
    {91, 3, "3DPreviewIncreaseSpeed", 2},
    {92, 3, "3DPreviewDecreaseSpeed", 2},
    {95, 4, "renderViewPanKey", 4},
    {96, 4, "renderViewScrollXLeftKey", 10},
    {97, 4, "renderViewScrollXRightKey", 10},
    {98, 4, "renderViewScrollYUpKey", 10},
    {99, 4, "renderViewScrollYDownKey", 10},
    {101, 4, "renderViewZoomInKey", 10},
    {102, 4, "renderViewZoomOutKey", 10},
    {103, 4, "renderViewWindowedZoomKey", 4},
    {104, 4, "renderViewBestFitKey", 6},
    {105, 4, "renderViewShowFullSize", 6},
    {106, 4, "renderViewContextClick", 6},
    {107, 4, "renderViewToggleSoloRedKey", 2},
    {108, 4, "renderViewToggleSoloGreenKey", 2},
    {109, 4, "renderViewToggleSoloBlueKey", 2},
    {110, 4, "renderViewToggleSoloAlphaKey", 2},
    {111, 5, "viewWindowTabLeftKey", 2},
    {112, 5, "viewWindowTabRightKey", 2},
    {113, 6, "paintModeBrushStrokeKey", 4},
    {115, 6, "paintModeToggleStrokeType", 6},
    {116, 6, "paintModeStopEditingKey", 6},
    {117, 6, "paintModeIncreaseBrushSizeKey", 10},
    {118, 6, "paintModeDecreaseBrushSizeKey", 10},
    {119, 7, "animPaneDefaultClickKey", 4},
    {120, 7, "animPaneAddToSelectionClickKey", 4},
    {121, 7, "animPaneContextClickKey", 6},
    {122, 7, "animPaneZoomKey", 4},
    {123, 7, "animPaneZoomInKey", 10},
    {124, 7, "animPaneZoomOutKey", 10},
    {126, 7, "animPaneZoomYInKey", 10},
    {127, 7, "animPaneZoomYOutKey", 10},
    {128, 7, "animPaneWindowedZoomKey", 4},
    {129, 7, "animPanePanKey", 4},
    {130, 7, "animPanePanLeftKey", 10},
    {131, 7, "animPanePanRightKey", 10},
    {132, 7, "animPanePanUpKey", 10},
    {133, 7, "animPanePanDownKey", 10},
    {134, 7, "animPaneFitWorkingRangeKey", 6},
    {135, 7, "animPaneFitSelectedKey", 6},
    {136, 7, "animPaneFitCurveKey", 6},
    {137, 7, "animPaneResetToOriginKey", 6},
    {138, 7, "animPaneCentreFrameCursorKey", 2},
    {139, 7, "animPaneCentreValueGuideKey", 2},
    {140, 7, "animPaneToggleValueGuideKey", 2},
    {141, 7, "animPaneDeleteKeyKey", 6},
    {142, 7, "animPaneInsertKeyKey", 6},
    {143, 7, "animPaneNudgeSelectedLeftKey", 10},
    {144, 7, "animPaneNudgeSelectedRightKey", 10},
    {145, 7, "animPaneNudgeSelectedUpKey", 10},
    {146, 7, "animPaneNudgeSelectedDownKey", 10},
    {147, 7, "animPaneMoveKeysModeKey", 2},
    {148, 7, "animPaneScaleKeysFrameModeKey", 2},
    {149, 7, "animPaneScaleKeysCentreModeKey", 2},
    {150, 7, "animPaneXComponentKey", 2},
    {151, 7, "animPaneYComponentKey", 2},
    {152, 7, "animPaneZComponentKey", 2},
    {153, 7, "animPaneRComponentKey", 2},
    {154, 7, "animPaneGComponentKey", 2},
    {155, 7, "animPaneBComponentKey", 2},
    {156, 7, "animPaneCycleComponentsKey", 2},
};
const std::pair<int, const char*> kDocumentedDomains[] = {
    {1, "domainBasicKey"},         {2, "domainNetworkViewKey"}, {3, "domain3DPreviewKey"},
    {4, "domainRenderViewKey"},    {5, "domainViewWindowsKey"}, {6, "domainPaintMode"},
    {7, "domainAnimationPaneKey"},
};

// Every value with its domain, key name, group and input methods: a row's methods decide what the
// customise window lets the user bind, and a value's key name is what the bindings file stores.
TEST(LV2InputActionTable, EveryDomainAndActionAsDocumented) {
  LV2InputBindingManager* m = LV2InputBindingManager::Instance();
  for (const auto& [value, keyName] : kDocumentedDomains)
    EXPECT_EQ(m->GetDomainKey(D(value)), keyName);
  // 8 is the first value past the last domain, so this catches a domain registered without being
  // added to the list above.
  EXPECT_EQ(m->GetDomainKey(D(8)), "Not found");
  std::map<int, std::set<LV2InputAction>> byDomain;
  for (const ActionRow& row : kDocumentedActions) {
    SCOPED_TRACE(row.keyName);
    EXPECT_EQ(m->GetActionKey(A(row.value)), row.keyName);
    EXPECT_EQ(m->ActionForKey(row.keyName), row.value);
    EXPECT_EQ(m->GetActionInputMethods(A(row.value)), row.inputMethods);
    // Only the preview's movement actions, 79 to 92, are in the navigation group, 3. The others
    // are in the ordinary group, 2.
    EXPECT_EQ(m->GetActionGroup(A(row.value)), row.value >= 79 && row.value <= 92 ? 3 : 2);
    // Collects the expected set of each domain during the walk, for the comparison with the
    // manager's own sets below.
    byDomain[row.domain].insert(A(row.value));
  }
  EXPECT_EQ(std::size(kDocumentedActions), 136u);
  // The sets are compared whole. The loop above would miss an action that is registered but not
  // documented; here it appears as an extra member.
  for (int domain = 1; domain <= 7; ++domain)
    EXPECT_EQ(m->GetRegisteredActionsForDomain(D(domain), kLV2AllActionGroups), byDomain[domain])
        << domain;
}

TEST(LV2InputActionTable, UnknownValuesAreNotFoundEverywhere) {
  LV2InputBindingManager* m = LV2InputBindingManager::Instance();
  // The values just below and just above the registered range, and a negative one.
  for (int domain : {0, 8, -1}) {
    SCOPED_TRACE(domain);
    EXPECT_EQ(m->GetDomainKey(D(domain)), "Not found");
    EXPECT_EQ(m->GetDomainName(D(domain)), "Not found");
  }
  // Takes both ends of the longer gaps (26 and 30, 70 and 78, 93 and 94), the single gaps, and the
  // values just outside the range, 0 and 157. An action slipped into the middle of a gap is left
  // to the set comparison in the test before.
  for (int action : {0, 26, 30, 34, 70, 78, 93, 94, 100, 114, 125, 157}) {
    SCOPED_TRACE(action);
    EXPECT_EQ(m->GetActionKey(A(action)), "Not found");
    EXPECT_EQ(m->GetActionName(A(action)), "Not found");
    // Names answer an unknown value with a text, while group and methods answer with 0, which no
    // registered action has for either.
    EXPECT_EQ(m->GetActionGroup(A(action)), 0);
    EXPECT_EQ(m->GetActionInputMethods(A(action)), 0u);
  }
}

TEST(LV2InputActionTable, KeyNamesMatchExactlyAndWholly) {
  LV2InputBindingManager* m = LV2InputBindingManager::Instance();
  EXPECT_EQ(m->ActionForKey("basicDefaultClickKey"), 1);
  // Differs in case alone. The lines below try an empty name, a trailing space and a name cut
  // short, and each gives 0, the value for no action.
  EXPECT_EQ(m->ActionForKey("basicdefaultclickkey"), 0);
  EXPECT_EQ(m->ActionForKey(""), 0);
  EXPECT_EQ(m->ActionForKey("basicDefaultClickKey "), 0);
  EXPECT_EQ(m->ActionForKey("basicDefaultClick"), 0);
  EXPECT_EQ(m->ActionForKey("animPaneCycleComponentsKey"), 156);
  // The text returned for unknown values is not a key name itself, so feeding it back gives no
  // action.
  EXPECT_EQ(m->ActionForKey("Not found"), 0);
  EXPECT_EQ(m->DomainForKey("domainPaintMode"), 6);
  EXPECT_EQ(m->DomainForKey("domainpaintmode"), 0);
  EXPECT_EQ(m->GetActionKey(A(8)), "basicFitView");
  EXPECT_EQ(m->GetDomainKey(D(3)), "domain3DPreviewKey");
  // Every row's key name leads back to its value.
  for (const LV2InputActionRow& row : kLV2InputActionRows)
    EXPECT_EQ(m->ActionForKey(row.keyName), row.value) << row.keyName;
  // The round trip also proves that key names are unique: two rows sharing one could not both get
  // their own value back.
  for (const LV2InputDomainRow& row : kLV2InputDomainRows)
    EXPECT_EQ(m->DomainForKey(row.keyName), row.value) << row.keyName;
}

TEST(LV2InputActionTable, RegisteredActionsPerDomainAndGroupAscend) {
  LV2InputBindingManager* m = LV2InputBindingManager::Instance();
  EXPECT_EQ(m->GetRegisteredActionsForDomain(D(3), 3), Range(79, 92));
  const std::set<LV2InputAction> ordinary = m->GetRegisteredActionsForDomain(D(3), 2);
  // 35 distinct values between 35 and 69 leave no room for a gap, so the size and the two ends
  // together fix the whole set.
  EXPECT_EQ(ordinary.size(), 35u);
  EXPECT_EQ(*ordinary.begin(), 35);
  EXPECT_EQ(*ordinary.rbegin(), 69);
  // Group 1 asks for every group, so the result is the 35 ordinary actions plus the 14 navigation
  // ones, 49.
  EXPECT_EQ(m->GetRegisteredActionsForDomain(D(3), 1).size(), 49u);
  EXPECT_EQ(m->GetRegisteredActionsForDomain(D(1), 1), Range(1, 15));
  // Asking for no domain gives an empty set and not the actions of every domain.
  EXPECT_TRUE(m->GetRegisteredActionsForDomain(D(0), 1).empty());
  // Entry 0 is a filler so that a domain's value can serve as the index. The other entries add up
  // to 136: 15 + 13 + 49 + 15 + 2 + 5 + 37.
  const size_t expected[] = {0, 15, 13, 49, 15, 2, 5, 37};
  size_t total = 0;
  for (int domain = 1; domain <= 7; ++domain) {
    const size_t n = m->GetRegisteredActionsForDomain(D(domain), 1).size();
    EXPECT_EQ(n, expected[domain]) << domain;
    total += n;
  }
  EXPECT_EQ(total, 136u);
}

TEST(LV2InputActionTable, GroupsAndInputMethods) {
  LV2InputBindingManager* m = LV2InputBindingManager::Instance();
  EXPECT_EQ(m->GetActionGroup(A(80)), 3);
  EXPECT_EQ(m->GetActionGroup(A(16)), 2);
  EXPECT_EQ(m->GetActionGroup(A(0)), 0);
  EXPECT_EQ(m->GetActionInputMethods(A(5)), 10u);
  EXPECT_EQ(m->GetActionInputMethods(A(14)), 2u);
  EXPECT_EQ(m->GetActionInputMethods(A(1)), 4u);
  EXPECT_EQ(m->GetActionInputMethods(A(18)), 6u);
  for (const LV2InputActionRow& row : kLV2InputActionRows) {
    // The four combinations in use: keys, buttons, keys with buttons, and keys with wheel. No
    // action takes the wheel without also taking keys, and none takes all three.
    const std::set<uint32_t> kinds = {2, 4, 6, 10};
    EXPECT_EQ(kinds.count(row.inputMethods), 1u) << row.keyName;
    // Reads the group from the rows directly, where the first test asked the manager, so a fault
    // in the table can be told from one in registering it.
    EXPECT_EQ(row.group, row.value >= 79 && row.value <= 92 ? 3 : 2) << row.keyName;
  }
}

TEST(LV2InputActionTable, ASecondRegistrationChangesNothing) {
  LV2InputBindingManager* m = LV2InputBindingManager::Instance();
  // Value 1 is already taken. Domain, group, key name and methods all differ from the first
  // registration, so anything that got through would show in one of the checks below.
  m->RegisterAction(D(2), 3, A(1), "somethingElse", 2);
  EXPECT_EQ(m->GetActionKey(A(1)), "basicDefaultClickKey");
  EXPECT_EQ(m->GetActionGroup(A(1)), 2);
  EXPECT_EQ(m->GetActionInputMethods(A(1)), 4u);
  // The refused key name must not be findable either, or the name lookup would lead to an action
  // that carries another name.
  EXPECT_EQ(m->ActionForKey("somethingElse"), 0);
  // Registering the domains again must be harmless as well, with the first key name still in
  // place.
  m->RegisterDomains();
  EXPECT_EQ(m->GetDomainKey(D(1)), "domainBasicKey");
}

// Display names come from the application's "BindingsActions" table, the key where it has none.
TEST(LV2InputActionTable, DisplayNamesComeFromTheStringTable) {
  Orvane::testing::ScopedTestEnvironment env;
  Orvane::OVResourceManager* resources = Orvane::OVResourceManager::Instance();
  // The base path can be changed only on the Linux implementation, hence the cast. With any other
  // one the test stops here, before it has altered anything.
  auto* lookup = dynamic_cast<Orvane::details::OVLinResManagerImp*>(resources->GetImplementation());
  ASSERT_NE(lookup, nullptr);
  const std::string savedBase = lookup->GetBasePath();
  // The lookup expects the table in the "Generic" folder of a resource bundle named after the
  // application, so that layout is built under the temporary root.
  const std::string folder =
      env.Root() + "/" + Orvane::OVApplication::Instance()->GetApplicationName() + ".ovr/Generic";
  boost::filesystem::create_directories(folder);
  // Two entries only, one action and one domain, so that the other names can show the fallback.
  // The temporary stream closes at the end of the statement, before the table is first looked up.
  std::ofstream(folder + "/BindingsActions.ovs")
      << "\"basicZoomKey\" = \"Zoom\";\n\"domainPaintMode\" = \"Painting\";\n";
  lookup->SetBasePath(env.Root() + "/");
  // Drops any copy of the table loaded earlier. Otherwise the names could still come from it and
  // not from the new folder.
  resources->DisposeOfLocalisedStrings("", "BindingsActions");

  LV2InputBindingManager* m = LV2InputBindingManager::Instance();
  EXPECT_EQ(m->GetActionName(A(4)), "Zoom");
  EXPECT_EQ(m->GetDomainName(D(6)), "Painting");
  // A registered value that the table does not list falls back to its key name.
  EXPECT_EQ(m->GetActionName(A(47)), "3DPreviewReset");
  EXPECT_EQ(m->GetDomainName(D(1)), "domainBasicKey");
  // An unregistered value has no key to fall back on, so it still gives the "Not found" text.
  EXPECT_EQ(m->GetActionName(A(26)), "Not found");

  // The temporary table is dropped again and the old path restored, so that later tests in the
  // same process do not see "Zoom" or "Painting".
  resources->DisposeOfLocalisedStrings("", "BindingsActions");
  lookup->SetBasePath(savedBase);
}

}  // namespace
