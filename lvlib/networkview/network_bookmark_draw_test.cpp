// Tests of what the bookmark bar's buttons draw: panels, labels and icons in each state.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/group_node.h"
#include "lvlib/networkview/network_bookmark.h"
#include "lvlib/networkview/network_group_menu_button.h"
#include "lvlib/networkview/network_scroll_button.h"
#include "lvlib/networkview/ng_drawing_for_tests.h"
#include "lvlib/networkview/ng_renderer.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "orvane/graphics/bitmap_opengl_texture.h"
#include "orvane/graphics/graphics_imp.h"
#include "orvane/resources/bitmap.h"

namespace {

using Rgba = std::array<float, 4>;

// Text runs also go into the call record, so the colour they are drawn in can be read.
class LoggedFonts : public ngdrawtest::RecordingFonts {
 public:
  // The base keeps the text and its position in runs. The extra "text" record falls in order among
  // the color4f calls, which lets Read tell which colour was current. A null font leaves no such
  // record.
  void DrawText(FTFont* font, const char* text, float x, float y, float scale) override {
    RecordingFonts::DrawText(font, text, x, y, scale);
    if (font) apTestGL::Record("text");
  }
};

// A texture that records where its coordinates go.
class TexCoordImp : public Orvane::details::OVBitmapOpenGLTextureImp {
 public:
  void NormalisedTexCoord2f(float s, float, float t, float) override {
    apTestGL::Record("texCoord", s, t);
  }
  // Does nothing, so preparing the texture adds no calls to the log.
  void SetupTexture(Orvane::OVOpenGLContext*, Orvane::OVBitmap*, uint32_t&, bool) override {}
  // Logged together with the cleanup below, so a test can check where they fall around the quad.
  void SetupForRender() override { apTestGL::Record("setupForRender"); }
  void CleanupAfterRender() override { apTestGL::Record("cleanupAfterRender"); }
};

// What was drawn between one begin and its end. Colours set before and inside are kept apart
// because an icon takes one colour from outside while a panel changes colour between its edges.
struct Quad {
  Rgba colourBefore{};        // the colour current at its begin
  std::vector<Rgba> colours;  // set inside it
  std::vector<std::array<float, 3>> vertices;
  std::vector<std::array<float, 2>> texCoords;  // each before the vertex of the same index
  // at(0) throws for a quad without vertices instead of reading past the end.
  float Min(int axis) const {
    float m = vertices.at(0)[axis];
    for (const auto& v : vertices) m = std::min(m, v[axis]);
    return m;
  }
  float Max(int axis) const {
    float m = vertices.at(0)[axis];
    for (const auto& v : vertices) m = std::max(m, v[axis]);
    return m;
  }
};

// What the recorded calls drew: the quads, and the colour of each text run.
struct Drawn {
  std::vector<Quad> quads;
  std::vector<Rgba> textColours;
};

// Replays the call log in order as a small state machine. The current colour carries over from
// call to call, as it does in OpenGL, and open points at the quad being filled, or is null outside
// one. Calls with other names are passed over.
Drawn Read() {
  Drawn drawn;
  Rgba current{};
  Quad* open = nullptr;
  for (const std::string& call : apTestGL::Calls()) {
    std::istringstream in(call);
    std::string name;
    in >> name;
    if (name == "color4f") {
      in >> current[0] >> current[1] >> current[2] >> current[3];
      // A colour set inside a quad also stays current after it, so it counts for later quads and
      // text too.
      if (open) open->colours.push_back(current);
    } else if (name == "begin") {
      uint32_t mode = 0;
      in >> mode;
      // For other primitives open stays null, so their vertices and coordinates are dropped.
      if (mode != Orvane::kOVGLQuads) continue;
      drawn.quads.emplace_back();
      // Taken afresh after each emplace_back, because growing the vector can move the quads and
      // leave an older pointer dangling.
      open = &drawn.quads.back();
      open->colourBefore = current;
    } else if (name == "end") {
      open = nullptr;
    } else if (name == "vertex3f" && open) {
      std::array<float, 3> v{};
      in >> v[0] >> v[1] >> v[2];
      open->vertices.push_back(v);
    } else if (name == "texCoord" && open) {
      std::array<float, 2> t{};
      in >> t[0] >> t[1];
      open->texCoords.push_back(t);
    } else if (name == "text") {
      drawn.textColours.push_back(current);
    }
  }
  return drawn;
}

void ExpectColour(const Rgba& got, float r, float g, float b, float a) {
  // The values have been written to the log as text and parsed back, so they are compared with a
  // small tolerance.
  EXPECT_NEAR(got[0], r, 1e-5f);
  EXPECT_NEAR(got[1], g, 1e-5f);
  EXPECT_NEAR(got[2], b, 1e-5f);
  EXPECT_NEAR(got[3], a, 1e-5f);
}

// The panel covers the button and shades from the bottom colour to the top colour.
void ExpectPanel(const Quad& panel, const ngItem& button, const std::array<float, 3>& top,
                 const std::array<float, 3>& bottom, float topAlpha, float bottomAlpha) {
  EXPECT_FLOAT_EQ(panel.Min(0), button.x);
  EXPECT_FLOAT_EQ(panel.Max(0), button.x + button.width);
  EXPECT_FLOAT_EQ(panel.Min(1), button.y);
  EXPECT_FLOAT_EQ(panel.Max(1), button.y + button.height);
  ASSERT_GE(panel.colours.size(), 2u);
  // The first colour set inside the quad is the bottom one and the second the top one. The size
  // check above keeps both reads in range.
  ExpectColour(panel.colours[0], bottom[0], bottom[1], bottom[2], bottomAlpha);
  ExpectColour(panel.colours[1], top[0], top[1], top[2], topAlpha);
}

// The 16 by 16 icon in white at the opacity with its bottom left corner at (x, y).
void ExpectIcon(const Quad& icon, float x, float y, float opacity) {
  ExpectColour(icon.colourBefore, 1, 1, 1, opacity);
  // No colour may be set inside the quad, so the opacity holds for the whole icon.
  EXPECT_TRUE(icon.colours.empty());
  EXPECT_FLOAT_EQ(icon.Min(0), x);
  EXPECT_FLOAT_EQ(icon.Max(0), x + 16);
  EXPECT_FLOAT_EQ(icon.Min(1), y);
  EXPECT_FLOAT_EQ(icon.Max(1), y + 16);
}

// The fixed left edge and width give the tests their numbers: the label limit is 80 - 8 = 72 and a
// centred icon starts at (80 - 16) / 2 = 32.
void Place(ngItem& button, float y, float height) {
  button.x = 0;
  button.y = y;
  button.width = 80;
  button.height = height;
}

class BarButtonDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    int id = -1;
    // SetUp runs before each test but the class pool is shared, so the class is added only when it
    // is absent.
    if (!nxClasses.FindClassIdFromClassName(id, nxString("group")))
      nxClasses.AddClass(nxString(), nxString("group"), apCreateGroupNode, apDestroyGroupNode,
                         nxString());
    fonts = std::make_shared<LoggedFonts>();
    renderer.SetFonts(fonts);
    // Slot 1 is the medium font the labels use. A fatal failure in SetUp keeps the test body from
    // running without it.
    ASSERT_NE(fonts->fonts[1], nullptr) << "DejaVu Sans is needed";
    root = std::make_unique<nxBase>();
  }
  // A red group: its bookmark colour is (1, 0, 0) whatever the gamma.
  nxBase* RedGroup(const char* name) {
    nxBase* group = nxClasses.CreateObject(nxString("group"), root.get(), 1);
    group->SetName(nxString(name));
    int index = -1;
    EXPECT_TRUE(group->FindParam(index, "gui_node_colour"));
    // Components of 0 and 1 stay the same under any gamma power, which keeps the expected colours
    // exact.
    group->SetParam(index, nxManRgb(1.0f, 0.0f, 0.0f), nxWhoSystem, true);
    return group;
  }
  // Measures with the same font the renderer draws with, so the expectations hold whatever its
  // metrics are.
  float MediumWidth(const char* text) const { return FTGLFonts::Advance(fonts->fonts[1], text); }

  // Members are destroyed in reverse order, so the recorder, declared first, outlives the
  // renderer, the fonts and the nodes.
  ngdrawtest::Recorder gl;
  ngRenderer renderer;
  std::shared_ptr<LoggedFonts> fonts;
  std::unique_ptr<nxBase> root;
};

