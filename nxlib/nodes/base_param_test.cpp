// Tests of parameter values: the change protocol's calls in order, equality, text forms,
// wrong types, flags, groups and re-entrant handlers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/nodes/undo_hooks.h"
#include "nxlib/nodes/undo_token.h"

using nxtest::Capture;
using nxtest::Log;
using nxtest::MessageCounter;
using nxtest::RecNode;
using nxtest::RecReport;

namespace {

// The undo hooks below capture nothing, so they reach the running test's log through this pointer.
// SetUp aims it at the fixture's log and TearDown clears it once the hooks are gone.
Log* undoLog = nullptr;

// A root with two children, B linking to A through "input"; every call lands in one log, and
// the integer and string undo hooks are installed and recorded.
class ChangeProtocol : public testing::Test {
 protected:
  // The order here matters: the hooks go in before the nodes exist, the link is made next, and the
  // observers are attached last. Whatever this preparation logs is wiped at the end, so a test
  // starts with an empty log, int_value at 3 and B as A's only output.
  void SetUp() override {
    undoLog = &log;
    // The node's name is read when the hook runs, not when the write began. That is why a rename
    // is logged as "_1_1.name old 'A'": by then the new name is already stored.
    nxUndoNodeParamInt = [](nxBase* node, int index, const int* old, nxBase*) {
      undoLog->push_back("Undo " + nxtest::NameOf(node) + "." + node->ParamName(index).Str() +
                         " old " + std::to_string(*old));
    };
    nxUndoNodeParamString = [](nxBase* node, int index, const nxString* old, nxBase*) {
      undoLog->push_back("Undo " + nxtest::NameOf(node) + "." + node->ParamName(index).Str() +
                         " old '" + old->Str() + "'");
    };
    a = RecNode::MakeChild(&root, "A", &log);
    b = RecNode::MakeChild(&root, "B", &log);
    // The bare name finds the sibling A and makes B an output of A. The "Dependency B" line that
    // later tests expect after a change of A comes from this link.
    EXPECT_TRUE(b->SetParam(RecNode::kInput, nxString("A"), nxWhoUser));
    a->AttachParamReport(&report);
    b->AttachParamReport(&report);
    log.clear();
  }
  // The hooks are global and would outlive the fixture, and a later test that wrote an integer
  // would then push into a null undoLog. The token hook is set by one test only, but clearing it
  // here covers that test however it ends.
  void TearDown() override {
    nxUndoNodeParamInt = nullptr;
    nxUndoNodeParamString = nullptr;
    nxUndoCopyCurrentUndoToken = nullptr;
    undoLog = nullptr;
  }

