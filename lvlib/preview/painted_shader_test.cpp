// Tests of the painted shader: its parameters, brush records, the paint query, strokes, undo,
// clearing, brush steps, notifications, shading and reads against changes.
#include "lvlib/preview/painted_shader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/preview/paint_manager.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"

namespace {

// The slot number handed to GetPaintAt by the single-threaded tests. The threaded test at the end
// gives each reader its own slot, 0 to 3, and takes the main thread's from MainThreadSlot().
constexpr uint32_t kMain = 0;

// One stroke of blobs with the shader's current settings.
void Stroke(PaintedShader& s, const std::vector<nxVector>& centres, double radius) {
  // The stroke has to be open before the blobs arrive: an AddBlob outside a stroke still makes a
  // brush record, but the tree ignores the blob.
  s.BeginStroke();
  for (const nxVector& c : centres) s.AddBlob(c, radius);
  s.EndStroke();
}

// Counts blobs by visiting the tree. BlobData().size() would not do, because it counts brush
// records, and blobs added with unchanged settings within one stroke share a record.
size_t BlobCount(const PaintedShader& s) {
  struct Count : nxTaggedSphereFunctor {
    void operator()(const nxTaggedSphere&) override { ++n; }
    size_t n = 0;
  } count;
  s.Tree().Loop(count);
  return count.n;
}

TEST(PaintedShader, DeclaresItsParametersInOrder) {
  PaintedShader s;
  int first = 0;
  // The table below is relative to brush_tab, so the number of parameters declared ahead of it
  // does not matter. A failed lookup ends the test, since every later index builds on it.
  ASSERT_TRUE(s.FindParam(first, "brush_tab"));
  struct Entry {
    const char* name;  // null for a layout entry
    int code;
  };
  const int L = kNxParamGuiLayout;
  const Entry kEntries[] = {
      {"brush_tab", kNxParamGuiTab},
      {nullptr, L + 27},
      {nullptr, L + 23},
      {"use_absolute_brush", kNxParamBool},
      {nullptr, L + 0},
      {"brush_size_in_metres", kNxParamDouble},
      {nullptr, L + 1},
      {"use_view-relative_brush", kNxParamBool},
      {nullptr, L + 0},
      {"view-relative_brush_size", kNxParamDouble},
      {nullptr, L + 1},
      {nullptr, L + 24},
      {nullptr, L + 28},
      {nullptr, L + 27},
      {"brush_falloff", kNxParamDouble},
      {nullptr, L + 6},
      {"flow", kNxParamDouble},
      {"colour", kNxParamFCol},
      {nullptr, L + 28},
      {nullptr, L + 16},
      {"transform_tab", kNxParamGuiTab},
      {nullptr, L + 27},
      {"projection", kNxParamInt},
      {"coordinates", kNxParamInt},
      {nullptr, L + 6},
      {"translate", kNxParamVector},
      {nullptr, L + 28},
      {nullptr, L + 16},
      {nullptr, L + 12},
      {"clear_button", kNxParamPushButton},
      {nullptr, L + 8},
  };
  // Checks that nothing follows the table's last entry, and stops here on a mismatch so that the
  // loop does not ask for indices past the end.
  ASSERT_EQ(s.NumParams(), first + static_cast<int>(std::size(kEntries)));
  for (size_t i = 0; i < std::size(kEntries); ++i) {
    SCOPED_TRACE(i);
    const int index = first + static_cast<int>(i);
    EXPECT_EQ(s.ParamType(index), kEntries[i].code);
    // Layout entries carry a null name in the table; for them just the type code is compared.
    if (kEntries[i].name) {
      EXPECT_STREQ(s.ParamName(index).Str(), kEntries[i].name);
    }
  }
  // Projection and coordinates hold menu values: 1 is "Plan Y" and 0 is "Final position" in the
  // menus checked below. With Plan Y as the default, a test that needs the full 3D distance has to
  // set projection to 0 itself.
  EXPECT_EQ(s.projection, 1);
  EXPECT_EQ(s.coordinates, 0);
  EXPECT_EQ(s.brushSize, 1000.0);
  EXPECT_EQ(s.viewRelativeSize, 0.1);
  EXPECT_EQ(s.absoluteBrush, 1);
  EXPECT_EQ(s.viewRelativeBrush, 0);
  EXPECT_EQ(s.falloff, 1.0);
  EXPECT_EQ(s.flow, 0.25);
  EXPECT_EQ(s.colour.Rgb(), nxFCol(1, 1, 1));
  EXPECT_EQ(s.colour.tag, 100);
  EXPECT_TRUE(s.IsPaintMode());
  int index = 0;
  ASSERT_TRUE(s.FindParam(index, "brush_size_in_metres"));
  const auto* sizeHint = static_cast<nxDoubleHint*>(s.ParamHint(index));
  ASSERT_NE(sizeHint, nullptr);
  EXPECT_EQ(sizeHint->Settings().maxValue, 10000.0);
  EXPECT_EQ(sizeHint->Settings().focusPower, 4.0);
  struct Choices {
    const char* param;
    std::vector<std::string> texts;
  };
  const Choices kMenus[] = {{"projection", {"3D", "Plan Y", "Side X", "Side Z"}},
                            {"coordinates", {"Final position", "Position in terrain/texture"}}};
  for (const Choices& c : kMenus) {
    SCOPED_TRACE(c.param);
    ASSERT_TRUE(s.FindParam(index, c.param));
    const auto* menu = static_cast<nxIntHint*>(s.ParamHint(index));
    ASSERT_EQ(menu->NumMenuItems(), static_cast<int>(c.texts.size()));
    for (int i = 0; i < menu->NumMenuItems(); ++i) {
      EXPECT_EQ(menu->MenuItemTextFromIndex(i).Str(), c.texts[static_cast<size_t>(i)]);
      // Menu position and stored value are the same number, which is what lets the other tests
      // write plain numbers into projection and coordinates.
      EXPECT_EQ(menu->ValueFromMenuItemIndex(i), i);
    }
  }
  for (const auto& [name, label] : {std::pair<const char*, const char*>{"brush_tab", "Brush"},
                                    {"transform_tab", "Transform"}}) {
    ASSERT_TRUE(s.FindParam(index, name));
    EXPECT_STREQ(static_cast<const nxString*>(s.ParamPtr(index))->Str(), label);
  }
  // The two brush kinds are a radio group.
  s.SetParam("use_view-relative_brush", static_cast<unsigned char>(1), nxWhoUser, false);
  EXPECT_EQ(s.absoluteBrush, 0);
  // Nothing painted: no paint anywhere.
  EXPECT_EQ(s.GetPaintAt(nxVector(1, 2, 3), kMain), nxF4Col(0, 0, 0, 0));
}

TEST(PaintedShader, SharpnessFollowsTheFalloff) {
  // The expected values equal 1 / falloff with the falloff held between 1e-12 and 1. So 0.5 gives
  // 2, 2.0 is taken as 1 and gives 1, and 0, 1e-13 and -0.5 all end at 1e12 instead of dividing by
  // zero or turning negative.
  const struct {
    double falloff, sharpness;
  } kCases[] = {{2.0, 1.0}, {1.0, 1.0}, {0.5, 2.0}, {0.0, 1e12}, {1e-13, 1e12}, {-0.5, 1e12}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.falloff);
    EXPECT_EQ(PaintedShader::SharpnessFromFalloff(c.falloff), c.sharpness);
  }
}

