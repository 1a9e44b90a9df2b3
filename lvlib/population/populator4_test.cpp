// Tests of the population node: its parameter list, old names, reactions to changes, level of
// detail, area transform, seed button and messages.
#include "lvlib/population/populator4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/population/populator4_test_util.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/nodes/param_type.h"
#include "ovmessenger/message.h"

namespace {

using poptest::MakeNode;
using poptest::MakePopulation;

// The parameters from "preview_instances" on, layout entries as "#value", tabs as "tab:name" and
// the preview display options' own block as one entry.
std::vector<std::string> DeclarationSequence(Populator4& node) {
  // The list starts at the layout entry just before "preview_instances", so parameters declared
  // ahead of that point play no part in the comparison.
  std::vector<std::string> out;
  int first = 0;
  // FindParam hands the index back through its first argument, which is why a variable is passed
  // and then stepped back by one.
  node.FindParam(first, "preview_instances");
  --first;  // its layout entry
  for (int i = first; i < node.NumParams(); ++i) {
    if (node.DisplayOptions().IsThisYourParam(i)) {
      out.push_back("[display_options]");
      // The block ends with its closing layout entry after its last parameter.
      while (i + 1 < node.NumParams() && node.DisplayOptions().IsThisYourParam(i + 1)) ++i;
      while (i + 1 < node.NumParams() && node.ParamType(i + 1) != kNxParamGuiLayout + 15) ++i;
      // Both inner loops stop one short of the closing entry, so this steps onto it and the loop's
      // own increment moves past it. With the last parameter of the block at 14 and the closing
      // entry at 17, the loops leave i at 14 and then 16, this makes it 17, and the scan goes on
      // at 18.
      ++i;
      continue;
    }
    // The layout test runs first, so an entry is written as a tab only if its type lies below
    // kNxParamGuiLayout. A layout entry is written as its offset from that constant, which keeps
    // the expected list independent of the constant's value.
    const int type = node.ParamType(i);
    if (type >= kNxParamGuiLayout)
      out.push_back("#" + std::to_string(type - kNxParamGuiLayout));
    else if (type == kNxParamGuiTab)
      out.push_back("tab:" + std::string(node.ParamName(i).Str()));
    else
      out.push_back(node.ParamName(i).Str());
  }
  // The result has one entry per parameter outside the display options' block and a single entry
  // for that block, so changes inside the block do not disturb the callers.
  return out;
}

// Cuts the text at spaces and leaves out empty pieces, so doubled or trailing spaces do no harm.
// For "a  b" the search ends at 1 and gives "a", then finds a space at 2 where the piece also
// starts and skips it, then gives "b". An empty text gives an empty list.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // The last word has no space after it; setting its end to the text's size lets the same step
  // collect it and then stops the loop.
  return out;
}

TEST(Populator4Node, DeclaresItsParametersAndLayoutInOrder) {
  nxBase root;
  Populator4* node = MakePopulation(&root);
  // The literal is joined from pieces, so each piece but the last must end with a space, or the
  // words on either side of the join would fuse into one entry.
  const std::vector<std::string> expected = Split(
      "#14 preview_instances #15 show_b-box_in_preview #27 [display_options] #28 #14 #5 "
      "show_b-boxes #5 show_wireframes #15 #6 #27 object_maker #14 unique_variations #15 "
      "render_quality #28 #7 tab:distribution_tab #27 area_centre area_rotation #28 #7 "
      "area_length_a area_length_b object_spacing_xz randomness_xz use_density_shader #4 #13 "
      "density_shader #0 #0 #0 #0 #0 invert_density_shader #1 #1 #1 #1 #1 #16 tab:terrain_tab "
      "#23 sit_on_terrain #4 #13 terrain_shader planet #7 sit_on_object #4 #13 object_to_sit_on "
      "#7 #7 free_floating #24 #16 tab:object_scale_tab #27 minimum_scale maximum_scale #28 #16 "
      "tab:object_rotation_tab #27 minimum_Y_rotation maximum_Y_rotation lean_to_terrain_normal "
      "#0 #27 lean_effect slope_of_min_lean slope_of_full_lean #28 #1 #28 #16 tab:colour_tab #30 "
      "colour_info #7 tint_diffuse_colour #4 #13 colour_function tint_luminosity #4 #13 "
      "luminosity_function #7 diffuse_colour_multiplier luminosity_multiplier #16 tab:seed_tab "
      "#27 seed #28 #12 #4 randomise_button #8 #7 sample_before_transform #16 tab:editing_tab "
      "#30 num_instances_info editing_reset_modified_separator #30 modified_instances_info "
      "highlight_modified_instances #4 #12 reset_modifications #8 editing_deleted_separator #30 "
      "deleted_instances_info show_deleted_instances #4 #12 reset_deleted #8 #6 #2 #0 #0 "
      "start_editing #3 #5 finished_editing #8 #16 repopulate_every_frame #10 #4 "
      "populate_button #8 clip_to_camera #14 #13 #4 clipping_camera #15 use_instance_cache #5 "
      "cache_settings_button #14 instance_cache_filename_to_read");
  // Comparing whole vectors makes an extra, a missing and a swapped entry all fail, including
  // repeated layout entries that a search by name could not tell apart.
  EXPECT_EQ(DeclarationSequence(*node), expected);
}

