// Tests of colour management: best matching, the menus, default selections, the OCIO filters
// and ToRender, against a tiny configuration written by the test.
#include "nxlib/image/colour_management.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "nxlib/image/man_rgb.h"
#include "tests/support/test_paths.h"

namespace {

// OpenColorIO reads $OCIO once per process, on first use: every case that touches the
// configuration runs in a child process of its own, and the test process never does. The child
// reports its mismatches as text.
std::string InChild(const std::string& ocio, const std::function<std::string()>& body) {
  // The child writes its report into fds[1] and the parent reads it from fds[0]; each side closes
  // the end it does not use. An empty report together with exit status 0 means success.
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // Set before body() runs, since the first use of the configuration fixes what the process
    // sees. The final 1 overwrites a value inherited from the shell, and the change stays in the
    // child.
    setenv("OCIO", ocio.c_str(), 1);
    const std::string report = body();
    // A failing write would lose the mismatches, so it ends the child with status 2, which the
    // parent turns into "child failed".
    if (!report.empty() && write(fds[1], report.data(), report.size()) < 0) _exit(2);
    // _exit skips the exit handlers and does not flush stdio buffers copied from the parent, and
    // it keeps the child from returning into gtest and running the remaining tests a second time.
    _exit(0);
  }
  // The parent must drop its own copy of the write end: read() reports the end of the data only
  // when no writer is left, so the loop below would otherwise wait for ever.
  close(fds[1]);
  std::string report;
  char buffer[512];
  ssize_t n;
  // Drained before waitpid: a report larger than the pipe's capacity blocks the child in write()
  // until somebody reads, and waiting for its exit first would deadlock.
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
    report.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal has no exit status, so WIFEXITED is tested first. The added text
  // makes a crash a mismatch even when the child reported nothing.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += "child failed";
  return report;
}

// Report::Equal prints nxString values through this. It stands ahead of Report because the name
// lookup made where the template is defined has to see it.
std::ostream& operator<<(std::ostream& os, const nxString& s) { return os << s.Str(); }

// Collects mismatches in a child, where gtest's assertions would go unseen.
class Report {
 public:
  // A and B may differ, as with an int against another integer type, but they must compare with ==
  // and both be streamable. The message is only built for a mismatch.
  template <class A, class B>
  void Equal(const A& actual, const B& expected, const std::string& what) {
    if (!(actual == expected)) {
      std::ostringstream s;
      s << what << ": got [" << actual << "] expected [" << expected << "]\n";
      text_ += s.str();
    }
  }
  // Several callers pass the captured error text as what, so that a failed prefix check shows what
  // was really printed. The newline keeps the report non-empty even when that text is empty, so
  // the failure still reaches the parent.
  void True(bool ok, const std::string& what) {
    if (!ok) text_ += what + "\n";
  }
  std::string Text() const { return text_; }

 private:
  std::string text_;
};

// Standard error of f, line by line.
template <class F>
std::string ErrOf(F f) {
  // gtest allows one capture of standard error at a time, so f must not call ErrOf itself.
  // Everything f prints is withheld from the console and returned.
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

// Counts newline characters, so an unterminated last line does not count: "a\nb" gives 1. The
// tests use it to require one complete error line.
int Lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// lin_srgb has no transform and so equals the reference space, while srgb_tex reaches it by the
// power 2.2: 0.5 in srgb_tex is about 0.2176 in lin_srgb. Two more spaces carry "sRGB" and "709"
// in their names, but the menu test expects only the linear one to be listed. With both active
// lists empty, displays and views keep the order written here.
constexpr char kConfig[] = R"(ocio_profile_version: 2
search_path: ""
strictparsing: true
roles:
  default: raw
  scene_linear: lin_srgb
  texture_paint: srgb_tex
file_rules:
  - !<Rule> {name: Default, colorspace: default}
displays:
  sRGB:
    - !<View> {name: Raw, colorspace: raw}
    - !<View> {name: Film, colorspace: srgb_tex}
  Other:
    - !<View> {name: Plain, colorspace: raw}
active_displays: []
active_views: []
colorspaces:
  - !<ColorSpace>
    name: raw
    isdata: true
  - !<ColorSpace>
    name: lin_srgb
  - !<ColorSpace>
    name: Linear Rec.709 (sRGB)
  - !<ColorSpace>
    name: srgb_tex
    to_scene_reference: !<ExponentTransform> {value: [2.2, 2.2, 2.2, 1]}
  - !<ColorSpace>
    name: sRGB 709 display
)";

