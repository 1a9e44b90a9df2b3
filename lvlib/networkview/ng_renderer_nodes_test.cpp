// Tests of node drawing: looks of plain nodes, frames and notes, boxes, shadows and note bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "lvlib/networkview/ng_draw_style.h"
#include "lvlib/networkview/ng_drawing_for_tests.h"
#include "lvlib/networkview/ng_renderer.h"
#include "lvlib/networkview/ng_test_client.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/changer.h"

namespace {

using ngdrawtest::RecordingFonts;

const nxFCol kGrey(0.8f, 0.8f, 0.8f);
const ngBackgroundTone kMedium{};
const ngBackgroundTone kDark{true, false};
const ngBackgroundTone kLight{false, true};

// Alpha is not compared, so a test that depends on it checks it separately.
void ExpectColour(const nxFCol& got, const nxFCol& want) {
  EXPECT_NEAR(got.r, want.r, 1e-5);
  EXPECT_NEAR(got.g, want.g, 1e-5);
  EXPECT_NEAR(got.b, want.b, 1e-5);
}

// At zoom 0.25 the title is 24 * 0.25 = 6 points, too small to be compressed, and its alpha is
// 0.75 * 0.33 = 0.2475.
TEST(NgNodeLook, ADisabledNodeFadesItsBoxAndTitle) {
  const ngPlainNodeLook look =
      ngLookOfPlainNode(kGrey, false, false, false, 0.25f, 160, 20, kMedium, nxFCol());
  EXPECT_FLOAT_EQ(look.bodyAlpha, 0.15f);
  EXPECT_FLOAT_EQ(look.textAlpha, 0.75f * 0.33f);
  EXPECT_FLOAT_EQ(look.text.a, 0.2475f);
  EXPECT_FLOAT_EQ(look.pointSize, 6.0f);
  // No drop shadow for a disabled node, no glow without selection.
  EXPECT_FALSE(look.dropShadow.shown);
  EXPECT_FALSE(look.glow.shown);
}

// The zoom limit is exclusive. The selected case sits at zoom 1, far above it, so selection alone
// accounts for the missing bevel.
TEST(NgNodeLook, BevelsNeedAnUnselectedNodeAboveZoomPointThree) {
  struct Case {
    bool selected;
    float zoom;
    bool bevel;
  };
  const Case kCases[] = {{true, 1.0f, false}, {false, 0.3f, false}, {false, 0.31f, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.selected) + " " + std::to_string(c.zoom));
    const ngPlainNodeLook look =
        ngLookOfPlainNode(kGrey, true, c.selected, false, c.zoom, 160, 20, kMedium, nxFCol());
    EXPECT_EQ(look.bevel, c.bevel);
    EXPECT_EQ(look.glow.shown, c.selected);
  }
  // The box draws the side shading (black fading to clear) only with the bevel.
  ngdrawtest::Recorder gl;
  ngRenderer renderer;
  ngNode item;
  item.SetColour(kGrey);
  // The log is not cleared between the two draws below, so the later count speaks for zoom 0.5
  // only because the earlier one was zero.
  auto sideShading = [] {
    const std::vector<std::string>& calls = apTestGL::Calls();
    return std::count(calls.begin(), calls.end(), "color4f 0 0 0 0.25");
  };
  renderer.SetZoom(0.3);
  renderer.DrawNode(&item);
  EXPECT_EQ(sideShading(), 0);
  renderer.SetZoom(0.5);
  renderer.DrawNode(&item);
  EXPECT_GT(sideShading(), 0);
}

TEST(NgNodeDrawing, TheAnimatedBadgeSitsRightOfTheNode) {
  ngdrawtest::Recorder gl;
  ngRenderer renderer;
  ngNode item;
  item.SetSize(nxVector(100, 40, 1));
  renderer.DrawAnimatedBadge(&item, 40);
  // Without a texture the call leaves no trace, not even a pushMatrix. Both draws share one log,
  // so this check has to come first.
  EXPECT_TRUE(apTestGL::Calls().empty());
  renderer.SetIconTexturesForTesting(nullptr, ngdrawtest::RecordedTexture("badge"));
  renderer.DrawAnimatedBadge(&item, 40);
  // 20 for half the badge, 50 for half the node and 6 between them.
  EXPECT_EQ(apTestGL::Calls(),
            (std::vector<std::string>{"pushMatrix", "translated 76 0 0", "bind badge",
                                      "color4f 1 1 1 1", "begin 7", "texCoord 0 1",
                                      "vertex3f -20 -20 0", "texCoord 1 1", "vertex3f 20 -20 0",
                                      "texCoord 1 0", "vertex3f 20 20 0", "texCoord 0 0",
                                      "vertex3f -20 20 0", "end", "unbind badge", "popMatrix"}));
}

