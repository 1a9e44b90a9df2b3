// Tests of the dope sheet canvas's model and view: the frame and row mapping, zoom, pan, fits and
// transitions under the test clock, key registration and summary keys, the selection, the grid
// and ruler rules, the tag's geometry and what the range layers draw.
#include "lvlib/animation/dope_sheet_ogl_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/animation/anim_zoom_scale.h"
#include "lvlib/animation/dope_sheet_test_world.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/preview/gl_text_fonts.h"
#include "orvane/graphics/opengl_calls.h"
#include "ovmessenger/message.h"

namespace {

using Orvane::OVGetOpenGLCalls;

using lvanimtest::glLog;
using lvanimtest::RangeListener;

void RecordGL() { lvanimtest::RecordGL(false); }

class DopeCanvasTest : public lvdopetest::DopeSheetWorld {
 protected:
  ~DopeCanvasTest() override { Orvane::OVResetOpenGLCalls(); }
  // A canvas of its own of the given size, without a pane, listened to.
  apDopeSheetOGLCanvas& MakeCanvas(int width, int height = 218) {
    canvas = std::make_unique<apDopeSheetOGLCanvas>(Orvane::OVRect{0, 0, height, width}, attributes,
                                                    *window, nullptr);
    ranges.ListenTo(canvas.get());
    return *canvas;
  }
  std::vector<int32_t> attributes;
  std::unique_ptr<apDopeSheetOGLCanvas> canvas;
  RangeListener ranges;
};

TEST_F(DopeCanvasTest, FramesAndRowsMapToPixels) {
  apDopeSheetOGLCanvas& c = MakeCanvas(410);
  EXPECT_EQ(c.FrameToX(0), 10);
  EXPECT_EQ(c.FrameToPixel(1), 14);
  EXPECT_EQ(c.XToFrame(10), 0);
  EXPECT_EQ(c.GetFrameCursor(), 1);
  double first = 0, last = 0;
  c.GetVisibleFrames(first, last);
  EXPECT_DOUBLE_EQ(first, -2.5);
  EXPECT_DOUBLE_EQ(last, 97.5);
  // 1.2 pixels per frame: columns are rounded, halves up.
  c.SetZoom(0.3);
  EXPECT_EQ(c.FrameToPixel(1), 11);
  EXPECT_EQ(c.FrameToPixel(2), 12);
  EXPECT_EQ(c.FrameToPixel(-1), 9);
  // Rows of 19 pixels; the ruler strip and points above the canvas give row 1.
  EXPECT_EQ(c.RowTop(3), 38);
  const std::pair<int, unsigned int> rows[] = {{0, 1},   {18, 1},  {19, 2}, {200, 11},
                                               {201, 1}, {217, 1}, {-4, 1}};
  for (const auto& [y, row] : rows) EXPECT_EQ(c.RowAt(y), row) << y;
  c.SetVerticalOffset(19);
  EXPECT_EQ(c.RowAt(0), 2u);
  EXPECT_EQ(c.RowTop(2), 0);
  EXPECT_EQ(c.RowCentreY(2), 208);
}

TEST_F(DopeCanvasTest, ZoomKeepsItsFloorStepsAndAnchorsAndPansThreePixels) {
  apDopeSheetOGLCanvas& c = MakeCanvas(410);
  c.SetZoom(0.0001);
  EXPECT_EQ(c.GetZoom(), 0.001);
  EXPECT_EQ(ranges.Count(kDopeSheetRangeChangedMessage), 1u);
  c.SetZoom(1);
  c.StepZoom(1);
  EXPECT_DOUBLE_EQ(c.GetZoom(), 1.01);
  c.StepZoom(0);
  EXPECT_DOUBLE_EQ(c.GetZoom(), 1);
  c.DragZoom(10);
  EXPECT_DOUBLE_EQ(c.GetZoom(), std::pow(1.005, 10));
  // Frame 40 stays under its column.
  const double x = c.FrameToX(40);
  ranges.ids.clear();
  c.ZoomAbout(3, 40);
  EXPECT_NEAR(c.FrameToX(40), x, 1e-9);
  EXPECT_EQ(ranges.Count(kDopeSheetViewScrolledMessage), 1u);
  c.SetZoom(1);
  c.SetOriginFrame(0);
  c.Pan(1);
  EXPECT_DOUBLE_EQ(c.GetOriginFrame(), -0.75);
  c.Pan(0);
  c.Pan(0);
  EXPECT_DOUBLE_EQ(c.GetOriginFrame(), 0.75);
  // Back to the origin says nothing to the scroll bar.
  ranges.ids.clear();
  c.ResetToOrigin();
  EXPECT_EQ(c.GetOriginFrame(), 0);
  EXPECT_TRUE(ranges.ids.empty());
}

TEST_F(DopeCanvasTest, FitsSpareFivePercentOrAHundredthOfAFrame) {
  apDopeSheetOGLCanvas& c = MakeCanvas(420);
  c.FitFrameRange(1, 100, 0);
  EXPECT_DOUBLE_EQ(c.GetOriginFrame(), 1 - 4.95);
  EXPECT_NEAR(c.GetZoom(), 400 / 108.9 / 4, 1e-12);
  EXPECT_NEAR(c.FrameToX(1), 10 + 4.95 * 4 * c.GetZoom(), 1e-9);
  EXPECT_NEAR(c.FrameToX(100), 410 - 4.95 * 4 * c.GetZoom(), 1e-9);
  // The messages: scrolled, then the range.
  ASSERT_GE(ranges.ids.size(), 2u);
  EXPECT_EQ(ranges.ids[ranges.ids.size() - 2], kDopeSheetViewScrolledMessage);
  EXPECT_EQ(ranges.ids.back(), kDopeSheetRangeChangedMessage);
  c.FitFrameRange(5, 5, 0);
  EXPECT_DOUBLE_EQ(c.GetOriginFrame(), 4.95);
  EXPECT_NEAR(4 * c.GetZoom(), 400 / 0.1, 1e-6);
  c.FitFrameRange(0, 1e9, 0);
  EXPECT_EQ(c.GetZoom(), 0.001);
  // Mode 1 only prepares the transition.
  c.SetZoom(1);
  c.SetOriginFrame(0);
  c.FitFrameRange(1, 100, 1);
  EXPECT_EQ(c.GetZoom(), 1);
  EXPECT_EQ(c.GetOriginFrame(), 0);
  EXPECT_FALSE(c.GetTransitionTimer().IsRunning());
}

TEST_F(DopeCanvasTest, AnimatedFitsEaseOverTwoHundredMilliseconds) {
  apDopeSheetOGLCanvas& c = MakeCanvas(410);
  lvundotest::gNow = 5000;
  c.CentreOnFrame(100, 2);
  EXPECT_TRUE(c.GetTransitionTimer().IsRunning());
  EXPECT_EQ(c.GetOriginFrame(), 0);  // the view moves with the ticks
  // The centre of the visible frames (-2.5 to 97.5: 47.5) moves to 100.
  const double target = 52.5;
  struct Tick {
    int64_t at;
    double e;
  };
  const Tick ticks[] = {{5050, 0.5 * std::pow(0.5, 2.3219280948873626)}, {5100, 0.5}};
  for (const Tick& t : ticks) {
    lvundotest::gNow = t.at;
    c.HandleTransitionTimer();
    EXPECT_NEAR(c.GetOriginFrame(), t.e * target, 1e-9) << t.at;
    EXPECT_EQ(c.GetZoom(), 1);
  }
  EXPECT_NEAR(ticks[0].e, 0.1, 1e-3);
  lvundotest::gNow = 5201;
  c.HandleTransitionTimer();
  EXPECT_EQ(c.GetOriginFrame(), target);
  EXPECT_FALSE(c.GetTransitionTimer().IsRunning());
}

TEST_F(DopeCanvasTest, SummaryKeysMergeComponentKeysOfOneFrame) {
  Key(offset, 0, 1);
  Key(offset, 0, 10);
  Key(offset, 2, 10);
  Key(offset, 1, 5);
  DropMetaKeys(offset);
  MakeCanvas(410);
  canvas->SetRows({{node, -1, -1}, {node, offset, -2}});
  const auto& lists = canvas->GetSummaryKeys();
  ASSERT_EQ(lists.count(2), 1u);
  const std::vector<apDopeSheetSummaryKey>& keys = lists.at(2);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].frame, 1);
  EXPECT_EQ(keys[1].frame, 5);
  EXPECT_EQ(keys[2].frame, 10);
  EXPECT_EQ(keys[2].keyIds, (std::set<int>{KeyId(offset, 0, 10), KeyId(offset, 2, 10)}));
  // Without meta keys every summary key is identifier 0.
  for (const apDopeSheetSummaryKey& k : keys) EXPECT_EQ(k.id, 0);
  // Collapsed component rows register none of their keys.
  EXPECT_EQ(canvas->GetKeyRefs().size(), 1u);
  EXPECT_EQ(canvas->GetKeyRefs().count(KeyId(offset, 0, 1)), 0u);
  // Listed component rows register theirs, each with its row.
  canvas->SetRows({{node, offset, -2}, {node, offset, 0}, {node, offset, 1}, {node, offset, 2}});
  EXPECT_EQ(canvas->GetKeyRows().at(KeyId(offset, 0, 10)), 2u);
  EXPECT_EQ(canvas->GetKeyRows().at(KeyId(offset, 2, 10)), 4u);
  EXPECT_EQ(canvas->GetKeyRefs().at(KeyId(offset, 1, 5)), apAnimCurveRef(node, offset, 1));
  // A scalar parameter has no summary keys.
  Key(height, 0, 3);
  canvas->SetRows({{node, height, -2}});
  EXPECT_TRUE(canvas->GetSummaryKeys().empty());
}