// A role "linear_rec709" stands for that name itself. OpenColorIO keeps role names in lower
// case, so the role written "sRGB_texture" is "srgb_texture", not the exact name, and is matched
// as its stand-in. The active lists reorder the displays and views.
constexpr char kConfigWithStandIns[] = R"(ocio_profile_version: 2
search_path: ""
strictparsing: true
roles:
  default: raw
  linear_rec709: lin
  sRGB_texture: tex
file_rules:
  - !<Rule> {name: Default, colorspace: default}
displays:
  sRGB:
    - !<View> {name: Raw, colorspace: raw}
    - !<View> {name: Film, colorspace: tex}
  Other:
    - !<View> {name: Plain, colorspace: raw}
active_displays: [Other, sRGB]
active_views: [Film, Raw, Plain]
colorspaces:
  - !<ColorSpace>
    name: raw
    isdata: true
  - !<ColorSpace>
    name: lin
  - !<ColorSpace>
    name: tex
)";

// Two linear roles, one a utility space; nothing for the texture name.
constexpr char kConfigUtility[] = R"(ocio_profile_version: 2
search_path: ""
strictparsing: true
roles:
  default: raw
  scene_linear: lin_a
  utility_linear: lin_b
file_rules:
  - !<Rule> {name: Default, colorspace: default}
displays:
  sRGB:
    - !<View> {name: Raw, colorspace: raw}
active_displays: []
active_views: []
colorspaces:
  - !<ColorSpace>
    name: raw
    isdata: true
  - !<ColorSpace>
    name: lin_a
  - !<ColorSpace>
    name: lin_b
)";

// Gives each test a temporary directory of its own holding kConfig. A test may overwrite config_
// between two children, because each child reads the file anew.
class ColourManagement : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the end of the pattern in place, so it needs a writable buffer that
    // outlives the call; dir_ takes the finished name only after success.
    std::string patternText = lvtest::TemporaryPattern("lv_ocio_");
    char* pattern = patternText.data();
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    config_ = dir_ + "/config.ocio";
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // a child opens it.
    std::ofstream(config_) << kConfig;
  }
  void TearDown() override {
    // The file goes first, since rmdir removes only an empty directory.
    unlink(config_.c_str());
    rmdir(dir_.c_str());
  }
  std::string dir_;
  std::string config_;
};

// Hints are nodes and cannot be copied.
std::unique_ptr<nxKeyedIntHint<nxString>> MenuOf(const std::vector<const char*>& texts) {
  auto hint = std::make_unique<nxKeyedIntHint<nxString>>();
  // Key and text are the same string here, so one menu serves both the exact search over keys and
  // the weighted search over texts.
  for (const char* t : texts) hint->Add(t, t);
  return hint;
}

TEST(ColourManagementMatch, BestMatchWeightsTiesAndEmptyMenus) {
  struct Case {
    std::vector<const char*> items;
    std::vector<const char*> patterns;  // five, some empty
    int index;
    bool found;
  };
  // Scores are sums of the weights 5 to 1. In the second row "scene_linear" gets 5 and "Linear
  // sRGB" 5 + 4 = 9, so index 2 wins. In the "aaa" row both items reach 5, the second as 4 + 1,
  // and the first is kept. In the last row the items score 3 + 2 = 5 and 5 + 3 + 2 = 10.
  const Case kCases[] = {
      {{"raw", "scene_linear", "Linear sRGB"}, {"linear", "", "", "", ""}, 1, true},
      {{"raw", "scene_linear", "Linear sRGB"}, {"linear", "srgb", "", "", ""}, 2, true},
      // A later, lighter pattern cannot outweigh an earlier one; ties keep the first.
      {{"a 709", "b linear", "c linear"}, {"linear", "709", "", "", ""}, 1, true},
      {{"x", "y"}, {"linear", "709", "srgb", "utility", "scene"}, 0, false},
      {{}, {"linear", "709", "", "", ""}, 0, false},
      // Weights 5 to 1: the first pattern alone ties with the second and fifth together.
      {{"aaa", "bbb eee"}, {"aaa", "bbb", "ccc", "ddd", "eee"}, 0, true},
      {{"Utility - sRGB", "Utility - Linear - sRGB"},
       {"linear", "709", "srgb", "utility", "scene_linear"},
       1,
       true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.items.empty() ? "empty" : c.items[0]);
    const auto menuHolder = MenuOf(c.items);
    const nxKeyedIntHint<nxString>& menu = *menuHolder;
    // A value no search returns: the rows without a match expect 0, which shows that index is
    // written even when the answer is false.
    int index = -7;
    EXPECT_EQ(nxOcio::FindBestMatch(index, menu, c.patterns[0], c.patterns[1], c.patterns[2],
                                    c.patterns[3], c.patterns[4]),
              c.found);
    EXPECT_EQ(index, c.index);
  }
  int index = -1;
  // The overload with two patterns, given in mixed case: the second item scores 5 + 4 and "a"
  // nothing. The temporary menu lives until the end of the full expression, long enough for the
  // call.
  EXPECT_TRUE(nxOcio::FindBestMatch(index, *MenuOf({"a", "sRGB texture"}), "sRGB", "texture"));
  EXPECT_EQ(index, 1);
  // The keyed hint numbers its menu items as their values.
  const auto ab = MenuOf({"a", "b"});
  const nxKeyedIntHint<nxString>& menu = *ab;
  EXPECT_EQ(menu.Hint().NumMenuItems(), 2);
  EXPECT_EQ(menu.Hint().ValueFromMenuItemIndex(1), 1);
  EXPECT_EQ(menu.FindKey("b"), 1);
  EXPECT_EQ(menu.FindKey("c"), -1);
}

