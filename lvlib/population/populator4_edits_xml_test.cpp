// Tests of a population's deleted and modified instances in project files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_test_util.h"
#include "nxlib/foundation/data_block.h"
#include "nxlib/foundation/xml.h"
#include "nxlib/nodes/network_writer.h"

namespace {

using Extra = PopulatorParticle4ExtraData;
using IdSet = std::set<uint32_t>;
using poptest::MakePopulation;

// Builds the bytes by shifting, independently of the host's byte order and of the code under test:
// 0x0102 becomes 02 01 00 00.
std::vector<unsigned char> Payload(std::initializer_list<uint32_t> words) {
  std::vector<unsigned char> bytes(words.size() * 4);
  size_t at = 0;
  for (uint32_t w : words) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<unsigned char>(w >> (8 * k));
    at += 4;
  }
  return bytes;
}

// Takes the bytes by value because the encoder wants a pointer to non-const data. The level
// matches the writer's, so encoded texts can be compared directly.
nxString Encode(std::vector<unsigned char> bytes) {
  return nxXML::EncodeBlobForXML(bytes.data(), bytes.size(), 9);
}

// Copies whole words in the host's byte order, so comparing them with plain numbers relies on a
// little-endian host. One to three trailing bytes are dropped by the division.
std::vector<uint32_t> DecodeWords(const std::string& text) {
  nxDataBlock block;
  size_t size = 0;
  EXPECT_TRUE(nxXML::DecodeBlobForXML(text.c_str(), block, size));
  std::vector<uint32_t> words(size / 4);
  std::memcpy(words.data(), block.Data(), words.size() * 4);
  return words;
}

// The text between <element> and </element>.
std::string Blob(const std::string& text, const std::string& element) {
  const size_t open = text.find("<" + element + ">");
  const size_t close = text.find("</" + element + ">");
  if (open == std::string::npos || close == std::string::npos) return "";
  // The 2 covers the angle brackets: in "<ab>xy</ab>" the text starts at 0 + 2 + 2 = 4 and ends
  // before the closing tag at 6.
  const size_t from = open + element.size() + 2;
  return text.substr(from, close - from);
}

Populator4::ModificationMap SomeRecords() {
  Populator4::ModificationMap records;
  // The ids are deliberately out of order, so that ascending order in a payload has to come from
  // the map and not from insertion.
  for (uint32_t id : {42u, 7u, 1000u}) {
    auto r = std::make_shared<Extra>();
    // All seven triples get values although a payload holds four, which lets a test see that the
    // last three do not survive a round trip.
    for (int t = 0; t < 7; ++t)
      (*r)[t] = nxFVector(0.25f * id + t, -1.5f * t, 1e-3f * static_cast<float>(id));
    records[id] = r;
  }
  return records;
}

// The node's element under a root, and read back into a new root.
struct RoundTrip {
  // Writes the node with one tab of indent, so its custom elements are expected at two tabs.
  // `read` points into `back` and is valid only as long as this object; it stays null unless the
  // root has exactly one child of the right type.
  explicit RoundTrip(Populator4* node) {
    text = std::string("<lumivale_clip>\n") +
           nxBaseXML::GetElement(*node, false, "\t", nullptr).Str() + "</lumivale_clip>\n";
    ok = nxBaseXML::ReadBuffer(back, text.c_str(), "lumivale_clip");
    read = back.NumChildren() == 1 ? dynamic_cast<Populator4*>(back.Child(0)) : nullptr;
  }
  std::string text;
  bool ok = false;
  nxBase back;
  Populator4* read = nullptr;
};

