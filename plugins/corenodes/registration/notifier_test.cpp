// Tests of the notifier: when it notifies, its message tokens, its outputs and its log lines
// from many threads.
#include "plugins/corenodes/registration/notifier.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/param_table_test_util.h"
#include "tests/support/scratch_folder.h"

namespace {

// Puts a notifier into a small node tree, evaluates it and compares what it prints, passes on or
// logs. The fixture links a constant trigger and a constant colour to the node and switches on its
// console message, so a test changes only the parameters it is about. Evaluate captures the
// standard output of one call, and the console line, the warning and the replaced beep are all
// read from there. The tests of tokens and of the declared parameters use the notifier without
// evaluating it.
struct Fixture {
  nxshadetest::Tree tree;
  nxshadetest::FloatFunction* trigger = tree.Add(new nxshadetest::FloatFunction(1.0f), "Trig");
  nxshadetest::ColourFunction* passed =
      tree.Add(new nxshadetest::ColourFunction(nxFCol(0.2f, 0.4f, 0.6f)), "Passed");
  Notifier* notifier = tree.Add(new Notifier, "Note1");
  nxShadingState state;
  Fixture() {
    // Inputs are linked by node name. The members above are initialised in the order of their
    // declaration, so the tree already holds "Trig" and "Passed" when this body runs.
    notifier->SetParam("trigger_input", nxString("Trig"), nxWhoUser);
    // This switch is on by default and would keep the node silent in the render context 0 that
    // Evaluate uses unless told otherwise.
    notifier->SetParam("only_notify_during_full_renders", static_cast<unsigned char>(0), nxWhoUser,
                       false);
    notifier->SetParam("write_message_to_console", static_cast<unsigned char>(1), nxWhoUser, false);
    notifier->SetParam("console_message", nxString("hit $SCAL"), nxWhoUser);
    nxshadetest::Tree::LinkInput(notifier, "Passed");
  }
  // Evaluates the node's colour once; returns what it printed.
  std::string Evaluate(int context = 0) {
    nxShadingInterface& si = state.ShadingInterface();
    // Set before each call, because the node reads the context to tell a full render from a
    // preview.
    si.RenderState()->context->renderContext = context;
    testing::internal::CaptureStdout();
    const nxFCol c = notifier->FColValue(si);
    // The linked colour must come out whether or not the node notifies, so each test that calls
    // this also checks the pass-through.
    EXPECT_EQ(c, nxFCol(0.2f, 0.4f, 0.6f));
    return testing::internal::GetCapturedStdout();
  }
};

TEST(Notifier, NotifiesOnAnyNonZeroTriggerAndLetsTheValueThrough) {
  struct Case {
    float trigger;
    bool notifies;
  };
  // Negative zero equals zero and stays silent; a negative value and one as small as 1e-30 both
  // count, so there is neither a sign test nor a threshold.
  const Case kCases[] = {
      {0.0f, false}, {-0.0f, false}, {1.0f, true}, {-2.5f, true}, {1e-30f, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.trigger);
    // A new fixture for each case, so that HasActed can only tell of this one evaluation.
    Fixture f;
    f.trigger->value = c.trigger;
    // The newline is not in the message; the console output adds it.
    EXPECT_EQ(f.Evaluate(), c.notifies ? "hit ???\n" : "");
    EXPECT_EQ(f.notifier->HasActed(), c.notifies);
  }
  // Without a trigger nothing is notified.
  Fixture f;
  // An empty name takes the link away.
  f.notifier->SetParam("trigger_input", nxString(), nxWhoUser);
  EXPECT_EQ(f.Evaluate(), "");
}

TEST(Notifier, TokensWithAndWithoutTheirInputs) {
  struct Case {
    const char* templ;
    const char* with;
    const char* without;
  };
  // Each template is given with its text when all inputs are present and when none are. 1234567 at
  // six significant digits is 1.23457e+06, and two tokens side by side join without a gap. $NAME
  // and $NEWL depend on no input, so they are replaced in both columns; a token needs no separator
  // behind it, as "a$NEWLb" shows.
  const Case kCases[] = {
      {"$COL#", "rgb= 1, 0.5, 0", "rgb = ???"},
      {"$COLR $COLG $COLB", "r=1 g=0.5 b=0", "r=??? g=??? b=???"},
      {"$SCAL", "1.23457e+06", "???"},
      {"$VEC#", "xyz= 0.1, 2, -3", "xyz= ???"},
      {"$VECX|$VECY|$VECZ", "x=0.1|y=2|z=-3", "x=???|y=???|z=???"},
      {"a$NEWLb", "a\nb", "a\nb"},
      {"$NAME says $SCAL$SCAL", "Note1 says 1.23457e+061.23457e+06", "Note1 says ??????"},
      {"", "", ""},
  };
  Fixture f;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.templ);
    nxString with = c.templ, without = c.templ;
    f.notifier->FormatMessage(with, true, nxFCol(1, 0.5f, 0), true, 1234567.0f, true,
                              nxVector(0.1, 2, -3));
    f.notifier->FormatMessage(without, false, nxFCol(), false, 0, false, nxVector());
    EXPECT_EQ(std::string(with.Str()), c.with);
    EXPECT_EQ(std::string(without.Str()), c.without);
  }
}