TEST_F(DopeCanvasTest, SummarySelectionCarriesTheComponentKeysOfItsFrame) {
  Key(tint, 0, 4);
  Key(tint, 1, 4);
  Key(tint, 2, 8);
  MakeCanvas(410);
  canvas->SetRows({{node, tint, -2}, {node, height, 0}});
  const auto& keys = canvas->GetSummaryKeys().at(1);
  ASSERT_EQ(keys.size(), 2u);
  const int meta4 = keys[0].id;
  EXPECT_NE(meta4, 0);
  EXPECT_EQ(canvas->GetKeyRefs().at(meta4), apAnimCurveRef(node, tint, -2));
  canvas->SelectSummaryKey(1, meta4, false);
  EXPECT_EQ(canvas->GetSelection(), (std::set<int>{meta4, KeyId(tint, 0, 4), KeyId(tint, 1, 4)}));
  double frame = 0;
  ASSERT_TRUE(canvas->GetKeyFrame(meta4, frame));
  EXPECT_EQ(frame, 4);
  canvas->DeselectSummaryKey(1, meta4);
  EXPECT_TRUE(canvas->GetSelection().empty());
  // A row without a summary list selects nothing, not even the identifier.
  canvas->SelectSummaryKey(2, meta4, false);
  EXPECT_TRUE(canvas->GetSelection().empty());
  // Select All walks the meta keys.
  canvas->SelectAllKeys();
  EXPECT_EQ(canvas->GetSelection().size(), 5u);
}

