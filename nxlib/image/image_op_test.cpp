// Tests of the threaded image operators and the blurs.
#include "nxlib/image/image_op.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "nxlib/foundation/cores.h"
#include "nxlib/foundation/thread_start_test_util.h"
#include "nxlib/image/colour_filter.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_blur.h"

namespace {

// A grey image one pixel high with its origin at 0, 0: Row({1, 2, 3}) is three pixels wide and its
// pixel 1 is (2, 2, 2).
nxFImage Row(std::initializer_list<float> values) {
  nxFImage image;
  image.Init(0, 0, static_cast<int>(values.size()), 1);
  int i = 0;
  for (float v : values) image.Pixel(i++, 0) = nxFCol(v, v, v);
  return image;
}

nxFImage Filled(int w, int h, nxFCol c, int x0 = 0, int y0 = 0) {
  nxFImage image;
  image.Init(x0, y0, w, h);
  image.Fill(c);
  return image;
}

// The fixed seed gives the same pixels at each call with the same arguments. Values run from -1 to
// 2, so a result clamped to 0..1 would differ. Pixel counts from the image's corner, so the origin
// doesn't enter the loops.
nxFImage Random(int w, int h, int x0, int y0, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1.0f, 2.0f);
  nxFImage image;
  image.Init(x0, y0, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.Pixel(x, y) = nxFCol(u(rng), u(rng), u(rng));
  return image;
}

// Compares exactly, without a tolerance, because threaded and single rendering do the same
// arithmetic for each pixel. Origins are not compared.
bool Same(const nxFImage& a, const nxFImage& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (!(a.Pixel(x, y) == b.Pixel(x, y))) return false;
  return true;
}

// Doubles the colour: a filter that shows it was applied.
class DoubleFilter : public nxFColFilter {
 public:
  nxFCol operator()(const nxFCol& c) const override { return nxFCol(2 * c.r, 2 * c.g, 2 * c.b); }
};

}  // namespace

// A 3 x 3 kernel blur reads other rows and columns, so in place it needs the protected copy.
TEST(ImageApplyOp, ThreadedRenderEqualsSingleThreaded) {
  nxFilterKernel kernel;
  kernel.Allocate(3, 3);
  // The nine weights run from 0.05 to 0.45 and are all different, so a neighbour that was already
  // overwritten when it is read changes the result.
  for (int i = 0; i < 9; ++i) kernel.weights[static_cast<size_t>(i)] = 0.05f * (i + 1);
  struct Case {
    int threads;
    bool byColumns, inPlace;
    int x0, y0;
  };
  // Forty workers exceed both the 8 rows and the 10 columns of the rectangle, so some get no line.
  // Counts of 0 and -2 must render nothing.
  const Case kCases[] = {{1, false, false, 0, 0}, {3, false, false, 0, 0}, {3, true, false, 0, 0},
                         {4, false, true, 0, 0},  {4, true, true, 0, 0},   {40, false, true, 0, 0},
                         {40, true, false, 0, 0}, {5, false, true, 7, -3}, {2, true, true, -4, 9},
                         {0, false, false, 0, 0}, {-2, true, true, 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.threads) + (c.byColumns ? " columns" : " rows") +
                 (c.inPlace ? " in place" : " separate") + " at " + std::to_string(c.x0));
    const nxFImage source = Random(13, 11, c.x0, c.y0, 7);
    // Rectangle inside the image, away from its first row and column.
    const int rx = c.x0 + 1, ry = c.y0 + 2, rw = 10, rh = 8;
    // The expected image starts with what the tested destination holds beforehand, so the
    // comparison covers the pixels outside the rectangle too.
    nxFImage expected = c.inPlace ? source : Filled(13, 11, nxFCol(5, 5, 5), c.x0, c.y0);
    if (c.threads >= 1) {
      nxImageKernelBlur single;
      single.SetBlurKernel(kernel);
      // The reference reads the separate const source even for an in-place case, so none of its
      // inputs is overwritten while it runs.
      single.SetBlurSource(source);
      single.SetBlurDestination(expected);
      single.Render(rx, ry, rw, rh);
    }
    nxFImage image = source;
    nxFImage separate = Filled(13, 11, nxFCol(5, 5, 5), c.x0, c.y0);
    nxImageKernelBlur threaded;
    threaded.SetBlurKernel(kernel);
    threaded.SetBlurSource(image);
    threaded.SetBlurDestination(c.inPlace ? image : separate);
    // Both read flags are on, so an in-place case gets its copy by rows as well as by columns.
    threaded.OperateThreaded(c.threads, c.byColumns, true, true, rx, ry, rw, rh);
    EXPECT_TRUE(Same(c.inPlace ? image : separate, expected));
    EXPECT_EQ(threaded.destination, c.inPlace ? &image : &separate) << "destination restored";
  }
}