TEST(ColourManagementMatch, DefaultSelectionsPreferExactKeys) {
  // Every name that a default selection looks for is present as an exact key. "rendering" stands
  // ahead of "scene_linear", yet the rendering default is 2, so the choice goes by preference and
  // not by position.
  const auto exactHolder =
      MenuOf({"raw", "rendering", "scene_linear", "linear_rec709", "sRGB_texture"});
  const nxKeyedIntHint<nxString>& exact = *exactHolder;
  EXPECT_EQ(nxOcio::DefaultRenderingIndex(exact), 2);
  EXPECT_EQ(nxOcio::DefaultShaderParamsIndex(exact), 3);
  EXPECT_EQ(nxOcio::DefaultTextures8BitIndex(exact), 4);
  EXPECT_EQ(nxOcio::DefaultRenderingIndex(*MenuOf({"raw", "rendering"})), 1);
  // Without an exact key the choice falls to the weighted match, where "Linear space" beats
  // "scene". When no item scores, as in the next line, index 0 is still a valid selection.
  EXPECT_EQ(nxOcio::DefaultRenderingIndex(*MenuOf({"raw", "Linear space", "scene"})), 1);
  EXPECT_EQ(nxOcio::DefaultRenderingIndex(*MenuOf({"raw", "data"})), 0);
  // "rendering" weighs more than "scene".
  EXPECT_EQ(nxOcio::DefaultRenderingIndex(*MenuOf({"raw", "scene ref", "my rendering"})), 2);
  EXPECT_EQ(nxOcio::DefaultShaderParamsIndex(*MenuOf({"raw", "data"})), 0);
  EXPECT_EQ(nxOcio::DefaultTextures8BitIndex(*MenuOf({"raw", "data"})), 0);
}

TEST(ColourManagementMatch, ToRenderLeavesColoursWithoutATransform) {
  EXPECT_TRUE(nxHasOcio());
  EXPECT_FALSE(nxColourConvert::gProjectSettings.wideGamut);
  EXPECT_FALSE(nxColourConvert::gProjectSettings.spectral);
  // A precondition of the loop below: ToRender can only leave the tagged colours alone while no
  // transform is set. This case runs in the test process itself, so it must not touch the
  // configuration.
  ASSERT_EQ(nxOcio::gProjectSettings.shaderParamsTransform, nullptr);
  // Includes the three tags that ToRender converts when a transform exists. The components are
  // exactly representable, so exact comparison is right, and 2.0 shows that values above 1 are not
  // clamped.
  for (int32_t tag : {0, 1, 100, 200, 32100}) {
    SCOPED_TRACE(tag);
    const nxFCol c = nxManRgb(0.5f, 0.25f, 2.0f, tag).ToRender();
    EXPECT_EQ(c.r, 0.5f);
    EXPECT_EQ(c.g, 0.25f);
    EXPECT_EQ(c.b, 2.0f);
  }
  EXPECT_EQ(nxManRgb(0.5f, 0.25f, 2.0f, 100).ToDisplay().b, 2.0f);
}

