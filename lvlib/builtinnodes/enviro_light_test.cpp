// Tests of the environment light: light counts and shares, the spread of directions, the light
// records, the mode sets and the lifetime of the lights' views.
#include "lvlib/builtinnodes/enviro_light.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/object_test_util.h"
#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_list.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/raytrace/light.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_target.h"
#include "nxlib/scene/scene.h"

namespace {

// Checks the environment light from its static helpers up to whole makes. LightCount and
// SpreadDirections are tested on their own first; the scene tests then attach a renderer, run Make
// and read the lights back. Where a particular quality is needed, it travels through the GI
// settings of an initialised renderer. The remaining tests cover the copying between active and
// remembered parameters and the order in which the parameters are declared. Scenes only borrow
// their renderer, so each test that attaches one also detaches it.
TEST(EnviroLight, CountFollowsTheSampleQuality) {
  struct Case {
    double quality;
    int count;
  };
  // The quality stops at the top of its range, 6, whatever it is given.
  const Case kCases[] = {{-1.0, 6}, {0.0, 6},    {0.5, 9},    {1.0, 12},      {0.49, 8}, {2.0, 18},
                         {6.0, 42}, {10000, 42}, {1e300, 42}, {HUGE_VAL, 42}, {NAN, 6}};
  // The rows cover truncation (0.49 gives 6 * 0.49 + 6 = 8.94, so 8), values too large for an int
  // after scaling, and NaN, which fails every comparison and lands on the smallest count.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.quality);
    EXPECT_EQ(EnviroLightMaker::LightCount(c.quality), c.count);
  }
}

TEST(EnviroLight, DirectionsAreUnitAndKeepTheirSeparation) {
  // These are the counts for qualities 0, 0.5, 1 and 6, so both ends of the range are included.
  for (int n : {6, 9, 12, 42}) {
    SCOPED_TRACE(n);
    std::vector<nxVector> d;
    std::vector<nxView> views;
    EnviroLightMaker::SpreadDirections(n, d, views);
    ASSERT_EQ(d.size(), static_cast<size_t>(n));
    ASSERT_EQ(views.size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(d[i].Length(), 1.0, 1e-12);
      // Each view stands far out at its light and looks back at the origin.
      EXPECT_NEAR((views[i].position - d[i] * 1e9).Length(), 0.0, 1e-3);
      // The direction and the view direction must cancel out, because SpreadDirections measures
      // the separation against the views and not against the directions.
      EXPECT_NEAR((views[i].viewDirection + d[i]).Length(), 0.0, 1e-9);
      EXPECT_EQ(views[i].rotation.order, 10u);
      EXPECT_EQ(views[i].width, 0);
      EXPECT_EQ(views[i].projectionMode, kProjectionPerspective);
      // Only earlier lights are compared, since the limit depends on the index of the later one:
      // light 1 must keep 2.25 rad from light 0, while light 41 needs only about 0.35 from the 41
      // before it. The small allowance covers the rounding between a direction and its view.
      for (int j = 0; j < i; ++j)
        EXPECT_GE(std::acos(d[i].Dot(d[j])), 2.25 / std::sqrt(static_cast<float>(i)) - 1e-9)
            << i << " " << j;
    }
    // The spread is fixed: the first directions are the same for every count.
    std::vector<nxVector> six;
    // Separate arrays are needed here, as SpreadDirections replaces whatever its arguments hold.
    std::vector<nxView> sixViews;
    EnviroLightMaker::SpreadDirections(6, six, sixViews);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d[i], six[i]);
  }
}

