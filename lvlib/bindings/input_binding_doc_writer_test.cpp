// Tests of the MediaWiki page of the bindings, written to a temporary file.
#include "lvlib/bindings/input_binding_doc_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "lvlib/bindings/bindings_test_world.h"
#include "lvlib/bindings/input_action.h"
#include "orvane/resources/resource_manager.h"

namespace {

using B = LV2InputBinding;
constexpr LV2InputDomain kNetwork = kLV2NetworkViewDomain;
const LV2InputAction kContextClick = LV2InputActionForKeyName("networkViewContextClickKey");
const LV2InputAction kBasicContextClick = LV2InputActionForKeyName("basicContextClickKey");
const LV2InputAction kFrameAll = LV2InputActionForKeyName("networkViewAutofitKey");

class DocWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.HasResources());
    world.WriteTable("BindingsActions", {{"domainNetworkViewKey", "Network View"},
                                         {"networkViewContextClickKey", "Context Menu"},
                                         {"networkViewAutofitKey", "Frame All"}});
    world.WriteTable("BindingsActionsDocs",
                     {{"domainNetworkViewKeyDocs", "Where nodes are linked."},
                      {"networkViewContextClickKeyDocs", "Shows the <b>menu</b>."}});
    file = std::tmpfile();
    ASSERT_NE(file, nullptr);
  }
  void TearDown() override {
    if (file) std::fclose(file);
  }
  // Everything written so far.
  std::string Written() {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
    return text;
  }

  lvbindingstest::BindingsWorld world;
  apInputBindingDocWriterMediaWiki writer;
  FILE* file = nullptr;
};

TEST(ShippedBindingsTables, NameAndDocumentEveryDomainAndAction) {
  lvbindingstest::BindingsWorld world;
  ASSERT_TRUE(world.HasResources());
  world.UseShippedTable("BindingsActions");
  world.UseShippedTable("BindingsActionsDocs");
  // A name that is not the key itself, and a documentation entry.
  const auto expectNamedAndDocumented = [](const std::string& key, const std::string& name) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(name.empty());
    EXPECT_NE(name, key);
    std::string text;
    EXPECT_TRUE(Orvane::OVResourceManager::Instance()->CopyLocalisedString(
        "", "BindingsActionsDocs", key + "Docs", text));
  };
  for (const LV2InputDomainRow& row : kLV2InputDomainRows)
    expectNamedAndDocumented(row.keyName,
                             world.manager->GetDomainName(static_cast<LV2InputDomain>(row.value)));
  for (const LV2InputActionRow& row : kLV2InputActionRows)
    expectNamedAndDocumented(row.keyName,
                             world.manager->GetActionName(static_cast<LV2InputAction>(row.value)));
}

// Every word a binding's description is made of has a shipped text of its own.
TEST(ShippedBindingsTables, GiveEveryDescriptionWordAText) {
  lvbindingstest::BindingsWorld world;
  ASSERT_TRUE(world.HasResources());
  world.UseShippedTable("BindingsStrings");
  std::set<std::string> texts;
  for (const char* key : {"systemKey", "altKey", "controlKey", "shiftKey", "leftMouseButton",
                          "middleMouseButton", "rightMouseButton", "mouseWheelXLeft",
                          "mouseWheelXRight", "mouseWheelYAway", "mouseWheelYToward"}) {
    SCOPED_TRACE(key);
    std::string text;
    EXPECT_TRUE(Orvane::OVResourceManager::Instance()->CopyLocalisedString("", "BindingsStrings",
                                                                           key, text));
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text, key);
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), 11u);  // no two words alike
  // A description reads the table's words.
  std::string shift, left;
  Orvane::OVResourceManager::Instance()->CopyLocalisedString("", "BindingsStrings", "shiftKey",
                                                             shift);
  Orvane::OVResourceManager::Instance()->CopyLocalisedString("", "BindingsStrings",
                                                             "leftMouseButton", left);
  EXPECT_EQ(LV2InputBinding(kNetwork, LV2InputBinding::kLeftButton, LV2InputBinding::kShift,
                            Orvane::OVKeyCode())
                .GetDescription(),
            shift + "-" + left);
}