TEST_F(ColourManagement, MenusFromAConfiguration) {
  EXPECT_EQ(InChild(config_,
                    [] {
                      Report r;
                      nxKeyedIntHint<nxString> roles;
                      const std::string err = ErrOf([&] { nxOcio::BuildHintForRoles(roles); });
                      r.Equal(err, std::string(), "no errors");
                      const std::vector<std::pair<std::string, std::string>> expected = {
                          {"default", "default (raw)"},
                          {"scene_linear", "scene_linear (lin_srgb)"},
                          {"texture_paint", "texture_paint (srgb_tex)"},
                          {"Linear Rec.709 (sRGB)", "Linear Rec.709 (sRGB)"},
                          {"linear_rec709", "linear_rec709, found: Linear Rec.709 (sRGB)"},
                          {"sRGB_texture", "sRGB_texture, found: texture_paint (srgb_tex)"},
                      };
                      r.Equal(roles.NumItems(), static_cast<int>(expected.size()), "role items");
                      // Bounded by both sizes: a menu that is too short shows up as a wrong count
                      // above and does not lead to a call of Key() with an index out of range.
                      for (size_t i = 0;
                           i < expected.size() && static_cast<int>(i) < roles.NumItems(); ++i) {
                        r.Equal(std::string(roles.Key(static_cast<int>(i)).Str()),
                                expected[i].first, "key");
                        r.Equal(std::string(roles.Text(static_cast<int>(i)).Str()),
                                expected[i].second, "text");
                      }
                      r.Equal(nxOcio::gProjectSettings.linearRec709Space,
                              nxString("Linear Rec.709 (sRGB)"), "linear stand-in");
                      // What is stored is the key of the item found, here the role
                      // "texture_paint", and not the space srgb_tex that the role points to.
                      r.Equal(nxOcio::gProjectSettings.sRGBTextureSpace, nxString("texture_paint"),
                              "texture stand-in");
                      r.Equal(nxOcio::DefaultRenderingIndex(roles), 1, "rendering default");
                      r.Equal(nxOcio::DefaultShaderParamsIndex(roles), 4, "shader default");
                      r.Equal(nxOcio::DefaultTextures8BitIndex(roles), 5, "texture default");

                      nxKeyedIntHint<nxOcioDisplayView> displays;
                      int defaultIndex = -1;
                      nxOcio::BuildHintForDisplay(true, defaultIndex, displays);
                      r.Equal(displays.NumItems(), 3, "display items");
                      if (displays.NumItems() == 3) {
                        r.Equal(displays.Text(0), nxString("Raw (sRGB)"), "display 0");
                        r.Equal(displays.Text(1), nxString("Film (sRGB)"), "display 1");
                        r.Equal(displays.Text(2), nxString("Plain (Other)"), "display 2");
                        // The key is (display, view), the reverse of the order in the text "Plain
                        // (Other)".
                        r.Equal(displays.Key(2).first, nxString("Other"), "display key");
                        r.Equal(displays.Key(2).second, nxString("Plain"), "view key");
                      }
                      r.Equal(defaultIndex, 0, "default display");
                      // Reuses the filled menu on purpose: one item afterwards shows that building
                      // clears the old ones, as adding to them would give four.
                      nxOcio::BuildHintForDisplay(false, defaultIndex, displays);
                      r.Equal(displays.NumItems(), 1, "without OCIO");
                      r.Equal(displays.Text(0), nxString("sRGB"), "without OCIO text");
                      return r.Text();
                    }),
            "");
}

std::string RolesAndDisplays() {
  std::string out;
  nxKeyedIntHint<nxString> roles;
  nxOcio::BuildHintForRoles(roles);
  for (int i = 0; i < roles.NumItems(); ++i)
    out += std::string(roles.Key(i).Str()) + "=" + roles.Text(i).Str() + "\n";
  out += std::string("linear: ") + nxOcio::gProjectSettings.linearRec709Space.Str() + "\n";
  out += std::string("texture: ") + nxOcio::gProjectSettings.sRGBTextureSpace.Str() + "\n";
  nxKeyedIntHint<nxOcioDisplayView> displays;
  int defaultIndex = -1;
  nxOcio::BuildHintForDisplay(true, defaultIndex, displays);
  for (int i = 0; i < displays.NumItems(); ++i) out += std::string(displays.Text(i).Str()) + "\n";
  out += "default " + std::to_string(defaultIndex) + "\n";
  return out;
}