  // The log is declared before the report and the root, which hold its address. Members are
  // destroyed in reverse order, so the log is still there while the nodes go down.
  Log log;
  RecReport report{&log};
  RecNode root{&log, "Root"};
  // Both are made under root, and the fixture never deletes them itself.
  RecNode* a = nullptr;
  RecNode* b = nullptr;
};

// This is the full sequence for one changed value: the notice before the store, the undo record
// with the old value 3, the node's own handler, the nodes downstream, the parent, and the observer
// last. The other protocol tests check which of these steps drop out.
TEST_F(ChangeProtocol, ValueWriteTellsRootRecordsStoresAndNotifiesInOrder) {
  EXPECT_TRUE(a->SetParam(RecNode::kInt, 7, nxWhoUser, false));
  EXPECT_EQ(a->intValue, 7);
  EXPECT_EQ(log, Log({"Pre A.int_value by user", "Undo A.int_value old 3",
                      "Changed A.int_value by user", "Dependency B from A.int_value via A",
                      "ChildChanged A.int_value", "Report A.int_value"}));
}

// A number written without the force flag is the unforced value write, by name and by index,
// never the string write (which refuses a numeric parameter).
TEST_F(ChangeProtocol, NumbersWithoutTheFlagAreUnforcedValueWrites) {
  // No "Undo" line is expected, because the fixture installs hooks for integers and strings only.
  // An integer write in the same place would log six lines instead of five.
  EXPECT_TRUE(a->SetParam("real_value", 2.5, nxWhoUser));
  EXPECT_EQ(a->realValue, 2.5);
  EXPECT_EQ(log, Log({"Pre A.real_value by user", "Changed A.real_value by user",
                      "Dependency B from A.real_value via A", "ChildChanged A.real_value",
                      "Report A.real_value"}));
  log.clear();
  // False here means "nothing changed", not an error. The value is already 2.5, so neither the
  // form by name nor the one by index may reach a handler.
  EXPECT_FALSE(a->SetParam("real_value", 2.5, nxWhoUser));
  EXPECT_FALSE(a->SetParam(RecNode::kReal, 2.5, nxWhoUser));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(a->SetParam(RecNode::kReal, -1.0, nxWhoUser));
  EXPECT_EQ(a->realValue, -1.0);
  EXPECT_TRUE(a->SetParam("int_value", 9, nxWhoUser));
  EXPECT_EQ(a->intValue, 9);
  // 0.75 has an exact binary form, so comparing floats with EXPECT_EQ is sound here; 0.1 would not
  // survive the trip through a double unchanged.
  EXPECT_TRUE(a->SetParam("single", 0.75f, nxWhoUser));
  EXPECT_EQ(a->single, 0.75f);
}

// The integer starts at 3, so this write stops at the comparison, before even the first notice.
TEST_F(ChangeProtocol, UnforcedEqualWriteDoesNothing) {
  EXPECT_FALSE(a->SetParam(RecNode::kInt, 3, nxWhoUser, false));
  EXPECT_TRUE(log.empty());
}

// Forcing skips the comparison's early exit but not its result: the handlers run, yet no undo
// record is made, since the old and new values are both 3.
TEST_F(ChangeProtocol, ForcedEqualWriteNotifiesWithoutRecording) {
  EXPECT_TRUE(a->SetParam(RecNode::kInt, 3, nxWhoSystem, true));
  EXPECT_EQ(log, Log({"Pre A.int_value by system", "Changed A.int_value by system",
                      "Dependency B from A.int_value via A", "ChildChanged A.int_value",
                      "Report A.int_value"}));
}

TEST_F(ChangeProtocol, NoValueIsRecordedWhileAnUndoTokenIsCurrent) {
  // With this hook filling in a token, the integer hook must stay silent although it is still
  // installed and the value really changes from 3 to 8. The log then has five lines, and "Changed"
  // moves up to index 1, where "Undo" would have stood.
  nxUndoCopyCurrentUndoToken = [](nxUndoToken& token) {
    token.kind = 1;
    token.identifier = 5;
  };
  EXPECT_TRUE(a->SetParam(RecNode::kInt, 8, nxWhoUser, false));
  EXPECT_EQ(a->intValue, 8);
  EXPECT_EQ(log.size(), 5u);
  EXPECT_EQ(log[1], "Changed A.int_value by user");
}

// The chain is A to B to C. The notice keeps A as its origin all the way while "via" names the
// node just upstream, so C hears "from A.real_value via B". The whole chain is told before the
// parent and the observer.
TEST_F(ChangeProtocol, NoticesTravelDownstreamThroughEveryOutput) {
  RecNode* c = RecNode::MakeChild(&root, "C", &log);
  EXPECT_TRUE(c->SetParam(RecNode::kInput, nxString("B"), nxWhoUser));
  log.clear();
  EXPECT_TRUE(a->SetParam(RecNode::kReal, 2.0, nxWhoUser, false));
  EXPECT_EQ(log,
            Log({"Pre A.real_value by user", "Changed A.real_value by user",
                 "Dependency B from A.real_value via A", "Dependency C from A.real_value via B",
                 "ChildChanged A.real_value", "Report A.real_value"}));
}

// Twenty new nodes plus the fixture's B make 21 outputs, and the count of notices must match the
// count of outputs.
TEST_F(ChangeProtocol, EveryOneOfManyOutputsIsTold) {
  for (int i = 0; i < 20; ++i) {
    RecNode* user = RecNode::MakeChild(&root, "User", &log);
    EXPECT_TRUE(user->SetParam(RecNode::kInput, nxString("A"), nxWhoUser));
  }
  log.clear();
  EXPECT_TRUE(a->SetParam(RecNode::kInt, 4, nxWhoUser, false));
  int told = 0;
  // Searching backwards from position 0 can match only at the start of the line, so this is a
  // prefix test; its truth value adds 1 or 0 to the count.
  for (const std::string& line : log) told += line.rfind("Dependency ", 0) == 0;
  EXPECT_EQ(told, 21);
  EXPECT_EQ(a->NumOutputs(), 21);
}

// Unlike a numeric write, a string write has no early exit for an equal value: it returns true and
// runs the handlers. Only the undo record depends on a difference, so it is missing for "abc" over
// "abc" and appears once "new" is written.
TEST_F(ChangeProtocol, StringWriteWithTheSameTextStillRunsTheHandlers) {
  EXPECT_TRUE(a->SetParam(RecNode::kText, nxString("abc"), nxWhoUser));
  EXPECT_EQ(log, Log({"Pre A.text by user", "Changed A.text by user",
                      "Dependency B from A.text via A", "ChildChanged A.text", "Report A.text"}));
  log.clear();
  EXPECT_TRUE(a->SetParam("text", "new", nxWhoUser));
  EXPECT_EQ(log[1], "Undo A.text old 'abc'");
  EXPECT_EQ(a->text, "new");
}

TEST_F(ChangeProtocol, WritingTheNameMakesItUniqueAndRewritesIncomingLinks) {
  RecNode* group = RecNode::MakeChild(&root, "Group", &log);
  // Far sits one level below A's siblings, so it has to name A by the path "/A". That gives the
  // rename two kinds of link text to rewrite.
  RecNode* far = RecNode::MakeChild(group, "Far", &log);
  EXPECT_TRUE(far->SetParam(RecNode::kInput, nxString("/A"), nxWhoUser));
  // This sibling occupies "_1" so that the empty name written below cannot settle on it and has to
  // become "_1_1".
  RecNode::MakeChild(&root, "_1");
  MessageCounter counter(a);
  log.clear();
  // Index 1 is the name parameter. Writing it through SetParam is what makes the name unique,
  // sends the rename message and rewrites the links; SetName, tested next, does none of the link
  // work.
  EXPECT_TRUE(a->SetParam(1, nxString(), nxWhoUser));
  EXPECT_EQ(a->Name(), "_1_1");
  EXPECT_EQ(counter.Count(kNxNodeRenamedMessage), 1);
  // A sibling gets the bare name, a node elsewhere the path; both still link to A, and the
  // rewrite runs only their observers (same node, new text).
  EXPECT_EQ(b->input.LinkString(), "_1_1");
  EXPECT_EQ(far->input.LinkString(), "/_1_1");
  EXPECT_EQ(b->input.LinkedNode(true), a);
  EXPECT_EQ(far->input.LinkedNode(true), a);
  // The root hears before the name is stored; Far has no observer attached.
  EXPECT_EQ(log, Log({"Pre A.name by user", "Undo _1_1.name old 'A'",
                      "GuiChanged _1_1.name by user", "Undo B.input old 'A'", "Report B.input",
                      "Undo Far.input old '/A'", "ChildGuiChanged _1_1.name", "Report _1_1.name"}));
}

// SetName stores the name and stops there. B's link text still says "A" afterwards, so a caller
// who needs incoming links to follow must write the name parameter instead.
TEST_F(ChangeProtocol, SetNameRunsNoNoticesAndRewritesNoLinks) {
  a->SetName("Renamed");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(b->input.LinkString(), "A");
}

// A is a direct child of the root, so "A" seen from its sibling B and "/A" seen from the root are
// the same node. The comparison that decides on the handlers looks at the node found, not at the
// text.
TEST_F(ChangeProtocol, LinkToAnotherPathOfTheSameNodeRunsOnlyTheObserver) {
  EXPECT_TRUE(b->SetParam(RecNode::kInput, nxString("/A"), nxWhoUser));
  EXPECT_EQ(b->input.LinkString(), "/A");
  // The new text is stored (and offered for undo) but counts as no change.
  EXPECT_EQ(log, Log({"Undo B.input old 'A'", "Report B.input"}));
}

TEST_F(ChangeProtocol, LinkToAnotherNodeIsAFullChange) {
  RecNode* c = RecNode::MakeChild(&root, "C", &log);
  log.clear();
  EXPECT_TRUE(b->SetParam(RecNode::kInput, nxString("C"), nxWhoUser));
  // There is no "Dependency" line because B feeds no other node. The old text is still recorded,
  // so an undo can restore the link to A.
  EXPECT_EQ(log, Log({"Pre B.input by user", "Undo B.input old 'A'", "Changed B.input by user",
                      "ChildChanged B.input", "Report B.input"}));
  // Moving a link must update both ends: A loses its entry for B and C gains one. A stale entry
  // would keep sending A's notices to B.
  EXPECT_EQ(a->NumOutputs(), 0);
  ASSERT_EQ(c->NumOutputs(), 1);
  EXPECT_EQ(c->OutputNode(0), b);
  // The index kept with an output belongs to the node that receives the link, so it is B's input
  // parameter and not a parameter of C.
  EXPECT_EQ(c->OutputParamIndex(0), RecNode::kInput);
}

// A path that names no node is a change of what the link asks for, also when the old path named
// none either; only the same text again is no change.
TEST_F(ChangeProtocol, LinkToAPathThatNamesNoNodeIsAFullChange) {
  struct Case {
    const char* path;
    bool change;
  };
  // The cases build on each other, since the link keeps the path of the case before. "A" to
  // "Missing" loses a node, "Missing" to "/Elsewhere/Missing" swaps one unresolved path for
  // another, the repeat changes nothing, and the empty text clears the link.
  const Case kCases[] = {
      {"Missing", true}, {"/Elsewhere/Missing", true}, {"/Elsewhere/Missing", false}, {"", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    log.clear();
    EXPECT_TRUE(b->SetParam(RecNode::kInput, nxString(c.path), nxWhoUser));
    EXPECT_EQ(b->input.LinkString(), c.path);
    EXPECT_EQ(b->input.LinkedNode(true), nullptr);
    // Only the presence of the two handler lines depends on the case. The write itself returns
    // true and the observer is told last even for the repeated path.
    const bool handled = std::find(log.begin(), log.end(), "Changed B.input by user") != log.end();
    EXPECT_EQ(handled, c.change);
    EXPECT_EQ(std::find(log.begin(), log.end(), "Pre B.input by user") != log.end(), c.change);
    EXPECT_EQ(log.back(), "Report B.input");
  }
  // A was detached when the link moved to "Missing", and none of the later paths brings it back.
  EXPECT_EQ(a->NumOutputs(), 0);
}

// A refusal has to come before anything is stored or announced. Both cases therefore expect an
// empty log, an empty link text and unchanged output counts: one for A, which still feeds B, and
// none for B.
TEST_F(ChangeProtocol, CyclesAreRefusedAndTheNetworkIsLeftUnchanged) {
  struct Case {
    const char* path;
    const char* name;
  };
  // A linking to itself, and A linking to B, which already takes input from A.
  const Case kCases[] = {{"A", "A"}, {"B", "B"}};
  // The first case is a node feeding itself. In the second, B is already found downstream of A
  // through A's outputs, so letting B feed A would close the loop.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    log.clear();
    nxtest::Output o =
        Capture([&] { EXPECT_FALSE(a->SetParam(RecNode::kInput, nxString(c.path), nxWhoUser)); });
    EXPECT_EQ(o.out, std::string("Node cycles!\n") + c.name +
                         " couldn't be connected to the Input input of A because this would "
                         "cause a circular path in the node network.\n");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(a->input.LinkString(), "");
    EXPECT_EQ(a->input.LinkedNode(true), nullptr);
    EXPECT_EQ(a->NumOutputs(), 1);
    EXPECT_EQ(b->NumOutputs(), 0);
  }
  // The whole-value write refuses too.
  nxNodeLink link;
  link.SetOwner(a, RecNode::kInput);
  link.SetLinkString("B");
  nxtest::Output o = Capture([&] { EXPECT_FALSE(a->SetParam(RecNode::kInput, link, nxWhoUser)); });
  EXPECT_NE(o.out.find("circular path"), std::string::npos);
  EXPECT_EQ(b->NumOutputs(), 0);
}

TEST_F(ChangeProtocol, GuiActivationSendsItsMessageAndRunsTheNotices) {
  MessageCounter counter(a);
  // Activation sends a message carrying the parameter's index and also runs the change notices,
  // starting at "Changed" with no "Pre" before it.
  a->SetParamGuiActivated("int_value", false);
  EXPECT_FALSE(a->IsParamGuiActivated(RecNode::kInt));
  EXPECT_EQ(counter.ids, std::vector<uint32_t>{kNxParamGuiActivatedMessage});
  EXPECT_EQ(counter.indices, std::vector<int32_t>{RecNode::kInt});
  EXPECT_EQ(log[0], "Changed A.int_value by system");
  log.clear();
  // Enabling and disabling send only their messages and leave the log empty. The unknown name
  // "nothing" must send none either, which the count of one disabled message confirms.
  a->SetParamGuiEnabled(RecNode::kInt, true);
  a->SetParamGuiEnabled(RecNode::kInt, false);
  a->SetParamGuiEnabled("nothing", false);
  EXPECT_FALSE(a->IsParamGuiEnabled(RecNode::kInt));
  EXPECT_EQ(counter.Count(kNxParamGuiEnabledMessage), 1);
  EXPECT_EQ(counter.Count(kNxParamGuiDisabledMessage), 1);
  EXPECT_TRUE(log.empty());
}

TEST_F(ChangeProtocol, HandlersMayWriteRenameAndDestroyDuringNotices) {
  // A has outputs B, C and D. B's handler writes a parameter of A, renames C and destroys D
  // before D has heard the notice: D must not be told, the others must.
  RecNode* c = RecNode::MakeChild(&root, "C", &log);
  RecNode* d = RecNode::MakeChild(&root, "D", &log);
  EXPECT_TRUE(c->SetParam(RecNode::kInput, nxString("A"), nxWhoUser));
  EXPECT_TRUE(d->SetParam(RecNode::kInput, nxString("A"), nxWhoUser));
  // B's handler writes a parameter of A, and that write sends B a notice of its own. Without this
  // guard the handler would call itself again and again.
  bool once = false;
  b->onDependency = [&](nxBase* origin) {
    if (once) return;
    once = true;
    // This nested write runs to its end inside the outer notice, so C and D both hear about
    // real_value before the next two lines rename one and destroy the other.
    EXPECT_TRUE(a->SetParam(RecNode::kReal, 9.0, b, false));
    EXPECT_TRUE(c->SetParam(1, nxString("C2"), b));
    // From here on d points to a destroyed node, so the test looks D up by name instead of using
    // the pointer.
    EXPECT_TRUE(root.DestroyChild("D", true));
  };
  log.clear();
  EXPECT_TRUE(a->SetParam(RecNode::kInt, 1, nxWhoUser, false));
  EXPECT_EQ(a->realValue, 9.0);
  EXPECT_EQ(c->Name(), "C2");
  EXPECT_EQ(root.Child(nxString("D")), nullptr);
  // The prefix for C includes both the new name and int_value, so it matches only the outer
  // notice. The nested one was logged earlier, under the name "C" and for real_value.
  int dependencyOfD = 0, dependencyOfC = 0;
  for (const std::string& line : log) {
    dependencyOfD += line.rfind("Dependency D", 0) == 0;
    dependencyOfC += line.rfind("Dependency C2 from A.int_value", 0) == 0;
  }
  // The nested real-value write reached C and D while D still lived; the outer notice reached
  // C only.
  EXPECT_EQ(dependencyOfD, 1);
  EXPECT_EQ(dependencyOfC, 1);
  // B and C remain; destroying D also took its entry out of A's outputs.
  EXPECT_EQ(a->NumOutputs(), 2);
}

TEST(NodeParams, EqualityRulesOfEveryValueType) {
  RecNode node;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The field is set directly, without SetParam, so the next write compares NaN with NaN. NaN is
  // unequal to itself, so an unforced write of it still counts as a change.
  node.realValue = nan;
  EXPECT_TRUE(node.SetParam(RecNode::kReal, nan, nxWhoUser, false));
  EXPECT_FALSE(node.SetParam(RecNode::kVec, nxVector(1, 2, 3), nxWhoUser, false));
  EXPECT_TRUE(node.SetParam(RecNode::kVec, nxVector(1, 2, 4), nxWhoUser, false));
  EXPECT_FALSE(node.SetParam(RecNode::kVec2, nx2Vector(1, 2), nxWhoUser, false));
  EXPECT_FALSE(node.SetParam(RecNode::kSingle, 0.25f, nxWhoUser, false));
  EXPECT_FALSE(node.SetParam(RecNode::kPtr, nxPtr(nullptr), nxWhoUser, false));
  EXPECT_TRUE(node.SetParam(RecNode::kPtr, nxPtr(&node), nxWhoUser, false));
  EXPECT_FALSE(node.SetParam(RecNode::kFlag, static_cast<unsigned char>(0), nxWhoUser, false));
  // Colours: a tag of 0 matches any tag and never replaces the stored one.
  ASSERT_EQ(node.colour.tag, 100);
  // The stored colour is 1 1 1 with tag 100. Tag 0 matches it, so equal channels mean no change;
  // with red at 0.5 the channels are stored but the tag stays 100. Tag 200 differs from 100 and is
  // a change by itself.
  EXPECT_FALSE(node.SetParam(RecNode::kColour, nxManRgb(1, 1, 1, 0), nxWhoUser, false));
  EXPECT_TRUE(node.SetParam(RecNode::kColour, nxManRgb(0.5f, 1, 1, 0), nxWhoUser, false));
  EXPECT_EQ(node.colour.tag, 100);
  EXPECT_TRUE(node.SetParam(RecNode::kColour, nxManRgb(0.5f, 1, 1, 200), nxWhoUser, false));
  EXPECT_EQ(node.colour.tag, 200);
  // The rule holds for reading too: a stored tag of 0 leaves the caller's 7 in place, while the
  // channels are copied out.
  nxManRgb out(0, 0, 0, 7);
  node.colour.tag = 0;
  EXPECT_TRUE(node.GetParam(RecNode::kColour, out, nxWhoUser));
  EXPECT_EQ(out.tag, 7);
  EXPECT_EQ(out.r, 0.5f);
}

TEST(NodeParams, VectorUndoHookNamesTheOneChangedComponent) {
  // The vector is static so that the hook can use it without a capture. It then outlives one run
  // of the test, which is why it is cleared before use.
  static std::vector<int32_t> components;
  components.clear();
  nxUndoNodeParamVector = [](nxBase*, int, const nxVector*, const int32_t* c, nxBase*) {
    components.push_back(*c);
  };
  RecNode node;
  // Starting from 1 2 3, the first write changes only the second component and reports 2, and the
  // next changes only the third and reports 3. The last changes the first two at once, which no
  // single number can name, so it reports 0.
  node.SetParam(RecNode::kVec, nxVector(1, 5, 3), nxWhoUser, false);
  node.SetParam(RecNode::kVec, nxVector(1, 5, 6), nxWhoUser, false);
  node.SetParam(RecNode::kVec, nxVector(0, 0, 6), nxWhoUser, false);
  nxUndoNodeParamVector = nullptr;
  EXPECT_EQ(components, (std::vector<int32_t>{2, 3, 0}));
}

// A read takes the numbers it needs from the start of the text and ignores the rest, so "1 2 3 4"
// gives a vector of 1 2 3. Too few numbers fail as a whole: "1 2" leaves the default 1 2 3
// untouched.
TEST(NodeParams, TextFormsOfEveryTypeInBothDirections) {
  struct Case {
    const char* param;
    const char* text;
    bool ok;
    const char* written;  // GetStringFromParam afterwards
    const char* err;      // standard error of the read
  };
  // The same text prints differently by storage. 0.1 kept as a double comes back as "0.1", but a
  // colour channel or a single real holds the nearest float, which shows as "0.1000000015" when
  // written out.
  const Case kCases[] = {
      {"int_value", "42", true, "42", ""},
      {"int_value", "-7 trailing", true, "-7", ""},
      {"int_value", "abc", false, "3", "ERROR: abc: Expected 1x integer for parameter int_value\n"},
      {"real_value", "0.1", true, "0.1", ""},
      {"real_value", "x", false, "0.5", "ERROR: x: Expected 1x real for parameter real_value\n"},
      {"vec", "1 2 3 4", true, "1 2 3", ""},
      {"vec", "0.5 -2 1e3", true, "0.5 -2 1000", ""},
      {"vec", "1 2", false, "1 2 3", "ERROR: 1 2: Expected 3x real for parameter vec\n"},
      {"colour", "0.5 0.25 1", true, "0.5 0.25 1", ""},
      {"colour", "0.1 0 0", true, "0.1000000015 0 0", ""},
      {"colour", "1", false, "1 1 1", "ERROR: 1: Expected 3x real for parameter colour\n"},
      {"text", "hello world", true, "hello world", ""},
      {"flag", "1", true, "1", ""},
      {"flag", "257", true, "1", ""},
      {"flag", "yes", false, "0", "ERROR: yes: Expected 0 or 1 for parameter flag\n"},
      {"vec2", "3 4", true, "3 4", ""},
      {"vec2", "3", false, "1 2", "ERROR: 3: Expected 2x real for parameter vec2\n"},
      {"single", "0.1", true, "0.1000000015", ""},
      {"single", "-", false, "0.25", "ERROR: -: Expected 1x real for parameter single\n"},
      {"file", "/tmp/a.png", true, "/tmp/a.png", ""},
      {"input", "Nowhere", true, "Nowhere", ""},
      {"ptr", "1", false, "", "ERROR: SetParamFromString: Unsupported parameter type: pointer!\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.param) + " <- " + c.text);
    // A fresh node for each case means that a failed read must show the default value and not what
    // an earlier case left behind.
    RecNode node;
    nxtest::Output o =
        Capture([&] { EXPECT_EQ(node.SetParamFromString(c.param, c.text, nxWhoSystem), c.ok); });
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(o.out, "");
    int index = 0;
    ASSERT_TRUE(node.FindParam(index, c.param));
    // The output starts as "junk" to show that it is overwritten even when the call fails: a
    // pointer has no text form and gives an empty string and false.
    nxString written("junk");
    EXPECT_EQ(node.GetStringFromParam(index, written, nxWhoSystem),
              node.ParamType(index) != kNxParamPtr);
    EXPECT_EQ(written, c.written);
  }
}

// A value read from a project that does not read names its node, so that the line says where.
TEST(NodeParams, AValueThatDoesNotReadNamesItsNode) {
  // The child has a name, so the message gains the prefix "Render 1: " that the nameless nodes of
  // the test above did not produce.
  RecNode root;
  RecNode* node = RecNode::MakeChild(&root, "Render 1");
  const nxtest::Output o =
      Capture([&] { EXPECT_FALSE(node->SetParamFromString("int_value", "nan", nxWhoSystem)); });
  EXPECT_EQ(o.err, "ERROR: Render 1: nan: Expected 1x integer for parameter int_value\n");
  EXPECT_EQ(o.out, "");
}

// A number read as text past its read limits is held to the nearer end with a warning naming
// the node and the value; one within them, or a parameter without limits, reads as it is.
TEST(NodeParams, ReadLimitsHoldNumbersReadAsTextWithAWarning) {
  struct Case {
    const char* param;
    const char* text;
    const char* written;
    const char* out;
  };
  // The wording follows the limits set below: one open end gives "above its limit of", two closed
  // ends give "outside its range of". NaN has no nearer end; it goes to the lower limit where
  // there is one, so real_value becomes -1, and otherwise to the upper, so single becomes 2.
  const Case kCases[] = {
      {"int_value", "42", "42", ""},
      {"int_value", "2147483647", "100",
       "Warning: N: int_value 2147483647 lies above its limit of 100, so 100 is used.\n"},
      {"int_value", "-2147483648", "-2147483648", ""},
      {"real_value", "-1", "-1", ""},
      {"real_value", "1e30", "10",
       "Warning: N: real_value 1e+30 lies outside its range of -1 to 10, so 10 is used.\n"},
      {"real_value", "-inf", "-1",
       "Warning: N: real_value -inf lies outside its range of -1 to 10, so -1 is used.\n"},
      {"real_value", "nan", "-1",
       "Warning: N: real_value nan lies outside its range of -1 to 10, so -1 is used.\n"},
      {"single", "inf", "2", "Warning: N: single inf lies above its limit of 2, so 2 is used.\n"},
      {"single", "nan", "2", "Warning: N: single nan lies above its limit of 2, so 2 is used.\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.param) + " <- " + c.text);
    RecNode root;
    RecNode* node = RecNode::MakeChild(&root, "N");
    // An infinite lower bound leaves that side open, so the smallest integer, -2147483648, passes
    // unchanged while anything above 100 is held to 100.
    node->SetParamReadLimits("int_value", -HUGE_VAL, 100);
    node->SetParamReadLimits("real_value", -1, 10);
    node->SetParamReadLimits("single", -HUGE_VAL, 2);
    // A value that had to be held still counts as a successful read, and its message is a warning
    // on standard output, not an error.
    const nxtest::Output o =
        Capture([&] { EXPECT_TRUE(node->SetParamFromString(c.param, c.text, nxWhoSystem)); });
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, "");
    int index = 0;
    ASSERT_TRUE(node->FindParam(index, c.param));
    nxString written;
    node->GetStringFromParam(index, written, nxWhoSystem);
    EXPECT_EQ(written, c.written);
  }
  // Without limits the largest integer reads as it is.
  RecNode plain;
  EXPECT_TRUE(plain.SetParamFromString("int_value", "2147483647", nxWhoSystem));
  EXPECT_EQ(plain.intValue, 2147483647);
}

// A colour read as text that is not finite is refused with a warning, and the parameter keeps
// what it held (its default in a project being read): no formula passes it on to the pixels.
TEST(NodeParams, AColourReadAsTextThatIsNotFiniteIsRefusedWithAWarning) {
  // These texts do parse as three numbers, so the "Expected 3x real" error does not apply and a
  // separate warning is printed. One bad channel refuses the whole colour: with "0.5 -inf 0" the
  // red of 0.5 is not stored either.
  for (const char* text : {"nan nan nan", "inf inf inf", "0.5 -inf 0", "1 1 nan"}) {
    SCOPED_TRACE(text);
    RecNode root;
    RecNode* node = RecNode::MakeChild(&root, "Constant");
    const nxtest::Output o =
        Capture([&] { EXPECT_FALSE(node->SetParamFromString("colour", text, nxWhoSystem)); });
    EXPECT_EQ(o.out, std::string("Warning: Constant: colour \"") + text +
                         "\" is not a colour, so it stays 1 1 1.\n");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(node->colour.r, 1.0f);
    EXPECT_EQ(node->colour.g, 1.0f);
  }
}

TEST(NodeParams, TextFormsOfWidgetsAndUnknownCodes) {
  // The constructor adds four entries behind those of RecNode, in the order the table below relies
  // on: button, tab, separator, and a parameter with type code 42.
  struct Node : RecNode {
    Node() {
      DeclareParam(kNxParamPushButton, &button, "button", nullptr);
      GuiTab("Tab label", "tab");
      Gui(kNxGuiSeparator);
      DeclareParam(static_cast<nxParamType>(42), &button, "odd", nullptr);
    }
    int button = 0;
  } node;
  // kChained is the last index RecNode declares, so the entries added above start right after it.
  // A new parameter in RecNode must keep this true.
  const int first = RecNode::kChained + 1;
  struct Case {
    int index;
    const char* getErr;
    const char* setErr;
  };
  // Reading a widget as text fails without a message, while writing one is an error. Only code 42
  // is reported in both directions.
  const Case kCases[] = {
      {first, "", "ERROR: SetParamFromString: Unsupported parameter type: widget!\n"},
      {first + 1, "", "ERROR: SetParamFromString: Bad parameter type!\n"},
      {first + 2, "", "ERROR: SetParamFromString: Bad parameter type!\n"},
      {first + 3, "ERROR: GetStringFromParam: Bad parameter type!\n",
       "ERROR: SetParamFromString: Bad parameter type!\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    nxString out("junk");
    nxtest::Output get =
        Capture([&] { EXPECT_FALSE(node.GetStringFromParam(c.index, out, nullptr)); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(get.err, c.getErr);
    nxtest::Output set =
        Capture([&] { EXPECT_FALSE(node.SetParamFromString(c.index, "1", nullptr)); });
    EXPECT_EQ(set.err, c.setErr);
  }
  void* widget = nullptr;
  // For a tab, the widget pointer leads to its label text, so a caller has to know the kind of
  // entry before casting.
  EXPECT_TRUE(node.GetWidget(first + 1, &widget, nxWhoUser));
  EXPECT_EQ(*static_cast<nxString*>(widget), "Tab label");
  nxtest::Output o =
      Capture([&] { EXPECT_FALSE(node.GetWidget(RecNode::kInt, &widget, nullptr)); });
  EXPECT_EQ(o.out,
            "Warning: GetParam: Not a widget, parameter: \"int_value\" in class: "
            "UNREGISTERED_CLASS\n");
  o = Capture([&] { EXPECT_FALSE(node.SetParamFromString("nope", "1", nullptr)); });
  EXPECT_EQ(o.out,
            "Warning: SetParamFromString: Unknown parameter: \"nope\" in class: "
            "UNREGISTERED_CLASS\n");
}

// The integer is already 3, so an unforced write would return false. Only two lines are logged
// because this node has no parent, outputs or observer, and no undo hook is installed.
TEST(NodeParams, TextReadsAreForcedWrites) {
  Log log;
  RecNode node(&log, "N");
  EXPECT_TRUE(node.SetParamFromString("int_value", "3", nxWhoSystem));
  EXPECT_EQ(log, Log({"Pre N.int_value by system", "Changed N.int_value by system"}));
}

TEST(NodeParams, WrongTypesAreReportedAndChangeNothing) {
  RecNode node;
  struct Case {
    std::function<bool()> call;
    const char* warning;
  };
  // The table's calls capture these variables by reference, so they have to be declared before it
  // and live as long as it does.
  double d = 0;
  float f = 0;
  nxString s;
  // In the messages "Expected" is the type the parameter was declared with and "got" is the one
  // the caller used. The last case goes through LinkedNode, which reports under the name GetParam
  // and returns null for a parameter that is not a link.
  const Case kCases[] = {
      {[&] { return node.GetParam(RecNode::kSingle, d, nullptr); },
       "GetParam: Wrong type for parameter: \"single\" in class: UNREGISTERED_CLASS. Expected "
       "type 9, got type 1"},
      {[&] { return node.GetParam(RecNode::kFlag, s, nullptr); },
       "GetParam: Wrong type for parameter: \"flag\" in class: UNREGISTERED_CLASS. Expected "
       "type 6, got type 4"},
      {[&] { return node.SetParam(RecNode::kInt, 1.5, nullptr, false); },
       "SetParam: Wrong type for parameter: \"int_value\" in class: UNREGISTERED_CLASS. "
       "Expected type 0, got type 1"},
      {[&] { return node.SetParam(RecNode::kVec, nxString("x"), nullptr); },
       "SetParam: Wrong type for parameter: \"vec\" in class: UNREGISTERED_CLASS. Expected "
       "type 2, got type 4"},
      {[&] { return node.SetParam(RecNode::kText, nxNodeLink(), nullptr); },
       "SetParam: Wrong type for parameter: \"text\" in class: UNREGISTERED_CLASS. Expected "
       "type 4, got type 7"},
      {[&] { return node.GetParam("missing", f, nullptr); },
       "GetParam: Unknown parameter: \"missing\" in class: UNREGISTERED_CLASS"},
      {[&] { return node.SetParam("missing", 1, nullptr, true); },
       "SetParam: Unknown parameter: \"missing\" in class: UNREGISTERED_CLASS"},
      {[&] { return node.LinkedNode("int_value") != nullptr; },
       "GetParam: Wrong type for parameter: \"int_value\" in class: UNREGISTERED_CLASS. "
       "Expected type 0, got type 7"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.warning);
    nxtest::Output o = Capture([&] { EXPECT_FALSE(c.call()); });
    EXPECT_EQ(o.out, std::string("Warning: ") + c.warning + "\n");
  }
  EXPECT_EQ(node.intValue, 3);
  // The single-real form reads a real, and the real form writes a single real.
  EXPECT_TRUE(node.GetParam(RecNode::kReal, f, nullptr));
  EXPECT_EQ(f, 0.5f);
  EXPECT_TRUE(node.SetParam(RecNode::kSingle, 0.75, nullptr, false));
  EXPECT_EQ(node.single, 0.75f);
  EXPECT_TRUE(node.SetParam("real_value", 2.5f, nullptr, false));
  EXPECT_EQ(node.realValue, 2.5);
  // A single real on a colour warns, then stores grey and keeps the tag.
  nxtest::Output o =
      Capture([&] { EXPECT_TRUE(node.SetParam(RecNode::kColour, 0.25f, nullptr, false)); });
  EXPECT_EQ(o.out,
            "Warning: SetParam: Wrong type for parameter: \"colour\" in class: "
            "UNREGISTERED_CLASS. Expected type 3, got type 9\n");
  EXPECT_EQ(node.colour.r, 0.25f);
  EXPECT_EQ(node.colour.b, 0.25f);
  EXPECT_EQ(node.colour.tag, 100);
}

// Start and end frames are rounded down, not cut towards zero: 1.9 becomes 1, and -2.5 becomes -3
// where a plain cast would give -2. The current frame keeps its fraction.
TEST(NodeParams, FramesComeFromTheRootsParameters) {
  struct Project : RecNode {
    Project() {
      Param(current, "current_frame", 12.5);
      Param(start, "start_frame", 1.9);
      Param(end, "end_frame", -2.5);
    }
    double current = 0, start = 0, end = 0;
  } project;
  RecNode* child = RecNode::MakeChild(&project, "Child");
  EXPECT_EQ(child->GetCurrentFrame(), 12.5);
  EXPECT_EQ(child->GetStartFrame(), 1);
  EXPECT_EQ(child->GetEndFrame(), -3);
  // A node whose root declares no frame parameters gets 0 for its frames.
  RecNode lone;
  EXPECT_EQ(lone.GetCurrentFrame(), 0.0);
  EXPECT_EQ(lone.GetStartFrame(), 0);
}

TEST(NodeParams, DisplayNamesFallBackToTheHumanisedName) {
  struct Node : RecNode {
    Node() { Param(seed, "random_seed", 1); }
    int seed = 0;
  } node;
  const int index = RecNode::kChained + 1;
  EXPECT_EQ(node.ParamDisplayName(index), "Random seed");
  EXPECT_EQ(node.ParamDisplayNameShorter(index), "Random seed");
  // Setting one display name replaces the shorter one as well. With the two-name form,
  // kNxParamNoDisplayName for the shorter one makes it fall back to the long name.
  node.SetParamDisplayName(index, "Seed");
  EXPECT_EQ(node.ParamDisplayName(index), "Seed");
  EXPECT_EQ(node.ParamDisplayNameShorter(index), "Seed");
  node.SetParamDisplayNames(index, "Long seed", kNxParamNoDisplayName);
  EXPECT_EQ(node.ParamDisplayNameShorter(index), "Long seed");
}

TEST(NodeParams, HintsGroupsSavingAndStaticText) {
  // The node receives the addresses of these hints. They are declared before it and so destroyed
  // after it.
  nxStringHint hidden, separator, noLabel;
  hidden.SetStyleFlags(nxStringHint::kNxStringStyleStatic);
  separator.SetStyleFlags(static_cast<nxStringHint::StyleFlags>(5));
  noLabel.SetStyleFlags(nxStringHint::kNxStringStyleNoLabel);
  struct Node : nxBase {
    Node(nxStringHint* h1, nxStringHint* h2, nxStringHint* h3) {
      // The groups nest, and a parameter joins the innermost open one only: c is in group 3 and
      // not in group 2. The separator at 9 takes an index but joins no group. The third
      // ParamGroupEnd has no group left to close and must do no harm.
      ParamGroupStart(2);
      Param(a, "a", nxString(), h1);  // 8
      Gui(kNxGuiSeparator);           // 9
      Param(b, "b", nxString(), h2);  // 10
      ParamGroupStart(3);
      Param(c, "c", nxString(), h3);  // 11
      ParamGroupEnd();
      ParamGroupEnd();
      ParamGroupEnd();
      // Static text marks the string parameter that follows it, and the indent in between does not
      // break the link, so 14 is static. At 15 the next parameter is the integer n, which is not
      // marked, and the mark does not carry on to the string at 17.
      Gui(kNxGuiStaticText);      // 12
      Gui(kNxGuiIndent);          // 13
      Param(d, "d", nxString());  // 14
      Gui(kNxGuiStaticText);      // 15
      Param(n, "n", 0);           // 16
      Param(e, "e", nxString());  // 17
      Param(x, "x", 0.0);         // 18
    }
    nxString a, b, c, d, e;
    int n = 0;
    double x = 0;
  } node(&hidden, &separator, &noLabel);
  // Saving follows the hint's style: the static style and style 5 turn it off, a hidden label does
  // not. An unknown name answers true, and an explicit setting overrides the hint, as c shows.
  EXPECT_FALSE(node.GetParamShouldBeSaved(8));
  EXPECT_FALSE(node.GetParamShouldBeSaved("b"));
  EXPECT_TRUE(node.GetParamShouldBeSaved("c"));
  EXPECT_TRUE(node.GetParamShouldBeSaved("no_such"));
  node.SetParamShouldBeSaved("c", false);
  EXPECT_FALSE(node.GetParamShouldBeSaved(11));
  EXPECT_EQ(node.GetParamsInParamGroup(2), (std::set<int>{8, 10}));
  EXPECT_EQ(node.GetParamsInParamGroup(3), (std::set<int>{11}));
  EXPECT_TRUE(node.GetParamsInParamGroup(9).empty());
  // Parameters can join a group after construction, by name or by index, but index 12 is a static
  // text entry and not a parameter, so adding it has no effect.
  node.AddParamToParamGroup(nxString("x"), 3);
  node.AddParamToParamGroup(12, 3);
  EXPECT_TRUE(node.IsParamInParamGroup(18, 3));
  EXPECT_FALSE(node.IsParamInParamGroup(12, 3));
  EXPECT_TRUE(node.IsParamStaticText(14));
  EXPECT_FALSE(node.IsParamStaticText(17));
  EXPECT_FALSE(node.IsParamStaticText(16));
  // Neither parameter was given a hint: a string then has none, while a real shares the common
  // default one. Code that reads the hint of a string has to allow for null.
  EXPECT_EQ(node.ParamHint(17), nullptr);
  EXPECT_EQ(node.ParamHint(18), nxDefaultDoubleHint());
}

}  // namespace