TEST(Notifier, ReplacementsAreNotExpandedAgainButLaterTokensAre) {
  nxString text = "[$NAME]";
  // The replacement holds its own token, so a scan that went back over the inserted text would not
  // end.
  Notifier::ReplaceToken(text, "$NAME", "x$NAMEy");
  EXPECT_EQ(std::string(text.Str()), "[x$NAMEy]");
  nxString empty;
  Notifier::ReplaceToken(empty, "$NAME", "x");
  EXPECT_EQ(empty.Length(), 0u);
  nxString same = "abc";
  // Nothing to search for: the text has to come back unchanged.
  Notifier::ReplaceToken(same, "", "x");
  EXPECT_EQ(std::string(same.Str()), "abc");

  // A name is inserted once; a token in it that comes later is replaced.
  Notifier n;
  // The name holds the very token it replaces, and it must stay in the result as plain text.
  n.SetName("a$NAMEb");
  nxString m = "$NAME";
  n.FormatMessage(m, false, nxFCol(), false, 0, false, nxVector());
  EXPECT_EQ(std::string(m.Str()), "a$NAMEb");
  // The scalar is replaced after the name, so the token that came in with the name is expanded
  // too.
  n.SetName("s$SCAL");
  m = "$NAME";
  n.FormatMessage(m, false, nxFCol(), true, 0.5f, false, nxVector());
  EXPECT_EQ(std::string(m.Str()), "s0.5");
}

TEST(Notifier, FullRendersOnlySkipPreviewsAndOnceOnlyWaitsForReset) {
  Fixture f;
  f.notifier->SetParam("only_notify_during_full_renders", static_cast<unsigned char>(1), nxWhoUser,
                       false);
  // Of the three contexts tried here only 1 counts as a full render; 0 and 2 stay silent, yet
  // still pass the colour on.
  EXPECT_EQ(f.Evaluate(0), "");
  EXPECT_EQ(f.Evaluate(2), "");
  EXPECT_EQ(f.Evaluate(1), "hit ???\n");
  // Switched on after the node has already notified, so the very next evaluation is silent without
  // a further notification in between.
  f.notifier->SetParam("only_notify_once", static_cast<unsigned char>(1), nxWhoUser, false);
  EXPECT_EQ(f.Evaluate(1), "");
  int index = 0;
  ASSERT_TRUE(f.notifier->FindParam(index, "reset_button"));
  nxGuiPushButton* button = nullptr;
  // The widget comes back through an untyped pointer, so the cast relies on this parameter being a
  // push button.
  ASSERT_TRUE(f.notifier->GetWidget(index, reinterpret_cast<void**>(&button), nxWhoUser));
  ASSERT_NE(button, nullptr);
  // The click clears the acted flag, which allows exactly one more notification: the first
  // evaluation after it prints, the second does not.
  button->OnClick();
  EXPECT_FALSE(f.notifier->HasActed());
  EXPECT_EQ(f.Evaluate(1), "hit ???\n");
  EXPECT_EQ(f.Evaluate(1), "");
  // Disabled, it only passes the value.
  button->OnClick();
  f.notifier->SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, false);
  EXPECT_EQ(f.Evaluate(1), "");
}

TEST(Notifier, WarningsCarryTheTextAsGivenWithTheValues) {
  Fixture f;
  f.tree.Add(new nxshadetest::FloatFunction(0.25f), "Scalar");
  f.notifier->SetParam("scalar_input", nxString("Scalar"), nxWhoUser);
  // With the console message off, the captured output holds the warning alone.
  f.notifier->SetParam("write_message_to_console", static_cast<unsigned char>(0), nxWhoUser, false);
  f.notifier->SetParam("show_warning_message", static_cast<unsigned char>(1), nxWhoUser, false);
  // Both percent signs would start a conversion if the text were used as a format; they have to
  // come out unchanged, while $SCAL is still replaced.
  f.notifier->SetParam("warning_message", nxString("100% at $SCAL %s"), nxWhoUser);
  EXPECT_EQ(f.Evaluate(), "Warning: 100% at 0.25 %s\n");
}

