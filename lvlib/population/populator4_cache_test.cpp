// Tests of the instance cache files: both forms byte for byte, chunking, the extension rule,
// round trips, the reader's refusals, and loading into a node.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lvlib/app/command_line.h"
#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_cache_reader.h"
#include "lvlib/population/populator4_test_util.h"
#include "nxlib/foundation/xml.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/param_report.h"
#include "nxlib/scene/scene.h"
#include "orvane/testing/recording_platform.h"
#include "tests/support/scratch_folder.h"

namespace {

using poptest::AllInstances;
using poptest::MakeNode;
using poptest::MakePopulation;

// Each test gets its folder here, so cache files are written under scratch space and not beside
// the sources.
std::string TempDir() { return lvtest::ScratchFolders::Make("populator4_cache_test"); }

// Binary mode keeps every tab and line end as stored, which the byte-for-byte comparisons depend
// on. A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An existing file is replaced, so a test can reuse one path for several texts. The stream closes
// on return, so the whole text is on disk before a reader opens the path.
void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A populated 4 x 4 field of a two-variation maker's triangles.
struct Field {
  // The maker is set up under the same root before the node names it as "Rocks", because
  // PopulateNow at the end needs it to place anything. Zero randomness keeps the positions
  // regular, while the scale range of 0.5 to 2 still makes the records differ from one another.
  Field() {
    maker = MakeNode<poptest::VariationMaker>("pop_test_variation_maker", &root, "Rocks");
    maker->variations = 2;
    node = MakePopulation(&root, "Field");
    node->SetParam("area_length_a", 30.0, nxWhoSystem, true);
    node->SetParam("area_length_b", 30.0, nxWhoSystem, true);
    node->SetParam("randomness_xz", nx2Vector(0, 0), nxWhoSystem, true);
    node->SetParam("minimum_scale", 0.5, nxWhoSystem, true);
    node->SetParam("maximum_scale", 2.0, nxWhoSystem, true);
    node->SetParam("object_maker", nxString("Rocks"), nxWhoSystem);
    // The capture only keeps the population's console lines out of the test output. It has to end
    // before Load starts its own, since googletest allows one capture of a stream at a time.
    testing::internal::CaptureStdout();
    // The result is stored because a fatal assertion cannot be used in a constructor. Tests that
    // need the instances assert this flag first.
    populated = node->PopulateNow();
    testing::internal::GetCapturedStdout();
  }
  // Loads, capturing both streams.
  bool Load(const std::string& path, std::string* out = nullptr, std::string* err = nullptr) {
    // Both captures are ended before the result is returned, whether the load succeeds or fails,
    // so a refused file never leaves a stream captured for the next call.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool ok = node->LoadInstanceCache(nxString(path.c_str()));
    const std::string o = testing::internal::GetCapturedStdout();
    const std::string e = testing::internal::GetCapturedStderr();
    if (out) *out = o;
    if (err) *err = e;
    return ok;
  }
  // Declared first, so it is destroyed after the other members. The two pointers below are plain
  // references into the node tree, and Field does not delete them.
  nxBase root;
  poptest::VariationMaker* maker = nullptr;
  Populator4* node = nullptr;
  bool populated = false;
};

void ExpectSameRecords(const std::vector<Populator4Instance>& a,
                       const std::vector<Populator4Instance>& b) {
  // A size mismatch stops here, before b is indexed past its end. The fatal assertion leaves only
  // this helper, so the calling test carries on after it.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    // Every comparison here is exact, floats included. It therefore suits the binary form and
    // unchanged instances, but not the text form, which rounds the matrix to six digits.
    EXPECT_EQ(a[i].id, b[i].id);
    EXPECT_EQ(a[i].variation, b[i].variation);
    EXPECT_EQ(a[i].scale, b[i].scale);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a[i].boxMin[k], b[i].boxMin[k]);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a[i].boxMax[k], b[i].boxMax[k]);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(a[i].matrix[k], b[i].matrix[k]);
  }
}

// Pins the two empty files to the byte, including the tab before the closing bracket. The chunked
// form states no count at the root and has no chunk at all, while the text form states a count of
// 0.
TEST(Populator4Cache, ZeroInstancesWriteBothFormsAndReadBackEmpty) {
  const std::string dir = TempDir();
  const Populator4::BlockTable none;
  const std::string v1 = dir + "/empty.pop", v2 = dir + "/empty.popxml";
  ASSERT_TRUE(Populator4::WriteInstanceCache(nxString(v1.c_str()), none, 0));
  ASSERT_TRUE(Populator4::WriteInstanceCache(nxString(v2.c_str()), none, 0));
  EXPECT_EQ(ReadAll(v1), "<instances version = \"1\"\t></instances>\n");
  EXPECT_EQ(ReadAll(v2), "<instances version = \"2\" numInstances = \"0\"\t>\n</instances>\n");
  for (const std::string& path : {v1, v2}) {
    Populator4CacheReader::BlockTable blocks;
    // Starting at -1 shows that the reader itself sets the count to 0, and does not merely leave
    // the caller's value alone.
    int32_t count = -1;
    EXPECT_TRUE(Populator4CacheReader::ReadFile(path.c_str(), blocks, count)) << path;
    EXPECT_EQ(count, 0);
  }
}

