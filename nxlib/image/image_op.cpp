// The image operator base, its threading, and the per-pixel operators.
#include "nxlib/image/image_op.h"

#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include "nxlib/foundation/cores.h"
#include "nxlib/foundation/thread_start.h"
#include "nxlib/image/colour_filter.h"
#include "nxlib/image/image.h"
#include "nxlib/nodes/report.h"

// A null pointer gives false, so the Render methods can pass the result of Source() for an unset
// slot straight in.
bool nxIsFColImage(const nxImage* image) {
  return image && image->HasPixels() && image->BytesPerChannel() == 4 && image->Channels() == 3;
}

// PixelAddress counts from the image's own corner, hence the subtraction: with OriginX 10,
// absolute x = 11 is column 1.
nxFCol* nxFColAt(nxImage& image, int x, int y) {
  return reinterpret_cast<nxFCol*>(image.PixelAddress(x - image.OriginX(), y - image.OriginY()));
}

const nxFCol* nxFColAt(const nxImage& image, int x, int y) {
  return reinterpret_cast<const nxFCol*>(
      image.PixelAddress(x - image.OriginX(), y - image.OriginY()));
}

nxImageApplyOp::nxImageApplyOp() : numThreads_(nxNumCoresToUse()) {}

nxImageApplyOp::~nxImageApplyOp() = default;

// Slots can be set in any order: setting index 2 first makes three slots, with 0 and 1 null. Only
// the pointer is kept, so the image must outlive its use here.
void nxImageApplyOp::SetSource(size_t index, const nxImage* image) {
  if (sources_.size() <= index) sources_.resize(index + 1, nullptr);
  sources_[index] = image;
}

void nxImageOpFailure::Record(const char* what) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Test and write happen under one lock, so of several failing workers the first keeps its
  // message and later ones change nothing. A null text is stored as an empty one.
  if (!failed_.load()) message_ = what ? what : "";
  failed_ = true;
}

namespace {

// Exceptions never leave a worker's top: the body's remaining lines are given up and the
// failure kept for the caller, who reports it once the workers are joined.
template <class Body>
void RunGuarded(nxImageOpFailure* failure, const Body& body) {
  // An exception that left a std::thread's function would end the whole program through
  // std::terminate.
  try {
    body();
  } catch (const std::exception& e) {
    if (failure) failure->Record(e.what());
  } catch (...) {
    if (failure) failure->Record("unknown exception");
  }
}

}  // namespace

void nxImageOperatorScanlineThreadFunction::operator()() const {
  RunGuarded(failure, [this] {
    // Starts differ modulo threads, so no two workers share a row. Thread 2 of 4 over rows 0 to 7
    // renders 2 and 6. A start beyond the last row renders nothing, so there may be more workers
    // than rows.
    for (int row = y + thread % threads; row < y + height; row += threads)
      op->Render(x, row, width, 1);
  });
}

void nxImageOperatorColumnThreadFunction::operator()() const {
  RunGuarded(failure, [this] {
    for (int column = x + thread % threads; column < x + width; column += threads)
      op->Render(column, y, 1, height);
  });
}

