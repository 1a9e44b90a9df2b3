// Tests of the file and node-link chooser button.
#include "lvlib/paramview/choose_file_button.h"

#include <gtest/gtest.h>

#include "lvlib/app/main_window_test_world.h"
#include "lvlib/paramview/param_editor_test_world.h"
#include "lvlib/paramview/popup_menu.h"
#include "lvlib/paramview/string_edit.h"
#include "lvlib/view3d/preview_window_manager.h"
#include "orvane/controls/pane.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/input/drag_drop_event.h"

namespace {

using lvparamtest::EditorPlatform;

// A node with a file parameter that counts its reloads, under a content folder.
class FileNode : public nxBase {
 public:
  // The hints decide how the button treats each row: image, heightfield and object hints make a
  // read or default-mode file special, while "plain", "output" and "readPlain" have no hint at
  // all. The hints are members, so the pointers handed to Param stay valid as long as the node.
  FileNode() {
    imageHint.SetIsImageFile(true);
    hfHint.SetIsHeightfieldFile(true);
    hfHint.AddGenericFileFilter();
    // Two filters share the description "Terrain" and differ in the case of their extensions,
    // which gives the filter test something to merge and to match without regard to case.
    hfHint.AddFileFilter("Terrain", "lvt");
    hfHint.AddFileFilter("Terrain", "TER");
    Param(image, "image", nxString(), &imageHint);
    Param(terrain, "terrain", nxString(), &hfHint);
    Param(plain, "plain", nxString());
    Param(link, "link", nxString());
    output = nxFile(kNxFileWrite);
    Param(output, "output", nxString());
    // Refuses paths ending in ".bad" and takes the rest, so a test can tell from the chosen path
    // whether the check was asked.
    checkedHint.SetFileValidationFunc(
        [](const nxString& path) { return !path.EndsWith(".bad", true); });
    Param(checked, "checked", nxString(), &checkedHint);
    readImage = nxFile(kNxFileRead);
    Param(readImage, "readImage", nxString(), &imageHint);
    readPlain = nxFile(kNxFileRead);
    Param(readPlain, "readPlain", nxString());
    objectHint.SetIsObjectFile(true);
    Param(object, "object", nxString(), &objectHint);
  }
  // Only a change made as nxWhoUserIndirect counts as a reload. A plain write of the parameter,
  // such as the tests' own SetParam with nxWhoSystem, leaves the counter alone.
  void OnParamChanged(int index, nxBase* changer) override {
    if (changer == nxWhoUserIndirect) ++reloads;
    nxBase::OnParamChanged(index, changer);
  }
  int Index(const char* name) const {
    int index = -1;
    FindParam(index, name);
    return index;
  }
  nxLinkHint imageHint, hfHint, checkedHint, objectHint;
  nxFile image, terrain, plain, output, checked, readImage, readPlain, object;
  nxNodeLink link;
  int reloads = 0;
};

// Puts one FileNode named "files" directly under the root, so a node made with Init(&root, 1) is
// its sibling.
class ChooseFileButtonTest : public lvparamtest::EditorWorld {
 protected:
  ChooseFileButtonTest() {
    files.Init(&root, 1);
    files.SetName("files");
  }
  // Each call builds a new text field and a new button over the same node. Whatever carries over
  // from one button to the next therefore lives in `files`, not in the controls.
  apChooseFileButton* Button(const char* param) {
    auto* text = new apStringEdit(pane, &window, &files, files.Index(param));
    return new apChooseFileButton(pane, &window, &files, files.Index(param), text);
  }
  // Reads the text back from the node's parameter and not from the edit field, so an expectation
  // on it proves that the value reached the node.
  std::string Shown(const char* param) {
    nxString text;
    files.GetParam(files.Index(param), text, nxWhoUser);
    return text.Str();
  }
  FileNode files;
};

TEST_F(ChooseFileButtonTest, TheContentFolderGoesOnlyOnASeparatorBoundary) {
  struct Case {
    const char* path;
    const char* folder;
    const char* result;
  };
  // The third row shares the characters "/projects/a" with its folder, but a "b" follows instead
  // of a separator, so nothing is cut. The fifth differs only in case and stays whole, and in the
  // sixth the path is the folder itself with no separator after it.
  const Case kCases[] = {
      {"/projects/a/textures/rock.tif", "/projects/a/", "textures/rock.tif"},
      {"/projects/a/textures/rock.tif", "/projects/a", "textures/rock.tif"},
      {"/projects/ab/x", "/projects/a", "/projects/ab/x"},
      {"/projects/b/rock.tif", "/projects/a/", "/projects/b/rock.tif"},
      {"/Projects/a/rock.tif", "/projects/a/", "/Projects/a/rock.tif"},
      {"/projects/a", "/projects/a", "/projects/a"},
      {"/projects/a/x", "", "/projects/a/x"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.path) + " in " + c.folder);
    EXPECT_STREQ(apStripContentFolder(c.path, c.folder).Str(), c.result);
  }
}

