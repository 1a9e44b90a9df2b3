// Tests of the painted shader's project data: the written elements against a fixture made
// apart from the writer, and the readers' sizes, versions, counts and rebuild.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/preview/painted_shader.h"
#include "nxlib/foundation/xml.h"
#include "nxlib/nodes/network_reader.h"
#include "nxlib/nodes/network_writer.h"
#include "nxlib/nodes/node_test_util.h"
#include "tests/support/test_paths.h"

namespace {

// --- Blocks built by hand, little-endian and packed.
void U32(std::string& out, uint32_t v) {
  // The test packs its bytes with its own helpers, so a wrong byte order in the shader's packing
  // cannot cancel itself out.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void F64(std::string& out, double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(bits >> (8 * i)));
}
void F32(std::string& out, float v) {
  uint32_t bits = 0;
  std::memcpy(&bits, &v, 4);
  U32(out, bits);
}

// One blob in the order of its stored fields; r is the radius.
struct B {
  uint32_t tag;
  double x, y, z, r;
};

std::string Blobs(const std::vector<B>& blobs, bool older = false) {
  std::string out;
  for (const B& b : blobs) {
    U32(out, b.tag);
    // The older layout has four bytes of padding after the tag. They are not zero here, so a
    // reader that took them for data would get a wrong centre.
    if (older) U32(out, 0xdeadbeef);
    F64(out, b.x);
    F64(out, b.y);
    F64(out, b.z);
    F64(out, b.r);
  }
  return out;
}

// Makes n equal records in stored order: sharpness, flow, red, green, blue and alpha. The huge
// sharpness gives hard-edged blobs.
std::string Records(size_t n, float flow = 1.0f) {
  std::string out;
  for (size_t i = 0; i < n; ++i)
    for (float v : {1e12f, flow, 0.5f, 0.25f, 1.0f, 1.0f}) F32(out, v);
  return out;
}

std::string Indices(const std::vector<uint32_t>& indices, bool older = false) {
  std::string out;
  for (uint32_t i : indices) {
    U32(out, i);
    // Four zero bytes widen each index to the older 8-byte form.
    if (older) U32(out, 0);
  }
  return out;
}

std::string Encode(std::string bytes) {
  return nxXML::EncodeBlobForXML(bytes.data(), bytes.size(), 9).Str();
}

// One element as the project reader hands it over: the text may come in pieces.
struct Element {
  std::string name;
  // A list of pairs rather than a map, so a test can choose the order, leave an attribute out or
  // add a strange one.
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<std::string> text;
};

// Version and count are strings so that tests can pass values no integer type would hold.
Element E(const std::string& name, const std::string& version, const std::string& count,
          const std::string& text) {
  return {name, {{"version", version}, {"numItems", count}}, {text}};
}

void Feed(PaintedShader& s, const std::vector<Element>& elements) {
  // The calls follow the project reader's order, and the closing one matters most: the staged
  // blobs reach the tree only in ExitedXMLCustomData.
  s.EnteredXMLCustomData();
  for (const Element& e : elements) {
    // The array borrows pointers from e, which outlives the calls. The null added at the end is
    // what stops the shader's attribute loop.
    std::vector<const char*> attributes;
    for (const auto& a : e.attributes) {
      attributes.push_back(a.first.c_str());
      attributes.push_back(a.second.c_str());
    }
    attributes.push_back(nullptr);
    s.HandleXMLCustomElement(nxString(e.name.c_str()), attributes.data());
    for (const std::string& piece : e.text) s.HandleXMLCustomCharacterData(nxString(piece.c_str()));
    s.HandleXMLCustomElementClosed(nxString(e.name.c_str()));
  }
  s.ExitedXMLCustomData();
}

std::vector<nxTaggedSphere> TreeBlobs(const PaintedShader& s) {
  // A functor of the test's own, so the result depends on the tree's Loop and not on the shader's
  // gathering functor.
  struct Collect : nxTaggedSphereFunctor {
    void operator()(const nxTaggedSphere& b) override { seen.push_back(b); }
    std::vector<nxTaggedSphere> seen;
  } collect;
  s.Tree().Loop(collect);
  return collect.seen;
}

std::string Written(PaintedShader& s) {
  // Callers get the text alone, so the return value is checked here.
  nxString out;
  EXPECT_TRUE(s.WriteXMLCustomData(nxString("\t\t"), out));
  return out.Str();
}

TEST(PaintedShaderProjectData, WritesTheThreeElementsAsTheFixtureHasThem) {
  PaintedShader s;
  // The settings come before BeginStroke because it copies them into the record; falloff 0.5
  // becomes sharpness 2. All three blobs then match that record, which gives three blobs, one
  // record and one stroke index.
  s.flow = 1.0;
  s.falloff = 0.5;
  s.colour = nxManRgb(0.25f, 0.5f, 0.75f, 100);
  s.BeginStroke();
  s.AddBlob(nxVector(1, 2, 3), 0.5);
  s.AddBlob(nxVector(2, 2, 3), 0.5);
  s.AddBlob(nxVector(3, 2, 3), 0.75);
  s.EndStroke();
  // Binary mode keeps the line ends as they are, since the comparison is byte for byte.
  std::ifstream file(lvtest::SourcePath("lvlib/preview/testdata/painted_shader_small.txt"),
                     std::ios::binary);
  ASSERT_TRUE(file);
  std::stringstream fixture;
  fixture << file.rdbuf();
  EXPECT_EQ(Written(s), fixture.str());

  // Read back, the same paint writes the same text.
  std::vector<Element> elements;
  std::istringstream lines(fixture.str());
  for (std::string line; std::getline(lines, line);) {
    // The name runs from after the first '<' to the next space. The offset 10 below is the length
    // of numItems=" with its quote.
    const size_t open = line.find('<') + 1, space = line.find(' ', open);
    const std::string name = line.substr(open, space - open);
    const size_t countAt = line.find("numItems=\"") + 10;
    const std::string count = line.substr(countAt, line.find('"', countAt) - countAt);
    const size_t textAt = line.find('>') + 1;
    elements.push_back(E(name, "1", count, line.substr(textAt, line.find("</") - textAt)));
  }
  ASSERT_EQ(elements.size(), 3u);
  PaintedShader back;
  Feed(back, elements);
  EXPECT_EQ(back.BlobData(), s.BlobData());
  EXPECT_EQ(back.StrokeIndices(), s.StrokeIndices());
  EXPECT_EQ(TreeBlobs(back).size(), 3u);
  // Equal text also proves that every float and double survived exactly and that the rebuilt tree
  // reports its blobs in the same order.
  EXPECT_EQ(Written(back), fixture.str());
}

TEST(PaintedShaderProjectData, NoPaintWritesNothing) {
  PaintedShader s;
  EXPECT_EQ(Written(s), "");
  // A stroke still being painted is not in the tree, so its blobs are not written.
  s.BeginStroke();
  s.AddBlob(nxVector(), 1);
  const std::string text = Written(s);
  EXPECT_EQ(text.find("<blobs"), std::string::npos);
  // BeginStroke adds its record at once, so the records are written before the stroke has ended.
  EXPECT_NE(text.find("<blobData"), std::string::npos);
}

TEST(PaintedShaderProjectData, AStrokeWhoseSettingsChangedComesBackAsOneStroke) {
  PaintedShader s;
  s.BeginStroke();
  s.AddBlob(nxVector(0, 0, 0), 1);
  // The new flow makes the second blob add record 1. The second BeginStroke then adds record 2
  // although it equals record 1, hence the stroke indices 0 and 2.
  s.flow = 0.9;
  s.AddBlob(nxVector(3, 0, 0), 1);
  s.EndStroke();
  s.BeginStroke();
  s.AddBlob(nxVector(9, 0, 0), 1);
  s.EndStroke();
  ASSERT_EQ(s.StrokeIndices(), (std::vector<uint32_t>{0, 2}));
  const std::string text = Written(s);
  std::vector<Element> elements;
  for (const char* name : {"blobs", "blobData", "strokeIndices"}) {
    const std::string open = std::string("<") + name + " ";
    const size_t at = text.find(open);
    ASSERT_NE(at, std::string::npos);
    const size_t countAt = text.find("numItems=\"", at) + 10;
    const size_t textAt = text.find('>', at) + 1;
    // The elements are cut from the written text by name, so this does not depend on their order
    // there.
    elements.push_back(E(name, "1", text.substr(countAt, text.find('"', countAt) - countAt),
                         text.substr(textAt, text.find("</", textAt) - textAt)));
  }
  PaintedShader back;
  Feed(back, elements);
  ASSERT_EQ(back.Tree().Strokes().size(), 2u);
  // Strokes are keyed by their first tag. The first one takes tags 0 and 1, so the change of
  // settings has not split it.
  EXPECT_EQ(back.Tree().Strokes().at(0)->CountBlobs(), 2);
  EXPECT_EQ(back.Tree().Strokes().at(2)->CountBlobs(), 1);
  // Undo after reading removes the second stroke alone.
  back.RemoveLastStroke();
  EXPECT_EQ(TreeBlobs(back).size(), 2u);
}

TEST(PaintedShaderProjectData, UndoingAStrokeThatBeginsPastTheRecordsFillsThemWithOnes) {
  // One record, but the last stroke begins at blob tag 3: undoing it leaves three records.
  PaintedShader s;
  // The single blob has tag 0, so the stroke starting at 3 owns none. Undoing it removes no blob
  // but still resizes the records to 3.
  Feed(s, {E("blobs", "1", "1", Encode(Blobs({{0, 0, 0, 0, 1}}))),
           E("blobData", "1", "1", Encode(Records(1, 0.5f))),
           E("strokeIndices", "1", "2", Encode(Indices({0, 3})))});
  ASSERT_EQ(s.BlobData().size(), 1u);
  s.RemoveLastStroke();
  ASSERT_EQ(s.BlobData().size(), 3u);
  EXPECT_EQ(s.BlobData()[0].flow, 0.5f);  // the record read stays
  for (size_t i : {1u, 2u}) {
    const PaintBlobData& d = s.BlobData()[i];
    for (float v : {d.sharpness, d.flow, d.red, d.green, d.blue, d.alpha}) EXPECT_EQ(v, 1.0f) << i;
  }
  EXPECT_EQ(s.StrokeIndices(), std::vector<uint32_t>{0});
  EXPECT_EQ(TreeBlobs(s).size(), 1u);
}

TEST(PaintedShaderProjectData, ReadersCheckVersionsSizesAndCounts) {
  // Both blobs carry tag 0, so one record and a single stroke starting at 0 are enough to bring
  // them into the tree.
  const std::vector<B> two = {{0, 0, 0, 0, 1}, {0, 5, 0, 0, 1}};
  const std::string blobs = Encode(Blobs(two)), strokes = Encode(Indices({0}));
  const std::string records = Encode(Records(1));
  struct Case {
    const char* what;
    std::vector<Element> elements;
    // The first three numbers count what each reader accepted. inTree counts the blobs that also
    // found both a stroke and a record, so it can be lower than staged.
    size_t staged, records, strokes, inTree;
  };
  // The two-blob block really is 72 bytes long, so a check that multiplied count by size would
  // accept this count.
  const std::string huge = "4611686018427387906";  // x 36 wraps round to 72
  // Each row bends one thing and leaves the rest valid, or breaks all three elements alike. When
  // the records are refused, both blobs are staged but none reaches the tree. With tags 0, 1 and 7
  // and a single record, only tag 0 gets in. With the only stroke starting at 1, the blob tagged 0
  // is left out. The last row's version is 2^32 + 1, which would become 1 if cut to 32 bits.
  const std::vector<Case> kCases = {
      {"packed",
       {E("blobs", "1", "2", blobs), E("blobData", "1", "1", records),
        E("strokeIndices", "1", "1", strokes)},
       2,
       1,
       1,
       2},
      {"older items",
       {E("blobs", "1", "2", Encode(Blobs(two, true))), E("blobData", "1", "1", records),
        E("strokeIndices", "1", "1", Encode(Indices({0}, true)))},
       2,
       1,
       1,
       2},
      {"blobData longer than N x 24",
       {E("blobs", "1", "2", blobs), E("blobData", "1", "1", Encode(Records(1) + "surplus")),
        E("strokeIndices", "1", "1", strokes)},
       2,
       1,
       1,
       2},
      {"blobData shorter than N x 24",
       {E("blobs", "1", "2", blobs), E("blobData", "1", "2", records),
        E("strokeIndices", "1", "1", strokes)},
       2,
       0,
       1,
       0},
      {"version 2 on blobData",
       {E("blobs", "1", "2", blobs), E("blobData", "2", "1", records),
        E("strokeIndices", "1", "1", strokes)},
       2,
       0,
       1,
       0},
      {"version 2 on a second blobs element",
       {E("blobs", "1", "2", blobs), E("blobs", "2", "2", blobs), E("blobData", "1", "1", records),
        E("strokeIndices", "1", "1", strokes)},
       2,
       1,
       1,
       2},
      {"split text",
       {{"blobs",
         {{"numItems", "2"}, {"version", "1"}},
         {blobs.substr(0, 5), blobs.substr(5, 7), blobs.substr(12)}},
        E("blobData", "1", "1", records),
        E("strokeIndices", "1", "1", strokes)},
       2,
       1,
       1,
       2},
      {"missing count",
       {{"blobs", {{"version", "1"}}, {blobs}},
        E("blobData", "1", "1", records),
        E("strokeIndices", "1", "1", strokes)},
       0,
       1,
       1,
       0},
      {"negative counts",
       {E("blobs", "1", "-1", blobs), E("blobData", "1", "-1", records),
        E("strokeIndices", "1", "-1", strokes)},
       0,
       0,
       0,
       0},
      {"huge counts",
       {E("blobs", "1", huge, blobs), E("blobData", "1", huge, records),
        E("strokeIndices", "1", huge, strokes)},
       0,
       0,
       0,
       0},
      {"mismatched counts",
       {E("blobs", "1", "3", blobs), E("blobData", "1", "1", records),
        E("strokeIndices", "1", "2", strokes)},
       0,
       1,
       0,
       0},
      {"undecodable text",
       {E("blobs", "1", "2", "@@@@"), E("blobData", "1", "1", "not base64!"),
        E("strokeIndices", "1", "1", "")},
       0,
       0,
       0,
       0},
      {"tags beyond the records",
       {E("blobs", "1", "3", Encode(Blobs({{0, 0, 0, 0, 1}, {1, 2, 0, 0, 1}, {7, 4, 0, 0, 1}}))),
        E("blobData", "1", "1", records), E("strokeIndices", "1", "1", strokes)},
       3,
       1,
       1,
       1},
      {"blobs below the first stroke",
       {E("blobs", "1", "2", Encode(Blobs({{0, 0, 0, 0, 1}, {1, 2, 0, 0, 1}}))),
        E("blobData", "1", "2", Encode(Records(2))),
        E("strokeIndices", "1", "1", Encode(Indices({1})))},
       2,
       2,
       1,
       1},
      {"other names",
       {E("blob", "1", "2", blobs),
        {"blobData", {{"numItems", "1"}, {"version", "1"}, {"colour", "red"}}, {records}},
        E("strokeIndices", "1", "1", strokes)},
       0,
       1,
       1,
       0},
      {"version beyond int", {E("blobs", "4294967297", "2", blobs)}, 0, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    // Names the row in any failure message, as all rows share the checks below.
    SCOPED_TRACE(c.what);
    PaintedShader s;
    // Feeding runs under capture because refused data must be dropped silently, with nothing on
    // either output.
    const auto out = nxtest::Capture([&] { Feed(s, c.elements); });
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(s.StagedBlobs().size(), c.staged);
    EXPECT_EQ(s.BlobData().size(), c.records);
    EXPECT_EQ(s.StrokeIndices().size(), c.strokes);
    const auto inTree = TreeBlobs(s);
    EXPECT_EQ(inTree.size(), c.inTree);
    // This is the rule GetPaintAt depends on, since it looks up records by tag without a check.
    for (const auto& b : inTree) EXPECT_LT(b.tag, s.BlobData().size());
    // Whatever was read shades without touching a missing record.
    for (double x : {0.0, 2.0, 4.0, 5.0}) s.GetPaintAt(nxVector(x, 0, 0), 0);
  }
}

}  // namespace

namespace {

TEST(PaintedShaderProjectData, AClipOfTheNodeKeepsItsPaint) {
  // The static makes registration happen once per process, even if the test is repeated, and the
  // capture keeps its output out of the test log.
  static const bool registered = [] {
    testing::internal::CaptureStdout();
    apRegisterBuiltInClasses();
    testing::internal::GetCapturedStdout();
    return true;
  }();
  ASSERT_TRUE(registered);
  nxBase parent;
  auto* s = dynamic_cast<PaintedShader*>(parent.CreateChild("painted_shader"));
  ASSERT_NE(s, nullptr);
  s->flow = 1.0;
  s->BeginStroke();
  // The settings stay the same throughout, so the 60 blobs share one record and the clip carries a
  // single blobData item.
  for (int i = 0; i < 60; ++i) s->AddBlob(nxVector(i, 0, 0), 0.75);
  s->EndStroke();
  const nxString element = nxBaseXML::GetElement(*s, false, "", nullptr);
  EXPECT_NE(std::string(element.Str()).find("<custom>\n\t\t<blobs version=\"1\" numItems=\"60\">"),
            std::string::npos);
  // The reader is told to expect the clip's root element, so the bare node element is wrapped in
  // one first.
  const std::string clip = std::string("<lumivale_clip>\n") + element.Str() + "</lumivale_clip>\n";
  // Reading into a separate parent means the paint found there can only have come from the text.
  nxBase other;
  testing::internal::CaptureStdout();
  const bool read = nxBaseXML::ReadBuffer(other, clip.c_str(), kNxClipRootName);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(read);
  ASSERT_EQ(other.NumChildren(), 1);
  auto* back = dynamic_cast<PaintedShader*>(other.Child(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(TreeBlobs(*back).size(), 60u);
  EXPECT_EQ(back->BlobData(), s->BlobData());
  // The default projection drops the height of 5. That leaves the point 0.2 from the blob at x =
  // 30, while its neighbours are about 1.02 away and their radius is 0.75. The lookup thus rests
  // on one blob, with a weight of 1 - 0.2 / 0.75, about 0.73.
  EXPECT_EQ(back->GetPaintAt(nxVector(30, 5, 0.2), 0), s->GetPaintAt(nxVector(30, 5, 0.2), 0));
}

}  // namespace
