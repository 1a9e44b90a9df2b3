// Tests of the project's colour-management parameters against tiny OCIO configurations written
// by the test: defaults, name and index sync, warnings and errors, saving and propagation.
#include "lvlib/app/project_colour_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "lvlib/app/class_registration_test_util.h"
#include "lvlib/app/project.h"
#include "lvlib/builtinnodes/object_test_util.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/rendernode/render_node.h"
#include "nxlib/image/colour_management.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "tests/support/test_paths.h"

namespace {

// The head stops just before the roles, so each roles block below completes it when written
// straight after. The Default file rule names the colour space "default", which is a role and not
// one of the spaces listed here; that is why all three blocks keep "default: raw". Standard is the
// first view of the only display, and the tests expect a new project to start on that pair.
constexpr char kHead[] = R"(ocio_profile_version: 2
search_path: ""
strictparsing: true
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
    name: Linear Rec.709
  - !<ColorSpace>
    name: srgb
    to_scene_reference: !<ExponentTransform> {value: [2.2, 2.2, 2.2, 1]}
)";

// The roles of the three configurations.
constexpr char kWithSceneLinear[] =
    "roles:\n  default: raw\n  rendering: lin\n  scene_linear: lin\n  texture_paint: srgb\n";
// Leaves out scene_linear, so the project has to fall back to the rendering role.
constexpr char kWithRendering[] =
    "roles:\n  default: raw\n  rendering: lin\n  texture_paint: srgb\n";
// Has neither scene_linear nor rendering, which leaves only the colour space "Linear Rec.709" from
// the head for the rendering default.
constexpr char kWithNeither[] = "roles:\n  default: raw\n  data: raw\n  texture_paint: srgb\n";

nxBase* CreateRender() { return new apRenderNode; }
void DestroyNode(nxBase* node) { delete node; }

// Stands in for the image-map shader: a boolean "use_ocio".
class ImageMapStandIn : public nxBase {
 public:
  // A bare 0 would be an int; the cast gives the default the same type as the member it is bound
  // to.
  ImageMapStandIn() { Param(useOcio, "use_ocio", static_cast<unsigned char>(0)); }
  unsigned char useOcio = 0;
};
// The objects' tests share one stand-in default shader class in the process; this one is that
// shader with a switch, so that they see the parameters they expect whichever registers first.
class DefaultShaderStandIn : public objtest::DefaultShader {
 public:
  // The base constructor has already run, so whatever it declares keeps its place and the switch
  // comes after it.
  DefaultShaderStandIn() { Param(useOcio, "use_ocio", static_cast<unsigned char>(0)); }
  unsigned char useOcio = 0;
};

