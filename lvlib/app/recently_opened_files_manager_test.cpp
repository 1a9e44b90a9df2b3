// Tests of the recently opened files: order, limit, stored keys, loading and the menu items.
#include "lvlib/app/recently_opened_files_manager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "lvlib/app/core.h"
#include "lvlib/app/secondary_window_manager.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/network_view_test_world.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/node_messages.h"
#include "nxlib/nodes/node_test_util.h"
#include "orvane/core/message_ids.h"
#include "orvane/files/file.h"
#include "orvane/files/preferences_manager.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/testing/scoped_test_environment.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

// Exercises the manager with files really written below the test environment's root and a
// preference store belonging to the test. The first fixture looks at results in three places: the
// lists in memory, the blobs under their numbered keys and the items of the menus. The second
// sends menu commands into a main window with a project and answers message boxes with a button
// number set on the platform. A load from the test's store comes before the first addition,
// because that load also directs later saves there.
constexpr char kApp[] = "RecentFilesTest";

class RecentFilesTest : public ::testing::Test {
 protected:
  // The content is irrelevant, but the file must exist or adding it is ignored. The stream is a
  // temporary, so the file is closed before the path is returned. A folder in the name must exist
  // already, as the stream creates none.
  std::string MakeFile(const std::string& name) {
    const std::string path = env.Root() + "/" + name;
    std::ofstream(path) << "x";
    return path;
  }
  // The paths of a list, most recent first.
  static std::vector<std::string> Paths(const LV2RecentlyOpenedFilesManager::FileList& list) {
    std::vector<std::string> paths;
    for (const Orvane::OVPersistentFile& entry : list) {
      Orvane::OVFile file;
      std::string path;
      // Entries that give no path are left out, so the result can be shorter than the list; the
      // tests check the list's own size where the count matters.
      if (entry.CreateFileFrom(file) && file.GetFullPath(path)) paths.push_back(path);
    }
    return paths;
  }
  // The stored path under a key, or "" when the key is missing.
  std::string Stored(Orvane::OVPreferencesManager& store, const std::string& key) {
    // The set is selected with the same domain, name and user value the manager uses, so both look
    // at the same keys. Comparing the result with a path works because an entry's stored bytes are
    // the path itself.
    const uint32_t set =
        store.SelectPreferencesSet(LV2PreferencesManager::kPreferencesDomain, kApp, 1);
    uint32_t size = 0;
    if (!store.GetBlobDataSize(set, key, size)) return "";
    std::string bytes(size, '\0');
    store.GetBlob(set, key, &bytes[0]);
    return bytes;
  }

  // Members are destroyed in reverse order, so the order here matters: the manager keeps a bare
  // pointer to the store and makes its menus while being constructed, so the store and the
  // platform come before it.
  Orvane::testing::ScopedTestEnvironment env;
  Orvane::recording::RecordingPlatform platform;  // its menus accept items
  Orvane::OVPreferencesManager store;
  LV2RecentlyOpenedFilesManager manager;
};

// The texts of a menu's items, "-" for a separator and a "(off)" suffix for a disabled item.
std::vector<std::string> Texts(const Orvane::OVMenu& menu) {
  std::vector<std::string> texts;
  // Menu positions count from 1, so the last one equals the count.
  for (uint32_t position = 1; position <= menu.CountMenuItems(); ++position) {
    Orvane::OVMenuItem item;
    if (!menu.CopyMenuItem(menu.FindIDFromIndex(position), item)) continue;
    texts.push_back(item.IsSeparator() ? "-" : item.GetText() + (item.IsEnabled() ? "" : "(off)"));
  }
  return texts;
}

TEST_F(RecentFilesTest, ReaddedProjectMovesToTheFrontAndTheListKeepsTenNewest) {
  manager.LoadFromPreferences(store, kApp);
  std::vector<std::string> paths;
  // Eleven files against a limit of 10: paths[0], which is p1, is pushed out, paths[10] ends in
  // front and paths[1] at the back.
  for (int i = 1; i <= 11; ++i) paths.push_back(MakeFile("p" + std::to_string(i) + ".lvd"));
  for (const std::string& path : paths) manager.AddRecentProjectPath(path.c_str());
  ASSERT_EQ(manager.RecentProjects().size(), 10u);
  EXPECT_EQ(Paths(manager.RecentProjects()).front(), paths[10]);
  EXPECT_EQ(Paths(manager.RecentProjects()).back(), paths[1]);
  EXPECT_EQ(Stored(store, "recentlyOpenedProject_1"), paths[10]);
  EXPECT_EQ(Stored(store, "recentlyOpenedProject_10"), paths[1]);
  // No blob is written past the limit.
  EXPECT_EQ(Stored(store, "recentlyOpenedProject_11"), "");

  // paths[5] is still listed, so it moves to the front and the size stays at 10.
  manager.AddRecentProjectPath(paths[5].c_str());
  EXPECT_EQ(manager.RecentProjects().size(), 10u);
  EXPECT_EQ(Paths(manager.RecentProjects()).front(), paths[5]);
}

