// Tests of heightfield generate: the new grid, the internal fractal's settings, placement, the
// manual lifecycle, a stop, a throwing shader and input mode.
#include "plugins/corenodes/heightfields/heightfield_generate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "plugins/corenodes/heightfields/heightfield_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"
#include "plugins/corenodes/terrain/power_fractal_shader_v3.h"

namespace {

// Holds a generate node and a test shader in one chain of nodes. The tests read the shader's
// height at a point as x + 1000 * z metres, which makes both coordinates visible in a single
// sample.
class HeightfieldGenerateTest : public hftest::Chain {
 protected:
  // The base sets up the chain before the nodes are made in it. The names "Generate" and "Shader"
  // matter: links and notices refer to the nodes by them.
  void SetUp() override {
    Chain::SetUp();
    gen_ = Make<HeightfieldGenerate>("hftest_generate", "Generate");
    shader_ = Make<hftest::Shader>("hftest_shader", "Shader");
  }
  // A small grid sampling the test shader.
  void UseTestShader(int w, int h, double mx, double my) {
    // Sizes go in through Set, so OnParamChanged runs and any grid made earlier is dropped before
    // the next run.
    Set(gen_, "size_in_pixels", nx2Vector(w, h));
    Set(gen_, "size_in_metres", nx2Vector(mx, my));
    Link(gen_, "Shader", "shader");
  }
  bool GenerateNow() {
    bool ok = false;
    // The comma expression yields true once OnClick has returned, so the result tells that the
    // click came back. The outcome of the generation is read from the node itself.
    nxtest::Capture([&] { ok = (gen_->generateButton.OnClick(), true); });
    return ok;
  }
  HeightfieldGenerate* gen_ = nullptr;
  hftest::Shader* shader_ = nullptr;
};

TEST_F(HeightfieldGenerateTest, ANewGridHasItsPointsAndScales) {
  // Called directly, without an evaluation, so the grid is seen before any shader could write to
  // it.
  ASSERT_TRUE(gen_->MakeNew());
  EXPECT_EQ(gen_->HfXPnts(), 1000);
  EXPECT_EQ(gen_->HfYPnts(), 1000);
  EXPECT_TRUE(gen_->HfIsScaleEnabled());
  // 1000 points have 999 gaps between them. Both spacings are equal here, so their geometric mean,
  // the Z scale, is the same number.
  EXPECT_DOUBLE_EQ(gen_->HfXScale(), 10000.0 / 999.0);
  EXPECT_DOUBLE_EQ(gen_->HfYScale(), 10000.0 / 999.0);
  EXPECT_DOUBLE_EQ(gen_->HfZScale(), 10000.0 / 999.0);
  EXPECT_EQ(gen_->Pixel(999, 999), 0.0f);

  // One point has no gap, so the divisor falls back to 1e-12 instead of zero. Three points have
  // two gaps, which gives 10000 / 2 = 5000.
  Set(gen_, "size_in_pixels", nx2Vector(1, 3));
  ASSERT_TRUE(gen_->MakeNew());
  EXPECT_DOUBLE_EQ(gen_->HfXScale(), 10000.0 / 1e-12);
  EXPECT_DOUBLE_EQ(gen_->HfYScale(), 5000.0);
}

TEST_F(HeightfieldGenerateTest, TheInternalFractalTakesTheOperatorsSettings) {
  // 3 x 2 points over 40 x 10 m have spacings of 40 / 2 = 20 and 10 / 1 = 10. Unequal spacings
  // show that the smaller one sets the smallest scale.
  Set(gen_, "size_in_pixels", nx2Vector(3, 2));
  Set(gen_, "size_in_metres", nx2Vector(40, 10));
  Set(gen_, "seed", 1234);
  Set(gen_, "feature_scale", 500.0);
  Set(gen_, "feature_steepness", 0.5);
  Set(gen_, "roughness", 0.7);
  Set(gen_, "variation", 2.5);
  Set(gen_, "variation_method", 1);
  Set(gen_, "buoyancy_from_variation", -0.25);
  // The settings reach the fractal only in a run, so it has to come before the reads below. No
  // shader is linked, which selects the internal fractal.
  GenerateNow();
  PowerFractalShaderV3* f = gen_->InternalFractal();
  // One reader for each value type, as GetParam fills a variable of the type it is given. A
  // missing parameter fails the test under its own name.
  auto real = [f](const char* name) {
    double v = 0;
    EXPECT_TRUE(f->GetParam(name, v, nullptr)) << name;
    return v;
  };
  auto integer = [f](const char* name) {
    int v = 0;
    EXPECT_TRUE(f->GetParam(name, v, nullptr)) << name;
    return v;
  };
  EXPECT_EQ(integer("seed"), 1234);
  EXPECT_EQ(real("feature_scale"), 500.0);
  EXPECT_EQ(real("lead-in_scale"), 500.0);
  EXPECT_EQ(real("smallest_scale"), 10.0 * 0.25);  // min(20, 10) / 4
  // 500 * 0.5 = 250, and half of that is the offset, 125. These products are exact in binary, so
  // plain equality is enough.
  EXPECT_EQ(real("displacement_amplitude"), 250.0);
  EXPECT_EQ(real("displacement_offset"), 125.0);
  EXPECT_EQ(real("displacement_roughness"), 0.7);
  EXPECT_EQ(real("displacement_spike_limit"), 0.5);
  unsigned char spikes = 0;
  EXPECT_TRUE(f->GetParam("continue_spike_limit", spikes, nullptr));
  EXPECT_EQ(spikes, 1);
  EXPECT_EQ(integer("noise_flavour"), 3);
  EXPECT_EQ(real("noise_variation"), 2.5);
  EXPECT_EQ(integer("variation_method"), 1);
  EXPECT_EQ(real("buoyancy_from_variation"), -0.25);
  // The fractal made heights: not all zero, and finite.
  bool any = false;
  // Checks that the settings give a usable surface and not just the right numbers: an infinity or
  // a NaN in a single sample fails, and so does a grid left at zero.
  for (float v : Samples(gen_)) {
    EXPECT_TRUE(std::isfinite(v));
    any = any || v != 0.0f;
  }
  EXPECT_TRUE(any);
}

TEST_F(HeightfieldGenerateTest, PlacementsOfTheGrid) {
  // 3 x 2 points over 20 x 10 m: spacings 10, Z scale 10.
  UseTestShader(3, 2, 20, 10);
  struct Case {
    bool centre, lowerLeft;
    double x0, z0;
  };
  // With neither switch on, the position is ignored and the grid starts at the origin. Centring
  // takes off half the extent, 10 of 20 m and 5 of 10 m, and wins when both switches are on.
  const Case kCases[] = {
      {false, false, 0, 0},
      {false, true, 100, 200},
      {true, false, 100 - 10, 200 - 5},
      {true, true, 100 - 10, 200 - 5},
  };
  Set(gen_, "position", nx2Vector(100, 200));
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.centre << c.lowerLeft);
    // Written straight to the fields, without SetParam, so each of the four combinations reaches
    // HfPlaceGrid exactly as listed.
    gen_->positionCenter = c.centre;
    gen_->positionLowerLeft = c.lowerLeft;
    GenerateNow();
    // An assertion rather than an expectation, since the loops below would read outside a smaller
    // grid.
    ASSERT_EQ(gen_->HfXPnts(), 3);
    // For the lower-left case, point (2, 1) lies at x = 120 and z = 210, so the height is 120 +
    // 210000 = 210120 m, stored as 21012 after division by the Z scale of 10.
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(gen_->Pixel(i, j),
                        static_cast<float>((c.x0 + 10 * i + 1000 * (c.z0 + 10 * j)) / 10.0));
  }
}

