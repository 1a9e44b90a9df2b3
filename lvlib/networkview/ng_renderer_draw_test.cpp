// Tests of the drawing pass: links, port labels and their room, panels, order and clearing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lvlib/networkview/ng_draw_style.h"
#include "lvlib/networkview/ng_drawing_for_tests.h"
#include "lvlib/networkview/ng_item.h"
#include "lvlib/networkview/ng_renderer.h"
#include "lvlib/networkview/ng_test_client.h"

namespace {

using ngdrawtest::RecordingFonts;

// A client whose hovered ports a test sets.
class HoverClient : public ngtest::TestClient {
 public:
  void HoverInput(const ngLinkTarget& target) { hoverTarget_ = target; }
  void HoverOutput(const ngLinkSource& source) { hoverSource_ = source; }
  // The corners may be given in any order; the rubber band is drawn from the minima and maxima of
  // the resulting rectangle.
  void Select(double x0, double y0, double x1, double y1) {
    selecting_ = true;
    rectangleStart_ = nx2Vector(x0, y0);
    rectangleEnd_ = nx2Vector(x1, y1);
  }
};

// The calls from the first one equal to `from` on, up to but not including the first one
// equal to `to` after it.
std::vector<std::string> CallsBetween(const std::string& from, const std::string& to) {
  // Gives an empty list when the first call is absent and runs to the end of the record when the
  // second one is. The search for the second starts one further on, so both may be the same text.
  const std::vector<std::string>& calls = apTestGL::Calls();
  auto begin = std::find(calls.begin(), calls.end(), from);
  auto end = begin == calls.end() ? calls.end() : std::find(begin + 1, calls.end(), to);
  return std::vector<std::string>(begin, end);
}

// Gives each test a client with recorded GL calls and recorded text. Expected pixel positions come
// from the viewport of 600 by 400, whose edges lie at 300 and 200 from the centre.
class NgDrawPass : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture keeps its own share of the fonts, so a test can read the recorded runs after the
    // renderer has drawn.
    fonts = std::make_shared<RecordingFonts>();
    client.renderer.SetFonts(fonts);
    client.renderer.SetViewport(600, 400, false);
  }
  std::vector<std::string> TextsOfSlot(int slot) const {
    std::vector<std::string> texts;
    for (const ngdrawtest::Run& run : fonts->runs)
      if (run.slot == slot) texts.push_back(run.text);
    return texts;
  }
  // An item with four inputs named Height, b, c and Colour, of which the connected ones
  // are fed by a source item.
  ngNode* AddLabelled(std::initializer_list<int> connected) {
    // The source has no inputs set and sits apart from the item, so the links recorded are those
    // of the listed inputs alone.
    ngNode* source = client.Add("Source", 0, -100);
    ngNode* item = client.Add("Item", 0, 0);
    item->SetInputCount(4);
    const char* names[] = {"Height", "b", "c", "Colour"};
    for (int i = 0; i < 4; ++i) item->SetInputName(i, nxString(names[i]));
    for (int i : connected) item->SetInputSource(i, ngLinkSource(source, 0));
    return item;
  }

  // Declared before the client, so it is built first and destroyed last and exists for the
  // client's whole life.
  ngdrawtest::Recorder gl;
  HoverClient client;
  std::shared_ptr<RecordingFonts> fonts;
};

TEST(NgDrawStyle, LinksThinnerThanAPixelFade) {
  struct Case {
    float zoom, width, alpha;
  };
  // The cases fit a width of twice the zoom that stops at 1 pixel, after which the alpha shrinks
  // instead: at zoom 0.25 the width stays 1 and the alpha becomes 0.5.
  const Case kCases[] = {{0.25f, 1, 0.5f}, {0.5f, 1, 1}, {2, 4, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.zoom);
    const ngLinkStroke stroke = ngLinkStrokeAtZoom(c.zoom);
    EXPECT_FLOAT_EQ(stroke.width, c.width);
    EXPECT_FLOAT_EQ(stroke.alpha, c.alpha);
  }
}

