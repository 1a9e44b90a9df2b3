// Tests of nxRotation: the twelve axis orders, quaternions and the order conversions.
#include "nxlib/foundation/rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Compares all sixteen entries with an absolute tolerance, so the translation column and the
// bottom row must agree as well as the rotation part.
void ExpectSameRotation(const nxMatrix4x4<double>& a, const nxMatrix4x4<double>& b, double tol) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << i << "," << j;
}

// The rotation read off its label: the letters in the order they are applied, P = -x,
// H = y, B = -z.
nxTransform<double> FromLabel(const nxRotation& r, const std::string& label) {
  nxTransform<double> t;
  // Only the first three letters are read, so the text after the axes in "ZXY (Nuke default)" does
  // no harm. For "PHB" the result is Rz(-z) * Ry(y) * Rx(-x), built without the factor table that
  // GetTransform uses, which makes the comparison an independent one.
  for (int i = 0; i < 3; ++i) {
    nxTransform<double> step;
    switch (label[i]) {
      case 'X':
        step = nxRotateX(r.x);
        break;
      case 'Y':
        step = nxRotateY(r.y);
        break;
      case 'Z':
        step = nxRotateZ(r.z);
        break;
      case 'P':
        step = nxRotateX(-r.x);
        break;
      case 'H':
        step = nxRotateY(r.y);
        break;
      case 'B':
        step = nxRotateZ(-r.z);
        break;
    }
    t = step * t;  // applied after what came before
  }
  return t;
}

// Holds for a unit quaternion and column vectors. With w = cos(a/2), z = sin(a/2) and x = y = 0,
// entry [1][0] is 2wz = sin(a) and [0][1] is -sin(a), a turn by a about z.
nxMatrix4x4<double> QuaternionMatrix(double w, double x, double y, double z) {
  return nxMatrix4x4<double>(1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y), 0,
                             2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x), 0,
                             2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y), 0,
                             0, 0, 0, 1);
}

struct Angles {
  double x, y, z;
};
// The sets include zero angles and angles beyond pi/2 (2.5 and -2.8), which a conversion may have
// to express through a different triple of angles.
const Angles kAngles[] = {
    {0.3, -0.5, 1.1}, {-0.7, 0.4, -0.2}, {1.0, 0.0, -0.7}, {0.0, 0.6, 0.0}, {2.5, 0.3, -2.8},
};

}  // namespace

TEST(EulerOrderLabel, HoldsTheTwelveTexts) {
  const char* const kExpected[] = {"XYZ", "XZY", "YXZ", "YZX", "ZXY (Nuke default)",
                                   "ZYX", "PHB", "PBH", "HPB", "HBP",
                                   "BPH", "BHP"};
  for (uint32_t i = 0; i < nxEulerOrderCount; ++i) EXPECT_STREQ(nxEulerOrderLabel[i], kExpected[i]);
}

TEST(Rotation, EveryOrderAppliesTheLabelsFirstAxisFirst) {
  for (uint32_t order = 0; order < nxEulerOrderCount; ++order) {
    SCOPED_TRACE(nxEulerOrderLabel[order]);
    for (const Angles& a : kAngles) {
      const nxRotation r(a.x, a.y, a.z, order);
      ExpectSameRotation(r.GetTransform().m, FromLabel(r, nxEulerOrderLabel[order]).m, 1e-15);
      // The stored inverse must be composed along with the matrix: their product has to be the
      // identity.
      ExpectSameRotation(nxMatrix4x4<double>::Mul(r.GetTransform().m, r.GetTransform().mInv),
                         nxMatrix4x4<double>(), 1e-15);
    }
  }
}

TEST(Rotation, QuaternionMatchesTransformInEveryOrder) {
  // Runs past the table to orders 12 and 13 to cover the fallback; the trace prints the number
  // because the label array ends at 11.
  for (uint32_t order = 0; order < nxEulerOrderCount + 2; ++order) {
    SCOPED_TRACE(order);
    for (const Angles& a : kAngles) {
      const nxRotation r(a.x, a.y, a.z, order);
      double w, x, y, z;
      r.GetQuaternion(w, x, y, z);
      EXPECT_NEAR(w * w + x * x + y * y + z * z, 1.0, 1e-15);
      ExpectSameRotation(QuaternionMatrix(w, x, y, z), r.GetTransform().m, 1e-15);
    }
  }
}

TEST(Rotation, OrderAboveElevenBehavesAsOrderFour) {
  for (uint32_t order : {12u, 13u, 1000u, 0xffffffffu}) {
    SCOPED_TRACE(order);
    const nxRotation r(0.3, -0.5, 1.1, order), four(0.3, -0.5, 1.1, 4);
    // Exact equality is right here, since both orders go through the same factors and the same
    // arithmetic.
    EXPECT_EQ(r.GetTransform().m, four.GetTransform().m);
    double q[4], q4[4];
    r.GetQuaternion(q[0], q[1], q[2], q[3]);
    four.GetQuaternion(q4[0], q4[1], q4[2], q4[3]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(q[i], q4[i]);
  }
}

TEST(Rotation, ConversionsKeepTheRotationFromEveryOrder) {
  struct Conversion {
    const char* name;
    void (nxRotation::*convert)();
    uint32_t target;
  };
  const Conversion kConversions[] = {
      {"to XYZ", &nxRotation::ConvertOrderToXYZ, 0},
      {"to ZXY", &nxRotation::ConvertOrderToZXY, 4},
      {"to native", &nxRotation::ConvertOrderToNative, 10},
  };
  for (const Conversion& c : kConversions) {
    SCOPED_TRACE(c.name);
    // Order 12 is included: it matches none of the early returns, so each conversion takes the
    // matrix path and must still store its own target order.
    for (uint32_t order = 0; order < nxEulerOrderCount + 1; ++order) {
      SCOPED_TRACE(order);
      for (const Angles& a : kAngles) {
        SCOPED_TRACE(testing::Message() << a.x << "," << a.y << "," << a.z);
        nxRotation r(a.x, a.y, a.z, order);
        const nxMatrix4x4<double> before = r.GetTransform().m;
        (r.*c.convert)();
        EXPECT_EQ(r.order, c.target);
        // Matrices are compared, not angles, because several triples give one rotation. The
        // tolerance is wider than elsewhere since the angles come back through atan2 and acos.
        ExpectSameRotation(r.GetTransform().m, before, 1e-12);
      }
    }
  }
}

TEST(Rotation, ConversionsBetweenMirroredOrdersOnlyNegate) {
  struct Case {
    uint32_t from;
    void (nxRotation::*convert)();
    uint32_t to;
  };
  const Case kCases[] = {
      {6, &nxRotation::ConvertOrderToXYZ, 0},
      {10, &nxRotation::ConvertOrderToZXY, 4},
      {4, &nxRotation::ConvertOrderToNative, 10},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.from);
    // With y = 2, above pi/2, the matrix path to XYZ would return another y, so an unchanged 2
    // shows that the shortcut ran.
    nxRotation r(1, 2, 3, c.from);
    (r.*c.convert)();
    // Exactly negated: no matrix arithmetic involved.
    EXPECT_EQ(r.x, -1.0);
    EXPECT_EQ(r.y, 2.0);
    EXPECT_EQ(r.z, -3.0);
    EXPECT_EQ(r.order, c.to);
  }
  // Already in the target order: nothing changes, even out-of-range angles.
  nxRotation same(7, 8, 9, 0);
  same.ConvertOrderToXYZ();
  EXPECT_EQ(same.x, 7.0);
  EXPECT_EQ(same.z, 9.0);
}