TEST_F(HeightfieldGenerateTest, GenerateNowTurnsAutoGenerateOnAndAUserSizeChangeDropsTheGrid) {
  // Four points over 3 m are 1 m apart and the Z scale is 1, so samples equal metres and point (1,
  // 1) holds 1 + 1000 = 1001.
  UseTestShader(4, 4, 3, 3);
  int index = 0;
  ASSERT_TRUE(gen_->FindParam(index, "generate_button"));
  // The notices of the setup are cleared, so that front() is the first one the click itself
  // causes.
  root_.states.clear();
  GenerateNow();
  EXPECT_EQ(gen_->autoGenerate, 1);
  EXPECT_TRUE(gen_->HfIsValid());
  EXPECT_TRUE(gen_->GridMade());
  // The notice comes first, before the invalidation the run makes.
  ASSERT_FALSE(root_.states.empty());
  EXPECT_EQ(root_.states.front(), "Generate: OnClick Generate Now");
  EXPECT_FLOAT_EQ(gen_->Pixel(1, 1), 1001.0f);

  // Set counts as a change by the user: OnParamChanged switches auto_generate off for a user's
  // change only, and a later test shows the other case.
  Set(gen_, "size_in_pixels", nx2Vector(6, 6));
  EXPECT_FALSE(gen_->HasPixels());
  EXPECT_FALSE(gen_->GridMade());
  EXPECT_EQ(gen_->autoGenerate, 0);
  EXPECT_TRUE(gen_->HfIsValid());  // parameter changes never invalidate
  // Dropping the grid also cleared the record of the earlier attempt, so this run makes a new grid
  // at the new size.
  GenerateNow();
  EXPECT_EQ(gen_->HfXPnts(), 6);
  // Other changes wait for the button.
  Set(gen_, "seed", 7);
  EXPECT_TRUE(gen_->HfIsValid());
}