TEST(PaintedShader, OneBlobWeighsByFalloffFlowAndDistance) {
  struct Case {
    double falloff, flow, distance;  // distance in radii from the centre
    float weight;
  };
  // The weights follow flow * min(1, (1 - distance) * sharpness). With falloff 0.5 the sharpness
  // is 2, so distance 0.75 gives 0.25 * 2 = 0.5, while distance 0.5 gives 1 and is already at full
  // weight. At falloff 0 even distance 0.99 has full weight, and at falloff 1 the rim itself
  // weighs 0.
  const Case kCases[] = {
      {1.0, 1.0, 0.0, 1.0f},  {1.0, 1.0, 0.5, 0.5f},   {0.5, 1.0, 0.5, 1.0f},
      {0.5, 1.0, 0.75, 0.5f}, {0.0, 1.0, 0.99, 1.0f},  {-2.0, 0.5, 0.9, 0.5f},
      {3.0, 1.0, 0.5, 0.5f},  {1.0, 0.25, 0.0, 0.25f}, {1.0, 1.0, 1.0, 0.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.falloff << " " << c.flow << " " << c.distance);
    PaintedShader s;
    s.projection = 0;
    s.falloff = c.falloff;
    s.flow = c.flow;
    s.colour = nxManRgb(0.5f, 0.25f, 1.0f, 100);
    Stroke(s, {nxVector(10, 0, 0)}, 2.0);
    ASSERT_EQ(s.BlobData().size(), 1u);
    // Distances are in radii and the radius is 2, so a distance of 0.5 queries x = 11 for the blob
    // centred at x = 10.
    const nxF4Col p = s.GetPaintAt(nxVector(10 + 2.0 * c.distance, 0, 0), kMain);
    EXPECT_FLOAT_EQ(p.a, c.weight);
    // The colour comes back multiplied by its alpha: a red of 0.5 at weight 0.25 is returned as
    // 0.125.
    EXPECT_FLOAT_EQ(p.r, 0.5f * c.weight);
    EXPECT_FLOAT_EQ(p.g, 0.25f * c.weight);
    EXPECT_FLOAT_EQ(p.b, 1.0f * c.weight);
  }
}

