// Tests of the preview display options: the mode and its booleans, the draw rules, saving,
// the palette and its dump.
#include "lvlib/view3d/preview_display_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/network_writer.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/nodes/param_type.h"
#include "tests/support/test_paths.h"

namespace {

// Runs the display options inside a real node, since they act through the node's parameters.
// OptionsNode declares them on itself and passes each change on, so a SetParam in a test travels
// from the node to the options and back as further writes. Mains and DisplayMode then show both
// sides of the result, and ChangeRecorder shows what was announced to the core. The palette, its
// running index and the object-preview flag are shared by the process, so the tests assume no
// particular starting colour or order and reset the flag after use.
class OptionsNode : public nxBase {
 public:
  OptionsNode() { options.DeclareParams(this); }
  void OnParamChanged(int index, nxBase* changer) override {
    nxBase::OnParamChanged(index, changer);
    options.HandleParamChanged(this, index, changer);
  }
  apPreviewDisplayOptions options;
};

// The name the class pool registers and creates the node by; both calls must use the same one.
constexpr char kOptionsClass[] = "preview_options_test_node";

// The static initialiser runs once, so repeated calls do not add the class to the pool again.
void RegisterOptionsNode() {
  static const bool registered = [] {
    nxClasses.AddClass(
        "object/", kOptionsClass, [] { return static_cast<nxBase*>(new OptionsNode()); },
        [](nxBase* node) { delete node; }, "Preview Options Test");
    return true;
  }();
  (void)registered;
}

// Collects the data pointer of each change message from the core, which is the node that changed.
// It listens for as long as it lives, so where a test creates it decides what is counted.
class ChangeRecorder : public Orvane::OVMessenger {
 public:
  ChangeRecorder() { ListenTo(LV2Core::Instance()); }
  ~ChangeRecorder() override { StopListeningTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == kPreviewObjectsChangedMessage) data.push_back(message.GetData());
  }
  std::vector<void*> data;
};

// In mode order, so the position of the 1 in the result of Mains is the display mode.
const char* const kMains[] = {apPreviewDisplayOptions::ms_mainHiddenParam,
                              apPreviewDisplayOptions::ms_mainBoundingBoxParam,
                              apPreviewDisplayOptions::ms_mainWireframeParam,
                              apPreviewDisplayOptions::ms_mainSmoothShadedParam,
                              apPreviewDisplayOptions::ms_mainTexturedParam};

// All nine names, written out apart from the list in the tested code, so that one missing there is
// noticed.
const char* const kOwnParams[] = {apPreviewDisplayOptions::ms_displayModeParam,
                                  apPreviewDisplayOptions::ms_usePreviewColourParam,
                                  apPreviewDisplayOptions::ms_previewColourParam,
                                  apPreviewDisplayOptions::ms_mainHiddenParam,
                                  apPreviewDisplayOptions::ms_mainBoundingBoxParam,
                                  apPreviewDisplayOptions::ms_mainWireframeParam,
                                  apPreviewDisplayOptions::ms_WFBoundingBoxParam,
                                  apPreviewDisplayOptions::ms_mainSmoothShadedParam,
                                  apPreviewDisplayOptions::ms_mainTexturedParam};

// Reads the five booleans back as parameters, not as members, so it sees what the node itself
// would report.
std::vector<int> Mains(OptionsNode& node) {
  std::vector<int> values;
  for (const char* name : kMains) {
    int index = 0;
    unsigned char value = 0;
    node.FindParam(index, name);
    node.GetParam(index, value, nullptr);
    values.push_back(value);
  }
  return values;
}

// Sets a boolean on the node from outside, which starts the same handling as any other parameter
// change.
void SetBool(OptionsNode& node, const char* name, unsigned char value) {
  node.SetParam(name, value, nullptr, false);
}

