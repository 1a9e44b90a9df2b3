// Tests of output file names: template completion, image types, substitution, the variable
// list, frame numbers, element names and subfolders.
#include "lvlib/rendernode/render_filenames.h"
#include "nxlib/render/render_gi_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <boost/filesystem.hpp>

#include "lvlib/app/command_line.h"
#include "lvlib/app/project.h"
#include "lvlib/rendernode/render_node.h"
#include "nxlib/nodes/changer.h"

namespace fs = boost::filesystem;

namespace {

// Checks output naming by putting templates into a render node or straight into the free filename
// functions and comparing the resulting names, mostly from tables of input and expected result.
// The node's verify methods rewrite the filename parameter in place and return only success, so
// the tests read the outcome back through the fixture's Param. The global apCommandLine steers the
// same methods and is shared by the tests, hence the fixture resets it around each one. Printed
// text is caught by capturing stdout or stderr, and folder creation is checked on a real temporary
// directory.
std::string S(const nxString& s) { return s.Str(); }

// A render node of its own, with the command line back at its defaults afterwards.
class RenderFilenames : public ::testing::Test {
 protected:
  // Resets the settings here as well as in TearDown, so a test starts from defaults even if code
  // outside this fixture has changed the global.
  void SetUp() override { apCommandLine = apCommandLineSettings(); }
  void TearDown() override {
    apCommandLine = apCommandLineSettings();
    // folder_ is empty unless the test called Folder(), so a test that touches no files removes
    // nothing.
    if (!folder_.empty()) fs::remove_all(folder_);
  }
  // Looks the parameter up by name and reads it as text, so the assertions see the stored template
  // after a verify call has rewritten it.
  std::string Param(const char* name) {
    nxString text;
    int index = 0;
    node.FindParam(index, name);
    node.GetStringFromParam(index, text, nxWhoSystem);
    return text.Str();
  }
  // A fresh folder for the test.
  fs::path Folder() {
    // Made on the first call and kept, so repeated calls within one test build paths under the
    // same folder. Each '%' in the unique_path model becomes a random hex digit, which keeps
    // parallel runs apart.
    if (folder_.empty()) {
      folder_ = fs::temp_directory_path() / fs::unique_path("lv-names-%%%%-%%%%");
      fs::create_directories(folder_);
    }
    return folder_;
  }

  apRenderNode node;
  fs::path folder_;
};

// Compared as a whole with what the main filename check prints, so a change in wording, blank
// lines or the final newline has to be made here too.
constexpr char kNoExtensionMessage[] =
    "Output filename has no known extension, so file type cannot be determined.\n\n"
    "Acceptable extensions are .bmp, .tif, .rgb, .sgi, .exr, .hdr\n\n"
    "\".tif\" will be added to the filename.\n";

TEST_F(RenderFilenames, MainTemplatesAreCompleted) {
  struct Case {
    const char* name;
    bool outputGiven;
    const char* completed;
    bool message;
  };
  // The pattern goes between base and extension with a dot before it, except where the base is
  // empty: ".exr" gives "%04d.exr", not ".%04d.exr". "frame%d.bmp" still gets a pattern, because
  // only "%01d" to "%09d" count as one already present.
  const Case kCases[] = {
      {"render", false, "render.%04d.tif", true},
      {"render.exr", false, "render.%04d.exr", false},
      {"render.tiff", false, "render.%04d.tiff", false},
      {"render.TIF", false, "render.%04d.TIF", false},
      {"shot_%03d.tif", false, "shot_%03d.tif", false},
      {".exr", false, "%04d.exr", false},
      {"out/.exr", false, "out/%04d.exr", false},
      {"render.final.exr", false, "render.final.%04d.exr", false},
      {"frame%d.bmp", false, "frame%d.%04d.bmp", false},
      // With -o only the extension is checked.
      {"out/render", true, "out/render.tif", true},
      {"out/x.%04d.exr", true, "out/x.%04d.exr", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    apCommandLine.outputGiven = c.outputGiven;
    node.SetParam("output_image_filename", c.name, nxWhoSystem);
    testing::internal::CaptureStdout();
    // The first argument is false, so no folders are made; rows such as "out/.exr" leave nothing
    // behind in the working directory.
    EXPECT_TRUE(node.VerifyImageFilename(false, {}));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Param("output_image_filename"), c.completed);
    EXPECT_EQ(out, c.message ? kNoExtensionMessage : "");
    // Completing a completed template changes nothing.
    testing::internal::CaptureStdout();
    node.VerifyImageFilename(false, {});
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Param("output_image_filename"), c.completed);
  }
}

