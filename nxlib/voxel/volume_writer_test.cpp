// Tests of the volume-writer base: its tag, and that a writer owns neither server nor threads.
#include "nxlib/voxel/volume_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Checks that the tag tells a writer from a plain node, and that the threads a writer asks for
// stay with the server. One integer, alive, is shared by reference between the test, the server
// and its threads: a thread raises it when constructed and lowers it when destroyed. Reading it
// after the writer is gone and again after the server is gone shows whose end destroyed the
// threads. The integer must therefore be declared before the server.
class CountingThread : public nxVoxelServerThread {
 public:
  explicit CountingThread(int& alive) : alive_(alive) { ++alive_; }
  ~CountingThread() override { --alive_; }
  float GenerateVoxelFloat(const nxVector&, unsigned long) const override { return 1.0f; }
  nxFCol GenerateVoxelFloatRgb(const nxVector&, unsigned long) const override { return {}; }
  nxF4Col GenerateVoxelFloatRgba(const nxVector&, unsigned long) const override { return {}; }

 private:
  int& alive_;
};

class CountingServer : public nxVoxelServer {
 public:
  explicit CountingServer(int& alive) : alive_(alive) {}
  nxVoxelServerThread* CreateThread() override {
    threads.push_back(new CountingThread(alive_));
    return threads.back();
  }

 private:
  int& alive_;
};

// Generates every voxel of the buffer on two server threads and keeps the sum.
class SummingWriter : public nxVolumeWriter {
 public:
  bool WriteFileFromPrefilledBuffer(const nxVoxelCache<nxFCol>&, const nxBase*,
                                    const nxString&) override {
    return false;
  }
  bool WriteFileFromVoxelServer(const nxVoxelBuffer& buffer, nxVoxelServer& server, const nxBase*,
                                const nxString&) override {
    nxVoxelServerThread* workers[2] = {server.CreateThread(), server.CreateThread()};
    // Index with k equal to the z count is one past the last voxel, which makes it the voxel
    // count: 2 x (0 + 3 x 4) = 24 for the layout used below.
    for (uint64_t n = 0; n < buffer.Index(0, 0, buffer.counts[2]); ++n)
      sum += workers[n % 2]->GenerateVoxelFloat(nxVector(), n);
    return true;
  }
  float sum = 0.0f;
};

class PlainNode : public nxBase {};

}  // namespace

TEST(VolumeWriter, IsRecognisedByItsTag) {
  SummingWriter writer;
  PlainNode plain;
  EXPECT_STREQ(kNxVolumeWriterTag, "is_volume_writer");
  EXPECT_TRUE(writer.IsTrue("is_volume_writer"));
  EXPECT_FALSE(plain.IsTrue("is_volume_writer"));
}

TEST(VolumeWriter, DestroyingTheWriterLeavesTheServerAndItsThreads) {
  int alive = 0;
  {
    CountingServer server(alive);
    nxVoxelBuffer buffer;
    buffer.SetLayout(nullptr, 2, 3, 4);
    auto writer = std::make_unique<SummingWriter>();
    ASSERT_TRUE(writer->WriteFileFromVoxelServer(buffer, server, nullptr, "unused.vdb"));
    // Each voxel yields 1.0, so 24 means that all were generated once.
    EXPECT_EQ(writer->sum, 24.0f);
    // The writer goes first while the server still lives, so the count of 2 below can only mean
    // that the writer left the threads alone.
    writer.reset();
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 0);
}
