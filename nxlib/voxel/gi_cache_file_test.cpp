// Tests of GI cache files: the bytes written for each switch, reading back into a render's
// caches and scene, the files the reader refuses or finds damaged, and the search and blending
// of a numbered sequence.
#include "nxlib/voxel/gi_cache_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "nxlib/foundation/atomic_file.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/irradiance_cache.h"
#include "nxlib/raytrace/light.h"
#include "nxlib/raytrace/render_gi_caches.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_test_util.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/scene.h"
#include "nxlib/voxel/aniso_voxel_cache.h"
#include "nxlib/voxel/voxel_box_projector.h"
#include "tests/support/test_paths.h"

using nxrendertest::Capture;

namespace {

// Stands in for the sampling callback of LookupOne: data must point to an nxFCol that is alive
// during the call, and that colour comes back whatever position is asked for. The bool reference
// is left as the caller set it.
nxFCol GivenValue(bool&, const nxVector&, unsigned long, void* data, void*, void*, void*) {
  return *static_cast<const nxFCol*>(data);
}

// A cloud layer as far as GI cache files see one: an atmosphere shader with indirect-lighting
// voxels.
class TestLayer : public nxAtmosShader {
 public:
  explicit TestLayer(const char* name) {
    SetName(name);
    projector.Init(nxBoundingBox(nxVector(0, 0, 0), nxVector(1, 1, 1)));
  }
  void* GenerateSamples(nxRenderState&, nxAtomicIntegrator&, void*) override { return nullptr; }
  void ShadeSample(nxRenderState&, nxAtmosSample&) override {}
  void* RequestMember(const char* name) override {
    // The cache's address becomes a plain void pointer, so whoever asks for this member has to
    // cast it back to nxAnisoVoxelCache<nxFCol>. Any other name gets null, which is how a shader
    // says that it has no such member.
    return std::strcmp(name, kNxGICacheVoxelMember) == 0 ? &cache : nullptr;
  }
  // Voxel (i, 0, 0) of direction d holds (d, i, base), one sample each.
  void Fill(int nx, float base) {
    // ASSERT_TRUE returns from Fill alone, not from the test that called it. After a failure here
    // the layer stays unfilled and the test goes on.
    ASSERT_TRUE(cache.InitVoxelBuffer(&projector, nx, 1, 1, 1, Name()));
    for (int d = 0; d < nxAnisoVoxelCache<nxFCol>::kDirections; ++d)
      for (int i = 0; i < nx; ++i) {
        // Red tells the direction and green the voxel, so a value that lands in the wrong place
        // shows. Fill(2, 4.0f) puts (26, 1, 4) into voxel 1 of direction 26; read at weight 0.5 it
        // must come back as (13, 0.5, 2).
        nxFCol v(static_cast<float>(d), static_cast<float>(i), base);
        nxVector p(0, 0, 0);
        cache.dirs[d].LookupOne(i, 0, 0, p, false, GivenValue, &v, nullptr, nullptr, nullptr);
      }
  }
  nxFCol Value(int d, int i) { return cache.dirs[d].GetValueWithLockOnMutex(i, 0, 0); }

  nxVoxelBoxProjector projector;
  nxAnisoVoxelCache<nxFCol> cache;
};

// A scene with its render; the render's state holds the GI caches.
struct World {
  // The bucket factory hands out null: nothing is rendered here, the render exists for the state
  // and the GI caches it carries.
  World() {
    scene.Init();
    view.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), 4, 4, 1.0, 1.0, false,
              kProjectionPerspective);
    target.view = &view;
    render.SetBucketRenderFactory([](nxRender&, int) { return nullptr; });
  }
  ~World() { render.Cleanup(); }
  // Call this after adding the lights and before using State() or Caches(), which dereference what
  // the render hands out. InitLightsForPass runs on the lights the scene holds at that moment; the
  // tests use a writer's light trees only after it. Capture keeps the set-up's messages out of the
  // test's output.
  void Start() {
    nxRender::ThreadingParams threads;
    threads.minThreads = threads.maxThreads = 0;
    Capture([&] {
      render.Init(nxRenderContext::kFinalRender, nullptr, scene, &target, 1, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, {}, {},
                  threads, {});
      render.RenderState()->InitLightsForPass();
    });
  }
  // The scene's list gets a raw pointer while the vector owns the layer. Because each layer sits
  // behind its own unique_ptr, the returned reference stays valid when further layers make the
  // vector grow.
  TestLayer& AddLayer(const char* name) {
    layers.push_back(std::make_unique<TestLayer>(name));
    scene.AtmosList()->Add(layers.back().get(), nxSceneGroupAffector());
    return *layers.back();
  }
  nxRenderState& State() { return *render.RenderState(); }
  nxRenderGICaches& Caches() { return *State().giCaches; }

  // Members are destroyed in reverse order of declaration, so standing before the scene is what
  // keeps the layers alive until the scene is gone. Moving this line below the scene would leave
  // its list with dangling pointers during destruction.
  std::vector<std::unique_ptr<TestLayer>> layers;  // outlive the scene's list of them
  nxScene scene;
  nxView view;
  nxRenderTarget target;
  nxRender render;
};

// The atmosphere colour is half the surface colour, so a reader or writer that swaps the two is
// noticed: surface (1, 0.5, 0.25) goes with atmosphere (0.5, 0.25, 0.125).
nxLight EnviroLight(const nxFCol& colour, const nxVector& direction, bool gi) {
  nxLight l;
  l.surfaceColour = colour;
  l.atmosphereColour = colour * 0.5f;
  l.direction = direction;
  l.isDirectional = true;
  l.isEnviroLight = true;
  l.enviroGIMode = gi;
  return l;
}

// Two environment lights around a point light, a sample in each volume cache and in the first
// environment light's tree, and the layers "Cloud" (one voxel) and "Mist12" (two).
void AddLights(World& w) {
  // Scene lights are counted from 1 and light trees from 0, so this light is GetPLight(1) and
  // LightTree(0). The point light takes number 2, which makes the second environment light number
  // 3 with tree 2: its place among the environment lights differs from its place in the scene.
  w.scene.AddLight(EnviroLight(nxFCol(1.0f, 0.5f, 0.25f), nxVector(0, 1, 0), true));
  nxLight point;
  point.surfaceColour = nxFCol(3, 3, 3);
  w.scene.AddLight(point);
  w.scene.AddLight(EnviroLight(nxFCol(0.125f, 0.75f, 2.0f), nxVector(0, 0, 1), false));
}

// Lights and layers go in before Start and samples after it, since the caches and trees belong to
// the started render. Every cache gets at most one sample, which matters to the expected bytes:
// Block writes records in the order the cache holds them, while a file holds them sorted by their
// bytes. With one record both orders agree.
void FillWorld(World& w, bool lights, int layers) {
  if (lights) AddLights(w);
  if (layers > 0) w.AddLayer("Cloud").Fill(1, 0.5f);
  if (layers > 1) w.AddLayer("Mist12").Fill(2, 4.0f);
  w.Start();
  w.Caches().AforCache(w.State())->AddSample(nxVector(1, 2, 3), nxVector(1, 2, 4),
                                             nxVector(0, 0, 1), nxFCol(0.5f, 0.5f, 0.5f), 1.0, 1.0);
  w.Caches().AremCache(w.State())->AddSample(nxVector(-4, 5, 6), nxVector(-4, 7, 6),
                                             nxVector(0, 1, 0), nxFCol(0.25f, 1, 2), 2.0, 2.0);
  if (lights)
    w.Caches().LightTree(0)->AddSample(nxVector(7, 8, 9), nxVector(7, 8, 19), nxVector(1, 0, 0),
                                       nxFCol(0.75f, 0.5f, 0.25f), 1.0, 1.0);
}