TEST_F(DopeCanvasTest, RebuiltRowsKeepStaleSelectionsThatFitsSkip) {
  Key(height, 0, 10);
  Key(height, 0, 30);
  MakeCanvas(410);
  canvas->SetRows({{node, height, 0}});
  const int id10 = KeyId(height, 0, 10), id30 = KeyId(height, 0, 30);
  canvas->SelectKey(id10, false);
  canvas->SelectKey(id30, true);
  node->RemoveParamKey(height, 0, 30);
  canvas->SetRows({{node, height, 0}});
  EXPECT_EQ(canvas->GetSelection().size(), 2u);
  EXPECT_EQ(canvas->FindKey(id30), nullptr);
  // Only frame 10 resolves: the fit centres on it alone.
  canvas->FitToSelectedKeys();
  lvundotest::gNow += 500;
  canvas->HandleTransitionTimer();
  double first = 0, last = 0;
  canvas->GetVisibleFrames(first, last);
  EXPECT_NEAR((first + last) / 2, 10, 0.06);
  // Nothing that resolves: no fit at all.
  canvas->ClearSelection();
  canvas->SelectKey(id30, false);
  const double zoom = canvas->GetZoom();
  canvas->FitToSelectedKeys();
  EXPECT_FALSE(canvas->GetTransitionTimer().IsRunning());
  EXPECT_EQ(canvas->GetZoom(), zoom);
  // A reset forgets rows and selection, and tells nobody.
  ranges.ids.clear();
  canvas->Reset();
  EXPECT_TRUE(canvas->GetRows().empty());
  EXPECT_TRUE(canvas->GetSelection().empty());
  EXPECT_TRUE(ranges.ids.empty());
}