std::string TempDir() { return lvtest::ScratchFolders::Make("notifier_test"); }

TEST(Notifier, AnUnopenableLogIsSkippedAndTheFlagStillSet) {
  Fixture f;
  f.notifier->SetParam("write_message_to_file", static_cast<unsigned char>(1), nxWhoUser, false);
  // The folders in between do not exist and opening a file for appending does not create them, so
  // the open fails.
  f.notifier->SetParam("file", nxString((TempDir() + "/missing/dir/log.txt").c_str()), nxWhoUser);
  // The console message comes before the log step and is not held back by its failure.
  EXPECT_EQ(f.Evaluate(), "hit ???\n");
  EXPECT_TRUE(f.notifier->HasActed());
}

TEST(Notifier, TwoNotifiersOnOneLogFromManyThreadsWriteWholeLines) {
  const std::string path = TempDir() + "/log.txt";
  // Two separate trees with a notifier each; what they share is the log's path and the
  // process-wide lock.
  Fixture a, b;
  // Different letters and lengths make any mixture visible: a line with a piece of the other, or
  // cut short, equals neither string.
  const std::string lineA(200, 'a'), lineB(300, 'b');
  a.notifier->SetParam("message_to_write", nxString(lineA.c_str()), nxWhoUser);
  b.notifier->SetParam("message_to_write", nxString(lineB.c_str()), nxWhoUser);
  for (Fixture* f : {&a, &b}) {
    f->notifier->SetParam("write_message_to_console", static_cast<unsigned char>(0), nxWhoUser,
                          false);
    f->notifier->SetParam("write_message_to_file", static_cast<unsigned char>(1), nxWhoUser, false);
    f->notifier->SetParam("file", nxString(path.c_str()), nxWhoUser);
  }
  constexpr int kThreads = 4, kEach = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Odd threads use the second notifier and even ones the first, so each node is also used by
    // two threads at once.
    Notifier* n = (t % 2 ? b : a).notifier;
    threads.emplace_back([n] {
      // Each thread brings its own shading state; only the notifier and what it is linked to are
      // shared.
      nxShadingState state;
      // Asking for the float value notifies just as asking for the colour does. The trigger is a
      // constant 1 and once-only is off, so each call appends one line.
      for (int i = 0; i < kEach; ++i) n->FloatValue(state.ShadingInterface());
    });
  }
  // The file may be read only after all threads have ended, and the fixtures must outlive them.
  for (std::thread& t : threads) t.join();
  std::ifstream in(path);
  int countA = 0, countB = 0;
  for (std::string line; std::getline(in, line);) {
    if (line == lineA) {
      ++countA;
    } else if (line == lineB) {
      ++countB;
    } else {
      ADD_FAILURE() << "a broken line of " << line.size() << " characters";
    }
  }
  // Half of the 4 threads with 50 calls each give 100 lines for each notifier, so a lost line
  // shows as well as a broken one.
  EXPECT_EQ(countA, kThreads / 2 * kEach);
  EXPECT_EQ(countB, kThreads / 2 * kEach);
}

// Writes the beeps into standard output, where the warning and the console line go, so that
// one capture shows the order of the outputs.
int gBeeps = 0;
void PrintedBeep() {
  ++gBeeps;
  std::fputs("BEEP\n", stdout);
}

