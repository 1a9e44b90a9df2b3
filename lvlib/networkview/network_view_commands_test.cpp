// The network view's editing commands on a real project tree, each one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/network_view_test_world.h"
#include "lvlib/networkview/ng_node.h"
#include "nxlib/nodes/network_writer.h"
#include "nxlib/nodes/node_test_util.h"
#include "orvane/core/core_factory.h"
#include "orvane/input/clipboard.h"
#include "orvane/windows/menu_manager.h"

namespace {

// A node the user may not delete.
class Undeletable : public nxBase {
 public:
  // Cut and Delete reach the delete code with this node among others; answering false keeps it in
  // the tree while the rest of the selection goes.
  bool CanUserDestroy() override { return false; }
};
// Make() takes a registered class name, so a test can use this one only after SetUpTestSuite has
// registered it.
constexpr char kUndeletableClass[] = "nv_undeletable";

class NetworkCommands : public nvtest::ViewWorld {
 protected:
  // This static function hides the base's, and gtest calls just this one, so the base's suite
  // set-up has to be called by hand, and first.
  static void SetUpTestSuite() {
    nvtest::ViewWorld::SetUpTestSuite();
    nvtest::Register<Undeletable>(kUndeletableClass);
  }
  // The nodes have to exist before the call, because the selection is made on what the view shows
  // at that moment.
  apNetworkView* Selecting(const std::vector<nxBase*>& nodes) {
    apNetworkView* view = View();
    view->SelectNodes(nodes, false);
    return view;
  }
  // The result of GetText is not looked at: text starts out empty, so a clipboard without text is
  // meant to read as an empty string.
  std::string Clipboard() {
    std::string text;
    Orvane::OVClipboard::Instance()->GetText(text);
    return text;
  }
  // The newest entry.
  std::string LastUndo() {
    // Entries are numbered from the oldest, so the newest is at count - 1. With no entries the
    // unsigned subtraction would wrap round to 4294967295, hence the test for zero.
    const auto count = static_cast<uint32_t>(manager->GetNumUndoObjects());
    return count ? manager->CopyUndoObjectDescription(count - 1) : std::string();
  }
  // False means either switched off or without an "enable" parameter at all. For nodes that lack
  // it the tests ask the view's item through GetEnabledState instead.
  static bool Enabled(const nxBase* node) {
    unsigned char on = 0;
    int index = 0;
    return node->FindParam(index, "enable") && node->GetParam(index, on, nxWhoSystem) && on != 0;
  }
  // The children of the project that are not in before.
  std::vector<nxBase*> Added(const std::set<nxBase*>& before) {
    // Nodes are told apart by address, so a pasted copy counts as new whatever name it was given.
    // The result keeps the order of the children.
    std::vector<nxBase*> added;
    for (int i = 0; i < project->NumChildren(); ++i)
      if (!before.count(project->Child(i))) added.push_back(project->Child(i));
    return added;
  }
  // A snapshot to take just before a command and to hand to Added afterwards. It holds direct
  // children of the project, not nodes nested deeper.
  std::set<nxBase*> Children() {
    std::set<nxBase*> children;
    for (int i = 0; i < project->NumChildren(); ++i) children.insert(project->Child(i));
    return children;
  }
  // Looks a node up at the top level of the project; the tests expect null once it is deleted.
  // After an undo they ask here again instead of using the pointer they kept to the deleted node.
  nxBase* Find(const char* name) { return project->NodeByPath(nxString("/") + name); }
};

TEST_F(NetworkCommands, CopyPutsTheSelectedElementsInItemOrderBetweenTheClipLines) {
  nxBase* a = Make(nvtest::kTwoClass, "A");
  nxBase* b = Make(nvtest::kTwoClass, "B");
  nxBase* c = Make(nvtest::kTwoClass, "C");
  Make(nvtest::kTwoClass, "Left out");
  // The nodes are passed in another order than they were made, so the order of this list alone
  // cannot explain the order of the clip.
  apNetworkView* view = Selecting({c, a, b});
  ASSERT_TRUE(view->HandleCommand(Orvane::OVCommand(Orvane::kOVCopyCommand)));
  std::string expected = "<lumivale_clip>\n";
  // The expected text walks GetSelectedNodes, which ties the clip to the view's own order of the
  // selection, with one tab of indentation for each element.
  for (nxBase* node : view->GetSelectedNodes())
    expected += nxBaseXML::GetElement(*node, true, "\t", nullptr).Str();
  expected += "</lumivale_clip>\n";
  EXPECT_EQ(Clipboard(), expected);
  // Copying leaves the selection as it was.
  EXPECT_EQ(view->GetSelectedNodes().size(), 3u);
  // Each element is tab-indented, and the text ends with the closing line.
  EXPECT_EQ(Clipboard().rfind("<lumivale_clip>\n\t<", 0), 0u);
  // Without a selection only the two lines go.
  view->DeselectAll();
  view->CopyAsClipText();
  // The empty clip replaces the three elements copied before; an empty selection does not leave
  // the old clipboard text in place.
  EXPECT_EQ(Clipboard(), "<lumivale_clip>\n</lumivale_clip>\n");
  // Neither copy changed the project, so there is nothing to undo.
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
}

TEST_F(NetworkCommands, ACopyPastedBackIsRenamedPlacedInViewAndOneEntry) {
  nxBase* a = Make(nvtest::kTwoClass, "A");
  // Far from the origin, so that a paste left at the original's position would show up in the
  // comparison with the pan below.
  Place(a, 4000, 4000);
  apNetworkView* view = Selecting({a});
  view->CopyAsClipText();
  // The snapshot already contains A, so Added can report nothing but the pasted copy.
  const std::set<nxBase*> before = Children();
  ASSERT_TRUE(view->HandleCommand(Orvane::OVCommand(Orvane::kOVPasteCommand)));
  const std::vector<nxBase*> added = Added(before);
  // This has to stop the test on failure, since added[0] is read next.
  ASSERT_EQ(added.size(), 1u);
  nxBase* pasted = added[0];
  EXPECT_NE(pasted->Name(), a->Name());
  // Inserting, renaming and moving the copy add up to a single entry, so one undo takes all of it
  // back.
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(LastUndo(), "Paste Nodes");
  // Moved to the middle of the view, not left where the original lies.
  ngNode* item = view->FindNodeItem(pasted);
  ASSERT_NE(item, nullptr);
  // The pan serves as the network point in the middle of the view. The comparison allows for
  // rounding in the placement arithmetic.
  const nxVector pan = view->GetClient()->GetRenderer()->GetPan();
  EXPECT_NEAR(item->GetPosition().x, pan.x, 1e-9);
  EXPECT_NEAR(item->GetPosition().y, pan.y, 1e-9);
  manager->Undo();
  EXPECT_TRUE(Added(before).empty());

  // Duplicating copies and pastes in one go.
  view->SelectNodes({a}, false);
  view->HandleCommand(Orvane::OVCommand(Orvane::kOVDuplicateCommand));
  // The paste was undone above, so the old snapshot still describes the project and the duplicate
  // is the one new child.
  EXPECT_EQ(Added(before).size(), 1u);
  EXPECT_EQ(LastUndo(), "Duplicate Nodes");
}

TEST_F(NetworkCommands, APasteWithoutClipboardTextInsertsNothing) {
  Make(nvtest::kTwoClass, "A");
  apNetworkView* view = View();
  const int before = project->NumChildren();
  // This checks the starting condition: text left on the clipboard by another test would make the
  // paste below insert something.
  EXPECT_FALSE(Orvane::OVClipboard::Instance()->DoYouHaveText());
  // The paste returns true although it inserts nothing, so its result does not tell a caller
  // whether nodes arrived.
  EXPECT_TRUE(view->Paste(apNetworkView::kPasteKindPaste));
  EXPECT_EQ(project->NumChildren(), before);
}

TEST_F(NetworkCommands, CutAndDeleteLeaveOutWhatTheUserMayNotDelete) {
  nxBase* a = Make(nvtest::kTwoClass, "A");
  nxBase* b = Make(nvtest::kTwoClass, "B");
  nxBase* fixed = Make(kUndeletableClass, "Fixed");
  // A mixed selection: the node that refuses must not stop A from being cut, and A must not drag
  // it along.
  apNetworkView* view = Selecting({a, fixed});
  ASSERT_TRUE(view->HandleCommand(Orvane::OVCommand(Orvane::kOVCutCommand)));
  EXPECT_EQ(Find("A"), nullptr);
  EXPECT_EQ(Find("Fixed"), fixed);
  // The kept node has to stay visible too, not just stay in the tree.
  EXPECT_EQ(view->FindNodeItem(fixed) != nullptr, true);
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(LastUndo(), "Cut Nodes");
  // The element of A is on the clipboard although A is gone from the project. The quotes around
  // the name keep a stray letter A from matching.
  EXPECT_NE(Clipboard().find("\"A\""), std::string::npos);
  view->SelectNodes({b}, false);
  view->HandleCommand(Orvane::OVCommand(Orvane::kOVDeleteCommand));
  EXPECT_EQ(Find("B"), nullptr);
  EXPECT_EQ(LastUndo(), "Delete Nodes");
  // Only an undeletable node selected: nothing happens, nothing is recorded.
  view->SelectNodes({fixed}, false);
  view->DeleteSelected(apNetworkView::kDeleteKindDelete);
  EXPECT_EQ(Find("Fixed"), fixed);
  // Still the cut and the delete of B: a deletion that finds nothing to delete leaves no empty
  // entry behind.
  EXPECT_EQ(manager->GetNumUndoObjects(), 2u);
  // Takes back the deletion of B, the newer of the two entries; the cut stays in force.
  manager->Undo();
  EXPECT_NE(Find("B"), nullptr);
}

TEST_F(NetworkCommands, GroupingFramesTheSelectionWithItsMargins) {
  nxBase* a = Make(nvtest::kTwoClass, "A");
  nxBase* b = Make(nvtest::kTwoClass, "B");
  apNetworkView* view = Selecting({a, b});
  // Boxes spanning x 0 to 100 and y 0 to 50.
  view->FindNodeItem(a)->SetPosition(nxVector(25, 12.5, 0));
  // A position is the centre of a box: A covers x 0 to 50 and y 0 to 25, while B, centred on (75,
  // 37.5), covers x 50 to 100 and y 25 to 50.
  view->FindNodeItem(a)->SetSize(nxVector(50, 25, 0));
  view->FindNodeItem(b)->SetPosition(nxVector(75, 37.5, 0));
  view->FindNodeItem(b)->SetSize(nxVector(50, 25, 0));
  ASSERT_TRUE(view->HandleCommand(Orvane::OVCommand(apNetworkView::kGroupCommand)));
  nxBase* group = a->GuiGroupNode();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(b->GuiGroupNode(), group);
  EXPECT_EQ(group->Parent(), project);
  const nxVector at = Pos(group);
  // The frame is centred on the boxes in x, at (0 + 100) / 2 = 50. In y their middle is 25, but
  // the frame sits 5 higher, because its margins above and below differ.
  EXPECT_EQ(at.x, 50);
  EXPECT_EQ(at.y, 30);
  nxVector size;
  group->GetParam("gui_node_size", size, nxWhoSystem);
  // Width 180 around x 50 runs from -40 to 140, a margin of 40 on both sides. Height 180 around y
  // 30 runs from -60 to 120, which leaves 60 below the boxes and 70 above them.
  EXPECT_EQ(size.x, 180);
  EXPECT_EQ(size.y, 180);
  // Grouping clears the selection, which is why the members are selected again before they are
  // ungrouped.
  EXPECT_EQ(view->CountSelectedItems(), 0);
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(LastUndo(), "Group");

  // Ungrouping the selection takes both out and deletes the emptied frame.
  view->SelectNodes({a, b}, false);
  view->HandleCommand(Orvane::OVCommand(apNetworkView::kUngroupCommand));
  // The group pointer is not used from here on, since ungrouping has deleted the frame it pointed
  // to.
  EXPECT_EQ(a->GuiGroupNode(), nullptr);
  EXPECT_EQ(b->GuiGroupNode(), nullptr);
  EXPECT_EQ(LastUndo(), "Ungroup");
}

TEST_F(NetworkCommands, TogglesFlipOnlyNodesWithEnableAndNameTheirEntry) {
  nxBase* a = Make(nvtest::kTwoClass, "A");
  nxBase* b = Make(nvtest::kSwitchableClass, "B");
  nxBase* plain = Make(nvtest::kHeightfieldClass, "Plain");
  // Two nodes are selected, but Plain has no "enable" to flip.
  apNetworkView* view = Selecting({a, plain});
  view->ToggleEnableSelected();
  EXPECT_FALSE(Enabled(a));
  EXPECT_FALSE(view->FindNodeItem(a)->GetEnabledState());
  EXPECT_TRUE(view->FindNodeItem(plain)->GetEnabledState());
  // The wording follows the number of nodes flipped, not the number selected: with A alone
  // flipped, the entry names that node.
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  // The undo record names the node by its path.
  EXPECT_EQ(LastUndo(), "Toggle enabled for node " + std::string(a->NameAndPath().Str()));
  view->DeselectAll();
  view->SelectNodes({a, b}, false);
  view->ToggleEnableSelected();
  // Every node flips from its own state instead of taking a common one: A was off and goes on, B
  // was on and goes off.
  EXPECT_TRUE(Enabled(a));
  EXPECT_FALSE(Enabled(b));
  EXPECT_EQ(LastUndo(), "Toggle enable for nodes");
  // Only nodes without "enable": nothing recorded.
  view->DeselectAll();
  view->SelectNodes({plain}, false);
  view->ToggleEnableSelected();
  // Still the two earlier entries, as a toggle that flips nothing adds none.
  EXPECT_EQ(manager->GetNumUndoObjects(), 2u);
}

TEST_F(NetworkCommands, SavingAClipWithoutSelectionSaysSo) {
  Make(nvtest::kTwoClass, "A");
  apNetworkView* view = View();
  const nxtest::Output out = nxtest::Capture([&] { view->SaveSelectedNodesAsClip(); });
  // Both streams are searched, so the test does not depend on which of them carries the message.
  EXPECT_NE((out.out + out.err).find("No nodes are selected in the Node Network."),
            std::string::npos);
  // With a selection the clip dialog runs; headless nobody presses OK, so nothing is written.
  view->SelectAll();
  const nxtest::Output asked = nxtest::Capture([&] { view->SaveSelectedNodesAsClip(); });
  EXPECT_EQ(asked.out.find("No nodes are selected"), std::string::npos);
  // Saving a clip reads the project without changing it, so it adds no undo entry.
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
}

TEST_F(NetworkCommands, UngroupingByItemsTakesNestedGroupsApartAndTopLevelItemsChangeNothing) {
  nxBase* outer = Make("group", "Outer");
  nxBase* inner = Make("group", "Inner");
  nxBase* x = Make(nvtest::kTwoClass, "X");
  nxBase* y = Make(nvtest::kTwoClass, "Y");
  nxBase* z = Make(nvtest::kTwoClass, "Z");
  // Membership is a "gui_group" link by name, not a place in the tree. All five nodes stay
  // children of the project, so Find reaches Inner although it lies inside Outer.
  Link(inner, "gui_group", outer->Name());
  Link(z, "gui_group", outer->Name());
  Link(x, "gui_group", inner->Name());
  Link(y, "gui_group", inner->Name());
  apNetworkView* view = View();
  // UngroupItems works on the view's items, so the nodes are translated first. The set drops any
  // order, and the outcome must not depend on one.
  auto items = [view](const std::vector<nxBase*>& nodes) {
    std::set<ngNode*> set;
    for (nxBase* node : nodes) set.insert(view->FindNodeItem(node));
    return set;
  };
  // Top-level items only: nothing changes and nothing is recorded.
  view->UngroupItems(items({outer}), 1);
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
  // Both frames are emptied; the inner one is at the top level before it goes.
  view->UngroupItems(items({inner, z, x, y}), 1);
  // Outer loses Inner and Z, and Inner loses X and Y, so neither frame has a member left to keep
  // it.
  EXPECT_EQ(Find("Outer"), nullptr);
  EXPECT_EQ(Find("Inner"), nullptr);
  for (nxBase* node : {x, y, z}) EXPECT_EQ(node->GuiGroupNode(), nullptr);
  EXPECT_EQ(view->FindNodeItem(x) != nullptr, true);
  // Two levels of groups come apart in one entry, so a single undo restores both.
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  manager->Undo();
  ASSERT_NE(Find("Outer"), nullptr);
  // Inner was deleted and restored, so it is looked up again; X must link to the restored group,
  // not just to some group.
  EXPECT_EQ(x->GuiGroupNode(), Find("Inner"));
}

// Removal notices the hub passes on, by the node they name.
class RemovalRecorder : public Orvane::OVMessenger {
 public:
  // Listening starts with construction, so notices sent while a test is still building its nodes
  // are not recorded.
  RemovalRecorder() { ListenTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == kNetworkNodeRemovedMessage) removed.push_back(message.GetData());
  }
  // Kept as bare addresses to compare, never to follow, because the nodes they name may already be
  // deleted.
  std::vector<void*> removed;
};

