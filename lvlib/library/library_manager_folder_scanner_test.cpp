// Tests of the library folder scan over a walk of a real temporary folder.
#include "lvlib/library/library_manager_folder_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/filesystem.hpp>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/app/command_line.h"
#include "lvlib/prefs/progress_manager.h"
#include "orvane/files/file_manager.h"

namespace {

namespace fs = boost::filesystem;

// Runs the real Scan and ScanFile over a temporary folder and checks what they report and
// describe. RecordingScan replaces the walk with a sorted directory listing and notes reports,
// visited names and descriptions, passing the reports on to the real progress manager so that an
// abort works as in the program. The fixture creates five small files per test and removes them
// afterwards. The command line settings and the progress manager's abort flag are shared by the
// process, so they are reset both before and after a test.
struct Report {
  std::string text;
  float fraction;
};

// Holds copies of the checked fields, because the description itself is destroyed when ScanFile
// returns.
struct Made {
  std::string name;
  apLibraryItemType type;
  uint32_t category;
};

// Walks the folder's files in name order, as the platform would, asking the progress manager to
// stop just before the entry numbered `stopAt`; records reports and descriptions.
class RecordingScan : public apLibraryManagerFolderScannerFunc {
 public:
  using apLibraryManagerFolderScannerFunc::apLibraryManagerFolderScannerFunc;

  std::vector<Report> reports;
  std::vector<Made> made;
  std::vector<std::string> visited;
  std::vector<uint32_t> walkFlags;
  // No index equals -1, so by default the walk is not interrupted.
  int stopAt = -1;

 protected:
  bool WalkFolder(uint32_t flags, const Orvane::OVFolderScanPredicate& predicate) override {
    walkFlags.push_back(flags);
    std::string root;
    folder.GetFullPath(root);
    std::vector<std::string> paths;
    for (const fs::directory_entry& e : fs::directory_iterator(root))
      paths.push_back(e.path().string());
    // directory_iterator gives no fixed order, and the tests look up results by index.
    std::sort(paths.begin(), paths.end());
    for (size_t i = 0; i < paths.size(); ++i) {
      // The abort is raised before the predicate runs, so the entry's own progress report is the
      // one that is refused and ScanFile returns 0 for it.
      if (static_cast<int>(i) == stopAt) LV2ProgressManager::Instance()->RequestAbort();
      Orvane::OVFile entry;
      Orvane::OVFileManager::Instance()->CreateFileFromPath(paths[i], entry, false);
      // Noted before the predicate is asked, so the entry at which the scan stops is counted as
      // visited.
      visited.push_back(fs::path(paths[i]).filename().string());
      if (!predicate(entry)) return false;
    }
    return true;
  }
  bool ReportProgress(const nxString& text, float fraction) override {
    // Recorded before it is passed on, so a refused report is in the list too. The base's answer
    // must be returned, or an abort would not reach ScanFile.
    reports.push_back({text.Str(), fraction});
    return apLibraryManagerFolderScannerFunc::ReportProgress(text, fraction);
  }
  void Described(const apLibraryItemInfo& item) override {
    std::string name = item.filePath.Str();
    made.push_back({fs::path(name).filename().string(), item.itemType, item.category});
  }
};

class LibraryFolderScan : public ::testing::Test {
 protected:
  void SetUp() override {
    apCommandLine = apCommandLineSettings();
    apCommandLine.hideMode = 1;  // progress answers without a window
    // The progress manager is one for the process, and a main window that closed earlier
    // asked it to abort (as quitting does): a scan starting with that flag set stops at once.
    LV2ProgressManager::Instance()->ClearAbort();
    root_ = fs::temp_directory_path() / fs::unique_path("lv-scan-%%%%-%%%%");
    fs::create_directories(root_);
    // The upper-case LVD exercises the lower-casing of extensions, and tif is an extension that no
    // branch of ScanFile takes.
    for (const char* name : {"a.LVD", "b.obj", "c.lvt", "d.lvc", "e.tif"})
      std::ofstream((root_ / name).string()) << "x";
    Orvane::OVFileManager::Instance()->CreateFolderFromPath(root_.string(), folder_, false);
  }
  void TearDown() override {
    // A test that sets stopAt leaves the abort flag set, which would stop whatever scan runs next
    // in this process.
    LV2ProgressManager::Instance()->ClearAbort();
    apCommandLine = apCommandLineSettings();
    fs::remove_all(root_);
  }

