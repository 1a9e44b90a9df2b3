// Tests of the render node's reactions, settings children, mirroring, time texts and the check
// of settings for animation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lvlib/app/command_line.h"
#include "lvlib/rendernode/render_layer.h"
#include "lvlib/rendernode/render_node.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/render/render_developer_controls.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_layer.h"
#include "nxlib/render/render_pixel_sampler.h"
#include "nxlib/render/render_subdiv_settings.h"
#include "orvane/testing/recording_platform.h"

namespace {

// Each class gets its own plain function from this template, as the registration table needs one
// function per class.
template <typename T>
nxBase* Create() {
  return new T;
}
// The deletion goes through the base class pointer, so it relies on nxBase having a virtual
// destructor.
void Destroy(nxBase* node) { delete node; }

// The settings classes and the render node, registered once if nobody has yet, as the application
// registers them (another test of this executable may be first to make a layer of its own class).
void RegisterClasses() {
  // The lambda runs when the first fixture is set up; later calls find `done` already set and
  // register nothing.
  static const bool done = [] {
    struct Row {
      const char* name;
      nxCreateFunction create;
    };
    // The last two rows register one C++ class under two names. A "render_element" child therefore
    // has the same parameters as a layer, which gives the conversion tests something to copy for
    // every name.
    const Row kRows[] = {{"render", Create<apRenderNode>},
                         {"render_pixel_sampler", Create<nxRenderPixelSampler>},
                         {"render_GI_settings", Create<nxRenderGISettings>},
                         {"render_subdiv_settings", Create<nxRenderSubdivSettings>},
                         {"render_developer_controls", Create<nxRenderDeveloperControls>},
                         {"render_layer", Create<apRenderLayer>},
                         {"render_element", Create<apRenderLayer>}};
    for (const Row& row : kRows) {
      // Only the result of the lookup matters; the id itself is not used. A class that is already
      // registered keeps its existing create function.
      int id = -1;
      if (!nxFindClassIdFromClassName(id, row.name))
        nxClasses.AddClass("render", row.name, row.create, Destroy, nxString());
    }
    return true;
  }();
  (void)done;
}

// A render node made by the class pool, destroyed with the test.
class RenderNodeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The classes must be known before the pool is asked for a "render" object by name.
    RegisterClasses();
    // Anything printed while the node is made is captured and dropped, which keeps the test output
    // readable.
    testing::internal::CaptureStdout();
    node_ = dynamic_cast<apRenderNode*>(nxCreateObjectLean("render", nullptr, 0));
    testing::internal::GetCapturedStdout();
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use node_ without
    // checking it.
    ASSERT_NE(node_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when node_ may be null.
    if (node_) nxDestroyObject(node_);
    // The clock and the question are shared by all render nodes, so a replacement left in place
    // would reach the next test. Null brings the defaults back.
    apRenderNode::SetClock(nullptr);
    apRenderNode::SetYesNoQuestion(nullptr);
  }
  // Counts direct children only; each comparison adds 0 or 1.
  int Children(const char* className) const {
    int n = 0;
    for (int i = 0; i < node_->NumChildren(); ++i)
      n += node_->Child(i)->RegisteredClassName() == nxString(className);
    return n;
  }
  // Made in SetUp and destroyed in TearDown. Its settings children belong to its tree, so tests do
  // not delete them.
  apRenderNode* node_ = nullptr;
};

TEST_F(RenderNodeFixture, AspectRulesKeepSizeAndAspectTogether) {
  apRenderNode& n = *node_;
  // With the lock on, changing one side of the size computes the other: 1920 / (16 / 9) = 1080,
  // and 900 x 16 / 9 = 1600.
  n.SetParam("lock_aspect_ratio", static_cast<unsigned char>(1), nxWhoUser, false);
  n.SetParam("image_aspect_ratio", 16.0 / 9.0, nxWhoUser, false);
  n.SetParam("image_width", 1920, nxWhoUser, false);
  EXPECT_EQ(n.image_height, 1080);
  n.SetParam("image_height", 900, nxWhoUser, false);
  EXPECT_EQ(n.image_width, 1600);
  // The computed width must not set off a second computation that moves the height the user has
  // just typed.
  EXPECT_EQ(n.image_height, 900);

  // Unlocked, the dependence turns round and the size decides the aspect: 1000 / 500 = 2.0.
  n.SetParam("lock_aspect_ratio", static_cast<unsigned char>(0), nxWhoUser, false);
  n.SetParam("image_height", 500, nxWhoSystem, false);
  n.SetParam("image_width", 1000, nxWhoUser, false);
  EXPECT_EQ(n.image_aspect_ratio, 2.0);

  // The system's aspect change (a project being read) changes nothing else.
  n.SetParam("image_aspect_ratio", 1.0, nxWhoSystem, false);
  EXPECT_EQ(n.image_width, 1000);
  EXPECT_EQ(n.image_height, 500);
  // The user's recomputes the height.
  n.SetParam("image_aspect_ratio", 4.0, nxWhoUser, false);
  // The lock is still off here, yet the height follows the user's aspect: 1000 / 4 = 250.
  EXPECT_EQ(n.image_height, 250);

  // A pixel aspect of 0 divides as 1e-12.
  n.SetParam("pixel_aspect_ratio", 0.0, nxWhoUser, false);
  EXPECT_DOUBLE_EQ(n.image_aspect_ratio, 1000.0 / (250.0 / 1e-12));
}