TEST(EnviroLight, ALightThatFindsNoRoomWithinItsDrawsTakesTheFarthestDraw) {
  std::vector<nxVector> bounded, free, first;
  std::vector<nxView> views;
  // The whole range of counts finds room long before the bound.
  EnviroLightMaker::SpreadDirections(42, bounded, views);
  // A bound of 2^30 is as good as none, so equal results show that none of the 42 lights reaches
  // the default limit of 10000 draws.
  EnviroLightMaker::SpreadDirections(42, free, views, 1 << 30);
  EXPECT_EQ(bounded, free);
  // With one draw each, every light takes the generator's next unit draw.
  EnviroLightMaker::SpreadDirections(12, first, views, 1);
  // A second generator with the same seed replays the sequence. With a limit of one draw the
  // outcome is the same whether the draw finds room or not: a draw that fails is also the widest
  // seen so far and is taken.
  nxMersenneTwister mt;
  mt.sgenrand(EnviroLightMaker::kMersenneSeed);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    double x, y, z;
    // The rejection loop has to be repeated exactly, in the order x, y, z. Each rejected point
    // uses up three numbers, so leaving one out would shift all later directions.
    do {
      x = mt.genrand() / 4294967295.0 * 2.0 - 1.0;
      y = mt.genrand() / 4294967295.0 * 2.0 - 1.0;
      z = mt.genrand() / 4294967295.0 * 2.0 - 1.0;
    } while (x * x + y * y + z * z > 1.0);
    const nxVector d = nxVector(x, y, z) / std::sqrt(x * x + y * y + z * z);
    EXPECT_NEAR((first[static_cast<size_t>(i)] - d).Length(), 0.0, 1e-12);
  }
  // Three draws each: a light that found no room took the draw farthest from those before it.
  std::vector<nxVector> three;
  EnviroLightMaker::SpreadDirections(42, three, views, 3);
  // At least one light needs more than three draws, so the fallback really is used in this run.
  EXPECT_NE(three, free);
  for (const nxVector& d : three) EXPECT_NEAR(d.Length(), 1.0, 1e-12);
}

class EnviroLightScene : public ::testing::Test {
 protected:
  // The renderer is attached without being initialised. Its sample quality then reads as 0, which
  // is why the tests on this fixture see six lights.
  void SetUp() override { scene.SetRender(&render); }
  void TearDown() override { scene.SetRender(nullptr); }
  nxRender render;
  nxScene scene;
};

TEST_F(EnviroLightScene, QualityZeroAddsSixEnvironmentLightsWithEqualShares) {
  EnviroLightMaker node;
  // Strength 3 over six lights gives each a factor of 4 * 3 / 6 = 2 on surfaces. The atmosphere
  // keeps strength 1 and so a factor of 4 / 6, which shows that the two are scaled separately.
  node.SetParam("strength_on_surfaces", 3.0, nxWhoUser, false);
  node.SetParam("colour_in_atmosphere", nxManRgb(0.5f, 0.25f, 1.0f, 100), nxWhoUser, false);
  ASSERT_TRUE(node.Make(scene, nxSceneMaker::Context(0)));
  ASSERT_EQ(scene.NumLights(), 6u);
  EXPECT_EQ(node.LightCountUsed(), 6);
  EXPECT_EQ(node.SampleQuality(), 0.0);
  // The expected colours pass through ToRender before they are scaled, in the same order as in
  // Make. White is the default surface colour.
  const nxFCol sc = nxManRgb(1, 1, 1, 100).ToRender();
  const nxFCol ac = nxManRgb(0.5f, 0.25f, 1.0f, 100).ToRender();
  for (uint32_t i = 1; i <= 6; ++i) {
    SCOPED_TRACE(i);
    // Lights are numbered from 1, unlike the arrays of directions and views.
    const nxLight& l = *scene.GetPLight(i);
    EXPECT_FLOAT_EQ(l.surfaceColour.r, sc.r * static_cast<float>(4.0 * 3.0 / 6));
    EXPECT_FLOAT_EQ(l.atmosphereColour.g, ac.g * static_cast<float>(4.0 / 6));
    EXPECT_EQ(l.maxDistance, 1e12);
    EXPECT_EQ(l.radius, 0.0);
    EXPECT_NEAR(l.angularRadius, 3.14159265358979 / 180.0, 1e-15);
    EXPECT_EQ(l.areaJitter, 1.0);
    EXPECT_EQ(l.softShadowSamples, 9);
    EXPECT_EQ(l.position, nxVector(0, 0, 0));
    EXPECT_NEAR(l.direction.Length(), 1.0, 1e-12);
    ASSERT_NE(l.view, nullptr);
    EXPECT_NEAR((l.view->viewDirection + l.direction).Length(), 0.0, 1e-9);
    EXPECT_EQ(l.colourShader, nullptr);
    EXPECT_TRUE(l.isDirectional && l.castShadows && l.shadowsOfSurfaces && l.shadowsOfAtmosphere);
    EXPECT_FALSE(l.softShadows || l.glowInAtmosphere || l.specularHighlights);
    EXPECT_TRUE(l.enviroGIMode);  // the default mode is Global Illumination
    EXPECT_TRUE(l.enviroShadowsOfSurfaces && l.enviroShadowsOfAtmosphere && l.isEnviroLight);
    EXPECT_FALSE(l.enviroLocalShadowsOfSurfaces || l.enviroLocalShadowsOfAtmosphere);
  }
}