// The second delivery leaves the text as it was, so a reload tied to a changed value would be
// missed. The count must still go from 1 to 2, because the file behind an unchanged path may have
// new contents.
TEST_F(ChooseFileButtonTest, ChoosingTheSameFileAgainStillReloads) {
  apChooseFileButton* button = Button("plain");
  button->DeliverPath("/elsewhere/rock.tif");
  EXPECT_EQ(Shown("plain"), "/elsewhere/rock.tif");
  EXPECT_EQ(files.reloads, 1);
  button->DeliverPath("/elsewhere/rock.tif");
  EXPECT_EQ(files.reloads, 2);
}

TEST_F(ChooseFileButtonTest, ALinkShowsASiblingsNameAndAFarNodesPath) {
  apChooseFileButton* button = Button("link");
  EXPECT_STREQ(button->IconName(), "assign_node_button");
  // `far` is declared after its parent `group`, so it is destroyed first when the test ends.
  lvparamtest::LinkNode sibling, group, far;
  sibling.Init(&root, 1);
  sibling.SetName("sibling");
  group.Init(&root, 1);
  group.SetName("group");
  far.Init(&group, 1);
  far.SetName("far");
  button->DeliverLinkedNode(&sibling);
  EXPECT_EQ(Shown("link"), "sibling");
  button->DeliverLinkedNode(&far);
  EXPECT_EQ(Shown("link"), "/group/far");
  // The path text must also resolve back to the node, not merely look right.
  EXPECT_EQ(files.link.LinkedNode(true), &far);
  EXPECT_EQ(files.reloads, 0);
}

TEST_F(ChooseFileButtonTest, SpecialFilesGetTheirMenuIconsAndFilters) {
  struct Case {
    const char* param;
    bool special;
    const char* icon;
    size_t items;
  };
  // The hint and the open mode decide together: "image" and "readImage" are both special but
  // differ in icon, and "output" has the save icon. The menu is built even for rows that are not
  // special, to show that its length depends only on the image hint: 4 entries with the preview, 3
  // without.
  for (const Case& c :
       {Case{"image", true, "filechoose_menu", 4}, Case{"terrain", true, "filechoose_menu", 3},
        Case{"plain", false, "filechoose", 3}, Case{"output", false, "filesave", 3},
        Case{"readImage", true, "fileopen_menu", 4}, Case{"readPlain", false, "fileopen", 3}}) {
    SCOPED_TRACE(c.param);
    apChooseFileButton* button = Button(c.param);
    EXPECT_EQ(button->IsSpecialFile(), c.special);
    EXPECT_STREQ(button->IconName(), c.icon);
    apPopupMenu menu;
    button->BuildSpecialMenu(menu);
    EXPECT_EQ(menu.CountEntries(), c.items);
  }
  // Three filters were added to the hint, but two come out: the generic one, then a single
  // "Terrain" that answers for both extensions. "ter" and "LVT" are asked in the opposite case to
  // the one they were added in.
  const Orvane::OVFileFilterList filters = Button("terrain")->MakeFileFilters();
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_TRUE(filters[0].AreYouGeneric());
  EXPECT_EQ(filters[0].GetDescription(), "All Files");
  EXPECT_EQ(filters[1].GetDescription(), "Terrain");
  EXPECT_TRUE(filters[1].IsThisYou("ter"));
  EXPECT_TRUE(filters[1].IsThisYou("LVT"));
}

