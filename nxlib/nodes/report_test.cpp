// Tests of the reporting functions: prefixes, streams, dialog hooks and answer fields.
#include "nxlib/nodes/report.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Checks the reporting functions by capturing both standard streams and putting RecordingHook into
// the host's hook slots. The hook notes what it received in lastHook and answers 7, which tells
// its answer apart from the 0 the library writes when no hook takes a report. Hooks, dialog flag
// and lastHook are globals shared by the tests, so the fixture resets them around each one. The
// closing tests check the byte layout of the record and that lines from concurrent writers do not
// mix.
struct HookCall {
  std::string text;
  nxErrorWarningData* data = nullptr;
  int calls = 0;
};
// Global because a hook is a plain function pointer with no context argument. It has no lock, so
// the test with many threads runs with the hooks null.
HookCall lastHook;

void RecordingHook(const char* text, nxErrorWarningData* data) {
  lastHook.text = text;
  lastHook.data = data;
  ++lastHook.calls;
  if (data) data->answer = 7;
}

// Restores every reporting hook and the dialog flag after each test.
class Reporting : public testing::Test {
 protected:
  void SetUp() override { lastHook = HookCall(); }
  void TearDown() override {
    nxCallBackError = nullptr;
    nxCallBackWarning = nullptr;
    nxCallBackInfoMsg = nullptr;
    // The value the flag starts with in report.cpp.
    nxDoDlgBoxes = 1;
  }

  struct Output {
    std::string out, err;
  };
  // Runs f with both streams diverted, so a test can also prove that a stream stayed empty. The
  // test library allows one capture of a stream at a time, so calls must not be nested.
  template <typename F>
  static Output Capture(F f) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    f();
    Output o;
    o.out = testing::internal::GetCapturedStdout();
    o.err = testing::internal::GetCapturedStderr();
    return o;
  }
};

TEST_F(Reporting, PrintersUseTheirPrefixAndStream) {
  struct Case {
    const char* name;
    // One function name fills both pointers of a case; the pointer's type selects the overload.
    void (*print)(const char*);
    void (*printString)(const nxString&);
    const char* out;
    const char* err;
  };
  const Case kCases[] = {
      {"error", nxOutError, nxOutError, "", "ERROR: x\nERROR: x\n"},
      {"warning", nxOutWarning, nxOutWarning, "Warning: x\nWarning: x\n", ""},
      {"message", nxOutMsg, nxOutMsg, "x\nx\n", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Output o = Capture([&] {
      c.print("x");
      c.printString(nxString("x"));
    });
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
  }
}

TEST_F(Reporting, WithoutHookErrorPrintsAndClearsTheAnswer) {
  nxErrorWarningData data;
  // Non-zero beforehand, so the final 0 proves that the report wrote the field.
  data.answer = 99;
  const Output o = Capture([&] { nxError("disk full", &data); });
  EXPECT_EQ(o.err, "ERROR: disk full\n");
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(data.answer, 0u);
}

TEST_F(Reporting, DialogsOffSkipsTheHookAndClearsTheAnswer) {
  nxCallBackWarning = RecordingHook;
  nxDoDlgBoxes = 0;
  nxErrorWarningData data;
  data.answer = 5;
  const Output o = Capture([&] { nxWarning(nxString("careful"), &data); });
  EXPECT_EQ(o.out, "Warning: careful\n");
  EXPECT_EQ(lastHook.calls, 0);
  EXPECT_EQ(data.answer, 0u);
}

TEST_F(Reporting, DialogsOnHandTheTextAndRecordToTheHookAfterPrinting) {
  struct Case {
    const char* name;
    nxReportCallback* hook;
    void (*report)(const char*, nxErrorWarningData*);
    const char* out;
    const char* err;
  };
  const Case kCases[] = {
      {"error", &nxCallBackError, nxError, "", "ERROR: t\n"},
      {"warning", &nxCallBackWarning, nxWarning, "Warning: t\n", ""},
      {"info", &nxCallBackInfoMsg, nxInfoMsg, "t\n", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once per test, not per case; without this the second case would count 2 calls.
    lastHook = HookCall();
    *c.hook = RecordingHook;
    nxErrorWarningData data;
    const Output o = Capture([&] { c.report("t", &data); });
    *c.hook = nullptr;
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(lastHook.calls, 1);
    EXPECT_EQ(lastHook.text, "t");
    EXPECT_EQ(lastHook.data, &data);
    EXPECT_EQ(data.answer, 7u);  // the hook's answer stays
  }
}

TEST_F(Reporting, FormsWithoutRecordPassNull) {
  nxCallBackInfoMsg = RecordingHook;
  const Output o = Capture([] {
    nxInfoMsg("a");
    nxInfoMsg(nxString("b"));
  });
  EXPECT_EQ(o.out, "a\nb\n");
  EXPECT_EQ(lastHook.calls, 2);
  EXPECT_EQ(lastHook.data, nullptr);
  // Without hook and without record nothing else happens.
  nxCallBackInfoMsg = nullptr;
  const Output quiet = Capture([] { nxError(nxString("e")); });
  EXPECT_EQ(quiet.err, "ERROR: e\n");
}

TEST_F(Reporting, RecordIsPackedWithoutGaps) {
  // With 8-byte pointers this is 4 + 8 + 4 = 16; natural alignment would pad it to 24.
  EXPECT_EQ(sizeof(nxErrorWarningData), 4 + sizeof(void*) + 4);
}

TEST_F(Reporting, LinesFromManyThreadsStayWhole) {
  const Output o = Capture([] {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([t] {
        // One letter per thread, 'a' to 'h', so a mixed line shows a second letter or a wrong
        // length.
        const std::string text = std::string(150, static_cast<char>('a' + t));
        for (int i = 0; i < 100; ++i) {
          nxWarning(text.c_str());
          nxError(text.c_str());
          nxInfoMsg(text.c_str());
        }
      });
    }
    // Joined inside the capture, so every line is written before the streams are restored.
    for (std::thread& t : threads) t.join();
  });
  auto check = [](const std::string& stream, size_t expectedLines) {
    size_t lines = 0, start = 0;
    for (size_t end; (end = stream.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string line = stream.substr(start, end - start);
      for (const char* prefix : {"ERROR: ", "Warning: "}) {
        if (line.rfind(prefix, 0) == 0) line.erase(0, std::strlen(prefix));
      }
      // The expected line is built from the line's own first letter; an empty line is compared
      // with question marks and fails.
      EXPECT_EQ(line, std::string(150, line.empty() ? '?' : line[0]));
      ++lines;
    }
    EXPECT_EQ(lines, expectedLines);
  };
  // Warnings and messages share standard output: 8 threads * 100 rounds * 2 = 1600; errors alone
  // give 800.
  check(o.out, 1600);
  check(o.err, 800);
}

}  // namespace
