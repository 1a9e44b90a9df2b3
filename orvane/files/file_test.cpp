// Tests of file references, persistent references and file dialog filters.
#include "orvane/files/file.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>
#include <fstream>

#include "orvane/files/file_filter_item.h"
#include "orvane/files/file_manager.h"
#include "orvane/files/persistent_file.h"
#include "orvane/testing/scoped_test_environment.h"

namespace Orvane {
namespace {

namespace fs = boost::filesystem;

class OVFileReference : public ::testing::Test {
 protected:
  testing::ScopedTestEnvironment env;
  OVFile Ref(const std::string& path) {
    OVFile file;
    OVFileManager::Instance()->CreateFileFromPath(path, file, false);
    return file;
  }
};

TEST_F(OVFileReference, NamesAndPathsNeedNoExistingFile) {
  const std::string path = env.Root() + "/doc.Report.TXT";
  OVFile file = Ref(path);
  std::string text;
  EXPECT_FALSE(file.DoYouExist());
  EXPECT_TRUE(file.GetFileName(text));
  EXPECT_EQ(text, "doc.Report.TXT");
  EXPECT_TRUE(file.GetDisplayName(text));
  EXPECT_EQ(text, "doc.Report.TXT");
  EXPECT_TRUE(file.GetExtension(text));
  EXPECT_EQ(text, "TXT");
  // A reference to no path has no name.
  OVFile unset;
  text = "untouched";
  EXPECT_FALSE(unset.GetFileName(text));
  EXPECT_FALSE(unset.GetExtension(text));
  EXPECT_EQ(text, "untouched");
  EXPECT_TRUE(file.GetFilePath(text));
  EXPECT_EQ(text, env.Root());

  std::ofstream(path) << "x";
  EXPECT_TRUE(file.DoYouExist());
  EXPECT_FALSE(file.AreYouAFolder());
  EXPECT_FALSE(file.AreYouInTheTrash());
  EXPECT_TRUE(file.GetFileName(text));
  EXPECT_EQ(text, "doc.Report.TXT");
  EXPECT_TRUE(file.GetDisplayName(text));
  EXPECT_EQ(text, "doc.Report.TXT");
  EXPECT_TRUE(file.GetExtension(text));
  EXPECT_EQ(text, "TXT");
  EXPECT_GT(file.GetModificationDate().GetPOSIXTime(), 1000000000);

  OVFile folder;
  ASSERT_EQ(OVFileManager::Instance()->CreateFolderFromPath(env.Root() + "/", folder, false),
            kOVFileErrNone);
  EXPECT_TRUE(folder.AreYouAFolder());
  EXPECT_TRUE(folder.GetFileName(text));
  EXPECT_EQ(text, ".");
}

TEST_F(OVFileReference, MatchingComparesPathBytes) {
  EXPECT_TRUE(Ref("/a/b").DoYouMatch(Ref("/a/b")));
  EXPECT_FALSE(Ref("/a/b").DoYouMatch(Ref("/a//b")));
  OVFile copy(Ref("/a/b"));
  EXPECT_TRUE(copy.DoYouMatch(Ref("/a/b")));
  copy = Ref("/c");
  EXPECT_TRUE(copy.DoYouMatch(Ref("/c")));
}

TEST_F(OVFileReference, PersistentRepresentationIsThePathBytes) {
  OVFile file = Ref("/some/where");
  void* block = nullptr;
  size_t size = 0;
  ASSERT_TRUE(file.GetPersistentRepresentation(block, size));
  EXPECT_EQ(std::string(static_cast<char*>(block), size), "/some/where");
  OVFile other;
  EXPECT_FALSE(other.GetPersistentRepresentation(block, size) && size == 0);
  EXPECT_FALSE(other.SetupFromPersistentRepresentation(nullptr, 3));
  EXPECT_FALSE(other.SetupFromPersistentRepresentation(block, 0));
  EXPECT_TRUE(other.SetupFromPersistentRepresentation(block, size));
  EXPECT_TRUE(other.DoYouMatch(file));
  delete[] static_cast<char*>(block);
}

TEST_F(OVFileReference, OpenLockAndCloseKeepOneHandle) {
  OVFile file = Ref(env.Root() + "/locked.txt");
  EXPECT_FALSE(file.LockFileForC());  // nothing open
  FILE* first = file.OpenForC("w");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(file.OpenForC("r"), nullptr);
  EXPECT_EQ(file.GetHandle(), first);
  EXPECT_TRUE(file.LockFileForC());
  EXPECT_FALSE(file.LockFileForC());
  OVFile copy(file);
  EXPECT_EQ(copy.GetHandle(), nullptr);
  EXPECT_TRUE(file.UnlockFileForC());
  EXPECT_FALSE(file.UnlockFileForC());
  EXPECT_EQ(file.CloseForC(), 0);
  EXPECT_EQ(file.CloseForC(), 0);
  EXPECT_EQ(Ref(env.Root() + "/none/x").OpenForC("r"), nullptr);
}

TEST_F(OVFileReference, PersistentFileKeepsItsPathAfterAMove) {
  const std::string path = env.Root() + "/p.txt";
  std::ofstream(path) << "x";
  OVPersistentFile persistent;
  EXPECT_FALSE(persistent.CreateFromFile(Ref(env.Root() + "/none")));
  ASSERT_TRUE(persistent.CreateFromFile(Ref(path)));
  EXPECT_TRUE(persistent.DoYouExist());
  OVPersistentFile copy(persistent);
  EXPECT_TRUE(copy.DoYouMatch(persistent));
  EXPECT_FALSE(copy.AreYouInTheTrash());

  fs::rename(path, env.Root() + "/moved.txt");
  EXPECT_FALSE(persistent.DoYouExist());
  OVFile back;
  EXPECT_FALSE(persistent.CreateFileFrom(back));
  std::string text;
  back.GetFullPath(text);
  EXPECT_EQ(text, path);

  void* block = nullptr;
  size_t size = 0;
  ASSERT_TRUE(persistent.GetPersistentRepresentation(block, size));
  OVPersistentFile restored;
  EXPECT_TRUE(restored.SetupFromPersistentRepresentation(block, size));
  delete[] static_cast<char*>(block);
  ASSERT_TRUE(restored.GetPersistentRepresentation(block, size));
  EXPECT_EQ(std::string(static_cast<char*>(block), size), path);
  delete[] static_cast<char*>(block);
  EXPECT_FALSE(OVPersistentFile().GetPersistentRepresentation(block, size));
}

TEST(OVFileFilterItem, ExtensionsAreLowerCaseAndTheLastMatchCounts) {
  OVFileFilterItem tiff;
  tiff.AddExtension("TIF");
  tiff.AddExtension("tiff");
  OVFileFilterItem all;
  all.MakeGeneric(3);
  EXPECT_TRUE(all.AreYouGeneric());
  EXPECT_FALSE(tiff.AreYouGeneric());
  EXPECT_FALSE(OVFileFilterItem().AreYouGeneric());
  EXPECT_EQ(all.GetKind(), 3u);
  EXPECT_EQ(all.GetDescription(), "All Files");
  std::string ext = "x";
  EXPECT_TRUE(tiff.GetExtension(0, ext));
  EXPECT_EQ(ext, "tif");
  EXPECT_FALSE(tiff.GetExtension(2, ext));
  EXPECT_EQ(ext, "");
  EXPECT_TRUE(tiff.IsThisYou("Tif"));
  EXPECT_FALSE(all.IsThisYou("tif"));
  EXPECT_TRUE(all.IsThisYou("*"));

  EXPECT_EQ(OVFindIndexOfFileFilter({}, "tif"), 0u);
  EXPECT_EQ(OVFindIndexOfFileFilter({tiff, all, tiff}, "tif"), 3u);
  EXPECT_EQ(OVFindIndexOfFileFilter({tiff, all}, "png"), 0u);
}

}  // namespace
}  // namespace Orvane