TEST_F(ChooseFileButtonTest, TheSpecialMenuNamesItsItemsAndTheLibraryKind) {
  using Item = std::pair<int32_t, std::string>;
  struct Case {
    const char* param;
    std::vector<Item> items;
    apLibraryItemType kind;
  };
  // The ids are written as numbers and not taken from apChooseFileMenuItem, so renumbering the
  // enum makes this test fail.
  const std::vector<Item> withPreview = {{1000, "Open File..."},
                                         {1001, "Reload File"},
                                         {1002, "Preview Image"},
                                         {1003, "Add to Library"}};
  const std::vector<Item> withoutPreview = {
      {1000, "Open File..."}, {1001, "Reload File"}, {1003, "Add to Library"}};
  // The last value is the library kind that follows from the hint: 3 for the image, 2 for the
  // heightfield and 4 for the object file.
  for (const Case& c : {Case{"image", withPreview, 3}, Case{"terrain", withoutPreview, 2},
                        Case{"object", withoutPreview, 4}}) {
    SCOPED_TRACE(c.param);
    files.SetParam(files.Index(c.param), nxString("/lib/thing"), nxWhoSystem);
    apChooseFileButton* button = Button(c.param);
    apPopupMenu menu;
    button->BuildSpecialMenu(menu);
    std::vector<Item> items;
    for (const apPopupMenuItem* item : menu.Entries())
      items.emplace_back(item->GetCommand(), item->GetText().Str());
    EXPECT_EQ(items, c.items);
    const apLibraryItemInfo info = button->LibraryItem();
    EXPECT_EQ(info.itemType, c.kind);
    EXPECT_STREQ(info.filePath.Str(), "/lib/thing");
  }
}

TEST_F(ChooseFileButtonTest, TheChosenMenuItemRunsFromTheButton) {
  apChooseFileButton* button = Button("image");
  // The platform's answer is the item's id plus 5001: 6002 picks the reload item and 6001, further
  // down, the open item.
  platform.contextualMenuChoice = 5001 + 1001;
  button->Action();
  EXPECT_EQ(files.reloads, 1);
  EXPECT_TRUE(platform.log.empty());  // no dialog

  platform.contextualMenuChoice = 5001 + 1000;
  platform.dialogFiles = {"/elsewhere/rock.tif"};
  button->Action();
  EXPECT_EQ(Shown("image"), "/elsewhere/rock.tif");
  EXPECT_EQ(files.reloads, 2);

  platform.contextualMenuChoice = 0;  // dismissed
  button->Action();
  EXPECT_EQ(files.reloads, 2);
  // The single entry is the open dialog from the second step; neither the reload nor the dismissed
  // menu added one.
  EXPECT_EQ(platform.log.size(), 1u);
}

TEST_F(ChooseFileButtonTest, TheOpenDialogOffersOnlyFilesTheHintAccepts) {
  // The refused file comes first in the list, so "/tmp/taken.tif" can only win if the dialog
  // consults the predicate. The log line ends in "check" when a predicate was passed.
  platform.dialogFiles = {"/tmp/refused.bad", "/tmp/taken.tif"};
  Button("checked")->Action();
  EXPECT_EQ(platform.log, std::vector<std::string>{"OpenDialog |||check"});
  EXPECT_EQ(Shown("checked"), "/tmp/taken.tif");
  EXPECT_EQ(files.reloads, 1);

  // Nothing the hint accepts: nothing is chosen, nothing changes.
  platform.log.clear();
  platform.dialogFiles = {"/tmp/refused.bad"};
  Button("checked")->Action();
  EXPECT_EQ(platform.log, std::vector<std::string>{"OpenDialog |||check"});
  EXPECT_EQ(Shown("checked"), "/tmp/taken.tif");
  EXPECT_EQ(files.reloads, 1);

  // Without a check the dialog gets none.
  platform.log.clear();
  // The same ".bad" path that was refused above is now taken, since "plain" has no hint to object
  // to it.
  platform.dialogFiles = {"/tmp/refused.bad"};
  Button("plain")->Action();
  EXPECT_EQ(platform.log, std::vector<std::string>{"OpenDialog |||"});
  EXPECT_EQ(Shown("plain"), "/tmp/refused.bad");
}

TEST_F(ChooseFileButtonTest, TheSaveDialogStartsFromThePathText) {
  files.SetParam(files.Index("output"), nxString("/renders/frame.tif"), nxWhoSystem);
  platform.dialogFiles = {"/renders/other.tif"};
  Button("output")->Action();
  // The parameter's current text appears in the logged call, which shows that the dialog was given
  // it as its starting point.
  EXPECT_EQ(platform.log, std::vector<std::string>{"SaveDialog |/renders/frame.tif|||"});
  EXPECT_EQ(Shown("output"), "/renders/other.tif");
  EXPECT_EQ(files.reloads, 1);

  platform.log.clear();
  platform.dialogAccepted = 0;  // cancelled
  // A new file is offered although the dialog is cancelled; if the cancel were ignored, this path
  // would show up in the parameter.
  platform.dialogFiles = {"/renders/third.tif"};
  Button("output")->Action();
  EXPECT_EQ(Shown("output"), "/renders/other.tif");
  EXPECT_EQ(files.reloads, 1);
}

