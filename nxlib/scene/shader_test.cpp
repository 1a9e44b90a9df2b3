// Tests of the shader and function bases: parameters, value queries, searches, deletion.
#include "nxlib/scene/shader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "nxlib/scene/shader_test_util.h"

using nxshadetest::ColourFunction;
using nxshadetest::ColourShader;
using nxshadetest::FloatFunction;
using nxshadetest::HalfFog;
using nxshadetest::Tree;
using nxshadetest::VectorFunction;

namespace {

// Indices and counts of shader parameters in these tests are taken from this offset, so a change
// in the number of node base parameters is followed here alone.
constexpr int kFirstShaderParam = 8;  // after the node base's parameters

TEST(ShaderBase, DeclaresItsParametersInOrderAndTheShaderTag) {
  ColourShader shader;
  struct Entry {
    const char* name;  // null for a layout entry
    int code;
  };
  // Layout entries take up an index of their own, just like real parameters. The main input is the
  // fourth entry, so it sits at 8 + 3 = 11, not directly after "enable".
  const Entry kEntries[] = {
      {nullptr, kNxParamGuiLayout + kNxGuiSameRow},
      {"enable", kNxParamBool},
      {nullptr, kNxParamGuiLayout + kNxGuiBeginHidden},
      {"input_node", kNxParamFile},
      {nullptr, kNxParamGuiLayout + kNxGuiEndHidden},
      {nullptr, kNxParamGuiLayout + kNxGuiBeginHidden},
      {"gui_use_preview_patch_size", kNxParamBool},
      {"gui_preview_patch_size", kNxParam2Vector},
      {nullptr, kNxParamGuiLayout + kNxGuiEndHidden},
  };
  // An assertion rather than an expectation: the loop below indexes up to the last of the 17
  // parameters and must not run when there are fewer.
  ASSERT_EQ(shader.NumParams(), kFirstShaderParam + 9);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const int index = kFirstShaderParam + i;
    EXPECT_EQ(shader.ParamType(index), kEntries[i].code);
    if (kEntries[i].name) {
      EXPECT_STREQ(shader.ParamName(index).Str(), kEntries[i].name);
    }
  }
  EXPECT_STREQ(shader.ParamDisplayName(kFirstShaderParam + 3).Str(), "Main input");
  // Both start as the opposite of the expected default, so a GetParam that succeeds without
  // writing its result would still be caught.
  unsigned char enabled = 0, usePatch = 1;
  nx2Vector patch;
  EXPECT_TRUE(shader.GetParam("enable", enabled, nullptr));
  EXPECT_TRUE(shader.GetParam("gui_use_preview_patch_size", usePatch, nullptr));
  EXPECT_TRUE(shader.GetParam("gui_preview_patch_size", patch, nullptr));
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(usePatch, 0);
  EXPECT_EQ(patch, nx2Vector(1000, 1000));
  EXPECT_TRUE(shader.IsEnabled());
  EXPECT_TRUE(shader.IsTrue("is_shader"));
  EXPECT_FALSE(shader.IsTrue("is_function"));
  EXPECT_FALSE(shader.IsFunction());
  EXPECT_FALSE(shader.IsAtmosShader());
}

TEST(ShaderBase, FunctionsAddOnlyTheFunctionTag) {
  ColourFunction function(nxFCol(1, 1, 1));
  // The same 17 parameters as a plain shader: being a function shows in the tag and in IsFunction,
  // not in the layout.
  EXPECT_EQ(function.NumParams(), kFirstShaderParam + 9);
  EXPECT_TRUE(function.IsTrue("is_shader"));
  EXPECT_TRUE(function.IsTrue("is_function"));
  EXPECT_TRUE(function.IsFunction());
  HalfFog fog;
  EXPECT_EQ(fog.NumParams(), kFirstShaderParam + 9);
  EXPECT_TRUE(fog.IsAtmosShader());
  EXPECT_FALSE(fog.IsTrue("is_function"));
}