TEST(PaintedShader, ProjectionsAndTheirClamp) {
  PaintedShader s;
  s.flow = 1.0;
  Stroke(s, {nxVector(0, 100, 0)}, 1.0);
  struct Case {
    int projection;
    nxVector point;
    bool painted;
  };
  // Projection 1 ignores Y, 2 ignores X, 3 ignores Z and 0 ignores nothing. The blob sits at
  // height 100 with radius 1, so the origin is painted under projection 1 but is 100 away under 0.
  // The out-of-range values -3 and 99 must leave the origin unpainted too, so neither may fall
  // back to the default 1.
  const Case kCases[] = {
      {1, nxVector(0, 0, 0), true},    {1, nxVector(0, -5000, 0.5), true},
      {1, nxVector(0, 0, 1.5), false}, {0, nxVector(0, 0, 0), false},
      {0, nxVector(0, 100, 0), true},  {-3, nxVector(0, 0, 0), false},
      {99, nxVector(0, 0, 0), false},  {99, nxVector(0, 100.5, 0), true},
      {2, nxVector(7, 100, 0), true},  {3, nxVector(0, 100, 7), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.projection);
    // One stroke, laid under the default projection, serves all the cases: the projection in force
    // at the query decides, not the one set while painting.
    s.projection = c.projection;
    EXPECT_EQ(s.GetPaintAt(c.point, kMain).a > 0.0f, c.painted);
  }
}

TEST(PaintedShader, EraseOverPaintRemovesIt) {
  PaintedShader s;
  s.flow = 1.0;
  // Falloff 0 gives full weight almost out to the rim. Together with flow 1 this makes the point
  // half a radius out exactly 1 after painting and exactly 0 after erasing, so the colours can be
  // compared without a tolerance.
  s.falloff = 0.0;
  Stroke(s, {nxVector()}, 1.0);
  EXPECT_EQ(s.GetPaintAt(nxVector(0.5, 0, 0), kMain), nxF4Col(1, 1, 1, 1));
  s.OnPaintManagerNotification(kPaintModeErase);
  EXPECT_FALSE(s.IsPaintMode());
  Stroke(s, {nxVector()}, 1.0);
  // Erasing is a stroke like any other: its record has alpha 0 and, being newer, covers the paint
  // beneath it.
  EXPECT_EQ(s.BlobData().back().alpha, 0.0f);
  EXPECT_EQ(s.GetPaintAt(nxVector(0.5, 0, 0), kMain), nxF4Col(0, 0, 0, 0));
}

