// Tests of both alpine fractals: the parameter list, the coupled scales and octave counts, the
// cell searches, the warp and the displacement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "nxlib/foundation/noise.h"
#include "nxlib/nodes/network_reader.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/terrain/alpine_fractal_shader.h"
#include "plugins/corenodes/terrain/alpine_fractal_shader_v2.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// Keeps what Displace returned apart from the point it left, so a test can tell a call that
// declined from one that succeeded without moving anything.
struct Displaced {
  bool result;
  nxVector p;
};

// Builds a fresh shading state for each call, so nothing carries over between displacements. World
// and texture positions are equal and both normals point straight up, so the whole displacement
// shows in y. The test that needs a tilted normal or a separate texture position sets up its own
// state instead.
Displaced DisplaceAt(AlpineFractalShaderBase& f, const nxVector& at) {
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.P() = si.Pt() = at;
  si.N() = si.Ng() = nxVector(0, 1, 0);
  const bool result = f.Displace(si);
  return {result, si.P()};
}

// The y of 10 is not zero, so a displacement that replaced the height instead of adding to it
// would show. In units of the default largest scale of 4000, x and z are about 0.309 and -0.586.
const nxVector kAt(1234.5, 10.0, -2345.25);

TEST(AlpineFractalShader, DeclaresItsParametersInTableOrder) {
  // Entries in brackets are the unnamed ones. The list ends at "blend_by_shader"; whatever is
  // declared after it is cut off below and not compared.
  const std::vector<std::string> want = {"[27]",
                                         "seed",
                                         "[28]",
                                         "[12]",
                                         "[4]",
                                         "button randomise_button",
                                         "[8]",
                                         "tab scale_tab",
                                         "[27]",
                                         "feature_scale",
                                         "[28]",
                                         "[0]",
                                         "[27]",
                                         "lead-in_octaves",
                                         "[14]",
                                         "lead-in_scale",
                                         "[15]",
                                         "smallest_scale",
                                         "noise_octaves",
                                         "[28]",
                                         "[1]",
                                         "[6]",
                                         "apply_displacement",
                                         "[0]",
                                         "[27]",
                                         "displacement_amplitude",
                                         "displacement_offset",
                                         "displacement_roughness",
                                         "[28]",
                                         "[1]",
                                         "[16]",
                                         "tab settings_tab",
                                         "[27]",
                                         "scale_step",
                                         "stretch_factor",
                                         "[6]",
                                         "late_deposition",
                                         "early_deposition",
                                         "early_deposition_rate",
                                         "[6]",
                                         "warp_amount",
                                         "[28]",
                                         "[16]",
                                         "blend_by_shader"};
  AlpineFractalShader v1;
  AlpineFractalShaderV2 v2;
  for (AlpineFractalShaderBase* f :
       {static_cast<AlpineFractalShaderBase*>(&v1), static_cast<AlpineFractalShaderBase*>(&v2)}) {
    int first = 0;
    ASSERT_TRUE(f->FindParam(first, "seed"));
    // Starting one entry before "seed" takes in the unnamed entry that opens the list.
    std::vector<std::string> got = corenodestest::DescribeParams(*f, first - 1);
    // This has to hold before the resize: on a shorter list, resize would pad with empty strings
    // instead of cutting off the tail.
    ASSERT_GE(got.size(), want.size());
    got.resize(want.size());
    EXPECT_EQ(got, want);
    EXPECT_GE(f->seed, 0);
    EXPECT_LE(f->seed, 65535);
    EXPECT_DOUBLE_EQ(f->lateDeposition, 0.06125);
    EXPECT_FALSE(f->HasShade());
    int index = 0;
    ASSERT_TRUE(f->FindParam(index, "randomise_button"));
    void* widget = nullptr;
    ASSERT_TRUE(f->GetWidget(index, &widget, nullptr));
    // The widget comes back as a void pointer, so it is first cast to the push button base, the
    // type used for the click below, and only then down to the button class that has Label().
    EXPECT_EQ(
        static_cast<AlpineFractal_RandomiseButton*>(static_cast<nxGuiPushButton*>(widget))->Label(),
        nxString("Random Seed"));
    // A click draws a new 16-bit seed.
    f->seed = -1;
    // The seed was put at -1, outside the range, so a click that wrote nothing would fail the next
    // check.
    static_cast<nxGuiPushButton*>(widget)->OnClick();
    EXPECT_GE(f->seed, 0);
    EXPECT_LE(f->seed, 65535);
    for (const auto& [name, title] :
         {std::pair<const char*, const char*>{"scale_tab", "Scale / Displacement"},
          std::pair<const char*, const char*>{"settings_tab", "Settings"}}) {
      ASSERT_TRUE(f->FindParam(index, name));
      EXPECT_EQ(*static_cast<nxString*>(f->ParamPtr(index)), nxString(title)) << name;
    }
  }
}

// A parameter's hint as text: "range MIN MAX" for an integer range, else "MIN MAX FOCUS_POWER".
std::string HintText(AlpineFractalShaderBase& f, int index) {
  // A parameter without a hint gives "none", which matches no row of the table.
  nxParamHint* hint = f.ParamHint(index);
  if (!hint) return "none";
  // A hint has parameters of its own, so its limits are looked up by name and read as text. A name
  // it lacks gives "?", which makes the comparison fail with the gap visible instead of stopping
  // the test.
  const auto setting = [hint](const char* name) {
    int i = 0;
    nxString text;
    if (!hint->FindParam(i, name) || !hint->GetStringFromParam(i, text, nullptr))
      return std::string("?");
    // Copies the characters out, because text is gone once the lambda returns.
    return std::string(text.Str());
  };
  // An integer hint is reported without a focus power, and "range" appears only when its
  // "do_range" reads 1. The noise octaves give "range 0 10", while a double hint such as that of
  // the scale step gives "2 6 1".
  if (dynamic_cast<nxIntHint*>(hint)) {
    return (setting("do_range") == "1" ? "range " : "") + setting("min_value") + " " +
           setting("max_value");
  }
  return setting("min_value") + " " + setting("max_value") + " " + setting("focus_power");
}

TEST(AlpineFractalShader, ParametersStartAtTheirDefaultsWithTheirHints) {
  struct Row {
    const char* name;
    const char* value;
    const char* hint;  // null: the declaration names none
  };
  // Values are compared as text, so 0.06125 also has to print in exactly that form. The octave
  // hint ends at 10 because the cap is the lead-in octaves + 10 and a new node has none.
  const Row kRows[] = {
      {"feature_scale", "4000", "0 1000000 4"},
      {"lead-in_octaves", "0", "range 0 3"},
      {"lead-in_scale", "4000", "0 1000000 4"},
      {"smallest_scale", "10", "0 1000 4"},
      {"noise_octaves", "6", "range 0 10"},
      {"apply_displacement", "1", nullptr},
      {"displacement_amplitude", "2000", "0 1000000 4"},
      {"displacement_offset", "0", nullptr},
      {"displacement_roughness", "1", "0.5 1.5 1"},
      {"scale_step", "3", "2 6 1"},
      {"stretch_factor", "3", "2 6 1"},
      {"late_deposition", "0.06125", "0 0.5 2"},
      {"early_deposition", "0.25", "0 0.5 2"},
      {"early_deposition_rate", "2", "1 3 1"},
      {"warp_amount", "0.25", nullptr},
  };
  AlpineFractalShader v1;
  AlpineFractalShaderV2 v2;
  for (AlpineFractalShaderBase* f :
       {static_cast<AlpineFractalShaderBase*>(&v1), static_cast<AlpineFractalShaderBase*>(&v2)}) {
    for (const Row& row : kRows) {
      SCOPED_TRACE(row.name);
      int index = 0;
      ASSERT_TRUE(f->FindParam(index, row.name));
      nxString value;
      ASSERT_TRUE(f->GetStringFromParam(index, value, nullptr));
      EXPECT_EQ(std::string(value.Str()), row.value);
      // A null hint only skips the comparison; it does not check that the parameter has no hint.
      if (row.hint) {
        EXPECT_EQ(HintText(*f, index), row.hint);
      }
    }
  }
}

TEST(AlpineFractalShader, ALeadInScaleOfTwiceTheFeatureScaleEndsAtOneWholeStep) {
  AlpineFractalShader f;
  EXPECT_EQ(f.LargestScale(), 4000.0);
  EXPECT_EQ(f.LeadInCount(), 0);
  // 8000 lies between 4000 and 4000 x 3, so one step of 3 is needed to reach it, and the typed
  // value itself moves up to 12000.
  f.SetParam("lead-in_scale", 8000.0, nxWhoUser, false);
  EXPECT_EQ(f.LeadInCount(), 1);
  EXPECT_EQ(f.leadInOctaves, 1);
  EXPECT_DOUBLE_EQ(f.leadInScale, 12000.0);
  EXPECT_DOUBLE_EQ(f.LargestScale(), 12000.0);
  // ln(3 x 12000 / 10) / ln 3 is about 7.45, which rounds to 7. With the largest scale at 4000 the
  // same formula gave about 6.45 and so the default of 6.
  EXPECT_EQ(f.noiseOctaves, 7);

  // A new feature scale keeps the whole steps and moves the lead-in scale with it.
  f.SetParam("feature_scale", 5000.0, nxWhoUser, false);
  EXPECT_EQ(f.leadInOctaves, 1);
  EXPECT_DOUBLE_EQ(f.leadInScale, 15000.0);
  EXPECT_DOUBLE_EQ(f.LargestScale(), 15000.0);

  // Any lead-in scale above the feature scale takes a whole step.
  AlpineFractalShader g;
  g.SetParam("lead-in_scale", 4001.0, nxWhoUser, false);
  EXPECT_EQ(g.leadInOctaves, 1);
  EXPECT_DOUBLE_EQ(g.LargestScale(), 12000.0);
}

