// Tests of collecting a project's external files and gathering them beside a rewritten project.
#include "lvlib/app/project_asset_collector.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "lvlib/app/command_line.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/content_path_manager.h"
#include "nxlib/foundation/sync_recorder_test_util.h"
#include "nxlib/foundation/xml.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/testing/scoped_test_environment.h"

namespace {

namespace fs = boost::filesystem;

// A node reading two files and writing one.
class AssetTestNode : public nxBase {
 public:
  // texture and mask keep the default open mode, which the collector accepts as input. output is
  // switched to writing, so the walk passes over it.
  AssetTestNode() {
    Param(texture, "texture", nxString());
    Param(mask, "mask", nxString());
    Param(output, "output", nxString());
    output.SetOpenMode(kNxFileWrite);
  }
  nxFile texture;
  nxFile mask;
  nxFile output;
};

constexpr char kNodeClass[] = "asset_collector_test_node";
nxBase* CreateNode() { return new AssetTestNode(); }
void DestroyNode(nxBase* node) { delete node; }

// Binary mode keeps the bytes as stored. A file that cannot be opened yields an empty string, so
// expecting "" does not prove that the file exists.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the next call reads it.
void WriteAll(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

Orvane::OVFile FolderAt(const std::string& path) {
  Orvane::OVFile folder;
  Orvane::OVFileManager::Instance()->CreateFolderFromPath(path, folder, false);
  return folder;
}

Orvane::OVFile FileAt(const std::string& path) {
  Orvane::OVFile file;
  Orvane::OVFileManager::Instance()->CreateFileFromPath(path, file, false);
  return file;
}

// The name and extension keep the case of the source file. The rest is a lower-case version 4
// GUID: its third group starts with 4 and its fourth with 8, 9, a or b.
const std::regex kGuidName(
    "ROCK_[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.TIF");

class ApProjectAssetCollectorTest : public ::testing::Test {
 protected:
  // The class pool outlives a suite, and the derived gathering suite runs this function again, so
  // the class is registered only if it is not known yet.
  static void SetUpTestSuite() {
    int index = 0;
    if (!nxClasses.FindClassIdFromClassName(index, kNodeClass))
      nxClasses.AddClass("object", kNodeClass, &CreateNode, &DestroyNode, nxString());
  }
  void SetUp() override {
    // Command line settings and content folders are process-wide, so a test must not inherit them
    // from the one before.
    apCommandLine = apCommandLineSettings();
    LV2ContentPathManager::Instance()->Clear();
    project.InitProject(nullptr);
    // Opens the capture that TearDown closes. googletest allows one stdout capture at a time, so a
    // test that checks console output has to end this one, start its own, and leave one open when
    // it returns.
    testing::internal::CaptureStdout();
  }
  void TearDown() override {
    testing::internal::GetCapturedStdout();
    LV2ContentPathManager::Instance()->Clear();
  }
  std::string Path(const std::string& name) const { return env.Root() + "/" + name; }

  AssetTestNode* AddNode(nxBase* parent, const char* name) {
    auto* node = dynamic_cast<AssetTestNode*>(parent->CreateChild(kNodeClass));
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns one.
    EXPECT_NE(node, nullptr);
    node->SetParam("name", nxString(name), nxWhoUser);
    return node;
  }
  // A failing ASSERT in here ends this helper but not the test that called it.
  static void SetFile(nxBase* node, const char* param, const std::string& path) {
    ASSERT_TRUE(node->SetParam(param, nxString(path.c_str()), nxWhoUser));
  }

  // Terrain reads src/a/rock.tif and src/b/ROCK.TIF and writes a file; Group/Inner reads
  // rock.tif again and a frame sequence; Extra reads a file that does not exist.
  void BuildFixture(bool withMissing) {
    // The two contents differ so that the gathering tests can tell which source ended up under
    // which name.
    WriteAll(Path("src/a/rock.tif"), "lower");
    WriteAll(Path("src/b/ROCK.TIF"), "upper");
    AssetTestNode* terrain = AddNode(&project, "Terrain");
    SetFile(terrain, "texture", Path("src/a/rock.tif"));
    SetFile(terrain, "mask", Path("src/b/ROCK.TIF"));
    SetFile(terrain, "output", Path("out/render.tif"));
    AssetTestNode* group = AddNode(&project, "Group");
    AssetTestNode* inner = AddNode(group, "Inner");
    SetFile(inner, "texture", Path("src/a/rock.tif"));
    // No frame is written to disk, since the collector does not look for sequence files.
    SetFile(inner, "mask", Path("src/seq/frame.%04d.exr"));
    if (withMissing) SetFile(AddNode(&project, "Extra"), "texture", Path("src/gone.tif"));
  }

  // Declared before the project, so it is destroyed after it, and the folder environment still
  // stands while the project is torn down.
  Orvane::testing::ScopedTestEnvironment env;
  apProject project;
};

// Runs the whole collection on the fixture and checks what each step leaves behind: grouping of
// repeated uses, renaming of the case clash, the sequence flag and the missing flag.
TEST_F(ApProjectAssetCollectorTest, RefreshGroupsUsesFlagsSequencesAndMissingAndRenamesCaseClash) {
  BuildFixture(true);
  std::shared_ptr<apProjectAssetCollector> collector = project.GetAssetCollector();
  // Repeated calls must return the same collector, otherwise lists and copy names would be lost
  // between the steps of a gathering.
  ASSERT_EQ(collector, project.GetAssetCollector());
  collector->Refresh();

  // The write file is no asset: five uses of four files.
  ASSERT_EQ(collector->Entries().size(), 5u);
  const std::vector<apProjectAsset>& assets = collector->Assets();
  ASSERT_EQ(assets.size(), 4u);
  EXPECT_EQ(assets[0].entry.path, nxString(Path("src/a/rock.tif").c_str()));
  EXPECT_EQ(assets[0].ids.size(), 2u);
  // Terrain's texture takes id n, its mask n + 1 and Inner's texture n + 2. Terrain's output lies
  // between the last two but takes no id.
  EXPECT_EQ(assets[0].ids[1], assets[0].ids[0] + 2);  // walk order, ids from one counter
  EXPECT_FALSE(assets[0].entry.hasCopyName);
  EXPECT_EQ(assets[1].entry.fileName, nxString("ROCK.TIF"));
  ASSERT_TRUE(assets[1].entry.hasCopyName);
  EXPECT_TRUE(std::regex_match(assets[1].entry.copyName.Str(), kGuidName))
      << assets[1].entry.copyName.Str();
  EXPECT_TRUE(assets[2].entry.isSequence);
  EXPECT_EQ(assets[2].entry.fileName, nxString("frame.%04d.exr"));
  EXPECT_TRUE(assets[3].entry.missing);
  // Missing and found elsewhere are separate states: a file that no content folder holds keeps its
  // parameter path, so this flag stays true.
  EXPECT_TRUE(assets[3].entry.atParamPath);

  // gone.tif alone makes this false; the sequence, whose frames do not exist either, only sets the
  // flag checked next.
  EXPECT_FALSE(collector->CheckFiles());
  EXPECT_TRUE(collector->hasFileSequences);

  std::vector<apAssetUseRow> rows;
  collector->GetUseRows(rows);
  ASSERT_EQ(rows.size(), 5u);
  // Row 1 is the second use of rock.tif, not Terrain's mask, because rows are listed asset by
  // asset.
  EXPECT_EQ(rows[1].ref.nodePath, nxString("/Group/Inner"));
  std::vector<apAssetGroup> groups;
  collector->GetAssetGroups(groups);
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].refs.size(), 2u);
}