TEST_F(HeightfieldGenerateTest, EvaluationGivesTheBlankGridUnlessAutoGenerateIsOn) {
  UseTestShader(2, 2, 1, 1);
  // Evaluation with auto_generate off prepares the grid and stops there, which the count of zero
  // shader calls confirms.
  ASSERT_EQ(Operate(gen_), 1);
  EXPECT_EQ(Samples(gen_), std::vector<float>(4, 0.0f));
  EXPECT_EQ(shader_->calls, 0);
  // Needed because a valid node returns at once, and switching auto_generate on does not
  // invalidate it.
  gen_->HfInvalidate();
  Set(gen_, "auto_generate", static_cast<unsigned char>(1));
  ASSERT_EQ(Operate(gen_), 1);
  // One call for each of the 2 x 2 points. The blank grid of the first evaluation is reused and
  // filled.
  EXPECT_EQ(shader_->calls, 4);
  EXPECT_FLOAT_EQ(gen_->Pixel(1, 1), 1001.0f);
}

// The evaluation marks the node valid once the grid is prepared, and the run then invalidates it
// again. The invalid state checked here therefore comes from OperateNow, and the missing grid and
// cleared flag from the stop branch of FromShader.
TEST_F(HeightfieldGenerateTest, AStopDropsTheGridAndSwitchesAutoGenerateOff) {
  UseTestShader(4, 4, 3, 3);
  Set(gen_, "auto_generate", static_cast<unsigned char>(1));
  root_.stopAt = 3;  // 0, row 0, row 1
  EXPECT_EQ(Operate(gen_), 0);
  EXPECT_FALSE(gen_->HfIsValid());
  EXPECT_FALSE(gen_->HasPixels());
  EXPECT_FALSE(gen_->GridMade());
  EXPECT_EQ(gen_->autoGenerate, 0);
}

TEST_F(HeightfieldGenerateTest, AThrowingShaderFailsTheNodeInvalid) {
  UseTestShader(2, 2, 1, 1);
  shader_->throws = true;
  Set(gen_, "auto_generate", static_cast<unsigned char>(1));
  nxtest::Output out;
  // The exception must not reach the test: FromShader catches it and the evaluation answers 0
  // instead.
  EXPECT_EQ(Operate(gen_, &out), 0);
  EXPECT_FALSE(gen_->HfIsValid());
  // The catch reports through a debug message, not through an error, so no error text is expected.
  EXPECT_EQ(out.err.find("ERROR"), std::string::npos);
}