// The button hears GUI messages for the whole node and must react only to those carrying its own
// parameter index. It is enabled first so that the change to "image" has a known state to leave
// untouched.
TEST_F(ChooseFileButtonTest, TheNodesGuiMessagesForItsParameterGreyTheButton) {
  apChooseFileButton* button = Button("plain");
  button->Enable();
  files.SetParamGuiEnabled(files.Index("image"), false);  // another parameter
  EXPECT_TRUE(button->AreYouEnabled());
  files.SetParamGuiEnabled(files.Index("plain"), false);
  EXPECT_FALSE(button->AreYouEnabled());
  files.SetParamGuiEnabled(files.Index("plain"), true);
  EXPECT_TRUE(button->AreYouEnabled());
}

TEST_F(ChooseFileButtonTest, FilesDropOnlyBelowWriteMode) {
  Orvane::OVFile file;
  Orvane::OVFileManager::Instance()->CreateFileFromPath("/tmp/dropped.tif", file, false);
  struct Case {
    const char* param;
    bool accepted;
  };
  // A default-mode file takes the drop; a file in write mode and a node link refuse it.
  for (const Case& c : {Case{"plain", true}, Case{"output", false}, Case{"link", false}}) {
    SCOPED_TRACE(c.param);
    apChooseFileButton* button = Button(c.param);
    Orvane::OVDragDropEvent event;
    event.drag.PrivateSetStandardFiles({file});
    button->DragEntered(event);
    EXPECT_EQ(event.accept, c.accepted);
    // The drop is delivered even where DragEntered refused it, so DragDropped has to turn it down
    // by itself rather than rely on the earlier answer.
    button->DragDropped(event);
    EXPECT_EQ(Shown(c.param) == "/tmp/dropped.tif", c.accepted);
  }
  // An event without files is refused even on a row that would take one.
  Orvane::OVDragDropEvent empty;
  Button("plain")->DragEntered(empty);
  EXPECT_FALSE(empty.accept);
  EXPECT_EQ(files.reloads, 0);  // a drop does not reload
}

TEST_F(ChooseFileButtonTest, TheValidationAdapterAnswersTrueWithoutCheckOrFile) {
  Orvane::OVFile file;
  // The path is one the check below refuses, so the first expectation can only hold because an
  // empty function was given, and the last shows that a real check is asked.
  Orvane::OVFileManager::Instance()->CreateFileFromPath("/tmp/x.bad", file, false);
  EXPECT_TRUE(apChooseFileButtonFileValidationFuncAdapter(nullptr)(&file));
  const apChooseFileButtonFileValidationFuncAdapter check(
      [](const nxString& path) { return !path.EndsWith(".bad", true); });
  EXPECT_TRUE(check(nullptr));
  EXPECT_FALSE(check(&file));
}

class ChooseFileButtonInMainWindow : public lvapptest::MainWindowWorld {};

TEST_F(ChooseFileButtonInMainWindow, PreviewImageOpensTheImagesPreviewWindow) {
  RestoreMainWindow();
  FileNode files;
  files.SetParam(files.Index("image"), nxString("/nowhere/valley.png"), nxWhoSystem);
  Orvane::OVWindow host(nullptr, 4);
  auto* pane = new Orvane::OVPane(Orvane::OVRect{0, 0, 100, 300}, host, 0);
  auto* text = new apStringEdit(pane, &host, &files, files.Index("image"));
  auto* button = new apChooseFileButton(pane, &host, &files, files.Index("image"), text);
  apPreviewWindowManager* previews = apPreviewWindowManager::Instance();
  button->RunMenuChoice(kApPreviewImageItem);
  // The assertion must come before begin() is dereferenced: with an empty map there would be no
  // window to look at, and ASSERT leaves the test at this point.
  ASSERT_EQ(previews->GetImagePreviewWindows().count(nxString("/nowhere/valley.png")), 1u);
  Orvane::OVWindow* shown = previews->GetImagePreviewWindows().begin()->second;
  // The preview belongs to the window the button was built with, not to the main window.
  EXPECT_EQ(shown->GetParentWindow(), &host);
  EXPECT_EQ(shown->CopyTitle(), "valley.png Preview");
  // The previews are closed while `host`, their parent, still exists; it is destroyed at the end
  // of this scope.
  previews->CloseAllPreviewWindows();
  SetAsideMainWindows();
}

}  // namespace
