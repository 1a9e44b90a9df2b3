// Tests of the VDB volume writer with test projectors and test voxel servers, read back with
// OpenVDB.
#include "plugins/vdbwriter/volume_writer_vdb.h"

#include <gtest/gtest.h>
#include <openvdb/openvdb.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <tbb/global_control.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "nxlib/foundation/cores.h"
#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/foundation/sync_recorder_test_util.h"
#include "nxlib/foundation/thread_start_test_util.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/plugin_token.h"
#include "tests/support/test_paths.h"
#include "tests/support/unwritable_folder.h"

namespace {

// Local-to-world by a transform, as a rotated box would map.
class LinearProjector : public nxVoxelProjector {
 public:
  // The size is passed beside the transform and not derived from it, so the caller keeps the two
  // in step: kBoxTransform scales by 8 on each axis and goes with a size of (8, 8, 8).
  LinearProjector(const nxTransform<double>& t, const nxVector& size) : t_(t), size_(size) {}
  bool IsLinear() const override { return true; }
  void MapLocalToWorld(const nxVector& local, nxVector& world) const override {
    world = t_.Point(local);
  }
  void MapWorldToLocal(const nxVector& world, nxVector& local) const override {
    local = t_.Inverse().Point(world);
  }
  nxVector EstimatedScaling_WrongIfRotated(const nxVector&) const override { return size_; }
  nxTransform<double> GetTransformLocalToWorld() const override { return t_; }
  nxVector ScalingIfAffine() const override { return size_; }

 private:
  nxTransform<double> t_;
  nxVector size_;
};

// An axis-aligned box that does not call itself linear, so the planet-limb loop runs over it.
class LimbProjector : public nxVoxelProjector {
 public:
  LimbProjector(const nxVector& min, const nxVector& size) : min_(min), size_(size) {}
  bool IsLinear() const override { return false; }
  void MapLocalToWorld(const nxVector& l, nxVector& w) const override {
    w = nxVector(min_.x + l.x * size_.x, min_.y + l.y * size_.y, min_.z + l.z * size_.z);
  }
  void MapWorldToLocal(const nxVector&, nxVector&) const override {}
  nxVector EstimatedScaling_WrongIfRotated(const nxVector&) const override { return size_; }
  // An identity that does not describe this box. A write that took a non-linear box's placement
  // from it, and not from MapLocalToWorld, would put the voxels somewhere else and fail the
  // position checks.
  nxTransform<double> GetTransformLocalToWorld() const override { return nxTransform<double>(); }
  nxVector ScalingIfAffine() const override { return size_; }

 private:
  nxVector min_, size_;
};

// Density 0.5 at one world point, `elsewhere` everywhere else; with `fromSeed` the density is
// made from the draw instead; a thread fails on its `throwAt`-th call when that is set.
struct ServerSetup {
  nxVector target;
  float elsewhere = 0.0f;
  // Takes precedence over target and elsewhere, which then play no part in the density.
  bool fromSeed = false;
  // Zero means the thread does not fail. The count is kept per thread object, not across the
  // server.
  int throwAt = 0;
};

class TestThread : public nxVoxelServerThread {
 public:
  TestThread(const ServerSetup& s, std::atomic<int>* destroyed) : s_(s), destroyed_(destroyed) {}
  ~TestThread() override { ++*destroyed_; }
  float GenerateVoxelFloat(const nxVector& p, unsigned long seed) const override {
    // The zero test comes first, so calls are counted only when a failure is asked for. With
    // throwAt 5, four calls return a density and the fifth throws.
    if (s_.throwAt && ++calls_ == s_.throwAt) throw std::runtime_error("sampling failed");
    // A draw of 1234 gives 0.01 + 0.234 = 0.244. The result stays between 0.01 and about 1.009,
    // well above the limit under which the writer drops a voxel, so each sampled voxel reaches the
    // file.
    if (s_.fromSeed) return 0.01f + static_cast<float>(seed % 1000) / 1000.0f;
    const nxVector d = p - s_.target;
    // The distance is compared squared: 1e-18 means within 1e-9 of the target. That absorbs the
    // rounding between the writer's arithmetic and the test's, while neighbouring voxels, 2 apart,
    // stay far outside it.
    return d.x * d.x + d.y * d.y + d.z * d.z < 1e-18 ? 0.5f : s_.elsewhere;
  }
  nxFCol GenerateVoxelFloatRgb(const nxVector&, unsigned long) const override { return {}; }
  nxF4Col GenerateVoxelFloatRgba(const nxVector&, unsigned long) const override { return {}; }

 private:
  ServerSetup s_;
  std::atomic<int>* destroyed_;
  // Mutable because sampling is a const call. It is a plain int, so one thread object must be
  // sampled by one system thread at a time.
  mutable int calls_ = 0;
};

class TestServer : public nxVoxelServer {
 public:
  explicit TestServer(const ServerSetup& s) : s_(s) {}
  nxVoxelServerThread* CreateThread() override {
    // The list is the base class's, and Created() counts its entries. Nothing locks it here, so
    // calls to CreateThread must not overlap.
    threads.push_back(new TestThread(s_, &destroyed));
    return threads.back();
  }
  size_t Created() const { return threads.size(); }
  std::atomic<int> destroyed{0};

