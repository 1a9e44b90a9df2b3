// Tests of the cache settings child: the older parameter name, the twin parameter, the parent's
// copy, the buttons and the child's (re)creation.
#include "lvlib/population/populator4_cache_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_test_util.h"
#include "nxlib/nodes/changer.h"
#include "tests/support/scratch_folder.h"

namespace {

using poptest::MakePopulation;

std::string FileText(const nxBase& node, const char* name) {
  nxFile file;
  if (!node.GetParam(name, file, nullptr)) return "<none>";
  return file.FileStringR().Str();
}

nxGuiPushButton* Button(nxBase& node, const char* name) {
  int index = 0;
  void* widget = nullptr;
  if (!node.FindParam(index, name) || !node.GetWidget(index, &widget, nullptr)) return nullptr;
  return static_cast<nxGuiPushButton*>(widget);
}

struct Family {
  Family() {
    poptest::Register(Populator4CacheSettings::kClassName,
                      poptest::CreateNode<Populator4CacheSettings>, poptest::DestroyNode);
    node = MakePopulation(&root, "Field");
    node->SetParam("area_length_a", 30.0, nxWhoSystem, true);
    node->SetParam("area_length_b", 30.0, nxWhoSystem, true);
    node->SetParam("randomness_xz", nx2Vector(0, 0), nxWhoSystem, true);
    settings = node->FindOrCreateCacheSettings();
  }
  nxBase root;
  Populator4* node = nullptr;
  Populator4CacheSettings* settings = nullptr;
};

TEST(Populator4CacheSettings, AnOlderProjectsNameFillsBothNamesAndTheParents) {
  Family f;
  ASSERT_NE(f.settings, nullptr);
  EXPECT_EQ(f.settings->Name(), nxString("Field cache settings"));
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
  EXPECT_FALSE(f.settings->SetParamFromString("instance_cache_file_to_read",
                                              nxString("/caches/old.pop"), nxWhoSystem));
  EXPECT_EQ(FileText(*f.settings, "instance_cache_filename_to_read"), "/caches/new.pop");
  EXPECT_EQ(FileText(*f.settings, "instance_cache_file_to_read"), "/caches/new.pop");
  EXPECT_EQ(FileText(*f.node, "instance_cache_filename_to_read"), "/caches/new.pop");
}

TEST(Populator4CacheSettings, CacheSettingsButtonRecreatesADeletedChild) {
  Family f;
  ASSERT_EQ(f.node->NumChildren(), 1);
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
  testing::internal::CaptureStdout();
  ASSERT_TRUE(f.node->PopulateNow());
  testing::internal::GetCapturedStdout();
  const std::string path =
      lvtest::ScratchFolders::Make("populator4_cache_settings_test") + "/field.pop";
  ASSERT_TRUE(Populator4::WriteInstanceCache(nxString(path.c_str()), f.node->Blocks(),
                                             f.node->NumInstances()));
  nxGuiPushButton* read = Button(*f.settings, "read_button");
  ASSERT_NE(read, nullptr);
  testing::internal::CaptureStdout();
  read->OnClick();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(f.node->Settings().useInstanceCache);

  f.settings->SetParam("instance_cache_filename_to_read", nxString(path.c_str()), nxWhoSystem);
  testing::internal::CaptureStdout();
  read->OnClick();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "16 objects loaded from instance cache for \"Field\"\n");
  EXPECT_TRUE(f.node->Settings().useInstanceCache);
  EXPECT_EQ(FileText(*f.settings, "instance_cache_file_to_read"), path);
}

TEST(Populator4CacheSettings, SaveCacheWithoutAChosenNameChangesNothingButTheCacheSwitch) {
  Family f;
  f.node->SetParam("use_instance_cache", static_cast<unsigned char>(1), nxWhoSystem, true);
  nxGuiPushButton* save = Button(*f.settings, "write_instance_cache_button");
  ASSERT_NE(save, nullptr);
  testing::internal::CaptureStdout();
  save->OnClick();  // headless: the dialog answers no name
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "16 objects created by Populator \"Field\"\n");
  EXPECT_FALSE(f.node->Settings().useInstanceCache);
  EXPECT_EQ(FileText(*f.settings, "instance_cache_filename_to_read"), "");
}

TEST(Populator4CacheSettings, AButtonOfAChildWithoutAPopulationDoesNothing) {
  poptest::Register(Populator4CacheSettings::kClassName,
                    poptest::CreateNode<Populator4CacheSettings>, poptest::DestroyNode);
  nxBase root;
  auto* settings =
      poptest::MakeNode<Populator4CacheSettings>(Populator4CacheSettings::kClassName, &root);
  ASSERT_NE(settings, nullptr);
  settings->SetParam("instance_cache_filename_to_read", nxString("/no/such.pop"), nxWhoSystem);
  testing::internal::CaptureStderr();
  Button(*settings, "read_button")->OnClick();
  Button(*settings, "write_instance_cache_button")->OnClick();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
