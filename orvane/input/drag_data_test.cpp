// Tests of drag data: items by type, the serial block byte for byte, and refused blocks.
#include "orvane/input/drag_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Orvane::details {
namespace {

// Four-character value codes, first character in the most significant byte.
constexpr uint32_t kXYZC = 0x58595A43, kOvlr = 0x6F766C72, kFCLR = 0x46434C52;

// Takes whole words only, leaving out up to three bytes at the end. The copy keeps machine order,
// the order in which the block's numbers are written.
std::vector<uint32_t> Words(const uint8_t* block, uint64_t size) {
  std::vector<uint32_t> words(size / 4);
  std::memcpy(words.data(), block, words.size() * 4);
  return words;
}

TEST(OVDragData, OneItemSerialisesToItsBlockAndBack) {
  constexpr uint32_t kType = 0x46434F4C;  // 'FCOL'
  OVDragData data;
  ASSERT_TRUE(data.AddData(kType, "abc", 3));
  uint64_t size = 0;
  const uint8_t* block = data.Serialise(size);
  ASSERT_NE(block, nullptr);
  // Header 8, type code 4, record prefix 8 and data 3 make 23. The first 20 bytes are the five
  // words checked next, where 11 is the record length 3 + 8.
  ASSERT_EQ(size, 23u);
  EXPECT_EQ(Words(block, 20), (std::vector<uint32_t>{23, 1, kType, 11, kType}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block) + 20, 3), "abc");
  EXPECT_TRUE(data.IsSerialised());
  EXPECT_EQ(data.Serialise(size), block);  // already serialised: the same block

  OVDragData received;
  // The block still belongs to data, which must not change before this call has copied the bytes.
  received.SetSerialisedData(block, size);
  EXPECT_EQ(received.GetNumTypes(), 1u);
  EXPECT_TRUE(received.DoYouHaveThisType(kType));
  EXPECT_FALSE(received.AddData(7, "x", 1));  // refused while serialised
  // Asking for the size deserialises the object, which is why it is no longer serialised next and
  // takes a new item at the end.
  EXPECT_EQ(received.GetDataSize(kType), 3u);
  EXPECT_FALSE(received.IsSerialised());
  char out[3] = {};
  EXPECT_TRUE(received.CopyData(kType, out));
  EXPECT_EQ(std::string(out, 3), "abc");
  EXPECT_FALSE(received.CopyData(kType + 1, out));
  EXPECT_TRUE(received.AddData(7, "x", 1));
}

TEST(OVDragData, SeveralItemsRoundTripByteForByteInTheirOrder) {
  OVDragData data;
  const double xyz[3] = {1.5, -2, 1e300};
  ASSERT_TRUE(data.AddData(kXYZC, xyz, sizeof(xyz)));
  ASSERT_TRUE(data.AddData(kOvlr, "\x01\x02\x03\x04", 4));
  ASSERT_TRUE(data.AddData(kFCLR, "\xff", 1));
  uint64_t size = 0;
  const uint8_t* block = data.Serialise(size);
  // Header, three type codes, then each record with its 8-byte prefix: 8 + 12 + 32 + 12 + 9 = 73.
  ASSERT_EQ(size, 8u + 12 + (8 + 24) + (8 + 4) + (8 + 1));
  const std::vector<uint8_t> first(block, block + size);

  OVDragData copy;
  copy.SetSerialisedData(first.data(), first.size());
  OVDragData again(copy);  // a serialised copy carries its block
  ASSERT_TRUE(again.Deserialise());
  EXPECT_EQ(again.GetNumTypes(), 3u);
  double back[3] = {};
  ASSERT_TRUE(again.CopyData(kXYZC, back));
  EXPECT_EQ(std::memcmp(back, xyz, sizeof(xyz)), 0);
  const uint8_t* second = again.Serialise(size);
  ASSERT_EQ(size, first.size());
  EXPECT_EQ(std::vector<uint8_t>(second, second + size), first);
}

TEST(OVDragData, BrokenBlocksAreRefused) {
  OVDragData good;
  good.AddData(5, "abcd", 4);
  uint64_t size = 0;
  const uint8_t* block = good.Serialise(size);
  const std::vector<uint8_t> valid(block, block + size);  // 8 + 4 + 12 = 24 bytes

  struct Case {
    const char* name;
    uint64_t offset;  // where a word is overwritten
    uint32_t value;
    uint64_t length;  // of the block handed in
    bool logged;
  };
  // The valid block holds total 24 at 0, count 1 at 4 and record length 12 at 12. A count of 4
  // ends the type list at 8 + 16 = 24, leaving no room for a record; a record length of 13 ends at
  // 25. "Cut short" sets the total to 20 to match the shorter length, so the total passes and the
  // record at 12 fails, as 12 + 8 reaches 20. A total that differs from the length is refused
  // without a log line.
  const Case kCases[] = {
      {"total too large", 0, 25, 24, false},     {"total too small", 0, 23, 24, false},
      {"count past the end", 4, 4, 24, true},    {"record length below 8", 12, 7, 24, true},
      {"record past the end", 12, 13, 24, true}, {"cut short", 0, 20, 20, true},
      {"count cut short", 0, 6, 6, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = valid;
    std::memcpy(bytes.data() + c.offset, &c.value, 4);
    OVDragData data;
    data.SetSerialisedData(bytes.data(), c.length);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(data.Deserialise());
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // The message must open the output, so find has to give 0; without a message it gives npos and
    // the comparison is false.
    EXPECT_EQ(printed.find("OVDragData::Deserialise() bad offset : of = ") == 0, c.logged)
        << printed;
    EXPECT_TRUE(data.IsSerialised());  // the block stays
    // GetDataSize tries to deserialise again, fails in the same way and answers 0.
    EXPECT_EQ(data.GetDataSize(5), 0u);
  }

  // What an empty set serialises to reads back as an empty set.
  OVDragData emptySet;
  const uint8_t* header = emptySet.Serialise(size);
  ASSERT_EQ(size, 8u);
  OVDragData none;
  none.SetSerialisedData(header, size);
  EXPECT_EQ(none.GetNumTypes(), 0u);
  EXPECT_TRUE(none.Deserialise());
  EXPECT_EQ(none.GetNumTypes(), 0u);

  OVDragData nothing;
  // A null pointer is refused whatever size comes with it; with no block held, Deserialise then
  // answers false too.
  nothing.SetSerialisedData(nullptr, 8);
  EXPECT_FALSE(nothing.IsSerialised());
  EXPECT_FALSE(nothing.Deserialise());
}

}  // namespace
}  // namespace Orvane::details