// Writes a configuration, points $OCIO at it and reads it; the built-in one again afterwards.
class ProjectColourSettings : public ::testing::Test {
 protected:
  // The projects are locals of the test bodies, so none is alive when the process-wide settings
  // are read again here.
  void TearDown() override {
    unsetenv("OCIO");
    // Has to follow unsetenv: with $OCIO still set, the reload would read the test's file again.
    nxOcioReloadConfig();
    if (!config_.empty()) unlink(config_.c_str());
    if (!saved_.empty()) unlink(saved_.c_str());
  }
  // Call this before constructing an apProject, because the project takes its default names from
  // the configuration loaded at that moment. It returns void because ASSERT_GE needs that, and a
  // failed assertion leaves only this helper, not the test that called it.
  void UseConfig(const char* roles) {
    // A table test takes several configurations in turn: each replaces the last.
    if (!config_.empty()) unlink(config_.c_str());
    std::string patternText = lvtest::TemporaryPattern("lv_project_ocio_");
    // mkstemp writes the final name over the pattern, so it needs this writable buffer. The buffer
    // belongs to a local string, hence the copy into config_.
    char* pattern = patternText.data();
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    close(fd);
    config_ = pattern;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the reload below opens the file.
    std::ofstream(config_) << kHead << roles;
    setenv("OCIO", config_.c_str(), 1);
    nxOcioReloadConfig();
  }
  // Reads a parameter of another type as text too: the unsigned char use_ocio comes back as "0".
  static std::string Text(apProject& project, const char* name) {
    nxString text;
    int index = 0;
    EXPECT_TRUE(project.FindParam(index, name)) << name;
    project.GetStringFromParam(index, text, nxWhoSystem);
    return text.Str();
  }
  // Starts from -1, which is no menu index, so a value that was not filled in cannot pass for a
  // real entry.
  static int Int(apProject& project, const char* name) {
    int value = -1;
    project.GetParam(name, value, nxWhoSystem);
    return value;
  }
  // The saved project file's text.
  std::string SavedText(apProject& project) {
    // Only the latest saved file is kept, so TearDown has a single one to delete.
    if (!saved_.empty()) unlink(saved_.c_str());
    std::string patternText = lvtest::TemporaryPattern("lv_project_saved_");
    char* pattern = patternText.data();
    const int fd = mkstemp(pattern);
    close(fd);
    unlink(pattern);
    // mkstemp wants its pattern characters at the end of the name, so the extension can only be
    // added afterwards.
    saved_ = std::string(pattern) + ".lvd";
    EXPECT_EQ(project.SaveFile(saved_.c_str()), 1);
    std::ifstream in(saved_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Both paths stay empty until a file is made, and the clean-up takes empty to mean there is
  // nothing to delete.
  std::string config_;
  std::string saved_;
};

TEST_F(ProjectColourSettings, RenderingDefaultOfEachConfiguration) {
  struct Case {
    const char* roles;
    const char* rendering;
  };
  // The order of preference is scene_linear, then rendering, then the colour space. In the first
  // row both roles point to lin, yet the expected text is "scene_linear": the parameter holds the
  // role's name, not the space behind it.
  const Case kCases[] = {{kWithSceneLinear, "scene_linear"},
                         {kWithRendering, "rendering"},
                         {kWithNeither, "Linear Rec.709"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.rendering);
    UseConfig(c.roles);
    // Built anew in each pass, after the configuration is loaded, and destroyed before the next
    // one replaces it.
    apProject project;
    EXPECT_EQ(Text(project, "ocio_role_for_rendering"), c.rendering);
    const auto& roles = nxOcio::gProjectSettings.rolesHint;
    // Turns the index back into a name through the menu, which shows that the constructor set the
    // two in step.
    EXPECT_EQ(std::string(roles.Key(Int(project, "ocio_tmp_role_idx_for_rendering")).Str()),
              c.rendering);
    // No configuration here lists this name or the next one as a role or colour space, so these
    // two defaults do not follow the roles blocks.
    EXPECT_EQ(Text(project, "ocio_role_for_shader_params"), "linear_rec709");
    EXPECT_EQ(Text(project, "ocio_role_for_8-bit_textures"), "sRGB_texture");
    EXPECT_EQ(Text(project, "ocio_display"), "sRGB");
    EXPECT_EQ(Text(project, "ocio_view"), "Standard");
    EXPECT_EQ(Text(project, "use_ocio"), "0");
    EXPECT_FALSE(project.IsOcioEnabled());
  }
}

TEST_F(ProjectColourSettings, AnIndexSetsItsNameAndRebuildsBothFilters) {
  UseConfig(kWithSceneLinear);
  apProject project;
  project.SetParam("use_ocio", static_cast<unsigned char>(1), nxWhoUser, false);
  EXPECT_TRUE(project.IsOcioEnabled());
  // Kept only to compare addresses. The settings own the filters and replace them below, so these
  // pointers must not be dereferenced after that.
  const nxFColFilter* shaderBefore = nxOcio::gProjectSettings.shaderParamsTransform.get();
  const nxFColFilter* texturesBefore = nxOcio::gProjectSettings.textures8BitTransform.get();
  ASSERT_NE(shaderBefore, nullptr);
  ASSERT_NE(texturesBefore, nullptr);
  const int rendering = nxOcio::gProjectSettings.rolesHint.FindKey("rendering");
  ASSERT_GE(rendering, 0);
  // The project starts on scene_linear, so this is a real change of name, although both roles lead
  // to lin. Only the rendering role moves, yet both the shader and the texture filter must be new
  // objects.
  project.SetParam("ocio_tmp_role_idx_for_rendering", rendering, nxWhoUser, false);
  EXPECT_EQ(Text(project, "ocio_role_for_rendering"), "rendering");
  EXPECT_NE(nxOcio::gProjectSettings.shaderParamsTransform.get(), nullptr);
  EXPECT_NE(nxOcio::gProjectSettings.shaderParamsTransform.get(), shaderBefore);
  EXPECT_NE(nxOcio::gProjectSettings.textures8BitTransform.get(), texturesBefore);
  // And a name sets its index.
  project.SetParam("ocio_role_for_8-bit_textures", nxString("default"), nxWhoUser);
  EXPECT_EQ(Int(project, "ocio_tmp_role_idx_for_8-bit_textures"),
            nxOcio::gProjectSettings.rolesHint.FindKey("default"));
}

TEST_F(ProjectColourSettings, AMissingRoleWarnsOnlyWhileOcioIsInUse) {
  UseConfig(kWithSceneLinear);
  apProject project;
  // The index of the default role. None of the names below is in the menu, so it has to survive
  // each row.
  const int index = Int(project, "ocio_tmp_role_idx_for_rendering");
  struct Case {
    unsigned char use;
    const char* role;
    const char* warning;
  };
  // The first two rows set the same name, so the second also shows that setting an unchanged name
  // is still checked once the switch is on. In each row the unknown name itself is kept, even
  // though the index does not follow it.
  const Case kCases[] = {
      {0, "nosuch", ""},
      {1, "nosuch",
       "Warning: Project Settings: Unable to find role \"nosuch\" in the current OCIO "
       "configuration\n"},
      // A name from a file is never a format.
      {1, "%s%n%d",
       "Warning: Project Settings: Unable to find role \"%s%n%d\" in the current OCIO "
       "configuration\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.role);
    // Set before the capture starts, so anything the switch itself prints stays out of the
    // comparison.
    project.SetParam("use_ocio", c.use, nxWhoSystem, false);
    testing::internal::CaptureStdout();
    project.SetParam("ocio_role_for_rendering", nxString(c.role), nxWhoUser);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, c.warning);
    EXPECT_EQ(Int(project, "ocio_tmp_role_idx_for_rendering"), index);
    EXPECT_EQ(Text(project, "ocio_role_for_rendering"), c.role);
  }
}

TEST_F(ProjectColourSettings, AnIndexOutOfRangeIsAnErrorAndKeepsTheName) {
  UseConfig(kWithRendering);
  apProject project;
  testing::internal::CaptureStderr();
  // 99 lies far beyond this small menu. The switch is still off, so unlike the warning for a
  // missing name, this error does not depend on OCIO being in use, and it goes to stderr rather
  // than stdout.
  project.SetParam("ocio_tmp_role_idx_for_rendering", 99, nxWhoUser, false);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "ERROR: There was a problem setting an OCIO role name. Please report this bug to "
            "Brightfold Software.\n");
  EXPECT_EQ(Text(project, "ocio_role_for_rendering"), "rendering");
  testing::internal::CaptureStderr();
  project.SetParam("ocio_tmp_idx_for_display", 99, nxWhoUser, false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: There was a problem setting an OCIO display. Please report this bug to "
            "Brightfold Software.\n");
  EXPECT_EQ(Text(project, "ocio_display"), "sRGB");
}

TEST_F(ProjectColourSettings, DisplayAndViewFollowTheirIndex) {
  UseConfig(kWithSceneLinear);
  apProject project;
  // The menu is keyed by display and view together, so one index stands for two names.
  const int raw = nxOcio::gProjectSettings.displayHint.FindKey(nxOcioDisplayView("sRGB", "Raw"));
  ASSERT_GE(raw, 0);
  project.SetParam("ocio_tmp_idx_for_display", raw, nxWhoUser, false);
  EXPECT_EQ(Text(project, "ocio_view"), "Raw");
  // Only the view is given; it is looked up together with the display the project already holds,
  // sRGB.
  project.SetParam("ocio_view", nxString("Standard"), nxWhoUser);
  EXPECT_EQ(Int(project, "ocio_tmp_idx_for_display"),
            nxOcio::gProjectSettings.displayHint.FindKey(nxOcioDisplayView("sRGB", "Standard")));
  // A pair the configuration does not have leaves the index and prints nothing.
  const int before = Int(project, "ocio_tmp_idx_for_display");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The view is still Standard, so the pair looked up is Projector and Standard, which the menu
  // lacks.
  project.SetParam("ocio_display", nxString("Projector"), nxWhoUser);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(Int(project, "ocio_tmp_idx_for_display"), before);
}

TEST_F(ProjectColourSettings, TheSwitchDecidesWhatASavedProjectHolds) {
  UseConfig(kWithSceneLinear);
  apProject project;
  // The leading tab and the " = " pin down the whole parameter name, so a longer name that
  // contains one of these cannot match.
  const char* kNames[] = {"\tuse_ocio = ",
                          "\tocio_display = ",
                          "\tocio_view = ",
                          "\tocio_role_for_rendering = ",
                          "\tocio_role_for_shader_params = ",
                          "\tocio_role_for_8-bit_textures = "};
  std::string text = SavedText(project);
  for (const char* name : kNames) EXPECT_EQ(text.find(name), std::string::npos) << name;
  project.SetParam("use_ocio", static_cast<unsigned char>(1), nxWhoUser, false);
  text = SavedText(project);
  for (const char* name : kNames) EXPECT_NE(text.find(name), std::string::npos) << name;
  // An index is only a position in the current configuration's menu, so the names are saved and
  // the indices are not, even with the switch on.
  EXPECT_EQ(text.find("ocio_tmp_"), std::string::npos);
  // Switching off again must drop the lines once more, not just leave them out of a project that
  // never used OCIO.
  project.SetParam("use_ocio", static_cast<unsigned char>(0), nxWhoUser, false);
  text = SavedText(project);
  for (const char* name : kNames) EXPECT_EQ(text.find(name), std::string::npos) << name;
}

TEST_F(ProjectColourSettings, TheMenusCarryTheirNamesAndTheSwitchEnablesThem) {
  UseConfig(kWithSceneLinear);
  apProject project;
  const struct {
    const char* param;
    const char* shown;
    bool followsSwitch;  // else enabled while OCIO is there at all
  } kRows[] = {{"use_ocio", "Use OCIO (experimental)", false},
               {"ocio_tmp_idx_for_display", "Display space", true},
               {"ocio_tmp_role_idx_for_rendering", "Rendering space", true},
               {"ocio_tmp_role_idx_for_shader_params", "Shader params (linear)", true},
               {"ocio_tmp_role_idx_for_8-bit_textures", "8-bit textures", true}};
  // The last 0 checks that the menus are disabled again after use, not merely disabled at the
  // start.
  for (unsigned char use : {0, 1, 0}) {
    SCOPED_TRACE(int(use));
    project.SetParam("use_ocio", use, nxWhoUser, false);
    for (const auto& row : kRows) {
      SCOPED_TRACE(row.param);
      int index = -1;
      ASSERT_TRUE(project.FindParam(index, row.param));
      EXPECT_EQ(std::string(project.ParamDisplayName(index).Str()), row.shown);
      // With use at 0 only the use_ocio row is expected to be enabled; with 1 every row is.
      EXPECT_EQ(project.IsParamGuiEnabled(index), !row.followsSwitch || use != 0);
    }
  }
}

TEST_F(ProjectColourSettings, TheSwitchReachesRenderNodes) {
  int id = -1;
  // The class pool is shared by the whole process, so the class is added only if no earlier test
  // has done so.
  if (!nxClasses.FindClassIdFromClassName(id, "render"))
    nxClasses.AddClass("render", "render", &CreateRender, &DestroyNode, nxString());
  UseConfig(kWithSceneLinear);
  Orvane::OVRect bounds;
  // The switch is handed on only when there is a main window. Declared before the project, the
  // window is also destroyed after it.
  apApplicationWindow window(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  apProject project;
  project.InitProject(&window);
  // Keeps whatever creating the node prints out of the test's output; the text is not checked.
  testing::internal::CaptureStdout();
  auto* render = dynamic_cast<apRenderNode*>(project.CreateChild("render"));
  testing::internal::GetCapturedStdout();
  ASSERT_NE(render, nullptr);
  project.SetParam("use_ocio", static_cast<unsigned char>(1), nxWhoUser, false);
  EXPECT_EQ(render->use_ocio_tonemap_and_display, 1);
  int softClip = 0;
  ASSERT_TRUE(render->FindParam(softClip, "soft_clip_effect"));
  // While the node uses OCIO for its display its own soft clip is disabled, and switching off must
  // enable it again.
  EXPECT_FALSE(render->IsParamGuiEnabled(softClip));
  project.SetParam("use_ocio", static_cast<unsigned char>(0), nxWhoUser, false);
  EXPECT_EQ(render->use_ocio_tonemap_and_display, 0);
  EXPECT_TRUE(render->IsParamGuiEnabled(softClip));
  project.SetActiveRenderNode(nullptr);
}

TEST_F(ProjectColourSettings, TheSwitchReachesImageMapsAndDefaultShaders) {
  lvapptest::RegisterTestClass<ImageMapStandIn>("image_map_shader");
  const lvapptest::ScopedTestClass<DefaultShaderStandIn> standIn("default_shader");
  UseConfig(kWithSceneLinear);
  Orvane::OVRect bounds;
  apApplicationWindow window(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  apProject project;
  project.InitProject(&window);
  testing::internal::CaptureStdout();
  nxBase* imageMap = project.CreateChild("image_map_shader");
  // A second image map serves as the parent, which puts the default shader two levels below the
  // project. The switch must therefore go down the tree and not stop at direct children.
  nxBase* group = project.CreateChild("image_map_shader");
  nxBase* inside = group ? group->CreateChild("default_shader") : nullptr;
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(imageMap && inside);
  ASSERT_NE(dynamic_cast<DefaultShaderStandIn*>(inside), nullptr);
  auto useOcio = [](nxBase* node) {
    // 9 is neither state of the switch, so a read that fills in nothing fails the comparison.
    unsigned char value = 9;
    node->GetParam("use_ocio", value, nxWhoSystem);
    return static_cast<int>(value);
  };
  // The switch must reach the nodes whether or not view updates are already suspended, and must
  // leave that state as it found it.
  for (const bool suspended : {false, true}) {
    SCOPED_TRACE(suspended);
    window.SetProjectViewUpdatesSuspended(suspended);
    project.SetParam("use_ocio", static_cast<unsigned char>(1), nxWhoUser, false);
    EXPECT_EQ(useOcio(imageMap), 1);
    EXPECT_EQ(useOcio(inside), 1);
    project.SetParam("use_ocio", static_cast<unsigned char>(0), nxWhoUser, false);
    EXPECT_EQ(useOcio(imageMap), 0);
    EXPECT_EQ(useOcio(inside), 0);
    EXPECT_EQ(window.AreProjectViewUpdatesSuspended(), suspended);
  }
  // The last pass leaves updates suspended, so they are resumed before the project and the window
  // are destroyed.
  window.SetProjectViewUpdatesSuspended(false);
}

}  // namespace