bool nxImageApplyOp::OperateThreaded(int threadCount, bool byColumns, bool readsOtherColumns,
                                     bool readsOtherRows, int x, int y, int width, int height) {
  nxFImage* callerDestination = destination;
  std::unique_ptr<nxFImage> copy;
  // A row worker writes whole rows, so only reads of other rows can meet pixels that another
  // worker has changed; for column workers the same holds for columns.
  const bool readsAcross = byColumns ? readsOtherColumns : readsOtherRows;
  if (readsAcross && destination) {
    bool isSource = false;
    for (const nxImage* s : sources_) isSource = isSource || s == destination;
    if (isSource) {
      // Workers write to the copy while the sources still point at the unchanged original. It
      // starts with all the pixels, so those outside the rectangle survive being copied back.
      copy = std::make_unique<nxFImage>(*destination);
      destination = copy.get();
    }
  }
  nxImageOpFailure failure;
  if (threadCount >= 1) {
    std::vector<std::thread> threads;
    std::vector<int> notStarted;
    // With the room reserved, push_back needs no memory once a thread runs. If it threw there,
    // destroying the running thread object would end the program.
    threads.reserve(static_cast<size_t>(threadCount));
    for (int i = 0; i < threadCount; ++i) {
      try {
        if (byColumns)
          threads.push_back(nxStartThread(nxImageOperatorColumnThreadFunction{
              this, i, threadCount, x, y, width, height, &failure}));
        else
          threads.push_back(nxStartThread(nxImageOperatorScanlineThreadFunction{
              this, i, threadCount, x, y, width, height, &failure}));
      } catch (const std::system_error&) {
        // Only the index is noted, so the remaining workers are still started before this thread
        // takes on rendering of its own.
        notStarted.push_back(i);
      }
    }
    // Lines of workers that could not be started, so that none is skipped.
    for (int i : notStarted) {
      if (byColumns)
        nxImageOperatorColumnThreadFunction{this, i, threadCount, x, y, width, height, &failure}();
      else
        nxImageOperatorScanlineThreadFunction{this, i,     threadCount, x,
                                              y,    width, height,      &failure}();
    }
    // The workers hold pointers to failure and write through destination, so they must all end
    // before the copy goes back, the message is read or the locals die.
    for (std::thread& t : threads) t.join();
  }
  // This also happens after a failure, so the lines that were finished reach the caller's image in
  // place as well.
  if (copy) {
    *callerDestination = *copy;
    destination = callerDestination;
  }
  if (failure.Failed()) {
    nxError(nxString(kNxImageOpFailed) + failure.Message().c_str());
    return false;
  }
  return true;
}

// ---- addition

void nxImageAdd::SetSourceBack(const nxFImage& image) { SetSource(0, &image); }
void nxImageAdd::SetSourceFront(const nxFImage& image) { SetSource(1, &image); }

bool nxImageAdd::CheckImage(const nxImage* image) {
  return image && image->HasPixels() && image->BytesPerChannel() == 4;
}

void nxImageAdd::Render(int x, int y, int width, int height) {
  const nxImage* back = Source(0);
  const nxImage* front = Source(1);
  // A missing or unsuitable operand leaves the destination as it was. Nothing is thrown, so
  // OperateThreaded counts it as success.
  if (!nxIsFColImage(destination) || !nxIsFColImage(back) || !nxIsFColImage(front)) return;
  const nxFCol bm = backMultiplier_;
  const nxFCol fm = frontMultiplier_;
  for (int py = y; py < y + height; ++py) {
    nxFCol* d = nxFColAt(*destination, x, py);
    const nxFCol* b = nxFColAt(*back, x, py);
    const nxFCol* f = nxFColAt(*front, x, py);
    for (int k = 0; k < width; ++k) {
      // Both operands are read before the pixel is written, so the destination may itself be the
      // back or front image, as it is for += and -=.
      const nxFCol bk = b[k];
      const nxFCol fk = f[k];
      d[k] =
          nxFCol(fk.r * fm.r + bk.r * bm.r, fk.g * fm.g + bk.g * bm.g, fk.b * fm.b + bk.b * bm.b);
    }
  }
}

// ---- binary operations

void nxImageBinaryOp::SetSourceBack(const nxFImage& image) { SetSource(0, &image); }
void nxImageBinaryOp::SetSourceFront(const nxFImage& image) { SetSource(1, &image); }

void nxImageBinaryOp::Render(int x, int y, int width, int height) {
  const nxImage* back = Source(0);
  const nxImage* front = Source(1);
  if (!nxIsFColImage(destination) || !nxIsFColImage(back) || !nxIsFColImage(front)) return;
  if (!function_ && !object_) return;
  for (int py = y; py < y + height; ++py) {
    nxFColVec d{nxFColAt(*destination, x, py), width};
    // nxFColVec has one non-const pointer for every role, so the const is cast away for the
    // operands. An operator must not write through back or front.
    const nxFColVec b{const_cast<nxFCol*>(nxFColAt(*back, x, py)), width};
    const nxFColVec f{const_cast<nxFCol*>(nxFColAt(*front, x, py)), width};
    if (function_)
      function_(d, b, f);
    else
      object_->Operate(d, b, f);
  }
}

