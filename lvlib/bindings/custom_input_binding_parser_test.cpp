// Tests of the custom bindings file: the writer's bytes, round trips, and the reader's refusals
// and edge cases.
#include "lvlib/bindings/custom_input_binding_parser.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "lvlib/bindings/input_binding_manager.h"
#include "orvane/testing/scoped_test_environment.h"
#include "tests/support/test_paths.h"

namespace {

using Orvane::OVKeyCode;
using B = LV2InputBinding;
using Snapshot = std::vector<std::pair<B, LV2InputAction>>;

// Shorthand for domains and actions given by number, so that tests can also use values without a
// key name, such as action 26.
LV2InputDomain D(int v) { return static_cast<LV2InputDomain>(v); }
LV2InputAction A(int v) { return static_cast<LV2InputAction>(v); }
LV2InputAction Named(const char* key) { return LV2InputActionForKeyName(key); }

// Binary mode keeps the bytes exact for the golden comparisons. A missing file gives "" just like
// an empty one, so a test that cares about the difference has to check that the file exists.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Golden(const char* name) {
  return ReadAll(lvtest::SourcePath(std::string("lvlib/bindings/testdata/") + name));
}

// Fixture over the shared manager and parser. Both are singletons that outlive a test, so each
// test starts from preset 4 and ends by putting the default bindings back. The scoped environment
// is the first member: it is set up before the singletons are fetched, and the tests find their
// files under its Config() folder.
class LV2CustomBindingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { m->ApplyMouseButtonPreset4(); }
  void TearDown() override { m->AddDefaultBindings(); }

  // Asking for the path also creates the file when it is missing, so a test about a missing file
  // must build the path itself.
  std::string Path() const {
    std::string path;
    EXPECT_TRUE(LV2GetCustomBindingsPath(path));
    return path;
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next read.
  void WriteFile(const std::string& text) const { std::ofstream(Path(), std::ios::binary) << text; }
  // A copy in the map's own order, which stays valid while the manager changes and lets two states
  // be compared with ==.
  Snapshot Bindings() const {
    return Snapshot(m->GetBindingMap().begin(), m->GetBindingMap().end());
  }
  Snapshot Preset4() const {
    LV2InputBindingManager::Instance()->ApplyMouseButtonPreset4();
    return Bindings();
  }
  // A domain element holding one action's binding children, and a file of it alone.
  static std::string Domain(const char* domain, const char* action, const std::string& body) {
    // The strings go in unescaped, so the body can carry any child elements, including ones that
    // the reader should refuse.
    return std::string("<domain key=\"") + domain + "\"><action key=\"" + action + "\"><binding>" +
           body + "</binding></action></domain>";
  }
  static std::string OneBinding(const char* domain, const char* action, const std::string& body) {
    return "<bindings>" + Domain(domain, action, body) + "</bindings>";
  }

  Orvane::testing::ScopedTestEnvironment env;
  LV2InputBindingManager* m = LV2InputBindingManager::Instance();
  LV2CustomInputBindingParser* parser = LV2CustomInputBindingParser::Instance();
};

TEST_F(LV2CustomBindingsFileTest, TheFileLiesInTheApplicationDataFolder) {
  EXPECT_EQ(Path(), env.Config() + "/Brightfold Software/Lumivale 4/Custom Input Bindings.xml");
}

TEST_F(LV2CustomBindingsFileTest, AnEmptyManagerWritesSevenEmptyDomains) {
  // Without bindings there are no action elements, but each domain with a key still gets its
  // opening and closing tags.
  m->ClearBindings();
  m->WriteCustomBindings();
  EXPECT_EQ(ReadAll(Path()), Golden("empty_bindings.xml"));
}

