// Tests of the key clipboard: the blocks a copy leaves, the clipboard states a read accepts, and
// pasting and duplicating keys into a curve as one undo step.
#include "lvlib/animation/key_clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/animation/animation_controller.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/anim_key.h"
#include "orvane/input/clipboard.h"
#include "orvane/input/drag_data.h"

namespace {

// A type code from its four characters, the first in the most significant byte: the codes other
// builds write and read.
constexpr uint32_t TypeCode(const char (&c)[5]) {
  // The array reference takes exactly four characters and the terminator, so a literal of another
  // length does not compile. TypeCode("KYSC") gives 0x4B595343: 'K' is 0x4B and lands in the top
  // byte.
  return static_cast<uint32_t>(c[0]) << 24 | static_cast<uint32_t>(c[1]) << 16 |
         static_cast<uint32_t>(c[2]) << 8 | static_cast<uint32_t>(c[3]);
}
// Built from the characters and not from the header's constants, so a changed constant there does
// not change what these tests offer and expect.
const uint32_t kRecords = TypeCode("KYS1");
const uint32_t kCount = TypeCode("KYSC");

using lvundotest::P;
using lvundotest::TypesNode;
using Bytes = std::vector<uint8_t>;

// The IEEE 754 bit pattern in machine (little-endian) order.
void AppendBits(Bytes& out, uint64_t bits) {
  // Lowest byte first: the bits of 10.0, 0x4024000000000000, become six zero bytes, then 0x24 and
  // 0x40.
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

// Each inner list is one record in the order frame, value, tension, continuity, bias. Five fields
// of 8 bytes make the 40 of a record; the number of fields is not checked here.
Bytes Records(const std::vector<std::vector<double>>& records) {
  Bytes out;
  for (const auto& fields : records)
    for (double field : fields) {
      uint64_t bits = 0;
      // Copying the bytes is the defined way to get at a double's bits; reading it through a
      // uint64_t pointer would break the aliasing rules.
      std::memcpy(&bits, &field, sizeof bits);
      AppendBits(out, bits);
    }
  return out;
}

// Four bytes, lowest first, so Count(3) is {3, 0, 0, 0}. The type codes and lengths of the serial
// form have the same shape and are built with it too.
Bytes Count(uint32_t n) {
  return {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
          static_cast<uint8_t>(n >> 24)};
}

// The tests reach the clipboard from two sides: Offer fills the platform's clipboard directly,
// while CopyCurve goes through the controller. Key and Keys write and read the curves that pastes
// are judged by.
class KeyClipboardTest : public lvundotest::UndoWorld {
 protected:
  // Puts the blocks on the system clipboard as another program would.
  void Offer(const std::vector<std::pair<uint32_t, Bytes>>& blocks) {
    // A new data object each time, so no block of an earlier offer is left when a table of cases
    // runs in one test.
    platform.clipboard = Orvane::details::OVDragData();
    for (const auto& [type, bytes] : blocks)
      platform.clipboard.AddData(type, bytes.data(), static_cast<uint32_t>(bytes.size()));
    // The blocks alone are not enough: with this flag false, both CanPasteKeys and
    // ReadKeysFromClipboard are expected to refuse.
    platform.clipboardHolds = true;
  }
  static void Key(nxBase* node, int param, int c, double frame, double value) {
    // The value fills all three components, so the key gets it whichever component c picks.
    nxVector v(value, value, value);
    node->SetParamKeyWithValue(param, c, v, frame);
  }
  // (frame, value) of a component's keys, first to last.
  static std::vector<std::pair<double, double>> Keys(nxBase* node, int param, int c) {
    // A parameter without animation and a component without keys both give an empty list, so a
    // test can compare either with "no keys".
    std::vector<std::pair<double, double>> keys;
    const nxAnimate* anim = node->ParamAnim(param);
    for (const nxAnimKey* k = anim ? anim->FirstKey(c) : nullptr; k; k = k->Next())
      keys.emplace_back(k->Frame(), k->Value());
    return keys;
  }
  // Copies the keys of a component, as an editor's Copy does.
  static void CopyCurve(nxBase* node, int param, int c) {
    // Call this only for a parameter that already has animation, since its first key is asked for
    // straight away.
    std::vector<nxAnimKey*> keys;
    for (nxAnimKey* k = node->ParamAnim(param)->FirstKey(c); k; k = k->Next()) keys.push_back(k);
    apAnimationController::CopyKeysToClipboard(keys);
  }
  static std::set<int> IdsAt(nxBase* node, int param, int c, const std::vector<int>& frames) {
    // A frame without a key adds nothing, so a key that did not land makes this set smaller than
    // the one PasteKeys hands back.
    std::set<int> ids;
    for (int frame : frames)
      if (const nxAnimKey* k = node->ParamAnim(param)->FindKeyForFrame(c, frame))
        ids.insert(k->GetID());
    return ids;
  }
  // A source curve with keys at 10, 12 and 15 on the clipboard.
  void CopyTenTwelveFifteen() {
    // The gaps of 2 and 5 frames from the first key are what the paste tests look for: pasted at
    // 40, the keys belong at 40, 42 and 45.
    TypesNode* source = AddNode();
    Key(source, height, 0, 10, 1.0);
    Key(source, height, 0, 12, 2.0);
    Key(source, height, 0, 15, 3.0);
    CopyCurve(source, height, 0);
  }
  // The indices are known once a node of the class has been made.
  const int height = (delete new TypesNode(), static_cast<int>(P(lvundotest::kHeight)));
  // Members are initialised in the order they are declared, so the node made for height has come
  // and gone before this index is read. Keep the two in this order.
  const int offset = static_cast<int>(P(lvundotest::kOffset));
};

TEST_F(KeyClipboardTest, ACopyOfTwoKeysLeavesItsRecordsThenItsCount) {
  nxAnimKey first;
  first.SetFrame(10.0);
  first.SetValue(1.5);
  first.SetTCB(0.5, -1.0, 0.25);
  // This key gets no SetTCB, which is why the last three fields expected of its record are zero.
  nxAnimKey second;
  second.SetFrame(12.0);
  second.SetValue(-2.0);
  apAnimationController::CopyKeysToClipboard({&first, &second});
  // One copy synchronises once, although it puts two blocks on the clipboard.
  EXPECT_EQ(platform.clipboardSynchronisations, 1);
  ASSERT_TRUE(platform.clipboardHolds);

  Bytes records;
  for (uint64_t bits : {0x4024000000000000ull, 0x3FF8000000000000ull, 0x3FE0000000000000ull,
                        0xBFF0000000000000ull, 0x3FD0000000000000ull,  // 10, 1.5, .5, -1, .25
                        0x4028000000000000ull, 0xC000000000000000ull, 0ull, 0ull, 0ull})
    AppendBits(records, bits);
  // The serial form lists the blocks in the order they were added.
  // Total size, block count and type codes, then each block's length, type and bytes.
  Bytes expected = Count(16 + (8 + 80) + (8 + 4));
  // The lengths count their own fields. A block's length covers the length and type (8 bytes) and
  // its data, so 88 and 12; the total adds 16 for the size, the block count and two type codes,
  // 116 in all.
  for (const Bytes& part :
       {Count(2), Count(kRecords), Count(kCount), Count(8 + 80), Count(kRecords)})
    expected.insert(expected.end(), part.begin(), part.end());
  expected.insert(expected.end(), records.begin(), records.end());
  for (const Bytes& part : {Count(8 + 4), Count(kCount), Count(2)})
    expected.insert(expected.end(), part.begin(), part.end());
  Orvane::details::OVDragData held = platform.clipboard;
  uint64_t size = 0;
  const uint8_t* serial = held.Serialise(size);
  ASSERT_NE(serial, nullptr);
  EXPECT_EQ(Bytes(serial, serial + size), expected);

  // An empty copy leaves the clipboard as it was.
  apAnimationController::CopyKeysToClipboard({});
  EXPECT_EQ(platform.clipboardSynchronisations, 1);
  EXPECT_TRUE(apAnimationController::CanPasteKeys());
}

TEST_F(KeyClipboardTest, AReadTakesOnlyAWholeCopy) {
  const Bytes three = Records({{1, 10, 0.5, 0.25, -0.5}, {4, 20, 0, 0, 0}, {2, 30, 1, 1, 1}});
  const Bytes one(three.begin(), three.begin() + 40);
  // Three records take 120 bytes; these two blocks hold 119 and 121, so a read has to compare the
  // size exactly and not just check for enough bytes.
  Bytes shortByOne(three.begin(), three.end() - 1);
  Bytes longByOne = three;
  longByOne.push_back(0);
  // The two answers are kept apart because they differ. CanPasteKeys is true for blocks of the
  // wrong size that a read refuses, and false for a count of 0, which a read accepts and which
  // adds no keys.
  struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, Bytes>> blocks;
    bool read;
    size_t keys;
    bool canPaste;
  };
  const Case kCases[] = {
      {"no keys, no records", {{kCount, Count(0)}}, true, 0, false},
      {"one key", {{kRecords, one}, {kCount, Count(1)}}, true, 1, true},
      {"three keys", {{kRecords, three}, {kCount, Count(3)}}, true, 3, true},
      {"count of 3 bytes", {{kRecords, three}, {kCount, {3, 0, 0}}}, false, 0, true},
      {"count of 5 bytes", {{kRecords, three}, {kCount, {3, 0, 0, 0, 0}}}, false, 0, true},
      {"records a byte short", {{kRecords, shortByOne}, {kCount, Count(3)}}, false, 0, true},
      {"records a byte long", {{kRecords, longByOne}, {kCount, Count(3)}}, false, 0, true},
      {"no count", {{kRecords, three}}, false, 0, false},
      {"no records", {{kCount, Count(1)}}, false, 0, false},
      // n x 40 does not fit a block: refused without a look at the records.
      {"count beyond any block", {{kRecords, one}, {kCount, Count(0xFFFFFFFFu)}}, false, 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Offer(c.blocks);
    EXPECT_EQ(apAnimationController::CanPasteKeys(), c.canPaste);
    nxAnimKey existing;
    // A list that already holds a key shows that a read appends, and that a refused read leaves
    // the list at this one entry.
    std::vector<nxAnimKey*> keys{&existing};
    EXPECT_EQ(apAnimationController::ReadKeysFromClipboard(keys), c.read);
    ASSERT_EQ(keys.size(), 1 + c.keys);
    EXPECT_EQ(keys[0], &existing);
    // Starts at 1 because entry 0 lives on the stack; the keys after it were made by the read and
    // belong to the caller.
    for (size_t i = 1; i < keys.size(); ++i) delete keys[i];
  }

  // The records' fields, in order, each key new.
  Offer({{kRecords, three}, {kCount, Count(3)}});
  std::vector<nxAnimKey*> keys;
  ASSERT_TRUE(apAnimationController::ReadKeysFromClipboard(keys));
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0]->Frame(), 1.0);
  EXPECT_EQ(keys[0]->Value(), 10.0);
  EXPECT_EQ(keys[0]->Tension(), 0.5);
  EXPECT_EQ(keys[0]->Continuity(), 0.25);
  EXPECT_EQ(keys[0]->Bias(), -0.5);
  EXPECT_EQ(keys[1]->Frame(), 4.0);
  EXPECT_EQ(keys[2]->Value(), 30.0);
  // Reading makes keys with IDs of their own, even for records from one copy.
  EXPECT_NE(keys[0]->GetID(), keys[1]->GetID());
  for (nxAnimKey* key : keys) delete key;