// One row per case: the operator, its operands and the pixel it must give.
TEST(ImageOperators, PerPixelCases) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const DoubleFilter doubler;
  enum Kind { Add, Subtract, Multiply, Divide, DivideAssign, Composite, NoOperator };
  struct Case {
    const char* name;
    Kind kind;
    nxFCol back, front, alpha;
    nxFCol backMul, frontMul;
    bool premultiplied;
    const nxFColFilter* filter;
    nxFCol expected;
  };
  const nxFCol one(1, 1, 1);
  // Operands that a kind doesn't use are filled with one. In the multiplier case the back factors
  // come first: red is 10 x 0.5 + 1 x 2 = 7, green 20 x 1 + 2 x 0 = 20, blue 30 x 0 - 3 = -3. With
  // the doubled alpha, red is (1 - 0.5) x 1 + 0.5 = 1.
  const Case kCases[] = {
      {"add", Add, {1, 2, 3}, {10, 20, 30}, one, one, one, true, nullptr, {11, 22, 33}},
      {"add with multipliers",
       Add,
       {1, 2, 3},
       {10, 20, 30},
       one,
       {2, 0, -1},
       {0.5f, 1, 0},
       true,
       nullptr,
       {7, 20, -3}},
      {"-= in place",
       Subtract,
       {1, 2, 3},
       {0.5f, 4, -1},
       one,
       one,
       one,
       true,
       nullptr,
       {0.5f, -2, 4}},
      {"multiply", Multiply, {2, -3, 4}, {0.5f, 2, 0}, one, one, one, true, nullptr, {1, -6, 0}},
      {"divide by +0, -0, NaN",
       Divide,
       {4, 6, 8},
       {0, -0.0f, nan},
       one,
       one,
       one,
       true,
       nullptr,
       {4, 6, nan}},
      {"divide", Divide, {4, 6, 8}, {2, -3, 0.5f}, one, one, one, true, nullptr, {2, -2, 16}},
      {"/= zero green",
       DivideAssign,
       {4, 6, 8},
       {2, 0, 4},
       one,
       one,
       one,
       true,
       nullptr,
       {2, 6, 2}},
      {"composite alpha 1",
       Composite,
       {1, 1, 1},
       {0.25f, 0.5f, 0.75f},
       one,
       one,
       one,
       true,
       nullptr,
       {0.25f, 0.5f, 0.75f}},
      {"composite alpha 0",
       Composite,
       {1, 1, 1},
       {0.25f, 0.5f, 0.75f},
       {0, 0, 0},
       one,
       one,
       true,
       nullptr,
       {1.25f, 1.5f, 1.75f}},
      {"composite straight",
       Composite,
       {1, 1, 1},
       {0.5f, 0.5f, 0.5f},
       {0.5f, 0, 1},
       one,
       one,
       false,
       nullptr,
       {0.75f, 1, 0.5f}},
      {"composite filtered alpha",
       Composite,
       {1, 1, 1},
       {0.5f, 0.5f, 0.5f},
       {0.25f, 0.5f, 0},
       one,
       one,
       true,
       &doubler,
       {1, 0.5f, 1.5f}},
      {"no operator", NoOperator, {1, 2, 3}, {4, 5, 6}, one, one, one, true, nullptr, {9, 9, 9}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The images start at (4, 6), so Render(4, 6, 3, 2) below covers them whole, while Pixel still
    // counts from 0.
    nxFImage back = Filled(3, 2, c.back, 4, 6);
    const nxFImage front = Filled(3, 2, c.front, 4, 6);
    const nxFImage alpha = Filled(3, 2, c.alpha, 4, 6);
    // The 9s show whether anything was written; the case without an operator expects them back.
    nxFImage out = Filled(3, 2, nxFCol(9, 9, 9), 4, 6);
    // The assignment operators write into back, so those cases point result there.
    nxFImage* result = &out;
    switch (c.kind) {
      case Add: {
        nxImageAdd op;
        op.destination = &out;
        op.SetSourceBack(back);
        op.SetSourceFront(front);
        op.SetBackMultiplier(c.backMul);
        op.SetFrontMultiplier(c.frontMul);
        op.Render(4, 6, 3, 2);
        break;
      }
      case Subtract:
        back -= front;
        result = &back;
        break;
      case Multiply:
        back *= front;
        result = &back;
        break;
      case Divide: {
        nxImageDivide op;
        op.destination = &out;
        op.SetSourceBack(back);
        op.SetSourceFront(front);
        op.Render(4, 6, 3, 2);
        break;
      }
      case DivideAssign:
        back /= front;
        result = &back;
        break;
      case Composite: {
        nxImageComposite op;
        op.destination = &out;
        op.SetSourceBack(back);
        op.SetSourceFront(front);
        op.SetSourceFrontAlpha(alpha);
        op.SetIsFrontPremultiplied(c.premultiplied);
        op.SetAlphaFilter(c.filter != nullptr, c.filter);
        op.Render(4, 6, 3, 2);
        break;
      }
      case NoOperator: {
        nxImageBinaryOp op;
        op.destination = &out;
        op.SetSourceBack(back);
        op.SetSourceFront(front);
        op.Render(4, 6, 3, 2);
        break;
      }
    }
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) {
        const nxFCol got = result->Pixel(x, y);
        const float g[3] = {got.r, got.g, got.b};
        const float e[3] = {c.expected.r, c.expected.g, c.expected.b};
        for (int k = 0; k < 3; ++k) {
          // NaN compares unequal to everything, itself included, so an expected NaN needs its own
          // test.
          if (std::isnan(e[k]))
            EXPECT_TRUE(std::isnan(g[k])) << k;
          else
            EXPECT_FLOAT_EQ(g[k], e[k]) << x << "," << y << " channel " << k;
        }
      }
  }
}