TEST_F(NetworkCommands, UngroupingAnnouncesEachEmptiedGroupOnceBesideItsRemoval) {
  nxBase* byItems = Make("group", "ByItems");
  nxBase* byNodes = Make("group", "ByNodes");
  std::vector<nxBase*> members;
  for (const char* name : {"A", "B", "C"}) {
    members.push_back(Make(nvtest::kTwoClass, name));
    // All three link to the same frame, so it is not empty until the last of them has been taken
    // out.
    Link(members.back(), "gui_group", byItems->Name());
  }
  nxBase* d = Make(nvtest::kTwoClass, "D");
  nxBase* e = Make(nvtest::kTwoClass, "E");
  Link(d, "gui_group", byNodes->Name());
  Link(e, "gui_group", byNodes->Name());
  apNetworkView* view = View();
  RemovalRecorder recorder;
  // One of three taken out: the group stays and nothing is announced.
  view->UngroupItems({view->FindNodeItem(members[0])}, 1);
  // B and C still belong to the group at this point.
  EXPECT_TRUE(recorder.removed.empty());
  // The project's removal announces the group, and the ungroup once more: two, whatever the
  // number of members.
  view->UngroupItems({view->FindNodeItem(members[1]), view->FindNodeItem(members[2])}, 1);
  EXPECT_EQ(recorder.removed, (std::vector<void*>{byItems, byItems}));
  // Cleared so that the second way of ungrouping is counted on its own.
  recorder.removed.clear();
  view->UngroupGroupsOfNodes({d, e}, 1);
  EXPECT_EQ(recorder.removed, (std::vector<void*>{byNodes, byNodes}));
}