TEST(DopeSheetGrid, StepIsOneTwoOrFiveTimesAPowerOfTenAtLeastOneOverZoom) {
  const std::pair<double, float> cases[] = {{1, 1},     {5, 1},    {0.3, 5},      {0.05, 20},
                                            {0.04, 50}, {0.1, 10}, {0.001, 1000}, {0.5, 2},
                                            {0.26, 5},  {2, 1}};
  for (const auto& [zoom, step] : cases) EXPECT_EQ(apDopeSheetFrameGridStep(zoom), step) << zoom;
}

TEST_F(DopeCanvasTest, RulerLabelsFollowTheSolidLinesAndThinWhenTooWide) {
  apDopeSheetOGLCanvas& c = MakeCanvas(410);
  auto narrow = [](const std::string&) { return 4.0; };
  auto wide = [](const std::string&) { return 30.0; };
  std::vector<int> frames = c.RulerLabelFrames(narrow);
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(frames[0], 0);
  EXPECT_EQ(frames[1], 5);
  // 20 pixels per frame: every frame.
  c.SetZoom(5);
  frames = c.RulerLabelFrames(narrow);
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames[1] - frames[0], 1);
  // Labels of 30 pixels in 20 pixels' room: every other, counted from frame 0.
  c.SetZoom(1);
  c.SetOriginFrame(8);
  frames = c.RulerLabelFrames(wide);
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames[0], 10);
  EXPECT_EQ(frames[1], 20);
}

// The columns of the grid's lines, solid first, then those drawn after the stipple is set.
struct GridColumns {
  std::vector<double> solid, dotted;
};
GridColumns gGrid;
bool gStippled = false;
GridColumns RecordedGrid(apDopeSheetOGLCanvas& canvas) {
  RecordGL();
  gGrid = GridColumns();
  gStippled = false;
  OVGetOpenGLCalls().lineStipple = [](int32_t factor, uint16_t pattern) {
    gStippled = factor == 2 && pattern == 0xAAAA;
  };
  OVGetOpenGLCalls().vertex3f = [](float x, float y, float) {
    if (y == 17) (gStippled ? gGrid.dotted : gGrid.solid).push_back(x);
  };
  canvas.DrawFrameGrid();
  return gGrid;
}