 private:
  ServerSetup s_;
};

using Voxels = std::map<std::tuple<int, int, int>, float>;

// What a test compares: the active voxels by index, and the transform that places those indices in
// the file's world. The transform stays null when the grid is not a float grid.
struct ReadBack {
  std::string name;
  Voxels voxels;
  openvdb::math::Transform::Ptr transform;
};

// Reads the file through OpenVDB itself, so the tests judge what another program would load. The
// library must be initialized before a file is opened, since that registers the grid types;
// repeated calls are harmless.
ReadBack ReadVdb(const std::string& path) {
  openvdb::initialize();
  openvdb::io::File file(path);
  file.open();
  openvdb::GridPtrVecPtr grids = file.getGrids();
  file.close();
  ReadBack r;
  EXPECT_EQ(grids->size(), 1u);
  auto grid = openvdb::gridPtrCast<openvdb::FloatGrid>(grids->at(0));
  EXPECT_TRUE(grid);
  // ASSERT macros need a function returning void, so a grid of the wrong type is recorded by the
  // EXPECT above and the function leaves by hand before using the null pointer.
  if (!grid) return r;
  r.name = grid->getName();
  EXPECT_EQ(grid->background(), 0.0f);
  // Visits active values only, so a density the writer dropped is absent from the map, not present
  // as zero. An active tile is visited once, at a single coordinate, so a pruned block of equal
  // values would count as one entry.
  for (auto it = grid->cbeginValueOn(); it; ++it) {
    const openvdb::Coord c = it.getCoord();
    r.voxels[{c.x(), c.y(), c.z()}] = *it;
  }
  r.transform = grid->transformPtr();
  return r;
}

// The expected point is in the file's space: callers negate z themselves, because the writer
// mirrors it.
void ExpectWorld(const ReadBack& r, int x, int y, int z, const nxVector& expected) {
  const openvdb::Vec3d w = r.transform->indexToWorld(openvdb::Coord(x, y, z));
  EXPECT_NEAR(w.x(), expected.x, 1e-9);
  EXPECT_NEAR(w.y(), expected.y, 1e-9);
  EXPECT_NEAR(w.z(), expected.z, 1e-9);
}

struct Output {
  std::string out, err;
};
template <class F>
Output Capture(F f) {
  // The test library allows one open capture per stream, so f must not capture again. Standard
  // output goes to a file meanwhile, which GateThread relies on to watch the lines arrive.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  f();
  Output o;
  o.out = testing::internal::GetCapturedStdout();
  o.err = testing::internal::GetCapturedStderr();
  return o;
}

class VdbWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string patternText = lvtest::TemporaryPattern("lv_vdb_");
    // mkdtemp writes the unique name over the pattern in place, so it needs a writable buffer. The
    // result is copied into folder_ before patternText goes out of scope.
    char* pattern = patternText.data();
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    // This name turns up in the progress lines the tests expect, as in "Generating voxel buffer
    // for cloud".
    source_.SetName("cloud");
  }
  void TearDown() override {
    // The core count override is global and outlives the export that set it, so it is taken off
    // here before the next test runs.
    nxSetFinalOverrideNumCores(false, 0);
    std::filesystem::remove_all(folder_);
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  size_t FileCount() const {
    size_t n = 0;
    // Adds one for each regular file directly in the folder; subfolders are neither counted nor
    // entered.
    for (auto& e : std::filesystem::directory_iterator(folder_)) n += e.is_regular_file();
    return n;
  }
  // One export with `threads` workers, its output captured.
  bool Export(const nxVoxelBuffer& buffer, nxVoxelServer& server, const std::string& path,
              int threads, Output* output = nullptr) {
    // The writer takes its worker count from this override, so the result does not depend on the
    // machine. It stays in force after the return, until the next export or TearDown.
    nxSetFinalOverrideNumCores(true, threads);
    // Created directly and so without a parent, which sends the progress to standard output, where
    // Capture picks it up.
    VolumeWriterVDB writer;
    bool ok = false;
    const Output o =
        Capture([&] { ok = writer.WriteFileFromVoxelServer(buffer, server, &source_, path); });
    if (output) *output = o;
    return ok;
  }

  std::string folder_;
  nxBase source_;
};

// A box of 8 x 8 x 8 rotated about y, 4 voxels a side: voxel size 2.
const nxTransform<double> kBoxTransform =
    nxTranslate(nxVector(3, -1, 10)) * nxRotateY(0.4) * nxScale(8.0, 8.0, 8.0);

TEST_F(VdbWriter, LinearProjectorVoxelSitsAtItsMirroredWorldPoint) {
  const LinearProjector projector(kBoxTransform, nxVector(8, 8, 8));
  nxVoxelBuffer buffer;
  buffer.SetLayout(&projector, 4, 4, 4);
  const nxVector c = kBoxTransform.Point(nxVector(0.5, 0.5, 0.5));
  const nxTransform<double> r = nxRotateY(0.4);
  // Index (1, -2, 2) samples c + R (x vs, y vs, -z vs).
  ServerSetup setup;
  // The voxel size is 8 / 4 = 2, so index (1, -2, 2) is an offset of (2, -4, 4). Its z is negated
  // to (2, -4, -4) and the offset is then turned with the box.
  setup.target = c + r.Point(nxVector(2, -4, -4));
  // With one worker and with three the same single voxel must come out, whichever worker's grid it
  // was sampled into before the merge.
  for (int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    TestServer server(setup);
    const std::string path = Path("linear" + std::to_string(threads) + ".vdb");
    {
      // On the disk before it takes its name, and the folder after.
      nxtest::SyncRecorder sync;
      ASSERT_TRUE(Export(buffer, server, path, threads));
      EXPECT_EQ(sync.Synced(), sync.OneDurableSave());
    }
    EXPECT_EQ(server.Created(), static_cast<size_t>(threads));
    EXPECT_EQ(server.destroyed, 0);  // the server keeps its threads
    const ReadBack rb = ReadVdb(path);
    EXPECT_EQ(rb.name, "density");
    // The whole map is compared, so this also shows that the zero densities around the target were
    // not stored.
    EXPECT_EQ(rb.voxels, (Voxels{{{1, -2, 2}, 0.5f}}));
    ExpectWorld(rb, 1, -2, 2, nxVector(setup.target.x, setup.target.y, -setup.target.z));
    // Index (0, 0, 0) is the centre of the box, not a corner, which is why the indices run to both
    // sides of zero.
    ExpectWorld(rb, 0, 0, 0, nxVector(c.x, c.y, -c.z));
  }
}