TEST(PreviewDisplayOptions, ANewNodeIsTexturedAndItsBooleansFollowTheMode) {
  OptionsNode node;
  // The declared default of 4 applies, not the member's initial 1.
  EXPECT_EQ(node.options.DisplayMode(), 4);
  EXPECT_EQ(Mains(node), (std::vector<int>{0, 0, 0, 0, 1}));
  int index = 0;
  ASSERT_TRUE(node.FindParam(index, apPreviewDisplayOptions::ms_displayModeParam));
  EXPECT_STREQ(node.ParamDisplayName(index).Str(), "Preview mode");
  // The mode is left out of saving while the booleans are kept; the project test below depends on
  // this pair.
  EXPECT_FALSE(node.GetParamShouldBeSaved(index));
  EXPECT_TRUE(node.GetParamShouldBeSaved(apPreviewDisplayOptions::ms_mainTexturedParam));
  ASSERT_TRUE(node.FindParam(index, apPreviewDisplayOptions::ms_usePreviewColourParam));
  EXPECT_STREQ(node.ParamDisplayName(index).Str(), "Preview colour");

  // Created after the node, so nothing announced during construction is counted.
  ChangeRecorder recorder;
  SetBool(node, apPreviewDisplayOptions::ms_mainWireframeParam, 1);
  EXPECT_EQ(node.options.DisplayMode(), 2);
  EXPECT_EQ(Mains(node), (std::vector<int>{0, 0, 1, 0, 0}));
  // Switching on wireframe also rewrites the other booleans and the mode, and those inner changes
  // must not be announced separately.
  EXPECT_EQ(recorder.data, (std::vector<void*>{&node})) << "one announcement per change";

  SetBool(node, apPreviewDisplayOptions::ms_mainWireframeParam, 0);
  EXPECT_EQ(node.options.DisplayMode(), 1) << "no boolean left: bounding box";
  EXPECT_EQ(Mains(node), (std::vector<int>{0, 1, 0, 0, 0}));

  // 3 is an ordinary mode, 7 lies outside the range and must become 1, and 0 checks that the
  // lowest value is not taken for missing.
  for (int mode : {3, 7, 0}) {
    node.SetParam(apPreviewDisplayOptions::ms_displayModeParam, mode, nullptr, false);
    const int expected = mode > 4 ? 1 : mode;
    std::vector<int> mains(5, 0);
    mains[expected] = 1;
    EXPECT_EQ(Mains(node), mains) << mode;
    EXPECT_EQ(node.options.DisplayMode(), expected) << mode;
  }
  // The wireframe box is an option within a mode, so changing it must leave the count of
  // announcements as it is.
  const size_t before = recorder.data.size();
  node.SetParam(apPreviewDisplayOptions::ms_WFBoundingBoxParam, static_cast<unsigned char>(1),
                nullptr, false);
  EXPECT_EQ(recorder.data.size(), before) << "not a main boolean";
}

// Writes a node set to smooth shaded, reads the text into another root and expects mode 3 again,
// though the text holds only the boolean.
TEST(PreviewDisplayOptions, AProjectKeepsTheBooleansAndDerivesTheModeAgain) {
  // Needed before both creating the node by name and reading it back.
  RegisterOptionsNode();
  nxBase root;
  nxBase* made = nullptr;
  nxtest::Capture([&] { made = nxCreateObjectLean(kOptionsClass, &root, 1); });
  ASSERT_NE(made, nullptr);
  auto* node = static_cast<OptionsNode*>(made);
  SetBool(*node, apPreviewDisplayOptions::ms_mainSmoothShadedParam, 1);
  ASSERT_EQ(node->options.DisplayMode(), 3);
  // The written element is wrapped in a root tag, whose name is the one given to ReadBuffer below.
  const std::string text = std::string("<lumivale_clip>\n") +
                           nxBaseXML::GetElement(*node, true, "\t", nullptr).Str() +
                           "</lumivale_clip>\n";
  EXPECT_EQ(text.find(apPreviewDisplayOptions::ms_displayModeParam), std::string::npos);
  EXPECT_NE(text.find(apPreviewDisplayOptions::ms_mainSmoothShadedParam), std::string::npos);

  nxBase copy;
  bool ok = false;
  nxtest::Capture([&] { ok = nxBaseXML::ReadBuffer(copy, text.c_str(), "lumivale_clip"); });
  ASSERT_TRUE(ok);
  // Fatal, because the child is fetched and cast next.
  ASSERT_EQ(copy.NumChildren(), 1);
  auto* read = static_cast<OptionsNode*>(copy.Child(0));
  // This can only come from the booleans, as the mode's name was shown to be absent from the text.
  EXPECT_EQ(read->options.DisplayMode(), 3);
  EXPECT_EQ(Mains(*read), (std::vector<int>{0, 0, 0, 1, 0}));
}