TEST(Populator4Cache, TheExtensionChoosesTheFormInAnyCase) {
  const std::string dir = TempDir();
  Populator4::BlockTable blocks(1);
  blocks[0].reset(new Populator4Instance[Populator4CacheReader::kBlockSize]);
  blocks[0][0].id = 5;
  // The flag says whether the text form, version 2, is expected. In this table .pop, .bin and a
  // name without an extension give the chunked form. The other extensions, .txt and .x among them,
  // give text, and the letter case of .popxml makes no difference.
  const struct {
    const char* name;
    bool xml;
  } kCases[] = {{"a.pop", false}, {"a.POPXML", true}, {"a.PopXml", true}, {"a", false},
                {"a.txt", true},  {"a.x", true},      {"a.bin", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/" + c.name;
    ASSERT_TRUE(Populator4::WriteInstanceCache(nxString(path.c_str()), blocks, 1));
    const std::string text = ReadAll(path);
    // The root has to stand at the very start of the file. The next check ties the chunk element
    // to the same flag, so a file that mixed the two forms would fail one of them.
    EXPECT_EQ(text.find("<instances version = \"2\"") == 0, c.xml);
    EXPECT_EQ(
        text.find("<instanceChunk version = \"1\" chunkIndex = \"1\" numInstances = \"1\"\t>") !=
            std::string::npos,
        !c.xml);
  }
}

TEST(Populator4Cache, VersionTwoElementsCarryIdVariantAndSixDigitMatrix) {
  const std::string dir = TempDir();
  Populator4::BlockTable blocks(1);
  blocks[0].reset(new Populator4Instance[Populator4CacheReader::kBlockSize]);
  Populator4Instance& r = blocks[0][0];
  // This id is above 2147483647, the largest signed 32-bit value. Printed as signed it would come
  // out as -294967296, so the expected text shows that ids are written unsigned, while the variant
  // of -2 keeps its sign.
  r.id = 4000000000u;
  r.variation = -2;
  // The values show the effect of six significant digits: 1.23456789 becomes 1.23457, 1e-7 becomes
  // 1e-07, and whole numbers have no decimal point. The sixteen numbers are written in array
  // order.
  const float m[16] = {1.23456789f, 0, 0, 10.5f, 0, 1, 0, -3, 0, 0, 1, 1e-7f, 0, 0, 0, 1};
  for (int k = 0; k < 16; ++k) r.matrix[k] = m[k];
  const std::string path = dir + "/one.popxml";
  ASSERT_TRUE(Populator4::WriteInstanceCache(nxString(path.c_str()), blocks, 1));
  EXPECT_EQ(ReadAll(path),
            "<instances version = \"2\" numInstances = \"1\"\t>\n"
            "<instance id = \"4000000000\" variant = \"-2\" matrix = \"1.23457 0 0 10.5 0 1 0 -3 0 "
            "0 1 1e-07 0 0 0 1\" />\n"
            "</instances>\n");
}

TEST(Populator4Cache, MoreThanTwoMillionRecordsStartASecondChunk) {
  const std::string dir = TempDir();
  // One record more than a full chunk of 2000000, the smallest count that needs a second chunk.
  const int32_t count = 2000001;
  // The division rounds up, so that a last, partly filled block is still allocated.
  Populator4::BlockTable blocks((count + Populator4CacheReader::kBlockSize - 1) /
                                Populator4CacheReader::kBlockSize);
  for (auto& block : blocks) block.reset(new Populator4Instance[Populator4CacheReader::kBlockSize]);
  // A record's slot gives its block by division and its place in the block by remainder. Ids run
  // from 1, so the last slot, 2000000, holds id 2000001, which equals the count and is looked for
  // after reading back.
  for (int32_t s = 0; s < count; ++s)
    blocks[s / Populator4CacheReader::kBlockSize][s % Populator4CacheReader::kBlockSize].id =
        static_cast<uint32_t>(s + 1);
  const std::string path = dir + "/big.pop";
  ASSERT_TRUE(Populator4::WriteInstanceCache(nxString(path.c_str()), blocks, count));
  const std::string text = ReadAll(path);
  EXPECT_NE(text.find("<instanceChunk version = \"1\" chunkIndex = \"1\" numInstances = "
                      "\"2000000\"\t>"),
            std::string::npos);
  EXPECT_NE(text.find("</instanceChunk>\n<instanceChunk version = \"1\" chunkIndex = \"2\" "
                      "numInstances = \"1\"\t>"),
            std::string::npos);
  // Frees the two million source records before the reader allocates its own table of the same
  // size.
  blocks.clear();
  Populator4CacheReader::BlockTable back;
  int32_t read = 0;
  ASSERT_TRUE(Populator4CacheReader::ReadFile(path.c_str(), back, read));
  EXPECT_EQ(read, count);
  // The last slot is the only record of the second chunk. Finding its id there shows that slots
  // run on across the chunk boundary and do not start again at 0.
  EXPECT_EQ(back[(count - 1) / Populator4CacheReader::kBlockSize]
                [(count - 1) % Populator4CacheReader::kBlockSize]
                    .id,
            static_cast<uint32_t>(count));
}

// The lowest byte goes first whatever the byte order of the machine: 0x04030201 is stored as 01 02
// 03 04.
void PutLittleEndian(std::vector<unsigned char>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}
uint32_t BitsOf(float f) {
  uint32_t bits;
  // Copying the bytes reads the float's bit pattern without the undefined behaviour of a pointer
  // cast between the two types.
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

TEST(Populator4Cache, AStoredRecordIsItsHundredLittleEndianBytes) {
  // The writes below cover 4 + 24 + 4 + 4 + 64 = 100 bytes, the whole record. The filler 0xee
  // differs from the zeros in the buffer encoded later, so a byte that neither side sets would
  // show up in the last comparison.
  std::vector<unsigned char> bytes(Populator4CacheReader::kRecordSize, 0xee);
  PutLittleEndian(bytes, 0, 0x04030201u);
  // The six floats are the two box corners one after the other: 1.5, 2.5, 3.5 for the minimum and
  // 4.5, 5.5, 6.5 for the maximum. All are exact in single precision, so the checks below can ask
  // for equality.
  for (int k = 0; k < 6; ++k) PutLittleEndian(bytes, 4 + 4 * k, BitsOf(1.5f + k));
  PutLittleEndian(bytes, 28, BitsOf(0.75f));
  // The conversion keeps the two's complement pattern, 0xfffffffd, which must decode to the signed
  // value -3 again.
  PutLittleEndian(bytes, 32, static_cast<uint32_t>(-3));
  for (int k = 0; k < 16; ++k) PutLittleEndian(bytes, 36 + 4 * k, BitsOf(100.0f + k));
  Populator4Instance record;
  Populator4CacheReader::DecodeRecord(bytes.data(), record);
  EXPECT_EQ(record.id, 0x04030201u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(record.boxMin[k], 1.5f + k);
    EXPECT_EQ(record.boxMax[k], 4.5f + k);
  }
  EXPECT_EQ(record.scale, 0.75f);
  EXPECT_EQ(record.variation, -3);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(record.matrix[k], 100.0f + k) << k;
  std::vector<unsigned char> back(Populator4CacheReader::kRecordSize, 0);
  // Encoding the decoded record must give the starting bytes, so the two functions agree on the
  // layout in both directions.
  Populator4CacheReader::EncodeRecord(record, back.data());
  EXPECT_EQ(back, bytes);
}

TEST(Populator4Cache, AChunkIsItsRecordsCompressedAtLevelFour) {
  const int32_t count = 300;
  Populator4::BlockTable blocks(1);
  blocks[0].reset(new Populator4Instance[Populator4CacheReader::kBlockSize]);
  // The expected input of the compressor: 300 records of 100 bytes laid end to end, 30000 bytes
  // with no header or padding between them.
  std::vector<unsigned char> bytes(count * Populator4CacheReader::kRecordSize);
  for (int32_t s = 0; s < count; ++s) {
    Populator4Instance& r = blocks[0][s];
    // The fields repeat at different periods (3, 17 and 23) or change slowly, so the data is
    // partly repetitive. On such data the compression level can change the output, which the exact
    // comparison at the end would notice.
    r.id = static_cast<uint32_t>(s * 7 + 1);
    r.variation = s % 3;
    r.scale = 1.0f + 0.01f * static_cast<float>(s % 17);
    r.matrix[3] = static_cast<float>(s % 23);
    r.matrix[11] = static_cast<float>(s / 5);
    Populator4CacheReader::EncodeRecord(
        r, bytes.data() + static_cast<size_t>(s) * Populator4CacheReader::kRecordSize);
  }
  const std::string path = TempDir() + "/level.pop";
  ASSERT_TRUE(Populator4::WriteInstanceCache(nxString(path.c_str()), blocks, count));
  const std::string text = ReadAll(path);
  // The bracket that closes the start tag is part of the search text, so the blob begins at the
  // very next character. Any white space the writer put around the blob would end up in the
  // extracted part and fail the comparison.
  const std::string start = "numInstances = \"300\"\t>";
  const size_t from = text.find(start);
  const size_t to = text.find("</instanceChunk>");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string blob = text.substr(from + start.size(), to - from - start.size());
  // Level 4 is part of the expected bytes. A writer using another level might still produce a
  // readable file, yet it would not match here.
  const nxString expected = nxXML::EncodeBlobForXML(bytes.data(), bytes.size(), 4);
  EXPECT_EQ(blob, std::string(expected.Str()));
}

TEST(Populator4Cache, AVersionTwoScaleIsTheFirstRowsLengthInSinglePrecision) {
  const std::string path = TempDir() + "/scale.popxml";
  // The element has no scale of its own, so the reader must derive it from the row 0.017, 0.23,
  // 0.81, whose length is about 0.842.
  WriteAll(path,
           "<instances version = \"2\" numInstances = \"1\"\t>\n"
           "<instance id = \"1\" variant = \"0\" matrix = \"0.017 0.23 0.81 0 0 1 0 0 0 0 1 0 0 "
           "0 0 1\" />\n</instances>\n");
  Populator4CacheReader::BlockTable blocks;
  int32_t count = 0;
  ASSERT_TRUE(Populator4CacheReader::ReadFile(path.c_str(), blocks, count));
  // The two hexadecimal values are neighbouring floats, one unit in the last place apart. Equality
  // therefore pins the exact sequence of roundings, and rearranging the reader's arithmetic can
  // break this test although the result looks the same in decimal.
  ASSERT_EQ(count, 1);
  // The plain single-precision length of that row would be 0x1.af33eap-1.
  EXPECT_EQ(blocks[0][0].scale, 0x1.af33e8p-1f);
}

TEST(Populator4Cache, VersionOneRoundTripIsExact) {
  Field f;
  ASSERT_TRUE(f.populated);
  const std::vector<Populator4Instance> before = AllInstances(*f.node);
  ASSERT_EQ(before.size(), 16u);
  const std::string path = TempDir() + "/field.pop";
  ASSERT_TRUE(Populator4::WriteInstanceCache(nxString(path.c_str()), f.node->Blocks(),
                                             f.node->NumInstances()));
  std::string out, err;
  ASSERT_TRUE(f.Load(path, &out, &err));
  // The file is loaded into the node that wrote it, so equal records alone would not tell a load
  // from a call that did nothing. This line and the flag checks below make the difference.
  EXPECT_EQ(out, "16 objects loaded from instance cache for \"Field\"\n");
  EXPECT_EQ(err, "");
  ExpectSameRecords(AllInstances(*f.node), before);
  // Field never turned this setting on. A successful load turns it on by itself and clears the
  // pending state, whereas a refused file leaves both as they were.
  EXPECT_TRUE(f.node->Settings().useInstanceCache);
  EXPECT_FALSE(f.node->CacheLoadPending());
  // Editing and picking find the loaded instances by id.
  for (int32_t s = 0; s < 16; ++s) EXPECT_EQ(f.node->SlotOfId(before[s].id), s);
}

TEST(Populator4Cache, VersionTwoRoundTripKeepsSixDigitsAndDerivesScaleAndBox) {
  Field f;
  ASSERT_TRUE(f.populated);
  const std::vector<Populator4Instance> before = AllInstances(*f.node);
  const std::string path = TempDir() + "/field.popxml";
  ASSERT_TRUE(Populator4::WriteInstanceCache(nxString(path.c_str()), f.node->Blocks(),
                                             f.node->NumInstances()));
  // Loading replaces the generated records with those parsed from the text, so the values compared
  // below come from rounded numbers.
  ASSERT_TRUE(f.Load(path));
  const std::vector<Populator4Instance> after = AllInstances(*f.node);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[i].id, before[i].id);
    EXPECT_EQ(after[i].variation, before[i].variation);
    // Six significant digits are off by at most half a unit in the sixth digit, which is no more
    // than 5e-6 of the value: 1.234567 is written as 1.23457, an error of 3e-6. For entries below
    // 1 in size the bound stays at an absolute 5e-6.
    for (int k = 0; k < 16; ++k)
      EXPECT_NEAR(after[i].matrix[k], before[i].matrix[k],
                  5e-6 * std::max(1.0f, std::fabs(before[i].matrix[k])));
    // The scale is the first row's length; the box comes from the variation scene again.
    EXPECT_NEAR(after[i].scale, before[i].scale, 1e-5 * before[i].scale);
    // Works on a copy, so the recomputed box does not overwrite the loaded one it is compared
    // with. The box must match exactly because both are computed from the same rounded matrix;
    // against the original box only closeness can be asked for.
    Populator4Instance expected = after[i];
    f.node->CalcInstanceBoundingBox(expected);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(after[i].boxMin[k], expected.boxMin[k]);
      EXPECT_EQ(after[i].boxMax[k], expected.boxMax[k]);
      EXPECT_NEAR(after[i].boxMax[k], before[i].boxMax[k], 1e-3);
    }
  }
}