TEST_F(VdbWriter, PlanetLimbVoxelHoldsTheDensityAtMirroredZ) {
  const LimbProjector projector(nxVector(-4, 0, -4), nxVector(8, 8, 8));
  nxVoxelBuffer buffer;
  buffer.SetLayout(&projector, 4, 4, 4);
  // Centre (0, 4, 0), voxel size 2: index (1, -1, 2) samples (2, 2, -4).
  ServerSetup setup;
  setup.target = nxVector(2, 2, -4);
  TestServer server(setup);
  ASSERT_TRUE(Export(buffer, server, Path("limb.vdb"), 2));
  const ReadBack rb = ReadVdb(Path("limb.vdb"));
  // From the centre (0, 4, 0) the offsets are 1 x 2, -1 x 2 and -(2 x 2), which gives (2, 2, -4).
  // The minus on z is the mirroring that the next check undoes.
  EXPECT_EQ(rb.voxels, (Voxels{{{1, -1, 2}, 0.5f}}));
  ExpectWorld(rb, 1, -1, 2, nxVector(2, 2, 4));
}

TEST_F(VdbWriter, PrefilledCacheIsWrittenWithItsZReversed) {
  const LimbProjector projector(nxVector(-4, 0, -4), nxVector(6, 4, 8));
  nxVoxelCache<nxFCol> cache;
  cache.InitVoxelBuffer(&projector, 3, 2, 4, 1, "cloud.voxelBuffer");
  nxVector at;
  // The callback the cache runs to fill a voxel it does not hold yet. Only red is set, and the
  // file must hold that same 0.7, so an average over the three channels would fail.
  auto red = [](bool&, const nxVector&, unsigned long, void*, void*, void*, void*) {
    return nxFCol(0.7f, 0.0f, 0.0f);
  };
  // Fills the single voxel (1, 1, 0) and leaves the rest of the cache unfilled. With 4 voxels
  // along z, cache index 0 becomes file index 4 - 1 - 0 = 3.
  cache.LookupOne(1, 1, 0, at, false, red, nullptr, nullptr, nullptr, nullptr);
  VolumeWriterVDB writer;
  bool ok = false;
  const Output o = Capture(
      [&] { ok = writer.WriteFileFromPrefilledBuffer(cache, &source_, Path("cache.vdb")); });
  ASSERT_TRUE(ok);
  EXPECT_EQ(o.out, "VolumeWriterVDB: Attempting to write to " + Path("cache.vdb") +
                       "\nWarning: Transform may be incorrect because I'm forcing uniform voxel "
                       "size for compatibility with openvdb::VolumeRayIntersector.\n"
                       "VolumeWriterVDB: done\n");
  const ReadBack rb = ReadVdb(Path("cache.vdb"));
  EXPECT_EQ(rb.name, "density");
  EXPECT_EQ(rb.voxels, (Voxels{{{1, 1, 3}, 0.7f}}));
  // Voxel size 6 / 3 = 2; the origin at local (0, 0, 1) = world (-4, 0, 4), z mirrored.
  ExpectWorld(rb, 0, 0, 0, nxVector(-4, 0, -4));
  // From the origin (-4, 0, -4), index (1, 1, 3) at voxel size 2 adds (2, 2, 6).
  ExpectWorld(rb, 1, 1, 3, nxVector(-2, 2, 2));
}

TEST_F(VdbWriter, FaintDensitiesGiveAnEmptyGrid) {
  const LinearProjector projector(kBoxTransform, nxVector(8, 8, 8));
  nxVoxelBuffer buffer;
  buffer.SetLayout(&projector, 4, 4, 4);
  ServerSetup setup;
  // So far from the box that no sample hits it; every voxel gets the faint density instead.
  setup.target = nxVector(1e9, 0, 0);
  // This value must be dropped, while DensitiesJustAboveTheLimitAreKept wants 1.5e-6 stored. The
  // two tests together pin the limit between them.
  setup.elsewhere = 1e-6f;
  TestServer server(setup);
  ASSERT_TRUE(Export(buffer, server, Path("empty.vdb"), 2));
  const ReadBack rb = ReadVdb(Path("empty.vdb"));
  // A volume with nothing to store still gives a valid file with its named grid, not a failed
  // export.
  EXPECT_EQ(rb.name, "density");
  EXPECT_TRUE(rb.voxels.empty());
}

TEST_F(VdbWriter, EqualThreadCountsGiveIdenticalGrids) {
  const LinearProjector projector(kBoxTransform, nxVector(8, 8, 8));
  nxVoxelBuffer buffer;
  buffer.SetLayout(&projector, 50, 6, 44);  // more than one 20 x 20 block each way
  ServerSetup setup;
  // Densities made from the draws expose a change in the sampling order or in the dealing of
  // blocks, which a constant density would hide.
  setup.fromSeed = true;
  TestServer first(setup), second(setup);
  ASSERT_TRUE(Export(buffer, first, Path("a.vdb"), 3));
  ASSERT_TRUE(Export(buffer, second, Path("b.vdb"), 3));
  const ReadBack a = ReadVdb(Path("a.vdb"));
  const ReadBack b = ReadVdb(Path("b.vdb"));
  // Every index of the ranges -n/2 .. n/2 + 1 on each axis was sampled once.
  EXPECT_EQ(a.voxels.size(), 52u * 8u * 46u);
  EXPECT_EQ(a.voxels, b.voxels);
}

