// Tests of the billboard update state: the first enabled sunlight, the node's colour and
// highlight, and what makes two states differ.
#include "lvlib/preview/billboard_update_state.h"

#include <gtest/gtest.h>

#include <limits>

#include "lvlib/app/ap_main.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"

namespace {

// The application's own sunlight: a stand-in registered under its name would stay in the
// process's class pool, and later tests that make a sunlight would get the stand-in.
nxBase* AddSun(nxBase& root, double heading, bool enabled) {
  // The built-in classes must be registered before the pool is asked for a "sunlight" by name.
  // Registering here lets each test run alone or in any order.
  apRegisterBuiltInClasses();
  nxBase* sun = nxClasses.CreateObjectLean(nxString("sunlight"), &root, 1);
  sun->SetParam("heading", heading, nullptr, true);
  sun->SetParam("elevation", 30.0, nullptr, true);
  sun->SetParam("enable", static_cast<unsigned char>(enabled ? 1 : 0), nullptr, true);
  return sun;
}

TEST(BillboardUpdateState, FollowsTheFirstEnabledSun) {
  nxBase root;
  // The disabled sun comes first in the tree with its own heading, so reading 20 rather than 10
  // below shows that Setup passed over it.
  AddSun(root, 10.0, false);
  nxBase* second = AddSun(root, 20.0, true);
  apGLBillboardUpdateState a, b;
  a.Setup(nullptr, &root);
  b.Setup(nullptr, &root);
  EXPECT_TRUE(a.IsInitialised());
  EXPECT_TRUE(a.SunFound());
  EXPECT_EQ(a.SunHeading(), 20.0);
  EXPECT_EQ(a.SunElevation(), 30.0);
  EXPECT_TRUE(a == b);
  // The state holds values read during Setup, so b has to be set up again to see the new heading.
  // The comparison has no tolerance, so a change of 0.000001 is enough to make the two differ.
  second->SetParam("heading", 20.000001, nullptr, true);
  b.Setup(nullptr, &root);
  EXPECT_TRUE(a != b);
}

TEST(BillboardUpdateState, WithoutAProjectStaysNotSetUp) {
  apGLBillboardUpdateState state;
  // With a null root, Setup resets the members and returns before it marks the state as set up.
  state.Setup(nullptr, nullptr);
  EXPECT_FALSE(state.IsInitialised());
  EXPECT_FALSE(state.SunFound());
  EXPECT_EQ(state.PreviewColour().r, 1.0f);
}

TEST(BillboardUpdateState, CopiesCompareEqualWhetherSetUpOrNot) {
  nxBase root;
  apGLBillboardUpdateState a, b;
  a.Setup(nullptr, &root);
  b = a;
  EXPECT_TRUE(a == b);
  // Clears the set-up mark but leaves the recorded values, which is why the two states still
  // compare equal.
  b.Invalidate();
  EXPECT_TRUE(a == b) << "being set up is not compared";
  EXPECT_FALSE(b.IsInitialised());
}

// Of these overrides Setup consults just SupportsPreviewDisplayOptions, which has to return true
// for the colour parameters to be read. The highlight comes from the base class through
// SetIsHighlighted.
class ColourHandler : public apPreviewHandler {
 public:
  bool IsPreviewEnabled() override { return true; }
  nxBoundingBox BoundingBoxL() override { return nxBoundingBox(); }
  nxVector HandlePositionL() override { return nxVector(); }
  void MoveHandlePositionT(const nxVector&, nxBase*) override {}
  int GetRotationAxes() override { return 0; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 0; }
  bool SupportsPreviewDisplayOptions() override { return true; }
};

// A node with the preview colour parameters, with or without a preview handler.
class ColourNode : public nxBase {
 public:
  explicit ColourNode(bool withHandler, int32_t tag) : withHandler_(withHandler) {
    // Param ties each member to a parameter name, so Setup reads by name what a test writes
    // straight into use or colour. The names have to match the ones held by
    // apPreviewDisplayOptions.
    Param(use, "preview_options_use_preview_colour", 1);
    Param(colour, "preview_options_preview_colour", nxManRgb(0.5f, 0.25f, 1.0f, tag));
  }
  // The handler is a member of the node, so the returned pointer is valid for as long as the node
  // lives. Returning null makes Setup skip both the colour and the highlight.
  nxPreviewHandler* PreviewHandler() override { return withHandler_ ? &handler : nullptr; }
  unsigned char use = 1;
  nxManRgb colour;
  ColourHandler handler;