TEST_F(ApProjectAssetCollectorTest, AssetReportTextHasOneBlockPerUseAndErrorsForLostNodes) {
  BuildFixture(true);
  std::shared_ptr<apProjectAssetCollector> collector = project.GetAssetCollector();
  collector->Refresh();
  // A file used twice gets two full blocks, one after the other, although Terrain's mask was met
  // between its uses in the walk.
  const std::string expected = "Asset: " + Path("src/a/rock.tif") +
                               "\nNode: /Terrain\nParam: Texture\n"
                               "Asset: " +
                               Path("src/a/rock.tif") +
                               "\nNode: /Group/Inner\nParam: Texture\n"
                               "Asset: " +
                               Path("src/b/ROCK.TIF") +
                               "\nNode: /Terrain\nParam: Mask\n"
                               "Asset (File Sequence): " +
                               Path("src/seq/frame.%04d.exr") +
                               "\nNode: /Group/Inner\nParam: Mask\n"
                               "Asset: " +
                               Path("src/gone.tif") + "\nNode: /Extra\nParam: Texture\n";
  EXPECT_EQ(std::string(collector->GetAssetReportText().Str()), expected);

  // A node renamed after collection is no longer found.
  project.Child(0)->SetParam("name", nxString("Moved"), nxWhoUser);
  const std::string text = collector->GetAssetReportText().Str();
  EXPECT_EQ(text.find("Node: /Terrain"), std::string::npos);
  EXPECT_NE(text.find("Node: ERROR\nParam: ERROR\n"), std::string::npos);
}