TEST_F(VdbWriter, ProgressLinesWithoutAParent) {
  const LinearProjector projector(kBoxTransform, nxVector(8, 8, 8));
  nxVoxelBuffer buffer;
  buffer.SetLayout(&projector, 4, 4, 4);
  TestServer server(ServerSetup{});
  Output o;
  ASSERT_TRUE(Export(buffer, server, Path("p.vdb"), 2, &o));
  std::istringstream lines(o.out);
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  // The opening line and the four closing ones are certain. How many percent lines fall between
  // them depends on how often the progress is polled while the workers run, so their number is
  // left open.
  ASSERT_GE(got.size(), 5u);
  EXPECT_EQ(got.front(), "VolumeWriterVDB: Generating voxel buffer for cloud..");
  const std::vector<std::string> tail(got.end() - 4, got.end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{"VolumeWriterVDB: Merging", "VolumeWriterVDB: Pruning",
                                      "VolumeWriterVDB: Attempting to write to " + Path("p.vdb"),
                                      "VolumeWriterVDB: done"}));
  // The bound is written as i + 4 < size and not i < size - 4, which would wrap round for an
  // unsigned size below 4.
  for (size_t i = 1; i + 4 < got.size(); ++i) {
    EXPECT_TRUE(std::regex_match(got[i], std::regex("VolumeWriterVDB: [0-9]+%"))) << got[i];
  }
  EXPECT_EQ(o.err, "");
}

// Records the progress its children report.
class ProgressParent : public nxBase {
 public:
  bool OnChildProgress(nxBase*, unsigned int&, const nxString& text, float fraction, float second,
                       unsigned char) override {
    texts.push_back(text.Str());
    fractions.push_back(fraction);
    seconds.push_back(second);
    return true;
  }
  std::vector<std::string> texts;
  std::vector<float> fractions, seconds;
};

TEST_F(VdbWriter, ProgressGoesToTheParentWhenThereIsOne) {
  // A static initializer, so the plugin start-up runs once per process even if this test is
  // repeated. Its result is kept and checked below.
  static const int started = [] {
    nxPluginStartupInfo info(nxString("/tmp"));
    return nxPluginStartup(&info);
  }();
  ASSERT_EQ(started, 1);
  int id = -1;
  ASSERT_TRUE(nxFindClassIdFromClassName(id, "volume_writer_vdb"));
  EXPECT_EQ(std::string(nxClasses.ClassType(id).Str()), "hidden/");

  const LinearProjector projector(kBoxTransform, nxVector(8, 8, 8));
  nxVoxelBuffer buffer;
  buffer.SetLayout(&projector, 4, 4, 4);
  TestServer server(ServerSetup{});
  ProgressParent parent;
  // The class is made through the registry, which is how it gets a parent. The cast gives null if
  // the registered class is not a volume writer.
  auto* writer = dynamic_cast<nxVolumeWriter*>(nxCreateObject("volume_writer_vdb", &parent, 0));
  ASSERT_NE(writer, nullptr);
  EXPECT_TRUE(writer->IsTrue("is_volume_writer"));
  // Export is bypassed here because it makes its own writer without a parent, so the core count is
  // set by hand.
  nxSetFinalOverrideNumCores(true, 2);
  bool ok = false;
  const Output o = Capture(
      [&] { ok = writer->WriteFileFromVoxelServer(buffer, server, &source_, Path("q.vdb")); });
  EXPECT_TRUE(ok);
  // With a parent the progress goes there alone and nothing is printed.
  EXPECT_EQ(o.out, "");
  ASSERT_GE(parent.texts.size(), 5u);
  // The reported text lacks the two dots that end the printed line.
  EXPECT_EQ(parent.texts.front(), "VolumeWriterVDB: Generating voxel buffer for cloud");
  EXPECT_EQ(parent.fractions.front(), 0.0f);
  EXPECT_EQ(parent.texts.back(), "VolumeWriterVDB: done");
  EXPECT_EQ(parent.fractions.back(), 1.0f);
  for (float s : parent.seconds) EXPECT_EQ(s, -1.0f);
  EXPECT_TRUE(nxDestroyObject(writer));
  // Destroying null must do nothing.
  VolumeWriterVDB_destroy(nullptr);
}

TEST_F(VdbWriter, FailuresWriteNoFileAndReportTheCause) {
  const LinearProjector projector(kBoxTransform, nxVector(8, 8, 8));
  nxVoxelBuffer buffer;
  buffer.SetLayout(&projector, 4, 4, 4);
  std::ofstream(Path("old.vdb")) << "keep";
  ServerSetup throwing;
  // Counted per thread. The 6 x 6 columns of this small grid fit in one 20 x 20 block, so one of
  // the two workers does all the sampling and throws at its fifth voxel.
  throwing.throwAt = 5;
  struct Case {
    const char* what;
    ServerSetup setup;
    std::string path;
    std::string error;
  };
  // Three stages that can fail: the sampling, the opening of the file, and the writing. /dev/full
  // opens normally and refuses the data with "No space left on device", so it reaches the last
  // stage without filling a disk.
  const Case kCases[] = {
      {"throwing worker", throwing, Path("old.vdb"), "ERROR: VolumeWriterVDB: sampling failed\n"},
      {"missing folder", ServerSetup{}, Path("none/x.vdb"),
       "ERROR: VolumeWriterVDB: Unable to open file " + Path("none/x.vdb") +
           ": No such file or directory\n"},
      {"full device", ServerSetup{}, "/dev/full",
       "ERROR: VolumeWriterVDB: Unable to write file /dev/full: No space left on device\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TestServer server(c.setup);
    Output o;
    EXPECT_FALSE(Export(buffer, server, c.path, 2, &o));
    EXPECT_EQ(o.err, c.error);
    // Only old.vdb may remain, so a failed export must also clear away whatever it had begun to
    // write.
    EXPECT_EQ(FileCount(), 1u);
    // The library's pool is not left at the one thread it had while the sampling ran.
    EXPECT_EQ(tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism), 2u);
    std::ifstream in(Path("old.vdb"));
    // The first case aims at this very file, so its old content must survive an export that fails
    // halfway.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
  }
  // A failure before any sampling thread started leaves the pool as wide as the threads allow.
  nxVoxelBuffer unplaced;
  // The buffer has had no SetLayout call and so has no projector, which is refused before a worker
  // starts.
  TestServer server(ServerSetup{});
  Output o;
  EXPECT_FALSE(Export(unplaced, server, Path("x.vdb"), 2, &o));
  EXPECT_EQ(o.err, "ERROR: VolumeWriterVDB: the voxel buffer has no projector\n");
  EXPECT_EQ(tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism), 2u);
}