// One table of value queries for every base: enabled, disabled with an input, disabled alone.
TEST(ShaderBase, ValueQueriesConvertForwardOrGiveZero) {
  // The tree owns all nodes added to it, so the raw pointers kept in the table stay valid until
  // the test ends.
  Tree tree;
  // The input every disabled node forwards to.
  tree.Add(new ColourFunction(nxFCol(0.25f, 0.5f, 0.75f)), "Feed");
  struct Case {
    const char* what;
    nxShader* node;
    bool enabled;
    bool linked;
    float f;
    nxFCol c;
    nxVector v;
  };
  const nxVector feedVector(0.25, 0.5, 0.75);
  // Taken from Grey itself, about 0.465, because the comparisons below are exact and need the same
  // single-precision rounding.
  const float feedGrey = nxShader::Grey(nxFCol(0.25f, 0.5f, 0.75f));
  // Adds the node before linking it, as the absolute path "/Feed" is looked up in the tree the
  // node belongs to. Enabling comes last, and its value is passed as the unsigned char that the
  // parameter is also read back as.
  auto make = [&tree](nxShader* node, bool enabled, bool linked) {
    // Static, so the count goes on from call to call and each node gets its own name: N0, N1 and
    // so on.
    static int n = 0;
    const std::string name = "N" + std::to_string(n++);
    tree.Add(node, name.c_str());
    if (linked) Tree::LinkInput(node, "/Feed");
    node->SetParam("enable", static_cast<unsigned char>(enabled), nullptr, false);
    return node;
  };
  // The same components give different floats depending on the base: (3, 4, 0) as a colour is its
  // grey, 0.6375 + 2.8608 = 3.4983, while as a vector it is the length, 5. A disabled node shows
  // nothing of its own value: it gives the input's answer, or zero when it has no input.
  const Case kCases[] = {
      {"colour function", make(new ColourFunction(nxFCol(1, 1, 1)), true, false), true, false,
       1.0001f, nxFCol(1, 1, 1), nxVector(1, 1, 1)},
      {"colour function (3,4,0)", make(new ColourFunction(nxFCol(3, 4, 0)), true, false), true,
       false, 0.2125f * 3 + 0.7152f * 4, nxFCol(3, 4, 0), nxVector(3, 4, 0)},
      {"vector function", make(new VectorFunction(nxVector(3, 4, 0)), true, false), true, false,
       5.0f, nxFCol(3, 4, 0), nxVector(3, 4, 0)},
      {"float function", make(new FloatFunction(0.5f), true, false), true, false, 0.5f,
       nxFCol(0.5f, 0.5f, 0.5f), nxVector(0.5, 0.5, 0.5)},
      {"shader", make(new ColourShader(nxFCol(1, 1, 1)), true, false), true, false, 1.0001f,
       nxFCol(1, 1, 1), nxVector(1, 1, 1)},
      {"disabled colour function", make(new ColourFunction(nxFCol(1, 1, 1)), false, true), false,
       true, feedGrey, nxFCol(0.25f, 0.5f, 0.75f), feedVector},
      {"disabled vector function", make(new VectorFunction(nxVector(3, 4, 0)), false, true), false,
       true, feedGrey, nxFCol(0.25f, 0.5f, 0.75f), feedVector},
      {"disabled float function", make(new FloatFunction(0.5f), false, true), false, true, feedGrey,
       nxFCol(0.25f, 0.5f, 0.75f), feedVector},
      {"disabled shader", make(new ColourShader(nxFCol(1, 1, 1)), false, true), false, true,
       feedGrey, nxFCol(0.25f, 0.5f, 0.75f), feedVector},
      {"disabled colour function alone", make(new ColourFunction(nxFCol(1, 1, 1)), false, false),
       false, false, 0.0f, nxFCol(), nxVector()},
      {"disabled vector function alone", make(new VectorFunction(nxVector(3, 4, 0)), false, false),
       false, false, 0.0f, nxFCol(), nxVector()},
      {"disabled float function alone", make(new FloatFunction(0.5f), false, false), false, false,
       0.0f, nxFCol(), nxVector()},
      {"disabled shader alone", make(new ColourShader(nxFCol(1, 1, 1)), false, false), false, false,
       0.0f, nxFCol(), nxVector()},
  };
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.node->IsEnabled(), c.enabled);
    EXPECT_EQ(c.node->InputShader() != nullptr, c.linked);
    // Exact float comparison, so the expected values in the table must be worked out with the same
    // float arithmetic as the queries.
    EXPECT_EQ(c.node->FloatValue(si), c.f);
    EXPECT_EQ(c.node->FColValue(si), c.c);
    EXPECT_EQ(c.node->VectorValue(si), c.v);
  }
}