TEST_F(ColourManagement, RolesOfTheStandInNamesAndUtilityMatches) {
  std::ofstream(config_) << kConfigWithStandIns;
  EXPECT_EQ(InChild(config_,
                    [] {
                      // Marker values that tell "left alone" from "set". The configuration has a
                      // role linear_rec709, so its marker survives as "linear: before", while the
                      // texture name is matched to srgb_texture and its marker is replaced.
                      nxOcio::gProjectSettings.linearRec709Space = "before";
                      nxOcio::gProjectSettings.sRGBTextureSpace = "earlier";
                      return RolesAndDisplays();
                    }),
            "default=default (raw)\n"
            "linear_rec709=linear_rec709 (lin)\n"
            "srgb_texture=srgb_texture (tex)\n"
            "sRGB_texture=sRGB_texture, found: srgb_texture (tex)\n"
            "linear: before\n"
            "texture: srgb_texture\n"
            "Plain (Other)\n"
            "Film (sRGB)\n"
            "Raw (sRGB)\n"
            "default 0\n");
  // The first child has ended by now, and what it stored in gProjectSettings ended with it. The
  // second child therefore starts from the parent's untouched settings, and its texture space
  // stays empty because nothing is found.
  std::ofstream(config_) << kConfigUtility;
  // "utility" weighs more than "scene_linear".
  EXPECT_EQ(InChild(config_, [] { return RolesAndDisplays(); }),
            "default=default (raw)\n"
            "scene_linear=scene_linear (lin_a)\n"
            "utility_linear=utility_linear (lin_b)\n"
            "linear_rec709=linear_rec709, found: utility_linear (lin_b)\n"
            "sRGB_texture=sRGB_texture < not found >\n"
            "linear: utility_linear\n"
            "texture: \n"
            "Raw (sRGB)\n"
            "default 0\n");
}