TEST_F(NetworkCommands, UndoingAPasteDeletesTheShownNodesThroughTheView) {
  nxBase* a = Make(nvtest::kTwoClass, "A");
  nxBase* b = Make(nvtest::kTwoClass, "B");
  apNetworkView* view = Selecting({a, b});
  view->CopyAsClipText();
  const std::set<nxBase*> before = Children();
  ASSERT_TRUE(view->Paste(apNetworkView::kPasteKindPaste));
  ASSERT_EQ(Added(before).size(), 2u);
  // The copies must have items in the view, or the undo would not have to go through it.
  for (nxBase* pasted : Added(before)) ASSERT_NE(view->FindNodeItem(pasted), nullptr);
  // Made after the paste, so it hears the messages of the undo alone.
  ngtest::HubRecorder recorder;
  manager->Undo();
  EXPECT_TRUE(Added(before).empty());
  // One batch for both nodes: held, links brought up to date, released, redrawn.
  const std::vector<uint32_t> batch = {kNetworkBeginUpdateMessage, kNetworkLinksUpdateMessage,
                                       kNetworkEndUpdateMessage, kNetworkRedrawNowMessage};
  auto at = recorder.ids.begin();
  for (uint32_t id : batch) {
    // The search goes on from the previous hit, so the four messages must come in this order but
    // may have others between them.
    at = std::find(at, recorder.ids.end(), id);
    ASSERT_NE(at, recorder.ids.end()) << id;
  }
  // Updating the links once for each deleted node would give 2 here.
  EXPECT_EQ(std::count(recorder.ids.begin(), recorder.ids.end(), kNetworkLinksUpdateMessage), 1);
}

