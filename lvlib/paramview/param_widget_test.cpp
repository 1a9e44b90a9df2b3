// Tests of the editor contract: the preference colours and the animation colouring of texts.
#include "lvlib/paramview/param_widget.h"

#include <gtest/gtest.h>

#include "lvlib/paramview/param_editor_test_world.h"
#include "orvane/controls/edit_text.h"

namespace {

using lvparamtest::EditorPlatform;

// Checks the two fallback colours in packed form, and the colour and font a value text gets as the
// frame moves around two keys. The fixture's base supplies the node and the window, and the tests
// read a field's look through EditorPlatform. Preferences are reached through a shared instance,
// so the test that alters them saves them first and puts them back at the end.
class ParamWidgetTest : public lvparamtest::EditorWorld {};

TEST_F(ParamWidgetTest, UnnamedPreferenceColoursFallBackPacked) {
  LV2PreferencesData saved = LV2PreferencesManager::Instance()->GetPreferences();
  LV2PreferencesData empty = saved;
  LV2PrefsColourItem item;
  // Entries are renamed and not removed, which is enough to make both lookups by name fail.
  for (unsigned i = 0; empty.GetInterfaceColourEntry(i, item); ++i) {
    item.name = "renamed" + std::to_string(i);
    empty.SetInterfaceColourEntry(i, item);
  }
  LV2PreferencesManager::Instance()->SetPreferences(empty);
  EXPECT_EQ(apGetKeyedTextColour(), 0u + 192u * 256u);
  EXPECT_EQ(apGetAnimTextColour(), 0u + 160u * 256u + 240u * 65536u);
  LV2PreferencesManager::Instance()->SetPreferences(saved);
}

TEST_F(ParamWidgetTest, AKeyWithinHalfAFrameColoursTheTextKeyed) {
  Orvane::OVEditText field(Orvane::OVRect{0, 0, 20, 60}, "", window, 0);
  const int amount = node.Index("amount");
  // Not animated: the field's default colour in the plain font.
  apColourParamText(&node, amount, 0, &field, 0.0);
  EXPECT_EQ(EditorPlatform::TextColour(&field).green, 2);
  EXPECT_EQ(EditorPlatform::Imp(&field)->fontType, 1u);

  node.SetParamKey(amount, -1, 10.0);
  node.SetParamKey(amount, -1, 20.0);
  struct Case {
    double frame;
    int green;
  };
  // Keys sit at 10 and 20: 10.4 and 9.6 are 0.4 away and count as keyed, 10.6 is 0.6 away and does
  // not. Green alone tells the two colours apart.
  for (const Case& c : {Case{10.4, 192}, Case{9.6, 192}, Case{10.6, 160}, Case{15.0, 160}}) {
    SCOPED_TRACE(c.frame);
    apColourParamText(&node, amount, 0, &field, c.frame);
    EXPECT_EQ(EditorPlatform::TextColour(&field).green, c.green);
    EXPECT_EQ(EditorPlatform::Imp(&field)->fontType, 2u);
  }
  // A null field or node changes nothing.
  apColourParamText(nullptr, amount, 0, &field, 0.0);
  apColourParamText(&node, amount, 0, nullptr, 0.0);
}

}  // namespace