TEST_F(RenderFilenames, ExtraTemplatesGetAFramePatternAndTheImageType) {
  struct Case {
    const char* name;
    bool extraGiven;
    const char* completed;
    bool message;
  };
  // The image type goes directly before the frame pattern and repeats the separator found there:
  // '_' in "elements_%04d.tif", '.' where there is none, as in "a%04d.exr". Directly after a slash
  // nothing precedes it. For "x.tiff" first ".tif" is added, then the pattern and the type, giving
  // "x.tiff.${IMAGETYPE}.%04d.tif".
  const Case kCases[] = {
      {"beauty.exr", false, "beauty.${IMAGETYPE}.%04d.exr", false},
      {"elements_%04d.tif", false, "elements_${IMAGETYPE}_%04d.tif", false},
      {"out/%04d.tif", false, "out/${IMAGETYPE}.%04d.tif", false},
      {"a%04d.exr", false, "a.${IMAGETYPE}.%04d.exr", false},
      // ".tiff" is not an extra extension.
      {"x.tiff", false, "x.tiff.${IMAGETYPE}.%04d.tif", true},
      {"e.IMAGETYPE.%02d.exr", false, "e.IMAGETYPE.%02d.exr", false},
      // With -ox neither frame pattern nor image type.
      {"extra.exr", true, "extra.exr", false},
  };
  // Render elements are off by default, and while they are off the verify call leaves the template
  // untouched, so every row would fail without this.
  node.SetParam("extra_output_images", static_cast<unsigned char>(1), nxWhoSystem, true);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    apCommandLine.extraOutputGiven = c.extraGiven;
    node.SetParam("extra_output_image_filename", c.name, nxWhoSystem);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(node.VerifyExtraImageFilename(false, {}));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Param("extra_output_image_filename"), c.completed);
    // Only the start of the message is compared; a row without a message merely requires that the
    // output does not begin with it.
    EXPECT_EQ(out.find("Extra output filename has no known extension") == 0, c.message) << out;
  }
  // The type is placed relative to a frame pattern with some name before it. Without a pattern, or
  // with the pattern at the very start, the name comes back unchanged.
  EXPECT_EQ(S(apInsertImageTypeVariable("plain.exr")), "plain.exr");
  EXPECT_EQ(S(apInsertImageTypeVariable("%04d.exr")), "%04d.exr");
}

// Even with true passed, as for a render that writes files, the call succeeds and adds neither
// extension nor pattern, because extra_output_images is still at its default of 0.
TEST_F(RenderFilenames, ExtraTemplateIsLeftAloneWhileElementsAreOff) {
  node.SetParam("extra_output_image_filename", "beauty", nxWhoSystem);
  EXPECT_TRUE(node.VerifyExtraImageFilename(true, {}));
  EXPECT_EQ(Param("extra_output_image_filename"), "beauty");
}