// The expected values fit a step that replaces a size above its limit by sqrt(limit * size), first
// with 7, then with 14. A plain title at zoom 0.5 is 12 points: sqrt(7 * 12) = 9.165, which is
// below 14 and stays. Input labels start from 20 points instead of 24. Frame titles are held at 10
// where the plain size is smaller.
TEST(NgNodeLook, ZoomedPointSizesAreCompressedTwiceAboveSevenAndFourteen) {
  struct Case {
    float zoom, plainTitle, frameTitle, inputLabel;
  };
  // 24 at zoom 1.5 is 36 points, 15.875 after the first square root, 14.908 after the second.
  const Case kCases[] = {{0.25f, 6.0f, 10.0f, 5.0f},
                         {0.5f, 9.1651514f, 10.0f, 8.3666003f},
                         {1.5f, 14.907820f, 14.907820f, 14.243570f},
                         {2.0f, 16.019496f, 16.019496f, 15.305712f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.zoom);
    EXPECT_NEAR(ngPlainTitlePointSize(c.zoom), c.plainTitle, 1e-3);
    EXPECT_NEAR(ngFrameTitlePointSize(c.zoom), c.frameTitle, 1e-3);
    EXPECT_NEAR(ngInputLabelPointSize(c.zoom), c.inputLabel, 1e-3);
  }
}

// Frame titles are held between 10 and 24 points, while plain ones shrink on with the zoom: 24 *
// 0.1 = 2.4. At that size the plain node's title is not drawn at all, but the group's still
// appears.
TEST(NgNodeLook, TitlePointSizesAtZoomPointOne) {
  EXPECT_FLOAT_EQ(ngPlainTitlePointSize(0.1f), 2.4f);
  EXPECT_FLOAT_EQ(ngFrameTitlePointSize(0.1f), 10.0f);
  EXPECT_FLOAT_EQ(ngFrameTitlePointSize(100.0f), 24.0f);
  ngdrawtest::Recorder gl;
  ngRenderer renderer;
  auto fonts = std::make_shared<RecordingFonts>();
  renderer.SetFonts(fonts);
  renderer.SetZoom(0.1);
  ngNode plain;
  plain.SetName(nxString("Plain"));
  renderer.DrawNode(&plain);
  EXPECT_TRUE(fonts->runs.empty());
  ngNode group;
  group.SetIsGroup(true);
  group.SetName(nxString("Group"));
  group.SetSize(nxVector(400, 200, 1));
  renderer.DrawGroupNode(&group);
  ASSERT_EQ(fonts->runs.size(), 1u);
  EXPECT_EQ(fonts->runs[0].slot, ngRenderer::kFrameTitleFontSlot);
  EXPECT_EQ(fonts->runs[0].faceSize, 10u);
}

// The base colour is orange in both phases; the highlight flag and the top colour change, the top
// by a factor of 1.25.
TEST(NgNodeLook, AFlashingGroupIsOrangeAndLitOnlyInItsOnPhases) {
  const nxFCol orange(1.0f, 0.5f, 0.0f);
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    const ngFrameLook look =
        ngLookOfGroup(kGrey, true, false, false, true, on, 1, 200, 100, kMedium, nxFCol());
    ExpectColour(look.colour, orange);
    EXPECT_EQ(look.highlighted, on);
    ExpectColour(look.top, on ? orange * 1.25f : orange);
  }
  // With flashing off and the fourth argument true, the top is brightened by the same factor, but
  // from the group's own grey: 0.8 * 1.25 = 1.
  const ngFrameLook still =
      ngLookOfGroup(kGrey, true, false, true, false, false, 1, 200, 100, kMedium, nxFCol());
  ExpectColour(still.top, kGrey * 1.25f);
}

