// Tests of parameter-value records and of the parameter-change history entry.
#include "lvlib/undo/generic_param_value_undo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/undo/node_param_undo_object.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/changer.h"

namespace {

using lvundotest::TypesNode;
using Records = LV2ParamValueUndoList;

using ParamValueUndoTest = lvundotest::UndoWorld;

// Every row of the table goes through two rounds with one record: a restore over the unchanged
// value, which must still notify, and a restore after the value was wiped.
TEST_F(ParamValueUndoTest, EveryTypeIsRecordedSizedAndRestoredWithItsHandlersRun) {
  TypesNode* node = AddNode();
  // Only the address matters: the pointer parameter must come back pointing here.
  int dummy = 0;
  node->i = 3;
  node->d = 2.5;
  node->v = nxVector(1, 2, 3);
  node->c = nxManRgb(0.25f, 0.5f, 0.75f, 2);
  node->s = nxString("words");
  node->p = &dummy;
  node->b = 1;
  // The file parameter is set through SetParam instead of by assigning the field, and the wipe in
  // its table row does the same.
  node->SetParam(lvundotest::P(lvundotest::kTexture), nxString("rock.png"), nxWhoSystem);
  node->v2 = nx2Vector(4, 5);
  node->fl = 0.125f;
  const uint64_t L = node->NameAndPath().Length();
  // extra is what the record counts beyond the path length, so for a path of 6 characters a double
  // gives 6 + 24 = 30.
  struct Case {
    unsigned int index;
    uint64_t extra;
    std::function<void()> change;
    std::function<bool()> restored;
  };
  const Case kCases[] = {
      {lvundotest::P(lvundotest::kCount), 20, [&] { node->i = 0; }, [&] { return node->i == 3; }},
      {lvundotest::P(lvundotest::kHeight), 24, [&] { node->d = 0; },
       [&] { return node->d == 2.5; }},
      {lvundotest::P(lvundotest::kOffset), 40, [&] { node->v = nxVector(); },
       [&] { return node->v == nxVector(1, 2, 3); }},
      {lvundotest::P(lvundotest::kTint), 36, [&] { node->c = nxManRgb(); },
       [&] { return node->c.g == 0.5f && node->c.b == 0.75f && node->c.tag == 2; }},
      {lvundotest::P(lvundotest::kLabel), 80, [&] { node->s = nxString(); },
       [&] { return node->s == nxString("words"); }},
      {lvundotest::P(lvundotest::kPointer), 24, [&] { node->p = nullptr; },
       [&] { return node->p == &dummy; }},
      {lvundotest::P(lvundotest::kEnabled), 17, [&] { node->b = 0; }, [&] { return node->b == 1; }},
      {lvundotest::P(lvundotest::kTexture), 32,
       [&] { node->SetParam(lvundotest::P(lvundotest::kTexture), nxString(), nxWhoSystem); },
       [&] { return node->f.FileStringR() == nxString("rock.png"); }},
      {lvundotest::P(lvundotest::kScale), 32, [&] { node->v2 = nx2Vector(); },
       [&] { return node->v2 == nx2Vector(4, 5); }},
      {lvundotest::P(lvundotest::kWeight), 20, [&] { node->fl = 0; },
       [&] { return node->fl == 0.125f; }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(node->ParamName(static_cast<int>(c.index)).Str());
    // The record reads the node's value now, so it has to be made before change() wipes it.
    auto record = LV2GenericParamValueUndoBase::CreateFromNode(node, c.index);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetSize(), L + c.extra);
    EXPECT_EQ(*record->GetNodePath(), node->NameAndPath());
    EXPECT_EQ(record->GetParamIndex(), c.index);
    EXPECT_EQ(record->GetComponentTag(), 0);
    EXPECT_TRUE(record->IsSameParam(node->NameAndPath(), c.index, 0));
    // Path and index agree here; the tag alone makes the match fail.
    EXPECT_FALSE(record->IsSameParam(node->NameAndPath(), c.index, 1));
    // Restoring an unchanged value still runs the node's change handlers.
    node->notices.clear();
    record->Restore();
    // Exactly one notice, carrying this parameter's index, is expected; notices was emptied just
    // before so that the earlier set-up does not count.
    EXPECT_EQ(node->notices, std::vector<int>{static_cast<int>(c.index)});
    c.change();
    // The same record is restored a second time, so Restore must not use up its value.
    record->Restore();
    EXPECT_TRUE(c.restored());
  }
}

TEST_F(ParamValueUndoTest, NothingIsRecordedWithoutAValueParameter) {
  TypesNode* node = AddNode();
  EXPECT_EQ(LV2GenericParamValueUndoBase::CreateFromNode(nullptr, 0), nullptr);
  // Buttons and separators are real entries of the node but hold no value, so they end in the
  // default case like the index 500, where there is no parameter.
  EXPECT_EQ(LV2GenericParamValueUndoBase::CreateFromNode(node, lvundotest::P(lvundotest::kButton)),
            nullptr);
  EXPECT_EQ(
      LV2GenericParamValueUndoBase::CreateFromNode(node, lvundotest::P(lvundotest::kSeparator)),
      nullptr);
  EXPECT_EQ(LV2GenericParamValueUndoBase::CreateFromNode(node, 500), nullptr);
}

TEST_F(ParamValueUndoTest, RecordsOfGoneNodesRestoreNothingAndSizesSkipNull) {
  // The long text shows that string contents are not counted: an empty path gives 0 + 80 and a
  // path of 40 characters gives 40 + 80.
  const nxString longText(std::string(10000, 'x').c_str());
  auto record = LV2GenericParamValueUndo<nxString>::Create(nullptr, 4, longText, 0);
  EXPECT_EQ(*record->GetNodePath(), nxString());
  EXPECT_EQ(record->GetSize(), 80u);
  record->Restore();  // no node: nothing, no crash
  LV2GenericParamValueUndo<nxString> forty(nxString(std::string(40, 'p').c_str()), 4, longText, 0);
  EXPECT_EQ(forty.GetSize(), 120u);
  // The same record stands on both sides of the null entry and is counted twice: 80 + 80.
  const Records list = {record, nullptr, record};
  EXPECT_EQ(LV2SumParamValueUndoSizes(list), 160u);
  EXPECT_EQ(LV2SumParamValueUndoSizes({}), 0u);
}

TEST_F(ParamValueUndoTest, VectorComponentTagsKeepChangesApart) {
  TypesNode* node = AddNode();
  struct Case {
    int tagA, tagB;
    bool common;
  };
  // Tags must be equal to match. The pair 0 and 3 shows that 0 is a value of its own and does not
  // stand for every component.
  const Case kCases[] = {{1, 2, false}, {0, 0, true}, {0, 3, false}, {2, 2, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.tagA << " " << c.tagB);
    LV2NodeParamUndoObject a, b;
    // Node, index and value are the same in both entries, so the tag alone decides the result.
    a.AddValue(node, lvundotest::P(lvundotest::kOffset), nxVector(), c.tagA);
    b.AddValue(node, lvundotest::P(lvundotest::kOffset), nxVector(), c.tagB);
    EXPECT_EQ(a.HasCommonParam(b.GetRecords()), c.common);
  }
  LV2NodeParamUndoObject flat;
  flat.AddValue(node, lvundotest::P(lvundotest::kScale), nx2Vector(), 1);
  // The tag is kept as given for a two-component vector as well.
  EXPECT_EQ(flat.GetRecords()[0]->GetComponentTag(), 1);
}

TEST_F(ParamValueUndoTest, DescriptionNamesTheFirstParameterAndItsNode) {
  // An entry without records must still be describable, sized and performed.
  LV2NodeParamUndoObject empty;
  empty.UpdateDescription();
  EXPECT_EQ(empty.GetDescription(), "Parameter undo error");
  EXPECT_EQ(empty.GetSize(), 80u);
  empty.Perform();

  TypesNode* node = AddNode();
  node->SetParamDisplayName(lvundotest::P(lvundotest::kHeight), nxString("Height above ground"));
  LV2NodeParamUndoObject change;
  change.AddValue(node, lvundotest::P(lvundotest::kHeight), 1.0);
  const std::string expected = std::string("Height above ground of ") + node->Name().Str();
  // AddValue sets the description itself; UpdateDescription is not called for this entry. The text
  // uses the display name, not the parameter's own name.
  EXPECT_EQ(change.GetDescription(), expected);
  change.AddValue(node, lvundotest::P(lvundotest::kCount), 2);
  // The first record fixes the text, so adding a second parameter leaves it alone.
  EXPECT_EQ(change.GetDescription(), expected);
  EXPECT_EQ(change.GetSize(), 80 + LV2SumParamValueUndoSizes(change.GetRecords()));

  LV2NodeParamUndoObject gone;
  gone.AddValue(nullptr, lvundotest::P(lvundotest::kHeight), 1.0);
  // With a null node there is no name to show, so the general wording is used.
  EXPECT_EQ(gone.GetDescription(), "Parameter change");
}

// The root is found by path like any other node. The record holds the "Ada" passed to AddValue,
// which Perform must put back over "Bea".
TEST_F(ParamValueUndoTest, TheRootNodeRestoresItsOwnRecord) {
  int index = 0;
  ASSERT_TRUE(project->FindParam(index, "author"));
  project->SetParam(index, nxString("Ada"), nxWhoSystem);
  LV2NodeParamUndoObject change;
  change.AddValue(project, static_cast<unsigned int>(index), nxString("Ada"));
  project->SetParam(index, nxString("Bea"), nxWhoSystem);
  change.Perform();
  nxString author;
  ASSERT_TRUE(project->GetParam(index, author, nxWhoSystem));
  EXPECT_EQ(author, nxString("Ada"));
}

TEST_F(ParamValueUndoTest, PerformRestoresLastFirstSoTheOldestValueStays) {
  TypesNode* node = AddNode();
  LV2NodeParamUndoObject change;
  change.AddValue(node, lvundotest::P(lvundotest::kHeight), 1.0);  // user change of P from a
  change.AddValue(node, lvundotest::P(lvundotest::kCount), 7);     // system change of Q
  change.AddValue(node, lvundotest::P(lvundotest::kHeight), 2.0);  // system change of P from b
  node->d = 3.0;
  node->i = 9;
  // Going backwards, height is set to 2.0, count to 7 and height to 1.0, so the oldest height
  // stays. Going forwards would end at 2.0.
  change.Perform();
  EXPECT_EQ(node->d, 1.0);
  EXPECT_EQ(node->i, 7);
}

TEST_F(ParamValueUndoTest, IdentityNeedsACommonParameterAndAnOpenInterval) {
  TypesNode* node = AddNode();
  auto make = [&](unsigned int index) {
    auto change = std::make_shared<LV2NodeParamUndoObject>();
    // The double is recorded even for the int parameter kCount; these entries are only compared,
    // never performed.
    change->AddValue(node, index, 1.0);
    change->SetMergeable(true);
    change->StartMergeInterval(2000);
    return change;
  };
  // Giving kCount the display name of kHeight makes the two descriptions equal, so the mismatch
  // below must come from the parameter.
  node->SetParamDisplayName(lvundotest::P(lvundotest::kCount),
                            node->ParamDisplayName(lvundotest::P(lvundotest::kHeight)));
  auto older = make(lvundotest::P(lvundotest::kHeight));
  EXPECT_TRUE(older->IsThisYou(make(lvundotest::P(lvundotest::kHeight))));
  auto sameText = make(lvundotest::P(lvundotest::kCount));
  ASSERT_EQ(sameText->GetDescription(), older->GetDescription());
  EXPECT_FALSE(older->IsThisYou(sameText));
  // The reverse case: the same parameter under another description is no match either.
  auto renamed = make(lvundotest::P(lvundotest::kHeight));
  renamed->SetDescription("something else");
  EXPECT_FALSE(older->IsThisYou(renamed));
  EXPECT_FALSE(
      older->IsThisYou(std::make_shared<Orvane::OVUndoObject>(older->GetDescription(), true)));
  const int64_t stamp = older->GetTimestamp().GetTime();
  // The entry made after this step has a fresh interval of its own, so the refusal comes from the
  // older one. Advancing the clock by the full 2000 is enough to close it.
  lvundotest::gNow += 2000;
  EXPECT_FALSE(older->IsThisYou(make(lvundotest::P(lvundotest::kHeight))));
  EXPECT_EQ(older->GetTimestamp().GetTime(), stamp);  // asking never touches it
  // Copies share the records.
  LV2NodeParamUndoObject copy(*older);
  // Comparing the pointers shows that a copy holds the very same record, not an equal one.
  EXPECT_EQ(copy.GetRecords()[0], older->GetRecords()[0]);
  LV2NodeParamUndoObject assigned;
  assigned = *older;
  EXPECT_EQ(assigned.GetRecords()[0], older->GetRecords()[0]);
  EXPECT_EQ(assigned.GetDescription(), older->GetDescription());
}

}  // namespace