TEST_F(RenderFilenames, VariablesAreReplacedLongestNamesFirst) {
  // RENDER is a prefix of RENDERER and RENDERNODE, so it has to stand before them: the list is
  // applied from its end. Were RENDER applied first, "$RENDERNODE" would turn into "Render 1NODE".
  const apFilenameVariables v = {{"BUILDNUMBER", "4.8.64.0"},
                                 {"RENDER", "Render 1"},
                                 {"RENDERER", "Render 1"},
                                 {"RENDERNODE", "Render 1"},
                                 {"LVDNAME", "scene"}};
  struct Case {
    const char* name;
    const char* result;
  };
  // A bare "$NAME" needs no word boundary, so "$RENDERS" gives "Render 1S". A name missing from
  // the list, here CAMERA, keeps its "${...}" text, and "$$RENDER" loses only the dollar that
  // belongs to the variable.
  const Case kCases[] = {
      {"${RENDERNODE}_$RENDERNODE", "Render 1_Render 1"},
      {"$RENDERS", "Render 1S"},
      {"${CAMERA}/${LVDNAME}.$BUILDNUMBER", "${CAMERA}/scene.4.8.64.0"},
      {"$$RENDER", "$Render 1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(S(apFilenameWithVariables(c.name, v)), c.result);
  }
  nxString name("render_IMAGETYPE.%04d.tif");
  const int frame = 1;
  // The frame is expanded before the variables go in, so a '%' arriving with a variable's value
  // could not be taken for a frame pattern.
  ASSERT_TRUE(apFormatFrameNumber(name, &frame));
  apSubstituteFilenameVariablesWithImageType(name, kApBeautyImageType, v);
  EXPECT_EQ(S(name), "render_lvBeauty.0001.tif");
  // Both dollar forms must be replaced before the bare word is; the other way round,
  // "${IMAGETYPE}" would be left as "${lvAlpha}".
  nxString element("elements.${IMAGETYPE}.$IMAGETYPE");
  apSubstituteFilenameVariablesWithImageType(element, "lvAlpha", v);
  EXPECT_EQ(S(element), "elements.lvAlpha.lvAlpha");
}

TEST_F(RenderFilenames, TheVariableListFollowsTheNodeAndTheProject) {
  node.SetParam("name", nxString("Beauty"), nxWhoSystem);
  auto names = [](const apFilenameVariables& v) {
    std::string s;
    for (const auto& p : v) s += std::string(p.first.Str()) + "=" + p.second.Str() + ";";
    return s;
  };
  // The node has no camera or layer linked, so CAMERA, LAYER and RENDERLAYER are absent rather
  // than empty, and the null project leaves out LVDNAME.
  EXPECT_EQ(names(apRenderFilenameVariables(&node, nullptr)),
            "BUILDNUMBER=4.8.64.0;RENDER=Beauty;RENDERER=Beauty;RENDERNODE=Beauty;");
  apProject project;
  EXPECT_EQ(names(apRenderFilenameVariables(&node, &project)),
            "BUILDNUMBER=4.8.64.0;RENDER=Beauty;RENDERER=Beauty;RENDERNODE=Beauty;"
            "LVDNAME=Untitled;");
  project.SetParam("filename", nxString("/projects/valley.v2.lvd"), nxWhoSystem);
  // Only the last extension is dropped, so "valley.v2.lvd" gives "valley.v2". Using back() relies
  // on LVDNAME being the last entry of the list.
  EXPECT_EQ(S(apRenderFilenameVariables(&node, &project).back().second), "valley.v2");
}

TEST_F(RenderFilenames, RenderTimeVariables) {
  struct Case {
    long seconds;
    const char* renderSeconds;
    const char* renderTime;
  };
  // Hours appear only when there are some: 83 s is "01m23s", while 3725 = 3600 + 2*60 + 5 is
  // "1h02m05s". Hours do not roll over into days: 1000000 s is 277 h with 2800 s left, which is
  // 46m40s. The plain seconds have the form %g gives, hence "1e+06".
  const Case kCases[] = {
      {83, "83", "01m23s"}, {3725, "3725", "1h02m05s"}, {1000000, "1e+06", "277h46m40s"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.seconds);
    apFilenameVariables v;
    apAppendRenderTimeVariables(v, c.seconds);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(S(v[0].first), "RENDERSECONDS");
    EXPECT_EQ(S(v[0].second), c.renderSeconds);
    EXPECT_EQ(S(v[1].first), "RENDERTIME");
    EXPECT_EQ(S(v[1].second), c.renderTime);
  }
}

TEST_F(RenderFilenames, OnlyFramePatternsTakeTheFrameNumber) {
  struct Case {
    const char* name;
    const char* result;
  };
  // A width without a zero pads with blanks, so "%3d" gives "  7". Sequences such as "%s", "%n"
  // and "%%" must come through untouched; in a printf call they would read arguments that are not
  // there or collapse to a single '%'.
  const Case kCases[] = {
      {"img.%04d.bmp", "img.0007.bmp"}, {"x%d_%3d", "x7_  7"},    {"%s_%04d.tif", "%s_0007.tif"},
      {"100%.tif", "100%.tif"},         {"a%%b%n%x", "a%%b%n%x"}, {"plain.exr", "plain.exr"},
  };
  const int frame = 7;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(S(apFilenameWithFrameNumber(c.name, &frame)), c.result);
  }
  EXPECT_EQ(S(apFilenameWithFrameNumber("img.%04d.bmp", nullptr)), "img.%04d.bmp");
  EXPECT_TRUE(apHasFramePattern("a.%09d.exr"));
  // The test for a pattern is narrower than the expansion: "%d" is expanded by the frame number
  // above but does not count as a pattern here, and neither does a two-digit width.
  EXPECT_FALSE(apHasFramePattern("a.%d.exr"));
  EXPECT_FALSE(apHasFramePattern("a.%10d.exr"));

  // A name too long for the system is refused, unchanged, with an error.
  nxString tooLong(std::string(5000, 'a') + "%04d.tif");
  const nxString before = tooLong;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(apFormatFrameNumber(tooLong, &frame));
  const std::string err = testing::internal::GetCapturedStderr();
  // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
  // rest of the message open.
  EXPECT_EQ(err.rfind("ERROR: ", 0), 0u) << err;
  EXPECT_EQ(S(tooLong), S(before));
}