TEST(Populator4Node, ParametersHaveTheirTypesDisplayNamesAndSaveFlags) {
  nxBase root;
  Populator4* node = MakePopulation(&root);
  // One row per named parameter. Rows must stand in declaration order, because the loop below also
  // checks that the indexes rise.
  struct Row {
    const char* name;
    int type;
    const char* displayName;  // null: the humanised name
    bool saved;
  };
  // Short local names for the type constants keep each row of the table readable on one line.
  const int kBool = kNxParamBool, kInt = kNxParamInt, kDouble = kNxParamDouble;
  const int kVec = kNxParamVector, k2Vec = kNxParam2Vector, kText = kNxParamString;
  const int kLink = kNxParamFile, kButton = kNxParamPushButton;
  const Row kRows[] = {
      {"preview_instances", kBool, nullptr, true},
      {"show_b-box_in_preview", kBool, nullptr, true},
      {"show_b-boxes", kBool, nullptr, true},
      {"show_wireframes", kBool, nullptr, true},
      {"object_maker", kLink, nullptr, true},
      {"unique_variations", kInt, nullptr, true},
      {"render_quality", kInt, nullptr, true},
      {"area_centre", kVec, nullptr, true},
      {"area_rotation", kVec, nullptr, true},
      {"area_length_a", kDouble, nullptr, true},
      {"area_length_b", kDouble, nullptr, true},
      {"object_spacing_xz", k2Vec, "Object spacing in a,b", true},
      {"randomness_xz", k2Vec, "Spacing variation in a,b", true},
      {"use_density_shader", kBool, nullptr, true},
      {"density_shader", kLink, nullptr, true},
      {"invert_density_shader", kBool, nullptr, true},
      {"sit_on_terrain", kBool, nullptr, true},
      {"terrain_shader", kLink, nullptr, true},
      {"planet", kLink, nullptr, true},
      {"sit_on_object", kBool, nullptr, true},
      {"object_to_sit_on", kLink, nullptr, true},
      {"free_floating", kBool, nullptr, true},
      {"minimum_scale", kDouble, nullptr, true},
      {"maximum_scale", kDouble, nullptr, true},
      {"minimum_Y_rotation", kDouble, nullptr, true},
      {"maximum_Y_rotation", kDouble, nullptr, true},
      {"lean_to_terrain_normal", kBool, "Lean to terrain/object normal", true},
      {"lean_effect", kDouble, "Lean effect (0..1)", true},
      {"slope_of_min_lean", kDouble, "Don't lean if slope below", true},
      {"slope_of_full_lean", kDouble, "Reduce lean if slope below", true},
      {"colour_info", kText, nullptr, false},
      {"tint_diffuse_colour", kBool, nullptr, true},
      {"colour_function", kLink, nullptr, true},
      {"tint_luminosity", kBool, nullptr, true},
      {"luminosity_function", kLink, nullptr, true},
      {"diffuse_colour_multiplier", kDouble, nullptr, true},
      {"luminosity_multiplier", kDouble, nullptr, true},
      {"seed", kInt, nullptr, true},
      {"randomise_button", kButton, nullptr, true},
      {"sample_before_transform", kBool,
       "Sample terrain and density shader before moving and rotating area", true},
      {"num_instances_info", kText, "Total instances:", false},
      // The framework never saves separator texts.
      {"editing_reset_modified_separator", kText, nullptr, false},
      {"modified_instances_info", kText, "Num. modified instances:", false},
      {"highlight_modified_instances", kBool, nullptr, true},
      {"reset_modifications", kButton, nullptr, true},
      {"editing_deleted_separator", kText, nullptr, false},
      {"deleted_instances_info", kText, "Num. deleted instances:", false},
      {"show_deleted_instances", kBool, nullptr, true},
      {"reset_deleted", kButton, nullptr, true},
      {"start_editing", kButton, nullptr, true},
      {"finished_editing", kButton, nullptr, true},
      {"repopulate_every_frame", kBool, nullptr, true},
      {"populate_button", kButton, nullptr, true},
      {"clip_to_camera", kBool, nullptr, true},
      {"clipping_camera", kLink, nullptr, true},
      {"use_instance_cache", kBool, nullptr, true},
      {"cache_settings_button", kButton, nullptr, true},
      {"instance_cache_filename_to_read", kLink, nullptr, true},
  };
  // Pins the size of the table, so that a row lost by accident fails here instead of quietly
  // checking less. Adding or removing a parameter means changing this count as well.
  ASSERT_EQ(std::size(kRows), 58u);
  // Starting at -1 lets the first row pass the rising test even if its index is 0.
  int previous = -1;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    int index = -1;
    // An assertion rather than an expectation, since the checks after it would query a meaningless
    // index if the name were not found.
    ASSERT_TRUE(node->FindParam(index, row.name));
    // Strictly greater, so two rows cannot resolve to the same parameter either.
    EXPECT_GT(index, previous);
    previous = index;
    EXPECT_EQ(node->ParamType(index), row.type);
    // A row with a null display name is not compared here; its displayed text is left to the
    // framework's own conversion.
    if (row.displayName) {
      EXPECT_STREQ(node->ParamDisplayName(index).Str(), row.displayName);
    }
    // The save flag of push buttons is not compared, so the value in the last column of their rows
    // has no effect.
    if (row.type != kButton) {
      EXPECT_EQ(node->GetParamShouldBeSaved(index), row.saved);
    }
  }
}

