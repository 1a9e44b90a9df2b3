// Tests of the image map shader: first creation, projections and fades, the switch couplings,
// colour conversions, keying, displacement settings and numbered sequences.
#include "plugins/corenodes/terrain/image_map_shader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/raytrace/rendering_interface.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/param_table_test_util.h"
#include "plugins/corenodes/terrain/placed_mask_test_util.h"
#include "tests/support/test_paths.h"

namespace {

// A shader whose image the test hands in, as a subclass replaces the loading.
class TestImageMap : public ImageMapShader {
 public:
  // Takes ownership and replaces the image held before. Nothing else changes: the size info text,
  // the loaded frame and the size stay as they were, so a test that depends on them sets them
  // itself.
  void Put(std::unique_ptr<nxImage> image) { image_ = std::move(image); }
};

// A project root with a current frame.
class FrameRoot : public nxBase {
 public:
  // Binds the member to the parameter name, so a test can move the scene to another frame by
  // assigning frame directly.
  FrameRoot() { Param(frame, "current_frame", 1.0); }
  double frame = 1.0;
};

// A node that carries the camera mark and nothing more, so that the projection_camera link has
// something to resolve to.
class Camera : public nxBase {
 public:
  Camera() { DeclareTrue("is_camera"); }
};

// The root has to stay declared before the shader: members are initialised in declaration order,
// and the shader's initialiser calls Add, which already reads root.
struct Fixture {
  std::unique_ptr<FrameRoot> root = std::make_unique<FrameRoot>();
  TestImageMap* shader = Add(new TestImageMap, "Map");
  nxShadingState state;

  // Puts a node under the shared root and hands the same pointer back with its own type, so a test
  // can keep using the members of its subclass.
  template <class T>
  T* Add(T* node, const char* name) {
    node->SetRegisteredClassId(0);
    node->Init(root.get(), 1);
    // Links refer to nodes by this name: later tests set projection_camera to "Cam" and
    // blending_shader to "Mask".
    node->SetName(name);
    return node;
  }
  // A w x h RGBA image of one colour.
  void PutImage(int w, int h, nxF4Col colour) {
    // Builds the image in memory and hands it over without any file name. One colour throughout
    // means a lookup gives the same pixel wherever it lands, so colour tests don't depend on the
    // exact position.
    auto image = std::make_unique<nxF4Image>();
    image->Init(0, 0, w, h);
    image->Fill(colour);
    shader->Put(std::move(image));
  }
  // Returns the one shading interface of the fixture, so a second call overwrites the point an
  // earlier reference describes. The doOo and doCo switches are not touched here; a test that
  // needs them sets them after this call.
  nxShadingInterface& Si(const nxVector& at) {
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = si.Pg() = si.Pt() = at;
    // With the normal along +Y, a displacement shows up in P.y alone.
    si.N() = si.Ng() = nxVector(0, 1, 0);
    si.RenderState()->doCd = 1;
    // Black underneath makes the blend easy to read: a colour laid over it with weight m leaves
    // colour times m.
    si.Cutil() = nxFCol(0, 0, 0);
    // Full opacity to begin with, so the value found after shading is exactly the factor the
    // shader applied.
    si.Oo_surf() = nxFCol(1, 1, 1);
    return si;
  }
  // The colour Shade leaves in Cutil at a point.
  nxFCol Colour(const nxVector& at) {
    // The colour is returned by value, so two results can be held and compared even though both
    // calls shade through the same interface.
    nxShadingInterface& si = Si(at);
    EXPECT_TRUE(shader->Shade(si));
    return si.Cutil();
  }
};

TEST(ImageMapShader, FirstCreationSetsSizeProjectionAndTheBugFlag) {
  Fixture f;
  EXPECT_EQ(f.shader->hasDispParamBug, 1);  // what older files without it read as
  // A projection other than the default, so that the zero expected below can only come from
  // OnFirstCreate.
  f.shader->projectionType = 4;
  ASSERT_TRUE(f.shader->OnFirstCreate());
  EXPECT_EQ(f.shader->size.x, 500);
  EXPECT_EQ(f.shader->size.y, 500);
  EXPECT_EQ(f.shader->projectionType, 0);
  EXPECT_EQ(f.shader->hasDispParamBug, 0);
  // FindParam writes the position of the named parameter into this index, which the queries after
  // it then use.
  int index = 0;
  ASSERT_TRUE(f.shader->FindParam(index, "image_size_info"));
  EXPECT_FALSE(f.shader->GetParamShouldBeSaved(index));
  ASSERT_TRUE(f.shader->FindParam(index, "use_ocio"));
  EXPECT_FALSE(f.shader->GetParamShouldBeSaved(index));
  EXPECT_TRUE(f.shader->HasShade());
  EXPECT_FALSE(f.shader->HasDisplacement());
}

TEST(ImageMapShader, SizeFollowsTheImageAspect) {
  struct Case {
    int w, h;
    double sx, sy;
  };
  // A width of zero stands for no image. The longer side becomes 500 and the other follows the
  // aspect, rounded to a whole number: 1000 x 333 gives 500 * 333 / 1000 = 166.5, expected as 167,
  // and 250 x 1000 gives 125 across.
  const Case kCases[] = {
      {0, 0, 500, 500}, {64, 64, 500, 500}, {1000, 333, 500, 167}, {250, 1000, 125, 500}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.w);
    Fixture f;
    if (c.w > 0) f.PutImage(c.w, c.h, nxF4Col(1, 1, 1, 1));
    f.shader->SetSizeFromImageAspect();
    // Exact comparison works because both sides come out as whole numbers.
    EXPECT_EQ(f.shader->size.x, c.sx);
    EXPECT_EQ(f.shader->size.y, c.sy);
  }
  // Without a window no file is chosen and nothing changes.
  Fixture f;
  f.shader->size = nx2Vector(3, 4);
  EXPECT_TRUE(f.shader->OnUserCreate());
  EXPECT_EQ(f.shader->size.x, 3);
}