TEST_F(ApProjectAssetCollectorTest, ConsoleReportNamesEachUsesNodeAndTheStateOfItsFile) {
  BuildFixture(true);
  // The file exists in the content folder while the parameter names it under elsewhere, which
  // brings out the status line for a differing path.
  WriteAll(Path("content/sand.tif"), "s");
  // The folder must be registered before Refresh, because the lookup happens while entries are
  // being made.
  ASSERT_TRUE(LV2ContentPathManager::Instance()->AddContentPathFromFolder(
      kContentPathSourcePreferences, kContentPathTypeUserContent, Path("content"), true));
  SetFile(AddNode(&project, "Sand"), "texture", Path("elsewhere/sand.tif"));
  std::shared_ptr<apProjectAssetCollector> collector = project.GetAssetCollector();
  collector->Refresh();
  ASSERT_EQ(collector->Assets().size(), 5u);
  // Holds a GUID that differs from run to run, so the expected text has to take it from the
  // collector.
  const std::string copyName = collector->Assets()[1].entry.copyName.Str();
  // Parent paths are taken from the nodes, so the test checks that the report prints them without
  // fixing their format. Child 0 is Terrain; child 1 is Group, whose first child is Inner.
  const std::string top = project.Child(0)->ParentPathInc().Str();
  const std::string group = project.Child(1)->Child(0)->ParentPathInc().Str();
  // Each message ends with a line break of its own. The closing message carries one more, hence
  // the empty line at the end.
  const std::string expected =
      "\nProject Asset Report\n"
      "----\nNode name: Terrain\nNode parent path: " +
      top +
      "\nParam: Texture\n"
      "Asset: " +
      Path("src/a/rock.tif") +
      "\nArchived asset name: rock.tif\n"
      "----\nNode name: Inner\nNode parent path: " +
      group +
      "\nParam: Texture\n"
      "Asset: " +
      Path("src/a/rock.tif") +
      "\nArchived asset name: rock.tif\n"
      "----\nNode name: Terrain\nNode parent path: " +
      top +
      "\nParam: Mask\n"
      "Asset: " +
      Path("src/b/ROCK.TIF") + "\nArchived asset name: " + copyName +
      "\n"
      "----\nNode name: Inner\nNode parent path: " +
      group +
      "\nParam: Mask\n"
      "Asset: " +
      Path("src/seq/frame.%04d.exr") +
      "\nArchived asset name: frame.%04d.exr\n"
      "----\nNode name: Extra\nNode parent path: " +
      top +
      "\nParam: Texture\n"
      "Asset: " +
      Path("src/gone.tif") +
      "\n!!! ASSET FILE NOT FOUND\n"
      "Archived asset name: gone.tif\n"
      "----\nNode name: Sand\nNode parent path: " +
      top +
      "\nParam: Texture\n"
      "Asset: " +
      Path("content/sand.tif") +
      "\nAsset found in project/user content folder. Asset path differs from param path.\n"
      "Archived asset name: sand.tif\n"
      "----\nEND of Project Asset Report\n\n";
  // Drops what SetUp's capture has gathered so far, so that the next one holds the report alone.
  testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  collector->PrintReport();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);

  // A node renamed after collection, and a report without a project.
  project.Child(0)->SetParam("name", nxString("Moved"), nxWhoUser);
  testing::internal::CaptureStdout();
  collector->PrintReport();
  const std::string renamed = testing::internal::GetCapturedStdout();
  // The asset line must follow directly: losing the node does not suppress the state of the file.
  EXPECT_NE(renamed.find("----\n!!! Unable to find node /Terrain\nAsset: "), std::string::npos)
      << renamed;
  testing::internal::CaptureStdout();
  // A reference made outside a collector, to reach the branch for a null project.
  apAssetParamRef().PrintNodeInfo(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "NULL project\n");
  // Reopened because TearDown ends a capture.
  testing::internal::CaptureStdout();
}

