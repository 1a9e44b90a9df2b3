// Tests of the node tree: base parameters, naming, paths, walking, child destruction and tags.
#include "nxlib/nodes/base.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_serial.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/nodes/undo_hooks.h"

using nxtest::Capture;
using nxtest::Log;
using nxtest::MessageCounter;
using nxtest::RecNode;

namespace {

// Names come out in slot order, so comparing the whole list checks which children are left and
// where each one sits.
std::vector<std::string> ChildNames(const nxBase& node) {
  std::vector<std::string> names;
  for (int i = 0; i < node.NumChildren(); ++i) names.push_back(node.Child(i)->Name().Str());
  return names;
}

TEST(NodeBase, NewNodeHasTheEightBaseParametersAndNoClass) {
  nxBase node;
  EXPECT_EQ(node.Name(), "");
  EXPECT_EQ(node.RegisteredClassId(), -1);
  EXPECT_FALSE(node.IsRegistered());
  EXPECT_EQ(node.RegisteredClassName(), "UNREGISTERED_CLASS");
  EXPECT_EQ(node.RegisteredClassDisplayName(), "UNREGISTERED_CLASS");
  EXPECT_EQ(node.NumChildren(), 0);
  EXPECT_EQ(node.Child(0), nullptr);
  EXPECT_TRUE(node.MayAffectPreviews());
  EXPECT_FALSE(node.ExternalInputsInside());
  struct Case {
    int type;
    const char* name;
    bool notified;
  };
  // The row number is the parameter index, so a base parameter added, moved or removed shifts
  // these rows and also the index 8 that the next test expects.
  const Case kCases[] = {
      {2027, "", false},
      {kNxParamString, "name", true},
      {2028, "", false},
      {2014, "", false},
      {kNxParamBool, "gui_use_node_pos", false},
      {kNxParamVector, "gui_node_pos", false},
      {kNxParamFile, "gui_group", false},
      {2015, "", false},
  };
  // An assert rather than an expect: with another count the loop below would read parameters that
  // do not line up with the table.
  ASSERT_EQ(node.NumParams(), 8);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(node.ParamType(i), kCases[i].type);
    EXPECT_EQ(node.ParamName(i), kCases[i].name);
    EXPECT_EQ(node.ParamChangeNotification(i), kCases[i].notified);
  }
  // Parameter 0 has a type but no storage, so callers of ParamPtr have to be ready for null.
  // Parameter 6, gui_group, is a file parameter that serves as a hidden link to a node; on a new
  // node it links to nothing, hence the null group below.
  EXPECT_EQ(node.ParamPtr(0), nullptr);
  const nxFile* group = static_cast<const nxFile*>(node.ParamPtr(6));
  EXPECT_TRUE(group->IsNodeLink());
  EXPECT_TRUE(group->IsHidden());
  EXPECT_EQ(node.GuiGroupNode(), nullptr);
}

// The base parameters take indices 0 to 7, so the first one a class declares lands on 8.
TEST(NodeBase, FirstClassParameterHasIndexEight) {
  RecNode node;
  int index = -1;
  EXPECT_TRUE(node.FindParam(index, "int_value"));
  EXPECT_EQ(index, 8);
  EXPECT_EQ(node.ParamHint(index), nxDefaultIntHint());
  EXPECT_TRUE(node.FindParam(index, "name"));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(node.ParamPtr(1), node.ParamPtr(1));
  // The empty name finds nothing, although several base parameters are unnamed. The failed look-up
  // also resets index from 1 to 0, which is a valid index itself, so a caller must go by the
  // return value and not by the index.
  EXPECT_FALSE(node.FindParam(index, ""));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(node.FindParam(index, "missing"));
}

// Two rules are covered. A trailing %02d, in either letter case, is replaced by the lowest free
// number from 1. Any other taken name gets "_1" appended until it is free, so with Water and
// Water_1 present the result is Water_1_1 and not Water_2. An empty name becomes "_1". Comparison
// minds the case: "water" does not block "Water".
TEST(NodeBase, SetNameMakesNamesUniqueInScope) {
  struct Case {
    std::vector<const char*> siblings;
    const char* asked;
    const char* expected;
  };
  const Case kCases[] = {
      {{"Fractal 01", "Fractal 03"}, "Fractal %02d", "Fractal 02"},
      {{}, "Fractal %02d", "Fractal 01"},
      {{"Fractal 01"}, "Fractal %02D", "Fractal 02"},
      {{"Fractal"}, "Fractal", "Fractal_1"},
      {{}, "", "_1"},
      {{"_1"}, "", "_1_1"},
      {{"Water", "Water_1"}, "Water", "Water_1_1"},
      {{"water"}, "Water", "Water"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.asked);
    RecNode root(nullptr, "Root");
    for (const char* name : c.siblings) RecNode::MakeChild(&root, name);
    // The starting name differs from every asked one, so SetName has a real change to make in each
    // case.
    RecNode* node = RecNode::MakeChild(&root, "Fresh");
    node->SetName(c.asked);
    EXPECT_EQ(node->Name(), c.expected);
  }
}

// In %02d the 2 is a minimum width: number 1 is padded to "01", while 100 takes three digits and
// is not cut.
TEST(NodeBase, NumberedNamesGrowPastNinetyNine) {
  RecNode root(nullptr, "Root");
  for (int i = 1; i <= 99; ++i) RecNode::MakeChild(&root, "Box %02d");
  RecNode* node = RecNode::MakeChild(&root, "Box %02d");
  EXPECT_EQ(node->Name(), "Box 100");
  EXPECT_EQ(root.Child(0)->Name(), "Box 01");
}

