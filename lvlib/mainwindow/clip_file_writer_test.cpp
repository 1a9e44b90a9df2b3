// Tests of writing clip files: the exact lines, escaping and lower-cased tags, connections whose
// node is gone, the read-back through the non-node reader and unwritable targets.
#include "lvlib/mainwindow/clip_file_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "lvlib/app/recently_opened_files_manager.h"
#include "lvlib/library/library_item_info.h"
#include "lvlib/mainwindow/clip_description.h"
#include "lvlib/mainwindow/clip_non_node_reader.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/foundation/atomic_file.h"
#include "nxlib/nodes/network_writer.h"
#include "nxlib/nodes/node_test_util.h"
#include "orvane/testing/scoped_test_environment.h"

namespace {

// Compares the generated clip text with exact expected strings, then saves clips to disk and reads
// them back through the non-node reader. Node elements are not spelled out but produced by the
// same XML call the writer uses, so these tests pin down the section around them. Replaceable sync
// calls count the flushes of a save or make them fail. The save chooser is answered by the
// recording platform, whose log shows which filters were offered.
std::string Text(const nxString& s) { return std::string(s.Str(), s.Length()); }

// Holds two named nodes that serve as the input and output ends of a clip, and an environment
// whose root folder takes the files.
class ClipFileWriter : public lvundotest::UndoWorld {
 protected:
  ClipFileWriter() {
    // Saves made by the tests would otherwise enter the recent list, which is a singleton and
    // outlives each test. The destructor lifts the suppression again.
    LV2RecentlyOpenedFilesManager::Instance()->SetSuppressClips(true);
    in = AddNode();
    in->SetName("Rock In");
    out = AddNode();
    out->SetName("Rock Out");
  }
  ~ClipFileWriter() override { LV2RecentlyOpenedFilesManager::Instance()->SetSuppressClips(false); }

  std::string Elements(const apClipDescription& clip) const {
    std::string text;
    // Walks the set in its own order, which is by pointer and may differ from run to run. The
    // writer walks the same set, so both texts agree whichever node comes first.
    for (nxBase* node : clip.nodes) text += Text(nxBaseXML::GetElement(*node, true, "\t", nullptr));
    return text;
  }

