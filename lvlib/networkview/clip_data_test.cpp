// Tests of the clip data of a selection: category groups and the connections across its edge.
#include "lvlib/networkview/clip_data.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/node_test_util.h"

namespace {

// Builds small networks of nodes with two link parameters and compares the records and categories
// that apClipData reports for a selection. The fixture registers the node class, creates and names
// nodes under a root, and links them by path, so a node needs its name before anything links to
// it. Selections are sets ordered by address, which differs between runs, so where several nodes
// give records of one kind the expected list is built by walking the same set.
constexpr char kClass[] = "clip_data_test_node";

// A chain node: its main input and one more link.
class ChainNode : public nxBase {
 public:
  ChainNode() {
    // Both links start empty but still count as external links, which is why an unset mask yields
    // an empty record in the tests.
    Param(input, "input_node", nxString());
    Param(mask, "mask", nxString());
  }
  nxNodeLink input;
  nxNodeLink mask;
};

class ClipDataTest : public ::testing::Test {
 protected:
  // The class is added only when the lookup fails, so a pool that already holds it is left alone.
  static void SetUpTestSuite() {
    int id = -1;
    if (!nxClasses.FindClassIdFromClassName(id, nxString(kClass)))
      nxClasses.AddClass(
          nxString(), nxString(kClass), [] { return static_cast<nxBase*>(new ChainNode); },
          [](nxBase* node) { delete node; }, nxString());
  }
  nxBase* Make(const char* name, nxBase* parent = nullptr) {
    nxBase* node = nullptr;
    nxtest::Capture([&] { node = (parent ? parent : &root)->CreateChild(nxString(kClass)); });
    node->SetName(nxString(name));
    return node;
  }
  // A failed ASSERT returns from this helper only; the test that called it runs on.
  static void Link(nxBase* node, const char* param, nxBase* to) {
    ASSERT_TRUE(node->SetParam(param, to->NameAndPath(), nxWhoSystem));
  }
  // Looking the index up by name keeps the tests independent of how many parameters nxBase puts
  // before these two.
  int Index(nxBase* node, const char* param) {
    int index = -1;
    node->FindParam(index, param);
    return index;
  }

  nxBase root;
};

// One expected record: first is compared with connected and second with preferred.
struct Expected {
  nxBase* node;
  int index;
  int first, second;
};

void ExpectConnections(const std::vector<apClipConnection>& got,
                       const std::vector<Expected>& expected) {
  // The sizes must agree before the loop, which indexes expected by got's length.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].path, expected[i].node->NameAndPath());
    EXPECT_EQ(got[i].index, expected[i].index);
    EXPECT_EQ(got[i].connected, expected[i].first);
    EXPECT_EQ(got[i].preferred, expected[i].second);
  }
}

TEST_F(ClipDataTest, AChainLeavingTheSelectionMarksItsEntryAsPreferred) {
  // P -> Q -> R -> T: Q and R selected, R feeds T outside.
  nxBase* p = Make("P");
  nxBase* q = Make("Q");
  nxBase* r = Make("R");
  nxBase* t = Make("T");
  Link(q, "input_node", p);
  Link(r, "input_node", q);
  Link(t, "input_node", r);
  // ComputeConnections skips parameters that are not external links, so the expectations below
  // rest on this.
  ASSERT_TRUE(q->IsParamExternalLink(Index(q, "input_node")));
  const std::set<nxBase*> selection = {q, r};
  apClipData data;
  // Q and R share a class, so Q's mask index serves for R as well.
  const int in = Index(q, "input_node"), mask = Index(q, "mask");
  nxtest::Capture([&] {
    // Selection order is by address; build the expectation in the same order.
    std::vector<Expected> empties, entries;
    for (nxBase* n : selection) empties.push_back({n, mask, 0, 0});
    std::vector<Expected> expected = empties;
    // The trace back from R ends at Q, which is listed as the preferred entry and then again with
    // the ordinary main inputs. R's own main input comes from Q inside the selection and gives no
    // record.
    expected.push_back({q, in, 1, 1});
    expected.push_back({q, in, 1, 0});
    ExpectConnections(data.GetInputConnections(selection), expected);
  });
  // R's output goes outside; Q's only to R.
  std::vector<Expected> outputs;
  for (nxBase* n : selection) outputs.push_back({n, 0, 1, n == r ? 1 : 0});
  ExpectConnections(data.GetOutputConnections(selection), outputs);
  // Later calls keep the first selection's answer.
  EXPECT_EQ(data.GetInputConnections({p}).size(), 4u);
}