TEST_F(NetworkCommands, UndoingAPasteWhileAnotherNetworkIsShownStillRemovesTheNodes) {
  nxBase* a = Make(nvtest::kTwoClass, "A");
  nxBase* holder = Make(nvtest::kTwoClass, "Holder");
  apNetworkView* view = Selecting({a});
  view->CopyAsClipText();
  const std::set<nxBase*> before = Children();
  ASSERT_TRUE(view->Paste(apNetworkView::kPasteKindPaste));
  const std::vector<nxBase*> added = Added(before);
  ASSERT_EQ(added.size(), 1u);
  View(holder);
  // The same view now shows the inside of Holder, so the pasted node has no item and the undo has
  // to remove it from the project without one.
  EXPECT_EQ(view->FindNodeItem(added[0]), nullptr);
  manager->Undo();
  EXPECT_TRUE(Added(before).empty());
  // A and Holder are left.
  EXPECT_EQ(project->NumChildren(), 2);
}

TEST_F(NetworkCommands, GroupingInsideAnOuterGroupUndoneReturnsTheMembersThere) {
  nxBase* outer = Make("group", "Outer");
  nxBase* a = Make(nvtest::kTwoClass, "A");
  nxBase* b = Make(nvtest::kTwoClass, "B");
  nxBase* c = Make(nvtest::kTwoClass, "C");
  // All three start inside Outer, so the new group is made within an existing one.
  for (nxBase* node : {a, b, c}) Link(node, "gui_group", outer->Name());
  apNetworkView* view = Selecting({a, b});
  ASSERT_TRUE(view->HandleCommand(Orvane::OVCommand(apNetworkView::kGroupCommand)));
  nxBase* group = a->GuiGroupNode();
  ASSERT_NE(group, nullptr);
  // Guards against A simply having kept its old group.
  ASSERT_NE(group, outer);
  EXPECT_EQ(b->GuiGroupNode(), group);
  // The path is copied now because the undo deletes the group and leaves its pointer useless.
  const nxString groupPath = group->NameAndPath();
  manager->Undo();
  EXPECT_EQ(project->NodeByPath(groupPath), nullptr);
  // The undo must restore the earlier membership; clearing it would leave A and B at the top
  // level.
  EXPECT_EQ(a->GuiGroupNode(), outer);
  EXPECT_EQ(b->GuiGroupNode(), outer);
  // C took no part in the grouping and must not be moved by it or by its undo.
  EXPECT_EQ(c->GuiGroupNode(), outer);
}