TEST_F(VdbWriter, TheErrorLineNamesTheFileAndTheReasonWhereverTheFolderRefusesIt) {
  const LinearProjector projector(kBoxTransform, nxVector(8, 8, 8));
  nxVoxelBuffer buffer;
  buffer.SetLayout(&projector, 4, 4, 4);
  std::filesystem::create_directory(Path("kinds"));
  std::string skipped;
  for (const lvtest::UnwritableFolder& kind : lvtest::UnwritableFolders(Path("kinds"), &skipped)) {
    SCOPED_TRACE(kind.what);
    const std::string path = kind.folder + "/x.vdb";
    TestServer server(ServerSetup{});
    Output o;
    EXPECT_FALSE(Export(buffer, server, path, 2, &o));
    // The reason is built from the error code each kind of folder should give, so the line must
    // carry the system's own cause and not a general message.
    EXPECT_EQ(o.err, "ERROR: VolumeWriterVDB: Unable to open file " + path + ": " +
                         std::strerror(kind.error) + "\n");
  }
  // Comes after the loop, so the kinds that could be set up are checked before the test is marked
  // as skipped for the others.
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

}  // namespace

namespace {

// A box whose world height also climbs with local x and z, so the planet-limb loop's y range
// differs from column to column and follows each column's local position.
class ShearedLimbProjector : public nxVoxelProjector {
 public:
  ShearedLimbProjector(const nxVector& min, const nxVector& size) : min_(min), size_(size) {}
  bool IsLinear() const override { return false; }
  void MapLocalToWorld(const nxVector& l, nxVector& w) const override {
    // World y depends on all three local coordinates: it climbs by 3.3 across local x and falls by
    // 2.1 across local z. Swapping the two or using the wrong column's position changes the y
    // range.
    w = nxVector(min_.x + l.x * size_.x, min_.y + l.y * size_.y + 3.3 * l.x - 2.1 * l.z,
                 min_.z + l.z * size_.z);
  }
  void MapWorldToLocal(const nxVector&, nxVector&) const override {}
  nxVector EstimatedScaling_WrongIfRotated(const nxVector&) const override { return size_; }
  nxTransform<double> GetTransformLocalToWorld() const override { return nxTransform<double>(); }
  nxVector ScalingIfAffine() const override { return size_; }