TEST_F(LV2CustomBindingsFileTest, ASmallManagerWritesTheGoldenBytes) {
  m->ClearBindings();
  // Buttons come before modifiers in these calls: 0 buttons and modifier bit 4, which is control,
  // with key code 65.
  m->SetBinding(D(3), 0, 4, OVKeyCode(65), Named("3DPreviewReset"), false);
  m->AddBinding(D(2), Named("networkViewDefaultClick"), Named("basicDefaultClickKey"), false);
  m->AddBinding(D(1), Named("basicZoomInKey"), 0, 2, 2, 0, OVKeyCode(), false);
  // 5 is left plus right (1 + 4) and 9 is shift plus commandWindows (1 + 8), so the golden file
  // shows several bits set at once.
  m->AddBinding(D(1), Named("basicDefaultClickKey"), 5, 9, OVKeyCode(), false);
  m->AddUnassignedBinding(D(7), Named("animPaneCycleComponentsKey"));
  // The final true makes this binding hidden. The writer leaves it out, which explains the missing
  // entry in the comparison below.
  m->SetBinding(D(4), 0, 0, OVKeyCode(0x10035), Named("renderViewToggleSoloRedKey"), true);
  m->WriteCustomBindings();
  EXPECT_EQ(ReadAll(Path()), Golden("small_bindings.xml"));
  // The text in memory and the file must agree, as the writer stores that text unchanged.
  EXPECT_EQ(m->CustomBindingsText(), Golden("small_bindings.xml"));

  // Read back over nothing, the file gives the same bindings but the hidden one; the
  // placeholder comes back with a new serial.
  const Snapshot written = Bindings();
  // Cleared after the snapshot, so that what is found next can have come only from the file.
  m->ClearBindings();
  ASSERT_TRUE(parser->ReadCustomBindings());
  const Snapshot read = Bindings();
  ASSERT_EQ(read.size(), written.size() - 1);
  size_t placeholders = 0;
  for (const auto& [binding, action] : read) {
    // The new serial rules out comparing the placeholder as a whole, so its action and domain are
    // checked instead.
    if (binding.IsUnassigned()) {
      ++placeholders;
      EXPECT_EQ(action, Named("animPaneCycleComponentsKey"));
      EXPECT_EQ(binding.domain, 7);
      continue;
    }
    // Two separate checks: the lookup by input must lead to the action, and the binding must equal
    // a written one in all that == compares.
    EXPECT_EQ(m->GetMappedAction(binding), action);
    bool found = false;
    for (const auto& entry : written) found |= entry.first == binding && entry.second == action;
    EXPECT_TRUE(found) << binding.GetDescription();
  }
  // Guards the loop above, which would also pass if the placeholder had come back as an ordinary
  // binding or not at all.
  EXPECT_EQ(placeholders, 1u);
}

TEST_F(LV2CustomBindingsFileTest, ThePreset4SetComesBackWhole) {
  // SetUp has already applied preset 4, so this snapshot is the preset itself.
  const Snapshot four = Bindings();
  m->WriteCustomBindings();
  m->ClearBindings();
  ASSERT_TRUE(parser->ReadCustomBindings());
  EXPECT_EQ(Bindings(), four);
  // Preset 5 over that file is preset 4 too.
  m->ApplyMouseButtonPreset(5);
  EXPECT_EQ(Bindings(), four);
}

// A stand-in for an unregistered basic action has no key name: no basicAction element.
TEST_F(LV2CustomBindingsFileTest, AStandInWithoutAKeyNameWritesNoBasicAction) {
  m->ClearBindings();
  // 26 lies outside the basic range of 1 to 15, and the binding has no other input, so its element
  // comes out empty.
  m->AddBinding(D(2), Named("networkViewDefaultClick"), A(26), false);
  const std::string text = m->CustomBindingsText();
  EXPECT_NE(
      text.find("\t<action key=\"networkViewDefaultClick\">\n\t\t<binding>\n\t\t</binding>\n"),
      std::string::npos)
      << text;
  EXPECT_EQ(text.find("basicAction"), std::string::npos);
}