// A project whose single file parameter writes gives an empty asset list, and each report and copy
// step has to cope with that.
TEST_F(ApProjectAssetCollectorTest, ProjectWithoutReadFilesHasNoAssetsAndGathersNothing) {
  AssetTestNode* node = AddNode(&project, "Quiet");
  SetFile(node, "output", Path("out.tif"));
  std::shared_ptr<apProjectAssetCollector> collector = project.GetAssetCollector();
  collector->Refresh();
  EXPECT_TRUE(collector->Assets().empty());
  EXPECT_EQ(std::string(collector->GetAssetReportText().Str()), "");
  // With no entries there is nothing that could be missing, so the check succeeds.
  EXPECT_TRUE(collector->CheckFiles());

  testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  collector->PrintReport();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nProject Asset Report\nProject doesn't refer to any external assets\n"
            "END of Project Asset Report\n\n");
  testing::internal::CaptureStdout();

  fs::create_directories(Path("dest"));
  collector->SetDestinationFolder(FolderAt(Path("dest")));
  std::string error;
  // An empty list counts as a failed copy, in the preflight pass as well as in the real one.
  EXPECT_FALSE(collector->CopyAllAssets(true, error));
  collector->writeGatheringReport = true;
  EXPECT_FALSE(collector->CopyAllAssets(false, error));
  // The real pass clears the request even though it copied nothing, and the report then consists
  // of its heading alone.
  EXPECT_FALSE(collector->writeGatheringReport);
  EXPECT_EQ(ReadAll(Path("dest/Gathering report.txt")), "Project Gathering Report\n\n");
}

TEST_F(ApProjectAssetCollectorTest, ClashingNamesGetGuidCopyNamesKeepingTheFirst) {
  // Files and patterns run in parallel: patterns[i] belongs to files[i], which becomes asset i
  // because the nodes are added in that order.
  struct Case {
    std::vector<const char*> files;
    // For each asset: the copy name's expected pattern, or null for none.
    std::vector<const char*> patterns;
  };
  // Stands in for the word GUID in the patterns below, which keeps the table readable.
  const char* guid = "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}";
  // The rows cover three names differing only in case, names without an extension, a one-character
  // extension, and names that do not clash at all.
  const Case kCases[] = {
      {{"a/stone.png", "b/Stone.PNG", "c/STONE.png"},
       {nullptr, "Stone_GUID\\.PNG", "STONE_GUID\\.png"}},
      {{"a/README", "b/readme"}, {nullptr, "readme_GUID\\."}},
      // The framework keeps one-character extensions.
      {{"a/map.x", "b/MAP.X"}, {nullptr, "MAP_GUID\\.X"}},
      {{"a/one.tif", "b/two.tif"}, {nullptr, nullptr}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.files[0]);
    // Each case gets its own project and with it its own collector, so files of an earlier row
    // cannot clash with this one.
    apProject local;
    local.InitProject(nullptr);
    for (size_t i = 0; i < c.files.size(); ++i) {
      // The folder is named after the row's first file, which keeps the rows apart: the second
      // file of the first row lands at clasha/stone.png/b/Stone.PNG. The a, b and c folders keep
      // case variants from overwriting one another where the file system ignores case.
      const std::string path = Path(std::string("clash") + c.files[0] + "/" + c.files[i]);
      WriteAll(path, "x");
      SetFile(AddNode(&local, ("N" + std::to_string(i)).c_str()), "texture", path);
    }
    std::shared_ptr<apProjectAssetCollector> collector = local.GetAssetCollector();
    collector->Refresh();
    // Paths differ even where names clash, so no two files may be grouped into one asset.
    ASSERT_EQ(collector->Assets().size(), c.files.size());
    for (size_t i = 0; i < c.files.size(); ++i) {
      const apAssetEntry& entry = collector->Assets()[i].entry;
      if (!c.patterns[i]) {
        EXPECT_FALSE(entry.hasCopyName) << i;
        continue;
      }
      ASSERT_TRUE(entry.hasCopyName) << i;
      // Stone_GUID\.PNG turns into a pattern for Stone_, a version 4 GUID and .PNG.
      const std::string pattern =
          std::regex_replace(std::string(c.patterns[i]), std::regex("GUID"), guid);
      // regex_match has to cover the whole name, so a second suffix from a repeated pass would
      // fail here.
      EXPECT_TRUE(std::regex_match(entry.copyName.Str(), std::regex(pattern)))
          << entry.copyName.Str();
    }
  }
}