TEST(PaintedShader, SettingsChangedMidStrokeGiveANewTag) {
  PaintedShader s;
  s.BeginStroke();
  s.AddBlob(nxVector(0, 0, 0), 1);
  s.AddBlob(nxVector(1, 0, 0), 1);  // same record
  s.flow = 0.5;
  s.AddBlob(nxVector(2, 0, 0), 1);
  s.EndStroke();
  EXPECT_EQ(s.BlobData().size(), 2u);
  // A stroke is remembered by the index of its first record, so a stroke that used two records
  // still has the single entry 0.
  EXPECT_EQ(s.StrokeIndices(), std::vector<uint32_t>{0});
  std::set<uint32_t> tags;
  struct Tags : nxTaggedSphereFunctor {
    explicit Tags(std::set<uint32_t>& t) : t(t) {}
    void operator()(const nxTaggedSphere& b) override { t.insert(b.tag); }
    std::set<uint32_t>& t;
  } collect(tags);
  s.Tree().Loop(collect);
  // The first two blobs carry tag 0, the index of their shared record; the changed flow started
  // record 1, which the third blob points to.
  EXPECT_EQ(tags, (std::set<uint32_t>{0, 1}));
  // Later tags lie over earlier ones: the last blob's record decides its centre.
  s.projection = 0;
  // The blob at x = 1 is exactly one radius away and weighs 0 here, so the paint found can come
  // from the last blob alone.
  EXPECT_GT(s.GetPaintAt(nxVector(2, 0, 0), kMain).a, 0.0f);
}

TEST(PaintedShader, UndoRemovesExactlyTheLastStroke) {
  PaintedShader s;
  s.RemoveLastStroke();  // nothing to undo
  EXPECT_TRUE(s.BlobData().empty());
  Stroke(s, {nxVector(0, 0, 0), nxVector(1, 0, 0)}, 1);
  s.BeginStroke();
  s.AddBlob(nxVector(10, 0, 0), 1);
  s.flow = 0.75;  // a second record within the second stroke
  s.AddBlob(nxVector(11, 0, 0), 1);
  s.EndStroke();
  Stroke(s, {nxVector(20, 0, 0)}, 1);
  // The first stroke owns record 0, the second records 1 and 2, the third record 3. The third has
  // its own record although its settings equal those of record 2, because a new stroke starts a
  // new record; otherwise undo could not tell the two strokes apart.
  EXPECT_EQ(s.StrokeIndices(), (std::vector<uint32_t>{0, 1, 3}));
  EXPECT_EQ(BlobCount(s), 5u);
  s.RemoveLastStroke();
  EXPECT_EQ(BlobCount(s), 4u);
  EXPECT_EQ(s.BlobData().size(), 3u);
  s.RemoveLastStroke();
  // Undoing the second stroke drops records 1 and 2 together with the blobs at x = 10 and 11, so
  // both settings used within that stroke go in one step.
  EXPECT_EQ(BlobCount(s), 2u);
  EXPECT_EQ(s.BlobData().size(), 1u);
  EXPECT_EQ(s.StrokeIndices(), std::vector<uint32_t>{0});
  // After clearing, earlier undo entries find nothing to remove.
  s.ClearPaint();
  EXPECT_TRUE(s.Tree().IsEmpty());
  s.RemoveLastStroke();
  EXPECT_TRUE(s.BlobData().empty());
  EXPECT_TRUE(s.StrokeIndices().empty());
}

TEST(PaintedShader, BrushSteps) {
  PaintedShader s;
  s.OnPaintManagerNotification(kPaintBrushGrow);
  // The absolute brush moves by a fixed 10 and not by a percentage, so a step up and a step down
  // return to exactly 1000.
  EXPECT_EQ(s.brushSize, 1010.0);
  s.OnPaintManagerNotification(kPaintBrushShrink);
  EXPECT_EQ(s.brushSize, 1000.0);
  s.SetParam("brush_size_in_metres", 5.0, nxWhoUser, false);
  s.OnPaintManagerNotification(kPaintBrushShrink);
  // 5 - 10 would be negative; the size is held at 0.
  EXPECT_EQ(s.brushSize, 0.0);
  s.SetParam("use_view-relative_brush", static_cast<unsigned char>(1), nxWhoUser, false);
  s.IncreaseBrushSize();
  // With the view-relative brush chosen, the same calls step the other size, by 0.05. Such steps
  // are not exact in binary, hence the comparison with a tolerance.
  EXPECT_DOUBLE_EQ(s.viewRelativeSize, 0.15);
  s.DecreaseBrushSize();
  EXPECT_DOUBLE_EQ(s.viewRelativeSize, 0.1);
  for (int i = 0; i < 4; ++i) s.DecreaseBrushSize();  // floored at 0
  EXPECT_EQ(s.viewRelativeSize, 0.0);
  EXPECT_EQ(s.brushSize, 0.0);
}