// The expected bytes, built from the format's tables apart from the writer.
struct Bytes {
  void U16(uint16_t v) { Little(v, 2); }
  void U32(uint32_t v) { Little(v, 4); }
  void U64(uint64_t v) { Little(v, 8); }
  // Copies the bit pattern through memcpy instead of converting the number, then writes it low
  // byte first like an integer.
  void F32(float v) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    U32(b);
  }
  void F64(double v) {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    U64(b);
  }
  void Tag(const char* t) { s.append(t, 4); }
  // The comma operator fixes the order of the three calls from left to right. As arguments of one
  // function they could run in any order and mix up the components.
  void Colour(const nxFCol& c) { F32(c.r), F32(c.g), F32(c.b); }
  void Vector(const nxVector& v) { F64(v.x), F64(v.y), F64(v.z); }
  void FVector(const nxFVector& v) { F32(v.x), F32(v.y), F32(v.z); }
  // Tag, length, payload, '\n' padding to four bytes.
  void Chunk(const char* tag, const std::function<void()>& payload) {
    Tag(tag);
    const size_t at = s.size();
    U32(0);
    payload();
    // at is the position of the length field, so the four bytes of the field are taken off along
    // with everything before it. The padding loop tests the size of the whole buffer; that equals
    // padding the chunk because the header, the sample blocks and the lights all take multiples of
    // four bytes, so each chunk starts on such a multiple.
    const uint32_t length = static_cast<uint32_t>(s.size() - at - 4);
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(length >> (8 * i));
    while (s.size() % 4 != 0) s.push_back('\n');
  }
  // A 64-bit record count, then 104 bytes a record: position and target 48, two float vectors 24,
  // R2 and invR 8, colour 12, weight 4, and two zero words 8. The zeros stand for the reserved and
  // padding fields, whose contents in memory don't reach the file. The damage tests below compute
  // their offsets from this layout.
  void Block(const nxIrradianceCache* cache) {
    U64(cache->AllSamples().size());
    for (const nxIrradianceSample& r : cache->AllSamples()) {
      Vector(r.P), Vector(r.T), FVector(r.dir), FVector(r.normal);
      F32(r.R2), F32(r.invR), Colour(r.value), F32(r.weight), U32(0), U32(0);
    }
  }
  // The nesting is ILVC holding NAME and DIRS, DIRS holding a count and 27 DIR chunks, and each
  // DIR holding VALU and FLAG. The count is written as a plain 27, so a change of the number of
  // directions in the cache makes the comparison fail.
  void Layer(TestLayer& layer) {
    Chunk("ILVC", [&] {
      Chunk("NAME", [&] { s.append(layer.NameAndPath().Str()), s.push_back('\0'); });
      Chunk("DIRS", [&] {
        U32(27);
        for (nxVoxelCache<nxFCol>& dir : layer.cache.dirs)
          Chunk("DIR ", [&] {
            const int64_t nx = dir.counts[0];
            Chunk("VALU", [&] {
              // Six 64-bit words precede the voxels: the three counts, then the channels and the
              // bytes of one channel, then a zero. For two voxels VALU is 48 + 2 * 12 = 72 bytes
              // long.
              for (int64_t h : {nx, int64_t{1}, int64_t{1}, int64_t{3}, int64_t{4}, int64_t{0}})
                U64(static_cast<uint64_t>(h));
              for (int i = 0; i < nx; ++i) Colour(dir.GetValueWithLockOnMutex(i, 0, 0));
            });
            Chunk("FLAG", [&] {
              // Same header with one channel of two bytes, since a flag is the voxel's sample
              // count as a 16-bit number. One voxel makes 48 + 2 = 50 bytes, so this chunk ends
              // with two bytes of padding that the enclosing DIR counts in its length.
              for (int64_t h : {nx, int64_t{1}, int64_t{1}, int64_t{1}, int64_t{2}, int64_t{0}})
                U64(static_cast<uint64_t>(h));
              for (int i = 0; i < nx; ++i) U16(static_cast<uint16_t>(dir.SampleCount(i, 0, 0)));
            });
          });
      });
    });
  }

  std::string s;

 private:
  // Shifting sends the low byte first on any host, so the expected bytes don't depend on the byte
  // order of the machine that runs the test.
  void Little(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
  }
};

// Builds the whole file a writer should produce for these three switches: magic, light count,
// volume blocks, lights, layers. It reads the same caches as the writer, so call it while the
// world is unchanged since the write, and only with caches whose records already stand in byte
// order.
std::string Expected(World& w, bool surface, bool volume, bool voxels) {
  Bytes b;
  b.s = surface && volume && !voxels ? "LUMIVALE GI CACHE V0002 " : "LUMIVALE GI CACHE V0003 ";
  std::vector<int> enviro;
  // GetPLight counts from 1, so the loop includes NumLights() itself. The numbers are collected
  // first because the header needs their count ahead of the lights; without surface points the
  // count is 0 even when the scene has environment lights.
  for (uint32_t i = 1; i <= w.scene.NumLights(); ++i)
    if (w.scene.GetPLight(i)->isEnviroLight) enviro.push_back(static_cast<int>(i));
  b.U64(surface ? enviro.size() : 0);
  if (volume) {
    b.Tag("AFOR"), b.Block(w.Caches().AforCache(w.State()));
    b.Tag("AREM"), b.Block(w.Caches().AremCache(w.State()));
  }
  if (surface)
    for (int i : enviro) {
      const nxLight& l = *w.scene.GetPLight(static_cast<uint32_t>(i));
      b.Tag("LITE"), b.Colour(l.surfaceColour), b.Colour(l.atmosphereColour);
      b.Vector(l.direction), b.U32(l.enviroGIMode ? 1 : 0);
      b.Block(w.Caches().LightTree(i - 1)->Cache());
    }
  if (voxels)
    for (auto& layer : w.layers) b.Layer(*layer);
  return b.s;
}

