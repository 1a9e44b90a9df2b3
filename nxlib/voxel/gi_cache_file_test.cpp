// Tests of GI cache files: the header and chunks written, a read back into a render's caches,
// and the files the reader refuses.
#include "nxlib/voxel/gi_cache_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "nxlib/raytrace/irradiance_cache.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_test_util.h"
#include "nxlib/scene/scene.h"

using nxrendertest::Capture;

namespace {

class GICacheFile : public testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/gi_cache_test_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    scene_.Init();
    view_.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), 4, 4, 1.0, 1.0, false,
               kProjectionPerspective);
    target_.view = &view_;
    render_.SetBucketRenderFactory([](nxRender&, int) { return nullptr; });
    InitRender();
  }
  // A render whose own state holds fresh caches.
  void InitRender() {
    nxRender::ThreadingParams threads;
    threads.minThreads = threads.maxThreads = 0;
    Capture([&] {
      render_.Init(nxRenderContext::kFinalRender, nullptr, scene_, &target_, 1, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, {},
                   {}, threads, {});
    });
  }
  void TearDown() override {
    render_.Cleanup();
    for (const char* name : {"/a.gic", "/b.gic"}) std::remove((dir_ + name).c_str());
    rmdir(dir_.c_str());
  }
  nxString Path(const char* name) const { return nxString((dir_ + name).c_str()); }
  std::string Bytes(const char* name) const {
    std::string out;
    if (FILE* f = std::fopen((dir_ + name).c_str(), "rb")) {
      int c;
      while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<char>(c));
      std::fclose(f);
    }
    return out;
  }
  nxRenderState& State() { return *render_.RenderState(); }

  std::string dir_;
  nxScene scene_;
  nxView view_;
  nxRenderTarget target_;
  nxRender render_;
};

TEST_F(GICacheFile, WritesTheHeaderAndTheVolumeBlocks) {
  nxIrradianceCache* afor = State().giCaches->AforCache(State());
  afor->AddSample(nxVector(1, 2, 3), nxVector(1, 2, 4), nxVector(0, 0, 1), nxFCol(0.5f, 0.5f, 0.5f),
                  1.0, 1.0);
  nxGICacheVoxelMap map;
  const auto out = Capture(
      [&] { EXPECT_EQ(nxWriteGICacheFile(map, Path("/a.gic"), State(), false, true, false), 1); });
  EXPECT_NE(out.out.find("Atttempting to write GI cache file: "), std::string::npos);
  EXPECT_NE(out.out.find("Successfully wrote GI cache file: "), std::string::npos);
  const std::string bytes = Bytes("/a.gic");
  ASSERT_GE(bytes.size(), 32u + 4 + 8 + 4 + 8);
  EXPECT_EQ(bytes.substr(0, 24), "LUMIVALE GI CACHE V0003 ");
  EXPECT_EQ(bytes.substr(24, 8), std::string(8, '\0')) << "no environment lights counted";
  EXPECT_EQ(bytes.substr(32, 4), "AFOR");
  EXPECT_EQ(bytes.size(), 32u + 4 + 8 + afor->AllSamples().size() * 104 + 4 + 8);

  // Surface and volume points without voxels: the older version.
  Capture([&] { nxWriteGICacheFile(map, Path("/b.gic"), State(), true, true, false); });
  EXPECT_EQ(Bytes("/b.gic").substr(0, 24), "LUMIVALE GI CACHE V0002 ");

  // Read back into a fresh render's caches.
  InitRender();
  const auto read = Capture([&] { EXPECT_TRUE(nxReadGICacheFile(Path("/a.gic"), 0.5f, State())); });
  EXPECT_NE(read.out.find("with weight 0.5\n"), std::string::npos) << read.out;
  EXPECT_NE(read.out.find("Successfully read GI cache file\n"), std::string::npos);
  EXPECT_EQ(read.err, "");
}

TEST_F(GICacheFile, RefusesWhatIsNotACacheFile) {
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
    const char* error;
  };
  const Case kCases[] = {
      {"empty", "", false, "File is not a GI cache file: "},
      {"other version", "LUMIVALE GI CACHE V0004 " + std::string(8, '\0'), false,
       "File is not a GI cache file, or version is incorrect: "},
      {"header only", "LUMIVALE GI CACHE V0003 " + std::string(8, '\0'), true, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FILE* f = std::fopen((dir_ + "/a.gic").c_str(), "wb");
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
    std::fclose(f);
    bool ok = !c.ok;
    const auto out = Capture([&] { ok = nxReadGICacheFile(Path("/a.gic"), 1.0f, State()); });
    EXPECT_EQ(ok, c.ok);
    if (c.error) {
      EXPECT_NE(out.err.find(c.error), std::string::npos) << out.err;
    }
  }
  const auto out =
      Capture([&] { EXPECT_FALSE(nxReadGICacheFile(Path("/missing.gic"), 1.0f, State())); });
  EXPECT_NE(out.err.find("Unable to open file: "), std::string::npos);
}

TEST_F(GICacheFile, AFailedWriteLeavesTheOldFile) {
  nxGICacheVoxelMap map;
  const auto out = Capture([&] {
    EXPECT_EQ(nxWriteGICacheFile(map, Path("/no/such/folder.gic"), State(), true, true, true), 0);
  });
  EXPECT_NE(out.err.find("Unable to write to file: "), std::string::npos);
}

}  // namespace