 private:
  nxVector min_, size_;
};

// The density a seed-made server gives for a draw.
float SeedDensity(unsigned long draw) { return 0.01f + static_cast<float>(draw % 1000) / 1000.0f; }

// What an export of `threads` workers stores, by the worker steps: each worker's generator seeded
// with its index; x, then z, then y ascending; the (x, z) columns dealt in blocks of 20 x 20 by
// block index modulo the thread count; one draw per sampled voxel.
Voxels ReferenceGrid(const nxVoxelBuffer& b, int threads) {
  const nxVoxelProjector& p = *b.projector;
  const nxVector s = p.ScalingIfAffine();
  // The largest side over its count wins: for a size of (8, 6, 10) and counts of (50, 30, 44) the
  // quotients are 0.16, 0.2 and about 0.227, so voxels are 0.227 wide on each axis.
  const double vs = std::max(s.x / b.counts[0], std::max(s.y / b.counts[1], s.z / b.counts[2]));
  nxVector c, p0, p1;
  p.MapLocalToWorld(nxVector(0.5, 0.5, 0.5), c);
  p.MapLocalToWorld(nxVector(0, 0, 0), p0);
  p.MapLocalToWorld(nxVector(1, 1, 1), p1);
  const bool linear = p.IsLinear();
  int xmin, xmax, zmin, zmax;
  if (linear) {
    // The halves are integer divisions and the upper end gains one: 50 gives -25 .. 26, which is
    // 52 columns and not 50.
    xmin = -(b.counts[0] / 2), xmax = b.counts[0] / 2 + 1;
    zmin = -(b.counts[2] / 2), zmax = b.counts[2] / 2 + 1;
  } else {
    // Measured from the centre and rounded outwards so the box is covered. The sheared box reaches
    // 4 to each side in x, or 17.6 voxels, giving -18 .. 18.
    xmin = static_cast<int>(std::floor((p0.x - c.x) / vs));
    xmax = static_cast<int>(std::ceil((p1.x - c.x) / vs));
    zmax = static_cast<int>(std::ceil((p1.z - c.z) / vs));
    // Taken as the mirror of zmax and not measured from p0, so the z range is symmetric about the
    // centre.
    zmin = -zmax;
  }
  Voxels voxels;
  for (int i = 0; i < threads; ++i) {
    nxMersenneTwister random;
    // The seed is the worker's index, so the draws, and with them the grid, depend on the worker
    // count but not on timing.
    random.sgenrand(static_cast<uint64_t>(i));
    // Starts half a step in and grows by a running sum: 0.01, 0.03, 0.05 and so on for 50 voxels.
    // Index times step would round differently, and that could tip a floor or ceil below to
    // another voxel.
    double lx = 0.5 / b.counts[0];
    for (int x = xmin; x <= xmax; ++x, lx += 1.0 / b.counts[0]) {
      // Runs downwards from the far end while the index z goes up, which is the mirroring of z
      // seen from the box's local side.
      double lz = 1.0 - 0.5 / b.counts[2];
      for (int z = zmin; z <= zmax; ++z, lz -= 1.0 / b.counts[2]) {
        // Blocks are numbered along x first, then z. With x in -25 .. 26 and z in -22 .. 23 there
        // are 3 blocks to a row, so column (0, 0) lies in block 1 x 3 + 1 = 4, and with three
        // workers goes to worker 1.
        const int block = ((z - zmin) / 20) * ((xmax - xmin) / 20 + 1) + (x - xmin) / 20;
        // Skipped columns take no draw, so a worker's sequence advances only over its own voxels.
        // The loop header still moves lz on, which keeps it in step with z.
        if (block % threads != i) continue;
        int ymin = -(b.counts[1] / 2), ymax = b.counts[1] / 2 + 1;
        if (!linear) {
          nxVector bottom, top;
          p.MapLocalToWorld(nxVector(lx, 0, lz), bottom);
          p.MapLocalToWorld(nxVector(lx, 1, lz), top);
          // The foot and the top of this one column set its range. In the sheared box, the first
          // column has local x 0.01 and z about 0.989, so it spans about -5.64 to 0.36 around the
          // centre and gives indices -25 .. 2.
          ymin = static_cast<int>(std::floor((bottom.y - c.y) / vs));
          ymax = static_cast<int>(std::ceil((top.y - c.y) / vs));
        }
        for (int y = ymin; y <= ymax; ++y) {
          // One draw per voxel, taken in ascending y. A voxel too many or too few would shift the
          // draws of everything this worker samples afterwards.
          voxels[{x, y, z}] = SeedDensity(static_cast<unsigned long>(random.genrand()));
        }
      }
    }
  }
  return voxels;
}

TEST_F(VdbWriter, EachVoxelIsSampledOnceByTheWorkerItsBlockIsDealtTo) {
  // Boxes of unequal sides: the voxel size is the largest side over its count.
  const LinearProjector linear(
      nxTranslate(nxVector(3, -1, 10)) * nxRotateY(0.4) * nxScale(8.0, 6.0, 10.0),
      nxVector(8, 6, 10));
  const ShearedLimbProjector limb(nxVector(-4.3, 0.7, -3.9), nxVector(8, 6, 10));
  struct Case {
    const char* what;
    const nxVoxelProjector* projector;
    int counts[3];
  };
  const Case kCases[] = {{"linear", &linear, {50, 30, 44}}, {"planet limb", &limb, {50, 30, 44}}};
  for (const Case& c : kCases) {
    nxVoxelBuffer buffer;
    buffer.SetLayout(c.projector, c.counts[0], c.counts[1], c.counts[2]);
    for (int threads : {1, 3}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(threads) + " threads");
      ServerSetup setup;
      setup.fromSeed = true;
      TestServer server(setup);
      const std::string path = Path("grid.vdb");
      ASSERT_TRUE(Export(buffer, server, path, threads));
      const Voxels expected = ReferenceGrid(buffer, threads);
      const ReadBack rb = ReadVdb(path);
      EXPECT_EQ(rb.voxels.size(), expected.size());
      // Compared inside EXPECT_TRUE so that a mismatch does not print many thousands of entries;
      // the size check above gives the first hint.
      EXPECT_TRUE(rb.voxels == expected);
      // Index (3, -2, 5) lies where it was sampled, in the file's mirrored z.
      nxVector centre, sampled;
      c.projector->MapLocalToWorld(nxVector(0.5, 0.5, 0.5), centre);
      // The z side decides the voxel size for both boxes, since 10 / 44 exceeds 8 / 50 and 6 / 30.
      const double vs = 10.0 / 44.0;
      if (c.projector == &linear) {
        sampled = centre + nxRotateY(0.4).Point(nxVector(3 * vs, -2 * vs, -5 * vs));
      } else {
        // In the non-linear box an index is a plain offset from the centre along the world axes.
        // The shear changes which y indices a column has, not where an index lies.
        sampled = nxVector(3 * vs + centre.x, -2 * vs + centre.y, -5 * vs + centre.z);
      }
      ExpectWorld(rb, 3, -2, 5, nxVector(sampled.x, sampled.y, -sampled.z));
    }
  }
}

// Under a limit on threads those started take every share of the grid: the file is the one of
// the count asked for. With none, an error and no file.
TEST_F(VdbWriter, TheThreadsTheSystemGivesWriteTheGridOfTheCountAskedFor) {
  const LinearProjector projector(kBoxTransform, nxVector(8, 8, 8));
  nxVoxelBuffer buffer;
  buffer.SetLayout(&projector, 50, 6, 44);
  std::ofstream(Path("old.vdb")) << "keep";
  for (int room : {1, 2, 0}) {
    SCOPED_TRACE(room);
    ServerSetup setup;
    setup.fromSeed = true;
    TestServer server(setup);
    Output o;
    bool written = false;
    {
      // Held until the refusal: a share finished early would make room for the third start.
      nxThreadRoom limit(room, nxThreadRoom::kHoldUntilRefused);
      // With no thread to be had, the export aims at the existing file, to show that the refusal
      // leaves its content alone.
      written = Export(buffer, server, Path(room > 0 ? "grid.vdb" : "old.vdb"), 3, &o);
    }
    // A server thread is made for each of the three shares, even where fewer system threads run
    // them.
    EXPECT_EQ(server.Created(), 3u);
    if (room > 0) {
      ASSERT_TRUE(written);
      EXPECT_EQ(o.err, "");
      EXPECT_NE(o.out.find("Warning: VolumeWriterVDB: only " + std::to_string(room) +
                           " of 3 threads could be started (Resource temporarily unavailable); "
                           "generating on " +
                           std::to_string(room) + "\n"),
                std::string::npos)
          << o.out;
      // The reference is the grid of three workers, not of the number that started: the seeds and
      // the dealing of blocks follow the count asked for.
      EXPECT_TRUE(ReadVdb(Path("grid.vdb")).voxels == ReferenceGrid(buffer, 3));
    } else {
      EXPECT_FALSE(written);
      EXPECT_EQ(o.err,
                "ERROR: VolumeWriterVDB: no thread could be started: Resource temporarily "
                "unavailable\n");
      std::ifstream in(Path("old.vdb"));
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
    }
  }
}