TEST_F(BarButtonDrawing, ABookmarkShowsItsColourAndItsNameCutUnlessLit) {
  const char kLong[] = "A group with a name far too long for the column";
  struct Case {
    const char* state;
    bool lit;
    const char* name;
    std::array<float, 3> top, bottom;
    float topAlpha, bottomAlpha, grey;
    bool cut;
  };
  // The colours fit a simple pattern for a component c. The bottom is c / 2 normally and c when
  // lit; the top is 0.1 + 0.35c normally and 0.1 + 0.7c when lit. Red therefore gives a normal top
  // of (0.45, 0.1, 0.1) and a lit top of (0.8, 0.1, 0.1).
  const Case kCases[] = {
      {"normal", false, "Rocks", {0.45f, 0.1f, 0.1f}, {0.5f, 0, 0}, 0.7f, 0.8f, 1, false},
      {"normal, long", false, kLong, {0.45f, 0.1f, 0.1f}, {0.5f, 0, 0}, 0.7f, 0.8f, 1, true},
      {"lit, long", true, kLong, {0.8f, 0.1f, 0.1f}, {1, 0, 0}, 1, 1, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.state);
    // Both logs outlive a case, and the counts below expect only what this case drew.
    apTestGL::Calls().clear();
    fonts->runs.clear();
    apNetworkBookmark bookmark(RedGroup(c.name), &renderer, nullptr);
    Place(bookmark, 40, 24);
    if (c.lit)
      bookmark.DrawHighlighted();
    else
      bookmark.Draw();
    const Drawn drawn = Read();
    // A single quad, the panel, since a bookmark has no icon.
    ASSERT_EQ(drawn.quads.size(), 1u);
    ExpectPanel(drawn.quads[0], bookmark, c.top, c.bottom, c.topAlpha, c.bottomAlpha);
    ASSERT_EQ(fonts->runs.size(), 1u);
    const ngdrawtest::Run& run = fonts->runs[0];
    EXPECT_EQ(run.slot, 1);
    EXPECT_FLOAT_EQ(run.x, 4);
    // The button's bottom edge plus half its height, less 4, puts the baseline at 48.
    EXPECT_FLOAT_EQ(run.y, 40 + 12 - 4);
    EXPECT_FLOAT_EQ(run.scale, 1);
    ExpectColour(drawn.textColours.at(0), c.grey, c.grey, c.grey, 0.75f);
    if (c.cut) {
      EXPECT_EQ(run.text.substr(run.text.size() - 3), "...");
      // The dots are part of the measured text, so the cut label including them has to stay under
      // 72.
      EXPECT_LT(MediumWidth(run.text.c_str()), 80 - 8);
    } else {
      // The tooltip is the group's full name, so this also shows that the long name is not cut
      // when lit.
      EXPECT_EQ(run.text, bookmark.GetTooltipText());
    }
  }
}

