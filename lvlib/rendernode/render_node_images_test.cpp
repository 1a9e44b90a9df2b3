// Tests of the render node's images: the bundle of a frame, the display filters and their
// precedence, the post filter's amounts, and the layered EXR's layers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/project.h"
#include "lvlib/rendernode/layered_exr.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/rendernode/rendered_image_set.h"
#include "nxlib/image/colour_filter.h"
#include "nxlib/image/colour_management.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_list.h"
#include "nxlib/image/image_writer.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/render/render_layer.h"
#include "nxlib/render/render_post_filter.h"
#include "tests/support/test_paths.h"

namespace {

// A render node inside a project, so that the project's image set takes the bundle.
class RenderNodeImages : public ::testing::Test {
 protected:
  void SetUp() override {
    // Output is captured from here to TearDown, so a test of this fixture must not start a stdout
    // capture of its own: googletest allows one at a time.
    testing::internal::CaptureStdout();
    // The static makes the registration run once for this fixture, however many of its tests run.
    static const unsigned registered = apRegisterBuiltInClasses();
    (void)registered;
    // The class must be registered by now, as the project creates the node by class name.
    node = dynamic_cast<apRenderNode*>(project.CreateChild("render"));
    ASSERT_NE(node, nullptr);
  }
  void TearDown() override { testing::internal::GetCapturedStdout(); }
  // Switches are stored as unsigned char, so the value is passed in that type.
  void Set(const char* name, unsigned char on) { node->SetParam(name, on, nxWhoSystem, true); }
  // Needs a bundle in the set, so SetupImages must have run first.
  const nxRenderedImageBundle& Bundle() { return project.RenderedImageSet().bundles.back(); }
  // Lists the type and extra-element flag of the bundle's images in list order, which lets a test
  // compare the whole list at once. It is empty before the first set-up.
  std::vector<std::pair<int, bool>> Elements() {
    std::vector<std::pair<int, bool>> v;
    if (project.RenderedImageSet().bundles.empty() || !Bundle().images) return v;
    const nxFImageList& list = *Bundle().images;
    for (unsigned long i = 0; i < list.NumImages(); ++i)
      v.emplace_back(list.Type(i), list.ShouldOutputAsExtraRenderElement(i));
    return v;
  }