TEST(ImageOperators, ArithmeticNeedsFloatOperands) {
  nxFImage a = Filled(2, 2, nxFCol(1, 2, 3));
  nxFImage empty;
  // The empty image has no pixels, so Render returns before writing and a keeps its values.
  a += empty;
  EXPECT_EQ(a.Pixel(1, 1), nxFCol(1, 2, 3));
  nxImageAdd add;
  EXPECT_FALSE(nxImageAdd::CheckImage(nullptr));
  EXPECT_FALSE(nxImageAdd::CheckImage(&empty));
  nxBImage bytes;
  bytes.Init(0, 0, 2, 2);
  EXPECT_FALSE(nxImageAdd::CheckImage(&bytes));
  nxFloatMap map;
  map.Init(0, 0, 2, 2);
  EXPECT_TRUE(nxImageAdd::CheckImage(&map));
  // A single float channel passes the check but is not an RGB operand: nothing is written.
  add.destination = &a;
  add.SetSourceBack(a);
  add.SetSourceFront(a);
  nxImageComposite composite;
  composite.destination = &a;
  composite.SetSourceBack(a);
  composite.SetSourceFront(a);
  // Only slots 0 and 1 are set, so Source(2) gives null and the operand check ends the call.
  composite.Render(0, 0, 2, 2);  // no alpha source set
  EXPECT_EQ(a.Pixel(0, 0), nxFCol(1, 2, 3));
}

