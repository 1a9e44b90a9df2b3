// Tests of the cache settings child: the older parameter name, the twin parameter, the parent's
// copy, the buttons and the child's (re)creation.
#include "lvlib/population/populator4_cache_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "lvlib/app/command_line.h"
#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_test_util.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/nodes/param_type.h"
#include "orvane/testing/recording_platform.h"
#include "tests/support/scratch_folder.h"

namespace {

using poptest::MakePopulation;

// Exercises the cache settings child through its parameters and its buttons' OnClick, as the
// interface would. Most tests build a Family, a small tree of root, population and settings child,
// then compare the parameter strings, the cache switch and the exact text printed to stdout. Files
// go to scratch folders, and process-wide state that a test changes, such as the working folder or
// the message box setting, is put back before the checks that follow it.
std::string FileText(const nxBase& node, const char* name) {
  nxFile file;
  if (!node.GetParam(name, file, nullptr)) return "<none>";
  return file.FileStringR().Str();
}

// Answers null when the name or its widget is not found. The cast from void* is unchecked, so the
// name must be that of a push button parameter.
nxGuiPushButton* Button(nxBase& node, const char* name) {
  int index = 0;
  void* widget = nullptr;
  if (!node.FindParam(index, name) || !node.GetWidget(index, &widget, nullptr)) return nullptr;
  return static_cast<nxGuiPushButton*>(widget);
}

// The tree most tests start from. node and settings are plain pointers into the tree under root,
// and Family does not delete them.
struct Family {
  Family() {
    // Must come before FindOrCreateCacheSettings, which creates the child by its class name.
    poptest::Register(Populator4CacheSettings::kClassName,
                      poptest::CreateNode<Populator4CacheSettings>, poptest::DestroyNode);
    node = MakePopulation(&root, "Field");
    // The 16 instances expected by the tests below depend on these settings, so a change here
    // changes their counts and messages.
    node->SetParam("area_length_a", 30.0, nxWhoSystem, true);
    node->SetParam("area_length_b", 30.0, nxWhoSystem, true);
    node->SetParam("randomness_xz", nx2Vector(0, 0), nxWhoSystem, true);
    settings = node->FindOrCreateCacheSettings();
  }
  nxBase root;
  Populator4* node = nullptr;
  Populator4CacheSettings* settings = nullptr;
};

TEST(Populator4CacheSettings, DeclaresItsParametersAndLayoutInOrder) {
  Family f;
  // A bare nxBase shows how many parameters the base class declares; starting after them leaves
  // those added by the settings constructor.
  nxBase plain;
  const int first = plain.NumParams();
  // Layout entries as "#hint", buttons as "name=label", files as "name=display name" (the
  // older name has none of its own).
  const std::vector<std::string> expected = {
      "#7",
      "#10",
      "write_instance_cache_button=Save Cache...",
      "#8",
      "#6",
      "#30",
      "instance_cache_filename_to_read=Cache file to read",
      "#14",
      "instance_cache_file_to_read=Instance cache file to read",
      "#15",
      "#10",
      "read_button=Read Cache",
      "#8"};
  std::vector<std::string> got;
  for (int i = first; i < f.settings->NumParams(); ++i) {
    const int type = f.settings->ParamType(i);
    const std::string name = f.settings->ParamName(i).Str();
    // A layout entry's type is kNxParamGuiLayout plus its hint, so the subtraction gives back the
    // number passed to Gui, 7 for the first entry.
    if (type >= kNxParamGuiLayout) {
      got.push_back("#" + std::to_string(type - kNxParamGuiLayout));
    } else if (type == kNxParamPushButton) {
      got.push_back(name + "=" + Button(*f.settings, name.c_str())->Text().Str());
    } else {
      ASSERT_EQ(type, kNxParamFile) << name;
      got.push_back(name + "=" + f.settings->ParamDisplayName(i).Str());
      auto* file = static_cast<nxFile*>(f.settings->ParamPtr(i));
      EXPECT_TRUE(file->IsHidden()) << name;
      auto* hint = dynamic_cast<nxLinkHint*>(f.settings->ParamHint(i));
      ASSERT_NE(hint, nullptr) << name;
      // Both extensions under the one description, in this order.
      ASSERT_EQ(hint->GetNumFileFilters(), 1) << name;
      nxString description;
      std::vector<nxString> found;
      ASSERT_TRUE(hint->GetFileFilterAtIndex(0, description, found));
      EXPECT_EQ(description, nxString("LV Population Instance Cache"));
      EXPECT_EQ(found, (std::vector<nxString>{nxString("pop"), nxString("popxml")}));
    }
  }
  // Compared as one list, so a missing, extra or moved entry shows up together with its
  // neighbours.
  EXPECT_EQ(got, expected);
}

TEST(Populator4CacheSettings, AnOlderProjectsNameFillsBothNamesAndTheParents) {
  Family f;
  ASSERT_NE(f.settings, nullptr);
  EXPECT_EQ(f.settings->Name(), nxString("Field cache settings"));
  // One call sets off the whole chain: the older name is forwarded to the newer, whose change is
  // copied back to the older parameter and also reaches the population's own parameter.
  EXPECT_TRUE(f.settings->SetParamFromString("instance_cache_file_to_read",
                                             nxString("/caches/old.pop"), nxWhoSystem));
  EXPECT_EQ(FileText(*f.settings, "instance_cache_filename_to_read"), "/caches/old.pop");
  EXPECT_EQ(FileText(*f.settings, "instance_cache_file_to_read"), "/caches/old.pop");
  EXPECT_EQ(FileText(*f.node, "instance_cache_filename_to_read"), "/caches/old.pop");
}

TEST(Populator4CacheSettings, WithBothNamesTheFirstWins) {
  Family f;
  ASSERT_TRUE(f.settings->SetParamFromString("instance_cache_filename_to_read",
                                             nxString("/caches/new.pop"), nxWhoSystem));
  // The refusal is part of the contract: the call answers false, and all three copies keep the
  // value set first.
  EXPECT_FALSE(f.settings->SetParamFromString("instance_cache_file_to_read",
                                              nxString("/caches/old.pop"), nxWhoSystem));
  EXPECT_EQ(FileText(*f.settings, "instance_cache_filename_to_read"), "/caches/new.pop");
  EXPECT_EQ(FileText(*f.settings, "instance_cache_file_to_read"), "/caches/new.pop");
  EXPECT_EQ(FileText(*f.node, "instance_cache_filename_to_read"), "/caches/new.pop");
}

TEST(Populator4CacheSettings, CacheSettingsButtonRecreatesADeletedChild) {
  Family f;
  ASSERT_EQ(f.node->NumChildren(), 1);
  // f.settings pointed to this child and must not be used from here on, which is why the later
  // checks go through Child(0).
  ASSERT_TRUE(f.node->DestroyChild(0, true));
  ASSERT_EQ(f.node->NumChildren(), 0);
  nxGuiPushButton* button = Button(*f.node, "cache_settings_button");
  ASSERT_NE(button, nullptr);
  button->OnClick();
  ASSERT_EQ(f.node->NumChildren(), 1);
  EXPECT_EQ(f.node->Child(0)->Name(), nxString("Field cache settings"));
  EXPECT_NE(dynamic_cast<Populator4CacheSettings*>(f.node->Child(0)), nullptr);
  // A second click finds the child again.
  button->OnClick();
  EXPECT_EQ(f.node->NumChildren(), 1);
}

TEST(Populator4CacheSettings, ReadCacheLoadsTheNamedFileAndAnEmptyNameDoesNothing) {
  Family f;
  // Captured just to keep the population's own message out of the output compared later.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(f.node->PopulateNow());
  testing::internal::GetCapturedStdout();
  const std::string path =
      lvtest::ScratchFolders::Make("populator4_cache_settings_test") + "/field.pop";
  // Writes the file directly, without the save button, so the settings still have no file name for
  // the first click.
  ASSERT_TRUE(Populator4::WriteInstanceCache(nxString(path.c_str()), f.node->Blocks(),
                                             f.node->NumInstances()));
  nxGuiPushButton* read = Button(*f.settings, "read_button");
  ASSERT_NE(read, nullptr);
  testing::internal::CaptureStdout();
  read->OnClick();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Still off after a click with no name; the second click, with a name, has to turn it on.
  EXPECT_FALSE(f.node->Settings().useInstanceCache);

  f.settings->SetParam("instance_cache_filename_to_read", nxString(path.c_str()), nxWhoSystem);
  testing::internal::CaptureStdout();
  read->OnClick();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "16 objects loaded from instance cache for \"Field\"\n");
  EXPECT_TRUE(f.node->Settings().useInstanceCache);
  EXPECT_EQ(FileText(*f.settings, "instance_cache_file_to_read"), path);
}