TEST_F(HeightfieldGenerateTest, InputModeWithoutInputFailsEveryTime) {
  SetFlag(gen_, "new_heightfield", false);
  // Asked twice on purpose. Had the first failure left the node valid, the second call would
  // return 1 from the early exit.
  EXPECT_EQ(Operate(gen_), 0);
  EXPECT_FALSE(gen_->HfIsValid());
  EXPECT_EQ(Operate(gen_), 0);
  // With an input the grid is the input's, at its scale.
  hftest::Source* src = MakeSource();
  // The constant height 5 must not show up in the result: only the input's size and its scales 2,
  // 2 and 4 are taken over.
  src->Fill(
      3, 3, [](int, int) { return 5.0; }, 2, 2, 4);
  Link(gen_, "Source");
  Link(gen_, "Shader", "shader");
  Set(gen_, "auto_generate", static_cast<unsigned char>(1));
  ASSERT_EQ(Operate(gen_), 1);
  ASSERT_EQ(gen_->HfXPnts(), 3);
  // The node's own scale stays off, so its spacing comes from the input. Point (2, 1) then lies at
  // x = 4 and z = 2, and 2004 / 4 = 501 is stored.
  EXPECT_FALSE(gen_->HfIsScaleEnabled());
  EXPECT_FLOAT_EQ(gen_->Pixel(2, 1), static_cast<float>((4 + 1000 * 2) / 4.0));
}

TEST_F(HeightfieldGenerateTest, ANameThatIsNoShaderChangesNothing) {
  Set(gen_, "size_in_pixels", nx2Vector(2, 2));
  // The linked name belongs to a heightfield node, so the lookup finds no shader, yet there is no
  // loop to refuse either.
  MakeSource("NotAShader");
  Link(gen_, "NotAShader", "shader");
  ASSERT_TRUE(gen_->MakeNew());
  // A marker that no run would leave behind: if FromShader cleared or sampled the grid, the 9
  // would be gone.
  gen_->Pixel(0, 0) = 9.0f;
  EXPECT_TRUE(gen_->FromShader());
  EXPECT_EQ(gen_->Pixel(0, 0), 9.0f);
}