// Covers the four combinations of the two collections, since each writer succeeds without output
// when its own collection is empty and must not disturb the other.
TEST(Populator4EditsXML, BothCollectionsEitherAloneOrNeitherWriteAndReadBack) {
  struct Case {
    const char* name;
    bool deleted, modified;
  };
  const Case kCases[] = {{"both", true, true},
                         {"deleted alone", true, false},
                         {"modified alone", false, true},
                         {"neither", false, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxBase root;
    Populator4* node = MakePopulation(&root, "Field");
    if (c.deleted) node->DeleteInstances({900, 3, 77});
    if (c.modified) node->RestoreInstanceModifications(SomeRecords(), true);
    RoundTrip trip(node);
    ASSERT_TRUE(trip.ok);
    ASSERT_NE(trip.read, nullptr);
    const std::string& t = trip.text;
    // The enclosing block must vanish as well when neither collection has anything to write.
    EXPECT_EQ(t.find("<custom>") != std::string::npos, c.deleted || c.modified);
    EXPECT_EQ(t.find("\t\t<deletedInstances>") != std::string::npos, c.deleted);
    EXPECT_EQ(t.find("\t\t<modifiedInstances>") != std::string::npos, c.modified);
    if (c.deleted && c.modified) {
      EXPECT_LT(t.find("<deletedInstances>"), t.find("<modifiedInstances>"));
    }
    if (c.deleted) {
      EXPECT_NE(t.find("</deletedInstances>\n"), std::string::npos);
    }

    Populator4& r = *trip.read;
    // The ids went in as 900, 3, 77; the set compares them without regard to that order.
    EXPECT_EQ(r.DeletedInstances(), c.deleted ? (IdSet{3, 77, 900}) : IdSet{});
    EXPECT_EQ(r.DeletedSetLoaded(), c.deleted);
    EXPECT_EQ(r.ModificationsPending(), c.modified);
    ASSERT_EQ(r.ModifiedInstances().size(), c.modified ? 3u : 0u);
    for (const auto& [id, record] : node->ModifiedInstances()) {
      const Extra& back = *r.ModifiedInstances().at(id);
      for (int t3 = 0; t3 < 4; ++t3) EXPECT_EQ(back[t3], (*record)[t3]) << id << " " << t3;
      // Only triples 0 to 3 are stored, so the generated ones must come back as default vectors
      // until the record is applied.
      for (int t3 = 4; t3 < 7; ++t3) EXPECT_EQ(back[t3], nxFVector()) << id << " " << t3;
    }
  }
}

TEST(Populator4EditsXML, PayloadsAreVersionOneWithAscendingIds) {
  nxBase root;
  Populator4* node = MakePopulation(&root, "Field");
  node->DeleteInstances({50});
  // A second call adds to the first one's ids, and the payload must merge both in ascending order:
  // version 1, count 3, then 4, 12, 50.
  node->DeleteInstances({4, 12});
  node->RestoreInstanceModifications(SomeRecords(), true);
  nxString out;
  ASSERT_TRUE(node->WriteXMLCustomData(nxString("  "), out));
  const std::string text = out.Str();
  // rfind with position 0 can only match at the very start, so this checks the prefix, indent
  // included.
  EXPECT_EQ(text.rfind("  <deletedInstances>", 0), 0u);
  EXPECT_EQ(DecodeWords(Blob(text, "deletedInstances")), (std::vector<uint32_t>{1, 3, 4, 12, 50}));
  const std::vector<uint32_t> modified = DecodeWords(Blob(text, "modifiedInstances"));
  // Two header words, then 13 words an entry: the id and twelve floats, 52 bytes in all.
  ASSERT_EQ(modified.size(), 2u + 13u * 3u);
  EXPECT_EQ(modified[0], 1u);
  EXPECT_EQ(modified[1], 3u);
  EXPECT_EQ(modified[2], 7u);
  // The second entry's id follows 2 header words and one 13-word entry, at index 15.
  EXPECT_EQ(modified[2 + 13], 42u);
  EXPECT_EQ(modified[2 + 26], 1000u);
  float x = 0.0f;
  // Word 3 is the first float of the entry for id 7, which SomeRecords set to 0.25 * 7 + 0 = 1.75.
  std::memcpy(&x, &modified[3], 4);
  EXPECT_EQ(x, 0.25f * 7);
}

TEST(Populator4EditsXML, BlobsAreCompressedAtLevelNineAndEntriesHoldTheTriplesInOrder) {
  nxBase root;
  Populator4* node = MakePopulation(&root, "Field");
  // Enough repetitive ids that the compression levels give different streams.
  IdSet ids;
  // The formula is not monotonic, since k = 6 gives 24 and k = 7 gives 21, but it never repeats a
  // value. The set therefore holds 4000 sorted ids, the order the writer must use.
  for (uint32_t k = 0; k < 4000; ++k) ids.insert(k * 3 + (k % 7));
  std::vector<unsigned char> expected = Payload({1, static_cast<uint32_t>(ids.size())});
  for (uint32_t id : ids) {
    const std::vector<unsigned char> word = Payload({id});
    expected.insert(expected.end(), word.begin(), word.end());
  }
  node->DeleteInstances(ids);
  Populator4::ModificationMap one;
  auto record = std::make_shared<Extra>();
  // Each float names its own place: the z of triple 2 is 23, so a swapped triple or component
  // shows up at once.
  for (int t = 0; t < 7; ++t) (*record)[t] = nxFVector(10.0f * t + 1, 10.0f * t + 2, 10.0f * t + 3);
  one[5] = record;
  node->RestoreInstanceModifications(one, true);
  nxString out;
  ASSERT_TRUE(node->WriteXMLCustomData(nxString(), out));
  const std::string text = out.Str();
  // Comparing the encoded text, and not just the decoded ids, is what pins the compression level.
  EXPECT_EQ(Blob(text, "deletedInstances"), Encode(expected).Str());

  // Entry: id at byte 0, then position offset, rotation, scale and normal at 4, 16, 28, 40.
  const std::vector<uint32_t> words = DecodeWords(Blob(text, "modifiedInstances"));
  ASSERT_EQ(words.size(), 2u + 13u);
  EXPECT_EQ(words[2], 5u);
  const size_t kOffsets[] = {4, 16, 28, 40};
  for (int t = 0; t < 4; ++t) {
    float x = 0.0f, z = 0.0f;
    // Byte offsets become word indices after the two header words: scale at byte 28 has its x in
    // word 2 + 7 = 9 and its z in word 11.
    std::memcpy(&x, &words[2 + kOffsets[t] / 4], 4);
    std::memcpy(&z, &words[2 + kOffsets[t] / 4 + 2], 4);
    EXPECT_EQ(x, 10.0f * t + 1) << t;
    EXPECT_EQ(z, 10.0f * t + 3) << t;
  }
}

TEST(Populator4EditsXML, ReadingDeletedIdsAsksForPopulationAndCountsThem) {
  nxBase root;
  Populator4* node = MakePopulation(&root, "Field");
  testing::internal::CaptureStdout();
  // Populating first clears the request for population, so the later check can only be met by the
  // read itself. The capture keeps the printed messages out of the test log.
  node->PopulateNow();
  testing::internal::GetCapturedStdout();
  ASSERT_FALSE(node->NeedsPopulation());
  // The words are version 1, count 3 and the ids 5, 9 and 11.
  ASSERT_TRUE(node->ReadDeletedInstancesXML(Encode(Payload({1, 3, 5, 9, 11}))));
  EXPECT_TRUE(node->NeedsPopulation());
  nxString count;
  node->GetParam("deleted_instances_info", count, nullptr);
  EXPECT_EQ(count, nxString("3"));
}

TEST(Populator4EditsXML, ARepeatedModifiedIdKeepsTheLaterEntry) {
  // The count is 2 because both entries are present in the bytes; only the map folds them into
  // one.
  std::vector<unsigned char> payload = Payload({1, 2});
  for (uint32_t k = 0; k < 2; ++k) {
    std::vector<unsigned char> entry(52, 0);
    entry[0] = 8;  // id 8 both times
    const float x = k == 0 ? 1.0f : 2.0f;
    std::memcpy(&entry[4], &x, 4);
    payload.insert(payload.end(), entry.begin(), entry.end());
  }
  nxBase root;
  Populator4* node = MakePopulation(&root, "Field");
  ASSERT_TRUE(node->ReadModifiedInstancesXML(Encode(payload)));
  ASSERT_EQ(node->ModifiedInstances().size(), 1u);
  EXPECT_EQ((*node->ModifiedInstances().at(8))[Extra::kOffset].x, 2.0f);
}

// Each case starts with id 1234 already deleted. A refused blob must still remove it, since the
// reader clears the set before it looks at the payload.
TEST(Populator4EditsXML, DeletedBlobsAreReadUpToTheirSizeAndRefusedWhenBad) {
  struct Case {
    const char* name;
    std::vector<unsigned char> payload;
    bool ok;
    IdSet ids;
  };
  std::vector<unsigned char> ragged = Payload({1, 2, 10, 20});
  ragged.insert(ragged.end(), {0xaa, 0xbb, 0xcc});  // 3 bytes of a partial id
  const Case kCases[] = {
      {"as written", Payload({1, 2, 5, 9}), true, {5, 9}},
      {"count smaller than the ids", Payload({1, 1, 5, 9, 11}), true, {5, 9, 11}},
      {"count larger than the ids", Payload({1, 9, 5}), true, {5}},
      {"a partial id at the end", ragged, true, {10, 20}},
      {"count 0", Payload({1, 0, 5}), false, {}},
      {"version 2", Payload({2, 1, 5}), false, {}},
      {"shorter than a header", Payload({1}), false, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxBase root;
    Populator4* node = MakePopulation(&root, "Field");
    node->DeleteInstances({1234});
    EXPECT_EQ(node->ReadDeletedInstancesXML(Encode(c.payload)), c.ok);
    EXPECT_EQ(node->DeletedInstances(), c.ids);
    // The loaded flag follows the result: DeleteInstances alone does not set it, and a refused
    // read leaves it unset.
    EXPECT_EQ(node->DeletedSetLoaded(), c.ok);
  }
  nxBase root;
  Populator4* node = MakePopulation(&root, "Field");
  node->DeleteInstances({1234});
  EXPECT_FALSE(node->ReadDeletedInstancesXML(nxString("not base64 at all!")));
  EXPECT_TRUE(node->DeletedInstances().empty());
}

// Unlike the deleted ids, which are read as far as they go, a modified blob is taken whole or
// refused.
TEST(Populator4EditsXML, ModifiedBlobsMustMatchTheirCountExactly) {
  struct Case {
    const char* name;
    std::vector<unsigned char> payload;
    bool ok;
    size_t entries;
  };
  std::vector<unsigned char> one = Payload({1, 1, 77});
  // Pads the 12 bytes of version, count and id to one full entry, 60 bytes, with all its floats
  // zero.
  one.resize(8 + 52, 0);
  const std::vector<unsigned char> short1(one.begin(), one.begin() + 59);
  std::vector<unsigned char> wrapping = one;
  // 8 + 52 n wraps to 60 in 32 bits for n = 2^30 + 1.
  wrapping[4] = 1;
  // Bytes 4 and 7 make the count 0x40000001. In 64 bits that needs 55834574908 bytes, which does
  // not match the 60 present.
  wrapping[7] = 0x40;
  const Case kCases[] = {
      {"one entry", one, true, 1},
      {"count 0", Payload({1, 0}), true, 0},
      {"one byte short", short1, false, 0},
      {"a count that wraps in 32 bits", wrapping, false, 0},
      {"version 0", Payload({0, 0}), false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxBase root;
    Populator4* node = MakePopulation(&root, "Field");
    // Gives the node three records beforehand, so the cases with 0 entries prove that the old ones
    // were cleared.
    node->RestoreInstanceModifications(SomeRecords(), true);
    node->ApplyInstanceModifications();  // no instances: stays pending
    EXPECT_EQ(node->ReadModifiedInstancesXML(Encode(c.payload)), c.ok);
    EXPECT_EQ(node->ModifiedInstances().size(), c.entries);
    if (c.entries) {
      EXPECT_EQ(node->ModifiedInstances().count(77), 1u);
    }
    // Checked only after a successful read, because the earlier records have already left the flag
    // set in the refused cases.
    if (c.ok) {
      EXPECT_TRUE(node->ModificationsPending());
    }
  }
}

TEST(Populator4EditsXML, OtherElementsInTheCustomDataAreDropped) {
  nxBase root;
  Populator4* node = MakePopulation(&root, "Field");
  const nxString blob = Encode(Payload({1, 1, 8}));
  node->HandleXMLCustomElement(nxString("deletedInstances"), nullptr);
  // Opening another element resets the reading state, so the valid blob that follows must not
  // reach the deleted set.
  node->HandleXMLCustomElement(nxString("somethingElse"), nullptr);
  node->HandleXMLCustomCharacterData(blob);
  node->HandleXMLCustomElementClosed(nxString("somethingElse"));
  EXPECT_TRUE(node->DeletedInstances().empty());
  node->HandleXMLCustomElement(nxString("deletedInstances"), nullptr);
  // Hands over the text in two pieces, the first of five characters, as a parser may do. They must
  // be joined before decoding.
  node->HandleXMLCustomCharacterData(nxString(std::string(blob.Str(), 5).c_str()));
  node->HandleXMLCustomCharacterData(nxString(blob.Str() + 5));
  // The closing name plays no part; the state set on opening decides what is read.
  node->HandleXMLCustomElementClosed(nxString("anyName"));
  EXPECT_EQ(node->DeletedInstances(), (IdSet{8}));
}

// Fails from the given call on.
int gEncodeCalls = 0;
// With 1 the deleted blob already fails; with 2 it is encoded and the modified one fails, leaving
// partial output to discard.
int gFailFrom = 0;
nxString FailingEncoder(void* data, const size_t& size, int level) {
  // The empty string is the failure that AppendElement recognises.
  if (++gEncodeCalls >= gFailFrom) return nxString();
  return nxXML::EncodeBlobForXML(data, size, level);
}

TEST(Populator4EditsXML, AnEncodingFailureLeavesTheCustomBlockOutAndTheRestWritten) {
  const std::string path = testing::TempDir() + "population_edits_failure.lvp";
  for (int failFrom : {1, 2}) {
    SCOPED_TRACE(failFrom);
    nxBase root;
    Populator4* node = MakePopulation(&root, "Field");
    MakePopulation(&root, "Second");
    node->DeleteInstances({3});
    node->RestoreInstanceModifications(SomeRecords(), true);
    gEncodeCalls = 0;
    gFailFrom = failFrom;
    Populator4::SetBlobEncoderForTests(&FailingEncoder);
    nxString out;
    EXPECT_FALSE(node->WriteXMLCustomData(nxString("\t"), out));
    // Counting starts again so that the file write fails at the same blob as the direct call.
    // "Second" has no edits and so makes no encoder call.
    gEncodeCalls = 0;
    const bool written = nxBaseXML::WriteProjectFile(path.c_str(), root, "lumivale_project");
    // Restored before the assertion below, which leaves the test on failure and would otherwise
    // keep the failing encoder in place for later tests.
    Populator4::SetBlobEncoderForTests(nullptr);
    ASSERT_TRUE(written);
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str().find("<custom>"), std::string::npos);
    // This ending is common to both element names, so one search rules out either blob.
    EXPECT_EQ(text.str().find("Instances>"), std::string::npos);
    EXPECT_NE(text.str().find("\"Field\""), std::string::npos);
    EXPECT_NE(text.str().find("\"Second\""), std::string::npos);
  }
  std::remove(path.c_str());
}

}  // namespace