TEST(NodeBase, ScopeCoversOwnChildrenSiblingsAndAncestorsChildrenOnly) {
  RecNode root(nullptr, "Root");
  RecNode* a = RecNode::MakeChild(&root, "A");
  RecNode* b = RecNode::MakeChild(&root, "B");
  // Names are looked for among the children of the node itself and then of each ancestor. For a
  // that means Gate and then A, B and C; Cousin sits under C, which is on the way up from neither
  // a nor b.
  RecNode::MakeChild(a, "Gate");
  RecNode* cousinParent = RecNode::MakeChild(&root, "C");
  RecNode::MakeChild(cousinParent, "Cousin");
  // A node's own child's name counts as taken.
  a->SetName("Gate");
  EXPECT_EQ(a->Name(), "Gate_1");
  // A child of a sibling is out of scope.
  b->SetName("Cousin");
  EXPECT_EQ(b->Name(), "Cousin");
  // A node keeps its own name when asked for it again.
  b->SetName("Cousin");
  EXPECT_EQ(b->Name(), "Cousin");
}

TEST(NodeBase, SetNameSendsOneRenameMessageUnlessTheNameIsCurrent) {
  RecNode root(nullptr, "Root");
  RecNode::MakeChild(&root, "Taken");
  RecNode* node = RecNode::MakeChild(&root, "Node");
  MessageCounter counter(node);
  node->SetName("Node");
  EXPECT_EQ(counter.Count(kNxNodeRenamedMessage), 0);
  // Two candidates are tried here, Taken and then Taken_1, yet a single message goes out.
  node->SetName("Taken");
  EXPECT_EQ(node->Name(), "Taken_1");
  EXPECT_EQ(counter.Count(kNxNodeRenamedMessage), 1);
  // The list holds every message received, so a size of 1 also rules out messages of another kind.
  EXPECT_EQ(counter.ids.size(), 1u);
}

TEST(NodeBase, PathsStartBelowTheRoot) {
  RecNode root(nullptr, "Root");
  RecNode* terrain = RecNode::MakeChild(&root, "Terrain");
  RecNode* fractal = RecNode::MakeChild(terrain, "Fractal");
  // The root's path is its bare name without a slash. Paths below it begin with a slash and leave
  // the root's name out, so the parent path of a top-level node is "/" with the trailing slash and
  // empty without it.
  EXPECT_EQ(root.NameAndPath(), "Root");
  EXPECT_EQ(root.ParentPathInc(), "");
  EXPECT_EQ(root.ParentPath(), "");
  EXPECT_EQ(terrain->NameAndPath(), "/Terrain");
  EXPECT_EQ(terrain->ParentPathInc(), "/");
  EXPECT_EQ(terrain->ParentPath(), "");
  EXPECT_EQ(fractal->NameAndPath(), "/Terrain/Fractal");
  EXPECT_EQ(fractal->ParentPathInc(), "/Terrain/");
  EXPECT_EQ(fractal->ParentPath(), "/Terrain");
  EXPECT_EQ(fractal->Root(), &root);
  EXPECT_TRUE(fractal->IsDescendedFrom(&root));
  // A node does not count as its own descendant.
  EXPECT_FALSE(fractal->IsDescendedFrom(fractal));
  EXPECT_FALSE(fractal->IsDescendedFrom(nullptr));
  EXPECT_TRUE(root.IsAnAncestorOf(fractal));
  EXPECT_FALSE(fractal->IsAnAncestorOf(&root));
}