// A relative name is the project's: read from beside it, never from the working folder, even
// where that holds another cache of the same name.
TEST(Populator4CacheSettings, ReadCacheTakesARelativeNameFromTheProjectsFolder) {
  Family f;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(f.node->PopulateNow());
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(f.node->NumInstances(), 16);
  const std::string scratch = lvtest::ScratchFolders::Make("populator4_cache_settings_test");
  std::filesystem::create_directories(scratch + "/project");
  std::filesystem::create_directories(scratch + "/work");
  ASSERT_TRUE(Populator4::WriteInstanceCache(nxString((scratch + "/project/field.pop").c_str()),
                                             f.node->Blocks(), 16));
  // Same blocks but a count of 3, so the number of objects loaded tells which of the two files was
  // read.
  ASSERT_TRUE(Populator4::WriteInstanceCache(nxString((scratch + "/work/field.pop").c_str()),
                                             f.node->Blocks(), 3));
  testing::internal::CaptureStdout();
  f.root.SetAbsoluteContentFilePathForChildren(nxString((scratch + "/project/").c_str()));
  testing::internal::GetCapturedStdout();
  f.settings->SetParam("instance_cache_filename_to_read", nxString("field.pop"), nxWhoSystem);
  // The working folder belongs to the whole process. Nothing between the change and the restore
  // can leave the test early, so later tests find it unchanged.
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(scratch + "/work");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Button(*f.settings, "read_button")->OnClick();
  const std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  std::filesystem::current_path(saved);
  // The count of 16 proves that the project's file was read; the one in the working folder would
  // give 3.
  EXPECT_EQ(out, "16 objects loaded from instance cache for \"Field\"\n");
  EXPECT_EQ(f.node->NumInstances(), 16);
}