TEST(ShaderBase, GreyWeightsSumToOnePointZeroZeroZeroOne) {
  // White comes out slightly above one, so a grey may exceed 1 even when no component of the
  // colour does.
  EXPECT_EQ(nxShader::Grey(nxFCol(1, 1, 1)), 1.0001f);
  EXPECT_EQ(nxShader::Grey(nxFCol(0, 0, 1)), 0.0724f);
}

TEST(ShaderBase, FunctionShadeStoresItsColourAndALambertLobeWhenCoIsAsked) {
  ColourFunction function(nxFCol(0.5f, 0.25f, 1));
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  // With doCo off the colour still reaches Cutil, but the BSDF is left without lobes.
  si.RenderState()->doCo = 0;
  EXPECT_TRUE(function.Shade(si));
  EXPECT_EQ(si.Cutil(), nxFCol(0.5f, 0.25f, 1));
  EXPECT_TRUE(si.Bsdf().lobes.empty());
  si.RenderState()->doCo = 1;
  // A leftover emission, put there to show that Shade replaces the whole BSDF and does not merely
  // append its lobe.
  si.Bsdf().emission = nxFCol(1, 1, 1);
  EXPECT_TRUE(function.Shade(si));
  // Stops the test here if there is no lobe, since the lines below read element 0.
  ASSERT_EQ(si.Bsdf().lobes.size(), 1u);
  EXPECT_EQ(si.Bsdf().emission, nxFCol());
  EXPECT_EQ(si.Bsdf().lobes[0].kind, kNxLobeDiffuseRefl);
  EXPECT_EQ(si.Bsdf().lobes[0].weightColour, nxFCol(0.5f, 0.25f, 1));
  EXPECT_EQ(si.Bsdf().lobes[0].modelIndex, -1);
}

// Chain C -> B -> A (each node's main input is the next).
struct Chain {
  // Must stay the first member: members are initialised in declaration order, and the nodes below
  // are added to this tree while they are initialised.
  Tree tree;
  // A and C share class 5 on purpose. A search for 5 from C can then tell a true upstream match
  // from C finding itself.
  ColourShader* a = tree.Add(new ColourShader, "A", 5);
  ColourShader* b = tree.Add(new ColourShader, "B", 7);
  ColourShader* c = tree.Add(new ColourShader, "C", 5);
  Chain() {
    Tree::LinkInput(b, "/A");
    Tree::LinkInput(c, "/B");
  }
};

TEST(ShaderBase, NearestInputByClassSearchesUpstreamAndNeverReturnsTheShaderItself) {
  Chain chain;
  EXPECT_EQ(chain.c->InputShader(), chain.b);
  // C is of class 5 too, and B in between is of class 7, so the search has to pass over both
  // before it reaches A.
  EXPECT_EQ(chain.c->FindNearestInputShaderByClass(5), chain.a);
  EXPECT_EQ(chain.c->FindNearestInputShaderByClass(7), chain.b);
  // A matches the class asked for but has no input, so nothing is left to search.
  EXPECT_EQ(chain.a->FindNearestInputShaderByClass(5), nullptr);
  EXPECT_EQ(chain.c->FindNearestInputShaderByClass(9), nullptr);
  EXPECT_EQ(chain.c->FindNearestInputShaderByClass(nxString("NoSuchShaderClass")), nullptr);
  // The input is there, but B is a plain shader and not a function.
  EXPECT_EQ(chain.c->InputFunction(), nullptr);
}