TEST_F(VdbWriter, DensitiesJustAboveTheLimitAreKept) {
  const LinearProjector projector(kBoxTransform, nxVector(8, 8, 8));
  nxVoxelBuffer buffer;
  buffer.SetLayout(&projector, 4, 4, 4);
  ServerSetup setup;
  setup.target = nxVector(1e9, 0, 0);
  setup.elsewhere = 1.5e-6f;
  TestServer server(setup);
  ASSERT_TRUE(Export(buffer, server, Path("faint.vdb"), 2));
  const Voxels voxels = ReadVdb(Path("faint.vdb")).voxels;
  // All values are equal, yet pruning cannot merge them: -2 .. 3 straddles zero, where OpenVDB's
  // blocks of 8 meet, so no block is full and each voxel is still counted by itself.
  EXPECT_EQ(voxels.size(), 6u * 6u * 6u);  // indices -2 .. 3 on each axis
  for (const auto& v : voxels) EXPECT_EQ(v.second, 1.5e-6f);
}

// Records its children's progress; a sampling thread can wait until a number of reports came.
class GateParent : public nxBase {
 public:
  bool OnChildProgress(nxBase*, unsigned int&, const nxString& text, float fraction, float,
                       unsigned char) override {
    // The report arrives on another thread than the sampling one waiting below, so the lists and
    // the wake-up share this mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    texts.push_back(text.Str());
    fractions.push_back(fraction);
    changed_.notify_all();
    return true;
  }
  // False when they did not come within a long while.
  bool WaitForReports(size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is checked before sleeping and after each wake-up, so a report that came
    // before the wait is not missed.
    return changed_.wait_for(lock, std::chrono::seconds(20),
                             [&] { return fractions.size() >= count; });
  }
  std::vector<std::string> texts;
  std::vector<float> fractions;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
};

// At the first voxel of each new x it waits until the poll has reported that column's progress,
// to the parent or, without one, as a whole new line on standard output (captured into a file),
// so every value the worker stores is seen.
class GateThread : public nxVoxelServerThread {
 public:
  GateThread(GateParent* parent, double centreX, double vs)
      : parent_(parent), centreX_(centreX), vs_(vs) {}
  float GenerateVoxelFloat(const nxVector& p, unsigned long) const override {
    // Turns the world x back into the voxel's x index; rounding to the nearest absorbs the error
    // of the arithmetic. This needs a box that is not rotated, where x alone tells the column.
    const long x = std::lround((p.x - centreX_) / vs_);
    if (x != lastX_) {
      lastX_ = x;
      // Raised before the wait: in the first column the parent must have two reports, the start's
      // and that column's own.
      ++columns_;
      // The first report is the start's, then one per column.
      ok = (parent_ ? parent_->WaitForReports(1 + columns_) : WaitForLine()) && ok;
    }
    // No density is stored; these tests look at the progress alone.
    return 0.0f;
  }
  nxFCol GenerateVoxelFloatRgb(const nxVector&, unsigned long) const override { return {}; }
  nxF4Col GenerateVoxelFloatRgba(const nxVector&, unsigned long) const override { return {}; }
  // Sampling starts after the start's line.
  void StartWatchingOutput() { printed_ = OutputSize(); }
  // A wait that timed out leaves this false for good, even if later ones succeed. The sampling
  // goes on, so the failure shows in the test's check and not as a hang.
  mutable bool ok = true;