TEST(NgDrawStyle, PortLabelsAppearAboveSevenPointsAndAreFullAboveEight) {
  struct Case {
    float zoom, high;
  };
  // Between 7 and 8 points the alpha is the size minus 7. The -1 is no alpha but a mark for a
  // value just short of full, checked as a range from 0.9 to 1.
  const Case kCases[] = {
      {0.35f, 0}, {0.36f, ngInputLabelPointSize(0.36f) - 7}, {0.45f, -1}, {0.46f, 1}, {5, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.zoom);
    const ngLabelAlphas alphas = ngLabelAlphasAtSize(ngInputLabelPointSize(c.zoom));
    if (c.high < 0) {
      EXPECT_LT(alphas.high, 1.0f);
      EXPECT_GT(alphas.high, 0.9f);
    } else {
      EXPECT_NEAR(alphas.high, c.high, 1e-6);
    }
    EXPECT_NEAR(alphas.low, 0.15f * alphas.high, 1e-6);
  }
  // The label size stops growing at 20 points, however far the view is zoomed in.
  EXPECT_FLOAT_EQ(ngInputLabelPointSize(100), 20);
}

TEST_F(NgDrawPass, ConnectedNeighboursDecideTheRoomAndTheCut) {
  // Inputs 1 and 2 stay unconnected, so they get no label and leave their room to input 0.
  ngNode* item = AddLabelled({0, 3});
  // Input 0 is cut because input 3 is connected further along, three spacings away; nothing
  // follows input 3, so its label is left whole.
  const ngLabelMarks marks = ngMarkInputLabels(*item, true, false);
  EXPECT_EQ(marks.labelled, (std::vector<bool>{true, false, false, true}));
  EXPECT_EQ(marks.cut, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(ngLabelRoomInSpacings(*item, 0), 3);
  EXPECT_EQ(ngLabelRoomInSpacings(*item, 3), 3);
  // The main input is never labelled but still cuts the labels below it.
  item->SetInputName(3, nxString("Main input"));
  // Input 3 loses its own label through its name alone, while its connection still counts against
  // input 0.
  const ngLabelMarks main = ngMarkInputLabels(*item, true, false);
  EXPECT_EQ(main.labelled, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(main.cut[0], true);
  EXPECT_TRUE(ngMarkInputLabels(*item, false, false).labelled == std::vector<bool>(4, false));

  // Puts the ordinary name back, since the drawing below is expected to label input 3 as well.
  item->SetInputName(3, nxString("Colour"));
  client.renderer.Draw();
  EXPECT_EQ(TextsOfSlot(ngRenderer::kLabelFontSlot),
            (std::vector<std::string>{"Height", "Colour"}));
}

TEST_F(NgDrawPass, AHoveredInputShowsOnlyItsOwnName) {
  ngNode* item = AddLabelled({0, 3});
  // Input 2 is unconnected and would have no label of its own, which shows that hovering is enough
  // to bring up a name. The labels of inputs 0 and 3 have to disappear at the same time.
  client.HoverInput(ngLinkTarget(item, 2));
  client.renderer.Draw();
  EXPECT_TRUE(TextsOfSlot(ngRenderer::kLabelFontSlot).empty());
  EXPECT_EQ(TextsOfSlot(1), (std::vector<std::string>{"c"}));
  // Links into the hovered input, or out of the hovered output, are orange at full alpha.
  apTestGL::Calls().clear();
  client.renderer.SetZoom(0.25);
  client.HoverInput(ngLinkTarget(item, 3));
  // Called directly rather than through Draw, so the colours recorded are those of the two links
  // and nothing else.
  client.renderer.DrawLinks(0.5f);
  const std::vector<std::string> colours = apTestGL::Recorder::Matching("color4f");
  // Of the two links only the one into input 3 is orange, at alpha 1 although 0.5 was passed in.
  EXPECT_EQ(std::count(colours.begin(), colours.end(), "color4f 1 0.5 0 1"), 1);
  EXPECT_EQ(colours.size(), 2u);
}

TEST_F(NgDrawPass, LineWidthAndLinkAlphaFollowTheZoom) {
  // One connected input gives a single link, so the last line drawn is known.
  AddLabelled({1});
  const nxFCol& c = client.renderer.GetConnectionColour();
  // Builds the text the recorder is expected to hold, from the renderer's own connection colour,
  // so the test does not depend on that colour's value.
  auto linkColour = [&c](float alpha) {
    std::ostringstream out;
    out << "color4f " << c.r << " " << c.g << " " << c.b << " " << alpha;
    return out.str();
  };
  struct Case {
    double zoom;
    const char* lineWidth;
    float alpha;
  };
  const Case kCases[] = {
      {0.25, "lineWidth 1", 0.5f}, {0.5, "lineWidth 1", 1.0f}, {1.5, "lineWidth 3", 1.0f}};
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.zoom);
    // The record keeps growing across drawings, so each case has to start from an empty one.
    apTestGL::Calls().clear();
    client.renderer.SetZoom(k.zoom);
    client.renderer.Draw();
    const std::vector<std::string> widths = apTestGL::Recorder::Matching("lineWidth");
    ASSERT_FALSE(widths.empty());
    // Draw sets the link width before it draws any item, which makes it the first width on record.
    EXPECT_EQ(widths.front(), k.lineWidth);
    // The link is the last line drawn before the panels.
    const std::vector<std::string>& calls = apTestGL::Calls();
    // "begin 1" opens a set of lines. The search runs backwards, so one step further on is the
    // call made just before it, the link's colour.
    auto lines = std::find(calls.rbegin(), calls.rend(), "begin 1");
    ASSERT_NE(lines, calls.rend());
    EXPECT_EQ(*(lines + 1), linkColour(k.alpha));
  }
}