// Gives each test a new folder and an empty set of filled voxel caches. Since readCaches_ belongs
// to the fixture, several reads in one test add to the same set until the test clears it.
class GICacheFile : public testing::Test {
 protected:
  void SetUp() override {
    std::string dirText = lvtest::TemporaryPattern("gi_cache_test_");
    // mkdtemp replaces the end of the pattern in place, so it needs a writable buffer; the
    // finished name is copied to dir_ afterwards.
    char* dir = dirText.data();
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    // The reader keeps these two globals between calls, and tests in one process share them.
    // Without the reset a test would start from the counts of whichever test ran before it.
    gLastGICacheLightCount = 0;
    gMatchedGICacheLights = 0;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  nxString Path(const std::string& name) const { return nxString(dir_ + "/" + name); }
  // Inside the fixture and its tests this function hides the struct of the same name, which is why
  // Expected is a free function above. A file that cannot be opened gives an empty string, the
  // same as an empty file.
  std::string Bytes(const std::string& name) const {
    std::string out;
    if (FILE* f = std::fopen((dir_ + "/" + name).c_str(), "rb")) {
      // An int, because EOF has to differ from all 256 byte values. In a char, a byte of 0xFF
      // could end the loop early.
      int c;
      while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<char>(c));
      std::fclose(f);
    }
    return out;
  }
  void Put(const std::string& name, const std::string& bytes) const {
    FILE* f = std::fopen((dir_ + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  bool Write(World& w, const std::string& name, bool surface, bool volume, bool voxels) {
    bool ok = false;
    Capture([&] { ok = nxWriteGICacheFile(Path(name), w.State(), surface, volume, voxels); });
    return ok;
  }
  // One read: its result and what it printed.
  struct Read {
    bool ok = false;
    std::string out, err;
  };
  // Reads with a pass limit of 1. By default the voxels are replaced rather than added to, and the
  // light count is not checked. Tests that need another pass limit call nxReadGICacheFile
  // themselves.
  Read ReadFile(World& w, const std::string& name, float weight = 1.0f, bool accumulate = false,
                bool check = false, int expected = 0) {
    Read r;
    const auto out = Capture([&] {
      r.ok = nxReadGICacheFile(readCaches_, Path(name), accumulate, 1, check, expected, weight,
                               w.State());
    });
    r.out = out.out;
    r.err = out.err;
    return r;
  }

  std::string dir_;
  nxGICacheReadCaches readCaches_;
};

TEST_F(GICacheFile, WritesTheBytesOfEverySwitchCombination) {
  World w;
  FillWorld(w, true, 2);
  // The three low bits are the switches, so 0 to 7 covers every combination; 5, for instance,
  // writes surface points and voxels. Each round overwrites the same file, and the last one, 7,
  // leaves a file with everything in it for the NAME check after the loop.
  for (int bits = 0; bits < 8; ++bits) {
    const bool surface = bits & 1, volume = bits & 2, voxels = bits & 4;
    SCOPED_TRACE(testing::Message()
                 << "surface " << surface << " volume " << volume << " voxels " << voxels);
    ASSERT_TRUE(Write(w, "a.gic", surface, volume, voxels));
    EXPECT_EQ(Bytes("a.gic"), Expected(w, surface, volume, voxels));
  }
  // A five-character path: a NAME length of 6 and two bytes of padding.
  EXPECT_NE(Bytes("a.gic").find(std::string("NAME\x06\0\0\0Cloud\0\n\nDIRS", 20)),
            std::string::npos);
  const auto out = Capture([&] { nxWriteGICacheFile(Path("b.gic"), w.State(), true, true, true); });
  EXPECT_EQ(out.out, "Atttempting to write GI cache file: " + dir_ +
                         "/b.gic\nWriting indirect lighting voxels for Cloud\n"
                         "Writing indirect lighting voxels for Mist12\n"
                         "Successfully wrote GI cache file: " +
                         dir_ + "/b.gic\n");
  EXPECT_EQ(out.err, "");
}

int gSyncs = 0;
// The comma operator counts the call and then returns 0, the value fsync gives for success, so the
// writer carries on without touching the disk.
int CountSync(int) { return ++gSyncs, 0; }

// A cache is as much work as a frame: on the disk before it takes its name (the data and the
// folder).
TEST_F(GICacheFile, TheCacheIsSyncedBeforeAndAfterItsRename) {
  World w;
  FillWorld(w, true, 2);
  gSyncs = 0;
  // The hook is global. It is put back right after the write and before the checks, so later tests
  // sync through the previous call again.
  const nxFileSyncCall previous = nxSetFileSyncCall(CountSync);
  const bool ok = Write(w, "s.gic", true, true, true);
  nxSetFileSyncCall(previous);
  EXPECT_TRUE(ok);
  EXPECT_EQ(gSyncs, 2);
}

TEST_F(GICacheFile, WithoutLightsTheCountIsZeroAndOneLayerIsOneChunk) {
  World w;
  FillWorld(w, false, 1);
  ASSERT_TRUE(Write(w, "a.gic", true, true, true));
  const std::string bytes = Bytes("a.gic");
  EXPECT_EQ(bytes, Expected(w, true, true, true));
  // The light count follows the 24 bytes of the magic. It must be there as eight zero bytes even
  // without lights, because the chunks after it are found by position.
  EXPECT_EQ(bytes.substr(24, 8), std::string(8, '\0'));
  EXPECT_EQ(bytes.find("LITE"), std::string::npos);
  EXPECT_EQ(bytes.size() % 4, 0u);
}

TEST_F(GICacheFile, AFailedWriteIsReportedAndLeavesTheOldFile) {
  World w;
  FillWorld(w, false, 0);
  Put("a.gic", "old");
  // A folder that already bears the file's name cannot be replaced by a file. This and the missing
  // parent folder above are reported with the same text, the path telling them apart.
  std::filesystem::create_directory(dir_ + "/folder.gic");
  const auto out = Capture([&] {
    EXPECT_FALSE(nxWriteGICacheFile(Path("no/such/folder.gic"), w.State(), true, true, true));
    EXPECT_FALSE(nxWriteGICacheFile(Path("folder.gic"), w.State(), true, true, true));
  });
  EXPECT_EQ(out.err, "ERROR: Unable to write to file: " + dir_ +
                         "/no/such/folder.gic\nERROR: Unable to write to file: " + dir_ +
                         "/folder.gic\n");
  EXPECT_EQ(Bytes("a.gic"), "old");
}

// A disk that fills in the middle of the file (a file-size limit stands for it): the error names
// the block the write failed in, and the file that was there stays whole.
TEST_F(GICacheFile, AWriteThatFailsMidFileNamesItsBlockAndLeavesTheOldFile) {
  World w;
  AddLights(w);
  // One direction takes 8 bytes of DIR header, 8 + 4848 of VALU and 8 + 848 of FLAG, 5720 in all.
  // The limit of 40000 bytes past ILVC used below therefore falls in the seventh direction.
  w.AddLayer("Cloud").Fill(400, 0.5f);  // 27 directions of 400 voxels
  w.Start();
  // Blocks larger than the stream's buffer, so that a write inside each one fails there.
  for (int i = 0; i < 200; ++i) {
    // Every sample has its own position so that none merges with another. 200 records of 104 bytes
    // make blocks of about 20 kB, and a limit 5000 bytes past a tag lies well inside its block.
    const nxVector P(i, 2 * i, 3);
    const nxVector N(0, 0, 1);
    const nxFCol v(0.5f, 0.25f, 1.0f);
    w.Caches().AforCache(w.State())->AddSample(P, P + nxVector(0, 0, 1), N, v, 1.0, 1.0);
    w.Caches().AremCache(w.State())->AddSample(P, P + nxVector(0, 1, 0), N, v, 1.0, 1.0);
    w.Caches().LightTree(0)->AddSample(P, P + nxVector(1, 0, 0), N, v, 1.0, 1.0);
  }
  ASSERT_TRUE(Write(w, "whole.gic", true, true, true));
  const std::string whole = Bytes("whole.gic");
  const size_t afor = whole.find("AFOR"), arem = whole.find("AREM"), lite = whole.find("LITE"),
               voxels = whole.find("ILVC");
  // The limits below are computed from these offsets, so the order of the blocks is checked first;
  // a missing tag would give npos and a meaningless limit.
  ASSERT_TRUE(afor < arem && arem < lite && lite < voxels && voxels != std::string::npos);
  Put("a.gic", "old");
  const struct Case {
    const char* block;
    size_t limit;  // bytes the file may hold
    std::string error;
  } kCases[] = {
      {"AFOR", afor + 5000, "ERROR: Error writing to file: " + dir_ + "/a.gic\n"},
      {"AREM", arem + 5000, "ERROR: Error writing GI cache (in AREM block)\n"},
      {"LITE", lite + 5000, "ERROR: Error writing GI cache (in LITE block)\n"},
      {"ILVC", voxels + 40000, "ERROR: Error writing GI cache (in voxel block)\n"},
  };
  void (*before)(int) = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.block);
    // Starting from the saved pair changes the soft limit alone. The hard limit stays, and that is
    // what lets an unprivileged process raise the soft one again afterwards.
    rlimit limit = saved;
    limit.rlim_cur = c.limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    bool ok = true;
    const auto out =
        Capture([&] { ok = nxWriteGICacheFile(Path("a.gic"), w.State(), true, true, true); });
    // The limit holds for every file the process writes, so it is lifted before the checks, whose
    // own output may go to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(ok);
    EXPECT_EQ(out.err, c.error);
    EXPECT_EQ(Bytes("a.gic"), "old");
  }
  std::signal(SIGXFSZ, before);
}

TEST_F(GICacheFile, ReadsCachesLightsAndVoxelsBackWithTheWeight) {
  World from;
  FillWorld(from, true, 2);
  ASSERT_TRUE(Write(from, "a.gic", true, true, true));

  World to;
  // The layers are added by name but not filled: the reader has to set up their voxels from the
  // counts in the file. Layers are matched, not created, so without these two the ILVC chunks
  // would be skipped with a warning.
  to.AddLayer("Cloud");
  to.AddLayer("Mist12");
  to.Start();
  const Read r = ReadFile(to, "a.gic", 0.5f);
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_EQ(r.out, "Atttempting to read GI cache file: " + dir_ +
                       "/a.gic\nwith weight 0.5\nFound a cloud layer with the name Cloud\n"
                       "Found a cloud layer with the name Mist12\nSuccessfully read GI cache "
                       "file\n");
  EXPECT_EQ(r.err, "");
  // The records land as the writer's own samples did.
  const nxIrradianceCache* afor = from.Caches().AforCache(from.State());
  EXPECT_GT(afor->sampleCount, 0);
  EXPECT_EQ(to.Caches().AforCache(to.State())->sampleCount, afor->sampleCount);
  EXPECT_EQ(to.Caches().AremCache(to.State())->sampleCount,
            from.Caches().AremCache(from.State())->sampleCount);
  EXPECT_EQ(gLastGICacheLightCount, 2);

  // The two environment lights are added, each with a light tree holding its samples.
  ASSERT_EQ(to.scene.NumLights(), 2u);
  const nxLight& first = *to.scene.GetPLight(1);
  EXPECT_TRUE(first.isEnviroLight && first.isDirectional && first.enviroGIMode);
  EXPECT_EQ(first.surfaceColour, nxFCol(1.0f, 0.5f, 0.25f));
  EXPECT_EQ(first.atmosphereColour, nxFCol(0.5f, 0.25f, 0.125f));
  EXPECT_EQ(first.direction, nxVector(0, 1, 0));
  EXPECT_FALSE(to.scene.GetPLight(2)->enviroGIMode);
  ASSERT_EQ(to.Caches().NumLightTrees(), 2);
  EXPECT_EQ(to.Caches().LightTree(0)->Cache()->sampleCount,
            from.Caches().LightTree(0)->Cache()->sampleCount);
  EXPECT_EQ(to.Caches().LightTree(1)->Cache()->sampleCount, 0);

  // Every direction of both layers, at half the value.
  EXPECT_EQ(readCaches_.size(), 54u);
  EXPECT_EQ(to.layers[0]->Value(13, 0), nxFCol(6.5f, 0.0f, 0.25f));
  EXPECT_EQ(to.layers[1]->Value(26, 1), nxFCol(13.0f, 0.5f, 2.0f));
  // The weight scales a voxel's value and leaves its sample count alone, so the count is still the
  // 1 that was written.
  EXPECT_EQ(to.layers[1]->cache.dirs[26].SampleCount(1, 0, 0), 1);

  // Read again on top: the lights are found by index, nothing is added; the voxels add up.
  const Read again = ReadFile(to, "a.gic", 0.5f, true);
  // The first read found no lights and added two; this one matches both. With accumulate set the
  // voxel gets the halved value a second time, 13 + 13 = 26 in red.
  ASSERT_TRUE(again.ok) << again.err;
  EXPECT_EQ(to.scene.NumLights(), 2u);
  EXPECT_EQ(gMatchedGICacheLights, 2);
  EXPECT_EQ(to.layers[1]->Value(26, 1), nxFCol(26.0f, 1.0f, 4.0f));
}

// The records of a cache as bytes, in the file's order (that of their bytes).
std::string RecordBytes(const nxIrradianceCache& cache) {
  std::vector<std::string> records;
  for (nxIrradianceSample r : cache.AllSamples()) {
    r.reserved = 0;
    std::fill(std::begin(r.padding), std::end(r.padding), 0);
    records.emplace_back(reinterpret_cast<const char*>(&r), sizeof r);
  }
  std::sort(records.begin(), records.end());
  std::string bytes;
  for (const std::string& r : records) bytes += r;
  return bytes;
}

// Read at weight 1, every record of the volume caches and of the light trees is the one written,
// whatever order the writer's samples came in.
TEST_F(GICacheFile, TheRecordsReadBackAreThoseWritten) {
  World from;
  FillWorld(from, true, 2);
  // Counting down adds the samples from the largest x to the smallest in the volume cache, so the
  // order of arrival is not one a sort would leave alone by chance. With the sample from FillWorld
  // both caches end up with four records, the number checked at the end.
  for (int i = 3; i > 0; --i) {
    from.Caches()
        .AforCache(from.State())
        ->AddSample(nxVector(10.0 * i, 1, 0), nxVector(10.0 * i, 1, 2), nxVector(0, 0, 1),
                    nxFCol(0.1f * i, 0.2f, 0.3f), 1.0, 1.0);
    from.Caches().LightTree(0)->AddSample(nxVector(-5.0 * i, 0, 1), nxVector(-5.0 * i, 3, 1),
                                          nxVector(0, 1, 0), nxFCol(0.3f, 0.1f * i, 0.2f), 1.0,
                                          1.0);
  }
  ASSERT_TRUE(Write(from, "a.gic", true, true, true));

  World to;
  to.AddLayer("Cloud");
  to.AddLayer("Mist12");
  to.Start();
  ASSERT_TRUE(ReadFile(to, "a.gic").ok);
  const struct Case {
    const char* what;
    const nxIrradianceCache* written;
    const nxIrradianceCache* read;
  } kCases[] = {
      {"AFOR", from.Caches().AforCache(from.State()), to.Caches().AforCache(to.State())},
      {"AREM", from.Caches().AremCache(from.State()), to.Caches().AremCache(to.State())},
      {"light 1", from.Caches().LightTree(0)->Cache(), to.Caches().LightTree(0)->Cache()},
      {"light 2", from.Caches().LightTree(1)->Cache(), to.Caches().LightTree(1)->Cache()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.read->AllSamples().size(), c.written->AllSamples().size());
    // Comparing inside EXPECT_TRUE keeps raw record bytes out of the failure message; the trace
    // names the cache instead.
    EXPECT_TRUE(RecordBytes(*c.read) == RecordBytes(*c.written));
  }
  EXPECT_EQ(to.Caches().AforCache(to.State())->AllSamples().size(), 4u);
  EXPECT_EQ(to.Caches().LightTree(0)->Cache()->AllSamples().size(), 4u);
}

// The environment-light node has made its lights before the cache is read: the file's lights
// are those, not more of the same beside them. A light of the scene that matches no chunk keeps
// its place and an empty tree.
TEST_F(GICacheFile, EnvironmentLightsTheSceneHoldsTakeTheFilesTreesInsteadOfNewLights) {
  World from;
  FillWorld(from, true, 0);
  ASSERT_TRUE(Write(from, "a.gic", true, true, false));

  World to;
  to.scene.AddLight(EnviroLight(nxFCol(1.0f, 0.5f, 0.25f), nxVector(0, 1, 0), true));
  nxLight sun;
  sun.surfaceColour = nxFCol(3, 3, 3);
  to.scene.AddLight(sun);
  // Has the colours of the file's second light but another direction, so the direction alone must
  // keep it from matching. The light added after it is the true match, which the reader finds only
  // if it goes on looking.
  to.scene.AddLight(EnviroLight(nxFCol(0.125f, 0.75f, 2.0f), nxVector(1, 0, 0), false));
  to.scene.AddLight(EnviroLight(nxFCol(0.125f, 0.75f, 2.0f), nxVector(0, 0, 1), false));
  to.Start();
  const int samples = from.Caches().LightTree(0)->Cache()->sampleCount;
  ASSERT_GT(samples, 0);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "first read" : "read again");
    const Read r = ReadFile(to, "a.gic");
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(to.scene.NumLights(), 4u);
    // Both passes expect 2, not 2 and then 4: the counter tells how many lights of one file were
    // matched and is not summed over reads.
    EXPECT_EQ(gMatchedGICacheLights, 2);
    // Read again, the same records merge into the ones already there.
    EXPECT_EQ(to.Caches().LightTree(0)->Cache()->sampleCount, samples);
    EXPECT_EQ(to.Caches().LightTree(2)->Cache()->sampleCount, 0);
  }

  // A scene whose environment light differs from the file's gets the file's light beside it.
  World other;
  // The direction is reversed, so neither light of the file matches. Both are added behind this
  // one, which makes three; the file's first light becomes number 2 with tree 1.
  other.scene.AddLight(EnviroLight(nxFCol(1.0f, 0.5f, 0.25f), nxVector(0, -1, 0), true));
  other.Start();
  ASSERT_TRUE(ReadFile(other, "a.gic").ok);
  EXPECT_EQ(other.scene.NumLights(), 3u);
  EXPECT_EQ(other.scene.GetPLight(2)->direction, nxVector(0, 1, 0));
  EXPECT_EQ(other.Caches().LightTree(1)->Cache()->sampleCount, samples);
}