TEST_F(DopeCanvasTest, TheGridDrawsASolidLineEveryFifthStepAndDotsTheOthers) {
  MakeCanvas(410);
  struct Case {
    double zoom;
    std::vector<double> solid, dotted;  // the first columns of each
    size_t solidCount;
  };
  // Zoom 1: frame f at column 10 + 4f, step 1, frames -2.5 to 100 in view. Zoom 0.3: frame f at
  // 10 + 1.2f, step 5, frames -8.3 to 333 in view.
  const Case kCases[] = {
      {1, {10.5, 30.5, 50.5}, {2.5, 6.5, 14.5, 18.5, 22.5, 26.5, 34.5}, 21},
      {0.3, {10.5, 40.5, 70.5}, {4.5, 16.5, 22.5, 28.5, 34.5, 46.5}, 15},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.zoom);
    canvas->SetZoom(c.zoom);
    const GridColumns columns = RecordedGrid(*canvas);
    ASSERT_GE(columns.solid.size(), c.solid.size());
    ASSERT_GE(columns.dotted.size(), c.dotted.size());
    EXPECT_EQ(std::vector<double>(columns.solid.begin(), columns.solid.begin() + c.solid.size()),
              c.solid);
    EXPECT_EQ(std::vector<double>(columns.dotted.begin(), columns.dotted.begin() + c.dotted.size()),
              c.dotted);
    // Each walk ends with the first line past the right edge.
    EXPECT_EQ(columns.solid.size(), c.solidCount);
    EXPECT_GT(columns.solid.back(), 410);
    EXPECT_LE(columns.solid[columns.solid.size() - 2], 410);
    EXPECT_GT(columns.dotted.back(), 410);
  }
}

// A dope sheet with the font the canvas looks for on other platforms, so that its keys and
// cursor are drawn; and a rubber band on demand.
constexpr char kFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
class FontedDopeCanvas : public apDopeSheetOGLCanvas {
 public:
  using apDopeSheetOGLCanvas::apDopeSheetOGLCanvas;
  using apDopeSheetOGLCanvas::DrawView;
  bool LoadFont() {
    font_ = FTGLFonts::LoadTextureFont(nxString(kFontPath), 8);
    return font_ != nullptr;
  }
  void BoxSelect() { boxSelecting_ = true; }
};

// Each diamond's centre column and its fill, in drawing order.
std::vector<std::pair<double, std::string>> Diamonds() {
  std::vector<std::pair<double, std::string>> diamonds;
  for (size_t i = 1; i + 1 < glLog.size(); ++i)
    if (glLog[i] == "begin 7" && glLog[i - 1].rfind("colour ", 0) == 0) {
      std::istringstream vertex(glLog[i + 1].substr(2));
      double x = 0;
      vertex >> x;
      diamonds.emplace_back(x, glLog[i - 1].substr(7));
    }
  return diamonds;
}

TEST_F(DopeCanvasTest, KeysAreDrawnRowByRowWithEachRowsSelectedKeysOverItsOthers) {
  Key(height, 0, 10);
  Key(height, 0, 20);
  Key(height, 0, 30);
  Key(tint, 0, 5);
  Key(tint, 1, 15);
  FontedDopeCanvas c(Orvane::OVRect{0, 0, 218, 410}, attributes, *window, nullptr);
  ASSERT_TRUE(c.LoadFont()) << "fonts-dejavu-core is needed";
  c.SetRows({{node, height, 0}, {node, tint, -2}});
  c.SelectKey(KeyId(height, 0, 10), false);
  c.SelectSummaryKey(2, c.GetSummaryKeys().at(2).at(0).id, true);
  lvanimtest::RecordGL(true);
  c.DrawKeys();
  // Row 1: frames 20 and 30, then the selected 10; row 2: the summary key of 15, then that of 5.
  const std::vector<std::pair<double, std::string>> expected = {
      {90, "1 1 1"}, {130, "1 1 1"}, {50, "1 0.5 0"}, {70, "0.9 0.9 0"}, {30, "0.9 0.9 0"}};
  EXPECT_EQ(Diamonds(), expected);
}