 private:
  bool withHandler_;
};

TEST(BillboardUpdateState, PreviewColourTagsZeroAndHundredCompareEqual) {
  nxBase root;
  // The first two nodes differ in nothing but the colour tag; the third has the same colour
  // parameters but no handler through which Setup would read them.
  ColourNode tagged(true, 100), untagged(true, 0), plain(false, 100);
  apGLBillboardUpdateState hundred, zero, none;
  hundred.Setup(&tagged, &root);
  zero.Setup(&untagged, &root);
  EXPECT_TRUE(hundred.UsePreviewColour());
  EXPECT_EQ(hundred.PreviewColour().g, 0.25f);
  // A node colour without tag leaves the state's own.
  EXPECT_EQ(zero.PreviewColour().tag, 100);
  // Both states hold tag 100 at this point, so this passes without the rule for tag 0. That rule
  // is reached once the tag is set directly below.
  EXPECT_TRUE(hundred == zero);
  // A state whose own tag is 0 agrees with any tag, either way round.
  zero.SetPreviewColourForTests(nxManRgb(0.5f, 0.25f, 1.0f, 0));
  EXPECT_TRUE(hundred == zero);
  // Checked in both directions because the operator tests each side's tag for 0 separately.
  EXPECT_TRUE(zero == hundred);
  tagged.handler.SetIsHighlighted(true);
  // Highlighting the handler does not reach a state that was already set up; it takes another
  // Setup to record it.
  hundred.Setup(&tagged, &root);
  EXPECT_TRUE(hundred != zero) << "highlighting differs";

  // No preview handler: white, and the highlight as it was.
  none.Setup(&plain, &root);
  EXPECT_FALSE(none.UsePreviewColour());
  EXPECT_EQ(none.PreviewColour().g, 1.0f);
  // This state was highlighted by the Setup above, and a node without handler gives Setup nothing
  // to overwrite that with.
  hundred.Setup(&plain, &root);
  EXPECT_TRUE(hundred.Highlighted());
}

// What one state is set up from: a project with or without an enabled sun, and a colour node.
struct Inputs {
  bool sun = true;
  double heading = 20.0, elevation = 30.0;
  unsigned char use = 1;
  nxManRgb colour{0.5f, 0.25f, 1.0f, 100};
  bool highlighted = false;
  // The marker for "leave the tag alone" is -1 because 0 is itself a tag the cases need to set.
  int32_t ownTag = -1;  // when not -1, the state's tag set afterwards, 0 included
};

// Builds a fresh tree and node for each state. Both are gone on return, which does no harm because
// the state holds plain values and no pointers into them.
apGLBillboardUpdateState StateOf(const Inputs& in) {
  nxBase root;
  if (in.sun) {
    nxBase* sun = AddSun(root, in.heading, true);
    // Replaces the elevation of 30 that AddSun gives to each sun.
    sun->SetParam("elevation", in.elevation, nullptr, true);
  }
  ColourNode node(true, 100);
  node.use = in.use;
  node.colour = in.colour;
  node.handler.SetIsHighlighted(in.highlighted);
  apGLBillboardUpdateState state;
  state.Setup(&node, &root);
  // The tag is changed after Setup because a node colour with tag 0 would leave the state at tag
  // 100.
  if (in.ownTag != -1) {
    nxManRgb colour = state.PreviewColour();
    colour.tag = in.ownTag;
    state.SetPreviewColourForTests(colour);
  }
  return state;
}

TEST(BillboardUpdateState, EachComparedFieldMakesStatesDiffer) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    Inputs a, b;
    bool equal;
  };
  const Inputs base;
  // Returns a changed copy of the base inputs, so each case differs from the base just in what its
  // lambda touches.
  auto with = [&base](auto change) {
    Inputs in = base;
    change(in);
    return in;
  };
  // With no sun, heading and elevation stay 0, so the third case sets them to 0 on the other side
  // and leaves sunFound_ as the sole difference. The elevation case adds 0.000000001, which would
  // be lost if the value were stored as a float. NaN is unequal to itself, so two states with a
  // NaN heading differ even though their inputs are the same.
  const Case cases[] = {
      {"same inputs", base, base, true},
      {"elevation", base, with([](Inputs& in) { in.elevation = 30.000000001; }), false},
      {"sun found, heading and elevation 0 both",
       with([](Inputs& in) { in.heading = in.elevation = 0.0; }),
       with([](Inputs& in) { in.sun = false; }), false},
      {"use preview colour", base, with([](Inputs& in) { in.use = 0; }), false},
      {"red", base, with([](Inputs& in) { in.colour.r = 0.5001f; }), false},
      {"green", base, with([](Inputs& in) { in.colour.g = 0.2501f; }), false},
      {"blue", base, with([](Inputs& in) { in.colour.b = 0.9999f; }), false},
      {"highlighted", base, with([](Inputs& in) { in.highlighted = true; }), false},
      {"tags 100 and 200", base, with([](Inputs& in) { in.colour.tag = 200; }), false},
      {"tags 0 and 200", with([](Inputs& in) { in.ownTag = 0; }),
       with([](Inputs& in) { in.colour.tag = 200; }), true},
      {"a NaN heading in both", with([nan](Inputs& in) { in.heading = nan; }),
       with([nan](Inputs& in) { in.heading = nan; }), false},
  };
  for (const Case& c : cases) {
    // Adds the case name to any failure reported inside the loop body, since the expectations
    // themselves do not say which row they came from.
    SCOPED_TRACE(c.name);
    const apGLBillboardUpdateState a = StateOf(c.a), b = StateOf(c.b);
    EXPECT_EQ(a == b, c.equal);
    // Equality has to give the same answer with the operands swapped, which matters most for the
    // tag rule.
    EXPECT_EQ(b == a, c.equal);
    EXPECT_EQ(a != b, !c.equal);
  }
}

