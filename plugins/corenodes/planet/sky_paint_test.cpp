// Tests of the sky paint node: its custom project data through the project writer and reader,
// every reading failure and ignored case, old names, the face choice and the face guard.
#include "plugins/corenodes/planet/sky_paint.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "nxlib/foundation/xml.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/network_writer.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "tests/support/test_paths.h"

namespace {

// Only the start of the report is matched, after an "ERROR: " prefix, so any text that follows it
// is free to change.
const char kResolutionError[] =
    "SkyPaint: Cannot make sense of the image resolution while loading from a file or buffer";

// An n x n float RGBA face whose pixel (c, r) is (base + c, base + r, base, 1).
std::vector<float> Face(int n, float base) {
  std::vector<float> p;
  // One by one: an insert into an empty vector trips GCC 12's -Wstringop-overflow at -O3.
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      for (float v : {base + c, base + r, base, 1.0f}) p.push_back(v);
  return p;
}

// The encoder wants a size in bytes, not a count of floats: a 1 x 1 face is four floats and goes
// in as 16 bytes.
std::string Blob(std::vector<float> pixels) {
  const size_t size = pixels.size() * sizeof(float);
  return nxXML::EncodeBlobForXML(pixels.data(), size, 9).Str();
}

// Makes a blob of which only the length matters. A pixel takes 16 bytes, so the length alone
// decides whether the payload can be a square face: 16 bytes give 1 x 1, 65536 give 64 x 64, and
// 48 give three pixels, which form no square.
std::string Bytes(size_t size) {
  std::vector<unsigned char> bytes(size, 7);
  return nxXML::EncodeBlobForXML(bytes.data(), size, 9).Str();
}

// Feeds custom data to a node as the project reader does.
struct Feeder {
  // Not owned. The reading state, such as the current viewpoint index, lives in the node, so calls
  // may be split or left unclosed to test what the node remembers.
  SkyPaint& paint;
  // Attributes travel as one flat list of name, value, name, value, closed by a null pointer. The
  // list is taken by value so that the terminator can be appended here and callers never pass it.
  void Start(const char* element, std::vector<const char*> attributes = {}) {
    attributes.push_back(nullptr);
    paint.HandleXMLCustomElement(element, attributes.data());
  }
  void Text(const std::string& text) { paint.HandleXMLCustomCharacterData(text.c_str()); }
  void End(const char* element) { paint.HandleXMLCustomElementClosed(element); }
  void FaceElement(const char* face, const std::string& blob) {
    Start("vec4f_array", {"name", face});
    Text(blob);
    End("vec4f_array");
  }
  // The index is one-based as in the project text, so "4" fills Slot(3). Index and position arrive
  // with the opening element, before any face, because the faces are stored under the index then
  // current. An empty face list still opens and closes the projection.
  void Projection(const char* idxb1, const char* position,
                  const std::vector<std::pair<const char*, std::string>>& faces) {
    Start("projection", {"name", "viewpoint", "idxb1", idxb1, "position", position});
    Start("cubemap", {"name", "cubemap", "version", "1"});
    for (const auto& f : faces) FaceElement(f.first, f.second);
    End("cubemap");
    End("projection");
  }
};

// A failed write is recorded but does not stop the test; the caller then compares whatever text
// was produced.
std::string Custom(SkyPaint& paint, const char* indent = "\t") {
  nxString out;
  EXPECT_TRUE(paint.WriteXMLCustomData(indent, out));
  return out.Str();
}

// Binary mode keeps line endings as they are on disk, since the result is compared byte for byte.
// A file that cannot be opened gives an empty string, which shows up as a mismatch with the golden
// text.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Golden(const char* name) {
  return lvtest::SourcePath(std::string("plugins/corenodes/planet/testdata/") + name);
}

TEST(SkyPaint, StartsWithTenSlotsThatAreNotValidAndWritesNothing) {
  SkyPaint paint;
  EXPECT_TRUE(paint.IsTrue("is_sky_paint"));
  const auto& list = paint.GetListOfViewpoints();
  ASSERT_EQ(list.size(), 10u);
  for (const auto& entry : list) EXPECT_FALSE(entry.second);
  EXPECT_EQ(Custom(paint), "");
}