  // Nothing on the clipboard at all.
  platform.clipboardHolds = false;
  EXPECT_FALSE(apAnimationController::CanPasteKeys());
  EXPECT_FALSE(apAnimationController::ReadKeysFromClipboard(keys));
}

TEST_F(KeyClipboardTest, RecordSizesStopBeforeTheyOverflow) {
  // 7 is no multiple of 40, so it can tell an untouched size from a computed one: a refusal must
  // leave it alone.
  uint32_t size = 7;
  EXPECT_TRUE(apKeyRecordsSize(3, size));
  EXPECT_EQ(size, 120u);
  // The largest count that fits is 107374182, which takes 4294967280 bytes. One more record needs
  // 4294967320, past the 32-bit limit of 4294967295.
  EXPECT_TRUE(apKeyRecordsSize(0xFFFFFFFFu / 40, size));
  EXPECT_EQ(size, 0xFFFFFFFFu / 40 * 40);
  size = 7;
  EXPECT_FALSE(apKeyRecordsSize(0xFFFFFFFFu / 40 + 1, size));
  // The low 32 bits of this count are all zero, so narrowing it before the check would pass it as
  // 0 records.
  EXPECT_FALSE(apKeyRecordsSize(uint64_t{1} << 40, size));
  EXPECT_EQ(size, 7u);
}