TEST_F(RenderNodeFixture, OutputSummaryFollowsTheSwitches) {
  // The three inputs are the main image, the extra images and the micro export. Extra images alone
  // are enough for the plural "Images", as the second case shows.
  struct Case {
    unsigned char image, extra, micro;
    const char* text;
  };
  const Case kCases[] = {
      {1, 1, 1, ">  Images + micro export"}, {0, 1, 0, ">  Images"},
      {1, 0, 1, ">  Image + micro export"},  {1, 0, 0, ">  Image"},
      {0, 0, 1, ">  Micro export"},          {0, 0, 0, ">  NO OUTPUTS"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // Every case sets all three switches, so no case depends on what the one before it left
    // behind.
    node_->SetParam("output_image_file", c.image, nxWhoUser, false);
    node_->SetParam("extra_output_images", c.extra, nxWhoUser, false);
    node_->SetParam("micro_exporter", c.micro, nxWhoUser, true);
    EXPECT_EQ(std::string(node_->render_outputs_text.Str()), c.text);
  }
}

TEST_F(RenderNodeFixture, OldAttributesAreDropped) {
  // `warned` tells whether dropping the attribute should print something. Of these values only a
  // minimum_threads of "4" does; "1x" is as quiet as "1".
  struct Case {
    const char* name;
    const char* value;
    bool warned;
  };
  const Case kCases[] = {{"minimum_threads", "1", false},
                         {"minimum_threads", "1x", false},
                         {"minimum_threads", "4", true},
                         {"size_of_subdiv_cache_in_Mb", "200", false},
                         {"preallocate_subdiv_cache", "1", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    // Both streams are captured and joined, so the test does not depend on which of them carries
    // the warning.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    node_->SetParamFromString(c.name, c.value, nxWhoSystem);
    const std::string said =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(!said.empty(), c.warned) << said;
  }
}

TEST_F(RenderNodeFixture, SettingsChildrenAreFoundByClassFirstWins) {
  // The developer controls getter does not create its child, so it answers null and the node still
  // has no children.
  EXPECT_EQ(node_->GetDevControls(), nullptr);
  EXPECT_EQ(node_->NumChildren(), 0);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  nxBase* first = node_->CreateChild("render_pixel_sampler");
  node_->CreateChild("render_pixel_sampler");
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  // With two samplers present, the getter returns the one created first and adds no third.
  EXPECT_EQ(node_->GetPixelSampler(), first);
  EXPECT_EQ(Children("render_pixel_sampler"), 2);
  nxRenderGISettings* gi = node_->GetGISettingsWithoutLayer();
  ASSERT_NE(gi, nullptr);
  // The first call created the child; the second must find that same one, which the count of 1
  // below confirms.
  EXPECT_EQ(node_->GetGISettingsWithoutLayer(), gi);
  EXPECT_EQ(Children("render_GI_settings"), 1);
  // Without a layer there is nothing to override, so the node's own GI settings come back.
  EXPECT_EQ(node_->GetGISettingsWithRespectToLayer(nullptr), gi);
}

TEST_F(RenderNodeFixture, ValuesFlowToAndFromTheSettingsChildren) {
  testing::internal::CaptureStdout();
  // The children are made before any value is set, because a change of the node reaches only
  // children that already exist.
  nxRenderPixelSampler* sampler = node_->GetPixelSampler();
  nxRenderGISettings* gi = node_->GetGISettingsWithoutLayer();
  nxRenderSubdivSettings* subdiv = node_->GetSubdivSettings();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(sampler && gi && subdiv);
  // From the node to the child. The expectations read the child's own fields, so they see what was
  // stored there.
  node_->SetParam("anti-aliasing", 6, nxWhoUser, false);
  EXPECT_EQ(sampler->antiAliasing, 6);
  node_->SetParam("GI_blur_radius", 12.0, nxWhoUser, false);
  EXPECT_EQ(gi->GI_blur_radius, 12.0);
  // And back: children's edits mirror into the render node.
  sampler->SetParam("anti-aliasing", 2, nxWhoUser, false);
  EXPECT_EQ(node_->anti_aliasing, 2);
  subdiv->SetParam("detail_blending", 0.75, nxWhoUser, false);
  EXPECT_EQ(node_->detail_blending, 0.75);
  gi->SetParam("GI_sample_quality", 3.5, nxWhoUser, false);
  EXPECT_EQ(node_->GI_sample_quality, 3.5);

  // Legacy is switched on first, then off before customise_sampling is tried, because the legacy
  // text takes precedence over the customised one.
  sampler->SetParam("legacy", static_cast<unsigned char>(1), nxWhoUser, true);
  EXPECT_EQ(std::string(node_->customise_sampling_text.Str()), "Using legacy sampler  >");
  sampler->SetParam("legacy", static_cast<unsigned char>(0), nxWhoUser, true);
  sampler->SetParam("customise_sampling", static_cast<unsigned char>(1), nxWhoUser, true);
  EXPECT_EQ(std::string(node_->customise_sampling_text.Str()), "Sampling is customised  >");
  sampler->SetParam("customise_sampling", static_cast<unsigned char>(0), nxWhoUser, true);
  // With both switches off the earlier text must be cleared, not left standing.
  EXPECT_EQ(std::string(node_->customise_sampling_text.Str()), "");
}

TEST_F(RenderNodeFixture, AntiAliasingWithoutASamplerChangesNothingElse) {
  // The node passes anti-aliasing on to a sampler only if there is one. Looking it up with
  // GetPixelSampler would create a child, and the count below would be 1.
  node_->SetParam("anti-aliasing", 7, nxWhoUser, false);
  EXPECT_EQ(node_->NumChildren(), 0);
}

TEST_F(RenderNodeFixture, OldRenderElementChildBecomesALinkedLayerOnce) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  nxBase* old = node_->CreateChild("render_element");
  ASSERT_NE(old, nullptr);
  // A value set by hand on the old child, so finding 42 in the layer shows that it was copied.
  old->SetParam("near_clipping_distance", 42.0, nxWhoSystem, true);
  nxRenderLayer* layer = node_->GetLayerParams();
  // The second call must come back through the link made by the first. A second conversion would
  // give another pointer and two render_layer children.
  nxRenderLayer* again = node_->GetLayerParams();
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(again, layer);
  EXPECT_EQ(Children("render_layer"), 1);
  EXPECT_EQ(Children("render_element"), 1);  // the old node stays
  double clip = 0;
  layer->GetParam("near_clipping_distance", clip, nxWhoSystem);
  EXPECT_EQ(clip, 42.0);
  // The link holds the layer's name, which is how GetLayerParams finds it again.
  EXPECT_EQ(std::string(node_->render_layer.LinkString().Str()), std::string(layer->Name().Str()));
}

TEST_F(RenderNodeFixture, CreationValues) {
  // The creation hooks are called directly, so the values can be seen without a project or a
  // user's action.
  node_->OnFirstCreate();
  EXPECT_EQ(node_->pixel_filter, 2);
  EXPECT_EQ(node_->ray_trace_atmosphere, 1);
  EXPECT_EQ(node_->detail_jittering, 1);
  node_->OnUserCreate();
  EXPECT_EQ(node_->soft_clip_softness, 1.0);
  EXPECT_EQ(node_->compensate_soft_clip, 1);
  EXPECT_EQ(node_->contrast_adjust, 0.25);
}

// The formatting functions are static, so no render node and no fixture are needed.
TEST(RenderNodeTime, ElapsedTimeTexts) {
  struct Case {
    long seconds;
    bool forceHours;
    const char* colon;
    const char* letters;
  };
  // 3725 is 3600 + 2 x 60 + 5. The last two rows differ only in forceHours, which adds "0h" to the
  // letters format and leaves the colon format alone.
  const Case kCases[] = {{3725, false, "1:02:05s", "1h02m05s"},
                         {83, false, "0:01:23s", "01m23s"},
                         {59, false, "0:00:59s", "00m59s"},
                         {59, true, "0:00:59s", "0h00m59s"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(std::string(apRenderNode::ElapsedRenderTimeStringInColonFormat(c.seconds).Str()),
              c.colon);
    EXPECT_EQ(
        std::string(
            apRenderNode::ElapsedRenderTimeStringInLettersFormat(c.seconds, c.forceHours).Str()),
        c.letters);
  }
  // Nothing to do counts as complete, and this case also keeps the division by zero out.
  EXPECT_EQ(std::string(apRenderNode::PercentageString(0, 0).Str()), "100%");
  // 200 / 3 is cut to 66, not rounded to 67.
  EXPECT_EQ(std::string(apRenderNode::PercentageString(2, 3).Str()), "66%");
}

// The time that FakeClock answers. Tests move it by hand, so no test has to wait for real seconds.
long gNow = 0;
long FakeClock() { return gNow; }

TEST_F(RenderNodeFixture, PausedSecondsAreNotCounted) {
  apRenderNode::SetClock(&FakeClock);
  gNow = 0;
  // Only differences from this first reading are checked, so the render start time stored in the
  // node does not matter.
  const long start = node_->ElapsedRenderTime();
  gNow = 100;
  EXPECT_EQ(node_->ElapsedRenderTime() - start, 100);
  testing::internal::CaptureStdout();
  node_->PauseRenderImmediately();
  EXPECT_TRUE(node_->IsPaused());
  // The time moves on before the pause ends, which makes the pause 10 seconds long, from 100 to
  // 110.
  gNow = 110;
  node_->UnpauseRender();
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(node_->IsPaused());
  gNow = 125;
  // 125 seconds have passed since the start, and the 10 paused ones are taken off: 115.
  EXPECT_EQ(node_->ElapsedRenderTime() - start, 115);
}

TEST_F(RenderNodeFixture, AnimationCheckUsesItsTolerance) {
  testing::internal::CaptureStdout();
  nxRenderSubdivSettings* subdiv = node_->GetSubdivSettings();
  testing::internal::GetCapturedStdout();
  ASSERT_NE(subdiv, nullptr);
  // Static, so the lambda below can write to it without capturing anything.
  static std::string asked;
  apRenderNode::SetYesNoQuestion([](const nxString& q) {
    asked = q.Str();
    // 0 is the answer Yes, so a failing value is also corrected during the test.
    return 0;
  });
  // The other four checked settings are put at their ideals, so detail_blending alone decides
  // whether a question is asked.
  subdiv->SetParam("displacement_filter", 1.0, nxWhoSystem, true);
  subdiv->SetParam("detail_jittering", static_cast<unsigned char>(0), nxWhoSystem, true);
  subdiv->SetParam("force_all_edges", static_cast<unsigned char>(1), nxWhoSystem, true);
  subdiv->SetParam("jitter_shading_points", static_cast<unsigned char>(0), nxWhoSystem, true);
  struct Case {
    double value;
    bool ideal;
  };
  // The limit is 0.5 less about 0.000001, that is 0.499999. 0.4999995 lies above it and passes,
  // 0.49 lies below it and fails.
  for (const Case& c : {Case{0.7, true}, Case{0.4999995, true}, Case{0.49, false}}) {
    SCOPED_TRACE(c.value);
    // An empty string stands for "no question was asked", so the text of an earlier case must not
    // remain.
    asked.clear();
    subdiv->SetParam("detail_blending", c.value, nxWhoSystem, true);
    testing::internal::CaptureStdout();
    node_->CheckSettingsForAnimation();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(asked.empty(), c.ideal);
    if (c.ideal) {
      EXPECT_NE(out.find("All parameters checked are ideal for rendering animations."),
                std::string::npos);
    } else {
      // The whole text is compared, which fixes the blank lines and shows that only the failing
      // parameter is listed.
      EXPECT_EQ(asked,
                "The following parameters are not set to ideal values for rendering "
                "animations:\n\nDetail blending\n\nLumivale can change these parameters to "
                "ideal values for animation now, but they may no longer be ideal for still "
                "images.\n\nDo you want to change these settings now?");
      EXPECT_EQ(subdiv->detail_blending, 0.5);  // answered Yes
    }
  }
}

}  // namespace

namespace {

// Without a question of its own the check asks the application's Yes/No box.
TEST_F(RenderNodeFixture, AnimationCheckAsksTheYesNoBox) {
  testing::internal::CaptureStdout();
  nxRenderSubdivSettings* subdiv = node_->GetSubdivSettings();
  testing::internal::GetCapturedStdout();
  ASSERT_NE(subdiv, nullptr);
  // The setting is global to the program, so it is saved here and put back at the end. The loop
  // uses only EXPECT checks, which do not leave the test early and skip the restoring.
  const int savedBoxes = apCommandLine.messageBoxesAllowed;
  struct Case {
    const char* what;
    // An answer of 0 is Yes and 1 is No. With boxes off no box may appear, whatever the answer
    // would be.
    int boxesAllowed, answer;
    bool asked;
    double detailBlending;
  };
  const Case kCases[] = {
      {"yes", 1, 0, true, 0.5}, {"no", 1, 1, true, 0.25}, {"boxes off", 0, 0, false, 0.25}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Set anew for each case, because the Yes case changes detail_blending to 0.5. The
    // displacement filter is not set here, so the expected text relies on its value in a new child
    // being ideal.
    subdiv->SetParam("detail_blending", 0.25, nxWhoSystem, true);
    subdiv->SetParam("jitter_shading_points", static_cast<unsigned char>(0), nxWhoSystem, true);
    subdiv->SetParam("force_all_edges", static_cast<unsigned char>(1), nxWhoSystem, true);
    subdiv->SetParam("detail_jittering", static_cast<unsigned char>(0), nxWhoSystem, true);
    apCommandLine.messageBoxesAllowed = c.boxesAllowed;
    // A new recorder for each case starts with an empty log, so the count below is that of this
    // case alone.
    Orvane::recording::RecordingPlatform platform;
    platform.messageBoxAnswer = c.answer;
    node_->CheckSettingsForAnimation();
    EXPECT_EQ(platform.log.size(), c.asked ? 1u : 0u);
    // With boxes off the log is empty and has no first entry to read.
    if (!platform.log.empty()) {
      EXPECT_NE(platform.log[0].find("Detail blending\n\nLumivale can change"), std::string::npos)
          << platform.log[0];
    }
    // Only Yes moves the value to 0.5. After No, and with boxes off, it must still be 0.25.
    EXPECT_EQ(subdiv->detail_blending, c.detailBlending);
  }
  apCommandLine.messageBoxesAllowed = savedBoxes;
}

// gamma_correction is editable only while OCIO is off and pure gamma or sRGB with custom gamma
// is the mode; the change of a mode switch decides.
TEST_F(RenderNodeFixture, GammaIsEditableOnlyForTheModesThatUseIt) {
  // `mode` is the name of the switch to turn on. With OCIO on, even the modes that use a custom
  // gamma leave the parameter disabled.
  struct Case {
    unsigned char ocio;
    const char* mode;
    bool enabled;
  };
  const Case kCases[] = {{0, "srgb", false},
                         {0, "srgb_with_custom_gamma", true},
                         {0, "pure_gamma", true},
                         {1, "pure_gamma", false},
                         {1, "srgb_with_custom_gamma", false}};
  // The index stays the same for the whole test, so it is looked up once.
  int gamma = 0;
  ASSERT_TRUE(node_->FindParam(gamma, "gamma_correction"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << int(c.ocio) << " " << c.mode);
    node_->SetParam("use_ocio_tonemap_and_display", c.ocio, nxWhoSystem, true);
    // All three modes are cleared first, so the mode of the previous case cannot count in this
    // one.
    for (const char* mode : {"pure_gamma", "srgb", "srgb_with_custom_gamma"})
      node_->SetParam(mode, static_cast<unsigned char>(0), nxWhoSystem, false);
    // The chosen mode is switched on last, when OCIO and the other modes already have their values
    // for this case.
    node_->SetParam(c.mode, static_cast<unsigned char>(1), nxWhoUser, true);
    EXPECT_EQ(node_->IsParamGuiEnabled(gamma), c.enabled);
  }
}

// Turning the lock on takes the aspect from the size: width / (height / pixel aspect).
TEST_F(RenderNodeFixture, LockingTheAspectTakesItFromTheImageSize) {
  node_->SetParam("image_width", 1000, nxWhoSystem, false);
  node_->SetParam("image_height", 400, nxWhoSystem, false);
  node_->SetParam("pixel_aspect_ratio", 2.0, nxWhoSystem, false);
  // The aspect is put at a value that does not fit the size, so the 5.0 below can come only from
  // switching on the lock.
  node_->SetParam("image_aspect_ratio", 1.0, nxWhoSystem, false);
  node_->SetParam("lock_aspect_ratio", static_cast<unsigned char>(1), nxWhoUser, true);
  // 1000 / (400 / 2) = 5.
  EXPECT_DOUBLE_EQ(node_->image_aspect_ratio, 5.0);
  // Locked, a new pixel aspect keeps the aspect and moves the width: 400 / 4 x 5.
  node_->SetParam("pixel_aspect_ratio", 4.0, nxWhoUser, true);
  // The height of 400 stays and the width gives way, so the aspect is still 5.0 afterwards.
  EXPECT_EQ(node_->image_width, 500);
  EXPECT_DOUBLE_EQ(node_->image_aspect_ratio, 5.0);
  // Unlocked, the system's width change recomputes the aspect for any changer: 600 / 100.
  node_->SetParam("lock_aspect_ratio", static_cast<unsigned char>(0), nxWhoUser, true);
  // The height is 400 and the pixel aspect 4, so the divisor is 400 / 4 = 100.
  node_->SetParam("image_width", 600, nxWhoSystem, true);
  EXPECT_DOUBLE_EQ(node_->image_aspect_ratio, 6.0);
}

// GI values of the node reach the GI settings child under the same names.
TEST_F(RenderNodeFixture, GIValuesReachTheGISettingsChild) {
  // This call creates the child; the values set below need it to be there.
  nxRenderGISettings* gi = node_->GetGISettingsWithoutLayer();
  ASSERT_NE(gi, nullptr);
  // 0.375 and 3.5 are exact in binary, so they can be compared with EXPECT_EQ after the copy.
  node_->SetParam("GI_prepass_padding", 0.375, nxWhoUser, true);
  node_->SetParam("GI_blur_radius", 3.5, nxWhoUser, true);
  node_->SetParam("GI_relative_detail", 3, nxWhoUser, true);
  node_->SetParam("supersample_prepass", static_cast<unsigned char>(1), nxWhoUser, true);
  double padding = 0, blur = 0;
  int detail = 0;
  unsigned char supersample = 0;
  // Each value is read back by name and in its own type, which checks the child's parameters and
  // not just its fields.
  gi->GetParam("GI_prepass_padding", padding, nxWhoSystem);
  gi->GetParam("GI_blur_radius", blur, nxWhoSystem);
  gi->GetParam("GI_relative_detail", detail, nxWhoSystem);
  gi->GetParam("supersample_prepass", supersample, nxWhoSystem);
  EXPECT_EQ(padding, 0.375);
  EXPECT_EQ(blur, 3.5);
  EXPECT_EQ(detail, 3);
  EXPECT_EQ(supersample, 1);
}

}  // namespace

namespace {

// Returns a parameter's value as text, so that one comparison serves ints, doubles, switches and
// strings alike. The name is looked up on the node that is passed in, as the index may differ
// between nodes.
std::string ParamText(nxBase* node, const char* name) {
  int index = -1;
  nxString text;
  EXPECT_TRUE(node->FindParam(index, name)) << name;
  node->GetStringFromParam(index, text, nxWhoSystem);
  return text.Str();
}

TEST_F(RenderNodeFixture, EveryFirstCreationValue) {
  // The values are given as text, so the 0.0 of detail_blending is expected as "0".
  const std::pair<const char*, const char*> kFirst[] = {
      {"anti-aliasing", "3"},      {"ray_trace_atmosphere", "1"},  {"defer_all_shading", "1"},
      {"GI_surface_details", "1"}, {"pixel_filter", "2"},          {"anti-aliasing_bloom", "1"},
      {"detail_blending", "0"},    {"microvertex_jittering", "1"}, {"detail_jittering", "1"}};
  // Away from the values first, so that each is seen being set.
  for (const auto& p : kFirst)
    node_->SetParamFromString(p.first, nxString(p.second[0] == '0' ? "1" : "0"), nxWhoSystem);
  // Before this call detail_blending stands at 1, because its expected text begins with '0', and
  // the other eight stand at 0. None can pass by already having its creation value.
  node_->OnFirstCreate();
  for (const auto& p : kFirst) EXPECT_EQ(ParamText(node_, p.first), p.second) << p.first;
}

// Each mirrored child parameter lands in the render node's parameter of the same name.
TEST_F(RenderNodeFixture, EveryMirroredChildParameterReachesTheRenderNode) {
  testing::internal::CaptureStdout();
  // Held as nxBase pointers, so children of both classes fit into one table.
  nxBase* subdiv = node_->GetSubdivSettings();
  nxBase* gi = node_->GetGISettingsWithoutLayer();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(subdiv && gi);
  struct Case {
    nxBase* child;
    const char* name;
    const char* value;
  };
  // The switches are tried with both values. Mirroring writes only when the two sides differ, so
  // whatever the node starts with, at least one of the two cases needs a real copy.
  const Case kCases[] = {{subdiv, "microvertex_jittering", "0"},
                         {subdiv, "microvertex_jittering", "1"},
                         {subdiv, "detail_jittering", "0"},
                         {subdiv, "detail_jittering", "1"},
                         {subdiv, "detail_blending", "0.375"},
                         {subdiv, "displacement_filter", "0.625"},
                         {gi, "GI_relative_detail", "4"},
                         {gi, "GI_sample_quality", "5"},
                         {gi, "GI_blur_radius", "7"},
                         {gi, "GI_surface_details", "0"},
                         {gi, "GI_surface_details", "1"},
                         {gi, "GI_prepass_padding", "3"},
                         {gi, "supersample_prepass", "1"},
                         {gi, "supersample_prepass", "0"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.value);
    // A name the child does not know stops the test here, before two unrelated texts are compared.
    ASSERT_TRUE(c.child->SetParamFromString(c.name, nxString(c.value), nxWhoUser));
    // The first check compares node and child; the second compares the node with the literal, so
    // the test also fails if the child never took the value.
    EXPECT_EQ(ParamText(node_, c.name), ParamText(c.child, c.name));
    EXPECT_EQ(ParamText(node_, c.name), c.value);
  }
}

// Values just outside the tolerance of the single-precision 1e-6 fail, and so does a
// displacement filter other than 1; Yes sets both to their ideals.
TEST_F(RenderNodeFixture, AnimationCheckEdgesAndTheDisplacementFilter) {
  testing::internal::CaptureStdout();
  nxRenderSubdivSettings* subdiv = node_->GetSubdivSettings();
  testing::internal::GetCapturedStdout();
  ASSERT_NE(subdiv, nullptr);
  static std::string asked;
  apRenderNode::SetYesNoQuestion([](const nxString& q) {
    asked = q.Str();
    return 0;
  });
  // The three switches are at their ideals, so only the two numbers can be listed.
  subdiv->SetParam("detail_jittering", static_cast<unsigned char>(0), nxWhoSystem, true);
  subdiv->SetParam("force_all_edges", static_cast<unsigned char>(1), nxWhoSystem, true);
  subdiv->SetParam("jitter_shading_points", static_cast<unsigned char>(0), nxWhoSystem, true);
  // The single-precision 1e-6 is slightly smaller than 0.000001 once widened, so the limit lies
  // just above 0.499999 and this value fails by a hair.
  subdiv->SetParam("detail_blending", 0.499999, nxWhoSystem, true);
  // Minimum and maximum are both 1.0 for this filter, so 0.9 is far outside the tolerance.
  subdiv->SetParam("displacement_filter", 0.9, nxWhoSystem, true);
  asked.clear();
  testing::internal::CaptureStdout();
  node_->CheckSettingsForAnimation();
  testing::internal::GetCapturedStdout();
  // Both names appear in the order of the check's table, one to a line, with a blank line before
  // and after them.
  EXPECT_NE(asked.find(":\n\nDetail blending\nDisplacement filter\n\nLumivale"), std::string::npos)
      << asked;
  EXPECT_EQ(subdiv->detail_blending, 0.5);
  double filter = 0;
  subdiv->GetParam("displacement_filter", filter, nxWhoSystem);
  EXPECT_EQ(filter, 1.0);
}

}  // namespace

namespace {

// Every setting of an old "render_element" child reaches the "render_layer" made from it.
TEST_F(RenderNodeFixture, TheConvertedLayerTakesEveryOldSetting) {
  // The names are written out here instead of being taken from the layer's list, so a name lost
  // from that list makes the test fail.
  std::vector<std::string> names;
  for (int i = 1; i <= 5; ++i) names.push_back("object_group_" + std::to_string(i));
  names.push_back("excluded_visibility");
  for (int i = 1; i <= 5; ++i) names.push_back("visibility_" + std::to_string(i));
  names.push_back("excluded_cast_shadows_and_other_rays");
  for (int i = 1; i <= 5; ++i) names.push_back("cast_shadows_and_other_rays_" + std::to_string(i));
  for (int i = 1; i <= 5; ++i) names.push_back("light_group_" + std::to_string(i));
  for (const char* n : {"always_include_enviro_lights",
                        "near_clipping_distance",
                        "far_clipping_distance",
                        "atmosphere_on_background",
                        "allow_surfaces_visible",
                        "allow_atmosphere_visible",
                        "allow_shadows",
                        "override_GI_settings",
                        "rgb",
                        "alpha",
                        "surface_rgb",
                        "surface_alpha",
                        "atmosphere_rgb",
                        "atmosphere_alpha",
                        "cloud_rgb",
                        "cloud_alpha",
                        "surface_depth",
                        "surface_position",
                        "surface_normal",
                        "surface_2d_motion",
                        "surface_diffuse_colour",
                        "surface_emission",
                        "surface_direct",
                        "surface_direct_diffuse",
                        "surface_direct_specular",
                        "surface_indirect",
                        "surface_indirect_diffuse",
                        "surface_indirect_specular",
                        "atmosphere_direct",
                        "atmosphere_indirect",
                        "cloud_depth",
                        "cloud_position",
                        "cloud_2d_motion",
                        "cloud_direct",
                        "cloud_indirect",
                        "sample_rate"})
    names.push_back(n);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  nxBase* old = node_->CreateChild("render_element");
  ASSERT_NE(old, nullptr);
  // Each setting away from what a new layer has.
  for (size_t k = 0; k < names.size(); ++k) {
    const char* name = names[k].c_str();
    int index = -1;
    ASSERT_TRUE(old->FindParam(index, name)) << name;
    // The type decides how a value unlike the default is made: a switch is flipped, a number is
    // taken from the position in the list and anything else gets a text of its own.
    switch (old->ParamType(index)) {
      case kNxParamBool:
        old->SetParamFromString(index, nxString(ParamText(old, name) == "1" ? "0" : "1"),
                                nxWhoSystem);
        break;
      case kNxParamDouble:
      case kNxParamInt:
        // The position makes each number different: near_clipping_distance is at 23 and gets 25,
        // far_clipping_distance gets 26. A value copied to the wrong parameter would show.
        old->SetParamFromString(index, nxString(std::to_string(k + 2).c_str()), nxWhoSystem);
        break;
      default:
        old->SetParamFromString(index, nxString(("Group " + std::to_string(k)).c_str()),
                                nxWhoSystem);
    }
  }
  // The conversion under test: the node has no linked layer yet, so the old child is turned into
  // one.
  nxRenderLayer* layer = node_->GetLayerParams();
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  ASSERT_NE(layer, nullptr);
  // A layer that no one has changed. If the old value equalled its value, the equality checked
  // below would hold even without a copy.
  nxRenderLayer fresh;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_NE(ParamText(old, name.c_str()), ParamText(&fresh, name.c_str()));
    EXPECT_EQ(ParamText(layer, name.c_str()), ParamText(old, name.c_str()));
  }
}

// Locked, a new width gives the nearest whole height: 1000 / (16 / 9) = 562.5 rounds to 563.
// A size the aspect rules compute past what an int holds (a pixel aspect of 0 or NaN divides as
// 1e-12), or one that is not positive (a negative pixel aspect; 1e300 gives a width of 0), leaves
// the size as it was, instead of storing the converted garbage.
TEST_F(RenderNodeFixture, ASizeThatIsNotPositiveOrDoesNotFitAnIntLeavesTheOldOne) {
  // `locked` is the state of the aspect lock, and `param` is the one parameter the user then
  // changes to `value`.
  struct Case {
    const char* what;
    unsigned char locked;
    const char* param;
    double value;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The sizes asked for fall into three groups. A pixel aspect of 0 asks for a width of 450 /
  // 1e-12 x 16 / 9, about 8e14, past the largest int; -1 asks for -800; 1e300 asks for a width
  // that rounds to 0.
  const Case kCases[] = {{"locked pixel aspect 0", 1, "pixel_aspect_ratio", 0.0},
                         {"locked pixel aspect NaN", 1, "pixel_aspect_ratio", nan},
                         {"locked pixel aspect -1", 1, "pixel_aspect_ratio", -1.0},
                         {"locked pixel aspect -0.5", 1, "pixel_aspect_ratio", -0.5},
                         {"locked pixel aspect 1e300", 1, "pixel_aspect_ratio", 1e300},
                         {"image aspect 1e-300", 0, "image_aspect_ratio", 1e-300},
                         {"locked image aspect 1e-300", 1, "image_aspect_ratio", 1e-300}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each case starts again from 800 x 450 at 16 / 9. The size and the aspect agree, so only the
    // change below calls for a new size.
    node_->SetParam("image_width", 800, nxWhoSystem, false);
    node_->SetParam("image_height", 450, nxWhoSystem, false);
    node_->SetParam("image_aspect_ratio", 16.0 / 9.0, nxWhoSystem, false);
    node_->SetParam("pixel_aspect_ratio", 1.0, nxWhoSystem, false);
    node_->SetParam("lock_aspect_ratio", c.locked, nxWhoSystem, false);
    // The user's change is the step being tested; the values before it were set as the system.
    node_->SetParam(c.param, c.value, nxWhoUser, false);
    EXPECT_EQ(node_->image_width, 800);
    EXPECT_EQ(node_->image_height, 450);
  }
  // Locked at an aspect of 1e-300, the width's change asks for a height past an int too.
  node_->SetParam("image_aspect_ratio", 1e-300, nxWhoSystem, false);
  // 900 / 1e-300 is about 9e302. The lock is still on from the last case above.
  node_->SetParam("image_width", 900, nxWhoUser, false);
  EXPECT_EQ(node_->image_height, 450);
  // Locked at a pixel aspect of -1, the height a new image aspect or width asks for is negative.
  node_->SetParam("pixel_aspect_ratio", -1.0, nxWhoSystem, false);
  // The height asked for is 900 x -1 / 2 = -450, which is refused.
  node_->SetParam("image_aspect_ratio", 2.0, nxWhoUser, false);
  EXPECT_EQ(node_->image_height, 450);
  // Here it would be 1000 x -1 / 2 = -500, so the height again stays at 450.
  node_->SetParam("image_width", 1000, nxWhoUser, false);
  EXPECT_EQ(node_->image_height, 450);
}

// The GI values the render node and its GI settings child mirror: a NaN read from a project, on
// either side, is copied once and settles instead of echoing until the stack runs out.
TEST_F(RenderNodeFixture, ANotANumberMirroredWithTheGISettingsSettles) {
  testing::internal::CaptureStdout();
  nxBase* gi = node_->GetGISettingsWithoutLayer();
  testing::internal::GetCapturedStdout();
  ASSERT_NE(gi, nullptr);
  for (const char* name : {"GI_sample_quality", "GI_blur_radius", "GI_prepass_padding"}) {
    // Each value is tried with the NaN entering on either side, since copying runs in both
    // directions and each direction needs its own end.
    for (nxBase* side : {static_cast<nxBase*>(node_), gi}) {
      SCOPED_TRACE(std::string(name) + (side == gi ? " in the GI settings" : " in the node"));
      // An ordinary number first, so the NaN of the previous round is gone and the new one has to
      // be copied.
      node_->SetParam(name, 1.0, nxWhoSystem, false);
      ASSERT_TRUE(side->SetParamFromString(name, nxString("nan"), nxWhoSystem));
      double mine = 0.0, theirs = 0.0;
      ASSERT_TRUE(node_->GetParam(name, mine, nxWhoSystem));
      ASSERT_TRUE(gi->GetParam(name, theirs, nxWhoSystem));
      // std::isnan is needed because a NaN is not equal to itself, so no equality check could
      // succeed.
      EXPECT_TRUE(std::isnan(mine));
      EXPECT_TRUE(std::isnan(theirs));
    }
  }
}

TEST_F(RenderNodeFixture, ALockedWidthGivesTheNearestWholeHeight) {
  // The lock and the aspect are set first, so each size entered below computes the other side.
  // Cutting off the fraction instead of rounding would give 562 and 499.
  node_->SetParam("lock_aspect_ratio", static_cast<unsigned char>(1), nxWhoUser, false);
  node_->SetParam("image_aspect_ratio", 16.0 / 9.0, nxWhoUser, false);
  node_->SetParam("image_width", 1000, nxWhoUser, false);
  EXPECT_EQ(node_->image_height, 563);
  // The user's height of 281 at that aspect: 281 x 16 / 9 = 499.6 rounds to 500.
  node_->SetParam("image_height", 281, nxWhoUser, false);
  EXPECT_EQ(node_->image_width, 500);
}

}  // namespace