TEST(Populator4CacheSettings, SaveCacheWithoutAChosenNameChangesNothingButTheCacheSwitch) {
  Family f;
  // Switched on first, so that the check below can see the save switch it off.
  f.node->SetParam("use_instance_cache", static_cast<unsigned char>(1), nxWhoSystem, true);
  nxGuiPushButton* save = Button(*f.settings, "write_instance_cache_button");
  ASSERT_NE(save, nullptr);
  testing::internal::CaptureStdout();
  save->OnClick();  // headless: the dialog answers no name
  // The population is generated even though no file is chosen in the end, hence the message.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "16 objects created by Populator \"Field\"\n");
  EXPECT_FALSE(f.node->Settings().useInstanceCache);
  EXPECT_EQ(FileText(*f.settings, "instance_cache_filename_to_read"), "");
}

TEST(Populator4CacheSettings, SaveCacheWritesTheChosenFileNamesItTwiceAndSwitchesTheCacheOn) {
  Orvane::recording::RecordingPlatform platform;
  const int savedBoxes = apCommandLine.messageBoxesAllowed;
  // Lets the file dialog run, with the recording platform answering it from dialogFiles. The old
  // value is kept because the setting is global.
  apCommandLine.messageBoxesAllowed = 1;
  const std::string path =
      lvtest::ScratchFolders::Make("populator4_cache_settings_test") + "/saved.pop";
  // Removes a file left by an earlier run, so that the one read back below can only come from this
  // save.
  std::remove(path.c_str());
  platform.dialogFiles = {path};
  Family f;
  testing::internal::CaptureStdout();
  Button(*f.settings, "write_instance_cache_button")->OnClick();
  testing::internal::GetCapturedStdout();
  apCommandLine.messageBoxesAllowed = savedBoxes;
  EXPECT_EQ(FileText(*f.settings, "instance_cache_filename_to_read"), path);
  EXPECT_EQ(FileText(*f.settings, "instance_cache_file_to_read"), path);
  EXPECT_TRUE(f.node->Settings().useInstanceCache);
  // The file holds the population: a fresh population reads its 16 instances back.
  Family other;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(other.node->LoadInstanceCache(nxString(path.c_str())));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(other.node->NumInstances(), 16);
  std::remove(path.c_str());
}

class CacheSettingsInAProject : public lvundotest::UndoWorld {};

TEST_F(CacheSettingsInAProject, UserCreationNamesTheChildAndTheButtonOpensItsView) {
  // This test does not use Family, so it has to register the class itself before the child can be
  // created.
  poptest::Register(Populator4CacheSettings::kClassName,
                    poptest::CreateNode<Populator4CacheSettings>, poptest::DestroyNode);
  Populator4* node = MakePopulation(project, "Field");
  Populator4CacheSettings* settings = node->FindOrCreateCacheSettings();
  ASSERT_NE(settings, nullptr);
  // A name of the user's own, to show that OnUserCreate sets the standard name again on an
  // existing child instead of making a second one.
  settings->SetName(nxString("Renamed"));
  EXPECT_TRUE(node->OnUserCreate());
  EXPECT_EQ(settings->Name(), nxString("Field cache settings"));
  EXPECT_EQ(node->NumChildren(), 1);

  // Checked before the click, so that the view found afterwards is known to come from the button.
  EXPECT_EQ(window->GetNodeParamView(settings), nullptr);
  Button(*node, "cache_settings_button")->OnClick();
  EXPECT_NE(window->GetNodeParamView(settings), nullptr);
  EXPECT_EQ(window->GetNodeParamView(node), nullptr);
}

TEST(Populator4CacheSettings, AButtonOfAChildWithoutAPopulationDoesNothing) {
  poptest::Register(Populator4CacheSettings::kClassName,
                    poptest::CreateNode<Populator4CacheSettings>, poptest::DestroyNode);
  // A plain nxBase as parent makes the buttons' cast to Populator4 give null, the case under test.
  nxBase root;
  auto* settings =
      poptest::MakeNode<Populator4CacheSettings>(Populator4CacheSettings::kClassName, &root);
  ASSERT_NE(settings, nullptr);
  // With a name set, an empty one cannot be the reason why the read button does nothing.
  settings->SetParam("instance_cache_filename_to_read", nxString("/no/such.pop"), nxWhoSystem);
  testing::internal::CaptureStderr();
  Button(*settings, "read_button")->OnClick();
  Button(*settings, "write_instance_cache_button")->OnClick();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