TEST(ImageMapShader, ProjectionsRepeatAndBorderPlaceTheLookup) {
  struct Case {
    const char* what;
    int projection;
    // Only the centre switch is listed; the loop sets the lower left switch to its opposite, so
    // every case has exactly one anchor.
    unsigned char centre, repeatX;
    double border;
    nxVector at;
    double x, y;  // pixels of an 8 x 4 image, -1 for no effect
    float mask;
  };
  // With a size of 500, the point (250, 0, 125) has u = 0.5 and v = 0.25, which is pixel (4, 1) of
  // 8 x 4. With repeat, x = -1 gives u = -0.002, wrapped to 0.998 and so pixel 7.984. The border
  // case has u = 0.05, halfway into a fade of 0.1, where the smooth step is 0.5.
  const Case kCases[] = {
      {"Plan Y", 0, 0, 0, 0, {250, 0, 125}, 4, 1, 1},
      {"Plan Y outside", 0, 0, 0, 0, {-1, 0, 0}, -1, -1, 0},
      {"Plan Y repeated", 0, 0, 1, 0, {-1, 0, 0}, 8 * (1 - 1 / 500.0), 0, 1},
      {"Plan Y centred", 0, 1, 0, 0, {0, 0, 0}, 4, 2, 1},
      {"Side X", 1, 0, 0, 0, {0, 250, 125}, 4, 1, 1},
      {"Side Z", 2, 0, 0, 0, {125, 250, 0}, 2, 2, 1},
      {"border 0.1 at u = 0.05", 0, 0, 0, 0.1, {25, 0, 250}, 0.4, 2, 0.5f},
      {"cylindrical, centred: straight ahead", 5, 1, 0, 0, {0, 0, -1}, 4, 2, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.PutImage(8, 4, nxF4Col(1, 1, 1, 1));
    f.shader->size = nx2Vector(500, 500);
    // In the cylindrical projection size.x is a share of the full turn and not a scene length, so
    // 1 wraps the image around the axis once.
    if (c.projection == 5) f.shader->size = nx2Vector(1, 1);
    f.shader->projectionType = c.projection;
    f.shader->positionCenter = c.centre;
    f.shader->positionLowerLeft = c.centre ? 0 : 1;
    f.shader->repeatX = c.repeatX;
    f.shader->borderBlending = c.border;
    double x = -1, y = -1;
    nxFCol mask;
    // Setup succeeds for a point outside the image as well. It reports "no effect" through a mask
    // of zero, while a return of false is kept for a shader that cannot work at all.
    ASSERT_TRUE(f.shader->Setup(f.Si(c.at), x, y, mask));
    EXPECT_FLOAT_EQ(mask.r, c.mask);
    EXPECT_FLOAT_EQ(mask.b, c.mask);
    // Where the mask is zero the pixel position carries no meaning, so it is not compared.
    if (c.mask == 0) continue;
    EXPECT_NEAR(x, c.x, 1e-9);
    EXPECT_NEAR(y, c.y, 1e-9);
  }
}

TEST(ImageMapShader, SetupFailsWithoutImageSizeOrMask) {
  Fixture f;
  double x, y;
  nxFCol mask;
  // No image has been put yet, and that alone stops the lookup.
  EXPECT_FALSE(f.shader->Setup(f.Si({0, 0, 0}), x, y, mask));
  EXPECT_EQ(f.shader->RequestMember("image"), nullptr) << "no image loaded";
  f.PutImage(2, 2, nxF4Col(1, 1, 1, 1));
  // The default size of 1 x 1 with its lower left corner at the origin puts this point in the
  // middle of the image. It is the passing case the later failures are measured against.
  EXPECT_TRUE(f.shader->Setup(f.Si({0.5, 0, 0.5}), x, y, mask));
  // One side close to zero is enough to refuse the lookup, which would otherwise divide by it.
  // Sizes of 1e-4 still have to work, as the projection table further down checks.
  f.shader->size = nx2Vector(1e-7, 1);
  EXPECT_FALSE(f.shader->Setup(f.Si({0.5, 0, 0.5}), x, y, mask));
  f.shader->size = nx2Vector(1, 1);
  // The mask is switched on with no shader linked to it, and Setup then fails instead of treating
  // the mask as white.
  f.shader->blendByShader = 1;
  EXPECT_FALSE(f.shader->Setup(f.Si({0.5, 0, 0.5}), x, y, mask));
  // Through camera, with neither a camera nor a main view.
  f.shader->blendByShader = 0;
  f.shader->projectionType = 3;
  EXPECT_FALSE(f.shader->Setup(f.Si({0.5, 0, 0.5}), x, y, mask));
  // Shade passes the failure of Setup on to its caller.
  EXPECT_FALSE(f.shader->Shade(f.Si({0.5, 0, 0.5})));
}

TEST(ImageMapShader, UserChoicesOfProjectionAndCamera) {
  Fixture f;
  // A user's choice of the camera projection also resets the placement: centred on (0.5, 0.5) with
  // a size of 1, the image spans 0 to 1 in both directions.
  f.shader->SetParam("projection_type", 3, nxWhoUser, false);
  EXPECT_EQ(f.shader->positionCenter, 1);
  EXPECT_EQ(f.shader->positionLowerLeft, 0);
  EXPECT_EQ(f.shader->position, nxVector(0.5, 0.5, 0));
  EXPECT_EQ(f.shader->size.x, 1);
  // Object UV covers the same 0 to 1 range, but from the lower left corner at the origin, so both
  // the anchor switches and the position have to change back.
  f.shader->SetParam("projection_type", 4, nxWhoUser, false);
  EXPECT_EQ(f.shader->positionLowerLeft, 1);
  EXPECT_EQ(f.shader->positionCenter, 0);
  EXPECT_EQ(f.shader->position, nxVector(0, 0, 0));
  // The system's changes leave the placement.
  f.shader->position = nxVector(7, 7, 7);
  f.shader->SetParam("projection_type", 3, nxWhoSystem, false);
  EXPECT_EQ(f.shader->position, nxVector(7, 7, 7));

  f.Add(new Camera, "Cam");
  f.Add(new Camera, "Cam2");
  // Made as a system change, so that the projection returns to 0 without the placement coupling
  // running.
  f.shader->SetParam("projection_type", 0, nxWhoSystem, false);
  // The link was empty until now. Giving it a camera moves the projection to type 3 without the
  // user picking that type.
  nxtest::Capture([&] { f.shader->SetParam("projection_camera", "Cam", nxWhoUser); });
  EXPECT_EQ(f.shader->projectionType, 3);
  // Only the first camera switches the projection.
  f.shader->SetParam("projection_type", 0, nxWhoSystem, false);
  // The link already holds a camera here, so exchanging it for another one must leave the chosen
  // projection alone.
  nxtest::Capture([&] { f.shader->SetParam("projection_camera", "Cam2", nxWhoUser); });
  EXPECT_EQ(f.shader->projectionType, 0);
}

TEST(ImageMapShader, ExclusiveSwitchPairsAndTheDisplacementFollowers) {
  // OnFirstCreate is not run, so has_disp_param_bug still has its default of 1 and the
  // displacement settings follow the colour tab in the first half of the test.
  Fixture f;
  ImageMapShader& s = *f.shader;
  // The cast gives SetParam the switch's own type; a bare 1 would be an int, the type
  // projection_type takes.
  s.SetParam("data_is_linear", static_cast<unsigned char>(1), nxWhoUser, false);
  EXPECT_EQ(s.convertToLinear, 0);
  // Both displacement values equal their defaults at this point. The step back to
  // convert_to_linear below is what shows that they really follow.
  EXPECT_EQ(s.dispDataIsLinear, 1);
  EXPECT_EQ(s.convertDispToLinear, 0);
  s.SetParam("convert_to_linear", static_cast<unsigned char>(1), nxWhoUser, false);
  EXPECT_EQ(s.dataIsLinear, 0);
  EXPECT_EQ(s.convertDispToLinear, 1);
  EXPECT_EQ(s.dispDataIsLinear, 0);
  // The gamma and the smoothing are copied across in the same way as the switch pair.
  s.SetParam("conversion_gamma", 1.8, nxWhoUser, false);
  EXPECT_EQ(s.dispConversionGamma, 1.8);
  s.SetParam("smooth_interpolation", static_cast<unsigned char>(0), nxWhoUser, false);
  EXPECT_EQ(s.smoothDispInterpolation, 0);

  // Without the old-version flag the displacement tab keeps its own settings.
  s.SetParam("has_disp_param_bug", static_cast<unsigned char>(0), nxWhoUser, false);
  // The colour pair still excludes each other, but convert_disp_to_linear keeps the 1 it was given
  // while it was following.
  s.SetParam("data_is_linear", static_cast<unsigned char>(1), nxWhoUser, false);
  EXPECT_EQ(s.convertToLinear, 0);
  EXPECT_EQ(s.convertDispToLinear, 1);
  // The displacement pair remains exclusive within itself once it no longer follows the colour
  // tab.
  s.SetParam("disp_data_is_linear", static_cast<unsigned char>(1), nxWhoUser, false);
  EXPECT_EQ(s.convertDispToLinear, 0);

  // The anchors work as a pair too: position_lower_left starts at 1 and is cleared by this change,
  // then the reverse is tried.
  s.SetParam("position_center", static_cast<unsigned char>(1), nxWhoUser, false);
  EXPECT_EQ(s.positionLowerLeft, 0);
  s.SetParam("position_lower_left", static_cast<unsigned char>(1), nxWhoUser, false);
  EXPECT_EQ(s.positionCenter, 0);
}

TEST(ImageMapShader, ColourConversions) {
  struct Case {
    const char* what;
    nxF4Col pixel;
    // The field called linear feeds convert_to_linear, so 1 means that the gamma conversion runs
    // and 0 that the pixel is taken as it is.
    unsigned char linear, unpremultiply, alphaAsColour, invertAlpha;
    nxFCol expected;
  };
  const float g = std::pow(0.5f, 2.2f);
  // Unpremultiplying divides by the largest of alpha and the channels, which keeps the result at
  // or below 1: (0.8, 0.2, 0.2) with alpha 0.5 is divided by 0.8 and gives (1, 0.25, 0.25). Alpha
  // used as colour skips the gamma: 0.25 stays 0.25 although conversion is on, and inverted it is
  // 0.75.
  const Case kCases[] = {
      {"gamma 2.2", {0.5f, 0.5f, 0.5f, 1}, 1, 0, 0, 0, {g, g, g}},
      {"linear data", {0.5f, 0.5f, 0.5f, 1}, 0, 0, 0, 0, {0.5f, 0.5f, 0.5f}},
      {"unpremultiply grey", {0.25f, 0.25f, 0.25f, 0.5f}, 0, 1, 0, 0, {0.5f, 0.5f, 0.5f}},
      {"unpremultiply by the largest", {0.8f, 0.2f, 0.2f, 0.5f}, 0, 1, 0, 0, {1, 0.25f, 0.25f}},
      {"opaque is not unpremultiplied", {0.8f, 0.2f, 0.2f, 1}, 0, 1, 0, 0, {0.8f, 0.2f, 0.2f}},
      {"alpha as colour", {0.8f, 0.2f, 0.2f, 0.25f}, 1, 0, 1, 0, {0.25f, 0.25f, 0.25f}},
      {"inverted alpha as colour", {0.8f, 0.2f, 0.2f, 0.25f}, 1, 0, 1, 1, {0.75f, 0.75f, 0.75f}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.PutImage(4, 4, c.pixel);
    // Without smoothing the lookup returns a stored pixel, so the expected values need no
    // allowance for filtering.
    f.shader->smoothInterpolation = 0;
    f.shader->convertToLinear = c.linear;
    f.shader->unpremultiply = c.unpremultiply;
    f.shader->alphaAsColour = c.alphaAsColour;
    f.shader->invertAlpha = c.invertAlpha;
    const nxFCol got = f.Colour({0.5, 0, 0.5});
    EXPECT_NEAR(got.r, c.expected.r, 1e-6);
    EXPECT_NEAR(got.g, c.expected.g, 1e-6);
    EXPECT_NEAR(got.b, c.expected.b, 1e-6);
  }
  // The expected colour above comes from the same power formula, so its value is checked once
  // against a number written out by hand.
  EXPECT_NEAR(g, 0.2176, 1e-4);
}

TEST(ImageMapShader, KeyingMakesTheKeyColourTransparent) {
  struct Case {
    const char* what;
    nxF4Col pixel;
    unsigned char invert;
    float opacity;
  };
  // The key colour is the default black with a tolerance of 0.1, and no fade is set, so the mask
  // is 1 and the opacity comes out as exactly 0 or 1. Inverting swaps the roles: the key colour
  // stays and the rest becomes transparent.
  const Case kCases[] = {
      {"black is the key", {0, 0, 0, 1}, 0, 0},
      {"white is kept", {1, 1, 1, 1}, 0, 1},
      {"inverted: black is kept", {0, 0, 0, 1}, 1, 1},
      {"inverted: white goes", {1, 1, 1, 1}, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.PutImage(4, 4, c.pixel);
    f.shader->convertToLinear = 0;
    f.shader->createTransparency = 1;
    f.shader->invertAlpha = c.invert;
    nxShadingInterface& si = f.Si({0.5, 0, 0.5});
    // Opacity is only worth checking with this switch on, and it has to be set after Si, which
    // leaves it alone.
    si.RenderState()->doOo = 1;
    ASSERT_TRUE(f.shader->Shade(si));
    EXPECT_EQ(si.Oo_surf().r, c.opacity);
    EXPECT_EQ(si.Oo_surf().b, c.opacity);
    si.RenderState()->doOo = 0;
  }
}

TEST(ImageMapShader, DisplacementTakesTheColourTabSettingsForOldNodes) {
  // The two tabs are given opposite conversion settings, so the height tells which tab was read:
  // with the flag at 1 the raw 0.5 from the colour tab's setting, with 0 the value 0.5 to the
  // power 2.2 from the displacement tab's own.
  for (unsigned char bug : {1, 0}) {
    SCOPED_TRACE(bug);
    Fixture f;
    f.PutImage(4, 4, nxF4Col(0.5f, 0.5f, 0.5f, 1));
    f.shader->applyDisplacement = 1;
    f.shader->displacementAmplitude = 2;
    f.shader->displacementOffset = 1;
    f.shader->hasDispParamBug = bug;
    f.shader->convertToLinear = 0;
    f.shader->convertDispToLinear = 1;
    f.shader->smoothDispInterpolation = 0;
    f.shader->smoothInterpolation = 0;
    nxShadingInterface& si = f.Si({0.5, 0, 0.5});
    ASSERT_TRUE(f.shader->Displace(si));
    // These weights add up to 1.0001 and not 1, so the factor is kept in the expectation instead
    // of being taken as one.
    const double grey = 0.2125f + 0.7152f + 0.0724f;
    const double value = bug ? 0.5 : std::pow(0.5f, 2.2f);
    // The point starts at y = 0, so P.y is the whole displacement. The pixel's grey is scaled by
    // the amplitude 2, the offset 1 is added, and the sum is weighted once more: about 2.0003 for
    // the raw value and 1.4355 for the converted one.
    EXPECT_NEAR(si.P().y, grey * (grey * value * 2 + 1), 1e-5);
  }
}

TEST(ImageMapShader, ANumberedSequenceShowsEachFrame) {
  std::string patternText = lvtest::TemporaryPattern("lv_imagemap_");
  // mkdtemp replaces the end of the pattern in place, so it needs the string's own writable
  // buffer; the directory name is read from it afterwards.
  char* pattern = patternText.data();
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  for (int frame : {1, 2}) {
    nxBImage image;
    image.Init(0, 0, 4, 4);
    // In 8 bits 51 / 255 is 0.2 and 204 / 255 is 0.8, far enough apart to tell which file a lookup
    // came from.
    const unsigned char v = frame == 1 ? 51 : 204;
    image.Fill(nxBCol(v, v, v));
    ASSERT_TRUE(image.WriteSGIRGB((dir + "/seq." + std::to_string(frame) + ".rgb").c_str()));
  }
  Fixture f;
  f.shader->convertToLinear = 0;
  f.shader->smoothInterpolation = 0;
  // The frame is set before the file name, because setting the name already reads an image, and
  // the number in the name is taken from the frame.
  f.root->frame = 1;
  nxtest::Capture(
      [&] { f.shader->SetParam("image_filename", (dir + "/seq.%d.rgb").c_str(), nxWhoUser); });
  ASSERT_NE(f.shader->Image(), nullptr);
  EXPECT_EQ(f.shader->RequestMember("image"), f.shader->Image()) << "the textured preview's key";
  EXPECT_STREQ(f.shader->imageSizeInfo.Str(), "4 x 4");
  nxRenderingInterface ri;
  struct Step {
    double frame;
    float expected;
  };
  // Covers the frame already loaded, a step forward, the same frame again and a step back, so the
  // image must follow the frame in both directions and survive a repeated render.
  for (const Step& step : {Step{1, 0.2f}, Step{2, 0.8f}, Step{2, 0.8f}, Step{1, 0.2f}}) {
    SCOPED_TRACE(step.frame);
    f.root->frame = step.frame;
    // The frame changes only on the root. The shader learns of it here, and shading before this
    // call would still show the previous image.
    nxtest::Capture([&] { f.shader->StartRender(ri); });
    EXPECT_EQ(f.shader->LoadedFrame(), static_cast<int>(step.frame));
    EXPECT_NEAR(f.Colour({0.5, 0, 0.5}).g, step.expected, 1e-6);
  }
  // The files go first, since rmdir removes only an empty directory.
  for (int frame : {1, 2}) std::remove((dir + "/seq." + std::to_string(frame) + ".rgb").c_str());
  rmdir(dir.c_str());
}

// Where a point lands in the image, as the projections are described: (u, v) in image units,
// inside false when a coordinate without repeat leaves [0, 1).
struct MapCase {
  const char* what;
  int projection;
  // Both may be 0, in which case position is ignored; the side Z case relies on this with a
  // position of 1000.
  unsigned char centre, lowerLeft;
  nxVector position;
  nx2Vector size;
  unsigned char flipX, flipY, repeatX, repeatY;
  double border;
  nxVector at;
};

// A second, plain calculation of the lookup to hold Setup against. It writes u and v even when it
// returns false, but mask only when it returns true, so a caller must look at the result first.
bool RefLookup(const MapCase& c, double& u, double& v, float& mask) {
  const double pi = 3.14159265358979, twoPi = 6.28318530717958;
  nxVector p = c.at;
  if (c.centre || c.lowerLeft) p = p - c.position;
  const double sx = c.size.x, sy = c.size.y;
  // Distance from the Y axis. On the axis itself there is no direction, so w stays 0 and the
  // division by r is avoided.
  const double r = std::sqrt(p.z * p.z + p.x * p.x);
  double w = 0;
  if (r != 0) {
    double a = std::asin(p.x / r);
    // Turns the arcsine into a full circle that starts at +Z and reaches one half at -Z. For
    // (-0.4, 0.1, -0.7) the sine is -0.496, the arcsine -0.519, and adding pi gives 2.622, so w is
    // 0.417. For (0.3, 0.2, 0.5) the angle is -0.540, which wraps to 5.743 and gives w = 0.914.
    a = p.z < 0 ? a + pi : -a;
    if (a < 0) a += twoPi;
    w = a / twoPi;
  }
  switch (c.projection) {
    case 0:
      u = p.x / sx + (c.centre ? 0.5 : 0), v = p.z / sy + (c.centre ? 0.5 : 0);
      break;
    case 1:
      u = p.y / sx + (c.centre ? 0.5 : 0), v = p.z / sy + (c.centre ? 0.5 : 0);
      break;
    case 5:
      // Centred, the middle of the image faces -Z, where w is 0.5, and size.x scales around that
      // direction. Otherwise the image starts at +Z.
      u = c.centre ? (w - 0.5) / sx + 0.5 : w / sx;
      v = c.centre ? 0.5 + p.y / sy : p.y / sy;
      break;
    case 6: {
      // The elevation as a share of pi, from -0.5 straight down to 0.5 straight up; without
      // centring, the 0.5 added below moves it to the range 0 to 1. A point on the axis counts as
      // elevation 0 however high it is, so (0, 0.5, 0) lands at v = 0.5.
      const double t = r == 0 ? 0 : std::asin(p.y / std::sqrt(p.y * p.y + r * r)) / pi;
      u = c.centre ? (w - 0.5) / sx + 0.5 : w / sx;
      v = c.centre ? 0.5 + t / sy : (t + 0.5) / sy;
      break;
    }
    default:
      u = p.x / sx + (c.centre ? 0.5 : 0), v = p.y / sy + (c.centre ? 0.5 : 0);
  }
  // The range is half open: a point exactly on the far edge, such as x = 200 with a size of 200,
  // has u = 1 and is outside. Repeat lifts the test for its own axis only.
  if (!c.repeatX && !(u >= 0 && u < 1)) return false;
  if (!c.repeatY && !(v >= 0 && v < 1)) return false;
  // A smooth step held to 0 and 1 outside its range, which lets the two edges of an axis be
  // multiplied without one disturbing the other.
  const auto s = [](float t) { return t < 0 ? 0.0f : t > 1 ? 1.0f : t * t * (3 - 2 * t); };
  mask = 1;
  // The border is a share of the image and not a length, and at 0 there is no fade and no
  // division. A repeated axis has no edge to fade at. With u = 24 / 200 = 0.12 and a border of 0.3
  // the step is taken at 0.4, giving 0.16 * 2.2 = 0.352.
  if (c.border > 0) {
    const float fx =
        c.repeatX ? 1.0f
                  : s(static_cast<float>(u / c.border)) * s(static_cast<float>((1 - u) / c.border));
    const float fy =
        c.repeatY ? 1.0f
                  : s(static_cast<float>(v / c.border)) * s(static_cast<float>((1 - v) / c.border));
    mask = fx * fy;
  }
  // Flipping comes before wrapping, which brings the result back into the image. For x = -530 with
  // a size of 200, u = -2.65 flips to 3.65 and wraps to 0.65, pixel 26 of 40.
  if (c.flipX) u = 1 - u;
  if (c.flipY) v = 1 - v;
  if (c.repeatX) u -= std::floor(u);
  if (c.repeatY) v -= std::floor(v);
  return true;
}

TEST(ImageMapShader, EveryProjectionPlacesThePointAsDescribed) {
  const nxVector none(0, 0, 0);
  // The first case takes off the position: (110 - 10) / 200 and (45 + 5) / 100 are both 0.5, so it
  // lands on pixel (20, 10). The tiny size gives u = 0.5 and v = 0.75, pixel (20, 15), and shows
  // that small sizes are not mistaken for zero.
  const MapCase kCases[] = {
      {"plan Y from the lower left", 0, 0, 1, {10, 0, -5}, {200, 100}, 0, 0, 0, 0, 0, {110, 3, 45}},
      {"plan Y, a tiny size", 0, 0, 1, none, {1e-4, 2e-4}, 0, 0, 0, 0, 0, {5e-5, 0, 1.5e-4}},
      {"plan Y on the far edge", 0, 0, 1, none, {200, 100}, 0, 0, 0, 0, 0, {200, 0, 50}},
      {"side X centred", 1, 1, 0, {0, 20, 10}, {300, 150}, 0, 0, 0, 0, 0, {7, 60, -30}},
      {"side Z, no anchor", 2, 0, 0, {1000, 1000, 0}, {100, 100}, 0, 0, 0, 0, 0, {30, 40, 0}},
      {"cylindrical, in front", 5, 0, 0, none, {1, 1}, 0, 0, 0, 0, 0, {0.3, 0.2, 0.5}},
      {"cylindrical, behind", 5, 0, 0, none, {1, 1}, 0, 0, 0, 0, 0, {-0.4, 0.1, -0.7}},
      {"cylindrical, centred", 5, 1, 0, {0.1, 0, 0}, {0.5, 2}, 0, 0, 0, 0, 0, {0.5, 0.3, -0.2}},
      {"spherical", 6, 0, 0, none, {1, 1}, 0, 0, 0, 0, 0, {0.2, 0.3, -0.6}},
      {"spherical, centred", 6, 1, 0, none, {0.7, 0.9}, 0, 0, 0, 0, 0, {0.3, -0.2, -0.4}},
      {"spherical, on the axis", 6, 0, 0, none, {1, 1}, 0, 0, 0, 0, 0, {0, 0.5, 0}},
      {"flipped both ways", 0, 0, 1, none, {200, 100}, 1, 1, 0, 0, 0, {30, 0, 20}},
      {"repeated and flipped", 0, 0, 1, none, {200, 100}, 1, 0, 1, 1, 0, {-530, 0, 260}},
      {"a fade across x only", 0, 0, 1, none, {200, 100}, 0, 0, 0, 1, 0.3, {24, 0, 310}},
      {"a fade in both", 0, 1, 0, none, {200, 100}, 0, 0, 0, 0, 0.4, {-60, 0, 41}},
  };
  for (const MapCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    // Width and height differ, so a lookup with the axes exchanged cannot pass unnoticed.
    f.PutImage(40, 20, nxF4Col(1, 1, 1, 1));
    f.shader->projectionType = c.projection;
    f.shader->positionCenter = c.centre;
    f.shader->positionLowerLeft = c.lowerLeft;
    f.shader->position = c.position;
    f.shader->size = c.size;
    f.shader->flipX = c.flipX, f.shader->flipY = c.flipY;
    f.shader->repeatX = c.repeatX, f.shader->repeatY = c.repeatY;
    f.shader->borderBlending = c.border;
    double x = -1, y = -1, u = 0, v = 0;
    float want = 0;
    nxFCol mask;
    ASSERT_TRUE(f.shader->Setup(f.Si(c.at), x, y, mask));
    if (!RefLookup(c, u, v, want)) {
      EXPECT_EQ(mask, nxFCol(0, 0, 0));
      continue;
    }
    // Guards the table itself: a case that fades to nothing would compare zero with zero and prove
    // little.
    ASSERT_GT(want, 0.0f);
    EXPECT_FLOAT_EQ(mask.r, want);
    EXPECT_FLOAT_EQ(mask.g, want);
    EXPECT_NEAR(x, u * 40, 1e-9);
    EXPECT_NEAR(y, v * 20, 1e-9);
  }
}

TEST(ImageMapShader, AlphaKeyingAndTheRgbAdjustmentsFollowTheirSteps) {
  struct Case {
    const char* what;
    nxF4Col pixel;
    unsigned char alphaDirect, alphaOpacity, keying, invert, multiply, offset, unpremultiply;
  };
  // The key is grey 0.5 with a tolerance of 0.25. A red of 0.75 differs by exactly 0.25, and both
  // numbers are exact in binary, so the case settles that a difference equal to the tolerance
  // still counts as the key.
  const Case kCases[] = {
      {"alpha blends directly", {0.2f, 0.4f, 0.6f, 0.4f}, 1, 0, 0, 0, 0, 0, 0},
      {"alpha as opacity, blended directly", {0.2f, 0.4f, 0.6f, 0.4f}, 1, 1, 0, 0, 0, 0, 0},
      {"alpha as opacity, inverted", {0.2f, 0.4f, 0.6f, 0.4f}, 0, 1, 0, 1, 0, 0, 0},
      {"the key at exactly the tolerance", {0.75f, 0.5f, 0.5f, 1}, 0, 0, 1, 0, 0, 0, 0},
      {"the key, inverted", {0.75f, 0.5f, 0.5f, 1}, 0, 0, 1, 1, 0, 0, 0},
      {"not the key, inverted", {1, 0.5f, 0.5f, 1}, 0, 0, 1, 1, 0, 0, 0},
      {"the key blended directly", {0.5f, 0.5f, 0.5f, 0.8f}, 1, 0, 1, 0, 0, 0, 0},
      {"the key blended directly, inverted", {0.5f, 0.5f, 0.5f, 0.8f}, 1, 0, 1, 1, 0, 0, 0},
      {"multiplied and offset per channel", {0.2f, 0.4f, 0.6f, 1}, 0, 0, 0, 0, 1, 1, 0},
      {"unpremultiplied by green", {0.2f, 0.8f, 0.1f, 0.5f}, 0, 0, 0, 0, 0, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.PutImage(4, 4, c.pixel);
    f.shader->smoothInterpolation = 0;
    f.shader->convertToLinear = 0;
    f.shader->useAlphaDirectly = c.alphaDirect;
    f.shader->alphaAsOpacity = c.alphaOpacity;
    f.shader->createTransparency = c.keying;
    f.shader->invertAlpha = c.invert;
    f.shader->multiplyRGB = c.multiply;
    f.shader->rgbMultiplier = nxVector(1.5, 0.5, 2);
    f.shader->offsetRGB = c.offset;
    f.shader->rgbOffsetValue = nxVector(0.1, 0.2, 0.3);
    f.shader->unpremultiply = c.unpremultiply;
    f.shader->transparencyKey = nxManRgb(0.5f, 0.5f, 0.5f, 100);
    f.shader->keyTolerance = 0.25;
    // A fade of 0.5 across x at u = 0.25: the mask starts at one half.
    f.shader->size = nx2Vector(1, 1);
    // At u = 0.25 a border of 0.5 gives a step of 0.5, while v = 0.5 is already past the fade. A
    // mask of one half shows each place where the mask enters the result; with 1, many of the
    // formulas would agree.
    f.shader->borderBlending = 0.5;
    nxShadingInterface& si = f.Si({0.25, 0, 0.5});
    si.RenderState()->doOo = 1;
    ASSERT_TRUE(f.shader->Shade(si));

    // From here the expected result is worked out step by step in plain arithmetic. The order
    // matters, because each step uses the alpha, mask and colour left by the one before.
    float mask = 0.5f, a = c.pixel.a, oo = 1;
    nxFCol col(c.pixel.r, c.pixel.g, c.pixel.b);
    // Alpha 0 and alpha 1 are both left alone. In the green case the divisor is 0.8, since it
    // exceeds the alpha of 0.5, and the colour becomes (0.25, 1, 0.125).
    if (c.unpremultiply && a != 0 && a != 1) {
      const float d = std::max({a, col.r, col.g, col.b});
      col = nxFCol(col.r / d, col.g / d, col.b / d);
    }
    // Inversion happens after unpremultiplying, which needs the stored alpha, and before alpha is
    // used for the mask or the opacity.
    if (c.invert) a = 1 - a;
    if (c.alphaDirect) mask *= a;
    // The mask moves the opacity from 1 towards alpha. For alpha 0.4 used both ways the mask is
    // 0.5 * 0.4 = 0.2 and the opacity 1 - 0.6 * 0.2 = 0.88; inverted and without direct blending
    // it is 1 - 0.4 * 0.5 = 0.8.
    if (c.alphaOpacity) oo *= 1 - (1 - a) * mask;
    if (c.keying) {
      const nxFCol k = nxManRgb(0.5f, 0.5f, 0.5f, 100).ToRender();
      const float diff =
          std::max({std::fabs(col.r - k.r), std::fabs(col.g - k.g), std::fabs(col.b - k.b)});
      // The largest channel difference decides, so one channel far from the key is enough to keep
      // a pixel. Away from the key, only the inverted mode takes opacity away.
      if (diff > 0.25) {
        if (c.invert) oo *= 1 - mask;
      } else if (!c.alphaDirect) {
        oo *= c.invert ? mask : 1 - mask;
      } else {
        // With direct blending the key changes the colour's weight and leaves the opacity alone.
        // Alpha 0.8 gives a mask of 0.4 and then 0.6 * 0.4 = 0.24. Inverted, alpha is 0.2, the
        // mask 0.1, the product 0.09 and the final weight 0.91.
        mask = (1 - mask) * mask;
        if (c.invert) mask = 1 - mask;
      }
    }
    // Multiplying comes before the offset, so the offset is not scaled: blue becomes 0.6 * 2 + 0.3
    // = 1.5. The value is not held to 1, and half of it, 0.75, is expected in the result.
    if (c.multiply) col = nxFCol(col.r * 1.5f, col.g * 0.5f, col.b * 2);
    if (c.offset) col = nxFCol(col.r + 0.1f, col.g + 0.2f, col.b + 0.3f);
    // The surface colour was black, so only the shader's colour times its mask remains.
    EXPECT_NEAR(si.Cutil().r, col.r * mask, 1e-6);
    EXPECT_NEAR(si.Cutil().g, col.g * mask, 1e-6);
    EXPECT_NEAR(si.Cutil().b, col.b * mask, 1e-6);
    EXPECT_NEAR(si.Oo_surf().r, oo, 1e-6);
    EXPECT_NEAR(si.Oo_surf().b, oo, 1e-6);
    si.RenderState()->doOo = 0;
  }
}

TEST(ImageMapShader, DeclaresItsParametersInTableOrderWithMenuLabelsAndHints) {
  ImageMapShader s;
  // Each named entry pairs a parameter with its default, and the bracketed entries between them
  // have no name. Adding, moving or removing either kind, or changing a default, has to be matched
  // here.
  const std::vector<std::string> kTable = {"[27]",
                                           "image_filename=",
                                           "[28]",
                                           "projection_tab=",
                                           "[27]",
                                           "projection_type=0",
                                           "projection_camera=",
                                           "[28]",
                                           "[6]",
                                           "[23]",
                                           "position_center=0",
                                           "[2]",
                                           "[0]",
                                           "[0]",
                                           "[0]",
                                           "[0]",
                                           "[4]",
                                           "position_lower_left=1",
                                           "[24]",
                                           "[3]",
                                           "[27]",
                                           "position=0 0 0",
                                           "size=1 1",
                                           "[28]",
                                           "[14]",
                                           "lock_size_to_image_aspect_ratio=1",
                                           "[15]",
                                           "[30]",
                                           "image_size_info=0 x 0",
                                           "[16]",
                                           "tiling_tab=",
                                           "flip_x=0",
                                           "[2]",
                                           "[0]",
                                           "[0]",
                                           "[0]",
                                           "[0]",
                                           "[4]",
                                           "flip_y=0",
                                           "[3]",
                                           "[6]",
                                           "repeat_x=0",
                                           "[2]",
                                           "[0]",
                                           "[0]",
                                           "[0]",
                                           "[0]",
                                           "[4]",
                                           "repeat_y=0",
                                           "[3]",
                                           "[16]",
                                           "colour_tab=",
                                           "apply_colour=1",
                                           "[0]",
                                           "smooth_interpolation=1",
                                           "unpremultiply=0",
                                           "[23]",
                                           "convert_to_linear=1",
                                           "[2]",
                                           "[0]",
                                           "[0]",
                                           "[0]",
                                           "[0]",
                                           "[4]",
                                           "data_is_linear=0",
                                           "[24]",
                                           "[3]",
                                           "[27]",
                                           "conversion_gamma=2.2",
                                           "multiply_RGB=0",
                                           "[4]",
                                           "[13]",
                                           "RGB_multiplier=1 1 1",
                                           "offset_RGB=0",
                                           "[4]",
                                           "[13]",
                                           "RGB_offset_value=0 0 0",
                                           "[28]",
                                           "[1]",
                                           "[16]",
                                           "displacement_tab=",
                                           "apply_displacement=0",
                                           "[0]",
                                           "[27]",
                                           "displacement_amplitude=1",
                                           "displacement_offset=0",
                                           "smooth_disp_interpolation=1",
                                           "[23]",
                                           "convert_disp_to_linear=0",
                                           "[5]",
                                           "disp_data_is_linear=1",
                                           "[24]",
                                           "disp_conversion_gamma=2.2",
                                           "has_disp_param_bug=1",
                                           "[28]",
                                           "[1]",
                                           "[16]",
                                           "effects_tab=",
                                           "[27]",
                                           "alpha_as_opacity=0",
                                           "[2]",
                                           "[0]",
                                           "[0]",
                                           "[0]",
                                           "[0]",
                                           "[4]",
                                           "alpha_as_colour=0",
                                           "[3]",
                                           "[6]",
                                           "create_transparency=0",
                                           "transparency_key=0 0 0/100",
                                           "key_tolerance=0.1",
                                           "[6]",
                                           "invert_alpha=0",
                                           "use_alpha_directly=0",
                                           "[6]",
                                           "translucent=0",
                                           "[4]",
                                           "[13]",
                                           "translucency_amount=1",
                                           "translucency_tint=1 1 1/100",
                                           "[28]",
                                           "[16]",
                                           "[27]",
                                           "border_blending=0",
                                           "[28]",
                                           "blend_by_shader=0",
                                           "[4]",
                                           "[13]",
                                           "blending_shader=",
                                           "[0]",
                                           "fit_blendshader_to_this=1",
                                           "[5]",
                                           "invert_blendshader=0",
                                           "[1]",
                                           "[14]",
                                           "use_ocio=0",
                                           "[15]"};
  EXPECT_EQ(corenodestest::ParamTable(s, "image_filename", 1), kTable);
  // A label's place in the list is the number held in projection_type, so inserting or reordering
  // entries would change what an existing number selects: 3 has to remain the camera, 5
  // cylindrical and 6 spherical.
  corenodestest::ExpectMenu(
      s, "projection_type",
      {"Plan Y (edges = XZ)", "Side X (edges = YZ)", "Side Z (edges = XY)", "Through camera",
       "Object UV (if available)", "Cylindrical", "Spherical"});
  struct Label {
    const char* param;
    const char* text;
  };
  const Label kLabels[] = {
      {"image_size_info", "Image size (pixels):"},
      {"RGB_multiplier", "RGB mult."},
      {"RGB_offset_value", "RGB offset"},
      {"has_disp_param_bug", "Use settings from Colour tab (compatible with old versions)"},
      {"invert_alpha", "Invert alpha/transparency"},
      {"use_alpha_directly", "Use alpha/transparency for direct blending"}};
  for (const Label& l : kLabels) {
    SCOPED_TRACE(l.param);
    int index = 0;
    ASSERT_TRUE(s.FindParam(index, l.param));
    EXPECT_EQ(s.ParamDisplayName(index), nxString(l.text));
  }
  // For tabs the visible text is the parameter's own string value, whereas the labels above are
  // display names kept apart from the value.
  const Label kTabs[] = {{"projection_tab", "Projection, Location"},
                         {"tiling_tab", "Flip, Repeat"},
                         {"colour_tab", "Colour"},
                         {"displacement_tab", "Displacement"},
                         {"effects_tab", "Effects"}};
  for (const Label& l : kTabs) {
    SCOPED_TRACE(l.param);
    int index = 0;
    ASSERT_TRUE(s.FindParam(index, l.param));
    EXPECT_EQ(*static_cast<nxString*>(s.ParamPtr(index)), nxString(l.text));
  }
  for (const char* gamma : {"conversion_gamma", "disp_conversion_gamma"}) {
    SCOPED_TRACE(gamma);
    // Hint settings are compared as text, so the limits have to match in their written form.
    EXPECT_EQ(corenodestest::HintSetting(s, gamma, "min_value"), "1");
    EXPECT_EQ(corenodestest::HintSetting(s, gamma, "max_value"), "3.4");
  }
  EXPECT_EQ(corenodestest::HintSetting(s, "key_tolerance", "min_value"), "0");
  EXPECT_EQ(corenodestest::HintSetting(s, "key_tolerance", "max_value"), "1");
  EXPECT_EQ(corenodestest::HintSetting(s, "key_tolerance", "focus_power"), "2");
  int index = 0;
  ASSERT_TRUE(s.FindParam(index, "image_filename"));
  EXPECT_TRUE(static_cast<nxFile*>(s.ParamPtr(index))->IsHidden());
}

TEST(ImageMapShader, TheGammaAndRgbControlsAreEditableOnlyWhileTheyAct) {
  ImageMapShader s;
  // The lookup uses EXPECT because ASSERT returns from its function without a value and cannot be
  // used in a lambda that returns a bool.
  const auto enabled = [&s](const char* name) {
    int index = 0;
    EXPECT_TRUE(s.FindParam(index, name)) << name;
    return s.IsParamGuiEnabled(index);
  };
  // As declared: the switches off except "convert_to_linear".
  EXPECT_TRUE(enabled("conversion_gamma"));
  EXPECT_FALSE(enabled("RGB_multiplier"));
  EXPECT_FALSE(enabled("RGB_offset_value"));
  EXPECT_FALSE(enabled("disp_conversion_gamma"));
  struct Case {
    unsigned char convert, ocio;
    bool gamma;
  };
  // The gamma can be edited only with conversion on and use_ocio off. The cases run one after
  // another on the same shader, so each is also a change from the previous state, and the last one
  // checks that the control comes back after both switches were the wrong way round.
  const Case kCases[] = {{1, 1, false}, {1, 0, true}, {0, 0, false}, {0, 1, false}, {1, 0, true}};
  for (const Case& c : kCases) {
    // The casts print numbers; an unsigned char would be written to the stream as a character.
    SCOPED_TRACE(testing::Message() << "convert " << int(c.convert) << ", ocio " << int(c.ocio));
    s.SetParam("convert_to_linear", c.convert, nxWhoUser, false);
    s.SetParam("use_ocio", c.ocio, nxWhoUser, false);
    EXPECT_EQ(enabled("conversion_gamma"), c.gamma);
  }
  struct Follower {
    const char* source;
    const char* target;
  };
  for (const Follower& f :
       {Follower{"multiply_RGB", "RGB_multiplier"}, Follower{"offset_RGB", "RGB_offset_value"},
        Follower{"convert_disp_to_linear", "disp_conversion_gamma"}}) {
    SCOPED_TRACE(f.source);
    // Each switch is turned on and off again, so a control that only ever becomes enabled would
    // fail.
    s.SetParam(f.source, static_cast<unsigned char>(1), nxWhoUser, false);
    EXPECT_TRUE(enabled(f.target));
    s.SetParam(f.source, static_cast<unsigned char>(0), nxWhoUser, false);
    EXPECT_FALSE(enabled(f.target));
  }
}

using corenodestest::PlacedMask;

TEST(ImageMapShader, AMaskShaderWeightsTheEffectAtTheImagePosition) {
  // The grey of the mask colour, written as the same sum of products because the weights do not
  // add up to exactly 1 and the weight is later compared for equality.
  const float fitted = 0.2125f * 0.25f + 0.7152f * 0.25f + 0.0724f * 0.25f;
  const float plain = 0.2125f * 0.5f + 0.7152f * 0.5f + 0.0724f * 0.5f;
  struct Case {
    unsigned char fit, invert;
    float mask;
  };
  const Case kCases[] = {
      {1, 0, fitted}, {1, 1, 1.0f - fitted}, {0, 0, plain}, {0, 1, 1.0f - plain}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "fit " << int(c.fit) << ", invert " << int(c.invert));
    Fixture f;
    f.PutImage(4, 4, nxF4Col(1, 1, 1, 1));
    f.shader->size = nx2Vector(500, 500);
    // The mask node answers with 0.25 when it is evaluated at a placed position and 0.5 otherwise,
    // so the weight tells which way it was asked. It must exist before the link names it.
    auto* mask = f.Add(new PlacedMask(0.25f, 0.5f), "Mask");
    f.shader->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
    // Linking a shader switches blend_by_shader on by itself; the test never sets it.
    ASSERT_EQ(f.shader->blendByShader, 1);
    f.shader->SetParam("fit_blendshader_to_this", c.fit, nxWhoUser, false);
    f.shader->SetParam("invert_blendshader", c.invert, nxWhoUser, false);
    double x = 0, y = 0;
    nxFCol weight;
    ASSERT_TRUE(f.shader->Setup(f.Si({250, 0, 125}), x, y, weight));
    EXPECT_EQ(weight, nxFCol(c.mask, c.mask, c.mask));
    if (c.fit) {
      ASSERT_EQ(mask->seen.size(), 1u);
      // The fitted mask is evaluated once, at the image coordinates laid out on the XZ plane:
      // (250, 0, 125) with a size of 500 becomes (0.5, 0, 0.25). The mask therefore moves and
      // scales with the image.
      EXPECT_EQ(mask->seen[0], nxVector(0.5, 0, 0.25));
    } else {
      // Without fitting, no placed evaluation may take place; the mask gives its plain value for
      // the point being shaded.
      EXPECT_TRUE(mask->seen.empty());
    }
  }
}

TEST(ImageMapShader, TheShadedColourBlendsTheBsdfTowardsALambertLobeWhereOpaque) {
  // A white image under a mask of grey g: the diffuse lobe moves from 0.2 towards white by g;
  // where the surface is already fully transparent the BSDF stays.
  const float g = 0.2125f * 0.5f + 0.7152f * 0.5f + 0.0724f * 0.5f;
  for (bool opaque : {true, false}) {
    SCOPED_TRACE(opaque);
    Fixture f;
    f.PutImage(4, 4, nxF4Col(1, 1, 1, 1));
    f.shader->size = nx2Vector(500, 500);
    f.shader->SetParam("convert_to_linear", static_cast<unsigned char>(0), nxWhoUser, false);
    f.Add(new PlacedMask(0.25f, 0.5f), "Mask");
    f.shader->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
    f.shader->SetParam("fit_blendshader_to_this", static_cast<unsigned char>(0), nxWhoUser, false);
    nxShadingInterface& si = f.Si({250, 0, 125});
    // Si does not set the BSDF, so the starting lobe of 0.2 is put in place here for each round.
    si.SetShadingToLambert(nxFCol(0.2f, 0.2f, 0.2f));
    si.RenderState()->doCo = 1;
    if (!opaque) si.Oo_surf() = nxFCol(0, 0, 0);
    ASSERT_TRUE(f.shader->Shade(si));
    // Checked in both rounds, since the opacity of the surface holds back the BSDF blend but not
    // the colour.
    EXPECT_FLOAT_EQ(si.Cutil().r, g);
    const nxBsdf& bsdf = si.Bsdf();
    // The blend changes the colour of the existing lobe and adds no second one beside it.
    ASSERT_EQ(bsdf.lobes.size(), 1u);
    // With g close to 0.5 the lobe goes from 0.2 to 0.2 * 0.5 + 0.5, about 0.6.
    const float want = opaque ? 0.2f * (1 - g) + g : 0.2f;
    EXPECT_FLOAT_EQ(bsdf.lobes[0].colour1.r, want);
    EXPECT_FLOAT_EQ(bsdf.lobes[0].colour1.b, want);
  }
}

// Doubles every channel, as a project's 8-bit texture transform might.
class Doubling : public nxFColFilter {
 public:
  nxFCol operator()(const nxFCol& c) const override { return nxFCol(2 * c.r, 2 * c.g, 2 * c.b); }
};

TEST(ImageMapShader, AProjectTextureTransformReplacesTheGammaConversion) {
  Fixture f;
  f.PutImage(4, 4, nxF4Col(0.25f, 0.125f, 0.0625f, 1));
  f.shader->size = nx2Vector(500, 500);
  // A gamma that would show if it were used: 0.25 to the power 3 is about 0.016, far from the 0.5
  // that doubling gives.
  f.shader->conversionGamma = 3.0;
  // This setting is global and reaches every shader in the process, so it is taken away again
  // before the results are checked and does not leak into other tests.
  nxOcio::gProjectSettings.textures8BitTransform = std::make_unique<Doubling>();
  const nxFCol transformed = f.Colour({250, 0, 125});
  // The transform stands in for the gamma and obeys the same switch: with convert_to_linear off
  // the pixel comes through unchanged, although the transform is still set.
  f.shader->SetParam("convert_to_linear", static_cast<unsigned char>(0), nxWhoUser, false);
  const nxFCol raw = f.Colour({250, 0, 125});
  nxOcio::gProjectSettings.textures8BitTransform.reset();
  // The pixel values are powers of two, so doubling them is exact and plain equality can be used.
  EXPECT_EQ(transformed, nxFCol(0.5f, 0.25f, 0.125f));
  EXPECT_EQ(raw, nxFCol(0.25f, 0.125f, 0.0625f));
}

}  // namespace