TEST(ImageApplyOp, ThreadedAddAndNoThreads) {
  nxFImage a = Filled(5, 3, nxFCol(1, 2, 3));
  nxFImage b = Filled(5, 3, nxFCol(0.5f, 0.5f, 0.5f));
  nxImageAdd add;
  add.destination = &a;
  add.SetSourceBack(a);
  add.SetSourceFront(b);
  add.SetFrontMultiplier(nxFCol(-1, -1, -1));
  // With no threads nothing is rendered, so a still holds (1, 2, 3) for the second call.
  add.OperateThreaded(0, false, false, false, 0, 0, 5, 3);
  EXPECT_EQ(a.Pixel(4, 2), nxFCol(1, 2, 3));
  // Addition reads only the pixel it writes, so both read flags are off and a is changed directly,
  // without a copy. Of the 8 workers, 3 to 7 find no row in the three.
  add.OperateThreaded(8, false, false, false, 0, 0, 5, 3);
  EXPECT_EQ(a.Pixel(4, 2), nxFCol(0.5f, 1.5f, 2.5f));
  EXPECT_EQ(a.Pixel(0, 0), nxFCol(0.5f, 1.5f, 2.5f));
}

// Fills its rows with their number and fails on one row, as an operator short of memory would.
class FailingRowOp : public nxImageApplyOp {
 public:
  void Render(int x, int y, int width, int height) override {
    // The throw comes before any write, so the failing row keeps its old pixels. Only the first
    // row of a call is compared, which suits row workers, whose calls are one row high.
    if (y == failingRow) throw std::runtime_error("no memory for row " + std::to_string(y));
    for (int py = y; py < y + height; ++py)
      for (int px = x; px < x + width; ++px)
        *nxFColAt(*destination, px, py) = nxFCol(static_cast<float>(py), 0, 0);
  }
  // No test here renders a row -1, so the default never fails.
  int failingRow = -1;
};

// A worker's exception reaches the caller as a failed operation and an error line, whatever the
// thread count; the operator stays usable afterwards.
TEST(ImageApplyOp, AFailingLineFailsTheOperationWithAnErrorLine) {
  // One thread gives up rows 2, 3 and 4 after the throw. With 3 or 8 threads the failing worker
  // has only row 2. Either way there is one exception, so the error text is the same.
  for (int threads : {1, 3, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    nxFImage image = Filled(4, 5, nxFCol(9, 9, 9));
    FailingRowOp op;
    op.destination = &image;
    op.failingRow = 2;
    testing::internal::CaptureStderr();
    const bool ok = op.OperateThreaded(threads, false, false, false, 0, 0, 4, 5);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, std::string("ERROR: ") + kNxImageOpFailed + "no memory for row 2\n");
    EXPECT_EQ(op.destination, &image);
    op.failingRow = -1;
    testing::internal::CaptureStderr();
    // Run by columns, each call starts at row 0 and fills all five rows, so row 2, still 9 after
    // the failure, now gets its number.
    EXPECT_TRUE(op.OperateThreaded(threads, true, false, false, 0, 0, 4, 5));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(image.Pixel(3, 2), nxFCol(2, 0, 0));
  }
}

// Records the rectangles it is asked to render.
class RecordingOp : public nxImageApplyOp {
 public:
  // The list is filled without a lock, so the test below calls the worker bodies directly on its
  // own thread. No destination is needed, as nothing is drawn.
  void Render(int x, int y, int width, int height) override {
    calls.push_back({x, y, width, height});
  }
  std::vector<std::vector<int>> calls;
};