  // Declared before the node pointer and kept for the whole test, as it owns the node and the
  // bundles.
  apProject project;
  apRenderNode* node = nullptr;  // owned by the project
};

TEST_F(RenderNodeImages, WithoutALayerTheAlphaIsTheOnlyExtraElement) {
  // An aspect of 0 tests the lower end: the bundle must receive 0.01, not 0.
  node->SetParam("pixel_aspect_ratio", 0.0, nxWhoSystem, true);
  node->SetupImages(nullptr, nullptr, false, false, false, false);
  EXPECT_EQ(Elements(), (std::vector<std::pair<int, bool>>{{lvRgb, false}, {lvAlpha, true}}));
  EXPECT_FLOAT_EQ(Bundle().pixelAspect, 0.01f);
  ASSERT_NE(Bundle().byteImages, nullptr);
  EXPECT_EQ(Bundle().byteImages->NumImages(), 2u);
  // The same pointers are expected, not equal copies: the byte images borrow the filters that the
  // bundle holds.
  EXPECT_EQ(Bundle().byteImages->Filter(0), Bundle().colourFilter);
  EXPECT_EQ(Bundle().byteImages->Filter(1), Bundle().alphaFilter);
  EXPECT_NE(Bundle().images->AssignedPostFilter(), nullptr);
  // A second set-up reuses the one bundle.
  node->SetupImages(nullptr, nullptr, false, false, false, false);
  EXPECT_EQ(project.RenderedImageSet().bundles.size(), 1u);
}

// The layer reverses both defaults of the case without a layer: RGB becomes an extra element and
// alpha stops being one, though both images are still made.
TEST_F(RenderNodeImages, ALayerChoosesItsElementsAndTheirFlags) {
  nxRenderLayer layer;
  layer.SetParam("rgb", static_cast<unsigned char>(1), nxWhoSystem, true);
  layer.SetParam("alpha", static_cast<unsigned char>(0), nxWhoSystem, true);
  layer.SetParam("surface_depth", static_cast<unsigned char>(1), nxWhoSystem, true);
  node->SetupImages(nullptr, &layer, false, false, false, false);
  const auto elements = Elements();
  // Two images are there in any case, so a third is the least that surface_depth must add; the
  // check also guards the indexing below.
  ASSERT_GE(elements.size(), 3u);
  EXPECT_EQ(elements[0], std::make_pair(int(lvRgb), true));
  EXPECT_EQ(elements[1], std::make_pair(int(lvAlpha), false));
  bool depth = false;
  // Depth is searched for by type, so its place after the first two does not matter.
  for (const auto& e : elements) depth = depth || e.first == lvSurfDepth;
  EXPECT_TRUE(depth);
}

// Compares sizes only: a row passes when its list is longer than the plain one exactly if more is
// set.
TEST_F(RenderNodeImages, TheRenderersNeedsAddImages) {
  node->SetupImages(nullptr, nullptr, false, false, false, false);
  // The plain size is taken with the node's settings as created, before a row changes them.
  const size_t plain = Elements().size();
  struct Case {
    const char* what;
    bool ssao;
    unsigned char atmoBloom;
    double atmoBloomAmount;
    unsigned char motionBlur;
    int method;
    bool more;
  };
  // The rows come in pairs around a condition: atmo bloom is switched on with 0.25 and with 0, and
  // motion blur is on with method 0 and with method 1. The second of each pair must add no image.
  const Case kCases[] = {
      {"ssao", true, 0, 0, 0, 0, true},
      {"atmo bloom", false, 1, 0.25, 0, 0, true},
      {"atmo bloom of 0", false, 1, 0.0, 0, 0, false},
      {"2d motion blur", false, 0, 0, 1, 0, true},
      {"3d motion blur", false, 0, 0, 1, 1, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each row sets all four parameters, so nothing carries over from the row before.
    Set("experimental_atmo_bloom", c.atmoBloom);
    node->SetParam("atmo_bloom_amount", c.atmoBloomAmount, nxWhoSystem, true);
    Set("motion_blur", c.motionBlur);
    node->SetParam("motion_blur_method", c.method, nxWhoSystem, true);
    node->SetupImages(nullptr, nullptr, c.ssao, false, false, false);
    EXPECT_EQ(Elements().size() > plain, c.more);
    auto* post = dynamic_cast<nxRenderPostImageFilter*>(Bundle().images->AssignedPostFilter());
    ASSERT_NE(post, nullptr);
    // The filter gets the amount only with the switch on; for the row with 0.25 that is 0.25, and
    // for the ssao row it is 0.
    EXPECT_FLOAT_EQ(post->atmoBloomAmount, static_cast<float>(c.atmoBloom ? c.atmoBloomAmount : 0));
  }
}

TEST_F(RenderNodeImages, ScreenSpaceEffectsAndTwoDimensionalMotionBlurAddTheirElements) {
  using Elems = std::vector<std::pair<int, bool>>;
  // These two head the list whatever else is asked for; flags are as without a layer.
  const Elems base = {{lvRgb, false}, {lvAlpha, true}};
  // Appends the given types with a false flag, since images made for the renderer's own needs are
  // not written as extra elements.
  auto with = [&](std::initializer_list<int> types) {
    Elems e = base;
    for (int t : types) e.emplace_back(t, false);
    return e;
  };
  struct Case {
    const char* what;
    bool ssao, ssgi;
    unsigned char motionBlur, atmosphere;
    Elems expected;
  };
  // The exact order counts. The ssgi row expects the three ssao images and then two more, so 2 + 5
  // = 7 entries. Without a layer, atmosphere_visible alone decides whether the two cloud images
  // follow the surface motion.
  const Case kCases[] = {
      {"ssao", true, false, 0, 0, with({lvSurfPos, lvSurfNormal, lvSurfIndirectDiff})},
      {"ssgi", false, true, 0, 0,
       with({lvSurfPos, lvSurfNormal, lvSurfIndirectDiff, lvSurfRgb, lvSurfDiffCol})},
      {"2d motion blur without clouds", false, false, 1, 0, with({lvSurf2dMotion})},
      {"2d motion blur with clouds", false, false, 1, 1,
       with({lvSurf2dMotion, lvCloud2dMotion, lvCloudAlpha})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Set("motion_blur", c.motionBlur);
    // Method 0 is the one for which SetupImages makes motion images.
    node->SetParam("motion_blur_method", 0, nxWhoSystem, true);
    Set("atmosphere_visible", c.atmosphere);
    node->SetupImages(nullptr, nullptr, c.ssao, c.ssgi, false, false);
    EXPECT_EQ(Elements(), c.expected);
  }
}

TEST_F(RenderNodeImages, GammaFilterPrecedence) {
  node->SetParam("gamma_correction", 1.8, nxWhoSystem, true);
  // For a grey the three channels start equal, so the red alone is compared.
  const nxFCol grey(0.25f, 0.25f, 0.25f);
  struct Case {
    const char* what;
    unsigned char srgb, custom;
    nxFColFilter* expected;
  };
  // The gamma of 1.8 differs from the fixed 2.2, so the first two rows can tell which value the
  // sRGB filter was given.
  const Case kCases[] = {
      {"custom wins", 1, 1, new nxGammaCorrectionFColFilter_sRGB(1.8)},
      {"srgb", 1, 0, new nxGammaCorrectionFColFilter_sRGB(2.2)},
      {"power", 0, 0, new nxGammaCorrectionFColFilter(1.8)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Set("srgb", c.srgb);
    Set("srgb_with_custom_gamma", c.custom);
    // The filter is made after the switches are set, because it takes its settings when it is
    // created.
    nxFColFilter* filter = node->CreateGammaCorrectionFilter();
    EXPECT_FLOAT_EQ((*filter)(grey).r, (*c.expected)(grey).r);
    apRenderNode::DestroyFilter(filter);
    // The table's filters were made with new for this test, so each is deleted once its row is
    // done.
    delete c.expected;
  }
  // The display filter is the tone map, then the gamma.
  Set("srgb", 0);
  Set("srgb_with_custom_gamma", 0);
  // Three separate filters: the combined one and its two parts, made from the same settings so
  // that they can be compared.
  nxFColFilter* display = node->CreateToneMapAndDisplayFilter();
  nxFColFilter* toneMap = node->CreateBrightfoldToneMapFilter();
  nxFColFilter* gamma = node->CreateGammaCorrectionFilter();
  // The channels lie above, inside and near the bottom of the 0 to 1 range; the green is the one
  // compared.
  const nxFCol bright(2.0f, 0.5f, 0.1f);
  // The tone map is applied first and its result goes to the gamma; the other order would in
  // general give another colour.
  EXPECT_FLOAT_EQ((*display)(bright).g, (*gamma)((*toneMap)(bright)).g);
  apRenderNode::DestroyFilter(display);
  apRenderNode::DestroyFilter(toneMap);
  apRenderNode::DestroyFilter(gamma);
  // The cast picks the colour-filter overload, and destroying null must do nothing.
  apRenderNode::DestroyFilter(static_cast<nxFColFilter*>(nullptr));
}

// Which of the node's settings goes to which part of its tone map: each row gives the settings
// and the soft-clip/contrast filter they must make; distinct values show an argument swapped.
TEST_F(RenderNodeImages, TheToneMapTakesEachOfTheNodesSettingsInItsPlace) {
  struct Case {
    unsigned char softClip;
    double softness;
    unsigned char compensate;
    unsigned char contrastOn;
    double contrast;
  };
  // The first row has all switches on. The second changes both numbers and turns compensation off,
  // the third turns only the soft clip off, and the fourth turns only the contrast off, each of
  // these two measured against the first.
  const Case kCases[] = {
      {1, 0.3, 1, 1, 0.4},
      {1, 0.7, 0, 1, 0.2},
      {0, 0.3, 1, 1, 0.4},
      {1, 0.3, 1, 0, 0.4},
  };
  // Channels of 2.0 and 4.0 go beyond 1, where a soft clip matters, and the grey shows a change
  // that treats the channels alike.
  const nxFCol kColours[] = {{2.0f, 0.5f, 0.1f}, {0.8f, 0.8f, 0.8f}, {0.3f, 4.0f, 0.05f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << int(c.softClip) << " " << c.softness << " " << int(c.compensate) << " "
                 << int(c.contrastOn) << " " << c.contrast);
    Set("soft_clip_effect", c.softClip);
    node->SetParam("soft_clip_softness", c.softness, nxWhoSystem, true);
    Set("compensate_soft_clip", c.compensate);
    Set("contrast", c.contrastOn);
    node->SetParam("contrast_adjust", c.contrast, nxWhoSystem, true);
    nxFColFilter* toneMap = node->CreateBrightfoldToneMapFilter();
    // Built straight from the row, not through the node, so the two sides agree only if the node
    // passes its settings in the constructor's order. The last argument is the same fixed 1.0 the
    // node uses.
    const nxSoftClipContrastFColFilter expected(c.softClip != 0, c.softness, c.compensate != 0,
                                                c.contrastOn != 0, c.contrast, 1.0);
    for (const nxFCol& colour : kColours) {
      const nxFCol got = (*toneMap)(colour), want = expected(colour);
      EXPECT_FLOAT_EQ(got.r, want.r);
      EXPECT_FLOAT_EQ(got.g, want.g);
      EXPECT_FLOAT_EQ(got.b, want.b);
    }
    apRenderNode::DestroyFilter(toneMap);
  }
}

// ---- layered EXR ----

std::vector<std::string> gLayers;
// Stands in for the real writer: it notes the layer names it is given, writes no file and reports
// success.
class RecordingLayeredWriter : public nxLayeredImageWriter {
 public:
  // Declares this node a layered writer. The plain nxBase made by MakePlain declares no such
  // thing, and a write with it must fail.
  RecordingLayeredWriter() { DeclareTrue(kNxLayeredImageWriterTag); }
  bool WriteFile(const nxString&, const LayerDesc* layers, int count,
                 const nxImageWriterFormatInfo*) override {
    // Emptied on each call, so the list shows the last write alone.
    gLayers.clear();
    for (int i = 0; i < count; ++i) gLayers.push_back(layers[i].name.Str());
    return true;
  }
};
// The class pool has no removal: one class whose instances are made by the current factory.
nxBase* (*gFactory)() = nullptr;
// The pool keeps this one function, and the pointer behind it decides what is made; with no
// factory set it makes nothing.
nxBase* CreateCurrent() { return gFactory ? gFactory() : nullptr; }
nxBase* MakeRecording() { return new RecordingLayeredWriter; }
nxBase* MakePlain() { return new nxBase; }
void Destroy(nxBase* node) { delete node; }
// Registers the class name if the pool lacks it, then sets the factory. Later calls just swap the
// factory, which changes what the registered class creates.
void UseWriterFactory(nxBase* (*factory)()) {
  int id = -1;
  if (!nxClasses.FindClassIdFromClassName(id, "layered_image_writer_exr"))
    nxClasses.AddClass("image_writer", "layered_image_writer_exr", &CreateCurrent, &Destroy,
                       nxString());
  gFactory = factory;
}

TEST(LayeredExr, RgbUnnamedFirstThenTheExtraElementsByName) {
  nxFImage rgb, alpha, depth;
  // RGB and alpha are put in flagged as extra elements, as their names in the expected list show.
  nxFImageList list(&rgb, &alpha, 1.0, 1.0, true, true, true, true);
  list.AddImage(&depth, lvSurfDepth, 1.0, false, true);
  nxFImage normal;
  // Flagged false, so the normal image must be missing from the written layers.
  list.AddImage(&normal, lvSurfNormal, 1.0, false, false);
  int id = -1;
  // A registered class cannot be taken out again, so the missing-class case can be tested only
  // while the name is still unknown.
  if (!nxClasses.FindClassIdFromClassName(id, "layered_image_writer_exr")) {
    // A missing class fails the write.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(apWriteLayeredExr("out.exr", list, nullptr));
    testing::internal::GetCapturedStdout();
  }
  UseWriterFactory(&MakeRecording);
  EXPECT_TRUE(apWriteLayeredExr("out.exr", list, nullptr));
  // RGB appears twice: first unnamed as the main picture, then as lvRgb for its flag. The others
  // follow in list order.
  EXPECT_EQ(gLayers, (std::vector<std::string>{"", "lvRgb", "lvAlpha", "lvSurfDepth"}));
  // A class that is no layered writer fails the write.
  UseWriterFactory(&MakePlain);
  // The refusal is reported on stderr, which is captured to look for the error text.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(apWriteLayeredExr("out.exr", list, nullptr));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("ERROR: "), std::string::npos);
  // Clears the factory, so the class makes nothing after this test.
  UseWriterFactory(nullptr);
  // The images are local variables, so the callback does nothing instead of deleting them.
  list.DeleteImages([](nxFImage*) {});
}

}  // namespace

// ---- the camera's exposure, the post filter's amounts, the OCIO display ----

namespace {

// The camera's exposure goes to the RGB image and to every colour image the renderer needs;
// the alpha and the data images keep 1.
TEST_F(RenderNodeImages, TheCamerasExposureScalesTheColourImages) {
  nxBase* camera = project.CreateChild("camera");
  ASSERT_NE(camera, nullptr);
  // An exposure of 2 differs from the default 1, so an image that did not receive it stands out.
  camera->SetParam("light_exposure", 2.0, nxWhoSystem, true);
  nxRenderLayer layer;
  for (const char* name : {"surface_rgb", "surface_direct", "surface_depth"})
    layer.SetParam(name, static_cast<unsigned char>(1), nxWhoSystem, true);
  // The layer asks for RGB, direct light and depth, while the ssao argument brings in indirect
  // diffuse light, position and normal.
  node->SetupImages(camera, &layer, true, false, false, false);
  const nxFImageList& list = *Bundle().images;
  // Light and colour images carry the camera's 2.0. Alpha, depth, position and normal are not
  // brightness values and must stay at 1.0.
  const std::pair<nxRenderElementType, double> kExpected[] = {
      {lvRgb, 2.0},        {lvAlpha, 1.0},     {lvSurfRgb, 2.0},
      {lvSurfDirect, 2.0}, {lvSurfDepth, 1.0}, {lvSurfIndirectDiff, 2.0},
      {lvSurfPos, 1.0},    {lvSurfNormal, 1.0}};
  for (const auto& e : kExpected) {
    SCOPED_TRACE(e.first);
    unsigned long at = 0;
    // FindType fills in the index used below, so a missing image must stop the test here.
    ASSERT_TRUE(list.FindType(e.first, at));
    EXPECT_EQ(list.Exposure(at), e.second);
  }
  // Without a camera the exposure is 1.
  node->SetupImages(nullptr, nullptr, false, false, false, false);
  // Index 0 is the RGB image, the one that would carry a camera's exposure.
  EXPECT_EQ(Bundle().images->Exposure(0), 1.0);
}

TEST_F(RenderNodeImages, ThePostFilterTakesEachAmountOnlyWhenItsSwitchIsOn) {
  // The five values differ from one another, so a value that lands in the wrong field of the
  // filter is noticed.
  node->SetParam("bloom_amount", 0.3, nxWhoSystem, true);
  node->SetParam("starburst_amount", 0.7, nxWhoSystem, true);
  node->SetParam("starburst_softness", 0.125, nxWhoSystem, true);
  node->SetParam("atmo_bloom_amount", 0.4, nxWhoSystem, true);
  node->SetParam("atmo_bloom_size", 0.6, nxWhoSystem, true);
  // Switched off before the sizes are written, as the test needs exactly 320 by 200 below.
  node->SetParam("lock_aspect_ratio", static_cast<unsigned char>(0), nxWhoSystem, true);
  node->SetParam("image_width", 320, nxWhoSystem, true);
  node->SetParam("image_height", 200, nxWhoSystem, true);
  struct Case {
    unsigned char bloom, starburst, atmoBloom;
    float bloomAmount, starburstAmount, atmoBloomAmount;
  };
  // All off, each switch alone, then all on: a switch that let another effect's amount through
  // would show in one of the middle rows.
  const Case kCases[] = {{0, 0, 0, 0.0f, 0.0f, 0.0f},
                         {1, 0, 0, 0.3f, 0.0f, 0.0f},
                         {0, 1, 0, 0.0f, 0.7f, 0.0f},
                         {0, 0, 1, 0.0f, 0.0f, 0.4f},
                         {1, 1, 1, 0.3f, 0.7f, 0.4f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << int(c.bloom) << int(c.starburst) << int(c.atmoBloom));
    Set("bloom", c.bloom);
    Set("starburst", c.starburst);
    Set("experimental_atmo_bloom", c.atmoBloom);
    // Made directly, without a bundle, so the test owns the filter and destroys it at the end of
    // the row.
    nxRenderPostImageFilter* post = node->CreatePostFilter();
    EXPECT_FLOAT_EQ(post->bloomAmount, c.bloomAmount);
    EXPECT_FLOAT_EQ(post->starburstAmount, c.starburstAmount);
    EXPECT_FLOAT_EQ(post->atmoBloomAmount, c.atmoBloomAmount);
    // Softness and size are passed whatever the switches say.
    EXPECT_FLOAT_EQ(post->starburstSoftness, 0.125f);
    EXPECT_FLOAT_EQ(post->atmoBloomSize, 0.6f);
    // The filter takes the node's image size unscaled.
    EXPECT_EQ(post->width, 320);
    EXPECT_EQ(post->height, 200);
    apRenderNode::DestroyFilter(post);
  }
}

// A configuration whose display "sRGB" has the gamma-2.2 view "Standard" and the data view
// "Raw", and whose rendering role is linear.
constexpr char kOcioConfig[] = R"(ocio_profile_version: 2
search_path: ""
strictparsing: true
roles:
  default: raw
  rendering: lin
  scene_linear: lin
  texture_paint: srgb
file_rules:
  - !<Rule> {name: Default, colorspace: default}
displays:
  sRGB:
    - !<View> {name: Standard, colorspace: srgb}
    - !<View> {name: Raw, colorspace: raw}
active_displays: []
active_views: []
colorspaces:
  - !<ColorSpace>
    name: raw
    isdata: true
  - !<ColorSpace>
    name: lin
  - !<ColorSpace>
    name: srgb
    to_scene_reference: !<ExponentTransform> {value: [2.2, 2.2, 2.2, 1]}
)";

// The project is made after the configuration is read, as its colour lists come from it.
class RenderNodeOcioDisplay : public ::testing::Test {
 protected:
  // The order matters: write the file, point OCIO at it, reload, and only then make the project,
  // whose colour lists come from the configuration.
  void SetUp() override {
    static const unsigned registered = apRegisterBuiltInClasses();
    (void)registered;
    std::string patternText = lvtest::TemporaryPattern("lv_render_ocio_");
    // mkstemp writes the final name into the pattern, so it needs the string's own writable
    // buffer.
    char* pattern = patternText.data();
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    // Only the unique name is needed here; the file is opened again by that name to be written.
    close(fd);
    config_ = pattern;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // OCIO reads the file.
    std::ofstream(config_) << kOcioConfig;
    // OCIO takes the path of its configuration from this variable; the last argument replaces a
    // value already set.
    setenv("OCIO", config_.c_str(), 1);
    // Makes the new path take effect, even if a configuration was loaded earlier in the process.
    nxOcioReloadConfig();
    testing::internal::CaptureStdout();
    project_ = std::make_unique<apProject>();
    node = dynamic_cast<apRenderNode*>(project_->CreateChild("render"));
    project_->SetParam("use_ocio", static_cast<unsigned char>(1), nxWhoUser, false);
    // These three must name things in the configuration above: the role rendering, the display
    // sRGB and its view Standard.
    project_->SetParam("ocio_role_for_rendering", nxString("rendering"), nxWhoUser);
    project_->SetParam("ocio_display", nxString("sRGB"), nxWhoUser);
    project_->SetParam("ocio_view", nxString("Standard"), nxWhoUser);
    testing::internal::GetCapturedStdout();
    // Checked after the capture has ended, so a failure message is not swallowed.
    ASSERT_NE(node, nullptr);
  }
  void TearDown() override {
    // SetUp may have stopped before making the project, hence the test for null.
    if (project_) project_->SetParam("use_ocio", static_cast<unsigned char>(0), nxWhoUser, false);
    // The project goes before the configuration it was built on is replaced.
    project_.reset();
    unsetenv("OCIO");
    // Reloads without the variable, so later tests do not keep this configuration.
    nxOcioReloadConfig();
    unlink(config_.c_str());
  }
  // The red of a grey of 0.25 through the render node's display filter.
  float Displayed() {
    // A new filter for each call, so a changed project parameter shows in the next value.
    nxFColFilter* filter = node->CreateToneMapAndDisplayFilter();
    const float r = (*filter)(nxFCol(0.25f, 0.25f, 0.25f)).r;
    apRenderNode::DestroyFilter(filter);
    return r;
  }
  // The path of the temporary file, kept so that TearDown can remove it.
  std::string config_;
  std::unique_ptr<apProject> project_;
  apRenderNode* node = nullptr;  // owned by the project
};

TEST_F(RenderNodeOcioDisplay, WithOcioTheProjectsViewIsTheDisplayTransform) {
  if (!nxHasOcio()) GTEST_SKIP() << "built without OpenColorIO";
  // Without this the node would use its own tone map and the values below would say nothing about
  // the view.
  ASSERT_TRUE(project_->IsOcioEnabled());
  // The tone map would clip and lift; the view is the plain inverse of its 2.2 exponent.
  EXPECT_NEAR(Displayed(), std::pow(0.25f, 1.0f / 2.2f), 1e-4);
  // Raw is a data view, so 0.25 must come out as 0.25, where Standard gave about 0.5325.
  project_->SetParam("ocio_view", nxString("Raw"), nxWhoUser);
  EXPECT_NEAR(Displayed(), 0.25f, 1e-6);
  // The bundle's RGB display filter is the same transform; its alpha keeps the gamma filter.
  node->SetupImages(nullptr, nullptr, false, false, false, false);
  const nxRenderedImageBundle& bundle = project_->RenderedImageSet().bundles.back();
  // The view is still Raw here, so the bundle's colour filter must leave 0.25 as it is.
  EXPECT_NEAR((*bundle.colourFilter)(nxFCol(0.25f, 0.25f, 0.25f)).r, 0.25f, 1e-6);
  // The alpha filter is made without asking about OCIO, so it must match the node's own gamma
  // filter.
  nxFColFilter* gamma = node->CreateGammaCorrectionFilter();
  EXPECT_FLOAT_EQ((*bundle.alphaFilter)(nxFCol(0.25f, 0.25f, 0.25f)).r,
                  (*gamma)(nxFCol(0.25f, 0.25f, 0.25f)).r);
  apRenderNode::DestroyFilter(gamma);
}

TEST_F(RenderNodeOcioDisplay, AViewOcioCannotMakeFallsBackToTheToneMapAndGamma) {
  if (!nxHasOcio()) GTEST_SKIP() << "built without OpenColorIO";
  nxFColFilter* toneMap = node->CreateBrightfoldToneMapFilter();
  nxFColFilter* gamma = node->CreateGammaCorrectionFilter();
  // What the node shows without OCIO: its tone map, then its gamma.
  const float own = (*gamma)((*toneMap)(nxFCol(0.25f, 0.25f, 0.25f))).r;
  apRenderNode::DestroyFilter(toneMap);
  apRenderNode::DestroyFilter(gamma);
  // The test needs this gap: if the node's own result were as good as equal to the Standard view's
  // 0.5325, the last check could not tell the fallback from a working view.
  ASSERT_GT(std::fabs(own - std::pow(0.25f, 1.0f / 2.2f)), 1e-3);
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  // The configuration has no display of this name, so no OCIO filter can be made from it.
  project_->SetParam("ocio_display", nxString("NoSuchDisplay"), nxWhoUser);
  // Read now but checked after the captures end, so that a failure message reaches the output.
  const bool ocioOn = project_->IsOcioEnabled();
  const float shown = Displayed();
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  // OCIO is still enabled, so the fallback comes from the failed filter and not from the switch.
  EXPECT_TRUE(ocioOn);
  EXPECT_FLOAT_EQ(shown, own);
}

}  // namespace

namespace {

// Under OCIO the node's own tone-map controls are switched off; the gamma control is on only
// without OCIO and when a gamma is in use.
TEST_F(RenderNodeOcioDisplay, OcioSwitchesTheToneMapControlsOff) {
  if (!nxHasOcio()) GTEST_SKIP() << "built without OpenColorIO";
  // The same eight names the node switches; the order does not matter here.
  const char* const kToneMap[] = {"soft_clip_effect",
                                  "soft_clip_softness",
                                  "compensate_soft_clip",
                                  "contrast",
                                  "contrast_adjust",
                                  "pure_gamma",
                                  "srgb",
                                  "srgb_with_custom_gamma"};
  // The enabled state is asked for by index, so the name is looked up first; a name that is not
  // found is reported with its text.
  auto enabled = [&](const char* name) {
    int index = -1;
    EXPECT_TRUE(node->FindParam(index, name)) << name;
    return node->IsParamGuiEnabled(index);
  };
  auto set = [&](const char* name, int on) {
    node->SetParam(name, static_cast<unsigned char>(on), nxWhoSystem, true);
  };
  struct Case {
    bool use;
    int pureGamma, customGamma;
    bool gammaEnabled;
  };
  // The first row has both gammas in use and OCIO still wins. With OCIO off, either gamma is
  // enough to enable the control, and with neither it stays off.
  const Case kCases[] = {
      {true, 1, 1, false}, {false, 1, 0, true}, {false, 0, 1, true}, {false, 0, 0, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.use << c.pureGamma << c.customGamma);
    set("pure_gamma", c.pureGamma);
    set("srgb_with_custom_gamma", c.customGamma);
    // Called after the gamma switches are set, because it reads them to decide on the gamma
    // control.
    node->SetShouldUseOcio(c.use);
    EXPECT_EQ(node->use_ocio_tonemap_and_display, c.use ? 1 : 0);
    for (const char* name : kToneMap) EXPECT_EQ(enabled(name), !c.use) << name;
    // Checked apart from the eight controls, as it can be off even without OCIO.
    EXPECT_EQ(enabled("gamma_correction"), c.gammaEnabled);
  }
}

}  // namespace