TEST_F(EnviroLightScene, AmbientOcclusionLightsAreNotGlobalIllumination) {
  EnviroLightMaker node;
  // The enumerator is cast to int, which is the type of the mode parameter.
  node.SetParam("mode", static_cast<int>(EnviroLightMaker::kAmbientOcclusion), nxWhoUser, false);
  ASSERT_TRUE(node.Make(scene, nxSceneMaker::Context(0)));
  for (uint32_t i = 1; i <= scene.NumLights(); ++i) EXPECT_FALSE(scene.GetPLight(i)->enviroGIMode);
}

TEST_F(EnviroLightScene, RepeatedMakesGiveTheSameDirections) {
  EnviroLightMaker node;
  // A second scene is used so that the lights of both makes can be compared side by side; a second
  // make into the same scene would add to its lights.
  nxScene second;
  second.SetRender(&render);
  ASSERT_TRUE(node.Make(scene, nxSceneMaker::Context(0)));
  ASSERT_TRUE(node.Make(second, nxSceneMaker::Context(0)));
  ASSERT_EQ(second.NumLights(), scene.NumLights());
  // The comparison is exact. Reseeding gives the same numbers, and the same arithmetic on them
  // leaves no room for rounding differences.
  for (uint32_t i = 1; i <= scene.NumLights(); ++i)
    EXPECT_EQ(scene.GetPLight(i)->direction, second.GetPLight(i)->direction);
  // TearDown detaches only the fixture's own scene, so a local one is detached here.
  second.SetRender(nullptr);
}

TEST_F(EnviroLightScene, EarlierScenesKeepTheirViews) {
  auto node = std::make_unique<EnviroLightMaker>();
  ASSERT_TRUE(node->Make(scene, nxSceneMaker::Context(0)));
  // A raw pointer does not keep the view alive; the light in the first scene does. As that array
  // still exists during the second make, the new one cannot take over its address, and the
  // inequality below is meaningful.
  const nxView* first = scene.GetPLight(1)->view.get();
  nxScene second;
  second.SetRender(&render);
  ASSERT_TRUE(node->Make(second, nxSceneMaker::Context(0)));
  EXPECT_NE(second.GetPLight(1)->view.get(), first);
  // Once the node is gone, the pointers held by the lights are the only owners left of the two
  // view arrays.
  node.reset();
  // Both arrays outlive the node while scenes use them (AddressSanitizer checks the reads).
  EXPECT_NEAR((scene.GetPLight(1)->view->viewDirection + scene.GetPLight(1)->direction).Length(),
              0.0, 1e-9);
  // The sixth light is the last one, so this read reaches the end of the second array.
  EXPECT_NEAR(second.GetPLight(6)->view->position.Length(), 1e9, 1e-3);
  second.SetRender(nullptr);
}

