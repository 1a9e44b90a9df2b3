// Tests of nxTransform and the elementary transforms: composition order, inverses, rays, boxes.
#include "nxlib/foundation/transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectNear(const nxVector& a, const nxVector& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Compares all sixteen elements, so a leftover translation or a disturbed bottom row fails too.
// The streamed indices name the failing element.
template <typename T>
void ExpectIdentity(const nxMatrix4x4<T>& a, double tol) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], i == j ? 1 : 0, tol) << i << "," << j;
}

// Pi/2 rounded to a double. Its cosine comes out near 6e-17 rather than 0, so rotated results are
// compared with a tolerance, not EXPECT_EQ.
const double kHalfPi = std::acos(0.0);

}  // namespace

TEST(Transform, TranslateInverseMapsPointsBackExactly) {
  const nxTransform<double> t = nxTranslate(nxVector(1.25, -3.5, 7));
  const nxVector points[] = {{0, 0, 0}, {1, 2, 3}, {-8.5, 0.75, 100}};
  for (const nxVector& p : points) {
    // Exact equality can hold because these offsets and coordinates are short binary fractions:
    // -8.5 + 1.25 = -7.25, and -7.25 - 1.25 = -8.5 without rounding.
    EXPECT_EQ(t.Inverse().Point(t.Point(p)), p);
  }
  EXPECT_EQ(t.m.m[0][3], 1.25);
  // The inverse stores the negated offset in the same last column: -(-3.5) = 3.5.
  EXPECT_EQ(t.mInv.m[1][3], 3.5);
  const nxTransform<float> tf = nxTranslate(nxFVector(1, 2, 3));
  EXPECT_EQ(tf.Point({0, 0, 0}), nxVector(1, 2, 3));
}

TEST(Transform, InverseSwapsMatricesWithoutComputing) {
  const nxMatrix4x4<double> m(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1);
  const nxMatrix4x4<double> wrong;  // the two-matrix constructor trusts the caller
  const nxTransform<double> t(m, wrong);
  EXPECT_EQ(t.Inverse().m, wrong);
  EXPECT_EQ(t.Inverse().mInv, m);
  // Comparing addresses requires Matrix() to return a reference to the member itself, not a copy.
  EXPECT_EQ(&t.Matrix(), &t.m);
  // The one-matrix constructor computes the inverse.
  ExpectIdentity(nxMatrix4x4<double>::Mul(nxTransform<double>(m).mInv, m), 1e-15);
}

TEST(Transform, ProductAppliesRightOperandFirst) {
  const nxTransform<double> t = nxTranslate(nxVector(10, 0, 0)) * nxRotateZ(kHalfPi);
  // Rotated first: (1, 0, 0) -> (0, 1, 0), then moved by 10 on x.
  ExpectNear(t.Point({1, 0, 0}), {10, 1, 0}, 1e-15);
  // The same factors swapped: (1, 0, 0) moves to (11, 0, 0) first and then turns to (0, 11, 0).
  // The rounding residue of the cosine is multiplied by 11 here.
  const nxTransform<double> u = nxRotateZ(kHalfPi) * nxTranslate(nxVector(10, 0, 0));
  ExpectNear(u.Point({1, 0, 0}), {0, 11, 0}, 1e-14);
  // The inverse of the product is the inverses in reverse order.
  ExpectIdentity(nxMatrix4x4<double>::Mul(t.m, t.mInv), 1e-14);
  ExpectNear(t.Inverse().Point({10, 1, 0}), {1, 0, 0}, 1e-14);
}

TEST(Transform, ScaleInverseUsesGuardedReciprocalPerPrecision) {
  // The zero y scale has no true inverse; the guard stores 1e12 in its place, so m times mInv is
  // not the identity on that axis.
  const nxTransform<double> d = nxScale(2.0, 0.0, 4.0);
  EXPECT_EQ(d.mInv.m[0][0], 0.5);
  EXPECT_EQ(d.mInv.m[1][1], 1e12);
  EXPECT_EQ(d.mInv.m[2][2], 0.25);
  EXPECT_EQ(d.mInv.m[3][3], 1.0);
  // Float arguments select the single-precision guard, whose threshold is 1e-6 and whose
  // substitute is 1e6.
  const nxTransform<float> f = nxScale(2.0f, 0.0f, 4.0f);
  EXPECT_EQ(f.mInv.m[0][0], 0.5f);
  EXPECT_EQ(f.mInv.m[1][1], 1e6f);
  EXPECT_EQ(f.mInv.m[2][2], 0.25f);
  EXPECT_EQ(nxScale(1.0, -0.0, 1.0).mInv.m[1][1], 1e12);  // sign test is >= 0
  // The magnitude 1e-13 is under the threshold, so the true reciprocal -1e13 is replaced by -1e12,
  // keeping the sign.
  EXPECT_EQ(nxScale(1.0, -1e-13, 1.0).mInv.m[1][1], -1e12);
}