TEST(BillboardUpdateState, AssignmentCopiesTheTagOnlyWhenItIsNotZero) {
  Inputs in;
  // Tag 200 differs from the 100 a new state starts with, so a copied tag can be told from a kept
  // one.
  in.colour = nxManRgb(0.1f, 0.2f, 0.3f, 200);
  const apGLBillboardUpdateState tagged = StateOf(in);
  in.ownTag = 0;
  const apGLBillboardUpdateState untagged = StateOf(in);

  apGLBillboardUpdateState state;  // white, tag 100
  state = untagged;
  // Red and blue arrive although the tag does not: the tag is skipped on its own, not the colour
  // as a whole.
  EXPECT_EQ(state.PreviewColour().r, 0.1f);
  EXPECT_EQ(state.PreviewColour().b, 0.3f);
  EXPECT_EQ(state.PreviewColour().tag, 100) << "a tag of 0 leaves the state's own";
  EXPECT_TRUE(state.IsInitialised());
  EXPECT_TRUE(state.SunFound());
  EXPECT_EQ(state.SunHeading(), 20.0);
  state = tagged;
  EXPECT_EQ(state.PreviewColour().tag, 200);
  // The copy constructor default-initialises the members and then assigns, so it follows the same
  // tag rule as operator=.
  const apGLBillboardUpdateState copied(untagged);
  EXPECT_EQ(copied.PreviewColour().tag, 100) << "a copy starts white with tag 100";
}

}  // namespace
