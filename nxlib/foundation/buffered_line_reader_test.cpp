// Tests of the buffered line reader, the stream line reader and the helpers beside them.
#include "nxlib/foundation/buffered_line_reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

class LineFiles : public testing::Test {
 protected:
  void TearDown() override {
    for (const std::string& p : paths) std::remove(p.c_str());
  }

  std::string Write(const std::string& bytes) {
    std::string path = testing::TempDir() + "line_reader_" + std::to_string(getpid()) + "_" +
                       std::to_string(paths.size());
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    paths.push_back(path);
    return path;
  }

  // Every line the buffered reader gives, until null.
  static std::vector<std::string> ReadBuffered(const std::string& path, int size) {
    nxBufferedLineReader reader;
    EXPECT_TRUE(reader.OpenFile(path));
    return Drain(reader, size);
  }

  static std::vector<std::string> Drain(nxBufferedLineReader& reader, int size) {
    std::vector<std::string> lines;
    std::vector<char> buffer(static_cast<size_t>(size));
    while (const char* line = reader.GetLine(buffer.data(), size)) {
      lines.emplace_back(line);
      if (lines.size() > 100000) break;
    }
    return lines;
  }

  static std::vector<std::string> ReadStream(const std::string& path, int size) {
    FILE* f = std::fopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr);
    std::vector<std::string> lines;
    std::vector<char> buffer(static_cast<size_t>(size));
    while (const char* line = nxGetLineFromFile(buffer.data(), size, f)) {
      lines.emplace_back(line);
      if (lines.size() > 100000) break;
    }
    std::fclose(f);
    return lines;
  }

  std::vector<std::string> paths;
};

using Lines = std::vector<std::string>;