TEST_F(HeightfieldGenerateTest, DeclaresItsParametersTabsAndButtons) {
  int first = 0;
  // Earlier entries come from the base class, so the comparison starts at the node's first
  // parameter.
  ASSERT_TRUE(gen_->FindParam(first, "new_heightfield"));
  // Bracketed entries are the Gui markers between the parameters. The list pins the order of the
  // constructor's calls, including those made by HfDeclarePlacementSwitches, so moving one
  // declaration fails the test.
  const std::vector<std::string> expected = {"new_heightfield",
                                             "[27]",
                                             "size_in_pixels",
                                             "size_in_metres",
                                             "[28]",
                                             "tab fractal_tab",
                                             "[27]",
                                             "feature_scale",
                                             "feature_steepness",
                                             "roughness",
                                             "seed",
                                             "[12]",
                                             "[4]",
                                             "button randomise_button",
                                             "[8]",
                                             "[28]",
                                             "[16]",
                                             "tab tweak_tab",
                                             "[27]",
                                             "variation",
                                             "[27]",
                                             "[0]",
                                             "variation_method",
                                             "buoyancy_from_variation",
                                             "[1]",
                                             "[28]",
                                             "[28]",
                                             "[16]",
                                             "tab shader_tab",
                                             "[27]",
                                             "shader",
                                             "[23]",
                                             "position_center",
                                             "[0]",
                                             "[0]",
                                             "[0]",
                                             "[0]",
                                             "[4]",
                                             "position_lower_left",
                                             "[24]",
                                             "[1]",
                                             "[1]",
                                             "[1]",
                                             "[1]",
                                             "position",
                                             "[28]",
                                             "[16]",
                                             "auto_generate",
                                             "[10]",
                                             "[4]",
                                             "button generate_button",
                                             "[8]"};
  EXPECT_EQ(corenodestest::DescribeParams(*gen_, first), expected);
  struct Default {
    const char* name;
    const char* value;
  };
  // The seed is left out because each node draws its own at construction and has no fixed default.
  const Default kDefaults[] = {{"new_heightfield", "1"},
                               {"size_in_pixels", "1000 1000"},
                               {"size_in_metres", "10000 10000"},
                               {"feature_scale", "2000"},
                               {"feature_steepness", "0.25"},
                               {"roughness", "0.875"},
                               {"variation", "1.5"},
                               {"variation_method", "2"},
                               {"buoyancy_from_variation", "0.5"},
                               {"shader", ""},
                               {"position_center", "0"},
                               {"position_lower_left", "1"},
                               {"position", "0 0"},
                               {"auto_generate", "0"}};
  for (const Default& d : kDefaults) {
    SCOPED_TRACE(d.name);
    int index = 0;
    ASSERT_TRUE(gen_->FindParam(index, d.name));
    nxString text;
    gen_->GetStringFromParam(index, text, nullptr);
    EXPECT_EQ(std::string(text.Str()), d.value);
  }
  EXPECT_EQ(corenodestest::HintSetting(*gen_, "feature_scale", "max_value"), "1000000");
  EXPECT_EQ(corenodestest::HintSetting(*gen_, "feature_scale", "focus_power"), "4");
  EXPECT_EQ(corenodestest::HintSetting(*gen_, "variation", "max_value"), "4");
  EXPECT_EQ(hftest::HintRange(*gen_, "buoyancy_from_variation"), "-1 1");
  EXPECT_EQ(hftest::MenuText(*gen_, "variation_method"),
            "Clamped multifractal=0,Unclamped multifractal=1,Multi-scale modulator=2");
  int index = 0;
  // The shown labels differ from the parameter names, while lookup still goes by name.
  ASSERT_TRUE(gen_->FindParam(index, "size_in_pixels"));
  EXPECT_EQ(std::string(gen_->ParamDisplayName(index).Str()), "Number of points");
  ASSERT_TRUE(gen_->FindParam(index, "auto_generate"));
  EXPECT_EQ(std::string(gen_->ParamDisplayName(index).Str()), "Generate at load time");
  EXPECT_EQ(std::string(gen_->randomiseButton.Text().Str()), "Random Seed");
  EXPECT_EQ(std::string(gen_->generateButton.Label().Str()), "Generate Now");
}

TEST_F(HeightfieldGenerateTest, RandomSeedDrawsSixteenBitsFromTheReseededGeneratorWithoutANotice) {
  // The probe is taken afresh for each click, because a click reseeds the global generator and
  // changes what comes next.
  for (int click = 0; click < 3; ++click) {
    SCOPED_TRACE(click);
    // What the draw gives after reseeding with the next output plus the time in seconds, for
    // either second the click may fall in.
    auto probe = nxGlobalRand;
    const uint32_t seconds = static_cast<uint32_t>(std::time(nullptr));
    const uint64_t drawn = probe.genrand();
    std::vector<int> allowed;
    // The clock is read here and again inside the click, and a second may tick over in between.
    // Both possible seeds are therefore accepted.
    for (uint32_t s : {seconds, seconds + 1}) {
      auto next = probe;
      next.sgenrand(drawn + s);
      // The mask keeps the low 16 bits, so a seed lies between 0 and 65535.
      allowed.push_back(static_cast<int>(next.genrand() & 0xffffu));
    }
    root_.states.clear();
    nxtest::Capture([&] { gen_->randomiseButton.OnClick(); });
    EXPECT_TRUE(gen_->seed == allowed[0] || gen_->seed == allowed[1]) << gen_->seed;
    // Unlike "Generate Now", the random seed button sends no state notice.
    EXPECT_TRUE(root_.states.empty());
  }
}