// The noise octaves the largest scale l and the smallest scale give, clamped to 0..m + 10.
int OctavesFor(double step, double l, double smallest, int m) {
  // Inverts smallest = step x l x step^-n and rounds n to the nearest whole number. With step 3, l
  // 4000 and smallest 10, ln 1200 / ln 3 is about 6.45, so 6 octaves.
  const double n = std::floor(std::log(step * l / smallest) / std::log(step) + 0.5);
  // The clamp works on doubles before the conversion, because converting a double too large for an
  // int is undefined.
  return static_cast<int>(std::min(std::max(n, 0.0), m + 10.0));
}

// Scale steps as a user types them, across the hint's range 2..6.
std::vector<std::string> StepTexts() {
  std::vector<std::string> out;
  // Counting whole hundredths gives 81 steps, 2.00 to 6.00, with no rounding that builds up from
  // one to the next.
  for (int i = 200; i <= 600; i += 5) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", i / 100.0);
    out.push_back(text);
  }
  return out;
}

TEST(AlpineFractalShader, EveryStepAndLeadInCountOfTheRangesStaysAsSet) {
  // A lead-in scale made as a power of the step and counted by steps disagreed in the last bit
  // for about one pair in eight; the count then rose by one, raised the lead-in scale another
  // step and ran away (step 2.2 from 2 lead-in octaves ended at 284).
  for (const std::string& text : StepTexts()) {
    for (int n = 0; n <= 3; ++n) {
      SCOPED_TRACE("step " + text + ", lead-in octaves " + std::to_string(n));
      AlpineFractalShader f;
      // The step goes in before the octaves, so the lead-in scale is built from the new step. In
      // the other order it would be built at step 3 and then recounted, which the next test
      // covers.
      ASSERT_TRUE(f.SetParamFromString("scale_step", nxString(text.c_str()), nxWhoUser));
      f.SetParam("lead-in_octaves", n, nxWhoUser, false);
      // The expected scales use the number parsed from the same text that the shader was given.
      const double step = std::strtod(text.c_str(), nullptr);
      const double l = 4000.0 * std::pow(step, n);
      // Counts have to match exactly, while scales may differ by a relative 1e-12, since two ways
      // of forming a power can differ in the last bits.
      EXPECT_EQ(f.leadInOctaves, n);
      EXPECT_EQ(f.LeadInCount(), n);
      EXPECT_NEAR(f.leadInScale, l, l * 1e-12);
      EXPECT_NEAR(f.LargestScale(), l, l * 1e-12);
      // This version leaves the smallest scale alone when the step or the lead-in octaves change,
      // and recounts the noise octaves from it.
      EXPECT_EQ(f.smallestScale, 10.0);
      EXPECT_EQ(f.noiseOctaves, OctavesFor(step, l, 10.0, n));

      // A project keeps ten digits of the lead-in scale; read back, the count holds.
      char saved[32];
      std::snprintf(saved, sizeof saved, "%.10g", f.leadInScale);
      // The system as changer marks the text as read from a file. Ten digits can put the scale off
      // by a relative 5e-10 at most, either way, and an error upwards must not count as the start
      // of another step.
      ASSERT_TRUE(f.SetParamFromString("lead-in_scale", nxString(saved), nxWhoSystem));
      EXPECT_EQ(f.leadInOctaves, n);
      EXPECT_EQ(f.LeadInCount(), n);
      EXPECT_NEAR(f.LargestScale(), l, l * 1e-9);

      // The second version counts the same way.
      AlpineFractalShaderV2 g;
      ASSERT_TRUE(g.SetParamFromString("scale_step", nxString(text.c_str()), nxWhoUser));
      g.SetParam("lead-in_octaves", n, nxWhoUser, false);
      EXPECT_EQ(g.leadInOctaves, n);
      EXPECT_EQ(g.LeadInCount(), n);
      EXPECT_NEAR(g.LargestScale(), l, l * 1e-12);
      // Only the cap is checked here, because this version keeps its octave count when the step
      // changes, so the count does not follow from the smallest scale as above.
      EXPECT_LE(g.noiseOctaves, n + 10);
    }
  }
}

TEST(AlpineFractalShader, ANewStepCountsTheWholeStepsUpToTheLeadInScale) {
  // Lead-in octaves set at step 3 put the lead-in scale at 4000 x 3^n; a new step counts the
  // whole steps that reach it, and when their count differs the lead-in scale moves to the last.
  for (const std::string& text : StepTexts()) {
    for (int n = 0; n <= 3; ++n) {
      SCOPED_TRACE("step " + text + ", lead-in octaves " + std::to_string(n) + " at step 3");
      AlpineFractalShader f;
      f.SetParam("lead-in_octaves", n, nxWhoUser, false);
      ASSERT_TRUE(f.SetParamFromString("scale_step", nxString(text.c_str()), nxWhoUser));
      const double step = std::strtod(text.c_str(), nullptr);
      // The smallest m for which step^m reaches 3^n. From 2 octaves at step 3, step 2 gives 2 x
      // 1.585 = 3.17 and so m = 4. Taking off 1e-9 keeps an exact ratio, as at step 3 itself, from
      // rounding up to n + 1.
      const int m = static_cast<int>(std::ceil(n * std::log(3.0) / std::log(step) - 1e-9));
      const double l = 4000.0 * std::pow(step, m);
      // With an unchanged count the lead-in scale stays where it was, although the largest scale
      // follows the new step. For n = 2 and step 3.5 the count stays 2, the lead-in scale stays
      // 36000 and the largest scale becomes 49000. With step 2 the count becomes 4 and both become
      // 64000.
      const double leadIn = m == n ? 4000.0 * std::pow(3.0, n) : l;
      EXPECT_EQ(f.leadInOctaves, m);
      EXPECT_EQ(f.LeadInCount(), m);
      EXPECT_NEAR(f.leadInScale, leadIn, leadIn * 1e-12);
      EXPECT_NEAR(f.LargestScale(), l, l * 1e-12);
      EXPECT_EQ(f.noiseOctaves, OctavesFor(step, l, 10.0, m));
    }
  }
}