TEST(Populator4Cache, BadFilesFailWithTheirMessageAndKeepTheInstances) {
  // A hundred zero bytes make one well-formed record, so in the chunk cases below the fault lies
  // in the tags, the counts or the cut, not in the blob as encoded.
  unsigned char record[100] = {};
  const std::string oneRecord = nxXML::EncodeBlobForXML(record, 100, 4).Str();
  // The sixteenth number is left out on purpose, which makes the element incomplete.
  const std::string identity = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0";
  // Each text breaks one rule. A chunk that claims 2 records would need 200 bytes but its blob
  // holds 100. A chunk of 0 records is refused too, although a file without any chunk is a valid
  // empty cache.
  const struct {
    const char* name;
    std::string text;
    const char* message;  // empty: the reader is silent
  } kCases[] = {
      {"15-number matrix",
       "<instances version = \"2\"\t>\n<instance id = \"1\" variant = \"0\" matrix = \"" +
           identity + "\" />\n</instances>\n",
       "Unable to add an instance while reading population cache"},
      {"unknown element", "<instances version = \"1\"\t><tree /></instances>\n",
       "Unrecognised element while parsing population cache"},
      {"fourth chunk attribute",
       "<instances version = \"1\"\t><instanceChunk version = \"1\" chunkIndex = \"1\" "
       "numInstances = \"1\" extra = \"0\"\t>" +
           oneRecord + "</instanceChunk>\n</instances>\n",
       "Missing attribute while parsing population cache"},
      {"other chunk attribute",
       "<instances version = \"1\"\t><instanceChunk version = \"1\" chunkIndex = \"1\" "
       "count = \"1\"\t>" +
           oneRecord + "</instanceChunk>\n</instances>\n",
       "Unrecognised attribute while parsing population cache"},
      {"wrong version", "<instances version = \"3\"\t></instances>\n",
       "Unsupported population cache version"},
      {"wrong chunk version",
       "<instances version = \"1\"\t><instanceChunk version = \"7\" chunkIndex = \"1\" "
       "numInstances = \"1\"\t>" +
           oneRecord + "</instanceChunk>\n</instances>\n",
       "Unsupported population cache instance chunk version"},
      {"root without attributes", "<instances></instances>\n",
       "Missing attribute while parsing population cache"},
      {"chunk count not matching its blob",
       "<instances version = \"1\"\t><instanceChunk version = \"1\" chunkIndex = \"1\" "
       "numInstances = \"2\"\t>" +
           oneRecord + "</instanceChunk>\n</instances>\n",
       ""},
      {"chunk of no records",
       "<instances version = \"1\"\t><instanceChunk version = \"1\" chunkIndex = \"1\" "
       "numInstances = \"0\"\t></instanceChunk>\n</instances>\n",
       ""},
      {"truncated blob",
       "<instances version = \"1\"\t><instanceChunk version = \"1\" chunkIndex = \"1\" "
       "numInstances = \"1\"\t>" +
           oneRecord.substr(0, oneRecord.size() / 2),
       ""},
      {"not XML", "\x89PNG garbage", ""},
  };
  // One node serves all the cases, so each case also shows that the refusals before it left the
  // node unchanged.
  Field f;
  ASSERT_TRUE(f.populated);
  const std::vector<Populator4Instance> before = AllInstances(*f.node);
  const std::string dir = TempDir();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The first case is version 2 text under a .pop name and still fails over its matrix, so the
    // reader goes by the version in the file. Only the writer goes by the extension.
    const std::string path = dir + "/bad.pop";
    WriteAll(path, c.text);
    std::string out, err;
    EXPECT_FALSE(f.Load(path, &out, &err));
    std::string expected;
    // The reader's own message comes first where there is one, followed by the node's general
    // line, which appears in every case.
    if (c.message[0]) expected = std::string("ERROR: ") + c.message + "\n";
    expected += "ERROR: Populator: Unable to load instance cache\n";
    EXPECT_EQ(err, expected);
    EXPECT_EQ(out, "");
    ExpectSameRecords(AllInstances(*f.node), before);
    // The two variation scenes must survive as well, because the instances that were kept still
    // refer to them.
    EXPECT_EQ(f.node->NumVariationScenes(), 2);
    EXPECT_FALSE(f.node->Settings().useInstanceCache);
    // The load stays pending after a refusal, so the node does not take its old instances for the
    // contents of the cache.
    EXPECT_TRUE(f.node->CacheLoadPending());
  }
}