  fs::path root_;
  Orvane::OVFile folder_;
};

TEST_F(LibraryFolderScan, DefaultOptionsDescribeProjectsObjectsHeightfieldsAndClips) {
  RecordingScan scan;
  EXPECT_EQ(std::vector<unsigned char>(scan.options, scan.options + 7),
            (std::vector<unsigned char>{1, 1, 0, 1, 1, 0, 0}));
  // Passing the defaults through the two-argument constructor checks the copying of the option
  // bytes as well.
  RecordingScan withFolder(folder_, scan.options);
  withFolder.Scan();
  EXPECT_EQ(withFolder.visited.size(), 5u);
  ASSERT_EQ(withFolder.made.size(), 4u);  // e.tif: no row covers it
  EXPECT_EQ(withFolder.made[0].name, "a.LVD");
  EXPECT_EQ(withFolder.made[0].type, kLibraryItemProject);
  EXPECT_EQ(withFolder.made[1].type, kLibraryItemObject);
  EXPECT_EQ(withFolder.made[1].category, kLibraryCategoryObjects);
  EXPECT_EQ(withFolder.made[2].type, kLibraryItemHeightfield);
  EXPECT_EQ(withFolder.made[2].category, kLibraryCategoryTerrains);
  EXPECT_EQ(withFolder.made[3].type, kLibraryItemClip);

  // One start, five files and one finish make 7 reports, so index 6 is the finish.
  ASSERT_EQ(withFolder.reports.size(), 7u);
  EXPECT_EQ(withFolder.reports[0].text, "Library folder scanning started");
  EXPECT_EQ(withFolder.reports[1].text, "Scanning a.LVD");
  EXPECT_EQ(withFolder.reports[6].text, "Library folder scanning finished");
  EXPECT_EQ(withFolder.reports[6].fraction, 1.0f);
}

TEST_F(LibraryFolderScan, AnOptionOffLeavesItsKindUndescribed) {
  std::ofstream((root_ / "x.lwo").string()) << "x";
  // Byte 3 is the objects option. Of the six files, b.obj and x.lwo are visited but not described
  // and e.tif has no kind, which leaves a.LVD, c.lvt and d.lvc.
  unsigned char options[7] = {1, 1, 0, 0, 1, 0, 0};
  RecordingScan scan(folder_, options);
  scan.Scan();
  EXPECT_EQ(scan.visited.size(), 6u);
  for (const Made& m : scan.made) EXPECT_NE(m.type, kLibraryItemObject) << m.name;
  EXPECT_EQ(scan.made.size(), 3u);
}

TEST_F(LibraryFolderScan, AStopAtTheSecondFileStillReportsTheEnd) {
  // The temporary RecordingScan lives until the end of this declaration, long enough for its
  // option bytes to be copied.
  RecordingScan scan(folder_, RecordingScan().options);
  scan.stopAt = 1;
  scan.Scan();
  EXPECT_EQ(scan.visited, (std::vector<std::string>{"a.LVD", "b.obj"}));
  // The second file, b.obj, was visited, but its progress report was refused before a description
  // was made, so only a.LVD is left.
  EXPECT_EQ(scan.made.size(), 1u);
  // Must be an ASSERT, because back() on an empty vector is undefined.
  ASSERT_FALSE(scan.reports.empty());
  EXPECT_EQ(scan.reports.back().text, "Library folder scanning finished");
  EXPECT_EQ(scan.reports.back().fraction, 1.0f);
}

TEST_F(LibraryFolderScan, AMissingFolderReportsNothing) {
  Orvane::OVFile missing;
  // The path names a folder that was not created, so Scan returns at its existence test, before
  // the starting report.
  Orvane::OVFileManager::Instance()->CreateFolderFromPath((root_ / "gone").string(), missing,
                                                          false);
  RecordingScan scan(missing, RecordingScan().options);
  scan.Scan();
  EXPECT_TRUE(scan.reports.empty());
  EXPECT_TRUE(scan.visited.empty());
  // The framework's own walk visits nothing here; the scan still opens and ends its report.
  apLibraryManagerFolderScanner().ScanFolder(folder_, scan.options);
}

TEST_F(LibraryFolderScan, EveryObjectExtensionMakesAnObjectDescription) {
  // Clears the fixture's own files, or b.obj would add a fourth object.
  fs::remove_all(root_);
  fs::create_directories(root_);
  for (const char* name : {"p.LWO", "q.obj", "r.lvo", "s.lvox"})
    std::ofstream((root_ / name).string()) << "x";
  RecordingScan scan(folder_, RecordingScan().options);
  scan.Scan();
  // The fourth file, s.lvox, shows that the whole extension is compared and not just its
  // beginning.
  ASSERT_EQ(scan.made.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(scan.made[i].name);
    EXPECT_EQ(scan.made[i].type, kLibraryItemObject);
    EXPECT_EQ(scan.made[i].category, kLibraryCategoryObjects);
  }
  EXPECT_EQ(scan.made[2].name, "r.lvo");
}

// The walk's flags value is 1 only when the option byte is exactly 1.
TEST_F(LibraryFolderScan, TheFolderScanByteGivesTheWalkItsFlags) {
  for (const auto& [byte, flags] : {std::pair<unsigned char, uint32_t>{0, 0}, {1, 1}, {2, 0}}) {
    SCOPED_TRACE(static_cast<int>(byte));
    unsigned char options[7] = {1, 1, 0, 1, 1, byte, 0};
    RecordingScan scan(folder_, options);
    scan.Scan();
    // The one-element vector also checks that a scan walks the folder exactly once.
    EXPECT_EQ(scan.walkFlags, std::vector<uint32_t>{flags});
  }
}

}  // namespace