// Saves a node set up as given and reads it back: every scale and count comes back as saved.
template <class Shader>
void CheckAProjectReadsBackAsSaved(const char* element) {
  struct Case {
    const char* step;
    int leadIn;
    const char* smallest;  // null: as the step and lead-in octaves leave it
    int octaves;           // -1: as they leave it
  };
  // The octave counts take in both ends of their range: 0, and the lead-in octaves + 10, which is
  // 10 without lead-in octaves and 13 with three.
  const Case kCases[] = {{"3", 0, nullptr, -1},    {"2.2", 2, nullptr, -1}, {"2", 3, nullptr, -1},
                         {"4.5", 1, "3.7", -1},    {"6", 3, nullptr, 4},    {"2.35", 3, "0.5", -1},
                         {"5.05", 2, nullptr, -1}, {"3", 0, nullptr, 10},   {"2", 3, nullptr, 13},
                         {"6", 0, nullptr, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << element << ", step " << c.step << ", lead-in octaves " << c.leadIn);
    Shader f;
    f.SetName(nxString("Alpine"));
    f.SetParam("seed", 99, nxWhoUser, false);
    // The settings follow an order in which a later one may move an earlier one: the step and the
    // lead-in octaves recount, and the noise octaves come last because the other settings can
    // change them and they in turn move the smallest scale.
    ASSERT_TRUE(f.SetParamFromString("scale_step", nxString(c.step), nxWhoUser));
    f.SetParam("lead-in_octaves", c.leadIn, nxWhoUser, false);
    if (c.smallest) {
      ASSERT_TRUE(f.SetParamFromString("smallest_scale", nxString(c.smallest), nxWhoUser));
    }
    if (c.octaves >= 0) f.SetParam("noise_octaves", c.octaves, nxWhoUser, false);
    // Wraps the node's element in the root tag that ReadBuffer is told to expect, so the same text
    // serves for reading and for the final comparison.
    const auto clip = [element](const nxBase& node) {
      return std::string("<lumivale_clip>\n") +
             nxBaseXML::GetElement(node, false, "\t", element).Str() + "</lumivale_clip>\n";
    };
    const std::string saved = clip(f);

    nxBase root;
    bool ok = false;
    nxtest::Capture([&] { ok = nxBaseXML::ReadBuffer(root, saved.c_str(), "lumivale_clip"); });
    ASSERT_TRUE(ok);
    ASSERT_EQ(root.NumChildren(), 1);
    // The reader makes the node from its element name, so this cast also checks that the name
    // creates the class under test.
    auto* read = dynamic_cast<Shader*>(root.Child(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->leadInOctaves, f.leadInOctaves);
    EXPECT_EQ(read->noiseOctaves, f.noiseOctaves);
    // Scales pass through text of limited digits and so get a relative tolerance of 1e-9; the
    // counts above and below must come back exactly.
    EXPECT_NEAR(read->smallestScale, f.smallestScale, f.smallestScale * 1e-9);
    EXPECT_NEAR(read->leadInScale, f.leadInScale, f.leadInScale * 1e-9);
    EXPECT_EQ(read->LeadInCount(), f.LeadInCount());
    EXPECT_NEAR(read->LargestScale(), f.LargestScale(), f.LargestScale() * 1e-9);
    // Saving the node that was read must give the same text again, which also covers the
    // parameters not compared one by one here.
    EXPECT_EQ(clip(*read), saved);
    root.DestroyChild(0, false);
  }
}

TEST(AlpineFractalShader, AProjectReadsBackTheScalesAndCountsItWasSavedWith) {
  // The reader sets the values in declaration order, the scale step after the scales and counts
  // it couples; coupling them at the step not yet read moved values the file had already set
  // (step 2.2 from 2 lead-in octaves came back with 12 octaves down to 0.61 m, not 11 to 10 m).
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  // The node library was loaded just before, because the reader has to find these element names
  // among the registered nodes.
  CheckAProjectReadsBackAsSaved<AlpineFractalShader>("alpine_fractal_shader");
  CheckAProjectReadsBackAsSaved<AlpineFractalShaderV2>("alpine_fractal_shader_v2");

  // A file that gives the lead-in octaves without the lead-in scale still has it follow them.
  nxBase root;
  bool ok = false;
  nxtest::Capture([&] {
    ok = nxBaseXML::ReadBuffer(
        root,
        "<lumivale_clip>\n<alpine_fractal_shader feature_scale=\"5000\" lead-in_octaves=\"2\"/>\n"
        "</lumivale_clip>\n",
        "lumivale_clip");
  });
  ASSERT_TRUE(ok);
  ASSERT_EQ(root.NumChildren(), 1);
  auto* read = dynamic_cast<AlpineFractalShader*>(root.Child(0));
  ASSERT_NE(read, nullptr);
  // 5000 x 3^2, at the default step of 3, which the file does not give.
  EXPECT_EQ(read->leadInScale, 45000.0);
  EXPECT_EQ(read->LeadInCount(), 2);
  EXPECT_EQ(read->LargestScale(), 45000.0);
  root.DestroyChild(0, false);
}

// Counts the cell searches of its recursion and gives up, throwing, past a bound no sound
// setting comes near: ten octaves search a few hundred times at a point.
template <class Shader>
class CountingAlpine : public Shader {
 public:
  static constexpr long kBound = 100000;
  // Mutable because the search that raises it is const. Tests set it back to 0 before each
  // measurement, so the bound applies to one evaluation and not to their sum.
  mutable long searches = 0;

 protected:
  void FindCandidates(const nx2Vector& p, const nx2Vector* stretch, nx2Vector* nearest,
                      nx2Vector* plain) const override {
    // Throwing unwinds the whole recursion at once and lets the test report the setting, where a
    // recursion without end would exhaust the stack and take down the test program.
    if (++searches > kBound) throw std::runtime_error("unbounded recursion");
    // The qualified name calls the shader's own search directly; a virtual call would come back to
    // this override.
    Shader::FindCandidates(p, stretch, nearest, plain);
  }
};

template <class Shader>
void CheckReadValuesMeetTheTypedLimits(const char* version) {
  struct Case {
    const char* name;
    const char* text;
    int leadIn;  // as they are after the read
    int octaves;
  };
  // The step that a typed value would have coupled to no octaves, and counts that the typed
  // clamp would have held: read, they kept the recursion going without end. A child's height
  // that is no number left no limit to prune by either.
  const Case kCases[] = {
      {"scale_step", "0", 0, 6},
      {"scale_step", "nan", 0, 6},
      {"scale_step", "-inf", 0, 6},
      {"scale_step", "inf", 0, 6},
      {"scale_step", "0.5", 0, 6},
      {"scale_step", "1", 0, 6},
      {"noise_octaves", "1000000000", 0, 10},
      {"noise_octaves", "99999999999", 0, 10},
      {"noise_octaves", "-7", 0, 0},
      {"lead-in_octaves", "-3", 0, 6},
      {"lead-in_octaves", "99999999999", 1024, 6},
      {"early_deposition", "nan", 0, 6},
  };
  // The step rows keep 6 octaves, because a value that is being read is not coupled to the others.
  // Counts are held to their limits instead: -7 becomes 0, and a number too large for an int ends
  // at the cap. With lead-in octaves at 1024 the noise cap is 1034, so the 6 stands.
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << version << ", " << c.name << " " << c.text);
    CountingAlpine<Shader> f;
    f.SetParam("seed", 5, nxWhoUser, false);
    // The system has to be the changer here; the same text from a user would go through the
    // coupling of typed values and never reach the state under test.
    ASSERT_TRUE(f.SetParamFromString(c.name, nxString(c.text), nxWhoSystem));
    EXPECT_EQ(f.leadInOctaves, c.leadIn);
    EXPECT_EQ(f.noiseOctaves, c.octaves);
    for (const nx2Vector& p : {nx2Vector(0.37, -0.23), nx2Vector(4.1, 2.9), nx2Vector(-7.5, 0.6)}) {
      f.searches = 0;
      double h = 0.0;
      // These are the arguments of a top-level call: no inherited direction, stretch 1, weight 0,
      // level 0 and headroom 10. If the call throws, h keeps its 0, so only the throw is reported.
      EXPECT_NO_THROW(h = f.Mountain(p, nx2Vector(0, 0), 1.0, 0.0, 0, 10.0)) << p.x;
      EXPECT_TRUE(std::isfinite(h)) << p.x;
    }
    f.searches = 0;
    // Repeats the check through the whole displacement, which goes through the warp and the
    // largest scale before it reaches the mountains.
    EXPECT_NO_THROW(DisplaceAt(f, kAt));
  }
  // A step that has no smaller level gives the first level's height, as no octaves below do.
  CountingAlpine<Shader> flat, none;
  for (CountingAlpine<Shader>* f : {&flat, &none}) f->SetParam("seed", 5, nxWhoUser, false);
  // A step of 0 is read while the octave count stays at 6, so it must be the step and not the
  // count that ends the recursion here.
  ASSERT_TRUE(flat.SetParamFromString("scale_step", nxString("0"), nxWhoSystem));
  none.SetParam("noise_octaves", 0, nxWhoUser, false);
  const nx2Vector p(0.37, -0.23);
  // The heights can be equal to the bit: without lead-in octaves the floor's power at level 0 has
  // exponent 0, so the step does not enter the first level at all.
  EXPECT_EQ(flat.Mountain(p, nx2Vector(0, 0), 1.0, 0.0, 0, 10.0),
            none.Mountain(p, nx2Vector(0, 0), 1.0, 0.0, 0, 10.0));
  // One search means that level 0 never asked for a child.
  EXPECT_EQ(flat.searches, 1);
}

TEST(AlpineFractalShader, ValuesReadFromAFileMeetTheLimitsOfTypedValues) {
  CheckReadValuesMeetTheTypedLimits<AlpineFractalShader>("alpine_fractal_shader");
  CheckReadValuesMeetTheTypedLimits<AlpineFractalShaderV2>("alpine_fractal_shader_v2");
}

TEST(AlpineFractalShader, OctaveCountAndSmallestScaleFollowEachOther) {
  AlpineFractalShader f;
  f.SetParam("noise_octaves", 4, nxWhoUser, false);
  EXPECT_EQ(f.noiseOctaves, 4);
  // 12000 / 81, about 148.1. Put back into the octave formula it gives exactly 4 before rounding,
  // so the two couplings agree and neither value drifts.
  EXPECT_DOUBLE_EQ(f.smallestScale, 3.0 * 4000.0 * std::pow(3.0, -4));
  // Clamped to the lead-in octaves + 10 without a notice.
  f.SetParam("noise_octaves", 40, nxWhoUser, false);
  // The smallest scale has to follow the clamped count, 10, and not the 40 that was typed.
  EXPECT_EQ(f.noiseOctaves, 10);
  EXPECT_DOUBLE_EQ(f.smallestScale, 3.0 * 4000.0 * std::pow(3.0, -10));
  f.SetParam("smallest_scale", 10.0, nxWhoUser, false);
  // Setting 10 m again recovers the 6 octaves of a new node, although the count stood at its cap.
  EXPECT_EQ(f.noiseOctaves, 6);
  // A smallest scale finer than ten octaves reach keeps its value and the octaves stop at 10.
  f.SetParam("smallest_scale", 0.001, nxWhoUser, false);
  // The formula gives about 14.8 here, hence 15 before the cap.
  EXPECT_EQ(f.noiseOctaves, 10);
  EXPECT_EQ(f.smallestScale, 0.001);
}