TEST(Populator4Node, DefaultsHintsAndLinkKinds) {
  nxBase root;
  Populator4* node = MakePopulation(&root);
  // This is a reference to the node's own settings, so the checks below read the values as they
  // stand in the node after creation.
  const Populator4Settings& s = node->Settings();
  EXPECT_EQ(s.showBoxInPreview, 1);
  EXPECT_EQ(s.sitOnTerrain, 1);
  EXPECT_EQ(s.sitOnObject, 0);
  EXPECT_EQ(s.freeFloating, 0);
  EXPECT_EQ(s.uniqueVariations, 1);
  EXPECT_EQ(s.renderQuality, 1);
  EXPECT_EQ(s.areaLengthA, 1000.0);
  EXPECT_EQ(s.objectSpacing.x, 10.0);
  EXPECT_EQ(s.randomness.y, 1.0);
  EXPECT_EQ(s.maximumYRotation, 360.0);
  EXPECT_EQ(s.leanEffect, 0.5);
  EXPECT_EQ(s.slopeOfMinLean, 45.0);
  EXPECT_EQ(s.slopeOfFullLean, 90.0);
  EXPECT_STREQ(s.colourInfo.Str(), "These functions will affect the object's Default Shaders.");
  EXPECT_STREQ(s.numInstancesInfo.Str(), "0");
  EXPECT_STREQ(s.resetModifiedSeparator.Str(), "Modified Instances");
  EXPECT_STREQ(s.deletedSeparator.Str(), "Deleted Instances");
  EXPECT_TRUE(node->IsTrue("is_populator"));
  // A node that has just been created has not generated anything yet, so it must start out asking
  // for a population.
  EXPECT_TRUE(node->NeedsPopulation());

  // The links fall into three groups that the node has to keep apart: internal, external and
  // hidden. The density shader is the one checked as external.
  EXPECT_TRUE(s.objectMaker.IsInternal());
  EXPECT_TRUE(s.colourFunction.IsInternal());
  EXPECT_TRUE(s.luminosityFunction.IsInternal());
  EXPECT_TRUE(s.densityShader.IsExternal());
  // The links have different static types, and a braced list in a range loop needs a single
  // element type, hence the casts to nxFile.
  for (const nxFile* hidden :
       {static_cast<const nxFile*>(&s.terrainShader), static_cast<const nxFile*>(&s.planet),
        static_cast<const nxFile*>(&s.objectToSitOn), static_cast<const nxFile*>(&s.clippingCamera),
        static_cast<const nxFile*>(&s.instanceCacheFilenameToRead)})
    EXPECT_TRUE(hidden->IsHidden());
  EXPECT_EQ(s.clippingCamera.NodeType(), kNxNodeTypeCamera);
  EXPECT_EQ(s.objectMaker.NodeType(), kNxNodeTypeObject);
  EXPECT_EQ(s.planet.NodeType(), kNxNodeTypePlanet);
  EXPECT_EQ(s.densityShader.NodeType(), kNxNodeTypeShader);
  EXPECT_TRUE(s.objectMaker.IsNodeLink());
  EXPECT_EQ(s.instanceCacheFilenameToRead.OpenMode(), kNxFileRead);

  int index = 0;
  ASSERT_TRUE(node->FindParam(index, "render_quality"));
  // A static cast does not check the hint's real type; the null test after it catches a parameter
  // that has no hint at all.
  auto* quality = static_cast<nxIntHint*>(node->ParamHint(index));
  ASSERT_NE(quality, nullptr);
  EXPECT_EQ(quality->NumMenuItems(), 5);
}

// Gives null for an unknown name as well as for a parameter without a hint, so one null check in
// the caller covers both cases.
nxParamHint* HintOf(Populator4* node, const char* name) {
  int index = 0;
  if (!node->FindParam(index, name)) return nullptr;
  return node->ParamHint(index);
}