TEST_F(KeyClipboardTest, PastedKeysKeepTheirSpacingFromTheTargetFrame) {
  CopyTenTwelveFifteen();
  TypesNode* target = AddNode();
  // A key already on the curve, beyond the pasted ones: it has to survive the paste and be the
  // only key left after the undo.
  Key(target, offset, 1, 50, 9.0);
  const auto before = Keys(target, offset, 1);
  double frame = 40.0;
  std::set<int> ids;
  ASSERT_TRUE(apAnimationController::PasteKeys(false, target, offset, 1, frame, ids));
  // The frame is passed by reference, and a plain paste leaves it alone; a duplicate writes its
  // own start frame into it.
  EXPECT_EQ(frame, 40.0);
  EXPECT_EQ(Keys(target, offset, 1),
            (std::vector<std::pair<double, double>>{{40, 1.0}, {42, 2.0}, {45, 3.0}, {50, 9.0}}));
  // The IDs handed back are those of the keys now on the target curve, so a caller can find the
  // pasted keys by them.
  EXPECT_EQ(ids, IdsAt(target, offset, 1, {40, 42, 45}));
  EXPECT_EQ(ids.size(), 3u);
  // Only the one component took keys.
  EXPECT_TRUE(Keys(target, offset, 0).empty());
  EXPECT_TRUE(Keys(target, offset, 2).empty());

  // Three keys make one step. The keys set up through Key record none, so the step counted here is
  // the paste's.
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0),
            std::string("Paste animation key(s) into ") + target->NameAndPath().Str());
  manager->Undo();
  EXPECT_EQ(Keys(target, offset, 1), before);
}