TEST(AlpineFractalShader, AScaleStepOfOneOrLessStopsTheLeadInSearch) {
  for (double step : {1.0, 0.5, 0.0, -2.0}) {
    SCOPED_TRACE(step);
    AlpineFractalShader f;
    // This makes one lead-in octave and a scale of 12000 at step 3. No number of steps of 1 or
    // less climbs from 4000 to 12000, so the change of step has to drop the count to 0 instead of
    // searching on.
    f.SetParam("lead-in_scale", 8000.0, nxWhoUser, false);
    f.SetParam("scale_step", step, nxWhoUser, false);
    EXPECT_EQ(f.LeadInCount(), 0);
    EXPECT_EQ(f.leadInOctaves, 0);
    EXPECT_DOUBLE_EQ(f.LargestScale(), f.featureScale);
    // The logarithm of such a step is zero, negative or undefined, yet the octave count must still
    // end within its range.
    EXPECT_GE(f.noiseOctaves, 0);
    EXPECT_LE(f.noiseOctaves, 10);
  }
}

TEST(AlpineFractalShader, AStepJustAboveOneCountsQuicklyUpToABoundedCount) {
  // Counted one multiplication at a time, a step of 1 + 1e-12 would take about 1e12 of them.
  for (double step : {1.01, 1.5, 2.0, 1.0 + 1e-7, 1.0 + 1e-12}) {
    SCOPED_TRACE(step);
    AlpineFractalShader f;
    f.SetParam("lead-in_scale", 8000.0, nxWhoUser, false);
    // The target to reach, 12000, is settled at step 3 before the step under test is set.
    ASSERT_EQ(f.leadInScale, 12000.0);
    f.SetParam("scale_step", step, nxWhoUser, false);
    const int m = f.LeadInCount();
    EXPECT_LE(m, 1024);
    EXPECT_EQ(f.leadInOctaves, m);
    // Exact equality holds because the scale is one power times the feature scale, formed as it is
    // here and not by repeated multiplication.
    EXPECT_EQ(f.LargestScale(), 4000.0 * std::pow(step, m));
    EXPECT_EQ(f.leadInScale, 4000.0 * std::pow(step, m));
    EXPECT_LE(f.noiseOctaves, m + 10);
    if (step > 1.0 + 1e-9) {
      // The whole steps from 4000 m up to 12000 m, at most 1024 of them.
      int count = 0;
      while (count < 1024 && 4000.0 * std::pow(step, count) < 12000.0 * (1.0 - 1e-9)) ++count;
      // Step 1.5 needs 3 steps, since 2.25 is below 3 and 3.375 is not, and step 2 needs 2. Step 1
      // + 1e-7 would need about 11 million, so it stops at 1024.
      EXPECT_EQ(m, count);
    } else {
      // 1024 steps leave the lead-in scale within the tolerance of the feature scale, which then
      // counts as reached.
      EXPECT_EQ(m, 0);
    }
  }
}

TEST(AlpineFractalShader, InsertionKeepsFiveNearestAndPutsTiesAfter) {
  AlpineCandidate list[3];
  // The placeholders lie far beyond the candidates used here, so the first three find a place. The
  // plain vector serves as a label that tells which candidate ended where.
  for (AlpineCandidate& c : list) c = {nx2Vector(1000, 1000), nx2Vector(0, 0)};
  AlpineInsertCandidate(list, 3, nx2Vector(1, 0), nx2Vector(1, 1));
  AlpineInsertCandidate(list, 3, nx2Vector(0, 1), nx2Vector(2, 2));  // a tie goes after
  AlpineInsertCandidate(list, 3, nx2Vector(0.5, 0), nx2Vector(3, 3));
  // 0.25 is below both lengths of 1, so the third candidate goes to the front, moves the two tied
  // ones back in their order and pushes out the last placeholder.
  EXPECT_EQ(list[0].plain, nx2Vector(3, 3));
  EXPECT_EQ(list[1].plain, nx2Vector(1, 1));
  EXPECT_EQ(list[2].plain, nx2Vector(2, 2));
  // A candidate tying with the last entry is discarded.
  AlpineInsertCandidate(list, 3, nx2Vector(-1, 0), nx2Vector(4, 4));
  EXPECT_EQ(list[2].plain, nx2Vector(2, 2));
}

TEST(AlpineFractalShader, CellSearchesReturnTheirNearestEntriesInOrder) {
  AlpineFractalShader v1;
  AlpineFractalShaderV2 v2;
  const nx2Vector stretch(0.3, -0.4);
  // The cast gives both list elements one type; a bare nullptr would leave the loop's list without
  // one.
  for (const nx2Vector* s : {static_cast<const nx2Vector*>(nullptr), &stretch}) {
    // The negative coordinate matters because the cell of -7.6 is -8, while cutting off the
    // fraction would give -7.
    double point[2] = {3.3, -7.6};
    // The sizes have to match what each search writes: five entries for the first version and
    // sixteen for the second.
    nx2Vector n1[5], u1[5], n2[16], u2[16];
    v1.StretchVoronoi2(n1, point, s, u1);
    v2.StretchVoronoi2(n2, point, s, u2);
    const auto len2 = [](const nx2Vector& v) { return v.x * v.x + v.y * v.y; };
    for (int i = 1; i < 5; ++i) EXPECT_LE(len2(n1[i - 1]), len2(n1[i]));
    for (int i = 1; i < 16; ++i) EXPECT_LE(len2(n2[i - 1]), len2(n2[i]));
    // Features lie within their cells' jitter: the nearest is closer than 1.5 cells.
    EXPECT_LT(len2(u1[0]), 2.25);
    EXPECT_LT(len2(u2[0]), 2.25);
    if (!s) {
      // Without a stretch the two differences are the same vector, so equality is exact.
      EXPECT_EQ(n1[0], u1[0]);
      EXPECT_EQ(n2[3], u2[3]);
    } else {
      // The stretched difference loses its part along the stretch.
      const double sl = std::sqrt(len2(stretch));
      const nx2Vector& u = u1[0];
      // Divided by the length of the stretch once, not twice, so the length sets how much is lost.
      // This stretch is 0.5 long and takes half of the part along it; a unit stretch would take
      // all of it.
      const double k = (stretch.x * u.x + stretch.y * u.y) / sl;
      EXPECT_NEAR(n1[0].x, u.x - stretch.x * k, 1e-12);
      EXPECT_NEAR(n1[0].y, u.y - stretch.y * k, 1e-12);
    }
  }
}

TEST(AlpineFractalShader, WarpWithoutRoughnessUsesOnlyTheCoarsestOctave) {
  AlpineFractalShader f;
  f.SetParam("warp_amount", 0.5, nxWhoUser, false);
  f.SetParam("displacement_roughness", 0.0, nxWhoUser, false);
  const double x = 0.37, z = -1.21;
  // Octave i reads offset i for the x warp and i + 5 for the z warp. Only octave 0, at frequency
  // 1, is left here, hence the offsets 0 and 5.
  const nxVector o = nxNoff3(0), o2 = nxNoff3(5);
  const double qa[3] = {x + o.x, z + o.y, o.z}, qb[3] = {x + o2.x, z + o2.y, o2.z};
  const nxVector w = f.WarpFractal(x, z);
  // The octave's own amplitude of 0.01 is divided out again, so the warp amount alone scales the
  // noise.
  EXPECT_NEAR(w.x, nxNoise3(qa) * 0.5, 1e-12);
  EXPECT_NEAR(w.y, nxNoise3(qb) * 0.5, 1e-12);
  EXPECT_EQ(w.z, 0.0);
  f.SetParam("warp_amount", 0.0, nxWhoUser, false);
  EXPECT_EQ(f.WarpFractal(x, z), nxVector(0, 0, 0));
}

