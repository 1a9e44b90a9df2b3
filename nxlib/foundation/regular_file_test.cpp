// Tests of opening only regular files: every other kind is refused at once, with its name.
#include "nxlib/foundation/regular_file.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class RegularFile : public testing::Test {
 protected:
  void SetUp() override {
    std::string patternText = lvtest::TemporaryPattern("lv_regular_file_");
    char* pattern = patternText.data();
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    for (const char* name : {"plain", "fifo", "socket", "to_fifo", "to_plain", "folder"}) {
      const std::string path = dir_ + "/" + name;
      if (unlink(path.c_str()) != 0) rmdir(path.c_str());
    }
    rmdir(dir_.c_str());
  }
  std::string dir_;
};

// A named pipe without a writer would hold an ordinary open forever: each kind is refused before
// anything waits, through a link too, and a regular file behind a link opens.
TEST_F(RegularFile, OnlyRegularFilesOpenAndEveryOtherKindIsNamed) {
  const std::string plain = dir_ + "/plain", fifo = dir_ + "/fifo", socket = dir_ + "/socket";
  const std::string folder = dir_ + "/folder";
  FILE* f = std::fopen(plain.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("text", f);
  std::fclose(f);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(symlink(fifo.c_str(), (dir_ + "/to_fifo").c_str()), 0);
  ASSERT_EQ(symlink(plain.c_str(), (dir_ + "/to_plain").c_str()), 0);

  struct Case {
    std::string path;
    const char* refusal;  // null: opens
  };
  const Case kCases[] = {
      {plain, nullptr},
      {dir_ + "/to_plain", nullptr},
      {fifo, " is a named pipe, not a regular file"},
      {dir_ + "/to_fifo", " is a named pipe, not a regular file"},
      {folder, " is a folder, not a regular file"},
      {socket, " is a socket, not a regular file"},
      {"/dev/zero", " is a character device, not a regular file"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    nxString refusal("stale");
    FILE* stream = nxOpenRegularFileStream(c.path.c_str(), &refusal);
    if (!c.refusal) {
      ASSERT_NE(stream, nullptr);
      char text[8] = {};
      EXPECT_EQ(std::fread(text, 1, sizeof text, stream), 4u);
      EXPECT_STREQ(text, "text");
      std::fclose(stream);
      EXPECT_EQ(refusal.Length(), 0u);
      EXPECT_TRUE(nxRegularFileCheck(c.path.c_str()));
      continue;
    }
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(std::string(refusal.Str()), c.path + c.refusal);
    EXPECT_EQ(nxOpenRegularFile(c.path.c_str()), -1);
    nxString checked;
    EXPECT_FALSE(nxRegularFileCheck(c.path.c_str(), &checked));
    EXPECT_EQ(std::string(checked.Str()), c.path + c.refusal);
  }
  close(s);
}

// A missing file is the caller's to report in its own words: no refusal, errno kept.
TEST_F(RegularFile, MissingFileFailsWithoutARefusal) {
  nxString refusal("stale");
  errno = 0;
  EXPECT_EQ(nxOpenRegularFile((dir_ + "/missing").c_str(), &refusal), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(refusal.Length(), 0u);
  EXPECT_EQ(nxOpenRegularFileStream(nullptr, &refusal), nullptr);
  EXPECT_EQ(nxOpenRegularFileStream("", &refusal), nullptr);
  EXPECT_TRUE(nxRegularFileCheck((dir_ + "/missing").c_str()));
}

}  // namespace
