// Tests of the content paths the project and the preferences put in place: the open project's
// folder, the preference folders after the main window's set-up, and what a loading node sees.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "lvlib/app/command_line.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/content_path_manager.h"
#include "lvlib/prefs/preferences_manager.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_test_util.h"
#include "orvane/files/file_manager.h"
#include "orvane/testing/scoped_test_environment.h"
#include "orvane/windows/window_manager.h"

namespace {

namespace fs = boost::filesystem;

// The content paths, as "source/type folder" with the test's root cut off.
std::vector<std::string> Listed(const std::string& root) {
  std::vector<std::string> listed;
  for (const LV2ContentPath& path : LV2ContentPathManager::Instance()->Paths()) {
    std::string full;
    path.folder.GetFullPath(full);
    if (full.compare(0, root.size(), root) == 0) full = full.substr(root.size());
    listed.push_back(std::string(LV2ContentPathSourceName(path.source)) + "/" +
                     LV2ContentPathTypeName(path.type) + (path.recursive ? " R " : " ") + full);
  }
  return listed;
}

// What a node made while a project file is read finds: the list, and two missing files, one
// beside the project and one in a preference folder.
struct ProbeRecord {
  std::string root;
  std::vector<std::string> listed;
  bool besideProject = false;
  bool inPreferences = false;
};
ProbeRecord gProbe;

constexpr char kProbeClass[] = "content_path_probe";
nxBase* CreateProbe() {
  gProbe.listed = Listed(gProbe.root);
  nxString beside((gProbe.root + "/gone/beside.tif").c_str());
  gProbe.besideProject = apLocateUserResource(beside);
  nxString library((gProbe.root + "/gone/library.tif").c_str());
  gProbe.inPreferences = apLocateUserResource(library);
  return new nxBase();
}
void DestroyProbe(nxBase* node) { delete node; }

// A node that looks for the file it names as soon as the name is read, as the image and
// heightfield loaders do: per node name, the path a reader would open, or "<missing>".
std::map<std::string, std::string> gFound;

constexpr char kFileProbeClass[] = "content_path_file_probe";
class FileProbe : public nxBase {
 public:
  FileProbe() { Param(file_, "filename", nxString()); }
  void OnParamChanged(int index, nxBase* changer) override {
    nxBase::OnParamChanged(index, changer);
    int fileIndex = 0;
    if (!FindParam(fileIndex, "filename") || index != fileIndex) return;
    nxString path = file_.FullPath();
    gFound[Name().Str()] = apLocateUserResource(path) ? path.Str() : "<missing>";
  }

 private:
  nxFileForRead file_;
};
nxBase* CreateFileProbe() { return new FileProbe(); }

// Puts the process in a folder for the life of the object.
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::string& folder) : saved_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~WorkingFolder() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

class ProjectContentPathsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    int index = 0;
    if (!nxClasses.FindClassIdFromClassName(index, kProbeClass))
      nxClasses.AddClass("object", kProbeClass, &CreateProbe, &DestroyProbe, nxString());
    if (!nxClasses.FindClassIdFromClassName(index, kFileProbeClass))
      nxClasses.AddClass("object", kFileProbeClass, &CreateFileProbe, &DestroyProbe, nxString());
  }
  void SetUp() override {
    apCommandLine = apCommandLineSettings();
    paths->Clear();
    gProbe = ProbeRecord();
    gFound.clear();
    gProbe.root = env.Root();
    while (Orvane::OVWindow* window = windows->GetBaseMainWindow()) {
      savedWindows.push_back(window);
      windows->RemoveMainWindow(window);
    }
  }
  void TearDown() override {
    apCommandLine = apCommandLineSettings();
    LV2PreferencesManager::Instance()->GetPreferences().ClearFolderLists();
    paths->Clear();
    for (Orvane::OVWindow* window : savedWindows) windows->AddMainWindow(window);
  }
  std::string Path(const std::string& name) const { return env.Root() + "/" + name; }
  void Write(const std::string& name, const std::string& text) {
    fs::create_directories(fs::path(Path(name)).parent_path());
    std::ofstream(Path(name)) << text;
  }
  Orvane::OVFile Folder(const std::string& name) {
    fs::create_directories(Path(name));
    Orvane::OVFile folder;
    Orvane::OVFileManager::Instance()->CreateFolderFromPath(Path(name), folder, false);
    return folder;
  }

  Orvane::testing::ScopedTestEnvironment env;
  LV2ContentPathManager* paths = LV2ContentPathManager::Instance();
  Orvane::OVWindowManager* windows = Orvane::OVWindowManager::Instance();
  std::vector<Orvane::OVWindow*> savedWindows;
};