TEST(EnviroLight, RenderQualityGivesNineAndTwelveLights) {
  struct Case {
    double quality;
    int count;
  };
  for (const Case& c : {Case{0.5, 9}, Case{1.0, 12}, Case{-2.0, 6}}) {
    SCOPED_TRACE(c.quality);
    nxScene rendered;
    ASSERT_TRUE(rendered.Init());
    nxView view;
    // The tiny frame with its two images serves only to get the renderer initialised; the node's
    // lights go into a separate scene further down.
    view.Init({0, 0, -10}, nxRotation(0, 0, 0, 4), 4, 4, 1.0, 1.0, false, kProjectionPerspective);
    nxFImage rgb, alpha;
    ASSERT_TRUE(rgb.Init(0, 0, 4, 4, 3, 4));
    ASSERT_TRUE(alpha.Init(0, 0, 4, 4, 3, 4));
    nxFImageList images;
    images.AddImage(&rgb, lvRgb, 1.0, false, false);
    images.AddImage(&alpha, lvAlpha, 1.0, false, false);
    nxRenderTarget target;
    target.view = &view;
    target.images = &images;
    nxRenderGISettings gi;
    // The value is set before Init, because the node does not see the settings: it asks the
    // renderer for the quality.
    gi.GI_sample_quality = c.quality;
    nxRender render;
    nxRender::ThreadingParams threads;
    threads.minThreads = threads.maxThreads = 0;
    render.Init(nxRenderContext::kFinalRender, nullptr, rendered, &target, 1, nullptr, nullptr,
                nullptr, nullptr, nullptr, &gi, nullptr, nullptr, nullptr, {}, {}, {}, {}, {},
                threads, nxRender::InitParams());

    EnviroLightMaker node;
    node.SetParam("strength_on_surfaces", 2.0, nxWhoUser, false);
    nxScene scene;
    scene.SetRender(&render);
    ASSERT_TRUE(node.Make(scene, nxSceneMaker::Context(0)));
    EXPECT_EQ(static_cast<int>(scene.NumLights()), c.count);
    // The quality comes back with float precision, hence the cast, and a negative one arrives as
    // 0. The values 0.5 and 1.0 are exact in a float, so equality holds.
    EXPECT_EQ(node.SampleQuality(), static_cast<float>(std::max(0.0, c.quality)));
    // With strength 2 the share is 8 / 9, 8 / 12 or 8 / 6. The sum over all lights stays at 8
    // times the colour for each count.
    const float share = static_cast<float>(4.0 * 2.0 / c.count);
    const nxFCol white = nxManRgb(1, 1, 1, 100).ToRender();
    EXPECT_FLOAT_EQ(scene.GetPLight(1)->surfaceColour.g, white.g * share);
    // The scene lets go of the renderer before the renderer is cleaned up.
    scene.SetRender(nullptr);
    render.Cleanup();
  }
}

// A render whose "GI_sample_quality" is the given value, over a 4 x 4 frame with no scene.
class QualityRender {
 public:
  explicit QualityRender(double quality) {
    // EXPECT is used throughout because the ASSERT macros return from the function, which a
    // constructor does not allow.
    EXPECT_TRUE(rendered_.Init());
    view_.Init({0, 0, -10}, nxRotation(0, 0, 0, 4), 4, 4, 1.0, 1.0, false, kProjectionPerspective);
    EXPECT_TRUE(rgb_.Init(0, 0, 4, 4, 3, 4));
    EXPECT_TRUE(alpha_.Init(0, 0, 4, 4, 3, 4));
    images_.AddImage(&rgb_, lvRgb, 1.0, false, false);
    images_.AddImage(&alpha_, lvAlpha, 1.0, false, false);
    // The target keeps addresses of other members, so an instance has to stay where it was built;
    // a copy would point into the original.
    target_.view = &view_;
    target_.images = &images_;
    gi_.GI_sample_quality = quality;
    nxRender::ThreadingParams threads;
    threads.minThreads = threads.maxThreads = 0;
    render_.Init(nxRenderContext::kFinalRender, nullptr, rendered_, &target_, 1, nullptr, nullptr,
                 nullptr, nullptr, nullptr, &gi_, nullptr, nullptr, nullptr, {}, {}, {}, {}, {},
                 threads, nxRender::InitParams());
  }
  // Cleanup runs before any member is destroyed, while the view, images and target given to Init
  // still exist.
  ~QualityRender() { render_.Cleanup(); }
  nxRender& Render() { return render_; }