TEST_F(NgDrawPass, ALinkIntoAnInactiveInputIsFaint) {
  ngNode* item = AddLabelled({0, 1});
  item->SetInputActive(1, false);
  const nxFCol& c = client.renderer.GetConnectionColour();
  std::ostringstream full, faint;
  full << "color4f " << c.r << " " << c.g << " " << c.b << " " << 0.5f;
  // Multiplied in float just as DrawLinks does it, so that the printed digits agree: 0.15 of 0.5.
  faint << "color4f " << c.r << " " << c.g << " " << c.b << " " << 0.15f * 0.5f;
  // Links come in the order of the inputs, the active input 0 first and the inactive input 1
  // second.
  client.renderer.DrawLinks(0.5f);
  EXPECT_EQ(apTestGL::Recorder::Matching("color4f"),
            (std::vector<std::string>{full.str(), faint.str()}));
}

TEST_F(NgDrawPass, TheDraggedLinkShowsAcceptAndRejectRejectWinning) {
  const nxFCol& c = client.renderer.GetConnectionColour();
  std::ostringstream plain;
  plain << "color4f " << c.r << " " << c.g << " " << c.b << " " << 0.5f;
  struct Case {
    bool accept, reject;
    std::string colour;
  };
  // The last case sets both flags and expects the red of a rejected link.
  const Case kCases[] = {{false, false, plain.str()},
                         {true, false, "color4f 0 1 0 0.5"},
                         {false, true, "color4f 0.5 0 0 0.5"},
                         {true, true, "color4f 0.5 0 0 0.5"}};
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.colour);
    apTestGL::Calls().clear();
    // The line is marked circular in every case, so the missing quad is due to the icon alone.
    client.renderer.SetDragLine(nxVector(1, 2, 3), nxVector(40, 50, 3), k.accept, k.reject, true);
    // The network is empty, so the record holds the dragged line's calls and can be compared as a
    // whole.
    client.renderer.DrawLinks(0.5f);
    // Without the icon's texture no quad follows the line.
    EXPECT_EQ(apTestGL::Calls(), (std::vector<std::string>{k.colour, "begin 1", "vertex3f 1 2 3",
                                                           "vertex3f 40 50 3", "end"}));
  }
  client.renderer.ClearDragLine();
  apTestGL::Calls().clear();
  // A cleared line leaves no call at all, not even one that sets a colour.
  client.renderer.DrawLinks(0.5f);
  EXPECT_TRUE(apTestGL::Calls().empty());
}