constexpr char kEmptyProject[] = "<lumivale\n\tname = \"Project\"\n\t>\n</lumivale>\n";

TEST_F(ProjectContentPathsTest, EachOpenListsOnlyItsOwnFolderAndAFailedOpenNone) {
  Write("a/one.lvd", kEmptyProject);
  Write("b/two.lvd", kEmptyProject);
  Write("c/broken.lvd", "<lumivale>\n\t<nothing");
  Orvane::OVFile lib = Folder("lib");
  paths->AddContentPath(kContentPathSourcePreferences, kContentPathTypeLibrary, lib, true);
  apProject project;
  project.InitProject(nullptr);
  nxtest::Capture([&] {
    EXPECT_EQ(project.OpenFile(Path("a/one.lvd").c_str()), 1);
    EXPECT_EQ(project.OpenFile(Path("b/two.lvd").c_str()), 1);
  });
  EXPECT_EQ(Listed(env.Root()),
            (std::vector<std::string>{"Preferences/Library R /lib", "Project/Project /b/"}));
  nxtest::Capture([&] { EXPECT_EQ(project.OpenFile(Path("c/broken.lvd").c_str()), 0); });
  EXPECT_EQ(Listed(env.Root()), (std::vector<std::string>{"Preferences/Library R /lib"}));
  // An empty name opens nothing and leaves the list alone.
  nxtest::Capture([&] {
    EXPECT_EQ(project.OpenFile(Path("a/one.lvd").c_str()), 1);
    EXPECT_EQ(project.OpenFile(nxString()), 0);
  });
  EXPECT_EQ(Listed(env.Root()),
            (std::vector<std::string>{"Preferences/Library R /lib", "Project/Project /a/"}));
}

TEST_F(ProjectContentPathsTest, ABareProjectNameListsTheWorkingFolder) {
  Write("work/bare.lvd", kEmptyProject);
  const fs::path saved = fs::current_path();
  fs::current_path(Path("work"));
  apProject project;
  project.InitProject(nullptr);
  nxtest::Capture([&] { EXPECT_EQ(project.OpenFile("bare.lvd"), 1); });
  fs::current_path(saved);
  EXPECT_EQ(Listed(env.Root()), (std::vector<std::string>{"Project/Project ./"}));
}

// Opened from another folder by a relative name, as `lvrender ../proj/scene.lvd` does: the
// names the project gives are taken from its own folder, never from the working folder, even
// where that holds a file of the same name; a file missing there is looked for in the content
// paths.
TEST_F(ProjectContentPathsTest, NamesTheProjectGivesAreFoundBesideItNotInTheWorkingFolder) {
  struct Case {
    const char* node;
    std::string name;                // as the project gives it
    std::string found;               // what a reader opens
    std::vector<std::string> files;  // made before the project is read
  };
  const std::string absolute = Path("elsewhere/abs.png");
  const Case kCases[] = {
      {"Both", "rock.png", "../proj/rock.png", {"proj/rock.png", "work/rock.png"}},
      {"Below", "tex/bark.png", "../proj/tex/bark.png", {"proj/tex/bark.png", "work/tex/bark.png"}},
      {"WorkingOnly", "moss.png", "<missing>", {"work/moss.png"}},
      {"Library", "sand.png", Path("lib/sand.png"), {"lib/sand.png", "work/sand.png"}},
      {"Absolute", absolute, absolute, {"elsewhere/abs.png", "proj/abs.png"}},
      {"Nowhere", "gone.png", "<missing>", {}},
  };
  std::string text = "<lumivale\n\tname = \"Project\"\n\t>\n";
  for (const Case& c : kCases) {
    for (const std::string& file : c.files) Write(file, file);
    text += "\t<content_path_file_probe\n\t\tname = \"" + std::string(c.node) +
            "\"\n\t\tfilename = \"" + c.name + "\"\n\t\t>\n\t</content_path_file_probe>\n";
  }
  Write("proj/scene.lvd", text + "</lumivale>\n");
  fs::create_directories(Path("work"));
  Orvane::OVFile lib = Folder("lib");
  paths->AddContentPath(kContentPathSourcePreferences, kContentPathTypeLibrary, lib, false);
  apProject project;
  project.InitProject(nullptr);
  {
    WorkingFolder here(Path("work"));
    nxtest::Capture([&] { ASSERT_EQ(project.OpenFile("../proj/scene.lvd"), 1); });
  }
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.node);
    ASSERT_EQ(gFound.count(c.node), 1u);
    EXPECT_EQ(gFound[c.node], c.found);
  }
}