 private:
  nxScene rendered_;
  nxView view_;
  nxFImage rgb_, alpha_;
  nxFImageList images_;
  nxRenderTarget target_;
  nxRenderGISettings gi_;
  // Declared last and therefore destroyed first, ahead of the objects whose addresses it was
  // given.
  nxRender render_;
};

TEST(EnviroLight, AQualityBeyondItsRangeGivesTheLargestLightSetWithAWarning) {
  struct Case {
    double quality;
    const char* shown;
  };
  // A typed or stored value is not held to the slider: 10000 kept the separation search busy
  // for minutes, and the count of 1e9 or inf does not fit an int.
  const Case kCases[] = {{10000.0, "10000"}, {1e9, "1e+09"}, {HUGE_VAL, "inf"}};
  // The shown text is the "%g" form of the quality: 10000 stays as it is, while 1e9 becomes
  // "1e+09" and infinity "inf".
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.shown);
    QualityRender render(c.quality);
    EnviroLightMaker node;
    node.SetName(nxString("Sky"));
    nxScene scene;
    scene.SetRender(&render.Render());
    bool made = false;
    // The result of Make leaves the captured call through the reference to made, so that it can be
    // checked once the output has been collected.
    const nxtest::Output o =
        nxtest::Capture([&] { made = node.Make(scene, nxSceneMaker::Context(0)); });
    EXPECT_TRUE(made);
    // Comparing the whole output also shows that the warning appears once per make and begins with
    // the name of the node.
    EXPECT_EQ(o.out, std::string("Warning: Sky: GI_sample_quality ") + c.shown +
                         " lies outside its range of 0 to 6, so the environment light uses 6.\n");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(scene.NumLights(), 42u);
    EXPECT_EQ(node.LightCountUsed(), 42);
    // The node reports the limited quality, not the one the renderer was given.
    EXPECT_EQ(node.SampleQuality(), 6.0);
    // With the default strength of 1, each of the 42 lights carries 4 / 42, about 0.095.
    const float share = static_cast<float>(4.0 / 42);
    const nxFCol white = nxManRgb(1, 1, 1, 100).ToRender();
    EXPECT_FLOAT_EQ(scene.GetPLight(42)->surfaceColour.g, white.g * share);
    scene.SetRender(nullptr);
  }
  // The top of the range itself is no warning.
  QualityRender render(6.0);
  EnviroLightMaker node;
  nxScene scene;
  scene.SetRender(&render.Render());
  // Make compares with a strict "greater than", so exactly 6 passes silently and still gives the
  // full 42 lights.
  const nxtest::Output o = nxtest::Capture([&] { node.Make(scene, nxSceneMaker::Context(0)); });
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(scene.NumLights(), 42u);
  scene.SetRender(nullptr);
}

TEST(EnviroLight, SceneWithoutRendererGetsNoLights) {
  EnviroLightMaker node;
  nxScene scene;
  // No renderer was attached to this scene. Make must report failure, and the count below shows
  // that it added nothing before giving up.
  EXPECT_FALSE(node.Make(scene, nxSceneMaker::Context(0)));
  EXPECT_EQ(scene.NumLights(), 0u);
}