TEST_F(NgDrawPass, ACircularDraggedLinkCarriesTheIconAtItsMiddle) {
  client.renderer.SetIconTexturesForTesting(ngdrawtest::RecordedTexture("icon"), nullptr);
  // At zoom 2 a pixel is half a unit, which tells an icon sized in pixels from one sized in units.
  client.renderer.SetZoom(2);
  client.renderer.SetDragLine(nxVector(0, 0, 3), nxVector(40, 20, 3), true, false, true);
  // DrawLinks pops no matrix, so the slice compared below runs to the end of the record and also
  // shows that nothing follows the icon.
  client.renderer.DrawLinks(1);
  // The middle (20, 10) is 12 pixels, 6 units, from each corner.
  EXPECT_EQ(CallsBetween("bind icon", "popMatrix"),
            (std::vector<std::string>{"bind icon", "color4f 1 1 1 1", "begin 7", "texCoord 0 0",
                                      "vertex3f 14 4 3", "texCoord 1 0", "vertex3f 14 16 3",
                                      "texCoord 1 1", "vertex3f 26 16 3", "texCoord 0 1",
                                      "vertex3f 26 4 3", "end", "unbind icon"}));
  apTestGL::Calls().clear();
  // The same line without the circular mark: the texture is there but must not be bound.
  client.renderer.SetDragLine(nxVector(0, 0, 3), nxVector(40, 20, 3), true, false, false);
  client.renderer.DrawLinks(1);
  EXPECT_TRUE(apTestGL::Recorder::Matching("bind").empty());
}

TEST_F(NgDrawPass, TheRubberBandIsWhiteThenDottedBlack) {
  // Starts at the upper right and ends at the lower left, so the loop has to come from the ordered
  // rectangle: x from -10 to 30 and y from 5 to 40.
  client.Select(30, 40, -10, 5);
  client.renderer.Draw();
  const std::vector<std::string> loop = {"begin 2",          "vertex3f -10 5 0",  "vertex3f 30 5 0",
                                         "vertex3f 30 40 0", "vertex3f -10 40 0", "end"};
  std::vector<std::string> expected = {"color4f 1 1 1 1"};
  expected.insert(expected.end(), loop.begin(), loop.end());
  // 43690 is 0xAAAA, every other bit set.
  expected.push_back("lineStipple 1 43690");
  expected.push_back("enable " + std::to_string(Orvane::kOVGLLineStipple));
  expected.push_back("color4f 0 0 0 1");
  expected.insert(expected.end(), loop.begin(), loop.end());
  // Stippling has to be switched off again, or the lines of the next drawing would be dotted too.
  expected.push_back("disable " + std::to_string(Orvane::kOVGLLineStipple));
  // The network is empty, so the first white colour call is the band's, and the next loadIdentity
  // is the one Draw makes before the panels.
  EXPECT_EQ(CallsBetween("color4f 1 1 1 1", "loadIdentity"), expected);
}