TEST_F(ColourManagement, FiltersAndToRender) {
  EXPECT_EQ(
      InChild(config_,
              [] {
                Report r;
                nxKeyedIntHint<nxString> roles;
                // Has to come before the filters: it stores the spaces that "linear_rec709" and
                // "sRGB_texture" fall back to when a filter is made.
                nxOcio::BuildHintForRoles(roles);
                const float encoded = 0.5f;
                const float linear = std::pow(0.5f, 2.2f);
                // Processors work in single precision and may approximate the power function, so
                // results are compared within 0.0001, far less than the gap between 0.5 and
                // 0.2176.
                auto near = [](float a, float b) { return std::fabs(a - b) < 1e-4f; };

                std::unique_ptr<nxOcioFilter> f = nxMakeOcioFilter("srgb_tex", "lin_srgb");
                r.True(f && near((*f)(nxFCol(encoded, encoded, encoded)).g, linear), "to linear");
                // The stand-in names find the spaces the role menu matched for them.
                f = nxMakeOcioFilter("sRGB_texture", "linear_rec709");
                r.True(f && near((*f)(nxFCol(encoded, 0, 0)).r, linear), "stand-ins");
                // A space the configuration lacks is an error of the project, said once when a
                // render makes its display filter.
                std::string err = ErrOf([&] {
                  // The missing space is tried once as source and once as target. Both attempts
                  // are only remembered, and the display filter made further down reports them
                  // together as one name.
                  f = nxMakeOcioFilter("nope", "raw");
                  r.True(!f, "unknown space gives none");
                  r.True(!nxMakeOcioFilter("raw", "nope"), "none again");
                });
                r.Equal(err, std::string(), "not said by the transforms");
                err = ErrOf([&] {
                  r.True(!nxMakeOcioDisplayFilter("nope", "sRGB", "Film"), "no display filter");
                  r.True(!nxMakeOcioDisplayFilter("nope", "sRGB", "Film"), "none again");
                });
                r.Equal(err,
                        std::string("ERROR: Colour management: the OCIO configuration ") +
                            std::getenv("OCIO") +
                            " has no colour space \"nope\": colours are not converted from or "
                            "to it\n",
                        "said once");

                // The opposite direction: the Film view is in srgb_tex, so the display filter
                // applies the inverse power and takes about 0.2176 back to 0.5.
                std::unique_ptr<nxOcioDisplayFilter> d =
                    nxMakeOcioDisplayFilter("lin_srgb", "sRGB", "Film");
                r.True(d && near((*d)(nxFCol(linear, linear, linear)).b, encoded), "display");
                // The display filter's input takes the stand-in's space, as the others do.
                d = nxMakeOcioDisplayFilter("linear_rec709", "sRGB", "Film");
                r.True(d && near((*d)(nxFCol(linear, linear, linear)).b, encoded),
                       "display from a stand-in");
                // An unknown view is handled unlike an unknown space: the call that fails prints
                // its own line at once, with the display prefix.
                err = ErrOf([&] { d = nxMakeOcioDisplayFilter("lin_srgb", "sRGB", "Missing"); });
                r.True(!d, "unknown view gives none");
                r.Equal(Lines(err), 1, "one display line");
                // rfind with position 0 can only match at the start, so this tests for a prefix
                // without searching the rest.
                r.True(err.rfind("nxOcioFilter: OpenColorIO Error: ", 0) == 0, err);

                // The file filter takes both ends from the project's settings, so the roles must
                // be set before it is made. useOcio has not been turned on at this point, and the
                // filter is made all the same.
                nxOcio::gProjectSettings.textures8BitRole = "texture_paint";
                nxOcio::gProjectSettings.renderingRole = "scene_linear";
                std::unique_ptr<nxOcioFileInputFilter> in = nxMakeOcioFileInputFilter("a.tif");
                r.True(in && near((*in)(nxFCol(encoded, encoded, encoded)).r, linear),
                       "file input");
                err = ErrOf([&] {
                  // The upper-case name shows that the extension is compared without regard to
                  // case. A null result here is no error, hence the check that nothing was
                  // printed.
                  r.True(!nxMakeOcioFileInputFilter("A.EXR"), "exr is linear");
                  r.True(!nxMakeOcioFileInputFilter("b.hdr"), "hdr is linear");
                });
                r.Equal(err, std::string(), "no lines for linear files");

                nxOcio::ProjectSettings& s = nxOcio::gProjectSettings;
                s.shaderParamsRole = "srgb_tex";
                s.renderingRole = "lin_srgb";
                // With the texture role equal to the rendering role its transform leaves 0.5 as it
                // is, whereas the shader transform gives about 0.2176. If the two roles were mixed
                // up, the check on textures8BitTransform would fail.
                s.textures8BitRole = "lin_srgb";  // apart from the shader role
                s.RemakeColourSpaceTransformShaderParams();
                s.RemakeColourSpaceTransform8bitTextures();
                r.True(!s.shaderParamsTransform, "no transform while useOcio is off");
                r.True(!s.textures8BitTransform, "no texture transform while useOcio is off");
                r.Equal(nxManRgb(encoded, 0, 0, 100).ToRender().r, encoded, "off: unchanged");
                // Changing useOcio or a role does nothing to transforms already made; they follow
                // only when the two Remake methods are called again, as here and after it is
                // turned off below.
                s.useOcio = true;
                s.RemakeColourSpaceTransformShaderParams();
                s.RemakeColourSpaceTransform8bitTextures();
                r.True(s.shaderParamsTransform != nullptr, "transform while on");
                r.True(s.textures8BitTransform != nullptr &&
                           near((*s.textures8BitTransform)(nxFCol(encoded, 0, 0)).r, encoded),
                       "texture transform from its own role");
                for (int32_t tag : {100, 200, 32100})
                  r.True(near(nxManRgb(encoded, 0, 0, tag).ToRender().r, linear), "converted tag");
                r.Equal(nxManRgb(encoded, 0, 0, 1).ToRender().r, encoded, "tag 1 unchanged");
                s.useOcio = false;
                s.RemakeColourSpaceTransformShaderParams();
                r.True(!s.shaderParamsTransform, "gone again");
                return r.Text();
              }),
      "");
}