// Covers two ways of finding a file: a relative path below the content folder, and an absolute
// path whose folder is gone but whose file name exists in the content folder.
TEST_F(ApProjectAssetCollectorTest, MissingFileFoundInAContentFolderIsUsedFromThere) {
  WriteAll(Path("content/textures/grass.tif"), "g");
  WriteAll(Path("content/sand.tif"), "s");
  ASSERT_TRUE(LV2ContentPathManager::Instance()->AddContentPathFromFolder(
      kContentPathSourcePreferences, kContentPathTypeUserContent, Path("content"), true));
  SetFile(AddNode(&project, "Grass"), "texture", "textures/grass.tif");
  SetFile(AddNode(&project, "Sand"), "texture", Path("elsewhere/sand.tif"));
  std::shared_ptr<apProjectAssetCollector> collector = project.GetAssetCollector();
  collector->Refresh();
  ASSERT_EQ(collector->Assets().size(), 2u);
  for (const apProjectAsset& asset : collector->Assets()) EXPECT_FALSE(asset.entry.atParamPath);
  EXPECT_EQ(collector->Assets()[0].entry.path,
            nxString(Path("content/textures/grass.tif").c_str()));
  EXPECT_EQ(collector->Assets()[1].entry.path, nxString(Path("content/sand.tif").c_str()));
  // The check opens the resolved paths; the paths as typed into the parameters lead to no file.
  EXPECT_TRUE(collector->CheckFiles());
}

// Inherits the fixture nodes, the stdout capture and the resets, and adds the saved project and
// the destination that gathering needs.
class ApAssetGatheringTest : public ApProjectAssetCollectorTest {
 protected:
  // Saves the fixture, collects it and makes the destination folder.
  std::shared_ptr<apProjectAssetCollector> Prepare(bool withMissing) {
    BuildFixture(withMissing);
    // Saved before anything is gathered, because CopyProject takes this file. Changes a test makes
    // to the project in memory afterwards do not reach the copy.
    EXPECT_EQ(project.SaveFile(Path("src/scene.lvd").c_str()), 1);
    std::shared_ptr<apProjectAssetCollector> collector = project.GetAssetCollector();
    collector->Refresh();
    fs::create_directories(Path("dest"));
    collector->SetDestinationFolder(FolderAt(Path("dest")));
    return collector;
  }
  // Copies the saved project into the destination, as the gather window does.
  Orvane::OVFile CopyProject() {
    // An empty name keeps the file's own name, so the copy arrives as dest/scene.lvd. Zero is the
    // result for success.
    EXPECT_EQ(Orvane::OVFileManager::Instance()->CopyFileToFolder(
                  FileAt(Path("src/scene.lvd")), FolderAt(Path("dest")), "", false),
              0);
    return FileAt(Path("dest/scene.lvd"));
  }
};