TEST(Transform, ElementaryRotationsTurnAxesCounterClockwise) {
  struct Case {
    const char* name;
    nxTransform<double> t;
    nxVector in, out;
  };
  // The axes of length 5, 2 and sqrt(3) pass only if nxRotate does not depend on axis length. The
  // diagonal case turns by pi * 2 / 3, 120 degrees, which cycles x to y to z.
  const Case kCases[] = {
      {"Z", nxRotateZ(kHalfPi), {1, 0, 0}, {0, 1, 0}},
      {"X", nxRotateX(kHalfPi), {0, 1, 0}, {0, 0, 1}},
      {"Y", nxRotateY(kHalfPi), {0, 0, 1}, {1, 0, 0}},
      {"axis z", nxRotate(kHalfPi, nxVector(0, 0, 5)), {1, 0, 0}, {0, 1, 0}},
      {"axis x", nxRotate(kHalfPi, nxVector(2, 0, 0)), {0, 1, 0}, {0, 0, 1}},
      {"axis diagonal", nxRotate(2 * kHalfPi * 2 / 3, nxVector(1, 1, 1)), {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectNear(c.t.Point(c.in), c.out, 1e-15);
    ExpectIdentity(nxMatrix4x4<double>::Mul(c.t.m, c.t.mInv), 1e-15);
  }
}

TEST(Transform, RotateAboutAxisMatchesAxisRotations) {
  const double angle = 0.7;
  const nxVector axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const nxTransform<double> expected[] = {nxRotateX(angle), nxRotateY(angle), nxRotateZ(angle)};
  for (int i = 0; i < 3; ++i) {
    const nxTransform<double> r = nxRotate(angle, axes[i]);
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(r.m.m[j][k], expected[i].m.m[j][k], 1e-15);
    // The type of the angle selects the float transform; the axis is still passed in double.
    const nxTransform<float> rf = nxRotate(static_cast<float>(angle), axes[i]);
    const nxTransform<float> ef[] = {nxRotateX(0.7f), nxRotateY(0.7f), nxRotateZ(0.7f)};
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(rf.m.m[j][k], ef[i].m.m[j][k], 1e-6);
  }
}

TEST(Transform, PointDividesByWUnlessExactlyOne) {
  // The bottom-right 2 makes w = 2 for every point, so (2, 4, 6) comes back halved.
  const nxTransform<double> t(nxMatrix4x4<double>(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2));
  EXPECT_EQ(t.Point({2, 4, 6}), nxVector(1, 2, 3));
  const nxTransform<float> tf(nxMatrix4x4<float>(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2));
  EXPECT_EQ(tf.Point({2, 4, 6}), nxVector(1, 2, 3));
}

TEST(Transform, FloatTransformComputesInSinglePrecision) {
  const nxTransform<float> t = nxTranslate(nxFVector(0, 0, 0));
  const nxVector p(0.1, 0.2, 0.3);
  // 0.1f widened to double differs from 0.1, so a result computed in double would fail this exact
  // comparison even though the translation is zero.
  EXPECT_EQ(t.Point(p), nxVector(0.1f, 0.2f, 0.3f));
}

TEST(Transform, RayIsRebuiltWithSameId) {
  nxRay r({1, 0, 0}, {1, 0, 2}, 99);
  // A recognisable value that must not survive the transform; the rebuilt ray is expected to hold
  // -1 again.
  r.invSqrLength = 0.25;
  // The scale acts first. The ray runs from (1, 0, 0) to (1, 0, 2), so its segment (0, 0, 2)
  // becomes (0, 0, 6); the translation moves the origin only.
  const nxTransform<double> t = nxTranslate(nxVector(0, 5, 0)) * nxScale(1.0, 1.0, 3.0);
  const nxRay out = t.Ray(r);
  EXPECT_EQ(out.origin, nxVector(1, 5, 0));
  EXPECT_EQ(out.segment, nxVector(0, 0, 6));
  EXPECT_EQ(out.direction, nxVector(0, 0, 1));
  EXPECT_EQ(out.dominantAxis, 2);
  EXPECT_EQ(out.invSegment[2], 1.0 / 6);
  // The segment's x is 0, so its reciprocal is the guard's 1e12, not infinity.
  EXPECT_EQ(out.invSegment[0], 1e12);
  EXPECT_EQ(out.id, 99u);
  EXPECT_EQ(out.invSqrLength, -1.0);
}

TEST(Transform, BoundingBoxEnclosesTransformedCorners) {
  const nxBoundingBox b({0, 0, 0}, {2, 1, 1});
  // Turning only min and max would give (0, 0, 0) and (-1, 2, 1), whose x values are out of order;
  // the result has to be sorted again per axis.
  const nxBoundingBox rotated = nxRotateZ(kHalfPi).BoundingBox(b);
  ExpectNear(rotated.min, {-1, 0, 0}, 1e-15);
  ExpectNear(rotated.max, {0, 2, 1}, 1e-15);
  // 45 degrees about z widens the box to the diagonal.
  const nxBoundingBox unit({-1, -1, -1}, {1, 1, 1});
  // Corner (1, 1) turns to (0, sqrt(2)) and (1, -1) to (sqrt(2), 0), so two opposite corners alone
  // would not give these bounds.
  const nxBoundingBox turned = nxRotateZ(kHalfPi / 2).BoundingBox(unit);
  ExpectNear(turned.max, {std::sqrt(2.0), std::sqrt(2.0), 1}, 1e-15);
  ExpectNear(turned.min, {-std::sqrt(2.0), -std::sqrt(2.0), -1}, 1e-15);
}

TEST(Transform, SingularMatrixGivesNonFiniteInverse) {
  // Capture has to start before the construction, since the one-matrix constructor inverts at once
  // and that is when the message is written.
  testing::internal::CaptureStderr();
  const nxTransform<double> t(nxMatrix4x4<double>(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Singular matrix in Matrix Invert\n");
  // One non-finite element is enough; which elements, and whether they are infinite or NaN, is
  // left open.
  bool finite = true;
  for (const auto& row : t.mInv.m)
    for (double e : row) finite = finite && std::isfinite(e);
  EXPECT_FALSE(finite);
}

TEST(Transform, GetOpenGLTransposesForwardMatrix) {
  const nxTransform<double> t = nxTranslate(nxVector(4, 5, 6));
  double gl[4][4];
  t.GetOpenGL(gl);
  // Row 3 of the output is column 3 of the forward matrix, which puts the translation at flat
  // positions 12 to 14, as OpenGL's column-major layout expects.
  EXPECT_EQ(gl[3][0], 4);
  EXPECT_EQ(gl[3][1], 5);
  EXPECT_EQ(gl[3][2], 6);
}

TEST(Transform, ExtractRotationNormalisesColumnsAndDropsTranslation) {
  const nxTransform<double> r = nxRotateY(0.3) * nxRotateX(-1.1);
  // The scale is the rightmost factor, so it multiplies whole columns of r by 2, 0.5 and 4, and
  // normalising each column recovers r. As a left factor it would scale rows instead.
  const nxTransform<double> t = nxTranslate(nxVector(7, -8, 9)) * r * nxScale(2.0, 0.5, 4.0);
  const nxTransform<double> e = t.ExtractRotationTransform();
  for (int row = 0; row < 4; ++row) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(e.m.m[row][c], r.m.m[row][c], 1e-15) << row << ", " << c;
      EXPECT_NEAR(e.mInv.m[row][c], r.mInv.m[row][c], 1e-15) << row << ", " << c;
    }
  }
  // A column too short to normalise is scaled by 1e12; the bottom row stays as it was.
  const nxTransform<double> tiny(
      nxMatrix4x4<double>(1e-13, 0, 0, 5, 0, 3, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1));
  const nxTransform<double> f = tiny.ExtractRotationTransform();
  // The first column has length 1e-13, below the guard, so it becomes 1e-13 * 1e12 = 0.1 and not
  // 1.
  EXPECT_DOUBLE_EQ(f.m.m[0][0], 0.1);
  EXPECT_EQ(f.m.m[1][1], 1.0);
  EXPECT_EQ(f.m.m[0][3], 0.0);
  EXPECT_EQ(f.m.m[1][3], 0.0);
  EXPECT_EQ(f.m.m[3][3], 1.0);
  // The inverse matches the extracted matrix, 1 / 0.1 = 10; a plain transpose would hold 0.1 here.
  EXPECT_DOUBLE_EQ(f.mInv.m[0][0], 10.0);
}