TEST(PaintedShader, NotificationsAndQuery) {
  PaintedShader s;
  // 7 is neither of the answers 0 and 1, so it shows that an unknown query returns false without
  // writing to the answer.
  unsigned char answer = 7;
  EXPECT_FALSE(s.OnPaintManagerQuery(static_cast<LV2PaintManagerQueryType>(1), &answer));
  EXPECT_EQ(answer, 7);
  // The callbacks and the direct calls must reach the same shader, so the test mixes the two and
  // checks one through the other.
  EXPECT_TRUE(s.Callbacks().query(kPaintQueryPaintMode, &answer));
  EXPECT_EQ(answer, 1);
  s.Callbacks().notify(kPaintModeToggle);
  EXPECT_TRUE(s.OnPaintManagerQuery(kPaintQueryPaintMode, &answer));
  EXPECT_EQ(answer, 0);
  s.Callbacks().notify(kPaintModePaint);
  EXPECT_TRUE(s.IsPaintMode());
  s.Callbacks().notify(kPaintSessionStarted);
  s.Callbacks().notify(kPaintStrokeBegin);
  EXPECT_TRUE(s.Tree().IsPainting());
  s.AddBlob(nxVector(), 1);
  s.Callbacks().notify(kPaintStrokeEnd);  // no undo manager entry is needed for the stroke
  EXPECT_FALSE(s.Tree().IsPainting());
  EXPECT_EQ(BlobCount(s), 1u);
  s.Callbacks().notify(static_cast<LV2PaintManagerNotification>(42));
  // A notification with an unknown number is ignored: the paint mode set above still holds.
  EXPECT_TRUE(s.IsPaintMode());
  s.Callbacks().position(nxVector(1, 2, 3));
  EXPECT_EQ(s.Callbacks().value, 0);
  EXPECT_EQ(s.Callbacks().pointer, nullptr);
}

TEST(PaintedShader, WarningsForAMissingStrokeAndAButtonOfAnotherNode) {
  PaintedShader s;
  const auto out = nxtest::Capture([&] { s.AddBlob(nxVector(), 1); });
  EXPECT_NE(out.out.find("BeginStroke() not called."), std::string::npos);
  // The brush record is made even without a stroke; just the blob is refused by the tree.
  EXPECT_EQ(s.BlobData().size(), 1u);
  EXPECT_TRUE(s.Tree().IsEmpty()) << "no stroke in progress: the tree ignores the blob";

  nxBase other;
  PaintedShader_ClearButton button;
  EXPECT_STREQ(button.Text().Str(), "Clear");
  // The button finds its shader through the node it is bound to. A plain nxBase is no
  // PaintedShader, so the click must end in a warning and not in a call on the wrong type.
  button.Bind(&other, "clear_button");
  const auto warned = nxtest::Capture([&] { button.OnClick(); });
  EXPECT_NE(warned.out.find("Unable to clear painted data! Please report this problem to "
                            "Brightfold Software"),
            std::string::npos);

  // On its own node the button clears the paint.
  Stroke(s, {nxVector()}, 1);
  int index = 0;
  ASSERT_TRUE(s.FindParam(index, "clear_button"));
  auto* own = static_cast<nxGuiPushButton*>(s.ParamPtr(index));
  own->OnClick();
  EXPECT_TRUE(s.Tree().IsEmpty());
  // The record left by the stray AddBlob above is gone as well, since clearing empties the records
  // together with the tree.
  EXPECT_TRUE(s.BlobData().empty());
}