TEST_F(RecentFilesTest, MissingFilesAreNeverRecordedAndDropTheirKeysOnSave) {
  manager.LoadFromPreferences(store, kApp);
  // The path is turned down before any entry is made, so the list stays empty.
  manager.AddRecentProjectPath((env.Root() + "/never-there.lvd").c_str());
  EXPECT_TRUE(manager.RecentProjects().empty());
  const std::string a = MakeFile("a.lvd");
  const std::string b = MakeFile("b.lvd");
  manager.AddRecentProjectPath(a.c_str());
  manager.AddRecentProjectPath(b.c_str());
  // At this point b is in front under key 1 and a is under key 2. The file goes from disk without
  // the manager being told.
  std::remove(b.c_str());
  manager.AddRecentClip(MakeFile("c.lvc").c_str());  // any save prunes both lists
  EXPECT_EQ(Paths(manager.RecentProjects()), std::vector<std::string>{a});
  // With b pruned, a moves up from key 2 to key 1, and key 2 is deleted instead of keeping its old
  // value.
  EXPECT_EQ(Stored(store, "recentlyOpenedProject_1"), a);
  EXPECT_EQ(Stored(store, "recentlyOpenedProject_2"), "");
}

TEST_F(RecentFilesTest, SuppressedProjectsLeaveTheListButClipsStillRecord) {
  manager.LoadFromPreferences(store, kApp);
  // The setter answers the former value: false at the start here, and true when the flag is
  // cleared again at the end.
  EXPECT_FALSE(manager.SetSuppressProjects(true));
  manager.AddRecentProjectPath(MakeFile("p.lvd").c_str());
  manager.AddRecentClip(MakeFile("c.lvc").c_str());
  EXPECT_TRUE(manager.RecentProjects().empty());
  // The clip flag is separate, so the clip is recorded while projects are suppressed.
  EXPECT_EQ(manager.RecentClips().size(), 1u);
  EXPECT_TRUE(manager.SetSuppressProjects(false));
}

TEST_F(RecentFilesTest, ListsSurviveARestartAndGapsAreSkipped) {
  const std::string one = MakeFile("one.lvc");
  const std::string three = MakeFile("three.lvc");
  const std::string eleven = MakeFile("eleven.lvc");
  const uint32_t set =
      store.SelectPreferencesSet(LV2PreferencesManager::kPreferencesDomain, kApp, 1);
  // The blobs are written by hand to create a gap at 2 and a key past the limit, neither of which
  // the manager's own saving produces.
  store.SetBlob(set, "recentlyOpenedClip_1", one.data(), static_cast<uint32_t>(one.size()));
  store.SetBlob(set, "recentlyOpenedClip_3", three.data(), static_cast<uint32_t>(three.size()));
  store.SetBlob(set, "recentlyOpenedClip_11", eleven.data(), static_cast<uint32_t>(eleven.size()));
  ASSERT_TRUE(store.Synchronise(set));

  // A second store and a second manager stand for the next run; what they see has to come from the
  // synchronised set, not from the first store's memory.
  Orvane::OVPreferencesManager restarted;
  LV2RecentlyOpenedFilesManager loaded;
  loaded.LoadFromPreferences(restarted, kApp);
  EXPECT_EQ(Paths(loaded.RecentClips()), (std::vector<std::string>{one, three}));
  // Loading again appends behind what is in memory.
  loaded.LoadFromPreferences(restarted, kApp);
  // Each load brings in the same two entries. Reading does not look for matches as adding does, so
  // 2 and 2 make 4.
  EXPECT_EQ(loaded.RecentClips().size(), 4u);
}

