// Tests of the voxel server base: it owns the threads it created and destroys them in order.
#include "nxlib/voxel/voxel_server.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class LoggedThread : public nxVoxelServerThread {
 public:
  LoggedThread(std::vector<int>& log, int id) : log_(log), id_(id) {}
  ~LoggedThread() override { log_.push_back(id_); }
  float GenerateVoxelFloat(const nxVector& p, unsigned long) const override {
    return static_cast<float>(p.x);
  }
  nxFCol GenerateVoxelFloatRgb(const nxVector&, unsigned long) const override { return {}; }
  nxF4Col GenerateVoxelFloatRgba(const nxVector&, unsigned long) const override { return {}; }

 private:
  std::vector<int>& log_;
  int id_;
};

class LoggedServer : public nxVoxelServer {
 public:
  explicit LoggedServer(std::vector<int>& log) : log_(log) {}
  nxVoxelServerThread* CreateThread() override {
    threads.push_back(new LoggedThread(log_, static_cast<int>(threads.size())));
    return threads.back();
  }
  size_t Count() const { return threads.size(); }

 private:
  std::vector<int>& log_;
};

}  // namespace

TEST(VoxelServer, DestroysItsThreadsInCreationOrder) {
  std::vector<int> log;
  { LoggedServer idle(log); }
  EXPECT_TRUE(log.empty());
  {
    LoggedServer server(log);
    std::vector<nxVoxelServerThread*> made;
    for (int n = 0; n < 4; ++n) made.push_back(server.CreateThread());
    EXPECT_EQ(server.Count(), 4u);
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b) EXPECT_NE(made[a], made[b]);
    EXPECT_EQ(made[2]->GenerateVoxelFloat(nxVector(2.5, 0, 0), 7), 2.5f);
    EXPECT_TRUE(log.empty());
  }
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
}
