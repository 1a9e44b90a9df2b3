// Tests of files that appear whole or not at all.
#include "nxlib/foundation/atomic_file.h"
#include "tests/support/test_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string patternText = lvtest::TemporaryPattern("lv_atomic_file_");
    char* pattern = patternText.data();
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

// A SIGTERM, SIGINT, SIGHUP or SIGQUIT while a file is being written removes its temporary,
// keeps the old file and still ends the process by that signal. The writer runs in a child that
// signals itself.
TEST_F(AtomicFileTest, SignalDuringTheWriteRemovesTheTemporaryAndStillEndsTheProcess) {
#ifdef __SANITIZE_THREAD__
  // A child forked from a process with threads never gets the signals ThreadSanitizer defers;
  // the plain and the AddressSanitizer passes run it.
  GTEST_SKIP() << "signals in a forked child under ThreadSanitizer";
#endif
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    // A process started with the signal ignored (a script's background job ignores SIGINT and
    // SIGQUIT) keeps it ignored, and the writer leaves it so: no such signal ends it.
    struct sigaction started;
    if (sigaction(signal, nullptr, &started) == 0 && !(started.sa_flags & SA_SIGINFO) &&
        started.sa_handler == SIG_IGN)
      continue;
    const std::string target = dir_ + "/frame.exr";
    Put(target, "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit noCore{0, 0};  // SIGQUIT's default action dumps core
      setrlimit(RLIMIT_CORE, &noCore);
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

// What the writer synced, in order: "file" (its size then, and whether the target already held
// the new data) or "folder" (whether the target held it by then).
std::vector<std::string> gSynced;
std::string gSyncTarget;

int RecordSync(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return -1;
  std::ifstream in(gSyncTarget, std::ios::binary);
  std::stringstream target;
  target << in.rdbuf();
  const std::string renamed = target.str() == "new data" ? " renamed" : " not renamed";
  gSynced.push_back((S_ISDIR(st.st_mode) ? "folder" : "file " + std::to_string(st.st_size)) +
                    renamed);
  return 0;
}

// With sync asked for, the data reaches the disk before the rename and the folder after it;
// without, nothing is synced; a pipe written directly is not synced (fsync refuses pipes).
TEST_F(AtomicFileTest, SyncedFilesFlushTheDataBeforeTheRenameAndTheFolderAfter) {
  gSyncTarget = dir_ + "/frame.bmp";
  Put(gSyncTarget, "old");
  const nxFileSyncCall previous = nxSetFileSyncCall(RecordSync);
  struct Case {
    bool sync;
    std::vector<std::string> synced;
  };
  const Case kCases[] = {
      {true, {"file 8 not renamed", "folder renamed"}},
      {false, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sync);
    gSynced.clear();
    Put(gSyncTarget, "old");
    nxAtomicFileOptions options;
    options.sync = c.sync;
    nxAtomicFile file(options);
    ASSERT_TRUE(file.Open(gSyncTarget.c_str()));
    ASSERT_TRUE(file.Write(nxString("new data")));
    EXPECT_TRUE(file.Commit());
    EXPECT_EQ(gSynced, c.synced);
    EXPECT_EQ(Read(gSyncTarget), "new data");
  }
  EXPECT_TRUE(nxAtomicFileOptions::Synced().sync);

  const std::string pipe = dir_ + "/pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  gSynced.clear();
  nxAtomicFile piped(nxAtomicFileOptions::Synced());
  ASSERT_TRUE(piped.Open(pipe.c_str()));
  ASSERT_TRUE(piped.Write(nxString("through")));
  EXPECT_TRUE(piped.Commit());
  EXPECT_TRUE(gSynced.empty());
  char got[16] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 7);
  close(reader);
  nxSetFileSyncCall(previous);
}

// Runs body in a child process and answers its exit status, or -1 for a child that had not ended
// after a minute (killed: a write that waits for ever fails the test rather than hanging it).
template <typename Body>
int InChild(Body body) {
  const pid_t child = fork();
  if (child < 0) return -2;
  if (child == 0) {
    alarm(60);
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A named pipe without a reader is refused at once (ENXIO), never waited on; with a reader it
// is written like any file, directly.
TEST_F(AtomicFileTest, ANamedPipeWithoutAReaderIsRefusedWithoutWaiting) {
  const std::string pipe = dir_ + "/frame.exr";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int status = InChild([&] {
    nxAtomicFile file;
    errno = 0;
    if (file.Open(pipe.c_str())) return 1;
    return errno == ENXIO && !file.IsOpen() ? 0 : 2;
  });
  EXPECT_EQ(status, 0) << "-1: the open waited for a reader";
  EXPECT_EQ(Names(), std::vector<std::string>{"frame.exr"});
}

// A pipe whose reader goes away while it is written fails the write with EPIPE, the process going
// on (SIGPIPE left at its default would end it without a word).
TEST_F(AtomicFileTest, APipeWhoseReaderLeavesFailsTheWriteRatherThanEndingTheProcess) {
#ifdef __SANITIZE_THREAD__
  GTEST_SKIP() << "signals in a forked child under ThreadSanitizer";
#endif
  const std::string pipe = dir_ + "/frame.exr";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int status = InChild([&] {
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    if (reader < 0) return 3;
    nxAtomicFile file;
    if (!file.Open(pipe.c_str())) return 4;
    close(reader);
    const std::string block(1 << 16, 'x');
    errno = 0;
    if (file.Write(block.data(), block.size()) && file.Commit()) return 1;
    return errno == EPIPE ? 0 : 2;
  });
  EXPECT_EQ(status, 0) << "-1: ended by a signal";
}

// A target name of the longest length a folder allows still gets a temporary beside it, cut
// short at a character's start, and is written.
TEST_F(AtomicFileTest, TheLongestNameAFolderAllowsCanBeWritten) {
  const long nameMax = pathconf(dir_.c_str(), _PC_NAME_MAX);
  ASSERT_GT(nameMax, 20);
  // Two-byte characters from an even and from an odd offset, so that one of them is cut inside
  // a character whatever the length of the temporary's ending.
  std::string accented;
  while (accented.size() + 3 <= static_cast<size_t>(nameMax)) accented += "\xc3\xa9";  // é
  const std::string pad(static_cast<size_t>(nameMax) - accented.size(), 'x');
  const std::string names[] = {std::string(static_cast<size_t>(nameMax), 'n'), accented + pad,
                               pad + accented};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    ASSERT_EQ(name.size(), static_cast<size_t>(nameMax));
    const std::string target = dir_ + "/" + name;
    nxAtomicFile file;
    ASSERT_TRUE(file.Open(target.c_str())) << std::strerror(errno);
    const std::string temporary = file.TemporaryPath().substr(dir_.size() + 1);
    EXPECT_LE(temporary.size(), static_cast<size_t>(nameMax));
    const size_t kept = temporary.find('.');
    ASSERT_NE(kept, std::string::npos);
    EXPECT_EQ(name.compare(0, kept, temporary, 0, kept), 0) << temporary;
    EXPECT_NE(static_cast<unsigned char>(name[kept]) & 0xC0, 0x80) << "cut inside a character";
    ASSERT_TRUE(file.Write(nxString("long")));
    ASSERT_TRUE(file.Commit()) << std::strerror(errno);
    EXPECT_EQ(Read(target), "long");
    EXPECT_EQ(Names(), std::vector<std::string>{name});
    unlink(target.c_str());
  }
}

// A write past the file-size limit fails with EFBIG, the process going on (SIGXFSZ left at its
// default would end it): the temporary is removed and the old file kept.
TEST_F(AtomicFileTest, AWritePastTheFileSizeLimitFailsAndRemovesTheTemporary) {
#ifdef __SANITIZE_THREAD__
  GTEST_SKIP() << "signals in a forked child under ThreadSanitizer";
#endif
  const std::string target = dir_ + "/frame.exr";
  Put(target, "old");
  const int status = InChild([&] {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 4096;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    nxAtomicFile file;
    if (!file.Open(target.c_str())) return 4;
    const std::string block(1 << 16, 'x');
    errno = 0;
    if (file.Write(block.data(), block.size()) && file.Commit()) return 1;
    return errno == EFBIG ? 0 : 2;
  });
  EXPECT_EQ(status, 0) << "-1: ended by a signal";
  EXPECT_EQ(Names(), std::vector<std::string>{"frame.exr"});
  EXPECT_EQ(Read(target), "old");
}

}  // namespace