// Worker i of n takes every n-th line from the rectangle's line i (i counted modulo n); a new
// operator uses the cores the library is allowed.
TEST(ImageApplyOp, WorkersTakeEveryNthLine) {
  using Calls = std::vector<std::vector<int>>;
  RecordingOp op;
  EXPECT_EQ(op.NumThreads(), nxNumCoresToUse());
  // The rectangle covers rows 10 to 16. Worker 1 takes 11 and 14; the next step, 17, is past the
  // end.
  nxImageOperatorScanlineThreadFunction{&op, 1, 3, 2, 10, 4, 7}();
  EXPECT_EQ(op.calls, (Calls{{2, 11, 4, 1}, {2, 14, 4, 1}}));
  op.calls.clear();
  // 4 % 3 is 1, so this worker takes the same rows as the one above.
  nxImageOperatorScanlineThreadFunction{&op, 4, 3, 2, 10, 4, 7}();
  EXPECT_EQ(op.calls, (Calls{{2, 11, 4, 1}, {2, 14, 4, 1}}));
  op.calls.clear();
  // Columns 5 to 12 give 5, 8 and 11, each one pixel wide and the full two rows high from y = -1.
  nxImageOperatorColumnThreadFunction{&op, 0, 3, 5, -1, 8, 2}();
  EXPECT_EQ(op.calls, (Calls{{5, -1, 1, 2}, {8, -1, 1, 2}, {11, -1, 1, 2}}));
}

// A worker the system refuses to start has its lines rendered by the caller: none is skipped.
TEST(ImageApplyOp, LinesOfAWorkerThatCannotStartAreRenderedByTheCaller) {
  for (bool byColumns : {false, true}) {
    SCOPED_TRACE(byColumns ? "columns" : "rows");
    // Rendered pixels get row numbers from 0 to 7, so any line that was skipped would still show
    // its 9.
    nxFImage image = Filled(8, 8, nxFCol(9, 9, 9));
    FailingRowOp op;
    op.destination = &image;
    {
      nxThreadRoom room(2, nxThreadRoom::kHoldUntilRefused);
      // A refused start is not a failure: the result is true as long as no line throws.
      EXPECT_TRUE(op.OperateThreaded(5, byColumns, false, false, 0, 0, 8, 8));
      EXPECT_LT(room.Started(), 5);  // the third start at least was refused
    }
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        ASSERT_EQ(image.Pixel(x, y), nxFCol(static_cast<float>(y), 0, 0)) << x << "," << y;
  }
}

TEST(ImageApplyOp, OriginAddressing) {
  nxFImage a = Filled(2, 2, nxFCol(1, 1, 1), 10, 20);
  nxFImage b = Filled(2, 2, nxFCol(2, 2, 2), 10, 20);
  nxImageAdd add;
  add.destination = &a;
  add.SetSourceBack(a);
  add.SetSourceFront(b);
  // Absolute (10, 20) is the image's pixel (0, 0). The rectangle is a single pixel, so its
  // neighbour must keep the value 1.
  add.Render(10, 20, 1, 1);
  EXPECT_EQ(a.Pixel(0, 0), nxFCol(3, 3, 3));
  EXPECT_EQ(a.Pixel(1, 0), nxFCol(1, 1, 1));
}

TEST(ImageBinaryOp, MultiplyDivideAndNoOperator) {
  nxFImage back = Filled(2, 1, nxFCol(4, 6, 8));
  nxFImage front = Filled(2, 1, nxFCol(2, 0, -0.0f));
  nxFImage out = Filled(2, 1, nxFCol(9, 9, 9));
  nxImageBinaryOp none;
  none.destination = &out;
  none.SetSourceBack(back);
  none.SetSourceFront(front);
  none.Render(0, 0, 2, 1);
  EXPECT_EQ(out.Pixel(0, 0), nxFCol(9, 9, 9));
  nxImageDivide divide;
  divide.destination = &out;
  divide.SetSourceBack(back);
  divide.SetSourceFront(front);
  divide.Render(0, 0, 2, 1);
  // Red is 4 / 2. The green and blue divisors are 0 and -0, so those channels keep 6 and 8.
  EXPECT_EQ(out.Pixel(1, 0), nxFCol(2, 6, 8));
  nxImageMultiply multiply;
  multiply.destination = &out;
  multiply.SetSourceBack(back);
  multiply.SetSourceFront(front);
  multiply.Render(0, 0, 1, 1);
  EXPECT_EQ(out.Pixel(0, 0), nxFCol(8, 0, -0.0f));
}