TEST(AlpineFractalShader, DisplacementCasesThatMoveOnlyByTheOffsetOrNotAtAll) {
  struct Case {
    const char* name;
    std::function<void(AlpineFractalShaderBase&)> setup;
    bool result;
    double up;
  };
  const Case kCases[] = {
      {"displacement off",
       [](AlpineFractalShaderBase& f) {
         f.SetParam("apply_displacement", static_cast<unsigned char>(0), nxWhoUser, false);
         // An offset that would show if Displace did not look at the switch first.
         f.SetParam("displacement_offset", 5.0, nxWhoUser, false);
       },
       true, 0.0},
      {"amplitude 0 moves by the offset",
       [](AlpineFractalShaderBase& f) {
         f.SetParam("displacement_amplitude", 0.0, nxWhoUser, false);
         // With amplitude 0 the mountains add nothing, so exactly the offset remains.
         f.SetParam("displacement_offset", 2.5, nxWhoUser, false);
       },
       true, 2.5},
      {"an empty mask link does not displace",
       [](AlpineFractalShaderBase& f) {
         // Masking is switched on while no shader is linked. Displace then returns false and
         // leaves the point alone, so the offset set here must not show.
         f.SetParam("blend_by_shader", static_cast<unsigned char>(1), nxWhoUser, false);
         f.SetParam("displacement_offset", 2.5, nxWhoUser, false);
       },
       false, 0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AlpineFractalShader v1;
    AlpineFractalShaderV2 v2;
    for (AlpineFractalShaderBase* f :
         {static_cast<AlpineFractalShaderBase*>(&v1), static_cast<AlpineFractalShaderBase*>(&v2)}) {
      c.setup(*f);
      const Displaced out = DisplaceAt(*f, kAt);
      EXPECT_EQ(out.result, c.result);
      // The comparison can be exact because the normal is (0, 1, 0) and x and z get nothing added.
      EXPECT_EQ(out.p, kAt + nxVector(0, c.up, 0));
    }
  }
}

TEST(AlpineFractalShader, TheMaskWeightsHeightAndOffsetAndTheInputDisplacesFirst) {
  nxshadetest::Tree tree;
  tree.Add(new nxshadetest::ColourFunction(nxFCol(0.5f, 0.5f, 0.5f)), "Mask");
  auto* input = tree.Add(new nxshadetest::ColourShader, "Input");
  auto* f = tree.Add(new AlpineFractalShader, "Alpine");
  nxshadetest::Tree::LinkInput(f, "Input");
  f->SetParam("displacement_amplitude", 0.0, nxWhoUser, false);
  f->SetParam("displacement_offset", 4.0, nxWhoUser, false);
  f->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
  // Linking a mask by name also switches masking on; the test never sets "blend_by_shader" itself.
  ASSERT_EQ(f->blendByShader, 1);
  // The weight comes from the shader's own grey conversion, so the test does not depend on how the
  // channels are weighted.
  const double m = nxShader::Grey(nxFCol(0.5f, 0.5f, 0.5f));
  Displaced out = DisplaceAt(*f, kAt);
  EXPECT_EQ(input->displaceCalls, 1);
  // The input moves the point up by 1 before the mask applies, so that 1 is not weighted. With a
  // weight of 0.5 the sum is 10 + 1 + 2 = 13.
  EXPECT_DOUBLE_EQ(out.p.y, kAt.y + 1.0 + 4.0 * m);
  f->SetParam("invert_blendshader", static_cast<unsigned char>(1), nxWhoUser, false);
  out = DisplaceAt(*f, kAt);
  EXPECT_DOUBLE_EQ(out.p.y, kAt.y + 1.0 + 4.0 * (1.0 - m));
  // Switched off, the input still displaces.
  f->SetParam("apply_displacement", static_cast<unsigned char>(0), nxWhoUser, false);
  EXPECT_FALSE(f->HasDisplacement());
  out = DisplaceAt(*f, kAt);
  // One call for each of the three displacements, including the one made with this shader switched
  // off.
  EXPECT_EQ(input->displaceCalls, 3);
  EXPECT_DOUBLE_EQ(out.p.y, kAt.y + 1.0);
}

TEST(AlpineFractalShader, SeedsThatAgreeModulo256GiveTheSameTerrain) {
  AlpineFractalShader a, b, c;
  a.SetParam("seed", 5, nxWhoUser, false);
  b.SetParam("seed", 5 + 256, nxWhoUser, false);
  c.SetParam("seed", 6, nxWhoUser, false);
  const Displaced pa = DisplaceAt(a, kAt);
  EXPECT_TRUE(pa.result);
  EXPECT_TRUE(std::isfinite(pa.p.y));
  EXPECT_NE(pa.p, kAt);
  // The same node gives the same point twice, so evaluating it keeps no state that changes the
  // result.
  EXPECT_EQ(pa.p, DisplaceAt(a, kAt).p);
  EXPECT_EQ(pa.p, DisplaceAt(b, kAt).p);
  EXPECT_NE(pa.p, DisplaceAt(c, kAt).p);
  // At the int limit the cell offsets' sums wrap instead of overflowing.
  AlpineFractalShader d;
  // The level and a constant are added to the seed to look up each level's offset, and from this
  // seed that sum goes past the int range.
  d.SetParam("seed", INT32_MAX, nxWhoUser, false);
  const Displaced pd = DisplaceAt(d, kAt);
  EXPECT_TRUE(pd.result);
  EXPECT_TRUE(std::isfinite(pd.p.y));
}

TEST(AlpineFractalShader, OneOctaveIsTheFlooredLevelZeroDistanceWithoutRecursion) {
  AlpineFractalShader f;
  f.SetParam("seed", 17, nxWhoUser, false);
  // Level k goes on to level k + 1 only while k + 1 is below the octave count, so one octave ends
  // at level 0.
  f.SetParam("noise_octaves", 1, nxWhoUser, false);
  ASSERT_EQ(f.noiseOctaves, 1);
  const nx2Vector p(0.31, -0.77);
  const double h = f.Mountain(p, nx2Vector(0, 0), 1.0, 0.0, 0, 10.0);
  // Level 0 is the first level: the smallest edge distance of the four edges, then the floor.
  const nx2Vector q = p + nxNoff2(0 + 65546 + 17);
  double point[2] = {q.x, q.y};
  nx2Vector s[5], u[5];
  // A stretch of 1 with no direction means no stretch at all, so the search gets null.
  f.StretchVoronoi2(s, point, nullptr, u);
  double best = 1000.0;
  for (int j = 0; j < 4; ++j) {
    const nx2Vector d = s[j + 1] - s[0];
    const double len = std::sqrt(d.x * d.x + d.y * d.y);
    const nx2Vector e(d.x / len, d.y / len);
    const nx2Vector mid = (s[0] + s[j + 1]) * 0.5;
    // The entries run from a feature to the point, so this is the point's distance from the line
    // halfway between two features. With features 0.2 to one side and 0.8 to the other, the
    // midpoint of the differences is 0.3 long, and so far away is the border.
    best = std::min(best, std::fabs(e.x * mid.x + e.y * mid.y));
  }
  // The late deposition applies to the first level, and 0.125 is added at every level, so the
  // floor here is 0.18625.
  const double floor = 0.06125 + 0.125;
  const double x = best - floor;
  // Heights above the floor stay as they are. Below it they ease exponentially towards 7/8 of the
  // floor, about 0.163. At the floor the value and the slope of both parts agree, so no crease
  // shows.
  const double want = x >= 0 ? best : floor + floor / 8 * (std::exp(x / (floor / 8)) - 1);
  EXPECT_NEAR(h, want, 1e-12);
  // Nothing below level 0 is consulted, so the child stretch has no effect.
  f.SetParam("stretch_factor", 5.0, nxWhoUser, false);
  // The stretch factor is handed only to children, so with no child the height is the same to the
  // bit.
  EXPECT_EQ(f.Mountain(p, nx2Vector(0, 0), 1.0, 0.0, 0, 10.0), h);
}

TEST(AlpineFractalShader, ZeroRoughnessLeavesTheChildrenOfTheFirstLevelWithoutHeight) {
  AlpineFractalShader f;
  f.SetParam("seed", 3, nxWhoUser, false);
  f.SetParam("displacement_roughness", 0.0, nxWhoUser, false);
  const nx2Vector p(2.2, 0.4);
  const double h = f.Mountain(p, nx2Vector(0, 0), 1.0, 0.0, 0, 10.0);
  EXPECT_TRUE(std::isfinite(h));
  f.SetParam("stretch_factor", 5.0, nxWhoUser, false);
  // Roughness 0 makes the child factor step^(-1e12), which is 0. The children are still searched
  // with the new stretch, but their heights count for nothing.
  EXPECT_EQ(f.Mountain(p, nx2Vector(0, 0), 1.0, 0.0, 0, 10.0), h);
  EXPECT_TRUE(std::isfinite(DisplaceAt(f, kAt).p.y));
}

TEST(AlpineFractalShader, WarpZeroSamplesTheMountainsUnwarped) {
  AlpineFractalShader f;
  f.SetParam("seed", 9, nxWhoUser, false);
  f.SetParam("warp_amount", 0.0, nxWhoUser, false);
  const double l = f.LargestScale();
  // The mountains take positions in units of the largest scale, so the point is divided by it,
  // with its z as the second coordinate.
  const double h = f.Mountain(nx2Vector(kAt.x / l, kAt.z / l), nx2Vector(0, 0), 1.0, 0.0, 0, 10.0);
  EXPECT_DOUBLE_EQ(DisplaceAt(f, kAt).p.y, kAt.y + h * 2000.0);
}

// --- The height function, the cell search and the warp as their descriptions read, step by
// step, so that a formula changed in the shader shows as a different height.

double RefRcp(double x) {
  // Keeps the reciprocal finite: anything within 1e-12 of zero gives 1e12 with its sign, and zero
  // counts as positive.
  if (std::fabs(x) > 1e-12) return 1.0 / x;
  return x >= 0 ? 1e12 : -1e12;
}
double RefLen(const nx2Vector& v) { return std::hypot(v.x, v.y); }
double RefDot(const nx2Vector& a, const nx2Vector& b) { return a.x * b.x + a.y * b.y; }
// A zero vector stays zero, because 0 x 1e12 is 0, so a missing direction leads to no stretch
// instead of to a value that is not a number.
nx2Vector RefNrm(const nx2Vector& v) { return v * RefRcp(RefLen(v)); }

// s is the difference after the stretch and decides the order and the distance; u is the plain one
// and places the child's pattern.
struct RefEntry {
  nx2Vector s, u;
};

// Five nearest features of the 5 x 5 cells around p, jittered by the offset tables.
std::vector<RefEntry> RefCells(const nx2Vector& p, const nx2Vector* stretch) {
  std::vector<RefEntry> list(5, {nx2Vector(1000, 1000), nx2Vector(1000, 1000)});
  // The table values are cut to whole numbers, because the cell noise is looked up by integer
  // cells.
  const auto t = [](int k) { return static_cast<int32_t>(std::trunc(nxNoff1(k))); };
  const int32_t py = static_cast<int32_t>(std::floor(p.y));
  const int32_t px = static_cast<int32_t>(std::floor(p.x));
  for (int32_t j = py - 2; j <= py + 2; ++j) {
    for (int32_t i = px - 2; i <= px + 2; ++i) {
      const int32_t a[2] = {i + t(1), j + t(2)}, b[2] = {i + t(4), j + t(5)};
      const nx2Vector feature(i + 0.5 + nxCellNoise2(a), j + 0.5 + nxCellNoise2(b));
      const nx2Vector u = p - feature;
      nx2Vector s = u;
      // A stretch of length L leaves 1 - L of the part of u along it. Lengths above 1 turn that
      // part round instead of shortening it. A zero stretch changes nothing, since its capped
      // reciprocal is multiplied by 0.
      if (stretch) s = u - *stretch * (RefDot(*stretch, u) * RefRcp(RefLen(*stretch)));
      const double d2 = RefDot(s, s);
      for (size_t e = 0; e < list.size(); ++e) {
        // Only a strictly farther entry gives way, so of two equal distances the feature met first
        // in the scan stays ahead.
        if (RefDot(list[e].s, list[e].s) > d2) {
          list.insert(list.begin() + static_cast<long>(e), {s, u});
          // Dropping the last entry keeps the list at five, and the break keeps the same feature
          // from being inserted again before a later entry.
          list.pop_back();
          break;
        }
      }
    }
  }
  return list;
}

// The second version's search: the sixteen nearest of the 25 features, placed by its own cell
// hash, in the order of their stretched distances.
std::vector<RefEntry> RefCellsV2(const nx2Vector& p, const nx2Vector* stretch) {
  std::vector<std::pair<double, RefEntry>> all;
  const int32_t py = static_cast<int32_t>(std::floor(p.y));
  const int32_t px = static_cast<int32_t>(std::floor(p.x));
  for (int32_t j = py - 2; j <= py + 2; ++j) {
    for (int32_t i = px - 2; i <= px + 2; ++i) {
      // Two fixed cell offsets take the place of the table lookups, one pair for each coordinate's
      // jitter.
      const int32_t a[2] = {i + 2656038, j + 363394}, b[2] = {i + 12441929, j + 5741078};
      const nx2Vector feature(i + 0.5 + nxCellNoise2(a), j + 0.5 + nxCellNoise2(b));
      const nx2Vector u = p - feature;
      nx2Vector s = u;
      if (stretch) s = u - *stretch * (RefDot(*stretch, u) * RefRcp(RefLen(*stretch)));
      all.push_back({RefDot(s, s), {s, u}});
    }
  }
  // The sort has to be stable so that equal distances keep the scan order, as inserting ties
  // behind does.
  std::stable_sort(all.begin(), all.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<RefEntry> list;
  for (int e = 0; e < 16; ++e) list.push_back(all[static_cast<size_t>(e)].second);
  return list;
}

struct RefAlpine {
  int seed;
  double step, roughness, stretch, late, early, rate;
  int leadIn, octaves;
  // The second version: fifteen candidates from its own search, and a child limit in edge mode
  // that leaves the candidate's base out.
  bool second = false;

  // Gives the height at p on level k by taking the lowest over the candidates of the search. A
  // candidate's height is its own distance plus the scaled height of the next level, sampled at a
  // place that belongs to that candidate. The limit is passed down in the child's units, so
  // branches that cannot give the lowest height are cut short, and the deposition floor is applied
  // last.
  double Height(const nx2Vector& p, const nx2Vector& d, double s, double t, int k,
                double limit) const {
    // The factor between the heights of neighbouring levels: 1/3 for step 3 and roughness 1.
    // Roughness 0 turns the exponent into -1e12 and the factor into 0.
    const double a = std::pow(step, -RefRcp(roughness));
    // The length 1 - 1/s makes the search keep 1/s of the difference along d, so cells come out s
    // times as long that way. s = 3 gives 2/3 and keeps a third; s = 1 gives 0 and no stretch.
    const nx2Vector u = RefNrm(d) * (1.0 - RefRcp(s));
    // What depends on the kind of level: dp is the deposition depth, ds the weight of this level's
    // direction as handed to the child, hs the factor on the child's height and ls the factor that
    // turns headroom here into headroom for the child.
    struct Class {
      double dp, ds, hs, ls;
    };
    const Class leadInLevel{late, a, 1.0, 1.0}, first{late, 1.0, a, RefRcp(a)},
        noise{early, 1.0, a, RefRcp(a)};
    const Class& c = k < leadIn ? leadInLevel : k == leadIn ? first : noise;
    // Lead-in levels and the first level measure the distance to cell borders and search
    // unstretched; the noise levels below measure the distance to the feature itself.
    const bool edges = k <= leadIn;
    // The shift changes with level and seed, so the cells of different levels do not share their
    // corners.
    const nx2Vector q = p + nxNoff2(k + 65546 + seed);
    const nx2Vector none(0, 0);
    const std::vector<RefEntry> e =
        second ? RefCellsV2(q, edges ? &none : &u) : RefCells(q, edges ? &none : &u);
    // Edge mode pairs entry 0 with each of the others, so five entries give four candidates and
    // sixteen give fifteen. Cell mode uses the same count and leaves the last entry out.
    const int count = second ? 15 : 4;
    double dist[15];
    nx2Vector g[15], o[15];
    for (int j = 0; j < count; ++j) {
      if (edges) {
        const nx2Vector mid = (e[0].s + e[j + 1].s) * 0.5;
        const nx2Vector n = RefNrm(e[j + 1].s - e[0].s);
        // A vector square to the border between the two cells, as long as the point's distance
        // from it. It serves as both the direction and the offset, since no stretch applies at
        // these levels.
        g[j] = o[j] = n * RefDot(n, mid);
      } else {
        g[j] = e[j].s;
        o[j] = e[j].u;
      }
      dist[j] = RefLen(g[j]);
    }
    double h[15];
    // The last level has no children. With 0 octaves level 0 still gives its distance, the same as
    // with 1.
    if (k + 1 >= octaves) {
      for (int j = 0; j < count; ++j) h[j] = dist[j];
    } else {
      double r = limit;
      for (int j = 0; j < count; ++j) {
        // A candidate whose distance alone reaches the bound takes the bound as its height and
        // skips its whole branch. The bound starts at the limit, so the limit itself can come out
        // as the lowest height.
        if (r <= dist[j]) {
          h[j] = r;
          continue;
        }
        double w = 1, b = 0;
        // Within a tenth of a cell of a border the child's height fades out and a lift takes its
        // place. On the border w is 0 and b is 0.125, whatever the child would give. At a distance
        // of 0.05, cc is 0.5, w is 0.75 and b is 0.03125; at 0.1 both effects have ended.
        if (edges && 10 * dist[j] <= 1) {
          const double cc = 1 - 10 * dist[j];
          w = 1 - cc * cc;
          b = 0.125 * cc * cc;
        }
        // In cell mode o is p plus a shift minus the feature, so 2 x o - p is p moved by an amount
        // fixed for that feature. Each feature therefore sees its own part of the next pattern,
        // and the factor makes that pattern step times finer.
        const nx2Vector childAt = (o[j] - (p - o[j])) * step;
        // The second version solves h = dist + b + below x w x hs for the child at edge levels, so
        // lift and fade enter its headroom. Otherwise only the distance is taken off and the rest
        // rescaled. The limit decides which branches are cut, so the two forms can give different
        // heights.
        const double childLimit =
            second && edges ? (r - dist[j] - b) * RefRcp(w * c.hs) : (r - dist[j]) * c.ls;
        // The child inherits this level's direction plus the one from above, weighted by t. The
        // top call passes t = 0 and every child gets 1, so directions add up on the way down.
        const double below =
            Height(childAt, RefNrm(g[j]) * c.ds + d * t, stretch, 1.0, k + 1, childLimit);
        h[j] = dist[j] + b + below * w * c.hs;
        // The bound only falls, so near candidates, which come first in the list, shorten the work
        // for the later ones.
        r = std::min(h[j], r);
      }
    }
    const double best = std::min(1000.0, *std::min_element(h, h + count));
    // The deposition thins out below the first level. With factor 1/3 and rate 2, two levels
    // further down it has a third of its depth. Up to the first level the exponent is 0 and the
    // full depth applies, even when the factor is 0.
    const double power = std::pow(c.hs, std::max(0, k - leadIn) * RefRcp(rate));
    // With a depth of 0 or more the floor is at least 0.125, so the division by an eighth of it
    // below is defined.
    const double f = c.dp * power + 0.125;
    double x = best - f;
    if (x < 0) x = f / 8 * (std::exp(x / (f / 8)) - 1);
    return f + x;
  }
};

// The seven-octave warp: frequencies 64 down to 1, amplitudes 0.01 r^i.
nx2Vector RefWarp(double x0, double z0, double amount, double roughness) {
  // Negative amounts end here as well and give no warp.
  if (amount <= 1e-6) return nx2Vector(0, 0);
  // The roughness only decides whether the finer octaves take part: any value above 1e-12 gives
  // the same falloff of about 0.42.
  const double r = roughness > 1e-12 ? std::pow(2.0, -1.25) : 0.0;
  double x = x0, z = z0;
  for (int i = 6; i >= 0; --i) {
    const double a = 0.01 * std::pow(r, i), f = std::ldexp(1.0, i);
    // Without roughness r is 0, and since 0 to the power 0 is 1, octave 0 alone is left.
    if (std::fabs(a) <= 1e-12) continue;
    const nxVector o = nxNoff3(i), o2 = nxNoff3(i + 5);
    const double qa[3] = {x * f + o.x, z * f + o.y, o.z},
                 qb[3] = {x * f + o2.x, z * f + o2.y, o2.z};
    const double na = nxNoise3(qa), nb = nxNoise3(qb);
    // The position moves within the loop, so each coarser octave is sampled where the finer ones
    // have already pushed it, and the order from 64 down to 1 matters.
    x += na * a;
    z += nb * a;
  }
  // Dividing by 0.01 brings the coarsest octave back to an amplitude of 1 before the amount scales
  // the sum.
  return nx2Vector((x - x0) * amount / 0.01, (z - z0) * amount / 0.01);
}

// Negative coordinates tell rounding down from cutting off, and the origin lies exactly on a cell
// corner.
const nx2Vector kPoints[] = {{0.31, -0.77}, {2.2, 0.4},    {-5.3, 7.9},  {13.01, -2.6},
                             {0.0, 0.0},    {-0.45, -3.3}, {7.77, 7.07}, {-21.5, 3.25}};

TEST(AlpineFractalShader, CellSearchPlacesEachFeatureByTheOffsetTables) {
  AlpineFractalShader f;
  // The second stretch is about 1.51 long, so the part of a difference along it changes sign
  // instead of only shrinking.
  const nx2Vector stretch(0.3, -0.4), along(-1.5, 0.2);
  for (const nx2Vector& p : kPoints) {
    for (const nx2Vector* s : {static_cast<const nx2Vector*>(nullptr), &stretch, &along}) {
      SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y << (s ? " stretched" : ""));
      double point[2] = {p.x, p.y};
      nx2Vector n[5], u[5];
      f.StretchVoronoi2(n, point, s, u);
      const std::vector<RefEntry> want = RefCells(p, s);
      for (int e = 0; e < 5; ++e) {
        EXPECT_NEAR(n[e].x, want[e].s.x, 1e-12);
        EXPECT_NEAR(n[e].y, want[e].s.y, 1e-12);
        EXPECT_NEAR(u[e].x, want[e].u.x, 1e-12);
        EXPECT_NEAR(u[e].y, want[e].u.y, 1e-12);
      }
    }
  }
}

template <class Shader>
void CheckHeightsFollowTheLevelClasses(bool second) {
  struct Case {
    const char* name;
    const char* step;
    int leadIn, octaves;
    double roughness, stretch, late, early, rate;
    int seed;
  };
  const Case kCases[] = {
      {"defaults", "3", 0, 6, 1.0, 3.0, 0.06125, 0.25, 2.0, 11},
      {"step 2.2, two lead-in levels", "2.2", 2, 6, 1.0, 3.0, 0.06125, 0.25, 2.0, 5},
      {"step 4.5, three lead-in levels", "4.5", 3, 7, 0.6, 2.5, 0.1, 0.35, 1.3, 40000},
      {"step 6, one lead-in level", "6", 1, 5, 1.5, 6.0, 0.0, 0.5, 3.0, 77},
      {"step 2, one lead-in level, smooth", "2", 1, 6, 1.4, 2.0, 0.2, 0.05, 1.0, 300},
      {"roughness 0", "3", 1, 4, 0.0, 3.0, 0.06125, 0.25, 2.0, 9},
      // Deep floors stack the lead-in heights above 1, where the top level's limit of 10 tells.
      {"deep deposition, three lead-in levels", "3", 3, 5, 1.0, 3.0, 0.5, 0.5, 1.0, 8},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Shader f;
    f.SetParam("seed", c.seed, nxWhoUser, false);
    // The step, the lead-in octaves and the noise octaves are set in this order because each may
    // move the counts set after it.
    ASSERT_TRUE(f.SetParamFromString("scale_step", nxString(c.step), nxWhoUser));
    f.SetParam("lead-in_octaves", c.leadIn, nxWhoUser, false);
    f.SetParam("noise_octaves", c.octaves, nxWhoUser, false);
    f.SetParam("displacement_roughness", c.roughness, nxWhoUser, false);
    f.SetParam("stretch_factor", c.stretch, nxWhoUser, false);
    f.SetParam("late_deposition", c.late, nxWhoUser, false);
    f.SetParam("early_deposition", c.early, nxWhoUser, false);
    f.SetParam("early_deposition_rate", c.rate, nxWhoUser, false);
    // If the coupling had moved either count, the reference would be computing other levels, so
    // the test stops here instead of reporting wrong heights.
    ASSERT_EQ(f.LeadInCount(), c.leadIn);
    ASSERT_EQ(f.noiseOctaves, c.octaves);
    const RefAlpine ref{c.seed,      std::strtod(c.step, nullptr),
                        c.roughness, c.stretch,
                        c.late,      c.early,
                        c.rate,      c.leadIn,
                        c.octaves,   second};
    for (const nx2Vector& p : kPoints) {
      SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y);
      const double want = ref.Height(p, nx2Vector(0, 0), 1.0, 0.0, 0, 10.0);
      EXPECT_NEAR(f.Mountain(p, nx2Vector(0, 0), 1.0, 0.0, 0, 10.0), want, 1e-9);
      // A level below the top with an inherited direction and stretch, as a child sees it.
      const nx2Vector d(0.6, -0.8);
      // The limit of 0.7 is tight enough for the bound to matter, which the top level's 10 seldom
      // is. Level 1 is an edge level when there are lead-in octaves and a noise level when there
      // are none.
      EXPECT_NEAR(f.Mountain(p, d, c.stretch, 1.0, 1, 0.7),
                  ref.Height(p, d, c.stretch, 1.0, 1, 0.7), 1e-9);
    }
  }
}

