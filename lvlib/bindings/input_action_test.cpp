// Tests of the domain and action tables as the binding manager answers them.
#include "lvlib/bindings/input_action.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>
#include <fstream>
#include <set>

#include "lvlib/bindings/input_binding_manager.h"
#include "orvane/core/application.h"
#include "orvane/linux/lin_res_manager_imp.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/testing/scoped_test_environment.h"

namespace {

LV2InputDomain D(int v) { return static_cast<LV2InputDomain>(v); }
LV2InputAction A(int v) { return static_cast<LV2InputAction>(v); }

std::set<LV2InputAction> Range(int first, int last) {
  std::set<LV2InputAction> values;
  for (int v = first; v <= last; ++v) values.insert(A(v));
  return values;
}

TEST(LV2InputActionTable, UnknownValuesAreNotFoundEverywhere) {
  LV2InputBindingManager* m = LV2InputBindingManager::Instance();
  for (int domain : {0, 8, -1}) {
    SCOPED_TRACE(domain);
    EXPECT_EQ(m->GetDomainKey(D(domain)), "Not found");
    EXPECT_EQ(m->GetDomainName(D(domain)), "Not found");
  }
  for (int action : {0, 26, 30, 34, 70, 78, 93, 94, 100, 114, 125, 157}) {
    SCOPED_TRACE(action);
    EXPECT_EQ(m->GetActionKey(A(action)), "Not found");
    EXPECT_EQ(m->GetActionName(A(action)), "Not found");
    EXPECT_EQ(m->GetActionGroup(A(action)), 0);
    EXPECT_EQ(m->GetActionInputMethods(A(action)), 0u);
  }
}

TEST(LV2InputActionTable, KeyNamesMatchExactlyAndWholly) {
  LV2InputBindingManager* m = LV2InputBindingManager::Instance();
  EXPECT_EQ(m->ActionForKey("basicDefaultClickKey"), 1);
  EXPECT_EQ(m->ActionForKey("basicdefaultclickkey"), 0);
  EXPECT_EQ(m->ActionForKey(""), 0);
  EXPECT_EQ(m->ActionForKey("basicDefaultClickKey "), 0);
  EXPECT_EQ(m->ActionForKey("basicDefaultClick"), 0);
  EXPECT_EQ(m->ActionForKey("animPaneCycleComponentsKey"), 156);
  EXPECT_EQ(m->ActionForKey("Not found"), 0);
  EXPECT_EQ(m->DomainForKey("domainPaintMode"), 6);
  EXPECT_EQ(m->DomainForKey("domainpaintmode"), 0);
  EXPECT_EQ(m->GetActionKey(A(8)), "basicFitView");
  EXPECT_EQ(m->GetDomainKey(D(3)), "domain3DPreviewKey");
  // Every row's key name leads back to its value.
  for (const LV2InputActionRow& row : kLV2InputActionRows)
    EXPECT_EQ(m->ActionForKey(row.keyName), row.value) << row.keyName;
  for (const LV2InputDomainRow& row : kLV2InputDomainRows)
    EXPECT_EQ(m->DomainForKey(row.keyName), row.value) << row.keyName;
}

TEST(LV2InputActionTable, RegisteredActionsPerDomainAndGroupAscend) {
  LV2InputBindingManager* m = LV2InputBindingManager::Instance();
  EXPECT_EQ(m->GetRegisteredActionsForDomain(D(3), 3), Range(79, 92));
  const std::set<LV2InputAction> ordinary = m->GetRegisteredActionsForDomain(D(3), 2);
  EXPECT_EQ(ordinary.size(), 35u);
  EXPECT_EQ(*ordinary.begin(), 35);
  EXPECT_EQ(*ordinary.rbegin(), 69);
  EXPECT_EQ(m->GetRegisteredActionsForDomain(D(3), 1).size(), 49u);
  EXPECT_EQ(m->GetRegisteredActionsForDomain(D(1), 1), Range(1, 15));
  EXPECT_TRUE(m->GetRegisteredActionsForDomain(D(0), 1).empty());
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
    const std::set<uint32_t> kinds = {2, 4, 6, 10};
    EXPECT_EQ(kinds.count(row.inputMethods), 1u) << row.keyName;
    EXPECT_EQ(row.group, row.value >= 79 && row.value <= 92 ? 3 : 2) << row.keyName;
  }
}

TEST(LV2InputActionTable, ASecondRegistrationChangesNothing) {
  LV2InputBindingManager* m = LV2InputBindingManager::Instance();
  m->RegisterAction(D(2), 3, A(1), "somethingElse", 2);
  EXPECT_EQ(m->GetActionKey(A(1)), "basicDefaultClickKey");
  EXPECT_EQ(m->GetActionGroup(A(1)), 2);
  EXPECT_EQ(m->GetActionInputMethods(A(1)), 4u);
  EXPECT_EQ(m->ActionForKey("somethingElse"), 0);
  m->RegisterDomains();
  EXPECT_EQ(m->GetDomainKey(D(1)), "domainBasicKey");
}

// Display names come from the application's "BindingsActions" table, the key where it has none.
TEST(LV2InputActionTable, DisplayNamesComeFromTheStringTable) {
  Orvane::testing::ScopedTestEnvironment env;
  Orvane::OVResourceManager* resources = Orvane::OVResourceManager::Instance();
  auto* lookup = dynamic_cast<Orvane::details::OVLinResManagerImp*>(resources->GetImplementation());
  ASSERT_NE(lookup, nullptr);
  const std::string savedBase = lookup->GetBasePath();
  const std::string folder =
      env.Root() + "/" + Orvane::OVApplication::Instance()->GetApplicationName() + ".ovr/Generic";
  boost::filesystem::create_directories(folder);
  std::ofstream(folder + "/BindingsActions.ovs")
      << "\"basicZoomKey\" = \"Zoom\";\n\"domainPaintMode\" = \"Painting\";\n";
  lookup->SetBasePath(env.Root() + "/");
  resources->DisposeOfLocalisedStrings("", "BindingsActions");

  LV2InputBindingManager* m = LV2InputBindingManager::Instance();
  EXPECT_EQ(m->GetActionName(A(4)), "Zoom");
  EXPECT_EQ(m->GetDomainName(D(6)), "Painting");
  EXPECT_EQ(m->GetActionName(A(47)), "3DPreviewReset");
  EXPECT_EQ(m->GetDomainName(D(1)), "domainBasicKey");
  EXPECT_EQ(m->GetActionName(A(26)), "Not found");

  resources->DisposeOfLocalisedStrings("", "BindingsActions");
  lookup->SetBasePath(savedBase);
}

}  // namespace