TEST(ImageComposite, PremultipliedAndStraight) {
  nxFImage back = Filled(1, 1, nxFCol(1, 1, 1));
  nxFImage front = Filled(1, 1, nxFCol(0.5f, 0.5f, 0.5f));
  nxFImage alpha = Filled(1, 1, nxFCol(1, 0, 0.5f));
  nxFImage out = Filled(1, 1, nxFCol(0, 0, 0));
  nxImageComposite c;
  c.destination = &out;
  c.SetSourceBack(back);
  c.SetSourceFront(front);
  c.SetSourceFrontAlpha(alpha);
  c.Render(0, 0, 1, 1);
  // The three channels cover alpha 1, 0 and 0.5: 0 + 0.5, 1 + 0.5 and 0.5 + 0.5.
  EXPECT_EQ(out.Pixel(0, 0), nxFCol(0.5f, 1.5f, 1.0f));
  c.SetIsFrontPremultiplied(false);
  c.Render(0, 0, 1, 1);
  // The front is now weighted as well: 0.5 + 0, 0 + 1 and 0.25 + 0.5.
  EXPECT_EQ(out.Pixel(0, 0), nxFCol(0.5f, 1.0f, 0.75f));
}

TEST(ImageBoxBlur, EdgesAndCopy) {
  const nxFImage src = Row({1, 2, 3, 4, 5});
  nxFImage out = Row({0, 0, 0, 0, 0});
  nxImageBoxBlur box;
  box.SetBlurSource(src);
  box.SetBlurDestination(out);
  box.SetBlurParams(2, 0, 0, 0, 0, 1, false);
  box.Render(0, 0, 5, 1);
  // The window reaches two pixels to each side, and the edge value stands in for the two that are
  // missing: (1 + 1 + 1 + 2 + 3) / 5 = 1.6.
  EXPECT_FLOAT_EQ(out.Pixel(0, 0).r, 1.6f);
  box.SetBlurParams(2, 0, 0, 0, 0, 1, true);
  box.Render(0, 0, 5, 1);
  // With the last flag on, the missing pixels count as 0 and the divisor stays 5: (0 + 0 + 1 + 2 +
  // 3) / 5 = 1.2.
  EXPECT_FLOAT_EQ(out.Pixel(0, 0).r, 1.2f);
  box.SetBlurParams(0, 0, 0, 0, 0, 1, false);
  box.Render(0, 0, 5, 1);
  EXPECT_FLOAT_EQ(out.Pixel(3, 0).r, 4.0f);
  nxFilterKernel k;
  nxBuildBoxKernel(k, 2.5f, 0.0f);
  // A radius of 2.5 spans 2 x 2.5 + 1 = 6 pixels: five whole ones and a half at each end, hence
  // seven weights, with index 3 in the middle.
  ASSERT_EQ(k.width, 7);
  EXPECT_FLOAT_EQ(k.At(0, 0), 0.5f / 6.0f);
  EXPECT_FLOAT_EQ(k.At(3, 0), 1.0f / 6.0f);
}