TEST(Notifier, DeclaresItsParametersWithTheirDefaults) {
  Notifier n;
  // The entries up to "beep" come from the base class, including the "[27]" whose closing "[28]"
  // is the last entry of all. Those from "show_warning_message" on are the notifier's own, each
  // message indented under its switch by "[0]" and "[1]".
  const std::vector<std::string> expected = {"only_notify_during_full_renders=1",
                                             "only_notify_once=0",
                                             "[5]",
                                             "button reset_button",
                                             "inputs_separator=Inputs",
                                             "[27]",
                                             "trigger_input=",
                                             "colour_input=",
                                             "scalar_input=",
                                             "vector_input=",
                                             "[28]",
                                             "output_separator=Output",
                                             "[27]",
                                             "beep=0",
                                             "show_warning_message=0",
                                             "[0]",
                                             "warning_message=Your message here",
                                             "[1]",
                                             "write_message_to_console=0",
                                             "[0]",
                                             "console_message=Your message here",
                                             "[1]",
                                             "write_message_to_file=0",
                                             "[0]",
                                             "file=Notifier Log.txt",
                                             "message_to_write=Your message here",
                                             "[1]",
                                             "[28]"};
  EXPECT_EQ(corenodestest::ParamTable(n, "only_notify_during_full_renders"), expected);
  for (const char* separator : {"inputs_separator", "output_separator"}) {
    SCOPED_TRACE(separator);
    int index = 0;
    ASSERT_TRUE(n.FindParam(index, separator));
    auto* hint = dynamic_cast<nxStringHint*>(n.ParamHint(index));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->GetStyleFlags(), nxStringHint::kNxStringStyleSeparator);
    // Separators are only headings in the parameter list, so their text is not to be saved with
    // the node.
    EXPECT_FALSE(n.GetParamShouldBeSaved(index));
  }
  for (const nxShaderLink* link : {&n.triggerInput, &n.colourInput, &n.scalarInput, &n.vectorInput})
    EXPECT_EQ(link->NodeType(), kNxNodeTypeShader);
  EXPECT_TRUE(n.file.IsHidden());
  int index = 0;
  ASSERT_TRUE(n.FindParam(index, "reset_button"));
  nxGuiPushButton* button = nullptr;
  ASSERT_TRUE(n.GetWidget(index, reinterpret_cast<void**>(&button), nxWhoUser));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(std::string(button->Text().Str()), "Reset");
}

TEST(Notifier, BeepsWarnsPrintsAndLogsEachNotificationInThatOrder) {
  const std::string dir = TempDir() + "/";
  Fixture f;
  // Gives the tree a content folder, against which the relative default file name is resolved. The
  // slash at the end of dir lets the file name be appended directly when the log is read back.
  f.tree.Root()->SetAbsoluteContentFilePathForChildren(dir.c_str());
  f.tree.Add(new nxshadetest::ColourFunction(nxFCol(1, 0.5f, 0)), "Colour");
  f.tree.Add(new nxshadetest::FloatFunction(0.25f), "Scalar");
  f.tree.Add(new nxshadetest::VectorFunction(nxVector(0.1, 2, -3)), "Vector");
  Notifier* n = f.notifier;
  n->SetParam("colour_input", nxString("Colour"), nxWhoUser);
  n->SetParam("scalar_input", nxString("Scalar"), nxWhoUser);
  n->SetParam("vector_input", nxString("Vector"), nxWhoUser);
  for (const char* flag : {"beep", "show_warning_message", "write_message_to_file"})
    n->SetParam(flag, static_cast<unsigned char>(1), nxWhoUser, false);
  n->SetParam("warning_message", nxString("W $COL# $VECX"), nxWhoUser);
  n->SetParam("console_message", nxString("C $SCAL $VEC#"), nxWhoUser);
  n->SetParam("message_to_write", nxString("L $COLG$NEWL$SCAL"), nxWhoUser);
  // The beep hook is global to the process, so the old one is kept and put back; otherwise later
  // beeps would print into the captures of other tests.
  void (*const saved)() = nxCallBackBeep;
  nxCallBackBeep = &PrintedBeep;
  gBeeps = 0;
  // Two captures joined into one string. Both calls must print the same, so it does not matter
  // which of them runs first.
  const std::string printed = f.Evaluate() + f.Evaluate();
  nxCallBackBeep = saved;
  const std::string once = "BEEP\nWarning: W rgb= 1, 0.5, 0 x=0.1\nC 0.25 xyz= 0.1, 2, -3\n";
  EXPECT_EQ(printed, once + once);
  EXPECT_EQ(gBeeps, 2);
  // The default file name is relative: it lands beside the project, one line per notification
  // with its own newline.
  std::ifstream in(dir + "Notifier Log.txt", std::ios::binary);
  const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Each notification gives two lines here: the $NEWL inside the message breaks it after "L
  // g=0.5", and the newline the node adds ends it after "0.25".
  EXPECT_EQ(logged, "L g=0.5\n0.25\nL g=0.5\n0.25\n");
  std::filesystem::remove_all(dir);
}

TEST(Notifier, VectorComponentTokensRoundToSinglePrecisionAndTheVectorFormDoesNot) {
  // 0.1234565 is just below the halfway point in double precision and just above it in single.
  Notifier n;
  nxString text = "$VECX $VECY|$VEC#";
  // The same number goes in with both signs, to show that the rounding is symmetric: the single
  // components end in 7 and the whole vector in 6, whatever the sign.
  n.FormatMessage(text, false, nxFCol(), false, 0, true, nxVector(0.1234565, -0.1234565, 1));
  EXPECT_EQ(std::string(text.Str()), "x=0.123457 y=-0.123457|xyz= 0.123456, -0.123456, 1");
}

}  // namespace