 private:
  static off_t OutputSize() {
    struct stat st;
    // Works because Capture has turned standard output into a regular file, whose size grows as
    // lines are flushed to it.
    return fstat(STDOUT_FILENO, &st) == 0 ? st.st_size : 0;
  }
  bool WaitForLine() const {
    // 4000 rounds of 5 milliseconds, about the 20 seconds that WaitForReports allows.
    for (int i = 0; i < 4000; ++i) {
      const off_t size = OutputSize();
      char last = 0;
      // The last byte must be a newline, so a line caught half written does not count. pread
      // leaves the file offset alone, which matters because the printing side shares it.
      if (size > printed_ && pread(STDOUT_FILENO, &last, 1, size - 1) == 1 && last == '\n') {
        printed_ = size;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  GateParent* parent_;
  double centreX_, vs_;
  // Far outside any index of these small grids, so the first voxel sampled counts as a new column.
  mutable long lastX_ = 1 << 30;
  mutable size_t columns_ = 0;
  mutable off_t printed_ = 0;
};

class GateServer : public nxVoxelServer {
 public:
  GateServer(GateParent* parent, double centreX, double vs) : thread(parent, centreX, vs) {}
  nxVoxelServerThread* CreateThread() override {
    thread.StartWatchingOutput();
    // Points at the server's own member, so the writer must not delete it. Each call would give
    // the same object, which is why the tests using this server run one worker.
    return &thread;
  }
  GateThread thread;
};

TEST_F(VdbWriter, ProgressIsTheShareOfColumnsBegun) {
  // Six x columns (-2 .. 3) on one worker: at column k the progress is k x 100 / 6.
  const LinearProjector projector(nxTranslate(nxVector(1, 2, 3)) * nxScale(8.0, 8.0, 8.0),
                                  nxVector(8, 8, 8));
  nxVoxelBuffer buffer;
  buffer.SetLayout(&projector, 4, 4, 4);
  GateParent parent;
  // The box starts at x = 1 and is 8 wide, so its centre is at 5, and 8 / 4 gives the voxel size
  // of 2. GateThread needs both to tell the columns apart.
  GateServer server(&parent, 1 + 4, 2.0);
  int id = -1;
  // Another test in the same process may have started the plugin already, so it is started only
  // when the class is not yet known.
  if (!nxFindClassIdFromClassName(id, "volume_writer_vdb")) {
    nxPluginStartupInfo info(nxString("/tmp"));
    ASSERT_EQ(nxPluginStartup(&info), 1);
  }
  auto* writer = dynamic_cast<nxVolumeWriter*>(nxCreateObject("volume_writer_vdb", &parent, 0));
  ASSERT_NE(writer, nullptr);
  nxSetFinalOverrideNumCores(true, 1);
  bool ok = false;
  Capture([&] { ok = writer->WriteFileFromVoxelServer(buffer, server, &source_, Path("g.vdb")); });
  EXPECT_TRUE(ok);
  EXPECT_TRUE(server.thread.ok);
  const std::string generating = "VolumeWriterVDB: Generating voxel buffer for cloud";
  // The start reports 0, then the six columns give k x 100 / 6 in whole percent: 0, 16, 33, 50,
  // 66, 83. Merging, pruning and writing each report 0.99, and the end reports 1.
  EXPECT_EQ(parent.fractions, (std::vector<float>{0.0f, 0.0f, 0.16f, 0.33f, 0.5f, 0.66f, 0.83f,
                                                  0.99f, 0.99f, 0.99f, 1.0f}));
  const std::vector<std::string> head(parent.texts.begin(), parent.texts.begin() + 7);
  EXPECT_EQ(head, std::vector<std::string>(7, generating));
  EXPECT_TRUE(nxDestroyObject(writer));
}

TEST_F(VdbWriter, WithoutAParentEachProgressValueIsPrintedAsAPercentLine) {
  const LinearProjector projector(nxTranslate(nxVector(1, 2, 3)) * nxScale(8.0, 8.0, 8.0),
                                  nxVector(8, 8, 8));
  nxVoxelBuffer buffer;
  buffer.SetLayout(&projector, 4, 4, 4);
  // With no parent the thread watches the captured output for a new line instead of counting
  // reports.
  GateServer server(nullptr, 1 + 4, 2.0);
  Output o;
  ASSERT_TRUE(Export(buffer, server, Path("l.vdb"), 1, &o));
  EXPECT_TRUE(server.thread.ok);
  std::istringstream lines(o.out);
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  // The start prints its own line without a percentage, so 0% appears once, for the first column.
  // The closing stages print their names in place of a number.
  EXPECT_EQ(got, (std::vector<std::string>{
                     "VolumeWriterVDB: Generating voxel buffer for cloud..", "VolumeWriterVDB: 0%",
                     "VolumeWriterVDB: 16%", "VolumeWriterVDB: 33%", "VolumeWriterVDB: 50%",
                     "VolumeWriterVDB: 66%", "VolumeWriterVDB: 83%", "VolumeWriterVDB: Merging",
                     "VolumeWriterVDB: Pruning",
                     "VolumeWriterVDB: Attempting to write to " + Path("l.vdb"),
                     "VolumeWriterVDB: done"}));
}

}  // namespace

namespace {

// Its scaling estimate differs per axis and from point to point, so the prefilled write's voxel
// size shows where and along which axis it was taken.
class VaryingScaleProjector : public LimbProjector {
 public:
  using LimbProjector::LimbProjector;
  nxVector EstimatedScaling_WrongIfRotated(const nxVector& at) const override {
    // Each axis has its own magnitude, so a wrong choice cannot pass by chance: at world (-2, 2,
    // 0) the axes give 8, 102 and 1000.
    return nxVector(10 + at.x, 100 + at.y, 1000 + at.z);
  }
};

TEST_F(VdbWriter, PrefilledVoxelSizeIsTheScalingAtTheMiddleVoxelAlongX) {
  const VaryingScaleProjector projector(nxVector(-4, 0, -4), nxVector(6, 4, 8));
  nxVoxelCache<nxFCol> cache;
  cache.InitVoxelBuffer(&projector, 3, 2, 4, 1, "cloud.voxelBuffer");
  VolumeWriterVDB writer;
  bool ok = false;
  // The cache is left unfilled, since only the transform is checked here.
  Capture([&] { ok = writer.WriteFileFromPrefilledBuffer(cache, &source_, Path("vs.vdb")); });
  ASSERT_TRUE(ok);
  // The middle voxel by integer halves, local (1/3, 1/2, 2/4), is world (-2, 2, 0): the size is
  // (10 - 2) x 1/3. The origin is local (0, 0, 1), world (-4, 0, 4), z mirrored.
  const double vs = 8.0 / 3.0;
  const ReadBack rb = ReadVdb(Path("vs.vdb"));
  ExpectWorld(rb, 0, 0, 0, nxVector(-4, 0, -4));
  // The one size taken along x holds for all three axes, so y and z also advance by 8/3 per index
  // although their own scaling differs.
  ExpectWorld(rb, 1, 1, 3, nxVector(-4 + vs, vs, -4 + 3 * vs));
}

}  // namespace