TEST_F(RecentFilesTest, MenuShowsNamesFullPathsForTwinsAndAClearItem) {
  manager.LoadFromPreferences(store, kApp);
  std::vector<LV2RecentMenuItem> items = manager.PrepareRecentProjectsMenu();
  // An empty list has no separator either, so the disabled clear item stands alone.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "Clear Menu");
  EXPECT_FALSE(items[0].enabled);

  // Both folders must be there before MakeFile can write into them.
  boost::filesystem::create_directory(env.Root() + "/x");
  boost::filesystem::create_directory(env.Root() + "/y");
  const std::string twinX = MakeFile("x/scene.lvd");
  const std::string twinY = MakeFile("y/scene.lvd");
  const std::string single = MakeFile("single.lvd");
  // The last one added comes first, so the menu order is single, twinY, twinX.
  for (const std::string& path : {twinX, twinY, single}) manager.AddRecentProjectPath(path.c_str());
  items = manager.PrepareRecentProjectsMenu();
  // Three files, the separator and the clear item make five.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].text, "single.lvd");
  EXPECT_EQ(items[1].text, twinY);
  EXPECT_EQ(items[2].text, twinX);
  for (int k = 0; k < 3; ++k) {
    // Command numbers count from 1, so items[0] carries number 1.
    EXPECT_TRUE(items[k].command ==
                Orvane::OVCommand(kOpenRecentProjectCode, static_cast<uint32_t>(k + 1)));
  }
  EXPECT_TRUE(items[3].separator);
  EXPECT_TRUE(items[4].command ==
              Orvane::OVCommand(kApplicationCommandCode, kClearRecentProjectsNumber));
  EXPECT_TRUE(items[4].enabled);
}

TEST_F(RecentFilesTest, EachMenuIsFilledAgainJustBeforeItShows) {
  manager.LoadFromPreferences(store, kApp);
  Orvane::OVMenu& projects = *manager.GetRecentProjectsMenu();
  Orvane::OVMenu& clips = *manager.GetRecentClipsMenu();
  const std::string scene = MakeFile("scene.lvd");
  manager.AddRecentProjectPath(scene.c_str());
  manager.AddRecentClip(MakeFile("rocks.lvc").c_str());
  // PrepareMenu sends the message the manager listens for; the test does not call the filling
  // method itself.
  projects.PrepareMenu();
  EXPECT_EQ(Texts(projects), (std::vector<std::string>{"scene.lvd", "-", "Clear Menu"}));
  // The recent menus enable their own items.
  EXPECT_TRUE(projects.IsButtonMenu());
  // Position 1 is the file, 2 the separator and 3 the clear item.
  EXPECT_EQ(projects.FindCommandFromIndex(1), Orvane::OVCommand(kOpenRecentProjectCode, 1));
  EXPECT_EQ(projects.FindCommandFromIndex(3),
            Orvane::OVCommand(kApplicationCommandCode, kClearRecentProjectsNumber));
  // Only the menu about to show is filled.
  EXPECT_EQ(clips.CountMenuItems(), 0u);
  clips.PrepareMenu();
  EXPECT_EQ(Texts(clips), (std::vector<std::string>{"rocks.lvc", "-", "Clear Menu"}));
  EXPECT_EQ(clips.FindCommandFromIndex(1), Orvane::OVCommand(kInsertRecentClipCode, 1));
  EXPECT_EQ(clips.FindCommandFromIndex(3),
            Orvane::OVCommand(kApplicationCommandCode, kClearRecentClipsNumber));

  // A file gone since is dropped at the next showing.
  std::remove(scene.c_str());
  projects.PrepareMenu();
  // Pruning empties the list before the menu is built, so the separator goes too and the clear
  // item is switched off.
  EXPECT_EQ(Texts(projects), std::vector<std::string>{"Clear Menu(off)"});
  EXPECT_TRUE(manager.RecentProjects().empty());
}

// A clip with a single node, so that each insertion adds exactly one child. Its category turns up
// in the prompt's text.
constexpr char kOneNodeClip[] =
    "<lumivale_clip>\n\t<non_node>\n\t\t<clip_category type=\"Terrain\" />\n\t</non_node>\n"
    "<undo_test_node\n\tname = \"Inserted\"\n\t>\n</undo_test_node>\n"
    "</lumivale_clip>\n";

// The menu commands, carried out in a main window with its project; message boxes are answered
// through the platform.
class RecentCommandsTest : public lvundotest::UndoWorld {
 protected:
  // Two managers are in play: the process-wide instance, silenced here, and the member recent,
  // which the commands are sent to.
  RecentCommandsTest() {
    // What the window opens is not recorded in the process's lists.
    LV2RecentlyOpenedFilesManager::Instance()->SetSuppressProjects(true);
    LV2RecentlyOpenedFilesManager::Instance()->SetSuppressClips(true);
    recent.LoadFromPreferences(store, kApp);
  }
  ~RecentCommandsTest() override {
    // The instance lives on after the test, so its flags have to be cleared for the tests that
    // follow.
    LV2RecentlyOpenedFilesManager::Instance()->SetSuppressProjects(false);
    LV2RecentlyOpenedFilesManager::Instance()->SetSuppressClips(false);
  }
  std::string Path(const std::string& name) const { return env.Root() + "/" + name; }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    // The platform's log is not emptied between commands, so the result holds all boxes since the
    // test began and the expected counts are running totals.
    for (const std::string& entry : platform.log)
      if (entry.rfind("MessageBox ", 0) == 0) boxes.push_back(entry);
    return boxes;
  }
  void Run(uint32_t code, uint32_t number) {
    nxtest::Capture([&] { recent.HandleMenuCommand(Orvane::OVCommand(code, number)); });
  }

  Orvane::testing::ScopedTestEnvironment env;
  // Declared before recent, which keeps a pointer to it and must be destroyed first.
  Orvane::OVPreferencesManager store;
  LV2RecentlyOpenedFilesManager recent;
};