TEST_F(LineFiles, BothReadersFollowTheSameLineRules) {
  struct Case {
    const char* name;
    std::string bytes;
    int size;
    Lines expected;
  };
  const Case kCases[] = {
      {"mixed line ends", "a\nb\r\nc\rd", 64, {"a\n", "b\n", "c\n", "d"}},
      {"empty file", "", 64, {}},
      {"empty lines, a lone CR last", "\n\r\n\r", 64, {"\n", "\n"}},
      {"carriage return at end", "abc\r", 64, {"abc"}},
      {"only a carriage return last", "x\n\r", 64, {"x\n"}},
      {"long line cut", "0123456789\nnxt\n", 5, {"0123", "nxt\n"}},
      {"three bytes in five", "abc\n", 5, {"abc\n"}},
      {"three bytes in four", "abc\n", 4, {"abc"}},
      {"size one", "abc\ndef", 1, {"", ""}},
      {"lone CR keeps the next byte", "a\rb\r\rc", 64, {"a\n", "b\n", "\n", "c"}},
      {"NUL bytes pass through", std::string("a\0b\n", 4), 64, {"a"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.bytes);
    EXPECT_EQ(ReadBuffered(path, c.size), c.expected);
    EXPECT_EQ(ReadStream(path, c.size), c.expected);
  }
}

TEST_F(LineFiles, BlockBoundariesAddNoLinesAndSplitNoLineEnds) {
  struct Case {
    const char* name;
    std::string bytes;
    Lines expected;
  };
  const std::string line63(63, 'x');
  std::string exact2048;
  Lines lines2048;
  for (int i = 0; i < 32; ++i) {
    exact2048 += line63 + "\n";
    lines2048.push_back(line63 + "\n");
  }
  Lines lines4096 = lines2048;
  lines4096.insert(lines4096.end(), lines2048.begin(), lines2048.end());
  // A CR as byte 2047 and its LF as byte 2048 (first of the second block).
  const std::string crlfSplit = std::string(2047, 'y') + "\r\nz\n";
  // A CR as the last byte of a full first block, then a plain byte.
  const std::string crThenByte = std::string(2047, 'y') + "\rz";
  // A CR as the very last byte of a file of exactly 2048 bytes.
  const std::string crAtExactEnd = std::string(2047, 'y') + "\r";
  const Case kCases[] = {
      {"2048 bytes ending in LF", exact2048, lines2048},
      {"4096 bytes ending in LF", exact2048 + exact2048, lines4096},
      {"CR LF across blocks", crlfSplit, {std::string(2047, 'y') + "\n", "z\n"}},
      {"CR at block end then byte", crThenByte, {std::string(2047, 'y') + "\n", "z"}},
      {"CR at exact end", crAtExactEnd, {std::string(2047, 'y')}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.bytes);
    EXPECT_EQ(ReadBuffered(path, 4096), c.expected);
    EXPECT_EQ(ReadStream(path, 4096), c.expected);
  }
}

TEST_F(LineFiles, LongLinesAcrossBlocksAreCutAndConsumed) {
  const std::string path = Write(std::string(5000, 'L') + "\nshort\n");
  EXPECT_EQ(ReadBuffered(path, 10), (Lines{std::string(9, 'L'), "short\n"}));
  EXPECT_EQ(ReadStream(path, 10), (Lines{std::string(9, 'L'), "short\n"}));
}

TEST_F(LineFiles, GetLineRefusesBadArgumentsWithoutReading) {
  const std::string path = Write("first\nsecond\n");
  nxBufferedLineReader reader;
  char buffer[16];
  EXPECT_EQ(reader.GetLine(buffer, sizeof buffer), nullptr);  // no file yet
  ASSERT_TRUE(reader.OpenFile(path));
  EXPECT_EQ(reader.GetLine(nullptr, 16), nullptr);
  EXPECT_EQ(reader.GetLine(buffer, 0), nullptr);
  EXPECT_EQ(reader.GetLine(buffer, -3), nullptr);
  ASSERT_NE(reader.GetLine(buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "first\n");

  FILE* f = std::fopen(path.c_str(), "rb");
  EXPECT_EQ(nxGetLineFromFile(nullptr, 16, f), nullptr);
  EXPECT_EQ(nxGetLineFromFile(buffer, 0, f), nullptr);
  EXPECT_EQ(nxGetLineFromFile(buffer, 16, nullptr), nullptr);
  ASSERT_NE(nxGetLineFromFile(buffer, sizeof buffer, f), nullptr);
  EXPECT_STREQ(buffer, "first\n");
  std::fclose(f);
}

TEST_F(LineFiles, RewindStartsOverAfterTheEnd) {
  const std::string path = Write(std::string(3000, 'r') + "\nlast");
  nxBufferedLineReader reader;
  ASSERT_TRUE(reader.OpenFile(path));
  const Lines first = Drain(reader, 8192);
  ASSERT_EQ(first.size(), 2u);
  char buffer[16];
  EXPECT_EQ(reader.GetLine(buffer, sizeof buffer), nullptr);
  reader.Rewind();
  EXPECT_EQ(Drain(reader, 8192), first);
}

TEST_F(LineFiles, PeekDoesNotConsume) {
  const std::string path = Write("ab");
  nxBufferedLineReader reader;
  ASSERT_TRUE(reader.OpenFile(path));
  char c = 0;
  ASSERT_TRUE(reader.PeekNextChar(c));
  EXPECT_EQ(c, 'a');
  ASSERT_TRUE(reader.GetNextChar(c));
  EXPECT_EQ(c, 'a');
  ASSERT_TRUE(reader.PeekNextChar(c));
  EXPECT_EQ(c, 'b');
  ASSERT_TRUE(reader.GetNextChar(c));
  EXPECT_EQ(c, 'b');
  EXPECT_FALSE(reader.PeekNextChar(c));
  EXPECT_FALSE(reader.GetNextChar(c));
}

TEST_F(LineFiles, OpenFileFailsForMissingFileAndCloseIsSafe) {
  nxBufferedLineReader reader;
  EXPECT_FALSE(reader.OpenFile(testing::TempDir() + "no_such_file_here.txt"));
  EXPECT_FALSE(reader.LoadNextBlock());
  reader.CloseFile();
  reader.CloseFile();
}

// Each format bounds its lines: one longer than the bound ends the reading with a message naming
// the file and the line; one exactly as long is read (cut to the buffer) as before.
TEST_F(LineFiles, LineLongerThanTheFormatAllowsIsAnErrorNamingFileAndLine) {
  struct Case {
    const char* name;
    std::string second;  // the line after "ok\n"
    bool tooLong;
  };
  const Case kCases[] = {
      {"at the bound", std::string(16, 'x') + "\n", false},
      {"one past the bound", std::string(17, 'x') + "\n", true},
      {"past the bound, CR ended", std::string(40, 'x') + "\r", true},
      {"past the bound, no line end", std::string(5000, 'x'), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("ok\n" + c.second + "\nafter\n");
    nxBufferedLineReader reader(16);
    ASSERT_TRUE(reader.OpenFile(path));
    char buffer[8];
    ASSERT_NE(reader.GetLine(buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "ok\n");
    EXPECT_EQ(reader.GetLine(buffer, sizeof buffer) == nullptr, c.tooLong);
    EXPECT_EQ(reader.LineTooLong(), c.tooLong);
    EXPECT_EQ(std::string(reader.Failure().Str()),
              c.tooLong ? path + ": line 2 is longer than 16 bytes" : "");
    // Nothing more is read after the error.
    if (c.tooLong) {
      EXPECT_EQ(reader.GetLine(buffer, sizeof buffer), nullptr);
    }

    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(nxGetLineFromFile(buffer, sizeof buffer, f, 16), nullptr);
    errno = 0;
    EXPECT_EQ(nxGetLineFromFile(buffer, sizeof buffer, f, 16) == nullptr, c.tooLong);
    if (c.tooLong) {
      EXPECT_EQ(errno, EOVERFLOW);
    }
    std::fclose(f);
  }
}

// A read error is no end of the data: the reader says so, names the file and the reason, and
// reads nothing more. /proc/self/mem is a regular file whose first bytes (address 0) never read.
TEST_F(LineFiles, ReadErrorIsToldApartFromTheEnd) {
  nxBufferedLineReader reader;
  ASSERT_TRUE(reader.OpenFile("/proc/self/mem"));
  char buffer[64];
  EXPECT_EQ(reader.GetLine(buffer, sizeof buffer), nullptr);
  EXPECT_TRUE(reader.ReadFailed());
  EXPECT_TRUE(reader.Failed());
  EXPECT_FALSE(reader.LineTooLong());
  EXPECT_EQ(std::string(reader.Failure().Str()),
            "/proc/self/mem: line 1 cannot be read: Input/output error");
  EXPECT_EQ(reader.GetLine(buffer, sizeof buffer), nullptr);
  EXPECT_TRUE(reader.ReadFailed());

  // The plain end, with or without a last line end, and at a block boundary, fails nothing.
  for (const std::string& bytes :
       {std::string("a\nb"), std::string("a\n"), std::string(nxBufferedLineReader::kBlockSize, 'x'),
        std::string(nxBufferedLineReader::kBlockSize - 1, 'x') + "\r", std::string()}) {
    SCOPED_TRACE(bytes.size());
    nxBufferedLineReader plain;
    ASSERT_TRUE(plain.OpenFile(Write(bytes)));
    Drain(plain, 4096);
    EXPECT_FALSE(plain.ReadFailed());
    EXPECT_FALSE(plain.Failed());
    EXPECT_EQ(std::string(plain.Failure().Str()), "");
  }
}

// A 3 GB file without a line end (sparse: nothing is stored) passed the 32-bit count of a line
// and was written before the buffer; now the bound ends it after a megabyte.
TEST_F(LineFiles, SparseThreeGigabyteFileWithoutLineEndStopsAtTheBound) {
  const std::string path = Write("");
  ASSERT_EQ(truncate(path.c_str(), off_t{3} << 30), 0);
  nxBufferedLineReader reader;
  ASSERT_TRUE(reader.OpenFile(path));
  char buffer[255];
  EXPECT_EQ(reader.GetLine(buffer, sizeof buffer), nullptr);
  EXPECT_TRUE(reader.LineTooLong());
  EXPECT_EQ(std::string(reader.Failure().Str()),
            path + ": line 1 is longer than " + std::to_string(kNxDefaultMaxLineLength) + " bytes");
}

// A device never ends: the buffered reader refuses to open it, and a stream already open on it
// (here /dev/zero) ends at the bound.
TEST_F(LineFiles, EndlessDeviceIsRefusedOrEndsAtTheBound) {
  nxBufferedLineReader reader;
  EXPECT_FALSE(reader.OpenFile("/dev/zero"));
  EXPECT_EQ(std::string(reader.Failure().Str()),
            "/dev/zero is a character device, not a regular file");
  FILE* zero = std::fopen("/dev/zero", "rb");
  ASSERT_NE(zero, nullptr);
  char buffer[64];
  errno = 0;
  EXPECT_EQ(nxGetLineFromFile(buffer, sizeof buffer, zero, 100000), nullptr);
  EXPECT_EQ(errno, EOVERFLOW);
  std::fclose(zero);
}

TEST_F(LineFiles, CheckFileExists) {
  const std::string path = Write("x");
  EXPECT_TRUE(nxCheckFileExists(path.c_str()));
  EXPECT_FALSE(nxCheckFileExists(""));
  EXPECT_FALSE(nxCheckFileExists((path + ".missing").c_str()));
  EXPECT_TRUE(nxCheckFileExists(testing::TempDir().c_str()));  // a directory counts
  // A named pipe without a writer answers at once instead of waiting for one.
  const std::string fifo = path + ".fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  paths.push_back(fifo);
  EXPECT_TRUE(nxCheckFileExists(fifo.c_str()));
}

TEST(Angles, NormaliseToPlusMinus180Degrees) {
  struct Case {
    double in, out;
  };
  const Case kCases[] = {{190, -170}, {-190, 170},  {540, -180}, {360, 0}, {-360, 0},
                         {180, 180},  {-180, -180}, {45, 45},    {721, 1}, {-900, 180}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_DOUBLE_EQ(nxNormaliseToPlusMinus180Degrees(c.in), c.out);
  }
}

TEST(VectorOrder, LexicographicOnXYZ) {
  EXPECT_TRUE(nxVector(1, 2, 3) < nxVector(1, 2, 4));
  EXPECT_TRUE(nxVector(0, 9, 9) < nxVector(1, 0, 0));
  EXPECT_TRUE(nxVector(1, 0, 9) < nxVector(1, 1, 0));
  EXPECT_FALSE(nxVector(1, 2, 3) < nxVector(1, 2, 3));
  EXPECT_FALSE(nxVector(1, 2, 4) < nxVector(1, 2, 3));
  std::set<nxVector> keys = {{1, 2, 3}, {1, 2, 3}, {0, 0, 1}};
  EXPECT_EQ(keys.size(), 2u);
}

}  // namespace