// A node with gaps among its valid slots and one kept package, through the project writer and
// the project reader.
TEST(SkyPaint, CustomDataRoundTripsThroughTheProjectWriterAndReader) {
  // The node classes must be registered first, or the lookup of "sky_paint" by name below has
  // nothing to create.
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  nxBase root;
  auto* paint = dynamic_cast<SkyPaint*>(nxCreateObjectLean("sky_paint", &root, 1));
  ASSERT_NE(paint, nullptr);
  paint->SetName("Paint");
  Feeder feed{*paint};
  // The position has more digits than the writer keeps, and the two faces differ in size, so both
  // rounding and per-face resolution pass through the round trip. Indices 4 and 7 leave gaps
  // before, between and after the valid slots.
  feed.Projection("4", "1234567.8 -2.5 0",
                  {{"face_n", Blob(Face(2, 0.5f))}, {"face_u", Blob(Face(1, 3))}});
  feed.Projection("7", "0 100 0", {{"face_d", Blob(Face(1, -1))}});
  // Name and text hold characters that have a meaning in XML. They must be escaped on writing and
  // come back unchanged on reading.
  feed.Start("package_of_lvv_nodes", {"name", "kept <1> & \"2\""});
  feed.Text("a & b < c");
  feed.End("package_of_lvv_nodes");

  const std::string clip = std::string("<lumivale_clip>\n") +
                           nxBaseXML::GetElement(*paint, true, "\t", nullptr).Str() +
                           "</lumivale_clip>\n";
  EXPECT_EQ(clip, ReadText(Golden("sky_paint_clip.golden"))) << clip;

  // A separate root keeps the copy apart from the original, so the child count below counts only
  // what the reader made.
  nxBase copyRoot;
  nxtest::Output o;
  bool ok = false;
  o = nxtest::Capture([&] { ok = nxBaseXML::ReadBuffer(copyRoot, clip.c_str(), kNxClipRootName); });
  ASSERT_TRUE(ok) << o.out << o.err;
  // The output is searched as well as the result, so a reported error or unknown name fails the
  // test even when ReadBuffer returns true.
  EXPECT_EQ(o.out.find("ERROR"), std::string::npos) << o.out;
  EXPECT_EQ(o.out.find("Unknown"), std::string::npos) << o.out;
  ASSERT_EQ(copyRoot.NumChildren(), 1);
  auto* copy = dynamic_cast<SkyPaint*>(copyRoot.Child(0));
  ASSERT_NE(copy, nullptr);
  // The position loses digits on the first save, yet writing the copy gives the same text again,
  // so further saves do not drift.
  EXPECT_EQ(Custom(*copy), Custom(*paint));
  for (int i = 0; i < SkyPaint::kNumSlots; ++i)
    EXPECT_EQ(copy->Slot(i).valid, i == 3 || i == 6) << i;
  // Six significant digits, in exponent form.
  EXPECT_EQ(copy->Slot(3).position, nxVector(1234570.0, -2.5, 0.0));
  EXPECT_EQ(copy->Slot(6).position, nxVector(0, 100, 0));
  // faces[0] is face_n, built from base 0.5: pixel (1, 1) is (0.5 + 1, 0.5 + 1, 0.5). The
  // neighbour faces[1], face_e, was never given and must stay empty after the reload.
  const nxImage& n = *copy->Slot(3).faces[0];
  ASSERT_EQ(n.Width(), 2);
  EXPECT_EQ(n.FColFromPixel(n.PixelAddress(1, 1)), nxFCol(1.5f, 1.5f, 0.5f));
  EXPECT_FALSE(copy->Slot(3).faces[1]->HasPixels());
  ASSERT_EQ(copy->ReadWriteSupport().Packages().size(), 1u);
  EXPECT_EQ(std::string(copy->ReadWriteSupport().Packages()[0].name.Str()), "kept <1> & \"2\"");
  EXPECT_EQ(std::string(copy->ReadWriteSupport().Packages()[0].text.Str()), "a & b < c");
}