TEST_F(RecentCommandsTest, OpeningARecentProjectAsksAboutUnsavedChangesFirst) {
  const std::string saved = Path("saved.lvd");
  // The project is saved first because only an existing file can be recorded.
  nxtest::Capture([&] { project->SaveFile(nxString(saved.c_str())); });
  recent.AddRecentProjectPath(saved.c_str());
  apProject* before = window->GetProject();
  // The modified mark is what makes the window ask before closing the project.
  before->SetIsModified(1);

  // Numbers outside the list do nothing and ask nothing.
  for (uint32_t number : {0u, 2u}) Run(kOpenRecentProjectCode, number);
  // The list has one entry, so 0 and 2 both fall outside it. No box appears, although the project
  // is modified, because the number is checked before the window is asked.
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(window->GetProject(), before);

  platform.messageBoxAnswer = 1;  // "&Cancel" keeps the changes
  Run(kOpenRecentProjectCode, 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0],
            "MessageBox 1|Lumivale 4|There are unsaved changes. Do you want to save the current "
            "project?|&Save|&Cancel|D&iscard|1|2");
  EXPECT_EQ(window->GetProject(), before);
  EXPECT_EQ(before->IsModified(), 1);

  platform.messageBoxAnswer = 2;  // "D&iscard"
  // The old project goes; the new one may take its address.
  nxtest::MessageCounter old(before);
  // The same entry is chosen as before; only the answer differs, and now the project is replaced.
  Run(kOpenRecentProjectCode, 1);
  EXPECT_EQ(old.Count(kNxNodeDestroyedMessage), 1);
  EXPECT_EQ(std::string(window->GetProject()->Filename().Str()), saved);
  EXPECT_EQ(window->GetProject()->IsModified(), 0);
}

TEST_F(RecentCommandsTest, ARecentClipGoesIntoTheActiveViewsGroupUnlessThePromptIsCancelled) {
  const std::string clip = Path("rock.lvc");
  std::ofstream(clip) << kOneNodeClip;
  recent.AddRecentClip(clip.c_str());
  nxBase* folder = AddNode();
  std::vector<int32_t> attributes;
  nvtest::CountingView view(*window, attributes);
  // The view shows the folder, so once it is active the folder becomes the parent of inserted
  // clips.
  view.ShowNetwork(window.get(), project, folder, nullptr, false);
  LV2SecondaryWindowManager::Instance()->SetActiveNetworkView(&view);
  // The hub's network messages redraw it too; only the refresh after inserting is counted.
  view.StopListeningTo(LV2Core::Instance());
  view.redraws = 0;

  struct Case {
    int32_t button;  // "Insert Clip", the default "Cancel", "Add Clip"
    int children;
    int redraws;
  };
  // Children and redraws add up over the three cases. Cancelling comes first and must leave both
  // at 0; each of the other answers then adds one child and one redraw, ending at 2 and 2.
  for (const Case& c : {Case{1, 0, 0}, Case{0, 1, 1}, Case{2, 2, 2}}) {
    SCOPED_TRACE(c.button);
    platform.messageBoxAnswer = c.button;
    Run(kInsertRecentClipCode, 1);
    EXPECT_EQ(folder->NumChildren(), c.children);
    EXPECT_EQ(view.redraws, c.redraws);
  }
  // One prompt per case, the cancelled one included.
  ASSERT_EQ(Boxes().size(), 3u);
  EXPECT_NE(Boxes()[0].find("This clip belongs to the Terrain category."), std::string::npos);
  // Beyond the list nothing is asked or inserted.
  Run(kInsertRecentClipCode, 2);
  Run(kInsertRecentClipCode, 0);
  EXPECT_EQ(Boxes().size(), 3u);
  // The folder still has the two nodes from the loop.
  EXPECT_EQ(folder->NumChildren(), 2);

  // Back with the main window's view, which shows the project, the clip goes there.
  LV2SecondaryWindowManager::Instance()->SetActiveNetworkView(nullptr);
  // The count is taken just before the command, since the project already has other children, such
  // as the folder's branch.
  const int atTop = project->NumChildren();
  platform.messageBoxAnswer = 2;
  Run(kInsertRecentClipCode, 1);
  EXPECT_EQ(project->NumChildren(), atTop + 1);
}

}  // namespace