// Runs the gathering from start to end in the order the collector expects, then opens the result
// in a second project to prove that the rewritten file can be read.
TEST_F(ApAssetGatheringTest, GatheredProjectOpensAndNamesTheCopies) {
  std::shared_ptr<apProjectAssetCollector> collector = Prepare(false);
  // Needed for success: the fixture's sequence has no files, and trying to copy it would fail the
  // pass.
  collector->skipFileSequences = true;
  std::string error;
  ASSERT_TRUE(collector->CopyAllAssets(true, error)) << error;
  EXPECT_FALSE(fs::exists(Path("dest/Project_Assets/rock.tif")));  // preflight copies nothing
  collector->writeGatheringReport = true;
  ASSERT_TRUE(collector->CopyAllAssets(false, error)) << error;
  EXPECT_FALSE(collector->writeGatheringReport);

  const std::string copyName = collector->Assets()[1].entry.copyName.Str();
  EXPECT_EQ(ReadAll(Path("dest/Project_Assets/rock.tif")), "lower");
  EXPECT_EQ(ReadAll(Path("dest/Project_Assets/" + copyName)), "upper");
  // Exactly two files: the shared rock.tif arrives once, and neither the sequence nor the write
  // file is brought along.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(Path("dest/Project_Assets")), fs::directory_iterator()),
      2);
  // Unlike the asset report, this one has a block per file with its uses listed below it. The
  // renamed file also states its original name, so the copy can be traced back.
  EXPECT_EQ(ReadAll(Path("dest/Gathering report.txt")),
            "Project Gathering Report\n\n"
            "----\nAsset: rock.tif\n\nNode: /Terrain\n\tParam: Texture\n"
            "Node: /Group/Inner\n\tParam: Texture\n"
            "----\nAsset: " +
                copyName +
                "\nDuplicate - original asset name: ROCK.TIF\n\nNode: /Terrain\n\tParam: Mask\n"
                "----\nAsset: frame.%04d.exr\n"
                "Asset is file sequence - the sequence files were not gathered\n\n"
                "Node: /Group/Inner\n\tParam: Mask\n");

  Orvane::OVFile copied = CopyProject();
  {
    // The copy's project is the user's work, on the disk before it takes its name.
    nxtest::SyncRecorder sync;
    ASSERT_TRUE(collector->RewriteProjectFile(copied));
    // Limited to this block so that the recorder sees the rewrite and nothing else; its syncs must
    // equal those of one durable save.
    EXPECT_EQ(sync.Synced(), sync.OneDurableSave());
  }
  const std::string text = ReadAll(Path("dest/scene.lvd"));
  // The file is written without an XML declaration and with each attribute on its own line, which
  // is why the next check looks for a line break and a tab.
  EXPECT_EQ(text.find("<?xml"), std::string::npos);
  EXPECT_NE(text.find("\n\ttexture = \"Project_Assets/rock.tif\""), std::string::npos);

  // A fresh project, so the values below come from the rewritten file and not from the project
  // still in memory.
  apProject reopened;
  reopened.InitProject(nullptr);
  ASSERT_EQ(reopened.OpenFile(Path("dest/scene.lvd").c_str()), 1);
  nxBase* terrain = reopened.NodeByPath("/Terrain");
  nxBase* inner = reopened.NodeByPath("/Group/Inner");
  ASSERT_NE(terrain, nullptr);
  ASSERT_NE(inner, nullptr);
  nxFile value;
  ASSERT_TRUE(terrain->GetParam("texture", value, nullptr));
  // The stored text is relative to the project file, so the gathered folder can be moved as a
  // whole. The full path must still lead to the copied content.
  EXPECT_EQ(value.FileStringR(), nxString("Project_Assets/rock.tif"));
  EXPECT_EQ(ReadAll(value.FullPath().Str()), "lower");
  ASSERT_TRUE(terrain->GetParam("mask", value, nullptr));
  EXPECT_EQ(value.FileStringR(), nxString(("Project_Assets/" + copyName).c_str()));
  EXPECT_EQ(ReadAll(value.FullPath().Str()), "upper");
  // A file the project writes is no asset and keeps the absolute path it had.
  ASSERT_TRUE(terrain->GetParam("output", value, nullptr));
  EXPECT_EQ(value.FullPath(), nxString(Path("out/render.tif").c_str()));
  // The second use of a shared file must be re-pointed as well, to the same copy.
  ASSERT_TRUE(inner->GetParam("texture", value, nullptr));
  EXPECT_EQ(value.FileStringR(), nxString("Project_Assets/rock.tif"));
  ASSERT_TRUE(inner->GetParam("mask", value, nullptr));  // the skipped sequence is untouched
  EXPECT_EQ(value.FullPath(), nxString(Path("src/seq/frame.%04d.exr").c_str()));
}

// The rewrite goes through a property tree, so data that has nothing to do with assets has to
// survive it too. The preview picture stands for that data.
TEST_F(ApAssetGatheringTest, GatheredProjectKeepsItsPreviewPicture) {
  std::shared_ptr<apProjectAssetCollector> collector = Prepare(false);
  collector->skipFileSequences = true;
  std::string bytes;
  // Steps of 7 cut to one byte pass through all 256 values within the first 256 rounds, so zeros
  // and bytes above 127 are included; i = 37 gives 259, stored as 3.
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i * 7);
  const nxString blob = nxXML::EncodeBlobForXML(&bytes[0], bytes.size(), 9);
  std::string text = ReadAll(Path("src/scene.lvd"));
  // Searching from the end finds the closing tag of the root, so the custom element becomes the
  // root's last child.
  const size_t close = text.rfind("</lumivale>");
  ASSERT_NE(close, std::string::npos);
  text.insert(close,
              std::string("\t<custom>\n\t\t<preview format=\"jpg\" sizeX=\"12\" sizeY=\"9\">") +
                  blob.Str() + "</preview>\n\t</custom>\n");
  // Must happen before CopyProject, which copies this file.
  WriteAll(Path("src/scene.lvd"), text);

  // No asset was copied beforehand: re-pointing works from the collected names and does not need
  // the copies to be in place.
  ASSERT_TRUE(collector->RewriteProjectFile(CopyProject()));
  apProject reopened;
  reopened.InitProject(nullptr);
  ASSERT_EQ(reopened.OpenFile(Path("dest/scene.lvd").c_str()), 1);
  EXPECT_EQ(reopened.PreviewFormat(), nxString("jpg"));
  ASSERT_EQ(reopened.PreviewDataLength(), bytes.size());
  // Built with an explicit length because the data contains zero bytes; the length was asserted
  // just above.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reopened.PreviewData()), bytes.size()),
            bytes);
  ASSERT_NE(reopened.NodeByPath("/Group/Inner"), nullptr);
}