TEST(PaintedShader, TranslateMovesThePainting) {
  PaintedShader s;
  s.projection = 0;
  s.flow = 1;
  Stroke(s, {nxVector(0, 0, 0)}, 1);
  // The stroke was laid before translate was set, so existing paint moves too: the blob centred at
  // 0 now shows at x = 10, and the origin, 10 away with radius 1, is bare.
  s.SetParam("translate", nxVector(10, 0, 0), nxWhoUser, false);
  EXPECT_EQ(s.GetPaintAt(nxVector(0, 0, 0), kMain).a, 0.0f);
  EXPECT_EQ(s.GetPaintAt(nxVector(10, 0, 0), kMain).a, 1.0f);
}

struct ShadeFixture {
  // The members depend on each other in this order: the nodes are added to tree, si comes from
  // state and rs from si. Members are initialised as declared, so reordering them would use one
  // before it exists.
  nxshadetest::Tree tree;
  nxshadetest::ColourShader* input = tree.Add(new nxshadetest::ColourShader, "Input");
  PaintedShader* paint = tree.Add(new PaintedShader, "Paint");
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  nxRenderState& rs = *si.RenderState();
  ShadeFixture() {
    input->colour = nxFCol(0.2f, 0.4f, 0.6f);
    paint->flow = 0.5;
    paint->falloff = 0.0;
    paint->colour = nxManRgb(1.0f, 0.0f, 0.0f, 100);
    Stroke(*paint, {nxVector(0, 0, 0)}, 1.0);
  }
  // Resets the render state before each call, so that results do not build up from one Shade to
  // the next. The preset colour equals the input's own, so the expected result is the same whether
  // or not an input is linked.
  void Shade(const nxVector& p, bool cd, bool co) {
    rs.doCd = cd;
    rs.doCo = co;
    rs.bsdf->Clear();
    rs.bsdf->lobes.emplace_back(kNxLobeDiffuseRefl, nxFCol(0.2f, 0.4f, 0.6f));
    rs.Cutil = nxFCol(0.2f, 0.4f, 0.6f);
    si.P() = p;
    paint->Shade(si);
  }
  nxFCol Diffuse() const { return rs.bsdf->FirstLobeOfKind(kNxLobeDiffuseRefl)->weightColour; }
};

TEST(PaintedShader, ShadeCompositesThePaintOverItsInput) {
  ShadeFixture f;
  // The paint is red at weight 0.5 over (0.2, 0.4, 0.6): red is 0.5 + 0.2 * 0.5 = 0.6, green 0.4 *
  // 0.5 = 0.2 and blue 0.6 * 0.5 = 0.3.
  const nxFCol half(0.5f + 0.1f, 0.2f, 0.3f);  // R + old x (1 - 0.5)
  // The height 7 has no effect under the default Plan Y projection; x = 0.5 lies inside the blob
  // of radius 1.
  f.Shade(nxVector(0.5, 7, 0), true, true);
  EXPECT_EQ(f.rs.Cutil, half);
  EXPECT_EQ(f.Diffuse(), half);
  // Outside the paint: the input's result.
  f.Shade(nxVector(5, 0, 0), true, true);
  EXPECT_EQ(f.rs.Cutil, nxFCol(0.2f, 0.4f, 0.6f));
  EXPECT_EQ(f.Diffuse(), nxFCol(0.2f, 0.4f, 0.6f));
  // The BSDF alone still gets the paint; Cutil is left alone.
  f.Shade(nxVector(0.5, 0, 0), false, true);
  EXPECT_EQ(f.Diffuse(), half);
  // The diffuse colour alone leaves the BSDF.
  f.Shade(nxVector(0.5, 0, 0), true, false);
  EXPECT_EQ(f.rs.Cutil, half);
  EXPECT_EQ(f.Diffuse(), nxFCol(0.2f, 0.4f, 0.6f));

  // Up to here no input was linked and the paint went over the preset colour. The count of 1 after
  // the next Shade shows that the earlier calls did not reach the input.
  nxshadetest::Tree::LinkInput(f.paint, "Input");
  f.Shade(nxVector(0.5, 0, 0), true, true);
  EXPECT_EQ(f.input->shadeCalls, 1);
  EXPECT_EQ(f.rs.Cutil, half);

  f.paint->SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, false);
  f.Shade(nxVector(0.5, 0, 0), true, true);
  EXPECT_EQ(f.input->shadeCalls, 2) << "the input still shades";
  EXPECT_EQ(f.rs.Cutil, nxFCol(0.2f, 0.4f, 0.6f));

  // "coordinates" 1 and 2 paint by Pt and Pg.
  f.paint->SetParam("enable", static_cast<unsigned char>(1), nxWhoUser, false);
  f.paint->coordinates = 2;
  f.si.Pg() = nxVector(0.5, 0, 0);
  // P is far outside the paint, so the painted result can come from Pg alone.
  f.Shade(nxVector(50, 0, 0), true, false);
  EXPECT_EQ(f.rs.Cutil, half);
  EXPECT_FALSE(f.paint->HasDisplacement());
  EXPECT_TRUE(f.paint->HasShade());
}