TEST_F(RenderFilenames, ElementNamesAndSubfolders) {
  // Subfolders are on by default; turning them off lets the names below be compared without a
  // folder being involved.
  node.SetParam("create_subfolders", static_cast<unsigned char>(0), nxWhoSystem, true);
  const apFilenameVariables v;
  // The last argument decides which formats are acceptable: with false ".bmp" becomes ".tif", with
  // true it becomes ".exr". Extensions that already suit are kept in their own spelling, as
  // ".TIFF" and ".hdr" show.
  EXPECT_EQ(S(node.ElementFilename("elements.${IMAGETYPE}.%04d.bmp", "lvAlpha", v, false)),
            "elements.lvAlpha.%04d.tif");
  EXPECT_EQ(S(node.ElementFilename("elements.${IMAGETYPE}.%04d.bmp", "lvSurfPos", v, true)),
            "elements.lvSurfPos.%04d.exr");
  EXPECT_EQ(S(node.ElementFilename("e.${IMAGETYPE}.%04d.TIFF", "lvAlpha", v, false)),
            "e.lvAlpha.%04d.TIFF");
  EXPECT_EQ(S(node.ElementFilename("e.${IMAGETYPE}.%04d.hdr", "lvSurfPos", v, true)),
            "e.lvSurfPos.%04d.hdr");

  const fs::path out = Folder() / "out";
  fs::create_directories(out);
  const std::string pattern = (out / "e.${IMAGETYPE}.%04d.exr").string();
  struct Case {
    unsigned char createSubfolders;
    unsigned char on, off;
    bool inSubfolder;
  };
  // The command line wins over the node's parameter in both directions: on = 1 gives a subfolder
  // although the parameter is 0, and off = 1 suppresses it although the parameter is 1. With
  // neither given, the parameter decides.
  const Case kCases[] = {{1, 0, 0, true}, {0, 1, 0, true}, {1, 0, 1, false}, {0, 0, 0, false}};
  for (const Case& c : kCases) {
    // Packs the three flags into decimal digits for the failure message; 101 means the parameter
    // is on and the command line switches it off.
    SCOPED_TRACE(int(c.createSubfolders) * 100 + c.on * 10 + c.off);
    node.SetParam("create_subfolders", c.createSubfolders, nxWhoSystem, true);
    apCommandLine.extraOutputSubfoldersOn = c.on;
    apCommandLine.extraOutputSubfoldersOff = c.off;
    const std::string name = S(node.ElementFilename(pattern.c_str(), "lvAlpha", v, false));
    const fs::path expected =
        c.inSubfolder ? out / "lvAlpha" / "e.lvAlpha.%04d.exr" : out / "e.lvAlpha.%04d.exr";
    EXPECT_EQ(name, expected.string());
  }
  // Building the name is enough to create the folder; no image has been written at this point.
  EXPECT_TRUE(fs::is_directory(out / "lvAlpha"));
  // Without a parent folder the name stays where it is.
  EXPECT_EQ(S(apInsertElementSubfolder("/no/such/folder/e.exr", "lvAlpha")),
            "/no/such/folder/e.exr");
}

TEST_F(RenderFilenames, FoldersAreMadeOnlyWhenFilesAreWritten) {
  // Two missing levels, so the check further down shows that the whole chain is made and not just
  // the last folder.
  const fs::path target = Folder() / "a" / "b" / "img.%04d.bmp";
  node.SetParam("output_image_filename", target.string().c_str(), nxWhoSystem);
  EXPECT_TRUE(node.VerifyImageFilename(false, {}));
  EXPECT_FALSE(fs::exists(Folder() / "a"));
  EXPECT_TRUE(node.VerifyImageFilename(true, {}));
  EXPECT_TRUE(fs::is_directory(Folder() / "a" / "b"));

  // A folder under a plain file cannot be made: the render does not start, and the error line
  // names the folder the system refused and why.
  std::ofstream(Folder() / "plain").put('x');
  const std::string blocked = (Folder() / "plain" / "sub" / "img.%04d.bmp").string();
  apCommandLine.outputGiven = apCommandLine.extraOutputGiven = true;  // names taken as they are
  node.SetParam("extra_output_images", static_cast<unsigned char>(1), nxWhoSystem, true);
  struct Case {
    const char* param;
    // A pointer to member lets one loop run both verify methods, whose signatures therefore have
    // to stay identical.
    bool (apRenderNode::*verify)(bool, const apFilenameVariables&);
    const char* message;
  };
  const Case kCases[] = {
      {"output_image_filename", &apRenderNode::VerifyImageFilename,
       "Cannot create the output file path."},
      {"extra_output_image_filename", &apRenderNode::VerifyExtraImageFilename,
       "Cannot create the output file path for extra output images (render elements)."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.param);
    // Both names go back to one without a folder before the row's own is blocked, so a blocked
    // name from the previous row cannot cause the failure.
    node.SetParam("output_image_filename", "img.bmp", nxWhoSystem);
    node.SetParam("extra_output_image_filename", "img.bmp", nxWhoSystem);
    node.SetParam(c.param, blocked.c_str(), nxWhoSystem);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE((node.*c.verify)(true, {}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The folder named is "plain/sub", the one that could not be made, not "plain", the file in
    // its way. The text after it is the system's wording for ENOTDIR, and the path line keeps
    // "%04d" because no frame is involved.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("ERROR: ") + c.message + " " + (Folder() / "plain" / "sub").string() +
                  ": Not a directory\n\nThe path is: " + blocked + "\n");
  }
  EXPECT_TRUE(apIsFloatImageFilename("a.EXR"));
  EXPECT_TRUE(apIsFloatImageFilename("a.hdr"));
  EXPECT_FALSE(apIsFloatImageFilename("a.tif"));
}

}  // namespace