TEST(Populator4Cache, AcceptedOddities) {
  unsigned char record[100] = {};
  // The id is stored lowest byte first, so setting the first byte alone gives 9.
  record[0] = 9;  // id 9
  const std::string blob = nxXML::EncodeBlobForXML(record, 100, 4).Str();
  // These limits of the checks have to stay. The root's version is tested only as its first
  // attribute, so a later version of 9 passes, while a leading 3 is refused. A chunk of version 2
  // is passed over without decoding and adds none of its claimed 5 records, while version 7 is an
  // error.
  const struct {
    const char* name;
    std::string text;
    int32_t count;
  } kCases[] = {
      {"root whose first attribute is not the version",
       "<instances numInstances = \"0\" version = \"9\"\t></instances>\n", 0},
      {"chunk of version 2 is skipped",
       "<instances version = \"1\"\t><instanceChunk version = \"2\" chunkIndex = \"1\" "
       "numInstances = \"5\"\t>anything</instanceChunk>\n</instances>\n",
       0},
      {"white space around a blob",
       "<instances version = \"1\"\t>\n  <instanceChunk version = \"1\" chunkIndex = \"1\" "
       "numInstances = \"1\"\t>\n\t  " +
           blob + "\r\n  </instanceChunk>\n</instances>\n",
       1},
  };
  const std::string dir = TempDir();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/odd.pop";
    WriteAll(path, c.text);
    Populator4CacheReader::BlockTable blocks;
    int32_t count = -1;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Populator4CacheReader::ReadFile(path.c_str(), blocks, count));
    // Accepted means accepted silently: a warning on stderr would fail the case even if the count
    // were right.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(count, c.count);
    if (c.count == 1) {
      EXPECT_EQ(blocks[0][0].id, 9u);
    }
  }
  Populator4CacheReader::BlockTable blocks;
  int32_t count = 0;
  // The reader refuses an empty path, just as it refuses a missing file. The node's
  // LoadInstanceCache differs here: it takes an empty path as nothing to do and succeeds.
  EXPECT_FALSE(Populator4CacheReader::ReadFile("", blocks, count));
  EXPECT_FALSE(Populator4CacheReader::ReadFile((dir + "/missing.pop").c_str(), blocks, count));
}