// A scene light matches a file's light when each colour component lies within 1e-6 and each
// direction component within 1e-12 of the scene light's own, relatively.
TEST_F(GICacheFile, LightsMatchWithinTheirRelativeTolerances) {
  const nxFCol colour(1.0f, 0.5f, 0.25f);
  const nxVector direction(0.6, 0.8, 0);
  World from;
  from.scene.AddLight(EnviroLight(colour, direction, true));
  from.Start();
  ASSERT_TRUE(Write(from, "t.gic", true, true, false));
  struct Case {
    float colourFactor;
    double directionFactor;
    unsigned lights;
  };
  // Each case moves one component to one side of a tolerance. Within it the scene keeps its single
  // light; beyond it the file's light is added as a second.
  const Case kCases[] = {{1.0f + 0.5e-6f, 1.0, 1},
                         {1.0f + 2e-6f, 1.0, 2},
                         {1.0f, 1.0 + 0.5e-12, 1},
                         {1.0f, 1.0 + 2e-12, 2}};
  for (const Case& c : kCases) {
    // Prints the distance from 1, since factors this close to 1 would all show as 1 at the
    // stream's default precision.
    SCOPED_TRACE(testing::Message() << c.colourFactor - 1.0f << " " << c.directionFactor - 1.0);
    World to;
    nxVector d = direction;
    d.y *= c.directionFactor;
    nxLight light = EnviroLight(colour, d, true);
    // Changed after EnviroLight has derived the atmosphere colour, so green of the surface colour
    // is the one colour component that differs from the file.
    light.surfaceColour.g *= c.colourFactor;
    to.scene.AddLight(light);
    to.Start();
    ASSERT_TRUE(ReadFile(to, "t.gic").ok);
    EXPECT_EQ(to.scene.NumLights(), c.lights);
    EXPECT_EQ(gMatchedGICacheLights, c.lights == 1 ? 1 : 0);
  }
}

