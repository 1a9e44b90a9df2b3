// The VDB volume writer's OpenVDB half: sampling on one worker per core, merging, pruning, the
// grid transform with the renderer's z axis mirrored, and the file.
#include "plugins/vdbwriter/vdb_file.h"

#include <openvdb/io/Archive.h>
#include <openvdb/openvdb.h>
#include <openvdb/tools/Composite.h>
#include <openvdb/tools/Prune.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "nxlib/foundation/atomic_file.h"
#include "nxlib/foundation/cores.h"
#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/foundation/thread_start.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/nodes/report.h"
#include "nxlib/voxel/voxel_projector.h"

namespace {

// ---- exact texts ----
constexpr char kPrefix[] = "VolumeWriterVDB: ";
constexpr char kGenerating[] = "VolumeWriterVDB: Generating voxel buffer for ";
constexpr char kMerging[] = "VolumeWriterVDB: Merging";
constexpr char kPruning[] = "VolumeWriterVDB: Pruning";
constexpr char kAttempting[] = "VolumeWriterVDB: Attempting to write to ";
constexpr char kDone[] = "VolumeWriterVDB: done";
constexpr char kNoThread[] = "no thread could be started: ";
constexpr char kUniformWarning[] =
    "Transform may be incorrect because I'm forcing uniform voxel size for compatibility with "
    "openvdb::VolumeRayIntersector.";
constexpr char kGridName[] = "density";

// Only densities above this are stored; the rest stays background.
constexpr float kMinDensity = 1e-6f;
// Columns are dealt to the workers in blocks of this many by this many (x, z) columns.
constexpr int kBlockSize = 20;
constexpr auto kPollInterval = std::chrono::milliseconds(200);
constexpr int kFinished = 100;
constexpr int kFailed = -1;

using Grid = openvdb::FloatGrid;

// Index bounds from doubles, kept inside int so that no conversion overflows.
int ToIndex(double v) {
  constexpr double kLimit = 1 << 30;
  if (!(v > -kLimit)) return -(1 << 30);
  if (!(v < kLimit)) return 1 << 30;
  return static_cast<int>(v);
}

double SafeReciprocal(double s) {
  if (s > 1e-12 || s < -1e-12) return 1.0 / s;
  return s >= 0.0 ? 1e12 : -1e12;
}

// Progress through the writer's parent when it has one, else `message` as a message line.
void PolyReportProgress(const nxString& message, nxBase* writer, unsigned& counter,
                        const nxString& progressText, float fraction, float second) {
  if (nxBase* parent = writer->Parent()) {
    parent->ReportProgressNoAbort(counter, progressText, fraction, second);
  } else {
    nxOutMsg(message);
  }
}
void Report(const nxString& text, nxBase* writer, unsigned& counter, float fraction) {
  PolyReportProgress(text, writer, counter, text, fraction, -1.0f);
}

// The state one worker runs with; each worker owns its grid, generator and progress slot and
// reads the buffer, its projector and the rotation only.
struct VoxelThreadFunc {
  int threadIndex = 0;
  int threadCount = 1;
  const nxVoxelBuffer* buffer = nullptr;
  nxVoxelServerThread* voxelThread = nullptr;
  nxVector centre;
  double voxelSize = 1.0;
  nxTransform<double> rotation;
  Grid::Ptr grid;
  std::atomic<int>* progress = nullptr;  // 0..99 working, 100 finished, -1 failed
  std::string* failure = nullptr;        // the cause, when the work throws

  void Work() {
    if (buffer->projector->IsLinear()) {
      Work_LinearProjector();
    } else {
      Work_PlanetLimbProjector();
    }
  }

  // The thread body: exceptions stop here and mark the slot.
  void operator()() {
    try {
      Work();
      if (progress->load() >= 0) progress->store(kFinished);
    } catch (const std::exception& e) {
      *failure = e.what();
      progress->store(kFailed);
    } catch (...) {
      *failure = "unknown failure";
      progress->store(kFailed);
    }
  }