TEST_F(NgDrawPass, AnOutlinedItemIsRingedWideWhiteThenThinGrey) {
  // At this zoom links are 2 pixels wide, so the width of 3 searched for below can only be the
  // outline's.
  client.renderer.SetZoom(1);
  ngNode* item = client.Add("Outlined", 10, 20, 100, 40);
  client.renderer.Draw();
  EXPECT_TRUE(apTestGL::Recorder::Matching("begin 2").empty());
  item->SetOverlapWarning(true);
  apTestGL::Calls().clear();
  client.renderer.Draw();
  // The item is 100 by 40, so its half sizes of 50 and 20 grow by one unit to 51 and 21.
  const std::vector<std::string> loop = {"begin 2",           "vertex3f -51 -21 0",
                                         "vertex3f 51 -21 0", "vertex3f 51 21 0",
                                         "vertex3f -51 21 0", "end"};
  std::vector<std::string> expected = {"lineWidth 3", "color4f 1 1 1 0.75"};
  expected.insert(expected.end(), loop.begin(), loop.end());
  expected.push_back("lineWidth 1");
  expected.push_back("color4f 0.5 0.5 0.5 0.75");
  expected.insert(expected.end(), loop.begin(), loop.end());
  EXPECT_EQ(CallsBetween("lineWidth 3", "popAttrib"), expected);
  const std::vector<std::string>& calls = apTestGL::Calls();
  auto wide = std::find(calls.begin(), calls.end(), "lineWidth 3");
  // Guards the step back by two calls: pushAttrib lies between the move to the item's centre and
  // the first line width.
  ASSERT_GE(wide - calls.begin(), 2);
  EXPECT_EQ(*(wide - 2), "translated 10 20 0");
}

TEST_F(NgDrawPass, FinalInputsSpreadAlongTheBottomPanelUnderTheirTitle) {
  // No ports are set, so the top panel stays away and the first text recorded is the title of the
  // bottom one.
  client.SetExternalInputCount(2);
  client.SetExternalInputName(0, nxString("A"));
  client.SetExternalInputName(1, nxString("Bb"));
  client.renderer.Draw();
  ASSERT_EQ(TextsOfSlot(1), (std::vector<std::string>{"Final Inputs:", "A", "Bb"}));
  EXPECT_EQ(fonts->runs[0].x, -300 + 4);
  // The panel's centre is 10 pixels above the lower edge at -200, and the text starts 4 below that
  // centre.
  EXPECT_EQ(fonts->runs[0].y, 10 - 200 - 4);
  // Cut to a whole number as DrawPanels does it; otherwise the centred position could differ by a
  // fraction of a pixel.
  const int tw = static_cast<int>(client.renderer.GetMediumTextWidth("Bb"));
  // Two names in a width of 600 are 200 apart, which puts the second at 100.
  EXPECT_FLOAT_EQ(fonts->runs[2].x, 100 - tw / 2.0f);
  // The arrows point up into the panel from above it.
  const std::vector<std::string> arrows = apTestGL::Recorder::Matching("translated 0 17.5 0");
  EXPECT_EQ(arrows.size(), 2u);
  EXPECT_TRUE(apTestGL::Recorder::Matching("translated 0 -15 0").empty());
}

TEST_F(NgDrawPass, ExternalInputsSpreadAlongTheTopPanel) {
  client.SetPortCount(2);
  client.SetPortName(0, nxString("A"));
  client.SetPortName(1, nxString("Bb"));
  for (int k = 0; k < 2; ++k) {
    // A link from a port of the shown group has no node to start from, only the port. Its end must
    // lie under the matching arrow: x at -100 and 100, y 17.5 below the panel's centre at 190.
    const nxVector p =
        client.renderer.GetOutputPortPosition(ngLinkSource(nullptr, -1, client.GetPort(k)), false);
    EXPECT_DOUBLE_EQ(p.x, k == 0 ? -100 : 100);
    EXPECT_DOUBLE_EQ(p.y, 200 - 27.5);
  }
  client.renderer.Draw();
  ASSERT_EQ(TextsOfSlot(1), (std::vector<std::string>{"External Inputs:", "A", "Bb"}));
  // This title has no inset, unlike the bottom one, which starts 4 pixels in.
  EXPECT_EQ(fonts->runs[0].x, -300);
  EXPECT_EQ(fonts->runs[0].y, 200 - 10 - 4);
  const int tw = static_cast<int>(client.renderer.GetMediumTextWidth("Bb"));
  EXPECT_FLOAT_EQ(fonts->runs[2].x, 100 - tw / 2.0f);
  EXPECT_EQ(apTestGL::Recorder::Matching("translated 0 -15 0").size(), 2u);
}