// A menu manager that records the commands it is asked to enable.
class EnableRecorder : public Orvane::OVMenuManager {
 public:
  void EnableMenuItemsForCommand(const Orvane::OVCommand& command) override {
    enabled.push_back(command.GetSignature());
  }
  // Static because the singleton creates the recorder itself and the test holds no pointer to it.
  static std::vector<Orvane::OVSignature> enabled;
};
std::vector<Orvane::OVSignature> EnableRecorder::enabled;

TEST_F(NetworkCommands, EnablingFollowsTheSelectionAndTheClipboard) {
  nxBase* a = Make(nvtest::kTwoClass, "A");
  apNetworkView* view = View();
  // From here the menu manager's instance is an EnableRecorder, so it must be in place before the
  // first EnableMenuItems.
  Orvane::OVSingleton<Orvane::OVMenuManager>::SetInstanceFunc(
      new Orvane::OVSingletonInstanceFunc<Orvane::OVMenuManager, EnableRecorder>());
  auto enabled = [view] {
    // Cleared first, so that a call reports one round of enabling and not the rounds before it.
    EnableRecorder::enabled.clear();
    view->EnableMenuItems();
    std::set<std::pair<uint32_t, uint32_t>> set;
    for (const Orvane::OVSignature& s : EnableRecorder::enabled) set.insert({s.code, s.number});
    return set;
  };
  auto has = [](const std::set<std::pair<uint32_t, uint32_t>>& set, Orvane::OVSignature s) {
    return set.count({s.code, s.number}) != 0;
  };
  std::set<std::pair<uint32_t, uint32_t>> none = enabled();
  // With nothing selected and nothing on the clipboard, selecting everything is the one command
  // that makes sense.
  EXPECT_EQ(none.size(), 1u);
  EXPECT_TRUE(has(none, Orvane::kOVSelectAllCommand));
  view->SelectNodes({a}, false);
  view->CopyAsClipText();
  const std::set<std::pair<uint32_t, uint32_t>> all = enabled();
  // The selection adds seven commands and the clipboard text adds paste, which with select-all
  // makes nine. Ungroup counts too, although A is in no group.
  EXPECT_EQ(all.size(), 9u);
  for (Orvane::OVSignature s :
       {Orvane::kOVCutCommand, Orvane::kOVCopyCommand, Orvane::kOVPasteCommand,
        Orvane::kOVDeleteCommand, Orvane::kOVDuplicateCommand, Orvane::kOVSelectAllCommand,
        Orvane::kOVDeselectCommand, apNetworkView::kGroupCommand, apNetworkView::kUngroupCommand})
    EXPECT_TRUE(has(all, s)) << s.number;
  // The menu manager is process-wide, so the regular instance function has to go back for the
  // tests that follow.
  Orvane::OVSingleton<Orvane::OVMenuManager>::SetStaticInstanceFunc(&Orvane::menuInstanceFunc);
  // Undo is not one of the view's commands, and the false result lets the caller know it was not
  // handled.
  EXPECT_FALSE(view->HandleCommand(Orvane::OVCommand(Orvane::kOVUndoCommand)));
}

}  // namespace