 private:
  bool Owns(int x, int z, int xmin, int xmax, int zmin) const {
    const long long blocksPerRow = (static_cast<long long>(xmax) - xmin) / kBlockSize + 1;
    const long long block = ((static_cast<long long>(z) - zmin) / kBlockSize) * blocksPerRow +
                            (static_cast<long long>(x) - xmin) / kBlockSize;
    return block % threadCount == threadIndex;
  }

  void SetProgress(int x, int xmin, int xmax, int& last) {
    const int value = static_cast<int>((static_cast<long long>(x) - xmin) * 100 /
                                       (static_cast<long long>(xmax) - xmin + 1));
    if (value != last) {
      progress->store(value);
      last = value;
    }
  }

  void Sample(Grid::UnsafeAccessor& accessor, nxMersenneTwister& random, const nxVector& world,
              int x, int y, int z) const {
    const unsigned long draw = static_cast<unsigned long>(random.genrand());
    const float density = voxelThread->GenerateVoxelFloat(world, draw);
    if (density > kMinDensity) accessor.setValue(openvdb::Coord(x, y, z), density);
  }

  void Work_LinearProjector() {
    Grid::UnsafeAccessor accessor = grid->getUnsafeAccessor();
    nxMersenneTwister random;
    random.sgenrand(static_cast<uint64_t>(threadIndex));
    const int* n = buffer->counts;
    const int xmin = -(n[0] / 2), xmax = n[0] / 2 + 1;
    const int ymin = -(n[1] / 2), ymax = n[1] / 2 + 1;
    const int zmin = -(n[2] / 2), zmax = n[2] / 2 + 1;
    const double vs = voxelSize;
    int last = -1;
    for (int x = xmin; x <= xmax; ++x) {
      SetProgress(x, xmin, xmax, last);
      for (int z = zmin; z <= zmax; ++z) {
        if (!Owns(x, z, xmin, xmax, zmin)) continue;
        for (int y = ymin; y <= ymax; ++y) {
          const nxVector world = centre + rotation.Point(nxVector(x * vs, y * vs, -z * vs));
          Sample(accessor, random, world, x, y, z);
        }
      }
    }
  }

  void Work_PlanetLimbProjector() {
    Grid::UnsafeAccessor accessor = grid->getUnsafeAccessor();
    nxMersenneTwister random;
    random.sgenrand(static_cast<uint64_t>(threadIndex));
    const nxVoxelProjector& projector = *buffer->projector;
    const double vs = voxelSize;
    const double inv = SafeReciprocal(vs);
    nxVector p0, p1;
    projector.MapLocalToWorld(nxVector(0, 0, 0), p0);
    projector.MapLocalToWorld(nxVector(1, 1, 1), p1);
    const int xmin = ToIndex(std::floor((p0.x - centre.x) * inv));
    const int xmax = ToIndex(std::ceil((p1.x - centre.x) * inv));
    const int zext = ToIndex(std::ceil((p1.z - centre.z) * inv));
    const int zmin = -zext;
    // inverseCounts is 1e12 for a count of 0, as the steps want.
    const double stepX = buffer->inverseCounts[0];
    const double stepZ = buffer->inverseCounts[2];
    double lx = 0.5 * stepX;
    int last = -1;
    for (int x = xmin; x <= xmax; ++x, lx += stepX) {
      SetProgress(x, xmin, xmax, last);
      double lz = 1.0 - 0.5 * stepZ;
      for (int z = zmin; z <= zext; ++z, lz -= stepZ) {
        if (!Owns(x, z, xmin, xmax, zmin)) continue;
        nxVector bottom, top;
        projector.MapLocalToWorld(nxVector(lx, 0, lz), bottom);
        projector.MapLocalToWorld(nxVector(lx, 1, lz), top);
        const int ymin = ToIndex(std::floor((bottom.y - centre.y) * inv));
        const int ymax = ToIndex(std::ceil((top.y - centre.y) * inv));
        for (int y = ymin; y <= ymax; ++y) {
          const nxVector world(x * vs + centre.x, y * vs + centre.y, -z * vs + centre.z);
          Sample(accessor, random, world, x, y, z);
        }
      }
    }
  }
};

// The library's archive writer over a stream of ours, so that a failed write or close (a full
// disk) is seen; the library's own file writer does not check its stream.
class CheckedArchive : public openvdb::io::Archive {
 public:
  void WriteTo(std::ostream& os, const openvdb::GridCPtrVec& grids) const {
    Archive::write(os, grids, /*seekable=*/true, openvdb::MetaMap());
  }
};

std::string SystemText(int error) { return std::strerror(error); }

// An output stream buffer over the stream of an nxAtomicFile, seekable as the library's archive
// writer wants; failures show as a failed stream.
class FileBuffer : public std::streambuf {
 public:
  explicit FileBuffer(FILE* file) : file_(file) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return std::fputc(c, file_) == EOF ? traits_type::eof() : c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<size_t>(n), file_));
  }
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    const int whence = dir == std::ios_base::beg   ? SEEK_SET
                       : dir == std::ios_base::cur ? SEEK_CUR
                                                   : SEEK_END;
    if (fseeko(file_, static_cast<off_t>(off), whence) != 0) return pos_type(off_type(-1));
    return pos_type(static_cast<off_type>(ftello(file_)));
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode mode) override {
    return seekoff(off_type(pos), std::ios_base::beg, mode);
  }

 private:
  FILE* file_;
};