TEST(AlpineFractalShader, HeightsOfLeadInFirstAndNoiseLevelsFollowTheirClasses) {
  CheckHeightsFollowTheLevelClasses<AlpineFractalShader>(false);
}

TEST(AlpineFractalShaderV2, HeightsTakeFifteenCandidatesAndTheTighterEdgeLimit) {
  CheckHeightsFollowTheLevelClasses<AlpineFractalShaderV2>(true);
}

TEST(AlpineFractalShaderV2, HeightsNearCellEdgesAndFarCandidatesFollowTheReference) {
  // Near an edge (within a tenth of a cell) a child's limit leaves out the base lift, and now and
  // then a far candidate of the fifteen gives the lowest height: a grid of points meets both.
  AlpineFractalShaderV2 f;
  f.SetParam("seed", 3, nxWhoUser, false);
  f.SetParam("lead-in_octaves", 2, nxWhoUser, false);
  f.SetParam("noise_octaves", 5, nxWhoUser, false);
  // Without deposition the floor is just 0.125, so fewer differences between the candidates
  // disappear in it.
  f.SetParam("late_deposition", 0.0, nxWhoUser, false);
  f.SetParam("early_deposition", 0.0, nxWhoUser, false);
  ASSERT_EQ(f.LeadInCount(), 2);
  ASSERT_EQ(f.noiseOctaves, 5);
  const RefAlpine ref{3, 3.0, 1.0, 3.0, 0.0, 0.0, 2.0, 2, 5, true};
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      // 24 x 24 points that span about 2.6 by 2.9 cells.
      const nx2Vector p(-1.3 + x * 0.113, 0.4 + y * 0.127);
      SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y);
      // Tight limits at the edge levels, where the headroom above a candidate's base decides.
      for (int k = 0; k <= 3; ++k) {
        // With two lead-in octaves, levels 0 to 2 work on borders and level 3 on cells. Limits
        // below 0.125 are smaller than the floor, so the height that comes back can be above the
        // limit that went in.
        for (double limit : {10.0, 0.5, 0.2, 0.12, 0.08, 0.04}) {
          EXPECT_NEAR(f.Mountain(p, nx2Vector(0, 0), 1.0, 0.0, k, limit),
                      ref.Height(p, nx2Vector(0, 0), 1.0, 0.0, k, limit), 1e-9);
        }
      }
    }
  }
}

