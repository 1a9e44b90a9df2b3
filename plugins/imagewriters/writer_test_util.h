// Test helpers of the writer tests: captured output, a scratch folder and small float images.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nxlib/image/image.h"
#include "tests/support/test_paths.h"

namespace writer_test {

struct Output {
  std::string out;
  std::string err;
};

template <class F>
Output Capture(F f) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  f();
  Output o;
  o.out = testing::internal::GetCapturedStdout();
  o.err = testing::internal::GetCapturedStderr();
  return o;
}

// A fresh folder per test, removed afterwards.
class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string patternText = lvtest::TemporaryPattern("lv_writers_");
    char* pattern = patternText.data();
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  // Names in the folder, sorted: shows that no temporary was left behind.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder_;
};

// While it lives, files cannot grow beyond `bytes`: writes past it fail with EFBIG, as on a
// full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

inline std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Row-major values, row 0 first.
inline nxFloatMap MakeMap(int width, int height, const std::vector<float>& values) {
  nxFloatMap map;
  map.Init(0, 0, width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) map.Pixel(x, y) = values[static_cast<size_t>(y) * width + x];
  }
  return map;
}

// A float RGB image whose pixel (x, y) is colour(x, y).
template <class F>
nxFImage MakeImage(int width, int height, F colour) {
  nxFImage image;
  image.Init(0, 0, width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.Pixel(x, y) = colour(x, y);
  }
  return image;
}

// A float image of any channel count whose samples are sample(x, y, c).
template <class F>
nxImage MakeFloatImage(int width, int height, int channels, F sample) {
  nxImage image(channels, 4);
  image.Init(0, 0, width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      auto* p = reinterpret_cast<float*>(image.PixelAddress(x, y));
      for (int c = 0; c < channels; ++c) p[c] = sample(x, y, c);
    }
  }
  return image;
}

}  // namespace writer_test