TEST(Populator4Node, HintsHoldTheirRangesAndMenu) {
  nxBase root;
  Populator4* node = MakePopulation(&root);
  auto* variations = static_cast<nxIntHint*>(HintOf(node, "unique_variations"));
  ASSERT_NE(variations, nullptr);
  EXPECT_TRUE(variations->DoRange());
  // At least one variation is required, so the range starts at 1 and not at 0.
  EXPECT_EQ(variations->MinValue(), 1);
  EXPECT_EQ(variations->MaxValue(), 100);

  auto* quality = static_cast<nxIntHint*>(HintOf(node, "render_quality"));
  ASSERT_NE(quality, nullptr);
  const char* const texts[] = {"Low quality (fastest)", "Medium quality", "High quality",
                               "Very high quality", "Ultra quality (slowest)"};
  ASSERT_EQ(quality->NumMenuItems(), 5);
  // Each menu item must carry its own position as its value, because the level of detail is chosen
  // from the stored number: "High quality" is item 2 and stores 2.
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(quality->MenuItemTextFromIndex(i).Str(), texts[i]);
    EXPECT_EQ(quality->ValueFromMenuItemIndex(i), i);
  }

  // A default-constructed range supplies the expected numbers for the parts of a hint that the
  // node leaves alone, so the table does not repeat the library's defaults.
  const nxRealRangeSettings defaults;
  struct Row {
    const char* param;
    double min, max, focusPower;
  };
  // The area lengths set their own upper limit and focus power but keep the default minimum, while
  // the angles set both limits and keep the default focus power.
  const Row rows[] = {
      {"minimum_Y_rotation", 0, 360, defaults.focusPower},
      {"maximum_Y_rotation", 0, 360, defaults.focusPower},
      {"area_length_a", defaults.minValue, 10000, 2},
      {"area_length_b", defaults.minValue, 10000, 2},
      {"slope_of_min_lean", 0, 90, defaults.focusPower},
      {"slope_of_full_lean", 0, 90, defaults.focusPower},
      {"diffuse_colour_multiplier", 0, 4, 2},
      {"luminosity_multiplier", 0, 4, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.param);
    // The dynamic cast gives null for a hint of another type, so the assertion below tells a wrong
    // hint type from a wrong value.
    auto* hint = dynamic_cast<nxDoubleHint*>(HintOf(node, row.param));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->Settings().minValue, row.min);
    EXPECT_EQ(hint->Settings().maxValue, row.max);
    EXPECT_EQ(hint->Settings().focusPower, row.focusPower);
  }

  // The flags are compared as plain numbers, which is why the loop converts the hint's style flags
  // to int first.
  const std::pair<const char*, int> styles[] = {{"colour_info", 3},
                                                {"num_instances_info", 1},
                                                {"editing_reset_modified_separator", 4},
                                                {"modified_instances_info", 1},
                                                {"editing_deleted_separator", 4},
                                                {"deleted_instances_info", 1}};
  for (const auto& [param, flags] : styles) {
    SCOPED_TRACE(param);
    auto* hint = dynamic_cast<nxStringHint*>(HintOf(node, param));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(static_cast<int>(hint->GetStyleFlags()), flags);
  }

  const Populator4Settings& s = node->Settings();
  // The link to the instance cache file is left out because the defaults test compares its open
  // mode with kNxFileRead.
  for (const nxFile* link :
       {static_cast<const nxFile*>(&s.clippingCamera), static_cast<const nxFile*>(&s.objectMaker),
        static_cast<const nxFile*>(&s.densityShader), static_cast<const nxFile*>(&s.terrainShader),
        static_cast<const nxFile*>(&s.planet), static_cast<const nxFile*>(&s.objectToSitOn),
        static_cast<const nxFile*>(&s.colourFunction),
        static_cast<const nxFile*>(&s.luminosityFunction)})
    EXPECT_EQ(link->OpenMode(), 3);
}

// The result of the lookup is not checked here, so the name must belong to a declared parameter.
// The same holds for Activated below.
bool Enabled(Populator4* node, const char* name) {
  int index = 0;
  node->FindParam(index, name);
  return node->IsParamGuiEnabled(index);
}
// Being activated is separate from being enabled: switching use_density_shader off leaves
// density_shader enabled but no longer activated.
bool Activated(Populator4* node, const char* name) {
  int index = 0;
  node->FindParam(index, name);
  return node->IsParamGuiActivated(index);
}
unsigned char Switch(Populator4* node, const char* name) {
  // Starts at 9, which is neither switch state, so a read that leaves the variable untouched
  // cannot pass for an on or off switch.
  unsigned char value = 9;
  node->GetParam(name, value, nullptr);
  return value;
}

// Each switch enables (preset 2) or activates (preset 3) the parameters it governs, and the
// three anchor modes are a radio group (preset 1).
TEST(Populator4Node, SwitchesGovernTheirParameters) {
  nxBase root;
  Populator4* node = MakePopulation(&root);
  // Switches hold an unsigned char, so the value is cast; a plain int would be passed as an
  // integer value, as for render_quality. The changes are made as the system, which shows that the
  // governing does not depend on a user making them.
  const auto set = [node](const char* name, int value) {
    node->SetParam(name, static_cast<unsigned char>(value), nxWhoSystem, true);
  };
  struct Row {
    const char* trigger;
    std::vector<const char*> targets;
    bool enables;  // besides activating
  };
  const Row rows[] = {
      {"use_density_shader", {"density_shader"}, false},
      {"sit_on_terrain", {"terrain_shader", "planet"}, true},
      {"sit_on_object", {"object_to_sit_on"}, true},
      {"tint_diffuse_colour", {"colour_function"}, false},
      {"tint_luminosity", {"luminosity_function"}, false},
  };
  // Turning each switch on and then off guarantees at least one real change, whatever state the
  // switch had by default.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.trigger);
    set(row.trigger, 1);
    for (const char* target : row.targets) {
      EXPECT_TRUE(Activated(node, target)) << target;
      EXPECT_TRUE(Enabled(node, target)) << target;
    }
    set(row.trigger, 0);
    for (const char* target : row.targets) {
      EXPECT_FALSE(Activated(node, target)) << target;
      // In rows that enable, the targets must become disabled; in the others they must stay
      // enabled. For sit_on_terrain the expected value is false, for use_density_shader it is
      // true.
      EXPECT_EQ(Enabled(node, target), !row.enables) << target;
    }
  }
  const char* const modes[] = {"sit_on_terrain", "sit_on_object", "free_floating"};
  for (const char* on : modes) {
    SCOPED_TRACE(on);
    // Tries to turn all three on, so the group has already had to settle on one. The mode under
    // test is then switched off and on again, because it may be the one left on, and setting 1
    // over 1 would be no change.
    for (const char* other : modes) set(other, 1);
    set(on, 0);
    set(on, 1);
    // Exactly one mode may be on at the end. For sit_on_object the expected switches are 0, 1 and
    // 0.
    for (const char* mode : modes)
      EXPECT_EQ(Switch(node, mode), std::string(mode) == on ? 1 : 0) << mode;
  }
}