TEST_F(ClipDataTest, WithoutAnOutsideConsumerTheMainInputIsListedOnce) {
  nxBase* p = Make("P");
  nxBase* q = Make("Q");
  nxBase* r = Make("R");
  Link(q, "input_node", p);
  Link(r, "input_node", q);
  Link(q, "mask", p);
  const std::set<nxBase*> selection = {q, r};
  apClipData data;
  std::vector<apClipConnection> in;
  // No selected node feeds one outside, so no chain is traced and no input is marked preferred.
  nxtest::Capture([&] { in = data.GetInputConnections(selection); });
  // R's empty mask, Q's mask from outside, then Q's main input.
  ExpectConnections(in, {{r, Index(r, "mask"), 0, 0},
                         {q, Index(q, "mask"), 1, 0},
                         {q, Index(q, "input_node"), 1, 0}});
  // Nothing links to R: one record with index -1.
  std::vector<Expected> outputs;
  for (nxBase* n : selection)
    outputs.push_back(n == r ? Expected{r, -1, 0, 0} : Expected{q, 0, 1, 0});
  ExpectConnections(data.GetOutputConnections(selection), outputs);
}

TEST_F(ClipDataTest, TheFirstCategoryGroupOnTheWayOutCounts) {
  nxBase* water = Make("Water");
  nxBase* lighting = Make("lighting", water);
  nxBase* lamp = Make("Lamp", lighting);
  // The walk follows gui_group, which is set here by name. From the lamp it meets lighting first
  // and stops before Water.
  ASSERT_TRUE(lamp->SetParam("gui_group", nxString("lighting"), nxWhoSystem));
  ASSERT_TRUE(lighting->SetParam("gui_group", nxString("Water"), nxWhoSystem));
  nxBase* loose = Make("Loose");
  apClipData data;
  EXPECT_EQ(data.GetCategoriesOfNodes({lamp, loose}), std::vector<nxString>{nxString("Lighting")});
  // The walk starts at the node's group and not at the node, so lighting reports Water and not
  // itself.
  EXPECT_EQ(data.GetCategoriesOfNodes({lighting}), std::vector<nxString>{nxString("Water")});
  EXPECT_TRUE(data.GetCategoriesOfNodes({}).empty());
}

TEST_F(ClipDataTest, EachOfTheEightCategoriesIsFoundFromItsGroupsName) {
  const std::vector<std::string> kCategories = {"Atmosphere", "Cameras", "Lighting", "Objects",
                                                "Renderers",  "Shaders", "Terrain",  "Water"};
  apClipData data;
  EXPECT_EQ(data.GetCategories(), kCategories);
  for (const std::string& category : kCategories) {
    SCOPED_TRACE(category);
    std::string lower = category;
    // The cast matters because tolower is undefined for negative char values. The lower-case name
    // makes the match depend on the group's name being humanized.
    lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
    Make(lower.c_str());
    nxBase* member = Make("Member");
    ASSERT_TRUE(member->SetParam("gui_group", nxString(lower.c_str()), nxWhoSystem));
    EXPECT_EQ(data.GetCategoriesOfNodes({member}),
              std::vector<nxString>{nxString(category.c_str())});
  }
}

}  // namespace