// A second reading of a slot moves it and replaces just the faces it names: face_n grows from
// width 1 to 2, while face_e keeps its width of 1. Packages are not matched by name, so the same
// one read twice is kept twice.
TEST(SkyPaint, ReadingAgainReplacesNamedFacesAndAppendsPackages) {
  SkyPaint paint;
  Feeder feed{paint};
  feed.Projection("1", "1 2 3", {{"face_n", Blob(Face(1, 1))}, {"face_e", Blob(Face(1, 2))}});
  feed.Start("package_of_lvv_nodes", {"name", "p"});
  feed.End("package_of_lvv_nodes");
  feed.Projection("1", "4 5 6", {{"face_n", Blob(Face(2, 9))}});
  feed.Start("package_of_lvv_nodes", {"name", "p"});
  feed.End("package_of_lvv_nodes");
  EXPECT_EQ(paint.Slot(0).position, nxVector(4, 5, 6));
  EXPECT_EQ(paint.Slot(0).faces[0]->Width(), 2);
  EXPECT_EQ(paint.Slot(0).faces[1]->Width(), 1);
  EXPECT_EQ(paint.ReadWriteSupport().Packages().size(), 2u);
}

// One projection with a single face, and what it must leave behind. The last two fields are
// checked only when a slot is expected to become valid.
struct ReadCase {
  const char* what;
  const char* idxb1;
  const char* position;
  std::string blob;
  const char* faceName;
  const char* message;  // empty: silent
  int validSlot;        // -1: no slot becomes valid
  nxVector position_read;
  int faceWidth;  // of the slot's face_n, 0 for empty
};

TEST(SkyPaint, EachReadingFailureAndIgnoredCase) {
  // A face whose data cannot be used still makes its slot valid and sets the position, whereas an
  // empty face, an unknown face name or an index outside 1 to 10 is ignored without a report. The
  // index is read leniently, so " +4xyz" counts as 4, but an incomplete position gives the zero
  // vector as a whole, not (5, 6, 0).
  const std::vector<ReadCase> cases = {
      {"a 64 x 64 face", "1", "1 2 3", Bytes(65536), "face_n", "", 0, nxVector(1, 2, 3), 64},
      {"100 bytes", "2", "1 2 3", Bytes(100), "face_n", kResolutionError, 1, nxVector(1, 2, 3), 0},
      {"16 bytes short of a square", "2", "1 2 3", Bytes(48), "face_n", kResolutionError, 1,
       nxVector(1, 2, 3), 0},
      {"text that is no blob", "3", "1 2 3", "not a blob", "face_n", kResolutionError, 2,
       nxVector(1, 2, 3), 0},
      {"an index with a sign, blanks and a tail", " +4xyz", "1 2 3", Bytes(16), "face_n", "", 3,
       nxVector(1, 2, 3), 1},
      {"a position of two numbers", "1", "5 6", Bytes(16), "face_n", "", 0, nxVector(0, 0, 0), 1},
      {"an unknown face name", "1", "1 2 3", Bytes(16), "face_x", "", -1, nxVector(), 0},
      {"an empty face", "1", "1 2 3", "", "face_n", "", -1, nxVector(), 0},
      {"viewpoint 11", "11", "1 2 3", Bytes(16), "face_n", "", -1, nxVector(), 0},
      {"viewpoint 0", "0", "1 2 3", Bytes(16), "face_n", "", -1, nxVector(), 0},
      {"an index of letters", "abc", "1 2 3", Bytes(16), "face_n", "Oops!", -1, nxVector(), 0},
      {"an index beyond 32 bits", "99999999999", "1 2 3", Bytes(16), "face_n", "Oops!", -1,
       nxVector(), 0},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new node for each case, so a slot made valid by an earlier one cannot hide a failure.
    SkyPaint paint;
    Feeder feed{paint};
    const nxtest::Output o = nxtest::Capture([&] {
      feed.Projection(c.idxb1, c.position, {{c.faceName, c.blob}});
    });
    const std::string all = o.out + o.err;
    if (*c.message) {
      EXPECT_NE(all.find(std::string("ERROR: ") + c.message), std::string::npos) << all;
    } else {
      EXPECT_EQ(all, "");
    }
    // All ten slots are checked, which also catches a face stored under the wrong index.
    for (int i = 0; i < SkyPaint::kNumSlots; ++i)
      EXPECT_EQ(paint.Slot(i).valid, i == c.validSlot) << i;
    if (c.validSlot < 0) continue;
    EXPECT_EQ(paint.Slot(c.validSlot).position, c.position_read);
    EXPECT_EQ(paint.Slot(c.validSlot).faces[0]->Width(), c.faceWidth);
    EXPECT_EQ(paint.Slot(c.validSlot).faces[0]->HasPixels(), c.faceWidth > 0);
  }
}