// The main input is kept resolved between link changes: every change anywhere on the way is
// seen, a relink, a chained link's own link changing, the target going, and workers asking at
// once all get the same shader.
TEST(ShaderBase, TheMainInputFollowsEveryChangeOfItsLinks) {
  Chain chain;
  ColourShader* group = chain.tree.Add(new ColourShader, "G");
  ColourShader* inner = new ColourShader;
  inner->SetRegisteredClassId(0);  // the group destroys its children through the pool
  inner->Init(group, 1);
  inner->SetName("Inner");
  // A chained link: it names no node but follows whatever the parent's own main input points to.
  // The group has no input yet, so it resolves to null.
  Tree::LinkInput(inner, "{parent.input_node}");
  EXPECT_EQ(inner->InputShader(), nullptr);
  Tree::LinkInput(group, "/A");
  EXPECT_EQ(inner->InputShader(), chain.a);
  // Only the group's link changes here; inner's own parameter is untouched, yet its answer has to
  // move from A to B.
  Tree::LinkInput(group, "/B");
  EXPECT_EQ(inner->InputShader(), chain.b);
  EXPECT_EQ(chain.c->InputShader(), chain.b);
  Tree::LinkInput(chain.c, "/A");
  EXPECT_EQ(chain.c->InputShader(), chain.a);

  // All relinking is finished before the threads start, so the workers only read. Each asks both
  // questions 2000 times, one through a chained link and one through a direct link.
  std::vector<std::thread> workers;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&] {
      for (int i = 0; i < 2000; ++i)
        if (inner->InputShader() != chain.b || chain.c->InputShader() != chain.a) ++wrong;
    });
  // The workers hold references to locals of this test, so they must be joined before the count is
  // read and before anything is deleted.
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(wrong.load(), 0);

  // Gone without the pool's notices: the links forget it on the way out.
  delete chain.b;
  // The deleted node was the target of the group's link, and the loss has to carry through the
  // chained link to inner.
  EXPECT_EQ(inner->InputShader(), nullptr);
  delete chain.a;
  // C was relinked from B to A above, so it is this second deletion that empties its input.
  EXPECT_EQ(chain.c->InputShader(), nullptr);
}

TEST(ShaderBase, OutputSearchRecursesDownstreamAndWalksUpstreamSkippingTheWayItCame) {
  Chain chain;
  // D also takes A as its input: a sibling of B, reachable from B only upstream.
  ColourShader* d = chain.tree.Add(new ColourShader, "D", 9);
  // A now feeds both B and D, and B feeds C. D can be reached downstream from A, but from B or C
  // only by going up to A first.
  Tree::LinkInput(d, "/A");
  EXPECT_EQ(chain.a->FindOutputNodeByClass(5, false, nullptr), chain.c);  // through B
  EXPECT_EQ(chain.a->FindOutputNodeByClass(9, false, nullptr), d);
  EXPECT_EQ(chain.a->FindOutputNodeByClass(9, false, d), nullptr);  // skipped
  // Downstream of B there is only C, of class 5. The next line allows the step up to A and from
  // there finds D.
  EXPECT_EQ(chain.b->FindOutputNodeByClass(9, false, nullptr), nullptr);
  EXPECT_EQ(chain.b->FindOutputNodeByClass(9, true, nullptr), d);
  // Upstream from C the search at A passes over B, the node it came through.
  EXPECT_EQ(chain.c->FindOutputNodeByClass(7, true, nullptr), nullptr);
  EXPECT_EQ(chain.c->FindOutputNodeByClass(nxString("NoSuchShaderClass"), true), nullptr);
}

TEST(ShaderBase, OutputSearchUpALongChainVisitsEachShaderOnce) {
  Tree tree;
  std::vector<ColourShader*> chain;
  // S0 has no input and every later shader takes the one before it, so the last one is 39 links
  // away from S0.
  for (int i = 0; i < 40; ++i) {
    const std::string name = "S" + std::to_string(i);
    chain.push_back(tree.Add(new ColourShader, name.c_str(), 1));
    if (i > 0) Tree::LinkInput(chain.back(), ("/S" + std::to_string(i - 1)).c_str());
  }
  // Hangs off the far end of the chain, so the search from the last shader has to climb all the
  // way up to find it.
  ColourShader* side = tree.Add(new ColourShader, "Side", 2);
  Tree::LinkInput(side, "/S0");
  EXPECT_EQ(chain.back()->FindOutputNodeByClass(2, true, nullptr), side);
  // No node has class 3, so this search must exhaust the chain before giving up. Were the work to
  // double at each link, 40 shaders would mean around 2 to the power of 40 visits, and the test
  // would not end in any useful time.
  EXPECT_EQ(chain.back()->FindOutputNodeByClass(3, true, nullptr), nullptr);
}

TEST(ShaderBase, DeletingAShaderLinksWhatItFedToWhatFedIt) {
  Chain chain;
  // Calls the notice directly and does not delete B, so only the reconnecting is tested; B is
  // still freed with the tree.
  EXPECT_TRUE(chain.b->OnUserDestroy());
  EXPECT_EQ(chain.c->InputShader(), chain.a);
  nxString text;
  // The parameter's text has to be rewritten as well, not just the resolved pointer.
  EXPECT_TRUE(chain.c->GetParam("input_node", text, nullptr));
  EXPECT_STREQ(text.Str(), "/A");
}