TEST(Populator4Cache, AFailedWriteKeepsTheOlderFile) {
  const std::string dir = TempDir();
  Populator4::BlockTable blocks(1);
  blocks[0].reset(new Populator4Instance[Populator4CacheReader::kBlockSize]);
  // Both forms are tried, since each has to leave the target alone when the records run out.
  for (const char* name : {"kept.pop", "kept.popxml"}) {
    SCOPED_TRACE(name);
    const std::string path = dir + "/" + name;
    ASSERT_TRUE(Populator4::WriteInstanceCache(nxString(path.c_str()), blocks, 2));
    // Kept for comparison after the failed write. A writer that emptied or partly overwrote the
    // target before finding the count impossible would fail that comparison.
    const std::string older = ReadAll(path);
    // A count past the stored blocks names records that do not exist.
    EXPECT_FALSE(Populator4::WriteInstanceCache(nxString(path.c_str()), blocks, 70000));
    EXPECT_EQ(ReadAll(path), older);
  }
  // The folder does not exist, and the writer reports failure rather than creating it.
  EXPECT_FALSE(
      Populator4::WriteInstanceCache(nxString((dir + "/no/such/folder.pop").c_str()), blocks, 1));
}

struct BoxesAllowed {
  // The saved member is initialised before this body runs, so it holds the value from before the
  // change. The destructor puts it back even when a fatal assertion leaves the test early.
  explicit BoxesAllowed(int allowed) { apCommandLine.messageBoxesAllowed = allowed; }
  ~BoxesAllowed() { apCommandLine.messageBoxesAllowed = saved; }
  int saved = apCommandLine.messageBoxesAllowed;
};