// Counts the state notices its children send.
class NoticeParent : public nxBase {
 public:
  void PreChildStateChange(nxBase* child, const nxString& state) override {
    ++notices;
    lastState = state.Str();
    nxBase::PreChildStateChange(child, state);
  }
  int notices = 0;
  // Starts with text no step is expected to send, so an empty state that was really received
  // differs from no notice at all.
  std::string lastState = "unset";
};

TEST(PaintedShader, TellsItsParentBeforeEachChange) {
  NoticeParent parent;
  auto* s = new PaintedShader();
  s->Init(&parent, 1);
  struct Step {
    const char* what;
    std::function<void()> run;
    int notices;
  };
  nxString out;
  // The steps share one shader and build on each other: the first RemoveLastStroke uses up the
  // only stroke, so the second has nothing to change and sends nothing. ClearPaint sends its
  // notice even though no stroke is left by then.
  const std::vector<Step> kSteps = {
      {"BeginStroke", [&] { s->BeginStroke(); }, 1},
      {"AddBlob", [&] { s->AddBlob(nxVector(), 1); }, 1},
      {"EndStroke", [&] { s->EndStroke(); }, 1},
      {"WriteXMLCustomData", [&] { s->WriteXMLCustomData(nxString(""), out); }, 1},
      {"RemoveLastStroke", [&] { s->RemoveLastStroke(); }, 1},
      {"RemoveLastStroke with none left", [&] { s->RemoveLastStroke(); }, 0},
      {"ClearPaint", [&] { s->ClearPaint(); }, 1},
      {"ExitedXMLCustomData with nothing staged", [&] { s->ExitedXMLCustomData(); }, 0},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    parent.notices = 0;
    step.run();
    EXPECT_EQ(parent.notices, step.notices);
    // lastState keeps its value from earlier steps, so it says something about this step just when
    // a notice was sent.
    if (step.notices) {
      EXPECT_EQ(parent.lastState, "");
    }
  }
}

TEST(PaintedShader, RegistersWithThePaintManagerWhenThereIsOne) {
  LV2PaintManager* manager = LV2PaintManager::Instance();
  auto* s = new PaintedShader();
  // Nothing between construction and this check asks for registration, so the constructor has to
  // do it.
  EXPECT_TRUE(manager->IsRegistered(s));
  delete s;
}

TEST(PaintedShader, BlendBrushIntoColourUsesTheNewestRecord) {
  PaintedShader s;
  float c[4] = {0.2f, 0.2f, 0.2f, 0.0f};
  s.BlendBrushIntoColour(c, nxVector(), nxVector(), 1.0);  // no record: nothing
  EXPECT_EQ(c[0], 0.2f);
  s.flow = 1.0;
  s.colour = nxManRgb(1.0f, 0.0f, 0.5f, 100);
  // Opening the stroke already makes a record, which is enough for the blend; no blob is needed.
  s.BeginStroke();
  // Plan Y: the heights do not count, half the radius away with falloff 1 weighs 0.5.
  s.BlendBrushIntoColour(c, nxVector(0.5, 3, 0), nxVector(0, -9, 0), 1.0);
  // At weight 0.5 each channel is the average of old and brush: red (0.2 + 1.0) / 2 = 0.6, green
  // (0.2 + 0) / 2 = 0.1, blue (0.2 + 0.5) / 2 = 0.35, and alpha rises from 0 to 0.5.
  EXPECT_FLOAT_EQ(c[0], 0.6f);
  EXPECT_FLOAT_EQ(c[1], 0.1f);
  EXPECT_FLOAT_EQ(c[2], 0.35f);
  EXPECT_FLOAT_EQ(c[3], 0.5f);
}