// Writes the one grid through an nxAtomicFile, so a failed write never leaves a partial file
// where a good one was. Throws with the cause on failure.
void WriteGridFile(const Grid::Ptr& grid, const std::string& path) {
  nxAtomicFile file(nxAtomicFileOptions::Synced());
  if (!file.Open(path.c_str()))
    throw std::runtime_error("Unable to open file " + path + ": " + SystemText(errno));
  FileBuffer buffer(file.Stream());
  std::ostream out(&buffer);
  CheckedArchive().WriteTo(out, openvdb::GridCPtrVec{grid});
  out.flush();
  if (!out || !file.Commit())
    throw std::runtime_error("Unable to write file " + path + ": " + SystemText(errno));
}

Grid::Ptr MakeGrid() { return Grid::create(0.0f); }  // background 0, linear transform of scale 1

// The renderer's local-to-world M = Translate(c) Scale(vs) R as the library's row-vector matrix
// (M transposed) with the z axis mirrored.
openvdb::math::Mat4d MirroredRowVectorMatrix(const nxTransform<double>& m) {
  const auto& a = m.m.m;
  double n[4][4];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) n[r][c] = a[r][c];
  }
  n[0][2] = -n[0][2];
  n[1][2] = -n[1][2];
  n[2][0] = -n[2][0];
  n[2][1] = -n[2][1];
  n[2][3] = -n[2][3];
  return openvdb::math::Mat4d(n[0][0], n[1][0], n[2][0], n[3][0], n[0][1], n[1][1], n[2][1],
                              n[3][1], n[0][2], n[1][2], n[2][2], n[3][2], n[0][3], n[1][3],
                              n[2][3], n[3][3]);
}

// The library's thread pool is TBB's, which ends the process when the system refuses it a thread,
// and the moment a limit on it goes starts the threads its earlier work asked for. So a limit set
// here stays, replaced only by the next one (TBB keeps to the least of the limits alive).
void LimitLibraryPool(int threads) {
  static tbb::global_control* limit = nullptr;  // never deleted
  auto* next = new tbb::global_control(tbb::global_control::max_allowed_parallelism,
                                       static_cast<size_t>(std::max(1, threads)));
  delete limit;
  limit = next;
}

// Called inside a catch: reports the failure being handled as the writer's error.
void ReportCaught() {
  try {
    throw;
  } catch (const std::exception& e) {
    nxError(nxString(kPrefix) + e.what());
  } catch (...) {
    nxError(nxString(kPrefix) + "unknown failure");
  }
}