TEST_F(DocWriter, TitleAndDomainSectionsWithAndWithoutDocumentation) {
  writer.WriteTitle(file, "T");
  writer.WriteDomainSection(file, kNetwork);
  // No entry: the paragraph is the looked-up key text.
  writer.WriteDomainSection(file, kLV2RenderViewDomain);
  writer.WriteEnd(file);
  EXPECT_EQ(Written(),
            "== T ==\n"
            "\n=== Network View ===\nWhere nodes are linked.\n\n"
            "\n=== domainRenderViewKey ===\ndomainRenderViewKeyDocs\n\n");
}

TEST_F(DocWriter, TheHeadingEndsWithoutALineFeed) {
  writer.WriteDomainHeading(file, kNetwork);
  writer.WriteTitle(file, "Next");
  EXPECT_EQ(Written(),
            "==== Network View ===="
            "== Next ==\n");
}

TEST_F(DocWriter, ActionLinesWithAndWithoutDocumentation) {
  const B wheel(kNetwork, 0, B::kWheelAway, B::kWheelAxisY, B::kShift, Orvane::OVKeyCode());
  const B key(kNetwork, 0, 0, Orvane::OVKeyCode('F'));
  world.manager->AddBinding(wheel, kFrameAll);
  world.manager->AddBinding(key, kFrameAll);
  const B right(kNetwork, B::kRightButton, B::kAlt, Orvane::OVKeyCode());
  world.manager->AddBinding(right, kContextClick);
  std::vector<std::string> frameAll;
  ASSERT_TRUE(world.manager->GetBindingDescriptions(kNetwork, kFrameAll, true, true, frameAll));
  ASSERT_EQ(frameAll.size(), 2u);
  writer.WriteAction(file, kNetwork, kFrameAll);
  writer.WriteAction(file, kNetwork, kContextClick);
  // Names and documentation go out unescaped.
  EXPECT_EQ(Written(), "<u>Frame All</u>&nbsp;&nbsp;[ " + frameAll[0] + " ] [ " + frameAll[1] +
                           " ] <br />\n"
                           "<u>Context Menu:</u> Shows the <b>menu</b>.&nbsp;&nbsp;[ " +
                           right.GetDescription() + " ] <br />\n");
}

TEST_F(DocWriter, PlaceholdersAndStandInsAreListedAndHiddenBindingsWriteNothing) {
  world.manager->AddUnassignedBinding(kNetwork, kFrameAll);
  writer.WriteAction(file, kNetwork, kFrameAll);
  EXPECT_EQ(Written(), "<u>Frame All</u>&nbsp;&nbsp;[ not assigned ] <br />\n");

  // A stand-in lists its basic action's inputs.
  const B right(kLV2BasicDomain, B::kRightButton, 0, Orvane::OVKeyCode());
  world.manager->AddBinding(right, kBasicContextClick);
  world.manager->AddBinding(kNetwork, kContextClick, kBasicContextClick, false);
  std::FILE* second = file;
  file = std::tmpfile();
  writer.WriteAction(file, kNetwork, kContextClick);
  EXPECT_EQ(Written(), "<u>Context Menu:</u> Shows the <b>menu</b>.&nbsp;&nbsp;[ " +
                           right.GetDescription() + " ] <br />\n");
  std::fclose(second);

  // Only hidden bindings, or none: no line.
  world.manager->ClearBindings();
  world.manager->SetBinding(kNetwork, B::kLeftButton, 0, Orvane::OVKeyCode(), kFrameAll, true);
  std::fclose(file);
  file = std::tmpfile();
  writer.WriteAction(file, kNetwork, kFrameAll);
  writer.WriteAction(file, kNetwork, kContextClick);
  EXPECT_EQ(Written(), "");
}

// Values nobody registered go on with the manager's "Not found" texts.
TEST_F(DocWriter, UnregisteredValuesWriteTheNotFoundTexts) {
  const LV2InputAction unregistered = static_cast<LV2InputAction>(26);
  writer.WriteDomainSection(file, static_cast<LV2InputDomain>(8));
  writer.WriteAction(file, kNetwork, unregistered);  // no bindings: no line
  const B key(kNetwork, 0, 0, Orvane::OVKeyCode('Q'));
  world.manager->AddBinding(key, unregistered);
  writer.WriteAction(file, kNetwork, unregistered);
  EXPECT_EQ(Written(),
            "\n=== Not found ===\nNot foundDocs\n\n"
            "<u>Not found</u>&nbsp;&nbsp;[ " +
                key.GetDescription() + " ] <br />\n");
}

}  // namespace