// The path is passed by reference because the chosen file's name comes back through it. Standard
// output is dropped, and the errors are handed over only if the caller asks for them.
bool PopulateAndWrite(Populator4* node, nxString& path, std::string* err = nullptr) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const bool ok = node->PopulateAndWriteInstanceCache(path);
  testing::internal::GetCapturedStdout();
  const std::string e = testing::internal::GetCapturedStderr();
  if (err) *err = e;
  return ok;
}

TEST(Populator4Cache, PopulateAndWriteTurnsTheCacheOffPopulatesAndWritesTheChosenFile) {
  Field f;
  const std::string dir = TempDir();
  const std::string file = dir + "/written.pop";
  // Turned on here so that the check further down can show the call turning it off again. The new
  // seed makes the existing population out of date, so the call has something to generate.
  f.node->SetParam("use_instance_cache", static_cast<unsigned char>(1), nxWhoSystem, true);
  f.node->SetParam("seed", 5, nxWhoSystem, true);
  ASSERT_TRUE(f.node->NeedsPopulation());
  {
    // No dialog: nothing chosen, nothing written, the population made all the same.
    BoxesAllowed boxes(0);
    // A recognisable value, to show that the path is left alone when no file is chosen.
    nxString path("kept");
    EXPECT_TRUE(PopulateAndWrite(f.node, path));
    EXPECT_STREQ(path.Str(), "kept");
    EXPECT_EQ(f.node->Settings().useInstanceCache, 0);
    EXPECT_FALSE(f.node->NeedsPopulation());
    EXPECT_EQ(f.node->NumInstances(), 16);
  }
  // The guard of the inner block has already restored the setting by now, so this one saves the
  // original value and keeps dialogs allowed until the test ends.
  BoxesAllowed boxes(1);
  Orvane::recording::RecordingPlatform platform;
  // The answer the file dialog will give. The same string must come back through the path argument
  // and name the file that is written.
  platform.dialogFiles = {file};
  nxString path;
  std::string err;
  ASSERT_TRUE(PopulateAndWrite(f.node, path, &err));
  EXPECT_EQ(err, "");
  EXPECT_EQ(std::string(path.Str()), file);
  Populator4::BlockTable blocks;
  int32_t count = 0;
  ASSERT_TRUE(Populator4CacheReader::ReadFile(file.c_str(), blocks, count));
  EXPECT_EQ(count, 16);

  // A file that cannot be written: the error names it and the call fails.
  const std::string unwritable = dir + "/no/such/folder.pop";
  platform.dialogFiles = {unwritable};
  // The path must change only when a file was really written, so its old text has to survive the
  // failure.
  nxString untouched("before");
  EXPECT_FALSE(PopulateAndWrite(f.node, untouched, &err));
  EXPECT_EQ(err, "ERROR: Populator: Unable to write instance cache " + unwritable + "\n");
  EXPECT_STREQ(untouched.Str(), "before");

  // A generation that fails asks for no file.
  f.node->SetParam("object_spacing_xz", nx2Vector(0, 10), nxWhoSystem, true);
  // Drops what the earlier dialogs recorded. Dialogs are still allowed at this point, so an empty
  // log after the call means that none was asked for, not that none was possible.
  platform.log.clear();
  EXPECT_FALSE(PopulateAndWrite(f.node, untouched, &err));
  EXPECT_TRUE(platform.log.empty());
}

TEST(Populator4Cache, ALoadReportsItsProgress) {
  Field f;
  const std::string path = TempDir() + "/progress.pop";
  ASSERT_TRUE(
      f.node->WriteInstanceCache(nxString(path.c_str()), f.node->Blocks(), f.node->NumInstances()));
  // The file is loaded into a second node under a root that records progress, so the first node's
  // own population cannot add entries to the lists.
  poptest::ProgressRoot root;
  Populator4* node = MakePopulation(&root, "Loaded");
  testing::internal::CaptureStdout();
  ASSERT_TRUE(node->LoadInstanceCache(nxString(path.c_str())));
  testing::internal::GetCapturedStdout();
  // Must be fatal, because taking the first or last entry of an empty list is undefined.
  ASSERT_FALSE(root.texts.empty());
  EXPECT_EQ(root.texts.front(), "Populator: Loading Instances");
  EXPECT_EQ(root.fractions.front(), 0.0f);
  EXPECT_EQ(root.texts.back(), "Populator: Done");
  EXPECT_EQ(root.fractions.back(), 1.0f);
}

// The preview update is asked for once the node has stopped changing.
const Populator4* gLoaded = nullptr;
// One entry for each request. Comparing the list with a single false therefore checks two things:
// the node had finished changing, and the update was asked for exactly once.
std::vector<bool> gChangingAtUpdate;
// The hook is a plain function pointer that carries no context, so the node has to be reached
// through the global pointer.
void RecordPreviewUpdate() { gChangingAtUpdate.push_back(gLoaded->IsChanging()); }