// Each read of an AFOR or AREM block advances the cache's pass counter while it stays below
// the pass limit (at least 1).
TEST_F(GICacheFile, ReadsAdvanceThePassCounterUpToTheLimit) {
  World from;
  FillWorld(from, false, 0);
  ASSERT_TRUE(Write(from, "p.gic", true, true, false));
  struct Case {
    int limit, reads, pass;
  };
  // The expected pass is the smaller of the number of reads and the limit less one, with the limit
  // raised to at least 1. Limit 2 with three reads goes 0, 1 and stays at 1; limit 4 with two
  // reads reaches 2.
  const Case kCases[] = {{0, 2, 0}, {1, 2, 0}, {2, 1, 1}, {2, 3, 1}, {4, 2, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "limit " << c.limit << ", reads " << c.reads);
    World to;
    to.Start();
    for (int n = 0; n < c.reads; ++n) {
      bool ok = false;
      Capture([&] {
        ok = nxReadGICacheFile(readCaches_, Path("p.gic"), n > 0, c.limit, false, 0, 1.0f,
                               to.State());
      });
      ASSERT_TRUE(ok);
    }
    for (const nxIrradianceCache* cache :
         {to.Caches().AforCache(to.State()), to.Caches().AremCache(to.State())}) {
      EXPECT_EQ(cache->passLimit, std::max(1, c.limit));
      EXPECT_EQ(cache->currentPass, c.pass);
    }
  }
}

// A render that reads a cache and saves one again writes what it read, at the weight it was
// read with, with what it added; the cloud voxels it read too.
TEST_F(GICacheFile, ACacheReadExtendedAndSavedAgainHoldsTheRecordsItRead) {
  World from;
  FillWorld(from, true, 1);
  ASSERT_TRUE(Write(from, "a.gic", true, true, true));
  // A copy, so the later comparison doesn't depend on the cache it came from. FillWorld added one
  // sample, hence index 0.
  const nxIrradianceSample read = from.Caches().AforCache(from.State())->AllSamples().at(0);

  World to;
  // The same lights as in the written file, so the read fills their trees instead of adding
  // lights, and the scene that reads the second file still counts three.
  AddLights(to);
  to.AddLayer("Cloud");
  to.Start();
  ASSERT_TRUE(ReadFile(to, "a.gic", 0.5f).ok);
  to.Caches()
      .AforCache(to.State())
      ->AddSample(nxVector(50, 0, 0), nxVector(50, 0, 2), nxVector(0, 0, 1), nxFCol(1, 1, 1), 1.0,
                  1.0);
  to.Caches().LightTree(0)->AddSample(nxVector(-50, 0, 0), nxVector(-50, 3, 0), nxVector(0, 1, 0),
                                      nxFCol(1, 1, 1), 1.0, 1.0);
  ASSERT_TRUE(Write(to, "b.gic", true, true, true));

  World back;
  AddLights(back);
  back.AddLayer("Cloud");
  back.Start();
  ASSERT_TRUE(ReadFile(back, "b.gic").ok);
  const nxIrradianceCache& afor = *back.Caches().AforCache(back.State());
  // The file holds its records in the order of their bytes, not in the order they came.
  ASSERT_EQ(afor.AllSamples().size(), 2u);
  // Which of the two records sorts first depends on their bytes, so the test looks for the known
  // position instead of assuming an index.
  const bool readFirst = afor.AllSamples()[0].P == read.P;
  const nxIrradianceSample& old = afor.AllSamples()[readFirst ? 0 : 1];
  EXPECT_EQ(old.P, read.P);
  EXPECT_EQ(old.value, read.value);
  // A sample record carries the read weight in its weight field and keeps its value. The second
  // read is at weight 1, so the factor 0.5 appears once and not squared.
  EXPECT_EQ(old.weight, read.weight * 0.5f);
  EXPECT_EQ(afor.AllSamples()[readFirst ? 1 : 0].P, nxVector(50, 0, 0));
  EXPECT_EQ(back.Caches().AremCache(back.State())->AllSamples().size(), 1u);
  EXPECT_EQ(back.Caches().LightTree(0)->Cache()->AllSamples().size(), 2u);
  EXPECT_EQ(back.scene.NumLights(), 3u);
  for (int d = 0; d < nxAnisoVoxelCache<nxFCol>::kDirections; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(back.layers[0]->cache.dirs[d].SampleCount(0, 0, 0), 1);
    // Voxels have no weight field: here the 0.5 went into the value itself, and the sample count
    // stays 1.
    EXPECT_EQ(back.layers[0]->Value(d, 0), from.layers[0]->Value(d, 0) * 0.5f);
  }
}

TEST_F(GICacheFile, RefusesWhatIsNotACacheFile) {
  World w;
  w.Start();
  const std::string count(8, '\0');
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;  // null: read with success
  };
  // The third case has the right length, but a newline where the magic has a space, so reading a
  // line or skipping white space would not do in place of comparing all 24 bytes. A valid magic
  // with a zero light count and nothing after it is a complete file.
  const Case kCases[] = {
      {"empty", "", "File is not a GI cache file: "},
      {"other version", "LUMIVALE GI CACHE V0004 " + count,
       "File is not a GI cache file, or version is incorrect: "},
      {"a line before the magic", "LUMIVALE\nGI CACHE V0003 " + count,
       "File is not a GI cache file, or version is incorrect: "},
      {"header only", "LUMIVALE GI CACHE V0003 " + count, nullptr},
      {"older header only", "LUMIVALE GI CACHE V0002 " + count, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Put("a.gic", c.bytes);
    const Read r = ReadFile(w, "a.gic");
    EXPECT_EQ(r.ok, c.error == nullptr);
    EXPECT_EQ(r.err, c.error ? "ERROR: " + std::string(c.error) + dir_ + "/a.gic\n" : "");
  }
  // All cases share one world, so these checks cover every round: neither a refused file nor an
  // empty one may leave a light, a sample or a voxel cache behind.
  EXPECT_EQ(w.scene.NumLights(), 0u);
  EXPECT_EQ(w.Caches().AforCache(w.State())->sampleCount, 0);
  EXPECT_TRUE(readCaches_.empty());
  const Read missing = ReadFile(w, "missing.gic");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.err, "ERROR: Unable to open file: " + dir_ + "/missing.gic\n");
}