TEST_F(NgDrawPass, ItemsAreDrawnBackToFrontAndOnlyWhenVisible) {
  client.renderer.SetZoom(1);
  client.Add("Back", 0, 0);
  // Far outside the 600 pixels shown at zoom 1, so its title must be missing from the record.
  client.Add("Away", 5000, 0);
  client.Add("Front", 0, 50);
  client.renderer.Draw();
  // The item added last is drawn last and so ends up on top.
  EXPECT_EQ(TextsOfSlot(ngRenderer::kTitleFontSlot), (std::vector<std::string>{"Back", "Front"}));
}

// Records each drawing it is asked for.
class CountedButton : public ngItem {
 public:
  // Leaves a single entry in the GL record, so that its place among the other calls can be
  // checked.
  void Draw() override { apTestGL::Record("button"); }
};

TEST_F(NgDrawPass, EachButtonIsDrawnOnceLastFromTheBottomLeftCorner) {
  // Brings up the top panel, so there are quads for the button to be drawn after.
  client.SetPortCount(1);
  client.collection.AddButton(new CountedButton());  // owned by the collection
  client.renderer.Draw();
  const std::vector<std::string>& calls = apTestGL::Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "button"), 1);
  auto button = std::find(calls.begin(), calls.end(), "button");
  ASSERT_NE(button, calls.end());
  // Over the panels: no quad after the button, and the origin moved just before it.
  EXPECT_EQ(std::find(button, calls.end(), "begin 7"), calls.end());
  // The centre of the viewport is the origin, so its bottom left corner is at -300, -200.
  EXPECT_EQ(*(button - 1), "translated -300 -200 0");
}

TEST(NgDrawPassState, AnUnattachedRendererClearsRedAndAnEmptyCanvasDrawsNothing) {
  ngdrawtest::Recorder gl;
  ngRenderer renderer;
  // A width of 0 is enough to stop the drawing before its first GL call.
  renderer.SetViewport(0, 100, false);
  renderer.Draw();
  EXPECT_TRUE(apTestGL::Calls().empty());
  renderer.SetViewport(100, 100, false);
  renderer.Draw();
  // The ordinary background colour is set first and then replaced, so the last call is the one
  // that counts.
  EXPECT_EQ(apTestGL::Recorder::Matching("clearColor").back(), "clearColor 1 0 0 1");
  // The space in the search text keeps clearColor and clearDepth out of the count.
  EXPECT_EQ(apTestGL::Recorder::Matching("clear ").size(), 1u);
}

// Does not use the fixture, because that would give the renderer recording fonts.
TEST(NgDrawPassState, WithoutAFontFileNodesPortsAndLinksAreStillDrawn) {
  ngdrawtest::Recorder gl;
  // The platform finds no font file: the holder made at attachment has empty slots.
  ngtest::TestClient client;
  ASSERT_NE(client.renderer.GetFonts(), nullptr);
  // A null font reaches the text drawing calls from here on; the shapes must be drawn all the
  // same.
  EXPECT_EQ(client.renderer.GetFont(1), nullptr);
  ngNode* source = client.Add("Source", 0, -100);
  ngNode* item = client.Add("Item", 0, 0);
  item->SetInputCount(1);
  item->SetInputSource(0, ngLinkSource(source, 0));
  // One port brings up the top panel, which adds its own boxes and an arrow.
  client.SetPortCount(1);
  client.renderer.Draw();
  // Two boxes, three triangles (two inputs of the panel and the item, two outputs), a link.
  EXPECT_GE(apTestGL::Recorder::Matching("begin 7").size(), 2u);
  EXPECT_GE(apTestGL::Recorder::Matching("begin 4").size(), 3u);
  EXPECT_GE(apTestGL::Recorder::Matching("begin 1").size(), 1u);
  // A name without width still gets a box 8 pixels wide.
  const std::vector<std::string>& calls = apTestGL::Calls();
  // The width of an empty or unmeasured name is 0, and (0 + 8) / 2 gives the half width of 4; the
  // half height is 10.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "vertex3f -4 -10 0"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "vertex3f 4 10 0"), calls.end());
}

}  // namespace
