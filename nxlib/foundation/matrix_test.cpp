// Tests of nxMatrix4x4: products, transpose, OpenGL order and inversion incl. singular input.
#include "nxlib/foundation/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Compares element by element and prints the row and column of a mismatch. A NaN on either side
// fails too, because its difference is never within the tolerance.
template <typename T>
void ExpectNear(const nxMatrix4x4<T>& a, const nxMatrix4x4<T>& b, double tol) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << i << "," << j;
}

// One NaN or infinity anywhere makes this false, so the singular tests do not depend on which
// elements were spoiled.
template <typename T>
bool AllFinite(const nxMatrix4x4<T>& a) {
  for (const auto& row : a.m)
    for (T e : row)
      if (!std::isfinite(e)) return false;
  return true;
}

// An affine matrix with translation (3, -1, 2) and determinant 25. It is not symmetric, so mixing
// up rows and columns changes the results.
const nxMatrix4x4<double> kA(2, 0, 1, 3, 1, 3, 0, -1, 0, 1, 4, 2, 0, 0, 0, 1);

}  // namespace

// The two constructors could agree on a wrong order, so two corner elements are also checked
// directly.
TEST(Matrix4x4, ConstructorsStoreRowOrder) {
  const nxMatrix4x4<double> id;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(id.m[i][j], i == j ? 1.0 : 0.0);
  const double raw[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
  const nxMatrix4x4<double> fromArray(raw);
  const nxMatrix4x4<double> fromValues(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  EXPECT_EQ(fromArray, fromValues);
  EXPECT_EQ(fromValues.m[0][3], 4);
  EXPECT_EQ(fromValues.m[3][0], 13);
}

// Small integers multiply exactly, so exact equality is fair here. Multiplying by b on the right
// swaps the first two columns of kA, which makes ab.m[0][0] equal 0. With the factors exchanged,
// rows would swap and it would be 1.
TEST(Matrix4x4, MulWithIdentityAndOrder) {
  const nxMatrix4x4<double> id;
  EXPECT_EQ(nxMatrix4x4<double>::Mul(kA, id), kA);
  EXPECT_EQ(nxMatrix4x4<double>::Mul(id, kA), kA);
  // Element (i, j) is row i of a times column j of b.
  const nxMatrix4x4<double> b(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);  // swaps x and y
  const nxMatrix4x4<double> ab = nxMatrix4x4<double>::Mul(kA, b);
  EXPECT_EQ(ab.m[0][0], kA.m[0][1]);
  EXPECT_EQ(ab.m[0][1], kA.m[0][0]);
  EXPECT_EQ(kA * b, ab);
}

TEST(Matrix4x4, TransposeAndOpenGLAreColumnMajor) {
  const nxMatrix4x4<float> a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  float gl[4][4];
  a.GetOpenGL(gl);
  // Memory order of the OpenGL array walks the columns: translation (4, 8, 12) ends up last.
  EXPECT_EQ(gl[3][0], 4);
  EXPECT_EQ(gl[3][1], 8);
  EXPECT_EQ(gl[3][2], 12);
  EXPECT_EQ(nxMatrix4x4<float>(gl), a.Transpose());
  EXPECT_EQ(a.Transpose().Transpose(), a);
}

// The product is checked from both sides. Capturing stderr once around the loop also proves that
// none of the regular matrices is reported as singular, in double or in float.
TEST(Matrix4x4Inverse, InvertsRegularMatricesBothPrecisions) {
  const nxMatrix4x4<double> cases[] = {
      kA,
      nxMatrix4x4<double>(0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1),  // needs row swaps
      nxMatrix4x4<double>(1, 2, 3, 4, 2, 5, 1, 0, 7, 1, 1, 2, 3, 0, 2, 9),  // full projective
      nxMatrix4x4<double>(1e-3, 0, 0, 0, 0, 1e3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2),
  };
  testing::internal::CaptureStderr();
  for (const nxMatrix4x4<double>& a : cases) {
    const nxMatrix4x4<double> inv = a.Inverse();
    ExpectNear(nxMatrix4x4<double>::Mul(a, inv), nxMatrix4x4<double>(), 1e-12);
    ExpectNear(nxMatrix4x4<double>::Mul(inv, a), nxMatrix4x4<double>(), 1e-12);

    float f[4][4];
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) f[i][j] = static_cast<float>(a.m[i][j]);
    const nxMatrix4x4<float> af(f);
    // Single precision gets a wider tolerance, as rounding errors are far larger than in double.
    ExpectNear(nxMatrix4x4<float>::Mul(af, af.Inverse()), nxMatrix4x4<float>(), 1e-4);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Inverse divides by the zero pivot, which leaves infinities and NaN in the result. In the
// dependent case the first pivot is 8, so row 0 minus half of row 1 cancels to exact zeros and the
// zero pivot is certain.
TEST(Matrix4x4Inverse, SingularMatrixReportsAndGivesNonFinite) {
  const nxMatrix4x4<double> cases[] = {
      nxMatrix4x4<double>(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
      nxMatrix4x4<double>(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),  // zero scale on y
      nxMatrix4x4<double>(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 0, 1),  // dependent rows
  };
  for (const nxMatrix4x4<double>& a : cases) {
    // Capture restarts for each matrix, so the comparison sees the message of one inversion only.
    testing::internal::CaptureStderr();
    const nxMatrix4x4<double> inv = a.Inverse();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "ERROR: Singular matrix in Matrix Invert\n");  // once per inversion
    EXPECT_FALSE(AllFinite(inv));
  }
  testing::internal::CaptureStderr();
  const nxMatrix4x4<float> zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_FALSE(AllFinite(zero.Inverse()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Singular matrix in Matrix Invert\n");
}

// No NaN passes the pivot search's >= comparison, so no pivot row is found and the index stays -1.
// Inverse must leave at that point, filling the result with NaN, rather than index the array with
// it.
TEST(Matrix4x4Inverse, NonFiniteInputStaysInBounds) {
  const double nan = std::nan("");
  const nxMatrix4x4<double> a(nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan,
                              nan, nan);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(AllFinite(a.Inverse()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Singular matrix in Matrix Invert\n");
}