// Attributes are handled in order, so the bad index stops the second element before its position
// is read and (9, 9, 9) never reaches a slot. Both projections stay open on purpose: the face then
// lands in slot 2, the last good index.
TEST(SkyPaint, ABadIndexSkipsTheRestOfItsElementAndKeepsThePreviousIndex) {
  SkyPaint paint;
  Feeder feed{paint};
  nxtest::Capture([&] {
    feed.Start("projection", {"idxb1", "3", "position", "1 1 1"});
    feed.Start("projection", {"idxb1", "x", "position", "9 9 9"});
    feed.FaceElement("face_e", Bytes(16));
  });
  EXPECT_TRUE(paint.Slot(2).valid);
  EXPECT_EQ(paint.Slot(2).position, nxVector(1, 1, 1));
  EXPECT_EQ(paint.ReadWriteSupport().CurrentViewpointIndex(), 2);
}

// Closing the projection ends its hold on the slot, so a later face has no target. The projection
// itself had no faces, and a position alone does not make a slot valid.
TEST(SkyPaint, AFaceAfterItsProjectionClosedChangesNothing) {
  SkyPaint paint;
  Feeder feed{paint};
  feed.Projection("1", "1 2 3", {});
  feed.FaceElement("face_n", Bytes(16));
  EXPECT_FALSE(paint.Slot(0).valid);
  EXPECT_EQ(Custom(paint), "");
}

TEST(SkyPaint, OldNamesLoadSilentlyAndADisabledNodeIsReported) {
  SkyPaint paint;
  const struct {
    const char* name;
    const char* value;
  } silent[] = {{"enable", "1"},
                {"gui_use_preview_patch_size", "1"},
                {"gui_preview_patch_size", "64 64"},
                {"input_node", ""}};
  for (const auto& s : silent) {
    bool ok = false;
    const nxtest::Output o =
        nxtest::Capture([&] { ok = paint.SetParamFromString(s.name, s.value, nxWhoSystem); });
    EXPECT_TRUE(ok) << s.name;
    EXPECT_EQ(o.out + o.err, "") << s.name;
  }
  // The same names with a value that asks for something the node does not do are reported, so only
  // the harmless old values pass in silence.
  for (const char* name : {"enable", "input_node"}) {
    const nxtest::Output o = nxtest::Capture([&] {
      paint.SetParamFromString(name, std::string(name) == "enable" ? "0" : "x", nxWhoSystem);
    });
    EXPECT_NE((o.out + o.err).find("Unknown parameter"), std::string::npos) << name;
  }
}

// Faces 0 to 5 look along +z, +x, -z, -x, +y and -y. For (1, 2, 4) on face 0, u is (1/4 + 1) / 2 =
// 0.625, then squeezed off the border to 0.0001 + 0.9998 x 0.625 = 0.624975. On a shared vertical
// edge the face where u is 0 wins: (5, 0, 5) goes to face 1 and (-5, 0, 5) to face 0.
TEST(SkyPaintFace, ChoosesTheFaceInTableOrder) {
  const struct {
    nxVector d;
    int face;
    float u, v;
  } cases[] = {
      {nxVector(0, 0, 5), 0, 0.5f, 0.5f},           {nxVector(5, 0, 5), 1, 0.0001f, 0.5f},
      {nxVector(0, 0, -5), 2, 0.5f, 0.5f},          {nxVector(-5, 0, 0), 3, 0.5f, 0.5f},
      {nxVector(0, 5, 0), 4, 0.5f, 0.5f},           {nxVector(0, -5, 0), 5, 0.5f, 0.5f},
      {nxVector(1, 2, 4), 0, 0.624975f, 0.74995f},  {nxVector(-1, 0, -2), 2, 0.74995f, 0.5f},
      {nxVector(1, 4, -2), 4, 0.624975f, 0.74995f}, {nxVector(-5, 0, 5), 0, 0.0001f, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.d.x << " " << c.d.y << " " << c.d.z);
    int face = -1;
    float u = 0, v = 0;
    ASSERT_TRUE(SkyPaintChooseFace(c.d, face, u, v));
    EXPECT_EQ(face, c.face);
    EXPECT_NEAR(u, c.u, 1e-6);
    EXPECT_NEAR(v, c.v, 1e-6);
  }
  // Starts at 7 so that the -1 below proves the function sets the face itself when it refuses a
  // direction.
  int face = 7;
  float u = 0, v = 0;
  EXPECT_FALSE(SkyPaintChooseFace(nxVector(0, 0, 0), face, u, v));
  EXPECT_EQ(face, -1);
  EXPECT_FALSE(SkyPaintChooseFace(nxVector(std::nan(""), 0, 1), face, u, v));
}