  Orvane::testing::ScopedTestEnvironment env;
  lvundotest::TypesNode* in = nullptr;
  lvundotest::TypesNode* out = nullptr;
};

TEST_F(ClipFileWriter, AnEmptyDescriptionWritesOnlyTheFrameAndTheNodes) {
  apClipDescription clip;
  clip.nodes = {in, out};
  // The set holds one entry, but its text is empty, so the expected output has no tag line.
  clip.tags = {nxString("")};  // an empty tag is left out
  EXPECT_EQ(Text(apClipFileText(clip)), "<lumivale_clip>\n\t<non_node>\n\t</non_node>\n" +
                                            Elements(clip) + "</lumivale_clip>\n");
  apClipDescription none;
  EXPECT_EQ(Text(apClipFileText(none)),
            "<lumivale_clip>\n\t<non_node>\n\t</non_node>\n</lumivale_clip>\n");
}

// Fills every field once, so that the expected text fixes the order of the entries as well as
// their form.
TEST_F(ClipFileWriter, EveryEntryIsWrittenEscapedInItsOrder) {
  apClipDescription clip;
  clip.nodes = {in};
  clip.category = "Shaders";
  clip.description = "Grey <rock>";
  // The ampersand checks escaping and lower-casing together; the tags appear in the byte order of
  // the set.
  clip.tags = {nxString("A&B"), nxString("moss")};
  clip.connectionTips = "one\ntwo";
  clip.inputConnection = std::make_shared<apClipConnection>();
  clip.inputConnection->path = in->NameAndPath();
  // The index refers to the parameter named "label", and it is this name that appears in the
  // expected line.
  clip.inputConnection->index = static_cast<int32_t>(lvundotest::P(lvundotest::kLabel));
  clip.outputConnection = std::make_shared<apClipConnection>();
  clip.outputConnection->path = out->NameAndPath();
  clip.outputConnection->index = 2;
  EXPECT_EQ(Text(apClipFileText(clip)),
            "<lumivale_clip>\n\t<non_node>\n"
            "\t\t<clip_category type=\"Shaders\" />\n"
            "\t\t<library_description>Grey &lt;rock&gt;</library_description>\n"
            "\t\t<library_tag>a&amp;b</library_tag>\n"
            "\t\t<library_tag>moss</library_tag>\n"
            "\t\t<clip_input_connection node=\"Rock In\" param=\"label\" />\n"
            "\t\t<clip_output_connection node=\"Rock Out\" index=\"2\" />\n"
            "\t\t<library_connection_tips>one&#xA;two</library_connection_tips>\n"
            "\t</non_node>\n" +
                Elements(clip) + "</lumivale_clip>\n");
}

// Both connections exist but name no node. Their lines vanish while the description next to them
// is still written.
TEST_F(ClipFileWriter, AConnectionWhoseNodeIsGoneLosesItsLine) {
  apClipDescription clip;
  clip.description = "kept";
  clip.inputConnection = std::make_shared<apClipConnection>();
  clip.inputConnection->path = "/Deleted Node";
  clip.outputConnection = std::make_shared<apClipConnection>();
  clip.outputConnection->path = "/Also Gone";
  EXPECT_EQ(Text(apClipFileText(clip)),
            "<lumivale_clip>\n\t<non_node>\n"
            "\t\t<library_description>kept</library_description>\n"
            "\t</non_node>\n</lumivale_clip>\n");
}

// A round trip through a real file. Texts come back unescaped, while tags stay in the lower case
// they were written in.
TEST_F(ClipFileWriter, ASavedClipReadsBackWithPlainTextsAndItsCategory) {
  apClipDescription clip;
  clip.nodes = {in, out};
  clip.category = "Terrain";
  clip.description = "Rocks";
  clip.tags = {nxString("A&B")};
  clip.connectionTips = "first line\nsecond line";
  clip.inputConnection = std::make_shared<apClipConnection>();
  clip.inputConnection->path = in->NameAndPath();
  clip.inputConnection->index = static_cast<int32_t>(lvundotest::P(lvundotest::kTexture));
  clip.outputConnection = std::make_shared<apClipConnection>();
  clip.outputConnection->path = out->NameAndPath();
  clip.outputConnection->index = 2;
  const nxString path((env.Root() + "/rocks.lvc").c_str());
  ASSERT_TRUE(apSaveClipFile(clip, path));

  apClipLibraryItemInfo item;
  ASSERT_TRUE(apClipNonNodeReader().Read(path, item));
  EXPECT_EQ(item.itemType, kLibraryItemClip);
  // "Terrain" is the seventh name in the reader's table, index 6, and numbering starts at 2, which
  // gives 8.
  EXPECT_EQ(item.category, 8u);
  EXPECT_EQ(Text(item.description), "Rocks");
  // The file holds "a&amp;b"; the parser undoes the escaping but not the lower-casing.
  EXPECT_EQ(item.tags, (std::set<nxString>{nxString("a&b")}));
  EXPECT_EQ(Text(item.connectionTips), "first line\nsecond line");
  // The reader stores the connection tips in two fields, so the same text is expected twice.
  EXPECT_EQ(Text(item.otherInfo), "first line\nsecond line");
  EXPECT_EQ(Text(item.inputConnectionNode), "Rock In");
  EXPECT_EQ(Text(item.inputConnectionParam), "texture");
  EXPECT_EQ(Text(item.outputConnectionNode), "Rock Out");
}

int gSyncs = 0;
// The comma expression counts the call and then returns 0, which reports a sync that worked.
int CountSync(int) { return ++gSyncs, 0; }

// A saved clip is the user's work, synced as a saved project is: the data and the folder.
TEST_F(ClipFileWriter, ASavedClipIsSyncedBeforeAndAfterItsRename) {
  apClipDescription clip;
  clip.nodes = {in, out};
  gSyncs = 0;
  const nxFileSyncCall previous = nxSetFileSyncCall(CountSync);
  const bool saved = apSaveClipFile(clip, nxString((env.Root() + "/synced.lvc").c_str()));
  // The earlier call goes back before the checks, so the counter never outlasts this save.
  nxSetFileSyncCall(previous);
  EXPECT_TRUE(saved);
  // One sync for the file's data before the rename and one for the folder after it.
  EXPECT_EQ(gSyncs, 2);
}

// Fails like the system call does, with -1 and errno set to an input/output error.
int FailSync(int) {
  errno = EIO;
  return -1;
}

TEST_F(ClipFileWriter, AFailedWriteIsReportedAsSuchAndNotRecordedAsRecent) {
  LV2RecentlyOpenedFilesManager* recent = LV2RecentlyOpenedFilesManager::Instance();
  // Undoes the fixture's suppression, since this test is about what gets recorded. The list is
  // emptied first, so that every entry seen later comes from the loop.
  recent->SetSuppressClips(false);
  recent->ClearRecentClips();
  apClipDescription clip;
  clip.description = "new";
  struct Case {
    const char* what;
    std::string path;
    bool diskFails;     // the data cannot be flushed to the disk
    const char* error;  // standard error, "" for none
  };
  const std::string folder = env.Root() + "/taken.lvc";
  // A folder under the target's name makes the save fail at opening, even though its parent folder
  // is writable.
  boost::filesystem::create_directory(folder);
  const std::string old = env.Root() + "/old.lvc";
  // The temporary stream is closed at the end of the statement, so the old contents are in the
  // file before the save is tried.
  std::ofstream(old) << "old clip";
  const Case kCases[] = {
      {"a missing folder", env.Root() + "/no such folder/clip.lvc", false,
       "ERROR: Unable to save file.\n"},
      {"a folder in its place", folder, false, "ERROR: Unable to save file.\n"},
      {"a disk that fails", old, true,
       "ERROR: An error occurred while writing to the Clip file.\n"},
      {"a writable place", env.Root() + "/written.lvc", false, ""},
  };
  // The list is not cleared between cases. The one that succeeds has to stay last, because each
  // failing case expects an empty list.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    bool saved = false;
    // The failing sync is installed for one case only and taken out again before the checks.
    const nxFileSyncCall previous = nxSetFileSyncCall(c.diskFails ? FailSync : nullptr);
    const nxtest::Output output =
        nxtest::Capture([&] { saved = apSaveClipFile(clip, nxString(c.path.c_str())); });
    nxSetFileSyncCall(previous);
    EXPECT_EQ(output.err, c.error);
    EXPECT_EQ(output.out, "");
    // A save must return true exactly when no error text is expected.
    EXPECT_EQ(saved, *c.error == '\0');
    std::vector<std::string> clips;
    for (const Orvane::OVPersistentFile& entry : recent->RecentClips()) {
      Orvane::OVFile file;
      std::string path;
      // Entries are stored as persistent file records and have to be resolved to full paths before
      // they can be compared.
      if (entry.CreateFileFrom(file) && file.GetFullPath(path)) clips.push_back(path);
    }
    EXPECT_EQ(clips, saved ? std::vector<std::string>{c.path} : std::vector<std::string>{});
  }
  // Neither failure may have touched what was at the target: the folder is still a folder, and the
  // old file keeps its text.
  EXPECT_TRUE(boost::filesystem::is_directory(folder));
  std::string kept;
  std::getline(std::ifstream(old), kept);
  EXPECT_EQ(kept, "old clip");
  // Removes the entry left by the successful case, as the singleton would carry it into other
  // tests.
  recent->ClearRecentClips();
}