// A file that does not read leaves its folder to nothing: neither to the content paths nor to
// the names of the nodes made afterwards.
TEST_F(ProjectContentPathsTest, AFailedOpenLeavesNoFolderForTheChildrensNames) {
  Write("c/broken.lvd", "<lumivale>\n\t<nothing");
  apProject project;
  project.InitProject(nullptr);
  nxtest::Capture([&] { EXPECT_EQ(project.OpenFile(Path("c/broken.lvd").c_str()), 0); });
  EXPECT_EQ(project.AbsoluteContentFilePathForChildren(), "");
  EXPECT_EQ(Listed(env.Root()), std::vector<std::string>());
}

TEST_F(ProjectContentPathsTest, WhileTheNamedProjectLoadsOnlyItsFolderIsListed) {
  Write("project/scene.lvd",
        "<lumivale\n\tname = \"Project\"\n\t>\n\t<content_path_probe\n\t\tname = \"Probe\"\n"
        "\t\t>\n\t</content_path_probe>\n</lumivale>\n");
  Write("project/beside.tif", "x");
  Write("lib/library.tif", "x");
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  prefs.SetLibraryFolder(Folder("lib"));
  prefs.AddContentFolder(Folder("user1"));
  prefs.AddContentFolder(Folder("user2"));
  // What an earlier project left is gone before the first one opens.
  Orvane::OVFile old = Folder("old");
  paths->AddContentPath(kContentPathSourceProject, kContentPathTypeProject, old, false);
  apCommandLine.projectGiven = 1;
  apCommandLine.projectPath = Path("project/scene.lvd").c_str();
  {
    Orvane::OVRect bounds;
    apApplicationWindow window(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
    nxtest::Capture([&] { window.Create(); });
    ASSERT_NE(window.GetProject(), nullptr);
    EXPECT_FALSE(window.GetProject()->NamedProjectFailed());
  }
  EXPECT_EQ(gProbe.listed, (std::vector<std::string>{"Project/Project /project/"}));
  EXPECT_TRUE(gProbe.besideProject);
  EXPECT_FALSE(gProbe.inPreferences);
  const std::vector<std::string> afterSetup{
      "Project/Project /project/", "Preferences/Library R /lib",
      "Preferences/User Content R /user1", "Preferences/User Content R /user2"};
  EXPECT_EQ(Listed(env.Root()), afterSetup);
  nxString library(Path("gone/library.tif").c_str());
  EXPECT_TRUE(apLocateUserResource(library));
  EXPECT_EQ(std::string(library.Str()), Path("lib/library.tif"));

  // A change of the preferences replaces their folders and keeps the project's.
  LV2Core::Instance()->HandlePreferencesChanged();
  EXPECT_EQ(Listed(env.Root()), afterSetup);
  ASSERT_TRUE(prefs.RemoveContentFolder(0));
  prefs.SetLibraryFolder(Folder("lib2"));
  LV2Core::Instance()->SetupContentPathsFromPreferences();
  EXPECT_EQ(Listed(env.Root()),
            (std::vector<std::string>{"Project/Project /project/", "Preferences/Library R /lib2",
                                      "Preferences/User Content R /user2"}));
}

}  // namespace