TEST_F(KeyClipboardTest, DuplicatedKeysFollowTheLastKey) {
  CopyTenTwelveFifteen();
  TypesNode* target = AddNode();
  Key(target, height, 0, 5, 7.0);
  Key(target, height, 0, 30, 8.0);
  // Not used as the target: a duplicate starts one frame after the component's last key, 30 + 1 =
  // 31, and the other two follow at 33 and 36.
  double frame = 0.0;
  std::set<int> ids;
  ASSERT_TRUE(apAnimationController::PasteKeys(true, target, height, 0, frame, ids));
  EXPECT_EQ(frame, 31.0);
  EXPECT_EQ(Keys(target, height, 0), (std::vector<std::pair<double, double>>{
                                         {5, 7.0}, {30, 8.0}, {31, 1.0}, {33, 2.0}, {36, 3.0}}));
  EXPECT_EQ(ids, IdsAt(target, height, 0, {31, 33, 36}));
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0),
            std::string("Duplicate animation key(s) in ") + target->NameAndPath().Str());
  EXPECT_EQ(platform.beeps, 0);
  manager->Undo();
  EXPECT_EQ(Keys(target, height, 0), (std::vector<std::pair<double, double>>{{5, 7.0}, {30, 8.0}}));
}

TEST_F(KeyClipboardTest, APasteBetweenFramesLandsOnWholeFramesWithoutTheCopiedTcb) {
  TypesNode* source = AddNode();
  Key(source, height, 0, 10, 1.0);
  Key(source, height, 0, 12, 2.0);
  // Only the source key gets these settings; the pasted key is expected to have a tension of 0,
  // although the copied record carries 0.5.
  source->ParamAnim(height)->FindKeyForFrame(0, 10)->SetTCB(0.5, 0.5, 0.5);
  CopyCurve(source, height, 0);
  TypesNode* target = AddNode();
  // 20.6 lands on 21, and the key two frames on, at 22.6, lands on 23, so the spacing of 2 is
  // kept.
  double frame = 20.6;
  std::set<int> ids;
  ASSERT_TRUE(apAnimationController::PasteKeys(false, target, height, 0, frame, ids));
  EXPECT_EQ(Keys(target, height, 0),
            (std::vector<std::pair<double, double>>{{21, 1.0}, {23, 2.0}}));
  EXPECT_EQ(ids, IdsAt(target, height, 0, {21, 23}));
  EXPECT_EQ(target->ParamAnim(height)->FirstKey(0)->Tension(), 0.0);
  // Into a parameter without keys: undoing leaves it without.
  manager->Undo();
  EXPECT_TRUE(Keys(target, height, 0).empty());
}