// The missing file is the last asset in walk order, so the files before it have been copied by the
// time the pass stops.
TEST_F(ApAssetGatheringTest, MissingFileStopsTheCopyAndTheReportSaysSo) {
  std::shared_ptr<apProjectAssetCollector> collector = Prepare(true);
  collector->skipFileSequences = true;
  collector->writeGatheringReport = true;
  std::string error;
  EXPECT_FALSE(collector->CopyAllAssets(false, error));
  EXPECT_EQ(error, "Couldn't copy asset file gone.tif");
  const std::string report = ReadAll(Path("dest/Gathering report.txt"));
  // Only the end of the report is compared, because an earlier block holds a name with a random
  // GUID.
  const std::string tail =
      "----\nAsset: gone.tif\n\nNode: /Extra\n\tParam: Texture\n\nFAILED TO COPY LAST ASSET\n";
  // Guards the subtraction below, which is unsigned and would wrap around for a shorter report.
  ASSERT_GE(report.size(), tail.size());
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
  EXPECT_TRUE(fs::exists(Path("dest/Project_Assets/rock.tif")));  // earlier copies stay
}

TEST_F(ApAssetGatheringTest, AReportBlockSaysSoWhenAUsesNodeIsGone) {
  std::shared_ptr<apProjectAssetCollector> collector = Prepare(false);
  collector->skipFileSequences = true;
  // Renamed after collection, so the recorded path /Terrain finds nothing. Copying still succeeds
  // because it works from file paths, not nodes.
  project.Child(0)->SetParam("name", nxString("Moved"), nxWhoUser);
  collector->writeGatheringReport = true;
  std::string error;
  EXPECT_TRUE(collector->CopyAllAssets(false, error));
  const std::string report = ReadAll(Path("dest/Gathering report.txt"));
  // rfind with position 0 tests for a prefix: it returns 0 only if the report begins with this
  // text.
  EXPECT_EQ(report.rfind("Project Gathering Report\n\n----\nAsset: rock.tif\n\n"
                         "Unable to find node\nUnable to find param\n"
                         "Node: /Group/Inner\n\tParam: Texture\n----\n",
                         0),
            0u)
      << report;
}

TEST_F(ApAssetGatheringTest, TakenTargetNameFailsPreflightAndIsNeverReplaced) {
  std::shared_ptr<apProjectAssetCollector> collector = Prepare(false);
  collector->skipFileSequences = true;
  // Takes the name of the first asset, so both passes stop at once.
  WriteAll(Path("dest/Project_Assets/rock.tif"), "older");
  std::string error;
  EXPECT_FALSE(collector->CopyAllAssets(true, error));
  EXPECT_EQ(error, "Preflight file already exists: rock.tif");
  collector->writeGatheringReport = true;
  // The real pass refuses by itself as well, without relying on a preflight having been run, and
  // the older content stays in place.
  EXPECT_FALSE(collector->CopyAllAssets(false, error));
  EXPECT_EQ(error, "Couldn't copy asset file rock.tif");
  EXPECT_EQ(ReadAll(Path("dest/Project_Assets/rock.tif")), "older");
  const std::string report = ReadAll(Path("dest/Gathering report.txt"));
  EXPECT_NE(report.find("\nFAILED TO COPY LAST ASSET\n"), std::string::npos);
}

TEST_F(ApAssetGatheringTest, SequenceIsNotSkippedUnlessAsked) {
  std::shared_ptr<apProjectAssetCollector> collector = Prepare(false);
  std::string error;
  // The path with its placeholder is treated as a plain file name, and no such file exists. It is
  // the third asset, after both rock files.
  EXPECT_FALSE(collector->CopyAllAssets(false, error));
  EXPECT_EQ(error, "Couldn't copy asset file frame.%04d.exr");
}