// The save chooser offers clip files, then every file; the clip goes where it points.
TEST_F(ClipFileWriter, TheSaveChooserOffersClipFilesThenAllFiles) {
  const std::vector<apFileFilterItem> filters = apClipFileFilters();
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(Text(filters[0].GetDescription()), "Lumivale Clip Files");
  ASSERT_EQ(filters[0].GetNumExtensions(), 1);
  nxString extension;
  ASSERT_TRUE(filters[0].GetExtension(0, extension));
  EXPECT_EQ(Text(extension), "lvc");
  EXPECT_TRUE(filters[1].AreYouGeneric());
  EXPECT_EQ(filters[1].GetID(), 0);

  const std::string path = env.Root() + "/chosen.lvc";
  // Queues the path that the recording platform returns from the next file dialog.
  platform.dialogFiles = {path};
  apClipDescription clip;
  clip.description = "chosen";
  apWriteClipFile(clip);
  std::vector<std::string> dialogs;
  // The log holds other platform calls too; just the entries that start with this word are kept.
  // One single entry is expected, so a second dialog would fail the test.
  for (const std::string& entry : platform.log)
    if (entry.rfind("SaveDialog ", 0) == 0) dialogs.push_back(entry);
  EXPECT_EQ(dialogs, std::vector<std::string>{"SaveDialog |||Lumivale Clip Files;All Files;|"});
  apClipLibraryItemInfo item;
  // Reading the file back proves that the clip was written to the path the chooser returned.
  ASSERT_TRUE(apClipNonNodeReader().Read(nxString(path.c_str()), item));
  EXPECT_EQ(Text(item.description), "chosen");
}

// Without message boxes the save chooser gives no name: nothing is written or reported.
TEST_F(ClipFileWriter, NoChosenNameWritesNothing) {
  apCommandLine.messageBoxesAllowed = 0;
  apClipDescription clip;
  const nxtest::Output output = nxtest::Capture([&] { apWriteClipFile(clip); });
  // Both streams are joined so that a message on either one fails the check.
  EXPECT_EQ(output.out + output.err, "");
}

}  // namespace