TEST(SkyPaint, LooksUpTheFaceTowardsTheShadingPoint) {
  SkyPaint paint;
  Feeder feed{paint};
  // face_n a flat 0.25, face_e 2 x 2 so that the edge column is looked up.
  feed.Projection("1", "10 0 0",
                  {{"face_n", Blob({0.25f, 0.25f, 0.25f, 1})}, {"face_e", Blob(Face(2, 0))}});
  nxRenderState state(nullptr, nullptr);
  nxShadingInterface& si = state.ShadingInterface();
  // The lookup direction is P minus the slot's position, here (0, 0, 5), which selects face_n.
  si.P() = nxVector(10, 0, 5);
  EXPECT_EQ(paint.LookupViewpoint(si, 0, nxVector()), nxFCol(0.25f, 0.25f, 0.25f));
  // Direction (5, 0, 5) lies on the edge between face_n and face_e and goes to face_e. Its pixels
  // hold the column in red and the row in green, so the colour tells where the lookup landed.
  si.P() = nxVector(15, 0, 5);
  const nxFCol e = paint.LookupViewpoint(si, 0, nxVector());
  EXPECT_NEAR(e.r, 0.0f, 1e-6);  // column 0, clamped at the edge
  EXPECT_NEAR(e.g, 0.5f, 1e-6);  // halfway between rows 0 and 1
  // At the viewpoint itself the direction is zero, no face is chosen and the result is black.
  si.P() = nxVector(10, 0, 0);
  EXPECT_EQ(paint.LookupViewpoint(si, 0, nxVector()), nxFCol(0, 0, 0));
  si.P() = nxVector(10, 0, 5);
  // A negative slot, one that is not valid and one past the last all give black.
  for (int slot : {-1, 1, 10})
    EXPECT_EQ(paint.LookupViewpoint(si, slot, nxVector()), nxFCol(0, 0, 0));
}

// Lookups while the reader replaces the face again and again give black or the whole face,
// never a mix.
TEST(SkyPaint, AConcurrentReplacementGivesBlackOrTheWholeFace) {
  SkyPaint paint;
  // Each face has one flat colour, so interpolation within it returns exactly that colour and any
  // other value reveals a lookup that saw two faces at once.
  const std::string one = Blob(std::vector<float>(4 * 16 * 16, 1.0f));
  const std::string two = Blob(std::vector<float>(4 * 16 * 16, 2.0f));
  paint.StoreFace(0, 0, nxVector(), one.c_str());
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      int i = 0;
      while (!stop.load()) {
        const float u = static_cast<float>(i++ % 100) / 100.0f;
        const nxFCol c = paint.LookupImageWithoutBoundsCheck(*paint.Slot(0).faces[0], u, 0.5f);
        const bool whole = (c == nxFCol(1, 1, 1) || c == nxFCol(2, 2, 2) || c == nxFCol(0, 0, 0));
        if (!whole) ++bad;
      }
    });
  }
  for (int i = 0; i < 200; ++i) paint.StoreFace(0, 0, nxVector(), (i % 2 ? one : two).c_str());
  // The readers hold references to locals of this test, so they are stopped and joined before the
  // count is checked and the locals go away.
  stop = true;
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(bad.load(), 0);
}

