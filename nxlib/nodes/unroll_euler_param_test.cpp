// Tests of unrolling animated Euler angles.
#include "nxlib/nodes/unroll_euler_param.h"

#include <gtest/gtest.h>

#include <vector>

#include "nxlib/nodes/node_test_util.h"

using nxtest::RecNode;

namespace {

// Lays keys on a test node, unrolls them and reads each component back as a list in key order.
// Components 1 and 2 get keys while 0 stays empty, which shows that a component without keys is
// skipped and does not end the work. The second test covers a null node, a parameter without
// animation, and huge or infinite keys.
std::vector<double> Values(const nxAnimate* anim, int c) {
  std::vector<double> out;
  for (const nxAnimKey* k = anim->FirstKey(c); k; k = k->Next()) out.push_back(k->Value());
  return out;
}

TEST(UnrollEulerParam, EachKeyMovesByWholeTurnsToWithinHalfATurnOfThePrevious) {
  struct Case {
    std::vector<double> keys;
    std::vector<double> unrolled;
  };
  // In 10, 370, 730 the last key is 720 from the adjusted 10, so ceil((720 - 180) / 360) = 2 turns
  // come off. For 1e6 the count is ceil(2777.3) = 2778, giving -80.
  const Case kCases[] = {
      {{170, -170}, {170, 190}},
      {{0, 180}, {0, 180}},  // exactly half a turn stays
      {{0, -180}, {0, -180}},
      {{10, 370, 730}, {10, 10, 10}},
      {{-170, 170, -170}, {-170, -190, -170}},
      {{0, 181}, {0, -179}},
      {{0, 1e6}, {0, 1e6 - 360.0 * 2778}},
      {{5}, {5}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    RecNode node;
    for (size_t i = 0; i < c.keys.size(); ++i) {
      nxVector v(c.keys[i], c.keys[i], c.keys[i]);
      node.SetParamKeyWithValue(RecNode::kVec, 1, v, static_cast<double>(i * 10));
      node.SetParamKeyWithValue(RecNode::kVec, 2, v, static_cast<double>(i * 10));
    }
    nxUnrollEulerParam(&node, RecNode::kVec);
    EXPECT_EQ(Values(node.ParamAnim(RecNode::kVec), 1), c.unrolled);
    EXPECT_EQ(Values(node.ParamAnim(RecNode::kVec), 2), c.unrolled);
    EXPECT_TRUE(Values(node.ParamAnim(RecNode::kVec), 0).empty());
  }
}

TEST(UnrollEulerParam, FarAndNonFiniteKeysDoNotStallAndUnanimatedParametersAreLeftAlone) {
  RecNode node;
  nxUnrollEulerParam(&node, RecNode::kVec);  // no animation
  EXPECT_EQ(node.ParamAnim(RecNode::kVec), nullptr);
  nxUnrollEulerParam(nullptr, RecNode::kVec);
  const double kKeys[] = {0, 1e300, std::numeric_limits<double>::infinity(), 20};
  for (int i = 0; i < 4; ++i) {
    nxVector v(kKeys[i], 0, 0);
    node.SetParamKeyWithValue(RecNode::kReal, 0, v, i);
  }
  nxUnrollEulerParam(&node, RecNode::kReal);
  const std::vector<double> values = Values(node.ParamAnim(RecNode::kReal), 0);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0], 0);
  // Neighbouring doubles near 1e300 lie about 1e284 apart, so the result cannot be held to 180
  // degrees; the bound allows for that rounding.
  EXPECT_LE(std::fabs(values[1]), 360.0 * 1e285);  // moved by whole turns, not in steps
  EXPECT_TRUE(std::isinf(values[2]));
}

}  // namespace