// On a light background the title is black for dark and pale nodes alike. The last two cases have
// the same toned luminance yet get opposite titles, black on dark and white on medium, so
// luminance alone cannot decide the colour.
TEST(NgNodeLook, TitleColoursFollowTheBackgroundAndTheNodesLuminance) {
  const float ta = 1.0f;
  struct Case {
    const char* name;
    nxFCol colour;
    ngBackgroundTone tone;
    ngRGBA text;
  };
  // Toned to luminance 0.4 on the dark and the medium background.
  const float g = 0.4f / 0.7f;
  const Case kCases[] = {
      {"light, dark node", nxFCol(0.1f, 0.1f, 0.1f), kLight, {0, 0, 0, 0.8f * ta}},
      {"light, pale node", nxFCol(0.9f, 0.9f, 0.9f), kLight, {0, 0, 0, 0.8f * ta}},
      {"dark, luminance 0.4", nxFCol(g, g, g), kDark, {0, 0, 0, ta}},
      {"medium, luminance 0.4", nxFCol(0.4f, 0.4f, 0.4f), kMedium, {1, 1, 1, 0.8f * ta}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ngPlainNodeLook look =
        ngLookOfPlainNode(c.colour, true, false, false, 1, 160, 20, c.tone, nxFCol());
    EXPECT_NEAR(look.text.r, c.text.r, 1e-5);
    EXPECT_NEAR(look.text.a, c.text.a, 1e-5);
  }
  EXPECT_NEAR(ngLuminance(nxFCol(0.4f, 0.4f, 0.4f)), 0.4f, 1e-3);
}

TEST(NgNodeDrawing, BoxesShadowsAndThePlusSignBox) {
  ngdrawtest::Recorder gl;
  ngRenderer renderer;
  renderer.DrawBox(nxFCol(1, 1, 1), nxFCol(0.5f, 0.5f, 0.5f), true, false, -10, -5, 10, 5, 1, 0.5f);
  // Body, top bevel (darker at the very top) and bottom band: twelve corners, no side shading.
  EXPECT_EQ(apTestGL::Recorder::Matching("vertex3f").size(), 12u);
  // Six colour calls serve twelve corners, because GL keeps the current colour for the vertices
  // that follow.
  const std::vector<std::string> colours = apTestGL::Recorder::Matching("color4f");
  EXPECT_EQ(colours,
            (std::vector<std::string>{"color4f 0.5 0.5 0.5 0.5", "color4f 1 1 1 1",
                                      "color4f 1 1 1 1", "color4f 0.875 0.875 0.875 1",
                                      "color4f 0.5 0.5 0.5 0.5", "color4f 0.5 0.5 0.5 1"}));

  apTestGL::Calls().clear();
  renderer.DrawShadow(100, 40, 5, 1, 0, 0, 0.75f, 0, 0, 1);
  // Four bands of four corners and four fans of four points; the outside always clear.
  EXPECT_EQ(apTestGL::Recorder::Matching("vertex3f").size(), 32u);
  // A band has two outer and two inner corners, a fan three outer points and one inner. That makes
  // 4 * 2 + 4 * 3 = 20 clear points and 4 * 2 + 4 * 1 = 12 coloured ones.
  EXPECT_EQ(apTestGL::Recorder::Matching("color4f 0 0 1 0").size(), 20u);
  EXPECT_EQ(apTestGL::Recorder::Matching("color4f 1 0 0 0.75").size(), 12u);
  // The left band's outer bottom corner, shared with the bottom-left fan.
  EXPECT_EQ(apTestGL::Recorder::Matching("vertex3f -55 -15 0").size(), 2u);
  // The shared corner above is at -(100 / 2 + 5) and -(40 / 2 - 5). This point is the middle of
  // the rounded corner, which belongs to one fan and no band, hence a count of one.
  EXPECT_EQ(apTestGL::Recorder::Matching("vertex3f -52 -22 0").size(), 1u);

  apTestGL::Calls().clear();
  ngNode item;
  renderer.SetZoom(2);
  // A 14-unit square at zoom 2, inside the top right corner, with the attributes kept.
  EXPECT_EQ(renderer.DrawChildrenBox(&item, 20), 28);
  // The default node is 160 by 20, so its top right corner is (80, 10) and the square's corner at
  // (77, 7) lies 3 in from both edges. popAttrib comes last so that the line width does not leak
  // into later drawing.
  EXPECT_EQ(apTestGL::Recorder::Matching("lineWidth").front(), "lineWidth 8");
  EXPECT_EQ(apTestGL::Recorder::Matching("vertex3f 77 7 0").size(), 1u);
  EXPECT_EQ(apTestGL::Calls().back(), "popAttrib");
}

// The note's parameters as the note node has them.
class TestNote : public nxBase {
 public:
  // The note's text reaches the renderer through its parameter name, so these names must match the
  // ones the drawing code asks for.
  TestNote() {
    Param(text, "gui_note_text", nxString());
    Param(ink, "gui_note_text_colour", nxManRgb(0, 0, 0, 100));
    Param(useCustom, "gui_note_use_custom_text_size", static_cast<unsigned char>(0));
    Param(size, "gui_note_custom_text_size", 10);
  }
  nxString text;
  nxManRgb ink;
  unsigned char useCustom = 0;
  int size = 10;
};

TEST(NgNodeLook, ANoteThirtyPixelsWideShowsAnEllipsisForItsText) {
  ngdrawtest::Recorder gl;
  ngtest::TestClient client;
  auto fonts = std::make_shared<RecordingFonts>();
  client.renderer.SetFonts(fonts);
  client.renderer.SetViewport(600, 400, false);
  struct Case {
    double width;
    const char* text;
    std::vector<std::string> body;
  };
  const Case kCases[] = {
      {30, "Some words", {"..."}},
      {30, "", {}},
      {200, "Some words", {"Some words"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.width) + " " + c.text);
    TestNote node;
    node.SetParam("gui_note_text", nxString(c.text), nxWhoSystem);
    // The item is given the address of a node that lives for one pass of the loop, which is why it
    // is removed before the pass ends.
    ngNode* note = client.Add("Note", 0, 0, c.width, 200, &node);
    note->SetIsNote(true);
    fonts->runs.clear();
    client.renderer.DrawNoteNode(note);
    // The note's title is drawn in the frame title's slot and is left out here, so that only text
    // from the body is compared.
    std::vector<std::string> body;
    for (const ngdrawtest::Run& run : fonts->runs)
      if (run.slot != ngRenderer::kFrameTitleFontSlot) body.push_back(run.text);
    EXPECT_EQ(body, c.body);
    client.RemoveItem(note);
  }
}

}  // namespace