TEST(EnviroLight, ModeSetsFollowUserModeChanges) {
  EnviroLightMaker node;
  auto get = [&node](const char* name) {
    // The start value of -1 is set by none of the steps below, so a failed read cannot pass for a
    // stored strength.
    double v = -1;
    EXPECT_TRUE(node.GetParam(name, v, nullptr)) << name;
    return v;
  };
  auto colour = [&node](const char* name) {
    nxManRgb c;
    EXPECT_TRUE(node.GetParam(name, c, nullptr)) << name;
    return c;
  };
  // The user's active values go into the current mode's set (Global Illumination).
  node.SetParam("strength_on_surfaces", 2.0, nxWhoUser, false);
  // The write to the active strength is mirrored into the set of the current mode only; the
  // ambient strength keeps its default of 1.
  EXPECT_EQ(get("global_strength_on_surfaces"), 2.0);
  EXPECT_EQ(get("ambient_strength_on_surfaces"), 1.0);

  // Switching mode brings the remembered set in unchanged.
  node.SetParam("mode", static_cast<int>(EnviroLightMaker::kAmbientOcclusion), nxWhoUser, false);
  // The active strength falls from 2 to the remembered ambient value of 1, and the colours change
  // from white to the sky blue default of that set.
  EXPECT_EQ(get("strength_on_surfaces"), 1.0);
  EXPECT_FLOAT_EQ(colour("colour_on_surfaces").r, 0.65f);
  EXPECT_FLOAT_EQ(colour("colour_in_atmosphere").g, 0.8f);
  // The mode has already changed when the active values are replaced, so their mirrored copies go
  // to the ambient set and the 2 stored for Global Illumination survives.
  EXPECT_EQ(get("global_strength_on_surfaces"), 2.0);
  EXPECT_FLOAT_EQ(colour("ambient_colour_on_surfaces").b, 1.0f);
  node.SetParam("strength_in_atmosphere", 5.0, nxWhoUser, false);
  EXPECT_EQ(get("ambient_strength_in_atmosphere"), 5.0);
  EXPECT_EQ(get("global_strength_in_atmosphere"), 1.0);

  node.SetParam("mode", static_cast<int>(EnviroLightMaker::kGlobalIllumination), nxWhoUser, false);
  // Back in the first mode, 2 returns for surfaces. The 5 entered meanwhile for the atmosphere
  // stays with the ambient set, so the active value here is 1.
  EXPECT_EQ(get("strength_on_surfaces"), 2.0);
  EXPECT_EQ(get("strength_in_atmosphere"), 1.0);

  // A project read sets the mode without a copy; each active value read goes into that mode.
  node.SetParam("mode", static_cast<int>(EnviroLightMaker::kAmbientOcclusion), nxWhoSystem, false);
  // A user's change would have loaded the ambient strength of 1 here; with the system as the
  // changer, the active 2 stays.
  EXPECT_EQ(get("strength_on_surfaces"), 2.0);
  node.SetParam("strength_on_surfaces", 7.0, nxWhoSystem, false);
  // Mirroring the active values, unlike loading a set, does not depend on who made the change.
  EXPECT_EQ(get("ambient_strength_on_surfaces"), 7.0);
  EXPECT_EQ(get("global_strength_on_surfaces"), 2.0);

  // A mode outside the menu copies nothing either way.
  node.SetParam("mode", 5, nxWhoUser, false);
  // GetModeSet returns false for mode 5, so neither direction of the copy runs: the active
  // strength keeps 7, and the 8 written next reaches no set.
  EXPECT_EQ(get("strength_on_surfaces"), 7.0);
  node.SetParam("strength_on_surfaces", 8.0, nxWhoUser, false);
  EXPECT_EQ(get("ambient_strength_on_surfaces"), 7.0);
  EXPECT_EQ(get("global_strength_on_surfaces"), 2.0);
}