TEST_F(GICacheFile, ALightCountOtherThanTheFirstFilesCannotBeBlended) {
  World from;
  FillWorld(from, true, 0);
  ASSERT_TRUE(Write(from, "a.gic", true, true, false));
  World to;
  to.Start();
  // The caller expects 3 lights and the file holds 2. The refusal comes before anything is merged,
  // as the light count of 0 below shows; with 2 expected, the same file is read.
  const Read r = ReadFile(to, "a.gic", 1.0f, true, true, 3);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.err,
            "ERROR: Cannot blend this GI cache file because its \"GI sample quality\" is "
            "different from the first file read: " +
                dir_ + "/a.gic\n");
  EXPECT_EQ(to.scene.NumLights(), 0u);
  EXPECT_TRUE(ReadFile(to, "a.gic", 1.0f, true, true, 2).ok);
}

TEST_F(GICacheFile, LayersAreFoundByPathThenByNameAndMissingOnesAreSkipped) {
  World from;
  from.AddLayer("Abc").Fill(1, 2.0f);
  from.AddLayer("Cloud").Fill(1, 3.0f);
  from.Start();
  ASSERT_TRUE(Write(from, "a.gic", false, false, true));
  // A three-character path is a NAME of length 4.
  EXPECT_NE(Bytes("a.gic").find(std::string("NAME\x04\0\0\0Abc\0DIRS", 16)), std::string::npos);

  // "Abc" is gone; "Cloud" moved under another node, so only its name matches.
  TestLayer group("Group");
  World to;
  TestLayer& moved = to.AddLayer("Cloud");
  // Under a parent the path becomes "/Cloud" while the file says "Cloud", so the lookup by path
  // fails and the plain name has to match. The group is declared before the world and so outlives
  // the layer that refers to it.
  moved.Init(&group, 0);
  ASSERT_EQ(moved.NameAndPath(), nxString("/Cloud"));
  to.Start();
  const Read r = ReadFile(to, "a.gic");
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_NE(r.out.find("Warning: Unable to find a cloud layer with the name Abc\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Found a cloud layer with the name Cloud\n"), std::string::npos);
  // One layer of 27 directions: the chunk of the missing "Abc" was skipped without adding
  // anything, and the chunk after it was still read.
  EXPECT_EQ(readCaches_.size(), 27u);
  EXPECT_EQ(moved.Value(4, 0), nxFCol(4.0f, 0.0f, 3.0f));

  // Read where "Abc" exists: the short path finds it.
  World back;
  TestLayer& abc = back.AddLayer("Abc");
  back.Start();
  // The set still holds the caches of the world before; cleared, the next count is that of this
  // read alone.
  readCaches_.clear();
  ASSERT_TRUE(ReadFile(back, "a.gic").ok);
  EXPECT_EQ(readCaches_.size(), 27u);
  EXPECT_EQ(abc.Value(5, 0), nxFCol(5.0f, 0.0f, 2.0f));
}

TEST_F(GICacheFile, DamagedFilesFailAndKeepWhatWasMerged) {
  World from;
  FillWorld(from, true, 1);
  ASSERT_TRUE(Write(from, "good.gic", true, true, true));
  const std::string good = Bytes("good.gic");
  const size_t afor = good.find("AFOR"), lite = good.find("LITE"), ilvc = good.find("ILVC");
  const size_t valu = good.find("VALU"), flag = good.find("FLAG"), dirs = good.find("DIRS");
  ASSERT_TRUE(afor == 32 && lite != std::string::npos && ilvc != std::string::npos);
  uint32_t dirLength = 0;
  // The tag is searched with its trailing blank, so "DIRS" does not match. The four bytes after it
  // are the payload length of the first direction, needed to make a DIRS that ends exactly there.
  std::memcpy(&dirLength, good.data() + good.find("DIR ") + 4, 4);
  // Overwrites bytes in place and keeps the file's size, so every other offset stays true and the
  // one altered field is the whole damage.
  const auto with = [&](size_t at, const std::string& bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  const auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  const auto u64 = [](uint64_t v) { return std::string(reinterpret_cast<const char*>(&v), 8); };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The cuts follow the layout: records start 12 bytes after AFOR, a light's tree records 64 bytes
  // after LITE, voxels and flags 56 bytes after their tags. So flag + 57 leaves half of a 16-bit
  // count. A count of 2^63 times 104 bytes wraps to 0 in 64 bits, so a size check that multiplies
  // would accept it; the count has to be compared with the bytes left divided by the record size.
  const Case kCases[] = {
      {"cut in the light count", good.substr(0, 28)},
      {"cut in a tag", good.substr(0, afor + 2)},
      {"cut in the AFOR count", good.substr(0, afor + 8)},
      {"cut in an AFOR record", good.substr(0, afor + 12 + 50)},
      {"cut in a light", good.substr(0, lite + 20)},
      {"cut in a light tree", good.substr(0, lite + 4 + 64 + 8 + 10)},
      {"cut in the ILVC length", good.substr(0, ilvc + 6)},
      {"cut in DIRS", good.substr(0, dirs + 10)},
      {"cut in the voxels", good.substr(0, valu + 60)},
      {"cut in the flags", good.substr(0, flag + 57)},
      {"a stray byte at the end", good + "x"},
      {"more samples than bytes", with(afor + 4, u64(1000))},
      {"a count of 2^63 samples", with(afor + 4, u64(uint64_t{1} << 63))},
      {"more lights counted than written", with(24, u64(3))},
      {"fewer lights counted than written", with(24, u64(1))},
      {"a negative light count", with(24, u64(~uint64_t{0}))},
      {"an ILVC beyond the file", with(ilvc + 4, u32(0x7ffffff0))},
      {"a NAME beyond its ILVC", with(ilvc + 12, u32(0x10000))},
      {"DIRS ending after its first direction", with(dirs + 4, u32(4 + 8 + dirLength))},
      {"DIRS beyond its ILVC", with(dirs + 4, u32(0x100000))},
      {"a voxel image of four channels", with(valu + 8 + 24, u64(4))},
      {"a voxel image of other counts than its length", with(valu + 8, u64(2))},
      {"a flag chunk beyond its DIR", with(flag + 4, u32(5000))},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new world for each case, as a damaged file may already have merged blocks that stand
    // before the damage.
    World to;
    to.AddLayer("Cloud");
    to.Start();
    gLastGICacheLightCount = 0;
    Put("bad.gic", c.bytes);
    const Read r = ReadFile(to, "bad.gic");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "ERROR: GI cache file is damaged: " + dir_ + "/bad.gic\n");
    EXPECT_EQ(r.out.find("Successfully read"), std::string::npos);
  }
  // What was read before the damage stays merged.
  World to;
  to.AddLayer("Cloud");
  to.Start();
  // The cut lies four bytes into the first voxel, behind the volume blocks and both lights.
  // Reading is not undone on failure, so a caller that gets false must expect samples and lights
  // to have been added.
  Put("bad.gic", good.substr(0, valu + 60));
  EXPECT_FALSE(ReadFile(to, "bad.gic").ok);
  EXPECT_GT(to.Caches().AforCache(to.State())->sampleCount, 0);
  EXPECT_EQ(to.scene.NumLights(), 2u);
  // The good file itself reads.
  gLastGICacheLightCount = 0;
  World fresh;
  fresh.AddLayer("Cloud");
  fresh.Start();
  EXPECT_TRUE(ReadFile(fresh, "good.gic").ok);
}