// Records the state-change notices its children send.
class StateRecorder : public nxBase {
 public:
  // The cast relies on each child being a Populator4, so no other kind of node may be put under
  // this recorder. The flag is read during the call, which shows its state at the moment the
  // parent is told.
  void PreChildStateChange(nxBase* child, const nxString& why) override {
    notices.emplace_back(child, why.Str());
    changing.push_back(static_cast<Populator4*>(child)->IsChanging());
  }
  // The two lists grow together: entry i of both belongs to the same notice, so they must also be
  // cleared together.
  std::vector<std::pair<nxBase*, std::string>> notices;
  std::vector<bool> changing;
};

TEST(Populator4Node, TheRedrawLockerTellsTheParentAndRestoresTheFlag) {
  StateRecorder root;
  Populator4* node = MakePopulation(&root);
  // Creating the node under this root may already have sent notices, so both lists are emptied
  // before the part that is counted.
  root.notices.clear();
  root.changing.clear();
  ASSERT_FALSE(node->IsChanging());
  {
    Populator4RedrawLocker outer(node);
    EXPECT_TRUE(node->IsChanging());
    {
      Populator4RedrawLocker inner(node);
      EXPECT_TRUE(node->IsChanging());
    }
    // The inner locker puts back what it found: still changing.
    EXPECT_TRUE(node->IsChanging());
  }
  // The outer locker found the flag off and puts that back, so the nesting as a whole leaves the
  // node as it was.
  EXPECT_FALSE(node->IsChanging());
  // Two notices are expected from two lockers: one for each construction, the nested one included,
  // and none when a locker ends.
  const std::pair<nxBase*, std::string> notice{
      node, "Populator 4 is changing. Via Populator4RedrawLocker"};
  EXPECT_EQ(root.notices, (std::vector<std::pair<nxBase*, std::string>>{notice, notice}));
  // Both values are true, so the flag has to be set before the parent is told. The block after
  // this makes a locker without a node, which must cope with null when it is made and when it
  // ends.
  EXPECT_EQ(root.changing, (std::vector<bool>{true, true}));
  { Populator4RedrawLocker none(nullptr); }
}

TEST(Populator4Node, OldParameterNamesAreReadOrDropped) {
  nxBase root;
  Populator4* node = MakePopulation(&root);
  // Both of these old names are accepted, hence the true result, but their values are dropped: the
  // spacing stays at 10 and not 3, and the length at 1000 and not 5.
  EXPECT_TRUE(node->SetParamFromString("object_spacing", nxString("3 3"), nullptr));
  EXPECT_TRUE(node->SetParamFromString("area_size_xz", nxString("5 5"), nullptr));
  EXPECT_EQ(node->Settings().objectSpacing.x, 10.0);
  EXPECT_EQ(node->Settings().areaLengthA, 1000.0);
  // This old name is handled differently from the two above: its value is carried over into the
  // parameter's present name.
  EXPECT_TRUE(
      node->SetParamFromString("instance_cache_file_to_read", nxString("pop.pop"), nullptr));
  EXPECT_STREQ(node->Settings().instanceCacheFilenameToRead.FileStringR().Str(), "pop.pop");
  // A current name must still reach its parameter after the handling of old names has had its
  // turn.
  EXPECT_TRUE(node->SetParamFromString("seed", nxString("12"), nullptr));
  EXPECT_EQ(node->Settings().seed, 12);
}

TEST(Populator4Node, RenderQualityIsReadAsUnsigned) {
  struct Case {
    int quality;
    double factor, exponent;
  };
  // From 0 to 4 the factor falls to a quarter at each step, from 4 down to 0.015625. Larger
  // numbers share the result of 4, and so does -1, which becomes the largest value when read as
  // unsigned; a signed comparison could take it for a low quality instead.
  const Case kCases[] = {{0, 4.0, 0.5},      {1, 1.0, 0.5},      {2, 0.25, 0.75},
                         {3, 0.0625, 1.0},   {4, 0.015625, 1.0}, {5, 0.015625, 1.0},
                         {7, 0.015625, 1.0}, {-1, 0.015625, 1.0}};
  nxBase root;
  Populator4* node = MakePopulation(&root);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.quality);
    node->SetParam("render_quality", c.quality, nxWhoUser, true);
    // Exact comparison is fine here, because all the factors and exponents in the table can be
    // held exactly in a double.
    EXPECT_EQ(node->LodDistanceFactor(), c.factor);
    EXPECT_EQ(node->LodExponent(), c.exponent);
  }
}