// Each domain element holds only its own domain's bindings, so reading never moves a binding
// into another domain.
TEST_F(LV2CustomBindingsFileTest, EachDomainHoldsOnlyItsOwnBindings) {
  m->ClearBindings();
  // Action 16 is networkViewDefaultClick, bound here to the left button in domain 2 and to the
  // right button in domain 3.
  m->AddBinding(D(2), A(16), 1, 0, OVKeyCode(), false);
  m->AddBinding(D(3), A(16), 4, 0, OVKeyCode(), false);
  const Snapshot written = Bindings();
  const std::string text = m->CustomBindingsText();
  const std::string binding = "\t\t<binding>\n";
  size_t count = 0;
  // Restarting one past each hit counts every opening tag.
  for (size_t at = text.find(binding); at != std::string::npos; at = text.find(binding, at + 1))
    ++count;
  // Two bindings, each written once. If the writer put all of an action's bindings into each of
  // its domains, there would be four.
  EXPECT_EQ(count, 2u);
  // Button bit 4 comes out as right="1", and it stands under the preview domain, where it was
  // added.
  EXPECT_NE(
      text.find("<domain key=\"domain3DPreviewKey\">\n\t<action key=\"networkViewDefaultClick\">"
                "\n\t\t<binding>\n\t\t\t<mouseButtons left=\"0\" middle=\"0\" right=\"1\" />"),
      std::string::npos);
  m->WriteCustomBindings();
  m->ClearBindings();
  ASSERT_TRUE(parser->ReadCustomBindings());
  // The action is cleared at its first binding in each domain: the later domain's stays.
  ASSERT_EQ(Bindings().size(), 1u);
  // The writer puts the preview before the network view. On reading, the network view's pair is
  // new, so the action is cleared again and the preview's binding goes; written[0] is the one from
  // domain 2.
  EXPECT_EQ(Bindings()[0], written[0]);
}

TEST_F(LV2CustomBindingsFileTest, Preset5ReadsTheUsersBindingsOverPreset4) {
  const Snapshot four = Bindings();
  // control="1" becomes modifier bit 4, the value looked up after the preset is applied.
  WriteFile(OneBinding("domain3DPreviewKey", "3DPreviewReset",
                       "<modifierKeys shift=\"0\" altOption=\"0\" control=\"1\" "
                       "commandWindows=\"0\" /><keyCode>65</keyCode>"));
  m->ApplyMouseButtonPreset(5);
  EXPECT_EQ(m->ActionForInput(D(3), 0, 4, OVKeyCode(65)), Named("3DPreviewReset"));
  // One more than preset 4: the file's binding was added and none of the preset's was lost.
  EXPECT_EQ(Bindings().size(), four.size() + 1);
  // A reset writes preset 4 back, and the next preset 5 gives preset 4.
  m->ResetCustomBindings();
  EXPECT_EQ(Bindings(), four);
  // Starting from nothing shows that preset 5 builds the whole set itself instead of relying on
  // what is already there.
  m->ClearBindings();
  m->ApplyMouseButtonPreset(5);
  EXPECT_EQ(Bindings(), four);
}