TEST(ShaderBase, ChildrenStartAndFinishReachEveryShaderWhenRecursing) {
  struct Counting : ColourShader {
    // The comma operator counts the call and then returns true, where the base would return false.
    bool StartRender(nxRenderingInterface&) override { return ++starts, true; }
    bool FinishRender(nxRenderingInterface&) override { return ++finishes, true; }
    int starts = 0, finishes = 0;
  };
  Tree tree;
  Counting* top = tree.Add(new Counting, "Top");
  Counting* inner = new Counting;
  inner->SetRegisteredClassId(0);
  // Placed under top and not under the root, so only a recursing call can reach it.
  inner->Init(top, 1);
  nxShadingState state;
  nxRenderState& rs = *state.ShadingInterface().RenderState();
  // Without recursion only the root's direct children are started, and the root itself is merely
  // the parent.
  EXPECT_TRUE(nxShader::ChildrenStartRender(tree.Root(), rs, false));
  EXPECT_EQ(top->starts, 1);
  EXPECT_EQ(inner->starts, 0);
  EXPECT_TRUE(nxShader::ChildrenStartRender(tree.Root(), rs, true));
  EXPECT_TRUE(nxShader::ChildrenFinishRender(tree.Root(), rs, true));
  // Two for top, from the plain and the recursing start; inner saw only the recursing one.
  EXPECT_EQ(top->starts, 2);
  EXPECT_EQ(inner->starts, 1);
  EXPECT_EQ(inner->finishes, 1);
}

TEST(AtmosShader, ShadesThroughItsOwnListAndRebuildsItWhenTheMainInputChanges) {
  Tree tree;
  HalfFog* fog = tree.Add(new HalfFog, "Fog");
  tree.Add(new ColourShader, "Other");
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  // The segment runs from the origin to (0, 0, 10), so the fog puts its single sample at (0, 0,
  // 5).
  si.Eye() = nxVector(0, 0, 0);
  si.P() = nxVector(0, 0, 10);
  // The list is made on the first Shade, not when the node is created, so nothing depends on the
  // fog yet.
  EXPECT_TRUE(fog->Dependants().empty());
  EXPECT_TRUE(fog->Shade(si));
  ASSERT_EQ(fog->Dependants().size(), 1u);  // the list it made
  EXPECT_EQ(fog->generateCalls, 1);
  // The sample's light arrives unscaled by its opacity of one half, which is reported separately
  // in Oo_atmo.
  EXPECT_EQ(si.RenderState()->Cdirect_atmo, nxFCol(1, 0, 0));
  EXPECT_EQ(si.RenderState()->Oo_atmo, nxFCol(0.5f, 0.5f, 0.5f));
  // Shading must leave the shading point where it was.
  EXPECT_EQ(si.P(), nxVector(0, 0, 10));

  Tree::LinkInput(fog, "/Other");
  EXPECT_TRUE(fog->Dependants().empty());  // dropped
  EXPECT_TRUE(fog->Shade(si));
  // One and not two: the new list takes the place of the dropped one and does not add to it.
  EXPECT_EQ(fog->Dependants().size(), 1u);
  EXPECT_EQ(fog->generateCalls, 2);
}

// A disabled node asks its input the same question it was asked: over a vector input, the float
// is the input's length, not the grey of its colour, and the colour is the input's own.
TEST(ShaderBase, DisabledNodesForwardEachQueryToTheSameQueryOfTheirInput) {
  Tree tree;
  // Chosen so that the two possible answers differ: the length is the root of 4 + 9 + 36, which is
  // 7, while the grey of the same numbers as a colour would be about 3.005.
  tree.Add(new VectorFunction(nxVector(2, 3, 6)), "Feed");  // length 7
  // One node of each kind, with values of its own that could not be mistaken for those of the
  // feed.
  nxShader* const kNodes[] = {
      tree.Add(new ColourFunction(nxFCol(1, 1, 1)), "C"),
      tree.Add(new VectorFunction(nxVector(1, 1, 1)), "V"),
      tree.Add(new FloatFunction(0.5f), "F"),
      tree.Add(new ColourShader(nxFCol(1, 1, 1)), "S"),
  };
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  for (nxShader* node : kNodes) {
    SCOPED_TRACE(node->Name().Str());
    Tree::LinkInput(node, "/Feed");
    node->SetParam("enable", static_cast<unsigned char>(0), nullptr, false);
    EXPECT_EQ(node->FloatValue(si), 7.0f);
    EXPECT_EQ(node->FColValue(si), nxFCol(2, 3, 6));
    EXPECT_EQ(node->VectorValue(si), nxVector(2, 3, 6));
  }
}