TEST(Populator4Node, AreaTransformRotatesZThenXThenYThenTranslates) {
  struct Case {
    nxVector rotation, point, expected;
  };
  // The last two cases depend on the order. Turning (0,1,0) by X first gives (0,0,-1), and Y then
  // turns that into (-1,0,0); with Y first the point would stay on its axis and end at (0,0,-1).
  const Case kCases[] = {
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},   // Y by +ry
      {{90, 0, 0}, {0, 1, 0}, {0, 0, -1}},   // X by -rx
      {{0, 0, 90}, {1, 0, 0}, {0, -1, 0}},   // Z by -rz
      {{90, 90, 0}, {0, 1, 0}, {-1, 0, 0}},  // X first, then Y
      {{0, 90, 90}, {1, 0, 0}, {0, -1, 0}},  // Z first, then Y
  };
  nxBase root;
  Populator4* node = MakePopulation(&root);
  // The centre is not at the origin and differs on each axis, so a translation made before the
  // rotation, or with mixed axes, would show up in the sums below.
  node->SetParam("area_centre", nxVector(10, 20, 30), nxWhoUser, true);
  for (const Case& c : kCases) {
    node->SetParam("area_rotation", c.rotation, nxWhoUser, true);
    const nxVector p = node->AreaTransform().Point(c.point);
    // A small tolerance is needed because the sine and cosine of 90 degrees do not come out
    // exactly in floating point.
    EXPECT_NEAR(p.x, c.expected.x + 10, 1e-12);
    EXPECT_NEAR(p.y, c.expected.y + 20, 1e-12);
    EXPECT_NEAR(p.z, c.expected.z + 30, 1e-12);
    // Taking the result back through the inverse must give the starting point, which checks that
    // the inverse undoes the translation and the rotations in reverse order.
    const nxVector back = node->AreaTransform().Inverse().Point(p);
    EXPECT_NEAR(back.x, c.point.x, 1e-12);
    EXPECT_NEAR(back.y, c.point.y, 1e-12);
    EXPECT_NEAR(back.z, c.point.z, 1e-12);
  }
}

TEST(Populator4Node, RandomSeedStaysWithinSixteenBits) {
  nxBase root;
  Populator4* node = MakePopulation(&root);
  int index = 0;
  ASSERT_TRUE(node->FindParam(index, "randomise_button"));
  // The button is reached through its parameter pointer and clicked directly, so the test follows
  // the same handler as a click without needing a window.
  auto* button = static_cast<nxGuiPushButton*>(node->ParamPtr(index));
  std::set<int> seeds;
  // The range is checked on every draw, since a single draw could fall inside it by chance.
  for (int i = 0; i < 200; ++i) {
    button->OnClick();
    EXPECT_GE(node->Settings().seed, 0);
    EXPECT_LE(node->Settings().seed, 65535);
    seeds.insert(node->Settings().seed);
  }
  // Some repeats are allowed, as the draws are random. With 200 even draws from 65536 values fewer
  // than one repeat is expected on average, so 150 leaves a wide margin and still catches a
  // constant or very narrow generator.
  EXPECT_GT(seeds.size(), 150u);
}

TEST(Populator4Node, FirstCreationLinksComputeTerrainAndDrawsASeed) {
  nxBase root;
  // The comma expression registers the class and then yields the root's address as the argument,
  // so the class is known by the time CreateObject runs.
  auto* node = static_cast<Populator4*>(nxClasses.CreateObject(
      nxString(Populator4::kClassName),
      (poptest::Register(Populator4::kClassName, poptest::CreateNode<Populator4>,
                         poptest::DestroyNode),
       &root),
      1));
  ASSERT_NE(node, nullptr);
  // The link is compared by its text, since this test adds no node of that name for it to point
  // to.
  EXPECT_STREQ(node->Settings().terrainShader.LinkString().Str(), "Compute Terrain");
  // The seed drawn at creation must keep to the same range as one drawn by the button.
  EXPECT_GE(node->Settings().seed, 0);
  EXPECT_LE(node->Settings().seed, 65535);
}

// A planet that takes a shader from upstream, and a camera.
class TestPlanet : public nxSceneMaker {
 public:
  // The surface link gives this planet an input of its own, so the tests can tell a change of the
  // planet from a change that merely passes through it.
  TestPlanet() {
    DeclareTrue("is_scene_maker");
    DeclareTrue("is_planet");
    Param(centre, "centre", nxVector(0, 0, 0));
    Param(radius, "radius", 100.0);
    Param(surface, "surface", nxString());
  }
  // Succeeds without adding anything to the scene, as the tests need the planet as a link target
  // and not its geometry.
  bool Make(nxScene&, Context) override { return true; }
  nxVector centre;
  double radius = 100.0;
  nxShaderLink surface;
};

class TestCamera : public nxBase {
 public:
  // The field of view exists to give the tests a camera parameter they can change.
  TestCamera() {
    DeclareTrue("is_camera");
    Param(fov, "fov", 60.0);
  }
  double fov = 60.0;
};

class TestShader : public poptest::ColourShader {
 public:
  // Changing the gain is how the tests make a linked shader report a change of its own.
  TestShader() { Param(gain, "gain", 1.0); }
  double gain = 1.0;
};

class TestMaker : public poptest::VariationMaker {
 public:
  // Starts at 0, so a later 1 can be traced to the population node that links to this maker.
  TestMaker() { Param(populationMode, "population_mode", 0); }
  int populationMode = 0;
};