// The layers of a redraw's view, under the ruler strip's own pass.
TEST_F(DopeCanvasTest, ARedrawLaysItsLayersFromTheBandUpToTheRubberBand) {
  LV2PreferencesData saved = LV2PreferencesManager::Instance()->GetPreferences();
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  // Black towards white: each mixed colour is its own grey.
  prefs.networkViewBackgroundColour = Orvane::OVColour{0, 0, 0, 255};
  prefs.networkViewConnectionColour = Orvane::OVColour{255, 255, 255, 255};
  Key(height, 0, 10);
  Key(height, 0, 30);
  FontedDopeCanvas c(Orvane::OVRect{0, 0, 218, 410}, attributes, *window, nullptr);
  ASSERT_TRUE(c.LoadFont()) << "fonts-dejavu-core is needed";
  ranges.ListenTo(&c);
  c.SetRows({{node, height, 0}});
  c.BoxSelect();
  lvanimtest::RecordGL(true);
  c.DrawView();
  const std::map<std::string, std::string> layers = {
      {"colour 0.1 0.1 0.1", "band"}, {"colour 0.3 0.3 0.3", "stripes"},
      {"colour 0.5 0.5 0.5", "bar"},  {"colour 0.2 0.2 0.2", "grid"},
      {"colour 1 1 1", "white"},      {"colour 0 0 0", "black"},
      {"colour 0 0.9 0", "cursor"}};
  std::vector<std::string> order;
  for (const std::string& line : glLog) {
    if (line.rfind("colour ", 0) != 0) continue;
    auto layer = layers.find(line);
    ASSERT_NE(layer, layers.end()) << line;  // no other colour
    if (order.empty() || order.back() != layer->second) order.push_back(layer->second);
  }
  // Two keys (white, outlined black), the cursor line, then the rubber band (white, then black).
  EXPECT_EQ(order, (std::vector<std::string>{"band", "stripes", "bar", "grid", "white", "black",
                                             "white", "black", "cursor", "white", "black"}));
  LV2PreferencesManager::Instance()->SetPreferences(saved);
}

TEST(DopeSheetGeometry, TagsAndDiamondsAsFunctionsOfTheTextMetrics) {
  // Advance 10, ascender 6: the tag is 10 high and its text box 14 wide.
  const apCurveEditorCursorTag left = apDopeSheetFrameCursorTag(true, 410, 218, 10, 6);
  const std::vector<apCurveEditorPoint> leftOutline = {
      {3, 210}, {7, 205}, {21, 205}, {21, 215}, {7, 215}};
  EXPECT_EQ(left.outline, leftOutline);
  EXPECT_EQ(left.text, (apCurveEditorPoint{9, 208}));
  const apCurveEditorCursorTag right = apDopeSheetFrameCursorTag(false, 410, 218, 10, 6);
  const std::vector<apCurveEditorPoint> rightOutline = {
      {389, 205}, {403, 205}, {407, 210}, {403, 215}, {389, 215}};
  EXPECT_EQ(right.outline, rightOutline);
  EXPECT_EQ(right.text, (apCurveEditorPoint{391, 208}));
  // The hit area, in pixels from the top.
  struct Hit {
    bool left;
    int x, y;
    bool on;
  };
  const Hit hits[] = {{true, 3, 3, true},    {true, 21, 13, true},   {true, 22, 5, false},
                      {true, 5, 14, false},  {true, 5, 2, false},    {false, 389, 5, true},
                      {false, 407, 5, true}, {false, 388, 5, false}, {false, 408, 5, false}};
  for (const Hit& h : hits)
    EXPECT_EQ(apDopeSheetIsOnCursorTag(h.left, 410, h.x, h.y, 10, 6), h.on) << h.x << ',' << h.y;
  const std::vector<apCurveEditorPoint> diamond = {{20, 6}, {24, 10}, {20, 14}, {16, 10}};
  EXPECT_EQ(apDopeSheetKeyDiamond(20, 10, 4), diamond);
}