// The first lights' directions, from scripts/make-enviro-light-directions.py (the generator and
// the separation rule read independently of this code). Global-illumination cache files store
// the lights' directions and match only lights made the same way.
TEST(EnviroLight, SpreadIsTheSequenceOfTheSeededGenerator) {
  // These values pin down the seed, the order of the draws, the rejection of points outside the
  // unit ball and the separation rule together. Changing any of them moves the directions, even
  // where the result would still be a valid spread.
  const double kExpected[6][3] = {
      {-0.39571105383313054, 0.48633525536052374, 0.77903195137791859},
      {0.075959365362177678, -0.65231703205080938, -0.75413040285496935},
      {0.73378926229780994, 0.6690913636700222, -0.11777124266401326},
      {0.6948287670791522, -0.59064957679986074, 0.41029996571461053},
      {-0.7038155039077767, -0.63754381036900687, 0.31333947456267031},
      {-0.77202216075774233, -0.15128163079969095, -0.61732945133172812},
  };
  std::vector<nxVector> d;
  std::vector<nxView> views;
  // Six lights are enough to fix the sequence, since larger counts begin with the same directions.
  EnviroLightMaker::SpreadDirections(6, d, views);
  ASSERT_EQ(d.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(d[i].x, kExpected[i][0], 1e-12);
    EXPECT_NEAR(d[i].y, kExpected[i][1], 1e-12);
    EXPECT_NEAR(d[i].z, kExpected[i][2], 1e-12);
  }
}

TEST(EnviroLight, ModeMenuAndStrengthRange) {
  EnviroLightMaker node;
  int index = -1;
  ASSERT_TRUE(node.FindParam(index, "mode"));
  // A hint of another class turns into null here, so the assertion that follows also checks the
  // kind of hint.
  const auto* menu = dynamic_cast<const nxIntHint*>(node.ParamHint(index));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->NumMenuItems(), 2);
  EXPECT_EQ(menu->MenuItemTextFromIndex(0), nxString("Ambient Occlusion"));
  EXPECT_EQ(menu->MenuItemTextFromIndex(1), nxString("Global Illumination"));
  // The constructor gives all six strengths the same hint object, and the loop confirms that each
  // parameter is connected to it.
  for (const char* name : {"ambient_strength_on_surfaces", "ambient_strength_in_atmosphere",
                           "global_strength_on_surfaces", "global_strength_in_atmosphere",
                           "strength_on_surfaces", "strength_in_atmosphere"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(node.FindParam(index, name));
    const auto* hint = dynamic_cast<const nxDoubleHint*>(node.ParamHint(index));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->Settings().minValue, 0.0);
    EXPECT_EQ(hint->Settings().maxValue, 10.0);
    EXPECT_EQ(hint->Settings().focusValue, 0.0);
    EXPECT_EQ(hint->Settings().focusPower, 3.321);
  }
}

TEST(EnviroLight, ParametersAndLayoutEntriesInDeclarationOrder) {
  EnviroLightMaker node;
  // The entries in brackets are the layout calls of the constructor in their places: 27 and 28
  // open and close a label group, 6 is the separator, and 14 and 15 enclose the hidden sets.
  // Moving or adding a Param or Gui call there changes this list.
  const std::vector<std::string> expected = {"[27]",
                                             "mode",
                                             "[28]",
                                             "[6]",
                                             "[14]",
                                             "ambient_strength_on_surfaces",
                                             "ambient_colour_on_surfaces",
                                             "ambient_strength_in_atmosphere",
                                             "ambient_colour_in_atmosphere",
                                             "global_strength_on_surfaces",
                                             "global_tint_on_surfaces",
                                             "global_strength_in_atmosphere",
                                             "global_tint_in_atmosphere",
                                             "[15]",
                                             "[27]",
                                             "strength_on_surfaces",
                                             "colour_on_surfaces",
                                             "strength_in_atmosphere",
                                             "colour_in_atmosphere",
                                             "[28]"};
  EXPECT_EQ(objtest::ParamLayout(node, "mode", 1), expected);
  // The flag is declared by name at the start of the constructor and is not a parameter, so the
  // list above does not contain it.
  EXPECT_TRUE(node.IsTrue("is_lighting_related"));
}

}  // namespace