TEST(PaintedShader, IsRegisteredAsAColourShader) {
  bool found = false;
  for (const apBuiltInClass& row : apBuiltInClasses()) {
    if (std::string(row.className) != "painted_shader") continue;
    found = true;
    EXPECT_STREQ(row.type, "shader/colour");
    nxBase* node = row.create();
    EXPECT_NE(dynamic_cast<PaintedShader*>(node), nullptr);
    // The node goes back through the same row that created it, so that creation and destruction
    // match.
    row.destroy(node);
  }
  EXPECT_TRUE(found);
}

// Render threads query while the main thread paints, undoes and clears; every answer is a
// colour the paint can give, and ThreadSanitizer sees no race.
TEST(PaintedShader, ThreadsQueryWhileTheMainThreadChangesThePaint) {
  PaintedShader s;
  s.projection = 0;
  s.flow = 1.0;
  s.colour = nxManRgb(0.5f, 0.5f, 0.5f, 100);
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (uint32_t slot = 0; slot < 4; ++slot) {
    // The slot is captured by value because the loop variable changes while the threads run; by
    // reference, readers could end up sharing a slot.
    readers.emplace_back([&, slot] {
      uint32_t i = 0;
      while (!stop.load()) {
        // Queries run over x = 0 to 19.5, while the blobs reach from -0.7 to 18.4, so the readers
        // meet both painted and bare places.
        const nxF4Col c = s.GetPaintAt(nxVector((i++ % 40) * 0.5, 0, 0), slot);
        // With a brush red of 0.5, red must be half of alpha whatever the weight, so an answer
        // mixed from two states of the paint would show up here.
        if (c.a < 0.0f || c.a > 1.0f || std::fabs(c.r - c.a * 0.5f) > 1e-5f) bad.fetch_add(1);
      }
    });
  }
  // The main thread's own calls use its slot.
  for (int round = 0; round < 60; ++round) {
    s.BeginStroke();
    for (int k = 0; k < 60; ++k) s.AddBlob(nxVector(k * 0.3, 0, 0), 0.7);
    s.EndStroke();
    s.GetPaintAt(nxVector(1, 0, 0), PaintedShader::MainThreadSlot());
    // Undo runs in every third round and clearing in rounds 19, 39 and 59, so readers meet a
    // growing, a shrinking and an emptied tree.
    if (round % 3 == 1) s.RemoveLastStroke();
    if (round % 20 == 19) s.ClearPaint();
  }
  stop.store(true);
  // The readers use s, stop and bad by reference, so they must have finished before the count is
  // read and these locals go out of scope.
  for (auto& t : readers) t.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace

namespace {

// Which position "coordinates" paints by: only that one lies inside the paint.
TEST(PaintedShader, TheCoordinatesChooseThePositionPainted) {
  enum Position { kP, kPt, kPg };
  struct Case {
    int coordinates;
    Position painted;
  };
  // Values outside 0 to 2 paint by P, as 0 does.
  const Case kCases[] = {{0, kP}, {1, kPt}, {2, kPg}, {7, kP}, {-1, kP}};
  const nxVector inside(0.5, 0, 0), outside(50, 0, 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.coordinates);
    ShadeFixture f;
    f.paint->coordinates = c.coordinates;
    // Exactly one of the three positions is inside the paint, so choosing a wrong one would leave
    // the plain input colour.
    f.si.Pt() = c.painted == kPt ? inside : outside;
    f.si.Pg() = c.painted == kPg ? inside : outside;
    f.Shade(c.painted == kP ? inside : outside, true, false);
    EXPECT_EQ(f.rs.Cutil, nxFCol(0.5f + 0.1f, 0.2f, 0.3f));
  }
}

}  // namespace