// A population among the nodes it links to.
struct World {
  // The names given here are the ones the tests use as link texts, so renaming a node means
  // changing the table below too.
  World() {
    node = MakePopulation(&root);
    density = MakeNode<TestShader>("pop_test_shader", &root, "Density");
    colour = MakeNode<TestShader>("pop_test_shader", &root, "Colour");
    terrain = MakeNode<TestShader>("pop_test_shader", &root, "Terrain");
    upstream = MakeNode<TestShader>("pop_test_shader", &root, "Upstream");
    planet = MakeNode<TestPlanet>("pop_test_planet", &root, "Planet");
    camera = MakeNode<TestCamera>("pop_test_camera", &root, "Camera");
    maker = MakeNode<TestMaker>("pop_test_maker", &root, "Maker");
    // Links the planet to its upstream shader before any case starts, so a change of that shader's
    // gain can travel through the planet.
    planet->SetParam("surface", nxString("Upstream"), nxWhoSystem);
    // A one-cell population, so that a generation is quick.
    node->SetParam("area_length_a", 10.0, nxWhoSystem, true);
    // A length of 10 at the default spacing of 10 gives one cell, where the default length of 1000
    // along a would give 100 in that direction alone.
    node->SetParam("area_length_b", 10.0, nxWhoSystem, true);
  }
  void Populate() {
    // Generating prints a summary line; it is captured and thrown away to keep the test output
    // readable.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(node->PopulateNow());
    testing::internal::GetCapturedStdout();
    // Leaves the node up to date, so if it asks for a population afterwards, the change made after
    // this call is the cause.
    ASSERT_FALSE(node->NeedsPopulation());
  }
  // Finds the switch by index and treats nonzero as on. Inside World and its fixtures this name
  // hides the free function above.
  bool Switch(const char* name) {
    unsigned char value = 0;
    int index = 0;
    node->FindParam(index, name);
    node->GetParam(index, value, nullptr);
    return value != 0;
  }

  // The nodes made in the constructor hang under this root. World keeps plain pointers to them and
  // does not delete them itself.
  nxBase root;
  Populator4* node = nullptr;
  TestShader* density = nullptr;
  TestShader* colour = nullptr;
  TestShader* terrain = nullptr;
  TestShader* upstream = nullptr;
  TestPlanet* planet = nullptr;
  TestCamera* camera = nullptr;
  TestMaker* maker = nullptr;
};

// The test framework builds a new fixture object for each test, so every test using it begins with
// its own root and nodes.
class Populator4Changes : public ::testing::Test, public World {};