TEST_F(DopeCanvasTest, TheBandNeedsVisibleFramesAndABarTwoFrames) {
  Key(height, 0, 10);
  Key(offset, 0, 10);
  Key(offset, 1, 10);
  Key(tint, 0, 5);
  Key(tint, 2, 25);
  MakeCanvas(410);
  canvas->SetRows({{node, -1, -1}, {node, height, 0}, {node, offset, -2}, {node, tint, -2}});
  double first = 0, last = 0;
  // A single key, and keys all on one frame, have no bar; the colour's components span 5 to 25.
  EXPECT_FALSE(canvas->RowKeyRange(1, first, last));
  EXPECT_FALSE(canvas->RowKeyRange(2, first, last));
  EXPECT_FALSE(canvas->RowKeyRange(3, first, last));
  ASSERT_TRUE(canvas->RowKeyRange(4, first, last));
  EXPECT_EQ(first, 5);
  EXPECT_EQ(last, 25);
  RecordGL();
  canvas->DrawRangeBars();
  // One quad: row 4's centre is 218 - 57 - 10 = 151.
  const std::vector<std::string> bar = {"begin 7",   "v 30 148", "v 110 148",
                                        "v 110 154", "v 30 154", "end"};
  EXPECT_EQ(glLog, bar);
  // The working range 1 to 100 from column 14.5 to the edge; left of the view nothing.
  RecordGL();
  canvas->DrawWorkingRange();
  ASSERT_EQ(glLog.size(), 6u);
  EXPECT_EQ(glLog[1], "v 14.5 17");
  EXPECT_EQ(glLog[2], "v 410.5 17");
  canvas->SetOriginFrame(200);
  RecordGL();
  canvas->DrawWorkingRange();
  EXPECT_TRUE(glLog.empty());
}

TEST_F(DopeCanvasTest, StripesCoverEveryOtherRowDownToTheRuler) {
  // 218 high: six stripes, the last one from the ruler's top at 17 to 28.
  MakeCanvas(410, 218);
  RecordGL();
  canvas->DrawRowStripes();
  std::vector<std::string> expected;
  for (const auto& [bottom, top] : std::vector<std::pair<int, int>>{
           {199, 218}, {161, 180}, {123, 142}, {85, 104}, {47, 66}, {17, 28}}) {
    const std::string b = std::to_string(bottom), t = std::to_string(top);
    expected.insert(expected.end(),
                    {"begin 7", "v 0 " + b, "v 410 " + b, "v 410 " + t, "v 0 " + t, "end"});
  }
  EXPECT_EQ(glLog, expected);
  // Scrolled by 5 the stripes move up with the rows; nothing at or below the ruler's height.
  canvas->SetVerticalOffset(5);
  RecordGL();
  canvas->DrawRowStripes();
  ASSERT_GE(glLog.size(), 6u);
  EXPECT_EQ(glLog[1], "v 0 204");
  EXPECT_EQ(glLog[3], "v 410 223");
  MakeCanvas(410, 17);
  RecordGL();
  canvas->DrawRowStripes();
  EXPECT_TRUE(glLog.empty());
}

TEST_F(DopeCanvasTest, ColoursMixTheNetworkViewsBackgroundTowardsItsConnections) {
  LV2PreferencesData saved = LV2PreferencesManager::Instance()->GetPreferences();
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  prefs.networkViewBackgroundColour = Orvane::OVColour{0, 255, 51, 255};
  prefs.networkViewConnectionColour = Orvane::OVColour{255, 0, 102, 255};
  MakeCanvas(410);
  struct Case {
    const char* name;
    apDopeSheetOGLCanvas::Colour got, expected;
  };
  auto check = [&](float t) { return apAnimRGB{t, 1 - t, 0.2f + 0.2f * t}; };
  const Case cases[] = {{"background", canvas->BackgroundColour(), check(0)},
                        {"stripe", canvas->StripeColour(), check(0.3f)},
                        {"band", canvas->BandColour(), check(0.1f)},
                        {"bar", canvas->BarColour(), check(0.5f)},
                        {"grid", canvas->GridColour(), check(0.2f)}};
  for (const Case& c : cases) {
    EXPECT_NEAR(c.got.r, c.expected.r, 1e-6) << c.name;
    EXPECT_NEAR(c.got.g, c.expected.g, 1e-6) << c.name;
    EXPECT_NEAR(c.got.b, c.expected.b, 1e-6) << c.name;
  }
  // A change of the preferences is followed at its notice.
  prefs.networkViewConnectionColour = Orvane::OVColour{0, 255, 51, 255};
  Orvane::OVMessage changed(kPreferencesChangedMessage, nullptr);
  canvas->ReceiveAMessage(LV2Core::Instance(), changed);
  EXPECT_NEAR(canvas->StripeColour().r, 0, 1e-6);
  EXPECT_NEAR(canvas->StripeColour().g, 1, 1e-6);
  LV2PreferencesManager::Instance()->SetPreferences(saved);
}