TEST(AlpineFractalShaderV2, CellSearchSortsTheTwentyFiveFeaturesOfItsOwnHash) {
  AlpineFractalShaderV2 f;
  const nx2Vector stretch(0.3, -0.4), along(-1.5, 0.2);
  for (const nx2Vector& p : kPoints) {
    for (const nx2Vector* s : {static_cast<const nx2Vector*>(nullptr), &stretch, &along}) {
      SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y << (s ? " stretched" : ""));
      double point[2] = {p.x, p.y};
      nx2Vector n[16], u[16];
      f.StretchVoronoi2(n, point, s, u);
      const std::vector<RefEntry> want = RefCellsV2(p, s);
      for (int e = 0; e < 16; ++e) {
        EXPECT_NEAR(n[e].x, want[e].s.x, 1e-12);
        EXPECT_NEAR(n[e].y, want[e].s.y, 1e-12);
        EXPECT_NEAR(u[e].x, want[e].u.x, 1e-12);
        EXPECT_NEAR(u[e].y, want[e].u.y, 1e-12);
      }
    }
  }
}

TEST(AlpineFractalShader, WarpSumsSevenOctavesFromFrequency64Down) {
  struct Case {
    double amount, roughness;
  };
  // The negative amount must give no warp at all, and the last case keeps only the coarsest octave
  // at three times its size.
  for (const Case& c : {Case{0.25, 1.0}, Case{1.0, 0.5}, Case{-0.5, 1.0}, Case{3.0, 0.0}}) {
    AlpineFractalShader f;
    f.SetParam("warp_amount", c.amount, nxWhoUser, false);
    f.SetParam("displacement_roughness", c.roughness, nxWhoUser, false);
    for (const nx2Vector& p : kPoints) {
      SCOPED_TRACE(testing::Message() << "warp " << c.amount << ", roughness " << c.roughness
                                      << " at " << p.x << ", " << p.y);
      const nxVector w = f.WarpFractal(p.x, p.y);
      const nx2Vector want = RefWarp(p.x, p.y, c.amount, c.roughness);
      EXPECT_NEAR(w.x, want.x, 1e-12);
      EXPECT_NEAR(w.y, want.y, 1e-12);
      EXPECT_EQ(w.z, 0.0);
    }
  }
}