TEST(Populator4ChangeTable, SwitchesFollowUserLinksAndChangesInvalidateAsTheyShould) {
  struct Case {
    const char* what;
    std::function<void(World&)> setup;  // before the population is made
    std::function<void(World&)> change;
    const char* switchName;  // null: no switch to check
    bool switchOn;
    bool repopulates;
  };
  // Captures by value because the returned function runs long after this call has ended. The names
  // are string literals, so copying their pointers is enough.
  auto link = [](const char* param, const char* target, nxBase* changer) {
    return [=](World& t) { t.node->SetParam(param, nxString(target), changer); };
  };
  // The value keeps the type it is written with, and that must suit the parameter: 5 for the seed
  // is an int and 20.0 for a length is a double.
  auto set = [](const char* param, auto value) {
    return [=](World& t) { t.node->SetParam(param, value, nxWhoUser, true); };
  };
  auto none = [](World&) {};
  // Typed constants, because a bare 1 or 0 would be passed on as an int and not as a switch value.
  const unsigned char on = 1, off = 0;
  // A link made by the user, directly or indirectly, turns its switch on, while one made by the
  // system leaves the switch alone. Emptying a link turns the density and colour switches off
  // again, but the terrain and object anchors stay on, as their rows show. A system link to the
  // density shader still asks for a new population although its switch stays off.
  const Case kCases[] = {
      {"user links a density shader", none, link("density_shader", "Density", nxWhoUser),
       "use_density_shader", true, true},
      {"user empties the density shader", link("density_shader", "Density", nxWhoUser),
       link("density_shader", "", nxWhoUser), "use_density_shader", false, true},
      {"the system links a density shader", none, link("density_shader", "Density", nxWhoSystem),
       "use_density_shader", false, true},
      {"an indirect user change counts as the user's", none,
       link("density_shader", "Density", nxWhoUserIndirect), "use_density_shader", true, true},
      {"user links a terrain with the anchor off", set("sit_on_terrain", off),
       link("terrain_shader", "Terrain", nxWhoUser), "sit_on_terrain", true, true},
      {"user empties the terrain shader", link("terrain_shader", "Terrain", nxWhoUser),
       link("terrain_shader", "", nxWhoUser), "sit_on_terrain", true, true},
      {"user links an object to sit on", none, link("object_to_sit_on", "Maker", nxWhoUser),
       "sit_on_object", true, true},
      {"user empties the object to sit on", link("object_to_sit_on", "Maker", nxWhoUser),
       link("object_to_sit_on", "", nxWhoUser), "sit_on_object", true, true},
      // The tint functions never mark the population; the switches they turn do.
      {"user links a colour function", none, link("colour_function", "Colour", nxWhoUser),
       "tint_diffuse_colour", true, true},
      {"colour function linked with the tint on", set("tint_diffuse_colour", on),
       link("colour_function", "Colour", nxWhoUser), "tint_diffuse_colour", true, false},
      {"user empties the colour function", link("colour_function", "Colour", nxWhoUser),
       link("colour_function", "", nxWhoUser), "tint_diffuse_colour", false, true},
      {"the system links a colour function", none, link("colour_function", "Colour", nxWhoSystem),
       "tint_diffuse_colour", false, false},
      {"user links a luminosity function", none, link("luminosity_function", "Colour", nxWhoUser),
       "tint_luminosity", true, true},
      {"luminosity function linked with the tint on", set("tint_luminosity", on),
       link("luminosity_function", "Colour", nxWhoUser), "tint_luminosity", true, false},
      {"a link to the node already linked", link("density_shader", "Density", nxWhoSystem),
       link("density_shader", "Density", nxWhoSystem), nullptr, false, false},
      {"seed", none, set("seed", 5), nullptr, false, true},
      {"area length", none, set("area_length_a", 20.0), nullptr, false, true},
      {"render quality", none, set("render_quality", 3), nullptr, false, true},
      {"preview instances", none, set("preview_instances", on), nullptr, false, false},
      {"show boxes", none, set("show_b-boxes", on), nullptr, false, false},
      {"show wireframes", none, set("show_wireframes", on), nullptr, false, false},
      {"show box in preview", none, set("show_b-box_in_preview", off), nullptr, false, false},
      {"show deleted instances", none, set("show_deleted_instances", on), nullptr, false, false},
      {"a preview display option", none, set(apPreviewDisplayOptions::ms_usePreviewColourParam, on),
       nullptr, false, false},
      {"name", none, [](World& t) { t.node->SetName(nxString("Trees")); }, nullptr, false, false},
      {"clipping camera changes while clipping is off",
       link("clipping_camera", "Camera", nxWhoSystem),
       [](World& t) { t.camera->SetParam("fov", 30.0, nxWhoUser, true); }, nullptr, false, false},
      {"clipping camera changes while clipping is on",
       [](World& t) {
         // Linking the camera is not enough for its changes to matter, as the row before shows, so
         // this setup also turns clipping on.
         t.node->SetParam("clipping_camera", nxString("Camera"), nxWhoSystem);
         t.node->SetParam("clip_to_camera", static_cast<unsigned char>(1), nxWhoSystem, true);
       },
       [](World& t) { t.camera->SetParam("fov", 30.0, nxWhoUser, true); }, nullptr, false, true},
      {"the planet itself changes", link("planet", "Planet", nxWhoSystem),
       [](World& t) { t.planet->SetParam("radius", 50.0, nxWhoUser, true); }, nullptr, false, true},
      {"a change upstream of the planet", link("planet", "Planet", nxWhoSystem),
       [](World& t) { t.upstream->SetParam("gain", 2.0, nxWhoUser, true); }, nullptr, false, false},
      {"the terrain shader's own change", link("terrain_shader", "Terrain", nxWhoSystem),
       [](World& t) { t.terrain->SetParam("gain", 2.0, nxWhoUser, true); }, nullptr, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new World for each row keeps switches, links and the population flag of one case from
    // reaching the next.
    World w;
    c.setup(w);
    // The population has to be made between setup and change: the setup may mark the node itself,
    // and without this step that mark would be taken for the effect of the change.
    w.Populate();
    c.change(w);
    if (c.switchName) {
      EXPECT_EQ(w.Switch(c.switchName), c.switchOn);
    }
    // Checked for each row, including those without a switch, because many rows exist to show that
    // a change must not cost a new population.
    EXPECT_EQ(w.node->NeedsPopulation(), c.repopulates);
  }
}

TEST_F(Populator4Changes, ObjectMakerLinkPutsTheMakerIntoPopulationMode) {
  node->SetParam("object_maker", nxString("Maker"), nxWhoUser);
  // The maker started at 0, so linking it is what has to set the mode; nothing else in the test
  // touches it.
  EXPECT_EQ(maker->populationMode, 1);
}

TEST_F(Populator4Changes, ColourFunctionsBecomeTheTintShaders) {
  node->SetParam("colour_function", nxString("Colour"), nxWhoUser);
  // A different shader is used for luminosity, so that mixing up the two links would fail the
  // checks below.
  node->SetParam("luminosity_function", nxString("Density"), nxWhoUser);
  EXPECT_EQ(node->DiffuseTintShader(), colour);
  EXPECT_EQ(node->LuminosityTintShader(), density);
}

TEST_F(Populator4Changes, ClearPopulationTurnsTheCacheOffAndRepopulatesPopulateNowDoesNot) {
  // The cache is turned on first so that the clear message has something to turn off.
  node->SetParam("use_instance_cache", static_cast<unsigned char>(1), nxWhoSystem, true);
  ASSERT_TRUE(node->NeedsPopulation());
  // This message must leave the node alone: the checks below find no output, the node still
  // waiting for a population and the cache still on.
  Orvane::OVMessage populate(kPopulateNowMessage, nullptr);
  testing::internal::CaptureStdout();
  node->ReceiveAMessage(nullptr, populate);
  // A generation prints its count, so empty output shows that none was run.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(node->NeedsPopulation());
  EXPECT_EQ(node->Settings().useInstanceCache, 1);

  Orvane::OVMessage clear(kClearPopulationMessage, nullptr);
  testing::internal::CaptureStdout();
  node->ReceiveAMessage(nullptr, clear);
  // The text is compared in full, with the node's name and the line end. The count is 1 because
  // the area holds a single cell.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "1 objects created by Populator \"Population\"\n");
  EXPECT_EQ(node->Settings().useInstanceCache, 0);
  // The generation runs while the clear message is being handled, so the node is up to date as
  // soon as the call returns.
  EXPECT_FALSE(node->NeedsPopulation());
  EXPECT_EQ(node->NumInstances(), 1);
  // The text shown to the user must follow the real count, moving from its default of "0" to "1".
  EXPECT_STREQ(node->Settings().numInstancesInfo.Str(), "1");
}

}  // namespace