TEST_F(BarButtonDrawing, ALabelIsClippedOnlyWhenWiderThanTheButtonLessEight) {
  apNetworkBookmark bookmark(RedGroup("Terrain"), &renderer, nullptr);
  const float width = MediumWidth("Terrain");
  ASSERT_GT(width, 0);
  EXPECT_FLOAT_EQ(bookmark.GetLabelWidth(), width);
  // Probes the limit from both sides: at width + 8 the label fits exactly, and one pixel less
  // clips it.
  bookmark.width = width + 8;
  EXPECT_FALSE(bookmark.IsLabelClipped());
  bookmark.width = width + 7;
  EXPECT_TRUE(bookmark.IsLabelClipped());
  // Without a renderer nothing is measured or drawn.
  apNetworkBookmark bare(RedGroup("Terrain"), nullptr, nullptr);
  EXPECT_EQ(bare.GetLabelWidth(), 0);
  apTestGL::Calls().clear();
  // The panel helper and the label code both stop without a renderer, so not one call is logged.
  bare.Draw();
  EXPECT_TRUE(apTestGL::Calls().empty());
}

TEST_F(BarButtonDrawing, TheUpButtonIsGreyWithItsLabelAfterTheIcon) {
  struct Case {
    bool lit;
    std::array<float, 3> top, bottom;
    float topAlpha, bottomAlpha, grey, iconAlpha;
  };
  // The button's own grey of 0.5 follows the same pattern as the bookmarks: a normal top of 0.1 +
  // 0.35 * 0.5 = 0.275 and a lit top of 0.1 + 0.7 * 0.5 = 0.45.
  const Case kCases[] = {
      {false, {0.275f, 0.275f, 0.275f}, {0.25f, 0.25f, 0.25f}, 0.7f, 0.8f, 1, 0.6f},
      {true, {0.45f, 0.45f, 0.45f}, {0.5f, 0.5f, 0.5f}, 1, 1, 0, 0.9f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lit);
    apTestGL::Calls().clear();
    fonts->runs.clear();
    apNetworkUpButton up(&renderer, nullptr);
    // The icon object exists even though the button was given no view.
    ASSERT_NE(up.GetIcon(), nullptr);
    Place(up, 100, 24);
    if (c.lit)
      up.DrawHighlighted();
    else
      up.Draw();
    const Drawn drawn = Read();
    ASSERT_EQ(drawn.quads.size(), 2u);
    ExpectPanel(drawn.quads[0], up, c.top, c.bottom, c.topAlpha, c.bottomAlpha);
    // The icon starts 4 from the left and is centred in height: 100 + (24 - 16) / 2 = 104.
    ExpectIcon(drawn.quads[1], 4, 104, c.iconAlpha);
    ASSERT_EQ(fonts->runs.size(), 1u);
    EXPECT_EQ(fonts->runs[0].text, "Up Level");
    // The left margin, the icon's width and a gap of 2 put the label at 22.
    EXPECT_FLOAT_EQ(fonts->runs[0].x, 4 + 16 + 2);
    EXPECT_FLOAT_EQ(fonts->runs[0].y, 100 + 12 - 4);
    ExpectColour(drawn.textColours.at(0), c.grey, c.grey, c.grey, 0.75f);
  }
}