// Runs every node mode against every view mode. Node 3 in view 2 gives "W", the lesser of the two;
// node 2 with its box gives "BW" from view 2 up, the one case where two things are drawn.
TEST(PreviewDisplayOptions, ANodeIsDrawnInTheLesserOfItsModeAndTheViews) {
  // Rows: node mode 0-4 (mode 2 twice, without and with its box); columns: view mode 0-4.
  // Each cell: box, wireframe, smooth, textured as "BWST" letters.
  struct Case {
    int node;
    bool wfBox;
    const char* cells[5];
  };
  const Case cases[] = {
      {0, false, {"", "", "", "", ""}},     {1, false, {"", "B", "B", "B", "B"}},
      {2, false, {"", "B", "W", "W", "W"}}, {2, true, {"", "B", "BW", "BW", "BW"}},
      {3, false, {"", "B", "W", "S", "S"}}, {4, false, {"", "B", "W", "S", "T"}},
  };
  for (const Case& c : cases) {
    // A new node for each row, so the wireframe box of one row does not reach the next.
    OptionsNode node;
    node.SetParam(apPreviewDisplayOptions::ms_displayModeParam, c.node, nullptr, true);
    SetBool(node, apPreviewDisplayOptions::ms_WFBoundingBoxParam, c.wfBox ? 1 : 0);
    for (int v = 0; v < 5; ++v) {
      std::string got;
      if (node.options.ShouldShowBoundingBox(v)) got += "B";
      if (node.options.ShouldShowWireframe(v)) got += "W";
      if (node.options.ShouldShowSmoothShaded(v)) got += "S";
      if (node.options.ShouldShowTextured(v)) got += "T";
      // The letters are added in a fixed order, so a plain string comparison also catches a test
      // that answers true when it should not.
      EXPECT_EQ(got, c.cells[v]) << "node " << c.node << " box " << c.wfBox << " view " << v;
    }
  }
  OptionsNode hidden;
  hidden.SetParam(apPreviewDisplayOptions::ms_displayModeParam, 0, nullptr, true);
  // The flag is static and affects every node, which is why it is switched off again at the end.
  apPreviewDisplayOptions::SetRenderingObjectPreview(1);
  // Neither the node's mode 0 nor the view's 0 counts while the flag is on.
  EXPECT_TRUE(hidden.options.ShouldShowTextured(0));
  EXPECT_FALSE(hidden.options.ShouldShowBoundingBox(1) || hidden.options.ShouldShowWireframe(2) ||
               hidden.options.ShouldShowSmoothShaded(3));
  apPreviewDisplayOptions::SetRenderingObjectPreview(0);
}

TEST(PreviewDisplayOptions, ParametersAreKnownByIndexAndByName) {
  OptionsNode node;
  int own = 0;
  node.FindParam(own, apPreviewDisplayOptions::ms_previewColourParam);
  EXPECT_TRUE(node.options.IsThisYourParam(own));
  EXPECT_FALSE(node.options.IsThisYourParam(0)) << "a parameter every node has";
  // Never declared on a node, so it has no node to look the index up in and must answer false.
  apPreviewDisplayOptions unbound;
  EXPECT_FALSE(unbound.IsThisYourParam(own));
  EXPECT_TRUE(apPreviewDisplayOptions::IsThisYourParamByName("preview_options_wf_bounding_box"));
  // The beginning of a real name is not enough.
  EXPECT_FALSE(apPreviewDisplayOptions::IsThisYourParamByName("preview_options_wf"));
  EXPECT_FALSE(apPreviewDisplayOptions::IsThisYourParamByName(nxString()));
}