TEST(AlpineFractalShader, DisplacesAlongTheNormalByTheWarpedHeightOfTheLargestScale) {
  AlpineFractalShader f;
  f.SetParam("seed", 123, nxWhoUser, false);
  ASSERT_TRUE(f.SetParamFromString("scale_step", nxString("2.2"), nxWhoUser));
  f.SetParam("lead-in_octaves", 3, nxWhoUser, false);
  f.SetParam("noise_octaves", 6, nxWhoUser, false);
  f.SetParam("displacement_amplitude", 1500.0, nxWhoUser, false);
  f.SetParam("displacement_offset", -40.0, nxWhoUser, false);
  f.SetParam("warp_amount", 0.4, nxWhoUser, false);
  // Deep floors lift some heights above 1, where the top level's limit of 10 tells.
  f.SetParam("late_deposition", 0.5, nxWhoUser, false);
  // 42592, the feature scale times three steps of 2.2.
  const double l = 4000.0 * 2.2 * 2.2 * 2.2;
  // The last field is left out and stays false, which selects the first version's search and child
  // limit.
  const RefAlpine ref{123, 2.2, 1.0, 3.0, 0.5, 0.25, 2.0, 3, 6};
  double highest = 0;
  for (const nx2Vector& p : kPoints) {
    // Half the distance here and twice that in texture space make x0 and z0 the coordinates of p
    // again. Sampling at the world position would read the height at half of p.
    const nxVector at(p.x * l * 0.5, 10.0, p.y * l * 0.5);
    SCOPED_TRACE(testing::Message() << "at " << at.x << ", " << at.z);
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = at;
    si.Pt() = nxVector(at.x * 2, at.y, at.z * 2);  // texture space leads
    // A unit vector that differs from the geometric normal, so a displacement along the wrong one
    // of the two would miss in x as well as in y.
    const nxVector n(0.6, 0.8, 0);
    si.N() = n;
    si.Ng() = nxVector(0, 1, 0);
    ASSERT_TRUE(f.Displace(si));
    const double x0 = si.Pt().x / l, z0 = si.Pt().z / l;
    const nx2Vector w = RefWarp(x0, z0, 0.4, 1.0);
    const double h = ref.Height(nx2Vector(x0 + w.x, z0 + w.y), nx2Vector(0, 0), 1.0, 0, 0, 10);
    highest = std::max(highest, h);
    // The offset goes along the normal together with the height and is not scaled by the
    // amplitude.
    const nxVector want = at + n * (h * 1500.0 - 40.0);
    EXPECT_NEAR(si.P().x, want.x, 1e-6);
    EXPECT_NEAR(si.P().y, want.y, 1e-6);
    EXPECT_NEAR(si.P().z, want.z, 1e-6);
  }
  // Makes sure that the points include a height above 1; without one, a top limit much lower than
  // 10 could pass unnoticed.
  EXPECT_GT(highest, 1.0);
}

TEST(AlpineFractalShaderV2, ANewNodeHasTheFeatureScaleAsLargestScale) {
  AlpineFractalShaderV2 f;
  EXPECT_EQ(f.LargestScale(), 4000.0);
  EXPECT_EQ(f.LeadInCount(), 0);
  f.SetParam("lead-in_scale", 8000.0, nxWhoUser, false);
  EXPECT_EQ(f.leadInOctaves, 1);
  EXPECT_DOUBLE_EQ(f.leadInScale, 12000.0);
  EXPECT_EQ(f.noiseOctaves, 7);
}

TEST(AlpineFractalShaderV2, AStepChangeKeepsTheOctavesAndMovesTheSmallestScale) {
  AlpineFractalShaderV2 v2;
  ASSERT_EQ(v2.noiseOctaves, 6);
  v2.SetParam("scale_step", 4.0, nxWhoUser, false);
  EXPECT_EQ(v2.noiseOctaves, 6);
  // 16000 / 4096 = 3.90625, the scale at which 6 octaves of step 4 end.
  EXPECT_DOUBLE_EQ(v2.smallestScale, 4.0 * 4000.0 * std::pow(4.0, -6));
  // The first version keeps the smallest scale and recounts the octaves instead.
  AlpineFractalShader v1;
  v1.SetParam("scale_step", 4.0, nxWhoUser, false);
  EXPECT_EQ(v1.smallestScale, 10.0);
  // ln 1600 / ln 4 is about 5.32 and rounds to 5.
  EXPECT_EQ(v1.noiseOctaves, 5);
}

TEST(AlpineFractalShaderV2, ASmallestScaleRecountsTheOctaves) {
  // floor(ln(3 x 4000 / 100) / ln 3 + 0.5) = 4; the smallest scale stays as set.
  AlpineFractalShaderV2 v2;
  v2.SetParam("smallest_scale", 100.0, nxWhoUser, false);
  EXPECT_EQ(v2.noiseOctaves, 4);
  EXPECT_EQ(v2.smallestScale, 100.0);
  // Finer than ten octaves reach: the count stops at 10 and the scale moves to match it.
  v2.SetParam("smallest_scale", 0.001, nxWhoUser, false);
  EXPECT_EQ(v2.noiseOctaves, 10);
}

TEST(AlpineFractalShaderV2, DisplacesFinitelyAndDiffersFromTheFirstVersion) {
  AlpineFractalShader v1;
  AlpineFractalShaderV2 v2;
  for (AlpineFractalShaderBase* f :
       {static_cast<AlpineFractalShaderBase*>(&v1), static_cast<AlpineFractalShaderBase*>(&v2)}) {
    // Both get the same seed, so a difference between them cannot come from the seed.
    f->SetParam("seed", 21, nxWhoUser, false);
  }
  const Displaced b = DisplaceAt(v2, kAt);
  EXPECT_TRUE(std::isfinite(b.p.y));
  EXPECT_NE(b.p, kAt);
  EXPECT_EQ(b.p, DisplaceAt(v2, kAt).p);
  // The wider search and tighter edge limit change the height only here and there.
  int differing = 0;
  for (int i = 0; i < 100; ++i) {
    const nx2Vector p(i * 0.37, i * -0.23);
    const double h1 = v1.Mountain(p, nx2Vector(0, 0), 1.0, 0.0, 0, 10.0);
    const double h2 = v2.Mountain(p, nx2Vector(0, 0), 1.0, 0.0, 0, 10.0);
    EXPECT_TRUE(std::isfinite(h2));
    if (h1 != h2) ++differing;
  }
  EXPECT_GT(differing, 0);
}

}  // namespace