// Records whose values are not finite would make every pixel that reads them NaN: the file is
// damaged, and nothing of such a record reaches the caches.
TEST_F(GICacheFile, RecordsThatAreNotFiniteMakeTheFileDamaged) {
  World from;
  FillWorld(from, true, 0);
  from.Caches()
      .AforCache(from.State())
      ->AddSample(nxVector(1, 2, 4), nxVector(1, 2, 5), nxVector(0, 0, 1), nxFCol(0.5f, 0.5f, 0.5f),
                  1.0, 1.0);
  ASSERT_TRUE(Write(from, "good.gic", true, true, false));
  const std::string good = Bytes("good.gic");
  const size_t afor = good.find("AFOR"), lite = good.find("LITE");
  ASSERT_TRUE(afor == 32 && lite != std::string::npos);
  // A light's tree records come after the tag 4, two colours 24, the direction 24, the GI mode 4
  // and the record count 8, which makes 64 bytes.
  const size_t aforRecord = afor + 4 + 8, treeRecord = lite + 4 + 12 + 12 + 24 + 4 + 8;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    size_t at;
    float value;
    size_t aforKept;  // the AFOR records read before the failure
  };
  // Within a record R2 lies at byte 72, the colour at 80 and the weight at 92, so green is at 84.
  // A zero radius is finite and refused all the same. Records are checked and merged one by one: a
  // bad second record leaves the first in the cache, and a bad tree record leaves both AFOR
  // records.
  const Case kCases[] = {
      {"the first AFOR record's green is NaN", aforRecord + 80 + 4, nan, 0},
      {"the second AFOR record's radius is 0", aforRecord + 104 + 72, 0.0f, 1},
      {"the first light tree record's weight is infinite", treeRecord + 92, inf, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string bad = good;
    std::memcpy(&bad[c.at], &c.value, 4);
    Put("bad.gic", bad);
    World to;
    to.Start();
    gLastGICacheLightCount = 0;
    const Read r = ReadFile(to, "bad.gic");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "ERROR: GI cache file is damaged: " + dir_ + "/bad.gic\n");
    EXPECT_EQ(r.out.find("Successfully read"), std::string::npos);
    nxIrradianceCache& read = *to.Caches().AforCache(to.State());
    EXPECT_EQ(read.AllSamples().size(), c.aforKept);
    // The positions of the two written samples, where a bad record would have the most effect.
    // Whether or not a record was kept there, the lookup must give finite numbers.
    for (const nxVector& p : {nxVector(1, 2, 3), nxVector(1, 2, 4)}) {
      float w = 0.0f;
      const nxFCol v = read.Lookup(p, p, nullptr, false, w);
      EXPECT_TRUE(std::isfinite(v.r) && std::isfinite(v.g) && std::isfinite(v.b));
      EXPECT_TRUE(std::isfinite(w));
    }
    for (int k = 0; k < to.Caches().NumLightTrees(); ++k)
      EXPECT_EQ(to.Caches().LightTree(k)->Cache()->AllSamples().size(), 0u);
  }
  // The file the damage was made in reads whole.
  gLastGICacheLightCount = 0;
  World fresh;
  fresh.Start();
  const Read whole = ReadFile(fresh, "good.gic");
  EXPECT_TRUE(whole.ok) << whole.err;
  EXPECT_EQ(fresh.Caches().AforCache(fresh.State())->AllSamples().size(), 2u);
}

// ---- sequences

TEST(GICacheSequence, SelectsTheNearestFilesAlternatingNewerAndOlder) {
  struct Case {
    std::vector<int> files;
    float frame;
    int count;
    std::vector<int> chosen;
  };
  // The nearest file comes first, then the sides take turns. Files 1, 2, 3, 10 at frame 9: 10 is
  // nearest and lies above the frame, so the older side gives 3; nothing newer is left, so 2
  // follows. The result is sorted by frame number again.
  const Case kCases[] = {
      {{10, 20}, 15.0f, 1, {20}},  // equally near: the newer one
      {{8, 9, 10, 11, 12}, 10.0f, 3, {9, 10, 11}},
      {{8, 9, 10, 11, 12}, 10.0f, 0, {10}},  // at least the nearest
      {{8, 9, 10, 11, 12}, 10.0f, 2, {10, 11}},
      {{0, 10, 20}, 5.0f, 2, {0, 10}},  // starts at 10 above the frame: the older side next
      {{1, 2, 3, 10}, 9.0f, 3, {2, 3, 10}},
      {{1, 2, 3}, 50.0f, 2, {2, 3}},
      {{5, 6, 7}, -3.0f, 5, {5, 6, 7}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << " count " << c.count);
    nxGICacheNumberedFiles files;
    for (int n : c.files) files.emplace_back(n, nxString(std::to_string(n)));
    std::vector<int> chosen;
    for (const auto& file :
         nxSelectGICacheFiles(files, static_cast<int>(std::floor(c.frame)), c.count, c.frame))
      chosen.push_back(file.first);
    EXPECT_EQ(chosen, c.chosen);
  }
}

TEST(GICacheSequence, InterpolationFractions) {
  struct Case {
    std::vector<int> files;
    int frame;
    float g;
  };
  // Three files run from 0 at frame 5 to 1 at frame 15, ten frames around the middle file. An even
  // number of files runs between the two middle ones and measures from the middle of the frame:
  // with 0, 10, 20, 30, frame 12 gives (12.5 - 10) / 10 = 0.25. A single file gives 0.
  const Case kCases[] = {
      {{0, 10, 20}, 5, 0.0f},
      {{0, 10, 20}, 10, 0.5f},
      {{0, 10, 20}, 15, 1.0f},
      {{10, 20}, 15, 0.55f},
      {{10, 20}, 10, 0.05f},
      {{10, 20}, 30, 1.0f},
      {{7}, 3, 0.0f},
      {{0, 10, 20}, -5, 0.0f},
      {{0, 10, 20, 30}, 20, 1.05f / 1.0f},
      {{0, 10, 20, 30}, 12, 0.25f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame);
    nxGICacheNumberedFiles files;
    for (int n : c.files) files.emplace_back(n, nxString());
    // The table keeps the value before limiting, such as 1.05 for frame 20 of four files; the
    // function must return at most 1.
    EXPECT_FLOAT_EQ(nxGICacheInterpolationFraction(files, c.frame), std::min(1.0f, c.g));
  }
}

class GICacheSequenceFiles : public GICacheFile {
 protected:
  // gi_NNNN.gic for each frame: one voxel of value (frame, frame, frame) in every direction of
  // "Cloud", no lights.
  void WriteFrames(const std::vector<int>& frames, const std::string& folder = "",
                   const char* pattern = "gi_%04d.gic") {
    for (int frame : frames) {
      World w;
      TestLayer& layer = w.AddLayer("Cloud");
      ASSERT_TRUE(layer.cache.InitVoxelBuffer(&layer.projector, 1, 1, 1, 4, "Cloud"));
      for (auto& dir : layer.cache.dirs) {
        // The voxel's value is the frame number, so a blended result tells which files went in and
        // with what weights.
        nxFCol v(static_cast<float>(frame), static_cast<float>(frame), static_cast<float>(frame));
        nxVector p;
        dir.LookupOne(0, 0, 0, p, false, GivenValue, &v, nullptr, nullptr, nullptr);
      }
      w.Start();
      char name[32];
      std::snprintf(name, sizeof name, pattern, frame);
      ASSERT_TRUE(Write(w, folder + name, true, true, true));
    }
  }
  struct Run {
    bool ok = false;
    std::string out, err;
    float value = 0.0f;  // the voxel of direction 0
    std::vector<std::string> weights;
    int passLimit = 0;  // the volume cache's after the reads
  };
  // Runs one search in a world of its own, with "Cloud" as the layer to fill. The modes used by
  // the tests are 0 for the exact name, 1 for the nearest file, 2 for the equal blend and 3 for
  // interpolation.
  Run Find(int mode, int range, float frame, const std::string& pattern = "gi_%04d.gic",
           float before = 0.0f) {
    World w;
    TestLayer& layer = w.AddLayer("Cloud");
    w.Start();
    // Left from earlier: a first read that does not accumulate replaces it.
    layer.Fill(1, before);
    nxRenderGISettings settings;
    settings.GI_cache_blend_mode = mode;
    settings.GI_cache_blend_range = range;
    settings.GI_cache_filename_to_read.SetFileString(Path(pattern));
    Run run;
    const auto out =
        Capture([&] { run.ok = nxFindGICacheSequence(readCaches_, settings, w.State(), frame); });
    run.out = out.out;
    run.err = out.err;
    run.value = layer.Value(0, 0).r;
    run.passLimit = w.Caches().AforCache(w.State())->passLimit;
    // Collects the text between "with weight ", 12 characters long, and the end of its line. The
    // reader prints one such line for a file it opens, so the list gives both the number of files
    // opened and their weights in order.
    for (size_t at = 0; (at = run.out.find("with weight ", at)) != std::string::npos;) {
      const size_t end = run.out.find('\n', at);
      run.weights.push_back(run.out.substr(at + 12, end - at - 12));
      at = end;
    }
    return run;
  }
};