TEST_F(DopeCanvasTest, KeyDiamondsFillByKindAndASelectedSummaryKeyGetsAnInnerOutline) {
  MakeCanvas(410);
  canvas->SetRows({{node, height, 0}});
  // Frame 10 at column 50; row 1's centre at 218 - 10.
  auto diamond = [](int half) {
    const std::string l = std::to_string(50 - half), r = std::to_string(50 + half);
    const std::string b = std::to_string(208 - half), t = std::to_string(208 + half);
    return std::vector<std::string>{"v 50 " + b, "v " + r + " 208", "v 50 " + t, "v " + l + " 208"};
  };
  auto shape = [&](int mode, int half) {
    std::vector<std::string> s = {"begin " + std::to_string(mode)};
    for (const std::string& v : diamond(half)) s.push_back(v);
    s.push_back("end");
    return s;
  };
  const struct {
    bool selected, summary;
    const char* fill;
  } cases[] = {{false, false, "colour 1 1 1"},
               {true, false, "colour 1 0.5 0"},
               {false, true, "colour 0.9 0.9 0"},
               {true, true, "colour 0.9 0.9 0"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.selected) + std::to_string(k.summary));
    lvanimtest::RecordGL(true);
    canvas->DrawKey(1, 10, k.selected, k.summary);
    std::vector<std::string> expected = {k.fill};
    for (const std::string& v : shape(Orvane::kOVGLQuads, 4)) expected.push_back(v);
    expected.push_back("colour 0 0 0");
    for (const std::string& v : shape(Orvane::kOVGLLineLoop, 4)) expected.push_back(v);
    if (k.selected && k.summary) {
      expected.push_back("colour 1 0.5 0");
      for (const std::string& v : shape(Orvane::kOVGLLineLoop, 3)) expected.push_back(v);
    }
    EXPECT_EQ(glLog, expected);
  }
}

TEST_F(DopeCanvasTest, CentringTheFrameCursorRoundsTheMiddleOfTheViewAndSaysSo) {
  apDopeSheetOGLCanvas& c = MakeCanvas(410);
  // Frames -2.5 to 97.5 are visible: the middle 47.5 rounds to 48.
  ranges.ids.clear();
  c.CentreFrameCursor();
  EXPECT_EQ(c.GetFrameCursor(), 48);
  EXPECT_EQ(ranges.Count(kDopeSheetFrameCursorMovedMessage), 1u);
  c.SetOriginFrame(10.3);
  c.CentreFrameCursor();
  EXPECT_EQ(c.GetFrameCursor(), 58);
}

TEST_F(DopeCanvasTest, TransitionsToAnOriginAZoomOrBothEndThereAndKeepTheRest) {
  apDopeSheetOGLCanvas& c = MakeCanvas(410);
  const struct {
    int which;
    double origin, zoom;
  } cases[] = {{0, 40, 1}, {1, 0, 2.5}, {2, -12, 0.5}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.which);
    c.SetZoom(1);
    c.SetOriginFrame(0);
    if (k.which == 0) c.TransitionOriginTo(k.origin);
    if (k.which == 1) c.TransitionZoomTo(k.zoom);
    if (k.which == 2) c.TransitionTo(k.origin, k.zoom);
    EXPECT_TRUE(c.GetTransitionTimer().IsRunning());
    lvundotest::gNow += 1000;
    c.HandleTransitionTimer();
    EXPECT_DOUBLE_EQ(c.GetOriginFrame(), k.origin);
    EXPECT_DOUBLE_EQ(c.GetZoom(), k.zoom);
  }
}

}  // namespace
