// Tests of the sky paint merge node: the screen blend of its inputs, the merged viewpoint list
// and its old names.
#include "plugins/corenodes/planet/sky_paint_merge.h"

#include <gtest/gtest.h>

#include <string>

#include "nxlib/nodes/node_test_util.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"

namespace {

// A paint source with one colour everywhere and a list of its own.
class FixedPaint : public SkyPaintBase {
 public:
  // The colour ignores viewpoint and direction, so that a test sees the blend alone. The list is
  // an open member because a test changes it between two calls on the same merge.
  FixedPaint(nxFCol colour, std::vector<std::pair<nxVector, bool>> list)
      : colour_(colour), list_(std::move(list)) {}
  nxFCol LookupViewpoint(const nxShadingInterface&, int, const nxVector&) override {
    return colour_;
  }
  const std::vector<std::pair<nxVector, bool>>& GetListOfViewpoints() override { return list_; }
  nxFCol colour_;
  std::vector<std::pair<nxVector, bool>> list_;
};

struct MergeFixture {
  nxshadetest::Tree tree;
  // Initialised through tree, which therefore has to be declared before it.
  SkyPaintMerge* merge = tree.Add(new SkyPaintMerge, "Merge");
  nxRenderState state{nullptr, nullptr};

  FixedPaint* Source(const char* name, nxFCol colour,
                     std::vector<std::pair<nxVector, bool>> list = {}) {
    return tree.Add(new FixedPaint(colour, std::move(list)), name);
  }
  // The path is the name under which Source added the node; a parameter that is not linked here
  // leaves that input empty.
  void Link(const char* param, const char* path) {
    merge->SetParam(param, nxString(path), nullptr);
  }
  nxFCol Lookup() { return merge->LookupViewpoint(state.ShadingInterface(), 0, nxVector()); }
};

TEST(SkyPaintMerge, DeclaresItsTwoInputs) {
  SkyPaintMerge merge;
  EXPECT_TRUE(merge.IsTrue("is_sky_paint"));
  // Counted from the end, so parameters declared by the base classes do not shift the check.
  ASSERT_EQ(std::string(merge.ParamName(merge.NumParams() - 2).Str()), "input_node");
  EXPECT_EQ(std::string(merge.ParamDisplayName(merge.NumParams() - 2).Str()), "Main input");
  EXPECT_EQ(std::string(merge.ParamName(merge.NumParams() - 1).Str()), "input_2");
  EXPECT_EQ(merge.InputPaint(), nullptr);
}

TEST(SkyPaintMerge, ScreenBlendsTheSecondInputOverTheClampedMain) {
  const struct {
    bool withMain;
    nxFCol main, second;
    bool withSecond;
    nxFCol expected;
  } cases[] = {
      {true, nxFCol(0.5f, 0.2f, 0), nxFCol(0.5f, 1.5f, 0), true, nxFCol(0.75f, 1, 0)},
      {false, nxFCol(), nxFCol(0.3f, 0.3f, 0.3f), true, nxFCol(0.3f, 0.3f, 0.3f)},
      {true, nxFCol(2, 0.5f, 0), nxFCol(), false, nxFCol(1, 0.5f, 0)},  // 2 counts as 1
      {true, nxFCol(2, 0, 0), nxFCol(0.5f, 0, 0), true, nxFCol(1, 0, 0)},
      {false, nxFCol(), nxFCol(), false, nxFCol(0, 0, 0)},
  };
  // Both sources are added in each case and only the links differ, which also shows that an
  // unlinked source adds nothing. In the first case red is 1 - 0.5 * 0.5 = 0.75, and the second
  // input's green of 1.5 brings the result to 1.
  for (const auto& c : cases) {
    MergeFixture f;
    f.Source("A", c.main);
    f.Source("B", c.second);
    if (c.withMain) f.Link("input_node", "A");
    if (c.withSecond) f.Link("input_2", "B");
    const nxFCol got = f.Lookup();
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.expected[k], 1e-6) << k;
  }
}

TEST(SkyPaintMerge, MergedListsGrowOnlyAndTheSecondInputWins) {
  MergeFixture f;
  // p2 and q2 compete for index 2, while p0 reappears at index 3 as an invalid entry that must
  // lengthen the list without becoming valid.
  const nxVector p0(1, 0, 0), p1(0, 1, 0), p2(0, 0, 1), q2(0, 0, 7);
  FixedPaint* a = f.Source("A", nxFCol(), {{p0, true}, {nxVector(), false}, {p2, true}});
  FixedPaint* b =
      f.Source("B", nxFCol(), {{nxVector(), false}, {p1, true}, {q2, true}, {p0, false}});
  f.Link("input_node", "A");
  f.Link("input_2", "B");
  // This is a copy: the method returns a reference to the merge's own list, which the next call
  // updates in place.
  auto list = f.merge->GetListOfViewpoints();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_TRUE(list[0].second);
  EXPECT_TRUE(list[1].second);
  EXPECT_TRUE(list[2].second);
  EXPECT_FALSE(list[3].second);
  EXPECT_EQ(list[0].first, p0);
  EXPECT_EQ(list[1].first, p1);
  EXPECT_EQ(list[2].first, q2);

  // Shorter inputs and slots that are no longer valid never shrink the list nor clear it.
  a->list_ = {{p0, false}};
  // With nothing left in either input, what the checks below find can only come from the earlier
  // call.
  b->list_ = {};
  list = f.merge->GetListOfViewpoints();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_TRUE(list[0].second);
  EXPECT_EQ(list[2].first, q2);

  // A move within a millionth of the magnitude is no move.
  a->list_ = {{nxVector(1.0000001, 0, 0), true}};
  // The stored position must stay exactly p0, not drift to the nearly equal one. The tolerance at
  // 1 is 1e-6, so the step of 1e-7 is dropped and the step of 1e-5 below is taken.
  EXPECT_EQ(f.merge->GetListOfViewpoints()[0].first, p0);
  a->list_ = {{nxVector(1.00001, 0, 0), true}};
  EXPECT_EQ(f.merge->GetListOfViewpoints()[0].first, nxVector(1.00001, 0, 0));
}

TEST(SkyPaintMerge, OldInputsLoadSilently) {
  SkyPaintMerge merge;
  // The merge itself accepts the first two names, and only with an empty value; the other two
  // reach SkyPaintBase, which drops them even with a value, as "enable" shows.
  for (const char* name : {"input_3", "input_4", "enable", "gui_preview_patch_size"}) {
    bool ok = false;
    const nxtest::Output o = nxtest::Capture([&] {
      ok = merge.SetParamFromString(name, std::string(name) == "enable" ? "1" : "", nxWhoSystem);
    });
    EXPECT_TRUE(ok) << name;
    EXPECT_EQ(o.out + o.err, "") << name;
  }
  // A value that is not empty falls through to the base and is reported, so a lost link does not
  // go unnoticed.
  const nxtest::Output o =
      nxtest::Capture([&] { merge.SetParamFromString("input_3", "A", nxWhoSystem); });
  EXPECT_NE((o.out + o.err).find("Unknown parameter"), std::string::npos);
}

}  // namespace