bool WriteFromVoxelServer(nxBase* writer, const nxVoxelBuffer& buffer, nxVoxelServer& server,
                          const nxBase* node, const nxString& path) {
  unsigned counter = 0;
  const nxString generating = nxString(kGenerating) + (node ? node->Name() : nxString());
  // The grid's share-out: each share has its blocks, its generator seed and its grid, so the
  // file is the same however many threads take the shares.
  const int shareCount = std::max(1, nxNumCoresToUse());
  std::vector<VoxelThreadFunc> shares;
  std::atomic<int> nextShare{0};
  std::vector<std::thread> workers;
  std::unique_ptr<std::atomic<int>[]> slots(new std::atomic<int>[shareCount]);
  std::vector<std::string> failures(static_cast<size_t>(shareCount));
  std::vector<Grid::Ptr> grids;
  // Until the sampling is over the library's pool has no thread of its own. After it, failed or
  // not, the pool gets no more threads than the sampling had. Threads that ended quickly made
  // room for others, so the count started is no measure of the room left: the pool's threads
  // must start now.
  LimitLibraryPool(1);
  const auto releasePool = [&workers, shareCount] {
    for (std::thread& t : workers) t.join();
    // A failure before any thread started measured no room: the room is asked for now.
    const int threads = workers.empty() ? shareCount : static_cast<int>(workers.size());
    LimitLibraryPool(1 + nxStartableThreads(threads - 1));
  };
  try {
    PolyReportProgress(generating + "..", writer, counter, generating, 0.0f, -1.0f);
    if (!buffer.projector) throw std::runtime_error("the voxel buffer has no projector");
    openvdb::initialize();

    const nxVoxelProjector& projector = *buffer.projector;
    nxVector centre;
    projector.MapLocalToWorld(nxVector(0.5, 0.5, 0.5), centre);
    const nxVector s = projector.ScalingIfAffine();
    const double voxelSize =
        std::max(buffer.inverseCounts[0] * s.x,
                 std::max(buffer.inverseCounts[1] * s.y, buffer.inverseCounts[2] * s.z));
    // A zero or unusable voxel size would make the index ranges endless.
    if (!(voxelSize > 0.0) || !std::isfinite(voxelSize)) {
      throw std::runtime_error("the voxel size is not a positive number");
    }
    const nxTransform<double> rotation =
        projector.GetTransformLocalToWorld().ExtractRotationTransform();

    for (int i = 0; i < shareCount; ++i) slots[i].store(0);
    shares.reserve(static_cast<size_t>(shareCount));
    for (int i = 0; i < shareCount; ++i) {
      VoxelThreadFunc work;
      work.threadIndex = i;
      work.threadCount = shareCount;
      work.buffer = &buffer;
      work.voxelThread = server.CreateThread();
      work.centre = centre;
      work.voxelSize = voxelSize;
      work.rotation = rotation;
      work.grid = MakeGrid();
      work.progress = &slots[i];
      work.failure = &failures[static_cast<size_t>(i)];
      if (!work.voxelThread) throw std::runtime_error("the voxel server made no thread");
      grids.push_back(work.grid);
      shares.push_back(std::move(work));
    }
    // Each thread takes the next share not yet taken until none is left.
    auto takeShares = [&shares, &nextShare] {
      for (int i; (i = nextShare.fetch_add(1)) < static_cast<int>(shares.size());)
        shares[static_cast<size_t>(i)]();
    };
    workers.reserve(static_cast<size_t>(shareCount));
    try {
      for (int i = 0; i < shareCount; ++i) workers.push_back(nxStartThread(takeShares));
    } catch (const std::exception& e) {
      // A limit on threads: those started take every share between them.
      if (workers.empty()) throw std::runtime_error(std::string(kNoThread) + e.what());
      nxWarning(nxString(kPrefix) + "only " + std::to_string(workers.size()).c_str() + " of " +
                std::to_string(shareCount).c_str() + " threads could be started (" + e.what() +
                "); generating on " + std::to_string(workers.size()).c_str());
    }

    // Progress is sampled from the slots; failed shares (-1) no longer count.
    int reported = -1;
    for (;;) {
      std::this_thread::sleep_for(kPollInterval);
      int least = kFinished;
      for (int i = 0; i < shareCount; ++i) {
        const int v = slots[i].load();
        if (v >= 0) least = std::min(least, v);
      }
      if (least >= kFinished) break;
      if (least != reported) {
        reported = least;
        PolyReportProgress(nxString(kPrefix) + nxString(std::to_string(least)) + "%", writer,
                           counter, generating, static_cast<float>(least) / 100.0f, -1.0f);
      }
    }
  } catch (...) {
    // Shares already taken finish before anything they use goes away; no more are taken.
    nextShare.store(shareCount);
    releasePool();
    ReportCaught();
    return false;
  }
  // The pool merges, prunes, writes and frees the grids.
  releasePool();
  // A failed sampling would give a file with holes: write none.
  for (int i = 0; i < shareCount; ++i) {
    if (slots[i].load() < 0) {
      nxError(nxString(kPrefix) + failures[static_cast<size_t>(i)].c_str());
      return false;
    }
  }

  try {
    Report(nxString(kMerging), writer, counter, 0.99f);
    // Shares filled disjoint voxels, so the sum is their union.
    for (size_t i = 1; i < grids.size(); ++i) openvdb::tools::compSum(*grids[0], *grids[i]);
    Grid::Ptr grid = grids[0];
    grid->setName(kGridName);
    Report(nxString(kPruning), writer, counter, 0.99f);
    openvdb::tools::prune(grid->tree(), 0.0f);

    nxVector centre;
    buffer.projector->MapLocalToWorld(nxVector(0.5, 0.5, 0.5), centre);
    const nxVector s = buffer.projector->ScalingIfAffine();
    const double vs =
        std::max(buffer.inverseCounts[0] * s.x,
                 std::max(buffer.inverseCounts[1] * s.y, buffer.inverseCounts[2] * s.z));
    if (buffer.projector->IsLinear()) {
      const nxTransform<double> m =
          nxTranslate(centre) * nxScale(vs, vs, vs) *
          buffer.projector->GetTransformLocalToWorld().ExtractRotationTransform();
      grid->transform().preMult(MirroredRowVectorMatrix(m));
    } else {
      grid->transform().preScale(vs);
      grid->transform().postTranslate(openvdb::Vec3d(centre.x, centre.y, -centre.z));
    }

    Report(nxString(kAttempting) + path, writer, counter, 0.99f);
    WriteGridFile(grid, path.Str());
    Report(nxString(kDone), writer, counter, 1.0f);
  } catch (...) {
    ReportCaught();
    return false;
  }
  return true;
}