TEST_F(GICacheSequenceFiles, NearestFileModeReadsTheNewerOfTwoEquallyNear) {
  WriteFrames({10, 20});
  // Both files are 5 frames away and the newer one wins. The range of 5 has no effect in this
  // mode: one file is read.
  const Run r = Find(1, 5, 15.0f);
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find("Atttempting")),
            "Looking for GI cache files in sequence with:\n" + dir_ +
                "/gi_0015.gic\nSearching directory:\n\"" + dir_ +
                "\"\nDiscovered the following files:\ngi_0020.gic\n");
  EXPECT_EQ(r.weights, std::vector<std::string>{"1"});
  EXPECT_EQ(r.value, 20.0f);
}

TEST_F(GICacheSequenceFiles, EqualBlendReadsTheNearestWithWeightOneAndDividesByTheirCount) {
  WriteFrames({8, 9, 10, 11, 12});
  const Run r = Find(2, 3, 10.0f);
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_NE(r.out.find("Discovered the following files:\ngi_0009.gic\ngi_0010.gic\ngi_0011.gic\n"
                       "Atttempting"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.weights, (std::vector<std::string>{"1", "1", "1"}));
  // (9 + 10 + 11) / 3: each file went in with weight 1, and the sum is divided once, after the
  // last read.
  EXPECT_EQ(r.value, 10.0f);
  EXPECT_EQ(readCaches_.size(), 27u);
  // Each read is given as many passes as the sequence has files: one each.
  EXPECT_EQ(r.passLimit, 3);
  // Below 0 the mode acts as the equal blend.
  const Run negative = Find(-1, 3, 10.0f);
  EXPECT_EQ(negative.weights, (std::vector<std::string>{"1", "1", "1"}));
  EXPECT_EQ(negative.value, 10.0f);
}

TEST_F(GICacheSequenceFiles, InterpolationWeightsAndUnopenedFiles) {
  WriteFrames({0, 10, 20});
  struct Case {
    float frame;
    const char* line;
    std::vector<std::string> weights;  // the files opened, in order
    float value;
  };
  // The first file counts 1 - g, the last g and those between 1, all divided by the number of
  // files less one. At frame 10 g is 0.5, which gives 0.25, 0.5, 0.25 and the value 0 * 0.25 + 10
  // * 0.5 + 20 * 0.25 = 10. At frames 5 and 15 one end drops to 0 and is left out.
  const Case kCases[] = {
      {5.0f, "Weight of first/last file: 1/0\n", {"0.5", "0.5"}, 5.0f},
      {10.0f, "Weight of first/last file: 0.5/0.5\n", {"0.25", "0.5", "0.25"}, 10.0f},
      // The first file's weight is 0: it is not opened and the second read starts afresh.
      {15.0f, "Weight of first/last file: 0/1\n", {"0.5", "0.5"}, 15.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.frame);
    const Run r = Find(3, 3, c.frame, "gi_%04d.gic", 1000.0f);
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
    EXPECT_EQ(r.weights, c.weights);
    EXPECT_EQ(r.value, c.value);
  }
  // Frame 0 may still be listed among the files found; what must be absent is the line that opens
  // it with a weight.
  const Run frame15 = Find(3, 3, 15.0f);
  EXPECT_EQ(frame15.out.find("gi_0000.gic\nwith"), std::string::npos) << frame15.out;
  // An unknown mode above 3 warns and interpolates.
  const Run unknown = Find(7, 3, 10.0f);
  EXPECT_NE(unknown.out.find("Warning: Unknown blend mode for GI cache files; using "
                             "'Interpolate'\n"),
            std::string::npos)
      << unknown.out;
  EXPECT_EQ(unknown.weights, (std::vector<std::string>{"0.25", "0.5", "0.25"}));
}

// A file whose interpolation weight is 1e-6 or less is not opened. Between frames 0 and
// 500000, frame 0 (its middle 0.5) gives the later file 0.5 / 500000 = 1e-6.
TEST_F(GICacheSequenceFiles, InterpolationOpensNoFileOfWeightAtMostAMillionth) {
  struct Case {
    const char* folder;
    int later;
    size_t opened;
  };
  // At 250000 the later file gets 0.5 / 250000 = 2e-6, just enough to be opened.
  const Case kCases[] = {{"at", 500000, 1}, {"above", 250000, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.folder);
    // Each case has its own folder, since the search takes every numbered file it finds and the
    // first case's files would join the second's sequence.
    std::filesystem::create_directory(dir_ + "/" + c.folder);
    WriteFrames({0, c.later}, std::string(c.folder) + "/", "gi_%06d.gic");
    const Run r = Find(3, 2, 0.0f, std::string(c.folder) + "/gi_%06d.gic");
    ASSERT_TRUE(r.ok) << r.err << r.out;
    EXPECT_EQ(r.weights.size(), c.opened) << r.out;
  }
}

TEST_F(GICacheSequenceFiles, WithoutFilesNothingIsFound) {
  const Run none = Find(3, 5, 1.0f);
  EXPECT_FALSE(none.ok);
  EXPECT_NE(none.out.find("Discovered no GI cache files\n"), std::string::npos) << none.out;
  // Finding nothing is told by the return value and an ordinary message, not as an error.
  EXPECT_EQ(none.err, "");
  // A missing folder, quoted with its '&' marked.
  const Run missing = Find(2, 5, 1.0f, "a&b/gi_%04d.gic");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.out.find("Searching directory:\n\"" + dir_ + "/a&&b\"\n"), std::string::npos)
      << missing.out;
  // Only regular files count: a folder of the sequence's name is passed over.
  std::filesystem::create_directory(dir_ + "/gi_0001.gic");
  const Run folder = Find(2, 5, 1.0f);
  EXPECT_FALSE(folder.ok);
  EXPECT_NE(folder.out.find("Discovered no GI cache files\n"), std::string::npos) << folder.out;
}

TEST_F(GICacheSequenceFiles, ExactNameModeAndNamesOutsideASequence) {
  WriteFrames({4});
  // Frame 4.5 asks for the file of frame 4, and no search is made. Without that file the read
  // fails, as for frame 5 below, and does not fall back on a neighbour.
  const Run exact = Find(0, 5, 4.5f);
  ASSERT_TRUE(exact.ok) << exact.err;
  EXPECT_EQ(exact.out.find("Looking for"), std::string::npos);
  EXPECT_EQ(exact.value, 4.0f);
  const Run missing = Find(0, 5, 5.0f);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.err, "ERROR: Unable to open file: " + dir_ + "/gi_0005.gic\n");
  // A name without a frame field, present on disk, is read alone with weight 1.
  std::filesystem::copy_file(dir_ + "/gi_0004.gic", dir_ + "/single.gic");
  // With the numbered file gone, the value 4 can only have come from single.gic, whose name has no
  // place for a frame number.
  std::filesystem::remove(dir_ + "/gi_0004.gic");
  const Run single = Find(3, 5, 9.0f, "single.gic");
  ASSERT_TRUE(single.ok) << single.err << single.out;
  EXPECT_EQ(single.weights, std::vector<std::string>{"1"});
  EXPECT_EQ(single.value, 4.0f);
}

}  // namespace