TEST_F(ApAssetGatheringTest, FolderNamedByAParameterIsNeverCopied) {
  WriteAll(Path("src/tree/deep/file.txt"), "x");
  SetFile(AddNode(&project, "Folder"), "texture", Path("src/tree"));
  // A path ending in two dots names the parent folder, so copying it would bring in src as a
  // whole.
  SetFile(AddNode(&project, "Parent"), "mask", Path("src/tree/.."));
  std::shared_ptr<apProjectAssetCollector> collector = project.GetAssetCollector();
  collector->Refresh();
  ASSERT_EQ(collector->Assets().size(), 2u);
  fs::create_directories(Path("dest"));
  collector->SetDestinationFolder(FolderAt(Path("dest")));
  std::string error;
  EXPECT_FALSE(collector->CopyAllAssets(false, error));
  EXPECT_EQ(error, "Couldn't copy asset file tree");
  EXPECT_FALSE(fs::exists(Path("dest/Project_Assets/tree")));
  // Called directly because the pass above stopped at the first asset and did not get to this one.
  EXPECT_FALSE(collector->CopyAsset(FolderAt(Path("dest/Project_Assets")),
                                    collector->Assets()[1].entry, false, error));
  // One entry in the destination means that nothing from src was placed beside the asset folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("dest")), fs::directory_iterator()), 1);
}

TEST_F(ApAssetGatheringTest, RewriteThatCannotRepointEveryAssetLeavesTheFileAsItWas) {
  std::shared_ptr<apProjectAssetCollector> collector = Prepare(false);
  collector->skipFileSequences = true;
  Orvane::OVFile copied = CopyProject();
  // Kept to prove that a failed rewrite leaves the bytes unchanged, not merely a file that still
  // opens.
  const std::string before = ReadAll(Path("dest/scene.lvd"));

  // The second use of the first asset is renamed after collection: its first use was already
  // re-pointed in memory when the second fails.
  nxBase* inner = project.NodeByPath("/Group/Inner");
  ASSERT_NE(inner, nullptr);
  inner->SetParam("name", nxString("Renamed"), nxWhoUser);
  EXPECT_FALSE(collector->RewriteProjectFile(copied));
  EXPECT_EQ(ReadAll(Path("dest/scene.lvd")), before);
  // The project copy is still the single entry, so a failed rewrite leaves no temporary file
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("dest")), fs::directory_iterator()), 1);

  struct Case {
    const char* name;
    const char* text;
  };
  // The first text is cut off inside a tag and cannot be parsed. The second is well-formed but has
  // a different root element.
  const Case kCases[] = {{"broken", "<lumivale name=\"Project\"><asset_collector_test_node"},
                         {"other root", "<scene name=\"Project\">\n</scene>\n"}};
  // The name is put back so that the failures below come from the file's content and not from a
  // node that cannot be found.
  inner->SetParam("name", nxString("Inner"), nxWhoUser);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteAll(Path("dest/scene.lvd"), c.text);
    EXPECT_FALSE(collector->RewriteProjectFile(copied));
    EXPECT_EQ(ReadAll(Path("dest/scene.lvd")), c.text);
  }
  // A project file that does not exist is reported as failure too.
  EXPECT_FALSE(collector->RewriteProjectFile(FileAt(Path("dest/none.lvd"))));
}

TEST_F(ApAssetGatheringTest, WriteTreeAsXmlKeepsOrderCommentsOutAndEscapes) {
  // The attributes are deliberately out of alphabetical order, and the input also has a comment,
  // escaped characters in an attribute and in text, and an empty element.
  std::istringstream in(
      "<lumivale name=\"P\" b=\"&lt;x&gt;\"><!-- note --><n name=\"A\" z=\"1\" a=\"2\">t&amp;"
      "</n><m/></lumivale>");
  boost::property_tree::ptree tree;
  // The parser keeps attributes and comments as specially named children, which the writer has to
  // tell apart from real elements. The tree itself is an unnamed holder of the root element.
  boost::property_tree::read_xml(in, tree);
  const std::string path = Path("tree.xml");
  FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  apProjectAssetCollector::WriteTreeAsXml(tree, file);
  // Closed before reading, since buffered output may not have reached the file until then.
  std::fclose(file);
  // Attributes keep their order, the comment is gone and special characters are escaped again. The
  // line breaks sit inside the tags, so the text t&amp; gains no white space, and the empty
  // element still gets a closing tag.
  EXPECT_EQ(ReadAll(path),
            "<lumivale\n\tname = \"P\"\n\tb = \"&lt;x&gt;\"\n\t>"
            "<n\n\tname = \"A\"\n\tz = \"1\"\n\ta = \"2\"\n\t>t&amp;</n>\n"
            "<m\n\t></m>\n</lumivale>\n");
}

}  // namespace