TEST(ShaderBase, AVectorFunctionsFloatIsItsLengthOverAllThreeAxes) {
  // The third axis is not zero here, unlike in the (3, 4, 0) case of the table: a length that left
  // out z would give about 3.61 instead of 7.
  VectorFunction function(nxVector(2, 3, 6));
  nxShadingState state;
  EXPECT_EQ(function.FloatValue(state.ShadingInterface()), 7.0f);
  EXPECT_EQ(function.FColValue(state.ShadingInterface()), nxFCol(2, 3, 6));
}

// The float value goes through the node's own colour value; the vector value is the shaded colour
// itself, whatever the colour value says.
TEST(ShaderBase, TheBaseVectorValueIsTheShadedColourNotTheColourValue) {
  struct OwnColourValue : ColourShader {
    using ColourShader::ColourShader;
    nxFCol FColValue(nxShadingInterface&) override { return nxFCol(0, 0, 1); }
  };
  // Shades red but reports blue as its colour value, so each result below shows which of the two
  // it came from.
  OwnColourValue shader(nxFCol(1, 0, 0));
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  // The grey of the overridden blue, 0.0724; the grey of the shaded red would have been 0.2125.
  EXPECT_EQ(shader.FloatValue(si), 0.0724f);
  EXPECT_EQ(shader.VectorValue(si), nxVector(1, 0, 0));
  // The one shade call belongs to VectorValue; the float query went to the override and never
  // shaded.
  EXPECT_EQ(shader.shadeCalls, 1);
}

// What each base answers when the node does not override it: the material and the render start
// rely on these answers.
TEST(ShaderBase, TheBasesDefaultAnswers) {
  // Both local types override just what their base leaves pure, so the other answers come from the
  // base.
  struct Colour : nxColourShader {
    bool Shade(nxShadingInterface&) override { return true; }
  };
  struct Geometry : nxGeometryShader {
    bool Displace(nxShadingInterface&) override { return true; }
    bool HasDisplacement() override { return true; }
  };
  Colour colour;
  Geometry geometry;
  ColourFunction function(nxFCol(1, 1, 1));
  HalfFog fog;
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  // A point away from the origin, so that a Displace which moved or reset it would be noticed.
  si.P() = nxVector(1, 2, 3);
  struct Row {
    const char* what;
    nxShader* shader;
    bool displace, hasDisplacement, hasShade;
  };
  // A function is the odd one: its Displace returns true although HasDisplacement is false, and it
  // leaves P as it was.
  const Row kRows[] = {
      {"colour shader", &colour, false, false, true},
      {"function", &function, true, false, true},
      {"atmosphere shader", &fog, false, false, true},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.shader->Displace(si), row.displace);
    EXPECT_EQ(row.shader->HasDisplacement(), row.hasDisplacement);
    EXPECT_EQ(row.shader->HasShade(), row.hasShade);
    EXPECT_EQ(si.P(), nxVector(1, 2, 3));
    // Null means that there is no replacement shader.
    EXPECT_EQ(row.shader->Spawn(si), nullptr);
    EXPECT_FALSE(row.shader->StartRender(si.RenderState()->RenderingInterface()));
    EXPECT_FALSE(row.shader->FinishRender(si.RenderState()->RenderingInterface()));
  }
  // The geometry shader is checked apart from the table because its displacement answers are the
  // test's own and say nothing about the base.
  EXPECT_FALSE(geometry.Shade(si));
  EXPECT_FALSE(geometry.HasShade());
  EXPECT_FALSE(fog.OnAddToRender(si.RenderState()->RenderingInterface()));
  nxAtmosList list;
  nxAtomicIntegrator integrator(list);
  // A local variable, so the call below works only as long as the default leaves the memory it is
  // handed alone.
  int data = 0;
  EXPECT_EQ(fog.FreeIntegrationData(integrator, &data), nullptr);
}

}  // namespace