// The project's settings made from the built-in configuration, which has neither stand-in's
// space: one ERROR line names both, however many filters and frames ask; the frame's colours
// pass unconverted. A new project says it again.
TEST_F(ColourManagement, SpacesTheBuiltInConfigurationLacksAreSaidOnceInOneLine) {
  EXPECT_EQ(
      InChild("",
              [] {
                Report r;
                // Compared as a whole, so the wording, the order of the two names and the single
                // newline all count.
                const std::string line =
                    "ERROR: Colour management: the built-in OCIO configuration (no $OCIO) has no "
                    "colour space \"linear_rec709\" or \"sRGB_texture\": colours are not "
                    "converted from or to them\n";
                nxOcio::ProjectSettings& s = nxOcio::gProjectSettings;
                // The second round expects the same line again: building the role menu forgets
                // what was already said. Without that reset err would be empty in round two.
                for (int project = 0; project < 2; ++project) {
                  std::string err = ErrOf([&] {
                    nxOcio::BuildHintForRoles(s.rolesHint);
                    s.renderingRole = s.rolesHint.Key(nxOcio::DefaultRenderingIndex(s.rolesHint));
                    s.shaderParamsRole =
                        s.rolesHint.Key(nxOcio::DefaultShaderParamsIndex(s.rolesHint));
                    s.textures8BitRole =
                        s.rolesHint.Key(nxOcio::DefaultTextures8BitIndex(s.rolesHint));
                    s.useOcio = 1;
                    s.RemakeColourSpaceTransformShaderParams();
                    s.RemakeColourSpaceTransform8bitTextures();
                    // Making the transforms only notes the missing spaces. The first display
                    // filter prints the line and the second adds nothing, so err holds it once.
                    for (int frame = 0; frame < 2; ++frame)
                      r.True(!nxMakeOcioDisplayFilter(s.renderingRole.Str(), "", ""),
                             "no display filter");
                  });
                  r.Equal(err, line, "one line");
                  r.True(!s.shaderParamsTransform && !s.textures8BitTransform, "no transforms");
                  r.Equal(nxManRgb(0.5f, 0.25f, 2.0f, 100).ToRender().g, 0.25f, "unconverted");
                }
                s.useOcio = 0;
                return r.Text();
              }),
      "");
}

TEST_F(ColourManagement, BadConfigurationFallsBackWithOneLineEach) {
  EXPECT_EQ(
      InChild(dir_ + "/missing.ocio",
              [] {
                Report r;
                nxKeyedIntHint<nxString> roles;
                std::string err = ErrOf([&] { nxOcio::BuildHintForRoles(roles); });
                r.Equal(Lines(err), 1, "roles: one line");
                r.True(err.rfind("OpenColorIO Error: ", 0) == 0, err);
                r.Equal(roles.NumItems(), 3, "fallback roles");
                if (roles.NumItems() == 3) {
                  r.Equal(roles.Text(0), nxString("scene_linear < No OCIO configuration >"), "r0");
                  r.Equal(roles.Text(1), nxString("linear_rec709 < No OCIO configuration >"), "r1");
                  r.Equal(roles.Text(2), nxString("sRGB_texture < No OCIO configuration >"), "r2");
                  r.Equal(roles.Key(1), nxString("linear_rec709"), "k1");
                }
                nxKeyedIntHint<nxOcioDisplayView> displays;
                int defaultIndex = -1;
                err = ErrOf([&] { nxOcio::BuildHintForDisplay(true, defaultIndex, displays); });
                r.Equal(Lines(err), 1, "display: one line");
                r.Equal(displays.NumItems(), 1, "fallback display");
                r.Equal(displays.Text(0), nxString("< No OCIO configuration >"), "display text");
                r.Equal(defaultIndex, 0, "default");
                // Pairs each factory with the prefix its error line must begin with, so that a
                // message can be traced to the call that failed. The pointer is turned into a bool
                // at once and the filter is destroyed there.
                struct Make {
                  const char* prefix;
                  std::function<bool()> made;
                };
                const Make makes[] = {
                    {"nxOcioTransform: OpenColorIO Error: ",
                     [] { return nxMakeOcioFilter("a", "b") != nullptr; }},
                    {"nxOcioFilter: OpenColorIO Error: ",
                     [] { return nxMakeOcioDisplayFilter("a", "b", "c") != nullptr; }},
                    {"nxOcioFileInputTransform: OpenColorIO Error: ",
                     [] { return nxMakeOcioFileInputFilter("x.png") != nullptr; }},
                };
                // "x.png" is used for the file filter because a name ending in ".exr" or ".hdr"
                // gives none silently and would fail the line count.
                for (const Make& m : makes) {
                  // Starts as true so that the check below passes only if the factory ran and
                  // returned null.
                  bool made = true;
                  err = ErrOf([&] { made = m.made(); });
                  r.True(!made, std::string("none from ") + m.prefix);
                  r.Equal(Lines(err), 1, m.prefix);
                  r.True(err.rfind(m.prefix, 0) == 0, err);
                }
                return r.Text();
              }),
      "");
}

}  // namespace