TEST_F(BarButtonDrawing, ScrollButtonsFadeWhileDisabledAndLightOnlyWhileEnabled) {
  const std::array<float, 3> kTop{0.275f, 0.275f, 0.275f}, kBottom{0.25f, 0.25f, 0.25f};
  const std::array<float, 3> kLitTop{0.45f, 0.45f, 0.45f}, kLitBottom{0.5f, 0.5f, 0.5f};
  struct Case {
    const char* state;
    bool enabled, lit;
    std::array<float, 3> top, bottom;
    float topAlpha, bottomAlpha, iconAlpha;
  };
  // Disabling lowers only the opacities, from 0.7, 0.8 and 0.6 to 0.3, 0.4 and 0.2, and keeps the
  // colours. The last two rows are equal because a disabled button ignores the highlight.
  const Case kCases[] = {
      {"enabled", true, false, kTop, kBottom, 0.7f, 0.8f, 0.6f},
      {"enabled, lit", true, true, kLitTop, kLitBottom, 1, 1, 1},
      {"disabled", false, false, kTop, kBottom, 0.3f, 0.4f, 0.2f},
      {"disabled, lit", false, true, kTop, kBottom, 0.3f, 0.4f, 0.2f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.state);
    apTestGL::Calls().clear();
    apNetworkScrollButton down(&renderer, nullptr, nullptr, 0);
    down.SetEnabled(c.enabled);
    Place(down, 16, 16);
    if (c.lit)
      down.DrawHighlighted();
    else
      down.Draw();
    const Drawn drawn = Read();
    ASSERT_EQ(drawn.quads.size(), 2u);
    ExpectPanel(drawn.quads[0], down, c.top, c.bottom, c.topAlpha, c.bottomAlpha);
    // Centred, no shift.
    ExpectIcon(drawn.quads[1], 32, 16, c.iconAlpha);
  }
  // The runs are not cleared between the cases, so this one check covers all four: scroll buttons
  // draw no text.
  EXPECT_TRUE(fonts->runs.empty());
}

TEST_F(BarButtonDrawing, TheGroupMenuIconSitsRightOfCentreWithItsFirstRowAtTheTop) {
  apNetworkGroupMenuButton button(&renderer, nullptr, nullptr);
  Place(button, 152, 16);
  ASSERT_NE(button.GetIcon(), nullptr);
  // Has to be in place before the button draws, so that the texture coordinates reach the log.
  button.GetIcon()->SetImplementationForTesting(new TexCoordImp());
  Orvane::OVBitmap bitmap(16, 16, false);
  button.GetIcon()->SetBitmap(&bitmap, true);
  for (bool lit : {false, true}) {
    SCOPED_TRACE(lit);
    apTestGL::Calls().clear();
    if (lit)
      button.DrawHighlighted();
    else
      button.Draw();
    const Drawn drawn = Read();
    ASSERT_EQ(drawn.quads.size(), 2u);
    const std::array<float, 3> grey{0.5f, 0.5f, 0.5f};
    if (lit)
      ExpectPanel(drawn.quads[0], button, {0.45f, 0.45f, 0.45f}, grey, 1, 1);
    else
      ExpectPanel(drawn.quads[0], button, {0.275f, 0.275f, 0.275f}, {0.25f, 0.25f, 0.25f}, 0.7f,
                  0.8f);
    const Quad& icon = drawn.quads[1];
    // Centred would be 32, and this icon sits 3 further right at 35. The button is as tall as the
    // icon, so both start at 152.
    ExpectIcon(icon, 32 + 3, 152, lit ? 0.9f : 0.6f);
    // Texture row 0 (t = 0) on the upper edge, column 0 (s = 0) on the left.
    ASSERT_EQ(icon.texCoords.size(), 4u);
    ASSERT_EQ(icon.vertices.size(), 4u);
    // Read stores coordinates and vertices in the order they were issued, so equal indices belong
    // to the same corner.
    for (size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      // The left edge is 35 and the top edge is 152 + 16 = 168. A corner on the left must have s =
      // 0 and one at the top t = 0, and the opposite edges must have 1. The positions are small
      // whole numbers, so exact comparison works.
      EXPECT_EQ(icon.vertices[i][0] == 35 ? 0.0f : 1.0f, icon.texCoords[i][0]);
      EXPECT_EQ(icon.vertices[i][1] == 168 ? 0.0f : 1.0f, icon.texCoords[i][1]);
    }
    // The texture is released after its quad.
    EXPECT_EQ(apTestGL::Calls().back(), "cleanupAfterRender");
  }
}

}  // namespace