TEST(NodeBase, NodeByPathResolvesAbsoluteRelativeAndScopedPaths) {
  RecNode root(nullptr, "Root");
  RecNode* terrain = RecNode::MakeChild(&root, "Terrain");
  RecNode* fractal = RecNode::MakeChild(terrain, "Fractal");
  RecNode* group = RecNode::MakeChild(&root, "Group");
  RecNode* inner = RecNode::MakeChild(group, "Inner");
  RecNode* deep = RecNode::MakeChild(inner, "Deep");
  RecNode* nearFractal = RecNode::MakeChild(group, "Fractal");
  struct Case {
    const char* path;
    const nxBase* expected;
  };
  // A leading slash starts the search at the root. Otherwise the first segment is looked for by
  // scope, going up from the asking node, and the rest is followed downwards. From deep, "Fractal"
  // is tried among the children of deep, then of inner, then of group, where nearFractal is met
  // before the root's branch is reached. An empty segment matches no node, so a trailing or
  // doubled slash gives null.
  const Case kCases[] = {
      {"", nullptr},
      {"/", nullptr},
      {"/Terrain", terrain},
      {"/Terrain/Fractal", fractal},
      {"Terrain/Fractal", fractal},
      {"Fractal", nearFractal},  // the nearest by scope, not the first in the tree
      {"Inner/Deep", deep},
      {"/Group/Inner/Deep", deep},
      {"Terrain/", nullptr},
      {"/Nothing", nullptr},
      {"/Nothing/Fractal", nullptr},
      {"Root", nullptr},  // the root is nobody's child
      {"Terrain//Fractal", nullptr},
      {"//Terrain", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(deep->NodeByPath(c.path), c.expected);
  }
  // A skipped match ends the search at its level; the next level up has no Fractal.
  EXPECT_EQ(fractal->NodeInScope("Fractal", fractal, nullptr), nullptr);
  // The empty name finds nothing by scope either, though nodes can be unnamed.
  EXPECT_EQ(deep->NodeInScope("", nullptr, nullptr), nullptr);
}

TEST(NodeBase, VeryLongPathsResolveWithoutDeepRecursion) {
  RecNode root(nullptr, "Root");
  RecNode* a = RecNode::MakeChild(&root, "a");
  std::string path;
  // This makes 200,000 segments before the final "b". Node a has no children, so the second
  // segment already has no match and the answer is null; code that recursed once per segment
  // before matching would use up the stack.
  for (int i = 0; i < 200000; ++i) path += "a/";
  EXPECT_EQ(root.NodeByPath(nxString(path + "b")), nullptr);
  EXPECT_EQ(root.NodeByPath(nxString("/" + std::string("a"))), a);
}

TEST(NodeBase, DestroyChildKeepsOrderOrFillsTheGapWithTheLast) {
  struct Case {
    bool keepOrder;
    std::vector<std::string> expected;
  };
  // Without keepOrder the last child drops into the freed slot: first, second, third becomes
  // third, second. With it the later children each move down one slot.
  const Case kCases[] = {{true, {"second", "third"}}, {false, {"third", "second"}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.keepOrder);
    // Declared before root so that it outlives it: the remaining children still write to the log
    // when root's destructor takes them down.
    Log log;
    RecNode root(nullptr, "Root");
    for (const char* name : {"first", "second", "third"}) RecNode::MakeChild(&root, name, &log);
    EXPECT_TRUE(root.DestroyChild(0, c.keepOrder));
    EXPECT_EQ(ChildNames(root), c.expected);
    EXPECT_EQ(root.NumChildren(), 2);
    EXPECT_EQ(root.Child(2), nullptr);
    // Only the removed child has been told so far; the two others are still alive here.
    EXPECT_EQ(log, Log({"PreDestroy first"}));
  }
}

// The root hears of a destruction anywhere below it twice, by state text: before the node goes
// and from its destructor.
TEST(NodeBase, DestructionBubblesItsTwoStatesToTheRoot) {
  // Both overrides record the state and then pass the call on to RecNode, so the normal handling
  // still takes place. At the second call the leaf is already in its destructor, and the override
  // reads just its name, which is still available then.
  struct Root : RecNode {
    Root() : RecNode(nullptr, "Root") {}
    void PreChildStateChange(nxBase* child, const nxString& state) override {
      states.push_back("before " + std::string(child->Name().Str()) + ": " + state.Str());
      RecNode::PreChildStateChange(child, state);
    }
    void OnChildStateChanged(nxBase* child, const nxString& state) override {
      states.push_back("after " + std::string(child->Name().Str()) + ": " + state.Str());
      RecNode::OnChildStateChanged(child, state);
    }
    // At the end of the test Middle is still alive and is destroyed with root. By then Root's own
    // part is gone and virtual calls reach the base versions, so nothing is written to this vector
    // after its end.
    std::vector<std::string> states;
  };
  Root root;
  RecNode* middle = RecNode::MakeChild(&root, "Middle");
  RecNode::MakeChild(middle, "Leaf");
  // Leaf is two levels below the root and is destroyed through Middle, so the states have to
  // travel past the direct parent.
  EXPECT_TRUE(middle->DestroyChild("Leaf", true));
  EXPECT_EQ(root.states,
            std::vector<std::string>({"before Leaf: PreDestroy()", "after Leaf: Destructor"}));
}

TEST(NodeBase, AChildDestroyedOnItsOwnLeavesItsParentsList) {
  RecNode root(nullptr, "Root");
  RecNode::MakeChild(&root, "first");
  RecNode* second = RecNode::MakeChild(&root, "second");
  RecNode::MakeChild(&root, "third");
  // The parent is not involved in this call, so the node has to take itself out of the parent's
  // slots while it is destroyed. A slot left behind would make root destroy the same node again
  // later.
  EXPECT_TRUE(nxDestroyObject(second));
  EXPECT_EQ(ChildNames(root), std::vector<std::string>({"first", "third"}));
  EXPECT_EQ(root.NodeByPath("second"), nullptr);
}

// A node made in the storage of a destroyed one has the same address but never its serial, and
// nodes made on other threads at the same time get serials of their own.
TEST(NodeBase, SerialsAreNeverGivenTwiceNotEvenAtTheSameAddress) {
  alignas(nxBase) unsigned char storage[sizeof(nxBase)];
  std::set<uint64_t> seen;
  for (int i = 0; i < 3; ++i) {
    // Placement new puts each node at the same address, so a serial derived from the address alone
    // would repeat. Such a node has to be ended by an explicit destructor call, because the memory
    // did not come from new.
    auto* node = new (storage) nxBase;
    const uint64_t serial = nxNodeSerial(node);
    EXPECT_NE(serial, 0u);
    EXPECT_TRUE(seen.insert(serial).second) << serial;
    node->~nxBase();
    // Zero means that no live node is at the address, the same answer as for null.
    EXPECT_EQ(nxNodeSerial(node), 0u);
  }
  EXPECT_EQ(nxNodeSerial(nullptr), 0u);
  // The outer vector gets its full size before the threads start, so the references they capture
  // stay valid. Each thread writes only to its own inner vector, and these are read after the
  // join, so no lock is needed. With the three from above, 803 different serials are expected.
  std::vector<std::vector<uint64_t>> made(4);
  std::vector<std::thread> threads;
  for (auto& serials : made)
    threads.emplace_back([&serials] {
      for (int i = 0; i < 200; ++i) {
        nxBase node;
        serials.push_back(nxNodeSerial(&node));
      }
    });
  for (std::thread& t : threads) t.join();
  for (const auto& serials : made)
    for (uint64_t serial : serials) EXPECT_TRUE(seen.insert(serial).second) << serial;
}

TEST(NodeBase, DestroyChildRefusesMissingAndUnregisteredChildren) {
  RecNode root(nullptr, "Root");
  EXPECT_FALSE(root.DestroyChild(0, true));
  // Built with plain new instead of MakeChild so that it has no registered class id. Init with 1
  // puts it in a slot of root.
  RecNode* stray = new RecNode(nullptr);
  stray->Init(&root, 1);
  stray->SetName("Stray");
  EXPECT_FALSE(root.DestroyChild("Nobody", true));
  nxtest::Output o = Capture([&] { EXPECT_FALSE(root.DestroyChild("Stray", true)); });
  EXPECT_EQ(o.err,
            "ERROR: DestroyObject: Object has no registered class id! Not created through "
            "nxCreateObject?\n");
  // A refused destruction leaves the child in its slot, still owned by the parent.
  EXPECT_EQ(root.Child(0), stray);
  // Zero is a proper class id, since an unregistered node reports -1. With it the same call goes
  // through.
  stray->SetRegisteredClassId(0);
  EXPECT_TRUE(root.DestroyChild("Stray", true));
  EXPECT_EQ(root.NumChildren(), 0);
}

TEST(NodeBase, DestroyingAParentDestroysItsChildrenInSlotOrder) {
  // The inner block ends root's life before the log is compared, and the log is declared outside
  // it so that it is still there to be written to.
  Log log;
  {
    RecNode root(nullptr, "Root");
    RecNode* a = RecNode::MakeChild(&root, "a", &log);
    RecNode::MakeChild(a, "a1", &log);
    RecNode::MakeChild(&root, "b", &log);
  }
  // Order is depth first: a is told before its own child a1, and the whole branch of a is done
  // before b.
  EXPECT_EQ(log, Log({"PreDestroy a", "PreDestroy a1", "PreDestroy b"}));
}

// A child added again to a parent that already holds it sits in two slots but is destroyed once.
TEST(NodeBase, AChildInTwoSlotsOfItsParentIsDestroyedOnce) {
  Log log;
  {
    RecNode root(nullptr, "Root");
    RecNode* a = RecNode::MakeChild(&root, "a", &log);
    RecNode::MakeChild(&root, "b", &log);
    // The slots now hold a, b, a. When a is destroyed from slot 0 its second slot must go as well,
    // or the parent would reach a dead node there.
    root.AddChild(a);
    EXPECT_EQ(root.NumChildren(), 3);
  }
  EXPECT_EQ(log, Log({"PreDestroy a", "PreDestroy b"}));
}

TEST(NodeBase, MoveLastChildBeforeRotatesTheTail) {
  struct Case {
    const char* before;
    std::vector<std::string> expected;
  };
  // The last child is put in front of the given one and those from there on move up a slot: third
  // before first gives third, first, second. Naming the last child itself, or no child (the
  // look-up of "none" gives null), leaves the order as it is.
  const Case kCases[] = {
      {"first", {"third", "first", "second"}},
      {"second", {"first", "third", "second"}},
      {"third", {"first", "second", "third"}},
      {"none", {"first", "second", "third"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.before);
    RecNode root(nullptr, "Root");
    for (const char* name : {"first", "second", "third"}) RecNode::MakeChild(&root, name);
    root.MoveLastChildBefore(root.Child(nxString(c.before)));
    EXPECT_EQ(ChildNames(root), c.expected);
  }
}

TEST(NodeBase, NextInTreeVisitsParentsBeforeChildren) {
  RecNode root(nullptr, "Root");
  RecNode* first = RecNode::MakeChild(&root, "first");
  RecNode* child = RecNode::MakeChild(first, "child");
  RecNode* second = RecNode::MakeChild(&root, "second");
  std::vector<nxBase*> visited;
  // The walk begins below its starting node, so root is not in the list, and it ends with null
  // after the last node of the tree.
  for (nxBase* n = root.NextInTree(); n; n = n->NextInTree()) visited.push_back(n);
  EXPECT_EQ(visited, (std::vector<nxBase*>{first, child, second}));
  EXPECT_EQ(root.NextSibling(), nullptr);
  // Root is not among its own children, so there is no slot to continue from and the answer is
  // null.
  EXPECT_EQ(root.NextSiblingOfChild(&root), nullptr);
}

TEST(NodeBase, InitWithoutAddingKeepsTheParentAndStopsPreviews) {
  RecNode root(nullptr, "Root");
  RecNode loose;
  // With 0 the parent is stored but no slot is taken, so root does not destroy this node, which
  // lives on the stack. Compare the 1 used for stray nodes in other tests, which adds them.
  loose.Init(&root, 0);
  EXPECT_EQ(loose.Parent(), &root);
  EXPECT_EQ(root.NumChildren(), 0);
  EXPECT_FALSE(loose.MayAffectPreviews());
}

TEST(NodeBase, TreeSearchesSkipTheGivenNodes) {
  RecNode root(nullptr, "Root");
  RecNode* a = RecNode::MakeChild(&root, "A");
  RecNode* b = RecNode::MakeChild(a, "B");
  // The id is given by hand so that the class search below has exactly one node to find.
  b->SetRegisteredClassId(7);
  EXPECT_TRUE(root.NameExistsInTree("B", nullptr, nullptr));
  // Either skip argument may hold the node to leave out: the first one is used here, the second
  // one in the class search below. The starting node is searched too, which is why "Root" is
  // found.
  EXPECT_FALSE(root.NameExistsInTree("B", b, nullptr));
  EXPECT_TRUE(root.NameExistsInTree("Root", nullptr, nullptr));
  EXPECT_TRUE(root.ClassExistsInTree(7, nullptr, nullptr));
  EXPECT_FALSE(root.ClassExistsInTree(7, nullptr, b));
  EXPECT_FALSE(root.ClassExistsInTree(nxString("no_such_class"), nullptr, nullptr));
}

TEST(NodeBase, TagsAreMatchedExactlyAndTheEmptyTagIsAlwaysTrue) {
  nxBase node;
  EXPECT_TRUE(node.IsTrue(""));
  EXPECT_FALSE(node.IsTrue("is_shader"));
  EXPECT_TRUE(node.DeclareTrue("is_shader"));
  EXPECT_TRUE(node.IsTrue("is_shader"));
  EXPECT_FALSE(node.IsTrue("IS_SHADER"));
}

TEST(NodeBase, ContentFoldersComeFromTheNearestAncestor) {
  RecNode root(nullptr, "Root");
  RecNode* a = RecNode::MakeChild(&root, "A");
  RecNode* b = RecNode::MakeChild(a, "B");
  // The orphaned path is the fallback when no ancestor has set a folder for its children; at this
  // point that applies to b and to root alike.
  root.SetOrphanedContentFilePath("/orphan/");
  EXPECT_EQ(b->ContentFilePath(), "/orphan/");
  EXPECT_EQ(root.ContentFilePath(), "/orphan/");
  nxtest::Output o = Capture([&] { a->SetAbsoluteContentFilePathForChildren("/data/"); });
  EXPECT_EQ(o.out, "Content path for children of \"/A\" set to \"/data/\"\n");
  EXPECT_EQ(b->ContentFilePath(), "/data/");
  // The folder set on a counts for what lies below a and not for a itself, which still gets the
  // fallback from the root.
  EXPECT_EQ(a->ContentFilePath(), "/orphan/");
}

TEST(NodeBase, ProgressTravelsUnchangedToTheRoot) {
  struct Root : RecNode {
    // The id is passed by reference, so the 42 set here must come back through every level to the
    // caller of ReportProgress, and so must the false.
    bool OnChildProgress(nxBase* child, unsigned int& id, const nxString& text, float fraction,
                         float second, unsigned char canAbort) override {
      seen = child;
      seenText = text;
      seenFraction = fraction;
      seenSecond = second;
      seenAbort = canAbort;
      id = 42;
      return false;
    }
    nxBase* seen = nullptr;
    nxString seenText;
    float seenFraction = 0, seenSecond = 0;
    // Starts at 9 so that neither expected value, 1 or 0, can be met without a call.
    unsigned char seenAbort = 9;
  } root;
  RecNode* a = RecNode::MakeChild(&root, "A");
  RecNode* b = RecNode::MakeChild(a, "B");
  unsigned int id = 0;
  EXPECT_FALSE(b->ReportProgress(id, "Working", 0.5f, -1.0f));
  // The reporting node itself arrives, not a, the root's direct child that the call passed
  // through.
  EXPECT_EQ(root.seen, b);
  EXPECT_EQ(root.seenText, "Working");
  EXPECT_EQ(root.seenFraction, 0.5f);
  EXPECT_EQ(root.seenSecond, -1.0f);
  EXPECT_EQ(root.seenAbort, 1);
  EXPECT_EQ(id, 42u);
  b->ReportProgressNoAbort(id, "More", 1.0f, -1.0f);
  EXPECT_EQ(root.seenAbort, 0);
  RecNode lone;
  // With no parent to ask, the answer is true.
  EXPECT_TRUE(lone.ReportProgress(id, "x", 0, -1));
}

TEST(NodeBase, BundlesFollowTheirPartner) {
  RecNode root(nullptr, "Root");
  RecNode* owner = RecNode::MakeChild(&root, "Owner");
  RecNode* other = RecNode::MakeChild(&root, "Other");
  RecNode* helper = RecNode::MakeChild(&root, "Helper");
  // A bundle is kept at both ends, as a pointer in the helper and an entry in the partner's list,
  // and every change has to update both.
  helper->SetBundledWith(owner);
  EXPECT_EQ(helper->GetBundledWith(), owner);
  EXPECT_EQ(owner->GetBundledNodeList(), std::vector<nxBase*>{helper});
  // Changing partners needs no release first: the old partner's list loses the helper in the same
  // call.
  helper->SetBundledWith(other);
  EXPECT_TRUE(owner->GetBundledNodeList().empty());
  EXPECT_EQ(other->GetBundledNodeList(), std::vector<nxBase*>{helper});
  // Destroying the partner releases the bundle.
  EXPECT_TRUE(root.DestroyChild("Other", true));
  EXPECT_EQ(helper->GetBundledWith(), nullptr);
  // Destroying a bundled node leaves its partner's list.
  helper->SetBundledWith(owner);
  EXPECT_TRUE(root.DestroyChild("Helper", true));
  EXPECT_TRUE(owner->GetBundledNodeList().empty());
}

TEST(NodeBase, DestructionTellsTheObserverAndSendsBothMessages) {
  Log log;
  // The log, the observer and the root are declared in this order because each one writes to those
  // before it, and locals are destroyed in reverse.
  nxtest::RecReport report(&log);
  RecNode root(nullptr, "Root");
  RecNode* node = RecNode::MakeChild(&root, "Node", &log);
  node->AttachParamReport(&report);
  MessageCounter counter(node);
  EXPECT_TRUE(root.DestroyChild(0, true));
  // The first message comes while the node is still whole, the second one later in its
  // destruction; the counter outlives the node and receives both.
  EXPECT_EQ(counter.ids,
            (std::vector<uint32_t>{kNxNodeAboutToBeDestroyedMessage, kNxNodeDestroyedMessage}));
  // Emptying the node's own (already empty) links reaches only the observer.
  EXPECT_EQ(log,
            Log({"PreDestroy Node", "Report Node.input", "Report Node.file", "Report Node.shader",
                 "Report Node.input_node", "Report Node.chained", "ReportDestroy Node"}));
}

// Look-ups and naming worked out the slow way, from the slots, to hold the fast ones against.
nxBase* ScannedChild(const nxBase& node, const nxString& name) {
  // Slots are read upwards, so of two children with one name the earlier slot wins, which is the
  // answer Child must give as well.
  for (int i = 0; i < node.NumChildren(); ++i) {
    if (node.Child(i)->Name() == name) return node.Child(i);
  }
  return nullptr;
}

// Goes through the children of the node and then of each ancestor. Only the first match on a level
// is considered: if that is skip, a namesake in a later slot goes unnoticed and the search moves
// up.
bool ScannedInScope(const nxBase* node, const nxString& name, const nxBase* skip) {
  // The empty name counts as free here, so the naming below has to treat it on its own.
  if (name.Length() == 0) return false;
  for (; node; node = node->Parent()) {
    const nxBase* found = ScannedChild(*node, name);
    if (found && found != skip) return true;
  }
  return false;
}

// With numbered set this follows SetName; without it, setting the name parameter from text, where
// "Box %02d" is kept literally. The node is passed as skip so that its present name does not count
// as taken.
nxString ScannedUniqueName(const nxBase* node, const nxString& asked, bool numbered) {
  if (numbered && asked.EndsWith("%02d", false)) {
    // Drops the four characters of the suffix and leaves any digits before it: "Rock 1%02d" has
    // the stem "Rock 1", so number 3 gives "Rock 103".
    const nxString stem = asked.SubString(0, static_cast<int>(asked.Length()) - 4);
    for (int n = 1;; ++n) {
      const nxString candidate = stem + nxString().SetInt(n, "%02d");
      if (!ScannedInScope(node, candidate, node)) return candidate;
    }
  }
  nxString candidate = asked;
  // Has to come before the loop, which would let an empty name through as free.
  if (candidate.Length() == 0) candidate += "_1";
  while (ScannedInScope(node, candidate, node)) candidate += "_1";
  return candidate;
}

void CollectTree(nxBase* node, std::vector<nxBase*>& out) {
  // The node itself goes first, so the list has at least one entry and the first is the node the
  // walk started from.
  out.push_back(node);
  for (int i = 0; i < node->NumChildren(); ++i) CollectTree(node->Child(i), out);
}

// Random adds, renames (both ways), moves and removals (all four ways) on a small tree whose
// names keep colliding, some children sharing a name or held by a node other than their parent;
// after every step each node's look-up of every name finds what scanning its slots does,
// and every new name is the one counting up from 1 finds.
TEST(NodeBase, NameLookUpsFollowEveryChangeOfTheChildren) {
  // Some names only look like numbered ones: number 1 is written "01" and 7 "07", so "Box 1" and
  // "Box 007" take no number, and "Box 00" lies below the first number tried. "Rock 103" can be
  // reached from two patterns, as 3 after "Rock 1" and as 103 after "Rock ".
  const char* const kNames[] = {"Box 01",   "Box 02",  "Box 03",   "Box 10",     "Box 100",
                                "Box 1",    "Box",     "Box_1",    "Rock 123",   "Rock 1",
                                "Rock 103", "Rock 01", "Box %02d", "Rock 1%02d", "Rock %02D",
                                "",         "Box 00",  "Box 007"};
  const int kNameCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
  // A fixed seed repeats the same sequence, so the step number in a failure trace can be reached
  // again.
  uint32_t seed = 12345;
  auto random = [&](int n) {
    // Unsigned arithmetic wraps around by definition. The result is taken from bit 16 upwards
    // because the low bits of such a generator repeat after short periods.
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
  };
  RecNode root(nullptr, "Root");
  for (int step = 0; step < 4000; ++step) {
    SCOPED_TRACE(step);
    std::vector<nxBase*> nodes;
    CollectTree(&root, nodes);
    nxBase* node = nodes[static_cast<size_t>(random(static_cast<int>(nodes.size())))];
    const nxString name = kNames[random(kNameCount)];
    // A step whose condition does not hold changes nothing but is still checked. The limit of 40
    // nodes keeps the scans after each step short.
    const int op = random(9);
    if (op <= 1 && nodes.size() < 40) {
      RecNode* child = new RecNode(nullptr);
      child->SetRegisteredClassId(0);
      child->Init(node, 1);
      // Worked out before the call, while the tree is still in the state the name is chosen from.
      // The child is new and unnamed, so asking for the empty name is asking for its current one,
      // and it stays empty instead of becoming "_1".
      const nxString expected = name.Length() == 0 ? name : ScannedUniqueName(child, name, true);
      child->SetName(name);
      EXPECT_EQ(child->Name(), expected);
    } else if (op == 2 && node != &root) {
      const nxString expected = name == node->Name() ? name : ScannedUniqueName(node, name, true);
      node->SetName(name);
      EXPECT_EQ(node->Name(), expected);
    } else if (op == 3 && node != &root) {
      // Unlike SetName, this way has no exception for the current name: an unnamed node given the
      // empty text becomes "_1".
      const nxString expected = ScannedUniqueName(node, name, false);
      EXPECT_TRUE(node->SetParamFromString("name", name, nxWhoUser));
      EXPECT_EQ(node->Name(), expected);
    } else if (op == 4 && node->NumChildren() > 0) {
      EXPECT_TRUE(node->DestroyChild(random(node->NumChildren()), random(2) == 0));
    } else if (op == 5 && node != &root) {
      EXPECT_TRUE(nxDestroyObject(node));
    } else if (op == 6 && node->NumChildren() > 1) {
      node->MoveLastChildBefore(node->Child(random(node->NumChildren())));
    } else if (op == 7 && nodes.size() < 40) {
      // Named before it is added, by a node that is not its parent: the name may be taken.
      RecNode* stray = new RecNode(nullptr);
      stray->SetRegisteredClassId(0);
      // Without a parent or children there is nothing to collide with: a plain name is taken as it
      // is and "Box %02d" gives "Box 01". AddChild keeps the name, which is how namesakes get into
      // one parent.
      stray->SetName(name);
      node->AddChild(stray);
    } else if (op == 8) {
      // Looked up first, since the child is gone after the call.
      const bool present = ScannedChild(*node, name) != nullptr;
      EXPECT_EQ(node->DestroyChild(name, random(2) == 0), present);
    }
    // Nodes may have been destroyed in this step, so the old pointers must not be followed; the
    // list is collected again from the root.
    nodes.clear();
    CollectTree(&root, nodes);
    for (const nxBase* n : nodes) {
      // The fixed names test mostly misses, and the children's present names add the ones made up
      // on the way, such as "Box_1_1".
      std::vector<nxString> names(kNames, kNames + kNameCount);
      for (int i = 0; i < n->NumChildren(); ++i) names.push_back(n->Child(i)->Name());
      for (const nxString& looked : names) {
        // An assert, so that the first wrong look-up ends the test instead of repeating through
        // the remaining steps.
        ASSERT_EQ(n->Child(looked), ScannedChild(*n, looked))
            << n->Name().Str() << " / " << looked.Str();
      }
    }
  }
}

TEST(NodeBase, NumberingSkipsTheTakenNumbersOfEveryLevelOfTheScope) {
  RecNode root(nullptr, "Root");
  for (int i = 1; i <= 4; ++i) RecNode::MakeChild(&root, "Box %02d");
  RecNode* group = RecNode::MakeChild(&root, "Group");
  RecNode::MakeChild(group, "Box 05");
  // 1 to 4 are the root's, 5 the group's.
  EXPECT_EQ(RecNode::MakeChild(group, "Box %02d")->Name(), "Box 06");
  // A number given back is the next one taken.
  EXPECT_TRUE(root.DestroyChild("Box 02", true));
  EXPECT_EQ(RecNode::MakeChild(&root, "Box %02d")->Name(), "Box 02");
  // Renaming gives a number back just as destruction does.
  root.Child(nxString("Box 03"))->SetName("Crate");
  EXPECT_EQ(RecNode::MakeChild(&root, "Box %02d")->Name(), "Box 03");
  // A node asking again keeps its own number when nobody else has it.
  nxBase* own = root.Child(nxString("Box 04"));
  // Numbers 1 to 3 belong to siblings and 4 is its own, which does not count as taken, so 4 is the
  // lowest free one.
  own->SetName("Box %02d");
  EXPECT_EQ(own->Name(), "Box 04");
  // The group's 5 is out of the root's children's scope, not out of the group's.
  EXPECT_EQ(RecNode::MakeChild(&root, "Box %02d")->Name(), "Box 05");
  // Root's children now hold 1 to 5 and the group's 5 and 6, so the next free number in the group
  // is 7.
  EXPECT_EQ(RecNode::MakeChild(group, "Box %02d")->Name(), "Box 07");
}

// Two children of one name: the one in the earlier slot is found, however the slots move.
TEST(NodeBase, OfChildrenSharingANameTheEarlierSlotIsFound) {
  // The name is set while the node has no parent, so it stays "Twin" even when the holder has one
  // already; MakeChild would have produced "Twin_1".
  auto twin = [](nxBase& holder) {
    RecNode* node = new RecNode(nullptr);
    node->SetRegisteredClassId(0);
    node->SetName("Twin");
    return holder.AddChild(node);
  };
  RecNode root(nullptr, "Root");
  RecNode* first = RecNode::MakeChild(&root, "First");
  nxBase* early = twin(root);
  RecNode::MakeChild(&root, "Middle");
  nxBase* late = twin(root);
  EXPECT_EQ(root.Child(nxString("Twin")), early);
  // The slots go from First, early, Middle, late to First, late, early, Middle, so the later twin
  // now comes first.
  root.MoveLastChildBefore(early);
  EXPECT_EQ(root.Child(nxString("Twin")), late);
  root.MoveLastChildBefore(first);  // Middle to the front: the twins keep their order
  EXPECT_EQ(root.Child(nxString("Twin")), late);
  // First, Middle, Late, Early: the last fills the first slot.
  root.MoveLastChildBefore(late);
  // The slots are Middle, First, early, late before this call and Middle, late, First, early after
  // it.
  root.MoveLastChildBefore(first);
  ASSERT_EQ(root.Child(3), early);
  EXPECT_EQ(root.Child(nxString("Twin")), late);
  // Without keepOrder, early moves from the last slot into slot 0 and so passes late, which sits
  // in slot 1.
  EXPECT_TRUE(root.DestroyChild(0, false));
  EXPECT_EQ(root.Child(0), early);
  EXPECT_EQ(root.Child(nxString("Twin")), early);
  // Renamed away and back, a twin takes its slot's place again.
  late->SetParamFromString("name", "Other", nxWhoUser);
  EXPECT_EQ(root.Child(nxString("Twin")), early);
  late->SetName("Elsewhere");
  nxBase* third = twin(root);
  EXPECT_EQ(root.Child(nxString("Twin")), early);
  // Of the two remaining twins the one in the earlier slot is destroyed, and the name then leads
  // to the third.
  EXPECT_TRUE(root.DestroyChild("Twin", true));
  EXPECT_EQ(root.Child(nxString("Twin")), third);
}

// While a parent destroys its children, none of them is found by name through it any more.
TEST(NodeBase, ChildrenOfADyingParentAreNoLongerFoundByName) {
  struct Looking : RecNode {
    using RecNode::RecNode;
    void PreDestroy() override {
      // Asks for a sibling in an earlier slot and for the node itself, which is certainly still
      // alive; neither may be found through the parent.
      found = NodeByPath("First") != nullptr || NodeByPath("Looking") != nullptr;
      RecNode::PreDestroy();
    }
    bool* seen = nullptr;
    bool found = false;
    // The result is copied out here because the node no longer exists when the test reads it. The
    // pointer has to be set before the node is destroyed.
    ~Looking() override { *seen = found; }
  };
  // Starts as true, so the test also fails if the destructor is not run.
  bool found = true;
  {
    auto* root = new RecNode(nullptr);
    root->SetRegisteredClassId(0);
    RecNode::MakeChild(root, "First");
    auto* looking = new Looking(nullptr);
    looking->seen = &found;
    looking->SetRegisteredClassId(0);
    looking->Init(root, 1);
    looking->SetName("Looking");
    // Shows that the look-up works beforehand; otherwise finding nothing later would prove little.
    EXPECT_EQ(root->NodeByPath("First"), root->Child(0));
    EXPECT_TRUE(nxDestroyObject(root));
  }
  EXPECT_FALSE(found);
}

TEST(NodeBase, AChildAddedByAnotherNodeLeavesItsListWhenDestroyed) {
  RecNode root(nullptr, "Root");
  RecNode* holder = RecNode::MakeChild(&root, "Holder");
  RecNode* stray = new RecNode(nullptr);
  stray->SetRegisteredClassId(0);
  stray->SetName("Stray");
  // The node was built without a parent and Init is not called, so the holder's slot is its only
  // tie to the tree.
  holder->AddChild(stray);
  EXPECT_EQ(holder->Child(nxString("Stray")), stray);
  stray->SetName("Renamed");
  // The holder's look-up by name must follow the rename at once: the old name is gone and the new
  // one is found.
  EXPECT_EQ(holder->Child(nxString("Stray")), nullptr);
  EXPECT_EQ(holder->Child(nxString("Renamed")), stray);
  EXPECT_TRUE(nxDestroyObject(stray));
  EXPECT_EQ(holder->NumChildren(), 0);
  EXPECT_EQ(holder->Child(nxString("Renamed")), nullptr);
}

TEST(NodeBase, UserCreateRunsTheHookOnlyWhenAskedToRecord) {
  // The hook below captures nothing and reaches this list only because it is static. Being static
  // it also outlasts the test, so it is emptied first in case the test runs again.
  static std::vector<nxBase*> recorded;
  recorded.clear();
  RecNode node;
  EXPECT_TRUE(node.UserCreate(1));  // no hook installed
  nxUndoNodeCreation = [](const std::vector<nxBase*>& nodes) { recorded = nodes; };
  node.UserCreate(0);
  EXPECT_TRUE(recorded.empty());
  node.UserCreate(1);
  EXPECT_EQ(recorded, std::vector<nxBase*>{&node});
  // The hook is global; left in place it would keep recording nodes created by later tests.
  nxUndoNodeCreation = nullptr;
}

}  // namespace
