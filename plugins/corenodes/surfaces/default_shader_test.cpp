// Tests of the default shader: its parameter list, first creation against old files, image
// children, shading with opacity, metalness and the reflective child, and displacement.
#include "plugins/corenodes/surfaces/default_shader.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "nxlib/image/image.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/surfaces/reflective_shader.h"
#include "plugins/corenodes/surfaces/surface_layer_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"
#include "tests/support/test_paths.h"

namespace {

// A missing name fails the test without stopping it, and the index returned is then whatever the
// lookup left, starting from -1. The name is printed with the failure.
int IndexOf(const nxBase& node, const char* name) {
  int index = -1;
  EXPECT_TRUE(node.FindParam(index, name)) << name;
  return index;
}

// A grey image file of 4 x 4 pixels in a fresh folder, removed with the object.
class GreyImage {
 public:
  GreyImage() {
    std::string patternText = lvtest::TemporaryPattern("lv_default_shader_");
    // mkdtemp writes the final folder name into the text it is given, so it needs a changeable
    // buffer and not a literal. If it fails, both members stay empty.
    char* pattern = patternText.data();
    if (!mkdtemp(pattern)) return;
    folder_ = pattern;
    const std::string path = folder_ + "/grey.rgb";
    nxBImage image;
    image.Init(0, 0, 4, 4);
    image.Fill(nxBCol(128, 128, 128));
    // The path is set after a successful write, so an empty Path() covers every failure in this
    // constructor. Tests assert on it before using the image, because an empty file name would
    // just mean no child.
    if (image.WriteSGIRGB(path.c_str())) path_ = path;
  }
  ~GreyImage() {
    // The overload with an error code does not throw on a failed removal, which matters in a
    // destructor. The test on the folder name keeps an object that made no folder from removing
    // anything.
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

// The module is loaded before any member is built: a default shader makes its reflective child
// by class name when it is constructed.
struct DefaultShaderTest : testing::Test {
  // Loads here for the order and again in SetUp for the report: fixtures derived from this one
  // build shaders as members, before SetUp runs, while a fatal assertion cannot be used in a
  // constructor.
  DefaultShaderTest() { corenodestest::LoadCoreNodes(); }
  void SetUp() override { ASSERT_TRUE(corenodestest::LoadCoreNodes()); }
};

TEST_F(DefaultShaderTest, DeclaresTheParameterListWithItsNamesAndDisabledControls) {
  DefaultShader d;
  int first = IndexOf(d, "colour_tab");
  // A number in brackets is a layout hint, written once for each repetition: a count of 4 in the
  // constructor gives four entries. The order is that of the constructor's calls, so moving a
  // parameter or a hint there has to be repeated here.
  const std::vector<std::string> expected = {"tab colour_tab",
                                             "[27]",
                                             "diffuse_colour",
                                             "colour_image",
                                             "colour_function",
                                             "[6]",
                                             "translucency",
                                             "translucency_image",
                                             "translucency_function",
                                             "[6]",
                                             "luminosity",
                                             "luminosity_image",
                                             "luminosity_function",
                                             "[28]",
                                             "[16]",
                                             "tab roughness_tab",
                                             "[27]",
                                             "specular_roughness",
                                             "specular_roughness_image",
                                             "[0]",
                                             "invert_specular_roughness_image",
                                             "[0]",
                                             "[0]",
                                             "[0]",
                                             "[0]",
                                             "[4]",
                                             "remap_specular_roughness_image",
                                             "[0]",
                                             "[0]",
                                             "[0]",
                                             "[4]",
                                             "convert_specular_roughness_image_to_linear",
                                             "[1]",
                                             "[1]",
                                             "[1]",
                                             "[1]",
                                             "[1]",
                                             "[1]",
                                             "[1]",
                                             "[1]",
                                             "specular_roughness_function",
                                             "[28]",
                                             "[7]",
                                             "[7]",
                                             "specular_roughness_model",
                                             "[16]",
                                             "tab specular_tab",
                                             "[27]",
                                             "metalness",
                                             "metalness_image",
                                             "metalness_function",
                                             "[28]",
                                             "[6]",
                                             "reflectivity",
                                             "reflectivity_image",
                                             "reflectivity_function",
                                             "reflection_tint",
                                             "index_of_refraction",
                                             "[28]",
                                             "[28]",
                                             "[16]",
                                             "tab displacement_tab",
                                             "[27]",
                                             "displacement_direction",
                                             "displacement_multiplier",
                                             "displacement_image",
                                             "[0]",
                                             "[0]",
                                             "[0]",
                                             "[0]",
                                             "[0]",
                                             "[0]",
                                             "[0]",
                                             "convert_displacement_image_to_linear",
                                             "[1]",
                                             "[1]",
                                             "[1]",
                                             "[1]",
                                             "[1]",
                                             "[1]",
                                             "[1]",
                                             "displacement_function",
                                             "displacement_offset",
                                             "[28]",
                                             "[16]",
                                             "tab opacity_tab",
                                             "[27]",
                                             "opacity",
                                             "opacity_image",
                                             "[0]",
                                             "use_alpha_channel",
                                             "[0]",
                                             "[0]",
                                             "[0]",
                                             "[0]",
                                             "[4]",
                                             "invert_opacity_image",
                                             "[1]",
                                             "[1]",
                                             "[1]",
                                             "[1]",
                                             "[1]",
                                             "opacity_function",
                                             "[6]",
                                             "alpha_from_colour",
                                             "alpha_key",
                                             "key_tolerance",
                                             "[28]",
                                             "[16]",
                                             "tab images_tab",
                                             "[27]",
                                             "image_projection",
                                             "projection_camera",
                                             "unpremultiply_colour",
                                             "unpremultiply_metalness",
                                             "unpremultiply_translucency",
                                             "unpremultiply_luminosity",
                                             "unpremultiply_reflectivity",
                                             "unpremultiply_specular_roughness",
                                             "[28]",
                                             "[16]"};
  EXPECT_EQ(corenodestest::DescribeParams(d, first), expected);

  struct Shown {
    const char* name;
    const char* display;
  };
  // Lists the parameters that the constructor renames. A rename placed after the wrong Param would
  // show up as a wrong name for one of these.
  for (const Shown& s :
       {Shown{"diffuse_colour", "Base colour"}, Shown{"specular_roughness", "Roughness"},
        Shown{"specular_roughness_image", "Roughness image"},
        Shown{"invert_specular_roughness_image", "Invert (gloss map)"},
        Shown{"remap_specular_roughness_image", "Remap ^2"},
        Shown{"convert_specular_roughness_image_to_linear", "Gamma (deprecated)"},
        Shown{"specular_roughness_function", "Roughness function"},
        Shown{"reflectivity", "Fresnel reflectivity"},
        Shown{"reflection_tint", "Fresnel reflection tint"},
        Shown{"convert_displacement_image_to_linear", "Gamma (deprecated)"},
        Shown{"unpremultiply_specular_roughness", "Unpremultiply roughness"}}) {
    SCOPED_TRACE(s.name);
    EXPECT_STREQ(d.ParamDisplayName(IndexOf(d, s.name)).Str(), s.display);
  }
  // These two are disabled at construction and become usable when a non-zero value is set, which
  // another test covers.
  EXPECT_FALSE(d.IsParamGuiEnabled(IndexOf(d, "convert_specular_roughness_image_to_linear")));
  EXPECT_FALSE(d.IsParamGuiEnabled(IndexOf(d, "convert_displacement_image_to_linear")));
  // Colours are managed except opacity, which is used as stored.
  for (const nxManRgb* c : {&d.diffuseColour, &d.translucency, &d.luminosity, &d.reflectivity,
                            &d.reflectionTint, &d.alphaKey})
    EXPECT_EQ(c->tag, 100);
  EXPECT_EQ(d.opacity.tag, 1);
  EXPECT_EQ(d.diffuseColour.Rgb(), nxFCol(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(d.reflectivity.Rgb(), nxFCol(0.75f, 0.75f, 0.75f));
  EXPECT_EQ(d.specularRoughness, 0.8);
  EXPECT_EQ(d.indexOfRefraction, 1.5);
  EXPECT_EQ(d.imageProjection, 4);
  EXPECT_EQ(d.displacementDirection, 1);
  EXPECT_EQ(d.displacementMultiplier, 0.01);
}

// Defaults, ranges and menus the user sees, one row per value parameter in declaration order.
TEST_F(DefaultShaderTest, DefaultsRangesAndMenus) {
  DefaultShader d;
  // Each row holds the name and default, then what the hint adds: a range, a focus power, or the
  // menu with its stored values. Metalness has no range because it is declared without a hint. The
  // displacement multiplier shows 0..1 although the constructor sets just its focus power, so that
  // range comes with the hint type.
  const std::vector<std::string> want = {
      "diffuse_colour=0.5,0.5,0.5 tag 100",
      "colour_image=\"\"",
      "colour_function=\"\"",
      "translucency=0,0,0 tag 100",
      "translucency_image=\"\"",
      "translucency_function=\"\"",
      "luminosity=0,0,0 tag 100",
      "luminosity_image=\"\"",
      "luminosity_function=\"\"",
      "specular_roughness=0.8 0..1",
      "specular_roughness_image=\"\"",
      "invert_specular_roughness_image=0",
      "remap_specular_roughness_image=0",
      "convert_specular_roughness_image_to_linear=1",
      "specular_roughness_function=\"\"",
      "specular_roughness_model=1 {Beckmann LV 2=1|Beckmann LV 4.5=2|GGX=3}",
      "metalness=0",
      "metalness_image=\"\"",
      "metalness_function=\"\"",
      "reflectivity=0.75,0.75,0.75 tag 100",
      "reflectivity_image=\"\"",
      "reflectivity_function=\"\"",
      "reflection_tint=1,1,1 tag 100",
      "index_of_refraction=1.5 1..5 focus 2",
      "displacement_direction=1 {Along vertical=0|Along normal=1|Vertical only (requires computed "
      "normal)=2|Lateral only (requires computed normal)=3|Lateral normalized (requires computed "
      "normal)=4}",
      "displacement_multiplier=0.01 0..1 focus 2",
      "displacement_image=\"\"",
      "convert_displacement_image_to_linear=1",
      "displacement_function=\"\"",
      "displacement_offset=0",
      "opacity=1,1,1 tag 1",
      "opacity_image=\"\"",
      "use_alpha_channel=0",
      "invert_opacity_image=0",
      "opacity_function=\"\"",
      "alpha_from_colour=0",
      "alpha_key=0,0,0 tag 100",
      "key_tolerance=0.1 0..1",
      "image_projection=4 {Plan Y (edges = XZ)=0|Side X (edges = YZ)=1|Side Z (edges = XY)=2|"
      "Through camera=3|Object UV (if available)=4|Cylindrical=5|Spherical=6}",
      "projection_camera=\"\"",
      "unpremultiply_colour=0",
      "unpremultiply_metalness=0",
      "unpremultiply_translucency=0",
      "unpremultiply_luminosity=0",
      "unpremultiply_reflectivity=0",
      "unpremultiply_specular_roughness=0",
  };
  EXPECT_EQ(layertest::DescribeValues(d, IndexOf(d, "colour_tab")), want);
  // The key tolerance has a hint of its own, with nothing set on it.
  EXPECT_NE(d.ParamHint(IndexOf(d, "key_tolerance")), nxDefaultDoubleHint());
}

TEST_F(DefaultShaderTest, FirstCreationSetsTheNewerBehaviourThatOldFilesLack) {
  // Built directly, so OnFirstCreate does not run and the members keep the constructor's defaults,
  // as for a scene that stores none of these options.
  DefaultShader file;
  EXPECT_EQ(file.specularRoughnessModel, 1);
  EXPECT_EQ(file.remapSpecularRoughnessImage, 0);
  EXPECT_EQ(file.convertSpecularRoughnessImageToLinear, 1);
  EXPECT_EQ(file.convertDisplacementImageToLinear, 1);
  // Creation by class name goes through OnFirstCreate, which is what the values read back below
  // depend on.
  nxBase* made = nxCreateObject(nxString("default_shader"), nullptr, 0);
  ASSERT_NE(made, nullptr);
  // The starting values differ from the expected ones, so a GetParam that wrote nothing would fail
  // the comparisons.
  int model = 0;
  unsigned char remap = 0, roughLinear = 1, dispLinear = 1;
  EXPECT_TRUE(made->GetParam("specular_roughness_model", model, nullptr));
  EXPECT_TRUE(made->GetParam("remap_specular_roughness_image", remap, nullptr));
  EXPECT_TRUE(made->GetParam("convert_specular_roughness_image_to_linear", roughLinear, nullptr));
  EXPECT_TRUE(made->GetParam("convert_displacement_image_to_linear", dispLinear, nullptr));
  EXPECT_EQ(model, 3);
  EXPECT_EQ(remap, 1);
  EXPECT_EQ(roughLinear, 0);
  EXPECT_EQ(dispLinear, 0);
  // Made by nxCreateObject, so it is given back through nxDestroyObject and not with delete.
  nxDestroyObject(made);

  // A file storing empty images without the options reads the newer behaviour for them.
  DefaultShader old;
  // An empty text makes the shader set the options before the image itself is handled. The changer
  // is the system, as nothing here is meant as a user's choice.
  old.SetParamFromString("specular_roughness_image", nxString(), nxWhoSystem);
  old.SetParamFromString("displacement_image", nxString(), nxWhoSystem);
  EXPECT_EQ(old.remapSpecularRoughnessImage, 1);
  EXPECT_EQ(old.convertSpecularRoughnessImageToLinear, 0);
  EXPECT_EQ(old.convertDisplacementImageToLinear, 0);
}

TEST_F(DefaultShaderTest, TheReflectiveChildGetsTheSpecularSettings) {
  DefaultShader d;
  ReflectiveShader* r = d.ReflectiveChild();
  ASSERT_NE(r, nullptr);
  // Turned off on the child at construction; the default shader has no parameter for it.
  EXPECT_FALSE(r->rayTracedReflections);
  // Goes through SetParam and not the member, because the copy to the child is made when the
  // parameter change is announced.
  d.SetParam("index_of_refraction", 2.0, nxWhoUser, false);
  d.SetParam("specular_roughness_model", 2, nxWhoUser, false);
  d.SetParam("specular_roughness", 0.3, nxWhoUser, false);
  EXPECT_EQ(r->indexOfRefraction, 2.0);
  EXPECT_EQ(r->highlightModel, 2);
  EXPECT_EQ(r->specularRoughness, 0.3);
  // A fixed value that the shader sends along with the settings, not one of its parameters.
  EXPECT_EQ(r->specularTweak, 0.5);
  EXPECT_EQ(r->reflectivity.Rgb(), nxFCol(0.75f, 0.75f, 0.75f));
  // The first and the last record stand for the whole range, so a loop that stopped one short
  // would be noticed.
  for (int i : {0, r->NumRecords() - 1}) {
    EXPECT_EQ(r->Record(i)->highlightRoughnessAddend, 0.005f);
    EXPECT_EQ(r->Record(i)->reflectionRoughnessAddend, 0.0f);
  }
}

TEST_F(DefaultShaderTest, ImageChildrenFollowTheirParametersAndTakeUseOcio) {
  const GreyImage grey;
  const std::string& image = grey.Path();
  ASSERT_FALSE(image.empty());
  nxshadetest::Tree tree;
  DefaultShader* d = tree.Add(new DefaultShader, "Default");
  d->SetParam("colour_image", image.c_str(), nxWhoUser);
  d->SetParam("opacity_image", image.c_str(), nxWhoUser);
  // Set after the opacity image, so the flag has to reach a child that already exists. Setting it
  // first would test the feeding of a new child instead.
  d->SetParam("use_alpha_channel", static_cast<unsigned char>(1), nxWhoUser, false);
  nxShader* colour = d->ImageChild(DefaultShader::kColourSlot);
  nxShader* opacity = d->ImageChild(DefaultShader::kOpacitySlot);
  ASSERT_NE(colour, nullptr);
  ASSERT_NE(opacity, nullptr);
  // An image that names no file has no child, which is how shading knows to leave it out.
  EXPECT_EQ(d->ImageChild(DefaultShader::kMetalnessSlot), nullptr);
  // The textured preview reaches the children by these keys.
  EXPECT_EQ(d->RequestMember("colour_image_shader"), static_cast<nxBase*>(colour));
  EXPECT_EQ(d->RequestMember("opacity_image_shader"), static_cast<nxBase*>(opacity));
  // Just two of the image children can be asked for by key; this name goes on to the base class,
  // which knows nothing of it.
  EXPECT_EQ(d->RequestMember("metalness_image_shader"), nullptr);
  unsigned char flag = 0;
  ASSERT_TRUE(opacity->GetParam("alpha_as_colour", flag, nullptr));
  EXPECT_EQ(flag, 1);
  ASSERT_TRUE(colour->GetParam("repeat_x", flag, nullptr));
  EXPECT_EQ(flag, 1);
  int projection = -1;
  // One change of the projection has to reach all children, so both are checked and not just the
  // first.
  d->SetParam("image_projection", 1, nxWhoUser, false);
  for (nxShader* child : {colour, opacity}) {
    ASSERT_TRUE(child->GetParam("projection_type", projection, nullptr));
    EXPECT_EQ(projection, 1);
  }

  // Accepted as text although it is no parameter of the shader, as the failed FindParam below
  // confirms. The value can therefore be seen on the children alone.
  EXPECT_TRUE(d->SetParamFromString("use_ocio", nxString("1"), nxWhoSystem));
  for (nxShader* child : {colour, opacity}) {
    ASSERT_TRUE(child->GetParam("use_ocio", flag, nullptr));
    EXPECT_EQ(flag, 1);
  }
  int index = -1;
  EXPECT_FALSE(d->FindParam(index, "use_ocio"));

  // An empty name destroys the child, so the local pointer colour must not be used after this. The
  // opacity child has to be the very same node as before, untouched by a change to another image.
  d->SetParam("colour_image", "", nxWhoUser);
  EXPECT_EQ(d->ImageChild(DefaultShader::kColourSlot), nullptr);
  EXPECT_EQ(d->RequestMember("colour_image_shader"), nullptr);
  EXPECT_EQ(d->ImageChild(DefaultShader::kOpacitySlot), opacity);
}

TEST_F(DefaultShaderTest, ImageChildrenGetTheirSlotsSettings) {
  const GreyImage grey;
  const char* image = grey.Path().c_str();
  ASSERT_FALSE(grey.Path().empty());
  nxshadetest::Tree tree;
  DefaultShader* d = tree.Add(new DefaultShader, "Default");
  // Set while there is no child yet, so the value has to be picked up when the colour child is
  // made. That is why the colour row below expects 1 and the others 0.
  d->SetParam("unpremultiply_colour", static_cast<unsigned char>(1), nxWhoUser, false);
  struct Slot {
    const char* image;
    int slot;
    unsigned char convert, unpremultiply;
  };
  // Metalness is the one row without conversion to linear. Roughness and displacement show 1
  // because their switches keep the constructor's default here: the shader is built directly and
  // OnFirstCreate has not run.
  const Slot kSlots[] = {
      {"colour_image", DefaultShader::kColourSlot, 1, 1},
      {"metalness_image", DefaultShader::kMetalnessSlot, 0, 0},
      {"translucency_image", DefaultShader::kTranslucencySlot, 1, 0},
      {"luminosity_image", DefaultShader::kLuminositySlot, 1, 0},
      {"reflectivity_image", DefaultShader::kReflectivitySlot, 1, 0},
      {"specular_roughness_image", DefaultShader::kRoughnessSlot, 1, 0},
      {"opacity_image", DefaultShader::kOpacitySlot, 1, 0},
      {"displacement_image", DefaultShader::kDisplacementSlot, 1, 0},
  };
  for (const Slot& s : kSlots) {
    SCOPED_TRACE(s.image);
    d->SetParam(s.image, image, nxWhoUser);
    nxShader* child = d->ImageChild(s.slot);
    ASSERT_NE(child, nullptr);
    // Starts at 9, neither of the two values a switch takes, so a flag that was not written cannot
    // pass as 0 or 1.
    unsigned char flag = 9;
    ASSERT_TRUE(child->GetParam("convert_to_linear", flag, nullptr));
    EXPECT_EQ(flag, s.convert);
    ASSERT_TRUE(child->GetParam("unpremultiply", flag, nullptr));
    EXPECT_EQ(flag, s.unpremultiply);
    ASSERT_TRUE(child->GetParam("repeat_y", flag, nullptr));
    EXPECT_EQ(flag, 1);
    nx2Vector size;
    ASSERT_TRUE(child->GetParam("size", size, nullptr));
    EXPECT_EQ(size.x, 1.0);
    EXPECT_EQ(size.y, 1.0);
  }
  // Later changes reach the existing children.
  unsigned char flag = 9;
  // The roughness child was made in the loop above with this switch off, so the 1 must come from
  // the change and not from creation.
  d->SetParam("unpremultiply_specular_roughness", static_cast<unsigned char>(1), nxWhoUser, false);
  ASSERT_TRUE(
      d->ImageChild(DefaultShader::kRoughnessSlot)->GetParam("unpremultiply", flag, nullptr));
  EXPECT_EQ(flag, 1);
  for (const char* name :
       {"convert_specular_roughness_image_to_linear", "convert_displacement_image_to_linear"}) {
    SCOPED_TRACE(name);
    // Picks the slot by the switch's name: the one containing "rough" belongs to the roughness
    // image, the other to displacement.
    nxShader* child = d->ImageChild(std::string(name).find("rough") != std::string::npos
                                        ? DefaultShader::kRoughnessSlot
                                        : DefaultShader::kDisplacementSlot);
    // Setting 0 comes first on purpose: the control starts disabled and a value of 0 leaves it so.
    // Once 1 has enabled it nothing disables it again, so the reverse order would fail the first
    // check.
    d->SetParam(name, static_cast<unsigned char>(0), nxWhoUser, false);
    ASSERT_TRUE(child->GetParam("convert_to_linear", flag, nullptr));
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(d->IsParamGuiEnabled(IndexOf(*d, name)));
    d->SetParam(name, static_cast<unsigned char>(1), nxWhoUser, false);
    ASSERT_TRUE(child->GetParam("convert_to_linear", flag, nullptr));
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(d->IsParamGuiEnabled(IndexOf(*d, name)));
  }
  // No node of this name is added to the tree. The children are given the link's text, which is
  // what is read back.
  d->SetParam("projection_camera", "Cam", nxWhoUser);
  for (const Slot& s : kSlots) {
    nxString camera;
    ASSERT_TRUE(d->ImageChild(s.slot)->GetParam("projection_camera", camera, nullptr));
    EXPECT_STREQ(camera.Str(), "Cam") << s.image;
  }
}

TEST_F(DefaultShaderTest, TheReflectiveChildsIntensitiesAndTintAreHandedEveryTime) {
  DefaultShader d;
  ReflectiveShader* r = d.ReflectiveChild();
  ASSERT_NE(r, nullptr);
  // Puts values on the child directly, so that the later checks can tell whether an update
  // overwrites them.
  r->SetParam("highlight_intensity", 3.0, nxWhoSystem, true);
  r->SetParam("caustic_intensity", 3.0, nxWhoSystem, true);
  r->SetParam("reflection_tint", nxManRgb(3, 3, 3, 100), nxWhoSystem, true);
  // One change on the parent sends the whole set, so the two intensities return to 1 although it
  // was the tint that changed.
  d.SetParam("reflection_tint", nxManRgb(0.5f, 0.25f, 1, 100), nxWhoUser, false);
  double value = 0;
  ASSERT_TRUE(r->GetParam("highlight_intensity", value, nullptr));
  EXPECT_EQ(value, 1.0);
  ASSERT_TRUE(r->GetParam("caustic_intensity", value, nullptr));
  EXPECT_EQ(value, 1.0);
  nxManRgb tint;
  ASSERT_TRUE(r->GetParam("reflection_tint", tint, nullptr));
  EXPECT_EQ(tint.Rgb(), nxFCol(0.5f, 0.25f, 1));
}

// A displacement amount that counts its reads.
class CountingFloat : public nxshadetest::FloatFunction {
 public:
  using FloatFunction::FloatFunction;
  // Adds the count and returns the base class's value unchanged, so a test can tell a source that
  // was skipped from one that was read and multiplied by zero.
  float FloatValue(nxShadingInterface& si) override {
    ++reads;
    return FloatFunction::FloatValue(si);
  }
  int reads = 0;
};

TEST_F(DefaultShaderTest, DisplacementAmountIsTheOffsetPlusTheScaledFunction) {
  struct Case {
    double multiplier;
    bool function;
    double amount;
    int reads;
  };
  // The amount is the offset 2 plus multiplier times function: 2 + 0.1 x 0.5 = 2.05. Without a
  // function the multiplier adds nothing. In the last row a multiplier of 0 must also keep the
  // function from being read, which the amount alone would not show.
  const Case kCases[] = {
      {0.1, true, 2.05, 1},
      {0.1, false, 2.0, 0},
      {0.0, true, 2.0, 0},
  };
  for (const Case& c : kCases) {
    // Adding the flag to the multiplier gives a different label per row: 1.1, 0.1 and 1.
    SCOPED_TRACE(c.multiplier + c.function);
    nxshadetest::Tree tree;
    DefaultShader* d = tree.Add(new DefaultShader, "Default");
    auto* fn = tree.Add(new CountingFloat(0.5f), "Amount");
    if (c.function) d->SetParam("displacement_function", "Amount", nxWhoUser);
    // Written straight to the members, which is enough here because Displace reads them at each
    // call and no child depends on them.
    d->displacementMultiplier = c.multiplier;
    d->displacementOffset = 2.0;
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = nxVector(1, 1, 1);
    // Both normals point up, so the whole displacement shows in y, starting from 1.
    si.N() = si.Ng() = nxVector(0, 1, 0);
    d->Displace(si);
    EXPECT_NEAR(si.P().y, 1 + c.amount, 1e-7);
    EXPECT_EQ(fn->reads, c.reads);
  }
}

// A shading point facing up, seen from above, with an input that leaves a lobe of its own.
struct ShadeFixture : DefaultShaderTest {
  // The order of the members matters: the nodes are added to the tree declared before them, and si
  // and rs refer into the state declared before those. The base fixture has loaded the module by
  // then, so the shader gets its reflective child.
  nxshadetest::Tree tree;
  nxshadetest::ColourShader* input = tree.Add(new nxshadetest::ColourShader, "Input");
  DefaultShader* d = tree.Add(new DefaultShader, "Default");
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  nxRenderState& rs = *si.RenderState();

  ShadeFixture() {
    nxshadetest::Tree::LinkInput(d, "Input");
    // A red that the grey default shader would not produce, so a lobe the input left can be told
    // from the shader's own.
    input->colour = nxFCol(0.9f, 0.1f, 0.1f);
    input->emission = nxFCol(1, 1, 1);
  }
  // Sets up the whole point again at every call, so one test can shade several times. Opacity
  // above all has to go back to white, because Shade multiplies what it finds there and a cut-out
  // from an earlier call would otherwise persist.
  void Shade() {
    rs.doCe = rs.doCd = rs.doCs = rs.doCo = rs.doOo = 1;
    rs.Oo_surf = nxFCol(1, 1, 1);
    rs.Eye = nxVector(0, 10, 0);
    rs.P = nxVector(0, 0, 0);
    rs.N = rs.Ng = rs.Ni = rs.Nt = nxVector(0, 1, 0);
    rs.surface.facingN = rs.surface.facingNi = rs.surface.normal = rs.N;
    rs.bsdf->Clear();
    d->Shade(si);
  }
  const std::vector<nxBsdfComponent>& Lobes() { return rs.bsdf->lobes; }
  // The record that Shade fills for this thread. Tests read it afterwards, or put in a value
  // beforehand to see whether it gets overwritten.
  ReflectiveShaderThreadRecord& Rec() { return *d->ReflectiveChild()->Record(si.Thread()); }
};

TEST_F(ShadeFixture, ZeroOpacityReturnsBeforeAnyColour) {
  d->opacity = nxManRgb(0, 0, 0, 1);
  Shade();
  EXPECT_EQ(rs.Oo_surf, nxFCol());
  // What the input left stands.
  ASSERT_EQ(Lobes().size(), 1u);
  EXPECT_EQ(Lobes()[0].weightColour, input->colour);
  EXPECT_EQ(rs.Cutil, input->colour);
}

TEST_F(ShadeFixture, TwoDiffuseLobesReplaceTheInputsAndTheChildAppendsItsOwn) {
  d->translucency = nxManRgb(0.5f, 0.5f, 0.5f, 1);
  d->luminosity = nxManRgb(0.25f, 0.5f, 0.75f, 1);
  Shade();
  // Fatal, because the lines below index the first two lobes.
  ASSERT_GE(Lobes().size(), 2u);
  EXPECT_EQ(Lobes()[0].kind, kNxLobeDiffuseRefl);
  EXPECT_EQ(Lobes()[1].kind, kNxLobeDiffuseTrans);
  const nxFCol base = d->diffuseColour.ToRender();
  // The reflective child scales the diffuse lobes by what reflection takes; the ratio stays.
  EXPECT_FLOAT_EQ(Lobes()[1].weightColour.r / Lobes()[0].weightColour.r, 0.5f);
  EXPECT_EQ(rs.Cutil, base);
  // The child, ray traced reflections off, appends one quick-traced lobe.
  ASSERT_EQ(Lobes().size(), 3u);
  EXPECT_EQ(Lobes()[2].kind, kNxLobeAddedLight);
  EXPECT_GT(rs.bsdf->emission.b, 0.0f);
  // Without metalness nothing of the base colour goes to the child, and with no reflectivity image
  // or function the multiplier stays white.
  EXPECT_EQ(Rec().baseColour, nxFCol());
  EXPECT_EQ(Rec().reflectivityMultiplier, nxFCol(1, 1, 1));
}

TEST_F(ShadeFixture, MetalnessIsClampedAndHandsTheBaseColourToTheChild) {
  struct Case {
    double metalness;
    float m;  // the clamped share
  };
  // Values beyond the ends must act like the ends: 1.5 as 1 and -0.5 as 0. The row with 0.25 shows
  // the split, a quarter of the base colour to the child and three quarters left for the diffuse
  // lobes.
  for (const Case& c : {Case{1.0, 1.0f}, Case{1.5, 1.0f}, Case{-0.5, 0.0f}, Case{0.25, 0.25f}}) {
    SCOPED_TRACE(c.metalness);
    d->metalness = c.metalness;
    // A value that shading would not give, so the record has to be written anew in each case,
    // including the one where the expected colour is black.
    Rec().baseColour = nxFCol(9, 9, 9);
    Shade();
    const nxFCol base = d->diffuseColour.ToRender();
    ASSERT_GE(Lobes().size(), 2u);
    // Cutil is compared rather than the lobe, whose weight the child scales down afterwards.
    EXPECT_EQ(rs.Cutil, base * (1.0f - c.m));
    EXPECT_EQ(Rec().baseColour, base * c.m);
    if (c.m == 1.0f) {
      EXPECT_EQ(Lobes()[0].weightColour, nxFCol());
      EXPECT_EQ(Lobes()[1].weightColour, nxFCol());
    }
  }
}

TEST_F(ShadeFixture, BlackReflectivityWithoutMetalnessSkipsTheChild) {
  // Through SetParam, so that the child's own copy turns black as well.
  d->SetParam("reflectivity", nxManRgb(0, 0, 0, 100), nxWhoUser, false);
  Rec().baseColour = nxFCol(9, 9, 9);
  Shade();
  ASSERT_EQ(Lobes().size(), 2u);
  EXPECT_EQ(Lobes()[0].weightColour, d->diffuseColour.ToRender());
  // The planted value is still there, so the record was not touched and the child did not run.
  EXPECT_EQ(Rec().baseColour, nxFCol(9, 9, 9));
  // With metalness the child runs again.
  d->metalness = 0.5;
  Shade();
  EXPECT_EQ(Lobes().size(), 3u);
}

TEST_F(ShadeFixture, AColourKeyCutsOutWithinTheTolerance) {
  d->SetParam("alpha_from_colour", static_cast<unsigned char>(1), nxWhoUser, false);
  // The key looks at this function's colour before the grey base colour is multiplied in.
  auto* key = tree.Add(new nxshadetest::ColourFunction(nxFCol(0.2f, 0.3f, 0.4f)), "Key");
  ASSERT_NE(key, nullptr);
  d->SetParam("colour_function", "Key", nxWhoUser);
  // Differs from the function in blue alone, by 0.1, and the largest difference of the three
  // channels is what counts.
  d->alphaKey = nxManRgb(0.2f, 0.3f, 0.5f, 1);
  // A little above 0.1, to leave room for the rounding of the float colours; 0.05 below is clearly
  // too small to cut.
  d->keyTolerance = 0.1000001;
  Shade();
  EXPECT_EQ(rs.Oo_surf, nxFCol());
  d->keyTolerance = 0.05;
  Shade();
  EXPECT_EQ(rs.Oo_surf, nxFCol(1, 1, 1));
}

TEST_F(ShadeFixture, LuminosityIsModulatedAndBecomesTheEmission) {
  // Keeps the reflective child from running, so the emission compared is what this shader set by
  // itself.
  d->SetParam("reflectivity", nxManRgb(0, 0, 0, 100), nxWhoUser, false);
  tree.Add(new nxshadetest::ColourFunction(nxFCol(2, 2, 2)), "Glow");
  d->SetParam("luminosity_function", "Glow", nxWhoUser);
  Shade();
  // The input's emission is dropped with its BSDF; a black luminosity gives none.
  EXPECT_EQ(rs.bsdf->emission, nxFCol());
  d->luminosity = nxManRgb(0.25f, 0.5f, 0.75f, 1);
  Shade();
  // The luminosity times 2, channel by channel. The blue of 1.5 shows that emission is not limited
  // to 1.
  EXPECT_EQ(rs.bsdf->emission, nxFCol(0.5f, 1, 1.5f));
}

TEST_F(ShadeFixture, TheEmissionIsTheLuminosityInRenderSpace) {
  // Has to stay alive while shading, as the transform is in force for as long as this object
  // exists.
  layertest::ScopedShaderParamsTransform transform;
  d->SetParam("reflectivity", nxManRgb(0, 0, 0, 100), nxWhoUser, false);
  d->luminosity = nxManRgb(1, 0.5f, 0, 100);
  Shade();
  // Differs from the stored luminosity in every channel, so using the stored colour without the
  // conversion would fail.
  EXPECT_EQ(rs.bsdf->emission, nxFCol(0, 0.25f, 1));
}

TEST_F(ShadeFixture, OpacityMultipliesTheImageInvertedAndTheFunction) {
  const GreyImage grey;
  ASSERT_FALSE(grey.Path().empty());
  d->opacity = nxManRgb(0.5f, 1, 1, 1);
  tree.Add(new nxshadetest::ColourFunction(nxFCol(0.5f, 0.5f, 0.5f)), "Fade");
  d->SetParam("opacity_function", "Fade", nxWhoUser);
  Shade();
  // Opacity times function: 0.5 x 0.5 in red and 1 x 0.5 in green and blue. There is no image yet,
  // so this fixes the other two factors before the image joins them.
  EXPECT_EQ(rs.Oo_surf, nxFCol(0.25f, 0.5f, 0.5f));
  d->SetParam("opacity_image", grey.Path().c_str(), nxWhoUser);
  nxShader* image = d->ImageChild(DefaultShader::kOpacitySlot);
  ASSERT_NE(image, nullptr);
  for (unsigned char invert : {0, 1}) {
    SCOPED_TRACE(invert);
    d->invertOpacityImage = invert;
    Shade();
    // The expected value is built from what the child itself returns at this point, so the test
    // does not depend on how the image's grey is converted.
    const nxFCol x = image->FColValue(si);
    const float o = invert ? 1.0f - x.g : x.g;
    // Rules out an image that came back nearly black or white and so proves little about the
    // inversion.
    ASSERT_GT(x.g, 0.1f);
    ASSERT_LT(x.g, 0.9f);
    EXPECT_NEAR(rs.Oo_surf.g, 0.5f * o, 1e-6);
    EXPECT_NEAR(rs.Oo_surf.r, 0.25f * (invert ? 1.0f - x.r : x.r), 1e-6);
  }
}

TEST_F(ShadeFixture, TranslucencyIsModulatedAndScaledByTheDiffuseColour) {
  d->SetParam("reflectivity", nxManRgb(0, 0, 0, 100), nxWhoUser, false);
  d->translucency = nxManRgb(0.5f, 0.5f, 0.5f, 1);
  tree.Add(new nxshadetest::ColourFunction(nxFCol(0.5f, 1, 2)), "Shine");
  d->SetParam("translucency_function", "Shine", nxWhoUser);
  Shade();
  ASSERT_EQ(Lobes().size(), 2u);
  // The function's colour times the translucency of 0.5 gives (0.25, 0.5, 1), which the base
  // colour then scales. The comparison can be exact because black reflectivity keeps the child
  // from scaling the lobe.
  EXPECT_EQ(Lobes()[1].weightColour, nxFCol(0.25f, 0.5f, 1) * d->diffuseColour.ToRender());
}

TEST_F(ShadeFixture, TheRoughnessMultiplierIsTheLuminanceOfFunctionAndImage) {
  tree.Add(new nxshadetest::ColourFunction(nxFCol(0.5f, 0.5f, 0.5f)), "Rough");
  d->SetParam("specular_roughness_function", "Rough", nxWhoUser);
  Shade();
  // The luminance weights 0.2125, 0.7152 and 0.0724 add up to 1.0001, so a grey of 0.5 comes out
  // slightly above 0.5.
  EXPECT_FLOAT_EQ(Rec().roughnessMultiplier, 0.5f * 1.0001f);
  const GreyImage grey;
  ASSERT_FALSE(grey.Path().empty());
  d->SetParam("specular_roughness_image", grey.Path().c_str(), nxWhoUser);
  nxShader* image = d->ImageChild(DefaultShader::kRoughnessSlot);
  ASSERT_NE(image, nullptr);
  struct Case {
    unsigned char invert, remap;
  };
  // All four combinations, as the order of the two steps matters: a grey of 0.25 inverted and then
  // squared gives 0.5625, while squared and then inverted it would give 0.9375.
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
    SCOPED_TRACE(c.invert * 10 + c.remap);
    d->invertSpecularRoughnessImage = c.invert;
    d->remapSpecularRoughnessImage = c.remap;
    Shade();
    nxFCol x = image->FColValue(si);
    if (c.invert) x = nxFCol(1.0f - x.r, 1.0f - x.g, 1.0f - x.b);
    const float lum = 0.2125f * x.r + 0.7152f * x.g + 0.0724f * x.b;
    // With the remapping the image counts as one squared luminance for all channels; without it,
    // it multiplies channel by channel. The weights are then applied to the product a second time.
    const nxFCol g =
        c.remap ? nxFCol(0.5f, 0.5f, 0.5f) * (lum * lum) : nxFCol(0.5f, 0.5f, 0.5f) * x;
    EXPECT_NEAR(Rec().roughnessMultiplier, 0.2125f * g.r + 0.7152f * g.g + 0.0724f * g.b, 1e-6);
  }
}

TEST_F(DefaultShaderTest, DisplacementDirections) {
  // A unit normal tilted away from the geometric one, so the directions differ: the part along Ng
  // is (0, 0.8, 0) and the lateral part (0.6, 0, 0).
  const nxVector N = nxVector(0.6, 0.8, 0), Ng(0, 1, 0);
  struct Case {
    int direction;
    nxVector d;
  };
  const nxVector lateral = N - Ng * N.Dot(Ng);
  // The last two rows use numbers outside the menu, which have to act like direction 1 and follow
  // the normal.
  const Case kCases[] = {
      {0, Ng}, {1, N}, {2, Ng * N.Dot(Ng)}, {3, lateral}, {4, lateral * (1.0 / lateral.Length())},
      {-1, N}, {7, N}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.direction);
    DefaultShader d;
    d.displacementDirection = c.direction;
    // With no image or function the offset is the whole amount, so the point moves by exactly
    // twice the direction: for N from (1, 1, 1) to (2.2, 2.6, 1).
    d.displacementOffset = 2.0;
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = nxVector(1, 1, 1);
    si.N() = N;
    si.Ng() = Ng;
    d.Displace(si);
    const nxVector want = nxVector(1, 1, 1) + c.d * 2.0;
    EXPECT_NEAR(si.P().x, want.x, 1e-12);
    EXPECT_NEAR(si.P().y, want.y, 1e-12);
    EXPECT_NEAR(si.P().z, want.z, 1e-12);
  }
}

}  // namespace