namespace {

void MultiplyRuns(nxFColVec& d, const nxFColVec& b, const nxFColVec& f) {
  for (int k = 0; k < d.count; ++k)
    d.pixels[k] = nxFCol(b.pixels[k].r * f.pixels[k].r, b.pixels[k].g * f.pixels[k].g,
                         b.pixels[k].b * f.pixels[k].b);
}

// The comparison also holds for -0, so 6 / -0 gives 6, but not for NaN, so 8 / NaN gives NaN.
float DivideOrKeep(float back, float front) { return front == 0.0f ? back : back / front; }

void DivideRuns(nxFColVec& d, const nxFColVec& b, const nxFColVec& f) {
  for (int k = 0; k < d.count; ++k)
    d.pixels[k] = nxFCol(DivideOrKeep(b.pixels[k].r, f.pixels[k].r),
                         DivideOrKeep(b.pixels[k].g, f.pixels[k].g),
                         DivideOrKeep(b.pixels[k].b, f.pixels[k].b));
}

}  // namespace

nxImageMultiply::nxImageMultiply() { SetOperator(MultiplyRuns); }
nxImageDivide::nxImageDivide() { SetOperator(DivideRuns); }

// ---- compositing

void nxImageComposite::SetSourceBack(const nxFImage& image) { SetSource(0, &image); }
void nxImageComposite::SetSourceFront(const nxFImage& image) { SetSource(1, &image); }
void nxImageComposite::SetSourceFrontAlpha(const nxFImage& image) { SetSource(2, &image); }

void nxImageComposite::Render(int x, int y, int width, int height) {
  const nxImage* back = Source(0);
  const nxImage* front = Source(1);
  const nxImage* alpha = Source(2);
  if (!nxIsFColImage(destination) || !nxIsFColImage(back) || !nxIsFColImage(front) ||
      !nxIsFColImage(alpha))
    return;
  // With the flag on but no filter set, the raw alpha is used.
  const bool filter = useAlphaFilter_ && alphaFilter_;
  for (int py = y; py < y + height; ++py) {
    nxFCol* d = nxFColAt(*destination, x, py);
    const nxFCol* b = nxFColAt(*back, x, py);
    const nxFCol* f = nxFColAt(*front, x, py);
    const nxFCol* a = nxFColAt(*alpha, x, py);
    for (int k = 0; k < width; ++k) {
      const nxFCol ak = filter ? (*alphaFilter_)(a[k]) : a[k];
      const nxFCol bk = b[k];
      const nxFCol fk = f[k];
      // A premultiplied front already carries its alpha and is added unweighted. With alpha 0.5,
      // back 1 and front 0.5 this gives 0.5 + 0.5 = 1, where the straight form gives 0.25 + 0.5 =
      // 0.75.
      if (premultiplied_)
        d[k] = nxFCol((1.0f - ak.r) * bk.r + fk.r, (1.0f - ak.g) * bk.g + fk.g,
                      (1.0f - ak.b) * bk.b + fk.b);
      else
        d[k] = nxFCol(ak.r * fk.r + (1.0f - ak.r) * bk.r, ak.g * fk.g + (1.0f - ak.g) * bk.g,
                      ak.b * fk.b + (1.0f - ak.b) * bk.b);
    }
  }
}

// ---- arithmetic of float images

namespace {

// The image is both destination and back, and the work is done on the calling thread. The
// rectangle is the image's own, so other must cover it in absolute coordinates. If either lacks
// float RGB pixels, the image comes back unchanged.
template <class Op>
nxFImage& Apply(nxFImage& image, const nxFImage& other, Op& op) {
  op.destination = &image;
  op.SetSourceBack(image);
  op.SetSourceFront(other);
  op.Render(image.OriginX(), image.OriginY(), image.Width(), image.Height());
  return image;
}

}  // namespace

nxFImage& nxFImage::operator+=(const nxFImage& other) {
  nxImageAdd op;
  return Apply(*this, other, op);
}

nxFImage& nxFImage::operator-=(const nxFImage& other) {
  nxImageAdd op;
  // Front times -1 plus back times the default 1 is back minus front.
  op.SetFrontMultiplier(nxFCol(-1.0f, -1.0f, -1.0f));
  return Apply(*this, other, op);
}

nxFImage& nxFImage::operator*=(const nxFImage& other) {
  nxImageMultiply op;
  return Apply(*this, other, op);
}

nxFImage& nxFImage::operator/=(const nxFImage& other) {
  nxImageDivide op;
  return Apply(*this, other, op);
}