// The slot's flag and position are read under the same guard as the faces: viewpoint lookups
// while the reader moves the slot and replaces its faces stay whole (and clean under the thread
// checker).
TEST(SkyPaint, ViewpointLookupsDuringAReplacementGiveBlackOrAWholeFace) {
  SkyPaint paint;
  const std::string one = Blob(std::vector<float>(4 * 4 * 4, 1.0f));
  const std::string two = Blob(std::vector<float>(4 * 4 * 4, 2.0f));
  std::atomic<bool> stop{false};
  // The writer could finish before any reader gets going; seen holds the end of the test back
  // until 100 rounds of lookups have run.
  std::atomic<int> bad{0}, seen{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      // Each reader has its own render state, so the slot is the only thing the threads share.
      nxRenderState state(nullptr, nullptr);
      nxShadingInterface& si = state.ShadingInterface();
      si.P() = nxVector(0, 0, 50);
      while (!stop.load()) {
        const nxFCol c = paint.LookupViewpoint(si, 0, nxVector());
        const nxFCol d = paint.LookupDirection(0, nxVector(1, 0, 0));
        for (const nxFCol& x : {c, d}) {
          if (!(x == nxFCol(1, 1, 1) || x == nxFCol(2, 2, 2) || x == nxFCol(0, 0, 0))) ++bad;
        }
        ++seen;
      }
    });
  }
  for (int i = 0; i < 100; ++i) {
    // P at z = 50 lies between the two positions, so each move turns the lookup direction around,
    // from face 0 to face 2 or back. The six faces are replaced one at a time and may differ in
    // colour meanwhile, but one lookup reads a single face and stays whole.
    const nxVector position = i % 2 ? nxVector(0, 0, 0) : nxVector(0, 0, 100);
    for (int f = 0; f < kSkyPaintNumFaces; ++f)
      paint.StoreFace(0, f, position, (i % 2 ? one : two).c_str());
  }
  while (seen.load() < 100) std::this_thread::yield();
  stop = true;
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace

namespace {

// Found by the fuzz target: a slot whose only face failed to load was saved with an empty face,
// which a read ignores, so one save and reload lost the slot. The face's text is kept and saved
// as it was read: the slot, its position and the project's text survive any number of saves,
// and each reading reports the face again. A face that loads later replaces the kept text.
TEST(SkyPaint, AFaceThatFailedToLoadIsSavedAsTheProjectHadIt) {
  const std::string bad = "ZAAAAAAAAAB4";
  // Needs escaping when saved, which shows that kept text goes through the same escaping as any
  // other text and is not copied raw into the project.
  const std::string odd = "a<b & \"c\"";
  SkyPaint paint;
  Feeder feed{paint};
  nxtest::Capture([&] { feed.Projection("2", "1 2 3", {{"face_u", bad}, {"face_d", odd}}); });
  ASSERT_TRUE(paint.Slot(1).valid);
  const std::string saved = Custom(paint, "");
  EXPECT_NE(saved.find("<vec4f_array name = \"face_u\">" + bad + "</vec4f_array>"),
            std::string::npos)
      << saved;
  EXPECT_NE(saved.find("<vec4f_array name = \"face_d\">a&lt;b &amp; &quot;c&quot;</vec4f_array>"),
            std::string::npos)
      << saved;
  EXPECT_NE(saved.find("<vec4f_array name = \"face_n\"></vec4f_array>"), std::string::npos);

  // The second node gets the unescaped texts directly, as an XML parser would hand them over, and
  // must save exactly what the first one saved.
  SkyPaint again;
  Feeder reread{again};
  const nxtest::Output o = nxtest::Capture([&] {
    reread.Projection("2", "1 2 3", {{"face_u", bad}, {"face_d", odd}});
  });
  EXPECT_NE(o.err.find(kResolutionError), std::string::npos);
  ASSERT_TRUE(again.Slot(1).valid);
  EXPECT_EQ(again.Slot(1).position, nxVector(1, 2, 3));
  EXPECT_EQ(Custom(again, ""), saved);

  // Good pixels for the face later: the kept text goes, the pixels are saved.
  nxtest::Capture([&] { feed.Projection("2", "1 2 3", {{"face_u", Blob(Face(1, 0.5f))}}); });
  const std::string fixed = Custom(paint, "");
  EXPECT_EQ(fixed.find(bad), std::string::npos);
  EXPECT_NE(fixed.find("<vec4f_array name = \"face_u\">" + Blob(Face(1, 0.5f)) + "<"),
            std::string::npos);
}

}  // namespace