TEST_F(LV2CustomBindingsFileTest, FaultyFilesFailAndLeavePreset4) {
  const Snapshot four = Bindings();
  // A well-formed body, so that a case using it fails for its structure and not for its binding.
  const std::string zoom = "<mouseButtons left=\"0\" middle=\"0\" right=\"1\" />";
  // `read` is the expected answer of ReadCustomBindings. Whatever it is, the bindings must equal
  // preset 4 after preset 5 is applied.
  struct Case {
    const char* what;
    std::string file;
    bool read;
  };
  const Case kCases[] = {
      {"empty", "", false},
      {"not well formed", "<bindings><domain key=\"domainBasicKey\">", false},
      {"wrong root", "<bundles><domain key=\"domainBasicKey\"/></bundles>", false},
      {"element after a nested bindings closed",
       "<bindings><bindings/>" + Domain("domainBasicKey", "basicZoomKey", zoom) + "</bindings>",
       false},
      {"domain without key", "<bindings><domain name=\"domainBasicKey\"/></bindings>", false},
      {"domain whose first attribute is not key",
       "<bindings><domain x=\"1\" key=\"domainBasicKey\"/></bindings>", false},
      {"action without attribute",
       "<bindings><domain key=\"domainBasicKey\"><action/></domain></bindings>", false},
      {"key text outside a binding",
       "<bindings><domain key=\"domainBasicKey\"><action key=\"basicZoomKey\">"
       "<keyCode>65</keyCode></action></domain></bindings>",
       false},
      {"modifiers outside a binding",
       "<bindings><domain key=\"domainBasicKey\"><modifierKeys shift=\"1\"/></domain></bindings>",
       false},
      {"unassigned outside a binding", "<bindings><unassigned/></bindings>", false},
      // An error after a good binding still fails, and what was read is discarded.
      {"error after a good binding",
       "<bindings>" + Domain("domainBasicKey", "basicZoomKey", zoom) + "<domain/></bindings>",
       false},
      // Dropped, not refused: the basic actions could otherwise lead back to themselves.
      {"basic-action cycle",
       OneBinding("domainBasicKey", "basicZoomKey", "<basicAction>basicZoomKey</basicAction>"),
       true},
      {"stand-in for an action that is not basic",
       OneBinding("domainNetworkViewKey", "networkViewZoomKey",
                  "<basicAction>3DPreviewReset</basicAction>"),
       true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    WriteFile(c.file);
    // The case before may have left other bindings behind, so each one starts from the same set.
    m->ApplyMouseButtonPreset4();
    // A failed read may leave its earlier bindings in the manager, as in the case of an error
    // after a good binding. Hence the bindings are compared only after the next call.
    EXPECT_EQ(parser->ReadCustomBindings(), c.read);
    m->ApplyMouseButtonPreset(5);
    EXPECT_EQ(Bindings(), four);
  }
}

// Each file here is read successfully, and the case's function then checks what became of its
// content. Most cases use basicZoomKey, whose preset bindings give way to the file's.
TEST_F(LV2CustomBindingsFileTest, ReaderEdgeCases) {
  struct Case {
    const char* what;
    std::string file;
    // Checks the bindings after a successful read.
    std::function<void(LV2InputBindingManager&)> check;
  };
  const Case kCases[] = {
      {"binding outside an action is dropped",
       "<bindings><domain key=\"domainBasicKey\"><binding><keyCode>65</keyCode></binding>"
       "</domain></bindings>",
       [](LV2InputBindingManager& mm) {
         // 0 is the answer for an input that leads to no action.
         EXPECT_EQ(mm.ActionForInput(D(1), 0, 0, OVKeyCode(65)), 0);
       }},
      {"unknown domain and action names are dropped",
       "<bindings><domain key=\"domainNope\"><action key=\"basicZoomKey\"><binding><keyCode>65"
       "</keyCode></binding></action></domain><domain key=\"domainBasicKey\"><action "
       "key=\"nope\"><binding><keyCode>66</keyCode></binding></action></domain></bindings>",
       [](LV2InputBindingManager& mm) {
         EXPECT_EQ(mm.ActionForInput(D(1), 0, 0, OVKeyCode(65)), 0);
         EXPECT_EQ(mm.ActionForInput(D(1), 0, 0, OVKeyCode(66)), 0);
         // These are preset 4's two bindings. The element under the unknown domain was dropped
         // before it could clear them.
         EXPECT_EQ(mm.GetBindingsForAction(Named("basicZoomKey")).size(), 2u);
       }},
      {"only \"1\" sets a button, but the binding is assigned",
       OneBinding("domainBasicKey", "basicZoomKey",
                  "<mouseButtons left=\"true\" right=\"1\" middle=\"1\" />"),
       [](LV2InputBindingManager& mm) {
         const auto bindings = mm.GetBindingsForAction(Named("basicZoomKey"));
         ASSERT_EQ(bindings.size(), 1u);
         // "true" is not "1", so left stays off; middle 2 plus right 4 gives 6, although right
         // comes first in the element.
         EXPECT_EQ(bindings[0].mouseButtons, 6);
         EXPECT_FALSE(bindings[0].IsUnassigned());
       }},
      {"only the first four modifier attributes count",
       OneBinding("domainBasicKey", "basicZoomKey",
                  "<modifierKeys x=\"1\" y=\"1\" z=\"1\" w=\"1\" shift=\"1\" />"),
       [](LV2InputBindingManager& mm) {
         const auto bindings = mm.GetBindingsForAction(Named("basicZoomKey"));
         ASSERT_EQ(bindings.size(), 1u);
         // shift is the fifth attribute and only four are looked at, so no bit is set. The element
         // alone still makes the binding assigned.
         EXPECT_EQ(bindings[0].modifierKeys, 0);
         EXPECT_FALSE(bindings[0].IsUnassigned());
       }},
      {"an empty binding is a placeholder",
       OneBinding("domainBasicKey", "basicZoomKey", "<unassigned/>"),
       [](LV2InputBindingManager& mm) {
         const auto bindings = mm.GetBindingsForAction(Named("basicZoomKey"));
         ASSERT_EQ(bindings.size(), 1u);
         // The placeholder counts as a binding from the file: it has replaced the action's preset
         // bindings.
         EXPECT_TRUE(bindings[0].IsUnassigned());
         EXPECT_FALSE(bindings[0].hidden);
       }},
      {"a hidden element makes a placeholder",
       OneBinding("domainBasicKey", "basicZoomKey", "<keyCode>5</keyCode><hidden/>"),
       [](LV2InputBindingManager& mm) {
         const auto bindings = mm.GetBindingsForAction(Named("basicZoomKey"));
         ASSERT_EQ(bindings.size(), 1u);
         // The key code made the binding assigned, and the hidden element after it turned it back
         // into a placeholder. The hidden flag itself is not set by reading.
         EXPECT_TRUE(bindings[0].IsUnassigned());
         EXPECT_FALSE(bindings[0].hidden);
       }},
      {"words and numbers",
       OneBinding("domainBasicKey", "basicZoomKey",
                  "<mouseWheelAxis>x</mouseWheelAxis><mouseWheelDirection>"
                  "left</mouseWheelDirection><keyCode> -12abc</keyCode>"),
       [](LV2InputBindingManager& mm) {
         const auto bindings = mm.GetBindingsForAction(Named("basicZoomKey"));
         ASSERT_EQ(bindings.size(), 1u);
         // "x" is axis 1 and "left" is direction 3; the number is read past its leading blank and
         // up to the first letter.
         EXPECT_EQ(bindings[0].mouseWheelAxis, 1);
         EXPECT_EQ(bindings[0].mouseWheelDirection, 3);
         EXPECT_EQ(bindings[0].keyCode.GetValue(), -12);
       }},
      {"blanks around a word make it 0",
       OneBinding("domainBasicKey", "basicZoomKey",
                  "<mouseWheelAxis> y</mouseWheelAxis><mouseWheelDirection>away "
                  "</mouseWheelDirection><keyCode>x</keyCode>"),
       [](LV2InputBindingManager& mm) {
         const auto bindings = mm.GetBindingsForAction(Named("basicZoomKey"));
         ASSERT_EQ(bindings.size(), 1u);
         // " y" and "away " miss the exact words, and "x" has no digits. All three values become
         // 0, yet the binding is assigned because text arrived.
         EXPECT_EQ(bindings[0].mouseWheelAxis, 0);
         EXPECT_EQ(bindings[0].mouseWheelDirection, 0);
         EXPECT_EQ(bindings[0].keyCode.GetValue(), 0);
         EXPECT_FALSE(bindings[0].IsUnassigned());
       }},
      {"two action elements in one domain add up",
       "<bindings><domain key=\"domainBasicKey\"><action key=\"basicZoomKey\"><binding>"
       "<keyCode>65</keyCode></binding></action><action key=\"basicZoomKey\"><binding>"
       "<keyCode>66</keyCode></binding></action></domain></bindings>",
       [](LV2InputBindingManager& mm) {
         // Both elements form the same pair of domain and action, so only the first clears the
         // preset bindings and the second adds to it.
         EXPECT_EQ(mm.GetBindingsForAction(Named("basicZoomKey")).size(), 2u);
       }},
      {"the same input under two actions goes to the last",
       "<bindings><domain key=\"domainBasicKey\"><action key=\"basicZoomKey\"><binding>"
       "<keyCode>65</keyCode></binding></action><action key=\"basicPanKey\"><binding>"
       "<keyCode>65</keyCode></binding></action></domain></bindings>",
       [](LV2InputBindingManager& mm) {
         // An input leads to one action within a domain. Zoom lost its preset bindings when it was
         // first met and then its new key to pan, so it ends with none.
         EXPECT_EQ(mm.ActionForInput(D(1), 0, 0, OVKeyCode(65)), Named("basicPanKey"));
         EXPECT_TRUE(mm.GetBindingsForAction(Named("basicZoomKey")).empty());
       }},
      {"a listed action loses its hidden bindings",
       OneBinding("domainBasicKey", "basicDefaultClickKey", "<keyCode>70</keyCode>"),
       [](LV2InputBindingManager& mm) {
         // The clearing takes the hidden left-button binding along, although the file says nothing
         // of it, and key code 70 is all that remains.
         const auto bindings = mm.GetBindingsForAction(Named("basicDefaultClickKey"));
         ASSERT_EQ(bindings.size(), 1u);
         EXPECT_EQ(bindings[0].keyCode.GetValue(), 70);
       }},
      {"unknown elements and attributes are passed over",
       "<bindings><extra a=\"b\"/><domain key=\"domainBasicKey\" more=\"x\"><action "
       "key=\"basicZoomKey\"><binding><keyCode>65</keyCode><colour/></binding></action></domain>"
       "</bindings>",
       [](LV2InputBindingManager& mm) {
         // The unknown child comes after the key code and leaves it intact, and the domain's key
         // is found because it is still the first attribute.
         EXPECT_EQ(mm.ActionForInput(D(1), 0, 0, OVKeyCode(65)), Named("basicZoomKey"));
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    m->ApplyMouseButtonPreset4();
    // The default click's left button, hidden.
    m->RemoveBinding(D(1), 1, 0, OVKeyCode());
    // Replaces the visible binding removed just above with a hidden one for the same input, which
    // the case of the listed action needs.
    m->SetBinding(D(1), 1, 0, OVKeyCode(), Named("basicDefaultClickKey"), true);
    // Stops here if the hidden binding is not the first in the list, since that case would then
    // prove nothing.
    ASSERT_TRUE(m->GetBindingsForAction(Named("basicDefaultClickKey"))[0].hidden);
    WriteFile(c.file);
    // A failed read ends the whole test, not just this case; the trace names the file that caused
    // it.
    ASSERT_TRUE(parser->ReadCustomBindings());
    c.check(*m);
    // Untouched actions keep their bindings.
    EXPECT_EQ(m->GetBindingsForAction(Named("3DPreviewTranslateKey")).size(), 2u);
  }
}

TEST_F(LV2CustomBindingsFileTest, AReadWithoutAFileLeavesAnEmptyOneAndFails) {
  // Spelled out because Path() would create the file whose absence is being tested.
  const std::string path =
      env.Config() + "/Brightfold Software/Lumivale 4/Custom Input Bindings.xml";
  EXPECT_FALSE(std::ifstream(path).good());
  // The read makes the missing file and then fails on it, as empty text has no root element.
  EXPECT_FALSE(parser->ReadCustomBindings());
  // Checked apart from the content, since ReadAll would also give "" for a file that does not
  // exist.
  EXPECT_TRUE(std::ifstream(path).good());
  EXPECT_EQ(ReadAll(path), "");
}

TEST_F(LV2CustomBindingsFileTest, NoApplicationDataFolderMeansNoReadAndNoWrite) {
  // A file where the maker's folder should be.
  std::ofstream(env.Config() + "/Brightfold Software") << "x";
  // The folder cannot be made where a plain file stands, so no path is found and the read fails
  // before anything is parsed.
  EXPECT_FALSE(parser->ReadCustomBindings());
  m->WriteCustomBindings();  // silently nothing
  // Neither call may have replaced or changed the file that stands in the way.
  EXPECT_EQ(ReadAll(env.Config() + "/Brightfold Software"), "x");
}

TEST_F(LV2CustomBindingsFileTest, AFailedWriteKeepsThePreviousFile) {
  // Root is not held back by folder permissions, so the write would succeed and the test would
  // fail for no fault of the writer.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  WriteFile("previous");
  const std::string folder = env.Config() + "/Brightfold Software/Lumivale 4";
  // Only the folder loses its write permission, not the file. A writer that opened the file in
  // place could still overwrite it, so the test tells the two ways of writing apart.
  ASSERT_EQ(std::system(("chmod a-w '" + folder + "'").c_str()), 0);
  m->WriteCustomBindings();
  // Restored before the check, so that a failed comparison does not leave behind a folder that
  // cannot be emptied.
  ASSERT_EQ(std::system(("chmod u+w '" + folder + "'").c_str()), 0);
  EXPECT_EQ(ReadAll(Path()), "previous");
}

}  // namespace