namespace {

// The two GI cache names of the copy a render uses take the variables; the frame pattern stays
// for the frame. The folder of the file to be written is made with the frame number in it, and
// only when a cache file is written.
TEST_F(RenderFilenames, GICacheNamesTakeTheVariablesAndTheWrittenOnesFolderIsMade) {
  const apFilenameVariables v = {{"RENDERNODE", "Beauty"}, {"LVDNAME", "valley"}};
  nxRenderGISettings source;
  // The frame pattern appears in a folder name as well as in the file name, so the folder to be
  // made differs from frame to frame.
  const std::string write = (Folder() / "${RENDERNODE}" / "f%02d" / "gi_%04d.gic").string();
  source.SetParam("GI_cache_filename_to_write", nxString(write.c_str()), nxWhoSystem);
  source.SetParam("GI_cache_filename_to_read", nxString("caches/$LVDNAME.gic"), nxWhoSystem);
  nxRenderGISettings copy;
  apCopyGISettingsForRender(copy, source, v);
  EXPECT_EQ(S(copy.GI_cache_filename_to_write.FullPath()),
            (Folder() / "Beauty" / "f%02d" / "gi_%04d.gic").string());
  EXPECT_EQ(S(copy.GI_cache_filename_to_read.FullPath()), "caches/valley.gic");

  // The write switch of the copy is still off, so the call reports success without making a
  // folder.
  EXPECT_TRUE(node.VerifyGICacheOutputFilename(copy, 7));
  EXPECT_FALSE(fs::exists(Folder() / "Beauty")) << "no cache file is written";
  copy.SetParam("write_to_GI_cache_file", static_cast<unsigned char>(1), nxWhoSystem, true);
  ASSERT_TRUE(copy.ShouldWriteToGICacheFile());
  EXPECT_TRUE(node.VerifyGICacheOutputFilename(copy, 7));
  // Frame 7 through "f%02d" gives "f07": the frame goes into the whole path before its parent
  // folder is made.
  EXPECT_TRUE(fs::is_directory(Folder() / "Beauty" / "f07"));

  std::ofstream(Folder() / "plain").put('x');
  const std::string blocked = (Folder() / "plain" / "sub" / "gi_%04d.gic").string();
  copy.SetParam("GI_cache_filename_to_write", nxString(blocked.c_str()), nxWhoSystem);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(node.VerifyGICacheOutputFilename(copy, 7));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("ERROR: Cannot create the output file path for GI cache file. ", 0), 0u)
      << err;
  // The reported path already carries the frame, "gi_0007.gic", because the check works on the
  // expanded name.
  EXPECT_NE(err.find("The path is: " + (Folder() / "plain" / "sub" / "gi_0007.gic").string()),
            std::string::npos)
      << err;
}

}  // namespace

namespace {

// A base ending in '.' takes the frame pattern straight after it.
TEST_F(RenderFilenames, ABaseEndingInADotTakesThePatternStraightAfterIt) {
  EXPECT_EQ(S(apInsertFramePattern("render..exr", ".exr")), "render.%04d.exr");
  // In the file name this is a single backslash. It counts as a folder separator, so the base name
  // is empty and the pattern follows without a dot.
  EXPECT_EQ(S(apInsertFramePattern("out\\.tif", ".tif")), "out\\%04d.tif");
  EXPECT_EQ(S(apInsertFramePattern("render.exr", ".exr")), "render.%04d.exr");
}

}  // namespace