bool WriteFromPrefilledBuffer(nxBase*, const nxVoxelCache<nxFCol>& cache, const nxBase*,
                              const nxString& path) {
  LimitLibraryPool(1 + nxStartableThreads(std::max(1, nxNumCoresToUse()) - 1));
  try {
    nxOutMsg(nxString(kAttempting) + path);
    if (!cache.projector) throw std::runtime_error("the voxel cache has no projector");
    openvdb::initialize();
    Grid::Ptr grid = MakeGrid();
    grid->setName(kGridName);
    const int nx = cache.counts[0], ny = cache.counts[1], nz = cache.counts[2];
    Grid::UnsafeAccessor accessor = grid->getUnsafeAccessor();
    for (int x = 0; x < nx; ++x) {
      for (int y = 0; y < ny; ++y) {
        for (int z = 0; z < nz; ++z) {
          // The file's z runs opposite to the cache's.
          const float v = cache.GetValueWithLockOnMutex(x, y, nz - 1 - z).r;
          if (v > kMinDensity) accessor.setValue(openvdb::Coord(x, y, z), v);
        }
      }
    }
    openvdb::tools::prune(grid->tree(), 0.0f);

    const nxVoxelProjector& projector = *cache.projector;
    nxVector w;
    projector.MapLocalToWorld(
        nxVector((nx / 2) * cache.inverseCounts[0], (ny / 2) * cache.inverseCounts[1],
                 (nz / 2) * cache.inverseCounts[2]),
        w);
    const double vs = projector.EstimatedScaling_WrongIfRotated(w).x * cache.inverseCounts[0];
    nxOutWarning(kUniformWarning);
    nxVector p;
    projector.MapLocalToWorld(nxVector(0, 0, 1), p);
    grid->transform().preScale(vs);
    grid->transform().postTranslate(openvdb::Vec3d(p.x, p.y, -p.z));
    WriteGridFile(grid, path.Str());
    nxOutMsg(kDone);
  } catch (...) {
    ReportCaught();
    return false;
  }
  return true;
}

}  // namespace

const lvVdbFileWriters* lvVdbFileWritersEntry() {
  static const lvVdbFileWriters writers{WriteFromVoxelServer, WriteFromPrefilledBuffer};
  return &writers;
}
