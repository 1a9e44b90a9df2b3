// Tests of files that appear whole or not at all.
#include "nxlib/foundation/atomic_file.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lv_atomic_file_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    chmod(dir_.c_str(), 0700);
    for (const std::string& name : Names()) unlink((dir_ + "/" + name).c_str());
    rmdir(dir_.c_str());
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir_.c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(d);
    }
    return names;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string dir_;
};

TEST_F(AtomicFileTest, CommitReplacesTheTargetAndLeavesNoTemporaryFile) {
  const std::string path = dir_ + "/a.txt";
  Put(path, "old contents");
  for (bool sync : {false, true}) {
    SCOPED_TRACE(sync);
    nxAtomicFileOptions options;
    options.sync = sync;
    nxAtomicFile file(options);
    ASSERT_TRUE(file.Open(path.c_str()));
    EXPECT_FALSE(file.TemporaryPath().empty());
    ASSERT_TRUE(file.Write(nxString("new ")));
    std::fputs("text", file.Stream());
    EXPECT_EQ(Read(path), sync ? "new text" : "old contents");
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Read(path), "new text");
    EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
  }
}

TEST_F(AtomicFileTest, AbandonedFileKeepsTheOldTarget) {
  const std::string path = dir_ + "/b.txt";
  Put(path, "keep me");
  {
    nxAtomicFile file;
    ASSERT_TRUE(file.Open(path.c_str()));
    ASSERT_TRUE(file.Write("half", 4));
  }
  EXPECT_EQ(Read(path), "keep me");
  EXPECT_EQ(Names(), std::vector<std::string>{"b.txt"});
}

TEST_F(AtomicFileTest, ModesOfNewAndReplacedFiles) {
  const mode_t oldMask = umask(022);
  const std::string kept = dir_ + "/kept";
  Put(kept, "x");
  ASSERT_EQ(chmod(kept.c_str(), 0640), 0);
  const std::string fresh = dir_ + "/fresh";
  struct Case {
    std::string path;
    unsigned createMode;
    bool keepMode;
    unsigned expected;
  };
  const Case kCases[] = {
      {kept, 0666, true, 0640},
      {fresh, 0600, true, 0600},
      {kept, 0600, false, 0600},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    nxAtomicFileOptions options;
    options.createMode = c.createMode;
    options.keepMode = c.keepMode;
    nxAtomicFile file(options);
    ASSERT_TRUE(file.Open(c.path.c_str()));
    ASSERT_TRUE(file.Commit());
    struct stat st;
    ASSERT_EQ(stat(c.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.expected);
  }
  umask(oldMask);
}

TEST_F(AtomicFileTest, LinksAreFollowedOrReplacedAsAsked) {
  const std::string real = dir_ + "/real";
  const std::string link = dir_ + "/link";
  Put(real, "old");
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  {
    nxAtomicFile file;
    ASSERT_TRUE(file.Open(link.c_str()));
    ASSERT_TRUE(file.Write(nxString("through")));
    ASSERT_TRUE(file.Commit());
  }
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Read(real), "through");

  nxAtomicFileOptions options;
  options.followLinks = false;
  nxAtomicFile file(options);
  ASSERT_TRUE(file.Open(link.c_str()));
  ASSERT_TRUE(file.Write(nxString("replaced")));
  ASSERT_TRUE(file.Commit());
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(Read(real), "through");
}

TEST_F(AtomicFileTest, FailuresReportErrnoAndKeepTheOldFile) {
  const std::string blocker = dir_ + "/plain";
  Put(blocker, "a file, not a folder");
  nxAtomicFile file;
  errno = 0;
  EXPECT_FALSE(file.Open((blocker + "/inside.txt").c_str()));
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(file.Write("x", 1));
  EXPECT_FALSE(file.Commit());
  EXPECT_FALSE(file.Open(nullptr));

  // A full device: the write or the commit fails, never silently.
  if (access("/dev/full", W_OK) == 0) {
    nxAtomicFile full;
    ASSERT_TRUE(full.Open("/dev/full"));
    EXPECT_TRUE(full.TemporaryPath().empty());
    const std::string block(1 << 16, 'x');
    const bool wrote = full.Write(block.data(), block.size());
    EXPECT_FALSE(wrote && full.Commit());
  }

  if (geteuid() != 0) {
    const std::string path = dir_ + "/ro.txt";
    Put(path, "old");
    ASSERT_EQ(chmod(dir_.c_str(), 0500), 0);
    nxAtomicFile ro;
    EXPECT_FALSE(ro.Open(path.c_str()));
    EXPECT_EQ(errno, EACCES);
    chmod(dir_.c_str(), 0700);
    EXPECT_EQ(Read(path), "old");
  }
}

// A SIGTERM or SIGINT while a file is being written removes its temporary, keeps the old file
// and still ends the process by that signal. The writer runs in a child that signals itself.
TEST_F(AtomicFileTest, SignalDuringTheWriteRemovesTheTemporaryAndStillEndsTheProcess) {
#ifdef __SANITIZE_THREAD__
  // A child forked from a process with threads never gets the signals ThreadSanitizer defers;
  // the plain and the AddressSanitizer passes run it.
  GTEST_SKIP() << "signals in a forked child under ThreadSanitizer";
#endif
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const std::string target = dir_ + "/frame.exr";
    Put(target, "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      nxAtomicFile file;
      if (!file.Open(target.c_str()) || !file.Write(std::string(4096, 'x'))) _exit(3);
      raise(signal);
      // The signal ends the process; a runtime that delivers it late (ThreadSanitizer's does, at
      // its next call) gets a few seconds, then the alarm's signal fails the test.
      alarm(10);
      for (;;) pause();
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(Names(), std::vector<std::string>{"frame.exr"});
    EXPECT_EQ(Read(target), "old");
  }
}

// The temporary names a killed run left (same process number, any sequence number) are passed
// over: the next write succeeds and leaves them as they were.
TEST_F(AtomicFileTest, StaleTemporariesOfAKilledRunDoNotStopTheNextWrite) {
  const std::string target = dir_ + "/img.bmp";
  nxAtomicFile probe;
  ASSERT_TRUE(probe.Open(target.c_str()));
  const std::string used = probe.TemporaryPath();
  probe.Abandon();
  // The sequence number sits between the last two dots; the next ones are taken by stale files.
  const size_t end = used.rfind('.');
  const size_t begin = used.rfind('.', end - 1) + 1;
  const unsigned next = static_cast<unsigned>(std::stoul(used.substr(begin, end - begin))) + 1;
  std::vector<std::string> stale;
  for (unsigned n = next; n < next + 5; ++n) {
    stale.push_back(used.substr(0, begin) + std::to_string(n) + ".tmp");
    Put(stale.back(), "stale");
  }
  nxAtomicFile file;
  ASSERT_TRUE(file.Open(target.c_str()));
  ASSERT_TRUE(file.Write(std::string("new")));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(Read(target), "new");
  for (const std::string& path : stale) EXPECT_EQ(Read(path), "stale");
}

}  // namespace
