// Threaded image operators: the operator base with its scanline and column threading, addition
// with multipliers, binary per-pixel operations and alpha compositing.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "nxlib/foundation/vector.h"

class nxImage;
class nxFImage;
class nxFColFilter;

// The empty root of all operators.
class nxImageOp {};

// Reported by OperateThreaded, followed by what the failing line threw.
inline constexpr char kNxImageOpFailed[] = "Image operation failed: ";

class nxImageApplyOp;

// The first failure of one OperateThreaded call, kept by whichever worker meets it.
class nxImageOpFailure {
 public:
  void Record(const char* what);
  bool Failed() const { return failed_.load(); }
  // Read once the workers are joined.
  const std::string& Message() const { return message_; }

 private:
  std::mutex mutex_;  // guards message_; a leaf
  std::atomic<bool> failed_{false};
  std::string message_;
};

// The bodies run on the worker threads of OperateThreaded: thread `thread` of `threads` renders
// every threads-th row (or column) of the rectangle, starting at its own index. An exception
// ends the body's lines and goes to `failure` (none: it is dropped).
struct nxImageOperatorScanlineThreadFunction {
  nxImageApplyOp* op;
  int32_t thread, threads, x, y, width, height;
  nxImageOpFailure* failure = nullptr;
  void operator()() const;
};

struct nxImageOperatorColumnThreadFunction {
  nxImageApplyOp* op;
  int32_t thread, threads, x, y, width, height;
  nxImageOpFailure* failure = nullptr;
  void operator()() const;
};

// Computes the pixels of destination over a rectangle from its sources. Owns no image.
// Rectangles are in absolute pixel coordinates (images with other origins line up) and must lie
// inside the destination and, for the per-pixel operators, inside every source.
class nxImageApplyOp : public nxImageOp {
 public:
  nxImageApplyOp();
  virtual ~nxImageApplyOp();
  virtual void Render(int x, int y, int width, int height) = 0;

  void SuggestNumThreads(int threads) { numThreads_ = threads; }
  int NumThreads() const { return numThreads_; }
  // Renders single rows (or columns) on threadCount threads, every n-th line each, joined before
  // returning; fewer than one thread renders nothing. An operator that reads other lines of a
  // source that is also its destination works from a copy of the destination. The lines of a
  // worker that cannot be started are rendered on the calling thread. False, with an error line,
  // when a line failed: a worker's exception ends its lines, and the first one is reported.
  bool OperateThreaded(int threadCount, bool byColumns, bool readsOtherColumns, bool readsOtherRows,
                       int x, int y, int width, int height);

  // Assigned by the owner before Render.
  nxFImage* destination = nullptr;

 protected:
  void SetSource(size_t index, const nxImage* image);
  const nxImage* Source(size_t index) const {
    return index < sources_.size() ? sources_[index] : nullptr;
  }

 private:
  std::vector<const nxImage*> sources_;
  int32_t numThreads_;
};

// destination = front x frontMultiplier + back x backMultiplier, per channel.
class nxImageAdd : public nxImageApplyOp {
 public:
  nxImageAdd() = default;
  ~nxImageAdd() override = default;
  void SetSourceBack(const nxFImage& image);
  void SetSourceFront(const nxFImage& image);
  void SetBackMultiplier(const nxFCol& m) { backMultiplier_ = m; }
  void SetFrontMultiplier(const nxFCol& m) { frontMultiplier_ = m; }
  // Present with 4-byte channels; Render also needs three channels.
  static bool CheckImage(const nxImage* image);
  void Render(int x, int y, int width, int height) override;

 private:
  nxFCol backMultiplier_{1.0f, 1.0f, 1.0f};
  nxFCol frontMultiplier_{1.0f, 1.0f, 1.0f};
};

// A run of pixels; owns nothing.
struct nxFColVec {
  nxFCol* pixels;
  int32_t count;
};

class nxFColVecBinaryOp {
 public:
  virtual ~nxFColVecBinaryOp() = default;
  virtual void Operate(nxFColVec& destination, const nxFColVec& back, const nxFColVec& front) = 0;
};

using nxFColVecBinaryFunction = void (*)(nxFColVec& destination, const nxFColVec& back,
                                         const nxFColVec& front);

// Runs a per-pixel function over rows of the back and front images into the destination.
class nxImageBinaryOp : public nxImageApplyOp {
 public:
  nxImageBinaryOp() = default;
  ~nxImageBinaryOp() override = default;
  void SetSourceBack(const nxFImage& image);
  void SetSourceFront(const nxFImage& image);
  // Each form clears the other.
  void SetOperator(nxFColVecBinaryFunction function) {
    function_ = function;
    object_ = nullptr;
  }
  void SetOperator(nxFColVecBinaryOp& object) {
    object_ = &object;
    function_ = nullptr;
  }
  void Render(int x, int y, int width, int height) override;

 private:
  nxFColVecBinaryFunction function_ = nullptr;
  nxFColVecBinaryOp* object_ = nullptr;  // not owned
};

class nxImageMultiply : public nxImageBinaryOp {
 public:
  nxImageMultiply();
  ~nxImageMultiply() override = default;
};

// A front channel of exactly 0 keeps the back value.
class nxImageDivide : public nxImageBinaryOp {
 public:
  nxImageDivide();
  ~nxImageDivide() override = default;
};

// Front over back with a per-channel alpha image.
class nxImageComposite : public nxImageApplyOp {
 public:
  nxImageComposite() = default;
  ~nxImageComposite() override = default;
  void SetSourceBack(const nxFImage& image);
  void SetSourceFront(const nxFImage& image);
  void SetSourceFrontAlpha(const nxFImage& image);
  void SetIsFrontPremultiplied(bool premultiplied) { premultiplied_ = premultiplied; }
  void SetAlphaFilter(bool use, const nxFColFilter* filter) {
    useAlphaFilter_ = use;
    alphaFilter_ = filter;
  }
  void Render(int x, int y, int width, int height) override;

 private:
  bool premultiplied_ = true;
  bool useAlphaFilter_ = false;
  const nxFColFilter* alphaFilter_ = nullptr;  // not owned
};

// The per-pixel operators need three 4-byte channels, so a pixel is one nxFCol.
bool nxIsFColImage(const nxImage* image);
// The pixel at absolute coordinates (x, y); no range check.
nxFCol* nxFColAt(nxImage& image, int x, int y);
const nxFCol* nxFColAt(const nxImage& image, int x, int y);