TEST_F(KeyClipboardTest, RefusedPastesChangeNothingAndOnlyAnEmptyDuplicateBeeps) {
  CopyTenTwelveFifteen();
  TypesNode* target = AddNode();
  // A key on component 0 alone gives offset animation while its component 2 has no keys. The two
  // refused duplicates need that difference: one meets a curve without keys, the other a parameter
  // without animation.
  Key(target, offset, 0, 3, 1.0);
  struct Case {
    const char* name;
    bool duplicate;
    TypesNode* node;
    int param;
    int component;
    int beeps;
  };
  const Case kCases[] = {
      {"component 3", false, target, offset, 3, 0},
      {"component -1", false, target, offset, -1, 0},
      {"parameter -1", false, target, -1, 0, 0},
      {"parameter past the last", false, target, target->NumParams(), 0, 0},
      {"no node", false, nullptr, offset, 0, 0},
      {"duplicate onto a component without keys", true, target, offset, 2, 1},
      {"duplicate onto a parameter without animation", true, target, height, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The platform's count runs on through the whole table, so each case compares only what it
    // added.
    const int beeps = platform.beeps;
    double frame = 40.0;
    std::set<int> ids;
    EXPECT_FALSE(
        apAnimationController::PasteKeys(c.duplicate, c.node, c.param, c.component, frame, ids));
    EXPECT_EQ(platform.beeps - beeps, c.beeps);
    EXPECT_EQ(frame, 40.0);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
    // The target is checked in each case, also where no node is passed.
    EXPECT_EQ(Keys(target, offset, 0), (std::vector<std::pair<double, double>>{{3, 1.0}}));
    EXPECT_TRUE(Keys(target, offset, 2).empty());
  }

  // A clipboard that does not hold a whole copy: no paste, no step.
  const Bytes one = Records({{1, 10, 0, 0, 0}});
  // 39 bytes for a count of 1: both blocks are there, but the read inside the paste refuses them.
  Offer({{kRecords, Bytes(one.begin(), one.end() - 1)}, {kCount, Count(1)}});
  double frame = 40.0;
  std::set<int> ids;
  EXPECT_FALSE(apAnimationController::PasteKeys(false, target, offset, 0, frame, ids));
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
  // Both beeps come from the two duplicate cases in the table; the failed read added none.
  EXPECT_EQ(platform.beeps, 1 + 1);
}

TEST_F(KeyClipboardTest, KeysOfTwoCurvesAtOneFrameLandOnOneKeyTheLaterWins) {
  TypesNode* source = AddNode();
  Key(source, offset, 0, 10, 1.0);
  Key(source, offset, 1, 10, 2.0);
  // Both keys sit at frame 10, so both have a distance of 0 from the start and land on frame 5.
  // The second one's value, 2.0, replaces the first's, and one ID is left.
  std::vector<nxAnimKey*> keys{source->ParamAnim(offset)->FirstKey(0),
                               source->ParamAnim(offset)->FirstKey(1)};
  apAnimationController::CopyKeysToClipboard(keys);
  TypesNode* target = AddNode();
  double frame = 5.0;
  std::set<int> ids;
  ASSERT_TRUE(apAnimationController::PasteKeys(false, target, height, 0, frame, ids));
  EXPECT_EQ(Keys(target, height, 0), (std::vector<std::pair<double, double>>{{5, 2.0}}));
  EXPECT_EQ(ids, IdsAt(target, height, 0, {5}));
}

}  // namespace