TEST(Populator4Cache, ThePreviewUpdateFollowsTheEndOfTheLoad) {
  Field f;
  const std::string path = TempDir() + "/update.pop";
  ASSERT_TRUE(
      f.node->WriteInstanceCache(nxString(path.c_str()), f.node->Blocks(), f.node->NumInstances()));
  gLoaded = f.node;
  gChangingAtUpdate.clear();
  // Installed after Field has populated itself, so only requests made by the load are recorded.
  nxCallBackRequest3DPreviewUpdate = &RecordPreviewUpdate;
  const bool ok = f.Load(path);
  // Removed before the assertion that can end the test. Otherwise a failed load would leave the
  // hook in place with gLoaded pointing at a destroyed node.
  nxCallBackRequest3DPreviewUpdate = nullptr;
  ASSERT_TRUE(ok);
  EXPECT_EQ(gChangingAtUpdate, std::vector<bool>{false});
}

TEST(Populator4Cache, AnEmptyPathLoadsNothingAndSucceeds) {
  Field f;
  std::string out, err;
  EXPECT_TRUE(f.Load("", &out, &err));
  EXPECT_EQ(out + err, "");
  // Success here does not mean loaded: the node still counts its cache as not yet read.
  EXPECT_TRUE(f.node->CacheLoadPending());
}

TEST(Populator4Cache, ACachedPopulationRendersWithoutPlacement) {
  std::string path;
  std::vector<Populator4Instance> before;
  {
    // The field that writes the file lives only inside this block. The node rendered below is a
    // new one, so its instances can only come from the cache.
    Field f;
    ASSERT_TRUE(f.populated);
    before = AllInstances(*f.node);
    path = TempDir() + "/render.pop";
    ASSERT_TRUE(Populator4::WriteInstanceCache(nxString(path.c_str()), f.node->Blocks(),
                                               f.node->NumInstances()));
  }
  nxBase root;
  auto* maker = MakeNode<poptest::VariationMaker>("pop_test_variation_maker", &root, "Rocks");
  maker->variations = 2;
  Populator4* node = MakePopulation(&root, "Field");
  // No area or scale limits are set on this node, unlike in Field, yet its records must equal the
  // saved ones.
  node->SetParam("object_maker", nxString("Rocks"), nxWhoSystem);
  node->SetParam("instance_cache_filename_to_read", nxString(path.c_str()), nxWhoSystem);
  node->SetParam("use_instance_cache", static_cast<unsigned char>(1), nxWhoSystem, true);
  nxScene scene;
  ASSERT_TRUE(scene.Init());
  testing::internal::CaptureStdout();
  ASSERT_TRUE(node->Make(scene, nxSceneMaker::kContextRender));
  // The load line comes before the insertion line, and no other output is allowed. Sixteen single
  // triangles are 16 / 1000000000 = 1.6e-08 billion.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "16 objects loaded from instance cache for \"Field\"\n"
            "16 objects (1.6e-08 billion triangles) inserted by Populator \"Field\"\n");
  ExpectSameRecords(AllInstances(*node), before);
  // Fatal, because the next line reaches into the group. Groups are numbered from 1, so the only
  // one is number 1.
  ASSERT_EQ(scene.NumGroups(), 1);
  EXPECT_EQ(scene.GetPGroup(1)->scene->NumParticles(), 16u);
  // Loaded once: a second scene takes the instances as they are.
  nxScene again;
  ASSERT_TRUE(again.Init());
  testing::internal::CaptureStdout();
  ASSERT_TRUE(node->Make(again, nxSceneMaker::kContextRender));
  // The missing load line is the proof that the file was not read a second time.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "16 objects (1.6e-08 billion triangles) inserted by Populator \"Field\"\n");
}

// A cache named without a folder is the project's: it is read from the project's folder, not
// from the folder the program was started in.
TEST(Populator4Cache, ACacheNamedWithoutAFolderIsReadFromTheProjectsFolder) {
  const std::string folder = TempDir() + "/project";
  std::filesystem::create_directories(folder);
  {
    Field f;
    ASSERT_TRUE(f.populated);
    ASSERT_TRUE(Populator4::WriteInstanceCache(nxString((folder + "/field.pop").c_str()),
                                               f.node->Blocks(), f.node->NumInstances()));
  }
  nxBase root;
  // The folder is given with its closing slash, and the node below names only "field.pop", so the
  // load can succeed only if the two are joined.
  root.SetAbsoluteContentFilePathForChildren(nxString((folder + "/").c_str()));
  auto* maker = MakeNode<poptest::VariationMaker>("pop_test_variation_maker", &root, "Rocks");
  maker->variations = 2;
  Populator4* node = MakePopulation(&root, "Field");
  node->SetParam("object_maker", nxString("Rocks"), nxWhoSystem);
  node->SetParam("instance_cache_filename_to_read", nxString("field.pop"), nxWhoSystem);
  node->SetParam("use_instance_cache", static_cast<unsigned char>(1), nxWhoSystem, true);
  nxScene scene;
  ASSERT_TRUE(scene.Init());
  testing::internal::CaptureStdout();
  const bool made = node->Make(scene, nxSceneMaker::kContextRender);
  // The capture ends before the assertion, so a failure can show what the node printed.
  const std::string said = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(made) << said;
  EXPECT_NE(said.find("16 objects loaded from instance cache for \"Field\""), std::string::npos)
      << said;
}