TEST(ImageGaussianBlur, BoxWidthsAndConstantImages) {
  int w[4];
  nxImageGaussianBlur::BoxWidths(2.0f, w);
  // A box of width w has variance (w x w - 1) / 12, and variances add up over passes: (8 + 8 + 8 +
  // 24) / 12 = 4, the square of 2.
  EXPECT_EQ(std::vector<int>(w, w + 4), (std::vector<int>{3, 3, 3, 5}));
  nxImageGaussianBlur::BoxWidths(1.5f, w);
  EXPECT_EQ(std::vector<int>(w, w + 4), (std::vector<int>{1, 3, 3, 3}));
  struct Case {
    float sx, sy, shear, fifth;
  };
  // A blur whose weights add up to 1 leaves a constant image as it is, whatever the widths or
  // shear, so one expected value serves every case. The tolerance allows for rounding.
  for (const Case& c : {Case{1, 1, 0, 0}, Case{4, 4, 0, 0}, Case{3, 0, 0, 0}, Case{2, 5, 0.5f, 1},
                        Case{0.5f, 0.7f, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.sx) + " " + std::to_string(c.sy));
    nxFImage image = Filled(9, 7, nxFCol(0.5f, 1.0f, 2.0f));
    nxImageGaussianBlur blur;
    blur.SetBlurParams(c.sx, c.sy, 1.0f, c.shear, c.fifth, false);
    blur.SuggestNumThreads(3);
    blur.SetBlurSource(image);
    blur.SetBlurDestination(image);
    blur.Render(0, 0, 9, 7);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) EXPECT_NEAR(image.Pixel(x, y).b, 2.0f, 1e-4f);
  }
}

TEST(ImageGaussianBlur, MixZeroKeepsAndBlurConservesASpot) {
  nxFImage image = Filled(15, 15, nxFCol(0, 0, 0));
  // The spot sits seven pixels from each edge. Boxes of widths 3, 3, 3 and 5 reach 1 + 1 + 1 + 2 =
  // 5 pixels, so none of it is lost at the border and the sum stays 1.
  image.Pixel(7, 7) = nxFCol(1, 1, 1);
  nxFImage out = Filled(15, 15, nxFCol(0, 0, 0));
  nxImageGaussianBlur blur;
  blur.SetBlurSource(image);
  blur.SetBlurDestination(out);
  blur.SetBlurParams(1, 1, 0, 0, 0, false);
  blur.Render(0, 0, 15, 15);
  // With the third parameter at 0, the spot comes through unblurred.
  EXPECT_EQ(out.Pixel(7, 7), nxFCol(1, 1, 1));
  blur.SetBlurParams(2, 2, 1, 0, 0, false);
  blur.Render(0, 0, 15, 15);
  float sum = 0;
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 15; ++x) sum += out.Pixel(x, y).r;
  EXPECT_NEAR(sum, 1.0f, 1e-4f);
  EXPECT_LT(out.Pixel(7, 7).r, 0.2f);
  // The left and right neighbours must match, which a blur shifted by a pixel would break.
  EXPECT_NEAR(out.Pixel(6, 7).r, out.Pixel(8, 7).r, 1e-6f);
}

// A filter handed over with the use flag off is not applied: (1 - a) x back + front.
TEST(ImageComposite, FilterUnusedWhenTheFlagIsOff) {
  const DoubleFilter doubler;
  nxFImage back, front, alpha, out;
  for (nxFImage* im : {&back, &front, &alpha, &out}) im->Init(0, 0, 1, 1);
  back.Fill(nxFCol(1, 1, 1));
  front.Fill(nxFCol(0.5f, 0.5f, 0.5f));
  alpha.Fill(nxFCol(0.25f, 0.5f, 0));
  nxImageComposite op;
  op.destination = &out;
  op.SetSourceBack(back);
  op.SetSourceFront(front);
  op.SetSourceFrontAlpha(alpha);
  op.SetAlphaFilter(false, &doubler);
  op.Render(0, 0, 1, 1);
  // The raw alpha gives 0.75 + 0.5, 0.5 + 0.5 and 1 + 0.5. A doubled alpha would give 1 and 0.5 in
  // red and green; blue has alpha 0 and can't tell the two apart.
  EXPECT_EQ(out.Pixel(0, 0), nxFCol(1.25f, 1, 1.5f));
}