TEST(PreviewDisplayOptions, TheModeMenuAndTheLayoutAreDeclaredInOrder) {
  OptionsNode node;
  int mode = 0;
  ASSERT_TRUE(node.FindParam(mode, apPreviewDisplayOptions::ms_displayModeParam));
  // A null result would mean that the parameter has lost its menu hint.
  auto* hint = dynamic_cast<nxIntHint*>(node.ParamHint(mode));
  ASSERT_NE(hint, nullptr);
  const char* const kTexts[] = {"Hidden", "Bounding Box", "Wireframe", "Smooth Shaded", "Textured"};
  ASSERT_EQ(hint->NumMenuItems(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(hint->MenuItemTextFromIndex(i), nxString(kTexts[i])) << i;
    // Position and value coincide, so the chosen menu item can be used directly as the mode.
    EXPECT_EQ(hint->ValueFromMenuItemIndex(i), i);
  }
  // -1 marks a parameter, any other value a layout entry (same row 4, not in a label group 29,
  // push indent 2, indent 0, pop indent 3, no label 13, begin and end hidden 14 and 15).
  const std::vector<int> kLayout = {-1, 4, 29, 2,  0,  0,  0,  0,  0,  0,  0,  0,  0, -1,
                                    3,  4, 13, 29, -1, 14, -1, -1, -1, -1, -1, -1, 15};
  std::vector<int> layout;
  // Starts at the mode parameter to skip those every node has, and runs to the end, so an entry
  // added after the options would also show.
  for (int i = mode; i < node.NumParams(); ++i) {
    const int type = node.ParamType(i);
    // Layout entries are stored as types from a base value upwards; subtracting it leaves the
    // codes listed above.
    layout.push_back(type >= kNxParamGuiLayout ? type - kNxParamGuiLayout : -1);
  }
  EXPECT_EQ(layout, kLayout);
}

TEST(PreviewDisplayOptions, SwitchingTheGuiCoversEveryOwnParameterOnly) {
  OptionsNode node;
  node.options.SetParamGuiEnabled(false);
  for (const char* name : kOwnParams) {
    int index = 0;
    ASSERT_TRUE(node.FindParam(index, name)) << name;
    EXPECT_FALSE(node.IsParamGuiEnabled(index)) << name;
  }
  // Parameter 0 is the node's own and must stay enabled while the options are switched off.
  EXPECT_TRUE(node.IsParamGuiEnabled(0)) << "a parameter every node has";
  node.options.SetParamGuiEnabled(true);
  for (const char* name : kOwnParams) {
    int index = 0;
    node.FindParam(index, name);
    EXPECT_TRUE(node.IsParamGuiEnabled(index)) << name;
  }
}

TEST(PreviewDisplayOptions, ThePaletteHoldsTheFourBrightnessBandsOfFullySaturatedHues) {
  const apPreviewDisplayOptions options;  // builds the palette
  // Hues 10..330 at brightness 100, 0..320 at 75, 6..306 at 50, 0..300 at 25, as bytes.
  std::vector<std::array<int, 3>> expected = {
      {0, 0, 63},    {0, 51, 127},  {0, 63, 0},    {0, 63, 63},   {0, 114, 127}, {0, 127, 255},
      {0, 191, 63},  {0, 191, 127}, {0, 212, 255}, {0, 255, 127}, {0, 255, 212}, {50, 127, 0},
      {63, 0, 0},    {63, 0, 63},   {63, 0, 191},  {63, 63, 0},   {76, 0, 127},  {114, 127, 0},
      {127, 0, 114}, {127, 0, 255}, {127, 12, 0},  {127, 76, 0},  {127, 191, 0}, {127, 255, 0},
      {191, 0, 0},   {191, 0, 127}, {191, 63, 0},  {191, 127, 0}, {191, 191, 0}, {212, 0, 255},
      {212, 255, 0}, {255, 0, 127}, {255, 0, 212}, {255, 42, 0},  {255, 127, 0}, {255, 212, 0}};
  std::vector<std::array<int, 3>> bytes;
  for (const nxManRgb& c : apPreviewDisplayOptions::PresetColours()) {
    // Rounding recovers the byte even if dividing by 255 and multiplying again lands just below
    // it.
    bytes.push_back({static_cast<int>(std::lround(c.r * 255.0f)),
                     static_cast<int>(std::lround(c.g * 255.0f)),
                     static_cast<int>(std::lround(c.b * 255.0f))});
    EXPECT_EQ(c.tag, 100);
  }
  std::sort(bytes.begin(), bytes.end());
  EXPECT_EQ(bytes, expected);
}

// The first colour depends on how many were handed out earlier in the process, so the test looks
// for a repeat after 36 and not for a given colour.
TEST(PreviewDisplayOptions, ThePaletteHas36ColoursHandedOutInTurnAndWraps) {
  // A reference to the shared vector, so it also shows the colours if the node on the next line is
  // the first to fill it.
  const std::vector<nxManRgb>& palette = apPreviewDisplayOptions::PresetColours();
  OptionsNode node;
  ASSERT_EQ(palette.size(), 36u);
  // Assigns the next colour and reads it back from the node, which checks the write as well as the
  // choice.
  auto colour = [&node] {
    node.options.AssignNextPreviewColour();
    int index = 0;
    node.FindParam(index, apPreviewDisplayOptions::ms_previewColourParam);
    nxManRgb c;
    node.GetParam(index, c, nullptr);
    return c;
  };
  const nxManRgb first = colour();
  // With the first call this makes 36, one full turn, so the next call must give the first colour
  // again.
  for (int i = 1; i < 36; ++i) colour();
  const nxManRgb again = colour();
  EXPECT_EQ(first.r, again.r);
  EXPECT_EQ(first.g, again.g);
  EXPECT_EQ(first.b, again.b);
  EXPECT_EQ(again.tag, 100);
}

// Points HOME at an empty temporary folder, writes the dump there and checks its name, its rows
// and each cell's colour.
TEST(PreviewDisplayOptions, TheDumpWritesRowsOfThirteenIntoTheHomeFolder) {
  std::string patternText = lvtest::TemporaryPattern("lv_preview_colours_");
  // mkdtemp writes the final name into this buffer, so it must be modifiable; pattern then holds
  // the folder's path.
  char* pattern = patternText.data();
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const char* old = std::getenv("HOME");
  // Copied into a string, because setenv may invalidate the pointer getenv gave.
  const std::string saved = old ? old : "";
  setenv("HOME", pattern, 1);
  const apPreviewDisplayOptions options;  // builds the palette
  apPreviewDisplayOptions::DumpColourPresets();
  // Restored before any check, and removed again if it was not set to begin with.
  if (old)
    setenv("HOME", saved.c_str(), 1);
  else
    unsetenv("HOME");
  std::vector<std::string> names;
  if (DIR* dir = opendir(pattern)) {
    // Names starting with a dot are skipped, which leaves out the folder's own two entries.
    while (dirent* e = readdir(dir))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(dir);
  }
  // Exactly one file is expected, and its name is indexed below.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].rfind("Preview colours ", 0), 0u);
  EXPECT_EQ(names[0].substr(names[0].size() - 5), ".html");
  const std::string path = std::string(pattern) + "/" + names[0];
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string html = text.str();
  // The text is already in memory, so the file and folder go before the content checks and a
  // failure there leaves nothing behind.
  unlink(path.c_str());
  rmdir(pattern);
  EXPECT_EQ(html.rfind("<html><head></head><body><table><tr><td width=\"40\" height=\"40\" "
                       "bgcolor=\"rgb(",
                       0),
            0u);
  // Cells per row: split at "</tr>".
  std::vector<int> rows;
  size_t start = 0;
  // The next row starts 5 characters on, the length of the closing tag.
  for (size_t end; (end = html.find("</tr>", start)) != std::string::npos; start = end + 5) {
    int cells = 0;
    // Counts opening cell tags up to the row's end; stepping one on keeps the search from finding
    // the same tag again.
    for (size_t at = start; (at = html.find("<td", at)) != std::string::npos && at < end; ++at)
      ++cells;
    rows.push_back(cells);
  }
  EXPECT_EQ(rows, (std::vector<int>{13, 13, 10}));
  // Each cell is its palette colour, in palette order, channels times 255 truncated.
  const std::vector<nxManRgb>& palette = apPreviewDisplayOptions::PresetColours();
  size_t at = 0;
  for (const nxManRgb& c : palette) {
    // The search goes on from the previous cell, so the colours must appear in the order of the
    // palette.
    at = html.find("bgcolor=\"rgb(", at);
    ASSERT_NE(at, std::string::npos);
    // Skips the 13 characters just found, which leaves at on the first digit.
    at += 13;
    // -1 is not a possible channel value, so a number that was not read cannot pass by chance.
    int r = -1, g = -1, b = -1;
    ASSERT_EQ(std::sscanf(html.c_str() + at, "%d,%d,%d", &r, &g, &b), 3);
    EXPECT_EQ(r, static_cast<int>(c.r * 255.0f));
    EXPECT_EQ(g, static_cast<int>(c.g * 255.0f));
    EXPECT_EQ(b, static_cast<int>(c.b * 255.0f));
  }
  // The last row has 10 cells and not 13, so no new row is opened after the final cell.
  const std::string tail = "</td>\n</tr></table></body></html>";
  EXPECT_EQ(html.substr(html.size() - tail.size()), tail);
}

}  // namespace