// Hears each announcement of "modified_instances_info" and whether the node's edits were still
// waiting to be indexed at that moment.
struct EditsReport : nxParamReport {
  void OnObjectParamChanged(nxBase* node, int index, nxBase*) override {
    // Other parameters may be announced during a load too; only this one marks the moment when the
    // modifications are applied.
    if (node->ParamName(index) != "modified_instances_info") return;
    // Despite its name, the call answers true while a deleted set has been read but not yet
    // indexed. The cast relies on the report being attached to a Populator4 only.
    pendingIds.push_back(static_cast<Populator4*>(node)->DeletedSetLoaded());
  }
  std::vector<bool> pendingIds;
};

// A load treats the project's edits as a generation does: the deleted and selected ids are
// indexed first, then the modifications are applied and announced.
TEST(Populator4Cache, ALoadIndexesTheEditsBeforeItAppliesTheModifications) {
  Field f;
  ASSERT_TRUE(f.populated);
  const std::vector<Populator4Instance> before = AllInstances(*f.node);
  const std::string path = TempDir() + "/edited.pop";
  ASSERT_TRUE(Populator4::WriteInstanceCache(nxString(path.c_str()), f.node->Blocks(),
                                             f.node->NumInstances()));
  // The deleted set as a project holds it: version 1, one id.
  uint32_t words[] = {1, 1, before[5].id};
  ASSERT_TRUE(f.node->ReadDeletedInstancesXML(nxXML::EncodeBlobForXML(words, sizeof words, 9)));
  Populator4::ModificationMap moved;
  // The moved instance is a different one from the deleted instance, slot 3 against slot 5, so
  // neither edit hides the effect of the other.
  moved[before[3].id] = std::make_shared<PopulatorParticle4ExtraData>();
  (*moved[before[3].id])[PopulatorParticle4ExtraData::kOffset] = nxFVector(0, 2, 0);
  f.node->RestoreInstanceModifications(moved, true);
  EditsReport report;
  // Attached after the edits were put in place, so the report hears the load and not the
  // restoring.
  f.node->AttachParamReport(&report);
  ASSERT_TRUE(f.Load(path));
  // The report is destroyed before the field, being declared later, so the node must let go of it
  // first.
  f.node->AttachParamReport(nullptr);
  // Without this check the loop below would pass on an empty list, even if the modifications were
  // never announced.
  ASSERT_FALSE(report.pendingIds.empty());
  for (bool pending : report.pendingIds) EXPECT_FALSE(pending);
  EXPECT_FALSE(f.node->DeletedSetLoaded());
  EXPECT_FALSE(f.node->ModificationsPending());
  // A deleted instance keeps its slot and can still be found by its id; deletion does not shift
  // the records after it.
  EXPECT_EQ(f.node->SlotOfId(before[5].id), 5);
}

// The loaded instances are boxed by the tiles of the node's own grid; a grid whose cells cannot
// all have identifiers (65536 tiles a side, whose count wrapped to 0 and divided by 0) refuses the
// load with the generation's error, and the node keeps its instances.
TEST(Populator4Cache, AGridBeyondTheIdentifierRangeRefusesTheLoad) {
  Field f;
  ASSERT_TRUE(f.populated);
  const std::vector<Populator4Instance> before = AllInstances(*f.node);
  const std::string path = TempDir() + "/wrapped.pop";
  ASSERT_TRUE(Populator4::WriteInstanceCache(nxString(path.c_str()), f.node->Blocks(),
                                             f.node->NumInstances()));
  // The file was written before this change and is valid in itself; only the node's grid is at
  // fault. With a spacing of 1, a side of 4294967296 split into 65536 tiles gives 65536 spacings
  // to a tile, and 65536 x 65536 tiles is 4294967296, which is 0 in 32 bits.
  f.node->SetParam("area_length_a", 4294967296.0, nxWhoSystem, true);
  f.node->SetParam("area_length_b", 4294967296.0, nxWhoSystem, true);
  f.node->SetParam("object_spacing_xz", nx2Vector(1, 1), nxWhoSystem, true);
  std::string err;
  EXPECT_FALSE(f.Load(path, nullptr, &err));
  // This is the whole error output. The general line about being unable to load the cache, which
  // follows a bad file, is not printed for a bad grid.
  EXPECT_EQ(err,
            "ERROR: Field has an object spacing that is too small for its area. Population will "
            "not take place.\n");
  ExpectSameRecords(AllInstances(*f.node), before);
}

TEST(Populator4Cache, AFailedCacheLoadFailsTheScene) {
  nxBase root;
  Populator4* node = MakePopulation(&root, "Field");
  // The file does not exist and the reader says nothing about it, so the node's general line is
  // the only error expected.
  node->SetParam("instance_cache_filename_to_read", nxString("/no/such/cache.pop"), nxWhoSystem);
  node->SetParam("use_instance_cache", static_cast<unsigned char>(1), nxWhoSystem, true);
  nxScene scene;
  ASSERT_TRUE(scene.Init());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(node->Make(scene, nxSceneMaker::kContextRender));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: Populator: Unable to load instance cache\n");
  // A failed load must not fall back to placing objects or insert an empty group: the scene stays
  // as it was.
  EXPECT_EQ(scene.NumGroups(), 0);
}

}  // namespace