TEST_F(HeightfieldGenerateTest, ProgressAtTheStartAndTheEndNamesTheGeneration) {
  UseTestShader(3, 2, 2, 1);
  GenerateNow();
  // Two reports are the minimum for the first and last to be different ones. Those in between are
  // not checked.
  ASSERT_GE(root_.progress.size(), 2u);
  EXPECT_EQ(root_.progress.front().text, "HeightfieldGenerate: Generating");
  EXPECT_EQ(root_.progress.front().fraction, 0.0f);
  EXPECT_EQ(root_.progress.back().text, "HeightfieldGenerate: Generating");
  EXPECT_EQ(root_.progress.back().fraction, 1.0f);
}

TEST_F(HeightfieldGenerateTest, AGridThatCouldNotBeMadeIsTriedAgainAfterTheSizeChanges) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The 4 TB grid really asks the allocator, which AddressSanitizer and ThreadSanitizer answer by
  // stopping the process rather than by failing the allocation.
  GTEST_SKIP();
#endif
  // 1e12 samples cannot be allocated: the attempt fails, and a good size afterwards generates,
  // by the button and by an evaluation.
  UseTestShader(1000000, 1000000, 3, 3);
  // The method is called directly because its result is needed, which the click helper does not
  // pass on.
  nxtest::Output out = nxtest::Capture([&] { EXPECT_FALSE(gen_->GenerateNowClicked()); });
  EXPECT_NE((out.out + out.err).find("ERROR: nxImage: unable to allocate pixelmap"),
            std::string::npos);
  EXPECT_FALSE(gen_->GridMade());
  // No grid was made, but the attempt is on record. This change clears the record, and
  // auto_generate stays on because there was no made grid to drop.
  Set(gen_, "size_in_pixels", nx2Vector(4, 4));
  EXPECT_TRUE(gen_->GenerateNowClicked());
  ASSERT_EQ(gen_->HfXPnts(), 4);
  EXPECT_FLOAT_EQ(gen_->Pixel(1, 1), 1001.0f);

  Set(gen_, "size_in_pixels", nx2Vector(1000000, 1000000));
  // The button run left the node valid, and without this the evaluation would return 1 without
  // trying the large size.
  gen_->HfInvalidate();
  EXPECT_EQ(Operate(gen_, &out), 0);
  Set(gen_, "size_in_pixels", nx2Vector(3, 3));
  // Needed again: the change to the large size dropped a made grid on the user's behalf and so
  // switched the flag off.
  Set(gen_, "auto_generate", static_cast<unsigned char>(1));
  ASSERT_EQ(Operate(gen_), 1);
  ASSERT_EQ(gen_->HfXPnts(), 3);
  // Three points over 3 m are 1.5 m apart, so point (2, 1) is at x = 3 and z = 1.5. The height of
  // 1503 m divided by the Z scale 1.5 gives 1002.
  EXPECT_FLOAT_EQ(gen_->Pixel(2, 1), 1002.0f);
}

TEST_F(HeightfieldGenerateTest, ASizeChangeNotByTheUserDropsTheGridButKeepsAutoGenerate) {
  UseTestShader(4, 4, 3, 3);
  GenerateNow();
  ASSERT_EQ(gen_->autoGenerate, 1);
  ASSERT_TRUE(gen_->GridMade());
  // SetParam is called with nxWhoSystem instead of through Set, so that ByUser answers false. The
  // grid goes as before, but the flag stays.
  nxtest::Capture([&] { gen_->SetParam("size_in_pixels", nx2Vector(6, 6), nxWhoSystem, true); });
  EXPECT_FALSE(gen_->HasPixels());
  EXPECT_FALSE(gen_->GridMade());
  EXPECT_EQ(gen_->autoGenerate, 1);
}

}  // namespace
